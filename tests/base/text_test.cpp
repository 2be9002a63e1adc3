/*
 * Checks text helpers: GetField counts fields from 1 and returns the last field for any higher
 * number; also the trimming, case-blind matching, splitting and NUL-stripping rules.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(GetField, BeyondTheLastGivesTheLastAgain) {
    EXPECT_EQ(GetField("a,b,c", 1, ","), "a");
    EXPECT_EQ(GetField("a,b,c", 3, ","), "c");
    EXPECT_EQ(GetField("a,b,c", 9, ","), "c");
    EXPECT_EQ(GetField("abc", 2, ","), "abc");
    EXPECT_EQ(GetField("", 2, ","), "");
    EXPECT_EQ(GetField("a,,c", 2, ","), "");
}

TEST(Text, CaseAndTrimRules) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(ReplaceNoCase("x%tmp%y%TMP%", "%TMP%", "T"), "xTyT");
    EXPECT_TRUE(EqualsNoCase("Player.Dat", "PLAYER.DAT"));
    EXPECT_FALSE(EqualsNoCase("PLAYER.DA", "PLAYER.DAT"));
    // A trailing separator yields an empty last field, so there are four pieces.
    EXPECT_EQ(Split("a,,b,", ",").size(), 4u);
    EXPECT_EQ(WithoutNuls(std::string("a\0b", 3)), "ab");
}

}  // namespace
}  // namespace kestrova
