// What the interpreter needs from the player around it. The control side (src/movie/control)
// implements IMovieHost; tests use a fake that records trace lines and URLs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::avm1 {

class IClip;

// One GetURL / GetURL2 request as the script made it.
struct GetUrlRequest {
    std::string url;
    std::string target;
    // 0 none, 1 GET, 2 POST (GetURL2's send-variables method; GetURL is always 0).
    uint8_t method = 0;
    // GetURL2 flags: the target is a clip path (loadMovie into a clip) and/or a variables load.
    bool targetIsClip = false;
    bool loadVariables = false;
};

class IMovieHost {
public:
    virtual ~IMovieHost() = default;

    // One line per trace() call, the text exactly as ActionScript converts the value to a string
    // (no newline added by the interpreter).
    virtual void Trace(std::string_view text) = 0;
    // GetURL and GetURL2. fscommand() is compiled to a GetURL whose url starts with "FSCommand:"
    // (any case): the host turns that into the FSCommand event (command = the text after the colon,
    // args = target). The interpreter passes every request on unchanged.
    virtual void GetUrl(const GetUrlRequest& request) = 0;
    // Milliseconds since the movie started (getTimer, intervals).
    virtual uint32_t MovieTimeMs() = 0;
    // The root clip of a level; null when nothing is loaded there.
    virtual IClip* Level(int level) = 0;
    // The SWF version of the movie on _level0: conversions depend on it (see README.md).
    virtual uint8_t SwfVersion() = 0;
    // Engine messages that are not trace output: a script stopped for running too long or too deep,
    // malformed actions skipped. One line each; the host logs them (stderr, KESTROVA_TRACE area "movie").
    virtual void EngineMessage(std::string_view text) {}
    // The warnings the player writes to its log beside trace output ("Uncaught exception, Oh no!"
    // for a throw no script caught); the host shows them as "Warning: <text>" lines.
    virtual void ScriptWarning(std::string_view text) {}
    // ToggleQuality and the _quality/_highquality properties.
    virtual void ToggleQuality() {}
    virtual std::string Quality() { return "HIGH"; }
    virtual void SetQuality(std::string_view quality) {}
    // StopSounds (stopAllSounds()).
    virtual void StopSounds() {}
};

}  // namespace kestrova::avm1
