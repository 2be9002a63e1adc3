// Bitmap characters, decoded and drawn through bitmap fills.
#include <gtest/gtest.h>

#include "movie/render/bitmap_decoder.h"
#include "movie/render/image_codec.h"
#include "tests/movie/render/render_scene.h"
#include "tools/swfwriter/bitmap_writer.h"

namespace kestrova::render_tests {
namespace {

using swfwriter::ShapeBuilder;
using swfwriter::WFill;

// Fully opaque primaries and white, which is also the stage background, so covered pixels are told
// apart from bare ones.
constexpr swf::Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Red, green / blue, white.
const std::vector<uint8_t> kFourPixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};


// A 200x100 stage with the bitmap (character 1) filling the rectangle 0,0 .. w,h pixels, each
// bitmap pixel `scale` pixels wide.
Scene BitmapScene(uint16_t tagCode, const std::vector<uint8_t>& body, int w, int h, double scale, bool repeat,
                  bool smooth = false) {
    Scene scene(200, 100);
    scene.Tags().SetBackgroundColor(255, 255, 255);
    // The bitmap tag goes in as raw bytes with the given code, which lets each test pick the
    // format.
    scene.Tags().Tag(tagCode, body, true);
    ShapeBuilder b(3);
    swfwriter::WMatrix m;
    // The fill matrix maps bitmap pixels to shape units, 20 per stage pixel. With scale 20, one
    // bitmap pixel becomes 400 units, or 20 stage pixels.
    m.scaleX = m.scaleY = 20 * scale;
    // w * 20 by h * 20 units is w by h stage pixels.
    b.Styles(0, b.AddFill(WFill::Bitmap(1, m, repeat, smooth)), 0).Rectangle(0, 0, w * 20, h * 20);
    // Shape 2 is placed at depth 1.
    scene.Shape(2, b).Tags().PlaceObject(2, 1).ShowFrame();
    return scene;
}

// At scale 20, each of the 2x2 pixels fills a 20x20 block. Pixels 19 and 20 on row 19 sit on
// either side of the red/green seam.
TEST(Bitmaps, LosslessPixelsLandWhereTheMatrixPutsThem) {
    Scene scene = BitmapScene(swfwriter::kDefineBitsLossless,
                              swfwriter::DefineBitsLosslessBody(1, 2, 2, kFourPixels, false), 40, 40, 20, false);
    auto frame = RenderScene(scene);
    EXPECT_EQ(ColorAt(frame, 10, 10), kRed);
    EXPECT_EQ(ColorAt(frame, 30, 10), kGreen);
    EXPECT_EQ(ColorAt(frame, 10, 30), kBlue);
    EXPECT_EQ(ColorAt(frame, 30, 30), kWhite);
    EXPECT_EQ(ColorAt(frame, 19, 19), kRed);
    EXPECT_EQ(ColorAt(frame, 20, 19), kGreen);
}

TEST(Bitmaps, RepeatingAndClippedFillsPastTheBitmap) {
    auto body = swfwriter::DefineBitsLosslessBody(1, 2, 2, kFourPixels, false);
    // The 40-pixel bitmap tiles across the 100-pixel rectangle. x = 50 falls at 10 in the second
    // tile, which is red, and (70, 30) maps to (30, 30), which is white.
    Scene repeating = BitmapScene(swfwriter::kDefineBitsLossless, body, 100, 40, 20, true);
    auto frame = RenderScene(repeating);
    EXPECT_EQ(ColorAt(frame, 50, 10), kRed);
    EXPECT_EQ(ColorAt(frame, 70, 30), kWhite);
    Scene clipped = BitmapScene(swfwriter::kDefineBitsLossless, body, 100, 40, 20, false);
    frame = RenderScene(clipped);
    EXPECT_EQ(ColorAt(frame, 50, 10), kGreen);  // the edge pixel stretches on
    EXPECT_EQ(ColorAt(frame, 90, 30), kWhite);
}

// The seam sits at x = 20. With smoothing on, that column mixes red and green, while (2, 2), deep
// inside the red block, stays exact.
TEST(Bitmaps, SmoothingBlendsNeighbours) {
    auto body = swfwriter::DefineBitsLosslessBody(1, 2, 2, kFourPixels, false);
    Scene scene = BitmapScene(swfwriter::kDefineBitsLossless, body, 40, 40, 20, false, true);
    auto frame = RenderScene(scene);
    ExpectNear(ColorAt(frame, 20, 5), {128, 128, 0, 255}, 8);  // between red and green
    EXPECT_EQ(ColorAt(frame, 2, 2), kRed);
    render::ViewOptions low;
    low.antialias = false;  // low quality never smooths
    frame = RenderScene(scene, low);
    // With antialias off, the pixel right beside the seam is still pure red.
    EXPECT_EQ(ColorAt(frame, 19, 5), kRed);
}

TEST(Bitmaps, AlphaFormsBlendOverTheBackground) {
    struct Case {
        const char* name;
        uint16_t code;
        std::vector<uint8_t> body;
    };
    std::vector<uint8_t> halfRed = {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128};
    std::vector<uint8_t> solidRed;
    for (int i = 0; i < 16 * 16; ++i) solidRed.insert(solidRed.end(), {255, 0, 0, 255});
    auto redJpeg = render::EncodeJpeg(solidRed, 16, 16);
    // All three formats carry red at alpha 128. Over white this gives about (255, 127, 127) inside
    // the 40x40 rectangle, and (60, 60) lies outside it.
    const Case cases[] = {
        {"32-bit", swfwriter::kDefineBitsLossless2, swfwriter::DefineBitsLosslessBody(1, 2, 2, halfRed, true)},
        {"colour-mapped", swfwriter::kDefineBitsLossless2,
         swfwriter::DefineBitsLosslessMappedBody(1, 2, 2, {255, 0, 0, 128}, {0, 0, 0, 0}, true)},
        {"jpeg with alpha plane", swfwriter::kDefineBitsJpeg3,
         swfwriter::DefineBitsJpeg3Body(1, redJpeg, std::vector<uint8_t>(16 * 16, 128))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = BitmapScene(c.code, c.body, 40, 40, 2, true);
        auto frame = RenderScene(scene);
        ExpectNear(ColorAt(frame, 10, 10), {255, 127, 127, 255}, 4);
        EXPECT_EQ(ColorAt(frame, 60, 60), kWhite);
    }
}

TEST(Bitmaps, JpegFormsDecode) {
    std::vector<uint8_t> orange;
    for (int i = 0; i < 16 * 16; ++i) orange.insert(orange.end(), {255, 128, 0, 255});
    auto jpeg = render::EncodeJpeg(orange, 16, 16);
    ASSERT_GT(jpeg.size(), 100u);
    std::vector<uint8_t> quirk = {0xFF, 0xD9, 0xFF, 0xD8};  // old tools put an end marker first
    // Drops the original start marker and puts the end-then-start pair in its place.
    quirk.insert(quirk.end(), jpeg.begin() + 2, jpeg.end());
    for (const auto& data : {jpeg, quirk}) {
        auto bitmap = render::DecodeBitmapTag(swfwriter::kDefineBitsJpeg2, swfwriter::DefineBitsJpeg2Body(1, data), {});
        ASSERT_TRUE(bitmap.ok()) << bitmap.error().message();
        EXPECT_EQ(bitmap->width, 16);
        // Pixel 17 is row 1, column 1 of the 16-wide image. Pixels are stored premultiplied, so
        // the test unpremultiplies before comparing.
        ExpectNear(render::Unpremultiply(bitmap->pixels[17]), {255, 128, 0, 255}, 4);
    }
    // DefineBits keeps its encoding tables in the movie's JPEGTables tag.
    size_t frameStart = 2;
    while (frameStart + 1 < jpeg.size() && !(jpeg[frameStart] == 0xFF && jpeg[frameStart + 1] == 0xC0)) ++frameStart;
    // Tables are everything before the first frame header, closed with an end marker.
    std::vector<uint8_t> tables(jpeg.begin(), jpeg.begin() + frameStart);
    tables.insert(tables.end(), {0xFF, 0xD9});
    // The image: a start-of-image marker, then the frame and scan (frameStart is at least 2).
    std::vector<uint8_t> image(jpeg.begin() + static_cast<std::ptrdiff_t>(frameStart) - 2, jpeg.end());
    image[0] = 0xFF;
    image[1] = 0xD8;
    auto body = swfwriter::DefineBitsJpeg2Body(1, image);
    // The tables travel as a separate third argument, and the body holds only the image.
    auto bitmap = render::DecodeBitmapTag(6, body, tables);
    ASSERT_TRUE(bitmap.ok()) << bitmap.error().message();
    ExpectNear(render::Unpremultiply(bitmap->pixels[0]), {255, 128, 0, 255}, 4);
}

// A cut body is an error, or, when only the end of a zlib stream is lost, the whole bitmap.
TEST(Bitmaps, CutBodiesAreErrorsOrWhole) {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> bodies = {
        {swfwriter::kDefineBitsLossless, swfwriter::DefineBitsLosslessBody(1, 2, 2, kFourPixels, false)},
        {swfwriter::kDefineBitsLossless2, swfwriter::DefineBitsLosslessMappedBody(1, 2, 2, {1, 2, 3, 4}, {0, 0, 0, 0}, true)},
        {swfwriter::kDefineBitsJpeg3,
         swfwriter::DefineBitsJpeg3Body(1, render::EncodeJpeg(std::vector<uint8_t>(64 * 4, 9), 8, 8), std::vector<uint8_t>(64, 1))},
    };
    for (const auto& [code, body] : bodies) {
        auto whole = render::DecodeBitmapTag(code, body, {});
        ASSERT_TRUE(whole.ok());
        // Every prefix shorter than the whole body is tried. A prefix either fails or yields
        // exactly the whole bitmap's pixel count, never a partial one.
        for (size_t n = 0; n < body.size(); ++n) {
            std::vector<uint8_t> cut(body.begin(), body.begin() + n);
            auto r = render::DecodeBitmapTag(code, cut, {});
            if (!r.ok()) continue;
            EXPECT_EQ(r->pixels.size(), whole->pixels.size());
        }
    }
    // A size beyond the limit is refused before anything is inflated.
    std::vector<uint8_t> huge = {1, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_FALSE(render::DecodeBitmapTag(swfwriter::kDefineBitsLossless, huge, {}).ok());
}

}  // namespace
}  // namespace kestrova::render_tests
