/*
 * Turns a JSON project file into a ProjectPlan: the stub path, the player settings, the ordered
 * entries to pack, the description records, and notes for the author. PlanProject parses the text
 * and hands the root to a Planner. Run reads the stub, settings, movie, files and records in that
 * order. It then fills defaults, checks the movie choice and adds helper programs. Finally it
 * appends the generated description entry and checks names for clashes. Each step validates types,
 * keys and text as it goes, and the first failure stops the run with a message saying where it
 * arose.
 */
#include "tools/pack/packlib/project_plan.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include <nlohmann/json.hpp>

#include "base/paths.h"
#include "base/text.h"
#include "platform/files.h"
#include "tools/pack/packlib/closest_name.h"
#include "tools/pack/packlib/host_paths.h"
#include "tools/pack/packlib/settings_rules.h"
#include "tools/pack/packlib/text_encoding.h"

namespace kestrova::pack {
namespace {

using Json = nlohmann::ordered_json;

// Any other key at the top of the project file is refused, with the closest of these suggested.
constexpr std::array<std::string_view, 7> kTopKeys = {"stub",  "helpers",  "textEncoding", "movie",
                                                      "files", "settings", "records"};
constexpr std::array<std::string_view, 3> kMovieKeys = {"path", "name", "compressed"};
constexpr std::array<std::string_view, 5> kFileKeys = {"path", "name", "kind", "compressed", "subfolder"};
// Keys the tool itself reads on a record; they are never written into the description record.
constexpr std::array<std::string_view, 3> kRecordToolKeys = {"kind", "file", "compressed"};

// Sizes and offsets travel as 32-bit signed numbers in the directory.
constexpr uint64_t kMaxEntryBytes = INT32_MAX;
// Enforced by CheckEntryName for every entry name that comes from the author.
constexpr size_t kMaxEntryNameLength = 255;


std::string Quoted(std::string_view text) {
    std::string out;  // appended piece by piece: "literal" + std::string trips a false GCC 12 warning on i686
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string TypeName(const Json& v) {
    return v.type_name();
}

// ordered_json keeps the file's key order, so the first unknown key as written is the one
// reported. For example, "moive" fails with a suggestion from the known list.
Status CheckUnknownKeys(const Json& object, std::span<const std::string_view> known, std::string_view where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) {
            return Fail(std::string(where) + ": unknown key " + Quoted(it.key()) + DidYouMean(it.key(), known));
        }
    }
    return Success();
}

class Planner {
public:
    // Every relative path in the project is joined to the project file's folder, not to the
    // current directory.
    Planner(std::string_view projectPath, const PlanOptions& options)
        : m_projectPath(projectPath), m_projectFolder(HostFolderOf(projectPath)), m_options(options) {}

    Result<ProjectPlan> Run(const Json& root);

private:
    Status ReadStub(const Json& root);
    Status ReadSettings(const Json& root);
    Status ReadMovie(const Json& root);
    Status ReadFiles(const Json& root);
    Status ReadRecords(const Json& root);
    Status ReadRecord(const Json& record, const std::string& where);
    Status FillDefaults();
    Status CheckMovieChoice();
    Status AddHelpers(const Json& root);
    Status CheckDuplicates() const;

    Result<std::string> PackageText(const Json& value, const std::string& where) const;
    Result<std::string> SourceFile(const std::string& utf8Path, const std::string& where) const;
    Result<bool> Flag(const Json& object, const char* key, const std::string& where) const;
    Status AddSourceEntry(PlannedEntry entry, const std::string& utf8Path);
    // m_given is filled only by ReadSettings, so any Given call made before ReadSettings runs sees
    // no field as given.
    bool Given(std::string_view field) const { return m_given.count(std::string(field)) != 0; }

