#pragma once
// The one host of the run and the process-wide values the hosts own.

#include <cstdint>

#include "host/iplayer.h"

namespace kestrova {

// The active host, a window player or a screen saver: set by start-up once it is created, kept for
// the whole run. Null before that (callers then have nothing to act on).
IPlayer* Host();
void SetHost(IPlayer* host);

struct HostState {
    // The window's outer size in pixels right after Create; the size lock clamps to them.
    int32_t WindowPixelWidth = 0;
    int32_t WindowPixelHeight = 0;
    // True when the control window search found the original control's window class: movie paths
    // then go to the control plainly rather than as "file://" URLs. Our own control window is found
    // as an "ATL:" class, so it stays false.
    bool FlashWindowFound = false;
    // False while the player has hidden the mouse cursor.
    bool CursorShown = true;
};

HostState& HostValues();

}  // namespace kestrova
