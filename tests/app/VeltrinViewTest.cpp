#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/VeltrinView.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "platform/base/Clock.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource_frame.h"
#include "tests/app/RecordingFrameLink.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
class VeltrinViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&VeltrinResources());
        app.SetRegistryKey("VeltrinTest");
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        app.m_pMainWnd = &main;
        frame.CreateEx(0, nullptr, "Child", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, main.m_hWnd, nullptr);
        ClearTestRequest();
    }
    void TearDown() override {
        if (view && view->m_hWnd)
            view->DestroyWindow();
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A view made as the document template makes it; null when its creation failed.
    CVeltrinView* Make(const char* listKey, const char* reportName, const char* reportType = "") {
        PublishTestRequest([&](ReportRequest& req) {
            req.listKey = listKey;
            req.reportName = reportName;
            req.reportType = reportType;
        });
        view = new CVeltrinView;
        RECT rc{0, 0, 600, 400};
        // A view whose window was made deletes itself when its creation fails.
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, &frame, 0xE900))
            view = nullptr;
        return view;
    }
    void Fill(const std::vector<std::vector<const char*>>& rows) {
        gxListModel& list = view->GetList();
        list.ResetList();
        list.m_csNames = "Rec|File|Row|";
        list.m_csTypes = "N|S|N|";
        list.SetColumns(3);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                list.AddItem((int)r, (int)c, rows[r][c]);
    }

    TempRegistry registry;
    CWinApp app{"Veltrin"};
    RecordingMainWnd main;
    CWnd frame;
    RecordingFrameLink link;
    MessageBoxRecorder boxes;
    DrivenClock clock;
    CVeltrinView* view = nullptr;
};

TEST_F(VeltrinViewTest, CreationTakesItsKeyAndLayoutFromTheRequest) {
    struct Case {
        const char* listKey;
        const char* reportName;
        const char* reportType;
        bool created;
        const char* key;
        const char* layout;
    } cases[] = {
        {"A_TA", "a.log", "ANALYZETA", true, "A_TA", "ANALYZETA"},
        {"", "b.log", "", true, "b.log", "b.log"},
        {"C", "", "", true, "C", "C"},
        {"", "", "X", false, "", ""},
    };
    for (const Case& c : cases) {
        link.calls.clear();
        CVeltrinView* v = Make(c.listKey, c.reportName, c.reportType);
        ASSERT_EQ(v != nullptr, c.created) << c.reportName;
        EXPECT_TRUE(boxes.Calls().empty());
        if (!v)
            continue;
        EXPECT_EQ(v->m_csListKey, CString(c.key));
        EXPECT_EQ(v->m_csLayout, CString(c.layout));
        EXPECT_EQ(::GetDlgCtrlID(v->m_List.m_hWnd), 1018);
        EXPECT_EQ(link.calls, (std::vector<std::string>{std::string("AddPadPage:") + c.key}));
        EXPECT_EQ(v->m_nPadPage, (int)link.pages.size() - 1);
        link.calls.clear();
        v->DestroyWindow();
        view = nullptr;
        EXPECT_EQ(link.calls, (std::vector<std::string>{std::string("ClosePadPage:") + c.key}));
    }
}

// Two views on one key share its pad page: the page stays while either of them does, so the one left
// still writes to it.
TEST_F(VeltrinViewTest, APadPageSharedByTwoViewsGoesWithTheLastOfThem) {
    CVeltrinView* first = Make("x_TA", "x.log", "ANALYZETA");
    CVeltrinView* second = Make("x_TA", "x.log", "ANALYZETA");
    ASSERT_TRUE(first && second);
    link.calls.clear();
    first->DestroyWindow();
    EXPECT_TRUE(link.calls.empty());
    second->SetPadPageText("rows");
    EXPECT_EQ(link.calls, std::vector<std::string>{"ReplacePadPageText:x_TA"});
    link.calls.clear();
    second->DestroyWindow();
    view = nullptr;
    EXPECT_EQ(link.calls, std::vector<std::string>{"ClosePadPage:x_TA"});
}

