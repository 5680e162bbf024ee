/*
 * Keeps menus as item lists in a handle table and runs the modal loop that shows them as popup
 * windows. The API calls take g_menuMutex, find an item by position or by command (a depth-first
 * search through sub-menus) and edit it in place. RunMenuLoop places a Tracking on its own stack
 * and points t_tracking at it, so MenuProc reaches the open levels; each Level is one popup
 * window, and its paint, mouse and key messages go to handlers that move the highlight, open
 * sub-menus or choose an item. Handlers work on Snapshot copies and send owner messages with the
 * lock released, then check again that the loop and level are still as before, because the owner
 * may change the menus meanwhile. The loop ends with a choice, Escape, a press outside the menus,
 * EndMenu or WM_QUIT; it then restores captured input and posts the command.
 */
#include "platform/user/Menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/HandleTable.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Messages.h"
#include "platform/user/Resources.h"
#include "platform/user/UserInternal.h"

namespace {
// Bits kept as an item's type. With kStateMask these are the only flag bits MakeItem keeps, and
// ApplyInfo replaces the two groups separately.
const UINT kTypeMask = MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_RADIOCHECK |
                       MFT_SEPARATOR | MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
// State bits. MIIM_STATE replaces exactly these, and GetMenuState and GetMenuItemInfo report them.
const UINT kStateMask = MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT;

// One entry of a menu. A non-null popup makes the item open a sub-menu. For such an item MakeItem
// also stores the handle, cut to UINT, as its id.
struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;  // MFT_ and MFS_ bits
    HMENU popup = nullptr;
    // Owner-draw data, or the value set through MIIM_DATA. ModifyMenu keeps it across a change
    // unless the new item is owner-drawn.
    ULONG_PTR data = 0;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
    // For MF_BITMAP items this comes from the text pointer argument. MIIM_BITMAP also sets it.
    HBITMAP bitmap = nullptr;
    // An owner-drawn item's size from WM_MEASUREITEM; asked again after the item changes.
    bool measured = false;
    int width = 0;
    int height = 0;
};
// A menu's items in display order. system is set only by BuildSystemMenu; a choice from such a
// menu posts WM_SYSCOMMAND.
struct MenuData {
    std::vector<MenuItem> items;
    bool system = false;
};

// Every menu call takes this lock; nothing under it calls a window procedure.
std::mutex g_menuMutex;
HandleTable<MenuData, HMENU> g_menus{0x10000};  // guarded by g_menuMutex
// The window-menu copy handed out by GetSystemMenu, kept for each window. Entries of destroyed
// windows are dropped on the next GetSystemMenu call. It is read and written under g_menuMutex.
std::map<HWND, HMENU> g_systemMenus;

// The caller must hold g_menuMutex. Returns null for an unknown or destroyed handle, and every
// caller treats that as a dead menu.
MenuData* Find(HMENU menu) {
    return g_menus.Find(menu);
}

bool IsSeparator(const MenuItem& item) {
    return (item.flags & MF_SEPARATOR) != 0;
}
bool IsDisabled(const MenuItem& item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

// The list holding an item and its index there. By command the search goes depth-first; an item that
// opens a sub-menu answers to its own id only when nothing else does.
// `ownerMenu` (when given) receives the handle of the list.
bool Locate(HMENU menu, UINT item, UINT flags, MenuData** owner, size_t* index, HMENU* ownerMenu = nullptr,
            int depth = 0) {
    MenuData* data = Find(menu);
    // The depth limit stops the recursion even if a loop of sub-menus somehow existed.
    if (!data || depth > 64)
        return false;
    auto found = [&](size_t i) {
        *owner = data;
        *index = i;
        if (ownerMenu)
            *ownerMenu = menu;
        return true;
    };
    // By position only the menu itself counts, not its sub-menus. An index out of range fails.
    // AppendMenu passes (UINT)-1, which is never below the size, so Locate fails and InsertMenu
    // appends.
    if (flags & MF_BYPOSITION)
        return item < data->items.size() && found(item);
    // Example: menu [popup P with id 5 holding item 5] finds the inner item 5. P is the answer
    // only if no sub-menu holds an item with id 5.
    std::optional<size_t> fallback;
    for (size_t i = 0; i < data->items.size(); ++i) {
        MenuItem& it = data->items[i];
        if (!it.popup) {
            if (it.id == item)
                return found(i);
            continue;
        }
        if (Locate(it.popup, item, flags, owner, index, ownerMenu, depth + 1))
            return true;
        // Only the first popup item with a matching id is kept as the fallback.
        if (it.id == item && !fallback)
            fallback = i;
    }
    return fallback && found(*fallback);
}

// The caller holds g_menuMutex. The pointer is good only while the lock is held and the item list
// is left unchanged.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    MenuData* owner = nullptr;
    size_t index = 0;
    return Locate(menu, item, flags, &owner, &index) ? &owner->items[index] : nullptr;
}

// Whether `target` is `menu` or one of its sub-menus: attaching `menu` under `target` would make a loop.
bool Reaches(HMENU menu, HMENU target, int depth = 0) {
    if (menu == target)
        return true;
    MenuData* data = Find(menu);
    // Beyond depth 64 it answers false.
    if (!data || depth > 64)
        return false;
    for (const MenuItem& it : data->items)
        if (it.popup && Reaches(it.popup, target, depth + 1))
            return true;
    return false;
}

// A sub-menu handle that may go under `menu`.
bool AcceptablePopup(HMENU menu, HMENU popup) {
    // Find rejects a destroyed sub-menu handle. Reaches rejects loops, such as putting a menu
    // under itself or under one of its own sub-menus.
    return Find(popup) && !Reaches(popup, menu);
}

HMENU NewMenu() {
    std::lock_guard<std::mutex> g(g_menuMutex);
    return g_menus.Add(MenuData{});
}

// An item from the flags of AppendMenu, InsertMenu and ModifyMenu. An owner-drawn item's "text" is its
// data.
MenuItem MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    MenuItem item;
    // MF_POPUP, MF_BYPOSITION and other call flags are dropped here. Whether the item is a
    // sub-menu is kept only in popup.
    item.flags = flags & (kTypeMask | kStateMask);
    // No string is copied for an owner-drawn item; the pointer value itself becomes its data.
    if (flags & MF_OWNERDRAW)
        item.data = (ULONG_PTR)text;
    else if (text && !(flags & (MF_SEPARATOR | MF_BITMAP)))
        item.text = text;
    // A bitmap item receives its handle through the text pointer.
    if (flags & MF_BITMAP)
        item.bitmap = (HBITMAP)text;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
        item.id = (UINT)idOrPopup;
    } else {
        item.id = (UINT)idOrPopup;
    }
    return item;
}

// Builds nested menus from templates. An entry with children or MF_POPUP gets a new popup filled
// first; an entry with null text becomes a separator. Each AppendMenu takes the non-recursive lock
// itself, so this must run without holding g_menuMutex.
void Fill(HMENU menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& t : items) {
        if (!t.popup.empty() || (t.flags & MF_POPUP)) {
            HMENU sub = CreatePopupMenu();
            Fill(sub, t.popup);
            AppendMenu(menu, (t.flags | MF_POPUP), (UINT_PTR)sub, t.text);
        } else {
            AppendMenu(menu, t.text ? t.flags : (t.flags | MF_SEPARATOR), t.id, t.text);
        }
    }
}

// Copies the items under the lock, so drawing and owner messages work on a stable list without
// holding it. A dead menu yields an empty list, and alive tells that case apart from an empty
// menu.
std::vector<MenuItem> Snapshot(HMENU menu, bool* alive = nullptr) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    if (alive)
        *alive = data != nullptr;
    return data ? data->items : std::vector<MenuItem>();
}

bool IsSystemMenu(HMENU menu) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    return data && data->system;
}

// Sets or clears a state bit of the item at a position.
void SetItemFlag(HMENU menu, int position, UINT flag, bool on) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    if (!data || position < 0 || position >= (int)data->items.size())
        return;
    UINT& flags = data->items[(size_t)position].flags;
    flags = on ? (flags | flag) : (flags & ~flag);
}

