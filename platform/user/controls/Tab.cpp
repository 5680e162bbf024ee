// The tab control's layout, painting and selection, and its window messages.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/TabControl.h"

namespace user::tab {
// Turns a span along the tab side (a0 to a1) and a span across it (c0 to c1, counted inwards from
// that side) into a client rectangle. The top side uses them as they are; the bottom side counts
// across upwards from the client bottom; left and right swap the axes so that along runs down. For
// example, with a client 200 high and tabs at the bottom, c0 = 2 and c1 = 22 give top 178 and
// bottom 198.
RECT Tab::Map(int a0, int a1, int c0, int c1) const {
    RECT rc;
    GetClientRect(m_h, &rc);
    switch (TabSide()) {
        case kBottom:
            return RECT{a0, rc.bottom - c1, a1, rc.bottom - c0};
        case kLeft:
            return RECT{c0, a0, c1, a1};
        case kRight:
            return RECT{rc.right - c1, a0, rc.right - c0, a1};
        default:
            return RECT{a0, c0, a1, c1};
    }
}

// The width comes from the text's extent in the control's font, but the height is the font's
// tmHeight, so every label has the same height whatever its glyphs. The old font goes back into
// the DC before the DC is released.
SIZE Tab::TextSize(const std::string& text) const {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, user::ControlFont(m_h));
    SIZE s{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &s);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    s.cy = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    return s;
}

// With TCS_FIXEDWIDTH and a fixed width set, that width alone counts. Otherwise the length is the
// text width, padding at both ends and, for an item with an image in a list that reports a size,
// the icon and the gap; the result is never below m_minWidth. For example, text 40 wide with
// padding 6 gives 52, and a 16-pixel icon makes it 71.
int Tab::ItemLength(const Item& item) const {
    if ((Style() & TCS_FIXEDWIDTH) && m_fixed.cx > 0)
        return m_fixed.cx;
    int len = TextSize(item.text).cx + 2 * m_padding.cx;
    int ix = 0, iy = 0;
    if (item.image >= 0 && m_images && ImageList_GetIconSize(m_images, &ix, &iy))
        len += ix + kImageGap;
    return std::max(len, m_minWidth);
}

