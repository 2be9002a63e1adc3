#include "startup/command_line.h"

#include "base/paths.h"
#include "base/text.h"

namespace kestrova {

CommandLineParts ParseCommandLine(std::string_view raw, std::string_view exePath) {
    CommandLineParts parts;
    const std::string cmd = Trim(raw);
    if (cmd.empty() || cmd[0] != '?') {
        parts.OrgDir = CutAtLast(exePath, '\\');
        parts.CommandLine = cmd;
    } else {
        size_t second = cmd.find('?', 1);
        if (second != std::string::npos) {
            // The argument names a file, or a folder followed by "\": its folder is what counts.
            parts.OrgDir = CutAtLast(std::string_view(cmd).substr(1, second - 1), '\\');
            parts.CommandLine = cmd.substr(second + 1);
        }
    }
    parts.PreviewMode = raw.size() >= 2 && ToUpper(raw.substr(0, 2)) == "/P";
    return parts;
}

}  // namespace kestrova
