#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "controls/gxListCtrl.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace gx_list_ctrl_test {

namespace {
// The view's stand-in: records what the list posts to it.
class Host : public CWnd {
public:
    std::vector<MSG> posted;
    int rowNotices = 0;  // LVN_ITEMCHANGED for one row
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED &&
            reinterpret_cast<NMLISTVIEW*>(lParam)->iItem >= 0)
            ++rowNotices;
        if (msg == WM_SHOWLISTITEM || msg == WM_OPENINEDITOR || msg == WM_LISTLOGSTATE || msg == WM_CONTEXTMENU ||
            (msg == WM_COMMAND && LOWORD(wParam) == ID_LISTSELCHANGE))
            posted.push_back(MSG{m_hWnd, msg, wParam, lParam, 0, POINT{0, 0}});
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    int Count(UINT msg) const {
        int n = 0;
        for (const MSG& m : posted)
            n += m.message == msg;
        return n;
    }
    bool Got(UINT msg, WPARAM row) const {
        for (const MSG& m : posted)
            if (m.message == msg && m.wParam == row)
                return true;
        return false;
    }
};

// A view-sized list made as the report view makes it, filled the way a pass fills it.
class gxListCtrlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, AfxWndClassName(), "Report", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                  0, 640, 360, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
                                RECT{0, 0, 640, 360}, &host, 1018));
        list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE |
                              LVS_EX_TWOCLICKACTIVATE);
        list.ResetList();
        shot.emplace(host.m_hWnd);
    }
    void TearDown() override {
        shot.reset();
        list.DestroyWindow();
        host.DestroyWindow();
        Pump();
    }

    void Fill(int rows) {
        list.ResetList();
        list.m_csTitle = "Errors";
        list.m_csNames = " Records  |   Line    |     Tag           |        ErrorType                   |";
        list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
        list.SetColumns(4);
        for (int r = 0; r < rows; ++r) {
            list.AddItem(r, 0, std::to_string(r + 1).c_str());
            list.AddItem(r, 1, std::to_string((r * 7919) % 1000 + 1).c_str());
            list.AddItem(r, 2, r % 3 ? "QBROKER" : "QSERVER");
            list.AddItem(r, 3, ("Timeout waiting for reply " + std::to_string(r)).c_str());
        }
        Pump();
        host.posted.clear();
    }

    RECT Row(int item) {
        RECT rc{};
        list.CListCtrl::GetItemRect(item, &rc, LVIR_BOUNDS);
        return rc;
    }
    // A point inside a cell, clear of its text.
    POINT Cell(int item, int col) {
        RECT rc;
        list.GetSubItemRect(item, col, LVIR_LABEL, rc);
        return POINT{rc.right - 3, (rc.top + rc.bottom) / 2};
    }
    COLORREF Pixel(POINT p) { return PixelProbe(list.m_hWnd).At(p); }

    Host host;
    std::optional<ScreenshotOnFailure> shot;  // taken before the windows go
    gxListCtrl list;
};
}  // namespace

TEST_F(gxListCtrlWindow, RowsAreStripedAndTheSelectionIsHighlighted) {
    Fill(30);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(Pixel(Cell(row, col)), row % 2 ? 0xEFE8E5u : 0xF9F7F0u) << row << "," << col;
    // Grid lines in the face colour between the rows.
    RECT r0 = Row(0);
    EXPECT_EQ(GetWindowPixel(list.m_hWnd, 20, r0.bottom - 1), GetSysColor(COLOR_3DFACE));

    list.SetFocus();
    list.SelectItem(2);
    Pump();
    EXPECT_EQ(Pixel(Cell(2, 0)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(Cell(2, 3)), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(Cell(1, 3)), 0xEFE8E5u);
    // Without the focus the selection stays shown, in the face colour.
    host.SetFocus();
    Pump();
    EXPECT_EQ(Pixel(Cell(2, 1)), GetSysColor(COLOR_3DFACE));
}

TEST_F(gxListCtrlWindow, ClicksTellTheViewWhichRowToShowOrOpen) {
    Fill(20);
    POINT p = Cell(3, 1);
    SimulateClick(list.m_hWnd, p.x, p.y);
    Pump();
    EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, 3));
    EXPECT_EQ(list.GetFirstSelected(), 3);
    EXPECT_GE(host.Count(WM_COMMAND), 1);  // the selection changed

    // The first column (the row's number) picks the row as well.
    host.posted.clear();
    p = Cell(5, 0);
    SimulateClick(list.m_hWnd, p.x, p.y);
    Pump();
    EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, 5));
    EXPECT_EQ(host.Count(WM_SHOWLISTITEM), 1);
    EXPECT_EQ(host.Count(WM_OPENINEDITOR), 0);
    EXPECT_EQ(list.GetFirstSelected(), 5);
    EXPECT_EQ(list.GetNextSelected(5), -1);  // a plain click leaves one row selected
    {
        // A later press on the number of the row just picked shows the row again and begins a label
        // edit once the double-click time has passed.
        DrivenClock clock;
        clock.Advance(2000);
        host.posted.clear();
        SimulateClick(list.m_hWnd, p.x, p.y);
        Pump();
        EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, 5));
        EXPECT_EQ(list.GetEditControl(), nullptr);
        clock.Advance(600);
        Pump();
        ASSERT_NE(list.GetEditControl(), nullptr);
        SimulateKey(VK_ESCAPE);
        Pump();
        EXPECT_EQ(list.GetEditControl(), nullptr);
    }

    host.posted.clear();
    p = Cell(7, 2);
    SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDOWN, WM_LBUTTONUP);
    SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
    Pump();
    EXPECT_TRUE(host.Got(WM_OPENINEDITOR, 7));

    // Below the last row nothing is hit.
    host.posted.clear();
    RECT last = Row(19);
    SimulateClick(list.m_hWnd, 30, last.bottom + 40);
    Pump();
    EXPECT_EQ(host.Count(WM_SHOWLISTITEM), 0);
}

