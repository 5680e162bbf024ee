// The statistics dialog driven as a user drives it: steps run one per timer tick in its modal loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "app/StatsDlg.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "res/veltrin/resource_stats.h"
#include "tests/app/RecordingFrameLink.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
// One broker request: client WS0104, transaction LOGIN_QUILLAN, sent to server port 7002.
const char kBroker1[] =
    "HandleClientRequest(): On Request - 08:00:00\n"
    "ID  : /pt_QClient://WS0104/10505#4\n"
    "Type: LOGIN_QUILLAN\n"
    "Action : sent to /pt_QServer://APPSRV1/7002\n";
// A second broker request, in a log of another day: client BATCH01, transaction PAYMENT, server
// port 7003.
const char kBroker2[] =
    "HandleClientRequest(): On Request - 09:00:00\n"
    "ID  : /pt_QClient://BATCH01/26890#9\n"
    "Type: PAYMENT\n"
    "Action : sent to /pt_QServer://APPSRV2/7003\n";

// Fixture for CStatsDlg. It loads two broker logs and one server log into g_mapLoadedLogs, with a
// recording main window and frame link in place of a real frame.
class StatsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ResourceModule* m : {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinStatsResources()})
            AddResourceModule(m);
        app.SetRegistryKey("VeltrinEx");
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
        app.m_pMainWnd = &main;
        g_mapLoadedLogs.RemoveAll();
        Load("20230502QBroker.log", "QBROKER", kBroker1);
        Load("20230503QBroker.log", "QBROKER", kBroker2);
        // The server log is loaded so the tests can show that the log grid lists broker logs only.
        Load("20230502QServer7002.log", "QSERVER", "x\n");
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        g_mapLoadedLogs.RemoveAll();
        // Pumps after the window is destroyed, so no queued message outlives the test.
        Pump();
    }
    // Writes the file, then registers it under its name with the folder and log type the dialog
    // reads.
    void Load(const std::string& name, const char* type, const std::string& text) {
        dir.Write(name, text);
        HObj rec;
        rec.m_csName = name.c_str();
        rec.m_csFolder = dir.Path().c_str();
        rec.m_csLogType = type;
        g_mapLoadedLogs.Add(name.c_str(), rec);
    }
    // The steps capture the dialog: none may outlive its modal loop.
    INT_PTR Run(CStatsDlg& dlg, std::vector<ModalSteps::Step> steps) {
        // The dialog's own steps: not the wait dialog of the log scan it runs while it sets up.
        modal.Start(std::move(steps), [&dlg](HWND active) { return active && active == dlg.m_hWnd; });
        INT_PTR result = dlg.DoModal();
        modal.Stop();
        return result;
    }
    static std::vector<std::string> Rows(CReportCtrl& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(list.GetItemText(i, 0).GetString());
        return out;
    }
    // True when the message is still queued or was already sent. TakePosted removes the queued
    // copies without handing them on, so a second call for a message that was only posted returns
    // false.
    bool Posted(UINT message) {
        std::vector<UINT> posted = main.TakePosted();
        return std::count(posted.begin(), posted.end(), message) > 0 ||
               std::any_of(main.messages.begin(), main.messages.end(),
                           [&](const RecordingMainWnd::Message& m) { return m.message == message; });
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& c : boxes.Calls())
            out.push_back(c.text.GetString());
        return out;
    }

    TempRegistry registry;
    CWinApp app{"Veltrin"};
    RecordingMainWnd main;
    RecordingFrameLink link;
    MessageBoxRecorder boxes;
    ModalSteps modal;
    TempFolder dir;
};

// Keys come out in the map's own iteration order, which is the order the tests expect.
std::vector<std::string> ClientKeys() {
    std::vector<std::string> out;
    g_mapStatsClientIds.ForEach([&](const CString& k, const CMObj&) { out.push_back(k.GetString()); });
    return out;
}
std::vector<std::string> TransactionKeys() {
    std::vector<std::string> out;
    g_mapStatsTransactions.ForEach([&](const CString& k, const TObj&) { out.push_back(k.GetString()); });
    return out;
}
}  // namespace

