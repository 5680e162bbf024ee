/*
 * Tests drive CMySuperGrid and its base CSuperGridCtrl inside a real popup owner window, checking
 * the global log and statistics maps, the messages the grid sends its owner and the tree rows it
 * shows. Before each test the fixture empties g_mapLoadedLogs and creates the owner. Load writes a
 * log file into a temporary folder and registers it as chosen. Grids are built from
 * AppStatsLogMaps, created as child 4097 of the owner and given the owner's handle, so a checked
 * broker log is read and reported with WM_STATSLOGLOADED. Message boxes are captured by a
 * MessageBoxRecorder whose calls the tests read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/StatsLogMaps.h"
#include "controls/MySuperGrid.h"
#include "platform/base/MessageBox.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"

namespace {
// Collects a map's keys in the order ForEach visits them; the statistics test expects that order
// to be alphabetical.
std::vector<std::string> Keys(const CMapStrToTObj& map) {
    std::vector<std::string> out;
    map.ForEach([&](const CString& k, const TObj&) { out.push_back(k.GetString()); });
    return out;
}

// The dialog's stand-in: counts the loaded-log messages.
class Owner : public CWnd {
public:
    int loaded = 0;
    std::vector<std::string> edits;  // the end-of-edit texts, "<none>" after Escape
    // Sees every message sent to the owner, records the two kinds of interest, then passes each on
    // to CWnd so that creation and destruction still work.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_STATSLOGLOADED)
            ++loaded;
        // The NMHDR code is checked before the cast to NMLVDISPINFO, because other WM_NOTIFY codes
        // carry smaller structures.
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ENDLABELEDIT) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            edits.push_back(info->item.pszText ? info->item.pszText : "<none>");
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

class MySuperGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the owner is created, so that logs left by an earlier test are not turned
        // into rows by AddBrokerLogRows.
        g_mapLoadedLogs.RemoveAll();
        ASSERT_TRUE(owner.CreateEx(0, AfxWndClassName(), "Stats", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                   nullptr));
    }
    // Empties the global maps the grid fills and drains queued messages, so that none reaches the
    // next test.
    void TearDown() override {
        owner.DestroyWindow();
        g_mapLoadedLogs.RemoveAll();
        g_mapImportedLists.RemoveAll();
        Pump();
    }
    // Writes the file only when the text is non-empty, so Load with "" registers a log whose file
    // never exists. The record is marked chosen so that the grid's clearing of chosen flags can be
    // observed.
    void Load(const std::string& name, const char* type, const std::string& text) {
        if (!text.empty())
            dir.Write(name, text);
        HObj rec;
        rec.m_csName = name.c_str();
        rec.m_csFolder = dir.Path().c_str();
        rec.m_csLogType = type;
        rec.m_bChosen = 1;
        g_mapLoadedLogs.Add(name.c_str(), rec);
    }
    // SetOwnerDialog names the window that receives WM_STATSLOGLOADED, here the Owner, so it is
    // called once the grid window exists.
    void Create(CMySuperGrid& grid) {
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{0, 0, 300, 200}, &owner, 4097));
        grid.SetOwnerDialog(owner.m_hWnd);
    }
    TempFolder dir;
    Owner owner;
    MessageBoxRecorder boxes;
};

// Two request blocks and two event lines. The line ending in \r\n must still give the key On
// Client Unregister with no carriage return. The file gives client ids WS0104 and BATCH01.
const char kBroker[] =
    "HandleClientRequest(): On Request - 08:00:00\n"
    "ID  : /pt_QClient://WS0104/10505#4\n"
    "Type: LOGIN_QUILLAN\n"
    "Action : sent to /pt_QServer://APPSRV1/7002\n"
    "HandleClientEvent(): On Client Unregister - 08:00:54\r\n"
    "MonitorServers() - On Process Dies - 08:01:43\n"
    "ID  : /pt_QClient://BATCH01/26890#9\n"
    "Type: LOGIN_QUILLAN";  // no line end: the last line still counts
}  // namespace

// Only QBROKER logs become rows, so a QSERVER log gives none. The grid still sets up its single
// Tree column, 236 pixels wide.
TEST_F(MySuperGridTest, NoBrokerLogGivesTheTreeColumnAndNoRows) {
    Load("20230502QServer1.log", "QSERVER", "x\n");
    CMySuperGrid grid(AppStatsLogMaps());
    Create(grid);
    EXPECT_EQ(grid.AddBrokerLogRows(), 0);
    EXPECT_EQ(grid.GetItemCount(), 0);
    ASSERT_EQ(grid.GetHeaderCtrl()->GetItemCount(), 1);
    LVCOLUMN col{};
    char caption[32] = "";
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = caption;
    col.cchTextMax = sizeof caption;
    grid.GetColumn(0, &col);
    EXPECT_STREQ(caption, "Tree");
    EXPECT_EQ(col.cx, 236);
    HObj rec;
    ASSERT_TRUE(g_mapLoadedLogs.Get("20230502QServer1.log", rec));
    EXPECT_EQ(rec.m_bChosen, 0);  // every chosen flag starts clear
}

// Three logs are registered but only the two QBROKER ones become rows. The second adds the key
// PAYMENT and another server, which makes two server ids.
TEST_F(MySuperGridTest, CheckingAllRootsReadsEachLogAndTellsTheDialogAfterEach) {
    Load("20230502QBroker.log", "QBROKER", kBroker);
    Load("20230503QBroker.log", "QBROKER", "Type: PAYMENT\nAction : sent to /pt_QServer://APPSRV1/7001\n");
    Load("20230502QServer1.log", "QSERVER", "x\n");
    IMPObj imported;
    g_mapImportedLists.Add("Import_1", imported);
    g_mapStatsTransactions.Add("STALE", TObj());
    CMySuperGrid grid(AppStatsLogMaps());
    // Building the grid clears the statistics maps, so the STALE entry added just before is gone.
    EXPECT_EQ(Keys(g_mapStatsTransactions).size(), 0u);  // a new grid starts the statistics maps empty
    EXPECT_TRUE(g_mapImportedLists.Contains("Import_1"));  // but leaves the imported lists alone
    Create(grid);
    ASSERT_EQ(grid.AddBrokerLogRows(), 2);

    // Ticking a root reads its log. With two roots, owner.loaded reaches 2 once the pump delivers
    // the messages.
    grid.CheckAllRoots(true);
    Pump();
    EXPECT_EQ(owner.loaded, 2);
    EXPECT_EQ(Keys(g_mapStatsTransactions),
              (std::vector<std::string>{"LOGIN_QUILLAN", "On Client Unregister", "On Process Dies", "PAYMENT"}));
    EXPECT_TRUE(g_mapStatsClientIds.Contains("WS0104"));
    EXPECT_TRUE(g_mapStatsClientIds.Contains("BATCH01"));
    EXPECT_EQ(g_mapStatsServerIds.GetCount(), 2);
    EXPECT_EQ(grid.GetStatusText(), "2 lines loaded");
    EXPECT_TRUE(grid.GetTreeItem(0)->GetData()->GetCheck());

    // MarkCheckedLogs copies each row's tick into m_bChosen of the matching g_mapLoadedLogs record
    // and returns how many rows are ticked: 2 here, then 1 once row 1 is unticked.
    EXPECT_EQ(grid.MarkCheckedLogs(), 2);
    HObj rec;
    g_mapLoadedLogs.Get("20230503QBroker.log", rec);
    EXPECT_EQ(rec.m_bChosen, 1);
    grid.SetCheck(1, FALSE);
    EXPECT_EQ(grid.MarkCheckedLogs(), 1);
    g_mapLoadedLogs.Get("20230503QBroker.log", rec);
    EXPECT_EQ(rec.m_bChosen, 0);  // unticked since: unmarked
}

// Load with empty text leaves the file unwritten, so ticking its row shows the box with the full
// path, and no WM_STATSLOGLOADED is sent.
TEST_F(MySuperGridTest, ADeletedLogGivesItsMessageAndPostsNothing) {
    Load("20230502QBroker.log", "QBROKER", "");  // never written
    CMySuperGrid grid(AppStatsLogMaps());
    Create(grid);
    ASSERT_EQ(grid.AddBrokerLogRows(), 1);
    grid.SetCheck(0, TRUE);
    Pump();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString("File not available !!!\n") + (dir / "20230502QBroker.log").c_str());
    EXPECT_EQ(owner.loaded, 0);
}

// A root whose text ends in " - N/A" refuses a click in column 0 only. Its other columns, and
// every column of the second root, accept clicks.
TEST_F(MySuperGridTest, NotAvailableRowsRefuseColumnZeroAndImagesFollowTheNode) {
    CMySuperGrid grid(AppStatsLogMaps());
    Create(grid);
    auto* na = new CItemInfo;
    na->SetItemText("20230502QBroker.log - N/A");
    grid.InsertRootItem(na);
    auto* ok = new CItemInfo;
    ok->SetItemText("20230503QBroker.log");
    CTreeItem* parent = grid.InsertRootItem(ok);
    EXPECT_FALSE(grid.CanClickItem(0, 0));
    EXPECT_TRUE(grid.CanClickItem(0, 1));
    EXPECT_TRUE(grid.CanClickItem(1, 0));

    EXPECT_EQ(grid.GetItemImage(parent), 2);  // no image, no children
    grid.InsertItem(parent, new CItemInfo);
    EXPECT_EQ(grid.GetItemImage(parent), 0);  // collapsed
    grid.Expand(parent, 1);
    EXPECT_EQ(grid.GetItemImage(parent), 1);
    // Expanding the parent shows its child, giving three rows: the N/A root, the parent and the
    // child.
    EXPECT_EQ(grid.GetItemCount(), 3);

    // For this text the grid stores " (selfconfidence allright)" after it, as row 1 then shows.
    grid.OnUpdateItemText(parent, 0, "Bugs: Impossible");
    EXPECT_EQ(grid.GetItemText(1, 0), "Bugs: Impossible (selfconfidence allright)");
}

// CutTextToWidth returns the text unchanged when it fits. Otherwise it returns the longest prefix
// that fits with "..." appended, so a prefix one character longer overflows the width.
TEST_F(MySuperGridTest, LongTextsAreCutWithDots) {
    HDC dc = ::GetDC(owner.m_hWnd);
    SIZE whole{};
    CString text = "20230502QBroker.log with a long tail";
    ::GetTextExtentPoint32(dc, text, text.GetLength(), &whole);
    EXPECT_EQ(CSuperGridCtrl::CutTextToWidth(dc, text, whole.cx), text);
    CString cut = CSuperGridCtrl::CutTextToWidth(dc, text, whole.cx / 2);
    EXPECT_EQ(cut.Right(3), "...");
    EXPECT_LT(cut.GetLength(), text.GetLength());
    SIZE size{};
    ::GetTextExtentPoint32(dc, cut, cut.GetLength(), &size);
    EXPECT_LE(size.cx, whole.cx / 2);
    // One more character would not fit.
    CString longer = text.Left(cut.GetLength() - 2) + "...";
    ::GetTextExtentPoint32(dc, longer, longer.GetLength(), &size);
    EXPECT_GT(size.cx, whole.cx / 2);
    ::ReleaseDC(owner.m_hWnd, dc);
}

TEST_F(MySuperGridTest, TheCellEditorEndsWithItsTextOrWithoutOneAfterEscape) {
    CSuperGridCtrl grid;  // the base control opens an editor on every cell
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &owner, 4097));
    grid.InsertColumn(0, "Tree", LVCFMT_LEFT, 200);
    auto* info = new CItemInfo;
    info->SetItemText("old");
    CTreeItem* node = grid.InsertRootItem(info);

    struct Case {
        UINT key;
        const char* typed;
        const char* reported;
        const char* stored;
    } cases[] = {{VK_ESCAPE, "ignored", "<none>", "old"}, {VK_RETURN, "new", "new", "new"}};
    for (const Case& c : cases) {
        owner.edits.clear();
        grid.EditCell(0, 0);
        // The editor is found as the window that took the focus; it must differ from the grid and
        // be the grid's child.
        HWND editor = ::GetFocus();
        ASSERT_NE(editor, grid.m_hWnd);
        ASSERT_EQ(::GetParent(editor), grid.m_hWnd);
        ::SetWindowText(editor, c.typed);
        ::SendMessage(editor, WM_KEYDOWN, c.key, 0);
        Pump();
        EXPECT_FALSE(::IsWindow(editor)) << c.typed;
        EXPECT_EQ(owner.edits, (std::vector<std::string>{c.reported}));
        EXPECT_EQ(node->GetData()->GetItemText(), c.stored);
        EXPECT_EQ(grid.GetItemText(0, 0), c.stored);
    }
}

namespace {
// The base control without its cell editors (every click would open one).
class DraggingGrid : public CSuperGridCtrl {
public:
    void EditCell(int, int) override {}
};

std::vector<std::string> RowTexts(CSuperGridCtrl& grid) {
    std::vector<std::string> rows;
    for (int i = 0; i < grid.GetItemCount(); ++i)
        rows.push_back(grid.GetItemText(i, 0).GetString());
    return rows;
}
}  // namespace

// A row dragged with the mouse onto another row becomes that node's last child, with its descendants;
// a drop into its own subtree or back on itself changes nothing, and no row keeps the drop highlight.
TEST_F(MySuperGridTest, ARowDraggedOntoAnotherBecomesItsChild) {
    // Built with LVS_REPORT and no column setup of the derived grid, so the single Tree column is
    // inserted by hand.
    DraggingGrid grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &owner, 4097));
    grid.InsertColumn(0, "Tree", LVCFMT_LEFT, 200);
    auto node = [&](CTreeItem* parent, const char* text) {
        auto* info = new CItemInfo;
        info->SetItemText(text);
        return parent ? grid.InsertItem(parent, info) : grid.InsertRootItem(info);
    };
    CTreeItem* a = node(nullptr, "A");
    node(a, "A1");
    node(nullptr, "B");
    CTreeItem* c = node(nullptr, "C");
    // After this call A1 shows as its own row under A, as the next assertion requires.
    grid.Expand(a, 0);
    ASSERT_EQ(RowTexts(grid), (std::vector<std::string>{"A", "A1", "B", "C"}));
    owner.UpdateWindow();
    ::UpdateWindow(grid.m_hWnd);

    // The row's drag image is the row as shown.
    RECT row{};
    // LVM_GETITEMRECT reads the wanted portion from the left field on input, so LVIR_BOUNDS is
    // stored there before the call.
    row.left = LVIR_BOUNDS;
    grid.SendMessage(LVM_GETITEMRECT, 0, (LPARAM)&row);
    // LVM_CREATEDRAGIMAGE writes the image's upper-left corner in client coordinates here; it must
    // equal row 0's top, and the image's height the row's height.
    POINT origin{-1, -1};
    auto image = (HIMAGELIST)grid.SendMessage(LVM_CREATEDRAGIMAGE, 0, (LPARAM)&origin);
    ASSERT_NE(image, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(image, &cx, &cy);
    EXPECT_EQ(cy, row.bottom - row.top);
    EXPECT_EQ(origin.y, row.top);
    ImageList_Destroy(image);

    // Posts a press at x 60 in the source row, then six moves that drift 2 pixels right each while
    // covering a sixth of the vertical distance each, then a release 12 pixels right of the
    // target's centre.
    auto drag = [&](int from, int to) {
        RECT f{}, t{};
        f.left = t.left = LVIR_BOUNDS;
        grid.SendMessage(LVM_GETITEMRECT, (WPARAM)from, (LPARAM)&f);
        grid.SendMessage(LVM_GETITEMRECT, (WPARAM)to, (LPARAM)&t);
        POINT start{60, (f.top + f.bottom) / 2}, end{60, (t.top + t.bottom) / 2};
        ::ClientToScreen(grid.m_hWnd, &start);
        ::ClientToScreen(grid.m_hWnd, &end);
        PostMouseInput(WM_LBUTTONDOWN, start, MK_LBUTTON);
        for (int i = 1; i <= 6; ++i)
            PostMouseInput(WM_MOUSEMOVE, POINT{start.x + 2 * i, start.y + (end.y - start.y) * i / 6}, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, POINT{end.x + 12, end.y}, 0);
        Pump();
    };
    auto highlighted = [&] {
        int n = 0;
        for (int i = 0; i < grid.GetItemCount(); ++i)
            n += (grid.GetItemState(i, LVIS_DROPHILITED) & LVIS_DROPHILITED) != 0;
        return n;
    };

    // A moves together with A1 under C, and C stays collapsed, so only B and C remain as rows.
    drag(0, 3);  // A (with A1) onto C
    EXPECT_EQ(c->m_listChild.size(), 1u);
    EXPECT_EQ(a->m_pParent, c);
    EXPECT_EQ(a->m_listChild.size(), 1u);
    // It lies under C, which shows collapsed with its plus box; the drop row is selected.
    EXPECT_EQ(RowTexts(grid), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(grid.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    grid.Expand(c, 1);
    ASSERT_EQ(RowTexts(grid), (std::vector<std::string>{"B", "C", "A"}));

    // Row 1 is C and row 2 its child A, so this drop falls in C's own subtree and changes nothing.
    drag(1, 2);  // C into its own child A: refused
    drag(0, 0);  // B onto itself
    EXPECT_EQ(a->m_pParent, c);
    EXPECT_EQ(RowTexts(grid), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(highlighted(), 0);
}
