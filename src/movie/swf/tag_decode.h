#pragma once
// Turning one tag's body into its decoded form. Every decoder reads only its own body: a body
// that is too short or holds nonsense gives an Error, and the caller keeps the tag raw.

#include "base/result.h"
#include "movie/swf/tags.h"

namespace kestrova::swf {

struct TagContext {
    // The movie's version: a few layouts depend on it (clip event flags are 16 bits before 6).
    uint8_t version = 0;
    // Stops a DefineSprite inside a sprite from being opened: the classic player ignores such a
    // tag, and refusing it keeps the reader from recursing.
    bool insideSprite = false;
    // Where the file's bytes start and at which file offset `origin` lies; only for numbering tags.
    const uint8_t* origin = nullptr;
    size_t originOffset = 0;
    // Tags the whole movie may still hold (sprites included); null for no limit. A stream that
    // reaches it ends there as truncated.
    size_t* tagBudget = nullptr;
};

// A body that ended inside `where` ("PlaceObject matrix"); `code` is the tag's, 0 when not one tag's.
Error TagTruncated(const char* where, uint16_t code);

Result<TagBody> DecodeTag(uint16_t code, Bytes body, const TagContext& context);

Result<PlaceObjectTag> DecodePlaceObject(Bytes body);
Result<PlaceObjectTag> DecodePlaceObject2(Bytes body, uint8_t version);
Result<PlaceObjectTag> DecodePlaceObject3(Bytes body, uint8_t version);
Result<ClipActions> DecodeClipActions(ByteReader& in, uint8_t version);

}  // namespace kestrova::swf
