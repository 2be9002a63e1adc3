/*
 * Checks the start-up steps that take files out of a package and clean them up again. ExtractFiles
 * copies each directory entry into the working folder. ExpandCompressedFiles runs the package's
 * own inflate program on entries marked with "$". InstallPlugins moves plugin files into the
 * shared folder and registers them. RemoveExtractedFiles deletes what extraction made and hands
 * the working folder to an uninstall program. Each fixture test first builds a package and writes
 * it as the running executable with UsePackage, which fills PackageState from its directory; the
 * later steps read the ExtractedPath values that earlier steps left. Program starts go to a fake
 * runner that records each call, so tests check arguments instead of launching anything.
 */
#include "startup/extraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "fakes/fake_program_runner.h"
#include "base/paths.h"
#include "platform/files.h"
#include "startup/package_writer.h"
#include "startup/scrambler.h"
#include "package_test_support.h"
#include "test_files.h"
#include "tools/inflate/inflate_file.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Deflated;
using testing::FakeProgramRunner;
using testing::FakeResources;
using testing::ScratchFolder;
using testing::UseScratchFolders;

// Makes bytes without a short period. The i * 7 term cycles every 256 bytes, and i >> 9 shifts
// that cycle by one every 512 bytes, so swapped or repeated chunks show up. For seed 3 at i = 600
// the byte is (3 + 4200 + 1) mod 256 = 108.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
    return bytes;
}

// A file that cannot be opened gives an empty vector, so comparisons against it fail rather than
// throw.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A package whose directory says what a test wants, whatever the data holds: sizes may lie.
std::vector<uint8_t> LyingPackage(const std::vector<uint8_t>& stub, const PlayerSettings& settings,
                                  const std::vector<uint8_t>& data, std::vector<DirectoryEntry> entries) {
    // Lays the package out in reading order: stub, settings record, file data, scrambled directory
    // text, then the trailer holding the directory's length.
    std::vector<uint8_t> out = stub;
    // The stub entry goes first with its true size, so the record and data start are found
    // correctly even when the other sizes are false.
    entries.insert(entries.begin(), {"DAT", static_cast<int32_t>(stub.size()), "PLAYER.DAT", "", ""});
    const std::vector<uint8_t> record = EncodeSettingsRecord(settings);
    out.insert(out.end(), record.begin(), record.end());
    out.insert(out.end(), data.begin(), data.end());
    const std::string directory = ScrambleBytes(FormatDirectoryText(entries));
    out.insert(out.end(), directory.begin(), directory.end());
    const std::string trailer = FormatTrailer(directory.size());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

// Every file below a folder, as paths relative to it with "/" separators.
std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(NativePath(folder))) {
        std::string relative = fs::relative(e.path(), NativePath(folder)).generic_string();
        // Directories get a trailing "/", so a new folder and a new file of the same name are told
        // apart.
        files.insert(e.is_directory() ? relative + "/" : relative);
    }
    return files;
}

