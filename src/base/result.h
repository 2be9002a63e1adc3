#pragma once
// Failure as a value, the one way every subsystem reports that something did not work: a Result<T>
// holds either the value or an Error that says, in one line, what failed. Code that may ignore a
// failure says so where it calls (`(void)` or `.IgnoreError()`), never by a function that cannot fail.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kestrova {

// What kind of failure, for callers that decide by it; the message is for people.
enum class ErrorCode : uint8_t {
    Failed,          // anything without a finer kind
    Truncated,       // the bytes ended inside a field
    BadSignature,    // not the format we were asked to read
    Unsupported,     // a form we recognise but do not read
    BadCompression,  // a zlib stream is damaged
    TooLarge,        // a size beyond a hard limit
    BadValue,        // a field or argument holds a value that cannot be right
    NotFound,        // a file, key or name that is not there
    Io,              // reading or writing a file failed
    System,          // an operating system call failed; systemCode holds its code
};

const char* ErrorCodeName(ErrorCode code);

class Error {
public:
    Error() = default;
    explicit Error(std::string message, ErrorCode code = ErrorCode::Failed, uint32_t systemCode = 0)
        : m_message(std::move(message)), m_code(code), m_systemCode(systemCode) {}

    const std::string& message() const { return m_message; }
    ErrorCode code() const { return m_code; }
    // GetLastError (Windows) or errno (POSIX) of the call that failed, 0 when there was none.
    uint32_t systemCode() const { return m_systemCode; }

    // The same failure with what the caller was doing in front: "reading x.swf: truncated".
    Error Within(std::string_view context) const;

private:
    std::string m_message;
    ErrorCode m_code = ErrorCode::Failed;
    uint32_t m_systemCode = 0;
};

// Marks the value of a Result<void>; code never names it.
struct Done {};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit, like optional
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The value, or `fallback` when there is none: for call sites where a failure has a default.
    T ValueOr(T fallback) const& { return ok() ? value() : std::move(fallback); }

    const Error& error() const& { return std::get<1>(m_state); }
    Error&& error() && { return std::get<1>(std::move(m_state)); }

    // The caller has decided that a failure here changes nothing.
    void IgnoreError() const {}

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Done) {}                                          // NOLINT
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}  // NOLINT

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error& error() const& { return m_error; }
    Error&& error() && { return std::move(m_error); }
    void IgnoreError() const {}

private:
    Error m_error;
    bool m_failed = false;
};

using Status = Result<void>;

inline Status Success() { return {}; }

// Shorthand for a failure return: `return Fail("the movie file is empty")`.
inline Error Fail(std::string message, ErrorCode code = ErrorCode::Failed) {
    return Error(std::move(message), code);
}

}  // namespace kestrova

// Early return of a failure: TRY(WriteAll(file, bytes)); works for any Result, returns its Error.
#define KESTROVA_CONCAT_INNER(a, b) a##b
#define KESTROVA_CONCAT(a, b) KESTROVA_CONCAT_INNER(a, b)

#define TRY(expression)                                                   \
    do {                                                                  \
        auto&& kestrovaTryResult_ = (expression);                         \
        if (!kestrovaTryResult_.ok()) return std::move(kestrovaTryResult_).error(); \
    } while (false)

// Early return of a failure, else the value moved into a new variable: TRY_ASSIGN(auto file, Open(p));
#define TRY_ASSIGN(declaration, expression) \
    TRY_ASSIGN_IMPL(KESTROVA_CONCAT(kestrovaTryValue_, __LINE__), declaration, expression)
#define TRY_ASSIGN_IMPL(temporary, declaration, expression) \
    auto temporary = (expression);                          \
    if (!temporary.ok()) return std::move(temporary).error(); \
    declaration = std::move(temporary).value()
