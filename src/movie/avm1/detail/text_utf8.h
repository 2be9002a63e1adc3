// UTF-8 helpers for the multibyte string actions. Invalid bytes count as one character each, so
// any byte string has a defined length and no read goes past its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::avm1::detail {

// Decodes the character at `pos`, returns its code point and advances pos by its byte length.
uint32_t Utf8Next(std::string_view text, size_t& pos);
size_t Utf8Length(std::string_view text);
// Byte offset of character `index` (clamped to the end).
size_t Utf8Offset(std::string_view text, size_t index);
void Utf8Append(std::string& out, uint32_t codePoint);

// Strings as the player's string methods see them: UTF-16 code units for SWF 6+ text (UTF-8 in
// the movie), one unit per byte before. FromUnits turns units back into the stored form; a lone
// surrogate becomes U+FFFD, as the player prints half a pair.
std::u16string ToUnits(std::string_view text, bool utf8);
std::string FromUnits(std::u16string_view units, bool utf8);
size_t UnitLength(std::string_view text, bool utf8);

}  // namespace kestrova::avm1::detail
