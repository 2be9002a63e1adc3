/*
 * Thin Win32 wrappers for the hosts, each turning the WindowHandle into an HWND. The style edits
 * read the style long, change bits and write it back. SetWindowRegion builds a GDI region and
 * passes it to the window, and ScreenSnapshot builds a bitmap and palette and passes them to
 * PictureFromBitmap.
 */
#include <windows.h>

#include <vector>

#include "host/window_calls.h"

namespace kestrova {
namespace {
HWND ToHwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
}  // namespace

void RemoveCaptionBar(WindowHandle window) {
    LONG style = GetWindowLongA(ToHwnd(window), GWL_STYLE);
    SetWindowLongA(ToHwnd(window), GWL_STYLE, style & static_cast<LONG>(0xFF3FFFFF));
}

void KeepSystemMenuOnly(WindowHandle window) {
    LONG style = GetWindowLongA(ToHwnd(window), GWL_STYLE);
    SetWindowLongA(ToHwnd(window), GWL_STYLE, (style & static_cast<LONG>(0xFF3BFFFF)) | WS_SYSMENU);
    // SWP_FRAMECHANGED makes the system recompute the non-client frame for the new style; the
    // other flags keep the place, size and stacking.
    SetWindowPos(ToHwnd(window), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void SetTaskbarButton(WindowHandle window, bool shown) {
    LONG ex = GetWindowLongA(ToHwnd(window), GWL_EXSTYLE);
    SetWindowLongA(ToHwnd(window), GWL_EXSTYLE, shown ? (ex | WS_EX_APPWINDOW) : (ex & ~WS_EX_APPWINDOW));
}

void MakeTopmost(WindowHandle window) {
    // Only the stacking changes: NOMOVE and NOSIZE make the zero coordinates ignored.
    SetWindowPos(ToHwnd(window), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool IsTopmost(WindowHandle window) { return (GetWindowLongA(ToHwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void SetWindowRegion(WindowHandle window, const std::vector<std::array<int32_t, 4>>& boxes) {
    HRGN region = nullptr;
    for (const auto& b : boxes) {
        HRGN part = CreateRectRgn(b[0], b[1], b[2], b[3]);
        if (!region) {
            region = part;
            continue;
        }
        // CombineRgn writes the union into region, so each later part is freed at once; with an
        // empty list, region stays null and the window loses its region.
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    // The window owns the region from here; on failure it is ours to free.
    if (!SetWindowRgn(ToHwnd(window), region, TRUE) && region) DeleteObject(region);
}

void SetScreenSaverRunning(bool running) {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
}

// ShowCursor raises a display count, and the cursor shows only once that count reaches zero or
// more.
void ShowMouseCursor() { ShowCursor(TRUE); }

WindowHandle DesktopWindow() { return reinterpret_cast<WindowHandle>(GetDesktopWindow()); }

std::shared_ptr<Picture> ScreenSnapshot(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) {
    HWND h = ToHwnd(window);
    HDC source = GetWindowDC(h);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
    HGDIOBJ firstBitmap = SelectObject(memory, bitmap);
    HPALETTE palette = nullptr, previousPalette = nullptr;
    // The system palette is copied only for a 256-entry palette device; LOGPALETTE already holds
    // one entry, hence room for 255 more in the buffer.
    if ((GetDeviceCaps(source, RASTERCAPS) & RC_PALETTE) && GetDeviceCaps(source, SIZEPALETTE) == 256) {
        std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = 256;
        GetSystemPaletteEntries(source, 0, 256, logical->palPalEntry);
        palette = CreatePalette(logical);
        if (palette) {
            previousPalette = SelectPalette(memory, palette, FALSE);
            RealizePalette(memory);
        }
    }
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // The bitmap and palette leave the memory DC before DeleteDC, so neither is still selected
    // anywhere when handed on.
    SelectObject(memory, firstBitmap);
    if (palette) SelectPalette(memory, previousPalette, FALSE);
    DeleteDC(memory);
    ReleaseDC(h, source);
    return PictureFromBitmap(reinterpret_cast<uintptr_t>(bitmap), reinterpret_cast<uintptr_t>(palette));
}

}  // namespace kestrova
