/*
 * Gives the local time of day in seconds through localtime_r, and sleeps with std::this_thread.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kestrova {

int32_t LocalSecondsOfDay() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // On failure the result is 0, the same as midnight.
    if (!localtime_r(&now, &local)) return 0;
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kestrova
