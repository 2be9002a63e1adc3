/*
 * Provides the single process-wide ICommandClock, which passes the time of day and blocking sleeps
 * on to the platform clock functions.
 */
#include "commands/command_host.h"
#include "platform/clock.h"

namespace kestrova {
namespace {

class RealClock : public ICommandClock {
public:
    int32_t LocalSecondsOfDay() override { return kestrova::LocalSecondsOfDay(); }
    void Sleep(uint32_t milliseconds) override { SleepMilliseconds(milliseconds); }
};

}  // namespace

ICommandClock& SystemClock() {
    static RealClock clock;
    return clock;
}

}  // namespace kestrova
