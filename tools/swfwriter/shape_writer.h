#pragma once
// Shapes for test and demo movies: style arrays and a path of moves, lines and curves, written as
// DefineShape to DefineShape4 bodies.
//   ShapeBuilder b(3);
//   uint32_t red = b.AddFill(WFill::Solid(255, 0, 0));
//   b.Styles(0, red, 0).Rectangle(0, 0, 2000, 1000);
//   tags.Tag(b.TagCode(), b.Body(1));

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/swfwriter/swf_writer.h"

namespace kestrova::swfwriter {

struct WRgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct WGradientStop {
    uint8_t ratio = 0;
    WRgba color;
};

struct WFill {
    uint8_t type = 0x00;  // the format's fill type: 0x00 solid, 0x10/0x12/0x13 gradients, 0x40..0x43 bitmaps
    WRgba color;
    WMatrix matrix;       // gradient square or bitmap pixels into the shape
    uint8_t spread = 0, interpolation = 0;
    std::vector<WGradientStop> stops;
    double focalPoint = 0;
    uint16_t bitmapId = 0;

    static WFill Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // A gradient over the box (twips), the way authoring tools lay the gradient square on a shape.
    static WFill Linear(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, std::vector<WGradientStop> stops);
    static WFill Radial(int32_t centerX, int32_t centerY, int32_t radius, std::vector<WGradientStop> stops);
    static WFill Bitmap(uint16_t bitmapId, const WMatrix& matrix, bool repeat, bool smooth);
};

struct WLine {
    uint16_t width = 20;  // twips
    WRgba color;
    uint8_t startCap = 0, endCap = 0, join = 0;  // LineStyle2 (DefineShape4) only
    double miterLimit = 3;
    bool noHScale = false, noVScale = false, noClose = false;
    std::optional<WFill> fill;  // LineStyle2 only
};

class ShapeBuilder {
public:
    explicit ShapeBuilder(int version = 3) : m_version(version) { m_groups.emplace_back(); }

    // Styles go into the current arrays; the index returned is what Styles() takes (1-based).
    uint32_t AddFill(WFill fill);
    uint32_t AddLine(WLine line);
    // Starts new style arrays (DefineShape2 and later): indices count from 1 again.
    ShapeBuilder& NewStyles();
    ShapeBuilder& NonZeroWinding(bool on = true) { m_nonZero = on; return *this; }

    ShapeBuilder& Styles(uint32_t fill0, uint32_t fill1, uint32_t line);
    ShapeBuilder& MoveTo(int32_t x, int32_t y);
    ShapeBuilder& LineTo(int32_t x, int32_t y);
    ShapeBuilder& CurveTo(int32_t controlX, int32_t controlY, int32_t x, int32_t y);
    // A closed rectangle path, clockwise on screen, starting with a move to its top left corner.
    ShapeBuilder& Rectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

    uint16_t TagCode() const;
    std::vector<uint8_t> Body(uint16_t id) const;
    // The edge records alone with their index widths (a font's glyph: SHAPE).
    std::vector<uint8_t> GlyphRecords() const;
    // The box around every point of the path, in twips: xMin, xMax, yMin, yMax.
    std::array<int32_t, 4> PathBounds() const { return {m_xMin, m_xMax, m_yMin, m_yMax}; }

private:
    struct Op {
        enum class Kind : uint8_t { Styles, Move, Line, Curve, NewStyles } kind;
        int32_t a = 0, b = 0, c = 0, d = 0;
    };
    struct Group {
        std::vector<WFill> fills;
        std::vector<WLine> lines;
    };
    void WriteRecords(ByteWriter& w, bool withStyles) const;

    int m_version;
    bool m_nonZero = false;
    std::vector<Group> m_groups;
    std::vector<Op> m_ops;
    int32_t m_x = 0, m_y = 0;
    int32_t m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    bool m_hasPoint = false;
    void Include(int32_t x, int32_t y);
};

void WriteFillStyle(ByteWriter& w, const WFill& fill, int shapeVersion);

}  // namespace kestrova::swfwriter

namespace kestrova::swfwriter {

struct WButtonRecord {
    uint8_t states = 0x01;  // up 1, over 2, down 4, hit test 8
    uint16_t characterId = 0;
    uint16_t depth = 1;
    WMatrix matrix;
    WColorTransform colorTransform;
};

// A DefineButton2 body (the id included) with no actions.
std::vector<uint8_t> DefineButton2Body(uint16_t id, const std::vector<WButtonRecord>& records);
inline constexpr uint16_t kDefineButton2 = 34;

}  // namespace kestrova::swfwriter

namespace kestrova::swfwriter {

// A DefineMorphShape body: one solid fill going from `startColor` to `endColor`, the edges of
// `start` (fill style 1) moving to those of `end` (the same edges, in the same order).
std::vector<uint8_t> DefineMorphShapeBody(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end,
                                          WRgba startColor, WRgba endColor);
inline constexpr uint16_t kDefineMorphShape = 46;

}  // namespace kestrova::swfwriter
