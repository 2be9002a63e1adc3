// Starting programs natively (tools and tests): the first word of the command line, or Application,
// is the program; the tail, if any, is its one argument. "\" in the program's path means "/".
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/system_error.h"
#include "platform/trace.h"

extern char** environ;

namespace kestrova {
namespace {

constexpr long kPollNanoseconds = 5'000'000;

Status Spawn(const ProgramStart& program, pid_t& pid) {
    const std::string_view line = program.CommandLine;
    const std::string_view tail = CommandTail(line);
    std::string file = program.Application;
    if (file.empty()) {
        const size_t end = line.find_first_of(" \t");
        file = std::string(line.substr(0, end));
        if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    }
    file = NativePath(file);
    std::string argument(tail);
    std::vector<char*> argv{file.data()};
    if (!argument.empty()) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failure = posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ);
    Trace("process", std::string(failure == 0 ? "started [" : "could not start [") + program.CommandLine + "]");
    if (failure == 0) return Success();
    errno = failure;  // posix_spawn reports its error as the result, not in errno
    return LastSystemError("cannot start " + program.CommandLine);
}

class PosixProgramRunner final : public IProgramRunner {
public:
    Status Start(const ProgramStart& program) override {
        pid_t pid = 0;
        return Spawn(program, pid);   // the child is reaped by nobody: native callers are short-lived tools
    }

    Result<ProgramRun> Run(const ProgramStart& program, uint32_t timeoutMs) override {
        ProgramRun run;
        pid_t pid = 0;
        TRY(Spawn(program, pid));
        int status = 0;
        for (uint64_t waited = 0;; waited += kPollNanoseconds / 1'000'000) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (done < 0) return run;
            if (waited >= timeoutMs) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return run;
            }
            const timespec pause{0, kPollNanoseconds};
            nanosleep(&pause, nullptr);
        }
        // A program that could not be executed after the fork ends with 127, like a shell reports it.
        run.Ended = WIFEXITED(status);
        run.ExitCode = run.Ended ? static_cast<uint32_t>(WEXITSTATUS(status)) : 0;
        return run;
    }
};

}  // namespace

IProgramRunner& SystemProgramRunner() {
    static PosixProgramRunner runner;
    return runner;
}

}  // namespace kestrova
