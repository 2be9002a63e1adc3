/*
 * Converts twips to pixels through CLngOr, giving 0 when the scale is not positive.
 */
#include "platform/twips.h"

#include "base/number_value.h"

namespace kestrova {

int32_t PixelsFromTwips(double twips, double twipsPerPixel) {
    return twipsPerPixel > 0 ? CLngOr(twips / twipsPerPixel, 0) : 0;
}

}  // namespace kestrova
