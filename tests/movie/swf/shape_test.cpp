/*
 * Tests ReadShape and ReadMorphShape on bodies built with swfwriter's ShapeBuilder, which collects
 * fill and line styles and drawing commands and emits a tag code and a body for a given character
 * id. A decoded shape holds whole-shape fill and line arrays and a flat list of edges. Each edge
 * carries its end points, a control point when curved, and 1-based fill0, fill1 and line indices,
 * where 0 means none. The tests cover bounds, curves, style arrays replaced mid-shape, gradients,
 * bitmap fills, out-of-range indices, truncated bodies and morph interpolation.
 */
#include <gtest/gtest.h>

#include "movie/swf/morph_shape.h"
#include "movie/swf/shape.h"
#include "tools/swfwriter/shape_writer.h"

namespace kestrova::swf {
namespace {

using swfwriter::ShapeBuilder;
using swfwriter::WFill;
using swfwriter::WLine;

TEST(Shape, RectangleWithOneSolidFill) {
    ShapeBuilder b(1);
    uint32_t red = b.AddFill(WFill::Solid(255, 0, 0));
    // Rectangle takes x0, y0, x1, y1 while Rect lists xmin, xmax, ymin, ymax, hence {200, 2200,
    // 400, 1400} below.
    b.Styles(0, red, 0).Rectangle(200, 400, 2200, 1400);
    auto r = ReadShape(b.TagCode(), b.Body(7));
    ASSERT_TRUE(r.ok()) << r.error().message();
    const Shape& s = r.value();
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.bounds, (Rect{200, 2200, 400, 1400}));
    ASSERT_EQ(s.fills.size(), 1u);
    EXPECT_EQ(s.fills[0].color, (Rgba{255, 0, 0, 255}));
    ASSERT_EQ(s.edges.size(), 4u);
    EXPECT_EQ(s.edges[0].x0, 200);
    EXPECT_EQ(s.edges[0].x1, 2200);
    EXPECT_EQ(s.edges[2].y1, 1400);
    for (const auto& e : s.edges) {
        EXPECT_EQ(e.fill1, 1u);
        EXPECT_EQ(e.fill0, 0u);
        EXPECT_FALSE(e.curved);
    }
    // The last edge closes the outline at the starting corner (200, 400).
    EXPECT_EQ(s.edges[3].x1, 200);
    EXPECT_EQ(s.edges[3].y1, 400);
}

TEST(Shape, CurvesKeepControlAndAnchor) {
    ShapeBuilder b(3);
    uint32_t fill = b.AddFill(WFill::Solid(0, 0, 255, 128));
    // This Styles call puts the fill on fill0 rather than fill1, so edge 0 reports it as fill0 =
    // 1.
    b.Styles(fill, 0, 0).MoveTo(0, 0).CurveTo(1000, -500, 2000, 0).LineTo(0, 0);
    auto r = ReadShape(b.TagCode(), b.Body(1));
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_EQ(r->edges.size(), 2u);
    const ShapeEdge& c = r->edges[0];
    EXPECT_TRUE(c.curved);
    EXPECT_EQ(c.cx, 1000);
    EXPECT_EQ(c.cy, -500);
    EXPECT_EQ(c.x1, 2000);
    EXPECT_EQ(c.fill0, 1u);
    EXPECT_EQ(r->fills[0].color.a, 128);  // DefineShape3 colours carry alpha
}

TEST(Shape, NewStylesAppendToTheWholeShape) {
    ShapeBuilder b(2);
    b.Styles(0, b.AddFill(WFill::Solid(1, 2, 3)), 0).Rectangle(0, 0, 100, 100);
    // NewStyles starts a second style array, whose indices are appended after the first array's
    // single fill.
    b.NewStyles();
    b.AddFill(WFill::Solid(4, 5, 6));
    uint32_t second = b.AddFill(WFill::Solid(7, 8, 9));
    WLine thin;
    thin.width = 40;
    thin.color = {10, 20, 30, 255};
    uint32_t line = b.AddLine(thin);
    b.Styles(0, second, line).Rectangle(200, 0, 300, 100);
    auto r = ReadShape(b.TagCode(), b.Body(1));
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_EQ(r->fills.size(), 3u);
    ASSERT_EQ(r->lines.size(), 1u);
    EXPECT_EQ(r->lines[0].width, 40);
    EXPECT_EQ(r->lines[0].color, (Rgba{10, 20, 30, 255}));
    ASSERT_EQ(r->edges.size(), 8u);
    EXPECT_EQ(r->edges[0].fill1, 1u);
    EXPECT_EQ(r->edges[4].fill1, 3u);  // second fill of the second array
    EXPECT_EQ(r->fills[2].color, (Rgba{7, 8, 9, 255}));
    EXPECT_EQ(r->edges[4].line, 1u);
}

TEST(Shape, GradientsAndLineStyle2) {
    ShapeBuilder b(4);
    // The linear gradient spans 0 to 2000 on x, so its matrix is centred at translateX 1000.
    WFill linear = WFill::Linear(0, 0, 2000, 1000, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}});
    linear.spread = 1;
    linear.interpolation = 1;
    WFill focal = WFill::Radial(500, 500, 400, {{0, {0, 0, 0, 255}}, {128, {9, 9, 9, 9}}, {255, {1, 1, 1, 1}}});
    // Type 0x13 selects the focal radial gradient, which also carries the focal point read back
    // below.
    focal.type = 0x13;
    focal.focalPoint = -0.5;
    uint32_t f1 = b.AddFill(linear);
    b.AddFill(focal);
    WLine line;
    line.width = 100;
    // Raw cap and join codes 1, 2 and 2 read back as CapStyle::None, CapStyle::Square and
    // JoinStyle::Miter.
    line.startCap = 1;
    line.endCap = 2;
    line.join = 2;
    line.miterLimit = 2.5;
    line.noHScale = true;
    // Giving the line a fill sets hasFill, and the line colour then reads as that fill's solid
    // colour.
    line.fill = WFill::Solid(0, 255, 0, 200);
    uint32_t l1 = b.AddLine(line);
    b.NonZeroWinding().Styles(0, f1, l1).Rectangle(0, 0, 2000, 1000);
    auto r = ReadShape(b.TagCode(), b.Body(3));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_TRUE(r->nonZeroWinding);
    ASSERT_EQ(r->fills.size(), 2u);
    const FillStyle& g = r->fills[0];
    EXPECT_EQ(g.type, FillType::LinearGradient);
    EXPECT_EQ(g.gradient.spread, SpreadMode::Reflect);
    EXPECT_EQ(g.gradient.interpolation, InterpolationMode::Linear);
    ASSERT_EQ(g.gradient.stops.size(), 2u);
    EXPECT_EQ(g.gradient.stops[1].color, (Rgba{0, 0, 255, 128}));
    EXPECT_EQ(g.matrix.translateX, 1000);
    EXPECT_EQ(r->fills[1].type, FillType::FocalGradient);
    EXPECT_FLOAT_EQ(r->fills[1].gradient.focalPoint, -0.5f);
    EXPECT_EQ(r->fills[1].gradient.stops.size(), 3u);
    const LineStyle& l = r->lines[0];
    EXPECT_EQ(l.startCap, CapStyle::None);
    EXPECT_EQ(l.endCap, CapStyle::Square);
    EXPECT_EQ(l.join, JoinStyle::Miter);
    EXPECT_FLOAT_EQ(l.miterLimit, 2.5f);
    EXPECT_TRUE(l.noHScale);
    EXPECT_TRUE(l.hasFill);
    EXPECT_EQ(l.color, (Rgba{0, 255, 0, 200}));
}

