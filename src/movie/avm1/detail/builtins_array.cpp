// Array: dense elements in a vector; every method clamps its indexes the way ActionScript does.
#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

// Push, Unshift and Splice skip their whole insert when the result would pass this cap. Concat
// instead stops at the first argument that would pass it, keeping what it had gathered so far.
constexpr size_t kMaxArrayLength = kMaxDenseElements;

// sort and sortOn share these bit values, and the Array constructor exposes them. They combine by
// OR, so 18 means NUMERIC plus DESCENDING.
enum SortFlags : int { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// Null unless `self` is an object of the Array kind, so each method below returns its default when
// called on anything else.
Object* ThisArray(Value self) {
    return self.IsObject() && self.object->kind == ObjectKind::Array ? self.object : nullptr;
}

// Relative index: negative counts from the end; clamped to [0, length].
size_t RelativeIndex(VmState& vm, Value v, size_t length, size_t fallback) {
    // An omitted argument takes the caller's fallback, which is how slice's end defaults to the
    // full length.
    if (v.IsUndefined()) return fallback;
    double d = vm.ToNumber(v);
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    // Worked: with length 5, -2 becomes 3 and -9 becomes 0. The next line caps 7 at 5, and 2.7 was
    // already truncated to 2.
    if (d < 0) d = std::max(0.0, static_cast<double>(length) + d);
    return static_cast<size_t>(std::min(d, static_cast<double>(length)));
}

Value ArrayCtor(VmState& vm, Value self, std::span<const Value> args) {
    // When constructing, the freshly allocated `this` is reused. A plain call makes a new array
    // instead.
    Object* a = vm.constructing && self.IsObject() ? self.object : vm.NewArray();
    a->kind = ObjectKind::Array;
    // A single numeric argument is a length, so Array(3) has three empty slots while Array("3")
    // holds one string element.
    if (args.size() == 1 && args[0].IsNumber()) {
        vm.SetArrayLength(a, args[0].number);
    } else {
        a->elements.assign(args.begin(), args.end());
    }
    return Value::Obj(a);
}

Value Push(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    if (!a) return Value();
    // Elements are appended only when the total stays within the cap. The returned length is still
    // read afterwards, so an oversized push reports the unchanged length.
    if (a->elements.size() + args.size() <= kMaxArrayLength) a->elements.insert(a->elements.end(), args.begin(), args.end());
    vm.Charge(args.size(), args.size());
    return Value::Number(static_cast<double>(a->elements.size()));
}

Value Pop(VmState& vm, Value self, std::span<const Value>) {
    Object* a = ThisArray(self);
    // Popping an empty array or a non-array gives undefined.
    if (!a || a->elements.empty()) return Value();
    const Value v = a->elements.back();
    a->elements.pop_back();
    return v;
}

Value Shift(VmState& vm, Value self, std::span<const Value>) {
    Object* a = ThisArray(self);
    if (!a || a->elements.empty()) return Value();
    const Value v = a->elements.front();
    // Erasing the front element moves every remaining element down by one.
    a->elements.erase(a->elements.begin());
    return v;
}

Value Unshift(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    if (!a) return Value();
    // The charge counts the existing elements too, since inserting at the front moves all of them.
    vm.Charge(a->elements.size() + args.size(), args.size());
    if (a->elements.size() + args.size() <= kMaxArrayLength) a->elements.insert(a->elements.begin(), args.begin(), args.end());
    return Value::Number(static_cast<double>(a->elements.size()));
}

Value Slice(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    // The result array is allocated before the check, so a non-array `this` still receives a new
    // empty array.
    Object* out = vm.NewArray();
    if (!a) return Value::Obj(out);
    const size_t n = a->elements.size();
    const size_t from = RelativeIndex(vm, Arg(args, 0), n, 0);
    // Example on five elements: slice(-3) gives from 2, to 5, that is elements 2 to 4. slice(3, 1)
    // leaves from not below to and returns an empty array.
    const size_t to = RelativeIndex(vm, Arg(args, 1), n, n);
    if (from < to) out->elements.assign(a->elements.begin() + from, a->elements.begin() + to);
    vm.Charge(out->elements.size(), out->elements.size());
    return Value::Obj(out);
}

Value Splice(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    // splice with no arguments, or on a non-array, returns undefined and changes nothing.
    if (!a || args.empty()) return Value();
    const size_t n = a->elements.size();
    const size_t from = RelativeIndex(vm, args[0], n, 0);
    // Without a count, everything from `from` to the end is removed.
    size_t count = n - from;
    if (args.size() > 1) {
        const double c = vm.ToNumber(args[1]);
        // A NaN or negative count removes nothing, a fractional one is truncated, and a large one
        // is capped at what remains. Example on five elements: splice(1, 2) removes elements 1 and
        // 2, and splice(-1, 9) gives from 4, count 1.
        count = std::isnan(c) || c < 0 ? 0 : static_cast<size_t>(std::min(c, static_cast<double>(n - from)));
    }
    vm.Charge(n + args.size(), count + args.size());
    Object* removed = vm.NewArray();
    // The removed run is copied out before the erase, so the returned array holds it in order.
    removed->elements.assign(a->elements.begin() + from, a->elements.begin() + from + count);
    a->elements.erase(a->elements.begin() + from, a->elements.begin() + from + count);
    // Arguments after the first two are inserted where the removed run began. If that would pass
    // the cap they are dropped, while the removal still happens.
    if (args.size() > 2 && a->elements.size() + args.size() - 2 <= kMaxArrayLength)
        a->elements.insert(a->elements.begin() + from, args.begin() + 2, args.end());
    return Value::Obj(removed);
}

std::string JoinElements(VmState& vm, Object* a, std::string_view separator) {
    std::string out;
    // Self-containing arrays would recurse forever; each join holds its own marker.
    static thread_local std::vector<Object*> active;
    // The marker list is per thread and shared by nested joins. An array already being joined,
    // such as one containing itself, contributes an empty string, and nesting deeper than 64
    // arrays stops the same way.
    if (std::find(active.begin(), active.end(), a) != active.end() || active.size() > 64) return out;
    // The push here and the pop below bracket the loop, so the marker comes off on every path out,
    // including the break on size.
    active.push_back(a);
    vm.Charge(a->elements.size());
    // The loop stops early once an element's conversion starts unwinding, and the partial string
    // is returned.
    for (size_t i = 0; i < a->elements.size() && !vm.Unwinding(); ++i) {
        if (i) out += separator;
        const Value v = a->elements[i];
        // From version 7 on, undefined and null are both spelled out; before that only null is. So
        // [1, undefined, null] joins to "1,,null" in version 6 and to "1,undefined,null" in
        // version 7.
        if (!v.IsNullish()) out += vm.ToString(v)->text;
        else if (vm.version >= 7 || v.IsNull()) out += v.IsNull() ? "null" : "undefined";
        // Appending stops once the string outgrows what the VM allows, and what was built so far
        // is returned.
        if (!vm.FitsString(out.size())) break;
    }
    active.pop_back();
    return out;
}

Value Join(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    if (!a) return Value::Str(vm.Intern(""));
    const Value sep = Arg(args, 0);
    // An undefined separator means a comma. Any other value, null included, goes through string
    // conversion.
    const std::string separator = sep.IsUndefined() ? "," : vm.ToString(sep)->text;
    return Value::Str(vm.NewString(JoinElements(vm, a, separator)));
}

Value ToStringMethod(VmState& vm, Value self, std::span<const Value>) {
    Object* a = ThisArray(self);
    if (!a) return Value::Str(vm.Intern(""));
    return Value::Str(vm.NewString(JoinElements(vm, a, ",")));
}

Value Concat(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    Object* out = vm.NewArray();
    // The receiver's elements come first. A non-array `this` starts from an empty list.
    if (a) out->elements = a->elements;
    for (const Value& v : args) {
        if (out->elements.size() > kMaxArrayLength) break;
        // Array arguments are flattened one level. Anything else, including arrays nested inside
        // them, is appended as a single element.
        if (v.IsObject() && v.object->kind == ObjectKind::Array) {
            // An array argument that would pass the cap ends the whole concat, so later arguments
            // are dropped too.
            if (out->elements.size() + v.object->elements.size() > kMaxArrayLength) break;
            out->elements.insert(out->elements.end(), v.object->elements.begin(), v.object->elements.end());
        } else {
            out->elements.push_back(v);
        }
    }
    vm.Charge(out->elements.size(), out->elements.size());
    return Value::Obj(out);
}

Value Reverse(VmState& vm, Value self, std::span<const Value>) {
    Object* a = ThisArray(self);
    if (a) {
        vm.Charge(a->elements.size());
        std::reverse(a->elements.begin(), a->elements.end());
    }
    // Reverses in place and returns the same `this`, even when it is not an array.
    return self;
}

// A merge sort: safe whatever the compare function answers (an inconsistent one only gives an
// odd order), and stable like the player's.
template <typename Less>
void MergeSort(std::vector<size_t>& items, Less less, VmState& vm) {
    // Each pass writes every index of the buffer before it is read, so its initial contents never
    // matter.
    std::vector<size_t> buffer(items.size());
    // Bottom-up merge with runs of width 1, 2, 4 and so on, merged pairwise from `items` into
    // `buffer`. With 5 items there are three passes, the last merging [0,4) with [4,5).
    for (size_t width = 1; width < items.size() && !vm.Unwinding(); width *= 2) {
        for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const size_t mid = std::min(lo + width, items.size()), hi = std::min(lo + 2 * width, items.size());
            // The right run is taken only when strictly less, which keeps equal elements in their
            // original order.
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid) buffer[k++] = items[i++];
            while (j < hi) buffer[k++] = items[j++];
        }
        // Each completed pass swaps, so `items` holds the latest merged order. A stop for
        // unwinding leaves a partial order, which SortBy discards.
        items.swap(buffer);
    }
}

