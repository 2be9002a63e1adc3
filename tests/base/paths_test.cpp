/*
 * Checks the path helpers: extension and base name split at the last dot of the whole path,
 * CutAtLast keeps what comes before the last separator, and IsPlainFileName admits only a single
 * file name.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Paths, NamePieces) {
    EXPECT_EQ(FileExtension("C:\\dir\\movie.swf"), "swf");
    EXPECT_EQ(FileExtension("C:\\dir.x\\movie"), "x\\movie");  // the last "." of the whole path
    EXPECT_EQ(FileExtension("noext"), "noext");
    EXPECT_EQ(FileBaseName("C:\\dir\\movie.tar.gz"), "movie.tar");
    EXPECT_EQ(FileBaseName("C:\\dir\\movie"), "movie");
    EXPECT_EQ(CutAtLast("C:\\dir\\kestrova.exe", '\\'), "C:\\dir");
    EXPECT_EQ(CutAtLast("plain", '\\'), "");
    EXPECT_EQ(TrimTrailingBackslash("  C:\\temp\\  "), "C:\\temp");
    EXPECT_EQ(TrimTrailingBackslash("C:\\temp\\\\"), "C:\\temp\\");
}

TEST(Paths, PlainFileNames) {
    for (const char* good : {"movie.swf", "Register.exe", "a..b", "name$", "x y.txt"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsPlainFileName(good));
    }
    // Refused: empty text, dot names, any separator or drive colon, wildcards, and a trailing dot
    // or blank.
    for (const char* bad : {"", ".", "..", "..\\..\\x", "a/b", "C:x", "\\\\server\\share", "a\\b", "x.", "x ",
                            "a?b", "a*b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsPlainFileName(bad));
    }
}

}  // namespace
}  // namespace kestrova
