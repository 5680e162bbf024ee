#include "controls/gxListCtrl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Sync.h"

BEGIN_MESSAGE_MAP(gxListCtrl, CListCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_HSCROLL, OnHScroll)
ON_MESSAGE(WM_VSCROLL, OnVScroll)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_GETDISPINFO, OnGetDispInfo)
ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT_EX(LVN_ODSTATECHANGED, OnOdStateChanged)
END_MESSAGE_MAP()

gxListCtrl::gxListCtrl() {
    SetHighlightBkColor(GetSysColor(COLOR_HIGHLIGHT));
    SetHighlightTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetObserver(this);
}

gxListCtrl::~gxListCtrl() {
    if (m_hWnd)
        CWnd::DestroyWindow();
    SetObserver(nullptr);
    FreeBuffer();
}

BOOL gxListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_OWNERDATA;
    return CListCtrl::PreCreateWindow(cs);
}

LRESULT gxListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_nQuiet)
        return CListCtrl::WindowProc(message, wParam, lParam);
    // Any message of the window's own may scroll, size or paint it.
    m_bRowsKnown = false;
    m_nInvalidFrom = INT_MAX;
    if (m_bPendingSync && HasWindow() && message != WM_NCDESTROY && message != WM_DESTROY)
        Sync();
    if (message == WM_TIMER && wParam == kRevealTimer) {
        RevealClickedRow();
        return 0;
    }
    if (message == WM_CONTEXTMENU && lParam == -1 && (HWND)wParam == m_hWnd && HasWindow())
        lParam = KeyboardMenuPoint();
    LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    m_bRowsKnown = false;
    m_nInvalidFrom = INT_MAX;
    switch (message) {
        case WM_CREATE:
            if (result != -1) {
                m_bCreated = true;
                // The model keeps the selection; the window keeps the focus and reports both changes.
                SetCallbackMask(LVIS_SELECTED);
                RebuildColumns();
                MarkDirty();
            }
            break;
        case WM_NCDESTROY:
            m_bCreated = false;
            break;
        case WM_NOTIFY: {
            auto* nm = reinterpret_cast<NMHEADER*>(lParam);
            if (!nm || !HasWindow())
                break;
            if (nm->hdr.code == HDN_ITEMCHANGED && nm->pitem && (nm->pitem->mask & HDI_WIDTH)) {
                // Every width the header takes is the model's; one the list did not set itself is the
                // user's (a divider dragged or double-clicked), which the list keeps from then on.
                const bool mine = m_nSyncing > 0;
                ++m_nSyncing;
                if (mine)
                    gxListModel::SetColumnWidth(nm->iItem, nm->pitem->cxy);
                else
                    SetUserColumnWidth(nm->iItem, nm->pitem->cxy);
                --m_nSyncing;
            } else if (nm->hdr.code == HDN_DIVIDERDBLCLICK) {
                FitColumnForUser(nm->iItem);
            }
            break;
        }
        default:
            break;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Keeping the window in step with the model.

void gxListCtrl::RequestSync() {
    if (m_bPendingSync)
        return;
    m_bPendingSync = true;
    // A paint message without an update region: the window catches up once per paint pump even when
    // nothing it shows changed.
    if (HasWindow())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INTERNALPAINT);
}

void gxListCtrl::MarkDirty() {
    RequestSync();
    if (HasWindow() && m_nInvalidFrom != INT_MIN) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        m_nInvalidFrom = INT_MIN;
    }
}

