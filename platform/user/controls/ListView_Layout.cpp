// The list view's geometry: row height, where the header, rows and scroll bars go, scrolling, hit tests.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ListViewControl.h"

namespace user::listview {

void ListView::Measure() {
    if (!m_metricsDirty)
        return;
    m_metricsDirty = false;
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, Font());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    // The row height is the font's height plus 3, never under 16: a tmHeight of 13 gives 16 and
    // one of 18 gives 21. Grid lines add one more pixel; an owner-drawn fixed list uses the
    // parent's height instead.
    int height = std::max<int>(tm.tmHeight + 3, 16);
    // The parent is asked for the owner-drawn height once only; m_measured keeps later calls, even
    // after the font changes, from asking again, and they reuse m_ownerDrawHeight, which is at
    // least 1.
    if ((Style() & LVS_OWNERDRAWFIXED) && !m_measured) {
        m_measured = true;
        HWND parent = GetParent(m_h);
        MEASUREITEMSTRUCT mi{ODT_LISTVIEW, (UINT)GetDlgCtrlID(m_h), 0, 0, (UINT)height, 0};
        if (parent)
            SendMessage(parent, WM_MEASUREITEM, mi.CtlID, (LPARAM)&mi);
        m_ownerDrawHeight = std::max<int>(1, (int)mi.itemHeight);
    }
    if (Style() & LVS_OWNERDRAWFIXED)
        height = m_ownerDrawHeight;
    else if (m_exStyle & LVS_EX_GRIDLINES)
        height += 1;
    m_rowHeight = height;
}

void ListView::Layout() {
    // m_inLayout keeps a call made while the layout runs from starting it again; a clean layout
    // (m_layoutDirty false) costs nothing.
    if (!m_layoutDirty || m_inLayout)
        return;
    m_inLayout = true;
    m_layoutDirty = false;
    Measure();
    RECT rc;
    GetClientRect(m_h, &rc);
    int headerHeight = 0;
    if (m_header && !(Style() & LVS_NOCOLUMNHEADER)) {
        RECT hr = rc;
        WINDOWPOS wp{};
        HDLAYOUT hl{&hr, &wp};
        SendMessage(m_header, HDM_LAYOUT, 0, (LPARAM)&hl);
        // The header's height is the one HDM_LAYOUT writes into the WINDOWPOS.
        headerHeight = wp.cy;
    }
    int sb = GetSystemMetrics(SM_CXVSCROLL), sbh = GetSystemMetrics(SM_CYHSCROLL);
    int total = TotalWidth();
    int count = Count();
    bool noScroll = (Style() & LVS_NOSCROLL) != 0;
    bool needV = false, needH = false;
    // Each bar takes room the other may need, so a second pass recomputes both using the first
    // pass's answers. With LVS_NOSCROLL neither bar is ever shown.
    for (int pass = 0; pass < 2 && !noScroll; ++pass) {
        int availW = rc.right - (needV ? sb : 0);
        int availH = rc.bottom - headerHeight - (needH ? sbh : 0);
        needH = total > availW;
        // The product is taken in 64 bits so a huge count times the row height cannot overflow.
        needV = (long long)count * m_rowHeight > std::max(0, availH);
    }
    m_area = RECT{0, headerHeight, std::max<LONG>(0, rc.right - (needV ? sb : 0)),
                  std::max<LONG>(headerHeight, rc.bottom - (needH ? sbh : 0))};
    // Only whole rows count, at least one: an area 100 high with rows of 19 gives 5, and m_top is
    // then held to at most count minus 5 (15 for 20 rows), so the last page is full.
    int perPage = std::max(1, (int)(m_area.bottom - m_area.top) / m_rowHeight);
    m_top = std::clamp(m_top, 0, std::max(0, count - perPage));
    int areaW = m_area.right - m_area.left;
    m_scrollX = std::clamp(m_scrollX, 0, std::max(0, total - areaW));

    // The window is moved only when its rectangle differs from the one recorded in have, and shown
    // or hidden only when that differs from shown, so repeated layouts make no redundant calls.
    auto place = [&](HWND w, RECT want, RECT& have, bool show, bool& shown) {
        if (!w)
            return;
        if (show && !EqualRect(&want, &have)) {
            SetWindowPos(w, nullptr, want.left, want.top, want.right - want.left, want.bottom - want.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            have = want;
        }
        if (show != shown) {
            ShowWindow(w, show ? SW_SHOWNA : SW_HIDE);
            shown = show;
        }
    };
    bool headerShown = headerHeight > 0;
    // A hidden list cannot report its children as visible, so the header then counts as already
    // shown; this value is local and not kept.
    bool headerVisible = IsWindowVisible(m_header) || !IsWindowVisible(m_h);
    // The header is shifted left by the scroll offset so its captions stay over their columns, and
    // it reaches over the vertical bar and at least to the client's right edge.
    RECT headerWant{-m_scrollX, 0, std::max<LONG>(total, m_area.right) + (m_vbarShown || needV ? sb : 0),
                    headerHeight};
    headerWant.right = std::max<LONG>(headerWant.right, rc.right);
    place(m_header, headerWant, m_headerRect, headerShown, headerVisible);
    place(m_vbar, RECT{rc.right - sb, headerHeight, rc.right, m_area.bottom}, m_vbarRect, needV, m_vbarShown);
    place(m_hbar, RECT{0, rc.bottom - sbh, m_area.right, rc.bottom}, m_hbarRect, needH, m_hbarShown);
    if (needV) {
        // The vertical bar counts rows (range 0 to count-1, page perPage); the horizontal one
        // below counts pixels.
        SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, count - 1), (UINT)perPage, m_top, m_top};
        SetScrollInfo(m_vbar, SB_CTL, &si, TRUE);
    }
    if (needH) {
        SCROLLINFO si{sizeof si, SIF_ALL,  0, std::max(0, total - 1), (UINT)std::max(1, areaW),
                      m_scrollX, m_scrollX};
        SetScrollInfo(m_hbar, SB_CTL, &si, TRUE);
    }
    m_inLayout = false;
}

