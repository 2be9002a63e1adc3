/*
 * Implements the control over one live Engine, which pairs an AVM1 interpreter with a MoviePlayer
 * and serves as both the interpreter's host and the player's script runner. A load runs SetMovie
 * or SetMovieBytes, then FreeRetired, then Unload, then Open. Open builds the library and the
 * engine, applies the stored loop and playing state and the start variables, and then starts the
 * player. Interpreter callbacks (trace, FSCommand, warnings, engine messages) go to the handlers
 * stored on MovieControl, and quality is kept there as well. Each script entry is counted by a
 * Busy guard. An engine replaced from inside its own callback is parked in m_retired and freed by
 * a later load or Advance once none of its scripts runs.
 */
#include "movie/control/movie_control.h"

#include "movie/avm1/interpreter.h"
#include "movie/control/fscommand.h"
#include "movie/control/movie_url.h"
#include "movie/display/movie_player.h"

namespace kestrova::movie {

// One loaded movie: the interpreter and the timeline, tied together. It is the interpreter's host
// (trace, GetURL, time) and the timeline's script runner.
class MovieControl::Engine final : public avm1::IMovieHost, public display::IScriptRunner {
public:
    // The version is read here while the constructor still owns `library`; the body later moves
    // the library into the player.
    Engine(MovieControl& control, std::unique_ptr<display::MovieLibrary> library)
        : m_control(control), m_version(library->Version()) {
        avm1::Limits limits;
        // ScriptLimits: the movie's own recursion depth and timeout replace the defaults.
        if (auto* scriptLimits = library->FirstTag<swf::ScriptLimitsTag>()) {
            // A zero in the ScriptLimits tag keeps the interpreter's default. A timeout of 15
            // seconds gives maxMillis 15000.
            if (scriptLimits->maxRecursionDepth) limits.maxCallDepth = scriptLimits->maxRecursionDepth;
            if (scriptLimits->scriptTimeoutSeconds) limits.maxMillis = scriptLimits->scriptTimeoutSeconds * 1000u;
        }
        // Read only at construction, so a cap set later reaches only the next movie's engine.
        if (control.m_maxActions) limits.maxActions = *control.m_maxActions;
        // A copy is kept so Limits() can report what this engine actually runs with.
        m_limits = limits;
        m_interpreter = std::make_unique<avm1::Interpreter>(*this, limits);
        m_player = std::make_unique<display::MoviePlayer>(std::move(library), *this);
        // Player diagnostics take the same route to the control's handler as the interpreter's
        // engine messages.
        m_player->SetDiagnostic([this](const std::string& text) { m_control.Diagnostic(text); });
    }
    ~Engine() override {
        // Clips go first: their script slots detach from the interpreter's objects.
        m_player.reset();
        m_interpreter.reset();
    }

    display::MoviePlayer& Player() { return *m_player; }
    avm1::Interpreter& Interpreter() { return *m_interpreter; }
    const avm1::Limits& Limits() const { return m_limits; }

    // --- avm1::IMovieHost
    void Trace(std::string_view text) override {
        if (m_control.m_onTrace) m_control.m_onTrace(std::string(text));
    }
    void GetUrl(const avm1::GetUrlRequest& request) override {
        // An FSCommand goes only to the FsCommand handler, as the command text and the request
        // target. With no handler it is dropped, and no diagnostic is written.
        if (auto command = FsCommandFromUrl(request.url)) {
            if (m_control.m_onFsCommand) m_control.m_onFsCommand(*command, request.target);
            return;
        }
        // Loading other movies and opening pages come later; say what was asked for.
        m_control.Diagnostic("GetURL ignored: " + request.url + " (target \"" + request.target + "\")");
    }
    // Gives 0 until the player exists, that is, before the constructor has created it.
    uint32_t MovieTimeMs() override { return m_player ? m_player->MovieTimeMs() : 0; }
    // Only level 0 exists, and it is the player's root; any other level number gives null.
    avm1::IClip* Level(int level) override { return level == 0 && m_player ? &m_player->Root() : nullptr; }
    uint8_t SwfVersion() override { return m_version; }
    void EngineMessage(std::string_view text) override { m_control.Diagnostic(std::string(text)); }
    void ScriptWarning(std::string_view text) override {
        if (m_control.m_onWarning) m_control.m_onWarning(std::string(text));
    }
    // Quality lives on the control, so it carries over to the next movie. Any nonzero value
    // toggles to 0, and 0 toggles to 1.
    void ToggleQuality() override { m_control.m_quality = m_control.m_quality ? 0 : 1; }
    // Any nonzero quality, including values set through MovieControl::SetQuality, reads as "HIGH".
    std::string Quality() override { return m_control.m_quality ? "HIGH" : "LOW"; }
    void SetQuality(std::string_view quality) override {
        // Only exactly "LOW" or "low" selects low quality; any other text, such as "Low" or
        // "MEDIUM", selects high.
        m_control.m_quality = (quality == "LOW" || quality == "low") ? 0 : 1;
    }

