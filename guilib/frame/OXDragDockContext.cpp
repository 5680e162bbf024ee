/*
 * Drives the drag of a control bar over its frame on top of the base dock context. StartDrag
 * records the start point and sets m_bFirstTest. Each CanDock then rebuilds the preview sizes,
 * tries stacking onto a sizing dock bar's tab band (CanStack), then a dock side (DockSideUnder),
 * and otherwise falls back to floating. It leaves m_rectDragDock, m_pTargetDockBar and
 * m_pStackDockBar behind for DrawFocusRect, which inverts the preview frame, and for EndDrag,
 * which docks, stacks or floats the bar from them.
 */
#include "guilib/frame/OXDragDockContext.h"

#include <algorithm>

#include "guilib/frame/OXFrameWndDock.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "platform/framework/bars/DockBar.h"
#include "platform/framework/bars/RectTracker.h"

COXDragDockContext::COXDragDockContext(CControlBar* bar) : CDockContext(bar) {}

BOOL COXDragDockContext::InMdiFloat() const {
    // Only a frame of the MDI size-dock kind can hold a bar floating as an MDI child; any other
    // frame gives FALSE.
    auto* frame = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pBar->m_pDockSite);
    return frame && frame->IsInMDIFloat(m_pBar);
}

RECT COXDragDockContext::GetDockingArea() const {
    RECT area{};
    if (!m_pDockSite)
        return area;
    // What the bars leave of the client area: the window laid out in the rest (the MDI client or the view).
    HWND rest = ::GetDlgItem(m_pDockSite->m_hWnd, AFX_IDW_PANE_FIRST);
    if (rest && ::IsWindowVisible(rest)) {
        ::GetWindowRect(rest, &area);
    } else {
        ::GetClientRect(m_pDockSite->m_hWnd, &area);
        ::MapWindowPoints(m_pDockSite->m_hWnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
    }
    // Visible left and right dock bars widen the area sideways only, so a horizontal bar can span
    // them.
    for (UINT id : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        CControlBar* dockBar = m_pDockSite->GetControlBar(id);
        if (!dockBar || !dockBar->m_hWnd || !dockBar->IsWindowVisible())
            continue;
        RECT r;
        ::GetWindowRect(dockBar->m_hWnd, &r);
        area.left = std::min(area.left, r.left);
        area.right = std::max(area.right, r.right);
    }
    return area;
}

void COXDragDockContext::StartDrag(POINT screen) {
    // A bar floating as an MDI child, or one with no dock site, is not dragged at all.
    if (InMdiFloat() || !m_pBar->m_pDockSite)
        return;
    CFrameWnd* frame = m_pBar->m_pDockSite;
    // The hint is shown only for bars that may dock on all four sides.
    if ((m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY)
        frame->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM) "Press Ctrl to prevent docking\n");
    MSG paint;
    // Pending paints are dispatched first, so windows are painted before inverted frames are drawn
    // over them.
    while (::PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&paint);
    m_ptDragStart = screen;
    // This makes the next CanDock capture the bar's sizes once.
    m_bFirstTest = TRUE;
    CDockContext::StartDrag(screen);
    frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

DWORD COXDragDockContext::CanDock() {
    if (m_bFirstTest) {
        // A docked length that fills the docking area shrinks to a third of it.
        m_bFirstTest = FALSE;
        RECT area = GetDockingArea();
        int w = area.right - area.left, h = area.bottom - area.top;
        // For example, an area 1200 wide and a drag rectangle 1190 wide (at least 1184) make the
        // width 400.
        if (m_rectDragHorz.right - m_rectDragHorz.left >= w - 16)
            m_rectDragHorz.right = m_rectDragHorz.left + w / 3;
        if (m_rectDragVert.bottom - m_rectDragVert.top >= h - 16)
            m_rectDragVert.bottom = m_rectDragVert.top + h / 3;
        m_sizeHorz = SIZE{m_rectDragHorz.right - m_rectDragHorz.left, m_rectDragHorz.bottom - m_rectDragHorz.top};
        m_sizeVert = SIZE{m_rectDragVert.right - m_rectDragVert.left, m_rectDragVert.bottom - m_rectDragVert.top};
    }
    // Each test starts from the bar's own sizes.
    m_rectDragHorz.right = m_rectDragHorz.left + m_sizeHorz.cx;
    m_rectDragHorz.bottom = m_rectDragHorz.top + m_sizeHorz.cy;
    m_rectDragVert.right = m_rectDragVert.left + m_sizeVert.cx;
    m_rectDragVert.bottom = m_rectDragVert.top + m_sizeVert.cy;
    // Both targets are cleared, so a result from an earlier move never reaches EndDrag.
    m_pTargetDockBar = nullptr;
    m_pStackDockBar = nullptr;
    // Stacking onto a tab band wins over docking on a side.
    if (DWORD stack = CanStack())
        return stack;
    CDockBar* found = nullptr;
    DWORD side = DockSideUnder(m_rectDragHorz, CBRS_ORIENT_HORZ, found);
    if (!side)
        side = DockSideUnder(m_rectDragVert, CBRS_ORIENT_VERT, found);
    if (!side)
        return 0;
    m_pTargetDockBar = found;
    RECT& rect = (side & CBRS_ORIENT_HORZ) ? m_rectDragHorz : m_rectDragVert;
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(m_pBar);
    if (auto* dockBar = dynamic_cast<COXSizeDockBar*>(m_pTargetDockBar); dockBar && sizeBar) {
        // The bar takes an equal share of the row. For example, a row 900 wide with two other bars
        // gives 300.
        int others = dockBar->CountBarsInRow(sizeBar, rect);
        if (others > 0) {
            // The share of the row it would join.
            RECT row;
            ::GetWindowRect(dockBar->m_hWnd, &row);
            if (side & CBRS_ORIENT_HORZ)
                rect.right = rect.left + (row.right - row.left) / (others + 1);
            else
                rect.bottom = rect.top + (row.bottom - row.top) / (others + 1);
        }
    }
    m_rectDragDock = rect;
    return side;
}

DWORD COXDragDockContext::DockSideUnder(const RECT& rect, DWORD orientation, CDockBar*& found) {
    static constexpr DWORD kOrder[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    if (!m_pDockSite)
        return 0;
    // The sides are tried top, bottom, left, right; one must match both the orientation and the
    // bar's dock style, and the first the frame accepts wins.
    for (DWORD side : kOrder) {
        if (!(side & orientation & m_dwDockStyle))
            continue;
        CDockBar* dockBar = nullptr;
        if (!m_pDockSite->CanDock(rect, side, &dockBar) || !dockBar)
            continue;
        found = dockBar;
        return side;
    }
    return 0;
}

DWORD COXDragDockContext::CanStack() {
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(m_pBar);
    if (!sizeBar || !m_pDockSite)
        return 0;
    static constexpr struct {
        UINT id;
        DWORD side;
    } kSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                  {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                  {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                  {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
    for (const auto& s : kSides) {
        auto* dockBar = dynamic_cast<COXSizeDockBar*>(m_pDockSite->GetControlBar(s.id));
        // A side counts only if the bar may dock there, the dock bar is visible and the last
        // cursor point lies in its tab band.
        if (!dockBar || !(m_dwDockStyle & s.side) || !dockBar->IsWindowVisible() ||
            dockBar->m_wndDockTabCtrl.HitTestTabs(m_ptLast.x, m_ptLast.y, m_pBar) < 0)
            continue;
        // Stacked with the visible sizing bar under the cursor (on a vertical dock bar, the one that shows).
        RECT place{};
        bool found = false;
        for (INT_PTR k = 0; k < dockBar->m_arrBars.GetSize() && !found; ++k) {
            auto* other = dynamic_cast<COXSizeControlBar*>(dockBar->GetBar(k));
            if (!other || other == m_pBar || !other->m_hWnd || !other->IsWindowVisible())
                continue;
            ::GetWindowRect(other->m_hWnd, &place);
            // On a horizontal dock bar the cursor's x must fall within the other bar's span; on a
            // vertical one the first visible sizing bar is taken.
            found = dockBar->IsHorzDockBar() ? m_ptLast.x >= place.left && m_ptLast.x < place.right : true;
        }
        if (!found)
            continue;
        m_pStackDockBar = dockBar;
        m_pTargetDockBar = dockBar;
        // The preview covers the bar it would be stacked with.
        m_rectDragDock = place;
        return s.side;
    }
    return 0;
}

void COXDragDockContext::EndDrag() {
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(m_pBar);
    // Only sizing bars take the path below; every other bar ends its drag through the base.
    if (!sizeBar) {
        CDockContext::EndDrag();
        return;
    }
    // The loop is cancelled before any docking, so the layouts below run outside the drag.
    CancelLoop();
    m_bDragging = FALSE;
    if (m_ptLast.x == m_ptStart.x && m_ptLast.y == m_ptStart.y)
        return;  // a click without a move changes nothing
    DWORD side = m_dwOverDockStyle;
    if (side && m_pStackDockBar && m_pDockSite) {
        // Dropped on a tab band: the bar joins the stack there, its tab under the cursor.
        COXSizeDockBar* dockBar = m_pStackDockBar;
        RECT r = m_rectDragDock;
        SIZE s{r.right - r.left, r.bottom - r.top};
        (side & CBRS_ORIENT_HORZ ? sizeBar->m_HorzDockSize : sizeBar->m_VertDockSize) = s;
        // A rectangle at the cursor places the new bar within the stack where it was dropped.
        RECT at{m_ptLast.x, m_ptLast.y, m_ptLast.x + s.cx, m_ptLast.y + s.cy};
        m_pDockSite->DockControlBar(m_pBar, dockBar, &at);
        dockBar->m_wndDockTabCtrl.ShowSelectedBar();
        dockBar->ResetRowSignature();
        m_pDockSite->RecalcLayout();
        m_bDropped = TRUE;
        return;
    }
    if (side) {
        CDockBar* dockBar = m_pTargetDockBar ? m_pTargetDockBar : GetDockBar(side);
        if (!dockBar || !m_pDockSite)
            return;
        CDockBar* oldDockBar = m_pBar->m_pDockBar;
        auto* target = dynamic_cast<COXSizeDockBar*>(dockBar);
        // The row signature taken before docking shows whether the bar changed rows within the
        // same dock bar.
        unsigned oldSignature = target ? target->CalcRowSignature() : 0;
        RECT r = m_rectDragDock;
        SIZE s{r.right - r.left, r.bottom - r.top};
        (side & CBRS_ORIENT_HORZ ? sizeBar->m_HorzDockSize : sizeBar->m_VertDockSize) = s;
        m_pDockSite->DockControlBar(m_pBar, dockBar, &r);
        // The bar comes with the preview's size; the others of its row make room for it before the one
        // layout that follows (a layout in between would share the row by the bar's old size).
        ::SetWindowPos(m_pBar->m_hWnd, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (target && (oldDockBar != target || target->CalcRowSignature() != oldSignature))
            target->MakeRoomInRow(sizeBar);
        else if (target)
            target->ResetRowSignature();  // back in its own row: the rows are shared anew, none left short
        m_pDockSite->RecalcLayout();
    } else {
        // The floating preview is vertical only for a vertical bar that is not floating already;
        // this matches DrawFocusRect.
        RECT r = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING) ? m_rectFrameDragVert
                                                                               : m_rectFrameDragHorz;
        m_ptMRUFloatPos = POINT{r.left, r.top};
        // The float keeps CBRS_FLOAT_MULTI from the bar's dock style, added to a top alignment.
        m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI));
        if (m_pBar->m_hWnd) {
            ::SendMessage(m_pBar->m_hWnd, WM_OX_SETTLEFLOATFRAME, 0, 0);
            // The floating frame is marked as one a drag has floated.
            if (CFrameWnd* floating = m_pBar->GetParentFrame(); floating && floating != m_pDockSite)
                floating->ModifyStyle(0, kDraggedFloatStyle);
        }
    }
    m_bDropped = TRUE;
}

void COXDragDockContext::ToggleDocking() {
    // A bar floating as an MDI child ignores the toggle.
    if (InMdiFloat())
        return;
    CDockContext::ToggleDocking();
}

namespace {
// Inverts a frame of `thickness` inside `r` through `brush`.
void InvertFrame(HDC dc, const RECT& r, int thickness, HBRUSH brush) {
    // A zero thickness or an empty rectangle draws nothing.
    if (thickness <= 0 || IsRectEmpty(&r))
        return;
    HGDIOBJ old = ::SelectObject(dc, brush);
    int w = r.right - r.left, h = r.bottom - r.top;
    ::PatBlt(dc, r.left, r.top, w, thickness, PATINVERT);
    ::PatBlt(dc, r.left, r.bottom - thickness, w, thickness, PATINVERT);
    ::PatBlt(dc, r.left, r.top + thickness, thickness, h - 2 * thickness, PATINVERT);
    ::PatBlt(dc, r.right - thickness, r.top + thickness, thickness, h - 2 * thickness, PATINVERT);
    ::SelectObject(dc, old);
}
}  // namespace

void COXDragDockContext::DrawFocusRect(BOOL removeRect) {
    if (!m_pDC)
        return;
    RECT rect{};
    int thickness = 0;
    BOOL dither = FALSE;
    if (!removeRect) {
        // A docking preview is a 1-pixel frame inset by one pixel; a floating one is a dithered
        // frame one pixel thinner than a window frame, at least 1.
        if (m_dwOverDockStyle) {
            rect = m_rectDragDock;
            InflateRect(&rect, -1, -1);
            thickness = 1;
        } else {
            rect = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING) ? m_rectFrameDragVert
                                                                                : m_rectFrameDragHorz;
            thickness = std::max(1, ::GetSystemMetrics(SM_CXFRAME) - 1);
            dither = TRUE;
        }
    }
    if (!removeRect && EqualRect(&rect, &m_rectLast) && m_sizeLast.cx == thickness && m_bDitherLast == dither)
        return;  // unchanged: drawing it again would erase it
    // Inverting the last frame again with the same brush and thickness erases it.
    if (!IsRectEmpty(&m_rectLast))
        InvertFrame(m_pDC, m_rectLast, m_sizeLast.cx,
                    m_bDitherLast ? AfxGetHalftoneBrush() : (HBRUSH)::GetStockObject(WHITE_BRUSH));
    InvertFrame(m_pDC, rect, thickness, dither ? AfxGetHalftoneBrush() : (HBRUSH)::GetStockObject(WHITE_BRUSH));
    // After a removal the last rectangle is emptied, so the next draw has nothing to erase.
    m_rectLast = removeRect ? RECT{} : rect;
    m_sizeLast = SIZE{thickness, thickness};
    m_bDitherLast = dither;
}
