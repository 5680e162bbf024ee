/*
 * Extends the framework's rectangle tracker so that a caller's hit-test code picks the handle to
 * drag. TrackRect stores the starting rectangle, and AdjustRect uses it on every move to pin a
 * locked axis. An optional limit rectangle confines the result, and the drag outline is drawn in
 * the coordinates of the clipping window.
 */
#include "guilib/frame/OXRectTracker.h"

#include <algorithm>

#include "platform/framework/window/Wnd.h"

// Corner and edge codes map to the matching handle; any other code drags the whole rectangle.
int COXRectTracker::HandleOfHitTest(int hitTest) {
    switch (hitTest) {
        case HTTOPLEFT: return hitTopLeft;
        case HTTOPRIGHT: return hitTopRight;
        case HTBOTTOMRIGHT: return hitBottomRight;
        case HTBOTTOMLEFT: return hitBottomLeft;
        case HTTOP: return hitTop;
        case HTRIGHT: return hitRight;
        case HTBOTTOM: return hitBottom;
        case HTLEFT: return hitLeft;
        default: return hitMiddle;
    }
}

// m_rectStart has to be stored before tracking starts, because AdjustRect restores the locked axis
// from it on each move.
BOOL COXRectTracker::TrackRect(int hitTest, CWnd* wnd, POINT point, CWnd* clipTo) {
    m_rectStart = m_rect;
    return TrackHandle(HandleOfHitTest(hitTest), wnd, point, clipTo);
}

void COXRectTracker::AdjustRect(int handle, LPRECT rect) {
    // An empty limit means no limit. A move keeps the size and clamps only the top-left corner
    // into the limit, while a resize clips the rectangle to the limit.
    if (!IsRectEmpty(&m_rectLimit)) {
        if (handle == hitMiddle) {
            int w = rect->right - rect->left, h = rect->bottom - rect->top;
            int left = std::clamp<int>(rect->left, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right));
            int top = std::clamp<int>(rect->top, m_rectLimit.top,
                                      std::max(m_rectLimit.top, m_rectLimit.bottom - 10));
            *rect = RECT{left, top, left + w, top + h};
        } else {
            IntersectRect(rect, rect, &m_rectLimit);
        }
    }
    CRectTracker::AdjustRect(handle, rect);
    // The locks are applied after the base adjustment, so the pinned edges hold: with
    // lockVertical, a drag that starts at top 40 and bottom 90 keeps 40 and 90 wherever the mouse
    // goes.
    if (m_nStyle & lockVertical) {
        rect->top = m_rectStart.top;
        rect->bottom = m_rectStart.bottom;
    }
    if (m_nStyle & lockHorizontal) {
        rect->left = m_rectStart.left;
        rect->right = m_rectStart.right;
    }
}

void COXRectTracker::DrawTrackerRect(const RECT* rect, CWnd* clipTo, HDC dc, CWnd* wnd) {
    RECT r = *rect;
    // The rectangle is normalised so that a rectangle inverted by a flipped drag draws like its
    // upright form.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    if (clipTo && wnd && clipTo != wnd)
        ::MapWindowPoints(wnd->m_hWnd, clipTo->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The final erase passes a zero border so the call only removes the last outline; m_rectLast
    // and m_sizeLast keep what was drawn for the next call to erase.
    SIZE size = m_bFinalErase ? SIZE{0, 0} : SIZE{2, 2};
    AfxDrawDragRect(dc, &r, size, IsRectEmpty(&m_rectLast) ? nullptr : &m_rectLast, m_sizeLast);
    m_rectLast = r;
    m_sizeLast = size;
}
