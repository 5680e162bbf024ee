// The report view's list search, goto line, clipboard copy and saved column widths.
#include <cstring>

#include "analysis/SqlFormat.h"
#include "app/VeltrinView.h"
#include "core/PrivateMessages.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/app/WinThread.h"
#include "platform/user/Clipboard.h"

namespace {
// The profile section name for column widths when the layout name is null or empty.
const char kBlankList[] = "BlankList";

// A line number's value; -1 for a text that is not one.
long long LineNumberOf(const CString& text) {
    // Empty text and texts over 18 characters give -1, so the value cannot overflow a long long.
    // For example, "0042" gives 42 and "4a" gives -1.
    if (text.IsEmpty() || text.GetLength() > 18)
        return -1;
    long long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Saving and restoring column widths both go through this, so a layout without a name shares the
// one "BlankList" section.
CString SectionOf(LPCTSTR layout) {
    return (layout && *layout) ? CString(layout) : CString(kBlankList);
}

// The text of a search message: the frame passes it in lParam; a sender that follows the message's
// own description passes it in wParam.
LPCTSTR MessageText(WPARAM wParam, LPARAM lParam) {
    // A nonzero lParam wins over wParam. With both zero, the text is empty.
    if (lParam)
        return (LPCTSTR)lParam;
    return wParam ? (LPCTSTR)wParam : "";
}
}  // namespace

// Both the search text and each cell are upper-cased, so matching ignores case.
BOOL CVeltrinView::SearchList(LPCTSTR textIn, BOOL next) {
    CString text(textIn ? textIn : "");
    text.MakeUpper();
    const int columns = m_List.GetColumnCount();
    const int rows = m_List.GetItemCount();
    const int selected = m_List.GetNextSelected(-1);
    // A next search starts after the selected row, or at row 0 with none selected. A first search
    // starts after the selection only when the selected row is above 0. Otherwise it starts at row
    // 0 and can find the selected row again.
    int start = 0;
    if (next)
        start = selected < 0 ? 0 : selected + 1;
    else if (selected > 0 && selected < rows)
        start = selected + 1;
    // "&&" splits the text into two parts that must both appear in the same cell. For example,
    // "ERROR&&DB" needs "ERROR" and "DB" in one cell.
    const int both = text.Find("&&");
    const CString first = both >= 0 ? text.Left(both) : text;
    const CString second = both >= 0 ? text.Mid(both + 2) : CString();
    for (int row = start; row < rows; ++row) {
        // Cells are searched from the third column on; the first two columns are never searched.
        for (int col = 2; col < columns; ++col) {
            CString cell = m_List.GetItemText(row, col);
            cell.MakeUpper();
            bool hit = both >= 0 ? cell.Find(first) >= 0 && cell.Find(second) >= 0 : cell.Find(text) >= 0;
            if (!hit)
                continue;
            // Takes the selected state off the previously selected row on a next search, else off
            // the found row. OnShowListItem with found TRUE then deselects all rows and highlights
            // the found one.
            m_List.SetItemState(next && selected >= 0 ? selected : row, 0, LVIS_SELECTED);
            OnShowListItem(row, TRUE);
            // Only a next search with a single part is recorded as the F3 kind.
            m_csLastNav = next && both < 0 ? "WM_SEARCHF3" : "WM_SEARCH";
            return TRUE;
        }
    }
    // The search runs from the start row to the end of the list and does not wrap around.
    PlatformMessageBox(m_hWnd, "End of Search", "Search", MB_ICONINFORMATION | MB_SETFOREGROUND);
    return FALSE;
}

LRESULT CVeltrinView::OnSearch(WPARAM wParam, LPARAM lParam) {
    return SearchList(MessageText(wParam, lParam), FALSE);
}

LRESULT CVeltrinView::OnSearchNext(WPARAM wParam, LPARAM lParam) {
    CWaitCursor wait;
    return SearchList(MessageText(wParam, lParam), TRUE);
}

BOOL CVeltrinView::GotoLine(LPCTSTR textIn) {
    CString text(textIn ? textIn : "");
    text.MakeUpper();
    // A request line names its line after "GOTOLINE:"; a bare text after its first ':'.
    int at = text.Find("GOTOLINE:");
    if (at >= 0)
        text = text.Mid(at + 9);
    else if ((at = text.Find(':')) >= 0)
        text = text.Mid(at + 1);
    text.TrimRight();
    const long long wanted = LineNumberOf(text);
    // The row of that line, else the nearest row before it (the statement a bind or result line
    // belongs to), else the nearest after it.
    int exact = -1, before = -1, after = -1;
    long long beforeLine = -1, afterLine = -1;
    const int rows = m_List.GetItemCount();
    const ReportKind kind = m_listKind;
    // The loop stops at the first exact row. Rows whose line cell is not a number are skipped
    // unless their cell text equals the text.
    for (int row = 0; row < rows && exact < 0; ++row) {
        const CString cell = RowCell(kind, m_List, row, ColumnRole::Line);
        // When the wanted text is not a number, only a cell equal to the text can match.
        const long long line = wanted < 0 ? -1 : LineNumberOf(cell);
        if (cell == text || (line >= 0 && line == wanted))
            exact = row;
        else if (line < 0)
            continue;
        else if (line < wanted && line > beforeLine)
            before = row, beforeLine = line;
        else if (line > wanted && (afterLine < 0 || line < afterLine))
            after = row, afterLine = line;
    }
    const int shown = exact >= 0 ? exact : before >= 0 ? before : after;
    if (shown < 0) {
        // Nothing to show: the list keeps its selection and the pad its text.
        CString message;
        message.Format("Line %s is not in this list.", text.GetString());
        PlatformMessageBox(m_hWnd, message, "Go to Line", MB_ICONINFORMATION | MB_SETFOREGROUND);
        return FALSE;
    }
    OnShowListItem(shown, TRUE);
    m_csLastNav = "WM_GOTOLINE";
    // A nearest row is shown but the result is FALSE; the status bar says which line was used.
    if (exact >= 0)
        return TRUE;
    CString status;
    status.Format("Line %s is not a row of this list: the nearest row, line %s, is shown.", text.GetString(),
                  RowCell(kind, m_List, shown, ColumnRole::Line).GetString());
    ShowStatusText(status);
    return FALSE;
}

LRESULT CVeltrinView::OnGotoLine(WPARAM wParam, LPARAM lParam) {
    return GotoLine(MessageText(wParam, lParam));
}

// Each selected row becomes its cells, each followed by " | ", and then CRLF. The last cell keeps
// its separator too.
CString CVeltrinView::SelectedRowsText() const {
    CString text;
    const int columns = m_List.GetColumnCount();
    for (int row = m_List.GetNextSelected(-1); row >= 0; row = m_List.GetNextSelected(row)) {
        for (int col = 0; col < columns; ++col) {
            text += m_List.GetItemText(row, col);
            text += " | ";
        }
        text += "\r\n";
    }
    return text;
}

void CVeltrinView::OnCopyToClipboard() {
    CString text = SelectedRowsText();
    // With no rows selected, the clipboard is left untouched.
    if (text.IsEmpty() || !OpenClipboard(m_hWnd))
        return;
    EmptyClipboard();
    // One byte is added for the terminating nul that CF_TEXT needs.
    if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)text.GetLength() + 1)) {
        memcpy(GlobalLock(mem), text.GetString(), (size_t)text.GetLength() + 1);
        GlobalUnlock(mem);
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
}

