// The baseline of the start benchmark: a plain Win32 program that opens a window of the given
// size, paints it once, writes "first frame drawn" to the file named on its command line and ends.
//   bare-window.exe 640 480 C:\temp\marker.txt
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* g_marker = nullptr;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(h, &ps);
        if (g_marker) {
            if (std::FILE* f = std::fopen(g_marker, "ab")) {
                std::fputs("first frame drawn\n", f);
                std::fclose(f);
            }
            g_marker = nullptr;
            PostQuitMessage(0);
        }
        return 0;
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(h, m, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (__argc != 4) return 2;
    const int width = std::atoi(__argv[1]), height = std::atoi(__argv[2]);
    g_marker = __argv[3];
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = "BareWindow";
    RegisterClassA(&wc);
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND h = CreateWindowA("BareWindow", "Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);
    UpdateWindow(h);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
