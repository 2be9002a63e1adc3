/*
 * Implements the render command. It parses options into a frame count, an optional picture size
 * and render::ViewOptions, then loads the movie through a MovieControl. It ticks the player
 * forward, draws the shown frame into a FrameBuffer and saves it as a PNG. The fscommand handler
 * only raises a quit flag that the tick loop checks, so a quit stops the run after the frame that
 * sent it. Without --size, the picture takes the stage size rounded to whole pixels.
 */
#include <optional>

#include "movie/control/movie_control.h"
#include "movie/display/movie_player.h"
#include "movie/render/image_codec.h"
#include "movie/render/renderer.h"
#include "tools/movie/cli/arguments.h"
#include "tools/movie/cli/commands.h"

namespace kestrova::moviecli {

namespace {

constexpr const char* kHelp =
    "usage: kestrova-movie render FILE --out PICTURE.png [--frames N] [--size WxH]\n"
    "                             [--scale-mode M] [--quality 0|1] [--transparent]\n"
    "\n"
    "Runs the movie headless from its first frame for N frames (default 1, the first one\n"
    "included; an fscommand \"quit\" ends the run after its frame) and writes the picture then\n"
    "shown as a PNG file.\n"
    "\n"
    "  --out FILE        where the PNG goes\n"
    "  --frames N        frames to run before the picture is taken\n"
    "  --size WxH        picture size in pixels (default: the movie's stage size)\n"
    "  --scale-mode M    0 show all (centred, letterboxed), 1 no border, 2 exact fit, 3 no scale\n"
    "  --quality Q       1 anti-aliased (default), 0 not\n"
    "  --transparent     no background: pixels keep their alpha (the control's transparent mode)\n"
    "\n"
    "Exit status: 0 done, 1 the movie cannot be read or the picture not written, 2 bad arguments.\n";

// Accepts "WxH" with either x or X. Both sides must be plain whole numbers from 1 to
// FrameBuffer::kMaxSide, so "640x" and "0x480" fail. The text is split at the first x, so
// "64x48x2" fails because "48x2" is not a number.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint32_t w = 0, h = 0;
    if (!ParseCount(text.substr(0, x), w) || !ParseCount(text.substr(x + 1), h)) return false;
    if (w < 1 || h < 1 || w > render::FrameBuffer::kMaxSide || h > render::FrameBuffer::kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

int RenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file, outPath;
    uint32_t frames = 1;
    std::optional<std::pair<int, int>> size;
    render::ViewOptions view;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return kExitOk;
        }
        // Takes the next argument as this option's value and advances i so the loop skips it. At
        // the end of the list it reports the missing value and returns null.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                err << "kestrova-movie render: " << a << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        // Reports a malformed value and yields the usage exit code for the caller to return.
        auto bad = [&](const std::string& v, const char* wanted) {
            err << "kestrova-movie render: " << a << " wants " << wanted << ", not \"" << v << "\"\n";
            return kExitUsage;
        };
        // Scratch value shared by the --scale-mode and --quality parses.
        uint32_t n = 0;
        if (a == "--transparent") {
            view.transparent = true;
        } else if (a == "--out" || a == "--frames" || a == "--size" || a == "--scale-mode" || a == "--quality") {
            const std::string* v = value();
            if (!v) return kExitUsage;
            if (a == "--out") {
                outPath = *v;
            } else if (a == "--frames") {
                // Zero is refused because the first frame always runs on load, so a count below 1
                // has no meaning.
                if (!ParseCount(*v, frames) || frames < 1) return bad(*v, "a whole number from 1");
            } else if (a == "--size") {
                int w = 0, h = 0;
                if (!ParseSize(*v, w, h)) return bad(*v, "WIDTHxHEIGHT in pixels (1 to 8192)");
                size.emplace(w, h);
            } else if (a == "--scale-mode") {
                if (!ParseCount(*v, n) || n > 3) return bad(*v, "0, 1, 2 or 3");
                // The number is cast straight to ScaleMode, so the help text's numbering depends
                // on the enum's order.
                view.scaleMode = static_cast<render::ScaleMode>(n);
            } else {
                if (!ParseCount(*v, n) || n > 1) return bad(*v, "0 or 1");
                view.antialias = n == 1;
            }
        } else if (!a.empty() && a[0] == '-') {
            err << "kestrova-movie render: unknown option " << a << "\n" << kHelp;
            return kExitUsage;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "kestrova-movie render: one file at a time\n";
            return kExitUsage;
        }
    }
    if (file.empty() || outPath.empty()) {
        err << kHelp;
        return kExitUsage;
    }

    movie::MovieControl control;
    bool quit = false;
    // Only quit matters here. Other fscommands and their arguments are dropped.
    control.SetFsCommandHandler([&](const std::string& command, const std::string&) {
        if (IsQuit(command)) quit = true;
    });
    control.SetDiagnosticHandler([&](const std::string& text) { err << "message\t" << text << "\n"; });
    if (!control.SetMovie(file)) {
        err << "kestrova-movie: " << control.LoadError() << "\n";
        return kExitUnreadable;
    }
    display::MoviePlayer* player = control.Player();
    // The first frame has run as the movie loaded.
    for (uint32_t f = 1; f < frames && !quit; ++f) player->Tick();

    // The default size comes from the stage rect in the loaded movie's header.
    const swf::Rect& stage = player->Library().Movie().Header().frame;
    // Twips are rounded to the nearest pixel: 11010 twips gives (11010 + 10) / 20 = 551. An empty
    // or inverted stage still gives 1.
    int width = size ? size->first : std::max(1, (stage.xMax - stage.xMin + 10) / 20);
    int height = size ? size->second : std::max(1, (stage.yMax - stage.yMin + 10) / 20);
    // The clamp is needed because a stage-derived size is not checked against kMaxSide the way
    // --size is.
    render::FrameBuffer frame(std::min(width, render::FrameBuffer::kMaxSide),
                              std::min(height, render::FrameBuffer::kMaxSide));
    render::Renderer renderer;
    renderer.SetDiagnostic([&](const std::string& text) { err << "message\t" << text << "\n"; });
    // Lets the renderer read movie variables through the control while it draws.
    renderer.SetVariableReader([&](const std::string& name) { return control.GetVariable(name); });
    renderer.RenderFrame(*player, frame, view);
    auto written = render::WritePng(outPath, frame);
    // A failed write shares exit code 1 with an unreadable movie, as the help text says.
    if (!written.ok()) {
        err << "kestrova-movie render: " << written.error().message() << "\n";
        return kExitUnreadable;
    }
    return kExitOk;
}

}  // namespace kestrova::moviecli
