// Combo boxes: what a scroll-bar style does, the drop-down list's window and its list-box answers,
// heights against the font, and who is asked for colours.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/ComboBox.h"
#include "platform/user/ListBox.h"
#endif

// Set only around the paint step, so the colour requests made during creation and dropping go
// unprinted.
static bool g_log = false;
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log && (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX || msg == WM_CTLCOLORSTATIC)) {
        char cls[64] = "";
        GetClassName((HWND)lp, cls, sizeof cls);
        P("  parent %s from %s", MsgName(msg), cls);
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Returns one static buffer, so each result must be printed before the next call.
static const char* Bits(DWORD style) {
    static char buf[128];
    snprintf(buf, sizeof buf, "%s%s%s%s%s", (style & WS_CHILD) ? " CHILD" : "", (style & WS_POPUP) ? " POPUP" : "",
             (style & WS_VSCROLL) ? " VSCROLL" : "", (style & WS_BORDER) ? " BORDER" : "",
             (style & WS_VISIBLE) ? " VISIBLE" : "");
    return buf;
}

// Sizes are printed as differences from tmHeight, the measured font height; CB_GETITEMHEIGHT asks
// with -1 for the selection field and with 0 for the list's items. The list is then asked directly
// with list-box messages: item 1's text and data, and item 2's rectangle, whose top is set against
// two font heights.
static void Describe(const char* what, HWND combo, int tmHeight) {
    RECT wr, cr;
    GetWindowRect(combo, &wr);
    GetClientRect(combo, &cr);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    BOOL ok = GetComboBoxInfo(combo, &info);
    P("%s", what);
    P("  combo style:%s window %dx%d client %dx%d", Bits((DWORD)GetWindowLongPtr(combo, GWL_STYLE)),
      wr.right - wr.left, wr.bottom - wr.top, cr.right, cr.bottom);
    P("  window height - font height = %d", wr.bottom - wr.top - tmHeight);
    P("  field item height - font height = %d, list item height - font height = %d",
      (int)SendMessage(combo, CB_GETITEMHEIGHT, (WPARAM)-1, 0) - tmHeight,
      (int)SendMessage(combo, CB_GETITEMHEIGHT, 0, 0) - tmHeight);
    P("  info ok=%d item %d,%d-%d,%d button %d,%d-%d,%d edit=%d list=%d", ok, info.rcItem.left,
      info.rcItem.top, info.rcItem.right, info.rcItem.bottom, info.rcButton.left, info.rcButton.top,
      info.rcButton.right, info.rcButton.bottom, info.hwndItem != nullptr, info.hwndList != nullptr);
    // Without a list window from GetComboBoxInfo the list-box questions are skipped.
    HWND list = info.hwndList;
    if (!list)
        return;
    char cls[64] = "";
    GetClassName(list, cls, sizeof cls);
    P("  list class %s style:%s", cls, Bits((DWORD)GetWindowLongPtr(list, GWL_STYLE)));
    P("  list LB_GETCOUNT=%d LB_GETCURSEL=%d", (int)SendMessage(list, LB_GETCOUNT, 0, 0),
      (int)SendMessage(list, LB_GETCURSEL, 0, 0));
    char text[64] = "";
    LRESULT n = SendMessage(list, LB_GETTEXT, 1, (LPARAM)text);
    P("  list LB_GETTEXT(1)=%d '%s' LB_GETTEXTLEN(1)=%d", (int)n, n > 0 ? text : "",
      (int)SendMessage(list, LB_GETTEXTLEN, 1, 0));
    RECT ir = {};
    LRESULT r = SendMessage(list, LB_GETITEMRECT, 2, (LPARAM)&ir);
    P("  list LB_GETITEMRECT(2)=%d top-2*font=%d height-font=%d", (int)r, ir.top - 2 * tmHeight,
      ir.bottom - ir.top - tmHeight);
    P("  list LB_GETITEMDATA(1)=%d", (int)SendMessage(list, LB_GETITEMDATA, 1, 0));
}

// Called while the list shows; LB_GETTOPINDEX tells which item is first in view.
static void Dropped(HWND combo) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    HWND list = info.hwndList;
    RECT wr, cr;
    GetWindowRect(list, &wr);
    GetClientRect(list, &cr);
    P("  dropped list style:%s", Bits((DWORD)GetWindowLongPtr(list, GWL_STYLE)));
    P("  dropped list window %dx%d client %dx%d top=%d", wr.right - wr.left, wr.bottom - wr.top, cr.right,
      cr.bottom, (int)SendMessage(list, LB_GETTOPINDEX, 0, 0));
}

