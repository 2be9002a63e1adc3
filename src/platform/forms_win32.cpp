// The forms layer over Win32: one window class for every form; geometry converts between the form's
// twips and the screen's pixels with one rounding rule (platform/twips.h).
#include <windows.h>

#include "platform/forms.h"
#include "platform/trace.h"
#include "platform/twips.h"
#include "platform/window_class_win32.h"

namespace kestrova {
namespace {

// Class name shared by every form; FromWindow compares window class names with it.
constexpr char kFormClass[] = "KestrovaForm";
// Forms whose windows exist after Load; dropping back to zero ends the message loop.
int g_loadedForms = 0;

// Twips per pixel on one axis, by integer division of the 1440 twips in an inch: 96 dpi gives 15,
// 120 gives 12 and 144 gives 10. Without a screen DC it assumes 96 dpi, and a dpi of zero or less
// also gives 15.
int TwipsPerPixel(int axis) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, axis) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? 1440 / dpi : 15;
}

HWND ToHwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }

void RegisterFormClass() { RegisterObjectWindowClass(kFormClass, ObjectWindowProc<Form>); }

// Forms kept off the taskbar are owned by this hidden window, as the forms layer of old did.
HWND HiddenOwner() {
    // Created by the first call only, through the function-local static, and then kept for the
    // life of the process.
    static HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    return owner;
}

// The ShowWindow command for the first show of a hidden form; any state other than minimized or
// maximized shows it normally.
int ShowCommandFor(int state) {
    switch (state) {
    case kWindowMinimized: return SW_SHOWMINIMIZED;
    case kWindowMaximized: return SW_SHOWMAXIMIZED;
    default: return SW_SHOWNORMAL;
    }
}

}  // namespace

void FormLoaded() { ++g_loadedForms; }

void FormUnloaded() {
    // The guard keeps extra calls from taking the count below zero; the last form going posts
    // WM_QUIT, which ends RunMessageLoop.
    if (g_loadedForms > 0 && --g_loadedForms == 0) PostQuitMessage(0);
}

int LoadedFormCount() { return g_loadedForms; }

int TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
int TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }
double ScreenWidthTwips() { return static_cast<double>(GetSystemMetrics(SM_CXSCREEN)) * TwipsPerPixelX(); }
double ScreenHeightTwips() { return static_cast<double>(GetSystemMetrics(SM_CYSCREEN)) * TwipsPerPixelY(); }
int DialogFramePixelsX() { return GetSystemMetrics(SM_CXDLGFRAME); }
int DialogFramePixelsY() { return GetSystemMetrics(SM_CYDLGFRAME); }

// Bit 1 is Shift, 2 is Ctrl and 4 is Alt; a negative GetKeyState means the key is down. Ctrl and
// Alt together give 6.
int ShiftMask() {
    int mask = 0;
    if (GetKeyState(VK_SHIFT) < 0) mask |= 1;
    if (GetKeyState(VK_CONTROL) < 0) mask |= 2;
    if (GetKeyState(VK_MENU) < 0) mask |= 4;
    return mask;
}

// RunMessageLoop and LetEventsRun both use it, so dialog keys behave the same in both loops.
static void DispatchOne(const MSG& msg) {
    // Dialog keys (Enter for the default button, Tab) only for dialog-like windows: a movie form
    // takes Escape and the arrows itself.
    HWND active = GetActiveWindow();
    if (active && (GetWindowLongA(active, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) &&
        IsDialogMessageA(active, const_cast<MSG*>(&msg))) {
        // IsDialogMessageA has already handled the message, so translating and dispatching it
        // again would act on the key twice.
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

int RunMessageLoop() {
    // With no loaded form nothing would post WM_QUIT, so it returns rather than block. Otherwise
    // it loops until GetMessageA gives 0 for WM_QUIT or -1 for an error.
    if (g_loadedForms == 0) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchOne(msg);
    return 0;
}

// Empties the queue rounds times without blocking; zero or a negative count does nothing.
void LetEventsRun(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));   // the main loop still has to see it
                return;
            }
            DispatchOne(msg);
        }
    }
}

// The picture takes the bitmap and palette handles, and its destructor deletes each one that is
// not zero.
Picture::Picture(uintptr_t bitmap, uintptr_t palette, int width, int height)
    : m_bitmap(bitmap), m_palette(palette), m_width(width), m_height(height) {}

