// The helper programs as the player uses them, run for real (Windows build, under Wine).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/resources.h"
#include "startup/extraction.h"
#include "startup/package_writer.h"
#include "startup/prepare_package.h"
#include "startup/package_test_support.h"
#include "startup/test_files.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Deflated;
using testing::ScratchFolder;
using testing::UseScratchFolders;
using testing::WritePackage;

// The build names its outputs with Unix paths; Wine shows the Unix root as drive Z:.
std::string WindowsPath(std::string path) {
    // A Unix path such as /tmp/x becomes Z:\tmp\x; a path that is already relative or has a drive
    // letter only has its slashes turned.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program that cannot start reads as one that did not end.
ProgramRun RunProgram(const std::string& program, const std::string& tail) {
    // The command line is the quoted program path, a blank, then the tail, so the helper reads the
    // tail as its arguments; 60000 is the limit passed to Run.
    return SystemProgramRunner()
        .Run({program, QuotedProgram(program) + " " + tail, WindowShow::Hidden}, 60000)
        .ValueOr(ProgramRun{});
}

// Waits for a condition with a generous limit (the uninstall program is not waited for by the player).
template <typename Condition>
bool WaitFor(Condition condition) {
    // 600 checks 50 ms apart give about 30 seconds, then one last check after the final sleep.
    for (int i = 0; i < 600; ++i) {
        if (condition()) return true;
        Sleep(50);
    }
    return condition();
}

class HelperProgramsTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // Joins with a backslash because these paths go to Windows programs and Win32 calls.
    std::string At(const std::string& relative) const { return scratch.Path() + "\\" + relative; }
};

