// Movies made with the writer, run through MovieControl: what they trace and which fscommands they
// send, in order.
#include <gtest/gtest.h>

#include <functional>

#include "movie/display/movie_player.h"
#include "movie/movie_test_support.h"
#include "movie_run.h"

using namespace kestrova;
using namespace kestrova::movie;
using namespace kestrova::movie::testing;
using swfwriter::ActionAssembler;
using swfwriter::FunctionParam;
using swfwriter::Op;
using swfwriter::Register;
using swf::ClipEvent::EnterFrame;
using swf::ClipEvent::Load;

namespace {

using movie::testing::PlaceClip;

// Returns the bytecode of a single trace action, for use in DoAction tags and clip events.
std::vector<uint8_t> Trace(const std::string& text) { return ActionAssembler().Trace(text).Bytes(); }

// Each row builds a movie's tags and runs it with the given loop setting, then lists the traces
// and fscommands it must produce, in order. The version defaults to 6.
struct ScriptCase {
    const char* name;
    std::function<void(swfwriter::TagListWriter&)> build;
    bool loop;
    // The first frame runs while the movie loads, so 0 ticks checks only frame 0's output.
    int ticks;  // frames after the first
    std::vector<std::string> traces;
    std::vector<std::string> fscommands;
    uint8_t version = 6;
};

// In the looping "a, b" row, loading traces "a" and the four ticks trace b, a, b, a, giving five
// traces in all.
const ScriptCase kCases[] = {
    {"frame scripts run once per frame, then the movie stops",
     [](auto& t) { t.DoAction(Trace("f1")).ShowFrame().DoAction(Trace("f2")).ShowFrame().DoAction(Trace("f3")).ShowFrame(); },
     false, 5, {"f1", "f2", "f3"}, {}},
    {"a looping timeline comes round again",
     [](auto& t) { t.DoAction(Trace("a")).ShowFrame().DoAction(Trace("b")).ShowFrame(); }, true, 4,
     {"a", "b", "a", "b", "a"}, {}},
    {"stop() on a frame holds it",
     [](auto& t) {
         t.DoAction(Trace("f1")).ShowFrame();
         // Stop holds frame 2, so "f3" never runs, even with looping on and five ticks.
         t.DoAction(ActionAssembler().Trace("f2").Op(Op::Stop).Bytes()).ShowFrame();
         t.DoAction(Trace("f3")).ShowFrame();
     },
     true, 5, {"f1", "f2"}, {}},
    {"gotoAndStop a label",
     [](auto& t) {
         // The rest of the block still traces "after goto", and "at end" comes only after it. The
         // label is written "end" but looked up as "End", so the expected output requires a match
         // that ignores case. The stop keeps "skipped" from ever running.
         t.DoAction(ActionAssembler().GotoLabel("End").Op(Op::Stop).Trace("after goto").Bytes()).ShowFrame();
         t.DoAction(Trace("skipped")).ShowFrame();
         t.FrameLabel("end").DoAction(Trace("at end")).ShowFrame();
     },
     true, 3, {"after goto", "at end"}, {}},
    {"a function with parameters",
     [](auto& t) {
         ActionAssembler body;
         body.Push("a").Op(Op::GetVariable).Push("b").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Return);
         ActionAssembler a;
         // Pushes the arguments 3 and 2, then the argument count 2 and the name; add returns their
         // sum, traced as "5".
         a.DefineFunction("add", {"a", "b"}, body).Push(3, 2, 2, "add").Op(Op::CallFunction).Op(Op::Trace);
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"5"}, {}},
    {"DefineFunction2 with a register parameter",
     [](auto& t) {
         ActionAssembler body;
         // The parameter list {{"x", 1}} puts x in register 1, so Register{1} reads the argument:
         // 21 × 2 = 42.
         body.Push(Register{1}, 2).Op(Op::Multiply).Op(Op::Return);
         ActionAssembler a;
         a.DefineFunction2("twice", 2, swfwriter::FunctionFlags::SuppressThis, {{"x", 1}}, body)
             .Push(21, 1, "twice")
             .Op(Op::CallFunction)
             .Op(Op::Trace);
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"42"}, {}},
    {"objects and members",
     [](auto& t) {
         ActionAssembler a;
         // Pushes the variable name, an argument count of 0 and "Object", then NewObject builds
         // the object and SetVariable stores it in o.
         a.Push("o", 0, "Object").Op(Op::NewObject).Op(Op::SetVariable);
         a.Push("o").Op(Op::GetVariable).Push("name", "kestrova").Op(Op::SetMember);
         a.Push("o").Op(Op::GetVariable).Push("name").Op(Op::GetMember).Op(Op::Trace);
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"kestrova"}, {}},
    {"strings: concatenation, length, substring, constant pool",
     [](auto& t) {
         ActionAssembler a;
         a.ConstantPool({"abc", "def"});
         // Constant 0 and constant 1 refer to the pool entries "abc" and "def".
         a.Push(swfwriter::Constant{0}, swfwriter::Constant{1}).Op(Op::StringAdd).Op(Op::Trace);
         a.Push("hello").Op(Op::StringLength).Op(Op::Trace);
         // The expected "ell" shows that the start index counts from 1: from "hello", start 2,
         // length 3.
         a.Push("hello", 2, 3).Op(Op::StringExtract).Op(Op::Trace);
         // Add2 with a text operand joins the two as text, giving "x = 1.5".
         a.Push("x = ", 1.5).Op(Op::Add2).Op(Op::Trace);
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"abcdef", "5", "ell", "x = 1.5"}, {}},
    {"a counting loop with If and Jump",
     [](auto& t) {
         ActionAssembler a;
         a.Push("i", 0).Op(Op::SetVariable);
         // Less2 and Not make If jump to "done" once i reaches 3, so the loop traces 0, 1 and 2.
         a.Label("top").Push("i").Op(Op::GetVariable).Push(3).Op(Op::Less2).Op(Op::Not).If("done");
         a.Push("i").Op(Op::GetVariable).Op(Op::Trace);
         // The first "i" names the variable for SetVariable, and the second is read and
         // incremented.
         a.Push("i", "i").Op(Op::GetVariable).Op(Op::Increment).Op(Op::SetVariable).Jump("top");
         a.Label("done").Trace("done");
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"0", "1", "2", "done"}, {}},
    {"fscommand by GetURL and GetURL2, in order with traces",
     [](auto& t) {
         ActionAssembler a;
         a.Trace("before").FsCommand("fullscreen", "true");
         // The target "slot 1" becomes the fscommand's arguments. The prefix is written in a
         // different case from FsCommand above, and both must be accepted.
         a.Push("FsCommand:save", "slot 1").GetUrl2(0).Trace("after");
         a.GetUrl("http://example.org/", "_blank");  // not an fscommand: ignored
         t.DoAction(a.Bytes()).ShowFrame();
         t.DoAction(ActionAssembler().FsCommand("quit", "").Bytes()).ShowFrame();
     },
     false, 1, {"before", "after"}, {"fullscreen|true", "save|slot 1", "quit|"}},
    {"nested sprites: the parent's script runs first",
     [](auto& t) {
         swfwriter::TagListWriter kid(6);
         // The root's frame script sets x before the kid's first frame runs, so the kid reads
         // "from root". The kid then loops over its own two frames while the root stays on its
         // single frame.
         kid.DoAction(ActionAssembler().Push("_parent.x").Op(Op::GetVariable).Op(Op::Trace).Bytes()).ShowFrame();
         kid.DoAction(Trace("kid 2")).ShowFrame();
         t.DefineSprite(1, kid).PlaceObject2(PlaceClip(1, 1, "kid"));
         t.DoAction(ActionAssembler().Push("x", "from root").Op(Op::SetVariable).Bytes()).ShowFrame();
     },
     true, 2, {"from root", "kid 2", "from root"}, {}},
    {"clip events: load once, enterFrame every frame",
     [](auto& t) {
         swfwriter::TagListWriter kid(6);
         kid.ShowFrame();
         // With three ticks after loading, the row expects one "load" followed by exactly three
         // "tick" traces.
         t.DefineSprite(1, kid).PlaceObject2(PlaceClip(1, 1, "kid", {{Load, Trace("load"), 0}, {EnterFrame, Trace("tick"), 0}}));
         t.ShowFrame();
     },
     true, 3, {"load", "tick", "tick", "tick"}, {}},
    {"a script drives a child clip's timeline",
     [](auto& t) {
         swfwriter::TagListWriter kid(6);
         kid.DoAction(ActionAssembler().Trace("k1").Op(Op::Stop).Bytes()).ShowFrame();
         kid.DoAction(Trace("k2")).ShowFrame().DoAction(Trace("k3")).ShowFrame();
         t.DefineSprite(1, kid).PlaceObject2(PlaceClip(1, 1, "kid")).ShowFrame();
         // GotoFrame(2) reaches the kid's third frame, which traces "k3", and Play keeps the kid
         // going. Wrapping round to its first frame traces "k1" and stops it again. SetTarget("")
         // returns to the root before Stop, so the stop holds the root.
         t.DoAction(ActionAssembler().SetTarget("kid").GotoFrame(2).Op(Op::Play).SetTarget("").Op(Op::Stop).Bytes());
         t.ShowFrame();
     },
     true, 3, {"k1", "k3", "k1"}, {}},
    {"version 5: names ignore case, undefined is empty text but trace names it",
     [](auto& t) {
         ActionAssembler a;
         // In version 5, "Score" and "SCORE" name the same variable.
         a.Push("Score", 10).Op(Op::SetVariable).Push("SCORE").Op(Op::GetVariable).Op(Op::Trace);
         a.Push("nothing").Op(Op::GetVariable).Op(Op::Trace);
         // An undefined value adds as empty text, giving "[]", while trace prints "undefined".
         a.Push("[", "nothing").Op(Op::GetVariable).Op(Op::StringAdd).Push("]").Op(Op::StringAdd).Op(Op::Trace);
         t.DoAction(a.Bytes()).ShowFrame();
     },
     false, 0, {"10", "undefined", "[]"}, {}, 5},
};

}  // namespace

