// What a group box paints of its rectangle, without and with a label: printed into a red memory DC, the
// red left shows what it leaves to the controls it frames.
#include "peer.h"

int main() {
    PeerInit();
    P("scenario groupbox");
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "PeerGbParent";
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "PeerGbParent", "g", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                              nullptr, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (const char* label : {"", "G"}) {
    P("label '%s'", label);
    HWND gb = CreateWindowEx(0, "Button", label, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 5, 24, 20, top,
                             (HMENU)31, nullptr, nullptr);
    Pump();
    MemDC m(24, 20);
    RECT r = {0, 0, 24, 20};
    FillRect(m.dc, &r, red);
    SendMessage(gb, WM_ERASEBKGND, (WPARAM)m.dc, 0);
    DumpPixels("after WM_ERASEBKGND", m);
    FillRect(m.dc, &r, red);
    SendMessage(gb, WM_PRINTCLIENT, (WPARAM)m.dc, PRF_CLIENT);
    DumpPixels("after WM_PRINTCLIENT", m);
    FillRect(m.dc, &r, red);
    SendMessage(gb, WM_PAINT, (WPARAM)m.dc, 0);
    DumpPixels("after WM_PAINT(dc)", m);
    DestroyWindow(gb);
    }
    DeleteObject(red);
    DestroyWindow(top);
    return 0;
}
