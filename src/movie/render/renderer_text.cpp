// Static texts and text fields, drawn from glyph outlines.
#include <cmath>

#include "movie/render/renderer.h"
#include "movie/render/text_layout.h"

namespace kestrova::render {

namespace {

// At 20 twips to the pixel this keeps text 2 pixels in from each edge of the box. The wrap width
// subtracts it twice, once for each side.
constexpr double kFieldGutter = 40;  // twips between a field's box and its text, on every side

// A fill with only its colour set and the rest left at FillStyle's defaults. It serves both as a
// shape's own fill and as DrawShape's override for glyphs.
swf::FillStyle SolidFill(swf::Rgba color) {
    swf::FillStyle fill;
    fill.color = color;
    return fill;
}

// The box of a text field as a shape: a white background and a black hairline, as a bordered
// field shows them. The hairline runs half a pixel inside the box, so it covers whole pixels.
PreparedShape FieldBox(const swf::Rect& box) {
    // Each side moves 10 twips inward, half a pixel at 20 twips to the pixel. For example, a box
    // spanning 0..2000 gets its outline at 10 and 1990.
    swf::Rect r{box.xMin + 10, box.xMax - 10, box.yMin + 10, box.yMax - 10};
    swf::Shape shape;
    shape.version = 3;
    shape.bounds = shape.edgeBounds = box;
    shape.fills.push_back(SolidFill({255, 255, 255, 255}));
    swf::LineStyle line;
    line.width = 0;
    line.color = {0, 0, 0, 255};
    shape.lines.push_back(line);
    // The corners are closed by repeating the first, and edge i runs from corner i to corner i+1.
    // Style indices are 1-based: fill1 = 1 and line = 1 pick the single fill and the single line
    // pushed above.
    int32_t xs[5] = {r.xMin, r.xMax, r.xMax, r.xMin, r.xMin}, ys[5] = {r.yMin, r.yMin, r.yMax, r.yMax, r.yMin};
    for (int i = 0; i < 4; ++i) {
        swf::ShapeEdge e;
        e.x0 = xs[i];
        e.y0 = ys[i];
        e.x1 = xs[i + 1];
        e.y1 = ys[i + 1];
        // Straight edges keep their control point at the midpoint.
        e.cx = (e.x0 + e.x1) / 2;
        e.cy = (e.y0 + e.y1) / 2;
        e.fill1 = 1;
        e.line = 1;
        shape.edges.push_back(e);
    }
    return PrepareShape(std::move(shape));
}

}  // namespace

void Renderer::DrawStaticText(const swf::StaticText& text, const Transform& toDevice, const ColorXf& color,
                              const Target& target) {
    // Font, height, colour and pen position carry over from record to record until a record sets
    // them again. A record's xOffset or yOffset puts the pen at that position rather than adding
    // to it.
    Transform base = toDevice * Transform::FromMatrix(text.matrix);
    EmbeddedFont* font = nullptr;
    double height = 0, x = 0, y = 0;
    swf::FillStyle fill = SolidFill({0, 0, 0, 255});
    for (const swf::TextRecord& record : text.records) {
        if (record.fontId) {
            font = m_cache.FontOf(*record.fontId);
            height = record.height;
        }
        if (record.color) fill.color = *record.color;
        if (record.xOffset) x = *record.xOffset;
        if (record.yOffset) y = *record.yOffset;
        for (const swf::GlyphEntry& entry : record.glyphs) {
            const PreparedShape* glyph = font ? font->GlyphAt(entry.index) : nullptr;
            if (glyph && height > 0) {
                // Outlines are in the font's em units. A height of 240 twips with a 1024-unit em
                // gives 0.234, so a glyph 1024 units tall comes out 240 twips tall.
                double scale = height / font->EmSquare();
                DrawShape(*glyph, base * Transform{scale, 0, 0, scale, x, y}, color, target, &fill);
            }
            // The pen moves on even when the glyph or the font is missing, so later glyphs keep
            // their places.
            x += entry.advance;
        }
    }
}

FontFace* Renderer::EditTextFont(const swf::EditText& text) {
    // An embedded font is used only if it has outlines. One without outlines still lends its name
    // and bold/italic flags to the device font search. With no font id, the field's font class
    // names the font, and an empty name becomes _sans.
    EmbeddedFont* embedded = text.fontId ? m_cache.FontOf(*text.fontId) : nullptr;
    if (embedded && !embedded->Font().glyphs.empty()) return embedded;
    if (!m_deviceFonts) return nullptr;
    std::string name = embedded ? embedded->Font().name : text.fontClass;
    bool bold = embedded && embedded->Font().bold, italic = embedded && embedded->Font().italic;
    return m_deviceFonts->Find(name.empty() ? "_sans" : name, bold, italic);
}

std::string Renderer::FieldText(const swf::EditText& text) const {
    const std::string& variable = text.variableName;
    if (variable.empty() || !m_readVariable) return text.initialText;
    std::string name;
    // Names with a colon or a leading slash, and names starting with _level, go to the reader
    // unchanged.
    if (variable.find(':') != std::string::npos || variable[0] == '/' || variable.rfind("_level", 0) == 0) {
        name = variable;  // already a full path
    } else if (variable.rfind("_root", 0) == 0) {
        // Only the leading five characters are replaced, so _root.score becomes _level0.score.
        name = "_level0" + variable.substr(5);
    } else {
        // A plain name belongs to the clip holding the field.
        for (const display::MovieClip* c = m_parentClip; c && c->ParentClip(); c = c->ParentClip()) name = c->name + "." + name;
        name = "_level0." + name + variable;
    }
    auto value = m_readVariable(name);
    // A variable that does not exist falls back to the field's first text, not to an empty string.
    return value ? *value : text.initialText;
}

void Renderer::DrawEditText(const swf::EditText& text, const Transform& toDevice, const ColorXf& color,
                            const Target& target) {
    const swf::Rect& box = text.bounds;
    if (text.border) {
        // The box is drawn before the text, and is drawn even with no font or no text, so an empty
        // bordered field still shows.
        PreparedShape frame = FieldBox(box);
        DrawShape(frame, toDevice, color, target);
    }
    FontFace* font = EditTextFont(text);
    const std::string shown = FieldText(text);
    if (!font || shown.empty()) return;
    std::u32string chars = DecodeMovieText(shown, m_version);
    if (text.html) chars = HtmlToPlain(chars);
    if (text.password) {
        for (char32_t& c : chars) {
            if (c != U'\r' && c != U'\n') c = U'*';
        }
    }
    const double scale = text.height / font->EmSquare();
    auto advance = [&](char32_t c) {
        double a = 0;
        font->Glyph(c, a);
        return a * scale;
    };
    const double left = box.xMin + kFieldGutter + text.leftMargin;
    // Clamped at 0, so margins wider than the box leave no wrap width, and LayoutLines reads 0 as
    // no wrapping. For example, a 2000-twip box without margins gives 2000 - 80 = 1920.
    const double width = std::max(0.0, box.xMax - box.xMin - 2 * kFieldGutter - text.leftMargin - text.rightMargin);
    std::vector<TextLine> lines = LayoutLines(chars, text.wordWrap ? width : 0, advance);
    // A field that is not multiline keeps only its first line, so text after a line break is not
    // shown.
    if (!text.multiline && lines.size() > 1) lines.resize(1);
    const double lineHeight = (font->Ascent() + font->Descent()) * scale + text.leading;
    // The first baseline sits one ascent below the top gutter. Each later line is lineHeight
    // lower.
    double baseline = box.yMin + kFieldGutter + font->Ascent() * scale;

    // Text stays inside the field's box.
    IntRect saved = m_clip;
    // The clip is narrowed to the box in device pixels and restored afterwards. Glyphs past the
    // box are cut off, and the caller's clip is left unchanged.
    m_clip = m_clip.Intersect(DeviceBounds(box, toDevice, 0));
    swf::FillStyle fill = SolidFill(text.color);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& line = lines[i];
        double x = left + (i == 0 ? text.indent : 0);
        // With width 1920 and a 1200-wide line, right alignment adds 720 and centring adds 360. A
        // line wider than the width gets a negative shift.
        if (text.align == swf::TextAlign::Right) x += width - line.width;
        else if (text.align == swf::TextAlign::Center) x += (width - line.width) / 2;
        for (char32_t c : line.text) {
            double a = 0;
            const PreparedShape* glyph = font->Glyph(c, a);
            // Advances come from the same font and scale the layout used, so the pen steps match
            // the widths LayoutLines measured.
            if (glyph) DrawShape(*glyph, toDevice * Transform{scale, 0, 0, scale, x, baseline}, color, target, &fill);
            x += a * scale;
        }
        baseline += lineHeight;
    }
    m_clip = saved;
}

}  // namespace kestrova::render
