/*
 * Gives each ErrorCode a short readable name and lets an Error be wrapped in the caller's context.
 */
#include "base/result.h"

namespace kestrova {

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Failed: return "failed";
    case ErrorCode::Truncated: return "truncated";
    case ErrorCode::BadSignature: return "not the expected format";
    case ErrorCode::Unsupported: return "unsupported";
    case ErrorCode::BadCompression: return "damaged compressed data";
    case ErrorCode::TooLarge: return "too large";
    case ErrorCode::BadValue: return "bad value";
    case ErrorCode::NotFound: return "not found";
    case ErrorCode::Io: return "input or output failed";
    case ErrorCode::System: return "system call failed";
    }
    // Reached only for a value outside the listed codes.
    return "error";
}

Error Error::Within(std::string_view context) const {
    std::string text(context);
    // An empty message gives the context alone, with no colon; the code and system code are
    // carried over unchanged.
    if (!m_message.empty()) {
        text += ": ";
        text += m_message;
    }
    return Error(std::move(text), m_code, m_systemCode);
}

}  // namespace kestrova