// The label before the first tab and the accelerator text after it.
void SplitText(const std::string& text, std::string* label, std::string* accel) {
    size_t tab = text.find('\t');
    *label = text.substr(0, tab);
    *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// The mnemonic of a text: the character after a single '&' ("&&" is a literal ampersand), lower-cased.
int Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return (unsigned char)AsciiLower(text[i + 1]);
    }
    return -1;
}

// ---- The menu loop ------------------------------------------------------------------------------------

const int kFrame = 3;         // the popup's border, drawn as its non-client area
const int kCheckColumn = 18;  // the text starts after the check mark's column

const int kArrowColumn = 20;  // room for the sub-menu arrow on the right

// The check mark of a checked item: seven pixels square, drawn (no font need hold a check glyph).
void DrawCheckMark(HDC dc, const RECT& row, COLORREF color) {
    // Each column's first row, left to right; every column is three pixels high.
    static const int kTop[] = {2, 3, 4, 3, 2, 1, 0};
    // The brush is made and deleted on each call.
    HBRUSH brush = CreateSolidBrush(color);
    // The left edge of the mark is 6 pixels into the 18-pixel check column. The tops 0..4 plus 3
    // rows each span 7 rows, and that span starts 3 above the row's middle.
    int left = row.left + 6, top = (row.top + row.bottom) / 2 - 3;
    for (int k = 0; k < 7; ++k) {
        RECT span{left + k, top + kTop[k], left + k + 1, top + kTop[k] + 3};
        FillRect(dc, &span, brush);
    }
    DeleteObject(brush);
}

// Rows are stacked with no gaps, starting at client y 0.
struct Row {
    int top = 0;
    int height = 0;
};

// One open popup: its menu, window, highlighted item and item rows (client coordinates).
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    // -1 means nothing is lit. SetHot mirrors this index into the item's MF_HILITE bit.
    int hot = -1;
    int width = 0;      // client width
    int accelLeft = 0;  // where the accelerator column starts
    std::vector<Row> rows;
};

// State of the one menu loop running on this thread. It lives on RunMenuLoop's stack and is
// reached through t_tracking.
struct Tracking {
    HWND owner = nullptr;
    UINT flags = 0;
    // False under TPM_NONOTIFY. That silences the enter, init, select, char, idle and exit
    // messages, but WM_MEASUREITEM and WM_DRAWITEM are still sent.
    bool notify = true;
    // The first menu is a window menu. This adds MF_SYSMENU to WM_MENUSELECT.
    bool system = false;
    // levels[0] is the first popup, and back() is the innermost open sub-menu.
    std::vector<Level> levels;
    bool done = false;
    bool chosen = false;
    UINT chosenId = 0;
    // Taken from the menu that held the chosen item. It decides between WM_SYSCOMMAND and
    // WM_COMMAND.
    bool chosenSystem = false;
    // True only around WaitMessage, so EndLoop knows a wake-up message is needed.
    bool waiting = false;
    std::optional<MSG> requeue;  // a click on another window, given back to the queue
    HWND capture = nullptr;      // the window holding the mouse while the menu is open
    // A press outside the menus that came to the capture window: given back to the window under it.
    std::optional<MSG> repost;
    // Where a pointer that has not moved since a key opened the menu rests: a popup shown beneath it
    // reports a move there, which must not take the selection from the keyboard.
    std::optional<POINT> stillPointer;
};
// One loop per thread. RunMenuLoop refuses to start while this is set, and it clears it before
// returning.
thread_local Tracking* t_tracking = nullptr;

int LevelOf(const Tracking& t, HWND hwnd) {
    if (!hwnd)
        return -1;
    for (size_t i = 0; i < t.levels.size(); ++i)
        if (t.levels[i].window == hwnd)
            return (int)i;
    return -1;
}

