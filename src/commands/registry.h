#pragma once
// The player's road to the registry: single values of two kinds, the names below a key, and the
// application settings under HKEY_CURRENT_USER "SOFTWARE\". Every routine traps its own failures.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace kestrova {

inline constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

RegValue RegReadValue(IRegistryStore& store, RegistryRoot root, std::string_view keyPath, std::string_view valueName);

// 0 on success, else the status of the failing registry call (callers of the player ignore it).
int32_t RegWriteValue(IRegistryStore& store, RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                      const RegValue& value);

// The names as a list counted from 1: element 0 is unused, and there is always an element 1 (empty
// when the key is missing or has none).
std::vector<std::string> RegEnumValueNames(IRegistryStore& store, RegistryRoot root, std::string_view keyPath);
std::vector<std::string> RegEnumSubKeys(IRegistryStore& store, RegistryRoot root, std::string_view keyPath);

// HKEY_CURRENT_USER "SOFTWARE\" + app + "\" + section: the value as text, or fallback when it is Empty.
std::string ReadAppSetting(IRegistryStore& store, std::string_view app, std::string_view section,
                           std::string_view valueName, std::string_view fallback);
void WriteAppSetting(IRegistryStore& store, std::string_view app, std::string_view section, std::string_view valueName,
                     std::string_view value);

// "HKEY_CURRENT_USER" and so on, for traces.
const char* RootKeyName(RegistryRoot root);

// The system's Common Files folder ("CommonFilesDir" of the current version key) as text; empty when
// it is missing or of another type than text and integer.
std::string CommonFilesDir(IRegistryStore& store);

}  // namespace kestrova
