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

bool IsDeviceName(std::string_view name) {
    // Windows takes these as devices whatever the extension: "nul.txt" is the null device too.
    const std::string base = ToUpper(Trim(name.substr(0, name.find('.'))));
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view d : kPlain) {
        if (base == d) return true;
    }
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '0' && base[3] <= '9';
}

Status WriteEntry(InputFile& package, const PackedEntryView& e, bool expand, const std::string& target) {
    OutputFile out;
    if (!out.Create(target)) return Fail("cannot create " + target);
    ByteSink sink = [&out](std::span<const uint8_t> bytes) { return out.Write(bytes); };
    const uint64_t size = static_cast<uint64_t>(e.entry.Size);
    Status s = expand ? InflateRange(package, e.offset, size, sink) : CopyRange(package, e.offset, size, sink);
    const bool closed = out.Close();
    if (s && !closed) s = Fail("the output could not be written");
    if (!s) RemoveFile(target);  // no half file left behind
    return s;
}

}  // namespace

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
    if (!package.Open(packagePath)) return Fail("cannot open " + std::string(packagePath));
    TRY_ASSIGN(const PackageView view, ReadPackage(package));
    if (!PathExists(folder) && !CreateFolder(folder)) return Fail("cannot create the folder " + std::string(folder));

    ExtractReport report;
    std::vector<std::string> targets;  // upper-cased, to refuse a second entry landing on the same file
    for (const PackedEntryView& e : view.entries) {
        const std::string label = "entry " + std::to_string(e.index) + " (" + HostText(e.entry.FileName) + ")";
        const bool compressed = !e.entry.FileName.empty() && e.entry.FileName.back() == '$';
        const bool expand = compressed && !options.raw;
        const std::string name = expand ? e.entry.FileName.substr(0, e.entry.FileName.size() - 1) : e.entry.FileName;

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
            if (!PathExists(targetFolder) && !CreateFolder(targetFolder)) {
                report.problems.push_back(label + ": cannot create " + targetFolder);
                continue;
            }
        }
        const std::string target = JoinHostPath(targetFolder, HostText(name));
        const std::string key = ToUpper(target);
        if (std::find(targets.begin(), targets.end(), key) != targets.end()) {
            report.problems.push_back("refused " + label + ": an earlier entry was already written to " + target);
            continue;
        }
        targets.push_back(key);
        if (Status s = WriteEntry(package, e, expand, target); !s) {
            report.problems.push_back(s.error().Within(label).message());
            continue;
        }
        report.written.push_back(target);
    }
    return report;
}

}  // namespace kestrova::pack
