/*
 * Serialises a movie into the SWF byte layout through ByteWriter. Free functions write the
 * bit-packed rectangle, matrix, colour-transform and PlaceObject2 records. TagListWriter wraps
 * each body in a tag header, appends it to its own buffer and counts ShowFrame calls. SwfWriter
 * puts the header in front of its tag list. A sprite is a second TagListWriter whose bytes
 * DefineSprite copies into its parent. Finish reads the tags written so far and adds the closing
 * End tag itself, so an End call on the movie's own list would give two End tags.
 */
#include "tools/swfwriter/swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kestrova::swfwriter {

namespace {

// Converts to 16.16 fixed point with rounding, so 1.5 becomes 98304 and 0.5 becomes 32768.
int32_t Fixed16(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// Gives the field width shared by a group of signed values: the widest value decides, and the
// result is never below 1, even when every value is zero.
unsigned BitsFor(std::initializer_list<int32_t> values) {
    unsigned bits = 1;
    for (int32_t v : values) bits = std::max(bits, SignedBits(v));
    return bits;
}

}  // namespace

// Writes a RECT: a 5-bit field width, then the four edges in x-min, x-max, y-min, y-max order (not
// the argument order DefineRectShape takes), then padding to a byte boundary.
void WriteRect(ByteWriter& w, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    unsigned bits = BitsFor({xMin, xMax, yMin, yMax});
    w.UB(bits, 5);
    w.SB(xMin, bits);
    w.SB(xMax, bits);
    w.SB(yMin, bits);
    w.SB(yMax, bits);
    w.Align();
}

// Writes a MATRIX, bit-packed. The scale pair and the rotate/skew pair appear only when they
// differ from identity, each behind a 1-bit flag and with its own 5-bit width. The translation
// pair always appears.
void WriteMatrix(ByteWriter& w, const WMatrix& m) {
    bool hasScale = m.scaleX != 1 || m.scaleY != 1;
    w.UB(hasScale, 1);
    if (hasScale) {
        int32_t sx = Fixed16(m.scaleX), sy = Fixed16(m.scaleY);
        unsigned bits = BitsFor({sx, sy});
        w.UB(bits, 5);
        w.SB(sx, bits);
        w.SB(sy, bits);
    }
    bool hasRotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
    w.UB(hasRotate, 1);
    if (hasRotate) {
        int32_t r0 = Fixed16(m.rotateSkew0), r1 = Fixed16(m.rotateSkew1);
        unsigned bits = BitsFor({r0, r1});
        w.UB(bits, 5);
        w.SB(r0, bits);
        w.SB(r1, bits);
    }
    // A zero translation gets a width of 0 rather than BitsFor's minimum of 1.
    unsigned bits = (m.translateX == 0 && m.translateY == 0) ? 0 : BitsFor({m.translateX, m.translateY});
    w.UB(bits, 5);
    w.SB(m.translateX, bits);
    w.SB(m.translateY, bits);
    w.Align();
}

// Multipliers of 256 count as unchanged and zero adds count as absent. One 4-bit width covers both
// present groups, so a multiplier of 300 also widens the add terms.
void WriteColorTransformWithAlpha(ByteWriter& w, const WColorTransform& c) {
    bool hasMult = c.redMult != 256 || c.greenMult != 256 || c.blueMult != 256 || c.alphaMult != 256;
    bool hasAdd = c.redAdd || c.greenAdd || c.blueAdd || c.alphaAdd;
    unsigned bits = 1;
    if (hasMult) bits = std::max(bits, BitsFor({c.redMult, c.greenMult, c.blueMult, c.alphaMult}));
    if (hasAdd) bits = std::max(bits, BitsFor({c.redAdd, c.greenAdd, c.blueAdd, c.alphaAdd}));
    w.UB(hasAdd, 1);
    w.UB(hasMult, 1);
    w.UB(bits, 4);
    if (hasMult) {
        for (int32_t v : {c.redMult, c.greenMult, c.blueMult, c.alphaMult}) w.SB(v, bits);
    }
    if (hasAdd) {
        for (int32_t v : {c.redAdd, c.greenAdd, c.blueAdd, c.alphaAdd}) w.SB(v, bits);
    }
    w.Align();
}

// The flag byte marks each optional field. The fields follow in the order of their flag bits from
// low to high, after the depth; the move bit has no field of its own.
std::vector<uint8_t> PlaceObject2Body(const Place& p, uint8_t version) {
    ByteWriter w;
    uint8_t flags = 0;
    if (!p.clipActions.empty()) flags |= 0x80;
    if (p.clipDepth) flags |= 0x40;
    if (p.name) flags |= 0x20;
    if (p.ratio) flags |= 0x10;
    if (p.colorTransform) flags |= 0x08;
    if (p.matrix) flags |= 0x04;
    if (p.characterId) flags |= 0x02;
    if (p.move) flags |= 0x01;
    w.U8(flags);
    w.U16(p.depth);
    if (p.characterId) w.U16(*p.characterId);
    if (p.matrix) WriteMatrix(w, *p.matrix);
    if (p.colorTransform) WriteColorTransformWithAlpha(w, *p.colorTransform);
    if (p.ratio) w.U16(*p.ratio);
    if (p.name) w.CString(*p.name);
    if (p.clipDepth) w.U16(*p.clipDepth);
    if (!p.clipActions.empty()) {
        // Event flag fields are 32 bits from version 6 on and 16 bits before it.
        auto flagsField = [&](uint32_t events) {
            if (version >= 6) w.U32(events);
            else w.U16(static_cast<uint16_t>(events));
        };
        // The clip-action list is a reserved zero word, then the union of every record's events,
        // then each record, then a zero flag field that ends the list.
        uint32_t all = 0;
        for (const auto& a : p.clipActions) all |= a.events;
        w.U16(0);
        flagsField(all);
        for (const auto& a : p.clipActions) {
            flagsField(a.events);
            // Bit 17 is taken as the key-press event. Its record carries one key-code byte ahead
            // of the actions, and the size field counts that byte, so 10 action bytes give a size
            // of 11.
            bool key = a.events & (1u << 17);
            w.U32(static_cast<uint32_t>(a.actions.size() + (key ? 1 : 0)));
            if (key) w.U8(a.keyCode);
            w.Bytes(a.actions);
        }
        flagsField(0);
    }
    return w.Take();
}

// The short header packs code and length into one word, so ShowFrame gives (1 << 6) | 0 = 0x0040.
// A body of 63 bytes or more, or a forced long header, puts 0x3F in the length bits and the real
// length in a following 32-bit word.
TagListWriter& TagListWriter::Tag(uint16_t code, const std::vector<uint8_t>& body, bool longHeader) {
    ByteWriter w;
    if (body.size() < 0x3F && !longHeader) {
        w.U16(static_cast<uint16_t>((code << 6) | body.size()));
    } else {
        w.U16(static_cast<uint16_t>((code << 6) | 0x3F));
        w.U32(static_cast<uint32_t>(body.size()));
    }
    w.Bytes(body);
    auto bytes = w.Take();
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    return *this;
}

TagListWriter& TagListWriter::ShowFrame() {
    ++m_frames;
    return Tag(1, {});
}

TagListWriter& TagListWriter::End() { return Tag(0, {}); }

TagListWriter& TagListWriter::SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b) { return Tag(9, {r, g, b}); }

