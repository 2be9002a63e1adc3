#pragma once
// Buttons as stored (DefineButton, DefineButton2): the characters each state shows.

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "movie/swf/records.h"

namespace kestrova::swf {

namespace ButtonState {
inline constexpr uint8_t Up = 0x01, Over = 0x02, Down = 0x04, HitTest = 0x08;
}

struct ButtonRecord {
    uint8_t states = 0;  // ButtonState bits
    uint16_t characterId = 0;
    uint16_t depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;  // DefineButton2 only
};

struct Button {
    uint16_t id = 0;
    std::vector<ButtonRecord> records;
};

// Reads the records of a DefineButton or DefineButton2 body. Records after a damaged one are
// dropped (the ones before it are kept); a body without a readable id is an error.
Result<Button> ReadButton(uint16_t tagCode, std::span<const uint8_t> body);
bool IsButtonTag(uint16_t tagCode);

// Skips a filter list (its count byte included); false when it runs past the bytes.
bool SkipFilterList(ByteReader& in);

}  // namespace kestrova::swf
