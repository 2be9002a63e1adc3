#include "movie/swf/movie_file.h"

#include <fstream>

#include "movie/swf/tag_decode.h"
#include "movie/swf/tag_stream.h"

namespace kestrova::swf {

Result<SwfMovie> SwfMovie::FromBytes(std::span<const uint8_t> fileBytes, size_t maxTags) {
    TRY_ASSIGN(const FilePrefix prefix, ReadFilePrefix(fileBytes));
    if (fileBytes.size() < 8) return Fail("truncated (header)", ErrorCode::Truncated);
    SwfMovie movie;
    bool complete = true;
    if (prefix.compression == Compression::Zlib) {
        // The declared length bounds the output; a header that claims more than the hard limit is
        // still read up to the limit.
        size_t limit = std::min<size_t>(std::max<uint32_t>(prefix.fileLength, 8), kMaxMovieBytes);
        movie.m_image.assign(fileBytes.begin(), fileBytes.begin() + 8);
        if (!InflateInto(fileBytes.subspan(8), limit, movie.m_image, complete)) {
            return Fail("damaged compressed body (compressed body)", ErrorCode::BadCompression);
        }
        // The image now reads as an uncompressed movie; offsets and the signature agree with it.
        movie.m_image[0] = 'F';
    } else {
        if (fileBytes.size() > kMaxMovieBytes) return Fail("too large (movie)", ErrorCode::TooLarge);
        movie.m_image.assign(fileBytes.begin(), fileBytes.end());
    }
    TRY_ASSIGN(movie.m_header, ReadFileHeader(movie.m_image));
    movie.m_header.prefix.compression = prefix.compression;

    TagContext context;
    context.version = movie.m_header.Version();
    context.origin = movie.m_image.data();
    context.originOffset = 0;
    size_t tagBudget = maxTags;
    context.tagBudget = &tagBudget;
    ByteReader in(std::span<const uint8_t>(movie.m_image).subspan(movie.m_header.headerLength));
    auto stream = ReadTagStream(in, context);
    movie.m_tags = std::move(stream.tags);
    movie.m_truncated = stream.truncated || !complete;
    return movie;
}

Result<SwfMovie> SwfMovie::FromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail("cannot read file (open)", ErrorCode::Io);
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    if (size < 0) return Fail("cannot read file (size)", ErrorCode::Io);
    // A compressed file larger than the hard limit cannot be a movie we would play either.
    if (static_cast<uint64_t>(size) > kMaxMovieBytes) return Fail("too large (file)", ErrorCode::TooLarge);
    file.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail("cannot read file (read)", ErrorCode::Io);
    return FromBytes(bytes);
}

}  // namespace kestrova::swf
