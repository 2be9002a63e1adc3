/*
 * Supplies device fonts from TrueType files read with stb_truetype. TrueTypeFace keeps a file's
 * bytes and converts a glyph outline into a PreparedShape only when Glyph first asks for that
 * code. Everything is scaled to a 1024-unit em, so ascent, descent, advances and outlines share
 * one unit. TrueTypeFontSource sorts a font name into a sans, serif or typewriter family, tries
 * that family's files for the requested style and then its regular files, and keeps each load
 * result by path, failures included. System builds one such source on first use from fixed file
 * paths.
 */
#include "movie/render/truetype_fonts.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/text.h"

namespace kestrova::render {

// One TrueType file, its glyphs converted as they are asked for.
class TrueTypeFace final : public FontFace {
public:
    static std::unique_ptr<TrueTypeFace> Load(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return nullptr;
        auto face = std::unique_ptr<TrueTypeFace>(new TrueTypeFace);
        // The bytes stay in the face because stb_truetype's font info points into them rather than
        // copying them.
        face->m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A font file is trusted no further than its first table directory: stb_truetype checks little.
        if (face->m_bytes.size() < 12 ||
            !stbtt_InitFont(&face->m_info, face->m_bytes.data(), stbtt_GetFontOffsetForIndex(face->m_bytes.data(), 0))) {
            return nullptr;
        }
        // Converts font units to a 1024-unit em. For example, a font with 2048 units per em gives
        // a scale of 0.5.
        face->m_scale = stbtt_ScaleForMappingEmToPixels(&face->m_info, 1024);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->m_info, &ascent, &descent, &gap);
        face->m_ascent = ascent * face->m_scale;
        // stb_truetype reports descent as a negative number. It is stored positive, so Ascent() +
        // Descent() is the full height of a line.
        face->m_descent = -descent * face->m_scale;
        face->m_leading = gap * face->m_scale;
        return face;
    }

    double EmSquare() const override { return 1024; }
    double Ascent() const override { return m_ascent; }
    double Descent() const override { return m_descent; }
    double Leading() const override { return m_leading; }

    const PreparedShape* Glyph(uint32_t code, double& advance) override {
        auto it = m_glyphs.find(code);
        // Each code is converted once, and the result stays in m_glyphs, even for a code with no
        // outline. The returned pointer lives as long as the face does.
        if (it == m_glyphs.end()) it = m_glyphs.emplace(code, Convert(code)).first;
        advance = it->second.advance;
        return it->second.shape.get();
    }

private:
    struct Converted {
        std::unique_ptr<PreparedShape> shape;
        double advance = 0;
    };

    Converted Convert(uint32_t code) {
        Converted out;
        // A code the font does not map gets glyph index 0, and that glyph's metrics and outline
        // are used.
        int index = stbtt_FindGlyphIndex(&m_info, static_cast<int>(code));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&m_info, index, &advance, &bearing);
        out.advance = advance * m_scale;
        stbtt_vertex* vertices = nullptr;
        int count = stbtt_GetGlyphShape(&m_info, index, &vertices);
        // Glyphs with no outline, such as a space, keep their advance but return a null shape.
        if (count <= 0) return out;
        swf::Shape shape;
        shape.version = 3;
        shape.nonZeroWinding = true;  // TrueType contours follow the non-zero rule
        shape.fills.assign(1, swf::FillStyle{});
        auto X = [&](double v) { return static_cast<int32_t>(std::lround(v * m_scale)); };
        // Y is negated because font outlines run upward while shapes run downward.
        auto Y = [&](double v) { return static_cast<int32_t>(std::lround(-v * m_scale)); };
        // The pen position: each edge starts where the previous vertex ended, and a move only sets
        // it without adding an edge.
        int32_t x = 0, y = 0;
        for (int i = 0; i < count; ++i) {
            const stbtt_vertex& v = vertices[i];
            swf::ShapeEdge e;
            e.x0 = x;
            e.y0 = y;
            // Every edge fills on the same side with fill 1. With the non-zero rule, the contours'
            // own directions decide what is inside, holes included.
            e.fill1 = 1;
            e.x1 = X(v.x);
            e.y1 = Y(v.y);
            if (v.type == STBTT_vmove) {
                x = e.x1;
                y = e.y1;
                continue;
            }
            if (v.type == STBTT_vcurve) {
                e.cx = X(v.cx);
                e.cy = Y(v.cy);
                e.curved = true;
            } else if (v.type == STBTT_vcubic) {
                // One quadratic stands in for a cubic: the control point that matches its middle.
                e.cx = static_cast<int32_t>(std::lround((3.0 * (X(v.cx) + X(v.cx1)) - e.x0 - e.x1) / 4));
                // A cubic's midpoint is (p0 + 3c1 + 3c2 + p3)/8, and a quadratic's is (p0 + 2q +
                // p3)/4. Setting them equal gives q = (3(c1 + c2) - p0 - p3)/4.
                e.cy = static_cast<int32_t>(std::lround((3.0 * (Y(v.cy) + Y(v.cy1)) - e.y0 - e.y1) / 4));
                e.curved = true;
            } else {
                // Straight edges keep their control point at the midpoint.
                e.cx = (e.x0 + e.x1) / 2;
                e.cy = (e.y0 + e.y1) / 2;
            }
            shape.edges.push_back(e);
            x = e.x1;
            y = e.y1;
        }
        // The vertex array is freed once its edges are copied; the shape keeps only the converted
        // edges.
        stbtt_FreeShape(&m_info, vertices);
        out.shape = std::make_unique<PreparedShape>(PrepareShape(std::move(shape)));
        return out;
    }

    TrueTypeFace() = default;
    std::vector<unsigned char> m_bytes;
    stbtt_fontinfo m_info{};
    double m_scale = 1, m_ascent = 0, m_descent = 0, m_leading = 0;
    std::map<uint32_t, Converted> m_glyphs;
};

