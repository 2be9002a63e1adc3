#pragma once
// Playing one test movie the way its output was recorded, in this process.

#include <functional>
#include <string>

#include "suite.h"

namespace kestrova::conformance {

// Plays the test's movie and hands each piece of its log (trace lines and, where the test logs them,
// warnings, each with its newline) to `log` as it happens. False when the movie cannot be loaded;
// `error` then says why.
bool PlayTest(const TestCase& test, const std::function<void(const std::string&)>& log, std::string& error);

}  // namespace kestrova::conformance
