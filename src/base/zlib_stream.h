#pragma once
// One zlib stream, compressing or expanding, whose state is ended whichever way its owner leaves.
// Every zlib loop of the project goes through it: whole buffers, a first few bytes, or chunked
// files through a source and a sink.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/result.h"

struct z_stream_s;

namespace kestrova {

// The next input bytes; an empty span at the end of the input.
using ZlibSource = std::function<Result<std::span<const uint8_t>>()>;
// Takes output bytes as they come.
using ZlibSink = std::function<Status(std::span<const uint8_t>)>;

class ZlibStream {
public:
    static Result<ZlibStream> ForInflate();
    static Result<ZlibStream> ForDeflate(int level);
    ZlibStream(ZlibStream&&) noexcept;
    ZlibStream& operator=(ZlibStream&&) = delete;
    ~ZlibStream();

    // Appends the expansion of `compressed` to `out` until `out` holds `limit` bytes: the whole
    // stream under a size limit, or just its first few bytes. True when that limit was reached or the
    // stream ended, false when the input ran out first. A damaged stream fails (BadCompression); what
    // came out before the damage stays in `out`.
    Result<bool> InflateInto(std::span<const uint8_t> compressed, size_t limit, std::vector<uint8_t>& out);

    // Expands a whole stream from `source` into `sink`. Fails when the source ends before the stream
    // does (Truncated) or the stream is damaged (BadCompression); the source's and sink's own
    // failures come back unchanged. Bytes after the stream's end are not asked for.
    Status InflateStream(const ZlibSource& source, const ZlibSink& sink);

    // Compresses everything `source` gives into one stream for `sink`.
    Status DeflateStream(const ZlibSource& source, const ZlibSink& sink);

private:
    enum class Direction : uint8_t { Inflate, Deflate };
    ZlibStream(std::unique_ptr<z_stream_s> z, Direction direction);
    Error Damaged() const;

    // Heap-held: zlib's state points back at the z_stream, so it must not move with this object.
    std::unique_ptr<z_stream_s> m_z;
    Direction m_direction;
};

}  // namespace kestrova
