// The action loop: reads each action's header and dispatches on its code to one handler. Stack,
// number, member, variable and call actions are handled here so they inline into the loop; the
// other families live in actions_*.cpp. Script-to-script calls push a frame and stay in this loop;
// built-ins that call back into scripts start a nested loop (Execute) instead.
#include <algorithm>
#include <cmath>
#include <functional>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

// Loops nested through built-ins (a toString calling toString, getters, sort's compare) each take
// C++ stack; Windows gives the UI thread 1 MB, so they are capped well below the call limit.
constexpr int kMaxNestedLoops = 64;

// Push's value types.
enum class PushType : uint8_t {
    // These values are the type byte before each value in a Push payload. Float is a 32-bit float,
    // Double is read with F64Swapped, Integer is 32 bits, and Constant8 and Constant16 index the
    // frame's constant pool.
    String = 0, Float = 1, Null = 2, Undefined = 3, Register = 4, Boolean = 5, Double = 6, Integer = 7,
    Constant8 = 8, Constant16 = 9,
};

// Ends the top frame with `result` and hands the value to whoever waits for it: the calling frame's
// stack, or Execute's caller when the frame was the last one above baseDepth.
bool FinishFrame(VmState& vm, Value result, size_t baseDepth, Value& out) {
    // A Construct frame that returns a non-object yields the instance it built, so a constructor
    // that returns 5 still gives the new object. The function returns true only when the frame
    // dropped was the last one above baseDepth, which tells Execute to stop.
    Frame& f = vm.frames.back();
    if (f.kind == FrameKind::Construct && !result.IsObject()) result = f.constructed;
    vm.DropFrame();
    if (vm.frames.size() > baseDepth) {
        // The caller's SWF version is reinstated before its stack receives the result.
        vm.version = vm.frames.back().version;
        vm.Push(result);
        return false;
    }
    out = result;
    return true;
}

// ---- numbers ----

// Add, Subtract and the other SWF 4 number forms convert the left operand first.
template <typename Operation>
void NumberAction(VmState& vm, Operation operation) {
    // The right operand is on top and is popped first, but the left one is converted first. This
    // fixes the order in which any valueOf calls run.
    const Value right = vm.Pop(), left = vm.Pop();
    const double a = vm.ToNumber(left);
    const double b = vm.ToNumber(right);
    vm.Push(Value::Number(operation(a, b)));
}

// Less converts its left operand first, Equals its right one (as recorded from the player).
template <typename Compare>
void NumberCompare(VmState& vm, Compare compare, bool rightFirst) {
    // `left` is the value pushed first, so "a b Less" tests a < b.
    const Value right = vm.Pop(), left = vm.Pop();
    double a = 0, b = 0;
    if (rightFirst) {
        b = vm.ToNumber(right);
        a = vm.ToNumber(left);
    } else {
        a = vm.ToNumber(left);
        b = vm.ToNumber(right);
    }
    vm.Push(ResultBool(vm, compare(a, b)));
}

// Both operands are popped and converted before combining them, so And and Or never short-circuit.
template <typename Compare>
void BooleanAction(VmState& vm, Compare compare) {
    const bool b = vm.ToBoolean(vm.Pop()), a = vm.ToBoolean(vm.Pop());
    vm.Push(ResultBool(vm, compare(a, b)));
}

// Here the right operand is converted before the left one. Each side is truncated to 32 bits, so
// 5.7 & 3 computes 5 & 3 = 1.
template <typename Operation>
void Int32Action(VmState& vm, Operation operation) {
    const int32_t b = ToInt32(vm.ToNumber(vm.Pop())), a = ToInt32(vm.ToNumber(vm.Pop()));
    vm.Push(Value::Number(operation(a, b)));
}

// Shifts take the count's low five bits.
uint32_t PopShiftCount(VmState& vm) { return ToUint32(vm.ToNumber(vm.Pop())) & 31; }

// Below SWF 5, dividing by zero pushes the text "#ERROR#". From SWF 5 on, IEEE rules apply: 1/0 is
// Infinity and 0/0 is NaN. -0 compares equal to 0 here.
void Divide(VmState& vm) {
    const double b = vm.ToNumber(vm.Pop()), a = vm.ToNumber(vm.Pop());
    if (b == 0 && vm.version < 5) vm.Push(Value::Str(vm.Intern("#ERROR#")));
    else vm.Push(Value::Number(a / b));
}

