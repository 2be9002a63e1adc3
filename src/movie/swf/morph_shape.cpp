/*
 * Parses morph shape tags, where each style and edge comes as a start and end pair, and blends
 * between them. The reader fills the start and end style lists in lockstep and parses the start
 * edges into a shape. It then jumps by the stored offset to the end edges. MorphShapeAt copies the
 * start shape and blends bounds, colours, matrices, widths and edge coordinates by a ratio,
 * leaving anything unpaired at its start value.
 */
#include "movie/swf/morph_shape.h"

#include <algorithm>
#include <cmath>

#include "movie/swf/tag_codes.h"

namespace kestrova::swf {

namespace {

// Builds the Truncated error that short reads here return, prefixed so the tag kind shows in the
// message.
Error Truncated(const char* what) {
    return Fail(std::string("morph shape: ") + what + " ends early", ErrorCode::Truncated);
}

bool ReadCount(ByteReader& in, size_t& out) {
    uint8_t count = 0;
    if (!in.U8(count)) return false;
    out = count;
    // 0xFF escapes to a 16-bit count: bytes FF 2C 01 give 300, while 0x05 alone gives 5.
    if (count == 0xFF) {
        uint16_t wide = 0;
        if (!in.U16(wide)) return false;
        out = wide;
    }
    return true;
}

Status ReadMorphFill(ByteReader& in, FillStyle& start, FillStyle& end) {
    uint8_t type = 0;
    if (!in.U8(type)) return Truncated("fill type");
    // Start and end share one type; only colours, matrices and focal points are stored twice.
    start.type = end.type = static_cast<FillType>(type);
    if (start.type == FillType::Solid) {
        if (!ReadRgba(in, start.color) || !ReadRgba(in, end.color)) return Truncated("fill colour");
        return {};
    }
    if (IsGradientFill(start.type)) {
        uint8_t count = 0;
        if (!ReadMatrix(in, start.matrix) || !ReadMatrix(in, end.matrix) || !in.U8(count)) return Truncated("gradient");
        // The low four bits count the stops; the high ones are read as a shape gradient's modes.
        start.gradient.spread = end.gradient.spread = (count >> 6) <= 2 ? SpreadMode(count >> 6) : SpreadMode::Pad;
        // Spread codes above 2 become Pad, and only interpolation code 1 means Linear, so any byte
        // maps to a valid mode.
        start.gradient.interpolation = end.gradient.interpolation =
            ((count >> 4) & 3) == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
        // At most 15 stop pairs, each a start ratio and colour followed by the end ones.
        for (int i = 0; i < (count & 0x0F); ++i) {
            GradientStop a, b;
            if (!in.U8(a.ratio) || !ReadRgba(in, a.color) || !in.U8(b.ratio) || !ReadRgba(in, b.color)) {
                return Truncated("gradient stop");
            }
            start.gradient.stops.push_back(a);
            end.gradient.stops.push_back(b);
        }
        if (start.type == FillType::FocalGradient) {
            int16_t a = 0, b = 0;
            if (!in.S16(a) || !in.S16(b)) return Truncated("focal point");
            // Focal points are signed 8.8 fixed point clamped to [-1, 1]: 128 gives 0.5, while 512
            // would give 2 and clamps to 1.
            start.gradient.focalPoint = std::clamp(a / 256.0f, -1.0f, 1.0f);
            end.gradient.focalPoint = std::clamp(b / 256.0f, -1.0f, 1.0f);
        }
        return {};
    }
    if (IsBitmapFill(start.type)) {
        if (!in.U16(start.bitmapId) || !ReadMatrix(in, start.matrix) || !ReadMatrix(in, end.matrix)) {
            return Truncated("bitmap fill");
        }
        // Only one bitmap id is stored, so the end fill reuses it.
        end.bitmapId = start.bitmapId;
        return {};
    }
    return Fail("morph shape: unknown fill type", ErrorCode::BadValue);
}

Status ReadMorphLine(ByteReader& in, bool second, LineStyle& start, LineStyle& end) {
    if (!in.U16(start.width) || !in.U16(end.width)) return Truncated("line width");
    // The first tag kind stores only width and colour per line; the second adds packed flags
    // before the colour or fill.
    if (!second) {
        if (!ReadRgba(in, start.color) || !ReadRgba(in, end.color)) return Truncated("line colour");
        return {};
    }
    uint32_t startCap = 0, join = 0, hasFill = 0, noH = 0, noV = 0, hint = 0, reserved = 0, noClose = 0, endCap = 0;
    // These fields fill exactly two bytes in this order; the reserved bits are read only to keep
    // the position.
    if (!in.UB(2, startCap) || !in.UB(2, join) || !in.UB(1, hasFill) || !in.UB(1, noH) || !in.UB(1, noV) ||
        !in.UB(1, hint) || !in.UB(5, reserved) || !in.UB(1, noClose) || !in.UB(2, endCap)) {
        return Truncated("line style flags");
    }
    for (LineStyle* l : {&start, &end}) {
        // Out-of-range cap and join codes become Round, and both styles get the same flags because
        // they are stored once.
        l->startCap = startCap <= 2 ? CapStyle(startCap) : CapStyle::Round;
        l->endCap = endCap <= 2 ? CapStyle(endCap) : CapStyle::Round;
        l->join = join <= 2 ? JoinStyle(join) : JoinStyle::Round;
        l->noHScale = noH;
        l->noVScale = noV;
        l->noClose = noClose;
        l->hasFill = hasFill;
    }
    // A miter limit follows only for miter joins, as 8.8 fixed point: 0x0300 gives 3.
    if (start.join == JoinStyle::Miter) {
        uint16_t limit = 0;
        if (!in.U16(limit)) return Truncated("miter limit");
        start.miterLimit = end.miterLimit = limit / 256.0f;
    }
    if (!hasFill) {
        if (!ReadRgba(in, start.color) || !ReadRgba(in, end.color)) return Truncated("line colour");
        return {};
    }
    TRY(ReadMorphFill(in, start.fill, end.fill));
    // Filled lines take their start and end colours from the fill's colours.
    start.color = start.fill.color;
    end.color = end.fill.color;
    return {};
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }
// lround rounds halfway values away from zero: 2.5 gives 3.
int32_t LerpInt(int32_t a, int32_t b, double t) { return static_cast<int32_t>(std::lround(Lerp(a, b, t))); }
uint8_t LerpByte(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(Lerp(a, b, t))); }

Rgba LerpColor(Rgba a, Rgba b, double t) {
    return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
}

Matrix LerpMatrix(const Matrix& a, const Matrix& b, double t) {
    return {LerpInt(a.scaleX, b.scaleX, t),         LerpInt(a.scaleY, b.scaleY, t),
            LerpInt(a.rotateSkew0, b.rotateSkew0, t), LerpInt(a.rotateSkew1, b.rotateSkew1, t),
            LerpInt(a.translateX, b.translateX, t), LerpInt(a.translateY, b.translateY, t)};
}

// Starts from a copy of the start fill, so type, spread, interpolation and bitmap id come from it;
// stops blend by index up to the shorter list.
FillStyle LerpFill(const FillStyle& a, const FillStyle& b, double t) {
    FillStyle f = a;
    f.color = LerpColor(a.color, b.color, t);
    f.matrix = LerpMatrix(a.matrix, b.matrix, t);
    f.gradient.focalPoint = static_cast<float>(Lerp(a.gradient.focalPoint, b.gradient.focalPoint, t));
    for (size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
        f.gradient.stops[i].ratio = LerpByte(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
        f.gradient.stops[i].color = LerpColor(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
    }
    return f;
}

}  // namespace

bool IsMorphShapeTag(uint16_t code) {
    return code == uint16_t(TagCode::DefineMorphShape) || code == uint16_t(TagCode::DefineMorphShape2);
}

Result<MorphShape> ReadMorphShape(uint16_t tagCode, std::span<const uint8_t> body) {
    MorphShape morph;
    const bool second = tagCode == uint16_t(TagCode::DefineMorphShape2);
    ByteReader in(body);
    // The version is copied to the end shape below, so both edge lists are read with the same
    // version.
    morph.start.version = second ? 4 : 3;
    if (!in.U16(morph.id) || !ReadRect(in, morph.start.bounds) || !ReadRect(in, morph.endBounds)) {
        return Truncated("bounds");
    }
    morph.start.edgeBounds = morph.start.bounds;
    if (second) {
        Rect startEdges, endEdges;
        uint8_t flags = 0;
        if (!ReadRect(in, startEdges) || !ReadRect(in, endEdges) || !in.U8(flags)) return Truncated("edge bounds");
    }
    uint32_t endOffset = 0;
    if (!in.U32(endOffset)) return Truncated("end edges offset");
    // The end-edge offset counts from here, just after the offset field, so the position is saved
    // before the styles are read.
    const uint8_t* offsetBase = in.Position();
    size_t count = 0;
    // Fills and lines are pushed in pairs, so after a successful read the start and end lists have
    // equal length.
    if (!ReadCount(in, count)) return Truncated("fill count");
    for (size_t i = 0; i < count; ++i) {
        FillStyle a, b;
        TRY(ReadMorphFill(in, a, b));
        morph.start.fills.push_back(std::move(a));
        morph.endFills.push_back(std::move(b));
    }
    if (!ReadCount(in, count)) return Truncated("line count");
    for (size_t i = 0; i < count; ++i) {
        LineStyle a, b;
        TRY(ReadMorphLine(in, second, a, b));
        morph.start.lines.push_back(std::move(a));
        morph.endLines.push_back(std::move(b));
    }
    TRY(ReadShapeRecords(in, morph.start));
    // The end edges start where the offset says (counted from just after the offset field).
    size_t consumed = static_cast<size_t>(in.Position() - offsetBase);
    // Compares before subtracting, so the difference cannot wrap. With offset 40 and 30 bytes
    // consumed, at least 10 bytes must remain, and those 10 are skipped.
    if (endOffset < consumed || endOffset - consumed > in.Remaining()) {
        return Fail("morph shape: end edges outside the tag", ErrorCode::BadValue);
    }
    if (!in.Skip(endOffset - consumed)) return Truncated("end edges");
    Shape end;
    end.version = morph.start.version;
    TRY(ReadShapeRecords(in, end));
    morph.endEdges = std::move(end.edges);
    return morph;
}

Shape MorphShapeAt(const MorphShape& morph, uint16_t ratio) {
    Shape shape = morph.start;
    // Ratio 65535 gives exactly 1, and 32768 gives about 0.5, so widths 20 and 40 blend to 30
    // after rounding.
    const double t = ratio / 65535.0;
    // At the start ratio the copy is returned untouched, with no rounding applied.
    if (t == 0) return shape;
    auto lerpRect = [&](const Rect& a, const Rect& b) {
        return Rect{LerpInt(a.xMin, b.xMin, t), LerpInt(a.xMax, b.xMax, t), LerpInt(a.yMin, b.yMin, t),
                    LerpInt(a.yMax, b.yMax, t)};
    };
    shape.bounds = shape.edgeBounds = lerpRect(morph.start.bounds, morph.endBounds);
    // Styles pair by index up to the shorter list; extra start styles keep their start values.
    for (size_t i = 0; i < shape.fills.size() && i < morph.endFills.size(); ++i) {
        shape.fills[i] = LerpFill(morph.start.fills[i], morph.endFills[i], t);
    }
    for (size_t i = 0; i < shape.lines.size() && i < morph.endLines.size(); ++i) {
        LineStyle& l = shape.lines[i];
        const LineStyle& e = morph.endLines[i];
        l.width = static_cast<uint16_t>(LerpInt(l.width, e.width, t));
        l.color = LerpColor(l.color, e.color, t);
        // Only filled lines blend their fill; other lines keep the fill copied from the start.
        if (l.hasFill) l.fill = LerpFill(l.fill, e.fill, t);
    }
    // Edge coordinates blend only when the two lists pair one to one; otherwise the start edges
    // stand while bounds and styles still blend.
    if (morph.endEdges.size() != shape.edges.size()) return shape;
    for (size_t i = 0; i < shape.edges.size(); ++i) {
        ShapeEdge& a = shape.edges[i];
        const ShapeEdge& b = morph.endEdges[i];
        a.x0 = LerpInt(a.x0, b.x0, t);
        a.y0 = LerpInt(a.y0, b.y0, t);
        a.cx = LerpInt(a.cx, b.cx, t);
        a.cy = LerpInt(a.cy, b.cy, t);
        a.x1 = LerpInt(a.x1, b.x1, t);
        a.y1 = LerpInt(a.y1, b.y1, t);
        // An edge counts as curved if either its start or its end form is.
        a.curved = a.curved || b.curved;
    }
    return shape;
}

}  // namespace kestrova::swf
