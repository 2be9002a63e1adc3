#pragma once
// Small pieces the kestrova-movie commands share when reading their arguments.

#include <charconv>
#include <cstdint>
#include <string>

#include "base/text.h"

namespace kestrova::moviecli {

// A whole number with nothing around it.
inline bool ParseCount(const std::string& text, uint32_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fscommand that ends a headless run, in any case.
inline bool IsQuit(const std::string& command) { return EqualsNoCase(command, "quit"); }

}  // namespace kestrova::moviecli
