#pragma once
// Bitmap character bodies for test and demo movies (the id included), to pass to TagListWriter::Tag.

#include <cstdint>
#include <vector>

namespace kestrova::swfwriter {

// DefineBitsLossless (24-bit, `withAlpha` false) or DefineBitsLossless2 (32-bit, premultiplied
// on the way in) from straight RGBA bytes; zlib-compressed.
std::vector<uint8_t> DefineBitsLosslessBody(uint16_t id, int width, int height, const std::vector<uint8_t>& rgba,
                                            bool withAlpha);
// The colour-mapped form: `palette` holds straight RGBA entries, `indices` one byte per pixel.
std::vector<uint8_t> DefineBitsLosslessMappedBody(uint16_t id, int width, int height,
                                                  const std::vector<uint8_t>& palette,
                                                  const std::vector<uint8_t>& indices, bool withAlpha);
// DefineBitsJPEG2 holds the JPEG as it is; DefineBitsJPEG3 adds one alpha byte per pixel.
std::vector<uint8_t> DefineBitsJpeg2Body(uint16_t id, const std::vector<uint8_t>& jpeg);
std::vector<uint8_t> DefineBitsJpeg3Body(uint16_t id, const std::vector<uint8_t>& jpeg, const std::vector<uint8_t>& alpha);

inline constexpr uint16_t kDefineBitsLossless = 20, kDefineBitsJpeg2 = 21, kDefineBitsJpeg3 = 35,
                          kDefineBitsLossless2 = 36;

}  // namespace kestrova::swfwriter
