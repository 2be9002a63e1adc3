#pragma once
// A script runner that runs nothing: it writes down what would run, on which clip, in which order.
// Test movies mark each action block with a first Push of a string, which names the block here.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "movie/avm1/clip.h"
#include "movie/display/library.h"
#include "movie/display/movie_player.h"
#include "movie/display/script_runner.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

namespace kestrova::display::testing {

// The first string a block pushes ("" when none).
inline std::string FirstPushedString(std::span<const uint8_t> bytes) {
    if (bytes.size() < 5 || bytes[0] != 0x96 || bytes[3] != 0) return "";
    std::string text;
    for (size_t i = 4; i < bytes.size() && bytes[i]; ++i) text += static_cast<char>(bytes[i]);
    return text;
}

// A marked block: trace(mark), as the assembler writes it.
inline std::vector<uint8_t> Mark(const std::string& mark) { return swfwriter::ActionAssembler().Trace(mark).Bytes(); }

class RecordingRunner : public IScriptRunner {
public:
    std::vector<std::string> log;
    // Optional: what a block does to the clip it runs on, by mark (a script's gotoAndStop and so on).
    std::map<std::string, std::function<void(avm1::IClip&)>> effects;

    void RunFrameActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t) override { Note("frame", a, clip); }
    void RunInitActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t) override { Note("init", a, clip); }
    void RunEventActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t) override { Note("event", a, clip); }
    bool CallClipMethod(avm1::IClip&, std::string_view) override { return false; }
    void RunIntervals(uint32_t) override {}

private:
    void Note(const char* kind, std::span<const uint8_t> a, avm1::IClip& clip) {
        std::string mark = FirstPushedString(a);
        log.push_back(std::string(kind) + " " + avm1::SlashPath(clip) + " " + mark);
        if (auto it = effects.find(mark); it != effects.end()) it->second(clip);
    }
};

inline std::unique_ptr<MoviePlayer> LoadMovie(const swfwriter::SwfWriter& writer, RecordingRunner& runner) {
    auto movie = swf::SwfMovie::FromBytes(writer.Finish());
    if (!movie.ok()) return nullptr;
    auto library = std::make_unique<MovieLibrary>(std::move(movie.value()));
    return std::make_unique<MoviePlayer>(std::move(library), runner);
}

}  // namespace kestrova::display::testing
