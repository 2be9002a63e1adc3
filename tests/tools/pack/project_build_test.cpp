// Project file -> package bytes -> read back with the player's own readers -> the same values.
#include <map>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/text.h"
#include "pack_test_support.h"
#include "startup/package_writer.h"

namespace kestrova::pack::testing {
namespace {

using namespace std::string_literals;

// The buffer has 16 bytes of slack, so output slightly longer than expected still decodes and then
// fails the comparison. Any error from uncompress returns a marker string that no test data
// equals.
std::string Inflate(const std::string& stored, size_t expectedSize) {
    std::string out(expectedSize + 16, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(stored.data()),
                   static_cast<uLong>(stored.size())) != Z_OK) {
        return "<not a zlib stream>";
    }
    // uncompress has set length to the number of bytes actually produced.
    out.resize(length);
    return out;
}

// Scrambled texts are blank-padded in front and plain texts only behind, so only scrambled ones
// are trimmed on both ends; leading blanks of plain texts stay significant.
std::string Text(const PlayerSettings& s, const SettingsField& f) {
    return f.kind == SettingsFieldKind::ScrambledText ? Trim(s.*f.text) : TrimRight(s.*f.text);
}

TEST(PackBuild, FreshProjectGetsTheDocumentedDefaults) {
    ProjectFolder p;
    CliRun r = p.Build(R"({"stub": "player/kestrova.exe", "movie": "intro.swf"})");
    ASSERT_EQ(r.code, 0) << r.err;
    // With no ProjectId given, the build still succeeds, notes this on stderr and generates an id.
    EXPECT_NE(r.err.find("note: ProjectId was not set"), std::string::npos);

    // Number fields not named here are 0.
    const std::map<std::string, int32_t> numbers = {
        {"Bordered", 1},      {"ShowInTaskbar", 1},  {"ConsolePlay", 1},   {"ConsoleStop", 1},
        {"ConsoleSkip", 1},   {"ConsoleExit", 1},    {"ConsoleCounter", 1}, {"ConsoleSlider", 1},
        {"SizeMode", 1},      {"WidthPixels", 640},  {"HeightPixels", 480}, {"SizePercent", 100},
        {"PosXPercent", 50},  {"PosYPercent", 50},   {"ExitOnEscape", 1},  {"BackColor", -1},
        {"AutoPlay", 1},      {"LoopMovie", 1},      {"MenuEnabled", 1},   {"MenuMinimize", 1},
        {"MenuOnTop", 1},     {"MenuConsole", 1},    {"MenuQuality", 1},   {"MenuConfigure", 1},
        {"MenuQuit", 1},
    };
    // Unlisted text fields must come back empty. ProjectName and Caption default to "show", the
    // name Build gives the project file when none is passed.
    const std::map<std::string, std::string> texts = {
        {"HeaderText", "KESTROVA"}, {"ProjectName", "show"}, {"Caption", "show"}, {"MovieFile", "intro.swf"},
    };
    ReadBack back = ReadWithPlayerReaders(p.Package());
    // Walking SettingsFields() means any field added later is checked as well, expecting 0 or ""
    // unless listed.
    for (const SettingsField& f : SettingsFields()) {
        SCOPED_TRACE(f.name);
        if (f.kind == SettingsFieldKind::Number) {
            auto it = numbers.find(f.name);
            EXPECT_EQ(back.settings.*f.number, it == numbers.end() ? 0 : it->second);
        } else if (std::string(f.name) == "ProjectId") {
            // The generated id is random, so only its shape is checked: 36 characters with dashes
            // at 8 and 23.
            const std::string id = Text(back.settings, f);
            ASSERT_EQ(id.size(), 36u);
            EXPECT_EQ(id[8], '-');
            EXPECT_EQ(id[23], '-');
        } else {
            auto it = texts.find(f.name);
            EXPECT_EQ(Text(back.settings, f), it == texts.end() ? "" : it->second);
        }
    }
}

// Every field set to something other than its default, texts at their full length.
TEST(PackBuild, EverySettingsFieldTravelsToThePlayer) {
    struct Row { const char* name; int32_t value; };
    // Reserved fields and INT32_MIN/INT32_MAX are included so the full signed 32-bit range is
    // shown to survive.
    const Row numbers[] = {
        {"IsScreenSaver", 1}, {"Reserved259", -7}, {"UseSubfolders", 1}, {"Reserved1395", INT32_MIN},
        {"Reserved1410", INT32_MAX}, {"Reserved1425", 123456}, {"ScaleMode", 3}, {"MovieExternal", 1},
        {"DragEnabled", 1}, {"Transparent", 1}, {"TrayIcon", 1}, {"StartMinimized", 1}, {"AlwaysOnTop", 1},
        {"Bordered", 0}, {"LockSize", 1}, {"ShowInTaskbar", 0}, {"RightClickToMovie", 1},
        {"DisableTaskSwitch", 1}, {"BlockSystemKeys", 1}, {"NoTitleBar", 1}, {"StartHidden", 1},
        {"SingleInstance", 1}, {"ConsolePlay", 0}, {"ConsoleStop", 0}, {"ConsoleSkip", 0}, {"ConsoleExit", 0},
        {"ConsoleCounter", 0}, {"ConsoleSlider", 0}, {"SizeMode", 2}, {"WidthPixels", 32767},
        {"HeightPixels", 0}, {"SizePercent", 75}, {"PosXPercent", 0}, {"PosYPercent", 100},
        {"ExitOnEscape", 0}, {"ExitOnAnyKey", 1}, {"ExitHotKey", 1}, {"ExitHotKeyShift", 2},
        {"ExitHotKeyCode", 255}, {"SaverTransparent", 1}, {"SaverIgnoreMouseMove", 1}, {"SaverIgnoreClick", 1},
        {"BackColor", 0xFFFFFF}, {"AutoPlay", 0}, {"LoopMovie", 0}, {"MenuEnabled", 0}, {"MenuMinimize", 0},
        {"MenuOnTop", 0}, {"MenuConsole", 0}, {"MenuQuality", 0}, {"MenuConfigure", 0}, {"MenuQuit", 0},
    };
    std::string json = R"({"stub": "player/kestrova.exe", "files": [{"path": "intro.swf"}], "settings": {)";
    std::map<std::string, std::string> texts;
    for (const SettingsField& f : SettingsFields()) {
        if (f.kind == SettingsFieldKind::Number) continue;
        // Full length, ending in a letter (blanks at the ends are padding); "=" and quotes are plain text.
        std::string text;
        while (text.size() + 1 < f.TextLength()) text += std::string("a=b\"c ").substr(0, f.TextLength() - 1 - text.size());
        text += "Z";
        texts[f.name] = text;
        // Only quotes need escaping for the JSON string; "=" and blanks go in as they are.
        std::string escaped = ReplaceNoCase(text, "\"", "\\\"");
        json.append("\"").append(f.name).append("\": \"").append(escaped).append("\", ");
    }
    for (const Row& row : numbers) json.append("\"").append(row.name).append("\": ").append(std::to_string(row.value)).append(", ");
    // Drops the final ", " left by the loops; the numbers table is never empty, so one is always
    // there.
    json.resize(json.size() - 2);
    json += "}}";

    ProjectFolder p;
    CliRun r = p.Build(json);
    ASSERT_EQ(r.code, 0) << r.err << json;
    ReadBack back = ReadWithPlayerReaders(p.Package());
    for (const Row& row : numbers) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(back.settings.*FindSettingsField(row.name)->number, row.value);
    }
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Text(back.settings, *FindSettingsField(name)), text);
    }
}

