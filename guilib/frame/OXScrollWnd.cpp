/*
 * Scrolls a window over a logical drawing size by turning it into device sizes through a mapping
 * mode and a zoom percentage, and keeps the scroll bars in step. SetScrollSizes and SetZoom
 * recompute the device sizes, and UpdateBars then decides which bars show and sets their range and
 * page. Scroll messages, keys and the wheel all end in OnScrollBy, which moves the thumbs and the
 * window contents together. OnPrepareDC gives a drawing context the same zoom and content offset,
 * so that painting works in logical units. The context menu and the rubber-band track zoom change
 * the zoom, and smooth scrolling splits a line or page scroll into timed smaller steps.
 */
#include "guilib/frame/OXScrollWnd.h"

#include <algorithm>
#include <climits>

#include "platform/framework/app/WinThread.h"
#include "platform/framework/bars/RectTracker.h"
#include "platform/framework/controls/ScrollBar.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/base/Clock.h"
#include "platform/base/Sync.h"

IMPLEMENT_DYNAMIC(COXScrollWnd, CWnd)

BEGIN_MESSAGE_MAP(COXScrollWnd, CWnd)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
    ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMessage)
    ON_MESSAGE(WM_MOUSEWHEEL, OnWheel)
    ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenuMessage)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivateMessage)
END_MESSAGE_MAP()

#ifndef SPI_GETWHEELSCROLLLINES
#define SPI_GETWHEELSCROLLLINES 0x0068
#endif

namespace {
BYTE LowByte(UINT v) {
    return (BYTE)(v & 0xFF);
}
BYTE HighByte(UINT v) {
    return (BYTE)((v >> 8) & 0xFF);
}
// Packs the horizontal code into the low byte and the vertical code into the high byte; 0xFF in a
// byte marks that direction as not scrolled.
UINT Request(BYTE horizontal, BYTE vertical) {
    return (UINT)horizontal | ((UINT)vertical << 8);
}

// The zoom steps, in percent. Menu IDs from ID_OXSCROLLWND_ZOOM_10 index this table in order, so
// entry 3 has to stay 100 for the 100% shortcut.
constexpr int kZooms[] = {10, 25, 50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// The extents of a fixed mapping mode: logical units per `device` pixels at 96 dots per inch.
SIZE ModeExtents(int mode, SIZE& viewport) {
    switch (mode) {
        // For MM_LOMETRIC, 254 logical units (tenths of a millimetre) span 96 pixels, one inch;
        // the negative viewport y gives these modes their upward y axis.
        case MM_LOMETRIC:
            viewport = {96, -96};
            return {254, 254};
        case MM_HIMETRIC:
            viewport = {96, -96};
            return {2540, 2540};
        case MM_LOENGLISH:
            viewport = {96, -96};
            return {100, 100};
        case MM_HIENGLISH:
            viewport = {96, -96};
            return {1000, 1000};
        case MM_TWIPS:
            viewport = {96, -96};
            return {1440, 1440};
        // MM_TEXT and the scalable modes have no fixed ratio here and get 1:1.
        default:
            viewport = {1, 1};
            return {1, 1};
    }
}

// Falls back to the given text when the string resource is missing or empty.
CString Text(UINT id, const char* fallback) {
    CString s = AfxLoadString(id);
    return s.IsEmpty() ? CString(fallback) : s;
}

UINT WheelLines() {
    // Queried once per process and cached; if the query fails, 3 lines per notch are used.
    static UINT lines = [] {
        UINT n = 0;
        return ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &n, 0) ? n : 3u;
    }();
    return lines;
}
}  // namespace

SIZE COXScrollWnd::LogicalToDevice(SIZE logical) const {
    SIZE viewport;
    SIZE window = ModeExtents(m_nMapMode, viewport);
    // In the text and scalable modes, or with no mode yet, logical units are pixels and only the
    // zoom applies: 400 at 150% gives 600.
    if (m_nMapMode == MM_ANISOTROPIC || m_nMapMode == MM_ISOTROPIC || m_nMapMode == MM_TEXT || m_nMapMode == 0)
        return SIZE{MulDiv(logical.cx, m_nZoom, 100), MulDiv(logical.cy, m_nZoom, 100)};
    // Fixed modes scale by the ModeExtents ratio: 254 LOMETRIC units at 100% give MulDiv(254, 96 *
    // 100, 254 * 100) = 96 pixels. The sign of the logical size is kept.
    SIZE d{MulDiv(logical.cx, std::abs(viewport.cx) * m_nZoom, window.cx * 100),
           MulDiv(logical.cy, std::abs(viewport.cy) * m_nZoom, window.cy * 100)};
    return d;
}

