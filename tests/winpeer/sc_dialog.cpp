// Dialog placement: a template without DS_CENTER (x/y as the client origin against the owner's client),
// DS_CENTER (the work area of the owner's monitor), and a message box (on its owner).
#include "peer.h"
#ifndef _WIN32
#include "platform/user/MessageBoxDialog.h"
#endif

// CbtProc takes any activated window but this one for the message box.
static HWND g_owner;
static const char* g_tag = "";

// Prints the dialog's client origin against the owner's, the frame's offset from the client
// origin, and its centre against the owner's centre and against the work area's centre; within 1
// allows for halving odd sizes.
static void Report(HWND dlg) {
    RECT d, o, dc, oc;
    GetWindowRect(dlg, &d);
    GetWindowRect(g_owner, &o);
    POINT dOrigin = {0, 0}, oOrigin = {0, 0};
    ClientToScreen(dlg, &dOrigin);
    ClientToScreen(g_owner, &oOrigin);
    GetClientRect(dlg, &dc);
    GetClientRect(g_owner, &oc);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Integer halves: a window from 60 to 561 has its centre at 310.
    long dx = (d.left + d.right) / 2, dy = (d.top + d.bottom) / 2;
    P("  %s: client origin - owner client origin = %d,%d; window - client origin = %d,%d", g_tag,
      dOrigin.x - oOrigin.x, dOrigin.y - oOrigin.y, d.left - dOrigin.x, d.top - dOrigin.y);
    P("  %s: centre - owner centre = %d,%d (within 1: %d); centre - work area centre = %d,%d (within 1: %d)",
      g_tag, dx - (o.left + o.right) / 2, dy - (o.top + o.bottom) / 2,
      labs(dx - (o.left + o.right) / 2) <= 1 && labs(dy - (o.top + o.bottom) / 2) <= 1,
      dx - (work.left + work.right) / 2, dy - (work.top + work.bottom) / 2,
      labs(dx - (work.left + work.right) / 2) <= 1 && labs(dy - (work.top + work.bottom) / 2) <= 1);
}

static INT_PTR CALLBACK DlgProc(HWND h, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    return FALSE;
}

#ifdef _WIN32
// Rounds up to a multiple of 4: an address ending in 2 becomes one ending in 4; the template
// header must start on a DWORD boundary.
static WORD* Align(WORD* p) { return (WORD*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3); }
// Widens each byte to a WORD, terminator included, and returns the place after it; only ASCII text
// comes out right.
static WORD* Str(WORD* p, const char* s) {
    do { *p++ = (WORD)*s; } while (*s++);
    return p;
}
static HWND MakeDialog(HWND owner, DWORD extra, short x, short y) {
    // One static buffer, zeroed on each call; each dialog is created from it before the next call.
    static WORD buf[1024];
    memset(buf, 0, sizeof buf);
    DLGTEMPLATE* t = (DLGTEMPLATE*)Align(buf);
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | extra;
    t->cdit = 0;
    t->x = x; t->y = y; t->cx = 160; t->cy = 60;
    // After the header come no menu, the default dialog class, the title, then, as DS_SETFONT
    // asks, the point size and the face name.
    WORD* p = (WORD*)(t + 1);
    *p++ = 0;
    *p++ = 0;
    p = Str(p, "D");
    *p++ = 8;
    p = Str(p, "MS Shell Dlg");
    return CreateDialogIndirectParam(GetModuleHandle(nullptr), t, owner, DlgProc, 0);
}
#else
static HWND MakeDialog(HWND owner, DWORD extra, short x, short y) {
    DialogTemplate t{1, (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | extra), 0, x, y, 160, 60,
                     "D", "MS Shell Dlg", 8, {}};
    return CreateDialogIndirectParam(nullptr, &t, owner, DlgProc, 0);
}
#endif

// Each activated window other than the owner is taken as the message box: it is measured, then
// posted IDOK so MessageBox returns.
static LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && (HWND)wp != g_owner) {
        Report((HWND)wp);
        PostMessage((HWND)wp, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

int main() {
    PeerInit();
#ifndef _WIN32
    InstallMessageBoxDialogPresenter();
#endif
    P("scenario dialog");
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = "PeerDialogOwner";
    RegisterClass(&wc);
    g_owner = CreateWindowEx(0, "PeerDialogOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 500, 400,
                             nullptr, nullptr, nullptr, nullptr);
    Pump();
    P("template at 10,20 without DS_CENTER");
    g_tag = "no DS_CENTER";
    // x and y are in dialog units.
    HWND d = MakeDialog(g_owner, 0, 10, 20);
    Report(d);
    DestroyWindow(d);
    P("template at 0,0 without DS_CENTER");
    g_tag = "at 0,0";
    d = MakeDialog(g_owner, 0, 0, 0);
    Report(d);
    DestroyWindow(d);
    P("DS_CENTER");
    g_tag = "DS_CENTER";
    d = MakeDialog(g_owner, DS_CENTER, 10, 20);
    Report(d);
    DestroyWindow(d);
    P("MessageBox");
    g_tag = "MessageBox";
    // The hook covers this thread only, and only for the MessageBox call.
    HHOOK hook = SetWindowsHookEx(WH_CBT, CbtProc, nullptr, GetCurrentThreadId());
    int r = MessageBox(g_owner, "Question?", "Q", MB_OK);
    UnhookWindowsHookEx(hook);
    P("  answer %d", r);
    DestroyWindow(g_owner);
    return 0;
}
