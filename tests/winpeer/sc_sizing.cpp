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
    // Only the calls between the creation and the restore below are logged.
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
            // bMenu is the loop's 0 or 1, and plain never has a menu. The printed difference is
            // therefore 0 for menu=0, and otherwise the extra height a menu row adds, shown beside
            // SM_CYMENU.
            AdjustWindowRectEx(&r, s, menu, 0);
            AdjustWindowRectEx(&plain, s, FALSE, 0);
            P("  style %08lX menu=%d: top grows by %d more than without a menu (menu bar %d)", s, menu,
              plain.top - r.top, GetSystemMetrics(SM_CYMENU));
        }
    P("metrics");
    // Each small-caption size is printed against a related metric, so both sides compare
    // differences rather than their own absolute sizes.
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
    // What is left of the minimum tracking height once a caption and two sizing frames are taken
    // away.
    P("  SM_CYMINTRACK - caption - 2 frames = %d",
      GetSystemMetrics(SM_CYMINTRACK) - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYSIZEFRAME));

    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerSizingTop";
    RegisterClass(&wc);
    P("CreateWindowEx overlapped 300x200");
    g_log = true;
    // Both scroll bars are given so that a size box sits between them at the client's bottom
    // right.
    HWND top = CreateWindowEx(0, "PeerSizingTop", "t", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 50, 50, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
    P("SetWindowPos 320x220");
    // SWP_NOACTIVATE and SWP_NOZORDER keep this to a size change, which is logged through its
    // WM_GETMINMAXINFO.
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
    // The client area ends where the scroll bars begin, so a point 3 pixels past its bottom-right
    // corner lies in the square between them.
    POINT corner = {cr.right + 3, cr.bottom + 3};
    ClientToScreen(top, &corner);
    P("  WM_NCHITTEST between the bars = %d", (int)SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)));
    DestroyWindow(top);

    P("CW_USEDEFAULT overlapped");
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    int ww = work.right - work.left, wh = work.bottom - work.top;
    // x is CW_USEDEFAULT with y 300, and the width is CW_USEDEFAULT with height 50. The printed
    // offsets show whether y and the height are used.
    HWND def = CreateWindowEx(0, "PeerSizingTop", "d", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 300, CW_USEDEFAULT, 50,
                              nullptr, nullptr, nullptr, nullptr);
    HWND def2 = CreateWindowEx(0, "PeerSizingTop", "e", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                               nullptr, nullptr, nullptr, nullptr);
    RECT a, b;
    GetWindowRect(def, &a);
    GetWindowRect(def2, &b);
    // With a 1024x768 work area, three quarters is 768x576, so a window of exactly that size
    // prints 0,0.
    P("  first: at work area%+d,%+d, size - 3/4 of the work area = %d,%d (y 300 and height 50 ignored)",
      (int)(a.left - work.left), (int)(a.top - work.top), (int)(a.right - a.left) - ww * 3 / 4,
      (int)(a.bottom - a.top) - wh * 3 / 4);
    // Wine places every such window at the corner; Windows cascades them (each a caption lower and righter).
    P("  second: moved by %d,%d from the first (cascade step caption+frame = %d), same size %d",
      (int)(b.left - a.left), (int)(b.top - a.top), GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME),
      (b.right - b.left) == (a.right - a.left) && (b.bottom - b.top) == (a.bottom - a.top));
    DestroyWindow(def);
    DestroyWindow(def2);
    const struct {
        const char* what;
        int x, y, cx, cy;
    } cases[] = {{"default place, 300x200", CW_USEDEFAULT, 0, 300, 200},
                 {"at 100,120, default size", (int)work.left + 100, (int)work.top + 120, CW_USEDEFAULT, 0},
                 {"10 short of the far corner, default size", (int)work.right - 10, (int)work.bottom - 10,
                  CW_USEDEFAULT, 0}};
    for (const auto& k : cases) {
        HWND w = CreateWindowEx(0, "PeerSizingTop", "c", WS_OVERLAPPEDWINDOW, k.x, k.y, k.cx, k.cy, nullptr,
                                nullptr, nullptr, nullptr);
        RECT r;
        GetWindowRect(w, &r);
        // For a default place only the size is printed. For a given place, the offset to the work
        // area's three-quarter point is printed too: a work area 1024 wide at 0 with x 1014 gives
        // 768 - 1014 = -246.
        if (k.x == CW_USEDEFAULT)
            P("  %s: size %d,%d", k.what, (int)(r.right - r.left), (int)(r.bottom - r.top));
        else
            P("  %s: size %d,%d; 3/4 corner - place = %d,%d; min track %d,%d", k.what, (int)(r.right - r.left),
              (int)(r.bottom - r.top), (int)(work.left + ww * 3 / 4 - r.left), (int)(work.top + wh * 3 / 4 - r.top),
              GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
        DestroyWindow(w);
    }
    return 0;
}