TEST_F(HelperProgramsTest, InflateExpandsOrLeavesNothingBehind) {
    const std::string inflate = WindowsPath(KESTROVA_INFLATE_EXE);
    // A 3 MiB input (3 << 20 bytes) so the inflater has a stream of real size to work through.
    std::vector<uint8_t> movie(3 << 20);
    // Wraps to a byte, so the content is not a short repeat; for example, i = 2048 gives 2048 * 13
    // + 1 = 26625, which is 1 modulo 256.
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<uint8_t>(i * 13 + (i >> 11));
    scratch.Write("a movie.swf$", Deflated(movie));
    std::vector<uint8_t> cut = Deflated(movie);
    // Half of a valid stream, so decompression runs out of input before the stream ends.
    cut.resize(cut.size() / 2);
    scratch.Write("cut.swf$", cut);
    scratch.Write("garbage.bin$", "no zlib here");
    scratch.Write("plain.txt", "not compressed");

    // Expected exit codes: 0 for success, 1 for a name without the $ suffix, 2 for a missing file
    // and 3 for data that is not a whole zlib stream.
    struct Case { const char* name; std::string tail; uint32_t exitCode; };
    const Case cases[] = {
        {"a path with blanks, taken whole", At("a movie.swf$"), 0},
        {"a cut stream", At("cut.swf$"), 3},
        {"no zlib stream", At("garbage.bin$"), 3},
        {"a name without $", At("plain.txt"), 1},
        {"a missing file", At("missing.swf$"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(inflate, c.tail);
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
    // Only the good case leaves a target, named by dropping the final $.
    EXPECT_EQ(ReadAll(At("a movie.swf")), movie);
    // Failures leave neither a target nor a temporary file; the compressed files are the player's to delete.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.Path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a movie.swf$", "a movie.swf", "cut.swf$", "garbage.bin$", "plain.txt"}));
}

TEST_F(HelperProgramsTest, UninstallRemovesTheWholeFolder) {
    const std::string uninstall = WindowsPath(KESTROVA_UNINSTALL_EXE);
    fs::create_directories(scratch.File("K7/sub/deeper"));
    fs::create_directories(scratch.File("K7/empty"));
    for (const char* f : {"K7/a.swf", "K7/sub/b.txt", "K7/sub/deeper/c.dat"}) scratch.Write(f, "x");
    // Read-only, hidden and system attributes are set so the uninstall program has to get past
    // them to delete these files.
    SetFileAttributesA(At("K7\\a.swf").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(At("K7\\sub\\b.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesA(At("K7\\sub\\deeper\\c.dat").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    // A file next to K7 shows that removal stops at the named folder.
    scratch.Write("beside.txt", "stays");

    const ProgramRun run = RunProgram(uninstall, "RMDIR " + At("K7"));
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_FALSE(fs::exists(scratch.File("K7")));
    EXPECT_TRUE(fs::exists(scratch.File("beside.txt")));
    // A lowercase command word and a folder that no longer exists still give 0.
    EXPECT_EQ(RunProgram(uninstall, "rmdir " + At("K7")).ExitCode, 0u);   // already gone
}

TEST_F(HelperProgramsTest, UninstallRefusesRootsAndSystemFolders) {
    const std::string uninstall = WindowsPath(KESTROVA_UNINSTALL_EXE);
    // The buffers are zeroed one character past MAX_PATH, so each stays terminated even if a call
    // fails or fills it.
    char windows[MAX_PATH + 1] = {}, temp[MAX_PATH + 1] = {}, profile[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    // GetTempPathA returns the path with a trailing backslash, so this case also checks that form.
    GetTempPathA(MAX_PATH, temp);
    GetEnvironmentVariableA("USERPROFILE", profile, MAX_PATH);
    fs::create_directories(scratch.File("K7"));

    struct Case { const char* name; std::string tail; uint32_t exitCode; };
    // Protected folders give exit code 2 and usage mistakes give 1; the detour reaches the Windows
    // folder through system32 and "..".
    const Case cases[] = {
        {"drive root", "RMDIR C:\\", 2},
        {"Windows folder", std::string("RMDIR ") + windows, 2},
        {"Windows folder by a detour", std::string("RMDIR ") + windows + "\\system32\\..", 2},
        {"temporary folder itself", std::string("RMDIR ") + temp, 2},
        {"profile folder", std::string("RMDIR ") + profile, 2},
        {"unknown word", "ERASE " + At("K7"), 1},
        {"no folder", "RMDIR", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(uninstall, c.tail);
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(run.ExitCode, c.exitCode);
    }
    // Checks that none of the refused requests removed anything.
    EXPECT_TRUE(fs::is_directory(windows));
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_TRUE(fs::is_directory(scratch.File("K7")));
}

TEST_F(HelperProgramsTest, RegisterCallsTheServersEntryPoints) {
    const std::string registrar = WindowsPath(KESTROVA_REGISTER_EXE);
    // The blank in the name checks that the registrar takes the whole path.
    const std::string dll = At("probe plug-in.dll");
    fs::copy_file(WindowsPath(KESTROVA_PROBE_DLL), dll);
    char system[MAX_PATH + 1] = {};
    GetSystemDirectoryA(system, MAX_PATH);

    struct Case { const char* name; std::string tail; uint32_t exitCode; const char* marker; };
    // The probe writes its marker on each call; after the unregister case it stays "unregistered",
    // which shows that none of the failing cases called an entry point.
    const Case cases[] = {
        {"register", dll + "+", 0, "registered"},
        {"unregister", dll + "-", 0, "unregistered"},
        {"no flag", dll, 1, "unregistered"},
        {"missing library", At("missing.dll") + "+", 2, "unregistered"},
        {"no entry point", std::string(system) + "\\kernel32.dll+", 3, "unregistered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(registrar, c.tail);
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_EQ(ReadAll(dll + ".marker"), Bytes(c.marker));
    }
    // Set in this process so the registrar started next can inherit it; passing nullptr afterwards
    // deletes the variable so later tests do not see it.
    SetEnvironmentVariableA("KESTROVA_PROBE_FAIL", "1");
    EXPECT_EQ(RunProgram(registrar, dll + "+").ExitCode, 4u);
    SetEnvironmentVariableA("KESTROVA_PROBE_FAIL", nullptr);
}

// A start and a stop with the real programs: the package carries inflate.exe; the uninstall program
// comes out of this test program's own resources and removes the working folder.
class RealStartAndStop : public HelperProgramsTest {
protected:
    ProcessState state;
    PackageState package;
    ProjectTables tables;

    void Prepare(const std::string& winDir) {
        UseScratchFolders(scratch, state, "Shared");
        // The folder where the uninstall program is written when the files are removed.
        state.WinDir = winDir;

        std::vector<uint8_t> movie{'F', 'W', 'S', 6, 0, 0, 0, 0, 0x78, 0x00, 0x07, 0xD0, 0x00, 0x00,
                                   0x17, 0x70, 0x00, 0x00, 0x0C, 0x8F, 0x02};
        // Padded with a filler byte to 5000 bytes after the header.
        movie.resize(5000, 0x3F);
        PlayerSettings s;
        s.UseSubfolders = 1;
        s.MovieFile = "main.swf";
        // The package carries the real inflate program and the movie as a deflated main.swf$ in
        // the movies subfolder.
        WritePackage(scratch, "org/show.exe", state.ExePath, s,
                     {{"EXE", "inflate.exe", "", ReadAll(WindowsPath(KESTROVA_INFLATE_EXE))},
                      {"SWF$", "main.swf$", "movies", Deflated(movie)},
                      {"TXT", "notes.txt", "", Bytes("notes")}},
                     package);
    }
};

TEST_F(RealStartAndStop, ExtractInflateAndRemoveTheWorkingFolder) {
    fs::create_directories(scratch.File("WINDOWS"));
    Prepare(At("WINDOWS"));
    ASSERT_EQ(PreparePackage(state, package, tables, SystemProgramRunner()), PrepareResult::Ready);
    // The movie lands in the movies subfolder without its $, and the compressed copy is gone once
    // inflate has run.
    EXPECT_EQ(state.MoviePath, At("K7\\movies\\main.swf"));
    EXPECT_EQ(state.MovieFrameRate, 12);
    EXPECT_EQ(state.MovieFrameCount, 655);
    EXPECT_FALSE(FileExists(At("K7\\movies\\main.swf$")));

    // A file that was not in the package must still go with the folder.
    scratch.Write("K7/left by the movie.txt", "x");
    EXPECT_TRUE(RemoveExtractedFiles(state, package, SystemProgramRunner(), ProgramResources()).ok());
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(scratch.File("K7")); }));
    // The uninstall program written into WinDir is the same file as the built one.
    EXPECT_EQ(ReadAll(At("WINDOWS\\QXUNINST.EXE")), ReadAll(WindowsPath(KESTROVA_UNINSTALL_EXE)));
}

TEST_F(RealStartAndStop, WindowsFolderNotWritable) {
    // A plain file named WINDOWS makes the folder unusable.
    scratch.Write("WINDOWS", "a file where the folder should be: nothing can be written into it");
    Prepare(At("WINDOWS"));
    ASSERT_EQ(PreparePackage(state, package, tables, SystemProgramRunner()), PrepareResult::Ready);
    EXPECT_TRUE(RemoveExtractedFiles(state, package, SystemProgramRunner(), ProgramResources()).ok());
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(scratch.File("K7")); }));
    // With WinDir unusable, the uninstall program is found directly in the scratch folder, and K7
    // is still removed.
    EXPECT_TRUE(FileExists(At("QXUNINST.EXE")));
}

}  // namespace
}  // namespace kestrova