int CompareDefault(VmState& vm, Value a, Value b, int flags) {
    // With NUMERIC, a NaN on either side is neither less nor greater, so it compares equal to
    // everything.
    if (flags & kNumeric) {
        const double x = vm.ToNumber(a), y = vm.ToNumber(b);
        if (x < y) return -1;
        if (x > y) return 1;
        return 0;
    }
    // Otherwise strings compare by bytes, so "B" sorts before "a" and "10" before "9", unless
    // CASEINSENSITIVE lowers both first.
    std::string x = vm.ToString(a)->text, y = vm.ToString(b)->text;
    if (flags & kCaseInsensitive) {
        x = kestrova::ToLower(x);
        y = kestrova::ToLower(y);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

// Sorts `keys` (one per element) and applies the result to the array by the flags.
Value SortBy(VmState& vm, Object* a, const std::vector<Value>& keys, Value compare, int flags,
             const std::vector<std::string>* fields = nullptr) {
    // The cost is charged up front from the element count, not from the comparisons actually made.
    vm.Charge(keys.size() * 20, keys.size());  // about n log n comparisons
    // `order` holds element indexes. The sort permutes them, and the array is rebuilt from them
    // afterwards.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Set by any comparison that finds two different elements equal. UNIQUESORT reads it once
    // sorting ends.
    bool duplicate = false;
    auto cmp = [&](size_t x, size_t y) -> int {
        int c;
        // A compare function receives the two keys, and its answer is reduced to its sign; a NaN
        // answer counts as equal.
        if (compare.IsObject()) {
            const Value args[2] = {keys[x], keys[y]};
            const double r = vm.ToNumber(vm.Call(compare, Value(), args));
            c = r < 0 ? -1 : r > 0 ? 1 : 0;
        } else if (fields) {
            c = 0;
            // sortOn fields are compared in the given order, and the first unequal one decides. A
            // key that is not an object compares as undefined.
            for (const auto& field : *fields) {
                const Value fx = keys[x].IsObject() ? vm.GetMember(keys[x].object, vm.NewString(field)) : Value();
                const Value fy = keys[y].IsObject() ? vm.GetMember(keys[y].object, vm.NewString(field)) : Value();
                c = CompareDefault(vm, fx, fy, flags);
                if (c) break;
            }
        } else {
            c = CompareDefault(vm, keys[x], keys[y], flags);
        }
        if (c == 0 && x != y) duplicate = true;
        // DESCENDING only negates the sign, so equal elements keep their original order in both
        // directions.
        return (flags & kDescending) ? -c : c;
    };
    MergeSort(order, [&](size_t x, size_t y) { return cmp(x, y) < 0; }, vm);
    // If a compare call raised an error, the array is left untouched and undefined is returned.
    if (vm.Unwinding()) return Value();
    // UNIQUESORT with any equal pair returns 0 and leaves the array in its old order.
    if ((flags & kUniqueSort) && duplicate) return Value::Number(0);
    // Returns the original positions in sorted order without reordering the array. For example,
    // ["b","c","a"] gives [2,0,1].
    if (flags & kReturnIndexedArray) {
        Object* out = vm.NewArray();
        for (size_t i : order) out->elements.push_back(Value::Number(static_cast<double>(i)));
        return Value::Obj(out);
    }
    std::vector<Value> sorted;
    sorted.reserve(order.size());
    // A compare function may shorten the array while sorting, so indexes past its current end
    // become undefined.
    for (size_t i : order) sorted.push_back(i < a->elements.size() ? a->elements[i] : Value());
    a->elements = std::move(sorted);
    return Value::Obj(a);
}

Value Sort(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    if (!a) return Value();
    Value compare;
    int flags = 0;
    size_t next = 0;
    // A leading function is the comparator, and the flags follow it. Otherwise the first argument
    // is the flags, as in sort(Array.NUMERIC).
    if (!args.empty() && args[0].IsObject() && args[0].object->IsFunction()) {
        compare = args[0];
        next = 1;
    }
    if (next < args.size()) flags = ToInt32(vm.ToNumber(args[next]));
    // The keys are a copy, so comparisons read a snapshot even if a comparator changes the array.
    const std::vector<Value> keys = a->elements;
    return SortBy(vm, a, keys, compare, flags);
}

Value SortOn(VmState& vm, Value self, std::span<const Value> args) {
    Object* a = ThisArray(self);
    if (!a || args.empty()) return Value();
    std::vector<std::string> fields;
    // The field argument may be one name or an array of names, each converted to a string.
    if (args[0].IsObject() && args[0].object->kind == ObjectKind::Array) {
        for (const Value& v : args[0].object->elements) fields.push_back(vm.ToString(v)->text);
    } else {
        fields.push_back(vm.ToString(args[0])->text);
    }
    const int flags = args.size() > 1 ? ToInt32(vm.ToNumber(args[1])) : 0;
    const std::vector<Value> keys = a->elements;
    return SortBy(vm, a, keys, Value(), flags, &fields);
}

}  // namespace

void InstallArrayBuiltins(VmState& vm) {
    // The constructor, prototype and global name are linked both ways. The sort flags become
    // constants on the constructor, such as Array.NUMERIC.
    Object* ctor = vm.NewNative(ArrayCtor);
    vm.arrayCtor = ctor;
    vm.DefineHidden(ctor, "prototype", Value::Obj(vm.arrayProto));
    vm.DefineHidden(vm.arrayProto, "constructor", Value::Obj(ctor));
    vm.DefineHidden(vm.global, "Array", Value::Obj(ctor));
    vm.DefineHidden(ctor, "CASEINSENSITIVE", Value::Number(kCaseInsensitive));
    vm.DefineHidden(ctor, "DESCENDING", Value::Number(kDescending));
    vm.DefineHidden(ctor, "UNIQUESORT", Value::Number(kUniqueSort));
    vm.DefineHidden(ctor, "RETURNINDEXEDARRAY", Value::Number(kReturnIndexedArray));
    vm.DefineHidden(ctor, "NUMERIC", Value::Number(kNumeric));
    Object* p = vm.arrayProto;
    DefineMethod(vm, p, "push", Push);
    DefineMethod(vm, p, "pop", Pop);
    DefineMethod(vm, p, "shift", Shift);
    DefineMethod(vm, p, "unshift", Unshift);
    DefineMethod(vm, p, "slice", Slice);
    DefineMethod(vm, p, "splice", Splice);
    DefineMethod(vm, p, "join", Join);
    DefineMethod(vm, p, "toString", ToStringMethod);
    DefineMethod(vm, p, "concat", Concat);
    DefineMethod(vm, p, "reverse", Reverse);
    DefineMethod(vm, p, "sort", Sort);
    DefineMethod(vm, p, "sortOn", SortOn);
}

}  // namespace kestrova::avm1::detail