TEST_F(VeltrinViewTest, ContextMenuByListKeyAndRow) {
    struct Case {
        const char* key;
        const char* exe;
        const char* column0;  // the focused row's first cell; null for an empty list
        bool select;
        UINT menu;
        std::vector<UINT> enabled;
    } cases[] = {
        {"20230502QBroker.log", "ITEMIZE", nullptr, false, 162, {32787}},
        {"20230502QBroker.log_T20Xact", "", "3", true, 163, {4009, 32793, 32794, 32795, 32786}},
        {"TOP20_XACT_ALL", "", "3", false, 163, {4009}},
        {"TOP20_XACT_ALL", "", "TOP20LOG", false, 151, {4009}},
        {"TOP20_XACT_ALL", "", nullptr, false, 0, {}},
        {"SQLHISTOGRAM_1:3", "", "1", false, 151, {4009}},
        {"x_T20Sql.log_SQLSUMMARY", "", "1", true, 191, {1101, 32786}},
        {"TOP20_SQL_ALL", "", "TOP20LOG", false, 166, {4009, 32796}},
        {"a.log_T20Sql", "", "2", false, 151, {4009}},
        {"STATS_CM1", "", nullptr, false, 164, {4013, 4014}},
        {"STATS_CM1", "", "1", true, 164, {4013, 4014, 32794, 32786}},
        {"Import_1", "", nullptr, false, 165, {4009}},
        {"20230502QBroker.log_TA", "", "1", true, 163, {4009, 32793, 32794, 32795, 32786}},
        {"SQL_ANALYSIS_ALL_TA", "", nullptr, false, 0, {}},
        {"20230502QServer1.log_TA", "", nullptr, false, 151, {4009}},
    };
    ASSERT_TRUE(Make("start", "start.log"));
    for (const Case& c : cases) {
        view->SetListKey(c.key);
        view->m_csExe = c.exe;
        if (c.column0) {
            Fill({{c.column0, "f.log", "10"}});
            view->m_List.SetItemState(0, LVIS_FOCUSED | (c.select ? LVIS_SELECTED : 0), LVIS_FOCUSED | LVIS_SELECTED);
        } else {
            Fill({});
        }
        std::vector<UINT> enabled;
        EXPECT_EQ(view->ChooseContextMenu(view->GetFocusedItem(), enabled), c.menu) << c.key << " " << (c.column0 ? c.column0 : "");
        EXPECT_EQ(enabled, c.enabled) << c.key;
    }
}

// Shift+F10 in a focused list whose rows none has the focus yet (a report just made or activated): the
// list's menu opens for the first row, also in the kinds whose menu needs a row; the key selects nothing,
// so the row's reports, which need a selection, stay grayed.
TEST_F(VeltrinViewTest, ShiftF10OpensTheListsMenuForTheFirstRowWhileNoRowHasTheFocus) {
    struct Case {
        const char* key;
        UINT item;  // an item of the kind's menu, enabled
    } cases[] = {
        {"a.log_T20Sql", ID_OPEN_LOG},
        {"20230502QBroker.log_TA", ID_OPEN_LOG},
        {"20230502QServer1.log_TA", ID_OPEN_LOG},
    };
    AddResourceModule(&VeltrinFrameResources());  // the menus
    ASSERT_TRUE(Make("start", "start.log"));
    static std::vector<UINT> menus;  // the item's state in each menu opened
    static UINT item = 0;
    static WNDPROC viewProc = nullptr;
    viewProc = (WNDPROC)::SetWindowLongPtr(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_INITMENUPOPUP)
            menus.push_back(::GetMenuState((HMENU)w, item, MF_BYCOMMAND));
        return ::CallWindowProc(viewProc, h, m, w, l);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        view->SetListKey(c.key);
        Fill({{"3", "f.log", "10"}, {"4", "g.log", "20"}});
        view->m_List.SetFocus();
        Pump();
        ASSERT_EQ(view->GetFocusedItem(), -1);
        menus.clear();
        item = c.item;
        PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
        PostKeyInput(WM_SYSKEYDOWN, VK_F10, 1);
        SimulateKey(VK_ESCAPE);  // closes the menu once it shows
        PostKeyInput(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0000001);
        PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        Pump();
        ASSERT_EQ(menus.size(), 1u) << "no menu opened";
        EXPECT_EQ(menus[0] & (MF_GRAYED | MF_DISABLED), 0u) << "the item is greyed or missing";
        EXPECT_EQ(view->GetFocusedItem(), 0);
        EXPECT_EQ(view->m_List.GetNextSelected(-1), -1);
    }
    ::SetWindowLongPtr(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)viewProc);
    RemoveResourceModule(&VeltrinFrameResources());
}