// Ends the loop; when the loop sleeps (the end came from a message sent by another thread) it is woken.
void EndLoop(Tracking& t) {
    t.done = true;
    if (t.waiting)
        PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void MeasureText(HDC dc, const std::string& text, int* width) {
    RECT rc{0, 0, 0, 0};
    // DT_CALCRECT only measures in the font selected on dc; nothing is drawn.
    DrawText(dc, text.c_str(), (int)text.size(), &rc, DT_CALCRECT | DT_SINGLELINE);
    *width = rc.right - rc.left;
}

// Rows, width and accelerator column from the items (owner-drawn sizes as measured).
void Layout(Level& level, const std::vector<MenuItem>& items) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int labelWidth = 0, accelWidth = 0, ownerWidth = 0;
    level.rows.clear();
    int top = 0;
    for (const MenuItem& item : items) {
        int h;
        if (item.flags & MF_OWNERDRAW) {
            // Owner-drawn rows take the size from the last WM_MEASUREITEM. Items not yet measured
            // give 0.
            h = std::max(0, item.height);
            ownerWidth = std::max(ownerWidth, item.width);
        } else if (IsSeparator(item)) {
            h = MenuItemHeight(true);
        } else {
            h = MenuItemHeight(false);
            std::string label, accel;
            SplitText(item.text, &label, &accel);
            int w = 0;
            MeasureText(dc, label, &w);
            labelWidth = std::max(labelWidth, w);
            if (!accel.empty()) {
                MeasureText(dc, accel, &w);
                accelWidth = std::max(accelWidth, w);
            }
        }
        level.rows.push_back(Row{top, h});
        top += h;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    int textNeed = kCheckColumn + labelWidth + (accelWidth ? 16 + accelWidth : 0) + kArrowColumn - 4;
    // 80 - 2 * kFrame keeps every popup window at least 80 pixels wide.
    level.width = std::max({80 - 2 * kFrame, textNeed, ownerWidth});
    level.accelLeft = level.width - kArrowColumn - accelWidth;
}

// The bottom of the last row, or 0 for an empty menu.
int Height(const Level& level) {
    return level.rows.empty() ? 0 : level.rows.back().top + level.rows.back().height;
}

// Returns -1 outside the width or below the last row. Separators are returned too, and callers
// filter them.
int ItemAt(const Level& level, POINT client) {
    if (client.x < 0 || client.x >= level.width)
        return -1;
    for (size_t i = 0; i < level.rows.size(); ++i)
        if (client.y >= level.rows[i].top && client.y < level.rows[i].top + level.rows[i].height)
            return (int)i;
    return -1;
}

// Spans the full client width; index must be a valid row.
RECT RowRect(const Level& level, int index) {
    const Row& r = level.rows[(size_t)index];
    return RECT{0, r.top, level.width, r.top + r.height};
}

// Four vertical strokes, each one shorter: the first covers 7 pixels from cy-3 and the last 1
// pixel at cy. Together they form a right-pointing triangle 12 pixels in from the row's right
// edge.
void DrawArrow(HDC dc, const RECT& row, COLORREF color) {
    int cx = row.right - 12, cy = (row.top + row.bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int k = 0; k < 4; ++k) {
        MoveToEx(dc, cx + k, cy - 3 + k, nullptr);
        LineTo(dc, cx + k, cy + 4 - k);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws one item: through the owner (WM_DRAWITEM) when owner-drawn, else in the Classic look.
void DrawItem(const Tracking& t, const Level& level, const std::vector<MenuItem>& items, int index, HDC dc,
              UINT action) {
    // An index of -1 (no previous highlight) or past the snapshot or the laid-out rows draws
    // nothing.
    if (index < 0 || index >= (int)items.size() || index >= (int)level.rows.size())
        return;
    const MenuItem& item = items[(size_t)index];
    RECT row = RowRect(level, index);
    // A separator is never drawn lit, even when it is hot.
    bool hot = index == level.hot && !IsSeparator(item);
    if (item.flags & MF_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = item.id;
        dis.itemAction = action;
        // A grayed item also gets ODS_DISABLED, because IsDisabled covers both bits.
        dis.itemState = (hot ? ODS_SELECTED : 0) | ((item.flags & MF_GRAYED) ? ODS_GRAYED : 0) |
                        (IsDisabled(item) ? ODS_DISABLED : 0) |
                        ((item.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                        ((item.flags & MF_DEFAULT) ? ODS_DEFAULT : 0);
        // The menu handle travels in hwndItem.
        dis.hwndItem = reinterpret_cast<HWND>(level.menu);
        dis.hDC = dc;
        dis.rcItem = row;
        dis.itemData = item.data;
        // The owner draws on a DC that has the menu font selected, as plain items use.
        HGDIOBJ ownerFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SendMessage(t.owner, WM_DRAWITEM, 0, (LPARAM)&dis);
        SelectObject(dc, ownerFont);
        return;
    }
    // The background is filled first, in the highlight colour when the item is lit.
    FillRect(dc, &row, GetSysColorBrush(hot ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (IsSeparator(item)) {
        int mid = (row.top + row.bottom) / 2;
        // The separator is an etched line two pixels tall across the middle, inset one pixel each
        // side.
        RECT line{row.left + 1, mid - 1, row.right - 1, mid + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    // A disabled item stays gray even when lit.
    COLORREF color =
        GetSysColor(IsDisabled(item) ? COLOR_GRAYTEXT : (hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    std::string label, accel;
    SplitText(item.text, &label, &accel);
    // The label starts after the check column. DrawText turns its '&' into an underline, while the
    // accelerator below is drawn with DT_NOPREFIX.
    RECT text{row.left + kCheckColumn, row.top, row.right - 8, row.bottom};
    DrawText(dc, label.c_str(), (int)label.size(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (!accel.empty()) {
        RECT acc{level.accelLeft, row.top, row.right - 4, row.bottom};
        DrawText(dc, accel.c_str(), (int)accel.size(), &acc,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (item.flags & MF_CHECKED) {
        if (item.flags & MFT_RADIOCHECK) {
            // A round dot, row by row.
            static const int kHalfWidths[] = {1, 2, 3, 3, 2, 1};
            // The dot is 2, 4, 6, 6, 4 and 2 pixels wide across six rows, centred 9 pixels into
            // the row.
            int cx = row.left + 9, cy = (row.top + row.bottom) / 2 - 3;
            HBRUSH brush = CreateSolidBrush(color);
            for (int k = 0; k < 6; ++k) {
                RECT span{cx - kHalfWidths[k], cy + k, cx + kHalfWidths[k], cy + k + 1};
                FillRect(dc, &span, brush);
            }
            DeleteObject(brush);
        } else {
            DrawCheckMark(dc, row, color);
        }
    }
    if (item.popup)
        DrawArrow(dc, row, color);
    SelectObject(dc, oldFont);
}

void Paint(Tracking& t, int levelIndex) {
    // The Level is copied, not referenced. WM_DRAWITEM can re-enter the loop and change t.levels
    // while items are drawn.
    Level level = t.levels[(size_t)levelIndex];
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(level.window, &ps);
    RECT rc;
    GetClientRect(level.window, &rc);
    // The whole client area is filled first, including any part below the last row.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
    std::vector<MenuItem> items = Snapshot(level.menu);
    for (int i = 0; i < (int)items.size(); ++i)
        DrawItem(t, level, items, i, dc, ODA_DRAWENTIRE);
    EndPaint(level.window, &ps);
}

// Redraws two items of a level after the selection moved.
void RedrawItems(Tracking& t, int levelIndex, int a, int b) {
    // A copy for the same reason as in Paint.
    Level level = t.levels[(size_t)levelIndex];
    // A popup not yet shown is painted later, when it is shown.
    if (!IsWindowVisible(level.window))
        return;
    std::vector<MenuItem> items = Snapshot(level.menu);
    HDC dc = GetDC(level.window);
    DrawItem(t, level, items, a, dc, ODA_SELECT);
    if (b != a)
        DrawItem(t, level, items, b, dc, ODA_SELECT);
    ReleaseDC(level.window, dc);
}

// Closes levels from the innermost out to index first; first 0 closes them all. The level is
// copied and popped before its window is destroyed, so MenuProc no longer finds it during
// destruction.
void CloseLevelsFrom(Tracking& t, size_t first) {
    while (t.levels.size() > first) {
        Level level = t.levels.back();
        t.levels.pop_back();
        if (level.hot >= 0)
            SetItemFlag(level.menu, level.hot, MF_HILITE, false);
        if (level.window)
            DestroyWindow(level.window);
    }
}

// Setting the same index again does nothing and sends nothing. The order is: update the index and
// the flags, redraw, and only then send WM_MENUSELECT, which may re-enter.
void SetHot(Tracking& t, int levelIndex, int hot, bool mouse) {
    if (levelIndex < 0 || levelIndex >= (int)t.levels.size())
        return;
    Level& level = t.levels[(size_t)levelIndex];
    int old = level.hot;
    if (old == hot)
        return;
    HMENU menu = level.menu;
    level.hot = hot;
    if (old >= 0)
        SetItemFlag(menu, old, MF_HILITE, false);
    // The snapshot is taken after the old bit is cleared. A hot index past the item list is stored
    // but gets no flag.
    std::vector<MenuItem> items = Snapshot(menu);
    if (hot >= 0 && hot < (int)items.size())
        SetItemFlag(menu, hot, MF_HILITE, true);
    RedrawItems(t, levelIndex, old, hot);
    if (t.notify && hot >= 0 && hot < (int)items.size()) {
        const MenuItem& item = items[(size_t)hot];
        UINT flags = (item.flags & (kTypeMask | kStateMask)) | MF_HILITE | (item.popup ? MF_POPUP : 0) |
                     (mouse ? MF_MOUSESELECT : 0) | (t.system ? MF_SYSMENU : 0);
        // A sub-menu item is reported by its position, not its id. Example: lighting the third
        // item when it opens a sub-menu sends 2 with MF_POPUP.
        UINT idOrPosition = item.popup ? (UINT)hot : item.id;
        SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(idOrPosition, flags), (LPARAM)menu);
    }
}

// Only the primary screen's size, from the system metrics.
RECT ScreenArea() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Where a popup of size (w, h) goes: aligned at (x, y) as the flags say, flipped to the other side of the
// point when it does not fit, kept on the screen, and out of `exclude`.
POINT PlacePopup(int x, int y, int w, int h, UINT flags, const RECT* exclude) {
    RECT screen = ScreenArea();
    if (flags & TPM_RIGHTALIGN)
        x -= w;
    else if (flags & TPM_CENTERALIGN)
        x -= w / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= h;
    else if (flags & TPM_VCENTERALIGN)
        y -= h / 2;
    // It flips only when no alignment was asked for and the flipped position fits.
    if (x + w > screen.right && x - w >= screen.left && !(flags & (TPM_RIGHTALIGN | TPM_CENTERALIGN)))
        x -= w;
    if (y + h > screen.bottom && y - h >= screen.top && !(flags & (TPM_BOTTOMALIGN | TPM_VCENTERALIGN)))
        y -= h;
    x = std::max((int)screen.left, std::min(x, (int)screen.right - w));
    y = std::max((int)screen.top, std::min(y, (int)screen.bottom - h));
    // With TPM_VERTICAL an overlapping popup moves below the rectangle, or above it when that
    // would pass the screen bottom. Otherwise it moves right or left in the same way.
    if (exclude) {
        RECT popup{x, y, x + w, y + h}, overlap;
        if (IntersectRect(&overlap, &popup, exclude)) {
            if (flags & TPM_VERTICAL)
                y = exclude->bottom + h <= screen.bottom ? exclude->bottom : exclude->top - h;
            else
                x = exclude->right + w <= screen.right ? exclude->right : exclude->left - w;
        }
    }
    return POINT{x, y};
}

// Asks the owner only about owner-drawn items not yet measured, with the lock released during the
// send. The answer is stored by index only if that slot still holds an owner-drawn item, because
// the owner's handler may have changed the menu. Both sizes are capped at 4096.
void MeasureOwnerDrawn(Tracking& t, HMENU menu) {
    std::vector<MenuItem> items = Snapshot(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!(items[i].flags & MF_OWNERDRAW) || items[i].measured)
            continue;
        // The height arrives as a plain item's, so an owner that sets only the width gets a usable row.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, items[i].id, 0, (UINT)MenuItemHeight(false), items[i].data};
        SendMessage(t.owner, WM_MEASUREITEM, 0, (LPARAM)&mis);
        std::lock_guard<std::mutex> g(g_menuMutex);
        MenuData* data = Find(menu);
        if (data && i < data->items.size() && (data->items[i].flags & MF_OWNERDRAW)) {
            data->items[i].measured = true;
            data->items[i].width = (int)std::min<UINT>(mis.itemWidth, 4096);
            data->items[i].height = (int)std::min<UINT>(mis.itemHeight, 4096);
        }
    }
}

// Opens a popup for `menu`: at (x, y) with the TPM_ flags for the first one, beside the parent's
// highlighted item for a sub-menu. False when the menu went away meanwhile.
bool OpenLevel(Tracking& t, HMENU menu, int x, int y, const RECT* exclude) {
    size_t index = t.levels.size();
    int position = 0;
    // A sub-menu reports its parent's lit position in WM_INITMENUPOPUP; the first popup reports 0.
    if (index > 0)
        position = t.levels[index - 1].hot;
    if (t.notify)
        SendMessage(t.owner, WM_INITMENUPOPUP, (WPARAM)menu,
                    MAKELPARAM(position, IsSystemMenu(menu) ? 1 : 0));
    // During WM_INITMENUPOPUP the owner may end the loop, destroy the menu, or open or close
    // levels. Any of these stops the opening.
    if (t.done || !IsMenu(menu) || t.levels.size() != index)
        return false;
    // The level is in place before measuring and before the window exists, so both see its menu.
    t.levels.push_back(Level{});
    t.levels[index].menu = menu;
    MeasureOwnerDrawn(t, menu);
    // The same checks again after WM_MEASUREITEM. The level is popped only while it is still the
    // top one.
    if (t.done || !IsMenu(menu) || t.levels.size() != index + 1 || t.levels[index].menu != menu) {
        if (t.levels.size() == index + 1)
            t.levels.pop_back();
        return false;
    }
    Layout(t.levels[index], Snapshot(menu));
    const Level& level = t.levels[index];
    // Example: a client 150 wide and 100 tall gives a window of 156 by 106.
    int w = level.width + 2 * kFrame, h = Height(level) + 2 * kFrame;
    POINT at;
    // The first popup follows the TPM_ flags and the exclusion rectangle. A sub-menu overlaps its
    // parent's right frame, and its first row lines up with the parent's lit row. It flips to the
    // parent's left when it would pass the screen's right edge, then is kept on the screen.
    if (index == 0) {
        at = PlacePopup(x, y, w, h, t.flags, exclude);
    } else {
        const Level& parent = t.levels[index - 1];
        RECT parentRect;
        GetWindowRect(parent.window, &parentRect);
        POINT rowTop{0, parent.hot >= 0 && parent.hot < (int)parent.rows.size()
                            ? parent.rows[(size_t)parent.hot].top
                            : 0};
        ClientToScreen(parent.window, &rowTop);
        RECT screen = ScreenArea();
        at.x = parentRect.right - kFrame;
        if (at.x + w > screen.right)
            at.x = parentRect.left - w + kFrame;
        at.y = rowTop.y - kFrame;
        at.x = std::max((int)screen.left, std::min((int)at.x, (int)screen.right - w));
        at.y = std::max((int)screen.top, std::min((int)at.y, (int)screen.bottom - h));
    }
    // Created with zero size, then sized and shown without activation, so the owner keeps the
    // focus. Until the handle is stored, MenuProc finds no level for it and passes its messages to
    // DefWindowProc.
    HWND window =
        CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME | WS_EX_NOACTIVATE, WC_MENU, "",
                       WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y, 0, 0, t.owner, nullptr, nullptr, nullptr);
    // Creation can dispatch messages that change the levels. A window that no longer matches its
    // level is destroyed.
    if (!window || t.levels.size() != index + 1) {
        if (window)
            DestroyWindow(window);
        if (t.levels.size() == index + 1)
            t.levels.pop_back();
        return false;
    }
    t.levels[index].window = window;
    SetWindowPos(window, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNA);
    // Paints at once, before the loop waits for messages.
    UpdateWindow(window);
    return true;
}

// An item that can be chosen or can open its sub-menu.
bool Selectable(const MenuItem& item) {
    return !IsSeparator(item) && !IsDisabled(item);
}

// The next item from the highlighted one that the arrow keys stop at: every one but separators (a grayed
// item is highlighted too, but cannot be chosen).
void MoveHot(Tracking& t, int levelIndex, int step) {
    const Level& level = t.levels[(size_t)levelIndex];
    std::vector<MenuItem> items = Snapshot(level.menu);
    int n = std::min((int)items.size(), (int)level.rows.size());
    if (n == 0)
        return;
    int from = level.hot < 0 ? (step > 0 ? -1 : n) : level.hot;
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (!IsSeparator(items[(size_t)i])) {
            CloseLevelsFrom(t, (size_t)levelIndex + 1);
            SetHot(t, levelIndex, i, false);
            return;
        }
    }
}

// Only records the choice and ends the loop. The command is posted after the popups are closed.
void Choose(Tracking& t, HMENU menu, const MenuItem& item) {
    t.chosen = true;
    t.chosenId = item.id;
    t.chosenSystem = IsSystemMenu(menu);
    EndLoop(t);
}

// Opens the sub-menu of the item at `index` (with its first item highlighted when asked from the
// keyboard) or chooses the item.
void Activate(Tracking& t, int levelIndex, int index, bool fromKeyboard) {
    if (levelIndex < 0 || levelIndex >= (int)t.levels.size())
        return;
    HMENU menu = t.levels[(size_t)levelIndex].menu;
    std::vector<MenuItem> items = Snapshot(menu);
    // A click off the items (-1), a separator or a disabled item does nothing.
    if (index < 0 || index >= (int)items.size() || !Selectable(items[(size_t)index]))
        return;
    const MenuItem& item = items[(size_t)index];
    if (!item.popup) {
        // The owner hears of the item as highlighted before it is chosen (a mnemonic, MNC_EXECUTE).
        SetHot(t, levelIndex, index, !fromKeyboard);
        // WM_MENUSELECT may have ended the loop or replaced this level; in that case nothing is
        // chosen.
        if (t.done || levelIndex >= (int)t.levels.size() || t.levels[(size_t)levelIndex].menu != menu)
            return;
        Choose(t, menu, item);
        return;
    }
    SetHot(t, levelIndex, index, !fromKeyboard);
    if (t.done || levelIndex >= (int)t.levels.size())
        return;
    // The sub-menu is already open. The keyboard only lights its first item when nothing there is
    // lit yet.
    if (t.levels.size() > (size_t)levelIndex + 1 && t.levels[(size_t)levelIndex + 1].menu == item.popup) {
        if (fromKeyboard && t.levels[(size_t)levelIndex + 1].hot < 0)
            MoveHot(t, levelIndex + 1, 1);
        return;
    }
    CloseLevelsFrom(t, (size_t)levelIndex + 1);
    if (OpenLevel(t, item.popup, 0, 0, nullptr) && fromKeyboard)
        MoveHot(t, (int)t.levels.size() - 1, 1);
}

// Matches mnemonics within one level; owner-drawn items and separators never match. One match
// activates the item, though Activate ignores a disabled one. Several matches cycle. Example:
// matches at 1 and 4 with 1 lit move to 4; with 4 lit they wrap to 1.
void OnChar(Tracking& t, int levelIndex, UINT ch) {
    HMENU menu = t.levels[(size_t)levelIndex].menu;
    std::vector<MenuItem> items = Snapshot(menu);
    int key = (unsigned char)AsciiLower((char)ch);
    std::vector<int> matches;
    for (int i = 0; i < (int)items.size(); ++i)
        if (!(items[(size_t)i].flags & (MF_OWNERDRAW | MF_SEPARATOR)) &&
            Mnemonic(items[(size_t)i].text) == key)
            matches.push_back(i);
    if (matches.size() == 1) {
        Activate(t, levelIndex, matches[0], true);
        return;
    }
    if (matches.size() > 1) {
        // Several items share the key: each press moves to the next of them.
        int hot = t.levels[(size_t)levelIndex].hot;
        auto next = std::find_if(matches.begin(), matches.end(), [hot](int i) { return i > hot; });
        CloseLevelsFrom(t, (size_t)levelIndex + 1);
        SetHot(t, levelIndex, next == matches.end() ? matches[0] : *next, false);
        return;
    }
    // An answer of zero beeps, and zero is also the answer when notifications are off.
    LRESULT answer = 0;
    if (t.notify) {
        WORD flags = MF_POPUP | (IsSystemMenu(menu) ? MF_SYSMENU : 0);
        answer = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, flags), (LPARAM)menu);
    }
    // WM_MENUCHAR may have ended the loop or changed this level.
    if (t.done || levelIndex >= (int)t.levels.size() || t.levels[(size_t)levelIndex].menu != menu)
        return;
    int position = LOWORD(answer);
    switch (HIWORD(answer)) {
        case MNC_EXECUTE:
            Activate(t, levelIndex, position, true);
            break;
        case MNC_SELECT:
            // position comes from a low word, so it is never negative; only the upper bound needs
            // checking.
            if (position < (int)items.size() && !IsSeparator(items[(size_t)position])) {
                CloseLevelsFrom(t, (size_t)levelIndex + 1);
                SetHot(t, levelIndex, position, false);
            }
            break;
        case MNC_CLOSE:
            EndLoop(t);
            break;
        default:
            MessageBeep(0);
            break;
    }
}

// Keys arrive at the innermost level. Left and Escape close that level and its sub-menus, leaving
// the parent's item lit. Left does nothing on the first level; Escape there ends the loop.
void OnKey(Tracking& t, int levelIndex, UINT vk) {
    const Level& level = t.levels[(size_t)levelIndex];
    switch (vk) {
        case VK_UP:
            MoveHot(t, levelIndex, -1);
            break;
        case VK_DOWN:
            MoveHot(t, levelIndex, 1);
            break;
        // Clearing hot first makes MoveHot start from an end: Home finds the first item that is
        // not a separator, End the last.
        case VK_HOME:
            t.levels[(size_t)levelIndex].hot = -1;
            MoveHot(t, levelIndex, 1);
            break;
        case VK_END:
            t.levels[(size_t)levelIndex].hot = -1;
            MoveHot(t, levelIndex, -1);
            break;
        case VK_RIGHT: {
            std::vector<MenuItem> items = Snapshot(level.menu);
            if (level.hot >= 0 && level.hot < (int)items.size() && items[(size_t)level.hot].popup)
                Activate(t, levelIndex, level.hot, true);
            break;
        }
        case VK_LEFT:
            if (levelIndex > 0)
                CloseLevelsFrom(t, (size_t)levelIndex);
            break;
        case VK_RETURN:
            Activate(t, levelIndex, level.hot, true);
            break;
        case VK_ESCAPE:
            if (levelIndex == 0)
                EndLoop(t);
            else
                CloseLevelsFrom(t, (size_t)levelIndex);
            break;
        default:
            break;
    }
}

// Hovering opens an enabled sub-menu without a click. Moving back onto the item whose sub-menu is
// open keeps that sub-menu open.
void OnMouseMove(Tracking& t, int levelIndex, POINT client) {
    int at = ItemAt(t.levels[(size_t)levelIndex], client);
    std::vector<MenuItem> items = Snapshot(t.levels[(size_t)levelIndex].menu);
    if (at >= (int)items.size())
        at = -1;
    if (at >= 0 && IsSeparator(items[(size_t)at]))
        at = -1;
    if (at < 0) {
        // Off the items: a sub-menu stays open with its item highlighted.
        if (t.levels.size() <= (size_t)levelIndex + 1)
            SetHot(t, levelIndex, -1, true);
        return;
    }
    // hot is read before SetHot changes it.
    bool subOpen = t.levels.size() > (size_t)levelIndex + 1 && t.levels[(size_t)levelIndex].hot == at;
    if (!subOpen)
        CloseLevelsFrom(t, (size_t)levelIndex + 1);
    SetHot(t, levelIndex, at, true);
    const MenuItem& item = items[(size_t)at];
    if (item.popup && !IsDisabled(item) && !subOpen)
        Activate(t, levelIndex, at, false);
}

// Messages for windows that are not open levels of this thread's loop go to DefWindowProc. This
// covers creation and destruction.
LRESULT MenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Tracking* t = t_tracking;
    int levelIndex = t ? LevelOf(*t, hwnd) : -1;
    if (levelIndex < 0)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT:
            Paint(*t, levelIndex);
            return 0;
        case WM_MOUSEACTIVATE:
            // Clicks do not activate the popup, so the owner stays active.
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE:
            OnMouseMove(*t, levelIndex, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
        // A release chooses or opens. The right button counts only with TPM_RIGHTBUTTON, and a
        // release off the items yields -1, which Activate ignores.
        case WM_RBUTTONUP: {
            if (msg == WM_RBUTTONUP && !(t->flags & TPM_RIGHTBUTTON))
                return 0;
            int at = ItemAt(t->levels[(size_t)levelIndex], POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            Activate(*t, levelIndex, at, false);
            return 0;
        }
        // Presses are swallowed, so a choice happens on release.
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_KEYDOWN:
        // System key-downs come here too, so arrows and Escape work while Alt is held.
        case WM_SYSKEYDOWN:
            OnKey(*t, levelIndex, (UINT)wParam);
            return 0;
        case WM_CHAR:
        case WM_SYSCHAR:
            OnChar(*t, levelIndex, (UINT)wParam);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The client mouse range plus the non-client range, which runs up to the middle-button
// double-click.
bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCLBUTTONDBLCLK + 6);
}
// Presses and double-clicks of the left, right and middle buttons, in client and non-client form.
bool IsButtonDown(UINT m) {
    switch (m) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCLBUTTONDBLCLK + 1:  // right button down
        case WM_NCLBUTTONDBLCLK + 4:  // middle button down
            return true;
        default:
            return false;
    }
}

// Puts a message back at the front of this thread's queue.
void Requeue(const MSG& msg) {
    user::ThreadQueue& q = user::CurrentQueue();
    {
        // The queue's lock, not g_menuMutex. Going to the front makes the message the next one
        // taken, and Wake rouses a waiting thread.
        std::lock_guard<std::mutex> g(user::Lock());
        q.posted.push_front(msg);
    }
    user::Wake();
}

// The loop stops once any open level's menu has been destroyed.
bool MenusAlive(const Tracking& t) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    for (const Level& level : t.levels)
        if (!Find(level.menu))
            return false;
    return true;
}

// Where a mouse message happened, on the screen: client messages carry client coordinates of their
// window, the non-client ones screen coordinates.
POINT ScreenPointOf(const MSG& msg) {
    POINT at{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The same non-client range as IsMouseMessage. Those messages already carry screen
    // coordinates.
    if (!(msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCLBUTTONDBLCLK + 6))
        ClientToScreen(msg.hwnd, &at);
    return at;
}

// The innermost open level whose window lies under a screen point (-1: none).
int LevelAt(const Tracking& t, POINT screen) {
    // Searches from the innermost level, because a sub-menu overlaps its parent's frame.
    for (size_t i = t.levels.size(); i-- > 0;) {
        RECT r{};
        if (t.levels[i].window && GetWindowRect(t.levels[i].window, &r) && PtInRect(&r, screen))
            return (int)i;
    }
    return -1;
}

// The client message of the same button as a non-client mouse message.
UINT ClientMouseMessage(UINT m) {
    // The offsets match. Example: WM_NCLBUTTONDOWN becomes WM_LBUTTONDOWN. Client messages come
    // back unchanged.
    return m >= WM_NCMOUSEMOVE && m <= WM_NCLBUTTONDBLCLK + 6 ? m - WM_NCMOUSEMOVE + WM_MOUSEMOVE : m;
}

// Returns FALSE when it cannot start and 0 when nothing is chosen. With TPM_RETURNCMD it returns
// the chosen id; otherwise it posts the command and returns TRUE.
BOOL RunMenuLoop(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude) {
    // A loop already running on this thread refuses a second one.
    if (t_tracking || !owner || !IsWindow(owner) || !IsMenu(menu))
        return FALSE;
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    t.notify = !(flags & TPM_NONOTIFY);
    t.system = IsSystemMenu(menu);
    // Set before any message is sent, so MenuProc and EndMenu find the loop from the start.
    t_tracking = &t;
    if (t.notify) {
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessage(owner, WM_INITMENU, (WPARAM)menu, 0);
    }
    // During WM_INITMENU the owner may end the loop or be destroyed.
    bool opened = !t.done && IsWindow(owner) && OpenLevel(t, menu, x, y, exclude);
    // A menu opened by an Alt key shows its first item lit, so Return chooses it. When the key press
    // itself opened it, the character that press types is used up: it is no choice in the menu.
    UINT openedBy = 0;
    if (opened && !t.done && user::CurrentQueue().keyInHand) {
        MoveHot(t, 0, 1);
        const MSG& key = user::CurrentQueue().lastMsg;
        // Letters and digits have themselves as virtual-key codes. Remembering the one that opened
        // the menu lets the loop drop the WM_SYSCHAR that press then produces.
        if (key.message == WM_SYSKEYDOWN && ((key.wParam >= 'A' && key.wParam <= 'Z') ||
                                             (key.wParam >= '0' && key.wParam <= '9')))
            openedBy = (UINT)key.wParam;
    }
    if (opened && !t.done) {
        // Opened by a key: the one taken last, or one a keyboard hook is looking at (a menu bar that
        // opens its menus from its hook).
        UINT last = user::CurrentQueue().lastMsg.message;
        if ((last >= WM_KEYFIRST && last <= WM_KEYLAST) || user::CurrentQueue().keyHooked) {
            POINT at{};
            GetCursorPos(&at);
            t.stillPointer = at;
        }
    }
    // The menu holds the mouse while it is open: every move and press comes to it, wherever the pointer
    // is, and hooks see them addressed to the menu, not to the window beneath.
    if (opened && !t.done && !t.levels.empty()) {
        // Capture goes to the first popup. Captured input therefore arrives addressed to it, and
        // the loop sends it on to the level under the pointer.
        t.capture = t.levels.front().window;
        SetCapture(t.capture);
    }

    bool quit = false;
    int quitCode = 0;
    // WM_ENTERIDLE is sent once for each time the queue runs empty. After sending it the loop
    // looks again, since the owner may have posted something, before it waits.
    bool idleSent = false;
    while (opened && !t.done) {
        // Also stops when the owner is gone or when re-entrant calls have closed every level.
        if (!IsWindow(owner) || !MenusAlive(t) || t.levels.empty())
            break;
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (t.notify && !idleSent) {
                idleSent = true;
                SendMessage(owner, WM_ENTERIDLE, MSGF_MENU, (LPARAM)t.levels.back().window);
                continue;
            }
            t.waiting = true;
            WaitMessage();
            t.waiting = false;
            continue;
        }
        idleSent = false;
        // WM_QUIT is held and posted again after cleanup, so the outer loop still sees it.
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = (int)msg.wParam;
            break;
        }
        // A message filter hook may take the message; it is then skipped.
        if (CallMsgFilter(&msg, MSGF_MENU))
            continue;
        if (IsMouseMessage(msg.message)) {
            if (LevelOf(t, msg.hwnd) >= 0) {
                // Captured input names the first level: it goes to the level under the pointer.
                POINT at = ScreenPointOf(msg);
                // A move that reports the pointer still at the spot where the keyboard opened the
                // menu is skipped. Any other mouse message clears the spot for good.
                if (t.stillPointer) {
                    bool move = ClientMouseMessage(msg.message) == WM_MOUSEMOVE;
                    if (move && at.x == t.stillPointer->x && at.y == t.stillPointer->y)
                        continue;
                    t.stillPointer.reset();
                }
                // Retargeted to the level under the pointer, in client coordinates and as a client
                // message, then dispatched.
                if (int level = LevelAt(t, at); level >= 0) {
                    msg.hwnd = t.levels[(size_t)level].window;
                    msg.message = ClientMouseMessage(msg.message);
                    POINT client = at;
                    ScreenToClient(msg.hwnd, &client);
                    msg.lParam = MAKELPARAM(client.x, client.y);
                    DispatchMessage(&msg);
                } else if (IsButtonDown(msg.message)) {
                    // A press outside the menus ends them; the window pressed receives it.
                    msg.message = ClientMouseMessage(msg.message);
                    msg.pt = at;
                    t.repost = msg;
                    break;
                }
            } else if (IsButtonDown(msg.message)) {
                // A click elsewhere ends the menu; the window clicked receives it.
                t.requeue = msg;
                break;
            }
            continue;
        }
        switch (msg.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_CHAR:
            case WM_SYSCHAR:
                if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                    // Example: Alt+F opens the menu and openedBy is 'F'. The WM_SYSCHAR 'f' that
                    // follows upper-cases to 'F' and is skipped. Any key message clears openedBy,
                    // so at most one character is dropped.
                    bool typedByOpener = openedBy && (UINT)(unsigned char)AsciiUpper((char)msg.wParam) == openedBy;
                    openedBy = 0;
                    if (typedByOpener)
                        continue;
                } else {
                    openedBy = 0;
                }
                // Keys go to the innermost popup, unless sent or posted to a popup of their own.
                if (LevelOf(t, msg.hwnd) < 0)
                    msg.hwnd = t.levels.back().window;
                DispatchMessage(&msg);
                continue;
            // Key releases are dropped.
            case WM_KEYUP:
            case WM_SYSKEYUP:
                continue;
            default:
                // Other messages, such as paint and posted messages, are dispatched as usual.
                DispatchMessage(&msg);
        }
    }
    // Input that came to the menu's capture and was not handled goes, once the menu is gone, where it
    // would have gone without it: first the press that ended the menu, then what followed it.
    std::vector<MSG> captured;
    if (t.capture) {
        // Released only if the menu still holds capture.
        if (GetCapture() == t.capture)
            ReleaseCapture();
        captured = user::TakeQueuedMouseInput(t.capture);
        // Converted to client message kinds, and the press that ended the menu is put first.
        for (MSG& m : captured)
            m.message = ClientMouseMessage(m.message);
        if (t.repost)
            captured.insert(captured.begin(), *t.repost);
    }
    // Destroys every popup and clears their highlight bits while t_tracking is still set.
    CloseLevelsFrom(t, 0);
    t_tracking = nullptr;
    // Pushed back only after t_tracking is cleared, so the clicked window gets it outside the
    // menu.
    if (t.requeue)
        Requeue(*t.requeue);
    for (auto it = captured.rbegin(); it != captured.rend(); ++it)
        user::RepostCapturedMouseInput(it->message, it->pt, it->wParam);
    if (t.notify && IsWindow(owner)) {
        // Flags of 0xFFFF with a null menu report that the menu has closed.
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    if (quit)
        PostQuitMessage(quitCode);
    if (!t.chosen)
        return 0;
    // With TPM_RETURNCMD nothing is posted; the caller gets the id.
    if (flags & TPM_RETURNCMD)
        return (BOOL)t.chosenId;
    if (IsWindow(owner)) {
        // A window-menu command carries where the pointer is.
        POINT at{0, 0};
        if (t.chosenSystem)
            GetCursorPos(&at);
        // A window-menu choice posts WM_SYSCOMMAND with the id and the cursor position. Any other
        // choice posts WM_COMMAND with the id in the low word and zero above it.
        PostMessage(owner, t.chosenSystem ? WM_SYSCOMMAND : WM_COMMAND,
                    t.chosenSystem ? (WPARAM)t.chosenId : MAKEWPARAM(t.chosenId, 0),
                    t.chosenSystem ? MAKELPARAM(at.x, at.y) : 0);
    }
    return TRUE;
}

// The MDI-child variant uses Ctrl+F4 for Close and adds Next. The system mark is set last, under
// the lock, because each AppendMenu takes the lock itself.
HMENU BuildSystemMenu(bool mdiChild) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    if (mdiChild) {
        AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tCtrl+F4");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    } else {
        AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    std::lock_guard<std::mutex> g(g_menuMutex);
    Find(menu)->system = true;
    return menu;
}
}  // namespace

// Also the default height offered to owner-drawn items in WM_MEASUREITEM.
int MenuItemHeight(bool separator) {
    return separator ? 8 : 20;
}

// CreateMenu and CreatePopupMenu both make the same empty menu.
HMENU CreateMenu() {
    return NewMenu();
}
HMENU CreatePopupMenu() {
    return NewMenu();
}

// Sub-menu handles are collected and the menu removed under the lock. Each sub-menu is then
// destroyed after the lock is released, since the mutex is not recursive. Returns FALSE for an
// unknown handle.
BOOL DestroyMenu(HMENU menu) {
    std::vector<HMENU> subs;
    {
        std::lock_guard<std::mutex> g(g_menuMutex);
        MenuData* data = Find(menu);
        if (!data)
            return FALSE;
        for (const MenuItem& it : data->items)
            if (it.popup)
                subs.push_back(it.popup);
        g_menus.Remove(menu);
    }
    for (HMENU sub : subs)
        DestroyMenu(sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    return Find(menu) != nullptr;
}

// Position (UINT)-1 is never found, so InsertMenu appends at the end.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    return InsertMenu(menu, (UINT)-1, flags | MF_BYPOSITION, idOrPopup, text);
}

// By position it inserts before that item, or appends when the position is out of range. By
// command it inserts before the found item, inside whichever sub-menu holds it, and fails when the
// command is absent. The sub-menu check runs against that holding menu.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* target = Find(menu);
    if (!target)
        return FALSE;
    MenuData* owner = nullptr;
    size_t index = 0;
    HMENU ownerMenu = menu;
    if (!Locate(menu, position, flags, &owner, &index, &ownerMenu)) {
        if (!(flags & MF_BYPOSITION))
            return FALSE;
        owner = target;
        index = owner->items.size();
    }
    if ((flags & MF_POPUP) && !AcceptablePopup(ownerMenu, reinterpret_cast<HMENU>(idOrPopup)))
        return FALSE;
    owner->items.insert(owner->items.begin() + (ptrdiff_t)index, MakeItem(flags, idOrPopup, text));
    return TRUE;
}

// Replaces the whole item and keeps only the data of a non-owner-drawn item. A sub-menu that is
// replaced or dropped is destroyed after the lock is released. The fresh item starts unmeasured,
// so an owner-drawn one is asked for its size again.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    HMENU dropped = nullptr;
    {
        std::lock_guard<std::mutex> g(g_menuMutex);
        MenuData* owner = nullptr;
        size_t index = 0;
        HMENU ownerMenu = menu;
        if (!Locate(menu, position, flags, &owner, &index, &ownerMenu))
            return FALSE;
        MenuItem& item = owner->items[index];
        HMENU newPopup = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(idOrPopup) : nullptr;
        // Keeping the same sub-menu skips the check.
        if (newPopup && newPopup != item.popup && !AcceptablePopup(ownerMenu, newPopup))
            return FALSE;
        MenuItem replacement = MakeItem(flags, idOrPopup, text);
        if (!(flags & MF_OWNERDRAW))
            replacement.data = item.data;
        if (item.popup && item.popup != newPopup)
            dropped = item.popup;
        item = replacement;
    }
    if (dropped)
        DestroyMenu(dropped);
    return TRUE;
}

namespace {
// DeleteMenu destroys the removed item's sub-menu. RemoveMenu leaves it alive for the caller.
BOOL TakeOut(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU popup = nullptr;
    {
        std::lock_guard<std::mutex> g(g_menuMutex);
        MenuData* owner = nullptr;
        size_t index = 0;
        if (!Locate(menu, position, flags, &owner, &index))
            return FALSE;
        popup = owner->items[index].popup;
        owner->items.erase(owner->items.begin() + (ptrdiff_t)index);
    }
    if (destroy && popup)
        DestroyMenu(popup);
    return TRUE;
}

// Applies the fields of `info` its mask names.
bool ApplyInfo(HMENU menu, MenuItem& item, const MENUITEMINFO& info) {
    UINT mask = info.fMask;
    if ((mask & MIIM_SUBMENU) && info.hSubMenu && info.hSubMenu != item.popup &&
        !AcceptablePopup(menu, info.hSubMenu))
        return false;
    if (mask & (MIIM_TYPE | MIIM_FTYPE)) {
        item.flags = (item.flags & ~kTypeMask) | (info.fType & kTypeMask);
        item.measured = false;
    }
    // MIIM_TYPE sets the text only for string items; a null pointer gives empty text.
    if ((mask & MIIM_TYPE) && !(info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP)))
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if ((mask & MIIM_TYPE) && (info.fType & MFT_BITMAP))
        item.bitmap = (HBITMAP)info.dwTypeData;
    if (mask & MIIM_STRING) {
        item.text = info.dwTypeData ? info.dwTypeData : "";
        item.measured = false;
    }
    if (mask & MIIM_STATE)
        item.flags = (item.flags & ~kStateMask) | (info.fState & kStateMask);
    if (mask & MIIM_ID)
        item.id = info.wID;
    if (mask & MIIM_SUBMENU)
        item.popup = info.hSubMenu;
    if (mask & MIIM_CHECKMARKS) {
        item.checked = info.hbmpChecked;
        item.unchecked = info.hbmpUnchecked;
    }
    if (mask & MIIM_DATA)
        item.data = info.dwItemData;
    if (mask & MIIM_BITMAP)
        item.bitmap = info.hbmpItem;
    return true;
}
}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return TakeOut(menu, position, flags, false);
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info)
        return FALSE;
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* target = Find(menu);
    if (!target)
        return FALSE;
    MenuData* owner = nullptr;
    size_t index = 0;
    HMENU ownerMenu = menu;
    if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index, &ownerMenu)) {
        if (!byPosition)
            return FALSE;
        owner = target;
        index = owner->items.size();
    }
    // The new item starts from default fields, and only the masked fields are set.
    MenuItem fresh;
    if (!ApplyInfo(ownerMenu, fresh, *info))
        return FALSE;
    owner->items.insert(owner->items.begin() + (ptrdiff_t)index, fresh);
    return TRUE;
}

