#pragma once
// Asking the file system how it lists one entry.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// The name under which the folder listing shows the file or folder the path names (its long name in
// its stored case; hidden and system entries included); nothing when there is none. The POSIX
// backend matches the last name without regard to case, preferring an exact match.
std::optional<std::string> ListedEntryName(std::string_view path);

}  // namespace kestrova