// A click on a row the page shows whole leaves the list where it is, at the page's foot too: a list that
// scrolled at the first press put another row under the second press of a double click, which then
// opened that row. A row shown in part is brought wholly into view, and no further.
TEST_F(gxListCtrlWindow, AClickedRowStaysUnderThePointer) {
    Fill(200);
    {
        // A page whose last row shows in part.
        const RECT r0 = Row(0);
        RECT w{};
        list.GetWindowRect(&w);
        list.SetWindowPos(nullptr, 0, 0, w.right - w.left, w.bottom - w.top - (r0.bottom - r0.top) / 2,
                          SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 5);
    for (int row : {perPage - 1, perPage - 2, perPage / 2}) {
        SCOPED_TRACE(row);
        list.EnsureVisible(0, FALSE);
        Pump();
        host.posted.clear();
        const POINT p = Cell(row, 2);
        SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDOWN, WM_LBUTTONUP);
        Pump();
        EXPECT_EQ(list.GetTopIndex(), 0);
        EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, (WPARAM)row));
        SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
        Pump();
        EXPECT_TRUE(host.Got(WM_OPENINEDITOR, (WPARAM)row));
        EXPECT_EQ(host.Count(WM_OPENINEDITOR), 1);
        EXPECT_EQ(list.GetTopIndex(), 0);
    }
    // The row below the last whole one, shown in part: a double click opens it, the list still; a click
    // alone brings it in whole once the double-click time has passed, the top one row down.
    DrivenClock clock;
    RECT part = Row(perPage);
    RECT client{};
    list.GetClientRect(&client);
    ASSERT_LT(part.top + 2, client.bottom) << "no row shown in part";
    const POINT p{Cell(perPage, 2).x, part.top + 2};
    host.posted.clear();
    SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDOWN, WM_LBUTTONUP);
    Pump();
    clock.Advance(70);
    SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
    Pump();
    EXPECT_TRUE(host.Got(WM_OPENINEDITOR, (WPARAM)perPage));
    EXPECT_EQ(host.Count(WM_OPENINEDITOR), 1);
    clock.Advance(2000);
    Pump();
    list.EnsureVisible(0, FALSE);
    Pump();
    SimulateMouseButton(list.m_hWnd, p.x, p.y, WM_LBUTTONDOWN, WM_LBUTTONUP);
    Pump();
    EXPECT_EQ(list.GetTopIndex(), 0);
    clock.Advance(::GetDoubleClickTime() + 10);
    Pump();
    EXPECT_EQ(list.GetTopIndex(), 1);
    EXPECT_EQ(list.GetFocusedItem(), perPage);
}

TEST_F(gxListCtrlWindow, KeysMoveTheSelectionAndTellTheView) {
    Fill(200);
    POINT p = Cell(0, 2);
    SimulateClick(list.m_hWnd, p.x, p.y);
    Pump();
    host.posted.clear();
    SimulateKey(VK_DOWN);
    Pump();
    EXPECT_EQ(list.GetFirstSelected(), 1);
    EXPECT_EQ(list.GetNextSelected(1), -1);
    EXPECT_EQ(list.GetFocusedItem(), 1);
    EXPECT_EQ(host.Count(WM_COMMAND), 1);

    int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 5);
    SimulateKey(VK_NEXT);  // to the last row on the page
    Pump();
    EXPECT_EQ(list.GetFirstSelected(), perPage - 1);
    EXPECT_EQ(list.GetTopIndex(), 0);
    SimulateKey(VK_NEXT);  // then a page further, scrolled into view
    Pump();
    EXPECT_EQ(list.GetFirstSelected(), 2 * perPage - 2);
    EXPECT_EQ(list.GetTopIndex(), perPage - 1);
    SimulateKey(VK_END);
    Pump();
    EXPECT_EQ(list.GetFirstSelected(), 199);
    EXPECT_EQ(host.Count(WM_COMMAND), 4);
    SimulateKey(VK_F5);  // other keys say nothing
    Pump();
    EXPECT_EQ(host.Count(WM_COMMAND), 4);
    EXPECT_EQ(host.Count(WM_SHOWLISTITEM), 0);
    // Enter shows the focused row, as a click on it does.
    SimulateKey(VK_UP);
    SimulateKey(VK_RETURN);
    Pump();
    EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, 198));
    EXPECT_EQ(host.Count(WM_SHOWLISTITEM), 1);
    EXPECT_EQ(list.GetFirstSelected(), 198);
}

// Shift+F10 and the Menu key ask the view for the list's context menu at the focused row (the first,
// where the focus cue shows, while no row has the focus): that row is brought into view and the menu is
// asked for at a point just below it, the selection left as it is (a focused row a Ctrl+click took out
// of it stays out). A list without rows leaves the place to the view.
TEST_F(gxListCtrlWindow, TheMenuKeysAskForTheContextMenuAtTheFocusedRowAndLeaveTheSelection) {
    struct Case {
        const char* name;
        int rows;
        int focused;                // -1: none
        std::vector<int> selected;  // before the key
        bool menuKey;               // else Shift+F10
        int row;                    // the menu's row; -1: none
        std::vector<int> after;     // selected after the key
    } cases[] = {
        {"no row focused", 30, -1, {}, false, 0, {}},
        {"no row focused, by the menu key", 30, -1, {7}, true, 0, {7}},
        {"a focused row that is not selected", 30, 5, {2}, false, 5, {2}},
        {"a focused row that is not selected, no row selected", 30, 5, {}, true, 5, {}},
        {"a focused row among the selection", 30, 4, {3, 4, 5}, true, 4, {3, 4, 5}},
        {"a focused row scrolled out of view", 300, 250, {}, false, 250, {}},
        {"no rows", 0, -1, {}, false, -1, {}},
    };
    auto selected = [&] {
        std::vector<int> rows;
        for (int r = list.GetNextSelected(-1); r >= 0; r = list.GetNextSelected(r))
            rows.push_back(r);
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.rows);
        for (int r : c.selected)
            list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
        if (c.focused >= 0)
            list.SetItemState(c.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        list.EnsureVisible(0, FALSE);
        list.SetFocus();
        Pump();
        host.posted.clear();
        if (c.menuKey) {
            SimulateKey(VK_APPS);
        } else {
            PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
            PostKeyInput(WM_SYSKEYDOWN, VK_F10, 1);
            PostKeyInput(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0000001);
            PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        }
        Pump();
        ASSERT_EQ(host.Count(WM_CONTEXTMENU), 1);
        const MSG& asked = *std::find_if(host.posted.begin(), host.posted.end(),
                                         [](const MSG& m) { return m.message == WM_CONTEXTMENU; });
        EXPECT_EQ(selected(), c.after);
        if (c.row < 0) {
            EXPECT_EQ(asked.lParam, (LPARAM)-1);
            continue;
        }
        EXPECT_EQ(list.GetFocusedItem(), c.row);
        POINT at{GET_X_LPARAM(asked.lParam), GET_Y_LPARAM(asked.lParam)};
        list.ScreenToClient(&at);
        const RECT row = Row(c.row);
        RECT client;
        list.GetClientRect(&client);
        EXPECT_GE(row.top, client.top) << "the row is not in view";
        EXPECT_LE(row.bottom, client.bottom) << "the row is not in view";
        EXPECT_EQ(at.y, row.bottom);
        EXPECT_GT(at.x, client.left);
        EXPECT_LT(at.x, client.left + 40);
    }
}

