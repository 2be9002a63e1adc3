/*
 * Checks the value layer's conversions between numbers and text directly, without assembling
 * scripts: NumberToString against a table, NumberToStringRadix, StringToNumber under different
 * file versions, and ToInt32 wrapping. Each row runs under SCOPED_TRACE with its text, so a
 * failing row names itself.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "movie/avm1/detail/value.h"

namespace kestrova::avm1::detail {
namespace {

// A number and the exact text NumberToString must give for it.
struct NumberCase {
    double value;
    const char* text;
};

// At most 15 significant digits are kept: 0.1 + 0.2 prints 0.3, 1/3 prints fifteen 3s, and 1e14 +
// 0.5 loses its half. Plain notation holds up to 999999999999999, and 1e15 switches to exponent
// form. Small numbers stay plain down to 0.00001 and switch at 0.000001. Negative zero prints
// without a sign.
const NumberCase kNumberCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {1, "1"},
    {-42, "-42"},
    {0.5, "0.5"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {123456789012345, "123456789012345"},
    {999999999999999, "999999999999999"},
    {1e15, "1e+15"},
    {9007199254740992.0, "9.00719925474099e+15"},
    {1e21, "1e+21"},
    {1.5e300, "1.5e+300"},
    {-2.5e22, "-2.5e+22"},
    {0.0001, "0.0001"},
    {0.00001, "0.00001"},
    {0.000001, "1e-6"},
    {1.5e-7, "1.5e-7"},
    {123.456, "123.456"},
    {-0.001, "-0.001"},
    {3.14159265358979, "3.14159265358979"},
    {NAN, "NaN"},
    {INFINITY, "Infinity"},
    {-INFINITY, "-Infinity"},
    {4294967296.0, "4294967296"},
    {1e14 + 0.5, "100000000000000"},
};

TEST(Avm1NumberToString, Table) {
    for (const auto& c : kNumberCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToString(c.value), c.text);
    }
}

struct RadixCase {
    double value;
    int radix;
    const char* text;
};

// For radix 16 the fraction is dropped (10.7 gives a), but radix 10 keeps it. Negative values keep
// a leading minus.
TEST(Avm1NumberToString, Radix) {
    const RadixCase cases[] = {{255, 16, "ff"}, {-255, 16, "-ff"}, {5, 2, "101"}, {35, 36, "z"}, {10.7, 10, "10.7"},
                               {10.7, 16, "a"}, {NAN, 10, "NaN"}, {NAN, 2, "-/0000000000000000000000000000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberToStringRadix(c.value, c.radix), c.text);
    }
}

struct ParseCase {
    const char* text;
    uint8_t version;
    double value;  // NaN means "expect NaN"
};

// At version 7, leading whitespace is skipped but trailing text gives NaN, and "" is NaN, while at
// version 4 it is 0. At version 6 a leading 0 means octal ("010" is 8), except after a space or
// when the digits are not octal ("08"); version 5 reads "010" as 10. 037777777777 is 2^32 − 1 and
// wraps to -1. The hex row expects its last eight digits, 81ffffff, read as a signed int. At
// version 4 parsing stops at the first non-digit.
TEST(Avm1StringToNumber, Table) {
    const ParseCase cases[] = {
        {"12", 7, 12},      {" \t 12", 7, 12},  {"12 ", 7, NAN},     {"-1.5e3", 7, -1500}, {"0x1F", 7, 31},
        {"1e", 7, NAN},     {"abc", 7, NAN},     {"", 7, NAN},        {"", 4, 0},          {".5", 7, 0.5},
        {"5.", 7, 5},       {"inf", 7, NAN},     {"Infinity", 7, NAN}, {"1 2", 7, NAN},    {"+3", 7, 3},
        {"010", 6, 8},      {"-010", 6, -8},     {" 010", 6, 10},     {"08", 6, 8},        {"010", 5, 10},
        {"037777777777", 6, -1}, {"0x1999999981ffffff", 6, -2113929217},
        {"150a", 4, 150},   {"0x96", 4, 0},      {"ab", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double got = StringToNumber(c.text, c.version);
        // NaN never compares equal, so rows that expect NaN are checked with isnan instead of
        // EXPECT_EQ.
        if (std::isnan(c.value)) EXPECT_TRUE(std::isnan(got));
        else EXPECT_EQ(got, c.value);
    }
}

TEST(Avm1ToInt32, WrapsModulo) {
    // 4294967295 is 2^32 − 1, which wraps to -1 after subtracting 2^32.
    EXPECT_EQ(ToInt32(4294967295.0), -1);
    // 2^31 wraps to the smallest int32. It is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit in int.
    EXPECT_EQ(ToInt32(2147483648.0), -2147483647 - 1);
    // The fraction is cut toward zero, so -1.9 gives -1, not -2.
    EXPECT_EQ(ToInt32(-1.9), -1);
    EXPECT_EQ(ToInt32(NAN), 0);
    EXPECT_EQ(ToInt32(INFINITY), 0);
    // 1e20 modulo 2^32 is 1661992960, which is below 2^31, so it stays positive.
    EXPECT_EQ(ToInt32(1e20), 1661992960);
}

}  // namespace
}  // namespace kestrova::avm1::detail
