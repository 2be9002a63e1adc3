/*
 * Checks movie variable sets and the helpers around them. Each named set in the project tables
 * maps to a key under the current user, built from the trimmed project name, a hash of the project
 * identifier padded to 73 characters, and the set name. REGSAVE writes each listed variable's
 * movie value or its default. REGLOAD reads saved values back or applies the defaults. Also covers
 * the startup variables, the parsing of LOADVARIABLES files, URL decoding and the stored-case long
 * form of a path.
 */
#include "commands/movie_variables.h"

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "base/text.h"
#include "commands/command_test_support.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "startup/scrambler.h"
#include "startup/test_files.h"

namespace kestrova {
namespace {

using testing::CommandFixture;

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// Unwraps the key, so it must only be given names that VariableSetKey accepts.
std::string KeyOf(CommandFixture& f, std::string_view setName) {
    return VariableSetKey(f.state, f.package.Settings, setName).value();
}

TEST(VariableSetKey, MakerProjectHashAndSetName) {
    CommandFixture f;
    // Pads the identifier with blanks to 73 characters before hashing; the project name appears
    // trimmed in the key.
    std::string id73 = f.package.Settings.ProjectId + std::string(73 - f.package.Settings.ProjectId.size(), ' ');
    EXPECT_EQ(KeyOf(f, "Default"),
              "SOFTWARE\\Brantholm\\Kestrova\\Variables\\Demo Project\\" + NameHash(id73) + "\\Default");
    // The identifier as the record holds it, already padded to its 73 characters, hashes the same.
    f.package.Settings.ProjectId = id73;
    EXPECT_EQ(KeyOf(f, "Default"),
              "SOFTWARE\\Brantholm\\Kestrova\\Variables\\Demo Project\\" + NameHash(id73) + "\\Default");
}

TEST(VariableSetKey, ASetNameIsOneKeyName) {
    CommandFixture f;
    // Rejected: empty text, dot names and anything holding a backslash, so a set name can never
    // reach outside its own key.
    for (const char* name : {"", ".", "..", "..\\..\\Microsoft", "a\\b", "\\", "x\\"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VariableSetKey(f.state, f.package.Settings, name).ok());
    }
    // Accepted: dots that do not form a whole dot name, and blanks.
    for (const char* name : {"default", "high scores", "...", "a.b", " padded "}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(VariableSetKey(f.state, f.package.Settings, name).ok());
    }
}

TEST(VariableSetItems, NamesAndDefaults) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> items;
    };
    // Items split on commas, then the name and default are the first and second semicolon fields.
    // With no semicolon the default is the name itself, and blanks are kept.
    const Case cases[] = {
        {"a;1,b;2", {{"a", "1"}, {"b", "2"}}},
        {"score", {{"score", "score"}}},
        {"a;1;2", {{"a", "1"}}},
        {" a ; 1 ", {{" a ", " 1 "}}},
        {"a;", {{"a", ""}}},
        {"", {{"", ""}}},
        {"a;1,,b;2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::pair<std::string, std::string>> got;
        for (const SetItem& item : VariableSetItems(c.text)) got.emplace_back(item.name, item.fallback);
        EXPECT_EQ(got, c.items);
    }
}

TEST(SaveVariableSet, MovieValuesOrTheirDefaults) {
    CommandFixture f;
    // Set names match in any case, so "scores" picks Scores, and only that set's key is written.
    f.tables.VariableSets = {{"other", "x;9"}, {"Scores", "a;1,b;2,score"}};
    f.player.variables = {{"a", "5"}, {"b", ""}};
    f.commands.OnCommand("REGSAVE", "scores");
    std::string key = KeyOf(f, "scores");
    EXPECT_EQ(f.registry.Read(kUser, key, "a"), RegValue::FromText("5"));
    // b's empty movie value is replaced by its default 2; score, not set in the movie, gets its
    // default, which is its own name.
    EXPECT_EQ(f.registry.Read(kUser, key, "b"), RegValue::FromText("2"));
    EXPECT_EQ(f.registry.Read(kUser, key, "score"), RegValue::FromText("score"));
    EXPECT_EQ(f.registry.ValueNames(kUser, key), (std::vector<std::string>{"a", "b", "score"}));
    EXPECT_FALSE(f.registry.KeyExists(kUser, KeyOf(f, "other")));
}

TEST(SaveVariableSet, AnEmptyResultIsWrittenToo) {
    CommandFixture f;
    f.tables.VariableSets = {{"default", "name;"}};
    f.commands.SaveDefaultVariableSet();
    // When the movie value and the default are both empty, the empty text is still written.
    EXPECT_EQ(f.registry.Read(kUser, KeyOf(f, "default"), "name"), RegValue::FromText(""));
}

TEST(LoadVariableSet, SavedValuesElseDefaults) {
    CommandFixture f;
    f.tables.VariableSets = {{"game", "level;1,name;,score;0,bonus;7,flag"}};
    std::string key = KeyOf(f, "game");
    f.registry.Write(kUser, key, "level", RegValue::FromText("4"));
    f.registry.Write(kUser, key, "score", RegValue::FromInteger(-42));
    f.registry.Write(kUser, key, "name", RegValue::FromText(""));      // empty: the movie keeps its value
    f.registry.WriteRaw(kUser, key, "bonus", 2, std::string("%X%\0", 4));  // expandable text reads as nothing
    f.player.variables = {{"name", "kept"}};
    // The word and the set name match in any case. level and score come from the key, the integer
    // -42 read as text; name keeps the movie's value, bonus takes its default 7, and flag, with
    // nothing saved, takes its own name.
    f.commands.OnCommand("RegLoad", "GAME");
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{
                                      {"level", "4"}, {"name", "kept"}, {"score", "-42"}, {"bonus", "7"}, {"flag", "flag"}}));
}