// Shift with the keys selects a range, which the window reports at once (one notice for the range):
// the model keeps the same rows selected, however many.
TEST_F(gxListCtrlWindow, AShiftRangeIsTheModelsSelectionToo) {
    Fill(5000);
    POINT p = Cell(3, 2);
    SimulateClick(list.m_hWnd, p.x, p.y);
    Pump();
    auto selected = [&] {
        std::vector<int> rows;
        for (int r = list.GetNextSelected(-1); r >= 0; r = list.GetNextSelected(r))
            rows.push_back(r);
        return rows;
    };
    auto shifted = [&](UINT vk) {
        PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
        SimulateKey(vk);
        PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        Pump();
    };
    shifted(VK_END);
    std::vector<int> rows = selected();
    ASSERT_EQ(rows.size(), 4997u);
    EXPECT_EQ(rows.front(), 3);
    EXPECT_EQ(rows.back(), 4999);
    EXPECT_EQ(list.GetFocusedItem(), 4999);
    shifted(VK_HOME);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.GetFocusedItem(), 0);
    // Space leaves the focused row alone selected.
    SimulateKey(VK_SPACE);
    Pump();
    EXPECT_EQ(selected(), (std::vector<int>{0}));
}

// Clicks with Shift and Ctrl make the selection the model keeps (what Copy copies): Shift the range from
// the anchor (the last row clicked without Shift), Ctrl one row turned over (a row taken out stays out),
// Ctrl+Shift the range added, told as one range. Each still asks the view to show the clicked row.
TEST_F(gxListCtrlWindow, ShiftAndCtrlClicksMakeTheModelsSelection) {
    Fill(40);
    auto selected = [&] {
        std::vector<int> rows;
        for (int r = list.GetNextSelected(-1); r >= 0; r = list.GetNextSelected(r))
            rows.push_back(r);
        return rows;
    };
    auto click = [&](int row, WPARAM keys) {
        POINT p = Cell(row, 2);
        host.posted.clear();
        ::PostMessage(list.m_hWnd, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
        ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
        Pump();
        EXPECT_TRUE(host.Got(WM_SHOWLISTITEM, row)) << row;
    };
    click(1, 0);
    click(6, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(list.GetFocusedItem(), 6);
    click(3, MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(list.GetFocusedItem(), 3);
    EXPECT_GE(host.Count(WM_COMMAND), 1);  // the selection changed
    click(8, MK_CONTROL);
    host.rowNotices = 0;
    click(12, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 12}));
    EXPECT_LE(host.rowNotices, 2);  // the focus leaving and arriving, not a notice per row
    click(10, MK_SHIFT);  // from the row of the last Ctrl+Shift+click
    EXPECT_EQ(selected(), (std::vector<int>{10, 11, 12}));
}

TEST_F(gxListCtrlWindow, LabelEditingKeepsTheTypedText) {
    Fill(5);
    CWnd* edit = list.EditLabel(1);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(GetFocus(), edit->m_hWnd);
    EXPECT_EQ(GetWindowTextString(edit->m_hWnd), "2");
    SimulateChars("renamed");
    SimulateKey(VK_RETURN);
    Pump();
    EXPECT_EQ(list.GetItemText(1, 0), "renamed");
    EXPECT_EQ(list.CListCtrl::GetItemText(1, 0), "renamed");
    EXPECT_EQ(list.GetEditControl(), nullptr);
    // Escape leaves the text as it was.
    list.EditLabel(2);
    SimulateChars("dropped");
    SimulateKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(list.GetItemText(2, 0), "3");
}

TEST_F(gxListCtrlWindow, HeaderClicksSortAndToggle) {
    Fill(50);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    RECT col1;
    header->GetItemRect(1, &col1);
    auto clickLine = [&] {
        SimulateClick(header->m_hWnd, (col1.left + col1.right) / 2, (col1.top + col1.bottom) / 2);
        Pump();
    };
    auto sorted = [&](bool ascending) {
        for (int r = 1; r < list.GetItemCount(); ++r) {
            CString a = list.GetSortKey(r - 1, 1), b = list.GetSortKey(r, 1);
            if (ascending ? a > b : a < b)
                return false;
        }
        return true;
    };
    clickLine();
    EXPECT_TRUE(sorted(true));
    EXPECT_EQ(list.GetSortColumn(), 1);
    clickLine();
    EXPECT_TRUE(sorted(false));
    clickLine();
    EXPECT_TRUE(sorted(true));
    // What is drawn follows the model's order.
    EXPECT_EQ(list.CListCtrl::GetItemText(0, 1), list.GetItemText(0, 1));
}

namespace {
// The wait dialog's stand-in: records what the list asks of it; Cancel is pressed at its first move.
struct WaitRecord {
    int opened = 0, moved = 0, closed = 0;
    std::string text;
    bool cancel = false;
};
class RecordedWait : public IAnalysisWait {
public:
    RecordedWait(WaitRecord& record, BOOL* pbContinue) : m_record(record), m_pbContinue(pbContinue) {
        ++m_record.opened;
    }
    void SetMessageText(LPCTSTR text) override { m_record.text = text; }
    BOOL SetProgress(int32_t) override {
        ++m_record.moved;
        if (m_record.cancel)
            *m_pbContinue = FALSE;
        return *m_pbContinue;
    }
    void SetTotal(int32_t) override {}
    void Close() override { ++m_record.closed; }

private:
    WaitRecord& m_record;
    BOOL* m_pbContinue;
};
}  // namespace

// A sort that runs long shows the wait dialog the view gives; its Cancel leaves the rows as they were.
TEST_F(gxListCtrlWindow, ALongSortShowsTheWaitDialogAndItsCancelKeepsTheOrder) {
    Fill(3000);
    WaitRecord record;
    list.SetSortWaitOpener([&](BOOL* pbContinue, int32_t) -> std::unique_ptr<IAnalysisWait> {
        return std::make_unique<RecordedWait>(record, pbContinue);
    });
    list.SetSortProgressDelay(0);  // every sort is long here
    auto column = [&](int col) {
        std::vector<std::string> cells;
        for (int r = 0; r < list.GetItemCount(); ++r)
            cells.push_back(list.GetItemText(r, col).str());
        return cells;
    };
    const std::vector<std::string> before = column(0);

    record.cancel = true;
    list.SortByColumn(3);
    Pump();
    EXPECT_EQ(record.opened, 1);
    EXPECT_EQ(record.closed, 1);
    EXPECT_EQ(record.text, gxListCtrl::kSortingText);
    EXPECT_TRUE(list.WasSortCancelled());
    EXPECT_EQ(column(0), before);
    EXPECT_EQ(list.CListCtrl::GetItemText(0, 0), "1");

    record = WaitRecord{};
    list.SortByColumn(3);
    Pump();
    EXPECT_EQ(record.opened, 1);  // once a sort, however often it moves the bar
    EXPECT_GE(record.moved, 1);
    EXPECT_EQ(record.closed, 1);
    EXPECT_FALSE(list.WasSortCancelled());
    EXPECT_EQ(list.GetSortColumn(), 3);
    EXPECT_NE(column(0), before);

    // Without an opener (another long operation holds the program) the sort runs under the cursor alone.
    list.SetSortWaitOpener(nullptr);
    record = WaitRecord{};
    list.SortByColumn(3);
    EXPECT_EQ(record.opened, 0);
    EXPECT_FALSE(list.WasSortCancelled());
}

// A sort ends with the list drawn again from its order, cancelled or not: rows painted while it ran may
// have come from anywhere. A finished sort shows the row the selection moved with, or the top.
TEST_F(gxListCtrlWindow, ASortsEndRedrawsTheListAndShowsTheSelectedRow) {
    Fill(3000);
    WaitRecord record;
    list.SetSortWaitOpener([&](BOOL* pbContinue, int32_t) -> std::unique_ptr<IAnalysisWait> {
        return std::make_unique<RecordedWait>(record, pbContinue);
    });
    list.SetSortProgressDelay(0);
    const int perPage = list.GetCountPerPage();
    auto shown = [&](int row) { return row >= list.GetTopIndex() && row < list.GetTopIndex() + perPage; };
    auto wholeListInvalid = [&] {
        RECT update{}, client{};
        list.GetClientRect(&client);
        return ::GetUpdateRect(list.m_hWnd, &update, FALSE) && update.top <= client.top + 1 &&
               update.bottom >= client.bottom - 1;
    };
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "finished");
        record = WaitRecord{};
        record.cancel = cancel;
        Pump();
        ASSERT_FALSE(::GetUpdateRect(list.m_hWnd, nullptr, FALSE));
        list.SortByColumn(3);
        ASSERT_EQ(list.WasSortCancelled(), cancel);
        EXPECT_TRUE(wholeListInvalid());
        Pump();
    }

    struct Case {
        const char* what;
        int selected;  // -1: none
        int scrolledTo;
    } cases[] = {
        {"a selected row far down", 2500, 2500},
        {"a selected row near the top", 5, 1500},
        {"no selection", -1, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(3000);
        if (c.selected >= 0)
            list.SelectItem(c.selected);
        list.EnsureVisible(c.scrolledTo, FALSE);
        Pump();
        ASSERT_TRUE(shown(c.scrolledTo));
        RECT col3;  // a click on the header, as the user sorts
        list.GetHeaderCtrl()->GetItemRect(3, &col3);
        SimulateClick(list.GetHeaderCtrl()->m_hWnd, (col3.left + col3.right) / 2, (col3.top + col3.bottom) / 2);
        Pump();
        ASSERT_EQ(list.GetSortColumn(), 3);
        ASSERT_FALSE(list.WasSortCancelled());
        if (c.selected < 0) {
            EXPECT_EQ(list.GetTopIndex(), 0);
            continue;
        }
        const int row = list.GetFirstSelected();
        ASSERT_LT(row, list.GetItemCount());
        EXPECT_EQ(list.GetItemText(row, 0), std::to_string(c.selected + 1));
        ASSERT_FALSE(row >= c.scrolledTo - perPage && row <= c.scrolledTo + perPage) << "the row must move";
        EXPECT_TRUE(shown(row)) << "row " << row << ", top " << list.GetTopIndex();
    }
}

