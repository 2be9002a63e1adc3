/*
 * Decodes the three PlaceObject tag bodies into one PlaceObjectTag. DecodePlaceObject reads the
 * fixed first form. DecodePlaceObject2 and DecodePlaceObject3 read their flag bytes and depth, and
 * PlaceObject3 also creates its extras and reads an optional class name; both then hand the rest
 * to ReadPlaceFields, which reads each optional field in stored order as its flag asks. The
 * PlaceObject3 filter list is measured with FilterSize and kept as raw bytes. Clip actions come
 * last and go to DecodeClipActions, whose event flags widen from 16 to 32 bits at movie version 6.
 */
#include "movie/swf/tag_decode.h"

namespace kestrova::swf {

namespace {

// The size in bytes of one filter after its id byte, or 0 for an id we do not know.
size_t FilterSize(uint8_t id, ByteReader peek) {
    switch (id) {
    case 0: return 23;  // drop shadow
    case 1: return 9;   // blur
    case 2: return 15;  // glow
    case 3: return 27;  // bevel
    case 4:             // gradient glow
    // The size counts the colour count byte itself, then 5 bytes per colour and 19 more, so 2
    // colours give 1 + 10 + 19 = 30; a count that cannot be read gives 0, which the caller treats
    // as failure.
    case 7: {           // gradient bevel: a colour count, then colours and ratios
        uint8_t colors = 0;
        if (!peek.U8(colors)) return 0;
        return 1 + 5u * colors + 19;
    }
    // Both dimension bytes are counted in the size: a 3 by 3 matrix gives 2 + 8 + 36 + 4 + 1 = 51,
    // and a zero dimension leaves only the 15 fixed bytes.
    case 5: {  // convolution: a matrix of floats sized by its first two bytes
        uint8_t x = 0, y = 0;
        if (!peek.U8(x) || !peek.U8(y)) return 0;
        return 2 + 8 + 4u * x * y + 4 + 1;
    }
    case 6: return 80;  // colour matrix: 20 floats
    default: return 0;
    }
}

// The filter list of PlaceObject3, kept raw: only its length is worked out here.
bool TakeFilterList(ByteReader& in, Bytes& out) {
    // The kept bytes run from the count byte to the end of the last filter, so one blur filter
    // keeps 1 + 1 + 9 = 11 bytes; on any failure `out` is left untouched.
    const uint8_t* start = in.Position();
    size_t before = in.Remaining();
    uint8_t count = 0;
    if (!in.U8(count)) return false;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t id = 0;
        if (!in.U8(id)) return false;
        size_t size = FilterSize(id, in);
        // An unknown id has no size, so the list cannot be walked past it and the whole tag fails
        // as truncated.
        if (size == 0 || !in.Skip(size)) return false;
    }
    out = Bytes(start, before - in.Remaining());
    return true;
}

// Before movie version 6 the flags are 16 bits, widened here with their high bits zero.
bool ReadEventFlags(ByteReader& in, uint8_t version, uint32_t& out) {
    if (version >= 6) return in.U32(out);
    uint16_t flags = 0;
    if (!in.U16(flags)) return false;
    out = flags;
    return true;
}

// The fields PlaceObject2 and PlaceObject3 share, from the character id on, in stored order.
Result<PlaceObjectTag> ReadPlaceFields(ByteReader& in, PlaceObjectTag& tag, uint8_t flags, uint8_t flags3,
                                       uint8_t version, uint16_t code) {
    // Each bit of the first flags byte guards one field; a field whose bit is clear keeps the
    // tag's default and takes no bytes.
    bool hasClipActions = flags & 0x80, hasClipDepth = flags & 0x40, hasName = flags & 0x20;
    bool hasRatio = flags & 0x10, hasColor = flags & 0x08, hasMatrix = flags & 0x04, hasCharacter = flags & 0x02;
    if (hasCharacter) {
        uint16_t id = 0;
        if (!in.U16(id)) return TagTruncated("PlaceObject character id", code);
        tag.characterId = id;
    }
    if (hasMatrix) {
        Matrix m;
        if (!ReadMatrix(in, m)) return TagTruncated("PlaceObject matrix", code);
        tag.matrix = m;
    }
    if (hasColor) {
        ColorTransform c;
        if (!ReadColorTransformWithAlpha(in, c)) return TagTruncated("PlaceObject color transform", code);
        tag.colorTransform = c;
    }
    if (hasRatio) {
        uint16_t ratio = 0;
        if (!in.U16(ratio)) return TagTruncated("PlaceObject ratio", code);
        tag.ratio = ratio;
    }
    if (hasName) {
        std::string name;
        if (!ReadString(in, name)) return TagTruncated("PlaceObject name", code);
        tag.name = std::move(name);
    }
    if (hasClipDepth) {
        uint16_t clipDepth = 0;
        if (!in.U16(clipDepth)) return TagTruncated("PlaceObject clip depth", code);
        tag.clipDepth = clipDepth;
    }
    // Only DecodePlaceObject3 creates `extras`, so PlaceObject2 never reads these fields.
    if (tag.extras) {
        PlaceObjectExtras& extras = *tag.extras;
        if (flags3 & 0x01) {
            if (!TakeFilterList(in, extras.filters)) return TagTruncated("PlaceObject3 filters", code);
        }
        uint8_t byte = 0;
        if (flags3 & 0x02) {
            if (!in.U8(byte)) return TagTruncated("PlaceObject3 blend mode", code);
            extras.blendMode = byte;
        }
        // Unlike every other field here, a missing byte is not an error.
        if (flags3 & 0x04) {
            // Some producers set the flag and leave the byte out; the classic player then caches.
            extras.cacheAsBitmap = in.U8(byte) ? byte : uint8_t{1};
        }
        if (flags3 & 0x20) {
            if (!in.U8(byte)) return TagTruncated("PlaceObject3 visible", code);
            extras.visible = byte;
        }
        if (flags3 & 0x40) {
            Rgba color;
            if (!ReadRgba(in, color)) return TagTruncated("PlaceObject3 background", code);
            extras.backgroundColor = color;
        }
    }
    // Clip actions are read with the movie version, which sets the width of their event flags.
    if (hasClipActions) {
        TRY_ASSIGN(ClipActions actions, DecodeClipActions(in, version));
        tag.clipActions = std::make_unique<ClipActions>(std::move(actions));
    }
    // `tag` holds unique pointers and is a reference here, so it has to be moved into the Result.
    return std::move(tag);
}

}  // namespace

