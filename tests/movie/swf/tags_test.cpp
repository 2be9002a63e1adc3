/*
 * Tests how SwfMovie splits a movie into tags and decodes the known ones into the variant held in
 * each Tag's decoded field. Movies are built with swfwriter's SwfWriter and TagListWriter, read
 * back through Read, and searched with Find for a given decoded type. The tests cover every
 * PlaceObject2 field across file versions, control and definition tags, sprites nested one and two
 * deep, bodies whose contents contradict their length, PlaceObject3 filters, long tag headers and
 * text tags. A damaged body keeps its raw bytes, and reading resumes at the next tag.
 */
#include <gtest/gtest.h>

#include "movie/swf/movie_file.h"
#include "movie/swf/tag_codes.h"
#include "tools/swfwriter/action_assembler.h"
#include "tools/swfwriter/swf_writer.h"

using namespace kestrova;
using swf::ClipEvent::EnterFrame;
using swf::ClipEvent::KeyPress;
using swf::ClipEvent::Load;

namespace {

// Writes with Finish's default arguments, reads the bytes back, and moves the decoded movie out of
// the result.
swf::SwfMovie Read(const swfwriter::SwfWriter& w) {
    auto movie = swf::SwfMovie::FromBytes(w.Finish());
    EXPECT_TRUE(movie.ok());
    return std::move(movie.value());
}

// Returns the nth (counting from 0) top-level tag whose decoded alternative is T, or nullptr;
// nth-- counts down past earlier matches, and tags inside sprites are not searched.
template <typename T>
const T* Find(const std::vector<swf::Tag>& tags, size_t nth = 0) {
    for (const auto& tag : tags) {
        if (auto* t = std::get_if<T>(&tag.decoded)) {
            if (nth-- == 0) return t;
        }
    }
    return nullptr;
}

}  // namespace

TEST(SwfTags, PlaceObject2AllFieldsBothVersions) {
    // Runs on both sides of version 6, where the width of the clip-event flags changes.
    for (uint8_t version : {5, 6, 8}) {
        SCOPED_TRACE(int(version));
        swfwriter::SwfWriter w(version, 100, 100, 12);
        swfwriter::Place place;
        place.depth = 7;
        place.characterId = 3;
        place.matrix = swfwriter::WMatrix{2, 2, 0, 0, 100, 200};
        place.colorTransform = swfwriter::WColorTransform{256, 256, 256, 128, 0, 0, 0, 0};
        place.ratio = 5;
        place.name = "ball";
        place.clipDepth = 9;
        auto load = swfwriter::ActionAssembler().Trace("load").Bytes();
        // Two clip-action records: Load and EnterFrame with a trace, and KeyPress with key code 13
        // and a one-byte action list.
        place.clipActions = {{Load | EnterFrame, load, 0}, {KeyPress, {0}, 13}};
        w.Tags().PlaceObject2(place).ShowFrame();
        auto movie = Read(w);
        auto* p = Find<swf::PlaceObjectTag>(movie.Tags());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->version, 2);
        EXPECT_FALSE(p->move);
        EXPECT_EQ(p->depth, 7);
        EXPECT_EQ(p->characterId, 3);
        ASSERT_TRUE(p->matrix);
        EXPECT_EQ(p->matrix->scaleX, 131072);
        EXPECT_EQ(p->matrix->translateY, 200);
        ASSERT_TRUE(p->colorTransform);
        EXPECT_EQ(p->colorTransform->alphaMult, 128);
        EXPECT_EQ(p->ratio, 5);
        EXPECT_EQ(p->name, "ball");
        EXPECT_EQ(p->clipDepth, 9);
        ASSERT_TRUE(p->clipActions);
        uint32_t keyPress = version >= 6 ? KeyPress : 0;  // 16-bit flags cannot hold it before 6
        EXPECT_EQ(p->clipActions->allEvents, Load | EnterFrame | keyPress);
        // Before version 6 only the first record comes back.
        ASSERT_EQ(p->clipActions->records.size(), version >= 6 ? 2u : 1u);
        EXPECT_EQ(p->clipActions->records[0].events, Load | EnterFrame);
        // Compares record 0's stored action bytes with the assembled ones, byte for byte.
        EXPECT_TRUE(std::equal(load.begin(), load.end(), p->clipActions->records[0].actions.begin(),
                               p->clipActions->records[0].actions.end()));
        if (version >= 6) {
            EXPECT_EQ(p->clipActions->records[1].keyCode, 13);
            EXPECT_EQ(p->clipActions->records[1].actions.size(), 1u);
        }
    }
}

