/*
 * Decodes font and text definition tags into Font, StaticText and EditText values. ReadFont reads
 * the font id, then passes the reader to ReadFont1 for DefineFont or ReadFont23 for DefineFont2/3.
 * Both collect glyph offsets relative to the start of the offset table and let ReadGlyphShapes cut
 * each outline out of that table. A DefineFont gets its name, style and codes later from
 * ApplyFontInfo, which needs the glyphs already read. Every reader stops at the first short field
 * with a Truncated error; offsets or counts outside the tag give BadValue.
 */
#include "movie/swf/text.h"

#include "movie/swf/tag_codes.h"

namespace kestrova::swf {

namespace {

Error Truncated(const char* what) {
    return Fail(std::string("text: ") + what + " ends early", ErrorCode::Truncated);
}

// A character code: 16 bits in fonts with wide codes, else one byte.
bool ReadCode(ByteReader& in, bool wide, uint16_t& out) {
    if (wide) return in.U16(out);
    uint8_t narrow = 0;
    bool ok = in.U8(narrow);
    out = narrow;
    return ok;
}

// Glyph outlines, each at its offset from `table` (where the offset table starts).
Status ReadGlyphShapes(std::span<const uint8_t> table, const std::vector<uint32_t>& offsets, size_t shapesEnd,
                       std::vector<Glyph>& out) {
    // Glyph i spans from offsets[i] up to the next offset, and the last glyph up to shapesEnd.
    // With offsets {6, 20} and shapesEnd 50, glyph 0 reads table bytes 6 to 19 and glyph 1 reads
    // bytes 20 to 49.
    out.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        size_t start = offsets[i];
        size_t end = i + 1 < offsets.size() ? offsets[i + 1] : shapesEnd;
        // Offsets must not decrease and must stay inside the table, or the whole font fails.
        if (start > end || end > table.size()) return Fail("font: glyph offset outside the tag", ErrorCode::BadValue);
        ByteReader in(table.subspan(start, end - start));
        out[i].shape.version = 1;
        TRY(ReadGlyphShape(in, out[i].shape));
    }
    return {};
}

Result<Font> ReadFont1(ByteReader& in, Font font) {
    // The table view is taken before the first offset is read, so offsets count from the table's
    // first byte.
    std::span<const uint8_t> table = in.Rest();
    uint16_t first = 0;
    if (in.Remaining() == 0) return font;  // a font of no glyphs (device text)
    if (!in.U16(first)) return Truncated("glyph offsets");
    // The first offset points just past the offset table, so halving it gives the glyph count: a
    // first offset of 6 means three 16-bit offsets and three glyphs.
    size_t count = first / 2;
    // Rejects a count whose offsets alone would not fit in the tag.
    if (count * 2 > table.size()) return Fail("font: glyph count past the tag", ErrorCode::BadValue);
    std::vector<uint32_t> offsets{first};
    for (size_t i = 1; i < count; ++i) {
        uint16_t offset = 0;
        if (!in.U16(offset)) return Truncated("glyph offsets");
        offsets.push_back(offset);
    }
    TRY(ReadGlyphShapes(table, offsets, table.size(), font.glyphs));
    return font;
}

Result<Font> ReadFont23(ByteReader& in, Font font) {
    uint8_t flags = 0, language = 0, nameLength = 0;
    if (!in.U8(flags) || !in.U8(language) || !in.U8(nameLength)) return Truncated("font flags");
    // The flags bits 0x40 and 0x10 and the language byte are read but not kept.
    font.hasLayout = flags & 0x80;
    font.smallText = flags & 0x20;
    bool wideOffsets = flags & 0x08;
    font.wideCodes = flags & 0x04;
    font.italic = flags & 0x02;
    font.bold = flags & 0x01;
    auto name = in.Take(nameLength);
    if (!name) return Truncated("font name");
    font.name.assign(name->Rest().begin(), name->Rest().end());
    while (!font.name.empty() && font.name.back() == '\0') font.name.pop_back();
    uint16_t count = 0;
    if (!in.U16(count)) return Truncated("glyph count");
    std::span<const uint8_t> table = in.Rest();
    size_t offsetBytes = wideOffsets ? 4 : 2;
    // The table must hold count + 1 offsets, the last being the code table offset: 3 glyphs with
    // narrow offsets need 8 bytes. A count of 0 skips the check.
    if ((size_t(count) + 1) * offsetBytes > table.size() && count > 0) {
        return Fail("font: glyph count past the tag", ErrorCode::BadValue);
    }
    auto readOffset = [&](uint32_t& v) {
        if (wideOffsets) return in.U32(v);
        uint16_t narrow = 0;
        bool ok = in.U16(narrow);
        v = narrow;
        return ok;
    };
    std::vector<uint32_t> offsets(count);
    for (auto& offset : offsets) {
        if (!readOffset(offset)) return Truncated("glyph offsets");
    }
    uint32_t codeTable = 0;
    // With no glyphs and no bytes left, codeTable stays 0 and no shapes or codes are read.
    if (count > 0 || in.Remaining() > 0) {
        if (!readOffset(codeTable)) return Truncated("code table offset");
    }
    // The code table offset also ends the last glyph's shape, so it must lie inside the table.
    if (codeTable > table.size()) return Fail("font: code table outside the tag", ErrorCode::BadValue);
    TRY(ReadGlyphShapes(table, offsets, codeTable, font.glyphs));
    // The codes follow the shapes, one per glyph in glyph order, and the optional layout values
    // follow the codes in the same reader.
    ByteReader codes(table.subspan(codeTable));
    for (auto& glyph : font.glyphs) {
        if (!ReadCode(codes, font.wideCodes, glyph.code)) return Truncated("code table");
    }
    if (!font.hasLayout) return font;
    uint16_t ascent = 0, descent = 0;
    if (!codes.U16(ascent) || !codes.U16(descent) || !codes.S16(font.leading)) return Truncated("font layout");
    // Ascent and descent are read unsigned and stored as signed 16-bit values.
    font.ascent = static_cast<int16_t>(ascent);
    font.descent = static_cast<int16_t>(descent);
    for (auto& glyph : font.glyphs) {
        if (!codes.S16(glyph.advance)) return Truncated("advance table");
    }
    // Bounds and kerning follow; the renderer lays text out by advances alone.
    return font;
}

}  // namespace

