/*
 * Draws, hit-tests and interactively moves or resizes a rectangle through eight handles (corners,
 * then sides), each described by kEdges as the x and y edge it moves. Geometry is always worked
 * out on the normalised rectangle, and NormalizeHit maps a handle back to m_rect's own edges when
 * m_rect is inverted. Track and TrackRubberBand capture the mouse and run their own message loop,
 * moving the edges of m_rect, clamping them with AdjustRect and reporting through OnChangedRect.
 * They draw an inverted frame through DrawTrackerRect and AfxDrawDragRect. m_rectLast and
 * m_sizeLast hold the frame last drawn, so the next draw can invert it away; a cancelled track
 * restores the starting rectangle.
 */
#include "platform/framework/bars/RectTracker.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {
// m_rect may be inverted while an edge is dragged past the opposite one, so drawing and hit
// geometry use this copy.
RECT Normalized(RECT r) {
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    return r;
}

// For each handle: which x and y edge it moves (0 none, 1 left/top, 2 right/bottom).
struct HandleEdges {
    int x, y;
};
// The index is the handle number used by GetHandleRect, HitTestHandles and SetCursor. Bits 0–3 of
// the handle mask are the corners and bits 4–7 are the sides.
constexpr HandleEdges kEdges[] = {
    {1, 1}, {2, 1}, {2, 2}, {1, 2},  // corners
    {0, 1}, {2, 0}, {0, 2}, {1, 0},  // sides
};

// Four PATINVERT bands with the selected brush, so drawing the same frame twice restores the
// pixels. Example: r 10,10..110,60 with size 4,4 gives top and bottom bands 100×4 at y 10 and 56,
// and side bands 4×42 at x 10 and 106 starting at y 14.
void InvertFrame(HDC dc, const RECT& r, SIZE size) {
    if (size.cx <= 0 && size.cy <= 0)
        return;
    RECT n = Normalized(r);
    int w = n.right - n.left, h = n.bottom - n.top;
    PatBlt(dc, n.left, n.top, w, size.cy, PATINVERT);
    PatBlt(dc, n.left, n.bottom - size.cy, w, size.cy, PATINVERT);
    PatBlt(dc, n.left, n.top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
    PatBlt(dc, n.right - size.cx, n.top + size.cy, size.cx, h - 2 * size.cy, PATINVERT);
}
}  // namespace

// A 2×2 checkerboard pattern brush, created once even when several threads call this, and shared
// by every caller for the life of the process.
HBRUSH AfxGetHalftoneBrush() {
    static HBRUSH brush = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        SetPixel(mem, 0, 0, RGB(255, 255, 255));
        SetPixel(mem, 1, 1, RGB(255, 255, 255));
        SetPixel(mem, 1, 0, RGB(0, 0, 0));
        SetPixel(mem, 0, 1, RGB(0, 0, 0));
        SelectObject(mem, old);
        DeleteDC(mem);
        brush = CreatePatternBrush(bitmap);
    });
    return brush;
}

// The last frame is inverted away before the new one is drawn, with the same brush. Either pointer
// may be null, so passing only last erases.
void AfxDrawDragRect(HDC dc, const RECT* rect, SIZE size, const RECT* last, SIZE sizeLast) {
    HGDIOBJ old = SelectObject(dc, AfxGetHalftoneBrush());
    if (last)
        InvertFrame(dc, *last, sizeLast);
    if (rect)
        InvertFrame(dc, *rect, size);
    SelectObject(dc, old);
}

// Example: inside handles of size 8 on a 20×12 rectangle give a limit of 12/3 = 4, so the size is
// 4. Outside handles keep their full size.
int CRectTracker::GetHandleSize(const RECT* rect) const {
    RECT r = Normalized(rect ? *rect : m_rect);
    int size = m_nHandleSize;
    if (!(m_nStyle & resizeOutside)) {
        // Inside handles never take more than a third of the rectangle.
        int limit = std::min(r.right - r.left, r.bottom - r.top) / 3;
        size = std::max(0, std::min(size, limit));
    }
    return size;
}

// Corner handles are always present. Side handles 4 and 6 (0x50) appear only when the width
// exceeds three handle sizes, and 5 and 7 (0xA0) only when the height does. Example: with size 5,
// a width of 15 gives no top and bottom handles, since 15 is not greater than 15.
UINT CRectTracker::GetHandleMask() const {
    UINT mask = 0x0F;  // the corners
    RECT r = Normalized(m_rect);
    int size = m_nHandleSize * 3;
    if (r.right - r.left > size)
        mask |= 0x50;  // top and bottom
    if (r.bottom - r.top > size)
        mask |= 0xA0;  // left and right
    return mask;
}

