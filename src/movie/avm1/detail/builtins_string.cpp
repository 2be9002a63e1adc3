// String methods. From SWF 6 they count UTF-16 units of the UTF-8 text, as the player does;
// before, bytes.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/text_utf8.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

// The text a method works on, as units (see ToUnits): characters from SWF 6, bytes before.
struct Units {
    // From SWF 6 this holds UTF-16 units; before, it holds one unit per byte. Every index and
    // length in the methods below is counted in this text.
    std::u16string text;
    // Kept beside the units so FromUnits turns them back into text with the same rule they were
    // made with.
    bool utf8;
    double Size() const { return static_cast<double>(text.size()); }
};

// A String wrapper object gives its stored primitive directly, so its own toString is not called.
// Any other value goes through vm.ToString. The version test runs on every call.
Units ThisUnits(VmState& vm, Value self) {
    const bool utf8 = vm.version >= 6;
    if (self.IsObject() && self.object->kind == ObjectKind::String && self.object->primitive.IsString())
        return {ToUnits(self.object->primitive.string->text, utf8), utf8};
    return {ToUnits(vm.ToString(self)->text, utf8), utf8};
}

// The argument is converted with the same version rule as ThisUnits, so a needle and the text it
// is searched in are counted alike.
std::u16string ArgUnits(VmState& vm, std::span<const Value> args, size_t i) {
    return ToUnits(vm.ToString(Arg(args, i))->text, vm.version >= 6);
}

// An integer argument, read as the player's 32-bit int (NaN is 0, 4294967297 is 1), clamped to
// [lo, hi].
double IntArg(VmState& vm, std::span<const Value> args, size_t i, double fallback, double lo, double hi) {
    // A missing or undefined argument returns `fallback` as given, with no clamping, so callers
    // pass a fallback that is already in range. Example with lo=-1 and hi=1e12: 5.7 becomes 5, and
    // -3 becomes -1.
    if (i >= args.size() || args[i].IsUndefined()) return fallback;
    return std::clamp(static_cast<double>(ToInt32(vm.ToNumber(args[i]))), lo, hi);
}

// Wraps finished UTF-8 text in a new VM string.
Value Str(VmState& vm, std::string text) { return Value::Str(vm.NewString(std::move(text))); }
// `from` must not pass the end of the text, because string_view::substr throws there, so every
// caller clamps it first. A `count` that runs past the end is cut short by substr.
Value Str(VmState& vm, const Units& u, double from, double count) {
    return Str(vm, FromUnits(std::u16string_view(u.text).substr(static_cast<size_t>(from), static_cast<size_t>(count)), u.utf8));
}

// Called without new, it returns a plain string. With new, it turns `self` into a String wrapper
// that holds that string. With no argument the string is empty.
Value StringCtor(VmState& vm, Value self, std::span<const Value> args) {
    String* s = args.empty() ? vm.Intern("") : vm.ToString(args[0]);
    if (!vm.constructing || !self.IsObject()) return Value::Str(s);
    self.object->kind = ObjectKind::String;
    self.object->primitive = Value::Str(s);
    return self;
}

// Also bound as valueOf. A wrapper yields its primitive, and anything else is converted.
Value ToStringMethod(VmState& vm, Value self, std::span<const Value>) {
    if (self.IsObject() && self.object->kind == ObjectKind::String && self.object->primitive.IsString())
        return self.object->primitive;
    return Value::Str(vm.ToString(self));
}

Value CharAt(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    // The lower bound of -1 turns every negative index into one value that the next test rejects.
    // For example, charAt(-5) becomes -1, which returns "".
    const double i = IntArg(vm, args, 0, 0, -1, 1e12);
    if (i < 0 || i >= u.Size()) return Str(vm, "");
    return Str(vm, u, i, 1);
}

Value CharCodeAt(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const double i = IntArg(vm, args, 0, 0, -1, 1e12);
    // An index out of range gives NaN rather than an empty string.
    if (i < 0 || i >= u.Size()) return Value::Number(NAN);
    // From SWF 6 this is a UTF-16 code unit; before, it is a byte value.
    return Value::Number(u.text[static_cast<size_t>(i)]);
}

