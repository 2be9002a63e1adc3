// The Windows backend of the file routines: ANSI paths and the A-functions, as the package's texts are.
#include <windows.h>
#include <objbase.h>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system_error.h"

namespace kestrova {

// Windows takes the path as it is, with "\" separators.
std::string NativePath(std::string_view path) { return std::string(path); }

std::string ModulePath() {
    char buffer[MAX_PATH + 1] = {};
    // The buffer is zeroed and one character longer than the limit. The returned count excludes
    // the NUL; on truncation it equals MAX_PATH.
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return Trim(WithoutNuls(std::string_view(buffer, n)));
}

bool PathExists(std::string_view path) {
    // Surrounding blanks are ignored, so " C:\Game " is looked up as "C:\Game".
    std::string trimmed = Trim(path);
    if (trimmed.empty()) return false;
    // A folder named with a final "\" is not found by FindFirstFile; ask its attributes instead.
    if (GetFileAttributesA(trimmed.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    WIN32_FIND_DATAA found;
    // FindFirstFileA accepts wildcards, so "C:\Saves\*.sav" counts as existing when any entry
    // matches.
    HANDLE h = FindFirstFileA(trimmed.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    return true;
}

bool FileExists(std::string_view path) {
    std::string p(path);
    WIN32_FIND_DATAA found;
    // For a wildcard, cFileName holds the first real match. That name will not equal the pattern's
    // base name and extension, so the check below fails.
    HANDLE h = FindFirstFileA(p.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    // Folders, hidden files and system files are all reported as absent.
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (found.dwFileAttributes & excluded) return false;
    return EqualsNoCase(found.cFileName, FileBaseName(p) + "." + FileExtension(p));
}

std::string CurrentFolder() {
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
    // When the buffer is too small, the returned count is the size needed including the NUL. A
    // count above MAX_PATH therefore means nothing was copied, and the result is empty.
    return n > 0 && n <= MAX_PATH ? std::string(buffer, n) : std::string();
}

std::string ChangeCurrentFolder(std::string_view path) {
    std::string previous = CurrentFolder();
    // A path such as "D:\Game" also selects drive D. The result of SetCurrentDirectoryA is not
    // checked, and the folder in effect before the call is returned either way.
    if (path.size() >= 2 && path[1] == ':') SetCurrentDirectoryA(std::string(path).c_str());
    return previous;
}

std::string NewGuidText() {
    GUID guid;
    if (FAILED(CoCreateGuid(&guid))) return {};
    wchar_t wide[40] = {};
    // StringFromGUID2 writes the braced form, 38 characters plus NUL, and returns 0 on failure.
    if (StringFromGUID2(guid, wide, 40) <= 0) return {};
    std::string text;
    for (const wchar_t* p = wide; *p; ++p) {
        // The braces are dropped. The remaining hex digits and hyphens are ASCII, so narrowing
        // each wide character keeps it unchanged.
        if (*p != L'{' && *p != L'}') text.push_back(static_cast<char>(*p));
    }
    return ToUpper(text);
}

Status CreateFolder(std::string_view path) {
    if (!CreateDirectoryA(std::string(path).c_str(), nullptr)) {
        return LastSystemError("cannot create the folder " + std::string(path));
    }
    return Success();
}

Status RemoveFile(std::string_view path) {
    if (!DeleteFileA(std::string(path).c_str())) return LastSystemError("cannot remove " + std::string(path));
    return Success();
}

Status RemoveEmptyFolder(std::string_view path) {
    if (!RemoveDirectoryA(std::string(path).c_str())) {
        return LastSystemError("cannot remove the folder " + std::string(path));
    }
    return Success();
}

Status MoveFileTo(std::string_view from, std::string_view to) {
    // MoveFileA without flags fails when the target name exists.
    if (!MoveFileA(std::string(from).c_str(), std::string(to).c_str())) {
        return LastSystemError("cannot move " + std::string(from) + " to " + std::string(to));
    }
    return Success();
}

Status RenameReplacing(std::string_view from, std::string_view to) {
    // MOVEFILE_REPLACE_EXISTING lets the finished temporary file take the place of an existing
    // target.
    if (!MoveFileExA(std::string(from).c_str(), std::string(to).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return LastSystemError("cannot rename " + std::string(from) + " to " + std::string(to));
    }
    return Success();
}

Result<uint64_t> FileSize(std::string_view path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(std::string(path).c_str(), GetFileExInfoStandard, &data)) {
        return LastSystemError("cannot find " + std::string(path));
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return Fail(std::string(path) + " is not a file", ErrorCode::NotFound);
    }
    // The two halves are joined: a high word of 1 and a low word of 0 give 4294967296 bytes.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

Result<FileIdentity> IdentifyFile(std::string_view path) {
    const std::string what = "cannot find " + std::string(path);
    // Opened without access rights: enough to ask who it is, also for a file another program holds.
    HANDLE h = CreateFileA(std::string(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastSystemError(what);
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(h, &info);
    // The error is captured before CloseHandle, which could change the thread's last error.
    Error error = ok ? Error() : LastSystemError(what);
    CloseHandle(h);
    if (!ok) return error;
    // The volume serial number and 64-bit file index together identify the file across its
    // different names.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

InputFile::~InputFile() { Close(); }

Status InputFile::Open(std::string_view path) {
    Close();
    const std::string what = "cannot open " + std::string(path);
    // Other programs may keep the file open for reading or writing while it is read here.
    HANDLE h = CreateFileA(std::string(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastSystemError(what);
    DWORD high = 0;
    DWORD low = GetFileSize(h, &high);
    // A low word of INVALID_FILE_SIZE is also valid for some large files, so only a set last error
    // marks a failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
        Error error = LastSystemError(what);
        CloseHandle(h);
        return error;
    }
    m_handle = h;
    m_size = (static_cast<uint64_t>(high) << 32) | low;
    return Success();
}

Status InputFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
    if (!m_handle) return Fail("read from a file that is not open");
    LARGE_INTEGER where;
    where.QuadPart = static_cast<LONGLONG>(offset);
    // The position is set once; each ReadFile then continues from where the previous one stopped.
    if (!SetFilePointerEx(static_cast<HANDLE>(m_handle), where, nullptr, FILE_BEGIN)) return LastSystemError("cannot read");
    size_t done = 0;
    while (done < buffer.size()) {
        // Each call is limited to 1 GiB (1u << 30) so the count fits a DWORD. A 3 GiB buffer takes
        // three calls.
        DWORD want = static_cast<DWORD>(std::min<size_t>(buffer.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(m_handle), buffer.data() + done, want, &got, nullptr)) {
            return LastSystemError("cannot read");
        }
        // ReadFile succeeding with zero bytes means end of file.
        if (got == 0) {
            return Fail("the file ends before offset " + std::to_string(offset + buffer.size()), ErrorCode::Truncated);
        }
        done += got;
    }
    return Success();
}

void InputFile::Close() {
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_size = 0;
}

OutputFile::~OutputFile() { Close().IgnoreError(); }  // whoever cared has closed it

Status OutputFile::Create(std::string_view path, CreateMode mode) {
    (void)Close();  // a file still open from before is done with
    // A share mode of 0 keeps other opens out while writing. CREATE_NEW fails when the name
    // exists, and CREATE_ALWAYS truncates an existing file.
    HANDLE h = CreateFileA(std::string(path).c_str(), GENERIC_WRITE, 0, nullptr,
                           mode == CreateMode::NewOnly ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastSystemError("cannot create " + std::string(path));
    m_handle = h;
    return Success();
}

Status OutputFile::Write(std::span<const uint8_t> bytes) {
    if (!m_handle) return Fail("write to a file that is not open");
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), bytes.data() + done, want, &wrote, nullptr)) {
            return LastSystemError("cannot write");
        }
        // Without this check, a write that reports zero bytes would repeat forever.
        if (wrote == 0) return Fail("cannot write: nothing was written", ErrorCode::Io);
        done += wrote;
    }
    return Success();
}

Status OutputFile::Close() {
    if (!m_handle) return Success();
    HANDLE h = static_cast<HANDLE>(m_handle);
    // The handle is cleared first, so a failing CloseHandle is not repeated by the destructor.
    m_handle = nullptr;
    if (!CloseHandle(h)) return LastSystemError("cannot finish writing");
    return Success();
}

}  // namespace kestrova
