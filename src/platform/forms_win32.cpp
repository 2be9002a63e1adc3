#include <windows.h>

#include "platform/forms.h"

namespace kestrova {
namespace {
int g_loadedForms = 0;

int TwipsPerPixel(int axis) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, axis) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? 1440 / dpi : 15;
}
}  // namespace

void FormLoaded() { ++g_loadedForms; }

void FormUnloaded() {
    if (g_loadedForms > 0 && --g_loadedForms == 0) PostQuitMessage(0);
}

int LoadedFormCount() { return g_loadedForms; }

int TwipsPerPixelX() { return TwipsPerPixel(LOGPIXELSX); }
int TwipsPerPixelY() { return TwipsPerPixel(LOGPIXELSY); }

int RunMessageLoop() {
    if (g_loadedForms == 0) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Dialog keys (Enter for the default button, Tab) for whichever form is active.
        HWND active = GetActiveWindow();
        if (active && IsDialogMessageA(active, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

}  // namespace kestrova
