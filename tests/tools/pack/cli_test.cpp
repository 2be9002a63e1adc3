// The command line itself: help everywhere, usage mistakes told apart from failed work.
#include <gtest/gtest.h>

#include "pack_test_support.h"

namespace kestrova::pack::testing {
namespace {

TEST(PackCli, HelpOnEveryCommand) {
    struct Case { std::vector<std::string> args; const char* usage; };
    const Case cases[] = {
        {{"--help"}, "usage: kestrova-pack COMMAND"},
        {{"-h"}, "usage: kestrova-pack COMMAND"},
        {{"build", "--help"}, "usage: kestrova-pack build PROJECT.json -o OUTPUT.exe"},
        {{"list", "-h"}, "usage: kestrova-pack list PACKAGE"},
        {{"inspect", "--help"}, "usage: kestrova-pack inspect PACKAGE"},
        {{"extract", "--help"}, "usage: kestrova-pack extract PACKAGE -o DIR"},
        {{"build", "x.json", "--help"}, "usage: kestrova-pack build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        CliRun r = RunTool(c.args);
        EXPECT_EQ(r.code, 0);
        // rfind at position 0 succeeds only when the output begins with the usage text; the last
        // case shows that --help wins even after other arguments.
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST(PackCli, UsageMistakesExitWithTwo) {
    struct Case { std::vector<std::string> args; const char* message; };
    const Case cases[] = {
        {{}, "usage: kestrova-pack COMMAND"},
        {{"pack"}, "unknown command \"pack\""},
        {{"build"}, "missing the project file"},
        {{"build", "x.json"}, "missing -o"},
        {{"build", "x.json", "-o"}, "-o needs a value"},
        {{"list", "a.exe", "b.exe"}, "too many arguments"},
        {{"list", "a.exe", "--raw"}, "unknown option --raw"},
        {{"extract", "a.exe"}, "missing -o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CliRun r = RunTool(c.args);
        EXPECT_EQ(r.code, 2);
        // Usage mistakes exit with 2 and name the specific mistake on standard error.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(PackCli, ListAndInspectShowWhatWasBuilt) {
    ProjectFolder p;
    ASSERT_EQ(p.Build(R"({"stub": "player/kestrova.exe", "movie": "intro.swf",
                          "files": [{"path": "docs/readme.txt", "subfolder": "docs", "kind": "DOC"}],
                          "settings": {"Caption": "Shown", "WidthPixels": 800}})").code, 0);
    CliRun list = RunTool({"list", p.Package()});
    ASSERT_EQ(list.code, 0) << list.err;
    // The movie is stored right after the stub and the settings record, and the readme right after
    // the movie.
    const std::string movieOffset = std::to_string(p.stub.size() + kSettingsRecordSize);
    const std::string readmeOffset = std::to_string(p.stub.size() + kSettingsRecordSize + p.movie.size());
    EXPECT_NE(list.out.find("settings record at offset 3000, 3 packed files"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("KIND  SIZE  NAME         SUBFOLDER  OFFSET"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("SWF    204  intro.swf    -          " + movieOffset), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("DOC     10  readme.txt   docs       " + readmeOffset), std::string::npos) << list.out;

    CliRun listJson = RunTool({"list", p.Package(), "--json"});
    EXPECT_NE(listJson.out.find("\"name\": \"readme.txt\""), std::string::npos) << listJson.out;
    EXPECT_NE(listJson.out.find("\"subfolder\": \"docs\""), std::string::npos);

    CliRun inspect = RunTool({"inspect", p.Package()});
    ASSERT_EQ(inspect.code, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("  Caption               \"Shown\"\n"), std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find("  WidthPixels           800\n"), std::string::npos);
    EXPECT_NE(inspect.out.find("  BackColor             -1\n"), std::string::npos);
    EXPECT_NE(inspect.out.find("Project description (project.sdf, 0 records):"), std::string::npos);
    // Every field is shown, by its name.
    for (const SettingsField& f : SettingsFields()) EXPECT_NE(inspect.out.find("  " + std::string(f.name) + " "), std::string::npos) << f.name;

    CliRun json = RunTool({"inspect", p.Package(), "--json"});
    EXPECT_NE(json.out.find("\"WidthPixels\": 800"), std::string::npos);
    EXPECT_NE(json.out.find("\"ProjectName\": \"show\""), std::string::npos);
}

TEST(PackCli, MissingPackageIsAnError) {
    Scratch s;
    for (const char* command : {"list", "inspect"}) {
        CliRun r = RunTool({command, s.File("none.exe")});
        // An unreadable package is failed work, exit code 1, and not a usage mistake.
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("kestrova-pack: error: cannot open "), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kestrova::pack::testing
