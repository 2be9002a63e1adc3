#pragma once
// The process lives while a form is loaded: every top-level form of the player registers here, and
// the message loop ends when the last one goes.

namespace kestrova {

void FormLoaded();
void FormUnloaded();   // posts the quit message when no form is left
int LoadedFormCount();

// Twips per screen pixel (1440 per inch at the screen's resolution), horizontally and vertically.
int TwipsPerPixelX();
int TwipsPerPixelY();

// Runs the message loop until the last form is gone; returns the exit code.
int RunMessageLoop();

}  // namespace kestrova
