#pragma once
// A reader over borrowed bytes that cannot read past its end: every read can fail and says so.
// Bit fields are read most significant bit first; any byte read first drops the unread bits of
// the current byte, because every record of the format that follows a bit field starts on a byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kestrova::swf {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : m_rest(bytes) {}

    [[nodiscard]] bool U8(uint8_t& out);
    [[nodiscard]] bool U16(uint16_t& out);
    [[nodiscard]] bool U32(uint32_t& out);
    [[nodiscard]] bool S16(int16_t& out);
    [[nodiscard]] bool F32(float& out);
    [[nodiscard]] bool F64(double& out);  // the action format's doubles: two 32-bit halves, high half first

    // Bit fields. Widths above 32 fail.
    [[nodiscard]] bool UB(unsigned bits, uint32_t& out);
    [[nodiscard]] bool SB(unsigned bits, int32_t& out);
    void AlignToByte() { m_bitsLeft = 0; }

    // A child reader over exactly n bytes, which are consumed here; nothing when fewer remain.
    std::optional<ByteReader> Take(size_t n);
    [[nodiscard]] bool Skip(size_t n);
    // Everything left, consumed.
    std::span<const uint8_t> TakeRest();
    // A NUL-terminated byte string; the terminator is consumed, not kept. Fails without one.
    [[nodiscard]] bool CString(std::string& out);

    size_t Remaining() const { return m_rest.size(); }
    bool AtEnd() const { return m_rest.empty(); }
    std::span<const uint8_t> Rest() const { return m_rest; }
    const uint8_t* Position() const { return m_rest.data(); }

private:
    std::span<const uint8_t> m_rest;
    uint8_t m_bitByte = 0;
    unsigned m_bitsLeft = 0;
};

}  // namespace kestrova::swf