// The handle must be 0–7. Edge 1 handles start at left or top, edge 2 handles end at right or
// bottom, and edge 0 handles are centred. Example: r 0,0..100,50 with size 6, handle 4 gives
// 47,0..53,6. With outside handles the rectangle is first inflated by size−1.
void CRectTracker::GetHandleRect(int handle, RECT* out) const {
    RECT r = Normalized(m_rect);
    int size = GetHandleSize();
    if (m_nStyle & resizeOutside)
        InflateRect(&r, size - 1, size - 1);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = 0, y = 0;
    const HandleEdges& e = kEdges[handle];
    x = e.x == 1 ? r.left : e.x == 2 ? r.right - size : r.left + w / 2 - size / 2;
    y = e.y == 1 ? r.top : e.y == 2 ? r.bottom - size : r.top + h / 2 - size / 2;
    *out = RECT{x, y, x + size, y + size};
}

// The rectangle plus the band that outside handles or a hatched border take up.
void CRectTracker::GetTrueRect(LPRECT out) const {
    RECT r = Normalized(m_rect);
    if (m_nStyle & (resizeOutside | hatchedBorder)) {
        int size = GetHandleSize();
        InflateRect(&r, size - 1, size - 1);
    }
    *out = r;
}

// Handles are tested first in mask order and returned through NormalizeHit. Any other point inside
// the true rectangle is hitMiddle.
int CRectTracker::HitTestHandles(POINT point) const {
    if (m_nStyle & (resizeInside | resizeOutside)) {
        UINT mask = GetHandleMask();
        for (int i = 0; i < 8; ++i) {
            if (!(mask & (1u << i)))
                continue;
            RECT h;
            GetHandleRect(i, &h);
            if (PtInRect(&h, point))
                return NormalizeHit(i);
        }
    }
    RECT r;
    GetTrueRect(&r);
    if (!PtInRect(&r, point))
        return hitNothing;
    return hitMiddle;
}

int CRectTracker::HitTest(POINT point) const {
    return HitTestHandles(point);
}

// Example: m_rect left 100, right 20 (x inverted). Handle 0 is the normalised top-left corner with
// edges (1,1); x flips to (2,1), which is handle 1. That means m_rect.right is the edge that
// moves, and it is the one shown at the left.
int CRectTracker::NormalizeHit(int handle) const {
    if (handle < 0 || handle == hitMiddle)
        return handle;
    // A handle of an inverted rectangle is the mirror one of the normalised rectangle.
    bool flipX = m_rect.left > m_rect.right, flipY = m_rect.top > m_rect.bottom;
    HandleEdges e = kEdges[handle];
    if (flipX && e.x)
        e.x = 3 - e.x;
    if (flipY && e.y)
        e.y = 3 - e.y;
    for (int i = 0; i < 8; ++i)
        if (kEdges[i].x == e.x && kEdges[i].y == e.y)
            return i;
    return handle;
}

// Uses the cursor position of the current message, mapped into wnd's client area, and acts only on
// HTCLIENT. A negative hit leaves the cursor to the caller.
BOOL CRectTracker::SetCursor(CWnd* wnd, UINT hitTest) const {
    if (!wnd || hitTest != HTCLIENT)
        return FALSE;
    DWORD pos = GetMessagePos();
    POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    ::ScreenToClient(wnd->m_hWnd, &p);
    int hit = HitTestHandles(p);
    if (hit < 0)
        return FALSE;
    static const LPCTSTR cursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                      IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
    ::SetCursor(LoadCursor(nullptr, cursors[hit]));
    return TRUE;
}

