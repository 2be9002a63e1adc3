// Tells what Windows knows of a top-level window, for the end-to-end tests (Xvfb has no window
// manager, so states like minimized or topmost cannot be seen from the X side):
//   window-probe.exe "Caption"  ->  found 1 visible 1 iconic 0 topmost 1 outer 10,20,650,507 client 640x480
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-probe CAPTION\n");
        return 2;
    }
    HWND h = FindWindowA(nullptr, argv[1]);
    if (!h) {
        std::printf("found 0\n");
        return 1;
    }
    RECT outer{}, client{};
    GetWindowRect(h, &outer);
    GetClientRect(h, &client);
    const LONG ex = GetWindowLongA(h, GWL_EXSTYLE);
    std::printf("found 1 visible %d iconic %d topmost %d appwindow %d outer %ld,%ld,%ld,%ld client %ldx%ld\n",
                IsWindowVisible(h) ? 1 : 0, IsIconic(h) ? 1 : 0, (ex & WS_EX_TOPMOST) ? 1 : 0,
                (ex & WS_EX_APPWINDOW) ? 1 : 0, outer.left, outer.top, outer.right, outer.bottom, client.right,
                client.bottom);
    return 0;
}