void CVeltrinView::RestoreColumnWidths(LPCTSTR layout) {
    // Nothing is restored for a section that has no saved ColumnCount.
    if (GetProfileInt(SectionOf(layout), "ColumnCount", 0) <= 0)
        return;
    CVeltrinAnalysis::RestoreColumnWidths(layout);
    // After the widths are restored, redrawing is turned back on and the list is repainted, but
    // only once its window exists.
    if (m_List.m_hWnd) {
        ::SendMessage(m_List.m_hWnd, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(m_List.m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_List.m_hWnd);
    }
}

void CVeltrinView::SaveColumnWidths(LPCTSTR layout) {
    const int count = m_List.GetColumnCount();
    if (count <= 0)
        return;
    const CString section = SectionOf(layout);
    // The section gets ColumnCount and one entry per column keyed by its index. For example, three
    // columns write ColumnCount=3 and then 0, 1 and 2 with their widths.
    WriteProfileInt(section, "ColumnCount", count);
    for (int i = 0; i < count; ++i) {
        CString entry;
        entry.Format("%i", i);
        WriteProfileInt(section, entry, m_List.GetColumnWidth(i));
    }
}

LRESULT CVeltrinView::OnSaveColumnLayout(WPARAM, LPARAM) {
    SaveColumnWidths(m_csLayout);
    return 0;
}

void CVeltrinView::NormalizeSql(CString& text) {
    // The statement is reformatted in place.
    FormatSqlStatement(text);
}
