#pragma once
// A whole movie read into memory: the uncompressed file image, its header and its decoded tags.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "movie/swf/file_header.h"
#include "movie/swf/tags.h"

namespace kestrova::swf {

// Hard limit on the size of a movie once uncompressed, whatever its header claims.
inline constexpr size_t kMaxMovieBytes = 256u * 1024 * 1024;
// Hard limit on the tags of one movie, sprites included: a compressed file of nothing but empty
// tags could otherwise ask for gigabytes of tag records. Real movies stay far below (a 10 MB movie
// of small tags holds about half a million).
inline constexpr size_t kMaxMovieTags = 4'000'000;

class SwfMovie {
public:
    // Reads a movie from its file bytes. Fails on a foreign signature, ZWS, a header that does not
    // fit or a compressed body that yields nothing; a movie whose tags or compressed body end early
    // is read as far as it goes and reports Truncated().
    static Result<SwfMovie> FromBytes(std::span<const uint8_t> fileBytes, size_t maxTags = kMaxMovieTags);
    // The same from a file (at most kMaxMovieBytes are read); Io when it cannot be opened.
    static Result<SwfMovie> FromFile(const std::string& path);

    SwfMovie(SwfMovie&&) = default;
    SwfMovie& operator=(SwfMovie&&) = default;
    SwfMovie(const SwfMovie&) = delete;  // tags point into m_image
    SwfMovie& operator=(const SwfMovie&) = delete;

    const FileHeader& Header() const { return m_header; }
    uint8_t Version() const { return m_header.Version(); }
    const std::vector<Tag>& Tags() const { return m_tags; }
    bool Truncated() const { return m_truncated; }
    // The uncompressed file image (the eight-byte prefix included), which tag offsets index.
    std::span<const uint8_t> Image() const { return m_image; }

private:
    SwfMovie() = default;
    std::vector<uint8_t> m_image;
    FileHeader m_header;
    std::vector<Tag> m_tags;
    bool m_truncated = false;
};

// Inflates a zlib stream into `out` (which already holds `out.size()` bytes), stopping at `limit`
// bytes in total. Returns false when the stream is damaged before any byte came out; a stream that
// breaks later or ends early leaves what came out and sets `complete` to false.
bool InflateInto(std::span<const uint8_t> compressed, size_t limit, std::vector<uint8_t>& out, bool& complete);

}  // namespace kestrova::swf
