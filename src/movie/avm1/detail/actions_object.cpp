// Actions that make and inspect objects, and the ones that define names: locals, functions and
// the constant pool.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

constexpr double kMaxInitObjectPairs = 1e9;  // clamped before the cast; the stack bounds it anyway

// A DefineFunction or DefineFunction2 payload; the body follows the payload in the block.
Value ReadFunction(VmState& vm, Frame& f, PayloadReader& in, bool isFunction2, size_t bodyStart) {
    // Reads the name and parameter count, then for DefineFunction2 the register count and flags,
    // then each parameter. A failed read stops the parameter list early. The function captures the
    // frame's constant pool, scope and target clip. It also gets a fresh prototype whose hidden
    // constructor points back to it.
    auto code = std::make_shared<FunctionCode>();
    std::string_view name;
    in.Str(name);
    uint16_t paramCount = 0;
    in.U16(paramCount);
    code->isFunction2 = isFunction2;
    if (isFunction2) {
        in.U8(code->registerCount);
        in.U16(code->flags);
    }
    for (uint16_t i = 0; i < paramCount && !in.Failed(); ++i) {
        uint8_t reg = 0;
        if (isFunction2) in.U8(reg);
        std::string_view param;
        if (!in.Str(param)) break;
        // For plain DefineFunction, reg stays 0, so paramRegisters always has the same length as
        // paramNames.
        code->paramRegisters.push_back(reg);
        code->paramNames.push_back(vm.NewString(std::string(param)));
    }
    uint16_t bodySize = 0;
    in.U16(bodySize);
    // The body is clamped to the bytes left in the frame. For example, frame size 200, bodyStart
    // 180 and bodySize 50 give take 20. The pc then moves to 200, so the defining frame never runs
    // the body as its own code.
    const size_t available = f.size > bodyStart ? f.size - bodyStart : 0;
    const size_t take = std::min<size_t>(bodySize, available);
    code->body.assign(f.code + bodyStart, f.code + bodyStart + take);
    f.pc = bodyStart + take;
    code->swfVersion = f.version;
    // An empty name leaves name null, and the DefineFunction case then pushes the function instead
    // of defining a local.
    code->name = name.empty() ? nullptr : vm.NewString(std::string(name));

    Object* fn = vm.NewObject(vm.functionProto);
    fn->kind = ObjectKind::Function;
    fn->function = std::make_unique<FunctionData>();
    fn->function->code = code;
    fn->function->pool = f.pool;
    fn->function->scope = f.scope;
    fn->function->targetClip = f.target;
    Object* proto = vm.NewObject(vm.objectProto);
    vm.DefineHidden(proto, "constructor", Value::Obj(fn));
    vm.DefineHidden(fn, "prototype", Value::Obj(proto));
    return Value::Obj(fn);
}

// Local variables: the activation of a function frame, the target of a frame script.
void DefineLocal(VmState& vm, String* name, Value value, bool onlyIfAbsent) {
    // Walks the scope chain from the innermost scope. The first Local scope supplies its
    // activation. A Target scope ends the search, and the value then goes to the frame's target
    // clip, or to global when there is none. Other scopes, such as With, are passed over. With
    // onlyIfAbsent set, an own property that already exists keeps its value.
    Frame& f = vm.frames.back();
    Object* holder = nullptr;
    for (Scope* s = f.scope; s; s = s->parent) {
        if (s->scopeKind == ScopeKind::Local) {
            holder = vm.Activation(s);
            break;
        }
        if (s->scopeKind == ScopeKind::Target) break;
    }
    if (!holder) holder = f.target ? f.target : vm.global;
    if (onlyIfAbsent && vm.HasOwn(holder, name)) return;
    // The global object is also created with no prototype, so when global is the fallback holder
    // it is written on this direct path too.
    if (holder->proto == nullptr) {  // an activation: no setters or clip properties to honour
        Property* p = vm.FindOwn(holder, name);
        (p ? *p : holder->props.Insert(name)).value = value;
        return;
    }
    vm.SetMember(holder, name, value);
}

bool IsInstance(VmState& vm, Value o, Value ctor) {
    return o.IsObject() && ctor.IsObject() && vm.InstanceOf(o.object, ctor.object);
}

}  // namespace

