#include "play.h"

#include <algorithm>

#include "movie/control/movie_control.h"
#include "movie/display/movie_player.h"

namespace kestrova::conformance {

namespace {

// Moves the movie clock a millisecond at a time until the next frame has run, so each frame runs
// at the time its interval says and timers move by one frame's length.
void RunNextFrame(movie::MovieControl& control) {
    display::MoviePlayer* player = control.Player();
    uint64_t before = player->FramesRun();
    // A frame interval is at most 256 s (a rate of 1/256 fps); past that the clock is stuck.
    for (uint32_t ms = 0; ms < 256000 && player->FramesRun() == before; ++ms) control.Advance(1);
}

}  // namespace

bool PlayTest(const TestCase& test, const std::function<void(const std::string&)>& log, std::string& error) {
    movie::MovieControl control;
    bool quit = false;
    // The player's log writes a carriage return inside traced text as a line break.
    control.SetTraceHandler([&](const std::string& text) {
        std::string line = text;
        std::replace(line.begin(), line.end(), '\r', '\n');
        log(line + "\n");
    });
    control.SetWarningHandler([&](const std::string& text) { log("Warning: " + text + "\n"); });
    control.SetFsCommandHandler([&](const std::string& command, const std::string&) {
        if (command == "quit") quit = true;
    });
    if (!control.SetMovie(test.path + "/test.swf")) {
        error = control.LoadError();
        return false;
    }
    // SetMovie has run the first frame.
    if (test.numTicks > 0 && test.tickRateMs) {
        for (uint32_t tick = 1; tick < test.numTicks && !quit; ++tick) {
            control.Advance(static_cast<uint32_t>(*test.tickRateMs));
        }
        return true;
    }
    uint32_t frames = test.numTicks > 0 ? test.numTicks : test.numFrames;
    for (uint32_t frame = 1; frame < frames && !quit; ++frame) RunNextFrame(control);
    return true;
}

}  // namespace kestrova::conformance
