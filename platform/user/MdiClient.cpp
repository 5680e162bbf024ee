// The MDICLIENT window: creates, activates, arranges and destroys a frame's MDI children, lists them in
// the frame's Window menu, and merges a maximised child into the frame's title and menu bar.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#include "platform/user/UserInternal.h"

namespace {
struct ClientData {
    HWND frame = nullptr;
    HMENU windowMenu = nullptr;
    UINT idFirstChild = 0;
    HWND active = nullptr;
    std::vector<HWND> order;  // creation order: the ids and the Window menu's list follow it
    UINT listed = 0;          // items this client added to the window menu (separator included)
    HMENU listedIn = nullptr;
    HMENU decorIn = nullptr;  // the frame menu holding a maximised child's system menu and buttons
    HWND decorOf = nullptr;
};
std::mutex g_mdiMutex;
std::map<HWND, ClientData> g_clients;
std::map<HWND, std::string> g_frameTitles;  // a frame's own title, before a maximised child's name

ClientData* Data(HWND client) {
    auto it = g_clients.find(client);
    return it == g_clients.end() ? nullptr : &it->second;
}

template <class F>
auto WithData(HWND client, F f) -> decltype(f(*(ClientData*)nullptr)) {
    std::lock_guard<std::mutex> g(g_mdiMutex);
    ClientData* d = Data(client);
    if (!d)
        return decltype(f(*d))();
    return f(*d);
}

HWND ClientOf(HWND child) {
    HWND parent = GetParent(child);
    return parent && WithData(parent, [](ClientData&) { return true; }) ? parent : nullptr;
}

std::vector<HWND> ZOrder(HWND client, bool visibleOnly) {
    std::vector<HWND> out;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if ((!visibleOnly || IsWindowVisible(h)) && (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_MDICHILD))
            out.push_back(h);
    return out;
}

void ComposeFrameTitle(HWND frame, HWND maximized) {
    std::string base;
    {
        std::lock_guard<std::mutex> g(g_mdiMutex);
        auto it = g_frameTitles.find(frame);
        if (it == g_frameTitles.end())
            return;
        base = it->second;
    }
    std::string text = base;
    if (maximized) {
        std::string child = GetWindowTextString(maximized).GetString();
        if (!child.empty())
            text += (base.empty() ? "[" : " - [") + child + "]";
    }
    if (GetWindowTextString(frame) != text.c_str())
        DefWindowProc(frame, WM_SETTEXT, 0, (LPARAM)text.c_str());
}

bool IsDecorButton(HMENU menu, int position, UINT sc) {
    return position >= 0 && GetMenuItemID(menu, position) == sc && !GetSubMenu(menu, position);
}

// Takes a maximised child's system menu and its minimise, restore and close items out of the frame menu
// they were put in (the system menu stays the child's).
void RemoveMenuDecor(HWND client) {
    HMENU menu = nullptr;
    HWND child = nullptr;
    WithData(client, [&](ClientData& d) {
        menu = d.decorIn;
        child = d.decorOf;
        d.decorIn = nullptr;
        d.decorOf = nullptr;
        return true;
    });
    if (!menu || !IsMenu(menu))
        return;
    int n = GetMenuItemCount(menu);
    if (n >= 3 && IsDecorButton(menu, n - 1, SC_CLOSE) && IsDecorButton(menu, n - 2, SC_RESTORE) &&
        IsDecorButton(menu, n - 3, SC_MINIMIZE))
        for (int i = 0; i < 3; ++i)
            RemoveMenu(menu, (UINT)(n - 1 - i), MF_BYPOSITION);
    HMENU first = GetMenuItemCount(menu) > 0 ? GetSubMenu(menu, 0) : nullptr;
    if (first && ((child && IsWindow(child) && first == GetSystemMenu(child, FALSE)) ||
                  GetMenuString(menu, 0, nullptr, 0, MF_BYPOSITION) == 0))
        RemoveMenu(menu, 0, MF_BYPOSITION);
}

// While a child is maximised its system menu leads the frame's menu and its minimise, restore and close
// items end it.
void AddMenuDecor(HWND client, HWND frame, HWND child) {
    HMENU menu = GetMenu(frame);
    HMENU system = GetSystemMenu(child, FALSE);
    if (!menu || !system)
        return;
    InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, (UINT_PTR)system, nullptr);
    const struct {
        UINT sc;
        HBITMAP picture;
    } buttons[] = {{SC_MINIMIZE, HBMMENU_MBAR_MINIMIZE}, {SC_RESTORE, HBMMENU_MBAR_RESTORE},
                   {SC_CLOSE, HBMMENU_MBAR_CLOSE}};
    for (const auto& b : buttons) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_ID | MIIM_BITMAP | MIIM_FTYPE;
        mii.fType = MFT_RIGHTJUSTIFY;
        mii.wID = b.sc;
        mii.hbmpItem = b.picture;
        InsertMenuItem(menu, (UINT)GetMenuItemCount(menu), TRUE, &mii);
    }
    WithData(client, [&](ClientData& d) {
        d.decorIn = menu;
        d.decorOf = child;
        return true;
    });
}

