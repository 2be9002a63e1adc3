/*
 * Implements the trace command. It parses a run length and start variables, wires MovieControl's
 * trace, fscommand and diagnostic callbacks to the output streams, then loads and runs the movie.
 * Trace lines go to out; everything else goes to err with a tab-separated tag. The run length
 * comes from --ms, else --frames, else the header's frame count. A quit fscommand stops either
 * loop early.
 */
#include <charconv>
#include <cctype>

#include "movie/control/movie_control.h"
#include "movie/display/movie_player.h"
#include "tools/movie/cli/arguments.h"
#include "tools/movie/cli/commands.h"

namespace kestrova::moviecli {

namespace {

constexpr const char* kHelp =
    "usage: kestrova-movie trace FILE [--frames N | --ms T] [--set NAME=VALUE]...\n"
    "\n"
    "Runs the movie headless from its first frame and prints every line it traces to standard\n"
    "output, exactly as traced, one per line. Each fscommand goes to standard error as\n"
    "\"fscommand<TAB>command<TAB>args\"; other engine messages go there as \"message<TAB>text\".\n"
    "An fscommand \"quit\" (any case) ends the run after the frame in which it came.\n"
    "\n"
    "  --frames N        run N frames, the first one included\n"
    "  --ms T            run T milliseconds of movie time (frames at the movie's own rate)\n"
    "  --set NAME=VALUE  set a variable before the first frame (\"score=10\", \"/clip:name=x\")\n"
    "\n"
    "Without --frames or --ms the movie runs one pass of its main timeline: as many frames as its\n"
    "header declares. The movie loops as the control's Loop does by default.\n"
    "Exit status: 0 done, 1 the file cannot be read as a movie, 2 bad arguments.\n";

}  // namespace

int TraceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file;
    std::optional<uint32_t> frames, ms;
    std::vector<std::pair<std::string, std::string>> variables;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kHelp;
            return kExitOk;
        }
        // Takes the next argument as the value and advances i past it. At the end of the list it
        // reports the option and returns null.
        auto value = [&](const char* option) -> const std::string* {
            if (i + 1 >= args.size()) {
                err << "kestrova-movie trace: " << option << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--frames" || a == "--ms") {
            const std::string* v = value(a.c_str());
            uint32_t n = 0;
            // A missing value was already reported by value(), so only a malformed one is reported
            // here.
            if (!v || !ParseCount(*v, n)) {
                if (v) err << "kestrova-movie trace: " << a << " wants a whole number, not \"" << *v << "\"\n";
                return kExitUsage;
            }
            (a == "--frames" ? frames : ms) = n;
        } else if (a == "--set") {
            const std::string* v = value("--set");
            if (!v) return kExitUsage;
            size_t eq = v->find('=');
            // An empty name is refused, but an empty value is passed on, as in "score=".
            if (eq == std::string::npos || eq == 0) {
                err << "kestrova-movie trace: --set wants NAME=VALUE, not \"" << *v << "\"\n";
                return kExitUsage;
            }
            // Only the first "=" splits, so "a=b=c" gives name a and value "b=c".
            variables.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (!a.empty() && a[0] == '-') {
            err << "kestrova-movie trace: unknown option " << a << "\n" << kHelp;
            return kExitUsage;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "kestrova-movie trace: one file at a time\n";
            return kExitUsage;
        }
    }
    if (file.empty()) {
        err << kHelp;
        return kExitUsage;
    }
    // This is checked after the loop, so the order of the options does not matter.
    if (frames && ms) {
        err << "kestrova-movie trace: give --frames or --ms, not both\n";
        return kExitUsage;
    }

    movie::MovieControl control;
    bool quit = false;
    control.SetTraceHandler([&](const std::string& line) { out << line << "\n"; });
    control.SetFsCommandHandler([&](const std::string& command, const std::string& arguments) {
        err << "fscommand\t" << command << "\t" << arguments << "\n";
        if (IsQuit(command)) quit = true;
    });
    control.SetDiagnosticHandler([&](const std::string& text) { err << "message\t" << text << "\n"; });
    // Given before SetMovie so the variables are in place for the first frame, which runs during
    // loading.
    control.SetStartVariables(std::move(variables));
    if (!control.SetMovie(file)) {
        err << "kestrova-movie: " << control.LoadError() << "\n";
        return kExitUnreadable;
    }
    // The first frame has run as the movie loaded.
    if (ms) {
        // A millisecond at a time, so a quit ends the run right after its frame.
        for (uint32_t t = 0; t < *ms && !quit; ++t) control.Advance(1);
    } else {
        // Counts include the first frame, which has already run, so the loop starts at 1. --frames
        // 3 means two more ticks, and a header frame count of 0 still gives one frame.
        uint32_t count = frames.value_or(static_cast<uint32_t>(std::max(control.TotalFrames(), 1)));
        for (uint32_t n = 1; n < count && !quit; ++n) control.Player()->Tick();
    }
    // Pushes out any buffered trace lines before the exit code is returned.
    out.flush();
    return kExitOk;
}

}  // namespace kestrova::moviecli
