#pragma once
// Bitmap characters into premultiplied pixels: DefineBitsLossless and DefineBitsLossless2
// (colour-mapped, 15-bit and 24/32-bit, zlib), DefineBits with the movie's JPEGTables,
// DefineBitsJPEG2 (JPEG, or PNG and GIF from version 8) and DefineBitsJPEG3 (with its alpha plane).

#include <cstdint>
#include <span>

#include "base/result.h"
#include "movie/render/paint.h"

namespace kestrova::render {

// True for the tag codes DecodeBitmapTag reads.
bool IsBitmapTag(uint16_t tagCode);

// `body` is the whole tag body (the id included); `jpegTables` the body of the movie's JPEGTables
// tag, for DefineBits (empty when there is none). Damaged data gives an error, never a crash;
// bitmaps wider or taller than kMaxImageSide are refused.
Result<Bitmap> DecodeBitmapTag(uint16_t tagCode, std::span<const uint8_t> body, std::span<const uint8_t> jpegTables);

// One JPEG stream from what movies store: encoding tables and image may each bring their own
// start and end markers (and older tools wrote an end marker before the start); the markers
// between them are dropped.
std::vector<uint8_t> JoinJpegStreams(std::span<const uint8_t> tables, std::span<const uint8_t> image);

}  // namespace kestrova::render
