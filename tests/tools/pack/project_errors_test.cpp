// Every way a project file can be wrong gives exit code 1, one clear line, and no output file.
#include <gtest/gtest.h>

#include "pack_test_support.h"
#include "platform/files.h"
#include "tools/pack/packlib/package_output.h"
#include "tools/pack/packlib/project_plan.h"

namespace kestrova::pack::testing {
namespace {

// One project that must be refused. The message field is only a substring that must appear
// somewhere in the error line. Fragments such as "player stub not found: " leave out the part that
// depends on where the scratch folder lies.
struct ErrorCase {
    const char* name;
    std::string json;
    std::string message;  // a part of the one error line
};

// Projects share the folder of ProjectFolder: player/kestrova.exe, intro.swf, docs/readme.txt.
std::string Project(const std::string& body) {
    // Adds the body after a comma only when it is non-empty. So Project("") gives {"stub":
    // "player/kestrova.exe", "movie": "intro.swf"} with no stray comma. Project("\"fils\": []")
    // ends in "intro.swf", "fils": []}.
    return R"({"stub": "player/kestrova.exe", "movie": "intro.swf")" + (body.empty() ? "" : ", " + body) + "}";
}

// The limits sit one step past each bound. 4294967296 is 2^32, far above the largest 32-bit signed
// value 2147483647, and -2147483649 is one below the smallest. 16777216 is 2^24, one above
// 0xFFFFFF. 81 and 37 characters are one over 80 and 36. The long movie name is 61 'm' plus
// ".swf", 65 characters against 64. Cases that omit the stub or movie write the JSON by hand,
// because Project always supplies both.
const ErrorCase kErrorCases[] = {
    {"missing stub", R"({"stub": "player/missing.exe", "movie": "intro.swf"})", "player stub not found: "},
    {"no stub key", R"({"movie": "intro.swf"})", "names no player stub"},
    {"missing movie", R"({"stub": "player/kestrova.exe", "movie": "outro.swf"})", "movie: file not found: outro.swf"},
    {"missing file", Project(R"("files": [{"path": "docs/gone.txt"}])"), "files[0]: file not found: docs/gone.txt"},
    {"missing plug-in", Project(R"("records": [{"kind": "PLUGIN", "NAME": "Pix.dll"}])"), "(PLUGIN): file not found: Pix.dll"},
    {"unknown settings field", Project(R"("settings": {"Bordred": 1})"),
     "unknown settings field \"Bordred\" (did you mean Bordered?)"},
    {"unknown field without a close name", Project(R"("settings": {"Volume": 1})"), "unknown settings field \"Volume\""},
    {"number beyond 32 bits", Project(R"("settings": {"Reserved259": 4294967296})"),
     "Reserved259: 4294967296 does not fit a 32-bit signed number"},
    {"number below 32 bits", Project(R"("settings": {"Reserved259": -2147483649})"), "does not fit a 32-bit signed number"},
    {"flag not 0 or 1", Project(R"("settings": {"Bordered": 2})"), "Bordered is a flag and must be 0 or 1, not 2"},
    {"flag negative", Project(R"("settings": {"AutoPlay": -1})"), "AutoPlay is a flag and must be 0 or 1"},
    {"out of range", Project(R"("settings": {"ScaleMode": 4})"), "ScaleMode: 4 is out of range (0 to 3)"},
    {"colour beyond 24 bits", Project(R"("settings": {"BackColor": 16777216})"), "BackColor: 16777216 is out of range"},
    {"fraction", Project(R"("settings": {"WidthPixels": 640.5})"), "WidthPixels needs a whole number, not 640.5"},
    {"text for a number", Project(R"("settings": {"Bordered": "yes"})"), "Bordered needs a number (0 or 1), not string"},
    {"number for a text", Project(R"("settings": {"Caption": 5})"), "settings field Caption needs a text, not number"},
    {"text too long", Project(R"("settings": {"Caption": ")" + std::string(81, 'c') + "\"}"),
     "Caption holds at most 80 characters, the text has 81"},
    {"scrambled text too long", Project(R"("settings": {"ProjectId": ")" + std::string(37, 'A') + "\"}"),
     "ProjectId holds at most 36 characters"},
    {"character outside Windows-1252", Project(R"("settings": {"Caption": "日本"})"), "U+65E5"},
    {"movie name too long for MovieFile", R"({"stub": "player/kestrova.exe", "movie": {"path": "intro.swf", "name": ")" +
                                              std::string(61, 'm') + R"(.swf"}})",
     "has 65 characters; MovieFile holds at most 64"},
    {"MovieFile contradicts the movie", Project(R"("settings": {"MovieFile": "other.swf"})"), "contradicts the main movie"},
    {"no movie at all", R"({"stub": "player/kestrova.exe"})", "the project has no movie"},
    {"duplicate names", Project(R"("files": [{"path": "docs/readme.txt"}, {"path": "docs/readme.txt"}])"),
     "duplicate entry name \"readme.txt\" (files[0] and files[1])"},
    {"duplicate names differ in case", Project(R"("files": [{"path": "docs/readme.txt"}, {"path": "docs/readme.txt", "name": "README.TXT"}])"),
     "duplicate entry name \"README.TXT\""},
    {"duplicate after expansion", Project(R"("files": [{"path": "docs/readme.txt"}, {"path": "docs/readme.txt", "compressed": true}])"),
     "duplicate entry name \"readme.txt\""},
    {"duplicate of the movie", Project(R"("files": [{"path": "intro.swf", "subfolder": "old"}], "settings": {"UseSubfolders": 0})"),
     "duplicate entry name \"intro.swf\" (movie and files[0])"},
    {"name climbing out", Project(R"("files": [{"path": "docs/readme.txt", "name": "../readme.txt"}])"), "is not a plain file name"},
    {"name with backslash", Project(R"("files": [{"path": "docs/readme.txt", "name": "a\\b.txt"}])"), "is not a plain file name"},
    {"name with drive", Project(R"("files": [{"path": "docs/readme.txt", "name": "C:readme.txt"}])"), "is not a plain file name"},
    {"name with comma", Project(R"("files": [{"path": "docs/readme.txt", "name": "a,b.txt"}])"), "holds \",\""},
    {"name ending in $", Project(R"("files": [{"path": "docs/readme.txt", "name": "readme.txt$"}])"), "ends in \"$\""},
    {"subfolder climbing out", Project(R"("files": [{"path": "docs/readme.txt", "subfolder": ".."}])"), "is not a plain folder name"},
    {"nested subfolder", Project(R"("files": [{"path": "docs/readme.txt", "subfolder": "a/b"}])"), "is not a plain folder name"},
    {"kind ending in $", Project(R"("files": [{"path": "docs/readme.txt", "kind": "TXT$"}])"), "ask for \"compressed\": true instead"},
    {"unknown top-level key", Project(R"("fils": [])"), "unknown key \"fils\" (did you mean files?)"},
    {"unknown file key", Project(R"("files": [{"path": "docs/readme.txt", "compress": true}])"),
     "files[0]: unknown key \"compress\" (did you mean compressed?)"},
    {"unknown record kind", Project(R"("records": [{"kind": "AUDIOO", "NAME": "a"}])"),
     "records[0]: unknown record kind \"AUDIOO\" (did you mean AUDIO?)"},
    {"unknown record key", Project(R"("records": [{"kind": "AUDIO", "NAME": "a", "LOOPS": 1}])"),
     "unknown key \"LOOPS\" for AUDIO (did you mean LOOP?)"},
    {"record without NAME", Project(R"("records": [{"kind": "VAR", "VARIABLES": "a;1"}])"), "(VAR) needs NAME"},
    {"event type misspelt", Project(R"("records": [{"kind": "EVENT", "NAME": "e", "EVENTTYPE": "Enable Mouse Region"}])"),
     "unknown event type \"Enable Mouse Region\" (did you mean Enable Mouse Reqion?)"},
    {"record flag not 0 or 1", Project(R"("records": [{"kind": "APP", "NAME": "a", "WAIT": 2}])"), "WAIT is a flag and must be 0 or 1"},
    {"record number beyond 32 bits", Project(R"("records": [{"kind": "EVENT", "NAME": "e", "EVENTFRAME": 3000000000}])"),
     "EVENTFRAME needs a 32-bit whole number"},
    {"record value with a line break", Project(R"("records": [{"kind": "APP", "NAME": "a", "CMDLINE": "x\r\ny"}])"),
     "may not hold NUL, CR or LF"},
    {"odd POINTS", Project(R"("records": [{"kind": "DRAG", "NAME": "d", "POINTS": [1, 2, 3]}])"), "POINTS needs x,y pairs"},
    {"short RECTS", Project(R"("records": [{"kind": "CLIP", "NAME": "c", "RECTS": "1,2,3"}])"), "four for each rectangle"},
    {"file on a record that packs none", Project(R"("records": [{"kind": "VAR", "NAME": "v", "file": "docs/readme.txt"}])"),
     "a VAR record packs no file"},
    {"linked PATH names another file", Project(R"("records": [{"kind": "FILE", "NAME": "f", "PATH": "other.txt", "file": "docs/readme.txt"}])"),
     "PATH names \"other.txt\" but the packed file is \"readme.txt\""},
    {"not JSON", "{\"stub\": ", "the project file is not valid JSON"},
    {"not an object", "[1, 2]", "must hold one JSON object"},
    {"bad encoding name", Project(R"("textEncoding": "latin-9")"), "textEncoding must be"},
};

