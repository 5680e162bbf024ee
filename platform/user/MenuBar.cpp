// The menu bar of a top-level window: layout in its non-client area, drawing, and the loop that opens
// its popups by click, Alt, F10 and mnemonics (moving between popups with Left and Right).
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/user/Menu.h"
#include "platform/user/UserInternal.h"

namespace user {
namespace {
// The bar's height is the row count times this, so a menu that wraps to two rows takes 38 pixels
// (MenuBarHeight, UpdateMenuBarRows).
constexpr int kRowHeight = 19;     // one row of items
// An item's width is its text width plus twice this: text 30 pixels wide gives a 44-pixel item.
constexpr int kItemPadding = 7;    // blank on each side of an item's text
// With the MDI child's buttons shown, items start this far from the bar's left edge; Geometry puts
// the icon at 2 to 18 inside that space.
constexpr int kMdiIconWidth = 20;  // a maximised MDI child's system-menu icon at the start of the bar

// One window's highlight state, read by DrawMenuBarInto; a window with no entry in g_bars draws
// with nothing lit.
struct BarState {
    int hot = -1;   // highlighted item (keyboard mode)
    int open = -1;  // item whose popup is open
    // Set only while RunKeyboardLoop runs; SetBarState drops the entry once hot and open are both
    // -1 and this is false.
    bool keyboard = false;
};
// Guards g_bars only and is separate from Lock(); SetBarState lets go of it before redrawing
// because drawing takes it again.
std::mutex g_barMutex;
// Keyed by frame window; SetMenu erases the entry so that a new menu starts with nothing lit.
std::map<HWND, BarState> g_bars;

// Layout and drawing both select this stock font, so the measured widths match the drawn text.
HFONT MenuFont() {
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Asks for the length first, then fills a buffer one larger for the terminator; the resize trims
// to the count copied, and a result of zero or less gives an empty string.
std::string ItemText(HMENU menu, int index) {
    int n = GetMenuString(menu, (UINT)index, nullptr, 0, MF_BYPOSITION);
    std::string s((size_t)n + 1, '\0');
    n = GetMenuString(menu, (UINT)index, s.data(), n + 1, MF_BYPOSITION);
    s.resize((size_t)std::max(0, n));
    return s;
}

// Measures without drawing (DT_CALCRECT); without DT_NOPREFIX an ampersand marker takes no width,
// so "&File" measures like "File".
int TextWidthNoPrefix(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.c_str(), (int)text.size(), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// The maximised MDI child whose buttons the bar of `hwnd` shows, or null.
HWND MaximizedMdiChild(HWND hwnd) {
    // The frame keeps its maximised child in a window property; a child that is gone or no longer
    // zoomed gives null.
    HWND child = (HWND)GetProp(hwnd, "MdiMaximizedChild");
    return child && IsWindow(child) && IsZoomed(child) ? child : nullptr;
}

// A maximised MDI child's system menu (first, a popup without text) and its minimise, restore and close
// items (last) are drawn as the icon and buttons of the bar, not as items.
bool IsMdiDecorItem(HMENU menu, int index, int count) {
    // The first item counts as the system-menu popup only when it has no text and the menu ends
    // with the close item, so a text-less first popup in an ordinary menu stays an item.
    if (index == 0)
        return GetSubMenu(menu, 0) && ItemText(menu, 0).empty() && count > 3 &&
               GetMenuItemID(menu, count - 1) == SC_CLOSE;
    const UINT last[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    // The last three items must be minimise, restore and close in that order, and none a popup; a
    // menu of fewer than four items has no room for the system menu as well, so nothing in it is
    // decor.
    if (index < count - 3 || count < 4)
        return false;
    for (int k = 0; k < 3; ++k)
        if (GetMenuItemID(menu, count - 3 + k) != last[k] || GetSubMenu(menu, count - 3 + k))
            return false;
    return true;
}

// Item rectangles in coordinates of the bar's own top-left, rows wrapped at `width`.
std::vector<RECT> LayoutItems(HMENU menu, int width, bool mdiButtons, int* rows) {
    std::vector<RECT> out;
    int count = GetMenuItemCount(menu);
    // An empty menu, or a failed count of -1, still reserves one row.
    if (count <= 0) {
        *rows = 1;
        return out;
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // With MDI buttons the items run between the 20-pixel icon and a 52-pixel strip on the right
    // for the three buttons: width 400 gives x from 20 to 348.
    int left = mdiButtons ? kMdiIconWidth : 0;
    int right = width - (mdiButtons ? 3 * 16 + 4 : 0);
    int x = left, row = 0;
    for (int i = 0; i < count; ++i) {
        // Decor items get a zero-width rectangle so that indexes still match menu positions;
        // drawing skips empty rectangles, and PtInRect never matches them.
        if (IsMdiDecorItem(menu, i, count)) {
            out.push_back(RECT{x, row * kRowHeight, x, row * kRowHeight});
            continue;
        }
        int w = TextWidthNoPrefix(dc, ItemText(menu, i)) + 2 * kItemPadding;
        // An item wraps only when it is not first on its row, so an item wider than the bar takes
        // a row of its own. Example: right 348, x 300, w 60 moves the item to x 20 on the next
        // row.
        if (x > left && x + w > right) {
            ++row;
            x = left;
        }
        out.push_back(RECT{x, row * kRowHeight, x + w, row * kRowHeight + kRowHeight});
        x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    *rows = row + 1;
    return out;
}

// The bar's rectangle in window coordinates (under no lock).
bool BarRect(HWND hwnd, RECT* bar, HMENU* menu) {
    // The bar lies just above the client area. Its bottom is the top inset less the client edge (2
    // for a client edge, 1 for a static edge), and its sides are the side insets pushed out by
    // that edge. Child windows, windows without a menu and bars of zero height give false.
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || !w->menu || (w->style & WS_CHILD) || w->menuBarHeight <= 0)
        return false;
    RECT in = NonClientInsets(*w);
    int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : (w->exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    int width = w->rect.right - w->rect.left;
    int top = in.top - edge - w->menuBarHeight;
    *bar = RECT{in.left - edge, top, width - in.right + edge, top + w->menuBarHeight};
    *menu = w->menu;
    return true;
}

// Everything that hit tests and drawing need, built fresh by Geometry on each call from the
// window's data.
struct BarGeometry {
    RECT bar{};
    HMENU menu = nullptr;
    std::vector<RECT> items;  // window coordinates
    // Null unless the frame has a maximised MDI child; the mdi rectangles are set only in that
    // case.
    HWND mdiChild = nullptr;
    RECT mdiIcon{}, mdiMin{}, mdiRestore{}, mdiClose{};
};

// Lays items out at the bar's width, then moves them from bar-relative to window coordinates. The
// buttons are 16 by 14 and placed from the right: with bar right 500, close is 482 to 498, restore
// 464 to 480 and minimise 448 to 464, with no gap between minimise and restore.
bool Geometry(HWND hwnd, BarGeometry& g) {
    if (!BarRect(hwnd, &g.bar, &g.menu))
        return false;
    g.mdiChild = MaximizedMdiChild(hwnd);
    int rows = 1;
    g.items = LayoutItems(g.menu, g.bar.right - g.bar.left, g.mdiChild != nullptr, &rows);
    for (RECT& r : g.items)
        OffsetRect(&r, g.bar.left, g.bar.top);
    if (g.mdiChild) {
        g.mdiIcon = RECT{g.bar.left + 2, g.bar.top + 1, g.bar.left + 18, g.bar.top + 17};
        int top = g.bar.top + 2;
        g.mdiClose = RECT{g.bar.right - 2 - 16, top, g.bar.right - 2, top + 14};
        g.mdiRestore = RECT{g.mdiClose.left - 2 - 16, top, g.mdiClose.left - 2, top + 14};
        g.mdiMin = RECT{g.mdiRestore.left - 16, top, g.mdiRestore.left, top + 14};
    }
    return true;
}

// Returns the first item whose rectangle holds the point, as a menu position, or -1 over none of
// them (decor items included).
int ItemAtPoint(const BarGeometry& g, POINT windowPt) {
    for (size_t i = 0; i < g.items.size(); ++i)
        if (PtInRect(&g.items[i], windowPt))
            return (int)i;
    return -1;
}

// Converts to coordinates relative to the window rectangle's top-left corner, not the client area,
// to match BarGeometry.
POINT ToWindow(HWND hwnd, POINT screen) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    return POINT{screen.x - wr.left, screen.y - wr.top};
}

// Paints into the window DC outside WM_NCPAINT, then flushes the thread's pending presents so the
// change shows at once.
void RedrawBar(HWND hwnd) {
    BarGeometry g;
    if (!Geometry(hwnd, g))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    DrawMenuBarInto(hwnd, dc, g.bar);
    ReleaseDC(hwnd, dc);
    FlushPresents(GetCurrentThreadId());
}

// Passing hot -1, open -1 and keyboard false removes the entry, which draws the same as an idle
// bar and keeps g_bars small. The mutex is released before RedrawBar because DrawMenuBarInto locks
// it.
void SetBarState(HWND hwnd, int hot, int open, bool keyboard) {
    {
        std::lock_guard<std::mutex> g(g_barMutex);
        if (hot < 0 && open < 0 && !keyboard)
            g_bars.erase(hwnd);
        else
            g_bars[hwnd] = BarState{hot, open, keyboard};
    }
    RedrawBar(hwnd);
}

// The loop's link to the popup being tracked: the filter hook turns Left/Right and the mouse over
// another bar item into a switch.
struct TrackContext {
    // The frame whose bar is being tracked.
    HWND hwnd = nullptr;
    // Bar position of the open popup.
    int index = -1;
    // Item count, used to wrap Left and Right.
    int count = 0;
    // The bar item to open once the popup closes; -1 ends the open loop.
    int switchTo = -1;
    // Set by a click on the open item or beside the items, so that the loop ends with nothing
    // open.
    bool toggledOff = false;
    // This level's WH_MSGFILTER hook, handed on to CallNextHookEx.
    HHOOK hook = nullptr;
};
// Saved and restored around each TrackPopupMenu call, so that a nested track sees its own context
// and the outer one sees its own again after it.
thread_local TrackContext* t_track = nullptr;

// The message the popup is about to handle becomes an Escape, which closes it in turn, before any
// input queued after it.
void TurnIntoEscape(MSG* msg) {
    msg->message = WM_KEYDOWN;
    msg->wParam = VK_ESCAPE;
    // A repeat count of one, with no other flags.
    msg->lParam = 1;
}

// Runs for each message that the popup's modal loop filters (MSGF_MENU). Left and Right pick the
// next item with wrap-around: index 0 of 5 with Left gives (0-1+5)%5 = 4. After a message is
// rewritten to Escape, FALSE lets the popup handle it; TRUE swallows a message.
LRESULT FilterProc(int code, WPARAM wParam, LPARAM lParam) {
    TrackContext* t = t_track;
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (t && code == MSGF_MENU && msg) {
        if (msg->message == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT) &&
            t->count > 0) {
            int step = msg->wParam == VK_LEFT ? -1 : 1;
            t->switchTo = (t->index + step + t->count) % t->count;
            TurnIntoEscape(msg);
            return FALSE;
        }
        // The open popup holds the mouse: input over the bar comes addressed to it, and counts as the
        // bar's own.
        MSG seen = *msg;
        // Turns the popup's client mouse messages into the bar's non-client form when the point is
        // over the frame and hits the menu area. WM_LBUTTONDOWN becomes WM_NCLBUTTONDOWN through
        // the fixed offset between the two ranges. Only the copy changes unless an Escape follows.
        if (seen.hwnd != t->hwnd && seen.message >= WM_MOUSEMOVE && seen.message <= WM_LBUTTONDBLCLK &&
            WindowFromPoint(seen.pt) == t->hwnd &&
            SendMessage(t->hwnd, WM_NCHITTEST, 0, MAKELPARAM(seen.pt.x, seen.pt.y)) == HTMENU) {
            seen.hwnd = t->hwnd;
            seen.message = seen.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            seen.wParam = HTMENU;
        }
        bool onBar = seen.hwnd == t->hwnd && seen.wParam == HTMENU;
        if (onBar && (seen.message == WM_NCMOUSEMOVE || seen.message == WM_NCLBUTTONDOWN ||
                      seen.message == WM_NCLBUTTONDBLCLK)) {
            BarGeometry g;
            // msg->pt is the same point as seen.pt, since only the copy's window and message
            // change.
            int at = Geometry(t->hwnd, g) ? ItemAtPoint(g, ToWindow(t->hwnd, msg->pt)) : -1;
            if (seen.message == WM_NCMOUSEMOVE) {
                // Moves over the open item or off the items are swallowed, so the popup does not
                // react to them.
                if (at < 0 || at == t->index)
                    return TRUE;
                t->switchTo = at;
            } else if (at == t->index || at < 0) {
                t->toggledOff = true;  // a click on the open item closes it
            } else {
                t->switchTo = at;
            }
            TurnIntoEscape(msg);
            return FALSE;
        }
        // The button release that follows a click on the bar is swallowed as well.
        if (seen.message == WM_NCLBUTTONUP && seen.hwnd == t->hwnd)
            return TRUE;
    }
    // With no context there is no hook to pass on, and CallNextHookEx with null returns 0.
    return CallNextHookEx(t ? t->hook : nullptr, code, wParam, lParam);
}

// A case-insensitive search for the first item whose first single ampersand comes before `ch`.
// "&&" is a literal ampersand and is skipped, and only the first marker in each item is tested.
// "Save && &Quit" matches 'q'; a trailing '&' never counts.
int FindMnemonic(HMENU menu, char ch) {
    char want = AsciiLower(ch);
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        std::string text = ItemText(menu, i);
        for (size_t k = 0; k + 1 < text.size(); ++k) {
            if (text[k] != '&')
                continue;
            if (text[k + 1] == '&') {
                ++k;
                continue;
            }
            if (AsciiLower(text[k + 1]) == want)
                return i;
            break;
        }
    }
    return -1;
}

bool ItemEnabled(HMENU menu, int index) {
    UINT state = GetMenuState(menu, (UINT)index, MF_BYPOSITION);
    // GetMenuState returns -1 for a bad position, and that counts as disabled.
    return state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED));
}

// Opens item `index` and follows the user from popup to popup; returns when a command was chosen or the
// menu was left.
void RunOpenLoop(HWND hwnd, HMENU menu, int index) {
    // Each pass opens one popup with a fresh hook and context. The hook ends the popup with an
    // Escape and records switchTo, and the next pass opens that item. An item without a popup
    // posts its command if it is enabled, and the loop ends.
    int count = GetMenuItemCount(menu);
    while (index >= 0 && index < count && IsWindow(hwnd)) {
        HMENU popup = GetSubMenu(menu, index);
        if (!popup) {
            // A command on the bar itself.
            UINT id = GetMenuItemID(menu, index);
            if (ItemEnabled(menu, index))
                PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return;
        }
        // The item shows sunken before TrackPopupMenu blocks, and WM_MENUSELECT tells the frame
        // which popup is lit.
        SetBarState(hwnd, -1, index, false);
        SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(index, MF_POPUP | 0x80 /* MF_HILITE */), (LPARAM)menu);
        BarGeometry g;
        if (!Geometry(hwnd, g))
            return;
        RECT wr;
        GetWindowRect(hwnd, &wr);
        // The popup opens below the item's bottom-left corner, converted from window to screen
        // coordinates.
        RECT item = g.items[(size_t)index];
        TrackContext ctx;
        ctx.hwnd = hwnd;
        ctx.index = index;
        ctx.count = count;
        TrackContext* outer = t_track;
        t_track = &ctx;
        // Hooks the calling thread only, for as long as this popup is tracked.
        ctx.hook = SetWindowsHookEx(WH_MSGFILTER, FilterProc, nullptr, GetCurrentThreadId());
        UINT cmd = (UINT)TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN, wr.left + item.left,
                                        wr.top + item.bottom, 0, hwnd, nullptr);
        UnhookWindowsHookEx(ctx.hook);
        t_track = outer;
        // TPM_RETURNCMD returns the chosen command instead of posting it, so it is posted here
        // after the hook is gone; 0 means the popup was dismissed.
        if (cmd) {
            PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
            return;
        }
        // A dismissal with no switch recorded (Escape, or a click away from the bar) ends the
        // loop.
        if (ctx.toggledOff || ctx.switchTo < 0)
            return;
        index = ctx.switchTo;
    }
}