// A start as the player makes it: the package beside its own folders, all in one scratch folder.
class ExtractionTest : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // Process paths; SetUp points its folders into the scratch folder.
    ProcessState state;
    PackageState package;
    // Records each program start instead of running it; its play hook, when set, supplies the
    // result.
    FakeProgramRunner programs;
    // Hands out embedded resources by name from the custom map.
    FakeResources resources;

    std::string Root() const { return scratch.Path(); }
    // Joins with a backslash, the player's own separator, so expected paths match the ones the
    // code under test builds.
    std::string At(const std::string& relative) const { return Root() + "\\" + relative; }

    void SetUp() override {
        // In these tests the working folder is K7, the Windows folder is WINDOWS and the shared
        // plugin folder is Common/Kestrova, all below the scratch root.
        UseScratchFolders(scratch, state, "Common/Kestrova");
        // Cleanup writes the uninstall program into this folder, so the folder must exist first.
        fs::create_directories(scratch.File("WINDOWS"));
        // The cleanup tests compare the written uninstall program against these bytes.
        resources.custom["QXUNINST.EXE"] = Bytes("MZ uninstall program");
    }

    // Writes the package as the running executable and reads its directory, as the first steps of a
    // start do.
    void UsePackage(const std::vector<uint8_t>& bytes, int32_t useSubfolders = 0) {
        // This becomes the running executable, because the next lines open state.ExePath.
        scratch.Write("org/show.exe", bytes);
        InputFile exe;
        // An ASSERT failure here only returns from this helper; the test body goes on, and its
        // later checks then fail as well.
        ASSERT_TRUE(exe.Open(state.ExePath));
        auto directory = ReadPackageDirectory(exe);
        // Below, data starts after the stub (the first entry's size) and the settings record.
        // UseSubfolders 0 puts every file straight into the working folder, whatever its subfolder
        // says.
        ASSERT_TRUE(directory.has_value());
        package.Directory = *directory;
        package.DataStart = package.Directory[0].Size + static_cast<int32_t>(kSettingsRecordSize);
        package.Settings.UseSubfolders = useSubfolders;
    }
};

TEST_F(ExtractionTest, CopiesEveryEntryIntoTheWorkingFolder) {
    const std::vector<uint8_t> large = Pattern(1048577, 3);   // three chunks: 524288, 524288 and 1 bytes
    const std::vector<PackedFile> files = {
        {"SWF", "main.swf", "", Pattern(1000, 1)},
        {"SDF", "project.sdf", "", Bytes("KESTROVA!\r\n")},
        {"BIN", "empty.dat", "", {}},
        {"BIN", "big.bin", "", large},
        {"JPG", "pic.jpg", "img\\thumbs", Pattern(10, 9)},
    };
    // With 0 the picture lands directly in K7; with 1 it goes into img\thumbs below K7.
    for (int32_t useSubfolders : {0, 1}) {
        SCOPED_TRACE(useSubfolders);
        // A fresh K7 keeps the second pass from passing on files left by the first.
        fs::remove_all(scratch.File("K7"));
        fs::create_directories(scratch.File("K7"));
        UsePackage(BuildPackage(Bytes("MZ stub"), PlayerSettings{}, files), useSubfolders);
        ASSERT_TRUE(ExtractFiles(state, package).ok());

        const std::string pic = useSubfolders ? At("K7\\img\\thumbs\\pic.jpg") : At("K7\\pic.jpg");
        // Index 5 is pic.jpg because index 0 is the stub's entry, so package files start at 1.
        EXPECT_EQ(package.Directory[5].ExtractedPath, pic);
        // Extraction also records where the SDF entry went, as the project file.
        EXPECT_EQ(state.ProjectFilePath, At("K7\\project.sdf"));
        EXPECT_EQ(ReadAll(At("K7\\main.swf")), files[0].Bytes);
        EXPECT_EQ(ReadAll(At("K7\\big.bin")), large);
        EXPECT_TRUE(FileExists(At("K7\\empty.dat")));
        // ValueOr(1) turns a failed size lookup into 1, so a failure cannot pass as an empty file.
        EXPECT_EQ(FileSize(At("K7\\empty.dat")).ValueOr(1), 0u);
        EXPECT_EQ(ReadAll(pic), files[4].Bytes);
        // Starts at 1 to skip the stub's entry.
        for (size_t i = 1; i < package.Directory.size(); ++i) EXPECT_TRUE(FileExists(package.Directory[i].ExtractedPath));
    }
}

TEST_F(ExtractionTest, ExistingLongerFileIsCutToTheNewLength) {
    // 5000 bytes are already there. Without truncation, "short" would be followed by the old x's.
    scratch.Write("K7/a.txt", std::string(5000, 'x'));
    UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{}, {{"TXT", "a.txt", "", Bytes("short")}}));
    ASSERT_TRUE(ExtractFiles(state, package).ok());
    EXPECT_EQ(ReadAll(At("K7\\a.txt")), Bytes("short"));
}

