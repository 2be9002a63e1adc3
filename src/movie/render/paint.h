#pragma once
// What fills the covered runs: a solid colour, a gradient, a bitmap, or a mask being built.

#include <array>
#include <cstdint>
#include <vector>

#include "movie/render/frame_buffer.h"
#include "movie/render/rasterizer.h"
#include "movie/swf/shape.h"

namespace kestrova::render {

// A decoded bitmap: premultiplied pixels, rows top down.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
};

class SolidPaint final : public SpanSink {
public:
    SolidPaint(FrameBuffer& target, Pixel color) : m_target(target), m_color(color) {}
    void Span(int y, int x, int len, const uint8_t* coverage) override;

private:
    FrameBuffer& m_target;
    Pixel m_color;
};

// 256 premultiplied colours from ratio 0 to 255, with the colour transform already applied.
using GradientRamp = std::array<Pixel, 256>;
GradientRamp BuildGradientRamp(const swf::Gradient& gradient, const ColorXf& colorXf);

class GradientPaint final : public SpanSink {
public:
    // `toGradient` maps device pixels into the gradient square (-16384..16384 on both axes).
    GradientPaint(FrameBuffer& target, const GradientRamp& ramp, swf::FillType type, const swf::Gradient& gradient,
                  const Transform& toGradient)
        : m_target(target), m_ramp(ramp), m_type(type), m_spread(gradient.spread), m_focal(gradient.focalPoint),
          m_toGradient(toGradient) {}
    void Span(int y, int x, int len, const uint8_t* coverage) override;

private:
    double RatioAt(double gx, double gy) const;
    template <swf::SpreadMode Spread>
    void SpanWith(Pixel* row, int x, int y, int len, const uint8_t* coverage) const;

    FrameBuffer& m_target;
    const GradientRamp& m_ramp;
    swf::FillType m_type;
    swf::SpreadMode m_spread;
    double m_focal;
    Transform m_toGradient;
};

class BitmapPaint final : public SpanSink {
public:
    // `toBitmap` maps device pixels into the bitmap's pixels.
    BitmapPaint(FrameBuffer& target, const Bitmap& bitmap, const Transform& toBitmap, bool repeat, bool smooth,
                const ColorXf& colorXf)
        : m_target(target), m_bitmap(bitmap), m_toBitmap(toBitmap), m_repeat(repeat), m_smooth(smooth),
          m_colorXf(colorXf) {}
    void Span(int y, int x, int len, const uint8_t* coverage) override;

private:
    int Wrap(int v, int size) const;
    Pixel Sample(int64_t fx, int64_t fy) const;

    FrameBuffer& m_target;
    const Bitmap& m_bitmap;
    Transform m_toBitmap;
    bool m_repeat, m_smooth;
    ColorXf m_colorXf;
};

// Adds coverage to a mask of one byte per frame pixel (the union of everything drawn into it).
class MaskPaint final : public SpanSink {
public:
    MaskPaint(uint8_t* mask, int stride) : m_mask(mask), m_stride(stride) {}
    void Span(int y, int x, int len, const uint8_t* coverage) override;

private:
    uint8_t* m_mask;
    int m_stride;
};

}  // namespace kestrova::render
