// Objects, arrays, strings and the other built-ins, driven by small assembled scripts.
#include <functional>

#include <gtest/gtest.h>

#include "fakes/fake_movie.h"

namespace kestrova::avm1::testing {
namespace {

using swfwriter::ActionAssembler;
using swfwriter::Null;
using swfwriter::Op;
using swfwriter::Undefined;

// trace(<object expression>.method(args...)) where the object is pushed by `push`.
struct MethodCase {
    // Labels the case in failure output.
    const char* name;
    // Pushes the receiver after the arguments, so it sits just under the method name.
    std::function<void(ActionAssembler&)> pushObject;
    const char* method;
    std::vector<swfwriter::PushValue> args;  // in call order
    // The one trace the call must produce.
    const char* expected;
};

// The receiver is a string literal.
std::function<void(ActionAssembler&)> Str(const char* text) {
    return [=](ActionAssembler& s) { s.Push(text); };
}
// Builds an array literal: items go on the stack last first, then the count, then InitArray. With
// that reversal, Arr({1, 2, 3}) joins as 1-2-3, in list order.
std::function<void(ActionAssembler&)> Arr(std::vector<swfwriter::PushValue> items) {
    return [=](ActionAssembler& s) {
        std::vector<swfwriter::PushValue> reversed(items.rbegin(), items.rend());
        reversed.push_back(static_cast<int32_t>(items.size()));
        s.PushList(reversed).Op(Op::InitArray);
    };
}
// The receiver is read by name, such as Math or String.
std::function<void(ActionAssembler&)> Global(const char* name) {
    return [=](ActionAssembler& s) { s.Push(name).Op(Op::GetVariable); };
}

// Sort flags follow the case names: 1 case-insensitive, 2 descending, 4 unique, 8 indexed, 16
// numeric. The default sort compares text by character code, so C comes before a and 100 before 9.
// A unique sort of two equal values returns 0, and an indexed sort of b, a returns the original
// positions 1,0. Out-of-range charAt gives "", substring swaps a start larger than its end, and
// Math.round(-2.5) rounds up to -2.
const MethodCase kMethodCases[] = {
    {"charAt", Str("hello"), "charAt", {1}, "e"},
    {"charAt out of range", Str("hello"), "charAt", {9}, ""},
    {"charCodeAt", Str("A"), "charCodeAt", {0}, "65"},
    {"indexOf", Str("hello"), "indexOf", {"l"}, "2"},
    {"indexOf from", Str("hello"), "indexOf", {"l", 3}, "3"},
    {"indexOf missing", Str("hello"), "indexOf", {"z"}, "-1"},
    {"lastIndexOf", Str("hello"), "lastIndexOf", {"l"}, "3"},
    {"substr", Str("hello"), "substr", {1, 3}, "ell"},
    {"substr negative start", Str("hello"), "substr", {-3}, "llo"},
    {"substring swaps", Str("hello"), "substring", {4, 1}, "ell"},
    {"slice negative", Str("hello"), "slice", {-3, -1}, "ll"},
    {"toUpperCase", Str("Hello"), "toUpperCase", {}, "HELLO"},
    {"toLowerCase", Str("Hello"), "toLowerCase", {}, "hello"},
    {"string concat", Str("a"), "concat", {"b", 1}, "ab1"},
    {"split", Str("a,b,,c"), "split", {","}, "a,b,,c"},
    {"split length", Str("a,b,,c"), "split", {",", 2}, "a,b"},
    {"fromCharCode", Global("String"), "fromCharCode", {72, 105}, "Hi"},
    {"join", Arr({1, 2, 3}), "join", {"-"}, "1-2-3"},
    {"join default", Arr({1, "x"}), "join", {}, "1,x"},
    {"push returns length", Arr({1}), "push", {2, 3}, "3"},
    {"pop", Arr({1, 2}), "pop", {}, "2"},
    {"shift", Arr({1, 2}), "shift", {}, "1"},
    {"unshift", Arr({1}), "unshift", {0}, "2"},
    {"slice", Arr({1, 2, 3, 4}), "slice", {1, -1}, "2,3"},
    {"splice removed", Arr({1, 2, 3, 4}), "splice", {1, 2, "x"}, "2,3"},
    {"concat", Arr({1}), "concat", {2}, "1,2"},
    {"reverse", Arr({1, 2, 3}), "reverse", {}, "3,2,1"},
    {"sort strings", Arr({"b", "C", "a"}), "sort", {}, "C,a,b"},
    {"sort case insensitive", Arr({"b", "C", "a"}), "sort", {1}, "a,b,C"},
    {"sort numeric descending", Arr({10, 9, 100}), "sort", {16 | 2}, "100,10,9"},
    {"sort default is text", Arr({10, 9, 100}), "sort", {}, "10,100,9"},
    {"sort indexed", Arr({"b", "a"}), "sort", {8}, "1,0"},
    {"sort unique fails on duplicates", Arr({1, 1}), "sort", {4 | 16}, "0"},
    {"number toString radix", [](ActionAssembler& s) { s.Push(255, 1, "Number").Op(Op::NewObject); }, "toString", {16}, "ff"},
    {"math max", Global("Math"), "max", {1, 5, 3}, "5"},
    {"math min none", Global("Math"), "min", {}, "Infinity"},
    {"math round half up", Global("Math"), "round", {-2.5}, "-2"},
    {"math pow", Global("Math"), "pow", {2, 10}, "1024"},
    {"math floor", Global("Math"), "floor", {-1.5}, "-2"},
    {"math abs", Global("Math"), "abs", {-3}, "3"},
    {"math sqrt", Global("Math"), "sqrt", {2}, "1.4142135623731"},
    {"hasOwnProperty", [](ActionAssembler& s) { s.Push("a", 1, 1).Op(Op::InitObject); }, "hasOwnProperty", {"a"}, "true"},
    {"hasOwnProperty inherited", [](ActionAssembler& s) { s.Push(0).Op(Op::InitObject); }, "hasOwnProperty", {"toString"}, "false"},
    {"object toString", [](ActionAssembler& s) { s.Push(0).Op(Op::InitObject); }, "toString", {}, "[object Object]"},
};

// Each call lays out the stack, bottom to top: arguments reversed, argument count, receiver,
// method name. For indexOf("l", 3) on "hello" that is 3, "l", 2, "hello", "indexOf", and the trace
// is 3.
TEST(Avm1Builtins, Methods) {
    for (const auto& c : kMethodCases) {
        SCOPED_TRACE(c.name);
        Movie movie;
        ActionAssembler a;
        // Reversing puts the first listed argument nearest the top.
        std::vector<swfwriter::PushValue> args(c.args.rbegin(), c.args.rend());
        args.push_back(static_cast<int32_t>(c.args.size()));
        a.PushList(args);
        c.pushObject(a);
        a.Push(c.method).Op(Op::CallMethod).Op(Op::Trace);
        EXPECT_EQ(movie.Run(a), std::vector<std::string>{c.expected});
    }
}

// One call to a global function, with its arguments in call order and the single expected trace.
struct GlobalCase {
    const char* function;
    std::vector<swfwriter::PushValue> args;
    const char* expected;
};

// Uses the same layout as the method table, but the function name takes the place of the receiver
// and method. parseInt reads "017" as octal 15 and "0x1A" as 26. escape writes the two UTF-8 bytes
// of é as %C3%A9.
TEST(Avm1Builtins, GlobalFunctions) {
    const GlobalCase cases[] = {
        {"parseInt", {"42px"}, "42"},      {"parseInt", {"ff", 16}, "255"},   {"parseInt", {"0x1A"}, "26"},
        {"parseInt", {"017"}, "15"},       {"parseInt", {"x"}, "NaN"},        {"parseFloat", {"3.5e2xyz"}, "350"},
        {"parseFloat", {"-.5"}, "-0.5"},   {"isNaN", {"abc"}, "true"},        {"isFinite", {1}, "true"},
        {"escape", {"a b&c/é"}, "a%20b%26c%2F%C3%A9"}, {"unescape", {"a%20b+%zz%4zz"}, "a b zz"},
        {"int", {-3.9}, "-3"},             {"String", {12}, "12"},            {"Number", {"0x10"}, "16"},
        {"Boolean", {"x"}, "true"},        {"getTimer", {}, "1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Movie movie;
        // A fixed host clock gives getTimer the stable result 1500.
        movie.host.timeMs = 1500;
        ActionAssembler a;
        std::vector<swfwriter::PushValue> args(c.args.rbegin(), c.args.rend());
        args.push_back(static_cast<int32_t>(c.args.size()));
        args.push_back(std::string(c.function));
        a.PushList(args).Op(Op::CallFunction).Op(Op::Trace);
        EXPECT_EQ(movie.Run(a), std::vector<std::string>{c.expected});
    }
}

// Two fresh Movies each draw three RandomNumber(100) values and one Math.random. Identical output
// shows that every new Movie starts its generator from the same state.
TEST(Avm1Builtins, RandomIsRepeatableWithASeed) {
    auto draw = [] {
        Movie movie;
        ActionAssembler a;
        for (int i = 0; i < 3; ++i) a.Push(100).Op(Op::RandomNumber).Op(Op::Trace);
        a.Push(0, "Math").Op(Op::GetVariable).Push("random").Op(Op::CallMethod).Op(Op::Trace);
        return movie.Run(a);
    };
    const auto first = draw();
    EXPECT_EQ(first, draw());
    ASSERT_EQ(first.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // Each RandomNumber(100) result must be a whole number from 0 to 99. The Math.random line
        // is checked only for repeatability.
        const int v = std::stoi(first[i]);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
    }
}

// new B(2) passes n = 2 to B, which calls super(4), so A stores n = 4 and hello returns A4. hello2
// puts B+ in front of super.hello(), which still runs with b as this.
TEST(Avm1Objects, ConstructorsPrototypesAndInheritance) {
    // function A(n) { this.n = n; }  A.prototype.hello = function() { return "A" + this.n; }
    // function B(n) { super(n * 2); }  B extends A;  b = new B(2); trace(b.hello()); trace(b instanceof A)
    ActionAssembler ctorA;
    ctorA.Push("this").Op(Op::GetVariable).Push("n", "n").Op(Op::GetVariable).Op(Op::SetMember);
    ActionAssembler hello;
    hello.Push("A", "this").Op(Op::GetVariable).Push("n").Op(Op::GetMember).Op(Op::Add2).Op(Op::Return);
    ActionAssembler ctorB;
    // Calls super as a function: the method-name slot holds undefined, with n * 2 as the only
    // argument.
    ctorB.Push("n").Op(Op::GetVariable).Push(2).Op(Op::Multiply).Push(1, "super").Op(Op::GetVariable).Push(Undefined{}).Op(Op::CallMethod).Op(Op::Pop);
    ActionAssembler helloB;
    helloB.Push("B+", 0, "super").Op(Op::GetVariable).Push("hello").Op(Op::CallMethod).Op(Op::Add2).Op(Op::Return);

    ActionAssembler a;
    a.DefineFunction("A", {"n"}, ctorA);
    a.Push("A").Op(Op::GetVariable).Push("prototype").Op(Op::GetMember).Push("hello").DefineFunction("", {}, hello).Op(Op::SetMember);
    a.DefineFunction("B", {"n"}, ctorB);
    a.Push("B").Op(Op::GetVariable).Push("A").Op(Op::GetVariable).Op(Op::Extends);
    a.Push("B").Op(Op::GetVariable).Push("prototype").Op(Op::GetMember).Push("hello2").DefineFunction("", {}, helloB).Op(Op::SetMember);
    // new B(2) is pushed as name "b", argument 2, count 1 and constructor name, then stored in b.
    a.Push("b", 2, 1, "B").Op(Op::NewObject).Op(Op::SetVariable);
    a.Push(0, "b").Op(Op::GetVariable).Push("hello").Op(Op::CallMethod).Op(Op::Trace);
    a.Push(0, "b").Op(Op::GetVariable).Push("hello2").Op(Op::CallMethod).Op(Op::Trace);
    a.Push("b").Op(Op::GetVariable).Push("A").Op(Op::GetVariable).Op(Op::InstanceOf).Op(Op::Trace);
    a.Push("b").Op(Op::GetVariable).Push("B").Op(Op::GetVariable).Op(Op::InstanceOf).Op(Op::Trace);
    // CastOp with A and b yields the object itself because b is an A, so typeof traces object.
    a.Push("A").Op(Op::GetVariable).Push("b").Op(Op::GetVariable).Op(Op::CastOp).Op(Op::TypeOf).Op(Op::Trace);
    // A fresh new A() has a __proto__ that is strictly equal to A.prototype.
    a.Push(0, "A").Op(Op::NewObject).Push("__proto__").Op(Op::GetMember).Push("A").Op(Op::GetVariable).Push("prototype").Op(Op::GetMember).Op(Op::StrictEquals).Op(Op::Trace);
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"A4", "B+A4", "true", "true", "object", "true"}));
    EXPECT_TRUE(movie.host.messages.empty());
}