// cch comes in as the buffer size, terminator included, and goes out as the number of characters
// copied. Example: cch 5 and "Open file" copy "Open" and set cch to 4. With no buffer or cch 0,
// cch receives the full length. Items without text report empty text.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    if (!info)
        return FALSE;
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it)
        return FALSE;
    UINT mask = info->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = it->flags & kTypeMask;
    bool hasText = !(it->flags & (MFT_SEPARATOR | MFT_OWNERDRAW | MFT_BITMAP));
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && hasText)) {
        const std::string& text = hasText ? it->text : std::string();
        if (info->dwTypeData && info->cch > 0) {
            UINT n = std::min<UINT>(info->cch - 1, (UINT)text.size());
            std::memcpy(info->dwTypeData, text.data(), n);
            info->dwTypeData[n] = 0;
            info->cch = n;
        } else {
            info->cch = (UINT)text.size();
        }
    } else if ((mask & MIIM_TYPE) && (it->flags & MFT_BITMAP)) {
        // For MIIM_TYPE on a bitmap item the handle comes back in dwTypeData.
        info->dwTypeData = (LPTSTR)it->bitmap;
    }
    if (mask & MIIM_STATE)
        info->fState = it->flags & kStateMask;
    if (mask & MIIM_ID)
        info->wID = it->id;
    if (mask & MIIM_SUBMENU)
        info->hSubMenu = it->popup;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = it->checked;
        info->hbmpUnchecked = it->unchecked;
    }
    if (mask & MIIM_DATA)
        info->dwItemData = it->data;
    if (mask & MIIM_BITMAP)
        info->hbmpItem = it->bitmap;
    return TRUE;
}

