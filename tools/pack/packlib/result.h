#pragma once
// Failure in the return type: a value, or one line that tells the author what went wrong.

#include <string>
#include <utility>
#include <variant>

namespace kestrova::pack {

struct Failure {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<T>(m_state); }
    const T& value() const { return std::get<T>(m_state); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<Failure>(m_state).message; }
    Failure TakeFailure() const { return std::get<Failure>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

struct Done {};
using Status = Result<Done>;

inline Status Success() { return Done{}; }

}  // namespace kestrova::pack
