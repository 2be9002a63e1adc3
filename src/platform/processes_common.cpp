/*
 * CommandTail and QuotedProgram split and build command lines by the same rule: the first word,
 * quoted when it holds blanks, then the tail.
 */
#include "platform/processes.h"

namespace kestrova {

std::string_view CommandTail(std::string_view commandLine) {
    size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const size_t close = commandLine.find('"', 1);
        // With an unclosed quote the whole line counts as the name, so "\"a b" has an empty tail.
        i = close == std::string_view::npos ? commandLine.size() : close + 1;
    } else {
        while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
    }
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
    return commandLine.substr(i);
}

std::string QuotedProgram(std::string_view path) {
    if (path.find_first_of(" \t") == std::string_view::npos) return std::string(path);
    return "\"" + std::string(path) + "\"";
}

}  // namespace kestrova
