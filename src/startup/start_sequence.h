#pragma once
// The start of a run: process state, package directory and settings, the admission tests, and the
// settings overrides. Later steps (extraction, project, host) follow in their own modules.

#include <array>
#include <string>

#include "base/result.h"
#include "startup/process_state.h"
#include "startup/start_system.h"

namespace kestrova {

inline constexpr const char* kDirectoryErrorTitle = "LoadDirectory";
inline constexpr const char* kDirectoryErrorText = "Error loading embedded file directory.";

// Item 0 is the empty-caption item; items 1 to 6 are Minimize, Always On Top, Console, High Quality,
// Configure... and Quit.
struct MenuItems {
    std::array<bool, 7> Visible{true, true, true, true, true, true, true};
};

enum class StartRefusal { None, NoDirectory, SecondInstance, DuplicateSaver };

// Fills the process-wide folders and texts; creates TempDir and SharedDir.
void InitProcessState(IStartSystem& system, ProcessState& state);

// The caption of a message window: a blank, the trimmed project caption, a blank and the title.
std::string MessageCaption(const PlayerSettings& settings, std::string_view title);

// Reads the directory and the settings record of ExePath; on a directory failure shows the one
// message the player shows at start and returns false.
bool LoadPackage(IStartSystem& system, const ProcessState& state, PackageState& package);

// Reads the settings record the first directory entry points at, and sets DataStart. Fails when
// there is no record or it cannot be read in full; every field then keeps its initial value.
Status LoadSettings(const ProcessState& state, PackageState& package);

bool RefuseDuplicateSaver(const PlayerSettings& settings, std::string_view rawCommandLine,
                          bool otherInstance, const WindowsVersion& version, bool displaySettingsOpen);

// The settings overrides of a start: menu items switched off, a bordered window is never
// transparent, a screen saver neither drags nor shows a tray icon and stays on top.
MenuItems PrepareMenuAndTray(PlayerSettings& settings);

// The admission part of a start: the process state, the package directory and settings, the
// single-instance and duplicate screen saver tests, then the menu and tray overrides. Returns why the
// start is refused, or None to go on.
StartRefusal BeginStart(IStartSystem& system, ProcessState& state, PackageState& package, MenuItems& menu);

// A refused start leaves nothing behind: the empty working folder it made is removed again.
void CleanUpRefusedStart(const ProcessState& state);

}  // namespace kestrova
