#pragma once
// A font as text layout sees it: metrics in twips per em, and prepared glyph outlines by character.
// Embedded fonts (DefineFont2/3 glyphs) and device fonts (the system's outlines) both answer it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/render/prepared_shape.h"
#include "movie/swf/text.h"

namespace kestrova::render {

class FontFace {
public:
    virtual ~FontFace() = default;
    // Outline units per em (glyph shapes are drawn at text height / EmSquare()).
    virtual double EmSquare() const = 0;
    virtual double Ascent() const = 0;   // outline units
    virtual double Descent() const = 0;
    virtual double Leading() const { return 0; }
    // The outline of a character (null when the font has none) and its advance in outline units.
    virtual const PreparedShape* Glyph(uint32_t code, double& advance) = 0;
};

// The glyphs of a DefineFont, DefineFont2 or DefineFont3, prepared once.
class EmbeddedFont final : public FontFace {
public:
    explicit EmbeddedFont(swf::Font font);
    double EmSquare() const override { return m_font.EmSquare(); }
    double Ascent() const override;
    double Descent() const override;
    double Leading() const override { return m_font.leading; }
    const PreparedShape* Glyph(uint32_t code, double& advance) override;
    // Glyph by index, as static texts name them.
    const PreparedShape* GlyphAt(size_t index) const { return index < m_glyphs.size() ? &m_glyphs[index] : nullptr; }
    const swf::Font& Font() const { return m_font; }

private:
    swf::Font m_font;
    std::vector<PreparedShape> m_glyphs;
};

// Where device fonts (`_sans`, `_serif`, `_typewriter`, named system fonts) come from: the
// system's outlines on Windows, a Debian font natively. Null when nothing fits.
class DeviceFontSource {
public:
    virtual ~DeviceFontSource() = default;
    virtual FontFace* Find(const std::string& name, bool bold, bool italic) = 0;
};

}  // namespace kestrova::render
