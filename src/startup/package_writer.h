#pragma once
// The writer's side of the package, the one writer the pack tool and the tests use: the stub image,
// the settings record, the packed files back to back, the scrambled directory and the trailer. The
// bytes stream to a destination, so neither the files nor the package need to fit in memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "startup/package_directory.h"
#include "startup/settings_record.h"

namespace kestrova {

// Where the package's bytes go.
using PackageDestination = std::function<Status(std::span<const uint8_t>)>;
// A stream of bytes for copy and compression loops: false stops them.
using ByteSink = std::function<bool(std::span<const uint8_t>)>;

class PackageWriter {
public:
    explicit PackageWriter(PackageDestination destination) : m_destination(std::move(destination)) {}

    // Bytes of the stub (before WriteSettings) or of the current entry (after it).
    Status Write(std::span<const uint8_t> bytes);
    Status Write(std::string_view text) { return Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }
    // Write as a sink; after it returned false, WriteFailure says why.
    ByteSink Sink();
    std::optional<Error> WriteFailure() const { return m_failure; }

    // Ends the stub: the settings record follows it, and the directory's first entry points at it.
    Status WriteSettings(const PlayerSettings& settings);
    // Ends an entry: the bytes written since the record or the previous entry are its content.
    // Returns the entry's size.
    uint64_t EndEntry(std::string kind, std::string fileName, std::string subfolder);
    // The scrambled directory and the trailer: the package is complete.
    Status Finish();

    uint64_t Written() const { return m_written; }
    uint64_t StubSize() const { return m_stubSize; }

private:
    PackageDestination m_destination;
    uint64_t m_written = 0;
    uint64_t m_stubSize = 0;
    uint64_t m_entryStart = 0;
    std::vector<DirectoryEntry> m_directory;
    std::optional<Error> m_failure;
};

struct PackedFile {
    std::string Kind;        // "SWF", "SDF", ...; a final "$" marks a zlib-compressed entry
    std::string FileName;    // as stored; a compressed entry's name ends in "$"
    std::string Subfolder;   // empty for none
    std::vector<uint8_t> Bytes;   // exactly what is stored (already compressed for "$" entries)
};

// The whole package file in memory: stub bytes followed by everything the player reads.
std::vector<uint8_t> BuildPackage(const std::vector<uint8_t>& stub, const PlayerSettings& settings,
                                  const std::vector<PackedFile>& files);

// The trailer for a directory of `length` bytes: the digits left-aligned, padded with blanks to ten.
std::string FormatTrailer(size_t length);

}  // namespace kestrova
