/*
 * Carries movie variables between runs and into a newly loaded movie. A named set from the
 * project's tables is parsed into name and default pairs and placed under a registry key built
 * from the maker key, the trimmed project name and a hash of the padded project identifier. Its
 * values are then written from the movie or read back into it through the host. A second path
 * reads a text file, drops its line breaks and splits it on "&" and "=" into decoded variables.
 * InitMovieVariables loads the "default" set and then sets the six folder variables, each
 * rewritten by LongPathForm.
 */
#include "commands/movie_variables.h"

#include <algorithm>
#include <utility>

#include "base/number_value.h"
#include "base/text.h"
#include "commands/registry.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "platform/trace.h"
#include "startup/references.h"
#include "startup/scrambler.h"

namespace kestrova {
namespace {

// Identifiers shorter than this are padded with blanks to this width before hashing, so the hash
// always covers at least the whole field.
constexpr size_t kProjectIdWidth = 73;                   // the identifier's field in the settings record
// 16 MiB; a larger file counts as unreadable and is never read.
constexpr uint64_t kMaxVariablesFileBytes = 16u << 20;   // LOADVARIABLES reads text, not whole disks

// A name passes only if it cannot reach another level of the key: it has no backslash and is not a
// relative step.
bool IsOneKeyName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('\\') == std::string_view::npos;
}

// The file's lines joined with nothing between them; nothing when it cannot be read.
std::optional<std::string> JoinedLines(const std::string& path) {
    // The size is checked before the read, so a file over the limit yields nothing without being
    // loaded.
    const Result<uint64_t> size = FileSize(path);
    if (!size || *size > kMaxVariablesFileBytes) return std::nullopt;
    Result<std::string> text = ReadWholeFile(path);
    if (!text) return std::nullopt;
    // Removing CR and LF joins lines with no separator, so "a=1&\r\nb=2" becomes "a=1&b=2".
    std::erase_if(*text, [](char c) { return c == '\r' || c == '\n'; });
    return std::move(text).value();
}

}  // namespace

// Each comma-separated item becomes one SetItem from its first and second ";" fields, in text
// order, and duplicates are kept.
std::vector<SetItem> VariableSetItems(std::string_view variables) {
    std::vector<SetItem> items;
    for (const std::string& item : Split(variables, ",")) {
        items.push_back({GetField(item, 1, ";"), GetField(item, 2, ";")});
    }
    return items;
}

// A linear search in table order, so when names repeat the earliest set wins.
const VariableSet* FindVariableSet(const ProjectTables& tables, std::string_view setName) {
    auto it = std::find_if(tables.VariableSets.begin(), tables.VariableSets.end(),
                           [&](const VariableSet& set) { return EqualsNoCase(set.Name, setName); });
    return it == tables.VariableSets.end() ? nullptr : &*it;
}

// A mutable lookup for this file that reuses the const search, so both overloads always agree on
// which set matches.
static VariableSet* FindVariableSet(ProjectTables& tables, std::string_view setName) {
    return const_cast<VariableSet*>(FindVariableSet(std::as_const(tables), setName));
}

bool HasDefaultVariableSet(const ProjectTables& tables) {
    return FindVariableSet(tables, kDefaultVariableSet) != nullptr;
}

void SetVariableSetText(ProjectTables& tables, std::string_view setName, std::string_view variables) {
    // An unknown set name changes nothing and reports nothing.
    if (VariableSet* set = FindVariableSet(tables, setName)) set->Variables = std::string(variables);
}

Result<std::string> VariableSetKey(const ProcessState& state, const PlayerSettings& settings,
                                   std::string_view setName) {
    // The name is checked first, so a bad one fails with BadValue before any key is built; Save
    // and Load pass this failure to their caller.
    if (!IsOneKeyName(setName)) {
        return Fail("variable set name \"" + std::string(setName) + "\" is not one key name", ErrorCode::BadValue);
    }
    std::string projectId = settings.ProjectId;
    // Longer identifiers are kept whole; only shorter ones are padded.
    if (projectId.size() < kProjectIdWidth) projectId.resize(kProjectIdWidth, ' ');
    // Example: maker key "M", project name " Demo " and set "default" give
    // "SOFTWARE\M\Variables\Demo\<hash>\default".
    return "SOFTWARE\\" + state.MakerKey + "\\Variables\\" + Trim(settings.ProjectName) + "\\" + NameHash(projectId) +
           "\\" + std::string(setName);
}

namespace {

// A set's items and its registry key; nothing when the project has no set of that name.
struct SetPlace {
    std::vector<SetItem> items;
    std::string key;
};

Result<std::optional<SetPlace>> FindSetPlace(const CommandContext& context, std::string_view setName,
                                             std::string_view doing) {
    const VariableSet* set = FindVariableSet(context.tables, setName);
    // A missing set is traced and returns an empty optional rather than a failure, so REGSAVE and
    // REGLOAD on an unknown name succeed and do nothing.
    if (!set) {
        Trace("registry", "no variable set \"" + std::string(setName) + "\" to " + std::string(doing));
        return std::optional<SetPlace>();
    }
    TRY_ASSIGN(std::string key, VariableSetKey(context.state, context.package.Settings, setName));
    return std::optional<SetPlace>(SetPlace{VariableSetItems(set->Variables), std::move(key)});
}

}  // namespace

