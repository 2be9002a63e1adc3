#pragma once
// The packed files at start and at the end of a run: copied out of the executable into TempDir,
// compressed ones expanded by the package's inflate program, the project description read, plug-ins
// installed into SharedDir; at the end the extracted files deleted and TempDir handed to the
// uninstall program, which the player carries as a resource.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/processes.h"
#include "platform/resources.h"
#include "startup/process_state.h"
#include "startup/project_file.h"

namespace kestrova {

// Packed files are copied through one buffer of at most this many bytes.
inline constexpr size_t kExtractChunkBytes = 524288;
// A project description is a small text; a larger "SDF" file is not read.
inline constexpr uint64_t kMaxProjectTextBytes = 64ull << 20;
inline constexpr std::string_view kUninstallProgram = "QXUNINST.EXE";
inline constexpr std::string_view kInflateProgram = "inflate.exe";
inline constexpr std::string_view kRegisterProgram = "Register.exe";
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
// directory), and every entry from one with a negative size on. A file that cannot be written in full
// is removed again.
void ExtractFiles(ProcessState& state, PackageState& package);

// Runs the inflate program for every extracted file whose name ends in "$", waits for it to end, then
// deletes the compressed file; ExtractedPath then names the expanded file.
void ExpandCompressedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs);

// The project description file, as it is, into ProjectText; nothing when there is none.
void ReadProjectText(ProcessState& state);

// For every plug-in of the table: with flag "+" its file moves from where it was extracted into
// SharedDir; then the package's Register.exe registers ("+") or unregisters ("-") it there.
void InstallPlugins(const ProcessState& state, const PackageState& package, const ProjectTables& tables,
                    IProgramRunner& programs, std::string_view flag);

// Deletes the extracted files (and the subfolders they leave empty). Unless the package is a screen
// saver or TempDir is the system's temporary folder itself, writes the uninstall program (into WinDir,
// or the temporary folder when WinDir is not writable) and starts it, hidden, to remove TempDir.
void RemoveExtractedFiles(const ProcessState& state, PackageState& package, IProgramRunner& programs,
                          IResourceSource& resources);

// Writes the resource of type "CUSTOM" with this name into folder (or, when folder does not exist,
// the folder named by TEMP, else the executable's folder). keepExisting leaves a file that is there;
// trimZeros removes up to 7 final zero bytes. Returns the file's path, or empty on any failure (a
// partly written file is removed).
std::string WriteResourceFile(IResourceSource& resources, const ProcessState& state, std::string_view name,
                              std::string_view folder, bool keepExisting, bool trimZeros);

}  // namespace kestrova