void COXScrollWnd::ComputeDeviceSizes() {
    m_totalDev = LogicalToDevice(m_totalLog);
    m_pageDev = LogicalToDevice(m_pageLog);
    m_lineDev = LogicalToDevice(m_lineLog);
    // Fixed modes give a negative y, so each y is made positive for scrolling.
    if (m_nMapMode != MM_TEXT) {
        m_totalDev.cy = std::abs(m_totalDev.cy);
        m_pageDev.cy = std::abs(m_pageDev.cy);
        m_lineDev.cy = std::abs(m_lineDev.cy);
    }
    // A page of 0 defaults to a tenth of the total, and a line of 0 to a tenth of the page: a
    // total of 2000 pixels gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
}

void COXScrollWnd::SetScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
    int oldMode = m_nMapMode;
    m_nMapMode = mapMode;
    m_totalLog = total;
    m_pageLog = page;
    m_lineLog = line;
    // The window origin and percent paging are reset, so percent sizes have to be set again after
    // this call.
    m_windowOrigin = {0, 0};
    m_bUsePercent = FALSE;
    ComputeDeviceSizes();
    // Without a window only the sizes are stored; the bars follow on the first size change.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        UpdateBars();
        // A new mapping mode changes how everything is drawn, so the whole client is invalidated.
        if (oldMode != mapMode)
            Invalidate();
    }
}

// Page and line become percentages of the visible area, and UpdateBars recomputes them from that
// area each time it runs.
void COXScrollWnd::SetPercentSizes(SIZE pagePercent, SIZE linePercent) {
    m_pagePercent = pagePercent;
    m_linePercent = linePercent;
    m_bUsePercent = TRUE;
    if (m_hWnd)
        UpdateBars();
}

bool COXScrollWnd::HasBar(int bar) const {
    // A scroll bar control from GetScrollBarCtrl counts only while it is enabled; otherwise the
    // window's own scroll style decides.
    if (CScrollBar* control = GetScrollBarCtrl(bar))
        return control->IsWindowEnabled();
    return (GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

POINT COXScrollWnd::GetScrollPosition() const {
    return POINT{GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)};
}

// Gives the viewport origin: minus the scroll position, or, in a direction where the content is
// smaller than the client, an offset taken from m_nContentAlignment read as a 3 by 3 grid.
POINT COXScrollWnd::GetContentOffset() const {
    POINT scroll = GetScrollPosition();
    POINT offset{-scroll.x, -scroll.y};
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    int w = client.right, h = client.bottom;
    int column = m_nContentAlignment % 3, row = m_nContentAlignment / 3;
    // With alignment 4 (column 1, row 1), content 300 wide in a client 500 wide gives offset.x =
    // (500 - 300) / 2 = 100.
    if (m_totalDev.cx < w) {
        if (column == 1)
            offset.x = (w - m_totalDev.cx) / 2;
        else if (column == 2)
            offset.x = w - m_totalDev.cx;
    }
    if (m_totalDev.cy < h) {
        if (row == 1)
            offset.y = (h - m_totalDev.cy) / 2;
        else if (row == 2)
            offset.y = h - m_totalDev.cy;
    }
    return offset;
}

void COXScrollWnd::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    (void)info;
    HDC h = dc->GetSafeHdc();
    // The context is always switched to MM_ANISOTROPIC with extents built here, so that the zoom
    // can scale the viewport.
    int mode = m_nMapMode ? m_nMapMode : MM_TEXT;
    SIZE window, viewport;
    // MM_ANISOTROPIC maps the logical total onto the device total.
    if (mode == MM_ANISOTROPIC) {
        window = m_totalLog;
        viewport = m_totalDev;
    } else {
        window = ModeExtents(mode, viewport);
        // MM_TEXT becomes a 1000:1000 ratio so that zooming the viewport keeps precision; at 1:1,
        // 150% would round to MulDiv(1, 150, 100) = 2.
        if (mode == MM_TEXT) {
            window = {1000, 1000};
            viewport = {1000, 1000};
        }
    }
    ::SetMapMode(h, MM_ANISOTROPIC);
    // Printing leaves out the zoom, the window origin and the content offset.
    if (!dc->IsPrinting()) {
        viewport.cx = MulDiv(viewport.cx, m_nZoom, 100);
        viewport.cy = MulDiv(viewport.cy, m_nZoom, 100);
    }
    ::SetWindowExtEx(h, window.cx, window.cy, nullptr);
    ::SetViewportExtEx(h, viewport.cx, viewport.cy, nullptr);
    if (!dc->IsPrinting()) {
        ::SetWindowOrgEx(h, m_windowOrigin.x, m_windowOrigin.y, nullptr);
        POINT offset = GetContentOffset();
        ::SetViewportOrgEx(h, offset.x, offset.y, nullptr);
    }
}