TEST(LoadVariableSet, ANewKeySetsOnlyNonEmptyDefaults) {
    CommandFixture f;
    f.tables.VariableSets = {{"default", "a;1,b;,c;3"}};
    f.player.variables = {{"b", "movie"}};
    f.commands.OnCommand("REGLOAD", "default");
    // b's default is empty, so the movie's value survives.
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{{"a", "1"}, {"b", "movie"}, {"c", "3"}}));
    EXPECT_FALSE(f.registry.KeyExists(kUser, KeyOf(f, "default")));   // loading never creates the key
}

TEST(VariableSets, SaveThenLoadInAnotherCaseReachTheSameKey) {
    CommandFixture f;
    f.tables.VariableSets = {{"Prefs", "volume;50"}};
    f.player.variables = {{"volume", "80"}};
    // Saving under PREFS and loading under prefs reach the same key, so the saved 80 comes back
    // rather than the default 50.
    f.commands.OnCommand("REGSAVE", "PREFS");
    f.player.variables.clear();
    f.commands.OnCommand("REGLOAD", "prefs");
    EXPECT_EQ(f.player.variables["volume"], "80");
}

TEST(VariableSets, AMissingSetOrAKeyEscapingNameDoesNothing) {
    CommandFixture f;
    // A set whose name would escape its key is refused even though it is in the table.
    f.tables.VariableSets = {{"..\\..\\..\\Microsoft", "a;1"}, {"prefs", "a;1"}};
    f.player.variables = {{"a", "5"}};
    for (const char* word : {"REGSAVE", "REGLOAD"}) {
        f.commands.OnCommand(word, "nothing");
        f.commands.OnCommand(word, "prefs ");   // a trailing blank names another set
        f.commands.OnCommand(word, "..\\..\\..\\Microsoft");
    }
    // No key at all was created under the current user, and the movie's variables are unchanged.
    EXPECT_TRUE(f.registry.SubKeyNames(kUser, "").empty());
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{{"a", "5"}}));
}

