#pragma once
// Turning what commands and events name into one file path: a plain path, a path with the tokens
// %TMP% and %ORG% (and %LAYOUT% in project records), or a reference to a project object: a kind word
// (APP, VIDEO, AUDIO, MOVIE, FILE), a blank and the object's NAME. An object whose LINK is "1" was
// packed and is used from where extraction put it.

#include <string>
#include <string_view>

#include "startup/process_state.h"

namespace kestrova {

// "%TMP%" replaced by TempDir, then "%ORG%" by OrgDir (both without a final "\"), in any case.
std::string ExpandPathTokens(const ProcessState& state, std::string_view path);

// The tokens of a project record's PATH: "%LAYOUT%" becomes layout, or, with an empty layout,
// "%LAYOUT%\" goes away; then "%ORG%" becomes OrgDir. "%TMP%" stays as it is.
std::string ReplaceRecordTokens(const ProcessState& state, std::string_view path, std::string_view layout);

// Where the packed copy of the file that path names lies: the extracted file of that name (in its
// subfolder, when extraction used one), else TempDir + "\" + the name.
std::string PackedCopyPath(const ProcessState& state, const PackageState& package, std::string_view path);

// The file of an object reference such as "FILE Readme", looked up in the project text (the kind word
// exactly, the name without regard to case). Empty when the text is no reference, the kind word is
// not one of the five, or no record before the first empty one matches.
std::string ResolveReference(const ProcessState& state, const PackageState& package, std::string_view reference);

// The file of a program or media table entry: its path with the record tokens replaced when that file
// exists outside the package, else its packed copy.
std::string RecordFilePath(const ProcessState& state, const PackageState& package, std::string_view path,
                           std::string_view layout);

}  // namespace kestrova
