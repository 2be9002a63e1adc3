#include "movie/render/character_cache.h"

namespace kestrova::render {

void CharacterCache::UseLibrary(const display::MovieLibrary* library) {
    if (library == m_library) return;
    m_library = library;
    m_shapes.clear();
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
