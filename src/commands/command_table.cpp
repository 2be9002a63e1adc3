/*
 * Holds the static table that maps each upper-case command word to its family and its handler,
 * along with the family names used in trace lines and the lookup by word. The table lives for the
 * whole program, so Table can hand out a span over it and FindCommand can return pointers into it.
 * Rows are grouped by family in the order of the CommandFamily enum. Most rows share
 * NotAvailableYet. Only the window show, hide and caption rows, the three window-state rows, the
 * variable rows, SLEEP, DEBUG and QUIT have handlers of their own.
 */
#include "commands/command_dispatcher.h"

#include <algorithm>

namespace kestrova {

// These names appear in the dispatch trace line. The return after the switch covers a value
// outside the enumerators.
const char* CommandFamilyName(CommandFamily family) {
    switch (family) {
    case CommandFamily::Window: return "window";
    case CommandFamily::Applications: return "applications";
    case CommandFamily::Launch: return "launch";
    case CommandFamily::Variables: return "variables";
    case CommandFamily::SystemInfo: return "system information";
    case CommandFamily::Timing: return "timing";
    case CommandFamily::PluginArgs: return "plug-in arguments";
    case CommandFamily::Media: return "media";
    case CommandFamily::Regions: return "regions";
    case CommandFamily::Printing: return "printing";
    case CommandFamily::Player: return "player";
    }
    return "?";
}

// The array is a function-local static, so it is built once and outlives every span handed out. A
// new word must be written here in upper case with its dots, because the movie's word is only
// upper-cased before lookup. To give a row real work, replace NotAvailableYet with a member
// function of the same signature.
std::span<const CommandRow> CommandDispatcher::Table() {
    using F = CommandFamily;
    using D = CommandDispatcher;
    // Families whose work is not built yet share NotAvailableYet: the command is traced and does nothing.
    static const CommandRow kRows[] = {
        {"WINPOS", F::Window, &D::NotAvailableYet},
        {"WINSIZE", F::Window, &D::NotAvailableYet},
        {"WINMOVE", F::Window, &D::NotAvailableYet},
        {"WINRESIZE", F::Window, &D::NotAvailableYet},
        {"WINSTATE", F::Window, &D::NotAvailableYet},
        {"WIN.SHOW", F::Window, &D::WinShow},
        {"WIN.HIDE", F::Window, &D::WinHide},
        {"WIN.CAPTION", F::Window, &D::WinCaption},
        {"MAXIMIZE", F::Window, &D::Maximize},
        {"MINIMIZE", F::Window, &D::Minimize},
        {"RESTORE", F::Window, &D::Restore},
        {"TOPMOST", F::Window, &D::NotAvailableYet},
        {"BOTTOM", F::Window, &D::NotAvailableYet},
        {"TASKBAR", F::Window, &D::NotAvailableYet},
        {"SHOWINTASKBAR", F::Window, &D::NotAvailableYet},

        {"APP.KILL", F::Applications, &D::NotAvailableYet},
        {"APP.TOPMOST", F::Applications, &D::NotAvailableYet},
        {"APP.NOTOPMOST", F::Applications, &D::NotAvailableYet},
        {"APP.BRINGTOFRONT", F::Applications, &D::NotAvailableYet},
        {"APP.SENDTOBACK", F::Applications, &D::NotAvailableYet},
        {"APP.MINIMIZE", F::Applications, &D::NotAvailableYet},
        {"APP.MAXIMIZE", F::Applications, &D::NotAvailableYet},
        {"APP.RESTORE", F::Applications, &D::NotAvailableYet},
        {"ENUM.BEFORE", F::Applications, &D::NotAvailableYet},
        {"ENUM.AFTER", F::Applications, &D::NotAvailableYet},
        {"ENUM.TOPMOST", F::Applications, &D::NotAvailableYet},

        {"RUN", F::Launch, &D::NotAvailableYet},
        {"EXEC", F::Launch, &D::NotAvailableYet},
        {"RUNORG", F::Launch, &D::NotAvailableYet},
        {"RUNMODE", F::Launch, &D::NotAvailableYet},
        {"SHELLOPEN", F::Launch, &D::NotAvailableYet},
        {"SHELLPRINT", F::Launch, &D::NotAvailableYet},
        {"LAUNCH.URL", F::Launch, &D::NotAvailableYet},
        {"LAUNCH.EXE", F::Launch, &D::NotAvailableYet},
        {"LAUNCH.FILE", F::Launch, &D::NotAvailableYet},
        {"LOADMOVIE", F::Launch, &D::NotAvailableYet},

        {"REGLOAD", F::Variables, &D::RegLoad},
        {"REGSAVE", F::Variables, &D::RegSave},
        {"LOADVARIABLES", F::Variables, &D::LoadVariables},

        {"TMP", F::SystemInfo, &D::NotAvailableYet},
        {"ORG", F::SystemInfo, &D::NotAvailableYet},
        {"WINSYS", F::SystemInfo, &D::NotAvailableYet},
        {"WINTMP", F::SystemInfo, &D::NotAvailableYet},
        {"CMDLINE", F::SystemInfo, &D::NotAvailableYet},
        {"MOVIENAME", F::SystemInfo, &D::NotAvailableYet},
        {"WHEREIS", F::SystemInfo, &D::NotAvailableYet},
        {"WINVER", F::SystemInfo, &D::NotAvailableYet},
        {"GETENV", F::SystemInfo, &D::NotAvailableYet},
        {"SCRNSIZE", F::SystemInfo, &D::NotAvailableYet},
        {"FRAMESIZE", F::SystemInfo, &D::NotAvailableYet},

        {"SLEEP", F::Timing, &D::Sleep},

        {"ARG", F::PluginArgs, &D::NotAvailableYet},
        {"CLR", F::PluginArgs, &D::NotAvailableYet},
        {"CLEAR", F::PluginArgs, &D::NotAvailableYet},

        {"PLAY", F::Media, &D::NotAvailableYet},
        {"AUDIO", F::Media, &D::NotAvailableYet},
        {"VIDEO", F::Media, &D::NotAvailableYet},
        {"PAUSE", F::Media, &D::NotAvailableYet},
        {"RESUME", F::Media, &D::NotAvailableYet},
        {"MEDIACOMPLETE", F::Media, &D::NotAvailableYet},
        {"MEDIA.AUDIO", F::Media, &D::NotAvailableYet},
        {"MEDIA.VIDEO", F::Media, &D::NotAvailableYet},
        {"MEDIA.PLAY", F::Media, &D::NotAvailableYet},
        {"MEDIA.STOP", F::Media, &D::NotAvailableYet},
        {"MEDIA.PAUSE", F::Media, &D::NotAvailableYet},
        {"MEDIA.RESUME", F::Media, &D::NotAvailableYet},
        {"MEDIA.COMPLETE", F::Media, &D::NotAvailableYet},
        {"MEDIA.LENGTH", F::Media, &D::NotAvailableYet},
        {"MEDIA.GETINDEX", F::Media, &D::NotAvailableYet},
        {"MEDIA.SETINDEX", F::Media, &D::NotAvailableYet},
        {"MEDIA.SKIP", F::Media, &D::NotAvailableYet},
        {"MEDIA.SETDRIVER", F::Media, &D::NotAvailableYet},
        {"MEDIA.GETSELECTEDDRIVER", F::Media, &D::NotAvailableYet},
        {"MEDIA.GETALLDRIVERLIST", F::Media, &D::NotAvailableYet},
        {"MEDIA.GETWORKINGDRIVERLIST", F::Media, &D::NotAvailableYet},

        {"DRAG", F::Regions, &D::NotAvailableYet},
        {"MOUSE", F::Regions, &D::NotAvailableYet},
        {"CLIP", F::Regions, &D::NotAvailableYet},

        {"PRINT.SELECT", F::Printing, &D::NotAvailableYet},
        {"SELPRN", F::Printing, &D::NotAvailableYet},
        {"PRINT.IMAGE", F::Printing, &D::NotAvailableYet},
        {"PRINT", F::Printing, &D::NotAvailableYet},
        {"PRINT.TEXT", F::Printing, &D::NotAvailableYet},
        {"PRINTTEXT", F::Printing, &D::NotAvailableYet},
        {"PRINT.FONTNAME", F::Printing, &D::NotAvailableYet},
        {"PRINT.FONTSIZE", F::Printing, &D::NotAvailableYet},
        {"PRINT.ORIENT", F::Printing, &D::NotAvailableYet},

        {"DEBUG", F::Player, &D::Debug},
        {"QUIT", F::Player, &D::Quit},
        {"CONFIGURE", F::Player, &D::NotAvailableYet},
    };
    // The array converts to a span covering all of its rows.
    return kRows;
}

// This is a linear search in table order. The comparison goes through string_view, so it compares
// text rather than pointers. The first matching row wins, so a duplicated word would hide any
// later row. A word with no row gives null, and DispatchCommand then hands the command to the
// plug-ins.
const CommandRow* CommandDispatcher::FindCommand(std::string_view upperWord) {
    auto rows = Table();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const CommandRow& row) { return row.word == upperWord; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace kestrova