    // --- display::IScriptRunner
    void RunFrameActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t version) override {
        // The guard keeps Running() true for the whole interpreter call, so Unload and Advance can
        // tell they were reached from inside a script.
        Busy busy(*this);
        m_interpreter->RunFrameActions(a, clip, version);
    }
    void RunInitActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t version) override {
        Busy busy(*this);
        m_interpreter->RunInitActions(a, clip, version);
    }
    void RunEventActions(std::span<const uint8_t> a, avm1::IClip& clip, uint8_t version) override {
        Busy busy(*this);
        m_interpreter->RunEventActions(a, clip, version);
    }
    bool CallClipMethod(avm1::IClip& clip, std::string_view name) override {
        Busy busy(*this);
        return m_interpreter->CallClipMethod(clip, name);
    }
    void RunIntervals(uint32_t nowMs) override {
        Busy busy(*this);
        m_interpreter->RunIntervals(nowMs);
    }

    // True while a script of this movie runs: the host is then inside one of our callbacks.
    bool Running() const { return m_scriptDepth > 0; }

private:
    // The count is raised in the constructor and lowered in the destructor, so it drops on a
    // normal return and while an exception unwinds.
    struct Busy {
        explicit Busy(Engine& e) : engine(e) { ++engine.m_scriptDepth; }
        ~Busy() { --engine.m_scriptDepth; }
        Engine& engine;
    };

    MovieControl& m_control;
    // A count rather than a flag: when entries nest, Running() stays true until the outermost
    // entry has returned.
    int m_scriptDepth = 0;
    uint8_t m_version;
    avm1::Limits m_limits;
    std::unique_ptr<avm1::Interpreter> m_interpreter;
    std::unique_ptr<display::MoviePlayer> m_player;
};

MovieControl::MovieControl() = default;
MovieControl::~MovieControl() = default;

void MovieControl::Diagnostic(const std::string& text) {
    if (m_onDiagnostic) m_onDiagnostic(text);
}

// Leaves m_engine null in both branches, so IsLoaded() is false afterwards.
void MovieControl::Unload() {
    if (!m_engine) return;
    // A host that loads another movie from inside an FSCommand or trace callback is still inside a
    // script of this one: that engine stays alive, unused, until the script has returned.
    if (m_engine->Running()) {
        // The engine is moved, not destroyed, because its interpreter frame is still on the stack.
        m_retired.push_back(std::move(m_engine));
        return;
    }
    m_engine.reset();
}

void MovieControl::FreeRetired() {
    // All or nothing: if any retired engine still runs a script, none are freed now; once none
    // runs, all are freed together.
    for (const auto& engine : m_retired) {
        if (engine->Running()) return;
    }
    m_retired.clear();
}

bool MovieControl::SetMovie(std::string_view pathOrUrl) {
    // Older parked engines are freed first. When this call comes from inside a script, Unload then
    // parks the current engine as well.
    FreeRetired();
    Unload();
    // The text is kept as given, even if the load below fails.
    m_movieText = std::string(pathOrUrl);
    std::string path = MoviePathFromText(pathOrUrl);
    return Open(path, swf::SwfMovie::FromFile(path), "file:///" + path);
}

bool MovieControl::SetMovieBytes(std::string_view name, std::span<const uint8_t> bytes) {
    FreeRetired();
    Unload();
    m_movieText = std::string(name);
    // Here the name serves as both the label in error messages and the player's URL.
    return Open(std::string(name), swf::SwfMovie::FromBytes(bytes), std::string(name));
}