TEST(SwfTags, ControlTagsRoundTrip) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::TagListWriter sprite(6);
    sprite.DoAction(swfwriter::ActionAssembler().Trace("in sprite").Bytes()).ShowFrame().ShowFrame();
    w.Tags()
        .FileAttributes(0x01)
        .ScriptLimits(1000, 30)
        .SetBackgroundColor(0x11, 0x22, 0x33)
        .DefineRectShape(1, 0, 0, 200, 100, 255, 0, 0)
        .DefineSprite(2, sprite)
        .ExportAssets({{2, "thing"}})
        .DoInitAction(2, swfwriter::ActionAssembler().Trace("init").Bytes())
        .FrameLabel("start", true)
        .PlaceObject(1, 1)
        .RemoveObject(1, 1)
        .RemoveObject2(4)
        .Protect()
        .ShowFrame();
    auto movie = Read(w);
    const auto& tags = movie.Tags();
    ASSERT_TRUE(Find<swf::FileAttributesTag>(tags));
    EXPECT_TRUE(Find<swf::FileAttributesTag>(tags)->UseNetwork());
    ASSERT_TRUE(Find<swf::ScriptLimitsTag>(tags));
    EXPECT_EQ(Find<swf::ScriptLimitsTag>(tags)->maxRecursionDepth, 1000);
    EXPECT_EQ(Find<swf::ScriptLimitsTag>(tags)->scriptTimeoutSeconds, 30);
    EXPECT_EQ(Find<swf::SetBackgroundColorTag>(tags)->color, (swf::Rgba{0x11, 0x22, 0x33, 255}));
    // The first CharacterTag is the rectangle shape; the sprite decodes to DefineSpriteTag
    // instead.
    auto* shape = Find<swf::CharacterTag>(tags);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->id, 1);
    auto* s = Find<swf::DefineSpriteTag>(tags);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->id, 2);
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_FALSE(s->truncated);
    ASSERT_EQ(s->tags.size(), 4u);  // DoAction, ShowFrame, ShowFrame, End
    EXPECT_TRUE(std::holds_alternative<swf::DoActionTag>(s->tags[0].decoded));
    EXPECT_TRUE(std::holds_alternative<swf::EndTag>(s->tags[3].decoded));
    EXPECT_EQ(Find<swf::ExportAssetsTag>(tags)->assets.at(0), (std::pair<uint16_t, std::string>{2, "thing"}));
    EXPECT_EQ(Find<swf::DoInitActionTag>(tags)->spriteId, 2);
    EXPECT_EQ(Find<swf::FrameLabelTag>(tags)->name, "start");
    EXPECT_TRUE(Find<swf::FrameLabelTag>(tags)->anchor);
    auto* po = Find<swf::PlaceObjectTag>(tags);
    ASSERT_TRUE(po);
    EXPECT_EQ(po->version, 1);
    EXPECT_EQ(po->characterId, 1);
    // RemoveObject and RemoveObject2 decode to one type; the second carries a depth only and
    // leaves characterId empty.
    auto* remove1 = Find<swf::RemoveObjectTag>(tags, 0);
    auto* remove2 = Find<swf::RemoveObjectTag>(tags, 1);
    ASSERT_TRUE(remove1 && remove2);
    EXPECT_EQ(remove1->characterId, 1);
    EXPECT_EQ(remove2->depth, 4);
    EXPECT_FALSE(remove2->characterId);
    EXPECT_TRUE(Find<swf::ProtectTag>(tags));
    // The writer ends the list with an End tag, which stays the last decoded tag.
    EXPECT_TRUE(std::holds_alternative<swf::EndTag>(tags.back().decoded));
    EXPECT_FALSE(movie.Truncated());
}

TEST(SwfTags, NestedSpriteIsKeptRawNotOpened) {
    swfwriter::SwfWriter w(6, 100, 100, 12);
    swfwriter::TagListWriter inner(6), outer(6);
    inner.ShowFrame();
    outer.DefineSprite(5, inner).ShowFrame();
    w.Tags().DefineSprite(4, outer).ShowFrame();
    auto movie = Read(w);
    auto* s = Find<swf::DefineSpriteTag>(movie.Tags());
    ASSERT_TRUE(s);
    ASSERT_FALSE(s->tags.empty());
    // Code 39 is the sprite definition; inside a sprite it stays a RawTag rather than being
    // decoded.
    EXPECT_EQ(s->tags[0].code, 39);
    EXPECT_TRUE(std::holds_alternative<swf::RawTag>(s->tags[0].decoded));
}

namespace {

// A tag code together with a body that contradicts its own contents.
struct DamagedCase {
    const char* name;
    uint16_t code;
    std::vector<uint8_t> body;
};

// Bodies that lie about their own contents: each must come back as a damaged raw tag, and the tag
// after it must still be read.
const DamagedCase kDamagedCases[] = {
    {"PlaceObject2 name without terminator", 26, {0x22, 1, 0, 1, 0, 'a', 'b'}},
    {"PlaceObject2 clip actions cut", 26, {0x82, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 1}},
    {"PlaceObject3 filter list cut", 70, {0x02, 0x01, 1, 0, 1, 0, 3, 0}},
    {"PlaceObject3 unknown filter", 70, {0x02, 0x01, 1, 0, 1, 0, 1, 99}},
    {"ExportAssets count beyond body", 56, {0xFF, 0xFF, 1, 0, 'x', 0}},
    {"RemoveObject short", 5, {1, 0, 2}},
    {"SetBackgroundColor short", 9, {1, 2}},
    {"ScriptLimits short", 65, {1}},
    {"DefineShape without id", 2, {7}},
    {"DoInitAction without id", 59, {}},
};

}  // namespace

