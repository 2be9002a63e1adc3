/*
 * Turns the body of a SWF bitmap-defining tag into a Bitmap. DecodeBitmapTag skips the character
 * id, then picks a path by tag code. JPEG bodies, with the shared tables for DefineBits, are
 * rebuilt into a single stream by JoinJpegStreams before DecodeImage, and a DefineBitsJPEG3 alpha
 * plane is multiplied into the decoded colours. Lossless bodies are inflated and unpacked from one
 * of three pixel formats. Failures come back as an Error: BadValue for damaged data, TooLarge for
 * oversized sides.
 */
#include "movie/render/bitmap_decoder.h"

#include "movie/render/image_codec.h"
#include "movie/swf/byte_reader.h"
#include "movie/swf/movie_file.h"
#include "movie/swf/tag_codes.h"

namespace kestrova::render {

namespace {

using swf::TagCode;

Error Damaged(const char* what) { return Fail(std::string("bitmap: ") + what, ErrorCode::BadValue); }

// Appends the marker segments of one JPEG stream, leaving out its start and end markers; the
// entropy-coded data after a start of scan is copied as it is.
void AppendJpegSegments(std::span<const uint8_t> in, std::vector<uint8_t>& out) {
    size_t i = 0;
    // Reading a marker takes two bytes, so a lone trailing byte is not copied.
    while (i + 1 < in.size()) {
        if (in[i] != 0xFF) {
            // Not a marker where one should be: keep the rest and let the decoder judge it.
            out.insert(out.end(), in.begin() + i, in.end());
            return;
        }
        uint8_t marker = in[i + 1];
        // Dropping every start and end marker lets JoinJpegStreams wrap one pair around tables and
        // image together.
        if (marker == 0xD8 || marker == 0xD9) {  // start or end of image
            i += 2;
            continue;
        }
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // A segment whose length bytes are cut off ends the copy; the bytes from it on are
        // dropped.
        if (i + 3 >= in.size()) break;
        // The big-endian length counts its own two bytes but not the marker, so a segment spans 2
        // + length bytes: FF DB 00 43 gives 67, a 69-byte segment.
        size_t length = (size_t(in[i + 2]) << 8) | in[i + 3];
        if (marker == 0xDA) {  // start of scan: everything from here is image data up to the end marker
            std::span<const uint8_t> rest = in.subspan(i);
            // The trailing end marker is trimmed because JoinJpegStreams appends its own.
            if (rest.size() >= 2 && rest[rest.size() - 2] == 0xFF && rest.back() == 0xD9) rest = rest.first(rest.size() - 2);
            out.insert(out.end(), rest.begin(), rest.end());
            return;
        }
        // Clamping to the input copies what is there when a length runs past the end.
        size_t end = std::min(in.size(), i + 2 + length);
        out.insert(out.end(), in.begin() + i, in.begin() + end);
        i = end;
    }
}

Result<std::vector<uint8_t>> Inflate(std::span<const uint8_t> compressed, size_t expected) {
    std::vector<uint8_t> out;
    bool complete = false;
    if (!swf::InflateInto(compressed, expected, out, complete)) return Damaged("zlib data damaged");
    // Too little output fails, so later indexing up to `expected` stays within the buffer.
    if (out.size() < expected) return Damaged("pixel data ends early");
    return out;
}

bool IsJpeg(std::span<const uint8_t> data) {
    // A stream opening with an end marker also counts as JPEG; AppendJpegSegments skips that
    // marker.
    return data.size() >= 2 && data[0] == 0xFF && (data[1] == 0xD8 || data[1] == 0xD9);
}

Result<Bitmap> DecodeJpegOrImage(std::span<const uint8_t> data, std::span<const uint8_t> tables) {
    if (!IsJpeg(data)) return DecodeImage(data);  // PNG or GIF in a DefineBitsJPEG2/3
    std::vector<uint8_t> joined = JoinJpegStreams(tables, data);
    return DecodeImage(joined);
}

// The alpha plane of DefineBitsJPEG3: one zlib-compressed byte per pixel.
Status ApplyAlphaPlane(Bitmap& bitmap, std::span<const uint8_t> compressed) {
    // With no plane the decoded pixels are left as they are.
    if (compressed.empty()) return {};  // no plane: opaque
    size_t count = bitmap.pixels.size();
    TRY_ASSIGN(auto alpha, Inflate(compressed, count));
    for (size_t i = 0; i < count; ++i) {
        Pixel& p = bitmap.pixels[i];
        uint8_t a = alpha[i];
        // Rounded multiply: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto mul = [&](uint8_t v) { return static_cast<uint8_t>((v * a + 127) / 255); };
        p = {mul(p.r), mul(p.g), mul(p.b), a};
    }
    return {};
}

// Premultiplied colours whose channels exceed their alpha cannot be: they are cut to it.
Pixel ClampPremultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {std::min(r, a), std::min(g, a), std::min(b, a), a};
}

Result<Bitmap> DecodeLossless(swf::ByteReader& in, bool withAlpha) {
    uint8_t format = 0;
    uint16_t width = 0, height = 0;
    if (!in.U8(format) || !in.U16(width) || !in.U16(height)) return Damaged("header ends early");
    // A zero side is rejected before anything is allocated.
    if (width == 0 || height == 0) return Damaged("no pixels");
    // Capping each side bounds the pixel allocation below.
    if (width > kMaxImageSide || height > kMaxImageSide) return Fail("bitmap: too large", ErrorCode::TooLarge);
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize(size_t(width) * height);
    if (format == 3) {
        uint8_t lastIndex = 0;
        if (!in.U8(lastIndex)) return Damaged("colour table size missing");
        // lastIndex is one less than the colour count; entries are RGBA with alpha, RGB without.
        size_t colors = size_t(lastIndex) + 1, entry = withAlpha ? 4 : 3;
        // Index rows are padded to a multiple of 4 bytes: width 5 gives stride 8.
        size_t stride = (size_t(width) + 3) & ~size_t(3);
        TRY_ASSIGN(auto data, Inflate(in.Rest(), colors * entry + stride * height));
        // A full 256-entry table means any index byte finds an entry; indices past the declared
        // colours get black, transparent with alpha and opaque without.
        std::vector<Pixel> table(256, Pixel{0, 0, 0, withAlpha ? uint8_t(0) : uint8_t(255)});
        for (size_t c = 0; c < colors; ++c) {
            const uint8_t* e = data.data() + c * entry;
            table[c] = withAlpha ? ClampPremultiplied(e[0], e[1], e[2], e[3]) : Pixel{e[0], e[1], e[2], 255};
        }
        const uint8_t* indices = data.data() + colors * entry;
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < width; ++x) bitmap.pixels[y * width + x] = table[indices[y * stride + x]];
        }
        return bitmap;
    }
    if (format == 4 && !withAlpha) {
        // Two bytes per pixel, rows padded to 4 bytes: width 3 gives 6, padded to 8.
        size_t stride = (size_t(width) * 2 + 3) & ~size_t(3);
        TRY_ASSIGN(auto data, Inflate(in.Rest(), stride * height));
        for (size_t y = 0; y < height; ++y) {
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = data.data() + y * stride + x * 2;
                // Big-endian 16 bits carrying 5-bit red, green and blue at bits 10, 5 and 0.
                unsigned v = (unsigned(p[0]) << 8) | p[1];
                // Repeating the top bits spreads 0..31 over 0..255: 31 gives 255, 16 gives 132.
                auto expand = [](unsigned five) { return static_cast<uint8_t>((five << 3) | (five >> 2)); };
                bitmap.pixels[y * width + x] = {expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31), 255};
            }
        }
        return bitmap;
    }
    if (format == 5) {
        // Four bytes per pixel already keeps rows 4-aligned, so no stride is needed.
        TRY_ASSIGN(auto data, Inflate(in.Rest(), bitmap.pixels.size() * 4));
        for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
            const uint8_t* p = data.data() + i * 4;  // alpha (or a reserved byte), red, green, blue
            bitmap.pixels[i] = withAlpha ? ClampPremultiplied(p[1], p[2], p[3], p[0]) : Pixel{p[1], p[2], p[3], 255};
        }
        return bitmap;
    }
    // Format 4 in a DefineBitsLossless2 tag also lands here.
    return Damaged("unknown pixel format");
}

}  // namespace

