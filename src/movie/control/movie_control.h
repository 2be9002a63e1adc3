#pragma once
// The movie control: what the player knows of the Flash control (load a movie, play, stop, frames,
// variables, FSCommand), over our own engine. Everything runs on the caller's thread; time moves
// only through Advance, so a run is the same every time.
//
//   MovieControl control;
//   control.SetFsCommandHandler([](const std::string& command, const std::string& args) { ... });
//   control.SetMovie("file:///C:/movies/intro.swf");   // loads, shows frame 0, runs its actions
//   control.Advance(1000);                              // a second of movie time

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "movie/swf/movie_file.h"

namespace kestrova::display {
class MoviePlayer;
}

namespace kestrova::movie {

class MovieControl {
public:
    using FsCommandHandler = std::function<void(const std::string& command, const std::string& args)>;
    using TextHandler = std::function<void(const std::string& text)>;

    MovieControl();
    ~MovieControl();
    MovieControl(const MovieControl&) = delete;
    MovieControl& operator=(const MovieControl&) = delete;

    // --- Movie: a path or a "file://" URL. Loads the movie, shows its first frame (its actions run)
    // and plays it when Playing; false when it cannot be read (LoadError says why; the previous
    // movie is gone either way, as with the control).
    bool SetMovie(std::string_view pathOrUrl);
    bool SetMovieBytes(std::string_view name, std::span<const uint8_t> bytes);
    const std::string& Movie() const { return m_movieText; }
    const std::string& LoadError() const { return m_loadError; }
    bool IsLoaded() const;
    const swf::FileHeader* Header() const;

    // --- playback. Frames count from 0, as CurrentFrame and FrameNum do on the control.
    void SetLoop(bool loop);
    bool Loop() const { return m_loop; }
    void Play();
    void StopPlay();
    bool IsPlaying() const;
    int32_t CurrentFrame() const;  // -1 with no movie
    int32_t FrameNum() const { return CurrentFrame(); }
    void SetFrameNum(int32_t frame);  // jumps (clamped to the movie); the playing state stays
    int32_t TotalFrames() const;      // 0 with no movie
    // Moves the movie clock; frames run at the movie's rate. Returns the frames run. Called from
    // inside the movie's own callbacks it does nothing.
    uint32_t Advance(uint32_t milliseconds);

    // --- looks. Kept for the renderer; they do not change playback.
    int Quality() const { return m_quality; }
    void SetQuality(int quality) { m_quality = quality; }
    int ScaleMode() const { return m_scaleMode; }
    void SetScaleMode(int mode) { m_scaleMode = (mode >= 0 && mode <= 3) ? mode : 0; }
    const std::string& WMode() const { return m_wmode; }
    void SetWMode(std::string mode) { m_wmode = std::move(mode); }
    // red * 65536 + green * 256 + blue. Writing overrides the movie's own colour; -1 goes back to it.
    int32_t BackgroundColor() const;
    void SetBackgroundColor(int32_t color) { m_backgroundOverride = color; }

    // Variables set on the root before a movie's first frame runs, each time a movie loads (as the
    // control's FlashVars do). Names as for SetVariable.
    void SetStartVariables(std::vector<std::pair<std::string, std::string>> variables) {
        m_startVariables = std::move(variables);
    }

    // --- variables, as scripts name them: "name", "/a/b:var", "_level0.a.b.var".
    // SetVariable creates a variable that does not exist yet; false when its clip does not exist.
    bool SetVariable(std::string_view name, std::string_view value);
    std::optional<std::string> GetVariable(std::string_view name);

    // --- events
    void SetFsCommandHandler(FsCommandHandler handler) { m_onFsCommand = std::move(handler); }
    // One call per trace() line, the text as the movie traced it.
    void SetTraceHandler(TextHandler handler) { m_onTrace = std::move(handler); }
    // Engine messages that are not trace output (ignored URLs, scripts stopped by a limit).
    void SetDiagnosticHandler(TextHandler handler) { m_onDiagnostic = std::move(handler); }
    // Script warnings the player logs beside trace output (an uncaught throw), without "Warning: ".
    void SetWarningHandler(TextHandler handler) { m_onWarning = std::move(handler); }

    display::MoviePlayer* Player();
    // Caps the actions one script entry may run (for fuzzing and tests; the default is the
    // interpreter's). Applies to movies loaded afterwards.
    void SetMaxActionsPerScript(uint64_t actions) { m_maxActions = actions; }

private:
    class Engine;
    friend class Engine;
    void Unload();
    void FreeRetired();
    bool Open(const std::string& name, Result<swf::SwfMovie> movie, std::string url);
    void Diagnostic(const std::string& text);

    std::unique_ptr<Engine> m_engine;
    std::vector<std::unique_ptr<Engine>> m_retired;  // replaced while one of their scripts ran
    std::string m_movieText;
    std::string m_loadError;
    bool m_loop = true;
    bool m_playing = true;
    int m_quality = 1;
    int m_scaleMode = 0;
    std::string m_wmode = "Window";
    std::optional<int32_t> m_backgroundOverride;
    std::vector<std::pair<std::string, std::string>> m_startVariables;
    std::optional<uint64_t> m_maxActions;
    FsCommandHandler m_onFsCommand;
    TextHandler m_onTrace;
    TextHandler m_onDiagnostic;
    TextHandler m_onWarning;
};

}  // namespace kestrova::movie
