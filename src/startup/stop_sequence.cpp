/*
 * Ends a run through IStopActions in one fixed order, stopping the movie first and unloading the
 * forms last. The taskbar is shown again for a screen saver and also when TaskbarAutoRestore
 * reports true.
 */
#include "startup/stop_sequence.h"

#include "platform/trace.h"

namespace kestrova {

void RunStopSequence(IStopActions& actions, const PlayerSettings& settings) {
    Trace("stop", "stop sequence");
    actions.StopMovie();
    if (settings.IsScreenSaver == 1) actions.ShowTaskbar();
    // When both conditions hold, ShowTaskbar is called twice.
    if (actions.TaskbarAutoRestore()) actions.ShowTaskbar();
    actions.SaveVariableSet("default");
    actions.RestoreWindowProcedures();
    actions.ReleasePlugins();
    actions.RemoveExtractedFiles();
    actions.UnloadForms();
    Trace("stop", "stop sequence done");
}

}  // namespace kestrova
