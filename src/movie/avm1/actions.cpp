/*
 * Builds the action table from the X-macro list, indexes it by code at compile time, and walks
 * blocks action by action for listings.
 */
#include "movie/avm1/actions.h"

#include <array>

namespace kestrova::avm1 {

namespace {

constexpr ActionInfo kActions[] = {
#define KESTROVA_AVM1_ACTION_INFO(name, code, version) {ActionCode::name, #name, version},
    KESTROVA_AVM1_ACTIONS(KESTROVA_AVM1_ACTION_INFO)
#undef KESTROVA_AVM1_ACTION_INFO
};

// code -> index into kActions + 1 (0: no such action)
constexpr std::array<uint8_t, 256> MakeIndex() {
    std::array<uint8_t, 256> index{};
    // Index i + 1 is stored so that zero means no action: Add (0x0A), the eighth entry, stores 8.
    for (size_t i = 0; i < std::size(kActions); ++i) index[static_cast<uint8_t>(kActions[i].code)] = static_cast<uint8_t>(i + 1);
    return index;
}
constexpr std::array<uint8_t, 256> kIndex = MakeIndex();

}  // namespace

std::span<const ActionInfo> AllActions() { return kActions; }

const ActionInfo* FindAction(uint8_t code) {
    const uint8_t i = kIndex[code];
    return i ? &kActions[i - 1] : nullptr;
}

const ActionInfo* FindAction(std::string_view name) {
    for (const auto& a : kActions)
        if (a.name == name) return &a;
    return nullptr;
}

std::vector<ListedAction> ListActions(std::span<const uint8_t> block) {
    std::vector<ListedAction> list;
    size_t pc = 0;
    while (pc < block.size()) {
        const ActionSpan span = ReadActionSpan(block.data(), block.size(), pc);
        list.push_back({pc, block[pc], FindAction(block[pc]), span.payloadSize, span.truncated});
        // Next is always past pc, so the loop ends; a cut-off length field jumps to the block's
        // end, so the block {0x96, 0x05} gives one truncated entry.
        pc = span.Next();
    }
    return list;
}

}  // namespace kestrova::avm1