// The layout to the byte: stub, record right behind it, entries back to back in order, directory and
// trailer; and the same bytes as the reference writer gives for the same entries.
TEST(PackBuild, PackageLayoutMatchesThePlayersReaders) {
    ProjectFolder p;
    // 5000 'x' bytes compress well, so the stored entry must come out smaller; the noise tail
    // exposes a misplaced copy.
    const std::string data = std::string(5000, 'x') + Noise(500, 9);
    p.scratch.Write("data.bin", data);
    CliRun r = p.Build(R"({
        "stub": "player/kestrova.exe",
        "movie": "intro.swf",
        "files": [
            {"path": "docs/readme.txt", "subfolder": "docs"},
            {"path": "data.bin", "kind": "BIN", "compressed": true}
        ],
        "settings": {"ProjectId": "0F0E0D0C-0B0A-0908-0706-050403020100"},
        "records": [{"kind": "FILE", "NAME": "readme", "PATH": "%ORG%\\readme.txt"}]
    })");
    ASSERT_EQ(r.code, 0) << r.err;

    const std::string bytes = ReadFile(p.Package());
    ReadBack back = ReadWithPlayerReaders(p.Package());
    // The stub entry plus five: the movie, two project files, a helper and the description file.
    ASSERT_EQ(back.directory.size(), 6u);
    EXPECT_EQ(bytes.substr(0, p.stub.size()), p.stub);
    EXPECT_EQ(back.directory[0].FileName, "PLAYER.DAT");
    EXPECT_EQ(back.directory[0].Size, static_cast<int32_t>(p.stub.size()));

    struct Expected { const char* kind; const char* name; const char* subfolder; };
    // Compressed entries carry "$" on both kind and name. inflate.exe is packed though the project
    // does not list it, and the description file comes last.
    const Expected expected[] = {
        {"SWF", "intro.swf", ""}, {"TXT", "readme.txt", "docs"}, {"BIN$", "data.bin$", ""},
        {"EXE", "inflate.exe", ""}, {"SDF", "project.sdf", ""},
    };
    // Sums stored sizes for the total-length check below.
    size_t packed = 0;
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(back.directory[i + 1].Kind, expected[i].kind);
        EXPECT_EQ(back.directory[i + 1].FileName, expected[i].name);
        EXPECT_EQ(back.directory[i + 1].Subfolder, expected[i].subfolder);
        packed += back.contents[i].size();
    }
    EXPECT_EQ(back.contents[0], p.movie);
    EXPECT_EQ(back.contents[1], p.readme);
    EXPECT_LT(back.contents[2].size(), data.size());
    EXPECT_EQ(Inflate(back.contents[2], data.size()), data);
    EXPECT_EQ(back.contents[3], p.inflate);
    // Holds only the given record after the "KESTROVA!\r\n" header: NUL between fields, CRLF at
    // the end, and the JSON "\\" as one backslash.
    EXPECT_EQ(back.contents[4], "KESTROVA!\r\nFILE\0NAME=readme\0PATH=%ORG%\\readme.txt\r\n"s);
    EXPECT_EQ(back.settings.UseSubfolders, 1);  // a subfolder was asked for

    // Trailer: the directory's length, left-aligned, blank-padded to ten characters.
    const std::string trailer = bytes.substr(bytes.size() - 10);
    // Example: a 123-byte directory gives "123" followed by 7 blanks.
    const size_t directoryLength = std::stoul(trailer);
    EXPECT_EQ(trailer, std::to_string(directoryLength) + std::string(10 - std::to_string(directoryLength).size(), ' '));
    // Stub, record, entries, directory and trailer account for every byte of the file.
    EXPECT_EQ(bytes.size(), p.stub.size() + kSettingsRecordSize + packed + directoryLength + 10);

    // Rebuilds the entry list from what was read back, to feed the reference writer BuildPackage.
    std::vector<PackedFile> files;
    for (size_t i = 1; i < back.directory.size(); ++i) {
        const DirectoryEntry& e = back.directory[i];
        files.push_back({e.Kind, e.FileName, e.Subfolder, std::vector<uint8_t>(back.contents[i - 1].begin(), back.contents[i - 1].end())});
    }
    const std::vector<uint8_t> reference = BuildPackage(std::vector<uint8_t>(p.stub.begin(), p.stub.end()), back.settings, files);
    ASSERT_EQ(reference.size(), bytes.size());
    // The stub was compared above, so checking from here covers the entries, directory and
    // trailer.
    const size_t recordEnd = p.stub.size() + kSettingsRecordSize;
    // The record's scrambled texts carry random filler bits; everything else is equal byte for byte.
    EXPECT_EQ(std::string(reference.begin() + recordEnd, reference.end()), bytes.substr(recordEnd));
}

