/*
 * Thin routines over an IRegistryStore. Reads pass straight through, writes trace any nonzero
 * status, and name enumerations are reshaped into lists counted from 1. Application settings live
 * under HKEY_CURRENT_USER "SOFTWARE\<app>\<section>" and are written as text. RootKeyName supplies
 * the root names used in traces.
 */
#include "commands/registry.h"

#include "platform/trace.h"

namespace kestrova {
namespace {

std::string AppKey(std::string_view app, std::string_view section) {
    return "SOFTWARE\\" + std::string(app) + "\\" + std::string(section);
}

std::vector<std::string> CountedFromOne(std::vector<std::string> names) {
    // Example: names {"a","b"} give {"", "a", "b"}, and no names give {"", ""}.
    std::vector<std::string> list(2);   // [0] unused, [1] present even when empty
    for (size_t i = 0; i < names.size(); ++i) {
        // The list grows by one only once i + 1 passes the two preset slots.
        if (i + 1 >= list.size()) list.emplace_back();
        list[i + 1] = std::move(names[i]);
    }
    return list;
}

}  // namespace

RegValue RegReadValue(IRegistryStore& store, RegistryRoot root, std::string_view keyPath, std::string_view valueName) {
    return store.Read(root, keyPath, valueName);
}

int32_t RegWriteValue(IRegistryStore& store, RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                      const RegValue& value) {
    int32_t status = store.Write(root, keyPath, valueName, value);
    // Only failures are traced, and the status is returned unchanged.
    if (status != 0) {
        Trace("registry", "write failed " + std::to_string(status) + ": " + RootKeyName(root) + "\\" +
                              std::string(keyPath) + " [" + std::string(valueName) + "]");
    }
    return status;
}

std::vector<std::string> RegEnumValueNames(IRegistryStore& store, RegistryRoot root, std::string_view keyPath) {
    return CountedFromOne(store.ValueNames(root, keyPath));
}

std::vector<std::string> RegEnumSubKeys(IRegistryStore& store, RegistryRoot root, std::string_view keyPath) {
    return CountedFromOne(store.SubKeyNames(root, keyPath));
}

std::string ReadAppSetting(IRegistryStore& store, std::string_view app, std::string_view section,
                           std::string_view valueName, std::string_view fallback) {
    RegValue value = store.Read(RegistryRoot::CurrentUser, AppKey(app, section), valueName);
    // An Empty value selects the fallback; any other value is converted by AsText.
    return value.IsEmpty() ? std::string(fallback) : value.AsText();
}

void WriteAppSetting(IRegistryStore& store, std::string_view app, std::string_view section, std::string_view valueName,
                     std::string_view value) {
    (void)RegWriteValue(store, RegistryRoot::CurrentUser, AppKey(app, section), valueName,
                        RegValue::FromText(std::string(value)));
}

const char* RootKeyName(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::Users: return "HKEY_USERS";
    case RegistryRoot::PerformanceData: return "HKEY_PERFORMANCE_DATA";
    case RegistryRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case RegistryRoot::DynData: return "HKEY_DYN_DATA";
    }
    // Reached for a value outside the listed roots, so traces still get a name.
    return "[HKEY_ERROR]";
}

std::string CommonFilesDir(IRegistryStore& store) {
    // Read from HKEY_LOCAL_MACHINE, not from the current user.
    return store.Read(RegistryRoot::LocalMachine, kCurrentVersionKey, "CommonFilesDir").AsText();
}

}  // namespace kestrova
