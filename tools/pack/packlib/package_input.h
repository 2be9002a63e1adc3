#pragma once
// Reads a finished package with the player's own readers and checks that its parts fit in the file:
// the settings record behind the image, every entry inside the packed data before the directory.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "startup/package_directory.h"
#include "startup/settings_record.h"
#include "base/result.h"

namespace kestrova::pack {

struct PackedEntryView {
    DirectoryEntry entry;
    uint64_t offset = 0;  // absolute, in the package file
    int index = 0;        // 1-based directory position (entry 1 is the settings record)
};

struct PackageView {
    uint64_t fileSize = 0;
    uint64_t settingsOffset = 0;
    uint64_t directoryStart = 0;
    PlayerSettings settings;
    std::vector<PackedEntryView> entries;  // directory entries 2..N
};

// The description text is shown, not played: larger ones are left out of inspection.
inline constexpr uint64_t kMaxDescriptionBytes = 16 * 1024 * 1024;

Result<PackageView> ReadPackage(InputFile& file);

// The first entry of kind "SDF" and its text, if the package has one of a showable size.
struct DescriptionText {
    std::string entryName;
    std::string text;
};
Result<std::optional<DescriptionText>> ReadDescription(InputFile& file, const PackageView& package);

}  // namespace kestrova::pack
