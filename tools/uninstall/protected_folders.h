#pragma once
// What the uninstall program must never remove: a drive or share root, or a folder that is, or holds,
// one of the system's own folders (Windows, system, temporary, the user's profile).

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The folder without final "\" characters; "C:\" becomes "C:".
std::string WithoutFinalBackslashes(std::string_view folder);

// True for an empty path, "\", "C:", "C:\", "\\server\share", and any "\\?\" or "\\.\" form.
bool IsRootOrDevicePath(std::string_view folder);

// True when removing folder (a full path) would remove a root or one of the protected folders,
// compared without regard to case. Empty entries of protectedFolders are ignored.
bool IsProtectedFolder(std::string_view folder, const std::vector<std::string>& protectedFolders);

}  // namespace kestrova
