/*
 * Collects bytes in a vector, plus one pending byte for bit fields. Every byte-level write first
 * calls Align, which flushes any partial byte padded with zero bits. Multi-byte integers are built
 * from U8 calls, so they come out little-endian.
 */
#include "tools/swfwriter/byte_writer.h"

#include <bit>

namespace kestrova::swfwriter {

void ByteWriter::U8(uint8_t v) {
    Align();
    m_data.push_back(v);
}

void ByteWriter::U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

void ByteWriter::F64(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    // The high word goes first, then the low word, each written as a little-endian U32.
    U32(static_cast<uint32_t>(bits >> 32));
    U32(static_cast<uint32_t>(bits));
}

void ByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::Bytes(std::span<const uint8_t> bytes) {
    Align();
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
}

void ByteWriter::CString(std::string_view text) {
    Align();
    m_data.insert(m_data.end(), text.begin(), text.end());
    m_data.push_back(0);
}

// Bits are shifted in from the top of `value`, so UB(5, 3) appends 1, 0, 1. Each full byte is
// flushed as soon as it is complete.
void ByteWriter::UB(uint32_t value, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) {
        m_bitByte = static_cast<uint8_t>((m_bitByte << 1) | ((value >> i) & 1u));
        if (++m_bitCount == 8) {
            m_data.push_back(m_bitByte);
            m_bitByte = 0;
            m_bitCount = 0;
        }
    }
}

void ByteWriter::SB(int32_t value, unsigned bits) { UB(static_cast<uint32_t>(value), bits); }

void ByteWriter::Align() {
    if (m_bitCount == 0) return;
    // Pending bits move to the top of the byte, so three pending bits 101 become 10100000.
    m_data.push_back(static_cast<uint8_t>(m_bitByte << (8 - m_bitCount)));
    m_bitByte = 0;
    m_bitCount = 0;
}

unsigned SignedBits(int32_t value) {
    // Negative values use the complement. For example, -5 becomes 4, which needs 3 bits, so 4 bits
    // in total (range -8..7). -1 becomes 0, which gives 1 bit.
    uint32_t magnitude = value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return UnsignedBits(magnitude) + 1;
}

// Zero needs zero bits, and 5 needs 3.
unsigned UnsignedBits(uint32_t value) { return static_cast<unsigned>(std::bit_width(value)); }

}  // namespace kestrova::swfwriter
