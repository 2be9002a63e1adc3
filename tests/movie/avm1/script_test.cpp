// Scripts assembled from actions, checked by the exact text they trace.
#include <functional>

#include <gtest/gtest.h>

#include "fakes/fake_movie.h"

namespace kestrova::avm1::testing {
namespace {

using swfwriter::ActionAssembler;
using swfwriter::FunctionParam;
using swfwriter::Null;
using swfwriter::Op;
using swfwriter::Register;
using swfwriter::Undefined;
namespace Flags = swfwriter::FunctionFlags;

// One assembled script run under a chosen file version, so rows can expect different results per
// version; build appends the actions and traces lists every expected trace in order.
struct ScriptCase {
    const char* name;
    uint8_t version;
    std::function<void(ActionAssembler&)> build;
    std::vector<std::string> traces;
};

// trace(a <op> b)
std::function<void(ActionAssembler&)> Binary(swfwriter::PushValue a, swfwriter::PushValue b, Op op) {
    // a is pushed first and b goes on top, so a is the left operand. Binary(-7, 3, Modulo) is -7 %
    // 3 = -1, with the sign of the dividend.
    return [=](ActionAssembler& s) { s.PushList({a, b}).Op(op).Op(Op::Trace); };
}
std::function<void(ActionAssembler&)> Unary(swfwriter::PushValue a, Op op) {
    return [=](ActionAssembler& s) { s.PushList({a}).Op(op).Op(Op::Trace); };
}

// Before version 7, undefined converts to "" and 0; from 7 on, it converts to "undefined" and NaN.
// Before 7 a string becomes a boolean through its number; from 7 on, through its length. Before
// version 5, comparisons give 1 or 0 and division by zero gives #ERROR#. Bit rows: 12 & 10 is 1100
// & 1010 = 1000 = 8, 1 << 31 wraps negative, and -1 >>> 28 keeps the top four bits, 15.
// StringExtract counts from 1, so ("hello", 2, 3) gives ell. The multibyte rows count characters,
// not bytes.
const ScriptCase kValueCases[] = {
    {"add numbers", 7, Binary(1, 2, Op::Add2), {"3"}},
    {"add string and number", 7, Binary("a", 1, Op::Add2), {"a1"}},
    {"add doubles", 7, Binary(0.1, 0.2, Op::Add2), {"0.3"}},
    {"add undefined v6", 6, Binary("x", Undefined{}, Op::Add2), {"x"}},
    {"add undefined v7", 7, Binary("x", Undefined{}, Op::Add2), {"xundefined"}},
    {"undefined to number v6", 6, Unary(Undefined{}, Op::ToNumber), {"0"}},
    {"undefined to number v7", 7, Unary(Undefined{}, Op::ToNumber), {"NaN"}},
    {"null to number v7", 7, Unary(Null{}, Op::ToNumber), {"NaN"}},
    {"trace undefined v6", 6, [](ActionAssembler& s) { s.Push(Undefined{}).Op(Op::Trace); }, {"undefined"}},
    {"undefined to string v6", 6, Unary(Undefined{}, Op::ToString), {""}},
    {"undefined to string v7", 7, Unary(Undefined{}, Op::ToString), {"undefined"}},
    {"bool to string", 7, Unary(true, Op::ToString), {"true"}},
    {"divide by zero", 7, Binary(1, 0, Op::Divide), {"Infinity"}},
    {"divide by zero v4", 4, Binary(1, 0, Op::Divide), {"#ERROR#"}},
    {"swf4 add converts strings", 4, Binary("2", "3", Op::Add), {"5"}},
    {"swf4 compare gives number", 4, Binary(1, 2, Op::Less), {"1"}},
    {"swf5 compare gives boolean", 5, Binary(1, 2, Op::Less), {"true"}},
    {"less2 with NaN is undefined", 7, Binary("x", 2, Op::Less2), {"undefined"}},
    {"less2 compares strings", 7, Binary("abc", "abd", Op::Less2), {"true"}},
    {"greater", 7, Binary(3, 2, Op::Greater), {"true"}},
    {"equals2 number and string", 7, Binary(1, "1", Op::Equals2), {"true"}},
    {"equals2 null and undefined", 7, Binary(Null{}, Undefined{}, Op::Equals2), {"true"}},
    {"strict equals number and string", 7, Binary(1, "1", Op::StrictEquals), {"false"}},
    {"modulo", 7, Binary(-7, 3, Op::Modulo), {"-1"}},
    {"bit and", 7, Binary(12, 10, Op::BitAnd), {"8"}},
    {"bit or", 7, Binary(12, 10, Op::BitOr), {"14"}},
    {"bit xor", 7, Binary(12, 10, Op::BitXor), {"6"}},
    {"shift left wraps", 7, Binary(1, 31, Op::BitLShift), {"-2147483648"}},
    {"shift right keeps sign", 7, Binary(-16, 2, Op::BitRShift), {"-4"}},
    {"unsigned shift", 7, Binary(-1, 28, Op::BitURShift), {"15"}},
    {"increment", 7, Unary(41, Op::Increment), {"42"}},
    {"decrement string", 7, Unary("10", Op::Decrement), {"9"}},
    {"to integer", 7, Unary(-3.7, Op::ToInteger), {"-3"}},
    {"not", 7, Unary(0, Op::Not), {"true"}},
    {"string to boolean v6 uses number", 6, [](ActionAssembler& s) { s.Push("abc").Op(Op::Not).Op(Op::Trace); }, {"true"}},
    {"string to boolean v7 uses length", 7, [](ActionAssembler& s) { s.Push("abc").Op(Op::Not).Op(Op::Trace); }, {"false"}},
    {"typeof", 7,
     [](ActionAssembler& s) {
         // typeof is checked on each kind of value, and the clip named mc reports movieclip.
         s.Push(1).Op(Op::TypeOf).Op(Op::Trace).Push("s").Op(Op::TypeOf).Op(Op::Trace);
         s.Push(Null{}).Op(Op::TypeOf).Op(Op::Trace).Push(0).Op(Op::InitObject).Op(Op::TypeOf).Op(Op::Trace);
         s.Push("mc").Op(Op::GetVariable).Op(Op::TypeOf).Op(Op::Trace);
     },
     {"number", "string", "null", "object", "movieclip"}},
    {"string add", 7, Binary("ab", "cd", Op::StringAdd), {"abcd"}},
    {"string equals", 7, Binary("ab", "ab", Op::StringEquals), {"true"}},
    {"string less", 7, Binary("a", "b", Op::StringLess), {"true"}},
    {"string greater", 7, Binary("a", "b", Op::StringGreater), {"false"}},
    {"string length", 7, Unary("hello", Op::StringLength), {"5"}},
    {"mb string length", 7, Unary("h\xC3\xA9llo", Op::MBStringLength), {"5"}},
    {"string extract", 7, [](ActionAssembler& s) { s.Push("hello", 2, 3).Op(Op::StringExtract).Op(Op::Trace); }, {"ell"}},
    {"string extract past end", 7, [](ActionAssembler& s) { s.Push("hello", 4, 99).Op(Op::StringExtract).Op(Op::Trace); }, {"lo"}},
    {"mb string extract", 7,
     [](ActionAssembler& s) { s.Push("h\xC3\xA9llo", 2, 2).Op(Op::MBStringExtract).Op(Op::Trace); }, {"\xC3\xA9l"}},
    {"char to ascii", 7, Unary("A", Op::CharToAscii), {"65"}},
    {"ascii to char", 7, Unary(66, Op::AsciiToChar), {"B"}},
    {"mb char to ascii", 7, Unary("\xE2\x82\xAC", Op::MBCharToAscii), {"8364"}},
    {"mb ascii to char", 7, Unary(8364, Op::MBAsciiToChar), {"\xE2\x82\xAC"}},
    {"empty pop is undefined", 7, [](ActionAssembler& s) { s.Op(Op::Trace); }, {"undefined"}},
    {"duplicate and swap", 7,
     [](ActionAssembler& s) { s.Push(1, 2).Op(Op::StackSwap).Op(Op::Trace).Op(Op::PushDuplicate).Op(Op::Trace).Op(Op::Trace); },
     {"1", "2", "2"}},
    {"registers", 7,
     [](ActionAssembler& s) { s.Push(5).StoreRegister(1).Op(Op::Pop).Push(Register{1}).Op(Op::Trace); }, {"5"}},
    {"constant pool", 7,
     [](ActionAssembler& s) {
         // Constant 1 is the second pool entry, so indexes start at 0. Index 9 lies past both
         // entries and reads as undefined.
         s.ConstantPool({"first", "second"}).Push(swfwriter::Constant{1}).Op(Op::Trace).Push(swfwriter::Constant{9}).Op(Op::Trace);
     },
     {"second", "undefined"}},
    {"if and jump", 7,
     [](ActionAssembler& s) {
         // If pops true and jumps to yes, which skips the no trace and the jump to end.
         s.Push(true).If("yes").Trace("no").Jump("end").Label("yes").Trace("yes").Label("end");
     },
     {"yes"}},
    {"loop", 7,
     [](ActionAssembler& s) {
         // i = 0; while (i < 3) { trace(i); i++ }
         s.Push("i", 0).Op(Op::SetVariable).Label("top");
         // Not turns i < 3 around, so If leaves the loop once the test fails.
         s.Push("i").Op(Op::GetVariable).Push(3).Op(Op::Less2).Op(Op::Not).If("end");
         s.Push("i").Op(Op::GetVariable).Op(Op::Trace);
         // Stores i + 1 and jumps back to the test, so the traces are 0, 1 and 2.
         s.Push("i", "i").Op(Op::GetVariable).Op(Op::Increment).Op(Op::SetVariable).Jump("top").Label("end");
     },
     {"0", "1", "2"}},
};

// Names match without regard to case before version 7 only. A missing clip, such as _level5, reads
// as undefined.
const ScriptCase kVariableCases[] = {
    {"set and get", 7, [](ActionAssembler& s) { s.Push("a", 1).Op(Op::SetVariable).Push("a").Op(Op::GetVariable).Op(Op::Trace); }, {"1"}},
    {"names ignore case before 7", 6,
     [](ActionAssembler& s) { s.Push("Abc", 1).Op(Op::SetVariable).Push("aBC").Op(Op::GetVariable).Op(Op::Trace); }, {"1"}},
    {"names keep case from 7", 7,
     [](ActionAssembler& s) { s.Push("Abc", 1).Op(Op::SetVariable).Push("aBC").Op(Op::GetVariable).Op(Op::Trace); },
     {"undefined"}},
    {"slash path with colon", 7,
     [](ActionAssembler& s) {
         // "/mc:v" names variable v on the clip at path /mc, starting from the root. The same v is
         // then read through the dotted, _level0 and _root paths.
         s.Push("/mc:v", "deep").Op(Op::SetVariable).Push("mc.v").Op(Op::GetVariable).Op(Op::Trace);
         s.Push("_level0.mc.v").Op(Op::GetVariable).Op(Op::Trace).Push("_root.mc.v").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"deep", "deep", "deep"}},
    {"relative slash path", 7,
     [](ActionAssembler& s) {
         // Without a leading slash, the path starts at the current timeline, which here is the
         // root.
         s.Push("mc/inner:w", 3).Op(Op::SetVariable).Push("_root.mc.inner.w").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"3"}},
    {"clip target and string", 7,
     [](ActionAssembler& s) {
         s.Push("mc.inner").Op(Op::GetVariable).Op(Op::Trace);
         // Property 11 gives the slash form /mc/inner, while tracing the clip or its TargetPath
         // gives the dotted form.
         s.Push("mc.inner", 11).Op(Op::GetProperty).Op(Op::Trace);
         s.Push("mc.inner").Op(Op::GetVariable).Op(Op::TargetPath).Op(Op::Trace);
         s.Push("this").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"_level0.mc.inner", "/mc/inner", "_level0.mc.inner", "_level0"}},
    {"set target", 7,
     [](ActionAssembler& s) {
         // SetTarget("mc") makes mc the current timeline, so t is set on mc and _parent is
         // _level0. SetTarget("") returns to the root, where t reads as undefined.
         s.SetTarget("mc").Push("t", "in mc").Op(Op::SetVariable).Push("", 13).Op(Op::GetProperty).Op(Op::Trace);
         s.Push("_parent").Op(Op::GetVariable).Op(Op::Trace).SetTarget("");
         s.Push("mc.t").Op(Op::GetVariable).Op(Op::Trace).Push("t").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"mc", "_level0", "in mc", "undefined"}},
    {"set target2 with parent path", 7,
     [](ActionAssembler& s) {
         // "../" is resolved from the current target mc/inner and lands on /mc.
         s.Push("mc/inner").Op(Op::SetTarget2).Push("../").Op(Op::SetTarget2).Push("", 11).Op(Op::GetProperty).Op(Op::Trace);
     },
     {"/mc"}},
    {"visible is a number in SWF 4", 4, [](ActionAssembler& s) { s.Push("mc", 7).Op(Op::GetProperty).Op(Op::Trace); }, {"1"}},
    {"properties", 7,
     [](ActionAssembler& s) {
         // Property 0, set to 12.5, reads back the same by index and as _x.
         s.Push("mc", 0, 12.5).Op(Op::SetProperty).Push("mc", 0).Op(Op::GetProperty).Op(Op::Trace);
         s.Push("mc").Op(Op::GetVariable).Push("_x").Op(Op::GetMember).Op(Op::Trace);
         // Setting _visible to false through a member reads back through property 7 as false. In
         // the SWF 4 row above, the same property reads as 1.
         s.Push("mc").Op(Op::GetVariable).Push("_visible", false).Op(Op::SetMember);
         s.Push("mc", 7).Op(Op::GetProperty).Op(Op::Trace);
         s.Push("mc").Op(Op::GetVariable).Push("_name").Op(Op::GetMember).Op(Op::Trace);
         s.Push("mc", 5).Op(Op::GetProperty).Op(Op::Trace);
     },
     {"12.5", "12.5", "false", "mc", "10"}},
    {"missing clip property is undefined", 7,
     [](ActionAssembler& s) { s.Push("nothing", 0).Op(Op::GetProperty).Op(Op::Trace); }, {"undefined"}},
    {"define local in frame", 7,
     [](ActionAssembler& s) {
         // DefineLocal2 without a value leaves the existing x = 1 as it is.
         s.Push("x", 1).Op(Op::DefineLocal).Push("x").Op(Op::DefineLocal2).Push("x").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"1"}},
    {"delete2", 7,
     [](ActionAssembler& s) {
         // Delete2 removes x by name and reports true, so reading x afterward gives undefined.
         s.Push("x", 1).Op(Op::SetVariable).Push("x").Op(Op::Delete2).Op(Op::Trace).Push("x").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"true", "undefined"}},
    {"global", 7,
     [](ActionAssembler& s) {
         // A member set on _global is found later by a plain name lookup.
         s.Push("_global").Op(Op::GetVariable).Push("g", 9).Op(Op::SetMember);
         s.Push("g").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"9"}},
    {"levels", 7, [](ActionAssembler& s) { s.Push("_level0").Op(Op::GetVariable).Op(Op::Trace).Push("_level5").Op(Op::GetVariable).Op(Op::Trace); },
     {"_level0", "undefined"}},
};

// Each row runs in a fresh Movie at its own version. It must produce exactly its traces and raise
// no host message.
void RunTable(const ScriptCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        Movie movie(c.version);
        ActionAssembler a;
        c.build(a);
        EXPECT_EQ(movie.Run(a), c.traces);
        // The streamed front() is evaluated only when the check fails, and at that point messages
        // is not empty.
        EXPECT_TRUE(movie.host.messages.empty()) << movie.host.messages.front();
    }
}

TEST(Avm1Script, Values) { RunTable(kValueCases, std::size(kValueCases)); }
TEST(Avm1Script, Variables) { RunTable(kVariableCases, std::size(kVariableCases)); }

const ScriptCase kFunctionCases[] = {
    {"define function and call", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         body.Push("a").Op(Op::GetVariable).Push("b").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Return);
         s.DefineFunction("add", {"a", "b"}, body);
         // Push(2, 3, 2, "add") lays out two arguments, the count 2 and the function name.
         s.Push(2, 3, 2, "add").Op(Op::CallFunction).Op(Op::Trace);
     },
     {"5"}},
    {"function2 registers and recursion", 7,
     [](ActionAssembler& s) {
         // function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
         ActionAssembler body;
         // Greater with register 1 and then 1 tests n > 1. If it is true, If jumps to more; if
         // not, the function returns 1. fact(10) comes out as 3628800.
         body.Push(Register{1}, 1).Op(Op::Greater).If("more").Push(1).Op(Op::Return).Label("more");
         body.Push(Register{1}, 1).Op(Op::Subtract).Push(1, "fact").Op(Op::CallFunction);
         body.Push(Register{1}).Op(Op::Multiply).Op(Op::Return);
         // Two registers, with n in register 1; this, arguments and super are not set up.
         s.DefineFunction2("fact", 2, Flags::SuppressThis | Flags::SuppressArguments | Flags::SuppressSuper,
                           {FunctionParam{"n", 1}}, body);
         s.Push(10, 1, "fact").Op(Op::CallFunction).Op(Op::Trace);
     },
     {"3628800"}},
    {"preloaded this and arguments", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         body.Push(Register{2}).Push("length").Op(Op::GetMember).Op(Op::Trace);
         body.Push(Register{1}).Push("tag").Op(Op::GetMember).Op(Op::Trace);
         // PreloadThis and PreloadArguments put this in register 1 and arguments in register 2 of
         // the function's own three registers, as the expected traces show.
         s.DefineFunction2("", 3, Flags::PreloadThis | Flags::PreloadArguments, {}, body);
         // The defined function is kept in the frame's register 1 so it can become o.f below.
         s.StoreRegister(1).Op(Op::Pop);
         // o = {tag: "me", f: <that function>}, built from two name/value pairs.
         s.Push("o").Push("tag", "me", "f", Register{1}, 2).Op(Op::InitObject).Op(Op::SetVariable);
         // Calling o.f with three arguments makes arguments.length 3 and this.tag me.
         s.Push("a", "b", "c", 3, "o").Op(Op::GetVariable).Push("f").Op(Op::CallMethod).Op(Op::Pop);
     },
     {"3", "me"}},
    {"closure keeps its scope", 7,
     [](ActionAssembler& s) {
         // function make() { var n = 0; return function() { n++; return n; }; }
         ActionAssembler inner;
         inner.Push("n", "n").Op(Op::GetVariable).Op(Op::Increment).Op(Op::SetVariable).Push("n").Op(Op::GetVariable).Op(Op::Return);
         ActionAssembler body;
         // n is local to one call of make. The returned inner function keeps that scope, so two
         // calls through c trace 2 while n stays undefined at the root.
         body.Push("n", 0).Op(Op::DefineLocal).DefineFunction("", {}, inner).Op(Op::Return);
         s.DefineFunction("make", {}, body);
         s.Push("c", 0, "make").Op(Op::CallFunction).Op(Op::SetVariable);
         s.Push(0, "c").Op(Op::CallFunction).Op(Op::Pop).Push(0, "c").Op(Op::CallFunction).Op(Op::Trace);
         s.Push("n").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"2", "undefined"}},
    {"assignment without var goes to the timeline", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         // SetVariable on a name the function never declared stores it on the timeline, where it
         // is read after the call.
         body.Push("leak", 7).Op(Op::SetVariable);
         s.DefineFunction("f", {}, body).Push(0, "f").Op(Op::CallFunction).Op(Op::Pop);
         s.Push("leak").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"7"}},
    {"var in a function stays local", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         // DefineLocal keeps local inside the call, so the root's read afterward is undefined.
         body.Push("local", 1).Op(Op::DefineLocal).Push("local").Op(Op::GetVariable).Op(Op::Trace);
         s.DefineFunction("f", {}, body).Push(0, "f").Op(Op::CallFunction).Op(Op::Pop);
         s.Push("local").Op(Op::GetVariable).Op(Op::Trace);
     },
     {"1", "undefined"}},
    {"arguments in a plain function", 6,
     [](ActionAssembler& s) {
         ActionAssembler body;
         body.Push("arguments").Op(Op::GetVariable).Push("length").Op(Op::GetMember).Op(Op::Trace);
         body.Push("arguments").Op(Op::GetVariable).Push(1).Op(Op::GetMember).Op(Op::Trace);
         // f declares one parameter but is called as f("x", "y"). arguments still has length 2,
         // and element 1 is y.
         s.DefineFunction("f", {"a"}, body).Push("y", "x", 2, "f").Op(Op::CallFunction).Op(Op::Pop);
     },
     {"2", "y"}},
    {"this in a function called by name is the timeline", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         body.Push("this").Op(Op::GetVariable).Op(Op::Trace);
         // f is called by name, so its this is the root timeline, _level0.
         s.DefineFunction("f", {}, body).Push(0, "f").Op(Op::CallFunction).Op(Op::Pop);
     },
     {"_level0"}},
    {"function call and apply", 7,
     [](ActionAssembler& s) {
         ActionAssembler body;
         body.Push("this").Op(Op::GetVariable).Push("k").Op(Op::GetMember).Push("x").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Return);
         s.DefineFunction("f", {"x"}, body);
         s.Push("o", "k", "K", 1).Op(Op::InitObject).Op(Op::SetVariable);
         // f.call(o, "1") makes o the this, so this.k + x gives K1.
         s.Push("1", "o").Op(Op::GetVariable).Push(2, "f").Op(Op::GetVariable).Push("call").Op(Op::CallMethod).Op(Op::Trace);
         // apply takes its arguments as the array ["2"], which gives K2.
         s.Push("2", 1).Op(Op::InitArray).Push("o").Op(Op::GetVariable).Push(2, "f").Op(Op::GetVariable).Push("apply").Op(Op::CallMethod).Op(Op::Trace);
     },
     {"K1", "K2"}},
    {"return value of a function without return", 7,
     [](ActionAssembler& s) {
         // The body leaves 1 on the stack but never returns it, so the call gives undefined.
         s.DefineFunction("f", {}, ActionAssembler().Push(1));
         s.Push(0, "f").Op(Op::CallFunction).Op(Op::Trace);
     },
     {"undefined"}},
};

