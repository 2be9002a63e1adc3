#pragma once
// The package behind the executable: settings record, packed files back to back, the scrambled
// directory text and a trailer of ten blank-padded decimal digits giving the directory's length.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "startup/package_format.h"

namespace kestrova {

class InputFile;


struct DirectoryEntry {
    std::string Kind;           // "SDF" project description, "SWF" movie, a final "$" marks compression
    int32_t Size = 0;           // bytes; for the first entry the offset of the settings record
    std::string FileName;       // as stored, a final "$" included
    std::string ExtractedPath;  // set by extraction
    std::string Subfolder;      // decoded; empty when none
};

// Two hexadecimal digits per character; a pair that starts with no hexadecimal digit gives code 0.
std::string HexDecode(std::string_view text);
// The writer's side: two upper-case hexadecimal digits per character.
std::string HexEncode(std::string_view text);

// The directory's length from the trailer text, when it is a usable length for a file of fileSize
// bytes (at least 1, and the directory must lie after the file's first byte).
std::optional<int32_t> DirectoryLengthFromTrailer(std::string_view trailer, uint64_t fileSize);

// Splits a descrambled directory text into entries. Fails when the rounded entry count asks for a
// field that is not there, when there is no entry at all, or when a size does not fit 32 bits.
std::optional<std::vector<DirectoryEntry>> ParseDirectoryText(std::string_view text);

// The writer's side: the plain (not yet scrambled) directory text of the entries.
std::string FormatDirectoryText(const std::vector<DirectoryEntry>& entries);

// Reads `buffer.size()` bytes at an offset; false when they are not all there.
using ReadAtFunction = std::function<bool(uint64_t offset, std::span<uint8_t> buffer)>;

// Reads the trailer and the directory of a package of fileSize bytes. Nothing is allocated from the
// stored length before it has been checked against the file's size.
std::optional<std::vector<DirectoryEntry>> ReadPackageDirectory(uint64_t fileSize, const ReadAtFunction& readAt);
std::optional<std::vector<DirectoryEntry>> ReadPackageDirectory(InputFile& file);

}  // namespace kestrova