void gxListCtrl::Sync() {
    m_bPendingSync = false;
    m_bRowsKnown = false;
    int count = gxListModel::GetItemCount();
    // The rows shown were invalidated as they changed; the window repaints the rows it newly shows.
    if (CListCtrl::GetItemCount() != count)
        SetItemCountEx(count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
}

bool gxListCtrl::VisibleRows(int& first, int& last) {
    if (!HasWindow())
        return false;
    if (!m_bRowsKnown) {
        ++m_nQuiet;
        m_nWindowCount = CListCtrl::GetItemCount();
        m_nTop = GetTopIndex();
        m_nLast = m_nTop + GetCountPerPage();  // with the row cut off at the bottom
        --m_nQuiet;
        m_bRowsKnown = true;
    }
    first = m_nTop;
    last = std::min(m_nLast, m_nWindowCount - 1);
    return true;
}

void gxListCtrl::InvalidateRows(int nItem, bool bBelow) {
    int first, last;
    // Rows past the window's count are shown when it catches up.
    if (!VisibleRows(first, last) || nItem > last || (!bBelow && nItem < first))
        return;
    int from = std::max(nItem, first);
    if (from >= m_nInvalidFrom)
        return;
    ++m_nQuiet;
    RECT rc;
    if (CListCtrl::GetItemRect(from, &rc, LVIR_BOUNDS)) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        rc.left = client.left;
        rc.right = client.right;
        if (bBelow)
            rc.bottom = client.bottom;
        ::InvalidateRect(m_hWnd, &rc, FALSE);
        if (bBelow)
            m_nInvalidFrom = from;
    }
    --m_nQuiet;
}

void gxListCtrl::RebuildColumns() {
    if (!HasWindow())
        return;
    ++m_nSyncing;
    ::SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
    while (CListCtrl::DeleteColumn(0)) {
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        CString name = GetColumnName(c);
        CListCtrl::InsertColumn(c, name, LVCFMT_LEFT, gxListModel::GetColumnWidth(c), c);
    }
    COLORREF textBk = gxListModel::GetTextBkColor();
    if (textBk != kNoColor && textBk != CListCtrl::GetTextBkColor())
        SetTextBkColor(textBk);
    ::SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
    --m_nSyncing;
}

void gxListCtrl::OnColumnsChanged() {
    m_bFitCurrent = false;
    m_contentScan.Reset();
    m_contentWidths.clear();
    m_nTextLastColumn = -1;
    RebuildColumns();
    MarkDirty();
}

void gxListCtrl::OnColumnWidthChanged(int nCol) {
    if (m_nSyncing || !HasWindow())
        return;
    ++m_nSyncing;
    CListCtrl::SetColumnWidth(nCol, gxListModel::GetColumnWidth(nCol));
    --m_nSyncing;
}

void gxListCtrl::OnItemInserted(int nItem) {
    m_bFitCurrent = false;
    m_contentScan.RowInserted(nItem);
    RequestSync();
    InvalidateRows(nItem, true);
}

void gxListCtrl::OnLogRowLine(int nItem, std::string_view line) {
    m_bFitCurrent = false;
    m_contentScan.LogRowAdded(*this, nItem, line);
}

void gxListCtrl::OnLogRowInserted(int nItem, std::string_view line) {
    gxListCtrl::OnItemInserted(nItem);
    m_contentScan.LogRowAdded(*this, nItem, line);
}

void gxListCtrl::OnItemTextChanged(int nItem, int) {
    m_bFitCurrent = false;
    m_contentScan.RowTextChanged(nItem);
    InvalidateRows(nItem, false);
}

void gxListCtrl::OnItemChanged(int nItem, bool) {
    InvalidateRows(nItem, false);
    if (!m_nSyncing)
        FocusFromModel(nItem);
}

void gxListCtrl::OnAllItemsDeleted() {
    m_bFitCurrent = false;
    m_contentScan.Reset();
    MarkDirty();
}

void gxListCtrl::OnSelectionCleared() {
    MarkDirty();
}

void gxListCtrl::OnItemsSorted(int, int) {
    m_bFitCurrent = false;
    m_contentScan.Invalidate();
    MarkDirty();
    if (!HasWindow())
        return;
    FocusFromModel(GetFocusedItem());
    if (WasSortCancelled())
        return;
    // The selection moved with its rows: the view follows the focused row, or the first selected one;
    // a list without a selection shows its top.
    int row = GetFocusedItem();
    if (row < 0 || !gxListModel::GetItemState(row, kSelected))
        row = GetFirstSelected();
    if (row < 0 || row >= GetItemCount())
        row = 0;
    if (m_bPendingSync)
        Sync();
    EnsureVisible(row, FALSE);
}

