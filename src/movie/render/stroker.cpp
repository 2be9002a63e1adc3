/*
 * Turns a flattened line into small polygons for the rasterizer: a rectangle for each segment, a
 * piece at each inner point for the join, and a piece at each open end for the cap. AddPolygon
 * sends each piece with its edges ordered by the sign of its area. That way every piece winds the
 * same way, and under the non-zero rule overlaps add up instead of cancelling. Width, caps, join
 * and miter limit come from StrokeStyle, and all points are in device pixels.
 */
#include "movie/render/stroker.h"

#include <cmath>
#include <numbers>

namespace kestrova::render {

namespace {

void AddPolygon(Rasterizer& raster, const Point* pts, size_t n) {
    // The shoelace sum gives twice the signed area, and its sign tells which way the points run. A
    // polygon with zero area adds nothing and is skipped.
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        if (area > 0) raster.AddLine(pts[i], pts[j]);
        else raster.AddLine(pts[j], pts[i]);
    }
}

void AddCircle(Rasterizer& raster, Point c, double r) {
    // Aims for about 1.5 pixels of circumference per piece, kept between 8 and 128 pieces. For
    // example, r = 10 gives ceil(41.9) = 42 pieces.
    int pieces = std::clamp(static_cast<int>(std::ceil(std::numbers::pi * r / 0.75)), 8, 128);
    std::vector<Point> pts(pieces);
    for (int i = 0; i < pieces; ++i) {
        double a = 2 * std::numbers::pi * i / pieces;
        pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
    AddPolygon(raster, pts.data(), pts.size());
}

Point Normal(Point a, Point b, double r) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) return {0, 0};
    // The segment's direction turned a quarter turn and scaled to length r: the offset from the
    // centre line to one edge of the stroke. A zero-length segment gives no offset.
    return {-dy / len * r, dx / len * r};
}

void AddJoin(Rasterizer& raster, Point prev, Point at, Point next, const StrokeStyle& style, double r) {
    if (style.join == swf::JoinStyle::Round) {
        AddCircle(raster, at, r);
        return;
    }
    Point n0 = Normal(prev, at, r), n1 = Normal(at, next, r);
    // The outer side is the one the next segment turns away from.
    double turn = n0.x * (next.x - at.x) + n0.y * (next.y - at.y);
    double side = turn > 0 ? -1 : 1;
    Point o0{at.x + side * n0.x, at.y + side * n0.y}, o1{at.x + side * n1.x, at.y + side * n1.y};
    if (style.join == swf::JoinStyle::Miter) {
        double mx = n0.x + n1.x, my = n0.y + n1.y, ml = std::hypot(mx, my);
        if (ml > 1e-9) {
            // The cosine of half the angle between the two normals; 1/cosHalf is the miter length
            // divided by r. A right-angle corner gives 0.707 and a ratio of 1.414, within the
            // default limit of 3. Sharper corners that pass the limit fall through to a bevel.
            double cosHalf = (mx * n0.x + my * n0.y) / (ml * r);
            if (cosHalf > 1e-6 && 1 / cosHalf <= style.miterLimit) {
                double len = r / cosHalf;
                Point tip{at.x + side * mx / ml * len, at.y + side * my / ml * len};
                Point quad[4] = {at, o0, tip, o1};
                AddPolygon(raster, quad, 4);
                return;
            }
        }
    }
    // The bevel closes the gap on the outer side only; the overlapping segment rectangles already
    // cover the inner side.
    Point tri[3] = {at, o0, o1};
    AddPolygon(raster, tri, 3);
}

void AddCap(Rasterizer& raster, Point end, Point from, swf::CapStyle cap, double r) {
    if (cap == swf::CapStyle::Round) {
        AddCircle(raster, end, r);
    } else if (cap == swf::CapStyle::Square) {
        // Square caps reach r past the end along the line's direction. Any other cap that is not
        // round adds nothing.
        double dx = end.x - from.x, dy = end.y - from.y, len = std::hypot(dx, dy);
        if (len == 0) return;
        Point d{dx / len * r, dy / len * r}, n{-d.y, d.x};
        Point quad[4] = {{end.x + n.x, end.y + n.y}, {end.x + n.x + d.x, end.y + n.y + d.y},
                         {end.x - n.x + d.x, end.y - n.y + d.y}, {end.x - n.x, end.y - n.y}};
        AddPolygon(raster, quad, 4);
    }
}

}  // namespace

void StrokePolyline(Rasterizer& raster, const Polyline& line, const StrokeStyle& style) {
    // Points that repeat add nothing and would give segments without a direction.
    std::vector<Point> pts;
    pts.reserve(line.points.size());
    for (const Point& p : line.points) {
        // A point is dropped only when it lies within 1e-9 of the last kept point; points further
        // back are not compared.
        if (pts.empty() || std::abs(p.x - pts.back().x) > 1e-9 || std::abs(p.y - pts.back().y) > 1e-9) pts.push_back(p);
    }
    const double r = style.width / 2;
    if (pts.size() == 1) {
        // A lone point shows only as a dot, and only when the start cap is round.
        if (style.startCap == swf::CapStyle::Round) AddCircle(raster, pts[0], r);
        return;
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Point n = Normal(pts[i], pts[i + 1], r);
        Point quad[4] = {{pts[i].x + n.x, pts[i].y + n.y}, {pts[i + 1].x + n.x, pts[i + 1].y + n.y},
                         {pts[i + 1].x - n.x, pts[i + 1].y - n.y}, {pts[i].x - n.x, pts[i].y - n.y}};
        AddPolygon(raster, quad, 4);
    }
    for (size_t i = 1; i + 1 < pts.size(); ++i) AddJoin(raster, pts[i - 1], pts[i], pts[i + 1], style, r);
    if (line.closed && pts.size() > 2) {
        // A closed line ends on its first point, so the join there links the last segment to the
        // first one, which runs to pts[1]. No caps are drawn.
        AddJoin(raster, pts[pts.size() - 2], pts.back(), pts[1], style, r);
        return;
    }
    AddCap(raster, pts.front(), pts[1], style.startCap, r);
    AddCap(raster, pts.back(), pts[pts.size() - 2], style.endCap, r);
}

}  // namespace kestrova::render
