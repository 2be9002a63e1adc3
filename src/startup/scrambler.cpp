/*
 * Byte-level helpers for the settings record's scrambled text fields, plus CRC-32 and a base-34
 * name built from it. Scrambled fields are handled as strings of "0"/"1" characters. TextToBits
 * expands the bytes, the transforms reorder and mix the characters, and PackBits folds them back
 * into bytes. DecodeSettingsText undoes EncodeSettingsText for any rotation the encoder writes.
 */
#include "startup/scrambler.h"

#include <array>
#include <chrono>
#include <random>

namespace kestrova {
namespace {

using BitTable = std::array<std::array<char, 8>, 256>;

const BitTable& BitPatterns() {
    // Built once on first use; row code holds its bits most significant first, so row 5 is
    // "00000101".
    static const BitTable table = [] {
        BitTable t{};
        for (int code = 0; code < 256; ++code) {
            for (int bit = 0; bit < 8; ++bit) t[code][bit] = (code & (0x80 >> bit)) ? '1' : '0';
        }
        return t;
    }();
    return table;
}

std::string TextToBits(std::string_view text) {
    const BitTable& patterns = BitPatterns();
    std::string bits;
    bits.reserve(text.size() * 8);
    // Indexing through unsigned char keeps bytes at or above 0x80 from giving a negative row.
    for (unsigned char c : text) bits.append(patterns[c].data(), 8);
    return bits;
}

}  // namespace

std::string ScrambleBytes(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(static_cast<uint8_t>(c) ^ kScrambleXor);
    return out;
}

std::string ByteToBits(uint8_t code) { return std::string(BitPatterns()[code].data(), 8); }

uint8_t BitsToByte(std::string_view bits) {
    uint8_t value = 0;
    // Missing characters and anything other than "1" count as 0 bits, so "1" alone gives 0x80.
    for (size_t i = 0; i < 8 && i < bits.size(); ++i) {
        if (bits[i] == '1') value = static_cast<uint8_t>(value | (0x80 >> i));
    }
    return value;
}

std::string PackBits(std::string_view bits) {
    std::string out;
    out.reserve(bits.size() / 8);
    // A partial group at the end is dropped: 12 bits give one byte.
    for (size_t i = 0; i + 8 <= bits.size(); i += 8) out.push_back(static_cast<char>(BitsToByte(bits.substr(i, 8))));
    return out;
}

std::string DecodeSettingsText(std::string_view field) {
    if (field.empty()) return {};
    std::string bits = TextToBits(field);
    // The last byte is the rotation count. A 9-character field leaves 64 payload bits and yields
    // (9 - 1) / 2 = 4 characters.
    const size_t rotation = BitsToByte(std::string_view(bits).substr(bits.size() - 8));
    bits.resize(bits.size() - 8);
    const size_t length = bits.size();
    if (length == 0) return {};
    const size_t r = rotation % length;
    // Rotate left by r: the first r bits move to the end.
    std::string rotated = bits.substr(r) + bits.substr(0, r);
    // The encoder put each real bit at an even position before reversing, so stepping back from
    // the end by two skips the random filler bits.
    std::string kept;
    kept.reserve(length / 2);
    // Reversed, then every other bit from the first: position k of the reversed string is length-1-k.
    for (size_t k = 0; k < length; k += 2) kept.push_back(rotated[length - 1 - k]);
    return PackBits(kept);
}

std::string EncodeSettingsText(std::string_view text, int32_t length) {
    // One generator for the whole process, seeded on the first call.
    static std::mt19937 random(static_cast<uint32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        std::chrono::system_clock::now().time_since_epoch().count()));
    std::string padded(text);
    if (length > 0 && static_cast<size_t>(length) > padded.size()) padded.insert(0, length - padded.size(), ' ');

    // Example: "AB" with length 4 becomes "  AB", 32 bits and 64 mixed bits; with the rotation
    // byte that is 72 bits, 9 characters.
    const std::string bits = TextToBits(padded);
    std::string mixed;
    mixed.reserve(bits.size() * 2);
    std::bernoulli_distribution coin(0.5);
    for (char bit : bits) {
        mixed.push_back(bit);
        mixed.push_back(coin(random) ? '1' : '0');
    }
    std::string reversed(mixed.rbegin(), mixed.rend());
    const size_t total = reversed.size();
    const size_t most = std::min<size_t>(total, 255);
    size_t rotation = 0;
    // At most 255, so the count fits the trailing byte. An empty text gives rotation 0 and a
    // one-byte result that decodes to empty.
    if (most > 0) rotation = std::uniform_int_distribution<size_t>(1, most)(random);
    // Rotate right by the count: the last `rotation` characters move to the front.
    std::string rotated = reversed.substr(total - rotation) + reversed.substr(0, total - rotation);
    rotated += ByteToBits(static_cast<uint8_t>(rotation));
    return PackBits(rotated);
}

int32_t TextCrc32(std::string_view text) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) crc = table[(crc ^ c) & 0xFF] ^ (crc >> 8);
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

std::string NameHash(std::string_view text) {
    // The absolute value in 64 bits, so the one CRC whose magnitude has no 32-bit form still hashes.
    int64_t a = TextCrc32(text);
    if (a < 0) a = -a;
    std::string name;
    // The do-while gives "0" for a CRC of 0; a CRC of 35 gives the digits 1 and 1, "11".
    do {
        name.push_back(kNameAlphabet[static_cast<size_t>(a % 34)]);
        a /= 34;
    } while (a != 0);
    return name;
}

}  // namespace kestrova
