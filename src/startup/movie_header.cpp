#include "startup/movie_header.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "base/number_value.h"
#include "platform/files.h"
#include "startup/scrambler.h"

namespace kestrova {
namespace {

bool HasSignature(std::span<const uint8_t> fileStart, const char (&signature)[4]) {
    return fileStart.size() >= 3 && fileStart[0] == signature[0] && fileStart[1] == signature[1] &&
           fileStart[2] == signature[2];
}

// Expands the zlib body of a "CWS" file until the header body is full. A stream that ends, or input
// that runs out, leaves the rest zero (like a short plain file); a corrupt stream gives nothing.
std::optional<MovieHeaderBody> InflateHeaderBody(std::span<const uint8_t> compressed) {
    MovieHeaderBody body{};
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = static_cast<uInt>(std::min(compressed.size(), kMaxCompressedHeaderInput));
    z.next_out = body.data();
    z.avail_out = static_cast<uInt>(body.size());
    int rc = Z_OK;
    while (z.avail_out > 0 && rc == Z_OK) rc = inflate(&z, Z_NO_FLUSH);
    inflateEnd(&z);
    // Z_BUF_ERROR: no progress possible, which here means the input ran out.
    if (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) return body;
    return std::nullopt;
}

// A signed value of n bits (two's complement), as the rectangle stores its corners.
int64_t SignedBits(std::string& bits, int32_t n) {
    const int64_t raw = static_cast<uint32_t>(TakeBits(bits, n));
    if (n <= 0) return 0;
    const int64_t signBit = int64_t{1} << (n - 1);
    return raw >= signBit ? raw - 2 * signBit : raw;
}

int32_t TwipsToPixels(int64_t twips) { return CLngOr(static_cast<double>(twips) / 20.0, -1); }

}  // namespace

std::optional<MovieHeaderBody> MovieHeaderBodyOf(std::span<const uint8_t> fileStart) {
    const std::span<const uint8_t> rest =
        fileStart.size() > kMovieFixedHeaderBytes ? fileStart.subspan(kMovieFixedHeaderBytes)
                                                  : std::span<const uint8_t>();
    if (HasSignature(fileStart, "FWS")) {
        MovieHeaderBody body{};
        std::copy_n(rest.begin(), std::min(rest.size(), body.size()), body.begin());
        return body;
    }
    if (HasSignature(fileStart, "CWS")) return InflateHeaderBody(rest);
    return std::nullopt;
}

int32_t TakeBits(std::string& bits, int32_t n) {
    const size_t count = n <= 0 ? 0 : std::min(bits.size(), static_cast<size_t>(n));
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 2u + (bits[i] == '1' ? 1u : 0u);
    bits.erase(0, count);
    return static_cast<int32_t>(value);
}

MovieHeaderFields DecodeMovieHeader(const MovieHeaderBody& body) {
    std::string bits;
    bits.reserve(body.size() * 8);
    for (uint8_t b : body) bits += ByteToBits(b);

    const int32_t nbits = TakeBits(bits, 5);
    const int64_t xmin = SignedBits(bits, nbits);
    const int64_t xmax = SignedBits(bits, nbits);
    const int64_t ymin = SignedBits(bits, nbits);
    const int64_t ymax = SignedBits(bits, nbits);

    MovieHeaderFields f;
    f.Width = TwipsToPixels(xmax - xmin);
    f.Height = TwipsToPixels(ymax - ymin);
    TakeBits(bits, (8 - (5 + 4 * nbits) % 8) % 8);   // fill bits up to the byte boundary
    TakeBits(bits, 8);                                // the fraction of the rate
    f.FrameRate = TakeBits(bits, 8);
    const int32_t low = TakeBits(bits, 8);
    const int32_t high = TakeBits(bits, 8);
    f.FrameCount = low + 256 * high;
    return f;
}

MovieHeaderFields ReadMovieHeader(std::string_view path) {
    if (!FileExists(path)) return {};
    InputFile file;
    if (!file.Open(path)) return {};
    // A plain header is read as 40 bytes; a compressed one needs its body's first few hundred bytes.
    std::vector<uint8_t> start(static_cast<size_t>(
        std::min<uint64_t>(file.Size(), kMovieFixedHeaderBytes + kMaxCompressedHeaderInput)));
    const size_t plain = std::min(start.size(), kMovieFixedHeaderBytes + kMovieHeaderBodyBytes);
    if (!file.ReadAt(0, {start.data(), plain})) return {};
    const bool compressed = plain > 0 && start[0] == 'C';
    if (!compressed) {
        start.resize(plain);
    } else if (start.size() > plain && !file.ReadAt(plain, {start.data() + plain, start.size() - plain})) {
        return {};
    }
    std::optional<MovieHeaderBody> body = MovieHeaderBodyOf(start);
    return body ? DecodeMovieHeader(*body) : MovieHeaderFields{};
}

void ReadFrameSize(std::string_view path, int32_t& width, int32_t& height) {
    const MovieHeaderFields f = ReadMovieHeader(path);
    width = f.Width;
    height = f.Height;
}

int32_t ReadFrameRate(std::string_view path) { return ReadMovieHeader(path).FrameRate; }

int32_t ReadFrameCount(std::string_view path) { return ReadMovieHeader(path).FrameCount; }

}  // namespace kestrova
