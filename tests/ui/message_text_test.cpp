#include "ui/message_text.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(WrapText, Lines) {
    struct Case { const char* name; std::string text; int width; std::string wrapped; };
    const Case cases[] = {
        {"empty", "", 10, "\r\n"},
        {"one word", "hello", 10, "hello\r\n"},
        {"fits one line", "aa bb cc", 10, "aa bb cc\r\n"},
        {"blank of the last word on a line stays", "aaaa bbbb cccc", 9, "aaaa bbbb \r\ncccc\r\n"},
        {"exactly width plus the blank", "aaaa bbbb cccc", 10, "aaaa bbbb \r\ncccc\r\n"},
        {"trimmed at both ends", "  aa bb  ", 10, "aa bb\r\n"},
        {"own line breaks kept", "ab\r\ncd ef", 10, "ab\r\ncd ef\r\n"},
        {"segment up to a return taken whole", "a b c\r\nd", 10, "a b c\r\nd\r\n"},
        {"runs of blanks stay", "a  b", 10, "a  b\r\n"},
        {"long word cut into pieces", "abcdefghijklmnop", 4, "abcde\r\nfghij\r\nklmno\r\np\r\n"},
        {"long word inside text", "xy abcdefghijkl z", 4, "xy \r\nabcde\r\nfghij\r\nkl z\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WrapText(c.text, c.width), c.wrapped);
    }
}

TEST(CountParts, Occurrences) {
    EXPECT_EQ(CountParts("", "\r\n"), 1);
    EXPECT_EQ(CountParts("a\r\nb\r\n", "\r\n"), 3);
    EXPECT_EQ(CountParts("aaa", "aa"), 3);  // overlapping occurrences count: the search moves on by one
    EXPECT_EQ(CountParts("abc", ""), 1);
}

// Every character is 100 twips wide and a line 200 high: a 54-character line plus "W" needs 5500
// twips, more than the label's 3795, so the widths step down to 40 (4100 twips) and stop there.
int Monospace(std::string_view s) { return static_cast<int>(s.size()) * 100; }
int Narrow(std::string_view s) { return static_cast<int>(s.size()) * 60; }

TEST(LayoutMessage, ShortMessagesStartOneLineLower) {
    MessageLayout l = LayoutMessage("Error loading embedded file directory.", Narrow, 200);
    EXPECT_EQ(l.width, 54);
    EXPECT_EQ(l.lines, 1);
    EXPECT_EQ(l.wrapped, "\r\nError loading embedded file directory.\r\n");
    EXPECT_EQ(l.labelHeight, 800);  // at least four lines
    EXPECT_EQ(l.buttonTop, 150 + 800 + 120);
    EXPECT_EQ(l.clientHeight, l.buttonTop + 375 + 120);

    MessageLayout empty = LayoutMessage("", Narrow, 200);
    EXPECT_EQ(empty.wrapped, "\r\n\r\n");
    EXPECT_EQ(empty.labelHeight, 800);
}

TEST(LayoutMessage, LongTextsGrowAndNarrow) {
    std::string three = "one\r\ntwo\r\nthree";
    MessageLayout l3 = LayoutMessage(three, Narrow, 200);
    EXPECT_EQ(l3.lines, 3);
    EXPECT_EQ(l3.wrapped.substr(0, 3), "one");  // no empty first line
    EXPECT_EQ(l3.labelHeight, 800);

    MessageLayout l6 = LayoutMessage("1\r\n2\r\n3\r\n4\r\n5\r\n6", Narrow, 200);
    EXPECT_EQ(l6.lines, 6);
    EXPECT_EQ(l6.labelHeight, 1200);

    std::string words;
    for (int i = 0; i < 30; ++i) words += "word ";
    MessageLayout wide = LayoutMessage(words, Monospace, 200);
    EXPECT_EQ(wide.width, 40);  // nothing fits: the text wrapped at 40 is used
    MessageLayout narrow = LayoutMessage(words, Narrow, 200);
    EXPECT_EQ(narrow.width, 54);  // 55 characters of 60 twips fit 3795
}

}  // namespace
}  // namespace kestrova
