/*
 * Reads the format's bit-packed and byte-aligned records into the structs of records.h. Each
 * reader returns false as soon as the bytes run out, and the bit-packed readers end by aligning to
 * the next whole byte.
 */
#include "movie/swf/records.h"

namespace kestrova::swf {

// One 5-bit width serves all four fields: width 15 takes 5 + 60 = 65 bits, so after alignment the
// rect uses 9 bytes.
bool ReadRect(ByteReader& in, Rect& out) {
    uint32_t bits = 0;
    if (!in.UB(5, bits)) return false;
    bool ok = in.SB(bits, out.xMin) && in.SB(bits, out.xMax) && in.SB(bits, out.yMin) && in.SB(bits, out.yMax);
    in.AlignToByte();
    return ok;
}

bool ReadMatrix(ByteReader& in, Matrix& out) {
    // Resetting to the identity first keeps scale at 1.0 and skew at 0 when their parts are
    // absent.
    out = Matrix{};
    uint32_t flag = 0, bits = 0;
    if (!in.UB(1, flag)) return false;
    if (flag) {
        if (!in.UB(5, bits) || !in.SB(bits, out.scaleX) || !in.SB(bits, out.scaleY)) return false;
    }
    if (!in.UB(1, flag)) return false;
    if (flag) {
        if (!in.UB(5, bits) || !in.SB(bits, out.rotateSkew0) || !in.SB(bits, out.rotateSkew1)) return false;
    }
    if (!in.UB(5, bits) || !in.SB(bits, out.translateX) || !in.SB(bits, out.translateY)) return false;
    in.AlignToByte();
    return true;
}

static bool ReadTransformTerms(ByteReader& in, ColorTransform& out, bool withAlpha) {
    out = ColorTransform{};
    uint32_t hasAdd = 0, hasMult = 0, bits = 0;
    // The add flag comes first in the bits, yet the multiply terms are stored first and are read
    // first below.
    if (!in.UB(1, hasAdd) || !in.UB(1, hasMult) || !in.UB(4, bits)) return false;
    int32_t v[4] = {};
    // Each value is read as a signed field of `bits` bits and narrowed to 16 bits.
    auto readFour = [&](int16_t& r, int16_t& g, int16_t& b, int16_t& a) {
        for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
            if (!in.SB(bits, v[i])) return false;
        }
        r = static_cast<int16_t>(v[0]);
        g = static_cast<int16_t>(v[1]);
        b = static_cast<int16_t>(v[2]);
        if (withAlpha) a = static_cast<int16_t>(v[3]);
        return true;
    };
    if (hasMult && !readFour(out.redMult, out.greenMult, out.blueMult, out.alphaMult)) return false;
    if (hasAdd && !readFour(out.redAdd, out.greenAdd, out.blueAdd, out.alphaAdd)) return false;
    in.AlignToByte();
    return true;
}

bool ReadColorTransform(ByteReader& in, ColorTransform& out) { return ReadTransformTerms(in, out, false); }
bool ReadColorTransformWithAlpha(ByteReader& in, ColorTransform& out) { return ReadTransformTerms(in, out, true); }

bool ReadRgb(ByteReader& in, Rgba& out) {
    out.a = 255;
    return in.U8(out.r) && in.U8(out.g) && in.U8(out.b);
}

bool ReadRgba(ByteReader& in, Rgba& out) { return in.U8(out.r) && in.U8(out.g) && in.U8(out.b) && in.U8(out.a); }

bool ReadString(ByteReader& in, std::string& out) { return in.CString(out); }

}  // namespace kestrova::swf
