#pragma once
// Laying out a text field's text: characters from the stored bytes, HTML reduced to its text, and
// lines broken at the field's width.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::render {

// Characters of a movie text: UTF-8 from version 6, one byte per character (Latin-1) before.
// Bytes that are not UTF-8 count as Latin-1 characters.
std::u32string DecodeMovieText(std::string_view bytes, uint8_t version);

// The text of an HTML text field: tags dropped, <br> and the end of a paragraph become line
// breaks, the five named entities and numeric ones become their characters.
std::u32string HtmlToPlain(const std::u32string& html);

struct TextLine {
    std::u32string text;
    double width = 0;  // in the units the advance function gives
};

// Splits `text` into lines at line breaks (CR, LF, CRLF), and, when `wrapWidth` > 0, at the last
// space that keeps a line within it (a word longer than the width is cut where it overflows).
std::vector<TextLine> LayoutLines(const std::u32string& text, double wrapWidth,
                                  const std::function<double(char32_t)>& advance);

}  // namespace kestrova::render
