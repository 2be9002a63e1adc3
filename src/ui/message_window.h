#pragma once
// The self-closing message window: the player's one way of telling the user about a failure. Every
// call opens a window of its own and returns at once.

#include <string_view>

namespace kestrova {

// A new message window with this caption, showing text, closing itself after `seconds`.
void DisplayMessage(std::string_view caption, std::string_view text, int seconds);

}  // namespace kestrova
