// The action loop: one switch, one case per action. Script-to-script calls push a frame and stay in
// this loop; built-ins that call back into scripts start a nested loop (Execute) instead.
#include <algorithm>
#include <cmath>

#include "movie/avm1/detail/action_bytes.h"
#include "movie/avm1/detail/text_utf8.h"
#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1::detail {

namespace {

constexpr uint64_t kClockCheckEvery = 1u << 14;  // actions between wall-clock looks
// Loops nested through built-ins (a toString calling toString, getters, sort's compare) each take
// C++ stack; Windows gives the UI thread 1 MB, so they are capped well below the call limit.
constexpr int kMaxNestedLoops = 64;

// DefineFunction2 flag bits.
constexpr uint16_t kPreloadThis = 0x001, kSuppressThis = 0x002, kPreloadArguments = 0x004,
                   kSuppressArguments = 0x008, kPreloadSuper = 0x010, kSuppressSuper = 0x020,
                   kPreloadRoot = 0x040, kPreloadParent = 0x080, kPreloadGlobal = 0x100;

bool IsFunctionValue(Value v) { return v.IsObject() && v.object->IsFunction(); }

}  // namespace

Object* VmState::Activation(Scope* local) {
    if (!local->object) local->object = NewObject(nullptr);
    return local->object;
}

void VmState::Abort(std::string_view why) {
    if (aborted) return;
    aborted = true;
    host.EngineMessage(why);
}

// Pops the top frame. Leftover operands of the frame are dropped; its registers are released.
static void DropFrame(VmState& vm) {
    Frame& f = vm.frames.back();
    if (vm.stack.size() > f.stackBase) vm.stack.resize(f.stackBase);
    vm.registers.resize(f.regBase);
    vm.frames.pop_back();
}

Object* VmState::CurrentTarget() { return frames.empty() ? nullptr : frames.back().target; }

