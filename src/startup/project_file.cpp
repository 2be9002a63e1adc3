/*
 * Turns a project text into ProjectTables. ProjectRecords cuts the text at CR LF, RecordFields
 * cuts each record at NUL, and ParseRecord files each record into one table by its first field,
 * reading values through KeyValue. Plain numbers come from NumberKey, while POINTS and RECTS go
 * through the stricter StrictInteger, so one bad value empties the whole list. The split functions
 * return views into the text they were given, so that text must outlive them; ParseProject copies
 * every value into strings.
 */
#include "startup/project_file.h"

#include <optional>

#include "base/number_value.h"
#include "base/paths.h"
#include "base/text.h"

namespace kestrova {
namespace {

// Matched as a pair, so a lone CR or LF stays inside the record.
constexpr std::string_view kRecordEnd = "\r\n";

struct EventWord {
    std::string_view type;
    std::string_view word;
};

// The authoring side writes "Reqion" in the mouse event's name; it is matched as written.
constexpr EventWord kEventWords[] = {
    {"Control", "CONTROL"},
    {"Load Movie", "LOADMOVIE"},
    {"Launch Application", "RUN"},
    {"Play Audio", "AUDIO"},
    {"Play Video", "VIDEO"},
    {"Enable Clipping Region", "CLIP"},
    {"Enable Drag Region", "DRAG"},
    {"Enable Mouse Reqion", "MOUSE"},
    {"Load Variables", "REGLOAD"},
    {"Save Variables", "REGSAVE"},
};

// A number key: the leading number of the text, rounded half to even; 0 when it does not fit.
int32_t NumberKey(const std::vector<std::string_view>& fields, std::string_view key) {
    return CLngOr(NumberValue(KeyValue(fields, key)), 0);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An integer of a POINTS or RECTS list: blanks around it, an optional sign, decimal digits and an
// optional fraction (rounded half to even). Anything else, or a value beyond 32 bits, is no integer.
std::optional<int32_t> StrictInteger(std::string_view text) {
    // Traced: " -12.5 " trims to "-12.5"; the sign is skipped, the digits 1, 2 and 5 are counted
    // across the point, the scan reaches the end, and the value rounds to -12.
    const std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++digits;
    }
    // digits counts both sides of the point, so "5." and ".5" pass but a bare sign or point fails;
    // "12a" or "1e3" stops the scan early and fails.
    if (digits == 0 || i != t.size()) return std::nullopt;
    return CLng(NumberValue(t));
}

// All values of a comma-separated list as integers, or nothing when one of them is no integer.
std::optional<std::vector<int32_t>> IntegerList(std::string_view list) {
    std::vector<int32_t> values;
    for (const std::string& piece : Split(list, ",")) {
        std::optional<int32_t> v = StrictInteger(piece);
        if (!v) return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

std::vector<RegionPoint> RegionPoints(std::string_view list) {
    std::optional<std::vector<int32_t>> values = IntegerList(list);
    std::vector<RegionPoint> points;
    if (!values) return points;
    const size_t count = values->size() / 2;   // an unpaired last value is dropped
    // Example: "1,2,3,4,5" gives five values, two pairs and the points (1,2) and (3,4); "1,2" is
    // one pair and yields no points.
    if (count < 2) return points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) points.push_back({(*values)[2 * i], (*values)[2 * i + 1]});
    return points;
}

std::vector<RegionRect> ClipRects(std::string_view list) {
    std::optional<std::vector<int32_t>> values = IntegerList(list);
    std::vector<RegionRect> rects;
    if (!values) return rects;
    const size_t count = values->size() / 4;   // a tail of fewer than four values is dropped
    // Unlike points, one full rectangle is enough: "0,0,10,10" gives one.
    rects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t* v = values->data() + 4 * i;
        rects.push_back({v[0], v[1], v[2], v[3]});
    }
    return rects;
}

PolygonRegion ParsePolygon(const std::vector<std::string_view>& fields, std::string name) {
    PolygonRegion r;
    r.Name = std::move(name);
    // Only a REVERSE of exactly 1 turns it on; 2 or -1 leave it off.
    r.Reverse = NumberKey(fields, "REVERSE") == 1;
    r.Points = RegionPoints(KeyValue(fields, "POINTS"));
    return r;
}

MediaEntry ParseMedia(const std::vector<std::string_view>& fields, std::string name, std::string_view kind) {
    MediaEntry m;
    m.Name = std::move(name);
    m.Path = KeyValue(fields, "PATH");
    m.Layout = KeyValue(fields, "LAYOUT");
    m.Wait = NumberKey(fields, "WAIT") == 1;
    // A nonzero LOOP wins over TIMES and stores -1.
    m.Times = NumberKey(fields, "LOOP") != 0 ? -1 : NumberKey(fields, "TIMES");
    const std::string zoom = KeyValue(fields, "ZOOM");
    // "MAX SIZE" is matched in any case; other text is read as a number, 0 when it does not fit.
    m.Zoom = EqualsNoCase(zoom, "MAX SIZE") ? -1 : CLngOr(NumberValue(zoom), 0);
    m.XPos = NumberKey(fields, "XPOS");
    m.YPos = NumberKey(fields, "YPOS");
    m.Width = NumberKey(fields, "WIDTH");
    m.Height = NumberKey(fields, "HEIGHT");
    m.Left = NumberKey(fields, "LEFT");
    m.Top = NumberKey(fields, "TOP");
    m.Kind = std::string(kind);
    return m;
}

void ParseRecord(std::string_view record, ProjectTables& t) {
    const std::vector<std::string_view> fields = RecordFields(record);
    // RecordFields always returns at least one field, so front() has an element even for an empty
    // record.
    const std::string_view kind = fields.front();
    if (kind.empty()) return;   // an empty record has no kind
    std::string name = KeyValue(fields, "NAME");

    // Kinds are compared exactly, so "drag" is skipped as unknown, while keys are read without
    // regard to case.
    if (kind == "DRAG") {
        t.DragRegions.push_back(ParsePolygon(fields, std::move(name)));
    } else if (kind == "MOUSE") {
        t.MouseRegions.push_back(ParsePolygon(fields, std::move(name)));
    } else if (kind == "CLIP") {
        t.ClipRegions.push_back({std::move(name), ClipRects(KeyValue(fields, "RECTS"))});
    } else if (kind == "APP") {
        t.AppTable.push_back({std::move(name), KeyValue(fields, "PATH"), KeyValue(fields, "CMDLINE"),
                              NumberKey(fields, "WAIT") == 1, KeyValue(fields, "LAYOUT")});
    } else if (kind == "VIDEO" || kind == "AUDIO") {
        t.MediaTable.push_back(ParseMedia(fields, std::move(name), kind));
    } else if (kind == "FILE") {
        t.FileTable.push_back({std::move(name), KeyValue(fields, "PATH"), KeyValue(fields, "LAYOUT")});
    } else if (kind == "EVENT") {
        // Set even when the event type is unknown and the action word stays empty.
        t.HasEvents = true;
        t.EventTable.push_back({std::move(name), NumberKey(fields, "EVENTFRAME"),
                                EventActionWord(KeyValue(fields, "EVENTTYPE")), KeyValue(fields, "OBJECT"),
                                false});
    } else if (kind == "VAR") {
        t.VariableSets.push_back({std::move(name), KeyValue(fields, "VARIABLES")});
    } else if (kind == "PLUGIN") {
        // The object is always created as <file base name>.CPlugin; the stored PROGID is not used.
        PluginEntry p;
        // Built from name before name is moved into p.Name; swapping these lines would read a
        // moved-from string.
        p.ProgId = FileBaseName(name) + ".CPlugin";
        p.Name = std::move(name);
        p.Command = KeyValue(fields, "COMMAND");
        t.PluginTable.push_back(std::move(p));
    }
}

}  // namespace

std::vector<std::string_view> ProjectRecords(std::string_view projectText) {
    std::vector<std::string_view> records;
    size_t start = 0;
    for (;;) {
        const size_t end = projectText.find(kRecordEnd, start);
        if (end == std::string_view::npos) break;
        // Back-to-back CR LF pairs give an empty record. Example: "A\r\nB\r\nC" gives "A" and "B";
        // "C" is dropped.
        records.push_back(projectText.substr(start, end - start));
        start = end + kRecordEnd.size();
    }
    return records;
}

std::vector<std::string_view> RecordFields(std::string_view record) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        // A record without NUL is one field; "APP\0NAME=x" gives "APP" and "NAME=x".
        const size_t end = record.find('\0', start);
        if (end == std::string_view::npos) {
            fields.push_back(record.substr(start));
            return fields;
        }
        fields.push_back(record.substr(start, end - start));
        start = end + 1;
    }
}

std::string UnescapeValue(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '\x01') c = '=';
    }
    return out;
}

std::string KeyValue(const std::vector<std::string_view>& fields, std::string_view key) {
    // Starts at 1 to skip the kind; the first match wins, so later copies of a key are never read.
    for (size_t i = 1; i < fields.size(); ++i) {
        const size_t eq = fields[i].find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        if (EqualsNoCase(fields[i].substr(0, eq), key)) return UnescapeValue(fields[i].substr(eq + 1));
    }
    return {};
}

std::string EventActionWord(std::string_view eventType) {
    for (const EventWord& w : kEventWords) {
        // Exact comparison, so "play audio" gives an empty word.
        if (w.type == eventType) return std::string(w.word);
    }
    return {};
}

ProjectTables ParseProject(std::string_view projectText) {
    ProjectTables tables;
    // Each table keeps file order, but the order between tables is lost.
    for (std::string_view record : ProjectRecords(projectText)) ParseRecord(record, tables);
    return tables;
}

}  // namespace kestrova
