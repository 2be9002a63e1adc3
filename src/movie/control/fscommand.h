#pragma once
// fscommand() reaches the player as a GetURL whose URL starts with "FSCommand:" (any case).

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::movie {

// The command (the text after the colon) when `url` is an FSCommand URL; nothing otherwise.
std::optional<std::string> FsCommandFromUrl(std::string_view url);

}  // namespace kestrova::movie
