/*
 * Gives command tests a player, a desktop and a clock whose state lives in public fields that
 * tests set and read directly. Calls that change the player's window or playback append a text
 * entry to calls in the order made, while frame and variables are only stored. FakeDesktop keeps
 * each information box. FakeClock moves its time of day by each sleep instead of waiting.
 */
#pragma once
// A movie host for command tests: movie variables in a map, a frame and a playing state the test
// sets, and a record of the requests the commands made. Members no command calls do nothing.

#include <map>
#include <string>
#include <vector>

#include "commands/command_host.h"
#include "host/iplayer.h"

namespace kestrova::testing {

class FakePlayer : public IPlayer {
public:
    std::map<std::string, std::string> variables;   // what the movie holds
    std::vector<std::string> calls;                 // "Show", "Caption Title", "WindowState 2", ...
    int32_t frame = 0;
    bool playing = true;
    // Starts false until a command calls Events.
    bool eventsEnabled = false;
    std::string movieName;

    void Caption(std::string_view s) override { calls.push_back("Caption " + std::string(s)); }
    void Events(bool enabled) override {
        eventsEnabled = enabled;
        calls.push_back(enabled ? "Events on" : "Events off");
    }
    // Window handles are always 0.
    int32_t MediahWnd() override { return 0; }
    void MediaShow(bool) override {}
    void Move(int32_t x, int32_t y) override { calls.push_back("Move " + std::to_string(x) + " " + std::to_string(y)); }
    // The name is stored but not recorded in calls.
    void MovieName(std::string_view sMovie) override { movieName = std::string(sMovie); }
    std::string MovieName() override { return movieName; }
    void Resize(int32_t w, int32_t h) override {
        calls.push_back("Resize " + std::to_string(w) + " " + std::to_string(h));
    }
    void OnMove(int32_t, int32_t) override {}
    // The frame is stored but not recorded; GetFrame returns it as set.
    void SetFrame(int32_t n) override { frame = n; }
    void Show() override { calls.push_back("Show"); }
    void Shape(std::string_view) override {}
    void OnConsole(std::string_view) override {}
    int32_t GetFrame() override { return frame; }
    void Hide() override { calls.push_back("Hide"); }
    bool IsPlaying() override { return playing; }
    void OnKeyDown(int16_t, int16_t) override {}
    // Play and StopPlay both change playing and record the call, so tests can check the state and
    // the order.
    void Play() override {
        playing = true;
        calls.push_back("Play");
    }
    void OnQuality(std::string_view) override {}
    void OnResize() override {}
    void StopPlay() override {
        playing = false;
        calls.push_back("StopPlay");
    }
    void Create() override {}
    void OnCommand(std::string_view, std::string_view) override {}
    void GetDesktop() override {}
    void OnLoad() override {}
    void Suicide() override { calls.push_back("Suicide"); }
    void OnUnload() override {}
    void ShowMenu() override {}
    int32_t hwnd() override { return 0; }
    void OnBeginMove() override {}
    void OnEndMove() override {}
    void OnClick() override {}
    void OnMouseMove() override {}
    void Start() override {}
    // Always reports the run mode.
    int32_t Mode() override { return kModeRun; }
    void Adjust(float&, float&, float&, float&) override {}
    // An unknown name gives an empty string, the same as a stored empty value.
    std::string Variable(std::string_view sName) override {
        auto it = variables.find(std::string(sName));
        return it == variables.end() ? std::string() : it->second;
    }
    void Variable(std::string_view sName, std::string_view sValue) override {
        // Setting a variable again overwrites the old value.
        variables[std::string(sName)] = std::string(sValue);
    }
    void WindowState(int32_t lNewState) override { calls.push_back("WindowState " + std::to_string(lNewState)); }
};

class FakeDesktop : public ICommandDesktop {
public:
    // Boxes are kept in the order they were shown.
    std::vector<std::pair<std::string, std::string>> boxes;   // title, text
    bool configureVisible = true;

    void ShowInformation(std::string_view title, std::string_view text) override {
        boxes.emplace_back(std::string(title), std::string(text));
    }
    void SetConfigureItemVisible(bool visible) override { configureVisible = visible; }
};

// A clock that never waits: it records the sleeps and moves its time of day by them.
class FakeClock : public ICommandClock {
public:
    // The clock starts at noon, which is 43200 seconds.
    int32_t secondsOfDay = 12 * 3600;
    std::vector<uint32_t> sleeps;   // milliseconds

    int32_t LocalSecondsOfDay() override { return secondsOfDay; }
    void Sleep(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        // Only whole seconds are added, and each call drops its remainder: Sleep(1500) adds 1
        // second, and two calls of Sleep(500) add 0. Time wraps at midnight, so 86399 plus 2000 ms
        // gives 1.
        secondsOfDay = static_cast<int32_t>((secondsOfDay + milliseconds / 1000) % 86400);
    }
};

}  // namespace kestrova::testing
