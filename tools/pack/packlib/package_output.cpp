/*
 * Turns a ProjectPlan into a package file. WritePackage first refuses an output that is one of the
 * plan's inputs. It then creates a ReplacingFile and streams every byte through a PackageWriter
 * whose sink writes into that file. WriteAll copies the stub, writes the settings, then writes
 * each planned entry (in-memory content, a raw copy or a deflated copy of a source file), closing
 * each with EndEntry before the writer's Finish. The file is committed only after all of that
 * succeeded.
 */
#include "tools/pack/packlib/package_output.h"

#include <cstdint>

#include "platform/files.h"
#include "startup/package_writer.h"
#include "tools/pack/packlib/zlib_stream.h"

namespace kestrova::pack {
namespace {

// The writer's own reason (2 GiB reached, the output's error) when its sink stopped a copy, else the
// copy's.
Error WriteError(const PackageWriter& writer, const Error& copyError) { return writer.WriteFailure().value_or(copyError); }

// Entries without a source path carry their bytes in content. A compressed entry is deflated
// straight into the writer's sink, so the size EndEntry later reports is the deflated length.
Status WriteEntry(const PlannedEntry& entry, PackageWriter& writer) {
    if (entry.sourcePath.empty()) return writer.Write(entry.content);
    InputFile in;
    TRY(in.Open(entry.sourcePath));
    Status s = entry.compress ? DeflateFile(in, writer.Sink()) : CopyRange(in, 0, in.Size(), writer.Sink());
    // When the writer's sink refused the bytes, the copy's error only says the copy stopped, so
    // WriteError prefers the writer's own reason.
    if (!s) return WriteError(writer, s.error().Within(entry.sourcePath));
    return Success();
}

Result<WriteSummary> WriteAll(const ProjectPlan& plan, ReplacingFile& file) {
    PackageWriter writer([&file](std::span<const uint8_t> bytes) { return file.Write(bytes); });
    WriteSummary summary;

    InputFile stub;
    if (!stub.Open(plan.stubPath)) return Fail("player stub not found: " + plan.stubPath, ErrorCode::NotFound);
    if (Status s = CopyRange(stub, 0, stub.Size(), writer.Sink()); !s) {
        return WriteError(writer, s.error()).Within("player stub " + plan.stubPath);
    }
    // Nothing but the stub has passed through the writer yet, so the byte count so far is exactly
    // the stub's length.
    summary.stubSize = writer.Written();
    // The settings record must come right behind the stub, before any entry, because its offset is
    // the stub length.
    TRY(writer.WriteSettings(plan.settings));

    for (const PlannedEntry& entry : plan.entries) {
        // Taken before the entry's bytes go out, so it is the entry's absolute offset in the
        // package.
        const uint64_t start = writer.Written();
        if (Status s = WriteEntry(entry, writer); !s) {
            // A TooLarge error concerns the package as a whole, so it is returned without the
            // entry's origin prepended.
            if (s.error().code() == ErrorCode::TooLarge) return s.error();
            return s.error().Within(entry.origin);
        }
        // EndEntry closes the bytes written since the last entry as one directory entry and
        // returns their count.
        const uint64_t size = writer.EndEntry(entry.kind, entry.name, entry.subfolder);
        summary.entries.push_back({entry.kind, entry.name, entry.subfolder, start, size});
    }
    TRY(writer.Finish());
    summary.fileSize = writer.Written();
    return summary;
}

}  // namespace

Status CheckOutputIsNoInput(const ProjectPlan& plan, std::string_view outputPath) {
    // By identity, not by spelling: "./show.exe", a link or another case can name the same file.
    const auto check = [&](const std::string& input, std::string_view what) -> Status {
        // Empty paths are skipped: an entry whose bytes live in memory has no source file to
        // collide with.
        if (!input.empty() && SameFile(input, outputPath)) {
            return Fail("the output " + std::string(outputPath) + " is " + std::string(what) + " (" + input +
                            "); write the package to another file",
                        ErrorCode::BadValue);
        }
        return Success();
    };
    TRY(check(plan.projectPath, "the project file"));
    TRY(check(plan.stubPath, "the player stub"));
    for (const PlannedEntry& entry : plan.entries) TRY(check(entry.sourcePath, "the file of " + entry.origin));
    return Success();
}

std::string PartialPathFor(std::string_view outputPath) { return std::string(outputPath) + ".partial"; }

Result<WriteSummary> WritePackage(const ProjectPlan& plan, std::string_view outputPath) {
    // Checked before Create, so an input that is also the output is never opened for writing.
    TRY(CheckOutputIsNoInput(plan, outputPath));
    ReplacingFile file;
    TRY(file.Create(outputPath));
    TRY_ASSIGN(WriteSummary summary, WriteAll(plan, file));
    TRY(file.Commit());
    return summary;
}

}  // namespace kestrova::pack
