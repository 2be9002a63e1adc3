#include "movie/render/rasterizer.h"

#include <cmath>

#include "movie/render/prepared_shape.h"

namespace kestrova::render {

namespace {

// A path bigger than this (in cells) is drawn only where it meets the frame anyway; the limit
// keeps a broken area from asking for gigabytes.
constexpr size_t kMaxCells = size_t(1) << 26;

}  // namespace

void Rasterizer::Begin(const IntRect& area) {
    m_area = area;
    if (area.Empty() || size_t(area.x1 - area.x0 + 2) * size_t(area.y1 - area.y0) > kMaxCells) {
        m_area = {};
    }
    m_width = std::max(0, m_area.x1 - m_area.x0);
    m_height = std::max(0, m_area.y1 - m_area.y0);
    size_t cells = size_t(m_width + 2) * m_height;
    if (m_cells.size() < cells) m_cells.resize(cells, 0.0f);
    m_rowMin.assign(m_height, m_width + 1);
    m_rowMax.assign(m_height, -1);
    m_hasEdges = false;
}

void Rasterizer::AddLine(Point p0, Point p1) {
    if (m_width == 0) return;
    AddClippedLine(p0.x - m_area.x0, p0.y - m_area.y0, p1.x - m_area.x0, p1.y - m_area.y0);
}

void Rasterizer::AddQuad(Point p0, Point c, Point p1, double tolerance) {
    m_flat.clear();
    FlattenQuad(p0, c, p1, tolerance, m_flat);
    Point prev = p0;
    for (const Point& next : m_flat) {
        AddLine(prev, next);
        prev = next;
    }
}

// Cuts the line to the area's columns: what lies left of it counts as a vertical edge on the left
// border (it still changes the winding of the pixels to its right); what lies right of it changes nothing.
void Rasterizer::AddClippedLine(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    if (y0 == y1) return;
    if ((y0 < 0 && y1 < 0) || (y0 >= m_height && y1 >= m_height)) return;
    const double right = m_width;
    if (x0 >= right && x1 >= right) return;
    auto crossAt = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
    if (x0 < 0 || x1 < 0) {
        if (x0 < 0 && x1 < 0) {
            Accumulate(0, y0, 0, y1);
            return;
        }
        double yc = crossAt(0);
        if (x0 < 0) {
            Accumulate(0, y0, 0, yc);
            AddClippedLine(0, yc, x1, y1);
        } else {
            AddClippedLine(x0, y0, 0, yc);
            Accumulate(0, yc, 0, y1);
        }
        return;
    }
    if (x0 > right || x1 > right) {
        double yc = crossAt(right);
        if (x0 > right) Accumulate(right, yc, x1 > right ? right : x1, y1);
        else Accumulate(x0, y0, right, yc);
        return;
    }
    Accumulate(x0, y0, x1, y1);
}

// Adds the signed area of one line (inside the columns) to the cells it crosses.
void Rasterizer::Accumulate(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    m_hasEdges = true;
    double dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
        x -= y0 * dxdy;
        y0 = 0;
    }
    y1 = std::min(y1, double(m_height));
    const int stride = m_width + 2;
    for (int y = static_cast<int>(y0); y < m_height && y < y1; ++y) {
        double dy = std::min(double(y + 1), y1) - std::max(double(y), y0);
        double xnext = std::clamp(x + dxdy * dy, 0.0, double(m_width));
        double d = dy * dir;
        double xa = std::min(x, xnext), xb = std::max(x, xnext);
        float* row = m_cells.data() + size_t(y) * stride;
        int xa0 = static_cast<int>(xa);
        int xb1 = static_cast<int>(std::ceil(xb));
        m_rowMin[y] = std::min(m_rowMin[y], xa0);
        m_rowMax[y] = std::max(m_rowMax[y], xb1 + 1);
        if (xb1 <= xa0 + 1) {
            double middle = 0.5 * (x + xnext) - xa0;
            row[xa0] += float(d - d * middle);
            row[xa0 + 1] += float(d * middle);
        } else {
            double s = 1 / (xb - xa);
            double xaf = xa - xa0;
            double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
            double xbf = xb - xb1 + 1;
            double am = 0.5 * s * xbf * xbf;
            row[xa0] += float(d * a0);
            if (xb1 == xa0 + 2) {
                row[xa0 + 1] += float(d * (1 - a0 - am));
            } else {
                double a1 = s * (1.5 - xaf);
                row[xa0 + 1] += float(d * (a1 - a0));
                for (int xi = xa0 + 2; xi < xb1 - 1; ++xi) row[xi] += float(d * s);
                double a2 = a1 + (xb1 - xa0 - 3) * s;
                row[xb1 - 1] += float(d * (1 - a2 - am));
            }
            row[xb1] += float(d * am);
        }
        x = xnext;
    }
}

static inline uint8_t CoverageOf(float winding, FillRule rule, bool antialias) {
    float w = std::abs(winding);
    if (w > 1) {
        if (rule == FillRule::EvenOdd) {
            w -= 2 * std::floor(w * 0.5f);
            if (w > 1) w = 2 - w;
        } else {
            w = 1;
        }
    }
    if (!antialias) return w > 0.5f ? 255 : 0;
    return static_cast<uint8_t>(w * 255 + 0.5f);
}

void Rasterizer::Sweep(FillRule rule, bool antialias, SpanSink& sink, const uint8_t* mask, int maskStride) {
    const int stride = m_width + 2;
    if (static_cast<int>(m_row.size()) < m_width) m_row.resize(m_width);
    for (int y = 0; y < m_height; ++y) {
        if (m_rowMax[y] < 0) continue;
        float* cells = m_cells.data() + size_t(y) * stride;
        int from = std::min(m_rowMin[y], m_width);
        int until = std::min(m_rowMax[y], m_width + 2);
        float sum = 0;
        // Every cell read is set back to zero, so the buffer is clean for the next path.
        for (int x = from; x < until; ++x) {
            sum += cells[x];
            cells[x] = 0;
            if (x < m_width) m_row[x] = CoverageOf(sum, rule, antialias);
        }
        // Past the last edge the winding no longer changes (a path cut at the right border).
        uint8_t rest = CoverageOf(sum, rule, antialias);
        for (int x = std::min(until, m_width); x < m_width; ++x) m_row[x] = rest;
        int end = rest ? m_width : std::min(until, m_width);
        const int frameY = m_area.y0 + y;
        if (mask) {
            const uint8_t* maskRow = mask + size_t(frameY) * maskStride + m_area.x0;
            for (int x = from; x < end; ++x) m_row[x] = static_cast<uint8_t>((m_row[x] * maskRow[x] + 127) / 255);
        }
        // Runs of covered pixels.
        int x = from;
        while (x < end) {
            while (x < end && m_row[x] == 0) ++x;
            int start = x;
            while (x < end && m_row[x] != 0) ++x;
            if (x > start) sink.Span(frameY, m_area.x0 + start, x - start, m_row.data() + start);
        }
    }
}

}  // namespace kestrova::render