TEST(VariableSets, DefaultSetAndItsText) {
    CommandFixture f;
    EXPECT_FALSE(HasDefaultVariableSet(f.tables));
    f.tables.VariableSets = {{"DEFAULT", "a;1"}, {"default", "b;2"}};
    EXPECT_TRUE(HasDefaultVariableSet(f.tables));
    // Both lookups ignore case and change only the first matching set; an unknown name adds
    // nothing.
    SetVariableSetText(f.tables, "Default", "a;7");   // the first set of that name
    EXPECT_EQ(f.tables.VariableSets[0].Variables, "a;7");
    EXPECT_EQ(f.tables.VariableSets[1].Variables, "b;2");
    SetVariableSetText(f.tables, "none", "x;1");
    EXPECT_EQ(f.tables.VariableSets.size(), 2u);
}

TEST(InitMovieVariables, EventsDefaultSetAndStartVariables) {
    CommandFixture f;
    f.tables.HasEvents = true;
    f.tables.VariableSets = {{"default", "hi;100"}};
    f.state.TempDir = "Q:\\no\\such\\temp";   // missing folders come back unchanged
    f.state.OrgDir = "Q:\\no\\start";
    f.state.WinTempDir = "Q:\\no";
    f.state.CommandLine = "";
    f.state.WinDir = "Q:";
    f.state.WinSysDir = "X";
    // Enables events when the tables have them, shows the configure item when a default set
    // exists, loads that set and hands the folders to the movie. Empty text becomes a lone
    // backslash and X gains a trailing one, as LongPathForm does, while Q: stays as it is.
    f.commands.InitMovieVariables();
    EXPECT_TRUE(f.player.eventsEnabled);
    EXPECT_TRUE(f.desktop.configureVisible);
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{
                                      {"hi", "100"},
                                      {"_level0.kvTempDir", "Q:\\no\\such\\temp"},
                                      {"_level0.kvStartDir", "Q:\\no\\start"},
                                      {"_level0.kvWinTempDir", "Q:\\no"},
                                      {"_level0.kvCmdLine", "\\"},
                                      {"_level0.kvWinDir", "Q:"},
                                      {"_level0.kvWinSysDir", "X\\"},
                                  }));
}

TEST(InitMovieVariables, WithoutADefaultSetTheConfigureItemGoes) {
    CommandFixture f;
    f.tables.VariableSets = {{"other", "a;1"}};
    f.commands.InitMovieVariables();
    EXPECT_FALSE(f.player.eventsEnabled);
    EXPECT_FALSE(f.desktop.configureVisible);
    // Without a default set nothing is loaded, so a, from the other set, stays unset.
    EXPECT_EQ(f.player.variables.count("a"), 0u);
}

TEST(LoadVariablesFile, LinesJoinedThenPairsDecoded) {
    testing::ScratchFolder scratch;
    // Lines are joined before splitting on &, so b's value x runs on into the next line as y+z%21
    // and decodes to "xy z!"; each name gets the "/:" prefix.
    scratch.Write("vars.txt", std::string("a=1&b=x\r\ny+z%21\r\n"));
    // Leading blanks are dropped, "&=empty" gives an empty name, a pair with no "=" uses its name
    // as its value, and only the second "=" field is taken.
    scratch.Write("unix.txt", std::string("  n=%41%42+c&=empty&plain&v=1=2\n"));
    scratch.Write("blank.txt", std::string("   \r\n  \n"));
    CommandFixture f;
    f.state.TempDir = scratch.Path();
    // %TMP% is replaced, in any case, by the state's TempDir.
    f.commands.OnCommand("LOADVARIABLES", "%TMP%\\vars.txt");
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{{"/:a", "1"}, {"/:b", "xy z!"}}));

    f.player.variables.clear();
    f.commands.OnCommand("loadvariables", "%tmp%\\unix.txt");
    EXPECT_EQ(f.player.variables, (std::map<std::string, std::string>{
                                      {"/:n", "AB c"}, {"/:", "empty"}, {"/:plain", "plain"}, {"/:v", "1"}}));

    f.player.variables.clear();
    f.commands.OnCommand("LOADVARIABLES", "%TMP%\\blank.txt");
    f.commands.OnCommand("LOADVARIABLES", "%TMP%\\missing.txt");
    f.commands.OnCommand("LOADVARIABLES", "");
    // A blank file, a missing file and an empty argument each set nothing.
    EXPECT_TRUE(f.player.variables.empty());
}

