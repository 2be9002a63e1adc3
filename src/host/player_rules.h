#pragma once
// The window player's small decisions, shared with the screen saver: exit keys, the movie URL, the
// caption, the control's background colour, the quality words.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "startup/settings_record.h"

namespace kestrova {

// Modifier mask of OnKeyDown.
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
inline constexpr int kEscapeKey = 27;

// True when the key ends the run: any key with ExitOnAnyKey, Escape with ExitOnEscape, or the hot
// key with its modifier (ExitHotKeyShift 0 takes any mask except exactly Shift or exactly Ctrl).
bool IsExitKey(const PlayerSettings& settings, int keyCode, int shift);

// The text handed to the control's Movie: the path itself when the original control's window was
// found or the path already holds "file://" (any case, blanks around ignored), else "file://" + path.
std::string MovieUrl(std::string_view path, bool flashWindowFound);

// The window caption from the settings: NUL characters leave the field (which stays blank-padded to
// 80 characters); the caption is the field without its trailing blanks.
std::string CleanCaption(PlayerSettings& settings);

// The control's background (red * 65536 + green * 256 + blue) from a Windows colour 0x00BBGGRR.
int32_t ControlBackgroundColor(int32_t backColor);

// "HIGH" gives 1, "LOW" 0 (exact words); anything else nothing.
std::optional<int> QualityFromWord(std::string_view word);

}  // namespace kestrova
