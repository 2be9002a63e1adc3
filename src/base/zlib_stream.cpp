/*
 * Owns one heap-held zlib stream for either inflating or deflating, and its destructor ends the
 * stream with the zlib call that matches the direction it was started with. InflateInto expands
 * one in-memory span into a vector that grows up to a byte limit. InflateStream and DeflateStream
 * pull input from a source callback and hand each pass's output to a sink callback through a
 * single reused 512 KiB buffer. Each method calls only one side of zlib, so callers must use the
 * methods that match how the stream was started.
 */
#include "base/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

namespace kestrova {
namespace {

constexpr size_t kStreamChunk = 512 * 1024;

// zlib counts bytes in 32 bits; longer spans are handed over in turns.
uInt ChunkSize(size_t size) { return static_cast<uInt>(std::min<size_t>(size, std::numeric_limits<uInt>::max())); }

}  // namespace

ZlibStream::ZlibStream(std::unique_ptr<z_stream_s> z, Direction direction) : m_z(std::move(z)), m_direction(direction) {}

// A moved unique_ptr is left null, and the destructor takes a null pointer to mean there is no
// state to end.
ZlibStream::ZlibStream(ZlibStream&&) noexcept = default;

ZlibStream::~ZlibStream() {
    if (!m_z) return;  // moved from
    if (m_direction == Direction::Inflate) {
        inflateEnd(m_z.get());
    } else {
        deflateEnd(m_z.get());
    }
}

// make_unique value-initialises the z_stream, so the allocator fields and input fields are null or
// zero before inflateInit reads them. If inflateInit fails, the unique_ptr frees the struct
// without any end call.
Result<ZlibStream> ZlibStream::ForInflate() {
    auto z = std::make_unique<z_stream_s>();
    if (inflateInit(z.get()) != Z_OK) return Fail("zlib could not start");
    return ZlibStream(std::move(z), Direction::Inflate);
}

Result<ZlibStream> ZlibStream::ForDeflate(int level) {
    auto z = std::make_unique<z_stream_s>();
    if (deflateInit(z.get(), level) != Z_OK) return Fail("zlib could not start");
    return ZlibStream(std::move(z), Direction::Deflate);
}

Error ZlibStream::Damaged() const {
    return Fail(std::string("the compressed data is damaged (") + (m_z->msg ? m_z->msg : "zlib error") + ")",
                ErrorCode::BadCompression);
}

Result<bool> ZlibStream::InflateInto(std::span<const uint8_t> compressed, size_t limit, std::vector<uint8_t>& out) {
    if (out.size() >= limit) return true;
    z_stream& z = *m_z;
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = ChunkSize(compressed.size());
    // Grow as output arrives rather than trusting the limit for the whole buffer.
    constexpr size_t kFirstChunk = 16 * 1024;  // then doubling
    while (out.size() < limit) {
        const size_t have = out.size();
        // Each step adds as much as out already holds, at least kFirstChunk and never past the
        // limit. With limit 100000 and an empty out, the steps are 16384, 16384, 32768 and finally
        // 34464.
        const size_t grow = std::min(limit - have, std::max(kFirstChunk, have));
        out.resize(have + grow);
        z.next_out = out.data() + have;
        z.avail_out = ChunkSize(grow);
        const int status = inflate(&z, Z_NO_FLUSH);
        // The size is cut back to what zlib actually wrote, so out never ends in unwritten bytes,
        // even on the returns that follow.
        out.resize(have + (grow - z.avail_out));
        if (status == Z_STREAM_END) return true;
        if (status == Z_BUF_ERROR) return false;  // no progress possible: the input ran out
        if (status != Z_OK) return Damaged();
        if (z.avail_in == 0 && z.avail_out != 0) return false;  // input ran out mid-stream
    }
    return true;
}

// Input is refilled only after zlib has used up the previous span, and next_in points into that
// span, so each span from the source must stay valid until the source is called again.
Status ZlibStream::InflateStream(const ZlibSource& source, const ZlibSink& sink) {
    z_stream& z = *m_z;
    std::vector<uint8_t> output(kStreamChunk);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            TRY_ASSIGN(const std::span<const uint8_t> input, source());
            if (input.empty()) return Fail("the compressed data ends before its stream does", ErrorCode::Truncated);
            z.next_in = const_cast<Bytef*>(input.data());
            z.avail_in = ChunkSize(input.size());
        }
        z.next_out = output.data();
        z.avail_out = ChunkSize(output.size());
        status = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR is not treated as fatal here, because it only says this pass made no
        // progress. The check below separates a stuck stream from one that is simply waiting for
        // more input.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return Damaged();
        const size_t produced = output.size() - z.avail_out;
        if (produced > 0) TRY(sink({output.data(), produced}));
        // Z_BUF_ERROR with input left and room to write cannot make progress: the stream is stuck.
        if (status == Z_BUF_ERROR && z.avail_in > 0 && produced == 0) {
            return Fail("the compressed data is damaged", ErrorCode::BadCompression);
        }
    }
    return Success();
}

Status ZlibStream::DeflateStream(const ZlibSource& source, const ZlibSink& sink) {
    z_stream& z = *m_z;
    std::vector<uint8_t> output(kStreamChunk);
    int flush = Z_NO_FLUSH;
    do {
        TRY_ASSIGN(const std::span<const uint8_t> input, source());
        flush = input.empty() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<Bytef*>(input.data());
        z.avail_in = ChunkSize(input.size());
        // A completely full buffer means deflate may still be holding output, so deflate runs
        // again. Under Z_FINISH, room left in the buffer means the stream is complete, and the
        // outer loop then ends on the flush value.
        do {
            z.next_out = output.data();
            z.avail_out = ChunkSize(output.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) return Fail("zlib failed while compressing");
            const size_t produced = output.size() - z.avail_out;
            if (produced > 0) TRY(sink({output.data(), produced}));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    return Success();
}

}  // namespace kestrova