// The frame's title and its menu bar follow the maximised active child.
void UpdateFrameDecor(HWND client) {
    HWND frame = GetParent(client);
    HWND active = WithData(client, [](ClientData& d) { return d.active; });
    HWND maximized = active && IsWindow(active) && IsZoomed(active) ? active : nullptr;
    HWND before = (HWND)GetProp(frame, "MdiMaximizedChild");
    if (maximized)
        SetProp(frame, "MdiMaximizedChild", maximized);
    else
        RemoveProp(frame, "MdiMaximizedChild");
    ComposeFrameTitle(frame, maximized);
    HWND decorOf = WithData(client, [](ClientData& d) { return d.decorOf; });
    HMENU decorIn = WithData(client, [](ClientData& d) { return d.decorIn; });
    if (decorOf != maximized || (maximized && decorIn != GetMenu(frame))) {
        RemoveMenuDecor(client);
        if (maximized)
            AddMenuDecor(client, frame, maximized);
    }
    if (before != maximized && GetMenu(frame))
        DrawMenuBar(frame);
}

void RenumberChildren(ClientData& d) {
    for (size_t i = 0; i < d.order.size(); ++i)
        SetWindowLongPtr(d.order[i], GWLP_ID, (LONG_PTR)(d.idFirstChild + i));
}