// int(): the 32-bit integer ("int(0xffffffff)" is -1).
void ToInteger(VmState& vm) { vm.Push(Value::Number(ToInt32(vm.ToNumber(vm.Pop())))); }

// As with the other two-operand forms, `a` is the value that was pushed first.
template <typename Operation>
void ValueAction(VmState& vm, Operation operation) {
    const Value b = vm.Pop(), a = vm.Pop();
    vm.Push(operation(a, b));
}

// ---- stack and registers ----

void PushValues(VmState& vm, Frame& f, PayloadReader& in) {
    // The payload may hold several values, which are pushed in order. A read that runs past the
    // payload stops the remaining values.
    while (!in.AtEnd()) {
        uint8_t type = 0;
        if (!in.U8(type)) break;
        switch (static_cast<PushType>(type)) {
        case PushType::String: {  // literals: bounded by the code
            std::string_view t;
            if (in.Str(t)) vm.Push(Value::Str(vm.Intern(t)));
            break;
        }
        // The float is widened, not rounded, so 0.1f pushes 0.100000001490116...
        case PushType::Float: { float v = 0; if (in.F32(v)) vm.Push(Value::Number(v)); break; }
        case PushType::Null: vm.Push(Value::Null()); break;
        case PushType::Undefined: vm.Push(Value()); break;
        case PushType::Register: {
            uint8_t r = 0;
            // A register outside the frame's range pushes undefined.
            if (in.U8(r)) vm.Push(r < f.regCount ? vm.registers[f.regBase + r] : Value());
            break;
        }
        case PushType::Boolean: { uint8_t b = 0; if (in.U8(b)) vm.Push(Value::Bool(b != 0)); break; }
        case PushType::Double: { double d = 0; if (in.F64Swapped(d)) vm.Push(Value::Number(d)); break; }
        // The 32 bits are read as signed, so 0xFFFFFFFF pushes -1.
        case PushType::Integer: { uint32_t i = 0; if (in.U32(i)) vm.Push(Value::Number(static_cast<int32_t>(i))); break; }
        case PushType::Constant8:
        case PushType::Constant16: {
            uint16_t index = 0;
            uint8_t small = 0;
            // Constant8 reads a one-byte index and Constant16 a two-byte index. A missing pool or
            // an index past its end pushes undefined.
            const bool narrow = static_cast<PushType>(type) == PushType::Constant8;
            const bool ok = narrow ? in.U8(small) : in.U16(index);
            if (narrow) index = small;
            if (!ok) break;
            if (f.pool && index < f.pool->strings.size()) vm.Push(f.pool->strings[index]);
            else vm.Push(Value());
            break;
        }
        default: in = PayloadReader(nullptr, 0); break;  // unknown type: the rest is unreadable
        }
        if (in.Failed()) break;
    }
}

// The top value is copied without being popped. When the frame's part of the stack is empty,
// undefined is stored. An out-of-range register is ignored.
void StoreRegister(VmState& vm, Frame& f, PayloadReader& in) {
    uint8_t r = 0;
    if (!in.U8(r)) return;
    const Value v = vm.stack.size() > f.stackBase ? vm.stack.back() : Value();
    if (r < f.regCount) vm.registers[f.regBase + r] = v;
}

void PushDuplicate(VmState& vm) {
    const Value v = vm.Pop();
    vm.Push(v);
    vm.Push(v);
}

void StackSwap(VmState& vm) {
    const Value b = vm.Pop(), a = vm.Pop();
    vm.Push(b);
    vm.Push(a);
}

// ---- control flow ----

// Jump, and If when its condition holds. A jump outside the block ends it, as if it had run off the end.
void Branch(VmState& vm, Frame& f, PayloadReader& in, bool conditional) {
    // The offset is relative to the action after this one, because Execute advances pc before
    // dispatching. With pc 100, an offset of -20 gives 80, while -200 or a target past the end
    // gives size and ends the block. The If condition is popped only once the offset has been
    // read.
    int16_t offset = 0;
    if (!in.S16(offset)) return;
    if (conditional && !vm.ToBoolean(vm.Pop())) return;
    const long long target = static_cast<long long>(f.pc) + offset;
    f.pc = (target < 0 || target > static_cast<long long>(f.size)) ? f.size : static_cast<size_t>(target);
}

