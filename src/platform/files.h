#pragma once
// The file system as the player sees it: Windows paths ("\" separates folders) in the ANSI code page.
// The Windows backend calls the A-functions; the POSIX backend, used by native tools and tests, reads
// "\" as "/" so the same portable code runs on both. None of these routines reports errors.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

// Full path of the running executable, NULs removed and blanks trimmed.
std::string ModulePath();

// Creates the folder and its missing parents; nothing for a path without "\", for "\\" and for paths
// of at most 3 characters (a drive root).
void MakePath(std::string_view path);

// True when the trimmed path is not empty and a file or folder matches it (a matching wildcard counts).
bool PathExists(std::string_view path);

// True when a plain file (not a folder, hidden or system file) matches the path and its name equals,
// without regard to case, the name the path asks for; so wildcards and names without "." give False.
bool FileExists(std::string_view path);

// Returns the current folder; when path has ":" as second character, first makes it the current drive
// and folder (errors ignored).
std::string ChangeCurrentFolder(std::string_view path);

std::string CurrentFolder();

// A new GUID as 36 upper-case hexadecimal digits and hyphens, no braces; empty when none can be made.
std::string NewGuidText();

bool CreateFolder(std::string_view path);
bool RemoveFile(std::string_view path);
bool RemoveEmptyFolder(std::string_view path);
bool MoveFileTo(std::string_view from, std::string_view to);  // fails when the target exists
bool RenameReplacing(std::string_view from, std::string_view to);
std::optional<uint64_t> FileSize(std::string_view path);

// A whole small file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);

// The native spelling of a Windows path: itself on Windows, "\" turned into "/" elsewhere.
std::string NativePath(std::string_view path);

// A file opened for reading at any offset. Closed when the object goes.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool Open(std::string_view path);
    bool IsOpen() const { return m_handle != nullptr; }
    uint64_t Size() const { return m_size; }
    // Reads exactly buffer.size() bytes at offset; false when the file has fewer.
    bool ReadAt(uint64_t offset, std::span<uint8_t> buffer);
    void Close();

private:
    void* m_handle = nullptr;
    uint64_t m_size = 0;
};

// A file opened for writing from its first byte (created, or cut to nothing).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Create(std::string_view path);
    bool IsOpen() const { return m_handle != nullptr; }
    bool Write(std::span<const uint8_t> bytes);
    bool Close();  // false when the last bytes could not be written

private:
    void* m_handle = nullptr;
};

}  // namespace kestrova
