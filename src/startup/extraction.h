#pragma once
// The packed files at start and at the end of a run: copied out of the executable into TempDir,
// compressed ones expanded by the package's inflate program, the project description read, plug-ins
// installed into SharedDir; at the end the extracted files deleted and TempDir handed to the
// uninstall program, which the player carries as a resource.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/processes.h"
#include "platform/resources.h"
#include "startup/package_format.h"
#include "startup/process_state.h"
#include "startup/project_file.h"

namespace kestrova {

// Packed files are copied through one buffer of at most this many bytes.
inline constexpr size_t kExtractChunkBytes = 524288;
// A project description is a small text; a larger "SDF" file is not read.
inline constexpr uint64_t kMaxProjectTextBytes = 64ull << 20;
// How long a registration may take before the player goes on without it.
inline constexpr uint32_t kRegisterTimeoutMs = 30'000;

// A name from the directory or the project that may be joined to a folder: one plain name, and not
// a device such as CON, NUL, COM1 or LPT1 (with or without an extension); a name ending in "$" must
// be as safe without it, since that is the name it is expanded to.
bool IsSafeEntryName(std::string_view name);

// A subfolder from the directory: plain names separated by "\" (one final "\" is allowed).
bool IsSafeSubfolder(std::string_view subfolder);

// How long the inflate program may take for a compressed file of this many bytes: generous, since
// it must finish reading before the player deletes the file.
uint32_t InflateTimeoutMs(uint64_t compressedBytes);

// Copies entries 2..N into TempDir (or TempDir\Subfolder with UseSubfolders 1) and sets their
// ExtractedPath, and ProjectFilePath for the "SDF" entry. The executable is read once, front to back.
// Entries that are not extracted (ExtractedPath stays empty, a trace line says why): a name or
// subfolder that could leave TempDir, an entry that reaches past the packed data (before the
// directory), and every entry from one with a negative size on. Each file appears only when written in
// full (a file of its name already there is replaced then, and kept when the write fails). Fails only
// when the packed files cannot be read at all.
Status ExtractFiles(ProcessState& state, PackageState& package);

// Runs the inflate program for every extracted file whose name ends in "$", waits for it to end, then
// deletes the compressed file; ExtractedPath then names the expanded file.
void ExpandCompressedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs);

// The project description file, as it is, into ProjectText. No description is no failure; one that
// is too large or cannot be read is, and ProjectText stays empty.
Status ReadProjectText(ProcessState& state);

enum class PluginAction : uint8_t {
    Install,     // the file moves from where it was extracted into SharedDir, then is registered there
    Uninstall,   // the file in SharedDir is unregistered
};

// Register.exe's flag behind the plug-in's path: "+" registers, "-" unregisters.
char RegisterFlag(PluginAction action);

// Does the action for one plug-in of the table; fails when its name is not a plain file name or the
// package's Register.exe could not be run or did not end. (A plug-in already in SharedDir is no
// failure: the copy there is registered.)
Status InstallPlugin(const ProcessState& state, const PackageState& package, const PluginEntry& plugin,
                     IProgramRunner& programs, PluginAction action);

// InstallPlugin for every plug-in of the table; a plug-in that fails is traced and the next one goes on.
void InstallPlugins(const ProcessState& state, const PackageState& package, const ProjectTables& tables,
                    IProgramRunner& programs, PluginAction action);

// Deletes the extracted files (and the subfolders they leave empty). Unless the package is a screen
// saver or TempDir is the system's temporary folder itself, writes the uninstall program (into WinDir,
// or the temporary folder when WinDir is not writable) and starts it, hidden, to remove TempDir.
// Fails when the uninstall program could not be started (TempDir then stays).
Status RemoveExtractedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs,
                            IResourceSource& resources);

// What WriteResourceFile does with a file that is there already, and with the resource's last bytes.
enum class ExistingFile : uint8_t { Replace, Keep };
enum class TrailingZeros : uint8_t { Keep, Trim };  // Trim: up to 7 final zero bytes go

// Writes the resource of type "CUSTOM" with this name into folder (or, when folder does not exist,
// the folder named by TEMP, else the executable's folder). Returns the file's path; a failure leaves
// no partly written file, and an older file of that name as it was.
Result<std::string> WriteResourceFile(IResourceSource& resources, const ProcessState& state, std::string_view name,
                                      std::string_view folder, ExistingFile existing, TrailingZeros zeros);

}  // namespace kestrova
