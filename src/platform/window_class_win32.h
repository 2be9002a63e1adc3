#pragma once
// For Win32 sources only: a window class whose windows each belong to one C++ object. The object
// comes in as the creation parameter, is kept in GWLP_USERDATA, and receives every message through
// HandleMessage(WindowHandle, message, wParam, lParam); nothing reaches it after WM_NCDESTROY.

#include <windows.h>

#include "platform/forms.h"
#include "platform/trace.h"
#include "platform/twips.h"

namespace kestrova {

template <typename T>
LRESULT CALLBACK ObjectWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCCREATE) {
        auto* created = static_cast<T*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self) return DefWindowProcA(h, m, w, l);   // messages before WM_NCCREATE
    if (m == WM_NCDESTROY) SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    try {
        return self->HandleMessage(reinterpret_cast<WindowHandle>(h), m, w, l);
    } catch (...) {
        Trace("window", "a window event failed");   // a failure never leaves through Windows
        return 0;
    }
}

// Registers the class once per process; false when it cannot be registered.
inline bool RegisterObjectWindowClass(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = name;
    WNDCLASSA existing{};
    return GetClassInfoA(wc.hInstance, name, &existing) || RegisterClassA(&wc) != 0;
}

// Places a window with twips, as the forms measure: SetWindowPos with the nearest pixels; `flags`
// may hold SWP_NOMOVE or SWP_NOSIZE to keep that half.
inline void PlaceWindowTwips(HWND window, double left, double top, double width, double height, UINT flags) {
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    SetWindowPos(window, nullptr, PixelsFromTwips(left, tx), PixelsFromTwips(top, ty), PixelsFromTwips(width, tx),
                 PixelsFromTwips(height, ty), flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace kestrova
