// Conversions between value types, by the rules of the running code's SWF version.
#include <cmath>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

double VmState::ToNumber(Value v) {
    switch (v.type) {
    case Type::Number: return v.number;
    case Type::Undefined:
    case Type::Null: return version >= 7 ? NAN : 0.0;
    case Type::Boolean: return v.boolean ? 1.0 : 0.0;
    case Type::String: {
        return StringToNumber(v.string->text, version);
    }
    case Type::Object: {
        if (v.object->clip || v.object->kind == ObjectKind::Clip) return NAN;
        const Value p = ToPrimitive(v, false);
        if (p.IsObject()) return NAN;
        return ToNumber(p);
    }
    }
    return NAN;
}

String* VmState::ToString(Value v) {
    switch (v.type) {
    case Type::String: return v.string;
    case Type::Undefined: return Intern(version >= 7 ? "undefined" : "");
    case Type::Null: return Intern("null");
    case Type::Boolean: return Intern(v.boolean ? "true" : "false");
    case Type::Number: return NewString(NumberToString(v.number));
    case Type::Object: {
        Object* o = v.object;
        if (o->kind == ObjectKind::Clip) return o->clip ? NewString(DotPath(*o->clip)) : Intern("");
        // toString's answer; an object without a callable toString, or whose toString answers an
        // object or nothing, prints as its type.
        const Value fn = GetMember(o, "toString");
        if (Unwinding()) return Intern("");
        if (fn.IsObject() && fn.object->IsFunction()) {
            const Value r = Call(fn, v, {});
            if (Unwinding()) return Intern("");
            if (!r.IsObject() && !r.IsUndefined()) return ToString(r);
        }
        return Intern(o->IsFunction() ? "[type Function]" : "[type Object]");
    }
    }
    return Intern("");
}

bool VmState::ToBoolean(Value v) {
    switch (v.type) {
    case Type::Undefined:
    case Type::Null: return false;
    case Type::Boolean: return v.boolean;
    case Type::Number: return v.number != 0 && !std::isnan(v.number);
    case Type::String: {
        if (version >= 7) return !v.string->text.empty();
        const double d = StringToNumber(v.string->text, version);
        return d != 0 && !std::isnan(d);
    }
    case Type::Object: return true;
    }
    return false;
}

// One method decides, unlike ECMAScript's fallback from one to the other: valueOf for numbers
// (toString for dates from SWF 6), toString for strings. A method that is not callable gives
// undefined; an answer that is an object stays an object (a number then is NaN and a string the
// original object's ToString). Only ToNumber, Add and the comparisons come here.
Value VmState::ToPrimitive(Value v, bool preferString) {
    if (!v.IsObject()) return v;
    Object* o = v.object;
    if (o->kind == ObjectKind::Clip) return v;
    const bool useToString = preferString || (o->kind == ObjectKind::Date && version >= 6);
    const Value fn = GetMember(o, useToString ? "toString" : "valueOf");
    if (Unwinding()) return Value();
    if (!fn.IsObject() || !fn.object->IsFunction()) return Value();
    const Value r = Call(fn, v, {});
    if (Unwinding()) return Value();
    return r;
}

Object* VmState::ToObject(Value v) {
    switch (v.type) {
    case Type::Object: return v.object;
    case Type::Boolean: {
        Object* o = NewObject(booleanProto);
        o->kind = ObjectKind::Boolean;
        o->primitive = v;
        return o;
    }
    case Type::Number: {
        Object* o = NewObject(numberProto);
        o->kind = ObjectKind::Number;
        o->primitive = v;
        return o;
    }
    case Type::String: {
        Object* o = NewObject(stringProto);
        o->kind = ObjectKind::String;
        o->primitive = v;
        return o;
    }
    default: return nullptr;
    }
}

String* VmState::TypeOf(Value v) {
    switch (v.type) {
    case Type::Undefined: return Intern("undefined");
    case Type::Null: return Intern("null");
    case Type::Boolean: return Intern("boolean");
    case Type::Number: return Intern("number");
    case Type::String: return Intern("string");
    case Type::Object:
        if (v.object->kind == ObjectKind::Clip) return Intern("movieclip");
        return Intern(v.object->IsFunction() ? "function" : "object");
    }
    return Intern("undefined");
}

