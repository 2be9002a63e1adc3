// Number and text conversions that need no heap.
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "movie/avm1/detail/value.h"

namespace kestrova::avm1::detail {

String::String(std::string t) : Cell(CellKind::String), text(std::move(t)), hash(FoldedHash(text)) {}

uint32_t FoldedHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        h = (h ^ c) * 16777619u;
    }
    return h;
}

std::string NumberToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    // Fast path for integers that print exactly.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char buf[24];
        char* end = buf + sizeof buf;
        char* at = end;
        long long v = static_cast<long long>(value);
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            *--at = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative) *--at = '-';
        return std::string(at, end);
    }
    // 15 significant digits, then decide the layout from the decimal exponent.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // -d.dddddddddddddde+XX
    std::string text = buf;
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const size_t ePos = text.find('e');
    if (ePos == std::string::npos || ePos < 2) return buf;  // not the layout %e promises
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string digits(1, text[0]);
    digits.append(text, 2, ePos - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    // Built with append: GCC 12 misreports "literal + string" here (-Wrestrict).
    std::string out = negative ? "-" : "";
    if (exponent >= 15 || exponent < -5) {
        out += digits[0];
        if (digits.size() > 1) out.append(".").append(digits, 1, std::string::npos);
        out.append(exponent >= 0 ? "e+" : "e-").append(std::to_string(std::abs(exponent)));
    } else if (exponent < 0) {
        out.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
    } else {
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits).append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits).append(".").append(digits, intDigits, std::string::npos);
        }
    }
    return out;
}

std::string NumberToStringRadix(double value, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return NumberToString(value);
    // The player prints the 32-bit integer in other radixes with C's signed arithmetic; NaN and
    // the infinities become -2^31, whose negation overflows, so its digits come out below '0'
    // ("-/0000000000000000000000000000000" in base 2). Kept: movies print it.
    int32_t whole = std::isfinite(value) ? ToInt32(value) : INT32_MIN;
    const bool negative = whole < 0;
    if (negative) whole = static_cast<int32_t>(0u - static_cast<uint32_t>(whole));
    std::string out;
    do {
        const int32_t digit = whole % radix;
        out.insert(out.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        whole /= radix;
    } while (whole != 0);
    if (negative) out.insert(out.begin(), '-');
    return out;
}

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The longest decimal number at the start of `t` ("12.5e3x" gives 12.5e3); `length` is how much
// of `t` it took, 0 when there is none.
static double DecimalPrefix(std::string_view t, size_t& length) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool anyDigit = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; anyDigit = true; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; anyDigit = true; }
    }
    if (!anyDigit) {
        length = 0;
        return 0;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) {
            while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
            i = j;
        }
    }
    length = i;
    return std::strtod(std::string(t.substr(0, i)).c_str(), nullptr);
}

static int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// Hex and octal digits wrap to 32 bits, as the player reads them into an int ("0x1FFFFFFFF" is -1).
static double WrappedDigits(std::string_view t, uint32_t base) {
    if (t.empty()) return std::nan("");
    uint32_t v = 0;
    for (char c : t) {
        const int d = DigitValue(c);
        if (d >= static_cast<int>(base)) return std::nan("");
        v = v * base + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(v);
}

double StringToNumber(std::string_view text, uint8_t swfVersion) {
    size_t b = 0;
    while (b < text.size() && IsSpace(text[b])) ++b;
    std::string_view t = text.substr(b);
    if (swfVersion < 5) {
        // SWF 4 reads the number at the start and ignores the rest; no number at all is 0.
        size_t used = 0;
        return DecimalPrefix(t, used);
    }
    // White space may lead but not trail; "Infinity" is not a number here.
    if (t.empty()) return std::nan("");
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return WrappedDigits(t.substr(2), 16);
    // From SWF 6 a leading zero (right at the start, after an optional sign) followed by octal
    // digits only is octal: "010" is 8, " 010" and "08" are decimal.
    const bool negative = t[0] == '-';
    std::string_view unsignedText = (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
    if (swfVersion >= 6 && b == 0 && unsignedText.size() > 1 && unsignedText[0] == '0') {
        const double octal = WrappedDigits(unsignedText.substr(1), 8);
        if (!std::isnan(octal)) return negative ? -octal : octal;
    }
    // Only plain decimal syntax: strtod would also accept "inf", "nan" and hex floats.
    size_t used = 0;
    const double d = DecimalPrefix(t, used);
    return used == t.size() ? d : std::nan("");
}

int32_t ToInt32(double d) {
    if (d >= -2147483648.0 && d <= 2147483647.0) return static_cast<int32_t>(d);  // truncates; NaN fails both tests
    if (!std::isfinite(d)) return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

uint32_t ToUint32(double d) { return static_cast<uint32_t>(ToInt32(d)); }

}  // namespace kestrova::avm1::detail
