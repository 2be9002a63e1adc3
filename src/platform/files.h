#pragma once
// The file system as the player sees it: Windows paths ("\" separates folders) in the ANSI code page.
// The Windows backend calls the A-functions; the POSIX backend, used by native tools and tests, reads
// "\" as "/" so the same portable code runs on both. A failing call says why in its Error.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrova {

// Full path of the running executable, NULs removed and blanks trimmed.
std::string ModulePath();

// Creates the folder and its missing parents; nothing for a path without "\", for "\\" and for paths
// of at most 3 characters (a drive root). Parents that cannot be made are passed over; the result is
// that of the folder itself (success when it exists already).
Status MakePath(std::string_view path);

// Windows: true when the trimmed path is not empty and a file or folder matches it (a matching
// wildcard counts), as the player tests its folders. Natively (tools and tests): true when a file or
// folder has exactly this name; nothing is trimmed and "[", "*" and "?" are ordinary characters.
bool PathExists(std::string_view path);

// True when a plain file (not a folder, hidden or system file) matches the path and its name equals,
// without regard to case, the name the path asks for; so wildcards and names without "." give False.
bool FileExists(std::string_view path);

// Returns the current folder; when path has ":" as second character, first makes it the current drive
// and folder (errors ignored: the caller goes on from wherever it is).
std::string ChangeCurrentFolder(std::string_view path);

std::string CurrentFolder();

// A new GUID as 36 upper-case hexadecimal digits and hyphens, no braces; empty when none can be made.
std::string NewGuidText();

// Each failure carries the system's reason (see LastSystemError).
Status CreateFolder(std::string_view path);
Status RemoveFile(std::string_view path);
Status RemoveEmptyFolder(std::string_view path);
Status MoveFileTo(std::string_view from, std::string_view to);  // fails when the target exists
Status RenameReplacing(std::string_view from, std::string_view to);
Result<uint64_t> FileSize(std::string_view path);  // plain files only; a folder is an error

// A whole small file.
Result<std::string> ReadWholeFile(std::string_view path);

// What makes a file the same file under any of its names (links, "..", another spelling).
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};
Result<FileIdentity> IdentifyFile(std::string_view path);

// True when both paths name one existing file.
bool SameFile(std::string_view a, std::string_view b);

// The native spelling of a Windows path: itself on Windows, "\" turned into "/" elsewhere.
std::string NativePath(std::string_view path);

// A file opened for reading at any offset. Closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Status Open(std::string_view path);
    bool IsOpen() const { return m_handle != nullptr; }
    uint64_t Size() const { return m_size; }
    // Reads exactly buffer.size() bytes at offset; fails when the file has fewer.
    Status ReadAt(uint64_t offset, std::span<uint8_t> buffer);
    void Close();

private:
    void* m_handle = nullptr;
    uint64_t m_size = 0;
};

enum class CreateMode : uint8_t {
    Replace,    // a file of that name is cut to nothing
    NewOnly,    // fails when the name is taken
};

// A file opened for writing from its first byte.
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status Create(std::string_view path, CreateMode mode = CreateMode::Replace);
    bool IsOpen() const { return m_handle != nullptr; }
    Status Write(std::span<const uint8_t> bytes);
    Status Close();  // fails when the last bytes could not be written

private:
    void* m_handle = nullptr;
};

// A file that appears under its name only when it is complete. The bytes go to a new temporary file
// beside it ("<path>.partial", or "<path>.partial2" ... when that name is taken), which Commit renames
// over the target. Until then a file that already has the target's name is untouched; the temporary
// file is removed when the object goes uncommitted (a failure on the way).
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    Status Create(std::string_view path);
    Status Write(std::span<const uint8_t> bytes) { return m_file.Write(bytes); }
    Status Commit();
    const std::string& TemporaryPath() const { return m_temporary; }

private:
    OutputFile m_file;
    std::string m_target;
    std::string m_temporary;
};

}  // namespace kestrova