TEST_F(StatsDlgTest, TickedLogsFillTheListsAndOkOpensTheNextReport) {
    // STATS_CM1 and STATS_CM2 are taken as pages, so the report this OK opens must be STATS_CM3.
    link.pages = {"STATS_CM1", "STATS_CM2"};
    PublishTestRequest([&](ReportRequest& req) {
        req.baseFolder = "/an/import/folder";  // left by the report opened before
        req.itemKind = "SUBITEM";
        req.command = "NAME=20230502QServer7003.log|TYPE=SUBITEM|EXE=QSVRITEMIZE";
    });
    CStatsDlg dlg;
    std::vector<std::string> ids, transactions;
    CString idCount, caption;
    BOOL okEnabled = FALSE;
    int logRows = 0;
    // The first step reads every field while the dialog is open, before the OK click closes it.
    INT_PTR result = Run(dlg, {[&](HWND d) {
                                   caption = GetWindowTextString(d);
                                   ids = Rows(dlg.GetIdList());
                                   transactions = Rows(dlg.GetTransactionList());
                                   idCount = GetWindowTextString(GetDlgItem(d, IDC_STATS_ID_COUNT));
                                   okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
                                   logRows = dlg.GetLogGrid().GetItemCount();
                                   WriteScreenshot(d, "StatsDialog");
                               },
                               ModalSteps::ClickItem(IDOK)});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(caption, "Stats");
    // Only two of the three loaded logs appear; the server log is left out.
    EXPECT_EQ(logRows, 2);  // the broker logs only
    EXPECT_EQ(ids, (std::vector<std::string>{"BATCH01", "WS0104"}));
    EXPECT_EQ(transactions, (std::vector<std::string>{"LOGIN_QUILLAN", "PAYMENT"}));
    EXPECT_EQ(idCount, "2");
    EXPECT_TRUE(okEnabled);

    // The chosen name is also published as the report name and list key, with STATS_CM as the type
    // and RUNSTATSREPORT as the action.
    EXPECT_EQ(dlg.GetReportName(), "STATS_CM3");
    EXPECT_EQ(PublishedRequest().reportName, "STATS_CM3");
    EXPECT_EQ(PublishedRequest().listKey, "STATS_CM3");
    EXPECT_EQ(PublishedRequest().reportType, "STATS_CM");
    EXPECT_EQ(PublishedRequest().action, "RUNSTATSREPORT");
    // The request line names the statistics run, not the itemize left from before, and no item kind:
    // the tree's stays in force for its own commands.
    EXPECT_EQ(PublishedRequest().command, "NAME=STATS_CM3|TYPE=|EXE=RUNSTATSREPORT");
    EXPECT_EQ(PublishedRequest().itemKind, "SUBITEM");
    // The base folder becomes the loaded logs' folder, replacing the import folder set above.
    EXPECT_EQ(PublishedRequest().baseFolder, CString(dir.Path().c_str()));
    EXPECT_NE(std::find(link.calls.begin(), link.calls.end(), "OpenReportDocument:STATS_CM3"), link.calls.end());
    EXPECT_TRUE(Posted(WM_RUNSTATSREPORT));
    HObj rec;
    ASSERT_TRUE(g_mapLoadedLogs.Get("20230503QBroker.log", rec));
    // m_bChosen is 1 for a broker log that was ticked when OK was pressed.
    EXPECT_EQ(rec.m_bChosen, 1);
    // The client-machine mode is stored as chosen, and the server mode as not chosen.
    EXPECT_EQ(app.GetProfileInt("Settings", "SelectClientMachines", -1), 1);
    EXPECT_EQ(app.GetProfileInt("Settings", "SelectQServers", -1), 0);
}