TEST_F(gxListCtrlWindow, ResizeFillsTheViewAndFitsColumnTwo) {
    Fill(10);
    list.ResizeList(500, 300);
    RECT wr;
    list.GetWindowRect(&wr);
    EXPECT_EQ(wr.right - wr.left, 500);
    EXPECT_EQ(wr.bottom - wr.top, 300);
    int fitted = list.GetColumnWidth(2);
    EXPECT_EQ(fitted, list.CListCtrl::GetColumnWidth(2));
    EXPECT_GE(fitted, list.GetStringWidth("    Tag           "));
    EXPECT_LT(fitted, (int)(std::string("     Tag           ").size() * 3 + 3) * 2);
}

// Once filled, the columns widen to what they hold: numbers are never cut (a Line column narrower than
// its widest number widens to it), a file name column widens to its widest name up to the cap, the last
// column of text fills the rest of the list; a column already wide enough and a hidden one keep their
// widths, and a later resize keeps the widths found.
TEST_F(gxListCtrlWindow, FilledColumnsWidenToTheirNumbersAndTexts) {
    list.ResetList();
    list.m_csTitle = "Itemize";
    list.m_csNames = "Hidden| Line  | Rec |  Filename  |  Records wide enough  | Content |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(6);
    list.SetColumnWidth(0, 0);
    const std::string longName = "20230502QServer-node-7-with-a-long-name.log";
    struct Row {
        const char *hidden, *line, *rec, *file, *count, *content;
    } rows[] = {
        {"x", "9", "1", "a.log", "12", "GET /index"},
        {"y", "5473001", "2", longName.c_str(), "3", "POST /a/longer/path?query=1"},
        {"z", "5473123", "10", "b.log", "1,234", ""},
    };
    for (int r = 0; r < 3; ++r) {
        const Row& row = rows[r];
        const char* cells[] = {row.hidden, row.line, row.rec, row.file, row.count, row.content};
        for (int c = 0; c < 6; ++c)
            list.AddItem(r, c, cells[c]);
    }
    const int wideEnough = list.GetColumnWidth(4), lastBefore = list.GetColumnWidth(5);
    ASSERT_LT(list.GetColumnWidth(1), list.GetStringWidth("5473123") + 12) << "the case needs a narrow Line";
    list.FitColumnsToContent();
    EXPECT_GE(list.GetColumnWidth(1), list.GetStringWidth("5473123") + 12);
    EXPECT_LE(list.GetColumnWidth(1), list.GetStringWidth("5473123") + 20);
    EXPECT_EQ(list.GetColumnWidth(0), 0);
    EXPECT_EQ(list.GetColumnWidth(3),
              std::min(list.GetStringWidth(longName.c_str()) + 12, (int)gxListCtrl::kTextColumnCap));
    EXPECT_EQ(list.GetColumnWidth(4), wideEnough);
    RECT client;
    list.GetClientRect(&client);
    int others = 0;
    for (int c = 0; c < 5; ++c)
        others += list.GetColumnWidth(c);
    EXPECT_EQ(list.GetColumnWidth(5), client.right - others);
    EXPECT_GT(client.right - others, lastBefore) << "the case needs room left over";
    EXPECT_EQ(list.CListCtrl::GetColumnWidth(1), list.GetColumnWidth(1));
    // A resize of the view, which fits column 2 to the rows on screen, keeps them.
    const int line = list.GetColumnWidth(1), file = list.GetColumnWidth(3);
    list.ResizeList(600, 300);
    EXPECT_EQ(list.GetColumnWidth(1), line);
    EXPECT_EQ(list.GetColumnWidth(3), file);
    EXPECT_EQ(list.GetColumnWidth(0), 0);
}

