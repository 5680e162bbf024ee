/*
 * Keeps a list view in report mode and adds per-row records, check-box rules, column sorting and
 * an in-place edit box. Each row's item data points to a heap ROWINFO holding a caller value plus
 * one text colour and one background colour per column. InsertRow creates the record, column
 * insertion and deletion keep its vectors in step, and FreeAllRows, DeleteRows and WM_DESTROY
 * delete it. Mouse clicks go through OnMouseButton, which lets the list act first, then applies
 * the check-box mode and may start an edit. Most changes close any open edit first, text changes
 * forget the sorted column, and the parent hears of checks, sorts and committed edits through the
 * WM_REPORTCTRL messages.
 */
#include "controls/ReportCtrl.h"

#include <algorithm>

namespace {
// These style bits are cleared from, and the next ones forced onto, every style the control is
// given, whether at creation, at subclassing or after WM_CREATE.
constexpr DWORD kStyleOff = LVS_NOSCROLL | LVS_EDITLABELS | LVS_SMALLICON;
constexpr DWORD kStyleOn = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | LVS_REPORT;

// The type mask clears whatever view was asked for before LVS_REPORT is added. Example: WS_BORDER
// | LVS_LIST | LVS_EDITLABELS becomes WS_BORDER | WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL
// | LVS_REPORT.
DWORD AdjustedStyle(DWORD style) {
    return (style & ~kStyleOff & ~LVS_TYPEMASK) | kStyleOn;
}
}  // namespace

BEGIN_MESSAGE_MAP(CReportCtrl, CListCtrl)
ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CReportCtrl::CReportCtrl() = default;

// A click on a header caption sorts by that column: ascending, or reversed on the sorted column.
BOOL CReportCtrl::OnColumnClick(NMHDR* nm, LRESULT* result) {
    *result = 0;
    const int col = reinterpret_cast<NMLISTVIEW*>(nm)->iSubItem;
    // Example: clicking column 2 while it is the sorted column in ascending order sorts it
    // descending. Clicking column 1 next sorts that column ascending. SortItems stores the new
    // column and direction only when it actually sorts.
    SortItems(col, col == m_nSortCol ? !m_bSortAscending : TRUE);
    // With the reflect-ex handler, returning FALSE still lets the parent receive the column click
    // after this handler.
    return FALSE;
}

// Each cell is drawn in its own text and background colours (a selected row in the selection's).
void CReportCtrl::OnCustomDraw(NMHDR* nm, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    *result = CDRF_DODEFAULT;
    // The control asks for per-item and then per-subitem notifications, and only the subitem stage
    // changes colours.
    switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT:
            *result = CDRF_NOTIFYSUBITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int item = (int)cd->nmcd.dwItemSpec;
            ROWINFO* info = Row(item);
            const size_t column = (size_t)cd->iSubItem;
            // A row whose item data holds no record, or a column past the colour vectors, keeps
            // the default drawing.
            if (!info || column >= info->text.size())
                break;
            cd->clrText = info->text[column];
            cd->clrTextBk = info->back[column];
            break;
        }
        default:
            break;
    }
}

CReportCtrl::~CReportCtrl() {
    // Destroying the window here runs the WM_DESTROY branch, so the row records are freed while
    // the list items can still be read.
    if (m_hWnd)
        CWnd::DestroyWindow();
}

BOOL CReportCtrl::Create(CWnd* pParentWnd, UINT nID, LPCRECT lpRect, DWORD dwStyle) {
    // With no rectangle the control fills the parent's client area, and with neither a rectangle
    // nor a parent it starts at zero size. The style is forced to report mode in every case.
    RECT rect{};
    if (lpRect)
        rect = *lpRect;
    else if (pParentWnd)
        ::GetClientRect(pParentWnd->m_hWnd, &rect);
    return CListCtrl::Create(AdjustedStyle(dwStyle), rect, pParentWnd, nID);
}

BOOL CReportCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style = AdjustedStyle(cs.style);
    return CListCtrl::PreCreateWindow(cs);
}

// A control attached to an existing window, for example one from a dialog template, never passed
// through PreCreateWindow, so its style is corrected after the fact.
void CReportCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    AdjustStyle();
}

void CReportCtrl::AdjustStyle() {
    if (!m_hWnd)
        return;
    DWORD style = (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
    DWORD wanted = AdjustedStyle(style);
    // The style is written back only when it differs, so repeated calls cost one read.
    if (wanted != style)
        ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)wanted);
}

