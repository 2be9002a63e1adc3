// The coverage of simple paths, against areas worked out by hand.
#include <gtest/gtest.h>

#include "movie/render/rasterizer.h"

namespace kestrova::render {
namespace {

// Records the coverage the rasterizer reports, in a row-major grid. Cells no span touches stay 0,
// which is how tests see untouched pixels.
class CoverageGrid final : public SpanSink {
public:
    CoverageGrid(int w, int h) : width(w), cells(size_t(w) * h, 0) {}
    // One call covers row y, pixels x to x + len - 1, with one coverage byte each.
    void Span(int y, int x, int len, const uint8_t* coverage) override {
        for (int i = 0; i < len; ++i) cells[size_t(y) * width + x + i] = coverage[i];
    }
    int At(int x, int y) const { return cells[size_t(y) * width + x]; }
    int width;
    std::vector<uint8_t> cells;
};

// The modulo joins the last point back to the first, closing the outline.
void AddPolygon(Rasterizer& r, std::initializer_list<Point> pts) {
    std::vector<Point> v(pts);
    for (size_t i = 0; i < v.size(); ++i) r.AddLine(v[i], v[(i + 1) % v.size()]);
}

// The rectangle spans x 1.5..4 and y 1..3.5. Pixel (1, 1) is half covered, giving 128 of 255, and
// pixel (1, 3) is half by half, giving 64.
TEST(Rasterizer, HalfCoveredPixelsOfARectangle) {
    Rasterizer r;
    r.Begin({0, 0, 10, 10});
    AddPolygon(r, {{1.5, 1}, {4, 1}, {4, 3.5}, {1.5, 3.5}});
    CoverageGrid grid(10, 10);
    r.Sweep(FillRule::NonZero, true, grid);
    EXPECT_EQ(grid.At(1, 1), 128);  // half the pixel's width
    EXPECT_EQ(grid.At(2, 2), 255);
    EXPECT_EQ(grid.At(3, 3), 128);  // half its height
    EXPECT_EQ(grid.At(1, 3), 64);   // a quarter
    EXPECT_EQ(grid.At(4, 2), 0);
    EXPECT_EQ(grid.At(0, 2), 0);
}

TEST(Rasterizer, DiagonalEdgeCutsPixelsInHalf) {
    Rasterizer r;
    r.Begin({0, 0, 8, 8});
    AddPolygon(r, {{0, 0}, {8, 8}, {0, 8}});
    CoverageGrid grid(8, 8);
    r.Sweep(FillRule::NonZero, true, grid);
    // The edge from (0, 0) to (8, 8) splits each diagonal pixel evenly.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(grid.At(i, i), 128, 1) << i;
    EXPECT_EQ(grid.At(0, 7), 255);
    EXPECT_EQ(grid.At(7, 0), 0);
}

TEST(Rasterizer, FillRulesOnOverlappingSquares) {
    for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
        Rasterizer r;
        r.Begin({0, 0, 10, 10});
        AddPolygon(r, {{0, 0}, {6, 0}, {6, 6}, {0, 6}});
        AddPolygon(r, {{3, 3}, {9, 3}, {9, 9}, {3, 9}});
        CoverageGrid grid(10, 10);
        r.Sweep(rule, true, grid);
        EXPECT_EQ(grid.At(1, 1), 255);
        // The squares overlap on 3..6, where the winding count is 2. Even-odd leaves that area
        // empty and non-zero fills it.
        EXPECT_EQ(grid.At(4, 4), rule == FillRule::EvenOdd ? 0 : 255);
        EXPECT_EQ(grid.At(8, 8), 255);
    }
}

TEST(Rasterizer, PathsOutsideTheAreaAreCut) {
    Rasterizer r;
    r.Begin({10, 10, 20, 20});
    // The shape's right edge at 15.5 half-covers column 15. Column 9 lies inside the shape but
    // outside the area begun at 10, so it gets no span.
    AddPolygon(r, {{-100, -50}, {15.5, -50}, {15.5, 1000}, {-100, 1000}});
    CoverageGrid grid(30, 30);
    r.Sweep(FillRule::NonZero, true, grid);
    EXPECT_EQ(grid.At(10, 10), 255);
    EXPECT_EQ(grid.At(14, 19), 255);
    EXPECT_EQ(grid.At(15, 12), 128);
    EXPECT_EQ(grid.At(16, 12), 0);
    EXPECT_EQ(grid.At(9, 12), 0);  // outside the area: untouched
}

TEST(Rasterizer, WithoutAntialiasingPixelsAreInOrOut) {
    Rasterizer r;
    r.Begin({0, 0, 10, 10});
    AddPolygon(r, {{1.4, 1}, {4.6, 1}, {4.6, 3}, {1.4, 3}});
    CoverageGrid grid(10, 10);
    r.Sweep(FillRule::NonZero, false, grid);
    // Pixels 1 and 4 are each 60% covered and come out full, while pixel 5 has none.
    EXPECT_EQ(grid.At(1, 1), 255);  // 60% covered
    EXPECT_EQ(grid.At(4, 1), 255);
    EXPECT_EQ(grid.At(5, 1), 0);
    EXPECT_EQ(grid.At(0, 1), 0);
}

TEST(Rasterizer, CurveCoverageMatchesItsArea) {
    // The area under a parabola from (0,8) through control (4,0) to (8,8), down to y = 8: 2/3 of
    // the triangle (0,8) (4,0) (8,8), whose area is 32.
    Rasterizer r;
    r.Begin({0, 0, 8, 8});
    // The quadratic is added with its own last argument, and the straight line closes it back to
    // the start.
    r.AddQuad({0, 8}, {4, 0}, {8, 8}, 0.01);
    r.AddLine({8, 8}, {0, 8});
    CoverageGrid grid(8, 8);
    r.Sweep(FillRule::NonZero, true, grid);
    double sum = 0;
    // Summing coverage fractions gives the covered area in pixels, here 32 * 2 / 3 ≈ 21.33.
    for (uint8_t c : grid.cells) sum += c / 255.0;
    EXPECT_NEAR(sum, 32 * 2.0 / 3.0, 0.1);
}

}  // namespace
}  // namespace kestrova::render