// A pass fits its columns while its full bar stands and again at its end: a fit again with nothing changed
// keeps the widths found, and one after a row came or a cell changed finds them anew.
TEST_F(gxListCtrlWindow, AFitAgainFollowsRowsThatCameOrChangedSinceTheLast) {
    list.ResetList();
    list.m_csNames = " Line  | Rec | Content |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(3);
    for (int r = 0; r < 3; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 1, "1");
        list.AddItem(r, 2, "GET /index");
    }
    list.ResizeList(900, 300);
    list.FitColumnsToContent();
    const int line = list.GetColumnWidth(0);
    list.FitColumnsToContent();
    EXPECT_EQ(list.GetColumnWidth(0), line);
    const std::string wide = "5473001234567";
    ASSERT_GT(list.GetStringWidth(wide.c_str()) + 12, line) << "the case needs a wider number";
    const struct Case {
        const char* what;
        std::function<void()> change;
        int column;
        std::string text;
    } cases[] = {
        {"a row added", [&] { list.AddItem(3, 0, wide.c_str()); list.AddItem(3, 1, "4"); }, 0, wide},
        {"a cell changed", [&] { list.SetItemText(0, 1, "123456789012345"); }, 1, "123456789012345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        list.FitColumnsToContent();
        EXPECT_GE(list.GetColumnWidth(c.column), list.GetStringWidth(c.text.c_str()) + 12);
    }
}

// The last column of text follows the list's width both ways: a caption wider than its texts, or a width
// left from a wider list, shows no horizontal scroll bar where the texts fit; in a list too narrow for
// them it keeps about its longest text rather than cut it.
TEST_F(gxListCtrlWindow, TheLastTextColumnFollowsTheListsWidthBothWays) {
    list.ResetList();
    const std::string caption = " ErrorType" + std::string(150, ' ') + "|";
    list.m_csNames = (" Records  |   Line    |    File                 |     Tag     |" + caption).c_str();
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(5);
    const char* errors[] = {"No '-- End' SQL tag found", "No '| End' Transaction tag found"};
    for (int r = 0; r < 10; ++r) {
        const std::string cells[] = {std::to_string(r + 1), std::to_string(84 + r * 40),
                                     "20230502QServer700" + std::to_string(r % 4 + 1) + ".log", "| START",
                                     errors[r % 2]};
        for (int c = 0; c < 5; ++c)
            list.AddItem(r, c, cells[c].c_str());
    }
    auto total = [&] {
        int sum = 0;
        for (int c = 0; c < 5; ++c)
            sum += list.GetColumnWidth(c);
        return sum;
    };
    auto clientWidth = [&] {
        RECT client;
        list.GetClientRect(&client);
        return (int)client.right;
    };
    list.ResizeList(600, 300);
    ASSERT_GT(list.GetColumnWidth(4), 600) << "the case needs a caption wider than the list";
    list.FitColumnsToContent();
    EXPECT_EQ(total(), clientWidth()) << "at the first fit";
    for (const int width : {1200, 640, 900}) {
        SCOPED_TRACE(width);
        list.ResizeList(width, 300);
        EXPECT_EQ(total(), clientWidth());
    }
    list.ResizeList(320, 300);
    EXPECT_GE(list.GetColumnWidth(4), list.GetStringWidth(errors[1]) * 3 / 4) << "the text is cut";
    EXPECT_EQ(list.CListCtrl::GetColumnWidth(4), list.GetColumnWidth(4));
}

