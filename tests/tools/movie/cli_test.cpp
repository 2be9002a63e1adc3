// kestrova-movie's commands, run in-process over string streams.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "movie/render/image_codec.h"
#include "tools/movie/cli/commands.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova;
using swfwriter::ActionAssembler;
using swfwriter::Op;

namespace {

struct Output {
    int code;
    std::string out, err;
};

// Runs the command in this process; output and error text are captured in string streams.
Output RunCli(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = moviecli::RunCommand(args, out, err);
    return {code, out.str(), err.str()};
}

std::string Fixture(const char* name) { return std::string(KESTROVA_TEST_DATA) + "/movie/" + name; }

// A version 6 movie of three frames: frame 1 traces "hello " + who (undefined adds nothing before
// version 7) and a line with a tab, frame 2 sends
// fscommands (the second one "QUIT"), frame 3 traces "too late".
std::string QuitMovie() {
    // Built once on the first call and cached; later calls return the same path.
    static const std::string path = [] {
        swfwriter::SwfWriter w(6, 100, 100, 10);
        ActionAssembler first;
        // GetVariable replaces the pushed name "who" with its value, and Add2 joins that value to
        // "hello ".
        first.Push("hello ", "who").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Trace).Trace("a\tb");
        w.Tags().DoAction(first.Bytes()).ShowFrame();
        // The QUIT command comes between two traces in the same frame, and both traces are
        // expected, so the run ends after the frame and not at the command.
        w.Tags().DoAction(ActionAssembler().Trace("frame 2").FsCommand("save", "x y").FsCommand("QUIT", "").Trace("same frame").Bytes());
        // The leading ShowFrame ends frame 2; "too late" is in frame 3, which the QUIT case never
        // reaches.
        w.Tags().ShowFrame().DoAction(ActionAssembler().Trace("too late").Bytes()).ShowFrame();
        std::string p = testing::TempDir() + "kestrova_cli_quit.swf";
        swfwriter::WriteFile(p, w.Finish(swfwriter::Compression::Zlib));
        return p;
    }();
    return path;
}

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;   // exact standard output ("*" to skip)
    std::string err;   // exact standard error ("*" to skip)
};

}  // namespace

TEST(MovieCli, TraceTable) {
    const std::string quit = QuitMovie();
    // Exit code 0 means the run worked, 1 means the work failed (a missing file or one that is not
    // a movie), and 2 means a usage mistake.
    const CliCase cases[] = {
        {"fixture: trace on stdout, fscommand on stderr", {"trace", Fixture("hello_v6.swf")}, 0, "hello\n",
         "fscommand\tgreet\tworld\n"},
        {"quit ends the run after its frame", {"trace", quit, "--frames", "10"}, 0,
         "hello \na\tb\nframe 2\nsame frame\n", "fscommand\tsave\tx y\nfscommand\tQUIT\t\n"},
        {"--set before the first frame", {"trace", quit, "--frames", "1", "--set", "who=world"}, 0,
         "hello world\na\tb\n", ""},
        {"--ms counts movie time (10 fps: frame 2 at 100 ms)", {"trace", quit, "--ms", "99"}, 0,
         "hello \na\tb\n", ""},
        {"default: one pass of the main timeline", {"trace", Fixture("sprite_v5.swf")}, 0, "root\ns1\nload\n", ""},
        {"--frames counts the first frame", {"trace", Fixture("sprite_v5.swf"), "--frames", "3"}, 0,
         "root\ns1\nload\ns2\ns1\n", ""},
        {"missing file", {"trace", "/nonexistent/movie.swf"}, 1, "", "*"},
        {"not a movie", {"trace", Fixture("README.md")}, 1, "", "*"},
        {"bad count", {"trace", quit, "--frames", "ten"}, 2, "", "*"},
        {"both limits", {"trace", quit, "--frames", "1", "--ms", "5"}, 2, "", "*"},
        {"bad --set", {"trace", quit, "--set", "novalue"}, 2, "", "*"},
        {"unknown option", {"trace", quit, "--fast"}, 2, "", "*"},
        {"no file", {"trace"}, 2, "", "*"},
        {"unknown command", {"paint"}, 2, "", "*"},
        {"no command", {}, 2, "", "*"},
    };
    // Any nonzero code must come with a message on standard error, even where the text itself is
    // skipped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code);
        if (c.out != "*") {
            EXPECT_EQ(r.out, c.out);
        }
        if (c.err != "*") {
            EXPECT_EQ(r.err, c.err);
        }
        if (c.code != 0) {
            EXPECT_FALSE(r.err.empty());
        }
    }
}

TEST(MovieCli, HelpOnEachCommand) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"info", "--help"}, {"trace", "--help"}, {"render", "--help"}}) {
        auto r = RunCli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_NE(r.out.find("usage: kestrova-movie"), std::string::npos);
        EXPECT_TRUE(r.err.empty());
    }
    EXPECT_NE(RunCli({"trace", "--help"}).out.find("Without --frames or --ms"), std::string::npos);
}

