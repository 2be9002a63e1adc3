// The entry points the display and control sides call. One Interpreter per player; everything runs
// on the player's one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "movie/avm1/clip.h"
#include "movie/avm1/movie_host.h"

namespace kestrova::avm1 {

namespace detail {
class VmState;
}

// Guards against runaway scripts. Each entry point (one action block, one event, one interval
// callback, one variable access) gets a fresh budget. A script that exceeds one is stopped with an
// error it cannot catch, reported through IMovieHost::EngineMessage; the player goes on.
struct Limits {
    uint64_t maxActions = 20'000'000;
    uint32_t maxMillis = 15'000;      // wall clock, like the classic players' "script is slow" limit
    uint32_t maxCallDepth = 256;
    uint64_t maxHeapBytes = 256u << 20;  // strings and objects alive at once
};

enum class RunStatus : uint8_t {
    Completed,     // ran to its end (or a Return / an uncaught throw, which is reported)
    Aborted,       // stopped by a limit
};

class Interpreter {
public:
    explicit Interpreter(IMovieHost& host, Limits limits = {});
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // A frame's DoAction block, run with `clip` as the target and `this`. `swfVersion` is the version
    // of the movie the bytes come from. Bytes are read bounds-checked: a malformed block ends early
    // or skips the bad action, never crashes. Functions defined by the block copy their bodies, so
    // the bytes need only live during the call.
    RunStatus RunFrameActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion);
    // DoInitAction: the same, run once before the sprite's first frame.
    RunStatus RunInitActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion);
    // A button's or a clip's event actions (on(press), onClipEvent(enterFrame), ...): `clip` is the
    // clip the handler belongs to (for a button, the clip holding the button).
    RunStatus RunEventActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion);
    // SWF 6+ event methods: calls clip.<name>() (onEnterFrame, onPress, onLoad, ...) if the script
    // defined one. False when there is no such function.
    bool CallClipMethod(IClip& clip, std::string_view name);

    // setInterval callbacks whose time has come (nowMs from IMovieHost::MovieTimeMs's clock). Call
    // once per frame or timer tick.
    void RunIntervals(uint32_t nowMs);

    // The control's GetVariable/SetVariable: `path` as scripts write it ("a", "/clip:var",
    // "_level0.clip.var", "clip.var" relative to _level0). GetVariable gives the value as text
    // (nullopt when the variable or its clip does not exist); SetVariable stores the text as a
    // string, creating the variable when it does not exist yet (false when its clip does not exist).
    std::optional<std::string> GetVariable(std::string_view path);
    bool SetVariable(std::string_view path, std::string_view value);

    // Math.random's generator, so tests are repeatable.
    void SetRandomSeed(uint64_t seed);
    // Frees unreachable objects. Called by the interpreter itself between actions when needed; the
    // player may also call it between frames.
    void CollectGarbage();
    // Strings and objects alive now, in bytes as Limits::maxHeapBytes counts them.
    size_t HeapBytes() const;

private:
    std::unique_ptr<detail::VmState> m_state;
};

}  // namespace kestrova::avm1