// Enter typed in the log grid presses the dialog's default button, OK: the grid has no cell editor to
// open for it.
TEST_F(StatsDlgTest, EnterInTheLogGridPressesOk) {
    // The link has no pages, so the name here must be STATS_CM1.
    CStatsDlg dlg;
    bool gridFocused = false;
    INT_PTR result = Run(dlg, {[&](HWND) {
                                   CMySuperGrid& grid = dlg.GetLogGrid();
                                   ::SetFocus(grid.m_hWnd);
                                   grid.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                                   gridFocused = ::GetFocus() == grid.m_hWnd;
                               },
                               ModalSteps::Key(VK_RETURN), ModalSteps::ClickItem(IDCANCEL)});
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetReportName(), "STATS_CM1");
    EXPECT_TRUE(Posted(WM_RUNSTATSREPORT));
}

TEST_F(StatsDlgTest, ASecondOkReplacesTheChoices) {
    CStatsDlg first;
    ASSERT_EQ(Run(first, {ModalSteps::ClickItem(IDOK)}), IDOK);
    EXPECT_EQ(TransactionKeys(), (std::vector<std::string>{"LOGIN_QUILLAN", "PAYMENT"}));

    CStatsDlg second;
    ASSERT_EQ(Run(second, {[&](HWND) {
                               // Unticks LOGIN_QUILLAN in the transactions and WS0104 in the ids.
                               // The second OK must replace each stored map rather than add to it.
                               second.GetTransactionList().SetItemChecked(0, FALSE);
                               second.GetIdList().SetItemChecked(1, FALSE);
                           },
                           ModalSteps::ClickItem(IDOK)}),
              IDOK);
    EXPECT_EQ(TransactionKeys(), (std::vector<std::string>{"PAYMENT"}));
    EXPECT_EQ(ClientKeys(), (std::vector<std::string>{"BATCH01"}));
}

TEST_F(StatsDlgTest, NothingTickedKeepsTheDialogOpenWithItsMessage) {
    struct Case {
        const char* what;
        std::vector<int> clicks;  // one step each
        const char* message;
    } cases[] = {
        {"logs", {IDC_STATS_SELECT_ALL_LOGS}, "No QBroker logs were selected !!!"},
        {"ids", {IDC_STATS_SELECT_ALL_IDS}, "No ClientMachine selection data available !!!"},
        {"server ids", {IDC_STATS_FILTER_HS, IDC_STATS_SELECT_ALL_IDS}, "No QServer IDs selection data available !!!"},
        {"transactions", {IDC_STATS_SELECT_ALL_XACTS}, "No Transaction selection data available !!!"},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        // Clears the posted and recorded messages of the case before, so Posted sees only this
        // case's.
        main.TakePosted();
        main.messages.clear();
        // A refused OK still stores the choices: each case starts from everything ticked.
        for (const char* entry : {"SelectAll", "SelectAllCM", "SelectAllT", "SelectClientMachines"})
            app.WriteProfileInt("Settings", entry, 1);
        CStatsDlg dlg;
        bool openAfter = false;
        std::vector<ModalSteps::Step> steps;
        for (int id : c.clicks)
            steps.push_back(ModalSteps::ClickItem(id));
        steps.push_back(ModalSteps::ClickItem(IDOK));
        // Runs after the refused OK, checking that the dialog is still shown; the cancel click
        // that follows then closes it.
        steps.push_back([&](HWND d) { openAfter = IsWindow(d) && IsWindowVisible(d); });
        steps.push_back(ModalSteps::ClickItem(IDCANCEL));
        INT_PTR result = Run(dlg, steps);
        EXPECT_EQ(result, IDCANCEL) << c.what;
        EXPECT_TRUE(openAfter) << c.what;
        EXPECT_EQ(Boxes(), (std::vector<std::string>{c.message})) << c.what;
        EXPECT_FALSE(Posted(WM_RUNSTATSREPORT)) << c.what;
    }
}

