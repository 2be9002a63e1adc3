/*
 * Builds the movie window and drives the movie control inside it. Create makes a bordered or
 * borderless form, measures its frame, picks control sw(1) for transparency or sw(0) otherwise,
 * and sizes and places the window; Start, which returns at once unless the form is loaded, then
 * loads the movie and applies the window options. Requests reach the chosen control through
 * Active(), and most members do nothing while m_form is null, as after a failed Create. Each
 * PlayerServices callback is tested before it is called. Suicide does not unload the form itself:
 * it tags the form and arms the exit timer, whose tick does the unload.
 */
#include "host/cplayer.h"

#include "base/number_value.h"
#include "base/paths.h"
#include "host/host.h"
#include "host/keyboard_hook.h"
#include "host/player_geometry.h"
#include "host/player_rules.h"
#include "host/window_calls.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "startup/movie_header.h"
#include "ui/exe_icon.h"

namespace kestrova {
namespace {

constexpr uint32_t kRubberBandColor = 0x00DCDCDC;   // RGB(220, 220, 220)
constexpr int kShowHideRounds = 25;

// Reads twips per pixel and the screen size in twips afresh on each call.
ScreenTwips CurrentScreen() {
    return {static_cast<double>(TwipsPerPixelX()), static_cast<double>(TwipsPerPixelY()), ScreenWidthTwips(),
            ScreenHeightTwips()};
}

// Formats a twips length as a pixel count for the trace lines only.
std::string PixelsText(double twips, double tpp) { return std::to_string(PixelsFromTwips(twips, tpp)); }

}  // namespace

// Only stores references: state and settings must outlive the player, and no form exists until
// Create.
CPlayer::CPlayer(ProcessState& state, PlayerSettings& settings, PlayerServices services)
    : m_state(state), m_settings(settings), m_services(std::move(services)) {}

CPlayer::~CPlayer() = default;

// --- building and starting

void CPlayer::SetWindowIcon() {
    // Each step may fail; the form then keeps the icon it has.
    const std::string iconPath = m_state.TempDir + "\\" + FileBaseName(m_state.ExePath) + ".ico";
    // An icon failure is only traced and never stops Create.
    if (!SaveExeIcon(m_state.ExePath, iconPath)) Trace("window", "no icon in the executable");
    if (!m_form->SetIconFromFile(iconPath)) Trace("window", "window icon not loaded");
    RemoveFile(iconPath).IgnoreError();  // a left-over icon goes with the working folder
}

void CPlayer::Create() {
    const ScreenTwips screen = CurrentScreen();
    // Only Bordered 1 gives the sizable captioned kind; any other value gives the borderless one.
    // The form gets checkEvents to run at its event tick.
    m_form = std::make_unique<MovieForm>(m_settings.Bordered == 1 ? MovieFormKind::Border : MovieFormKind::NoBorder,
                                         *this, m_settings, m_services.checkEvents);
    // On a failed load the form is dropped, so m_form stays null, Start returns at once and later
    // requests do nothing.
    if (!m_form->Load()) {
        Trace("window", "the movie form cannot be made");
        m_form.reset();
        return;
    }
    // Measured before any resize. The frame is outer minus client size, e.g. Width 4800 and
    // ClientWidth 4560 give frameX 240 twips.
    FreshForm fresh;
    fresh.frameX = m_form->Width() - m_form->ClientWidth();
    fresh.frameY = m_form->Height() - m_form->ClientHeight();
    fresh.width = m_form->Width();
    fresh.height = m_form->Height();
    fresh.dialogFrameX = DialogFramePixelsX();
    fresh.dialogFrameY = DialogFramePixelsY();

    SetWindowIcon();
    if (m_services.applyClipRegion) m_services.applyClipRegion();
    m_form->SetCaption(CleanCaption(m_settings));

    // Any non-zero Transparent selects sw(1). BackColor -1 leaves the colours as they are, and the
    // colour is only ever set on sw(0).
    if (m_settings.Transparent != 0) {
        m_activeIndex = 1;
    } else {
        m_activeIndex = 0;
        if (m_settings.BackColor != -1) {
            m_form->SetBackColor(static_cast<uint32_t>(m_settings.BackColor));
            m_form->sw(0).SetBackgroundColor(ControlBackgroundColor(m_settings.BackColor));
        }
    }
    // The caption bar is removed only from a bordered window with NoTitleBar 1.
    if (m_settings.Bordered == 1 && m_settings.NoTitleBar == 1) RemoveCaptionBar(m_form->Window());

    const TwipsRect place = PlaceMovieForm(m_settings, screen, fresh);
    // Sizing keeps the old position. The control is fitted to the resulting client area before the
    // final move to place.left and place.top.
    m_form->Move(m_form->Left(), m_form->Top(), place.width, place.height);
    // These record the outer size in pixels right after creation.
    HostValues().WindowPixelWidth = PixelsFromTwips(place.width, screen.twipsPerPixelX);
    HostValues().WindowPixelHeight = PixelsFromTwips(place.height, screen.twipsPerPixelY);
    Active().SetSize(m_form->ClientWidth(), m_form->ClientHeight());
    Active().SetScaleMode(m_settings.ScaleMode);
    m_form->Move(place.left, place.top);

    // Only the value 1 sets the transparent mode and copies the desktop behind the form; other
    // non-zero values still use sw(1) without this.
    if (m_settings.Transparent == 1) {
        Active().SetWMode("Transparent");
        GetDesktop();
    }
    Trace("window", std::string(m_form->Name()) + " created [" + m_form->Caption() + "] " +
                        PixelsText(place.width, screen.twipsPerPixelX) + "x" +
                        PixelsText(place.height, screen.twipsPerPixelY) + " at " +
                        PixelsText(place.left, screen.twipsPerPixelX) + "," +
                        PixelsText(place.top, screen.twipsPerPixelY) + ", control sw(" +
                        std::to_string(m_activeIndex) + ")");
}

void CPlayer::Start() {
    if (!m_form || !m_form->IsLoaded()) return;
    if (m_services.applyClipRegion) m_services.applyClipRegion();
    if (m_settings.StartMinimized == 1) m_form->SetWindowState(kWindowMinimized);
    // Without the movie file, the window options and the movie loading are only traced as missing;
    // the variable set-up, key blocking and autoplay steps below still run.
    if (FileExists(m_state.MoviePath)) {
        SetTaskbarButton(m_form->Window(), m_settings.ShowInTaskbar != 0);
        if (m_settings.Bordered == 0) KeepSystemMenuOnly(m_form->Window());
        // Here the control gets the outer size; OnResize later fits it to the client size.
        Active().Move(0, 0, m_form->Width(), m_form->Height());
        // FlashWindowFound decides whether the path goes to the control plainly or as a URL.
        Active().SetMovie(MovieUrl(m_state.MoviePath, HostValues().FlashWindowFound));
        Active().SetLoop(m_settings.LoopMovie != 0);
        Active().SetVisible(true);
        // With StartHidden non-zero the form stays invisible until something calls Show.
        if (m_settings.StartHidden == 0) m_form->SetVisible(true);
        m_form->Refresh();
        if (m_settings.AlwaysOnTop == 1) MakeTopmost(m_form->Window());
        Trace("window", std::string("movie form ") + (m_form->Visible() ? "shown" : "hidden") +
                            (m_settings.StartMinimized == 1 ? ", minimized" : "") +
                            (m_settings.AlwaysOnTop == 1 ? ", on top" : ""));
    } else {
        Trace("window", "no movie file: " + m_state.MoviePath);
    }
    if (m_services.initMovieVariables) m_services.initMovieVariables();
    // Undone by Suicide under the same setting.
    if (m_settings.DisableTaskSwitch == 1) SetScreenSaverRunning(true);
    if (m_settings.BlockSystemKeys == 1) {
        // After the hook, one round of events runs before going on.
        InstallKeyboardHook();
        LetEventsRun(1);
    }
    // The stop comes after the movie and loop flag are set, so the movie is loaded but not
    // running.
    if (m_settings.AutoPlay == 0) StopPlay();
    Trace("window", "host started");
}

// Gathers the scale and size modes, the movie's frame size read from the file, the client and
// control sizes and the screen, and lets AdjustTransform work out the transform. Without a form,
// client and control sizes are 0. The results are narrowed from double to float.
void CPlayer::Adjust(float& sx, float& sy, float& tx, float& ty) {
    AdjustInput in;
    in.scaleMode = m_settings.ScaleMode;
    in.sizeMode = m_settings.SizeMode;
    ReadFrameSize(m_state.MoviePath, in.movieWidth, in.movieHeight);
    in.clientWidth = m_form ? m_form->ClientWidth() : 0;
    in.clientHeight = m_form ? m_form->ClientHeight() : 0;
    in.controlWidth = m_form ? Active().Width() : 0;
    in.controlHeight = m_form ? Active().Height() : 0;
    in.screen = CurrentScreen();
    const MovieTransform t = AdjustTransform(in);
    sx = static_cast<float>(t.ScaleX);
    sy = static_cast<float>(t.ScaleY);
    tx = static_cast<float>(t.OffsetX);
    ty = static_cast<float>(t.OffsetY);
}

void CPlayer::OnResize() {
    if (!m_form || !m_form->IsLoaded()) return;
    // The control is fitted to the client area first, so Adjust reads the new control size.
    Active().Move(0, 0, m_form->ClientWidth(), m_form->ClientHeight());
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Adjust(sx, sy, tx, ty);
    // Kept in the process state for the other parts that place things over the movie.
    m_state.Transform = {sx, sy, tx, ty};
    // The video window and the region sets follow the window once media and regions exist.
    if (m_services.applyClipRegion) m_services.applyClipRegion();
}

// --- the window

void CPlayer::Caption(std::string_view s) {
    if (m_form) m_form->SetCaption(s);
}

void CPlayer::Events(bool enabled) {
    if (!m_form) return;
    // The interval is set with the timer off; it is switched back on only when enabled is true.
    m_form->tiEvent().SetEnabled(false);
    m_form->tiEvent().SetInterval(kEventTickMs);
    m_form->tiEvent().SetEnabled(enabled);
}

// The window handle is narrowed to 32 bits; without a form the result is 0.
int32_t CPlayer::MediahWnd() { return m_form ? static_cast<int32_t>(m_form->picMedia().Window()) : 0; }

void CPlayer::MediaShow(bool fShow) {
    if (m_form) m_form->picMedia().SetVisible(fShow);
}

void CPlayer::Move(int32_t x, int32_t y) {
    if (!m_form) return;
    // PlaceFromPixels turns pixels into twips; the current Left and Top are passed in for an
    // argument given as kNotGiven.
    m_form->Move(PlaceFromPixels(x, m_form->Left(), TwipsPerPixelX()),
                 PlaceFromPixels(y, m_form->Top(), TwipsPerPixelY()));
}

void CPlayer::Resize(int32_t w, int32_t h) {
    if (!m_form) return;
    // The position is kept; only the outer size changes, with the same kNotGiven handling as Move.
    m_form->Move(m_form->Left(), m_form->Top(), PlaceFromPixels(w, m_form->Width(), TwipsPerPixelX()),
                 PlaceFromPixels(h, m_form->Height(), TwipsPerPixelY()));
}

void CPlayer::OnMove(int32_t, int32_t) {
    // Re-places the video window once media playback exists.
}

void CPlayer::Show() {
    if (!m_form) return;
    m_form->SetVisible(true);
    // Lets kShowHideRounds rounds of events run before returning.
    LetEventsRun(kShowHideRounds);
}

void CPlayer::Hide() {
    if (!m_form) return;
    m_form->SetVisible(false);
    LetEventsRun(kShowHideRounds);
}

void CPlayer::WindowState(int32_t lNewState) {
    if (!m_form) return;
    m_form->SetWindowState(lNewState);
    // Only the normal state also shows the form, so restoring a hidden window makes it visible;
    // other states leave visibility as it is.
    if (lNewState == kWindowNormal) Show();
}

void CPlayer::Shape(std::string_view sRegion) {
    if (!m_form) return;
    // The pixel sizes fall back to 15 twips per pixel when the value cannot be read. wp and hp are
    // the outer size in pixels.
    const double tppX = CLngOr(TwipsPerPixelX(), 15), tppY = CLngOr(TwipsPerPixelY(), 15);
    const int32_t wp = CLngOr(m_form->Width() / tppX, 0), hp = CLngOr(m_form->Height() / tppY, 0);
    // "/Reset" hands the region back to the clip region service and sets no region here.
    if (sRegion == "/Reset") {
        if (m_services.applyClipRegion) m_services.applyClipRegion();
        return;
    }
    // Any word other than "/RubberBand" or "/Reset" passes an empty box list.
    std::vector<std::array<int32_t, 4>> boxes;
    const bool rubberBand = sRegion == "/RubberBand";
    if (rubberBand) {
        for (const PixelBox& b : RubberBandBoxes(wp, hp)) boxes.push_back(b);
    }
    SetWindowRegion(m_form->Window(), boxes);
    if (rubberBand) {
        // Both pixel rings of the frame, light grey.
        const double w = CLngOr(m_form->Width(), 0), h = CLngOr(m_form->Height(), 0);
        // The outer box starts at 0 and the inner one a pixel in. E.g. Width 4800 at 15 twips per
        // pixel: outer width 4785, inner from 15 with width 4770.
        m_form->DrawBox(0, 0, w - tppX, h - tppY, kRubberBandColor);
        m_form->DrawBox(tppX, tppY, w - 2 * tppX, h - 2 * tppY, kRubberBandColor);
    }
}

// Copies the desktop area under the form's client area, converted to pixels, and sets it as the
// form's picture.
void CPlayer::GetDesktop() {
    if (!m_form) return;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    m_form->SetPicture(ScreenSnapshot(DesktopWindow(), PixelsFromTwips(m_form->Left(), tx),
                                      PixelsFromTwips(m_form->Top(), ty), PixelsFromTwips(m_form->ClientWidth(), tx),
                                      PixelsFromTwips(m_form->ClientHeight(), ty)));
}

int32_t CPlayer::hwnd() { return m_form ? static_cast<int32_t>(m_form->Window()) : 0; }

void CPlayer::ShowMenu() {
    if (!m_form) return;
    if (m_services.showContextMenu) {
        // The service is told whether the window is minimized.
        m_services.showContextMenu(m_form->WindowState() == kWindowMinimized);
    } else {
        Trace("window", "context menu not available yet");
    }
}

// --- the movie

void CPlayer::MovieName(std::string_view sMovie) {
    // A path to a file that does not exist is ignored, and the stored movie path stays as it was.
    if (!m_form || !FileExists(sMovie)) return;
    m_state.MoviePath = std::string(sMovie);
    Active().SetMovie(MovieUrl(m_state.MoviePath, HostValues().FlashWindowFound));
}

std::string CPlayer::MovieName() { return m_state.MoviePath; }

void CPlayer::SetFrame(int32_t n) {
    // Accepts 0 through MovieFrameCount inclusive; any other number is ignored.
    if (m_form && n >= 0 && n <= m_state.MovieFrameCount) Active().SetFrameNum(n);
}

int32_t CPlayer::GetFrame() { return m_form ? Active().CurrentFrame() : 0; }
bool CPlayer::IsPlaying() { return m_form && Active().IsPlaying(); }

void CPlayer::Play() {
    if (m_form) Active().Play();
}

void CPlayer::StopPlay() {
    if (m_form) Active().StopPlay();
}

void CPlayer::OnQuality(std::string_view sQuality) {
    // A quality word that QualityFromWord does not know is ignored.
    if (auto quality = QualityFromWord(sQuality); quality && m_form) Active().SetQuality(*quality);
}

std::string CPlayer::Variable(std::string_view sName) {
    if (!m_form) return "";
    // A variable that cannot be read gives "".
    return Active().GetVariable(sName).value_or("");
}

void CPlayer::Variable(std::string_view sName, std::string_view sValue) {
    if (m_form) (void)Active().SetVariable(sName, sValue);
}

// Uses Active() without testing m_form; its only caller, OnConsole, tests it first. The jump is
// two seconds of frames, e.g. at 12 frames per second from frame 100: SKIP+ goes to 124 and SKIP-
// to 76. Play stays stopped.
void CPlayer::Skip(int direction) {
    StopPlay();
    Active().SetFrameNum(Active().CurrentFrame() + direction * 2 * m_state.MovieFrameRate);
    LetEventsRun(1);
}

void CPlayer::OnConsole(std::string_view sButton) {
    if (!m_form) return;
    // Button names other than these five are ignored.
    if (sButton == "EXIT") {
        if (m_services.closeConsole) m_services.closeConsole();
    } else if (sButton == "SKIP-") {
        Skip(-1);
    } else if (sButton == "SKIP+") {
        Skip(+1);
    } else if (sButton == "PLAY") {
        Play();
    } else if (sButton == "STOP") {
        StopPlay();
    }
}

// --- notifications

void CPlayer::OnCommand(std::string_view sCmd, std::string_view sArgs) {
    // A command can never end the run through a failure: whatever goes wrong inside is dropped.
    try {
        // Without a dispatcher the command is only traced.
        if (m_services.dispatchCommand) {
            m_services.dispatchCommand(sCmd, sArgs);
        } else {
            Trace("command", std::string(sCmd) + " [" + std::string(sArgs) + "] has no dispatcher yet");
        }
    } catch (...) {
        Trace("command", std::string(sCmd) + " failed");
    }
}

void CPlayer::OnKeyDown(int16_t keyCode, int16_t shift) {
    const bool exits = IsExitKey(m_settings, keyCode, shift);
    // Every key is traced; only a key that IsExitKey matches against the settings ends the run.
    Trace("window", "key " + std::to_string(keyCode) + " shift " + std::to_string(shift) + (exits ? ": exit key" : ""));
    if (exits) Suicide();
}

// While the window moves, the control is hidden, the window is cut to the grey rubber-band frame
// and play stops.
void CPlayer::OnBeginMove() {
    if (!m_form) return;
    Active().SetVisible(false);
    Shape("/RubberBand");
    StopPlay();
}

void CPlayer::OnEndMove() {
    if (!m_form) return;
    // The desktop is copied while the form is hidden, so the picture shows what lies behind it.
    // Play is not resumed here.
    Hide();
    GetDesktop();
    Shape("/Reset");
    Active().SetVisible(true);
    m_form->SetVisible(true);
}

void CPlayer::OnLoad() {
    // The menu form is loaded first of all at start: nothing changes here.
}

void CPlayer::OnUnload() {
    // Reached through the form's unload event.
    if (m_services.runStopSequence) m_services.runStopSequence();
}

void CPlayer::OnClick() {}
void CPlayer::OnMouseMove() {}
int32_t CPlayer::Mode() { return kModeRun; }

// Undoes what Start set up, under the same settings. Hiding the cursor is undone only if it was
// hidden.
void CPlayer::Suicide() {
    Trace("stop", "quit");
    // Quitting is flagged before anything is torn down.
    if (m_services.setQuitting) m_services.setQuitting(true);
    if (m_settings.BlockSystemKeys == 1) RemoveKeyboardHook();
    if (m_settings.DisableTaskSwitch == 1) SetScreenSaverRunning(false);
    if (!HostValues().CursorShown) ShowMouseCursor();
    if (m_form) {
        m_form->SetVisible(false);
        Active().StopPlay();
        // The unload comes 250 ms later from the exit timer. The QUIT tag lets it through the
        // screen saver check in OnQueryUnload.
        m_form->SetTag(kQuitTag);
        m_form->tiExit().SetInterval(kExitDelayMs);
        m_form->tiExit().SetEnabled(true);
    }
    // The working folder is about to be removed: it must not be the current folder then.
    ChangeCurrentFolder(m_state.OrgDir);
}

}  // namespace kestrova
