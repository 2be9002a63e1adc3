#include "platform/directory_listing.h"

#include <dirent.h>

#include "base/text.h"
#include "platform/files.h"

namespace kestrova {

std::optional<std::string> ListedEntryName(std::string_view path) {
    std::string native = NativePath(path);
    size_t slash = native.rfind('/');
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;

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

}  // namespace kestrova
