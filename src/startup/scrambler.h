#pragma once
// The package's light obfuscation and the short stable names made from texts. 8-bit texts: one
// character is one byte.

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr uint8_t kScrambleXor = 0x5A;
// Digit values 0 to 33 of NameHash: the digits and the capitals other than I and O.
inline constexpr std::string_view kNameAlphabet = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";

// XOR of every byte with kScrambleXor; its own inverse.
std::string ScrambleBytes(std::string_view text);

std::string ByteToBits(uint8_t code);          // 8 characters "0"/"1", most significant bit first
uint8_t BitsToByte(std::string_view bits);     // the first 8 characters of bits
std::string PackBits(std::string_view bits);   // one character per full run of 8 bits

// A scrambled settings field of n characters decodes to (n - 1) / 2 characters. A stored rotation
// larger than the bit length (never written by the encoder) rotates by its remainder.
std::string DecodeSettingsText(std::string_view field);

// The writer's side: the text, left-padded with blanks to `length` characters when shorter, becomes
// 2 * max(length, text length) + 1 characters of random filler bits, reversal and a random rotation.
std::string EncodeSettingsText(std::string_view text, int32_t length);

// The standard CRC-32 (zlib, PNG) of the bytes, returned with the same bits as a signed integer.
int32_t TextCrc32(std::string_view text);

// 1 to 7 characters of kNameAlphabet: |TextCrc32(text)| in base 34, least significant digit first.
std::string NameHash(std::string_view text);

}  // namespace kestrova
