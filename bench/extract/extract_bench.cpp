// Extraction benchmark: a package of packed files (one large, many small) is extracted with
// ExtractFiles and, in the same run, copied with plain buffered C stdio into the same files. Reports
// the time ratio (median of several rounds, alternating; "ratio1" against copying the same bytes as
// one stream into one file) and the peak resident memory of extraction above the process's baseline
// (the larger of the in-run figure and that of a fresh process), for two package sizes to show that
// it does not grow with them.
//
//   kestrova_extract_bench [MiB=256] [work folder=system temporary folder]
//
// Everything it writes is removed before it ends.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "startup/extraction.h"
#include "startup/package_directory.h"
#include "startup/package_writer.h"
#include "startup/scrambler.h"

namespace fs = std::filesystem;
using namespace kestrova;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kStubBytes = 64 * 1024;
constexpr size_t kCopyBuffer = 524288;
constexpr int kRounds = 3;

struct Layout {
    std::vector<DirectoryEntry> entries;   // entry 0 is the settings record
    uint64_t dataBytes = 0;
};

// Half the bytes in one large file, the rest in files of 1 to 64 KiB.
Layout MakeLayout(uint64_t totalBytes) {
    Layout l;
    l.entries.push_back({"DAT", static_cast<int32_t>(kStubBytes), "PLAYER.DAT", "", ""});
    const uint64_t large = totalBytes / 2;
    l.entries.push_back({"SWF", static_cast<int32_t>(large), "large.swf", "", ""});
    uint64_t rest = totalBytes - large;
    uint32_t seed = 12345;
    for (int i = 0; rest > 0; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint64_t size = std::min<uint64_t>(rest, 1024 + (seed >> 8) % (63 * 1024));
        l.entries.push_back({"BIN", static_cast<int32_t>(size), "small" + std::to_string(i) + ".bin", "", ""});
        rest -= size;
    }
    l.dataBytes = totalBytes;
    return l;
}

// Writes the package piece by piece through a small buffer (never the whole package in memory).
void WritePackage(const std::string& path, const Layout& l) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::vector<uint8_t> buffer(1 << 20);
    std::fill(buffer.begin(), buffer.begin() + kStubBytes, 'M');
    std::fwrite(buffer.data(), 1, kStubBytes, out);
    const std::vector<uint8_t> record = EncodeSettingsRecord(PlayerSettings{});
    std::fwrite(record.data(), 1, record.size(), out);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint64_t left = l.dataBytes; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        for (size_t i = 0; i + 8 <= buffer.size(); i += 8) {   // incompressible filler
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            std::memcpy(buffer.data() + i, &x, 8);
        }
        std::fwrite(buffer.data(), 1, n, out);
        left -= n;
    }
    const std::string directory = ScrambleBytes(FormatDirectoryText(l.entries));
    std::fwrite(directory.data(), 1, directory.size(), out);
    const std::string trailer = FormatTrailer(directory.size());
    std::fwrite(trailer.data(), 1, trailer.size(), out);
    std::fclose(out);
}

void PlainCopy(const std::string& package, const Layout& l, const std::string& folder) {
    std::FILE* in = std::fopen(package.c_str(), "rb");
    std::fseek(in, static_cast<long>(kStubBytes + kSettingsRecordSize), SEEK_SET);
    std::vector<char> buffer(kCopyBuffer);
    for (size_t i = 1; i < l.entries.size(); ++i) {
        std::FILE* out = std::fopen((folder + "/" + l.entries[i].FileName).c_str(), "wb");
        for (uint64_t left = static_cast<uint64_t>(l.entries[i].Size); left > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
            if (std::fread(buffer.data(), 1, n, in) != n) std::abort();
            std::fwrite(buffer.data(), 1, n, out);
            left -= n;
        }
        std::fclose(out);
    }
    std::fclose(in);
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// The peak resident size is reset here, so the next VmHWM is the peak of what follows.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void FreshFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    sync();   // the last round's writes reach the disk outside the timed part
}

