// libFuzzer entry for the AVM1 interpreter: the first byte picks the SWF version, the rest is one
// action block run in a small clip tree; then the other entry points run once.
#include <cstddef>
#include <cstdint>

#include "fakes/fake_movie.h"

using namespace kestrova::avm1;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t version = static_cast<uint8_t>(4 + data[0] % 7);  // 4..10
    Limits limits;
    limits.maxActions = 20000;   // keep each input quick; the limit path itself gets exercised
    limits.maxMillis = 2000;
    limits.maxHeapBytes = 64u << 20;
    testing::Movie movie(version, limits);
    movie.mc->labels["a"] = 2;
    movie.mc->frameActions[2] = std::vector<uint8_t>(data + 1, data + size);  // ActionCall runs the same bytes
    const std::span<const uint8_t> actions(data + 1, size - 1);
    movie.vm.RunFrameActions(actions, movie.root, version);
    // The script may have removed or renamed clips: find them again by name.
    IClip* mc = movie.root.ChildByName("mc", true);
    IClip* inner = mc ? mc->ChildByName("inner", true) : nullptr;
    if (inner) movie.vm.RunEventActions(actions, *inner, version);
    mc = movie.root.ChildByName("mc", true);
    if (mc) movie.vm.CallClipMethod(*mc, "onEnterFrame");
    movie.host.timeMs = 100000;
    movie.vm.RunIntervals(100000);
    movie.vm.GetVariable("_level0.mc.x");
    movie.vm.SetVariable("/mc:y", "1");
    movie.vm.CollectGarbage();
    return 0;
}