// The whole layout is worked out afresh from the style, font, items, selection and m_first, and
// nothing is cached, so every caller sees the current state. The row height is the fixed height
// when one is set, or else the taller of the "Ag" text height and the icon height, plus vertical
// padding on both sides.
Layout Tab::Measure() const {
    Layout l;
    int ix = 0, iy = 0;
    if (m_images)
        ImageList_GetIconSize(m_images, &ix, &iy);
    l.rowHeight = m_fixed.cy > 0 ? m_fixed.cy : std::max<int>(TextSize("Ag").cy, iy) + 2 * m_padding.cy;
    RECT rc;
    GetClientRect(m_h, &rc);
    bool vertical = TabSide() == kLeft || TabSide() == kRight;
    // The room along the side, less the margin at both ends.
    int length = (vertical ? rc.bottom : rc.right) - 2 * kMargin;
    bool buttons = Buttons();
    int gap = buttons ? kButtonGap : 0;
    size_t n = m_items.size();
    std::vector<int> lens(n);
    for (size_t i = 0; i < n; ++i)
        lens[i] = ItemLength(m_items[i]);
    l.rects.assign(n, RECT{});
    // Rows of item ranges [start, end).
    std::vector<std::pair<size_t, size_t>> rows;
    if (Multiline()) {
        size_t start = 0;
        int at = 0;
        for (size_t i = 0; i < n; ++i) {
            // Greedy wrapping: a row breaks before the item that would pass the length, but only
            // once the row holds at least one item, so an item longer than the whole length sits
            // alone. `at` includes the gaps after the earlier items. With length 196, no gap and
            // lengths 80, 80, 80, the third item finds 160 + 80 > 196, which gives the rows [0,2)
            // and [2,3).
            if (i > start && at + lens[i] > length) {
                rows.push_back({start, i});
                start = i;
                at = 0;
            }
            at += lens[i] + gap;
        }
        rows.push_back({start, n});
    } else {
        rows.push_back({0, n});
    }
    // Even with no items, `rows` holds one (empty) range, so there is always at least one row.
    l.rows = std::max<int>(1, (int)rows.size());
    // With several rows each row is stretched over the whole length, unless the rows may stay ragged.
    bool stretch = rows.size() > 1 && !(Style() & TCS_RAGGEDRIGHT) && !buttons;
    // The row holding the selection; it stays 0 when nothing is selected.
    int selRow = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (m_sel >= (int)rows[r].first && m_sel < (int)rows[r].second)
            selRow = (int)r;
    int pitch = l.rowHeight + gap;
    // The scrolled single row: where it starts and how far it may scroll.
    int shift = 0;
    if (!Multiline()) {
        int total = 0;
        for (int len : lens)
            total += len + gap;
        // Only a single row of more than one tab scrolls. `total` counts a gap after every tab.
        if (total > length && n > 1) {
            l.scrolls = true;
            // The up-down is at least 8 high and twice as wide as it is high.
            int udHeight = std::max(8, l.rowHeight - 2);
            int udWidth = 2 * udHeight;
            int available = length - udWidth;
            int tail = 0;
            // maxFirst is the lowest index from which every later tab fits before the up-down. The
            // walk starts at the last tab and stops at the first one that overflows, so the last
            // tab alone is always allowed. With 150 available and the last lengths 60, 60, 60, the
            // tail reaches 60 (maxFirst n-1), then 120 (n-2), then 180, which stops the walk.
            l.maxFirst = (int)n - 1;
            for (int i = (int)n - 1; i >= 0; --i) {
                tail += lens[(size_t)i] + gap;
                if (tail > available)
                    break;
                l.maxFirst = i;
            }
            // The up-down sits flush against the far client edge, without the margin, in the first
            // row's band across.
            int along = (vertical ? rc.bottom : rc.right) - udWidth;
            l.upDown = Map(along, along + udWidth, kMargin, kMargin + udHeight);
            // The row is moved back by the lengths of the tabs before the first one shown, so
            // those tabs land before the client's start.
            int first = std::clamp(m_first, 0, l.maxFirst);
            for (int i = 0; i < first; ++i)
                shift += lens[(size_t)i] + gap;
        }
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        auto [start, end] = rows[r];
        int used = 0;
        for (size_t i = start; i < end; ++i)
            used += lens[i];
        // Stretching shares out the unused length: each item gets extra / count, and the first
        // extra % count items get one pixel more. For example, extra 10 over 3 items gives 4, 3,
        // 3.
        int extra = stretch ? std::max(0, length - used) : 0;
        size_t count = end - start;
        // Rows turn so the selected one lies next to the pane; buttons keep their order.
        int display = buttons ? (int)r : ((int)r - selRow + 2 * l.rows - 1) % l.rows;
        // Tabs start one margin in from the side and buttons start at the side itself; the pitch
        // adds the gap between rows only for buttons.
        int c0 = (buttons ? 0 : kMargin) + display * pitch;
        int at = kMargin - shift;
        for (size_t i = start; i < end; ++i) {
            int len = lens[i] + (count ? extra / (int)count + ((int)(i - start) < extra % (int)count ? 1 : 0) : 0);
            l.rects[i] = Map(at, at + len, c0, c0 + l.rowHeight);
            at += len + gap;
        }
    }
    return l;
}

// Growing (larger) takes a display area to the control's rectangle: it widens by the inset on
// every side, then moves the tab side outwards by the pane offset. Shrinking undoes this in
// reverse order. The offset comes from the control's own current layout, not from the size of rc.
void Tab::AdjustRect(BOOL larger, RECT* rc) const {
    Layout l = Measure();
    int offset = PaneOffset(l);
    int inset = Buttons() ? 0 : kPaneInset;
    Side side = TabSide();
    if (larger) {
        InflateRect(rc, inset, inset);
        (side == kTop ? rc->top : side == kBottom ? rc->bottom : side == kLeft ? rc->left : rc->right) +=
            (side == kTop || side == kLeft) ? -offset : offset;
    } else {
        (side == kTop ? rc->top : side == kBottom ? rc->bottom : side == kLeft ? rc->left : rc->right) +=
            (side == kTop || side == kLeft) ? offset : -offset;
        InflateRect(rc, -inset, -inset);
    }
}