LRESULT CReportCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The style is corrected again once the window exists, after the base creation has
            // run.
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            AdjustStyle();
            return r;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            // Every change of the extended style keeps full-row selection and sub-item images.
            return CListCtrl::WindowProc(message, wParam, lParam | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
        // Every mouse button goes through OnMouseButton, so check changes and edit starts can be
        // judged around the list's own handling of the click.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return OnMouseButton(message, wParam, lParam);
        case WM_DESTROY:
            // The open edit is dropped without saving, the records are freed while the item data
            // is still readable, and then the edit box is destroyed.
            EndEdit(FALSE);
            FreeAllRows();
            if (m_wndEdit.m_hWnd)
                m_wndEdit.DestroyWindow();
            break;
        default:
            break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------------
// Rows and their records.

CReportCtrl::ROWINFO* CReportCtrl::Row(int nItem) const {
    if (!ValidItem(nItem))
        return nullptr;
    // The item data is read as the ROWINFO pointer that InsertRow stores there.
    return reinterpret_cast<ROWINFO*>(CListCtrl::GetItemData(nItem));
}

int CReportCtrl::GetColumnCount() const {
    CHeaderCtrl* header = GetHeaderCtrl();
    // The result is zero while the list has no header.
    return header ? header->GetItemCount() : 0;
}

void CReportCtrl::FreeAllRows() {
    if (!m_hWnd)
        return;
    // Each record is deleted and its item data zeroed before the items themselves are removed.
    for (int i = 0; i < GetItemCount(); ++i) {
        delete Row(i);
        CListCtrl::SetItemData(i, 0);
    }
    CListCtrl::DeleteAllItems();
}

BOOL CReportCtrl::SetColumnHeader(LPCTSTR lpszHeadings) {
    EndEdit(TRUE);
    FreeAllRows();
    // Columns are deleted from the front until the header reports none.
    while (GetColumnCount() > 0)
        CListCtrl::DeleteColumn(0);
    m_nSortCol = -1;
    m_bSortAscending = TRUE;
    int made = 0;
    for (const ReportColumnHeading& column : ParseColumnHeader(lpszHeadings)) {
        // Alignment 1 centres the column, 2 right-aligns it and any other value left-aligns it.
        int format = column.alignment == 1 ? LVCFMT_CENTER : column.alignment == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        if (CListCtrl::InsertColumn(GetColumnCount(), column.caption, format, column.width) >= 0)
            ++made;
    }
    return made > 0;
}

int CReportCtrl::InsertRow(int nIndex, LPCTSTR lpText) {
    EndEdit(TRUE);
    // Inserting a row can break the order, so the sort is forgotten.
    m_nSortCol = -1;
    m_bSortAscending = TRUE;
    int row = CListCtrl::InsertItem(nIndex, lpText ? lpText : "");
    // When insertion fails, no record is made and the negative index is returned.
    if (row < 0)
        return row;
    auto* info = new ROWINFO;
    // There is one default colour pair per column, and at least one pair when there are no columns
    // yet, so cell 0 always has colours.
    size_t cols = (size_t)std::max(1, GetColumnCount());
    info->text.assign(cols, ::GetSysColor(COLOR_WINDOWTEXT));
    info->back.assign(cols, ::GetSysColor(COLOR_WINDOW));
    CListCtrl::SetItemData(row, (DWORD_PTR)info);
    return row;
}

BOOL CReportCtrl::SetCellText(int nItem, int nSubItem, LPCTSTR lpText) {
    EndEdit(TRUE);
    // New text can break the order, so the sorted column is reset to -1.
    m_nSortCol = -1;
    m_bSortAscending = TRUE;
    return CListCtrl::SetItemText(nItem, nSubItem, lpText ? lpText : "");
}

int CReportCtrl::InsertColumn(int nCol, LPCTSTR lpHeading, int nFormat, int nWidth) {
    int col = CListCtrl::InsertColumn(nCol, lpHeading, nFormat, nWidth);
    if (col < 0)
        return col;
    // Each record gets a default colour pair at the new column's position, clamped to the end of
    // its vectors, so colours stay aligned with columns. Example: inserting at column 1 into rows
    // coloured for columns 0 and 1 moves the old column-1 colours to index 2.
    for (int i = 0; i < GetItemCount(); ++i)
        if (ROWINFO* info = Row(i)) {
            size_t at = std::min((size_t)col, info->text.size());
            info->text.insert(info->text.begin() + (long)at, ::GetSysColor(COLOR_WINDOWTEXT));
            info->back.insert(info->back.begin() + (long)at, ::GetSysColor(COLOR_WINDOW));
        }
    return col;
}

BOOL CReportCtrl::DeleteColumn(int nCol) {
    if (!CListCtrl::DeleteColumn(nCol))
        return FALSE;
    // Colour entries are dropped only after the list accepted the deletion, and only from records
    // long enough to hold them.
    for (int i = 0; i < GetItemCount(); ++i)
        if (ROWINFO* info = Row(i))
            if ((size_t)nCol < info->text.size()) {
                info->text.erase(info->text.begin() + nCol);
                info->back.erase(info->back.begin() + nCol);
            }
    return TRUE;
}

DWORD CReportCtrl::GetRowData(int nItem) const {
    ROWINFO* info = Row(nItem);
    // A row without a record reads 0, and SetRowData refuses it.
    return info ? info->dwData : 0;
}

BOOL CReportCtrl::SetRowData(int nItem, DWORD dwData) {
    ROWINFO* info = Row(nItem);
    if (!info)
        return FALSE;
    info->dwData = dwData;
    return TRUE;
}

BOOL CReportCtrl::SetCellColors(int nItem, int nSubItem, COLORREF text, COLORREF background) {
    ROWINFO* info = Row(nItem);
    if (!info)
        return FALSE;
    // An out-of-range column returns FALSE without drawing. A valid change redraws only that row.
    if (nSubItem < 0 || (size_t)nSubItem >= info->text.size())
        return FALSE;
    info->text[(size_t)nSubItem] = text;
    info->back[(size_t)nSubItem] = background;
    RedrawItems(nItem, nItem);
    return TRUE;
}

COLORREF CReportCtrl::GetCellTextColor(int nItem, int nSubItem) const {
    ROWINFO* info = Row(nItem);
    // A missing record or column falls back to the system window-text colour, the same colour new
    // cells start with.
    if (!info)
        return ::GetSysColor(COLOR_WINDOWTEXT);
    if (nSubItem < 0 || (size_t)nSubItem >= info->text.size())
        return ::GetSysColor(COLOR_WINDOWTEXT);
    return info->text[(size_t)nSubItem];
}

// ---------------------------------------------------------------------------------------------------------
// States.

int CReportCtrl::RowBits(int nItem) const {
    UINT state = GetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED);
    // Selection, check and focus are packed by ReportRowStateBits into the form the RC_ITEM_*
    // filters are matched against.
    return ReportRowStateBits((state & LVIS_SELECTED) != 0, GetCheck(nItem) != FALSE, (state & LVIS_FOCUSED) != 0);
}

