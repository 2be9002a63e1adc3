/*
 * Turns the Movie property's text into a file path. Only text starting with "file:" in any case is
 * rewritten: the scheme, a "//" and a "localhost" are stripped, %XX escapes are decoded, and the
 * slash before a drive letter is dropped.
 */
#include "movie/control/movie_url.h"

#include <cctype>

#include "base/text.h"

namespace kestrova::movie {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsDrive(std::string_view text) {
    return text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

}  // namespace

std::string DecodePercentEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be present: "%41" gives 'A', while "%4" at the end or "%zz" is
        // copied as written.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string MoviePathFromText(std::string_view text) {
    if (!StartsWithNoCase(text, "file:")) return std::string(text);
    std::string_view rest = text.substr(5);
    if (rest.starts_with("//")) rest.remove_prefix(2);
    // Only 9 characters are removed, so the slash after "localhost" stays for the drive check
    // below.
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    std::string path = DecodePercentEscapes(rest);
    if (path.size() >= 3 && (path[0] == '/' || path[0] == '\\') && IsDrive(std::string_view(path).substr(1))) {
        path.erase(0, 1);
    }
    return path;
}

}  // namespace kestrova::movie
