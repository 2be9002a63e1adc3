#pragma once
// The message window's text routines: word wrap to a width in characters, counting parts, and the
// layout of a message in the window (all sizes in twips, as the window is designed).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Word wrap at `width` characters; every line of the result ends with CR LF. A word carries its
// trailing blank, so a line holds up to width + 1 characters counting that blank. A segment up to a
// carriage return that fits is taken whole. A word longer than width + 1 is cut into pieces of
// width + 1 characters, each on a line of its own.
std::string WrapText(std::string_view text, int width);

// Occurrences of delimiter in text, plus one; an empty delimiter gives 1.
int CountParts(std::string_view text, std::string_view delimiter);

inline constexpr int kMessageLabelWidth = 3795;
inline constexpr int kMessageLabelLeft = 780;
inline constexpr int kMessageLabelTop = 150;
inline constexpr int kMessageButtonHeight = 375;
inline constexpr int kMessageGap = 120;

struct MessageLayout {
    std::string wrapped;    // what the label shows (with an empty first line for short messages)
    int width = 0;          // the wrap width in characters that was accepted
    int lines = 0;          // lines of the wrapped text, before the empty first line
    int labelHeight = 0;    // twips
    int buttonTop = 0;      // twips
    int clientHeight = 0;   // twips: the client area ends kMessageGap below the button
};

// Tries the widths 54 down to 40 and keeps the first at which every line, measured with one "W"
// appended, fits the label; otherwise the text wrapped at 40.
MessageLayout LayoutMessage(std::string_view text, const std::function<int(std::string_view)>& textWidth,
                            int lineHeight);

}  // namespace kestrova