    std::string m_projectPath;
    std::string m_projectFolder;
    PlanOptions m_options;
    // Run replaces this from "textEncoding" before any reader runs, so every converted text uses
    // one encoding.
    TextEncoding m_encoding = TextEncoding::Windows1252;
    ProjectPlan m_plan;
    std::set<std::string> m_given;  // settings fields the project file sets itself
    // Non-empty only when the project has a "movie" key; CheckMovieChoice uses it to tell that
    // case from a MovieFile set in settings alone.
    std::string m_movieOrigin;
};

// Converts author UTF-8 into the package's 8-bit text. On failure, bad names the character that
// had no 8-bit form.
Result<std::string> Planner::PackageText(const Json& value, const std::string& where) const {
    if (!value.is_string()) return Fail(where + " needs a text, not " + TypeName(value));
    std::string bad;
    std::optional<std::string> text = ToPackageText(value.get_ref<const std::string&>(), m_encoding, &bad);
    if (!text) return Fail(where + ": the text holds " + bad + ", which the package's 8-bit text cannot store");
    return *text;
}

// Returns the host path joined to the project folder. The error shows both the typed path and the
// looked-up one when they differ. A file over kMaxEntryBytes, such as one of 3 GiB, is refused
// here, before anything is written.
Result<std::string> Planner::SourceFile(const std::string& utf8Path, const std::string& where) const {
    if (utf8Path.empty()) return Fail(where + ": the path is empty");
    std::optional<std::string> host = HostPathFromUtf8(utf8Path);
    if (!host) return Fail(where + ": the path " + Quoted(utf8Path) + " cannot be spelt in this system's code page");
    const std::string path = JoinHostPath(m_projectFolder, *host);
    const Result<uint64_t> size = FileSize(path);
    if (!size)
        return Fail(where + ": file not found: " + utf8Path +
                    (path != utf8Path ? " (looked for " + path + ")" : ""));
    if (*size > kMaxEntryBytes)
        return Fail(where + ": " + utf8Path + " is larger than 2 GiB, more than a package entry can hold");
    return path;
}

// An absent key means false. A present key must be a JSON boolean, so "compressed": 1 fails.
Result<bool> Planner::Flag(const Json& object, const char* key, const std::string& where) const {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) return Fail(where + ": " + key + " must be true or false");
    return it->get<bool>();
}

// CheckEntryName runs on the name before the compressed mark is appended, because it refuses names
// that already end in that mark. Kind and name both get the mark.
Status Planner::AddSourceEntry(PlannedEntry entry, const std::string& utf8Path) {
    TRY_ASSIGN(entry.sourcePath, SourceFile(utf8Path, entry.origin));
    TRY(CheckEntryName(entry.name, entry.origin));
    if (entry.compress) {
        entry.kind += kCompressedMark;
        entry.name += kCompressedMark;
    }
    m_plan.entries.push_back(std::move(entry));
    return Success();
}

// The stub bypasses SourceFile, and its limit is lower: the stub's length becomes the settings
// record's offset, and the record must still end within the 32-bit range.
Status Planner::ReadStub(const Json& root) {
    auto it = root.find("stub");
    if (it == root.end()) return Fail("the project file names no player stub (key \"stub\")");
    if (!it->is_string()) return Fail("stub needs a path text, not " + TypeName(*it));
    const std::string& utf8 = it->get_ref<const std::string&>();
    std::optional<std::string> host = HostPathFromUtf8(utf8);
    if (!host) return Fail("stub: the path " + Quoted(utf8) + " cannot be spelt in this system's code page");
    m_plan.stubPath = JoinHostPath(m_projectFolder, *host);
    const Result<uint64_t> size = FileSize(m_plan.stubPath);
    if (!size) return Fail("player stub not found: " + m_plan.stubPath);
    if (*size > kMaxEntryBytes - kSettingsRecordSize)
        return Fail("player stub " + m_plan.stubPath + " is too large");
    return Success();
}