TEST_F(ExtractionTest, NamesThatWouldLeaveTheWorkingFolderAreRefused) {
    struct Case { const char* name; std::string fileName; std::string subfolder; };
    // Names are checked as given and also with the trailing "$" removed, since that is the name
    // the file takes once expanded. So CON$ becomes a device name, and x.$ becomes a name ending
    // in a dot.
    const Case cases[] = {
        {"parent in name", "..\\escaped.txt", ""},
        {"slash in name", "../escaped.txt", ""},
        {"drive in name", "C:escaped.txt", ""},
        {"absolute name", "\\escaped.txt", ""},
        {"UNC name", "\\\\server\\share\\escaped.txt", ""},
        {"dot dot", "..", ""},
        {"device", "CON", ""},
        {"device with extension", "nul.txt", ""},
        {"port", "com1.bin", ""},
        {"empty name", "", ""},
        {"trailing dot", "x.", ""},
        {"only the compression mark", "$", ""},
        {"a device once expanded", "CON$", ""},
        {"a trailing dot once expanded", "x.$", ""},
        {"parent subfolder", "escaped.txt", ".."},
        {"parent inside subfolder", "escaped.txt", "a\\..\\.."},
        {"absolute subfolder", "escaped.txt", "\\Windows"},
        {"drive subfolder", "escaped.txt", "C:\\Windows"},
        {"UNC subfolder", "escaped.txt", "\\\\server\\share"},
        {"empty part", "escaped.txt", "a\\\\b"},
        {"slash subfolder", "escaped.txt", "../x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch.File("K7"));
        fs::create_directories(scratch.File("K7"));
        // The refused entry sits between two good ones, which must still come out right.
        UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{},
                                {{"TXT", "before.txt", "", Bytes("before")},
                                 {"TXT", c.fileName, c.subfolder, Bytes("evil")},
                                 {"TXT", "after.txt", "sub\\deeper\\", Bytes("after")}}),
                   1);
        // The snapshot is taken after the package itself is written, so only files made by
        // extraction can differ.
        const std::set<std::string> outside = FilesBelow(Root());
        ASSERT_TRUE(ExtractFiles(state, package).ok());
        // An empty ExtractedPath marks the refused entry (index 2, after the stub and before.txt).
        EXPECT_EQ(package.Directory[2].ExtractedPath, "");
        EXPECT_EQ(ReadAll(At("K7\\before.txt")), Bytes("before"));
        // This subfolder ends in a backslash and is still accepted.
        EXPECT_EQ(ReadAll(At("K7\\sub\\deeper\\after.txt")), Bytes("after"));
        // Nothing appeared anywhere but the three expected paths in the working folder.
        std::set<std::string> now = FilesBelow(Root());
        // Removes what extraction should have made, with directories written with their trailing
        // "/". What is left must equal the snapshot.
        for (const char* made : {"K7/before.txt", "K7/sub/", "K7/sub/deeper/", "K7/sub/deeper/after.txt"}) now.erase(made);
        EXPECT_EQ(now, outside);
    }
}

