/*
 * Builds an Error from errno and strerror's text. ENOENT and ENOTDIR count as NotFound, and every
 * other code as System.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system_error.h"

namespace kestrova {

Error LastSystemError(std::string_view what) {
    const int code = errno;
    const ErrorCode kind = code == ENOENT || code == ENOTDIR ? ErrorCode::NotFound : ErrorCode::System;
    return Error(std::string(what) + ": " + std::strerror(code), kind, static_cast<uint32_t>(code));
}

}  // namespace kestrova
