#pragma once
// The failure of an operating system call as an Error: what the caller was doing, the system's own
// text for its last error code (GetLastError on Windows, errno elsewhere), and that code.

#include <string_view>

#include "base/result.h"

namespace kestrova {

// Call right after the failed system call, before anything else can change the code. The message is
// "<what>: <system text>"; the code is NotFound for a missing file or folder, else System.
Error LastSystemError(std::string_view what);

}  // namespace kestrova
