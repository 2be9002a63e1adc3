/*
 * Builds a frame table from real movie bytes and checks its frame count and label lookups. Each
 * case writes tags with the writer, can override the header's frame count, parses the bytes back
 * through SwfMovie, and hands the tags and header count to TimelineDef::Build. The cases show that
 * the count is the larger of the declared and shown frames, and never below one. They also show
 * that labels match without regard to case, that the first of two equal labels wins, and that a
 * label after the last ShowFrame is dropped.
 */
#include <gtest/gtest.h>

#include "movie/display/timeline.h"
#include "movie/swf/movie_file.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova;

namespace {

struct TimelineCase {
    const char* name;
    std::function<void(swfwriter::TagListWriter&)> build;
    // Frames: the expected count. Labels: each pairs a name with its 0-based frame.
    std::optional<uint16_t> declared;  // header frame count; the ShowFrame count when absent
    uint32_t frames;
    std::vector<std::pair<std::string, uint32_t>> labels;
};

// A movie with no ShowFrame still counts one frame. "LOOP" follows two ShowFrames, so it marks
// frame 2.
const TimelineCase kCases[] = {
    {"no frames at all", [](auto&) {}, std::nullopt, 1, {}},
    {"three frames", [](auto& t) { t.ShowFrame().ShowFrame().ShowFrame(); }, std::nullopt, 3, {}},
    {"declared more than shown", [](auto& t) { t.ShowFrame(); }, 4, 4, {}},
    {"shown more than declared", [](auto& t) { t.ShowFrame().ShowFrame(); }, 1, 2, {}},
    {"labels, case folded",
     [](auto& t) { t.FrameLabel("Intro").ShowFrame().ShowFrame().FrameLabel("LOOP").ShowFrame(); }, std::nullopt, 3,
     {{"intro", 0}, {"Loop", 2}, {"loop", 2}}},
    {"label after the last frame is dropped", [](auto& t) { t.ShowFrame().FrameLabel("late"); }, std::nullopt, 1, {}},
    {"first of two equal labels wins", [](auto& t) { t.FrameLabel("a").ShowFrame().FrameLabel("A").ShowFrame(); },
     std::nullopt, 2, {{"a", 0}}},
};

}  // namespace

TEST(DisplayTimeline, BuildTable) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        swfwriter::SwfWriter w(6, 100, 100, 12);
        c.build(w.Tags());
        if (c.declared) w.SetFrameCount(*c.declared);
        auto movie = swf::SwfMovie::FromBytes(w.Finish());
        ASSERT_TRUE(movie.ok());
        auto timeline = display::TimelineDef::Build(movie->Tags(), movie->Header().frameCount);
        EXPECT_EQ(timeline.FrameCount(), c.frames);
        for (const auto& [label, frame] : c.labels) EXPECT_EQ(timeline.FrameOfLabel(label), frame) << label;
        // An unknown label gives an empty result.
        EXPECT_FALSE(timeline.FrameOfLabel("missing"));
    }
}
