#pragma once
// Strokes as filled outlines: every piece of a line (segment, join, cap) becomes a small polygon,
// all wound the same way, so the non-zero rule paints their union.

#include <vector>

#include "movie/render/rasterizer.h"
#include "movie/swf/shape.h"

namespace kestrova::render {

struct StrokeStyle {
    double width = 1;  // device pixels
    swf::CapStyle startCap = swf::CapStyle::Round, endCap = swf::CapStyle::Round;
    swf::JoinStyle join = swf::JoinStyle::Round;
    double miterLimit = 3;
};

// A flattened line in device pixels; `closed` when it ends where it began.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};

// Adds the outline of `line` to the rasterizer (sweep it with FillRule::NonZero).
void StrokePolyline(Rasterizer& raster, const Polyline& line, const StrokeStyle& style);

}  // namespace kestrova::render
