/*
 * Gathers everything a movie reports into a Recorded: traces, fscommands and diagnostics, each
 * kept in the order it arrived. Attach points all three handlers of a control at one Recorded by
 * reference, so the Recorded must outlive any use of that control.
 */
#pragma once
// Runs a movie through MovieControl and collects what it says, for tests.

#include <string>
#include <vector>

#include "movie/control/movie_control.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

namespace kestrova::movie::testing {

struct Recorded {
    std::vector<std::string> traces;
    // The handler joins command and arguments with "|", so a command with no arguments is stored
    // as, for example, "quit|".
    std::vector<std::string> fscommands;  // "command|args"
    std::vector<std::string> diagnostics;
};

inline void Attach(MovieControl& control, Recorded& out) {
    control.SetTraceHandler([&out](const std::string& t) { out.traces.push_back(t); });
    control.SetFsCommandHandler(
        [&out](const std::string& c, const std::string& a) { out.fscommands.push_back(c + "|" + a); });
    control.SetDiagnosticHandler([&out](const std::string& d) { out.diagnostics.push_back(d); });
}

}  // namespace kestrova::movie::testing