// A list that ends in columns of numbers and short texts (the time analysis's): its long text column,
// not the last column, takes the width left over.
TEST_F(gxListCtrlWindow, TheLongTextColumnTakesTheRestWhenTheListEndsInNumbers) {
    list.ResetList();
    list.m_csNames = " Records  | Line  | Tag   |        Analyzed Time Latency Content               |"
                     "  Elapsed  (CT)  |   Gap   |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(6);
    const std::string content(120, 'x');
    for (int r = 0; r < 5; ++r) {
        const std::string cells[] = {std::to_string(r + 1), std::to_string(1055400 + r), "SQL", content,
                                     "00:00:01 (1234 msec)", std::to_string(r * 10)};
        for (int c = 0; c < 6; ++c)
            list.AddItem(r, c, cells[c].c_str());
    }
    list.ResizeList(1200, 360);  // a maximised list
    list.FitColumnsToContent();
    RECT client;
    list.GetClientRect(&client);
    int sum = 0;
    for (int c = 0; c < 6; ++c)
        sum += list.GetColumnWidth(c);
    EXPECT_EQ(sum, client.right);
    EXPECT_GT(list.GetColumnWidth(3), (int)gxListCtrl::kTextColumnCap);
    EXPECT_LT(list.GetColumnWidth(4), 2 * list.GetStringWidth("00:00:01 (1234 msec)"));
}

// Widths the user gives are the list's and stay: a divider dragged or double-clicked reaches the model
// (which Save Column Layout and printing read), no later resize, widening or saved layout undoes it, and
// a double click fits the column to its widest cell of all rows, not only of those on screen.
TEST_F(gxListCtrlWindow, WidthsTheUserGivesAreKept) {
    list.ResetList();
    list.m_csNames = " Records  | Line  |        Itemized One-Line Content               |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(3);
    for (int r = 0; r < 200; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 1, std::to_string(r < 190 ? r + 1 : 1055400 + r).c_str());
        list.AddItem(r, 2, ("GET /index.html?page=" + std::to_string(r)).c_str());
    }
    list.FitColumnsToContent();
    Pump();
    const int lineFit = list.GetColumnWidth(1);
    ASSERT_GE(lineFit, list.GetStringWidth("1055599") + 12);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    auto divider = [&](int col) {
        RECT r;
        header->GetItemRect(col, &r);
        return POINT{r.right, (r.top + r.bottom) / 2};
    };
    auto drag = [&](int col, int dx) {
        POINT p = divider(col);
        SendMessage(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessage(header->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + dx, p.y));
        SendMessage(header->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x + dx, p.y));
        Pump();
    };
    // Narrowed by the user: kept through a resize of the view and a saved layout restored.
    drag(1, -20);
    EXPECT_EQ(list.GetColumnWidth(1), lineFit - 20);
    drag(2, -30);
    const int content = list.GetColumnWidth(2);
    list.ResizeList(900, 300);
    list.SetSavedColumnWidth(1, 45);
    EXPECT_EQ(list.GetColumnWidth(1), lineFit - 20);
    EXPECT_EQ(list.GetColumnWidth(2), content);
    EXPECT_EQ(list.CListCtrl::GetColumnWidth(1), lineFit - 20);
    // Sorted so that the rows on screen hold short numbers, then the divider double-clicked: the column
    // fits the longest number of all rows, and the model has the width shown.
    list.SortByColumn(1);
    Pump();
    POINT p = divider(1);
    SimulateMouseButton(header->m_hWnd, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
    Pump();
    EXPECT_EQ(list.CListCtrl::GetColumnWidth(1), list.GetColumnWidth(1));
    EXPECT_GE(list.GetColumnWidth(1), list.GetStringWidth("1055599") + 12);
    EXPECT_LE(list.GetColumnWidth(1), list.GetStringWidth("1055599") + 20);
    const int fitted = list.GetColumnWidth(1);
    list.ResizeList(700, 300);
    EXPECT_EQ(list.GetColumnWidth(1), fitted);
    // A new layout starts over: the widths are the list's to set again.
    list.ResetList();
    list.m_csNames = " Records  | Line  |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(2);
    EXPECT_FALSE(list.HasUserColumnWidth(1));
    list.SetSavedColumnWidth(1, 45);
    EXPECT_EQ(list.GetColumnWidth(1), 45);
}

// Widths read back from a saved layout are applied before the rows come and win over the list's own
// fitting: neither the widening to the content, nor the last column's stretch, nor a resize's fit of
// column two changes them. A damaged saved width gives the column its default and leaves it to the list.
TEST_F(gxListCtrlWindow, SavedWidthsWinOverTheListsOwnFitting) {
    list.ResetList();
    list.m_csNames = " Records  | Line  | File  | Transaction | Content |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(5);
    const int saved[] = {0, 20, 268, 30, 90};  // Line and Transaction narrower than what they hold
    for (int c = 0; c < 5; ++c)
        list.SetSavedColumnWidth(c, saved[c]);
    for (int r = 0; r < 30; ++r) {
        const std::string cells[] = {std::to_string(r + 1), std::to_string(1055400 + r),
                                     "20230502QServer7003.log", "LOGIN_QUILLAN_WITH_A_LONG_NAME",
                                     "2023/05/02 08:00:00 764"};
        for (int c = 0; c < 5; ++c)
            list.AddItem(r, c, cells[c].c_str());
    }
    list.FitColumnsToContent();
    list.ResizeList(1200, 400);  // maximised
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list.GetColumnWidth(c), saved[c]) << c;
        EXPECT_EQ(list.CListCtrl::GetColumnWidth(c), saved[c]) << c;
    }

    list.ResetList();
    list.m_csNames = " Records  | Line  | File  |";
    list.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    list.SetColumns(3);
    list.SetSavedColumnWidth(2, 1 << 20);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            list.AddItem(r, c, "20230502QServer7003.log");
    list.ResizeList(800, 300);
    EXPECT_FALSE(list.HasKeptColumnWidth(2));
    EXPECT_GE(list.GetColumnWidth(2), list.GetStringWidth("20230502QServer7003.log"));
}

// A log line keeps its tabs in the list (search and copy see them) but is shown with them expanded, and
// with stray control bytes blanked, instead of as box glyphs.
TEST_F(gxListCtrlWindow, CellsAreShownWithTabsExpanded) {
    Fill(2);
    list.AddItem(0, 3, "a\tb\x01" "c");
    list.AddItem(1, 3, "\tTimeout\t1");
    Pump();
    EXPECT_EQ(list.GetItemText(0, 3), "a\tb\x01" "c");
    EXPECT_EQ(list.CListCtrl::GetItemText(0, 3), "a       b c");
    EXPECT_EQ(list.CListCtrl::GetItemText(1, 3), "        Timeout 1");
}

