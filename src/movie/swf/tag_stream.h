#pragma once
// The tag stream: a sequence of tags, each a short header (code and length in one 16-bit word,
// length below 63) or a long one (length 63 in the word, then a 32-bit length). Each tag body is
// cut to its declared length before decoding, so a lying tag cannot spill into the next one.

#include <vector>

#include "movie/swf/tags.h"

namespace kestrova::swf {

struct TagHeader {
    uint16_t code = 0;
    uint32_t length = 0;
};

// Reads one tag header; false when the bytes end inside it.
[[nodiscard]] bool ReadTagHeader(ByteReader& in, TagHeader& out);

struct TagStreamResult {
    std::vector<Tag> tags;
    bool truncated = false;  // the bytes ended inside a tag or no End tag closed the stream
};

// Reads tags until an End tag (kept) or the end of the bytes. A tag whose declared length runs past
// the end of the bytes ends the stream there (`truncated`); what was read before is kept.
// `origin` and `originOffset` only serve to number tags by their place in the file.
struct TagContext;
TagStreamResult ReadTagStream(ByteReader in, const TagContext& context);

}  // namespace kestrova::swf