TEST(MovieScripts, Table) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        swfwriter::SwfWriter w(c.version, 200, 100, 12);
        c.build(w.Tags());
        // Every row is written compressed, so every row also passes through decompression on load.
        auto bytes = w.Finish(swfwriter::Compression::Zlib);
        MovieControl control;
        Recorded out;
        Attach(control, out);
        control.SetLoop(c.loop);
        ASSERT_TRUE(control.SetMovieBytes("test.swf", bytes)) << control.LoadError();
        for (int i = 0; i < c.ticks; ++i) control.Player()->Tick();
        EXPECT_EQ(out.traces, c.traces);
        EXPECT_EQ(out.fscommands, c.fscommands);
    }
}

// Each fixture is loaded from the test data folder by file URL, and no ticks follow. So every
// expected trace and fscommand must come from loading alone.
TEST(MovieScripts, HandLaidFixtures) {
    struct Fixture {
        const char* file;
        std::vector<std::string> traces;
        std::vector<std::string> fscommands;
    };
    const Fixture fixtures[] = {
        {"hello_v6.swf", {"hello"}, {"greet|world"}},
        {"hello_v6_stored.cws.swf", {"hello"}, {"greet|world"}},
        {"sprite_v5.swf", {"root", "s1", "load"}, {}},
    };
    for (const auto& f : fixtures) {
        SCOPED_TRACE(f.file);
        MovieControl control;
        Recorded out;
        Attach(control, out);
        ASSERT_TRUE(control.SetMovie(std::string("file://") + KESTROVA_TEST_DATA + "/movie/" + f.file)) << control.LoadError();
        EXPECT_EQ(out.traces, f.traces);
        EXPECT_EQ(out.fscommands, f.fscommands);
    }
}

TEST(MovieScripts, UncaughtThrowIsAWarningAndTheNextFrameRuns) {
    swfwriter::SwfWriter w(7, 200, 100, 12);
    // An uncaught throw ends the rest of the block, so "not reached" never traces.
    w.Tags().DoAction(ActionAssembler().Push("Oh no!").Op(Op::Throw).Trace("not reached").Bytes()).ShowFrame();
    w.Tags().DoAction(Trace("frame 2")).ShowFrame();
    auto bytes = w.Finish(swfwriter::Compression::Zlib);
    MovieControl control;
    Recorded out;
    Attach(control, out);
    std::vector<std::string> warnings;
    control.SetWarningHandler([&](const std::string& text) { warnings.push_back(text); });
    ASSERT_TRUE(control.SetMovieBytes("test.swf", bytes)) << control.LoadError();
    control.Player()->Tick();
    // The error goes to the warning handler and not to trace, and the next Tick still runs frame
    // 2.
    EXPECT_EQ(warnings, std::vector<std::string>{"Uncaught exception, Oh no!"});
    EXPECT_EQ(out.traces, std::vector<std::string>{"frame 2"});
}
