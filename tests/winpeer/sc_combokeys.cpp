// Keys in a dropped combo box: the arrows move the selection while the list shows; Escape closes the list
// and Enter keeps the item; what the selection and the field are after each, and the notices the parent
// hears.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/ComboBox.h"
#endif

// Set from the start state to the last step of each run, so notices from creation, focus setting
// and destruction go unprinted.
static bool g_log = false;
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // A zero lParam is a menu or accelerator command, not a control's notice.
    if (g_log && msg == WM_COMMAND && lp) {
        const char* name = "other";
        switch (HIWORD(wp)) {
            case CBN_SELCHANGE: name = "CBN_SELCHANGE"; break;
            case CBN_DROPDOWN: name = "CBN_DROPDOWN"; break;
            case CBN_CLOSEUP: name = "CBN_CLOSEUP"; break;
            case CBN_SELENDOK: name = "CBN_SELENDOK"; break;
            case CBN_SELENDCANCEL: name = "CBN_SELENDCANCEL"; break;
            case CBN_EDITCHANGE: name = "CBN_EDITCHANGE"; break;
            case CBN_EDITUPDATE: name = "CBN_EDITUPDATE"; break;
            case CBN_SETFOCUS: name = "CBN_SETFOCUS"; break;
            case CBN_KILLFOCUS: name = "CBN_KILLFOCUS"; break;
            default: break;
        }
        // Focus notices and unnamed codes are dropped; each other notice is printed with the
        // selection as it stands when the notice arrives.
        if (strcmp(name, "other") != 0 && HIWORD(wp) != CBN_SETFOCUS && HIWORD(wp) != CBN_KILLFOCUS)
            P("  %s sel %d", name, (int)SendMessage((HWND)lp, CB_GETCURSEL, 0, 0));
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Escape and Return also get the WM_CHAR that translation would give them; the key-up's lParam
// sets the previous-state and transition bits with a repeat count of 1, and it goes to whatever
// has the focus after the key-down was handled.
static void Key(UINT vk) {
    HWND f = GetFocus();
#ifdef _WIN32
    PostMessage(f, WM_KEYDOWN, vk, 1);
    if (vk == VK_ESCAPE || vk == VK_RETURN)
        PostMessage(f, WM_CHAR, vk == VK_ESCAPE ? 27 : '\r', 1);
    Pump();
    PostMessage(GetFocus(), WM_KEYUP, vk, (LPARAM)0xC0000001);
#else
    PostKeyInput(WM_KEYDOWN, vk, 1);
    if (vk == VK_ESCAPE || vk == VK_RETURN)
        PostTextInput(vk == VK_ESCAPE ? "\x1b" : "\r", false, false);
    Pump();
    PostKeyInput(WM_KEYUP, vk, (LPARAM)0xC0000001);
#endif
    Pump();
}

static void State(const char* step, HWND combo) {
    char text[64] = "";
    GetWindowText(combo, text, sizeof text);
    P("%-28s dropped %d sel %d text '%s'", step, (int)SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0),
      (int)SendMessage(combo, CB_GETCURSEL, 0, 0), text);
}

int main() {
    PeerInit();
    P("scenario combokeys");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerComboKeysParent";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerComboKeysParent", "c", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr, nullptr, nullptr);
    // Activated and pumped so the focus set on each combo takes and the keys reach it.
    SetActiveWindow(top);
    Pump();
    const DWORD kinds[] = {CBS_DROPDOWNLIST, CBS_DROPDOWN};
    const char* names[] = {"dropdownlist", "dropdown"};
    const char* items[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
    for (int k = 0; k < 2; ++k) {
        // One fresh combo per closing key, each starting at item 1: F4 drops the list, two Downs
        // move within it, the closing key ends it, and one more Down shows what an arrow does with
        // the list closed.
        for (UINT end : {(UINT)VK_ESCAPE, (UINT)VK_RETURN, (UINT)VK_F4}) {
            P("%s, ended by %s", names[k], end == VK_ESCAPE ? "escape" : end == VK_RETURN ? "return" : "f4");
            HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kinds[k], 10, 10, 150,
                                    120, top, (HMENU)100, nullptr, nullptr);
            for (const char* s : items)
                SendMessage(c, CB_ADDSTRING, 0, (LPARAM)s);
            SendMessage(c, CB_SETCURSEL, 1, 0);
            SetFocus(c);
            Pump();
            g_log = true;
            State(" start", c);
            Key(VK_F4);
            State(" f4", c);
            Key(VK_DOWN);
            Key(VK_DOWN);
            State(" down down", c);
            Key(end);
            State(" end key", c);
            Key(VK_DOWN);
            State(" down, closed", c);
            g_log = false;
            DestroyWindow(c);
            Pump();
        }
        P("%s, dropped by CB_SHOWDROPDOWN, closed by CB_SHOWDROPDOWN FALSE", names[k]);
        // Same combo set-up as the runs above, id 100 again since the last one was destroyed.
        HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | kinds[k], 10, 10, 150, 120,
                                top, (HMENU)100, nullptr, nullptr);
        for (const char* s : items)
            SendMessage(c, CB_ADDSTRING, 0, (LPARAM)s);
        SendMessage(c, CB_SETCURSEL, 1, 0);
        SetFocus(c);
        Pump();
        g_log = true;
        // Dropped by message rather than by key; a Down follows, then a close by message.
        SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
        Key(VK_DOWN);
        State(" down", c);
        SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
        Pump();
        State(" CB_SHOWDROPDOWN FALSE", c);
        P(" dropped, CB_SETCURSEL 4, escape");
        SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
        // The selection is moved by message while the list shows, then Escape shows whether that
        // choice stays or goes back.
        SendMessage(c, CB_SETCURSEL, 4, 0);
        Key(VK_ESCAPE);
        State(" escape", c);
        g_log = false;
        DestroyWindow(c);
        Pump();
    }
    DestroyWindow(top);
    return 0;
}
