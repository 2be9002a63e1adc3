#pragma once
// Decoded tags. Byte spans point into the movie's body buffer (see SwfMovie), which outlives them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "movie/swf/records.h"

namespace kestrova::swf {

using Bytes = std::span<const uint8_t>;

// Clip event flags as the classic player numbers them (the first byte of the flags field is the
// low byte here). Movies before version 6 store only the low 16 bits.
namespace ClipEvent {
inline constexpr uint32_t Load = 1u << 0;
inline constexpr uint32_t EnterFrame = 1u << 1;
inline constexpr uint32_t Unload = 1u << 2;
inline constexpr uint32_t MouseMove = 1u << 3;
inline constexpr uint32_t MouseDown = 1u << 4;
inline constexpr uint32_t MouseUp = 1u << 5;
inline constexpr uint32_t KeyDown = 1u << 6;
inline constexpr uint32_t KeyUp = 1u << 7;
inline constexpr uint32_t Data = 1u << 8;
inline constexpr uint32_t Initialize = 1u << 9;
inline constexpr uint32_t Press = 1u << 10;
inline constexpr uint32_t Release = 1u << 11;
inline constexpr uint32_t ReleaseOutside = 1u << 12;
inline constexpr uint32_t RollOver = 1u << 13;
inline constexpr uint32_t RollOut = 1u << 14;
inline constexpr uint32_t DragOver = 1u << 15;
inline constexpr uint32_t DragOut = 1u << 16;
inline constexpr uint32_t KeyPress = 1u << 17;
inline constexpr uint32_t Construct = 1u << 18;
}  // namespace ClipEvent

struct ClipActionRecord {
    uint32_t events = 0;    // ClipEvent bits
    uint8_t keyCode = 0;    // only with ClipEvent::KeyPress
    Bytes actions;          // action bytes of the handler
    Bytes raw;              // the whole record as stored
};

struct ClipActions {
    uint32_t allEvents = 0;
    std::vector<ClipActionRecord> records;
    Bytes raw;              // the whole clip actions field as stored
};

// What only PlaceObject3 carries; kept for the renderer that comes later.
struct PlaceObjectExtras {
    std::optional<std::string> className;
    Bytes filters;                       // the raw filter list (with its count byte), empty when none
    std::optional<uint8_t> blendMode;
    std::optional<uint8_t> cacheAsBitmap;
    std::optional<uint8_t> visible;
    std::optional<Rgba> backgroundColor;
};

// PlaceObject, PlaceObject2 and PlaceObject3 in one shape; `version` says which it was. The rare
// parts sit behind pointers: movies hold hundreds of thousands of these and most are plain moves.
struct PlaceObjectTag {
    uint8_t version = 2;
    bool move = false;      // modify the instance already at `depth` (PlaceObject2/3)
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;
    std::optional<uint16_t> ratio;
    std::optional<uint16_t> clipDepth;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<std::string> name;
    std::unique_ptr<ClipActions> clipActions;
    std::unique_ptr<PlaceObjectExtras> extras;  // PlaceObject3 only
};

struct RemoveObjectTag {
    std::optional<uint16_t> characterId;  // RemoveObject carries one, RemoveObject2 does not
    uint16_t depth = 0;
};

struct ShowFrameTag {};
struct EndTag {};
struct SetBackgroundColorTag { Rgba color; };
struct FrameLabelTag { std::string name; bool anchor = false; };
struct DoActionTag { Bytes actions; };
struct DoInitActionTag { uint16_t spriteId = 0; Bytes actions; };
struct ProtectTag { Bytes data; };
struct EnableDebuggerTag { std::string passwordHash; };
struct ExportAssetsTag { std::vector<std::pair<uint16_t, std::string>> assets; };
struct FileAttributesTag {
    uint32_t flags = 0;
    bool UseNetwork() const { return flags & 0x01; }
    bool ActionScript3() const { return flags & 0x08; }
    bool HasMetadata() const { return flags & 0x10; }
};
struct MetadataTag { std::string xml; };
struct ScriptLimitsTag { uint16_t maxRecursionDepth = 0; uint16_t scriptTimeoutSeconds = 0; };
// Shapes, texts, bitmaps, fonts, sounds and buttons: kept raw with their id for later parts.
struct CharacterTag { uint16_t id = 0; Bytes body; };  // body: the whole tag body, id included

struct Tag;
struct DefineSpriteTag {
    uint16_t id = 0;
    uint16_t frameCount = 0;
    std::vector<Tag> tags;  // its own stream, up to and including its End (when present)
    bool truncated = false; // its stream ended inside a tag header
};

// A tag we keep as stored: unknown codes, codes we do not decode, and known tags whose body
// could not be decoded (`damaged` then says so; the next tag is still read from its declared place).
struct RawTag { bool damaged = false; };

using TagBody = std::variant<RawTag, EndTag, ShowFrameTag, SetBackgroundColorTag, FrameLabelTag, DoActionTag,
                             DoInitActionTag, PlaceObjectTag, RemoveObjectTag, DefineSpriteTag, CharacterTag,
                             ProtectTag, EnableDebuggerTag, ExportAssetsTag, FileAttributesTag, MetadataTag,
                             ScriptLimitsTag>;

struct Tag {
    uint16_t code = 0;
    size_t offset = 0;  // of the tag header, from the start of the file as if uncompressed
    Bytes body;         // exactly the declared length
    TagBody decoded;
};

}  // namespace kestrova::swf
