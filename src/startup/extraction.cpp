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

// The path an entry is extracted to, its subfolder made (a folder that cannot be made shows when the
// file is written); nothing for a name that could leave TempDir.
std::optional<std::string> ExtractionTarget(const ProcessState& state, const DirectoryEntry& entry,
                                            bool useSubfolders) {
    if (!IsSafeEntryName(entry.FileName)) return std::nullopt;
    if (!useSubfolders || entry.Subfolder.empty()) return state.TempDir + "\\" + entry.FileName;
    if (!IsSafeSubfolder(entry.Subfolder)) return std::nullopt;
    const std::string folder = state.TempDir + "\\" + TrimTrailingBackslash(entry.Subfolder);
    MakePath(folder).IgnoreError();
    return folder + "\\" + entry.FileName;
}

// Copies size bytes at offset `at` of the executable into the file, in chunks through the buffer. The
// file appears only when complete: a movie cut short is worse than a missing one.
Status CopyOut(InputFile& exe, uint64_t at, uint64_t size, const std::string& path, std::vector<uint8_t>& buffer) {
    ReplacingFile out;
    TRY(out.Create(path));
    for (uint64_t done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
        TRY(exe.ReadAt(at + done, {buffer.data(), n}));
        TRY(out.Write({buffer.data(), n}));
        done += n;
    }
    return out.Commit();
}

bool SamePath(std::string_view a, std::string_view b) {
    return EqualsNoCase(TrimTrailingBackslash(a), TrimTrailingBackslash(b));
}

// How a helper program's run went, for the trace: "exit N", "did not end" or why it did not start.
std::string RunOutcome(const Result<ProgramRun>& run) {
    if (!run) return "not started (" + run.error().message() + ")";
    return run->Ended ? "exit " + std::to_string(run->ExitCode) : std::string("did not end");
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
        // A folder that is not empty (or in use) stays, and so do its parents.
        while (folder.size() > state.TempDir.size() && RemoveEmptyFolder(folder).ok()) folder = CutAtLast(folder, '\\');
    }
}

}  // namespace

bool IsSafeEntryName(std::string_view name) {
    if (!IsPlainFileName(name) || IsDeviceName(name)) return false;
    // A compressed entry becomes its name without the "$": that name must be just as safe.
    return !IsCompressedName(name) || IsSafeEntryName(ExpandedName(name));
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

Status ExtractFiles(ProcessState& state, PackageState& package) {
    if (package.DataStart < 0) return Fail("packed files unreadable: no settings record");
    InputFile exe;
    if (Status opened = exe.Open(state.ExePath); !opened) return opened.error().Within("packed files unreadable");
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
        if (e.Kind == kProjectDescriptionKind) state.ProjectFilePath = *path;
        e.ExtractedPath = *path;
        if (Status copied = CopyOut(exe, at, size, *path, buffer); copied) {
            Trace("file", "extracted " + *path + " " + std::to_string(size));
        } else {
            Trace("file", "could not write " + *path + ": " + copied.error().message());
        }
    }
    return Success();
}

void ExpandCompressedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs) {
    const std::string inflate = HelperProgram(state, package, kInflateProgram);
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        DirectoryEntry& e = package.Directory[i];
        if (!IsCompressedName(e.ExtractedPath)) continue;
        const std::string compressed = e.ExtractedPath;
        e.ExtractedPath.pop_back();
        if (!FileExists(compressed)) continue;

        // The inflate program is looked for in TempDir, the current folder while it runs.
        const std::string previous = ChangeCurrentFolder(state.TempDir);
        const ProgramStart start{FileExists(inflate) ? inflate : std::string(), "inflate " + compressed,
                                 WindowShow::MinimizedFocused};
        const Result<ProgramRun> run =
            programs.Run(start, InflateTimeoutMs(static_cast<uint64_t>(std::max(e.Size, 0))));
        ChangeCurrentFolder(previous);
        Trace("file", "inflate " + compressed + " " + RunOutcome(run));
        // The runner has waited for the program (or ended it): nothing reads the compressed file now. A
        // file that cannot be removed is removed with the working folder at the end.
        RemoveFile(compressed).IgnoreError();
    }
}

Status ReadProjectText(ProcessState& state) {
    if (state.ProjectFilePath.empty() || !FileExists(state.ProjectFilePath)) return Success();
    const Result<uint64_t> size = FileSize(state.ProjectFilePath);
    if (!size || *size > kMaxProjectTextBytes) return Fail("project description too large or unreadable");
    TRY_ASSIGN(state.ProjectText, ReadWholeFile(state.ProjectFilePath));
    Trace("file", "project description " + std::to_string(state.ProjectText.size()) + " bytes");
    return Success();
}