// ---- members and variables ----

// a[i] on an array with a whole-number index in range: the element itself, no text key needed.
Value* DenseElement(Value o, Value name) {
    // Only a whole number in [0, size) qualifies. Values such as 2.5, -1 and NaN (which fails i >=
    // 0) take the named lookup instead.
    if (!name.IsNumber() || !o.IsObject() || o.object->kind != ObjectKind::Array) return nullptr;
    const double i = name.number;
    if (!(i >= 0 && i < static_cast<double>(o.object->elements.size()) && i == std::floor(i))) return nullptr;
    return &o.object->elements[static_cast<size_t>(i)];
}

void GetMemberAction(VmState& vm) {
    const Value name = vm.Pop();
    const Value o = vm.Pop();
    if (Value* element = DenseElement(o, name)) vm.Push(*element);
    else vm.Push(vm.GetMemberOf(o, vm.ToString(name)));
}

void SetMemberAction(VmState& vm) {
    const Value v = vm.Pop();
    const Value name = vm.Pop();
    const Value o = vm.Pop();
    // Only existing elements are written directly. An index equal to the size is outside the range
    // and goes through SetMemberOf.
    if (Value* element = DenseElement(o, name)) *element = v;
    else vm.SetMemberOf(o, vm.ToString(name), v);
}

void GetVariableAction(VmState& vm) {
    // The name text may be a path such as "/a:x" or "a.b.x", which GetVariable resolves.
    String* name = vm.ToString(vm.Pop());
    vm.Push(vm.GetVariable(name));
}

void SetVariableAction(VmState& vm) {
    const Value v = vm.Pop();
    String* name = vm.ToString(vm.Pop());
    vm.SetVariable(name, v);
}

// ---- calls ----

// Calls fn from the loop: script functions get a frame in this loop; built-ins run at once.
void CallFromLoop(VmState& vm, Value fn, Value thisValue, std::span<const Value> args, FrameKind kind,
                  Value constructed) {
    // A built-in runs at once and its result is pushed now. A script function gets a frame, and
    // its result arrives later through FinishFrame. If the depth limit stops PushCallFrame, the
    // run is aborted and nothing is pushed.
    const bool construct = kind == FrameKind::Construct;
    if (!IsFunctionValue(fn)) {
        vm.Push(construct ? constructed : Value());
        return;
    }
    FunctionData& data = *fn.object->function;
    if (data.native) {
        const Value r = vm.CallNative(data, construct ? constructed : thisValue, args, construct);
        // When the built-in threw or aborted, nothing is pushed, and Execute's throw handling
        // takes over after Dispatch.
        if (vm.Unwinding()) return;
        vm.Push(construct && !r.IsObject() ? constructed : r);
        return;
    }
    if (!data.code) {
        vm.Push(Value());
        return;
    }
    vm.PushCallFrame(fn, thisValue, args, kind, constructed);
}

void ConstructFromLoop(VmState& vm, Value ctor, std::span<const Value> args) {
    if (!IsFunctionValue(ctor)) {
        vm.Push(Value());
        return;
    }
    // The instance exists before the constructor runs. It is passed both as `this` and as the
    // value to return when the constructor yields a non-object.
    const Value obj = Value::Obj(vm.NewInstance(ctor));
    CallFromLoop(vm, ctor, obj, args, FrameKind::Construct, obj);
}

void CallFunctionAction(VmState& vm) {
    // Stack order from the top is the name, then the argument count and arguments. `this` is the
    // frame's current target.
    String* name = vm.ToString(vm.Pop());
    const ArgList args = PopArgs(vm);
    const Value fn = vm.GetVariable(name);
    Object* target = vm.frames.back().target;
    CallFromLoop(vm, fn, target ? Value::Obj(target) : Value(), args.Span(), FrameKind::Call, Value());
}

