#pragma once
// Runs a piece of work in a child process with a time limit, so a test that hangs or crashes
// cannot stop the run. POSIX only: the runner is part of the native build.

#include <functional>
#include <string>

namespace kestrova::conformance {

struct IsolatedRun {
    enum class End { Finished, Failed, TimedOut, Crashed } end = End::Finished;
    std::string output;  // what the work wrote before it ended
    std::string detail;  // why it failed or crashed
};

// `work` writes its output through the given function and returns true on success or false with a
// reason (written after a "\n\x02" separator, so output and reason stay apart).
IsolatedRun RunIsolated(const std::function<bool(const std::function<void(const std::string&)>& write,
                                                 std::string& reason)>& work,
                        unsigned timeoutMs);

}  // namespace kestrova::conformance
