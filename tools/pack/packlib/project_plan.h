#pragma once
// What a project file asks for, checked and resolved: the stub, the settings record, and every entry
// of the package in the order it will be written.

#include <string>
#include <string_view>
#include <vector>

#include "startup/settings_record.h"
#include "tools/pack/packlib/description_records.h"
#include "base/result.h"

namespace kestrova::pack {

struct PlannedEntry {
    std::string kind;        // as stored: a compressed entry's kind ends in "$"
    std::string name;        // as stored: a compressed entry's name ends in "$"
    std::string subfolder;   // empty for none
    std::string sourcePath;  // host path of the content; empty when `content` holds it
    std::string content;     // the bytes themselves (the project description)
    bool compress = false;   // store the source as one zlib stream
    std::string origin;      // where the project file asked for it, for messages: "files[2]"

    // The name the file has once the player expanded it.
    std::string ExpandedName() const;
};

struct ProjectPlan {
    std::string projectPath;  // host path of the project file itself
    std::string stubPath;
    PlayerSettings settings;
    std::vector<PlannedEntry> entries;
    std::vector<DescriptionRecord> records;
    std::vector<std::string> notes;  // worth telling the author, not errors
};

struct PlanOptions {
    std::string helpersFolder;  // host path; empty: the project's "helpers", else the stub's folder
};

// Reads a project file's text. projectPath (a host path) gives the folder that relative paths start
// from and the default project name. Files are looked at (they must exist), nothing is written.
Result<ProjectPlan> PlanProject(std::string_view jsonText, std::string_view projectPath,
                                const PlanOptions& options);

// The names a package entry may carry: a plain file name of at most 255 characters, without "," (the
// directory's separator) and without a final "$" (which marks compression).
Status CheckEntryName(std::string_view name, std::string_view what);

}  // namespace kestrova::pack