TEST_F(StatsDlgTest, ServerModeListsServerIdsAndTheSwitchIsWrittenAtOnce) {
    CStatsDlg dlg;
    std::vector<std::string> ids;
    int written = -1;
    ASSERT_EQ(Run(dlg, {[](HWND d) { ClickDlgItem(d, IDC_STATS_FILTER_HS); },
                        [&](HWND d) {
                            ids = Rows(dlg.GetIdList());
                            // ENABLE_ET is clicked here, and the next step reads the profile while
                            // the dialog is still open, which shows the setting is written when
                            // clicked, not at OK.
                            ClickDlgItem(d, IDC_STATS_ENABLE_ET);
                        },
                        [&](HWND) { written = app.GetProfileInt("Settings", "EnableETCalculationsInStats", -1); },
                        ModalSteps::ClickItem(IDOK)}),
              IDOK);
    // In server mode the id list shows the server ports taken from the brokers' sent-to lines.
    EXPECT_EQ(ids, (std::vector<std::string>{"7002", "7003"}));
    EXPECT_EQ(written, 1);
    EXPECT_EQ(dlg.GetReportName(), "STATS_HS1");
    EXPECT_EQ(PublishedRequest().reportType, "STATS_HS");
    EXPECT_EQ(g_mapStatsServerIds.GetCount(), 2);
    EXPECT_EQ(app.GetProfileInt("Settings", "SelectQServers", -1), 1);
}

TEST_F(StatsDlgTest, OkStaysDisabledWithoutABrokerLog) {
    // With only a server log loaded there is no broker log to report on.
    g_mapLoadedLogs.RemoveAll();
    Load("20230502QServer7002.log", "QSERVER", "x\n");
    CStatsDlg dlg;
    BOOL okEnabled = TRUE;
    EXPECT_EQ(Run(dlg, {[&](HWND d) { okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)); },
                        ModalSteps::ClickItem(IDCANCEL)}),
              IDCANCEL);
    EXPECT_FALSE(okEnabled);
}

TEST_F(StatsDlgTest, OkWaitsForTheListsToBeFilled) {
    // Made modeless so the state can be read before and after its first messages run.
    CStatsDlg dlg(&main);
    ASSERT_TRUE(dlg.Create(IDD_STATS, &main));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg.m_hWnd, IDOK)));  // before its first message
    Pump();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg.m_hWnd, IDOK)));
    EXPECT_EQ(dlg.GetTransactionList().GetItemCount(), 2);
    dlg.DestroyWindow();
}

// The log grid lies inside its group box, which was made after it: the box must not paint over the grid,
// whether or not the saved choice ticks the logs (a tick reads the log, and that repainted the grid).
TEST_F(StatsDlgTest, TheLogGridShowsItsLogsWhateverTheSavedSelectAll) {
    // Runs once with the saved select-all on and once with it off, making a fresh dialog each
    // time.
    for (const int selectAll : {1, 0}) {
        SCOPED_TRACE(selectAll ? "SelectAll=1" : "SelectAll=0");
        app.WriteProfileInt("Settings", "SelectAll", selectAll);
        CStatsDlg dlg(&main);
        ASSERT_TRUE(dlg.Create(IDD_STATS, &main));
        dlg.ShowWindow(SW_SHOW);
        Pump();
        UpdateWindow(dlg.m_hWnd);
        CMySuperGrid& grid = dlg.GetLogGrid();
        ASSERT_EQ(grid.GetItemCount(), 2);
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ(grid.GetCheck(row) != FALSE, selectAll != 0) << row;
        EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, IDC_STATS_SELECT_ALL_LOGS) == BST_CHECKED, selectAll != 0);
        // Below its two rows the grid shows its own window colour, not the dialog's face.
        RECT client{};
        GetClientRect(grid.m_hWnd, &client);
        // Samples the grid's own client area at its middle, three quarters of the way down.
        const COLORREF below = PixelProbe(grid.m_hWnd).At(client.right / 2, client.bottom * 3 / 4);
        // The mask drops the high byte, so only the colour bits of the system colour are compared.
        EXPECT_EQ(below, GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
        dlg.DestroyWindow();
        // Pumps after the dialog is destroyed, so its messages do not carry into the next pass.
        Pump();
    }
}
