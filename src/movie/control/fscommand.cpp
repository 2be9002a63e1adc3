#include "movie/control/fscommand.h"

#include <cctype>

namespace kestrova::movie {

std::optional<std::string> FsCommandFromUrl(std::string_view url) {
    constexpr std::string_view kPrefix = "fscommand:";
    if (url.size() < kPrefix.size()) return std::nullopt;
    for (size_t i = 0; i < kPrefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kPrefix[i]) return std::nullopt;
    }
    return std::string(url.substr(kPrefix.size()));
}

}  // namespace kestrova::movie