struct Measurement {
    double extractSeconds, copySeconds, singleCopySeconds;
    long peakAboveBaselineKiB;
    size_t files;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Measurement Measure(const std::string& work, uint64_t totalBytes) {
    const Layout layout = MakeLayout(totalBytes);
    const std::string package = work + "/show.exe";
    const std::string out = work + "/out";
    WritePackage(package, layout);
    FreshFolder(out);

    ProcessState state;
    state.ExePath = package;
    state.TempDir = out;
    PackageState base;
    {
        InputFile exe;
        if (!exe.Open(package)) return {};
        base.Directory = *ReadPackageDirectory(exe);
        base.DataStart = static_cast<int32_t>(kStubBytes + kSettingsRecordSize);
    }
    PlainCopy(package, layout, out);   // warm the page cache for both contenders
    FreshFolder(out);

    std::vector<double> extract, copy, single;
    long peak = 0;
    for (int round = 0; round < kRounds; ++round) {
        Clock::time_point t0 = Clock::now();
        PlainCopy(package, layout, out);
        copy.push_back(Seconds(Clock::now() - t0));
        FreshFolder(out);

        PackageState extracted = base;
        const long baseline = StatusKiB("VmRSS:");
        ResetPeak();
        t0 = Clock::now();
        if (!ExtractFiles(state, extracted)) return {};
        extract.push_back(Seconds(Clock::now() - t0));
        peak = std::max(peak, StatusKiB("VmHWM:") - baseline);
        FreshFolder(out);

        // The same bytes as one stream into one file: no per-file cost at all.
        Layout one;
        one.entries = {layout.entries[0], {"BIN", static_cast<int32_t>(layout.dataBytes), "all.bin", "", ""}};
        t0 = Clock::now();
        PlainCopy(package, one, out);
        single.push_back(Seconds(Clock::now() - t0));
        FreshFolder(out);
    }
    // Peak memory once more in a fresh process, whose heap holds nothing earlier rounds freed.
    const std::string command = fs::read_symlink("/proc/self/exe").string() + " --peak " + package + " " + out;
    if (std::FILE* child = popen(command.c_str(), "r")) {
        long fresh = -1;
        if (std::fscanf(child, "%ld", &fresh) == 1) peak = std::max(peak, fresh);
        pclose(child);
    }
    FreshFolder(out);
    fs::remove(package);
    return {Median(extract), Median(copy), Median(single), peak, layout.entries.size() - 1};
}

// The child's part: extract once and print the peak resident size above the baseline, in KiB.
int PeakOfOneExtraction(const std::string& package, const std::string& out) {
    ProcessState state;
    state.ExePath = package;
    state.TempDir = out;
    PackageState extracted;
    InputFile exe;
    if (!exe.Open(package)) return 1;
    extracted.Directory = *ReadPackageDirectory(exe);
    exe.Close();
    extracted.DataStart = static_cast<int32_t>(kStubBytes + kSettingsRecordSize);
    const long baseline = StatusKiB("VmRSS:");
    ResetPeak();
    if (!ExtractFiles(state, extracted)) return 1;
    std::printf("%ld\n", StatusKiB("VmHWM:") - baseline);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") return PeakOfOneExtraction(argv[2], argv[3]);
    const uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
    const std::string work = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                             ("kestrova-extract-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::printf("extraction benchmark, work folder %s\n", work.c_str());
    std::printf("%8s %7s %11s %11s %11s %7s %7s %14s\n", "package", "files", "extract s", "copy s", "1-file s",
                "ratio", "ratio1", "peak KiB+base");
    for (uint64_t size : {mib / 8, mib}) {
        const Measurement r = Measure(work, size << 20);
        std::printf("%5llu MiB %7zu %11.3f %11.3f %11.3f %7.2f %7.2f %14ld\n", static_cast<unsigned long long>(size),
                    r.files, r.extractSeconds, r.copySeconds, r.singleCopySeconds, r.extractSeconds / r.copySeconds,
                    r.extractSeconds / r.singleCopySeconds, r.peakAboveBaselineKiB);
    }
    fs::remove_all(work);
    return 0;
}