// The model's focus, given by analysis code or moved by a sort, becomes the window's.
void gxListCtrl::FocusFromModel(int nItem) {
    if (!HasWindow())
        return;
    bool modelFocus = nItem >= 0 && gxListModel::GetItemState(nItem, kFocused);
    // A row the window does not have yet holds none of its focus: a pass colouring the rows it adds asks
    // the window nothing.
    if (!modelFocus && nItem >= 0 && m_bRowsKnown && nItem >= m_nWindowCount)
        return;
    // The change to make, if any; a row that neither has nor had the focus costs no catching up.
    auto change = [&](int shown) {
        if (modelFocus && shown != nItem)
            return 1;
        if (!modelFocus && shown >= 0 && shown == nItem)
            return 2;
        if (nItem < 0 && shown >= 0 && GetFocusedItem() < 0)
            return 3;
        return 0;
    };
    ++m_nQuiet;
    int shown = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    --m_nQuiet;
    if (!change(shown))
        return;
    if (m_bPendingSync) {
        Sync();
        shown = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    }
    ++m_nSyncing;
    switch (change(shown)) {
        case 1:
            CListCtrl::SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
            break;
        case 2:
            CListCtrl::SetItemState(nItem, 0, LVIS_FOCUSED);
            break;
        case 3:
            CListCtrl::SetItemState(shown, 0, LVIS_FOCUSED);
            break;
        default:
            break;
    }
    --m_nSyncing;
}

void gxListCtrl::OnItemSelected(int nItem) {
    if (!HasWindow())
        return;
    if (m_bPendingSync)
        Sync();
    // The row itself wholly in view, with up to three rows after it where the page has room. The rows
    // after are brought in first and the row last: brought in alone, they left a list that showed rows
    // further down, or was not yet sized, with its top just below the row. A row pointed at stays where
    // it is, under the pointer.
    if (nItem > 0 && m_selectView == SelectView::WithRowsAfter)
        EnsureVisible(std::min(nItem + 3, GetItemCount() - 1), FALSE);
    if (m_selectView != SelectView::Stay)
        EnsureVisible(std::max(nItem, 0), FALSE);
    Update(nItem);
    SetFocus();
    PostToOwner(WM_COMMAND, ID_LISTSELCHANGE, 0);
}