// Key names come out upper-case ("name" and "EventFrame" too), true becomes 1, arrays join with
// commas; inspect shows code 1 as "=" again.
TEST(PackBuild, DescriptionRecordsAreWrittenAsThePlayerParsesThem) {
    ProjectFolder p;
    CliRun r = p.Build(R"({
        "stub": "player/kestrova.exe", "movie": "intro.swf",
        "records": [
            {"kind": "EVENT", "name": "go", "EventFrame": 12, "EVENTTYPE": "Enable Mouse Reqion", "OBJECT": "a=b=c"},
            {"kind": "MOUSE", "NAME": "hot", "REVERSE": true, "POINTS": [0, 0, 10, 0, 10, 10]},
            {"kind": "VAR", "NAME": "default", "VARIABLES": ["score;0", "name;"]},
            {"kind": "VIDEO", "NAME": "clip", "PATH": "clip.avi", "ZOOM": "max size", "LOOP": 0, "TIMES": -1}
        ]
    })");
    ASSERT_EQ(r.code, 0) << r.err;
    ReadBack back = ReadWithPlayerReaders(p.Package());
    // The description file is the last entry.
    const std::string sdf = back.contents.back();
    // "=" separates key and value; an "=" inside a value is stored as the code 1.
    const std::string expected = "KESTROVA!\r\n"
                                 "EVENT\0NAME=go\0EVENTFRAME=12\0EVENTTYPE=Enable Mouse Reqion\0OBJECT=a\x01" "b\x01" "c\r\n"
                                 "MOUSE\0NAME=hot\0REVERSE=1\0POINTS=0,0,10,0,10,10\r\n"
                                 "VAR\0NAME=default\0VARIABLES=score;0,name;\r\n"
                                 "VIDEO\0NAME=clip\0PATH=clip.avi\0ZOOM=max size\0LOOP=0\0TIMES=-1\r\n"s;
    EXPECT_EQ(sdf, expected);

    CliRun inspect = RunTool({"inspect", p.Package()});
    ASSERT_EQ(inspect.code, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("EVENT  NAME=go  EVENTFRAME=12  EVENTTYPE=Enable Mouse Reqion  OBJECT=a=b=c"), std::string::npos)
        << inspect.out;
}

