// The script value: a small closed type, trivially copyable. Strings and objects are cells owned by
// the Heap (mark and sweep), so copying a Value never allocates or counts references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

namespace kestrova::avm1::detail {

class Object;

enum class CellKind : uint8_t { String, Object, Scope };

struct Cell {
    Cell* next = nullptr;  // the heap's list of every cell
    CellKind kind;
    bool marked = false;
    explicit Cell(CellKind k) : kind(k) {}
    virtual ~Cell() = default;
};

// Immutable text. The hash ignores ASCII case so one table serves both name rules.
struct String final : Cell {
    std::string text;
    uint32_t hash = 0;
    explicit String(std::string t);
};

uint32_t FoldedHash(std::string_view text);
// Names compare exactly from SWF 7 and ignoring ASCII case before.
inline bool NamesEqual(std::string_view a, std::string_view b, bool caseSensitive) {
    return caseSensitive ? a == b : EqualsNoCase(a, b);
}

enum class Type : uint8_t { Undefined, Null, Boolean, Number, String, Object };

struct Value {
    Type type = Type::Undefined;
    union {
        double number;
        bool boolean;
        String* string;
        Object* object;
    };
    Value() : number(0) {}
    static Value Undefined() { return Value(); }
    static Value Null() { Value v; v.type = Type::Null; return v; }
    static Value Bool(bool b) { Value v; v.type = Type::Boolean; v.boolean = b; return v; }
    static Value Number(double d) { Value v; v.type = Type::Number; v.number = d; return v; }
    static Value Str(String* s) { Value v; v.type = Type::String; v.string = s; return v; }
    static Value Obj(Object* o) { Value v; v.type = Type::Object; v.object = o; return v; }

    bool IsUndefined() const { return type == Type::Undefined; }
    bool IsNull() const { return type == Type::Null; }
    bool IsNullish() const { return type == Type::Undefined || type == Type::Null; }
    bool IsNumber() const { return type == Type::Number; }
    bool IsString() const { return type == Type::String; }
    bool IsObject() const { return type == Type::Object; }
};

// Number to text the way the player prints it: up to 15 significant digits, exponent form from
// 1e15 up and below 1e-5 ("1e+21", "1.5e-7"), "NaN", "Infinity", "-Infinity".
std::string NumberToString(double value);
// Number.toString(radix) for radix 2..36 (integers part only, like the player); radix 10 = above.
std::string NumberToStringRadix(double value, int radix);
// Text to number. SWF 5+: decimal with optional sign, fraction, exponent; "0x" hex; from SWF 6 a
// leading 0 with octal digits is octal; leading white space allowed, trailing not; NaN when not a
// number (also "").
// SWF 4: the decimal number at the start, the rest ignored; 0 when there is none.
double StringToNumber(std::string_view text, uint8_t swfVersion);

// ToInt32 of the number rules (wraps modulo 2^32).
int32_t ToInt32(double d);
uint32_t ToUint32(double d);

}  // namespace kestrova::avm1::detail
