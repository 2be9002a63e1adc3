#pragma once
// One instance of the movie control (sw(0), sw(1)): a child window of a movie form that runs our
// engine at the movie's frame rate, draws its frames and raises FSCommand. Its window class holds
// "ATL:", so the control-window search of the window hooks finds it as a control's window.
//
// Time: a multimedia timer ticks several times per frame interval and posts to the window; each
// tick advances the engine by the real time that passed, so frames run at the movie's own rate
// (a 30 fps movie shows 30 frames a second) and the player's one thread does all the work.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms.h"

namespace kestrova::movie {
class MovieControl;
}

namespace kestrova {

inline constexpr char kControlWindowClass[] = "ATL:KestrovaMovieControl";

class ControlWindow {
public:
    using FsCommandHandler = std::function<void(const std::string& command, const std::string& args)>;

    explicit ControlWindow(int index);
    ~ControlWindow();
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;

    // The child window inside `form`, invisible. False when it cannot be made.
    bool Create(Form& form);
    WindowHandle Window() const { return m_window; }
    int Index() const { return m_index; }

    // --- the control's operations
    // Asks for a movie. As with the control, it loads once the window's messages next run: the
    // caller's remaining start work comes first, and variables it sets in between are there before
    // the movie's first frame runs. A movie that cannot be read leaves no movie (traced).
    void SetMovie(std::string_view pathOrUrl);
    void SetLoop(bool loop);
    void Play();
    void StopPlay();
    bool IsPlaying() const;
    int32_t CurrentFrame() const;
    void SetFrameNum(int32_t frame);
    void SetQuality(int quality);
    void SetScaleMode(int mode);
    void SetWMode(std::string_view mode);
    bool Transparent() const;
    void SetBackgroundColor(int32_t color);   // red * 65536 + green * 256 + blue
    bool SetVariable(std::string_view name, std::string_view value);
    std::optional<std::string> GetVariable(std::string_view name);
    void SetFsCommandHandler(FsCommandHandler handler) { m_onFsCommand = std::move(handler); }

    // --- container: twips inside the form
    double Width() const;
    double Height() const;
    void SetSize(double width, double height);
    void Move(double left, double top, double width, double height);
    bool Visible() const;
    void SetVisible(bool visible);

    movie::MovieControl& Engine() { return *m_control; }

    // Called by the window procedure; not for other callers.
    intptr_t HandleMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

private:
    void LoadPendingMovie();
    void StartClock();
    void StopClock();
    void OnTick();
    void Paint();
    void CountFrameDrawn();
    // Draws the movie's frame at the window's size into the window's picture when it has changed.
    bool RenderFrame(int width, int height);

    int m_index;
    WindowHandle m_window = 0;
    std::unique_ptr<movie::MovieControl> m_control;
    FsCommandHandler m_onFsCommand;
    std::optional<std::string> m_pendingMovie;
    std::vector<std::pair<std::string, std::string>> m_pendingVariables;   // set before it loaded
    uint32_t m_timerId = 0;
    uint32_t m_lastTickMs = 0;
    uint32_t m_owedMs = 0;   // real time the engine has not been advanced by yet
    uint32_t m_frameIntervalMs = 0;
    // Frames drawn, counted for the once-a-second trace line.
    bool m_firstFrameDrawn = false;
    uint32_t m_framesThisSecond = 0;
    uint32_t m_secondStartMs = 0;
    bool m_frameDue = false;
    uint32_t m_framesRunThisSecond = 0;
    struct View;   // the renderer and the window's picture of the frame
    std::unique_ptr<View> m_view;
};

}  // namespace kestrova
