#include "movie/swf/tag_stream.h"

#include <algorithm>

#include "movie/swf/tag_codes.h"
#include "movie/swf/tag_decode.h"

namespace kestrova::swf {

bool ReadTagHeader(ByteReader& in, TagHeader& out) {
    uint16_t codeAndLength = 0;
    if (!in.U16(codeAndLength)) return false;
    out.code = static_cast<uint16_t>(codeAndLength >> 6);
    out.length = codeAndLength & 0x3F;
    if (out.length == 0x3F) return in.U32(out.length);
    return true;
}

namespace {

// How many tags the stream holds, from their headers alone: sizing the list once saves moving
// hundreds of thousands of tags as it grows. Each tag takes at least two bytes, so this is bounded
// by the input.
size_t CountTags(ByteReader in) {
    size_t count = 0;
    TagHeader header;
    while (!in.AtEnd() && ReadTagHeader(in, header) && in.Skip(header.length)) {
        ++count;
        if (header.code == static_cast<uint16_t>(TagCode::End)) break;
    }
    return count;
}

}  // namespace

TagStreamResult ReadTagStream(ByteReader in, const TagContext& context) {
    TagStreamResult result;
    size_t expected = CountTags(in);
    if (context.tagBudget) expected = std::min(expected, *context.tagBudget);
    result.tags.reserve(expected);
    while (true) {
        if (in.AtEnd()) {
            // Many producers end the outermost stream without an End tag; the movie is still whole.
            result.truncated = context.insideSprite;
            break;
        }
        if (context.tagBudget) {
            if (*context.tagBudget == 0) {
                result.truncated = true;
                break;
            }
            --*context.tagBudget;
        }
        Tag tag;
        tag.offset = static_cast<size_t>(in.Position() - context.origin) + context.originOffset;
        TagHeader header;
        if (!ReadTagHeader(in, header)) {
            // A lone trailing byte or a broken long header.
            result.truncated = true;
            break;
        }
        auto body = in.Take(header.length);
        if (!body) {
            result.truncated = true;
            break;
        }
        tag.code = header.code;
        tag.body = body->Rest();
        auto decoded = DecodeTag(tag.code, tag.body, context);
        if (decoded.ok()) {
            tag.decoded = std::move(decoded.value());
        } else {
            tag.decoded = RawTag{true};
        }
        bool isEnd = tag.code == static_cast<uint16_t>(TagCode::End);
        result.tags.push_back(std::move(tag));
        if (isEnd) break;
    }
    return result;
}

}  // namespace kestrova::swf
