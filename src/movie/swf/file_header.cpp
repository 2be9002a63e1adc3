#include "movie/swf/file_header.h"

namespace kestrova::swf {

bool LooksLikeSwf(std::span<const uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[1] != 'W' || bytes[2] != 'S') return false;
    return bytes[0] == 'F' || bytes[0] == 'C' || bytes[0] == 'Z';
}

Result<FilePrefix> ReadFilePrefix(std::span<const uint8_t> bytes) {
    if (bytes.size() < 3) return Error{ErrorCode::Truncated, "signature"};
    if (!LooksLikeSwf(bytes)) return Error{ErrorCode::BadSignature, "signature"};
    if (bytes[0] == 'Z') return Error{ErrorCode::Unsupported, "LZMA-compressed movie (ZWS)"};
    FilePrefix prefix;
    prefix.compression = bytes[0] == 'C' ? Compression::Zlib : Compression::None;
    ByteReader in(bytes.subspan(3));
    if (!in.U8(prefix.version) || !in.U32(prefix.fileLength)) return Error{ErrorCode::Truncated, "header"};
    return prefix;
}

Result<FileHeader> ReadFileHeader(std::span<const uint8_t> uncompressedFile) {
    auto prefix = ReadFilePrefix(uncompressedFile);
    if (!prefix) return prefix.error();
    FileHeader header;
    header.prefix = prefix.value();
    ByteReader in(uncompressedFile.subspan(8));
    if (!ReadRect(in, header.frame)) return Error{ErrorCode::Truncated, "frame rectangle"};
    if (!in.U16(header.frameRate) || !in.U16(header.frameCount)) return Error{ErrorCode::Truncated, "frame rate and count"};
    header.headerLength = uncompressedFile.size() - in.Remaining();
    return header;
}

}  // namespace kestrova::swf
