/*
 * Reads the package directory from the end of the executable: the trailer gives the directory's
 * length, those bytes before it are descrambled, split on commas and taken four fields to an
 * entry, with the subfolder hex-encoded. FormatDirectoryText and HexEncode write the text that
 * ParseDirectoryText and HexDecode read.
 */
#include "startup/package_directory.h"

#include "base/number_value.h"
#include "base/text.h"
#include "platform/files.h"
#include "startup/scrambler.h"

namespace kestrova {

std::string HexDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 2 + 1);
    for (size_t i = 0; i < text.size(); i += 2) {
        double code = NumberValue("&h" + std::string(text.substr(i, 2)));
        // The narrowing through uint8_t keeps only the low eight bits of the number read; with an
        // odd length the last step reads a single character.
        out.push_back(static_cast<char>(static_cast<uint8_t>(CLngOr(code, 0))));
    }
    return out;
}

std::string HexEncode(std::string_view text) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        // High nibble first, so "?" becomes "3F".
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

std::optional<int32_t> DirectoryLengthFromTrailer(std::string_view trailer, uint64_t fileSize) {
    std::optional<int32_t> length = CLng(NumberValue(trailer));
    if (!length || *length <= 0) return std::nullopt;
    // The size test comes first so fileSize - kTrailerSize cannot wrap; a 100-byte file accepts
    // lengths 1 to 90, and 90 puts the directory at offset 0.
    if (fileSize < kTrailerSize || static_cast<uint64_t>(*length) > fileSize - kTrailerSize) return std::nullopt;
    return length;
}

std::optional<std::vector<DirectoryEntry>> ParseDirectoryText(std::string_view text) {
    const std::vector<std::string> fields = Split(text, ",");
    // Four fields an entry, the count rounded half to even: 4k and 4k + 1 fields give k entries,
    // 4k + 3 asks for a fourth field of the last entry that is not there.
    const double exact = static_cast<double>(fields.size()) / 4.0;
    // FormatDirectoryText ends every entry with a comma, so its text splits into 4k + 1 fields,
    // the last one empty. With 4k + 2 fields the count is k + 0.5, which rounds to k for even k
    // and to k + 1 for odd k; the next test refuses the odd case.
    const int32_t count = CLngOr(exact, 0);
    if (count <= 0 || static_cast<size_t>(count) * 4 > fields.size()) return std::nullopt;

    std::vector<DirectoryEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const size_t base = static_cast<size_t>(i) * 4;
        DirectoryEntry e;
        e.Kind = fields[base];
        std::optional<int32_t> size = CLng(NumberValue(fields[base + 1]));
        // One unreadable or out-of-range size rejects the whole directory, not just that entry.
        if (!size) return std::nullopt;
        e.Size = *size;
        e.FileName = fields[base + 2];
        e.Subfolder = HexDecode(fields[base + 3]);
        // The writer stores an empty subfolder as "?", so a real subfolder of "?" always reads
        // back as empty.
        if (e.Subfolder == "?") e.Subfolder.clear();
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string FormatDirectoryText(const std::vector<DirectoryEntry>& entries) {
    std::string text;
    for (const DirectoryEntry& e : entries) {
        text += e.Kind + "," + std::to_string(e.Size) + "," + e.FileName + "," +
                HexEncode(e.Subfolder.empty() ? "?" : e.Subfolder) + ",";
    }
    return text;
}

std::optional<std::vector<DirectoryEntry>> ReadPackageDirectory(uint64_t fileSize, const ReadAtFunction& readAt) {
    if (fileSize < kTrailerSize) return std::nullopt;
    std::string trailer(kTrailerSize, '\0');
    if (!readAt(fileSize - kTrailerSize, {reinterpret_cast<uint8_t*>(trailer.data()), kTrailerSize})) {
        return std::nullopt;
    }
    std::optional<int32_t> length = DirectoryLengthFromTrailer(trailer, fileSize);
    if (!length) return std::nullopt;
    std::string text(static_cast<size_t>(*length), '\0');
    const uint64_t start = fileSize - kTrailerSize - static_cast<uint64_t>(*length);
    if (!readAt(start, {reinterpret_cast<uint8_t*>(text.data()), text.size()})) return std::nullopt;
    // The writer scrambles with the same ScrambleBytes, and here it gives back the plain text.
    return ParseDirectoryText(ScrambleBytes(text));
}

std::optional<std::vector<DirectoryEntry>> ReadPackageDirectory(InputFile& file) {
    return ReadPackageDirectory(file.Size(), [&](uint64_t offset, std::span<uint8_t> buffer) {
        return file.ReadAt(offset, buffer).ok();
    });
}

}  // namespace kestrova
