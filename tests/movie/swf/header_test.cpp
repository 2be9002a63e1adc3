/*
 * Checks that SwfMovie reads the movie header from raw bytes: signature, version, declared length,
 * frame rectangle, frame rate and frame count, for plain and zlib-compressed input. A table of
 * hand-built byte images covers the failures that stop reading before the header is complete, each
 * with its ErrorCode, and well-formed images with their decoded values. The other tests build
 * whole movies with the swfwriter tools. They check how compression, a declared length shorter
 * than the stream, a stream cut short and a tag cap shape what is read.
 */
#include <gtest/gtest.h>

#include "movie/swf/movie_file.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova::swf;
using kestrova::ErrorCode;

namespace {

// Takes the first vector by value so calls nest, as in Cat(Cat(prefix, rect), tail), each
// appending to its own copy.
std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// RECT 0..16000 x 0..12000 twips (800 x 600 px) with 15 bits, as the movie header reader's own case.
const std::vector<uint8_t> kRect800x600 = [] {
    kestrova::swfwriter::ByteWriter w;
    // The 5-bit count gives each of the four signed values 15 bits, enough for 16000 since a
    // 15-bit signed field reaches 16383; 5 + 4 × 15 = 65 bits, so Align pads the record to 9
    // bytes.
    w.UB(15, 5);
    w.SB(0, 15);
    w.SB(16000, 15);
    w.SB(0, 15);
    w.SB(12000, 15);
    w.Align();
    return w.Take();
}();

// One table row: version, rate and frames are compared only when ok is true, and error only when
// it is false.
struct HeaderCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
    ErrorCode error;
    uint8_t version;
    uint16_t rate;
    uint16_t frames;
};

// Failures before a full header are fatal: too few bytes for the 8-byte prefix or the rectangle
// give Truncated, a foreign signature and the LZMA one are refused, and a compressed body that
// yields no header gives BadCompression. Rate and count are little-endian, so F8 1D reads as
// 0x1DF8 and 8F 02 as 655.
const HeaderCase kHeaderCases[] = {
    {"empty", {}, false, ErrorCode::Truncated, 0, 0, 0},
    {"foreign signature", {'X', 'W', 'S', 6, 8, 0, 0, 0}, false, ErrorCode::BadSignature, 0, 0, 0},
    {"lzma", {'Z', 'W', 'S', 13, 8, 0, 0, 0, 1, 2, 3, 4}, false, ErrorCode::Unsupported, 0, 0, 0},
    {"prefix cut", {'F', 'W', 'S', 6, 8, 0}, false, ErrorCode::Truncated, 0, 0, 0},
    {"rect cut", {'F', 'W', 'S', 6, 20, 0, 0, 0, 0x78}, false, ErrorCode::Truncated, 0, 0, 0},
    {"800x600 at 29.97 with 655 frames",
     Cat(Cat({'F', 'W', 'S', 8, 0, 0, 0, 0}, kRect800x600), {0xF8, 0x1D, 0x8F, 0x02}), true, ErrorCode::Truncated, 8,
     0x1DF8, 655},
    {"empty rect, no tags", {'F', 'W', 'S', 4, 13, 0, 0, 0, 0x00, 0x00, 0x0C, 0x01, 0x00}, true, ErrorCode::Truncated,
     4, 0x0C00, 1},
    {"compressed with nothing inside", {'C', 'W', 'S', 6, 100, 0, 0, 0, 0x78, 0x9c}, false,
     ErrorCode::BadCompression, 0, 0, 0},
    {"compressed garbage", {'C', 'W', 'S', 6, 100, 0, 0, 0, 1, 2, 3, 4, 5, 6}, false, ErrorCode::BadCompression, 0,
     0, 0},
};

}  // namespace

TEST(SwfHeader, Table) {
    for (const auto& c : kHeaderCases) {
        SCOPED_TRACE(c.name);
        auto movie = SwfMovie::FromBytes(c.bytes);
        // ASSERT on the outcome ends the loop at the first row that succeeds or fails the wrong
        // way, before its fields are read.
        ASSERT_EQ(movie.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(movie.error().code(), c.error);
            continue;
        }
        EXPECT_EQ(movie->Version(), c.version);
        EXPECT_EQ(movie->Header().frameRate, c.rate);
        EXPECT_EQ(movie->Header().frameCount, c.frames);
    }
}

TEST(SwfHeader, FrameRectInTwips) {
    // Rate bytes 00 0C give 0x0C00, so FramesPerSecond below must yield 12.0; the frame count is
    // 1, and the rectangle stays in twips, not pixels.
    auto bytes = Cat(Cat({'F', 'W', 'S', 8, 0, 0, 0, 0}, kRect800x600), {0x00, 0x0C, 0x01, 0x00});
    auto movie = SwfMovie::FromBytes(bytes);
    ASSERT_TRUE(movie.ok());
    EXPECT_EQ(movie->Header().frame, (Rect{0, 16000, 0, 12000}));
    EXPECT_EQ(movie->Header().FramesPerSecond(), 12.0);
}