int main() {
    PeerInit();
    P("scenario combo");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerComboParent";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerComboParent", "c", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    // Height -13 asks for a character height of 13 pixels; tmHeight, measured from a DC with the
    // font selected, is the value every size is compared with.
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Liberation Mono");
    HDC dc = GetDC(top);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(top, dc);
    int fh = tm.tmHeight;

    // Four runs: each kind with and without WS_VSCROLL; each combo is destroyed before the next,
    // so id 100 is reused.
    const DWORD kinds[] = {CBS_DROPDOWNLIST, CBS_DROPDOWN};
    const char* names[] = {"dropdownlist", "dropdown"};
    for (int k = 0; k < 2; ++k) {
        for (int vs = 0; vs < 2; ++vs) {
            // The 120-pixel height is the one the dropped list is asked to take.
            HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | kinds[k] | (vs ? WS_VSCROLL : 0), 10,
                                    10, 150, 120, top, (HMENU)100, nullptr, nullptr);
            SendMessage(c, WM_SETFONT, (WPARAM)font, TRUE);
            const char* items[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta",
                                   "Iota", "Kappa", "Lambda", "Mu"};
            for (int i = 0; i < 12; ++i) {
                SendMessage(c, CB_ADDSTRING, 0, (LPARAM)items[i]);
                // Item i carries 50 + i, so item 1's data reads 51 in Describe.
                SendMessage(c, CB_SETITEMDATA, i, 50 + i);
            }
            SendMessage(c, CB_SETCURSEL, 3, 0);
            char what[64];
            snprintf(what, sizeof what, "%s%s", names[k], vs ? " with WS_VSCROLL" : "");
            Describe(what, c, fh);
            P("  drop (12 items, 120 px asked)");
            SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
            Dropped(c);
            SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
            Pump();
            P("  drop (3 items)");
            // Deleting from the end keeps the lower indices in place: indices 11 down to 3 go,
            // leaving the three items 0 to 2.
            for (int i = 11; i >= 3; --i)
                SendMessage(c, CB_DELETESTRING, i, 0);
            SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
            Dropped(c);
            SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
            Pump();
            P("  paint");
            g_log = true;
            InvalidateRect(c, nullptr, TRUE);
            UpdateWindow(c);
            COMBOBOXINFO info = {};
            info.cbSize = sizeof info;
            GetComboBoxInfo(c, &info);
            // When GetComboBoxInfo names a field window, that window is painted by itself as well,
            // so its own colour request is logged.
            if (info.hwndItem) {
                InvalidateRect(info.hwndItem, nullptr, TRUE);
                UpdateWindow(info.hwndItem);
            }
            g_log = false;
            DestroyWindow(c);
            Pump();
        }
    }
    // A fresh drop-down list combo: the field's item height is set to 20 and the window height
    // read back to see what the combo did with it.
    P("CB_SETITEMHEIGHT(-1, 20)");
    HWND c = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 120, top,
                            (HMENU)100, nullptr, nullptr);
    SendMessage(c, WM_SETFONT, (WPARAM)font, TRUE);
    SendMessage(c, CB_SETITEMHEIGHT, (WPARAM)-1, 20);
    RECT wr;
    GetWindowRect(c, &wr);
    P("  window height %d, field item height %d", wr.bottom - wr.top,
      (int)SendMessage(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0));
    DestroyWindow(c);
    // The windows go before the font, so none still refers to it when it is deleted.
    DestroyWindow(top);
    DeleteObject(font);
    return 0;
}
