// Extraction: a hostile package cannot make the tool write outside the target folder, and build ->
// extract gives back the author's files byte for byte.
#include <set>

#include <gtest/gtest.h>

#include "pack_test_support.h"
#include "startup/package_writer.h"

namespace kestrova::pack::testing {
namespace {

// Local byte helper used to build entry contents and stubs.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Every file below `root`, as relative paths with "/".
std::set<std::string> FilesBelow(const std::string& root) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // Directories are skipped, so only files count, and generic_string gives "/" on every
        // platform.
        if (entry.is_regular_file()) out.insert(std::filesystem::relative(entry.path(), root).generic_string());
    }
    return out;
}

TEST(PackExtract, UnsafeNamesAreRefusedAndReported) {
    struct Row { const char* name; const char* subfolder; bool safe; };
    const Row rows[] = {
        {"good.txt", "", true},
        {"kept.txt", "sub", true},
        {"..", "", false},
        {"../escape1.txt", "", false},
        {"..\\escape2.txt", "", false},
        {"C:escape3.txt", "", false},
        {"\\\\server\\share\\escape4.txt", "", false},
        {"/tmp/escape5.txt", "", false},
        {"nul", "", false},
        {"CON.txt", "", false},
        {"com1", "", false},
        {"trailing.", "", false},
        {"$", "", false},      // expands to an empty name
        {"..$", "", false},    // expands to ".."
        {"escape6.txt", "..", false},
        {"escape7.txt", "a\\..\\..", false},
        {"escape8.txt", "C:", false},
        {"escape9.txt", "/tmp", false},
        {"escape10.txt", "a/b", false},
    };
    Scratch s;
    std::vector<PackedFile> files;
    // Each entry holds "content of " plus its name, so the bytes show which entry a file came
    // from.
    for (const Row& r : rows) files.push_back({"TXT", r.name, r.subfolder, Bytes(std::string("content of ") + r.name)});
    const std::vector<uint8_t> package = BuildPackage(Bytes("MZ stub"), PlayerSettings{}, files);
    s.Write("box/pkg.exe", std::string(package.begin(), package.end()));

    CliRun r = RunTool({"extract", s.File("box/pkg.exe"), "-o", s.File("box/out")});
    // A package with refused entries exits with 1 even though the safe entries are written.
    EXPECT_EQ(r.code, 1);
    size_t refused = 0;
    for (const Row& row : rows) {
        if (!row.safe) ++refused;
    }
    size_t lines = 0;
    // Counts each "refused entry" line; searching on from at + 1 finds the next one.
    for (size_t at = r.err.find("refused entry"); at != std::string::npos; at = r.err.find("refused entry", at + 1)) ++lines;
    EXPECT_EQ(lines, refused) << r.err;
    // Entry numbers run two above the row index (row 3, ../escape1.txt, is entry 5), since the
    // directory counts from 1 and has an entry before the packed files.
    EXPECT_NE(r.err.find("refused entry 5 (../escape1.txt): the name holds a path separator"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the subfolder \"..\" names a folder"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("refused entry 11 (CON.txt): the name is a Windows device name"), std::string::npos) << r.err;

    // Nothing was written anywhere but the two safe files, and nothing outside the scratch box.
    EXPECT_EQ(FilesBelow(s.File("box")), (std::set<std::string>{"pkg.exe", "out/good.txt", "out/sub/kept.txt"}));
    // Three files in the whole scratch folder: the package and the two safe files, so nothing
    // escaped anywhere.
    EXPECT_EQ(FilesBelow(s.Path()).size(), 3u);
    EXPECT_EQ(ReadFile(s.File("box/out/sub/kept.txt")), "content of kept.txt");
}

TEST(PackExtract, BuildThenExtractGivesTheSameBytes) {
    ProjectFolder p;
    // 1100 KiB of noise and 300 KiB of 'z', 1400 KiB in all.
    const std::string big = Noise(1100 * 1024, 7) + std::string(300 * 1024, 'z');  // more than two copy chunks
    p.scratch.Write("media/big.bin", big);
    // Empty files, stored both plain and compressed, must still come out as empty files.
    p.scratch.Write("media/empty.dat", "");
    ASSERT_EQ(p.Build(R"({
        "stub": "player/kestrova.exe",
        "movie": {"path": "intro.swf", "compressed": true},
        "files": [
            {"path": "docs/readme.txt", "subfolder": "docs"},
            {"path": "media/big.bin", "compressed": true, "subfolder": "media"},
            {"path": "media/big.bin", "name": "plain.bin"},
            {"path": "media/empty.dat"},
            {"path": "media/empty.dat", "name": "empty.z", "compressed": true}
        ]
    })").code, 0);

    CliRun r = RunTool({"extract", p.Package(), "-o", p.scratch.File("out")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFile(p.scratch.File("out/intro.swf")), p.movie);
    EXPECT_EQ(ReadFile(p.scratch.File("out/docs/readme.txt")), p.readme);
    EXPECT_EQ(ReadFile(p.scratch.File("out/media/big.bin")), big);
    EXPECT_EQ(ReadFile(p.scratch.File("out/plain.bin")), big);
    EXPECT_TRUE(Exists(p.scratch.File("out/empty.dat")));
    EXPECT_EQ(ReadFile(p.scratch.File("out/empty.dat")), "");
    EXPECT_EQ(ReadFile(p.scratch.File("out/empty.z")), "");
    // inflate.exe and project.sdf are extracted although the project did not list them.
    EXPECT_EQ(ReadFile(p.scratch.File("out/inflate.exe")), p.inflate);
    EXPECT_TRUE(Exists(p.scratch.File("out/project.sdf")));

    // --raw keeps the stored form: the same bytes the player's directory points at.
    CliRun raw = RunTool({"extract", p.Package(), "-o", p.scratch.File("raw"), "--raw"});
    ASSERT_EQ(raw.code, 0) << raw.err;
    ReadBack back = ReadWithPlayerReaders(p.Package());
    // In the raw folder the names keep their $, and the bytes match what the player's readers find
    // at directory entries 0 and 2.
    EXPECT_EQ(ReadFile(p.scratch.File("raw/intro.swf$")), back.contents[0]);
    EXPECT_EQ(ReadFile(p.scratch.File("raw/media/big.bin$")), back.contents[2]);
    EXPECT_FALSE(Exists(p.scratch.File("raw/intro.swf")));
}

TEST(PackExtract, DamagedCompressedEntryIsReportedAndLeavesNoFile) {
    Scratch s;
    const std::vector<PackedFile> files = {
        {"BIN$", "bad.bin$", "", Bytes("this is no zlib stream")},
        {"TXT", "fine.txt", "", Bytes("fine")},
    };
    const std::vector<uint8_t> package = BuildPackage(Bytes("MZ"), PlayerSettings{}, files);
    s.Write("pkg.exe", std::string(package.begin(), package.end()));

    CliRun r = RunTool({"extract", s.File("pkg.exe"), "-o", s.File("out")});
    // The damaged entry makes the run fail, yet the next entry is still written.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("entry 2 (bad.bin$): the compressed data is damaged"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(s.File("out/bad.bin")));
    EXPECT_EQ(ReadFile(s.File("out/fine.txt")), "fine");

    CliRun raw = RunTool({"extract", s.File("pkg.exe"), "-o", s.File("raw"), "--raw"});
    EXPECT_EQ(raw.code, 0) << raw.err;
    // --raw copies the stored bytes without inflating, so the same package extracts with 0.
    EXPECT_EQ(ReadFile(s.File("raw/bad.bin$")), "this is no zlib stream");
}

// Folder names are taken as they are: "[" is no pattern and a final blank is part of the name.
TEST(PackExtract, FolderNamesWithPatternCharactersAndBlanks) {
    Scratch s;
    const std::vector<uint8_t> package =
        BuildPackage(Bytes("MZ"), PlayerSettings{}, {{"TXT", "a.txt", "", Bytes("a")}, {"TXT", "b.txt", "s[1]", Bytes("b")}});
    s.Write("pkg.exe", std::string(package.begin(), package.end()));
    std::vector<std::string> folders = {"v[2]", "a[b"};
#ifndef _WIN32
    // Windows itself drops a final blank and forbids "*" and "?"; elsewhere they are ordinary characters.
    folders.insert(folders.end(), {"tgt2 ", "star*", "q?"});
#endif
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        // The second run checks that an existing target and subfolder are accepted.
        for (int run = 0; run < 2; ++run) {  // the second run finds the folders there already
            CliRun r = RunTool({"extract", s.File("pkg.exe"), "-o", s.File(folder)});
            ASSERT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(ReadFile(s.File(folder + "/a.txt")), "a");
            EXPECT_EQ(ReadFile(s.File(folder + "/s[1]/b.txt")), "b");
        }
    }
}

// An entry that fails to extract leaves the file of its name that was there before untouched, and no
// temporary file; a good entry replaces its older file.
TEST(PackExtract, FailedEntryLeavesAnExistingFileAsItWas) {
    Scratch s;
    const std::vector<uint8_t> package = BuildPackage(
        Bytes("MZ"), PlayerSettings{},
        {{"BIN$", "keep.bin$", "", Bytes("this is no zlib stream")}, {"TXT", "new.txt", "", Bytes("new")}});
    s.Write("pkg.exe", std::string(package.begin(), package.end()));
    s.Write("out/keep.bin", "the author's own file");
    // The old text is longer than "new", so a write that kept the file's old length would leave
    // trailing bytes and fail the check.
    s.Write("out/new.txt", "older and longer text");

    CliRun r = RunTool({"extract", s.File("pkg.exe"), "-o", s.File("out")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("entry 2 (keep.bin$): the compressed data is damaged"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(s.File("out/keep.bin")), "the author's own file");
    EXPECT_EQ(ReadFile(s.File("out/new.txt")), "new");
    // The set shows no temporary file was left beside them.
    EXPECT_EQ(FilesBelow(s.File("out")), (std::set<std::string>{"keep.bin", "new.txt"}));
}

TEST(PackExtract, DamagedPackagesAreRefusedWhole) {
    struct Case { const char* name; std::string bytes; std::string message; };
    Scratch s;
    std::vector<uint8_t> good = BuildPackage(Bytes("MZ"), PlayerSettings{}, {{"TXT", "a.txt", "", Bytes("abc")}});
    const std::string goodText(good.begin(), good.end());
    // An entry whose size reaches into the directory.
    std::string overrun = "MZ" + std::string(kSettingsRecordSize, ' ') + "abc";
    std::string directory = "DAT,2,PLAYER.DAT,3F,TXT,400,a.txt,3F,";
    // The directory text is XORed byte by byte with 0x5A; the expected error names a.txt and 400
    // bytes, so the tool reads it back the same way.
    for (char& c : directory) c = static_cast<char>(c ^ 0x5A);
    // The trailer is the directory length as decimal text, padded with blanks to 10 characters.
    overrun += directory + std::to_string(directory.size()) + std::string(10 - std::to_string(directory.size()).size(), ' ');
    const Case cases[] = {
        {"no package", "MZ plain program without anything behind it", "not a package"},
        {"cut short", goodText.substr(0, goodText.size() - 3), "not a package"},
        {"entry past the directory", overrun, "entry 2 (a.txt, 400 bytes at offset 1770) does not fit before the directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.Write("pkg.exe", c.bytes);
        // All three commands must refuse the whole package with exit code 1 and the same message.
        for (const char* command : {"list", "inspect", "extract"}) {
            std::vector<std::string> args = {command, s.File("pkg.exe")};
            if (std::string(command) == "extract") args.insert(args.end(), {"-o", s.File("out")});
            CliRun r = RunTool(args);
            EXPECT_EQ(r.code, 1) << command;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << command << ": " << r.err;
        }
        // A refused package leaves no extracted file.
        EXPECT_FALSE(Exists(s.File("out/a.txt")));
    }
}

}  // namespace
}  // namespace kestrova::pack::testing

namespace kestrova::pack::testing {
namespace {

// Any byte of the directory or the trailer changed: list and inspect answer with a listing or one
// error, never a crash or a read outside the file (the native build runs this under AddressSanitizer).
TEST(PackExtract, ChangedDirectoryBytesGiveAnAnswerOrAnError) {
    Scratch s;
    const std::vector<PackedFile> files = {
        {"SWF", "a.swf", "", Bytes("FWS movie")}, {"TXT$", "b.txt$", "sub", Bytes("x\x9c\x03\x00\x00\x00\x00\x01")},
        {"SDF", "project.sdf", "", Bytes("KESTROVA!\r\nVAR\0NAME=v\r\n")},
    };
    const std::vector<uint8_t> good = BuildPackage(Bytes("MZ"), PlayerSettings{}, files);
    const size_t tail = 10 + 90;  // the trailer and the directory's end
    for (size_t at = good.size() - tail; at < good.size(); ++at) {
        // Each byte in the last 100 takes five values: digits, a blank, an encoded comma and 0xFF,
        // giving 1000 runs across both commands.
        for (uint8_t value : {uint8_t('0'), uint8_t('9'), uint8_t(' '), uint8_t(',' ^ 0x5A), uint8_t(0xFF)}) {
            std::string bytes(good.begin(), good.end());
            bytes[at] = static_cast<char>(value);
            s.Write("pkg.exe", bytes);
            for (const char* command : {"list", "inspect"}) {
                CliRun r = RunTool({command, s.File("pkg.exe")});
                // Only a listing (0) or a failure (1) is allowed; a usage code or a crash fails
                // the test.
                ASSERT_TRUE(r.code == 0 || r.code == 1) << command << " at " << at;
                if (r.code == 1) {
                    // The error must be a single line: its only newline is the last character.
                    ASSERT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestrova::pack::testing
