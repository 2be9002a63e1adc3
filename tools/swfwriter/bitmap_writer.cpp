/*
 * Builds bitmap character bodies: an id and size header, then pixel data converted and compressed
 * with zlib at its highest level (9). Lossless bodies store direct-colour pixels as premultiplied
 * ARGB, or a palette followed by index rows padded to four bytes. JPEG bodies copy the given
 * bytes. The JPEG3 form adds a length prefix so the deflated alpha plane that follows can be
 * found.
 */
#include "tools/swfwriter/bitmap_writer.h"

#include <zlib.h>

#include "tools/swfwriter/byte_writer.h"

namespace kestrova::swfwriter {

namespace {

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
    // compressBound gives zlib's worst-case output size. compress2 then overwrites `size` with the
    // real length, and the resize trims the buffer to it.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    out.resize(size);
    return out;
}

// Rounds v·a/255 to the nearest integer. For example, v=200 and a=128 gives (25600+127)/255 = 100.
// When a=255, v comes back unchanged.
uint8_t Premultiplied(uint8_t v, uint8_t a) { return static_cast<uint8_t>((v * a + 127) / 255); }

void Header(ByteWriter& w, uint16_t id, uint8_t format, int width, int height) {
    w.U16(id);
    w.U8(format);
    // Width and height are cut to 16 bits.
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
}

}  // namespace

std::vector<uint8_t> DefineBitsLosslessBody(uint16_t id, int width, int height, const std::vector<uint8_t>& rgba,
                                            bool withAlpha) {
    ByteWriter w;
    // The same format byte is written with or without alpha, and every pixel takes four bytes
    // either way.
    Header(w, id, 5, width, height);
    std::vector<uint8_t> pixels;
    // Reads whole four-byte groups only, so trailing bytes of a partial pixel are dropped. Nothing
    // checks the count against width·height.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Without alpha, a=255, so the colour channels pass through unchanged and the first byte
        // is just 255.
        uint8_t a = withAlpha ? rgba[i + 3] : 255;
        // Stored order is A, R, G, B.
        pixels.insert(pixels.end(), {a, Premultiplied(rgba[i], a), Premultiplied(rgba[i + 1], a), Premultiplied(rgba[i + 2], a)});
    }
    w.Bytes(Deflate(pixels));
    return w.Take();
}

std::vector<uint8_t> DefineBitsLosslessMappedBody(uint16_t id, int width, int height,
                                                  const std::vector<uint8_t>& palette,
                                                  const std::vector<uint8_t>& indices, bool withAlpha) {
    ByteWriter w;
    Header(w, id, 3, width, height);
    size_t colors = palette.size() / 4;
    // The entry count is stored minus one, so 256 entries fit in one byte.
    w.U8(static_cast<uint8_t>(colors - 1));
    std::vector<uint8_t> data;
    for (size_t c = 0; c < colors; ++c) {
        const uint8_t* e = palette.data() + c * 4;
        uint8_t a = withAlpha ? e[3] : 255;
        data.insert(data.end(), {Premultiplied(e[0], a), Premultiplied(e[1], a), Premultiplied(e[2], a)});
        // Entries are three bytes without alpha and four bytes with alpha.
        if (withAlpha) data.push_back(a);
    }
    // Rows are rounded up to a multiple of four bytes. For example, width 5 gives stride 8, and
    // width 8 stays 8. The extra bytes are zero.
    size_t stride = (size_t(width) + 3) & ~size_t(3);
    for (int y = 0; y < height; ++y) {
        // `indices` is read row by row with stride `width` and must hold width·height bytes.
        for (size_t x = 0; x < stride; ++x) data.push_back(x < size_t(width) ? indices[y * width + x] : 0);
    }
    w.Bytes(Deflate(data));
    return w.Take();
}

std::vector<uint8_t> DefineBitsJpeg2Body(uint16_t id, const std::vector<uint8_t>& jpeg) {
    ByteWriter w;
    w.U16(id);
    w.Bytes(jpeg);
    return w.Take();
}

std::vector<uint8_t> DefineBitsJpeg3Body(uint16_t id, const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& alpha) {
    ByteWriter w;
    w.U16(id);
    // The JPEG length tells the reader where the deflated alpha begins.
    w.U32(static_cast<uint32_t>(jpeg.size()));
    w.Bytes(jpeg);
    w.Bytes(Deflate(alpha));
    return w.Take();
}

}  // namespace kestrova::swfwriter
