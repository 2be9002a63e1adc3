// The control's face: loading, frames, looping, colours and variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "movie/display/movie_player.h"
#include "movie_run.h"

using namespace kestrova;
using namespace kestrova::movie;
using namespace kestrova::movie::testing;
using swfwriter::ActionAssembler;
using swfwriter::Op;

namespace {

// Builds a 320 by 240 movie at 12 frames per second with background colour 0x112233 and four
// frames. Each frame's script traces "frame N", so a test can tell from the traces which frames
// ran.
std::vector<uint8_t> FourFrames(uint8_t version = 6) {
    swfwriter::SwfWriter w(version, 320, 240, 12);
    w.Tags().SetBackgroundColor(0x11, 0x22, 0x33);
    for (int i = 0; i < 4; ++i) w.Tags().DoAction(ActionAssembler().Trace("frame " + std::to_string(i)).Bytes()).ShowFrame();
    return w.Finish();
}

}  // namespace

// Every unreadable input must make SetMovieBytes return false and leave a non-empty LoadError. The
// control must also stay unloaded: CurrentFrame is -1, Advance runs no frames and GetVariable
// gives no value. The last check expects a missing file's path to appear in the error text.
TEST(MovieControl, UnreadableMoviesFailClearly) {
    // Covers an empty buffer, plain text, and two buffers that start like movie headers but whose
    // bodies cannot be read.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"lzma", {'Z', 'W', 'S', 13, 100, 0, 0, 0, 5, 0, 0, 0, 0x5d}},
        {"damaged zlib", {'C', 'W', 'S', 6, 100, 0, 0, 0, 0xde, 0xad}},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        MovieControl control;
        EXPECT_FALSE(control.SetMovieBytes(name, bytes));
        EXPECT_FALSE(control.LoadError().empty());
        EXPECT_FALSE(control.IsLoaded());
        EXPECT_EQ(control.CurrentFrame(), -1);
        // Advance returns how many frames it ran, so a control with nothing loaded must report 0
        // even for a whole second.
        EXPECT_EQ(control.Advance(1000), 0u);
        EXPECT_FALSE(control.GetVariable("x"));
    }
    MovieControl control;
    EXPECT_FALSE(control.SetMovie("file:///nonexistent/dir/movie.swf"));
    EXPECT_NE(control.LoadError().find("/nonexistent/dir/movie.swf"), std::string::npos);
}

// At 12 fps a frame lasts 1000 / 12 ≈ 83.3 ms. Advance(83) stays short of it and runs nothing, and
// the next 1 ms brings the total to 84 ms and runs one frame. So time left over from one call
// carries into the next.
TEST(MovieControl, FramesPlayAtTheMovieRate) {
    MovieControl control;
    Recorded out;
    Attach(control, out);
    control.SetLoop(false);
    // Loading runs frame 0's script at once, which is why "frame 0" leads the traces although no
    // Advance ran it.
    ASSERT_TRUE(control.SetMovieBytes("four.swf", FourFrames()));
    EXPECT_EQ(control.TotalFrames(), 4);
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_TRUE(control.IsPlaying());
    EXPECT_EQ(control.Advance(83), 0u);   // a frame at 12 fps is 83.3 ms
    EXPECT_EQ(control.Advance(1), 1u);
    EXPECT_EQ(control.CurrentFrame(), 1);
    // A second is about 12 frames, but with looping off, play stops on frame 3 and IsPlaying turns
    // false.
    control.Advance(1000);
    EXPECT_EQ(control.CurrentFrame(), 3);
    EXPECT_FALSE(control.IsPlaying()) << "no loop: it stops on the last frame";
    EXPECT_EQ(out.traces, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "frame 3"}));

    // SetFrameNum runs the script of the frame it jumps to, so the newest trace is that frame's.
    control.SetFrameNum(1);
    EXPECT_EQ(control.FrameNum(), 1);
    EXPECT_EQ(out.traces.back(), "frame 1");
    control.SetFrameNum(99);  // clamped to the last frame
    EXPECT_EQ(control.FrameNum(), 3);
    control.SetLoop(true);
    control.Play();
    // From frame 3 with looping on, 84 ms is just over one frame and wraps round to frame 0.
    control.Advance(84);
    EXPECT_EQ(control.CurrentFrame(), 0);
    control.StopPlay();
    control.Advance(1000);
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_FALSE(control.IsPlaying());
}