// A linear search. When several glyphs share a code, the first one wins; nullopt when none
// matches.
std::optional<size_t> Font::GlyphFor(uint32_t code) const {
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].code == code) return i;
    }
    return std::nullopt;
}

bool IsFontTag(uint16_t code) {
    auto t = static_cast<TagCode>(code);
    return t == TagCode::DefineFont || t == TagCode::DefineFont2 || t == TagCode::DefineFont3;
}

// The font id is read before the code is checked, so a short body fails as truncated even for a
// code that is not a font tag.
Result<Font> ReadFont(uint16_t tagCode, std::span<const uint8_t> body) {
    Font font;
    ByteReader in(body);
    if (!in.U16(font.id)) return Truncated("font id");
    switch (static_cast<TagCode>(tagCode)) {
    case TagCode::DefineFont: return ReadFont1(in, std::move(font));
    case TagCode::DefineFont2: font.version = 2; return ReadFont23(in, std::move(font));
    case TagCode::DefineFont3: font.version = 3; return ReadFont23(in, std::move(font));
    default: return Fail("font: not a font tag", ErrorCode::BadValue);
    }
}

uint16_t FontInfoTarget(std::span<const uint8_t> body) {
    ByteReader in(body);
    uint16_t id = 0;
    return in.U16(id) ? id : 0;
}

// The id is read only to step past it; which font gets updated is up to the caller. One code is
// read per glyph already in the font, so the DefineFont must be read first; a font with no glyphs
// reads no codes.
Status ApplyFontInfo(uint16_t tagCode, std::span<const uint8_t> body, Font& font) {
    ByteReader in(body);
    uint16_t id = 0;
    uint8_t nameLength = 0, flags = 0;
    if (!in.U16(id) || !in.U8(nameLength)) return Truncated("font info");
    auto name = in.Take(nameLength);
    if (!name || !in.U8(flags)) return Truncated("font info name");
    font.name.assign(name->Rest().begin(), name->Rest().end());
    font.wideCodes = flags & 0x01;
    font.bold = flags & 0x02;
    font.italic = flags & 0x04;
    if (tagCode == static_cast<uint16_t>(TagCode::DefineFontInfo2)) {
        uint8_t language = 0;
        if (!in.U8(language)) return Truncated("font info language");
    }
    for (auto& glyph : font.glyphs) {
        if (!ReadCode(in, font.wideCodes, glyph.code)) return Truncated("font info codes");
    }
    return {};
}

