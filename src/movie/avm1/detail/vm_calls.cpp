// Calls and frames: pushing a function's frame (arguments, registers, preloads), `super`, and the
// ways C++ calls into scripts. The action loop's own calls push frames without a nested loop.
#include <algorithm>

#include "movie/avm1/detail/action_run.h"

namespace kestrova::avm1::detail {

namespace {

// DefineFunction2 flag bits.
constexpr uint16_t kPreloadThis = 0x001, kPreloadArguments = 0x004, kSuppressArguments = 0x008,
                   kPreloadSuper = 0x010, kPreloadRoot = 0x040, kPreloadParent = 0x080, kPreloadGlobal = 0x100;

}  // namespace

bool IsFunctionValue(Value v) { return v.IsObject() && v.object->IsFunction(); }

// The activation object is created on first use with no prototype, so local lookups see only its
// own properties.
Object* VmState::Activation(Scope* local) {
    if (!local->object) local->object = NewObject(nullptr);
    return local->object;
}

// Only the first abort message reaches the host. The aborted flag stays set, and Call,
// CallFromEntry and Execute all check it.
void VmState::Abort(std::string_view why) {
    if (aborted) return;
    aborted = true;
    host.EngineMessage(why);
}

IClip* VmState::CurrentClip() {
    Object* t = CurrentTarget();
    return t ? t->clip : nullptr;
}

// The caller must pass an object whose function data has code. The only failure is the call-depth
// limit, which aborts the run. Registers and stack are tracked by index (regBase, stackBase)
// rather than by pointer, because both vectors can reallocate while the frame is live.
bool VmState::PushCallFrame(Value fnValue, Value thisValue, std::span<const Value> args, FrameKind kind,
                            Value constructed) {
    Object* fn = fnValue.object;
    FunctionData& data = *fn->function;
    if (frames.size() >= limits.maxCallDepth) {
        Abort("script stopped: calls nested deeper than " + std::to_string(limits.maxCallDepth));
        return false;
    }
    const FunctionCode& code = *data.code;
    Frame f;
    f.code = code.body.data();
    f.size = code.body.size();
    // keepCode holds the code object so that the raw code pointer stays valid while the frame
    // runs.
    f.keepCode = data.code;
    f.pool = data.pool;
    f.thisValue = thisValue;
    f.callee = fn;
    f.kind = kind;
    f.constructed = constructed;
    f.version = code.swfVersion;
    f.stackBase = stack.size();
    Object* target = data.targetClip;
    // The function runs in the clip where it was defined. If that clip has no clip object, or is a
    // clip object whose clip is gone, it runs in the caller's current target.
    if (!target || (target->kind == ObjectKind::Clip && !target->clip)) target = CurrentTarget();
    f.target = f.baseTarget = target;
    f.regBase = registers.size();
    // DefineFunction2 bodies get their declared register count, but never fewer than
    // kRegistersPerBlock. Other functions get exactly kRegistersPerBlock.
    f.regCount = code.isFunction2 ? std::max<size_t>(code.registerCount, kRegistersPerBlock) : kRegistersPerBlock;
    registers.resize(f.regBase + f.regCount);

    // The activation object is made only when a local needs it (many functions keep to registers).
    f.scope = NewScope(ScopeKind::Local, nullptr, data.scope);
    Scope* local = f.scope;
    const uint16_t flags = code.isFunction2 ? code.flags : 0;
    // The arguments array is built for every ordinary function. A DefineFunction2 skips it only
    // when it sets the suppress flag and does not also ask to preload it.
    const bool wantArguments =
        !code.isFunction2 || (flags & kPreloadArguments) || !(flags & kSuppressArguments);
    if (wantArguments) {
        Object* argsObj = NewArray();
        argsObj->elements.assign(args.begin(), args.end());
        DefineHidden(argsObj, "callee", Value::Obj(fn));
        f.arguments = argsObj;
    }
    // The helpers called below run under the function's SWF version. The caller's version is
    // restored before the push, and the new frame's version is set after it.
    const uint8_t savedVersion = version;
    version = code.swfVersion;
    if (code.isFunction2) {
        // Preloads fill registers from 1 upward, in this fixed order: this, arguments, super,
        // _root, _parent, _global. Each takes a register only if its flag is set, so the flags
        // this and _global put this in r1 and _global in r2. A preload beyond regCount is dropped
        // but still uses up its number.
        size_t reg = 1;
        auto preload = [&](Value v) {
            if (reg < f.regCount) registers[f.regBase + reg] = v;
            ++reg;
        };
        if (flags & kPreloadThis) preload(thisValue);
        if (flags & kPreloadArguments) preload(f.arguments ? Value::Obj(f.arguments) : Value());
        if (flags & kPreloadSuper) preload(SuperObject(fn, kind, thisValue));
        if (flags & kPreloadRoot) {
            IClip* clip = target ? target->clip : nullptr;
            IClip* root = clip ? clip->LevelRoot() : host.Level(0);
            preload(root ? Value::Obj(ClipObject(*root)) : Value());
        }
        if (flags & kPreloadParent) {
            IClip* clip = target ? target->clip : nullptr;
            IClip* parent = clip ? clip->Parent() : nullptr;
            preload(parent ? Value::Obj(ClipObject(*parent)) : Value());
        }
        if (flags & kPreloadGlobal) preload(Value::Obj(global));
    }
    if (f.arguments && !(flags & kSuppressArguments)) Activation(local)->props.Insert(Intern("arguments")).value = Value::Obj(f.arguments);
    // Parameter i goes to its register when that register is nonzero and in range, and otherwise
    // to the activation object. Missing arguments bind undefined. Extra arguments appear only in
    // the arguments array.
    for (size_t i = 0; i < code.paramNames.size(); ++i) {
        const Value arg = i < args.size() ? args[i] : Value();
        const uint8_t reg = i < code.paramRegisters.size() ? code.paramRegisters[i] : 0;
        if (reg != 0 && reg < f.regCount) {
            registers[f.regBase + reg] = arg;
        } else {
            String* name = code.paramNames[i];
            Object* activation = Activation(local);
            Property* p = FindOwn(activation, name);
            (p ? *p : activation->props.Insert(name)).value = arg;
        }
    }
    version = savedVersion;
    frames.push_back(std::move(f));
    version = frames.back().version;
    return true;
}

// `super` inside a method or constructor: an object whose members are the superclass prototype's
// and whose call runs the superclass constructor, both with the current `this`.
Value VmState::SuperObject(Object* callee, FrameKind kind, Value thisValue) {
    // In a constructor frame, the home object is the callee's prototype. Otherwise it is the
    // prototype of `this`. `super` then reads through home->proto and carries `this` in
    // `primitive`, which MethodAction uses as the call's `this`. The result is undefined when
    // there is no home object or it has no prototype.
    Object* home = nullptr;
    if (callee && kind == FrameKind::Construct) {
        const Value p = GetMember(callee, "prototype");
        if (p.IsObject()) home = p.object;
    }
    if (!home) home = thisValue.IsObject() ? thisValue.object->proto : nullptr;
    if (!home || !home->proto) return Value();
    Object* s = NewObject(home->proto);
    s->kind = ObjectKind::Super;
    s->primitive = thisValue;
    return Value::Obj(s);
}

Value VmState::CallNative(const FunctionData& data, Value thisValue, std::span<const Value> args, bool construct) {
    // The flag is saved and restored around the call, so a built-in that constructs something else
    // does not leave the outer call seeing the wrong value.
    const bool savedConstructing = constructing;
    constructing = construct;
    const Value r = data.native(*this, thisValue, args);
    constructing = savedConstructing;
    return r;
}

// The new object's prototype is ctor.prototype, or objectProto when that is not an object. Below
// SWF 7 the constructor is also stored under the visible-style name "constructor".
Object* VmState::NewInstance(Value ctor) {
    Object* obj = NewObject(objectProto);
    const Value proto = GetMember(ctor.object, "prototype");
    obj->proto = proto.IsObject() ? proto.object : objectProto;
    DefineHidden(obj, "__constructor__", ctor);
    if (version < 7) DefineHidden(obj, "constructor", ctor);
    return obj;
}

// A script function run to its end in a loop of its own; `failed` when its frame cannot be pushed.
Value VmState::RunFunction(Value fn, Value thisValue, std::span<const Value> args, FrameKind kind, Value constructed,
                           Value failed) {
    // Execute runs only until the frame count returns to `base`, so it finishes this call's frame
    // and any frames the call pushes. It then returns the function's result.
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    if (!PushCallFrame(fn, thisValue, args, kind, constructed)) return failed;
    const Value r = Execute(base);
    // When the last frame finishes, Execute does not reset `version`, so it is restored here.
    version = savedVersion;
    return r;
}

// The result is undefined for a non-function, after an abort, or for a function with neither
// native code nor a body.
Value VmState::Call(Value fn, Value thisValue, std::span<const Value> args) {
    if (!IsFunctionValue(fn) || aborted) return Value();
    FunctionData& data = *fn.object->function;
    if (data.native) return CallNative(data, thisValue, args, false);
    if (!data.code) return Value();
    return RunFunction(fn, thisValue, args, FrameKind::Call, Value(), Value());
}

Value VmState::CallFromEntry(Value fn, Value thisValue, std::span<const Value> args) {
    if (!IsFunctionValue(fn) || aborted) return Value();
    FunctionData& data = *fn.object->function;
    if (data.native || !data.code) {
        ++runDepth;  // a built-in's locals are not roots: no collection inside it
        const Value r = Call(fn, thisValue, args);
        --runDepth;
        return r;
    }
    const int savedGcDepth = gcDepth;
    // gcDepth is set to 1 only when no action loop is running, and its earlier value is restored
    // afterwards.
    if (runDepth == 0) gcDepth = 1;
    const Value r = RunFunction(fn, thisValue, args, FrameKind::Call, Value(), Value());
    gcDepth = savedGcDepth;
    return r;
}

// Construct returns the new instance unless a built-in constructor returns an object of its own.
// For a script constructor, FinishFrame replaces a non-object return with the instance. The
// instance is also the result when the frame cannot be pushed.
Value VmState::Construct(Object* ctor, std::span<const Value> args) {
    Object* obj = NewInstance(Value::Obj(ctor));
    if (!ctor->function) return Value::Obj(obj);
    FunctionData& data = *ctor->function;
    if (data.native) {
        const Value r = CallNative(data, Value::Obj(obj), args, true);
        return r.IsObject() ? r : Value::Obj(obj);
    }
    if (!data.code) return Value::Obj(obj);
    return RunFunction(Value::Obj(ctor), Value::Obj(obj), args, FrameKind::Construct, Value::Obj(obj), Value::Obj(obj));
}

bool VmState::CheckLimits() {
    // The next check is scheduled kClockCheckEvery steps ahead, so the action count and the clock
    // are compared only at these points and not on every action.
    nextClockCheck = steps + kClockCheckEvery;
    if (steps > limits.maxActions) {
        Abort("script stopped: more than " + std::to_string(limits.maxActions) + " actions in one run");
        return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
        Abort("script stopped: running longer than " + std::to_string(limits.maxMillis / 1000) + " seconds");
        return false;
    }
    return true;
}

}  // namespace kestrova::avm1::detail