void gxListCtrl::OnLongOperation(bool bStart) {
    if (bStart) {
        if (m_nWaitDepth++ == 0)
            m_hOldCursor = ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    } else if (m_nWaitDepth > 0 && --m_nWaitDepth == 0) {
        if (m_sortWait)
            m_sortWait->Close();
        m_sortWait.reset();
        m_bSortWaitTried = false;
        ::SetCursor(m_hOldCursor);
        // Whatever was painted while it ran, the rows are drawn again from the order they now have.
        if (HasWindow())
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

bool gxListCtrl::OnSortProgress(uint64_t nDone, uint64_t nTotal) {
    constexpr int32_t kBar = 1000;
    constexpr ULONGLONG kFrame = 16;  // milliseconds between two moves of the bar (and looks at Cancel)
    if (!m_sortWait) {
        if (m_bSortWaitTried || !m_sortWaitOpener)
            return true;
        m_bSortWaitTried = true;
        m_bSortGoOn = TRUE;
        m_sortWait = m_sortWaitOpener(&m_bSortGoOn, kBar);
        if (!m_sortWait)
            return true;
        m_sortWait->SetMessageText(kSortingText);
    } else if (::GetTickCount64() - m_sortShownAt < kFrame) {
        return m_bSortGoOn != FALSE;
    }
    m_sortShownAt = ::GetTickCount64();
    // The bar stops short of full: a full bar holds the dialog for its pause.
    const auto at = (int32_t)std::min<uint64_t>(nTotal ? nDone * kBar / nTotal : 0, kBar - 1);
    return m_sortWait->SetProgress(at) && m_bSortGoOn;
}

void gxListCtrl::OnLogStateChanged(int nState) {
    m_bFitCurrent = false;  // the rows may show their lines no more
    // Every shown cell cut from the log may read differently now.
    if (HasWindow())
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    PostToOwner(WM_LISTLOGSTATE, (WPARAM)nState, 0);
}

void gxListCtrl::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return;
    HWND target = ::GetWindow(m_hWnd, GW_OWNER);
    if (!target)
        target = ::GetParent(m_hWnd);
    if (target && ::IsWindow(target))
        ::PostMessage(target, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Operations.

int gxListCtrl::HitTestEx(POINT point, int* pCol) {
    int row = CellAt(point, pCol);
    if (row >= 0 && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        SelectItemInPlace(row);
    return row;
}

void gxListCtrl::SelectItemInPlace(int nItem) {
    SelectItemShowing(nItem, SelectView::Row);
}

void gxListCtrl::ReselectItem(int nItem) {
    SelectItemShowing(nItem, SelectView::Stay);
}

void gxListCtrl::SelectItemShowing(int nItem, SelectView view) {
    const SelectView before = std::exchange(m_selectView, view);
    SelectItem(nItem);
    m_selectView = before;
}

int gxListCtrl::CellAt(POINT point, int* pCol) {
    int row = CListCtrl::HitTest(point, nullptr);
    int col = 0;
    if (pCol)
        *pCol = 0;
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
        return row;
    int top = GetTopIndex();
    int last = std::min(top + GetCountPerPage(), gxListModel::GetItemCount() - 1);
    for (row = top; row <= last; ++row) {
        RECT rc;
        if (!CListCtrl::GetItemRect(row, &rc, LVIR_BOUNDS) || !PtInRect(&rc, point))
            continue;
        long long left = rc.left;
        for (col = 0; col < GetColumnCount(); ++col) {
            int width = CListCtrl::GetColumnWidth(col);
            if (point.x >= left && point.x <= left + width) {
                if (pCol)
                    *pCol = col;
                return row;
            }
            left += width;
        }
    }
    return -1;
}

void gxListCtrl::ResizeList(int cx, int cy) {
    MoveWindow(0, 0, cx, cy);
    RECT rc{0, 0, cx, cy};
    InvalidateRect(&rc, TRUE);
    // A column 2 the report hid (width 0) stays hidden: sized here, it would show only after some resize.
    if (!HasKeptColumnWidth(2) && GetColumnWidth(2) > 0)
        SetColumnWidth(2, LVSCW_AUTOSIZE_USEHEADER);
    ApplyContentWidths();
}

bool gxListCtrl::ReadRowsForWidths(const std::function<bool()>& goOn) {
    return m_contentScan.ReadOn(*this, goOn);
}

int gxListCtrl::MeasureLongestCells(const ListContentScan::Column& column, int nCol, int enough) {
    const int margins = 2 * 6;  // the list's text inset at both edges of a cell
    std::string text;
    int widest = 0;
    for (int row : column.rows) {
        const std::string_view cell = GetItemTextView(row, nCol);
        // A cell of many more characters than a quarter of `enough` (a log line, one of megabytes) most
        // likely needs more in its first characters alone: a text is at least as wide as any start of it.
        const size_t first = (size_t)enough / 4;
        if (enough < INT_MAX && cell.size() > first) {
            text.assign(cell.substr(0, first));
            const int start = (int)::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, (LPARAM)text.c_str());
            if (start + margins > enough)
                return start + margins;
        }
        text.assign(cell);
        widest = std::max(widest, (int)::SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, (LPARAM)text.c_str()));
    }
    return widest > 0 ? widest + margins : 0;
}

void gxListCtrl::FitColumnsToContent() {
    const HFONT font = HasWindow() ? (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0) : nullptr;
    if (m_bFitCurrent && font == m_hFitFont && m_contentWidths.size() == (size_t)GetColumnCount()) {
        ApplyContentWidths();
        return;
    }
    m_bFitCurrent = false;
    m_contentWidths.clear();
    m_nTextLastColumn = -1;
    m_nTextLastLeast = 0;
    if (!HasWindow())
        return;
    const std::vector<ListContentScan::Column>& found = m_contentScan.Complete(*this);
    const int columns = (int)found.size();
    m_contentWidths.assign((size_t)columns, 0);
    // The column of text that takes the rest of the list's width: the last column when it holds text,
    // else the last column of text too long for the cap (a list that ends in columns of numbers).
    int longText = -1;
    for (int c = 0; c < columns; ++c) {
        const ListContentScan::Column& column = found[(size_t)c];
        if (c == columns - 1 && !column.numbers) {
            m_nTextLastColumn = c;
            // Its cells are not read one by one (it takes the rest of the width): its longest text,
            // in characters, gives about the width it needs.
            if (column.longest > 0) {
                const std::string sample(std::min(column.longest, (size_t)kTextColumnCap), 'x');
                m_nTextLastLeast = std::min(GetStringWidth(sample.c_str()) + 2 * 6, (int)kTextColumnCap);
            }
            continue;
        }
        // A column of text is given at most the cap: only whether it needs more counts.
        const int need = MeasureLongestCells(column, c, column.numbers ? INT_MAX : (int)kTextColumnCap);
        if (!column.numbers && need > kTextColumnCap)
            longText = c;
        m_contentWidths[(size_t)c] = column.numbers ? need : std::min(need, (int)kTextColumnCap);
    }
    if (m_nTextLastColumn < 0) {
        m_nTextLastColumn = longText;
        if (longText >= 0)
            m_nTextLastLeast = kTextColumnCap;
    }
    m_bFitCurrent = true;
    m_hFitFont = font;
    ApplyContentWidths();
}

void gxListCtrl::FitColumnForUser(int nCol) {
    if (!HasWindow() || nCol < 0 || nCol >= GetColumnCount())
        return;
    // Every row counts, not only those on screen: after a sort the widest number may be far below.
    const std::vector<ListContentScan::Column>& found = m_contentScan.Complete(*this);
    if (nCol >= (int)found.size())
        return;
    // The last column of text is not read (the window's fit of the rows shown stands).
    const int need = MeasureLongestCells(found[(size_t)nCol], nCol);
    if (need > 0)
        SetUserColumnWidth(nCol, need);
}

void gxListCtrl::ApplyContentWidths() {
    if (!HasWindow())
        return;
    const int columns = GetColumnCount();
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        int width = GetColumnWidth(c);
        // A width the user gave, or a saved layout, stays as it is.
        if (width > 0 && !HasKeptColumnWidth(c) && c < (int)m_contentWidths.size() &&
            m_contentWidths[(size_t)c] > width) {
            width = m_contentWidths[(size_t)c];
            SetColumnWidth(c, width);
        }
        if (c != m_nTextLastColumn)
            used += std::max(width, 0);
    }
    if (m_nTextLastColumn >= 0 && m_nTextLastColumn < columns && !HasKeptColumnWidth(m_nTextLastColumn)) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        int rest = (int)(client.right - client.left) - used;
        // The vertical scroll bar stands inside the list's client area: with more rows than a page it
        // takes its width from the rest.
        if (gxListModel::GetItemCount() > GetCountPerPage())
            rest -= ::GetSystemMetrics(SM_CXVSCROLL);
        // It follows the list's width both ways: a width left from a wider list, or its caption's, shows
        // no scroll bar where its text fits.
        int width = GetColumnWidth(m_nTextLastColumn);
        const int wanted = std::max(rest, m_nTextLastLeast);
        if (width > 0 && wanted > 0 && wanted != width)
            SetColumnWidth(m_nTextLastColumn, wanted);
    }
}