int CReportCtrl::CountItems(int nFilter) const {
    // RC_ITEM_ALL goes straight to the item count; any other filter tests every row's bits.
    if (nFilter & RC_ITEM_ALL)
        return GetItemCount();
    int n = 0;
    for (int i = 0; i < GetItemCount(); ++i)
        n += ReportRowMatches(RowBits(i), nFilter);
    return n;
}

int CReportCtrl::FindNextItem(int nFilter, int nStart) const {
    // The search starts after nStart, so -1 or any lower value starts at row 0. The result is -1
    // when no later row matches.
    for (int i = std::max(0, nStart + 1); i < GetItemCount(); ++i)
        if (ReportRowMatches(RowBits(i), nFilter))
            return i;
    return -1;
}

int CReportCtrl::DeleteRows(int nFilter) {
    EndEdit(FALSE);
    // Deleting every row frees all the records and reports how many rows there were.
    if (nFilter & RC_ITEM_ALL) {
        int count = GetItemCount();
        ::LockWindowUpdate(m_hWnd);
        FreeAllRows();
        ::LockWindowUpdate(nullptr);
        return count;
    }
    int deleted = 0;
    ::LockWindowUpdate(m_hWnd);
    // The index advances only past kept rows, because each deletion moves the next row into the
    // same index.
    for (int i = 0; i < GetItemCount();) {
        if (!ReportRowMatches(RowBits(i), nFilter)) {
            ++i;
            continue;
        }
        delete Row(i);
        CListCtrl::SetItemData(i, 0);
        CListCtrl::DeleteItem(i);
        ++deleted;
    }
    ::LockWindowUpdate(nullptr);
    return deleted;
}

