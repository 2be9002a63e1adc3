// The entry points: each one sets up a fresh budget, runs, and reports what went wrong through
// the host, so nothing a script does escapes as a C++ failure.
#include "movie/avm1/interpreter.h"

#include <algorithm>

#include "movie/avm1/detail/vm_state.h"

namespace kestrova::avm1 {

namespace detail {

// The host's movie version sets the starting conversion rules, with 0 read as 7. InstallBuiltins
// runs first so that `global` exists when the global scope is built over it.
VmState::VmState(IMovieHost& h, Limits l) : host(h), limits(l) {
    version = h.SwfVersion() ? h.SwfVersion() : 7;
    InstallBuiltins();
    globalScope = NewScope(ScopeKind::Global, global, nullptr);
}

// The frame records the current stack and register sizes as its bases, so unwinding can cut both
// back to where they were. It reserves four fresh registers and gets a Target scope whose parent
// is the global scope. It also switches `version` to the block's own version, which the caller
// must restore afterwards.
void VmState::PushBlockFrame(std::span<const uint8_t> bytes, Object* target, uint8_t swfVersion, Value thisValue) {
    Frame f;
    f.code = bytes.data();
    f.size = bytes.size();
    f.target = f.baseTarget = target;
    f.thisValue = thisValue;
    f.version = swfVersion;
    f.stackBase = stack.size();
    f.regBase = registers.size();
    f.regCount = kRegistersPerBlock;
    registers.resize(f.regBase + kRegistersPerBlock);
    f.scope = NewScope(ScopeKind::Target, nullptr, globalScope);
    frames.push_back(std::move(f));
    version = swfVersion;
}

// Only the outermost entry resets the budget; calls made while a script runs keep sharing the
// outer one. The first wall-clock check comes after kClockCheckEvery (16384) actions.
void VmState::BeginEntry() {
    if (runDepth > 0 || !frames.empty()) return;  // called from inside a running script
    steps = 0;
    nextClockCheck = kClockCheckEvery;
    aborted = false;
    throwing = false;
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.maxMillis);
}

// Nested entries leave reporting and cleanup to the outermost one. `throwing` is cleared before
// ToString so the conversion does not start out unwinding.
void VmState::EndEntry(const char* what) {
    if (runDepth > 0) return;
    if (throwing) {
        throwing = false;
        const Value v = thrown;
        thrown = Value();
        String* text = ToString(v);  // may run a toString: give it a fresh small budget
        // Cleared again because a script toString may have thrown in turn.
        throwing = false;
        host.ScriptWarning("Uncaught exception, " + text->text);
        host.EngineMessage(std::string("uncaught exception in ") + what + ": " + text->text);
    }
    // After an abort, or when frames are left over, the whole run state is dropped.
    if (aborted || !frames.empty()) Clear();
    aborted = false;
    if (GcWanted()) CollectGarbage();
}

// There is no BeginEntry here, so the nested block spends the running script's budget.
// Execute(base) runs only the frame pushed here.
void VmState::RunNested(std::span<const uint8_t> bytes, IClip& clip, uint8_t swfVersion) {
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    Object* o = ClipObject(clip);
    PushBlockFrame(bytes, o, swfVersion, Value::Obj(o));
    Execute(base);
    version = savedVersion;
}

RunStatus VmState::RunBlock(std::span<const uint8_t> bytes, IClip* clip, uint8_t swfVersion, Value thisValue) {
    BeginEntry();
    const size_t base = frames.size();
    const uint8_t savedVersion = version;
    Object* target = clip ? ClipObject(*clip) : nullptr;
    // With no explicit `this`, a block run for a clip uses the clip's object.
    PushBlockFrame(bytes, target, swfVersion, thisValue.IsUndefined() && target ? Value::Obj(target) : thisValue);
    const int savedGcDepth = gcDepth;
    // gcDepth is saved and restored, so a nested RunBlock keeps the outer setting.
    if (runDepth == 0) gcDepth = 1;  // only an outermost loop sees every live value in its roots
    Execute(base);
    gcDepth = savedGcDepth;
    version = savedVersion;
    // Read now, because EndEntry resets `aborted`.
    const bool wasAborted = aborted;
    // A throw that left the block is reported here, not carried into the caller's script.
    if (throwing && base > 0) {
        // When base is 0, EndEntry reports the throw instead; here frames from an outer script sit
        // below this block.
        throwing = false;
        const std::string text = ToString(thrown)->text;
        host.ScriptWarning("Uncaught exception, " + text);
        host.EngineMessage("uncaught exception in actions: " + text);
    }
    EndEntry("actions");
    return wasAborted ? RunStatus::Aborted : RunStatus::Completed;
}

}  // namespace detail

