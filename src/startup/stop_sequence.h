#pragma once
// The end of a run, in its fixed order. Each step is carried out by the part that owns it; a step
// whose part does nothing for this project simply returns.

#include "startup/settings_record.h"

namespace kestrova {

class IStopActions {
public:
    virtual ~IStopActions() = default;
    virtual void StopMovie() = 0;
    virtual void ShowTaskbar() = 0;
    virtual bool TaskbarAutoRestore() = 0;
    virtual void SaveVariableSet(const char* setName) = 0;
    virtual void RestoreWindowProcedures() = 0;   // the host window's first, then the movie control's
    virtual void ReleasePlugins() = 0;
    virtual void RemoveExtractedFiles() = 0;
    virtual void UnloadForms() = 0;               // the menu, the console and the configuration dialog
};

// Runs once, when the movie form unloads.
void RunStopSequence(IStopActions& actions, const PlayerSettings& settings);

}  // namespace kestrova