// Keyboard mode (Alt or F10 alone): an item is highlighted; Left/Right move, Down/Enter or a mnemonic
// open, Escape or a click elsewhere leave.
void RunKeyboardLoop(HWND hwnd, HMENU menu) {
    // Runs its own message loop and takes the capture so that clicks anywhere reach it. Each
    // message is first offered to WH_MSGFILTER hooks with MSGF_MENU.
    int count = GetMenuItemCount(menu);
    if (count <= 0)
        return;
    int hot = 0;
    SetBarState(hwnd, hot, -1, true);
    SetCapture(hwnd);
    bool quit = false;
    int quitCode = 0;
    for (;;) {
        MSG msg;
        // WM_QUIT leaves the mode and is posted again at the end, so the caller's own loop still
        // sees it.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = (int)msg.wParam;
            break;
        }
        if (CallMsgFilter(&msg, MSGF_MENU))
            continue;
        if (!IsWindow(hwnd))
            break;
        // Left and Right wrap like the popup's filter. Down, Up or Enter open the lit item, and
        // Escape, Alt or F10 leave. Other keys are dropped, not dispatched.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            if (msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT) {
                hot = (hot + (msg.wParam == VK_LEFT ? -1 : 1) + count) % count;
                SetBarState(hwnd, hot, -1, true);
            } else if (msg.wParam == VK_DOWN || msg.wParam == VK_RETURN || msg.wParam == VK_UP) {
                ReleaseCapture();
                RunOpenLoop(hwnd, menu, hot);
                break;
            } else if (msg.wParam == VK_ESCAPE || msg.wParam == VK_MENU || msg.wParam == VK_F10) {
                break;
            }
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            // A character that matches no mnemonic beeps and stays in keyboard mode.
            int at = FindMnemonic(menu, (char)msg.wParam);
            if (at >= 0) {
                ReleaseCapture();
                RunOpenLoop(hwnd, menu, at);
                break;
            }
            MessageBeep(0);
            continue;
        }
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
            continue;
        // Any left or right press ends the mode. On a bar item it opens that item, elsewhere it
        // only leaves, and the press itself is never dispatched.
        bool button = msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                      msg.message == WM_RBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;
        if (button) {
            BarGeometry g;
            int at = Geometry(hwnd, g) ? ItemAtPoint(g, ToWindow(hwnd, msg.pt)) : -1;
            ReleaseCapture();
            if (at >= 0)
                RunOpenLoop(hwnd, menu, at);
            break;
        }
        // Other mouse messages are dropped; everything else (paint, timers) is dispatched so the
        // windows keep updating.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The open loop may already have released the capture.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (quit)
        PostQuitMessage(quitCode);
}
}  // namespace