TEST_F(ExtractionTest, SizesThatLieAboutThePackage) {
    const std::vector<uint8_t> data = Pattern(300, 5);
    struct Case {
        const char* name;
        std::vector<int32_t> sizes;
        std::vector<bool> extracted;
    };
    // The data holds 300 bytes, and the directory follows it. Extraction stops at the first entry
    // whose size is negative or runs past the data, and later entries stay out even if they would
    // fit. In the second case 100 + 201 = 301 > 300, so the third entry, of size 0, is skipped
    // too. In the fourth case 1 + 2147483647 overflows a 32-bit sum, so the bound must hold
    // without wrapping.
    const Case cases[] = {
        {"all fit", {100, 0, 200}, {true, true, true}},
        {"second reaches into the directory", {100, 201, 0}, {true, false, false}},
        {"first reaches past the end of the file", {2000000, 1, 1}, {false, false, false}},
        {"largest size there is", {1, 2147483647, 5}, {true, false, false}},
        {"negative size stops", {100, -50, 10}, {true, false, false}},
        {"negative first", {-1, 10, 10}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(scratch.File("K7"));
        fs::create_directories(scratch.File("K7"));
        std::vector<DirectoryEntry> entries;
        // Entries are named f0.bin, f1.bin and so on, by position, with no subfolder.
        for (size_t i = 0; i < c.sizes.size(); ++i) entries.push_back({"BIN", c.sizes[i], "f" + std::to_string(i) + ".bin", "", ""});
        UsePackage(LyingPackage(Bytes("MZ"), PlayerSettings{}, data, entries));
        // False sizes do not fail the step as a whole; it still returns ok.
        ASSERT_TRUE(ExtractFiles(state, package).ok());
        size_t offset = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string path = At("K7\\f" + std::to_string(i) + ".bin");
            EXPECT_EQ(FileExists(path), c.extracted[i]);
            // Uses i + 1 because directory entry 0 is the stub.
            EXPECT_EQ(package.Directory[i + 1].ExtractedPath.empty(), !c.extracted[i]);
            if (c.extracted[i]) {
                EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + c.sizes[i]));
            }
            // Offsets add sizes as the data is laid out, with negative sizes counted as 0; each
            // case stops extracting at its first negative size anyway.
            offset += static_cast<size_t>(std::max(c.sizes[i], 0));
        }
    }
}

TEST_F(ExtractionTest, CompressedEntriesAreExpandedBeforeTheyAreDeleted) {
    const std::vector<uint8_t> movie = Pattern(70000, 2);
    const std::vector<uint8_t> broken = Bytes("this is not a zlib stream");
    // A "$" ending kind and name marks an entry as compressed. movie.swf$ holds real deflated
    // data; bad.bin$ holds text that is not a zlib stream.
    UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{},
                            {{"EXE", "inflate.exe", "", Bytes("MZ inflate")},
                             {"SWF$", "movie.swf$", "", Deflated(movie)},
                             {"BIN$", "bad.bin$", "", broken},
                             {"TXT", "plain.txt", "", Bytes("plain")}}));
    // Expansion works on extracted files, so extraction must come first.
    ASSERT_TRUE(ExtractFiles(state, package).ok());
    // The fake plays the inflate program natively; the compressed file must still be there for it.
    programs.play = [&](const ProgramStart& p) {
        // CommandTail takes the text after the program word, which here is the compressed file's
        // path.
        const std::string path(CommandTail(p.CommandLine));
        EXPECT_TRUE(FileExists(path)) << path;
        // The inflate result becomes the exit code, so the expansion step sees success or failure
        // through it.
        return ProgramRun{true, static_cast<uint32_t>(InflateCompressedFile(path))};
    };
    ExpandCompressedFiles(state, package, programs);

    // One call per "$" entry; none for plain.txt or inflate.exe.
    ASSERT_EQ(programs.calls.size(), 2u);
    for (const auto& call : programs.calls) {
        EXPECT_TRUE(call.waited);
        // The limit grows with the file but is at least 60000 ms, as InflateTimeGrowsWithTheFile
        // shows.
        EXPECT_GE(call.timeoutMs, 60000u);
        EXPECT_EQ(call.program.Application, At("K7\\inflate.exe"));
        EXPECT_EQ(call.program.Show, WindowShow::MinimizedFocused);
    }
    EXPECT_EQ(programs.calls[0].program.CommandLine, "inflate " + At("K7\\movie.swf$"));
    // After expansion the entry points at the name without "$".
    EXPECT_EQ(package.Directory[2].ExtractedPath, At("K7\\movie.swf"));
    EXPECT_EQ(ReadAll(At("K7\\movie.swf")), movie);
    EXPECT_FALSE(FileExists(At("K7\\movie.swf$")));
    // A broken stream leaves no expanded file, no half-written one, and the compressed file goes.
    EXPECT_EQ(package.Directory[3].ExtractedPath, At("K7\\bad.bin"));
    // Only these three names remain. Both "$" files were deleted and no bad.bin was left, even
    // though its ExtractedPath still names it.
    EXPECT_EQ(FilesBelow(At("K7")), (std::set<std::string>{"inflate.exe", "movie.swf", "plain.txt"}));
}

