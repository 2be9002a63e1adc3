/*
 * Parses button definition tags into per-state character records. It skips the filter lists and
 * blend bytes that the second tag kind carries. On a damaged body it keeps the records parsed
 * before the damage.
 */
#include "movie/swf/button.h"

#include "movie/swf/tag_codes.h"

namespace kestrova::swf {

namespace {

// The fixed part of each filter kind, after its kind byte (drop shadow, blur, glow, bevel).
constexpr size_t kFixedFilterBytes[] = {23, 9, 15, 27};
constexpr size_t kColorMatrixBytes = 80;
constexpr size_t kGradientFilterTail = 19;  // after the colours and ratios of gradient glow and bevel

bool SkipFilter(ByteReader& in) {
    uint8_t kind = 0;
    if (!in.U8(kind)) return false;
    switch (kind) {
    // Kinds 0 to 3 have fixed sizes, looked up by kind in the table.
    case 0: case 1: case 2: case 3: return in.Skip(kFixedFilterBytes[kind]);
    case 6: return in.Skip(kColorMatrixBytes);
    case 4: case 7: {
        uint8_t colors = 0;
        // Each gradient colour takes five bytes, so three colours skip 15 bytes before the tail.
        return in.U8(colors) && in.Skip(size_t(colors) * 5) && in.Skip(kGradientFilterTail);
    }
    case 5: {
        uint8_t w = 0, h = 0;
        return in.U8(w) && in.U8(h) && in.Skip(8 + size_t(w) * h * 4 + 4 + 1);
    }
    default: return false;
    }
}

}  // namespace

bool SkipFilterList(ByteReader& in) {
    uint8_t count = 0;
    if (!in.U8(count)) return false;
    for (uint8_t i = 0; i < count; ++i) {
        if (!SkipFilter(in)) return false;
    }
    return true;
}

bool IsButtonTag(uint16_t code) {
    return code == uint16_t(TagCode::DefineButton) || code == uint16_t(TagCode::DefineButton2);
}

Result<Button> ReadButton(uint16_t tagCode, std::span<const uint8_t> body) {
    Button button;
    ByteReader in(body);
    const bool second = tagCode == uint16_t(TagCode::DefineButton2);
    if (!in.U16(button.id)) return Fail("button: id missing", ErrorCode::Truncated);
    if (second) {
        uint8_t flags = 0;
        uint16_t actionOffset = 0;
        // The flags and action offset are read only to reach the records; a body that ends here
        // yields the button with no records.
        if (!in.U8(flags) || !in.U16(actionOffset)) return button;
    }
    for (;;) {
        uint8_t flags = 0;
        // A zero flags byte ends the record list, as does running out of bytes.
        if (!in.U8(flags) || flags == 0) return button;
        ButtonRecord record;
        record.states = flags & 0x0F;
        if (!in.U16(record.characterId) || !in.U16(record.depth) || !ReadMatrix(in, record.matrix)) return button;
        if (second) {
            if (!ReadColorTransformWithAlpha(in, record.colorTransform)) return button;
            // The filter list and blend byte are consumed only to keep the reader in step with the
            // next record; their values are dropped.
            if ((flags & 0x10) && !SkipFilterList(in)) return button;
            uint8_t blend = 0;
            if ((flags & 0x20) && !in.U8(blend)) return button;
        }
        button.records.push_back(record);
    }
}

}  // namespace kestrova::swf
