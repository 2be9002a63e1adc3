// What the display list holds after placements, moves, removals and gotos.
#include <gtest/gtest.h>

#include <cmath>

#include "fakes/recording_runner.h"

using namespace kestrova;
using namespace kestrova::display;
using namespace kestrova::display::testing;

namespace {

// Looks the depth up in the clip's child map and returns null for an empty depth, so tests can
// assert absence directly. The pointer comes from the owning entry, so comparing two results tells
// whether a depth still holds the same instance or a new one.
DisplayObject* At(MovieClip& clip, int32_t depth) {
    auto it = clip.Children().find(depth);
    return it == clip.Children().end() ? nullptr : it->second.get();
}

// A fresh placement of character `id`. Unlike Move below, it does not set the move flag.
swfwriter::Place Placement(uint16_t id, uint16_t depth, std::optional<std::string> name = std::nullopt) {
    swfwriter::Place p;
    p.characterId = id;
    p.depth = depth;
    p.name = std::move(name);
    return p;
}

// A move-only record with no character id. Matrix fields run scaleX, scaleY, two zero terms,
// translateX, translateY, so this keeps unit scale and shifts the instance horizontally by x. The
// test below reads back translateX 100 for x = 100.
swfwriter::Place Move(uint16_t depth, int32_t x) {
    swfwriter::Place p;
    p.depth = depth;
    p.move = true;
    p.matrix = swfwriter::WMatrix{1, 1, 0, 0, x, 0};
    return p;
}

}  // namespace

// Every field of one PlaceObject2 record must reach the shape instance unchanged. The one
// exception is scale: the 2 written for scaleX reads back as 2 << 16 = 131072, while the
// translations stay as given.
TEST(DisplayList, PlacementValuesAreKept) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::Place p = Placement(1, 3, "box");
    p.matrix = swfwriter::WMatrix{2, 2, 0, 0, 400, 600};
    p.colorTransform = swfwriter::WColorTransform{256, 256, 256, 128, 0, 0, 0, 0};
    p.ratio = 7;
    p.clipDepth = 10;
    // The rectangle spans 0..200 and 0..100, so the expected bounds {0, 200, 0, 100} show the Rect
    // field order xMin, xMax, yMin, yMax. The background colour comes back with alpha 255.
    w.Tags().SetBackgroundColor(1, 2, 3).DefineRectShape(1, 0, 0, 200, 100, 255, 0, 0).PlaceObject2(p).ShowFrame();
    RecordingRunner runner;
    auto player = LoadMovie(w, runner);
    player->Start();
    DisplayObject* box = At(player->Root(), 3);
    ASSERT_TRUE(box);
    // A shape is not a clip, so AsClip gives null.
    EXPECT_EQ(box->AsClip(), nullptr);
    EXPECT_EQ(box->name, "box");
    EXPECT_EQ(box->matrix.scaleX, 2 << 16);
    EXPECT_EQ(box->matrix.translateY, 600);
    EXPECT_EQ(box->colorTransform.alphaMult, 128);
    EXPECT_EQ(box->ratio, 7);
    EXPECT_EQ(box->clipDepth, 10);
    EXPECT_EQ(box->bounds, (swf::Rect{0, 200, 0, 100}));
    EXPECT_EQ(player->BackgroundColor(), (swf::Rgba{1, 2, 3, 255}));
}

