// Window sizing: AdjustWindowRectEx with a menu, the small-caption and tracking metrics, WM_GETMINMAXINFO
// at creation, sizing and maximising, the size box between two scroll bars, and the default place and size
// of an overlapped window.
#include "peer.h"

// The documented values, for a side that does not define them yet (the answer is recorded).
#ifndef SM_CXMINTRACK
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#endif
#ifndef SM_CXSMSIZE
#define SM_CXSMSIZE 52
#define SM_CYSMSIZE 53
#endif
#ifndef SM_CXMAXTRACK
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#endif

static bool g_log = false;
static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && msg == WM_GETMINMAXINFO) {
        MINMAXINFO* m = (MINMAXINFO*)lp;
        int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        // Relative to the screen and the frame so that both sides compare.
        int fx = GetSystemMetrics(SM_CXSIZEFRAME), fy = GetSystemMetrics(SM_CYSIZEFRAME);
        P("  WM_GETMINMAXINFO maxsize=screen%+d,%+d (frame %d,%d) maxpos=%d,%d mintrack=%d,%d "
          "maxtrack=screen%+d,%+d",
          m->ptMaxSize.x - cx, m->ptMaxSize.y - cy, fx, fy, m->ptMaxPosition.x, m->ptMaxPosition.y,
          m->ptMinTrackSize.x - GetSystemMetrics(SM_CXMINTRACK), m->ptMinTrackSize.y - GetSystemMetrics(SM_CYMINTRACK),
          m->ptMaxTrackSize.x - GetSystemMetrics(SM_CXMAXTRACK), m->ptMaxTrackSize.y - GetSystemMetrics(SM_CYMAXTRACK));
        (void)work;
    }
    return DefWindowProc(h, msg, wp, lp);
}

int main() {
    PeerInit();
    P("scenario sizing");
    P("AdjustWindowRectEx");
    const DWORD styles[] = {WS_OVERLAPPEDWINDOW, WS_POPUP | WS_CAPTION, WS_POPUP | WS_BORDER};
    for (DWORD s : styles)
        for (int menu = 0; menu < 2; ++menu) {
            RECT r = {0, 0, 200, 100}, plain = {0, 0, 200, 100};
            AdjustWindowRectEx(&r, s, menu, 0);
            AdjustWindowRectEx(&plain, s, FALSE, 0);
            P("  style %08lX menu=%d: top grows by %d more than without a menu (menu bar %d)", s, menu,
              plain.top - r.top, GetSystemMetrics(SM_CYMENU));
        }
    P("metrics");
    P("  SM_CXSMSIZE-SM_CXSMICON=%d SM_CYSMSIZE-SM_CYSMCAPTION=%d",
      GetSystemMetrics(SM_CXSMSIZE) - GetSystemMetrics(SM_CXSMICON),
      GetSystemMetrics(SM_CYSMSIZE) - GetSystemMetrics(SM_CYSMCAPTION));
    P("  SM_CXSMSIZE>0=%d SM_CYSMSIZE>0=%d", GetSystemMetrics(SM_CXSMSIZE) > 0, GetSystemMetrics(SM_CYSMSIZE) > 0);
    P("  SM_CXMINTRACK>0=%d SM_CYMINTRACK>0=%d", GetSystemMetrics(SM_CXMINTRACK) > 0,
      GetSystemMetrics(SM_CYMINTRACK) > 0);
    P("  SM_CXMINTRACK=%d SM_CYMINTRACK=%d SM_CXMIN=%d SM_CYMIN=%d SM_CXMAXTRACK-screen=%d SM_CYMAXTRACK-screen=%d",
      GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK), GetSystemMetrics(SM_CXMIN),
      GetSystemMetrics(SM_CYMIN), GetSystemMetrics(SM_CXMAXTRACK) - GetSystemMetrics(SM_CXSCREEN),
      GetSystemMetrics(SM_CYMAXTRACK) - GetSystemMetrics(SM_CYSCREEN));
    P("  SM_CYMINTRACK - caption - 2 frames = %d",
      GetSystemMetrics(SM_CYMINTRACK) - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYSIZEFRAME));

    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerSizingTop";
    RegisterClass(&wc);
    P("CreateWindowEx overlapped 300x200");
    g_log = true;
    HWND top = CreateWindowEx(0, "PeerSizingTop", "t", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 50, 50, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    P("SetWindowPos 320x220");
    SetWindowPos(top, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    P("ShowWindow SW_SHOWMAXIMIZED");
    ShowWindow(top, SW_SHOWMAXIMIZED);
    P("ShowWindow SW_RESTORE");
    ShowWindow(top, SW_RESTORE);
    g_log = false;
    Pump();
    P("size box hit test");
    RECT cr;
    GetClientRect(top, &cr);
    POINT corner = {cr.right + 3, cr.bottom + 3};
    ClientToScreen(top, &corner);
    P("  WM_NCHITTEST between the bars = %d", (int)SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));
    DestroyWindow(top);

    P("CW_USEDEFAULT overlapped");
    HWND def = CreateWindowEx(0, "PeerSizingTop", "d", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                              nullptr, nullptr, nullptr, nullptr);
    HWND def2 = CreateWindowEx(0, "PeerSizingTop", "e", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                               nullptr, nullptr, nullptr, nullptr);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT a, b;
    GetWindowRect(def, &a);
    GetWindowRect(def2, &b);
    int ww = work.right - work.left, wh = work.bottom - work.top;
    P("  size is about 3/4 of the work area: w %d h %d", (int)(a.right - a.left) * 4 >= ww * 3 - 8 &&
      (a.right - a.left) * 4 <= ww * 3 + 8, (int)(a.bottom - a.top) * 4 >= wh * 3 - 8 && (a.bottom - a.top) * 4 <= wh * 3 + 8);
    P("  second is cascaded down-right: %d %d, same size %d", b.left > a.left, b.top > a.top,
      (b.right - b.left) == (a.right - a.left));
    DestroyWindow(def);
    DestroyWindow(def2);
    return 0;
}