// Edits a copy and stores it only if ApplyInfo accepts it.
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info)
        return FALSE;
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* owner = nullptr;
    size_t index = 0;
    HMENU ownerMenu = menu;
    if (!Locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index, &ownerMenu))
        return FALSE;
    MenuItem changed = owner->items[index];
    if (!ApplyInfo(ownerMenu, changed, *info))
        return FALSE;
    owner->items[index] = changed;
    return TRUE;
}

// By position only. Returns null for a bad position or an item with no sub-menu.
HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    if (!data || position < 0 || position >= (int)data->items.size())
        return nullptr;
    return data->items[(size_t)position].popup;
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    // -1 for an unknown menu, so it differs from an empty one.
    return data ? (int)data->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuData* data = Find(menu);
    // Sub-menu items and bad positions give (UINT)-1.
    if (!data || position < 0 || position >= (int)data->items.size() || data->items[(size_t)position].popup)
        return (UINT)-1;
    return data->items[(size_t)position].id;
}

// Without a buffer it returns the full length. Otherwise it copies at most size-1 characters.
// Example: size 4 and "Exit now" give "Exi" and 3.
int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int size, UINT flags) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuItem* it = FindItem(menu, item, flags);
    if (!it)
        return 0;
    if (!buffer || size <= 0)
        return (int)it->text.size();
    int n = std::min((int)it->text.size(), size - 1);
    std::memcpy(buffer, it->text.data(), (size_t)n);
    buffer[n] = 0;
    return n;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    // Only the MF_BYPOSITION bit of enable picks the search mode.
    MenuItem* it = FindItem(menu, item, enable & MF_BYPOSITION);
    if (!it)
        return (UINT)-1;
    // Returns the previous gray and disabled bits, or (UINT)-1 if the item is not found.
    // MF_ENABLED carries neither bit, so it clears both.
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuItem* it = FindItem(menu, item, check & MF_BYPOSITION);
    if (!it)
        return (DWORD)-1;
    // Returns the previous checked bit, or (DWORD)-1 if the item is not found.
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuItem* it = FindItem(menu, item, flags);
    if (!it)
        return (UINT)-1;
    UINT state = it->flags & (kTypeMask | kStateMask);
    // For a sub-menu item the low flag byte is kept, the sub-menu's item count (at most 255) goes
    // in bits 8 to 15, and MF_POPUP is added. Example: three items and a check mark give (3 << 8)
    // | MF_CHECKED | MF_POPUP.
    if (it->popup) {
        MenuData* sub = Find(it->popup);
        UINT count = sub ? (UINT)std::min<size_t>(sub->items.size(), 0xFF) : 0;
        state = (count << 8) | (state & 0xFF) | MF_POPUP;
    }
    return state;
}

