/*
 * Runs the kestrova-pack command line. RunPackCli wraps RunCommand, which looks the command up in
 * kCommands and parses its arguments against the options that row allows. It then checks the
 * positional count and -o, and hands off to RunBuild, RunExtract or RunListOrInspect. Each of
 * these prints results to out and turns any failure into one error line on err through
 * ReportFailure. The exit code is 0 on success, 1 when the work fails and 2 for a usage problem.
 * Help asked for goes to out; the top-level help goes to err when no command is given.
 */
#include "tools/pack/packlib/cli.h"

#include <exception>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "platform/files.h"
#include "tools/pack/packlib/extract.h"
#include "tools/pack/packlib/package_input.h"
#include "tools/pack/packlib/package_output.h"
#include "tools/pack/packlib/package_report.h"
#include "tools/pack/packlib/project_plan.h"

namespace kestrova::pack {
namespace {

// Exit codes: success, failure of the work itself (including extract's refused names), and bad
// usage.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A project file is a few kilobytes; anything near this is not one.
constexpr uint64_t kMaxProjectFileBytes = 16 * 1024 * 1024;

constexpr std::string_view kTopHelp =
    "usage: kestrova-pack COMMAND [ARGUMENTS]\n"
    "\n"
    "Builds a Kestrova program or screen saver from a project file, and looks into finished ones.\n"
    "\n"
    "commands:\n"
    "  build PROJECT.json -o OUTPUT.exe [--helpers DIR]   write the package behind the player stub\n"
    "  list PACKAGE [--json]                              the packed files: kind, size, name, subfolder, offset\n"
    "  inspect PACKAGE [--json]                           every settings field and the project description\n"
    "  extract PACKAGE -o DIR [--raw]                     copy the packed files into a folder\n"
    "\n"
    "Run \"kestrova-pack COMMAND --help\" for a command's options. The project file format is described\n"
    "in docs/pack.md.\n";

constexpr std::string_view kBuildHelp =
    "usage: kestrova-pack build PROJECT.json -o OUTPUT.exe [--helpers DIR]\n"
    "\n"
    "Reads the project file and writes OUTPUT: a copy of the player stub with the settings record, the\n"
    "packed files, the project description and the directory behind it. Relative paths in the project\n"
    "file start at its folder. The output is written to OUTPUT.partial first and renamed when complete.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE   the program or screen saver to write (required)\n"
    "  --helpers DIR       where inflate.exe and Register.exe are, when compressed entries or plug-ins\n"
    "                      need them (default: the project's \"helpers\", else the stub's folder)\n"
    "  -h, --help          this text\n";

constexpr std::string_view kListHelp =
    "usage: kestrova-pack list PACKAGE [--json]\n"
    "\n"
    "Shows the directory of a package: for every packed file its kind, size, name, subfolder and offset.\n"
    "\n"
    "options:\n"
    "  --json       print JSON instead of a table\n"
    "  -h, --help   this text\n";

constexpr std::string_view kInspectHelp =
    "usage: kestrova-pack inspect PACKAGE [--json]\n"
    "\n"
    "Shows every field of the package's settings record, decoded, and the records of its project\n"
    "description. The JSON form's \"settings\" and \"records\" can be pasted into a project file.\n"
    "\n"
    "options:\n"
    "  --json       print JSON instead of text\n"
    "  -h, --help   this text\n";

constexpr std::string_view kExtractHelp =
    "usage: kestrova-pack extract PACKAGE -o DIR [--raw]\n"
    "\n"
    "Copies every packed file into DIR (made when missing), into its subfolder when it has one.\n"
    "Compressed entries are written expanded, under their name without the final \"$\". A name or\n"
    "subfolder that is not a plain name (\"..\", \"\\\", \"/\", \":\", a drive, a device) is refused and\n"
    "reported; the other files are still written, and the exit code is 1.\n"
    "\n"
    "options:\n"
    "  -o, --output DIR   the folder to write into (required)\n"
    "  --raw              keep compressed entries as stored\n"
    "  -h, --help         this text\n";

// What ParseArguments gathers for one command. output and helpers stay empty unless their options
// were given. positional keeps the non-option arguments in order.
struct Arguments {
    std::vector<std::string> positional;
    std::optional<std::string> output;
    std::optional<std::string> helpers;
    bool json = false;
    bool raw = false;
    bool help = false;
};

// One row per command: its help text and which options it accepts. An option the command does not
// take falls through to the unknown-option error.
struct CommandInfo {
    std::string_view name;
    std::string_view help;
    bool takesOutput, takesHelpers, takesJson, takesRaw;
};

// RunCommand searches this table by name. The flags decide which options ParseArguments
// recognises, e.g. --json only for list and inspect and --raw only for extract.
constexpr CommandInfo kCommands[] = {
    {"build", kBuildHelp, true, true, false, false},
    {"list", kListHelp, false, false, true, false},
    {"inspect", kInspectHelp, false, false, true, false},
    {"extract", kExtractHelp, true, false, false, true},
};

// Every usage message is one line that names the command and points to its --help.
int UsageError(std::ostream& err, std::string_view command, const std::string& message) {
    err << "kestrova-pack " << command << ": " << message << " (see kestrova-pack " << command << " --help)\n";
    return kUsage;
}

// Line breaks become spaces so each failure stays on exactly one err line: a message "bad\nfield"
// prints as "bad field".
int ReportFailure(std::ostream& err, const Error& error) {
    std::string line = error.message();
    for (char& c : line) {
        if (c == '\n' || c == '\r') c = ' ';  // one line, whatever the message holds
    }
    err << "kestrova-pack: error: " << line << "\n";
    return kFailed;
}

std::optional<std::string> ParseArguments(const CommandInfo& info, const std::vector<std::string>& args,
                                          Arguments& out) {
    // Starts at 1 because args[0] is the command name. --help is only recorded, so the loop still
    // finishes and a later unknown option is still reported.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as the option's value and advances i past it, so a repeated
        // option keeps its last value. It returns the error text when nothing follows.
        auto value = [&](std::optional<std::string>& target) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return a + " needs a value";
            target = args[++i];
            return std::nullopt;
        };
        if (a == "-h" || a == "--help") {
            out.help = true;
        } else if ((a == "-o" || a == "--output") && info.takesOutput) {
            if (auto e = value(out.output)) return e;
        } else if (a == "--helpers" && info.takesHelpers) {
            if (auto e = value(out.helpers)) return e;
        } else if (a == "--json" && info.takesJson) {
            out.json = true;
        } else if (a == "--raw" && info.takesRaw) {
            out.raw = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else {
            out.positional.push_back(a);
        }
    }
    return std::nullopt;
}

// Returns the text after the last dot of the final path component, or empty when that component
// has none. "dir.v2/saver" gives "" and "a/b.SCR" gives "SCR".
std::string_view Extension(std::string_view path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

// The size is checked before reading, so an oversized file fails with TooLarge instead of being
// read into memory. A failed size lookup is reported as not found.
Result<std::string> ReadProjectFile(const std::string& projectPath) {
    const Result<uint64_t> size = FileSize(projectPath);
    if (!size) return Fail("project file not found: " + projectPath, ErrorCode::NotFound);
    if (*size > kMaxProjectFileBytes) {
        return Fail("project file " + projectPath + " is too large to be one", ErrorCode::TooLarge);
    }
    Result<std::string> text = ReadWholeFile(projectPath);
    if (!text) return text.error().Within("cannot read the project file " + projectPath);
    return text;
}

int RunBuild(const Arguments& a, std::ostream& out, std::ostream& err) {
    // RunCommand has already made sure there is exactly one positional argument and, for build, an
    // output path.
    const std::string& projectPath = a.positional[0];
    const Result<std::string> text = ReadProjectFile(projectPath);
    if (!text) return ReportFailure(err, text.error());

    PlanOptions options;
    if (a.helpers) options.helpersFolder = *a.helpers;
    // PlanProject gets the project path as well as its text, since relative paths in the project
    // start at its folder.
    Result<ProjectPlan> plan = PlanProject(*text, projectPath, options);
    if (!plan) return ReportFailure(err, plan.error());
    // Planning notes are printed before writing, even if the write later fails.
    for (const std::string& note : plan->notes) err << "kestrova-pack: note: " << note << "\n";
    // The extension check ignores case, so "SAVER.SCR" counts. A mismatch only produces a note and
    // never fails the build.
    const bool scrFile = EqualsNoCase(Extension(*a.output), "scr");
    if (plan->settings.IsScreenSaver == 1 && !scrFile) {
        err << "kestrova-pack: note: IsScreenSaver is 1; Windows lists screen savers with the extension .scr\n";
    }

    Result<WriteSummary> written = WritePackage(plan.value(), *a.output);
    if (!written) return ReportFailure(err, written.error());
    // The summary line is printed only after a successful write.
    out << "wrote " << *a.output << ": " << written->fileSize << " bytes, stub " << written->stubSize << " bytes, "
        << written->entries.size() << " packed files\n";
    return kOk;
}

int RunListOrInspect(const CommandInfo& info, const Arguments& a, std::ostream& out, std::ostream& err) {
    const std::string& path = a.positional[0];
    InputFile file;
    // The same open file is used again by ReadDescription after ReadPackage.
    if (Status opened = file.Open(path); !opened) return ReportFailure(err, opened.error());
    Result<PackageView> package = ReadPackage(file);
    // Reading errors are wrapped with the package path, so the one error line says which file
    // failed.
    if (!package) return ReportFailure(err, package.error().Within(path));
    // list needs only the directory. inspect goes on to read the project description, which may be
    // absent as an empty optional.
    if (info.name == "list") {
        out << (a.json ? ListingJson(package.value()) : FormatListing(package.value()));
        return kOk;
    }
    Result<std::optional<DescriptionText>> description = ReadDescription(file, package.value());
    if (!description) return ReportFailure(err, description.error().Within(path));
    out << (a.json ? InspectionJson(package.value(), description.value())
                   : FormatInspection(package.value(), description.value()));
    return kOk;
}

int RunExtract(const Arguments& a, std::ostream& out, std::ostream& err) {
    ExtractOptions options;
    options.raw = a.raw;
    // ExtractPackage takes the package path rather than the open file used by list and inspect.
    Result<ExtractReport> report = ExtractPackage(a.positional[0], *a.output, options);
    if (!report) return ReportFailure(err, report.error().Within(a.positional[0]));
    for (const std::string& path : report->written) out << "wrote " << path << "\n";
    // Refused names do not stop extraction. Written files are listed on out and refusals on err,
    // and any refusal makes the exit code 1.
    for (const std::string& problem : report->problems) err << "kestrova-pack: error: " << problem << "\n";
    return report->problems.empty() ? kOk : kFailed;
}

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kTopHelp;
        return kUsage;
    }
    const std::string& command = args[0];
    if (command == "-h" || command == "--help" || command == "help") {
        out << kTopHelp;
        return kOk;
    }
    const CommandInfo* info = nullptr;
    // The names in kCommands are distinct, so at most one row matches.
    for (const CommandInfo& c : kCommands) {
        if (c.name == command) info = &c;
    }
    if (!info) {
        err << "kestrova-pack: unknown command \"" << command
            << "\" (commands: build, list, inspect, extract; see kestrova-pack --help)\n";
        return kUsage;
    }
    Arguments a;
    // A parse problem wins over --help, so "build --help --bogus" is a usage error.
    if (std::optional<std::string> problem = ParseArguments(*info, args, a))
        return UsageError(err, info->name, *problem);
    if (a.help) {
        out << info->help;
        return kOk;
    }
    // Every command needs exactly one positional argument. The message calls the missing one the
    // project file for build and the package otherwise.
    if (a.positional.size() != 1) {
        return UsageError(err, info->name,
                          a.positional.empty()
                              ? "missing the " + std::string(info->name == "build" ? "project file" : "package")
                              : "too many arguments");
    }
    // Only build and extract take -o, and both require it. The check comes after help, so "extract
    // --help" works without it.
    if (info->takesOutput && !a.output) return UsageError(err, info->name, "missing -o");
    if (info->name == "build") return RunBuild(a, out, err);
    if (info->name == "extract") return RunExtract(a, out, err);
    // Only list and inspect remain at this point.
    return RunListOrInspect(*info, a, out, err);
}

}  // namespace

int RunPackCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The tool's edge: whatever escaped the work below (memory, a library's exception) is still the one
    // error line and exit code 1, never an abort.
    try {
        return RunCommand(args, out, err);
    } catch (const std::exception& e) {
        // The exception text goes through ReportFailure like any other error, so its line breaks
        // are flattened too.
        return ReportFailure(err, Fail(std::string("unexpected failure: ") + e.what()));
    }
}

}  // namespace kestrova::pack