// A record's "file" gets packed: a PLUGIN's file as a DLL under the record's NAME, and a
// compressed AUDIO file with "$". The linked record gains PATH with the file's name and LINK=1.
TEST(PackBuild, PluginsAndLinkedRecordsPackTheirFiles) {
    ProjectFolder p;
    p.scratch.Write("plugins/pixel.dll", "MZ pixel");
    p.scratch.Write("media/song.wav", "RIFF song");
    p.scratch.Write("helpers/Register.exe", "MZ other register");
    p.scratch.Write("helpers/inflate.exe", p.inflate);
    p.scratch.Write("show.json", R"({
        "stub": "player/kestrova.exe", "movie": "intro.swf",
        "records": [
            {"kind": "PLUGIN", "NAME": "Pix.dll", "COMMAND": "PIX", "file": "plugins/pixel.dll"},
            {"kind": "AUDIO", "NAME": "song", "file": "media/song.wav", "compressed": true}
        ]
    })");
    // --helpers names a folder whose Register.exe differs from player/Register.exe, and the copy
    // from that folder is the one expected.
    CliRun r = RunTool({"build", p.scratch.File("show.json"), "-o", p.Package(), "--helpers", p.scratch.File("helpers")});
    ASSERT_EQ(r.code, 0) << r.err;
    ReadBack back = ReadWithPlayerReaders(p.Package());
    std::map<std::string, std::pair<std::string, std::string>> byName;  // name -> kind, bytes
    for (size_t i = 1; i < back.directory.size(); ++i) {
        byName[back.directory[i].FileName] = {back.directory[i].Kind, back.contents[i - 1]};
        // No entry here asked for a subfolder.
        EXPECT_EQ(back.directory[i].Subfolder, "");
    }
    EXPECT_EQ(byName["Pix.dll"], std::make_pair(std::string("DLL"), std::string("MZ pixel")));
    EXPECT_EQ(byName["Register.exe"].second, "MZ other register");
    EXPECT_EQ(byName["inflate.exe"].second, p.inflate);
    EXPECT_EQ(byName["song.wav$"].first, "AUDIO$");
    // 9 is the length of "RIFF song".
    EXPECT_EQ(Inflate(byName["song.wav$"].second, 9), "RIFF song");
    EXPECT_NE(byName["project.sdf"].second.find("AUDIO\0NAME=song\0PATH=song.wav\0LINK=1\r\n"s), std::string::npos);
}

