// The dialog manager's keys: Tab and Shift+Tab through a radio group (after arrow keys too) and into and
// out of a child dialog (DS_CONTROL), mnemonics with Alt and plain letters on controls that want no
// characters, the default push button following the focus and DM_SETDEFID, Return.
#include "peer.h"

// The top dialog and the DS_CONTROL page inside it. Run routes keys through g_dlg's dialog
// manager, and the log marks clicks that reach g_page.
static HWND g_dlg, g_page;
// Collects clicked control ids between reports. Report prints it and then empties it.
static char g_log[512];

static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    // Each BN_CLICKED appends " id", plus "@page" when it came to the page's procedure. snprintf
    // truncates once the buffer is full.
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        size_t n = strlen(g_log);
        snprintf(g_log + n, sizeof g_log - n, " %d%s", (int)LOWORD(wp), h == g_page ? "@page" : "");
        return TRUE;
    }
    // Returns TRUE only for WM_INITDIALOG. Every other message gets FALSE and default dialog
    // handling.
    return msg == WM_INITDIALOG;
}

#ifdef _WIN32
// Rounds up to a multiple of 4, because a dialog template must start on a DWORD boundary. For
// example, 0x1002 becomes 0x1004.
static WORD* Align(WORD* p) { return (WORD*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3); }
static WORD* Str(WORD* p, const char* s) {
    // Widens each char to a WORD and copies the terminating zero too, then returns the slot just
    // after it.
    do { *p++ = (WORD)*s; } while (*s++);
    return p;
}
static HWND MakeDialog(HWND parent, DWORD style, int id) {
    static WORD buf[1024];
    // Clearing the buffer leaves the item count and every unset template field at zero, so the
    // dialog starts with no controls.
    memset(buf, 0, sizeof buf);
    DLGTEMPLATE* t = (DLGTEMPLATE*)Align(buf);
    t->style = style | DS_SETFONT;
    t->x = 0; t->y = 0; t->cx = 200; t->cy = 150;
    // After the header come a menu word and a class word, both 0 for no menu and the default
    // class. Then come the title and, because DS_SETFONT is set, the point size and face name.
    WORD* p = (WORD*)(t + 1);
    *p++ = 0;
    *p++ = 0;
    p = Str(p, "D");
    *p++ = 8;
    p = Str(p, "MS Shell Dlg");
    HWND h = CreateDialogIndirectParam(GetModuleHandle(nullptr), t, parent, DlgProc, 0);
    // The template carries no control id, so a child dialog gets its id afterwards. A top dialog
    // keeps none.
    if (parent)
        SetWindowLongPtr(h, GWLP_ID, id);
    return h;
}
#else
static HWND MakeDialog(HWND parent, DWORD style, int id) {
    // Here the id travels in the template, so nothing is set after creation.
    DialogTemplate t{(UINT)id, (DWORD)(style | DS_SETFONT), 0, 0, 0, 200, 150, "D", "MS Shell Dlg", 8, {}};
    return CreateDialogIndirectParam(nullptr, &t, parent, DlgProc, 0);
}
#endif

static HWND Ctl(HWND parent, const char* cls, const char* text, DWORD style, int id, int y) {
    // Every control is 80 by 14 at x 5, and only y differs. Creation order sets the order Tab
    // follows.
    return CreateWindowEx(WS_EX_NOPARENTNOTIFY, cls, text, WS_CHILD | WS_VISIBLE | style, 5, y, 80, 14, parent,
                          (HMENU)(INT_PTR)id, nullptr, nullptr);
}

