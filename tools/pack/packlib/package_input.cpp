/*
 * Opens a finished package for inspection. The trailer at the end of the file gives where the
 * directory starts. The first directory entry gives the offset of the settings record, which is
 * decoded. The remaining entries are laid back to back right after that record, and any entry that
 * would run into the directory is refused. ReadDescription then uses the resulting view's offsets
 * to read the first project description entry into memory.
 */
#include "tools/pack/packlib/package_input.h"

#include "base/text.h"

namespace kestrova::pack {

Result<PackageView> ReadPackage(InputFile& file) {
    std::optional<std::vector<DirectoryEntry>> directory = ReadPackageDirectory(file);
    if (!directory) return Fail("not a package: no readable directory at the end of the file");
    const std::vector<DirectoryEntry>& entries = *directory;

    PackageView view;
    view.fileSize = file.Size();
    // ReadPackageDirectory returns only the entries, so the trailer is read here a second time to
    // learn the directory's length in bytes.
    std::string trailer(kTrailerSize, '\0');
    std::optional<int32_t> directoryBytes;
    if (file.ReadAt(view.fileSize - kTrailerSize, {reinterpret_cast<uint8_t*>(trailer.data()), kTrailerSize})) {
        directoryBytes = DirectoryLengthFromTrailer(trailer, view.fileSize);
    }
    if (!directoryBytes) return Fail("not a package: the trailer could not be read again");
    // The directory sits between the packed data and the trailer. With the ten-character trailer
    // and a 290-byte directory, a 5000-byte file has its directory at offset 4700.
    view.directoryStart = view.fileSize - kTrailerSize - static_cast<uint64_t>(*directoryBytes);

    // Entry 1 is not a packed file: its Size field holds the offset of the settings record rather
    // than a length.
    if (!EqualsNoCase(entries[0].FileName, kSettingsEntryName)) {
        return Fail("not a package: the first directory entry is " + entries[0].FileName + ", not " +
                    std::string(kSettingsEntryName));
    }
    // A negative Size is refused before the cast, which would otherwise turn it into a huge
    // offset. The whole record must end at or before the directory.
    if (entries[0].Size < 0 || static_cast<uint64_t>(entries[0].Size) + kSettingsRecordSize > view.directoryStart) {
        return Fail("damaged package: the settings record at offset " + std::to_string(entries[0].Size) +
                    " does not fit before the directory");
    }
    view.settingsOffset = static_cast<uint64_t>(entries[0].Size);
    std::vector<uint8_t> record(kSettingsRecordSize);
    if (!file.ReadAt(view.settingsOffset, record)) return Fail("the settings record could not be read");
    view.settings = DecodeSettingsRecord(record);

    // Offsets are not stored per entry, so each one is the running sum of the sizes before it.
    // With the record at 1000 and entries of 300 and 50 bytes, they start at 1000 +
    // kSettingsRecordSize and 300 bytes later.
    uint64_t offset = view.settingsOffset + kSettingsRecordSize;
    for (size_t i = 1; i < entries.size(); ++i) {
        const DirectoryEntry& e = entries[i];
        if (e.Size < 0 || offset + static_cast<uint64_t>(e.Size) > view.directoryStart) {
            return Fail("damaged package: entry " + std::to_string(i + 1) + " (" + e.FileName + ", " +
                        std::to_string(e.Size) + " bytes at offset " + std::to_string(offset) +
                        ") does not fit before the directory");
        }
        // The index is i + 1 because directory positions count from 1 and position 1 belongs to
        // the settings record.
        view.entries.push_back({e, offset, static_cast<int>(i + 1)});
        offset += static_cast<uint64_t>(e.Size);
    }
    return view;
}

// Finding no entry of the description kind is not a failure: it yields an empty optional. Only the
// first matching entry is read.
Result<std::optional<DescriptionText>> ReadDescription(InputFile& file, const PackageView& package) {
    for (const PackedEntryView& e : package.entries) {
        if (e.entry.Kind != kProjectDescriptionKind) continue;
        if (static_cast<uint64_t>(e.entry.Size) > kMaxDescriptionBytes) {
            return Fail("the project description " + e.entry.FileName + " is too large to show");
        }
        DescriptionText out{e.entry.FileName, std::string(static_cast<size_t>(e.entry.Size), '\0')};
        // An empty description needs no read, so it succeeds with empty text.
        if (!out.text.empty() &&
            !file.ReadAt(e.offset, {reinterpret_cast<uint8_t*>(out.text.data()), out.text.size()})) {
            return Fail("the project description could not be read");
        }
        return std::optional<DescriptionText>(std::move(out));
    }
    return std::optional<DescriptionText>();
}

}  // namespace kestrova::pack
