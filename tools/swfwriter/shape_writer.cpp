/*
 * ShapeBuilder keeps style arrays in groups, records the path as operations holding deltas
 * relative to the pen, and widens a bounding box at every point. Body writes the id and the
 * bounds, grown by half the widest line, then calls WriteRecords. WriteRecords writes the first
 * group's arrays, the index bit widths, and one bit-packed record per operation. Each NewStyles
 * operation writes the next group and new widths. AddFill and AddLine always fill the last group,
 * so styles must be added after the NewStyles call they belong to. Button and morph-shape bodies
 * reuse the same matrix, rect and record writers.
 */
#include "tools/swfwriter/shape_writer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kestrova::swfwriter {

namespace {

unsigned BitsFor(std::initializer_list<int32_t> values) {
    unsigned bits = 1;
    // SignedBits is never below 1, so the 1 only matters for an empty list.
    for (int32_t v : values) bits = std::max(bits, SignedBits(v));
    return bits;
}

void WriteColor(ByteWriter& w, const WRgba& c, int shapeVersion) {
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
    // Alpha is written only for version 3 and later. LineStyle2 passes 4 explicitly.
    if (shapeVersion >= 3) w.U8(c.a);
}

void WriteCount(ByteWriter& w, size_t count, int shapeVersion) {
    // A count of 255 or more becomes the 0xFF escape byte followed by a U16. For example, 300 is
    // written as FF 2C 01. Version 1 always writes a single byte.
    if (count >= 0xFF && shapeVersion >= 2) {
        w.U8(0xFF);
        w.U16(static_cast<uint16_t>(count));
    } else {
        w.U8(static_cast<uint8_t>(count));
    }
}

void WriteLineStyle(ByteWriter& w, const WLine& line, int shapeVersion) {
    w.U16(line.width);
    // Before version 4, a line is just a width and a colour. LineStyle2 packs its flags into
    // exactly 16 bits before any optional data.
    if (shapeVersion < 4) {
        WriteColor(w, line.color, shapeVersion);
        return;
    }
    w.UB(line.startCap, 2);
    w.UB(line.join, 2);
    w.UB(line.fill ? 1 : 0, 1);
    w.UB(line.noHScale, 1);
    w.UB(line.noVScale, 1);
    w.UB(0, 1);  // pixel hinting
    w.UB(0, 5);
    w.UB(line.noClose, 1);
    w.UB(line.endCap, 2);
    // The miter limit is written as 8.8 fixed-point, and only for join 2. For example, 3 becomes
    // 768.
    if (line.join == 2) w.U16(static_cast<uint16_t>(std::lround(line.miterLimit * 256)));
    // A line with a fill writes the fill in place of a colour. Otherwise the colour always carries
    // alpha.
    if (line.fill) WriteFillStyle(w, *line.fill, shapeVersion);
    else WriteColor(w, line.color, 4);
}

}  // namespace

WFill WFill::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    WFill f;
    f.color = {r, g, b, a};
    return f;
}

WFill WFill::Linear(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, std::vector<WGradientStop> stops) {
    WFill f;
    f.type = 0x10;
    // The gradient square is 32768 twips wide, so the scale is the box width over 32768. The
    // translation is the box centre, using integer division. For example, a box from 0 to 2000
    // gives scale 0.061 and centre 1000.
    f.matrix.scaleX = (xMax - xMin) / 32768.0;
    f.matrix.scaleY = (yMax - yMin) / 32768.0;
    f.matrix.translateX = (xMin + xMax) / 2;
    f.matrix.translateY = (yMin + yMax) / 2;
    f.stops = std::move(stops);
    return f;
}

WFill WFill::Radial(int32_t centerX, int32_t centerY, int32_t radius, std::vector<WGradientStop> stops) {
    WFill f;
    f.type = 0x12;
    // Half of the square, 16384, maps to the radius. For example, radius 1000 gives scale 0.061.
    f.matrix.scaleX = f.matrix.scaleY = radius / 16384.0;
    f.matrix.translateX = centerX;
    f.matrix.translateY = centerY;
    f.stops = std::move(stops);
    return f;
}

