/*
 * Implements the span fillers the rasterizer calls with one row's run of per-pixel coverage. The
 * fillers are a solid colour, a gradient looked up in a 256-entry premultiplied ramp, a sampled
 * bitmap, and a mask writer that keeps the highest coverage seen. Each Span writes directly into
 * the target row from x, so the caller must keep x..x+len inside the target. Gradient and bitmap
 * paints map the first pixel centre through their transform once, then add its first column per
 * pixel instead of transforming each pixel.
 */
#include "movie/render/paint.h"

#include <cmath>

namespace kestrova::render {

void SolidPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    Pixel* row = m_target.Row(y) + x;
    // For an opaque colour, fully covered pixels are replaced outright and skip the blend
    // arithmetic.
    if (m_color.a == 255) {
        for (int i = 0; i < len; ++i) {
            if (coverage[i] == 255) row[i] = m_color;
            else BlendPixel(row[i], m_color, coverage[i]);
        }
        return;
    }
    for (int i = 0; i < len; ++i) BlendPixel(row[i], m_color, coverage[i]);
}

namespace {

// sRGB transfer curves, so gradients in linear interpolation mode blend in linear light.
double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double FromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

}  // namespace

GradientRamp BuildGradientRamp(const swf::Gradient& gradient, const ColorXf& colorXf) {
    GradientRamp ramp{};
    const auto& stops = gradient.stops;
    // With no stops, every ramp entry stays zero, which is fully transparent.
    if (stops.empty()) return ramp;
    bool linear = gradient.interpolation == swf::InterpolationMode::Linear;
    size_t next = 0;
    for (int i = 0; i < 256; ++i) {
        while (next < stops.size() && stops[next].ratio < i) ++next;
        swf::Rgba c;
        // Before the first stop and after the last, the end colours are held.
        if (next == 0) {
            c = stops.front().color;
        } else if (next >= stops.size()) {
            c = stops.back().color;
        } else {
            const auto& a = stops[next - 1];
            const auto& b = stops[next];
            // Worked example: stops at ratios 0 and 255 with i = 51 give t = 0.2.
            double t = b.ratio == a.ratio ? 1 : double(i - a.ratio) / (b.ratio - a.ratio);
            auto mix = [&](uint8_t ca, uint8_t cb, bool isColor) {
                double v;
                // Alpha is always mixed directly; only the colour channels go through linear
                // light.
                if (linear && isColor) v = FromLinear(ToLinear(ca / 255.0) * (1 - t) + ToLinear(cb / 255.0) * t) * 255;
                else v = ca * (1 - t) + cb * t;
                return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
            };
            c = {mix(a.color.r, b.color.r, true), mix(a.color.g, b.color.g, true), mix(a.color.b, b.color.b, true),
                 mix(a.color.a, b.color.a, false)};
        }
        // The colour transform is applied to each entry before premultiplying, so a different
        // transform needs a new ramp.
        ramp[i] = Premultiply(colorXf.Apply(c));
    }
    return ramp;
}

namespace {

// Ratio 0..1 into a ramp index by the spread mode.
template <swf::SpreadMode Spread>
inline int RampIndex(float t) {
    // Repeat keeps the fraction: 1.3 becomes 0.3, and -0.25 becomes 0.75.
    if constexpr (Spread == swf::SpreadMode::Repeat) {
        t -= std::floor(t);
    } else if constexpr (Spread == swf::SpreadMode::Reflect) {
        // Reflect folds with period 2: 1.3 becomes 0.7, and -0.4 becomes 0.4.
        t = std::abs(t);
        t -= 2 * std::floor(t * 0.5f);
        if (t > 1) t = 2 - t;
    }
    // Pad only clamps here, after rounding to the nearest of the 256 entries.
    int i = static_cast<int>(t * 255 + 0.5f);
    return i < 0 ? 0 : i > 255 ? 255 : i;
}

}  // namespace

double GradientPaint::RatioAt(double gx, double gy) const {
    // Gradient space spans -16384..16384 on each axis, so the linear ratio runs from 0 at the left
    // edge to 1 at the right.
    if (m_type == swf::FillType::LinearGradient) return (gx + 16384) / 32768;
    double px = gx / 16384, py = gy / 16384;
    if (m_type == swf::FillType::FocalGradient && m_focal != 0) {
        // The ray from the focal point through p meets the unit circle at F + s(p - F); t = 1/s.
        double fx = m_focal, dx = px - fx, dy = py;
        double dd = dx * dx + dy * dy;
        // At the focal point itself the ratio is 0.
        if (dd < 1e-12) return 0;
        double fd = fx * dx;
        // This is the positive root of |F + s d| = 1. With F at 0.5 and p at (1, 0): d = 0.5, s =
        // 1, and the ratio is 1.
        double s = (-fd + std::sqrt(std::max(0.0, fd * fd - dd * (fx * fx - 1)))) / dd;
        return s > 0 ? 1 / s : 1;
    }
    // For a plain radial gradient, the ratio is the distance from the centre in units of the
    // radius.
    return std::sqrt(px * px + py * py);
}

