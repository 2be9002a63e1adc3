// Fuzz entry for the package reader: any bytes as a whole package file (directory, trailer and the
// settings record it points at), and the settings decoder on any record.
#include <cstdint>
#include <cstring>
#include <span>

#include "startup/package_directory.h"
#include "startup/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrova;
    auto readAt = [&](uint64_t offset, std::span<uint8_t> buffer) {
        if (offset > size || buffer.size() > size - offset) return false;
        std::memcpy(buffer.data(), data + offset, buffer.size());
        return true;
    };
    auto entries = ReadPackageDirectory(size, readAt);
    if (entries && !entries->empty() && (*entries)[0].Size >= 0) {
        uint8_t record[kSettingsRecordSize];
        if (readAt(static_cast<uint64_t>((*entries)[0].Size), record)) DecodeSettingsRecord(record);
    }
    if (size >= kSettingsRecordSize) DecodeSettingsRecord({data, kSettingsRecordSize});
    return 0;
}