// CallMethod and NewMethod. No name calls the object itself; on `super` that is the superclass
// constructor, run with the current `this`.
void MethodAction(VmState& vm, bool construct) {
    // Stack order from the top is the name, then the object, then the argument count and
    // arguments.
    const Value name = vm.Pop();
    const Value o = vm.Pop();
    const ArgList argList = PopArgs(vm);
    const std::span<const Value> args = argList.Span();
    // An undefined or empty name means that the object on the stack is itself the function.
    const bool noName = name.IsUndefined() || (name.IsString() && name.string->text.empty());
    const bool isSuper = o.IsObject() && o.object->kind == ObjectKind::Super;
    Value thisValue = isSuper ? o.object->primitive : o;
    Value fn;
    if (noName) {
        fn = o;
        if (isSuper) {
            // For `super` with no name, the superclass constructor is found on the super object's
            // prototype chain, first under __constructor__ and then under constructor. It runs
            // with the `this` that the super object carries.
            fn = vm.GetMember(o.object, "__constructor__");
            if (!IsFunctionValue(fn)) fn = vm.GetMember(o.object, "constructor");
        } else {
            // A function called directly, not through an object, gets an undefined `this`.
            thisValue = Value();
        }
    } else {
        fn = vm.GetMemberOf(o, vm.ToString(name));
    }
    // A getter run by the member lookup may have thrown, and in that case no call is made.
    if (vm.Unwinding()) return;
    // For NewMethod, `thisValue` is not used, because ConstructFromLoop makes the instance itself.
    if (construct) ConstructFromLoop(vm, fn, args);
    else CallFromLoop(vm, fn, thisValue, args, FrameKind::Call, Value());
}

void NewObjectAction(VmState& vm) {
    String* name = vm.ToString(vm.Pop());
    const ArgList args = PopArgs(vm);
    ConstructFromLoop(vm, vm.GetVariable(name), args.Span());
}