void COXScrollWnd::FillOutsideRect(CDC* dc, CBrush* brush) {
    // Paints the client area that the content does not cover, with the content placed at its
    // offset: the strip to the right, the strip below, and, when alignment shifts the content down
    // or right, the strips above and to the left. Empty strips are skipped.
    RECT client;
    GetClientRect(&client);
    POINT o = GetContentOffset();
    int W = m_totalDev.cx, H = m_totalDev.cy, w = client.right, h = client.bottom;
    RECT parts[4] = {{W + o.x, 0, w, h}, {0, H + o.y, W + o.x, h}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    if (o.y > 0)
        parts[2] = RECT{0, 0, w - o.x, o.y};
    if (o.x > 0)
        parts[3] = RECT{0, o.y, o.x, h - o.y};
    for (const RECT& r : parts)
        if (r.right > r.left && r.bottom > r.top)
            ::FillRect(dc->GetSafeHdc(), &r, (HBRUSH)brush->GetSafeHandle());
}

void COXScrollWnd::UpdateBars() {
    // Finds which bars the content needs and sets their range and page; m_bInsideUpdate blocks a
    // nested call while the bars change.
    if (m_bInsideUpdate || !m_hWnd)
        return;
    m_bInsideUpdate = TRUE;
    // The guard's destructor clears the flag on every return path.
    struct Done {
        BOOL& flag;
        ~Done() { flag = FALSE; }
    } done{m_bInsideUpdate};

    DWORD style = GetStyle();
    // A separate scroll bar control takes no client space, so only the window's own bars count.
    int barWidth = GetScrollBarCtrl(SB_VERT) ? 0 : ::GetSystemMetrics(SM_CXVSCROLL);
    int barHeight = GetScrollBarCtrl(SB_HORZ) ? 0 : ::GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_BORDER) {
        barWidth -= ::GetSystemMetrics(SM_CXBORDER);
        barHeight -= ::GetSystemMetrics(SM_CYBORDER);
    }
    RECT client{};
    bool barsOutside = false;
    CWnd* parent = GetParent();
    RECT asked{};
    // A parent that answers WM_RECALCPARENT supplies the area itself; the bars then lie outside
    // it, and no bar space is added or taken away.
    if (parent && parent->SendMessage(WM_RECALCPARENT, 0, (LPARAM)&asked)) {
        client = asked;
        barsOutside = true;
    } else {
        GetClientRect(&client);
    }
    SIZE size{client.right - client.left, client.bottom - client.top};
    // The client is widened by each bar now shown, giving the area with no bars. If that area
    // cannot hold even a bar, both bars are hidden and nothing else changes, unless the client has
    // no area at all.
    if (!barsOutside) {
        if (style & WS_VSCROLL)
            size.cx += barWidth;
        if (style & WS_HSCROLL)
            size.cy += barHeight;
        if (size.cx <= barWidth || size.cy <= barHeight) {
            RECT rc;
            GetClientRect(&rc);
            if (rc.right >= 1 && rc.bottom >= 1) {
                ShowScrollBar(SB_HORZ, FALSE);
                ShowScrollBar(SB_VERT, FALSE);
            }
            return;
        }
    }
    // Percent paging follows the current area: 50% of an area 400 high gives a vertical page of
    // 200.
    if (m_bUsePercent) {
        m_pageDev = {MulDiv(size.cx, m_pagePercent.cx, 100), MulDiv(size.cy, m_pagePercent.cy, 100)};
        m_lineDev = {MulDiv(size.cx, m_linePercent.cx, 100), MulDiv(size.cy, m_linePercent.cy, 100)};
    }
    // range is how far the content overflows the area. Needing a horizontal bar adds its height to
    // the vertical overflow, and needing a vertical bar adds its width to the horizontal one.
    SIZE range{m_totalDev.cx - size.cx, m_totalDev.cy - size.cy};
    POINT target = GetScrollPosition();
    bool needH = range.cx > 0;
    if (!needH)
        target.x = 0;
    else if (!barsOutside)
        range.cy += barHeight;
    bool needV = range.cy > 0;
    if (!needV)
        target.y = 0;
    else if (!barsOutside)
        range.cx += barWidth;
    // Catches a horizontal bar made necessary only by the vertical bar. Content 510 by 1000 in a
    // 520 by 600 area has no horizontal overflow at first (-10), but the vertical bar adds 17,
    // which gives 7, so both bars show.
    if (needV && !needH && range.cx > 0) {
        needH = true;
        if (!barsOutside)
            range.cy += barHeight;
    }
    // The kept position is pulled back inside the new overflow, so shrinking content does not
    // leave it past the end.
    if (range.cx > 0 && target.x > range.cx)
        target.x = range.cx;
    if (range.cy > 0 && target.y > range.cy)
        target.y = range.cy;
    if (needH)
        size.cy -= barsOutside ? 0 : barHeight;
    if (needV)
        size.cx -= barsOutside ? 0 : barWidth;

    ShowScrollBar(SB_HORZ, needH);
    ShowScrollBar(SB_VERT, needV);
    for (int bar : {SB_HORZ, SB_VERT}) {
        bool needed = bar == SB_HORZ ? needH : needV;
        if (!needed)
            continue;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE | SIF_RANGE;
        info.nMin = 0;
        // The range spans the whole total and nPage is the visible size, so the platform's limit
        // is total minus page; if SetScrollInfo fails, the plain range is the overflow itself.
        info.nMax = (bar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy) - 1;
        info.nPage = (UINT)(bar == SB_HORZ ? size.cx : size.cy);
        if (!SetScrollInfo(bar, &info, TRUE))
            SetScrollRange(bar, 0, bar == SB_HORZ ? range.cx : range.cy, TRUE);
    }
    ScrollToDevicePosition(target);
}

