#pragma once
// The three facts the player needs about a movie before the engine has it: frame size, frame rate and
// frame count, read from the header of the movie file. The header is eight plain bytes ("FWS" or
// "CWS", version, length) and then, compressed with zlib in a "CWS" file, the frame rectangle (a
// bit field in twips), the rate (8.8 fixed point) and the frame count (16 bits, little-endian).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr size_t kMovieFixedHeaderBytes = 8;
inline constexpr size_t kMovieHeaderBodyBytes = 32;   // the rectangle, rate and count always lie within
// A "CWS" body gives its first 32 bytes from far less; more compressed input than this is not a movie.
inline constexpr size_t kMaxCompressedHeaderInput = 4096;
// How much of a "CWS" body is read first; most headers come out of it.
inline constexpr size_t kFirstCompressedHeaderInput = 56;

using MovieHeaderBody = std::array<uint8_t, kMovieHeaderBodyBytes>;

struct MovieHeaderFields {
    int32_t Width = -1;       // pixels (20 twips each), rounded half to even
    int32_t Height = -1;
    int32_t FrameRate = -1;   // whole frames per second; the fraction is dropped
    int32_t FrameCount = -1;
};

// The 32 bytes behind the fixed header of a movie file that starts with `fileStart`. "FWS": the file's
// own bytes; "CWS": the first bytes its zlib body expands to. Bytes that a short file (or a short or
// cut stream) does not hold count as zero. Nothing for any other signature, or for a "CWS" body whose
// stream is broken before 32 bytes came out.
std::optional<MovieHeaderBody> MovieHeaderBodyOf(std::span<const uint8_t> fileStart);

// Size, rate and count from the header body.
MovieHeaderFields DecodeMovieHeader(const MovieHeaderBody& body);

// The header fields of a movie file; all -1 when the file is missing or is no readable movie.
MovieHeaderFields ReadMovieHeader(std::string_view path);

// The readers the player calls: each answers -1 (both sizes -1) for a missing file or one that is not
// a movie ("FWS" or "CWS"), and opens the file once for the few bytes it needs.
void ReadFrameSize(std::string_view path, int32_t& width, int32_t& height);
int32_t ReadFrameRate(std::string_view path);
int32_t ReadFrameCount(std::string_view path);

}  // namespace kestrova
