#include "base/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// Text that compresses well but not to nothing: 100000 bytes of counting words.
std::vector<uint8_t> Plain() {
    std::string text;
    for (int i = 0; text.size() < 100000; ++i) text += std::to_string(i) + " ";
    text.resize(100000);
    return {text.begin(), text.end()};
}

// Gives `bytes` in pieces of `piece` bytes, then an empty span.
ZlibSource PiecesOf(const std::vector<uint8_t>& bytes, size_t piece) {
    return [&bytes, piece, offset = size_t{0}]() mutable -> Result<std::span<const uint8_t>> {
        const size_t n = std::min(piece, bytes.size() - offset);
        offset += n;
        return std::span<const uint8_t>(bytes.data() + offset - n, n);
    };
}

ZlibSink AppendTo(std::vector<uint8_t>& out) {
    return [&out](std::span<const uint8_t> bytes) -> Status {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return Success();
    };
}

// The plain bytes through the wrapper's own deflate, fed in small pieces to exercise the turns.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
    auto stream = ZlibStream::ForDeflate(Z_BEST_COMPRESSION);
    EXPECT_TRUE(stream.ok());
    std::vector<uint8_t> out;
    const Status done = stream->DeflateStream(PiecesOf(plain, 7000), AppendTo(out));
    EXPECT_TRUE(done.ok());
    return out;
}

struct Case {
    const char* name;
    size_t keep;        // compressed bytes given (SIZE_MAX: all)
    size_t damageAt;    // byte set to a reserved block type (SIZE_MAX: none)
    size_t limit;       // output limit (SIZE_MAX: no limit)
    bool complete;      // InflateInto's answer when it does not fail
    bool fails;         // InflateInto fails as damaged
    bool streamOk;      // InflateStream expands the whole stream
    ErrorCode streamError;
};

const Case kCases[] = {
    {"good stream", SIZE_MAX, SIZE_MAX, SIZE_MAX, true, false, true, ErrorCode::Failed},
    {"output limit stops early", SIZE_MAX, SIZE_MAX, 1000, true, false, true, ErrorCode::Failed},
    {"prefix of 32 bytes", SIZE_MAX, SIZE_MAX, 32, true, false, true, ErrorCode::Failed},
    {"truncated stream", 200, SIZE_MAX, SIZE_MAX, false, false, false, ErrorCode::Truncated},
    {"truncated stream, limit within it", 200, SIZE_MAX, 40, true, false, false, ErrorCode::Truncated},
    {"damaged first block", SIZE_MAX, 2, SIZE_MAX, false, true, false, ErrorCode::BadCompression},
};

TEST(ZlibStream, InflatesWholeCutAndDamagedStreams) {
    const std::vector<uint8_t> plain = Plain();
    const std::vector<uint8_t> whole = Deflate(plain);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> compressed(whole.begin(), whole.begin() + std::min(c.keep, whole.size()));
        if (c.damageAt != SIZE_MAX) compressed[c.damageAt] = 0x07;  // final block of the reserved type 3
        const size_t limit = std::min(c.limit, plain.size());

        // Whole buffer, with a limit.
        auto stream = ZlibStream::ForInflate();
        ASSERT_TRUE(stream.ok());
        std::vector<uint8_t> out;
        const Result<bool> into = stream->InflateInto(compressed, c.limit, out);
        ASSERT_EQ(into.ok(), !c.fails);
        if (c.fails) {
            EXPECT_EQ(into.error().code(), ErrorCode::BadCompression);
        } else {
            EXPECT_EQ(*into, c.complete);
        }
        ASSERT_LE(out.size(), limit);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin()));
        if (c.complete) {
            EXPECT_EQ(out.size(), limit);
        }

        // Chunked source and sink: the limit does not apply, the whole stream must be there.
        auto chunked = ZlibStream::ForInflate();
        ASSERT_TRUE(chunked.ok());
        std::vector<uint8_t> streamed;
        const Status status = chunked->InflateStream(PiecesOf(compressed, 50), AppendTo(streamed));
        ASSERT_EQ(status.ok(), c.streamOk);
        if (c.streamOk) {
            EXPECT_EQ(streamed, plain);
        } else {
            EXPECT_EQ(status.error().code(), c.streamError) << status.error().message();
        }
    }
}

TEST(ZlibStream, SourceAndSinkFailuresComeBackUnchanged) {
    const std::vector<uint8_t> compressed = Deflate(Plain());
    auto readFails = ZlibStream::ForInflate();
    ASSERT_TRUE(readFails.ok());
    const Status read = readFails->InflateStream(
        []() -> Result<std::span<const uint8_t>> { return Fail("disk gone", ErrorCode::Io); },
        [](std::span<const uint8_t>) -> Status { return Success(); });
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message(), "disk gone");

    auto writeFails = ZlibStream::ForInflate();
    ASSERT_TRUE(writeFails.ok());
    const Status write = writeFails->InflateStream(
        PiecesOf(compressed, compressed.size()), [](std::span<const uint8_t>) -> Status { return Fail("disk full", ErrorCode::Io); });
    ASSERT_FALSE(write.ok());
    EXPECT_EQ(write.error().message(), "disk full");
}

}  // namespace
}  // namespace kestrova
