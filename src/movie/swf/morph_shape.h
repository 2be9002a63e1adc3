#pragma once
// Morph shapes (DefineMorphShape, DefineMorphShape2): a start and an end shape with the same
// edges and styles, shown at a ratio between them.

#include <cstdint>
#include <span>

#include "base/result.h"
#include "movie/swf/shape.h"

namespace kestrova::swf {

struct MorphShape {
    uint16_t id = 0;
    Shape start;                   // start bounds, start styles and the edges with their styles
    Rect endBounds;
    std::vector<FillStyle> endFills;
    std::vector<LineStyle> endLines;
    std::vector<ShapeEdge> endEdges;  // one for each start edge when the shape is well formed
};

bool IsMorphShapeTag(uint16_t tagCode);
Result<MorphShape> ReadMorphShape(uint16_t tagCode, std::span<const uint8_t> body);

// The shape at `ratio` (0 the start, 65535 the end). When the end edges do not pair with the start
// edges, the start edges stand for every ratio.
Shape MorphShapeAt(const MorphShape& morph, uint16_t ratio);

}  // namespace kestrova::swf
