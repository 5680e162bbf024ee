// An MDI frame minimised and restored with a maximised child that holds a report list view scrolled
// down: the sizes the client, the child and the list hear while the frame is minimised, and the list's
// first visible row after the restore.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#endif

// Creates an MDI frame whose only child starts maximised and holds a 200-row report list filling
// the child, scrolls the list down, then minimises and restores the frame. The client and the list
// are subclassed, and they, the child and the frame print their WM_SIZE only while g_log is set,
// which covers just the minimise and restore. The child keeps the list sized to its client area
// except on minimise. State prints the three client sizes and the list's top row before, during
// and after, so a changed top row after the restore shows a lost scroll position.
static HWND g_client, g_child, g_list;
static bool g_log = false;

static const char* Name(HWND h) { return h == g_client ? "client" : h == g_child ? "child" : h == g_list ? "list" : "other"; }

// wp is the WM_SIZE type printed as a number and lp the packed client width and height: lp
// 0x00C80190 prints 400x200.
static void LogSize(HWND h, WPARAM wp, LPARAM lp) {
    if (g_log)
        P("  %s WM_SIZE type %d %dx%d", Name(h), (int)wp, LOWORD(lp), HIWORD(lp));
}

// Each saved procedure is set by the SetWindowLongPtr call that installs its subclass, before the
// subclass handles anything.
static WNDPROC g_clientProc, g_listProc;
static LRESULT CALLBACK ClientSub(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE)
        LogSize(h, wp, lp);
    return CallWindowProc(g_clientProc, h, msg, wp, lp);
}
static LRESULT CALLBACK ListSub(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE)
        LogSize(h, wp, lp);
    return CallWindowProc(g_listProc, h, msg, wp, lp);
}

// g_list is null while the child itself is being created, so no move happens then; SIZE_MINIMIZED
// is skipped so the list keeps its size while the child is minimised.
static LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE) {
        LogSize(h, wp, lp);
        if (g_list && wp != SIZE_MINIMIZED)
            MoveWindow(g_list, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
    }
    return DefMDIChildProc(h, msg, wp, lp);
}

// The line is printed before DefFrameProc, which resizes the client on WM_SIZE, so any client size
// line from it comes after the frame's.
static LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE && g_log)
        P("  frame WM_SIZE type %d", (int)wp);
    return DefFrameProc(h, g_client, msg, wp, lp);
}

// A client rectangle's right and bottom are its width and height; LVM_GETTOPINDEX gives the index
// of the first row shown.
static void State(const char* what) {
    RECT c, k, l;
    GetClientRect(g_client, &c);
    GetClientRect(g_child, &k);
    GetClientRect(g_list, &l);
    P("  %s: client %ldx%ld, child %ldx%ld, list %ldx%ld, top row %d", what, c.right, c.bottom, k.right, k.bottom,
      l.right, l.bottom, (int)SendMessage(g_list, LVM_GETTOPINDEX, 0, 0));
}

int main() {
    PeerInit();
    P("scenario mdiminlist");
    WNDCLASS wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PeerMmlFrame";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "PeerMmlChild";
    RegisterClass(&wc);
    // Only the client gets this popup, through CLIENTCREATESTRUCT; the frame is created with no
    // menu bar.
    HMENU window = CreatePopupMenu();
    HWND frame = CreateWindowEx(0, "PeerMmlFrame", "F", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs = {window, 1000};
    g_client = CreateWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame,
                              nullptr, nullptr, &ccs);
    g_clientProc = (WNDPROC)SetWindowLongPtr(g_client, GWLP_WNDPROC, (LONG_PTR)ClientSub);
    ShowWindow(frame, SW_SHOW);
    SetForegroundWindow(frame);
    Pump();
    MDICREATESTRUCT mcs = {};
    mcs.szClass = "PeerMmlChild";
    mcs.szTitle = "c";
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    // WS_MAXIMIZE makes the child start maximised, so its client rectangle, read next, is the
    // list's starting size.
    mcs.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE;
    g_child = (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
    RECT k;
    GetClientRect(g_child, &k);
    g_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, k.right,
                            k.bottom, g_child, (HMENU)7, nullptr, nullptr);
    // Subclassed after the list is created and sized, so only later sizes reach ListSub.
    g_listProc = (WNDPROC)SetWindowLongPtr(g_list, GWLP_WNDPROC, (LONG_PTR)ListSub);
    LVCOLUMN lc = {};
    lc.mask = LVCF_TEXT | LVCF_WIDTH;
    lc.cx = 300;
    lc.pszText = (char*)"Col0";
    SendMessage(g_list, LVM_INSERTCOLUMN, 0, (LPARAM)&lc);
    for (int r = 0; r < 200; ++r) {
        char t[16];
        snprintf(t, sizeof t, "r%d", r);
        LVITEM li = {};
        li.mask = LVIF_TEXT;
        li.iItem = r;
        li.pszText = t;
        SendMessage(g_list, LVM_INSERTITEM, r, (LPARAM)&li);
    }
    // In a view that shows fewer than 100 rows, the first call scrolls the top row past 100 and
    // the second scrolls back up just far enough to show row 100, which becomes the top row
    // "before" prints.
    SendMessage(g_list, LVM_ENSUREVISIBLE, 199, FALSE);
    SendMessage(g_list, LVM_ENSUREVISIBLE, 100, FALSE);
    Pump();
    State("before");
    g_log = true;
    P("minimise");
    // Minimising the whole frame, not the child; the log shows which of the client, child and list
    // hear a size while it is minimised.
    ShowWindow(frame, SW_MINIMIZE);
    Pump();
    State("minimised");
    P("restore");
    ShowWindow(frame, SW_RESTORE);
    Pump();
    // Logging ends before the last State, so only sizes from the restore itself appear above it.
    g_log = false;
    State("restored");
    DestroyWindow(frame);
    P("end");
    return 0;
}
