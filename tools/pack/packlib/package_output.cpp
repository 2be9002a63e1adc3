#include "tools/pack/packlib/package_output.h"

#include <cstdint>

#include "platform/files.h"
#include "startup/package_directory.h"
#include "startup/package_writer.h"
#include "startup/scrambler.h"
#include "startup/settings_record.h"
#include "tools/pack/packlib/zlib_stream.h"

namespace kestrova::pack {
namespace {

// Offsets and sizes are 32-bit signed numbers for the player, so the whole file stays below 2 GiB.
constexpr uint64_t kMaxPackageBytes = INT32_MAX;

class CountingOutput {
public:
    explicit CountingOutput(OutputFile& file) : m_file(file) {}
    bool Write(std::span<const uint8_t> bytes) {
        if (m_written + bytes.size() > kMaxPackageBytes) {
            m_tooLarge = true;
            return false;
        }
        if (!m_file.Write(bytes)) return false;
        m_written += bytes.size();
        return true;
    }
    bool Write(std::string_view text) { return Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }
    ByteSink Sink() {
        return [this](std::span<const uint8_t> bytes) { return Write(bytes); };
    }
    uint64_t Written() const { return m_written; }
    bool TooLarge() const { return m_tooLarge; }

private:
    OutputFile& m_file;
    uint64_t m_written = 0;
    bool m_tooLarge = false;
};

Status WriteEntry(const PlannedEntry& entry, CountingOutput& out) {
    if (entry.sourcePath.empty()) {
        if (!out.Write(entry.content)) return Fail("the output could not be written");
        return Success();
    }
    InputFile in;
    if (!in.Open(entry.sourcePath)) return Fail("cannot read " + entry.sourcePath);
    Status s = entry.compress ? DeflateFile(in, out.Sink()) : CopyRange(in, 0, in.Size(), out.Sink());
    if (!s) return s.error().Within(entry.sourcePath);
    return Success();
}

Result<WriteSummary> WriteAll(const ProjectPlan& plan, OutputFile& file) {
    CountingOutput out(file);
    WriteSummary summary;

    InputFile stub;
    if (!stub.Open(plan.stubPath)) return Fail("player stub not found: " + plan.stubPath);
    if (Status s = CopyRange(stub, 0, stub.Size(), out.Sink()); !s)
        return s.error().Within("player stub " + plan.stubPath);
    summary.stubSize = out.Written();

    std::vector<DirectoryEntry> directory;
    directory.push_back({"DAT", static_cast<int32_t>(summary.stubSize), std::string(kSettingsEntryName), {}, {}});
    const std::vector<uint8_t> record = EncodeSettingsRecord(plan.settings);
    if (!out.Write(record)) return Fail("the output could not be written");

    for (const PlannedEntry& entry : plan.entries) {
        const uint64_t start = out.Written();
        if (Status s = WriteEntry(entry, out); !s) {
            if (out.TooLarge()) return Fail("the package would reach 2 GiB, more than the player can address");
            return s.error().Within(entry.origin);
        }
        const uint64_t size = out.Written() - start;
        directory.push_back({entry.kind, static_cast<int32_t>(size), entry.name, {}, entry.subfolder});
        summary.entries.push_back({entry.kind, entry.name, entry.subfolder, start, size});
    }

    const std::string directoryText = ScrambleBytes(FormatDirectoryText(directory));
    if (!out.Write(directoryText) || !out.Write(FormatTrailer(directoryText.size()))) {
        if (out.TooLarge()) return Fail("the package would reach 2 GiB, more than the player can address");
        return Fail("the output could not be written");
    }
    summary.fileSize = out.Written();
    return summary;
}

}  // namespace

std::string PartialPathFor(std::string_view outputPath) {
    return std::string(outputPath) + ".partial";
}

Result<WriteSummary> WritePackage(const ProjectPlan& plan, std::string_view outputPath) {
    const std::string partial = PartialPathFor(outputPath);
    OutputFile file;
    if (!file.Create(partial)) return Fail("cannot create " + partial);
    Result<WriteSummary> result = WriteAll(plan, file);
    const bool closed = file.Close();
    if (!result || !closed) {
        RemoveFile(partial);
        if (!result) return result;
        return Fail("the output could not be written: " + partial);
    }
    if (!RenameReplacing(partial, outputPath)) {
        RemoveFile(partial);
        return Fail("cannot replace " + std::string(outputPath));
    }
    return result;
}

}  // namespace kestrova::pack
