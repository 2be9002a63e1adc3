/*
 * Tests IconFileFromImage, which reads a Windows executable through a read callback and rebuilds
 * one RT_ICON image as a .ico file. It prefers kPlayerIconId and falls back to icon 1.
 * ImageBuilder lays out a minimal image in memory: Icons writes the resource tree, and Reader
 * exposes the bytes as an ImageReader with bounds checks. The tests check which icon is picked,
 * the exact 22-byte ICO header, and several images that must yield no icon.
 */
#include "ui/exe_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kestrova {
namespace {

// A minimal 32-bit Windows image: DOS header, NT headers with a 224-byte optional header, one
// section ".rsrc" at file offset 0x200 mapped at 0x3000, and a resource tree of RT_ICON entries.
class ImageBuilder {
public:
    // Little-endian, growing the buffer first; resize zero-fills, so any byte never written reads
    // as 0.
    void Put16(size_t at, uint16_t v) { Grow(at + 2); bytes[at] = v & 255; bytes[at + 1] = v >> 8; }
    void Put32(size_t at, uint32_t v) { Put16(at, v & 0xFFFF); Put16(at + 2, v >> 16); }
    void Grow(size_t n) { if (bytes.size() < n) bytes.resize(n); }

    static constexpr size_t kNt = 0x80, kRsrc = 0x200;
    static constexpr uint32_t kRsrcVa = 0x3000;

    // Offset 60 holds the offset of the NT headers. kNt+6 is the section count and kNt+20 the
    // optional header size. The section header follows at kNt+24+224 = 0x178, with the virtual
    // address at +12 and the file offset at +20. The name is copied without its terminator, the
    // rest already being zero.
    ImageBuilder(const char* sectionName = ".rsrc") {
        Grow(kRsrc);
        Put32(60, kNt);
        std::memcpy(&bytes[kNt], "PE\0\0", 4);
        Put16(kNt + 6, 1);       // one section
        Put16(kNt + 20, 224);    // optional header
        const size_t section = kNt + 24 + 224;
        std::memcpy(&bytes[section], sectionName, std::strlen(sectionName));
        Put32(section + 12, kRsrcVa);
        Put32(section + 20, kRsrc);
    }

    // A directory at `at` (from the resource start) with entries (id, offset).
    void Directory(size_t at, std::vector<std::pair<uint32_t, uint32_t>> entries) {
        // A resource directory has 12 bytes of fields, then a two-byte count of named entries
        // (left 0) and the count of id entries at +14. Its 8-byte entries start at +16: an id,
        // then an offset.
        Put16(kRsrc + at + 14, static_cast<uint16_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            Put32(kRsrc + at + 16 + 8 * i, entries[i].first);
            Put32(kRsrc + at + 16 + 8 * i + 4, entries[i].second);
        }
    }

    // The tree: RT_ICON -> the given icon ids -> one language each -> data entries with images.
    void Icons(std::vector<std::pair<uint32_t, std::vector<uint8_t>>> icons) {
        // A set high bit marks an entry's offset as pointing to a subdirectory rather than a data
        // entry.
        constexpr uint32_t sub = 0x80000000u;
        // Type 14 points at 0x100, which is never written, so it is a directory with no entries;
        // type 3 (RT_ICON) leads to the id directory at 0x20.
        Directory(0, {{14, sub | 0x100}, {3, sub | 0x20}});   // an RT_GROUP_ICON entry first
        std::vector<std::pair<uint32_t, uint32_t>> names;
        // For two icons the language directories sit at 0x40 and 0x60, and their data entries at
        // 0x300 and 0x310. The images are packed one after another from 0x400.
        for (size_t i = 0; i < icons.size(); ++i) names.push_back({icons[i].first, sub | (0x40 + 0x20 * uint32_t(i))});
        Directory(0x20, names);
        size_t image = 0x400;
        for (size_t i = 0; i < icons.size(); ++i) {
            const size_t language = 0x40 + 0x20 * i, data = 0x300 + 0x10 * i;
            Directory(language, {{0x409, static_cast<uint32_t>(data)}});
            // A data entry holds a virtual address, so the reader must map it back to a file
            // offset: 0x200 + (address - 0x3000).
            Put32(kRsrc + data, kRsrcVa + static_cast<uint32_t>(image));
            Put32(kRsrc + data + 4, static_cast<uint32_t>(icons[i].second.size()));
            Grow(kRsrc + image + icons[i].second.size());
            std::memcpy(&bytes[kRsrc + image], icons[i].second.data(), icons[i].second.size());
            image += icons[i].second.size();
        }
    }