TEST(DisplayList, MovesRemovalsAndRewinds) {
    // frame 0: shape A at depth 1, sprite S at depth 2; frame 1: move depth 1; frame 2: remove
    // depth 2, place shape B at depth 1 (replacing A); frame 3: sprite S again at depth 2.
    swfwriter::SwfWriter w(6, 100, 100, 12);
    // Two frames in the sprite, so it keeps playing while the root moves on.
    swfwriter::TagListWriter s(6);
    s.ShowFrame().ShowFrame();
    w.Tags()
        .DefineRectShape(1, 0, 0, 20, 20, 0, 0, 0)
        .DefineRectShape(2, 0, 0, 40, 40, 0, 0, 0)
        .DefineSprite(3, s)
        .PlaceObject2(Placement(1, 1))
        .PlaceObject2(Placement(3, 2, "s"))
        .ShowFrame()
        .PlaceObject2(Move(1, 100))
        .ShowFrame()
        .RemoveObject2(2)
        .PlaceObject2(Placement(2, 1))
        .ShowFrame()
        .PlaceObject2(Placement(3, 2, "s"))
        .ShowFrame();
    RecordingRunner runner;
    auto player = LoadMovie(w, runner);
    player->SetLoop(true);
    player->Start();
    MovieClip& root = player->Root();
    DisplayObject* a = At(root, 1);
    MovieClip* s0 = At(root, 2)->AsClip();
    ASSERT_TRUE(a && s0);
    // First tick: frame 1 (0-based) applies the move to depth 1.
    player->Tick();
    EXPECT_EQ(At(root, 1), a) << "a move keeps the instance";
    EXPECT_EQ(a->matrix.translateX, 100);
    s0->SetProperty(avm1::ClipProperty::X, 33);  // a script moves it: the timeline leaves it alone
    // Frame 2 removes depth 2 and places character 2 at depth 1, replacing shape A.
    player->Tick();
    ASSERT_TRUE(At(root, 1));
    EXPECT_EQ(At(root, 1)->characterId, 2);
    EXPECT_EQ(At(root, 2), nullptr);
    // Frame 3 places the sprite again as a fresh instance, s3.
    player->Tick();
    ASSERT_TRUE(At(root, 2));
    EXPECT_NE(At(root, 2)->characterId, 0);
    MovieClip* s3 = At(root, 2)->AsClip();
    ASSERT_TRUE(s3);
    s3->SetProperty(avm1::ClipProperty::Alpha, 50);
    // Back to frame 1 (0-based): depth 1 shows shape A again (a new instance), depth 2 the sprite:
    // the sprite at depth 2 persists because the frame shows the same character there.
    player->GotoFrame(1);
    EXPECT_EQ(root.CurrentFrame0(), 1u);
    ASSERT_TRUE(At(root, 1));
    EXPECT_EQ(At(root, 1)->characterId, 1);
    // The rebuilt shape A already carries the frame-1 move. The goto therefore replays the
    // timeline up to frame 1, not just frame 0's placement.
    EXPECT_EQ(At(root, 1)->matrix.translateX, 100);
    EXPECT_EQ(At(root, 2), s3);
    EXPECT_EQ(s3->GetProperty(avm1::ClipProperty::Alpha), 50) << "script-set values survive the rewind";
    // Forward jump over the removal: depth 2 goes and comes back as a new instance.
    player->GotoFrame(3);
    ASSERT_TRUE(At(root, 2));
    // The forward jump crosses frame 2's removal, so depth 2 holds another instance, and its alpha
    // is back at the default 100.
    EXPECT_NE(At(root, 2), s3);
    EXPECT_EQ(At(root, 2)->AsClip()->GetProperty(avm1::ClipProperty::Alpha), 100);
}

TEST(DisplayList, ScriptClipsOutliveTimelineAndCanBeRemoved) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::TagListWriter s(6);
    // The sprite has one frame whose action logs "s". The expected log shows the runner writes
    // entries as "frame <path> <mark>".
    s.DoAction(Mark("s")).ShowFrame();
    w.Tags().DefineSprite(1, s).PlaceObject2(Placement(1, 1, "orig")).ShowFrame().RemoveObject2(1).ShowFrame();
    RecordingRunner runner;
    auto player = LoadMovie(w, runner);
    // Without looping, the second Tick stays on frame 1 instead of replaying frame 0, which would
    // place "orig" again.
    player->SetLoop(false);
    player->Start();
    MovieClip& root = player->Root();
    auto* orig = At(root, 1)->AsClip();
    ASSERT_TRUE(orig);
    EXPECT_FALSE(orig->Remove()) << "a timeline clip cannot be removed by a script";
    auto* copy = dynamic_cast<MovieClip*>(orig->Duplicate("copy", 5));
    ASSERT_TRUE(copy);
    // Script depth 5 is stored shifted by kScriptDepthOffset, which keeps duplicates apart from
    // timeline depths.
    EXPECT_EQ(copy->depth, 5 + kScriptDepthOffset);
    // The second argument turns on exact-case matching: "COPY" is found without it and not found
    // with it.
    EXPECT_EQ(root.ChildByName("COPY", false), copy);
    EXPECT_EQ(root.ChildByName("COPY", true), nullptr);
    player->Tick();  // frame 1 removes depth 1 but not the copy
    EXPECT_EQ(At(root, 1), nullptr);
    EXPECT_EQ(root.ChildByName("copy", true), copy);
    EXPECT_TRUE(copy->Remove());
    player->Tick();
    EXPECT_EQ(root.ChildByName("copy", true), nullptr);
    // Each clip ran its single frame once. The copy ran its own first frame, and neither reran on
    // later ticks.
    EXPECT_EQ(runner.log, (std::vector<std::string>{"frame /orig s", "frame /copy s"}));
}

