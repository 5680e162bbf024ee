// A report list view whose focused row is not selected: what Shift+F10 does to the selection before the
// parent hears WM_CONTEXTMENU. Then keys on a window's menu bar: Alt+letter, F10 then Down and Return, Alt
// then a letter: which item of the popup is lit once it shows and what Return chooses.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Menu.h"
#endif

static HWND g_top, g_list;
static HMENU g_bar, g_file;
// Counts the WM_ENTERIDLE calls of the current case while a menu is open. TopProc reads g_next at
// this index and stops acting after four.
static int g_idle = 0;
static UINT g_next[4];  // keys posted at each idle of the open menu, 0 ending the list

static void Lit() {
    // Each array has three slots plus the terminator, filled per position with 'H' or '.'. There
    // are two bar items and three File items, so with only File lit on the bar the line reads "H."
    // and "...".
    char bar[4] = "", file[4] = "";
    for (int i = 0; i < 2; ++i)
        bar[i] = (GetMenuState(g_bar, (UINT)i, MF_BYPOSITION) & MF_HILITE) ? 'H' : '.';
    for (int i = 0; i < 3; ++i)
        file[i] = (GetMenuState(g_file, (UINT)i, MF_BYPOSITION) & MF_HILITE) ? 'H' : '.';
    P("  idle %d: bar lit %s, File lit %s", g_idle, bar, file);
}

static void ListStates() {
    std::string s;
    for (int i = 0; i < 3; ++i) {
        // The mask limits the returned bits to selected and focused, printed as S/F or '-'; for
        // example, " 1:-F" is the focused, unselected row.
        UINT st = (UINT)SendMessage(g_list, LVM_GETITEMSTATE, i, LVIS_SELECTED | LVIS_FOCUSED);
        char b[16];
        snprintf(b, sizeof b, " %d:%s%s", i, st & LVIS_SELECTED ? "S" : "-", st & LVIS_FOCUSED ? "F" : "-");
        s += b;
    }
    P("  list states%s", s.c_str());
}

static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ENTERIDLE:
            // For MSGF_MENU the lParam is the window showing the menu, and keys go there when it
            // is given, else to the frame. Each idle prints what is lit before posting the next
            // key.
            if (wp == MSGF_MENU && g_idle < 4) {
                Lit();
                UINT vk = g_next[g_idle++];
                HWND to = (HWND)lp ? (HWND)lp : h;
                if (vk) {
                    PostMessage(to, WM_KEYDOWN, vk, 1);
                    PostMessage(to, WM_KEYUP, vk, (LPARAM)0xC0000001);
                } else {
                    // A zero entry ends the case with two Escape presses, one for an open popup
                    // and one for the bar.
                    PostMessage(to, WM_KEYDOWN, VK_ESCAPE, 1);
                    PostMessage(to, WM_KEYDOWN, VK_ESCAPE, 1);
                }
            }
            return 0;
        case WM_COMMAND:
            // Menu choices arrive with a notification code of 0 in the high word.
            if (HIWORD(wp) == 0)
                P("  chosen %u", LOWORD(wp));
            return 0;
        case WM_CONTEXTMENU:
            // An lParam of -1 marks a request made from the keyboard, with no point.
            P("  WM_CONTEXTMENU from %s at %s", (HWND)wp == g_list ? "list" : "top", lp == -1 ? "(-1,-1)" : "a point");
            ListStates();
            return 0;
        default:
            break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

static void Post(UINT message, UINT vk, LPARAM flags) {
#ifdef _WIN32
    // A posted key does not change the thread's key state, so it is set by hand first; this way
    // Shift reads as down when F10 is handled. The message goes to the focus, as a real key would.
    if (message == WM_SYSKEYDOWN || message == WM_KEYDOWN || message == WM_SYSKEYUP || message == WM_KEYUP) {
        BYTE ks[256];
        GetKeyboardState(ks);
        ks[vk] = (message == WM_SYSKEYDOWN || message == WM_KEYDOWN) ? 0x80 : 0;
        SetKeyboardState(ks);
    }
    PostMessage(GetFocus() ? GetFocus() : g_top, message, vk, flags);
#else
    PostKeyInput(message, vk, flags);
#endif
    Pump();
}

