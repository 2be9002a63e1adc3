/*
 * Decodes shape tag bodies into a Shape. ReadShape takes the shape version from the tag code,
 * reads the id, the bounds and, for DefineShape4, the edge bounds and winding flag, then the fill
 * and line style arrays and the edge records. ReadEdges walks the bit-packed records, keeping the
 * pen position and the current fill and line styles. It turns each local style index into one
 * index over the whole shape and appends any new style arrays met part way, with a style group
 * marking where they start. Glyph and morph readers reuse ReadEdges over the styles they already
 * hold.
 */
#include "movie/swf/shape.h"

#include <algorithm>

#include "movie/swf/tag_codes.h"

namespace kestrova::swf {

namespace {

Error Truncated(const char* where) { return Fail(std::string("shape: ") + where + " ends early", ErrorCode::Truncated); }

// From DefineShape3 on, colours carry alpha; earlier versions read RGB with alpha 255.
bool ReadColor(ByteReader& in, int shapeVersion, Rgba& out) {
    return shapeVersion >= 3 ? ReadRgba(in, out) : ReadRgb(in, out);
}

// A count byte, widened to 16 bits by 0xFF where the shape version allows it.
bool ReadStyleCount(ByteReader& in, bool extendable, size_t& out) {
    uint8_t count = 0;
    if (!in.U8(count)) return false;
    out = count;
    // A count byte of 0xFF followed by a 16-bit 300 gives 300, while in DefineShape the 0xFF
    // stands for 255 itself.
    if (count == 0xFF && extendable) {
        uint16_t wide = 0;
        if (!in.U16(wide)) return false;
        out = wide;
    }
    return true;
}

// The fewest bytes one style can take, so a count never reserves more than the body could hold.
constexpr size_t kMinFillStyleBytes = 4;
constexpr size_t kMinLineStyleBytes = 5;

// A style array: its count (widened to 16 bits by 0xFF from DefineShape2 on), then its styles.
template <typename Style, typename ReadOne>
Status ReadStyles(ByteReader& in, int shapeVersion, std::vector<Style>& out, size_t minStyleBytes, const char* what,
                  ReadOne readOne) {
    size_t count = 0;
    if (!ReadStyleCount(in, shapeVersion >= 2, count)) return Truncated(what);
    // The limit counts the styles already in `out`, so style arrays added part way through a shape
    // share one limit.
    if (out.size() + count > kMaxShapeStyles) return Fail(std::string("shape: too many ") + what, ErrorCode::TooLarge);
    // The reserve is capped by what the remaining bytes could hold: 65535 fill styles with 40
    // bytes left reserve only 10, and a short body then fails inside readOne.
    out.reserve(out.size() + std::min(count, in.Remaining() / minStyleBytes));
    for (size_t i = 0; i < count; ++i) {
        Style style;
        TRY(readOne(in, shapeVersion, style));
        out.push_back(std::move(style));
    }
    return {};
}

Status ReadLineStyle(ByteReader& in, int shapeVersion, LineStyle& out) {
    if (!in.U16(out.width)) return Truncated("line width");
    // Before DefineShape4 a line style is only a width and a colour.
    if (shapeVersion < 4) {
        if (!ReadColor(in, shapeVersion, out.color)) return Truncated("line colour");
        return {};
    }
    uint32_t startCap = 0, join = 0, hasFill = 0, noH = 0, noV = 0, hint = 0, reserved = 0, noClose = 0, endCap = 0;
    if (!in.UB(2, startCap) || !in.UB(2, join) || !in.UB(1, hasFill) || !in.UB(1, noH) || !in.UB(1, noV) ||
        !in.UB(1, hint) || !in.UB(5, reserved) || !in.UB(1, noClose) || !in.UB(2, endCap)) {
        return Truncated("line style flags");
    }
    // Cap and join value 3 is not defined; the round default stands in for it.
    out.startCap = startCap <= 2 ? static_cast<CapStyle>(startCap) : CapStyle::Round;
    out.endCap = endCap <= 2 ? static_cast<CapStyle>(endCap) : CapStyle::Round;
    out.join = join <= 2 ? static_cast<JoinStyle>(join) : JoinStyle::Round;
    out.noHScale = noH;
    out.noVScale = noV;
    out.pixelHinting = hint;
    out.noClose = noClose;
    out.hasFill = hasFill;
    // The miter limit exists only for miter joins and is 8.8 fixed point, so 768 gives 3.0.
    if (out.join == JoinStyle::Miter) {
        uint16_t limit = 0;
        if (!in.U16(limit)) return Truncated("miter limit");
        out.miterLimit = limit / 256.0f;
    }
    if (!hasFill) {
        if (!ReadRgba(in, out.color)) return Truncated("line colour");
        return {};
    }
    // With a fill, the stroke colour is copied from the fill, which only a solid fill sets.
    TRY(ReadFillStyle(in, shapeVersion, out.fill));
    out.color = out.fill.color;
    return {};
}

Status ReadFillStyles(ByteReader& in, int shapeVersion, std::vector<FillStyle>& out) {
    return ReadStyles(in, shapeVersion, out, kMinFillStyleBytes, "fill styles", ReadFillStyle);
}

Status ReadLineStyles(ByteReader& in, int shapeVersion, std::vector<LineStyle>& out) {
    return ReadStyles(in, shapeVersion, out, kMinLineStyleBytes, "line styles", ReadLineStyle);
}

// Reads edge records until the end record. Style indices are local to the current style arrays;
// `fillBase` and `lineBase` turn them into indices of the whole shape.
Status ReadEdges(ByteReader& in, int shapeVersion, bool withStyles, Shape& shape) {
    uint32_t fillBits = 0, lineBits = 0;
    if (!in.UB(4, fillBits) || !in.UB(4, lineBits)) return Truncated("style index widths");
    // Style groups restart with one default group starting at index 1, which covers the arrays
    // read before the edges.
    shape.styleGroups.assign(1, {});
    size_t fillBase = 0, lineBase = 0;
    // A glyph has no style arrays: one implicit fill and no lines, so local fill 1 is the only
    // fill index kept and every line index maps to 0.
    size_t fillCount = withStyles ? shape.fills.size() : 1, lineCount = withStyles ? shape.lines.size() : 0;
    int32_t x = 0, y = 0;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    // Local index to whole-shape index; an index past the current array means "none".
    auto global = [](uint32_t local, size_t base, size_t count) -> uint32_t {
        return local == 0 || local > count ? 0 : static_cast<uint32_t>(base + local);
    };
    for (;;) {
        uint32_t isEdge = 0;
        if (!in.UB(1, isEdge)) return Truncated("shape record");
        if (!isEdge) {
            uint32_t flags = 0;
            if (!in.UB(5, flags)) return Truncated("style change");
            if (flags == 0) return {};  // end of shape
            bool newStyles = flags & 0x10, hasLine = flags & 0x08, hasFill1 = flags & 0x04, hasFill0 = flags & 0x02,
                 moveTo = flags & 0x01;
            // The move target replaces the pen position; it is not a delta.
            if (moveTo) {
                uint32_t bits = 0;
                if (!in.UB(5, bits) || !in.SB(bits, x) || !in.SB(bits, y)) return Truncated("move to");
            }
            uint32_t v = 0;
            if (hasFill0) {
                if (!in.UB(fillBits, v)) return Truncated("fill style 0");
                fill0 = global(v, fillBase, fillCount);
            }
            if (hasFill1) {
                if (!in.UB(fillBits, v)) return Truncated("fill style 1");
                fill1 = global(v, fillBase, fillCount);
            }
            if (hasLine) {
                if (!in.UB(lineBits, v)) return Truncated("line style");
                line = global(v, lineBase, lineCount);
            }
            // New style arrays exist from DefineShape2 on; glyphs and DefineShape ignore the flag.
            if (newStyles && withStyles && shapeVersion >= 2) {
                // With 3 fills already held, the new group starts at fill 4 and local index 1 now
                // means 4; current styles reset to none, and the index widths are read again for
                // the new arrays.
                fillBase = shape.fills.size();
                lineBase = shape.lines.size();
                shape.styleGroups.push_back({static_cast<uint32_t>(fillBase + 1), static_cast<uint32_t>(lineBase + 1)});
                TRY(ReadFillStyles(in, shapeVersion, shape.fills));
                TRY(ReadLineStyles(in, shapeVersion, shape.lines));
                fillCount = shape.fills.size() - fillBase;
                lineCount = shape.lines.size() - lineBase;
                if (!in.UB(4, fillBits) || !in.UB(4, lineBits)) return Truncated("style index widths");
                fill0 = fill1 = line = 0;
            }
            continue;
        }
        uint32_t straight = 0, bits = 0;
        if (!in.UB(1, straight) || !in.UB(4, bits)) return Truncated("edge");
        // The stored width is 2 less than the real one, so a 4-bit field gives widths 2 to 17.
        bits += 2;
        ShapeEdge edge;
        edge.x0 = x;
        edge.y0 = y;
        edge.fill0 = fill0;
        edge.fill1 = fill1;
        edge.line = line;
        if (straight) {
            uint32_t general = 0, vertical = 0;
            int32_t dx = 0, dy = 0;
            if (!in.UB(1, general)) return Truncated("line edge");
            // A general line has both deltas; otherwise one bit picks the vertical or horizontal
            // delta and the other stays 0.
            if (general) {
                if (!in.SB(bits, dx) || !in.SB(bits, dy)) return Truncated("line edge");
            } else {
                if (!in.UB(1, vertical) || !in.SB(bits, vertical ? dy : dx)) return Truncated("line edge");
            }
            x += dx;
            y += dy;
            // The halfway point uses integer division, so a delta of 5 puts the control point 2
            // from the start.
            edge.cx = edge.x0 + dx / 2;
            edge.cy = edge.y0 + dy / 2;
        } else {
            int32_t cdx = 0, cdy = 0, adx = 0, ady = 0;
            if (!in.SB(bits, cdx) || !in.SB(bits, cdy) || !in.SB(bits, adx) || !in.SB(bits, ady)) {
                return Truncated("curve edge");
            }
            // The control point is relative to the start and the anchor is relative to the control
            // point, so the pen ends at the start plus both deltas.
            edge.cx = x + cdx;
            edge.cy = y + cdy;
            x = edge.cx + adx;
            y = edge.cy + ady;
            edge.curved = true;
        }
        edge.x1 = x;
        edge.y1 = y;
        // The limit is checked before each append, so the shape fails on the first edge past
        // kMaxShapeEdges.
        if (shape.edges.size() >= kMaxShapeEdges) return Fail("shape: too many edges", ErrorCode::TooLarge);
        shape.edges.push_back(edge);
    }
}

}  // namespace

// Any tag that is not a shape gives 0, which ReadShape rejects.
int ShapeVersion(uint16_t tagCode) {
    switch (static_cast<TagCode>(tagCode)) {
    case TagCode::DefineShape: return 1;
    case TagCode::DefineShape2: return 2;
    case TagCode::DefineShape3: return 3;
    case TagCode::DefineShape4: return 4;
    default: return 0;
    }
}

Status ReadGradient(ByteReader& in, int shapeVersion, bool focal, Gradient& out) {
    uint32_t spread = 0, interpolation = 0, count = 0;
    // The 4-bit count allows at most 15 stops, and stops from an earlier read are cleared first.
    if (!in.UB(2, spread) || !in.UB(2, interpolation) || !in.UB(4, count)) return Truncated("gradient");
    // Value 3 of either field is reserved: the first mode stands in for it.
    out.spread = spread <= 2 ? static_cast<SpreadMode>(spread) : SpreadMode::Pad;
    // Any interpolation value other than 1, including the reserved ones, reads as normal.
    out.interpolation = interpolation == 1 ? InterpolationMode::Linear : InterpolationMode::Normal;
    out.stops.clear();
    for (uint32_t i = 0; i < count; ++i) {
        GradientStop stop;
        if (!in.U8(stop.ratio) || !ReadColor(in, shapeVersion, stop.color)) return Truncated("gradient stop");
        out.stops.push_back(stop);
    }
    if (focal) {
        int16_t point = 0;
        if (!in.S16(point)) return Truncated("focal point");
        // The focal point is signed 8.8 fixed point: -384 gives -1.5, clamped to -1.
        out.focalPoint = std::clamp(point / 256.0f, -1.0f, 1.0f);
    }
    return {};
}

Status ReadFillStyle(ByteReader& in, int shapeVersion, FillStyle& out) {
    uint8_t type = 0;
    if (!in.U8(type)) return Truncated("fill type");
    // Any byte is cast to the enum; one that matches no case leaves the switch and gives a
    // bad-value error.
    out.type = static_cast<FillType>(type);
    switch (out.type) {
    case FillType::Solid:
        if (!ReadColor(in, shapeVersion, out.color)) return Truncated("fill colour");
        return {};
    case FillType::LinearGradient:
    case FillType::RadialGradient:
    case FillType::FocalGradient:
        if (!ReadMatrix(in, out.matrix)) return Truncated("gradient matrix");
        return ReadGradient(in, shapeVersion, out.type == FillType::FocalGradient, out.gradient);
    case FillType::RepeatingBitmap:
    case FillType::ClippedBitmap:
    case FillType::RepeatingBitmapHard:
    case FillType::ClippedBitmapHard:
        if (!in.U16(out.bitmapId) || !ReadMatrix(in, out.matrix)) return Truncated("bitmap fill");
        return {};
    }
    return Fail("shape: unknown fill type", ErrorCode::BadValue);
}

Status ReadShapeWithStyle(ByteReader& in, Shape& shape) {
    TRY(ReadFillStyles(in, shape.version, shape.fills));
    TRY(ReadLineStyles(in, shape.version, shape.lines));
    return ReadEdges(in, shape.version, true, shape);
}

// No style arrays are read: edge indices map into the fills and lines the shape already holds, and
// with none every index becomes 0.
Status ReadShapeRecords(ByteReader& in, Shape& shape) { return ReadEdges(in, shape.version, true, shape); }

Status ReadGlyphShape(ByteReader& in, Shape& shape) {
    // The single default fill is the solid fill that local fill index 1 maps to.
    shape.fills.assign(1, FillStyle{});
    return ReadEdges(in, shape.version, false, shape);
}

Result<Shape> ReadShape(uint16_t tagCode, std::span<const uint8_t> body) {
    Shape shape;
    shape.version = static_cast<uint8_t>(ShapeVersion(tagCode));
    // A tag that is not a shape is rejected before any byte is read.
    if (shape.version == 0) return Fail("shape: not a shape tag", ErrorCode::BadValue);
    ByteReader in(body);
    if (!in.U16(shape.id) || !ReadRect(in, shape.bounds)) return Truncated("bounds");
    // Edge bounds copy the bounds unless DefineShape4 stores its own.
    shape.edgeBounds = shape.bounds;
    if (shape.version == 4) {
        uint8_t flags = 0;
        if (!ReadRect(in, shape.edgeBounds) || !in.U8(flags)) return Truncated("edge bounds");
        // Only bit 0x04 of the DefineShape4 flags byte is kept.
        shape.nonZeroWinding = flags & 0x04;
    }
    TRY(ReadShapeWithStyle(in, shape));
    return shape;
}

}  // namespace kestrova::swf
