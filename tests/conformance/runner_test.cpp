// The runner's own rules: which settings it reads from a test.toml and when a log counts as equal.
#include <gtest/gtest.h>

#include "compare.h"
#include "suite.h"

using namespace kestrova::conformance;

namespace {

// The value num_frames = 99 sits under [player_options] and must be ignored. '#' after a value
// starts a comment, but inside "x#y" it does not. The TOML text (\\d+...) has its escapes resolved
// to single backslashes.
TEST(ConformanceToml, ReadsTopLevelKeysAndApproximations) {
    TestCase t;
    ReadTestToml("num_frames = 6 # six\nlog_warnings = false\n\n[player_options]\n"
                 "with_renderer = { optional = true,\n  sample_count = 1 }\nnum_frames = 99\n"
                 "[approximations]\nepsilon = 1e-14 # ulps\nmax_relative = 0.5\n"
                 "number_patterns = [\"(\\\\d+\\\\.\\\\d+)\", \"x#y\"]\n",
                 t);
    EXPECT_EQ(t.numFrames, 6u);  // the key inside [player_options] is not the test's
    EXPECT_FALSE(t.logWarnings);
    ASSERT_TRUE(t.approximations);
    EXPECT_DOUBLE_EQ(t.approximations->epsilon, 1e-14);
    EXPECT_EQ(t.approximations->maxRelative, 0.5);
    EXPECT_EQ(t.approximations->numberPatterns, (std::vector<std::string>{"(\\d+\\.\\d+)", "x#y"}));
}

// Picture checks are noticed both from a [image_comparisons.*] header and from a dotted top-level
// key. Sound checks are noticed from an [audio_assertions.*] header.
TEST(ConformanceToml, NotesChecksBeyondTheLog) {
    TestCase pictures, dotted, sound;
    ReadTestToml("num_frames = 1\n[image_comparisons.output]\ntolerance = 0\n", pictures);
    ReadTestToml("num_frames = 1\nimage_comparisons.\"a b\".trigger = 3\n", dotted);
    ReadTestToml("[audio_assertions.sound]\nframes = [3]\n", sound);
    EXPECT_TRUE(pictures.comparesPictures);
    EXPECT_TRUE(dotted.comparesPictures);
    EXPECT_TRUE(sound.checksSound);
    EXPECT_FALSE(sound.comparesPictures);
}

// With only num_ticks present, warnings stay logged and no approximations or tick rate are set.
TEST(ConformanceToml, DefaultsWhenKeysAreAbsent) {
    TestCase t;
    ReadTestToml("num_ticks = 3\n", t);
    EXPECT_EQ(t.numTicks, 3u);
    EXPECT_TRUE(t.logWarnings);
    EXPECT_FALSE(t.approximations);
    EXPECT_FALSE(t.tickRateMs);
}

// The expected result turns CRLF into LF and drops the NUL, but keeps the lone trailing CR.
TEST(ConformanceCompare, NormalisesLineEndsAndNul) {
    EXPECT_EQ(NormaliseLog(std::string("a\r\nb\0c\r", 7)), "a\nbc\r");
}

// differingLine is the 1-based line that Compare reports, or 0 when the logs count as equal.
struct CompareCase {
    const char* name;
    std::string expected, actual;
    std::optional<Approximations> approximations;
    size_t differingLine;  // 0: equal
};

// Per the cases below, this makes a line that is only a number compare within epsilon, while a
// line mixing words and a number stays exact.
Approximations Bare(double epsilon) {
    Approximations a;
    a.bareNumbers = true;
    a.epsilon = epsilon;
    return a;
}

// Only the regex capture compares as a number; the text outside it must match exactly.
Approximations Pattern(double epsilon) {
    Approximations a;
    a.epsilon = epsilon;
    a.numberPatterns = {"(\\d+\\.\\d+)"};
    return a;
}

const CompareCase kCompareCases[] = {
    {"equal", "a\nb\n", "a\nb\n", std::nullopt, 0},
    {"a trailing space counts", "a\n", "a \n", std::nullopt, 1},
    {"an extra empty line counts", "a\n", "a\n\n", std::nullopt, 2},
    {"a missing last newline counts", "a\n", "a", std::nullopt, 1},
    {"a missing last line", "a\nb\n", "a\n", std::nullopt, 2},
    {"numbers differ without approximations", "0.1\n", "0.10000001\n", std::nullopt, 1},
    {"bare numbers within epsilon", "0.1\n5\n", "0.12\n5\n", Bare(0.05), 0},
    {"bare numbers beyond epsilon", "0.1\n", "0.2\n", Bare(0.05), 1},
    {"bare numbers: NaN equals NaN", "NaN\n", "NaN\n", Bare(0.0), 0},
    {"words are still exact", "x 0.1\n", "x 0.12\n", Bare(0.05), 1},
    {"pattern captures compare as numbers", "sin 0.5000000000000001 ok\n", "sin 0.5 ok\n", Pattern(1e-14), 0},
    {"text around the captures stays exact", "sin 0.5000000000000001 ok\n", "cos 0.5 ok\n", Pattern(1e-14), 1},
    {"line counts must match", "1.5\n", "1.5\n1.5\n", Pattern(1.0), 2},
};

class ConformanceCompare : public testing::TestWithParam<CompareCase> {};

// When Compare finds no mismatch, the result is 0, so it matches the "equal" expectation.
TEST_P(ConformanceCompare, FindsTheFirstDifferingLine) {
    const CompareCase& c = GetParam();
    auto mismatch = Compare(c.expected, c.actual, c.approximations);
    EXPECT_EQ(mismatch ? mismatch->line : 0u, c.differingLine) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConformanceCompare, testing::ValuesIn(kCompareCases));

}  // namespace
