#pragma once
// The recorded suite: which tests there are (index.tsv) and how each one runs (a few keys of its
// test.toml, read line by line: some files use multi-line inline tables a strict reader rejects).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::conformance {

struct Approximations {
    double epsilon = 0.0;
    std::optional<double> maxRelative;
    bool bareNumbers = false;
    std::vector<std::string> numberPatterns;  // regexes; their capture groups compare as numbers
};

struct TestCase {
    std::string dir;    // as index.tsv names it, e.g. "avm1/add"
    std::string path;   // the folder on disk
    std::string flags;  // empty for a plain trace test
    uint32_t numFrames = 0;
    uint32_t numTicks = 0;
    std::optional<double> tickRateMs;
    bool logWarnings = true;
    std::optional<Approximations> approximations;
    // Checks beyond the log that this runner cannot make yet: such a test never counts as passed.
    bool comparesPictures = false;
    bool checksSound = false;

    bool Plain() const { return flags.empty(); }
    bool HasFlag(const std::string& flag) const;
    // Needs no pictures, network or sound: what a trace-only runner can judge fully.
    bool TraceOnly() const;
};

// Reads `suiteRoot`/avm1/index.tsv and each test's test.toml. Errors name the file and line.
struct SuiteLoad {
    std::vector<TestCase> tests;
    std::string error;
};
SuiteLoad LoadSuite(const std::string& suiteRoot);

// The settings of one test.toml text; exposed for the runner's own tests.
void ReadTestToml(const std::string& text, TestCase& test);

}  // namespace kestrova::conformance
