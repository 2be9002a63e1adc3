/*
 * Converts between stored byte strings and the code points or UTF-16 units that the string actions
 * use. Utf8Next is the only decoder: Utf8Length, Utf8Offset, ToUnits and UnitLength all step
 * through text with it, so they agree on how many characters malformed bytes make. Utf8Append is
 * the encoder that FromUnits writes through. ToUnits and UnitLength take a one-unit-per-byte path
 * for pre-UTF-8 text and for pure ASCII, which gives the same result as decoding.
 */
#include "movie/avm1/detail/text_utf8.h"

namespace kestrova::avm1::detail {

uint32_t Utf8Next(std::string_view text, size_t& pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    // The lead byte decides the length: 110xxxxx means 2 bytes, 1110xxxx means 3 and 11110xxx
    // means 4. A continuation byte or a byte of 0xF8 and above gives 0.
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    // A malformed or truncated sequence yields its lead byte as the code point and advances one
    // byte. For example, a lone 0xC3 at the end counts as one character, U+00C3.
    if (len == 0 || pos + len > text.size()) {
        ++pos;
        return b0;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        // A bad continuation byte also falls back to one byte, and the next call restarts at the
        // byte after the lead.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += len;
    return cp;
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (size_t pos = 0; pos < text.size(); ++n) Utf8Next(text, pos);
    return n;
}

size_t Utf8Offset(std::string_view text, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) Utf8Next(text, pos);
    return pos;
}

void Utf8Append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Values above U+10FFFF are written as U+FFFD.
        cp = cp > 0x10FFFF ? 0xFFFD : cp;
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

static bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::u16string ToUnits(std::string_view text, bool utf8) {
    std::u16string units;
    units.reserve(text.size());
    if (!utf8 || IsAscii(text)) {
        for (char c : text) units += static_cast<char16_t>(static_cast<unsigned char>(c));
        return units;
    }
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = Utf8Next(text, pos);
        if (cp >= 0x10000) {
            // Supplementary code points become surrogate pairs. For example, U+1F600 gives 0xD83D
            // 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            units += static_cast<char16_t>(cp);
        }
    }
    return units;
}

std::string FromUnits(std::u16string_view units, bool utf8) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (!utf8) {
            // Text that is not UTF-8 keeps only the low byte of each unit.
            out += static_cast<char>(u & 0xFF);
        } else if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            Utf8Append(out, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            Utf8Append(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);  // half of a pair prints as a replacement
        }
    }
    return out;
}

size_t UnitLength(std::string_view text, bool utf8) {
    if (!utf8 || IsAscii(text)) return text.size();
    size_t n = 0;
    // A supplementary character counts 2, matching the pair ToUnits produces.
    for (size_t pos = 0; pos < text.size();) n += Utf8Next(text, pos) >= 0x10000 ? 2 : 1;
    return n;
}

}  // namespace kestrova::avm1::detail
