#pragma once
// Device fonts from TrueType files through stb_truetype: the same code on Windows (the fonts of
// %WINDIR%\Fonts) and natively (Debian's DejaVu fonts). Outlines become glyph shapes of an em of
// 1024, prepared once per character.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "movie/render/font_face.h"

namespace kestrova::render {

class TrueTypeFace;

class TrueTypeFontSource final : public DeviceFontSource {
public:
    // The three generic faces by their files, each in regular, bold, italic, bold italic order;
    // the first file that exists and reads wins.
    struct Family {
        std::vector<std::string> regular, bold, italic, boldItalic;
    };
    TrueTypeFontSource(Family sans, Family serif, Family typewriter);
    ~TrueTypeFontSource() override;

    // Fonts where this system keeps them: %WINDIR%\Fonts on Windows, DejaVu under /usr/share/fonts.
    static TrueTypeFontSource& System();

    // `_sans`, `_serif`, `_typewriter`, or a font name that maps onto one of them by its kind
    // ("Times New Roman" is a serif face, "Courier New" a typewriter one, anything else sans).
    FontFace* Find(const std::string& name, bool bold, bool italic) override;

private:
    Family m_families[3];
    std::map<std::string, std::unique_ptr<TrueTypeFace>> m_loaded;  // by file; null: unreadable
};

}  // namespace kestrova::render