bool MovieControl::Open(const std::string& name, Result<swf::SwfMovie> movie, std::string url) {
    // No engine is left on failure, because Unload has already dropped the previous movie.
    if (!movie) {
        m_loadError = name + ": " + movie.error().message();
        return false;
    }
    m_loadError.clear();
    // A truncated movie still loads; only a diagnostic reports it.
    if (movie->Truncated()) Diagnostic(name + ": the movie ends early; playing what is there");
    m_engine = std::make_unique<Engine>(*this, std::make_unique<display::MovieLibrary>(std::move(movie.value())));
    auto& player = m_engine->Player();
    player.SetUrl(std::move(url));
    // Loop and playing state stored on the control apply to every new movie, so SetLoop, Play or
    // StopPlay called before a load take effect.
    player.SetLoop(m_loop);
    player.Root().SetPlaying(m_playing);
    // Set before Start, so the first frame's actions see the variables. A failure is only reported
    // and does not stop the load.
    for (const auto& [name, value] : m_startVariables) {
        if (!m_engine->Interpreter().SetVariable(name, value)) Diagnostic("start variable not set: " + name);
    }
    player.Start();
    return true;
}

bool MovieControl::IsLoaded() const { return m_engine != nullptr; }

const swf::FileHeader* MovieControl::Header() const {
    return m_engine ? &m_engine->Player().Library().Movie().Header() : nullptr;
}

display::MoviePlayer* MovieControl::Player() { return m_engine ? &m_engine->Player() : nullptr; }

void MovieControl::SetLoop(bool loop) {
    m_loop = loop;
    if (m_engine) m_engine->Player().SetLoop(loop);
}

void MovieControl::Play() {
    m_playing = true;
    if (m_engine) m_engine->Player().Root().SetPlaying(true);
}

void MovieControl::StopPlay() {
    m_playing = false;
    if (m_engine) m_engine->Player().Root().SetPlaying(false);
}

// False with no movie.
bool MovieControl::IsPlaying() const { return m_engine && m_engine->Player().Root().IsPlaying(); }

int32_t MovieControl::CurrentFrame() const {
    return m_engine ? static_cast<int32_t>(m_engine->Player().Root().CurrentFrame0()) : -1;
}

int32_t MovieControl::TotalFrames() const {
    return m_engine ? static_cast<int32_t>(m_engine->Player().Root().FrameCount()) : 0;
}

void MovieControl::SetFrameNum(int32_t frame) {
    // Negative frames are ignored; the frame is 0-based, as CurrentFrame reports it.
    if (!m_engine || frame < 0) return;
    m_engine->Player().GotoFrame(static_cast<uint32_t>(frame));
}

uint32_t MovieControl::Advance(uint32_t milliseconds) {
    // Called on every tick, so an engine parked from a callback is freed on the next Advance after
    // its script returns.
    FreeRetired();
    // Time does not move from inside the movie's own callbacks: the frame in progress comes first.
    if (!m_engine || m_engine->Running()) return 0;
    return m_engine->Player().Advance(milliseconds);
}

int32_t MovieControl::BackgroundColor() const {
    // Only values >= 0 override; -1 or any other negative value falls back to the movie's own
    // colour.
    if (m_backgroundOverride && *m_backgroundOverride >= 0) return *m_backgroundOverride;
    swf::Rgba c = m_engine ? m_engine->Player().BackgroundColor() : swf::Rgba{255, 255, 255, 255};
    // With no movie the colour is white: 255 * 65536 + 255 * 256 + 255 = 16777215.
    return c.r * 65536 + c.g * 256 + c.b;
}

bool MovieControl::SetVariable(std::string_view name, std::string_view value) {
    if (!m_engine) return false;
    bool ok = m_engine->Interpreter().SetVariable(name, value);
    // The player's queue is run before returning, even when the set failed.
    m_engine->Player().RunQueue();
    return ok;
}

std::optional<std::string> MovieControl::GetVariable(std::string_view name) {
    if (!m_engine) return std::nullopt;
    // Empty with no movie; otherwise the interpreter's answer, which may itself be empty.
    return m_engine->Interpreter().GetVariable(name);
}

}  // namespace kestrova::movie
