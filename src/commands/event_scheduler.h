#pragma once
// Timed events: the project's EVENT records fire when the movie reaches their frames, one per tick of
// the movie form's 50 ms timer, as if the movie had sent their command. Also the SLEEP command.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "startup/project_file.h"

namespace kestrova {

inline constexpr uint32_t kEventTimerMilliseconds = 50;

// The first armed entry due at frame: on its frame, or a tick that missed it, up to one second's
// worth of frames later (only the exact frame when the frame rate is -1 or 0). Nothing when none is.
EventEntry* DueEvent(std::vector<EventEntry>& table, int32_t frame, int32_t frameRate);

// One scheduling step. A due CONTROL entry re-arms (and is never marked fired); any other is marked
// fired and then run through runCommand(word, object).
using RunCommand = std::function<void(std::string_view word, std::string_view args)>;
void CheckEvents(std::vector<EventEntry>& table, int32_t frame, int32_t frameRate, const RunCommand& runCommand);

// The CONTROL action: "RESET EVENTS" (any case, not trimmed) re-arms every entry at or after frame.
void ResetEvents(std::vector<EventEntry>& table, std::string_view object, int32_t frame);

// h * 3600 + m * 60 + s.
int32_t SecondsOfDay(int32_t h, int32_t m, int32_t s);
// Seconds from now (seconds since midnight) until the time h:m:s, the next day when it is not later
// today: 1 to 86400.
int32_t SecondsUntil(int32_t h, int32_t m, int32_t s, int32_t now);

struct TimeOfDay {
    int32_t hour = 0, minute = 0, second = 0;
};
// "h:mm:ss" or "h:mm"; a part that is no number in 0-23 (hours) or 0-59 reads as 0, and a text
// without ":" is no time at all (0:00:00).
TimeOfDay ParseTimeOfDay(std::string_view text);

// How long SLEEP blocks, in seconds: "FOR h:mm:ss" or "UNTIL h:mm:ss" (mode in any case); nothing
// for an argument that asks for no sleep (blank, no blank inside, another mode).
std::optional<int32_t> SleepSeconds(std::string_view args, int32_t now);

}  // namespace kestrova
