#pragma once
// Opt-in trace for authors and tests: when the environment variable KESTROVA_TRACE names a file, one
// line per notable step is appended to it: "<ms since start>\t<area>\t<detail>". Nothing otherwise.

#include <string_view>

#include "base/result.h"

namespace kestrova {

bool TraceEnabled();
void Trace(std::string_view area, std::string_view detail);

// For a failure the caller goes on after: its message as a trace line, nothing on success.
void TraceFailure(std::string_view area, const Status& status);

}  // namespace kestrova
