#pragma once
// Forms measure in twips, 1440 to the inch; the screen in pixels. One rounding rule between them.

#include <cstdint>

namespace kestrova {

// A pixel count from twips: the nearest whole pixel, halves to even; 0 when it does not fit (or the
// scale is not positive).
int32_t PixelsFromTwips(double twips, double twipsPerPixel);

}  // namespace kestrova
