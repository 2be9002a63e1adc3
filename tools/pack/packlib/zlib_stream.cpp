#include "tools/pack/packlib/zlib_stream.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "platform/files.h"

namespace kestrova::pack {
namespace {

// Ends the zlib state whichever way the function leaves.
struct DeflateGuard {
    z_stream* z;
    ~DeflateGuard() { deflateEnd(z); }
};
struct InflateGuard {
    z_stream* z;
    ~InflateGuard() { inflateEnd(z); }
};

}  // namespace

Status CopyRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out) {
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
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return Fail("zlib could not start");
    DeflateGuard guard{&z};
    std::vector<uint8_t> input(kCopyChunk), output(kCopyChunk);
    const uint64_t size = in.Size();
    uint64_t read = 0;
    int flush = Z_NO_FLUSH;
    do {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size - read, kCopyChunk));
        if (n > 0 && !in.ReadAt(read, {input.data(), n})) return Fail("the file could not be read");
        read += n;
        flush = read == size ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) return Fail("zlib failed while compressing");
            const size_t produced = output.size() - z.avail_out;
            if (produced > 0 && !out({output.data(), produced})) return Fail("the output could not be written");
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    return Success();
}

Status InflateRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Fail("zlib could not start");
    InflateGuard guard{&z};
    std::vector<uint8_t> input(kCopyChunk), output(kCopyChunk);
    uint64_t read = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            if (read == size) return Fail("the compressed data ends before its stream does");
            const size_t n = static_cast<size_t>(std::min<uint64_t>(size - read, kCopyChunk));
            if (!in.ReadAt(offset + read, {input.data(), n})) return Fail("the file could not be read");
            read += n;
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            return Fail(std::string("the compressed data is damaged (") + (z.msg ? z.msg : "zlib error") + ")");
        }
        const size_t produced = output.size() - z.avail_out;
        if (produced > 0 && !out({output.data(), produced})) return Fail("the output could not be written");
        // Z_BUF_ERROR with input left and room to write cannot make progress: the stream is stuck.
        if (status == Z_BUF_ERROR && z.avail_in > 0 && produced == 0) return Fail("the compressed data is damaged");
    }
    return Success();
}

}  // namespace kestrova::pack