// Booleans count only for flag fields (true is 1). Signed integers are returned unchanged, and
// unsigned and float values are range-checked against 32 bits.
Result<int64_t> WholeNumber(const Json& v, const SettingsField& field) {
    const std::string name = field.name;
    const bool flag = NumberRuleFor(field.name).flag;
    if (v.is_boolean() && flag) return v.get<bool>() ? 1 : 0;
    // The JSON library stores non-negative integer literals as unsigned. is_number_integer is also
    // true for them, so this branch must come first.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT32_MAX)) {
            return Fail("settings field " + name + ": " + v.dump() + " does not fit a 32-bit signed number");
        }
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 3.0 and 1e3 pass as 3 and 1000; 2.5 is refused.
        if (std::floor(d) != d) return Fail("settings field " + name + " needs a whole number, not " + v.dump());
        // Checked after the floor test, so 3e9 is reported as too big rather than as not whole.
        if (d < INT32_MIN || d > INT32_MAX) {
            return Fail("settings field " + name + ": " + v.dump() + " does not fit a 32-bit signed number");
        }
        return static_cast<int64_t>(d);
    }
    return Fail("settings field " + name + " needs a number" + (flag ? std::string(" (0 or 1)") : "") + ", not " +
                TypeName(v));
}

// Starts from DefaultSettings, so absent fields keep their defaults. Each field the author gives
// is recorded in m_given, which later steps use to respect the author's choice.
Status Planner::ReadSettings(const Json& root) {
    m_plan.settings = DefaultSettings();
    auto it = root.find("settings");
    if (it == root.end()) return Success();
    if (!it->is_object()) return Fail("settings needs an object of field names and values");
    const std::vector<std::string_view> names = SettingsFieldNames();
    for (auto field = it->begin(); field != it->end(); ++field) {
        const SettingsField* f = FindSettingsField(field.key());
        if (!f) return Fail("unknown settings field " + Quoted(field.key()) + DidYouMean(field.key(), names));
        if (f->kind == SettingsFieldKind::Number) {
            TRY_ASSIGN(const int64_t n, WholeNumber(field.value(), *f));
            TRY(CheckNumberSetting(*f, n));
            m_plan.settings.*f->number = static_cast<int32_t>(n);
        } else {
            TRY_ASSIGN(std::string text, PackageText(field.value(), "settings field " + field.key()));
            TRY(CheckTextSetting(*f, text));
            m_plan.settings.*f->text = std::move(text);
        }
        m_given.insert(field.key());
    }
    return Success();
}

// "movie" is either a path text or an object. After its entry is added, MovieFile is set to the
// name the player will look for.
Status Planner::ReadMovie(const Json& root) {
    auto it = root.find("movie");
    if (it == root.end()) return Success();
    m_movieOrigin = "movie";
    PlannedEntry entry;
    entry.kind = std::string(kMovieKind);
    entry.origin = "movie";
    std::string path;
    Json nameValue;
    if (it->is_string()) {
        path = it->get<std::string>();
    } else if (it->is_object()) {
        TRY(CheckUnknownKeys(*it, kMovieKeys, "movie"));
        auto p = it->find("path");
        if (p == it->end() || !p->is_string()) return Fail("movie needs \"path\", the movie file");
        path = p->get<std::string>();
        if (auto n = it->find("name"); n != it->end()) nameValue = *n;
        TRY_ASSIGN(entry.compress, Flag(*it, "compressed", "movie"));
    } else {
        return Fail("movie needs a path text or an object with \"path\"");
    }
    // Both the plain-text form and an explicit "name": null fall back to the file name of the
    // path.
    if (nameValue.is_null()) nameValue = HostFileNameOf(path);
    TRY_ASSIGN(entry.name, PackageText(nameValue, "movie name"));
    TRY(AddSourceEntry(std::move(entry), path));

    // AddSourceEntry has just pushed the movie, so back() is its entry. ExpandedName gives the
    // name without the compressed mark when it is compressed.
    const std::string movieFile = m_plan.entries.back().ExpandedName();
    if (movieFile.size() > kMovieFileChars) {
        return Fail("movie: the name " + Quoted(movieFile) + " has " + std::to_string(movieFile.size()) +
                    " characters; MovieFile holds at most " + std::to_string(kMovieFileChars));
    }
    // The comparison is on trimmed text, because stored settings texts can carry padding blanks.
    if (Given("MovieFile") && Trim(m_plan.settings.MovieFile) != movieFile) {
        return Fail("settings field MovieFile (" + Quoted(Trim(m_plan.settings.MovieFile)) +
                    ") contradicts the main movie " + Quoted(movieFile) + "; leave MovieFile out");
    }
    m_plan.settings.MovieFile = movieFile;
    return Success();
}

