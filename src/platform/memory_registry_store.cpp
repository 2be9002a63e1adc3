/*
 * Keeps a registry tree in memory, one root Key per RegistryRoot, each holding sub-keys and typed
 * values. KeyNames splits a path. Find walks the path without creating keys, while Create adds any
 * keys that are missing, which is what every write goes through. Write encodes text with a
 * trailing NUL and integers as four little-endian bytes, and Read decodes both the same way.
 * Sub-keys are ordered by upper-cased name but keep the spelling they were created with.
 */
#include "platform/memory_registry_store.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace kestrova {
namespace {

// Status that Create, and so Write and WriteRaw, return for a path with an empty name.
constexpr int32_t kStatusBadPathname = 161;  // ERROR_BAD_PATHNAME

// The key names of a path; nothing when a name is empty (a leading or doubled "\"). A final "\" is
// allowed, as the system allows it.
std::optional<std::vector<std::string>> KeyNames(std::string_view keyPath) {
    std::vector<std::string> names;
    // An empty path gives no names, which means the root key itself.
    if (keyPath.empty()) return names;
    if (keyPath.back() == '\\') keyPath.remove_suffix(1);
    for (std::string& name : Split(keyPath, "\\")) {
        if (name.empty()) return std::nullopt;
        names.push_back(std::move(name));
    }
    return names;
}

struct StoredValue {
    std::string name;
    uint32_t type = 0;
    std::string bytes;
};

}  // namespace

struct MemoryRegistryStore::Key {
    // The first spelling is kept, because Create adds a child only when a case-blind lookup finds
    // none.
    std::map<std::string, std::unique_ptr<Key>> children;   // by upper-case name
    std::map<std::string, std::string> childNames;          // upper-case name -> name as created
    std::vector<StoredValue> values;

    Key* Child(const std::string& name) {
        auto it = children.find(ToUpper(name));
        return it == children.end() ? nullptr : it->second.get();
    }
    StoredValue* Value(std::string_view name) {
        // A linear, case-blind search, so a later write to "Name" replaces the value stored as
        // "NAME".
        auto it = std::find_if(values.begin(), values.end(), [&](const StoredValue& v) { return EqualsNoCase(v.name, name); });
        return it == values.end() ? nullptr : &*it;
    }
};

MemoryRegistryStore::MemoryRegistryStore() = default;
MemoryRegistryStore::~MemoryRegistryStore() = default;

MemoryRegistryStore::Key* MemoryRegistryStore::Find(RegistryRoot root, std::string_view keyPath) {
    auto names = KeyNames(keyPath);
    auto rootIt = m_roots.find(root);
    // A malformed path, or a root that has never been written, gives nullptr and creates nothing.
    if (!names || rootIt == m_roots.end()) return nullptr;
    Key* key = rootIt->second.get();
    for (const std::string& name : *names) {
        key = key->Child(name);
        if (!key) return nullptr;
    }
    return key;
}

MemoryRegistryStore::Key* MemoryRegistryStore::Create(RegistryRoot root, std::string_view keyPath, int32_t& status) {
    auto names = KeyNames(keyPath);
    if (!names) {
        status = kStatusBadPathname;
        return nullptr;
    }
    // The root is created by the first write under it.
    std::unique_ptr<Key>& top = m_roots[root];
    if (!top) top = std::make_unique<Key>();
    Key* key = top.get();
    for (const std::string& name : *names) {
        Key* child = key->Child(name);
        if (!child) {
            std::string upper = ToUpper(name);
            key->childNames[upper] = name;
            // Writing "Software\App" and then "SOFTWARE\app\X" reuses both existing keys and adds
            // only X.
            child = (key->children[upper] = std::make_unique<Key>()).get();
        }
        key = child;
    }
    status = 0;
    return key;
}

RegValue MemoryRegistryStore::Read(RegistryRoot root, std::string_view keyPath, std::string_view valueName) {
    Key* key = Find(root, keyPath);
    StoredValue* value = key ? key->Value(valueName) : nullptr;
    // A missing key or value gives an empty RegValue.
    if (!value) return {};
    if (value->type == kRegTypeText) {
        // The stored bytes without the last one, which a writer sets to NUL.
        std::string text = value->bytes;
        if (!text.empty()) text.pop_back();
        return RegValue::FromText(std::move(text));
    }
    // Takes up to four little-endian bytes: 01 02 gives 513. Any other type, or an integer longer
    // than four bytes, gives an empty RegValue.
    if (value->type == kRegTypeInteger && value->bytes.size() <= 4) {
        uint32_t bits = 0;
        for (size_t i = 0; i < value->bytes.size(); ++i) bits |= uint32_t(uint8_t(value->bytes[i])) << (8 * i);
        return RegValue::FromInteger(static_cast<int32_t>(bits));
    }
    return {};
}

int32_t MemoryRegistryStore::WriteRaw(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                                      uint32_t type, std::string bytes) {
    int32_t status = 0;
    Key* key = Create(root, keyPath, status);
    if (!key) return status;
    if (StoredValue* existing = key->Value(valueName)) {
        existing->type = type;
        existing->bytes = std::move(bytes);
    } else {
        key->values.push_back({std::string(valueName), type, std::move(bytes)});
    }
    return 0;
}

int32_t MemoryRegistryStore::Write(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                                   const RegValue& value) {
    switch (value.kind()) {
    // "abc" is stored as the four bytes a, b, c, NUL.
    case RegValue::Kind::Text: return WriteRaw(root, keyPath, valueName, kRegTypeText, value.text() + '\0');
    case RegValue::Kind::Integer: {
        // -1 is stored as FF FF FF FF and reads back as -1.
        auto bits = static_cast<uint32_t>(value.integer());
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        return WriteRaw(root, keyPath, valueName, kRegTypeInteger, std::move(bytes));
    }
    case RegValue::Kind::Empty: {
        int32_t status = 0;
        Create(root, keyPath, status);   // the key is still created, as the system's write does
        return status;
    }
    }
    // Reached only for a kind outside the enumeration.
    return 0;
}

std::vector<std::string> MemoryRegistryStore::ValueNames(RegistryRoot root, std::string_view keyPath) {
    std::vector<std::string> names;
    if (Key* key = Find(root, keyPath)) {
        // A name given to WriteRaw can hold a NUL, so it is listed only up to that point.
        for (const StoredValue& v : key->values) names.push_back(v.name.substr(0, v.name.find('\0')));
    }
    return names;
}

std::vector<std::string> MemoryRegistryStore::SubKeyNames(RegistryRoot root, std::string_view keyPath) {
    std::vector<std::string> names;
    if (Key* key = Find(root, keyPath)) {
        // Names come out in upper-cased name order, each with its first spelling.
        for (const auto& [upper, name] : key->childNames) names.push_back(name);
    }
    return names;
}

// An empty path is true once anything has been written under the root.
bool MemoryRegistryStore::KeyExists(RegistryRoot root, std::string_view keyPath) { return Find(root, keyPath) != nullptr; }

}  // namespace kestrova
