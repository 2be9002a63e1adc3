/*
 * Builds the suite's test list from avm1/index.tsv, reading each listed test's test.toml with a
 * line-by-line reader. That reader tracks the current section header. Top-level keys set the run
 * settings, the [approximations] table sets comparison tolerances, and image or audio section
 * names mark checks beyond the log. Values go through StripComment, then Number, ReadQuoted or
 * StringArray. LoadSuite stops at the first bad row or unreadable file and returns the tests read
 * so far together with the error.
 */
#include "suite.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestrova::conformance {

namespace {

// Strips spaces, tabs and CRs, so files with CRLF line ends read the same. An all-blank string
// gives "".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A TOML basic string starting at s[i] == '"'; returns the text with escapes resolved and moves i
// past the closing quote.
std::string ReadQuoted(const std::string& s, size_t& i) {
    std::string out;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char e = s[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;  // \\ and \" stand for themselves
        } else {
            out += s[i];
        }
    }
    // Steps past the closing quote only when there is one.
    if (i < s.size()) ++i;
    return out;
}

// The value part of `key = value  # comment`, without the comment (a '#' inside a string stays).
std::string StripComment(const std::string& value) {
    // Skipping the character after a backslash inside a string keeps \" from ending the string. So
    // `"a\"#b" # c` keeps `"a\"#b"`.
    bool quoted = false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && quoted) { ++i; continue; }
        if (value[i] == '"') quoted = !quoted;
        if (value[i] == '#' && !quoted) return Trim(value.substr(0, i));
    }
    return Trim(value);
}

std::optional<double> Number(const std::string& value) {
    std::string v;
    // Underscores are dropped as TOML digit separators ("1_000" gives 1000). strtod must use every
    // remaining character, so "6x" and "" give no number.
    for (char c : value) if (c != '_') v += c;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0') return std::nullopt;
    return d;
}

// Collects each quoted string anywhere in the value and ignores brackets, commas and unquoted
// items.
std::vector<std::string> StringArray(const std::string& value) {
    std::vector<std::string> out;
    for (size_t i = 0; i < value.size();) {
        if (value[i] == '"') out.push_back(ReadQuoted(value, i));
        else ++i;
    }
    return out;
}

}  // namespace

// Splits flags on commas and compares exactly, with no trimming: in "image, audio" the item is "
// audio", which does not match "audio".
bool TestCase::HasFlag(const std::string& flag) const {
    std::stringstream list(flags);
    std::string item;
    while (std::getline(list, item, ',')) {
        if (item == flag) return true;
    }
    return false;
}

bool TestCase::TraceOnly() const {
    // Any one of these five flags rules the test out.
    for (const char* needs : {"image", "renderer", "log_fetch", "audio", "video"}) {
        if (HasFlag(needs)) return false;
    }
    return true;
}

void ReadTestToml(const std::string& text, TestCase& test) {
    std::stringstream lines(text);
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // The header is kept whole, brackets included. The prefix checks let
        // "[image_comparisons.output]" count.
        if (line[0] == '[') {
            section = line;
            if (section.rfind("[image_comparisons", 0) == 0) test.comparesPictures = true;
            if (section.rfind("[audio_assertions", 0) == 0) test.checksSound = true;
            continue;
        }
        size_t eq = line.find('=');
        // A line with no '=' is skipped.
        if (eq == std::string::npos) continue;  // the inside of a multi-line inline table
        std::string key = Trim(line.substr(0, eq));
        // A dotted key such as image_comparisons."a b".trigger marks picture checks even outside a
        // section.
        if (key.rfind("image_comparisons.", 0) == 0) test.comparesPictures = true;
        std::string value = StripComment(line.substr(eq + 1));
        // A number that fails to parse leaves the default in place. The casts truncate, so
        // num_frames = 6.9 gives 6.
        if (section.empty()) {
            auto number = Number(value);
            if (key == "num_frames" && number) test.numFrames = static_cast<uint32_t>(*number);
            else if (key == "num_ticks" && number) test.numTicks = static_cast<uint32_t>(*number);
            else if (key == "tick_rate" && number) test.tickRateMs = *number;
            else if (key == "log_warnings") test.logWarnings = value != "false";
        } else if (section == "[approximations]") {
            // The table is created on its first key, so later keys fill the same object.
            if (!test.approximations) test.approximations.emplace();
            Approximations& a = *test.approximations;
            // An epsilon that is missing or not a number becomes 0, which means exact.
            if (key == "epsilon") a.epsilon = Number(value).value_or(0.0);
            else if (key == "max_relative") a.maxRelative = Number(value);
            else if (key == "bare_numbers") a.bareNumbers = value == "true";
            else if (key == "number_patterns") a.numberPatterns = StringArray(value);
        }
    }
    // An [approximations] table with no keys still asks for a tolerant comparison.
    if (!test.approximations && text.find("[approximations]") != std::string::npos) test.approximations.emplace();
}

// Returns at the first unreadable index, row without a folder, or test.toml that cannot be read,
// keeping the tests already loaded.
SuiteLoad LoadSuite(const std::string& suiteRoot) {
    SuiteLoad load;
    std::ifstream index(suiteRoot + "/avm1/index.tsv");
    if (!index) {
        load.error = suiteRoot + "/avm1/index.tsv cannot be read";
        return load;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(index, line)) {
        ++lineNumber;
        if (lineNumber == 1 || Trim(line).empty()) continue;  // the header
        std::vector<std::string> fields;
        std::stringstream row(line);
        std::string field;
        while (std::getline(row, field, '\t')) fields.push_back(Trim(field));
        // The first column is the test folder; a row with an empty one stops the load.
        if (fields.empty() || fields[0].empty()) {
            load.error = "index.tsv line " + std::to_string(lineNumber) + ": no test folder";
            return load;
        }
        TestCase test;
        test.dir = fields[0];
        // The fifth column, when present, holds the comma-separated flags.
        if (fields.size() > 4) test.flags = fields[4];
        test.path = suiteRoot + "/avm1/" + test.dir;
        std::ifstream toml(test.path + "/test.toml");
        if (!toml) {
            load.error = test.dir + "/test.toml cannot be read";
            return load;
        }
        std::stringstream text;
        text << toml.rdbuf();
        ReadTestToml(text.str(), test);
        // A test is appended only after its test.toml has been read.
        load.tests.push_back(std::move(test));
    }
    return load;
}

}  // namespace kestrova::conformance
