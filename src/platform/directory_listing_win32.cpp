/*
 * Asks FindFirstFileA for the path and returns the name the search reports for its first match, or
 * nothing.
 */
#include "platform/directory_listing.h"

#include <windows.h>

namespace kestrova {

std::optional<std::string> ListedEntryName(std::string_view path) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(std::string(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    return std::string(found.cFileName);
}

}  // namespace kestrova
