// The hand-laid files of tests/data/movie (see the README there for their bytes).
#include <gtest/gtest.h>

#include "movie/swf/movie_file.h"

using namespace kestrova::swf;

namespace {

// KESTROVA_TEST_DATA is a macro that has to be defined at build time; the fixtures sit in its
// movie folder.
std::string Fixture(const char* name) { return std::string(KESTROVA_TEST_DATA) + "/movie/" + name; }

std::string Text(Bytes bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

// The plain file and the stored compressed one must yield the same header, including the declared
// length of 67, and the same four tags.
TEST(SwfFixtures, HelloPlainAndStoredCompressed) {
    for (const char* name : {"hello_v6.swf", "hello_v6_stored.cws.swf"}) {
        SCOPED_TRACE(name);
        auto movie = SwfMovie::FromFile(Fixture(name));
        ASSERT_TRUE(movie.ok()) << movie.error().message();
        const auto& h = movie->Header();
        EXPECT_EQ(h.Version(), 6);
        EXPECT_EQ(h.prefix.fileLength, 67u);
        // 2000 twips is 100 px each way.
        EXPECT_EQ(h.frame, (Rect{0, 2000, 0, 2000}));
        EXPECT_EQ(h.FramesPerSecond(), 12.5);
        EXPECT_EQ(h.frameCount, 1);
        EXPECT_FALSE(movie->Truncated());
        const auto& tags = movie->Tags();
        ASSERT_EQ(tags.size(), 4u);
        EXPECT_EQ(std::get<SetBackgroundColorTag>(tags[0].decoded).color, (Rgba{0xFF, 0x80, 0x00, 0xFF}));
        EXPECT_EQ(tags[0].offset, 19u);
        const auto& action = std::get<DoActionTag>(tags[1].decoded);
        ASSERT_EQ(action.actions.size(), 37u);
        EXPECT_EQ(action.actions[0], 0x96);
        EXPECT_EQ(action.actions[36], 0x00);
        EXPECT_TRUE(std::holds_alternative<ShowFrameTag>(tags[2].decoded));
        EXPECT_TRUE(std::holds_alternative<EndTag>(tags[3].decoded));
    }
}

// The sprite's own five tags decode nested inside the DefineSpriteTag, and the placement's clip
// actions keep both the parsed actions and their raw bytes.
TEST(SwfFixtures, SpriteWithClipActionsVersion5) {
    auto movie = SwfMovie::FromFile(Fixture("sprite_v5.swf"));
    ASSERT_TRUE(movie.ok());
    const auto& tags = movie->Tags();
    ASSERT_EQ(tags.size(), 5u);
    const auto& sprite = std::get<DefineSpriteTag>(tags[0].decoded);
    EXPECT_EQ(sprite.id, 1);
    EXPECT_EQ(sprite.frameCount, 2);
    ASSERT_EQ(sprite.tags.size(), 5u);
    EXPECT_EQ(Text(std::get<DoActionTag>(sprite.tags[2].decoded).actions.subspan(4, 2)), "s2");
    const auto& place = std::get<PlaceObjectTag>(tags[1].decoded);
    EXPECT_EQ(place.depth, 1);
    EXPECT_EQ(place.characterId, 1);
    EXPECT_EQ(place.name, "kid");
    ASSERT_TRUE(place.clipActions);
    EXPECT_EQ(place.clipActions->allEvents, ClipEvent::Load);
    ASSERT_EQ(place.clipActions->records.size(), 1u);
    EXPECT_EQ(place.clipActions->records[0].actions.size(), 11u);
    EXPECT_EQ(place.clipActions->records[0].raw.size(), 17u);
    // The clip actions' raw bytes hold the single 17-byte record plus 4 bytes before it and 2
    // after.
    EXPECT_EQ(place.clipActions->raw.size(), 4u + 17 + 2);
}

// The first tag's body does not match what it declares; it is kept as a damaged RawTag, the three
// tags after it still decode, and loading succeeds with the movie marked truncated.
TEST(SwfFixtures, LyingTagsCannotSpill) {
    auto movie = SwfMovie::FromFile(Fixture("lying_tags.swf"));
    ASSERT_TRUE(movie.ok());
    EXPECT_TRUE(movie->Truncated());
    const auto& tags = movie->Tags();
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].code, 43);
    EXPECT_TRUE(std::get<RawTag>(tags[0].decoded).damaged);
    EXPECT_TRUE(std::holds_alternative<ShowFrameTag>(tags[1].decoded));
    EXPECT_EQ(std::get<DoActionTag>(tags[2].decoded).actions.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<ShowFrameTag>(tags[3].decoded));
}
