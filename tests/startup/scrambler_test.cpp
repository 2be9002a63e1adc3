#include "startup/scrambler.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrova {
namespace {

TEST(ScrambleBytes, IsItsOwnInverse) {
    EXPECT_EQ(ScrambleBytes(""), "");
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    EXPECT_NE(ScrambleBytes(all), all);
    EXPECT_EQ(ScrambleBytes(ScrambleBytes(all)), all);
    EXPECT_EQ(ScrambleBytes("A"), std::string(1, static_cast<char>('A' ^ 0x5A)));
}

TEST(Bits, RoundTripEveryByte) {
    EXPECT_EQ(ByteToBits(0x81), "10000001");
    EXPECT_EQ(BitsToByte("01000001"), 'A');
    for (int c = 0; c < 256; ++c) EXPECT_EQ(BitsToByte(ByteToBits(static_cast<uint8_t>(c))), c);
    EXPECT_EQ(PackBits("0100000101000010"), "AB");
}

TEST(SettingsText, EveryFieldWidthRoundTrips) {
    struct Case { int width; std::string text; };
    const Case cases[] = {{21, "Header"}, {21, "0123456789"}, {73, "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                          {161, "My Project"}, {1025, std::string(512, 'x')}, {81, ""}, {21, "\xff\x01 z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const int m = (c.width - 1) / 2;
        const std::string field = EncodeSettingsText(c.text, m);
        ASSERT_EQ(field.size(), static_cast<size_t>(c.width));
        EXPECT_EQ(DecodeSettingsText(field), std::string(m - c.text.size(), ' ') + c.text);
    }
}

TEST(SettingsText, EncodingsDifferButDecodeTheSame) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string field = EncodeSettingsText("Same text", 10);
        EXPECT_EQ(DecodeSettingsText(field), " Same text");
        seen.insert(field);
    }
    EXPECT_GT(seen.size(), 40u);
}

TEST(SettingsText, EveryRotationTheEncoderCanDraw) {
    // Hand-made encodings: interleave with zero filler, reverse, rotate right by r, append r.
    const std::string text = "0123456789";
    std::string bits;
    for (unsigned char c : text) bits += ByteToBits(c);
    std::string mixed;
    for (char b : bits) { mixed.push_back(b); mixed.push_back('0'); }
    std::string reversed(mixed.rbegin(), mixed.rend());
    for (size_t r = 1; r <= 160; ++r) {
        std::string rotated = reversed.substr(reversed.size() - r) + reversed.substr(0, reversed.size() - r);
        EXPECT_EQ(DecodeSettingsText(PackBits(rotated + ByteToBits(static_cast<uint8_t>(r)))), text) << r;
    }
}

TEST(Crc, StandardCheckValueAndNames) {
    EXPECT_EQ(TextCrc32("123456789"), -873187034);
    EXPECT_EQ(TextCrc32(""), 0);
    EXPECT_EQ(NameHash(""), "0");
    for (const char* text : {"a", "Kestrova", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "123456789"}) {
        std::string name = NameHash(text);
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 7u);
        EXPECT_EQ(name.find_first_not_of(kNameAlphabet), std::string::npos);
        EXPECT_EQ(NameHash(text), name);
    }
    // 873187034 in base 34, least significant digit first.
    std::string expected;
    for (int64_t a = 873187034; a > 0; a /= 34) expected.push_back(kNameAlphabet[a % 34]);
    EXPECT_EQ(NameHash("123456789"), expected);
}

}  // namespace
}  // namespace kestrova
