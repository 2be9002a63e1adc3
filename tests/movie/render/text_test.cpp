// Static texts and text fields drawn from embedded glyphs; the text layout rules.
#include <gtest/gtest.h>

#include <fstream>

#include "movie/render/text_layout.h"
#include "movie/swf/text.h"
#include "tests/movie/render/render_scene.h"
#include "tests/movie/movie_test_support.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/text_writer.h"

namespace kestrova::render_tests {
namespace {

using swfwriter::WFont;
using swfwriter::WGlyph;

constexpr swf::Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// 'A' is a box 512 wide and 768 tall standing on the baseline; 'B' a box half as wide. Both
// advance 600 (em 1024).
WFont BoxFont() {
    WFont font;
    WGlyph a;
    a.code = 'A';
    a.advance = 600;
    a.outline.Styles(0, 1, 0).Rectangle(0, -768, 512, 0);
    WGlyph b;
    b.code = 'B';
    b.advance = 600;
    b.outline.Styles(0, 1, 0).Rectangle(0, -768, 256, 0);
    font.glyphs = {a, b};
    return font;
}

// Left and right edges of the dark runs along row y.
std::vector<std::pair<int, int>> DarkRuns(const render::FrameBuffer& frame, int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < frame.Width(); ++x) {
        bool dark = ColorAt(frame, x, y).r < 128;
        if (dark && (runs.empty() || runs.back().second != x - 1)) runs.push_back({x, x});
        else if (dark) runs.back().second = x;
    }
    return runs;
}

TEST(Text, FontTagsReadBack) {
    auto body = swfwriter::DefineFontBody(5, BoxFont());
    auto font = swf::ReadFont(48, body);
    ASSERT_TRUE(font.ok()) << font.error().message();
    EXPECT_EQ(font->name, "Test");
    ASSERT_EQ(font->glyphs.size(), 2u);
    EXPECT_EQ(font->glyphs[1].code, 'B');
    EXPECT_EQ(font->glyphs[0].advance, 600);
    EXPECT_EQ(font->ascent, 800);
    EXPECT_EQ(font->GlyphFor('B'), 1u);
    EXPECT_FALSE(font->GlyphFor('C'));
    // Every cut before the end of the advances fails (glyph bounds and kerning, 6 bytes here, are not read).
    for (size_t n = 0; n + 6 < body.size(); ++n) {
        std::vector<uint8_t> cut(body.begin(), body.begin() + n);
        EXPECT_FALSE(swf::ReadFont(48, cut).ok()) << n;
    }
}

TEST(Text, StaticTextPlacesGlyphsByTheirAdvances) {
    Scene scene(200, 100);
    scene.Tags().SetBackgroundColor(255, 255, 255);
    WFont font = BoxFont();
    scene.Tags().Tag(swfwriter::FontTagCode(font), swfwriter::DefineFontBody(1, font), true);
    swfwriter::WTextRecord record;
    record.fontId = 1;
    record.color = swfwriter::WRgba{0, 0, 0, 255};
    record.x = 400;   // 20 px
    record.y = 1000;  // baseline at 50 px
    record.height = 512;  // half an em per 1024 units: A is 256 twips (12.8 px) wide, 384 (19.2 px) tall
    record.glyphs = {{0, 300}, {1, 300}, {0, 300}};
    swfwriter::WMatrix m;
    scene.Tags().Tag(swfwriter::TextTagCode(false), swfwriter::DefineTextBody(2, 0, -1000, 2000, 0, m, {record}, false), true);
    scene.Tags().PlaceObject(2, 1).ShowFrame();
    auto frame = RenderScene(scene);
    auto runs = DarkRuns(frame, 45);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::pair{20, 32}));  // 20 .. 32.8
    EXPECT_EQ(runs[1], (std::pair{35, 40}));  // 35 .. 41.4: pixel 41 is 40% covered
    EXPECT_EQ(runs[2], (std::pair{50, 62}));
    EXPECT_EQ(ColorAt(frame, 25, 31), kBlack);   // 50 - 19.2 = 30.8: row 30 is a fifth covered
    ExpectNear(ColorAt(frame, 25, 30), {204, 204, 204, 255}, 2);
    EXPECT_EQ(ColorAt(frame, 25, 29), kWhite);
    EXPECT_EQ(ColorAt(frame, 25, 50), kWhite);   // below the baseline
}

TEST(Text, EditTextWithEmbeddedFont) {
    Scene scene(200, 100);
    scene.Tags().SetBackgroundColor(255, 255, 255);
    WFont font = BoxFont();
    scene.Tags().Tag(swfwriter::FontTagCode(font), swfwriter::DefineFontBody(1, font), true);
    swfwriter::WEditText field;
    field.xMin = 0;
    field.yMin = 0;
    field.xMax = 4000;
    field.yMax = 2000;
    field.fontId = 1;
    field.height = 512;
    field.color = swfwriter::WRgba{0, 0, 0, 255};
    field.text = "AB\rA";
    field.multiline = true;
    field.border = true;
    scene.Tags().Tag(swfwriter::kDefineEditText, swfwriter::DefineEditTextBody(2, field), true);
    scene.Tags().PlaceObject(2, 1).ShowFrame();
    auto frame = RenderScene(scene);
    Keep(frame, "edit_text");
    // Text starts 2 px inside the box; the baseline lies 2 px + ascent (800 units = 20 px) down.
    auto first = DarkRuns(frame, 15);
    ASSERT_GE(first.size(), 3u);  // the border's left edge, A, B (and the right edge)
    EXPECT_EQ(first[0], (std::pair{0, 0}));
    EXPECT_EQ(first[1], (std::pair{2, 14}));
    EXPECT_EQ(first[2], (std::pair{17, 22}));  // the advance: 600 units = 15 px
    // The second line sits one line height (ascent + descent = 1024 units = 25.6 px) lower.
    auto second = DarkRuns(frame, 40);
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[1], (std::pair{2, 14}));
    EXPECT_EQ(ColorAt(frame, 100, 0), kBlack);  // the border
    EXPECT_EQ(ColorAt(frame, 100, 50), kWhite); // the background
}

