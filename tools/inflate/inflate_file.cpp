#include "tools/inflate/inflate_file.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "platform/files.h"

namespace kestrova {
namespace {

constexpr size_t kInputChunk = 256 * 1024;
constexpr size_t kOutputChunk = 512 * 1024;

// Streams the whole file through zlib into out.
InflateStatus Expand(InputFile& in, OutputFile& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return InflateStatus::BrokenStream;
    std::vector<uint8_t> input(kInputChunk);
    std::vector<uint8_t> output(kOutputChunk);
    uint64_t offset = 0;
    int rc = Z_OK;
    InflateStatus status = InflateStatus::Done;
    while (rc != Z_STREAM_END && status == InflateStatus::Done) {
        if (z.avail_in == 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(input.size(), in.Size() - offset));
            if (n == 0) {
                status = InflateStatus::BrokenStream;   // the file ends before the stream does
                break;
            }
            if (!in.ReadAt(offset, {input.data(), n})) {
                status = InflateStatus::CannotRead;
                break;
            }
            offset += n;
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            status = InflateStatus::BrokenStream;
            break;
        }
        const size_t produced = output.size() - z.avail_out;
        if (produced > 0 && !out.Write({output.data(), produced})) status = InflateStatus::CannotWrite;
    }
    inflateEnd(&z);
    return status;
}

}  // namespace

std::string ExpandedPath(std::string_view compressedPath) {
    return std::string(compressedPath.substr(0, compressedPath.size() - 1));
}

InflateStatus InflateCompressedFile(std::string_view compressedPath) {
    if (compressedPath.size() < 2 || compressedPath.back() != '$') return InflateStatus::NotCompressedName;
    InputFile in;
    if (!in.Open(compressedPath)) return InflateStatus::CannotRead;
    const std::string target = ExpandedPath(compressedPath);
    const std::string partial = target + ".inflating";
    OutputFile out;
    if (!out.Create(partial)) return InflateStatus::CannotWrite;
    InflateStatus status = Expand(in, out);
    if (!out.Close() && status == InflateStatus::Done) status = InflateStatus::CannotWrite;
    if (status == InflateStatus::Done && !RenameReplacing(partial, target)) status = InflateStatus::CannotWrite;
    if (status != InflateStatus::Done) RemoveFile(partial).IgnoreError();  // the status already says what failed
    return status;
}

}  // namespace kestrova
