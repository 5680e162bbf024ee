// MDI: the order of activation messages on WM_MDINEXT, WM_MDIACTIVATE, WM_MDIDESTROY and creation,
// maximising a hidden child, tiling three children vertically, switching between maximised children, and
// the maximised child's items in the frame's menu.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#endif

// Drives an MDI frame through a fixed sequence: three visible children created in turn,
// WM_MDINEXT, WM_MDIACTIVATE, vertical tiling, maximising one child and activating another while
// it is maximised, restoring, showing a hidden fourth child maximised, and WM_MDIDESTROY. While
// g_log is set, ChildProc and the subclassed client print activation, focus and size messages in
// the order they arrive. Active, Title and MenuItems then print the client's active child, the
// frame caption and the frame's menu bar. g_kids holds the children by creation index, which Name
// turns into c0 to c3.
static bool g_log = false;
static HWND g_client = nullptr;
static HWND g_kids[4];
static WNDPROC g_clientProc = nullptr;

// Each child index has its own static buffer, so two names used in one P call, such as the active
// child and the focus, do not overwrite each other; unknown handles print as other.
static const char* Name(HWND h) {
    if (!h)
        return "null";
    if (h == g_client)
        return "client";
    for (int i = 0; i < 4; ++i)
        if (h == g_kids[i]) {
            static char buf[4][8];
            snprintf(buf[i], sizeof buf[i], "c%d", i);
            return buf[i];
        }
    return "other";
}

// WM_MDIACTIVATE's lParam is the child being activated, so comparing it with h shows whether this
// child gains ("on") or loses ("off"). Only maximised and restored sizes are printed. Every
// message still goes on to DefMDIChildProc.
static LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log) {
        switch (msg) {
            case WM_NCACTIVATE: P("  %s WM_NCACTIVATE %d", Name(h), (int)(wp != 0)); break;
            case WM_MDIACTIVATE: P("  %s WM_MDIACTIVATE %s", Name(h), (HWND)lp == h ? "on" : "off"); break;
            case WM_SETFOCUS: P("  %s WM_SETFOCUS", Name(h)); break;
            case WM_KILLFOCUS: P("  %s WM_KILLFOCUS", Name(h)); break;
            case WM_SIZE:
                if (wp == SIZE_MAXIMIZED || wp == SIZE_RESTORED)
                    P("  %s WM_SIZE %s", Name(h), wp == SIZE_MAXIMIZED ? "maximized" : "restored");
                break;
            default: break;
        }
    }
    return DefMDIChildProc(h, msg, wp, lp);
}

// Logs focus reaching or leaving the client window itself, between the child messages;
// g_clientProc holds the procedure that SetWindowLongPtr replaced and handles every message
// afterwards.
static LRESULT CALLBACK ClientSub(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_SETFOCUS || msg == WM_KILLFOCUS))
        P("  client %s", msg == WM_SETFOCUS ? "WM_SETFOCUS" : "WM_KILLFOCUS");
    return CallWindowProc(g_clientProc, h, msg, wp, lp);
}

static LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefFrameProc(h, g_client, msg, wp, lp);
}

