// Controls' colours and sizes: which WM_CTLCOLOR* check boxes, radio buttons and group boxes ask for, a list
// box's height with and without LBS_NOINTEGRALHEIGHT, and an edit with WS_BORDER's client area and border.
#include "peer.h"
#ifndef _WIN32
#include "platform/user/ListBox.h"
#endif

// Set only while a button paints, so requests made during creation are not printed.
static bool g_log = false;
static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The WM_CTLCOLOR* messages are consecutive, so this range catches every one of them.
    if (g_log && msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
        char cls[64] = "";
        GetClassName((HWND)lp, cls, sizeof cls);
        P("  %s from %s id %d", MsgName(msg), cls, GetDlgCtrlID((HWND)lp));
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Invalidates with erase and paints at once, so the colour requests arrive before Paint returns.
static void Paint(HWND w) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
}

int main() {
    PeerInit();
    P("scenario ctlsize");
    WNDCLASS wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "PeerCtlParent";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerCtlParent", "ctl", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
    struct Kind {
        DWORD style;
        const char* name;
    } kinds[] = {{BS_AUTOCHECKBOX, "checkbox"}, {BS_AUTORADIOBUTTON, "radio"}, {BS_GROUPBOX, "groupbox"},
                 {BS_PUSHBUTTON, "push"}};
    // Each button gets its own id, 10 to 13, printed with the request it causes.
    int id = 10;
    for (const Kind& k : kinds) {
        HWND b = CreateWindowEx(0, "BUTTON", k.name, WS_CHILD | WS_VISIBLE | k.style, 10, 10, 120, 40, top,
                                (HMENU)(INT_PTR)id, nullptr, nullptr);
        SendMessage(b, WM_SETFONT, (WPARAM)font, 0);
        // Pumped first so painting from creation is over before logging starts.
        Pump();
        P("paint %s", k.name);
        g_log = true;
        Paint(b);
        g_log = false;
        DestroyWindow(b);
        ++id;
    }

    P("list box heights");
    const int heights[] = {100, 101, 107, 120};
    for (int noIntegral = 0; noIntegral < 2; ++noIntegral)
        for (int hgt : heights) {
            HWND lb = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER |
                                                           (noIntegral ? LBS_NOINTEGRALHEIGHT : 0),
                                     10, 10, 150, hgt, top, (HMENU)30, nullptr, nullptr);
            int item = (int)SendMessage(lb, LB_GETITEMHEIGHT, 0, 0);
            RECT w, c;
            GetWindowRect(lb, &w);
            GetClientRect(lb, &c);
            // The client height is split into whole rows and a rest: with a 16-pixel item, for
            // example, a client of 98 prints 6 rows + 2.
            P("  noIntegral=%d asked %d: window %ld, client %ld = %ld rows + %ld", noIntegral, hgt, w.bottom - w.top,
              c.bottom, c.bottom / item, c.bottom % item);
            // Grown by 9 pixels to see whether a resize is rounded as creation is.
            SetWindowPos(lb, nullptr, 0, 0, 150, hgt + 9, SWP_NOMOVE | SWP_NOZORDER);
            GetWindowRect(lb, &w);
            GetClientRect(lb, &c);
            P("    resized to %d: window %ld, client %ld rows %ld rest %ld", hgt + 9, w.bottom - w.top, c.bottom,
              c.bottom / item, c.bottom % item);
            DestroyWindow(lb);
        }

    P("edit with WS_BORDER");
    HWND e = CreateWindowEx(0, "EDIT", "text", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 24,
                            top, (HMENU)40, nullptr, nullptr);
    RECT w, c;
    GetWindowRect(e, &w);
    GetClientRect(e, &c);
    P("  window %ldx%ld client %ldx%ld style has WS_BORDER=%d", w.right - w.left, w.bottom - w.top, c.right,
      c.bottom, (GetWindowLong(e, GWL_STYLE) & WS_BORDER) != 0);
    // The client origin in screen terms less the window's left and top gives the width of what
    // lies outside the client.
    POINT origin = {0, 0};
    ClientToScreen(e, &origin);
    P("  client origin - window origin = %ld,%ld", origin.x - w.left, origin.y - w.top);
    Pump();
    {
        // The control's own look in a memory DC: the border is painted by the control into its client area.
        MemDC m(120, 24);
        // Only the client part is drawn into the memory DC; the pixel at 0,0 and the top edge at
        // 60,0 are compared with 60,1 just inside.
        SendMessage(e, WM_PRINTCLIENT, (WPARAM)m.dc, PRF_CLIENT);
        COLORREF corner = GetPixel(m.dc, 0, 0), inside = GetPixel(m.dc, 60, 1);
        // This COLORREF hides the window named top only inside the block; the DestroyWindow after
        // it gets the window.
        COLORREF top = GetPixel(m.dc, 60, 0);
        P("  border drawn in the client: corner differs from inside=%d top edge differs=%d", corner != inside,
          top != inside);
    }
    DestroyWindow(top);
    return 0;
}