Result<StaticText> ReadStaticText(uint16_t tagCode, std::span<const uint8_t> body) {
    StaticText text;
    ByteReader in(body);
    uint8_t glyphBits = 0, advanceBits = 0;
    if (!in.U16(text.id) || !ReadRect(in, text.bounds) || !ReadMatrix(in, text.matrix) || !in.U8(glyphBits) ||
        !in.U8(advanceBits)) {
        return Truncated("text header");
    }
    // UB and SB fill 32-bit fields, so wider index or advance widths are rejected.
    if (glyphBits > 32 || advanceBits > 32) return Fail("text: glyph field wider than 32 bits", ErrorCode::BadValue);
    const bool withAlpha = tagCode == static_cast<uint16_t>(TagCode::DefineText2);
    for (;;) {
        uint8_t flags = 0;
        if (!in.U8(flags)) return Truncated("text record");
        if (flags == 0) return text;  // end of records
        TextRecord record;
        // Flag 0x08 brings both a font id here and a height after the offsets.
        if (flags & 0x08) {
            uint16_t font = 0;
            if (!in.U16(font)) return Truncated("text font");
            record.fontId = font;
        }
        if (flags & 0x04) {
            Rgba color;
            if (!(withAlpha ? ReadRgba(in, color) : ReadRgb(in, color))) return Truncated("text colour");
            record.color = color;
        }
        int16_t offset = 0;
        if (flags & 0x01) {
            if (!in.S16(offset)) return Truncated("text x offset");
            record.xOffset = offset;
        }
        if (flags & 0x02) {
            if (!in.S16(offset)) return Truncated("text y offset");
            record.yOffset = offset;
        }
        if (flags & 0x08 && !in.U16(record.height)) return Truncated("text height");
        uint8_t count = 0;
        if (!in.U8(count)) return Truncated("glyph count");
        // The count is one byte, so a record holds at most 255 glyphs.
        record.glyphs.resize(count);
        for (auto& glyph : record.glyphs) {
            if (!in.UB(glyphBits, glyph.index) || !in.SB(advanceBits, glyph.advance)) return Truncated("glyph entry");
        }
        // Glyph entries are bit-packed, so the next record starts at a byte boundary. For example,
        // 3 glyphs of 5 index and 7 advance bits take 36 bits, and the 4 padding bits are skipped.
        in.AlignToByte();
        text.records.push_back(std::move(record));
    }
}

Result<EditText> ReadEditText(std::span<const uint8_t> body) {
    EditText t;
    ByteReader in(body);
    uint8_t f1 = 0, f2 = 0;
    if (!in.U16(t.id) || !ReadRect(in, t.bounds) || !in.U8(f1) || !in.U8(f2)) return Truncated("edit text header");
    // The two flag bytes decide which optional fields follow, and they are read in this fixed
    // order.
    bool hasText = f1 & 0x80, hasColor = f1 & 0x04, hasMaxLength = f1 & 0x02, hasFont = f1 & 0x01;
    t.wordWrap = f1 & 0x40;
    t.multiline = f1 & 0x20;
    t.password = f1 & 0x10;
    t.readOnly = f1 & 0x08;
    bool hasFontClass = f2 & 0x80, hasLayout = f2 & 0x20;
    t.autoSize = f2 & 0x40;
    t.noSelect = f2 & 0x10;
    t.border = f2 & 0x08;
    t.html = f2 & 0x02;
    t.useOutlines = f2 & 0x01;
    if (hasFont) {
        uint16_t font = 0;
        if (!in.U16(font)) return Truncated("edit text font");
        t.fontId = font;
    }
    if (hasFontClass && !in.CString(t.fontClass)) return Truncated("edit text font class");
    // A height is read when either a font id or a font class is present; otherwise the default of
    // 240 twips stays.
    if ((hasFont || hasFontClass) && !in.U16(t.height)) return Truncated("edit text height");
    if (hasColor && !ReadRgba(in, t.color)) return Truncated("edit text colour");
    if (hasMaxLength) {
        uint16_t max = 0;
        if (!in.U16(max)) return Truncated("edit text max length");
        t.maxLength = max;
    }
    if (hasLayout) {
        uint8_t align = 0;
        if (!in.U8(align) || !in.U16(t.leftMargin) || !in.U16(t.rightMargin) || !in.U16(t.indent) ||
            !in.S16(t.leading)) {
            return Truncated("edit text layout");
        }
        // An alignment above 3 falls back to Left.
        t.align = align <= 3 ? static_cast<TextAlign>(align) : TextAlign::Left;
    }
    // The variable name is always read; the initial text only with hasText.
    if (!in.CString(t.variableName)) return Truncated("edit text variable");
    if (hasText && !in.CString(t.initialText)) return Truncated("edit text initial text");
    return t;
}

}  // namespace kestrova::swf