// WM_MDICREATE returns the new child's handle. CW_USEDEFAULT for all four lets the client choose
// position and size, and style decides whether the child starts visible or hidden, as c3 does.
static HWND NewChild(const char* title, DWORD style) {
    MDICREATESTRUCT mcs = {};
    mcs.szClass = "PeerMdiChild";
    mcs.szTitle = title;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = style;
    return (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
}

// WM_MDIGETACTIVE returns the active child and writes into max whether it is maximised; focus is
// read separately, so an active child that does not hold the focus shows in the line.
static void Active(const char* what) {
    BOOL max = FALSE;
    HWND a = (HWND)SendMessage(g_client, WM_MDIGETACTIVE, 0, (LPARAM)&max);
    HWND f = GetFocus();
    P("  %s: active %s maximized=%d focus %s", what, Name(a), max, Name(f));
}

static void Title(HWND frame) {
    char t[128] = "";
    GetWindowText(frame, t, sizeof t);
    P("  frame title \"%s\"", t);
}

// Lists the bar by position; a popup prints "id=-0" since its id is replaced by 0 after the dash,
// a plain item prints its command id in hex. Comparing the lists before and after maximising shows
// what the maximised child adds.
static void MenuItems(HWND frame) {
    HMENU m = GetMenu(frame);
    int n = GetMenuItemCount(m);
    P("  frame menu: %d items", n);
    for (int i = 0; i < n; ++i) {
        HMENU sub = GetSubMenu(m, i);
        UINT id = GetMenuItemID(m, i);
        char text[64] = "";
        GetMenuString(m, (UINT)i, text, sizeof text, MF_BYPOSITION);
        P("    %d: %s id=%s%X text=\"%s\"", i, sub ? "popup" : "item", sub ? "-" : "", sub ? 0 : id, text);
    }
}

int main() {
    PeerInit();
    P("scenario mdi");
    WNDCLASS wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PeerMdiFrame";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "PeerMdiChild";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "&Open");
    HMENU window = CreatePopupMenu();
    AppendMenu(window, MF_STRING, 200, "&Tile");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    HWND frame = CreateWindowEx(0, "PeerMdiFrame", "F", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480,
                                nullptr, bar, nullptr, nullptr);
    // Names the Window popup, where the client lists its children, and 1000 as the command id of
    // the first child listed there.
    CLIENTCREATESTRUCT ccs = {window, 1000};
    g_client = CreateWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame,
                              nullptr, nullptr, &ccs);
    // Subclassed before any child exists, so every client focus message in the logged steps passes
    // through ClientSub.
    g_clientProc = (WNDPROC)SetWindowLongPtr(g_client, GWLP_WNDPROC, (LONG_PTR)ClientSub);
    ShowWindow(frame, SW_SHOW);
    SetForegroundWindow(frame);
    Pump();
    RECT cr;
    // Read once before tiling and printed beside each tiled child, so the three positions and
    // widths can be checked against the client's size.
    GetClientRect(g_client, &cr);

    P("create c0 visible");
    g_log = true;
    g_kids[0] = NewChild("c0", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    Active("after");
    P("create c1 visible");
    g_kids[1] = NewChild("c1", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    Active("after");
    P("create c2 visible");
    g_kids[2] = NewChild("c2", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    Active("after");
    P("WM_MDINEXT");
    SendMessage(g_client, WM_MDINEXT, 0, 0);
    Active("after");
    P("WM_MDIACTIVATE c2");
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[2], 0);
    Active("after");
    g_log = false;

    P("tile vertical");
    SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    for (int i = 0; i < 3; ++i) {
        RECT r;
        GetWindowRect(g_kids[i], &r);
        // A null source maps the two screen corners into the client's coordinates, so a child at
        // the client's left edge prints x 0.
        MapWindowPoints(nullptr, g_client, (POINT*)&r, 2);
        P("  %s at %ld,%ld size %ldx%ld (client %ldx%ld)", Name(g_kids[i]), r.left, r.top, r.right - r.left,
          r.bottom - r.top, cr.right, cr.bottom);
    }

    P("maximize c2");
    MenuItems(frame);
    g_log = true;
    // c2 is already active from the WM_MDIACTIVATE above, so this maximise changes its size and
    // the menu bar but not which child is active.
    SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)g_kids[2], 0);
    Active("after");
    Title(frame);
    g_log = false;
    MenuItems(frame);
    P("activate c0 while c2 is maximized");
    g_log = true;
    // The IsZoomed line after this shows which of c2 and c0 holds the maximised state once c0 is
    // activated.
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[0], 0);
    Active("after");
    P("  c2 zoomed=%d c0 zoomed=%d", IsZoomed(g_kids[2]) != 0, IsZoomed(g_kids[0]) != 0);
    Title(frame);
    P("restore c0");
    SendMessage(g_client, WM_MDIRESTORE, (WPARAM)g_kids[0], 0);
    Active("after");
    g_log = false;
    MenuItems(frame);

    P("hidden c3 shown maximized");
    // Created without WS_VISIBLE, so c3 exists hidden; the "created" line shows whether the client
    // made it active anyway.
    g_kids[3] = NewChild("c3", WS_OVERLAPPEDWINDOW);
    Active("created");
    g_log = true;
    // Shows and maximises the hidden child in one call; the log then shows its activation and the
    // frame caption.
    ShowWindow(g_kids[3], SW_SHOWMAXIMIZED);
    Active("after");
    Title(frame);
    P("restore c3");
    SendMessage(g_client, WM_MDIRESTORE, (WPARAM)g_kids[3], 0);
    Active("after");

    P("WM_MDIDESTROY c3");
    SendMessage(g_client, WM_MDIDESTROY, (WPARAM)g_kids[3], 0);
    // Cleared so Name stops matching the destroyed handle.
    g_kids[3] = nullptr;
    Active("after");
    g_log = false;
    // The client and the remaining children are destroyed with the frame.
    DestroyWindow(frame);
    return 0;
}
