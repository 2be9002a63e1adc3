#pragma once
// Judging a log against the recorded output: exact after normalising line ends, or with numbers
// compared within a tolerance where the test asks for it.

#include <optional>
#include <string>

#include "suite.h"

namespace kestrova::conformance {

// "\r\n" becomes "\n"; NUL characters go.
std::string NormaliseLog(const std::string& text);

struct Mismatch {
    size_t line = 0;  // 1-based
    std::string expected;
    std::string actual;
};

// Nothing when the log matches the recorded output (both already normalised).
std::optional<Mismatch> Compare(const std::string& expected, const std::string& actual,
                                const std::optional<Approximations>& approximations);

}  // namespace kestrova::conformance
