#include "app/player_run_win32.h"

#include <windows.h>

#include "app/stand_in_host_win32.h"
#include "app/start_system_win32.h"
#include "platform/forms.h"
#include "platform/processes.h"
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

class PlayerStopActions : public IStopActions {
public:
    void StopMovie() override {}
    void ShowTaskbar() override {}
    bool TaskbarAutoRestore() override { return false; }
    void SaveVariableSet(const char*) override {}
    void RestoreWindowProcedures() override {}
    void ReleasePlugins() override {}
    void RemoveExtractedFiles() override {
        kestrova::RemoveExtractedFiles(g_state, g_package, SystemProgramRunner(), ProgramResources());
    }
    void UnloadForms() override { UnloadMenuForm(); }
};

void OnHostUnload() {
    PlayerStopActions actions;
    RunStopSequence(actions, g_package.Settings);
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
        OnHostUnload();
        return RunMessageLoop();
    }
    if (!ShowStandInHost(g_state, g_package, OnHostUnload)) {
        OnHostUnload();
    }
    int code = RunMessageLoop();
    Trace("stop", "player ends");
    return code;
}

}  // namespace kestrova
