/*
 * Gives each error code a short text for messages; a value outside the enum falls through the
 * switch and gets the plain "error".
 */
#include "movie/swf/result.h"

namespace kestrova::swf {

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::Truncated: return "truncated";
    case ErrorCode::BadSignature: return "not a SWF movie";
    case ErrorCode::Unsupported: return "unsupported";
    case ErrorCode::BadCompression: return "damaged compressed body";
    case ErrorCode::TooLarge: return "too large";
    case ErrorCode::BadValue: return "bad value";
    case ErrorCode::Io: return "cannot read file";
    }
    return "error";
}

}  // namespace kestrova::swf
