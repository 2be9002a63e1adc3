#pragma once
// Draws what a movie shows into a frame buffer: the display list of the root and its clips, in
// depth order, through their matrices, colour transforms and clip layers, fitted into the buffer
// by the view options. Keep one Renderer per movie view: it caches every character it has drawn.
//
//   render::Renderer renderer;
//   render::FrameBuffer frame(640, 480);
//   renderer.RenderFrame(player, frame, {});     // each time the movie has moved on

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "movie/display/movie_player.h"
#include "movie/render/character_cache.h"
#include "movie/render/frame_buffer.h"
#include "movie/render/rasterizer.h"
#include "movie/render/truetype_fonts.h"
#include "movie/render/view.h"

namespace kestrova::render {

class Renderer {
public:
    // Brings the buffer up to what the movie shows now. Only what changed since the last call is
    // drawn again (the buffer must still hold that call's picture; give the same buffer each
    // time); a new size, new options or another movie draw everything. An empty buffer draws nothing.
    void RenderFrame(const display::MoviePlayer& player, FrameBuffer& frame, const ViewOptions& options);
    // The pixels the last RenderFrame changed (empty when nothing moved): what a host must blit.
    const IntRect& DirtyRect() const { return m_dirty; }
    // Makes the next RenderFrame draw everything (after the buffer was changed by someone else).
    void Invalidate() { m_valid = false; }
    // Engine messages: characters that could not be read (each once).
    void SetDiagnostic(std::function<void(const std::string&)> sink) { m_diagnostic = std::move(sink); }
    // How text fields bound to a variable read it: the variable's full name as scripts write it
    // ("_level0.clip.score", "/clip:score") to its text, nothing when it does not exist (the
    // field then shows its first text). The control wires its GetVariable here.
    using VariableReader = std::function<std::optional<std::string>(const std::string& name)>;
    void SetVariableReader(VariableReader reader) { m_readVariable = std::move(reader); }
    // Where text fields without embedded outlines find their fonts (not owned; null: such text is
    // not drawn). By default the fonts of this system (TrueTypeFontSource::System()).
    void SetDeviceFonts(DeviceFontSource* fonts) { m_deviceFonts = fonts; }

private:
    struct Target {
        FrameBuffer* frame = nullptr;    // colour goes here...
        uint8_t* maskOut = nullptr;      // ...or coverage, when drawing a clip layer
        const uint8_t* mask = nullptr;   // the clip mask in force, one byte per frame pixel
    };
    void DrawObject(const display::DisplayObject& object, const Transform& parent, const ColorXf& parentColor,
                    const Target& target);
    // A character that is not a sprite: shape, text, text field, or a button's up state.
    void DrawCharacter(uint16_t id, uint16_t ratio, const Transform& toDevice, const ColorXf& color,
                       const Target& target, bool insideButton = false);
    void DrawChildren(const display::MovieClip& clip, const Transform& toDevice, const ColorXf& color,
                      const Target& target);
    // `fillOverride` paints every fill of the shape and leaves its lines out (glyphs in their text's colour).
    void DrawShape(const PreparedShape& shape, const Transform& toDevice, const ColorXf& color, const Target& target,
                   const swf::FillStyle* fillOverride = nullptr);
    void FillPathOf(const PreparedShape& shape, const FillPath& path, const IntRect& area, const Transform& toDevice,
                    const ColorXf& color, const Target& target, const swf::FillStyle* fillOverride);
    void DrawStaticText(const swf::StaticText& text, const Transform& toDevice, const ColorXf& color,
                        const Target& target);
    void DrawEditText(const swf::EditText& text, const Transform& toDevice, const ColorXf& color, const Target& target);
    // The text a field shows now: its variable's value, or its first text.
    std::string FieldText(const swf::EditText& text) const;
    FontFace* EditTextFont(const swf::EditText& text);
    void StrokePathOf(const PreparedShape& shape, const StrokePath& path, const IntRect& area,
                      const Transform& toDevice, const ColorXf& color, const Target& target);
    void Sweep(FillRule rule, const swf::FillStyle& fill, const Transform& toDevice, const ColorXf& color,
               const Target& target);
    // What one frame draws, object by object, to find what the next one must draw again.
    struct DrawnItem {
        const display::DisplayObject* object;
        uint16_t characterId;
        uint16_t ratio;
        bool mask;
        Transform toDevice;
        ColorXf color;
        IntRect bounds;
        std::string text;  // what a text field shows
    };
    void CollectItems(const display::DisplayObject& object, const Transform& parent, const ColorXf& parentColor,
                      bool mask, std::vector<DrawnItem>& out);
    IntRect ItemBounds(uint16_t characterId, const Transform& toDevice);
    IntRect ChangedArea(const std::vector<DrawnItem>& now) const;
    std::vector<uint8_t> TakeMaskBuffer();
    void ReportProblems();

    CharacterCache m_cache;
    Rasterizer m_raster;
    ViewOptions m_options;
    double m_viewScale = 1;
    int m_width = 0, m_height = 0;
    IntRect m_clip;  // nothing is drawn outside it (the frame, or a text field's box)
    uint8_t m_version = 0;
    DeviceFontSource* m_deviceFonts = &TrueTypeFontSource::System();
    VariableReader m_readVariable;
    const display::MovieClip* m_parentClip = nullptr;  // the clip whose children are being drawn
    std::vector<std::vector<uint8_t>> m_spareMasks;
    std::vector<DrawnItem> m_drawn;
    IntRect m_dirty;
    bool m_valid = false;
    const display::MoviePlayer* m_player = nullptr;
    const Pixel* m_framePixels = nullptr;
    swf::Rgba m_lastBackground;
    std::function<void(const std::string&)> m_diagnostic;
};

// One frame with a renderer of its own (nothing cached between calls).
void RenderFrame(const display::MoviePlayer& player, FrameBuffer& frame, const ViewOptions& options);

}  // namespace kestrova::render
