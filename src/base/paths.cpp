/*
 * String-only path helpers that cut at the last backslash or dot, and two checks on single names
 * that decide whether a name may be joined to a folder.
 */
#include "base/paths.h"

#include "base/text.h"

namespace kestrova {

std::string FileExtension(std::string_view path) {
    size_t dot = path.rfind('.');
    // The dot is searched in the whole path: "dir.v2\file" gives "v2\file".
    return dot == std::string_view::npos ? std::string(path) : std::string(path.substr(dot + 1));
}

std::string FileBaseName(std::string_view path) {
    size_t slash = path.rfind('\\');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot of the name is cut: "C:\x\Player.run.exe" gives "Player.run".
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string CutAtLast(std::string_view text, char ch) {
    size_t at = text.rfind(ch);
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string TrimTrailingBackslash(std::string_view text) {
    std::string s = Trim(text);
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        // Control characters below 32 are refused as well as the listed punctuation.
        if (c < 32) return false;
        switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    // Windows drops trailing dots and blanks, so "..." or ". ." would name the folder itself.
    if (name.back() == '.' || name.back() == ' ') return false;
    return true;
}

bool IsDeviceName(std::string_view name) {
    static constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    // Without a dot the whole name counts; final blanks are trimmed before the compare.
    const std::string base = TrimRight(name.substr(0, name.find('.')));
    for (std::string_view device : kDeviceNames) {
        if (EqualsNoCase(base, device)) return true;
    }
    // Exactly four characters with a digit 1 to 9: "lpt9" is a device, "COM10" and "COM0" are not.
    return base.size() == 4 && (StartsWithNoCase(base, "COM") || StartsWithNoCase(base, "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace kestrova
