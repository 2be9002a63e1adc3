/*
 * Indexes a loaded movie's characters by id. The constructor builds the root timeline, then walks
 * the top-level tags, building a timeline for each sprite and reading the start bounds of shapes,
 * texts and morph shapes. Each CharacterDef points into the movie's tags or into a sprite timeline
 * the library owns, so it is valid only while the library lives. Character gives null for an id
 * that no tag defined.
 */
#include "movie/display/library.h"

#include "movie/swf/tag_codes.h"

namespace kestrova::display {

namespace {

// Shapes, texts and morph shapes store their bounds right after their id.
bool HasBoundsAfterId(uint16_t code) {
    switch (static_cast<swf::TagCode>(code)) {
    case swf::TagCode::DefineShape:
    case swf::TagCode::DefineShape2:
    case swf::TagCode::DefineShape3:
    case swf::TagCode::DefineShape4:
    case swf::TagCode::DefineText:
    case swf::TagCode::DefineText2:
    case swf::TagCode::DefineEditText:
    case swf::TagCode::DefineMorphShape:
    case swf::TagCode::DefineMorphShape2:
        return true;
    default:
        return false;
    }
}

}  // namespace

MovieLibrary::MovieLibrary(swf::SwfMovie movie) : m_movie(std::move(movie)) {
    m_root = TimelineDef::Build(m_movie.Tags(), m_movie.Header().frameCount);
    for (const auto& tag : m_movie.Tags()) {
        CharacterDef def;
        def.tagCode = tag.code;
        def.tag = &tag;
        if (auto* sprite = std::get_if<swf::DefineSpriteTag>(&tag.decoded)) {
            def.id = sprite->id;
            // A repeated id is skipped before its timeline is built.
            if (m_characters.count(def.id)) continue;
            auto timeline = std::make_unique<TimelineDef>(TimelineDef::Build(sprite->tags, sprite->frameCount));
            def.sprite = timeline.get();
            m_sprites.emplace(def.id, std::move(timeline));
        } else if (auto* character = std::get_if<swf::CharacterTag>(&tag.decoded)) {
            def.id = character->id;
            if (m_characters.count(def.id)) continue;
            if (HasBoundsAfterId(tag.code)) {
                swf::ByteReader in(character->body);
                uint16_t id = 0;
                swf::Rect bounds;
                // A body too short for the id and a rect leaves bounds empty instead of failing
                // the load.
                if (in.U16(id) && swf::ReadRect(in, bounds)) def.bounds = bounds;
            }
        } else {
            // Tags that define no character are not indexed.
            continue;
        }
        m_characters.emplace(def.id, def);
    }
}

const CharacterDef* MovieLibrary::Character(uint16_t id) const {
    auto it = m_characters.find(id);
    return it == m_characters.end() ? nullptr : &it->second;
}

}  // namespace kestrova::display
