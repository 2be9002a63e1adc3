#include "app/player_run_win32.h"

#include <windows.h>

#include <memory>

#include "app/start_system_win32.h"
#include "commands/command_dispatcher.h"
#include "host/cplayer.h"
#include "host/host.h"
#include "platform/forms.h"
#include "platform/processes.h"
#include "platform/registry_store.h"
#include "platform/resources.h"
#include "platform/trace.h"
#include "startup/extraction.h"
#include "startup/prepare_package.h"
#include "startup/start_sequence.h"
#include "startup/stop_sequence.h"
#include "ui/menu_form.h"

namespace kestrova {
namespace {

ProcessState g_state;
PackageState g_package;
ProjectTables g_tables;
// The command engine of the run, made once the host exists (it works on the host).
std::unique_ptr<CommandDispatcher> g_commands;

// The desktop services of the commands, over the window player's form.
class PlayerDesktop : public ICommandDesktop {
public:
    void ShowInformation(std::string_view title, std::string_view text) override {
        HWND owner = Host() ? reinterpret_cast<HWND>(static_cast<intptr_t>(Host()->hwnd())) : nullptr;
        Trace("window", "message box [" + std::string(title) + "]");
        MessageBoxA(owner, std::string(text).c_str(), std::string(title).c_str(), MB_OK | MB_ICONINFORMATION);
    }
    void SetConfigureItemVisible(bool visible) override {
        Trace("window", std::string("configure item ") + (visible ? "shown" : "hidden") + " (no context menu yet)");
    }
};
PlayerDesktop g_desktop;

class PlayerStopActions : public IStopActions {
public:
    void StopMovie() override {
        if (IPlayer* host = Host()) host->StopPlay();
    }
    void ShowTaskbar() override {}
    bool TaskbarAutoRestore() override { return false; }
    void SaveVariableSet(const char*) override {
        if (g_commands) g_commands->SaveDefaultVariableSet();
    }
    void RestoreWindowProcedures() override {}
    void ReleasePlugins() override {}
    void RemoveExtractedFiles() override {
        // The stop goes on: a working folder that cannot be handed over stays behind.
        TraceFailure("stop", kestrova::RemoveExtractedFiles(g_state, g_package, SystemProgramRunner(), ProgramResources()));
    }
    void UnloadForms() override { UnloadMenuForm(); }
};

void StopRun() {
    PlayerStopActions actions;
    RunStopSequence(actions, g_package.Settings);
}

PlayerServices WindowPlayerServices() {
    PlayerServices services;
    services.dispatchCommand = [](std::string_view command, std::string_view args) {
        if (g_commands) g_commands->OnCommand(command, args);
    };
    services.initMovieVariables = [] {
        if (g_commands) g_commands->InitMovieVariables();
    };
    services.checkEvents = [] {
        if (g_commands) g_commands->OnEventTimer();
    };
    services.setQuitting = [](bool quitting) {
        if (g_commands) g_commands->SetQuitting(quitting);
    };
    services.runStopSequence = StopRun;
    return services;
}

// Steps 13 to 16 of a start: the host is created, fitted, and started; the run goes on in events.
std::unique_ptr<CPlayer> StartHost() {
    auto player = std::make_unique<CPlayer>(g_state, g_package.Settings, WindowPlayerServices());
    SetHost(player.get());
    g_commands = std::make_unique<CommandDispatcher>(
        CommandContext{g_state, g_package, g_tables, *player, g_desktop, SystemRegistry(), SystemClock()});
    player->Create();
    float sx = 1, sy = 1, tx = 0, ty = 0;
    player->Adjust(sx, sy, tx, ty);
    g_state.Transform = {sx, sy, tx, ty};
    player->Start();
    return player;
}

}  // namespace

int RunPlayer() {
    Trace("start", "player starts");
    LoadMenuForm();
    Win32StartSystem system;
    MenuItems menu;
    StartRefusal refusal = BeginStart(system, g_state, g_package, menu);
    if (refusal != StartRefusal::None) {
        // A refused start ends as soon as no form is left; a message window keeps the process until
        // it closes itself.
        CleanUpRefusedStart(g_state);
        UnloadMenuForm();
        int code = RunMessageLoop();
        Trace("stop", "refused start ends");
        return code;
    }
    SetMenuItems(menu);

    if (PreparePackage(g_state, g_package, g_tables, SystemProgramRunner()) == PrepareResult::NoMovie) {
        // No movie to show: end in order, leaving nothing behind.
        Trace("start", "no movie in the package");
        StopRun();
        return RunMessageLoop();
    }
    std::unique_ptr<CPlayer> player = StartHost();
    if (!player->Form()) {
        // No window could be made: the run ends as if it had been quit.
        StopRun();
    }
    int code = RunMessageLoop();
    g_commands.reset();
    SetHost(nullptr);
    Trace("stop", "player ends");
    return code;
}

}  // namespace kestrova