// All cases run in one test, so a failure in one case does not stop the rest from being checked.
TEST(PackBuildErrors, EachCaseGivesOneClearLine) {
    for (const ErrorCase& c : kErrorCases) {
        // Labels any failure with the case's name, since the loop body is the same for every case.
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so a package or partial file left by one case cannot
        // affect the next.
        ProjectFolder p;
        CliRun r = p.Build(c.json);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // rfind with start 0 can only match at position 0, so the result is 0 exactly when err
        // begins with the prefix; otherwise it is npos.
        EXPECT_EQ(r.err.rfind("kestrova-pack: error: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The first line break must be the last character: exactly one line, ending in a newline.
        // An empty err would make size() - 1 wrap to npos and pass here alone, but the prefix
        // check above rejects it.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(Exists(p.Package()));
        // Besides the package itself, the partial file whose path PartialPathFor derives from it
        // must not be left behind.
        EXPECT_FALSE(Exists(PartialPathFor(p.Package())));
    }
}

// Points --helpers at a folder holding no helper. The error must name the missing helper and the
// reason it is needed, and mention the --helpers DIR option.
TEST(PackBuildErrors, MissingHelpersAreNamed) {
    struct Case { const char* name; std::string json; std::string message; };
    const Case cases[] = {
        {"inflate for compression", Project(R"("files": [{"path": "docs/readme.txt", "compressed": true}])"),
         "inflate.exe is needed because entries are compressed, but it is not in "},
        {"Register for plug-ins", Project(R"("records": [{"kind": "PLUGIN", "NAME": "Pix.dll", "file": "docs/readme.txt"}])"),
         "Register.exe is needed because the project has plug-ins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder p;
        // Gives the helpers folder one unrelated file, so the folder exists but holds neither
        // inflate.exe nor Register.exe.
        p.scratch.Write("empty/keep", "");
        p.scratch.Write("show.json", c.json);
        // Calls RunTool directly rather than p.Build so that the --helpers option can be passed.
        CliRun r = RunTool({"build", p.scratch.File("show.json"), "-o", p.Package(), "--helpers", p.scratch.File("empty")});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--helpers DIR"), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(p.Package()));
    }
}

TEST(PackBuildErrors, MissingProjectFileAndUnwritableOutput) {
    ProjectFolder p;
    // Nothing was ever written to nothing.json, so the failure comes before any project is read.
    CliRun missing = RunTool({"build", p.scratch.File("nothing.json"), "-o", p.Package()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("project file not found"), std::string::npos);

    p.scratch.Write("show.json", Project(""));
    // The no-such-folder folder is never created, so the package cannot be created there even
    // though the project itself is valid.
    const std::string output = p.scratch.File("no-such-folder/show.exe");
    CliRun unwritable = RunTool({"build", p.scratch.File("show.json"), "-o", output});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot create"), std::string::npos) << unwritable.err;
}

// A failure while writing (here a source that vanished after planning) leaves no half file, and an
// older package at the output path stays as it was.
TEST(PackBuildErrors, FailedWriteLeavesNoHalfFile) {
    // The package path is scratch's show.exe, as the read-back below shows, so this write stands
    // for an earlier package.
    ProjectFolder p;
    p.scratch.Write("show.exe", "the previous build");
    const std::string project = Project(R"("files": [{"path": "docs/readme.txt"}])");
    // Plans in-process with no options. Planning succeeds because docs/readme.txt still exists at
    // this point.
    Result<ProjectPlan> plan = PlanProject(project, p.scratch.File("show.json"), {});
    ASSERT_TRUE(plan.ok()) << plan.error().message();
    // Removing the source after planning means only the writing step can meet the failure.
    std::filesystem::remove(p.scratch.File("docs/readme.txt"));
    Result<WriteSummary> written = WritePackage(plan.value(), p.Package());
    ASSERT_FALSE(written.ok());
    // The write error names the entry, files[0], whose source disappeared.
    EXPECT_NE(written.error().message().find("files[0]"), std::string::npos) << written.error().message();
    EXPECT_EQ(ReadFile(p.Package()), "the previous build");
    EXPECT_FALSE(Exists(PartialPathFor(p.Package())));
}

// JSON the library cannot hold (a number beyond any double, a huge integer) or cannot read is the
// tool's one error line with exit code 1, never an abort.
TEST(PackBuildErrors, UnreadableJsonIsOneErrorLine) {
    // Every case fails while the text is parsed as JSON, before any key is looked at. That is why
    // {"x": -1e999}, which lacks stub and movie, still reports a number overflow rather than a
    // missing key.
    struct Case { const char* name; std::string json; std::string message; };
    const Case cases[] = {
        {"number beyond a double", Project(R"("settings": {"Reserved259": 1e400})"), "not valid JSON: number overflow"},
        {"100,000-digit integer", Project(R"("settings": {"Reserved259": )" + std::string(100000, '9') + "}"),
         "not valid JSON: number overflow"},
        {"negative beyond a double", R"({"x": -1e999})", "not valid JSON: number overflow"},
        {"cut short", R"({"stub": "player/kestrova.exe", )", "not valid JSON: parse error"},
        {"not JSON at all", "stub = kestrova.exe\n", "not valid JSON: parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFolder p;
        CliRun r = p.Build(c.json);
        EXPECT_EQ(r.code, 1);
        // Both message kinds share this prefix: "not valid JSON: number overflow" and "not valid
        // JSON: parse error".
        EXPECT_EQ(r.err.rfind("kestrova-pack: error: the project file is ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(Exists(p.Package()));
    }
}

// An output that is one of the build's own inputs, under any name, is refused before anything is
// written, and the input stays as it was.
TEST(PackBuildErrors, OutputThatIsAnInputIsRefused) {
    // Each case names an output path, the input file that path aliases (relative to scratch), and
    // the expected refusal fragment. An empty fragment means the build should succeed.
    struct Case { const char* name; std::string output; std::string input; std::string message; };
    ProjectFolder p;
    const std::string project = Project(R"("files": [{"path": "docs/readme.txt"}])");
    p.scratch.Write("show.json", project);
    // linked.exe and intro.swf are one file under two names. Only an identity check, not a
    // comparison of path text, can tell that writing linked.exe would overwrite the movie.
    std::filesystem::create_hard_link(p.scratch.File("intro.swf"), p.scratch.File("linked.exe"));
    // "docs/../player/kestrova.exe" reaches the stub through another folder. The helper case
    // expects success because, without compression, inflate.exe is not among this build's inputs.
    const Case cases[] = {
        {"the stub", p.scratch.File("player/kestrova.exe"), "player/kestrova.exe", "is the player stub"},
        {"the stub, spelt another way", p.scratch.File("docs/../player/kestrova.exe"), "player/kestrova.exe",
         "is the player stub"},
        {"the movie", p.scratch.File("intro.swf"), "intro.swf", "is the file of movie"},
        {"a packed file", p.scratch.File("docs/readme.txt"), "docs/readme.txt", "is the file of files[0]"},
        {"a helper", p.scratch.File("player/inflate.exe"), "player/inflate.exe", ""},  // not an input here: no compression
        {"the project file", p.scratch.File("show.json"), "show.json", "is the project file"},
        {"a hard link to the movie", p.scratch.File("linked.exe"), "intro.swf", "is the file of movie"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the run so that any change made by a refused build shows up in the
        // comparison below.
        const std::string before = ReadFile(p.scratch.File(c.input));
        CliRun r = RunTool({"build", p.scratch.File("show.json"), "-o", c.output});
        // A case with no expected message must build successfully; continue skips the refusal
        // checks.
        if (c.message.empty()) {
            EXPECT_EQ(r.code, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("kestrova-pack: error: the output "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The refusal must come before anything is written, so the aliased input keeps its exact
        // bytes.
        EXPECT_EQ(ReadFile(p.scratch.File(c.input)), before);
        EXPECT_FALSE(Exists(PartialPathFor(c.output)));
    }
}

}  // namespace
}  // namespace kestrova::pack::testing
