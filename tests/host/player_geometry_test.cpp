/*
 * Checks the player's window geometry against tables of expected pixels. PlaceMovieForm places the
 * form on a fixed 1280 x 1024 screen. AdjustTransform picks scale and offset for each scale mode.
 * Small helpers convert between pixels and twips. Every table case runs under SCOPED_TRACE, so a
 * failure names its case. Places are compared in whole pixels through PixelsFromTwips at 15 twips
 * a pixel.
 */
#include "host/player_geometry.h"

#include <gtest/gtest.h>

#include "host/iplayer.h"

namespace kestrova {
namespace {

// A 1280 x 1024 screen at 96 dpi: 15 twips a pixel.
constexpr ScreenTwips kScreen{15, 15, 1280 * 15, 1024 * 15};

// Arguments follow the field order; every other setting keeps its default.
PlayerSettings Window(int bordered, int sizeMode, int w, int h, int percent, int px, int py) {
    PlayerSettings s;
    s.Bordered = bordered;
    s.SizeMode = sizeMode;
    s.WidthPixels = w;
    s.HeightPixels = h;
    s.SizePercent = percent;
    s.PosXPercent = px;
    s.PosYPercent = py;
    return s;
}

struct PlaceCase {
    const char* name;
    PlayerSettings settings;
    FreshForm form;
    // expected outer place in pixels, as pixel arithmetic gives it
    int32_t left, top, width, height;
};

// A bordered form with a 4-pixel frame and a 23-pixel caption bar: 8 x 27 pixels of allowance.
constexpr FreshForm kBordered{8 * 15, 27 * 15, 9600, 7200, 3, 3};
// With no allowance, the outer size equals the client size. The 9600 x 7200 twips are the 640 x
// 480 design size the unknown size mode falls back to.
constexpr FreshForm kBorderless{0, 0, 9600, 7200, 3, 3};

// Worked case, bordered and centred: the outer size is 648 x 507, so left is (1280 - 648) / 2 =
// 316. Top is (1024 - 507) / 2 = 258.5, which halves to even and gives 258. At 33 percent with a
// 641 x 481 window, 639 * 0.33 rounds to 211 and 543 * 0.33 rounds to 179. Without a title bar the
// height allowance drops to the 8 pixels of frame, giving 488.
const PlaceCase kPlaceCases[] = {
    {"bordered 640x480 centred", Window(1, 1, 640, 480, 100, 50, 50), kBordered, 316, 258, 648, 507},
    {"bordered at the left top", Window(1, 1, 640, 480, 100, 0, 0), kBordered, 0, 0, 648, 507},
    {"right edge on the screen's right edge", Window(1, 1, 640, 480, 100, 100, 100), kBordered, 632, 517, 648, 507},
    {"borderless 640x480 centred", Window(0, 1, 640, 480, 100, 50, 50), kBorderless, 320, 272, 640, 480},
    {"a third of the room", Window(0, 1, 641, 481, 100, 33, 33), kBorderless, 211, 179, 641, 481},
    {"whole screen", Window(0, 0, 0, 0, 100, 50, 50), kBorderless, 0, 0, 1280, 1024},
    {"half the screen, centred", Window(0, 2, 0, 0, 50, 50, 50), kBorderless, 320, 256, 640, 512},
    {"33 percent of the screen", Window(0, 2, 0, 0, 33, 50, 50), kBorderless, 429, 343, 422, 338},
    {"unknown size mode keeps the design size", Window(0, 7, 1, 1, 100, 0, 0), kBorderless, 0, 0, 640, 480},
    {"bordered, no title bar", [] { auto s = Window(1, 1, 640, 480, 100, 0, 0); s.NoTitleBar = 1; return s; }(),
     kBordered, 0, 0, 648, 488},
};

TEST(PlaceMovieForm, Table) {
    for (const auto& c : kPlaceCases) {
        SCOPED_TRACE(c.name);
        TwipsRect r = PlaceMovieForm(c.settings, kScreen, c.form);
        EXPECT_EQ(PixelsFromTwips(r.left, 15), c.left);
        EXPECT_EQ(PixelsFromTwips(r.top, 15), c.top);
        EXPECT_EQ(PixelsFromTwips(r.width, 15), c.width);
        EXPECT_EQ(PixelsFromTwips(r.height, 15), c.height);
    }
}

// Every percent place of every window width is the pixel place that pixel arithmetic gives: the
// twips never drift a pixel away.
TEST(PlaceMovieForm, NeverAPixelOff) {
    // Stepping the width by 37 mixes odd and even free room. exact is the unrounded pixel place,
    // and half a pixel is the most rounding may move it.
    for (int width = 100; width <= 1280; width += 37) {
        for (int percent = 0; percent <= 100; ++percent) {
            TwipsRect r = PlaceMovieForm(Window(0, 1, width, 300, 100, percent, percent), kScreen, kBorderless);
            double exact = (1280.0 - width) * percent / 100.0;
            ASSERT_LE(std::abs(PixelsFromTwips(r.left, 15) - exact), 0.5) << width << " " << percent;
        }
    }
}

struct AdjustCase {
    const char* name;
    int32_t scaleMode, sizeMode, mw, mh;
    double cw, ch;   // client pixels
    MovieTransform expected;
};

// Worked cases. For show all, 400 x 200 in an 800 x 600 client scales by min(2, 3) = 2 and centres
// the 400-pixel height, so the y offset is 100. 400 x 400 in 801 x 600 scales by 1.5 and offsets x
// by (801 - 600) / 2 = 100.5. With no scale on the whole screen, the offsets are (1280 - 400) / 2
// = 440 and (1024 - 200) / 2 = 412.
const AdjustCase kAdjustCases[] = {
    {"show all, wide client", 0, 1, 400, 200, 800, 600, {2, 2, 0, 100}},
    {"show all, odd width keeps the half", 0, 1, 400, 400, 801, 600, {1.5, 1.5, 100.5, 0}},
    {"show all, same size", 0, 1, 640, 480, 640, 480, {1, 1, 0, 0}},
    {"no border is all zero", 1, 1, 400, 200, 800, 600, {0, 0, 0, 0}},
    {"exact fit", 2, 1, 400, 200, 800, 500, {2, 2.5, 0, 0}},
    {"no scale, sized window: centred on the control", 3, 1, 400, 200, 801, 600, {1, 1, 200.5, 200}},
    {"no scale, whole screen: centred on the screen", 3, 0, 400, 200, 100, 100, {1, 1, 440, 412}},
    {"no scale, other size mode", 3, 5, 400, 200, 800, 600, {1, 1, 0, 0}},
    {"unreadable movie: identity", 0, 1, -1, -1, 800, 600, {1, 1, 0, 0}},
    {"unreadable movie, exact fit: identity", 2, 1, -1, -1, 800, 600, {1, 1, 0, 0}},
    {"empty stage: identity", 0, 1, 0, 0, 800, 600, {1, 1, 0, 0}},
};

TEST(AdjustTransform, Table) {
    for (const auto& c : kAdjustCases) {
        SCOPED_TRACE(c.name);
        AdjustInput in;
        in.scaleMode = c.scaleMode;
        in.sizeMode = c.sizeMode;
        in.movieWidth = c.mw;
        in.movieHeight = c.mh;
        // Client and control get the same size, turned from pixels into twips at 15 a pixel.
        in.clientWidth = in.controlWidth = c.cw * 15;
        in.clientHeight = in.controlHeight = c.ch * 15;
        in.screen = kScreen;
        MovieTransform t = AdjustTransform(in);
        EXPECT_DOUBLE_EQ(t.ScaleX, c.expected.ScaleX);
        EXPECT_DOUBLE_EQ(t.ScaleY, c.expected.ScaleY);
        EXPECT_DOUBLE_EQ(t.OffsetX, c.expected.OffsetX);
        EXPECT_DOUBLE_EQ(t.OffsetY, c.expected.OffsetY);
    }
}

// Any given pixel value, including zero and negatives, is multiplied by 15; only kNotGiven keeps
// the present twips.
TEST(PlaceFromPixels, NotGivenKeepsThePresentValue) {
    EXPECT_EQ(PlaceFromPixels(100, 4500, 15), 1500);
    EXPECT_EQ(PlaceFromPixels(kNotGiven, 4500, 15), 4500);
    EXPECT_EQ(PlaceFromPixels(-20, 4500, 15), -300);
    EXPECT_EQ(PlaceFromPixels(0, 4500, 15), 0);
}

// The boxes are the top, right, bottom and left strips of the frame, each as left, top, right,
// bottom.
TEST(RubberBandBoxes, AFrameTwoPixelsWide) {
    auto boxes = RubberBandBoxes(100, 50);
    EXPECT_EQ(boxes[0], (PixelBox{0, 0, 100, 2}));
    EXPECT_EQ(boxes[1], (PixelBox{98, 0, 100, 50}));
    EXPECT_EQ(boxes[2], (PixelBox{0, 48, 100, 50}));
    EXPECT_EQ(boxes[3], (PixelBox{0, 0, 2, 50}));
}

TEST(PixelsFromTwips, NearestHalvesToEven) {
    EXPECT_EQ(PixelsFromTwips(22.5, 15), 2);    // 1.5 -> 2
    EXPECT_EQ(PixelsFromTwips(37.5, 15), 2);    // 2.5 -> 2
    EXPECT_EQ(PixelsFromTwips(52.5, 15), 4);    // 3.5 -> 4
    // A twips value too large for a pixel count gives 0, and so does zero twips per pixel.
    EXPECT_EQ(PixelsFromTwips(1e30, 15), 0);    // does not fit
    EXPECT_EQ(PixelsFromTwips(100, 0), 0);
}

}  // namespace
}  // namespace kestrova
