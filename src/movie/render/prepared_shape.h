#pragma once
// A shape made ready to draw once per character: the edges of every fill style gathered and wound
// one way, the edges of every line style joined into connected lines. Drawing then only transforms,
// flattens and sweeps.

#include <vector>

#include "movie/render/geometry.h"
#include "movie/swf/shape.h"

namespace kestrova::render {

struct PathEdge {
    Point p0, control, p1;
    bool curved = false;
};

struct FillPath {
    uint32_t style = 0;  // 1-based index into the shape's fills
    std::vector<PathEdge> edges;
};

struct StrokePath {
    uint32_t style = 0;  // 1-based index into the shape's lines
    std::vector<std::vector<PathEdge>> runs;  // each run is connected, end to start
};

struct ShapeLayer {
    std::vector<FillPath> fills;
    std::vector<StrokePath> strokes;
};

struct PreparedShape {
    swf::Shape shape;
    std::vector<ShapeLayer> layers;  // one per style array pair, drawn in order
};

PreparedShape PrepareShape(swf::Shape shape);

// Appends the points of a quadratic curve after p0, so no point strays more than `tolerance`
// from the curve (the distance of a curve from its chord is at most |p0 - 2c + p1| / 4).
void FlattenQuad(Point p0, Point control, Point p1, double tolerance, std::vector<Point>& out);

}  // namespace kestrova::render
