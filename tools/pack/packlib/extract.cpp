/*
 * Writes each entry of a package into a folder. ExtractPackage opens and reads the package, checks
 * each entry's name and subfolder with UnsafeNameReason, builds the target path, and hands the
 * entry to WriteEntry, which inflates compressed entries or copies them as stored. A problem with
 * one entry goes into the report and the loop moves on to the next. Only failing to open or read
 * the package, or to make the top folder, ends the call with an error.
 */
#include "tools/pack/packlib/extract.h"

#include <algorithm>
#include <array>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "tools/pack/packlib/host_paths.h"
#include "tools/pack/packlib/package_input.h"
#include "tools/pack/packlib/zlib_stream.h"

namespace kestrova::pack {
namespace {

// The entry appears under its name only when complete: a failure leaves no half file, and a file of
// that name already in the folder as it was.
Status WriteEntry(InputFile& package, const PackedEntryView& e, bool expand, const std::string& target) {
    ReplacingFile out;
    TRY(out.Create(target));
    ByteSink sink = [&out](std::span<const uint8_t> bytes) { return out.Write(bytes).ok(); };
    const uint64_t size = static_cast<uint64_t>(e.entry.Size);
    TRY(expand ? InflateRange(package, e.offset, size, sink) : CopyRange(package, e.offset, size, sink));
    return out.Commit();
}

}  // namespace

// The order of checks decides which reason is given: "a/b" reports the separator and "C:" reports
// the colon before the plain-name and device tests run.
std::string UnsafeNameReason(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name == "." || name == "..") return "names a folder, not a file";
    if (name.find_first_of("/\\") != std::string_view::npos) return "holds a path separator";
    if (name.find(':') != std::string_view::npos) return "holds \":\" (a drive or stream)";
    if (!IsPlainFileName(name)) return "is not a plain file name";
    if (IsDeviceName(name)) return "is a Windows device name";
    return {};
}

Result<ExtractReport> ExtractPackage(std::string_view packagePath, std::string_view folder,
                                     const ExtractOptions& options) {
    InputFile package;
    TRY(package.Open(packagePath));
    TRY_ASSIGN(const PackageView view, ReadPackage(package));
    // Only the top folder is made here; each subfolder is made per entry below, one level deep.
    if (!PathExists(folder)) TRY(CreateFolder(folder));

    ExtractReport report;
    std::vector<std::string> targets;  // upper-cased, to refuse a second entry landing on the same file
    for (const PackedEntryView& e : view.entries) {
        const std::string label = "entry " + std::to_string(e.index) + " (" + HostText(e.entry.FileName) + ")";
        const bool expand = IsCompressedName(e.entry.FileName) && !options.raw;
        // The name is checked after expansion, because that is the name written to disk.
        const std::string name(expand ? ExpandedName(e.entry.FileName) : e.entry.FileName);

        if (std::string why = UnsafeNameReason(name); !why.empty()) {
            report.problems.push_back("refused " + label + ": the name " + why);
            continue;
        }
        std::string targetFolder(folder);
        if (!e.entry.Subfolder.empty()) {
            if (std::string why = UnsafeNameReason(e.entry.Subfolder); !why.empty()) {
                report.problems.push_back("refused " + label + ": the subfolder \"" + HostText(e.entry.Subfolder) +
                                          "\" " + why);
                continue;
            }
            targetFolder = JoinHostPath(folder, HostText(e.entry.Subfolder));
            if (!PathExists(targetFolder)) {
                if (Status made = CreateFolder(targetFolder); !made) {
                    report.problems.push_back(made.error().Within(label).message());
                    continue;
                }
            }
        }
        const std::string target = JoinHostPath(targetFolder, HostText(name));
        // Keys are upper-cased, so two entries whose paths differ only in case are refused as the
        // same file.
        const std::string key = ToUpper(target);
        if (std::find(targets.begin(), targets.end(), key) != targets.end()) {
            report.problems.push_back("refused " + label + ": an earlier entry was already written to " + target);
            continue;
        }
        // The target is recorded before writing, so an entry whose write failed still blocks a
        // later entry with the same path.
        targets.push_back(key);
        if (Status s = WriteEntry(package, e, expand, target); !s) {
            report.problems.push_back(s.error().Within(label).message());
            continue;
        }
        // Only entries written in full are listed here.
        report.written.push_back(target);
    }
    return report;
}

}  // namespace kestrova::pack