Picture::~Picture() {
    if (m_bitmap) DeleteObject(reinterpret_cast<HGDIOBJ>(m_bitmap));
    if (m_palette) DeleteObject(reinterpret_cast<HGDIOBJ>(m_palette));
}

std::shared_ptr<Picture> PictureFromBitmap(uintptr_t bitmap, uintptr_t palette) {
    BITMAP info{};
    // A zero bitmap, or one GetObjectA cannot describe, gives a 0 by 0 picture that still owns the
    // handles.
    if (!bitmap || !GetObjectA(reinterpret_cast<HGDIOBJ>(bitmap), sizeof info, &info)) {
        return std::make_shared<Picture>(bitmap, palette, 0, 0);
    }
    return std::make_shared<Picture>(bitmap, palette, info.bmWidth, info.bmHeight);
}

// --- timers

void Form::Timer::SetInterval(uint32_t milliseconds) {
    m_interval = milliseconds;
    Arm();
}

void Form::Timer::SetEnabled(bool enabled) {
    m_enabled = enabled;
    Arm();
}

// Before Load there is no window and nothing happens, because Load arms every timer. An enabled
// timer with interval 0 is killed, and SetTimer on an id already running replaces its interval.
void Form::Timer::Arm() {
    HWND h = ToHwnd(m_form.m_window);
    if (!h) return;
    if (m_enabled && m_interval > 0) {
        SetTimer(h, m_id, m_interval, nullptr);
    } else {
        KillTimer(h, m_id);
    }
}

Form::Timer& Form::AddTimer(std::function<void()> onTick) {
    // Ids run 1, 2, 3 in the order timers are added, and WM_TIMER matches on them. Each timer is a
    // separate heap object, so the returned reference survives growth of the vector.
    m_timers.push_back(std::unique_ptr<Timer>(new Timer(*this, static_cast<uint32_t>(m_timers.size() + 1),
                                                        std::move(onTick))));
    return *m_timers.back();
}

// --- life

Form::Form(FormOptions options) : m_options(std::move(options)) {}

Form::~Form() {
    if (m_window) {
        m_unloading = true;   // no events into a half-destroyed object
        // WM_NCDESTROY still gets through the event gate, so Destroyed runs and the count drops,
        // which posts WM_QUIT if this was the last form.
        DestroyWindow(ToHwnd(m_window));
    }
    if (m_bigIcon) DestroyIcon(reinterpret_cast<HICON>(m_bigIcon));
    if (m_smallIcon) DestroyIcon(reinterpret_cast<HICON>(m_smallIcon));
}

bool Form::Load() {
    // A second Load on a loaded form returns true and changes nothing.
    if (m_window) return true;
    RegisterFormClass();
    const bool sizable = m_options.border == FormBorder::Sizable;
    const DWORD style = WS_CLIPCHILDREN | (sizable ? WS_OVERLAPPEDWINDOW : WS_POPUP);
    RECT frame{0, 0, m_options.designClientWidth, m_options.designClientHeight};
    // Grows the design client size by this style's frame and caption, so the client area comes out
    // at the design size.
    AdjustWindowRect(&frame, style, FALSE);
    HWND owner = m_options.showInTaskbar ? nullptr : HiddenOwner();
    HWND h = CreateWindowExA(0, kFormClass, m_options.caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                             GetModuleHandleA(nullptr), this);
    // A failed creation counts nothing and arms no timer.
    if (!h) {
        m_window = 0;
        return false;
    }
    m_window = reinterpret_cast<WindowHandle>(h);
    // Marks that FormLoaded was called, so Destroyed calls FormUnloaded once for this window.
    m_counted = true;
    FormLoaded();
    for (auto& timer : m_timers) timer->Arm();
    // The gate opens before OnLoad, so messages that OnLoad causes already reach the handlers.
    m_loaded = true;
    OnLoad();
    return true;
}

void Form::Unload() {
    // A nested call, such as a WM_CLOSE raised from OnUnload, stops here.
    if (!m_window || m_unloading) return;
    m_unloading = true;
    OnUnload();
    for (auto& timer : m_timers) KillTimer(ToHwnd(m_window), timer->m_id);
    // Checked again because OnUnload may already have destroyed the window, and Destroyed then set
    // the handle to zero.
    if (m_window) DestroyWindow(ToHwnd(m_window));
}

