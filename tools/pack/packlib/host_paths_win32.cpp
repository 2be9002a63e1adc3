// Windows: the tool uses the A-functions, so a project file's UTF-8 path becomes the ANSI code page's
// spelling; a character that code page lacks would open some other file, so it is refused.
#include <windows.h>

#include <vector>

#include "tools/pack/packlib/host_paths.h"

namespace kestrova::pack {

std::optional<std::string> HostPathFromUtf8(std::string_view utf8) {
    if (utf8.empty()) return std::string();
    const int size = static_cast<int>(utf8.size());
    int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (wideLength <= 0) return std::nullopt;
    std::vector<wchar_t> wide(static_cast<size_t>(wideLength));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wideLength);
    BOOL lossy = FALSE;
    int ansiLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0,
                                         nullptr, &lossy);
    if (ansiLength <= 0 || lossy) return std::nullopt;
    std::string ansi(static_cast<size_t>(ansiLength), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, ansi.data(), ansiLength, nullptr,
                        &lossy);
    if (lossy) return std::nullopt;
    return ansi;
}

std::string HostText(std::string_view packageText) { return std::string(packageText); }

char HostSeparator() { return '\\'; }

}  // namespace kestrova::pack
