#pragma once
// The host interface: everything outside the host reaches the movie window, the movie control and
// the host's behaviour through it. One host exists per run (a window player or a screen saver); the
// members below are in their fixed slot order, and a property's read and write halves are two
// overloads of one name.
//
// Units: Move, Resize and OnMove take screen pixels. Move and Resize read kNotGiven as "keep the
// present value". OnKeyDown's Shift is the mask 1 Shift, 2 Ctrl, 4 Alt; its KeyCode a virtual-key
// code. Adjust writes a movie-to-window transform: movie pixel (x, y) lands at window pixel
// (x * sx + tx, y * sy + ty). Members whose names begin with On are notifications from the movie
// form, its window procedures and the console; the others are requests.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// Move and Resize: an argument that was not given.
inline constexpr int32_t kNotGiven = 2147483647;

// Mode of a host that runs normally (always so for the window player).
inline constexpr int32_t kModeRun = 1;

class IPlayer {
public:
    virtual ~IPlayer() = default;

    virtual void Caption(std::string_view s) = 0;                                         //  0
    virtual void Events(bool enabled) = 0;                                                //  1
    virtual int32_t MediahWnd() = 0;                                                      //  2 0 when unreadable
    virtual void MediaShow(bool fShow) = 0;                                               //  3
    virtual void Move(int32_t x = kNotGiven, int32_t y = kNotGiven) = 0;                  //  4
    virtual void MovieName(std::string_view sMovie) = 0;                                  //  5 write
    virtual std::string MovieName() = 0;                                                  //  6 read
    virtual void Resize(int32_t w = kNotGiven, int32_t h = kNotGiven) = 0;                //  7
    virtual void OnMove(int32_t x, int32_t y) = 0;                                        //  8
    virtual void SetFrame(int32_t n) = 0;                                                 //  9
    virtual void Show() = 0;                                                              // 10
    virtual void Shape(std::string_view sRegion) = 0;                                     // 11
    virtual void OnConsole(std::string_view sButton) = 0;                                 // 12
    virtual int32_t GetFrame() = 0;                                                       // 13
    virtual void Hide() = 0;                                                              // 14
    virtual bool IsPlaying() = 0;                                                         // 15
    virtual void OnKeyDown(int16_t keyCode, int16_t shift) = 0;                           // 16
    virtual void Play() = 0;                                                              // 17
    virtual void OnQuality(std::string_view sQuality) = 0;                                // 18
    virtual void OnResize() = 0;                                                          // 19
    virtual void StopPlay() = 0;                                                          // 20
    virtual void Create() = 0;                                                            // 21
    virtual void OnCommand(std::string_view sCmd, std::string_view sArgs) = 0;            // 22 never fails
    virtual void GetDesktop() = 0;                                                        // 23
    virtual void OnLoad() = 0;                                                            // 24
    virtual void Suicide() = 0;                                                           // 25
    virtual void OnUnload() = 0;                                                          // 26
    virtual void ShowMenu() = 0;                                                          // 27
    virtual int32_t hwnd() = 0;                                                           // 28 the movie form
    virtual void OnBeginMove() = 0;                                                       // 29
    virtual void OnEndMove() = 0;                                                         // 30
    virtual void OnClick() = 0;                                                           // 31
    virtual void OnMouseMove() = 0;                                                       // 32
    virtual void Start() = 0;                                                             // 33
    virtual int32_t Mode() = 0;                                                           // 34
    virtual void Adjust(float& sx, float& sy, float& tx, float& ty) = 0;                  // 35
    virtual std::string Variable(std::string_view sName) = 0;                             // 36 "" on failure
    virtual void Variable(std::string_view sName, std::string_view sValue) = 0;           // 37
    virtual void WindowState(int32_t lNewState) = 0;                                      // 38
};

}  // namespace kestrova
