/*
 * Checks the byte scrambler, the bit-level text encoding used in the settings record, and the
 * CRC-based short names. ScrambleBytes must be its own inverse. EncodeSettingsText draws its
 * rotation at random, so these tests compare decoded text rather than encoded bytes.
 */
#include "startup/scrambler.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrova {
namespace {

TEST(ScrambleBytes, IsItsOwnInverse) {
    EXPECT_EQ(ScrambleBytes(""), "");
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    // Scrambling changes the 256-byte string, and scrambling twice gives all of it back.
    EXPECT_NE(ScrambleBytes(all), all);
    EXPECT_EQ(ScrambleBytes(ScrambleBytes(all)), all);
    EXPECT_EQ(ScrambleBytes("A"), "\x1B");
    EXPECT_EQ(ScrambleBytes("Kestrova"), std::string("\x11\x3F\x29\x2E\x28\x35\x2C\x3B"));
}

TEST(Bits, RoundTripEveryByte) {
    // Bits are written most significant first.
    EXPECT_EQ(ByteToBits(0x81), "10000001");
    EXPECT_EQ(BitsToByte("01000001"), 'A');
    for (int c = 0; c < 256; ++c) EXPECT_EQ(BitsToByte(ByteToBits(static_cast<uint8_t>(c))), c);
    EXPECT_EQ(PackBits("0100000101000010"), "AB");
}

TEST(SettingsText, EveryFieldWidthRoundTrips) {
    // The stored widths of the scrambled fields and the characters each one holds.
    struct Case { size_t width; size_t characters; std::string text; };
    // Each stored width is twice the character count plus one: two bytes per character and one
    // byte for the rotation. Decoding pads short text with blanks on the left up to the character
    // count, so "Header" comes back after four blanks and "" as forty blanks.
    const Case cases[] = {{21, 10, "Header"}, {21, 10, "0123456789"}, {73, 36, "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                          {161, 80, "My Project"}, {1025, 512, std::string(512, 'x')}, {81, 40, ""},
                          {21, 10, "\xff\x01 z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string field = EncodeSettingsText(c.text, c.characters);
        ASSERT_EQ(field.size(), c.width);
        EXPECT_EQ(DecodeSettingsText(field), std::string(c.characters - c.text.size(), ' ') + c.text);
    }
}

TEST(SettingsText, EncodingsDifferButDecodeTheSame) {
    std::set<std::string> seen;
    // Fifty encodings of the same text must give more than forty distinct fields. Each decodes to
    // " Same text", padded to ten characters.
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
    // Ten characters give 160 bits after interleaving, so r covers every rotation from 1 to 160.
    for (size_t r = 1; r <= 160; ++r) {
        std::string rotated = reversed.substr(reversed.size() - r) + reversed.substr(0, reversed.size() - r);
        EXPECT_EQ(DecodeSettingsText(PackBits(rotated + ByteToBits(static_cast<uint8_t>(r)))), text) << r;
    }
}

TEST(Crc, StandardCheckValueAndNames) {
    // The well-known CRC-32 check value 0xCBF43926, read as a signed 32-bit number.
    EXPECT_EQ(TextCrc32("123456789"), -873187034);
    EXPECT_EQ(TextCrc32(""), 0);
    EXPECT_EQ(NameHash(""), "0");
    // Names are one to seven characters long, use only kNameAlphabet, and are the same each time
    // for the same text.
    for (const char* text : {"a", "Kestrova", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "123456789"}) {
        std::string name = NameHash(text);
        EXPECT_GE(name.size(), 1u);
        EXPECT_LE(name.size(), 7u);
        EXPECT_EQ(name.find_first_not_of(kNameAlphabet), std::string::npos);
        EXPECT_EQ(NameHash(text), name);
    }
    // |TextCrc32| = 873187034 in base 34, least significant digit first.
    EXPECT_EQ(NameHash("123456789"), "L38E7K");
}

}  // namespace
}  // namespace kestrova