TEST(Avm1Objects, MembersAndEnumeration) {
    ActionAssembler a;
    a.Push("o", 0).Op(Op::InitObject).Op(Op::SetVariable);
    for (const char* k : {"a", "b", "c"}) a.Push("o").Op(Op::GetVariable).Push(k, 1).Op(Op::SetMember);
    // for (k in o) trace(k): the newest member comes first
    a.Push("o").Op(Op::Enumerate).Label("next").StoreRegister(0).Push(Null{}).Op(Op::Equals2).If("done");
    a.Push(swfwriter::Register{0}).Op(Op::Trace).Jump("next").Label("done");
    // Delete removes b and reports true, so the read that follows is undefined.
    a.Push("o").Op(Op::GetVariable).Push("b").Op(Op::Delete).Op(Op::Trace);
    a.Push("o").Op(Op::GetVariable).Push("b").Op(Op::GetMember).Op(Op::Trace);
    // Enumerate2 takes the object value itself instead of a variable name, and lists only c and a
    // now.
    a.Push("o").Op(Op::GetVariable).Op(Op::Enumerate2).Label("next2").StoreRegister(0).Push(Null{}).Op(Op::Equals2).If("done2");
    a.Push(swfwriter::Register{0}).Op(Op::Trace).Jump("next2").Label("done2");
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"c", "b", "a", "true", "undefined", "c", "a"}));
}

