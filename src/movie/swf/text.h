#pragma once
// Fonts and texts as stored: DefineFont (glyph outlines only), DefineFont2 and DefineFont3 (names,
// codes, layout), DefineFontInfo/2 (codes for DefineFont), DefineText/2 (positioned glyph runs)
// and DefineEditText (a text field's settings and first text).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "movie/swf/records.h"
#include "movie/swf/shape.h"

namespace kestrova::swf {

inline constexpr size_t kMaxFontGlyphs = 65535;

struct Glyph {
    Shape shape;            // one implicit fill (style 1); units of the font's em square
    uint16_t code = 0;      // the character it draws (UCS-2 with wide codes, else one byte)
    int16_t advance = 0;    // with layout only
};

struct Font {
    uint16_t id = 0;
    int version = 1;        // 1, 2 or 3 for DefineFont..DefineFont3
    std::string name;
    bool bold = false, italic = false, wideCodes = false, hasLayout = false, smallText = false;
    int16_t ascent = 0, descent = 0, leading = 0;
    std::vector<Glyph> glyphs;

    // DefineFont3 stores outlines at 20 times the resolution of the others.
    double EmSquare() const { return version == 3 ? 20480.0 : 1024.0; }
    // The glyph drawing `code`, if the font has one.
    std::optional<size_t> GlyphFor(uint32_t code) const;
};

Result<Font> ReadFont(uint16_t tagCode, std::span<const uint8_t> body);
// DefineFontInfo and DefineFontInfo2: the name, style and codes of a DefineFont's glyphs.
Status ApplyFontInfo(uint16_t tagCode, std::span<const uint8_t> body, Font& font);
// The font id a DefineFontInfo/2 body is about (0 when unreadable).
uint16_t FontInfoTarget(std::span<const uint8_t> body);
bool IsFontTag(uint16_t tagCode);

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;  // twips
};

struct TextRecord {
    std::optional<uint16_t> fontId;
    std::optional<Rgba> color;
    std::optional<int16_t> xOffset, yOffset;
    uint16_t height = 0;  // twips; with fontId
    std::vector<GlyphEntry> glyphs;
};

struct StaticText {
    uint16_t id = 0;
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

Result<StaticText> ReadStaticText(uint16_t tagCode, std::span<const uint8_t> body);  // DefineText, DefineText2

enum class TextAlign : uint8_t { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct EditText {
    uint16_t id = 0;
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false, autoSize = false;
    bool noSelect = false, border = false, html = false, useOutlines = false;
    std::optional<uint16_t> fontId;
    std::string fontClass;
    uint16_t height = 240;  // twips
    Rgba color{0, 0, 0, 255};
    std::optional<uint16_t> maxLength;
    TextAlign align = TextAlign::Left;
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variableName;
    std::string initialText;
};

Result<EditText> ReadEditText(std::span<const uint8_t> body);

}  // namespace kestrova::swf