Value IndexOf(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const std::u16string needle = ArgUnits(vm, args, 0);
    // The start is clamped to [0, Size()], so find never begins past the end. For example,
    // "abc".indexOf("", 9) clamps to 3 and returns 3.
    const double from = IntArg(vm, args, 1, 0, 0, u.Size());
    // Charges the VM in proportion to the length of the searched text before the search runs.
    vm.Charge(u.text.size());
    const size_t at = u.text.find(needle, static_cast<size_t>(from));
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
}

Value LastIndexOf(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const std::u16string needle = ArgUnits(vm, args, 0);
    // By default the whole text is searched. A negative start clamps to -1 and returns -1 at once.
    // rfind then takes the last match that begins at or before `from`.
    const double from = IntArg(vm, args, 1, u.Size(), -1, u.Size());
    if (from < 0) return Value::Number(-1);
    vm.Charge(u.text.size());
    const size_t at = u.text.rfind(needle, static_cast<size_t>(from));
    return Value::Number(at == std::u16string::npos ? -1 : static_cast<double>(at));
}

Value Substr(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const double n = u.Size();
    double start = IntArg(vm, args, 0, 0, -1e12, 1e12);
    // A negative start counts back from the end. With n=5, -2 gives 3 and -9 gives 0.
    if (start < 0) start = std::max(0.0, n + start);
    start = std::min(start, n);
    // With no length given, everything after start is taken.
    double len = IntArg(vm, args, 1, n - start, -1e12, 1e12);
    if (len < 0) len = std::max(0.0, n - start + len);  // a negative length counts back from the end
    // Example: n=5, start=3, len=10 gives 2.
    len = std::min(len, n - start);
    return Str(vm, u, start, len);
}

Value Substring(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const double n = u.Size();
    // Both ends are clamped to [0, n], so negatives act as 0. Reversed ends are swapped. For
    // example, "hello".substring(4,1) gives a=1 and b=4, which is "ell".
    double a = IntArg(vm, args, 0, 0, 0, n);
    double b = IntArg(vm, args, 1, n, 0, n);
    if (a > b) std::swap(a, b);
    return Str(vm, u, a, b - a);
}

Value Slice(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    const double n = u.Size();
    double a = IntArg(vm, args, 0, 0, -1e12, 1e12);
    double b = IntArg(vm, args, 1, n, -1e12, 1e12);
    // Negative ends count back from the end and are not swapped. For example, "hello".slice(-3,-1)
    // gives a=2 and b=4, which is "ll". When a >= b the result is empty.
    if (a < 0) a = std::max(0.0, n + a);
    if (b < 0) b = std::max(0.0, n + b);
    a = std::min(a, n);
    b = std::min(b, n);
    if (a >= b) return Str(vm, "");
    return Str(vm, u, a, b - a);
}

Value Split(VmState& vm, Value self, std::span<const Value> args) {
    const Units u = ThisUnits(vm, self);
    Object* out = vm.NewArray();
    const Value sepValue = Arg(args, 0);
    // An undefined separator gives a one-element array that holds the whole text.
    if (sepValue.IsUndefined()) {
        out->elements.push_back(Str(vm, FromUnits(u.text, u.utf8)));
        return Value::Obj(out);
    }
    const std::u16string sep = ArgUnits(vm, args, 0);
    vm.Charge(u.text.size());
    // A limit of 0 gives an empty array, because both loops test the array size before they add
    // anything.
    const double limit = IntArg(vm, args, 1, 4294967295.0, 0, 4294967295.0);
    // An empty separator splits the text into single units, stopping at the limit.
    if (sep.empty()) {
        for (size_t i = 0; i < u.text.size() && out->elements.size() < limit; ++i)
            out->elements.push_back(Str(vm, u, static_cast<double>(i), 1));
        return Value::Obj(out);
    }
    size_t start = 0;
    // Each pass takes the text up to the next separator and then skips past it. When no separator
    // is left, the rest is taken and the loop ends. For example, "a,,b," split on "," gives "a",
    // "", "b" and "". Reaching the limit drops the remainder.
    while (out->elements.size() < limit) {
        const size_t at = u.text.find(sep, start);
        if (at == std::u16string::npos) {
            out->elements.push_back(Str(vm, u, static_cast<double>(start), u.Size() - static_cast<double>(start)));
            break;
        }
        out->elements.push_back(Str(vm, u, static_cast<double>(start), static_cast<double>(at - start)));
        start = at + sep.size();
    }
    return Value::Obj(out);
}

