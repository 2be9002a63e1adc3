// Number and text conversions that need no heap.
#include <cctype>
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

bool NamesEqual(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size()) return false;
    if (caseSensitive) return a == b;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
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
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The player prints the 32-bit integer value in other radixes.
    const int32_t whole = ToInt32(value);
    uint32_t magnitude = whole < 0 ? 0u - static_cast<uint32_t>(whole) : static_cast<uint32_t>(whole);
    std::string out;
    do {
        out.insert(out.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<uint32_t>(radix)]);
        magnitude /= static_cast<uint32_t>(radix);
    } while (magnitude);
    if (whole < 0) out.insert(out.begin(), '-');
    return out;
}

static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

double StringToNumber(std::string_view text, uint8_t swfVersion) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return swfVersion >= 5 ? std::nan("") : 0.0;  // "" is NaN from SWF 5 (checked by callers)
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            const char c = t[i];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return std::nan("");
            v = v * 16 + d;
        }
        return v;
    }
    if (t == "Infinity" || t == "+Infinity") return INFINITY;
    if (t == "-Infinity") return -INFINITY;
    // Only plain decimal syntax: strtod would also accept "inf", "nan" and hex floats.
    size_t i = 0;
    if (t[i] == '+' || t[i] == '-') ++i;
    bool anyDigit = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; anyDigit = true; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) { ++i; anyDigit = true; }
    }
    if (!anyDigit) return std::nan("");
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        if (j >= t.size() || !std::isdigit(static_cast<unsigned char>(t[j]))) return std::nan("");
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
        i = j;
    }
    if (i != t.size()) return std::nan("");
    return std::strtod(std::string(t).c_str(), nullptr);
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
