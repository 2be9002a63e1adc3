// What scripts ask of clips and of the host, and the entry points the player calls.
#include <gtest/gtest.h>

#include "fakes/fake_movie.h"

namespace kestrova::avm1::testing {
namespace {

using swfwriter::ActionAssembler;
using swfwriter::Op;

TEST(Avm1Clip, TimelineActions) {
    Movie movie;
    movie.mc->labels["intro"] = 3;
    ActionAssembler a;
    a.SetTarget("mc").Op(Op::Stop).Op(Op::Play).Op(Op::NextFrame).Op(Op::PrevFrame).GotoFrame(4).GotoLabel("intro");
    a.Push(7).GotoFrame2(true).Push("intro").GotoFrame2(false).Push("/mc/inner:2").GotoFrame2(true).SetTarget("");
    a.Push(3, 1, "mc").Op(Op::GetVariable).Push("gotoAndStop").Op(Op::CallMethod).Op(Op::Pop);
    a.Push("intro", 1, "mc").Op(Op::GetVariable).Push("gotoAndPlay").Op(Op::CallMethod).Op(Op::Pop);
    a.Push(0, "mc").Op(Op::GetVariable).Push("getBytesTotal").Op(Op::CallMethod).Op(Op::Trace);
    movie.Run(a);
    // GotoFrame takes a zero-based index, so GotoFrame(4) logs frame 5. GotoFrame2 and gotoAndStop
    // log the number as pushed. A frame path such as "/mc/inner:2" goes to inner, and root's log
    // stays empty.
    EXPECT_EQ(movie.mc->log, (std::vector<std::string>{"stop", "play", "next", "prev", "goto 5 stop", "label intro stop",
                                                      "goto 7 play", "label intro stop", "goto 3 stop", "label intro play"}));
    EXPECT_EQ(movie.inner->log, std::vector<std::string>{"goto 2 play"});
    EXPECT_EQ(movie.host.traces, std::vector<std::string>{"5678"});
    EXPECT_TRUE(movie.root.log.empty());
}

TEST(Avm1Clip, GetUrlAndFsCommandReachTheHost) {
    Movie movie;
    ActionAssembler a;
    a.FsCommand("fullscreen", "true").GetUrl("http://example.com", "_blank");
    // FsCommand reaches the host as a URL with the "FSCommand:" prefix and its argument as the
    // target. GetUrl2 with 0xC2 is recorded as method 2, with a clip target and loadVariables set.
    a.Push("FSCommand:quit", "").GetUrl2(0).Push("vars.txt", "mc").GetUrl2(0xC2);
    movie.Run(a);
    ASSERT_EQ(movie.host.urls.size(), 4u);
    EXPECT_EQ(movie.host.urls[0].url, "FSCommand:fullscreen");
    EXPECT_EQ(movie.host.urls[0].target, "true");
    EXPECT_EQ(movie.host.urls[1].target, "_blank");
    EXPECT_EQ(movie.host.urls[2].url, "FSCommand:quit");
    EXPECT_EQ(movie.host.urls[3].method, 2);
    EXPECT_TRUE(movie.host.urls[3].targetIsClip);
    EXPECT_TRUE(movie.host.urls[3].loadVariables);
}

TEST(Avm1Clip, VariablesLiveWithTheClip) {
    Movie movie;
    ActionAssembler set;
    set.Push("v", "kept").Op(Op::SetVariable);
    // v is set in mc's own scope, so root reaches it as mc.v, and garbage collection keeps it.
    movie.RunIn(*movie.mc, set);
    ActionAssembler get;
    get.Push("mc.v").Op(Op::GetVariable).Op(Op::Trace);
    EXPECT_EQ(movie.Run(get), std::vector<std::string>{"kept"});
    movie.vm.CollectGarbage();
    EXPECT_EQ(movie.Run(get), std::vector<std::string>{"kept"});

    // A script keeps a reference, then the clip goes: the object stays valid and clip-less.
    ActionAssembler keep;
    keep.Push("ref", "mc").Op(Op::GetVariable).Op(Op::SetVariable);
    keep.Push("mc").Op(Op::RemoveSprite);
    keep.Push("ref").Op(Op::GetVariable).Push("v").Op(Op::GetMember).Op(Op::Trace);
    keep.Push("ref").Op(Op::GetVariable).Push("_x").Op(Op::GetMember).Op(Op::Trace);
    keep.Push(0, "ref").Op(Op::GetVariable).Push("play").Op(Op::CallMethod).Op(Op::Pop);
    keep.Push("mc").Op(Op::GetVariable).Op(Op::Trace);
    // After RemoveSprite, the stored reference still finds v, but _x is undefined and play has no
    // effect. The name "mc" then resolves to undefined, so three traces come out.
    EXPECT_EQ(movie.Run(keep), (std::vector<std::string>{"kept", "undefined", "undefined"}));
    movie.vm.CollectGarbage();
}

TEST(Avm1Clip, ScriptRemovesItsOwnClip) {
    Movie movie;
    ActionAssembler a;
    a.Push(0, "this").Op(Op::GetVariable).Push("removeMovieClip").Op(Op::CallMethod).Op(Op::Pop);
    a.Push("", 13).Op(Op::GetProperty).Op(Op::Trace).Op(Op::Play).Push("v", 1).Op(Op::SetVariable);
    a.Push("v").Op(Op::GetVariable).Op(Op::Trace).Push("this").Op(Op::GetVariable).Op(Op::Trace);
    // After removeMovieClip on itself, the script keeps running. Property 13 and this trace as
    // undefined and "", but the variable v is still set and read back as 1.
    EXPECT_EQ(movie.RunIn(*movie.mc, a), (std::vector<std::string>{"undefined", "1", ""}));
    EXPECT_EQ(movie.root.ChildByName("mc", true), nullptr);
    movie.vm.CollectGarbage();
}

TEST(Avm1Clip, DuplicateMovieClip) {
    Movie movie;
    ActionAssembler a;
    a.Push("mc", "copy", 16384).Op(Op::CloneSprite);
    a.Push("copy", 13).Op(Op::GetProperty).Op(Op::Trace);
    // The arguments are pushed in reverse before the count 2, so the call is
    // duplicateMovieClip("copy2", 5), and it returns the new clip, traced as its path.
    a.Push(5, "copy2", 2, "mc").Op(Op::GetVariable).Push("duplicateMovieClip").Op(Op::CallMethod).Op(Op::Trace);
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"copy", "_level0.copy2"}));
}

