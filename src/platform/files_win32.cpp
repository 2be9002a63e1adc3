// The Windows backend of the file routines: ANSI paths and the A-functions, as the package's texts are.
#include <windows.h>
#include <objbase.h>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"

namespace kestrova {

std::string NativePath(std::string_view path) { return std::string(path); }

std::string ModulePath() {
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return Trim(WithoutNuls(std::string_view(buffer, n)));
}

bool PathExists(std::string_view path) {
    std::string trimmed = Trim(path);
    if (trimmed.empty()) return false;
    // A folder named with a final "\" is not found by FindFirstFile; ask its attributes instead.
    if (GetFileAttributesA(trimmed.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(trimmed.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

bool FileExists(std::string_view path) {
    std::string p(path);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(p.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (found.dwFileAttributes & excluded) return false;
    return EqualsNoCase(found.cFileName, FileBaseName(p) + "." + FileExtension(p));
}

std::string CurrentFolder() {
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
    return n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
}

std::string ChangeCurrentFolder(std::string_view path) {
    std::string previous = CurrentFolder();
    if (path.size() >= 2 && path[1] == ':') SetCurrentDirectoryA(std::string(path).c_str());
    return previous;
}

std::string NewGuidText() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) return {};
    wchar_t wide[40] = {};
    if (StringFromGUID2(guid, wide, 40) <= 0) return {};
    std::string text;
    for (const wchar_t* p = wide; *p; ++p) {
        if (*p != L'{' && *p != L'}') text.push_back(static_cast<char>(*p));
    }
    return ToUpper(text);
}

bool CreateFolder(std::string_view path) { return CreateDirectoryA(std::string(path).c_str(), nullptr) != 0; }
bool RemoveFile(std::string_view path) { return DeleteFileA(std::string(path).c_str()) != 0; }
bool RemoveEmptyFolder(std::string_view path) { return RemoveDirectoryA(std::string(path).c_str()) != 0; }

bool MoveFileTo(std::string_view from, std::string_view to) {
    return MoveFileA(std::string(from).c_str(), std::string(to).c_str()) != 0;
}

bool RenameReplacing(std::string_view from, std::string_view to) {
    return MoveFileExA(std::string(from).c_str(), std::string(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::optional<uint64_t> FileSize(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(std::string_view path) {
    Close();
    HANDLE h = CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        CloseHandle(h);
        return false;
    }
    m_handle = h;
    m_size = (static_cast<uint64_t>(high) << 32) | low;
    return true;
}

bool InputFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
    if (!m_handle) return false;
    LARGE_INTEGER where;
    where.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(static_cast<HANDLE>(m_handle), where, nullptr, FILE_BEGIN)) return false;
    size_t done = 0;
    while (done < buffer.size()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(m_handle), buffer.data() + done, want, &got, nullptr) || got == 0) {
            return false;
        }
        done += got;
    }
    return true;
}

void InputFile::Close() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_size = 0;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(std::string_view path) {
    Close();
    HANDLE h = CreateFileA(std::string(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    m_handle = h;
    return true;
}

bool OutputFile::Write(std::span<const uint8_t> bytes) {
    if (!m_handle) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
            return false;
        }
        done += wrote;
    }
    return true;
}

bool OutputFile::Close() {
    if (!m_handle) return true;
    bool ok = CloseHandle(static_cast<HANDLE>(m_handle)) != 0;
    m_handle = nullptr;
    return ok;
}

}  // namespace kestrova
