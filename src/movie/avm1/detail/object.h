// Script objects: one class for every kind (plain, function, array, clip, wrappers), with an
// insertion-ordered property table whose hash ignores case so both name rules use it.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "movie/avm1/detail/value.h"

namespace kestrova::avm1 {
class IClip;
}

namespace kestrova::avm1::detail {

class VmState;
struct Scope;

// Super: the `super` of a method; primitive holds the `this` its calls use.
enum class ObjectKind : uint8_t { Plain, Function, Array, Clip, Boolean, Number, String, Date, Super };

enum PropertyFlags : uint16_t { kDontEnum = 1, kDontDelete = 2, kReadOnly = 4 };

// ASSetPropFlags' upper bits hide a property from movies of some SWF versions (the player's own
// members that older movies must not see): 0x80 before 6, 0x100 in 6 only, 0x400 before 7,
// 0x1000 before 8, 0x2000 before 9, 0x4000 before 10. Read from the recorded player.
inline bool HiddenFromVersion(uint16_t flags, uint8_t version) {
    return ((flags & 0x80) && version < 6) || ((flags & 0x100) && version == 6) || ((flags & 0x400) && version < 7) ||
           ((flags & 0x1000) && version < 8) || ((flags & 0x2000) && version < 9) || ((flags & 0x4000) && version < 10);
}
constexpr uint16_t kVersionFlags = 0x80 | 0x100 | 0x400 | 0x1000 | 0x2000 | 0x4000;

struct Property {
    String* name = nullptr;
    Value value;
    Object* getter = nullptr;  // addProperty
    Object* setter = nullptr;
    uint16_t flags = 0;
    bool deleted = false;
};

class PropertyTable {
public:
    Property* Find(std::string_view name, uint32_t hash, bool caseSensitive);
    Property& Insert(String* name);  // caller checked it is absent
    bool Remove(std::string_view name, uint32_t hash, bool caseSensitive);
    std::vector<Property>& Entries() { return m_entries; }
    size_t LiveCount() const { return m_live; }

private:
    void Rehash();
    std::vector<Property> m_entries;  // insertion order; deleted ones stay as holes until rehash
    std::vector<int32_t> m_index;     // open addressing over m_entries, -1 empty
    size_t m_live = 0;
};

using NativeFn = Value (*)(VmState& vm, Value thisValue, std::span<const Value> args);

struct ConstantPool {
    std::vector<Value> strings;
};

struct FunctionCode {
    std::vector<uint8_t> body;
    std::vector<String*> paramNames;
    std::vector<uint8_t> paramRegisters;  // DefineFunction2: register per parameter, 0 = by name
    String* name = nullptr;
    uint16_t flags = 0;
    uint8_t registerCount = 0;
    uint8_t swfVersion = 0;
    bool isFunction2 = false;
};

struct FunctionData {
    NativeFn native = nullptr;
    std::shared_ptr<FunctionCode> code;
    std::shared_ptr<ConstantPool> pool;
    Scope* scope = nullptr;
    Object* targetClip = nullptr;  // the clip object the function was defined in (for SetTarget base)
};

// An XML or XMLNode object's place in its document (the tree the script sees through getters).
struct XmlData {
    uint8_t type = 1;  // 1 element, 3 text
    Value name;        // elements: the tag; null for a document
    Value value;       // text nodes
    Object* parent = nullptr;
    Object* attributes = nullptr;
    std::vector<Object*> children;
    Object* childNodes = nullptr;  // the array childNodes answers, rebuilt when the children change
};

class Object final : public Cell {
public:
    Object() : Cell(CellKind::Object) {}
    ObjectKind kind = ObjectKind::Plain;
    Object* proto = nullptr;
    PropertyTable props;
    std::vector<Value> elements;            // arrays
    Value primitive;                        // Boolean/Number/String/Date wrappers
    std::unique_ptr<FunctionData> function; // functions
    IClip* clip = nullptr;                  // clip objects; null once the clip is gone
    Object* interfaces = nullptr;           // implementsOp list holder (an array object)
    std::unique_ptr<XmlData> xml;           // XML and XMLNode objects

    bool IsFunction() const { return function != nullptr; }
};

// A scope chain link. Target scopes stand for "the current timeline"; With and Local scopes hold
// objects; the last link is the global object.
enum class ScopeKind : uint8_t { Global, Target, Local, With };
struct Scope final : Cell {
    Scope(ScopeKind k, Object* o, Scope* p) : Cell(CellKind::Scope), scopeKind(k), object(o), parent(p) {}
    ScopeKind scopeKind;
    Object* object;
    Scope* parent;
};

// Parses a canonical array index ("0", "17"); false for anything else ("01", "-1", "1.5").
bool ParseArrayIndex(std::string_view name, uint32_t& index);

}  // namespace kestrova::avm1::detail
