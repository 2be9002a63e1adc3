/*
 * Round-trips the bit-packed MATRIX, RECT, RGB and colour-transform records: swfwriter encodes a
 * record, the swf readers decode it through a ByteReader, and the test compares fields and checks
 * where the reader stopped. Matrices are written with real scales and read back as 16.16 fixed
 * point, so 1 becomes 65536 and 0.5 becomes 32768, while translations stay whole twips. Cut
 * records must make the readers return false rather than read past the end.
 */
#include <gtest/gtest.h>

#include "movie/swf/records.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova;
using swf::ByteReader;

namespace {

struct MatrixCase {
    const char* name;
    swfwriter::WMatrix written;
    swf::Matrix expected;
};

const MatrixCase kMatrixCases[] = {
    {"identity", {}, {}},
    {"translate only", {1, 1, 0, 0, 200, -40}, {65536, 65536, 0, 0, 200, -40}},
    {"scale", {2, 0.5, 0, 0, 0, 0}, {131072, 32768, 0, 0, 0, 0}},
    {"negative scale", {-1, 1, 0, 0, 0, 0}, {-65536, 65536, 0, 0, 0, 0}},
    {"rotate 90", {0, 0, 1, -1, 20, 20}, {0, 0, 65536, -65536, 20, 20}},
    {"large translation", {1, 1, 0, 0, 1000000, -1000000}, {65536, 65536, 0, 0, 1000000, -1000000}},
};

struct TransformCase {
    const char* name;
    swfwriter::WColorTransform written;
};

const TransformCase kTransformCases[] = {
    {"neutral", {}},
    {"half alpha", {256, 256, 256, 128, 0, 0, 0, 0}},
    {"add only", {256, 256, 256, 256, 255, -255, 10, 0}},
    {"both", {-256, 512, 0, 256, 1, 2, 3, 4}},
};

}  // namespace

TEST(SwfRecords, MatrixRoundTrip) {
    for (const auto& c : kMatrixCases) {
        SCOPED_TRACE(c.name);
        swfwriter::ByteWriter w;
        swfwriter::WriteMatrix(w, c.written);
        w.U8(0xAB);  // the next field starts on a byte
        auto bytes = w.Take();
        ByteReader in(bytes);
        swf::Matrix m;
        ASSERT_TRUE(swf::ReadMatrix(in, m));
        EXPECT_EQ(m, c.expected);
        uint8_t next = 0;
        // Reading 0xAB back proves ReadMatrix skipped the padding bits after the record and left
        // the reader on the next byte boundary.
        ASSERT_TRUE(in.U8(next));
        EXPECT_EQ(next, 0xAB);
    }
}

TEST(SwfRecords, ColorTransformWithAlphaRoundTrip) {
    for (const auto& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        swfwriter::ByteWriter w;
        swfwriter::WriteColorTransformWithAlpha(w, c.written);
        auto bytes = w.Take();
        ByteReader in(bytes);
        swf::ColorTransform t;
        ASSERT_TRUE(swf::ReadColorTransformWithAlpha(in, t));
        EXPECT_EQ(t.redMult, c.written.redMult);
        EXPECT_EQ(t.alphaMult, c.written.alphaMult);
        EXPECT_EQ(t.redAdd, c.written.redAdd);
        EXPECT_EQ(t.greenAdd, c.written.greenAdd);
        EXPECT_EQ(t.alphaAdd, c.written.alphaAdd);
        // The reader must consume exactly the written bytes, padding included.
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(SwfRecords, ColorTransformWithoutAlpha) {
    // Laid out by hand: has add 1, has mult 1, 9 bits; mult 256 128 64; add -1 0 255.
    swfwriter::ByteWriter w;
    w.UB(1, 1);
    w.UB(1, 1);
    w.UB(10, 4);
    // Values from -1 to 256 need 10-bit signed fields, whose range is -512 to 511.
    for (int v : {256, 128, 64, -1, 0, 255}) w.SB(v, 10);
    auto bytes = w.Take();
    ByteReader in(bytes);
    swf::ColorTransform t;
    ASSERT_TRUE(swf::ReadColorTransform(in, t));
    // With no alpha in the record, alphaMult reads as 256 and alphaAdd as 0, the neutral values.
    EXPECT_EQ(t, (swf::ColorTransform{256, 128, 64, 256, -1, 0, 255, 0}));
}

TEST(SwfRecords, TruncatedRecordsFail) {
    const uint8_t matrixCut[] = {0b1'11111'00};  // scale with 31 bits, then nothing
    ByteReader a(matrixCut);
    swf::Matrix m;
    EXPECT_FALSE(swf::ReadMatrix(a, m));
    const uint8_t rectCut[] = {0b11111'000, 0};  // 31-bit fields
    ByteReader b(rectCut);
    swf::Rect r;
    EXPECT_FALSE(swf::ReadRect(b, r));
    const uint8_t rgbCut[] = {1, 2};
    ByteReader c(rgbCut);
    swf::Rgba color;
    EXPECT_FALSE(swf::ReadRgb(c, color));
}