void COXScrollWnd::ScrollToDevicePosition(POINT device) {
    POINT old = GetScrollPosition();
    // Each position is clamped to 0..limit, with a limit of 0 when the bar is absent. The contents
    // then move by the difference: going from 100 to 160 scrolls the window by -60.
    int limitX = HasBar(SB_HORZ) ? std::max(0, GetScrollLimit(SB_HORZ)) : 0;
    int limitY = HasBar(SB_VERT) ? std::max(0, GetScrollLimit(SB_VERT)) : 0;
    device.x = std::clamp((int)device.x, 0, limitX);
    device.y = std::clamp((int)device.y, 0, limitY);
    if (device.x != old.x)
        SetScrollPos(SB_HORZ, device.x);
    if (device.y != old.y)
        SetScrollPos(SB_VERT, device.y);
    if (device.x != old.x || device.y != old.y)
        ScrollWindow(old.x - device.x, old.y - device.y);
}

// Turns a logical point, relative to the window origin, into a scroll position that puts the point
// at the anchor: the top-left corner, the bottom-left corner or the centre of the client. An
// anchor of 0 means m_nZoomAnchor.
void COXScrollWnd::ScrollToPosition(POINT logical, int anchor) {
    if (anchor == 0)
        anchor = m_nZoomAnchor;
    SIZE d = LogicalToDevice(SIZE{logical.x - m_windowOrigin.x, logical.y - m_windowOrigin.y});
    // Fixed modes give a negative device y for a positive logical y, so y is made positive.
    POINT device{d.cx, m_nMapMode == MM_TEXT || m_nMapMode == 0 ? d.cy : std::abs(d.cy)};
    RECT client;
    GetClientRect(&client);
    if (anchor == ZA_BOTTOMLEFT)
        device.y -= client.bottom;
    else if (anchor == ZA_CENTER) {
        device.x -= client.right / 2;
        device.y -= client.bottom / 2;
    }
    ScrollToDevicePosition(device);
}

// Returns the previous zoom. The point under the anchor is found at the old zoom, the new zoom is
// clamped to 10..1000, and after the device sizes are recomputed the point is scrolled back under
// the anchor.
int COXScrollWnd::SetZoom(int percent, int anchor) {
    int old = m_nZoom;
    if (anchor == 0)
        anchor = m_nZoomAnchor;
    // The anchor point in logical units before zooming.
    POINT scroll = m_hWnd ? GetScrollPosition() : POINT{0, 0};
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    POINT device = scroll;
    if (anchor == ZA_BOTTOMLEFT)
        device.y += client.bottom;
    else if (anchor == ZA_CENTER) {
        device.x += client.right / 2;
        device.y += client.bottom / 2;
    }
    // With a centre anchor, scroll y 300 and a client 400 high at 200%, y becomes MulDiv(500, 100,
    // 200) = 250.
    POINT logical{m_nZoom ? MulDiv(device.x, 100, m_nZoom) : 0, m_nZoom ? MulDiv(device.y, 100, m_nZoom) : 0};
    percent = std::clamp(percent, 10, 1000);
    // An unchanged zoom returns at once, with nothing moved or redrawn.
    if (percent == m_nZoom)
        return old;
    m_nZoom = percent;
    ComputeDeviceSizes();
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ScrollToPosition(logical, anchor);
        UpdateBars();
        Invalidate();
    }
    return old;
}

