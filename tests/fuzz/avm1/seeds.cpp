// Writes a few assembled scripts as the fuzzer's first corpus: each file is a version byte and
// one action block.
#include <fstream>
#include <string>

#include "tools/swfwriter/action_assembler.h"

using namespace kestrova::swfwriter;

// A seed file is one byte holding version minus 4, followed by the assembled block. The avm1 fuzz
// target reads that byte back as 4 + byte % 7, so versions 4 through 10 come back unchanged; for
// example, 7 is stored as 3 and read back as 7.
static void Write(const std::string& dir, const std::string& name, uint8_t version, const ActionAssembler& a) {
    const auto bytes = a.Bytes();
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.put(static_cast<char>(version - 4));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int main(int, char** argv) {
    // The first argument names the directory the seed files are written into, so a run needs it.
    const std::string dir = argv[1];
    ActionAssembler values;
    // Constant{0} refers to the first pool entry "a". Add2 adds 1 and 2, and SetVariable stores
    // the sum in a.
    values.ConstantPool({"a", "b", "mc"}).Push(Constant{0}, 1, 2).Op(Op::Add2).Op(Op::SetVariable);
    values.Push(Constant{0}).Op(Op::GetVariable).Push("x").Op(Op::StringAdd).Op(Op::Trace);
    // In AVM1 the top of the stack is the shift count, so BitLShift here computes 7 << 3, which is
    // 56.
    values.Push("hello", 2, 3).Op(Op::MBStringExtract).Op(Op::Trace).Push(7, 3).Op(Op::BitLShift).Op(Op::Trace);
    Write(dir, "values", 7, values);

    ActionAssembler fn;
    ActionAssembler body;
    body.Push(Register{1}, 1).Op(Op::Greater).If("more").Push(1).Op(Op::Return).Label("more");
    body.Push(Register{1}, 1).Op(Op::Subtract).Push(1, "fact").Op(Op::CallFunction).Push(Register{1}).Op(Op::Multiply).Op(Op::Return);
    // fact keeps n in register 1, as FunctionParam{"n", 1} asks. While n > 1 it jumps to "more"
    // and multiplies n by fact(n - 1); otherwise it returns 1. So fact(6) traces 720.
    fn.DefineFunction2("fact", 2, 0, {FunctionParam{"n", 1}}, body).Push(6, 1, "fact").Op(Op::CallFunction).Op(Op::Trace);
    ActionAssembler plain;
    plain.Push("this").Op(Op::GetVariable).Push("k").Op(Op::GetMember).Op(Op::Return);
    fn.DefineFunction("g", {"x"}, plain).Push("o", "k", 5, 1).Op(Op::InitObject).Op(Op::SetVariable);
    // o was built by InitObject as {k: 5}. Calling o.g() with no arguments makes g read this.k, so
    // the trace is 5.
    fn.Push(0, "o").Op(Op::GetVariable).Push("g").Op(Op::CallMethod).Op(Op::Trace);
    Write(dir, "functions", 7, fn);

    ActionAssembler objects;
    // StoreRegister leaves the value on the stack, so Pop drops that copy once the array is in
    // register 1.
    objects.Push(3, 2, 1, 3).Op(Op::InitArray).StoreRegister(1).Op(Op::Pop);
    objects.Push(16, 1, Register{1}, "sort").Op(Op::CallMethod).Op(Op::Trace);
    // Enumerate2 pushes a null before the names. The loop stores each name in register 0, traces
    // it, and jumps back until it reaches that null.
    objects.Push(Register{1}).Op(Op::Enumerate2).Label("n").StoreRegister(0).Push(Null{}).Op(Op::Equals2).If("d");
    objects.Push(Register{0}).Op(Op::Trace).Jump("n").Label("d");
    objects.Push("A").DefineFunction("", {}, ActionAssembler()).Op(Op::SetVariable);
    objects.Push(0, "A").Op(Op::NewObject).Push("A").Op(Op::GetVariable).Op(Op::InstanceOf).Op(Op::Trace);
    objects.Push("o", 0).Op(Op::InitObject).Op(Op::SetVariable).Push("o").Op(Op::GetVariable).With(ActionAssembler().Push("z", 1).Op(Op::SetVariable));
    Write(dir, "objects", 6, objects);

    ActionAssembler clips;
    clips.SetTarget("mc").Op(Op::Stop).GotoFrame(2).GotoLabel("a").SetTarget("");
    clips.Push("mc", 0, 10).Op(Op::SetProperty).Push("/mc", 11).Op(Op::GetProperty).Op(Op::Trace);
    clips.Push("mc:a").Op(Op::Call).Push("mc", "copy", 1).Op(Op::CloneSprite).Push("copy").Op(Op::RemoveSprite);
    clips.Push("mc").Op(Op::GetVariable).Push("onEnterFrame").DefineFunction("", {}, ActionAssembler().Push("t").Op(Op::Trace)).Op(Op::SetMember);
    clips.FsCommand("quit", "").Push("u", "t").GetUrl2(0x40);
    Write(dir, "clips", 5, clips);

    ActionAssembler old;
    old.Push("a", "3").Op(Op::SetVariable).Push("a").Op(Op::GetVariable).Push("4").Op(Op::Add).Op(Op::Trace);
    old.Push("ab", "ab").Op(Op::StringEquals).If("x").Push(65).Op(Op::AsciiToChar).Op(Op::Trace).Label("x").WaitForFrame(1, 1);
    Write(dir, "swf4", 4, old);
    return 0;
}
