// Native systems take path bytes as they are and show package texts on a UTF-8 terminal.
#include "tools/pack/packlib/host_paths.h"
#include "tools/pack/packlib/text_encoding.h"

namespace kestrova::pack {

std::optional<std::string> HostPathFromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string HostText(std::string_view packageText) { return PackageTextToUtf8(packageText); }

char HostSeparator() { return '/'; }

}  // namespace kestrova::pack