TEST(UrlDecode, PlusPercentAndBrokenEscapes) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    // Each % takes up to two following characters and decodes whatever hex digits they begin with,
    // 0 when there are none. So "%zz" and a lone "%" give a NUL, "%4G" gives 4, and "%%4" gives a
    // NUL before "1". "+" becomes a blank, but "%2B" becomes a plus.
    const Case cases[] = {
        {"%41%42+c", "AB c"},
        {"100%", std::string("100\0", 4)},
        {"a%2", "a\x02"},
        {"%zz!", std::string("\0!", 2)},
        {"%4G1", "\x04" "1"},
        {"%ff%FF", "\xff\xff"},
        {"%2B+", "+ "},
        {"", ""},
        {"plain text", "plain text"},
        {"%%41", std::string("\0" "1", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UrlDecode(c.text), c.decoded);
    }
}

TEST(LongPathForm, EachComponentAsListed) {
    // A listing that gives the stored name of each known path.
    const std::map<std::string, std::string> listing = {
        {"C:\\PROGRA~1", "Program Files"},
        {"C:\\PROGRA~1\\SOMEAPP", "SomeApp"},
        {"C:\\PROGRA~1\\SOMEAPP\\README.TXT", "Read Me.txt"},
    };
    auto listed = [&](std::string_view path) -> std::optional<std::string> {
        auto it = listing.find(std::string(path));
        if (it == listing.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* path;
        const char* longForm;
    };
    // Each component is replaced by its listed name; when any component is not listed, the whole
    // path comes back unchanged. A bare drive stays as it is, and other text without a separator
    // gains a trailing backslash.
    const Case cases[] = {
        {"C:\\PROGRA~1\\SOMEAPP", "C:\\Program Files\\SomeApp"},
        {"C:\\PROGRA~1\\SOMEAPP\\README.TXT", "C:\\Program Files\\SomeApp\\Read Me.txt"},
        {"C:\\PROGRA~1\\MISSING\\X", "C:\\PROGRA~1\\MISSING\\X"},
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"", "\\"},
        {"a", "a\\"},
        {"C:", "C:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LongPathForm(c.path, listed), c.longForm);
    }
}

// The real file system: a folder tree asked for in the wrong case comes back as it is stored. On
// Windows the scratch folder's drive path leads to it; natively a folder named "C:" made current
// stands in for the drive.
TEST(LongPathForm, RealFolders) {
    testing::ScratchFolder scratch;
#ifdef _WIN32
    // The scratch folder's own long form is the root, so only the tree below it is under test.
    std::string root = LongPathForm(scratch.Path());
    std::filesystem::path tree = scratch.Path();
#else
    std::string root = "C:";
    std::filesystem::path tree = std::filesystem::path(scratch.Path()) / "C:";
    std::string previous = CurrentFolder();
    std::filesystem::current_path(scratch.Path());
#endif
    std::filesystem::create_directories(tree / "Program Files" / "Some App");
    scratch.Write((tree / "Program Files" / "Some App" / "Read Me.txt").string(), std::string("x"));

    EXPECT_EQ(LongPathForm(root + "\\PROGRAM FILES\\some app\\read me.TXT"),
              root + "\\Program Files\\Some App\\Read Me.txt");
    // A missing component leaves the whole path as it was given.
    EXPECT_EQ(LongPathForm(root + "\\Program Files\\Missing\\Read Me.txt"),
              root + "\\Program Files\\Missing\\Read Me.txt");
    // ListedEntryName answers only for an entry that exists.
    EXPECT_TRUE(ListedEntryName(root + "\\Program Files\\Some App").has_value());
    EXPECT_FALSE(ListedEntryName(root + "\\Program Files\\Nothing").has_value());
#ifndef _WIN32
    std::filesystem::current_path(previous);
#endif
}

}  // namespace
}  // namespace kestrova
