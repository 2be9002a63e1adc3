// The player's entry: the start sequence, then the message loop until the last form is gone.
#include <windows.h>

#include "app/player_run_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        return kestrova::RunPlayer();
    } catch (...) {
        return 1;
    }
}
