// The native program runner (tools and tests on Linux); the Windows one is exercised by
// tools_helper_programs_tests under Wine.
#include "platform/processes.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

#ifndef _WIN32
TEST(SystemProgramRunner, ExitCodesStartFailuresAndTimeLimits) {
    IProgramRunner& runner = SystemProgramRunner();
    struct Case { const char* name; ProgramStart start; uint32_t limitMs; bool started, ended; uint32_t code; };
    const Case cases[] = {
        {"ends well", {"", "/bin/true", WindowShow::Hidden}, 60000, true, true, 0},
        {"ends badly", {"", "/bin/false", WindowShow::Hidden}, 60000, true, true, 1},
        // Split into three arguments, "a = b" would be a false comparison; as one it is a non-empty text.
        {"tail is one argument", {"/bin/test", "test a = b", WindowShow::Hidden}, 60000, true, true, 0},
        {"application wins over the first word", {"/bin/false", "/bin/true", WindowShow::Hidden}, 60000, true, true, 1},
        {"missing program", {"", "/no/such/program x", WindowShow::Hidden}, 60000, false, false, 0},
        {"ended at its time limit", {"", "/bin/sleep 30", WindowShow::Hidden}, 50, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ProgramRun> run = runner.Run(c.start, c.limitMs);
        ASSERT_EQ(run.ok(), c.started);
        if (!c.started) {
            EXPECT_NE(run.error().message().find("cannot start /no/such/program x: "), std::string::npos)
                << run.error().message();
            continue;
        }
        EXPECT_EQ(run->Ended, c.ended);
        if (c.ended) {
            EXPECT_EQ(run->ExitCode, c.code);
        }
    }
}
#endif

}  // namespace
}  // namespace kestrova