TEST_F(VeltrinViewTest, RowCommandsPostTheFollowUpReport) {
    struct Case {
        const char* key;
        bool sqlSum;
        const char* command;
        const char* reportName;
        UINT posted;
    } cases[] = {
        {"TOP20_XACT_ALL", false, "NAME=f.log|TYPE=SUBITEM|EXE=10", "XACT_T20SQL7", WM_RUNXACTREPORT},
        {"a.log_T20Xact", true, "NAME=f.log|TYPE=SUBITEM|EXE=10", "XACT_SUM7", WM_RUNXACTSQLSUMREPORT},
        {"20230502QBroker.log_TA", false, "NAME=10|TYPE=SUBITEM|EXE=f.log", "XACT_TA_T20SQL7", WM_RUNXACTREPORT},
        {"SQL_ANALYSIS_ALL_TA", true, "NAME=10|TYPE=SUBITEM|EXE=f.log", "XACT_TA_SUM7", WM_RUNXACTSQLSUMREPORT},
    };
    ASSERT_TRUE(Make("start", "start.log"));
    Fill({{"7", "f.log", "10"}, {"TOP20LOG", "g.log", "1"}});
    const CString layout = view->m_csLayout;
    for (const Case& c : cases) {
        view->SetListKey(c.key);
        PublishTestRequest([&](ReportRequest& req) {
            req.itemKind = "SUBITEM";
            req.command = "";
        });
        if (c.sqlSum)
            view->OnRunSubitemSQLSum(0);
        else
            view->OnRunSubitemT20(0);
        EXPECT_EQ(PublishedRequest().command, CString(c.command)) << c.key;
        EXPECT_EQ(PublishedRequest().reportName, CString(c.reportName));
        EXPECT_EQ(PublishedRequest().listKey, PublishedRequest().reportName);
        EXPECT_EQ(PublishedRequest().docToOpen, PublishedRequest().reportName);
        // The new report's layout is its prefix; the list it came from keeps its own.
        EXPECT_EQ(PublishedRequest().reportType,
                  CString(c.reportName).Left(CString(c.reportName).GetLength() - 1));
        EXPECT_EQ(view->m_csLayout, layout);
        EXPECT_EQ(main.TakePosted(), std::vector<UINT>{c.posted});
    }
    // The marker row of a top-20 list and lists of other kinds start nothing.
    for (const char* key : {"TOP20_XACT_ALL", "Import_1"}) {
        view->SetListKey(key);
        PublishTestRequest([&](ReportRequest& req) { req.command = "unchanged"; });
        view->OnRunSubitemT20(key == std::string("Import_1") ? 0 : 1);
        EXPECT_EQ(PublishedRequest().command, CString("unchanged"));
        EXPECT_TRUE(main.TakePosted().empty());
    }
}

