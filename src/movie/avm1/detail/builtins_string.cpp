// String methods. They work on the bytes of the text; SWF 6+ movies store UTF-8, so indexes in
// non-ASCII text count bytes (see README.md, open points).
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/text_utf8.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

std::string ThisText(VmState& vm, Value self) {
    if (self.IsObject() && self.object->kind == ObjectKind::String && self.object->primitive.IsString())
        return self.object->primitive.string->text;
    return vm.ToString(self)->text;
}

// An integer argument, NaN as 0, clamped to [lo, hi].
double IntArg(VmState& vm, std::span<const Value> args, size_t i, double fallback, double lo, double hi) {
    if (i >= args.size() || args[i].IsUndefined()) return fallback;
    const double d = vm.ToNumber(args[i]);
    if (std::isnan(d)) return std::clamp(0.0, lo, hi);
    return std::clamp(std::trunc(d), lo, hi);
}

Value Str(VmState& vm, std::string text) { return Value::Str(vm.NewString(std::move(text))); }

Value StringCtor(VmState& vm, Value self, std::span<const Value> args) {
    String* s = args.empty() ? vm.Intern("") : vm.ToString(args[0]);
    if (!vm.constructing || !self.IsObject()) return Value::Str(s);
    self.object->kind = ObjectKind::String;
    self.object->primitive = Value::Str(s);
    return self;
}

Value ToStringMethod(VmState& vm, Value self, std::span<const Value>) { return Str(vm, ThisText(vm, self)); }

Value CharAt(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const double i = IntArg(vm, args, 0, 0, -1, 1e12);
    if (i < 0 || i >= static_cast<double>(t.size())) return Str(vm, "");
    return Str(vm, t.substr(static_cast<size_t>(i), 1));
}

Value CharCodeAt(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const double i = IntArg(vm, args, 0, 0, -1, 1e12);
    if (i < 0 || i >= static_cast<double>(t.size())) return Value::Number(NAN);
    return Value::Number(static_cast<unsigned char>(t[static_cast<size_t>(i)]));
}

Value IndexOf(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const std::string needle = vm.ToString(Arg(args, 0))->text;
    const double from = IntArg(vm, args, 1, 0, 0, static_cast<double>(t.size()));
    const size_t at = t.find(needle, static_cast<size_t>(from));
    return Value::Number(at == std::string::npos ? -1 : static_cast<double>(at));
}

Value LastIndexOf(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const std::string needle = vm.ToString(Arg(args, 0))->text;
    const double from = IntArg(vm, args, 1, static_cast<double>(t.size()), -1, static_cast<double>(t.size()));
    if (from < 0) return Value::Number(-1);
    const size_t at = t.rfind(needle, static_cast<size_t>(from));
    return Value::Number(at == std::string::npos ? -1 : static_cast<double>(at));
}

Value Substr(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const double n = static_cast<double>(t.size());
    double start = IntArg(vm, args, 0, 0, -1e12, 1e12);
    if (start < 0) start = std::max(0.0, n + start);
    start = std::min(start, n);
    double len = IntArg(vm, args, 1, n - start, -1e12, 1e12);
    if (len < 0) len = std::max(0.0, n - start + len);  // a negative length counts back from the end
    len = std::min(len, n - start);
    return Str(vm, t.substr(static_cast<size_t>(start), static_cast<size_t>(len)));
}

Value Substring(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const double n = static_cast<double>(t.size());
    double a = IntArg(vm, args, 0, 0, 0, n);
    double b = IntArg(vm, args, 1, n, 0, n);
    if (a > b) std::swap(a, b);
    return Str(vm, t.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

Value Slice(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    const double n = static_cast<double>(t.size());
    double a = IntArg(vm, args, 0, 0, -1e12, 1e12);
    double b = IntArg(vm, args, 1, n, -1e12, 1e12);
    if (a < 0) a = std::max(0.0, n + a);
    if (b < 0) b = std::max(0.0, n + b);
    a = std::min(a, n);
    b = std::min(b, n);
    if (a >= b) return Str(vm, "");
    return Str(vm, t.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

Value Split(VmState& vm, Value self, std::span<const Value> args) {
    const std::string t = ThisText(vm, self);
    Object* out = vm.NewArray();
    const Value sepValue = Arg(args, 0);
    if (sepValue.IsUndefined()) {
        out->elements.push_back(Str(vm, t));
        return Value::Obj(out);
    }
    const std::string sep = vm.ToString(sepValue)->text;
    vm.Charge(t.size());
    const double limit = IntArg(vm, args, 1, 4294967295.0, 0, 4294967295.0);
    if (sep.empty()) {
        for (size_t i = 0; i < t.size() && out->elements.size() < limit; ++i) out->elements.push_back(Str(vm, t.substr(i, 1)));
        return Value::Obj(out);
    }
    size_t start = 0;
    while (out->elements.size() < limit) {
        const size_t at = t.find(sep, start);
        if (at == std::string::npos) {
            out->elements.push_back(Str(vm, t.substr(start)));
            break;
        }
        out->elements.push_back(Str(vm, t.substr(start, at - start)));
        start = at + sep.size();
    }
    return Value::Obj(out);
}

Value ToUpper(VmState& vm, Value self, std::span<const Value>) {
    std::string t = ThisText(vm, self);
    for (auto& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Str(vm, std::move(t));
}

Value ToLower(VmState& vm, Value self, std::span<const Value>) {
    std::string t = ThisText(vm, self);
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Str(vm, std::move(t));
}

Value Concat(VmState& vm, Value self, std::span<const Value> args) {
    std::string t = ThisText(vm, self);
    for (const Value& v : args) {
        const std::string& more = vm.ToString(v)->text;
        if (!vm.FitsString(t.size() + more.size())) return Str(vm, "");
        t += more;
    }
    return Str(vm, std::move(t));
}

Value FromCharCode(VmState& vm, Value, std::span<const Value> args) {
    std::string t;
    for (const Value& v : args) {
        const uint32_t code = ToUint32(vm.ToNumber(v)) & 0xFFFF;
        if (vm.version >= 6) Utf8Append(t, code);
        else t += static_cast<char>(code & 0xFF);
    }
    return Str(vm, std::move(t));
}

}  // namespace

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