// Every action but Return, which ends the loop's frame.
inline void Dispatch(ActionRun& a) {
    VmState& vm = a.vm;
    switch (a.code) {
    // Moving pc to the end makes the next pass of the loop finish the frame with undefined.
    case ActionCode::End: a.frame.pc = a.frame.size; break;
    // numbers (the SWF 4 forms convert to numbers first)
    case ActionCode::Add: NumberAction(vm, std::plus<>()); break;
    case ActionCode::Subtract: NumberAction(vm, std::minus<>()); break;
    case ActionCode::Multiply: NumberAction(vm, std::multiplies<>()); break;
    case ActionCode::Divide: Divide(vm); break;
    case ActionCode::Modulo: NumberAction(vm, [](double x, double y) { return std::fmod(x, y); }); break;
    case ActionCode::Equals: NumberCompare(vm, std::equal_to<>(), true); break;
    case ActionCode::Less: NumberCompare(vm, std::less<>(), false); break;
    case ActionCode::And: BooleanAction(vm, std::logical_and<>()); break;
    case ActionCode::Or: BooleanAction(vm, std::logical_or<>()); break;
    case ActionCode::Not: vm.Push(ResultBool(vm, !vm.ToBoolean(vm.Pop()))); break;
    case ActionCode::ToInteger: ToInteger(vm); break;
    case ActionCode::Add2: ValueAction(vm, [&](Value x, Value y) { return vm.Add(x, y); }); break;
    case ActionCode::Less2: ValueAction(vm, [&](Value x, Value y) { return vm.AbstractLess(x, y); }); break;
    // a > b is evaluated as b < a, with its operands swapped.
    case ActionCode::Greater: ValueAction(vm, [&](Value x, Value y) { return vm.AbstractLess(y, x); }); break;
    case ActionCode::Equals2: ValueAction(vm, [&](Value x, Value y) { return Value::Bool(vm.LooseEquals(x, y)); }); break;
    case ActionCode::StrictEquals: ValueAction(vm, [&](Value x, Value y) { return Value::Bool(vm.StrictEquals(x, y)); }); break;
    case ActionCode::Increment: vm.Push(Value::Number(vm.ToNumber(vm.Pop()) + 1)); break;
    case ActionCode::Decrement: vm.Push(Value::Number(vm.ToNumber(vm.Pop()) - 1)); break;
    case ActionCode::BitAnd: Int32Action(vm, std::bit_and<>()); break;
    case ActionCode::BitOr: Int32Action(vm, std::bit_or<>()); break;
    case ActionCode::BitXor: Int32Action(vm, std::bit_xor<>()); break;
    case ActionCode::BitLShift: {
        // The count is on top of the stack, so it is popped before the value.
        const uint32_t count = PopShiftCount(vm);
        const int32_t x = ToInt32(vm.ToNumber(vm.Pop()));
        // The shift is done unsigned and the result is read back as signed, so 1 << 31 gives
        // -2147483648 without signed overflow.
        vm.Push(Value::Number(static_cast<int32_t>(static_cast<uint32_t>(x) << count)));
        break;
    }
    case ActionCode::BitRShift: {
        const uint32_t count = PopShiftCount(vm);
        const int32_t x = ToInt32(vm.ToNumber(vm.Pop()));
        // The shift is arithmetic, so the sign is kept: -8 >> 1 gives -4.
        vm.Push(Value::Number(x >> count));
        break;
    }
    case ActionCode::BitURShift: {
        const uint32_t count = PopShiftCount(vm);
        const uint32_t x = ToUint32(vm.ToNumber(vm.Pop()));
        // Up to SWF 8 the player keeps the result signed (-1 >>> 0 is -1); later it is unsigned.
        vm.Push(Value::Number(vm.version < 9 ? static_cast<double>(static_cast<int32_t>(x >> count)) : x >> count));
        break;
    }
    case ActionCode::ToNumber: vm.Push(Value::Number(vm.ToNumber(vm.Pop()))); break;
    case ActionCode::ToString: vm.Push(Value::Str(vm.ToString(vm.Pop()))); break;
    // stack and registers
    case ActionCode::Push: PushValues(vm, a.frame, a.payload); break;
    case ActionCode::Pop: vm.Pop(); break;
    case ActionCode::PushDuplicate: PushDuplicate(vm); break;
    case ActionCode::StackSwap: StackSwap(vm); break;
    case ActionCode::StoreRegister: StoreRegister(vm, a.frame, a.payload); break;
    // control flow
    case ActionCode::Jump: Branch(vm, a.frame, a.payload, false); break;
    case ActionCode::If: Branch(vm, a.frame, a.payload, true); break;
    case ActionCode::Throw: vm.Throw(vm.Pop()); break;
    case ActionCode::Try:
    case ActionCode::With: RunBlockAction(a); break;
    // members, variables and calls
    case ActionCode::GetMember: GetMemberAction(vm); break;
    case ActionCode::SetMember: SetMemberAction(vm); break;
    case ActionCode::GetVariable: GetVariableAction(vm); break;
    case ActionCode::SetVariable: SetVariableAction(vm); break;
    case ActionCode::CallFunction: CallFunctionAction(vm); break;
    case ActionCode::CallMethod: MethodAction(vm, false); break;
    case ActionCode::NewMethod: MethodAction(vm, true); break;
    case ActionCode::NewObject: NewObjectAction(vm); break;
    // the other families
    case ActionCode::NextFrame:
    case ActionCode::PrevFrame:
    case ActionCode::Play:
    case ActionCode::Stop:
    case ActionCode::ToggleQuality:
    case ActionCode::StopSounds:
    case ActionCode::GotoFrame:
    case ActionCode::GotoLabel:
    case ActionCode::GotoFrame2:
    case ActionCode::WaitForFrame:
    case ActionCode::WaitForFrame2:
    case ActionCode::Call: RunTimelineAction(a); break;
    case ActionCode::SetTarget:
    case ActionCode::SetTarget2:
    case ActionCode::GetProperty:
    case ActionCode::SetProperty:
    case ActionCode::CloneSprite:
    case ActionCode::RemoveSprite:
    case ActionCode::StartDrag:
    case ActionCode::EndDrag:
    case ActionCode::TargetPath:
    case ActionCode::GetUrl:
    case ActionCode::GetUrl2:
    case ActionCode::Trace:
    case ActionCode::RandomNumber:
    case ActionCode::GetTime: RunMovieAction(a); break;
    case ActionCode::StringAdd:
    case ActionCode::StringEquals:
    case ActionCode::StringLess:
    case ActionCode::StringGreater:
    case ActionCode::StringLength:
    case ActionCode::MBStringLength:
    case ActionCode::StringExtract:
    case ActionCode::MBStringExtract:
    case ActionCode::CharToAscii:
    case ActionCode::MBCharToAscii:
    case ActionCode::AsciiToChar:
    case ActionCode::MBAsciiToChar: RunStringAction(a); break;
    case ActionCode::InitArray:
    case ActionCode::InitObject:
    case ActionCode::TypeOf:
    case ActionCode::Enumerate:
    case ActionCode::Enumerate2:
    case ActionCode::InstanceOf:
    case ActionCode::CastOp:
    case ActionCode::ImplementsOp:
    case ActionCode::Extends:
    case ActionCode::Delete:
    case ActionCode::Delete2:
    case ActionCode::DefineLocal:
    case ActionCode::DefineLocal2:
    case ActionCode::DefineFunction:
    case ActionCode::DefineFunction2:
    case ActionCode::ConstantPool: RunObjectAction(a); break;
    case ActionCode::Return: break;  // handled by the loop
    default: break;                  // unknown action: skipped by its length
    }
}

}  // namespace

