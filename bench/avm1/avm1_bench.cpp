// AVM1 loop benchmark: ten million operations (number arithmetic, member access, string building,
// function calls) run by the interpreter, and the same loop in plain C++, in one run.
// Usage: kestrova_avm1_bench [operations]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "movie/avm1/interpreter.h"
#include "tools/swfwriter/action_assembler.h"

using namespace kestrova;
using swfwriter::ActionAssembler;
using swfwriter::FunctionParam;
using swfwriter::Op;
using swfwriter::Register;
namespace Flags = swfwriter::FunctionFlags;

namespace {

// Stands in for the root clip. It has no parent and no children, is its own level root at level 0,
// reads every property as 0 and ignores every command. Its only state is m_slot, which ScriptSlot
// hands out by reference, so anything stored there lasts as long as the clip.
class BenchClip : public avm1::IClip {
public:
    IClip* Parent() override { return nullptr; }
    IClip* ChildByName(std::string_view, bool) override { return nullptr; }
    IClip* LevelRoot() override { return this; }
    int Level() const override { return 0; }
    std::string Name() const override { return {}; }
    void SetName(std::string_view) override {}
    double GetProperty(avm1::ClipProperty) override { return 0; }
    void SetProperty(avm1::ClipProperty, double) override {}
    void Play() override {}
    void Stop() override {}
    void GotoFrame(uint32_t, bool) override {}
    bool GotoLabel(std::string_view, bool) override { return false; }
    void NextFrame() override {}
    void PrevFrame() override {}
    uint32_t FrameOfLabel(std::string_view) override { return 0; }
    uint32_t BytesLoaded() override { return 0; }
    uint32_t BytesTotal() override { return 0; }
    avm1::ClipScriptSlot& ScriptSlot() override { return m_slot; }

private:
    avm1::ClipScriptSlot m_slot;
};

// Gives the interpreter a host with a single level. Level 0 is the clip passed to the constructor,
// any other level yields nullptr, and traced text is kept in result so main can check it.
class BenchHost : public avm1::IMovieHost {
public:
    explicit BenchHost(avm1::IClip& root) : m_root(root) {}
    // Each trace replaces result, so only the last traced text counts. The script traces once: the
    // value bench returns.
    void Trace(std::string_view text) override { result = std::string(text); }
    void GetUrl(const avm1::GetUrlRequest&) override {}
    uint32_t MovieTimeMs() override { return 0; }
    avm1::IClip* Level(int level) override { return level == 0 ? &m_root : nullptr; }
    uint8_t SwfVersion() override { return 7; }
    void EngineMessage(std::string_view text) override { std::fprintf(stderr, "engine: %.*s\n", (int)text.size(), text.data()); }
    std::string result;

private:
    avm1::IClip& m_root;
};

// function f(a) { return a + 1; }
// function bench(n) { var i = 0, sum = 0, o = {x: 0}, s = "";
//   while (i < n) { sum = sum + i * 2; o.x = o.x + 1; s = "k" + (i & 7); sum = f(i) + sum; i++; }
//   return sum + o.x + s.length; }
// Four operations per iteration: a number expression, a member update, a string, a call.
std::vector<uint8_t> BenchScript(int iterations) {
    ActionAssembler f;
    // Register 1 holds the parameter a (FunctionParam{"a", 1} below). Pushing it and 1, then Add2,
    // returns a + 1.
    f.Push(Register{1}, 1).Op(Op::Add2).Op(Op::Return);
    // The same flags serve both functions, so neither gets this, arguments or super.
    const uint16_t quiet = Flags::SuppressThis | Flags::SuppressArguments | Flags::SuppressSuper;

    ActionAssembler body;
    // Register use in bench: r1 = i, r2 = sum, r3 = o, r4 = s, and r5 = n, the parameter.
    // StoreRegister leaves the value on the stack, so each store is followed by Pop.
    body.Push(0).StoreRegister(1).Op(Op::Pop).Push(0).StoreRegister(2).Op(Op::Pop);
    // Constant 2 is "x" in the pool. Pushing "x", 0 and the pair count 1 lets InitObject build {x:
    // 0}.
    body.Push(swfwriter::Constant{2}, 0, 1).Op(Op::InitObject).StoreRegister(3).Op(Op::Pop);
    body.Push("").StoreRegister(4).Op(Op::Pop);
    // The loop computes i < n and negates it, so If jumps to "end" once i >= n.
    body.Label("top").Push(Register{1}, Register{5}).Op(Op::Less2).Op(Op::Not).If("end");
    body.Push(Register{2}, Register{1}, 2).Op(Op::Multiply).Op(Op::Add2).StoreRegister(2).Op(Op::Pop);
    // The first o and "x" stay on the stack as the SetMember target, and the second pair is read
    // by GetMember and incremented. SetMember leaves nothing behind, so no Pop follows.
    body.Push(Register{3}, swfwriter::Constant{2}, Register{3}, swfwriter::Constant{2}).Op(Op::GetMember).Push(1).Op(Op::Add2).Op(Op::SetMember);
    // Constant 3 is "k". Add2 with a string operand concatenates, so i = 13 gives 13 & 7 = 5 and s
    // = "k5".
    body.Push(swfwriter::Constant{3}, Register{1}, 7).Op(Op::BitAnd).Op(Op::Add2).StoreRegister(4).Op(Op::Pop);
    // CallFunction takes the name (constant 0, "f"), then the argument count 1, then the argument
    // i. Its result is added to sum.
    body.Push(Register{1}, 1, swfwriter::Constant{0}).Op(Op::CallFunction).Push(Register{2}).Op(Op::Add2).StoreRegister(2).Op(Op::Pop);
    body.Push(Register{1}).Op(Op::Increment).StoreRegister(1).Op(Op::Pop).Jump("top");
    // Result is sum + o.x + s.length. For n = 2: sum = (0+1) + (2+2) = 5, o.x = 2, length 2,
    // giving 9.
    body.Label("end").Push(Register{2}, Register{3}, swfwriter::Constant{2}).Op(Op::GetMember).Op(Op::Add2);
    body.Push(Register{4}, "length").Op(Op::GetMember).Op(Op::Add2).Op(Op::Return);

    ActionAssembler main;
    // Pool order fixes the Constant{n} indices used above: 0 "f", 1 "bench", 2 "x", 3 "k".
    main.ConstantPool({"f", "bench", "x", "k"});
    // Register counts 2 and 6 reach the highest register each body uses, 1 and 5.
    main.DefineFunction2("f", 2, quiet, {FunctionParam{"a", 1}}, f);
    main.DefineFunction2("bench", 6, quiet, {FunctionParam{"n", 5}}, body);
    // Calls bench(iterations) through constant 1 and traces the returned value into host.result.
    main.Push(iterations, 1, swfwriter::Constant{1}).Op(Op::CallFunction).Op(Op::Trace);
    return main.Bytes();
}

struct Bag {
    double x = 0;
};

// noinline keeps F a real call on each iteration, matching the script's call to f.
__attribute__((noinline)) double F(double a) { return a + 1; }

std::string NativeLoop(int n) {
    double sum = 0;
    // Putting the object on the heap makes o->x a member reached through a pointer, like o.x in
    // the script.
    Bag* o = new Bag();
    std::string s;
    for (int i = 0; i < n; ++i) {
        sum = sum + i * 2.0;
        o->x = o->x + 1;
        s = "k" + std::to_string(i & 7);
        sum = F(i) + sum;
        asm volatile("" : : "g"(o) : "memory");  // keep the member update a real load and store
    }
    // s holds two characters once the loop has run. With n <= 0 everything is 0 and the result is
    // "0".
    const double r = sum + o->x + static_cast<double>(s.size());
    delete o;
    char buf[64];
    // %.15g turns the number into text so main can compare it with the interpreter's trace.
    std::snprintf(buf, sizeof buf, "%.15g", r);
    return buf;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The default of 10,000,000 operations gives 2,500,000 iterations. A remainder that isn't a
    // multiple of 4 is dropped.
    const long operations = argc > 1 ? std::atol(argv[1]) : 10'000'000;
    const int iterations = static_cast<int>(operations / 4);
    BenchClip root;
    BenchHost host(root);
    avm1::Limits limits;
    // The action limit is set to the largest 64-bit value, and the time limit to 600,000 ms.
    limits.maxActions = ~0ull;
    limits.maxMillis = 600'000;
    avm1::Interpreter vm(host, limits);
    const auto script = BenchScript(iterations);

    auto start = std::chrono::steady_clock::now();
    vm.RunFrameActions(script, root, 7);
    const double avm1Seconds = Seconds(start);

    start = std::chrono::steady_clock::now();
    const std::string native = NativeLoop(iterations);
    const double nativeSeconds = Seconds(start);

    // ops is recomputed from iterations, so operations dropped by the division are not counted.
    const double ops = static_cast<double>(iterations) * 4;
    std::printf("operations: %.0f (%d iterations x 4: number, member, string, call)\n", ops, iterations);
    std::printf("avm1:   %8.3f s  %12.0f ops/s  result %s\n", avm1Seconds, ops / avm1Seconds, host.result.c_str());
    std::printf("native: %8.3f s  %12.0f ops/s  result %s\n", nativeSeconds, ops / nativeSeconds, native.c_str());
    std::printf("avm1 is %.1fx slower than plain C++\n", avm1Seconds / nativeSeconds);
    // Exit status 1 flags that the interpreter's result text differs from the native one.
    return host.result == native ? 0 : 1;
}
