/*
 * Checks ByteReader against hand-built buffers. Bit fields read most significant bit first and
 * sign-extend when signed. A byte-sized read after bits starts at the next whole byte, and a
 * reader carved out with Take cannot read past its own length. A double is read as two
 * little-endian halves, high half first.
 */
#include <gtest/gtest.h>

#include "movie/swf/byte_reader.h"

using kestrova::swf::ByteReader;

namespace {

struct BitCase {
    const char* name;
    std::vector<uint8_t> bytes;
    unsigned width;
    bool isSigned;
    bool ok;
    int64_t value;
};

// Bits come from the top of each byte: 01100 is 12, 1111 signed is -1, and the 9 bits 0000 0001 1
// are 3; a width of 0 yields 0, 9 bits from one byte fail, and 33 bits fail however many bytes
// remain.
const BitCase kBitCases[] = {
    {"5 unsigned bits", {0b01100'000}, 5, false, true, 12},
    {"sign bit set", {0b1111'0000}, 4, true, true, -1},
    {"positive signed", {0b0111'0000}, 4, true, true, 7},
    {"across bytes", {0b0000'0001, 0b1000'0000}, 9, false, true, 3},
    {"zero width", {}, 0, true, true, 0},
    {"full 32 bits", {0xFF, 0xFF, 0xFF, 0xFE}, 32, true, true, -2},
    {"past the end", {0xFF}, 9, false, false, 0},
    {"too wide", {0, 0, 0, 0, 0}, 33, false, false, 0},
};

}  // namespace

TEST(SwfByteReader, BitFields) {
    for (const auto& c : kBitCases) {
        SCOPED_TRACE(c.name);
        ByteReader in(c.bytes);
        if (c.isSigned) {
            int32_t v = 0;
            ASSERT_EQ(in.SB(c.width, v), c.ok);
            if (c.ok) {
                EXPECT_EQ(v, c.value);
            }
        } else {
            uint32_t v = 0;
            ASSERT_EQ(in.UB(c.width, v), c.ok);
            if (c.ok) {
                EXPECT_EQ(v, c.value);
            }
        }
    }
}

TEST(SwfByteReader, ByteReadAlignsAfterBits) {
    const uint8_t bytes[] = {0b1010'0000, 0x34, 0x12};
    ByteReader in(bytes);
    uint32_t bit = 0;
    uint16_t word = 0;
    ASSERT_TRUE(in.UB(3, bit));
    // UB takes the top 3 bits, 101 = 5; U16 then drops the 5 bits left in that byte and reads
    // 0x34, 0x12 little-endian as 0x1234.
    ASSERT_TRUE(in.U16(word));
    EXPECT_EQ(bit, 5u);
    EXPECT_EQ(word, 0x1234);
    EXPECT_TRUE(in.AtEnd());
}

TEST(SwfByteReader, ChildCannotSpill) {
    const uint8_t bytes[] = {'a', 'b', 'c', 0, 'd'};
    ByteReader in(bytes);
    auto child = in.Take(3);
    ASSERT_TRUE(child);
    std::string text;
    EXPECT_FALSE(child->CString(text)) << "the terminator lies outside the child";
    EXPECT_EQ(in.Remaining(), 2u);
    // The successful Take advanced the parent by 3, leaving 2 bytes, so asking for 3 more must
    // fail.
    EXPECT_FALSE(in.Take(3).has_value());
    EXPECT_EQ(in.Remaining(), 2u) << "a failed Take consumes nothing";
}

TEST(SwfByteReader, DoubleHalvesHighFirst) {
    // 1.5 is 0x3FF8000000000000: the high half 0x3FF80000 comes first, each half little-endian.
    const uint8_t bytes[] = {0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00};
    ByteReader in(bytes);
    double v = 0;
    ASSERT_TRUE(in.F64(v));
    EXPECT_EQ(v, 1.5);
}
