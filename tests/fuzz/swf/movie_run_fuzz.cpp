// libFuzzer entry: load and run. Any bytes go through the reader, the timeline and the interpreter
// for a few frames, with variables read and written from outside as the host does.
#include <cstddef>
#include <cstdint>

#include "movie/control/movie_control.h"
#include "movie/display/movie_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kestrova::movie::MovieControl control;
    size_t sink = 0;
    control.SetTraceHandler([&](const std::string& t) { sink += t.size(); });
    control.SetFsCommandHandler([&](const std::string& c, const std::string& a) {
        sink += c.size() + a.size();
        control.SetVariable("fromHost", c);  // the host answers inside the event, as the player does
    });
    // Keep a script that loops forever from eating the fuzzer's time; the limit itself is tested elsewhere.
    control.SetMaxActionsPerScript(20000);
    if (!control.SetMovieBytes("fuzz.swf", {data, size})) return 0;
    for (int i = 0; i < 6; ++i) {
        control.Player()->Tick();
        if (i == 2) control.SetFrameNum(0);
    }
    (void)control.GetVariable("/:x");
    return 0;
}
