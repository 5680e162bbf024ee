// The report list window: a list view in report mode over its own gxListModel. The model holds every row,
// column, colour and selection (analysis code fills it through gxListModel&); the window shows it as a
// virtual list (LVS_OWNERDATA), striped, sorts it on header clicks and tells its owner about clicks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <climits>

#include "controls/model/ListContentScan.h"
#include "controls/model/gxListModel.h"
#include "core/AnalysisWait.h"
#include "core/PrivateMessages.h"
#include "platform/framework/controls/ListCtrl.h"

#ifndef ID_LISTSELCHANGE
#define ID_LISTSELCHANGE 3010
#endif

class gxListCtrl : public CListCtrl, public gxListModel, private gxListModelObserver {
public:
    gxListCtrl();
    ~gxListCtrl() override;

    // Where the list view and the model share a name, the model's operation is the list's.
    using gxListModel::DeleteAllItems;
    using gxListModel::GetItemCount;
    using gxListModel::GetItemData;
    using gxListModel::GetItemState;
    using gxListModel::GetItemText;
    using gxListModel::InsertColumn;
    using gxListModel::SetItemData;
    using gxListModel::SetItemState;
    using gxListModel::SetItemText;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The cell under a point (client coordinates): selects and returns its row and puts its column in
    // *pCol; -1 when no cell is there.
    int HitTestEx(POINT point, int* pCol);
    // Selects a row the user pointed at or comes back to: brought wholly into view and no further, so
    // that it stays under the pointer (SelectItem, for a row found, brings in a few rows after it too).
    void SelectItemInPlace(int nItem);
    // Selects the row again where the list stands, scrolling nothing: a list come back to shows what it
    // showed when it was left (its window may not have its size back yet).
    void ReselectItem(int nItem);
    // Fills (0, 0, cx, cy) of the parent and sizes column 2 to its contents and caption, unless the user
    // gave column 2 its width or it is hidden (width 0).
    void ResizeList(int cx, int cy);
    // A width, or LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER measured by the window.
    BOOL SetColumnWidth(int nCol, int nWidth);
    // Widens the columns to what they hold, once the rows are in: a column of numbers to its widest
    // number (a number is never cut), another column but the last to its widest text up to
    // kTextColumnCap, and the last column of text to the rest of the list's width (the last column,
    // or when that holds numbers the last column of text longer than the cap), at least about its
    // longest text up to the cap. No other column narrows, a hidden one (width 0) stays hidden and a
    // width the user gave stays. The widths found are kept for later resizes, the last column of text
    // following the list's width both ways.
    void FitColumnsToContent();
    // Reads ahead, while `goOn` says so, the rows added so far for the next FitColumnsToContent, which
    // then reads only the rest (a pass's wait dialog does it while it holds the full bar).
    // True when it read them all.
    bool ReadRowsForWidths(const std::function<bool()>& goOn);
    static constexpr int kTextColumnCap = 320;
    int GetColumnWidth(int nCol) const { return gxListModel::GetColumnWidth(nCol); }
    // Opens the program's wait dialog over a continue flag, with the bar's total; null when none can
    // be shown now (another long operation holds the program).
    using SortWaitOpener = std::function<std::unique_ptr<IAnalysisWait>(BOOL* pbContinue, int32_t nTotal)>;
    // A sort that runs longer than a second shows its progress in the dialog the opener gives, whose
    // Cancel stops it (the rows keep their order). Without an opener it shows the wait cursor alone.
    void SetSortWaitOpener(SortWaitOpener opener) { m_sortWaitOpener = std::move(opener); }
    static constexpr const char* kSortingText = "Sorting the list...";
    // Makes this thread's off-screen picture of the lists ahead, as large as `window`'s client area,
    // so that the first list shown does not make it in its first paint (a fresh picture of a window's
    // size is about half the first report's wait-dialog opening). The last list destroyed frees it, as
    // one made by a paint.
    static void PreparePaintBuffer(HWND window);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(HDC dc);
    void OnDestroy();
    void OnLButtonDown(UINT nFlags, POINT point);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnOdStateChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    // gxListModelObserver
    void OnColumnsChanged() override;
    void OnColumnWidthChanged(int nCol) override;
    void OnItemInserted(int nItem) override;
    void OnLogRowLine(int nItem, std::string_view line) override;
    void OnLogRowInserted(int nItem, std::string_view line) override;
    void OnItemTextChanged(int nItem, int nSubItem) override;
    void OnItemChanged(int nItem, bool bRedraw) override;
    void OnAllItemsDeleted() override;
    void OnItemSelected(int nItem) override;
    void OnSelectionCleared() override;
    void OnItemsSorted(int nLow, int nHigh) override;
    void OnLongOperation(bool bStart) override;
    bool OnSortProgress(uint64_t nDone, uint64_t nTotal) override;
    void OnLogStateChanged(int nState) override;

