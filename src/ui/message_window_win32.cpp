// The message window as a Win32 window: an information icon, the wrapped text and a "Close" button.
// Sizes are designed in twips and converted with the screen's twips per pixel.
#include <windows.h>

#include <string>

#include "platform/forms.h"
#include "platform/trace.h"
#include "ui/message_text.h"
#include "ui/message_window.h"

namespace kestrova {
namespace {

constexpr char kClassName[] = "KestrovaMsg";
constexpr UINT_PTR kCloseTimer = 1;
constexpr int kFormWidth = 4755, kFormHeight = 2070;
constexpr int kButtonLeft = 3600, kButtonWidth = 975;
constexpr int kIconLeft = 150, kIconTop = 300, kIconSize = 480;

// After Create succeeds the object belongs to its window and is deleted on WM_NCDESTROY, so
// nothing else may delete it.
class MessageWindow {
public:
    MessageWindow(std::string caption, std::string text, int seconds)
        : m_caption(std::move(caption)), m_text(std::move(text)), m_countdown(seconds) {}

    // False when no window came to be; the caller then still owns the object.
    bool Create();

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept;

private:
    LRESULT OnMessage(UINT m, WPARAM w, LPARAM l);
    void OnTick();
    void Close() { DestroyWindow(m_hwnd); }
    // MulDiv divides with rounding. Example: 4755 twips at 15 twips per pixel is 317 pixels.
    int Px(int twips) const { return MulDiv(twips, 1, m_tx); }
    int Py(int twips) const { return MulDiv(twips, 1, m_ty); }

    HWND m_hwnd = nullptr;
    HFONT m_font = nullptr;
    std::string m_caption;
    std::string m_text;
    int m_countdown;
    // These defaults of 15 apply only until Create reads the screen's real values.
    int m_tx = 15, m_ty = 15;
};

void RegisterClassOnce() {
    // registered stays false after a failed registration, so the next call tries again.
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = MessageWindow::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    registered = RegisterClassA(&wc) != 0;
}

// The owner keeps the window off the taskbar, as a form that is not shown there.
HWND HiddenOwner() {
    // The static is created on the first call and shared by every message window after it.
    static HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    return owner;
}

bool MessageWindow::Create() {
    RegisterClassOnce();
    m_tx = TwipsPerPixelX();
    m_ty = TwipsPerPixelY();
    // A stock font is never deleted, so no cleanup of m_font is needed.
    m_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

    // Measure with the window's font: widths and the line height in twips.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_font);
    auto textWidth = [&](std::string_view s) {
        SIZE size{};
        GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
        // Pixel widths are turned into twips so they compare with kMessageLabelWidth.
        return size.cx * m_tx;
    };
    SIZE w{};
    // The height of "w" in this font, in twips, is used as the line height.
    GetTextExtentPoint32A(dc, "w", 1, &w);
    MessageLayout layout = LayoutMessage(m_text, textWidth, w.cy * m_ty);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_DLGFRAME | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    // The client area has the designed form width and the layout's height. AdjustWindowRectEx
    // grows it by the frame and caption, and the window is then centred on the screen.
    RECT frame{0, 0, Px(kFormWidth), Py(layout.clientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    // The caption counts down: a blank and one dot per second.
    std::string caption = m_caption + " " + std::string(static_cast<size_t>(std::max(m_countdown, 0)), '.');
    // WM_NCDESTROY can arrive during CreateWindowExA and calls FormUnloaded, so the count must be
    // raised before the call.
    FormLoaded();   // from here on the window's last message unloads the form and deletes this object
    HWND created = CreateWindowExA(exStyle, kClassName, caption.c_str(), style, left, top, width, height,
                                   HiddenOwner(), nullptr, GetModuleHandleA(nullptr), this);
    if (!created) {
        if (m_hwnd) return true;   // created and destroyed again: WM_NCDESTROY cleaned up already
        // Creation failed before WM_NCCREATE, so no window exists and the raised form count is
        // lowered again here.
        FormUnloaded();
        return false;
    }

    HINSTANCE inst = GetModuleHandleA(nullptr);
    HWND icon = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, Px(kIconLeft), Py(kIconTop),
                                Px(kIconSize), Py(kIconSize), m_hwnd, nullptr, inst, nullptr);
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_INFORMATION)), 0);
    HWND label = CreateWindowExA(WS_EX_TRANSPARENT, "STATIC", layout.wrapped.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                                 Px(kMessageLabelLeft), Py(kMessageLabelTop), Px(kMessageLabelWidth),
                                 Py(layout.labelHeight), m_hwnd, nullptr, inst, nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                  Px(kButtonLeft), Py(layout.buttonTop), Px(kButtonWidth), Py(kMessageButtonHeight),
                                  m_hwnd, reinterpret_cast<HMENU>(IDOK), inst, nullptr);
    // Only the label and the button get the dialog font; the icon control shows no text.
    for (HWND child : {label, button}) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);

    // A one-second timer drives OnTick, which counts down and closes the window.
    SetTimer(m_hwnd, kCloseTimer, 1000, nullptr);
    ShowWindow(m_hwnd, SW_SHOWNORMAL);
    SetFocus(button);
    Trace("window", "message [" + caption + "] " + m_text);
    return true;
}