    ImageReader Reader() const {
        return [this](uint64_t offset, std::span<uint8_t> out) {
            // Comparing out.size() with the remaining bytes, rather than offset + size with the
            // buffer size, keeps a huge offset from wrapping around.
            if (offset > bytes.size() || bytes.size() - offset < out.size()) return false;
            std::memcpy(out.data(), bytes.data() + offset, out.size());
            return true;
        };
    }

    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> Image(uint8_t fill, size_t size) { return std::vector<uint8_t>(size, fill); }

TEST(IconFileFromImage, ThePlayersOwnIconComesFirst) {
    ImageBuilder exe;
    // 2216 is 0x08A8, which appears as bytes 0xA8 0x08 at offset 14 of the header. The header is 6
    // bytes plus one 16-byte entry, so the image starts at offset 22.
    exe.Icons({{1, Image(0x11, 40)}, {kPlayerIconId, Image(0x22, 2216)}});
    auto ico = IconFileFromImage(exe.Reader());
    ASSERT_TRUE(ico);
    ASSERT_EQ(ico->size(), 22u + 2216u);
    const std::vector<uint8_t> header{0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 0, 0, 0, 0, 0xA8, 0x08, 0, 0, 22, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(ico->begin(), ico->begin() + 22), header);
    EXPECT_EQ((*ico)[22], 0x22);
    EXPECT_EQ(ico->back(), 0x22);
}

TEST(IconFileFromImage, IconOneWhenThePlayersIsMissing) {
    ImageBuilder exe;
    exe.Icons({{7, Image(0x33, 10)}, {1, Image(0x11, 40)}});
    auto ico = IconFileFromImage(exe.Reader());
    ASSERT_TRUE(ico);
    EXPECT_EQ(ico->size(), 22u + 40u);
    // Byte 14 is the low byte of the entry's image size; the whole 40-byte image follows the
    // header.
    EXPECT_EQ((*ico)[14], 40);   // the entry gives the image's real size
    EXPECT_EQ((*ico)[22], 0x11);
}

TEST(IconFileFromImage, NothingUsable) {
    // The failures come from a section named ".data", a broken "PE" signature, a data entry moved
    // 1 MiB past the file, an NT header offset far beyond the file, and an empty buffer.
    struct Case { const char* name; std::function<void(ImageBuilder&)> make; const char* section; };
    const Case cases[] = {
        {"no icon 30001 or 1", [](ImageBuilder& b) { b.Icons({{7, Image(1, 10)}}); }, ".rsrc"},
        {"no resource section", [](ImageBuilder& b) { b.Icons({{1, Image(1, 10)}}); }, ".data"},
        {"not a Windows image", [](ImageBuilder& b) { b.Icons({{1, Image(1, 10)}}); b.bytes[ImageBuilder::kNt] = 'X'; }, ".rsrc"},
        {"image beyond the file", [](ImageBuilder& b) {
             b.Icons({{1, Image(1, 10)}});
             b.Put32(ImageBuilder::kRsrc + 0x300, ImageBuilder::kRsrcVa + 0x100000);
         }, ".rsrc"},
        {"NT headers beyond the file", [](ImageBuilder& b) { b.Put32(60, 0x7FFFFFF0); }, ".rsrc"},
        {"empty file", [](ImageBuilder& b) { b.bytes.clear(); }, ".rsrc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageBuilder exe(c.section);
        c.make(exe);
        EXPECT_FALSE(IconFileFromImage(exe.Reader()));
    }
}

}  // namespace
}  // namespace kestrova
