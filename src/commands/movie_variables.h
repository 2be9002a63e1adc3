#pragma once
// Movie variables kept across runs: named sets of the project saved into and loaded from the
// registry of the current user, name and value pairs loaded from a URL-encoded file, and the start
// variables that tell the movie where the player's folders are.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "commands/command_context.h"

namespace kestrova {

inline constexpr const char* kDefaultVariableSet = "default";

// One item of a set's "name;default,name;default" text. An item without ";" is its own default.
struct SetItem {
    std::string name;
    std::string fallback;
};
std::vector<SetItem> VariableSetItems(std::string_view variables);

// The first set of that name, compared without regard to case; nullptr when there is none.
const VariableSet* FindVariableSet(const ProjectTables& tables, std::string_view setName);
bool HasDefaultVariableSet(const ProjectTables& tables);
// Replaces the variables text of the named set in memory; nothing when there is no such set.
void SetVariableSetText(ProjectTables& tables, std::string_view setName, std::string_view variables);

// "SOFTWARE\<maker>\Variables\<project>\<project hash>\<set>" below HKEY_CURRENT_USER. The set name
// must be one key name (not empty, no "\", not "." or ".."), so no name leaves the player's own key.
Result<std::string> VariableSetKey(const ProcessState& state, const PlayerSettings& settings,
                                   std::string_view setName);

// REGSAVE: the set's variables from the movie (the default where the movie holds "") into the registry.
Status SaveVariableSet(CommandContext& context, std::string_view setName);
// REGLOAD: the set's saved values (the default where none is saved) into the movie; "" sets nothing.
Status LoadVariableSet(CommandContext& context, std::string_view setName);
// LOADVARIABLES: "a=1&b=x" pairs of a FILE record or a path into the main timeline.
Status LoadVariablesFile(CommandContext& context, std::string_view args);
// The movie has been loaded at start: event timer, the Configure item, the "default" set, and the
// six start variables.
void InitMovieVariables(CommandContext& context);

// "+" as a blank and "%hh" as the character of that code; a "%" without two hexadecimal digits
// reads what digits it has (none: code 0).
std::string UrlDecode(std::string_view text);

// Each component of an existing path under the name its folder lists (long names, stored case); the
// path unchanged when a component is missing. listedName answers for one path (ListedEntryName).
using ListedNameFunction = std::function<std::optional<std::string>(std::string_view path)>;
std::string LongPathForm(std::string_view path, const ListedNameFunction& listedName);
std::string LongPathForm(std::string_view path);   // against the real file system

}  // namespace kestrova
