/*
 * ASCII text helpers built on two private case mappers: trimming of spaces, case folding,
 * case-blind compare, search and replace, and splitting into separated fields. Only A to Z and a
 * to z change case; every other byte compares as it is, so the no-case functions never depend on
 * the locale.
 */
#include "base/text.h"

#include <algorithm>

namespace kestrova {
namespace {
char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string TrimLeft(std::string_view text) {
    // Only the space character is trimmed; tabs and other blanks stay.
    size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

std::string ToUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperChar);
    return out;
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerChar);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
    // An empty search text is found at from itself while from lies within the text, at its end
    // included.
    if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
    // The bound i + what.size() <= text.size() keeps every tried window inside the text.
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        if (EqualsNoCase(text.substr(i, what.size()), what)) return i;
    }
    return std::string_view::npos;
}

std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with) {
    if (what.empty()) return std::string(text);
    std::string out;
    size_t pos = 0;
    for (;;) {
        size_t hit = FindNoCase(text, what, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        // The search resumes after the match, so matches never overlap: "aAa" with "aa" replaced
        // by "b" gives "ba".
        pos = hit + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

// Always at least one piece: "a,,b" on "," gives "a", "" and "b", and empty text gives one empty
// piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos) break;
        pieces.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    pieces.emplace_back(text.substr(pos));
    return pieces;
}

std::string GetField(std::string_view text, int n, std::string_view separator) {
    std::vector<std::string> fields = Split(text, separator);
    if (n < 1) n = 1;
    // n below 1 reads the first field and n past the end reads the last: GetField("a;b", 5, ";")
    // gives "b". Split never returns an empty list, so the index cannot underflow.
    size_t index = std::min(static_cast<size_t>(n), fields.size()) - 1;
    return fields[index];
}

std::string WithoutNuls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\0') out.push_back(c);
    }
    return out;
}

}  // namespace kestrova
