#pragma once
// Paths of the machine the tool runs on, as the author typed them: on Windows ANSI texts with "\" or
// "/", elsewhere the system's own bytes. Package names are a different thing (plain 8-bit names).

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::pack {

// A path written in the project file (UTF-8) as this system's path text: the same bytes here, the
// ANSI code page on Windows. Nothing when Windows' code page cannot spell it.
std::optional<std::string> HostPathFromUtf8(std::string_view utf8);

// A package text (8-bit) as this system spells texts on the console and in file names: Windows takes
// the bytes as they are; elsewhere they are read as Windows-1252 and given as UTF-8.
std::string HostText(std::string_view packageText);

char HostSeparator();

// "/" or "\" at the start, or a drive letter and ":".
bool IsAbsoluteHostPath(std::string_view path);

// `relative` below `folder`, unless it is absolute already or folder is empty.
std::string JoinHostPath(std::string_view folder, std::string_view relative);

// The folder part (before the last "/" or "\"); empty for a bare name.
std::string HostFolderOf(std::string_view path);

// The last component (after the last "/" or "\").
std::string HostFileNameOf(std::string_view path);

}  // namespace kestrova::pack
