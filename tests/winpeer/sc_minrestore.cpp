// Focus and activation when a top-level window is minimised and restored (a plain window with two
// children, a modeless dialog, an MDI frame whose active child holds the focus in a control), and which
// show commands activate a hidden MDI child. Also: an edit's margins across WM_SETFONT after a margin of
// the caller's, and in an edit narrower than its font's margins.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Mdi.h"
#endif

// Turned on only around the changes under test, so setup messages are not logged.
static bool g_log = false;
static HWND g_top = nullptr, g_a = nullptr, g_b = nullptr;
// g_kids has four slots, but only slots 0 and 1 are filled; Name prints them as c0..c3.
static HWND g_client = nullptr, g_kids[4] = {}, g_kidEdit = nullptr;
static HWND g_dialog = nullptr, g_d1 = nullptr, g_d2 = nullptr;

static const char* Name(HWND h) {
    if (!h)
        return "null";
    if (h == g_top)
        return "top";
    if (h == g_a)
        return "a";
    if (h == g_b)
        return "b";
    if (h == g_client)
        return "client";
    if (h == g_kidEdit)
        return "c0.edit";
    if (h == g_dialog)
        return "dialog";
    if (h == g_d1)
        return "d1";
    if (h == g_d2)
        return "d2";
    for (int i = 0; i < 4; ++i)
        if (h == g_kids[i]) {
            // One buffer per slot, so two children named in the same P call do not overwrite each
            // other's text.
            static char buf[4][8];
            snprintf(buf[i], sizeof buf[i], "c%d", i);
            return buf[i];
        }
    return "other";
}

static void LogCommon(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (!g_log)
        return;
    switch (msg) {
        case WM_ACTIVATE:
            // The low word is WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE. The high word is nonzero
            // when the window is minimised.
            P("  %s WM_ACTIVATE %d minimized=%d", Name(h), (int)LOWORD(wp), HIWORD(wp) != 0);
            break;
        case WM_SETFOCUS: P("  %s WM_SETFOCUS", Name(h)); break;
        case WM_KILLFOCUS: P("  %s WM_KILLFOCUS", Name(h)); break;
        // lParam is the child being activated, so a match with h means this child gains
        // activation, and any other value means it loses it.
        case WM_MDIACTIVATE: P("  %s WM_MDIACTIVATE %s", Name(h), (HWND)lp == h ? "on" : "off"); break;
        case WM_CHILDACTIVATE: P("  %s WM_CHILDACTIVATE", Name(h)); break;
        default: break;
    }
}

static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LogCommon(h, msg, wp, lp);
    return DefWindowProc(h, msg, wp, lp);
}

static WNDPROC g_editProc = nullptr;
static LRESULT CALLBACK EditSub(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LogCommon(h, msg, wp, lp);
    return CallWindowProc(g_editProc, h, msg, wp, lp);
}

static LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LogCommon(h, msg, wp, lp);
    return DefFrameProc(h, g_client, msg, wp, lp);
}

static LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LogCommon(h, msg, wp, lp);
    return DefMDIChildProc(h, msg, wp, lp);
}

static INT_PTR CALLBACK DialogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LogCommon(h, msg, wp, lp);
    // Returning FALSE leaves every message to the dialog manager's default handling.
    return FALSE;
}

static HWND Edit(HWND parent, int id, int y) {
    HWND e = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 4, y, 120, 20, parent,
                            (HMENU)(INT_PTR)id, nullptr, nullptr);
    // Each call overwrites g_editProc with the new edit's original procedure. EditSub forwards
    // every edit's messages to whichever value was saved last.
    g_editProc = (WNDPROC)GetWindowLongPtr(e, GWLP_WNDPROC);
    SetWindowLongPtr(e, GWLP_WNDPROC, (LONG_PTR)EditSub);
    return e;
}

static void State(const char* what, HWND top) {
    // Focus and active window are read after logging stops, so these lines give the end state of
    // each step.
    P("  %s: focus %s active %s iconic %d", what, Name(GetFocus()), Name(GetActiveWindow()), IsIconic(top) != 0);
}

static void MinRestore(HWND top, const char* how) {
    P("%s: minimise by %s", Name(top), how);
    g_log = true;
    // The first letter picks the path: "syscommand" sends SC_MINIMIZE and SC_RESTORE as the system
    // menu would, and anything else calls ShowWindow.
    if (how[0] == 's')
        SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else
        ShowWindow(top, SW_MINIMIZE);
    Pump();
    g_log = false;
    State("minimised", top);
    P("%s: restore by %s", Name(top), how);
    g_log = true;
    if (how[0] == 's')
        SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    else
        ShowWindow(top, SW_RESTORE);
    Pump();
    g_log = false;
    State("restored", top);
}

