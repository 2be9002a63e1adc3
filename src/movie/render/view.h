#pragma once
// How the control fits a movie into its window, and what it paints behind it.

#include <optional>

#include "movie/render/geometry.h"
#include "movie/swf/records.h"

namespace kestrova::render {

enum class ScaleMode : int { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

struct ViewOptions {
    ScaleMode scaleMode = ScaleMode::ShowAll;
    bool antialias = true;      // Quality 1; 0 draws every pixel fully in or out
    bool transparent = false;   // WMode "Transparent": no background, pixels keep their alpha
    std::optional<swf::Rgba> background;  // replaces the movie's own background colour
    bool operator==(const ViewOptions&) const = default;
};

// Twips of the movie's stage into pixels of a window of the given size: show all and no border
// keep the aspect and centre the stage; exact fit stretches it; no scale shows it at its own size,
// centred.
Transform ViewTransform(const swf::Rect& stage, int width, int height, ScaleMode mode);

}  // namespace kestrova::render