TagListWriter& TagListWriter::FrameLabel(const std::string& name, bool anchor) {
    ByteWriter w;
    w.CString(name);
    if (anchor) w.U8(1);
    return Tag(43, w.Take());
}

TagListWriter& TagListWriter::DoAction(const std::vector<uint8_t>& actions) { return Tag(12, actions); }

TagListWriter& TagListWriter::DoInitAction(uint16_t spriteId, const std::vector<uint8_t>& actions) {
    ByteWriter w;
    w.U16(spriteId);
    w.Bytes(actions);
    return Tag(59, w.Take());
}

// One solid fill and no line style. A style-change record moves the pen to the top-left corner and
// selects fill 1, then four straight edges trace the rectangle back to that corner. For 0,0 to
// 200,100 the edges are (200,0), (0,100), (-200,0), (0,-100).
TagListWriter& TagListWriter::DefineRectShape(uint16_t id, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                                              uint8_t r, uint8_t g, uint8_t b) {
    ByteWriter w;
    w.U16(id);
    WriteRect(w, xMin, xMax, yMin, yMax);
    w.U8(1);     // one fill style
    w.U8(0x00);  // solid
    w.U8(r);
    w.U8(g);
    w.U8(b);
    w.U8(0);     // no line styles
    w.UB(1, 4);  // fill index bits
    w.UB(0, 4);  // line index bits
    // Style change: move to the top left corner, fill style 1 on the right of the edges.
    unsigned moveBits = BitsFor({xMin, yMin});
    w.UB(0, 1);
    w.UB(0b00101, 5);  // new styles 0, line style 0, fill style 1: yes, fill style 0: no, move: yes
    w.UB(moveBits, 5);
    w.SB(xMin, moveBits);
    w.SB(yMin, moveBits);
    w.UB(1, 1);  // fill style 1 = 1
    // The width field stores bits minus 2, hence the minimum of 2. The vertical flag picks which
    // delta is written, so the other delta must be 0.
    auto edge = [&](int32_t dx, int32_t dy) {
        unsigned bits = std::max(2u, BitsFor({dx, dy}));
        w.UB(1, 1);  // edge
        w.UB(1, 1);  // straight
        w.UB(bits - 2, 4);
        w.UB(0, 1);  // not a general line: vertical or horizontal
        w.UB(dx == 0 ? 1 : 0, 1);
        w.SB(dx == 0 ? dy : dx, bits);
    };
    edge(xMax - xMin, 0);
    edge(0, yMax - yMin);
    edge(xMin - xMax, 0);
    edge(0, yMin - yMax);
    w.UB(0, 6);  // end of shape
    return Tag(2, w.Take());
}

