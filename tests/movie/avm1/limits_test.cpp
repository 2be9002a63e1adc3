// Runaway and malformed scripts: stopped or skipped, reported, and the interpreter stays usable.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "fakes/fake_movie.h"

namespace kestrova::avm1::testing {
namespace {

using swfwriter::ActionAssembler;
using swfwriter::Op;

// Caps the run at 100000 actions. The loop pushes and pops one value forever, so only that count
// can end it, and RunFrameActions must then report Aborted rather than return normally.
TEST(Avm1Limits, EndlessLoopIsStoppedAndCannotBeCaught) {
    Limits limits;
    limits.maxActions = 100000;
    Movie movie(7, limits);
    ActionAssembler loop;
    loop.Label("top").Push(1).Op(Op::Pop).Jump("top");
    EXPECT_EQ(movie.vm.RunFrameActions(loop.Bytes(), movie.root, 7), RunStatus::Aborted);
    // The abort must produce exactly one host message, and its text must mention actions, so the
    // message names the limit that was hit.
    ASSERT_EQ(movie.host.messages.size(), 1u);
    EXPECT_NE(movie.host.messages[0].find("actions"), std::string::npos);

    // The next entry runs normally.
    ActionAssembler after;
    // A second script on the same Movie shows that after the abort the interpreter can still run
    // and trace.
    after.Trace("still alive");
    EXPECT_EQ(movie.Run(after), std::vector<std::string>{"still alive"});
}

// f calls itself by name with no base case, so only the call depth limit can end it. The trace
// after the call never runs, which leaves Run's result empty.
TEST(Avm1Limits, DeepRecursionIsStopped) {
    Movie movie;
    ActionAssembler body;
    body.Push(0, "f").Op(Op::CallFunction).Op(Op::Return);
    ActionAssembler a;
    a.DefineFunction("f", {}, body).Push(0, "f").Op(Op::CallFunction).Op(Op::Pop).Trace("not reached");
    EXPECT_TRUE(movie.Run(a).empty());
    ASSERT_EQ(movie.host.messages.size(), 1u);
    // The single message for the stopped recursion must contain the word deeper.
    EXPECT_NE(movie.host.messages[0].find("deeper"), std::string::npos);
}

// No function calls itself directly here. The recursion goes through the built-in string
// conversion, and the test only asks that some host message is raised.
TEST(Avm1Limits, RecursionThroughBuiltinsIsStopped) {
    // o.toString = function() { return "" + this; }: each conversion calls the next.
    Movie movie;
    ActionAssembler ts;
    // Adding "" to this converts this to text, which looks up o.toString again, and that is this
    // same function.
    ts.Push("", "this").Op(Op::GetVariable).Op(Op::Add2).Op(Op::Return);
    ActionAssembler a;
    a.Push("o", 0).Op(Op::InitObject).Op(Op::SetVariable);
    a.Push("o").Op(Op::GetVariable).Push("toString").DefineFunction("", {}, ts).Op(Op::SetMember);
    a.Push("o").Op(Op::GetVariable).Op(Op::ToString).Op(Op::Trace);
    movie.Run(a);
    EXPECT_FALSE(movie.host.messages.empty());
}

// maxActions is set to the largest unsigned long long, so the action count cannot stop the empty
// jump loop. The 200 millisecond time limit has to stop it instead.
TEST(Avm1Limits, WallClockLimit) {
    Limits limits;
    limits.maxActions = ~0ull;
    limits.maxMillis = 200;
    Movie movie(7, limits);
    ActionAssembler loop;
    loop.Label("top").Jump("top");
    EXPECT_EQ(movie.vm.RunFrameActions(loop.Bytes(), movie.root, 7), RunStatus::Aborted);
    ASSERT_EQ(movie.host.messages.size(), 1u);
    // The message for the time limit is expected to mention seconds, not actions.
    EXPECT_NE(movie.host.messages[0].find("seconds"), std::string::npos);
}

// Each case holds one byte sequence and the traces it must still produce; name labels the case in
// failure output.
struct MalformedCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::string> traces;
};

// Each sequence runs in a fresh Movie at version 7 and only the traces are compared. A case passes
// whether the run finishes or aborts, as long as RunFrameActions returns and exactly the listed
// traces appear, in order.
TEST(Avm1Limits, MalformedActionsNeverCrash) {
    const MalformedCase cases[] = {
        {"empty", {}, {}},
        {"truncated header", {0x96, 0x05}, {}},
        {"length past the end", {0x96, 0x40, 0x00, 0x00, 'h', 'i', 0x00}, {}},
        {"push then trace", {0x96, 0x04, 0x00, 0x00, 'h', 'i', 0x26, 0x00}, {}},
        {"unterminated push string", {0x96, 0x03, 0x00, 0x00, 'h', 'i', 0x26}, {"hi"}},
        {"jump far back", {0x99, 0x02, 0x00, 0x00, 0x80, 0x96, 0x02, 0x00, 0x00, 'x', 0x26}, {}},
        {"jump forward out", {0x99, 0x02, 0x00, 0xFF, 0x7F, 0x96, 0x03, 0x00, 0x00, 'x', 0x00, 0x26}, {}},
        {"unknown actions skipped", {0x01, 0x7F, 0xF0, 0x01, 0x00, 0xAA, 0x96, 0x03, 0x00, 0x00, 'o', 0x00, 0x26}, {"o"}},
        {"bad push type", {0x96, 0x02, 0x00, 0x0F, 0x00, 0x26}, {"undefined"}},
        {"constant pool count lies", {0x88, 0x04, 0x00, 0xFF, 0xFF, 'a', 0x00, 0x96, 0x03, 0x00, 0x09, 0x01, 0x00, 0x26}, {"undefined"}},
        {"function body past end", {0x9B, 0x05, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x26}, {}},
        {"function2 truncated", {0x8E, 0x03, 0x00, 'f', 0x00, 0x05}, {}},
        {"with size past end", {0x96, 0x01, 0x00, 0x02, 0x94, 0x02, 0x00, 0xFF, 0xFF}, {}},
        {"try sizes past end", {0x8F, 0x07, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
        {"huge init array count", {0x96, 0x05, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0x7F, 0x42, 0x26}, {""}},
        {"huge call arg count", {0x96, 0x0A, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 'f', 0x00, 0x3D}, {}},
        {"stack underflow everywhere", {0x47, 0x4E, 0x4F, 0x52, 0x53, 0x40, 0x3D, 0x42, 0x43, 0x55, 0x69, 0x2C, 0x2B, 0x54}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Movie movie;
        movie.vm.RunFrameActions(c.bytes, movie.root, 7);
        EXPECT_EQ(movie.host.traces, c.traces);
    }
}

// Inputs the fuzzer once failed on, replayed the way the fuzz target runs them.
TEST(Avm1Limits, FuzzFindsReplay) {
    // Replay files are read from the avm1 folder under KESTROVA_TEST_DATA. The assert fails the
    // test when that folder is absent, instead of passing with nothing replayed.
    const std::filesystem::path dir = std::filesystem::path(KESTROVA_TEST_DATA) / "avm1";
    ASSERT_TRUE(std::filesystem::exists(dir));
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty file has no version byte, so it is skipped.
        if (data.empty()) continue;
        // The first byte picks the file version. data[0] % 7 is 0 to 6, so versions run from 4 to
        // 10; for example, a first byte of 9 gives 4 + 2 = 6.
        const uint8_t version = static_cast<uint8_t>(4 + data[0] % 7);
        Limits limits;
        // Each replay gets a 20000-action cap, so an input that loops ends quickly.
        limits.maxActions = 20000;
        Movie movie(version, limits);
        // The bytes after the version byte form the action list that every call below uses.
        const std::span<const uint8_t> actions(data.data() + 1, data.size() - 1);
        movie.vm.RunFrameActions(actions, movie.root, version);
        // The same actions also run as event actions on mc.inner, and mc's onEnterFrame is called.
        // Both happen only when the frame script left those clips in place.
        IClip* mc = movie.root.ChildByName("mc", true);
        IClip* inner = mc ? mc->ChildByName("inner", true) : nullptr;
        if (inner) movie.vm.RunEventActions(actions, *inner, version);
        if (mc) movie.vm.CallClipMethod(*mc, "onEnterFrame");
        // Pending intervals and one garbage collection run last. No result is checked: a replay
        // passes as long as all these calls return.
        movie.vm.RunIntervals(100000);
        movie.vm.CollectGarbage();
    }
}

TEST(Avm1Limits, ManyObjectsAreCollected) {
    // Building garbage in a long loop stays bounded: the collector runs between actions.
    Movie movie;
    ActionAssembler a;
    // Sets i = 0. Each pass then builds o = {k: i} from one name/value pair, which replaces the
    // previous object and turns it into garbage.
    a.Push("i", 0).Op(Op::SetVariable).Label("top");
    a.Push("o", "k", "i").Op(Op::GetVariable).Push(1).Op(Op::InitObject).Op(Op::SetVariable);
    a.Push("i", "i").Op(Op::GetVariable).Op(Op::Increment).Op(Op::SetVariable);
    // The loop repeats while i < 60000. The last object is built with i = 59999 just before i
    // reaches 60000, which gives the expected trace.
    a.Push("i").Op(Op::GetVariable).Push(60000).Op(Op::Less2).If("top");
    a.Push("o").Op(Op::GetVariable).Push("k").Op(Op::GetMember).Op(Op::Trace);
    EXPECT_EQ(movie.Run(a), std::vector<std::string>{"59999"});
    EXPECT_TRUE(movie.host.messages.empty());
    // 60000 objects were made; far fewer are alive.
    EXPECT_LT(movie.vm.HeapBytes(), 45000u * 96);
}

TEST(Avm1Limits, HeapAndStringLimitsStopTheScript) {
    Movie movie;
    // s = "xxxxxxxx"; while (true) s = s + s;
    ActionAssembler doubling;
    // s starts at 8 characters and doubles on each pass (8, 16, 32, ...), so it soon passes the
    // string length limit of a default Movie. The single abort message must mention string.
    doubling.Push("s", "xxxxxxxx").Op(Op::SetVariable).Label("top");
    doubling.Push("s", "s").Op(Op::GetVariable).Push("s").Op(Op::GetVariable).Op(Op::Add2).Op(Op::SetVariable).Jump("top");
    EXPECT_EQ(movie.vm.RunFrameActions(doubling.Bytes(), movie.root, 7), RunStatus::Aborted);
    ASSERT_EQ(movie.host.messages.size(), 1u);
    EXPECT_NE(movie.host.messages[0].find("string"), std::string::npos);

    // Keeping every object alive runs into the heap limit, not out of memory.
    Limits limits;
    // 8u << 20 is 8 × 1048576 bytes, 8 MiB of heap.
    limits.maxHeapBytes = 8u << 20;
    Movie small(7, limits);
    ActionAssembler hoard;
    hoard.Push("a", 0).Op(Op::InitArray).Op(Op::SetVariable).Label("top");
    // Each pass makes an empty object and calls a.push with it as the one argument, so every
    // object stays reachable through the array. The returned length is popped.
    hoard.Push(0).Op(Op::InitObject).Push(1, "a").Op(Op::GetVariable).Push("push").Op(Op::CallMethod).Op(Op::Pop).Jump("top");
    EXPECT_EQ(small.vm.RunFrameActions(hoard.Bytes(), small.root, 7), RunStatus::Aborted);
    ASSERT_EQ(small.host.messages.size(), 1u);
    // The heap abort is reported once, and its text mentions MB instead of the process running out
    // of memory.
    EXPECT_NE(small.host.messages[0].find("MB"), std::string::npos);
}

}  // namespace
}  // namespace kestrova::avm1::testing
