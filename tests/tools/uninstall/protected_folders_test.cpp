/*
 * Tests two parts of the uninstall tool. IsProtectedFolder decides, against a list of guarded
 * folders, whether a folder must not be removed. CommandTail takes the arguments off a command
 * line, and QuotedProgram quotes a program path.
 */
#include "tools/uninstall/protected_folders.h"

#include <gtest/gtest.h>

#include "platform/processes.h"

namespace kestrova {
namespace {

TEST(UninstallProgram, RefusesRootsAndTheSystemsOwnFolders) {
    // The guarded list mixes letter cases, has a trailing backslash and holds an empty string. The
    // cases show that comparisons ignore case and trailing separators. A folder that holds a
    // guarded one is refused, while one below a guarded folder, or merely sharing its prefix like
    // C:\WINDOWSX, is allowed.
    const std::vector<std::string> guarded = {"C:\\WINDOWS", "C:\\WINDOWS\\system32", "C:\\Temp\\",
                                              "C:\\Documents and Settings\\ann", ""};
    struct Case { const char* folder; bool refused; };
    const Case cases[] = {
        {"", true}, {"\\", true}, {"C:", true}, {"C:\\", true}, {"d:\\\\", true},
        {"\\\\server\\share", true}, {"\\\\server\\share\\", true}, {"\\\\?\\C:\\Temp\\K7", true},
        {"\\\\.\\PhysicalDrive0", true},
        {"C:\\Windows", true}, {"c:\\windows\\", true}, {"C:\\WINDOWS\\system32", true},
        {"C:\\temp", true},                                  // the temporary folder itself
        {"C:\\Documents and Settings", true},                // holds the profile
        {"C:\\Documents and Settings\\ann", true},
        {"C:\\Temp\\K7", false},                             // a working folder below the temporary folder
        {"C:\\Temp\\K7\\", false},
        {"C:\\WINDOWS\\Temp\\K7", false},
        {"C:\\WINDOWSX", false},
        {"\\\\server\\share\\folder", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsProtectedFolder(c.folder, guarded), c.refused);
    }
}

TEST(CommandTail, AfterTheProgramsName) {
    // The program name may be quoted or bare and is followed by blanks or a tab. A line holding
    // only a name, or an unclosed quote, yields an empty tail.
    struct Case { const char* line; const char* tail; };
    const Case cases[] = {
        {"inflate C:\\Temp\\K7\\a b.swf$", "C:\\Temp\\K7\\a b.swf$"},
        {"\"C:\\Program Files\\x\\Register.exe\"  C:\\y.dll+", "C:\\y.dll+"},
        {"QXUNINST.EXE\tRMDIR C:\\T", "RMDIR C:\\T"},
        {"alone", ""},
        {"\"unclosed quote", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CommandTail(c.line), c.tail);
    }
    // Quotes are added only when the path holds a space.
    EXPECT_EQ(QuotedProgram("C:\\WINDOWS\\QXUNINST.EXE"), "C:\\WINDOWS\\QXUNINST.EXE");
    EXPECT_EQ(QuotedProgram("C:\\Documents and Settings\\QXUNINST.EXE"), "\"C:\\Documents and Settings\\QXUNINST.EXE\"");
}

}  // namespace
}  // namespace kestrova
