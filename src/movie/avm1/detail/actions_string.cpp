// The SWF 4 string actions. The MB forms count UTF-8 characters, the others bytes.
#include <cmath>

#include "movie/avm1/detail/action_run.h"
#include "movie/avm1/detail/text_utf8.h"

namespace kestrova::avm1::detail {

namespace {

constexpr uint32_t kAsciiCodeMask = 0xFF;         // AsciiToChar keeps one byte
constexpr uint32_t kCodePointMask = 0x1FFFFF;     // MBAsciiToChar keeps 21 bits

// Pops the second operand first, so compare sees the two strings in push order. The comparison is
// byte-wise on the UTF-8 text.
template <typename Compare>
void CompareStrings(VmState& vm, Compare compare) {
    String* b = vm.ToString(vm.Pop());
    String* a = vm.ToString(vm.Pop());
    vm.Push(ResultBool(vm, compare(a->text, b->text)));
}

// StringExtract, MBStringExtract: 1-based index, count. From SWF 6 both count UTF-16 units, as
// the string methods do; before, StringExtract counts bytes and MBStringExtract characters.
void Extract(VmState& vm, bool multibyte) {
    // The count is on top, then the index, then the string. The length is counted in units,
    // characters or bytes, chosen by version and form.
    const double count = vm.ToNumber(vm.Pop());
    const double index = vm.ToNumber(vm.Pop());
    String* s = vm.ToString(vm.Pop());
    const bool units = vm.version >= 6;
    const std::u16string text = units ? ToUnits(s->text, true) : std::u16string();
    const size_t length = units ? text.size() : multibyte ? Utf8Length(s->text) : s->text.size();
    // The index is 1-based and floored. "hello" with index 2 and count 3 gives start 1 and "ell".
    // An index of 0, a negative index or NaN starts at the first position.
    double start = std::isnan(index) ? 0 : std::floor(index) - 1;
    if (start < 0) start = 0;
    // A start at or past the end gives the empty string.
    if (start >= static_cast<double>(length)) {
        vm.Push(Value::Str(vm.Intern("")));
        return;
    }
    double n = std::isnan(count) ? 0 : std::floor(count);
    // A negative count, or one that runs past the end, takes the rest of the string. A NaN count
    // takes nothing.
    if (n < 0 || start + n > static_cast<double>(length)) n = static_cast<double>(length) - start;
    size_t from = static_cast<size_t>(start), take = static_cast<size_t>(n);
    if (units) {
        vm.Push(Value::Str(vm.NewString(FromUnits(std::u16string_view(text).substr(from, take), true))));
        return;
    }
    if (multibyte) {
        // Character positions are mapped to byte offsets. The second offset is measured from b, so
        // e is an absolute byte position.
        const size_t b = Utf8Offset(s->text, from);
        const size_t e = b + Utf8Offset(std::string_view(s->text).substr(b), take);
        from = b;
        take = e - b;
    }
    vm.Push(Value::Str(vm.NewString(s->text.substr(from, take))));
}

// length() and mblength(): UTF-16 units from SWF 6, else bytes and characters.
double Length(VmState& vm, bool multibyte) {
    const std::string& text = vm.ToString(vm.Pop())->text;
    if (vm.version >= 6) return static_cast<double>(UnitLength(text, true));
    return static_cast<double>(multibyte ? Utf8Length(text) : text.size());
}

}  // namespace

void RunStringAction(ActionRun& a) {
    VmState& vm = a.vm;
    switch (a.code) {
    case ActionCode::StringAdd: {
        String* b = vm.ToString(vm.Pop());
        String* s = vm.ToString(vm.Pop());
        // When the joined length is refused, nothing is pushed, but both operands have already
        // been consumed.
        if (!vm.FitsString(s->text.size() + b->text.size())) break;
        vm.Push(Value::Str(vm.NewString(s->text + b->text)));
        break;
    }
    case ActionCode::StringEquals: CompareStrings(vm, [](const std::string& x, const std::string& y) { return x == y; }); break;
    case ActionCode::StringLess: CompareStrings(vm, [](const std::string& x, const std::string& y) { return x < y; }); break;
    case ActionCode::StringGreater: CompareStrings(vm, [](const std::string& x, const std::string& y) { return x > y; }); break;
    case ActionCode::StringLength: vm.Push(Value::Number(Length(vm, false))); break;
    case ActionCode::MBStringLength: vm.Push(Value::Number(Length(vm, true))); break;
    case ActionCode::StringExtract: Extract(vm, false); break;
    case ActionCode::MBStringExtract: Extract(vm, true); break;
    case ActionCode::CharToAscii: {
        String* s = vm.ToString(vm.Pop());
        // An empty string gives NaN. Otherwise the first byte is read as unsigned, giving 0 to
        // 255.
        vm.Push(s->text.empty() ? Value::Number(NAN) : Value::Number(static_cast<unsigned char>(s->text[0])));
        break;
    }
    case ActionCode::MBCharToAscii: {
        String* s = vm.ToString(vm.Pop());
        size_t pos = 0;
        // Pushes the code point of the first UTF-8 character rather than its first byte.
        vm.Push(s->text.empty() ? Value::Number(NAN) : Value::Number(Utf8Next(s->text, pos)));
        break;
    }
    case ActionCode::AsciiToChar: {
        // Only the low byte is kept: 321 becomes 65, which is "A". From SWF 6 the code is UTF-8
        // encoded, so 200 becomes two bytes; before that it is one raw byte.
        const uint32_t code = ToUint32(vm.ToNumber(vm.Pop())) & kAsciiCodeMask;
        if (vm.version >= 6) {
            std::string out;
            Utf8Append(out, code);
            vm.Push(Value::Str(vm.NewString(out)));
        } else {
            vm.Push(Value::Str(vm.NewString(std::string(1, static_cast<char>(code)))));
        }
        break;
    }
    case ActionCode::MBAsciiToChar: {
        std::string out;
        Utf8Append(out, ToUint32(vm.ToNumber(vm.Pop())) & kCodePointMask);
        vm.Push(Value::Str(vm.NewString(out)));
        break;
    }
    default: break;
    }
}

}  // namespace kestrova::avm1::detail
