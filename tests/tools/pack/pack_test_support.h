/*
 * Gives the pack tool's tests a throwaway folder, a way to run the tool's command line in-process,
 * and a reader that opens a built package through ReadPackageDirectory and DecodeSettingsRecord.
 * ProjectFolder owns a Scratch and fills it with a stub, a movie, a readme and two helper programs
 * when it is constructed. Its Build writes a project file and runs "build" with the package
 * written beside it, and Package names that output. ReadWithPlayerReaders finds the settings
 * record from the size of the directory's first entry. It then walks the remaining entries back to
 * back after that record. RunTool captures the exit code and both output streams into a CliRun.
 */
#pragma once
// Shared by the pack tool's tests: a scratch folder per test, running the tool's commands in-process,
// and reading a package back with the player's own readers.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "startup/package_directory.h"
#include "startup/settings_record.h"
#include "tools/pack/packlib/cli.h"

namespace kestrova::pack::testing {

class Scratch {
public:
    Scratch() {
        std::random_device random;
        // The random suffix keeps separate Scratch instances apart, and remove_all clears any
        // leftover folder that happens to share the name before it is created fresh.
        m_path = std::filesystem::temp_directory_path() / ("kestrova-pack-test-" + std::to_string(random()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~Scratch() {
        // The error_code overload keeps a failed cleanup from throwing out of the destructor,
        // which would terminate the test run.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted because each copy's destructor would remove the same folder.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Path() const { return m_path.string(); }
    // make_preferred turns separators into the platform's own, so paths handed to the tool look
    // native.
    std::string File(const std::string& relative) const { return (m_path / relative).make_preferred().string(); }

    // Parent folders are created first, so nested names like "player/kestrova.exe" need no setup;
    // binary mode keeps "\r\n" and other bytes exactly as given.
    std::string Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::path p = m_path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p.make_preferred().string();
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(std::filesystem::path(path)); }

// Bytes that look like nothing in particular, so a misplaced copy is noticed.
inline std::string Noise(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // A linear congruential step; the bits from 16 upward are taken because the low bits of
        // this recurrence repeat quickly, and a fixed seed gives the same bytes on every run.
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<char>(seed >> 16);
    }
    return out;
}

struct CliRun {
    // Stays -1 unless RunPackCli returns; the tests treat 0 as success.
    int code = -1;
    std::string out;
    std::string err;
};

inline CliRun RunTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    CliRun r;
    // Runs the tool against string streams, so its output can be compared as text without starting
    // a process.
    r.code = RunPackCli(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The package as the player sees it: directory and decoded settings record.
struct ReadBack {
    // Entry 0 describes the stub ("PLAYER.DAT"), and its Size is the stub's length.
    std::vector<DirectoryEntry> directory;
    PlayerSettings settings;
    // contents[i - 1] holds the bytes of directory[i].
    std::vector<std::string> contents;  // entries 2..N, stored bytes
};

inline ReadBack ReadWithPlayerReaders(const std::string& packagePath) {
    ReadBack back;
    InputFile file;
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; a failure is recorded and a partly filled ReadBack comes back.
    EXPECT_TRUE(file.Open(packagePath));
    auto directory = ReadPackageDirectory(file);
    EXPECT_TRUE(directory.has_value());
    if (!directory) return back;
    back.directory = *directory;
    std::vector<uint8_t> record(kSettingsRecordSize);
    // The record sits right after the stub, so the stub's size is its offset.
    EXPECT_TRUE(file.ReadAt(static_cast<uint64_t>(back.directory[0].Size), record));
    back.settings = DecodeSettingsRecord(record);
    // Entries follow the record back to back; with the 3000-byte stub the first entry starts at
    // 3000 + kSettingsRecordSize.
    uint64_t offset = static_cast<uint64_t>(back.directory[0].Size) + kSettingsRecordSize;
    for (size_t i = 1; i < back.directory.size(); ++i) {
        std::string bytes(static_cast<size_t>(back.directory[i].Size), '\0');
        if (!bytes.empty()) {
            EXPECT_TRUE(file.ReadAt(offset, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}));
        }
        back.contents.push_back(bytes);
        offset += bytes.size();
    }
    return back;
}

// A small project folder: a stub, a movie, a text file and the helper programs.
struct ProjectFolder {
    Scratch scratch;
    // Each file gets its own seed, so no two files share bytes and a swapped entry shows up.
    std::string stub = Noise(3000, 1);
    // "FWS" followed by version byte 6 is the uncompressed SWF signature.
    std::string movie = "FWS\x06" + Noise(200, 2);
    std::string readme = "Read me.\r\n";
    std::string inflate = "MZ inflate " + Noise(100, 3);
    std::string registrar = "MZ register " + Noise(100, 4);

    // Lays out the paths the project files refer to: stub and helpers under player/, the movie at
    // the top, the readme under docs/.
    ProjectFolder() {
        scratch.Write("player/kestrova.exe", stub);
        scratch.Write("player/inflate.exe", inflate);
        scratch.Write("player/Register.exe", registrar);
        scratch.Write("intro.swf", movie);
        scratch.Write("docs/readme.txt", readme);
    }
    // Writes the project file and builds it; the package lands beside it.
    CliRun Build(const std::string& json, const std::string& name = "show") {
        scratch.Write(name + ".json", json);
        return RunTool({"build", scratch.File(name + ".json"), "-o", scratch.File(name + ".exe")});
    }
    std::string Package(const std::string& name = "show") const { return scratch.File(name + ".exe"); }
};

}  // namespace kestrova::pack::testing