TEST(SwfHeader, CompressedAndPlainReadAlike) {
    kestrova::swfwriter::SwfWriter w(7, 320, 240, 24);
    w.Tags().SetBackgroundColor(1, 2, 3).ShowFrame().ShowFrame();
    auto plain = SwfMovie::FromBytes(w.Finish(kestrova::swfwriter::Compression::None));
    auto packed = SwfMovie::FromBytes(w.Finish(kestrova::swfwriter::Compression::Zlib));
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(packed.ok());
    EXPECT_EQ(packed->Header().prefix.compression, Compression::Zlib);
    EXPECT_EQ(plain->Header().frameCount, 2);
    EXPECT_EQ(packed->Header().frameCount, 2);
    ASSERT_EQ(plain->Tags().size(), packed->Tags().size());
    EXPECT_FALSE(packed->Truncated());
    // Byte 0 is left out of the comparison; every later byte of the two images must match.
    EXPECT_TRUE(std::equal(plain->Image().begin() + 1, plain->Image().end(), packed->Image().begin() + 1));
}

TEST(SwfHeader, CompressedOutputCappedAtDeclaredLength) {
    kestrova::swfwriter::SwfWriter w(6, 100, 100, 12);
    for (int i = 0; i < 50; ++i) w.Tags().ShowFrame();
    auto bytes = w.Finish(kestrova::swfwriter::Compression::Zlib);
    bytes[4] = 30;  // claim 30 bytes in all: the inflater must stop there
    // The length is four little-endian bytes at offsets 4 to 7; zeroing the upper three leaves a
    // total of exactly 30.
    bytes[5] = bytes[6] = bytes[7] = 0;
    auto movie = SwfMovie::FromBytes(bytes);
    ASSERT_TRUE(movie.ok());
    // Reaching the declared length is not an error: the image stops at 30 bytes and only the tags
    // that fit in it are kept.
    EXPECT_EQ(movie->Image().size(), 30u);
    EXPECT_LT(movie->Tags().size(), 50u);
}

TEST(SwfHeader, CompressedStreamCutShortIsTruncated) {
    kestrova::swfwriter::SwfWriter w(6, 100, 100, 12);
    for (int i = 0; i < 200; ++i) w.Tags().FrameLabel("label number " + std::to_string(i)).ShowFrame();
    auto bytes = w.Finish(kestrova::swfwriter::Compression::Zlib);
    // Halving the compressed stream still yields a movie: the header and the tags inflated before
    // the cut are kept, and the movie is flagged Truncated.
    bytes.resize(bytes.size() / 2);
    auto movie = SwfMovie::FromBytes(bytes);
    ASSERT_TRUE(movie.ok());
    EXPECT_TRUE(movie->Truncated());
    EXPECT_GT(movie->Tags().size(), 10u);
}

TEST(SwfHeader, MissingFileIsIoError) {
    // A file that cannot be read gives Io here, whereas the platform layer's InputFile reports
    // NotFound for a missing file.
    auto movie = SwfMovie::FromFile("/nonexistent/kestrova/movie.swf");
    ASSERT_FALSE(movie.ok());
    EXPECT_EQ(movie.error().code(), ErrorCode::Io);
}

TEST(SwfHeader, TagCountIsCapped) {
    // A movie of 1000 empty frames in a sprite and 1000 at the top, read with room for 1500 tags
    // in all: it ends early, truncated, holding no more than that.
    kestrova::swfwriter::SwfWriter w(6, 100, 100, 12);
    kestrova::swfwriter::TagListWriter sprite(6);
    for (int i = 0; i < 1000; ++i) sprite.ShowFrame();
    w.Tags().DefineSprite(1, sprite);
    for (int i = 0; i < 1000; ++i) w.Tags().ShowFrame();
    auto bytes = w.Finish(kestrova::swfwriter::Compression::Zlib);
    auto whole = SwfMovie::FromBytes(bytes);
    ASSERT_TRUE(whole.ok());
    EXPECT_FALSE(whole->Truncated());
    // The second argument caps tags across all levels, so sprite contents count toward the 1500 as
    // well as top-level tags.
    auto capped = SwfMovie::FromBytes(bytes, 1500);
    ASSERT_TRUE(capped.ok());
    EXPECT_TRUE(capped->Truncated());
    size_t total = capped->Tags().size();
    for (const auto& tag : capped->Tags()) {
        // Adds each sprite's inner tags to the top-level count, so total equals the cap only if
        // both levels were counted.
        if (auto* s = std::get_if<DefineSpriteTag>(&tag.decoded)) total += s->tags.size();
    }
    EXPECT_EQ(total, 1500u);
}
