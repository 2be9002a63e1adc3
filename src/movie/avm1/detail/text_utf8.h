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

}  // namespace kestrova::avm1::detail
