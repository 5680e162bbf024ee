// Column widths of a report list view and what its parent hears of them: a width set with
// LVM_SETCOLUMNWIDTH (a number and LVSCW_AUTOSIZE), HDM_SETITEM sent to the header, and a double click
// on a divider of the header (as messages and as real input). The parent logs the header notifications
// that reach it (HDN_ITEMCHANGING/CHANGED with the width, HDN_DIVIDERDBLCLICK, HDN_BEGINTRACK and
// HDN_ENDTRACK) with the column widths the list gives when each arrives.
#include "peer.h"

// Set once the list exists. Width reads it, and so do both loggers through Width, so logging must
// not start before it is set.
static HWND g_list = nullptr;
// Gates both loggers. It is off while the columns and rows are filled, and on only between the
// start widths and the last widths.
static bool g_log = false;

static int Width(int col) {
    return (int)SendMessage(g_list, LVM_GETCOLUMNWIDTH, col, 0);
}

// Maps a header notification code to its name, and each name covers two codes. Any other code
// yields nullptr, which LogHeaderNotify takes as "do not log".
static const char* HeaderCode(int code) {
    switch (code) {
        case -300: case -320: return "HDN_ITEMCHANGING";
        case -301: case -321: return "HDN_ITEMCHANGED";
        case -302: case -322: return "HDN_ITEMCLICK";
        case -303: case -323: return "HDN_ITEMDBLCLICK";
        case -305: case -325: return "HDN_DIVIDERDBLCLICK";
        case -306: case -326: return "HDN_BEGINTRACK";
        case -307: case -327: return "HDN_ENDTRACK";
        case -308: case -328: return "HDN_TRACK";
        default: return nullptr;
    }
}

// Prints one notification with the column width the list reports at that moment. Each line
// therefore shows whether the list has already taken a new width when the notice arrives.
static void LogHeaderNotify(const char* who, LPARAM lp) {
    NMHDR* hdr = (NMHDR*)lp;
    const char* name = HeaderCode((int)hdr->code);
    if (!name)
        return;
    // The NMHEADER cast is made only after the code names a header notification. cxy is printed
    // only when pitem carries HDI_WIDTH, and a negative item prints -1 instead of querying the
    // list.
    NMHEADER* nm = (NMHEADER*)lp;
    if (nm->pitem && (nm->pitem->mask & HDI_WIDTH))
        P("  %s: %s item=%d cxy=%d (list width now %d)", who, name, nm->iItem, nm->pitem->cxy, Width(nm->iItem));
    else
        P("  %s: %s item=%d (list width now %d)", who, name, nm->iItem, nm->iItem >= 0 ? Width(nm->iItem) : -1);
}

static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Every logged WM_NOTIFY returns 0 without reaching DefWindowProc. For HDN_ITEMCHANGING a zero
    // return lets the change go ahead.
    if (msg == WM_NOTIFY && g_log) {
        LogHeaderNotify("parent", lp);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// The list itself, subclassed: what its header tells it.
static WNDPROC g_listProc = nullptr;
static LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Logs first and then always forwards to the list's own procedure, so the subclass only
    // observes what the header tells its list.
    if (msg == WM_NOTIFY && g_log)
        LogHeaderNotify("list", lp);
    return CallWindowProc(g_listProc, h, msg, wp, lp);
}

static void Wait(int ms) {
    // Compares through a signed difference so the loop still ends when the tick count wraps. For
    // example, end 5 (after a wrap) minus now 0xFFFFFFF0 gives 21, which is still positive, so the
    // wait goes on.
    DWORD end = GetTickCount() + (DWORD)ms;
    while ((int)(end - GetTickCount()) > 0) {
        Pump();
        Sleep(10);
    }
    // A last Pump drains whatever arrived during the final sleep.
    Pump();
}

static void Widths(const char* tag) {
    P("%s: widths %d %d %d", tag, Width(0), Width(1), Width(2));
}