Status Planner::ReadFiles(const Json& root) {
    auto it = root.find("files");
    if (it == root.end()) return Success();
    if (!it->is_array()) return Fail("files needs a list of objects");
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& f = (*it)[i];
        const std::string where = "files[" + std::to_string(i) + "]";
        if (!f.is_object()) return Fail(where + " needs an object with \"path\"");
        TRY(CheckUnknownKeys(f, kFileKeys, where));
        auto p = f.find("path");
        if (p == f.end() || !p->is_string()) return Fail(where + " needs \"path\", the file to pack");
        const std::string path = p->get<std::string>();

        PlannedEntry entry;
        entry.origin = where;
        // contains is checked first because operator[] on a const JSON object needs the key to
        // exist.
        Json nameValue = f.contains("name") ? f["name"] : Json(HostFileNameOf(path));
        TRY_ASSIGN(entry.name, PackageText(nameValue, where + " name"));

        if (auto k = f.find("kind"); k != f.end()) {
            TRY_ASSIGN(entry.kind, PackageText(*k, where + " kind"));
        } else {
            // The extension in capitals ("TXT", "DLL"), as the player's own kinds are; "FILE" without one.
            const size_t dot = entry.name.rfind('.');
            // "notes.txt" gives TXT and "a.tar.gz" gives GZ. "README" and "archive." give FILE.
            entry.kind =
                dot == std::string::npos || dot + 1 == entry.name.size() ? "FILE" : ToUpper(entry.name.substr(dot + 1));
        }
        // The explicit length of 4 is needed to include the NUL; a plain literal would end the set
        // at \0.
        if (entry.kind.empty() || entry.kind.find_first_of(std::string_view(",\0\r\n", 4)) != std::string::npos) {
            return Fail(where + ": the kind " + Quoted(entry.kind) + " must be a non-empty word without \",\"");
        }
        if (IsCompressedName(entry.kind)) {
            return Fail(where + ": the kind " + Quoted(entry.kind) +
                        " ends in \"$\"; ask for \"compressed\": true instead");
        }

        TRY_ASSIGN(entry.compress, Flag(f, "compressed", where));

        if (auto sub = f.find("subfolder"); sub != f.end()) {
            TRY_ASSIGN(std::string subfolder, PackageText(*sub, where + " subfolder"));
            // A subfolder must be one plain name, the same test CheckEntryName applies to entry
            // names.
            if (!IsPlainFileName(subfolder)) {
                return Fail(where + ": the subfolder " + Quoted(subfolder) +
                            " is not a plain folder name (one name, no \"\\\", \"/\", \":\" or \"..\")");
            }
            entry.subfolder = subfolder;
        }
        TRY(AddSourceEntry(std::move(entry), path));
    }
    return Success();
}

// A JSON value as the text of a record key: texts as they are, whole numbers in decimal, true and
// false as 1 and 0, a list as its items joined by "," (POINTS, RECTS, VARIABLES).
Result<std::string> RecordText(const Json& v, const std::string& where, TextEncoding encoding) {
    if (v.is_string()) {
        std::string bad;
        std::optional<std::string> text = ToPackageText(v.get_ref<const std::string&>(), encoding, &bad);
        if (!text) return Fail(where + ": the text holds " + bad + ", which the package's 8-bit text cannot store");
        return *text;
    }
    if (v.is_boolean()) return std::string(v.get<bool>() ? "1" : "0");
    // Unsigned numbers count as integers here too. Floats fall through to the failure, which shows
    // their value.
    if (v.is_number_integer()) return v.dump();
    if (v.is_array()) {
        std::string joined;
        for (size_t i = 0; i < v.size(); ++i) {
            // Only one level of list is allowed: [10, 20, "a"] becomes "10,20,a".
            if (v[i].is_array() || v[i].is_object()) return Fail(where + ": list items must be numbers or texts");
            Result<std::string> item = RecordText(v[i], where, encoding);
            if (!item) return item;
            if (i > 0) joined += ",";
            joined += item.value();
        }
        return joined;
    }
    return Fail(where + " needs a text, a whole number, true/false or a list, not " + std::string(v.type_name()) +
                (v.is_number_float() ? " " + v.dump() : ""));
}