TEST(Avm1Objects, ArrayLengthAndIndexes) {
    ActionAssembler a;
    a.Push("arr", 0).Op(Op::InitArray).Op(Op::SetVariable);
    // Setting element "3" on an empty array makes length 4, with three undefined slots before x.
    a.Push("arr").Op(Op::GetVariable).Push("3", "x").Op(Op::SetMember);
    a.Push("arr").Op(Op::GetVariable).Push("length").Op(Op::GetMember).Op(Op::Trace);
    a.Push("arr").Op(Op::GetVariable).Op(Op::Trace);
    a.Push("arr").Op(Op::GetVariable).Push(3).Op(Op::GetMember).Op(Op::Trace);
    a.Push("arr").Op(Op::GetVariable).Push(0, "first").Op(Op::SetMember);
    a.Push("arr").Op(Op::GetVariable).Push(0.5, "half").Op(Op::SetMember);
    // The string "0" and the number 0 name the same element.
    a.Push("arr").Op(Op::GetVariable).Push("0").Op(Op::GetMember).Op(Op::Trace);
    // 0.5 is not an integer index, so it is kept as an ordinary member.
    a.Push("arr").Op(Op::GetVariable).Push(0.5).Op(Op::GetMember).Op(Op::Trace);
    // Setting length to 1 cuts the array down to just "first".
    a.Push("arr").Op(Op::GetVariable).Push("length", 1).Op(Op::SetMember);
    a.Push("arr").Op(Op::GetVariable).Push("length").Op(Op::GetMember).Op(Op::Trace);
    // A huge index stays a plain member instead of allocating a huge array.
    a.Push("arr").Op(Op::GetVariable).Push("999999999", "far").Op(Op::SetMember);
    a.Push("arr").Op(Op::GetVariable).Push("999999999").Op(Op::GetMember).Op(Op::Trace);
    // Length stays 1 after the far index is set.
    a.Push("arr").Op(Op::GetVariable).Push("length").Op(Op::GetMember).Op(Op::Trace);
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"4", "undefined,undefined,undefined,x", "x", "first", "half", "1", "far", "1"}));
}

