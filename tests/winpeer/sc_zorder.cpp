// Top-level z-order with owned windows: where an owned tool window stands against its owner after the
// owner is shown, raised, activated, minimised and restored, and which window WindowFromPoint finds
// where the two overlap; an unowned window raised between them; an owned window of an owned window.
#include "peer.h"

static HWND g_owner, g_tool, g_sub, g_other;

static const char* Name(HWND h) {
    if (!h)
        return "null";
    if (h == g_owner)
        return "owner";
    if (h == g_tool)
        return "tool";
    if (h == g_sub)
        return "sub";
    if (h == g_other)
        return "other";
    return "?";
}

static BOOL CALLBACK Collect(HWND h, LPARAM lp) {
    std::string& out = *(std::string*)lp;
    const char* n = Name(h);
    if (strcmp(n, "?") != 0) {
        if (!out.empty())
            out += " ";
        out += n;
        if (!IsWindowVisible(h))
            out += "(hidden)";
    }
    return TRUE;
}

// The z-order of the scenario's windows, top first, and the window found at a point inside the tool
// window where it overlaps the owner.
static void Z(const char* what) {
    std::string order;
    EnumWindows(Collect, (LPARAM)&order);
    POINT in = {260, 210};
    P("%s: z [%s] at-tool %s active %s", what, order.c_str(), Name(WindowFromPoint(in)), Name(GetActiveWindow()));
}

static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SHOWWINDOW && (h == g_tool || h == g_sub))
        P("  %s WM_SHOWWINDOW %d status %d", Name(h), (int)wp, (int)lp);
    return DefWindowProc(h, msg, wp, lp);
}

int main() {
    PeerInit();
    P("scenario zorder");
    WNDCLASS wc = {};
    wc.lpfnWndProc = Proc;
#ifdef _WIN32
    wc.hInstance = GetModuleHandle(nullptr);
#endif
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = "PeerZ";
    RegisterClass(&wc);
    // The frame is created hidden; its floating tool window is made and shown before it (as a restart
    // puts back a floating bar while the frame is still hidden).
    g_owner = CreateWindowEx(0, "PeerZ", "owner", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    g_tool = CreateWindowEx(WS_EX_TOOLWINDOW, "PeerZ", "tool", WS_POPUP | WS_CAPTION, 200, 180, 150, 80, g_owner,
                            nullptr, nullptr, nullptr);
    ShowWindow(g_tool, SW_SHOWNA);
    Z("tool shown, owner hidden");
    ShowWindow(g_owner, SW_SHOW);
    Z("owner shown");
    SetWindowPos(g_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Z("owner SetWindowPos HWND_TOP");
    SetWindowPos(g_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("owner SetWindowPos HWND_TOP noactivate");
    BringWindowToTop(g_owner);
    Z("owner BringWindowToTop");
    SetWindowPos(g_tool, g_owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("tool put after owner");
    SetWindowPos(g_tool, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("tool put at bottom");

    g_other = CreateWindowEx(0, "PeerZ", "other", WS_OVERLAPPEDWINDOW, 150, 150, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    ShowWindow(g_other, SW_SHOW);
    Z("other shown");
    SetActiveWindow(g_owner);
    Z("owner activated");
    SetWindowPos(g_other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("other raised noactivate");
    SetWindowPos(g_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("owner raised noactivate");
    SetWindowPos(g_owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("owner put at bottom");
    SetWindowPos(g_owner, g_other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("owner put after other");

    g_sub = CreateWindowEx(WS_EX_TOOLWINDOW, "PeerZ", "sub", WS_POPUP | WS_CAPTION, 240, 200, 60, 40, g_tool,
                           nullptr, nullptr, nullptr);
    ShowWindow(g_sub, SW_SHOWNA);
    Z("sub shown");
    SetWindowPos(g_owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Z("owner raised with sub");
    SetWindowPos(g_tool, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Z("tool raised");

    ShowWindow(g_owner, SW_MINIMIZE);
    Pump();
    Z("owner minimised");
    ShowWindow(g_owner, SW_RESTORE);
    Pump();
    Z("owner restored");
    ShowWindow(g_owner, SW_MAXIMIZE);
    Pump();
    Z("owner maximised");
    ShowWindow(g_owner, SW_HIDE);
    Z("owner hidden");
    ShowWindow(g_owner, SW_SHOW);
    Z("owner shown again");
    DestroyWindow(g_other);
    g_other = nullptr;
    DestroyWindow(g_owner);
    P("end");
    return 0;
}
