#pragma once
// The command line of kestrova-pack: build, list, inspect, extract. Everything the tool prints goes to
// the two streams, so tests run the real commands in-process.

#include <ostream>
#include <string>
#include <vector>

namespace kestrova::pack {

// Exit codes: 0 done, 1 the work failed (one "kestrova-pack: error: ..." line on err), 2 the command
// line was wrong.
int RunPackCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova::pack
