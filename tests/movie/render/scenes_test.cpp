// Reference scenes whose right pixels can be stated exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "movie/render/image_codec.h"
#include "tests/movie/movie_test_support.h"
#include "tests/movie/render/render_scene.h"
#include "tools/swfwriter/action_assembler.h"

namespace kestrova::render_tests {
namespace {

using swfwriter::ShapeBuilder;
using swfwriter::WFill;
using swfwriter::WLine;

constexpr swf::Rgba kWhite{255, 255, 255, 255};
constexpr swf::Rgba kRed{255, 0, 0, 255};

// Compares unpremultiplied colours for exact equality, so a partly covered edge pixel counts as
// neither colour; scenes whose edges fall on whole pixels therefore give exact totals.
int CountPixels(const render::FrameBuffer& frame, swf::Rgba color) {
    int n = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) n += ColorAt(frame, x, y) == color;
    }
    return n;
}

// The rectangle's twip corners are multiples of 20, so every edge falls on a pixel boundary:
// 200/20 = 10 to 2200/20 = 110 across and 400/20 = 20 to 1400/20 = 70 down, with no partly covered
// pixels.
Scene RedRectangleScene() {
    Scene scene(200, 100);
    ShapeBuilder b(1);
    b.Styles(0, b.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(200, 400, 2200, 1400);  // 10,20 to 110,70 px
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, b).Tags().PlaceObject(1, 1).ShowFrame();
    return scene;
}

// The red span is half-open: columns 10..109 and rows 20..69 are red and each neighbour one step
// outside is white, so 100 x 50 = 5000 pixels are red and the other 15000 white, with no blended
// fringe.
TEST(Scenes, RedRectangleAtItsPlace) {
    Scene scene = RedRectangleScene();
    auto frame = RenderScene(scene);
    Keep(frame, "red_rectangle");
    ASSERT_EQ(frame.Width(), 200);
    EXPECT_EQ(ColorAt(frame, 10, 20), kRed);
    EXPECT_EQ(ColorAt(frame, 109, 69), kRed);
    EXPECT_EQ(ColorAt(frame, 9, 20), kWhite);
    EXPECT_EQ(ColorAt(frame, 110, 20), kWhite);
    EXPECT_EQ(ColorAt(frame, 10, 70), kWhite);
    EXPECT_EQ(ColorAt(frame, 10, 19), kWhite);
    EXPECT_EQ(CountPixels(frame, kRed), 100 * 50);
    EXPECT_EQ(CountPixels(frame, kWhite), 200 * 100 - 100 * 50);
}

