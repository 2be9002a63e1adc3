/*
 * Chooses and runs the project's timed events and works out how long SLEEP lasts. CheckEvents asks
 * DueEvent for the first armed entry in table order. For a CONTROL entry it re-arms entries. For
 * any other entry it marks the entry fired before running its command, so a command that makes the
 * scheduler run again sees the entry as already fired. The time helpers turn h:mm or h:mm:ss text
 * into seconds for SleepSeconds.
 */
#include "commands/event_scheduler.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "platform/trace.h"

namespace kestrova {
namespace {

constexpr int32_t kSecondsPerDay = 24 * 3600;

// A part of a time: decimal digits only, at most max; anything else reads as 0.
int32_t TimePart(std::string_view text, int32_t max) {
    std::string part = Trim(text);
    // A part has at most two digits, so std::stoi below cannot fail or overflow.
    if (part.empty() || part.size() > 2 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    int32_t value = std::stoi(part);
    return value <= max ? value : 0;
}

}  // namespace

EventEntry* DueEvent(std::vector<EventEntry>& table, int32_t frame, int32_t frameRate) {
    for (EventEntry& entry : table) {
        if (entry.Fired) continue;
        // 64-bit: a frame far from the entry's must not wrap around into the window.
        int64_t late = int64_t(frame) - int64_t(entry.Frame);
        // For example, at rate 12 an entry at frame 100 is due from frame 100 to frame 111 but not
        // at 112. With a rate of 0 or below, only frame 100 is due.
        if (late == 0 || (late > 0 && late < frameRate)) return &entry;
    }
    return nullptr;
}

void CheckEvents(std::vector<EventEntry>& table, int32_t frame, int32_t frameRate, const RunCommand& runCommand) {
    EventEntry* entry = DueEvent(table, frame, frameRate);
    if (!entry) return;
    if (entry->ActionWord == "CONTROL") {
        Trace("event", "frame " + std::to_string(frame) + ": CONTROL [" + entry->Object + "]");
        ResetEvents(table, entry->Object, entry->Frame);
        return;
    }
    entry->Fired = true;
    runCommand(entry->ActionWord, entry->Object);
}

void ResetEvents(std::vector<EventEntry>& table, std::string_view object, int32_t frame) {
    if (ToUpper(object) != "RESET EVENTS") return;
    for (EventEntry& entry : table) {
        if (entry.Frame >= frame) entry.Fired = false;
    }
}

int32_t SecondsOfDay(int32_t h, int32_t m, int32_t s) { return h * 3600 + m * 60 + s; }

int32_t SecondsUntil(int32_t h, int32_t m, int32_t s, int32_t now) {
    int32_t target = SecondsOfDay(h, m, s);
    // For example, now 86000 with a target of 10:00 (36000) gives 36400. When now equals the
    // target, the result is a full 86400.
    return now < target ? target - now : target + kSecondsPerDay - now;
}

TimeOfDay ParseTimeOfDay(std::string_view text) {
    if (text.find(':') == std::string_view::npos) return {};
    std::vector<std::string> parts = Split(text, ":");
    // The text has at least one colon, so parts[1] always exists. For example, "7:30" gives 7, 30,
    // 0 and "25:10" gives 0, 10, 0.
    if (parts.size() > 3) return {};
    TimeOfDay time;
    time.hour = TimePart(parts[0], 23);
    time.minute = TimePart(parts[1], 59);
    if (parts.size() == 3) time.second = TimePart(parts[2], 59);
    return time;
}

std::optional<int32_t> SleepSeconds(std::string_view args, int32_t now) {
    std::string trimmed = Trim(args);
    // A blank inside the trimmed text must separate the mode from the time. For example, "FOR
    // 1:30" gives 5400 seconds.
    if (trimmed.empty() || trimmed.find(' ') == std::string::npos) return std::nullopt;
    std::string mode = ToUpper(Trim(GetField(args, 1, " ")));
    TimeOfDay time = ParseTimeOfDay(ToUpper(Trim(GetField(args, 2, " "))));
    if (mode == "FOR") return SecondsOfDay(time.hour, time.minute, time.second);
    if (mode == "UNTIL") return SecondsUntil(time.hour, time.minute, time.second, now);
    return std::nullopt;
}

}  // namespace kestrova
