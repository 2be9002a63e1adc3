/*
 * Holds the table of record kinds the packer accepts, each with its keys and the rule for each
 * key's value, and turns lists of records into the player's description text and back.
 * FindRecordKind and FindRecordKey look into the table, CheckRecordValue applies a key's rule
 * before a value is written, and FormatDescriptionText escapes values with EscapeValue while
 * ParseDescriptionText undoes it. The table is built once, on first use, and lives for the whole
 * run, so pointers and spans into it stay valid.
 */
#include "tools/pack/packlib/description_records.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "base/text.h"
#include "tools/pack/packlib/closest_name.h"

namespace kestrova::pack {
namespace {

using V = RecordValueKind;

// The third member of each entry is the directory kind given to a file packed for that record,
// empty for kinds that pack no file.
const std::vector<RecordKind>& KindTable() {
    static const std::vector<RecordKind> kinds = {
        {"DRAG", {{"NAME", V::Text}, {"REVERSE", V::Flag}, {"POINTS", V::Points}}, ""},
        {"MOUSE", {{"NAME", V::Text}, {"REVERSE", V::Flag}, {"POINTS", V::Points}}, ""},
        {"CLIP", {{"NAME", V::Text}, {"RECTS", V::Rects}}, ""},
        {"APP",
         {{"NAME", V::Text}, {"PATH", V::Text}, {"CMDLINE", V::Text}, {"WAIT", V::Flag}, {"LAYOUT", V::Text},
          {"LINK", V::Flag}},
         kProgramKind},
        {"VIDEO",
         {{"NAME", V::Text}, {"PATH", V::Text}, {"WAIT", V::Flag}, {"LOOP", V::Flag}, {"TIMES", V::Number},
          {"ZOOM", V::Zoom}, {"XPOS", V::Number}, {"YPOS", V::Number}, {"WIDTH", V::Number},
          {"HEIGHT", V::Number}, {"LEFT", V::Number}, {"TOP", V::Number}, {"LAYOUT", V::Text},
          {"LINK", V::Flag}},
         "VIDEO"},
        {"AUDIO",
         {{"NAME", V::Text}, {"PATH", V::Text}, {"WAIT", V::Flag}, {"LOOP", V::Flag}, {"TIMES", V::Number},
          {"ZOOM", V::Zoom}, {"XPOS", V::Number}, {"YPOS", V::Number}, {"WIDTH", V::Number},
          {"HEIGHT", V::Number}, {"LEFT", V::Number}, {"TOP", V::Number}, {"LAYOUT", V::Text},
          {"LINK", V::Flag}},
         "AUDIO"},
        {"FILE", {{"NAME", V::Text}, {"PATH", V::Text}, {"LAYOUT", V::Text}, {"LINK", V::Flag}}, "FILE"},
        {"EVENT",
         {{"NAME", V::Text}, {"EVENTFRAME", V::Number}, {"EVENTTYPE", V::EventType}, {"OBJECT", V::Text}},
         ""},
        {"VAR", {{"NAME", V::Text}, {"VARIABLES", V::Text}}, ""},
        {"PLUGIN", {{"NAME", V::FileName}, {"PROGID", V::Text}, {"COMMAND", V::Text}}, kPluginKind},
        {"MOVIE", {{"NAME", V::Text}, {"PATH", V::Text}, {"LAYOUT", V::Text}, {"LINK", V::Flag}}, kMovieKind},
    };
    return kinds;
}

// The words are the player's own, the misspelt "Reqion" included: it is what the player matches.
constexpr std::array<std::string_view, 10> kEventTypes = {
    "Control",      "Load Movie",           "Launch Application", "Play Audio",     "Play Video",
    "Enable Clipping Region", "Enable Drag Region", "Enable Mouse Reqion", "Load Variables", "Save Variables",
};

// Accepts one leading '+', which from_chars refuses, and requires the whole text to be consumed,
// so "12x" and " 12" fail; a number outside int32 range fails through the errc check.
bool ParseInt32(std::string_view text, int32_t& out) {
    std::string_view t = text;
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), out);
    return error == std::errc() && end == t.data() + t.size();
}

// Comma-separated integers; the count of bad items is reported by the caller.
bool ParseIntegerList(std::string_view text, size_t& count) {
    // Stops at the first item that does not parse, leaving count at the number of items before it.
    count = 0;
    for (const std::string& item : Split(text, ",")) {
        int32_t ignored = 0;
        if (!ParseInt32(Trim(item), ignored)) return false;
        ++count;
    }
    return true;
}

}  // namespace

std::span<const RecordKind> RecordKinds() { return KindTable(); }