TEST_F(VeltrinViewTest, ActivationFollowsTheLinkSetting) {
    ASSERT_TRUE(Make("a.log_TA", "a.log"));
    Fill({{"1", "f.log", "2"}, {"2", "f.log", "3"}});
    link.calls.clear();
    view->OnActivateView(TRUE, view, nullptr);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"ActivatePadPage:a.log_TA", "SelectTreeItem:a.log_TA",
                                                    "Pane3200:a.log_TA", "Pane3201: Records: 2"}));
    app.WriteProfileInt("Settings", "LinkLowerTabWithUpperTabOnActivate", 0);
    link.calls.clear();
    view->OnActivateView(TRUE, view, nullptr);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"Pane3200:a.log_TA", "Pane3201: Records: 2"}));
}

TEST_F(VeltrinViewTest, ClosedForAMissingLogOnlyWhenIdleAndEmpty) {
    ASSERT_TRUE(Make("a.log", "a.log"));
    EXPECT_TRUE(view->CanCloseForMissingLog());
    Fill({{"1", "f.log", "2"}});
    EXPECT_FALSE(view->CanCloseForMissingLog());
    Fill({});
    view->m_bRunFinished = FALSE;  // workers of a statistics report still run
    EXPECT_FALSE(view->CanCloseForMissingLog());
}

TEST_F(VeltrinViewTest, WorkersSendToTheViewUntilItCloses) {
    ASSERT_TRUE(Make("STATS_CM1", "a.log"));
    HWND hwnd = view->m_hWnd;
    // A worker's send is handled by the waiting view; once the window is gone the send fails.
    std::atomic<int> answered{-1};
    auto worker = view->StartWorker([&] { answered = view->SendToView(WM_SETITEMCOUNT, 0, 0); });
    ASSERT_TRUE(worker);
    IAnalysisWorker* list[] = {worker.get()};
    view->WaitForWorkers(list, 1);
    EXPECT_NE(answered.load(), -1);
    view->DestroyWindow();
    view = nullptr;
    EXPECT_FALSE(::IsWindow(hwnd));
}

TEST_F(VeltrinViewTest, AStatisticsRunEndsWithItsWorkersAndTheViewThenCloses) {
    TempFolder dir;
    std::string big = "2009/01/31 10:00:01.000 | Start login /pt_QClient://ws01/1111 \r\n";
    for (int i = 2; i <= 120000; ++i)
        big += "2009/01/31 10:00:02.000 | SQL\r\n";
    dir.Write("big.log", big);
    PublishTestRequest([&](ReportRequest& req) { req.baseFolder = dir.Path().c_str(); });
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1"));
    gxListModel& list = view->GetList();
    list.ResetList();
    list.m_csNames = " Records | ClientMachine | Transaction | Date | Time | ElapsedTime | QBroker Line |"
                     " QServer Filename | QServerLine | TID |";
    list.m_csTypes = "N|S|S|S|S|S|S|S|N|S|";
    list.SetColumns(10);
    const char* row[] = {"1", "WS01", "login", "2009/01/31", "10:00:01", "", "broker.log: 1", "big.log", "", "//ws01/1111(1)"};
    for (int c = 0; c < 10; ++c)
        list.AddItem(0, c, row[c]);
    HWND hwnd = view->m_hWnd;
    // The run reads the log under its wait dialog and returns once its worker has ended.
    ::SendMessage(hwnd, WM_RUNETTHREADS, 0, 0);
    for (const auto& slot : view->m_workerSlots)
        EXPECT_FALSE(slot);
    EXPECT_EQ(list.GetItemText(0, 5), "N/A");  // no end line, and the retry finds no start
    EXPECT_EQ(list.GetItemText(0, 8), "");
    view->DestroyWindow();
    view = nullptr;
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(g_nRunningWorkers, 0);
    EXPECT_EQ(CVeltrinAnalysis::LiveResultBuffers(), 0);
}
}  // namespace

