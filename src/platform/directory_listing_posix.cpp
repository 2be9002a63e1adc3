#include "platform/directory_listing.h"

#include <dirent.h>

#include <vector>

#include "base/text.h"
#include "platform/files.h"

namespace kestrova {
namespace {

// The entry of folder named like name: the exact name first, else one equal without regard to case.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> match;
    while (dirent* entry = readdir(dir)) {
        std::string_view listed = entry->d_name;
        if (listed == name) {
            match = std::string(listed);
            break;
        }
        if (!match && EqualsNoCase(listed, name)) match = std::string(listed);
    }
    closedir(dir);
    return match;
}

}  // namespace

// Windows finds names without regard to case; so does this backend, folder by folder.
std::optional<std::string> ListedEntryName(std::string_view path) {
    std::string native = NativePath(path);
    std::vector<std::string> names = Split(native, "/");
    std::string folder = ".";
    size_t first = 0;
    if (!native.empty() && native[0] == '/') {
        folder = "";
        first = 1;
    }
    std::optional<std::string> listed;
    for (size_t i = first; i < names.size(); ++i) {
        if (names[i].empty() || names[i] == "." || names[i] == "..") return std::nullopt;
        listed = FindInFolder(folder.empty() ? "/" : folder, names[i]);
        if (!listed) return std::nullopt;
        folder += "/" + *listed;
    }
    return listed;
}

}  // namespace kestrova
