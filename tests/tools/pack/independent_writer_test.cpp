// A package laid out byte by byte here, from the documented format alone (no project writer code), must
// list and inspect exactly like the one the tool builds from a project file with the same content.
#include <gtest/gtest.h>

#include "pack_test_support.h"

namespace kestrova::pack::testing {
namespace {

using namespace std::string_literals;

void PutNumber(std::string& record, size_t offset, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>(v >> (8 * i));
}

void PutText(std::string& record, size_t offset, size_t width, const std::string& text) {
    record.replace(offset, width, text + std::string(width - text.size(), ' '));
}

// A scrambled field of `width` characters holding text: blanks in front up to (width - 1) / 2
// characters, each bit followed by a filler bit (all 0 here), the bit string reversed, rotated right by
// `rotation`, the rotation's 8 bits appended, packed 8 bits a byte.
std::string ScrambledField(const std::string& text, size_t width, int rotation) {
    const size_t length = (width - 1) / 2;
    const std::string padded = std::string(length - text.size(), ' ') + text;
    std::string bits;
    for (unsigned char c : padded) {
        for (int b = 7; b >= 0; --b) {
            bits += (c >> b) & 1 ? '1' : '0';
            bits += '0';
        }
    }
    bits = std::string(bits.rbegin(), bits.rend());
    bits = bits.substr(bits.size() - rotation) + bits.substr(0, bits.size() - rotation);
    for (int b = 7; b >= 0; --b) bits += (rotation >> b) & 1 ? '1' : '0';
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (int j = 0; j < 8; ++j) byte = byte * 2 + (bits[i + j] - '0');
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

TEST(PackIndependentWriter, HandLaidPackageReadsLikeAToolBuiltOne) {
    ProjectFolder p;
    const std::string id = "6B1D2C3E-4F50-4A6B-8C7D-9E0F1A2B3C4D";
    const std::string sdf = "KESTROVA!\r\nFILE\0NAME=readme\0PATH=readme.txt\0LINK=1\r\nEVENT\0NAME=e\0OBJECT=x\x01y\r\n"s;

    // The record: numbers little-endian, zero where the project sets nothing; texts blank-padded.
    std::string record(1768, '\0');
    PutText(record, 0, 21, ScrambledField("KESTROVA", 21, 7));
    PutText(record, 25, 161, ScrambledField("hand", 161, 200));
    PutText(record, 186, 73, ScrambledField(id, 73, 1));
    PutText(record, 267, 1025, ScrambledField("", 1025, 255));
    for (size_t at : {1292, 1384, 1399, 1414, 1429}) PutText(record, at, 11, "");
    PutText(record, 1303, 81, ScrambledField("", 81, 33));
    PutText(record, 1440, 64, "intro.swf");
    PutText(record, 1536, 80, "Made by hand");
    PutNumber(record, 263, 1);  // UseSubfolders: an entry has a subfolder
    for (size_t at : {1532, 1620, 1648, 1652, 1656, 1660, 1664, 1668, 1672, 1696, 1732, 1736,
                      1740, 1744, 1748, 1752, 1756, 1760, 1764}) {
        PutNumber(record, at, 1);
    }
    PutNumber(record, 1676, 640);
    PutNumber(record, 1680, 480);
    PutNumber(record, 1684, 100);
    PutNumber(record, 1688, 50);
    PutNumber(record, 1692, 50);
    PutNumber(record, 1728, -1);

    const size_t r = p.stub.size();
    std::string directory = "DAT," + std::to_string(r) + ",PLAYER.DAT,3F," +
                            "SWF," + std::to_string(p.movie.size()) + ",intro.swf,3F," +
                            "TXT," + std::to_string(p.readme.size()) + ",readme.txt,646F6373," +
                            "SDF," + std::to_string(sdf.size()) + ",project.sdf,";  // no subfolder, no final ","
    for (char& c : directory) c = static_cast<char>(c ^ 0x5A);
    std::string trailer = std::to_string(directory.size());
    trailer += std::string(10 - trailer.size(), ' ');
    p.scratch.Write("hand.exe", p.stub + record + p.movie + p.readme + sdf + directory + trailer);

    CliRun built = p.Build(R"({
        "stub": "player/kestrova.exe", "movie": "intro.swf",
        "files": [{"path": "docs/readme.txt", "subfolder": "docs"}],
        "settings": {"ProjectName": "hand", "ProjectId": ")" + id + R"(", "Caption": "Made by hand"},
        "records": [{"kind": "FILE", "NAME": "readme", "PATH": "readme.txt", "LINK": 1},
                    {"kind": "EVENT", "NAME": "e", "OBJECT": "x=y"}]
    })");
    ASSERT_EQ(built.code, 0) << built.err;

    for (std::vector<std::string> command : {std::vector<std::string>{"list"}, {"list", "--json"}, {"inspect"}, {"inspect", "--json"}}) {
        SCOPED_TRACE(command.size() == 1 ? command[0] : command[0] + " --json");
        std::vector<std::string> hand = command, tool = command;
        hand.insert(hand.begin() + 1, p.scratch.File("hand.exe"));
        tool.insert(tool.begin() + 1, p.Package());
        CliRun a = RunTool(hand), b = RunTool(tool);
        ASSERT_EQ(a.code, 0) << a.err;
        ASSERT_EQ(b.code, 0) << b.err;
        EXPECT_EQ(a.out, b.out);
    }
    CliRun inspect = RunTool({"inspect", p.scratch.File("hand.exe")});
    EXPECT_NE(inspect.out.find("  ProjectId             \"" + id + "\""), std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find("  EVENT  NAME=e  OBJECT=x=y"), std::string::npos) << inspect.out;
}

}  // namespace
}  // namespace kestrova::pack::testing
