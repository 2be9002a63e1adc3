#pragma once
// The executable's own icon as an .ico file, for the window and the tray icon: the icon image with
// resource id 30001 (else id 1) read straight out of the 32-bit Windows image.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova {

inline constexpr uint32_t kPlayerIconId = 30001;

// Reads exactly buffer.size() bytes at the offset of the image file; false when it has fewer.
using ImageReader = std::function<bool(uint64_t offset, std::span<uint8_t> buffer)>;

// The bytes of an .ico file holding that one image: a six-byte header, one sixteen-byte entry (32 x
// 32 pixels) and the image exactly as stored. Nothing for a file that is not a Windows image or
// holds no such icon; every offset is checked against the file.
std::optional<std::vector<uint8_t>> IconFileFromImage(const ImageReader& read);

// Writes the icon of the executable at exePath to iconPath; false when nothing usable was written.
bool SaveExeIcon(std::string_view exePath, std::string_view iconPath);

}  // namespace kestrova
