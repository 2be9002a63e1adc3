#pragma once
// Affine transforms, colour transforms and pixel rectangles in the renderer's floating point form.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "movie/swf/records.h"

namespace kestrova::render {

struct Point {
    double x = 0, y = 0;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty: the format's MATRIX with its terms as plain numbers.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform FromMatrix(const swf::Matrix& m);
    static Transform Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // This transform applied after `inner`.
    Transform operator*(const Transform& inner) const;
    Point Apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    std::optional<Transform> Inverse() const;
    // How much the transform scales lengths on average (the square root of its area factor).
    double LengthScale() const;
    bool operator==(const Transform&) const = default;
};

// Premultiplied colour, 0..255 per channel.
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Multiply terms as factors, add terms in 0..255 units: c' = c * mult + add, clamped.
struct ColorXf {
    float rm = 1, gm = 1, bm = 1, am = 1;
    float ra = 0, ga = 0, ba = 0, aa = 0;

    static ColorXf FromSwf(const swf::ColorTransform& t);
    // This transform applied after `inner`.
    ColorXf operator*(const ColorXf& inner) const;
    bool operator==(const ColorXf&) const = default;
    bool IsIdentity() const { return rm == 1 && gm == 1 && bm == 1 && am == 1 && ra == 0 && ga == 0 && ba == 0 && aa == 0; }
    // Only the alpha can end up above zero: a transform that leaves nothing visible.
    bool HidesEverything() const { return am <= 0 && aa <= 0; }
    swf::Rgba Apply(swf::Rgba c) const;
};

Pixel Premultiply(swf::Rgba c);

// Pixels [x0, x1) x [y0, y1).
struct IntRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    IntRect Intersect(const IntRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    IntRect Union(const IntRect& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool operator==(const IntRect&) const = default;
};

// The pixels a rectangle in twips covers once transformed (rounded outward, one pixel of margin
// for anti-aliasing and strokes).
IntRect DeviceBounds(const swf::Rect& twips, const Transform& toDevice, double extraPixels = 1);

}  // namespace kestrova::render