int Tab::HitTest(POINT p, UINT* flags) const {
    Layout l = Measure();
    RECT rc;
    GetClientRect(m_h, &rc);
    // The first tab containing the point wins, and only inside the client, so tabs scrolled out
    // past the client never match. A point over the up-down ends the search as nowhere.
    for (size_t i = 0; i < l.rects.size(); ++i) {
        RECT r = l.rects[i];
        if (!PtInRect(&r, p) || !PtInRect(&rc, p))
            continue;
        if (l.scrolls && PtInRect(&l.upDown, p))
            break;
        if (flags) {
            *flags = TCHT_ONITEMLABEL;
            int ix = 0, iy = 0;
            if (m_items[i].image >= 0 && m_images && ImageList_GetIconSize(m_images, &ix, &iy)) {
                bool vertical = TabSide() == kLeft || TabSide() == kRight;
                // The icon zone is counted along from the tab's leading edge: from the padding to
                // the padding plus the icon width.
                int at = vertical ? p.y - r.top : p.x - r.left;
                if (at >= m_padding.cx && at < m_padding.cx + ix)
                    *flags = TCHT_ONITEMICON;
            }
        }
        return (int)i;
    }
    if (flags)
        *flags = TCHT_NOWHERE;
    return -1;
}

void Tab::Relayout() {
    // Tabs that came, went or moved under a pointer standing still leave the hot index naming another
    // tab than the one under it: none is hot until the pointer moves again.
    m_hot = -1;
    Layout l = Measure();
    // The up-down child follows the layout. m_first is brought into 0..maxFirst, the up-down is
    // created as a child with kUpDownId when it does not exist yet, moved into place and given the
    // range 0..maxFirst and the current position. When the row fits, the child is destroyed and
    // scrolling goes back to the start.
    if (l.scrolls) {
        m_first = std::clamp(m_first, 0, l.maxFirst);
        if (!IsWindow(m_upDown))
            m_upDown = CreateWindowEx(0, UPDOWN_CLASS, nullptr, WS_CHILD | WS_VISIBLE | UDS_HORZ, 0, 0, 0, 0, m_h,
                                      (HMENU)(UINT_PTR)kUpDownId, nullptr, nullptr);
        MoveWindow(m_upDown, l.upDown.left, l.upDown.top, l.upDown.right - l.upDown.left,
                   l.upDown.bottom - l.upDown.top, TRUE);
        SendMessage(m_upDown, UDM_SETRANGE32, 0, l.maxFirst);
        SendMessage(m_upDown, UDM_SETPOS32, 0, m_first);
    } else {
        m_first = 0;
        if (IsWindow(m_upDown))
            DestroyWindow(m_upDown);
        m_upDown = nullptr;
    }
    // The whole control is repainted after any relayout.
    ShowState();
}

void Tab::EnsureVisible(int item) {
    Layout l = Measure();
    // Acts only when the row scrolls and the index is valid; a selection of -1 scrolls nothing.
    if (!l.scrolls || item < 0 || item >= (int)m_items.size())
        return;
    RECT rc;
    GetClientRect(m_h, &rc);
    bool vertical = TabSide() == kLeft || TabSide() == kRight;
    int limit = vertical ? l.upDown.top : l.upDown.left;
    // An item before the first one shown becomes the first.
    if (item < m_first) {
        m_first = item;
    } else {
        // Scroll on while the item's far end is hidden under the up-down.
        while (m_first < std::min(item, l.maxFirst)) {
            // Measured again on each step, because the layout moves with m_first. The loop stops
            // at min(item, maxFirst), so the item never scrolls past the front, and Relayout then
            // clamps m_first again.
            RECT r = Measure().rects[(size_t)item];
            if ((vertical ? r.bottom : r.right) <= limit)
                break;
            ++m_first;
        }
    }
    Relayout();
}

void Tab::UserSelect(int item) {
    // Out-of-range and already selected items are ignored.
    if (item < 0 || item >= (int)m_items.size() || item == m_sel)
        return;
    // A non-zero answer to TCN_SELCHANGING refuses the change. The parent's handler may also
    // destroy the control, and then nothing more is done.
    if (Notify(TCN_SELCHANGING) || !IsWindow(m_h))
        return;
    SetCurSel(item);
    Notify(TCN_SELCHANGE);
}

// Sets the selection without notifications, scrolls it into view and repaints; -1 leaves nothing
// selected.
void Tab::SetCurSel(int item) {
    m_sel = item;
    EnsureVisible(item);
    ShowState();
}