BOOL CReportCtrl::SetItemStates(int nItem, int nRequest) {
    if (!ValidItem(nItem))
        return FALSE;
    // Each requested bit is applied in turn and the results are ANDed, so one failure makes the
    // call FALSE while the other changes still take effect. A request naming a state and its
    // opposite ends in the opposite, because that is applied later.
    BOOL ok = TRUE;
    if (nRequest & RC_ITEM_SELECTED)
        ok &= SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    if (nRequest & RC_ITEM_UNSELECTED)
        ok &= SetItemState(nItem, 0, LVIS_SELECTED);
    if (nRequest & RC_ITEM_FOCUSED)
        ok &= SetItemState(nItem, LVIS_FOCUSED, LVIS_FOCUSED);
    if (nRequest & RC_ITEM_UNFOCUSED)
        ok &= SetItemState(nItem, 0, LVIS_FOCUSED);
    if (nRequest & RC_ITEM_CHECKED)
        ok &= SetItemChecked(nItem, TRUE);
    if (nRequest & RC_ITEM_UNCHECKED)
        ok &= SetItemChecked(nItem, FALSE);
    return ok;
}

BOOL CReportCtrl::SetItemChecked(int nItem, BOOL bCheck) {
    if (!ValidItem(nItem))
        return FALSE;
    // m_nInternal is raised around the change to mark it as the control's own. In single mode, a
    // new check also runs KeepSingleCheck from this row.
    ++m_nInternal;
    BOOL ok = SetCheck(nItem, bCheck);
    if (ok && bCheck && m_nChkStyle == RC_CHKBOX_SINGLE)
        KeepSingleCheck(nItem);
    --m_nInternal;
    return ok;
}

// Clears every check below nItem. With nItem below 0 it starts from the first checked row.
// Example: rows 1 and 4 checked with nItem -1 leaves only row 1 checked.
void CReportCtrl::KeepSingleCheck(int nItem) {
    if (nItem < 0)
        nItem = FindNextItem(RC_ITEM_CHECKED, -1);
    if (nItem < 0)
        return;
    for (int i = nItem + 1; i < GetItemCount(); ++i)
        if (GetCheck(i))
            SetCheck(i, FALSE);
}

void CReportCtrl::UncheckAll() {
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetCheck(i))
            SetCheck(i, FALSE);
}

void CReportCtrl::SetCheckboxMode(int nMode) {
    // Changing the mode commits an open edit first. RC_CHKBOX_NONE hides the boxes and every other
    // mode shows them; switching to single mode also clears every check below the first checked
    // row.
    EndEdit(TRUE);
    m_nChkStyle = nMode;
    DWORD ex = GetExtendedStyle();
    if (nMode == RC_CHKBOX_NONE) {
        SetExtendedStyle(ex & ~LVS_EX_CHECKBOXES);
        return;
    }
    SetExtendedStyle(ex | LVS_EX_CHECKBOXES);
    if (nMode == RC_CHKBOX_SINGLE) {
        ++m_nInternal;
        KeepSingleCheck(-1);
        --m_nInternal;
    }
}

void CReportCtrl::SetEditable(BOOL bEditable) {
    // Turning editing off commits any open edit first.
    if (!bEditable)
        EndEdit(TRUE);
    m_bAllowEdit = bEditable;
}

void CReportCtrl::ShowGridLines(BOOL bShow) {
    DWORD ex = GetExtendedStyle();
    SetExtendedStyle(bShow ? (ex | LVS_EX_GRIDLINES) : (ex & ~LVS_EX_GRIDLINES));
}

// ---------------------------------------------------------------------------------------------------------
// Sorting.