TEST(Shape, BitmapFill) {
    ShapeBuilder b(3);
    swfwriter::WMatrix m;
    // A scale of 20 is stored in 16.16 fixed point, so scaleX reads as 20 << 16 = 1310720.
    m.scaleX = m.scaleY = 20;
    uint32_t f = b.AddFill(WFill::Bitmap(42, m, false, true));
    b.Styles(0, f, 0).Rectangle(0, 0, 200, 200);
    auto r = ReadShape(b.TagCode(), b.Body(3));
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(r->fills[0].type, FillType::ClippedBitmap);
    EXPECT_EQ(r->fills[0].bitmapId, 42);
    EXPECT_EQ(r->fills[0].matrix.scaleX, 20 << 16);
}

TEST(Shape, StyleIndexPastTheArrayMeansNone) {
    ShapeBuilder b(3);
    b.AddFill(WFill::Solid(1, 1, 1));
    b.AddFill(WFill::Solid(2, 2, 2));
    b.Styles(3, 2, 0).Rectangle(0, 0, 100, 100);  // 3 fits in the index bits but names no style
    auto r = ReadShape(b.TagCode(), b.Body(3));
    ASSERT_TRUE(r.ok());
    // fill0 = 3 names no style among two fills and becomes 0; fill1 = 2 is in range and kept.
    EXPECT_EQ(r->edges[0].fill0, 0u);
    EXPECT_EQ(r->edges[0].fill1, 2u);
}