// The DC is saved and restored whole, so the background mode and the selected objects are put
// back. The rectangle is outlined without filling, inside hatching spares a one-pixel border, and
// a hatched border fills the four strips between r and the true rectangle.
void CRectTracker::Draw(HDC dc) const {
    RECT r = Normalized(m_rect);
    int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    if (m_nStyle & (solidLine | dottedLine)) {
        HPEN pen = CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
        if (m_nStyle & hatchInside) {
            RECT in = r;
            InflateRect(&in, -1, -1);
            FillRect(dc, &in, hatch);
        }
        if (m_nStyle & hatchedBorder) {
            RECT out;
            GetTrueRect(&out);
            RECT parts[4] = {{out.left, out.top, out.right, r.top},
                             {out.left, r.bottom, out.right, out.bottom},
                             {out.left, r.top, r.left, r.bottom},
                             {r.right, r.top, out.right, r.bottom}};
            for (const RECT& p : parts)
                FillRect(dc, &p, hatch);
        }
        DeleteObject(hatch);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        UINT mask = GetHandleMask();
        HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
        for (int i = 0; i < 8; ++i)
            if (mask & (1u << i)) {
                RECT h;
                GetHandleRect(i, &h);
                FillRect(dc, &h, black);
            }
    }
    RestoreDC(dc, saved);
}

// Example: dragging the right edge with left 10, right 12 and a minimum cx of 5 gives a length of
// 2 < 5, so right becomes 15. With right at 8 the length is −2, so right becomes 10−5 = 5 and the
// inversion is kept. A length of zero counts as positive.
void CRectTracker::AdjustRect(int handle, LPRECT rect) {
    if (handle == hitMiddle || handle < 0)
        return;
    const HandleEdges& e = kEdges[handle];
    // The moving edge stops where the rectangle would get smaller than the minimum (in its own direction).
    auto keep = [](LONG& moving, LONG fixed, int minimum, bool movingIsHigh) {
        int length = movingIsHigh ? moving - fixed : fixed - moving;
        if (std::abs(length) < minimum) {
            int sign = length < 0 ? -1 : 1;
            moving = movingIsHigh ? fixed + sign * minimum : fixed - sign * minimum;
        }
    };
    if (e.x == 1)
        keep(rect->left, rect->right, m_sizeMin.cx, false);
    else if (e.x == 2)
        keep(rect->right, rect->left, m_sizeMin.cx, true);
    if (e.y == 1)
        keep(rect->top, rect->bottom, m_sizeMin.cy, false);
    else if (e.y == 2)
        keep(rect->bottom, rect->top, m_sizeMin.cy, true);
}

// size is zero on the final erase, so only the frame last drawn is inverted away. A hatched border
// is drawn one pixel narrower than the handles, and an empty rectangle gets a one-pixel frame.
// m_rectLast is kept in the coordinates drawn in.
void CRectTracker::DrawTrackerRect(const RECT* rect, CWnd* clipTo, HDC dc, CWnd* wnd) {
    RECT r = Normalized(*rect);
    // From the tracked window's client coordinates to those of the window drawn in (or the screen).
    MapWindowPoints(wnd ? wnd->m_hWnd : nullptr, clipTo ? clipTo->m_hWnd : nullptr, reinterpret_cast<POINT*>(&r),
                    2);
    SIZE size{0, 0};
    if (!m_bFinalErase) {
        size = (m_nStyle & hatchedBorder) ? SIZE{std::max(1, GetHandleSize(rect) - 1), std::max(1, GetHandleSize(rect) - 1)}
                                          : SIZE{1, 1};
        if (IsRectEmpty(&r))
            size = SIZE{1, 1};
    }
    AfxDrawDragRect(dc, &r, size, m_bErase ? &m_rectLast : nullptr, m_sizeLast);
    m_rectLast = r;
    m_sizeLast = size;
}

// Starts only when point is on a handle or inside the rectangle.
BOOL CRectTracker::Track(CWnd* wnd, POINT point, BOOL allowInvert, CWnd* clipTo) {
    int handle = HitTestHandles(point);
    if (handle < 0)
        return FALSE;
    m_bAllowInvert = allowInvert;
    return TrackHandle(handle, wnd, point, clipTo);
}

// The rectangle starts empty at point and grows by its bottom-right handle. With no window to clip
// to, it is drawn on the screen.
BOOL CRectTracker::TrackRubberBand(CWnd* wnd, POINT point, BOOL allowInvert) {
    m_bAllowInvert = allowInvert;
    m_rect = RECT{point.x, point.y, point.x, point.y};
    return TrackHandle(hitBottomRight, wnd, point, nullptr);
}