// A StopPlay given before any movie is loaded carries over to the movie loaded next: it stays on
// frame 0 however much time passes.
TEST(MovieControl, StoppedBeforeLoadStaysOnFrameZero) {
    MovieControl control;
    control.StopPlay();
    ASSERT_TRUE(control.SetMovieBytes("four.swf", FourFrames()));
    control.Advance(1000);
    EXPECT_EQ(control.CurrentFrame(), 0);
    EXPECT_FALSE(control.IsPlaying());
}

TEST(MovieControl, MovieFromFileUrl) {
    // The file name holds a space so that SetMovie has to decode %20 to find the file, while
    // Movie() must return the URL exactly as it was given.
    std::string path = ::testing::TempDir() + "kestrova movie test.swf";
    ASSERT_TRUE(swfwriter::WriteFile(path, FourFrames()));
    std::string url = "file://";
    // Escapes each space as %20 and copies every other character unchanged.
    for (char c : path) url += c == ' ' ? std::string("%20") : std::string(1, c);
    MovieControl control;
    ASSERT_TRUE(control.SetMovie(url)) << control.LoadError();
    EXPECT_EQ(control.Movie(), url);
    EXPECT_EQ(control.Header()->frameCount, 4);
    std::remove(path.c_str());
}

// A colour set by the host overrides the movie's own, and -1 goes back to the colour from the
// movie. Scale mode 9 is out of range and reads back as 0, and WMode keeps the text it was given.
TEST(MovieControl, BackgroundColourAndLooks) {
    MovieControl control;
    ASSERT_TRUE(control.SetMovieBytes("four.swf", FourFrames()));
    EXPECT_EQ(control.BackgroundColor(), 0x112233);
    control.SetBackgroundColor(0xFF0000);
    EXPECT_EQ(control.BackgroundColor(), 0xFF0000);
    control.SetBackgroundColor(-1);
    EXPECT_EQ(control.BackgroundColor(), 0x112233);
    control.SetScaleMode(3);
    EXPECT_EQ(control.ScaleMode(), 3);
    control.SetScaleMode(9);
    EXPECT_EQ(control.ScaleMode(), 0);
    control.SetWMode("Transparent");
    EXPECT_EQ(control.WMode(), "Transparent");
    control.SetQuality(0);
    EXPECT_EQ(control.Quality(), 0);
}

// The root places a sprite named "kid". Frame 0 sets score to 10, and frame 1 traces score and
// /kid:name, then stops. Plain names, _level0 dotted paths and slash paths such as "/kid:name" and
// "/:brandnew" must all reach the same variables.
TEST(MovieControl, VariablesByPath) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::TagListWriter kid(6);
    kid.ShowFrame();
    swfwriter::Place p;
    p.characterId = 1;
    p.depth = 1;
    p.name = "kid";
    w.Tags().DefineSprite(1, kid).PlaceObject2(p);
    w.Tags().DoAction(ActionAssembler().Push("score", 10).Op(Op::SetVariable).Bytes()).ShowFrame();
    ActionAssembler report;
    report.Push("score").Op(Op::GetVariable).Op(Op::Trace).Push("/kid:name").Op(Op::GetVariable).Op(Op::Trace);
    w.Tags().DoAction(report.Op(Op::Stop).Bytes()).ShowFrame();
    MovieControl control;
    Recorded out;
    Attach(control, out);
    ASSERT_TRUE(control.SetMovieBytes("vars.swf", w.Finish()));
    EXPECT_EQ(control.GetVariable("score"), "10");
    EXPECT_EQ(control.GetVariable("_level0.score"), "10");
    // An unknown name gives an empty optional, while SetVariable on an unknown name creates it.
    EXPECT_FALSE(control.GetVariable("nothing"));
    EXPECT_TRUE(control.SetVariable("score", "11"));
    EXPECT_TRUE(control.SetVariable("/kid:name", "Kes"));
    EXPECT_EQ(control.GetVariable("_level0.kid.name"), "Kes");
    EXPECT_TRUE(control.SetVariable("brandnew", "yes"));
    EXPECT_EQ(control.GetVariable("/:brandnew"), "yes");
    // Runs frame 1, whose traces show the values the host set in place of the movie's own.
    control.Advance(84);
    EXPECT_EQ(out.traces, (std::vector<std::string>{"11", "Kes"}));
}

