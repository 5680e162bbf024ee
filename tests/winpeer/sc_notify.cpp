// WM_PARENTNOTIFY: creation and destruction of children, and presses of the left, right and middle
// buttons in a grandchild, against WM_MOUSEACTIVATE and the activation by a click (WA_CLICKACTIVE).
#include "peer.h"

static HWND g_top, g_other, g_a, g_b;

static const char* Name(HWND h) {
    if (h == g_top) return "top";
    if (h == g_other) return "other";
    if (h == g_a) return "A";
    if (h == g_b) return "B";
    // Unnamed windows, such as the quiet child, print as "?", and a null handle prints as "0".
    return h ? "?" : "0";
}

static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PARENTNOTIFY: {
            UINT event = LOWORD(wp);
            // For creation and destruction, the high word of wParam is the child's id. For button
            // presses, lParam is the point in this window's client coordinates.
            if (event == WM_CREATE || event == WM_DESTROY)
                P("  %s: WM_PARENTNOTIFY %s id %d", Name(h), event == WM_CREATE ? "WM_CREATE" : "WM_DESTROY",
                  (int)HIWORD(wp));
            else
                P("  %s: WM_PARENTNOTIFY %s at %d,%d", Name(h), MsgName(event), (int)(short)LOWORD(lp),
                  (int)(short)HIWORD(lp));
            break;
        }
        case WM_MOUSEACTIVATE:
            // The high word of lParam is the mouse message behind the activation request.
            P("  %s: WM_MOUSEACTIVATE %s", Name(h), MsgName(HIWORD(lp)));
            break;
        case WM_ACTIVATE:
            // A low word of 2 is WA_CLICKACTIVE, the activation by a click.
            P("  %s: WM_ACTIVATE %d", Name(h), (int)LOWORD(wp));
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            P("  %s: %s at %d,%d", Name(h), MsgName(msg), (int)(short)LOWORD(lp), (int)(short)HIWORD(lp));
            break;
        default:
            break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

static void Press(HWND h, int x, int y, UINT down) {
    POINT p = {x, y};
    // Points are given in the target's client space and turned into screen coordinates here, so
    // the press lands on that window.
    ClientToScreen(h, &p);
#ifdef _WIN32
    SetCursorPos(p.x, p.y);
    Pump();
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    DWORD f = down == WM_LBUTTONDOWN ? MOUSEEVENTF_LEFTDOWN : down == WM_RBUTTONDOWN ? MOUSEEVENTF_RIGHTDOWN
                                                                                      : MOUSEEVENTF_MIDDLEDOWN;
    in[0].mi.dwFlags = f;
    // Each up flag is its down flag shifted left by one: 0x2 becomes 0x4 for the left button, 0x8
    // becomes 0x10 for the right and 0x20 becomes 0x40 for the middle.
    in[1].mi.dwFlags = f << 1;
    SendInput(2, in, sizeof(INPUT));
    Sleep(100);
#else
    WPARAM keys = down == WM_LBUTTONDOWN ? MK_LBUTTON : down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_MBUTTON;
    PostMouseInput(down, p, keys);
    // Each button's up message is its down message plus one; for example, 0x201 becomes 0x202.
    PostMouseInput(down + 1, p, 0);
#endif
    Pump();
}

int main() {
    PeerInit();
    P("scenario notify");
    WNDCLASS wc = {};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerNotify";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
    P("create");
    g_top = CreateWindowEx(0, "PeerNotify", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    g_a = CreateWindowEx(0, "PeerNotify", "A", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 200, 150, g_top,
                         (HMENU)7, nullptr, nullptr);
    P("grandchild");
    g_b = CreateWindowEx(0, "PeerNotify", "B", WS_CHILD | WS_VISIBLE, 10, 20, 100, 80, g_a, (HMENU)8, nullptr,
                         nullptr);
    P("child without parent notices");
    // Created with WS_EX_NOPARENTNOTIFY, so A hears no WM_PARENTNOTIFY of its creation or its
    // destruction.
    HWND quiet = CreateWindowEx(WS_EX_NOPARENTNOTIFY, "PeerNotify", "Q", WS_CHILD | WS_VISIBLE, 150, 100, 20, 20,
                                g_a, (HMENU)9, nullptr, nullptr);
    g_other = CreateWindowEx(0, "PeerNotify", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 50, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
    // top is left inactive, so the first press must also activate it by a click.
    SetActiveWindow(g_other);
    Pump();
    P("left press in B of the inactive window");
    Press(g_b, 5, 6, WM_LBUTTONDOWN);
    P("right press in B");
    Press(g_b, 7, 8, WM_RBUTTONDOWN);
    P("middle press in B");
    Press(g_b, 9, 10, WM_MBUTTONDOWN);
    P("left press in A");
    // The point 150,10 in A lies right of B (x 10..110 in A) and above the quiet child (y
    // 100..120), so the press hits A itself.
    Press(g_a, 150, 10, WM_LBUTTONDOWN);
    P("B without parent notices");
    // Replaces B's whole extended style. B had none, so nothing else is lost.
    SetWindowLongPtr(g_b, GWL_EXSTYLE, WS_EX_NOPARENTNOTIFY);
    Press(g_b, 5, 6, WM_LBUTTONDOWN);
    P("A without parent notices, B with");
    SetWindowLongPtr(g_b, GWL_EXSTYLE, 0);
    // A's flag is set and cleared with OR and AND-NOT so that its other extended bits are kept.
    SetWindowLongPtr(g_a, GWL_EXSTYLE, GetWindowLongPtr(g_a, GWL_EXSTYLE) | WS_EX_NOPARENTNOTIFY);
    Press(g_b, 5, 6, WM_LBUTTONDOWN);
    SetWindowLongPtr(g_a, GWL_EXSTYLE, GetWindowLongPtr(g_a, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY);
    P("destroy");
    DestroyWindow(quiet);
    DestroyWindow(g_b);
    P("destroy A");
    DestroyWindow(g_a);
    DestroyWindow(g_other);
    DestroyWindow(g_top);
    return 0;
}
