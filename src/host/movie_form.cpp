/*
 * The form behind both host windows. The constructor makes the two controls and the two timers,
 * and OnLoad creates the controls and sends their commands to the host's OnCommand. The form
 * events are passed on to the host, and some of them only for one kind of form. The event timer
 * runs checkEvents, and the exit timer unloads the form once it carries the QUIT tag.
 */
#include "host/movie_form.h"

#include "platform/trace.h"

namespace kestrova {
namespace {

FormOptions OptionsFor(MovieFormKind kind) {
    FormOptions options;
    if (kind == MovieFormKind::Border) {
        options.border = FormBorder::Sizable;
        options.caption = " Player";
    } else {
        options.border = FormBorder::None;
        options.showInTaskbar = false;
    }
    return options;
}

}  // namespace

MovieForm::MovieForm(MovieFormKind kind, IPlayer& host, const PlayerSettings& settings,
                     std::function<void()> checkEvents)
    : Form(OptionsFor(kind)), m_kind(kind), m_host(host), m_settings(settings), m_checkEvents(std::move(checkEvents)) {
    // Both controls always exist, whichever one the host uses.
    for (int i = 0; i < 2; ++i) m_sw[i] = std::make_unique<ControlWindow>(i);
    m_tiEvent = &AddTimer([this] { OnEventTick(); });
    m_tiEvent->SetInterval(kEventTickMs);
    m_tiExit = &AddTimer([this] { OnExitTick(); });
}

void MovieForm::OnLoad() {
    // The controls exist before the form's own load event runs.
    for (auto& control : m_sw) {
        control->Create(*this);
        control->SetFsCommandHandler([this](const std::string& command, const std::string& args) {
            m_host.OnCommand(command, args);
        });
    }
    m_picMedia.Create(*this);
    Trace("window", std::string(Name()) + " loaded");
    m_host.OnLoad();
}

bool MovieForm::OnQueryUnload(bool) {
    // A running screen saver closes only through its own quit.
    if (m_kind == MovieFormKind::NoBorder && m_settings.IsScreenSaver == 1 && m_host.Mode() == kModeRun &&
        Tag() != kQuitTag) {
        return false;
    }
    return true;
}

void MovieForm::OnUnload() {
    Trace("window", std::string(Name()) + " unloads");
    m_host.OnUnload();
}

void MovieForm::OnResize() {
    // With a tray icon, minimizing also hides the window.
    if (m_settings.TrayIcon == 1 && WindowState() == kWindowMinimized) SetVisible(false);
    m_host.OnResize();
}

void MovieForm::OnActivate() {
    if (m_kind == MovieFormKind::Border) m_host.OnResize();
}

void MovieForm::OnKeyDown(int keyCode, int shift) {
    m_host.OnKeyDown(static_cast<int16_t>(keyCode), static_cast<int16_t>(shift));
}

void MovieForm::OnMouseDown(int, int, double, double) {
    if (m_kind == MovieFormKind::NoBorder) m_host.OnClick();
}

void MovieForm::OnMouseMove(int, int, double x, double y) {
    if (m_kind != MovieFormKind::NoBorder) return;
    // Both coordinates must change; a move along one axis alone is not passed on.
    if (x != m_lastMouseX && y != m_lastMouseY) m_host.OnMouseMove();
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void MovieForm::OnEventTick() {
    // Keeps a tick from starting checkEvents again while an earlier call is still running.
    if (m_eventBusy) return;
    m_eventBusy = true;
    if (m_checkEvents) m_checkEvents();
    m_eventBusy = false;
}

void MovieForm::OnExitTick() {
    if (Tag() == kQuitTag) Unload();
}

}  // namespace kestrova
