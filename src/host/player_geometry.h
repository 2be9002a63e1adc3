#pragma once
// Where the window player's form goes and how the movie maps onto it. Forms measure in twips; the
// arithmetic stays in twips (real numbers) and turns into pixels last, once, so a window is never a
// pixel off from its percent place.

#include <array>
#include <cstdint>

#include "platform/twips.h"
#include "startup/process_state.h"
#include "startup/settings_record.h"

namespace kestrova {

// The primary screen as the forms layer sees it.
struct ScreenTwips {
    double twipsPerPixelX = 15, twipsPerPixelY = 15;
    double width = 0, height = 0;   // twips
};

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
};

// What the freshly loaded movie form tells about itself.
struct FreshForm {
    double frameX = 0, frameY = 0;            // outer minus client size, twips (0 without a border)
    double width = 0, height = 0;             // its design outer size, twips
    int32_t dialogFrameX = 0, dialogFrameY = 0;  // the system's dialog frame, pixels
};

// The frame allowances: the fresh form's, or for a bordered window without a title bar
// 2 x (dialog frame + 1) pixels on each axis.
void FrameAllowance(const PlayerSettings& settings, const ScreenTwips& screen, const FreshForm& form,
                    double& frameX, double& frameY);

// The form's outer size and place: the client size by SizeMode plus the frame allowance, placed at
// PosXPercent / PosYPercent of the room the screen leaves.
TwipsRect PlaceMovieForm(const PlayerSettings& settings, const ScreenTwips& screen, const FreshForm& form);

// The movie-to-window transform. movieWidth/movieHeight are the movie's frame size in pixels (-1
// when unreadable: the identity transform then); client and control sizes are the form's client
// area and the control's size, in twips.
struct AdjustInput {
    int32_t scaleMode = 0, sizeMode = 1;
    int32_t movieWidth = -1, movieHeight = -1;
    double clientWidth = 0, clientHeight = 0;
    double controlWidth = 0, controlHeight = 0;
    ScreenTwips screen;
};
MovieTransform AdjustTransform(const AdjustInput& in);

// Move and Resize: the new place or outer size in twips from pixel arguments; kNotGiven keeps the
// present value.
double PlaceFromPixels(int32_t pixels, double present, double twipsPerPixel);

// The "/RubberBand" shape: four rectangles (left, top, right, bottom; right and bottom exclusive)
// forming a frame two pixels wide around a window of wp x hp pixels.
using PixelBox = std::array<int32_t, 4>;
std::array<PixelBox, 4> RubberBandBoxes(int32_t wp, int32_t hp);

}  // namespace kestrova
