// Starting programs with CreateProcessA; waiting with WaitForSingleObject.
#include <windows.h>

#include <vector>

#include "platform/processes.h"
#include "platform/system_error.h"
#include "platform/trace.h"

namespace kestrova {
namespace {

// A program that was asked to end after its time limit gets this long to go.
constexpr DWORD kTerminateWaitMs = 5000;

// CreateProcessA-based runner; every handle it gets is closed before it returns.
class Win32ProgramRunner final : public IProgramRunner {
public:
    Status Start(const ProgramStart& program) override {
        PROCESS_INFORMATION pi{};
        TRY(Create(program, pi));
        // Both handles are closed at once, leaving the program running with nobody waiting on it.
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return Success();
    }

    Result<ProgramRun> Run(const ProgramStart& program, uint32_t timeoutMs) override {
        ProgramRun run;
        PROCESS_INFORMATION pi{};
        TRY(Create(program, pi));
        CloseHandle(pi.hThread);
        // INFINITE is 0xFFFFFFFF, so larger limits are clamped to INFINITE - 1 and every wait
        // ends.
        const DWORD limit = timeoutMs >= INFINITE ? INFINITE - 1 : timeoutMs;
        if (WaitForSingleObject(pi.hProcess, limit) == WAIT_OBJECT_0) {
            DWORD code = 0;
            // Ended is set only when the exit code could be read.
            run.Ended = GetExitCodeProcess(pi.hProcess, &code) != 0;
            run.ExitCode = code;
        } else {
            Trace("process", "time limit reached, ending [" + program.CommandLine + "]");
            // The program is ended with exit code 1, and Ended stays false.
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, kTerminateWaitMs);
        }
        CloseHandle(pi.hProcess);
        return run;
    }

private:
    static Status Create(const ProgramStart& program, PROCESS_INFORMATION& pi) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        // MinimizedFocused maps to SW_SHOWMINIMIZED.
        si.wShowWindow = program.Show == WindowShow::Hidden ? SW_HIDE : SW_SHOWMINIMIZED;
        // CreateProcessA may write into the command line, so it gets a copy of its own.
        std::vector<char> line(program.CommandLine.begin(), program.CommandLine.end());
        line.push_back('\0');
        // A null application makes CreateProcessA take the program from the first word of the
        // command line.
        const char* application = program.Application.empty() ? nullptr : program.Application.c_str();
        const BOOL ok = CreateProcessA(application, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        if (!ok) {
            Error error = LastSystemError("cannot start " + program.CommandLine);
            Trace("process", "could not start [" + program.CommandLine + "]: " + error.message());
            return error;
        }
        Trace("process", "started [" + program.CommandLine + "]");
        return Success();
    }
};

}  // namespace

IProgramRunner& SystemProgramRunner() {
    static Win32ProgramRunner runner;
    return runner;
}

}  // namespace kestrova
