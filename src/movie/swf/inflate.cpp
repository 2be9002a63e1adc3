#include <zlib.h>

#include <algorithm>

#include "movie/swf/movie_file.h"

namespace kestrova::swf {

bool InflateInto(std::span<const uint8_t> compressed, size_t limit, std::vector<uint8_t>& out, bool& complete) {
    complete = false;
    size_t start = out.size();
    if (limit <= start) {
        complete = true;
        return true;
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    // zlib counts input in 32 bits; a movie never comes near that, and kMaxMovieBytes keeps it so.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), 0xFFFFFFFFu));
    // Grow as output arrives rather than trusting the declared length for the whole buffer.
    constexpr size_t kChunk = 16 * 1024;  // then doubling
    int status = Z_OK;
    while (out.size() < limit) {
        size_t have = out.size();
        size_t grow = std::min(limit - have, std::max(kChunk, have));
        out.resize(have + grow);
        stream.next_out = out.data() + have;
        stream.avail_out = static_cast<uInt>(grow);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(have + (grow - stream.avail_out));
        if (status == Z_STREAM_END) break;
        if (status != Z_OK) break;                                  // damaged data, or no input left
        if (stream.avail_in == 0 && stream.avail_out != 0) break;   // input ran out mid-stream
    }
    inflateEnd(&stream);
    // Reaching the declared length counts as complete even if the stream has more: the header rules.
    complete = status == Z_STREAM_END || out.size() >= limit;
    if (out.size() == start && !complete) return false;
    return true;
}

}  // namespace kestrova::swf