// The Classic tab: highlight on the outer side and the leading edge, shadow and dark shadow on the
// trailing edge, the two outer corners cut; the inner side stays open towards the pane.
void Tab::DrawTabFrame(HDC dc, RECT r, bool selected) const {
    // System colour brushes, used as they are and never deleted here.
    HBRUSH face = GetSysColorBrush(COLOR_3DFACE), light = GetSysColorBrush(COLOR_3DHILIGHT),
           shadow = GetSysColorBrush(COLOR_3DSHADOW), dark = GetSysColorBrush(COLOR_3DDKSHADOW);
    // Buttons: the selected one is sunken and the others raised, except that TCS_FLATBUTTONS
    // leaves unselected buttons flat.
    if (Buttons()) {
        FillRect(dc, &r, face);
        if (selected || !(Style() & TCS_FLATBUTTONS))
            DrawEdge(dc, &r, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        return;
    }
    // The frame lines are one-pixel strips over the face. A single pixel set one step in at each
    // outer corner stands for the cut corner, and the side strips run up to the inner edge so they
    // meet the pane.
    FillRect(dc, &r, face);
    auto fill = [&](int l, int t, int rr, int b, HBRUSH br) {
        RECT x{l, t, rr, b};
        FillRect(dc, &x, br);
    };
    (void)selected;
    switch (TabSide()) {
        case kTop:
            fill(r.left, r.top + 2, r.left + 1, r.bottom, light);
            fill(r.left + 1, r.top + 1, r.left + 2, r.top + 2, light);
            fill(r.left + 2, r.top, r.right - 2, r.top + 1, light);
            fill(r.right - 2, r.top + 2, r.right - 1, r.bottom, shadow);
            fill(r.right - 1, r.top + 2, r.right, r.bottom, dark);
            fill(r.right - 2, r.top + 1, r.right - 1, r.top + 2, dark);
            break;
        case kBottom:
            fill(r.left, r.top, r.left + 1, r.bottom - 2, light);
            fill(r.left + 1, r.bottom - 2, r.left + 2, r.bottom - 1, dark);
            fill(r.left + 2, r.bottom - 1, r.right - 2, r.bottom, dark);
            fill(r.left + 2, r.bottom - 2, r.right - 2, r.bottom - 1, shadow);
            fill(r.right - 2, r.top, r.right - 1, r.bottom - 2, shadow);
            fill(r.right - 1, r.top, r.right, r.bottom - 2, dark);
            fill(r.right - 2, r.bottom - 2, r.right - 1, r.bottom - 1, dark);
            break;
        case kLeft:
            fill(r.left + 2, r.top, r.right, r.top + 1, light);
            fill(r.left + 1, r.top + 1, r.left + 2, r.top + 2, light);
            fill(r.left, r.top + 2, r.left + 1, r.bottom - 2, light);
            fill(r.left + 2, r.bottom - 2, r.right, r.bottom - 1, shadow);
            fill(r.left + 2, r.bottom - 1, r.right, r.bottom, dark);
            fill(r.left + 1, r.bottom - 2, r.left + 2, r.bottom - 1, dark);
            break;
        case kRight:
            fill(r.left, r.top, r.right - 2, r.top + 1, light);
            fill(r.right - 2, r.top + 1, r.right - 1, r.top + 2, dark);
            fill(r.right - 1, r.top + 2, r.right, r.bottom - 2, dark);
            fill(r.right - 2, r.top + 2, r.right - 1, r.bottom - 2, shadow);
            fill(r.left, r.bottom - 2, r.right - 2, r.bottom - 1, shadow);
            fill(r.left, r.bottom - 1, r.right - 2, r.bottom, dark);
            fill(r.right - 2, r.bottom - 2, r.right - 1, r.bottom - 1, dark);
            break;
    }
}

void Tab::DrawLabel(HDC dc, const Item& item, RECT r, bool selected, bool hot) const {
    Side side = TabSide();
    bool vertical = side == kLeft || side == kRight;
    // Grey when the control is disabled, the hot colour for the hot tab, or else button text.
    COLORREF color = !IsWindowEnabled(m_h) ? GetSysColor(COLOR_GRAYTEXT)
                     : hot                 ? GetSysColor(COLOR_HOTLIGHT)
                                           : GetSysColor(COLOR_BTNTEXT);
    int ix = 0, iy = 0;
    bool image = item.image >= 0 && m_images && ImageList_GetIconSize(m_images, &ix, &iy);
    SIZE text = TextSize(item.text);
    int length = text.cx + (image ? ix + kImageGap : 0);
    int span = vertical ? r.bottom - r.top : r.right - r.left;
    // The label (image, gap and text) is centred along the tab; when it is longer than the tab it
    // starts at the leading edge.
    int start = (vertical ? r.top : r.left) + std::max(0, (span - length) / 2);
    // A selected button's label moves one pixel, as if pressed in.
    if (selected && Buttons())
        start += 1;
    if (!vertical) {
        if (image) {
            ImageList_Draw(m_images, item.image, dc, start, (r.top + r.bottom - iy) / 2, ILD_TRANSPARENT);
            start += ix + kImageGap;
        }
        // The text runs from the label's start to the tab's far edge, centred vertically on one
        // line.
        RECT t{start, r.top, r.right, r.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, color);
        HGDIOBJ old = SelectObject(dc, user::ControlFont(m_h));
        DrawText(dc, item.text.c_str(), (int)item.text.size(), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        return;
    }
    // Labels on a vertical side read upwards (left) or downwards (right): drawn level into a bitmap,
    // then turned a quarter into place.
    if (image) {
        // The icon is centred across the tab. On the left side its position along is mirrored from
        // the bottom, because the label reads upwards there.
        ImageList_Draw(m_images, item.image, dc, (r.left + r.right - ix) / 2, side == kLeft ? r.bottom - start + r.top - ix : start,
                       ILD_TRANSPARENT);
        start += ix + kImageGap;
    }
    // At least one pixel each way, so that empty text still makes a valid bitmap.
    int w = std::max<int>(1, text.cx), h = std::max<int>(1, text.cy);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    RECT all{0, 0, w, h};
    // The face colour marks the bitmap's background: pixels still in that colour are skipped when
    // copying.
    FillRect(mem, &all, GetSysColorBrush(COLOR_3DFACE));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, color);
    HGDIOBJ oldFont = SelectObject(mem, user::ControlFont(m_h));
    TextOut(mem, 0, 0, item.text.c_str(), (int)item.text.size());
    SelectObject(mem, oldFont);
    COLORREF face = GetSysColor(COLOR_3DFACE);
    // x0 centres the text's height across the tab. On the left, bitmap row y goes to column x0 + y
    // and bitmap column x rises from the mirrored start, a quarter turn anticlockwise; on the
    // right, row y goes to column x0 + h - 1 - y and x runs down from start. For example, on the
    // left the pixel (0, 0) lands at (x0, r.bottom - (start - r.top) - 1).
    int x0 = (r.left + r.right - h) / 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = GetPixel(mem, x, y);
            if (c == face)
                continue;
            if (side == kLeft)
                SetPixel(dc, x0 + y, r.bottom - (start - r.top) - 1 - x, c);
            else
                SetPixel(dc, x0 + h - 1 - y, start + x, c);
        }
    // The bitmap is taken out of the memory DC before the bitmap and the DC are deleted.
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
}

