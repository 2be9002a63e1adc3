// libFuzzer target: any bytes as the start of a movie file (plain "FWS" or zlib-compressed "CWS").
// The reader must answer -1 or plausible fields, whatever the bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "startup/movie_header.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<MovieHeaderBody> body = MovieHeaderBodyOf(std::span<const uint8_t>(data, size));
    const bool signature = size >= 3 && (data[0] == 'F' || data[0] == 'C') && data[1] == 'W' && data[2] == 'S';
    if (body && !signature) std::abort();
    if (!body) return 0;
    const MovieHeaderFields f = DecodeMovieHeader(*body);
    // 31 signed bits of twips at most: the size fits in pixels; rate and count are one and two bytes.
    if (f.FrameRate < 0 || f.FrameRate > 255 || f.FrameCount < 0 || f.FrameCount > 65535) std::abort();
    if (f.Width < -107374183 || f.Width > 107374183 || f.Height < -107374183 || f.Height > 107374183) std::abort();
    return 0;
}
