// Small control rules: an up-down control's place beside its buddy (with and without a border) and the
// buddy's text before any position is set; TB_MOVEBUTTON to an index past the last button.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/Toolbar.h"
#include "platform/user/UpDown.h"
#endif

// Creates the edit buddy first and then a zero-sized up-down. UDS_AUTOBUDDY makes the up-down take
// the edit, its previous sibling, as buddy and place itself beside it by `align`. UDS_SETBUDDYINT
// makes it write its position into the buddy as text. Both rectangles are logged in the parent's
// client coordinates.
static void UpDownCase(HWND parent, const char* tag, DWORD buddyEx, DWORD align) {
    HWND buddy = CreateWindowEx(buddyEx, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, parent, (HMENU)1,
                                nullptr, nullptr);
    HWND ud = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY | align,
                             0, 0, 0, 0, parent, (HMENU)2, nullptr, nullptr);
    RECT b, u;
    GetWindowRect(buddy, &b);
    GetWindowRect(ud, &u);
    // A RECT is two POINTs (left-top, right-bottom), so both corners are mapped from screen
    // coordinates (nullptr) to the parent in one call.
    MapWindowPoints(nullptr, parent, (POINT*)&b, 2);
    MapWindowPoints(nullptr, parent, (POINT*)&u, 2);
    char text[32];
    // The buddy is read before any range or position message, so the log shows only what creating
    // the up-down put there.
    GetWindowText(buddy, text, sizeof text);
    P("%s: buddy %d,%d-%d,%d, up-down %d,%d-%d,%d, buddy text '%s'", tag, (int)b.left, (int)b.top, (int)b.right,
      (int)b.bottom, (int)u.left, (int)u.top, (int)u.right, (int)u.bottom, text);
    // UDM_SETRANGE32 takes the low limit in wParam and the high in lParam, giving 0..100. The read
    // that follows shows whether a range change alone rewrites the buddy.
    SendMessage(ud, UDM_SETRANGE32, 0, 100);
    GetWindowText(buddy, text, sizeof text);
    P("%s: after UDM_SETRANGE32 '%s'", tag, text);
    SendMessage(ud, UDM_SETPOS32, 0, 7);
    GetWindowText(buddy, text, sizeof text);
    P("%s: after UDM_SETPOS32 7 '%s'", tag, text);
    // Both windows go so that each case leaves the parent as it found it.
    DestroyWindow(ud);
    DestroyWindow(buddy);
}

// Builds one line of command ids in index order, each with a leading space. With the four buttons
// added below, the start line is "start: 100 101 102 103".
static void Order(HWND tb, const char* tag) {
    int n = (int)SendMessage(tb, TB_BUTTONCOUNT, 0, 0);
    char line[128] = "";
    for (int i = 0; i < n; ++i) {
        TBBUTTON b = {};
        SendMessage(tb, TB_GETBUTTON, i, (LPARAM)&b);
        snprintf(line + strlen(line), sizeof line - strlen(line), " %d", b.idCommand);
    }
    P("%s:%s", tag, line);
}

int main() {
    PeerInit();
    P("scenario small");
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerSmall";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerSmall", "small", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    UpDownCase(top, "right, client edge", WS_EX_CLIENTEDGE, UDS_ALIGNRIGHT);
    UpDownCase(top, "left, client edge", WS_EX_CLIENTEDGE, UDS_ALIGNLEFT);
    UpDownCase(top, "right, no border", 0, UDS_ALIGNRIGHT);

    // CCS_NORESIZE keeps the toolbar at the given 300x30 at y=100 rather than letting it size
    // itself to the parent.
    HWND tb = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE, 0, 100, 300, 30, top,
                             (HMENU)3, nullptr, nullptr);
    // Must come before TB_ADDBUTTONS so the toolbar reads the TBBUTTON array with this layout.
    SendMessage(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = 100 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = TBSTYLE_BUTTON;
    }
    SendMessage(tb, TB_ADDBUTTONS, 4, (LPARAM)buttons);
    Order(tb, "start");
    // 4 is one past the last valid index, 3. The return value and the order after it are both
    // logged.
    P("move 0 to 4 (the count): %d", (int)SendMessage(tb, TB_MOVEBUTTON, 0, 4));
    Order(tb, "after");
    P("move 0 to 9: %d", (int)SendMessage(tb, TB_MOVEBUTTON, 0, 9));
    Order(tb, "after");
    // A move between two valid indices, the last to the first, for contrast with the out-of-range
    // ones.
    P("move 3 to 0: %d", (int)SendMessage(tb, TB_MOVEBUTTON, 3, 0));
    Order(tb, "after");
    // Here the source index 7 is the one past the end rather than the target.
    P("move 7 to 0: %d", (int)SendMessage(tb, TB_MOVEBUTTON, 7, 0));
    Order(tb, "after");
    DestroyWindow(top);
    return 0;
}
