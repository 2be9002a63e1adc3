#include "startup/package_writer.h"

#include "startup/package_directory.h"
#include "startup/scrambler.h"

namespace kestrova {

std::string FormatTrailer(size_t length) {
    std::string trailer = std::to_string(length);
    if (trailer.size() < kTrailerSize) trailer.append(kTrailerSize - trailer.size(), ' ');
    return trailer;
}

std::vector<uint8_t> BuildPackage(const std::vector<uint8_t>& stub, const PlayerSettings& settings,
                                  const std::vector<PackedFile>& files) {
    std::vector<uint8_t> out = stub;
    std::vector<DirectoryEntry> entries;
    entries.push_back({"DAT", static_cast<int32_t>(stub.size()), std::string(kSettingsEntryName), {}, {}});

    std::vector<uint8_t> record = EncodeSettingsRecord(settings);
    out.insert(out.end(), record.begin(), record.end());
    for (const PackedFile& f : files) {
        out.insert(out.end(), f.Bytes.begin(), f.Bytes.end());
        entries.push_back({f.Kind, static_cast<int32_t>(f.Bytes.size()), f.FileName, {}, f.Subfolder});
    }
    const std::string directory = ScrambleBytes(FormatDirectoryText(entries));
    out.insert(out.end(), directory.begin(), directory.end());
    const std::string trailer = FormatTrailer(directory.size());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

}  // namespace kestrova