// Compares exactly, so "drag" finds nothing, while FindRecordKey below ignores case.
const RecordKind* FindRecordKind(std::string_view kind) {
    for (const RecordKind& k : KindTable()) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

const RecordKey* FindRecordKey(const RecordKind& kind, std::string_view key) {
    for (const RecordKey& k : kind.keys) {
        if (EqualsNoCase(k.name, key)) return &k;
    }
    return nullptr;
}

std::span<const std::string_view> EventTypeWords() { return kEventTypes; }

// When a key is repeated the first match wins; an absent key and an empty value both give an empty
// string.
std::string DescriptionRecord::Value(std::string_view key) const {
    for (const auto& [k, v] : fields) {
        if (EqualsNoCase(k, key)) return v;
    }
    return {};
}

// The character checks run first, for every kind: NUL, CR and LF would split a field or record in
// FormatDescriptionText, and code 1 would come back as "=" after UnescapeValue.
Status CheckRecordValue(const RecordKey& key, std::string_view value) {
    const std::string name(key.name);
    for (char c : value) {
        if (c == '\0' || c == '\r' || c == '\n') {
            return Fail("key " + name + ": a value may not hold NUL, CR or LF (they end fields and records)");
        }
        if (c == '\x01') return Fail("key " + name + ": a value may not hold the character of code 1");
    }
    int32_t number = 0;
    size_t count = 0;
    switch (key.value) {
    case V::Text:
        return Success();
    case V::Number:
        if (ParseInt32(value, number)) return Success();
        return Fail("key " + name + " needs a 32-bit whole number, not \"" + std::string(value) + "\"");
    case V::Flag:
        if (value == "0" || value == "1") return Success();
        return Fail("key " + name + " is a flag and must be 0 or 1, not \"" + std::string(value) + "\"");
    case V::Zoom:
        if (EqualsNoCase(value, "MAX SIZE") || ParseInt32(value, number)) return Success();
        return Fail("key " + name + " needs a whole number or \"MAX SIZE\", not \"" + std::string(value) + "\"");
    // count counts numbers, not points: "0,0,10,10" is two points and passes, while "0,0,10" fails
    // as odd.
    case V::Points:
        if (!ParseIntegerList(value, count) || count % 2 != 0 || count < 4) {
            return Fail("key " + name + " needs x,y pairs of whole numbers, at least two points");
        }
        return Success();
    // Four numbers per rectangle: eight pass as two rectangles, six fail.
    case V::Rects:
        if (!ParseIntegerList(value, count) || count % 4 != 0 || count < 4) {
            return Fail("key " + name + " needs whole numbers, four for each rectangle");
        }
        return Success();
    // Matching is case-sensitive, unlike "MAX SIZE" for Zoom; a near miss such as "Play video"
    // still gets "Play Video" offered by the case-blind DidYouMean.
    case V::EventType:
        for (std::string_view word : kEventTypes) {
            if (word == value) return Success();
        }
        return Fail("key " + name + ": unknown event type \"" + std::string(value) + "\"" +
                    DidYouMean(value, kEventTypes));
    case V::FileName:
        return Success();  // checked as a package name by the caller
    }
    return Success();
}

// A byte-for-byte swap that keeps the length, so UnescapeValue restores the text exactly as long
// as the value held no code 1, which CheckRecordValue refuses.
std::string EscapeValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '=') c = '\x01';
    }
    return out;
}

std::string UnescapeValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '\x01') c = '=';
    }
    return out;
}

std::string FormatDescriptionText(const std::vector<DescriptionRecord>& records) {
    // For example, a VAR record with NAME "a=b" becomes "VAR", NUL, "NAME=a", code 1, "b", CR LF;
    // a record without fields is its kind alone.
    std::string text(kProjectDescriptionMarker);
    text += "\r\n";
    for (const DescriptionRecord& r : records) {
        text += r.kind;
        for (const auto& [key, value] : r.fields) {
            text.push_back('\0');
            text += key;
            text.push_back('=');
            text += EscapeValue(value);
        }
        text += "\r\n";
    }
    return text;
}

std::vector<DescriptionRecord> ParseDescriptionText(std::string_view text) {
    std::vector<DescriptionRecord> records;
    std::vector<std::string> lines = Split(text, "\r\n");
    lines.pop_back();  // what follows the last CR LF is not a record
    for (const std::string& line : lines) {
        // The separator needs an explicit length of 1, since a plain "\0" literal would be an
        // empty view.
        std::vector<std::string> fields = Split(line, std::string_view("\0", 1));
        DescriptionRecord r;
        r.kind = fields[0];
        for (size_t i = 1; i < fields.size(); ++i) {
            const size_t equals = fields[i].find('=');
            // Pieces without "=" or with "=" first are dropped; only the first "=" splits, so
            // "A=b=c" gives key A and value "b=c".
            if (equals == std::string::npos || equals == 0) continue;
            r.fields.emplace_back(fields[i].substr(0, equals), UnescapeValue(fields[i].substr(equals + 1)));
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace kestrova::pack