// render runs the movie and writes what it shows: a red 50x25 rectangle on white, at 2x when the
// picture is twice the stage.
TEST(MovieCli, RenderWritesThePicture) {
    swfwriter::SwfWriter w(6, 100, 50, 10);
    // The rectangle bounds are in twips, 20 to a pixel: 200..1200 by 200..700 covers 10..60 by
    // 10..35 px on the stage.
    w.Tags().SetBackgroundColor(255, 255, 255).DefineRectShape(1, 200, 200, 1200, 700, 255, 0, 0).PlaceObject(1, 1).ShowFrame();
    const std::string movie = testing::TempDir() + "kestrova_cli_render.swf";
    swfwriter::WriteFile(movie, w.Finish(swfwriter::Compression::None));
    const std::string png = testing::TempDir() + "kestrova_cli_render.png";
    std::remove(png.c_str());

    // At 200x100 the stage is drawn at 2x, so the rectangle covers 20..119 across and 20..69 down.
    auto r = RunCli({"render", movie, "--size", "200x100", "--frames", "2", "--quality", "0", "--out", png});
    ASSERT_EQ(r.code, 0) << r.err;
    auto picture = render::ReadImageFile(png);
    ASSERT_TRUE(picture.ok()) << picture.error().message();
    EXPECT_EQ(picture->width, 200);
    EXPECT_EQ(picture->height, 100);
    // Pixels run in rows of 200 and are compared after Unpremultiply.
    auto at = [&](int x, int y) { return render::Unpremultiply(picture->pixels[size_t(y) * 200 + x]); };
    EXPECT_EQ(at(20, 20), (swf::Rgba{255, 0, 0, 255}));
    // The last red pixel at the lower right; (19, 20) just left of the edge is background.
    EXPECT_EQ(at(119, 69), (swf::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(19, 20), (swf::Rgba{255, 255, 255, 255}));

    auto transparent = RunCli({"render", movie, "--transparent", "--out", png});
    ASSERT_EQ(transparent.code, 0) << transparent.err;
    picture = render::ReadImageFile(png);
    ASSERT_TRUE(picture.ok());
    // Without --size the picture keeps the stage width of 100.
    EXPECT_EQ(picture->width, 100);
    // With --transparent the background is not painted, so a corner pixel has alpha 0.
    EXPECT_EQ(picture->pixels[0].a, 0);

    const CliCase bad[] = {
        {"no --out", {"render", movie}, 2, "", "*"},
        {"bad quality", {"render", movie, "--quality", "2", "--out", png}, 2, "", "*"},
        {"bad scale mode", {"render", movie, "--scale-mode", "4", "--out", png}, 2, "", "*"},
        {"bad size", {"render", movie, "--size", "0x10", "--out", png}, 2, "", "*"},
        {"no frames", {"render", movie, "--frames", "0", "--out", png}, 2, "", "*"},
        {"not a movie", {"render", Fixture("README.md"), "--out", png}, 1, "", "*"},
        {"picture cannot be written", {"render", movie, "--out", "/nonexistent/dir/x.png"}, 1, "", "*"},
    };
    // Only the exit code and a nonempty error are checked, not the wording.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        auto result = RunCli(c.args);
        EXPECT_EQ(result.code, c.code);
        EXPECT_FALSE(result.err.empty());
    }
}

TEST(MovieCli, InfoSummary) {
    auto r = RunCli({"info", Fixture("hello_v6_stored.cws.swf")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("signature: CWS (zlib)\n"), std::string::npos);
    EXPECT_NE(r.out.find("version: 6\n"), std::string::npos);
    EXPECT_NE(r.out.find("stage: 100 x 100 px"), std::string::npos);
    EXPECT_NE(r.out.find("frame rate: 12.5 fps\n"), std::string::npos);
    EXPECT_NE(r.out.find("frame count: 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("  DoAction                    1\n"), std::string::npos);
    // A damaged fixture still gets a summary with exit code 0, reporting the damage instead of
    // failing.
    auto lying = RunCli({"info", Fixture("lying_tags.swf")});
    ASSERT_EQ(lying.code, 0);
    EXPECT_NE(lying.out.find("(the movie ends early)"), std::string::npos);
    EXPECT_NE(lying.out.find("damaged tags: 1"), std::string::npos);
    auto missing = RunCli({"info", "/nonexistent.swf"});
    EXPECT_EQ(missing.code, 1);
    // The error names the path it could not open.
    EXPECT_NE(missing.err.find("/nonexistent.swf"), std::string::npos);
}

// The disassembly names each action from the interpreter's table, in every block, with frames and
// sprites counted as stored.
TEST(MovieCli, InfoListsActions) {
    swfwriter::SwfWriter w(6, 100, 100, 10);
    swfwriter::TagListWriter sprite(6);
    // The sprite's DoAction is placed after its first ShowFrame, so the listing reports it as
    // sprite 7, frame 2.
    sprite.ShowFrame().DoAction(ActionAssembler().Op(Op::Stop).Bytes()).ShowFrame();
    w.Tags().DefineSprite(7, sprite).DoInitAction(7, ActionAssembler().Op(Op::Play).Bytes()).ShowFrame();
    // Push of an undefined value, an unknown code, End, and a payload whose length is cut off.
    w.Tags().DoAction({0x96, 0x01, 0x00, 0x03, 0x7F, 0x00, 0x96, 0x01}).ShowFrame();
    const std::string path = testing::TempDir() + "kestrova_cli_actions.swf";
    swfwriter::WriteFile(path, w.Finish(swfwriter::Compression::None));

    auto r = RunCli({"info", "--actions", path});
    ASSERT_EQ(r.code, 0) << r.err;
    // Compares everything from "actions:" to the end of the output.
    const std::string listing = r.out.substr(r.out.find("actions:\n"));
    EXPECT_EQ(listing,
              "actions:\n"
              "  DoAction, sprite 7 frame 2:\n"
              "    00000  Stop\n"
              "    00001  End\n"
              "  DoInitAction for sprite 7:\n"
              "    00000  Play\n"
              "    00001  End\n"
              "  DoAction, frame 2:\n"
              "    00000  Push (1 bytes)\n"
              "    00004  Unknown (0x7F)\n"
              "    00005  End\n"
              "    00006  Push (truncated)\n");
    // Without --actions the listing is left out.
    EXPECT_EQ(RunCli({"info", path}).out.find("actions:"), std::string::npos);
}