static void Shift(bool down) {
#ifdef _WIN32
    BYTE ks[256];
    GetKeyboardState(ks);
    ks[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(ks);
#else
    // Elsewhere Shift is posted as a real key press or release. 0xC0000001 marks a release with
    // repeat count 1.
    PostKeyInput(down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, down ? 1 : (LPARAM)0xC0000001);
#endif
}

static void Run() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Each queued message is offered to g_dlg's dialog manager first. Only messages it does
        // not take are translated and dispatched, and the loop ends when the queue is empty.
        if (!IsDialogMessage(g_dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

static const char* Def(HWND h) {
    // The low four style bits give the button type, so "*" marks a button that currently draws as
    // the default.
    return (GetWindowLongPtr(h, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON ? "*" : "";
}

static void Report(const char* step) {
    HWND f = GetFocus();
    int fid = f ? GetDlgCtrlID(f) : 0;
    int checked = 0;
    // Keeps the highest checked id among the three radios, or 0 when none is checked.
    for (int id = 13; id <= 15; ++id)
        if (IsDlgButtonChecked(g_dlg, id) == BST_CHECKED)
            checked = id;
    char stops[4] = "---";
    // Shows which radios carry WS_TABSTOP at this moment, since the checks change during the run.
    for (int id = 13; id <= 15; ++id)
        if (GetWindowLongPtr(GetDlgItem(g_dlg, id), GWL_STYLE) & WS_TABSTOP)
            stops[id - 13] = 'T';
    char text[64] = "";
    GetDlgItemText(g_dlg, 11, text, sizeof text);
    // LOWORD of the DM_GETDEFID result is the current default id.
    LRESULT def = SendMessage(g_dlg, DM_GETDEFID, 0, 0);
    P("%-26s focus %d%s, checked %d, radio stops %s, defid %d, default Go%s After%s OK%s Page%s, text '%s', clicked%s", step,
      fid, f && GetParent(f) == g_page ? " (page)" : "", checked, stops, (int)LOWORD(def), Def(GetDlgItem(g_dlg, 12)),
      Def(GetDlgItem(g_dlg, 16)), Def(GetDlgItem(g_dlg, IDOK)), Def(GetDlgItem(g_page, 102)), text, g_log);
    // Emptying the log makes each report show only the clicks since the previous report.
    g_log[0] = 0;
}

static void Key(const char* step, UINT vk, bool shift = false) {
    // Shift is held across both the press and the release, and let go before the report.
    if (shift)
        Shift(true);
    Run();
    // Run goes between the steps, so the press is handled before the release is queued. Each
    // message goes to the focus of that moment, which the press may have moved.
    PostMessage(GetFocus(), WM_KEYDOWN, vk, 1);
    Run();
    PostMessage(GetFocus(), WM_KEYUP, vk, (LPARAM)0xC0000001);
    Run();
    if (shift)
        Shift(false);
    Run();
    Report(step);
}

static void Char(const char* step, char c, bool alt) {
#ifdef _WIN32
    // With Alt the character goes as WM_SYSCHAR and sets bit 29, the context code meaning Alt is
    // down.
    PostMessage(GetFocus(), alt ? WM_SYSCHAR : WM_CHAR, (WPARAM)c, alt ? 1 | (1 << 29) : 1);
#else
    // What the display queues for a typed letter: its key, then its character.
    UINT vk = (UINT)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    PostKeyInput(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, alt ? 1 | (1 << 29) : 1);
    char text[2] = {c, 0};
    PostTextInput(text, alt, false);
#endif
    Run();
    Report(step);
}

static void Click(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    // The centre of the window rectangle, which is already in screen coordinates as the cursor
    // needs.
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
#ifdef _WIN32
    SetCursorPos(p.x, p.y);
    Run();
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    // Gives the injected input time to reach the queue before Run drains it.
    Sleep(100);
#else
    PostMouseInput(WM_LBUTTONDOWN, p, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, p, 0);
#endif
    Run();
}

int main() {
    PeerInit();
    P("scenario keys");
    // The top dialog starts empty, and the controls are added below as plain children.
    g_dlg = MakeDialog(nullptr, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0);
    SetWindowPos(g_dlg, nullptr, 100, 100, 400, 300, SWP_NOZORDER);
    Ctl(g_dlg, "STATIC", "&Name", 0, 10, 5);
    Ctl(g_dlg, "EDIT", "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 11, 20);
    Ctl(g_dlg, "BUTTON", "&Go", WS_TABSTOP | BS_PUSHBUTTON, 12, 35);
    // WS_GROUP on One starts the radio group and WS_GROUP on After ends it. Of the three radios,
    // only One is created as a tab stop.
    Ctl(g_dlg, "BUTTON", "One", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 13, 50);
    Ctl(g_dlg, "BUTTON", "&Two", BS_AUTORADIOBUTTON, 14, 65);
    Ctl(g_dlg, "BUTTON", "Three", BS_AUTORADIOBUTTON, 15, 80);
    Ctl(g_dlg, "BUTTON", "After", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 16, 95);
    Ctl(g_dlg, "BUTTON", "&Check", WS_TABSTOP | BS_AUTOCHECKBOX, 17, 110);
    Ctl(g_dlg, "BUTTON", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 125);
    // The page is created after OK and before Cancel, so it sits between them in the order Tab
    // follows.
    g_page = MakeDialog(g_dlg, WS_CHILD | WS_VISIBLE | DS_CONTROL, 100);
    SetWindowPos(g_page, nullptr, 100, 0, 150, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    Ctl(g_page, "EDIT", "", WS_TABSTOP | WS_BORDER, 101, 5);
    Ctl(g_page, "BUTTON", "&Page", WS_TABSTOP | BS_PUSHBUTTON, 102, 25);
    Ctl(g_dlg, "BUTTON", "Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 140);
    SendMessage(g_dlg, DM_SETDEFID, IDOK, 0);
    CheckDlgButton(g_dlg, 14, BST_CHECKED);
    Report("checked by CheckDlgButton");
    // The other two radios are unchecked explicitly, leaving Two as the only checked radio.
    SendDlgItemMessage(g_dlg, 13, BM_SETCHECK, BST_UNCHECKED, 0);
    SendDlgItemMessage(g_dlg, 15, BM_SETCHECK, BST_UNCHECKED, 0);
    SetActiveWindow(g_dlg);
    SetFocus(GetDlgItem(g_dlg, 11));
    Run();
    Report("start");
    // A child dialog without DS_CONTROL, made only to compare its extended style with those of the
    // page and the top dialog, then destroyed.
    HWND plainChild = MakeDialog(g_dlg, WS_CHILD, 101);
    P("WS_EX_CONTROLPARENT: the DS_CONTROL page %d, a child dialog without DS_CONTROL %d, a top dialog %d",
      (GetWindowLongPtr(g_page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0,
      (GetWindowLongPtr(plainChild, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0,
      (GetWindowLongPtr(g_dlg, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0);
    DestroyWindow(plainChild);

    // The sequence starts in the edit. Each report shows the focus, the checked radio and the
    // radio tab stops, so the path Tab takes through the group and the page can be followed.
    Key("tab", VK_TAB);
    Key("tab into the group", VK_TAB);
    Key("down", VK_DOWN);
    Key("tab after the arrow", VK_TAB);
    Key("shift+tab into the group", VK_TAB, true);
    Key("up", VK_UP);
    Key("shift+tab out of the group", VK_TAB, true);
    Key("tab", VK_TAB);
    Key("tab out of the group", VK_TAB);
    Key("tab", VK_TAB);
    Key("tab", VK_TAB);
    Key("tab into the page", VK_TAB);
    Key("tab in the page", VK_TAB);
    Key("tab out of the page", VK_TAB);
    Key("tab (wraps)", VK_TAB);
    Key("shift+tab (wraps)", VK_TAB, true);
    Key("shift+tab into the page", VK_TAB, true);

    P("IsDialogMessage of the page itself");
    // Focus is put on the page's last control, and this Tab is offered to the page's own dialog
    // manager instead of g_dlg's.
    SetFocus(GetDlgItem(g_page, 102));
    PostMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(g_page, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    Report("page's tab from its last");

    P("mnemonics");
    SetFocus(GetDlgItem(g_dlg, 17));
    Run();
    Report("focus on the check box");
    // Plain letters go first to controls that take no characters and then to the edit, which does.
    // Alt letters test mnemonics in the dialog and in the page, and z matches none.
    Char("plain g on the check box", 'g', false);
    Char("plain n on a button", 'n', false);
    Char("plain g in the edit", 'g', false);
    Char("alt+g in the edit", 'g', true);
    Char("alt+t", 't', true);
    Char("alt+p (in the page)", 'p', true);
    Char("plain c on a button", 'c', false);
    Char("alt+z (none)", 'z', true);

    P("default button");
    SetFocus(GetDlgItem(g_dlg, 16));
    Run();
    Report("SetFocus After");
    SetFocus(GetDlgItem(g_dlg, 11));
    Run();
    Report("SetFocus edit");
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, 12), TRUE);
    Run();
    Report("WM_NEXTDLGCTL Go");
    Key("return on Go", VK_RETURN);
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, 17), TRUE);
    Run();
    Report("WM_NEXTDLGCTL check box");
    // After becomes the default id, so Return on the check box shows which button the default id
    // now presses.
    SendMessage(g_dlg, DM_SETDEFID, 16, 0);
    Run();
    Report("DM_SETDEFID After");
    Key("return on the check box", VK_RETURN);
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, IDCANCEL), TRUE);
    Run();
    Report("WM_NEXTDLGCTL Cancel");
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_page, 102), TRUE);
    Run();
    Report("WM_NEXTDLGCTL Page");
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_page, 101), TRUE);
    Run();
    Report("WM_NEXTDLGCTL page's edit");
    Key("return in the page's edit", VK_RETURN);
    // The page gets its own default id, and Return is then tried through both g_dlg's and the
    // page's dialog manager.
    SendMessage(g_page, DM_SETDEFID, 102, 0);
    Run();
    Report("the page's DM_SETDEFID Page");
    Key("return in the page's edit", VK_RETURN);
    PostMessage(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessage(g_page, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    Report("the page's return");
    SendMessage(g_dlg, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(g_dlg, 11), TRUE);
    Run();
    Report("WM_NEXTDLGCTL edit");
    // The run ends with mouse clicks on Go and on the check box, to compare the default button
    // after a click with the earlier keyboard focus changes.
    Click(GetDlgItem(g_dlg, 12));
    Report("click on Go");
    Click(GetDlgItem(g_dlg, 17));
    Report("click on the check box");
    DestroyWindow(g_dlg);
    return 0;
}