// The window is ignored. Only the MF_HILITE bit changes, and nothing is redrawn here.
BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT hilite) {
    std::lock_guard<std::mutex> g(g_menuMutex);
    MenuItem* it = FindItem(menu, item, hilite & MF_BYPOSITION);
    if (!it)
        return FALSE;
    it->flags = (hilite & MF_HILITE) ? (it->flags | MF_HILITE) : (it->flags & ~MF_HILITE);
    return TRUE;
}

// Returns the cached copy for hwnd. With revert it destroys the copy and returns null. A copy the
// caller already destroyed is built again, in the MDI variant when the window has WS_EX_MDICHILD.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    // Copies of windows that are gone are dropped first.
    std::vector<std::pair<HWND, HMENU>> copies;
    {
        std::lock_guard<std::mutex> g(g_menuMutex);
        copies.assign(g_systemMenus.begin(), g_systemMenus.end());
    }
    for (auto& [window, menu] : copies) {
        if (IsWindow(window))
            continue;
        // DestroyMenu takes the lock itself, so the map entry is erased under a separate lock.
        DestroyMenu(menu);
        std::lock_guard<std::mutex> g(g_menuMutex);
        g_systemMenus.erase(window);
    }
    if (!IsWindow(hwnd))
        return nullptr;
    HMENU existing = nullptr;
    {
        std::lock_guard<std::mutex> g(g_menuMutex);
        auto it = g_systemMenus.find(hwnd);
        if (it != g_systemMenus.end()) {
            existing = it->second;
            if (revert || !Find(existing))
                g_systemMenus.erase(it);
            else
                return existing;
        }
    }
    if (revert) {
        if (existing)
            DestroyMenu(existing);
        return nullptr;
    }
    HMENU menu = BuildSystemMenu((GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0);
    std::lock_guard<std::mutex> g(g_menuMutex);
    g_systemMenus[hwnd] = menu;
    return menu;
}

