#pragma once
// The settings record: 1768 bytes right behind the executable image. Numbers are 32-bit signed
// little-endian; texts are fixed-width 8-bit runs without terminator; scrambled texts are decoded once
// at load and kept decoded, left-aligned and blank-padded to their stored width.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr size_t kSettingsRecordSize = 1768;

// The author's choices for the window, the screen saver, the keys, the console and the menu. The
// fields named ReservedNNN (NNN: where they are stored in the record) carry nothing the player uses;
// they are kept so a record reads and writes back unchanged.
struct PlayerSettings {
    std::string HeaderText;         // decoded at load; nothing reads it
    int32_t IsScreenSaver = 0;
    std::string ProjectName;
    std::string ProjectId;
    int32_t Reserved259 = 0;        // unused
    int32_t UseSubfolders = 0;
    std::string Reserved267;        // unused; scrambled, decoded at load (512 characters)
    std::string Reserved1292;       // unused
    std::string Reserved1303;       // unused; scrambled, decoded at load (40 characters)
    std::string Reserved1384;       // unused
    int32_t Reserved1395 = 0;       // unused
    std::string Reserved1399;       // unused
    int32_t Reserved1410 = 0;       // unused
    std::string Reserved1414;       // unused
    int32_t Reserved1425 = 0;       // unused
    std::string Reserved1429;       // unused
    std::string MovieFile;
    int32_t ScaleMode = 0;
    int32_t MovieExternal = 0;
    int32_t DragEnabled = 0;
    int32_t Transparent = 0;
    int32_t TrayIcon = 0;
    int32_t StartMinimized = 0;
    int32_t AlwaysOnTop = 0;
    int32_t Bordered = 0;
    std::string Caption;
    int32_t LockSize = 0;
    int32_t ShowInTaskbar = 0;
    int32_t RightClickToMovie = 0;
    int32_t DisableTaskSwitch = 0;
    int32_t BlockSystemKeys = 0;
    int32_t NoTitleBar = 0;
    int32_t StartHidden = 0;
    int32_t SingleInstance = 0;
    int32_t ConsolePlay = 0;
    int32_t ConsoleStop = 0;
    int32_t ConsoleSkip = 0;
    int32_t ConsoleExit = 0;
    int32_t ConsoleCounter = 0;
    int32_t ConsoleSlider = 0;
    int32_t SizeMode = 0;
    int32_t WidthPixels = 0;
    int32_t HeightPixels = 0;
    int32_t SizePercent = 0;
    int32_t PosXPercent = 0;
    int32_t PosYPercent = 0;
    int32_t ExitOnEscape = 0;
    int32_t ExitOnAnyKey = 0;
    int32_t ExitHotKey = 0;
    int32_t ExitHotKeyShift = 0;
    int32_t ExitHotKeyCode = 0;
    int32_t SaverTransparent = 0;
    int32_t SaverIgnoreMouseMove = 0;
    int32_t SaverIgnoreClick = 0;
    int32_t BackColor = 0;
    int32_t AutoPlay = 0;
    int32_t LoopMovie = 0;
    int32_t MenuEnabled = 0;
    int32_t MenuMinimize = 0;
    int32_t MenuOnTop = 0;
    int32_t MenuConsole = 0;
    int32_t MenuQuality = 0;
    int32_t MenuConfigure = 0;
    int32_t MenuQuit = 0;
};

enum class SettingsFieldKind : uint8_t { Number, Text, ScrambledText };

// One field of the record, for readers and writers that go by name (the pack tool, inspection).
struct SettingsField {
    const char* name;
    uint16_t offset;
    uint16_t bytes;                 // stored width
    SettingsFieldKind kind;
    int32_t PlayerSettings::*number = nullptr;
    std::string PlayerSettings::*text = nullptr;

    // Characters of the decoded text: the stored width, or (width - 1) / 2 for a scrambled field.
    size_t TextLength() const { return kind == SettingsFieldKind::ScrambledText ? (bytes - 1u) / 2u : bytes; }
};

// Every field in disk order; the offsets add up to kSettingsRecordSize.
std::span<const SettingsField> SettingsFields();
const SettingsField* FindSettingsField(std::string_view name);  // exact name, or nullptr

// Decodes a stored record (exactly kSettingsRecordSize bytes); scrambled texts come back decoded and
// blank-padded to their stored width.
PlayerSettings DecodeSettingsRecord(std::span<const uint8_t> record);

// The writer's side: texts longer than their decoded length are a caller error and are cut.
std::vector<uint8_t> EncodeSettingsRecord(const PlayerSettings& settings);

}  // namespace kestrova
