// A status bar's size grip: what its hit test says, and which window a press on it sizes (a CBT hook
// records the move-size and refuses it, so no loop waits for the mouse).
#include "peer.h"
#ifndef _WIN32
#include "platform/user/StatusBar.h"
#else
#include <commctrl.h>
#endif

static HWND g_top = nullptr, g_bar = nullptr;

static const char* Name(HWND h) {
    return !h ? "null" : h == g_top ? "top" : h == g_bar ? "bar" : "other";
}

// Returning 1 for HCBT_MOVESIZE refuses the move or size, so it ends at once. wParam names the
// window it was aimed at.
static LRESULT CALLBACK Cbt(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_MOVESIZE) {
        P("  HCBT_MOVESIZE %s", Name((HWND)wp));
        return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND)
        P("  top WM_SYSCOMMAND 0x%04x", (unsigned)wp);
    return DefWindowProc(h, msg, wp, lp);
}

int main() {
    PeerInit();
    P("scenario sizegrip");
    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PeerGripTop";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    g_top = CreateWindowEx(0, "PeerGripTop", "grip", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    g_bar = CreateWindowEx(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, g_top,
                           (HMENU)1, nullptr, nullptr);
    // A status bar lays itself out along its parent's bottom on WM_SIZE, so the bar's rect is read
    // only after this.
    SendMessage(g_bar, WM_SIZE, 0, 0);
    Pump();
    RECT br;
    GetWindowRect(g_bar, &br);
    // Both points are 3 pixels above the bar's bottom edge. One is 3 pixels left of its right end,
    // on the grip; the other is 20 pixels in from the left, away from it.
    const POINT grip{br.right - 3, br.bottom - 3}, plain{br.left + 20, br.bottom - 3};
    const POINT points[] = {grip, plain};
    for (int i = 0; i < 2; ++i) {
        const POINT pt = points[i];
        // WM_NCHITTEST takes screen coordinates, and the same point is tested on the bar and on
        // the top window.
        LRESULT barHit = SendMessage(g_bar, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        LRESULT topHit = SendMessage(g_top, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
        P("%s: bar hit %ld, top hit %ld, window at point %s", i == 0 ? "grip" : "plain", (long)barHit,
          (long)topHit, Name(WindowFromPoint(pt)));
    }
    HHOOK hook = SetWindowsHookEx(WH_CBT, Cbt, nullptr, GetCurrentThreadId());
    P("press on the grip (WM_NCLBUTTONDOWN HTBOTTOMRIGHT to the bar)");
    // Goes straight to the bar's non-client press handling with the hit code that a grip press
    // would carry.
    SendMessage(g_bar, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(grip.x, grip.y));
    Pump();
    P("press on the grip (WM_LBUTTONDOWN to the bar)");
    POINT c = grip;
    // WM_LBUTTONDOWN takes client coordinates, so the grip point is converted first.
    ScreenToClient(g_bar, &c);
    SendMessage(g_bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    SendMessage(g_bar, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
    Pump();
    UnhookWindowsHookEx(hook);
    P("zoomed: bar hit at the grip");
    // Once the window is maximised, the bar is laid out again and the hit test is repeated at the
    // new grip position.
    ShowWindow(g_top, SW_MAXIMIZE);
    SendMessage(g_bar, WM_SIZE, 0, 0);
    Pump();
    GetWindowRect(g_bar, &br);
    const POINT zgrip{br.right - 3, br.bottom - 3};
    P("  bar hit %ld", (long)SendMessage(g_bar, WM_NCHITTEST, 0, MAKELPARAM(zgrip.x, zgrip.y)));
    DestroyWindow(g_top);
    P("done");
    return 0;
}
