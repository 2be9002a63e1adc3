/*
 * Keeps one hidden Win32 popup window as the menu form and reports its lifetime through FormLoaded
 * and FormUnloaded. g_menuForm is the single handle. It is cleared on the window's last message,
 * so a later LoadMenuForm creates a new window. SetMenuItems only stores the flags in g_items.
 */
#include <windows.h>

#include "platform/forms.h"
#include "platform/trace.h"
#include "ui/menu_form.h"

namespace kestrova {
namespace {

HWND g_menuForm = nullptr;
MenuItems g_items;

LRESULT CALLBACK MenuFormProc(HWND h, UINT m, WPARAM w, LPARAM l) noexcept {
    if (m == WM_NCDESTROY) {
        // Default processing runs first, and the handle is cleared and the form counted as
        // unloaded only after it.
        LRESULT r = DefWindowProcA(h, m, w, l);
        g_menuForm = nullptr;
        FormUnloaded();
        return r;
    }
    return DefWindowProcA(h, m, w, l);
}

}  // namespace

void LoadMenuForm() {
    if (g_menuForm) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = MenuFormProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestrovaMenu";
    // A second registration of the same class fails, and that failure is ignored. CreateWindowExA
    // still finds the class registered the first time.
    RegisterClassA(&wc);
    g_menuForm = CreateWindowExA(0, "KestrovaMenu", "FMenu", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (g_menuForm) FormLoaded();
    Trace("window", "menu form loaded");
}

void UnloadMenuForm() {
    if (!g_menuForm) return;
    Trace("window", "menu form unloaded");
    DestroyWindow(g_menuForm);
}

void SetMenuItems(const MenuItems& items) { g_items = items; }

}  // namespace kestrova
