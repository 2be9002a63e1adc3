#pragma once
// The characters of a loaded movie by id, and the timelines of the movie and its sprites.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "movie/display/timeline.h"
#include "movie/swf/movie_file.h"

namespace kestrova::display {

struct CharacterDef {
    uint16_t id = 0;
    uint16_t tagCode = 0;
    const swf::Tag* tag = nullptr;
    const TimelineDef* sprite = nullptr;     // for DefineSprite
    std::optional<swf::Rect> bounds;         // for shapes, texts and morph shapes (their start bounds)
};

class MovieLibrary {
public:
    // Takes the movie; everything the library hands out points into it. The first definition of
    // an id wins; later ones are ignored like the classic player does.
    explicit MovieLibrary(swf::SwfMovie movie);
    MovieLibrary(const MovieLibrary&) = delete;
    MovieLibrary& operator=(const MovieLibrary&) = delete;

    const swf::SwfMovie& Movie() const { return m_movie; }
    uint8_t Version() const { return m_movie.Version(); }
    const TimelineDef& RootTimeline() const { return m_root; }
    const CharacterDef* Character(uint16_t id) const;
    // Every top-level tag of the given kind (for ScriptLimits and SetBackgroundColor).
    template <typename T>
    const T* FirstTag() const {
        for (const auto& tag : m_movie.Tags()) {
            if (auto* t = std::get_if<T>(&tag.decoded)) return t;
        }
        return nullptr;
    }

private:
    swf::SwfMovie m_movie;
    TimelineDef m_root;
    std::map<uint16_t, CharacterDef> m_characters;
    std::map<uint16_t, std::unique_ptr<TimelineDef>> m_sprites;
};

}  // namespace kestrova::display
