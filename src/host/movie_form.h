#pragma once
// The two movie forms, FBorder (a sizable window with a caption) and FNoBorder (no border, no
// control box, off the taskbar). Both hold the movie control array sw(0), sw(1), the video picture
// box picMedia and the timers tiEvent (the event tick) and tiExit (the delayed unload after
// Suicide); their events feed the host.

#include <functional>
#include <memory>

#include "host/control_window.h"
#include "host/iplayer.h"
#include "platform/forms.h"
#include "startup/settings_record.h"

namespace kestrova {

inline constexpr const char* kQuitTag = "QUIT";
inline constexpr uint32_t kEventTickMs = 50;
inline constexpr uint32_t kExitDelayMs = 250;

enum class MovieFormKind { Border, NoBorder };

class MovieForm : public Form {
public:
    // `checkEvents` runs at each event tick (the event scheduler).
    MovieForm(MovieFormKind kind, IPlayer& host, const PlayerSettings& settings, std::function<void()> checkEvents);

    MovieFormKind Kind() const { return m_kind; }
    const char* Name() const { return m_kind == MovieFormKind::Border ? "FBorder" : "FNoBorder"; }
    ControlWindow& sw(int index) { return *m_sw[index == 1 ? 1 : 0]; }
    PictureBox& picMedia() { return m_picMedia; }
    Timer& tiEvent() { return *m_tiEvent; }
    Timer& tiExit() { return *m_tiExit; }

protected:
    void OnLoad() override;
    bool OnQueryUnload(bool byUser) override;
    void OnUnload() override;
    void OnResize() override;
    void OnActivate() override;
    void OnKeyDown(int keyCode, int shift) override;
    void OnMouseDown(int button, int shift, double x, double y) override;
    void OnMouseMove(int button, int shift, double x, double y) override;

private:
    void OnEventTick();
    void OnExitTick();

    MovieFormKind m_kind;
    IPlayer& m_host;
    const PlayerSettings& m_settings;
    std::function<void()> m_checkEvents;
    std::unique_ptr<ControlWindow> m_sw[2];
    PictureBox m_picMedia;
    Timer* m_tiEvent;
    Timer* m_tiExit;
    bool m_eventBusy = false;
    double m_lastMouseX = 0, m_lastMouseY = 0;
};

}  // namespace kestrova
