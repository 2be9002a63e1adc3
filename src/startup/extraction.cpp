#include "startup/extraction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "startup/package_directory.h"
#include "startup/references.h"

namespace kestrova {
namespace {

constexpr uint32_t kInflateBaseMs = 60'000;
constexpr uint64_t kInflateMsPerMiB = 4'000;
constexpr uint32_t kLongestWaitMs = 0xFFFFFFF0u;

constexpr std::array<std::string_view, 6> kDeviceNames = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

bool IsDeviceName(std::string_view name) {
    // Windows reads "nul.txt" and "COM1 .dat" as the device too: the part before the first dot counts.
    const std::string base = TrimRight(name.substr(0, name.find('.')));
    for (std::string_view device : kDeviceNames) {
        if (EqualsNoCase(base, device)) return true;
    }
    return base.size() == 4 && (StartsWithNoCase(base, "COM") || StartsWithNoCase(base, "LPT")) &&
           base[3] >= '1' && base[3] <= '9';
}

// Entries are numbered from 1 in traces, the settings record being entry 1.
std::string Entry(size_t index) { return "entry " + std::to_string(index + 1); }

// Where the packed data ends: at the directory, found from the trailer as at start. A trailer that
// does not give a usable length leaves the whole file.
uint64_t PackedDataEnd(InputFile& exe) {
    const uint64_t size = exe.Size();
    if (size < kTrailerSize) return size;
    std::string trailer(kTrailerSize, '\0');
    if (!exe.ReadAt(size - kTrailerSize, {reinterpret_cast<uint8_t*>(trailer.data()), trailer.size()})) return size;
    const std::optional<int32_t> length = DirectoryLengthFromTrailer(trailer, size);
    return length ? size - kTrailerSize - static_cast<uint64_t>(*length) : size;
}

// The path an entry is extracted to, its subfolder made; nothing for a name that could leave TempDir.
std::optional<std::string> ExtractionTarget(const ProcessState& state, const DirectoryEntry& entry,
                                            bool useSubfolders) {
    if (!IsSafeEntryName(entry.FileName)) return std::nullopt;
    if (!useSubfolders || entry.Subfolder.empty()) return state.TempDir + "\\" + entry.FileName;
    if (!IsSafeSubfolder(entry.Subfolder)) return std::nullopt;
    const std::string folder = state.TempDir + "\\" + TrimTrailingBackslash(entry.Subfolder);
    MakePath(folder);
    return folder + "\\" + entry.FileName;
}

// Copies size bytes at offset `at` of the executable into a new file, in chunks through the buffer.
bool CopyOut(InputFile& exe, uint64_t at, uint64_t size, const std::string& path, std::vector<uint8_t>& buffer) {
    OutputFile out;
    if (!out.Create(path)) return false;
    uint64_t done = 0;
    bool ok = true;
    while (ok && done < size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
        ok = exe.ReadAt(at + done, {buffer.data(), n}) && out.Write({buffer.data(), n});
        done += n;
    }
    ok = out.Close() && ok;
    if (!ok) RemoveFile(path);   // a movie cut short is worse than a missing one
    return ok;
}

bool SamePath(std::string_view a, std::string_view b) {
    return EqualsNoCase(TrimTrailingBackslash(a), TrimTrailingBackslash(b));
}

// The program file of a helper the package carries: where it was extracted, when it was.
std::string HelperProgram(const ProcessState& state, const PackageState& package, std::string_view name) {
    return PackedCopyPath(state, package, name);
}

// Removes the subfolders extraction made, deepest first, each only when it is empty.
void RemoveEmptySubfolders(const ProcessState& state, const PackageState& package) {
    if (package.Settings.UseSubfolders != 1) return;
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        const DirectoryEntry& e = package.Directory[i];
        if (e.ExtractedPath.empty() || e.Subfolder.empty() || !IsSafeSubfolder(e.Subfolder)) continue;
        std::string folder = state.TempDir + "\\" + TrimTrailingBackslash(e.Subfolder);
        while (folder.size() > state.TempDir.size() && RemoveEmptyFolder(folder)) folder = CutAtLast(folder, '\\');
    }
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (!IsPlainFileName(name) || IsDeviceName(name)) return false;
    // A compressed entry becomes its name without the "$": that name must be just as safe.
    return name.back() != '$' || IsSafeEntryName(name.substr(0, name.size() - 1));
}

bool IsSafeSubfolder(std::string_view subfolder) {
    std::string_view s = subfolder;
    if (!s.empty() && s.back() == '\\') s.remove_suffix(1);
    if (s.empty()) return false;
    for (const std::string& part : Split(s, "\\")) {
        if (!IsSafeEntryName(part)) return false;
    }
    return true;
}

uint32_t InflateTimeoutMs(uint64_t compressedBytes) {
    const uint64_t ms = kInflateBaseMs + kInflateMsPerMiB * (compressedBytes >> 20);
    return static_cast<uint32_t>(std::min<uint64_t>(ms, kLongestWaitMs));
}

void ExtractFiles(ProcessState& state, PackageState& package) {
    InputFile exe;
    if (package.DataStart < 0 || !exe.Open(state.ExePath)) {
        Trace("file", "packed files unreadable");
        return;
    }
    const uint64_t dataEnd = PackedDataEnd(exe);
    const bool useSubfolders = package.Settings.UseSubfolders == 1;

    // One buffer for the whole extraction, as large as the largest chunk needs.
    int64_t largest = 0;
    for (size_t i = 1; i < package.Directory.size(); ++i) largest = std::max<int64_t>(largest, package.Directory[i].Size);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(largest, kExtractChunkBytes)));

    uint64_t pos = static_cast<uint64_t>(package.DataStart);
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        DirectoryEntry& e = package.Directory[i];
        if (e.Size < 0) {
            // Where the following entries lie is unknown from here on.
            Trace("file", Entry(i) + " has a negative size: it and the rest are not extracted");
            break;
        }
        const uint64_t at = pos;
        const uint64_t size = static_cast<uint64_t>(e.Size);
        pos += size;
        if (at > dataEnd || size > dataEnd - at) {
            Trace("file", Entry(i) + " " + e.FileName + " reaches past the packed data: not extracted");
            continue;
        }
        const std::optional<std::string> path = ExtractionTarget(state, e, useSubfolders);
        if (!path) {
            Trace("file", Entry(i) + " refused: [" + e.FileName + "] in [" + e.Subfolder +
                              "] would leave the working folder");
            continue;
        }
        if (e.Kind == "SDF") state.ProjectFilePath = *path;
        e.ExtractedPath = *path;
        if (CopyOut(exe, at, size, *path, buffer)) {
            Trace("file", "extracted " + *path + " " + std::to_string(size));
        } else {
            Trace("file", "could not write " + *path);
        }
    }
}

void ExpandCompressedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs) {
    const std::string inflate = HelperProgram(state, package, kInflateProgram);
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        DirectoryEntry& e = package.Directory[i];
        if (e.ExtractedPath.empty() || e.ExtractedPath.back() != '$') continue;
        const std::string compressed = e.ExtractedPath;
        e.ExtractedPath.pop_back();
        if (!FileExists(compressed)) continue;

        // The inflate program is looked for in TempDir, the current folder while it runs.
        const std::string previous = ChangeCurrentFolder(state.TempDir);
        const ProgramStart start{FileExists(inflate) ? inflate : std::string(), "inflate " + compressed,
                                 WindowShow::MinimizedFocused};
        const ProgramRun run = programs.Run(start, InflateTimeoutMs(static_cast<uint64_t>(std::max(e.Size, 0))));
        ChangeCurrentFolder(previous);
        Trace("file", "inflate " + compressed + (run.Ended ? " exit " + std::to_string(run.ExitCode)
                                                           : std::string(run.Started ? " did not end" : " not started")));
        // The runner has waited for the program (or ended it): nothing reads the compressed file now.
        RemoveFile(compressed);
    }
}

void ReadProjectText(ProcessState& state) {
    if (state.ProjectFilePath.empty() || !FileExists(state.ProjectFilePath)) return;
    const std::optional<uint64_t> size = FileSize(state.ProjectFilePath);
    if (!size || *size > kMaxProjectTextBytes) {
        Trace("file", "project description too large or unreadable");
        return;
    }
    std::optional<std::string> text = ReadWholeFile(state.ProjectFilePath);
    if (text) state.ProjectText = std::move(*text);
    Trace("file", "project description " + std::to_string(state.ProjectText.size()) + " bytes");
}

