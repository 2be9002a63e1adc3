#pragma once
// The inflate program's work: a packed file stored as one zlib stream, named with a final "$", is
// expanded next to it under the name without the "$".

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

enum class InflateStatus : uint8_t {
    Done = 0,
    NotCompressedName = 1,   // the path does not end in "$"
    CannotRead = 2,
    BrokenStream = 3,        // not zlib, corrupt, or cut short
    CannotWrite = 4,
};

// The expanded file's path: the compressed one without its final "$".
std::string ExpandedPath(std::string_view compressedPath);

// Expands the file. The result is written under a temporary name beside the target and renamed
// only when complete, so a failure leaves no half-written target (and no temporary file).
InflateStatus InflateCompressedFile(std::string_view compressedPath);

}  // namespace kestrova
