// Target paths of a clip, built from names up to the level root.
#include <vector>

#include "movie/avm1/clip.h"

namespace kestrova::avm1 {

namespace {

// Names from the level root (exclusive) down to the clip. Depth is bounded by the display tree.
std::vector<std::string> NamesFromRoot(IClip& clip) {
    std::vector<std::string> names;
    for (IClip* at = &clip; at && at->Parent(); at = at->Parent()) names.push_back(at->Name());
    return {names.rbegin(), names.rend()};
}

}  // namespace

std::string SlashPath(IClip& clip) {
    std::string path = clip.Level() == 0 ? "" : "_level" + std::to_string(clip.Level());
    const auto names = NamesFromRoot(clip);
    if (names.empty()) return path.empty() ? "/" : path;
    for (const auto& name : names) path += "/" + name;
    return path;
}

std::string DotPath(IClip& clip) {
    std::string path = "_level" + std::to_string(clip.Level());
    for (const auto& name : NamesFromRoot(clip)) path += "." + name;
    return path;
}

}  // namespace kestrova::avm1
