/*
 * Turns a parsed shape into paths ready to draw. PrepareShape sorts every edge into ordered maps
 * keyed by fill or line style. It then gives each style group one layer, holding the styles from
 * the group's first index up to the next group's first index. Edges of one style keep their order
 * from the edge list. Line edges form runs that break wherever an edge does not start at the
 * previous end.
 */
#include "movie/render/prepared_shape.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrova::render {

// The piece count grows with the square root of deviation over tolerance, since a curve's error
// falls with the square of the step. Deviation 5 at tolerance 0.2 gives ceil(sqrt(25)) = 5 pieces:
// four inner points plus p1. A non-finite deviation gives a single straight piece, and the count
// is capped at 256.
void FlattenQuad(Point p0, Point c, Point p1, double tolerance, std::vector<Point>& out) {
    double ddx = p0.x - 2 * c.x + p1.x, ddy = p0.y - 2 * c.y + p1.y;
    double deviation = std::sqrt(ddx * ddx + ddy * ddy) / 4;
    int pieces = deviation <= tolerance || !std::isfinite(deviation)
                     ? 1
                     : std::min(256, static_cast<int>(std::ceil(std::sqrt(deviation / tolerance))));
    for (int i = 1; i < pieces; ++i) {
        double t = double(i) / pieces, u = 1 - t;
        out.push_back({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
    out.push_back(p1);
}

namespace {

PathEdge ToPathEdge(const swf::ShapeEdge& e, bool reversed) {
    Point a{double(e.x0), double(e.y0)}, c{double(e.cx), double(e.cy)}, b{double(e.x1), double(e.y1)};
    // Only the end points swap; a quadratic's control point is the same in either direction.
    if (reversed) std::swap(a, b);
    return {a, c, b, e.curved};
}

bool SamePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

}  // namespace

PreparedShape PrepareShape(swf::Shape shape) {
    PreparedShape out;
    // A shape with no style groups is read as one default-built group.
    const auto& groups = shape.styleGroups.empty() ? std::vector<swf::Shape::StyleGroup>{{}} : shape.styleGroups;
    std::map<uint32_t, FillPath> fills;
    std::map<uint32_t, StrokePath> strokes;
    for (const auto& e : shape.edges) {
        // Fill 1 lies on the right of the edge as drawn, fill 0 on its left: reversing the fill 0
        // edges winds every fill's outline the same way.
        if (e.fill1 && e.fill1 != e.fill0) fills[e.fill1].edges.push_back(ToPathEdge(e, false));
        // An edge with the same fill on both sides lies inside that fill and adds nothing to its
        // outline, so it is left out.
        if (e.fill0 && e.fill0 != e.fill1) fills[e.fill0].edges.push_back(ToPathEdge(e, true));
        if (e.line) {
            auto& runs = strokes[e.line].runs;
            PathEdge edge = ToPathEdge(e, false);
            // A new run starts when the style has none yet, or when this edge does not begin where
            // the run's last edge ended.
            if (runs.empty() || !SamePoint(runs.back().back().p1, edge.p0)) runs.emplace_back();
            runs.back().push_back(edge);
        }
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        // The last group takes every style index from its first one upward.
        uint32_t fillEnd = g + 1 < groups.size() ? groups[g + 1].firstFill : UINT32_MAX;
        uint32_t lineEnd = g + 1 < groups.size() ? groups[g + 1].firstLine : UINT32_MAX;
        ShapeLayer layer;
        for (auto it = fills.lower_bound(groups[g].firstFill); it != fills.end() && it->first < fillEnd; ++it) {
            it->second.style = it->first;
            layer.fills.push_back(std::move(it->second));
        }
        for (auto it = strokes.lower_bound(groups[g].firstLine); it != strokes.end() && it->first < lineEnd; ++it) {
            it->second.style = it->first;
            layer.strokes.push_back(std::move(it->second));
        }
        out.layers.push_back(std::move(layer));
    }
    // Glyph outlines carry no bounds of their own: they come from the edges.
    if (shape.bounds == swf::Rect{} && !shape.edges.empty()) {
        swf::Rect& b = shape.bounds;
        // Seeding with the first edge's start keeps a zero from the empty rectangle out of the
        // minimum and maximum.
        b = {shape.edges[0].x0, shape.edges[0].x0, shape.edges[0].y0, shape.edges[0].y0};
        for (const auto& e : shape.edges) {
            for (auto [x, y] : {std::pair{e.x0, e.y0}, std::pair{e.cx, e.cy}, std::pair{e.x1, e.y1}}) {
                b.xMin = std::min(b.xMin, x);
                b.xMax = std::max(b.xMax, x);
                b.yMin = std::min(b.yMin, y);
                b.yMax = std::max(b.yMax, y);
            }
        }
        // The computed box is written to both bounds and edgeBounds.
        shape.edgeBounds = b;
    }
    out.shape = std::move(shape);
    return out;
}

}  // namespace kestrova::render
