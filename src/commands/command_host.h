#pragma once
// What the command engine needs from the movie host: the IPlayer members that commands, events and
// saved variables call, and the few desktop services they use. The window player and the screen saver
// implement it (IPlayer can derive from it: the names are IPlayer's, property writes take "Set");
// tests implement it with a recording fake.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// "Not given" for Move and Resize: that coordinate or size keeps its present value.
inline constexpr int32_t kNotGiven = 2147483647;

class ICommandHost {
public:
    virtual ~ICommandHost() = default;

    // --- the movie in the control
    virtual std::string Variable(std::string_view name) = 0;                      // "" when it cannot be read
    virtual void SetVariable(std::string_view name, std::string_view value) = 0;  // failures ignored
    virtual int32_t GetFrame() = 0;                                               // the current frame
    virtual bool IsPlaying() = 0;
    virtual void Play() = 0;
    virtual void StopPlay() = 0;
    virtual std::string MovieName() = 0;                                          // MoviePath
    virtual void SetMovieName(std::string_view movie) = 0;                        // loads it when it exists

    // --- the movie form
    virtual void SetCaption(std::string_view caption) = 0;
    virtual void Show() = 0;                      // both let pending window messages run
    virtual void Hide() = 0;
    virtual void SetWindowState(int32_t state) = 0;   // 0 normal, 1 minimized, 2 maximized
    virtual void Move(int32_t x, int32_t y) = 0;      // screen pixels; kNotGiven keeps that coordinate
    virtual void Resize(int32_t width, int32_t height) = 0;
    virtual uintptr_t Hwnd() = 0;                     // the movie form's window
    virtual void SetEvents(bool enabled) = 0;     // tiEvent off, interval 50 ms, on when enabled
    virtual void Suicide() = 0;                   // begins the end of the run; must set Quitting

    // --- the desktop
    // A modal information message box; returns when the user has closed it.
    virtual void ShowInformation(std::string_view title, std::string_view text) = 0;
    // The "Configure..." item of the player's context menu.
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
