// Inside the interpreter: its state, made of a heap, the running scripts and the built-in objects,
// and the operations the action handlers and built-ins share.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "movie/avm1/interpreter.h"
#include "movie/avm1/detail/builtin_objects.h"
#include "movie/avm1/detail/call_stack.h"
#include "movie/avm1/detail/heap.h"
#include "movie/avm1/detail/object.h"
#include "movie/avm1/detail/value.h"

namespace kestrova::avm1::detail {

constexpr size_t kMaxStackValues = 1u << 20;  // a script pushing without end is stopped here
constexpr size_t kMaxStringBytes = 16u << 20;  // longer strings stop the script
constexpr uint32_t kMaxDenseElements = 1u << 20;  // longer arrays keep far indexes as plain members
constexpr uint64_t kClockCheckEvery = 1u << 14;  // actions between wall-clock looks
constexpr size_t kRegistersPerBlock = 4;  // frame scripts and DefineFunction bodies have four

// Binds clip slots to script objects; the slots are GC roots while their clip lives.
class ClipRegistry {
public:
    explicit ClipRegistry(VmState& vm) : m_vm(&vm) {}
    ~ClipRegistry();
    Object* ObjectFor(IClip& clip);
    static void Unbind(ClipScriptSlot& slot);
    void DetachAll();
    template <typename F> void ForEach(F f) {
        for (auto* s : m_slots) f(s->m_object);
    }

private:
    VmState* m_vm;
    std::unordered_set<ClipScriptSlot*> m_slots;
};

struct Interval {
    uint32_t id;
    Value function;    // a function, or the object for the (object, "method") form
    Value methodName;
    std::vector<Value> args;
    uint32_t period;
    uint32_t due;
};

// The interpreter's state: the heap, the running scripts and the built-in objects are its parts,
// each with its own job; this class adds conversions, members, variables, calls and the loop.
class VmState : public Heap, public CallStack, public BuiltinObjects {
public:
    VmState(IMovieHost& host, Limits limits);
    ~VmState();

    IMovieHost& host;
    Limits limits;

    // ---- allocation that needs the built-ins ----
    Object* NewArray();
    Object* NewNative(NativeFn fn, int length = 0);
    void CollectGarbage();
    size_t HeapBytes() const { return Bytes(); }
    // Built-ins that touch many elements count them against the action budget (so the budget and
    // the wall clock also stop one expensive call repeated), and added elements against the heap.
    void Charge(size_t touched, size_t added = 0) {
        steps += touched / kElementsPerAction;
        CountElements(added);
    }
    // Collects when the loop at gcDepth asks and the heap has grown; stops the script when the heap
    // is over its limit and cannot be collected here.
    void MaybeCollect();
    int gcDepth = -1;  // the Execute level whose loop may collect (only entry-level loops)
    // False (and the script stopped) when a string of n bytes would be too long.
    bool FitsString(size_t n);

    // ---- conversions (version of the running code) ----
    uint8_t version = 7;
    bool CaseSensitive() const { return version >= 7; }
    double ToNumber(Value v);
    String* ToString(Value v);
    std::string ToStdString(Value v) { return ToString(v)->text; }
    bool ToBoolean(Value v);
    Value ToPrimitive(Value v, bool preferString);
    Object* ToObject(Value v);  // wrappers for primitives; null for undefined/null
    String* TypeOf(Value v);
    bool StrictEquals(Value a, Value b);
    bool LooseEquals(Value a, Value b);
    // <: true, false or undefined (when either is NaN).
    Value AbstractLess(Value a, Value b);
    Value Add(Value a, Value b);

    // ---- members ----
    Value GetMember(Object* obj, String* name);
    bool LookupMember(Object* obj, String* name, Value& out);  // false when absent
    Value GetMember(Object* obj, std::string_view name) { return GetMember(obj, Intern(name)); }
    Value GetMemberOf(Value target, String* name);  // primitives use their prototype
    void SetMember(Object* obj, String* name, Value value);
    void SetMember(Object* obj, std::string_view name, Value value) { SetMember(obj, Intern(name), value); }
    void SetMemberOf(Value target, String* name, Value value);
    bool DeleteMember(Object* obj, String* name);
    bool HasOwn(Object* obj, String* name);
    void DefineHidden(Object* obj, std::string_view name, Value value);  // DontEnum
    std::vector<String*> EnumerableNames(Object* obj);  // own and inherited, for for-in
    Property* FindOwn(Object* obj, String* name) {
        return obj->props.Find(name->text, name->hash, CaseSensitive());
    }
    uint32_t ArrayLength(Object* arr) { return static_cast<uint32_t>(arr->elements.size()); }
    void SetArrayLength(Object* arr, double length);
    bool InstanceOf(Object* obj, Object* ctor);

