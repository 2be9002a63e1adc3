/*
 * Declares the Windows implementation of IStartSystem, each method answered from live system
 * calls, plus a free version query.
 */
#pragma once
// The start sequence's view of a real Windows system.

#include "startup/start_system.h"

namespace kestrova {

class Win32StartSystem : public IStartSystem {
public:
    std::string ModulePath() override;
    std::string RawCommandLine() override;
    std::string TempPath() override;
    std::optional<std::string> CommonFilesDir() override;
    std::string SystemDir() override;
    std::string WindowsDir() override;
    bool OtherInstanceRunning() override;
    WindowsVersion Version() override;
    bool DisplaySettingsOpen() override;
    void ShowMessage(std::string_view caption, std::string_view text) override;
};

// Usable without an object; Win32StartSystem::Version forwards to it.
WindowsVersion QueryWindowsVersion();

}  // namespace kestrova