template <swf::SpreadMode Spread>
void GradientPaint::SpanWith(Pixel* row, int x, int y, int len, const uint8_t* coverage) const {
    Point p = m_toGradient.Apply({x + 0.5, y + 0.5});
    if (m_type == swf::FillType::LinearGradient) {
        // t moves by a fixed step along a row.
        float t = static_cast<float>((p.x + 16384) / 32768), dt = static_cast<float>(m_toGradient.a / 32768);
        for (int i = 0; i < len; ++i, t += dt) BlendPixel(row[i], m_ramp[RampIndex<Spread>(t)], coverage[i]);
        return;
    }
    // A focal gradient whose focal point is 0 is an ordinary radial gradient, so it takes this
    // faster path.
    if (m_type == swf::FillType::RadialGradient || m_focal == 0) {
        float px = static_cast<float>(p.x / 16384), py = static_cast<float>(p.y / 16384);
        const float dx = static_cast<float>(m_toGradient.a / 16384), dy = static_cast<float>(m_toGradient.b / 16384);
        for (int i = 0; i < len; ++i, px += dx, py += dy) {
            BlendPixel(row[i], m_ramp[RampIndex<Spread>(std::sqrt(px * px + py * py))], coverage[i]);
        }
        return;
    }
    // A true focal gradient solves for each pixel in double precision.
    for (int i = 0; i < len; ++i) {
        BlendPixel(row[i], m_ramp[RampIndex<Spread>(static_cast<float>(RatioAt(p.x, p.y)))], coverage[i]);
        p.x += m_toGradient.a;
        p.y += m_toGradient.b;
    }
}

void GradientPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    Pixel* row = m_target.Row(y) + x;
    // The spread mode is chosen once per span, so RampIndex's branch is fixed at compile time.
    switch (m_spread) {
    case swf::SpreadMode::Pad: SpanWith<swf::SpreadMode::Pad>(row, x, y, len, coverage); break;
    case swf::SpreadMode::Reflect: SpanWith<swf::SpreadMode::Reflect>(row, x, y, len, coverage); break;
    case swf::SpreadMode::Repeat: SpanWith<swf::SpreadMode::Repeat>(row, x, y, len, coverage); break;
    }
}

// Coordinates are 16.16 fixed point in bitmap pixels.
inline int BitmapPaint::Wrap(int v, int size) const {
    // Fast path for coordinates in range; the unsigned cast also sends negative values to the slow
    // path.
    if (static_cast<unsigned>(v) < static_cast<unsigned>(size)) return v;
    if (!m_repeat) return v < 0 ? 0 : size - 1;  // a clipped bitmap fill repeats its edge pixels outside it
    // In C++, % can give a negative result: -1 % 4 is -1, which becomes 3.
    v %= size;
    return v < 0 ? v + size : v;
}

inline Pixel BitmapPaint::Sample(int64_t fx, int64_t fy) const {
    const int w = m_bitmap.width;
    const Pixel* pixels = m_bitmap.pixels.data();
    if (!m_smooth) {
        int x = Wrap(static_cast<int>(fx >> 16), w), y = Wrap(static_cast<int>(fy >> 16), m_bitmap.height);
        return pixels[size_t(y) * w + x];
    }
    fx -= 1 << 15;  // sample between pixel centres
    fy -= 1 << 15;
    int x0 = static_cast<int>(fx >> 16), y0 = static_cast<int>(fy >> 16);
    // tx and ty are 8-bit fractions (0..255) between the two neighbouring pixels.
    unsigned tx = static_cast<unsigned>(fx >> 8) & 255, ty = static_cast<unsigned>(fy >> 8) & 255;
    int xa = Wrap(x0, w), xb = Wrap(x0 + 1, w);
    int ya = Wrap(y0, m_bitmap.height), yb = Wrap(y0 + 1, m_bitmap.height);
    const Pixel p00 = pixels[size_t(ya) * w + xa], p10 = pixels[size_t(ya) * w + xb];
    const Pixel p01 = pixels[size_t(yb) * w + xa], p11 = pixels[size_t(yb) * w + xb];
    auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        unsigned top = a * (256 - tx) + b * tx, bottom = c * (256 - tx) + d * tx;
        // Weights total 256 on each axis, so the shift by 16 with half rounding yields 0..255.
        return static_cast<uint8_t>((top * (256 - ty) + bottom * ty + (1 << 15)) >> 16);
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
}

void BitmapPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    // An empty bitmap draws nothing.
    if (m_bitmap.width <= 0 || m_bitmap.height <= 0) return;
    Pixel* row = m_target.Row(y) + x;
    Point p = m_toBitmap.Apply({x + 0.5, y + 0.5});
    // Far outside the bitmap's reach (a broken matrix) the fixed point would overflow: nothing is drawn.
    if (std::abs(p.x) > 1e9 || std::abs(p.y) > 1e9 || std::abs(m_toBitmap.a) > 1e6 || std::abs(m_toBitmap.b) > 1e6) return;
    // Positions advance in 16.16 fixed point; the limits above keep the accumulated sums within
    // int64.
    int64_t fx = std::llround(p.x * 65536), fy = std::llround(p.y * 65536);
    const int64_t dx = std::llround(m_toBitmap.a * 65536), dy = std::llround(m_toBitmap.b * 65536);
    const bool plain = m_colorXf.IsIdentity();
    for (int i = 0; i < len; ++i, fx += dx, fy += dy) {
        Pixel s = Sample(fx, fy);
        // With a colour transform, each sample is unpremultiplied, transformed and premultiplied
        // again.
        if (!plain) s = Premultiply(m_colorXf.Apply(Unpremultiply(s)));
        BlendPixel(row[i], s, coverage[i]);
    }
}

void MaskPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    uint8_t* row = m_mask + size_t(y) * m_stride + x;
    // Max, not blend: overlapping mask shapes do not add up, so coverage 128 over 128 stays 128.
    for (int i = 0; i < len; ++i) row[i] = std::max(row[i], coverage[i]);
}

}  // namespace kestrova::render