WFill WFill::Bitmap(uint16_t bitmapId, const WMatrix& matrix, bool repeat, bool smooth) {
    WFill f;
    // 0x40 repeats and smooths. Clipping adds 1 and no smoothing adds 2, so repeat=false and
    // smooth=false gives 0x43.
    f.type = static_cast<uint8_t>(0x40 | (repeat ? 0 : 1) | (smooth ? 0 : 2));
    f.bitmapId = bitmapId;
    f.matrix = matrix;
    return f;
}

void WriteFillStyle(ByteWriter& w, const WFill& fill, int shapeVersion) {
    w.U8(fill.type);
    if (fill.type == 0x00) {
        WriteColor(w, fill.color, shapeVersion);
    } else if (fill.type >= 0x10 && fill.type <= 0x13) {
        WriteMatrix(w, fill.matrix);
        w.UB(fill.spread, 2);
        w.UB(fill.interpolation, 2);
        // Spread, interpolation and stop count share one byte (2+2+4 bits).
        w.UB(static_cast<uint32_t>(fill.stops.size()), 4);
        for (const auto& stop : fill.stops) {
            w.U8(stop.ratio);
            WriteColor(w, stop.color, shapeVersion);
        }
        // The focal point is signed 8.8. For example, -0.5 becomes -128, stored as 0xFF80.
        if (fill.type == 0x13) w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(fill.focalPoint * 256))));
    } else {
        w.U16(fill.bitmapId);
        WriteMatrix(w, fill.matrix);
    }
}

uint32_t ShapeBuilder::AddFill(WFill fill) {
    m_groups.back().fills.push_back(std::move(fill));
    // The size after the push is the 1-based index, so the first fill is 1, leaving 0 for "no
    // style" in Styles.
    return static_cast<uint32_t>(m_groups.back().fills.size());
}

uint32_t ShapeBuilder::AddLine(WLine line) {
    m_groups.back().lines.push_back(std::move(line));
    return static_cast<uint32_t>(m_groups.back().lines.size());
}

ShapeBuilder& ShapeBuilder::NewStyles() {
    // The new group takes later AddFill and AddLine calls. WriteRecords moves to it when it
    // reaches this operation.
    m_groups.emplace_back();
    m_ops.push_back({Op::Kind::NewStyles});
    return *this;
}

ShapeBuilder& ShapeBuilder::Styles(uint32_t fill0, uint32_t fill1, uint32_t line) {
    // The indices refer to whichever group is current when the record is written.
    m_ops.push_back({Op::Kind::Styles, static_cast<int32_t>(fill0), static_cast<int32_t>(fill1), static_cast<int32_t>(line)});
    return *this;
}

void ShapeBuilder::Include(int32_t x, int32_t y) {
    // The first point sets the box, so the origin is not included by default. With no points, the
    // bounds stay at zero.
    if (!m_hasPoint) {
        m_xMin = m_xMax = x;
        m_yMin = m_yMax = y;
        m_hasPoint = true;
    }
    m_xMin = std::min(m_xMin, x);
    m_xMax = std::max(m_xMax, x);
    m_yMin = std::min(m_yMin, y);
    m_yMax = std::max(m_yMax, y);
}

