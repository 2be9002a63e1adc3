/*
 * Implements the registry store on Windows with the advapi32 A-functions. Each public method opens
 * or creates its key under the root from RootHandle and holds the handle in an OpenKey, so the
 * handle is closed on every return path. It then runs one query, one set, or one enumeration loop.
 * Reads ask for the value's type and size first and then fetch the data. Both enumerations share
 * EnumerateNames and differ only in the lambda that fetches one name.
 */
#include "platform/registry_store.h"

#include <windows.h>

namespace kestrova {
namespace {

// Each enumerated name is read into a zeroed buffer of this many chars, and value enumeration also
// passes this as its data length.
constexpr DWORD kNameBufferChars = 2000;
// Query, set, create and enumerate sub-keys, notify, create links: what a write needs and no more.
constexpr REGSAM kWriteAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |
                                KEY_NOTIFY | KEY_CREATE_LINK;

// A value outside the seven enumerators falls through the switch and gets the current user's key.
HKEY RootHandle(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::PerformanceData: return HKEY_PERFORMANCE_DATA;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::DynData: return HKEY_DYN_DATA;
    }
    return HKEY_CURRENT_USER;
}

// A key opened for one call and closed when the call returns.
class OpenKey {
public:
    OpenKey() = default;
    // Closes only when a handle is held, so an OpenKey that was never filled closes nothing.
    ~OpenKey() {
        if (m_key) RegCloseKey(m_key);
    }
    // Copying is deleted so that each handle has one owner and is closed once.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // Gives the open or create call the address of the handle to fill.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The first query, with no buffer, gets the type and size; the second fetches the data once the
// type is known to be text or integer.
RegValue ReadFromOpenKey(HKEY key, const std::string& name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if (type == REG_SZ) {
        // The size counts bytes, including the terminating NUL when the text was stored with one.
        std::string data(size, '\0');
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS) {
            return {};
        }
        // Keeps only as many bytes as the second query reports. For example, "abc" stored with its
        // NUL gives size 4 and reads back as "abc", while "abc" stored without it gives size 3 and
        // reads back as "ab".
        data.resize(size);
        if (!data.empty()) data.pop_back();   // the terminating NUL, or the last character of a text without one
        return RegValue::FromText(std::move(data));
    }
    // Reads four bytes into an unsigned local. The cast back gives the signed value, so a stored
    // 0xFFFFFFFF reads as -1.
    if (type == REG_DWORD) {
        DWORD number = 0;
        DWORD numberSize = sizeof number;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number), &numberSize) !=
            ERROR_SUCCESS) {
            return {};
        }
        return RegValue::FromInteger(static_cast<int32_t>(number));
    }
    // Values of any other stored type read as Empty.
    return {};
}

// Keeps the characters before the first NUL, or the whole buffer when it has none.
std::string UpToNul(const char* buffer, size_t length) {
    std::string_view text(buffer, length);
    return std::string(text.substr(0, text.find('\0')));
}

class Win32RegistryStore : public IRegistryStore {
public:
    RegValue Read(RegistryRoot root, std::string_view keyPath, std::string_view valueName) override {
        OpenKey key;
        // A missing key fails the open and the read gives Empty.
        if (RegOpenKeyExA(RootHandle(root), std::string(keyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
            return {};
        }
        return ReadFromOpenKey(key.Get(), std::string(valueName));
    }

    int32_t Write(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                  const RegValue& value) override {
        OpenKey key;
        // The class parameter takes a non-const char pointer, so an empty writable array is
        // passed.
        char emptyClass[] = "";
        // Creates every missing key along the path, or opens the key when it already exists.
        LONG status = RegCreateKeyExA(RootHandle(root), std::string(keyPath).c_str(), 0, emptyClass,
                                      REG_OPTION_NON_VOLATILE, kWriteAccess, nullptr, key.Out(), nullptr);
        // A failed create returns its status, and nothing is written.
        if (status != ERROR_SUCCESS) return status;
        std::string name(valueName);
        if (value.kind() == RegValue::Kind::Text) {
            const std::string& text = value.text();
            // Writes size + 1 bytes so that the NUL is stored too, and ReadFromOpenKey then gives
            // the whole text back.
            status = RegSetValueExA(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1));
        } else if (value.kind() == RegValue::Kind::Integer) {
            // Converts to unsigned with the same bits, so -1 is stored as 0xFFFFFFFF.
            DWORD number = static_cast<DWORD>(value.integer());
            status = RegSetValueExA(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                    sizeof number);
        }
        // For an Empty value the status is still the create's success, so the key exists
        // afterwards and 0 is returned.
        return status;
    }

    std::vector<std::string> ValueNames(RegistryRoot root, std::string_view keyPath) override {
        return EnumerateNames(root, keyPath, [](HKEY key, DWORD index, char* name) {
            DWORD nameLength = kNameBufferChars;
            DWORD type = 0;
            // No data buffer is passed; only the name and type are wanted.
            DWORD dataLength = kNameBufferChars;
            return RegEnumValueA(key, index, name, &nameLength, nullptr, &type, nullptr, &dataLength);
        });
    }

    std::vector<std::string> SubKeyNames(RegistryRoot root, std::string_view keyPath) override {
        return EnumerateNames(root, keyPath, [](HKEY key, DWORD index, char* name) {
            // This call takes the buffer size by value and reports no name length, so UpToNul
            // trims the name.
            return RegEnumKeyA(key, index, name, kNameBufferChars);
        });
    }

private:
    // Names at index 0, 1, 2 ... until the first call that fails (the end of the list included).
    template <typename EnumOne>
    static std::vector<std::string> EnumerateNames(RegistryRoot root, std::string_view keyPath, EnumOne enumOne) {
        std::vector<std::string> names;
        OpenKey key;
        if (RegOpenKeyExA(RootHandle(root), std::string(keyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS) {
            return names;
        }
        // Stops at the first status other than success, including the one that marks the end of
        // the list.
        for (DWORD index = 0;; ++index) {
            char name[kNameBufferChars] = {};
            if (enumOne(key.Get(), index, name) != ERROR_SUCCESS) break;
            names.push_back(UpToNul(name, kNameBufferChars));
        }
        return names;
    }
};

}  // namespace

// The static is built on the first call and shared for the rest of the process.
IRegistryStore& SystemRegistry() {
    static Win32RegistryStore store;
    return store;
}

}  // namespace kestrova
