#pragma once
// PNG and JPEG through stb_image and stb_image_write (Debian's libstb-dev), the same code in both
// builds. The one place in the project that holds their implementations.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "movie/render/frame_buffer.h"
#include "movie/render/paint.h"

namespace kestrova::render {

// Writes the frame as a PNG file with straight alpha.
Status WritePng(const std::string& path, const FrameBuffer& frame);
// Reads a PNG, JPEG or GIF file into a bitmap (premultiplied, like every Bitmap).
Result<Bitmap> ReadImageFile(const std::string& path);
// Decodes a JPEG, PNG or GIF held in memory into an opaque or alpha bitmap (premultiplied).
Result<Bitmap> DecodeImage(std::span<const uint8_t> bytes);

// Encodes straight RGBA bytes (width x height x 4) as a JPEG, for movies made by tools and tests.
std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgba, int width, int height, int quality = 95);

// Hard limit on a decoded picture: wider or taller ones are refused before decoding.
inline constexpr int kMaxImageSide = 8192;

}  // namespace kestrova::render
