#pragma once
// Coverage by exact area: every edge adds the signed area it covers in each pixel to an
// accumulation buffer over the region drawn; a running sum along each row then gives the winding
// of every pixel as a fraction, which the fill rule turns into coverage 0..255. No sampling, no
// blur: a straight edge's pixel gets exactly the share of its area inside the path.

#include <cstdint>
#include <vector>

#include "movie/render/geometry.h"

namespace kestrova::render {

enum class FillRule : uint8_t { EvenOdd, NonZero };

// Receives the covered runs of one row: pixels x .. x+len-1 of row y with their coverage.
class SpanSink {
public:
    virtual ~SpanSink() = default;
    virtual void Span(int y, int x, int len, const uint8_t* coverage) = 0;
};

class Rasterizer {
public:
    // Starts a new path drawn inside `area` (device pixels); nothing outside it is touched.
    void Begin(const IntRect& area);
    void AddLine(Point p0, Point p1);
    // A quadratic curve, flattened so no point strays more than `tolerance` pixels.
    void AddQuad(Point p0, Point control, Point p1, double tolerance = 0.2);
    // Sends the covered runs to `sink` (optionally weighted by `mask`, one byte per frame pixel with
    // `maskStride` bytes a row) and leaves the rasterizer empty. `antialias` false: each pixel is
    // either in (its area more than half covered) or out.
    void Sweep(FillRule rule, bool antialias, SpanSink& sink, const uint8_t* mask = nullptr, int maskStride = 0);
    const IntRect& Area() const { return m_area; }
    bool HasEdges() const { return m_hasEdges; }

private:
    void AddClippedLine(double x0, double y0, double x1, double y1);
    void Accumulate(double x0, double y0, double x1, double y1);

    IntRect m_area;
    int m_width = 0, m_height = 0;
    std::vector<float> m_cells;   // (width + 2) x height, kept all zero between paths
    std::vector<int> m_rowMin, m_rowMax;
    std::vector<uint8_t> m_row;
    std::vector<Point> m_flat;
    bool m_hasEdges = false;
};

}  // namespace kestrova::render
