/*
 * Lays out font and text tag bodies for TagListWriter::Tag, reusing WriteRect, WriteMatrix and
 * each glyph outline's GlyphRecords. The font body first gathers glyph shapes into a separate
 * offset table. The text body first scans every record to size its bit fields. Both font versions
 * share one layout, and FontTagCode supplies the tag code.
 */
#include "tools/swfwriter/text_writer.h"

#include <algorithm>

namespace kestrova::swfwriter {

std::vector<uint8_t> DefineFontBody(uint16_t id, const WFont& font) {
    std::vector<std::vector<uint8_t>> shapes;
    for (const auto& g : font.glyphs) shapes.push_back(g.outline.GlyphRecords());
    // Offsets are counted from the start of the offset table; wide offsets keep this simple.
    ByteWriter table;
    // The first offset skips the table itself: N glyph entries plus the code-table entry, at 4
    // bytes each. Two glyphs of 10 and 14 bytes give offsets 12 and 22 and a code-table offset of
    // 36.
    uint32_t offset = static_cast<uint32_t>((font.glyphs.size() + 1) * 4);
    for (const auto& s : shapes) {
        table.U32(offset);
        offset += static_cast<uint32_t>(s.size());
    }
    table.U32(offset);  // the code table
    for (const auto& s : shapes) table.Bytes(s);
    for (const auto& g : font.glyphs) table.U16(g.code);

    ByteWriter w;
    w.U16(id);
    // Layout data is always included, with 32-bit offsets and 16-bit codes; italic and bold take
    // the two low bits.
    uint8_t flags = 0x80 | 0x08 | 0x04;  // layout, wide offsets, wide codes
    if (font.italic) flags |= 0x02;
    if (font.bold) flags |= 0x01;
    w.U8(flags);
    w.U8(1);  // Latin
    w.U8(static_cast<uint8_t>(font.name.size()));
    w.Bytes(std::vector<uint8_t>(font.name.begin(), font.name.end()));
    w.U16(static_cast<uint16_t>(font.glyphs.size()));
    w.Bytes(table.Take());
    w.U16(static_cast<uint16_t>(font.ascent));
    w.U16(static_cast<uint16_t>(font.descent));
    w.U16(static_cast<uint16_t>(font.leading));
    for (const auto& g : font.glyphs) w.U16(static_cast<uint16_t>(g.advance));
    // Every glyph gets an all-zero bounds rectangle, followed by a kerning count of 0.
    for (size_t i = 0; i < font.glyphs.size(); ++i) WriteRect(w, 0, 0, 0, 0);
    w.U16(0);  // no kerning
    return w.Take();
}

std::vector<uint8_t> DefineTextBody(uint16_t id, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                                    const WMatrix& matrix, const std::vector<WTextRecord>& records, bool withAlpha) {
    // Every record shares the two field widths written after the matrix, so one pass over all
    // records finds the largest glyph index and advance magnitude.
    uint32_t maxIndex = 0;
    int32_t maxAdvance = 0;
    for (const auto& r : records) {
        for (const auto& [index, advance] : r.glyphs) {
            maxIndex = std::max(maxIndex, index);
            maxAdvance = std::max(maxAdvance, std::abs(advance));
        }
    }
    unsigned glyphBits = std::max(1u, UnsignedBits(maxIndex)), advanceBits = SignedBits(maxAdvance);
    ByteWriter w;
    w.U16(id);
    WriteRect(w, xMin, xMax, yMin, yMax);
    WriteMatrix(w, matrix);
    w.U8(static_cast<uint8_t>(glyphBits));
    w.U8(static_cast<uint8_t>(advanceBits));
    for (const auto& r : records) {
        // The top bit marks a style record. The fields follow in the order font, colour, x, y, and
        // the height appears only with a font.
        uint8_t flags = 0x80;
        if (r.fontId) flags |= 0x08;
        if (r.color) flags |= 0x04;
        if (r.y) flags |= 0x02;
        if (r.x) flags |= 0x01;
        w.U8(flags);
        if (r.fontId) w.U16(*r.fontId);
        if (r.color) {
            w.U8(r.color->r);
            w.U8(r.color->g);
            w.U8(r.color->b);
            if (withAlpha) w.U8(r.color->a);
        }
        if (r.x) w.U16(static_cast<uint16_t>(*r.x));
        if (r.y) w.U16(static_cast<uint16_t>(*r.y));
        if (r.fontId) w.U16(r.height);
        w.U8(static_cast<uint8_t>(r.glyphs.size()));
        for (const auto& [index, advance] : r.glyphs) {
            w.UB(index, glyphBits);
            w.SB(advance, advanceBits);
        }
        w.Align();
    }
    w.U8(0);
    return w.Take();
}

// Two flag bytes mark the optional font, colour, layout and text, which follow in that order.
// Colour always carries alpha, and the variable name is always written.
std::vector<uint8_t> DefineEditTextBody(uint16_t id, const WEditText& f) {
    ByteWriter w;
    w.U16(id);
    WriteRect(w, f.xMin, f.xMax, f.yMin, f.yMax);
    uint8_t f1 = 0, f2 = 0;
    if (f.text) f1 |= 0x80;
    if (f.wordWrap) f1 |= 0x40;
    if (f.multiline) f1 |= 0x20;
    if (f.password) f1 |= 0x10;
    if (f.readOnly) f1 |= 0x08;
    if (f.color) f1 |= 0x04;
    if (f.fontId) f1 |= 0x01;
    if (f.align) f2 |= 0x20;
    if (f.border) f2 |= 0x08;
    if (f.html) f2 |= 0x02;
    if (f.useOutlines) f2 |= 0x01;
    w.U8(f1);
    w.U8(f2);
    if (f.fontId) {
        w.U16(*f.fontId);
        w.U16(f.height);
    }
    if (f.color) {
        w.U8(f.color->r);
        w.U8(f.color->g);
        w.U8(f.color->b);
        w.U8(f.color->a);
    }
    if (f.align) {
        w.U8(*f.align);
        w.U16(f.leftMargin);
        w.U16(f.rightMargin);
        w.U16(f.indent);
        w.U16(static_cast<uint16_t>(f.leading));
    }
    w.CString(f.variable);
    if (f.text) w.CString(*f.text);
    return w.Take();
}

}  // namespace kestrova::swfwriter
