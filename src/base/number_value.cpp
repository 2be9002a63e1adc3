/*
 * Turns text into numbers: blanks are stripped first, an "&h" or "&o" prefix goes to a
 * digit-by-digit radix reader, and otherwise the leading decimal number is copied into a clean
 * string for strtod. CLng and CLngOr then round the result to a 32-bit integer and report values
 * that do not fit.
 */
#include "base/number_value.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace kestrova {
namespace {

bool IsIgnorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The text with the characters that never count removed, so the reader below sees one clean run.
std::string WithoutBlanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (!IsIgnorable(c)) kept.push_back(c);
    }
    return kept;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 exceeds every radix used, so any other character ends ReadRadix.
    return 99;
}

double ReadRadix(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        int d = DigitValue(c);
        // Example: "&h1Fz" reads 1 * 16 + 15 = 31 and stops at "z"; no digits at all gives 0.
        if (d >= radix) break;
        value = value * radix + d;
    }
    return value;
}

}  // namespace

double NumberValue(std::string_view text) {
    // Blanks are removed before anything is read, so "1 2" reads as 12.
    const std::string s = WithoutBlanks(text);
    if (s.size() >= 2 && s[0] == '&') {
        const char base = s[1];
        if (base == 'h' || base == 'H') return ReadRadix(std::string_view(s).substr(2), 16);
        if (base == 'o' || base == 'O') return ReadRadix(std::string_view(s).substr(2), 8);
        // "&" followed by any other letter, such as "&x10", gives 0.
        return 0;
    }

    // Copy the longest prefix that has the shape sign? digits [. digits] [(e|d) sign? digits].
    std::string number;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
    size_t mantissaDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { number.push_back(s[i++]); ++mantissaDigits; }
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { number.push_back(s[i++]); ++mantissaDigits; }
    }
    // A sign or point with no digit, as in "-.5e" without the 5 or ".x", gives 0 here.
    if (mantissaDigits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        size_t expDigits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') { exponent.push_back(s[j++]); ++expDigits; }
        // The exponent is always written with "e" for strtod, so "2d3" becomes "2e3" = 2000; an
        // exponent without digits is dropped and "1.5e" reads 1.5.
        if (expDigits > 0) number += exponent;
    }
    return std::strtod(number.c_str(), nullptr);
}

std::optional<int32_t> CLng(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::nearbyint(value);  // the default rounding mode rounds halves to even
    // Checked after rounding: 2147483647.5 rounds to 2147483648 and fails.
    if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(rounded);
}

int32_t CLngOr(double value, int32_t fallback) {
    auto v = CLng(value);
    return v ? *v : fallback;
}

}  // namespace kestrova
