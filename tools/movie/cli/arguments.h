#pragma once
// Small pieces the kestrova-movie commands share when reading their arguments.

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>

namespace kestrova::moviecli {

// A whole number with nothing around it.
inline bool ParseCount(const std::string& text, uint32_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The fscommand that ends a headless run, in any case.
inline bool IsQuit(const std::string& command) {
    if (command.size() != 4) return false;
    std::string lower;
    for (char c : command) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "quit";
}

}  // namespace kestrova::moviecli
