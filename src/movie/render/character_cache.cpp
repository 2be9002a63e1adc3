#include "movie/render/character_cache.h"

#include "movie/render/bitmap_decoder.h"
#include "movie/swf/tag_codes.h"

namespace kestrova::render {

void CharacterCache::UseLibrary(const display::MovieLibrary* library) {
    if (library == m_library) return;
    m_library = library;
    m_shapes.clear();
    m_bitmaps.clear();
    m_jpegTables = {};
    if (!library) return;
    for (const auto& tag : library->Movie().Tags()) {
        if (tag.code == static_cast<uint16_t>(swf::TagCode::JpegTables)) {
            m_jpegTables = tag.body;
            break;
        }
    }
}

const Bitmap* CharacterCache::BitmapOf(uint16_t id) {
    auto it = m_bitmaps.find(id);
    if (it != m_bitmaps.end()) return it->second.get();
    std::unique_ptr<Bitmap> bitmap;
    const display::CharacterDef* def = m_library ? m_library->Character(id) : nullptr;
    if (def && def->tag && IsBitmapTag(def->tagCode)) {
        auto decoded = DecodeBitmapTag(def->tagCode, def->tag->body, m_jpegTables);
        if (decoded.ok()) {
            bitmap = std::make_unique<Bitmap>(std::move(decoded).value());
        } else {
            m_problems.push_back("bitmap " + std::to_string(id) + ": " + decoded.error().message());
        }
    }
    return (m_bitmaps[id] = std::move(bitmap)).get();
}

const PreparedShape* CharacterCache::Shape(uint16_t id) {
    auto it = m_shapes.find(id);
    if (it != m_shapes.end()) return it->second.get();
    std::unique_ptr<PreparedShape> prepared;
    const display::CharacterDef* def = m_library ? m_library->Character(id) : nullptr;
    if (def && def->tag && swf::ShapeVersion(def->tagCode) != 0) {
        auto shape = swf::ReadShape(def->tagCode, def->tag->body);
        if (shape.ok()) {
            prepared = std::make_unique<PreparedShape>(PrepareShape(std::move(shape).value()));
        } else {
            m_problems.push_back("shape " + std::to_string(id) + ": " + shape.error().message());
        }
    }
    return (m_shapes[id] = std::move(prepared)).get();
}

}  // namespace kestrova::render