// Every prefix of a valid body is an error, never a crash or a read past the end.
TEST(Shape, EveryTruncationIsAnError) {
    ShapeBuilder b(4);
    uint32_t f = b.AddFill(WFill::Radial(0, 0, 500, {{0, {1, 2, 3, 4}}, {255, {5, 6, 7, 8}}}));
    WLine line;
    line.join = 2;
    uint32_t l = b.AddLine(line);
    b.Styles(0, f, l).MoveTo(-100, -100).CurveTo(0, -300, 100, -100).LineTo(-100, -100);
    auto body = b.Body(9);
    ASSERT_TRUE(ReadShape(b.TagCode(), body).ok());
    // n runs from 0 to size - 1, so the empty body and every strict prefix are tried, never the
    // whole body.
    for (size_t n = 0; n < body.size(); ++n) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + n);
        auto r = ReadShape(b.TagCode(), cut);
        EXPECT_FALSE(r.ok()) << n;
    }
}

TEST(Shape, MorphShapeEdgesPairAndCutsFail) {
    ShapeBuilder from(1), to(1);
    from.Styles(0, 1, 0).MoveTo(0, 0).CurveTo(100, -100, 200, 0).LineTo(0, 0);
    to.MoveTo(1000, 0).CurveTo(1100, -300, 1200, 0).LineTo(1000, 0);
    // The end shape carries no styles; its edges pair one to one, in order, with the start
    // shape's, and the two colours are the fill's start and end values.
    auto body = swfwriter::DefineMorphShapeBody(4, from, to, {1, 2, 3, 4}, {5, 6, 7, 8});
    auto r = ReadMorphShape(swfwriter::kDefineMorphShape, body);
    ASSERT_TRUE(r.ok()) << r.error().message();
    ASSERT_EQ(r->start.edges.size(), 2u);
    ASSERT_EQ(r->endEdges.size(), 2u);
    // 32768 is half of 65536, so each value lands midway: x0 from 0 to 1000 gives 500, cy from
    // -100 to -300 gives -200, and colour {1,2,3,4} to {5,6,7,8} gives {3,4,5,6}.
    Shape half = MorphShapeAt(*r, 32768);
    EXPECT_EQ(half.edges[0].x0, 500);
    EXPECT_EQ(half.edges[0].cy, -200);
    EXPECT_EQ(half.fills[0].color, (Rgba{3, 4, 5, 6}));
    for (size_t n = 0; n < body.size(); ++n) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + n);
        EXPECT_FALSE(ReadMorphShape(swfwriter::kDefineMorphShape, cut).ok()) << n;
    }
}

// Tag code 12 is not a shape code, so ReadShape must refuse it.
TEST(Shape, NotAShapeTag) { EXPECT_FALSE(ReadShape(12, std::vector<uint8_t>{1, 2, 3}).ok()); }

}  // namespace
}  // namespace kestrova::swf
