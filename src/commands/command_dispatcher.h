#pragma once
// The command engine of a run: the movie's FSCommand words and the project's timed events turned into
// actions, saved variables, and the Quitting flag. One object per run, owned by the host's side and
// called on the user-interface thread only.
//
//   CommandDispatcher commands({state, package, tables, player, desktop, SystemRegistry(), SystemClock()});
//   // FSCommand of the control -> IPlayer.OnCommand:
//   commands.OnCommand(word, args);
//   // the movie is loaded at start:  commands.InitMovieVariables();
//   // tiEvent every 50 ms:           commands.OnEventTimer();
//   // IPlayer.Suicide:               commands.SetQuitting(true);   (a refused saver password: false)
//   // the stop sequence:             commands.SaveDefaultVariableSet();

#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "commands/command_context.h"

namespace kestrova {

// Where a command word goes.
enum class CommandFamily : uint8_t {
    Window,        // the player's window
    Applications,  // other applications' windows
    Launch,        // programs and documents
    Variables,     // saved and loaded movie variables
    SystemInfo,    // folders, versions, sizes
    Timing,        // SLEEP
    PluginArgs,    // the plug-in argument stack
    Media,         // audio and video
    Regions,       // drag, mouse and clip regions
    Printing,
    Player,        // DEBUG, QUIT, CONFIGURE
};

const char* CommandFamilyName(CommandFamily family);

class CommandDispatcher;

struct CommandRow {
    const char* word;   // upper case, as the movie may send it in any case
    CommandFamily family;
    Status (CommandDispatcher::*run)(std::string_view args);
};

class CommandDispatcher {
public:
    explicit CommandDispatcher(CommandContext context);

    // IPlayer.OnCommand: one command, with every failure inside it traced and swallowed, so a command
    // can never end the run.
    void OnCommand(std::string_view command, std::string_view args) noexcept;

    // One command without the trap: ignored while Quitting or in preview mode; the word is compared in
    // upper case; a word of no row goes to the plug-ins.
    Status DispatchCommand(std::string_view command, std::string_view args);

    bool Quitting() const { return m_quitting; }
    void SetQuitting(bool quitting) { m_quitting = quitting; }

    // The movie has been loaded at the start of a run: event timer, the "default" set, start variables.
    void InitMovieVariables() noexcept;
    // The stop sequence: the "default" set saved from the movie.
    void SaveDefaultVariableSet() noexcept;
    // tiEvent's tick: one scheduling step, unless a tick of this engine is already running.
    void OnEventTimer() noexcept;

    // Every built-in command word and its handler, in family order.
    static std::span<const CommandRow> Table();
    static const CommandRow* FindCommand(std::string_view upperWord);

private:
    Status NotAvailableYet(std::string_view args);
    Status Debug(std::string_view args);
    Status Quit(std::string_view args);
    Status RegLoad(std::string_view args);
    Status RegSave(std::string_view args);
    Status LoadVariables(std::string_view args);
    Status Sleep(std::string_view args);
    Status WinShow(std::string_view args);
    Status WinHide(std::string_view args);
    Status WinCaption(std::string_view args);
    Status Maximize(std::string_view args);
    Status Minimize(std::string_view args);
    Status Restore(std::string_view args);
    Status ToPlugins(std::string_view command, std::string_view args);

    CommandContext m_context;
    bool m_quitting = false;
    bool m_eventBusy = false;
};

}  // namespace kestrova
