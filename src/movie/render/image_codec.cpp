/*
 * Compiles stb_image (JPEG, PNG and GIF only, memory input) and stb_image_write (memory output)
 * here and wraps them. Frames are written out as PNG files, straight RGBA is encoded to JPEG
 * bytes, and encoded pictures are decoded into premultiplied bitmaps. Every encoder writes through
 * AppendBytes into a vector, so files are written with std::ofstream rather than stb's own file
 * functions.
 */
#include "movie/render/image_codec.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>

namespace kestrova::render {

namespace {

// Write callback for stb: `context` is the output vector, and each call appends the next chunk.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

Status WritePng(const std::string& path, const FrameBuffer& frame) {
    // Width 0 also means height 0, because Resize empties both sides together.
    if (frame.Width() == 0) return Fail("an empty picture cannot be written", ErrorCode::BadValue);
    std::vector<uint8_t> rgba = frame.StraightRgba();
    std::vector<uint8_t> png;
    // The stride is width * 4 bytes, because StraightRgba packs rows with no padding.
    if (!stbi_write_png_to_func(AppendBytes, &png, frame.Width(), frame.Height(), 4, rgba.data(), frame.Width() * 4)) {
        return Fail("the picture could not be encoded as PNG");
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.good()) return Fail("cannot write " + path, ErrorCode::Io);
    return {};
}

std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality) {
    std::vector<uint8_t> jpeg;
    // A non-positive size or too few bytes gives an empty vector, and so does an encoder failure.
    if (width > 0 && height > 0 && rgba.size() >= size_t(width) * height * 4) {
        stbi_write_jpg_to_func(AppendBytes, &jpeg, width, height, 4, rgba.data(), quality);
    }
    return jpeg;
}

Result<Bitmap> DecodeImage(std::span<const uint8_t> bytes) {
    // The upper limit keeps the cast to int for stb exact.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return Fail("no picture data", ErrorCode::BadValue);
    int w = 0, h = 0, channels = 0;
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    // Reading the header first means oversized pictures are refused before any pixel memory is
    // allocated.
    if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
        return Fail(std::string("picture not readable: ") + stbi_failure_reason(), ErrorCode::BadValue);
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        return Fail("picture too large", ErrorCode::TooLarge);
    }
    // Asking for 4 channels makes stb expand grey, RGB and paletted data to RGBA; `channels` still
    // receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (!pixels) return Fail(std::string("picture not readable: ") + stbi_failure_reason(), ErrorCode::BadValue);
    Bitmap bitmap;
    bitmap.width = w;
    bitmap.height = h;
    bitmap.pixels.resize(size_t(w) * h);
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const stbi_uc* p = pixels + i * 4;
        bitmap.pixels[i] = Premultiply({p[0], p[1], p[2], p[3]});
    }
    // stb's buffer is freed only after every pixel has been copied into the bitmap.
    stbi_image_free(pixels);
    return bitmap;
}

Result<Bitmap> ReadImageFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail("cannot open " + path, ErrorCode::NotFound);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto bitmap = DecodeImage(bytes);
    // A decode error is returned with the file path attached.
    if (!bitmap.ok()) return bitmap.error().Within(path);
    return bitmap;
}

}  // namespace kestrova::render
