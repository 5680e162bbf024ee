/*
 * Keeps a tab strip in which each item's item data is the pointer of one bar stacked in the owning
 * sizing dock bar. FindTab and GetTabBar map between tab indices and bars, and every other method
 * works through them. InsertTab and RemoveTab grow or dissolve the stack and then ask the dock bar
 * to place the strip again. A selection change comes back through OnChildNotify into
 * ShowSelectedBar, which shows only the selected bar and sizes it. WindowProc follows a press and
 * its drag on the strip so that TearOff can hand the tab's bar to its own drag, while HitTestTabs
 * and RepositionTab serve drops made onto the strip.
 */
#include "guilib/frame/OXDockTabCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "platform/framework/frames/FrameWnd.h"

IMPLEMENT_DYNAMIC(COXDockTabCtrl, COXSkinnedTabCtrl)

COXDockTabCtrl::COXDockTabCtrl(COXSizeDockBar* dockBar) : m_pSizeDockBar(dockBar) {}

COXDockTabCtrl::~COXDockTabCtrl() = default;

int COXDockTabCtrl::FindTab(CControlBar* bar) const {
    if (!m_hWnd || !bar)
        return -1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetTabBar(i) == bar)
            return i;
    return -1;
}

CControlBar* COXDockTabCtrl::GetTabBar(int index) const {
    TCITEM item{};
    item.mask = TCIF_PARAM;
    // GetItem fails for an index out of range, so any bad index yields nullptr rather than a stale
    // item.
    if (!m_hWnd || !GetItem(index, &item))
        return nullptr;
    // The pointer is the lParam that InsertTab stored for the tab.
    return reinterpret_cast<CControlBar*>(item.lParam);
}

int COXDockTabCtrl::HitTestTabs(int x, int y, CControlBar*) const {
    if (!m_pSizeDockBar || !m_pSizeDockBar->m_hWnd || !m_hWnd)
        return -1;
    RECT band;
    ::GetWindowRect(m_pSizeDockBar->m_hWnd, &band);
    // Keeps only the lowest kTabBand pixels; a window shorter than that stays whole. For example,
    // a window from 100 to 400 gets a band from 352 to 400.
    band.top = std::max<LONG>(band.top, band.bottom - kTabBand);
    POINT screen{x, y};
    if (!PtInRect(&band, screen))
        return -1;
    TCHITTESTINFO info{};
    info.pt = screen;
    ::ScreenToClient(m_hWnd, &info.pt);
    int tab = HitTest(&info);
    // A point in the band but over no tab still counts as a hit, so a drop anywhere on the band
    // joins the stack.
    return tab < 0 ? 0 : tab;
}

void COXDockTabCtrl::RepositionTab(int from, int to, int x, int y) {
    if (from == to || from < 0 || to < 0 || from >= GetItemCount() || to >= GetItemCount())
        return;
    RECT target;
    GetItemRect(to, &target);
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&target), 2);
    (void)y;
    int middle = (target.left + target.right) / 2;
    // Moving left needs x at or before the middle, and moving right needs x at or past it. For a
    // target from 100 to 180 the middle is 140, so moving tab 3 to tab 1 waits until x is 140 or
    // less.
    if (to < from ? x > middle : x < middle)
        return;
    char text[257] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 256;
    GetItem(from, &item);
    // The selection is read before DeleteItem shifts the indices, then set again at the new place.
    BOOL selected = GetCurSel() == from;
    DeleteItem(from);
    InsertItem(TCIF_TEXT | TCIF_PARAM, to, text, 0, item.lParam);
    if (selected)
        SetCurSel(to);
}

