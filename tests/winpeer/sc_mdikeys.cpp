// TranslateMDISysAccel: which keys it takes (Ctrl+F6, Ctrl+Tab, Ctrl+F4 with and without Shift and Alt,
// key downs and ups, system keys) and when: the message's window inside the active child, inside the
// frame beside the client (a docked bar), in a popup the frame owns (a modeless dialog); the active
// child disabled, maximised; no active child. Which way Ctrl+F6 and Ctrl+Shift+F6 go is told by the child
// they make active (the children act on the command there), not by the command's code. Known difference:
// with three children the reference walks them the other way round; the stand-in keeps its order.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#endif

// Builds an MDI frame with a docked bar left of the client, children that each hold a plain view
// window, and a popup the frame owns. It then hands TranslateMDISysAccel hand-made key messages
// addressed to each of these windows and prints what it returns. Mods sets the modifier state
// before each key and clears it after, since the message itself carries only the key. While g_act
// is false the children only record the WM_SYSCOMMAND they get, so every case starts from the same
// active child; at the end g_act is set and the active child is read after each key.
static HWND g_client, g_frame, g_kids[3], g_views[3], g_bar, g_popup;
static bool g_act = false;  // the children act on the commands they get

static const char* Name(HWND h) {
    if (!h) return "null";
    if (h == g_client) return "client";
    if (h == g_frame) return "frame";
    if (h == g_bar) return "bar";
    if (h == g_popup) return "popup";
    static const char* kids[] = {"c0", "c1", "c2"};
    static const char* views[] = {"v0", "v1", "v2"};
    for (int i = 0; i < 3; ++i) {
        if (h == g_kids[i]) return kids[i];
        if (h == g_views[i]) return views[i];
    }
    return "other";
}

// wParam's low four bits are masked off before comparing, and lParam is printed as the key.
// Returning 0 keeps DefMDIChildProc from acting, so no switch or close happens.
static LRESULT CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND && !g_act) {
        const unsigned sc = (unsigned)(wp & 0xFFF0);
        P("    %s WM_SYSCOMMAND %s key 0x%02X", Name(h),
          sc == SC_CLOSE ? "SC_CLOSE" : sc == SC_NEXTWINDOW || sc == SC_PREVWINDOW ? "a switch" : "other",
          (unsigned)lp);
        return 0;  // recorded only: the children stay as they are
    }
    return DefMDIChildProc(h, msg, wp, lp);
}

static LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    return DefFrameProc(h, g_client, msg, wp, lp);
}