TEST(Avm1Clip, CallRunsAnotherFramesActions) {
    Movie movie;
    movie.mc->labels["sub"] = 4;
    movie.mc->frameActions[4] = ActionAssembler().Push("", 13).Op(Op::GetProperty).Op(Op::Trace).Bytes();
    ActionAssembler a;
    // A Call by label or by number runs frame 4 with mc as the target. Frame 9 has no actions, so
    // that Call runs nothing and the script goes on to trace "back".
    a.Push("mc:sub").Op(Op::Call).Push("mc:4").Op(Op::Call).Push("mc:9").Op(Op::Call).Trace("back");
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"mc", "mc", "back"}));
}

TEST(Avm1Clip, CalledFrameThatRemovesItsClip) {
    Movie movie;
    movie.mc->frameActions[2] = ActionAssembler().Push("").Op(Op::RemoveSprite).Trace("removed").Bytes();
    movie.mc->frameActions[3] = movie.mc->frameActions[2];
    ActionAssembler a;
    a.Push("mc:2").Op(Op::Call).Trace("back").Push("mc:3").Op(Op::Call);
    // The first Call removes mc and returns to the caller. The second Call finds no mc, so frame
    // 3's actions never run and only two traces appear.
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"removed", "back"}));
}

TEST(Avm1Clip, ControlGetAndSetVariable) {
    Movie movie;
    EXPECT_TRUE(movie.vm.SetVariable("fresh", "1"));
    EXPECT_EQ(movie.vm.GetVariable("fresh"), "1");
    EXPECT_TRUE(movie.vm.SetVariable("/mc:answer", "42"));
    EXPECT_EQ(movie.vm.GetVariable("_level0.mc.answer"), "42");
    EXPECT_EQ(movie.vm.GetVariable("mc.answer"), "42");
    EXPECT_TRUE(movie.vm.SetVariable("mc.inner.deep", "x"));
    EXPECT_EQ(movie.vm.GetVariable("/mc/inner:deep"), "x");
    // Slash-and-colon paths and dotted paths reach the same variable. A path through a missing
    // clip makes SetVariable return false and GetVariable return nullopt.
    EXPECT_FALSE(movie.vm.SetVariable("nothing.here", "x"));
    EXPECT_EQ(movie.vm.GetVariable("missing"), std::nullopt);
    EXPECT_EQ(movie.vm.GetVariable("nothing.here"), std::nullopt);
    // Scripts see the text the control stored.
    ActionAssembler a;
    a.Push("mc.answer").Op(Op::GetVariable).Push(1).Op(Op::Add2).Op(Op::Trace);
    // The control stored the text "42", so Add2 concatenates and traces "421" rather than adding.
    EXPECT_EQ(movie.Run(a), std::vector<std::string>{"421"});
}

TEST(Avm1Clip, ClipMethodsAndIntervals) {
    Movie movie;
    ActionAssembler handler;
    handler.Push("enter ", "this").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Trace);
    ActionAssembler tick;
    tick.Push("tick ", "a").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Trace);
    ActionAssembler a;
    a.Push("mc").Op(Op::GetVariable).Push("onEnterFrame").DefineFunction("", {}, handler).Op(Op::SetMember);
    a.Push("id", "A", 100).DefineFunction("", {"a"}, tick).Push(3, "setInterval").Op(Op::CallFunction).Op(Op::SetVariable);
    movie.Run(a);
    movie.host.traces.clear();
    EXPECT_TRUE(movie.vm.CallClipMethod(*movie.mc, "onEnterFrame"));
    EXPECT_FALSE(movie.vm.CallClipMethod(*movie.mc, "onPress"));
    movie.vm.RunIntervals(50);
    movie.vm.RunIntervals(100);
    movie.vm.RunIntervals(150);
    movie.vm.RunIntervals(200);
    // The interval is 100 ms, so of the calls at 50, 100, 150 and 200 only the ticks at 100 and
    // 200 fire, each passing "A" as the argument. onPress was never defined, so CallClipMethod
    // returns false.
    EXPECT_EQ(movie.host.traces, (std::vector<std::string>{"enter _level0.mc", "tick A", "tick A"}));
    ActionAssembler clear;
    clear.Push("id").Op(Op::GetVariable).Push(1, "clearInterval").Op(Op::CallFunction).Op(Op::Pop);
    movie.Run(clear);
    movie.vm.RunIntervals(1000);
    EXPECT_TRUE(movie.host.traces.empty());
}

TEST(Avm1Clip, SwfVersionChangesClipNameRule) {
    for (uint8_t version : {6, 7}) {
        SCOPED_TRACE(version);
        Movie movie(version);
        ActionAssembler a;
        a.Push("MC").Op(Op::GetVariable).Op(Op::Trace);
        // From version 7, clip names are matched with case, so "MC" is undefined there; version 6
        // finds mc.
        EXPECT_EQ(movie.Run(a), std::vector<std::string>{version >= 7 ? "undefined" : "_level0.mc"});
    }
}

}  // namespace
}  // namespace kestrova::avm1::testing
