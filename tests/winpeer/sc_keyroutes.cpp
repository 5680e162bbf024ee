// Keys that reach commands: Shift+F10, the Menu key and F10 on a plain child, a list and a tree; a list
// view's Space, Ctrl+Space and Shift range in an owner-data list (the notices its owner hears); a tree's
// Backspace, keypad '*', typed letters and Ctrl+arrows; an edit's default margins; a plain SetFocus on a
// push button; an up-down's empty buddy; the focus after minimise and restore.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/TreeView.h"
#include "platform/user/UpDown.h"
#endif

// The windows the scenario knows, so that Who can name a handle in the log.
static HWND g_top, g_plain, g_list, g_tree;
static bool g_log = false;

// Names a window for the log. A null handle prints "none", and any handle outside the four prints
// "?".
static const char* Who(HWND h) {
    if (!h) return "none";
    if (h == g_top) return "top";
    if (h == g_plain) return "plain";
    if (h == g_list) return "list";
    if (h == g_tree) return "tree";
    return "?";
}

static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CONTEXTMENU) {
        // wp names the window the request came from. An lp of -1 marks a keyboard-invoked request,
        // which prints apart from a mouse point.
        P("  top WM_CONTEXTMENU from %s at %s", Who((HWND)wp), lp == -1 ? "(-1,-1)" : "a point");
        return 0;
    }
    if (msg == WM_SYSCOMMAND) {
        // Only the upper bits of wp name the command, so the low four bits are cleared before
        // printing.
        if (g_log) P("  top WM_SYSCOMMAND 0x%04X key %d", (unsigned)(wp & 0xFFF0), (int)lp);
        return 0;  // no menu loop in a scenario
    }
    if (msg == WM_NOTIFY && g_log) {
        NMHDR* hdr = (NMHDR*)lp;
        int code = (int)hdr->code;
        // Only state changes are printed. The "& 3" keeps just the focused and selected bits of
        // the old and new states.
        if (code == -100 || code == -101) {
            NMLISTVIEW* nm = (NMLISTVIEW*)lp;
            if (nm->uChanged & LVIF_STATE)
                P("  %s item=%d new=%u old=%u", code == -100 ? "LVN_ITEMCHANGING" : "LVN_ITEMCHANGED", nm->iItem,
                  nm->uNewState & 3, nm->uOldState & 3);
        } else if (code == -115) {
            // An owner-data list can report a change over a range as a single notice from iFrom to
            // iTo.
            NMLVODSTATECHANGE* od = (NMLVODSTATECHANGE*)lp;
            P("  LVN_ODSTATECHANGED %d..%d new=%u old=%u", od->iFrom, od->iTo, od->uNewState & 3,
              od->uOldState & 3);
        } else if (code == -5 || code == -4) {
            P("  %s from %s", code == -5 ? "NM_RCLICK" : "NM_RETURN", Who(hdr->hwndFrom));
        }
        // Every WM_NOTIFY is answered 0 while logging, so none of them reaches DefWindowProc.
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

static LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Logs and still passes the message to DefWindowProc, which hands a child's request on to its
    // parent. A request can therefore show twice: once here and once at top.
    if (msg == WM_CONTEXTMENU)
        P("  plain WM_CONTEXTMENU from %s at %s", Who((HWND)wp), lp == -1 ? "(-1,-1)" : "a point");
    return DefWindowProc(h, msg, wp, lp);
}