Status Planner::ReadRecord(const Json& record, const std::string& where) {
    if (!record.is_object()) return Fail(where + " needs an object with \"kind\"");
    auto kindIt = record.find("kind");
    if (kindIt == record.end() || !kindIt->is_string())
        return Fail(where + " needs \"kind\" (AUDIO, EVENT, PLUGIN, ...)");
    const std::string kindName = kindIt->get<std::string>();
    const RecordKind* kind = FindRecordKind(kindName);
    if (!kind) {
        std::vector<std::string_view> kinds;
        for (const RecordKind& k : RecordKinds()) kinds.push_back(k.kind);
        return Fail(where + ": unknown record kind " + Quoted(kindName) + DidYouMean(kindName, kinds));
    }
    const std::string label = where + " (" + kindName + ")";

    DescriptionRecord out;
    out.kind = kindName;
    std::string nameUtf8;  // NAME as typed, for finding a plug-in's file
    std::vector<std::string_view> keyNames;
    for (const RecordKey& k : kind->keys) keyNames.push_back(k.name);
    // Tool keys are skipped. Every other key must belong to the kind, then its value is converted
    // and checked before it is stored.
    for (auto it = record.begin(); it != record.end(); ++it) {
        bool toolKey = false;
        for (std::string_view k : kRecordToolKeys) toolKey = toolKey || it.key() == k;
        if (toolKey) continue;
        const RecordKey* key = FindRecordKey(*kind, it.key());
        if (!key) {
            return Fail(label + ": unknown key " + Quoted(it.key()) + " for " + kindName +
                        DidYouMean(it.key(), keyNames));
        }
        TRY_ASSIGN(std::string value, RecordText(it.value(), label + " " + std::string(key->name), m_encoding));
        if (Status s = CheckRecordValue(*key, value); !s) return s.error().Within(label);
        // out.fields stores the resolved key->name, so this catches two JSON keys that
        // FindRecordKey resolves to the same record key.
        for (const auto& field : out.fields) {
            if (field.first == key->name)
                return Fail(label + ": the key " + std::string(key->name) + " is given twice");
        }
        // NAME is also kept as typed, because it may serve as a file path, which needs the UTF-8
        // to host conversion rather than package text.
        if (key->name == "NAME" && it.value().is_string()) nameUtf8 = it.value().get<std::string>();
        out.fields.emplace_back(std::string(key->name), std::move(value));
    }
    // The record fails when Value yields an empty NAME.
    const std::string name = out.Value("NAME");
    if (name.empty()) return Fail(label + " needs NAME");

    TRY_ASSIGN(const bool compress, Flag(record, "compressed", label));
    auto fileIt = record.find("file");
    if (fileIt != record.end() && !fileIt->is_string()) return Fail(label + ": file needs a path text");

    // A plug-in record always packs a file: "file" if given, else NAME as typed. It never gets a
    // subfolder.
    if (kindName == "PLUGIN") {
        // The player installs TempDir\NAME, so the DLL is packed under NAME in the working folder itself.
        PlannedEntry entry;
        entry.kind = std::string(kind->packedEntryKind);
        entry.name = name;
        entry.compress = compress;
        entry.origin = label;
        const std::string source = fileIt != record.end() ? fileIt->get<std::string>() : nameUtf8;
        TRY(AddSourceEntry(std::move(entry), source));
    } else if (fileIt != record.end()) {
        if (kind->packedEntryKind.empty())
            return Fail(label + ": a " + kindName + " record packs no file; leave \"file\" out");
        const std::string source = fileIt->get<std::string>();
        PlannedEntry entry;
        entry.kind = std::string(kind->packedEntryKind);
        entry.compress = compress;
        entry.origin = label;
        TRY_ASSIGN(entry.name, PackageText(Json(HostFileNameOf(source)), label + " file name"));
        // A linked record's file is found as TempDir\ + the file name of its PATH.
        if (out.Value("PATH").empty()) out.fields.emplace_back("PATH", entry.name);
        if (out.Value("LINK").empty()) out.fields.emplace_back("LINK", "1");
        // With "file": "sounds/click.wav" and no PATH, PATH becomes click.wav and passes. A PATH
        // naming beep.wav fails while LINK is 1; LINK set to 0 skips the check.
        const std::string pathName = HostFileNameOf(out.Value("PATH"));
        if (out.Value("LINK") == "1" && !EqualsNoCase(pathName, entry.name)) {
            return Fail(label + ": PATH names " + Quoted(pathName) + " but the packed file is " +
                        Quoted(entry.name) + "; the player would look for " + Quoted(pathName));
        }
        TRY(AddSourceEntry(std::move(entry), source));
    } else if (compress) {
        return Fail(label + ": \"compressed\" needs \"file\"");
    }
    // Every record is kept in order, including plug-ins, and becomes part of the generated
    // description.
    m_plan.records.push_back(std::move(out));
    return Success();
}