bool ListView::LayoutCount() {
    // A quick update after the row count changes; it returns false, leaving the work to Layout,
    // whenever a full layout is pending or running, scroll bars are off, the row height is
    // unknown, or the vertical bar would have to appear or disappear.
    if (m_layoutDirty || m_inLayout || (Style() & LVS_NOSCROLL) || m_rowHeight <= 0)
        return false;
    int count = Count();
    int areaH = m_area.bottom - m_area.top;
    bool needV = (long long)count * m_rowHeight > std::max(0, areaH);
    if (needV != m_vbarShown)
        return false;
    int perPage = std::max(1, areaH / m_rowHeight);
    m_top = std::clamp(m_top, 0, std::max(0, count - perPage));
    if (needV) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, count - 1), (UINT)perPage, m_top, m_top};
        SetScrollInfo(m_vbar, SB_CTL, &si, TRUE);
    }
    return true;
}

// Whether the whole client area already waits for a paint (so more invalidation adds nothing). The
// update region itself must cover it: strips at the top and the bottom (the header's and a scroll bar's)
// span the client without the rows between them.
bool ListView::WholeInvalid() {
    // m_paintPending is set only by Invalidate; without it no full invalidation is known to be
    // waiting.
    if (!m_paintPending)
        return false;
    RECT c;
    GetClientRect(m_h, &c);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    HRGN missing = CreateRectRgnIndirect(&c);
    // The client rectangle minus the update region is empty exactly when the update region covers
    // it all; a failed GetUpdateRgn counts as not covering.
    bool whole = GetUpdateRgn(m_h, update, FALSE) != ERROR && CombineRgn(missing, missing, update, RGN_DIFF) == NULLREGION;
    DeleteObject(update);
    DeleteObject(missing);
    if (whole)
        return true;
    // Once the pending paint is found partial or done, the flag is cleared so the next Invalidate
    // invalidates again.
    m_paintPending = false;
    return false;
}

void ListView::Invalidate() {
    // The layout is marked stale even with redraw off, so the next Layout recomputes it.
    m_layoutDirty = true;
    if (!m_redraw || WholeInvalid())
        return;
    m_paintPending = true;
    InvalidateRect(m_h, nullptr, TRUE);
}

