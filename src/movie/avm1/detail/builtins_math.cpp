// Math and the global functions (parseInt, escape, setInterval, ...).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

// A missing argument reads as NaN, so Math.sqrt() is NaN.
double NumArg(VmState& vm, std::span<const Value> args, size_t i) {
    return i < args.size() ? vm.ToNumber(args[i]) : NAN;
}

// Builds a one-argument Math function: the first argument, as a number, goes through `expr`, and
// extra arguments are ignored.
#define KESTROVA_MATH1(Name, expr)                                                   \
    Value Name(VmState& vm, Value, std::span<const Value> args) {                    \
        const double x = NumArg(vm, args, 0);                                        \
        return Value::Number(expr);                                                  \
    }
// Math.round adds 0.5 and floors, so halves go up: 2.5 gives 3 and -2.5 gives -2.
KESTROVA_MATH1(MathAbs, std::fabs(x))
KESTROVA_MATH1(MathAcos, std::acos(x))
KESTROVA_MATH1(MathAsin, std::asin(x))
KESTROVA_MATH1(MathAtan, std::atan(x))
KESTROVA_MATH1(MathCeil, std::ceil(x))
KESTROVA_MATH1(MathCos, std::cos(x))
KESTROVA_MATH1(MathExp, std::exp(x))
KESTROVA_MATH1(MathFloor, std::floor(x))
KESTROVA_MATH1(MathLog, std::log(x))
KESTROVA_MATH1(MathRound, std::floor(x + 0.5))
KESTROVA_MATH1(MathSin, std::sin(x))
KESTROVA_MATH1(MathSqrt, std::sqrt(x))
KESTROVA_MATH1(MathTan, std::tan(x))
#undef KESTROVA_MATH1

Value MathAtan2(VmState& vm, Value, std::span<const Value> args) {
    return Value::Number(std::atan2(NumArg(vm, args, 0), NumArg(vm, args, 1)));
}
Value MathPow(VmState& vm, Value, std::span<const Value> args) {
    return Value::Number(std::pow(NumArg(vm, args, 0), NumArg(vm, args, 1)));
}
// The player's min and max compare their first two arguments (a missing one is NaN); with none
// they answer the identity.
Value MathMax(VmState& vm, Value, std::span<const Value> args) {
    if (args.empty()) return Value::Number(-INFINITY);
    const double a = NumArg(vm, args, 0), b = NumArg(vm, args, 1);
    // Example: max(1, 5, 9) is 5, and max(4) is NaN because the second argument is missing.
    return Value::Number(std::isnan(a) || std::isnan(b) ? NAN : std::max(a, b));
}
Value MathMin(VmState& vm, Value, std::span<const Value> args) {
    if (args.empty()) return Value::Number(INFINITY);
    const double a = NumArg(vm, args, 0), b = NumArg(vm, args, 1);
    return Value::Number(std::isnan(a) || std::isnan(b) ? NAN : std::min(a, b));
}
Value MathRandom(VmState& vm, Value, std::span<const Value>) { return Value::Number(vm.NextRandom()); }

// ---- global functions ----

Value ParseInt(VmState& vm, Value, std::span<const Value> args) {
    // Only space, tab, newline and carriage return count as leading whitespace.
    const std::string t = vm.ToString(Arg(args, 0))->text;
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    bool negative = false;
    // One sign is allowed, so "--5" finds no digits and is NaN.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int radix = args.size() > 1 ? ToInt32(vm.ToNumber(args[1])) : 0;
    // With radix 0 or 16, a "0x" prefix is consumed before any digit is checked. "0x1F" gives 31,
    // and "0x" alone gives NaN.
    if ((radix == 0 || radix == 16) && i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        radix = 16;
        i += 2;
    } else if (radix == 0 && i + 1 < t.size() && t[i] == '0') {
        radix = 8;  // a leading zero means octal, like the player
    }
    // With no radix and no prefix, a leading zero followed by another character selects 8: "012"
    // gives 10 and "08" gives 0, while "0" alone stays decimal.
    if (radix == 0) radix = 10;
    // A radix outside 2 to 36, as in parseInt("1", 1), gives NaN.
    if (radix < 2 || radix > 36) return Value::Number(NAN);
    double v = 0;
    bool any = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        // Letters of either case are worth 10 to 35 and anything else 99, so the first character
        // invalid in the radix ends the number: "12px" gives 12.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
        if (d >= radix) break;
        // The value accumulates in a double, so long digit strings lose precision instead of
        // wrapping.
        v = v * radix + d;
        any = true;
    }
    // No valid digit at all, as in "px", gives NaN.
    if (!any) return Value::Number(NAN);
    return Value::Number(negative ? -v : v);
}

