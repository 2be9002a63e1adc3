/*
 * Builds renderer objects from a movie's character definitions on first request and keeps them by
 * id until the library changes. Each accessor passes a reader lambda to Cached. Cached looks the
 * id up, runs the reader once when the library has a tag for it, and stores the result or a null.
 * A reader that meets a tag of another kind returns NotFound, which is cached as null without a
 * problem entry. Other read errors are stored as messages for TakeProblems. Until UseLibrary names
 * a library, every accessor gives null.
 */
#include "movie/render/character_cache.h"

#include <algorithm>

#include "movie/render/bitmap_decoder.h"
#include "movie/swf/tag_codes.h"
#include "movie/swf/text.h"

namespace kestrova::render {

void CharacterCache::UseLibrary(const display::MovieLibrary* library) {
    // Passing the same pointer again keeps every cached object, so calling this every frame costs
    // nothing.
    if (library == m_library) return;
    m_library = library;
    m_shapes.clear();
    m_bitmaps.clear();
    m_fonts.clear();
    m_texts.clear();
    m_editTexts.clear();
    m_buttons.clear();
    m_morphs.clear();
    m_morphFrames.clear();
    // Reset first so that a null library, or one without a JPEGTables tag, leaves it empty. It is
    // a span viewing the library's tag body, so it is only usable while that library lives.
    m_jpegTables = {};
    if (!library) return;
    for (const auto& tag : library->Movie().Tags()) {
        if (tag.code == static_cast<uint16_t>(swf::TagCode::JpegTables)) {
            m_jpegTables = tag.body;
            // Only the first JPEGTables tag in the movie is used.
            break;
        }
    }
}

template <typename T, typename Read>
T* CharacterCache::Cached(std::map<uint16_t, std::unique_ptr<T>>& cache, uint16_t id, const char* kind, Read read) {
    // A stored null also counts as found, so an unreadable character is never read a second time.
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<T> made;
    // An id with no definition, or a definition without a tag, is cached as null and adds no
    // problem.
    const display::CharacterDef* def = m_library ? m_library->Character(id) : nullptr;
    if (def && def->tag) {
        Result<T> r = read(*def);
        if (r.ok()) made = std::make_unique<T>(std::move(r).value());
        else if (r.error().code() != ErrorCode::NotFound) {
            m_problems.push_back(std::string(kind) + " " + std::to_string(id) + ": " + r.error().message());
        }
    }
    // operator[] inserts the entry whether `made` holds an object or is still null.
    return (cache[id] = std::move(made)).get();
}

namespace {

Error NotThisKind() { return Error("another kind of character", ErrorCode::NotFound); }

}  // namespace

uint16_t CharacterCache::TagCodeOf(uint16_t id) const {
    const display::CharacterDef* def = m_library ? m_library->Character(id) : nullptr;
    return def ? def->tagCode : 0;
}

const PreparedShape* CharacterCache::Shape(uint16_t id) {
    return Cached(m_shapes, id, "shape", [](const display::CharacterDef& def) -> Result<PreparedShape> {
        // A shape version of 0 means the tag is not one of the shape definitions.
        if (swf::ShapeVersion(def.tagCode) == 0) return NotThisKind();
        TRY_ASSIGN(swf::Shape shape, swf::ReadShape(def.tagCode, def.tag->body));
        return PrepareShape(std::move(shape));
    });
}

const Bitmap* CharacterCache::BitmapOf(uint16_t id) {
    // The lambda captures `this` so the decoder gets the JPEGTables body found by UseLibrary.
    return Cached(m_bitmaps, id, "bitmap", [&](const display::CharacterDef& def) -> Result<Bitmap> {
        if (!IsBitmapTag(def.tagCode)) return NotThisKind();
        return DecodeBitmapTag(def.tagCode, def.tag->body, m_jpegTables);
    });
}

EmbeddedFont* CharacterCache::FontOf(uint16_t id) {
    return Cached(m_fonts, id, "font", [&](const display::CharacterDef& def) -> Result<EmbeddedFont> {
        if (!swf::IsFontTag(def.tagCode)) return NotThisKind();
        TRY_ASSIGN(swf::Font font, swf::ReadFont(def.tagCode, def.tag->body));
        if (def.tagCode == static_cast<uint16_t>(swf::TagCode::DefineFont)) {
            // The codes of a DefineFont's glyphs come in a DefineFontInfo tag of their own.
            for (const auto& tag : m_library->Movie().Tags()) {
                auto code = static_cast<swf::TagCode>(tag.code);
                if ((code == swf::TagCode::DefineFontInfo || code == swf::TagCode::DefineFontInfo2) &&
                    swf::FontInfoTarget(tag.body) == id) {
                    swf::ApplyFontInfo(tag.code, tag.body, font).IgnoreError();  // glyphs without codes stay drawable by index
                    break;
                }
            }
        }
        return EmbeddedFont(std::move(font));
    });
}

const swf::StaticText* CharacterCache::StaticTextOf(uint16_t id) {
    return Cached(m_texts, id, "text", [](const display::CharacterDef& def) -> Result<swf::StaticText> {
        auto code = static_cast<swf::TagCode>(def.tagCode);
        if (code != swf::TagCode::DefineText && code != swf::TagCode::DefineText2) return NotThisKind();
        return swf::ReadStaticText(def.tagCode, def.tag->body);
    });
}

const swf::EditText* CharacterCache::EditTextOf(uint16_t id) {
    return Cached(m_editTexts, id, "edit text", [](const display::CharacterDef& def) -> Result<swf::EditText> {
        if (def.tagCode != static_cast<uint16_t>(swf::TagCode::DefineEditText)) return NotThisKind();
        return swf::ReadEditText(def.tag->body);
    });
}

const swf::Button* CharacterCache::ButtonOf(uint16_t id) {
    return Cached(m_buttons, id, "button", [](const display::CharacterDef& def) -> Result<swf::Button> {
        if (!swf::IsButtonTag(def.tagCode)) return NotThisKind();
        TRY_ASSIGN(swf::Button button, swf::ReadButton(def.tagCode, def.tag->body));
        // stable_sort keeps records that share a depth in their order within the tag.
        std::stable_sort(button.records.begin(), button.records.end(),
                         [](const auto& a, const auto& b) { return a.depth < b.depth; });
        return button;
    });
}

const swf::MorphShape* CharacterCache::MorphOf(uint16_t id) {
    return Cached(m_morphs, id, "morph shape", [](const display::CharacterDef& def) -> Result<swf::MorphShape> {
        if (!swf::IsMorphShapeTag(def.tagCode)) return NotThisKind();
        return swf::ReadMorphShape(def.tagCode, def.tag->body);
    });
}

// One prepared frame is kept per morph id. Asking for ratios 10, 20, 10 prepares the shape three
// times, while repeating the same ratio reuses it. A morph that cannot be read gives null.
const PreparedShape* CharacterCache::MorphAt(uint16_t id, uint16_t ratio) {
    const swf::MorphShape* morph = MorphOf(id);
    if (!morph) return nullptr;
    auto it = m_morphFrames.find(id);
    if (it == m_morphFrames.end() || it->second.first != ratio) {
        // The map node stays put and its value is replaced, so a pointer returned earlier for this
        // id now shows the new ratio's shape.
        it = m_morphFrames.insert_or_assign(id, std::pair{ratio, PrepareShape(swf::MorphShapeAt(*morph, ratio))}).first;
    }
    return &it->second.second;
}

}  // namespace kestrova::render
