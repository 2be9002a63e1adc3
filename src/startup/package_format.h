#pragma once
// The words, names and sizes of the package format, in one place for the player that reads packages,
// the pack tool that writes them and the tests. The layout itself: the executable image, the settings
// record, the packed files back to back, the scrambled directory and a ten-character trailer.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrova {

// The trailer: the directory's length in decimal digits, left-aligned and blank-padded to ten.
inline constexpr size_t kTrailerSize = 10;
// Sizes and offsets are 32-bit signed numbers in the directory, so a package stays below 2 GiB.
inline constexpr uint64_t kMaxPackageBytes = INT32_MAX;

// Entry 1 of the directory: the settings record, whose "size" is its offset in the file.
inline constexpr std::string_view kSettingsEntryKind = "DAT";
inline constexpr std::string_view kSettingsEntryName = "PLAYER.DAT";

// Kind words of the directory. Any other word is an ordinary file (the pack tool uses the extension
// in capitals, "TXT", "DLL").
inline constexpr std::string_view kMovieKind = "SWF";
inline constexpr std::string_view kCompressedMovieKind = "SWF$";
inline constexpr std::string_view kProjectDescriptionKind = "SDF";
inline constexpr std::string_view kProgramKind = "EXE";
inline constexpr std::string_view kPluginKind = "DLL";
// A final "$" on a kind and on a file name marks an entry stored as one zlib stream; the player's
// inflate program expands it under the name without the "$".
inline constexpr char kCompressedMark = '$';
// The subfolder field of an entry without one (before hexadecimal encoding).
inline constexpr std::string_view kNoSubfolder = "?";
inline constexpr char kDirectorySeparator = ',';

// The settings record's MovieFile field holds a movie's file name in this many characters.
inline constexpr size_t kMovieFileChars = 64;

// The project description: a text that opens with this line. The pack tool stores it under
// kProjectDescriptionName; the player takes any entry of kind "SDF".
inline constexpr std::string_view kProjectDescriptionMarker = "KESTROVA!";
inline constexpr std::string_view kProjectDescriptionName = "project.sdf";

// The helper programs a package carries, under the names the player starts them by.
inline constexpr std::string_view kInflateProgram = "inflate.exe";
inline constexpr std::string_view kRegisterProgram = "Register.exe";
// The uninstall program travels inside the player as a resource of type "CUSTOM" of this name.
inline constexpr std::string_view kUninstallProgram = "QXUNINST.EXE";

// True for "SWF" and "SWF$".
constexpr bool IsMovieKind(std::string_view kind) { return kind == kMovieKind || kind == kCompressedMovieKind; }

// True for a name or kind that ends in the compression mark.
constexpr bool IsCompressedName(std::string_view name) { return !name.empty() && name.back() == kCompressedMark; }

// The name a compressed entry is expanded to: without its final "$"; other names as they are.
constexpr std::string_view ExpandedName(std::string_view name) {
    return IsCompressedName(name) ? name.substr(0, name.size() - 1) : name;
}

}  // namespace kestrova
