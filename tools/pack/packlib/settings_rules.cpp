/*
 * A table maps settings field names to inclusive number rules, and NumberRuleFor finds a name's
 * rule by a linear scan. CheckNumberSetting applies three tests in order: the value must fit 32
 * bits, a flag must be 0 or 1, and the value must lie within the bounds. CheckTextSetting compares
 * the text's length with the field's TextLength. DefaultSettings sets the starting number fields,
 * and SettingsFieldNames lists the names in the order SettingsFields gives them.
 */
#include "tools/pack/packlib/settings_rules.h"

#include <array>
#include <string>

namespace kestrova::pack {
namespace {

// Names are matched exactly, case included, against the string NumberRuleFor receives.
struct RuleRow {
    std::string_view name;
    NumberRule rule;
};

// Flags carry both the 0..1 bounds and the flag bit, so a bad flag value fails the flag test first
// and gets the flag-specific message, never the range one.
constexpr NumberRule kFlag{0, 1, true};

// Fields not listed take any 32-bit value (the reserved numbers).
const std::array kRules = {
    RuleRow{"IsScreenSaver", kFlag},        RuleRow{"UseSubfolders", kFlag},
    RuleRow{"ScaleMode", {0, 3}},           RuleRow{"MovieExternal", kFlag},
    RuleRow{"DragEnabled", kFlag},          RuleRow{"Transparent", kFlag},
    RuleRow{"TrayIcon", kFlag},             RuleRow{"StartMinimized", kFlag},
    RuleRow{"AlwaysOnTop", kFlag},          RuleRow{"Bordered", kFlag},
    RuleRow{"LockSize", kFlag},             RuleRow{"ShowInTaskbar", kFlag},
    RuleRow{"RightClickToMovie", kFlag},    RuleRow{"DisableTaskSwitch", kFlag},
    RuleRow{"BlockSystemKeys", kFlag},      RuleRow{"NoTitleBar", kFlag},
    RuleRow{"StartHidden", kFlag},          RuleRow{"SingleInstance", kFlag},
    RuleRow{"ConsolePlay", kFlag},          RuleRow{"ConsoleStop", kFlag},
    RuleRow{"ConsoleSkip", kFlag},          RuleRow{"ConsoleExit", kFlag},
    RuleRow{"ConsoleCounter", kFlag},       RuleRow{"ConsoleSlider", kFlag},
    RuleRow{"SizeMode", {0, 2}},            RuleRow{"WidthPixels", {0, 32767}},
    RuleRow{"HeightPixels", {0, 32767}},    RuleRow{"SizePercent", {1, 100}},
    RuleRow{"PosXPercent", {0, 100}},       RuleRow{"PosYPercent", {0, 100}},
    RuleRow{"ExitOnEscape", kFlag},         RuleRow{"ExitOnAnyKey", kFlag},
    RuleRow{"ExitHotKey", kFlag},           RuleRow{"ExitHotKeyShift", {0, 2}},
    RuleRow{"ExitHotKeyCode", {0, 255}},    RuleRow{"SaverTransparent", kFlag},
    RuleRow{"SaverIgnoreMouseMove", kFlag}, RuleRow{"SaverIgnoreClick", kFlag},
    // A Windows colour 00BBGGRR, or -1 for none.
    RuleRow{"BackColor", {-1, 0xFFFFFF}},   RuleRow{"AutoPlay", kFlag},
    RuleRow{"LoopMovie", kFlag},            RuleRow{"MenuEnabled", kFlag},
    RuleRow{"MenuMinimize", kFlag},         RuleRow{"MenuOnTop", kFlag},
    RuleRow{"MenuConsole", kFlag},          RuleRow{"MenuQuality", kFlag},
    RuleRow{"MenuConfigure", kFlag},        RuleRow{"MenuQuit", kFlag},
};

}  // namespace

// The first matching row wins. A name with no row gets a default-constructed rule (INT32_MIN to
// INT32_MAX, not a flag), so only the 32-bit fit check can reject its value.
NumberRule NumberRuleFor(std::string_view fieldName) {
    for (const RuleRow& row : kRules) {
        if (row.name == fieldName) return row.rule;
    }
    return {};
}

// Fields not assigned here keep whatever PlayerSettings' own initialisation gives them, texts
// included.
PlayerSettings DefaultSettings() {
    PlayerSettings s;
    s.Bordered = 1;
    s.ShowInTaskbar = 1;
    s.ConsolePlay = s.ConsoleStop = s.ConsoleSkip = s.ConsoleExit = s.ConsoleCounter = s.ConsoleSlider = 1;
    s.SizeMode = 1;
    s.WidthPixels = 640;
    s.HeightPixels = 480;
    s.SizePercent = 100;
    s.PosXPercent = 50;
    s.PosYPercent = 50;
    s.ExitOnEscape = 1;
    // -1 is the low end that the BackColor rule allows, standing for no colour.
    s.BackColor = -1;
    s.AutoPlay = 1;
    s.LoopMovie = 1;
    s.MenuEnabled = 1;
    s.MenuMinimize = s.MenuOnTop = s.MenuConsole = s.MenuQuality = s.MenuConfigure = s.MenuQuit = 1;
    return s;
}

// Example: WidthPixels = 40000 fits 32 bits and is not a flag, but 40000 > 32767, so it fails as
// out of range (0 to 32767). Bordered = 2 fails as a flag.
Status CheckNumberSetting(const SettingsField& field, int64_t value) {
    const std::string name = field.name;
    // This test comes first because a JSON integer such as 2^40 must be reported as too large for
    // 32 bits, not compared against int32 bounds.
    if (value < INT32_MIN || value > INT32_MAX) {
        return Fail("settings field " + name + ": " + std::to_string(value) +
                    " does not fit a 32-bit signed number");
    }
    const NumberRule rule = NumberRuleFor(field.name);
    if (rule.flag && value != 0 && value != 1) {
        return Fail("settings field " + name + " is a flag and must be 0 or 1, not " + std::to_string(value));
    }
    if (value < rule.min || value > rule.max) {
        return Fail("settings field " + name + ": " + std::to_string(value) + " is out of range (" +
                    std::to_string(rule.min) + " to " + std::to_string(rule.max) + ")");
    }
    return Success();
}

Status CheckTextSetting(const SettingsField& field, std::string_view text) {
    // The size counts bytes, one per character of 8-bit text. With a TextLength of 8, a text of 8
    // bytes passes and one of 9 fails.
    if (text.size() > field.TextLength()) {
        return Fail("settings field " + std::string(field.name) + " holds at most " +
                    std::to_string(field.TextLength()) + " characters, the text has " +
                    std::to_string(text.size()));
    }
    return Success();
}

std::vector<std::string_view> SettingsFieldNames() {
    std::vector<std::string_view> names;
    for (const SettingsField& f : SettingsFields()) names.push_back(f.name);
    return names;
}

}  // namespace kestrova::pack