Value ParseFloat(VmState& vm, Value, std::span<const Value> args) {
    // With no arguments parseFloat answers undefined, not NaN.
    if (args.empty()) return Value();
    const std::string t = vm.ToString(args[0])->text;
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    // The longest prefix that is a decimal number.
    size_t end = i, j = i;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    bool digits = false;
    // `end` moves only past digits, so a trailing point or sign is left out: "1." parses as "1".
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) { ++j; digits = true; end = j; }
    if (j < t.size() && t[j] == '.') {
        ++j;
        while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) { ++j; digits = true; end = j; }
    }
    // At least one digit is needed before or after the point, so ".", "-" and "e5" give NaN.
    if (!digits) return Value::Number(NAN);
    // strtod reads only the mantissa prefix, for example "-.5" out of "-.5e2px".
    double mantissa = std::strtod(t.substr(i, end - i).c_str(), nullptr);
    if (j < t.size() && (t[j] == 'e' || t[j] == 'E')) {
        size_t k = j + 1;
        bool negativeExponent = false;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) negativeExponent = t[k++] == '-';
        // The exponent is read into a 32-bit int and wraps ("1e4294967297" is 10).
        uint32_t exponent = 0;
        bool any = false;
        while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) {
            exponent = exponent * 10 + static_cast<uint32_t>(t[k++] - '0');
            any = true;
        }
        // An 'e' without digits is ignored, so "2e" is 2, while "-.5e2" becomes -0.5 × 10² = -50.
        if (any) {
            const int32_t e = static_cast<int32_t>(exponent);
            mantissa *= std::pow(10.0, negativeExponent ? -static_cast<double>(e) : static_cast<double>(e));
        }
    }
    return Value::Number(mantissa);
}

Value IsNaN(VmState& vm, Value, std::span<const Value> args) { return Value::Bool(std::isnan(NumArg(vm, args, 0))); }
Value IsFinite(VmState& vm, Value, std::span<const Value> args) { return Value::Bool(std::isfinite(NumArg(vm, args, 0))); }

Value Escape(VmState& vm, Value, std::span<const Value> args) {
    const std::string t = vm.ToString(Arg(args, 0))->text;
    std::string out;
    // Each byte is handled alone, so a multi-byte character yields one %XX per byte.
    for (unsigned char c : t) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            // Bytes std::isalnum rejects become % plus two upper-case hex digits, so a space
            // becomes "%20".
            out += '%';
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return Value::Str(vm.NewString(std::move(out)));
}

// Gives the value of one hex digit, or -1 for anything else.
int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// '+' is a space; a '%' without two hex digits swallows what it read: itself and the first
// character when that is not a hex digit, itself and both when only the second is not.
Value Unescape(VmState& vm, Value, std::span<const Value> args) {
    const std::string t = vm.ToString(Arg(args, 0))->text;
    std::string out;
    for (size_t i = 0; i < t.size();) {
        if (t[i] == '+') {
            out += ' ';
            ++i;
        } else if (t[i] != '%') {
            out += t[i++];
        } else if (i + 1 >= t.size() || HexDigit(t[i + 1]) < 0) {
            i += 2;
        } else if (i + 2 >= t.size() || HexDigit(t[i + 2]) < 0) {
            i += 3;
        } else {
            // The decoded byte is emitted as is, so escaped UTF-8 bytes reassemble into their
            // character.
            out += static_cast<char>(HexDigit(t[i + 1]) * 16 + HexDigit(t[i + 2]));
            i += 3;
        }
    }
    return Value::Str(vm.NewString(std::move(out)));
}

// Milliseconds from the host's movie clock.
Value GetTimer(VmState& vm, Value, std::span<const Value>) { return Value::Number(vm.host.MovieTimeMs()); }

Value SetIntervalFn(VmState& vm, Value, std::span<const Value> args) {
    Interval i{};
    size_t next;
    // There are two call forms: (function, period, args…) and (object, name, period, args…).
    // `next` marks where the period sits, and anything else returns undefined.
    if (Arg(args, 0).IsObject() && Arg(args, 0).object->IsFunction()) {
        i.function = args[0];
        next = 1;
    } else if (Arg(args, 0).IsObject() && args.size() >= 2) {
        i.function = args[0];
        // Only the method name is stored, as a string; nothing is looked up now.
        i.methodName = Value::Str(vm.ToString(args[1]));
        next = 2;
    } else {
        return Value();
    }
    const double period = NumArg(vm, args, next);
    // A NaN period cancels the call. Other periods are clamped to [0, 1e9] milliseconds.
    if (std::isnan(period)) return Value();
    i.period = static_cast<uint32_t>(std::clamp(period, 0.0, 1e9));
    // The arguments after the period are kept for every run, and min() keeps the start in bounds
    // when none follow.
    i.args.assign(args.begin() + std::min(args.size(), next + 1), args.end());
    // At most 10000 intervals exist at once; beyond that setInterval returns undefined without
    // using an id.
    if (vm.intervals.size() >= 10000) return Value();
    i.id = vm.nextIntervalId++;
    // The first run is due one period ahead, and at least 1 ms ahead. At time 500 with period 0,
    // it is due at 501.
    i.due = vm.host.MovieTimeMs() + std::max<uint32_t>(i.period, 1);
    vm.intervals.push_back(std::move(i));
    return Value::Number(vm.intervals.back().id);
}