void ListView::InvalidateItem(int item) {
    if (!m_redraw || WholeInvalid())
        return;
    if (m_layoutDirty) {
        Invalidate();
        return;
    }
    // Rows from m_top through m_top + PerPage() are repainted, which takes in a partly shown
    // bottom row; any other row is off screen.
    if (item < m_top || item > m_top + PerPage())
        return;
    RECT r = RowRect(item);
    r.left = m_area.left;
    r.right = m_area.right;
    InvalidateRect(m_h, &r, TRUE);
}

// Layout runs first so PerPage and m_area are current before the new top is clamped.
void ListView::SetTop(int top) {
    Layout();
    int perPage = PerPage();
    top = std::clamp(top, 0, std::max(0, Count() - perPage));
    if (top == m_top)
        return;
    m_top = top;
    if (m_vbarShown) {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, m_top, 0};
        SetScrollInfo(m_vbar, SB_CTL, &si, TRUE);
    }
    // The edit box was placed at the row's old position, so an open edit is committed before the
    // rows move.
    if (m_edit)
        EndEdit(true);
    // Only the rows' area is repainted; the header does not move vertically.
    if (m_redraw)
        InvalidateRect(m_h, &m_area, TRUE);
}

void ListView::SetScrollX(int x) {
    Layout();
    int areaW = m_area.right - m_area.left;
    // x stays within 0 to TotalWidth minus the area's width: columns 500 wide in a 300 pixel area
    // allow 0 to 200.
    x = std::clamp(x, 0, std::max(0, TotalWidth() - areaW));
    if (x == m_scrollX)
        return;
    m_scrollX = x;
    if (m_edit)
        EndEdit(true);
    Invalidate();
    m_layoutDirty = true;
    // The header's rectangle depends on m_scrollX, so the layout is redone at once.
    Layout();  // moves the header with the rows
}

bool ListView::EnsureVisible(int item, bool partialOk) {
    if (!Valid(item))
        return false;
    Layout();
    int perPage = PerPage();
    int areaH = m_area.bottom - m_area.top;
    // An item above the view becomes the top row; one below it becomes the last whole row, e.g.
    // top 10, five per page, item 17 makes the top 13.
    if (item < m_top) {
        SetTop(item);
    } else if (item >= m_top + perPage) {
        // A row cut off at the bottom is visible enough when partialOk.
        bool partly = item == m_top + perPage && (long long)(item - m_top) * m_rowHeight < areaH;
        if (!(partialOk && partly))
            SetTop(item - perPage + 1);
    }
    return true;
}

RECT ListView::RowRect(int item) {
    Layout();
    // The rectangle is computed even for rows outside the view, so it may lie above or below
    // m_area.
    int y = m_area.top + (item - m_top) * m_rowHeight;
    return RECT{-m_scrollX, y, TotalWidth() - m_scrollX, y + m_rowHeight};
}

bool ListView::ItemRect(int item, int sub, UINT code, RECT* out) {
    if (!Valid(item) || !out)
        return false;
    RECT row = RowRect(item);
    // With no columns at all, subitem 0 is still accepted, with a zero width.
    if (sub < 0 || sub >= std::max<int>(1, (int)m_cols.size()))
        return false;
    int left = row.left;
    for (int c = 0; c < sub; ++c)
        left += m_cols[(size_t)c].width;
    int width = m_cols.empty() ? 0 : m_cols[(size_t)sub].width;
    RECT cell{left, row.top, left + width, row.bottom};
    // The first column's label follows the state image (the check box).
    int label = sub == 0 ? std::min<int>(cell.left + StateImageWidth(), cell.right) : cell.left;
    switch (code) {
        case LVIR_BOUNDS:
            *out = sub == 0 ? row : cell;
            return true;
        case LVIR_ICON:
            *out = RECT{label, cell.top, label, cell.bottom};
            return true;
        case LVIR_LABEL:
            *out = RECT{label, cell.top, cell.right, cell.bottom};
            return true;
        case LVIR_SELECTBOUNDS:
            *out = FullRow() ? row : cell;
            return true;
        default:
            return false;
    }
}