void Tab::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    // The background is the brush that the control-colour helper returns for WM_CTLCOLORSTATIC, or
    // the face brush when it returns none.
    HBRUSH bg = user::ControlColor(m_h, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &rc, bg ? bg : GetSysColorBrush(COLOR_3DFACE));
    Layout l = Measure();
    Side side = TabSide();
    bool buttons = Buttons();
    if (!buttons) {
        // The pane: highlight on the top and left, shadow and dark shadow on the right and bottom.
        RECT pane = rc;
        // The pane is the client with the tab side moved inwards by the pane offset, the same
        // offset that AdjustRect uses.
        int offset = PaneOffset(l);
        (side == kTop ? pane.top : side == kBottom ? pane.bottom : side == kLeft ? pane.left : pane.right) +=
            (side == kTop || side == kLeft) ? offset : -offset;
        DrawEdge(dc, &pane, BDR_RAISEDINNER | BDR_RAISEDOUTER, BF_RECT | BF_SOFT);
    }
    bool focused = GetFocus() == m_h;
    auto drawItem = [&](size_t i) {
        RECT r = l.rects[i];
        bool selected = (int)i == m_sel;
        if (selected && !buttons) {
            // The selected tab stands out two pixels and opens into the pane.
            switch (side) {
                case kTop:
                    // Grows two pixels along both ends and outwards, and one pixel inwards, so
                    // that it covers the pane's edge line.
                    r = RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 1};
                    break;
                case kBottom:
                    r = RECT{r.left - 2, r.top - 1, r.right + 2, r.bottom + 2};
                    break;
                case kLeft:
                    r = RECT{r.left - 2, r.top - 2, r.right + 1, r.bottom + 2};
                    break;
                case kRight:
                    r = RECT{r.left - 1, r.top - 2, r.right + 2, r.bottom + 2};
                    break;
            }
        }
        DrawTabFrame(dc, r, selected);
        DrawLabel(dc, m_items[i], r, selected, (Style() & TCS_HOTTRACK) && (int)i == m_hot);
        // The focus rectangle sits three pixels inside the selected tab, only while the control
        // has focus and not with TCS_FOCUSNEVER.
        if (selected && focused && !(Style() & TCS_FOCUSNEVER)) {
            RECT f = r;
            InflateRect(&f, -3, -3);
            DrawFocusRect(dc, &f);
        }
    };
    // Unselected tabs come first and the selected one last, so its larger rectangle overlaps its
    // neighbours and the pane edge.
    for (size_t i = 0; i < l.rects.size(); ++i)
        if ((int)i != m_sel)
            drawItem(i);
    if (m_sel >= 0 && m_sel < (int)l.rects.size())
        drawItem((size_t)m_sel);
}

