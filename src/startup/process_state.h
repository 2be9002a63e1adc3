#pragma once
// What start-up fixes once for the whole run and every other part reads.

#include <cstdint>
#include <string>
#include <vector>

#include "startup/package_directory.h"
#include "startup/settings_record.h"

namespace kestrova {

inline constexpr const char* kMakerKey = "Brantholm\\Kestrova";
inline constexpr const char* kProductKey = "Kestrova";

struct MovieTransform {
    double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
};

struct PrintSettings {
    std::string FontName = "Arial";
    std::string FontSize = "12";
    std::string Orientation = "1";
    int32_t MarginLeft = 1440, MarginTop = 1440, MarginRight = 1440, MarginBottom = 1440;
};

struct ProcessState {
    std::string ExePath;
    std::string OrgDir;
    std::string CommandLine;
    std::string RawCommandLine;   // as the system gave it, untrimmed
    bool PreviewMode = false;
    std::string WinTempDir;
    std::string TempDir;
    std::string SharedDir;
    std::string WinSysDir;
    std::string WinDir;
    std::string MakerKey = kMakerKey;
    std::string ProductKey = kProductKey;
    std::string MoviePath;
    int32_t MovieFrameRate = -1;
    int32_t MovieFrameCount = -1;
    MovieTransform Transform;
    PrintSettings Print;
    std::string LaunchWindowState = "NORMAL";
    std::string ProjectFilePath;
    std::string ProjectText;
};

// The package as read at start: the directory (entry 0 is the settings record) and the settings.
struct PackageState {
    std::vector<DirectoryEntry> Directory;
    int32_t DataStart = -1;
    PlayerSettings Settings;
    bool SettingsRead = false;
};

}  // namespace kestrova