void InstallPlugins(const ProcessState& state, const PackageState& package, const ProjectTables& tables,
                    IProgramRunner& programs, std::string_view flag) {
    if (tables.PluginTable.empty()) return;
    const std::string registrar = HelperProgram(state, package, kRegisterProgram);
    for (const PluginEntry& plugin : tables.PluginTable) {
        if (!IsSafeEntryName(plugin.Name)) {
            Trace("plugin", "refused: [" + plugin.Name + "] is not a plain file name");
            continue;
        }
        const std::string installed = TrimTrailingBackslash(state.SharedDir) + "\\" + plugin.Name;
        if (flag == "+" && !MoveFileTo(PackedCopyPath(state, package, plugin.Name), installed)) {
            Trace("plugin", "not moved (already installed?): " + installed);
        }
        // Plug-in objects are created by ProgID later on: the registration must be done by then.
        const ProgramStart start{registrar, QuotedProgram(registrar) + " " + installed + std::string(flag),
                                 WindowShow::MinimizedFocused};
        const ProgramRun run = programs.Run(start, kRegisterTimeoutMs);
        Trace("plugin", "register " + installed + std::string(flag) +
                            (run.Ended ? " exit " + std::to_string(run.ExitCode) : std::string(" failed")));
    }
}

void RemoveExtractedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs,
                          IResourceSource& resources) {
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        const std::string& path = package.Directory[i].ExtractedPath;
        if (!path.empty() && FileExists(path) && !RemoveFile(path)) Trace("stop", "still in use: " + path);
    }
    RemoveEmptySubfolders(state, package);
    if (package.Settings.IsScreenSaver != 0) return;
    // A window player named *.scr extracts straight into the temporary folder: that folder stays.
    if (state.TempDir.empty() || SamePath(state.TempDir, state.WinTempDir)) {
        Trace("stop", "working folder is the temporary folder itself: kept");
        return;
    }
    ChangeCurrentFolder(state.OrgDir);
    std::string uninstall = WriteResourceFile(resources, state, kUninstallProgram, state.WinDir, false, false);
    // Current Windows does not let a program write into the Windows folder.
    if (uninstall.empty()) uninstall = WriteResourceFile(resources, state, kUninstallProgram, state.WinTempDir, false, false);
    if (uninstall.empty()) uninstall = state.WinDir + "\\" + std::string(kUninstallProgram);   // an older copy, maybe
    programs.Start({uninstall, QuotedProgram(uninstall) + " RMDIR " + state.TempDir, WindowShow::Hidden});
}

std::string WriteResourceFile(IResourceSource& resources, const ProcessState& state, std::string_view name,
                              std::string_view folder, bool keepExisting, bool trimZeros) {
    if (!IsSafeEntryName(name)) return {};
    std::string where(folder);
    if (!PathExists(where)) {
        const char* temp = std::getenv("TEMP");
        where = temp ? std::string(temp) : CutAtLast(state.ExePath, '\\');
    }
    const std::string path = TrimTrailingBackslash(where) + "\\" + std::string(name);
    if (keepExisting && FileExists(path)) return path;

    std::optional<std::vector<uint8_t>> bytes = resources.CustomResource(name);
    if (!bytes) {
        Trace("file", "no resource " + std::string(name));
        return {};
    }
    for (int i = 0; trimZeros && i < 7 && !bytes->empty() && bytes->back() == 0; ++i) bytes->pop_back();
    OutputFile out;
    if (!out.Create(path)) {
        Trace("file", "cannot write " + path);
        return {};
    }
    const bool written = out.Write(*bytes);
    if (!out.Close() || !written) {
        RemoveFile(path);
        Trace("file", "cannot write " + path);
        return {};
    }
    return path;
}

}  // namespace kestrova
