#pragma once
// The few direct window-system calls of the hosts, each thin: styles, stacking, regions, the
// screen-saver-running flag, the cursor and the screen snapshot.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms.h"

namespace kestrova {

// Removes the caption bar (WS_CAPTION) from a window's style.
void RemoveCaptionBar(WindowHandle window);
// A borderless window keeps its system menu (for the taskbar button) and loses caption and sizing
// frame; the frame is recomputed.
void KeepSystemMenuOnly(WindowHandle window);
// Whether the window has a taskbar button of its own (WS_EX_APPWINDOW).
void SetTaskbarButton(WindowHandle window, bool shown);
void MakeTopmost(WindowHandle window);
bool IsTopmost(WindowHandle window);

// The window's region: the union of boxes (left, top, right, bottom in pixels, right and bottom
// exclusive), or none for an empty list. The window owns the region it is given.
void SetWindowRegion(WindowHandle window, const std::vector<std::array<int32_t, 4>>& boxes);

// Tells the system that a screen saver runs (task switching keys then do nothing) or no longer runs.
void SetScreenSaverRunning(bool running);
void ShowMouseCursor();

WindowHandle DesktopWindow();
// A picture holding a copy of that rectangle (pixels) of the window's device context; for a
// palette screen the picture carries the system palette too.
std::shared_ptr<Picture> ScreenSnapshot(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);

}  // namespace kestrova