TrueTypeFontSource::TrueTypeFontSource(Family sans, Family serif, Family typewriter)
    : m_families{std::move(sans), std::move(serif), std::move(typewriter)} {}

TrueTypeFontSource::~TrueTypeFontSource() = default;

namespace {


// 0 sans, 1 serif, 2 typewriter.
int KindOf(const std::string& name) {
    // A name containing serif counts as serif unless it also contains sans, so "sans serif" stays
    // sans. Serif is tested before typewriter, and anything unmatched, _sans included, is sans.
    std::string n = kestrova::ToLower(name);
    if (n == "_serif" || n.find("times") != std::string::npos || n.find("georgia") != std::string::npos ||
        (n.find("serif") != std::string::npos && n.find("sans") == std::string::npos)) {
        return 1;
    }
    if (n == "_typewriter" || n.find("courier") != std::string::npos || n.find("mono") != std::string::npos ||
        n.find("console") != std::string::npos) {
        return 2;
    }
    return 0;
}

}  // namespace

FontFace* TrueTypeFontSource::Find(const std::string& name, bool bold, bool italic) {
    const Family& family = m_families[KindOf(name)];
    // The requested style's files come first, then the regular ones. For a plain request both
    // entries are the regular list, so the second pass only finds what the first pass cached.
    const std::vector<std::string>* lists[] = {
        bold && italic ? &family.boldItalic : bold ? &family.bold : italic ? &family.italic : &family.regular,
        &family.regular};
    for (const auto* list : lists) {
        for (const std::string& path : *list) {
            auto it = m_loaded.find(path);
            // A failed load is cached as null, so a missing file is tried once per source rather
            // than on every call.
            if (it == m_loaded.end()) it = m_loaded.emplace(path, TrueTypeFace::Load(path)).first;
            if (it->second) return it->second.get();
        }
    }
    return nullptr;
}

TrueTypeFontSource& TrueTypeFontSource::System() {
    // Windows keeps its fonts under %WINDIR%; elsewhere Debian's DejaVu fonts stand in. Both are
    // listed: the first file that exists wins, so no platform test is needed.
    const char* windir = std::getenv("WINDIR");
    // When WINDIR is not set, C:\Windows is assumed.
    const std::string windows = std::string(windir ? windir : "C:\\Windows") + "\\Fonts\\";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    auto files = [&](const char* windowsFile, const char* dejavuFile) {
        return std::vector<std::string>{windows + windowsFile, dejavu + dejavuFile};
    };
    // Built on the first call only; later calls return the same source whatever WINDIR holds then.
    // Each family lists a Windows file and a DejaVu file for each of its four styles, and Find
    // takes the first file that loads.
    static TrueTypeFontSource source(
        {files("arial.ttf", "DejaVuSans.ttf"), files("arialbd.ttf", "DejaVuSans-Bold.ttf"),
         files("ariali.ttf", "DejaVuSans-Oblique.ttf"), files("arialbi.ttf", "DejaVuSans-BoldOblique.ttf")},
        {files("times.ttf", "DejaVuSerif.ttf"), files("timesbd.ttf", "DejaVuSerif-Bold.ttf"),
         files("timesi.ttf", "DejaVuSerif-Italic.ttf"), files("timesbi.ttf", "DejaVuSerif-BoldItalic.ttf")},
        {files("cour.ttf", "DejaVuSansMono.ttf"), files("courbd.ttf", "DejaVuSansMono-Bold.ttf"),
         files("couri.ttf", "DejaVuSansMono-Oblique.ttf"), files("courbi.ttf", "DejaVuSansMono-BoldOblique.ttf")});
    return source;
}

}  // namespace kestrova::render
