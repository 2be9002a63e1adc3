#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(CommandLine, FolderArgumentAndPreviewSwitch) {
    struct Case { const char* raw; const char* org; const char* cmd; bool preview; };
    const Case cases[] = {
        {"", "C:\\apps", "", false},
        {"  /S  ", "C:\\apps", "/S", false},
        {"?D:\\show\\x.exe?/S", "D:\\show", "/S", false},
        {"?D:\\show\\? /c", "D:\\show", " /c", false},   // the text after the second "?" is not trimmed again
        {"?D:\\show\\x.exe", "", "", false},            // no second "?": both empty
        {"/p 1234", "C:\\apps", "/p 1234", true},
        {"/P:5678", "C:\\apps", "/P:5678", true},
        {" /p", "C:\\apps", "/p", false},               // the raw line must begin with the switch
        {"x /p", "C:\\apps", "x /p", false},
        {"/", "C:\\apps", "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        CommandLineParts p = ParseCommandLine(c.raw, "C:\\apps\\show.exe");
        EXPECT_EQ(p.OrgDir, c.org);
        EXPECT_EQ(p.CommandLine, c.cmd);
        EXPECT_EQ(p.PreviewMode, c.preview);
    }
}

}  // namespace
}  // namespace kestrova