int ListView::HitTest(POINT p, UINT* flags, int* sub, bool anyColumn) {
    Layout();
    *flags = 0;
    *sub = -1;
    // A point outside the rows' area gets only the direction flags and no item.
    if (p.y < m_area.top)
        *flags |= LVHT_ABOVE;
    if (p.y >= m_area.bottom)
        *flags |= LVHT_BELOW;
    if (p.x < m_area.left)
        *flags |= LVHT_TOLEFT;
    if (p.x >= m_area.right)
        *flags |= LVHT_TORIGHT;
    if (*flags)
        return -1;
    // The row is found by integer division: area top 20, rows of 19, m_top 3 and y 60 give 3 +
    // 40/19 = 5.
    long long row = m_top + (p.y - m_area.top) / m_rowHeight;
    // Columns are searched in content coordinates, adding the horizontal scroll offset to the
    // point's x.
    int x = p.x + m_scrollX, left = 0, col = -1;
    for (int c = 0; c < (int)m_cols.size(); ++c) {
        if (x >= left && x < left + m_cols[(size_t)c].width) {
            col = c;
            break;
        }
        left += m_cols[(size_t)c].width;
    }
    if (row >= Count() || col < 0 || (col > 0 && !anyColumn && !FullRow())) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    // Beyond the first column a full-row hit is on the item as a whole, not on its label.
    *flags = col > 0 && !anyColumn ? LVHT_ONITEM : LVHT_ONITEMLABEL;
    // The check box is hit only inside the state image width and only when the item has a state
    // image index (the bits under LVIS_STATEIMAGEMASK) above zero.
    if (col == 0 && x - left < StateImageWidth() && (State((int)row, LVIS_STATEIMAGEMASK) >> 12) > 0)
        *flags = LVHT_ONITEMSTATEICON;
    *sub = col;
    return (int)row;
}

// The width that shows a column's widest text (the rows', and with useHeader its caption's); the last
// column, sized by its header, takes up what the view has left.
int ListView::AutosizeWidth(int col, bool useHeader) {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, Font());
    char buf[kTextBuffer];
    int widest = 0;
    auto measure = [&](std::string_view t) {
        SIZE s{0, 0};
        if (!t.empty())
            GetTextExtentPoint32(dc, t.data(), (int)t.size(), &s);
        widest = std::max<int>(widest, s.cx);
    };
    int n = Count(), from = 0, to = n;
    // With owner data or many rows, only the visible rows plus one are measured.
    if (OwnerData() || n > kAutosizeAllRowsLimit) {
        from = m_top;
        to = std::min(n, m_top + PerPage() + 1);
    }
    for (int i = from; i < to; ++i)
        measure(Text(i, m_cols[(size_t)col].subItem, buf));
    if (useHeader)
        measure(m_cols[(size_t)col].text);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    // The text gets a margin on each side: text 80 wide with a margin of 4 gives 88.
    int cx = widest + 2 * kCellMargin;
    if (useHeader && col == (int)m_cols.size() - 1) {
        RECT area = ItemsArea();
        int others = TotalWidth() - m_cols[(size_t)col].width;
        // The last column grows to fill the area: an area 400 wide with the other columns 250 wide
        // makes it at least 150.
        cx = std::max<int>(cx, area.right - area.left - others);
    }
    return cx;
}

int ListView::StringWidth(LPCTSTR text) {
    // A null string measures 0; otherwise the list's current font is used.
    if (!text)
        return 0;
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, Font());
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, text, (int)std::strlen(text), &s);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    return s.cx;
}

// LVM_SCROLL: dy in pixels, moving whole rows (at least one); dx in pixels.
bool ListView::Scroll(int dx, int dy) {
    if (dy) {
        // Pixels become whole rows by truncation toward zero, with at least one row: with rows of
        // 19, dy 45 moves 2 rows, and dy 5 or -5 moves one row.
        int rows = dy / m_rowHeight;
        if (rows == 0)
            rows = dy > 0 ? 1 : -1;
        SetTop(m_top + rows);
    }
    if (dx)
        SetScrollX(m_scrollX + dx);
    return true;
}
}  // namespace user::listview
