/*
 * Streams a package to its destination in order: stub bytes, WriteSettings, each entry's bytes
 * closed by EndEntry, then Finish. The running byte count gives the offsets and entry sizes. One
 * directory entry is collected per section, and Finish appends the scrambled directory and its
 * trailer. WriteSettings must come before the first EndEntry, or that entry would count the stub.
 */
#include "startup/package_writer.h"

#include "startup/package_format.h"
#include "startup/scrambler.h"

namespace kestrova {

std::string FormatTrailer(size_t length) {
    std::string trailer = std::to_string(length);
    // 137 becomes "137" followed by seven blanks.
    if (trailer.size() < kTrailerSize) trailer.append(kTrailerSize - trailer.size(), ' ');
    return trailer;
}

Status PackageWriter::Write(std::span<const uint8_t> bytes) {
    // The check comes before the destination sees any bytes, so a refused write adds nothing to
    // the package or to m_written.
    if (m_written + bytes.size() > kMaxPackageBytes) {
        m_failure = Fail("the package would reach 2 GiB, more than the player can address", ErrorCode::TooLarge);
        return *m_failure;
    }
    // The error is kept because a Sink caller sees only false and learns the reason from
    // WriteFailure.
    if (Status written = m_destination(bytes); !written) {
        m_failure = written.error();
        return written;
    }
    m_written += bytes.size();
    return Success();
}

ByteSink PackageWriter::Sink() {
    // The sink holds this writer's address, so it must not outlive the writer.
    return [this](std::span<const uint8_t> bytes) { return Write(bytes).ok(); };
}

Status PackageWriter::WriteSettings(const PlayerSettings& settings) {
    m_stubSize = m_written;
    // The record's offset fits 32 bits because Write caps the package at INT32_MAX.
    m_directory.push_back({std::string(kSettingsEntryKind), static_cast<int32_t>(m_stubSize),
                           std::string(kSettingsEntryName), {}, {}});
    TRY(Write(EncodeSettingsRecord(settings)));
    m_entryStart = m_written;
    return Success();
}

uint64_t PackageWriter::EndEntry(std::string kind, std::string fileName, std::string subfolder) {
    const uint64_t size = m_written - m_entryStart;
    m_directory.push_back({std::move(kind), static_cast<int32_t>(size), std::move(fileName), {}, std::move(subfolder)});
    m_entryStart = m_written;
    return size;
}

Status PackageWriter::Finish() {
    const std::string directory = ScrambleBytes(FormatDirectoryText(m_directory));
    TRY(Write(directory));
    // The trailer holds the length of the scrambled text, which is what the reader takes before
    // it.
    return Write(FormatTrailer(directory.size()));
}

std::vector<uint8_t> BuildPackage(const std::vector<uint8_t>& stub, const PlayerSettings& settings,
                                  const std::vector<PackedFile>& files) {
    std::vector<uint8_t> out;
    PackageWriter writer([&out](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return Success();
    });
    // Memory cannot fail to take bytes, and test packages stay far below 2 GiB.
    writer.Write(stub).IgnoreError();
    writer.WriteSettings(settings).IgnoreError();
    for (const PackedFile& f : files) {
        writer.Write(f.Bytes).IgnoreError();
        writer.EndEntry(f.Kind, f.FileName, f.Subfolder);
    }
    writer.Finish().IgnoreError();
    return out;
}

}  // namespace kestrova
