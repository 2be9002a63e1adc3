#pragma once
// A program runner that records what it was asked to start and lets a test play the program.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/resources.h"

namespace kestrova::testing {

class FakeProgramRunner : public IProgramRunner {
public:
    struct Call {
        ProgramStart program;
        bool waited = false;
        uint32_t timeoutMs = 0;
    };
    std::vector<Call> calls;
    // Plays the program when set; its answer is what Run returns. Unset: every program "starts" and
    // ends at once with exit code 0.
    std::function<ProgramRun(const ProgramStart&)> play;
    bool canStart = true;

    Status Start(const ProgramStart& program) override {
        calls.push_back({program, false, 0});
        if (!canStart) return Fail("cannot start " + program.CommandLine);
        if (play) play(program);
        return Success();
    }
    Result<ProgramRun> Run(const ProgramStart& program, uint32_t timeoutMs) override {
        calls.push_back({program, true, timeoutMs});
        if (!canStart) return Fail("cannot start " + program.CommandLine);
        if (play) return play(program);
        return ProgramRun{true, 0};
    }
};

class FakeResources : public IResourceSource {
public:
    std::map<std::string, std::vector<uint8_t>> custom;
    Result<std::vector<uint8_t>> CustomResource(std::string_view name) override {
        auto it = custom.find(std::string(name));
        if (it == custom.end()) return Fail("no resource " + std::string(name), ErrorCode::NotFound);
        return it->second;
    }
};

}  // namespace kestrova::testing
