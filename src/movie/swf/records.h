#pragma once
// The small shared records of the format: rectangles, matrices, colour transforms and colours.

#include <cstdint>

#include "movie/swf/byte_reader.h"

namespace kestrova::swf {

// In twips (1/20 pixel).
struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const Rect&) const = default;
};

// Scale and rotate/skew terms are 16.16 fixed point; translation is in twips. The identity is the default.
struct Matrix {
    int32_t scaleX = 1 << 16, scaleY = 1 << 16;
    int32_t rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;
    bool operator==(const Matrix&) const = default;
};

// Multiply terms are 8.8 fixed point (256 = unchanged), add terms are added to 0..255 channels.
// A transform without alpha (CXFORM) reads with alpha terms left at their neutral values.
struct ColorTransform {
    int16_t redMult = 256, greenMult = 256, blueMult = 256, alphaMult = 256;
    int16_t redAdd = 0, greenAdd = 0, blueAdd = 0, alphaAdd = 0;
    bool operator==(const ColorTransform&) const = default;
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

[[nodiscard]] bool ReadRect(ByteReader& in, Rect& out);
[[nodiscard]] bool ReadMatrix(ByteReader& in, Matrix& out);
[[nodiscard]] bool ReadColorTransform(ByteReader& in, ColorTransform& out);           // CXFORM
[[nodiscard]] bool ReadColorTransformWithAlpha(ByteReader& in, ColorTransform& out);  // CXFORMWITHALPHA
[[nodiscard]] bool ReadRgb(ByteReader& in, Rgba& out);                                // alpha stays 255
[[nodiscard]] bool ReadRgba(ByteReader& in, Rgba& out);

// A movie text as stored: bytes, kept as they are. Before version 6 they are in the author's ANSI
// code page; from version 6 they are UTF-8. Nothing here converts them.
[[nodiscard]] bool ReadString(ByteReader& in, std::string& out);
inline bool MovieTextsAreUtf8(uint8_t version) { return version >= 6; }

}  // namespace kestrova::swf