// Arms g_next for the next menu. g_next[3] is always 0, so the fourth idle at the latest closes
// the menu.
static void Case(const char* name, UINT k0, UINT k1, UINT k2) {
    P("%s", name);
    g_idle = 0;
    g_next[0] = k0;
    g_next[1] = k1;
    g_next[2] = k2;
    g_next[3] = 0;
}

int main() {
    PeerInit();
    P("scenario menubarkeys");
    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PeerMbkTop";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    g_bar = CreateMenu();
    g_file = CreatePopupMenu();
    AppendMenu(g_file, MF_STRING, 101, "&New");
    AppendMenu(g_file, MF_STRING, 102, "&Open");
    AppendMenu(g_file, MF_STRING, 103, "E&xit");
    // File sits at bar position 0 and Edit at position 1, matching the two bar slots Lit reads.
    AppendMenu(g_bar, MF_POPUP, (UINT_PTR)g_file, "&File");
    HMENU edit = CreatePopupMenu();
    AppendMenu(edit, MF_STRING, 201, "&Undo");
    AppendMenu(g_bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
    g_top = CreateWindowEx(0, "PeerMbkTop", "mbk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, g_bar,
                           nullptr, nullptr);
    SetActiveWindow(g_top);
    SetFocus(g_top);
    Pump();

    P("list: row 1 focused, not selected; shift+f10");
    g_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 380,
                            200, g_top, (HMENU)7, nullptr, nullptr);
    LVCOLUMN lc = {};
    lc.mask = LVCF_TEXT | LVCF_WIDTH;
    lc.cx = 300;
    lc.pszText = (char*)"Col0";
    SendMessage(g_list, LVM_INSERTCOLUMN, 0, (LPARAM)&lc);
    for (int r = 0; r < 3; ++r) {
        char t[16];
        snprintf(t, sizeof t, "r%d", r);
        LVITEM li = {};
        li.mask = LVIF_TEXT;
        li.iItem = r;
        li.pszText = t;
        SendMessage(g_list, LVM_INSERTITEM, 0, (LPARAM)&li);
    }
    LVITEM st = {};
    // With both bits in the mask and only focus in the state, row 1 gets the focus and loses any
    // selection.
    st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    st.state = LVIS_FOCUSED;
    SendMessage(g_list, LVM_SETITEMSTATE, 1, (LPARAM)&st);
    SetFocus(g_list);
    Pump();
    ListStates();
    // Bits 16-23 of each lParam hold the scan code. The release forms add bits 30 and 31, as in
    // 0xC0440001 for F10 released.
    Post(WM_KEYDOWN, VK_SHIFT, 0x002A0001);
    Post(WM_SYSKEYDOWN, VK_F10, 0x00440001);
    Post(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0440001);
    Post(WM_KEYUP, VK_SHIFT, (LPARAM)0xC02A0001);
    P("list: WM_CONTEXTMENU (-1,-1) sent to it");
    // Sent straight to the list with -1 as lParam, to compare the list's own handling with the
    // Shift+F10 path just above.
    SendMessage(g_list, WM_CONTEXTMENU, (WPARAM)g_list, (LPARAM)-1);
    ListStates();
    Case("alt+f, return", VK_RETURN, 0, 0);
    // Bit 29, set in 0x20380001 and the Alt forms after it, is the context code that marks Alt as
    // held.
    Post(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
    Post(WM_SYSKEYDOWN, 'F', 0x20210001);
    Post(WM_SYSCHAR, 'f', 0x20210001);
    Post(WM_SYSKEYUP, 'F', (LPARAM)0xE0210001);
    Post(WM_KEYUP, VK_MENU, (LPARAM)0xC0380001);

    // F10 alone, with no letter, opens the bar. Down and then Return are posted from the idle
    // handler.
    Case("f10, down, return", VK_DOWN, VK_RETURN, 0);
    Post(WM_SYSKEYDOWN, VK_F10, 0x00440001);
    Post(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0440001);

    // Alt is pressed and released with nothing between. The letter F is posted only at the first
    // idle, once the menu loop runs.
    Case("alt, f, return", 'F', VK_RETURN, 0);
    Post(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
    Post(WM_SYSKEYUP, VK_MENU, (LPARAM)0xC0380001);

    DestroyWindow(g_top);
    P("end");
    return 0;
}