// Used for the bar, the views and the popup; a WM_SYSCOMMAND reaching one of them is printed and
// swallowed, so a command sent to a window other than a child shows up and changes nothing.
static LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SYSCOMMAND) {
        P("    %s WM_SYSCOMMAND 0x%04X", Name(h), (unsigned)(wp & 0xFFF0));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// On Windows the thread's key state table is overwritten, with 0x80 as the down bit, so key state
// reads on this thread see the chosen modifiers without real input. Elsewhere key messages are
// posted, and the statics remember what is already down so only changes are sent. Pump lets them
// be processed before the test message is built.
static void Mods(bool shift, bool ctrl, bool alt) {
#ifdef _WIN32
    BYTE ks[256];
    GetKeyboardState(ks);
    ks[VK_SHIFT] = shift ? 0x80 : 0;
    ks[VK_CONTROL] = ctrl ? 0x80 : 0;
    ks[VK_MENU] = alt ? 0x80 : 0;
    SetKeyboardState(ks);
#else
    static bool s = false, c = false, a = false;
    // Downs carry a repeat count of 1; ups add the previous-state and transition bits
    // (0xC0000001); system key downs add the context bit (0x20000001).
    if (shift != s) PostKeyInput(shift ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, shift ? 1 : (LPARAM)0xC0000001);
    if (ctrl != c) PostKeyInput(ctrl ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, ctrl ? 1 : (LPARAM)0xC0000001);
    if (alt && !a) {
        PostKeyInput(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    } else if (!alt && a) {
        // Another key between, or Alt alone would open the menu bar as it goes up.
        PostKeyInput(WM_SYSKEYDOWN, VK_SHIFT, 0x20000001);
        PostKeyInput(WM_SYSKEYUP, VK_SHIFT, (LPARAM)0xE0000001);
        PostKeyInput(WM_SYSKEYUP, VK_MENU, (LPARAM)0xC0000001);
    }
    s = shift;
    c = ctrl;
    a = alt;
#endif
    Pump();
}

// The key's message, as the loop would see it for window `to`, handed to TranslateMDISysAccel.
static void Try(const char* what, HWND to, UINT message, UINT vk, bool shift, bool ctrl, bool alt = false) {
    Mods(shift, ctrl, alt);
    MSG m = {};
    m.hwnd = to;
    m.message = message;
    m.wParam = vk;
    // Ups get 0xC0000001, downs a repeat count of 1, and the Alt context bit is never set here, so
    // "ctrl+alt+f4" differs from "ctrl+f4 as a system key" only in the Alt state Mods sets.
    m.lParam = message == WM_KEYUP || message == WM_SYSKEYUP ? (LPARAM)0xC0000001 : 1;
    // Any WM_SYSCOMMAND the call produces prints, indented, before this result line.
    P("  %-28s to %-6s -> %d", what, Name(to), (int)TranslateMDISysAccel(g_client, &m));
    // Every modifier is released after each try, so the next case starts with no keys down.
    Mods(false, false, false);
}

// Runs the whole key set against one target: the switch and close keys with and without Shift and
// Alt, a key up, the keys without Ctrl, and Ctrl with Page Down and with A.
static void Keys(const char* state, HWND to) {
    P("%s", state);
    Try("ctrl+f6", to, WM_KEYDOWN, VK_F6, false, true);
    Try("ctrl+shift+f6", to, WM_KEYDOWN, VK_F6, true, true);
    Try("ctrl+tab", to, WM_KEYDOWN, VK_TAB, false, true);
    Try("ctrl+shift+tab", to, WM_KEYDOWN, VK_TAB, true, true);
    Try("ctrl+f4", to, WM_KEYDOWN, VK_F4, false, true);
    Try("ctrl+f4 as a system key", to, WM_SYSKEYDOWN, VK_F4, false, true);
    Try("ctrl+alt+f4", to, WM_SYSKEYDOWN, VK_F4, false, true, true);
    Try("ctrl+f6 key up", to, WM_KEYUP, VK_F6, false, true);
    Try("f6", to, WM_KEYDOWN, VK_F6, false, false);
    Try("tab", to, WM_KEYDOWN, VK_TAB, false, false);
    Try("ctrl+pagedown", to, WM_KEYDOWN, VK_NEXT, false, true);
    Try("ctrl+a", to, WM_KEYDOWN, 'A', false, true);
}

int main() {
    PeerInit();
    P("scenario mdikeys");
    WNDCLASS wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PeerMdiKeysFrame";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "PeerMdiKeysChild";
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "PeerMdiKeysPlain";
    RegisterClass(&wc);
    HMENU bar = CreateMenu();
    HMENU window = CreatePopupMenu();
    AppendMenu(window, MF_STRING, 200, "&Tile");
    AppendMenu(bar, MF_POPUP, (UINT_PTR)window, "&Window");
    g_frame = CreateWindowEx(0, "PeerMdiKeysFrame", "F", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480,
                             nullptr, bar, nullptr, nullptr);
    CLIENTCREATESTRUCT ccs = {window, 1000};
    g_client = CreateWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 120, 0, 500, 400, g_frame,
                              nullptr, nullptr, &ccs);
    g_bar = CreateWindowEx(0, "PeerMdiKeysPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 110, 400, g_frame, nullptr,
                           nullptr, nullptr);
    ShowWindow(g_frame, SW_SHOW);
    SetForegroundWindow(g_frame);
    Pump();

    // No child exists yet, so these show what the function does with no active child.
    P("no child");
    Try("ctrl+f6", g_bar, WM_KEYDOWN, VK_F6, false, true);
    Try("ctrl+f4", g_bar, WM_KEYDOWN, VK_F4, false, true);

    for (int i = 0; i < 2; ++i) {
        MDICREATESTRUCT mcs = {};
        mcs.szClass = "PeerMdiKeysChild";
        mcs.szTitle = i ? "c1" : "c0";
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
        g_kids[i] = (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
        // Each child gets a plain view of its own, so a key addressed to a view comes from one
        // level below the MDI child.
        g_views[i] = CreateWindowEx(0, "PeerMdiKeysPlain", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, g_kids[i],
                                    nullptr, nullptr, nullptr);
    }
    // Owned by the frame but not its child, so the popup lies outside the frame's window tree.
    g_popup = CreateWindowEx(0, "PeerMdiKeysPlain", "popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100,
                             g_frame, nullptr, nullptr, nullptr);
    // c1, the last child created, is the active one; focus goes to its view as it would while the
    // user types there.
    SetActiveWindow(g_frame);
    SetFocus(g_views[1]);
    Pump();

    Keys("c1 active, message to its view", g_views[1]);
    Keys("c1 active, message to the docked bar", g_bar);
    P("c1 active, message to the frame, the client, the other child's view, the owned popup");
    // Only Ctrl+F6 and Ctrl+F4 are tried, addressed in turn to the frame, the client, the inactive
    // child's view and the owned popup.
    for (HWND to : {g_frame, g_client, g_views[0], g_popup}) {
        Try("ctrl+f6", to, WM_KEYDOWN, VK_F6, false, true);
        Try("ctrl+f4", to, WM_KEYDOWN, VK_F4, false, true);
    }
    P("c1 disabled");
    // With the active child c1 disabled, the keys are addressed to the other child's view; c1 is
    // enabled again right after.
    EnableWindow(g_kids[1], FALSE);
    Try("ctrl+f6", g_views[0], WM_KEYDOWN, VK_F6, false, true);
    Try("ctrl+f4", g_views[0], WM_KEYDOWN, VK_F4, false, true);
    EnableWindow(g_kids[1], TRUE);
    P("frame disabled");
    EnableWindow(g_frame, FALSE);
    Try("ctrl+f6", g_popup, WM_KEYDOWN, VK_F6, false, true);
    EnableWindow(g_frame, TRUE);
    P("c1 maximised");
    // The keys go to c1's view while c1 is maximised; it is restored afterwards so the next part
    // starts with normal-sized children.
    SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)g_kids[1], 0);
    Pump();
    Try("ctrl+f6", g_views[1], WM_KEYDOWN, VK_F6, false, true);
    Try("ctrl+tab", g_views[1], WM_KEYDOWN, VK_TAB, false, true);
    Try("ctrl+f4", g_views[1], WM_KEYDOWN, VK_F4, false, true);
    SendMessage(g_client, WM_MDIRESTORE, (WPARAM)g_kids[1], 0);

    P("the children act: three of them, c2 active");
    MDICREATESTRUCT mcs = {};
    mcs.szClass = "PeerMdiKeysChild";
    mcs.szTitle = "c2";
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    mcs.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    // The newest child becomes the active one, so the walk below starts from c2 with three
    // children to go through.
    g_kids[2] = (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
    Pump();
    // From here the children pass WM_SYSCOMMAND to DefMDIChildProc, so the switches and the close
    // really happen.
    g_act = true;
    auto active = [] { return Name((HWND)SendMessage(g_client, WM_MDIGETACTIVE, 0, 0)); };
    P("  active %s", active());
    // With three children, three Ctrl+F6 presses that each move one step the same way end on c2
    // again; the names printed between give the direction.
    for (int step = 0; step < 3; ++step) {
        Try("ctrl+f6", g_bar, WM_KEYDOWN, VK_F6, false, true);
        Pump();
        P("  active %s", active());
    }
    // Ctrl+Shift+Tab three times from wherever the Ctrl+F6 walk ended, to compare its direction.
    for (int step = 0; step < 3; ++step) {
        Try("ctrl+shift+tab", g_bar, WM_KEYDOWN, VK_TAB, true, true);
        Pump();
        P("  active %s", active());
    }
    // If taken, Ctrl+F4 closes the active child; the line after names the new active child and
    // whether c2 is still a window, since c2 may no longer have been the active one.
    Try("ctrl+f4", g_bar, WM_KEYDOWN, VK_F4, false, true);
    Pump();
    P("  active %s, c2 %s", active(), IsWindow(g_kids[2]) ? "open" : "closed");
    g_act = false;
    DestroyWindow(g_popup);
    DestroyWindow(g_frame);
    return 0;
}
