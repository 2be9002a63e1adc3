/*
 * Checks the first part of the player's start. It covers the duplicate screen-saver rule, the menu
 * and tray overrides, and message captions. It also covers BeginStart, which reads the package
 * appended to the running program, sets up the working and shared folders and refuses a second
 * instance. BeginStartTest runs BeginStart against a FakeStartSystem whose temporary and Common
 * Files folders lie in a scratch folder, and each test writes the player file with WritePlayer
 * first. CleanUpRefusedStart removes the working folder of a refused start but leaves the
 * temporary folder.
 */
#include "startup/start_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/fake_start_system.h"
#include "base/text.h"
#include "platform/files.h"
#include "startup/package_writer.h"
#include "startup/scrambler.h"
#include "test_files.h"

namespace kestrova {
namespace {

using testing::Bytes;
using testing::FakeStartSystem;
using testing::ScratchFolder;

// A Windows 95-family version with the given minor number; the case names use 0 for 95, 10 for 98
// and 90 for ME.
WindowsVersion Win9x(uint32_t minor) { return {kPlatformWin9x, 4, minor, 950, ""}; }

TEST(RefuseDuplicateSaver, OnlyOnWindows95And98) {
    PlayerSettings saver;
    saver.IsScreenSaver = 1;
    PlayerSettings window;
    struct Case { const char* name; const PlayerSettings* s; const char* cmd; bool prev; WindowsVersion v; bool display; bool refused; };
    const WindowsVersion xp;
    // Only a screen saver with a previous instance is ever refused, and only on 95 with any
    // command or on 98 with "/s". These are not refused: 98 with "/S" and the display settings
    // open, 98 with "/c", ME, and a default-constructed version.
    const Case cases[] = {
        {"95, second saver", &saver, "/c", true, Win9x(0), false, true},
        {"95, first saver", &saver, "/s", false, Win9x(0), false, false},
        {"98 /s", &saver, "/s", true, Win9x(10), false, true},
        {"98 /S with display settings open", &saver, "/S", true, Win9x(10), true, false},
        {"98 /c", &saver, "/c", true, Win9x(10), false, false},
        {"ME", &saver, "/s", true, Win9x(90), false, false},
        {"XP", &saver, "/s", true, xp, false, false},
        {"window player", &window, "/s", true, Win9x(0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefuseDuplicateSaver(*c.s, c.cmd, c.prev, c.v, c.display), c.refused);
    }
}

TEST(PrepareMenuAndTray, MenuItemsAndOverrides) {
    PlayerSettings s;
    s.MenuEnabled = 1;
    MenuItems menu = PrepareMenuAndTray(s);
    EXPECT_EQ(s.MenuEnabled, 0);  // all six items off: no menu at all
    EXPECT_TRUE(menu.Visible[0]);

    PlayerSettings t;
    t.MenuEnabled = 1;
    t.MenuQuit = 1;
    t.MenuConsole = 1;
    menu = PrepareMenuAndTray(t);
    EXPECT_EQ(t.MenuEnabled, 1);
    EXPECT_FALSE(menu.Visible[0]);
    EXPECT_FALSE(menu.Visible[1]);
    EXPECT_TRUE(menu.Visible[3]);
    EXPECT_TRUE(menu.Visible[6]);

    // A bordered window loses its transparency.
    PlayerSettings bordered;
    bordered.Transparent = 1;
    bordered.Bordered = 1;
    PrepareMenuAndTray(bordered);
    EXPECT_EQ(bordered.Transparent, 0);

    // A screen saver loses dragging, the tray icon and its border, and is kept on top. Its
    // transparency is then taken from SaverTransparent.
    PlayerSettings saver;
    saver.IsScreenSaver = 1;
    saver.DragEnabled = 1;
    saver.TrayIcon = 1;
    saver.Bordered = 1;
    saver.Transparent = 1;
    saver.SaverTransparent = 1;
    PrepareMenuAndTray(saver);
    EXPECT_EQ(saver.DragEnabled, 0);
    EXPECT_EQ(saver.TrayIcon, 0);
    EXPECT_EQ(saver.AlwaysOnTop, 1);
    EXPECT_EQ(saver.Bordered, 0);
    EXPECT_EQ(saver.Transparent, 1);  // taken from SaverTransparent after the bordered rule cleared it
}

TEST(MessageCaption, BlankCaptionTitle) {
    PlayerSettings s;
    s.Caption = "  My Show" + std::string(71, ' ');
    // The caption is trimmed and placed between single blanks before the title. "My Show" gives "
    // My Show LoadDirectory", and a blank caption leaves two blanks.
    EXPECT_EQ(MessageCaption(s, "LoadDirectory"), " My Show LoadDirectory");
    s.Caption = std::string(80, ' ');
    EXPECT_EQ(MessageCaption(s, "LoadDirectory"), "  LoadDirectory");
}

class BeginStartTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    FakeStartSystem system;
    ProcessState state;
    PackageState package;
    MenuItems menu;

    void SetUp() override {
        // The temporary path ends in a backslash, while WinTempDir is expected without it.
        system.tempPath = folder.Path() + "\\";
        system.commonFilesDir = folder.Path() + "\\Common Files";
        std::filesystem::create_directories(folder.File("Common Files"));
    }
    void WritePlayer(const std::string& name, const std::vector<uint8_t>& bytes) {
        system.modulePath = folder.Write(name, bytes);
    }
};

TEST_F(BeginStartTest, ReadsDirectoryAndSettings) {
    PlayerSettings s;
    s.ProjectName = "Demo";
    s.SingleInstance = 1;
    WritePlayer("show.exe", BuildPackage(Bytes("MZstub"), s, {{"SWF", "a.swf", "", Bytes("FWS")}}));
    ASSERT_EQ(BeginStart(system, state, package, menu), StartRefusal::None);
    EXPECT_TRUE(system.messages.empty());
    // The settings record and a.swf.
    ASSERT_EQ(package.Directory.size(), 2u);
    // DataStart is the stub length, 6 for "MZstub", plus the 1768-byte settings record.
    EXPECT_EQ(package.DataStart, 6 + 1768);
    EXPECT_EQ(Trim(package.Settings.ProjectName), "Demo");
    // A fresh working folder below the temporary folder, and the shared folder beside Common Files.
    EXPECT_EQ(state.WinTempDir, folder.Path());
    EXPECT_EQ(state.TempDir.rfind(folder.Path() + "\\", 0), 0u);
    EXPECT_GT(state.TempDir.size(), folder.Path().size() + 1);
    EXPECT_TRUE(std::filesystem::is_directory(NativePath(state.TempDir)));
    EXPECT_EQ(state.SharedDir, folder.Path() + "\\Common Files\\Kestrova");
    EXPECT_TRUE(std::filesystem::is_directory(NativePath(state.SharedDir)));
}

TEST_F(BeginStartTest, ScreenSaverFileUsesTheTemporaryFolderItself) {
    PlayerSettings s;
    WritePlayer("show.SCR", BuildPackage(Bytes("MZ"), s, {}));
    // Without a Common Files folder, the shared folder is made inside the temporary folder.
    system.commonFilesDir.reset();
    ASSERT_EQ(BeginStart(system, state, package, menu), StartRefusal::None);
    // A player file ending in .SCR uses the temporary folder itself as its working folder, not a
    // fresh subfolder.
    EXPECT_EQ(state.TempDir, folder.Path());
    EXPECT_EQ(state.SharedDir, folder.Path() + "\\Kestrova");  // no Common Files: beside the working folder
}

TEST_F(BeginStartTest, NoPackageShowsTheDirectoryMessage) {
    WritePlayer("bare.exe", Bytes("MZ this is only a player, nothing appended"));
    // A player with nothing appended has no directory. The message uses the blank caption, so its
    // title is "  LoadDirectory".
    EXPECT_EQ(BeginStart(system, state, package, menu), StartRefusal::NoDirectory);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].first, "  LoadDirectory");
    EXPECT_EQ(system.messages[0].second, "Error loading embedded file directory.");
    CleanUpRefusedStart(state);
    EXPECT_FALSE(std::filesystem::exists(NativePath(state.TempDir)));
    EXPECT_TRUE(std::filesystem::exists(folder.Path()));
}

