// List view with LVS_EDITLABELS: does a left click on the row that is already selected and focused start
// the label edit, depending on where the keyboard focus was before the press (the list, a sibling, or
// another top window, the click then activating the list's own)? Clicks are sent as messages and as
// real input. The parent refuses every LVN_BEGINLABELEDIT, so no editor stays open between the cases.
#include "peer.h"
#ifndef _WIN32
#include "platform/base/Sync.h"
#endif

static bool g_log = false;
static HWND g_list = nullptr;
static HWND g_button = nullptr;
static HWND g_top = nullptr;
static HWND g_other = nullptr;

static const char* Who(HWND h) {
    if (!h)
        return "none";
    if (h == g_list)
        return "list";
    if (h == g_button)
        return "button";
    if (h == g_top)
        return "top";
    if (h == g_other)
        return "other";
    return "?";
}

static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        NMHDR* hdr = (NMHDR*)lp;
        int code = (int)hdr->code;
        if (code == -105 || code == -175) {  // LVN_BEGINLABELEDITA / W
            if (g_log)
                P("  LVN_BEGINLABELEDIT item=%d (refused)", ((NMLVDISPINFO*)lp)->item.iItem);
            return TRUE;
        }
        if (g_log && (code == (int)NM_CLICK || code == (int)NM_SETFOCUS))
            P("  %s focus=%s", NotifyName(hdr->code), Who(GetFocus()));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

static void Wait(int ms) {
    DWORD end = GetTickCount() + (DWORD)ms;
    while ((int)(end - GetTickCount()) > 0) {
        Pump();
        Sleep(10);
    }
    Pump();
}

// A click sent straight to the list, its release queued first.
static void SentClick(POINT p) {
    PostMessage(g_list, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    SendMessage(g_list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    Pump();
}

// A click as the user gives it: through the input queue, activating the top window it lands on.
static void RealClick(POINT p) {
    POINT s = p;
    ClientToScreen(g_list, &s);
#ifdef _WIN32
    SetCursorPos(s.x, s.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
#else
    PostMouseInput(WM_LBUTTONDOWN, s, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, s, 0);
#endif
    Wait(50);
}

static void Select0() {
    LVITEM st = {};
    st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    st.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(g_list, LVM_SETITEMSTATE, 0, (LPARAM)&st);
}

static void Case(const char* name, const char* focusBefore, bool real, POINT p) {
    Select0();
    if (!strcmp(focusBefore, "list")) {
        SetActiveWindow(g_top);
        SetFocus(g_list);
    } else if (!strcmp(focusBefore, "button")) {
        SetActiveWindow(g_top);
        SetFocus(g_button);
    } else {  // "other:<focus in top>": that focus first, then the other top window active
        SetActiveWindow(g_top);
        SetFocus(!strcmp(focusBefore, "other:list") ? g_list : g_button);
        SetForegroundWindow(g_other);
        SetActiveWindow(g_other);
    }
    Wait(50);
    UINT st = (UINT)SendMessage(g_list, LVM_GETITEMSTATE, 0, LVIS_SELECTED | LVIS_FOCUSED);
    P("%s: focus before=%s active=%s row0=%s%s, %s click", name, Who(GetFocus()), Who(GetActiveWindow()),
      st & LVIS_SELECTED ? "S" : "-", st & LVIS_FOCUSED ? "F" : "-", real ? "real" : "sent");
    g_log = true;
    if (real)
        RealClick(p);
    else
        SentClick(p);
    P("  after press: focus=%s active=%s", Who(GetFocus()), Who(GetActiveWindow()));
    Wait(900);  // past the double-click time, when a label edit would start
    P("  after wait: edit control=%s", SendMessage(g_list, LVM_GETEDITCONTROL, 0, 0) ? "yes" : "no");
    g_log = false;
    Wait(200);
}

int main() {
    PeerInit();
    P("scenario listedit");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerLeParent";
    RegisterClass(&wc);
    g_top = CreateWindowEx(0, "PeerLeParent", "le", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr,
                           nullptr, nullptr);
    g_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS |
                                                    LVS_EDITLABELS,
                            0, 0, 400, 200, g_top, (HMENU)7, nullptr, nullptr);
    g_button = CreateWindowEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 220, 80, 30, g_top,
                              (HMENU)8, nullptr, nullptr);
    g_other = CreateWindowEx(0, "PeerLeParent", "other", WS_POPUP | WS_VISIBLE, 500, 0, 200, 200, nullptr,
                             nullptr, nullptr, nullptr);
    LVCOLUMN lc = {};
    lc.mask = LVCF_TEXT | LVCF_WIDTH;
    lc.cx = 150;
    lc.pszText = (char*)"Records";
    SendMessage(g_list, LVM_INSERTCOLUMN, 0, (LPARAM)&lc);
    for (int r = 0; r < 3; ++r) {
        char t[16];
        snprintf(t, sizeof t, "%d", r + 1);
        LVITEM li = {};
        li.mask = LVIF_TEXT;
        li.iItem = r;
        li.pszText = t;
        SendMessage(g_list, LVM_INSERTITEM, 0, (LPARAM)&li);
    }
    UpdateWindow(g_top);
    UpdateWindow(g_other);
    Wait(200);
    RECT lab = {};
    lab.left = LVIR_LABEL;
    SendMessage(g_list, LVM_GETITEMRECT, 0, (LPARAM)&lab);
    POINT onLabel{lab.left + 4, (lab.top + lab.bottom) / 2};

    Case("sent, list focused", "list", false, onLabel);
    Case("sent, sibling focused", "button", false, onLabel);
    Case("real, list focused", "list", true, onLabel);
    Case("real, sibling focused", "button", true, onLabel);
    Case("real, other top active, list was focused", "other:list", true, onLabel);
    Case("real, other top active, sibling was focused", "other:button", true, onLabel);
    Case("real, list focused (again)", "list", true, onLabel);

    DestroyWindow(g_other);
    DestroyWindow(g_top);
    P("end");
    return 0;
}