// Runs on WM_NCDESTROY, the window's last message, whether Unload, the destructor or the system
// ended the window.
void Form::Destroyed() {
    m_window = 0;
    m_loaded = false;
    if (m_counted) FormUnloaded();
    m_counted = false;
}

// Climbs from the window through its parents to the first window of the form class and returns the
// pointer in its GWLP_USERDATA. A PictureBox's window therefore leads to its form, and a zero
// handle or a chain without a form gives nullptr.
Form* Form::FromWindow(WindowHandle window) {
    HWND h = ToHwnd(window);
    while (h) {
        char name[64] = {};
        GetClassNameA(h, name, sizeof name);
        if (lstrcmpA(name, kFormClass) == 0) return reinterpret_cast<Form*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        h = GetParent(h);
    }
    return nullptr;
}

// --- geometry

namespace {
RECT OuterPixels(WindowHandle w) {
    RECT r{};
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    // A minimized form still answers its normal place, as forms did.
    if (IsIconic(ToHwnd(w)) && GetWindowPlacement(ToHwnd(w), &place)) return place.rcNormalPosition;
    GetWindowRect(ToHwnd(w), &r);
    return r;
}
// GetClientRect reports left and top as 0, so right and bottom are the width and height.
RECT ClientPixels(WindowHandle w) {
    RECT r{};
    GetClientRect(ToHwnd(w), &r);
    return r;
}
}  // namespace

// Pixels times twips per pixel: a left edge at pixel 100 with 15 twips per pixel reads 1500 twips.
double Form::Left() const { return static_cast<double>(OuterPixels(m_window).left) * TwipsPerPixelX(); }
double Form::Top() const { return static_cast<double>(OuterPixels(m_window).top) * TwipsPerPixelY(); }
double Form::Width() const {
    RECT r = OuterPixels(m_window);
    return static_cast<double>(r.right - r.left) * TwipsPerPixelX();
}
double Form::Height() const {
    RECT r = OuterPixels(m_window);
    return static_cast<double>(r.bottom - r.top) * TwipsPerPixelY();
}
double Form::ClientWidth() const { return static_cast<double>(ClientPixels(m_window).right) * TwipsPerPixelX(); }
double Form::ClientHeight() const { return static_cast<double>(ClientPixels(m_window).bottom) * TwipsPerPixelY(); }

// SWP_NOSIZE makes the window manager ignore the zero width and height.
void Form::Move(double left, double top) { PlaceWindowTwips(ToHwnd(m_window), left, top, 0, 0, SWP_NOSIZE); }

void Form::Move(double left, double top, double width, double height) {
    PlaceWindowTwips(ToHwnd(m_window), left, top, width, height, 0);
}

// --- looks

