/*
 * Checks how a package's file directory is found and parsed. A ten-byte trailer at the end of the
 * executable gives the directory's length. The scrambled directory text just before the trailer
 * lists entries of four comma-separated fields: kind, size, name and hex-encoded subfolder.
 * ReadPackageDirectory combines the two. Each part is tested alone on its edge cases, then on
 * whole files laid out by hand or by the package writer, including broken ones that must be
 * refused.
 */
#include "startup/package_directory.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "startup/package_writer.h"
#include "startup/scrambler.h"
#include "test_files.h"

namespace kestrova {
namespace {

using testing::Bytes;
using testing::ScratchFolder;

TEST(HexDecode, PairsOfDigits) {
    EXPECT_EQ(HexDecode("3F"), "?");
    EXPECT_EQ(HexDecode("696D67"), "img");
    EXPECT_EQ(HexDecode("696d67"), "img");
    EXPECT_EQ(HexDecode(""), "");
    EXPECT_EQ(HexDecode("4"), "\x04");
    // A pair with a non-hex digit gives a zero byte; a lone final digit stands as its own value.
    EXPECT_EQ(HexDecode("G1"), std::string(1, '\0'));
    EXPECT_EQ(HexDecode(HexEncode("sub dir\xe9")), "sub dir\xe9");
}

TEST(DirectoryTrailer, LengthRules) {
    // Blanks around the digits are ignored. The length plus the ten trailer bytes must fit in the
    // file: 990 + 10 = 1000 fits a 1000-byte file, 991 does not.
    EXPECT_EQ(DirectoryLengthFromTrailer("124       ", 1239825), 124);
    EXPECT_EQ(DirectoryLengthFromTrailer("   124    ", 1239825), 124);
    EXPECT_FALSE(DirectoryLengthFromTrailer("          ", 1000));      // no digits: length 0
    EXPECT_FALSE(DirectoryLengthFromTrailer("MZ\x90\x00\x03", 1000));  // a player without a package
    EXPECT_FALSE(DirectoryLengthFromTrailer("991       ", 1000));      // reaches before the file start
    EXPECT_EQ(DirectoryLengthFromTrailer("990       ", 1000), 990);
    EXPECT_FALSE(DirectoryLengthFromTrailer("-5        ", 1000));
    EXPECT_FALSE(DirectoryLengthFromTrailer("9999999999", 1000));      // beyond 32 bits
    EXPECT_FALSE(DirectoryLengthFromTrailer("5", 5));
}

TEST(DirectoryText, EntriesAndMalformedCounts) {
    struct Case { const char* name; std::string text; bool ok; size_t entries; };
    // Fields come in fours. The 10 fields of the even case give k = 2 and two whole entries; the 6
    // fields of the odd case give k = 1, which asks for a second entry that is not there.
    const Case cases[] = {
        {"one entry", "DAT,253952,PLAYER.DAT,3F", true, 1},
        {"trailing comma", "DAT,253952,PLAYER.DAT,3F,", true, 1},
        {"two entries", "DAT,1,PLAYER.DAT,3F,SWF,10,a.swf,696D67,", true, 2},
        {"4k+2, k even, drops the tail", "DAT,1,PLAYER.DAT,3F,SWF,10,a,3F,SWF,10", true, 2},
        {"4k+2, k odd, rounds up to a missing entry", "DAT,1,PLAYER.DAT,3F,SWF,10", false, 0},
        {"4k+3 asks for a missing field", "DAT,1,PLAYER.DAT,3F,SWF,10,a.swf", false, 0},
        {"empty", "", false, 0},
        {"size beyond 32 bits", "DAT,4294967296,PLAYER.DAT,3F", false, 0},
        {"size of blanks reads 0", "DAT, ,PLAYER.DAT,3F", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto entries = ParseDirectoryText(c.text);
        ASSERT_EQ(entries.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(entries->size(), c.entries);
        }
    }
    // An empty hex field gives no subfolder.
    auto entries = ParseDirectoryText("DAT,253952,PLAYER.DAT,3F,SWF$,10,a.swf$,696D67,SDF,3,p.sdf,,");
    ASSERT_TRUE(entries);
    EXPECT_EQ((*entries)[0].Size, 253952);
    EXPECT_EQ((*entries)[0].Subfolder, "");
    EXPECT_EQ((*entries)[1].Kind, "SWF$");
    EXPECT_EQ((*entries)[1].FileName, "a.swf$");
    EXPECT_EQ((*entries)[1].Subfolder, "img");
    EXPECT_EQ((*entries)[2].Subfolder, "");
}

// The layout to the byte, written here without the package writer: 1239825 bytes whose last ten are
// "124" and seven blanks; the first entry puts the record at 253952 and four files follow it.
TEST(PackageFile, WorkedExampleLaidOutByHand) {
    const std::string head = "DAT,253952,PLAYER.DAT,3F,SWF,49152,intro.swf,3F,SDF,10743,project.sdf,3F,"
                             "EXE,923942,setup.exe,3F,TXT,134,";
    std::string name = "readme.txt";
    // The head is 105 characters, so five underscores stretch the name to 15, and ",3F," brings
    // the text to 124.
    name.insert(0, 124 - head.size() - name.size() - 4, '_');  // stretch the name to the example's length
    const std::string directory = head + name + ",3F,";
    ASSERT_EQ(directory.size(), 124u);
    std::vector<uint8_t> file(1239825, 0);
    std::string scrambled = ScrambleBytes(directory);
    // The directory sits right before the trailer: 1239825 - 10 - 124 = 1239691.
    std::copy(scrambled.begin(), scrambled.end(), file.begin() + 1239691);
    std::string trailer = "124       ";
    std::copy(trailer.begin(), trailer.end(), file.begin() + 1239815);

    ScratchFolder folder;
    InputFile in;
    ASSERT_TRUE(in.Open(folder.Write("example.exe", file)));
    auto entries = ReadPackageDirectory(in);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 5u);
    EXPECT_EQ((*entries)[0].Size, 253952);
    EXPECT_EQ((*entries)[4].FileName, name);
    // 253952 + 1768 + 49152 + 10743 + 923942 + 134 = 1239691, so the record and the four files end
    // exactly where the directory begins.
    int64_t end = 253952 + 1768;
    for (size_t i = 1; i < entries->size(); ++i) end += (*entries)[i].Size;
    EXPECT_EQ(end, 1239691);
}

TEST(PackageFile, BrokenPackagesFail) {
    ScratchFolder folder;
    PlayerSettings settings;
    std::vector<uint8_t> good = BuildPackage(Bytes("MZ-stub"), settings, {{"SWF", "a.swf", "", Bytes("FWS")}});
    struct Case { const char* name; std::vector<uint8_t> bytes; bool ok; };
    // Cutting three bytes moves the trailer window onto other bytes. The last case's trailer reads
    // 2147483647, far beyond its 14-byte file.
    std::vector<Case> cases = {
        {"written by the writer", good, true},
        {"a player without a package", Bytes(std::string("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff", 14)), false},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3), false},
        {"shorter than a trailer", Bytes("12"), false},
        {"empty", {}, false},
        {"trailer of blanks", Bytes("xxxxxxxxxxxxxxxxxxxx          "), false},
        {"absurd length", Bytes("xxxx2147483647"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFile in;
        ASSERT_TRUE(in.Open(folder.Write("p.exe", c.bytes)));
        EXPECT_EQ(ReadPackageDirectory(in).has_value(), c.ok);
    }
}

}  // namespace
}  // namespace kestrova