int main() {
    PeerInit();
    P("scenario header");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerHdParent";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerHdParent", "hd", WS_POPUP | WS_VISIBLE, 0, 0, 520, 300, nullptr, nullptr,
                              nullptr, nullptr);
    g_list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 500, 200, top,
                            (HMENU)7, nullptr, nullptr);
    const char* captions[] = {"A", "Line", "Content"};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN lc = {};
        lc.mask = LVCF_TEXT | LVCF_WIDTH;
        lc.cx = 40;
        lc.pszText = (char*)captions[c];
        SendMessage(g_list, LVM_INSERTCOLUMN, c, (LPARAM)&lc);
    }
    const char* cells[] = {"1", "1055433", "a long line of the log"};
    for (int r = 0; r < 3; ++r) {
        LVITEM li = {};
        li.mask = LVIF_TEXT;
        li.iItem = r;
        li.pszText = (char*)cells[0];
        SendMessage(g_list, LVM_INSERTITEM, 0, (LPARAM)&li);
        for (int c = 1; c < 3; ++c) {
            LVITEM si = {};
            si.iSubItem = c;
            si.pszText = (char*)cells[c];
            SendMessage(g_list, LVM_SETITEMTEXT, r, (LPARAM)&si);
        }
    }
    // Subclassed only after the rows are filled. g_listProc must hold the old procedure before any
    // message reaches ListProc.
    g_listProc = (WNDPROC)SetWindowLongPtr(g_list, GWLP_WNDPROC, (LONG_PTR)ListProc);
    // Lets the windows finish their startup messages before the first widths are read.
    Wait(100);
    HWND header = (HWND)SendMessage(g_list, LVM_GETHEADER, 0, 0);
    Widths("start");
    g_log = true;

    P("LVM_SETCOLUMNWIDTH 1 to 70");
    SendMessage(g_list, LVM_SETCOLUMNWIDTH, 1, 70);
    Widths("after");

    P("LVM_SETCOLUMNWIDTH 1 LVSCW_AUTOSIZE");
    SendMessage(g_list, LVM_SETCOLUMNWIDTH, 1, (LPARAM)LVSCW_AUTOSIZE);
    Widths("after");

    P("HDM_SETITEM 1 width 45");
    HDITEM hi = {};
    hi.mask = HDI_WIDTH;
    hi.cxy = 45;
    SendMessage(header, HDM_SETITEM, 1, (LPARAM)&hi);
    Widths("after");

    // The divider at the right edge of column 1, as the mouse sends a double click to the header.
    RECT r1;
    SendMessage(header, HDM_GETITEMRECT, 1, (LPARAM)&r1);
    // The point is the right edge of column 1 at half its height, where a double click on the
    // divider lands. With widths 40 and 45 this is x 85.
    LPARAM at = MAKELPARAM(r1.right, (r1.top + r1.bottom) / 2);
    P("double click on divider 1 (messages)");
    // The four messages follow the order in which a double click arrives: down, up, double click,
    // up.
    SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(header, WM_LBUTTONUP, 0, at);
    SendMessage(header, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessage(header, WM_LBUTTONUP, 0, at);
    Wait(50);
    Widths("after");

    P("HDM_SETITEM 1 width 45 again");
    // Restores width 45, so the real-input double click starts from the same state as the message
    // one.
    SendMessage(header, HDM_SETITEM, 1, (LPARAM)&hi);
    Widths("after");
    SendMessage(header, HDM_GETITEMRECT, 1, (LPARAM)&r1);
    POINT s = {r1.right, (r1.top + r1.bottom) / 2};
    // The point is converted to screen coordinates because the cursor is placed in screen
    // coordinates.
    ClientToScreen(header, &s);
    P("double click on divider 1 (real input)");
#ifdef _WIN32
    SetCursorPos(s.x, s.y);
    // The four events carry no coordinates, so they act at the cursor just placed. Even indexes
    // press and odd ones release, giving down, up, down, up.
    INPUT in[4] = {};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = (i % 2) ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    SendInput(4, in, sizeof(INPUT));
#else
    PostMouseInput(WM_LBUTTONDOWN, s, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, s, 0);
    PostMouseInput(WM_LBUTTONDOWN, s, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, s, 0);
#endif
    // A longer wait than after the sent messages, because this input has to pass through the queue
    // before the header sees it.
    Wait(200);
    Widths("after");
    // Logging stops before teardown, so notifications sent during destruction are not printed.
    g_log = false;
    DestroyWindow(top);
    P("end");
    return 0;
}
