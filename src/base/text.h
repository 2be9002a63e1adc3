#pragma once
// 8-bit ANSI text routines shared by every subsystem. Case rules are those of the Latin letters; other
// bytes compare as they are.

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

std::string Trim(std::string_view text);       // blanks at both ends
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
size_t FindNoCase(std::string_view text, std::string_view what, size_t from = 0);

// Every occurrence of `what` (compared without regard to case) replaced by `with`.
std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with);

// Split at every occurrence of the separator; n separators give n + 1 pieces, empty ones included.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// The n-th field (1-based) of a text split at the separator; a field beyond the last gives the last
// one again, and n below 1 gives the first.
std::string GetField(std::string_view text, int n, std::string_view separator);

// The text with every NUL character removed.
std::string WithoutNuls(std::string_view text);

}  // namespace kestrova
