/*
 * Maps a movie's stage, stored in twips, to window pixels by picking per-axis scales from the
 * scale mode and then centring the scaled stage.
 */
#include "movie/render/view.h"

#include <algorithm>

namespace kestrova::render {

Transform ViewTransform(const swf::Rect& stage, int width, int height, ScaleMode mode) {
    // The floor of one pixel keeps an empty or inverted stage from dividing by zero.
    double stageW = std::max(1.0, (stage.xMax - stage.xMin) / 20.0);
    double stageH = std::max(1.0, (stage.yMax - stage.yMin) / 20.0);
    double sx = width / stageW, sy = height / stageH;
    switch (mode) {
    case ScaleMode::ShowAll: sx = sy = std::min(sx, sy); break;
    case ScaleMode::NoBorder: sx = sy = std::max(sx, sy); break;
    case ScaleMode::ExactFit: break;
    case ScaleMode::NoScale: sx = sy = 1; break;
    }
    // Example: a 550×400 stage in an 1100×600 window under ShowAll scales by 1.5, giving offsets
    // 137.5 and 0. NoBorder's larger scale can make an offset negative.
    double offsetX = (width - stageW * sx) / 2, offsetY = (height - stageH * sy) / 2;
    return Transform::Translate(offsetX - stage.xMin / 20.0 * sx, offsetY - stage.yMin / 20.0 * sy) *
           Transform::Scale(sx / 20, sy / 20);
}

}  // namespace kestrova::render
