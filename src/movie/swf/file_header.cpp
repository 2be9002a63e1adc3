/*
 * Recognises the three-letter signature and reads the fixed header fields. It reads the eight-byte
 * prefix first, then takes the frame rectangle, rate and count from an uncompressed image.
 */
#include "movie/swf/file_header.h"

namespace kestrova::swf {

bool LooksLikeSwf(std::span<const uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[1] != 'W' || bytes[2] != 'S') return false;
    return bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z';
}

Result<FilePrefix> ReadFilePrefix(std::span<const uint8_t> bytes) {
    // Short input reports Truncated before the signature test, so two bytes are never called a
    // foreign format.
    if (bytes.size() < 3) return Fail("truncated (signature)", ErrorCode::Truncated);
    if (!LooksLikeSwf(bytes)) return Fail("not a SWF movie (signature)", ErrorCode::BadSignature);
    if (bytes[0] == 'Z') return Fail("unsupported (LZMA-compressed movie (ZWS))", ErrorCode::Unsupported);
    FilePrefix prefix;
    prefix.compression = bytes[0] == 'C' ? Compression::Zlib : Compression::None;
    ByteReader in(bytes.subspan(3));
    if (!in.U8(prefix.version) || !in.U32(prefix.fileLength)) return Fail("truncated (header)", ErrorCode::Truncated);
    return prefix;
}

Result<FileHeader> ReadFileHeader(std::span<const uint8_t> uncompressedFile) {
    FileHeader header;
    TRY_ASSIGN(header.prefix, ReadFilePrefix(uncompressedFile));
    // Offset 8 is in range because the prefix read above succeeded, which required the 32-bit
    // length at bytes 4 to 7.
    ByteReader in(uncompressedFile.subspan(8));
    if (!ReadRect(in, header.frame)) return Fail("truncated (frame rectangle)", ErrorCode::Truncated);
    if (!in.U16(header.frameRate) || !in.U16(header.frameCount)) {
        return Fail("truncated (frame rate and count)", ErrorCode::Truncated);
    }
    // Bytes consumed so far: a 1000-byte image with 979 left after the frame count gives 21.
    header.headerLength = uncompressedFile.size() - in.Remaining();
    return header;
}

}  // namespace kestrova::swf
