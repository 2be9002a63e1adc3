#pragma once
// The picture the renderer draws into: width x height pixels, premultiplied RGBA, rows top down.

#include <cstdint>
#include <vector>

#include "movie/render/geometry.h"

namespace kestrova::render {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height) { Resize(width, height); }

    // Sizes below 1 pixel become empty; above kMaxSide they are cut to it.
    void Resize(int width, int height);
    void Clear(Pixel color);
    void Clear(Pixel color, const IntRect& area);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    IntRect Bounds() const { return {0, 0, m_width, m_height}; }
    Pixel* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    const Pixel* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    // Straight (not premultiplied) RGBA bytes, as image files and most blitters want them.
    std::vector<uint8_t> StraightRgba() const;

    static constexpr int kMaxSide = 8192;

private:
    int m_width = 0, m_height = 0;
    std::vector<Pixel> m_pixels;
};

// One pixel's colour without premultiplication.
swf::Rgba Unpremultiply(Pixel p);

// Source over destination, the source premultiplied and weighted by `coverage` (0..255).
inline void BlendPixel(Pixel& dst, Pixel src, unsigned coverage) {
    unsigned sa = src.a * coverage + 128;
    sa = (sa + (sa >> 8)) >> 8;
    unsigned keep = 255 - sa;
    auto mix = [&](uint8_t d, uint8_t s) {
        unsigned v = s * coverage + d * keep + 128;
        return static_cast<uint8_t>(std::min(255u, (v + (v >> 8)) >> 8));
    };
    dst.r = mix(dst.r, src.r);
    dst.g = mix(dst.g, src.g);
    dst.b = mix(dst.b, src.b);
    dst.a = mix(dst.a, src.a);
}

}  // namespace kestrova::render
