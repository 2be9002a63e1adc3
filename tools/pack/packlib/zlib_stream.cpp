/*
 * Moves byte ranges of an input file into a ByteSink, either copied plainly or through one zlib
 * stream. CopyRange reuses one buffer for every chunk. DeflateFile and InflateRange give a
 * ZlibStream a chunked reader built by RangeSource, plus a writer from SinkOf that turns a failed
 * ByteSink write into a Status.
 */
#include "tools/pack/packlib/zlib_stream.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "base/zlib_stream.h"
#include "platform/files.h"

namespace kestrova::pack {
namespace {

// Reads `size` bytes at `offset` in turns of kCopyChunk, then answers an empty span.
ZlibSource RangeSource(InputFile& in, uint64_t offset, uint64_t size, std::vector<uint8_t>& buffer) {
    // The lambda captures the file and the buffer by reference, so it is valid only while the
    // calling function runs. `read` counts the bytes delivered; once it reaches `size`, n is 0 and
    // the empty span marks the end of input.
    return [&in, offset, size, &buffer, read = uint64_t{0}]() mutable -> Result<std::span<const uint8_t>> {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size - read, buffer.size()));
        if (n > 0 && !in.ReadAt(offset + read, {buffer.data(), n})) return Fail("the file could not be read");
        read += n;
        return std::span<const uint8_t>(buffer.data(), n);
    };
}

// The ByteSink is captured by reference, so the returned sink must not outlive the caller's `out`.
ZlibSink SinkOf(const ByteSink& out) {
    return [&out](std::span<const uint8_t> bytes) -> Status {
        if (!out(bytes)) return Fail("the output could not be written");
        return Success();
    };
}

}  // namespace

Status CopyRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out) {
    // The buffer is sized to min(size, kCopyChunk), so a small copy does not allocate 512 KiB. A
    // size of 0 gives an empty buffer, the loop never runs, and the result is success.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(size, kCopyChunk)));
    uint64_t done = 0;
    while (done < size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size - done, kCopyChunk));
        if (!in.ReadAt(offset + done, {buffer.data(), n})) return Fail("the file could not be read");
        if (!out({buffer.data(), n})) return Fail("the output could not be written");
        done += n;
    }
    return Success();
}

Status DeflateFile(InputFile& in, const ByteSink& out) {
    TRY_ASSIGN(ZlibStream stream, ZlibStream::ForDeflate(Z_BEST_COMPRESSION));
    std::vector<uint8_t> input(kCopyChunk);
    // The input's size is read once, when the source is built.
    return stream.DeflateStream(RangeSource(in, 0, in.Size(), input), SinkOf(out));
}

Status InflateRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out) {
    TRY_ASSIGN(ZlibStream stream, ZlibStream::ForInflate());
    std::vector<uint8_t> input(kCopyChunk);
    return stream.InflateStream(RangeSource(in, offset, size, input), SinkOf(out));
}

}  // namespace kestrova::pack
