/*
 * Picks the subcommand named by the first argument and passes it the remaining arguments with the
 * same streams. A help request prints the summary to out with exit 0. No arguments or an unknown
 * name print it to err with the usage exit code.
 */
#include "tools/movie/cli/commands.h"

namespace kestrova::moviecli {

namespace {

constexpr const char* kUsage =
    "usage: kestrova-movie <command> [options]\n"
    "\n"
    "commands:\n"
    "  info FILE     header and tag summary of a movie\n"
    "  trace FILE    run a movie headless and print its trace output\n"
    "  render FILE   run a movie headless and write the picture it shows as PNG\n"
    "\n"
    "kestrova-movie <command> --help tells more.\n";

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& command = args[0];
    // Subcommands receive their arguments without their own name.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return kExitOk;
    }
    if (command == "info") return InfoCommand(rest, out, err);
    if (command == "trace") return TraceCommand(rest, out, err);
    if (command == "render") return RenderCommand(rest, out, err);
    err << "kestrova-movie: unknown command \"" << command << "\"\n" << kUsage;
    return kExitUsage;
}

}  // namespace kestrova::moviecli
