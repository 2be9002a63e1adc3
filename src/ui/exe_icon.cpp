/*
 * Extracts an icon image from a 32-bit Windows executable and wraps it as a one-image .ico file.
 * FindResourceSection walks the PE headers to the .rsrc section header. IconImage descends the
 * three-level resource tree, type then id then language, to a data entry and reads the image
 * bytes. IconFileFromImage tries kPlayerIconId, then kFallbackIconId, and prepends the six-byte
 * header and the sixteen-byte entry. All reads go through ImageReader, which fails when the file
 * has fewer bytes than asked. SaveExeIcon supplies a reader over the file and writes the result
 * out.
 */
#include "ui/exe_icon.h"

#include <array>
#include <cstring>

#include "base/text.h"
#include "platform/files.h"

namespace kestrova {
namespace {

constexpr uint32_t kIconType = 3;              // RT_ICON
constexpr uint32_t kFallbackIconId = 1;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr size_t kSectionHeaderBytes = 40;
constexpr uint32_t kMaxIconBytes = 1u << 20;   // a larger "icon" is no icon
constexpr size_t kIconHeaderBytes = 22;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The top byte is widened to uint32_t before its shift, so bit 31 is never shifted into a signed
// int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

struct ResourceSection {
    uint64_t fileStart = 0;
    uint32_t virtualAddress = 0;
};

std::optional<ResourceSection> FindResourceSection(const ImageReader& read) {
    std::array<uint8_t, 4> word{};
    // Offset 60 of the DOS header holds the file offset of the PE signature.
    if (!read(60, word)) return std::nullopt;
    const uint64_t nt = U32(word.data());
    std::array<uint8_t, 24> fileHeader{};   // signature and the file header
    if (!read(nt, fileHeader) || std::memcmp(fileHeader.data(), "PE\0\0", 4) != 0) return std::nullopt;
    // The signature takes 4 bytes, so the section count at 6 and the optional header size at 20
    // are file header fields. The section table starts right after the optional header.
    const uint16_t sections = U16(&fileHeader[6]);
    const uint16_t optionalHeaderBytes = U16(&fileHeader[20]);
    std::optional<ResourceSection> found;
    uint64_t at = nt + 24 + optionalHeaderBytes;
    for (uint16_t i = 0; i < sections; ++i, at += kSectionHeaderBytes) {
        std::array<uint8_t, kSectionHeaderBytes> header{};
        if (!read(at, header)) return std::nullopt;
        std::string name(reinterpret_cast<const char*>(header.data()), 8);
        // Names shorter than 8 bytes are NUL-padded. An all-NUL name gives npos + 1, which is 0,
        // and so an empty name.
        name.erase(name.find_last_not_of('\0') + 1);
        // In the section header, offset 20 is the raw data's file offset and offset 12 is the
        // section's virtual address.
        if (EqualsNoCase(name, ".rsrc")) found = ResourceSection{U32(&header[20]), U32(&header[12])};   // the last wins
    }
    return found;
}

// The offset field of the directory entry with that id, or nothing. `first` takes the first entry
// whatever its id.
std::optional<uint32_t> FindEntry(const ImageReader& read, uint64_t directory, std::optional<uint32_t> id) {
    std::array<uint8_t, 16> header{};
    if (!read(directory, header)) return std::nullopt;
    // Named entries and id entries are counted together and searched in order. An entry's first
    // word is its name or id, and its second word is an offset whose top bit marks a subdirectory.
    const uint32_t count = static_cast<uint32_t>(U16(&header[12])) + U16(&header[14]);
    for (uint32_t i = 0; i < count; ++i) {
        std::array<uint8_t, 8> entry{};
        if (!read(directory + 16 + 8ull * i, entry)) return std::nullopt;
        if (!id || U32(entry.data()) == *id) return U32(&entry[4]);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> IconImage(const ImageReader& read, const ResourceSection& rsrc, uint32_t iconId) {
    auto types = FindEntry(read, rsrc.fileStart, kIconType);
    // The type level and the id level must both lead to subdirectories, and the language level
    // must lead to a data entry.
    if (!types || !(*types & kSubdirectoryBit)) return std::nullopt;
    auto names = FindEntry(read, rsrc.fileStart + (*types & ~kSubdirectoryBit), iconId);
    if (!names || !(*names & kSubdirectoryBit)) return std::nullopt;
    auto language = FindEntry(read, rsrc.fileStart + (*names & ~kSubdirectoryBit), std::nullopt);
    if (!language || (*language & kSubdirectoryBit)) return std::nullopt;
    std::array<uint8_t, 8> data{};
    if (!read(rsrc.fileStart + *language, data)) return std::nullopt;
    // A data entry holds a virtual address and a size. The address becomes a file offset relative
    // to the section: with virtualAddress 0x5000, fileStart 0x3000 and address 0x5200, the image
    // is read at file offset 0x3200.
    const uint32_t address = U32(data.data()), size = U32(&data[4]);
    // An address below the section's start would wrap the unsigned subtraction, so it is rejected
    // here.
    if (size == 0 || size > kMaxIconBytes || address < rsrc.virtualAddress) return std::nullopt;
    std::vector<uint8_t> image(size);
    if (!read(rsrc.fileStart + (address - rsrc.virtualAddress), image)) return std::nullopt;
    return image;
}

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, static_cast<uint16_t>(v));
    PutU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::optional<std::vector<uint8_t>> IconFileFromImage(const ImageReader& read) {
    auto rsrc = FindResourceSection(read);
    if (!rsrc) return std::nullopt;
    auto image = IconImage(read, *rsrc, kPlayerIconId);
    if (!image) image = IconImage(read, *rsrc, kFallbackIconId);
    if (!image) return std::nullopt;
    std::vector<uint8_t> ico;
    ico.reserve(kIconHeaderBytes + image->size());
    PutU16(ico, 0);   // reserved
    PutU16(ico, 1);   // an icon
    PutU16(ico, 1);   // one image
    // Width 32, height 32, no palette count, and the reserved byte.
    ico.insert(ico.end(), {32, 32, 0, 0});
    PutU16(ico, 0);   // planes
    PutU16(ico, 0);   // bits per pixel: the image says
    // The image's real size: a loader trusts this entry, so it must match what follows.
    PutU32(ico, static_cast<uint32_t>(image->size()));
    // The image starts at offset 22, right after the 6-byte header and the one 16-byte entry.
    PutU32(ico, kIconHeaderBytes);
    ico.insert(ico.end(), image->begin(), image->end());
    return ico;
}

bool SaveExeIcon(std::string_view exePath, std::string_view iconPath) {
    InputFile exe;
    if (!exe.Open(exePath)) return false;
    // The lambda turns ReadAt's status into the bool that ImageReader expects.
    auto ico = IconFileFromImage([&](uint64_t offset, std::span<uint8_t> buffer) { return exe.ReadAt(offset, buffer).ok(); });
    exe.Close();
    if (!ico) return false;
    OutputFile out;
    if (!out.Create(iconPath) || !out.Write(*ico)) return false;
    // The result of Close counts, so an error reported only at close also gives false.
    return out.Close().ok();
}

}  // namespace kestrova
