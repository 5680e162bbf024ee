// The list view's drawing: rows with custom draw and owner draw, grid lines, the focus, WM_PRINT.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/user/ImageList.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ListViewControl.h"

namespace user::listview {

// The background is filled only when a colour is set; with CLR_NONE the DC is left as it is, and
// the row drawing later falls back to COLOR_WINDOW wherever it needs a background.
void ListView::EraseBackground(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    if (m_bk == CLR_NONE)
        return;
    HBRUSH b = CreateSolidBrush(m_bk);
    FillRect(dc, &rc, b);
    DeleteObject(b);
}

// A row of an LVS_OWNERDRAWFIXED list: the parent draws it (WM_DRAWITEM).
void ListView::DrawOwnerRow(HDC dc, int item, const RECT& row, UINT state) {
    // The owner gets ODA_DRAWENTIRE with the row's lParam in itemData. ODS_FOCUS is set only while
    // the list itself holds the keyboard focus, so an unfocused list never asks for a focus
    // rectangle.
    HWND parent = GetParent(m_h);
    DRAWITEMSTRUCT dis{ODT_LISTVIEW, (UINT)GetDlgCtrlID(m_h), (UINT)item, ODA_DRAWENTIRE, 0, m_h, dc,
                       row,          (ULONG_PTR)Param(item)};
    if (state & LVIS_SELECTED)
        dis.itemState |= ODS_SELECTED;
    if ((state & LVIS_FOCUSED) && GetFocus() == m_h)
        dis.itemState |= ODS_FOCUS;
    // Without a parent there is nobody to draw the row, and it stays as the background left it.
    if (!parent)
        return;
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    // The focused row of a list that has the focus: the owner draws the focus rectangle as well.
    if ((dis.itemState & ODS_FOCUS) && IsWindow(m_h)) {
        dis.itemAction = ODA_FOCUS;
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    }
}

// What a cell shows of its text in its width: measured once, kept until the text, the width or the font
// changes.
const FittedCell& ListView::Fit(HDC dc, int item, int col, std::string_view text, int width) {
    HFONT font = (HFONT)GetCurrentObject(dc, OBJ_FONT);
    // The item goes in the upper bits and the column in the low 8 bits. For example, item 3 and
    // column 2 give 0x302.
    uint64_t key = ((uint64_t)(uint32_t)item << 8) | (uint8_t)col;
    auto found = m_fitted.find(key);
    if (found != m_fitted.end()) {
        const FittedCell& f = found->second;
        if (f.width == width && f.font == font && f.text == text)
            return f;
    }
    // The cache is dropped whole rather than trimmed. Cells seen again are measured once more on
    // their next draw.
    if (m_fitted.size() >= kFittedCells)
        m_fitted.clear();  // the cells shown are few; the rest is forgotten
    FittedCell& f = m_fitted[key];
    f.text.assign(text);
    f.width = width;
    f.font = font;
    // Plain ASCII on one line is fitted here as an end ellipsis fits it: the longest start that fits
    // with "..." (ASCII grows no narrower as it grows longer). Other text keeps the ellipsis to the
    // drawing.
    f.ellipsis = !std::all_of(text.begin(), text.end(), [](char ch) {
        return (unsigned char)ch < 0x80 && ch != '\r' && ch != '\n';
    });
    f.shown.clear();
    if (f.ellipsis)
        return f;
    auto widthOf = [&](const std::string& s) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, s.data(), (int)s.size(), &size);
        return (int)size.cx;
    };
    if (widthOf(f.text) <= width) {
        f.shown = f.text;
        return f;
    }
    // This is a binary search for the longest prefix that still fits with "...". For example, with
    // "abcdef", where "abc..." fits and "abcd..." does not: lo=0 and hi=5, so mid=3 fits and lo
    // becomes 3. Then mid=4 fails and hi becomes 3, so "abc..." is shown.
    size_t lo = 0, hi = f.text.size() - 1;
    while (lo < hi) {
        size_t mid = lo + (hi - lo + 1) / 2;
        if (widthOf(f.text.substr(0, mid) + "...") <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    f.shown = f.text.substr(0, lo) + "...";
    return f;
}

void ListView::DrawRow(HDC dc, int item, int y, bool notifyItems, const RECT& clip) {
    char buf[kTextBuffer];
    // Only these four state bits are needed; State also asks the owner for any of them that are in
    // the callback mask.
    UINT state = State(item, LVIS_SELECTED | LVIS_FOCUSED | LVIS_CUT | LVIS_DROPHILITED);
    bool focused = GetFocus() == m_h;
    bool showSelection = focused || (Style() & LVS_SHOWSELALWAYS);
    int gridline = (m_exStyle & LVS_EX_GRIDLINES) ? 1 : 0;
    // The row spans all columns, shifted left by the horizontal scroll, so columns scrolled off to
    // the left get negative x.
    RECT row{-m_scrollX, y, TotalWidth() - m_scrollX, y + m_rowHeight};

    if (Style() & LVS_OWNERDRAWFIXED) {
        DrawOwnerRow(dc, item, row, state);
        return;
    }

    // The item stage goes out only when the list prepaint asked for item notices (notifyItems).
    // Otherwise the default result lets the list draw everything itself.
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.hdc = dc;
    cd.nmcd.rc = row;
    cd.nmcd.dwItemSpec = (DWORD_PTR)item;
    cd.nmcd.uItemState =
        ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    cd.nmcd.lItemlParam = Param(item);
    cd.clrText = m_text;
    cd.clrTextBk = m_textBk;
    LRESULT itemResult = notifyItems ? Notify(&cd.nmcd.hdr, NM_CUSTOMDRAW) : CDRF_DODEFAULT;
    // Setting m_focusDrawnByParent keeps PaintItems from drawing a second focus rectangle over the
    // parent's drawing.
    if (itemResult & CDRF_SKIPDEFAULT) {
        // The parent drew the whole row, its focus included.
        if (item == m_focus)
            m_focusDrawnByParent = true;
        return;
    }
    // CDRF_NEWFONT means the parent selected its own font into the DC. Without it the list's font
    // is put back, because a previous row's parent may have changed it.
    if (!(itemResult & CDRF_NEWFONT))
        SelectObject(dc, Font());
    // The colours and state the parent returned at the item stage are the base for every sub-item,
    // and each sub-item notice starts again from them.
    COLORREF itemText = cd.clrText, itemBk = cd.clrTextBk;
    UINT itemState = cd.nmcd.uItemState;

    int x = row.left;
    for (int c = 0; c < (int)m_cols.size(); ++c) {
        const Column& col = m_cols[(size_t)c];
        RECT cell{x, y, x + col.width, y + m_rowHeight};
        x += col.width;
        // Hidden (zero-width) columns and cells outside the clip box are skipped, but x still
        // advances so later columns keep their place.
        if (col.width <= 0 || cell.right <= clip.left || cell.left >= clip.right)
            continue;
        COLORREF text = itemText, bk = itemBk;
        if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
            cd.nmcd.rc = c == 0 ? row : cell;  // the first sub-item is told the whole row
            cd.nmcd.uItemState = itemState;
            cd.iSubItem = c;
            cd.clrText = itemText;
            cd.clrTextBk = itemBk;
            LRESULT r = Notify(&cd.nmcd.hdr, NM_CUSTOMDRAW);
            // A sub-item the parent drew itself is skipped entirely, so the list paints neither
            // its background nor its text.
            if (r & CDRF_SKIPDEFAULT)
                continue;
            if (!(r & CDRF_NEWFONT))
                SelectObject(dc, Font());
            text = cd.clrText;
            bk = cd.clrTextBk;
        }
        // A drop target's row shows as selected in a focused list, whatever has the focus.
        bool dropTarget = (state & LVIS_DROPHILITED) != 0 && (c == 0 || FullRow());
        // Without full-row select only the first column shows the highlight. An unfocused list
        // shows its selection only with LVS_SHOWSELALWAYS, and then in the button face colour
        // rather than the highlight.
        bool selected = (itemState & CDIS_SELECTED) && showSelection && (c == 0 || FullRow());
        if (dropTarget) {
            selected = false;
            bk = GetSysColor(COLOR_HIGHLIGHT);
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        if (selected) {
            bk = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE);
            text = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        }
        // Default or missing colours resolve to the list's background, or the window colour when
        // the list has none, and to the window text colour.
        if (bk == CLR_NONE || bk == CLR_DEFAULT)
            bk = m_bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : m_bk;
        if (text == CLR_DEFAULT)
            text = GetSysColor(COLOR_WINDOWTEXT);
        // The fill stops one pixel short on the right and bottom when grid lines are on, leaving
        // that pixel for DrawGridlines.
        RECT fill{cell.left, cell.top, cell.right - gridline, cell.bottom - gridline};
        SetBkColor(dc, bk);
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
        int stateWidth = c == 0 ? StateImageWidth() : 0;
        if (stateWidth > 0) {
            // The state image area keeps the plain list background even on a selected row, so the
            // check box is not drawn over the highlight.
            RECT icon{cell.left, cell.top, cell.left + stateWidth, cell.bottom - gridline};
            SetBkColor(dc, m_bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : m_bk);
            ExtTextOut(dc, 0, 0, ETO_OPAQUE, &icon, nullptr, 0, nullptr);
            DrawStateImage(dc, item, icon);
        }
        std::string_view t = Text(item, col.subItem, buf);
        if (t.empty())
            continue;
        // The text rectangle starts after the state image and keeps kCellMargin on both sides. A
        // cell too narrow for any text is skipped.
        RECT tr{cell.left + stateWidth + kCellMargin, cell.top, cell.right - kCellMargin,
                cell.bottom - gridline};
        if (tr.right <= tr.left)
            continue;
        UINT align = (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                     : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                       : DT_LEFT;
        SetTextColor(dc, text);
        SetBkMode(dc, TRANSPARENT);
        // Plain ASCII text is drawn as the prefix that Fit already measured. Other text gets
        // DT_END_ELLIPSIS at draw time.
        const FittedCell& fit = Fit(dc, item, c, t, tr.right - tr.left);
        UINT format = align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (fit.ellipsis)
            DrawText(dc, t.data(), (int)t.size(), &tr, format | DT_END_ELLIPSIS);
        else
            DrawText(dc, fit.shown.data(), (int)fit.shown.size(), &tr, format);
    }
    // The post-paint notice covers the whole row and is sent even when every sub-item was skipped.
    if (itemResult & CDRF_NOTIFYPOSTPAINT) {
        cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        cd.nmcd.rc = row;
        cd.iSubItem = 0;
        Notify(&cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

void ListView::DrawGridlines(HDC dc, const RECT& clip) {
    HBRUSH grid = GetSysColorBrush(COLOR_3DFACE);
    // Each horizontal line is the bottom pixel of a row in the client area. For example, with rows
    // 16 high and m_area.top at 20, the lines fall at y = 35, 51 and so on.
    for (int y = m_area.top + m_rowHeight - 1; y < m_area.bottom; y += m_rowHeight) {
        if (y < clip.top - 1 || y > clip.bottom)
            continue;
        RECT line{m_area.left, y, m_area.right, y + 1};
        FillRect(dc, &line, grid);
    }
    // Vertical lines sit on the right-most pixel of each column, following the same scroll offset
    // as the cells.
    int x = -m_scrollX;
    for (const Column& c : m_cols) {
        x += c.width;
        RECT line{x - 1, m_area.top, x, m_area.bottom};
        if (x - 1 >= clip.left && x - 1 < clip.right)
            FillRect(dc, &line, grid);
    }
}

// The dotted focus rectangle around the focused row (its first cell without full-row select).
void ListView::DrawFocus(HDC dc, int row) {
    RECT r = RowRect(row);
    if (!FullRow() && !m_cols.empty())
        r.right = r.left + m_cols[0].width;
    // Leaving out the grid line's pixel keeps the dotted rectangle inside the cell fill.
    r.bottom -= (m_exStyle & LVS_EX_GRIDLINES) ? 1 : 0;
    // DrawFocusRect XORs its pixels, so fixed black text and white background colours keep the
    // dots the same whatever colours the last cell left in the DC.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &r);
}

void ListView::PaintItems(HDC dc) {
    // Layout runs first so m_area and the scroll bar flags match the current size before anything
    // is drawn.
    Layout();
    // Between the two scroll bars: the size box area, in the button face.
    if (m_vbarShown && m_hbarShown) {
        RECT whole;
        GetClientRect(m_h, &whole);
        RECT corner{m_area.right, m_area.bottom, whole.right, whole.bottom};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
    // The DC is saved so the clip region and font chosen here, and anything the custom-draw parent
    // selects, are undone on every way out.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, m_area.left, m_area.top, m_area.right, m_area.bottom);
    RECT clip;
    if (GetClipBox(dc, &clip) == NULLREGION) {
        RestoreDC(dc, saved);
        return;
    }
    SelectObject(dc, Font());
    RECT client;
    GetClientRect(m_h, &client);
    bool ownerDraw = (Style() & LVS_OWNERDRAWFIXED) != 0;
    LRESULT pre = CDRF_DODEFAULT;
    NMLVCUSTOMDRAW cd{};
    if (!ownerDraw) {
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = client;
        cd.clrText = m_text;
        cd.clrTextBk = m_textBk;
        pre = Notify(&cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
    if (!(pre & CDRF_SKIPDEFAULT)) {
        // The rows drawn are those the clip box touches. For example, with m_area.top=20,
        // m_rowHeight=16, a clip of 52..100 and m_top=5: first = 5 + 32/16 = 7 and last = 5 +
        // 79/16 = 9.
        int first = m_top + std::max(0, (int)(clip.top - m_area.top) / m_rowHeight);
        int last = std::min(Count() - 1, m_top + (int)(clip.bottom - 1 - m_area.top) / m_rowHeight);
        // An owner-data list is told the range before any LVN_GETDISPINFO for it, so the owner can
        // load those rows in one go.
        if (OwnerData() && first <= last) {
            NMLVCACHEHINT hint{};
            hint.iFrom = first;
            hint.iTo = last;
            Notify(&hint.hdr, LVN_ODCACHEHINT);
        }
        // This is cleared before the rows are drawn, because DrawRow sets it when the parent draws
        // the focused row itself.
        m_focusDrawnByParent = false;
        for (int i = first; i <= last; ++i)
            DrawRow(dc, i, m_area.top + (i - m_top) * m_rowHeight, (pre & CDRF_NOTIFYITEMDRAW) != 0, clip);
        if (m_exStyle & LVS_EX_GRIDLINES)
            DrawGridlines(dc, clip);
        // A list that has the focus shows where the keys act: the focused row, or the first row (where an
        // arrow key starts) while no row has the focus yet.
        int cue = m_focus >= 0 ? m_focus : (Count() > 0 ? 0 : -1);
        if (GetFocus() == m_h && cue >= first && cue <= last && !ownerDraw && !m_focusDrawnByParent)
            DrawFocus(dc, cue);
        if (pre & CDRF_NOTIFYPOSTPAINT) {
            cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
            Notify(&cd.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }
    RestoreDC(dc, saved);
}

void ListView::Print(HDC dc, LPARAM flags) {
    // Each PRF_ flag is handled on its own: background, client area, then children.
    if (flags & PRF_ERASEBKGND)
        SendMessage(m_h, WM_ERASEBKGND, (WPARAM)dc, 0);
    if (flags & PRF_CLIENT)
        PaintItems(dc);
    if (flags & PRF_CHILDREN) {
        RECT box;
        // When GetClipBox fails, every visible child is printed without the overlap test.
        bool clipped = GetClipBox(dc, &box) != ERROR;
        for (HWND child = GetWindow(m_h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child))
                continue;
            RECT r;
            GetWindowRect(child, &r);
            POINT o{r.left, r.top};
            ScreenToClient(m_h, &o);
            // A child wholly outside what may be drawn has nothing to draw.
            RECT placed{o.x, o.y, o.x + (r.right - r.left), o.y + (r.bottom - r.top)}, common;
            if (clipped && !IntersectRect(&common, &placed, &box))
                continue;
            int saved = SaveDC(dc);
            // Each child is printed into the same DC, with its origin moved to its place in the
            // list's client area and drawing clipped to its own size.
            OffsetViewportOrgEx(dc, o.x, o.y, nullptr);
            IntersectClipRect(dc, 0, 0, r.right - r.left, r.bottom - r.top);
            SendMessage(child, WM_PRINT, (WPARAM)dc, flags);
            RestoreDC(dc, saved);
        }
    }
}

HIMAGELIST ListView::CreateDragImage(int item, POINT* origin) {
    RECT row{};
    // The code in left follows LVM_GETITEMRECT, which passes the rectangle kind in that field.
    // Only rows that can give a rectangle go on.
    row.left = LVIR_BOUNDS;
    if (item < 0 || !ItemRect(item, 0, LVIR_BOUNDS, &row))
        return nullptr;
    RECT client{}, shown{};
    GetClientRect(m_h, &client);
    // Only the part of the row inside the client area is captured. A row scrolled out of view
    // gives no image.
    if (!IntersectRect(&shown, &row, &client))
        return nullptr;
    const int width = shown.right - shown.left, height = shown.bottom - shown.top;
    // Pending paint is flushed first, because the image is a copy of the pixels now on screen
    // rather than a fresh drawing.
    UpdateWindow(m_h);
    HDC window = GetDC(m_h);
    HDC memory = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, window, shown.left, shown.top, SRCCOPY);
    // The bitmap is taken out of the memory DC before ImageList_Add uses it. The list keeps its
    // own copy, so the bitmap is then deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(m_h, window);
    HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
    if (list && ImageList_Add(list, bitmap, nullptr) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    DeleteObject(bitmap);
    // The origin is the captured area's top-left in client coordinates. It is set only when an
    // image is returned.
    if (list && origin)
        *origin = POINT{shown.left, shown.top};
    return list;
}

}  // namespace user::listview