// Each case traces the 10..110 by 20..70 px rectangle through one scale mode; for show all,
// 200x100 fits 600x200 at scale 2 (the smaller of 3 and 2), the 400 px wide stage is centred
// between 100 px bars, and the rectangle lands at 120..320 by 40..140, last pixels 319 and 139.
TEST(Scenes, ViewModesFitTheStage) {
    struct Case {
        const char* name;
        render::ScaleMode mode;
        int width, height;
        int redX0, redY0, redX1, redY1;  // where the red rectangle lands, last pixel included
        bool letterbox;                  // pixels left of the stage keep the background
    };
    // Exact fit scales x by 2 and y by 4 (20..220, 80..280); no scale keeps the size and centres
    // the stage at 100, 50 (110..210, 70..120); no border scales by 2 (the larger of 1 and 2) and
    // centres the 400 px stage at -100, so the rectangle starts off screen at -80.
    const Case cases[] = {
        {"show all, wider window", render::ScaleMode::ShowAll, 600, 200, 120, 40, 319, 139, true},
        {"exact fit", render::ScaleMode::ExactFit, 400, 400, 20, 80, 219, 279, false},
        {"no scale", render::ScaleMode::NoScale, 400, 200, 110, 70, 209, 119, true},
        {"no border, taller window", render::ScaleMode::NoBorder, 200, 200, -80, 40, 119, 139, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = RedRectangleScene();
        render::ViewOptions options;
        options.scaleMode = c.mode;
        auto frame = RenderScene(scene, options, c.width, c.height);
        ASSERT_EQ(frame.Width(), c.width);
        Keep(frame, c.name);
        // No border pushes the first corner past the left edge, so it is checked only when it lies
        // inside the frame.
        if (c.redX0 >= 0) {
            EXPECT_EQ(ColorAt(frame, c.redX0, c.redY0), kRed);
        }
        EXPECT_EQ(ColorAt(frame, c.redX1, c.redY1), kRed);
        // Needs redX0 > 0 rather than >= 0 so that the white neighbour at redX0 - 1 is still a
        // column of the frame.
        if (c.redX0 > 0) {
            EXPECT_EQ(ColorAt(frame, c.redX0 - 1, c.redY0), kWhite);
        }
        if (c.redX1 + 1 < c.width) {
            EXPECT_EQ(ColorAt(frame, c.redX1 + 1, c.redY1), kWhite);
        }
        if (c.letterbox) {
            EXPECT_EQ(ColorAt(frame, 0, 0), kWhite);
        }
    }
}

// With transparency on, a bare pixel keeps alpha 0 instead of the movie's white, while the opaque
// rectangle still unpremultiplies to pure red.
TEST(Scenes, TransparentModeKeepsAlpha) {
    Scene scene = RedRectangleScene();
    render::ViewOptions options;
    options.transparent = true;
    auto frame = RenderScene(scene, options);
    EXPECT_EQ(frame.At(0, 0).a, 0);
    EXPECT_EQ(ColorAt(frame, 50, 40), kRed);
}

TEST(Scenes, BackgroundOptionReplacesTheMovies) {
    Scene scene = RedRectangleScene();
    render::ViewOptions options;
    options.background = swf::Rgba{0, 0, 255, 255};
    auto frame = RenderScene(scene, options);
    EXPECT_EQ(ColorAt(frame, 0, 0), (swf::Rgba{0, 0, 255, 255}));
}


// A whole-stage rectangle of a 200x100 stage with the given fill.
Scene FilledStage(const WFill& fill, int version = 3) {
    Scene scene(200, 100);
    ShapeBuilder b(version);
    b.Styles(0, b.AddFill(fill), 0).Rectangle(0, 0, 4000, 2000);
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, b).Tags().PlaceObject(1, 1).ShowFrame();
    return scene;
}

TEST(Scenes, LinearGradientRunsFromFirstToLastStop) {
    Scene scene = FilledStage(WFill::Linear(0, 0, 4000, 2000, {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}}));
    auto frame = RenderScene(scene);
    Keep(frame, "linear_gradient");
    ExpectNear(ColorAt(frame, 0, 50), {255, 0, 0, 255}, 3);
    // Column 100 is about halfway along the ramp, so red falls to about 127 and blue rises to
    // about 128.
    ExpectNear(ColorAt(frame, 100, 50), {127, 0, 128, 255}, 3);
    ExpectNear(ColorAt(frame, 199, 50), {0, 0, 255, 255}, 3);
    EXPECT_EQ(ColorAt(frame, 100, 0), ColorAt(frame, 100, 99));  // constant down a column
}

TEST(Scenes, RadialGradientCentreAndEdge) {
    // White at the centre (100, 50), black from 40 pixels out.
    Scene scene = FilledStage(WFill::Radial(2000, 1000, 800, {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}}));
    auto frame = RenderScene(scene);
    Keep(frame, "radial_gradient");
    // A sample 0.7 px from the centre is 0.7/40 of the way along the ramp, about 4.5 levels below
    // white, which the tolerance of 6 allows.
    ExpectNear(ColorAt(frame, 100, 50), {255, 255, 255, 255}, 6);  // its middle is 0.7 pixels out
    // 20 px of the 40 px radius, sideways here or upwards below, is the ramp's midpoint, so white
    // and black mix to about 128.
    ExpectNear(ColorAt(frame, 120, 50), {128, 128, 128, 255}, 4);  // halfway out
    ExpectNear(ColorAt(frame, 100, 30), {128, 128, 128, 255}, 4);
    EXPECT_EQ(ColorAt(frame, 150, 50), (swf::Rgba{0, 0, 0, 255}));  // padded past the last stop
    EXPECT_EQ(ColorAt(frame, 0, 0), (swf::Rgba{0, 0, 0, 255}));
}

