/*
 * Word-wraps message text and lays it out in twips. WrapText takes words, each with its trailing
 * blank, from the front of the text into the current line. It moves finished lines into the result
 * with CR LF and finishes with whatever text remains after the last blank. LayoutMessage wraps the
 * text at widths 54 down to 40 and measures each line with the caller's textWidth. It then counts
 * the lines with CountParts and derives the label height, the button position and the client
 * height from that count.
 */
#include "ui/message_text.h"

#include <algorithm>

#include "base/text.h"

namespace kestrova {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// A word too long for any line goes out in pieces of `lineLength` characters, each on its own line;
// the last piece stays open so the next word can follow it.
std::string BreakLongWord(std::string word, size_t lineLength, std::string& result) {
    while (word.size() > lineLength) {
        result += word.substr(0, lineLength);
        result += kCrLf;
        word.erase(0, lineLength);
    }
    return word;
}

}  // namespace

std::string WrapText(std::string_view text, int width) {
    // One is added because a word is counted with its trailing blank. A negative width is treated
    // as 0, which gives w1 = 1.
    const size_t w1 = static_cast<size_t>(std::max(width, 0)) + 1;
    std::string s = Trim(text);
    std::string result;
    std::string line;
    for (;;) {
        const size_t L = line.size();
        // Positions are 1-based, so sp is also the length of the next word including its blank,
        // and 0 means there is no blank left.
        const size_t sp = s.find(' ') == std::string::npos ? 0 : s.find(' ') + 1;   // 1-based
        const size_t cr = s.find('\r') == std::string::npos ? 0 : s.find('\r') + 1;
        // Example at width 10 (w1 11): with line "ab " and s "cd\r\nef", 3 + 3 <= 11, so "ab cd\r"
        // goes to the result and s becomes "\nef".
        if (cr > 0 && L + cr <= w1) {
            result += line + s.substr(0, cr);
            line.clear();
            s.erase(0, cr);   // a line feed after the return starts the next line
            continue;
        }
        if (sp == 0) break;
        if (L + sp <= w1) {
            line += s.substr(0, sp);
            s.erase(0, sp);
        } else if (sp > w1) {
            if (L > 0) result += line + std::string(kCrLf);
            line = BreakLongWord(s.substr(0, sp), w1, result);
            s.erase(0, sp);
        } else {
            result += line + std::string(kCrLf);
            line.clear();
        }
    }
    const size_t L = line.size();
    if (L == 0) {
        // Example: WrapText("aaa bbb ccc", 4) gives w1 5, and the result is "aaa \r\nbbb
        // \r\nccc\r\n". The last word "ccc" is handled here after the loop ends.
        result += BreakLongWord(s, w1, result) + std::string(kCrLf);
    } else if (L + s.size() > w1) {
        result += line + std::string(kCrLf);
        result += BreakLongWord(s, w1, result) + std::string(kCrLf);
    } else {
        result += line + s + std::string(kCrLf);
    }
    return result;
}

int CountParts(std::string_view text, std::string_view delimiter) {
    if (delimiter.empty()) return 1;
    int count = 1;
    // The search restarts one character past each match, so overlapping matches count: "aaa" with
    // delimiter "aa" gives 3.
    for (size_t p = text.find(delimiter); p != std::string_view::npos; p = text.find(delimiter, p + 1)) ++count;
    return count;
}

MessageLayout LayoutMessage(std::string_view text, const std::function<int(std::string_view)>& textWidth,
                            int lineHeight) {
    MessageLayout layout;
    // The loop stops at the first width where every line fits. If none fits, the values from width
    // 40, assigned last, remain.
    for (int width = 54; width >= 40; --width) {
        std::string wrapped = WrapText(text, width);
        std::vector<std::string> lines = Split(wrapped, kCrLf);
        lines.pop_back();  // the empty piece after the final CR LF
        bool fits = std::all_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // Each line is measured with one extra "W" as a margin against the label's width in
            // twips.
            return textWidth(l + "W") <= kMessageLabelWidth;
        });
        layout.wrapped = std::move(wrapped);
        layout.width = width;
        if (fits) break;
    }
    layout.lines = CountParts(layout.wrapped, kCrLf) - 1;
    // The line count is taken before the empty first line is inserted.
    if (layout.lines < 3) layout.wrapped.insert(0, kCrLf);
    // Example: lineHeight 195 and 2 lines give labelHeight 780, because at least 4 lines are used.
    // Then buttonTop = 150 + 780 + 120 = 1050 and clientHeight = 1050 + 375 + 120 = 1545.
    layout.labelHeight = lineHeight * std::max(layout.lines, 4);
    layout.buttonTop = kMessageLabelTop + layout.labelHeight + kMessageGap;
    layout.clientHeight = layout.buttonTop + kMessageButtonHeight + kMessageGap;
    return layout;
}

}  // namespace kestrova
