/*
 * Small checks for the player and the screen saver, all without side effects except CleanCaption,
 * which also rewrites settings.Caption.
 */
#include "host/player_rules.h"

#include "base/text.h"

namespace kestrova {

namespace {
constexpr size_t kCaptionWidth = 80;
}

bool IsExitKey(const PlayerSettings& settings, int keyCode, int shift) {
    if (settings.ExitOnAnyKey == 1) return true;
    if (settings.ExitOnEscape == 1 && keyCode == kEscapeKey) return true;
    if (settings.ExitHotKey != 1 || keyCode != settings.ExitHotKeyCode) return false;
    switch (settings.ExitHotKeyShift) {
    // Mode 0 accepts no modifier or combined modifiers: shift 3 (Shift+Ctrl) passes, but shift 1
    // alone does not.
    case 0: return shift != kShiftMask && shift != kCtrlMask;
    case 1: return shift == kShiftMask;
    case 2: return shift == kCtrlMask;
    default: return false;
    }
}

std::string MovieUrl(std::string_view path, bool flashWindowFound) {
    // The search looks anywhere in the trimmed path and ignores case, but the untrimmed path is
    // what gets returned.
    if (flashWindowFound || FindNoCase(Trim(path), "FILE://") != std::string::npos) return std::string(path);
    return "file://" + std::string(path);
}

std::string CleanCaption(PlayerSettings& settings) {
    std::string cleaned = WithoutNuls(settings.Caption);
    // This only pads: a caption of 80 characters or more keeps its length.
    if (cleaned.size() < kCaptionWidth) cleaned.append(kCaptionWidth - cleaned.size(), ' ');
    settings.Caption = cleaned;
    return TrimRight(cleaned);
}

int32_t ControlBackgroundColor(int32_t backColor) {
    const int32_t red = backColor & 255;
    const int32_t green = (backColor / 256) & 255;
    const int32_t blue = (backColor / 65536) & 255;
    // Red and blue swap places, so 0x00332211 becomes 0x112233.
    return red * 65536 + green * 256 + blue;
}

std::optional<int> QualityFromWord(std::string_view word) {
    if (word == "HIGH") return 1;
    if (word == "LOW") return 0;
    return std::nullopt;
}

}  // namespace kestrova