// The height a menu needs at `width` without MDI buttons. A width below 1 is taken as 1, which
// puts each item on a row of its own. A null menu needs 0.
int MenuBarHeight(HMENU menu, int width) {
    if (!menu)
        return 0;
    int rows = 1;
    LayoutItems(menu, std::max(1, width), false, &rows);
    return rows * kRowHeight;
}

// Fills the bar with the menu colour and draws each non-empty item. The open item is sunken, with
// its text moved one pixel; the hot item is raised. Disabled text is drawn twice: a highlight copy
// one pixel down and to the right, then grey on top. The state is copied under g_barMutex and
// drawing runs from that copy.
void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT& bar) {
    BarGeometry g;
    if (!Geometry(hwnd, g))
        return;
    BarState state;
    {
        std::lock_guard<std::mutex> lock(g_barMutex);
        auto it = g_bars.find(hwnd);
        if (it != g_bars.end())
            state = it->second;
    }
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ oldFont = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < g.items.size(); ++i) {
        RECT r = g.items[i];
        if (IsRectEmpty(&r))
            continue;
        std::string text = ItemText(g.menu, (int)i);
        bool enabled = ItemEnabled(g.menu, (int)i);
        if ((int)i == state.open) {
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        } else if ((int)i == state.hot) {
            DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
        }
        RECT t = r;
        if ((int)i == state.open)
            OffsetRect(&t, 1, 1);
        UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (!enabled) {
            RECT shadow = t;
            OffsetRect(&shadow, 1, 1);
            SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
            DrawText(dc, text.c_str(), (int)text.size(), &shadow, fmt);
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        }
        DrawText(dc, text.c_str(), (int)text.size(), &t, fmt);
    }
    SelectObject(dc, oldFont);
    if (g.mdiChild) {
        // The maximised child's system-menu icon and its minimise, restore and close buttons.
        DrawCaptionButton(dc, g.mdiMin, DFCS_CAPTIONMIN, false, true);
        DrawCaptionButton(dc, g.mdiRestore, DFCS_CAPTIONRESTORE, false, true);
        DrawCaptionButton(dc, g.mdiClose, DFCS_CAPTIONCLOSE, false, true);
        DrawSmallWindowIcon(dc, g.mdiIcon);
    }
}