int CReportCtrl::SortItems(int nColumn, BOOL bAscending) {
    EndEdit(TRUE);
    const int columns = GetColumnCount();
    // Nothing is sorted for a column out of range or when the header lacks button style. The sort
    // state is then left as it was and 0 is returned.
    if (nColumn < 0 || nColumn >= columns)
        return 0;
    HWND header = (HWND)::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0);
    if (!header || !(::GetWindowLong(header, GWL_STYLE) & HDS_BUTTONS))
        return 0;
    m_nSortCol = nColumn;
    m_bSortAscending = bAscending;

    // The state, item data, texts and images of every row are copied out and written back in
    // sorted order, so each row moves as a whole. The ROWINFO pointer travels with its row through
    // the item data.
    struct Saved {
        UINT state;
        DWORD_PTR data;
        std::vector<CString> texts;
        std::vector<int> images;
    };
    const int rows = GetItemCount();
    std::vector<Saved> saved((size_t)rows);
    std::vector<CString> keys((size_t)rows);
    for (int i = 0; i < rows; ++i) {
        Saved& s = saved[(size_t)i];
        s.state = GetItemState(i, (UINT)-1);
        s.data = CListCtrl::GetItemData(i);
        for (int c = 0; c < columns; ++c) {
            s.texts.push_back(GetItemText(i, c));
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = i;
            item.iSubItem = c;
            GetItem(&item);
            s.images.push_back(item.iImage);
        }
        keys[(size_t)i] = s.texts[(size_t)nColumn];
    }
    // order[pos] is the old index of the row that lands at pos.
    std::vector<int> order = ReportSortOrder(keys, bAscending != FALSE);
    // Restoring each saved state with a full mask can change check boxes, so m_nInternal marks the
    // rewrite as the control's own.
    ++m_nInternal;
    for (int pos = 0; pos < rows; ++pos) {
        const Saved& s = saved[(size_t)order[(size_t)pos]];
        SetItemState(pos, s.state, (UINT)-1);
        CListCtrl::SetItemData(pos, s.data);
        for (int c = 0; c < columns; ++c) {
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iItem = pos;
            item.iSubItem = c;
            item.pszText = const_cast<LPTSTR>(s.texts[(size_t)c].GetString());
            item.iImage = s.images[(size_t)c];
            SetItem(&item);
        }
    }
    --m_nInternal;
    CWnd* parent = GetParent();
    // The parent's reply to WM_REPORTCTRLSORTED becomes the return value. Without a parent the
    // result is 0.
    return parent ? (int)::SendMessage(parent->m_hWnd, WM_REPORTCTRLSORTED, (WPARAM)nColumn, (LPARAM)bAscending) : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Mouse and check boxes.

LRESULT CReportCtrl::OnMouseButton(UINT message, WPARAM wParam, LPARAM lParam) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    SubItemHitTest(&hit);
    const int row = hit.iItem;
    // Check, edit and selection state are read before the list handles the click, then compared
    // afterwards.
    const BOOL wasChecked = ValidItem(row) ? GetCheck(row) : FALSE;
    const bool wasEditing = IsEditing();
    EndEdit(TRUE);
    const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    bool wasSelectedFocused = false;
    if (left && ValidItem(row))
        wasSelectedFocused = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED);
    LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
    // The list's own handling of the click may destroy the window, so nothing more is done without
    // one.
    if (!m_hWnd)
        return result;
    const bool checkChanged = ValidItem(row) && GetCheck(row) != wasChecked;
    ApplyCheckRule(row, wasChecked, message);
    // An edit starts only on a left click on a row that was already selected and focused, with
    // editing on, no check change and no edit open before. A first click therefore just selects
    // the row and a second click edits it.
    if (left && m_bAllowEdit && !checkChanged && !wasEditing && wasSelectedFocused)
        StartEdit(row, hit.iSubItem);
    return result;
}

// Runs after the list may have flipped a box. Disabled mode puts the old state back and tells
// nobody. Single mode unchecks every row and checks this one again. The row then becomes the only
// selected and focused row, and the parent gets WM_REPORTCTRLCHECKED with the row and the mouse
// message.
void CReportCtrl::ApplyCheckRule(int nItem, BOOL bWasChecked, UINT message) {
    if (!ValidItem(nItem) || m_nChkStyle == RC_CHKBOX_NONE)
        return;
    const BOOL now = GetCheck(nItem);
    if (now == bWasChecked)
        return;
    ++m_nInternal;
    if (m_nChkStyle == RC_CHKBOX_DISABLED) {
        SetCheck(nItem, bWasChecked);
        --m_nInternal;
        return;
    }
    if (m_nChkStyle == RC_CHKBOX_SINGLE && now) {
        UncheckAll();
        SetCheck(nItem, TRUE);
    }
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED);
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    --m_nInternal;
    if (CWnd* parent = GetParent())
        ::SendMessage(parent->m_hWnd, WM_REPORTCTRLCHECKED, (WPARAM)nItem, (LPARAM)message);
}

// ---------------------------------------------------------------------------------------------------------
// In-place editing.

