#pragma once
// What the startup tests build their packages from: zlib-compressed payloads and a package
// written into a scratch folder, read back the way the player's start reads its own program file.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "startup/package_directory.h"
#include "startup/package_writer.h"
#include "startup/process_state.h"
#include "test_files.h"

namespace kestrova::testing {

// A zlib stream of `bytes`, as the packer stores a compressed file or a compressed movie body.
inline std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress(out.data(), &size, bytes.data(), bytes.size()), Z_OK);
    out.resize(size);
    return out;
}

// The folders of a start, all inside `scratch`, as the player spells paths (a backslash between
// names): the program at org\show.exe, the working folder K7, the shared folder at `shared` (given
// with "/") and the Windows folder at WINDOWS. The program's, working and shared folders are made;
// whether the Windows folder exists is left to the test.
inline void UseScratchFolders(const ScratchFolder& scratch, ProcessState& state, const std::string& shared) {
    const auto at = [&](std::string relative) {
        for (char& c : relative) {
            if (c == '/') c = '\\';
        }
        return scratch.Path() + "\\" + relative;
    };
    state.WinTempDir = scratch.Path();
    state.TempDir = at("K7");
    state.SharedDir = at(shared);
    state.WinDir = at("WINDOWS");
    state.OrgDir = at("org");
    state.ExePath = at("org/show.exe");
    for (const std::string& f : {std::string("K7"), shared, std::string("org")}) {
        std::filesystem::create_directories(scratch.File(f));
    }
}

// Writes a package with the two-byte stub "MZ" to `relative` in `scratch` and fills `package` from
// it through `exePath` (the player's spelling of the same file).
inline void WritePackage(const ScratchFolder& scratch, const std::string& relative, const std::string& exePath,
                         const PlayerSettings& settings, const std::vector<PackedFile>& files, PackageState& package) {
    scratch.Write(relative, BuildPackage(Bytes("MZ"), settings, files));
    InputFile exe;
    ASSERT_TRUE(exe.Open(exePath));
    package.Directory = *ReadPackageDirectory(exe);
    package.Settings = settings;
    package.DataStart = 2 + static_cast<int32_t>(kSettingsRecordSize);
}

}  // namespace kestrova::testing
