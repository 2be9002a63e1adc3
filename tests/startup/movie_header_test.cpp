/*
 * Checks the readers of a movie file's header: frame size, frame rate and frame count. Files start
 * with a 3-byte signature: FWS when the body is stored as is, CWS when the body after the 8-byte
 * header is a zlib stream. HeaderBody and Movie build test files bit by bit, so each case states
 * the stored fields and the values the readers must return. A file that is no movie gives -1 in
 * every field, a movie cut short gives 0 for whatever it lacks, and compressed bodies are read
 * only up to a limited amount of input.
 */
#include "startup/movie_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "package_test_support.h"
#include "test_files.h"

#include <zlib.h>

namespace kestrova {
namespace {

using testing::Deflated;
using testing::ScratchFolder;

// The player's own spelling of a path: folder, "\", name (the native backend reads "\" as "/").
std::string WriteMovie(const ScratchFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    folder.Write(name, bytes);
    return folder.Path() + "\\" + name;
}

// The stored form of the header: Nbits and the rectangle corners as raw bit-field values in
// twentieths, the rate as a fraction byte and a whole byte, and the frame count.
struct HeaderFields {
    int32_t nbits;
    int32_t xmin, xmax, ymin, ymax;
    uint8_t rateFraction, rateWhole;
    uint16_t count;
};

// The header body as an exporter lays it out: the rectangle bit field, fill bits, rate and count,
// then a few bytes of tags so the body is longer than the 32 bytes the reader looks at.
std::vector<uint8_t> HeaderBody(const HeaderFields& h) {
    std::vector<uint8_t> out;
    // used == 8 means the last byte is full, so the first bit starts a new byte.
    int used = 8;
    auto put = [&](uint32_t value, int n) {
        // Writes the low n bits, most significant first. A negative corner goes in as its
        // two's-complement low bits, for example -200 in 15 bits as 0x7F38.
        for (int i = n - 1; i >= 0; --i) {
            if (used == 8) out.push_back(0), used = 0;
            if ((value >> i) & 1u) out.back() |= static_cast<uint8_t>(0x80u >> used);
            ++used;
        }
    };
    put(static_cast<uint32_t>(h.nbits), 5);
    for (int32_t v : {h.xmin, h.xmax, h.ymin, h.ymax}) put(static_cast<uint32_t>(v), h.nbits);
    // Rate and count start on a fresh byte, so the rest of the last rectangle byte stays zero as
    // fill; the count is little-endian.
    out.push_back(h.rateFraction);
    out.push_back(h.rateWhole);
    out.push_back(static_cast<uint8_t>(h.count & 0xFF));
    out.push_back(static_cast<uint8_t>(h.count >> 8));
    out.insert(out.end(), 40, 0x3F);
    return out;
}

std::vector<uint8_t> Movie(const char* signature, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> file(8 + body.size());
    // Byte 3 is the version; bytes 4 to 7 stay zero in all these tests.
    std::copy_n(signature, 3, file.begin());
    file[3] = 6;
    std::copy(body.begin(), body.end(), file.begin() + 8);
    return file;
}

struct MovieCase {
    const char* name;
    HeaderFields stored;
    MovieHeaderFields expected;
};

// Worked values: 16000 / 20 = 800 and 12000 / 20 = 600; with Xmin -200 the width is (15800 + 200)
// / 20 = 800. Halves go to the even neighbour: 30 / 20 = 1.5 and 50 / 20 = 2.5 both give 2. The
// widest rectangle spans 2147483647 units, which gives 107374182. Only the whole rate byte counts,
// so a fraction of 0x80 or 0xF8 changes nothing.
const MovieCase kMovies[] = {
    {"800 x 600, 12 fps, 655 frames", {15, 0, 16000, 0, 12000, 0, 12, 655}, {800, 600, 12, 655}},
    {"even Nbits skips 3 fill bits", {16, 0, 20480, 0, 15360, 0, 25, 3}, {1024, 768, 25, 3}},
    {"Nbits 13 skips 7 fill bits", {13, 0, 2000, 0, 1000, 0x80, 8, 65535}, {100, 50, 8, 65535}},
    {"29.97 fps reads as 29", {15, 0, 6400, 0, 4800, 0xF8, 29, 1}, {320, 240, 29, 1}},
    {"negative Xmin", {15, -200, 15800, 0, 12000, 0, 12, 2}, {800, 600, 12, 2}},
    {"halves round to even", {10, 0, 30, 0, 50, 0, 1, 1}, {2, 2, 1, 1}},
    {"no rectangle bits", {0, 0, 0, 0, 0, 0, 30, 7}, {0, 0, 30, 7}},
    {"widest rectangle", {31, -(1 << 30), (1 << 30) - 1, 0, 20, 0, 120, 9}, {107374182, 1, 120, 9}},
};

TEST(MovieHeader, PlainAndCompressedGiveTheSameFields) {
    ScratchFolder folder;
    for (const MovieCase& c : kMovies) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> body = HeaderBody(c.stored);
        for (bool compressed : {false, true}) {
            SCOPED_TRACE(compressed ? "CWS" : "FWS");
            const std::string path = WriteMovie(
                folder, "m.swf", compressed ? Movie("CWS", Deflated(body)) : Movie("FWS", body));
            int32_t width = 0, height = 0;
            // The frame size comes back through the two out-parameters.
            ReadFrameSize(path, width, height);
            EXPECT_EQ(width, c.expected.Width);
            EXPECT_EQ(height, c.expected.Height);
            EXPECT_EQ(ReadFrameRate(path), c.expected.FrameRate);
            EXPECT_EQ(ReadFrameCount(path), c.expected.FrameCount);
        }
    }
}

TEST(MovieHeader, FilesThatAreNoMovie) {
    ScratchFolder folder;
    const std::vector<uint8_t> body = HeaderBody({15, 0, 16000, 0, 12000, 0, 12, 655});
    std::vector<uint8_t> badHeader = Movie("CWS", Deflated(body));
    badHeader[8] ^= 0xFF;          // the zlib header's check bits no longer match
    std::vector<uint8_t> badBlock = Movie("CWS", Deflated(body));
    badBlock[10] = 0x07;           // the first deflate block: final, of the reserved type 3
    const std::string words = "hello, this is no zlib stream at all";
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    // Signatures must match exactly, case included, and a damaged stream counts as no movie rather
    // than a short one.
    const std::vector<Case> cases = {
        {"empty file", {}},
        {"other signature", Movie("ZWS", body)},
        {"lower-case signature", Movie("fws", body)},
        {"only two bytes", {'F', 'W'}},
        {"broken zlib header", badHeader},
        {"reserved deflate block type", badBlock},
        {"not zlib at all", Movie("CWS", {words.begin(), words.end()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteMovie(folder, "x.swf", c.bytes);
        const MovieHeaderFields f = ReadMovieHeader(path);
        EXPECT_EQ(f.Width, -1);
        EXPECT_EQ(f.Height, -1);
        EXPECT_EQ(ReadFrameRate(path), -1);
        EXPECT_EQ(ReadFrameCount(path), -1);
    }
    // A missing file gives -1 as well.
    int32_t width = 0, height = 0;
    ReadFrameSize(folder.Path() + "\\missing.swf", width, height);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(ReadFrameRate(folder.Path() + "\\missing.swf"), -1);
}

TEST(MovieHeader, ShortFilesReadAsFarAsTheyGo) {
    ScratchFolder folder;
    const std::vector<uint8_t> body = HeaderBody({15, 0, 16000, 0, 12000, 0, 12, 655});
    // The rectangle of Nbits 15 fills 9 bytes; the rate follows at body offset 9, the count at 11.
    struct Case { const char* name; std::vector<uint8_t> bytes; MovieHeaderFields expected; };
    const std::vector<uint8_t> compressed = Deflated(body);
    // Cut after 11 body bytes, the rate is there but no count, so the count is 0. Cut after 12,
    // only the count's low byte is there: 655 - 512 = 143. A stream that just ends, or a header
    // with no body, gives zeros, not the -1 of a broken file.
    const std::vector<Case> cases = {
        {"header only", Movie("FWS", {}), {0, 0, 0, 0}},
        {"cut after the rate", Movie("FWS", {body.begin(), body.begin() + 11}), {800, 600, 12, 0}},
        {"cut inside the count", Movie("FWS", {body.begin(), body.begin() + 12}), {800, 600, 12, 143}},
        {"compressed, cut stream", Movie("CWS", {compressed.begin(), compressed.begin() + 2}), {0, 0, 0, 0}},
        {"compressed, no body", Movie("CWS", {}), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MovieHeaderFields f = ReadMovieHeader(WriteMovie(folder, "s.swf", c.bytes));
        EXPECT_EQ(f.Width, c.expected.Width);
        EXPECT_EQ(f.Height, c.expected.Height);
        EXPECT_EQ(f.FrameRate, c.expected.FrameRate);
        EXPECT_EQ(f.FrameCount, c.expected.FrameCount);
    }
}

// A zlib stream whose data follows `emptyBlocks` empty stored blocks of five bytes each, so the
// header comes out only after that much input.
std::vector<uint8_t> DeflatedBehindEmptyBlocks(const std::vector<uint8_t>& data, size_t emptyBlocks) {
    // 0x78 0x01 is a zlib header. Each empty block is a non-final stored block: header byte 0x00,
    // LEN 0 and its complement 0xFFFF. The data follows in one final stored block with LEN and its
    // complement little-endian, so it must fit in 65535 bytes. The stream ends with the Adler-32
    // of the data, most significant byte first.
    std::vector<uint8_t> out = {0x78, 0x01};
    for (size_t i = 0; i < emptyBlocks; ++i) out.insert(out.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF});
    const auto len = static_cast<uint16_t>(data.size());
    out.insert(out.end(), {0x01, static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                           static_cast<uint8_t>(~len), static_cast<uint8_t>(~len >> 8)});
    out.insert(out.end(), data.begin(), data.end());
    const uLong check = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(check >> shift));
    return out;
}

TEST(MovieHeader, CompressedHeaderFarIntoTheStream) {
    ScratchFolder folder;
    const std::vector<uint8_t> body = HeaderBody({15, 0, 16000, 0, 12000, 0, 12, 655});
    struct Case { const char* name; size_t emptyBlocks; MovieHeaderFields expected; };
    // Each empty block costs 5 bytes. With 800 blocks the header starts 4000 bytes in and is still
    // read; with 900 it starts 4500 bytes in, past the input limit, and the result is the zeros of
    // a movie with no body.
    const Case cases[] = {
        {"right at the start", 0, {800, 600, 12, 655}},
        {"behind 100 bytes", 20, {800, 600, 12, 655}},
        {"behind 4000 bytes", 800, {800, 600, 12, 655}},
        {"beyond the input limit: no body", 900, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MovieHeaderFields f =
            ReadMovieHeader(WriteMovie(folder, "far.swf", Movie("CWS", DeflatedBehindEmptyBlocks(body, c.emptyBlocks))));
        EXPECT_EQ(f.Width, c.expected.Width);
        EXPECT_EQ(f.Height, c.expected.Height);
        EXPECT_EQ(f.FrameRate, c.expected.FrameRate);
        EXPECT_EQ(f.FrameCount, c.expected.FrameCount);
    }
}

}  // namespace
}  // namespace kestrova
