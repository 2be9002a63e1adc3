/*
 * Renders a PackageView and an optional project description as text tables or as JSON. The table
 * functions pass every package text through Visible, which escapes control bytes and then converts
 * to the host's text. The JSON functions convert with PackageTextToUtf8 and leave escaping to the
 * JSON library. In both forms, settings texts lose their padding through StoredText, and
 * ShownRecords drops a leading empty marker record, so both forms list the same records.
 */
#include "tools/pack/packlib/package_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/text.h"
#include "tools/pack/packlib/host_paths.h"
#include "tools/pack/packlib/text_encoding.h"

namespace kestrova::pack {
namespace {

using Json = nlohmann::ordered_json;

// Control characters (a caption may hold NULs) shown as \xNN so the output stays one line per item.
std::string Visible(std::string_view packageText) {
    std::string out;
    for (char c : packageText) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes 0–31 and 127 are escaped. Bytes from 128 up pass through for HostText to convert.
        // A NUL becomes the four characters \x00.
        if (code < 32 || code == 127) {
            // "\xNN" is four characters plus the terminator, which fits in eight.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    // Escaping runs on the raw package bytes before conversion, so the conversion never sees a
    // control byte.
    return HostText(out);
}

// Stored texts are blank-padded to their width, and scrambled ones also come back with the blanks the
// encoder puts in front; neither padding is part of the value.
std::string StoredText(const PlayerSettings& s, const SettingsField& f) {
    // f.text is a pointer to a string member of PlayerSettings. Plain texts lose only trailing
    // blanks, so leading blanks the author stored still show.
    return f.kind == SettingsFieldKind::ScrambledText ? Trim(s.*f.text) : TrimRight(s.*f.text);
}

std::vector<DescriptionRecord> ShownRecords(const std::optional<DescriptionText>& description) {
    if (!description) return {};
    std::vector<DescriptionRecord> records = ParseDescriptionText(description->text);
    // A first record of the marker kind that carries no fields is not counted or shown as a
    // record.
    if (!records.empty() && records.front().kind == kProjectDescriptionMarker && records.front().fields.empty()) {
        records.erase(records.begin());
    }
    return records;
}

std::string Quoted(std::string_view text) {
    std::string out;  // appended piece by piece: "literal" + std::string trips a false GCC 12 warning on i686
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::string FormatListing(const PackageView& package) {
    struct Row {
        std::string kind, size, name, subfolder, offset;
    };
    // The heading row sits in rows so the column widths also cover the headings.
    std::vector<Row> rows = {{"KIND", "SIZE", "NAME", "SUBFOLDER", "OFFSET"}};
    for (const PackedEntryView& e : package.entries) {
        rows.push_back({Visible(e.entry.Kind), std::to_string(e.entry.Size), Visible(e.entry.FileName),
                        e.entry.Subfolder.empty() ? "-" : Visible(e.entry.Subfolder), std::to_string(e.offset)});
    }
    // Only four widths are kept: the offset column is last and needs no padding.
    size_t w[4] = {};
    for (const Row& r : rows) {
        w[0] = std::max(w[0], r.kind.size());
        w[1] = std::max(w[1], r.size.size());
        w[2] = std::max(w[2], r.name.size());
        w[3] = std::max(w[3], r.subfolder.size());
    }
    // The count leaves out the settings record, since entries holds only directory entries 2..N.
    std::string out = "settings record at offset " + std::to_string(package.settingsOffset) + ", " +
                      std::to_string(package.entries.size()) + " packed files\n";
    for (const Row& r : rows) {
        // Sizes are right-aligned: with w[1] = 7, "300" gets four blanks in front. Every size is
        // at most w[1] long, so std::min only keeps the subtraction from wrapping.
        out += Padded(r.kind, w[0]) + "  " + std::string(w[1] - std::min(w[1], r.size.size()), ' ') + r.size + "  " +
               Padded(r.name, w[2]) + "  " + Padded(r.subfolder, w[3]) + "  " + r.offset + "\n";
    }
    return out;
}

std::string ListingJson(const PackageView& package) {
    Json root;
    root["settingsOffset"] = package.settingsOffset;
    root["entries"] = Json::array();
    for (const PackedEntryView& e : package.entries) {
        root["entries"].push_back({{"kind", PackageTextToUtf8(e.entry.Kind)},
                                   {"size", e.entry.Size},
                                   {"name", PackageTextToUtf8(e.entry.FileName)},
                                   {"subfolder", PackageTextToUtf8(e.entry.Subfolder)},
                                   {"offset", e.offset}});
    }
    // Two-space indentation, with a closing newline so the output ends like the text forms.
    return root.dump(2) + "\n";
}

std::string FormatInspection(const PackageView& package, const std::optional<DescriptionText>& description) {
    std::string out = "Settings record (offset " + std::to_string(package.settingsOffset) + "):\n";
    size_t width = 0;
    // The widest field name is found first so every value starts in the same column.
    for (const SettingsField& f : SettingsFields()) width = std::max(width, std::string_view(f.name).size());
    for (const SettingsField& f : SettingsFields()) {
        // Numbers print bare. Texts are quoted so blanks inside them stay visible after the
        // padding is trimmed.
        const std::string value = f.kind == SettingsFieldKind::Number
                                      ? std::to_string(package.settings.*f.number)
                                      : Quoted(Visible(StoredText(package.settings, f)));
        out += "  " + Padded(f.name, width) + "  " + value + "\n";
    }
    // Without a description the report ends after the settings.
    if (!description) return out + "No project description.\n";
    const std::vector<DescriptionRecord> records = ShownRecords(description);
    // 1 record, 2 records.
    out += "Project description (" + Visible(description->entryName) + ", " + std::to_string(records.size()) +
           (records.size() == 1 ? " record" : " records") + "):\n";
    for (const DescriptionRecord& r : records) {
        out += "  " + Visible(r.kind);
        // Fields print in their stored order, including any key that appears twice.
        for (const auto& [key, value] : r.fields) out += "  " + Visible(key) + "=" + Visible(value);
        out += "\n";
    }
    return out;
}

std::string InspectionJson(const PackageView& package, const std::optional<DescriptionText>& description) {
    Json root;
    root["settingsOffset"] = package.settingsOffset;
    Json settings = Json::object();
    for (const SettingsField& f : SettingsFields()) {
        if (f.kind == SettingsFieldKind::Number) {
            settings[f.name] = package.settings.*f.number;
        } else {
            settings[f.name] = PackageTextToUtf8(StoredText(package.settings, f));
        }
    }
    root["settings"] = std::move(settings);
    // "description" is always present: null when the package has none.
    root["description"] = description ? Json(PackageTextToUtf8(description->entryName)) : Json(nullptr);
    Json records = Json::array();
    for (const DescriptionRecord& r : ShownRecords(description)) {
        Json record;
        record["kind"] = PackageTextToUtf8(r.kind);
        for (const auto& [key, value] : r.fields) {
            const std::string k = PackageTextToUtf8(key);
            // A field literally named kind would overwrite the record's own "kind" member, so it
            // is dropped. The contains check keeps a repeated key's first value.
            if (!record.contains(k) && k != "kind") record[k] = PackageTextToUtf8(value);  // the player reads the first
        }
        records.push_back(std::move(record));
    }
    root["records"] = std::move(records);
    return root.dump(2) + "\n";
}

}  // namespace kestrova::pack