using detail::Value;

namespace {

// The control's variable calls run as if from a script on _level0: a fresh budget, an empty
// block frame whose target and `this` are _level0's clip object, and everything the body left
// on the frames, stack and registers unwound before the entry ends.
template <class Body>
auto RunAsLevel0(detail::VmState& vm, const char* what, Body&& body) {
    // With no _level0, the frame has a null target and an undefined `this`.
    IClip* level0 = vm.host.Level(0);
    static const uint8_t kNoActions[1] = {0};
    vm.BeginEntry();
    const size_t base = vm.frames.size();
    detail::Object* root = level0 ? vm.ClipObject(*level0) : nullptr;
    vm.PushBlockFrame(std::span<const uint8_t>(kNoActions, 0), root, vm.host.SwfVersion() ? vm.host.SwfVersion() : 7,
                      root ? Value::Obj(root) : Value());
    auto result = body();
    while (vm.frames.size() > base) vm.DropFrame();
    // Frames above base are already dropped, so EndEntry only clears state after an abort.
    vm.EndEntry(what);
    return result;
}

}  // namespace

Interpreter::Interpreter(IMovieHost& host, Limits limits) : m_state(std::make_unique<detail::VmState>(host, limits)) {}
Interpreter::~Interpreter() = default;

// All three block kinds go through RunBlock with an undefined `this`, which becomes the clip's
// object.
RunStatus Interpreter::RunFrameActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion) {
    return m_state->RunBlock(actions, &clip, swfVersion, Value());
}

RunStatus Interpreter::RunInitActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion) {
    return m_state->RunBlock(actions, &clip, swfVersion, Value());
}

RunStatus Interpreter::RunEventActions(std::span<const uint8_t> actions, IClip& clip, uint8_t swfVersion) {
    return m_state->RunBlock(actions, &clip, swfVersion, Value());
}

bool Interpreter::CallClipMethod(IClip& clip, std::string_view name) {
    auto& vm = *m_state;
    detail::Object* o = vm.ClipObject(clip);
    // Look the handler up the way a script in the clip would, with the movie's version rules.
    static const uint8_t kNoActions[1] = {0};
    vm.BeginEntry();
    const size_t base = vm.frames.size();
    const uint8_t savedVersion = vm.version;
    vm.PushBlockFrame(std::span<const uint8_t>(kNoActions, 0), o, vm.host.SwfVersion() ? vm.host.SwfVersion() : 7,
                      Value::Obj(o));
    const Value fn = vm.GetMember(o, vm.NewString(std::string(name)));
    bool called = false;
    // A member lookup that threw or aborted counts as no handler.
    if (fn.IsObject() && fn.object->IsFunction() && !vm.Unwinding()) {
        vm.CallFromEntry(fn, Value::Obj(o), {});
        called = true;
    }
    // Unwinding by hand is skipped after an abort, since EndEntry then clears everything.
    while (vm.frames.size() > base && !vm.aborted) {
        vm.stack.resize(std::min(vm.stack.size(), vm.frames.back().stackBase));
        vm.registers.resize(vm.frames.back().regBase);
        vm.frames.pop_back();
    }
    vm.version = savedVersion;
    // The temporary string lives until the end of this full expression, so `c_str()` stays valid
    // for the call.
    vm.EndEntry(std::string(name).c_str());
    return called;
}

