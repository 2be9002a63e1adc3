/*
 * Converts the format's fixed-point matrix and colour transform to floating point, then composes,
 * inverts and applies them. The conversions to pixel colours and device rectangles round and clamp
 * so results fit 8-bit channels and int coordinates.
 */
#include "movie/render/geometry.h"

#include <cmath>

namespace kestrova::render {

Transform Transform::FromMatrix(const swf::Matrix& m) {
    // Scale and skew terms are 16.16 fixed point, where 65536 means 1.0; translations are taken as
    // they are.
    return {m.scaleX / 65536.0, m.rotateSkew0 / 65536.0, m.rotateSkew1 / 65536.0, m.scaleY / 65536.0,
            double(m.translateX), double(m.translateY)};
}

Transform Transform::operator*(const Transform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Transform> Transform::Inverse() const {
    double det = a * d - b * c;
    // Near-singular or non-finite matrices, such as a zero scale, have no inverse.
    if (std::abs(det) < 1e-12 || !std::isfinite(det)) return std::nullopt;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Transform{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

double Transform::LengthScale() const { return std::sqrt(std::abs(a * d - b * c)); }

ColorXf ColorXf::FromSwf(const swf::ColorTransform& t) {
    // Multipliers are 8.8 fixed point, where 256 means 1.0, so alphaMult 128 halves alpha.
    return {t.redMult / 256.0f, t.greenMult / 256.0f, t.blueMult / 256.0f, t.alphaMult / 256.0f,
            float(t.redAdd),    float(t.greenAdd),    float(t.blueAdd),    float(t.alphaAdd)};
}

ColorXf ColorXf::operator*(const ColorXf& i) const {
    // Applying the result equals applying `inner` first: (c * i.m + i.a) * m + a.
    return {rm * i.rm, gm * i.gm, bm * i.bm, am * i.am,
            ra + rm * i.ra, ga + gm * i.ga, ba + bm * i.ba, aa + am * i.aa};
}

static uint8_t Channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

swf::Rgba ColorXf::Apply(swf::Rgba c) const {
    return {Channel(c.r * rm + ra), Channel(c.g * gm + ga), Channel(c.b * bm + ba), Channel(c.a * am + aa)};
}

Pixel Premultiply(swf::Rgba c) {
    // Rounded multiply: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto mul = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

IntRect DeviceBounds(const swf::Rect& r, const Transform& m, double extra) {
    double xs[2] = {double(r.xMin), double(r.xMax)}, ys[2] = {double(r.yMin), double(r.yMax)};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // All four corners are transformed, since rotation or skew can put any of them at an extreme.
    for (double x : xs) {
        for (double y : ys) {
            Point p = m.Apply({x, y});
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    // Clamping to ±1e8 lets huge or infinite coordinates convert to int without overflow.
    auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    return {clampInt(std::floor(x0 - extra)), clampInt(std::floor(y0 - extra)), clampInt(std::ceil(x1 + extra)),
            clampInt(std::ceil(y1 + extra))};
}

}  // namespace kestrova::render
