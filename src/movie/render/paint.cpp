#include "movie/render/paint.h"

#include <cmath>

namespace kestrova::render {

void SolidPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    Pixel* row = m_target.Row(y) + x;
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

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double FromLinear(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

}  // namespace

GradientRamp BuildGradientRamp(const swf::Gradient& gradient, const ColorXf& colorXf) {
    GradientRamp ramp{};
    const auto& stops = gradient.stops;
    if (stops.empty()) return ramp;
    bool linear = gradient.interpolation == swf::InterpolationMode::Linear;
    size_t next = 0;
    for (int i = 0; i < 256; ++i) {
        while (next < stops.size() && stops[next].ratio < i) ++next;
        swf::Rgba c;
        if (next == 0) {
            c = stops.front().color;
        } else if (next >= stops.size()) {
            c = stops.back().color;
        } else {
            const auto& a = stops[next - 1];
            const auto& b = stops[next];
            double t = b.ratio == a.ratio ? 1 : double(i - a.ratio) / (b.ratio - a.ratio);
            auto mix = [&](uint8_t ca, uint8_t cb, bool isColor) {
                double v;
                if (linear && isColor) v = FromLinear(ToLinear(ca / 255.0) * (1 - t) + ToLinear(cb / 255.0) * t) * 255;
                else v = ca * (1 - t) + cb * t;
                return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
            };
            c = {mix(a.color.r, b.color.r, true), mix(a.color.g, b.color.g, true), mix(a.color.b, b.color.b, true),
                 mix(a.color.a, b.color.a, false)};
        }
        ramp[i] = Premultiply(colorXf.Apply(c));
    }
    return ramp;
}

double GradientPaint::RatioAt(double gx, double gy) const {
    double t;
    if (m_type == swf::FillType::LinearGradient) {
        t = (gx + 16384) / 32768;
    } else {
        double px = gx / 16384, py = gy / 16384;
        if (m_type == swf::FillType::FocalGradient && m_focal != 0) {
            // The ray from the focal point through p meets the unit circle at F + s(p - F); t = 1/s.
            double fx = m_focal, dx = px - fx, dy = py;
            double dd = dx * dx + dy * dy;
            if (dd < 1e-12) {
                t = 0;
            } else {
                double fd = fx * dx;
                double s = (-fd + std::sqrt(std::max(0.0, fd * fd - dd * (fx * fx - 1)))) / dd;
                t = s > 0 ? 1 / s : 1;
            }
        } else {
            t = std::sqrt(px * px + py * py);
        }
    }
    switch (m_spread) {
    case swf::SpreadMode::Pad: return std::clamp(t, 0.0, 1.0);
    case swf::SpreadMode::Repeat: return t - std::floor(t);
    case swf::SpreadMode::Reflect: {
        double r = std::fmod(std::abs(t), 2.0);
        return r > 1 ? 2 - r : r;
    }
    }
    return std::clamp(t, 0.0, 1.0);
}

void GradientPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    Pixel* row = m_target.Row(y) + x;
    Point p = m_toGradient.Apply({x + 0.5, y + 0.5});
    for (int i = 0; i < len; ++i) {
        double t = RatioAt(p.x, p.y);
        BlendPixel(row[i], m_ramp[static_cast<int>(t * 255 + 0.5)], coverage[i]);
        p.x += m_toGradient.a;
        p.y += m_toGradient.b;
    }
}

Pixel BitmapPaint::Texel(int x, int y) const {
    const int w = m_bitmap.width, h = m_bitmap.height;
    if (m_repeat) {
        x %= w;
        y %= h;
        if (x < 0) x += w;
        if (y < 0) y += h;
    } else {
        // A clipped bitmap fill repeats its edge pixels outside the bitmap.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
    }
    return m_bitmap.pixels[size_t(y) * w + x];
}

Pixel BitmapPaint::Sample(double bx, double by) const {
    if (!m_smooth) return Texel(static_cast<int>(std::floor(bx)), static_cast<int>(std::floor(by)));
    double fx = bx - 0.5, fy = by - 0.5;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    Pixel p00 = Texel(x0, y0), p10 = Texel(x0 + 1, y0), p01 = Texel(x0, y0 + 1), p11 = Texel(x0 + 1, y0 + 1);
    auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return static_cast<uint8_t>(top + (bottom - top) * ty + 0.5);
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
}

void BitmapPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    if (m_bitmap.width <= 0 || m_bitmap.height <= 0) return;
    Pixel* row = m_target.Row(y) + x;
    Point p = m_toBitmap.Apply({x + 0.5, y + 0.5});
    const bool plain = m_colorXf.IsIdentity();
    for (int i = 0; i < len; ++i) {
        Pixel s = Sample(p.x, p.y);
        if (!plain) s = Premultiply(m_colorXf.Apply(Unpremultiply(s)));
        BlendPixel(row[i], s, coverage[i]);
        p.x += m_toBitmap.a;
        p.y += m_toBitmap.b;
    }
}

void MaskPaint::Span(int y, int x, int len, const uint8_t* coverage) {
    uint8_t* row = m_mask + size_t(y) * m_stride + x;
    for (int i = 0; i < len; ++i) row[i] = std::max(row[i], coverage[i]);
}

}  // namespace kestrova::render
