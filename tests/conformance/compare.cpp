/*
 * Decides whether a conformance log matches its recorded output, and if not, where it first
 * differs. Compare splits both texts into lines and walks them in step; a pair of unequal lines
 * still passes when the test's Approximations allow it, either as two bare numbers or through the
 * first number pattern that matches the expected line. Close is the single numeric test, used by
 * both routes. NormaliseLog is applied to both texts before Compare sees them.
 */
#include "compare.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <vector>

namespace kestrova::conformance {

namespace {

// The lines of a text; a last line without its newline is a line too.
std::vector<std::string> Lines(const std::string& text) {
    // The split drops the newlines, so "a\nb" and "a\nb\n" both give {"a", "b"}; Compare tells
    // them apart with EndsWithNewline. An empty text gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool EndsWithNewline(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// Accepts a text only when strtod reads it to the very end: "3.5" gives 3.5, "3.5 px" and "" give
// nothing.
std::optional<double> WholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return d;
}

// Exact equality also covers two equal infinities, and two NaNs count as equal. After that the
// absolute epsilon is tried, then the optional relative bound against the larger magnitude:
// expected 100, actual 100.5 and maxRelative 0.01 pass, since 0.5 is at most 0.01 times 100.5.
bool Close(double expected, double actual, const Approximations& a) {
    if (expected == actual) return true;
    if (std::isnan(expected) && std::isnan(actual)) return true;
    double difference = std::fabs(expected - actual);
    if (difference <= a.epsilon) return true;
    return a.maxRelative && difference <= *a.maxRelative * std::max(std::fabs(expected), std::fabs(actual));
}

// A line cut by a pattern: the numbers its groups captured and the text around them.
struct PatternCut {
    std::vector<std::string> numbers;
    std::string rest;
    bool matched = false;
};

// Each matched group's text is collected as a number and replaced in rest by a single "\x01" byte,
// so two lines can be compared on everything but their numbers. With the pattern "x=(\d+)", the
// line "x=12 y" gives the number "12" and the rest "x=\x01 y". Groups that did not take part in a
// match are skipped.
PatternCut Cut(const std::string& line, const std::regex& pattern) {
    PatternCut cut;
    size_t last = 0;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        cut.matched = true;
        for (size_t g = 1; g < m.size(); ++g) {
            if (!m[g].matched) continue;
            size_t at = static_cast<size_t>(m.position(g));
            cut.rest += line.substr(last, at - last) + "\x01";
            cut.numbers.push_back(m[g].str());
            last = at + static_cast<size_t>(m.length(g));
        }
    }
    // The text after the last captured group closes the rest; a line with no match at all keeps
    // its whole text as rest.
    cut.rest += line.substr(last);
    return cut;
}

bool LinesClose(const std::string& expected, const std::string& actual, const Approximations& a) {
    if (expected == actual) return true;
    if (a.bareNumbers) {
        auto e = WholeNumber(expected);
        auto g = WholeNumber(actual);
        if (e && g) return Close(*e, *g, a);
    }
    // Only the first pattern that matches the expected line decides; a later pattern is never
    // tried once one has matched.
    for (const std::string& text : a.numberPatterns) {
        std::regex pattern(text);
        PatternCut e = Cut(expected, pattern);
        if (!e.matched) continue;
        PatternCut g = Cut(actual, pattern);
        // When the pattern finds nothing in the actual line, its rest is the whole line and
        // differs from the expected rest, so the pair fails here.
        if (e.rest != g.rest || e.numbers.size() != g.numbers.size()) return false;
        for (size_t i = 0; i < e.numbers.size(); ++i) {
            auto en = WholeNumber(e.numbers[i]);
            auto gn = WholeNumber(g.numbers[i]);
            if (!en || !gn || !Close(*en, *gn, a)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Only the pair "\r\n" loses its "\r"; a "\r" alone stays.
std::string NormaliseLog(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

std::optional<Mismatch> Compare(const std::string& expected, const std::string& actual,
                                const std::optional<Approximations>& approximations) {
    if (expected == actual) return std::nullopt;
    std::vector<std::string> e = Lines(expected);
    std::vector<std::string> g = Lines(actual);
    // Walking to the longer length makes an extra line on either side a mismatch, reported against
    // a placeholder.
    size_t n = std::max(e.size(), g.size());
    for (size_t i = 0; i < n; ++i) {
        bool both = i < e.size() && i < g.size();
        if (both && (e[i] == g[i] || (approximations && LinesClose(e[i], g[i], *approximations)))) continue;
        Mismatch m;
        m.line = i + 1;
        m.expected = i < e.size() ? e[i] : "<end of output>";
        m.actual = i < g.size() ? g[i] : "<end of log>";
        return m;
    }
    if (EndsWithNewline(expected) != EndsWithNewline(actual) && n > 0) {
        const char* note = EndsWithNewline(expected) ? " <no newline at the end>" : "";
        return Mismatch{n, e[n - 1], g[n - 1] + note};
    }
    return std::nullopt;  // every line close enough
}

}  // namespace kestrova::conformance
