#pragma once
// Copies a package's entries into a folder. Names come from the package, which may be hostile: only
// plain names are written, each inside the target folder (or one subfolder level below it).

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kestrova::pack {

struct ExtractOptions {
    bool raw = false;  // keep compressed entries as stored (name ending in "$") instead of expanding them
};

struct ExtractReport {
    std::vector<std::string> written;   // host paths
    std::vector<std::string> problems;  // one line each: refused names, damaged entries
};

// Why a package name or subfolder must not be used as a path component, or empty when it is safe:
// empty names, ".", "..", separators, drive and UNC forms, characters Windows refuses, and the device
// names (CON, NUL, COM1, ...) that Windows opens instead of a file.
std::string UnsafeNameReason(std::string_view name);

// Fails only when the package cannot be read or the folder cannot be made; entries that are refused or
// damaged are reported in `problems` and the others are still extracted.
Result<ExtractReport> ExtractPackage(std::string_view packagePath, std::string_view folder,
                                     const ExtractOptions& options);

}  // namespace kestrova::pack
