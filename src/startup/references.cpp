/*
 * Resolves names used by commands and project records into file paths. Token replacement reads
 * directories from ProcessState. ResolveReference scans the raw ProjectText again for a named
 * record. For packed objects, PackedCopyPath matches the file name against the package directory's
 * extracted files. RecordFilePath prefers a file outside the package and falls back to the packed
 * copy.
 */
#include "startup/references.h"

#include <array>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "startup/project_file.h"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 5> kReferenceKinds = {"APP", "VIDEO", "AUDIO", "MOVIE", "FILE"};

// The file name part of a path: after its last "\" (or "/", which Windows also reads as a separator).
std::string_view NamePart(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ExpandPathTokens(const ProcessState& state, std::string_view path) {
    const std::string withTemp = ReplaceNoCase(path, "%TMP%", TrimTrailingBackslash(state.TempDir));
    return ReplaceNoCase(withTemp, "%ORG%", TrimTrailingBackslash(state.OrgDir));
}

std::string ReplaceRecordTokens(const ProcessState& state, std::string_view path, std::string_view layout) {
    // Removing the backslash with the token avoids doubled separators: "%ORG%\%LAYOUT%\a.exe" with
    // no layout becomes "%ORG%\a.exe".
    const std::string withLayout = layout.empty() ? ReplaceNoCase(path, "%LAYOUT%\\", "")
                                                  : ReplaceNoCase(path, "%LAYOUT%", layout);
    return ReplaceNoCase(withLayout, "%ORG%", TrimTrailingBackslash(state.OrgDir));
}

std::string PackedCopyPath(const ProcessState& state, const PackageState& package, std::string_view path) {
    const std::string_view name = NamePart(path);
    // Entry 0 is the settings record; a compressed entry's ExtractedPath already names the expanded file.
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        const std::string& extracted = package.Directory[i].ExtractedPath;
        // Names match without regard to case and the first match in directory order wins; an empty
        // name never matches.
        if (!extracted.empty() && !name.empty() && EqualsNoCase(NamePart(extracted), name)) return extracted;
    }
    return TrimTrailingBackslash(state.TempDir) + "\\" + std::string(name);
}

std::string ResolveReference(const ProcessState& state, const PackageState& package, std::string_view reference) {
    const std::string s = Trim(reference);
    const size_t blank = s.find(' ');
    if (blank == std::string::npos || blank == 0) return {};
    const std::string_view kind = std::string_view(s).substr(0, blank);
    bool known = false;
    // The kind word is compared exactly, so "file Readme" is no reference; MOVIE records are found
    // here though ParseProject keeps no table for them.
    for (std::string_view k : kReferenceKinds) known = known || k == kind;
    if (!known) return {};
    // Only the first blank splits, so "FILE My Doc" looks for the name "My Doc".
    const std::string name = Trim(std::string_view(s).substr(blank));

    for (std::string_view record : ProjectRecords(state.ProjectText)) {
        const std::vector<std::string_view> fields = RecordFields(record);
        if (fields.front().empty()) return {};   // an empty record ends the search
        if (fields.front() != kind || !EqualsNoCase(KeyValue(fields, "NAME"), name)) continue;
        const std::string path = KeyValue(fields, "PATH");
        // Only a LINK of exactly "1" counts as packed, and the packed lookup uses just the name
        // part of the untransformed PATH.
        if (KeyValue(fields, "LINK") == "1") return PackedCopyPath(state, package, path);
        return ReplaceRecordTokens(state, path, KeyValue(fields, "LAYOUT"));
    }
    return {};
}

std::string RecordFilePath(const ProcessState& state, const PackageState& package, std::string_view path,
                           std::string_view layout) {
    std::string outside = ReplaceRecordTokens(state, path, layout);
    // The existence check uses the token-replaced path, while the fallback uses only the raw
    // path's file name.
    if (FileExists(outside)) return outside;
    return PackedCopyPath(state, package, path);
}

}  // namespace kestrova
