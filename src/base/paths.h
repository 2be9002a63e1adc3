#pragma once
// Windows path texts handled as plain strings: "\" separates folders, no file system is touched.

#include <string>
#include <string_view>

namespace kestrova {

// The text after the last "." of the whole path; the whole path when it holds no ".".
std::string FileExtension(std::string_view path);

// The part after the last "\", without everything from its last "." on (when it holds a ".").
std::string FileBaseName(std::string_view path);

// The text before the last occurrence of ch; empty when ch does not occur.
std::string CutAtLast(std::string_view text, char ch);

// Blanks trimmed at both ends, then one final "\" removed.
std::string TrimTrailingBackslash(std::string_view text);

// True when a file name taken from outside input (a package entry, a subfolder) is one plain name
// that cannot leave the folder it is joined to: no separators, no drive, no "." or "..", no
// characters Windows forbids in names.
bool IsPlainFileName(std::string_view name);

// True for a name Windows opens as a device whatever folder it is in: CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1 to COM9 and LPT1 to LPT9, in any case, with or without an extension ("nul.txt" and
// "COM1 .dat" are the device too: the part before the first dot counts, final blanks ignored).
bool IsDeviceName(std::string_view name);

}  // namespace kestrova