Status SaveVariableSet(CommandContext& context, std::string_view setName) {
    TRY_ASSIGN(std::optional<SetPlace> place, FindSetPlace(context, setName, "save"));
    if (!place) return Success();
    const auto& [items, key] = *place;
    // Write failures are ignored here; RegWriteValue traces them.
    for (const SetItem& item : items) {
        std::string value = context.host.Variable(item.name);
        // An empty movie value is saved as the item's default, which may itself be empty.
        if (value.empty()) value = item.fallback;
        (void)RegWriteValue(context.registry, RegistryRoot::CurrentUser, key, item.name, RegValue::FromText(value));
    }
    Trace("registry", "saved set \"" + std::string(setName) + "\" (" + std::to_string(items.size()) +
                          " variables) to HKEY_CURRENT_USER\\" + key);
    return Success();
}

Status LoadVariableSet(CommandContext& context, std::string_view setName) {
    TRY_ASSIGN(std::optional<SetPlace> place, FindSetPlace(context, setName, "load"));
    if (!place) return Success();
    const auto& [items, key] = *place;
    int saved = 0;
    for (const SetItem& item : items) {
        RegValue stored = RegReadValue(context.registry, RegistryRoot::CurrentUser, key, item.name);
        // Counts only values actually found in the registry, for the trace line.
        if (!stored.IsEmpty()) ++saved;
        std::string value = stored.IsEmpty() ? item.fallback : stored.AsText();
        // A value still empty after the fallback leaves the movie's variable as it was.
        if (!value.empty()) context.host.Variable(item.name, value);
    }
    Trace("registry", "loaded set \"" + std::string(setName) + "\" (" + std::to_string(items.size()) + " variables, " +
                          std::to_string(saved) + " saved) from HKEY_CURRENT_USER\\" + key);
    return Success();
}

Status LoadVariablesFile(CommandContext& context, std::string_view args) {
    // The argument is first tried as a FILE reference of the package; only when that resolves to
    // nothing is it expanded as a path.
    std::string path = ResolveReference(context.state, context.package, "FILE " + std::string(args));
    if (path.empty()) path = ExpandPathTokens(context.state, args);
    std::optional<std::string> joined = JoinedLines(path);
    // A missing, unreadable or oversized file is traced and still reports success.
    if (!joined) {
        Trace("file", "no variables file to read at " + path);
        return Success();
    }
    std::string text = Trim(*joined);
    if (text.empty()) return Success();
    for (const std::string& piece : Split(text, "&")) {
        // Example: "a=1&b=x%20y" sets "/:a" to "1" and "/:b" to "x y".
        context.host.Variable("/:" + GetField(piece, 1, "="), UrlDecode(GetField(piece, 2, "=")));
    }
    return Success();
}

void InitMovieVariables(CommandContext& context) {
    context.host.Events(context.tables.HasEvents);
    // Without a "default" set the Configure item is hidden; the load below then finds no set and
    // does nothing.
    if (!HasDefaultVariableSet(context.tables)) context.desktop.SetConfigureItemVisible(false);
    // An error from the default load is dropped, so start work goes on.
    LoadVariableSet(context, kDefaultVariableSet).IgnoreError();
    const ProcessState& s = context.state;
    const std::pair<const char*, const std::string*> startVariables[] = {
        {"_level0.kvTempDir", &s.TempDir},   {"_level0.kvStartDir", &s.OrgDir}, {"_level0.kvWinTempDir", &s.WinTempDir},
        {"_level0.kvCmdLine", &s.CommandLine}, {"_level0.kvWinDir", &s.WinDir}, {"_level0.kvWinSysDir", &s.WinSysDir},
    };
    // A folder path with a component that cannot be listed is set unchanged.
    for (const auto& [name, value] : startVariables) context.host.Variable(name, LongPathForm(*value));
}

std::string UrlDecode(std::string_view text) {
    std::string plain(text);
    // "+" becomes a blank before decoding, so "%2B" still yields a literal "+".
    std::replace(plain.begin(), plain.end(), '+', ' ');
    std::string out;
    out.reserve(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] != '%') {
            out.push_back(plain[i]);
            continue;
        }
        // substr takes at most two characters, and fewer at the end of the text.
        std::string digits = plain.substr(i + 1, 2);
        // "%41" gives digits "41", "&H41" reads as 65, and 'A' is appended.
        int32_t code = CLngOr(NumberValue("&H" + digits), 0);
        out.push_back(static_cast<char>(code & 0xFF));
        // Skips the digits just consumed so they are not copied again.
        i += digits.size();
    }
    return out;
}

std::string LongPathForm(std::string_view path, const ListedNameFunction& listedName) {
    // The added trailing backslash lets the same search find the last component.
    std::string s = std::string(path) + "\\";
    std::string acc;
    // The first two characters (a drive such as "C:") are kept; the components behind them are listed.
    for (size_t end = s.find('\\', 3); end != std::string::npos; end = s.find('\\', end + 1)) {
        // Example "C:\Windows\Temp": the prefixes "C:\Windows" and then "C:\Windows\Temp" are
        // listed, acc becomes "\Windows\Temp" in listed spelling, and "C:" is put in front.
        std::optional<std::string> name = listedName(std::string_view(s).substr(0, end));
        // Any prefix that cannot be listed makes the whole call return the original path.
        if (!name) return std::string(path);
        acc += "\\" + *name;
    }
    return s.substr(0, 2) + acc;
}

std::string LongPathForm(std::string_view path) { return LongPathForm(path, ListedEntryName); }

}  // namespace kestrova
