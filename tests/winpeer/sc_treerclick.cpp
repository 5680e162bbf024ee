// Tree view: what a right press and a right double click on an item send, with the parent answering
// NM_RCLICK with 0 (not handled) and with 1 (handled), and what reaches the tree's own procedure.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/TreeView.h"
#endif

// Gates logging in both procedures, so creating the tree, adding the items and the first selection
// print nothing.
static bool g_log = false;
// What ParentProc returns for NM_RCLICK; the loop in main sets it to 0 and then to 1.
static LRESULT g_rclickAnswer = 0;
// The tree's own procedure, saved when the tree is subclassed, so TreeSpy can forward every
// message to it.
static WNDPROC g_treeProc = nullptr;

// Answers NM_RCLICK with g_rclickAnswer and every other WM_NOTIFY with 0, without reaching
// DefWindowProc.
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && msg == WM_NOTIFY) {
        NMHDR* hdr = (NMHDR*)lp;
        int code = (int)hdr->code;
        if (code == -5) {
            P("  parent NM_RCLICK -> %ld", (long)g_rclickAnswer);
            return g_rclickAnswer;
        }
        if (code == -2)
            P("  parent NM_CLICK");
        if (code == -402)
            P("  parent TVN_SELCHANGED");
        if (code == -3)
            P("  parent NM_DBLCLK");
        if (code == -6)
            P("  parent NM_RDBLCLK");
        return 0;
    }
    if (g_log && msg == WM_CONTEXTMENU)
        P("  parent WM_CONTEXTMENU from tree=%d", (HWND)wp != h);
    return DefWindowProc(h, msg, wp, lp);
}

// Logs each right-button and context-menu message on entry, then forwards it to the tree's own
// procedure. For the press and the double click it logs again on return, so parent notifications
// sent while the tree handles them appear between the two lines.
static LRESULT CALLBACK TreeSpy(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK || msg == WM_CONTEXTMENU))
        P("  tree %s", msg == WM_RBUTTONDOWN ? "WM_RBUTTONDOWN" : msg == WM_RBUTTONUP ? "WM_RBUTTONUP" :
                       msg == WM_RBUTTONDBLCLK ? "WM_RBUTTONDBLCLK" : "WM_CONTEXTMENU");
    LRESULT r = CallWindowProc(g_treeProc, h, msg, wp, lp);
    if (g_log && (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK))
        P("  tree returned from %s", msg == WM_RBUTTONDOWN ? "WM_RBUTTONDOWN" : "WM_RBUTTONDBLCLK");
    return r;
}

static HTREEITEM Add(HWND tree, HTREEITEM under, const char* text, LPARAM param) {
    TVINSERTSTRUCT ins = {};
    ins.hParent = under;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = (char*)text;
    ins.item.lParam = param;
    return (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
}

static RECT TextRect(HWND tree, HTREEITEM item) {
    RECT r;
    memcpy(&r, &item, sizeof item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
    return r;
}

static long CaretParam(HWND tree) {
    HTREEITEM h = (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!h)
        return 0;
    TVITEM it = {};
    it.mask = TVIF_PARAM;
    it.hItem = h;
    SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it);
    return (long)it.lParam;
}

// The press (or double click) sent with its release already queued, as a quick click comes.
static void Right(HWND tree, UINT msg, POINT p) {
    LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessage(tree, WM_RBUTTONUP, 0, at);
    SendMessage(tree, msg, MK_RBUTTON, at);
    Pump();
}

int main() {
    PeerInit();
    P("scenario treerclick");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "PeerTreeRParent";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerTreeRParent", "tree", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr,
                              nullptr, nullptr, nullptr);
    HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                                       TVS_LINESATROOT,
                               0, 0, 300, 240, top, (HMENU)9, nullptr, nullptr);
    // Subclassed before focus and items, so TreeSpy sees every later message.
    g_treeProc = (WNDPROC)SetWindowLongPtr(tree, GWLP_WNDPROC, (LONG_PTR)TreeSpy);
    SetFocus(tree);
    Pump();
    HTREEITEM a = Add(tree, TVI_ROOT, "alpha", 1);
    HTREEITEM b = Add(tree, TVI_ROOT, "beta", 2);
    // Alpha is selected first, so a right press that moves the caret shows it changing from 1 to
    // 2.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    RECT rb = TextRect(tree, b);
    POINT onB{rb.left + 3, (rb.top + rb.bottom) / 2};
    // Sixty pixels below beta's label, where no item exists since there are only two.
    POINT below{20, rb.bottom + 60};
    g_log = true;
    // The same three actions run once with each answer, so the logs for 0 and for 1 can be
    // compared line by line.
    for (LRESULT answer : {(LRESULT)0, (LRESULT)1}) {
        g_rclickAnswer = answer;
        P("answer %ld: right press on beta", (long)answer);
        Right(tree, WM_RBUTTONDOWN, onB);
        P("  caret=%ld", CaretParam(tree));
        P("answer %ld: right double click on beta", (long)answer);
        Right(tree, WM_RBUTTONDBLCLK, onB);
        P("  caret=%ld", CaretParam(tree));
        P("answer %ld: right double click below the items", (long)answer);
        Right(tree, WM_RBUTTONDBLCLK, below);
    }
    g_log = false;
    DestroyWindow(top);
    return 0;
}
