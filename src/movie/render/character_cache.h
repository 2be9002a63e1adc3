#pragma once
// What the renderer keeps per character of a movie, made once and reused every frame: prepared
// shapes, decoded bitmaps, fonts and texts. A character that cannot be read is
// remembered as such and drawn as nothing.

#include <cstdint>
#include <span>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "movie/display/library.h"
#include "movie/render/font_face.h"
#include "movie/render/paint.h"
#include "movie/render/prepared_shape.h"
#include "movie/swf/button.h"
#include "movie/swf/morph_shape.h"

namespace kestrova::render {

class CharacterCache {
public:
    // Forgets everything when the library is not the one cached.
    void UseLibrary(const display::MovieLibrary* library);
    const display::MovieLibrary* Library() const { return m_library; }

    const PreparedShape* Shape(uint16_t id);
    const Bitmap* BitmapOf(uint16_t id);
    EmbeddedFont* FontOf(uint16_t id);
    const swf::StaticText* StaticTextOf(uint16_t id);
    const swf::EditText* EditTextOf(uint16_t id);
    const swf::Button* ButtonOf(uint16_t id);  // records in depth order
    const swf::MorphShape* MorphOf(uint16_t id);
    // A morph shape prepared at a ratio; the last ratio asked for each morph is kept.
    const PreparedShape* MorphAt(uint16_t id, uint16_t ratio);
    // The tag that defined a character (0 when there is none).
    uint16_t TagCodeOf(uint16_t id) const;
    // Problems met while reading characters, each once (for a diagnostic sink).
    std::vector<std::string> TakeProblems() { return std::move(m_problems); }

private:
    const display::MovieLibrary* m_library = nullptr;
    std::map<uint16_t, std::unique_ptr<PreparedShape>> m_shapes;  // null: unreadable
    std::map<uint16_t, std::unique_ptr<Bitmap>> m_bitmaps;
    std::map<uint16_t, std::unique_ptr<EmbeddedFont>> m_fonts;
    std::map<uint16_t, std::unique_ptr<swf::StaticText>> m_texts;
    std::map<uint16_t, std::unique_ptr<swf::EditText>> m_editTexts;
    std::map<uint16_t, std::unique_ptr<swf::Button>> m_buttons;
    std::map<uint16_t, std::unique_ptr<swf::MorphShape>> m_morphs;
    std::map<uint16_t, std::pair<uint16_t, PreparedShape>> m_morphFrames;
    std::span<const uint8_t> m_jpegTables;

    // Reads a character once with `read(def)`, remembering a failure as null.
    template <typename T, typename Read>
    T* Cached(std::map<uint16_t, std::unique_ptr<T>>& cache, uint16_t id, const char* kind, Read read);
    std::vector<std::string> m_problems;
};

}  // namespace kestrova::render