std::string Form::Caption() const {
    char text[512] = {};
    // Text beyond 511 characters is cut off, and a failed call gives n = 0 and an empty string.
    int n = GetWindowTextA(ToHwnd(m_window), text, sizeof text);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

void Form::SetCaption(std::string_view caption) {
    SetWindowTextA(ToHwnd(m_window), std::string(caption).c_str());
}

// The icons load at the system's large and small icon sizes. If the large one fails, nothing
// changes and false is returned; a small icon that fails to load is not an error.
bool Form::SetIconFromFile(std::string_view path) {
    const std::string file(path);
    auto load = [&](int size) {
        return reinterpret_cast<uintptr_t>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
    };
    uintptr_t big = load(GetSystemMetrics(SM_CXICON));
    if (!big) return false;
    uintptr_t small = load(GetSystemMetrics(SM_CXSMICON));
    SendMessageA(ToHwnd(m_window), WM_SETICON, ICON_BIG, static_cast<LPARAM>(big));
    if (small) SendMessageA(ToHwnd(m_window), WM_SETICON, ICON_SMALL, static_cast<LPARAM>(small));
    // The form owns the icons it loaded; the previous pair is freed here and the last pair in the
    // destructor.
    if (m_bigIcon) DestroyIcon(reinterpret_cast<HICON>(m_bigIcon));
    if (m_smallIcon) DestroyIcon(reinterpret_cast<HICON>(m_smallIcon));
    m_bigIcon = big;
    m_smallIcon = small;
    return true;
}

void Form::SetBackColor(uint32_t color) {
    // Keeps the low 24 bits, a COLORREF's red, green and blue, so 0x80FF00FF becomes 0x00FF00FF.
    // The erase request makes Paint draw the new color.
    m_backColor = color & 0x00FFFFFF;
    InvalidateRect(ToHwnd(m_window), nullptr, TRUE);
}

void Form::SetPicture(std::shared_ptr<Picture> picture) {
    m_picture = std::move(picture);
    // Boxes drawn on the old picture go with it.
    m_boxes.clear();
    InvalidateRect(ToHwnd(m_window), nullptr, TRUE);
}

bool Form::Visible() const { return m_window && IsWindowVisible(ToHwnd(m_window)); }

void Form::SetVisible(bool visible) {
    if (!m_window) return;
    if (!visible) {
        ShowWindow(ToHwnd(m_window), SW_HIDE);
        return;
    }
    // Showing a form that is already visible does nothing, so the pending state is applied only
    // when the form goes from hidden to shown.
    if (!Visible()) ShowWindow(ToHwnd(m_window), ShowCommandFor(m_pendingState));
}

int Form::WindowState() const {
    if (!Visible()) return m_pendingState;
    if (IsIconic(ToHwnd(m_window))) return kWindowMinimized;
    if (IsZoomed(ToHwnd(m_window))) return kWindowMaximized;
    return kWindowNormal;
}

void Form::SetWindowState(int state) {
    m_pendingState = state;
    if (!Visible()) return;   // an invisible form takes the state when it is shown
    ShowWindow(ToHwnd(m_window), state == kWindowMinimized   ? SW_MINIMIZE
                                 : state == kWindowMaximized ? SW_MAXIMIZE
                                                             : SW_RESTORE);
}

void Form::Refresh() {
    InvalidateRect(ToHwnd(m_window), nullptr, TRUE);
    // UpdateWindowA paints at once instead of waiting for the loop, and the TRUE erase makes Paint
    // run through WM_ERASEBKGND.
    UpdateWindow(ToHwnd(m_window));
}

void Form::DrawBox(double x1, double y1, double x2, double y2, uint32_t color) {
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // Corners become pixels once, at the current twips per pixel, with PixelsFromTwips rounding.
    // For example, 150 twips at 15 twips per pixel is pixel 10.
    m_boxes.push_back({PixelsFromTwips(x1, tx), PixelsFromTwips(y1, ty), PixelsFromTwips(x2, tx),
                       PixelsFromTwips(y2, ty), color});
    InvalidateRect(ToHwnd(m_window), nullptr, FALSE);
}

// Does all of the form's drawing: it fills the background, copies the picture unstretched from the
// top-left corner, then outlines each box one pixel wide. It runs for WM_ERASEBKGND, while
// WM_PAINT only validates.
void Form::Paint(uintptr_t dcHandle) {
    HDC dc = reinterpret_cast<HDC>(dcHandle);
    RECT client = ClientPixels(m_window);
    HBRUSH back = CreateSolidBrush(m_backColor);
    FillRect(dc, &client, back);
    DeleteObject(back);
    if (m_picture && m_picture->Bitmap()) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, reinterpret_cast<HGDIOBJ>(m_picture->Bitmap()));
        BitBlt(dc, 0, 0, m_picture->Width(), m_picture->Height(), memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    for (const Box& box : m_boxes) {
        HPEN pen = CreatePen(PS_SOLID, 1, box.color);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The null brush leaves each box's inside unfilled.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Rectangle leaves out the right and bottom edges, so (10,10)-(20,20) covers 11 by 11
        // pixels.
        Rectangle(dc, box.x1, box.y1, box.x2 + 1, box.y2 + 1);   // both corners inclusive
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

// --- events

intptr_t Form::HandleMessage(WindowHandle window, uint32_t m, uintptr_t w, intptr_t l) {
    HWND h = ToHwnd(window);
    // The handle is known from the first creation message, before CreateWindowExA returns to Load.
    if (m == WM_NCCREATE) m_window = window;
    // Until OnLoad has run, and from Unload on, the form's events stay quiet.
    if (!m_loaded || m_unloading) {
        // While the gate is closed, the background is still painted and WM_CLOSE is swallowed so
        // that DefWindowProcA cannot destroy the window. WM_NCDESTROY falls through so that
        // Destroyed still runs.
        if (m == WM_ERASEBKGND) {
            Paint(static_cast<uintptr_t>(w));
            return 1;
        }
        if (m == WM_CLOSE) return 0;
        if (m != WM_NCDESTROY) return DefWindowProcA(h, m, w, l);
    }
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // Client pixels are signed 16-bit values and go negative under capture: 0xFFFB is -5, which is
    // -75 twips at 15 twips per pixel.
    auto mouseX = [&] { return static_cast<short>(LOWORD(l)) * tx; };
    auto mouseY = [&] { return static_cast<short>(HIWORD(l)) * ty; };
    // The mouse wParam carries Shift and Ctrl but not Alt, which is read from the key state; the
    // bits match ShiftMask.
    auto keysOf = [&] { return ((w & MK_SHIFT) ? 1 : 0) | ((w & MK_CONTROL) ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0); };
    switch (m) {
    case WM_ERASEBKGND:
        Paint(static_cast<uintptr_t>(w));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Validating stops WM_PAINT from repeating, because the drawing already happened during
        // the erase.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SIZE:
        OnResize();
        return 0;
    case WM_ACTIVATE:
        // A nonzero HIWORD means the form is minimized, so minimized activations and deactivations
        // raise no event.
        if (LOWORD(w) != WA_INACTIVE && !HIWORD(w)) OnActivate();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        OnKeyDown(static_cast<int>(w), ShiftMask());
        // System keys also reach DefWindowProcA, so Alt combinations such as Alt+F4 keep working.
        return m == WM_SYSKEYDOWN ? DefWindowProcA(h, m, w, l) : 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        int button = m == WM_LBUTTONDOWN ? kLeftButton : m == WM_RBUTTONDOWN ? kRightButton : kMiddleButton;
        OnMouseDown(button, keysOf(), mouseX(), mouseY());
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Every button held during the move is combined into one value.
        int button = ((w & MK_LBUTTON) ? kLeftButton : 0) | ((w & MK_RBUTTON) ? kRightButton : 0) |
                     ((w & MK_MBUTTON) ? kMiddleButton : 0);
        OnMouseMove(button, keysOf(), mouseX(), mouseY());
        return 0;
    }
    case WM_TIMER:
        for (auto& timer : m_timers) {
            if (timer->m_id == w && timer->m_enabled && timer->m_onTick) {
                timer->m_onTick();
                break;   // the tick may have unloaded the form
            }
        }
        return 0;
    case WM_CLOSE:
        // OnQueryUnload can keep the form open. Because DefWindowProcA is not called, the window
        // is destroyed only through Unload.
        if (OnQueryUnload(true)) Unload();
        return 0;
    case WM_NCDESTROY: {
        // Default processing runs before the form drops its handle and its count.
        LRESULT r = DefWindowProcA(h, m, w, l);
        Destroyed();
        return r;
    }
    default:
        return DefWindowProcA(h, m, w, l);
    }
}

}  // namespace kestrova

namespace kestrova {

PictureBox::~PictureBox() {
    // The child window may already have been destroyed along with its form, so IsWindow is checked
    // first.
    if (m_window && IsWindow(reinterpret_cast<HWND>(m_window))) DestroyWindow(reinterpret_cast<HWND>(m_window));
}

bool PictureBox::Create(Form& form) {
    // Creates a 1 by 1 black-filled STATIC child of the form, hidden because WS_VISIBLE is not
    // set.
    HWND h = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_CLIPSIBLINGS | SS_BLACKRECT, 0, 0, 1, 1,
                             reinterpret_cast<HWND>(form.Window()), nullptr, GetModuleHandleA(nullptr), nullptr);
    m_window = reinterpret_cast<WindowHandle>(h);
    return h != nullptr;
}

bool PictureBox::Visible() const { return m_window && IsWindowVisible(reinterpret_cast<HWND>(m_window)); }

void PictureBox::SetVisible(bool visible) {
    // SW_SHOWNA shows the box without activating it.
    if (m_window) ShowWindow(reinterpret_cast<HWND>(m_window), visible ? SW_SHOWNA : SW_HIDE);
}

}  // namespace kestrova
