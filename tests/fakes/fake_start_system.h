/*
 * Stands in for the start system in tests. Each query returns the public field a test set
 * beforehand, and ShowMessage appends its caption and text to messages instead of showing
 * anything, so a test can check what was reported and in what order.
 */
#pragma once
// A start system whose answers a test sets; it records the messages it was asked to show.

#include <string>
#include <utility>
#include <vector>

#include "startup/start_system.h"

namespace kestrova::testing {

class FakeStartSystem : public IStartSystem {
public:
    std::string modulePath;
    std::string rawCommandLine;
    std::string tempPath;
    std::optional<std::string> commonFilesDir;
    // Only systemDir and windowsDir have defaults. The other strings start empty and
    // commonFilesDir starts unset, so a test that depends on them must set them first.
    std::string systemDir = "C:\\WINDOWS\\system32";
    std::string windowsDir = "C:\\WINDOWS";
    bool otherInstance = false;
    WindowsVersion version;
    bool displaySettingsOpen = false;
    std::vector<std::pair<std::string, std::string>> messages;

    std::string ModulePath() override { return modulePath; }
    std::string RawCommandLine() override { return rawCommandLine; }
    std::string TempPath() override { return tempPath; }
    std::optional<std::string> CommonFilesDir() override { return commonFilesDir; }
    std::string SystemDir() override { return systemDir; }
    std::string WindowsDir() override { return windowsDir; }
    bool OtherInstanceRunning() override { return otherInstance; }
    WindowsVersion Version() override { return version; }
    bool DisplaySettingsOpen() override { return displaySettingsOpen; }
    void ShowMessage(std::string_view caption, std::string_view text) override {
        messages.emplace_back(std::string(caption), std::string(text));
    }
};

}  // namespace kestrova::testing