int COXScrollWnd::ZoomToFit() {
    RECT client{};
    if (m_hWnd)
        GetClientRect(&client);
    // The unzoomed device total; a direction whose total is 0 does not count, and with both 0 the zoom stays.
    int saved = m_nZoom;
    // The zoom is set to 100 only to measure, and restored before SetZoom compares against it.
    m_nZoom = 100;
    SIZE total = LogicalToDevice(m_totalLog);
    m_nZoom = saved;
    total.cy = std::abs(total.cy);
    int zoom = INT_MAX;
    // Unzoomed content of 800 by 600 in a 400 by 450 client gives min(50, 75) = 50%.
    if (total.cx > 0)
        zoom = std::min(zoom, std::min(1000, 100 * client.right / total.cx));
    if (total.cy > 0)
        zoom = std::min(zoom, std::min(1000, 100 * client.bottom / total.cy));
    if (zoom == INT_MAX)
        return m_nZoom;
    // The zoom is at least 10%, anchored at the top-left so that the fitted content starts at the
    // origin.
    SetZoom(std::max(zoom, 10), ZA_TOPLEFT);
    return m_nZoom;
}

void COXScrollWnd::SetAlwaysFitWindow(BOOL on) {
    // Turning it on fits at once; after that, every resize refits in OnWindowPosChangedMessage.
    m_bAlwaysFitWindow = on;
    if (on && m_hWnd)
        ZoomToFit();
}

// Adds the offset to the scroll position, clamped in each direction to 0..limit; a direction with
// no bar stays put. Returns whether anything would move, and with doScroll FALSE it only answers.
BOOL COXScrollWnd::OnScrollBy(SIZE scrollSize, BOOL doScroll) {
    POINT old = GetScrollPosition();
    POINT pos = old;
    if (HasBar(SB_HORZ))
        pos.x = std::clamp((int)(old.x + scrollSize.cx), 0, std::max(0, GetScrollLimit(SB_HORZ)));
    if (HasBar(SB_VERT))
        pos.y = std::clamp((int)(old.y + scrollSize.cy), 0, std::max(0, GetScrollLimit(SB_VERT)));
    if (pos.x == old.x && pos.y == old.y)
        return FALSE;
    if (!doScroll)
        return TRUE;
    ScrollWindow(old.x - pos.x, old.y - pos.y);
    if (pos.x != old.x)
        SetScrollPos(SB_HORZ, pos.x);
    if (pos.y != old.y)
        SetScrollPos(SB_VERT, pos.y);
    return TRUE;
}

BOOL COXScrollWnd::OnScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
    BYTE horz = LowByte(scrollCode), vert = HighByte(scrollCode);
    auto isPage = [](BYTE b) { return b == SB_PAGEUP || b == SB_PAGEDOWN; };
    // With smooth scrolling on, page requests go through OnSmoothScroll; m_bSmoothRunning stops
    // its own steps from being split again.
    if (m_bSmoothScroll && !m_bSmoothRunning && (isPage(horz) || isPage(vert)))
        return OnSmoothScroll(scrollCode, pos, doScroll);
    POINT old = GetScrollPosition();
    auto next = [&](BYTE code, int current, int line, int page) -> int {
        switch (code) {
            case SB_LINEUP: return current - line;
            case SB_LINEDOWN: return current + line;
            case SB_PAGEUP: return current - page;
            case SB_PAGEDOWN: return current + page;
            case SB_THUMBTRACK: return (int)pos;
            case SB_TOP: return 0;
            // SB_BOTTOM asks for a very large position that OnScrollBy clamps to the limit; half
            // of INT_MAX keeps the sum in OnScrollBy from overflowing.
            case SB_BOTTOM: return INT_MAX / 2;
            default: return current;
        }
    };
    int x = horz == 0xFF ? old.x : next(horz, old.x, m_lineDev.cx, m_pageDev.cx);
    int y = vert == 0xFF ? old.y : next(vert, old.y, m_lineDev.cy, m_pageDev.cy);
    BOOL result = OnScrollBy(SIZE{x - old.x, y - old.y}, doScroll);
    // Paints at once so each scroll shows before the next message.
    if (result && doScroll)
        UpdateWindow();
    return result;
}