// Case mapping of ASCII and Latin-1 letters (the rest stays as it is).
char16_t UpperUnit(char16_t c) {
    // Latin-1 small letters 0xE0 to 0xFE, except 0xF7, move down by 32. 0xFF has no Latin-1
    // capital and maps to 0x178.
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    if (c == 0xFF) return 0x178;
    return c;
}
char16_t LowerUnit(char16_t c) {
    // The inverse of UpperUnit: 0xC0 to 0xDE, except 0xD7, move up by 32, and 0x178 maps back to
    // 0xFF.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    if (c == 0x178) return 0xFF;
    return c;
}

Value ToUpper(VmState& vm, Value self, std::span<const Value>) {
    Units u = ThisUnits(vm, self);
    // Before SWF 6 the units are bytes, so only ASCII letters change.
    if (u.utf8) for (auto& c : u.text) c = UpperUnit(c);
    else for (auto& c : u.text) c = (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    return Str(vm, FromUnits(u.text, u.utf8));
}

Value ToLower(VmState& vm, Value self, std::span<const Value>) {
    Units u = ThisUnits(vm, self);
    if (u.utf8) for (auto& c : u.text) c = LowerUnit(c);
    else for (auto& c : u.text) c = (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
    return Str(vm, FromUnits(u.text, u.utf8));
}

Value Concat(VmState& vm, Value self, std::span<const Value> args) {
    // Works on the UTF-8 text directly, because nothing here is counted in units.
    std::string t = vm.ToString(self)->text;
    for (const Value& v : args) {
        const std::string& more = vm.ToString(v)->text;
        // If any step would fail vm.FitsString, the whole result is an empty string rather than a
        // partial one.
        if (!vm.FitsString(t.size() + more.size())) return Str(vm, "");
        t += more;
    }
    return Str(vm, std::move(t));
}

Value FromCharCode(VmState& vm, Value, std::span<const Value> args) {
    std::u16string units;
    for (const Value& v : args) {
        // Only the low 16 bits of the code are kept. For example, 65601 & 0xFFFF is 65.
        const auto unit = static_cast<char16_t>(ToUint32(vm.ToNumber(v)) & 0xFFFF);
        if (unit == 0) break;  // the player's strings end at a NUL
        units += unit;
    }
    return Str(vm, FromUnits(units, vm.version >= 6));
}

}  // namespace

// Links the constructor and vm.stringProto in both directions. fromCharCode goes on the
// constructor. The instance methods go on the prototype that wrappers share.
void InstallStringBuiltins(VmState& vm) {
    Object* ctor = vm.NewNative(StringCtor);
    vm.DefineHidden(ctor, "prototype", Value::Obj(vm.stringProto));
    vm.DefineHidden(vm.stringProto, "constructor", Value::Obj(ctor));
    vm.DefineHidden(vm.global, "String", Value::Obj(ctor));
    DefineMethod(vm, ctor, "fromCharCode", FromCharCode);
    Object* p = vm.stringProto;
    DefineMethod(vm, p, "toString", ToStringMethod);
    DefineMethod(vm, p, "valueOf", ToStringMethod);
    DefineMethod(vm, p, "charAt", CharAt);
    DefineMethod(vm, p, "charCodeAt", CharCodeAt);
    DefineMethod(vm, p, "indexOf", IndexOf);
    DefineMethod(vm, p, "lastIndexOf", LastIndexOf);
    DefineMethod(vm, p, "substr", Substr);
    DefineMethod(vm, p, "substring", Substring);
    DefineMethod(vm, p, "slice", Slice);
    DefineMethod(vm, p, "split", Split);
    DefineMethod(vm, p, "toUpperCase", ToUpper);
    DefineMethod(vm, p, "toLowerCase", ToLower);
    DefineMethod(vm, p, "concat", Concat);
}

}  // namespace kestrova::avm1::detail