void COXDockTabCtrl::ShowSelectedBar() {
    if (!m_hWnd || !m_pSizeDockBar)
        return;
    int selected = GetCurSel();
    // The bar the selected one replaces: the one of the stack that shows now.
    CControlBar* replaced = nullptr;
    // Picks the first visible bar other than the selected one, before the loop below changes which
    // bars show.
    for (int i = 0; i < GetItemCount() && !replaced; ++i)
        if (CControlBar* other = GetTabBar(i); i != selected && other && other->m_hWnd && other->IsWindowVisible())
            replaced = other;
    for (int i = 0; i < GetItemCount(); ++i) {
        CControlBar* bar = GetTabBar(i);
        if (!bar || !bar->m_hWnd)
            continue;
        // The delay flag hands the change to the frame, so visibility is not expected to change
        // within this call.
        if (CFrameWnd* frame = bar->GetDockingFrame())
            frame->ShowControlBar(bar, i == selected, TRUE);
    }
    // Only sizing bars are resized after the show and hide; any other bar stops here.
    auto* bar = dynamic_cast<COXSizeControlBar*>(selected >= 0 ? GetTabBar(selected) : nullptr);
    if (!bar)
        return;
    if (m_pSizeDockBar->IsHorzDockBar()) {
        // The newly selected bar takes the size of the one it replaces: the stack keeps one height, so
        // that switching tabs does not move the documents beside it.
        auto* last = dynamic_cast<COXSizeControlBar*>(m_pLastSelectedBar);
        // The last bar is used only while it still has a tab, so a removed bar's size is never
        // copied.
        if (last && last != bar && FindTab(last) >= 0)
            bar->m_HorzDockSize = last->m_HorzDockSize;
        // m_pLastSelectedBar changes only here, on a horizontal dock bar.
        m_pLastSelectedBar = bar;
        return;
    }
    // On a vertical dock bar the bar covers the client area above the strip.
    RECT area;
    ::GetClientRect(m_pSizeDockBar->m_hWnd, &area);
    // The strip's own height is taken off the bottom, and a 3 or 4 pixel margin is then taken off
    // the side away from the frame edge.
    area.bottom -= m_pSizeDockBar->GetTabAreaHeight();
    if (m_pSizeDockBar->m_dwStyle & CBRS_ALIGN_LEFT)
        area.right -= 3;
    else
        area.left += 4;
    // Clamping at zero keeps a dock bar shorter than its strip from giving negative sizes.
    int width = std::max<LONG>(0, area.right - area.left), height = std::max<LONG>(0, area.bottom - area.top);
    // It keeps the thickness of the bar it replaces, so that switching tabs never widens the dock bar.
    if (replaced && ::GetParent(replaced->m_hWnd) == m_pSizeDockBar->m_hWnd) {
        RECT r;
        ::GetWindowRect(replaced->m_hWnd, &r);
        // For example, a client area 200 wide on a left dock bar gives 197; if the replaced bar is
        // 180 wide, the width becomes 180.
        width = std::min<int>(width, r.right - r.left);
    }
    // A bar that is not a child of this dock bar is not moved; only its stored size below changes.
    if (::GetParent(bar->m_hWnd) == m_pSizeDockBar->m_hWnd)
        ::SetWindowPos(bar->m_hWnd, nullptr, area.left, area.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // With the example above and a client height of 500, the stored size is {180, 500 - 28 + 5}.
    bar->m_VertDockSize = SIZE{width, height + 5};
}

void COXDockTabCtrl::InsertTab(CControlBar* bar, int index, BOOL showSelected) {
    // A bar with no other sizing bar beside it gets no tab: a lone bar needs no strip.
    if (!m_hWnd || !bar || !m_pSizeDockBar || m_pSizeDockBar->CountSizeBarsExcept(bar) == 0)
        return;
    // The visible sizing bars here that have no tab yet join the strip first.
    for (INT_PTR k = 0; k < m_pSizeDockBar->m_arrBars.GetSize(); ++k) {
        CControlBar* other = m_pSizeDockBar->GetBar(k);
        if (other == bar || !OXIsSizeBar(other) || !other->m_hWnd || !other->IsVisible() || FindTab(other) >= 0)
            continue;
        // Each of these is inserted at index 0, so they end up in the reverse of their order in
        // m_arrBars.
        InsertItem(TCIF_TEXT | TCIF_PARAM, 0, GetWindowTextString(other->m_hWnd), 0, (LPARAM)other);
    }
    int at = FindTab(bar);
    if (at < 0) {
        // Clamping lets a caller pass any index, such as -1 or a large one, and still insert at an
        // end.
        index = std::clamp(index, 0, GetItemCount());
        at = (int)InsertItem(TCIF_TEXT | TCIF_PARAM, index, GetWindowTextString(bar->m_hWnd), 0, (LPARAM)bar);
    }
    SetCurSel(at);
    // The strip is placed after its items exist, so its layout counts the new tab.
    m_pSizeDockBar->PlaceTabStrip();
    if (showSelected) {
        ShowSelectedBar();
        return;
    }
    // Without showSelected, the others are hidden but the selected bar is left as it is.
    for (int i = 0; i < GetItemCount(); ++i)
        if (CControlBar* b = GetTabBar(i); i != at && b && b->m_hWnd)
            if (CFrameWnd* frame = b->GetDockingFrame())
                frame->ShowControlBar(b, FALSE, TRUE);
}

void COXDockTabCtrl::RemoveTab(CControlBar* bar) {
    if (!m_hWnd || GetItemCount() == 0)
        return;
    int index = FindTab(bar);
    // A stack of two dissolves: the other bar loses its tab and shows. So does a stack that would be
    // left with a single tab (a bar hidden untabbed does not count), which would hide its one bar.
    CControlBar* lone = nullptr;
    // Exactly one other sizing bar in the dock bar means the stack falls back to that one bar,
    // whether or not it is tabbed.
    if (m_pSizeDockBar->CountSizeBarsExcept(bar) == 1)
        lone = m_pSizeDockBar->FindOtherSizeBar(bar);
    else if (index >= 0 && GetItemCount() == 2)
        lone = GetTabBar(1 - index);
    if (lone) {
        if (int other = FindTab(lone); other >= 0)
            DeleteItem(other);
        if (lone->m_hWnd)
            if (CFrameWnd* frame = lone->GetDockingFrame())
                frame->ShowControlBar(lone, TRUE, TRUE);
    }
    // The earlier index may have shifted when the lone bar's tab was deleted, so it is looked up
    // again.
    index = FindTab(bar);
    if (index >= 0)
        DeleteItem(index);
    if (m_pLastSelectedBar == bar)
        m_pLastSelectedBar = nullptr;
    if (index >= 0 && GetItemCount() >= 2) {
        // The tab before the removed one is selected, or tab 0 when tab 0 was removed.
        SetCurSel(std::max(index - 1, 0));
        ShowSelectedBar();
    }
    m_pSizeDockBar->PlaceTabStrip();
}

BOOL COXDockTabCtrl::TearOff(POINT client) {
    TCHITTESTINFO info{};
    info.pt = client;
    int tab = HitTest(&info);
    CControlBar* bar = tab >= 0 ? GetTabBar(tab) : nullptr;
    if (!bar || !bar->m_hWnd)
        return FALSE;
    // Cool tool bars run their own move from the screen point, while sizing bars start a live drag
    // from their client origin in screen coordinates.
    if (auto* toolBar = dynamic_cast<COXCoolToolBar*>(bar)) {
        POINT screen = client;
        ::ClientToScreen(m_hWnd, &screen);
        toolBar->BeginMove(screen);
        return TRUE;
    }
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar);
    if (!sizeBar)
        return FALSE;
    POINT origin{0, 0};
    ::ClientToScreen(sizeBar->m_hWnd, &origin);
    sizeBar->BeginLiveDrag(origin);
    return TRUE;
}