IClip* VmState::CurrentClip() {
    Object* t = CurrentTarget();
    return t ? t->clip : nullptr;
}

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
    f.keepCode = data.code;
    f.pool = data.pool;
    f.thisValue = thisValue;
    f.callee = fn;
    f.kind = kind;
    f.constructed = constructed;
    f.version = code.swfVersion;
    f.stackBase = stack.size();
    Object* target = data.targetClip;
    if (!target || (target->kind == ObjectKind::Clip && !target->clip)) target = CurrentTarget();
    f.target = f.baseTarget = target;
    f.regBase = registers.size();
    f.regCount = code.isFunction2 ? std::max<size_t>(code.registerCount, 4) : 4;
    registers.resize(f.regBase + f.regCount);

    // The activation object is made only when a local needs it (many functions keep to registers).
    f.scope = NewScope(ScopeKind::Local, nullptr, data.scope);
    Scope* local = f.scope;
    const uint16_t flags = code.isFunction2 ? code.flags : 0;
    const bool wantArguments =
        !code.isFunction2 || (flags & kPreloadArguments) || !(flags & kSuppressArguments);
    if (wantArguments) {
        Object* argsObj = NewArray();
        argsObj->elements.assign(args.begin(), args.end());
        DefineHidden(argsObj, "callee", Value::Obj(fn));
        f.arguments = argsObj;
    }
    const uint8_t savedVersion = version;
    version = code.swfVersion;
    if (code.isFunction2) {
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

Value VmState::Call(Value fn, Value thisValue, std::span<const Value> args) {
    if (!IsFunctionValue(fn) || aborted) return Value();
    FunctionData& data = *fn.object->function;
    if (data.native) {
        const bool savedConstructing = constructing;
        constructing = false;
        const Value r = data.native(*this, thisValue, args);
        constructing = savedConstructing;
        return r;
    }
    if (!data.code) return Value();
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    if (!PushCallFrame(fn, thisValue, args, FrameKind::Call, Value())) return Value();
    const Value r = Execute(base);
    version = savedVersion;
    return r;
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
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    const int savedGcDepth = gcDepth;
    if (runDepth == 0) gcDepth = 1;
    Value r;
    if (PushCallFrame(fn, thisValue, args, FrameKind::Call, Value())) r = Execute(base);
    gcDepth = savedGcDepth;
    version = savedVersion;
    return r;
}

Value VmState::Construct(Object* ctor, std::span<const Value> args) {
    Object* obj = NewObject(objectProto);
    const Value proto = GetMember(ctor, "prototype");
    obj->proto = proto.IsObject() ? proto.object : objectProto;
    DefineHidden(obj, "__constructor__", Value::Obj(ctor));
    if (version < 7) DefineHidden(obj, "constructor", Value::Obj(ctor));
    if (!ctor->function) return Value::Obj(obj);
    FunctionData& data = *ctor->function;
    if (data.native) {
        const bool savedConstructing = constructing;
        constructing = true;
        const Value r = data.native(*this, Value::Obj(obj), args);
        constructing = savedConstructing;
        return r.IsObject() ? r : Value::Obj(obj);
    }
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    if (!PushCallFrame(Value::Obj(ctor), Value::Obj(obj), args, FrameKind::Construct, Value::Obj(obj)))
        return Value::Obj(obj);
    const Value r = Execute(base);
    version = savedVersion;
    return r;
}

// Ends the top frame with `result` and hands the value to whoever waits for it: the calling frame's
// stack, or Execute's caller when the frame was the last one above baseDepth.
static bool FinishFrame(VmState& vm, Value result, size_t baseDepth, Value& out) {
    Frame& f = vm.frames.back();
    if (f.kind == FrameKind::Construct && !result.IsObject()) result = f.constructed;
    DropFrame(vm);
    if (vm.frames.size() > baseDepth) {
        vm.version = vm.frames.back().version;
        vm.Push(result);
        return false;
    }
    out = result;
    return true;
}

bool VmState::CheckLimits() {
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

// Leaving a With or Try block's byte range ends the block. Runs only while the frame has one.
static void CheckBlockEnds(VmState& vm, Frame& f) {
    while (!f.withs.empty() && (f.pc >= f.withs.back().end)) {
        f.scope = f.withs.back().saved;
        f.withs.pop_back();
    }
    while (!f.tries.empty()) {
        TryRecord& t = f.tries.back();
        if (t.state == TryRecord::State::InTry) {
            if (f.pc >= t.tryStart && f.pc < t.tryEnd) break;
            if (f.pc == t.tryEnd) {
                f.pc = t.catchEnd;  // skip the catch block
                if (t.hasFinally && t.catchEnd < t.finallyEnd) {
                    t.state = TryRecord::State::InFinally;
                    break;
                }
            }
            f.tries.pop_back();
        } else if (t.state == TryRecord::State::InCatch) {
            if (f.pc >= t.tryEnd && f.pc < t.catchEnd) break;
            if (f.pc == t.catchEnd && t.hasFinally && t.catchEnd < t.finallyEnd) {
                t.state = TryRecord::State::InFinally;
                break;
            }
            f.tries.pop_back();
        } else {
            if (f.pc >= t.catchEnd && f.pc < t.finallyEnd) break;
            const bool rethrow = t.rethrow && f.pc == t.finallyEnd;
            const Value pending = t.pending;
            f.tries.pop_back();
            if (rethrow) {
                vm.Throw(pending);
                return;
            }
        }
    }
}

// Finds the innermost try block for the thrown value, unwinding frames above it; when none is
// left above baseDepth, the throw stays pending for Execute's caller.
static void HandleThrow(VmState& vm, size_t baseDepth) {
    while (vm.frames.size() > baseDepth) {
        Frame& f = vm.frames.back();
        while (!f.tries.empty()) {
            TryRecord& t = f.tries.back();
            const bool inTry = t.state == TryRecord::State::InTry;
            const bool inCatch = t.state == TryRecord::State::InCatch;
            if (inTry || inCatch) {
                if (vm.stack.size() > t.stackDepth) vm.stack.resize(t.stackDepth);
                while (f.withs.size() > t.withCount) {
                    f.scope = f.withs.back().saved;
                    f.withs.pop_back();
                }
            }
            if (inTry && t.hasCatch) {
                t.state = TryRecord::State::InCatch;
                f.pc = t.tryEnd;
                if (t.catchInRegister) {
                    if (t.catchRegister < f.regCount) vm.registers[f.regBase + t.catchRegister] = vm.thrown;
                } else if (t.catchName.IsString()) {
                    vm.AssignName(t.catchName.string, vm.thrown);
                }
                vm.throwing = false;
                vm.thrown = Value();
                return;
            }
            if ((inTry || inCatch) && t.hasFinally && t.catchEnd < t.finallyEnd) {
                t.state = TryRecord::State::InFinally;
                t.rethrow = true;
                t.pending = vm.thrown;
                f.pc = t.catchEnd;
                vm.throwing = false;
                vm.thrown = Value();
                return;
            }
            f.tries.pop_back();
        }
        DropFrame(vm);
    }
    if (!vm.frames.empty()) vm.version = vm.frames.back().version;
}


// Pops an argument count and that many arguments (first popped = first argument). The count is
// clamped to what the stack holds, so a lying count cannot allocate without bound.
static ArgList PopArgs(VmState& vm) {
    const double n = vm.ToNumber(vm.Pop());
    const size_t available = vm.stack.size() - vm.frames.back().stackBase;
    const size_t count = (std::isnan(n) || n < 0) ? 0 : static_cast<size_t>(std::min<double>(n, static_cast<double>(available)));
    ArgList args;
    args.Reserve(count);
    for (size_t i = 0; i < count; ++i) args.Add(vm.Pop());
    return args;
}

static Value ResultBool(VmState& vm, bool b) {
    return vm.version >= 5 ? Value::Bool(b) : Value::Number(b ? 1 : 0);
}

// Calls fn from the loop: script functions get a frame in this loop; built-ins run at once.
static void CallFromLoop(VmState& vm, Value fn, Value thisValue, std::span<const Value> args, FrameKind kind,
                         Value constructed) {
    if (!IsFunctionValue(fn)) {
        vm.Push(kind == FrameKind::Construct ? constructed : Value());
        return;
    }
    FunctionData& data = *fn.object->function;
    if (data.native) {
        const bool savedConstructing = vm.constructing;
        vm.constructing = kind == FrameKind::Construct;
        const Value r = data.native(vm, kind == FrameKind::Construct ? constructed : thisValue, args);
        vm.constructing = savedConstructing;
        if (vm.Unwinding()) return;
        vm.Push(kind == FrameKind::Construct && !r.IsObject() ? constructed : r);
        return;
    }
    if (!data.code) {
        vm.Push(Value());
        return;
    }
    vm.PushCallFrame(fn, thisValue, args, kind, constructed);
}

static void ConstructFromLoop(VmState& vm, Value ctor, std::span<const Value> args) {
    if (!IsFunctionValue(ctor)) {
        vm.Push(Value());
        return;
    }
    Object* obj = vm.NewObject(vm.objectProto);
    const Value proto = vm.GetMember(ctor.object, "prototype");
    obj->proto = proto.IsObject() ? proto.object : vm.objectProto;
    vm.DefineHidden(obj, "__constructor__", ctor);
    if (vm.version < 7) vm.DefineHidden(obj, "constructor", ctor);
    CallFromLoop(vm, ctor, Value::Obj(obj), args, FrameKind::Construct, Value::Obj(obj));
}

static Value ReadFunction(VmState& vm, Frame& f, PayloadReader& in, bool isFunction2, size_t bodyStart) {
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
        code->paramRegisters.push_back(reg);
        code->paramNames.push_back(vm.NewString(std::string(param)));
    }
    uint16_t bodySize = 0;
    in.U16(bodySize);
    const size_t available = f.size > bodyStart ? f.size - bodyStart : 0;
    const size_t take = std::min<size_t>(bodySize, available);
    code->body.assign(f.code + bodyStart, f.code + bodyStart + take);
    f.pc = bodyStart + take;
    code->swfVersion = f.version;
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
static void DefineLocal(VmState& vm, String* name, Value value, bool onlyIfAbsent) {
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
    if (holder->proto == nullptr) {  // an activation: no setters or clip properties to honour
        Property* p = vm.FindOwn(holder, name);
        (p ? *p : holder->props.Insert(name)).value = value;
        return;
    }
    vm.SetMember(holder, name, value);
}

static void GotoFrameValue(VmState& vm, IClip* clip, Value frame, bool play, uint16_t bias) {
    if (!clip) return;
    if (frame.IsString()) {
        std::string_view text = frame.string->text;
        // "target:frame" names another clip.
        const size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) {
            Object* t = vm.ResolveTarget(text.substr(0, colon));
            clip = t ? t->clip : nullptr;
            if (!clip) return;
            text = text.substr(colon + 1);
        }
        const double n = StringToNumber(text, 7);
        if (!std::isnan(n)) {
            clip->GotoFrame(static_cast<uint32_t>(std::max(1.0, std::min(n + bias, 4294967295.0))), play);
        } else {
            clip->GotoLabel(text, play);
        }
        return;
    }
    const double n = vm.ToNumber(frame);
    if (std::isnan(n)) return;
    clip->GotoFrame(static_cast<uint32_t>(std::max(1.0, std::min(std::floor(n) + bias, 4294967295.0))), play);
}

static void RunFrameCall(VmState& vm, Value frame) {
    IClip* clip = vm.CurrentClip();
    std::string_view text;
    std::string holder;
    uint32_t number = 0;
    if (frame.IsString()) {
        text = frame.string->text;
        const size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) {
            Object* t = vm.ResolveTarget(text.substr(0, colon));
            clip = t ? t->clip : nullptr;
            text = text.substr(colon + 1);
        }
        const double n = StringToNumber(text, 7);
        number = !std::isnan(n) ? static_cast<uint32_t>(std::max(0.0, std::min(n, 4294967295.0)))
                 : clip                ? clip->FrameOfLabel(text)
                                       : 0;
    } else {
        const double n = vm.ToNumber(frame);
        number = std::isnan(n) ? 0 : static_cast<uint32_t>(std::max(0.0, std::min(n, 4294967295.0)));
    }
    if (!clip || number == 0) return;
    // The called actions may remove the clip and with it the bytes: run copies, and stop once the
    // clip is gone.
    Object* clipObject = vm.ClipObject(*clip);
    std::vector<std::pair<std::vector<uint8_t>, uint8_t>> blocks;
    for (const auto& block : clip->FrameActions(number))
        blocks.emplace_back(std::vector<uint8_t>(block.bytes.begin(), block.bytes.end()), block.swfVersion);
    for (const auto& [bytes, swfVersion] : blocks) {
        if (!clipObject->clip) return;
        vm.RunNested(bytes, *clipObject->clip, swfVersion ? swfVersion : vm.version);
        if (vm.Unwinding()) return;
    }
}