// Splits one line or page scroll into line scrolls sent through OnScroll at least kSmoothStepMs
// apart, setting the line size for each step and restoring it at the end. Only one direction runs:
// horizontal when its byte holds a line or page code, otherwise vertical.
BOOL COXScrollWnd::OnSmoothScroll(UINT scrollCode, UINT pos, BOOL doScroll) {
    if (m_bSmoothRunning)
        return TRUE;
    BYTE horz = LowByte(scrollCode), vert = HighByte(scrollCode);
    auto kind = [](BYTE b) {
        return b == SB_LINEUP || b == SB_LINEDOWN ? 1 : b == SB_PAGEUP || b == SB_PAGEDOWN ? 2 : 0;
    };
    bool horizontal = kind(horz) != 0;
    BYTE code = horizontal ? horz : vert;
    int k = kind(code);
    if (k == 0)
        return TRUE;
    m_bSmoothRunning = TRUE;
    SIZE savedLine = m_lineDev;
    int amount = k == 1 ? (horizontal ? m_lineDev.cx : m_lineDev.cy) : (horizontal ? m_pageDev.cx : m_pageDev.cy);
    int steps = k == 1 ? kSmoothLineSteps : kSmoothPageSteps;
    // Each step is amount / steps; the remainder is one more step. An amount below the steps moves by 1.
    int step = std::max(1, amount / steps);
    // With 8 steps, a page of 250 gives a step of 31 and a count of 9; eight steps move 248 and
    // the ninth moves the 2 left over.
    int count = amount / step + (amount % step ? 1 : 0);
    BYTE lineCode = (code == SB_LINEUP || code == SB_PAGEUP) ? SB_LINEUP : SB_LINEDOWN;
    // A page code becomes the matching line code, sent in the chosen direction with 0xFF in the
    // other byte.
    UINT request = horizontal ? (UINT)(0xFF00 | lineCode) : (UINT)((lineCode << 8) | 0xFF);
    BOOL any = FALSE;
    DWORD last = 0;
    bool first = true;
    int left = amount;
    for (int i = 0; i < count; ++i) {
        DWORD now = ::GetTickCount();
        // Sleeps only for what is left of the interval since the last step.
        if (!first && now - last < (DWORD)kSmoothStepMs)
            ::Sleep(kSmoothStepMs - (now - last));
        first = false;
        last = ::GetTickCount();
        int thisStep = std::min(step, left);
        left -= thisStep;
        if (horizontal)
            m_lineDev.cx = thisStep;
        else
            m_lineDev.cy = thisStep;
        // Stops at the first step that cannot move, such as at the end of the range.
        if (!OnScroll(request, pos, doScroll))
            break;
        any = TRUE;
    }
    m_lineDev = savedLine;
    m_bSmoothRunning = FALSE;
    return any;
}

// Turns navigation keys into scroll messages to itself. Tab pages horizontally (left with Shift),
// and Home and End go to the horizontal ends, or to the top and bottom with Ctrl. Any other key
// returns FALSE and is passed on.
BOOL COXScrollWnd::OnKeyScroll(UINT key) {
    bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
    UINT message = WM_VSCROLL, code;
    switch (key) {
        case VK_TAB: message = WM_HSCROLL; code = shift ? SB_PAGELEFT : SB_PAGERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_END:
            if (ctrl) code = SB_BOTTOM; else { message = WM_HSCROLL; code = SB_RIGHT; }
            break;
        case VK_HOME:
            if (ctrl) code = SB_TOP; else { message = WM_HSCROLL; code = SB_LEFT; }
            break;
        case VK_LEFT: message = WM_HSCROLL; code = SB_LINELEFT; break;
        case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT: message = WM_HSCROLL; code = SB_LINERIGHT; break;
        case VK_DOWN: code = SB_LINEDOWN; break;
        default: return FALSE;
    }
    SendMessage(message, code, 0);
    return TRUE;
}

void COXScrollWnd::OnMouseWheelMessage(WPARAM wParam) {
    UINT keys = LOWORD(wParam);
    // The wheel does nothing while Shift or Ctrl is held.
    if (keys & (MK_SHIFT | MK_CONTROL))
        return;
    short delta = (short)HIWORD(wParam);
    int lines = (int)WheelLines();
    // The wheel scrolls vertically when there is vertical room, otherwise horizontally.
    bool vertical = HasBar(SB_VERT) && GetScrollLimit(SB_VERT) > 0;
    int page = vertical ? m_pageDev.cy : m_pageDev.cx;
    int line = vertical ? m_lineDev.cy : m_lineDev.cx;
    // 120 is one notch, and a positive (upward) delta gives a negative count: one notch up with 3
    // lines gives n = -3, so the window scrolls up 3 lines.
    int n = MulDiv(-delta, lines, 120);
    int amount;
    // The system's page-per-notch setting, UINT_MAX, reads as -1 here and scrolls a whole page.
    if (n == -1 || lines == -1) {
        amount = delta > 0 ? -page : page;
    } else {
        amount = std::min(n * line, page);
    }
    SIZE by = vertical ? SIZE{0, amount} : SIZE{amount, 0};
    if (OnScrollBy(by, TRUE))
        UpdateWindow();
}

