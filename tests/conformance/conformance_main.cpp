// The conformance runner: plays every movie of the recorded suite, compares its log with what the
// real player wrote, prints the scores and fails when a test on the pass list fails.
//
//   kestrova_conformance [--suite DIR] [--pass-list FILE] [--timeout SECONDS] [--only TEXT]
//                        [--groups] [--show TEST] [--results FILE] [--add-passing]
//
// The suite is KESTROVA_CONFORMANCE_SUITE, else the first folder of KESTROVA_CONFORMANCE_CANDIDATES (a |-separated list
// set by the build: ../shared/conformance beside the checkout) that exists. Without a suite the
// runner says so and exits with 77, which CTest counts as skipped.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compare.h"
#include "isolate.h"
#include "play.h"
#include "suite.h"

using namespace kestrova::conformance;

namespace {

constexpr int kSkipped = 77;
constexpr unsigned kDefaultTimeoutSeconds = 20;

struct Options {
    std::string suite;
    // Set by the build; --pass-list replaces it.
    std::string passList = KESTROVA_CONFORMANCE_PASS_LIST;
    unsigned timeoutSeconds = kDefaultTimeoutSeconds;
    std::string only;
    std::string show;
    std::string results;
    bool groups = false;
    bool addPassing = false;
};

struct Outcome {
    const TestCase* test = nullptr;
    bool passed = false;
    std::string why;  // for a failure: "line N", "timed out", "crashed (signal 6)", ...
    // Its line stays 0 unless the log was compared and differed; the printing code uses a nonzero
    // line to tell a log difference from a timeout, crash or load failure.
    Mismatch mismatch;
    std::string log;
};

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The environment variable is returned without checking that the folder exists; main then insists
// on an avm1 folder inside whatever suite it ends up with.
std::string FindSuite() {
    if (const char* set = std::getenv("KESTROVA_CONFORMANCE_SUITE")) return set;
    std::stringstream candidates(KESTROVA_CONFORMANCE_CANDIDATES);
    std::string candidate;
    while (std::getline(candidates, candidate, '|')) {
        if (IsFolder(candidate)) return candidate;
    }
    return "";
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps "\r\n" as it is in the file, so the expected output and the log go through
    // the same NormaliseLog.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Trailing "\r" and spaces are trimmed so a list edited with other line ends still matches test
// folders exactly; blank lines and lines starting with '#' are skipped. A file that cannot be
// opened gives an empty list.
std::vector<std::string> ReadPassList(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') names.push_back(line);
    }
    return names;
}

// Plays the test in a separate run bounded by the timeout in milliseconds, and turns how that run
// ended into an Outcome. Only a run that finished has its log compared with the recorded
// output.txt.
Outcome RunTest(const TestCase& test, unsigned timeoutSeconds) {
    Outcome outcome;
    outcome.test = &test;
    IsolatedRun run = RunIsolated(
        [&](const auto& write, std::string& reason) {
            return PlayTest(test, [&](const std::string& text) {
                // A warning the test does not log is left out here, where the test's settings are known.
                if (!test.logWarnings && text.rfind("Warning: ", 0) == 0) return;
                write(text);
            }, reason);
        },
        timeoutSeconds * 1000u);
    // Normalised before the end is checked, so --show prints the log even of a run that timed out
    // or crashed.
    outcome.log = NormaliseLog(run.output);
    switch (run.end) {
    case IsolatedRun::End::TimedOut: outcome.why = "timed out"; return outcome;
    case IsolatedRun::End::Crashed: outcome.why = "crashed (" + run.detail + ")"; return outcome;
    case IsolatedRun::End::Failed: outcome.why = "not loaded (" + run.detail + ")"; return outcome;
    case IsolatedRun::End::Finished: break;
    }
    std::string expected = NormaliseLog(ReadFile(test.path + "/output.txt"));
    auto mismatch = Compare(expected, outcome.log, test.approximations);
    if (!mismatch) {
        // A log that matches is still no pass when the test also compares pictures or checks
        // sound, which this runner does not do.
        outcome.passed = !test.comparesPictures && !test.checksSound;
        if (!outcome.passed) outcome.why = test.comparesPictures ? "pictures not compared" : "sound not checked";
        return outcome;
    }
    outcome.mismatch = *mismatch;
    outcome.why = "line " + std::to_string(mismatch->line);
    return outcome;
}

// Prints "label: passed/total" over the tests the predicate selects; a test outside the selection
// counts in neither number.
void PrintScore(const char* label, const std::vector<Outcome>& outcomes, bool (*counts)(const TestCase&)) {
    size_t passed = 0, total = 0;
    for (const Outcome& o : outcomes) {
        if (!counts(*o.test)) continue;
        ++total;
        if (o.passed) ++passed;
    }
    std::printf("%s: %zu/%zu\n", label, passed, total);
}

// Failures grouped by where they first differ, biggest groups first.
void PrintGroups(const std::vector<Outcome>& outcomes) {
    // std::map orders the groups by key, and stable_sort keeps that order among groups of equal
    // size, so the listing is the same from run to run.
    std::map<std::string, std::vector<const Outcome*>> groups;
    for (const Outcome& o : outcomes) {
        if (o.passed) continue;
        // A failure without a log difference is grouped by its reason up to " (", so "crashed
        // (signal 6)" and "crashed (signal 11)" share one group.
        std::string key = o.mismatch.line ? "expected: " + o.mismatch.expected + "\n     got: " + o.mismatch.actual
                                          : o.why.substr(0, o.why.find(" ("));
        groups[key].push_back(&o);
    }
    std::vector<std::pair<std::string, std::vector<const Outcome*>>> sorted(groups.begin(), groups.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    for (const auto& [key, members] : sorted) {
        std::printf("\n== %zu: %s\n", members.size(), key.c_str());
        for (const Outcome* o : members) {
            std::printf("   %s [%s]%s%s\n", o->test->dir.c_str(), o->test->flags.c_str(), o->mismatch.line ? " line " : "",
                        o->mismatch.line ? std::to_string(o->mismatch.line).c_str() : "");
        }
    }
}

// One tab-separated line per test: folder, flags, "pass" or the reason, then the first expected
// and actual lines, which are empty for a pass and for a failure that never reached comparison.
void WriteResults(const std::string& path, const std::vector<Outcome>& outcomes) {
    std::ofstream out(path);
    for (const Outcome& o : outcomes) {
        out << o.test->dir << '\t' << o.test->flags << '\t' << (o.passed ? "pass" : o.why) << '\t'
            << o.mismatch.expected << '\t' << o.mismatch.actual << '\n';
    }
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as this option's value; when none is left it returns false, and
        // the option falls through to the error below.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string number;
        if (arg == "--suite" && value(options.suite)) continue;
        if (arg == "--pass-list" && value(options.passList)) continue;
        if (arg == "--only" && value(options.only)) continue;
        if (arg == "--show" && value(options.show)) continue;
        if (arg == "--results" && value(options.results)) continue;
        if (arg == "--timeout" && value(number)) {
            // atoi gives 0 for text that is not a number, and max raises it to 1, so the timeout
            // is never zero seconds.
            options.timeoutSeconds = static_cast<unsigned>(std::max(1, std::atoi(number.c_str())));
            continue;
        }
        if (arg == "--groups") { options.groups = true; continue; }
        if (arg == "--add-passing") { options.addPassing = true; continue; }
        std::fprintf(stderr, "kestrova_conformance: unknown or incomplete option %s\n", arg.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Exit code 2 marks a usage or setup error, apart from 1 for failing tests and the skip code.
    if (!ParseOptions(argc, argv, options)) return 2;
    if (options.suite.empty()) options.suite = FindSuite();
    if (options.suite.empty() || !IsFolder(options.suite + "/avm1")) {
        std::printf("conformance suite not found (looked at %s); set KESTROVA_CONFORMANCE_SUITE to its folder. "
                    "Skipped.\n",
                    options.suite.empty() ? KESTROVA_CONFORMANCE_CANDIDATES : options.suite.c_str());
        return kSkipped;
    }
    SuiteLoad suite = LoadSuite(options.suite);
    if (!suite.error.empty()) {
        std::fprintf(stderr, "kestrova_conformance: %s\n", suite.error.c_str());
        return 2;
    }

    // --show runs only the first test whose folder matches, with or without the "avm1/" prefix,
    // prints its log and its first difference, and exits on its result alone; --only and the pass
    // list play no part.
    if (!options.show.empty()) {
        for (const TestCase& test : suite.tests) {
            if (test.dir != options.show && test.dir != "avm1/" + options.show) continue;
            Outcome o = RunTest(test, options.timeoutSeconds);
            std::printf("%s: %s\n--- log\n%s", test.dir.c_str(), o.passed ? "pass" : o.why.c_str(), o.log.c_str());
            if (!o.passed && o.mismatch.line) {
                std::printf("--- first difference, line %zu\nexpected: %s\n     got: %s\n", o.mismatch.line,
                            o.mismatch.expected.c_str(), o.mismatch.actual.c_str());
            }
            return o.passed ? 0 : 1;
        }
        std::fprintf(stderr, "kestrova_conformance: no test %s\n", options.show.c_str());
        return 2;
    }

    std::vector<Outcome> outcomes;
    for (const TestCase& test : suite.tests) {
        // --only keeps the tests whose folder contains the text anywhere.
        if (!options.only.empty() && test.dir.find(options.only) == std::string::npos) continue;
        outcomes.push_back(RunTest(test, options.timeoutSeconds));
    }

    std::vector<std::string> passList = ReadPassList(options.passList);
    std::set<std::string> listed(passList.begin(), passList.end());
    int broken = 0;
    std::vector<std::string> newlyPassing;
    // Only tests that ran are judged, so a listed test left out by --only is neither counted as
    // broken nor dropped from the list.
    for (const Outcome& o : outcomes) {
        if (o.passed && !listed.count(o.test->dir)) newlyPassing.push_back(o.test->dir);
        if (!o.passed && listed.count(o.test->dir)) {
            ++broken;
            std::printf("FAIL (on the pass list) %s: %s\n", o.test->dir.c_str(), o.why.c_str());
            if (o.mismatch.line) {
                std::printf("   expected: %s\n        got: %s\n", o.mismatch.expected.c_str(), o.mismatch.actual.c_str());
            }
        }
    }

    if (options.groups) PrintGroups(outcomes);
    if (!options.results.empty()) WriteResults(options.results, outcomes);
    if (options.addPassing && !newlyPassing.empty()) {
        // The rewritten list is the old entries plus the new ones, sorted and without duplicates
        // by the set, under a fresh header line.
        std::set<std::string> all(listed);
        all.insert(newlyPassing.begin(), newlyPassing.end());
        std::ofstream out(options.passList);
        out << "# Conformance tests that pass; kestrova_conformance fails when one of them fails. Only grows.\n";
        for (const std::string& name : all) out << name << '\n';
        std::printf("%zu tests added to %s\n", newlyPassing.size(), options.passList.c_str());
    } else if (!newlyPassing.empty()) {
        std::printf("%zu passing tests are not on the pass list yet (add them with --add-passing)\n",
                    newlyPassing.size());
    }

    std::printf("\n");
    // Three scores over the same outcomes: the plain tests, the tests with nothing but a trace to
    // compare, and every test that ran.
    PrintScore("plain", outcomes, [](const TestCase& t) { return t.Plain(); });
    PrintScore("no pictures, network or sound", outcomes, [](const TestCase& t) { return t.TraceOnly(); });
    PrintScore("all", outcomes, [](const TestCase&) { return true; });
    if (broken) std::printf("%d tests on the pass list fail\n", broken);
    // Only a failing test on the pass list fails the run; newly passing tests just get reported.
    return broken ? 1 : 0;
}