static void Mods(bool shift, bool ctrl) {
#ifdef _WIN32
    // On Windows the modifiers are written straight into the thread's key state, so GetKeyState
    // reports them without any key message being posted.
    BYTE ks[256];
    GetKeyboardState(ks);
    ks[VK_SHIFT] = shift ? 0x80 : 0;
    ks[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(ks);
#else
    // Elsewhere the last posted state is kept, so a press or release is posted only on a change.
    // Two calls with shift true post one press.
    static bool s = false, c = false;
    // A release uses 0xC0000001: repeat count 1, with the previous-state and transition bits set.
    if (shift != s) PostKeyInput(shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, shift ? 1 : (LPARAM)0xC0000001);
    if (ctrl != c) PostKeyInput(ctrl ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, ctrl ? 1 : (LPARAM)0xC0000001);
    s = shift;
    c = ctrl;
#endif
    Pump();
}

// A key as the system queues it: F10 is a system key; a letter is followed by its character.
static void Key(UINT vk, bool shift = false, bool ctrl = false, char ch = 0) {
    Mods(shift, ctrl);
    bool sys = vk == VK_F10;
    // The press is aimed at whichever window holds the focus when the key goes down.
    HWND f = GetFocus();
#ifdef _WIN32
    PostMessage(f, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    Pump();
    if (ch) {
        PostMessage(f, WM_CHAR, (WPARAM)ch, 1);
        Pump();
    }
    // The release goes to the focus read again, because the press or its character may have moved
    // the focus.
    PostMessage(GetFocus(), sys ? WM_SYSKEYUP : WM_KEYUP, vk, (LPARAM)0xC0000001);
#else
    PostKeyInput(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    Pump();
    if (ch) {
        char text[2] = {ch, 0};
        PostTextInput(text, false, false);
        Pump();
    }
    PostKeyInput(sys ? WM_SYSKEYUP : WM_KEYUP, vk, (LPARAM)0xC0000001);
#endif
    Pump();
    // Modifiers are released after every key, so callers never have to reset them.
    Mods(false, false);
}

static void ListState(const char* step) {
    char sel[64] = "";
    // Only rows 0 to 11 are printed, as S or a dot. The rest of the 64-byte buffer stays zero and
    // ends the string.
    for (int i = 0; i < 12; ++i)
        sel[i] = (SendMessage(g_list, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED) ? 'S' : '.';
    // focus prints -1 when no row has the focus. mark is the selection mark, the anchor from which
    // a Shift range is taken.
    P("%-34s rows %s focus %d mark %d count %d", step, sel, (int)SendMessage(g_list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED),
      (int)SendMessage(g_list, LVM_GETSELECTIONMARK, 0, 0), (int)SendMessage(g_list, LVM_GETSELECTEDCOUNT, 0, 0));
}

static HTREEITEM Add(HTREEITEM under, const char* text) {
    TVINSERTSTRUCT ins = {};
    ins.hParent = under;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = (char*)text;
    // Returns the new item's handle, which the caller keeps to expand, select or test that item
    // later.
    return (HTREEITEM)SendMessage(g_tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
}

static bool Expanded(HTREEITEM h) {
    TVITEM it = {};
    it.mask = TVIF_STATE;
    it.hItem = h;
    // stateMask asks for the expanded bit only.
    it.stateMask = TVIS_EXPANDED;
    SendMessage(g_tree, TVM_GETITEM, 0, (LPARAM)&it);
    return (it.state & TVIS_EXPANDED) != 0;
}

static void TreeState(const char* step, HTREEITEM a) {
    // With no caret, text stays "none" and the TVM_GETITEM call below is skipped.
    HTREEITEM caret = (HTREEITEM)SendMessage(g_tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    char text[32] = "none";
    TVITEM it = {};
    it.mask = TVIF_TEXT;
    it.hItem = caret;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    if (caret)
        SendMessage(g_tree, TVM_GETITEM, 0, (LPARAM)&it);
    HTREEITEM first = (HTREEITEM)SendMessage(g_tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
    HTREEITEM root = (HTREEITEM)SendMessage(g_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    int firstIndex = 0;
    // Walks visible items from the root until it reaches the first visible one, counting them to
    // get its row index. When Root itself is first visible the index is 0.
    for (HTREEITEM v = root; v && v != first; v = (HTREEITEM)SendMessage(g_tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, (LPARAM)v))
        ++firstIndex;
    P("%-34s caret %s, first visible %d, A expanded %d", step, text, firstIndex, Expanded(a) ? 1 : 0);
}

int main() {
    PeerInit();
    P("scenario keyroutes");
    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PeerKeyTop";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PeerKeyPlain";
    RegisterClass(&wc);
    g_top = CreateWindowEx(0, "PeerKeyTop", "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                           nullptr, nullptr, nullptr);
    g_plain = CreateWindowEx(0, "PeerKeyPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, g_top, (HMENU)1, nullptr,
                             nullptr);
    g_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 60, 0, 200, 150,
                            g_top, (HMENU)2, nullptr, nullptr);
    LVCOLUMN col = {};
    col.mask = LVCF_WIDTH;
    col.cx = 100;
    SendMessage(g_list, LVM_INSERTCOLUMN, 0, (LPARAM)&col);
    // 1000 rows with no stored data, so Shift+End and the whole-list state changes span a large
    // range.
    SendMessage(g_list, LVM_SETITEMCOUNT, 1000, 0);
    // Only 60 pixels high, so just a few rows fit and the first visible row can change as keys are
    // pressed.
    g_tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 270, 0, 150,
                            60, g_top, (HMENU)3, nullptr, nullptr);
    SetActiveWindow(g_top);
    Pump();

    P("context menu keys");
    g_log = true;
    // Each of the three children gets the same three keys, so the logs can be compared child by
    // child.
    for (HWND h : {g_plain, g_list, g_tree}) {
        SetFocus(h);
        Pump();
        P("shift+f10 on %s", Who(h));
        Key(VK_F10, true);
        P("menu key on %s", Who(h));
        // The key the log calls the menu key.
        Key(0x5D);
        P("f10 on %s", Who(h));
        Key(VK_F10);
    }

    P("list keys");
    SetFocus(g_list);
    LVITEM st = {};
    st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    st.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Row 2 is made selected, focused and the selection mark before the keys start.
    SendMessage(g_list, LVM_SETITEMSTATE, 2, (LPARAM)&st);
    SendMessage(g_list, LVM_SETSELECTIONMARK, 0, 2);
    Pump();
    ListState("row 2 selected and focused");
    Key(VK_DOWN, false, true);
    ListState("ctrl+down");
    // Pressed twice, to show whether the second Ctrl+Space undoes the first.
    Key(VK_SPACE, false, true);
    ListState("ctrl+space");
    Key(VK_SPACE, false, true);
    ListState("ctrl+space again");
    Key(VK_DOWN, false, true);
    Key(VK_SPACE);
    ListState("ctrl+down, space");
    Key(VK_DOWN, true);
    ListState("shift+down");
    Key(VK_END, true);
    ListState("shift+end");
    Key(VK_HOME, true);
    ListState("shift+home");
    st.state = LVIS_SELECTED;
    st.stateMask = LVIS_SELECTED;
    // Item -1 applies the state to every row. With 1000 owner-data rows, the log shows whether
    // this arrives as one range notice or as a notice per row.
    SendMessage(g_list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st);
    Pump();
    ListState("LVM_SETITEMSTATE -1 selected");
    st.state = 0;
    // st.stateMask is still LVIS_SELECTED, so this clears the selection only and leaves the focus
    // alone.
    SendMessage(g_list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st);
    Pump();
    ListState("LVM_SETITEMSTATE -1 cleared");
    g_log = false;

    P("focus into a list without a focused row");
    // An ordinary report list, not owner-data, to see what gaining focus does when no row is
    // focused yet.
    HWND plainList = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 60, 160, 200, 100,
                                    g_top, (HMENU)8, nullptr, nullptr);
    // Reuses the 100-pixel column description from the owner-data list.
    SendMessage(plainList, LVM_INSERTCOLUMN, 0, (LPARAM)&col);
    for (int i = 0; i < 3; ++i) {
        LVITEM li = {};
        li.mask = LVIF_TEXT;
        li.iItem = i;
        li.pszText = (char*)"row";
        SendMessage(plainList, LVM_INSERTITEM, 0, (LPARAM)&li);
    }
    // Focus goes to the plain child first, so the list receives a real focus change.
    SetFocus(g_plain);
    Pump();
    SetFocus(plainList);
    Pump();
    P("focused row after SetFocus %d, selected %d", (int)SendMessage(plainList, LVM_GETNEXTITEM, -1, LVNI_FOCUSED),
      (int)SendMessage(plainList, LVM_GETSELECTEDCOUNT, 0, 0));
    Key(VK_DOWN);
    P("after Down: focused %d, selected row %d", (int)SendMessage(plainList, LVM_GETNEXTITEM, -1, LVNI_FOCUSED),
      (int)SendMessage(plainList, LVM_GETNEXTITEM, -1, LVNI_SELECTED));
    DestroyWindow(plainList);

    P("tree keys");
    HTREEITEM root = Add(TVI_ROOT, "Root");
    HTREEITEM a = Add(root, "Alpha");
    HTREEITEM a1 = Add(a, "Apple");
    HTREEITEM a11 = Add(a1, "Acorn");
    Add(a, "Axe");
    Add(root, "Bee");
    Add(root, "Box");
    Add(root, "Cat");
    // Six more children, so the tree holds more rows than its 60 pixels can show.
    for (int i = 0; i < 6; ++i)
        Add(root, "Dog");
    SendMessage(g_tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
    SendMessage(g_tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
    // The caret starts on Apple, two levels down, so Backspace can climb to Alpha, then to Root,
    // and then find no parent.
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a1);
    SetFocus(g_tree);
    Pump();
    TreeState("Apple selected", a);
    Key(VK_BACK);
    TreeState("backspace", a);
    Key(VK_BACK);
    TreeState("backspace again", a);
    Key(VK_BACK);
    TreeState("backspace on the root", a);
    SendMessage(g_tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
    // Alpha is collapsed first, so keypad * has a whole subtree to open.
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    Pump();
    TreeState("Alpha collapsed, selected", a);
    Key(VK_MULTIPLY);
    TreeState("keypad *", a);
    // Apple's own expanded state shows whether * reached below Alpha's first level.
    P("Acorn shown %d", Expanded(a1) ? 1 : 0);
    (void)a11;
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
    // Root is also made the first visible row, so the typed letters start from the top of the
    // tree.
    SendMessage(g_tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)root);
    Pump();
    // Each letter is sent as its key followed by its character. Sending b twice shows where a
    // repeated letter moves the caret.
    Key('B', false, false, 'b');
    TreeState("b", a);
    Key('B', false, false, 'b');
    TreeState("b again", a);
    Key('C', false, false, 'c');
    TreeState("c", a);
    // After each Ctrl key, TreeState prints both the caret and the first visible row, so scrolling
    // without a caret move shows up.
    Key(VK_DOWN, false, true);
    TreeState("ctrl+down", a);
    Key(VK_DOWN, false, true);
    TreeState("ctrl+down again", a);
    Key(VK_UP, false, true);
    TreeState("ctrl+up", a);
    Key(VK_NEXT, false, true);
    TreeState("ctrl+page down", a);
    Key(VK_HOME, false, true);
    TreeState("ctrl+home", a);

    P("edit margins");
    // A negative height asks for a character height of 13 pixels.
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 200, 100, 22, g_top, (HMENU)4,
                               nullptr, nullptr);
    // m0 is read under the system font, m1 after a font is set, and m2 after asking for margins
    // from font info. Each value packs the left margin in LOWORD and the right margin in HIWORD.
    LRESULT m0 = SendMessage(edit, EM_GETMARGINS, 0, 0);
    SendMessage(edit, WM_SETFONT, (WPARAM)font, FALSE);
    LRESULT m1 = SendMessage(edit, EM_GETMARGINS, 0, 0);
    SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    LRESULT m2 = SendMessage(edit, EM_GETMARGINS, 0, 0);
    P("margins: system font %s, after WM_SETFONT %s, EC_USEFONTINFO %s",
      LOWORD(m0) || HIWORD(m0) ? "nonzero" : "0,0", LOWORD(m1) || HIWORD(m1) ? "nonzero" : "0,0",
      LOWORD(m2) || HIWORD(m2) ? "nonzero" : "0,0");
    P("margins equal after WM_SETFONT and EC_USEFONTINFO: %d", m1 == m2);
    // For each height, the margins are printed beside the font's average width and height, so any
    // relation between them can be read off.
    for (int height : {-11, -13, -16, -20, -27}) {
        HFONT f = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
        SendMessage(edit, WM_SETFONT, (WPARAM)f, FALSE);
        LRESULT m = SendMessage(edit, EM_GETMARGINS, 0, 0);
        HDC dc = GetDC(edit);
        HGDIOBJ old = SelectObject(dc, f);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(edit, dc);
        P("font %d: margins %d,%d; average width %d, height %d", height, LOWORD(m), HIWORD(m), (int)tm.tmAveCharWidth,
          (int)tm.tmHeight);
        // The edit is given the first font again before f is deleted, so it never keeps a deleted
        // font.
        SendMessage(edit, WM_SETFONT, (WPARAM)font, FALSE);
        DeleteObject(f);
    }

    P("push buttons");
    HWND ok = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 230, 60, 24, g_top,
                             (HMENU)IDOK, nullptr, nullptr);
    HWND other = CreateWindowEx(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 70, 230, 60, 24, g_top,
                                (HMENU)5, nullptr, nullptr);
    SetFocus(other);
    Pump();
    // The low four style bits hold the button type. Comparing them with BS_DEFPUSHBUTTON tells
    // whether each button currently draws as the default.
    P("plain SetFocus on Other: OK default %d, Other default %d",
      (GetWindowLongPtr(ok, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON,
      (GetWindowLongPtr(other, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON);
    SetFocus(edit);
    Pump();
    P("then SetFocus on the edit: OK default %d, Other default %d",
      (GetWindowLongPtr(ok, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON,
      (GetWindowLongPtr(other, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON);

    P("up-down buddy");
    HWND buddy = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 200, 60, 22, g_top, (HMENU)6,
                                nullptr, nullptr);
    // Created with no size. UDS_ALIGNRIGHT places it against the buddy once a buddy is set.
    HWND ud = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 0, 0, 0, 0,
                             g_top, (HMENU)7, nullptr, nullptr);
    char text[32];
    // The buddy's text is read after each step, to see when UDS_SETBUDDYINT first writes a number
    // into the empty edit.
    GetWindowText(buddy, text, sizeof text);
    P("buddy before UDM_SETBUDDY '%s'", text);
    SendMessage(ud, UDM_SETBUDDY, (WPARAM)buddy, 0);
    GetWindowText(buddy, text, sizeof text);
    P("after UDM_SETBUDDY '%s'", text);
    SendMessage(ud, UDM_SETRANGE32, 0, 10);
    GetWindowText(buddy, text, sizeof text);
    P("after UDM_SETRANGE32 '%s'", text);
    SendMessage(ud, UDM_SETPOS32, 0, 3);
    GetWindowText(buddy, text, sizeof text);
    P("after UDM_SETPOS32 3 '%s'", text);

    P("minimise and restore");
    // Focus is put on the edit before minimising, so the restore shows whether it returns to the
    // same control.
    SetFocus(edit);
    Pump();
    ShowWindow(g_top, SW_MINIMIZE);
    Pump();
    P("minimised: focus %s, active %s", GetFocus() == edit ? "edit" : Who(GetFocus()),
      GetActiveWindow() == g_top ? "top" : "other");
    ShowWindow(g_top, SW_RESTORE);
    Pump();
    P("restored: focus %s, active %s", GetFocus() == edit ? "edit" : Who(GetFocus()),
      GetActiveWindow() == g_top ? "top" : "other");
    DestroyWindow(g_top);
    return 0;
}
