#pragma once
// Helpers shared by the movie tests that build their movies with the writer.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/swfwriter/swf_writer.h"

namespace kestrova::movie::testing {

// Places sprite `id` at `depth` under an instance name, with optional clip event handlers.
inline swfwriter::Place PlaceClip(uint16_t id, uint16_t depth, const std::string& name,
                                  std::vector<swfwriter::WClipAction> events = {}) {
    swfwriter::Place p;
    p.characterId = id;
    p.depth = depth;
    p.name = name;
    p.clipActions = std::move(events);
    return p;
}

}  // namespace kestrova::movie::testing