    // ---- clips ----
    Object* ClipObject(IClip& clip) { return m_clips.ObjectFor(clip); }
    IClip* ClipOf(Value v) { return v.IsObject() ? v.object->clip : nullptr; }
    Value ClipPropertyGet(IClip& clip, int index);
    void ClipPropertySet(IClip& clip, int index, Value v);
    int ClipPropertyIndex(std::string_view name);  // -1 when not a clip property

    // ---- calls ----
    // Calls a function value from C++ (built-ins, entry points). Returns undefined when `fn` is not a
    // function. Check Unwinding() afterwards.
    Value Call(Value fn, Value thisValue, std::span<const Value> args);
    // The same from an entry point: the call's loop may collect garbage.
    Value CallFromEntry(Value fn, Value thisValue, std::span<const Value> args);
    Value Construct(Object* ctor, std::span<const Value> args);
    // A built-in run now; `construct` tells it whether it runs as `new X(...)`.
    Value CallNative(const FunctionData& data, Value thisValue, std::span<const Value> args, bool construct);
    // The object `new ctor(...)` starts from: ctor's prototype and the hidden constructor links.
    Object* NewInstance(Value ctor);
    Value SuperObject(Object* callee, FrameKind kind, Value thisValue);
    bool CheckLimits();
    bool Unwinding() const { return aborted || throwing; }
    void Throw(Value v) { throwing = true; thrown = v; }
    void Abort(std::string_view why);

    // ---- running ----
    RunStatus RunBlock(std::span<const uint8_t> bytes, IClip* clip, uint8_t swfVersion, Value thisValue);
    void BeginEntry();
    void EndEntry(const char* what);

    // ---- variables and paths ----
    Value GetVariable(String* path, bool* found = nullptr);
    void SetVariable(String* path, Value value);
    void SetTargetPath(std::string_view path);
    void SetTargetObject(Object* target);
    // Runs a block inside the current run (ActionCall, entry points called while a script runs).
    void RunNested(std::span<const uint8_t> bytes, IClip& clip, uint8_t swfVersion);
    Scope* globalScope = nullptr;
    // Resolves a target path ("/a/b", "_level0.a", "a.b", "..", "this", "_parent") from the current
    // frame's target; null when it names nothing.
    Object* ResolveTarget(std::string_view path);
    Object* ResolvePathSegment(Object* at, std::string_view name);
    Object* LevelObject(int level);
    IClip* CurrentClip();
    Value LookupName(String* name, bool* found);
    void AssignName(String* name, Value value);
    void PushBlockFrame(std::span<const uint8_t> bytes, Object* target, uint8_t swfVersion, Value thisValue);

    void InstallBuiltins();

    Object* Activation(Scope* local);  // the Local scope's object, made on first use
    Value Execute(size_t baseDepth);  // runs frames above baseDepth; returns the last frame's result
    bool PushCallFrame(Value fn, Value thisValue, std::span<const Value> args, FrameKind kind, Value constructed);
    Value RunFunction(Value fn, Value thisValue, std::span<const Value> args, FrameKind kind, Value constructed,
                      Value failed);

    bool aborted = false;
    bool constructing = false;  // a built-in runs as `new X(...)`
    bool throwing = false;
    Value thrown;
    int runDepth = 0;
    uint64_t steps = 0;
    uint64_t nextClockCheck = 0;
    std::chrono::steady_clock::time_point deadline;

    // ---- intervals ----
    std::vector<Interval> intervals;
    uint32_t nextIntervalId = 1;

    // ---- random ----
    uint64_t randomState = 0x9E3779B97F4A7C15ull;
    double NextRandom();  // [0, 1)

    // Values a built-in must keep alive across calls that may collect (rooted explicitly).
    std::vector<Value> tempRoots;

private:
    static constexpr size_t kElementsPerAction = 8;  // elements a built-in touches per action of budget
    ClipRegistry m_clips{*this};
};

// The action loop's helpers kept in their own files.
void InstallObjectBuiltins(VmState& vm);
void InstallFunctionBuiltins(VmState& vm);
void InstallArrayBuiltins(VmState& vm);
void InstallStringBuiltins(VmState& vm);
void InstallNumberBuiltins(VmState& vm);
void InstallMathBuiltins(VmState& vm);
void InstallGlobalFunctions(VmState& vm);
void InstallClipBuiltins(VmState& vm);

// Defines a built-in method (not enumerable).
Object* DefineMethod(VmState& vm, Object* on, std::string_view name, NativeFn fn);

// "_levelN" in any case: true with N in `level`. Shared by plain-name lookup, target paths and
// member access on clips.
bool ParseLevelName(std::string_view name, int& level);

bool IsFunctionValue(Value v);

// Argument helper: args[i] or undefined.
inline Value Arg(std::span<const Value> args, size_t i) { return i < args.size() ? args[i] : Value(); }

}  // namespace kestrova::avm1::detail
