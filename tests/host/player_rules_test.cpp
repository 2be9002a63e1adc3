/*
 * Table tests of the player's small rules: which key and shift state ends the show, how a movie
 * path becomes a URL, how the caption is cleaned, how a colour's bytes are reordered for the
 * control, and which quality words are recognised.
 */
#include "host/player_rules.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct KeyCase {
    const char* name;
    // In the cases, shift is a bit set: 1 is Shift, 2 is Ctrl, 4 is Alt. hotShift 0 accepts no
    // shift, Shift+Ctrl or Alt, but not Shift or Ctrl alone. 1 needs exactly Shift, 2 needs Ctrl,
    // and 9 matches nothing.
    int anyKey, escape, hotKey, hotCode, hotShift;
    int key, shift;
    bool quits;
};

const KeyCase kKeyCases[] = {
    {"any key", 1, 0, 0, 0, 0, 65, 0, true},
    {"escape with ExitOnEscape", 0, 1, 0, 0, 0, 27, 0, true},
    {"escape without ExitOnEscape", 0, 0, 0, 0, 0, 27, 0, false},
    {"other key with ExitOnEscape", 0, 1, 0, 0, 0, 13, 0, false},
    {"hot key F1, no shift", 0, 0, 1, 112, 0, 112, 0, true},
    {"hot key F1 with Shift and Ctrl", 0, 0, 1, 112, 0, 112, 3, true},
    {"hot key F1 with Alt", 0, 0, 1, 112, 0, 112, 4, true},
    {"hot key F1 with Shift alone", 0, 0, 1, 112, 0, 112, 1, false},
    {"hot key F1 with Ctrl alone", 0, 0, 1, 112, 0, 112, 2, false},
    {"escape is no hot key", 0, 0, 1, 112, 0, 27, 0, false},
    {"hot key needing Shift, given", 0, 0, 1, 112, 1, 112, 1, true},
    {"hot key needing Shift, Shift+Ctrl", 0, 0, 1, 112, 1, 112, 3, false},
    {"hot key needing Ctrl, given", 0, 0, 1, 112, 2, 112, 2, true},
    {"hot key needing Ctrl, none", 0, 0, 1, 112, 2, 112, 0, false},
    {"hot key switched off", 0, 0, 0, 112, 0, 112, 0, false},
    {"unknown hot key shift", 0, 0, 1, 112, 9, 112, 0, false},
};

TEST(IsExitKey, Table) {
    for (const auto& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        PlayerSettings s;
        s.ExitOnAnyKey = c.anyKey;
        s.ExitOnEscape = c.escape;
        s.ExitHotKey = c.hotKey;
        s.ExitHotKeyCode = c.hotCode;
        s.ExitHotKeyShift = c.hotShift;
        EXPECT_EQ(IsExitKey(s, c.key, c.shift), c.quits);
    }
}

TEST(MovieUrl, Table) {
    struct Case { const char* path; bool found; const char* url; };
    const Case cases[] = {
        {"C:\\a.swf", false, "file://C:\\a.swf"},
        {"C:\\a.swf", true, "C:\\a.swf"},
        {"file://C:\\a.swf", false, "file://C:\\a.swf"},
        {"  FiLe:///C:/a.swf ", false, "  FiLe:///C:/a.swf "},
        {"", false, "file://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(MovieUrl(c.path, c.found), c.url);
    }
}

TEST(CleanCaption, NulsLeaveTheFieldWhichStaysPadded) {
    PlayerSettings s;
    // The caption is an 80-character field with a NUL at index 2. The NUL is taken out of
    // s.Caption itself, the rest moves left, and the field is padded back to 80 characters. The
    // returned text is trimmed.
    s.Caption = std::string("My\0 Show", 8) + std::string(72, ' ');
    EXPECT_EQ(CleanCaption(s), "My Show");
    EXPECT_EQ(s.Caption.size(), 80u);
    EXPECT_EQ(s.Caption.substr(0, 8), "My Show ");
}

TEST(ControlBackgroundColor, BytesInTheOppositeOrder) {
    EXPECT_EQ(ControlBackgroundColor(0x112233), 0x332211);   // blue 0x11, green 0x22, red 0x33
    EXPECT_EQ(ControlBackgroundColor(0), 0);
    EXPECT_EQ(ControlBackgroundColor(0xFFFFFF), 0xFFFFFF);
    EXPECT_EQ(ControlBackgroundColor(0x0000FF), 0xFF0000);
}

TEST(QualityFromWord, ExactWordsOnly) {
    EXPECT_EQ(QualityFromWord("HIGH"), 1);
    EXPECT_EQ(QualityFromWord("LOW"), 0);
    EXPECT_EQ(QualityFromWord("high"), std::nullopt);
    EXPECT_EQ(QualityFromWord("MEDIUM"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