Value ClearIntervalFn(VmState& vm, Value, std::span<const Value> args) {
    const double id = NumArg(vm, args, 0);
    // Removes every interval with that id. A missing argument is NaN and matches none.
    std::erase_if(vm.intervals, [&](const Interval& i) { return i.id == id; });
    return Value();
}

Value TraceFn(VmState& vm, Value, std::span<const Value> args) {
    const Value v = Arg(args, 0);
    // Undefined is printed as the word "undefined" directly, with no string conversion.
    vm.host.Trace(v.IsUndefined() ? std::string("undefined") : vm.ToString(v)->text);
    return Value();
}

Value IntFn(VmState& vm, Value, std::span<const Value> args) {
    const double d = NumArg(vm, args, 0);
    // int() truncates through ToInt32 and maps NaN to 0.
    return Value::Number(std::isnan(d) ? 0 : static_cast<double>(ToInt32(d)));
}

Value AsSetPropFlags(VmState& vm, Value, std::span<const Value> args) {
    const Value target = Arg(args, 0);
    if (!target.IsObject()) return Value();
    // The arguments are (object, names, set, clear), and each mask keeps only its low 16 bits.
    const auto set = static_cast<uint16_t>(ToInt32(vm.ToNumber(Arg(args, 2))) & 0xFFFF);
    const auto clear = static_cast<uint16_t>(ToInt32(vm.ToNumber(Arg(args, 3))) & 0xFFFF);
    std::vector<std::string> names;
    const Value list = Arg(args, 1);
    // null selects every property. Anything else is read as a comma-separated list of names.
    const bool all = list.IsNull();
    if (!all) {
        const std::string text = vm.ToString(list)->text;
        size_t start = 0;
        // Splitting keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty string gives
        // one empty name.
        while (start <= text.size()) {
            const size_t comma = text.find(',', start);
            names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    for (auto& p : target.object->props.Entries()) {
        // Deleted entries remain in the table but are skipped.
        if (p.deleted) continue;
        bool hit = all;
        // Names are matched with the VM's current case sensitivity.
        for (auto& n : names) hit = hit || NamesEqual(n, p.name->text, vm.CaseSensitive());
        // Clearing comes before setting, so a bit present in both masks ends up set.
        if (hit) p.flags = static_cast<uint16_t>((p.flags & ~clear) | set);
    }
    return Value();
}

// Serves updateAfterEvent, which does nothing and returns undefined.
Value Noop(VmState&, Value, std::span<const Value>) { return Value(); }

}  // namespace

void InstallMathBuiltins(VmState& vm) {
    Object* math = vm.NewObject(vm.objectProto);
    // Math is a plain object whose functions and constants are all defined through DefineHidden.
    vm.DefineHidden(vm.global, "Math", Value::Obj(math));
    const struct { const char* name; NativeFn fn; } kFunctions[] = {
        {"abs", MathAbs}, {"acos", MathAcos}, {"asin", MathAsin}, {"atan", MathAtan}, {"atan2", MathAtan2},
        {"ceil", MathCeil}, {"cos", MathCos}, {"exp", MathExp}, {"floor", MathFloor}, {"log", MathLog},
        {"max", MathMax}, {"min", MathMin}, {"pow", MathPow}, {"random", MathRandom}, {"round", MathRound},
        {"sin", MathSin}, {"sqrt", MathSqrt}, {"tan", MathTan}};
    for (const auto& f : kFunctions) DefineMethod(vm, math, f.name, f.fn);
    const struct { const char* name; double value; } kConstants[] = {
        {"E", std::numbers::e}, {"LN10", std::numbers::ln10}, {"LN2", std::numbers::ln2},
        {"LOG10E", std::numbers::log10e}, {"LOG2E", std::numbers::log2e}, {"PI", std::numbers::pi},
        {"SQRT1_2", 1 / std::numbers::sqrt2}, {"SQRT2", std::numbers::sqrt2}};
    for (const auto& c : kConstants) vm.DefineHidden(math, c.name, Value::Number(c.value));
}

void InstallGlobalFunctions(VmState& vm) {
    Object* g = vm.global;
    const struct { const char* name; NativeFn fn; } kFunctions[] = {
        {"parseInt", ParseInt}, {"parseFloat", ParseFloat}, {"isNaN", IsNaN}, {"isFinite", IsFinite},
        {"escape", Escape}, {"unescape", Unescape}, {"getTimer", GetTimer}, {"setInterval", SetIntervalFn},
        {"clearInterval", ClearIntervalFn}, {"trace", TraceFn}, {"int", IntFn}, {"ASSetPropFlags", AsSetPropFlags},
        {"updateAfterEvent", Noop}};
    for (const auto& f : kFunctions) DefineMethod(vm, g, f.name, f.fn);
    // NaN and Infinity are defined through DefineHidden on the global object, like the functions
    // above.
    vm.DefineHidden(g, "NaN", Value::Number(NAN));
    vm.DefineHidden(g, "Infinity", Value::Number(INFINITY));
}

}  // namespace kestrova::avm1::detail
