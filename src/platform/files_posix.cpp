// The POSIX backend of the file routines, for native tools and tests: "\" in a path means "/".
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/system_error.h"

namespace kestrova {
namespace {

// A stored handle is the descriptor plus one, so descriptor 0 becomes handle 1. A null handle
// therefore always means "not open", and FdOf turns handle 1 back into 0.
int FdOf(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)) - 1; }
void* HandleOf(int fd) { return reinterpret_cast<void*>(static_cast<intptr_t>(fd) + 1); }

}  // namespace

std::string NativePath(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string ModulePath() {
    char buffer[4096];
    // readlink writes no terminating NUL and returns the byte count. Only that many bytes are
    // used; one byte of the buffer is held back.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return Trim(WithoutNuls(std::string_view(buffer, static_cast<size_t>(n))));
}

bool PathExists(std::string_view path) {
    if (path.empty()) return false;
    struct stat st {};
    return stat(NativePath(path).c_str(), &st) == 0;
}

bool FileExists(std::string_view path) {
    std::string native = NativePath(path);
    struct stat st {};
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size_t slash = native.rfind('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    // A name starting with "." counts as hidden, so ".config" gives false even when it is a plain
    // file.
    if (!name.empty() && name[0] == '.') return false;  // the nearest thing to a hidden file
    // The name found on disk must equal, ignoring case, the requested base name and extension
    // joined by ".". The comparison uses the requested spelling, so "SAVE.DAT" matches a listed
    // "save.dat".
    return EqualsNoCase(name, FileBaseName(path) + "." + FileExtension(path));
}

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string ChangeCurrentFolder(std::string_view path) {
    std::string previous = CurrentFolder();
    if (path.size() >= 2 && path[1] == ':') {
        // Drive letters do not exist here; nothing to change.
    }
    return previous;
}

std::string NewGuidText() {
    std::random_device device;
    // The generator is seeded with one value from the device, and one GUID is made per call.
    std::mt19937_64 random(device());
    uint64_t a = random(), b = random();
    char text[40];
    // The result is 8-4-4-4-12 upper-case hex digits, 36 characters plus NUL in a 40-byte buffer.
    // The third group's top nibble is forced to 4 (version 4). The fourth group's top two bits are
    // forced to binary 10 (the variant).
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>((a & 0x0FFF) | 0x4000),
                  static_cast<unsigned>(((b >> 48) & 0x3FFF) | 0x8000),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    return text;
}

Status CreateFolder(std::string_view path) {
    // The process umask reduces the 0777 permissions.
    if (mkdir(NativePath(path).c_str(), 0777) != 0) return LastSystemError("cannot create the folder " + std::string(path));
    return Success();
}

Status RemoveFile(std::string_view path) {
    if (unlink(NativePath(path).c_str()) != 0) return LastSystemError("cannot remove " + std::string(path));
    return Success();
}

Status RemoveEmptyFolder(std::string_view path) {
    if (rmdir(NativePath(path).c_str()) != 0) return LastSystemError("cannot remove the folder " + std::string(path));
    return Success();
}

Status MoveFileTo(std::string_view from, std::string_view to) {
    const std::string what = "cannot move " + std::string(from) + " to " + std::string(to);
    struct stat st {};
    // POSIX rename silently replaces an existing target. The target is therefore tested first, so
    // that this call fails the way MoveFileA does on Windows.
    if (stat(NativePath(to).c_str(), &st) == 0) return Fail(what + ": the target exists", ErrorCode::BadValue);
    if (rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0) return LastSystemError(what);
    return Success();
}

Status RenameReplacing(std::string_view from, std::string_view to) {
    // rename replaces an existing target. Within one file system the name switches in a single
    // step, which lets ReplacingFile::Commit swap in a finished file.
    if (rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0) {
        return LastSystemError("cannot rename " + std::string(from) + " to " + std::string(to));
    }
    return Success();
}

Result<uint64_t> FileSize(std::string_view path) {
    struct stat st {};
    if (stat(NativePath(path).c_str(), &st) != 0) return LastSystemError("cannot find " + std::string(path));
    // A folder, device or other non-regular entry is reported as NotFound, as the Windows backend
    // does for folders.
    if (!S_ISREG(st.st_mode)) return Fail(std::string(path) + " is not a file", ErrorCode::NotFound);
    return static_cast<uint64_t>(st.st_size);
}

Result<FileIdentity> IdentifyFile(std::string_view path) {
    struct stat st {};
    if (stat(NativePath(path).c_str(), &st) != 0) return LastSystemError("cannot find " + std::string(path));
    // Device and inode number stay the same under every path that reaches the file, including hard
    // links and "..".
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

InputFile::~InputFile() { Close(); }

Status InputFile::Open(std::string_view path) {
    // Any descriptor still held from an earlier Open is released before the handle is overwritten.
    Close();
    const std::string what = "cannot open " + std::string(path);
    int fd = open(NativePath(path).c_str(), O_RDONLY);
    if (fd < 0) return LastSystemError(what);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        Error error = LastSystemError(what);
        close(fd);
        return error;
    }
    // O_RDONLY succeeds on folders, so anything other than a regular file is refused here.
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return Fail(what + ": not a file", ErrorCode::NotFound);
    }
    m_handle = HandleOf(fd);
    m_size = static_cast<uint64_t>(st.st_size);
    return Success();
}

Status InputFile::ReadAt(uint64_t offset, std::span<uint8_t> buffer) {
    if (!m_handle) return Fail("read from a file that is not open");
    size_t done = 0;
    while (done < buffer.size()) {
        // pread takes its offset per call and leaves the descriptor's position alone. The loop
        // also continues after short reads: for example, 300 bytes asked for and 200 returned
        // leaves 100 to fetch at offset+200.
        ssize_t n = pread(FdOf(m_handle), buffer.data() + done, buffer.size() - done,
                          static_cast<off_t>(offset + done));
        if (n < 0) return LastSystemError("cannot read");
        // End of file comes before the buffer is full. Reading 100 bytes at 4000 from a 4050-byte
        // file reports offset 4100.
        if (n == 0) return Fail("the file ends before offset " + std::to_string(offset + buffer.size()), ErrorCode::Truncated);
        done += static_cast<size_t>(n);
    }
    return Success();
}

void InputFile::Close() {
    if (m_handle) close(FdOf(m_handle));
    m_handle = nullptr;
    m_size = 0;
}

OutputFile::~OutputFile() { Close().IgnoreError(); }  // whoever cared has closed it

Status OutputFile::Create(std::string_view path, CreateMode mode) {
    (void)Close();  // a file still open from before is done with
    // NewOnly uses O_EXCL, so the call fails when the name exists; ReplacingFile::Create relies on
    // this to find a free temporary name. Replace truncates an existing file to zero length.
    const int flags = O_WRONLY | O_CREAT | (mode == CreateMode::NewOnly ? O_EXCL : O_TRUNC);
    int fd = open(NativePath(path).c_str(), flags, 0666);
    if (fd < 0) return LastSystemError("cannot create " + std::string(path));
    m_handle = HandleOf(fd);
    return Success();
}

Status OutputFile::Write(std::span<const uint8_t> bytes) {
    if (!m_handle) return Fail("write to a file that is not open");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(FdOf(m_handle), bytes.data() + done, bytes.size() - done);
        if (n < 0) return LastSystemError("cannot write");
        // A write that reports zero bytes would otherwise make this loop spin forever.
        if (n == 0) return Fail("cannot write: nothing was written", ErrorCode::Io);
        done += static_cast<size_t>(n);
    }
    return Success();
}

Status OutputFile::Close() {
    if (!m_handle) return Success();
    const int fd = FdOf(m_handle);
    // The handle is cleared before closing, so a failing close is never tried twice. close can
    // report a write error that was delayed until then.
    m_handle = nullptr;
    if (close(fd) != 0) return LastSystemError("cannot finish writing");
    return Success();
}

}  // namespace kestrova
