/*
 * Converts text between UTF-8, as JSON holds it, and the package's 8-bit bytes. ToPackageText
 * decodes one code point at a time with NextCodePoint; for Windows-1252 it maps each code point to
 * a byte with ByteOf. PackageTextToUtf8 goes the other way through CodePointOf and AppendUtf8.
 * Both directions use the one kHighControls table, so a byte turned into a character comes back as
 * the same byte. For the UTF-8 encoding the input is only validated and then returned unchanged.
 */
#include "tools/pack/packlib/text_encoding.h"

#include <cstdint>
#include <cstdio>

#include "base/text.h"

namespace kestrova::pack {
namespace {

// Windows-1252 codes 0x80 to 0x9F. The five codes the code page leaves open map to the control
// characters of the same value, as Windows itself converts them, so every byte survives a round trip.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x00–0x7F and 0xA0–0xFF are their own code points; for example 0xE9 gives U+00E9. Only
// 0x80–0x9F go through the table.
char32_t CodePointOf(uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t(byte);
}

// This is the inverse of CodePointOf. A code point in 0x80–0x9F, or above 0xFF, yields a byte only
// if the table holds it.
std::optional<uint8_t> ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp) return static_cast<uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

// Emits at most three bytes. That is enough here, because every value CodePointOf returns is below
// 0x10000. Example: U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The next code point of a UTF-8 text, or nothing at a malformed sequence (overlong forms, surrogates
// and values past U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
    // The caller's loop keeps `at` below text.size(), so reading the lead byte stays within the
    // text.
    const auto lead = static_cast<uint8_t>(text[at]);
    size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // The last continuation byte sits at at + extra, so that index must be below the size.
    // Example: size 3, at 1, extra 2 gives 3 >= 3, which is rejected.
    if (at + extra >= text.size()) return std::nullopt;  // the sequence runs past the end
    for (size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Each sequence length has a smallest legal value, indexed by its count of extra bytes. The
    // bytes C0 80 decode to 0, which is below 0x80, so they are rejected as overlong.
    static constexpr char32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    // `at` moves only on success, which leaves it at the bad sequence when decoding fails.
    at += extra + 1;
    return cp;
}

std::string CodePointName(char32_t cp) {
    char name[16];
    // %04X pads to at least four hex digits, and code points up to U+10FFFF fit easily in 16
    // characters.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

}  // namespace

std::optional<TextEncoding> TextEncodingFromName(std::string_view name) {
    if (EqualsNoCase(name, "windows-1252")) return TextEncoding::Windows1252;
    if (EqualsNoCase(name, "utf-8")) return TextEncoding::Utf8Bytes;
    return std::nullopt;
}

std::optional<std::string> ToPackageText(std::string_view utf8, TextEncoding encoding, std::string* bad) {
    std::string out;
    out.reserve(utf8.size());
    size_t at = 0;
    // Conversion stops at the first bad character, so `bad` names that one and no partial text is
    // returned.
    while (at < utf8.size()) {
        std::optional<char32_t> cp = NextCodePoint(utf8, at);
        if (!cp) {
            if (bad) *bad = "a malformed UTF-8 sequence";
            return std::nullopt;
        }
        // For UTF-8 bytes the decode only validates the text. `out` stays empty, and the input is
        // returned whole below.
        if (encoding == TextEncoding::Utf8Bytes) continue;
        std::optional<uint8_t> byte = ByteOf(*cp);
        if (!byte) {
            if (bad) *bad = CodePointName(*cp);
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
    }
    if (encoding == TextEncoding::Utf8Bytes) return std::string(utf8);
    return out;
}

std::string PackageTextToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Every byte maps to exactly one code point, so this direction never fails and needs no error
    // path.
    for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<uint8_t>(c)));
    return out;
}

}  // namespace kestrova::pack
