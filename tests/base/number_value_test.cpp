/*
 * Checks that NumberValue reads the leading number of a text and that CLng rounds half to even
 * within the 32-bit signed range, giving an empty answer beyond it.
 */
#include "base/number_value.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

struct NumberCase {
    const char* text;
    double value;
};

// Blanks inside the digits are skipped, so "1 2 4" reads 124, while a letter ends the number:
// "12abc34" gives 12 and "&hG1" gives 0.
const NumberCase kNumberCases[] = {
    {"", 0},           {"abc", 0},           {"124       ", 124},    {"   124", 124},
    {"1 2 4", 124},    {"\t1\n2", 12},       {"-17", -17},            {"+3.5", 3.5},
    {"2.5e2", 250},    {"1E-1x", 0.1},       {"1d3", 1000},           {"7e", 7},
    {".5", 0.5},       {"-.25", -0.25},      {"&hFF", 255},           {"&Hff", 255},
    {"&h3F", 63},      {"&hG1", 0},          {"&o17", 15},            {"&O8", 0},
    {"12abc34", 12},   {"- 4", -4},          {"&", 0},                {"4294967296", 4294967296.0},
};

TEST(NumberValue, ReadsTheLeadingNumber) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(NumberValue(c.text), c.value);
    }
}

TEST(CLng, RoundsHalfToEvenAndRefusesOutOfRange) {
    EXPECT_EQ(CLng(2.5), 2);
    EXPECT_EQ(CLng(3.5), 4);
    EXPECT_EQ(CLng(-2.5), -2);
    EXPECT_EQ(CLng(0.49), 0);
    EXPECT_EQ(CLng(2147483647.0), 2147483647);
    EXPECT_EQ(CLng(-2147483648.0), -2147483647 - 1);
    // One past 2147483647 already gives an empty answer, which tests false.
    EXPECT_FALSE(CLng(2147483648.0));
    EXPECT_FALSE(CLng(-2147483649.0));
    EXPECT_FALSE(CLng(4294967296.0));
    EXPECT_EQ(CLngOr(1e20, -1), -1);
}

}  // namespace
}  // namespace kestrova
