/*
 * Answers the start sequence from the running Windows system: paths from the module, the command
 * line and the folder calls, the version from GetVersionExA, a named mutex per program for a
 * second instance, and a scan of all windows for open display settings. The helpers at the top
 * wrap the folder queries and a window search whose DeepSearch record carries the pattern in and
 * the found flag out through the enumeration callbacks.
 */
#include "app/start_system_win32.h"

#include <windows.h>

#include "base/paths.h"
#include "base/text.h"
#include "commands/registry.h"
#include "platform/files.h"
#include "platform/processes.h"
#include "platform/registry_store.h"
#include "ui/message_window.h"

namespace kestrova {
namespace {

std::string FolderFrom(UINT (WINAPI* query)(LPSTR, UINT)) {
    char buffer[MAX_PATH + 1] = {};
    UINT n = query(buffer, MAX_PATH);
    // A result above MAX_PATH is the size the call would need, so an overlong folder gives empty
    // text, as does a failed call returning 0.
    return n > 0 && n <= MAX_PATH ? WithoutNuls(std::string_view(buffer, n)) : std::string();
}

struct DeepSearch {
    std::string classPart;
    std::string titlePart;
    bool found = false;
};

BOOL CALLBACK SearchChildren(HWND h, LPARAM data) {
    auto* search = reinterpret_cast<DeepSearch*>(data);
    char text[512] = {};
    // A class part, when set, decides alone; the title part is checked only when the class part is
    // empty.
    if (!search->classPart.empty()) {
        GetClassNameA(h, text, sizeof text);
        if (FindNoCase(text, search->classPart) != std::string::npos) search->found = true;
    } else {
        GetWindowTextA(h, text, sizeof text);
        if (FindNoCase(text, search->titlePart) != std::string::npos) search->found = true;
    }
    // Returning FALSE stops the enumeration at the first match.
    return search->found ? FALSE : TRUE;
}

BOOL CALLBACK SearchTopLevel(HWND top, LPARAM data) {
    auto* search = reinterpret_cast<DeepSearch*>(data);
    // The top window itself is tested first, then all its descendants; the flag, not the result of
    // EnumChildWindows, carries the answer.
    if (!SearchChildren(top, data)) return FALSE;
    EnumChildWindows(top, SearchChildren, data);
    return search->found ? FALSE : TRUE;
}

// True when a window below the desktop (top level or a descendant) has the class or title part.
bool AnyWindowMatches(DeepSearch search) {
    EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

WindowsVersion QueryWindowsVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    WindowsVersion v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // When the call fails, the default WindowsVersion is returned.
    if (!GetVersionExA(&info)) return v;
#pragma GCC diagnostic pop
    v.PlatformId = info.dwPlatformId;
    v.Major = info.dwMajorVersion;
    v.Minor = info.dwMinorVersion;
    // On kPlatformWin9x only the low word of the build number is kept, since the high word holds
    // other data there.
    v.Build = info.dwPlatformId == kPlatformWin9x ? (info.dwBuildNumber & 0xFFFF) : info.dwBuildNumber;
    v.ServicePack = info.szCSDVersion;
    return v;
}

std::string Win32StartSystem::ModulePath() { return kestrova::ModulePath(); }
std::string Win32StartSystem::RawCommandLine() { return std::string(CommandTail(GetCommandLineA())); }

std::string Win32StartSystem::TempPath() {
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetTempPathA(MAX_PATH, buffer);
    return n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
}

// Through the player's registry routines, so the rule is theirs: a text, or an integer's digits.
std::optional<std::string> Win32StartSystem::CommonFilesDir() {
    std::string dir = kestrova::CommonFilesDir(SystemRegistry());
    if (dir.empty()) return std::nullopt;
    return WithoutNuls(dir);
}

std::string Win32StartSystem::SystemDir() { return FolderFrom(GetSystemDirectoryA); }
std::string Win32StartSystem::WindowsDir() { return FolderFrom(GetWindowsDirectoryA); }

bool Win32StartSystem::OtherInstanceRunning() {
    // One named mutex per program name, held for the life of the process: a second start of the same
    // program sees it already there.
    static HANDLE mutex = nullptr;
    static bool other = false;
    // The mutex is created on the first call only, so later calls repeat the same answer; its
    // handle is never closed and stays held until the process ends.
    if (!mutex) {
        std::string name = "Kestrova.Instance." + ToUpper(FileBaseName(ModulePath()));
        for (char& c : name) {
            // A backslash separates namespaces in kernel object names, so none may stay in the
            // mutex name.
            if (c == '\\') c = '_';
        }
        mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        // GetLastError is read right after CreateMutexA; a failed creation counts as no other
        // instance.
        other = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return other;
}

WindowsVersion Win32StartSystem::Version() { return QueryWindowsVersion(); }

bool Win32StartSystem::DisplaySettingsOpen() {
    // Three preview window classes are tried first, then any window titled with "Display
    // Properties".
    for (const char* cls : {"BackgroundPreview2", "LookPreview", "SSDemoParent"}) {
        if (AnyWindowMatches({cls, "", false})) return true;
    }
    return AnyWindowMatches({"", "Display Properties", false});
}

void Win32StartSystem::ShowMessage(std::string_view caption, std::string_view text) {
    DisplayMessage(caption, text, 5);
}

}  // namespace kestrova
