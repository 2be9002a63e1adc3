#pragma once
// The kestrova-movie commands over plain streams.

#include <ostream>
#include <string>
#include <vector>

namespace kestrova::moviecli {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUnreadable = 1;  // the movie file cannot be read
inline constexpr int kExitUsage = 2;       // unknown command or option

// `args` without the program name. Dispatches to info, trace or render; --help anywhere prints help.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int InfoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int TraceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrova::moviecli