// Try blocks are laid out as the action followed by the try, catch and finally bodies.
std::vector<uint8_t> TryBlock(const ActionAssembler& tryBody, const ActionAssembler* catchBody,
                              const ActionAssembler* finallyBody, const std::string& catchName) {
    // The layout is a three-byte header, a flag byte, three two-byte body sizes, and the
    // zero-terminated catch name, followed by the bodies. A missing catch or finally adds an empty
    // body with size 0.
    const auto t = tryBody.Body();
    const auto c = catchBody ? catchBody->Body() : std::vector<uint8_t>{};
    const auto f = finallyBody ? finallyBody->Body() : std::vector<uint8_t>{};
    std::vector<uint8_t> out = {0x8F, 0, 0};
    // Flag bit 1 marks a catch body and bit 2 marks a finally body.
    out.push_back(static_cast<uint8_t>((catchBody ? 1 : 0) | (finallyBody ? 2 : 0)));
    // Each size is written low byte first, in try, catch, finally order.
    for (size_t n : {t.size(), c.size(), f.size()}) {
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
    }
    out.insert(out.end(), catchName.begin(), catchName.end());
    out.push_back(0);
    // The length field counts the bytes after the header up to the name's terminator, not the
    // bodies, and is patched in once the name is written. With name "e" it is 1 + 6 + 2 = 9.
    const size_t len = out.size() - 3;
    out[1] = static_cast<uint8_t>(len);
    out[2] = static_cast<uint8_t>(len >> 8);
    // The bodies follow back to back, so the sizes are the only way to tell where each one ends.
    out.insert(out.end(), t.begin(), t.end());
    out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), f.begin(), f.end());
    return out;
}

