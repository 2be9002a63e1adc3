#pragma once
// The writer's side of the package: stub image, settings record, packed files back to back, the
// scrambled directory and the trailer. Used by the pack tool and by tests.

#include <cstdint>
#include <string>
#include <vector>

#include "startup/settings_record.h"

namespace kestrova {

struct PackedFile {
    std::string Kind;        // "SWF", "SDF", ...; a final "$" marks a zlib-compressed entry
    std::string FileName;    // as stored; a compressed entry's name ends in "$"
    std::string Subfolder;   // empty for none
    std::vector<uint8_t> Bytes;   // exactly what is stored (already compressed for "$" entries)
};

// The whole package file: stub bytes followed by everything the player reads.
std::vector<uint8_t> BuildPackage(const std::vector<uint8_t>& stub, const PlayerSettings& settings,
                                  const std::vector<PackedFile>& files);

// The trailer for a directory of `length` bytes: the digits left-aligned, padded with blanks to ten.
std::string FormatTrailer(size_t length);

}  // namespace kestrova
