#pragma once
// What the control's Movie property accepts: a plain path or a "file://" URL.

#include <string>
#include <string_view>

namespace kestrova::movie {

// A file path from the Movie property's text. "file://" URLs (any case) lose the scheme and an
// optional "localhost", "/C:/..." becomes "C:/...", and %XX escapes are decoded; both
// "file:///C:/x.swf" and the hosts' "file://C:\x.swf" give a drive path. Plain paths are returned
// as they are (a '%' in a file name is not an escape there). A broken escape stays as written.
std::string MoviePathFromText(std::string_view text);

// "%41" -> "A"; anything that is not a complete escape is kept.
std::string DecodePercentEscapes(std::string_view text);

}  // namespace kestrova::movie
