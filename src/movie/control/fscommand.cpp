/*
 * Recognises an FSCommand URL by its "fscommand:" prefix in any case and returns the text after
 * it, unchanged.
 */
#include "movie/control/fscommand.h"

#include "base/text.h"

namespace kestrova::movie {

std::optional<std::string> FsCommandFromUrl(std::string_view url) {
    constexpr std::string_view kPrefix = "fscommand:";
    if (!StartsWithNoCase(url, kPrefix)) return std::nullopt;
    return std::string(url.substr(kPrefix.size()));
}

}  // namespace kestrova::movie
