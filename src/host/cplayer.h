#pragma once
// CPlayer: the host of a package that is not a screen saver. The movie plays in an application
// window built from the settings (bordered or not, size, place, caption, icon, colour,
// transparency); the window keeps the control fitted to it, carries out the other parts'
// requests, and ends the run through Suicide.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/iplayer.h"
#include "host/movie_form.h"
#include "startup/process_state.h"

namespace kestrova {

// What the host calls in the other parts of the player. A missing one does nothing.
struct PlayerServices {
    std::function<void(std::string_view command, std::string_view args)> dispatchCommand;
    std::function<void()> initMovieVariables;
    std::function<void()> checkEvents;
    std::function<void()> runStopSequence;
    std::function<void(bool)> setQuitting;
    std::function<void()> applyClipRegion;
    std::function<void()> closeConsole;
    std::function<void(bool minimized)> showContextMenu;
};

class CPlayer : public IPlayer {
public:
    CPlayer(ProcessState& state, PlayerSettings& settings, PlayerServices services);
    ~CPlayer() override;

    void Caption(std::string_view s) override;
    void Events(bool enabled) override;
    int32_t MediahWnd() override;
    void MediaShow(bool fShow) override;
    void Move(int32_t x = kNotGiven, int32_t y = kNotGiven) override;
    void MovieName(std::string_view sMovie) override;
    std::string MovieName() override;
    void Resize(int32_t w = kNotGiven, int32_t h = kNotGiven) override;
    void OnMove(int32_t x, int32_t y) override;
    void SetFrame(int32_t n) override;
    void Show() override;
    void Shape(std::string_view sRegion) override;
    void OnConsole(std::string_view sButton) override;
    int32_t GetFrame() override;
    void Hide() override;
    bool IsPlaying() override;
    void OnKeyDown(int16_t keyCode, int16_t shift) override;
    void Play() override;
    void OnQuality(std::string_view sQuality) override;
    void OnResize() override;
    void StopPlay() override;
    void Create() override;
    void OnCommand(std::string_view sCmd, std::string_view sArgs) override;
    void GetDesktop() override;
    void OnLoad() override;
    void Suicide() override;
    void OnUnload() override;
    void ShowMenu() override;
    int32_t hwnd() override;
    void OnBeginMove() override;
    void OnEndMove() override;
    void OnClick() override;
    void OnMouseMove() override;
    void Start() override;
    int32_t Mode() override;
    void Adjust(float& sx, float& sy, float& tx, float& ty) override;
    std::string Variable(std::string_view sName) override;
    void Variable(std::string_view sName, std::string_view sValue) override;
    void WindowState(int32_t lNewState) override;

    MovieForm* Form() { return m_form.get(); }
    int ActiveIndex() const { return m_activeIndex; }

private:
    ControlWindow& Active() { return m_form->sw(m_activeIndex); }
    void SetWindowIcon();
    void Skip(int direction);

    ProcessState& m_state;
    PlayerSettings& m_settings;
    PlayerServices m_services;
    std::unique_ptr<MovieForm> m_form;
    int m_activeIndex = 0;
};

}  // namespace kestrova
