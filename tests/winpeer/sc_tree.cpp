// Tree view: the caret after deleting everything, the notifications of deleting the selected item, and
// the order of NM_CLICK and the selection for a click on a label and on an expand button.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/TreeView.h"
#endif

// Gates all logging, so notifications sent while the tree is created and filled are not printed;
// it is set just before the first selection.
static bool g_log = false;
// Receives the tree's WM_NOTIFY. Only the six codes named in the switch are printed; every other
// notification returns 0 without reaching DefWindowProc.
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && msg == WM_NOTIFY) {
        NMHDR* hdr = (NMHDR*)lp;
        int code = (int)hdr->code;
        const char* name = nullptr;
        switch (code) {
            case -2: name = "NM_CLICK"; break;
            case -401: name = "TVN_SELCHANGING"; break;
            case -402: name = "TVN_SELCHANGED"; break;
            case -405: name = "TVN_ITEMEXPANDING"; break;
            case -406: name = "TVN_ITEMEXPANDED"; break;
            case -409: name = "TVN_DELETEITEM"; break;
            default: break;
        }
        if (!name)
            return 0;
        // Codes -401..-409 are the tree-view notifications, whose lParam is an NMTREEVIEW. Items
        // are shown by the lParam that Add stored, not by handle. NM_CLICK carries only an NMHDR,
        // so only its name is printed.
        if (code <= -401 && code >= -409) {
            NMTREEVIEW* nm = (NMTREEVIEW*)lp;
            P("  %s old=%ld new=%ld", name, code == -409 || code <= -401 ? (long)nm->itemOld.lParam : 0L,
              (long)nm->itemNew.lParam);
        } else {
            P("  %s", name);
        }
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Appends the item as the last child of `under`. It stores `param` so that logs and CaretParam can
// name items by number (a=1, b=2, b1=21, c=3).
static HTREEITEM Add(HWND tree, HTREEITEM under, const char* text, LPARAM param) {
    TVINSERTSTRUCT ins = {};
    ins.hParent = under;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = (char*)text;
    ins.item.lParam = param;
    return (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
}

// Returns 0 when there is no caret item; no item uses 0, so 0 in the log means no caret.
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

// The release is posted before the press is sent, so it is already queued while the tree handles
// the press, as with a quick click. Pump runs afterwards.
static void Click(HWND tree, int x, int y) {
    LPARAM at = MAKELPARAM(x, y);
    PostMessage(tree, WM_LBUTTONUP, 0, at);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Pump();
}

// TVM_GETITEMRECT reads the item handle from the start of the RECT on input. TRUE asks for the
// rectangle of the label text only.
static RECT TextRect(HWND tree, HTREEITEM item) {
    RECT r;
    memcpy(&r, &item, sizeof item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&r);
    return r;
}

int main() {
    PeerInit();
    P("scenario tree");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "PeerTreeParent";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerTreeParent", "tree", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr,
                              nullptr, nullptr, nullptr);
    HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                                       TVS_LINESATROOT,
                               0, 0, 300, 240, top, (HMENU)9, nullptr, nullptr);
    // The tree gets focus before any items exist, so focusing it cannot itself select one.
    SetFocus(tree);
    Pump();

    HTREEITEM a = Add(tree, TVI_ROOT, "a", 1);
    HTREEITEM b = Add(tree, TVI_ROOT, "b", 2);
    Add(tree, b, "b1", 21);
    HTREEITEM c = Add(tree, TVI_ROOT, "c", 3);
    (void)a;
    P("select a");
    g_log = true;
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    P("delete the selected a");
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)a);
    P("  caret=%ld", CaretParam(tree));

    P("click the label of c");
    RECT rc = TextRect(tree, c);
    // Three pixels inside the label's left edge, on its vertical middle, so the click lands on the
    // text.
    Click(tree, rc.left + 3, (rc.top + rc.bottom) / 2);
    P("  caret=%ld", CaretParam(tree));

    P("click the expand button of b");
    RECT rb = TextRect(tree, b);
    int indent = (int)SendMessage(tree, TVM_GETINDENT, 0, 0);
    // The expand button sits in the indent column left of the label, and this aims at that
    // column's middle. For example, with indent 19 and a label left edge of 40, x = 40 - 9 - 1 =
    // 30.
    Click(tree, rb.left - indent / 2 - 1, (rb.top + rb.bottom) / 2);
    P("  caret=%ld", CaretParam(tree));

    P("delete the root");
    // TVI_ROOT deletes every item. The count and the caret then show what is left.
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
    P("  caret=%ld count=%ld", CaretParam(tree), (long)SendMessage(tree, TVM_GETCOUNT, 0, 0));
    // Checks the raw handle, since CaretParam returns 0 both for no caret and for an item whose
    // param is 0.
    P("  caret handle null=%d", SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0) == 0);
    g_log = false;
    DestroyWindow(top);
    return 0;
}