TEST_F(ExtractionTest, InflateTimeGrowsWithTheFile) {
    EXPECT_EQ(InflateTimeoutMs(0), 60000u);
    EXPECT_GT(InflateTimeoutMs(256u << 20), InflateTimeoutMs(1u << 20));
    // A size too large to scale saturates at this cap instead of wrapping round to a small limit.
    EXPECT_EQ(InflateTimeoutMs(~0ull), 0xFFFFFFF0u);
}

TEST_F(ExtractionTest, ProjectTextIsTheWholeFileAsItIs) {
    // Blanks on both sides of the 1024-byte block boundary, and a text without CR LF at the end.
    std::string text = "KESTROVA!\r\nAPP";
    // The first 14 bytes plus 1008 x's reach byte 1022, so two blanks close the first 1024-byte
    // block and two more open the second. The 1027-byte file must come back unchanged, blanks and
    // missing CR LF included.
    text += std::string(1024 - text.size() - 2, 'x') + "  " + "  y";
    scratch.Write("K7/project.sdf", text);
    state.ProjectFilePath = At("K7\\project.sdf");
    EXPECT_TRUE(ReadProjectText(state).ok());
    EXPECT_EQ(state.ProjectText, text);

    // A project path naming no file, and below it no path at all, both give empty text.
    ProcessState none;
    none.ProjectFilePath = At("K7\\missing.sdf");
    EXPECT_TRUE(ReadProjectText(none).ok());   // no description is no failure
    EXPECT_EQ(none.ProjectText, "");
    ProcessState noProject;
    EXPECT_TRUE(ReadProjectText(noProject).ok());
    EXPECT_EQ(noProject.ProjectText, "");
}

TEST_F(ExtractionTest, PluginsMoveToTheSharedFolderAndAreRegistered) {
    UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{},
                            {{"EXE", "Register.exe", "", Bytes("MZ register")},
                             {"DLL", "Pix.dll", "bin", Bytes("MZ pix")},
                             {"DLL", "Old.dll", "", Bytes("MZ new old")}}),
               1);
    ASSERT_TRUE(ExtractFiles(state, package).ok());
    // Written after extraction, so the shared folder already holds an Old.dll and moving the
    // package's copy there fails.
    scratch.Write("Common/Kestrova/Old.dll", "MZ installed before");
    ProjectTables tables;
    // The third name would climb out of the working folder.
    tables.PluginTable = {{"Pix.dll", "Pix.CPlugin", "PIX", false, nullptr},
                          {"Old.dll", "Old.CPlugin", "OLD", false, nullptr},
                          {"..\\..\\evil.dll", "evil.CPlugin", "EVIL", false, nullptr}};
    // Pix.dll is found even though it was extracted into bin.
    InstallPlugins(state, package, tables, programs, PluginAction::Install);

    EXPECT_EQ(ReadAll(At("Common\\Kestrova\\Pix.dll")), Bytes("MZ pix"));
    // Moved, not copied: the extracted copy is gone.
    EXPECT_FALSE(FileExists(At("K7\\bin\\Pix.dll")));
    EXPECT_EQ(ReadAll(At("Common\\Kestrova\\Old.dll")), Bytes("MZ installed before"));   // a failed move is ignored
    EXPECT_TRUE(FileExists(At("K7\\Old.dll")));
    ASSERT_EQ(programs.calls.size(), 2u);   // the unsafe name is neither moved nor registered
    EXPECT_EQ(programs.calls[0].program.Application, At("K7\\Register.exe"));
    // Registration runs the package's own Register.exe, with the plugin's shared-folder path plus
    // "+" for an install.
    EXPECT_EQ(CommandTail(programs.calls[0].program.CommandLine), At("Common\\Kestrova\\Pix.dll") + "+");
    // Old.dll is registered at its shared path even though its move failed, so the earlier copy is
    // the one registered.
    EXPECT_EQ(CommandTail(programs.calls[1].program.CommandLine), At("Common\\Kestrova\\Old.dll") + "+");
    EXPECT_EQ(programs.calls[0].program.Show, WindowShow::MinimizedFocused);

    programs.calls.clear();
    // With no plugin table nothing is moved or run, not even Register.exe.
    InstallPlugins(state, package, ProjectTables{}, programs, PluginAction::Install);
    EXPECT_TRUE(programs.calls.empty());
}

