// Menus: the arrow keys over grayed items and Return on one, WM_MENUSELECT before a mnemonic and an
// MNC_EXECUTE choice, WM_MEASUREITEM's default height, and what a WH_KEYBOARD hook sees of posted and
// of real keys.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Menu.h"
#endif

// Gates every log line in OwnerProc. It is on only around the four Track calls, so window creation
// and the later hook part print nothing from here.
static bool g_log = false;
static HWND g_owner = nullptr;
static LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log) {
        switch (msg) {
            case WM_MENUSELECT: {
                UINT flags = HIWORD(wp);
                // A high word of 0xFFFF together with a null menu handle is how WM_MENUSELECT
                // reports that the menu closed, so it is printed apart from item selections.
                if (flags == 0xFFFF && !lp) {
                    P("  WM_MENUSELECT closed");
                    break;
                }
                P("  WM_MENUSELECT item %u%s%s%s", LOWORD(wp), (flags & MF_GRAYED) ? " GRAYED" : "",
                  (flags & MF_HILITE) ? " HILITE" : "", (flags & MF_POPUP) ? " POPUP" : "");
                break;
            }
            case WM_MENUCHAR:
                P("  WM_MENUCHAR '%c'", (char)LOWORD(wp));
                // Reached when a typed character matches no mnemonic, as 'z' matches none of
                // Alpha, Gray and Charlie. The low word 2 is a zero-based position, so the menu
                // executes Charlie and TrackPopupMenu returns 103.
                return MAKELRESULT(2, MNC_EXECUTE);  // the third item
            case WM_MEASUREITEM: {
                MEASUREITEMSTRUCT* m = (MEASUREITEMSTRUCT*)lp;
                // The default is a plain item's height (16 with Wine's menu font, here the stand-in's row).
                P("  WM_MEASUREITEM id %u width given %u height given between 12 and 24: %d", m->itemID,
                  m->itemWidth, m->itemHeight >= 12 && m->itemHeight <= 24);
                m->itemWidth = 40;
                m->itemHeight = 20;
                return TRUE;
            }
            case WM_DRAWITEM:
                // Claims the drawing without painting anything, so the owner-drawn item takes part
                // without any graphics.
                return TRUE;
            default:
                break;
        }
    }
    return DefWindowProc(h, msg, wp, lp);
}

static HHOOK g_hook = nullptr;
static bool g_hookLog = false;
static LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    // Negative codes must be passed on untouched, so only non-negative ones are logged. Bit 31 of
    // lParam is the transition state, which is set for a release.
    if (g_hookLog && code >= 0)
        P("  hook %s vk %u %s", code == HC_ACTION ? "HC_ACTION" : code == HC_NOREMOVE ? "HC_NOREMOVE" : "other",
          (unsigned)wp, (lp & 0x80000000) ? "up" : "down");
    return CallNextHookEx(g_hook, code, wp, lp);
}

static void PostKey(UINT vk) {
    // The release lParam sets bits 30 and 31 (key was down, now released) with a repeat count of
    // 1. Both messages wait in the queue until TrackPopupMenu's own loop reads them.
    PostMessage(g_owner, WM_KEYDOWN, vk, 1);
    PostMessage(g_owner, WM_KEYUP, vk, (LPARAM)0xC0000001);
}

static HMENU Popup() {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 101, "&Alpha");
    // The second item is grayed, so two Down presses from the unlit start land on it.
    AppendMenu(m, MF_STRING | MF_GRAYED, 102, "&Gray");
    AppendMenu(m, MF_STRING, 103, "&Charlie");
    return m;
}

static void Track(HMENU m) {
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when the menu is cancelled,
    // instead of sending WM_COMMAND. The call blocks until the keys queued beforehand end the
    // menu.
    UINT cmd = (UINT)TrackPopupMenu(m, TPM_RETURNCMD | TPM_LEFTALIGN, 100, 100, 0, g_owner, nullptr);
    P("  chosen %u", cmd);
    Pump();
}

int main() {
    PeerInit();
    P("scenario menu");
    WNDCLASS wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "PeerMenuOwner";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    g_owner = CreateWindowEx(0, "PeerMenuOwner", "menu", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    SetForegroundWindow(g_owner);
    SetFocus(g_owner);
    Pump();

    HMENU m = Popup();
    P("down down return escape: onto the grayed item, where Return does nothing");
    g_log = true;
    PostKey(VK_DOWN);
    PostKey(VK_DOWN);
    PostKey(VK_RETURN);
    // The closing Escape ends the menu when Return on the grayed item did not, so Track never
    // waits for more input.
    PostKey(VK_ESCAPE);
    Track(m);

    P("mnemonic c");
    PostMessage(g_owner, WM_KEYDOWN, 'C', 1);
    // Only WM_CHAR carries the mnemonic letter, and 'c' matches &Charlie, id 103.
    PostMessage(g_owner, WM_CHAR, 'c', 1);
    Track(m);

    P("WM_MENUCHAR answered MNC_EXECUTE");
    PostMessage(g_owner, WM_KEYDOWN, 'Z', 1);
    PostMessage(g_owner, WM_CHAR, 'z', 1);
    Track(m);

    P("owner-drawn item");
    HMENU od = CreatePopupMenu();
    // For MF_OWNERDRAW the last argument is stored as the item's data, here 7, rather than read as
    // a string.
    AppendMenu(od, MF_OWNERDRAW, 201, (LPCSTR)(INT_PTR)7);
    // Only Escape is queued: the menu opens, which raises WM_MEASUREITEM, and is then cancelled.
    PostKey(VK_ESCAPE);
    Track(od);
    g_log = false;

    P("keyboard hook");
    // The hook is local to this thread and installed after the menus, so none of their keys reach
    // it.
    g_hook = SetWindowsHookEx(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
    g_hookLog = true;
    P(" posted key");
    PostMessage(g_owner, WM_KEYDOWN, 'Q', 1);
    MSG msg;
    // A peek without removal followed by one with removal: when the hook is called for a message
    // at all, these give HC_NOREMOVE and then HC_ACTION. The printed lines show whether a posted
    // WM_KEYDOWN counts.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    P(" real key");
#ifdef _WIN32
    // A synthesized press goes through system input rather than straight into the queue. The sleep
    // gives it time to arrive before the peeks.
    keybd_event('Q', 0, 0, 0);
    Sleep(100);
#else
    PostKeyInput(WM_KEYDOWN, 'Q', 1);
#endif
    // Limiting the peeks to WM_KEYFIRST..WM_KEYLAST keeps other queued messages from being taken
    // in place of the key.
    PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
    PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    // Logging ends before the release, so only the press is seen. The release keeps Q from being
    // left down when the test ends.
    g_hookLog = false;
#ifdef _WIN32
    keybd_event('Q', 0, KEYEVENTF_KEYUP, 0);
#else
    PostKeyInput(WM_KEYUP, 'Q', (LPARAM)0xC0000001);
#endif
    Pump();
    UnhookWindowsHookEx(g_hook);
    DestroyWindow(g_owner);
    return 0;
}