// Hit codes inside the bar, and what a click on it does (from DefWindowProc).
bool MenuBarHit(HWND hwnd, POINT screen) {
    // True for any point inside the bar, on an item or not; the point is in screen coordinates.
    BarGeometry g;
    if (!Geometry(hwnd, g))
        return false;
    POINT p = ToWindow(hwnd, screen);
    return PtInRect(&g.bar, p) != FALSE;
}

// MDI buttons are tested first and send their system command to the child, and the icon opens the
// child's system menu below the bar. A click on an item runs the open loop between
// WM_ENTERMENULOOP/WM_INITMENU and WM_MENUSELECT (flags 0xFFFF)/WM_EXITMENULOOP. A click between
// items does nothing.
void MenuBarClick(HWND hwnd, POINT screen) {
    BarGeometry g;
    if (!Geometry(hwnd, g))
        return;
    POINT p = ToWindow(hwnd, screen);
    if (g.mdiChild) {
        UINT sc = PtInRect(&g.mdiMin, p)       ? SC_MINIMIZE
                  : PtInRect(&g.mdiRestore, p) ? SC_RESTORE
                  : PtInRect(&g.mdiClose, p)   ? SC_CLOSE
                                               : 0;
        if (sc) {
            SendMessage(g.mdiChild, WM_SYSCOMMAND, sc, 0);
            return;
        }
        if (PtInRect(&g.mdiIcon, p)) {
            RECT wr;
            GetWindowRect(hwnd, &wr);
            TrackSystemMenu(g.mdiChild, POINT{wr.left + g.mdiIcon.left, wr.top + g.bar.bottom});
            return;
        }
    }
    int at = ItemAtPoint(g, p);
    if (at < 0)
        return;
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessage(hwnd, WM_INITMENU, (WPARAM)g.menu, 0);
    RunOpenLoop(hwnd, g.menu, at);
    // The state is cleared even if the window is gone; the closing messages are sent only to a
    // live window.
    SetBarState(hwnd, -1, -1, false);
    if (IsWindow(hwnd)) {
        SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    }
}

