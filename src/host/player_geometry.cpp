/*
 * Computes in twips where the player's movie form goes and how the movie maps into it.
 * PlaceMovieForm takes the client size by SizeMode, adds the border allowance from FrameAllowance,
 * and places the result by percent of the room the screen leaves. AdjustTransform turns the client
 * or control size into pixels and derives the scale and offsets by scale mode. PlaceFromPixels
 * serves Move and Resize, and RubberBandBoxes gives the rubber-band shape.
 */
#include "host/player_geometry.h"

#include "base/number_value.h"
#include "host/iplayer.h"

namespace kestrova {

void FrameAllowance(const PlayerSettings& settings, const ScreenTwips& screen, const FreshForm& form,
                    double& frameX, double& frameY) {
    frameX = settings.Bordered == 1 ? form.frameX : 0;
    frameY = settings.Bordered == 1 ? form.frameY : 0;
    // The borderless-title case overrides the form's own frame: with dialogFrameX 3 and 15 twips
    // per pixel, frameX is 2 × 4 × 15 = 120 twips.
    if (settings.Bordered == 1 && settings.NoTitleBar == 1) {
        frameX = 2.0 * (form.dialogFrameX + 1) * screen.twipsPerPixelX;
        frameY = 2.0 * (form.dialogFrameY + 1) * screen.twipsPerPixelY;
    }
}

TwipsRect PlaceMovieForm(const PlayerSettings& settings, const ScreenTwips& screen, const FreshForm& form) {
    double frameX = 0, frameY = 0;
    FrameAllowance(settings, screen, form, frameX, frameY);
    TwipsRect r;
    switch (settings.SizeMode) {
    case 0:
        r.width = screen.width;
        r.height = screen.height;
        break;
    case 1:
        r.width = static_cast<double>(settings.WidthPixels) * screen.twipsPerPixelX;
        r.height = static_cast<double>(settings.HeightPixels) * screen.twipsPerPixelY;
        break;
    case 2:
        // SizePercent 50 on a 19200-twip-wide screen gives a width of 9600 twips.
        r.width = screen.width * settings.SizePercent / 100.0;
        r.height = screen.height * settings.SizePercent / 100.0;
        break;
    default:   // the design size stays
        r.width = form.width;
        r.height = form.height;
        break;
    }
    r.width += frameX;
    r.height += frameY;
    // The place scales the leftover room, so 9600 twips of room at PosXPercent 50 gives a left of
    // 4800; a form wider than the screen gets a negative left.
    r.left = (screen.width - r.width) / 100.0 * settings.PosXPercent;
    r.top = (screen.height - r.height) / 100.0 * settings.PosYPercent;
    return r;
}

MovieTransform AdjustTransform(const AdjustInput& in) {
    MovieTransform t;   // the identity
    // A movie whose frame size cannot be read (or is empty) keeps the identity: there is nothing to
    // divide by.
    if (in.movieWidth <= 0 || in.movieHeight <= 0) return t;
    const double mw = in.movieWidth, mh = in.movieHeight;
    const double tppX = in.screen.twipsPerPixelX, tppY = in.screen.twipsPerPixelY;
    // Client sizes turn into pixels here so that the scales compare pixels with the movie's frame
    // size, which is also in pixels.
    const double cw = in.clientWidth / tppX, ch = in.clientHeight / tppY;
    switch (in.scaleMode) {
    case 0: {   // show all: the smaller scale on both axes, centred
        // A client of 800 × 600 pixels and a movie of 400 × 400 give s = min(2, 1.5) = 1.5; the
        // scaled movie is 600 × 600, so OffsetX = 100 and OffsetY = 0.
        double s = cw / mw < ch / mh ? cw / mw : ch / mh;
        t.ScaleX = t.ScaleY = s;
        t.OffsetX = (CLngOr(cw, 0) - CLngOr(mw * s, 0)) / 2.0;
        t.OffsetY = (CLngOr(ch, 0) - CLngOr(mh * s, 0)) / 2.0;
        break;
    }
    case 1:     // no border
        t.ScaleX = t.ScaleY = t.OffsetX = t.OffsetY = 0;
        break;
    case 2:     // exact fit
        t.ScaleX = cw / mw;
        t.ScaleY = ch / mh;
        break;
    case 3:     // no scale: centred on the screen or on the control
        if (in.sizeMode == 0) {
            t.OffsetX = (CLngOr(in.screen.width / tppX, 0) - mw) / 2.0;
            t.OffsetY = (CLngOr(in.screen.height / tppY, 0) - mh) / 2.0;
        } else if (in.sizeMode == 1 || in.sizeMode == 2) {
            t.OffsetX = (CLngOr(in.controlWidth / tppX, 0) - mw) / 2.0;
            t.OffsetY = (CLngOr(in.controlHeight / tppY, 0) - mh) / 2.0;
        }
        break;
    default:
        break;
    }
    return t;
}

double PlaceFromPixels(int32_t pixels, double present, double twipsPerPixel) {
    if (pixels == kNotGiven) return present;
    return CLngOr(static_cast<double>(pixels) * twipsPerPixel, 0);
}

std::array<PixelBox, 4> RubberBandBoxes(int32_t wp, int32_t hp) {
    // With wp 100 and hp 50, the strips are top rows 0–2, right columns 98–100, bottom rows 48–50
    // and left columns 0–2; the corners overlap.
    return {{{0, 0, wp, 2}, {wp - 2, 0, wp, hp}, {0, hp - 2, wp, hp}, {0, 0, 2, hp}}};
}

}  // namespace kestrova