char RegisterFlag(PluginAction action) { return action == PluginAction::Install ? '+' : '-'; }

Status InstallPlugin(const ProcessState& state, const PackageState& package, const PluginEntry& plugin,
                     IProgramRunner& programs, PluginAction action) {
    if (!IsSafeEntryName(plugin.Name)) return Fail("refused: [" + plugin.Name + "] is not a plain file name");
    const std::string registrar = HelperProgram(state, package, kRegisterProgram);
    const std::string installed = TrimTrailingBackslash(state.SharedDir) + "\\" + plugin.Name;
    if (action == PluginAction::Install) {
        if (Status moved = MoveFileTo(PackedCopyPath(state, package, plugin.Name), installed); !moved) {
            Trace("plugin", "not moved (already installed?): " + installed);  // the copy there is registered
        }
    }
    // Plug-in objects are created by ProgID later on: the registration must be done by then.
    const std::string target = installed + RegisterFlag(action);
    const ProgramStart start{registrar, QuotedProgram(registrar) + " " + target, WindowShow::MinimizedFocused};
    const Result<ProgramRun> run = programs.Run(start, kRegisterTimeoutMs);
    Trace("plugin", "register " + target + " " + RunOutcome(run));
    if (!run) return run.error();
    if (!run->Ended) return Fail("register " + target + " did not end");
    return Success();
}

void InstallPlugins(const ProcessState& state, const PackageState& package, const ProjectTables& tables,
                    IProgramRunner& programs, PluginAction action) {
    for (const PluginEntry& plugin : tables.PluginTable) {
        // A plug-in that fails is missing later, when the movie asks for it; the others still work.
        if (Status done = InstallPlugin(state, package, plugin, programs, action); !done) {
            Trace("plugin", done.error().message());
        }
    }
}

Status RemoveExtractedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs,
                            IResourceSource& resources) {
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        const std::string& path = package.Directory[i].ExtractedPath;
        // A file still in use stays; the uninstall program removes it with the folder later.
        if (path.empty() || !FileExists(path)) continue;
        if (Status removed = RemoveFile(path); !removed) Trace("stop", "still in use: " + path);
    }
    RemoveEmptySubfolders(state, package);
    if (package.Settings.IsScreenSaver != 0) return Success();
    // A window player named *.scr extracts straight into the temporary folder: that folder stays.
    if (state.TempDir.empty() || SamePath(state.TempDir, state.WinTempDir)) {
        Trace("stop", "working folder is the temporary folder itself: kept");
        return Success();
    }
    ChangeCurrentFolder(state.OrgDir);
    Result<std::string> uninstall =
        WriteResourceFile(resources, state, kUninstallProgram, state.WinDir, ExistingFile::Replace, TrailingZeros::Keep);
    // Current Windows does not let a program write into the Windows folder.
    if (!uninstall) {
        Trace("file", uninstall.error().message());
        uninstall = WriteResourceFile(resources, state, kUninstallProgram, state.WinTempDir, ExistingFile::Replace,
                                      TrailingZeros::Keep);
    }
    if (!uninstall) Trace("file", uninstall.error().message());
    const std::string program = uninstall.ValueOr(state.WinDir + "\\" + std::string(kUninstallProgram));  // an older copy, maybe
    return programs.Start({program, QuotedProgram(program) + " RMDIR " + state.TempDir, WindowShow::Hidden});
}

Result<std::string> WriteResourceFile(IResourceSource& resources, const ProcessState& state, std::string_view name,
                                      std::string_view folder, ExistingFile existing, TrailingZeros zeros) {
    if (!IsSafeEntryName(name)) return Fail("refused resource name [" + std::string(name) + "]", ErrorCode::BadValue);
    std::string where(folder);
    if (!PathExists(where)) {
        const char* temp = std::getenv("TEMP");
        where = temp ? std::string(temp) : CutAtLast(state.ExePath, '\\');
    }
    const std::string path = TrimTrailingBackslash(where) + "\\" + std::string(name);
    if (existing == ExistingFile::Keep && FileExists(path)) return path;

    TRY_ASSIGN(std::vector<uint8_t> bytes, resources.CustomResource(name));
    for (int i = 0; zeros == TrailingZeros::Trim && i < 7 && !bytes.empty() && bytes.back() == 0; ++i) bytes.pop_back();
    ReplacingFile out;
    TRY(out.Create(path));
    TRY(out.Write(bytes));
    TRY(out.Commit());
    return path;
}

}  // namespace kestrova
