// Reference scenes whose right pixels can be stated exactly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "movie/render/image_codec.h"
#include "tests/movie/render/render_scene.h"

namespace kestrova::render_tests {
namespace {

using swfwriter::ShapeBuilder;
using swfwriter::WFill;
using swfwriter::WLine;

constexpr swf::Rgba kWhite{255, 255, 255, 255};
constexpr swf::Rgba kRed{255, 0, 0, 255};

// Saves the picture beside the test's working folder when KESTROVA_RENDER_OUT names a folder.
void Keep(const render::FrameBuffer& frame, const char* name) {
    if (const char* dir = std::getenv("KESTROVA_RENDER_OUT")) {
        (void)render::WritePng(std::string(dir) + "/" + name + ".png", frame).ok();
    }
}

int CountPixels(const render::FrameBuffer& frame, swf::Rgba color) {
    int n = 0;
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) n += ColorAt(frame, x, y) == color;
    }
    return n;
}

Scene RedRectangleScene() {
    Scene scene(200, 100);
    ShapeBuilder b(1);
    b.Styles(0, b.AddFill(WFill::Solid(255, 0, 0)), 0).Rectangle(200, 400, 2200, 1400);  // 10,20 to 110,70 px
    scene.Tags().SetBackgroundColor(255, 255, 255);
    scene.Shape(1, b).Tags().PlaceObject(1, 1).ShowFrame();
    return scene;
}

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

TEST(Scenes, ViewModesFitTheStage) {
    struct Case {
        const char* name;
        render::ScaleMode mode;
        int width, height;
        int redX0, redY0, redX1, redY1;  // where the red rectangle lands, last pixel included
        bool letterbox;                  // pixels left of the stage keep the background
    };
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
        if (c.redX0 >= 0) {
            EXPECT_EQ(ColorAt(frame, c.redX0, c.redY0), kRed);
        }
        EXPECT_EQ(ColorAt(frame, c.redX1, c.redY1), kRed);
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

}  // namespace
}  // namespace kestrova::render_tests