BOOL gxListCtrl::SetColumnWidth(int nCol, int nWidth) {
    if (nWidth >= 0 || !HasWindow())
        return gxListModel::SetColumnWidth(nCol, nWidth);
    if (nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    ++m_nSyncing;
    CListCtrl::SetColumnWidth(nCol, nWidth);
    BOOL ok = gxListModel::SetColumnWidth(nCol, CListCtrl::GetColumnWidth(nCol));
    --m_nSyncing;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Messages.

namespace {
// The off-screen picture the lists of a thread paint through. A paint draws and copies only its update
// area, so no pixel of the picture outlives a paint and one picture serves every list: a report view
// opened for each pass costs no new full-window image, and open views hold no picture each.
struct PaintBuffer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    SIZE size{0, 0};
    int users = 0;  // lists that painted through it and are not destroyed yet

    // The picture, at least `need` large (remade larger when a list is larger than it).
    HDC Get(HDC compatible, SIZE need) {
        if (dc && size.cx >= need.cx && size.cy >= need.cy)
            return dc;
        SIZE next{std::max(size.cx, need.cx), std::max(size.cy, need.cy)};
        Free();
        dc = CreateCompatibleDC(compatible);
        bitmap = CreateCompatibleBitmap(compatible, next.cx, next.cy);
        oldBitmap = SelectObject(dc, bitmap);
        size = next;
        return dc;
    }
    void Free() {
        if (dc) {
            SelectObject(dc, oldBitmap);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
        dc = nullptr;
        bitmap = nullptr;
        oldBitmap = nullptr;
        size = SIZE{0, 0};
    }
};
thread_local PaintBuffer t_paintBuffer;
}  // namespace

void gxListCtrl::PreparePaintBuffer(HWND window) {
    RECT client{};
    if (!window || !::IsWindow(window) || !::GetClientRect(window, &client) || client.right <= client.left ||
        client.bottom <= client.top)
        return;
    HDC dc = ::GetDC(window);
    if (!dc)
        return;
    t_paintBuffer.Get(dc, SIZE{client.right - client.left, client.bottom - client.top});
    ::ReleaseDC(window, dc);
}

void gxListCtrl::OnPaint() {
    // A log the rows point into is looked at before they are drawn (two system calls).
    CheckLog();
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (PaintsFromBuffer()) {
        // The rows and the header are drawn off screen and copied in one go: no flicker. The picture
        // is kept from paint to paint and only what is to be painted is drawn again.
        RECT wr;
        ::GetWindowRect(m_hWnd, &wr);
        SIZE size{std::max<LONG>(1, wr.right - wr.left), std::max<LONG>(1, wr.bottom - wr.top)};
        if (!m_bUsesBuffer) {
            m_bUsesBuffer = true;
            ++t_paintBuffer.users;
        }
        HDC buffer = t_paintBuffer.Get(dc, size);
        RECT area;
        RECT all{0, 0, size.cx, size.cy};
        if (IntersectRect(&area, &ps.rcPaint, &all)) {
            int saved = SaveDC(buffer);
            IntersectClipRect(buffer, area.left, area.top, area.right, area.bottom);
            COLORREF bk = CListCtrl::GetBkColor();
            HBRUSH brush = CreateSolidBrush(bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : bk);
            FillRect(buffer, &area, brush);
            DeleteObject(brush);
            SendMessage(WM_PRINT, (WPARAM)buffer, PRF_CLIENT | PRF_CHILDREN);
            SendMessage(WM_PRINT, (WPARAM)buffer, PRF_NONCLIENT);
            RestoreDC(buffer, saved);
            BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, buffer, area.left,
                   area.top, SRCCOPY);
        }
    }
    ::EndPaint(m_hWnd, &ps);
}

bool gxListCtrl::PaintsFromBuffer() const {
    RECT parent{};
    if (HWND p = ::GetParent(m_hWnd))
        ::GetClientRect(p, &parent);
    return parent.right - parent.left > 0 || parent.bottom - parent.top > 0;
}

void gxListCtrl::FreeBuffer() {
    if (!m_bUsesBuffer)
        return;
    m_bUsesBuffer = false;
    // The last list of the thread takes the picture with it.
    if (--t_paintBuffer.users == 0)
        t_paintBuffer.Free();
}

BOOL gxListCtrl::OnEraseBkgnd(HDC dc) {
    if (PaintsFromBuffer())
        return TRUE;  // the paint covers every pixel from its picture
    RECT rc;
    GetClientRect(&rc);
    HBRUSH odd = CreateSolidBrush(GetStripeColor(1)), even = CreateSolidBrush(GetStripeColor(0));
    FillRect(dc, &rc, odd);
    int top = GetTopIndex();
    RECT first;
    if (gxListModel::GetItemCount() > 0 && CListCtrl::GetItemRect(top, &first, LVIR_BOUNDS)) {
        int height = first.bottom - first.top;
        int perPage = GetCountPerPage();
        for (int i = 0; i <= perPage && height > 0; ++i) {
            RECT band{rc.left, first.top + i * height, rc.right, first.top + (i + 1) * height};
            FillRect(dc, &band, (i % 2) == 0 ? even : odd);
        }
    }
    DeleteObject(odd);
    DeleteObject(even);
    return FALSE;
}

void gxListCtrl::OnDestroy() {
    OnLongOperation(true);
    Default();
    OnLongOperation(false);
    FreeBuffer();
}

// A click anywhere on a row, the first column included, asks the view to show the row's lines: the
// first column holds only the row's number, and a click there is as much a pick of the row as one
// further right. A press on the label of a row that was already selected and focused still begins a
// label edit (the control's own handling, run first). The control's handling makes the selection
// (Shift: the range from the anchor, Ctrl: one row turned over, Ctrl+Shift: the range added). The list
// does not move under the pointer: a clicked row shown in part comes wholly in once the double-click
// time has passed (a double click first opens it), and a row a Ctrl+click took out is not selected again.
void gxListCtrl::OnLButtonDown(UINT, POINT point) {
    Default();
    int col = 0;
    int row = CellAt(point, &col);
    if (row >= 0 && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
        if (gxListModel::GetItemState(row, kSelected)) {
            SelectItemShowing(row, SelectView::Stay);
            KillTimer(kRevealTimer);
            m_nRevealRow = -1;
            if (!RowWhollyShown(row)) {
                m_nRevealRow = row;
                SetTimer(kRevealTimer, ::GetDoubleClickTime(), nullptr);
            }
        } else {
            PostToOwner(WM_COMMAND, ID_LISTSELCHANGE, 0);
        }
    }
    if (row < 0 || !(GetStyle() & LVS_EDITLABELS))
        return;
    PostToOwner(WM_SHOWLISTITEM, (WPARAM)row, 0);
}

bool gxListCtrl::RowWhollyShown(int nItem) {
    const int top = GetTopIndex();
    return nItem >= top && nItem < top + GetCountPerPage();
}

void gxListCtrl::RevealClickedRow() {
    KillTimer(kRevealTimer);
    const int row = std::exchange(m_nRevealRow, -1);
    // Only while it is still the row the user is on (a sort or a key may have moved on since).
    if (row >= 0 && row < GetItemCount() && GetFocusedItem() == row)
        EnsureVisible(row, FALSE);
}

LRESULT gxListCtrl::OnLButtonDblClk(WPARAM, LPARAM lParam) {
    Default();
    KillTimer(kRevealTimer);  // the row double-clicked comes into view at once
    m_nRevealRow = -1;
    int col = 0;
    int row = HitTestEx(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &col);
    if (row >= 0 && (GetStyle() & LVS_EDITLABELS) && col != 0)
        PostToOwner(WM_OPENINEDITOR, (WPARAM)row, 0);
    return 0;
}

LRESULT gxListCtrl::OnHScroll(WPARAM, LPARAM) {
    if (::GetFocus() != m_hWnd)
        SetFocus();
    return Default();
}

LRESULT gxListCtrl::OnVScroll(WPARAM, LPARAM) {
    if (::GetFocus() != m_hWnd)
        SetFocus();
    return Default();
}

void gxListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    if (!IsStriped())
        return;
    switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *pResult = CDRF_NOTIFYITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT:
            *pResult = CDRF_NOTIFYSUBITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            cd->clrTextBk = GetStripeColor((int)cd->nmcd.dwItemSpec);
            break;
        default:
            break;
    }
}

void gxListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
    *pResult = 0;
}

void gxListCtrl::OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult) {
    switch (reinterpret_cast<NMLVKEYDOWN*>(pNMHDR)->wVKey) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN:
            PostToOwner(WM_COMMAND, ID_LISTSELCHANGE, 0);
            break;
        case VK_RETURN:
            // Enter on the focused row asks the view to show it, as a click on it does: the row's lines
            // are within reach of the keys too.
            if (const int row = gxListModel::GetFocusedItem();
                row >= 0 && row < gxListModel::GetItemCount() && (GetStyle() & LVS_EDITLABELS))
                PostToOwner(WM_SHOWLISTITEM, (WPARAM)row, 0);
            break;
        default:
            break;
    }
    *pResult = 0;
}

// Shift+F10 and the Menu key ask for the context menu at (-1, -1). The list answers at its focused row
// (while none has the focus, the first, where the focus cue shows): that row comes into view and the menu
// is asked for just below it, at a point on the screen; the selection is left as it is. A list without
// rows leaves the place to its owner.
LPARAM gxListCtrl::KeyboardMenuPoint() {
    const int count = gxListModel::GetItemCount();
    if (count <= 0)
        return -1;
    int row = gxListModel::GetFocusedItem();
    if (row < 0 || row >= count)
        row = 0;
    // The selection stays as it is (a Ctrl+click may have left the focused row out of it on purpose);
    // only the focus moves onto the first row, where its cue shows, when no row has it.
    if (!gxListModel::GetItemState(row, kFocused))
        CListCtrl::SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    CListCtrl::EnsureVisible(row, FALSE);
    RECT client{}, rc{};
    ::GetClientRect(m_hWnd, &client);
    if (!CListCtrl::GetItemRect(row, &rc, LVIR_BOUNDS))
        return -1;
    POINT at{client.left + 8, std::clamp(rc.bottom, client.top, client.bottom)};
    ::ClientToScreen(m_hWnd, &at);
    return MAKELPARAM(at.x, at.y);
}

void gxListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    // The label is accepted as typed; a virtual list keeps it in the model.
    auto* di = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (di->item.pszText)
        gxListModel::SetItemText(di->item.iItem, 0, di->item.pszText);
    *pResult = TRUE;
}

namespace {
// A cell as it is shown: a log line keeps its tabs and stray control bytes in the model (search, copy
// and sort see them), which the font would draw as boxes; it is shown with its tabs expanded to stops of
// eight and those bytes blanked. Other cells pass unchanged.
std::string_view ShownText(std::string_view text, std::string& shown) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 32 || c == 127; }))
        return text;
    shown.clear();
    for (char c : text) {
        if (c == '\t')
            shown.append(8 - shown.size() % 8, ' ');
        else
            shown += (unsigned char)c < 32 || c == 127 ? ' ' : c;
    }
    return shown;
}
}  // namespace

void gxListCtrl::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    LVITEM& item = reinterpret_cast<NMLVDISPINFO*>(pNMHDR)->item;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        std::string_view text = ShownText(GetItemTextView(item.iItem, item.iSubItem), m_shownText);
        size_t n = std::min(text.size(), (size_t)item.cchTextMax - 1);
        if (n)
            std::memcpy(item.pszText, text.data(), n);
        item.pszText[n] = 0;
    }
    if (item.mask & LVIF_STATE)
        item.state = (item.state & ~item.stateMask) |
                     (gxListModel::GetItemState(item.iItem, kSelected | kFocused) & item.stateMask);
    *pResult = 0;
}

