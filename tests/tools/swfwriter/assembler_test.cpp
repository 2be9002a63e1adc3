// The action assembler against bytes laid out by hand.
#include <gtest/gtest.h>

#include <functional>

#include "tools/swfwriter/action_assembler.h"

using namespace kestrova::swfwriter;

namespace {

// build drives a fresh assembler, and bytes is the whole expected Bytes() result, including the
// trailing 0x00 End action.
struct AssemblyCase {
    const char* name;
    std::function<void(ActionAssembler&)> build;
    std::vector<uint8_t> bytes;  // End action included
};

// The first case shows that an unknown op name adds nothing: only Play 0x06, Add2 0x47 and End
// remain. The push length 33 is 3+5+9+2+2+2+2+3+5 over its items. Constant 300 takes the two-byte
// form 0x2C 0x01. In the jump case, If runs from offset 1 to 6 and Jump from 6 to 11. So If skips
// 11-6 = 5 bytes, and Jump goes back 0-11 = -11, or 0xFFF5.
const AssemblyCase kCases[] = {
    {"no payload ops by enum and by name", [](auto& a) { a.Op(Op::Play).Op("Add2").Op("NoSuchOp"); },
     {0x06, 0x47, 0x00}},
    {"push of each type",
     [](auto& a) { a.Push("a", 7, 1.5, true, Null{}, Undefined{}, Register{3}, Constant{2}, Constant{300}, Float{2}); },
     {0x96, 33, 0,
      0, 'a', 0,                          // string
      7, 7, 0, 0, 0,                      // integer
      6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0,    // double 1.5: high half first
      5, 1,                               // boolean
      2, 3,                               // null, undefined
      4, 3,                               // register 3
      8, 2,                               // constant 2
      9, 0x2C, 0x01,                      // constant 300
      1, 0, 0, 0, 0x40,                   // float 2.0
      0}},
    {"forward and backward jumps",
     [](auto& a) { a.Label("top").Op(Op::Play).If("end").Jump("top").Label("end"); },
     {0x06, 0x9D, 2, 0, 5, 0, 0x99, 2, 0, 0xF5, 0xFF, 0x00}},
    {"constant pool and GetURL",
     [](auto& a) { a.ConstantPool({"x", "yz"}).GetUrl("u", "t"); },
     {0x88, 7, 0, 2, 0, 'x', 0, 'y', 'z', 0, 0x83, 4, 0, 'u', 0, 't', 0, 0}},
    {"DefineFunction: the body follows the record",
     [](auto& a) { a.DefineFunction("f", {"p"}, ActionAssembler().Op(Op::Return)); },
     {0x9B, 8, 0, 'f', 0, 1, 0, 'p', 0, 1, 0, 0x3E, 0}},
    {"DefineFunction2 with a register parameter",
     [](auto& a) { a.DefineFunction2("g", 3, FunctionFlags::PreloadThis, {{"p", 2}}, ActionAssembler().Op(Op::Return)); },
     {0x8E, 12, 0, 'g', 0, 1, 0, 3, 0x01, 0x00, 2, 'p', 0, 1, 0, 0x3E, 0}},
    {"GotoFrame2 with a scene bias", [](auto& a) { a.GotoFrame2(true, 5); }, {0x9F, 3, 0, 0x03, 5, 0, 0}},
};

}  // namespace

// Comparing the full byte vector also checks that nothing extra follows the End action.
TEST(SwfWriterAssembler, BytesTable) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ActionAssembler a;
        c.build(a);
        EXPECT_EQ(a.Bytes(), c.bytes);
    }
}