BOOL CReportCtrl::StartEdit(int nItem, int nSubItem) {
    // Editing is refused when it is off, when the cell is outside the list, or when that same cell
    // is already being edited.
    if (!m_bAllowEdit || !ValidItem(nItem) || nSubItem < 0 || nSubItem >= GetColumnCount())
        return FALSE;
    if (nItem == m_nEditItem && nSubItem == m_nEditSubItem)
        return FALSE;
    EndEdit(TRUE);
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED);
    SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    GetColumn(nSubItem, &column);
    // The edit box takes the column's alignment. Alignment is a creation style, so a box made for
    // another alignment is destroyed and built again.
    DWORD align = (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? ES_CENTER
                  : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? ES_RIGHT
                                                                        : 0;
    if (m_wndEdit.m_hWnd && align != m_dwEditAlign)
        m_wndEdit.DestroyWindow();
    if (!m_wndEdit.m_hWnd) {
        if (!m_wndEdit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | ES_NOHIDESEL | align, RECT{0, 0, 0, 0}, this,
                              0)) {
            return FALSE;
        }
        m_dwEditAlign = align;
        ::SendMessage(m_wndEdit.m_hWnd, WM_SETFONT, ::SendMessage(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    }
    m_nEditItem = nItem;
    m_nEditSubItem = nSubItem;
    EnsureVisible(nItem, FALSE);
    RECT rect{};
    GetSubItemRect(nItem, nSubItem, LVIR_LABEL, rect);
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    GetItem(&item);
    // For columns other than 0, the box moves 16 pixels right when a small image list is set and
    // the cell has an image.
    if (nSubItem != 0 && ::SendMessage(m_hWnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0) && item.iImage >= 0)
        rect.left += 16;
    ::MoveWindow(m_wndEdit.m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    ::SetWindowText(m_wndEdit.m_hWnd, GetItemText(nItem, nSubItem));
    ::ShowWindow(m_wndEdit.m_hWnd, SW_SHOW);
    m_wndEdit.SetSel(0, -1);
    ::SetFocus(m_wndEdit.m_hWnd);
    return TRUE;
}

BOOL CReportCtrl::EndEdit(BOOL bCommit) {
    if (m_nEditItem < 0)
        return FALSE;
    const int item = m_nEditItem, sub = m_nEditSubItem;
    // The edit state is cleared before anything else, so calls made while finishing, including
    // this one re-entered, see no open edit.
    m_nEditItem = m_nEditSubItem = -1;
    BOOL written = FALSE;
    if (m_wndEdit.m_hWnd) {
        CString text;
        int len = ::GetWindowTextLength(m_wndEdit.m_hWnd);
        std::vector<char> buf((size_t)len + 1);
        ::GetWindowText(m_wndEdit.m_hWnd, buf.data(), len + 1);
        text = buf.data();
        // Text is written only when committing, the row still exists and the text differs. The
        // sort is then forgotten, and the parent is told only after the box is hidden. The return
        // value is TRUE only for such a write.
        if (bCommit && ValidItem(item) && text != GetItemText(item, sub)) {
            CListCtrl::SetItemText(item, sub, text);
            m_nSortCol = -1;
            m_bSortAscending = TRUE;
            written = TRUE;
        }
        ::ShowWindow(m_wndEdit.m_hWnd, SW_HIDE);
    }
    if (written)
        if (CWnd* parent = GetParent())
            ::SendMessage(parent->m_hWnd, WM_REPORTCTRLEDITED, (WPARAM)item, (LPARAM)sub);
    return written;
}

BOOL CReportCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && m_hWnd) {
        if (IsEditing()) {
            const int item = m_nEditItem, sub = m_nEditSubItem;
            // Tab moves to the next column of the same row and wraps to column 0 after the last.
            // Up and Down move to the same column one row away, or only close the edit at either
            // end. Enter commits and Escape discards.
            switch (pMsg->wParam) {
                case VK_TAB:
                    EndEdit(TRUE);
                    StartEdit(item, sub + 1 < GetColumnCount() ? sub + 1 : 0);
                    return TRUE;
                case VK_RETURN:
                    EndEdit(TRUE);
                    return TRUE;
                case VK_ESCAPE:
                    EndEdit(FALSE);
                    return TRUE;
                case VK_UP:
                case VK_DOWN: {
                    EndEdit(TRUE);
                    int next = item + (pMsg->wParam == VK_UP ? -1 : 1);
                    if (ValidItem(next)) {
                        EnsureVisible(next, FALSE);
                        StartEdit(next, sub);
                    }
                    return TRUE;
                }
                default:
                    break;
            }
        } else if (pMsg->hwnd == m_hWnd && pMsg->wParam == VK_SPACE) {
            return TRUE;  // check boxes change by mouse only
        }
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}
