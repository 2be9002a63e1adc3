/*
 * Path helpers shared by every platform; both "/" and "\" count as separators, and only the
 * separator added when joining comes from the platform's HostSeparator.
 */
#include "tools/pack/packlib/host_paths.h"

namespace kestrova::pack {
namespace {

size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

bool IsAbsoluteHostPath(std::string_view path) {
    if (path.empty()) return false;
    if (path[0] == '/' || path[0] == '\\') return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string JoinHostPath(std::string_view folder, std::string_view relative) {
    // An absolute second part wins outright: joining "out" and "/tmp/x" gives "/tmp/x"; an empty
    // folder returns relative unchanged.
    if (folder.empty() || IsAbsoluteHostPath(relative)) return std::string(relative);
    std::string out(folder);
    // No doubled separator: "out/" plus "a" gives "out/a", while "out" gets HostSeparator()
    // inserted before "a".
    if (out.back() != '/' && out.back() != '\\') out.push_back(HostSeparator());
    out += relative;
    return out;
}

std::string HostFolderOf(std::string_view path) {
    size_t at = LastSeparator(path);
    if (at == std::string_view::npos) return {};
    if (at == 0) return std::string(path.substr(0, 1));  // the root itself
    return std::string(path.substr(0, at));
}

std::string HostFileNameOf(std::string_view path) {
    size_t at = LastSeparator(path);
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

}  // namespace kestrova::pack
