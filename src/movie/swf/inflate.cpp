#include "base/zlib_stream.h"
#include "movie/swf/movie_file.h"

namespace kestrova::swf {

bool InflateInto(std::span<const uint8_t> compressed, size_t limit, std::vector<uint8_t>& out, bool& complete) {
    complete = false;
    size_t start = out.size();
    if (limit <= start) {
        complete = true;
        return true;
    }
    auto stream = ZlibStream::ForInflate();
    if (!stream) return false;
    // Reaching the declared length counts as complete even if the stream has more: the header rules.
    // Damage after some output keeps what came out, as an incomplete image.
    complete = stream->InflateInto(compressed, limit, out).ValueOr(false);
    if (out.size() == start && !complete) return false;
    return true;
}

}  // namespace kestrova::swf
