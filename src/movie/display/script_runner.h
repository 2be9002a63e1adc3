#pragma once
// What the timeline needs from the script engine. The control wires this to the AVM1 interpreter;
// display tests use a recorder, so the action order of a frame can be checked without scripts.

#include <cstdint>
#include <span>
#include <string_view>

#include "movie/avm1/clip.h"

namespace kestrova::display {

class IScriptRunner {
public:
    virtual ~IScriptRunner() = default;
    virtual void RunFrameActions(std::span<const uint8_t> actions, avm1::IClip& clip, uint8_t version) = 0;
    virtual void RunInitActions(std::span<const uint8_t> actions, avm1::IClip& clip, uint8_t version) = 0;
    virtual void RunEventActions(std::span<const uint8_t> actions, avm1::IClip& clip, uint8_t version) = 0;
    // onEnterFrame, onLoad, onUnload defined by scripts (version 6 and later); false when absent.
    virtual bool CallClipMethod(avm1::IClip& clip, std::string_view name) = 0;
    // setInterval callbacks due at `nowMs` of movie time; once per frame.
    virtual void RunIntervals(uint32_t nowMs) = 0;
};

}  // namespace kestrova::display
