#pragma once
// The registry as the player sees it: keys below seven root keys, values of two kinds (text and 32-bit
// integer). The Windows backend calls the A-functions of advapi32; elsewhere a process-wide store in
// memory with the same rules stands in. No operation raises or shows anything.
//
// Rules every backend keeps:
//   - a key path is key names joined by "\", relative to its root, without a leading "\";
//   - key and value names compare without regard to case;
//   - a read gives Empty when the key or value is missing or its stored type is neither text (1) nor
//     a 32-bit integer (4); a text stored without its final NUL loses its last character;
//   - a write creates every missing key of the path; the status is 0 or the system's error code;
//   - names enumerate in the order the backend keeps them (Windows lists values as written and sub-keys
//     by name; Wine lists both by name; the store in memory does as Windows).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The seven predefined root keys, in the order their names are listed.
enum class RegistryRoot : uint8_t {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    PerformanceData,
    CurrentConfig,
    DynData,
};

inline constexpr uint32_t kRegTypeText = 1;      // REG_SZ
inline constexpr uint32_t kRegTypeInteger = 4;   // REG_DWORD

// What a read gives: nothing, a text or a signed 32-bit integer.
class RegValue {
public:
    enum class Kind : uint8_t { Empty, Text, Integer };

    RegValue() = default;
    static RegValue FromText(std::string text) { return RegValue(Kind::Text, std::move(text), 0); }
    static RegValue FromInteger(int32_t number) { return RegValue(Kind::Integer, {}, number); }

    Kind kind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == Kind::Empty; }
    const std::string& text() const { return m_text; }   // Text only
    int32_t integer() const { return m_integer; }         // Integer only

    // Empty as "", Text unchanged, Integer as its decimal digits ("-1", "42").
    std::string AsText() const;

    bool operator==(const RegValue&) const = default;

private:
    RegValue(Kind kind, std::string text, int32_t number) : m_kind(kind), m_text(std::move(text)), m_integer(number) {}
    Kind m_kind = Kind::Empty;
    std::string m_text;
    int32_t m_integer = 0;
};

class IRegistryStore {
public:
    virtual ~IRegistryStore() = default;

    // Opens the key for reading, reads one value, closes the key. Empty on any failure.
    virtual RegValue Read(RegistryRoot root, std::string_view keyPath, std::string_view valueName) = 0;

    // Creates the key path when needed and writes a Text value as type 1 or an Integer as type 4; an
    // Empty value writes nothing. Returns 0, or the status of the registry call that failed.
    virtual int32_t Write(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                          const RegValue& value) = 0;

    // Names of the key's values, or of its sub-keys, in enumeration order; empty when the key is
    // missing. Names stop at their first NUL.
    virtual std::vector<std::string> ValueNames(RegistryRoot root, std::string_view keyPath) = 0;
    virtual std::vector<std::string> SubKeyNames(RegistryRoot root, std::string_view keyPath) = 0;
};

// The system's registry on Windows; a store in memory, empty at start, for the native build.
IRegistryStore& SystemRegistry();

}  // namespace kestrova
