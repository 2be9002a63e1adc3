/*
 * Appends tab-separated timestamped lines to the file named by KESTROVA_TRACE. The file is opened
 * on the first call to Instance and closed at process exit, and every call does nothing while no
 * file is open.
 */
#include "platform/trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kestrova {
namespace {

struct TraceFile {
    std::FILE* file = nullptr;
    // Taken when the instance is built, so the times count from the first trace call.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    TraceFile() {
        const char* path = std::getenv("KESTROVA_TRACE");
        // Opens in append mode, so lines from earlier runs stay. An unset or empty variable leaves
        // file null.
        if (path && *path) file = std::fopen(path, "ab");
    }
    ~TraceFile() {
        if (file) std::fclose(file);
    }
};

TraceFile& Instance() {
    static TraceFile trace;
    return trace;
}

}  // namespace

bool TraceEnabled() { return Instance().file != nullptr; }

void Trace(std::string_view area, std::string_view detail) {
    TraceFile& t = Instance();
    if (!t.file) return;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.start);
    std::string line = std::to_string(ms.count()) + "\t" + std::string(area) + "\t" + std::string(detail) + "\n";
    std::fwrite(line.data(), 1, line.size(), t.file);
    std::fflush(t.file);  // a crash or a killed process still leaves every line written so far
}

void TraceFailure(std::string_view area, const Status& status) {
    // Writes only when the status holds an error.
    if (!status) Trace(area, status.error().message());
}

}  // namespace kestrova