// Zooms so that a dragged rubber band fills the client, then scrolls the band's top-left corner to
// the client's top-left. The band is clipped to the visible content, and one under 8 pixels in
// either direction is ignored.
void COXScrollWnd::TrackZoom(POINT point) {
    CRectTracker tracker;
    tracker.m_nHandleSize = 5;
    if (!tracker.TrackRubberBand(this, point, TRUE))
        return;
    RECT band = tracker.m_rect;
    if (band.left > band.right)
        std::swap(band.left, band.right);
    if (band.top > band.bottom)
        std::swap(band.top, band.bottom);
    RECT client;
    GetClientRect(&client);
    client.right = std::min(client.right, m_totalDev.cx);
    client.bottom = std::min(client.bottom, m_totalDev.cy);
    RECT clipped;
    if (!::IntersectRect(&clipped, &band, &client))
        return;
    int bw = clipped.right - clipped.left, bh = clipped.bottom - clipped.top;
    if (bw < 8 || bh < 8)
        return;
    RECT full;
    GetClientRect(&full);
    int oldZoom = m_nZoom;
    POINT scroll = GetScrollPosition();
    // The scroll position in unzoomed units, so that the band's corner can be found again after
    // the zoom changes.
    POINT topLeft{MulDiv(scroll.x, 100, oldZoom), MulDiv(scroll.y, 100, oldZoom)};
    // The smaller ratio keeps the whole band in view: a 100 by 50 band in a 400 by 300 client at
    // 100% gives min(600, 400) = 400%.
    int zoom = std::min(full.bottom * oldZoom / bh, full.right * oldZoom / bw);
    SetZoom(zoom, ZA_TOPLEFT);
    ScrollToPosition(POINT{topLeft.x + clipped.left * 100 / oldZoom, topLeft.y + clipped.top * 100 / oldZoom},
                     ZA_TOPLEFT);
}

// Builds a fresh menu each time, so its checks show the current zoom and switches. Zoom items are
// greyed while always-fit is on, and the 100% item is added only at another zoom.
HMENU COXScrollWnd::BuildContextMenu() {
    HMENU menu = ::CreatePopupMenu();
    HMENU zoomMenu = ::CreatePopupMenu();
    for (size_t i = 0; i < std::size(kZooms); ++i) {
        char fallback[8];
        // The fallback label is the percentage itself, used when the string resource is missing.
        snprintf(fallback, sizeof fallback, "%d%%", kZooms[i]);
        ::AppendMenu(zoomMenu, MF_STRING | (kZooms[i] == m_nZoom ? MF_CHECKED : 0), ID_OXSCROLLWND_ZOOM_10 + i,
                     Text(26812 + (UINT)i, fallback));
    }
    UINT grey = m_bAlwaysFitWindow ? MF_GRAYED : 0;
    ::AppendMenu(menu, MF_POPUP | grey, (UINT_PTR)zoomMenu, Text(26811, "Zoom"));
    ::AppendMenu(menu, MF_STRING | grey, ID_OXSCROLLWND_ZOOM_TO_FIT, Text(26825, "Zoom to content"));
    if (m_nZoom != 100 && !m_bAlwaysFitWindow)
        ::AppendMenu(menu, MF_STRING, ID_OXSCROLLWND_ZOOM_10 + 3, Text(26815, "100%"));
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING | (m_bAlwaysFitWindow ? MF_CHECKED : 0), ID_OXSCROLLWND_ALWAYSFIT,
                 Text(26826, "Always fit window"));
    ::AppendMenu(menu, MF_STRING | (m_bTrackZoom ? MF_CHECKED : 0), ID_OXSCROLLWND_TRACKZOOM,
                 Text(26827, "Use track zoom"));
    ::AppendMenu(menu, MF_STRING | (m_bSmoothScroll ? MF_CHECKED : 0), ID_OXSCROLLWND_SMOOTHSCROLL,
                 Text(26828, "Smooth scrolling"));
    return menu;
}

// Derived classes can change the menu here; returning FALSE shows nothing.
BOOL COXScrollWnd::OnContextMenuShow(CMenu*, POINT) {
    return TRUE;
}