// A pass ends by showing "Ready" (or that it was cancelled): the list's columns then widen to the
// numbers they hold, and a status shown during the pass changes no width.
TEST_F(VeltrinViewTest, ThePassesEndWidensTheColumnsToTheirNumbers) {
    ASSERT_TRUE(Make("A_TA", "a.log", "ANALYZETA"));
    for (const char* end : {"Ready", "Cancelled - the list is incomplete"}) {
        Fill({{"1", "a.log", "5473001"}, {"2", "b.log", "5473123"}});
        gxListModel& list = view->GetList();
        list.SetColumnWidth(2, 30);
        view->SetStatusPane("Reading a.log");
        EXPECT_EQ(list.GetColumnWidth(2), 30);
        view->SetStatusPane(end);
        EXPECT_GE(list.GetColumnWidth(2), view->m_List.GetStringWidth("5473123") + 12) << end;
    }
}

// A pass's pad text waits while its wait dialog stands, and goes out (its last one, once) when the full
// bar's pause begins or, without one, when the dialog closes; a clearing or showing of the page goes after it.
TEST_F(VeltrinViewTest, APadTextSetDuringAPassGoesOutAtTheFullBarOrTheDialogsClosing) {
    ASSERT_TRUE(Make("A_TA", "a.log", "ANALYZETA"));
    const std::string replace = "ReplacePadPageText:A_TA";
    struct Case {
        const char* how;
        std::function<void(IAnalysisWait&)> end;
        std::vector<std::string> after;  // the link's calls from the first pad text on
    };
    const Case cases[] = {
        {"full bar", [](IAnalysisWait& w) { w.SetProgress(100); }, {replace}},
        {"closed short of it", [](IAnalysisWait& w) { w.Close(); }, {replace}},
        {"page cleared first", [&](IAnalysisWait&) { view->ClearPadPage(); }, {replace, "ClearPadPage:A_TA"}},
    };
    for (const Case& c : cases) {
        BOOL go = TRUE;
        std::unique_ptr<IAnalysisWait> wait = view->OpenWaitDialog(&go, 100);
        link.calls.clear();
        link.padTexts.clear();
        view->SetPadPageText("lines so far");
        view->SetPadPageText("the summary");
        wait->SetProgress(60);
        EXPECT_TRUE(link.padTexts.empty()) << c.how;
        c.end(*wait);
        EXPECT_EQ(link.calls, c.after) << c.how;
        EXPECT_EQ(link.padTexts, std::vector<std::string>{"the summary"}) << c.how;
        wait->Close();
        wait.reset();
        view->SetPadPageText("after the pass");  // no wait: at once
        EXPECT_EQ(link.padTexts.back(), "after the pass") << c.how;
    }
}

// While a pass's wait dialog stands, its steps (thousands a second) show their record count once a frame;
// the last count goes out at the full bar's pause or the dialog's closing, and without a dialog every
// count goes out at once.
TEST_F(VeltrinViewTest, TheRecordsPaneFollowsAPassOnceAFrameAndEndsOnItsLastCount) {
    ASSERT_TRUE(Make("A_TA", "a.log", "ANALYZETA"));
    auto step = [&](int rows) {
        _csRecordsText.Format(" Records: %d", rows);
        view->SetRecordsPane(_csRecordsText);
    };
    auto shown = [&] {
        std::vector<std::string> panes;
        for (const std::string& call : link.calls)
            if (call.rfind("Pane3201:", 0) == 0)
                panes.push_back(call.substr(call.find(':') + 2));
        link.calls.clear();
        return panes;
    };
    using Texts = std::vector<std::string>;
    for (const bool fullBar : {true, false}) {
        clock.Advance(100);
        BOOL go = TRUE;
        std::unique_ptr<IAnalysisWait> wait = view->OpenWaitDialog(&go, 100);
        link.calls.clear();
        step(1000);
        step(2000);
        step(3000);
        EXPECT_EQ(shown(), Texts{"Records: 1000"}) << fullBar;
        clock.Advance(16);
        step(4000);
        step(5000);
        EXPECT_EQ(shown(), Texts{"Records: 4000"}) << fullBar;
        if (fullBar)
            wait->SetProgress(100);
        else
            wait->Close();
        EXPECT_EQ(shown(), Texts{"Records: 5000"}) << fullBar;
        wait->Close();
        wait.reset();
        step(6000);
        step(7000);
        EXPECT_EQ(shown(), (Texts{"Records: 6000", "Records: 7000"})) << fullBar;
    }
}