static HWND NewChild(const char* title, DWORD style) {
    MDICREATESTRUCT mcs = {};
    mcs.szClass = "PeerMinChild";
    mcs.szTitle = title;
    // All four CW_USEDEFAULT values leave the child's place and size to the MDI client.
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = style;
    // WM_MDICREATE returns the new child, and a style without WS_VISIBLE leaves it hidden.
    return (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
}

static void Active(const char* what) {
    BOOL max = FALSE;
    // WM_MDIGETACTIVE fills max with whether the active child is maximised, but only the handle is
    // printed.
    HWND a = (HWND)SendMessage(g_client, WM_MDIGETACTIVE, 0, (LPARAM)&max);
    P("  %s: active child %s focus %s", what, Name(a), Name(GetFocus()));
}

int main() {
    PeerInit();
    P("scenario minrestore");
    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PeerMinTop";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PeerMinFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "PeerMinChild";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClass(&wc);

    // A plain top-level window: the focus in its second child.
    g_top = CreateWindowEx(0, "PeerMinTop", "T", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
    // Two edits stacked one below the other. The focus goes to the second, so a restore that
    // focused the first child instead would show.
    g_a = Edit(g_top, 1, 4);
    g_b = Edit(g_top, 2, 30);
    ShowWindow(g_top, SW_SHOW);
    SetForegroundWindow(g_top);
    SetFocus(g_b);
    Pump();
    State("start", g_top);
    MinRestore(g_top, "syscommand");
    // The focus is put back before the second round so that both rounds start alike.
    SetFocus(g_b);
    Pump();
    MinRestore(g_top, "showwindow");
    DestroyWindow(g_top);
    g_top = g_a = g_b = nullptr;
    Pump();

    // A modeless dialog: the focus in its second control.
    {
#ifdef _WIN32
        // A DLGTEMPLATE followed by three zero words means no menu, the default dialog class and
        // an empty title. With no items counted, the dialog has no controls of its own.
        struct {
            DLGTEMPLATE t;
            WORD menu, cls, title;
        } tmpl = {};
        tmpl.t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
        tmpl.t.cx = 150;
        tmpl.t.cy = 80;
#endif
#ifdef _WIN32
        g_dialog = CreateDialogIndirect(nullptr, &tmpl.t, nullptr, DialogProc);
#else
        DialogTemplate dt{0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0, 0, 0, 150, 80, "D",
                          nullptr, 0, {}};
        g_dialog = CreateDialogIndirectParam(nullptr, &dt, nullptr, DialogProc, 0);
#endif
        // The controls are subclassed edits added after creation, like the plain window's, so they
        // log the same lines.
        g_d1 = Edit(g_dialog, 11, 4);
        g_d2 = Edit(g_dialog, 12, 30);
        SetForegroundWindow(g_dialog);
        SetFocus(g_d2);
        Pump();
        State("dialog start", g_dialog);
        MinRestore(g_dialog, "syscommand");
        DestroyWindow(g_dialog);
        g_dialog = g_d1 = g_d2 = nullptr;
        Pump();
    }

    // An MDI frame: the active child's edit has the focus.
    HWND frame = CreateWindowEx(0, "PeerMinFrame", "F", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
    g_top = frame;
    // No window menu, and a first child id of 1000.
    CLIENTCREATESTRUCT ccs = {nullptr, 1000};
    g_client = CreateWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame,
                              nullptr, nullptr, &ccs);
    ShowWindow(frame, SW_SHOW);
    SetForegroundWindow(frame);
    // c0 is created visible, and its edit then takes the focus, which is the state the minimise
    // and restore should keep.
    g_kids[0] = NewChild("c0", WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    g_kidEdit = Edit(g_kids[0], 5, 4);
    SetFocus(g_kidEdit);
    Pump();
    State("mdi start", frame);
    MinRestore(frame, "syscommand");

    // Show commands on a hidden MDI child while c0 is active.
    const struct {
        const char* name;
        int cmd;
    } shows[] = {{"SW_SHOW", SW_SHOW},
                 {"SW_SHOWNA", SW_SHOWNA},
                 {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE},
                 {"SW_SHOWNORMAL", SW_SHOWNORMAL},
                 {"SW_RESTORE", SW_RESTORE},
                 {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED}};
    for (const auto& s : shows) {
        // Every round starts with c0 active and its edit focused, whatever the previous command
        // did.
        SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[0], 0);
        SetFocus(g_kidEdit);
        Pump();
        // c1 is created hidden. Its creation may change the active child, which the next line
        // prints before c0 is activated again.
        g_kids[1] = NewChild("c1", WS_OVERLAPPEDWINDOW);
        Active("hidden c1 created");
        SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[0], 0);
        SetFocus(g_kidEdit);
        Pump();
        Active("c0 activated again");
        P("%s of hidden c1", s.name);
        g_log = true;
        // Only the show command itself is logged, so the WM_MDIACTIVATE, WM_CHILDACTIVATE and
        // focus lines show whether it activated c1.
        ShowWindow(g_kids[1], s.cmd);
        Pump();
        g_log = false;
        Active("after");
        P("  c1 visible %d zoomed %d", IsWindowVisible(g_kids[1]) != 0, IsZoomed(g_kids[1]) != 0);
        // A maximised child is restored before it is destroyed, so no maximised state carries into
        // the next round.
        if (IsZoomed(g_kids[1]))
            SendMessage(g_client, WM_MDIRESTORE, (WPARAM)g_kids[1], 0);
        SendMessage(g_client, WM_MDIDESTROY, (WPARAM)g_kids[1], 0);
        g_kids[1] = nullptr;
        Pump();
    }
    // Shown by SetWindowPos with SWP_SHOWWINDOW (and no SWP_NOACTIVATE).
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[0], 0);
    SetFocus(g_kidEdit);
    g_kids[1] = NewChild("c1", WS_OVERLAPPEDWINDOW);
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)g_kids[0], 0);
    SetFocus(g_kidEdit);
    Pump();
    Active("c0 activated again");
    P("SetWindowPos SWP_SHOWWINDOW of hidden c1");
    g_log = true;
    // With no SWP_NOACTIVATE this call may activate c1 as well; the lines after it show whether it
    // does.
    SetWindowPos(g_kids[1], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    Pump();
    g_log = false;
    Active("after");
    DestroyWindow(frame);
    g_top = nullptr;
    Pump();

    P("edit margins across WM_SETFONT");
    HWND host = CreateWindowEx(0, "PeerMinTop", "H", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Mono");
    HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL,
                               0, 0, 200, 60, host, (HMENU)1, nullptr, nullptr);
    // The caller sets a left margin of 20 and a right margin of 7. The WM_SETFONT that follows
    // shows whether they survive.
    SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(20, 7));
    // EM_GETMARGINS returns the left margin in the low word and the right margin in the high word.
    LRESULT m = SendMessage(edit, EM_GETMARGINS, 0, 0);
    P("  caller's margins %d,%d", LOWORD(m), HIWORD(m));
    SendMessage(edit, WM_SETFONT, (WPARAM)font, FALSE);
    m = SendMessage(edit, EM_GETMARGINS, 0, 0);
    P("  after WM_SETFONT %d,%d", LOWORD(m), HIWORD(m));
    RECT r;
    // The formatting rectangle, which reflects the margins in use.
    SendMessage(edit, EM_GETRECT, 0, (LPARAM)&r);
    P("  rect %ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    HFONT sans = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    for (HFONT f : {font, sans}) {
        // The font is selected into a window DC only to read its average width. The old object is
        // put back before the DC is released.
        HDC dc = GetDC(host);
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(host, dc);
        P("  font of average width %d", (int)tm.tmAveCharWidth);
        for (DWORD border : {(DWORD)0, (DWORD)WS_BORDER}) {
            // -1 matches no margin, so the first width of each sweep is always printed. After
            // that, a line appears only at a width where the left margin changes.
            int last = -1;
            for (int width = 4; width <= 48; ++width) {
                // A fresh edit for each width from 4 to 48, given the font after creation. The
                // margins read back are the ones the edit picks for that width.
                HWND narrow = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | border, 0, 80,
                                             width, 20, host, (HMENU)2, nullptr, nullptr);
                SendMessage(narrow, WM_SETFONT, (WPARAM)f, FALSE);
                m = SendMessage(narrow, EM_GETMARGINS, 0, 0);
                if ((int)LOWORD(m) != last)
                    P("  %s width %d: margins %d,%d", border ? "bordered" : "plain", width, LOWORD(m), HIWORD(m));
                last = LOWORD(m);
                DestroyWindow(narrow);
            }
        }
    }
    DeleteObject(sans);
    DestroyWindow(host);
    // The first font is deleted only after host, and with it the edit that holds it, is destroyed.
    DeleteObject(font);
    return 0;
}