bool IsBitmapTag(uint16_t code) {
    switch (static_cast<TagCode>(code)) {
    case TagCode::DefineBits:
    case TagCode::DefineBitsJpeg2:
    case TagCode::DefineBitsJpeg3:
    case TagCode::DefineBitsLossless:
    case TagCode::DefineBitsLossless2: return true;
    default: return false;
    }
}

std::vector<uint8_t> JoinJpegStreams(std::span<const uint8_t> tables, std::span<const uint8_t> image) {
    // The result carries exactly one start marker and one end marker, whatever the inputs held.
    std::vector<uint8_t> out{0xFF, 0xD8};
    AppendJpegSegments(tables, out);
    AppendJpegSegments(image, out);
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Result<Bitmap> DecodeBitmapTag(uint16_t code, std::span<const uint8_t> body, std::span<const uint8_t> jpegTables) {
    swf::ByteReader in(body);
    uint16_t id = 0;
    if (!in.U16(id)) return Damaged("id missing");
    switch (static_cast<TagCode>(code)) {
    // Only DefineBits uses the movie's shared tables; the other JPEG tags carry their own.
    case TagCode::DefineBits: return DecodeJpegOrImage(in.Rest(), jpegTables);
    case TagCode::DefineBitsJpeg2: return DecodeJpegOrImage(in.Rest(), {});
    case TagCode::DefineBitsJpeg3: {
        uint32_t alphaOffset = 0;
        // alphaOffset is the size of the image data; checking it against what remains keeps
        // first() and subspan() within the body.
        if (!in.U32(alphaOffset) || alphaOffset > in.Remaining()) return Damaged("alpha offset outside the tag");
        std::span<const uint8_t> rest = in.Rest();
        TRY_ASSIGN(Bitmap bitmap, DecodeJpegOrImage(rest.first(alphaOffset), {}));
        // Everything after the image data is the zlib-compressed alpha plane.
        TRY(ApplyAlphaPlane(bitmap, rest.subspan(alphaOffset)));
        return bitmap;
    }
    case TagCode::DefineBitsLossless: return DecodeLossless(in, false);
    case TagCode::DefineBitsLossless2: return DecodeLossless(in, true);
    default: return Damaged("not a bitmap tag");
    }
}

}  // namespace kestrova::render