BOOL gxListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    if (m_nSyncing || !(nm->uChanged & LVIF_STATE))
        return FALSE;
    UINT mask = (nm->uNewState ^ nm->uOldState) & (LVIS_SELECTED | LVIS_FOCUSED);
    ++m_nSyncing;
    if (nm->iItem < 0) {
        if ((mask & LVIS_SELECTED) && !(nm->uNewState & LVIS_SELECTED))
            DeselectAll();
        else if (mask & LVIS_SELECTED)
            gxListModel::SelectRange(0, gxListModel::GetItemCount() - 1);
    } else if (mask) {
        gxListModel::SetItemState(nm->iItem, nm->uNewState & mask, mask);
    }
    --m_nSyncing;
    return FALSE;  // the owner hears of it as well
}

// A range of rows selected at once (a Shift range): the model takes it in one step.
BOOL gxListCtrl::OnOdStateChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMLVODSTATECHANGE*>(pNMHDR);
    *pResult = 0;
    if (m_nSyncing || !((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) || nm->iFrom > nm->iTo)
        return FALSE;
    ++m_nSyncing;
    if (nm->uNewState & LVIS_SELECTED) {
        gxListModel::SelectRange(nm->iFrom, nm->iTo);
    } else {
        for (int i = nm->iFrom; i <= nm->iTo && i < gxListModel::GetItemCount(); ++i)
            gxListModel::SetItemState(i, 0, kSelected);
    }
    --m_nSyncing;
    return FALSE;  // the owner hears of it as well
}
