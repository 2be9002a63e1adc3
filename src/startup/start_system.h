#pragma once
// What the start sequence asks of the system. The Windows implementation is the real one; tests use a
// fake, so the sequence's decisions run natively.

#include <optional>
#include <string>
#include <string_view>

#include "platform/windows_version.h"

namespace kestrova {

class IStartSystem {
public:
    virtual ~IStartSystem() = default;
    virtual std::string ModulePath() = 0;
    virtual std::string RawCommandLine() = 0;        // the command tail, without the program's name
    virtual std::string TempPath() = 0;              // the system's temporary folder, as it reports it
    virtual std::optional<std::string> CommonFilesDir() = 0;
    virtual std::string SystemDir() = 0;
    virtual std::string WindowsDir() = 0;
    virtual bool OtherInstanceRunning() = 0;         // another instance of this program runs now
    virtual WindowsVersion Version() = 0;
    virtual bool DisplaySettingsOpen() = 0;          // a display-properties preview is open
    // Opens a self-closing message window and returns at once.
    virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;
};

}  // namespace kestrova
