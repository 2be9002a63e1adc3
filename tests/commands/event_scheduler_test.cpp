/*
 * Checks event scheduling. An entry of frame F is due from F through F plus the frame rate minus
 * one, or on F alone when the rate is below 2. Each tick fires at most one due, unfired entry, in
 * table order. A due CONTROL entry whose object is the reset words re-arms entries instead of
 * firing. Also checks OnEventTimer's dispatch, its guard against a nested tick, and the SLEEP
 * command's FOR and UNTIL times.
 */
#include "commands/event_scheduler.h"

#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace kestrova {
namespace {

using testing::CommandFixture;

EventEntry Event(int32_t frame, std::string word, std::string object = "x") {
    EventEntry e;
    e.Frame = frame;
    e.ActionWord = std::move(word);
    e.Object = std::move(object);
    return e;
}

// Which frames, seen first by a tick, fire an event of frame 10.
TEST(CheckEvents, DueWindowByFrameRate) {
    struct Case {
        int32_t frameRate;
        int32_t frame;
        bool fires;
    };
    // Rate 12 gives frames 10 to 21, rate 30 gives frames 10 to 39, and rates of 1 or less give
    // frame 10 alone.
    const Case cases[] = {
        {12, 9, false}, {12, 10, true}, {12, 11, true}, {12, 21, true}, {12, 22, false}, {12, 500, false},
        {0, 10, true},  {0, 11, false}, {0, 9, false},
        {-1, 10, true}, {-1, 11, false},
        {1, 10, true},  {1, 11, false},
        {30, 39, true}, {30, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.frameRate) + " frame " + std::to_string(c.frame));
        std::vector<EventEntry> table = {Event(10, "AUDIO", "intro")};
        std::vector<std::string> run;
        CheckEvents(table, c.frame, c.frameRate, [&](std::string_view w, std::string_view a) {
            run.push_back(std::string(w) + " " + std::string(a));
        });
        EXPECT_EQ(run, c.fires ? std::vector<std::string>{"AUDIO intro"} : std::vector<std::string>{});
        // A fired entry is marked, so the rest of its window passes it by.
        EXPECT_EQ(table[0].Fired, c.fires);
    }
}

TEST(CheckEvents, FarFramesNeverWrapIntoTheWindow) {
    std::vector<EventEntry> table = {Event(INT32_MIN, "RUN")};
    // Neither the span from INT32_MIN to INT32_MAX nor a window of INT32_MAX frames may wrap round
    // into a due answer.
    EXPECT_EQ(DueEvent(table, INT32_MAX, 12), nullptr);
    table[0].Frame = INT32_MAX;
    EXPECT_EQ(DueEvent(table, INT32_MIN, INT32_MAX), nullptr);
}

TEST(CheckEvents, OnePerTickInTableOrderAndOnce) {
    std::vector<EventEntry> table = {Event(5, "AUDIO", "a"), Event(3, "VIDEO", "v"), Event(5, "RUN", "r")};
    std::vector<std::string> run;
    auto record = [&](std::string_view w, std::string_view) { run.push_back(std::string(w)); };
    // All three entries are due at frame 5; the five ticks fire them one each in table order and
    // then find nothing left.
    for (int tick = 0; tick < 5; ++tick) CheckEvents(table, 5, 12, record);
    EXPECT_EQ(run, (std::vector<std::string>{"AUDIO", "VIDEO", "RUN"}));
}

TEST(CheckEvents, ControlResetReArmsAndIsNeverFired) {
    std::vector<EventEntry> table = {Event(2, "AUDIO"), Event(6, "RUN"), Event(0, "CONTROL", "reset events")};
    std::vector<std::string> run;
    auto record = [&](std::string_view w, std::string_view) { run.push_back(std::string(w)); };
    // The CONTROL entry is due here too, but AUDIO comes first in the table.
    CheckEvents(table, 2, 12, record);   // AUDIO
    CheckEvents(table, 6, 12, record);   // RUN
    EXPECT_TRUE(table[0].Fired && table[1].Fired);
    CheckEvents(table, 6, 12, record);   // the CONTROL entry (due on frames 0 to 11) re-arms both
    EXPECT_EQ(run, (std::vector<std::string>{"AUDIO", "RUN"}));
    // Resetting from frame 0 clears the CONTROL entry's own mark as well.
    EXPECT_FALSE(table[0].Fired || table[1].Fired || table[2].Fired);
}