Status Planner::ReadRecords(const Json& root) {
    auto it = root.find("records");
    if (it == root.end()) return Success();
    if (!it->is_array()) return Fail("records needs a list of objects");
    for (size_t i = 0; i < it->size(); ++i) {
        TRY(ReadRecord((*it)[i], "records[" + std::to_string(i) + "]"));
    }
    return Success();
}

// Runs after every entry is known, so a subfolder on any entry switches UseSubfolders on unless
// the author set it.
Status Planner::FillDefaults() {
    if (!Given("UseSubfolders")) {
        for (const PlannedEntry& e : m_plan.entries) {
            if (!e.subfolder.empty()) m_plan.settings.UseSubfolders = 1;
        }
    }
    PlayerSettings& s = m_plan.settings;
    if (!Given("HeaderText")) s.HeaderText = "KESTROVA";
    if (!Given("ProjectName")) {
        std::string base = HostFileNameOf(m_projectPath);
        // "show.json" gives "show". A leading dot is kept (dot > 0), so ".show" stays whole.
        if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
        s.ProjectName = base;
        const SettingsField* field = FindSettingsField("ProjectName");
        // The derived name gets the same check a given one would, but the error asks the author to
        // set it.
        if (Status st = CheckTextSetting(*field, s.ProjectName); !st) {
            return Fail("the project file's name is too long for ProjectName (80 characters); set ProjectName");
        }
    }
    // Trimmed because an author-given ProjectName may carry blanks.
    if (!Given("Caption")) s.Caption = Trim(s.ProjectName);
    if (!Given("ProjectId")) {
        // A new GUID is made on every build until the author stores one, which the note asks for.
        s.ProjectId = NewGuidText();
        m_plan.notes.push_back("ProjectId was not set; this build uses " + s.ProjectId +
                               ". Put it into the project's settings so saved variables survive the next build.");
    }
    return Success();
}

Status Planner::CheckMovieChoice() {
    const PlayerSettings& s = m_plan.settings;
    // An external movie is only named, not packed, so only a non-empty MovieFile is required.
    if (s.MovieExternal == 1) {
        if (Trim(s.MovieFile).empty()) return Fail("MovieExternal is 1 but MovieFile names no movie");
        return Success();
    }
    if (!Trim(s.MovieFile).empty()) {
        // When MovieFile came only from settings, some packed entry's expanded name must match it,
        // ignoring case.
        if (m_movieOrigin.empty()) {
            bool packed = false;
            for (const PlannedEntry& e : m_plan.entries)
                packed = packed || EqualsNoCase(e.ExpandedName(), Trim(s.MovieFile));
            if (!packed)
                return Fail("MovieFile " + Quoted(Trim(s.MovieFile)) + " is not packed (add it as \"movie\")");
        }
        return Success();
    }
    // With no MovieFile, any entry of a movie kind is enough, and a note is added. With none at
    // all, the plan fails.
    for (const PlannedEntry& e : m_plan.entries) {
        if (IsMovieKind(e.kind)) {
            m_plan.notes.push_back("no main movie named: the player picks one of the SWF entries at random");
            return Success();
        }
    }
    return Fail("the project has no movie: name one with \"movie\"");
}