// A log's accented letters show alike whether the log wrote them in UTF-8 or in Latin-1, or both in one
// line.
TEST_F(gxListCtrlWindow, LettersShowAlikeInUtf8AndLatin1) {
    struct Case {
        const char* what;
        std::string shown, utf8;
    } cases[] = {
        {"Latin-1", "caf\xE9 na\xEFve \x80", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC"},
        {"both in one line", "caf\xE9 na\xC3\xAFve", "caf\xC3\xA9 na\xC3\xAFve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(4);
        list.AddItem(0, 3, c.shown.c_str());
        list.AddItem(2, 3, c.utf8.c_str());  // same stripe colour as row 0
        Pump();
        RECT a, b;
        list.GetSubItemRect(0, 3, LVIR_LABEL, a);
        list.GetSubItemRect(2, 3, LVIR_LABEL, b);
        int differing = 0;
        for (int y = 0; y < a.bottom - a.top; ++y)
            for (int x = a.left; x < std::min<int>(a.right, a.left + 200); ++x)
                differing += Pixel(POINT{x, a.top + y}) != Pixel(POINT{x, b.top + y});
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(gxListCtrlWindow, FillingLaterShowsTheNewRowsAndScrolls) {
    Fill(0);
    for (int r = 0; r < 500; ++r)
        list.AddItem(r, 0, std::to_string(r).c_str());
    Pump();
    EXPECT_EQ(list.CListCtrl::GetItemCount(), 500);
    EXPECT_EQ(list.CListCtrl::GetItemText(499, 0), "499");
    // The view scrolls; the list takes the focus first.
    host.SetFocus();
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    EXPECT_EQ(list.GetTopIndex(), list.GetCountPerPage());
    list.ResetList();
    Pump();
    EXPECT_EQ(list.CListCtrl::GetItemCount(), 0);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 0);
}

// What a pass does at each row: rows and colours below the screen repaint nothing, and the window
// catches up with them (its count and scroll range) at the next paint pump; on screen, an inserted row
// repaints the rows from it down and a coloured row itself only.
TEST_F(gxListCtrlWindow, RowsOffScreenRepaintNothingAndAreCaughtUpAtThePump) {
    Fill(100);
    ASSERT_GT(list.GetCountPerPage(), 5);
    ASSERT_LT(list.GetCountPerPage(), 90);
    RECT dirty;
    for (int r = 100; r < 300; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 3, "Timeout waiting for reply");
        list.SetItemBkColor(r, RGB(255, 0, 0), false);
    }
    EXPECT_FALSE(GetUpdateRect(list.m_hWnd, &dirty, FALSE));
    Pump();
    EXPECT_EQ(list.CListCtrl::GetItemCount(), 300);
    HWND bar = nullptr;
    for (HWND c = GetWindow(list.m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32];
        GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == WC_SCROLLBAR && (GetWindowLong(c, GWL_STYLE) & SBS_VERT) && IsWindowVisible(c))
            bar = c;
    }
    ASSERT_NE(bar, nullptr);
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &si));
    EXPECT_EQ(si.nMax, 299);

    RECT client, row3 = Row(3);
    list.GetClientRect(&client);
    list.SetItemBkColor(3, RGB(0, 255, 0), false);
    ASSERT_TRUE(GetUpdateRect(list.m_hWnd, &dirty, FALSE));
    EXPECT_EQ(dirty.top, row3.top);
    EXPECT_EQ(dirty.bottom, row3.bottom);
    Pump();
    list.AddItem(3, 0, "inserted");
    ASSERT_TRUE(GetUpdateRect(list.m_hWnd, &dirty, FALSE));
    EXPECT_EQ(dirty.top, row3.top);
    EXPECT_EQ(dirty.bottom, client.bottom);
    Pump();
    EXPECT_EQ(list.CListCtrl::GetItemCount(), 301);
    EXPECT_EQ(list.CListCtrl::GetItemText(3, 0), "inserted");
}

// A cell's fitted text follows its column's width and its text: a list changed after it was painted
// looks as one filled that way from the start.
TEST_F(gxListCtrlWindow, ACellShowsItsTextAnewAfterItsWidthOrTextChanged) {
    Fill(10);
    RECT cell;
    list.GetSubItemRect(1, 3, LVIR_BOUNDS, cell);
    auto picture = [&](HWND w) {
        std::vector<COLORREF> pixels;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.left + 140; ++x)
                pixels.push_back(GetWindowPixel(w, x, y));
        return pixels;
    };
    std::vector<COLORREF> wide = picture(list.m_hWnd);
    list.SetColumnWidth(3, 110);
    list.SetItemText(2, 3, "Another text that is far too long for the column");
    Pump();
    std::vector<COLORREF> narrow = picture(list.m_hWnd);
    EXPECT_NE(narrow, wide);

    Host otherHost;
    ASSERT_TRUE(otherHost.CreateEx(0, AfxWndClassName(), "Other", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                   640, 360, nullptr, nullptr));
    gxListCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
                             RECT{0, 0, 640, 360}, &otherHost, 1018));
    other.SetExtendedStyle(list.GetExtendedStyle());
    other.ResetList();
    other.m_csTitle = list.m_csTitle;
    other.m_csNames = " Records  |   Line    |     Tag           |        ErrorType                   |";
    other.m_csTypes = "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|";
    other.SetColumns(4);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 4; ++c)
            other.AddItem(r, c, list.GetItemText(r, c));
    other.SetColumnWidth(3, 110);
    Pump();
    for (int row : {1, 2}) {
        list.GetSubItemRect(row, 3, LVIR_BOUNDS, cell);
        EXPECT_EQ(picture(list.m_hWnd), picture(other.m_hWnd)) << row;
    }
    other.DestroyWindow();
    otherHost.DestroyWindow();
}