BOOL COXDockTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The tab control's own TCN_SELCHANGE is handled here, so the bar switch follows every change
    // of tab, whether made by mouse or by keyboard.
    if (message == WM_NOTIFY && lParam && reinterpret_cast<NMHDR*>(lParam)->code == (UINT)TCN_SELCHANGE) {
        ShowSelectedBar();
        if (result)
            *result = 0;
        return TRUE;
    }
    return COXSkinnedTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT COXDockTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The base creates the window first, so the font and padding below act on a real
            // control; -1 means creation failed.
            LRESULT r = COXSkinnedTabCtrl::WindowProc(message, wParam, lParam);
            if (r == -1)
                return r;
            // The font is created only once (8 points, given in tenths) and then kept for the
            // control.
            if (!m_font.m_hObject)
                m_font.CreatePointFont(80, "MS Sans Serif");
            ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)(HFONT)m_font, FALSE);
            SetPadding(SIZE{12, 4});
            return r;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The press is recorded but still passed on, so the control selects the tab as usual.
            m_ptDown = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            m_bPressed = TRUE;
            break;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            m_bPressed = FALSE;
            break;
        case WM_MOUSEMOVE: {
            // Only a drag that began with a press on the strip tears a tab off: a move with the button
            // down that comes from elsewhere, or ahead of its press, is no drag of a tab.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (!(wParam & MK_LBUTTON))
                m_bPressed = FALSE;
            // The drag starts at 4 pixels on either axis; for example, a press at (10,10) and a
            // move to (13,14) tears the tab off.
            if (m_bPressed && (std::abs(p.x - m_ptDown.x) >= 4 || std::abs(p.y - m_ptDown.y) >= 4)) {
                // The press is cleared first, so one press tears off at most one tab.
                m_bPressed = FALSE;
                if (TearOff(p))
                    return 0;
            }
            break;
        }
        default:
            break;
    }
    return COXSkinnedTabCtrl::WindowProc(message, wParam, lParam);
}