// The sprite's tags are copied with its own frame count and a closing End word, and the long
// header is forced.
TagListWriter& TagListWriter::DefineSprite(uint16_t id, const TagListWriter& sprite) {
    ByteWriter w;
    w.U16(id);
    w.U16(sprite.FrameCount());
    w.Bytes(sprite.m_out);
    w.U16(0);  // the sprite's End tag
    return Tag(39, w.Take(), true);
}

TagListWriter& TagListWriter::PlaceObject(uint16_t characterId, uint16_t depth, const WMatrix& matrix) {
    ByteWriter w;
    w.U16(characterId);
    w.U16(depth);
    WriteMatrix(w, matrix);
    return Tag(4, w.Take());
}

TagListWriter& TagListWriter::PlaceObject2(const Place& place) { return Tag(26, PlaceObject2Body(place, m_version)); }

TagListWriter& TagListWriter::RemoveObject(uint16_t characterId, uint16_t depth) {
    ByteWriter w;
    w.U16(characterId);
    w.U16(depth);
    return Tag(5, w.Take());
}

TagListWriter& TagListWriter::RemoveObject2(uint16_t depth) {
    ByteWriter w;
    w.U16(depth);
    return Tag(28, w.Take());
}

TagListWriter& TagListWriter::ScriptLimits(uint16_t maxRecursionDepth, uint16_t timeoutSeconds) {
    ByteWriter w;
    w.U16(maxRecursionDepth);
    w.U16(timeoutSeconds);
    return Tag(65, w.Take());
}

TagListWriter& TagListWriter::ExportAssets(const std::vector<std::pair<uint16_t, std::string>>& assets) {
    ByteWriter w;
    w.U16(static_cast<uint16_t>(assets.size()));
    for (const auto& [id, name] : assets) {
        w.U16(id);
        w.CString(name);
    }
    return Tag(56, w.Take());
}

TagListWriter& TagListWriter::FileAttributes(uint32_t flags) {
    ByteWriter w;
    w.U32(flags);
    return Tag(69, w.Take());
}

TagListWriter& TagListWriter::Protect() { return Tag(24, {}); }

// Converts pixels to twips at 20 per pixel and the frame rate to 8.8 fixed point: 12.0 fps is
// stored as 3072 and 29.97 as 7672.
SwfWriter::SwfWriter(uint8_t version, int widthPixels, int heightPixels, double framesPerSecond)
    : m_version(version),
      m_widthTwips(widthPixels * 20),
      m_heightTwips(heightPixels * 20),
      m_rate(static_cast<uint16_t>(std::lround(framesPerSecond * 256.0))),
      m_tags(version) {}

// The header's length field counts the 8 header bytes plus the uncompressed body, even in a
// compressed file. Only the bytes after that field are compressed, at level 9, into a buffer sized
// by compressBound and then cut to the size zlib reports.
std::vector<uint8_t> SwfWriter::Finish(Compression compression) const {
    ByteWriter body;
    WriteRect(body, 0, m_widthTwips, 0, m_heightTwips);
    body.U16(m_rate);
    body.U16(m_frameCount.value_or(m_tags.FrameCount()));
    body.Bytes(m_tags.Bytes());
    body.U16(0);  // End
    auto bodyBytes = body.Take();

    ByteWriter file;
    file.U8(compression == Compression::Zlib ? 'C' : 'F');
    file.U8('W');
    file.U8('S');
    file.U8(m_version);
    file.U32(static_cast<uint32_t>(bodyBytes.size() + 8));
    if (compression == Compression::None) {
        file.Bytes(bodyBytes);
        return file.Take();
    }
    uLongf packedSize = compressBound(static_cast<uLong>(bodyBytes.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, bodyBytes.data(), static_cast<uLong>(bodyBytes.size()), 9);
    packed.resize(packedSize);
    file.Bytes(packed);
    return file.Take();
}

// Returns false when the file cannot be opened or the stream reports a failed write. An existing
// file is replaced.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace kestrova::swfwriter