TEST(CheckEvents, AControlEntryHoldsBackLaterEntriesWhileItIsDue) {
    std::vector<EventEntry> table = {Event(0, "CONTROL", "RESET EVENTS"), Event(2, "AUDIO")};
    std::vector<std::string> run;
    auto record = [&](std::string_view w, std::string_view) { run.push_back(std::string(w)); };
    // The due CONTROL entry, first in the table, is taken on every one of these ticks and only
    // resets, so AUDIO never gets a turn.
    for (int32_t frame = 0; frame < 12; ++frame) CheckEvents(table, frame, 12, record);
    EXPECT_TRUE(run.empty());
    CheckEvents(table, 12, 12, record);   // past the CONTROL window, still inside AUDIO's (2 to 13)
    EXPECT_EQ(run, std::vector<std::string>{"AUDIO"});
}

TEST(ResetEvents, OnlyTheExactWordsAndOnlyFromItsFrame) {
    struct Case {
        const char* object;
        bool resets;
    };
    const Case cases[] = {{"RESET EVENTS", true}, {"Reset Events", true}, {" RESET EVENTS", false},
                          {"RESET EVENTS ", false}, {"RESET", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::vector<EventEntry> table = {Event(1, "A"), Event(5, "B"), Event(9, "C")};
        for (EventEntry& e : table) e.Fired = true;
        // The entries are at frames 1, 5 and 9, and resetting from frame 5 re-arms only those at 5
        // and 9. The words match in any case, but blanks must match exactly.
        ResetEvents(table, c.object, 5);
        EXPECT_TRUE(table[0].Fired);
        EXPECT_EQ(table[1].Fired, !c.resets);
        EXPECT_EQ(table[2].Fired, !c.resets);
    }
}

TEST(EventTimer, DispatchesThroughTheCommandEngine) {
    CommandFixture f;
    f.state.MovieFrameRate = 12;
    // A QUIT entry and one with an empty action word, both at frame 5.
    f.tables.EventTable = {Event(5, "QUIT", ""), Event(5, "", "unknown type")};
    f.player.frame = 4;
    f.commands.OnEventTimer();
    EXPECT_TRUE(f.player.calls.empty());
    f.player.frame = 5;
    f.commands.OnEventTimer();
    EXPECT_EQ(f.player.calls, std::vector<std::string>{"Suicide"});
    f.commands.SetQuitting(true);   // the host's Suicide sets it
    f.commands.OnEventTimer();       // the unknown type is marked fired and reaches nothing
    EXPECT_TRUE(f.tables.EventTable[1].Fired);
    EXPECT_EQ(f.player.calls, std::vector<std::string>{"Suicide"});
}

// An action that lets the message loop run can bring the timer back inside its own tick.
class ReenteringPlayer : public testing::FakePlayer {
public:
    CommandDispatcher* commands = nullptr;
    void Show() override {
        FakePlayer::Show();
        commands->OnEventTimer();
    }
};

TEST(EventTimer, ATickInsideATickReturnsAtOnce) {
    CommandFixture f;
    ReenteringPlayer player;
    CommandContext context{f.state, f.package, f.tables, player, f.desktop, f.registry, f.clock};
    CommandDispatcher commands(context);
    player.commands = &commands;
    f.state.MovieFrameRate = 12;
    f.tables.EventTable = {Event(0, "WIN.SHOW", ""), Event(0, "WIN.HIDE", "")};
    commands.OnEventTimer();
    // The nested tick returned without firing, so WIN.HIDE waited for the next outer tick.
    EXPECT_EQ(player.calls, std::vector<std::string>{"Show"});
    commands.OnEventTimer();
    EXPECT_EQ(player.calls, (std::vector<std::string>{"Show", "Hide"}));
}

TEST(SecondsUntil, LaterTodayElseTomorrow) {
    struct Case {
        int32_t h, m, s, now, seconds;
    };
    // A time equal to now counts as tomorrow, 86400 seconds away, not 0.
    const Case cases[] = {
        {12, 1, 0, 12 * 3600, 60},
        {11, 59, 0, 12 * 3600, 86400 - 60},
        {12, 0, 0, 12 * 3600, 86400},
        {0, 0, 0, 86399, 1},
        {23, 59, 59, 0, 86399},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecondsUntil(c.h, c.m, c.s, c.now), c.seconds);
    }
    // 1*3600 + 2*60 + 3 = 3723.
    EXPECT_EQ(SecondsOfDay(1, 2, 3), 3723);
}