// Runs after files and records, so it sees every compressed entry and plug-in record. The
// description entry added later carries no compress flag.
Status Planner::AddHelpers(const Json& root) {
    bool compressed = false;
    for (const PlannedEntry& e : m_plan.entries) compressed = compressed || e.compress;
    const bool plugins = [&] {
        for (const DescriptionRecord& r : m_plan.records)
            if (r.kind == "PLUGIN") return true;
        return false;
    }();
    if (!compressed && !plugins) return Success();

    // Folder precedence is the --helpers option, then the project's "helpers" key, then the stub's
    // folder.
    std::string folder = m_options.helpersFolder;
    std::string folderSource = "--helpers";
    if (folder.empty()) {
        if (auto h = root.find("helpers"); h != root.end()) {
            if (!h->is_string()) return Fail("helpers needs a folder path text");
            std::optional<std::string> host = HostPathFromUtf8(h->get<std::string>());
            if (!host) return Fail("helpers: the path cannot be spelt in this system's code page");
            folder = JoinHostPath(m_projectFolder, *host);
            folderSource = "the project's \"helpers\"";
        } else {
            folder = HostFolderOf(m_plan.stubPath);
            folderSource = "the stub's folder";
        }
    }
    auto add = [&](std::string_view name, const std::string& why) -> Status {
        for (const PlannedEntry& e : m_plan.entries) {
            // Only an author-packed file at the top of the working folder counts. One in a
            // subfolder does not stand in for the helper.
            if (e.subfolder.empty() && EqualsNoCase(e.ExpandedName(), name)) return Success();  // packed by the author
        }
        // Windows finds the file whatever its case; elsewhere try the usual spellings.
        for (const std::string& candidate : {std::string(name), ToLower(name), ToUpper(name)}) {
            const std::string path = JoinHostPath(folder, candidate);
            if (FileSize(path)) {
                // Helper entries are never compressed and have no subfolder. Their path is set
                // directly, so SourceFile's size check and CheckEntryName do not run on them.
                PlannedEntry entry;
                entry.kind = std::string(kProgramKind);
                entry.name = std::string(name);
                entry.sourcePath = path;
                entry.origin = "helper " + std::string(name);
                m_plan.entries.push_back(std::move(entry));
                return Success();
            }
        }
        return Fail(std::string(name) + " is needed because " + why + ", but it is not in " +
                    (folder.empty() ? std::string(".") : folder) + " (" + folderSource +
                    "); give the folder that holds it with --helpers DIR");
    };
    if (compressed) {
        TRY(add(kInflateProgram, "entries are compressed"));
    }
    if (plugins) {
        TRY(add(kRegisterProgram, "the project has plug-ins"));
    }
    return Success();
}

Status Planner::CheckDuplicates() const {
    // Entries land in the working folder, or in their subfolder when UseSubfolders is 1; Windows names
    // ignore case, and a compressed entry lands under its expanded name.
    std::vector<std::pair<std::string, const PlannedEntry*>> seen;
    for (const PlannedEntry& e : m_plan.entries) {
        std::string where =
            m_plan.settings.UseSubfolders == 1 && !e.subfolder.empty() ? ToUpper(e.subfolder) + "\\" : "";
        // Subfolder "Data" with UseSubfolders 1 gives "DATA\INTRO.SWF". With UseSubfolders 0 the
        // subfolder is ignored, so equal names in different subfolders clash.
        const std::string key = where + ToUpper(e.ExpandedName());
        // A linear scan, so the first entry of a clashing pair is the one named first in the
        // message.
        for (const auto& [other, entry] : seen) {
            if (other == key) {
                return Fail("duplicate entry name " + Quoted(e.ExpandedName()) + " (" + entry->origin + " and " +
                            e.origin + ")");
            }
        }
        seen.emplace_back(key, &e);
    }
    return Success();
}