TEST_F(ExtractionTest, CleanUpDeletesFilesAndStartsTheUninstallProgram) {
    UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{},
                            {{"SWF", "a.swf", "", Bytes("FWS")}, {"TXT", "b.txt", "docs\\en", Bytes("b")}}),
               1);
    ASSERT_TRUE(ExtractFiles(state, package).ok());
    // A file the working folder did not get from the package; cleanup must leave it alone.
    scratch.Write("K7/made-by-movie.txt", "x");
    EXPECT_TRUE(RemoveExtractedFiles(state, package, programs, resources).ok());

    // Every extracted file and the docs and docs\en folders are gone; K7 itself is left for the
    // uninstall program.
    EXPECT_EQ(FilesBelow(At("K7")), (std::set<std::string>{"made-by-movie.txt"}));
    // The uninstall program is copied out of the resources into the Windows folder.
    EXPECT_EQ(ReadAll(At("WINDOWS\\QXUNINST.EXE")), resources.custom["QXUNINST.EXE"]);
    ASSERT_EQ(programs.calls.size(), 1u);
    const auto& call = programs.calls[0];
    // It is not waited on and runs hidden; its command tail asks it to remove the working folder.
    EXPECT_FALSE(call.waited);
    EXPECT_EQ(call.program.Show, WindowShow::Hidden);
    EXPECT_EQ(call.program.Application, At("WINDOWS\\QXUNINST.EXE"));
    EXPECT_EQ(CommandTail(call.program.CommandLine), "RMDIR " + At("K7"));
}

TEST_F(ExtractionTest, CleanUpWhenTheWindowsFolderIsNotWritable) {
    // A file where the Windows folder should be: nothing can be written into it.
    fs::remove_all(scratch.File("WINDOWS"));
    scratch.Write("WINDOWS", "not a folder");
    UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{}, {{"SWF", "a.swf", "", Bytes("FWS")}}));
    ASSERT_TRUE(ExtractFiles(state, package).ok());
    EXPECT_TRUE(RemoveExtractedFiles(state, package, programs, resources).ok());
    ASSERT_EQ(programs.calls.size(), 1u);
    // With the Windows folder unusable, the uninstall program is written to the scratch root and
    // started from there.
    EXPECT_EQ(programs.calls[0].program.Application, At("QXUNINST.EXE"));
    EXPECT_EQ(ReadAll(At("QXUNINST.EXE")), resources.custom["QXUNINST.EXE"]);
    EXPECT_EQ(CommandTail(programs.calls[0].program.CommandLine), "RMDIR " + At("K7"));
}

