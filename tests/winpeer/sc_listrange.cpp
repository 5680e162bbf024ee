// List view (report mode, rows of its own and owner data): the selection of clicks with Shift, Ctrl and
// Ctrl+Shift: the rows selected, the focus and the selection mark after each, and what the parent hears
// of it (row changes and owner-data range notices).
#include "peer.h"

// Builds a report list view twice in the same top window, first with rows it stores itself and
// then with LVS_OWNERDATA and only a row count, and runs the same seven clicks on each. Each click
// is sent as window messages with the modifier keys carried in wParam. g_log is raised only around
// the click, so ParentProc prints just the change notices the click causes. After each click,
// States reads back every row's selected and focused flags and the selection mark.
static bool g_log = false;

// Every WM_NOTIFY returns 0 whether logged or not; with owner data a change can come as one
// LVN_ODSTATECHANGED range instead of per-row LVN_ITEMCHANGED, so both are printed with their
// state bits in hex.
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && g_log) {
        NMHDR* hdr = (NMHDR*)lp;
        if (hdr->code == LVN_ITEMCHANGED) {
            NMLISTVIEW* nm = (NMLISTVIEW*)lp;
            P("  LVN_ITEMCHANGED item=%d new=%X old=%X", nm->iItem, nm->uNewState, nm->uOldState);
        } else if (hdr->code == LVN_ODSTATECHANGED) {
            NMLVODSTATECHANGE* od = (NMLVODSTATECHANGE*)lp;
            P("  LVN_ODSTATECHANGED %d..%d new=%X old=%X", od->iFrom, od->iTo, od->uNewState, od->uOldState);
        }
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// The release is posted before the press is sent, so it already waits in the queue while the list
// handles the press. y is the middle of the row's bounds, and x is a fixed 150 inside the 300-wide
// column.
static void Click(HWND list, int row, WPARAM keys) {
    RECT r = {};
    r.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETITEMRECT, row, (LPARAM)&r);
    int x = 150, y = (r.top + r.bottom) / 2;
    PostMessage(list, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
    SendMessage(list, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(x, y));
    Pump();
}

// Prints each of the first n rows as index and flags with a dash for a missing one: row 3 selected
// and focused prints " 3:SF". The mark comes last, -1 when none is set.
static void States(HWND list, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        UINT st = (UINT)SendMessage(list, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED);
        char b[16];
        snprintf(b, sizeof b, " %d:%s%s", i, st & LVIS_SELECTED ? "S" : "-", st & LVIS_FOCUSED ? "F" : "-");
        s += b;
    }
    P("  states%s mark=%d", s.c_str(), (int)SendMessage(list, LVM_GETSELECTIONMARK, 0, 0));
}

// style is 0 or LVS_OWNERDATA; the owner-data list gets only a count and no text, so its rows hold
// selection state but nothing answers for their contents.
static void Run(HWND top, DWORD style) {
    P("list %s", style ? "owner data" : "rows of its own");
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | style,
                               0, 0, 400, 280, top, (HMENU)7, nullptr, nullptr);
    // Full-row select makes a click at x=150, past the short text "r1", still land on the row.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    LVCOLUMN lc = {};
    lc.mask = LVCF_TEXT | LVCF_WIDTH;
    lc.cx = 300;
    lc.pszText = (char*)"Col0";
    SendMessage(list, LVM_INSERTCOLUMN, 0, (LPARAM)&lc);
    const int n = 12;
    if (style) {
        SendMessage(list, LVM_SETITEMCOUNT, n, 0);
    } else {
        for (int r = 0; r < n; ++r) {
            char t[16];
            snprintf(t, sizeof t, "r%d", r);
            LVITEM li = {};
            li.mask = LVIF_TEXT;
            li.iItem = r;
            li.pszText = t;
            SendMessage(list, LVM_INSERTITEM, 0, (LPARAM)&li);
        }
    }
    UpdateWindow(top);
    Pump();
    // The steps run in order on one list, each starting from the selection, focus and mark the
    // previous one left, so the later Ctrl+Shift and Shift clicks show where their range starts.
    struct Step {
        const char* name;
        int row;
        WPARAM keys;
    } steps[] = {
        {"click row 1", 1, 0},
        {"shift+click row 3", 3, MK_SHIFT},
        {"ctrl+click row 6", 6, MK_CONTROL},
        {"ctrl+shift+click row 8", 8, MK_CONTROL | MK_SHIFT},
        {"ctrl+shift+click row 4", 4, MK_CONTROL | MK_SHIFT},
        {"ctrl+click row 7", 7, MK_CONTROL},
        {"shift+click row 10", 10, MK_SHIFT},
    };
    for (const Step& s : steps) {
        P("%s", s.name);
        g_log = true;
        Click(list, s.row, s.keys);
        g_log = false;
        States(list, n);
    }
    // Destroyed before the next Run, so the second list, with the same id and place, is the
    // parent's only child.
    DestroyWindow(list);
    Pump();
}

int main() {
    PeerInit();
    P("scenario listrange");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerLrParent";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerLrParent", "lr", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr,
                              nullptr, nullptr);
    Run(top, 0);
    Run(top, LVS_OWNERDATA);
    DestroyWindow(top);
    P("end");
    return 0;
}