bool VmState::StrictEquals(Value a, Value b) {
    if (a.type != b.type) return false;
    switch (a.type) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return a.boolean == b.boolean;
    case Type::Number: return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));  // NaN equals NaN here
    case Type::String: return a.string == b.string || a.string->text == b.string->text;
    case Type::Object: return a.object == b.object;
    }
    return false;
}

bool VmState::LooseEquals(Value a, Value b) {
    if (a.IsObject() && b.IsObject() && version < 6 && a.object != b.object) {
        // SWF 5 compares two objects by their values (two boxed 1s are equal).
        const Value pb = ToPrimitive(b, false);
        const Value pa = ToPrimitive(a, false);
        if (pa.IsObject() || pb.IsObject()) return pa.IsObject() && pb.IsObject() && pa.object == pb.object;
        return LooseEquals(pa, pb);
    }
    if (a.type == b.type) return StrictEquals(a, b);
    // An object meets a primitive as its valueOf; one without (a bare _global) equals undefined.
    if (a.IsObject() && !b.IsObject()) {
        const Value p = ToPrimitive(a, false);
        return !p.IsObject() && LooseEquals(p, b);
    }
    if (b.IsObject() && !a.IsObject()) {
        const Value p = ToPrimitive(b, false);
        return !p.IsObject() && LooseEquals(a, p);
    }
    if (a.IsNullish() && b.IsNullish()) return true;
    if (a.IsNullish() || b.IsNullish()) return false;
    if (a.type == Type::Boolean) return LooseEquals(Value::Number(a.boolean ? 1 : 0), b);
    if (b.type == Type::Boolean) return LooseEquals(a, Value::Number(b.boolean ? 1 : 0));
    if (a.IsNumber() && b.IsString()) return a.number == StringToNumber(b.string->text, version);
    if (a.IsString() && b.IsNumber()) return StringToNumber(a.string->text, version) == b.number;
    return false;
}

// The left operand converts first; an object that stays an object ends the comparison with false
// (not undefined) before the other side converts; a clip counts as NaN.
Value VmState::AbstractLess(Value a, Value b) {
    auto staysObject = [](Value p) { return p.IsObject() && !p.object->clip; };
    const Value pa = ToPrimitive(a, false);
    if (staysObject(pa)) return Value::Bool(false);
    const Value pb = ToPrimitive(b, false);
    if (staysObject(pb)) return Value::Bool(false);
    if (pa.IsString() && pb.IsString()) return Value::Bool(pa.string->text < pb.string->text);
    const double x = ToNumber(pa), y = ToNumber(pb);
    if (std::isnan(x) || std::isnan(y)) return Value();
    return Value::Bool(x < y);
}

Value VmState::Add(Value a, Value b) {
    if (a.IsNumber() && b.IsNumber()) return Value::Number(a.number + b.number);
    // text + number, the common case of building labels: no string cell for the number.
    if (a.IsString() && b.IsNumber() && FitsString(a.string->text.size() + 24))
        return Value::Str(NewString(a.string->text + NumberToString(b.number)));
    if (a.IsNumber() && b.IsString() && FitsString(b.string->text.size() + 24))
        return Value::Str(NewString(NumberToString(a.number) + b.string->text));
    if (aborted) return Value::Str(Intern(""));
    const Value pb = ToPrimitive(b, false);
    const Value pa = ToPrimitive(a, false);
    if (pa.IsString() || pb.IsString()) {
        String* sa = ToString(pa.IsObject() ? a : pa);
        String* sb = ToString(pb.IsObject() ? b : pb);
        if (!FitsString(sa->text.size() + sb->text.size())) return Value::Str(Intern(""));
        return Value::Str(NewString(sa->text + sb->text));
    }
    // An operand whose valueOf gave an object is converted again from the start (valueOf runs twice).
    const double x = ToNumber(pa.IsObject() ? a : pa);
    const double y = ToNumber(pb.IsObject() ? b : pb);
    return Value::Number(x + y);
}

double VmState::NextRandom() {
    // splitmix64: small, seedable, good enough for games.
    uint64_t z = (randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace kestrova::avm1::detail