void RunObjectAction(ActionRun& a) {
    VmState& vm = a.vm;
    Frame& f = a.frame;
    switch (a.code) {
    case ActionCode::InitArray: {
        const ArgList items = PopArgs(vm);
        Object* arr = vm.NewArray();
        arr->elements = items.ToVector();
        vm.Push(Value::Obj(arr));
        break;
    }
    case ActionCode::InitObject: {
        const double n = vm.ToNumber(vm.Pop());
        // Only name/value pairs above the frame's stack base can be consumed. For example, 5
        // values above the base allow 2 pairs, so a count of 10 becomes 2. NaN and negative counts
        // become 0.
        const size_t available = (vm.stack.size() - f.stackBase) / 2;
        const size_t count = (std::isnan(n) || n < 0) ? 0 : std::min<size_t>(static_cast<size_t>(std::min(n, kMaxInitObjectPairs)), available);
        Object* o = vm.NewObject(vm.objectProto);
        for (size_t i = 0; i < count; ++i) {
            // The value sits above its name on the stack, so it is popped first.
            const Value v = vm.Pop();
            vm.SetMember(o, vm.ToString(vm.Pop()), v);
        }
        vm.Push(Value::Obj(o));
        break;
    }
    case ActionCode::TypeOf: vm.Push(Value::Str(vm.TypeOf(vm.Pop()))); break;
    case ActionCode::Enumerate:    // a variable's name
    case ActionCode::Enumerate2: {  // an object
        const Value v = vm.Pop();
        Object* o = nullptr;
        if (a.code == ActionCode::Enumerate2) {
            o = v.IsObject() ? v.object : nullptr;
        } else {
            const Value target = vm.GetVariable(vm.ToString(v));
            o = target.IsObject() ? target.object : nullptr;
        }
        // The null goes in first, under the names, and marks the end of the enumeration. A
        // non-object pushes only the null.
        vm.Push(Value::Null());
        if (o)
            for (String* name : vm.EnumerableNames(o)) vm.Push(Value::Str(name));
        break;
    }
    case ActionCode::InstanceOf: {
        const Value ctor = vm.Pop();
        const Value o = vm.Pop();
        vm.Push(Value::Bool(IsInstance(vm, o, ctor)));
        break;
    }
    case ActionCode::CastOp: {
        const Value o = vm.Pop();
        // The operand order is the reverse of InstanceOf: the object is on top and the constructor
        // beneath it.
        const Value ctor = vm.Pop();
        vm.Push(IsInstance(vm, o, ctor) ? o : Value::Null());
        break;
    }
    case ActionCode::ImplementsOp: {
        const Value ctor = vm.Pop();
        const ArgList interfaces = PopArgs(vm);
        // Either early break leaves the interfaces consumed and stores nothing.
        if (!ctor.IsObject()) break;
        const Value proto = vm.GetMember(ctor.object, "prototype");
        if (!proto.IsObject()) break;
        Object* list = vm.NewArray();
        list->elements = interfaces.ToVector();
        proto.object->interfaces = list;
        break;
    }
    case ActionCode::Extends: {
        const Value super = vm.Pop();
        const Value sub = vm.Pop();
        if (!super.IsObject() || !sub.IsObject()) break;
        const Value superProto = vm.GetMember(super.object, "prototype");
        // The new prototype inherits from the superclass's prototype, or from Object.prototype
        // when the superclass has none. The prototype is assigned through SetMember, so any setter
        // on sub runs.
        Object* proto = vm.NewObject(superProto.IsObject() ? superProto.object : vm.objectProto);
        vm.DefineHidden(proto, "__constructor__", super);
        vm.DefineHidden(proto, "constructor", super);
        vm.SetMember(sub.object, vm.Intern("prototype"), Value::Obj(proto));
        break;
    }
    case ActionCode::Delete: {
        String* name = vm.ToString(vm.Pop());
        const Value o = vm.Pop();
        vm.Push(Value::Bool(o.IsObject() && vm.DeleteMember(o.object, name)));
        break;
    }
    case ActionCode::Delete2: {
        String* name = vm.ToString(vm.Pop());
        bool deleted = false;
        for (Scope* s = f.scope; s; s = s->parent) {
            // A Target scope stands for the frame's target clip. Only the first scope that owns
            // the name is tried, and false is pushed when no scope has it or the delete is
            // refused.
            Object* o = s->scopeKind == ScopeKind::Target ? f.target : s->object;
            if (o && vm.HasOwn(o, name)) {
                deleted = vm.DeleteMember(o, name);
                break;
            }
        }
        vm.Push(Value::Bool(deleted));
        break;
    }
    case ActionCode::DefineLocal: {
        const Value v = vm.Pop();
        String* name = vm.ToString(vm.Pop());
        DefineLocal(vm, name, v, false);
        break;
    }
    // Declares the name as undefined, but only if the holder doesn't already own it.
    case ActionCode::DefineLocal2: DefineLocal(vm, vm.ToString(vm.Pop()), Value(), true); break;
    case ActionCode::DefineFunction:
    case ActionCode::DefineFunction2: {
        // The body starts at the current pc, which is just past the payload.
        const Value fn = ReadFunction(vm, f, a.payload, a.code == ActionCode::DefineFunction2, f.pc);
        String* name = fn.object->function->code->name;
        if (name) DefineLocal(vm, name, fn, false);
        else vm.Push(fn);
        break;
    }
    case ActionCode::ConstantPool: {
        uint16_t count = 0;
        a.payload.U16(count);
        auto pool = std::make_shared<ConstantPool>();
        // The reservation is capped by the payload's size, so a large count in a short payload
        // doesn't reserve a large buffer. A string that can't be read ends the pool early.
        pool->strings.reserve(std::min<size_t>(count, a.payload.Size()));
        for (uint16_t i = 0; i < count; ++i) {
            std::string_view t;
            if (!a.payload.Str(t)) break;
            pool->strings.push_back(Value::Str(vm.Intern(t)));
        }
        // This replaces the frame's pool. Functions defined earlier keep the pool they captured
        // through their shared_ptr.
        f.pool = pool;
        break;
    }
    default: break;
    }
}

}  // namespace kestrova::avm1::detail
