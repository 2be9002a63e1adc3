#pragma once
// The project description as the player reads it: a text of records, each ended by CR LF, fields
// separated by NUL; field 1 is the record kind, the others KEY=VALUE with "=" inside a value stored as
// the character of code 1. The text opens with the line "KESTROVA!".

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "startup/package_format.h"

namespace kestrova::pack {


// How a key's value is checked before it is written.
enum class RecordValueKind {
    Text,       // any text without NUL, CR or LF
    Number,     // a 32-bit signed integer
    Flag,       // 0 or 1
    Points,     // comma-separated integers, x,y pairs, at least two points
    Rects,      // comma-separated integers, four a rectangle, at least one
    Zoom,       // a number, or "MAX SIZE"
    EventType,  // one of the event words the player knows
    FileName,   // a plain file name (the plug-in's DLL)
};

struct RecordKey {
    std::string_view name;
    RecordValueKind value;
};

struct RecordKind {
    std::string_view kind;              // as written, upper case
    std::vector<RecordKey> keys;
    std::string_view packedEntryKind;   // directory kind of a file packed for such a record; empty: none
};

std::span<const RecordKind> RecordKinds();
const RecordKind* FindRecordKind(std::string_view kind);      // exact
const RecordKey* FindRecordKey(const RecordKind& kind, std::string_view key);  // without regard to case
std::span<const std::string_view> EventTypeWords();

struct DescriptionRecord {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;  // key, value (unescaped)

    // The first value of the key (without regard to case), or empty, as the player reads it.
    std::string Value(std::string_view key) const;
};

// A value checked against its key's rule; the failure names the key.
Status CheckRecordValue(const RecordKey& key, std::string_view value);

// "=" as code 1, and back.
std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);

// The whole file: the marker line, then one line per record, every line ended by CR LF.
std::string FormatDescriptionText(const std::vector<DescriptionRecord>& records);

// Reads a description text the way the player does: text after the last CR LF is no record, empty
// fields and fields without a key are skipped. The marker line comes back as a record of its own.
std::vector<DescriptionRecord> ParseDescriptionText(std::string_view text);

}  // namespace kestrova::pack