// Reads a reserved 16-bit field and the union of all events, then records until a zero event word
// or the end of the bytes. `raw` keeps the whole list and each record's `raw` its own flags, size
// and body; errors carry detail 0 because no tag code is known here.
Result<ClipActions> DecodeClipActions(ByteReader& in, uint8_t version) {
    ClipActions result;
    const uint8_t* start = in.Position();
    size_t before = in.Remaining();
    uint16_t reserved = 0;
    if (!in.U16(reserved) || !ReadEventFlags(in, version, result.allEvents)) return TagTruncated("clip actions header", 0);
    while (true) {
        if (in.AtEnd()) break;  // tolerated: a list that ends without its zero end flag
        const uint8_t* recordStart = in.Position();
        ClipActionRecord record;
        if (!ReadEventFlags(in, version, record.events)) return TagTruncated("clip action flags", 0);
        if (record.events == 0) break;
        uint32_t size = 0;
        if (!in.U32(size)) return TagTruncated("clip action size", 0);
        // The key code and action bytes come only from the `size` bytes taken here, and reading
        // resumes after them.
        auto body = in.Take(size);
        if (!body) return TagTruncated("clip action record", 0);
        // The key code byte exists only in records whose events include a key press, and it sits
        // before the actions.
        if (record.events & ClipEvent::KeyPress) {
            if (!body->U8(record.keyCode)) return TagTruncated("clip action key code", 0);
        }
        record.actions = body->Rest();
        record.raw = Bytes(recordStart, static_cast<size_t>(in.Position() - recordStart));
        result.records.push_back(record);  // each record took at least six bytes: bounded by the body
    }
    result.raw = Bytes(start, before - in.Remaining());
    return result;
}

Result<PlaceObjectTag> DecodePlaceObject(Bytes body) {
    ByteReader in(body);
    PlaceObjectTag tag;
    tag.version = 1;
    uint16_t id = 0;
    Matrix m;
    if (!in.U16(id) || !in.U16(tag.depth) || !ReadMatrix(in, m)) return TagTruncated("PlaceObject", 4);
    tag.characterId = id;
    tag.matrix = m;
    if (!in.AtEnd()) {
        ColorTransform c;
        if (ReadColorTransform(in, c)) tag.colorTransform = c;  // an unreadable trailing transform is ignored
    }
    return tag;
}

Result<PlaceObjectTag> DecodePlaceObject2(Bytes body, uint8_t version) {
    ByteReader in(body);
    PlaceObjectTag tag;
    tag.version = 2;
    uint8_t flags = 0;
    // ReadPlaceFields decodes the other bits of this same byte; with `flags3` 0 and no extras,
    // PlaceObject2 reads no PlaceObject3 field.
    if (!in.U8(flags) || !in.U16(tag.depth)) return TagTruncated("PlaceObject2 header", 26);
    tag.move = flags & 0x01;
    return ReadPlaceFields(in, tag, flags, 0, version, 26);
}

Result<PlaceObjectTag> DecodePlaceObject3(Bytes body, uint8_t version) {
    ByteReader in(body);
    PlaceObjectTag tag;
    tag.version = 3;
    uint8_t flags = 0, flags3 = 0;
    if (!in.U8(flags) || !in.U8(flags3) || !in.U16(tag.depth)) return TagTruncated("PlaceObject3 header", 70);
    tag.move = flags & 0x01;
    tag.extras = std::make_unique<PlaceObjectExtras>();
    bool hasClassName = flags3 & 0x08, hasImage = flags3 & 0x10, hasCharacter = flags & 0x02;
    // The class name comes right after the depth, ahead of the character id, and is read when its
    // own flag is set or when both the image and character flags are set.
    if (hasClassName || (hasImage && hasCharacter)) {
        std::string className;
        if (!ReadString(in, className)) return TagTruncated("PlaceObject3 class name", 70);
        tag.extras->className = std::move(className);
    }
    return ReadPlaceFields(in, tag, flags, flags3, version, 70);
}

}  // namespace kestrova::swf
