// The order in which a frame's actions run, through many frames, with a runner that only records.
#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "fakes/recording_runner.h"

using namespace kestrova;
using namespace kestrova::display;
using namespace kestrova::display::testing;
using swf::ClipEvent::EnterFrame;
using swf::ClipEvent::Load;
using swf::ClipEvent::Unload;

namespace {

using movie::testing::PlaceClip;

// `build` writes the movie's tags. `effects` maps a mark to a callback that the runner applies to
// the clip when that mark's action runs. `ticks` counts the Tick calls after Start, and `expected`
// is the whole log.
struct OrderCase {
    const char* name;
    std::function<void(swfwriter::SwfWriter&)> build;
    std::map<std::string, std::function<void(avm1::IClip&)>> effects;
    bool loop;
    int ticks;
    std::vector<std::string> expected;
};

// Root frames log r1, r2 and r3. "/" in the log is the root's path.
void ThreeFrames(swfwriter::SwfWriter& w) {
    w.Tags().DoAction(Mark("r1")).ShowFrame().DoAction(Mark("r2")).ShowFrame().DoAction(Mark("r3")).ShowFrame();
}

// A two-frame child placed with Load and EnterFrame handlers, under a two-frame root.
void KidWithEvents(swfwriter::SwfWriter& w) {
    swfwriter::TagListWriter kid(6);
    kid.DoAction(Mark("s1")).ShowFrame().DoAction(Mark("s2")).ShowFrame();
    w.Tags()
        .DefineSprite(1, kid)
        .PlaceObject2(PlaceClip(1, 1, "kid", {{Load, Mark("load"), 0}, {EnterFrame, Mark("ef"), 0}}))
        .DoAction(Mark("r1"))
        .ShowFrame()
        .DoAction(Mark("r2"))
        .ShowFrame();
}

// Start runs frame 0, and each tick runs one more frame. For example, loop with 3 ticks gives r1
// at Start, then r2, r3 and r1 again.
const OrderCase kOrderCases[] = {
    {"root frames then loop", ThreeFrames, {}, true, 3,
     {"frame / r1", "frame / r2", "frame / r3", "frame / r1"}},
    {"root stops on its last frame without loop", ThreeFrames, {}, false, 5,
     {"frame / r1", "frame / r2", "frame / r3"}},
    {"init actions before frame actions",
     [](swfwriter::SwfWriter& w) {
         swfwriter::TagListWriter s(6);
         s.ShowFrame();
         // The init action comes after DoAction in the tag stream, yet it logs first.
         w.Tags().DefineSprite(2, s).DoAction(Mark("r1")).DoInitAction(2, Mark("i2")).ShowFrame();
     },
     {}, true, 0, {"init / i2", "frame / r1"}},
    {"init actions run once although the frame comes back",
     [](swfwriter::SwfWriter& w) {
         swfwriter::TagListWriter s(6);
         s.ShowFrame();
         // The second root frame is empty. Two ticks reach it and then loop back to frame 0: r1
         // runs again, but i2 does not.
         w.Tags().DefineSprite(2, s).DoInitAction(2, Mark("i2")).DoAction(Mark("r1")).ShowFrame().ShowFrame();
     },
     {}, true, 2, {"init / i2", "frame / r1", "frame / r1"}},
    {"parent first, then the new clip's first frame, then its load", KidWithEvents, {}, true, 2,
     {"frame / r1", "frame /kid s1", "event /kid load",                 // start
      "frame / r2", "event /kid ef", "frame /kid s2",                    // tick 1
      "frame / r1", "event /kid ef", "frame /kid s1"}},                  // tick 2: root loops, kid stays
    {"nested sprites, outer before inner",
     [](swfwriter::SwfWriter& w) {
         // Outer places inner before its own action, yet o1 logs before n1. All timelines have one
         // frame, so the three ticks add nothing.
         swfwriter::TagListWriter inner(6), outer(6);
         inner.DoAction(Mark("n1")).ShowFrame();
         outer.PlaceObject2(PlaceClip(2, 1, "inner")).DoAction(Mark("o1")).ShowFrame();
         w.Tags().DefineSprite(2, inner).DefineSprite(3, outer).PlaceObject2(PlaceClip(3, 5, "outer"));
         w.Tags().DoAction(Mark("r")).ShowFrame();
     },
     {}, true, 3, {"frame / r", "frame /outer o1", "frame /outer/inner n1"}},
    {"a script stops the root", ThreeFrames, {{"r2", [](avm1::IClip& c) { c.Stop(); }}}, true, 4,
     {"frame / r1", "frame / r2"}},
    {"a script jumps ahead: only the target frame's actions run", ThreeFrames,
     {{"r1", [](avm1::IClip& c) { c.GotoFrame(3, false); }}}, true, 2, {"frame / r1", "frame / r3"}},
    {"gotoAndPlay back to the first frame reruns it next time", ThreeFrames,
     {{"r2", [](avm1::IClip& c) { c.GotoFrame(1, true); }}}, true, 2,
     {"frame / r1", "frame / r2", "frame / r1", "frame / r2", "frame / r1"}},
    {"removed clip unloads before the frame's actions",
     [](swfwriter::SwfWriter& w) {
         swfwriter::TagListWriter kid(6);
         kid.ShowFrame().ShowFrame();
         // Handlers for both events share one mark. The single "bye" at tick 1 comes from the
         // unload, before r2, and no enter-frame entry appears.
         w.Tags().DefineSprite(1, kid).PlaceObject2(PlaceClip(1, 1, "kid", {{Unload | EnterFrame, Mark("bye"), 0}}));
         w.Tags().ShowFrame().RemoveObject2(1).DoAction(Mark("r2")).ShowFrame();
     },
     {}, false, 1, {"event /kid bye", "frame / r2"}},
    {"a clip of one frame does not rerun its actions",
     [](swfwriter::SwfWriter& w) {
         swfwriter::TagListWriter kid(6);
         kid.DoAction(Mark("once")).ShowFrame();
         // The root loops over two frames for four ticks while the one-frame kid logs only once.
         w.Tags().DefineSprite(1, kid).PlaceObject2(PlaceClip(1, 1, "kid")).ShowFrame().ShowFrame();
     },
     {}, true, 4, {"frame /kid once"}},
};

}  // namespace

