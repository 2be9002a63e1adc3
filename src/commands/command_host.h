#pragma once
// What the command engine needs from the host besides IPlayer (src/host/iplayer.h): the desktop
// services of a few commands, and the clock. The window player and the screen saver implement
// ICommandDesktop; tests use recording fakes.

#include <cstdint>
#include <string_view>

namespace kestrova {

class ICommandDesktop {
public:
    virtual ~ICommandDesktop() = default;
    // "DEBUG": a modal information message box over the movie form; returns when it is closed.
    virtual void ShowInformation(std::string_view title, std::string_view text) = 0;
    // The "Configure..." item of the player's context menu (hidden when there is no "default" set).
    virtual void SetConfigureItemVisible(bool visible) = 0;
};

// Time of day and blocking waits, apart so tests need not wait.
class ICommandClock {
public:
    virtual ~ICommandClock() = default;
    virtual int32_t LocalSecondsOfDay() = 0;            // seconds since local midnight, 0 to 86399
    virtual void Sleep(uint32_t milliseconds) = 0;      // blocks the calling thread
};

// The real clock: local time of the system, and a blocking sleep.
ICommandClock& SystemClock();

}  // namespace kestrova
