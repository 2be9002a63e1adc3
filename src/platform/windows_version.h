#pragma once
// The running Windows version as the system reports it, and the family tests built on it.

#include <cstdint>
#include <string>

namespace kestrova {

inline constexpr uint32_t kPlatformWin9x = 1;   // VER_PLATFORM_WIN32_WINDOWS
inline constexpr uint32_t kPlatformNT = 2;      // VER_PLATFORM_WIN32_NT

struct WindowsVersion {
    uint32_t PlatformId = kPlatformNT;
    uint32_t Major = 5;
    uint32_t Minor = 1;
    uint32_t Build = 2600;   // on the 9x family only the low word means the build
    std::string ServicePack;

    bool IsNTFamily() const { return PlatformId == kPlatformNT; }
    bool IsWin95() const { return PlatformId == kPlatformWin9x && Major == 4 && Minor == 0; }
    bool IsWin98() const { return PlatformId == kPlatformWin9x && Major == 4 && Minor == 10; }
    bool IsWinME() const { return PlatformId == kPlatformWin9x && Major == 4 && Minor == 90; }
};

}  // namespace kestrova