// The screen point below the bar's MDI icon where the child's system menu opens, the same point
// MenuBarClick uses. Returns false unless `child` is its root window's maximised child.
bool MaximizedChildMenuPlace(HWND child, POINT* place) {
    HWND frame = GetAncestor(child, GA_ROOT);
    BarGeometry g;
    if (!frame || !Geometry(frame, g) || g.mdiChild != child)
        return false;
    RECT wr;
    GetWindowRect(frame, &wr);
    *place = POINT{wr.left + g.mdiIcon.left, wr.top + g.bar.bottom};
    return true;
}

// A nonzero mnemonic opens its item directly, or beeps and returns before any menu-loop message is
// sent. Zero (Alt or F10 alone) enters keyboard mode.
void MenuBarKey(HWND hwnd, char mnemonic) {
    BarGeometry g;
    if (!Geometry(hwnd, g))
        return;
    int at = -1;
    if (mnemonic) {
        at = FindMnemonic(g.menu, mnemonic);
        if (at < 0) {
            MessageBeep(0);
            return;
        }
    }
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessage(hwnd, WM_INITMENU, (WPARAM)g.menu, 0);
    if (at >= 0)
        RunOpenLoop(hwnd, g.menu, at);
    else
        RunKeyboardLoop(hwnd, g.menu);
    SetBarState(hwnd, -1, -1, false);
    if (IsWindow(hwnd)) {
        SendMessage(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    }
}

// Reads the menu under Lock(), lays it out with the lock released, then looks the window up again
// because it may have been destroyed in between. A window without a menu gets height 0. Returns
// true only when the stored height changed.
bool UpdateMenuBarRows(HWND hwnd, int width) {
    HMENU menu;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || (w->style & WS_CHILD))
            return false;
        menu = w->menu;
    }
    int rows = 1;
    int height = 0;
    if (menu) {
        LayoutItems(menu, std::max(1, width), MaximizedMdiChild(hwnd) != nullptr, &rows);
        height = rows * kRowHeight;
    }
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || w->menuBarHeight == height)
        return false;
    w->menuBarHeight = height;
    return true;
}

// Measures rows at the window's full outer width and forces the frame to be recalculated even when
// the height did not change.
void RefreshMenuBarHeight(HWND hwnd) {
    RECT wr;
    if (!GetWindowRect(hwnd, &wr))
        return;
    UpdateMenuBarRows(hwnd, wr.right - wr.left);
    // The client area is asked for again (it moves when the bar's rows change) and the frame redrawn.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace user

using namespace user;

// Child windows cannot have a menu. The old highlight state is dropped before the bar is measured
// again and the frame is invalidated.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || (w->style & WS_CHILD))
            return FALSE;
        w->menu = menu;
    }
    {
        std::lock_guard<std::mutex> g(g_barMutex);
        g_bars.erase(hwnd);
    }
    RefreshMenuBarHeight(hwnd);
    InvalidateFrame(hwnd);
    return TRUE;
}

// Null for child windows and for unknown handles.
HMENU GetMenu(HWND hwnd) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || (w->style & WS_CHILD))
        return nullptr;
    return w->menu;
}

// Measures the bar again, since item texts may have changed width, then repaints the frame.
BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    RefreshMenuBarHeight(hwnd);
    InvalidateFrame(hwnd);
    return TRUE;
}
