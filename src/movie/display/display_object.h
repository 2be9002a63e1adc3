#pragma once
// One entry of a display list: what a PlaceObject put at a depth, with the values the renderer
// will need later. Sprites are MovieClips (movie_clip.h); every other character is a plain object.

#include <cstdint>
#include <optional>
#include <string>

#include "movie/swf/records.h"

namespace kestrova::display {

class MovieClip;

// Depths: timeline tags use 1..65535; scripts number depths from -16384, so a script depth d sits
// at d + kScriptDepthOffset here and timeline depths stay below script-created ones (depth 0 and up).
inline constexpr int32_t kScriptDepthOffset = 16384;

class MoviePlayer;

class DisplayObject {
public:
    DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();
    virtual MovieClip* AsClip() { return nullptr; }
    // Counts this object against the player's limit for as long as it lives.
    void CountIn(MoviePlayer& player);

    int32_t depth = 0;
    uint16_t characterId = 0;
    std::string name;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    uint16_t ratio = 0;
    std::optional<uint16_t> clipDepth;
    bool visible = true;
    bool placedByScript = false;       // duplicateMovieClip: the timeline never removes it
    bool transformedByScript = false;  // _x, _alpha, ...: the timeline no longer moves it
    std::optional<swf::Rect> bounds;   // own bounds in twips, for shapes and texts

private:
    MoviePlayer* m_countedBy = nullptr;
};

}  // namespace kestrova::display