TEST(DisplayPlayback, ActionOrder) {
    for (const auto& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        swfwriter::SwfWriter w(6, 100, 100, 12);
        c.build(w);
        RecordingRunner runner;
        // Effects go in before LoadMovie, so they already apply to the actions Start runs.
        runner.effects = c.effects;
        auto player = LoadMovie(w, runner);
        ASSERT_TRUE(player);
        player->SetLoop(c.loop);
        player->Start();
        for (int i = 0; i < c.ticks; ++i) player->Tick();
        EXPECT_EQ(runner.log, c.expected);
    }
}

// Two ticks reach the last index, 2. A third either wraps to 0 and keeps playing, or stays at 2
// and stops.
TEST(DisplayPlayback, StopsAtLastFrameUnlessLooping) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        swfwriter::SwfWriter w(6, 100, 100, 12);
        ThreeFrames(w);
        RecordingRunner runner;
        auto player = LoadMovie(w, runner);
        player->SetLoop(loop);
        player->Start();
        player->Tick();
        player->Tick();
        EXPECT_EQ(player->Root().CurrentFrame0(), 2u);
        player->Tick();
        EXPECT_EQ(player->Root().CurrentFrame0(), loop ? 0u : 2u);
        EXPECT_EQ(player->Root().IsPlaying(), loop);
    }
}

namespace {

struct ClockCase {
    double fps;
    // These are Advance calls, and they are cumulative. Leftover time carries into the next call.
    std::vector<uint32_t> steps;       // Advance calls, in milliseconds
    std::vector<uint32_t> framesAfter;  // frames run by each call
};

// At 12.5 fps a frame is 80 ms: 79 ms runs none, 1 more makes 80 and runs one, and 800 runs 10. At
// 12 fps a frame is about 83.3 ms, so 83 runs none and 84 runs one.
const ClockCase kClockCases[] = {
    {12.5, {79, 1, 800}, {0, 1, 10}},
    {12, {83, 1, 916}, {0, 1, 11}},  // 1000 ms make exactly 12 frames
    {1, {999, 1, 0, 5000}, {0, 1, 0, 5}},
    {60, {1000}, {60}},
    {0, {1000}, {12}},  // no rate declared: 12 frames a second
};

}  // namespace

TEST(DisplayPlayback, ClockIsDeterministic) {
    for (const auto& c : kClockCases) {
        SCOPED_TRACE(c.fps);
        swfwriter::SwfWriter w(6, 100, 100, c.fps);
        w.Tags().ShowFrame().ShowFrame();
        RecordingRunner runner;
        auto player = LoadMovie(w, runner);
        player->Start();
        uint32_t total = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            total += c.steps[i];
            EXPECT_EQ(player->Advance(c.steps[i]), c.framesAfter[i]) << "step " << i;
        }
        // Movie time is exactly the sum of the steps, so no milliseconds are lost to rounding.
        EXPECT_EQ(player->MovieTimeMs(), total);
    }
}

TEST(DisplayPlayback, RunawayGotoLoopEndsTheFrame) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    ThreeFrames(w);
    RecordingRunner runner;
    // GotoFrame is 1-based here. r1 sends the root to frame 2, whose r2 sends it back to frame 1,
    // without end inside Start. The player must report this and still accept a Tick afterwards.
    runner.effects = {{"r1", [](avm1::IClip& c) { c.GotoFrame(2, false); }},
                      {"r2", [](avm1::IClip& c) { c.GotoFrame(1, false); }}};
    auto player = LoadMovie(w, runner);
    std::vector<std::string> diagnostics;
    player->SetDiagnostic([&](const std::string& d) { diagnostics.push_back(d); });
    player->Start();
    EXPECT_FALSE(diagnostics.empty());
    player->Tick();  // and the player goes on
}