ShapeBuilder& ShapeBuilder::MoveTo(int32_t x, int32_t y) {
    m_ops.push_back({Op::Kind::Move, x, y});
    m_x = x;
    m_y = y;
    Include(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::LineTo(int32_t x, int32_t y) {
    // Stores the offset from the pen. For example, pen (100,0) followed by LineTo(150,40) stores
    // (50,40).
    m_ops.push_back({Op::Kind::Line, x - m_x, y - m_y});
    m_x = x;
    m_y = y;
    Include(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::CurveTo(int32_t controlX, int32_t controlY, int32_t x, int32_t y) {
    // Stores control minus pen, and anchor minus control.
    m_ops.push_back({Op::Kind::Curve, controlX - m_x, controlY - m_y, x - controlX, y - controlY});
    m_x = x;
    m_y = y;
    // The control point widens the box, which can make it larger than the curve itself.
    Include(controlX, controlY);
    Include(x, y);
    return *this;
}

ShapeBuilder& ShapeBuilder::Rectangle(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    return MoveTo(xMin, yMin).LineTo(xMax, yMin).LineTo(xMax, yMax).LineTo(xMin, yMax).LineTo(xMin, yMin);
}

uint16_t ShapeBuilder::TagCode() const {
    switch (m_version) {
    case 1: return 2;
    case 2: return 22;
    case 4: return 83;
    // Version 3 and any unlisted version give 32.
    default: return 32;
    }
}

void ShapeBuilder::WriteRecords(ByteWriter& w, bool withStyles) const {
    size_t group = 0;
    auto indexBits = [&](size_t g) {
        // Glyph records have no style arrays: one fill bit and no line bits. Otherwise the widths
        // follow the current group's sizes, so 3 fills need 2 bits.
        if (!withStyles) return std::pair<unsigned, unsigned>{1, 0};
        return std::pair<unsigned, unsigned>{UnsignedBits(static_cast<uint32_t>(m_groups[g].fills.size())),
                                             UnsignedBits(static_cast<uint32_t>(m_groups[g].lines.size()))};
    };
    auto writeStyles = [&](size_t g) {
        WriteCount(w, m_groups[g].fills.size(), m_version);
        for (const auto& f : m_groups[g].fills) WriteFillStyle(w, f, m_version);
        WriteCount(w, m_groups[g].lines.size(), m_version);
        for (const auto& l : m_groups[g].lines) WriteLineStyle(w, l, m_version);
    };
    if (withStyles) writeStyles(0);
    auto [fillBits, lineBits] = indexBits(0);
    w.UB(fillBits, 4);
    w.UB(lineBits, 4);
    for (const Op& op : m_ops) {
        switch (op.kind) {
        case Op::Kind::Styles:
            w.UB(0, 1);
            // The flags select fill0 and fill1, plus the line when the group has line styles. When
            // lineBits is 0, the line index is left out.
            w.UB(lineBits ? 0b01110 : 0b00110, 5);
            w.UB(static_cast<uint32_t>(op.a), fillBits);
            w.UB(static_cast<uint32_t>(op.b), fillBits);
            if (lineBits) w.UB(static_cast<uint32_t>(op.c), lineBits);
            break;
        case Op::Kind::Move: {
            // A move is absolute, with its own 5-bit width.
            unsigned bits = BitsFor({op.a, op.b});
            w.UB(0, 1);
            w.UB(0b00001, 5);
            w.UB(bits, 5);
            w.SB(op.a, bits);
            w.SB(op.b, bits);
            break;
        }
        case Op::Kind::Line: {
            // The 4-bit field holds bits−2, so at least 2 bits are used. For example, the delta
            // (50,40) needs 7 bits, stored as 5.
            unsigned bits = std::max(2u, BitsFor({op.a, op.b}));
            w.UB(1, 1);
            w.UB(1, 1);
            w.UB(bits - 2, 4);
            w.UB(1, 1);  // general line
            w.SB(op.a, bits);
            w.SB(op.b, bits);
            break;
        }
        case Op::Kind::Curve: {
            // All four curve deltas share one bit width.
            unsigned bits = std::max(2u, BitsFor({op.a, op.b, op.c, op.d}));
            w.UB(1, 1);
            w.UB(0, 1);
            w.UB(bits - 2, 4);
            w.SB(op.a, bits);
            w.SB(op.b, bits);
            w.SB(op.c, bits);
            w.SB(op.d, bits);
            break;
        }
        // The flag, the arrays and then the new widths must come in this order. Later Styles
        // records use the new widths.
        case Op::Kind::NewStyles:
            ++group;
            w.UB(0, 1);
            w.UB(0b10000, 5);
            writeStyles(group);
            std::tie(fillBits, lineBits) = indexBits(group);
            w.UB(fillBits, 4);
            w.UB(lineBits, 4);
            break;
        }
    }
    // A record type of 0 with five zero flags ends the shape.
    w.UB(0, 6);  // end of shape
    w.Align();
}

std::vector<uint8_t> ShapeBuilder::Body(uint16_t id) const {
    ByteWriter w;
    w.U16(id);
    int32_t pad = 0;
    for (const auto& g : m_groups) {
        // For example, a 20-twip line widens each side by 10.
        for (const auto& l : g.lines) pad = std::max<int32_t>(pad, l.width / 2);
    }
    WriteRect(w, m_xMin - pad, m_xMax + pad, m_yMin - pad, m_yMax + pad);
    // Version 4 adds the bounds without line padding and a flags byte, where 0x04 marks non-zero
    // winding.
    if (m_version == 4) {
        WriteRect(w, m_xMin, m_xMax, m_yMin, m_yMax);
        w.U8(m_nonZero ? 0x04 : 0x00);
    }
    WriteRecords(w, true);
    return w.Take();
}

std::vector<uint8_t> ShapeBuilder::GlyphRecords() const {
    ByteWriter w;
    WriteRecords(w, false);
    return w.Take();
}

}  // namespace kestrova::swfwriter

namespace kestrova::swfwriter {

std::vector<uint8_t> DefineButton2Body(uint16_t id, const std::vector<WButtonRecord>& records) {
    ByteWriter w;
    w.U16(id);
    // Flags byte 0, then an action offset of 0, which means the button has no action records.
    w.U8(0);   // not a menu button
    w.U16(0);  // no actions
    for (const auto& r : records) {
        w.U8(r.states);
        w.U16(r.characterId);
        w.U16(r.depth);
        WriteMatrix(w, r.matrix);
        WriteColorTransformWithAlpha(w, r.colorTransform);
    }
    // A zero byte ends the character records.
    w.U8(0);
    return w.Take();
}

}  // namespace kestrova::swfwriter

namespace kestrova::swfwriter {

std::vector<uint8_t> DefineMorphShapeBody(uint16_t id, const ShapeBuilder& start, const ShapeBuilder& end,
                                          WRgba startColor, WRgba endColor) {
    ByteWriter w;
    w.U16(id);
    // Each bounds rect uses PathBounds of that shape, without line padding.
    auto rect = [&](const ShapeBuilder& b) {
        auto [x0, x1, y0, y1] = b.PathBounds();
        WriteRect(w, x0, x1, y0, y1);
    };
    rect(start);
    rect(end);
    ByteWriter styles;
    styles.U8(1);  // one fill
    styles.U8(0x00);
    // The start colour and the end colour are each written as RGBA.
    for (const WRgba& c : {startColor, endColor}) {
        styles.U8(c.r);
        styles.U8(c.g);
        styles.U8(c.b);
        styles.U8(c.a);
    }
    styles.U8(0);  // no lines
    // The edges are written without style arrays, so fill index 1 fits in one bit and `start` must
    // select it with Styles(0, 1, 0) or Styles(1, 0, 0).
    auto startEdges = start.GlyphRecords();
    auto stylesBytes = styles.Take();
    // The offset covers the styles and the start edges, which lets a reader skip straight to the
    // end edges.
    w.U32(static_cast<uint32_t>(stylesBytes.size() + startEdges.size()));
    w.Bytes(stylesBytes);
    w.Bytes(startEdges);
    w.Bytes(end.GlyphRecords());
    return w.Take();
}

}  // namespace kestrova::swfwriter
