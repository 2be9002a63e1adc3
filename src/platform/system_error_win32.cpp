#include <windows.h>

#include <string>

#include "base/text.h"
#include "platform/system_error.h"

namespace kestrova {
namespace {

// The system's text for the code, one line without the final period and line break; the number when
// the system has no text for it.
std::string SystemText(DWORD code) {
    char buffer[512] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   buffer, sizeof buffer, nullptr);
    std::string text = TrimRight(std::string(buffer, n));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '.')) text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return text + " (error " + std::to_string(code) + ")";
}

}  // namespace

Error LastSystemError(std::string_view what) {
    const DWORD code = GetLastError();
    const ErrorCode kind =
        code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? ErrorCode::NotFound : ErrorCode::System;
    return Error(std::string(what) + ": " + SystemText(code), kind, code);
}

}  // namespace kestrova
