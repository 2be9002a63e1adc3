#pragma once
// Failure as a value: every reader of untrusted bytes returns a Result naming what it was reading.

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace kestrova::swf {

enum class ErrorCode : uint8_t {
    Truncated,       // the bytes ended inside a field
    BadSignature,    // not "FWS" or "CWS"
    Unsupported,     // a form we recognise but do not read (LZMA "ZWS")
    BadCompression,  // the zlib body is damaged
    TooLarge,        // a size beyond the hard limits
    BadValue,        // a field holds a value that cannot be right
    Io,              // the file could not be read
};

struct Error {
    ErrorCode code = ErrorCode::BadValue;
    const char* where = "";  // static text: the tag or field being read
    uint32_t detail = 0;     // a tag code or an offset, when that helps
};

const char* ErrorCodeName(ErrorCode code);

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}  // NOLINT: implicit on purpose, like an optional
    Result(Error error) : m_state(error) {}          // NOLINT

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(m_state); }
    const T& value() const { return std::get<0>(m_state); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

}  // namespace kestrova::swf
