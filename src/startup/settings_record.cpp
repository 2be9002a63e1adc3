/*
 * Describes the fixed-size player settings record as one table, kFields, mapping each
 * PlayerSettings member to a byte offset, width and kind. DecodeSettingsRecord and
 * EncodeSettingsRecord both walk that table. Numbers are 4-byte little-endian integers, and plain
 * texts are bytes padded with blanks. Scrambled texts go through DecodeSettingsText and
 * EncodeSettingsText. A new setting needs a member and a table entry whose offset follows the
 * previous field.
 */
#include "startup/settings_record.h"

#include <array>

#include "startup/scrambler.h"

namespace kestrova {
namespace {

using K = SettingsFieldKind;
using P = PlayerSettings;

// Each helper sets only the member pointer its kind uses and leaves the other null, which the
// decode and encode loops rely on.
constexpr SettingsField Num(const char* name, uint16_t offset, int32_t P::*member) {
    return {name, offset, 4, K::Number, member, nullptr};
}
constexpr SettingsField Txt(const char* name, uint16_t offset, uint16_t bytes, std::string P::*member) {
    return {name, offset, bytes, K::Text, nullptr, member};
}
constexpr SettingsField Scr(const char* name, uint16_t offset, uint16_t bytes, std::string P::*member) {
    return {name, offset, bytes, K::ScrambledText, nullptr, member};
}

// Fields lie back to back with no gaps: each offset is the previous offset plus its width, as 0 +
// 21 = 21 and 1536 + 80 = 1616. Scrambled widths are odd, 2k + 1 bytes for k characters, so 21
// bytes hold 10.
const std::array kFields = {
    Scr("HeaderText", 0, 21, &P::HeaderText),
    Num("IsScreenSaver", 21, &P::IsScreenSaver),
    Scr("ProjectName", 25, 161, &P::ProjectName),
    Scr("ProjectId", 186, 73, &P::ProjectId),
    Num("Reserved259", 259, &P::Reserved259),
    Num("UseSubfolders", 263, &P::UseSubfolders),
    Scr("Reserved267", 267, 1025, &P::Reserved267),
    Txt("Reserved1292", 1292, 11, &P::Reserved1292),
    Scr("Reserved1303", 1303, 81, &P::Reserved1303),
    Txt("Reserved1384", 1384, 11, &P::Reserved1384),
    Num("Reserved1395", 1395, &P::Reserved1395),
    Txt("Reserved1399", 1399, 11, &P::Reserved1399),
    Num("Reserved1410", 1410, &P::Reserved1410),
    Txt("Reserved1414", 1414, 11, &P::Reserved1414),
    Num("Reserved1425", 1425, &P::Reserved1425),
    Txt("Reserved1429", 1429, 11, &P::Reserved1429),
    Txt("MovieFile", 1440, 64, &P::MovieFile),
    Num("ScaleMode", 1504, &P::ScaleMode),
    Num("MovieExternal", 1508, &P::MovieExternal),
    Num("DragEnabled", 1512, &P::DragEnabled),
    Num("Transparent", 1516, &P::Transparent),
    Num("TrayIcon", 1520, &P::TrayIcon),
    Num("StartMinimized", 1524, &P::StartMinimized),
    Num("AlwaysOnTop", 1528, &P::AlwaysOnTop),
    Num("Bordered", 1532, &P::Bordered),
    Txt("Caption", 1536, 80, &P::Caption),
    Num("LockSize", 1616, &P::LockSize),
    Num("ShowInTaskbar", 1620, &P::ShowInTaskbar),
    Num("RightClickToMovie", 1624, &P::RightClickToMovie),
    Num("DisableTaskSwitch", 1628, &P::DisableTaskSwitch),
    Num("BlockSystemKeys", 1632, &P::BlockSystemKeys),
    Num("NoTitleBar", 1636, &P::NoTitleBar),
    Num("StartHidden", 1640, &P::StartHidden),
    Num("SingleInstance", 1644, &P::SingleInstance),
    Num("ConsolePlay", 1648, &P::ConsolePlay),
    Num("ConsoleStop", 1652, &P::ConsoleStop),
    Num("ConsoleSkip", 1656, &P::ConsoleSkip),
    Num("ConsoleExit", 1660, &P::ConsoleExit),
    Num("ConsoleCounter", 1664, &P::ConsoleCounter),
    Num("ConsoleSlider", 1668, &P::ConsoleSlider),
    Num("SizeMode", 1672, &P::SizeMode),
    Num("WidthPixels", 1676, &P::WidthPixels),
    Num("HeightPixels", 1680, &P::HeightPixels),
    Num("SizePercent", 1684, &P::SizePercent),
    Num("PosXPercent", 1688, &P::PosXPercent),
    Num("PosYPercent", 1692, &P::PosYPercent),
    Num("ExitOnEscape", 1696, &P::ExitOnEscape),
    Num("ExitOnAnyKey", 1700, &P::ExitOnAnyKey),
    Num("ExitHotKey", 1704, &P::ExitHotKey),
    Num("ExitHotKeyShift", 1708, &P::ExitHotKeyShift),
    Num("ExitHotKeyCode", 1712, &P::ExitHotKeyCode),
    Num("SaverTransparent", 1716, &P::SaverTransparent),
    Num("SaverIgnoreMouseMove", 1720, &P::SaverIgnoreMouseMove),
    Num("SaverIgnoreClick", 1724, &P::SaverIgnoreClick),
    Num("BackColor", 1728, &P::BackColor),
    Num("AutoPlay", 1732, &P::AutoPlay),
    Num("LoopMovie", 1736, &P::LoopMovie),
    Num("MenuEnabled", 1740, &P::MenuEnabled),
    Num("MenuMinimize", 1744, &P::MenuMinimize),
    Num("MenuOnTop", 1748, &P::MenuOnTop),
    Num("MenuConsole", 1752, &P::MenuConsole),
    Num("MenuQuality", 1756, &P::MenuQuality),
    Num("MenuConfigure", 1760, &P::MenuConfigure),
    Num("MenuQuit", 1764, &P::MenuQuit),
};

int32_t ReadInt32(std::span<const uint8_t> bytes, size_t at) {
    // Least significant byte first: 01 00 00 00 reads as 1 and FF FF FF FF as -1. The record size
    // check before the loop keeps at + 3 in range.
    uint32_t v = uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                 uint32_t(bytes[at + 3]) << 24;
    return static_cast<int32_t>(v);
}

void WriteInt32(std::vector<uint8_t>& out, size_t at, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    // The inverse of ReadInt32: byte i takes bits 8i to 8i + 7.
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string PadRight(std::string text, size_t width) {
    // Never shortens; text already at or past width comes back unchanged.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const SettingsField> SettingsFields() { return kFields; }

const SettingsField* FindSettingsField(std::string_view name) {
    for (const SettingsField& f : kFields) {
        // Exact, case-sensitive match; an unknown name gives nullptr.
        if (name == f.name) return &f;
    }
    return nullptr;
}

PlayerSettings DecodeSettingsRecord(std::span<const uint8_t> record) {
    PlayerSettings s;
    // A short record gives default settings as a whole, not a partly read set; bytes past the
    // record size are ignored.
    if (record.size() < kSettingsRecordSize) return s;
    for (const SettingsField& f : kFields) {
        if (f.kind == K::Number) {
            s.*f.number = ReadInt32(record, f.offset);
            continue;
        }
        std::string stored(reinterpret_cast<const char*>(record.data()) + f.offset, f.bytes);
        // Plain texts keep their stored blanks. A decoded scrambled text is padded back to the
        // stored width, so a 21-byte field gives 10 characters plus 11 blanks.
        s.*f.text = f.kind == K::ScrambledText ? PadRight(DecodeSettingsText(stored), f.bytes) : stored;
    }
    return s;
}

std::vector<uint8_t> EncodeSettingsRecord(const PlayerSettings& s) {
    // Starting from blanks makes any byte that no field writes a blank.
    std::vector<uint8_t> out(kSettingsRecordSize, ' ');
    for (const SettingsField& f : kFields) {
        if (f.kind == K::Number) {
            WriteInt32(out, f.offset, s.*f.number);
            continue;
        }
        // Cut first, because EncodeSettingsText pads a shorter text but keeps a longer one whole.
        std::string text = (s.*f.text).substr(0, f.TextLength());
        std::string stored = f.kind == K::ScrambledText
                                 ? EncodeSettingsText(text, static_cast<int32_t>(f.TextLength()))
                                 : PadRight(text, f.bytes);
        std::copy(stored.begin(), stored.end(), out.begin() + f.offset);
    }
    return out;
}

}  // namespace kestrova
