/*
 * Checks how a reference such as "FILE Readme" in the project text becomes a file path. The
 * fixture's project records use the %ORG%, %LAYOUT% and %TMP% tokens. Its package directory lists
 * two extracted movies, one of them compressed into a subfolder. Records marked LINK=1 resolve
 * through the package directory or the working folder; the others keep the record path with its
 * tokens replaced.
 */
#include "startup/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace kestrova {
namespace {

using namespace std::string_literals;
using testing::ScratchFolder;

// Same record layout as in the project parser tests: fields joined by NUL, ended by CR LF.
std::string Record(const std::vector<std::string>& fields) {
    std::string r;
    for (size_t i = 0; i < fields.size(); ++i) r += (i ? "\0"s : ""s) + fields[i];
    return r + "\r\n";
}

class ReferencesTest : public ::testing::Test {
protected:
    ProcessState state;
    PackageState package;

    void SetUp() override {
        // TempDir ends with a backslash and OrgDir does not; the expected paths show no doubled
        // separator either way.
        state.TempDir = "C:\\TEMP\\K7\\";
        state.OrgDir = "D:\\Show";
        // The empty record before Hidden ends every lookup, so that last FILE record is never
        // found.
        state.ProjectText = Record({"KESTROVA!"}) +
            Record({"FILE", "NAME=readme", "PATH=%ORG%\\docs\\readme.txt", "LAYOUT=", "LINK=0"}) +
            Record({"FILE", "NAME=Guide", "PATH=%LAYOUT%\\guide.pdf", "LAYOUT=E:\\Layout", "LINK=0"}) +
            Record({"FILE", "NAME=Plain", "PATH=%LAYOUT%\\plain.pdf", "LAYOUT=", "LINK=0"}) +
            Record({"FILE", "NAME=Temp", "PATH=%TMP%\\t.txt", "LINK=0"}) +
            Record({"MOVIE", "NAME=Second", "PATH=C:\\authoring\\two.swf", "LINK=1"}) +
            Record({"MOVIE", "NAME=Boxed", "PATH=C:\\authoring\\art\\box.swf", "LINK=1"}) +
            Record({"AUDIO", "NAME=Intro", "PATH=sounds/intro.wav", "LINK=1"}) +
            Record({"APP", "NAME=Calc", "PATH=calc.exe", "LINK=0"}) +
            "\r\n" +
            Record({"FILE", "NAME=Hidden", "PATH=h.txt", "LINK=0"});
        package.Directory = {{"DAT", 0, "PLAYER.DAT", "", ""},
                             {"SWF", 10, "two.swf", "C:\\TEMP\\K7\\two.swf", ""},
                             {"SWF$", 10, "box.swf$", "C:\\TEMP\\K7\\art\\box.swf", "art"}};
    }
};

TEST_F(ReferencesTest, ResolveReference) {
    struct Case { const char* reference; const char* path; };
    // A reference is a kind word and a name separated by blanks, and blanks around or between them
    // are ignored. Anything else resolves to an empty path, including a missing name or two joined
    // kinds.
    const Case cases[] = {
        {"FILE Readme", "D:\\Show\\docs\\readme.txt"},    // name in any case, %ORG% replaced
        {"  FILE   readme  ", "D:\\Show\\docs\\readme.txt"},
        {"file Readme", ""},                              // the kind word is compared exactly
        {"FILE Guide", "E:\\Layout\\guide.pdf"},
        {"FILE Plain", "plain.pdf"},                      // empty layout: token and backslash go
        {"FILE Temp", "%TMP%\\t.txt"},                    // %TMP% is not a record token
        {"MOVIE Second", "C:\\TEMP\\K7\\two.swf"},        // packed: where it was extracted
        {"MOVIE Boxed", "C:\\TEMP\\K7\\art\\box.swf"},    // packed into a subfolder, compressed
        {"AUDIO Intro", "C:\\TEMP\\K7\\intro.wav"},       // packed, not in the directory: TempDir
        {"APP Calc", "calc.exe"},
        {"FILE Hidden", ""},                              // after an empty record: never found
        {"FILE Nobody", ""},
        {"MOVIE Readme", ""},                             // a name of another kind
        {"PLUGIN Pix", ""},
        {"FILE", ""},
        {"", ""},
        {"APP|VIDEO Calc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(ResolveReference(state, package, c.reference), c.path);
    }
}

TEST_F(ReferencesTest, ExpandPathTokens) {
    struct Case { const char* path; const char* expanded; };
    // %TMP% and %ORG% are replaced in any letter case. %LAYOUT% is left alone; ReplaceRecordTokens
    // fills it from the record's own layout.
    const Case cases[] = {
        {"%TMP%\\a.txt", "C:\\TEMP\\K7\\a.txt"},
        {"%tmp%\\a.txt and %Org%\\b", "C:\\TEMP\\K7\\a.txt and D:\\Show\\b"},
        {"%LAYOUT%\\x", "%LAYOUT%\\x"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExpandPathTokens(state, c.path), c.expanded);
    }
    // Every %LAYOUT% is replaced, in any case.
    EXPECT_EQ(ReplaceRecordTokens(state, "%layout%\\a\\%LAYOUT%\\b", "L"), "L\\a\\L\\b");
}

TEST_F(ReferencesTest, RecordFilePathPrefersAnOutsideFile) {
    ScratchFolder folder;
    // A real file in the program folder, so the outside path exists.
    folder.Write("outside.wav", "RIFF");
    state.OrgDir = folder.Path();
    // An existing file outside the package wins. With an empty layout, "%LAYOUT%\\" disappears and
    // the same file is found.
    EXPECT_EQ(RecordFilePath(state, package, "%ORG%\\outside.wav", ""), folder.Path() + "\\outside.wav");
    EXPECT_EQ(RecordFilePath(state, package, "%ORG%\\%LAYOUT%\\outside.wav", ""), folder.Path() + "\\outside.wav");
    // When the outside file is missing, the name is looked up in the package. A name that is not
    // listed gives TempDir plus the bare name. box.swf matches the compressed entry box.swf$ and
    // gives that entry's extracted path.
    EXPECT_EQ(RecordFilePath(state, package, "%ORG%\\missing.wav", ""), "C:\\TEMP\\K7\\missing.wav");
    EXPECT_EQ(RecordFilePath(state, package, "%ORG%\\box.swf", ""), "C:\\TEMP\\K7\\art\\box.swf");
}

}  // namespace
}  // namespace kestrova
