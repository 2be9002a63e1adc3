/*
 * Reads little-endian integers, floats, bit fields and NUL-terminated strings from a span that
 * shrinks from the front. Every read checks the remaining length before touching bytes. Byte-level
 * reads first discard any partly consumed bit byte, while UB and SB share that byte across
 * consecutive fields.
 */
#include "movie/swf/byte_reader.h"

#include <bit>
#include <cstring>

namespace kestrova::swf {

bool ByteReader::U8(uint8_t& out) {
    AlignToByte();
    if (m_rest.empty()) return false;
    out = m_rest[0];
    m_rest = m_rest.subspan(1);
    return true;
}

bool ByteReader::U16(uint16_t& out) {
    AlignToByte();
    if (m_rest.size() < 2) return false;
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    out = static_cast<uint16_t>(m_rest[0] | (m_rest[1] << 8));
    m_rest = m_rest.subspan(2);
    return true;
}

bool ByteReader::U32(uint32_t& out) {
    AlignToByte();
    if (m_rest.size() < 4) return false;
    out = static_cast<uint32_t>(m_rest[0]) | (static_cast<uint32_t>(m_rest[1]) << 8) |
          (static_cast<uint32_t>(m_rest[2]) << 16) | (static_cast<uint32_t>(m_rest[3]) << 24);
    m_rest = m_rest.subspan(4);
    return true;
}

bool ByteReader::S16(int16_t& out) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    out = static_cast<int16_t>(u);
    return true;
}

bool ByteReader::F32(float& out) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    out = std::bit_cast<float>(u);
    return true;
}

bool ByteReader::F64(double& out) {
    uint32_t high = 0, low = 0;
    if (!U32(high) || !U32(low)) return false;
    // The first word read is the high half, joined as high shifted by 32 or-ed with low before the
    // bit cast.
    out = std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low);
    return true;
}

bool ByteReader::UB(unsigned bits, uint32_t& out) {
    if (bits > 32) return false;
    // Whole bytes' worth at a time: matrices and shapes are long runs of bit fields.
    if (bits > m_bitsLeft + 8 * m_rest.size()) return false;
    // Because availability was checked up front, the loop never reads an empty span, and a failed
    // read consumes no bits.
    uint64_t value = 0;
    while (bits > 0) {
        if (m_bitsLeft == 0) {
            m_bitByte = m_rest[0];
            m_rest = m_rest.subspan(1);
            m_bitsLeft = 8;
        }
        unsigned take = bits < m_bitsLeft ? bits : m_bitsLeft;
        // Takes the top unread bits of the current byte: with byte 0b10110011 and 8 bits left, a
        // 3-bit read gives 0b101 and leaves five bits for the next field.
        unsigned shifted = static_cast<unsigned>(m_bitByte >> (m_bitsLeft - take)) & ((1u << take) - 1);
        value = (value << take) | shifted;
        m_bitsLeft -= take;
        bits -= take;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

bool ByteReader::SB(unsigned bits, int32_t& out) {
    uint32_t raw = 0;
    if (!UB(bits, raw)) return false;
    if (bits == 0) {
        out = 0;
    } else if (bits < 32 && (raw & (1u << (bits - 1)))) {
        out = static_cast<int32_t>(raw | ~((1u << bits) - 1));  // sign-extend
    } else {
        out = static_cast<int32_t>(raw);
    }
    return true;
}

std::optional<ByteReader> ByteReader::Take(size_t n) {
    AlignToByte();
    if (n > m_rest.size()) return std::nullopt;
    // The child covers exactly the next n bytes and the parent moves past them, so reads inside
    // the child cannot shift the parent's position.
    ByteReader child(m_rest.first(n));
    m_rest = m_rest.subspan(n);
    return child;
}

bool ByteReader::Skip(size_t n) {
    AlignToByte();
    if (n > m_rest.size()) return false;
    m_rest = m_rest.subspan(n);
    return true;
}

std::span<const uint8_t> ByteReader::TakeRest() {
    AlignToByte();
    auto rest = m_rest;
    m_rest = {};
    return rest;
}

bool ByteReader::CString(std::string& out) {
    AlignToByte();
    const void* nul = m_rest.empty() ? nullptr : std::memchr(m_rest.data(), 0, m_rest.size());
    if (!nul) return false;
    size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_rest.data());
    out.assign(reinterpret_cast<const char*>(m_rest.data()), length);
    // Skipping length plus one consumes the terminator; an empty string consumes only the NUL.
    m_rest = m_rest.subspan(length + 1);
    return true;
}

}  // namespace kestrova::swf