// A row selected by the program (a found row) takes the focus from the row last clicked: the arrow keys go
// on from it.
TEST_F(gxListCtrlWindow, ARowSelectedByTheProgramTakesTheFocusAndTheArrowKeysGoOnFromIt) {
    Fill(40);
    POINT p = Cell(3, 1);
    SimulateClick(list.m_hWnd, p.x, p.y);
    Pump();
    ASSERT_EQ(list.GetFocusedItem(), 3);
    list.DeselectAll();
    list.SelectItem(25);
    Pump();
    EXPECT_EQ(list.GetFocusedItem(), 25);
    EXPECT_EQ(list.CListCtrl::GetNextItem(-1, LVNI_FOCUSED), 25);
    EXPECT_EQ(GetFocus(), list.m_hWnd);
    SimulateKey(VK_DOWN);
    Pump();
    EXPECT_EQ(list.GetFirstSelected(), 26);
    EXPECT_EQ(list.GetFocusedItem(), 26);
}

TEST_F(gxListCtrlWindow, ScreenshotOfASortedList) {
    Fill(120);
    list.SortByColumn(1);
    list.SetFocus();
    list.SelectItem(4);
    Pump();
    std::string file = WriteScreenshot(host.m_hWnd, "gxListCtrl");
    ASSERT_FALSE(file.empty());
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

// Rows that come after a paint, while strips at the top and the bottom of the list wait for a paint of
// their own (the header's, when a column was widened, and a scroll bar's, when one came or went): the
// newly shown rows between them are painted as well.
TEST_F(gxListCtrlWindow, RowsShownWhileTheHeaderAndAScrollBarStripWaitArePaintedToo) {
    Fill(15);
    ASSERT_GT(list.GetCountPerPage(), 16);
    RECT client;
    list.GetClientRect(&client);
    RECT header{0, 0, client.right, Row(0).top}, bottom{0, client.bottom - 16, client.right, client.bottom};
    list.InvalidateRect(&header, TRUE);
    list.InvalidateRect(&bottom, TRUE);
    for (int r = 15; r < 35; ++r) {
        list.AddItem(r, 0, std::to_string(r + 1).c_str());
        list.AddItem(r, 3, "Timeout waiting for reply");
    }
    Pump();
    for (int row = 0; row < list.GetCountPerPage(); ++row)
        EXPECT_EQ(Pixel(Cell(row, 0)), row % 2 ? 0xEFE8E5u : 0xF9F7F0u) << "row " << row;
}

namespace {
class OneLineCell : public gxLogRowCells {
public:
    bool FromLine(int nCol) const override { return nCol == 1; }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        out += nCol == 0 ? std::string_view(std::to_string(row.nLine)) : line;
    }
};
}  // namespace

TEST_F(gxListCtrlWindow, ALogChangedUnderItsRowsIsSeenAtThePaintAndToldToTheView) {
    TempFolder tmp("veltrin_listlog");
    const std::string path = tmp.Write("a.log", "first line\nsecond line\n");
    list.SetLayout("Log", "Line|Text|", "MCL_NUM|MCL_ALPHA|");
    list.SetLogSource(CLogSource::Adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path.c_str()),
                      std::make_unique<OneLineCell>());
    list.AddLogRow(0, gxLogRow{0, 10, 1, 0, 0, 0});
    list.AddLogRow(1, gxLogRow{11, 11, 2, 0, 0, 0});
    ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(host.Count(WM_LISTLOGSTATE), 0);
    EXPECT_EQ(list.GetItemText(1, 1), "second line");

    ASSERT_EQ(::truncate(path.c_str(), 4), 0);
    ::RedrawWindow(list.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    ASSERT_EQ(host.Count(WM_LISTLOGSTATE), 1);
    EXPECT_TRUE(host.Got(WM_LISTLOGSTATE, CLogSource::kChanged));
    EXPECT_EQ(list.GetItemText(0, 1), gxListModel::kLogChangedText);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
}

namespace {
// A pass's row: its serial, its line number and its line.
class SerialLineTextCells : public gxLogRowCells {
public:
    bool FromLine(int nCol) const override { return nCol == 2; }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        if (nCol == 2)
            out += line;
        else
            out += std::to_string(nCol == 0 ? row.nSerial : row.nLine);
    }
};
}  // namespace

// A log of over a million lines: its line numbers gain a digit far down the list, after many more rows
// of shorter numbers than the widening measures. The Line column fits its largest number whichever end
// of the list holds it, and the column of text takes the width left over beside the scroll bar.
TEST_F(gxListCtrlWindow, TheLineColumnFitsItsLargestNumberWhicheverEndHoldsIt) {
    TempFolder tmp("veltrin_listwiden");
    constexpr int kRows = 1200;
    std::string bytes;
    std::vector<std::string> lines;
    for (int i = 0; i < kRows; ++i) {
        lines.push_back("12:00:01 | request " + std::to_string(i));
        bytes += lines.back() + "\n";
    }
    const std::string path = tmp.Write("big.log", bytes);
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "numbers ascending" : "numbers descending");
        list.SetLayout("Time Analysis", " Records  | Line  | Content |", "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|");
        list.SetLogSource(CLogSource::Adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path.c_str()),
                          std::make_unique<SerialLineTextCells>());
        uint64_t at = 0;
        for (int i = 0; i < kRows; ++i) {
            gxLogRow row;
            row.nOffset = at;
            row.nLength = (uint32_t)lines[(size_t)i].size();
            // 1,000 numbers of six digits and 200 of seven, from 999,000 on.
            row.nLine = (uint32_t)(999'000 + (ascending ? i : kRows - 1 - i));
            ASSERT_EQ(list.AddLogRow(i, row, lines[(size_t)i]), i);
            at += row.nLength + 1;
        }
        ASSERT_LT(list.GetColumnWidth(1), list.GetStringWidth("1000199") + 12)
            << "the case needs a narrow Line";
        list.FitColumnsToContent();
        EXPECT_GE(list.GetColumnWidth(1), list.GetStringWidth("1000199") + 12);
        EXPECT_LE(list.GetColumnWidth(1), list.GetStringWidth("1000199") + 20);
        // The rows fill more than a page: the scroll bar inside the list is left clear.
        RECT client;
        list.GetClientRect(&client);
        EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1) + list.GetColumnWidth(2),
                  client.right - ::GetSystemMetrics(SM_CXVSCROLL));
    }
}

}  // namespace gx_list_ctrl_test