void Interpreter::RunIntervals(uint32_t nowMs) {
    auto& vm = *m_state;
    // Collect what is due first: a callback may add or clear intervals.
    std::vector<uint32_t> due;
    for (auto& i : vm.intervals)
        if (static_cast<int32_t>(nowMs - i.due) >= 0) due.push_back(i.id);
    for (uint32_t id : due) {
        // Each interval is looked up again by id, since an earlier callback may have cleared it.
        auto it = std::find_if(vm.intervals.begin(), vm.intervals.end(), [&](auto& i) { return i.id == id; });
        if (it == vm.intervals.end()) continue;
        // Rescheduled before the call. A period of 0 counts as 1, so another RunIntervals with the
        // same nowMs does not fire it again.
        it->due = nowMs + std::max<uint32_t>(it->period, 1);
        // Copied out because the callback may add intervals, which can move the vector's storage
        // and invalidate `it`.
        const Value fnOrObject = it->function;
        const Value method = it->methodName;
        std::vector<Value> args = it->args;
        IClip* level0 = vm.host.Level(0);
        static const uint8_t kNoActions[1] = {0};
        vm.BeginEntry();
        const size_t base = vm.frames.size();
        vm.PushBlockFrame(std::span<const uint8_t>(kNoActions, 0), level0 ? vm.ClipObject(*level0) : nullptr,
                          vm.host.SwfVersion() ? vm.host.SwfVersion() : 7, Value());
        // Rooted so a collection during the call keeps the arguments alive.
        vm.tempRoots.insert(vm.tempRoots.end(), args.begin(), args.end());
        // This is the (object, "method") form: the method is looked up at each firing, and the
        // object is `this`.
        if (method.IsString() && fnOrObject.IsObject()) {
            const Value fn = vm.GetMember(fnOrObject.object, method.string);
            vm.CallFromEntry(fn, fnOrObject, args);
        } else {
            vm.CallFromEntry(fnOrObject, Value(), args);
        }
        vm.tempRoots.clear();
        // The same manual unwinding as CallClipMethod; it is left to EndEntry after an abort.
        while (vm.frames.size() > base && !vm.aborted) {
            vm.stack.resize(std::min(vm.stack.size(), vm.frames.back().stackBase));
            vm.registers.resize(vm.frames.back().regBase);
            vm.frames.pop_back();
        }
        vm.EndEntry("interval");
    }
}

std::optional<std::string> Interpreter::GetVariable(std::string_view path) {
    auto& vm = *m_state;
    return RunAsLevel0(vm, "GetVariable", [&]() -> std::optional<std::string> {
        bool found = false;
        const Value v = vm.GetVariable(vm.NewString(std::string(path)), &found);
        // A value the lookup found but that threw or aborted during the lookup or conversion
        // counts as absent.
        if (found && !vm.Unwinding()) return vm.ToString(v)->text;
        return std::nullopt;
    });
}

bool Interpreter::SetVariable(std::string_view path, std::string_view value) {
    auto& vm = *m_state;
    return RunAsLevel0(vm, "SetVariable", [&] {
        // The clip part must exist; the variable itself is created.
        bool ok = true;
        // The last ':' wins over any dot. For example, "/clip:var" splits at 5, giving "/clip",
        // and "a.b.c" splits at 3, giving "a.b". With no separator, or one in position 0, the
        // check is skipped and the variable is set relative to _level0.
        const size_t colon = path.rfind(':');
        const size_t dot = path.rfind('.');
        const size_t split = colon != std::string_view::npos ? colon : dot;
        if (split != std::string_view::npos && split > 0) ok = vm.ResolveTarget(path.substr(0, split)) != nullptr;
        if (ok) vm.SetVariable(vm.NewString(std::string(path)), Value::Str(vm.NewString(std::string(value))));
        return ok;
    });
}

void Interpreter::SetRandomSeed(uint64_t seed) { m_state->randomState = seed; }

size_t Interpreter::HeapBytes() const { return m_state->HeapBytes(); }

void Interpreter::CollectGarbage() {
    // Ignored while a script runs, since only an idle state has every live value reachable from
    // the roots.
    if (m_state->runDepth == 0 && m_state->frames.empty()) m_state->CollectGarbage();
}

}  // namespace kestrova::avm1