TEST(SwfTags, DamagedBodiesStayRaw) {
    for (const auto& c : kDamagedCases) {
        SCOPED_TRACE(c.name);
        swfwriter::SwfWriter w(6, 100, 100, 12);
        // The label after the damaged tag must still be found at index 1, whatever the damaged
        // body's decoder consumed.
        w.Tags().Tag(c.code, c.body).FrameLabel("after").ShowFrame();
        auto movie = Read(w);
        ASSERT_GE(movie.Tags().size(), 3u);
        auto* raw = std::get_if<swf::RawTag>(&movie.Tags()[0].decoded);
        ASSERT_TRUE(raw);
        EXPECT_TRUE(raw->damaged);
        // The raw body keeps every byte the tag declared.
        EXPECT_EQ(movie.Tags()[0].body.size(), c.body.size());
        auto* label = std::get_if<swf::FrameLabelTag>(&movie.Tags()[1].decoded);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->name, "after");
    }
}

TEST(SwfTags, PlaceObject3WithFiltersAndExtras) {
    // flags: character; flags3: filters, blend mode, visible; depth 2; character 9;
    // filters: 2 (blur: 9 bytes, glow: 15 bytes); blend 3; visible 0.
    std::vector<uint8_t> body = {0x02, 0x21, 2, 0, 9, 0, 2, 1};
    body.insert(body.end(), 9, 0xAA);
    body.push_back(2);
    body.insert(body.end(), 15, 0xBB);
    body.push_back(0);  // visible
    body[1] |= 0x02;    // blend mode too
    // Blend mode is switched on afterwards, and its byte 3 is inserted before the final visible
    // byte, since blend mode precedes visibility in the body.
    body.insert(body.end() - 1, 3);
    swfwriter::SwfWriter w(8, 100, 100, 12);
    w.Tags().Tag(70, body).ShowFrame();
    auto movie = Read(w);
    auto* p = Find<swf::PlaceObjectTag>(movie.Tags());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->version, 3);
    EXPECT_EQ(p->characterId, 9);
    ASSERT_TRUE(p->extras);
    // Filters are kept as raw bytes: the count 1, two ids 1 + 1, and bodies 9 + 15, 27 bytes in
    // all.
    EXPECT_EQ(p->extras->filters.size(), 1u + 1 + 9 + 1 + 15);
    EXPECT_EQ(p->extras->blendMode, 3);
    EXPECT_EQ(p->extras->visible, 0);
}

TEST(SwfTags, TagNamesAndLongHeaders) {
    EXPECT_STREQ(swf::TagName(26), "PlaceObject2");
    EXPECT_STREQ(swf::TagName(1000), "Unknown");
    swfwriter::SwfWriter w(6, 100, 100, 12);
    std::vector<uint8_t> big(100, 0x42);
    // A 100-byte body is too long for the short header's 6-bit length, which stops at 62, so it
    // needs a long header; the 2-byte body is written with the third argument true.
    w.Tags().Tag(1000, big).Tag(1001, {1, 2}, true).ShowFrame();
    auto movie = Read(w);
    ASSERT_GE(movie.Tags().size(), 2u);
    EXPECT_EQ(movie.Tags()[0].code, 1000);
    EXPECT_EQ(movie.Tags()[0].body.size(), 100u);
    EXPECT_EQ(movie.Tags()[1].code, 1001);
    EXPECT_EQ(movie.Tags()[1].body.size(), 2u);
    // An unknown code stays raw and is not flagged damaged.
    EXPECT_FALSE(std::get<swf::RawTag>(movie.Tags()[0].decoded).damaged);
}

TEST(SwfTags, MetadataAndDebuggerTexts) {
    swfwriter::SwfWriter w(8, 100, 100, 12);
    std::vector<uint8_t> metadata = {'<', 'r', 'd', 'f', '/', '>', 0};
    std::vector<uint8_t> unterminated = {'<', 'x', '/', '>'};
    // Tag 64's body starts with two reserved bytes before the null-terminated hash.
    std::vector<uint8_t> debugger2 = {0, 0, '$', '1', '$', 0};
    w.Tags().Tag(77, metadata).Tag(77, unterminated).Tag(64, debugger2).Tag(58, {}).ShowFrame();
    auto movie = Read(w);
    const auto& tags = movie.Tags();
    ASSERT_GE(tags.size(), 4u);
    EXPECT_EQ(std::get<swf::MetadataTag>(tags[0].decoded).xml, "<rdf/>");
    EXPECT_EQ(std::get<swf::MetadataTag>(tags[1].decoded).xml, "<x/>") << "a missing terminator is tolerated";
    EXPECT_EQ(std::get<swf::EnableDebuggerTag>(tags[2].decoded).passwordHash, "$1$");
    // Tag 58 with an empty body still decodes, to an empty hash.
    EXPECT_EQ(std::get<swf::EnableDebuggerTag>(tags[3].decoded).passwordHash, "");
}