// The sprite places itself, character 1, twice inside its own frame, so building it nests without
// end. The only check is that at least one diagnostic was reported.
TEST(DisplayList, SelfPlacingSpriteHitsTheLimits) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::TagListWriter s(6);
    s.PlaceObject2(Placement(1, 1)).PlaceObject2(Placement(1, 2)).ShowFrame();
    w.Tags().DefineSprite(1, s).PlaceObject2(Placement(1, 1)).ShowFrame();
    RecordingRunner runner;
    auto player = LoadMovie(w, runner);
    std::vector<std::string> diagnostics;
    player->SetDiagnostic([&](const std::string& d) { diagnostics.push_back(d); });
    player->Start();
    player->Tick();
    EXPECT_FALSE(diagnostics.empty());
}

namespace {

// One property to set through the clip's script interface, and the value expected back.
struct PropertyCase {
    avm1::ClipProperty property;
    double set;
    double get;
};

// Width 20 against the 10-pixel-wide shape means a doubled scale. Pixels here are 20 units each:
// 200 x 100 becomes 10 x 5.
const PropertyCase kPropertyCases[] = {
    {avm1::ClipProperty::X, 12.5, 12.5},
    {avm1::ClipProperty::Y, -3, -3},
    {avm1::ClipProperty::XScale, 200, 200},
    {avm1::ClipProperty::YScale, 50, 50},
    {avm1::ClipProperty::Alpha, 25, 25},
    {avm1::ClipProperty::Rotation, 90, 90},
    {avm1::ClipProperty::Visible, 0, 0},
    {avm1::ClipProperty::Width, 20, 20},   // the shape inside is 10 x 5 pixels
    {avm1::ClipProperty::Height, 15, 15},
};

}  // namespace

// Each case builds its own movie and player, so values set by one case never reach the next.
TEST(DisplayList, ClipPropertiesTable) {
    for (const auto& c : kPropertyCases) {
        SCOPED_TRACE(static_cast<int>(c.property));
        swfwriter::SwfWriter w(6, 100, 100, 12);
        swfwriter::TagListWriter s(6);
        s.PlaceObject2(Placement(1, 1)).ShowFrame().ShowFrame();
        w.Tags().DefineRectShape(1, 0, 0, 200, 100, 0, 0, 0).DefineSprite(2, s).PlaceObject2(Placement(2, 1, "c"));
        w.Tags().ShowFrame();
        RecordingRunner runner;
        auto player = LoadMovie(w, runner);
        player->Start();
        auto* clip = At(player->Root(), 1)->AsClip();
        ASSERT_TRUE(clip);
        // Before any set, width is 200 / 20 = 10 pixels.
        EXPECT_NEAR(clip->GetProperty(avm1::ClipProperty::Width), 10, 1e-9);
        // The sprite was written with two ShowFrames.
        EXPECT_EQ(clip->GetProperty(avm1::ClipProperty::TotalFrames), 2);
        clip->SetProperty(c.property, c.set);
        EXPECT_NEAR(clip->GetProperty(c.property), c.get, 1e-3);
        // Setting NaN must be ignored, so the read still gives the value the case set.
        clip->SetProperty(c.property, std::nan(""));
        EXPECT_NEAR(clip->GetProperty(c.property), c.get, 1e-3) << "NaN keeps the old value";
    }
}
