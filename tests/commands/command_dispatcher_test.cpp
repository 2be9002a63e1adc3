/*
 * Checks the command dispatcher over fakes. The table holds ninety distinct upper-case words, each
 * with a handler and a family. OnCommand matches a word in any case but not with blanks, and does
 * nothing while quitting or in preview mode. It turns window words into player calls, ignores
 * unknown words and families that have no action yet, and keeps any exception thrown by the host
 * inside itself. The file ends with the field rule the command families split their arguments by.
 */
#include "commands/command_dispatcher.h"

#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/text.h"
#include "commands/command_test_support.h"

namespace kestrova {
namespace {

using testing::CommandFixture;

TEST(CommandTable, NinetyDistinctUpperCaseWords) {
    std::set<std::string> words;
    for (const CommandRow& row : CommandDispatcher::Table()) {
        EXPECT_EQ(ToUpper(row.word), row.word);
        EXPECT_TRUE(words.insert(row.word).second) << row.word;
        EXPECT_NE(row.run, nullptr) << row.word;
    }
    // An insert that returns false marks a duplicate; the number of distinct words must be exactly
    // 90.
    EXPECT_EQ(words.size(), 90u);
}

TEST(CommandTable, WordsReachTheirFamilies) {
    struct Case {
        const char* word;
        CommandFamily family;
    };
    const Case cases[] = {
        {"WINPOS", CommandFamily::Window},          {"SHOWINTASKBAR", CommandFamily::Window},
        {"APP.KILL", CommandFamily::Applications},  {"ENUM.TOPMOST", CommandFamily::Applications},
        {"RUNORG", CommandFamily::Launch},          {"LOADMOVIE", CommandFamily::Launch},
        {"REGLOAD", CommandFamily::Variables},      {"LOADVARIABLES", CommandFamily::Variables},
        {"WHEREIS", CommandFamily::SystemInfo},     {"FRAMESIZE", CommandFamily::SystemInfo},
        {"SLEEP", CommandFamily::Timing},           {"CLEAR", CommandFamily::PluginArgs},
        {"MEDIA.GETWORKINGDRIVERLIST", CommandFamily::Media}, {"PAUSE", CommandFamily::Media},
        {"CLIP", CommandFamily::Regions},           {"PRINT.ORIENT", CommandFamily::Printing},
        {"DEBUG", CommandFamily::Player},           {"CONFIGURE", CommandFamily::Player},
    };
    for (const Case& c : cases) {
        const CommandRow* row = CommandDispatcher::FindCommand(c.word);
        ASSERT_NE(row, nullptr) << c.word;
        EXPECT_EQ(row->family, c.family) << c.word;
    }
    EXPECT_EQ(CommandDispatcher::FindCommand("quit"), nullptr);   // the table holds upper case only
    // FindCommand does no trimming, so a word with a leading blank is not found.
    EXPECT_EQ(CommandDispatcher::FindCommand(" QUIT"), nullptr);
}

TEST(CommandDispatcher, WordsInAnyCaseButNotWithBlanks) {
    struct Case {
        const char* word;
        bool quits;
    };
    // OnCommand folds case before the lookup but does not trim, so only the three bare spellings
    // reach QUIT, which the fake records as a Suicide call.
    const Case cases[] = {{"quit", true}, {"Quit", true}, {"QUIT", true}, {" QUIT", false}, {"QUIT ", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CommandFixture f;
        f.commands.OnCommand(c.word, "");
        EXPECT_EQ(f.player.calls, c.quits ? std::vector<std::string>{"Suicide"} : std::vector<std::string>{});
    }
}

TEST(CommandDispatcher, NothingRunsWhileQuittingOrInPreview) {
    CommandFixture quitting;
    quitting.commands.SetQuitting(true);
    quitting.commands.OnCommand("WIN.SHOW", "");
    quitting.commands.OnCommand("DEBUG", "hello");
    EXPECT_TRUE(quitting.player.calls.empty());
    EXPECT_TRUE(quitting.desktop.boxes.empty());

    CommandFixture preview;
    // Preview mode blocks even QUIT, so nothing reaches the player.
    preview.state.PreviewMode = true;
    preview.commands.OnCommand("QUIT", "");
    EXPECT_TRUE(preview.player.calls.empty());

    quitting.commands.SetQuitting(false);   // a screen saver whose password was refused plays on
    quitting.commands.OnCommand("WIN.SHOW", "");
    EXPECT_EQ(quitting.player.calls, std::vector<std::string>{"Show"});
}

TEST(CommandDispatcher, DebugShowsTheTextTitledWithTheWholeCaption) {
    CommandFixture f;
    f.package.Settings.Caption = "My Movie   ";   // the whole setting, trailing blanks too
    f.commands.OnCommand("debug", "  Score: 10  ");
    ASSERT_EQ(f.desktop.boxes.size(), 1u);
    EXPECT_EQ(f.desktop.boxes[0].first, "My Movie   ");
    // The argument text becomes the body of the box untrimmed.
    EXPECT_EQ(f.desktop.boxes[0].second, "  Score: 10  ");
}

TEST(CommandDispatcher, PlayerWindowRequests) {
    struct Case {
        const char* word;
        const char* args;
        const char* call;
    };
    // Arguments are passed untrimmed, as the caption case shows, and WIN.SHOW ignores its
    // argument; the three size words map to window states 2, 1 and 0.
    const Case cases[] = {
        {"WIN.SHOW", "x", "Show"},
        {"win.hide", "", "Hide"},
        {"WIN.CAPTION", " A caption, untrimmed ", "Caption  A caption, untrimmed "},
        {"MAXIMIZE", "", "WindowState 2"},
        {"Minimize", "", "WindowState 1"},
        {"RESTORE", "", "WindowState 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        CommandFixture f;
        f.commands.OnCommand(c.word, c.args);
        EXPECT_EQ(f.player.calls, std::vector<std::string>{c.call});
    }
}

TEST(CommandDispatcher, FamiliesNotBuiltYetAndUnknownWordsDoNothing) {
    // Table words whose family has no action yet behave like unknown words: no player call and no
    // variable set, even when given a target argument.
    for (const char* word : {"WINPOS", "RUN", "PLAY", "PRINT", "CONFIGURE", "ARG", "NOSUCHWORD", "my.plugin.cmd"}) {
        SCOPED_TRACE(word);
        CommandFixture f;
        f.commands.OnCommand(word, "/:target");
        EXPECT_TRUE(f.player.calls.empty());
        EXPECT_TRUE(f.player.variables.empty());
    }
}

// A host whose control fails: every failure inside a command stays inside OnCommand.
class FailingPlayer : public testing::FakePlayer {
public:
    // Show throws, so WIN.SHOW fails inside its handler.
    void Show() override { throw std::runtime_error("the form is gone"); }
    // Every variable read throws, so saving a set fails while it reads the movie's values.
    std::string Variable(std::string_view) override { throw std::runtime_error("GetVariable failed"); }
    using FakePlayer::Variable;
};

TEST(CommandDispatcher, OnCommandTrapsEveryFailure) {
    CommandFixture f;
    FailingPlayer failing;
    // This dispatcher, unlike the fixture's own, is wired to the failing player and shares the
    // fixture's other parts.
    CommandContext context{f.state, f.package, f.tables, failing, f.desktop, f.registry, f.clock};
    CommandDispatcher commands(context);
    // A default set must exist so that REGSAVE and SaveDefaultVariableSet reach the throwing
    // variable read.
    f.tables.VariableSets.push_back({"default", "a;1"});
    EXPECT_NO_THROW(commands.OnCommand("WIN.SHOW", ""));
    EXPECT_NO_THROW(commands.OnCommand("REGSAVE", "default"));
    EXPECT_NO_THROW(commands.SaveDefaultVariableSet());
    // After three trapped failures the dispatcher still works, and WIN.HIDE is recorded.
    commands.OnCommand("WIN.HIDE", "");   // and the player goes on
    EXPECT_EQ(failing.calls, std::vector<std::string>{"Hide"});
}

// The field rule every command family splits its arguments with.
TEST(GetField, CommandArgumentFields) {
    struct Case {
        const char* text;
        int n;
        const char* separator;
        const char* field;
    };
    // Numbers below 1 give field 1, numbers past the end give the last field, and a leading
    // separator makes field 1 empty.
    const Case cases[] = {
        {"a,b,c", 2, ",", "b"},     {"a,b", 3, ",", "b"},       {"abc", 2, ",", "abc"},
        {"a,,c", 2, ",", ""},       {"a b", 3, " ", "b"},       {"a,b", 0, ",", "a"},
        {"a,b", -5, ",", "a"},      {" FOR 0:00:05", 1, " ", ""}, {"FOR 0:00:05", 2, " ", "0:00:05"},
        {"x;1;2", 2, ";", "1"},     {"score", 2, ";", "score"}, {"", 1, ",", ""},
        {"a=1=2", 2, "=", "1"},     {"a,b,", 3, ",", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_EQ(GetField(c.text, c.n, c.separator), c.field);
    }
}

}  // namespace
}  // namespace kestrova
