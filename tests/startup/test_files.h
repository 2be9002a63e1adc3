/*
 * Gives each test its own empty folder under the system's temporary folder and deletes it, with
 * all it holds, when the object is destroyed. Paths are built from the process id and a running
 * count. The Write helpers put bytes or text into a file there and return its full path.
 */
#pragma once
// A scratch folder per test under the system's temporary folder, removed afterwards.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kestrova::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        // Shared by every ScratchFolder in the process, so two folders made in one run get
        // different names, such as kestrova-test-4711-1 and kestrova-test-4711-2.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("kestrova-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Clears anything left under the same name before creating the folder, so each test starts
        // empty.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string Path() const { return m_path.string(); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return File(name);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    std::filesystem::path m_path;
};

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace kestrova::testing