// The count is popped first and truncated toward zero. It is clamped to the values above the
// frame's stackBase, so a count of 5 with 3 values takes 3, and NaN or a negative count takes
// none. The first value popped becomes the first argument.
ArgList PopArgs(VmState& vm) {
    const double n = vm.ToNumber(vm.Pop());
    const size_t available = vm.stack.size() - vm.frames.back().stackBase;
    const size_t count = (std::isnan(n) || n < 0) ? 0 : static_cast<size_t>(std::min<double>(n, static_cast<double>(available)));
    ArgList args;
    args.Reserve(count);
    for (size_t i = 0; i < count; ++i) args.Add(vm.Pop());
    return args;
}

// The loop runs the top frame until the frame count falls back to baseDepth, or until an abort or
// an uncaught throw. Each pass checks, in order: limits, collection, the ends of with and try
// blocks, the end of the code, then reads and runs one action. When the nesting cap is hit, the
// frames the caller pushed above baseDepth are dropped so that none is left behind.
Value VmState::Execute(size_t baseDepth) {
    Value result;
    if (runDepth >= kMaxNestedLoops) {
        Abort("script stopped: built-in callbacks nested deeper than " + std::to_string(kMaxNestedLoops));
        while (frames.size() > baseDepth) DropFrame();
        return result;
    }
    ++runDepth;
    while (frames.size() > baseDepth && !aborted) {
        if (++steps >= nextClockCheck && !CheckLimits()) break;
        // Collection is tried between actions, before the next one is read.
        if (GcWanted()) {
            MaybeCollect();
            if (aborted) break;
        }
        // The frame pointer is taken again on each pass, because calls and returns push onto and
        // drop from the frames vector and can move it.
        Frame* f = &frames.back();
        if (!f->withs.empty() || !f->tries.empty()) {
            CheckBlockEnds(*this, *f);
            if (throwing) {
                HandleThrow(*this, baseDepth);
                // A throw that nothing within this loop catches ends the loop with `throwing`
                // still set, so the caller sees it.
                if (throwing) break;
                continue;
            }
        }
        // Running off the end of the code returns undefined.
        if (f->pc >= f->size) {
            if (FinishFrame(*this, Value(), baseDepth, result)) break;
            continue;
        }
        const ActionSpan span = ReadActionSpan(f->code, f->size, f->pc);
        if (span.truncated) {
            // A header that runs past the end of the code ends the block.
            f->pc = f->size;  // truncated header: the block ends here
            continue;
        }
        const auto code = static_cast<ActionCode>(f->code[f->pc]);
        // pc moves past the action before it runs, so branch offsets count from the next action
        // and a pushed frame returns to it.
        f->pc = span.Next();
        if (code == ActionCode::Return) {
            if (FinishFrame(*this, Pop(), baseDepth, result)) {
                --runDepth;
                return result;
            }
        } else {
            ActionRun action{*this, *f, code, PayloadReader(f->code + span.payloadStart, span.payloadSize)};
            Dispatch(action);
        }
        // The stack size is checked after every action against one cap shared by all frames.
        if (stack.size() > kMaxStackValues) {
            Abort("script stopped: more than " + std::to_string(kMaxStackValues) + " values on the stack");
            break;
        }
        if (throwing) {
            HandleThrow(*this, baseDepth);
            if (throwing) break;
        }
    }
    --runDepth;
    return result;
}

}  // namespace kestrova::avm1::detail