TEST(Scenes, GradientSpreadModes) {
    struct Case {
        uint8_t spread;
        swf::Rgba at150;  // 50 pixels out on a 40 pixel radius: a quarter into the second round
    };
    const Case cases[] = {{0, {0, 0, 0, 255}}, {1, {64, 64, 64, 255}}, {2, {191, 191, 191, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.spread));
        WFill fill = WFill::Radial(2000, 1000, 800, {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}});
        fill.spread = c.spread;
        Scene scene = FilledStage(fill, 4);
        auto frame = RenderScene(scene);
        ExpectNear(ColorAt(frame, 150, 50), c.at150, 5);
    }
}

TEST(Scenes, FocalGradientIsBrightestAtItsFocus) {
    WFill fill = WFill::Radial(2000, 1000, 800, {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}});
    fill.type = 0x13;
    fill.focalPoint = 0.5;  // 20 pixels right of the centre
    Scene scene = FilledStage(fill, 4);
    auto frame = RenderScene(scene);
    Keep(frame, "focal_gradient");
    ExpectNear(ColorAt(frame, 120, 50), {255, 255, 255, 255}, 8);
    // Halfway from the focus to the circle, on both sides.
    ExpectNear(ColorAt(frame, 130, 50), {128, 128, 128, 255}, 8);
    // The focus sits at x = 120 and the circle crosses this row at 60 and 140, so halfway to the
    // circle is 130 on the right (10 of 20 px) and 90 on the left (30 of 60 px).
    ExpectNear(ColorAt(frame, 90, 50), {128, 128, 128, 255}, 8);
}

TEST(Scenes, SolidAlphaBlendsOverTheBackground) {
    Scene scene = FilledStage(WFill::Solid(255, 0, 0, 128));
    auto frame = RenderScene(scene);
    // Alpha 128 over white keeps red at 255 and leaves green and blue at 255 x (1 - 128/255) =
    // 127.
    ExpectNear(ColorAt(frame, 100, 50), {255, 127, 127, 255}, 1);
}

// Summing each pixel's darkness as a coverage fraction measures the filled area, which must come
// within 1% of pi x 30 x 30, about 2827 pixels, so the eight curves have to follow the circle
// closely.
TEST(Scenes, CurvedCircleCoversItsArea) {
    // A circle of radius 30 pixels from eight curves; pixels count by their coverage.
    Scene scene(200, 100);
    ShapeBuilder b(3);
    b.Styles(0, b.AddFill(WFill::Solid(0, 0, 0)), 0);
    const double r = 600, cx = 2000, cy = 1000;
    // The path starts at angle 0, the point 30 px right of the centre, and each of the eight
    // curves ends a further 45 degrees round.
    b.MoveTo(int32_t(cx + r), int32_t(cy));
    for (int i = 0; i < 8; ++i) {
        double a0 = i * M_PI / 4, a1 = (i + 1) * M_PI / 4, am = (a0 + a1) / 2;
        // A quadratic control point at r / cos(22.5 degrees) along the mid angle is where the
        // tangents at both ends of a 45 degree arc meet, so each curve leaves and joins the circle
        // along its tangent.
        double rc = r / std::cos(M_PI / 8);
        b.CurveTo(int32_t(std::lround(cx + rc * std::cos(am))), int32_t(std::lround(cy + rc * std::sin(am))),
                  int32_t(std::lround(cx + r * std::cos(a1))), int32_t(std::lround(cy + r * std::sin(a1))));
    }
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, b).Tags().PlaceObject(1, 1).ShowFrame();
    auto frame = RenderScene(scene);
    Keep(frame, "circle");
    double covered = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) covered += (255 - ColorAt(frame, x, y).r) / 255.0;
    }
    EXPECT_NEAR(covered, M_PI * 30 * 30, M_PI * 30 * 30 * 0.01);
    EXPECT_EQ(ColorAt(frame, 100, 50), (swf::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ColorAt(frame, 100 + 22, 50 + 22), kWhite);  // 31 pixels out on the diagonal
}

