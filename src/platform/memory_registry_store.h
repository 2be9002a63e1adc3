#pragma once
// A registry held in memory with the rules of the real one: names compare without regard to case,
// values keep their stored type and bytes, sub-keys enumerate in case-blind name order and values in
// the order they were first written, as Windows keeps them. The native build's registry, and
// the double of unit tests.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace kestrova {

class MemoryRegistryStore : public IRegistryStore {
public:
    MemoryRegistryStore();
    ~MemoryRegistryStore() override;

    RegValue Read(RegistryRoot root, std::string_view keyPath, std::string_view valueName) override;
    int32_t Write(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                  const RegValue& value) override;
    std::vector<std::string> ValueNames(RegistryRoot root, std::string_view keyPath) override;
    std::vector<std::string> SubKeyNames(RegistryRoot root, std::string_view keyPath) override;

    // Stores a value of any type with exactly these bytes, creating its key: what another program
    // may have left (a text without its NUL, an expandable text, binary data). 0, or a failure status.
    int32_t WriteRaw(RegistryRoot root, std::string_view keyPath, std::string_view valueName, uint32_t type,
                     std::string bytes);
    bool KeyExists(RegistryRoot root, std::string_view keyPath);

private:
    struct Key;
    Key* Find(RegistryRoot root, std::string_view keyPath);
    Key* Create(RegistryRoot root, std::string_view keyPath, int32_t& status);

    std::map<RegistryRoot, std::unique_ptr<Key>> m_roots;
};

}  // namespace kestrova