TEST_F(ExtractionTest, CleanUpNeverHandsOverTheTemporaryFolderItself) {
    struct Case { const char* name; int32_t isSaver; bool tempDirIsWinTemp; };
    // No uninstall program is started for a screen saver, or when TempDir is the system temporary
    // folder; in these cases the extracted files and their folders are removed directly.
    const Case cases[] = {
        {"screen saver", 1, false},
        {"window player named .scr", 0, true},
        {"screen saver in the temporary folder", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programs.calls.clear();
        // WinTempDir ends in a backslash and TempDir does not, so in the last two cases they name
        // the same folder only if the final backslash is ignored.
        state.WinTempDir = Root() + "\\";   // as the system reports it: with a final backslash
        state.TempDir = c.tempDirIsWinTemp ? Root() : At("K7");
        UsePackage(BuildPackage(Bytes("MZ"), PlayerSettings{},
                                {{"SWF", "a.swf", "", Bytes("FWS")}, {"TXT", "b.txt", "docs", Bytes("b")}}),
                   1);
        package.Settings.IsScreenSaver = c.isSaver;
        ASSERT_TRUE(ExtractFiles(state, package).ok());
        ASSERT_TRUE(FileExists(package.Directory[1].ExtractedPath));
        EXPECT_TRUE(RemoveExtractedFiles(state, package, programs, resources).ok());
        EXPECT_TRUE(programs.calls.empty());
        EXPECT_FALSE(FileExists(package.Directory[1].ExtractedPath));
        EXPECT_FALSE(fs::exists(NativePath(package.Directory[2].ExtractedPath)));
        EXPECT_FALSE(fs::exists(NativePath(CutAtLast(package.Directory[2].ExtractedPath, '\\'))));   // "docs" went too
        // The temporary folder itself survives.
        EXPECT_TRUE(fs::is_directory(NativePath(state.TempDir)));
        // No uninstall program is even written.
        EXPECT_FALSE(FileExists(At("WINDOWS\\QXUNINST.EXE")));
    }
}

TEST_F(ExtractionTest, WriteResourceFile) {
    // Twelve bytes: three of content and nine zeros, so trimming seven leaves M, Z, 1 and two
    // zeros.
    resources.custom["PADDED"] = {'M', 'Z', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(WriteResourceFile(resources, state, "PADDED", state.WinDir, ExistingFile::Replace, TrailingZeros::Trim).ValueOr(""),
              At("WINDOWS\\PADDED"));
    // At most seven zero bytes go.
    EXPECT_EQ(ReadAll(At("WINDOWS\\PADDED")), (std::vector<uint8_t>{'M', 'Z', 1, 0, 0}));
    // A folder given with a final backslash yields the same path, not a doubled separator.
    EXPECT_EQ(WriteResourceFile(resources, state, "PADDED", state.WinDir + "\\", ExistingFile::Replace, TrailingZeros::Keep)
                  .ValueOr(""),
              At("WINDOWS\\PADDED"));
    EXPECT_EQ(ReadAll(At("WINDOWS\\PADDED")).size(), 12u);

    scratch.Write("WINDOWS/QXUNINST.EXE", "older copy");
    // With Keep, the older file stays in place, yet the call still succeeds and returns its path.
    EXPECT_EQ(WriteResourceFile(resources, state, "QXUNINST.EXE", state.WinDir, ExistingFile::Keep, TrailingZeros::Keep)
                  .ValueOr(""),
              At("WINDOWS\\QXUNINST.EXE"));
    EXPECT_EQ(ReadAll(At("WINDOWS\\QXUNINST.EXE")), Bytes("older copy"));
    EXPECT_EQ(WriteResourceFile(resources, state, "QXUNINST.EXE", state.WinDir, ExistingFile::Replace, TrailingZeros::Keep)
                  .ValueOr(""),
              At("WINDOWS\\QXUNINST.EXE"));
    EXPECT_EQ(ReadAll(At("WINDOWS\\QXUNINST.EXE")), resources.custom["QXUNINST.EXE"]);

    // A name with no resource fails as NotFound and creates no empty file.
    Result<std::string> missing =
        WriteResourceFile(resources, state, "MISSING", state.WinDir, ExistingFile::Replace, TrailingZeros::Keep);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code(), ErrorCode::NotFound);
    EXPECT_FALSE(FileExists(At("WINDOWS\\MISSING")));
    // A name that climbs out of the target folder is refused before anything is written.
    EXPECT_FALSE(WriteResourceFile(resources, state, "..\\QXUNINST.EXE", state.WinDir, ExistingFile::Replace,
                                   TrailingZeros::Keep)
                     .ok());
    EXPECT_FALSE(FileExists(At("QXUNINST.EXE")));
}

}  // namespace
}  // namespace kestrova
