// A context menu asked for by the keyboard (Shift+F10, the Menu key's WM_CONTEXTMENU) or by a right click:
// which item is lit once it shows, and what Return then chooses.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Menu.h"
#endif

static HWND g_top;
static HMENU g_menu;
// Report prints once per menu shown though WM_ENTERIDLE keeps arriving; WM_CONTEXTMENU clears it
// before each menu.
static bool g_reported = false;

static void Report() {
    if (g_reported)
        return;
    g_reported = true;
    // Zero-filled, so the byte after the three marks ends the string.
    char lit[8] = "";
    for (int i = 0; i < 3; ++i)
        lit[i] = (GetMenuState(g_menu, (UINT)i, MF_BYPOSITION) & MF_HILITE) ? 'H' : '.';
    P("  shown, items lit %s", lit);
}

static LRESULT CALLBACK TopProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CONTEXTMENU: {
            // An lParam of -1 marks a request from the keyboard rather than the mouse.
            P("  WM_CONTEXTMENU at %s", lp == -1 ? "(-1,-1)" : "a point");
            g_reported = false;
            // TPM_RETURNCMD makes the call return the chosen item's id, 101 to 103, or 0 when
            // nothing is chosen, instead of sending WM_COMMAND.
            UINT cmd = (UINT)TrackPopupMenu(g_menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, 150, 150, 0, h,
                                            nullptr);
            P("  chosen %u", cmd);
            return 0;
        }
        case WM_ENTERIDLE:
            // MSGF_MENU means the menu's loop is idle; lParam names the menu window, and the keys
            // go to the top window when it is null.
            if (wp == MSGF_MENU) {
                Report();
                // Return, then Escape in case Return chose nothing.
                HWND menuWnd = (HWND)lp;
                PostMessage(menuWnd ? menuWnd : h, WM_KEYDOWN, VK_RETURN, 1);
                PostMessage(menuWnd ? menuWnd : h, WM_KEYDOWN, VK_ESCAPE, 1);
            }
            return 0;
        // Every system command is swallowed, so nothing a system key asks for, such as the
        // window's own menu, runs.
        case WM_SYSCOMMAND:
            return 0;
        default:
            break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

static void Shift(bool down) {
#ifdef _WIN32
    // On Windows Shift is set in the thread's key state rather than posted, so key-state queries
    // see it held while F10 is handled.
    BYTE ks[256];
    GetKeyboardState(ks);
    ks[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(ks);
#else
    PostKeyInput(down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, down ? 1 : (LPARAM)0xC0000001);
#endif
    Pump();
}

static void Key(UINT vk, bool sys) {
#ifdef _WIN32
    PostMessage(GetFocus(), sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    Pump();
    PostMessage(GetFocus(), sys ? WM_SYSKEYUP : WM_KEYUP, vk, (LPARAM)0xC0000001);
#else
    PostKeyInput(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1);
    Pump();
    PostKeyInput(sys ? WM_SYSKEYUP : WM_KEYUP, vk, (LPARAM)0xC0000001);
#endif
    Pump();
}

int main() {
    PeerInit();
    P("scenario ctxmenukeys");
    WNDCLASS wc = {};
    wc.lpfnWndProc = TopProc;
    wc.lpszClassName = "PeerCtxTop";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    g_top = CreateWindowEx(0, "PeerCtxTop", "ctx", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    g_menu = CreatePopupMenu();
    AppendMenu(g_menu, MF_STRING, 101, "&Alpha");
    AppendMenu(g_menu, MF_STRING, 102, "&Beta");
    AppendMenu(g_menu, MF_STRING, 103, "&Charlie");
    SetActiveWindow(g_top);
    SetFocus(g_top);
    Pump();

    P("shift+f10");
    Shift(true);
    Key(VK_F10, true);
    Shift(false);
    // The Menu key's own message, as its key-up asks for it (a posted Menu key makes none under Wine).
    P("WM_CONTEXTMENU sent at (-1,-1)");
    SendMessage(g_top, WM_CONTEXTMENU, (WPARAM)g_top, (LPARAM)-1);
    P("right click");
#ifdef _WIN32
    PostMessage(g_top, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(50, 50));
    PostMessage(g_top, WM_RBUTTONUP, 0, MAKELPARAM(50, 50));
#else
    // PostMouseInput takes screen coordinates, so the client point 50,50 is converted first.
    POINT at{50, 50};
    ClientToScreen(g_top, &at);
    PostMouseInput(WM_RBUTTONDOWN, at, MK_RBUTTON);
    PostMouseInput(WM_RBUTTONUP, at, 0);
#endif
    // The right click, the WM_CONTEXTMENU it leads to, the menu and its keys are all handled
    // inside this pump.
    Pump();
    DestroyMenu(g_menu);
    DestroyWindow(g_top);
    return 0;
}
