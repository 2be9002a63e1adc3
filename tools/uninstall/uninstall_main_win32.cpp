// QXUNINST.EXE, the uninstall program the player carries as a resource. "RMDIR <folder>" removes the
// folder with everything in it: subfolders first, then the files (their attributes set to normal),
// then the folder itself. It refuses roots and the system's own folders (protected_folders.h).
//
// Exit codes: 0 removed (or already gone), 1 no known word, 2 refused, 3 something stayed.
#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/processes.h"
#include "tools/uninstall/protected_folders.h"

namespace {

using kestrova::EqualsNoCase;

// The player that started us may still be closing files in the folder: a few more passes, briefly.
constexpr int kPasses = 20;
constexpr DWORD kPassPauseMs = 250;

std::string FromBuffer(const char* buffer, DWORD n, DWORD capacity) {
    return n > 0 && n < capacity ? std::string(buffer, n) : std::string();
}

std::string FullPath(const std::string& path) {
    char full[MAX_PATH + 1];
    std::string s = FromBuffer(full, GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr), MAX_PATH);
    char longer[MAX_PATH + 1];
    const std::string l = FromBuffer(longer, GetLongPathNameA(s.c_str(), longer, MAX_PATH), MAX_PATH);
    return l.empty() ? s : l;
}

std::string Environment(const char* name) {
    char buffer[MAX_PATH + 1];
    return FromBuffer(buffer, GetEnvironmentVariableA(name, buffer, MAX_PATH), MAX_PATH);
}

std::vector<std::string> ProtectedFolders() {
    char buffer[MAX_PATH + 1];
    std::vector<std::string> folders;
    folders.push_back(FromBuffer(buffer, GetWindowsDirectoryA(buffer, MAX_PATH), MAX_PATH));
    folders.push_back(FromBuffer(buffer, GetSystemDirectoryA(buffer, MAX_PATH), MAX_PATH));
    folders.push_back(FromBuffer(buffer, GetTempPathA(MAX_PATH, buffer), MAX_PATH));
    folders.push_back(Environment("USERPROFILE"));
    for (std::string& f : folders) {
        if (!f.empty()) f = FullPath(f);
    }
    return folders;
}

// Removes folder and everything in it; false when anything stayed. A linked folder (junction) is
// removed as a link: what it points at is never entered.
bool RemoveTree(const std::string& folder) {
    std::vector<std::string> subfolders, links, files;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            const std::string full = folder + "\\" + name;
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                files.push_back(full);
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                links.push_back(full);
            } else {
                subfolders.push_back(full);
            }
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    bool ok = true;
    for (const std::string& s : subfolders) ok = RemoveTree(s) && ok;
    for (const std::string& l : links) {
        SetFileAttributesA(l.c_str(), FILE_ATTRIBUTE_NORMAL);
        ok = RemoveDirectoryA(l.c_str()) && ok;
    }
    for (const std::string& f : files) {
        SetFileAttributesA(f.c_str(), FILE_ATTRIBUTE_NORMAL);
        ok = DeleteFileA(f.c_str()) && ok;
    }
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryA(folder.c_str()) && ok;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

int RemoveFolder(const std::string& argument) {
    std::string folder = kestrova::Trim(argument);
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
    if (kestrova::IsRootOrDevicePath(folder)) return 2;
    folder = kestrova::WithoutFinalBackslashes(FullPath(folder));
    if (kestrova::IsProtectedFolder(folder, ProtectedFolders())) return 2;
    for (int pass = 0; pass < kPasses && IsFolder(folder); ++pass) {
        if (pass > 0) Sleep(kPassPauseMs);
        RemoveTree(folder);
    }
    return IsFolder(folder) ? 3 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    const std::string tail(kestrova::CommandTail(GetCommandLineA()));
    const size_t blank = tail.find(' ');
    const std::string word = tail.substr(0, blank);
    if (EqualsNoCase(word, "RMDIR") && blank != std::string::npos) return RemoveFolder(tail.substr(blank + 1));
    return 1;
}