// The thick line sits exactly on x = 100, so its 5 px half width covers columns 95..104 and leaves
// 93 and 106 white; its top end at y = 20 gains a round cap reaching y = 15, so row 16 is black
// and row 13 white.
TEST(Scenes, StrokesHaveTheirWidthAndCaps) {
    Scene scene(200, 100);
    ShapeBuilder b(3);
    WLine thick;
    thick.width = 200;  // 10 pixels, round caps
    thick.color = {0, 0, 0, 255};
    WLine hairline;
    hairline.width = 0;
    hairline.color = {0, 0, 255, 255};
    uint32_t t = b.AddLine(thick), h = b.AddLine(hairline);
    b.Styles(0, 0, t).MoveTo(2000, 400).LineTo(2000, 1600);      // x = 100 from y = 20 to 80
    b.Styles(0, 0, h).MoveTo(200, 1810).LineTo(1000, 1810);      // y = 90.5 from x = 10 to 50
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, b).Tags().PlaceObject(1, 1).ShowFrame();
    auto frame = RenderScene(scene);
    Keep(frame, "strokes");
    const swf::Rgba black{0, 0, 0, 255};
    EXPECT_EQ(ColorAt(frame, 100, 50), black);
    EXPECT_EQ(ColorAt(frame, 95, 50), black);
    EXPECT_EQ(ColorAt(frame, 104, 50), black);
    EXPECT_EQ(ColorAt(frame, 106, 50), kWhite);
    EXPECT_EQ(ColorAt(frame, 93, 50), kWhite);
    EXPECT_EQ(ColorAt(frame, 100, 16), black);  // the round cap reaches 5 pixels past the end
    EXPECT_EQ(ColorAt(frame, 100, 13), kWhite);
    EXPECT_EQ(ColorAt(frame, 30, 90), (swf::Rgba{0, 0, 255, 255}));  // a hairline is one full pixel
    EXPECT_EQ(ColorAt(frame, 30, 89), kWhite);
    EXPECT_EQ(ColorAt(frame, 30, 91), kWhite);
}

TEST(Scenes, ClipLayerMasksTheDepthsItCovers) {
    Scene scene(200, 100);
    ShapeBuilder mask(1), blue(1), red(1);
    mask.Styles(0, mask.AddFill(WFill::Solid(0, 255, 0)), 0).Rectangle(400, 400, 1400, 1400);  // 20..70 px
    blue.Styles(0, blue.AddFill(WFill::Solid(0, 0, 255)), 0).Rectangle(0, 0, 4000, 2000);
    red.Styles(0, red.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(3000, 400, 3800, 1400);  // 150..190 px
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, mask).Shape(2, blue).Shape(3, red);
    swfwriter::Place clip;
    clip.characterId = 1;
    clip.depth = 1;
    // Clip depth 2 makes the shape at depth 1 a mask for the layers up to depth 2: blue shows only
    // inside the mask's 20..70 square, 50 x 50 = 2500 pixels, while red at depth 3 draws unmasked.
    clip.clipDepth = 2;
    scene.Tags().PlaceObject2(clip).PlaceObject(2, 2).PlaceObject(3, 3).ShowFrame();
    auto frame = RenderScene(scene);
    Keep(frame, "mask");
    const swf::Rgba blueColor{0, 0, 255, 255};
    EXPECT_EQ(ColorAt(frame, 20, 20), blueColor);
    EXPECT_EQ(ColorAt(frame, 69, 69), blueColor);
    EXPECT_EQ(ColorAt(frame, 19, 40), kWhite);  // the mask itself is never drawn
    EXPECT_EQ(ColorAt(frame, 70, 40), kWhite);
    EXPECT_EQ(ColorAt(frame, 160, 40), kRed);   // depth 3 lies above the clip layer's reach
    EXPECT_EQ(CountPixels(frame, blueColor), 50 * 50);
}