// The Window menu ends with a separator and one "&n Title" item per visible child; the active one is
// checked. More than nine children add "&More Windows...".
void RefreshWindowMenu(HWND client) {
    ClientData d;
    {
        std::lock_guard<std::mutex> g(g_mdiMutex);
        ClientData* found = Data(client);
        if (!found)
            return;
        d = *found;
    }
    // No lock while the menu and the windows are asked: their procedures may call back in here.
    // The old list goes by its ids, wherever it was put: a menu rebuilt or handed over since (a restored
    // customised menu) keeps no count of it.
    auto strip = [&d](HMENU menu) {
        if (!menu || !IsMenu(menu))
            return;
        bool removed = false;
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
            UINT id = GetMenuItemID(menu, i);
            bool separator = (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR) != 0;
            if (!separator && id != (UINT)-1 && id >= d.idFirstChild && id <= d.idFirstChild + 9) {
                DeleteMenu(menu, (UINT)i, MF_BYPOSITION);
                removed = true;
            }
        }
        int n = GetMenuItemCount(menu);
        if (removed && n > 0 && (GetMenuState(menu, (UINT)(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
            DeleteMenu(menu, (UINT)(n - 1), MF_BYPOSITION);
    };
    strip(d.listedIn);
    if (d.windowMenu != d.listedIn)
        strip(d.windowMenu);
    UINT listed = 0;
    HMENU listedIn = nullptr;
    std::vector<HWND> shown;
    // A child shown by its own style: the list is right while the frame itself is still hidden (a start
    // reopening its windows before the frame shows).
    for (HWND h : d.order)
        if (GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)
            shown.push_back(h);
    if (d.windowMenu && IsMenu(d.windowMenu) && !shown.empty()) {
        listedIn = d.windowMenu;
        AppendMenu(d.windowMenu, MF_SEPARATOR, 0, nullptr);
        ++listed;
        for (size_t i = 0; i < shown.size() && i < 9; ++i) {
            std::string title = GetWindowTextString(shown[i]).GetString();
            std::string text = "&" + std::to_string(i + 1) + " " + title;
            UINT id = (UINT)GetWindowLongPtr(shown[i], GWLP_ID);
            AppendMenu(d.windowMenu, MF_STRING | (shown[i] == d.active ? MF_CHECKED : 0), id, text.c_str());
            ++listed;
        }
        if (shown.size() > 9) {
            AppendMenu(d.windowMenu, MF_STRING, d.idFirstChild + 9, "&More Windows...");
            ++listed;
        }
    }
    std::lock_guard<std::mutex> g(g_mdiMutex);
    if (ClientData* found = Data(client)) {
        found->listed = listed;
        found->listedIn = listedIn;
    }
}

void Activate(HWND client, HWND child) {
    HWND old = WithData(client, [](ClientData& d) { return d.active; });
    HWND frame = GetParent(client);
    if (old == child) {
        if (child && GetActiveWindow() == frame && GetFocus() != child && !IsChild(child, GetFocus()))
            SetFocus(child);
        return;
    }
    bool oldAlive = old && IsWindow(old);
    bool wasMax = oldAlive && IsZoomed(old);
    WithData(client, [&](ClientData& d) {
        d.active = child;
        return true;
    });
    // The old child hears first that it lost; a maximised one is restored before the new one comes up.
    if (oldAlive) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
        if (wasMax && child && IsWindow(old))
            ShowWindow(old, SW_SHOWNOACTIVATE);
    }
    if (child && IsWindow(child)) {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessage(child, WM_NCACTIVATE, GetActiveWindow() == frame, 0);
        // Focus passes through the client, whose WM_SETFOCUS hands it on to the active child; the child
        // has it before it hears of its activation.
        if (GetActiveWindow() == frame && IsWindow(child)) {
            SetFocus(client);
            if (IsWindow(child) && GetFocus() != child && !IsChild(child, GetFocus()))
                SetFocus(child);
        }
        if (IsWindow(child))
            SendMessage(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
        // The maximised state passes to the new child.
        if (wasMax && IsWindow(child) && !IsZoomed(child))
            ShowWindow(child, SW_SHOWMAXIMIZED);
    }
    RefreshWindowMenu(client);
    UpdateFrameDecor(client);
}

RECT ClientArea(HWND client) {
    RECT rc;
    GetClientRect(client, &rc);
    return rc;
}

int CascadeStep() {
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
}

// How many steps down and right a cascade takes before it starts again at the top left: a quarter of the
// area's smaller side, so a window of three quarters of the area stays within it.
int CascadeSlots(const RECT& area, int step) {
    return std::max(1, (int)(std::min(area.right, area.bottom) / 4) / std::max(1, step));
}

HWND Create(HWND client, const MDICREATESTRUCT* mcs) {
    if (!mcs)
        return nullptr;
    RECT area = ClientArea(client);
    size_t count = WithData(client, [](ClientData& d) { return d.order.size(); });
    UINT id = WithData(client, [](ClientData& d) { return d.idFirstChild; }) + (UINT)count;
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    if (x == CW_USEDEFAULT) {
        int step = CascadeStep();
        x = y = (int)(count % (size_t)CascadeSlots(area, step)) * step;
    }
    if (cx == CW_USEDEFAULT) {
        cx = std::max(GetSystemMetrics(SM_CXMIN), (int)(area.right * 3 / 4));
        cy = std::max(GetSystemMetrics(SM_CYMIN), (int)(area.bottom * 3 / 4));
    }
    DWORD style =
        (mcs->style & ~(WS_POPUP | WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) | WS_CHILD | WS_CLIPSIBLINGS;
    bool visible = (mcs->style & WS_VISIBLE) != 0;
    HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                                (HMENU)(UINT_PTR)id, nullptr, (LPVOID)mcs);
    if (!child)
        return nullptr;
    WithData(client, [&](ClientData& d) {
        d.order.push_back(child);
        RenumberChildren(d);
        return true;
    });
    if (visible) {
        HWND active = WithData(client, [](ClientData& d) { return d.active; });
        bool max = (mcs->style & WS_MAXIMIZE) || (active && IsZoomed(active));
        ShowWindow(child, max ? SW_SHOWMAXIMIZED : (mcs->style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
        Activate(client, child);
    }
    RefreshWindowMenu(client);
    return child;
}

void Destroy(HWND client, HWND child) {
    if (!child || GetParent(child) != client)
        return;
    HWND active = WithData(client, [](ClientData& d) { return d.active; });
    if (child == active) {
        // The next child in z-order takes over (maximised when this one was).
        HWND next = nullptr;
        for (HWND h : ZOrder(client, true))
            if (h != child && !IsIconic(h)) {
                next = h;
                break;
            }
        if (!next)
            for (HWND h : ZOrder(client, true))
                if (h != child) {
                    next = h;
                    break;
                }
        if (next) {
            Activate(client, next);
        } else {
            WithData(client, [](ClientData& d) {
                d.active = nullptr;
                return true;
            });
            SendMessage(child, WM_MDIACTIVATE, (WPARAM)child, 0);
        }
    }
    WithData(client, [&](ClientData& d) {
        d.order.erase(std::remove(d.order.begin(), d.order.end(), child), d.order.end());
        return true;
    });
    DestroyWindow(child);
    WithData(client, [](ClientData& d) {
        RenumberChildren(d);
        return true;
    });
    RefreshWindowMenu(client);
    UpdateFrameDecor(client);
}

void Next(HWND client, HWND from, bool previous) {
    std::vector<HWND> z = ZOrder(client, true);
    if (!from)
        from = WithData(client, [](ClientData& d) { return d.active; });
    auto it = std::find(z.begin(), z.end(), from);
    if (it == z.end()) {
        // A hidden child moves on to the topmost visible one.
        if (z.empty() || !from)
            return;
        Activate(client, z.front());
        return;
    }
    if (z.size() < 2)
        return;
    HWND target = previous ? z.back() : (it + 1 == z.end() ? z.front() : *(it + 1));
    if (target == from)
        return;
    Activate(client, target);
    // Going forward, the child left goes to the bottom so the cycle reaches every child.
    if (!previous)
        SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Arrange(HWND client, UINT how, bool cascade) {
    HWND active = WithData(client, [](ClientData& d) { return d.active; });
    if (active && IsZoomed(active))
        ShowWindow(active, SW_SHOWNORMAL);
    std::vector<HWND> z;
    for (HWND h : ZOrder(client, true))
        if (!IsIconic(h) && !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h)))
            z.push_back(h);
    if (z.empty())
        return;
    RECT area = ClientArea(client);
    int n = (int)z.size();
    if (cascade) {
        int step = CascadeStep(), slots = CascadeSlots(area, step);
        int cx = std::max(GetSystemMetrics(SM_CXMIN), (int)(area.right * 3 / 4));
        int cy = std::max(GetSystemMetrics(SM_CYMIN), (int)(area.bottom * 3 / 4));
        // The bottom window goes first, so the active one ends last and on top; past the last step the
        // windows start again at the top left, within the area.
        for (int i = 0; i < n; ++i) {
            HWND h = z[(size_t)(n - 1 - i)];
            const int at = i % slots * step;
            SetWindowPos(h, HWND_TOP, at, at, cx, cy, SWP_NOACTIVATE);
        }
        return;
    }
    // Side by side (vertical): floor(sqrt(n)) windows to a column, as many columns as that fills, the
    // windows left over going one more to each of the last columns; every column and row has the same
    // whole size. Horizontal tiling swaps the axes.
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int across = 1;
    while ((across + 1) * (across + 1) <= n)
        ++across;  // windows per line
    int lines = n / across;
    int extra = n % across ? n - lines * across : 0;
    int length = horizontal ? area.bottom : area.right, depth = horizontal ? area.right : area.bottom;
    int i = 0;
    for (int line = 0; line < lines; ++line) {
        int inLine = across + (line >= lines - extra ? 1 : 0);
        int a0 = length / lines * line, a1 = a0 + length / lines;
        for (int k = 0; k < inLine && i < n; ++k, ++i) {
            int b0 = depth / inLine * k, b1 = b0 + depth / inLine;
            RECT r = horizontal ? RECT{b0, a0, b1, a1} : RECT{a0, b0, a1, b1};
            SetWindowPos(z[(size_t)i], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void ArrangeIcons(HWND client) {
    RECT area = ClientArea(client);
    int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    int i = 0;
    for (HWND h : ZOrder(client, true))
        if (IsIconic(h))
            SetWindowPos(h, nullptr, (i++) * 160, area.bottom - height, 160, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK_MdiClient(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            auto* ccs = cs ? static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
            HWND frame = GetParent(hwnd);
            {
                std::lock_guard<std::mutex> g(g_mdiMutex);
                ClientData& d = g_clients[hwnd];
                d.frame = frame;
                if (ccs) {
                    d.windowMenu = ccs->hWindowMenu;
                    d.idFirstChild = ccs->idFirstChild;
                }
                if (!g_frameTitles.count(frame))
                    g_frameTitles[frame] = GetWindowTextString(frame).GetString();
            }
            return 0;
        }
        case WM_NCDESTROY: {
            RemoveMenuDecor(hwnd);
            std::lock_guard<std::mutex> g(g_mdiMutex);
            g_clients.erase(hwnd);
            break;
        }
        case WM_MDICREATE:
            return (LRESULT)Create(hwnd, reinterpret_cast<const MDICREATESTRUCT*>(lParam));
        case WM_MDIDESTROY:
            Destroy(hwnd, (HWND)wParam);
            return 0;
        case WM_MDIACTIVATE: {
            HWND child = (HWND)wParam;
            if (child && GetParent(child) == hwnd) {
                if (IsIconic(child))
                    ShowWindow(child, SW_RESTORE);
                Activate(hwnd, child);
            }
            return 0;
        }
        case WM_MDIGETACTIVE: {
            HWND active = WithData(hwnd, [](ClientData& d) { return d.active; });
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
            return (LRESULT)active;
        }
        case WM_MDINEXT:
            Next(hwnd, (HWND)wParam, lParam != 0);
            return 0;
        case WM_MDIMAXIMIZE:
            if ((HWND)wParam && GetParent((HWND)wParam) == hwnd)
                ShowWindow((HWND)wParam, SW_MAXIMIZE);
            return 0;
        case WM_MDIRESTORE:
            if ((HWND)wParam && GetParent((HWND)wParam) == hwnd)
                ShowWindow((HWND)wParam, SW_RESTORE);
            return 0;
        case WM_MDICASCADE:
            Arrange(hwnd, (UINT)wParam, true);
            return TRUE;
        case WM_MDITILE:
            Arrange(hwnd, (UINT)wParam, false);
            return TRUE;
        case WM_MDIICONARRANGE:
            ArrangeIcons(hwnd);
            return 0;
        case WM_MDISETMENU: {
            HWND frame = GetParent(hwnd);
            HMENU old = GetMenu(frame);
            HMENU frameMenu = (HMENU)wParam, windowMenu = (HMENU)lParam;
            {
                // The list leaves the old Window menu before the menus change.
                std::lock_guard<std::mutex> g(g_mdiMutex);
                if (ClientData* d = Data(hwnd); d && windowMenu)
                    d->windowMenu = windowMenu;
            }
            if (frameMenu && frameMenu != old) {
                RemoveMenuDecor(hwnd);
                SetMenu(frame, frameMenu);
            }
            RefreshWindowMenu(hwnd);
            UpdateFrameDecor(hwnd);
            return (LRESULT)old;
        }
        case WM_MDIREFRESHMENU:
            RefreshWindowMenu(hwnd);
            return (LRESULT)GetMenu(GetParent(hwnd));
        case WM_SIZE: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            HWND active = WithData(hwnd, [](ClientData& d) { return d.active; });
            if (active && IsZoomed(active))
                user::Remaximize(active);
            return r;
        }
        case WM_SETFOCUS: {
            HWND active = WithData(hwnd, [](ClientData& d) { return d.active; });
            if (active && IsWindowVisible(active) && !IsIconic(active))
                SetFocus(active);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

namespace user {
void RegisterMdiClientClass() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CALLBACK_MdiClient;
    wc.hbrBackground = GetSysColorBrush(COLOR_APPWORKSPACE);
    wc.lpszClassName = MDICLIENT_CLASS;
    RegisterSystemClass(wc);
}
}  // namespace user

LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    bool hasClient = client && WithData(client, [](ClientData&) { return true; });
    switch (msg) {
        case WM_COMMAND: {
            if (!hasClient || lParam)
                break;
            UINT id = LOWORD(wParam);
            HWND target = nullptr;
            HWND active = nullptr;
            WithData(client, [&](ClientData& d) {
                active = d.active;
                for (HWND h : d.order)
                    if ((UINT)GetWindowLongPtr(h, GWLP_ID) == id && id >= d.idFirstChild)
                        target = h;
                return true;
            });
            if (target) {
                SendMessage(client, WM_MDIACTIVATE, (WPARAM)target, 0);
                return 0;
            }
            // The maximised child's system menu in the frame's menu bar.
            if (id >= 0xF000 && active) {
                SendMessage(active, WM_SYSCOMMAND, id, lParam);
                return 0;
            }
            break;
        }
        case WM_SETTEXT: {
            std::string text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            {
                std::lock_guard<std::mutex> g(g_mdiMutex);
                g_frameTitles[frame] = text;
            }
            DefWindowProc(frame, msg, wParam, lParam);
            if (hasClient)
                UpdateFrameDecor(client);
            return TRUE;
        }
        case WM_NCACTIVATE: {
            LRESULT r = DefWindowProc(frame, msg, wParam, lParam);
            if (hasClient) {
                HWND active = WithData(client, [](ClientData& d) { return d.active; });
                if (active && IsWindow(active))
                    SendMessage(active, WM_NCACTIVATE, wParam, 0);
            }
            return r;
        }
        case WM_SETFOCUS:
            if (hasClient) {
                SetFocus(client);
                return 0;
            }
            break;
        case WM_SIZE:
            if (hasClient)
                MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SYSCOMMAND:
            // Alt+minus: the active document's system menu.
            if (hasClient && (wParam & 0xFFF0) == SC_KEYMENU && lParam == '-') {
                HWND active = WithData(client, [](ClientData& d) { return d.active; });
                if (active && IsWindow(active) && IsWindowEnabled(active)) {
                    SendMessage(active, WM_SYSCOMMAND, SC_KEYMENU, lParam);
                    return 0;
                }
            }
            break;
        case WM_NCDESTROY: {
            std::lock_guard<std::mutex> g(g_mdiMutex);
            g_frameTitles.erase(frame);
            break;
        }
        default:
            break;
    }
    return DefWindowProc(frame, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND client = ClientOf(child);
    if (!client)
        return DefWindowProc(child, msg, wParam, lParam);
    switch (msg) {
        case WM_SETTEXT: {
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            RefreshWindowMenu(client);
            UpdateFrameDecor(client);
            return r;
        }
        case WM_CHILDACTIVATE:
            SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            // The Window menu lists the visible children: one shown or hidden changes the list.
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
                RefreshWindowMenu(client);
            return r;
        }
        case WM_MOUSEACTIVATE:
            SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
            return MA_ACTIVATE;
        case WM_SIZE: {
            LRESULT r = DefWindowProc(child, msg, wParam, lParam);
            if (wParam == SIZE_MAXIMIZED) {
                // Only the active child is maximised; maximising another makes it the active one.
                HWND active = WithData(client, [](ClientData& d) { return d.active; });
                if (active != child && IsWindowVisible(child))
                    SendMessage(client, WM_MDIACTIVATE, (WPARAM)child, 0);
            }
            UpdateFrameDecor(client);
            return r;
        }
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_NEXTWINDOW:
                case SC_PREVWINDOW:
                    SendMessage(client, WM_MDINEXT, (WPARAM)child, (wParam & 0xFFF0) == SC_PREVWINDOW);
                    return 0;
                case SC_KEYMENU:
                    // The menu bar is the frame's.
                    if (lParam != '-')
                        return SendMessage(GetParent(client), WM_SYSCOMMAND, wParam, lParam);
                    break;
                default:
                    break;
            }
            break;
        case WM_CLOSE:
            SendMessage(client, WM_MDIDESTROY, (WPARAM)child, 0);
            return 0;
        case WM_DESTROY:
            // The system menu goes with the child: out of the frame's menu first.
            if (WithData(client, [&](ClientData& d) { return d.decorOf == child; }))
                RemoveMenuDecor(client);
            break;
        default:
            break;
    }
    return DefWindowProc(child, msg, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
        return FALSE;
    HWND active = WithData(client, [](ClientData& d) { return d.active; });
    if (!active || !IsWindowEnabled(active))
        return FALSE;
    UINT sc = 0;
    if (msg->wParam == VK_F6 || msg->wParam == VK_TAB)
        sc = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
    else if (msg->wParam == VK_F4)
        sc = SC_CLOSE;
    if (!sc)
        return FALSE;
    SendMessage(active, WM_SYSCOMMAND, sc, (LPARAM)msg->wParam);
    return TRUE;
}
