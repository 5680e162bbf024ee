// A drop-down combo box's list: the notice of its creation that the combo gets, its styles, id and parent.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/ComboBox.h"
#endif

// g_comboProc holds the system combo procedure that ComboSpy forwards to; g_list is filled from
// the combo's creation notice for child id 1000 and stays null without it.
static WNDPROC g_comboProc;
static HWND g_list;

// Sees every message to the combo before the system procedure, which still handles all of them.
static LRESULT CALLBACK ComboSpy(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PARENTNOTIFY) {
        P("combo: WM_PARENTNOTIFY %s id %d", LOWORD(wp) == WM_CREATE ? "WM_CREATE" : LOWORD(wp) == WM_DESTROY ? "WM_DESTROY" : "other",
          (int)HIWORD(wp));
        if (LOWORD(wp) == WM_CREATE && HIWORD(wp) == 1000)
            g_list = (HWND)lp;
    }
    return CallWindowProc(g_comboProc, h, msg, wp, lp);
}

// Shows whether the combo's parent also hears of a child being created.
static LRESULT CALLBACK ParentSpy(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PARENTNOTIFY)
        P("dialog: WM_PARENTNOTIFY %s id %d", LOWORD(wp) == WM_CREATE ? "WM_CREATE" : "other", (int)HIWORD(wp));
    return DefWindowProc(h, msg, wp, lp);
}

int main() {
    PeerInit();
    P("scenario combolist");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentSpy;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerComboParent";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerComboParent", "combo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                              nullptr, nullptr, nullptr, nullptr);
    // The class's procedure is spied on before any combo exists, so the list's creation is seen.
    WNDCLASS cc = {};
    // The system class is copied and registered again under a new name with the spy as its
    // procedure, so SpiedCombo windows behave as system combos.
    GetClassInfo(nullptr, "COMBOBOX", &cc);
    g_comboProc = cc.lpfnWndProc;
    cc.lpfnWndProc = ComboSpy;
    cc.lpszClassName = "SpiedCombo";
    cc.hInstance = nullptr;
    RegisterClass(&cc);
    HWND combo = CreateWindowEx(0, "SpiedCombo", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 100, top,
                                (HMENU)5, nullptr, nullptr);
    P("combo made: %d", combo != nullptr);
    SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)"one");
    // The list is dropped once and the drop pumped before it is closed and examined.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    if (g_list) {
        LONG_PTR style = GetWindowLongPtr(g_list, GWL_STYLE);
        // Whether the list is a child or a pop-up, its id, and what GetParent, GetAncestor and
        // IsChild report for it.
        P("list: WS_CHILD %d WS_POPUP %d, id %d, parent is the combo %d, parent is the desktop %d, IsChild(combo) %d",
          (style & WS_CHILD) != 0, (style & WS_POPUP) != 0, GetDlgCtrlID(g_list), GetParent(g_list) == combo,
          GetAncestor(g_list, GA_PARENT) == GetDesktopWindow(), IsChild(combo, g_list));
        P("list: GetParent is the desktop %d, no owner %d, GA_ROOT is itself %d, GA_ROOTOWNER is itself %d, is the desktop %d",
          GetParent(g_list) == GetDesktopWindow(), GetWindow(g_list, GW_OWNER) == nullptr,
          GetAncestor(g_list, GA_ROOT) == g_list, GetAncestor(g_list, GA_ROOTOWNER) == g_list,
          GetAncestor(g_list, GA_ROOTOWNER) == GetDesktopWindow());
        char cls[64];
        GetClassName(g_list, cls, sizeof cls);
        // GetDlgItem checks whether the list is found under the combo by the id its notice
        // carried.
        P("list class %s, GetDlgItem(combo, 1000) is it %d", cls, GetDlgItem(combo, 1000) == g_list);
    } else {
        P("no list notice");
    }
    DestroyWindow(top);
    return 0;
}