Result<ProjectPlan> Planner::Run(const Json& root) {
    if (!root.is_object()) return Fail("the project file must hold one JSON object");
    m_plan.projectPath = m_projectPath;
    TRY(CheckUnknownKeys(root, kTopKeys, "project file"));
    // textEncoding is read before any reader, because every later text conversion uses m_encoding.
    if (auto e = root.find("textEncoding"); e != root.end()) {
        std::optional<TextEncoding> encoding =
            e->is_string() ? TextEncodingFromName(e->get<std::string>()) : std::nullopt;
        if (!encoding) return Fail("textEncoding must be \"windows-1252\" or \"utf-8\"");
        m_encoding = *encoding;
    }
    TRY(ReadStub(root));
    TRY(ReadSettings(root));
    TRY(ReadMovie(root));
    TRY(ReadFiles(root));
    TRY(ReadRecords(root));
    TRY(FillDefaults());
    TRY(CheckMovieChoice());
    TRY(AddHelpers(root));

    // The description is built last from all records. It lives in content with no source path, so
    // it is written straight from memory.
    PlannedEntry description;
    description.kind = std::string(kProjectDescriptionKind);
    description.name = std::string(kProjectDescriptionName);
    description.content = FormatDescriptionText(m_plan.records);
    description.origin = "the project description";
    m_plan.entries.push_back(std::move(description));

    // Checked after the description is added, so a packed file with the description's name also
    // clashes.
    TRY(CheckDuplicates());
    // The note appears only when the author set Bordered; the default value raises nothing.
    if (m_plan.settings.IsScreenSaver == 1 && m_plan.settings.Bordered == 1 && Given("Bordered")) {
        m_plan.notes.push_back("Bordered is ignored for a screen saver");
    }
    return std::move(m_plan);
}

}  // namespace

// Used wherever names are compared or looked up, so a compressed entry is matched by the name it
// takes once expanded.
std::string PlannedEntry::ExpandedName() const {
    return compress ? std::string(kestrova::ExpandedName(name)) : name;
}

// The checks run in order: plain name, no comma, no compressed mark, then length. The first one
// that fails is reported.
Status CheckEntryName(std::string_view name, std::string_view what) {
    const std::string label(what);
    if (!IsPlainFileName(name)) {
        return Fail(label + ": " + Quoted(name) +
                    " is not a plain file name (one name, no \"\\\", \"/\", \":\", \"..\" or drive)");
    }
    if (name.find(',') != std::string_view::npos)
        return Fail(label + ": the name " + Quoted(name) + " holds \",\", which the directory uses as separator");
    if (IsCompressedName(name))
        return Fail(label + ": the name " + Quoted(name) +
                    " ends in \"$\", which marks a compressed entry; ask for \"compressed\": true instead");
    if (name.size() > kMaxEntryNameLength) return Fail(label + ": the name is longer than 255 characters");
    return Success();
}

// Planning runs in two stages. Parse errors are caught in the first stage. JSON type errors thrown
// while planning are caught in the second and reported as a wrong-typed value.
Result<ProjectPlan> PlanProject(std::string_view jsonText, std::string_view projectPath, const PlanOptions& options) {
    Json root;
    try {
        root = Json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers no double can hold ("1e400", a thousand digits), which the library
        // reports as out of range. Its text starts with its own error code: keep what an author can act on.
        std::string what = e.what();
        // The library's message begins with its own bracketed code. Cutting at "parse error" or
        // "number overflow" leaves the part that names the line and problem.
        if (const size_t at = what.find("parse error"); at != std::string::npos) what = what.substr(at);
        if (const size_t at = what.find("number overflow"); at != std::string::npos) what = what.substr(at);
        return Fail("the project file is not valid JSON: " + what);
    }
    try {
        return Planner(projectPath, options).Run(root);
    } catch (const nlohmann::json::exception& e) {
        return Fail(std::string("the project file has a value of the wrong type: ") + e.what());
    }
}

}  // namespace kestrova::pack
