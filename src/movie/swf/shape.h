#pragma once
// Shapes as the format stores them: style arrays and a stream of edges, each edge carrying the
// fill style on its left (fill 0), the one on its right (fill 1) and its line style. Style arrays
// that a shape replaces part way (new styles) are appended here, so every edge names its styles by
// one index into the shape's whole `fills` and `lines` (1-based; 0 is "none").

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "movie/swf/byte_reader.h"
#include "movie/swf/records.h"

namespace kestrova::swf {

// Hard limits: a shape never holds more styles or edges than these, whatever its counts say.
inline constexpr size_t kMaxShapeStyles = 65535;
inline constexpr size_t kMaxShapeEdges = 2'000'000;

enum class SpreadMode : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };
enum class InterpolationMode : uint8_t { Normal = 0, Linear = 1 };

struct GradientStop {
    uint8_t ratio = 0;
    Rgba color;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    SpreadMode spread = SpreadMode::Pad;
    InterpolationMode interpolation = InterpolationMode::Normal;
    std::vector<GradientStop> stops;
    float focalPoint = 0;  // -1..1 along the gradient's x axis; focal radial fills only
};

enum class FillType : uint8_t {
    Solid = 0x00,
    LinearGradient = 0x10,
    RadialGradient = 0x12,
    FocalGradient = 0x13,
    RepeatingBitmap = 0x40,
    ClippedBitmap = 0x41,
    RepeatingBitmapHard = 0x42,  // not smoothed
    ClippedBitmapHard = 0x43,
};

inline bool IsGradientFill(FillType t) {
    return t == FillType::LinearGradient || t == FillType::RadialGradient || t == FillType::FocalGradient;
}
inline bool IsBitmapFill(FillType t) { return static_cast<uint8_t>(t) >= 0x40 && static_cast<uint8_t>(t) <= 0x43; }

struct FillStyle {
    FillType type = FillType::Solid;
    Rgba color;            // solid fills
    Matrix matrix;         // gradient square (-16384..16384 twips) or bitmap pixels into the shape
    Gradient gradient;
    uint16_t bitmapId = 0;
};

enum class CapStyle : uint8_t { Round = 0, None = 1, Square = 2 };
enum class JoinStyle : uint8_t { Round = 0, Bevel = 1, Miter = 2 };

struct LineStyle {
    uint16_t width = 0;  // twips; 0 draws a hairline
    Rgba color;
    CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
    JoinStyle join = JoinStyle::Round;
    float miterLimit = 3;     // LineStyle2 only
    bool noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
    bool hasFill = false;     // LineStyle2 may paint its stroke with a fill style
    FillStyle fill;
};

// A straight edge has its control point halfway, so every edge can be drawn as a curve.
struct ShapeEdge {
    int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
    bool curved = false;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct Shape {
    uint16_t id = 0;
    uint8_t version = 1;  // 1..4 for DefineShape..DefineShape4
    Rect bounds;
    Rect edgeBounds;      // DefineShape4; else the bounds
    bool nonZeroWinding = false;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeEdge> edges;
    // Where each style array pair begins (1-based indices into fills and lines): the shape is drawn
    // a pair at a time, its fills first, then its lines.
    struct StyleGroup {
        uint32_t firstFill = 1, firstLine = 1;
    };
    std::vector<StyleGroup> styleGroups;
};

// The shape version of a tag code: 1..4 for DefineShape..DefineShape4, 0 for other tags.
int ShapeVersion(uint16_t tagCode);

// Reads a DefineShape, DefineShape2, DefineShape3 or DefineShape4 body (the id included). A body
// that ends early or holds impossible counts gives an error naming the field.
Result<Shape> ReadShape(uint16_t tagCode, std::span<const uint8_t> body);

// Fill and line style arrays and the edge records that follow them (SHAPEWITHSTYLE).
Status ReadShapeWithStyle(ByteReader& in, Shape& shape);
// Edge records only, with one implicit solid fill as style 1 (glyphs of fonts: SHAPE).
Status ReadGlyphShape(ByteReader& in, Shape& shape);

// Edge records over the styles the shape already holds (the start edges of a morph shape);
// with no styles, the edges alone (its end edges).
Status ReadShapeRecords(ByteReader& in, Shape& shape);

Status ReadFillStyle(ByteReader& in, int shapeVersion, FillStyle& out);
Status ReadGradient(ByteReader& in, int shapeVersion, bool focal, Gradient& out);

}  // namespace kestrova::swf