// A field bound to a variable shows the variable's value, of the clip that holds the field.
TEST(Text, FieldShowsItsVariable) {
    struct Case {
        const char* name;
        const char* variable;
        size_t runs;  // glyph boxes on the first line
    };
    const Case cases[] = {
        {"plain name, set by the clip's script", "msg", 3},
        {"slash path to the root", "/:top", 1},
        {"no such variable: the first text", "missing", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene(200, 100);
        scene.Tags().SetBackgroundColor(255, 255, 255);
        WFont font = BoxFont();
        scene.Tags().Tag(swfwriter::FontTagCode(font), swfwriter::DefineFontBody(1, font), true);
        swfwriter::WEditText field;
        field.xMax = 4000;
        field.yMax = 2000;
        field.fontId = 1;
        field.height = 512;
        field.variable = c.variable;
        field.text = "AB";
        scene.Tags().Tag(swfwriter::kDefineEditText, swfwriter::DefineEditTextBody(2, field), true);
        swfwriter::TagListWriter sprite(8);
        sprite.PlaceObject(2, 1).DoAction(swfwriter::ActionAssembler().Push("msg", "ABA").Raw(0x1D, {}).Bytes()).ShowFrame();
        scene.Tags().DefineSprite(3, sprite);
        scene.Tags().DoAction(swfwriter::ActionAssembler().Push("top", "B").Raw(0x1D, {}).Bytes());
        scene.Tags().PlaceObject2(movie::testing::PlaceClip(3, 1, "holder")).ShowFrame();
        auto frame = RenderScene(scene, {}, 0, 0, 2);
        EXPECT_EQ(DarkRuns(frame, 15).size(), c.runs);
    }
}

// The dark pixels' horizontal extent in a picture, or {-1, -1}.
std::pair<int, int> DarkExtent(const render::FrameBuffer& frame) {
    std::pair<int, int> extent{-1, -1};
    for (int y = 0; y < frame.Height(); ++y) {
        for (auto [x0, x1] : DarkRuns(frame, y)) {
            extent.first = extent.first < 0 ? x0 : std::min(extent.first, x0);
            extent.second = std::max(extent.second, x1);
        }
    }
    return extent;
}

TEST(Text, DeviceFontsDrawFieldsWithoutOutlines) {
    if (!std::ifstream("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")) GTEST_SKIP() << "no DejaVu fonts";
    auto render = [](const char* text) {
        Scene scene(200, 60);
        scene.Tags().SetBackgroundColor(255, 255, 255);
        WFont device;  // a font of no glyphs names a device font
        device.name = "_typewriter";
        scene.Tags().Tag(swfwriter::FontTagCode(device), swfwriter::DefineFontBody(1, device), true);
        swfwriter::WEditText field;
        field.xMax = 4000;
        field.yMax = 1200;
        field.fontId = 1;
        field.height = 400;
        field.useOutlines = false;
        field.text = text;
        scene.Tags().Tag(swfwriter::kDefineEditText, swfwriter::DefineEditTextBody(2, field), true);
        scene.Tags().PlaceObject(2, 1).ShowFrame();
        auto frame = RenderScene(scene);
        Keep(frame, text);
        return frame;
    };
    auto narrow = DarkExtent(render("iiii"));
    auto wide = DarkExtent(render("MMMM"));
    EXPECT_GE(narrow.first, 2);
    EXPECT_LE(wide.first, 4);
    // A typewriter face gives every character the same advance: both runs end within a character
    // cell of each other, about four cells (0.6 em of 20 px = 12 px each) from the start.
    EXPECT_NEAR(wide.second, 2 + 4 * 12, 4);
    EXPECT_NEAR(narrow.second, wide.second, 6);
}

TEST(Text, TextLayoutRules) {
    EXPECT_EQ(render::DecodeMovieText("h\xC3\xA9", 6), U"h\u00E9");
    EXPECT_EQ(render::DecodeMovieText("h\xE9", 5), U"h\u00E9");
    EXPECT_EQ(render::DecodeMovieText("h\xE9", 6), U"h\u00E9");  // not UTF-8: taken byte by byte
    EXPECT_EQ(render::HtmlToPlain(U"<p align=\"left\"><font face=\"x\">a &amp; b</font></p><p>c<br/>d</p>"),
              U"a & b\rc\rd");
    auto oneEach = [](char32_t) { return 1.0; };
    auto lines = render::LayoutLines(U"one two three\rfour", 8, oneEach);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, U"one two");
    EXPECT_EQ(lines[1].text, U"three");
    EXPECT_EQ(lines[2].text, U"four");
    lines = render::LayoutLines(U"abcdefghij", 4, oneEach);  // no space: cut where it overflows
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, U"abcd");
    lines = render::LayoutLines(U"a\r\nb", 0, oneEach);
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace kestrova::render_tests