TEST(Scenes, ScriptPropertiesMoveFadeAndHideClips) {
    Scene scene(200, 100);
    ShapeBuilder red(1);
    red.Styles(0, red.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(0, 0, 400, 400);  // 20x20 px
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, red);
    swfwriter::TagListWriter sprite(8);
    sprite.PlaceObject(1, 1).ShowFrame();
    scene.Tags().DefineSprite(2, sprite);
    scene.Tags().PlaceObject2(movie::testing::PlaceClip(2, 1, "moved"));
    scene.Tags().PlaceObject2(movie::testing::PlaceClip(2, 2, "faded"));
    scene.Tags().PlaceObject2(movie::testing::PlaceClip(2, 3, "hidden"));
    constexpr double kX = 0, kY = 1, kXScale = 2, kAlpha = 6, kVisible = 7;
    swfwriter::ActionAssembler a;
    auto set = [&](const char* target, double property, double value) {
        a.Push(target, property, value).Raw(0x23, {});  // SetProperty
    };
    set("moved", kX, 100);
    set("moved", kY, 10);
    set("moved", kXScale, 200);
    set("faded", kX, 10);
    set("faded", kY, 60);
    set("faded", kAlpha, 50);
    set("hidden", kX, 150);
    set("hidden", kY, 60);
    set("hidden", kVisible, 0);
    scene.Tags().DoAction(a.Bytes()).ShowFrame();
    // Expected results: moved at 100, 10 with x scale 200% spans 100..140 by 10..30; faded at 10,
    // 60 with alpha 50 blends to about (255, 127, 127); hidden at 150, 60 draws nothing, and no
    // instance stays at the origin.
    auto frame = RenderScene(scene);
    Keep(frame, "script_properties");
    EXPECT_EQ(ColorAt(frame, 100, 10), kRed);
    EXPECT_EQ(ColorAt(frame, 139, 29), kRed);  // twice as wide
    EXPECT_EQ(ColorAt(frame, 140, 29), kWhite);
    ExpectNear(ColorAt(frame, 15, 70), {255, 127, 127, 255}, 2);
    EXPECT_EQ(ColorAt(frame, 160, 70), kWhite);
    EXPECT_EQ(ColorAt(frame, 5, 5), kWhite);  // nothing left at the origin
}

TEST(Scenes, ButtonsShowTheirUpState) {
    Scene scene(200, 100);
    ShapeBuilder red(1), blue(1);
    red.Styles(0, red.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(0, 0, 400, 400);
    blue.Styles(0, blue.AddFill(WFill::Solid(0, 0, 255)), 0).Rectangle(0, 0, 400, 400);
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, red).Shape(2, blue);
    swfwriter::WButtonRecord up, over;
    up.characterId = 1;
    up.matrix.translateX = 200;  // 10 px in
    over.states = 0x02 | 0x04 | 0x08;
    over.characterId = 2;
    over.depth = 2;
    scene.Tags().Tag(swfwriter::kDefineButton2, swfwriter::DefineButton2Body(3, {up, over}), true);
    // The button's 1000 twip shift plus the up record's 200 twip x shift put the red square at
    // columns 60..80 and rows 50..70.
    scene.Tags().PlaceObject(3, 1, swfwriter::WMatrix{1, 1, 0, 0, 1000, 1000}).ShowFrame();
    auto frame = RenderScene(scene);
    EXPECT_EQ(ColorAt(frame, 65, 55), kRed);  // 50 + 10 .. 50 + 30
    EXPECT_EQ(ColorAt(frame, 55, 55), kWhite);
    // No blue anywhere: the second record, carrying only the state bits set on it above, is not
    // shown while the button is idle.
    EXPECT_EQ(CountPixels(frame, swf::Rgba{0, 0, 255, 255}), 0);
}