TEST_F(BeginStartTest, SingleInstanceRefusesASecondWindowPlayerButNotASaver) {
    PlayerSettings s;
    s.SingleInstance = 1;
    WritePlayer("show.exe", BuildPackage(Bytes("MZ"), s, {}));
    // otherInstance stays set for the later starts in this test.
    system.otherInstance = true;
    // The second window player is refused silently, with no message.
    EXPECT_EQ(BeginStart(system, state, package, menu), StartRefusal::SecondInstance);
    EXPECT_TRUE(system.messages.empty());

    s.IsScreenSaver = 1;
    WritePlayer("show.exe", BuildPackage(Bytes("MZ"), s, {}));
    // Each start gets fresh state, so nothing from the earlier start carries over.
    ProcessState state2;
    PackageState package2;
    // A saver with SingleInstance is not refused on a default version; only the Windows 95 rule
    // stops it.
    EXPECT_EQ(BeginStart(system, state2, package2, menu), StartRefusal::None);
    system.version = Win9x(0);
    ProcessState state3;
    PackageState package3;
    EXPECT_EQ(BeginStart(system, state3, package3, menu), StartRefusal::DuplicateSaver);
}

TEST_F(BeginStartTest, FirstEntryNotTheSettingsRecord) {
    // A directory whose first entry is not the record loads; the settings keep their initial values.
    std::vector<uint8_t> bytes = BuildPackage(Bytes("MZ"), PlayerSettings{}, {});
    std::string text(bytes.begin(), bytes.end());
    // Finds the scrambled name in the written package and writes a scrambled 'Q' over its first
    // byte, so the first entry is no longer named PLAYER.DAT.
    size_t at = text.find(ScrambleBytes("PLAYER.DAT"));
    ASSERT_NE(at, std::string::npos);
    bytes[at] = static_cast<uint8_t>('Q' ^ kScrambleXor);
    WritePlayer("show.exe", bytes);
    ASSERT_EQ(BeginStart(system, state, package, menu), StartRefusal::None);
    EXPECT_FALSE(package.SettingsRead);
    // Without a record, DataStart becomes -1 plus the record size rather than the stub length plus
    // the record size.
    EXPECT_EQ(package.DataStart, -1 + 1768);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST_F(BeginStartTest, RecordOffsetNearTheEndOfTheRange) {
    // A first entry claiming a record near 2 GiB: no record is read and nothing overflows.
    std::string directory = ScrambleBytes("DAT,2147483000,PLAYER.DAT,3F,");
    // A player built by hand: the stub, the scrambled directory text and FormatTrailer of the
    // directory's length, with no settings record.
    std::vector<uint8_t> bytes = Bytes("MZ" + directory + FormatTrailer(directory.size()));
    WritePlayer("show.exe", bytes);
    ASSERT_EQ(BeginStart(system, state, package, menu), StartRefusal::None);
    EXPECT_FALSE(package.SettingsRead);
    // 2147483000 plus the 1768-byte record would be 2147484768, past the int32_t limit of
    // 2147483647. The record is skipped, and DataStart takes the same value as for a missing
    // record.
    EXPECT_EQ(package.DataStart, -1 + 1768);
}

}  // namespace
}  // namespace kestrova
