/*
 * Runs the first part of a player start: it fills ProcessState with the executable path, the
 * parsed command line and the working folders, reads the package directory and settings record
 * from the executable, then applies the admission tests and the settings overrides. BeginStart
 * fixes the order. InitProcessState must come first because LoadPackage reads ExePath. LoadPackage
 * must fill Directory before LoadSettings, because the record's offset is the first entry's Size.
 * PrepareMenuAndTray runs last and changes the settings just loaded. Every system query goes
 * through IStartSystem, and CleanUpRefusedStart removes the per-start folder again when BeginStart
 * refuses.
 */
#include "startup/start_sequence.h"

#include <cstdint>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "startup/command_line.h"
#include "startup/scrambler.h"

namespace kestrova {

void InitProcessState(IStartSystem& system, ProcessState& state) {
    state.MakerKey = kMakerKey;
    state.ProductKey = kProductKey;
    state.ExePath = system.ModulePath();
    state.RawCommandLine = system.RawCommandLine();

    CommandLineParts parts = ParseCommandLine(state.RawCommandLine, state.ExePath);
    state.OrgDir = parts.OrgDir;
    state.CommandLine = parts.CommandLine;
    state.PreviewMode = parts.PreviewMode;

    // The trailing backslash is dropped so that each join below can add its own single separator.
    state.WinTempDir = TrimTrailingBackslash(WithoutNuls(system.TempPath()));
    // A file named *.scr extracts straight into the temporary folder; any other gets a fresh folder of
    // its own on every start, so two copies running at once never share files.
    state.TempDir = state.WinTempDir;
    if (!EqualsNoCase(FileExtension(state.ExePath), "scr")) {
        // Each start gets a new name here, so the folder differs from run to run.
        state.TempDir = state.WinTempDir + "\\" + NameHash(NewGuidText());
    }
    // A folder that cannot be made shows later, when nothing can be extracted into it.
    TraceFailure("start", MakePath(state.TempDir));

    std::string common = TrimTrailingBackslash(system.CommonFilesDir().value_or(""));
    // Without a common files folder the shared folder sits under TempDir, for example
    // TempDir\ProductKey. For a start that is not a .scr, TempDir is the per-start folder, so that
    // shared folder is also new on each start.
    state.SharedDir = (common.empty() ? state.TempDir : common) + "\\" + state.ProductKey;
    TraceFailure("start", MakePath(state.SharedDir));

    state.WinSysDir = TrimTrailingBackslash(WithoutNuls(system.SystemDir()));
    state.WinDir = TrimTrailingBackslash(WithoutNuls(system.WindowsDir()));

    // ChangeCurrentFolder hands back the folder that was current before the switch. It stands in
    // for OrgDir when the command line gave none, and TempDir becomes the current folder for the
    // rest of the run.
    std::string previous = ChangeCurrentFolder(state.TempDir);
    if (state.OrgDir.empty()) state.OrgDir = previous;

    // Print settings and the launch window state are reset on each call, so a second call starts
    // from the same values.
    state.Print = PrintSettings{};
    state.LaunchWindowState = "NORMAL";

    Trace("start", "exe " + state.ExePath);
    Trace("start", "cmdline [" + state.CommandLine + "] preview " + (state.PreviewMode ? "1" : "0"));
    Trace("start", "orgdir " + state.OrgDir);
    Trace("start", "tempdir " + state.TempDir);
    Trace("start", "shareddir " + state.SharedDir);
}

// Example: Caption "  My Show " and title "LoadDirectory" give " My Show LoadDirectory". An empty
// title leaves " My Show", because TrimRight removes the lone blank added before it.
std::string MessageCaption(const PlayerSettings& settings, std::string_view title) {
    return " " + Trim(settings.Caption) + TrimRight(" " + std::string(title));
}

Status LoadSettings(const ProcessState& state, PackageState& package) {
    package.SettingsRead = false;
    int32_t offset = -1;
    // Only a first entry with the settings name counts, and its Size field is used as the record's
    // file offset, not as a length.
    if (!package.Directory.empty() && EqualsNoCase(package.Directory[0].FileName, kSettingsEntryName)) {
        offset = package.Directory[0].Size;
    }
    // An offset whose record would end beyond 2 GiB cannot be a package this player reads.
    if (offset > INT32_MAX - static_cast<int32_t>(kSettingsRecordSize)) offset = -1;
    // With no record (or one that cannot be read in full) every field keeps its initial value.
    package.DataStart = offset + static_cast<int32_t>(kSettingsRecordSize);
    // DataStart is already set when this fails. With offset -1 it is kSettingsRecordSize - 1, that
    // is 1767.
    if (offset < 0) return Fail("no settings record", ErrorCode::NotFound);
    InputFile exe;
    std::vector<uint8_t> record(kSettingsRecordSize);
    // ReadAt must fill all 1768 bytes. A file that ends earlier gives Truncated, and the settings
    // are left as they were.
    if (!exe.Open(state.ExePath) || !exe.ReadAt(static_cast<uint64_t>(offset), record)) {
        return Fail("settings record unreadable at " + std::to_string(offset), ErrorCode::Truncated);
    }
    package.Settings = DecodeSettingsRecord(record);
    package.SettingsRead = true;
    Trace("settings", "ProjectName [" + Trim(package.Settings.ProjectName) + "]");
    Trace("settings", "Caption [" + Trim(WithoutNuls(package.Settings.Caption)) + "] MovieFile [" +
                          Trim(package.Settings.MovieFile) + "] IsScreenSaver " +
                          std::to_string(package.Settings.IsScreenSaver) + " SingleInstance " +
                          std::to_string(package.Settings.SingleInstance));
    return Success();
}

bool LoadPackage(IStartSystem& system, const ProcessState& state, PackageState& package) {
    InputFile exe;
    std::optional<std::vector<DirectoryEntry>> directory;
    // The directory is read through a file that is closed again before LoadSettings opens the
    // executable on its own.
    if (exe.Open(state.ExePath)) directory = ReadPackageDirectory(exe);
    exe.Close();
    if (!directory) {
        Trace("file", "directory unreadable");
        // package.Settings has not been loaded yet here. With an empty Caption the message caption
        // is two blanks followed by LoadDirectory.
        system.ShowMessage(MessageCaption(package.Settings, kDirectoryErrorTitle), kDirectoryErrorText);
        return false;
    }
    package.Directory = std::move(*directory);
    Trace("file", "directory " + std::to_string(package.Directory.size()) + " entries");
    for (const DirectoryEntry& e : package.Directory) {
        Trace("file", "entry " + e.Kind + " " + std::to_string(e.Size) + " " + e.FileName +
                          (e.Subfolder.empty() ? "" : " in " + e.Subfolder));
    }
    // Without a record every setting keeps its initial value, and the start goes on.
    TraceFailure("settings", LoadSettings(state, package));
    return true;
}

// A duplicate is refused only for a screen saver while another instance runs. On Win95 it is
// always refused. On Win98 it is refused only when the command tail starts with /s in either case
// and no display-properties preview is open. On any other version it is never refused. substr(0,
// 2) takes fewer characters from a shorter tail, so an empty tail never equals "/S".
bool RefuseDuplicateSaver(const PlayerSettings& settings, std::string_view rawCommandLine,
                          bool otherInstance, const WindowsVersion& version, bool displaySettingsOpen) {
    if (settings.IsScreenSaver == 0 || !otherInstance) return false;
    const std::string switch2 = ToUpper(rawCommandLine.substr(0, 2));
    if (version.IsWin95()) return true;
    return version.IsWin98() && switch2 == "/S" && !displaySettingsOpen;
}

MenuItems PrepareMenuAndTray(PlayerSettings& s) {
    MenuItems menu;
    if (s.MenuEnabled == 1) {
        // Slot 0 is fixed at 1, so the loops below never hide the empty-caption item through a
        // flag.
        const int32_t flags[7] = {1, s.MenuMinimize, s.MenuOnTop, s.MenuConsole, s.MenuQuality, s.MenuConfigure,
                                  s.MenuQuit};
        for (int i = 1; i <= 6; ++i) {
            if (flags[i] == 0) menu.Visible[i] = false;
        }
        // If at least one of items 1 to 6 stays visible, the menu stays enabled and item 0 is
        // hidden. If none does, MenuEnabled becomes 0 and all seven flags stay as set above.
        // Example: only MenuQuit is 1, so only items 0 and 6 were visible, and item 0 is now
        // hidden.
        s.MenuEnabled = 0;
        for (int i = 1; i <= 6; ++i) {
            if (menu.Visible[i]) {
                s.MenuEnabled = 1;
                menu.Visible[0] = false;
                break;
            }
        }
    }
    // A bordered window wins over transparency. This test runs before the screen saver block,
    // where Transparent is set again from SaverTransparent whatever Bordered was.
    if (s.Transparent == 1 && s.Bordered == 1) s.Transparent = 0;
    if (s.IsScreenSaver == 1) {
        s.DragEnabled = 0;
        s.AlwaysOnTop = 1;
        s.Bordered = 0;
        s.Transparent = s.SaverTransparent;
        s.TrayIcon = 0;
    }
    return menu;
}

StartRefusal BeginStart(IStartSystem& system, ProcessState& state, PackageState& package, MenuItems& menu) {
    InitProcessState(system, state);
    if (!LoadPackage(system, state, package)) return StartRefusal::NoDirectory;

    const PlayerSettings& s = package.Settings;
    const bool otherInstance = system.OtherInstanceRunning();
    // The single-instance setting applies only to a program that is not a screen saver.
    if (s.IsScreenSaver == 0 && s.SingleInstance == 1 && otherInstance) {
        Trace("start", "refused: another instance runs");
        return StartRefusal::SecondInstance;
    }
    // Short-circuit evaluation means Version and DisplaySettingsOpen are asked only for a screen
    // saver while another instance runs.
    if (s.IsScreenSaver != 0 && otherInstance &&
        RefuseDuplicateSaver(s, state.RawCommandLine, otherInstance, system.Version(), system.DisplaySettingsOpen())) {
        Trace("start", "refused: screen saver runs already");
        return StartRefusal::DuplicateSaver;
    }
    // Overrides are applied only to an admitted start. A refused start returns with its menu and
    // settings untouched.
    menu = PrepareMenuAndTray(package.Settings);
    return StartRefusal::None;
}

void CleanUpRefusedStart(const ProcessState& state) {
    // Only the per-start folder, and only while it is still empty: never the temporary folder itself.
    if (state.TempDir.empty() || EqualsNoCase(state.TempDir, state.WinTempDir)) return;
    // TempDir has been the current folder since InitProcessState, and Windows does not remove a
    // folder that is current for a process, so the current folder moves away first.
    ChangeCurrentFolder(state.OrgDir);
    // A folder that is not empty any more is someone else's now: it stays.
    if (RemoveEmptyFolder(state.TempDir)) Trace("stop", "removed empty " + state.TempDir);
}

}  // namespace kestrova
