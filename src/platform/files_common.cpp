#include "platform/files.h"

#include <vector>

#include "base/paths.h"
#include "base/text.h"

namespace kestrova {

void MakePath(std::string_view path) {
    if (path.find('\\') == std::string_view::npos || path == "\\\\" || path.size() <= 3) return;
    std::string parent(path);
    if (!parent.empty() && parent.back() == '\\') parent.pop_back();
    size_t slash = parent.rfind('\\');
    if (slash == std::string::npos) return;
    parent.resize(slash + 1);
    MakePath(parent);
    if (!PathExists(path)) CreateFolder(path);
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
    InputFile file;
    if (!file.Open(path)) return std::nullopt;
    std::string text(static_cast<size_t>(file.Size()), '\0');
    if (!text.empty() && !file.ReadAt(0, {reinterpret_cast<uint8_t*>(text.data()), text.size()})) {
        return std::nullopt;
    }
    return text;
}

}  // namespace kestrova