// Go to Line: the row of the line is wholly in view whatever the list showed before or how small it
// was; a line no row holds brings the nearest row before it and says so; an empty list says so.
TEST_F(VeltrinViewTest, GotoLineShowsTheRowOrTheNearestOneAndSaysSo) {
    ASSERT_NE(Make("lines.log", "lines.log"), nullptr);
    gxListModel& list = view->GetList();
    list.ResetList();
    list.m_csNames = "Rec|Line|Text|";
    list.m_csTypes = "N|N|S|";
    list.SetColumns(3);
    const int rows = 400;
    for (int r = 0; r < rows; ++r) {
        CString rec, line;
        rec.Format("%d", r + 1);
        line.Format("%d", 10 * r + 5);  // the lines between rows hold no row
        list.AddItem(r, 0, rec);
        list.AddItem(r, 1, line);
        list.AddItem(r, 2, "x");
    }
    HWND lv = view->m_List.m_hWnd;
    auto shows = [&](int row) {
        int top = (int)::SendMessage(lv, LVM_GETTOPINDEX, 0, 0);
        int page = (int)::SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0);
        return row >= top && row < top + page;
    };
    struct Case {
        const char* name;
        std::function<void()> before;
        const char* text;
        int row;
        const char* status;  // what the status pane says; null: nothing
    } cases[] = {
        {"from the top", [] {}, "GOTOLINE:1505", 150, nullptr},
        {"from the end", [&] { view->m_List.EnsureVisible(rows - 1, FALSE); }, "GOTOLINE:205", 20, nullptr},
        // The list not yet laid out when the row is chosen, then given its size.
        {"before the list has its size", [&] { ::MoveWindow(lv, 0, 0, 600, 0, TRUE); }, "GOTOLINE:3005", 300,
         nullptr},
        {"a line between rows", [] {}, "GOTOLINE:1007", 100,
         "Line 1007 is not a row of this list: the nearest row, line 1005, is shown."},
        {"a line before the first row", [] {}, "GOTOLINE:2", 0,
         "Line 2 is not a row of this list: the nearest row, line 5, is shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::MoveWindow(lv, 0, 0, 600, 400, TRUE);
        c.before();
        link.calls.clear();
        view->SendMessage(WM_GOTOLINE, 0, (LPARAM)c.text);
        ::MoveWindow(lv, 0, 0, 600, 400, TRUE);
        EXPECT_EQ(view->m_List.GetNextSelected(-1), c.row);
        EXPECT_TRUE(shows(c.row)) << "top " << ::SendMessage(lv, LVM_GETTOPINDEX, 0, 0);
        EXPECT_EQ(view->m_csLastNav, CString("WM_GOTOLINE"));
        std::vector<std::string> told;
        for (const std::string& call : link.calls)
            if (call.rfind("Pane0:Line ", 0) == 0)
                told.push_back(call.substr(6));
        EXPECT_EQ(told, c.status ? std::vector<std::string>{c.status} : std::vector<std::string>{});
    }
    EXPECT_TRUE(boxes.Calls().empty());

    // An empty list: nothing to show, and the user is told.
    list.ResetList();
    list.SetColumns(3);
    view->SendMessage(WM_GOTOLINE, 0, (LPARAM) "GOTOLINE:1005");
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString("Line 1005 is not in this list."));
}
