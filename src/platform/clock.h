#pragma once
// The local time of day and a blocking wait.

#include <cstdint>

namespace kestrova {

// Seconds since local midnight, 0 to 86399.
int32_t LocalSecondsOfDay();

// Blocks the calling thread.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace kestrova
