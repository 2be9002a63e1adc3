#include "startup/movie_header.h"

#include <algorithm>
#include <vector>

#include "base/number_value.h"
#include "base/zlib_stream.h"
#include "movie/swf/byte_reader.h"
#include "movie/swf/records.h"
#include "platform/files.h"

namespace kestrova {
namespace {

bool HasSignature(std::span<const uint8_t> fileStart, const char (&signature)[4]) {
    return fileStart.size() >= 3 && fileStart[0] == signature[0] && fileStart[1] == signature[1] &&
           fileStart[2] == signature[2];
}

// Expands the zlib body of a "CWS" file until the header body is full. A stream that ends, or input
// that runs out (`inputRanOut`), leaves the rest zero (like a short plain file); a corrupt stream
// gives nothing.
std::optional<MovieHeaderBody> InflateHeaderBody(std::span<const uint8_t> compressed, bool& inputRanOut) {
    auto stream = ZlibStream::ForInflate();
    if (!stream) return std::nullopt;
    std::vector<uint8_t> prefix;
    const Result<bool> full = stream->InflateInto(
        compressed.first(std::min(compressed.size(), kMaxCompressedHeaderInput)), kMovieHeaderBodyBytes, prefix);
    if (!full) return std::nullopt;
    inputRanOut = !*full;
    MovieHeaderBody body{};
    std::copy(prefix.begin(), prefix.end(), body.begin());
    return body;
}

std::optional<MovieHeaderBody> BodyOf(std::span<const uint8_t> fileStart, bool& inputRanOut) {
    inputRanOut = false;
    const std::span<const uint8_t> rest =
        fileStart.size() > kMovieFixedHeaderBytes ? fileStart.subspan(kMovieFixedHeaderBytes)
                                                  : std::span<const uint8_t>();
    if (HasSignature(fileStart, "FWS")) {
        MovieHeaderBody body{};
        std::copy_n(rest.begin(), std::min(rest.size(), body.size()), body.begin());
        return body;
    }
    if (HasSignature(fileStart, "CWS")) return InflateHeaderBody(rest, inputRanOut);
    return std::nullopt;
}

int32_t TwipsToPixels(int64_t twips) { return CLngOr(static_cast<double>(twips) / 20.0, -1); }

}  // namespace

std::optional<MovieHeaderBody> MovieHeaderBodyOf(std::span<const uint8_t> fileStart) {
    bool inputRanOut = false;
    return BodyOf(fileStart, inputRanOut);
}

MovieHeaderFields DecodeMovieHeader(const MovieHeaderBody& body) {
    swf::ByteReader in(body);
    swf::Rect frame;
    uint8_t rateFraction = 0, rateWhole = 0;
    uint16_t count = 0;
    // The widest rectangle fills 17 bytes, so the 32 always hold it and the four bytes behind it.
    if (!swf::ReadRect(in, frame) || !in.U8(rateFraction) || !in.U8(rateWhole) || !in.U16(count)) return {};
    MovieHeaderFields f;
    f.Width = TwipsToPixels(int64_t{frame.xMax} - frame.xMin);
    f.Height = TwipsToPixels(int64_t{frame.yMax} - frame.yMin);
    f.FrameRate = rateWhole;  // the fraction is dropped
    f.FrameCount = count;
    return f;
}

MovieHeaderFields ReadMovieHeader(std::string_view path) {
    if (!FileExists(path)) return {};
    InputFile file;
    if (!file.Open(path)) return {};
    // A plain header lies within the first 40 bytes and most compressed ones expand from about as
    // many; only a compressed body that needs more input is read again, as far as the limit.
    const size_t reads[] = {kMovieFixedHeaderBytes + kFirstCompressedHeaderInput,
                            kMovieFixedHeaderBytes + kMaxCompressedHeaderInput};
    std::optional<MovieHeaderBody> body;
    for (const size_t want : reads) {
        std::vector<uint8_t> start(static_cast<size_t>(std::min<uint64_t>(file.Size(), want)));
        if (!file.ReadAt(0, {start.data(), start.size()})) return {};
        bool inputRanOut = false;
        body = BodyOf(start, inputRanOut);
        if (!inputRanOut || start.size() < want) break;
    }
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