void MessageWindow::OnTick() {
    --m_countdown;
    Trace("window", "message countdown " + std::to_string(m_countdown));
    char caption[512] = {};
    // GetWindowTextA returns the caption length, and cutting the last character removes one dot.
    // "Info ..." becomes "Info .." on the first tick.
    int n = GetWindowTextA(m_hwnd, caption, sizeof caption);
    if (n > 0) {
        caption[n - 1] = '\0';
        SetWindowTextA(m_hwnd, caption);
    }
    // A value of 0 or less also closes, so a message with seconds 0 or below closes on its first
    // tick.
    if (m_countdown <= 0) {
        Close();
    }
}

LRESULT MessageWindow::OnMessage(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_TIMER:
        if (w == kCloseTimer) OnTick();
        return 0;
    case WM_COMMAND:
        // Both the Close button (IDOK) and IDCANCEL close the window.
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) Close();
        return 0;
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(w);
        SetBkMode(dc, TRANSPARENT);
        // The label's background is drawn in the button-face colour of the window, returned as a
        // system brush that is never freed.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DESTROY:
        // The timer is stopped while the window still exists, so no tick arrives after destruction
        // starts.
        KillTimer(m_hwnd, kCloseTimer);
        Trace("window", "message closed");
        return 0;
    case WM_NCDESTROY: {
        // Default processing runs before the object is deleted, and no member is touched after
        // delete.
        LRESULT r = DefWindowProcA(m_hwnd, m, w, l);
        FormUnloaded();
        delete this;
        return r;
    }
    default:
        return DefWindowProcA(m_hwnd, m, w, l);
    }
}

LRESULT CALLBACK MessageWindow::Proc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        // lpCreateParams carries the this pointer given to CreateWindowExA. It is stored in
        // GWLP_USERDATA for every later message.
        auto* created = static_cast<MessageWindow*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
        created->m_hwnd = h;
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no object and get default handling.
    if (!self) return DefWindowProcA(h, m, w, l);
    // The pointer is cleared before OnMessage deletes the object, so later messages to this handle
    // find no object.
    if (m == WM_NCDESTROY) SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    // Exceptions must not cross the Win32 callback, so any exception is swallowed and the message
    // returns 0.
    try {
        return self->OnMessage(m, w, l);
    } catch (...) {
        return 0;
    }
}

}  // namespace

void DisplayMessage(std::string_view caption, std::string_view text, int seconds) {
    auto* window = new MessageWindow(std::string(caption), std::string(text), seconds);
    // Delete runs only when Create reports that no window came to be; otherwise the window owns
    // the object.
    if (!window->Create()) delete window;
}

}  // namespace kestrova