TEST(Avm1Objects, AddPropertyGetterAndSetter) {
    ActionAssembler getter;
    getter.Push("got").Op(Op::Return);
    ActionAssembler setter;
    setter.Push("set ", "v").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Trace);
    ActionAssembler a;
    a.Push("o", 0).Op(Op::InitObject).Op(Op::SetVariable);
    // Below addProperty the stack holds setter, getter, "p", count 3 and receiver, so the call is
    // o.addProperty("p", getter, setter).
    a.DefineFunction("", {"v"}, setter).DefineFunction("", {}, getter).Push("p", 3, "o").Op(Op::GetVariable).Push("addProperty").Op(Op::CallMethod).Op(Op::Pop);
    a.Push("o").Op(Op::GetVariable).Push("p").Op(Op::GetMember).Op(Op::Trace);
    // Assigning p calls the setter with v = 5, which traces set 5 instead of storing a value.
    a.Push("o").Op(Op::GetVariable).Push("p", 5).Op(Op::SetMember);
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"got", "set 5"}));
}

TEST(Avm1Objects, WithScopesNames) {
    ActionAssembler body;
    body.Push("k").Op(Op::GetVariable).Op(Op::Trace).Push("k", "changed").Op(Op::SetVariable);
    ActionAssembler a;
    // o = {k: "inside"}, built from one name/value pair.
    a.Push("o", "k", "inside", 1).Op(Op::InitObject).Op(Op::SetVariable);
    // Inside with, k reads o.k and the assignment writes o.k, so the timeline never gets a k of
    // its own.
    a.Push("o").Op(Op::GetVariable).With(body);
    a.Push("o.k").Op(Op::GetVariable).Op(Op::Trace).Push("k").Op(Op::GetVariable).Op(Op::Trace);
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"inside", "changed", "undefined"}));
}

TEST(Avm1Objects, ToStringAndValueOfAreUsed) {
    ActionAssembler ts;
    ts.Push("custom").Op(Op::Return);
    ActionAssembler vo;
    vo.Push(40).Op(Op::Return);
    ActionAssembler a;
    a.Push("o", 0).Op(Op::InitObject).Op(Op::SetVariable);
    a.Push("o").Op(Op::GetVariable).Push("toString").DefineFunction("", {}, ts).Op(Op::SetMember);
    // Tracing o converts it to text through the custom toString.
    a.Push("o").Op(Op::GetVariable).Op(Op::Trace);
    a.Push("o").Op(Op::GetVariable).Push("valueOf").DefineFunction("", {}, vo).Op(Op::SetMember);
    // Adding a number goes through valueOf, so 40 + 2 gives 42.
    a.Push("o").Op(Op::GetVariable).Push(2).Op(Op::Add2).Op(Op::Trace);
    Movie movie;
    EXPECT_EQ(movie.Run(a), (std::vector<std::string>{"custom", "42"}));
}

}  // namespace
}  // namespace kestrova::avm1::testing