// Refuses to start while any window holds the capture. Example: m_rect.right 110 clicked at x 108
// gives dx = −2, so with the mouse at 150 the right edge goes to 152. Moving the middle keeps the
// width and height and shifts by the left and top offsets.
BOOL CRectTracker::TrackHandle(int handle, CWnd* wnd, POINT point, CWnd* clipTo) {
    if (!wnd || !::IsWindow(wnd->m_hWnd) || ::GetCapture())
        return FALSE;
    HWND hwnd = wnd->m_hWnd;
    ::UpdateWindow(hwnd);
    const RECT saved = m_rect;
    // The distance from the point to the edges the handle moves, so they keep it while the mouse moves.
    const HandleEdges edges = handle == hitMiddle ? HandleEdges{1, 1} : kEdges[handle];
    int dx = edges.x == 1 ? point.x - m_rect.left : edges.x == 2 ? point.x - m_rect.right : 0;
    int dy = edges.y == 1 ? point.y - m_rect.top : edges.y == 2 ? point.y - m_rect.bottom : 0;
    int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;

    ::SetCapture(hwnd);
    // Each drawing of the tracker gets a DC of its own and shows at once (a DC's drawing reaches the
    // screen when it is released). A window to clip to is drawn in over its children.
    HWND drawIn = clipTo ? clipTo->m_hWnd : nullptr;
    auto draw = [&](const RECT* rect, bool erase, bool finalErase) {
        m_bErase = erase;
        m_bFinalErase = finalErase;
        // A null drawIn means the screen DC, which ReleaseDC below gives back with the same null
        // window.
        HDC dc = drawIn ? ::GetDCEx(drawIn, nullptr, DCX_CACHE) : ::GetDC(drawIn);
        DrawTrackerRect(rect, clipTo, dc, wnd);
        ::ReleaseDC(drawIn, dc);
    };
    m_bErase = m_bFinalErase = FALSE;
    bool drawn = false, cancelled = false;
    for (;;) {
        MSG msg;
        // GetMessage returns 0 for WM_QUIT, which ends the track as cancelled.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage((int)msg.wParam);  // the application's loop still has to end
            cancelled = true;
            break;
        }
        // Capture taken away by anyone else cancels the track.
        if (::GetCapture() != hwnd) {
            cancelled = true;
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE) {
            RECT old = m_rect;
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // Mouse messages for another window are mapped to hwnd's client coordinates before
            // use.
            if (msg.hwnd != hwnd)
                ::MapWindowPoints(msg.hwnd, hwnd, &p, 1);
            if (handle == hitMiddle) {
                m_rect.left = p.x - dx;
                m_rect.top = p.y - dy;
                m_rect.right = m_rect.left + width;
                m_rect.bottom = m_rect.top + height;
            } else {
                if (edges.x == 1)
                    m_rect.left = p.x - dx;
                else if (edges.x == 2)
                    m_rect.right = p.x - dx;
                if (edges.y == 1)
                    m_rect.top = p.y - dy;
                else if (edges.y == 2)
                    m_rect.bottom = p.y - dy;
            }
            AdjustRect(handle, &m_rect);
            bool last = msg.message == WM_LBUTTONUP;
            bool changed = !EqualRect(&old, &m_rect);
            if (changed || last) {
                // On button up, the frame still shown is erased before OnChangedRect and the
                // return, so nothing is left on the screen.
                if (drawn && last) {
                    draw(&old, true, true);
                    drawn = false;
                }
                if (changed)
                    OnChangedRect(old);
            }
            if (last)
                break;
            if (changed) {
                // The first draw has nothing to erase, so erase is false until a frame has been
                // drawn.
                draw(&m_rect, drawn, false);
                drawn = true;
            }
            continue;
        }
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR)
            continue;  // the keyboard belongs to the loop while it runs
        // Whatever the message paints under the tracker is painted without it: the inverted frame is
        // taken off first and drawn again after, or inverting it back would leave its trace.
        const bool wasDrawn = drawn;
        if (wasDrawn) {
            draw(&m_rect, true, true);
            drawn = false;
        }
        ::DispatchMessage(&msg);
        if (wasDrawn && ::GetCapture() == hwnd) {
            draw(&m_rect, false, false);
            drawn = true;
        }
    }
    if (drawn)
        draw(&m_rect, true, true);
    if (::GetCapture() == hwnd)
        ::ReleaseCapture();
    m_bErase = m_bFinalErase = FALSE;
    if (cancelled) {
        m_rect = saved;
        return FALSE;
    }
    // A cancelled track has already returned with the starting rectangle. A finished one is
    // normalised unless inversion is allowed.
    if (!m_bAllowInvert)
        m_rect = Normalized(m_rect);
    return TRUE;
}
