// The "ListBox" class: a column of items (strings or owner-drawn data), sorted or not, single or multiple
// selection, fixed or variable item heights, or items in columns; Classic look.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/controls/ListBoxControl.h"

namespace user::listbox {
namespace {
// Folds ASCII letters only, comparing other bytes by value; a string that is a prefix of the other
// sorts first. For "abc" and "ABCD", the loop reaches the end of "abc" at i = 3 and returns 0 - 1
// = -1.
int CompareNoCase(const std::string& a, const std::string& b) {
    for (size_t i = 0;; ++i) {
        if (i == a.size() || i == b.size())
            return (int)(a.size() > i) - (int)(b.size() > i);
        int ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
}

}  // namespace

// An explicitly set item height wins; otherwise it is the font's height, never less than 1.
int ListBox::DefaultHeight() const {
    if (m_itemHeight > 0)
        return m_itemHeight;
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, FontOr(DEFAULT_GUI_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    return std::max<int>(1, tm.tmHeight);
}

int ListBox::RowsPerColumn() const {
    RECT rc{};
    GetClientRect(m_h, &rc);
    // Only whole rows count, and there is at least one: a 100-pixel client with 16-pixel rows
    // holds 6.
    return std::max(1, (int)(rc.bottom - rc.top) / std::max(1, DefaultHeight()));
}

RECT ListBox::ItemRect(int index) const {
    RECT rc{};
    GetClientRect(m_h, &rc);
    if (Style() & LBS_MULTICOLUMN) {
        int rows = RowsPerColumn(), h = DefaultHeight();
        // Without a column width the default is half the client width.
        int width = m_columnWidth > 0 ? m_columnWidth : std::max(1, (int)rc.right / 2);
        // Columns are counted from the one holding m_top. With 6 rows and m_top 7, topColumn is 1,
        // so index 14 falls in column 1, row 2.
        int topColumn = m_top / rows, column = index / rows - topColumn, row = index % rows;
        return RECT{column * width, row * h, column * width + width, row * h + h};
    }
    int y = 0;
    // Heights are summed from m_top, so an item above the top gets a negative y.
    if (index >= m_top) {
        for (int i = m_top; i < index; ++i)
            y += Variable() ? m_items[(size_t)i].height : DefaultHeight();
    } else {
        for (int i = index; i < m_top; ++i)
            y -= Variable() ? m_items[(size_t)i].height : DefaultHeight();
    }
    // An invalid index gets the default height, so it can be measured without reading m_items.
    int h = Valid(index) && Variable() ? m_items[(size_t)index].height : DefaultHeight();
    // The row spans at least m_extent, the width set for horizontal scrolling.
    int width = std::max<int>(rc.right, m_extent);
    return RECT{0, y, width, y + h};
}

int ListBox::ItemAt(POINT pt) const {
    RECT client{};
    GetClientRect(m_h, &client);
    for (int i = m_top; i < Count(); ++i) {
        RECT r = ItemRect(i);
        // A single column stops at the first row below the client; in columns rows move right
        // rather than down, so the scan goes on.
        if (r.top >= client.bottom && !(Style() & LBS_MULTICOLUMN))
            break;
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return i;
    }
    return -1;
}

// String lists compare case-insensitively; others ask the parent with WM_COMPAREITEM, and with no
// parent every pair is equal.
int ListBox::Compare(const Item& a, const Item& b) {
    if (HasStrings())
        return CompareNoCase(a.text, b.text);
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = ODT_LISTBOX;
    cis.CtlID = (UINT)GetDlgCtrlID(m_h);
    cis.hwndItem = m_h;
    cis.itemID1 = (UINT)-1;
    cis.itemData1 = a.data;
    cis.itemID2 = 0;
    cis.itemData2 = b.data;
    HWND parent = GetParent(m_h);
    return parent ? (int)SendMessage(parent, WM_COMPAREITEM, cis.CtlID, (LPARAM)&cis) : 0;
}

int ListBox::Insert(int index, LPARAM value, bool sorted) {
    Item item;
    if (HasStrings())
        item.text = value ? reinterpret_cast<LPCTSTR>(value) : "";
    else
        item.data = (ULONG_PTR)value;
    if (index < 0 || index > Count())
        index = Count();
    if (sorted && (Style() & LBS_SORT)) {
        index = 0;
        // The given index is ignored: the item goes after every item that compares less than or
        // equal, so equal items keep their insertion order. Each step may send a WM_COMPAREITEM.
        while (index < Count() && Compare(m_items[(size_t)index], item) <= 0)
            ++index;
    }
    m_items.insert(m_items.begin() + index, item);
    // The selection and caret move with the items they point at; -1 stays as it is.
    if (m_cursel >= index)
        ++m_cursel;
    if (m_caret >= index)
        ++m_caret;
    if (Variable()) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = (UINT)GetDlgCtrlID(m_h);
        mis.itemID = (UINT)index;
        mis.itemHeight = (UINT)DefaultHeight();
        // For string items, itemData points into the stored string, which lasts only while it is
        // not changed.
        mis.itemData = HasStrings() ? (ULONG_PTR)m_items[(size_t)index].text.c_str() : item.data;
        if (HWND parent = GetParent(m_h))
            SendMessage(parent, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
        // Heights below 1 from the parent are raised to 1.
        m_items[(size_t)index].height = std::max(1, (int)mis.itemHeight);
    }
    Redraw();
    return index;
}

void ListBox::SendDelete(int index) {
    // Only owner-drawn lists get WM_DELETEITEM.
    if (!OwnerDraw())
        return;
    DELETEITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = (UINT)GetDlgCtrlID(m_h);
    dis.itemID = (UINT)index;
    dis.hwndItem = m_h;
    dis.itemData = m_items[(size_t)index].data;
    if (HWND parent = GetParent(m_h))
        SendMessage(parent, WM_DELETEITEM, dis.CtlID, (LPARAM)&dis);
}

int ListBox::Delete(int index) {
    if (!Valid(index))
        return LB_ERR;
    SendDelete(index);
    if (!Valid(index))  // the parent changed the list meanwhile
        return Count();
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item leaves no selection.
    if (m_cursel == index)
        m_cursel = -1;
    else if (m_cursel > index)
        --m_cursel;
    // When the list becomes empty the caret becomes -1.
    if (m_caret >= Count())
        m_caret = Count() - 1;
    if (m_top >= Count())
        m_top = std::max(0, Count() - 1);
    Redraw();
    return Count();
}

void ListBox::Reset() {
    // Last first, so an owner that renumbers its records on each deletion stays in step.
    for (int i = Count() - 1; i >= 0; --i)
        SendDelete(i);
    m_items.clear();
    m_top = 0;
    m_caret = m_cursel = -1;
    Redraw();
}

int ListBox::FindExact(int start, LPARAM value, bool prefix) const {
    int n = Count();
    if (n == 0)
        return LB_ERR;
    std::string wanted = HasStrings() && value ? reinterpret_cast<LPCTSTR>(value) : "";
    for (int k = 1; k <= n; ++k) {
        // The search starts just after start and wraps around, visiting each item once; with 5
        // items and start 3 the order is 4, 0, 1, 2, 3. A negative start begins at 0.
        int i = ((start < 0 ? -1 : start) + k) % n;
        const Item& item = m_items[(size_t)i];
        // Lists without strings match the item data exactly.
        if (!HasStrings()) {
            if (item.data == (ULONG_PTR)value)
                return i;
            continue;
        }
        // For a prefix search, each item is cut to the wanted length; the size check then rejects
        // items shorter than the search string.
        std::string text = prefix ? item.text.substr(0, wanted.size()) : item.text;
        if (text.size() == wanted.size() && CompareNoCase(text, wanted) == 0)
            return i;
    }
    return LB_ERR;
}

void ListBox::SetTop(int top) {
    // The top is clamped to between 0 and the last item.
    top = std::max(0, std::min(top, std::max(0, Count() - 1)));
    if (top != m_top) {
        m_top = top;
        Redraw();
    }
}

void ListBox::Select(int index, bool notify) {
    // In a multiple-selection list a click toggles the item; otherwise it replaces the single
    // selection, and an index of -1 clears it.
    if (MultiSel()) {
        if (Valid(index))
            m_items[(size_t)index].selected = !m_items[(size_t)index].selected;
    } else {
        m_cursel = index;
    }
    m_caret = index;
    Redraw();
    if (notify)
        NotifyParent(LBN_SELCHANGE);
}

void ListBox::Paint(HDC dc) {
    RECT client{};
    GetClientRect(m_h, &client);
    // The background was erased (WM_ERASEBKGND); owner-drawn items paint their own.
    HBRUSH bg = OwnerDraw() ? nullptr : user::ControlColor(m_h, dc, WM_CTLCOLORLISTBOX);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(DEFAULT_GUI_FONT));
    bool focused = GetFocus() == m_h;
    HWND parent = GetParent(m_h);
    for (int i = m_top; i < Count(); ++i) {
        RECT r = ItemRect(i);
        // The loop stops at the first item past the right edge, or past the bottom when there is a
        // single column.
        if (r.left >= client.right || (r.top >= client.bottom && !(Style() & LBS_MULTICOLUMN)))
            break;
        bool selected = MultiSel() ? m_items[(size_t)i].selected : i == m_cursel;
        if (OwnerDraw()) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.CtlID = (UINT)GetDlgCtrlID(m_h);
            dis.itemID = (UINT)i;
            dis.itemAction = ODA_DRAWENTIRE;
            // ODS_FOCUS is set only on the caret item while the list has focus.
            dis.itemState = (selected ? ODS_SELECTED : 0) | (focused && i == m_caret ? ODS_FOCUS : 0) |
                            (IsWindowEnabled(m_h) ? 0 : ODS_DISABLED);
            dis.hwndItem = m_h;
            dis.hDC = dc;
            dis.rcItem = r;
            dis.itemData = m_items[(size_t)i].data;
            if (parent)
                SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
            continue;
        }
        if (selected)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        else if (bg)
            FillRect(dc, &r, bg);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = r;
        text.left += 2;
        const std::string& s = m_items[(size_t)i].text;
        DrawText(dc, s.c_str(), (int)s.size(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (focused && i == m_caret)
            DrawFocusRect(dc, &r);
    }
    SelectObject(dc, oldFont);
}

// Without LBS_NOINTEGRALHEIGHT the window shrinks so that its client area holds whole rows.
void ListBox::FitWholeRows() {
    // Variable heights have no single row size to fit to.
    if (Style() & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE))
        return;
    RECT client{}, window{};
    GetClientRect(m_h, &client);
    int row = DefaultHeight(), height = client.bottom - client.top;
    int rest = height % row;
    // A client of one row or less, or an exact fit, is left alone. A 100-pixel client with
    // 16-pixel rows has a remainder of 4, so the window shrinks by 4 pixels.
    if (height <= row || rest == 0)
        return;
    GetWindowRect(m_h, &window);
    SetWindowPos(m_h, nullptr, 0, 0, window.right - window.left, window.bottom - window.top - rest,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace user::listbox