    // The window is behind the model: it catches up before it handles its next message, and at the next
    // paint pump at the latest (a paint message without an update region). Rows the window shows are
    // invalidated as they change; rows off screen cost nothing until the window catches up.
    void RequestSync();
    // Everything shown changed (columns, sort, deletion).
    void MarkDirty();
    void Sync();
    // The rows the window shows, asked of it once until it next handles a message of its own.
    bool VisibleRows(int& first, int& last);
    // Repaints row nItem (with bBelow, every shown row from it down) when the window shows it.
    void InvalidateRows(int nItem, bool bBelow);
    void RebuildColumns();
    void FocusFromModel(int nItem);
    // The screen point (as a WM_CONTEXTMENU's lParam) of the context menu asked for by the keyboard, below
    // the focused row brought into view, the selection left alone; -1 when the list has no rows.
    LPARAM KeyboardMenuPoint();
    void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam);
    // HitTestEx without the selection: the row and column of the cell under a point, -1 when none.
    int CellAt(POINT point, int* pCol);
    // The window paints through the off-screen picture once its parent has a size.
    bool PaintsFromBuffer() const;
    // Gives up the window's share of the picture.
    void FreeBuffer();
    bool HasWindow() const { return m_hWnd && m_bCreated; }
    // Widens the columns to the content widths last found and the last column of text to the rest.
    void ApplyContentWidths();
    // The width the longest cells of a column need (0 when none was read). With `enough`, a width above
    // it may be given as soon as one is found: only whether the column needs more than that counts.
    int MeasureLongestCells(const ListContentScan::Column& column, int nCol, int enough = INT_MAX);
    // A double click on a column's divider: the column fits its widest cell of all rows, as the user's.
    void FitColumnForUser(int nCol);
    std::vector<int> m_contentWidths;  // per column: the width its content needs (0: none known)
    int m_nTextLastColumn = -1;        // the column of text that fills the rest (-1: none)
    int m_nTextLastLeast = 0;          // the least width it takes: about its longest text, up to the cap
    ListContentScan m_contentScan;     // what the widening needs of the rows, read in parts
    // The widths found are those of the rows as they are (no row added or changed since, the font the
    // same): a fit again only applies them (a pass fits at its full bar's pause and again at its end).
    bool m_bFitCurrent = false;
    HFONT m_hFitFont = nullptr;

    bool m_bCreated = false;
    bool m_bPendingSync = false;
    // How far the row selected now is brought into view: with a few rows after it (a row found), the row
    // alone (one pointed at), or not at all (one selected again).
    enum class SelectView { WithRowsAfter, Row, Stay };
    SelectView m_selectView = SelectView::WithRowsAfter;
    void SelectItemShowing(int nItem, SelectView view);
    // A clicked row shown only in part comes wholly into view once the double-click time has passed:
    // scrolled at the first press, the list put the next row under the second.
    static constexpr UINT_PTR kRevealTimer = 0x6752;
    int m_nRevealRow = -1;
    bool RowWhollyShown(int nItem);
    void RevealClickedRow();
    int m_nSyncing = 0;  // > 0 while the window writes its own changes into the model
    int m_nQuiet = 0;    // > 0 while the list asks its own window: no catching up, the rows shown stay known
    bool m_bRowsKnown = false;
    int m_nWindowCount = 0;          // the window's row count, top row and last row shown, while known
    int m_nTop = 0;
    int m_nLast = -1;
    int m_nInvalidFrom = INT_MAX;    // every shown row from this one down waits for a paint already
    int m_nWaitDepth = 0;
    std::string m_shownText;  // a cell's text as shown, when it holds tabs or control bytes
    HCURSOR m_hOldCursor = nullptr;
    SortWaitOpener m_sortWaitOpener;
    std::unique_ptr<IAnalysisWait> m_sortWait;  // open while a long sort runs
    BOOL m_bSortGoOn = TRUE;                     // cleared by the dialog's Cancel
    bool m_bSortWaitTried = false;               // the opener was asked during this sort
    ULONGLONG m_sortShownAt = 0;                 // when the dialog was last moved on
    // The window paints through the thread's off-screen picture (shared by its lists).
    bool m_bUsesBuffer = false;
};