void COXScrollWnd::ShowContextMenu(POINT point) {
    CMenu menu;
    menu.Attach(BuildContextMenu());
    if (OnContextMenuShow(&menu, point))
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL COXScrollWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    // Zoom IDs index kZooms by their offset from ID_OXSCROLLWND_ZOOM_10; the toggles flip their
    // flags, and other IDs go to the base class.
    if (id >= ID_OXSCROLLWND_ZOOM_10 && id <= ID_OXSCROLLWND_ZOOM_1000) {
        SetZoom(kZooms[id - ID_OXSCROLLWND_ZOOM_10]);
        return TRUE;
    }
    switch (id) {
        case ID_OXSCROLLWND_ZOOM_TO_FIT:
            ZoomToFit();
            return TRUE;
        case ID_OXSCROLLWND_ALWAYSFIT:
            SetAlwaysFitWindow(!m_bAlwaysFitWindow);
            return TRUE;
        case ID_OXSCROLLWND_TRACKZOOM:
            m_bTrackZoom = !m_bTrackZoom;
            return TRUE;
        case ID_OXSCROLLWND_SMOOTHSCROLL:
            m_bSmoothScroll = !m_bSmoothScroll;
            return TRUE;
        default:
            return CWnd::OnCommand(wParam, lParam);
    }
}

BOOL COXScrollWnd::Initialize() {
    return TRUE;
}

void COXScrollWnd::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // Initialize runs here for subclassed windows and in OnCreateMessage for created ones;
    // returning FALSE there makes creation fail.
    Initialize();
}

BOOL COXScrollWnd::PreTranslateMessage(MSG* msg) {
    // Navigation keys are taken before translation, so the scroll keys never reach the window as
    // key messages.
    if (msg->message == WM_KEYDOWN && OnKeyScroll((UINT)msg->wParam))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

void COXScrollWnd::CalcWindowRect(LPRECT rc, UINT adjustType) {
    // When a window is sized around a client, room is added for each bar the content would need at
    // the current client size.
    if (adjustType == adjustOutside) {
        RECT client;
        GetClientRect(&client);
        if (m_totalDev.cx > client.right)
            rc->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
        if (m_totalDev.cy > client.bottom)
            rc->right += ::GetSystemMetrics(SM_CXVSCROLL);
    }
    CWnd::CalcWindowRect(rc, adjustType);
}

LRESULT COXScrollWnd::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_CREATE, wParam, lParam);
    if (r == -1 || !Initialize())
        return -1;
    return r;
}

LRESULT COXScrollWnd::OnHScrollMessage(WPARAM wParam, LPARAM) {
    // The code goes in the low byte with the vertical byte marked unused, and the thumb position
    // is the 16-bit HIWORD.
    OnScroll(Request((BYTE)LOWORD(wParam), 0xFF), HIWORD(wParam));
    return 0;
}

LRESULT COXScrollWnd::OnVScrollMessage(WPARAM wParam, LPARAM) {
    OnScroll(Request(0xFF, (BYTE)LOWORD(wParam)), HIWORD(wParam));
    return 0;
}

LRESULT COXScrollWnd::OnWindowPosChangedMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(WM_WINDOWPOSCHANGED, wParam, lParam);
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    // Only real size changes refit or update the bars, and the bars only once a mapping mode has
    // been set; moves alone are ignored.
    if (pos && !(pos->flags & SWP_NOSIZE)) {
        if (m_bAlwaysFitWindow)
            ZoomToFit();
        else if (m_nMapMode)
            UpdateBars();
    }
    return r;
}

LRESULT COXScrollWnd::OnWheel(WPARAM wParam, LPARAM) {
    OnMouseWheelMessage(wParam);
    return 0;
}

LRESULT COXScrollWnd::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
    // With track zoom on and always-fit off, a left press starts the rubber band in place of
    // default handling.
    if (m_bTrackZoom && !m_bAlwaysFitWindow) {
        TrackZoom(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
    }
    return DefWindowProc(WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT COXScrollWnd::OnContextMenuMessage(WPARAM wParam, LPARAM lParam) {
    // Only a context menu meant for this window itself shows the zoom menu; one passed up from a
    // child gets default handling.
    if (m_bUseContextMenu && (HWND)wParam == m_hWnd) {
        ShowContextMenu(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
        return 0;
    }
    return DefWindowProc(WM_CONTEXTMENU, wParam, lParam);
}

LRESULT COXScrollWnd::OnMouseActivateMessage(WPARAM, LPARAM) {
    // A click gives the window focus for keyboard scrolling without activating it.
    SetFocus();
    return MA_NOACTIVATE;
}
