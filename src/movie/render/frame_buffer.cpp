/*
 * Sizes, clears and exports the premultiplied pixel store, which is one flat vector where row y
 * starts at index y * width.
 */
#include "movie/render/frame_buffer.h"

namespace kestrova::render {

void FrameBuffer::Resize(int width, int height) {
    // One side below 1 empties both, so a buffer is never 0 x N.
    if (width < 1 || height < 1) width = height = 0;
    m_width = std::min(width, kMaxSide);
    m_height = std::min(height, kMaxSide);
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, Pixel{});
}

void FrameBuffer::Clear(Pixel color) { std::fill(m_pixels.begin(), m_pixels.end(), color); }

void FrameBuffer::Clear(Pixel color, const IntRect& area) {
    IntRect r = area.Intersect(Bounds());
    for (int y = r.y0; y < r.y1; ++y) std::fill(Row(y) + r.x0, Row(y) + r.x1, color);
}

swf::Rgba Unpremultiply(Pixel p) {
    if (p.a == 0) return {0, 0, 0, 0};
    // Rounded division back to straight colour: r 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    auto div = [&](uint8_t v) { return static_cast<uint8_t>(std::min(255, (v * 255 + p.a / 2) / p.a)); };
    return {div(p.r), div(p.g), div(p.b), p.a};
}

std::vector<uint8_t> FrameBuffer::StraightRgba() const {
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * 4);
    for (Pixel p : m_pixels) {
        swf::Rgba c = Unpremultiply(p);
        out.insert(out.end(), {c.r, c.g, c.b, c.a});
    }
    return out;
}

}  // namespace kestrova::render