TEST(Scenes, MorphShapeAtItsRatio) {
    struct Case {
        uint16_t ratio;
        int left;            // first covered column
        swf::Rgba color;
    };
    // Ratio 32768 of 65535 is about half way, so the square moves from 0 to about 50 px (half of
    // the 100 px it travels) and red and blue mix to about 127 and 128.
    const Case cases[] = {{0, 0, {255, 0, 0, 255}}, {32768, 50, {127, 0, 128, 255}}, {65535, 100, {0, 0, 255, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Scene scene(200, 100);
        ShapeBuilder from(1), to(1);
        // The start shape refers to fill 1 without adding one and the end shape sets no styles;
        // the two colours passed to DefineMorphShapeBody give the morph its fill.
        from.Styles(0, 1, 0).Rectangle(0, 0, 400, 400);
        to.Rectangle(2000, 0, 2400, 400);
        scene.Tags().SetBackgroundColor(255, 255, 255);
        scene.Tags().Tag(swfwriter::kDefineMorphShape,
                         swfwriter::DefineMorphShapeBody(1, from, to, {255, 0, 0, 255}, {0, 0, 255, 255}), true);
        swfwriter::Place p;
        p.characterId = 1;
        p.depth = 1;
        p.ratio = c.ratio;
        scene.Tags().PlaceObject2(p).ShowFrame();
        auto frame = RenderScene(scene);
        ExpectNear(ColorAt(frame, c.left, 10), c.color, 1);
        ExpectNear(ColorAt(frame, c.left + 19, 19), c.color, 1);
        if (c.left > 0) {
            EXPECT_EQ(ColorAt(frame, c.left - 1, 10), kWhite);
        }
        EXPECT_EQ(ColorAt(frame, c.left + 20, 10), kWhite);
    }
}

// A renderer kept across frames draws again only what changed, and the picture equals a fresh one.
TEST(Scenes, OnlyWhatChangedIsDrawnAgain) {
    Scene scene(200, 100);
    ShapeBuilder red(1), blue(1);
    red.Styles(0, red.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(0, 0, 400, 400);     // 20x20 px
    blue.Styles(0, blue.AddFill(WFill::Solid(0, 0, 255)), 0).Rectangle(0, 0, 4000, 400);  // a band across
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, red).Shape(2, blue);
    swfwriter::Place band;
    band.characterId = 2;
    band.depth = 1;
    band.matrix = swfwriter::WMatrix{1, 1, 0, 0, 0, 1200};  // y 60..80 px
    swfwriter::Place square;
    square.characterId = 1;
    square.depth = 2;
    square.name = "square";
    square.matrix = swfwriter::WMatrix{1, 1, 0, 0, 200, 1000};  // 10..30, 50..70 px
    scene.Tags().PlaceObject2(band).PlaceObject2(square).ShowFrame();
    auto bytes = scene.writer.Finish();
    movie::MovieControl control;
    ASSERT_TRUE(control.SetMovieBytes("scene.swf", bytes));
    display::MoviePlayer& player = *control.Player();
    render::Renderer renderer;
    render::FrameBuffer frame(200, 100);
    renderer.RenderFrame(player, frame, {});
    // The first render paints everything, so the dirty rectangle is the whole frame; rendering
    // again with nothing changed leaves it empty.
    EXPECT_EQ(renderer.DirtyRect(), frame.Bounds());
    renderer.RenderFrame(player, frame, {});
    EXPECT_TRUE(renderer.DirtyRect().Empty());  // a still frame draws nothing

    // The object moved is the square placed at depth 2; its matrix is changed directly, with no
    // tag or script involved.
    display::DisplayObject& moved = *player.Root().Children().at(2);
    moved.matrix.translateX = 2000;  // to 100..120 px
    renderer.RenderFrame(player, frame, {});
    render::IntRect dirty = renderer.DirtyRect();
    EXPECT_LE(dirty.x0, 10);
    EXPECT_GE(dirty.x1, 120);
    // The square moves from 10..30 to 100..120, so the dirty union spans about 10..120 (110 px)
    // across and rows 50..70; the limits of 130 and 30 leave room for a margin while ruling out a
    // full-width or full-height redraw.
    EXPECT_LT(dirty.x1 - dirty.x0, 130);  // old and new places, not the whole width
    EXPECT_LT(dirty.y1 - dirty.y0, 30);
    EXPECT_EQ(ColorAt(frame, 15, 55), kWhite);
    EXPECT_EQ(ColorAt(frame, 15, 65), (swf::Rgba{0, 0, 255, 255}));  // the band shows again where the square was
    EXPECT_EQ(ColorAt(frame, 110, 55), kRed);

    // A new renderer has no earlier frame to reuse, so it draws everything; matching it pixel for
    // pixel shows the partial redraw left nothing stale.
    render::FrameBuffer fresh(200, 100);
    render::Renderer().RenderFrame(player, fresh, {});
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) ASSERT_EQ(ColorAt(frame, x, y), ColorAt(fresh, x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace kestrova::render_tests