// The same Caption is stored as single bytes in windows-1252 ("é" as E9, "–" as 96, "€" as 80) and
// as multi-byte sequences in utf-8.
TEST(PackBuild, TextsAreStoredInTheChosenEightBitEncoding) {
    struct Case { const char* encoding; std::string storedCaption; };
    const Case cases[] = {
        {"windows-1252", "Caf\xE9 \x96 \x80"},
        {"utf-8", "Caf\xC3\xA9 \xE2\x80\x93 \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        ProjectFolder p;
        CliRun r = p.Build(std::string(R"({"stub": "player/kestrova.exe", "movie": "intro.swf", "textEncoding": ")") +
                           c.encoding + R"(", "settings": {"Caption": "Café – €"}})");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(TrimRight(ReadWithPlayerReaders(p.Package()).settings.Caption), c.storedCaption);
    }
    // Without textEncoding, inspect --json must give the caption back exactly as it was written.
    ProjectFolder p;
    ASSERT_EQ(p.Build(R"({"stub": "player/kestrova.exe", "movie": "intro.swf", "settings": {"Caption": "Café – €"}})").code, 0);
    CliRun inspect = RunTool({"inspect", p.Package(), "--json"});
    EXPECT_NE(inspect.out.find("\"Caption\": \"Café – €\""), std::string::npos) << inspect.out;
}

// The settings and records printed by inspect --json, used as a project file, must build a package
// that inspects the same.
TEST(PackBuild, SettingsFromInspectionBuildTheSamePackageAgain) {
    ProjectFolder p;
    ASSERT_EQ(p.Build(R"({"stub": "player/kestrova.exe", "movie": "intro.swf",
                          "settings": {"Caption": "Round trip", "IsScreenSaver": 1, "BackColor": 255},
                          "records": [{"kind": "CLIP", "NAME": "c", "RECTS": "0,0,5,5"}]})").code, 0);
    CliRun first = RunTool({"inspect", p.Package(), "--json"});
    ASSERT_EQ(first.code, 0);
    // The JSON's settings and records, pasted into a new project file, give the same inspection.
    const size_t settingsAt = first.out.find("\"settings\"");
    // Keeps everything from "settings" to the end, which includes the JSON object's closing brace.
    std::string project = "{\"stub\": \"player/kestrova.exe\", \"movie\": \"intro.swf\", " + first.out.substr(settingsAt);
    const size_t descriptionAt = project.find("\"description\"");
    const size_t recordsAt = project.find("\"records\"");
    // Cuts from "description" up to "records", so the new project carries settings and records
    // only; this relies on description coming between them.
    project.erase(descriptionAt, recordsAt - descriptionAt);
    CliRun again = p.Build(project, "again");
    ASSERT_EQ(again.code, 0) << again.err << project;
    // The second package is named "again" so the first stays in place.
    EXPECT_EQ(RunTool({"inspect", p.Package("again"), "--json"}).out, first.out);
}

}  // namespace
}  // namespace kestrova::pack::testing
