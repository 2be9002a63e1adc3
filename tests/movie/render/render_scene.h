#pragma once
// Builds a movie with the writer, plays it headless and renders it: the reference scenes' helper.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "movie/control/movie_control.h"
#include "movie/render/image_codec.h"
#include "movie/render/renderer.h"
#include "tools/swfwriter/shape_writer.h"

namespace kestrova::render_tests {

struct Scene {
    swfwriter::SwfWriter writer;
    explicit Scene(int width = 200, int height = 100, uint8_t version = 8) : writer(version, width, height, 12) {}
    swfwriter::TagListWriter& Tags() { return writer.Tags(); }
    Scene& Shape(uint16_t id, const swfwriter::ShapeBuilder& shape) {
        writer.Tags().Tag(shape.TagCode(), shape.Body(id), true);
        return *this;
    }
};

// Runs `frames` frames and renders at `width` x `height` (the stage size when 0).
inline render::FrameBuffer RenderScene(Scene& scene, const render::ViewOptions& options = {}, int width = 0,
                                       int height = 0, int frames = 1) {
    auto bytes = scene.writer.Finish();
    movie::MovieControl control;
    if (!control.SetMovieBytes("scene.swf", bytes)) return {};
    for (int f = 1; f < frames; ++f) control.Player()->Tick();
    const auto& stage = control.Player()->Library().Movie().Header().frame;
    render::FrameBuffer frame(width ? width : stage.xMax / 20, height ? height : stage.yMax / 20);
    render::Renderer renderer;
    renderer.SetVariableReader([&](const std::string& name) { return control.GetVariable(name); });
    renderer.RenderFrame(*control.Player(), frame, options);
    return frame;
}

inline swf::Rgba ColorAt(const render::FrameBuffer& frame, int x, int y) {
    return render::Unpremultiply(frame.At(x, y));
}

// Saves the picture for a person to look at when KESTROVA_RENDER_OUT names a folder.
inline void Keep(const render::FrameBuffer& frame, const char* name) {
    if (const char* dir = std::getenv("KESTROVA_RENDER_OUT")) {
        (void)render::WritePng(std::string(dir) + "/" + name + ".png", frame).ok();
    }
}

inline void ExpectNear(swf::Rgba actual, swf::Rgba expected, int tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace kestrova::render_tests
