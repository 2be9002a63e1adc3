/*
 * Reads the local wall clock as seconds since midnight, and puts the calling thread to sleep.
 */
#include "platform/clock.h"

#include <windows.h>

namespace kestrova {

int32_t LocalSecondsOfDay() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
}

void SleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace kestrova