TEST(SleepSeconds, ModesAndTimes) {
    const int32_t noon = 12 * 3600;
    struct Case {
        const char* args;
        std::optional<int32_t> seconds;
    };
    // Field 1 is the mode, in any case, and field 2 is the time, split on single blanks. An hour
    // of 25 or a minute of 99 counts as 0, so 25:00:07 gives 7 and 1:99:07 gives 3607. Other
    // unreadable times, and the empty field 2 that a doubled blank leaves, give 0. A missing or
    // unknown mode gives no answer.
    const Case cases[] = {
        {"FOR 0:00:05", 5},
        {"for 1:30", 5400},
        {"FOR 23:59:59", 86399},
        {"UNTIL 12:01:00", 60},
        {"until 11:59", 86400 - 60},
        {"UNTIL 12:00:00", 86400},
        {" FOR 0:00:05", std::nullopt},   // field 1 of the untrimmed text is empty
        {"FOR", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"WAIT 0:00:05", std::nullopt},
        {"FOR nonsense", 0},
        {"FOR 5", 0},
        {"FOR 25:00:07", 7},
        {"FOR 1:99:07", 3607},
        {"FOR 0:00:05 extra", 5},
        {"FOR  0:00:05", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(SleepSeconds(c.args, noon), c.seconds);
    }
}

TEST(SleepCommand, StopsBlocksAndResumesOnlyAPlayingMovie) {
    CommandFixture f;
    f.commands.OnCommand("SLEEP", "FOR 0:00:05");
    // 5 seconds become a 5000 millisecond sleep, between stopping and restarting play.
    EXPECT_EQ(f.clock.sleeps, std::vector<uint32_t>{5000});
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"StopPlay", "Play"}));

    CommandFixture stopped;
    stopped.player.playing = false;
    stopped.commands.OnCommand("sleep", "FOR bad");   // sleeps 0 seconds, still stops the movie
    EXPECT_EQ(stopped.clock.sleeps, std::vector<uint32_t>{0});
    // A movie that was not playing is not started afterwards.
    EXPECT_EQ(stopped.player.calls, std::vector<std::string>{"StopPlay"});

    CommandFixture until;
    until.clock.secondsOfDay = 12 * 3600;
    until.commands.OnCommand("SLEEP", "UNTIL 11:59:00");
    // From noon, 11:59 lies tomorrow: 86340 seconds, or 86340000 milliseconds.
    EXPECT_EQ(until.clock.sleeps, std::vector<uint32_t>{(86400u - 60u) * 1000u});

    CommandFixture none;
    none.commands.OnCommand("SLEEP", "later");
    // An unknown mode does nothing, not even stopping play.
    EXPECT_TRUE(none.clock.sleeps.empty());
    EXPECT_TRUE(none.player.calls.empty());
}

}  // namespace
}  // namespace kestrova
