/*
 * Checks the project text parser. ProjectRecords cuts the text into records at CR LF. RecordFields
 * and KeyValue read the NUL-separated KEY=value fields. ParseProject sorts records by their kind
 * word into the tables of ProjectTables. The tests also pin two number rules: a list of points or
 * rectangles is rejected whole on any bad value, while a single number such as EVENTFRAME keeps
 * whatever it can read. EventActionWord maps an event type name to the word the event tables
 * store.
 */
#include "startup/project_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

using namespace std::string_literals;

// One record: kind and fields joined with NUL, ended with CR LF.
std::string Record(const std::vector<std::string>& fields) {
    std::string r;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) r += '\0';
        r += fields[i];
    }
    return r + "\r\n";
}

TEST(ProjectRecords, SplitAtCrLfWithoutTheTail) {
    struct Case { const char* name; std::string text; std::vector<std::string> records; };
    // Text after the last CR LF is dropped. An empty record between two CR LFs is kept. A CR or an
    // LF on its own stays inside its record.
    const Case cases[] = {
        {"empty", "", {}},
        {"no CR LF at all", "APP\0NAME=x"s, {}},
        {"tail after the last CR LF", "A\r\nB\r\nC", {"A", "B"}},
        {"empty record kept", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"lone CR and LF are not separators", "A\rB\nC\r\n", {"A\rB\nC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        for (std::string_view r : ProjectRecords(c.text)) got.emplace_back(r);
        EXPECT_EQ(got, c.records);
    }
}

TEST(KeyValue, KeysAndValues) {
    // The literal is split after \x01 because a hex escape swallows every following hex digit:
    // written together, \x01c would be a single character. The record ends in two NULs, which adds
    // two empty fields at the end.
    const std::string record = "APP\0name=Calc\0PATH=a=b\x01" "c\0=orphan\0noequals\0 CMDLINE=x\0\0"s;
    // Field 0 is the kind APP. The rest are name=value pairs, among them one key with a leading
    // blank, one field with no key and one with no equals sign.
    const std::vector<std::string_view> fields = RecordFields(record);
    struct Case { const char* key; const char* value; };
    const Case cases[] = {
        {"NAME", "Calc"},          // stored in lower case, asked in upper case
        {"Path", "a=b=c"},         // everything after the first "=", code 1 turned into "="
        {"CMDLINE", ""},           // " CMDLINE" has a blank before it: another key
        {"", ""},                  // "=orphan" carries no key
        {"noequals", ""},
        {"APP", ""},               // the kind is never a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Keys match regardless of case. A key that is missing gives an empty value.
        EXPECT_EQ(KeyValue(fields, c.key), c.value);
    }
    // Every code 1 in a value becomes "=", not only the first.
    EXPECT_EQ(UnescapeValue("\x01x\x01"), "=x=");
}

TEST(ParseProject, EveryKindIntoItsTable) {
    // One record of each kind follows the KESTROVA! header line, and the list ends with a kind
    // that no table takes.
    const std::string text = Record({"KESTROVA!"}) +
        Record({"DRAG", "NAME=Bar", "REVERSE=1", "POINTS=0,0,100,0,100,20"}) +
        Record({"MOUSE", "NAME=Hot", "REVERSE=0", "POINTS=1,2,3,4"}) +
        Record({"CLIP", "NAME=Win", "RECTS=0,0,10,10,20,20,30,30"}) +
        Record({"APP", "NAME=Calc", "PATH=%ORG%\\calc.exe", "CMDLINE=/x", "WAIT=1", "LAYOUT=L", "LINK=0"}) +
        Record({"AUDIO", "NAME=Intro", "PATH=intro.wav", "WAIT=1", "LOOP=1", "TIMES=3", "ZOOM=max size",
                "XPOS=1", "YPOS=2", "WIDTH=3", "HEIGHT=4", "LEFT=5", "TOP=6", "LAYOUT=", "LINK=1"}) +
        Record({"VIDEO", "NAME=Clip", "PATH=c.avi", "LOOP=0", "TIMES=3", "ZOOM=150"}) +
        Record({"FILE", "NAME=Readme", "PATH=readme.txt", "LAYOUT=docs"}) +
        Record({"EVENT", "NAME=E1", "EVENTFRAME=12", "EVENTTYPE=Play Audio", "OBJECT=Intro"}) +
        Record({"VAR", "NAME=default", "VARIABLES=a;1,b;2"}) +
        Record({"PLUGIN", "NAME=Pix.dll", "PROGID=Other.Thing", "COMMAND=PIX"}) +
        Record({"MOVIE", "NAME=Second", "PATH=two.swf", "LINK=1"}) +
        Record({"UNKNOWN", "NAME=x"});
    const ProjectTables t = ParseProject(text);

    ASSERT_EQ(t.DragRegions.size(), 1u);
    EXPECT_EQ(t.DragRegions[0].Name, "Bar");
    EXPECT_TRUE(t.DragRegions[0].Reverse);
    EXPECT_EQ(t.DragRegions[0].Points, (std::vector<RegionPoint>{{0, 0}, {100, 0}, {100, 20}}));
    ASSERT_EQ(t.MouseRegions.size(), 1u);
    EXPECT_FALSE(t.MouseRegions[0].Reverse);
    EXPECT_EQ(t.MouseRegions[0].Points.size(), 2u);
    ASSERT_EQ(t.ClipRegions.size(), 1u);
    EXPECT_EQ(t.ClipRegions[0].Rects, (std::vector<RegionRect>{{0, 0, 10, 10}, {20, 20, 30, 30}}));

    ASSERT_EQ(t.AppTable.size(), 1u);
    EXPECT_EQ(t.AppTable[0].Path, "%ORG%\\calc.exe");
    EXPECT_EQ(t.AppTable[0].CmdLine, "/x");
    EXPECT_TRUE(t.AppTable[0].Wait);
    EXPECT_EQ(t.AppTable[0].Layout, "L");

    // AUDIO and VIDEO records both go into MediaTable in record order; Kind tells them apart.
    ASSERT_EQ(t.MediaTable.size(), 2u);
    const MediaEntry& audio = t.MediaTable[0];
    EXPECT_EQ(audio.Kind, "AUDIO");
    EXPECT_TRUE(audio.Wait);
    EXPECT_EQ(audio.Times, -1);   // LOOP wins over TIMES
    EXPECT_EQ(audio.Zoom, -1);    // "max size" in any case
    EXPECT_EQ(audio.XPos, 1);
    EXPECT_EQ(audio.YPos, 2);
    EXPECT_EQ(audio.Width, 3);
    EXPECT_EQ(audio.Height, 4);
    EXPECT_EQ(audio.Left, 5);
    EXPECT_EQ(audio.Top, 6);
    const MediaEntry& video = t.MediaTable[1];
    EXPECT_EQ(video.Kind, "VIDEO");
    EXPECT_EQ(video.Times, 3);
    EXPECT_EQ(video.Zoom, 150);

    ASSERT_EQ(t.FileTable.size(), 1u);
    EXPECT_EQ(t.FileTable[0].Layout, "docs");

    ASSERT_EQ(t.EventTable.size(), 1u);
    // A single EVENT record is enough to set HasEvents.
    EXPECT_TRUE(t.HasEvents);
    EXPECT_EQ(t.EventTable[0].Frame, 12);
    // EVENTTYPE is stored as its action word, so "Play Audio" becomes AUDIO.
    EXPECT_EQ(t.EventTable[0].ActionWord, "AUDIO");
    EXPECT_EQ(t.EventTable[0].Object, "Intro");
    EXPECT_FALSE(t.EventTable[0].Fired);

    ASSERT_EQ(t.VariableSets.size(), 1u);
    EXPECT_EQ(t.VariableSets[0].Variables, "a;1,b;2");

    ASSERT_EQ(t.PluginTable.size(), 1u);
    EXPECT_EQ(t.PluginTable[0].Name, "Pix.dll");
    EXPECT_EQ(t.PluginTable[0].ProgId, "Pix.CPlugin");   // PROGID is not used
    EXPECT_EQ(t.PluginTable[0].Command, "PIX");
    // The parsed plugin starts unloaded and the parsed event starts unfired.
    EXPECT_FALSE(t.PluginTable[0].Loaded);
}

TEST(ParseProject, WhatIsNotARecord) {
    struct Case { const char* name; std::string text; size_t apps; };
    // Only complete records count. A final record without CR LF is dropped, and empty records are
    // skipped. The kind must equal APP exactly, case and blanks included. Trailing empty fields do
    // not spoil a record, but a record of only NULs has no kind.
    const Case cases[] = {
        {"no CR LF at all", "APP\0NAME=a"s, 0},
        {"last record without CR LF", Record({"APP", "NAME=a"}) + "APP\0NAME=b"s, 1},
        {"empty records skipped", "\r\n\r\n" + Record({"APP", "NAME=a"}) + "\r\n", 1},
        {"kind compared exactly", Record({"app", "NAME=a"}) + Record({" APP", "NAME=b"}), 0},
        {"record ending in two NULs", "APP\0NAME=a\0\0\r\n"s, 1},
        {"NUL only", "\0\0\r\n"s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseProject(c.text).AppTable.size(), c.apps);
    }
    // Without an EVENT record, HasEvents stays false.
    EXPECT_FALSE(ParseProject(Record({"APP", "NAME=a"})).HasEvents);
}

TEST(ParseProject, PointsAndRectsLists) {
    struct Case { const char* name; const char* list; size_t points; size_t rects; };
    // Values are read in pairs, and an unpaired last value is dropped. A drag polygon needs at
    // least two points and a rectangle needs four values, so "1,2,3" gives no point and no
    // rectangle. A value that is not a plain decimal within 32 bits empties the whole list rather
    // than being skipped; an empty value counts as bad.
    const Case cases[] = {
        {"two values: one point is no polygon", "1,2", 0, 0},
        {"four values", "1,2,3,4", 2, 1},
        {"odd count drops the unpaired value", "1,2,3,4,5", 2, 1},
        {"three values", "1,2,3", 0, 0},
        {"eight values", "1,2,3,4,5,6,7,8", 4, 2},
        {"blanks and a sign", " 1 , -2,+3,4", 2, 1},
        {"fraction rounds half to even", "0.5,1.5,2.5,3", 2, 1},
        {"a word spoils the list", "1,2,x,4", 0, 0},
        {"trailing garbage spoils the list", "1,2,3,4px", 0, 0},
        {"hexadecimal is not an integer here", "&h10,2,3,4", 0, 0},
        {"empty value spoils the list", "1,,3,4", 0, 0},
        {"beyond 32 bits", "1,2,3,99999999999", 0, 0},
        {"empty list", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same list feeds a DRAG record and a CLIP record, so each case checks both readers.
        const ProjectTables t = ParseProject(Record({"DRAG", "NAME=d", "POINTS="s + c.list}) +
                                             Record({"CLIP", "NAME=c", "RECTS="s + c.list}));
        ASSERT_EQ(t.DragRegions.size(), 1u);
        ASSERT_EQ(t.ClipRegions.size(), 1u);
        EXPECT_EQ(t.DragRegions[0].Points.size(), c.points);
        EXPECT_EQ(t.ClipRegions[0].Rects.size(), c.rects);
    }
    // Half-way values round to the even integer: 0.5 to 0, 1.5 to 2, 2.5 to 2.
    const ProjectTables t = ParseProject(Record({"MOUSE", "NAME=m", "POINTS=0.5,1.5,2.5,-3"}));
    EXPECT_EQ(t.MouseRegions[0].Points, (std::vector<RegionPoint>{{0, 2}, {2, -3}}));
}

TEST(ParseProject, NumbersAndEventWords) {
    struct NumberCase { const char* value; int32_t frame; };
    // Single numbers are read more loosely than list values. "12abc" gives 12 from its leading
    // digits, and blanks inside are skipped, so " 1 2" gives 12. "2.5" gives 2 and "3.5" gives 4,
    // rounding to even. "&h10" is read as hexadecimal 16. An empty, wordy or too large value gives
    // 0.
    const NumberCase numbers[] = {
        {"12", 12}, {"", 0}, {"abc", 0}, {"12abc", 12}, {" 1 2", 12}, {"2.5", 2}, {"3.5", 4},
        {"&h10", 16}, {"99999999999", 0},
    };
    for (const NumberCase& c : numbers) {
        SCOPED_TRACE(c.value);
        const ProjectTables t = ParseProject(Record({"EVENT", "NAME=e", "EVENTFRAME="s + c.value}));
        EXPECT_EQ(t.EventTable.at(0).Frame, c.frame);
    }
    struct WordCase { const char* type; const char* word; };
    // Event types match only exactly as listed, case included. A lower-case form, any other
    // spelling or an empty type gives an empty word.
    const WordCase words[] = {
        {"Control", "CONTROL"}, {"Load Movie", "LOADMOVIE"}, {"Launch Application", "RUN"},
        {"Play Audio", "AUDIO"}, {"Play Video", "VIDEO"}, {"Enable Clipping Region", "CLIP"},
        {"Enable Drag Region", "DRAG"}, {"Enable Mouse Reqion", "MOUSE"}, {"Load Variables", "REGLOAD"},
        {"Save Variables", "REGSAVE"}, {"enable mouse reqion", ""}, {"Enable Mouse Region", ""}, {"", ""},
    };
    for (const WordCase& c : words) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(EventActionWord(c.type), c.word);
    }
}

}  // namespace
}  // namespace kestrova