// The ScriptLimits tag sets the limits the movie runs under. Function f calls itself with no way
// out, so the recursion must go past the limit and be reported as a diagnostic during load. Frame
// 1 must still run afterwards.
TEST(MovieControl, ScriptLimitsFromTheMovie) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    ActionAssembler body;
    // f pushes an argument count of 0 and its own name, then calls itself before it can return.
    body.Push(0, "f").Op(Op::CallFunction).Op(Op::Return);
    ActionAssembler a;
    a.DefineFunction("f", {}, body).Push(0, "f").Op(Op::CallFunction).Op(Op::Pop);
    w.Tags().ScriptLimits(20, 2).DoAction(a.Bytes()).ShowFrame();
    w.Tags().DoAction(ActionAssembler().Trace("still running").Op(Op::Stop).Bytes()).ShowFrame();
    MovieControl control;
    Recorded out;
    Attach(control, out);
    ASSERT_TRUE(control.SetMovieBytes("deep.swf", w.Finish()));
    EXPECT_FALSE(out.diagnostics.empty()) << "a too deep recursion is reported";
    control.Advance(84);
    EXPECT_EQ(out.traces, (std::vector<std::string>{"still running"}));
}

// A GetUrl to an ordinary web address is neither a trace nor an fscommand. It must produce exactly
// one diagnostic naming the URL.
TEST(MovieControl, OtherUrlsGoToDiagnosticsNotTrace) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    w.Tags().DoAction(ActionAssembler().GetUrl("http://example.org/", "_blank").Bytes()).ShowFrame();
    MovieControl control;
    Recorded out;
    Attach(control, out);
    ASSERT_TRUE(control.SetMovieBytes("url.swf", w.Finish()));
    EXPECT_TRUE(out.traces.empty());
    EXPECT_TRUE(out.fscommands.empty());
    ASSERT_EQ(out.diagnostics.size(), 1u);
    EXPECT_NE(out.diagnostics[0].find("http://example.org/"), std::string::npos);
}

TEST(MovieControl, HostCallsFromInsideCallbacks) {
    // The first movie asks for the next one by fscommand, then goes on tracing in the same block.
    swfwriter::SwfWriter first(6, 100, 100, 12);
    first.Tags().DoAction(ActionAssembler().FsCommand("next", "").Trace("rest of block").Bytes()).ShowFrame();
    auto firstBytes = first.Finish();
    auto secondBytes = FourFrames();
    MovieControl control;
    Recorded out;
    Attach(control, out);
    // Starts at 99, so a final value of 0 proves that the call inside the handler ran and returned
    // zero frames.
    uint32_t framesFromInside = 99;
    // Replaces the fscommand handler set by Attach, so this handler records the command itself.
    control.SetFsCommandHandler([&](const std::string& command, const std::string&) {
        out.fscommands.push_back(command);
        framesFromInside = control.Advance(1000);
        // The expected traces put the second movie's "frame 0" before the first movie's "rest of
        // block". So the second movie's first frame runs inside this call, and the first movie's
        // block resumes once the handler returns.
        EXPECT_TRUE(control.SetMovieBytes("second.swf", secondBytes));
        // Set after the second movie is loaded, so the variable must belong to that movie and
        // still be readable once loading returns.
        control.SetVariable("x", "1");
    });
    ASSERT_TRUE(control.SetMovieBytes("first.swf", firstBytes));
    EXPECT_EQ(framesFromInside, 0u) << "no frames run from inside a callback";
    EXPECT_EQ(control.Movie(), "second.swf");
    EXPECT_EQ(control.GetVariable("x"), "1");
    control.Advance(84);
    EXPECT_EQ(out.traces, (std::vector<std::string>{"frame 0", "rest of block", "frame 1"}));
}
