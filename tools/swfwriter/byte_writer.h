#pragma once
// Little-endian bytes and most-significant-first bit fields, the way movie files store them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kestrova::swfwriter {

class ByteWriter {
public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F64(double v);   // the action format's order: high 32 bits first, each half little-endian
    void F32(float v);
    void Bytes(std::span<const uint8_t> bytes);
    void CString(std::string_view text);  // the bytes and a NUL

    // Bit fields, most significant bit first; byte writes flush a partial byte first.
    void UB(uint32_t value, unsigned bits);
    void SB(int32_t value, unsigned bits);
    void Align();

    const std::vector<uint8_t>& Data() { Align(); return m_data; }
    std::vector<uint8_t> Take() { Align(); return std::move(m_data); }
    size_t Size() const { return m_data.size(); }
    std::vector<uint8_t>& Raw() { return m_data; }

private:
    std::vector<uint8_t> m_data;
    uint8_t m_bitByte = 0;
    unsigned m_bitCount = 0;
};

// The fewest bits that hold a signed value (for SB fields), at least 1.
unsigned SignedBits(int32_t value);
// The fewest bits that hold an unsigned value.
unsigned UnsignedBits(uint32_t value);

}  // namespace kestrova::swfwriter
