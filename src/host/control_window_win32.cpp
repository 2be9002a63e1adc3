#include <windows.h>
#include <mmsystem.h>

#include <algorithm>

#include "host/control_window.h"
#include "movie/control/movie_control.h"
#include "movie/render/renderer.h"
#include "platform/trace.h"
#include "platform/twips.h"
#include "platform/window_class_win32.h"

namespace kestrova {
namespace {

// Posted by the multimedia timer's thread; everything else happens on the window's thread.
constexpr UINT kTickMessage = WM_APP + 0x4B;
// Posted by SetMovie to itself: the movie loads when the window's messages next run.
constexpr UINT kLoadMessage = WM_APP + 0x4C;
// Ticks per frame interval: a frame is drawn at most a quarter interval after it is due.
constexpr uint32_t kTicksPerFrame = 4;
// Time the engine catches up after the thread was held (a busy machine, a blocking command): at most
// this much, a frame a tick, so a long SLEEP is not replayed.
constexpr uint32_t kMaxCatchUpMs = 250;

HWND ToHwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }

void CALLBACK TimerTick(UINT, UINT, DWORD_PTR window, DWORD_PTR, DWORD_PTR) {
    // The timer's own thread touches nothing but the window handle; a closed window drops the post.
    PostMessageA(reinterpret_cast<HWND>(window), kTickMessage, 0, 0);
}

void RegisterControlClass() { RegisterObjectWindowClass(kControlWindowClass, ObjectWindowProc<ControlWindow>); }

COLORREF ColorRefOf(int32_t rgb) {
    return RGB((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

}  // namespace

// The renderer keeps its character cache between frames; the frame goes into a DIB section of the
// window's size, premultiplied BGRA, which Windows blits as it is (or blends over a picture).
struct ControlWindow::View {
    render::Renderer renderer;
    render::FrameBuffer frame;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int width = 0, height = 0;
    bool stale = true;

    ~View() { FreeBitmap(); }
    void FreeBitmap() {
        if (bitmap) DeleteObject(bitmap);
        bitmap = nullptr;
        bits = nullptr;
        width = height = 0;
    }
    bool SizeBitmap(int w, int h) {
        if (bitmap && w == width && h == height) return true;
        FreeBitmap();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;   // rows top down, as the frame buffer has them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (!bitmap) return false;
        bits = static_cast<uint8_t*>(pixels);
        width = w;
        height = h;
        stale = true;
        return true;
    }
    // The pixels the last render changed, into the bitmap.
    void CopyFrame(const render::IntRect& changed) {
        const render::IntRect area = changed.Intersect({0, 0, width, height});
        for (int y = area.y0; y < area.y1; ++y) {
            const render::Pixel* row = frame.Row(y);
            uint8_t* out = bits + (static_cast<size_t>(y) * width + area.x0) * 4;
            for (int x = area.x0; x < area.x1; ++x, out += 4) {
                out[0] = row[x].b;
                out[1] = row[x].g;
                out[2] = row[x].r;
                out[3] = row[x].a;
            }
        }
    }
};

ControlWindow::ControlWindow(int index)
    : m_index(index), m_control(std::make_unique<movie::MovieControl>()), m_view(std::make_unique<View>()) {
    m_control->SetFsCommandHandler([this](const std::string& command, const std::string& args) {
        if (m_onFsCommand) m_onFsCommand(command, args);
    });
    m_control->SetTraceHandler([](const std::string& text) { Trace("movie", "trace " + text); });
    m_control->SetDiagnosticHandler([](const std::string& text) { Trace("movie", text); });
    m_control->SetWarningHandler([](const std::string& text) { Trace("movie", "script warning " + text); });
    m_view->renderer.SetDiagnostic([](const std::string& text) { Trace("movie", text); });
}

ControlWindow::~ControlWindow() {
    StopClock();
    if (m_window) DestroyWindow(ToHwnd(m_window));
}

bool ControlWindow::Create(Form& form) {
    RegisterControlClass();
    HWND h = CreateWindowExA(0, kControlWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 1, 1,
                             ToHwnd(form.Window()), reinterpret_cast<HMENU>(static_cast<intptr_t>(100 + m_index)),
                             GetModuleHandleA(nullptr), this);
    if (!h) return false;
    m_window = reinterpret_cast<WindowHandle>(h);
    Trace("window", "movie control sw(" + std::to_string(m_index) + ") created");
    return true;
}

// --- the clock

void ControlWindow::StartClock() {
    StopClock();
    if (!m_window) return;   // the form went while the movie was loading
    const swf::FileHeader* header = m_control->Header();
    double fps = header && header->frameRate ? header->FramesPerSecond() : 12.0;
    m_frameIntervalMs = static_cast<uint32_t>(std::max(1.0, 1000.0 / fps));
    const uint32_t period = std::max<uint32_t>(1, m_frameIntervalMs / kTicksPerFrame);
    timeBeginPeriod(1);
    m_timerId = timeSetEvent(period, 0, TimerTick, static_cast<DWORD_PTR>(m_window), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    if (!m_timerId) {
        timeEndPeriod(1);
        Trace("movie", "no multimedia timer: the movie does not run");
        return;
    }
    m_lastTickMs = timeGetTime();
    m_owedMs = 0;
    m_secondStartMs = m_lastTickMs;
    m_framesThisSecond = 0;
}

void ControlWindow::StopClock() {
    if (!m_timerId) return;
    timeKillEvent(m_timerId);
    timeEndPeriod(1);
    m_timerId = 0;
}

void ControlWindow::OnTick() {
    // Ticks that piled up while the thread was busy count once: the clock below measures real time.
    MSG extra;
    while (PeekMessageA(&extra, ToHwnd(m_window), kTickMessage, kTickMessage, PM_REMOVE)) {
    }
    const uint32_t now = timeGetTime();
    m_owedMs = std::min(m_owedMs + (now - m_lastTickMs), kMaxCatchUpMs);
    m_lastTickMs = now;
    // At most one frame a tick, the rest of the time owed to the next ticks: timer ticks come
    // unevenly, and a frame that ran together with the next one would never be seen.
    while (m_owedMs > 0) {
        --m_owedMs;
        if (m_control->Advance(1) > 0) {
            ++m_framesRunThisSecond;
            m_view->stale = true;
            if (!m_frameDue) {
                m_frameDue = true;
                InvalidateRect(ToHwnd(m_window), nullptr, FALSE);
            }
            break;
        }
    }
    if (now - m_secondStartMs >= 1000) {
        if (TraceEnabled() && IsWindowVisible(ToHwnd(m_window))) {
            Trace("movie", "frames per second " + std::to_string(m_framesThisSecond) + " in " +
                               std::to_string(now - m_secondStartMs) + " ms (" + std::to_string(m_framesRunThisSecond) + " run)");
        }
        m_secondStartMs = now;
        m_framesThisSecond = 0;
        m_framesRunThisSecond = 0;
    }
}

void ControlWindow::CountFrameDrawn() {
    if (!m_frameDue) return;
    m_frameDue = false;
    ++m_framesThisSecond;
    if (!m_firstFrameDrawn) {
        m_firstFrameDrawn = true;
        Trace("movie", "first frame drawn");
    }
}

bool ControlWindow::RenderFrame(int width, int height) {
    display::MoviePlayer* player = m_control->Player();
    if (!player || width <= 0 || height <= 0 || !m_view->SizeBitmap(width, height)) return false;
    if (m_view->frame.Width() != width || m_view->frame.Height() != height) {
        m_view->frame.Resize(width, height);
        m_view->renderer.Invalidate();
        m_view->stale = true;
    }
    if (!m_view->stale) return true;
    render::ViewOptions options;
    options.scaleMode = static_cast<render::ScaleMode>(m_control->ScaleMode());
    options.antialias = m_control->Quality() != 0;
    options.transparent = Transparent();
    if (!options.transparent) {
        const int32_t rgb = m_control->BackgroundColor();
        options.background = swf::Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                       static_cast<uint8_t>(rgb), 255};
    }
    // Text fields bound to a variable read it as the control's GetVariable does.
    m_view->renderer.SetVariableReader([this](const std::string& name) { return m_control->GetVariable(name); });
    m_view->renderer.RenderFrame(*player, m_view->frame, options);
    m_view->CopyFrame(m_view->renderer.DirtyRect());
    m_view->stale = false;
    return true;
}

void ControlWindow::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(ToHwnd(m_window), &ps);
    RECT client;
    GetClientRect(ToHwnd(m_window), &client);
    Form* form = Form::FromWindow(m_window);
    const auto* picture = form && Transparent() ? form->CurrentPicture().get() : nullptr;
    auto blitFrom = [&](HGDIOBJ source, bool blend) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, source);
        if (blend) {
            BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(dc, 0, 0, client.right, client.bottom, memory, 0, 0, client.right, client.bottom, over);
        } else {
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
    };
    if (Transparent()) {
        // A transparent movie is drawn over the form's picture (what lay under the window).
        if (picture && picture->Bitmap()) blitFrom(reinterpret_cast<HGDIOBJ>(picture->Bitmap()), false);
        if (RenderFrame(client.right, client.bottom)) blitFrom(m_view->bitmap, true);
    } else if (RenderFrame(client.right, client.bottom)) {
        blitFrom(m_view->bitmap, false);
    } else {
        HBRUSH brush = CreateSolidBrush(ColorRefOf(m_control->BackgroundColor()));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    EndPaint(ToHwnd(m_window), &ps);
    if (m_control->IsLoaded()) {
        if (!m_firstFrameDrawn) m_frameDue = true;   // the first frame shows when the window first paints
        CountFrameDrawn();
    }
}

intptr_t ControlWindow::HandleMessage(WindowHandle window, uint32_t m, uintptr_t w, intptr_t l) {
    HWND h = ToHwnd(window);
    switch (m) {
    case kTickMessage:
        OnTick();
        return 0;
    case kLoadMessage:
        LoadPendingMovie();
        return 0;
    case WM_ERASEBKGND:
        return 1;   // painting covers every pixel
    case WM_PAINT:
        Paint();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The form sees key presses before its controls.
        if (Form* form = Form::FromWindow(window)) form->PreviewKeyDown(static_cast<int>(w), ShiftMask());
        return m == WM_SYSKEYDOWN ? DefWindowProcA(h, m, w, l) : 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SetFocus(h);   // keys follow the click, as with the control
        return 0;
    case WM_DESTROY:
        StopClock();
        return 0;
    case WM_NCDESTROY:
        m_window = 0;
        return DefWindowProcA(h, m, w, l);
    default:
        return DefWindowProcA(h, m, w, l);
    }
}

// --- the control's operations

void ControlWindow::SetMovie(std::string_view pathOrUrl) {
    m_pendingMovie = std::string(pathOrUrl);
    m_pendingVariables.clear();
    if (!m_window || !PostMessageA(ToHwnd(m_window), kLoadMessage, 0, 0)) LoadPendingMovie();
}

void ControlWindow::LoadPendingMovie() {
    if (!m_pendingMovie) return;
    const std::string movie = std::move(*m_pendingMovie);
    m_pendingMovie.reset();
    m_control->SetStartVariables(std::move(m_pendingVariables));
    m_pendingVariables.clear();
    Trace("movie", "loading " + movie);   // its first frame's scripts run inside the load
    const bool loaded = m_control->SetMovie(movie);
    m_control->SetStartVariables({});   // they belong to this load only
    if (!loaded) {
        StopClock();
        Trace("movie", "cannot load " + movie + ": " + m_control->LoadError());
    } else {
        m_firstFrameDrawn = false;
        m_view->stale = true;
        m_view->renderer.Invalidate();
        StartClock();
    }
    InvalidateRect(ToHwnd(m_window), nullptr, FALSE);
}

void ControlWindow::SetLoop(bool loop) { m_control->SetLoop(loop); }
void ControlWindow::Play() { m_control->Play(); }
void ControlWindow::StopPlay() { m_control->StopPlay(); }
bool ControlWindow::IsPlaying() const { return m_control->IsPlaying(); }
int32_t ControlWindow::CurrentFrame() const { return m_control->CurrentFrame(); }

void ControlWindow::SetFrameNum(int32_t frame) {
    m_control->SetFrameNum(frame);
    m_frameDue = true;
    m_view->stale = true;
    InvalidateRect(ToHwnd(m_window), nullptr, FALSE);
}

void ControlWindow::SetQuality(int quality) {
    m_control->SetQuality(quality);
    m_view->stale = true;
}

void ControlWindow::SetScaleMode(int mode) {
    m_control->SetScaleMode(mode);
    m_view->stale = true;
}

void ControlWindow::SetWMode(std::string_view mode) {
    m_control->SetWMode(std::string(mode));
    m_view->stale = true;
}
bool ControlWindow::Transparent() const { return m_control->WMode() == "Transparent"; }

void ControlWindow::SetBackgroundColor(int32_t color) {
    m_control->SetBackgroundColor(color);
    m_view->stale = true;
    InvalidateRect(ToHwnd(m_window), nullptr, FALSE);
}

bool ControlWindow::SetVariable(std::string_view name, std::string_view value) {
    if (!m_pendingMovie) return m_control->SetVariable(name, value);
    // The movie is about to load: it finds the variable set when its first frame runs.
    for (auto& [pendingName, pendingValue] : m_pendingVariables) {
        if (pendingName == name) {
            pendingValue = std::string(value);
            return true;
        }
    }
    m_pendingVariables.emplace_back(std::string(name), std::string(value));
    return true;
}

std::optional<std::string> ControlWindow::GetVariable(std::string_view name) {
    if (!m_pendingMovie) return m_control->GetVariable(name);
    for (const auto& [pendingName, pendingValue] : m_pendingVariables) {
        if (pendingName == name) return pendingValue;
    }
    return std::nullopt;
}

// --- container

namespace {
RECT PlaceInParent(WindowHandle w) {
    RECT r{};
    GetWindowRect(ToHwnd(w), &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(ToHwnd(w)), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
}  // namespace

double ControlWindow::Width() const {
    RECT r = PlaceInParent(m_window);
    return static_cast<double>(r.right - r.left) * TwipsPerPixelX();
}

double ControlWindow::Height() const {
    RECT r = PlaceInParent(m_window);
    return static_cast<double>(r.bottom - r.top) * TwipsPerPixelY();
}

void ControlWindow::SetSize(double width, double height) {
    PlaceWindowTwips(ToHwnd(m_window), 0, 0, width, height, SWP_NOMOVE);
}

void ControlWindow::Move(double left, double top, double width, double height) {
    PlaceWindowTwips(ToHwnd(m_window), left, top, width, height, 0);
}

bool ControlWindow::Visible() const { return m_window && (GetWindowLongA(ToHwnd(m_window), GWL_STYLE) & WS_VISIBLE); }

void ControlWindow::SetVisible(bool visible) { ShowWindow(ToHwnd(m_window), visible ? SW_SHOWNA : SW_HIDE); }

}  // namespace kestrova
