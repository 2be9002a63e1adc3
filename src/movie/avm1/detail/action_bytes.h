// Bounds-checked reading of one action's payload. Every read can fail; a failed read leaves the
// value at its default so a truncated action acts as if its fields were zero or empty.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrova::avm1::detail {

class PayloadReader {
public:
    PayloadReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool U8(uint8_t& out) {
        if (m_pos + 1 > m_size) return Fail();
        out = m_data[m_pos++];
        return true;
    }
    bool U16(uint16_t& out) {
        if (m_pos + 2 > m_size) return Fail();
        out = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool S16(int16_t& out) {
        uint16_t u = 0;
        if (!U16(u)) return false;
        out = static_cast<int16_t>(u);
        return true;
    }
    bool U32(uint32_t& out) {
        if (m_pos + 4 > m_size) return Fail();
        out = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
              (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return true;
    }
    bool F32(float& out) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        std::memcpy(&out, &u, 4);
        return true;
    }
    // Push doubles are stored as two little-endian 32-bit halves, high half first.
    bool F64Swapped(double& out) {
        uint32_t hi = 0, lo = 0;
        if (!U32(hi) || !U32(lo)) return false;
        const uint64_t bits = (static_cast<uint64_t>(hi) << 32) | lo;
        std::memcpy(&out, &bits, 8);
        return true;
    }
    // A zero-terminated string; an unterminated one runs to the end of the payload.
    bool Str(std::string_view& out) {
        if (m_pos >= m_size) return Fail();
        const auto* start = m_data + m_pos;
        const void* zero = std::memchr(start, 0, m_size - m_pos);
        const size_t len = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : m_size - m_pos;
        out = std::string_view(reinterpret_cast<const char*>(start), len);
        m_pos += len + (zero ? 1 : 0);
        return true;
    }
    bool AtEnd() const { return m_pos >= m_size; }
    size_t Size() const { return m_size; }
    bool Failed() const { return m_failed; }

private:
    bool Fail() {
        m_failed = true;
        return false;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace kestrova::avm1::detail