Value VmState::Execute(size_t baseDepth) {
    Value result;
    if (runDepth >= kMaxNestedLoops) {
        Abort("script stopped: built-in callbacks nested deeper than " + std::to_string(kMaxNestedLoops));
        while (frames.size() > baseDepth) DropFrame(*this);
        return result;
    }
    ++runDepth;
    while (frames.size() > baseDepth && !aborted) {
        if (++steps >= nextClockCheck && !CheckLimits()) break;
        if (GcWanted()) {
            MaybeCollect();
            if (aborted) break;
        }
        Frame* f = &frames.back();
        if (!f->withs.empty() || !f->tries.empty()) {
            CheckBlockEnds(*this, *f);
            if (throwing) {
                HandleThrow(*this, baseDepth);
                if (throwing) break;
                continue;
            }
        }
        if (f->pc >= f->size) {
            if (FinishFrame(*this, Value(), baseDepth, result)) break;
            continue;
        }
        const uint8_t op = f->code[f->pc];
        size_t payloadSize = 0;
        size_t payloadStart = f->pc + 1;
        if (op >= 0x80) {
            if (f->pc + 3 > f->size) {
                f->pc = f->size;  // truncated header: the block ends here
                continue;
            }
            payloadSize = static_cast<size_t>(f->code[f->pc + 1] | (f->code[f->pc + 2] << 8));
            payloadStart = f->pc + 3;
            if (payloadStart + payloadSize > f->size) payloadSize = f->size - payloadStart;
        }
        f->pc = payloadStart + payloadSize;
        PayloadReader in(f->code + payloadStart, payloadSize);

        switch (op) {
        case 0x00: f->pc = f->size; break;  // End
        // ---- timeline ----
        case 0x04: if (IClip* c = CurrentClip()) c->NextFrame(); break;
        case 0x05: if (IClip* c = CurrentClip()) c->PrevFrame(); break;
        case 0x06: if (IClip* c = CurrentClip()) c->Play(); break;
        case 0x07: if (IClip* c = CurrentClip()) c->Stop(); break;
        case 0x08: host.ToggleQuality(); break;
        case 0x09: host.StopSounds(); break;
        case 0x81: {  // GotoFrame (0-based)
            uint16_t frame = 0;
            in.U16(frame);
            if (IClip* c = CurrentClip()) c->GotoFrame(static_cast<uint32_t>(frame) + 1, false);
            break;
        }
        case 0x8C: {  // GoToLabel
            std::string_view label;
            in.Str(label);
            if (IClip* c = CurrentClip()) c->GotoLabel(label, false);
            break;
        }
        case 0x9F: {  // GotoFrame2
            uint8_t flags = 0;
            uint16_t bias = 0;
            in.U8(flags);
            if (flags & 2) in.U16(bias);
            const Value frame = Pop();
            GotoFrameValue(*this, CurrentClip(), frame, (flags & 1) != 0, bias);
            break;
        }
        case 0x8A: break;  // WaitForFrame: every frame is loaded
        case 0x8D: Pop(); break;  // WaitForFrame2
        case 0x9E: RunFrameCall(*this, Pop()); break;  // Call
        // ---- arithmetic (SWF 4 forms convert to numbers) ----
        case 0x0A: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(Value::Number(a + b)); break; }
        case 0x0B: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(Value::Number(a - b)); break; }
        case 0x0C: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(Value::Number(a * b)); break; }
        case 0x0D: {
            const double b = ToNumber(Pop()), a = ToNumber(Pop());
            if (b == 0 && version < 5) Push(Value::Str(Intern("#ERROR#")));
            else Push(Value::Number(a / b));
            break;
        }
        case 0x3F: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(Value::Number(std::fmod(a, b))); break; }
        case 0x0E: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(ResultBool(*this, a == b)); break; }
        case 0x0F: { const double b = ToNumber(Pop()), a = ToNumber(Pop()); Push(ResultBool(*this, a < b)); break; }
        case 0x10: { const bool b = ToBoolean(Pop()), a = ToBoolean(Pop()); Push(ResultBool(*this, a && b)); break; }
        case 0x11: { const bool b = ToBoolean(Pop()), a = ToBoolean(Pop()); Push(ResultBool(*this, a || b)); break; }
        case 0x12: Push(ResultBool(*this, !ToBoolean(Pop()))); break;
        case 0x18: {  // ToInteger
            const double d = ToNumber(Pop());
            Push(Value::Number(std::isnan(d) ? 0 : std::trunc(d)));
            break;
        }
        case 0x47: { const Value b = Pop(), a = Pop(); Push(Add(a, b)); break; }
        case 0x48: { const Value b = Pop(), a = Pop(); Push(AbstractLess(a, b)); break; }
        case 0x67: { const Value b = Pop(), a = Pop(); Push(AbstractLess(b, a)); break; }  // Greater
        case 0x49: { const Value b = Pop(), a = Pop(); Push(Value::Bool(LooseEquals(a, b))); break; }
        case 0x66: { const Value b = Pop(), a = Pop(); Push(Value::Bool(StrictEquals(a, b))); break; }
        case 0x50: Push(Value::Number(ToNumber(Pop()) + 1)); break;
        case 0x51: Push(Value::Number(ToNumber(Pop()) - 1)); break;
        case 0x60: { const int32_t b = ToInt32(ToNumber(Pop())), a = ToInt32(ToNumber(Pop())); Push(Value::Number(a & b)); break; }
        case 0x61: { const int32_t b = ToInt32(ToNumber(Pop())), a = ToInt32(ToNumber(Pop())); Push(Value::Number(a | b)); break; }
        case 0x62: { const int32_t b = ToInt32(ToNumber(Pop())), a = ToInt32(ToNumber(Pop())); Push(Value::Number(a ^ b)); break; }
        case 0x63: {
            const uint32_t b = ToUint32(ToNumber(Pop())) & 31;
            const int32_t a = ToInt32(ToNumber(Pop()));
            Push(Value::Number(static_cast<int32_t>(static_cast<uint32_t>(a) << b)));
            break;
        }
        case 0x64: {
            const uint32_t b = ToUint32(ToNumber(Pop())) & 31;
            const int32_t a = ToInt32(ToNumber(Pop()));
            Push(Value::Number(a >> b));
            break;
        }
        case 0x65: {
            const uint32_t b = ToUint32(ToNumber(Pop())) & 31;
            const uint32_t a = ToUint32(ToNumber(Pop()));
            Push(Value::Number(a >> b));
            break;
        }
        case 0x4A: Push(Value::Number(ToNumber(Pop()))); break;
        case 0x4B: Push(Value::Str(ToString(Pop()))); break;
        // ---- strings ----
        case 0x21: {  // StringAdd
            String* b = ToString(Pop());
            String* a = ToString(Pop());
            if (!FitsString(a->text.size() + b->text.size())) break;
            Push(Value::Str(NewString(a->text + b->text)));
            break;
        }
        case 0x13: { String* b = ToString(Pop()); String* a = ToString(Pop()); Push(ResultBool(*this, a->text == b->text)); break; }
        case 0x29: { String* b = ToString(Pop()); String* a = ToString(Pop()); Push(ResultBool(*this, a->text < b->text)); break; }
        case 0x68: { String* b = ToString(Pop()); String* a = ToString(Pop()); Push(ResultBool(*this, a->text > b->text)); break; }
        case 0x14: Push(Value::Number(static_cast<double>(ToString(Pop())->text.size()))); break;
        case 0x31: Push(Value::Number(static_cast<double>(Utf8Length(ToString(Pop())->text)))); break;
        case 0x15:
        case 0x35: {  // StringExtract, MBStringExtract: 1-based index, count
            const double count = ToNumber(Pop());
            const double index = ToNumber(Pop());
            String* s = ToString(Pop());
            const bool mb = op == 0x35;
            const size_t length = mb ? Utf8Length(s->text) : s->text.size();
            double start = std::isnan(index) ? 0 : std::floor(index) - 1;
            if (start < 0) start = 0;
            if (start >= static_cast<double>(length)) {
                Push(Value::Str(Intern("")));
                break;
            }
            double n = std::isnan(count) ? 0 : std::floor(count);
            if (n < 0 || start + n > static_cast<double>(length)) n = static_cast<double>(length) - start;
            size_t from = static_cast<size_t>(start), take = static_cast<size_t>(n);
            if (mb) {
                const size_t b = Utf8Offset(s->text, from);
                const size_t e = b + Utf8Offset(std::string_view(s->text).substr(b), take);
                from = b;
                take = e - b;
            }
            Push(Value::Str(NewString(s->text.substr(from, take))));
            break;
        }
        case 0x32: {  // CharToAscii
            String* s = ToString(Pop());
            Push(s->text.empty() ? Value::Number(NAN) : Value::Number(static_cast<unsigned char>(s->text[0])));
            break;
        }
        case 0x36: {  // MBCharToAscii
            String* s = ToString(Pop());
            size_t pos = 0;
            Push(s->text.empty() ? Value::Number(NAN) : Value::Number(Utf8Next(s->text, pos)));
            break;
        }
        case 0x33: {  // AsciiToChar
            const uint32_t code = ToUint32(ToNumber(Pop())) & 0xFF;
            if (version >= 6) {
                std::string out;
                Utf8Append(out, code);
                Push(Value::Str(NewString(out)));
            } else {
                Push(Value::Str(NewString(std::string(1, static_cast<char>(code)))));
            }
            break;
        }
        case 0x37: {  // MBAsciiToChar
            std::string out;
            Utf8Append(out, ToUint32(ToNumber(Pop())) & 0x1FFFFF);
            Push(Value::Str(NewString(out)));
            break;
        }
        // ---- stack and registers ----
        case 0x96: {  // Push
            while (!in.AtEnd()) {
                uint8_t type = 0;
                if (!in.U8(type)) break;
                switch (type) {
                case 0: { std::string_view t; if (in.Str(t)) Push(Value::Str(Intern(t))); break; }  // literals: bounded by the code
                case 1: { float v = 0; if (in.F32(v)) Push(Value::Number(v)); break; }
                case 2: Push(Value::Null()); break;
                case 3: Push(Value()); break;
                case 4: {
                    uint8_t r = 0;
                    if (in.U8(r)) Push(r < f->regCount ? registers[f->regBase + r] : Value());
                    break;
                }
                case 5: { uint8_t b = 0; if (in.U8(b)) Push(Value::Bool(b != 0)); break; }
                case 6: { double d = 0; if (in.F64Swapped(d)) Push(Value::Number(d)); break; }
                case 7: { uint32_t i = 0; if (in.U32(i)) Push(Value::Number(static_cast<int32_t>(i))); break; }
                case 8:
                case 9: {
                    uint16_t index = 0;
                    uint8_t small = 0;
                    const bool ok = type == 8 ? in.U8(small) : in.U16(index);
                    if (type == 8) index = small;
                    if (!ok) break;
                    if (f->pool && index < f->pool->strings.size()) Push(f->pool->strings[index]);
                    else Push(Value());
                    break;
                }
                default: in = PayloadReader(nullptr, 0); break;  // unknown type: the rest is unreadable
                }
                if (in.Failed()) break;
            }
            break;
        }
        case 0x17: Pop(); break;
        case 0x4C: {  // PushDuplicate
            const Value v = Pop();
            Push(v);
            Push(v);
            break;
        }
        case 0x4D: { const Value b = Pop(), a = Pop(); Push(b); Push(a); break; }
        case 0x87: {  // StoreRegister
            uint8_t r = 0;
            if (!in.U8(r)) break;
            const Value v = stack.size() > f->stackBase ? stack.back() : Value();
            if (r < f->regCount) registers[f->regBase + r] = v;
            break;
        }
        case 0x88: {  // ConstantPool
            uint16_t count = 0;
            in.U16(count);
            auto pool = std::make_shared<ConstantPool>();
            pool->strings.reserve(std::min<size_t>(count, payloadSize));
            for (uint16_t i = 0; i < count; ++i) {
                std::string_view t;
                if (!in.Str(t)) break;
                pool->strings.push_back(Value::Str(Intern(t)));
            }
            f->pool = pool;
            break;
        }
        // ---- control flow ----
        case 0x99:
        case 0x9D: {  // Jump, If
            int16_t offset = 0;
            if (!in.S16(offset)) break;
            if (op == 0x9D && !ToBoolean(Pop())) break;
            const long long target = static_cast<long long>(f->pc) + offset;
            // A jump outside the block ends it, as if it had run off the end.
            f->pc = (target < 0 || target > static_cast<long long>(f->size)) ? f->size : static_cast<size_t>(target);
            break;
        }
        case 0x3E: {  // Return
            const Value r = Pop();
            if (FinishFrame(*this, r, baseDepth, result)) {
                --runDepth;
                return result;
            }
            break;
        }
        case 0x2A: Throw(Pop()); break;
        case 0x8F: {  // Try
            uint8_t flags = 0;
            uint16_t trySize = 0, catchSize = 0, finallySize = 0;
            in.U8(flags);
            in.U16(trySize);
            in.U16(catchSize);
            in.U16(finallySize);
            TryRecord t{};
            t.hasCatch = (flags & 1) != 0;
            t.hasFinally = (flags & 2) != 0;
            t.catchInRegister = (flags & 4) != 0;
            if (t.catchInRegister) {
                in.U8(t.catchRegister);
            } else {
                std::string_view name;
                if (in.Str(name)) t.catchName = Value::Str(NewString(std::string(name)));
            }
            t.tryStart = f->pc;
            t.tryEnd = std::min(f->size, t.tryStart + trySize);
            t.catchEnd = std::min(f->size, t.tryEnd + catchSize);
            t.finallyEnd = std::min(f->size, t.catchEnd + finallySize);
            t.stackDepth = stack.size();
            t.withCount = f->withs.size();
            if (f->tries.size() < 64) f->tries.push_back(t);
            break;
        }
        case 0x94: {  // With
            uint16_t size = 0;
            in.U16(size);
            const Value v = Pop();
            Object* o = ToObject(v);
            if (!o || f->withs.size() >= 16) {
                f->pc = std::min(f->size, f->pc + size);  // nothing to bind: skip the block
                break;
            }
            f->withs.push_back({std::min(f->size, f->pc + size), f->scope});
            f->scope = NewScope(ScopeKind::With, o, f->scope);
            break;
        }
        // ---- variables ----
        case 0x1C: {
            String* name = ToString(Pop());
            Push(GetVariable(name));
            break;
        }
        case 0x1D: {
            const Value v = Pop();
            String* name = ToString(Pop());
            SetVariable(name, v);
            break;
        }
        case 0x3C: { const Value v = Pop(); String* name = ToString(Pop()); DefineLocal(*this, name, v, false); break; }
        case 0x41: { String* name = ToString(Pop()); DefineLocal(*this, name, Value(), true); break; }
        case 0x3A: {  // Delete
            String* name = ToString(Pop());
            const Value o = Pop();
            Push(Value::Bool(o.IsObject() && DeleteMember(o.object, name)));
            break;
        }
        case 0x3B: {  // Delete2
            String* name = ToString(Pop());
            bool deleted = false;
            for (Scope* s = f->scope; s; s = s->parent) {
                Object* o = s->scopeKind == ScopeKind::Target ? f->target : s->object;
                if (o && HasOwn(o, name)) {
                    deleted = DeleteMember(o, name);
                    break;
                }
            }
            Push(Value::Bool(deleted));
            break;
        }
        case 0x8B: {  // SetTarget
            std::string_view path;
            in.Str(path);
            SetTargetPath(path);
            break;
        }
        case 0x20: {  // SetTarget2
            const Value v = Pop();
            if (v.IsObject() && v.object->kind == ObjectKind::Clip) SetTargetObject(v.object);
            else SetTargetPath(ToString(v)->text);
            break;
        }
        case 0x22: {  // GetProperty
            const double index = ToNumber(Pop());
            String* path = ToString(Pop());
            Object* t = ResolveTarget(path->text);
            if (t && t->clip && index >= 0 && index < static_cast<double>(ClipProperty::Count))
                Push(ClipPropertyGet(*t->clip, static_cast<int>(index)));
            else
                Push(Value());
            break;
        }
        case 0x23: {  // SetProperty
            const Value v = Pop();
            const double index = ToNumber(Pop());
            String* path = ToString(Pop());
            Object* t = ResolveTarget(path->text);
            if (t && t->clip && index >= 0 && index < static_cast<double>(ClipProperty::Count))
                ClipPropertySet(*t->clip, static_cast<int>(index), v);
            break;
        }
        case 0x24: {  // CloneSprite
            const double depth = ToNumber(Pop());
            String* name = ToString(Pop());
            const Value source = Pop();
            Object* s = source.IsObject() && source.object->clip ? source.object : ResolveTarget(ToString(source)->text);
            if (s && s->clip) s->clip->Duplicate(name->text, std::isnan(depth) ? 0 : static_cast<int>(std::clamp(depth, -1e9, 1e9)));
            break;
        }
        case 0x25: {  // RemoveSprite
            const Value target = Pop();
            Object* t = target.IsObject() && target.object->clip ? target.object : ResolveTarget(ToString(target)->text);
            if (t && t->clip) {
                IClip* clip = t->clip;
                clip->Remove();  // may destroy the clip: its slot detaches t
            }
            break;
        }
        case 0x27: {  // StartDrag: dragging is the display side's; the operands are consumed
            Pop();
            Pop();
            if (ToBoolean(Pop()))
                for (int i = 0; i < 4; ++i) Pop();
            break;
        }
        case 0x28: break;  // EndDrag
        case 0x45: {  // TargetPath
            const Value v = Pop();
            if (v.IsObject() && v.object->clip) Push(Value::Str(NewString(DotPath(*v.object->clip))));
            else Push(Value());
            break;
        }
        // ---- URLs and output ----
        case 0x83: {  // GetURL
            std::string_view url, target;
            in.Str(url);
            in.Str(target);
            GetUrlRequest r;
            r.url = std::string(url);
            r.target = std::string(target);
            host.GetUrl(r);
            break;
        }
        case 0x9A: {  // GetURL2
            uint8_t flags = 0;
            in.U8(flags);
            String* target = ToString(Pop());
            String* url = ToString(Pop());
            GetUrlRequest r;
            r.url = url->text;
            r.target = target->text;
            r.method = flags & 3;
            r.targetIsClip = (flags & 0x40) != 0;
            r.loadVariables = (flags & 0x80) != 0;
            host.GetUrl(r);
            break;
        }
        case 0x26: {  // Trace: undefined prints as "undefined" in every version
            const Value v = Pop();
            host.Trace(v.IsUndefined() ? std::string_view("undefined") : std::string_view(ToString(v)->text));
            break;
        }
        case 0x30: {  // RandomNumber
            const double max = ToNumber(Pop());
            const double m = (std::isnan(max) || max < 1) ? 0 : std::floor(max);
            Push(Value::Number(m == 0 ? 0 : std::floor(NextRandom() * m)));
            break;
        }
        case 0x34: Push(Value::Number(host.MovieTimeMs())); break;
        // ---- objects ----
        case 0x4E: {  // GetMember
            const Value name = Pop();
            const Value o = Pop();
            // a[i] on an array with a whole-number index: no text key needed.
            if (name.IsNumber() && o.IsObject() && o.object->kind == ObjectKind::Array && name.number >= 0 &&
                name.number < static_cast<double>(o.object->elements.size()) && name.number == std::floor(name.number)) {
                Push(o.object->elements[static_cast<size_t>(name.number)]);
                break;
            }
            Push(GetMemberOf(o, ToString(name)));
            break;
        }
        case 0x4F: {  // SetMember
            const Value v = Pop();
            const Value name = Pop();
            const Value o = Pop();
            if (name.IsNumber() && o.IsObject() && o.object->kind == ObjectKind::Array && name.number >= 0 &&
                name.number < static_cast<double>(o.object->elements.size()) && name.number == std::floor(name.number)) {
                o.object->elements[static_cast<size_t>(name.number)] = v;
                break;
            }
            SetMemberOf(o, ToString(name), v);
            break;
        }
        case 0x42: {  // InitArray
            const ArgList items = PopArgs(*this);
            Object* a = NewArray();
            a->elements = items.ToVector();
            Push(Value::Obj(a));
            break;
        }
        case 0x43: {  // InitObject
            const double n = ToNumber(Pop());
            const size_t available = (stack.size() - f->stackBase) / 2;
            const size_t count = (std::isnan(n) || n < 0) ? 0 : std::min<size_t>(static_cast<size_t>(std::min(n, 1e9)), available);
            Object* o = NewObject(objectProto);
            for (size_t i = 0; i < count; ++i) {
                const Value v = Pop();
                SetMember(o, ToString(Pop()), v);
            }
            Push(Value::Obj(o));
            break;
        }
        case 0x44: Push(Value::Str(TypeOf(Pop()))); break;
        case 0x46:
        case 0x55: {  // Enumerate (a variable's name), Enumerate2 (an object)
            const Value v = Pop();
            Object* o = nullptr;
            if (op == 0x55) {
                o = v.IsObject() ? v.object : nullptr;
            } else {
                const Value target = GetVariable(ToString(v));
                o = target.IsObject() ? target.object : nullptr;
            }
            Push(Value::Null());
            if (o)
                for (String* name : EnumerableNames(o)) Push(Value::Str(name));
            break;
        }
        case 0x54: {  // InstanceOf
            const Value ctor = Pop();
            const Value o = Pop();
            Push(Value::Bool(o.IsObject() && ctor.IsObject() && InstanceOf(o.object, ctor.object)));
            break;
        }
        case 0x2B: {  // CastOp
            const Value o = Pop();
            const Value ctor = Pop();
            Push(o.IsObject() && ctor.IsObject() && InstanceOf(o.object, ctor.object) ? o : Value::Null());
            break;
        }
        case 0x2C: {  // ImplementsOp
            const Value ctor = Pop();
            const ArgList interfaces = PopArgs(*this);
            if (!ctor.IsObject()) break;
            const Value proto = GetMember(ctor.object, "prototype");
            if (!proto.IsObject()) break;
            Object* list = NewArray();
            list->elements = interfaces.ToVector();
            proto.object->interfaces = list;
            break;
        }
        case 0x69: {  // Extends
            const Value super = Pop();
            const Value sub = Pop();
            if (!super.IsObject() || !sub.IsObject()) break;
            const Value superProto = GetMember(super.object, "prototype");
            Object* proto = NewObject(superProto.IsObject() ? superProto.object : objectProto);
            DefineHidden(proto, "__constructor__", super);
            DefineHidden(proto, "constructor", super);
            SetMember(sub.object, Intern("prototype"), Value::Obj(proto));
            break;
        }
        // ---- functions ----
        case 0x9B:
        case 0x8E: {  // DefineFunction, DefineFunction2
            const Value fn = ReadFunction(*this, *f, in, op == 0x8E, payloadStart + payloadSize);
            String* name = fn.object->function->code->name;
            if (name) DefineLocal(*this, name, fn, false);
            else Push(fn);
            break;
        }
        case 0x3D: {  // CallFunction
            String* name = ToString(Pop());
            const ArgList args = PopArgs(*this);
            const Value fn = GetVariable(name);
            Object* target = frames.back().target;
            CallFromLoop(*this, fn, target ? Value::Obj(target) : Value(), args.Span(), FrameKind::Call, Value());
            break;
        }
        case 0x52:
        case 0x53: {  // CallMethod, NewMethod
            const Value name = Pop();
            const Value o = Pop();
            const ArgList argList = PopArgs(*this);
            const std::span<const Value> args = argList.Span();
            const bool noName = name.IsUndefined() || (name.IsString() && name.string->text.empty());
            Value thisValue = o;
            if (o.IsObject() && o.object->kind == ObjectKind::Super) thisValue = o.object->primitive;
            Value fn;
            if (noName) {
                fn = o;
                if (o.IsObject() && o.object->kind == ObjectKind::Super) {
                    fn = GetMember(o.object, "__constructor__");
                    if (!IsFunctionValue(fn)) fn = GetMember(o.object, "constructor");
                } else {
                    thisValue = Value();
                }
            } else {
                fn = GetMemberOf(o, ToString(name));
            }
            if (Unwinding()) break;
            if (op == 0x53) ConstructFromLoop(*this, fn, args);
            else CallFromLoop(*this, fn, thisValue, args, FrameKind::Call, Value());
            break;
        }
        case 0x40: {  // NewObject
            String* name = ToString(Pop());
            const ArgList args = PopArgs(*this);
            ConstructFromLoop(*this, GetVariable(name), args.Span());
            break;
        }
        default: break;  // unknown action: skipped by its length
        }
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
