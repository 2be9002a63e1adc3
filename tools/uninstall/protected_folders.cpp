/*
 * Decides whether a folder may be removed, comparing paths stripped of final backslashes. Roots
 * and device paths are refused, and so is any folder equal to, or above, a non-empty protected
 * entry.
 */
#include "tools/uninstall/protected_folders.h"

#include "base/text.h"

namespace kestrova {

std::string WithoutFinalBackslashes(std::string_view folder) {
    std::string s = Trim(folder);
    while (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

bool IsRootOrDevicePath(std::string_view folder) {
    const std::string s = WithoutFinalBackslashes(folder);
    if (s.empty()) return true;
    if (s.size() == 2 && s[1] == ':') return true;
    if (s.rfind("\\\\", 0) != 0) return false;
    if (s.rfind("\\\\?\\", 0) == 0 || s.rfind("\\\\.\\", 0) == 0) return true;
    // "\\server\share" is the root of a share; a folder on it has a third part.
    size_t parts = 0;
    // Counts the non-empty parts after the leading \\: \\srv\share has 2 and is a share root,
    // while \\srv\share\dir has 3.
    for (const std::string& part : Split(s.substr(2), "\\")) parts += part.empty() ? 0 : 1;
    return parts <= 2;
}

bool IsProtectedFolder(std::string_view folder, const std::vector<std::string>& protectedFolders) {
    if (IsRootOrDevicePath(folder)) return true;
    const std::string s = WithoutFinalBackslashes(folder);
    for (const std::string& p : protectedFolders) {
        const std::string guarded = WithoutFinalBackslashes(p);
        if (guarded.empty()) continue;
        // With C:\Users\me protected, C:\Users is refused through the prefix C:\Users\, while
        // C:\Users\me\Docs is not.
        if (EqualsNoCase(s, guarded) || StartsWithNoCase(guarded, s + "\\")) return true;
    }
    return false;
}

}  // namespace kestrova
