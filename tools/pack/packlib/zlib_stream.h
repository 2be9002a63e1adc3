#pragma once
// Compressed entries hold the whole file as one zlib stream. Both directions work in fixed chunks, so
// neither a large file nor a stream that expands enormously needs a buffer of its size.

#include <cstdint>
#include <functional>
#include <span>

#include "base/result.h"
#include "startup/package_writer.h"  // ByteSink

namespace kestrova {
class InputFile;
}

namespace kestrova::pack {

inline constexpr size_t kCopyChunk = 512 * 1024;

// Plain copy of `size` bytes at `offset`.
Status CopyRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out);

// The whole input file as one zlib stream (best compression).
Status DeflateFile(InputFile& in, const ByteSink& out);

// Expands the zlib stream stored in `size` bytes at `offset`. Fails on a damaged or cut-off stream;
// bytes after the stream's end are ignored.
Status InflateRange(InputFile& in, uint64_t offset, uint64_t size, const ByteSink& out);

}  // namespace kestrova::pack