LRESULT Tab::GetItem(int index, TCITEM* out) const {
    // FALSE for a null structure or an index out of range.
    if (!out || index < 0 || index >= (int)m_items.size())
        return FALSE;
    const Item& it = m_items[(size_t)index];
    // Only the fields named in the mask are written. The text is cut to cchTextMax - 1 characters
    // and always NUL-terminated; it is not written at all with a null buffer or a size of 0.
    if ((out->mask & TCIF_TEXT) && out->pszText && out->cchTextMax > 0) {
        size_t n = std::min(it.text.size(), (size_t)out->cchTextMax - 1);
        it.text.copy(out->pszText, n);
        out->pszText[n] = 0;
    }
    if (out->mask & TCIF_IMAGE)
        out->iImage = it.image;
    if (out->mask & TCIF_PARAM)
        out->lParam = it.param;
    if (out->mask & TCIF_STATE)
        out->dwState = it.state & out->dwStateMask;
    return TRUE;
}

LRESULT Tab::SetItem(int index, const TCITEM* in) {
    if (!in || index < 0 || index >= (int)m_items.size())
        return FALSE;
    Item& it = m_items[(size_t)index];
    // A null text pointer leaves the text unchanged.
    if ((in->mask & TCIF_TEXT) && in->pszText)
        it.text = in->pszText;
    if (in->mask & TCIF_IMAGE)
        it.image = in->iImage;
    if (in->mask & TCIF_PARAM)
        it.param = in->lParam;
    if (in->mask & TCIF_STATE)
        it.state = (it.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
    // New text or a new image can change the tab lengths, so the layout is redone.
    Relayout();
    return TRUE;
}

LRESULT Tab::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (Tab::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kWindow[] = {&Tab::WindowMessage, &Tab::InputMessage};
    static constexpr Handler kTab[] = {&Tab::ItemMessage, &Tab::SettingMessage};
    // Requests in the TCM_ range go to the item handlers and then the setting handlers; every
    // other message goes to the window handlers and then the input handlers. The first handler
    // that answers wins; when none does, the message gets the default handling.
    bool request = msg >= TCM_FIRST && msg < TCM_FIRST + 0x100;
    for (Handler h : request ? std::span<const Handler>(kTab) : std::span<const Handler>(kWindow))
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}

std::optional<LRESULT> Tab::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_HSCROLL:
            // The up-down's position is the first tab shown.
            if ((HWND)lParam == m_upDown && m_upDown && LOWORD(wParam) == SB_THUMBPOSITION) {
                m_first = (short)HIWORD(wParam);
                Relayout();
            }
            return 0;
        case WM_SIZE:
        case WM_STYLECHANGED:
            // A new size or style can change rows, stretching and scrolling.
            Relayout();
            return 0;
        case WM_SETFONT: {
            // The default handling runs first and its result is returned; the layout is measured
            // again after it.
            LRESULT r = Default(msg, wParam, lParam);
            Relayout();
            return r;
        }
        case WM_GETDLGCODE:
            // Asks a dialog to pass arrow keys and characters to the control.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Repaints so the focus rectangle appears or goes, then tells the parent.
            ShowState();
            Notify(msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            // Repaints so the labels turn grey or back.
            ShowState();
            return 0;
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tab

void user::RegisterTabClass() {
    // Double clicks reach the control, and any resize repaints it whole, since stretching and
    // up-down placement depend on the full size.
    RegisterControlClass(WC_TABCONTROL, user::ControlWindowProc<user::tab::Tab>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}
