/*
 * Turns a text field's stored bytes into characters, reduces HTML markup to plain characters and
 * line breaks, and splits the result into measured lines. The text renderer applies the three
 * functions in that order, each taking the previous one's output. Line widths come only from the
 * advance callback, so the caller chooses the unit.
 */
#include "movie/render/text_layout.h"

#include <map>

namespace kestrova::render {

std::u32string DecodeMovieText(std::string_view bytes, uint8_t version) {
    std::u32string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        auto b = static_cast<uint8_t>(bytes[i]);
        // Before version 6 every byte is one character. From version 6 on, ASCII bytes still are.
        if (version < 6 || b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // A lead byte of 0xF0 or more takes three continuation bytes, 0xE0 or more takes two, and
        // 0xC0 or more takes one; 0x80 to 0xBF cannot start a sequence. For example, C3 A9 starts
        // from 0x03 and gives (0x03 << 6) | 0x29 = 0xE9.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= bytes.size()) {
                valid = false;
                break;
            }
            auto cont = static_cast<uint8_t>(bytes[i + k]);
            if ((cont & 0xC0) != 0x80) valid = false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid) {
            // A bad or cut-off sequence gives only its lead byte as a Latin-1 character. The loop
            // then moves on one byte, so each following continuation byte is also read as Latin-1.
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

std::u32string HtmlToPlain(const std::u32string& html) {
    static const std::map<std::u32string, char32_t> kEntities = {
        {U"lt", U'<'}, {U"gt", U'>'}, {U"amp", U'&'}, {U"quot", U'"'}, {U"apos", U'\''}, {U"nbsp", 0xA0}};
    std::u32string out;
    for (size_t i = 0; i < html.size(); ++i) {
        char32_t c = html[i];
        if (c == U'<') {
            size_t end = html.find(U'>', i);
            // A < with no closing > ends the output there, and the rest of the text is dropped.
            if (end == std::u32string::npos) break;
            std::u32string tag;
            for (size_t k = i + 1; k < end; ++k) {
                char32_t t = html[k];
                // The tag name is lowercased and stops at a space, or at a slash after its first
                // character. So </P> gives /p and <br/> gives br.
                if (t == U' ' || (t == U'/' && k > i + 1)) break;
                tag.push_back(t >= U'A' && t <= U'Z' ? t + 32 : t);
            }
            if (tag == U"br" || tag == U"/p" || tag == U"/li") out.push_back(U'\r');
            i = end;
            continue;
        }
        if (c == U'&') {
            size_t end = html.find(U';', i);
            // Only an entity whose ; comes within 8 characters of the & is decoded. Anything else
            // leaves its & as plain text.
            if (end != std::u32string::npos && end - i <= 8) {
                std::u32string name = html.substr(i + 1, end - i - 1);
                if (!name.empty() && name[0] == U'#') {
                    char32_t v = 0;
                    bool hex = name.size() > 1 && (name[1] == U'x' || name[1] == U'X');
                    // Digits are read until the first one that does not fit the base, so &#233;
                    // and &#xE9; both give 0xE9.
                    for (size_t k = hex ? 2 : 1; k < name.size(); ++k) {
                        char32_t d = name[k];
                        int digit = d >= U'0' && d <= U'9' ? int(d - U'0')
                                    : hex && d >= U'a' && d <= U'f' ? int(d - U'a' + 10)
                                    : hex && d >= U'A' && d <= U'F' ? int(d - U'A' + 10) : -1;
                        if (digit < 0) break;
                        v = v * (hex ? 16 : 10) + digit;
                    }
                    out.push_back(v);
                    i = end;
                    continue;
                }
                auto it = kEntities.find(name);
                if (it != kEntities.end()) {
                    out.push_back(it->second);
                    i = end;
                    continue;
                }
            }
        }
        out.push_back(c);
    }
    // A closing paragraph at the very end adds no empty line.
    if (!out.empty() && out.back() == U'\r') out.pop_back();
    return out;
}

std::vector<TextLine> LayoutLines(const std::u32string& text, double wrapWidth,
                                  const std::function<double(char32_t)>& advance) {
    // Starts with one empty line, so empty text still gives one line of width 0, and a trailing
    // line break leaves an empty last line.
    std::vector<TextLine> lines(1);
    size_t lastSpace = std::u32string::npos;  // in the current line
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            // CR followed by LF counts as a single break.
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            lines.emplace_back();
            lastSpace = std::u32string::npos;
            continue;
        }
        double w = advance(c);
        TextLine& line = lines.back();
        // Only a non-space that would overflow a non-empty line breaks it. Spaces never do, so
        // trailing spaces can run past the width.
        if (wrapWidth > 0 && line.width + w > wrapWidth && !line.text.empty() && c != U' ') {
            TextLine next;
            if (lastSpace != std::u32string::npos) {
                // The text after the last space moves down and the space itself is dropped. With
                // advance 1 and width 10, "hello world" first fills "hello worl"; then d
                // overflows, the line splits into "hello" (5) and "worl", and d makes "world".
                // With no space, the new line starts empty and the word is cut at c.
                next.text = line.text.substr(lastSpace + 1);
                line.text.resize(lastSpace);
            }
            line.width = 0;
            // Both widths are summed again from the advances rather than split from the old total.
            for (char32_t k : line.text) line.width += advance(k);
            for (char32_t k : next.text) next.width += advance(k);
            lines.push_back(std::move(next));
            lastSpace = std::u32string::npos;
        }
        TextLine& current = lines.back();
        if (c == U' ') lastSpace = current.text.size();
        current.text.push_back(c);
        current.width += w;
    }
    return lines;
}

}  // namespace kestrova::render
