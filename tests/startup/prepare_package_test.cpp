/*
 * Checks the step that turns an appended package into a ready start. One test covers the random
 * movie choice over a package directory. The fixture tests write a real package into a scratch
 * folder and then check extraction, expansion of compressed entries, project parsing, plugin
 * installation and the choice of main movie. The fixture points every folder of ProcessState into
 * that scratch folder. Its FakeProgramRunner really expands the file named by an "inflate "
 * command, so a compressed movie is on disk as PreparePackage expects; any other program it is
 * asked to run just reports success. Each test writes its package with UsePackage before it calls
 * PreparePackage.
 */
#include "startup/prepare_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fakes/fake_program_runner.h"
#include "platform/files.h"
#include "startup/package_writer.h"
#include "package_test_support.h"
#include "test_files.h"
#include "tools/inflate/inflate_file.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::Bytes;
using testing::Deflated;
using testing::FakeProgramRunner;
using testing::ScratchFolder;
using testing::UseScratchFolders;
using testing::WritePackage;

// The smallest movie header: 800 x 600 pixels (Nbits 15), 12 frames per second, 655 frames.
std::vector<uint8_t> MovieBody() {
    return {0x78, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x17, 0x70, 0x00, 0x00, 0x0C, 0x8F, 0x02, 0x40, 0x00, 0x00};
}

// An uncompressed movie: an eight-byte prefix starting with FWS, then MovieBody, whose frame rate
// and frame count the tests read back as 12 and 655.
std::vector<uint8_t> PlainMovie() {
    std::vector<uint8_t> m{'F', 'W', 'S', 6, 0, 0, 0, 0};
    const std::vector<uint8_t> body = MovieBody();
    m.insert(m.end(), body.begin(), body.end());
    return m;
}

// Only a, b and c can be drawn. These entries are skipped: the settings record (0 in the second
// field), kind "swf" in lower case, kind SDF, and a name that climbs out of the folder with ..\\.
// The entry b.swf$ comes back without its $.
TEST(ChooseRandomMovie, OnlyMovieEntriesEachEquallyLikely) {
    const std::vector<DirectoryEntry> directory = {
        {"SWF", 0, "PLAYER.DAT", "", ""},          // the settings record is never a candidate
        {"SWF", 1, "a.swf", "", ""},
        {"SWF$", 1, "b.swf$", "", ""},
        {"swf", 1, "lower.swf", "", ""},
        {"SDF", 1, "p.sdf", "", ""},
        {"SWF", 1, "c.swf", "", ""},
        {"SWF", 1, "..\\escaped.swf", "", ""},
    };
    std::map<std::string, int> seen;
    const int draws = 900;
    for (int i = 0; i < draws; ++i) ++seen[ChooseRandomMovie(directory)];
    // Exactly three distinct names over 900 draws shows that no other entry was ever returned.
    EXPECT_EQ(seen.size(), 3u);
    for (const char* name : {"a.swf", "b.swf", "c.swf"}) {
        SCOPED_TRACE(name);
        // 300 expected each; below 200 would be a bias far outside chance.
        EXPECT_GT(seen[name], 200);
    }
    // When there is no candidate, the result is an empty name.
    EXPECT_EQ(ChooseRandomMovie({{"DAT", 0, "PLAYER.DAT", "", ""}, {"SDF", 1, "p.sdf", "", ""}}), "");
}

class PreparePackageTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    ProcessState state;
    PackageState package;
    ProjectTables tables;
    FakeProgramRunner programs;

    std::string At(const std::string& relative) const { return scratch.Path() + "\\" + relative; }

    void SetUp() override {
        UseScratchFolders(scratch, state, "Shared");
        fs::create_directories(scratch.File("WINDOWS"));
        programs.play = [](const ProgramStart& p) {
            // rfind at position 0 is a prefix test. Any command other than "inflate <path>"
            // succeeds with exit code 0.
            if (p.CommandLine.rfind("inflate ", 0) != 0) return ProgramRun{true, 0};
            const std::string path(CommandTail(p.CommandLine));
            // The inflate result becomes the exit code, so the compressed entry is really expanded
            // on disk before PreparePackage looks for the movie.
            return ProgramRun{true, static_cast<uint32_t>(InflateCompressedFile(path))};
        };
    }

    void UsePackage(const PlayerSettings& settings, const std::vector<PackedFile>& files) {
        // Rewrites org/show.exe and reads it back, so each call replaces the previous package in
        // the same scratch folder.
        WritePackage(scratch, "org/show.exe", state.ExePath, settings, files, package);
    }
};

