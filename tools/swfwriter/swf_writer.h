#pragma once
// Writes small movies for tests and the demo: a header, then tags frame by frame.
//   SwfWriter w(6, 550, 400, 12.0);
//   w.Tags().SetBackgroundColor(255, 255, 255).DoAction(ActionAssembler().Trace("hi").Bytes()).ShowFrame();
//   auto bytes = w.Finish(Compression::Zlib);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/swfwriter/byte_writer.h"

namespace kestrova::swfwriter {

struct WMatrix {
    double scaleX = 1, scaleY = 1, rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;  // twips
};

struct WColorTransform {
    int16_t redMult = 256, greenMult = 256, blueMult = 256, alphaMult = 256;
    int16_t redAdd = 0, greenAdd = 0, blueAdd = 0, alphaAdd = 0;
};

struct WClipAction {
    uint32_t events = 0;  // the reader's ClipEvent bits
    std::vector<uint8_t> actions;
    uint8_t keyCode = 0;  // with the KeyPress event
};

struct Place {
    uint16_t depth = 1;
    bool move = false;
    std::optional<uint16_t> characterId;
    std::optional<WMatrix> matrix;
    std::optional<WColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::vector<WClipAction> clipActions;
};

// A stream of tags: the movie's own, or a sprite's. Frame count follows the ShowFrame calls.
class TagListWriter {
public:
    explicit TagListWriter(uint8_t version) : m_version(version) {}

    TagListWriter& Tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader = false);
    TagListWriter& ShowFrame();
    TagListWriter& SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b);
    TagListWriter& FrameLabel(const std::string& name, bool anchor = false);
    TagListWriter& DoAction(const std::vector<uint8_t>& actions);
    TagListWriter& DoInitAction(uint16_t spriteId, const std::vector<uint8_t>& actions);
    // A DefineShape holding one rectangle (twips) filled with a solid colour.
    TagListWriter& DefineRectShape(uint16_t id, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax, uint8_t r,
                                   uint8_t g, uint8_t b);
    TagListWriter& DefineSprite(uint16_t id, const TagListWriter& sprite);  // ends the sprite's list itself
    TagListWriter& PlaceObject(uint16_t characterId, uint16_t depth, const WMatrix& matrix = {});
    TagListWriter& PlaceObject2(const Place& place);
    TagListWriter& RemoveObject(uint16_t characterId, uint16_t depth);
    TagListWriter& RemoveObject2(uint16_t depth);
    TagListWriter& ScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds);
    TagListWriter& ExportAssets(const std::vector<std::pair<uint16_t, std::string>>& assets);
    TagListWriter& FileAttributes(uint32_t flags);
    TagListWriter& Protect();
    TagListWriter& End();

    uint16_t FrameCount() const { return m_frames; }
    std::vector<uint8_t> Bytes() const { return m_out; }

private:
    uint8_t m_version;
    uint16_t m_frames = 0;
    std::vector<uint8_t> m_out;
};

enum class Compression { None, Zlib };

class SwfWriter {
public:
    // Stage size in pixels; the header stores twips.
    SwfWriter(uint8_t version, int widthPixels, int heightPixels, double framesPerSecond);

    TagListWriter& Tags() { return m_tags; }
    // Overrides the frame count that the header will carry (default: the ShowFrame calls).
    void SetFrameCount(uint16_t count) { m_frameCount = count; }
    // The file: header, tags and a closing End tag. Compressed movies get the "CWS" signature.
    std::vector<uint8_t> Finish(Compression compression = Compression::None) const;

private:
    uint8_t m_version;
    int32_t m_widthTwips, m_heightTwips;
    uint16_t m_rate;
    std::optional<uint16_t> m_frameCount;
    TagListWriter m_tags;
};

// Record writers shared with tests that lay out their own bodies.
void WriteRect(ByteWriter& w, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);
void WriteMatrix(ByteWriter& w, const WMatrix& m);
void WriteColorTransformWithAlpha(ByteWriter& w, const WColorTransform& c);
std::vector<uint8_t> PlaceObject2Body(const Place& place, uint8_t version);

// Writes bytes to a file; false when it cannot.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kestrova::swfwriter
