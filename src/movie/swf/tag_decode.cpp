/*
 * Turns one tag's code and body into a TagBody. DecodeTag reads the fixed fields of the tags it
 * knows. It hands the PlaceObject family to their own decoders and DefineSprite to DecodeSprite,
 * which reads a nested tag stream; other codes become a CharacterTag or a RawTag. A short body
 * yields an Error built by TagTruncated, which the stream reader turns into a damaged RawTag.
 */
#include "movie/swf/tag_decode.h"

#include "movie/swf/tag_codes.h"
#include "movie/swf/tag_stream.h"

namespace kestrova::swf {

// With `where` "X" and code 7 the message is "X: truncated (tag 7)"; code 0 drops the bracketed
// part.
Error TagTruncated(const char* where, uint16_t code) {
    std::string text = std::string(where) + ": truncated";
    if (code != 0) text += " (tag " + std::to_string(code) + ")";
    return Fail(std::move(text), ErrorCode::Truncated);
}

namespace {


// Only the id and frame count can fail. The nested stream never errors, so an unterminated sprite
// body still decodes, with `truncated` taken from the stream.
Result<TagBody> DecodeSprite(Bytes body, const TagContext& context) {
    ByteReader in(body);
    DefineSpriteTag sprite;
    if (!in.U16(sprite.id) || !in.U16(sprite.frameCount)) return TagTruncated("DefineSprite header", 39);
    // The copy keeps version, origin and the tagBudget pointer, so inner tags get offsets in the
    // file and spend the same movie-wide budget. insideSprite keeps a nested DefineSprite raw.
    TagContext inner = context;
    inner.insideSprite = true;
    auto stream = ReadTagStream(in, inner);
    sprite.tags = std::move(stream.tags);
    sprite.truncated = stream.truncated;
    return TagBody{std::move(sprite)};
}

Result<TagBody> DecodeExportAssets(Bytes body) {
    ByteReader in(body);
    uint16_t count = 0;
    if (!in.U16(count)) return TagTruncated("ExportAssets count", 56);
    ExportAssetsTag tag;
    // Each entry takes at least three bytes (id and an empty name), so the count alone never sizes.
    tag.assets.reserve(std::min<size_t>(count, in.Remaining() / 3));
    // One entry that ends early fails the whole tag, discarding the entries already read.
    for (uint16_t i = 0; i < count; ++i) {
        std::pair<uint16_t, std::string> entry;
        if (!in.U16(entry.first) || !ReadString(in, entry.second)) return TagTruncated("ExportAssets entry", 56);
        tag.assets.push_back(std::move(entry));
    }
    return TagBody{std::move(tag)};
}

}  // namespace

// Bytes after the fields a case reads are not checked; only bodies that are too short fail.
Result<TagBody> DecodeTag(uint16_t code, Bytes body, const TagContext& context) {
    ByteReader in(body);
    switch (static_cast<TagCode>(code)) {
    case TagCode::End: return TagBody{EndTag{}};
    case TagCode::ShowFrame: return TagBody{ShowFrameTag{}};
    case TagCode::SetBackgroundColor: {
        SetBackgroundColorTag tag;
        if (!ReadRgb(in, tag.color)) return TagTruncated("SetBackgroundColor", code);
        return TagBody{tag};
    }
    case TagCode::FrameLabel: {
        FrameLabelTag tag;
        if (!ReadString(in, tag.name)) return TagTruncated("FrameLabel name", code);
        uint8_t anchor = 0;
        // Any byte other than 1, or no byte at all, leaves anchor false.
        tag.anchor = in.U8(anchor) && anchor == 1;  // the anchor byte exists from version 6 on
        return TagBody{std::move(tag)};
    }
    // The whole body is the action bytes, kept as a span and not parsed here.
    case TagCode::DoAction: return TagBody{DoActionTag{body}};
    case TagCode::DoInitAction: {
        DoInitActionTag tag;
        if (!in.U16(tag.spriteId)) return TagTruncated("DoInitAction sprite id", code);
        tag.actions = in.TakeRest();
        return TagBody{tag};
    }
    case TagCode::PlaceObject: {
        TRY_ASSIGN(PlaceObjectTag tag, DecodePlaceObject(body));
        return TagBody{std::move(tag)};
    }
    case TagCode::PlaceObject2: {
        TRY_ASSIGN(PlaceObjectTag tag, DecodePlaceObject2(body, context.version));
        return TagBody{std::move(tag)};
    }
    case TagCode::PlaceObject3: {
        TRY_ASSIGN(PlaceObjectTag tag, DecodePlaceObject3(body, context.version));
        return TagBody{std::move(tag)};
    }
    case TagCode::RemoveObject: {
        RemoveObjectTag tag;
        uint16_t id = 0;
        if (!in.U16(id) || !in.U16(tag.depth)) return TagTruncated("RemoveObject", code);
        tag.characterId = id;
        return TagBody{tag};
    }
    case TagCode::RemoveObject2: {
        RemoveObjectTag tag;
        if (!in.U16(tag.depth)) return TagTruncated("RemoveObject2", code);
        return TagBody{tag};
    }
    case TagCode::DefineSprite:
        // Kept undecoded but not marked damaged, which limits the recursion to one level of
        // sprites.
        if (context.insideSprite) return TagBody{RawTag{}};
        return DecodeSprite(body, context);
    case TagCode::Protect: return TagBody{ProtectTag{body}};
    case TagCode::EnableDebugger:
    case TagCode::EnableDebugger2: {
        EnableDebuggerTag tag;
        // EnableDebugger2 has two leading bytes that are skipped unread; both codes then share the
        // password read.
        if (code == static_cast<uint16_t>(TagCode::EnableDebugger2) && !in.Skip(2)) return TagTruncated("EnableDebugger2", code);
        // An empty body means no password.
        if (!in.AtEnd() && !ReadString(in, tag.passwordHash)) return TagTruncated("EnableDebugger password", code);
        return TagBody{std::move(tag)};
    }
    case TagCode::ExportAssets: return DecodeExportAssets(body);
    case TagCode::FileAttributes: {
        FileAttributesTag tag;
        if (!in.U32(tag.flags)) return TagTruncated("FileAttributes", code);
        return TagBody{tag};
    }
    case TagCode::Metadata: {
        MetadataTag tag;
        if (!ReadString(in, tag.xml)) {
            // Some producers leave out the terminator; the whole body is the text then.
            tag.xml.assign(reinterpret_cast<const char*>(body.data()), body.size());
        }
        return TagBody{std::move(tag)};
    }
    case TagCode::ScriptLimits: {
        ScriptLimitsTag tag;
        if (!in.U16(tag.maxRecursionDepth) || !in.U16(tag.scriptTimeoutSeconds)) return TagTruncated("ScriptLimits", code);
        return TagBody{tag};
    }
    default: break;
    }
    // Reached only by codes the switch does not handle. The body is kept whole, id included, and
    // fails only when shorter than two bytes.
    if (DefinesCharacter(code)) {
        CharacterTag tag;
        if (!in.U16(tag.id)) return TagTruncated("character id", code);
        tag.body = body;
        return TagBody{tag};
    }
    // Undamaged; damage is marked only when a decoder returns an Error.
    return TagBody{RawTag{}};
}

}  // namespace kestrova::swf
