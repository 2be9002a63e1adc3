/*
 * Expands a file whose name ends in "$" and holds one zlib stream into the same path without the
 * "$". InflateCompressedFile checks the name, opens the input and creates "<target>.inflating".
 * Expand then pulls 256 KiB chunks from the input through a ZlibStream into that output. The file
 * is renamed over the target only when the stream completed and the close succeeded; any other
 * outcome removes it. Flags set inside the source and sink callbacks let Expand tell a read or
 * write failure from a bad stream, because InflateStream only reports that it failed.
 */
#include "tools/inflate/inflate_file.h"

#include <algorithm>
#include <vector>

#include "base/zlib_stream.h"
#include "platform/files.h"

namespace kestrova {
namespace {

// Size of each read handed to zlib. Once offset reaches the file size, the source returns an empty
// span.
constexpr size_t kInputChunk = 256 * 1024;

// Streams the whole file through zlib into out.
InflateStatus Expand(InputFile& in, OutputFile& out) {
    auto stream = ZlibStream::ForInflate();
    if (!stream) return InflateStatus::BrokenStream;
    std::vector<uint8_t> input(kInputChunk);
    uint64_t offset = 0;
    bool readFailed = false, writeFailed = false;
    const ZlibSource source = [&]() -> Result<std::span<const uint8_t>> {
        // Reads at most one chunk. For a 600 KiB file the source returns 256, 256 and then 88 KiB,
        // and empty spans after that.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(input.size(), in.Size() - offset));
        if (n > 0 && !in.ReadAt(offset, {input.data(), n})) {
            readFailed = true;
            return Fail("the file could not be read", ErrorCode::Io);
        }
        offset += n;
        return std::span<const uint8_t>(input.data(), n);
    };
    const ZlibSink sink = [&](std::span<const uint8_t> bytes) -> Status {
        if (out.Write(bytes)) return Success();
        writeFailed = true;
        return Fail("the output could not be written", ErrorCode::Io);
    };
    if (stream->InflateStream(source, sink)) return InflateStatus::Done;
    // InflateStream's failure alone does not say which side failed, so the flags decide. With
    // neither flag set, the stream data itself is at fault.
    if (readFailed) return InflateStatus::CannotRead;
    return writeFailed ? InflateStatus::CannotWrite : InflateStatus::BrokenStream;
}

}  // namespace

std::string ExpandedPath(std::string_view compressedPath) {
    return std::string(compressedPath.substr(0, compressedPath.size() - 1));
}

InflateStatus InflateCompressedFile(std::string_view compressedPath) {
    // A name that is only "$" is refused too, since it would expand to an empty path.
    if (compressedPath.size() < 2 || compressedPath.back() != '$') return InflateStatus::NotCompressedName;
    InputFile in;
    if (!in.Open(compressedPath)) return InflateStatus::CannotRead;
    const std::string target = ExpandedPath(compressedPath);
    const std::string partial = target + ".inflating";
    OutputFile out;
    if (!out.Create(partial)) return InflateStatus::CannotWrite;
    InflateStatus status = Expand(in, out);
    // A failed close turns success into CannotWrite, since the output cannot be counted complete.
    // An earlier failure keeps its own status.
    if (!out.Close() && status == InflateStatus::Done) status = InflateStatus::CannotWrite;
    if (status == InflateStatus::Done && !RenameReplacing(partial, target)) status = InflateStatus::CannotWrite;
    if (status != InflateStatus::Done) RemoveFile(partial).IgnoreError();  // the status already says what failed
    return status;
}

}  // namespace kestrova
