#pragma once
// Fonts and texts for test and demo movies: DefineFont2/3, DefineText/2 and DefineEditText bodies
// (the id included), to pass to TagListWriter::Tag.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/swfwriter/shape_writer.h"

namespace kestrova::swfwriter {

struct WGlyph {
    uint16_t code = 0;
    ShapeBuilder outline{1};  // fill style 1 is the glyph; em square 1024 (20480 for DefineFont3)
    int16_t advance = 0;
};

struct WFont {
    std::string name = "Test";
    bool bold = false, italic = false;
    int version = 2;  // 2 or 3
    int16_t ascent = 800, descent = 224, leading = 0;
    std::vector<WGlyph> glyphs;
};

std::vector<uint8_t> DefineFontBody(uint16_t id, const WFont& font);
inline uint16_t FontTagCode(const WFont& font) { return font.version == 3 ? 75 : 48; }

struct WTextRecord {
    std::optional<uint16_t> fontId;
    std::optional<WRgba> color;
    std::optional<int16_t> x, y;
    uint16_t height = 240;
    std::vector<std::pair<uint32_t, int32_t>> glyphs;  // index into the font, advance in twips
};

// DefineText (colours without alpha) or DefineText2 (`withAlpha`).
std::vector<uint8_t> DefineTextBody(uint16_t id, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                                    const WMatrix& matrix, const std::vector<WTextRecord>& records, bool withAlpha);
inline uint16_t TextTagCode(bool withAlpha) { return withAlpha ? 33 : 11; }

struct WEditText {
    int32_t xMin = 0, yMin = 0, xMax = 2000, yMax = 400;
    std::optional<uint16_t> fontId;
    uint16_t height = 240;
    std::optional<WRgba> color;
    bool wordWrap = false, multiline = false, password = false, border = false, html = false, useOutlines = true;
    bool readOnly = true;
    std::optional<uint8_t> align;  // with layout: 0 left, 1 right, 2 centre
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    std::string variable;
    std::optional<std::string> text;
};

std::vector<uint8_t> DefineEditTextBody(uint16_t id, const WEditText& field);
inline constexpr uint16_t kDefineEditText = 37;

}  // namespace kestrova::swfwriter