// Traces are cleared first so only this run's output is returned. Runs are always at version 7.
std::vector<std::string> RunBytes(Movie& movie, std::vector<uint8_t> bytes) {
    movie.host.traces.clear();
    movie.vm.RunFrameActions(bytes, movie.root, 7);
    return movie.host.traces;
}

TEST(Avm1Script, Functions) { RunTable(kFunctionCases, std::size(kFunctionCases)); }

TEST(Avm1Script, TryCatchFinally) {
    ActionAssembler throwing;
    // The trace after Throw must never appear.
    throwing.Push("boom").Op(Op::Throw).Trace("not here");
    ActionAssembler quiet;
    quiet.Trace("body");
    ActionAssembler catcher;
    catcher.Push("caught ", "e").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Trace);
    ActionAssembler finisher;
    finisher.Trace("finally");
    ActionAssembler after;
    after.Trace("after");
    // The same after-block is appended to every case to show whether execution continues past the
    // try.
    auto tail = after.Bytes();

    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::vector<std::string> traces;
    } cases[] = {
        {"throw caught", TryBlock(throwing, &catcher, nullptr, "e"), {"caught boom", "after"}},
        {"throw caught then finally", TryBlock(throwing, &catcher, &finisher, "e"), {"caught boom", "finally", "after"}},
        {"no throw skips catch", TryBlock(quiet, &catcher, &finisher, "e"), {"body", "finally", "after"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Movie movie;
        auto bytes = c.block;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        // A caught throw, or no throw at all, must raise no host message.
        EXPECT_EQ(RunBytes(movie, bytes), c.traces);
        EXPECT_TRUE(movie.host.messages.empty());
    }
    // Uncaught: the block stops, the host hears about it, nothing else is traced.
    Movie movie;
    // With finally but no catch, finally still runs and after does not. One message carries the
    // thrown text.
    auto bytes = TryBlock(throwing, nullptr, &finisher, "e");
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    EXPECT_EQ(RunBytes(movie, bytes), std::vector<std::string>{"finally"});
    ASSERT_EQ(movie.host.messages.size(), 1u);
    EXPECT_NE(movie.host.messages[0].find("boom"), std::string::npos);
}

TEST(Avm1Script, ThrowFromNestedFunctionIsCaught) {
    ActionAssembler thrower;
    thrower.Push("deep").Op(Op::Throw);
    ActionAssembler tryBody;
    tryBody.Push(0, "f").Op(Op::CallFunction).Op(Op::Pop);
    ActionAssembler catcher;
    catcher.Push("e").Op(Op::GetVariable).Op(Op::Trace);
    ActionAssembler setup;
    setup.DefineFunction("f", {}, thrower);
    // f is defined in the plain action list ahead of the try block. Its throw leaves the call and
    // reaches the enclosing catch, which traces deep.
    auto bytes = setup.Body();
    auto block = TryBlock(tryBody, &catcher, nullptr, "e");
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.push_back(0);
    Movie movie;
    EXPECT_EQ(RunBytes(movie, bytes), std::vector<std::string>{"deep"});
}

}  // namespace
}  // namespace kestrova::avm1::testing
