#pragma once
// The project file is JSON, so its texts are Unicode (UTF-8); the package holds 8-bit ANSI texts. The
// tool converts between them with one named 8-bit encoding, Windows-1252 unless the project asks to
// store the UTF-8 bytes as they are.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::pack {

enum class TextEncoding { Windows1252, Utf8Bytes };

// "windows-1252" or "utf-8" (either case); anything else is nothing.
std::optional<TextEncoding> TextEncodingFromName(std::string_view name);

// UTF-8 text to package bytes. Nothing when the text is not valid UTF-8 or holds a character that the
// encoding cannot store; `bad` then names the first such character (U+XXXX) for the message.
std::optional<std::string> ToPackageText(std::string_view utf8, TextEncoding encoding, std::string* bad = nullptr);

// Package bytes read as Windows-1252, as UTF-8 for showing and for JSON output. Every byte maps to
// one character, so any stored text can be shown.
std::string PackageTextToUtf8(std::string_view bytes);

}  // namespace kestrova::pack