// A null template gives null. Otherwise the top-level menu is filled recursively from the
// template.
HMENU LoadMenuIndirect(const MenuTemplate* tmpl) {
    if (!tmpl)
        return nullptr;
    HMENU menu = CreateMenu();
    Fill(menu, tmpl->items);
    return menu;
}

HMENU LoadMenu(HINSTANCE, LPCTSTR name) {
    // Only integer ids are looked up, and the instance is ignored. String names give null, as does
    // an id with no template.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    return LoadMenuIndirect(FindMenuTemplate((UINT)(uintptr_t)name));
}

// Like the three calls below, this answers only for this thread's running loop and gives null
// outside one.
HWND GetTrackedPopupWindow() {
    return t_tracking && !t_tracking->levels.empty() ? t_tracking->levels.back().window : nullptr;
}

HMENU GetTrackedPopupMenu() {
    return t_tracking && !t_tracking->levels.empty() ? t_tracking->levels.back().menu : nullptr;
}

HWND GetMenuLoopOwner() {
    return t_tracking ? t_tracking->owner : nullptr;
}

HMENU GetMenuLoopMenu() {
    return t_tracking && !t_tracking->levels.empty() ? t_tracking->levels.front().menu : nullptr;
}

// The reserved value and the rectangle are ignored, so no area is kept clear.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return RunMenuLoop(menu, flags, x, y, owner, nullptr);
}

// The rcExclude of params keeps the first popup off that rectangle.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    return RunMenuLoop(menu, flags, x, y, owner, params ? &params->rcExclude : nullptr);
}

// Affects only a loop on the calling thread, and wakes it when it is waiting.
BOOL EndMenu() {
    if (!t_tracking)
        return FALSE;
    EndLoop(*t_tracking);
    return TRUE;
}

// The window is ignored. Answers only while this thread's loop shows menu, using the first level
// that shows it; otherwise -1.
int MenuItemFromPoint(HWND, HMENU menu, POINT screen) {
    Tracking* t = t_tracking;
    if (!t)
        return -1;
    for (const Level& level : t->levels) {
        if (level.menu != menu || !level.window)
            continue;
        POINT client = screen;
        ScreenToClient(level.window, &client);
        return ItemAt(level, client);
    }
    return -1;
}

namespace user {
// Must run before any popup is opened, since OpenLevel creates windows of class WC_MENU.
void RegisterMenuClass() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MenuProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_MENU);
    wc.lpszClassName = WC_MENU;
    RegisterSystemClass(wc);
}
}  // namespace user