TEST_F(PreparePackageTest, ExtractsExpandsParsesInstallsAndChoosesTheMovie) {
    PlayerSettings s;
    s.UseSubfolders = 1;
    s.MovieFile = "main.swf";
    std::string project = "KESTROVA!\r\n";
    project += "PLUGIN\0NAME=Pix.dll\0COMMAND=PIX\r\n"s;
    project += "EVENT\0NAME=e\0EVENTFRAME=3\0EVENTTYPE=Control\r\n"s;
    UsePackage(s, {{"EXE", "inflate.exe", "", Bytes("MZ")},
                   {"EXE", "Register.exe", "", Bytes("MZ")},
                   {"SDF", "project.sdf", "", Bytes(project)},
                   {"SWF$", "main.swf$", "movies", Deflated(PlainMovie())},
                   {"DLL", "Pix.dll", "", Bytes("MZ pix")}});
    ASSERT_EQ(PreparePackage(state, package, tables, programs), PrepareResult::Ready);

    // The SDF entry's bytes become the project text unchanged, CR LF and NULs included. Its PLUGIN
    // and EVENT records fill the tables.
    EXPECT_EQ(state.ProjectText, project);
    EXPECT_TRUE(tables.HasEvents);
    ASSERT_EQ(tables.PluginTable.size(), 1u);
    EXPECT_TRUE(FileExists(At("Shared\\Pix.dll")));
    // The main movie was compressed into a subfolder: it is used where it really lies.
    EXPECT_EQ(state.MoviePath, At("K7\\movies\\main.swf"));
    EXPECT_EQ(state.MovieFrameRate, 12);
    EXPECT_EQ(state.MovieFrameCount, 655);
    ASSERT_EQ(programs.calls.size(), 2u);
    // Expansion runs first, on the extracted name that still ends in $. The second program gets
    // the installed plugin path with "+" appended as its command tail.
    EXPECT_EQ(programs.calls[0].program.CommandLine, "inflate " + At("K7\\movies\\main.swf$"));
    EXPECT_EQ(CommandTail(programs.calls[1].program.CommandLine), At("Shared\\Pix.dll") + "+");
}

TEST_F(PreparePackageTest, MainMovieChoice) {
    struct Case {
        const char* name;
        std::string movieFile;
        int32_t external;
        std::vector<PackedFile> files;
        PrepareResult result;
        std::string moviePath;
        int32_t rate;
    };
    // A named movie is trimmed of blanks. A blank name takes the only packed movie. MovieExternal
    // sends the path to the program's own folder and leaves the rate at -1. A named movie that is
    // not packed still gives Ready, with a path in K7 and no rate. A blank name with no packed
    // movie gives NoMovie and no path.
    const std::vector<Case> cases = {
        {"named", "  main.swf  ", 0, {{"SWF", "main.swf", "", PlainMovie()}}, PrepareResult::Ready, At("K7\\main.swf"), 12},
        {"blank: the only movie", "", 0, {{"SWF", "only.swf", "", PlainMovie()}}, PrepareResult::Ready, At("K7\\only.swf"), 12},
        {"external wins over a packed one", "main.swf", 1, {{"SWF", "main.swf", "", PlainMovie()}}, PrepareResult::Ready,
         At("org\\main.swf"), -1},
        {"named but not packed", "gone.swf", 0, {}, PrepareResult::Ready, At("K7\\gone.swf"), -1},
        {"blank and no movie packed", "", 0, {{"TXT", "a.txt", "", Bytes("a")}}, PrepareResult::NoMovie, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the same state, so the previous case's path is cleared before each one.
        state.MoviePath.clear();
        PlayerSettings s;
        s.MovieFile = c.movieFile;
        s.MovieExternal = c.external;
        UsePackage(s, c.files);
        EXPECT_EQ(PreparePackage(state, package, tables, programs), c.result);
        EXPECT_EQ(state.MoviePath, c.moviePath);
        // The frame rate is checked only for starts that come back Ready.
        if (c.result == PrepareResult::Ready) {
            EXPECT_EQ(state.MovieFrameRate, c.rate);
        }
    }
}

}  // namespace
}  // namespace kestrova
