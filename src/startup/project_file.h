#pragma once
// The project description: named regions, programs, media, documents, timed events, variable sets and
// plug-ins, written by the authoring side as one 8-bit text. Records end with CR LF; fields are
// separated by NUL; the first field is the record kind and every further one is KEY=VALUE.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

struct RegionPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const RegionPoint&) const = default;
};

struct RegionRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const RegionRect&) const = default;
};

// "DRAG" and "MOUSE" records: a polygon in movie pixels.
struct PolygonRegion {
    std::string Name;
    bool Reverse = false;
    std::vector<RegionPoint> Points;   // empty, or at least two points
};

// "CLIP" records: rectangles in movie pixels.
struct ClipRegion {
    std::string Name;
    std::vector<RegionRect> Rects;
};

struct AppEntry {
    std::string Name;
    std::string Path;
    std::string CmdLine;
    bool Wait = false;
    std::string Layout;
};

struct MediaEntry {
    std::string Name;
    std::string Path;
    std::string Layout;
    bool Wait = false;
    int32_t Times = 0;      // -1: repeat without end
    int32_t Zoom = 0;       // -1: as large as the window allows
    int32_t XPos = 0, YPos = 0, Left = 0, Top = 0, Width = 0, Height = 0;
    std::string Kind;       // "AUDIO" or "VIDEO"
};

struct FileEntry {
    std::string Name;
    std::string Path;
    std::string Layout;
};

struct EventEntry {
    std::string Name;
    int32_t Frame = 0;
    std::string ActionWord;   // the command word the event runs; empty for an unknown event type
    std::string Object;       // the argument given with the command
    bool Fired = false;
};

struct VariableSet {
    std::string Name;
    std::string Variables;    // "name;default,name;default,..." as stored
};

struct PluginEntry {
    std::string Name;         // the plug-in's file name
    std::string ProgId;       // the file's base name + ".CPlugin"
    std::string Command;      // the command prefix routed to this plug-in
    bool Loaded = false;
    void* Instance = nullptr; // the plug-in object once created; owned and released by the plug-in code
};

// Every table of the project, in file order.
struct ProjectTables {
    std::vector<PolygonRegion> DragRegions;
    std::vector<PolygonRegion> MouseRegions;
    std::vector<ClipRegion> ClipRegions;
    std::vector<AppEntry> AppTable;
    std::vector<MediaEntry> MediaTable;
    std::vector<FileEntry> FileTable;
    std::vector<EventEntry> EventTable;
    std::vector<VariableSet> VariableSets;
    std::vector<PluginEntry> PluginTable;
    bool HasEvents = false;   // at least one "EVENT" record: the event timer runs
};

// The records of a project text: the pieces between CR LF, without the text after the last CR LF
// (which is not a record). A text without CR LF has no records.
std::vector<std::string_view> ProjectRecords(std::string_view projectText);

// The fields of one record, split at NUL; the first is the kind.
std::vector<std::string_view> RecordFields(std::string_view record);

// Every character of code 1 turned back into "=".
std::string UnescapeValue(std::string_view value);

// The value of the first field after the kind whose key (the text before its first "=") equals key
// without regard to case, unescaped; empty when none does. A field that begins with "=" has no key.
std::string KeyValue(const std::vector<std::string_view>& fields, std::string_view key);

// The command word of a timed event type; empty for any other text (the words are matched exactly).
std::string EventActionWord(std::string_view eventType);

// Parses a whole project text. Unknown kinds and empty records are skipped; missing keys read as empty
// texts and numbers as 0. POINTS and RECTS hold strict integers: a list with a value that is no
// integer gives no points (no rectangles), an unpaired last POINTS value and a RECTS tail of fewer
// than four values are dropped, and fewer than two points give none.
ProjectTables ParseProject(std::string_view projectText);

}  // namespace kestrova
