#pragma once
// Starting other programs: the helpers that come with a package (inflate, Register.exe) and the
// uninstall program. Command lines are Windows command lines: the program's name, then its tail.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace kestrova {

enum class WindowShow : uint8_t {
    Hidden,
    MinimizedFocused,   // a minimized window that gets the focus, as a helper that may show one
};

struct ProgramStart {
    std::string Application;   // the program file; empty: the system looks up the command line's first word
    std::string CommandLine;   // what the program receives, its own name first
    WindowShow Show = WindowShow::Hidden;
};

// How a program that was started went.
struct ProgramRun {
    bool Ended = false;        // ended by itself within the time limit
    uint32_t ExitCode = 0;     // meaningful only when Ended
};

class IProgramRunner {
public:
    virtual ~IProgramRunner() = default;
    // Starts the program and returns at once; fails, with the system's reason, when it cannot start.
    virtual Status Start(const ProgramStart& program) = 0;
    // Starts the program and waits up to timeoutMs for it to end. A program still running then is
    // ended, so nothing it does can overtake what the caller does next. Fails when it cannot start.
    virtual Result<ProgramRun> Run(const ProgramStart& program, uint32_t timeoutMs) = 0;
};

// The system's runner: CreateProcess on Windows; natively the first word is the program and the
// rest of the line, if any, its one argument.
IProgramRunner& SystemProgramRunner();

// What a program takes as its command tail: the text after its own name (quoted or not) and the
// blanks and tabs behind it.
std::string_view CommandTail(std::string_view commandLine);

// A program path as the first word of a command line: in quotes when it holds a blank or tab.
std::string QuotedProgram(std::string_view path);

}  // namespace kestrova
