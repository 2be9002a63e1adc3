#pragma once
// The movie file's header: signature, version, file length, then (inside the compressed part for
// "CWS") the frame rectangle, frame rate and frame count.

#include <cstdint>
#include <span>

#include "base/result.h"
#include "movie/swf/records.h"

namespace kestrova::swf {

enum class Compression : uint8_t { None, Zlib, Lzma };

// The first eight bytes, which are never compressed.
struct FilePrefix {
    Compression compression = Compression::None;
    uint8_t version = 0;
    uint32_t fileLength = 0;  // of the whole file as if uncompressed, these eight bytes included
};

struct FileHeader {
    FilePrefix prefix;
    Rect frame;               // twips
    uint16_t frameRate = 0;   // 8.8 fixed point: high byte whole frames per second, low byte the fraction
    uint16_t frameCount = 0;
    size_t headerLength = 0;  // bytes from the start of the file to the first tag

    uint8_t Version() const { return prefix.version; }
    double FramesPerSecond() const { return frameRate / 256.0; }
};

// "Is this my format?": true for "FWS", "CWS" and "ZWS" at the start of the bytes.
bool LooksLikeSwf(std::span<const uint8_t> bytes);

// Reads the eight-byte prefix; ZWS gives Unsupported, any other signature BadSignature.
Result<FilePrefix> ReadFilePrefix(std::span<const uint8_t> bytes);

// Reads the rest of the header from the uncompressed file image (prefix included).
Result<FileHeader> ReadFileHeader(std::span<const uint8_t> uncompressedFile);

}  // namespace kestrova::swf
