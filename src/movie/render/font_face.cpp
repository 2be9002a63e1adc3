/*
 * Prepares each glyph outline once at construction. Metrics and advances come from the font's own
 * layout data, or from fixed fractions of the em when it has none.
 */
#include "movie/render/font_face.h"

namespace kestrova::render {

EmbeddedFont::EmbeddedFont(swf::Font font) : m_font(std::move(font)) {
    m_glyphs.reserve(m_font.glyphs.size());
    for (auto& glyph : m_font.glyphs) m_glyphs.push_back(PrepareShape(glyph.shape));
}

// Fonts without layout carry no metrics: the usual proportions of a Latin face stand in.
double EmbeddedFont::Ascent() const { return m_font.hasLayout ? m_font.ascent : EmSquare() * 0.9; }
double EmbeddedFont::Descent() const { return m_font.hasLayout ? m_font.descent : EmSquare() * 0.22; }

const PreparedShape* EmbeddedFont::Glyph(uint32_t code, double& advance) {
    auto index = m_font.GlyphFor(code);
    if (!index) {
        advance = 0;
        return nullptr;
    }
    const PreparedShape& glyph = m_glyphs[*index];
    const swf::Rect& b = glyph.shape.bounds;
    // Without layout, the advance is the glyph's right edge plus a tenth of an em: xMax 500 at
    // EmSquare 1024 gives 602.4.
    advance = m_font.hasLayout ? m_font.glyphs[*index].advance : (b.xMax + EmSquare() / 10.0);
    return &glyph;
}

}  // namespace kestrova::render
