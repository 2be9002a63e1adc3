/*
 * Shows a plain window listing the project name, movie file, packed entries and working folder,
 * sized and placed from the package settings. ShowStandInHost fills one heap StandIn held in
 * g_standIn, registers the window class and creates the window. StandInProc then paints those
 * lines on the settings' back colour and closes on Escape or a close request. It calls the unload
 * callback on WM_DESTROY and, on WM_NCDESTROY, frees the StandIn and reports the form as unloaded,
 * pairing the FormLoaded made after creation.
 */
#include "app/stand_in_host_win32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/forms.h"
#include "platform/trace.h"

namespace kestrova {
namespace {

// What the window procedure reads, owned through g_standIn from ShowStandInHost until
// WM_NCDESTROY.
struct StandIn {
    std::vector<std::string> lines;
    COLORREF back = RGB(255, 255, 255);
    bool exitOnEscape = true;
    std::function<void()> onUnload;
};

// Null before a window exists and after its last message; the procedure then paints an empty white
// window and skips the Escape and unload steps.
StandIn* g_standIn = nullptr;

LRESULT CALLBACK StandInProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    switch (m) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        // A new brush on each paint, deleted right after the fill so no GDI object is kept between
        // paints.
        HBRUSH brush = CreateSolidBrush(g_standIn ? g_standIn->back : RGB(255, 255, 255));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        // The previous font is kept so it can be selected back before EndPaint.
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int y = 12;
        if (g_standIn) {
            for (const std::string& line : g_standIn->lines) {
                TextOutA(dc, 12, y, line.c_str(), static_cast<int>(line.size()));
                // Lines sit 18 pixels apart from y = 12, so the third line is drawn at y = 48.
                y += 18;
            }
        }
        SelectObject(dc, old);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        // Only when the project's ExitOnEscape is 1 does Escape close the window; every other key
        // is consumed without effect.
        if (w == VK_ESCAPE && g_standIn && g_standIn->exitOnEscape) DestroyWindow(h);
        return 0;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_DESTROY:
        Trace("window", "stand-in host unloads");
        // An exception from the callback is swallowed so none passes through the window procedure
        // back into the system.
        if (g_standIn && g_standIn->onUnload) {
            try {
                g_standIn->onUnload();
            } catch (...) {
            }
        }
        return 0;
    case WM_NCDESTROY: {
        // The default handling runs first, then the StandIn is freed, and FormUnloaded comes last,
        // once nothing reads the data any more.
        LRESULT r = DefWindowProcA(h, m, w, l);
        delete g_standIn;
        g_standIn = nullptr;
        FormUnloaded();
        return r;
    }
    default:
        return DefWindowProcA(h, m, w, l);
    }
}

}  // namespace

bool ShowStandInHost(const ProcessState& state, const PackageState& package, std::function<void()> onUnload) {
    const PlayerSettings& s = package.Settings;
    g_standIn = new StandIn;
    g_standIn->onUnload = std::move(onUnload);
    g_standIn->exitOnEscape = s.ExitOnEscape == 1;
    // -1 keeps the white default; any other value is taken as a COLORREF.
    if (s.BackColor != -1) g_standIn->back = static_cast<COLORREF>(s.BackColor);
    g_standIn->lines.push_back("Kestrova player");
    g_standIn->lines.push_back("Project: " + Trim(s.ProjectName));
    g_standIn->lines.push_back("Movie: " + Trim(s.MovieFile));
    // Directory entry 0 is neither counted nor listed: with 4 entries the line reads "Packed
    // files: 3" and entries 1 to 3 follow.
    g_standIn->lines.push_back("Packed files: " + std::to_string(package.Directory.size() > 0 ? package.Directory.size() - 1 : 0));
    for (size_t i = 1; i < package.Directory.size(); ++i) {
        const DirectoryEntry& e = package.Directory[i];
        g_standIn->lines.push_back("  " + e.Kind + "  " + e.FileName + "  " + std::to_string(e.Size) + " bytes");
    }
    g_standIn->lines.push_back("Working folder: " + state.TempDir);

    WNDCLASSA wc{};
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "KestrovaStandIn";
    RegisterClassA(&wc);

    int width = 640, height = 480;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // SizeMode 0 fills the screen, 1 takes the pixel size when both are positive, and 2 takes a
    // percentage of the screen (50 on 1920x1080 gives 960x540); anything else stays 640x480.
    if (s.SizeMode == 0) {
        width = screenW;
        height = screenH;
    } else if (s.SizeMode == 1 && s.WidthPixels > 0 && s.HeightPixels > 0) {
        width = s.WidthPixels;
        height = s.HeightPixels;
    } else if (s.SizeMode == 2 && s.SizePercent > 0) {
        width = screenW * s.SizePercent / 100;
        height = screenH * s.SizePercent / 100;
    }
    const DWORD style = s.Bordered == 1 ? (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) : WS_POPUP;
    RECT frame{0, 0, width, height};
    // The wanted size is the client area; this grows it to the outer size that the style's frame
    // needs.
    AdjustWindowRect(&frame, style, FALSE);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    // Example: screen width 1920 and outer width 656 give (1264 / 100) = 12, times PosXPercent 50
    // = 600.
    const int left = (screenW - w) / 100 * s.PosXPercent, top = (screenH - h) / 100 * s.PosYPercent;
    const std::string caption = TrimRight(WithoutNuls(s.Caption));

    HWND hwnd = CreateWindowExA(s.AlwaysOnTop == 1 ? WS_EX_TOPMOST : 0, "KestrovaStandIn", caption.c_str(), style,
                                left, top, w, h, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) {
        // On failure the StandIn is freed and FormLoaded is never called, so the form count stays
        // unchanged.
        delete g_standIn;
        g_standIn = nullptr;
        return false;
    }
    FormLoaded();
    // Any nonzero StartHidden hides the window; otherwise StartMinimized 1 shows it minimized
    // without taking focus.
    ShowWindow(hwnd, s.StartHidden ? SW_HIDE : (s.StartMinimized == 1 ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL));
    UpdateWindow(hwnd);
    Trace("window", "stand-in host shown [" + caption + "] " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

}  // namespace kestrova
