#pragma once
// The player's command line: an optional "?folder?" argument in front, and the preview switch.

#include <string>
#include <string_view>

namespace kestrova {

struct CommandLineParts {
    std::string OrgDir;        // empty: the caller falls back to the current folder at start
    std::string CommandLine;
    bool PreviewMode = false;
};

// raw is the command tail as the system gave it (without the program's own name); exePath is the
// running executable. "?C:\dir\file.exe?/S" names the folder C:\dir and leaves "/S"; a line that
// begins with "?" but has no second one leaves both empty.
CommandLineParts ParseCommandLine(std::string_view raw, std::string_view exePath);

}  // namespace kestrova
