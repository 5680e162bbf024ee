// The main frame's start and close as a returning user meets them: the limit of running copies, the saved
// shortcut keys, the logs reopened where they were, and the pad's "Output" history page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include "analysis/AppMaps.h"
#include "analysis/LogPass.h"
#include "analysis/ReportKind.h"
#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/MyPadView.h"
#include "app/MyTreeView.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "app/print/PrintEngineImpl.h"
#include "controls/gxListCtrl.h"
#include "core/RequestStrings.h"
#include "guilib/frame/OXBitmapMenu.h"
#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "guilib/frame/OXInstanceManager.h"
#include "guilib/frame/OXShortkeysOrganizer.h"
#include "guilib/frame/OXTabClientWnd.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXTabViewContainer.h"
#include "platform/base/Process.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/user/Accelerators.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramLoop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
std::vector<CMDIChildWnd*> Children(CMainFrame* frame) {
    std::vector<CMDIChildWnd*> out;  // top first
    for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)))
            out.push_back(child);
    return out;
}

const ResourceModule* const kModules[] = {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(),
                                          &VeltrinPadResources(), &VeltrinPrintResources()};

class MainFrmWorkspaceTest : public ::testing::Test {
protected:
    // A key with Ctrl (and Shift) held, typed as the keyboard would and handled by the program's loop.
    static void CtrlKey(UINT vk, bool shift) {
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
        if (shift)
            PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
        PostKeyInput(WM_KEYDOWN, vk, 1);
        PostKeyInput(WM_KEYUP, vk, (LPARAM)0xC0000001);
        if (shift)
            PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
        PumpAsProgram();
    }
    void SetUp() override {
        for (const ResourceModule* m : kModules)
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.LoadStdProfileSettings(8);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        m_previousEnd = g_endVeltrinProcess;
        g_endVeltrinProcess = [this](int status) { ended.push_back(status); };
        g_mapLoadedLogs.RemoveAll();
        MSG stale;  // messages an earlier test left for windows now gone
        while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
        startFolder = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(startFolder);
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_endVeltrinProcess = m_previousEnd;
        g_mapLoadedLogs.RemoveAll();
        for (const ResourceModule* m : kModules)
            RemoveResourceModule(m);
    }
    CMainFrame* NewFrame() {
        frame = new CMainFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        return frame;
    }
    // A new start of the program on the settings the last frame saved, with no log named.
    void ReopenTheSavedWorkspace() {
        g_mapLoadedLogs.RemoveAll();
        NewFrame();
        frame->LoadWorkspace();
        frame->ShowWindow(SW_SHOW);
        Pump();
    }
    // A new start as the program makes it: the saved workspace, the frame shown, then `log` loaded into
    // the tree (a wait dialog owned by the tree's window comes and goes).
    void StartWithLog(const std::string& log) {
        g_mapLoadedLogs.RemoveAll();
        NewFrame();
        app.ShowFrameAndOpenStartLog(frame, CString(log.c_str()));
        Pump();
    }
    // The frame closed as the user closes it; the process would end here.
    void Close() {
        frame->SendMessage(WM_CLOSE, 0, 0);
        Pump();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
    std::string CopySample(const char* name) {
        std::string path = dir / name;
        std::ifstream in(std::string(VELTRIN_SAMPLES) + "/" + name, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
        return path;
    }
    // A shown frame whose tree holds the sample QBroker log and one QServer log, each itemized into a
    // report: the two reports' views, the QBroker log's first.
    std::vector<CVeltrinView*> TwoItemizedReports() {
        return ItemizedReports({"20230502QBroker.log", "20230502QServer7001.log"});
    }
    // A shown frame whose tree holds the named sample logs, each itemized into a report, in order.
    std::vector<CVeltrinView*> ItemizedReports(const std::vector<const char*>& names) {
        std::vector<std::string> paths;
        for (const char* name : names)
            paths.push_back(CopySample(name));
        NewFrame();
        frame->ShowWindow(SW_SHOW);
        frame->LoadWorkspace();
        CMyTreeView* treeBar = frame->GetTreeView();
        CMyTreeCtrl& tree = treeBar->GetTreeCtrl();
        std::vector<CVeltrinView*> views;
        for (size_t i = 0; i < names.size(); ++i) {
            treeBar->PopulateTreeEx(paths[i].c_str());
            tree.SetCurrentItem(tree.FindItemByText(names[i]));
            tree.OnItemize();
            Pump();
            views.push_back(dynamic_cast<CVeltrinView*>(frame->GetActiveLogView()));
        }
        return views;
    }
    // As after opening a log: the working folder is the logs' (report documents are named there). The
    // test's end, or a start "from another folder", goes back to `startFolder`.
    void WorkInLogsFolder() { std::filesystem::current_path(dir.Path()); }
    // The one window a start brought back: a time analysis with its rows.
    void ExpectOneTimeAnalysisBack(int rows) {
        std::vector<CMDIChildWnd*> children = Children(frame);
        ASSERT_EQ(children.size(), 1u);
        auto* view = dynamic_cast<CVeltrinView*>(children[0]->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(IsTimeAnalysis(KindOfList(view->m_csListKey))) << view->m_csListKey.GetString();
        EXPECT_EQ(view->m_List.GetItemCount(), rows);
    }
    static CString ModulePath() {
        char path[4096] = "";
        GetModuleFileName(nullptr, path, sizeof path);
        return path;
    }

    TempRegistry registry;
    TempFolder dir;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    CMainFrame* frame = nullptr;
    std::vector<int> ended;
    std::function<void(int)> m_previousEnd;
    std::filesystem::path startFolder;  // the working folder the test started in
};

}  // namespace

TEST_F(MainFrmWorkspaceTest, TheSavedLimitOfCopiesIsSetWhenTheFrameIsMade) {
    struct Case {
        int saved;  // -1: none saved
        DWORD limit;
    } cases[] = {{-1, 1000}, {5, 5}, {1, 1}, {1000, 1000}, {0, 1000}, {1001, 1000}};
    for (const Case& c : cases) {
        if (c.saved >= 0)
            app.WriteProfileInt("CustomizeInstanceManager", "MaxAllowedInstanceNumber", c.saved);
        NewFrame();
        EXPECT_EQ(frame->GetInstanceManager().GetMaxAllowedInstances(), c.limit) << c.saved;
        // This copy alone: no limit closes it.
        EXPECT_EQ(frame->GetInstanceManager().GetInstanceCount(), 1);
        frame->DestroyWindow();
        Pump();
        EXPECT_TRUE(ended.empty());
    }
    frame = nullptr;
}

TEST_F(MainFrmWorkspaceTest, ACopyBeyondTheLimitIsNotCreated) {
    // Another registration of this program with a limit of 1: the frame's own makes two.
    COXInstanceManager earlier(ModulePath());
    earlier.SetMaxAllowedInstances(1);
    auto* refused = new CMainFrame;
    EXPECT_FALSE(refused->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    EXPECT_EQ(refused->m_hWnd, nullptr);
    delete refused;
    EXPECT_EQ(earlier.GetInstanceCount(), 1);
    // Within the limit the frame is made.
    earlier.SetMaxAllowedInstances(2);
    NewFrame();
    EXPECT_NE(frame->m_hWnd, nullptr);
}

TEST_F(MainFrmWorkspaceTest, SavedShortcutKeysAreInForceFromTheStart) {
    NewFrame();
    frame->LoadWorkspace();
    COXShortkeysOrganizer& keys = frame->GetShortkeysOrganizer();
    ASSERT_EQ(keys.GetFrameWnd(), frame);
    ASSERT_TRUE(keys.SetAccelerator(FVIRTKEY | FCONTROL | FSHIFT, VK_F3, ID_STATS));
    ASSERT_TRUE(keys.SaveState("CustomizeShortkeys"));
    Close();

    NewFrame();
    auto inForce = [this] {
        int count = CopyAcceleratorTable(frame->m_hAccelTable, nullptr, 0);
        std::vector<ACCEL> table((size_t)count);
        CopyAcceleratorTable(frame->m_hAccelTable, table.data(), count);
        for (const ACCEL& a : table)
            if (a.cmd == ID_STATS && a.key == VK_F3 && (a.fVirt & (FCONTROL | FSHIFT)) == (FCONTROL | FSHIFT))
                return true;
        return false;
    };
    EXPECT_FALSE(inForce());
    frame->LoadWorkspace();
    EXPECT_TRUE(inForce());
}

TEST_F(MainFrmWorkspaceTest, OpenLogsComeBackWhereTheyWereAtTheNextStart) {
    std::string broker = CopySample("20230502QBroker.log");
    std::string server = CopySample("20230502QServer7001.log");
    WorkInLogsFolder();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    const RECT places[] = {{10, 10, 410, 260}, {60, 40, 500, 330}};
    const char* names[] = {"20230502QBroker.log", "20230502QServer7001.log"};
    int rows[2] = {};
    for (int i = 0; i < 2; ++i) {
        frame->GetTreeView()->PopulateTreeEx((i == 0 ? broker : server).c_str());
        tree.SetCurrentItem(tree.FindItemByText(names[i]));
        tree.OnItemize();
        Pump();
        auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_csListKey, CString(names[i]));
        rows[i] = view->m_List.GetItemCount();
        ASSERT_GT(rows[i], 0);
        CFrameWnd* child = view->GetParentFrame();
        frame->MDIRestore(child);
        child->MoveWindow(places[i].left, places[i].top, places[i].right - places[i].left,
                          places[i].bottom - places[i].top);
    }
    // The pad floated.
    frame->FloatControlBar(frame->GetPadView(), POINT{200, 220});
    Pump();
    ASSERT_TRUE(frame->GetPadView()->IsFloating());
    RECT padFrame;
    frame->GetPadView()->GetParentFrame()->GetWindowRect(&padFrame);
    Close();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\VeltrinEx\\Veltrin\\WorkspaceState", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Main", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_GT(size, 8u);
    RegCloseKey(key);

    // The next start, without arguments and from another folder: both reports, filled, at their places,
    // the one active last on top.
    std::filesystem::current_path(startFolder);
    NewFrame();
    frame->LoadWorkspace();
    frame->ShowWindow(SW_SHOW);
    Pump();
    std::vector<CMDIChildWnd*> children = Children(frame);
    ASSERT_EQ(children.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        CMDIChildWnd* child = children[1 - i];
        auto* view = dynamic_cast<CVeltrinView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_csListKey, CString(names[i]));
        EXPECT_EQ(view->m_List.GetItemCount(), rows[i]) << names[i];
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        child->GetWindowPlacement(&wp);
        EXPECT_EQ(wp.rcNormalPosition.left, places[i].left) << names[i];
        EXPECT_EQ(wp.rcNormalPosition.bottom, places[i].bottom) << names[i];
        EXPECT_TRUE(frame->IsPadPage(names[i]));
    }
    EXPECT_EQ(frame->MDIGetActive(), children[0]);
    // The pad floats where it was.
    CMyPadView* pad = frame->GetPadView();
    ASSERT_TRUE(pad->IsFloating());
    EXPECT_TRUE(pad->IsWindowVisible());
    EXPECT_TRUE(pad->GetParentFrame()->IsWindowVisible());
    RECT again;
    pad->GetParentFrame()->GetWindowRect(&again);
    EXPECT_EQ(again.left, padFrame.left);
    EXPECT_EQ(again.top, padFrame.top);
    // Not a pixel larger: the pad does not grow from one start to the next.
    EXPECT_EQ(again.right, padFrame.right);
    EXPECT_EQ(again.bottom, padFrame.bottom);
    EXPECT_EQ(GetWindowTextString(pad->GetParentFrame()->m_hWnd), GetWindowTextString(pad->m_hWnd));
}

// A restart after a session of time analyses: a report whose report log is there comes back, read from
// it, with the rows it had, and the pad as it was left; a window nothing is left to read from is named in
// the pad.
TEST_F(MainFrmWorkspaceTest, ReportsComeBackFromTheirReportLogsAndTheOthersAreNamed) {
    const char* names[] = {"20230502QServer7001.log", "20230502QServer7002.log"};
    WorkInLogsFolder();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    int rows = 0;
    for (const char* name : names) {
        frame->GetTreeView()->PopulateTreeEx(CopySample(name).c_str());
        tree.SetCurrentItem(tree.FindItemByText(name));
        tree.OnRunTAServer();
        Pump();
        auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(IsTimeAnalysis(KindOfList(view->m_csListKey))) << view->m_csListKey.GetString();
        if (rows == 0)
            rows = view->m_List.GetItemCount();
    }
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(frame->GetPadView()->IsVisible());
    Close();
    // The second report's report log is gone by the next start.
    ASSERT_TRUE(std::filesystem::remove(dir / "20230502QServer7002_TA.log"));

    std::filesystem::current_path(startFolder);
    NewFrame();
    frame->LoadWorkspace();
    frame->ShowWindow(SW_SHOW);
    Pump();
    ExpectOneTimeAnalysisBack(rows);
    CMyPadView* pad = frame->GetPadView();
    EXPECT_TRUE(pad->IsVisible());
    ASSERT_TRUE(frame->IsPadPage("Not Restored"));
    EXPECT_EQ(pad->GetActivePadName(), CString("Not Restored"));
    const std::string said = pad->GetActivePadText().GetString();
    EXPECT_NE(said.find("20230502QServer7002"), std::string::npos) << said;
    EXPECT_EQ(said.find("20230502QServer7001"), std::string::npos) << said;
}

// A report made from a log of one folder after a log of another was opened (the working folder then being
// the other's) comes back from its own folder's report log at the next start.
TEST_F(MainFrmWorkspaceTest, AReportOfALogFromAnotherFolderThanTheLastOpenedComesBack) {
    const std::filesystem::path first = dir / "first", second = dir / "second";
    for (const std::filesystem::path& folder : {first, second}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    const char kFirst[] = "20230502QServer7001.log", kSecond[] = "20230502QServer7002.log";
    std::filesystem::copy_file(std::string(VELTRIN_SAMPLES) + "/" + kFirst, first / kFirst);
    std::filesystem::copy_file(std::string(VELTRIN_SAMPLES) + "/" + kSecond, second / kSecond);
    g_mapLoadedLogs.RemoveAll();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    ASSERT_TRUE(MyShellFileOpen((first / kFirst).c_str()));
    ASSERT_TRUE(MyShellFileOpen((second / kSecond).c_str()));
    Pump();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText(kFirst));
    tree.OnRunTAServer();
    Pump();
    auto* made = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(made, nullptr);
    const int rows = made->m_List.GetItemCount();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(std::filesystem::exists(first / "20230502QServer7001_TA.log"));
    EXPECT_EQ(std::string(made->GetDocument()->GetPathName().GetString()).rfind(first.string() + "/", 0), 0u)
        << made->GetDocument()->GetPathName().GetString();
    Close();

    std::filesystem::current_path(startFolder);
    ReopenTheSavedWorkspace();
    ExpectOneTimeAnalysisBack(rows);
    EXPECT_FALSE(frame->IsPadPage("Not Restored"));
}

// A whole-tree time analysis over QBroker logs of two folders names the logs of its own folder by name and
// the others by path. A row's reports read the row's log from that folder, as its click does, whatever
// folder is in force since: after a restart on a log of the other folder they read the wrong folder's
// missing log, said "The log cannot be read" and left an empty report behind.
TEST_F(MainFrmWorkspaceTest, AWholeTreeRowsReportsReadItsLogFromTheListsFolderAfterARestart) {
    const std::filesystem::path first = dir / "first", second = dir / "second";
    for (const std::filesystem::path& folder : {first, second}) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    for (const char* log : {"Broker", "Server7001", "Server7002", "Server7003", "Server7004"}) {
        const std::string sample = std::string(VELTRIN_SAMPLES) + "/20230502Q" + log + ".log";
        std::filesystem::copy_file(sample, first / (std::string("20230502Q") + log + ".log"));
        std::filesystem::copy_file(sample, second / (std::string("20230601Q") + log + ".log"));
    }
    g_mapLoadedLogs.RemoveAll();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    ASSERT_TRUE(MyShellFileOpen((first / "20230502QBroker.log").c_str()));
    ASSERT_TRUE(MyShellFileOpen((second / "20230601QBroker.log").c_str()));
    Pump();
    frame->GetTreeView()->GetTreeCtrl().RunTimeAnalysisOnEntireTree();
    PumpAsProgram();
    ASSERT_NE(frame->GetActiveLogView(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(second / "SQLTimeAnalysisAllTreeview_TA.log"));
    Close();

    std::filesystem::current_path(startFolder);
    StartWithLog((first / "20230502QBroker.log").string());
    CVeltrinView* list = nullptr;
    for (CMDIChildWnd* child : Children(frame))
        if (auto* view = dynamic_cast<CVeltrinView*>(child->GetActiveView());
            view && view->m_csListKey == "SQL_ANALYSIS_ALL_TA")
            list = view;
    ASSERT_NE(list, nullptr) << "the whole-tree list does not come back";
    int row = -1;  // a row of the list's own folder, named by name
    for (int r = 0; r < list->m_List.GetItemCount() && row < 0; ++r)
        if (list->m_List.GetItemText(r, 2).Find("20230601QServer") == 0)
            row = r;
    ASSERT_GE(row, 0);
    for (UINT command : {(UINT)ID_RUN_SUBITEM_ITEMIZE, (UINT)ID_RUN_SUBITEM_T20}) {
        SCOPED_TRACE(command);
        frame->MDIActivate(list->GetParentFrame());
        PumpAsProgram();
        list->m_List.SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        const size_t windows = Children(frame).size();
        list->SendMessage(WM_COMMAND, command, 0);
        PumpAsProgram();
        for (const auto& call : boxes.Calls())
            ADD_FAILURE() << call.text.GetString();
        boxes.Clear();
        auto* report = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_TRUE(report && report != list);
        EXPECT_EQ(Children(frame).size(), windows + 1);
        EXPECT_GT(report->m_List.GetItemCount(), 0) << report->m_csListKey.GetString();
        EXPECT_EQ(report->m_csBaseFolder, CString(second.c_str()));
    }
}

// A log's top-20 reports and the SQL summary the top-20 SQL list starts: at the next start each list
// comes back from its report log with the records the run showed (the report log's own captions, and a
// marker row only after a complete top-20), and the records pane counts them as it did after the run (the
// marker row is no record), for the active list from the start on, the tree having the focus.
TEST_F(MainFrmWorkspaceTest, ReportListsReadBackAtTheNextStartCountTheRecordsTheRunShowed) {
    const char kLog[] = "20230502QServer7001.log";
    const std::string log = CopySample(kLog);
    WorkInLogsFolder();
    app.WriteProfileInt("Settings", "StartSqlSumRptOnT20", 1);
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    ASSERT_TRUE(MyShellFileOpen(log.c_str()));
    Pump();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText(kLog));
    tree.OnRunT20Server();
    Pump();

    auto recordsPane = [this] {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return std::string(frame->GetStatusBar().GetPaneText(2).GetString());
    };
    struct Shown {
        std::vector<std::vector<std::string>> rows;  // the records, the marker row left out
        std::string records;  // the records pane with the list active
    };
    auto shown = [&](CVeltrinView* view) {
        Shown s;
        gxListCtrl& list = view->m_List;
        const ReportKind kind = KindOfList(view->m_csListKey);
        for (int r = 0; r < list.GetItemCount(); ++r) {
            if (IsMarkerRow(kind, list, r))
                continue;
            s.rows.emplace_back();
            // The cells the report log holds (the summary's run hides a record column the log lacks).
            for (int c = kind == ReportKind::SqlSummary ? 1 : 0; c < list.GetColumnCount(); ++c)
                s.rows.back().push_back(list.GetItemText(r, c).str());
        }
        frame->MDIActivate(view->GetParentFrame());
        Pump();
        s.records = recordsPane();
        return s;
    };
    std::map<ReportKind, Shown> run;
    CVeltrinView* transactions = nullptr;
    for (CMDIChildWnd* child : Children(frame))
        if (auto* view = dynamic_cast<CVeltrinView*>(child->GetActiveView())) {
            run[KindOfList(view->m_csListKey)] = shown(view);
            if (KindOfList(view->m_csListKey) == ReportKind::Top20Transactions)
                transactions = view;
        }
    ASSERT_EQ(run.size(), 3u);
    for (ReportKind kind : {ReportKind::Top20Transactions, ReportKind::Top20Sql, ReportKind::SqlSummary})
        ASSERT_EQ(run.count(kind), 1u) << KindInfo(kind).name;
    // Each top-20 list is followed by its marker row, which is no record.
    for (ReportKind kind : {ReportKind::Top20Transactions, ReportKind::Top20Sql}) {
        const Shown& list = run[kind];
        ASSERT_GT(list.rows.size(), 0u);
        EXPECT_EQ(list.records, " Records: " + std::to_string(list.rows.size()));
    }
    ASSERT_NE(transactions, nullptr);
    // The QBroker log opened last is the one the next start loads into the tree.
    const std::string broker = CopySample("20230502QBroker.log");
    ASSERT_TRUE(MyShellFileOpen(broker.c_str()));
    Pump();
    frame->MDIActivate(transactions->GetParentFrame());
    Pump();
    Close();

    // The program's start without an argument: the saved windows, then the last log loaded into the tree.
    std::filesystem::current_path(startFolder);
    g_mapLoadedLogs.RemoveAll();
    _csFileOpenName.Empty();
    app.LoadStdProfileSettings(8);
    NewFrame();
    app.ShowFrameAndOpenStartLog(frame, CString());
    // The tree, which has just loaded the log, is the first to take the focus.
    frame->GetTreeView()->GetTreeCtrl().SetFocus();
    Pump();
    ASSERT_NE(frame->GetTreeView()->GetTreeCtrl().FindItemByText("20230502QBroker.log"), nullptr);
    EXPECT_FALSE(frame->IsPadPage("Not Restored"));
    auto* active = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(KindOfList(active->m_csListKey), ReportKind::Top20Transactions)
        << active->m_csListKey.GetString();
    EXPECT_EQ(recordsPane(), run[ReportKind::Top20Transactions].records);
    std::vector<CVeltrinView*> restored;
    for (CMDIChildWnd* child : Children(frame))
        if (auto* view = dynamic_cast<CVeltrinView*>(child->GetActiveView()))
            restored.push_back(view);
    ASSERT_EQ(restored.size(), 3u);
    for (CVeltrinView* view : restored) {
        const ReportKind kind = KindOfList(view->m_csListKey);
        SCOPED_TRACE(KindInfo(kind).name);
        ASSERT_EQ(run.count(kind), 1u);
        const Shown back = shown(view);
        EXPECT_EQ(back.rows.size(), run[kind].rows.size());
        EXPECT_EQ(back.records, run[kind].records);
    }
}

TEST_F(MainFrmWorkspaceTest, ThePadsOutputPageIsAnEmptyHistory) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    CMyPadView* pad = frame->GetPadView();
    COXTabViewContainer* container = pad->GetContainer();
    ASSERT_EQ(container->GetPageCount(), 1);
    COXHistoryCtrl& history = pad->GetOutputPage();
    EXPECT_EQ(container->GetPage(0), &history);
    EXPECT_EQ(container->GetActivePageIndex(), 0);
    EXPECT_EQ(history.GetEntryCount(), 0);

    // Empty, it paints its whole area in the window colour.
    frame->RecalcLayout();
    RECT r;
    history.GetClientRect(&r);
    ASSERT_GT(r.right, 20);
    ASSERT_GT(r.bottom, 20);
    ::RedrawWindow(history.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PixelProbe probe(history.m_hWnd);
    for (POINT p : {POINT{2, 2}, POINT{r.right / 2, r.bottom / 2}, POINT{r.right - 3, r.bottom - 3}})
        EXPECT_EQ(probe.At(p), GetSysColor(COLOR_WINDOW)) << p.x << "," << p.y;

    // After a font change it scrolls by lines of the font's height, a page being whole lines.
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfPitchAndFamily = FIXED_PITCH;
    CFont font;
    font.CreateFontIndirect(&lf);
    history.SetHistoryFont(&font);
    SIZE ch = history.GetCharSize();
    ASSERT_GT(ch.cy, 0);
    EXPECT_EQ(history.GetLineDeviceSize().cy, ch.cy);
    EXPECT_EQ(history.GetPageDeviceSize().cy % ch.cy, 0);
    EXPECT_GT(history.GetPageDeviceSize().cy, 0);
}

// A restart after a session with itemized logs: reopening the saved reports never decides which log the
// tree loads. With a file argument the tree loads that log; without one, the last session's (the QBroker
// log loaded last), never the report reopened last.
TEST_F(MainFrmWorkspaceTest, ARestartLoadsTheCommandLinesLogNotTheLastReopenedReport) {
    const std::string broker = CopySample("20230502QBroker.log");
    const char* servers[] = {"20230502QServer7001.log", "20230502QServer7002.log", "20230502QServer7003.log",
                             "20230502QServer7004.log"};
    for (const char* server : servers)
        CopySample(server);
    auto rootAndServers = [this] {
        CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
        std::vector<CString> names;
        for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
            names.push_back(tree.GetItemText(root));
            for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
                names.push_back("  " + tree.GetItemText(child));
        }
        return names;
    };
    // The servers in the order the QBroker log first sends to them.
    const std::vector<CString> brokerTree = {"20230502QBroker.log", "  20230502QServer7003",
                                             "  20230502QServer7002", "  20230502QServer7001",
                                             "  20230502QServer7004"};

    // The session: the QBroker log opened by path, then it and every server log itemized, 7004 last.
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    ASSERT_TRUE(MyShellFileOpen(broker.c_str()));
    Pump();
    ASSERT_EQ(rootAndServers(), brokerTree);
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    for (const char* name : {"20230502QBroker.log", "20230502QServer7001", "20230502QServer7002",
                             "20230502QServer7003", "20230502QServer7004"}) {
        tree.SetCurrentItem(tree.FindItemByText(name));
        tree.OnItemize();
        Pump();
    }
    ASSERT_EQ(Children(frame).size(), 5u);
    Close();

    for (const bool withArgument : {true, false}) {
        SCOPED_TRACE(withArgument ? "with the QBroker log on the command line" : "without a file argument");
        std::filesystem::current_path(startFolder);
        g_mapLoadedLogs.RemoveAll();
        _csFileOpenName.Empty();
        NewFrame();
        app.ShowFrameAndOpenStartLog(frame, withArgument ? CString(broker.c_str()) : CString());
        Pump();
        EXPECT_EQ(Children(frame).size(), 5u);  // the reports came back
        EXPECT_EQ(rootAndServers(), brokerTree);
        EXPECT_EQ(_csFileOpenName, CString(broker.c_str()));
        Close();
    }
}

// The last session showed a log of another folder, of the name of a log that a start names on its command
// line (the QBroker log itself, or a QServer log it lists). A plain open of that log is refused, saying the
// truth: only a report shows the other file. A start with it as argument loads it: the reopened windows
// of the other file close and the pad names them.
TEST_F(MainFrmWorkspaceTest, TheCommandLinesLogWinsOverReopenedReportsOfItsNamesakeFromAnotherFolder) {
    for (const char* shown : {"20230502QBroker.log", "20230502QServer7001.log"}) {
        SCOPED_TRACE(shown);
        const std::filesystem::path s1 = dir / "s1", big2 = dir / "big2";
        std::filesystem::remove_all(s1);
        std::filesystem::remove_all(big2);
        for (const std::filesystem::path& folder : {s1, big2}) {
            std::filesystem::create_directories(folder);
            for (const char* name : {"20230502QBroker.log", "20230502QServer7001.log"})
                std::filesystem::copy_file(std::string(VELTRIN_SAMPLES) + "/" + name, folder / name);
        }
        const std::string asked = (s1 / "20230502QBroker.log").string(), other = (big2 / shown).string();

        // The session: the other folder's log itemized; the tree is empty at the next start.
        g_mapLoadedLogs.RemoveAll();
        NewFrame();
        frame->ShowWindow(SW_SHOW);
        frame->LoadWorkspace();
        CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
        ASSERT_TRUE(MyShellFileOpen(other.c_str()));
        Pump();
        tree.SetCurrentItem(tree.FindItemByText(shown));
        tree.OnItemize();
        Pump();
        ASSERT_EQ(Children(frame).size(), 1u);
        Close();

        // Opened as File Open does, beside the reopened report: refused, and the message tells what to do.
        std::filesystem::current_path(startFolder);
        ReopenTheSavedWorkspace();
        ASSERT_EQ(Children(frame).size(), 1u);
        boxes.Clear();
        EXPECT_FALSE(MyShellFileOpen(asked.c_str()));
        ASSERT_EQ(boxes.Calls().size(), 1u);
        const std::string refusal = boxes.Calls()[0].text.GetString();
        EXPECT_EQ(refusal.find("A report of a log of the same name from another folder is open:\n" + other + "\n"), 0u)
            << refusal;
        EXPECT_NE(refusal.find("Close the reports of the other log to load this one."), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find("Remove the other log from the tree"), std::string::npos) << refusal;
        EXPECT_EQ(g_mapLoadedLogs.GetCount(), 0);
        Close();

        // Started with it as argument: it loads, the other file's window is closed and named.
        std::filesystem::current_path(startFolder);
        g_mapLoadedLogs.RemoveAll();
        boxes.Clear();
        NewFrame();
        app.ShowFrameAndOpenStartLog(frame, CString(asked.c_str()));
        Pump();
        for (const auto& box : boxes.Calls())
            ADD_FAILURE() << box.text.GetString();
        CMyTreeCtrl& started = frame->GetTreeView()->GetTreeCtrl();
        ASSERT_NE(started.GetRootItem(), nullptr) << "the tree is empty";
        EXPECT_EQ(started.GetItemText(started.GetRootItem()), CString("20230502QBroker.log"));
        HObj loaded;
        ASSERT_TRUE(g_mapLoadedLogs.Lookup("20230502QBroker.log", loaded));
        EXPECT_EQ(loaded.m_csFolder, CString(s1.c_str()));
        EXPECT_TRUE(Children(frame).empty());
        ASSERT_TRUE(frame->IsPadPage("Not Restored"));
        const std::string said = frame->GetPadView()->GetActivePadText().GetString();
        EXPECT_NE(said.find("(" + other + ")"), std::string::npos) << said;
        Close();
    }
}

// A session that loaded a log and ended by closing the window (not File > Exit): the next start without a
// file argument, a new process reading its settings afresh, shows that log in the tree, open.
TEST_F(MainFrmWorkspaceTest, AStartWithoutAnArgumentShowsTheLogOfASessionEndedByClosingTheWindow) {
    const std::string broker = CopySample("20230502QBroker.log");
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    ASSERT_TRUE(MyShellFileOpen(broker.c_str()));
    Pump();
    Close();

    g_mapLoadedLogs.RemoveAll();
    _csFileOpenName.Empty();
    app.LoadStdProfileSettings(8);
    NewFrame();
    app.ShowFrameAndOpenStartLog(frame, CString());
    Pump();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    ASSERT_NE(tree.GetRootItem(), nullptr) << "the tree is empty";
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), CString("20230502QBroker.log"));
    // Shown as File Open shows the logs it loads: the root open on its QServer logs. A start with the log
    // on its command line loads it as any open by path does: the root alone, selected.
    EXPECT_TRUE(tree.GetItemState(tree.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
    Close();
    g_mapLoadedLogs.RemoveAll();
    NewFrame();
    app.ShowFrameAndOpenStartLog(frame, CString(broker.c_str()));
    Pump();
    CMyTreeCtrl& named = frame->GetTreeView()->GetTreeCtrl();
    ASSERT_NE(named.GetRootItem(), nullptr) << "the tree is empty";
    EXPECT_FALSE(named.GetItemState(named.GetRootItem(), TVIS_EXPANDED) & TVIS_EXPANDED);
}

// A damaged settings file is set aside when the settings are first read; the user hears of it once, in a
// message when the main window comes up, and not again at the next start of the window.
TEST_F(MainFrmWorkspaceTest, ADamagedSettingsFileIsSaidOnceAtStart) {
    RegistryTakeNotice();  // what earlier tests of this process left
    TempRegistry::Write(registry.Path(), "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"A\"=hex:zz\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.GetProfileInt("Settings", "MinMilliseconds", 4), 4u);
    testing::internal::GetCapturedStderr();
    boxes.Clear();
    NewFrame();
    app.ShowFrameAndOpenStartLog(frame, CString());
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text.Find(("The settings file " + registry.Path() + " is damaged").c_str()), 0);
    EXPECT_GE(boxes.Calls()[0].text.Find((registry.Path() + ".bad").c_str()), 0);
    EXPECT_EQ(boxes.Calls()[0].type & MB_ICONEXCLAMATION, (UINT)MB_ICONEXCLAMATION);
    Close();

    boxes.Clear();
    NewFrame();
    app.ShowFrameAndOpenStartLog(frame, CString());
    EXPECT_TRUE(boxes.Calls().empty());
}

// The tree floated as an MDI window, with a report open: each restart makes exactly the windows that were
// saved, the tree's window once, however many times the program starts again.
TEST_F(MainFrmWorkspaceTest, ARestartMakesExactlyTheSavedWindows) {
    std::string broker = CopySample("20230502QBroker.log");
    WorkInLogsFolder();
    auto mdiWindows = [this] {
        std::vector<CString> titles;  // every window of the MDI client, top first
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            titles.push_back(GetWindowTextString(h));
        return titles;
    };
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeView* tree = frame->GetTreeView();
    tree->PopulateTreeEx(broker.c_str());
    tree->GetTreeCtrl().SetCurrentItem(tree->GetTreeCtrl().FindItemByText("20230502QBroker.log"));
    tree->GetTreeCtrl().OnItemize();
    Pump();
    ASSERT_NE(frame->GetActiveLogView(), nullptr);
    CFrameWnd* report = frame->GetActiveLogView()->GetParentFrame();
    frame->MDIMaximize(report);
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    // The report active again, as its tab makes it.
    frame->MDIActivate(report);
    Pump();
    const std::vector<CString> saved = mdiWindows();
    ASSERT_EQ(saved.size(), 2u);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Close();
        ReopenTheSavedWorkspace();
        std::vector<CString> now = mdiWindows();
        std::sort(now.begin(), now.end());
        std::vector<CString> expected = saved;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected);
        // The report, maximised, is the active window.
        BOOL maximised = FALSE;
        CMDIChildWnd* active = frame->MDIGetActive(&maximised);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(GetWindowTextString(active->m_hWnd), CString("20230502QBroker.log"));
        EXPECT_TRUE(maximised);
        // The menu bar shows the maximised report's icon and its boxes.
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        EXPECT_EQ(frame->GetMenuBar().GetMaximizedChild(), active->m_hWnd);
        EXPECT_NE(frame->GetMenuBar().GetSystemIcon(), nullptr);
        RECT icon = frame->GetMenuBar().GetIconRect();
        EXPECT_FALSE(::IsRectEmpty(&icon));
        EXPECT_TRUE(frame->IsInMDIFloat(frame->GetTreeView()));
        EXPECT_TRUE(frame->GetTreeView()->IsWindowVisible());
        // The Window menu the menu bar shows lists them.
        HMENU shown = frame->GetMenuBar().GetMenuHandle();
        std::vector<CString> listed;
        for (int i = 0; i < ::GetMenuItemCount(shown); ++i) {
            HMENU popup = ::GetSubMenu(shown, i);
            for (int k = 0; popup && k < ::GetMenuItemCount(popup); ++k) {
                char text[256] = "";
                ::GetMenuString(popup, (UINT)k, text, (int)sizeof text, MF_BYPOSITION);
                if (::GetMenuItemID(popup, k) >= AFX_IDM_FIRST_MDICHILD && ::GetMenuItemID(popup, k) != (UINT)-1)
                    listed.push_back(CString(text).Mid(3));
            }
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
    }
}

// The tree's MDI window maximised and active at the exit, a report beside it: both come back maximised,
// the tree's window on top, over two restarts.
TEST_F(MainFrmWorkspaceTest, TheTreesMaximisedMdiWindowComesBackMaximisedWithTheReport) {
    std::string broker = CopySample("20230502QBroker.log");
    WorkInLogsFolder();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeView* tree = frame->GetTreeView();
    tree->PopulateTreeEx(broker.c_str());
    tree->GetTreeCtrl().SetCurrentItem(tree->GetTreeCtrl().FindItemByText("20230502QBroker.log"));
    tree->GetTreeCtrl().OnItemize();
    Pump();
    ASSERT_NE(frame->GetActiveLogView(), nullptr);
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    frame->MDIActivate(tree->GetParentFrame());
    frame->MDIMaximize(tree->GetParentFrame());
    Pump();
    ASSERT_TRUE(IsZoomed(tree->GetParentFrame()->m_hWnd));

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Close();
        ReopenTheSavedWorkspace();
        tree = frame->GetTreeView();
        ASSERT_TRUE(frame->IsInMDIFloat(tree));
        HWND treeWindow = tree->GetParentFrame()->m_hWnd;
        EXPECT_TRUE(IsWindowVisible(treeWindow));
        EXPECT_TRUE(IsZoomed(treeWindow)) << "the tree's window comes back restored";
        EXPECT_EQ(::GetWindow(frame->m_hWndMDIClient, GW_CHILD), treeWindow);
        std::vector<CMDIChildWnd*> children = Children(frame);
        ASSERT_EQ(children.size(), 2u);
        CMDIChildWnd* report = children[0] == tree->GetParentFrame() ? children[1] : children[0];
        EXPECT_EQ(GetWindowTextString(report->m_hWnd), CString("20230502QBroker.log"));
        frame->MDIActivate(report);
        Pump();
        BOOL maximised = FALSE;
        EXPECT_EQ(frame->MDIGetActive(&maximised), report);
        EXPECT_TRUE(maximised) << "the report comes back restored";
        // Left as it was found, for the next exit.
        frame->MDIActivate(tree->GetParentFrame());
        Pump();
        EXPECT_TRUE(IsZoomed(treeWindow));
    }
}

// The tree floated as an MDI window over a report and docked again by "Dock window" from its window's
// menu (the Menu key, Down, Return): the report is the active window again and the tree takes the keys.
TEST_F(MainFrmWorkspaceTest, TheTreeDockedFromItsMdiWindowsMenuTakesTheKeys) {
    WorkInLogsFolder();
    const std::vector<CVeltrinView*> views = ItemizedReports({"20230502QBroker.log"});
    ASSERT_TRUE(views[0]);
    CMyTreeView* tree = frame->GetTreeView();
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    HWND window = tree->GetParentFrame()->m_hWnd;
    ASSERT_EQ(::GetFocus(), tree->GetTreeCtrl().m_hWnd);
    // From the bar, which leaves the question to its window: the window's menu opens, "Dock window" first.
    // Escape after the choice ends a menu that would not take it.
    ::SetFocus(tree->m_hWnd);
    for (UINT key : {(UINT)VK_APPS, (UINT)VK_DOWN, (UINT)VK_RETURN, (UINT)VK_ESCAPE})
        SimulateKey(key);
    Pump();
    ASSERT_FALSE(::IsWindow(window)) << "the tree does not dock";
    EXPECT_FALSE(tree->IsFloating());
    EXPECT_EQ(frame->MDIGetActive(), views[0]->GetParentFrame());
    EXPECT_EQ(::GetFocus(), tree->GetTreeCtrl().m_hWnd);
}

// The tree's MDI window active at the exit: at the next start the tree has the focus, so that the arrows
// move in it, and the records pane is blank as for a focused docked tree.
TEST_F(MainFrmWorkspaceTest, TheTreesActiveMdiWindowGivesTheTreeTheFocusAtTheNextStart) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    WorkInLogsFolder();
    auto recordsPane = [this] {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return frame->GetStatusBar().GetPaneText(2);
    };
    ASSERT_NE(recordsPane(), CString());  // the last report's count
    CMyTreeView* tree = frame->GetTreeView();
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    frame->MDIActivate(tree->GetParentFrame());
    Pump();
    for (int start = 0; start <= 2; ++start) {
        SCOPED_TRACE(start);
        if (start > 0) {
            Close();
            StartWithLog(dir / "20230502QBroker.log");
            tree = frame->GetTreeView();
            ASSERT_TRUE(frame->IsInMDIFloat(tree));
        }
        EXPECT_EQ(frame->MDIGetActive(), tree->GetParentFrame());
        EXPECT_EQ(::GetFocus(), tree->GetTreeCtrl().m_hWnd);
        EXPECT_EQ(recordsPane(), CString());
    }
}

// The tree floating at the exit, the report's list focused: at the next start the report's window is the
// active one and its list takes the keys, though the wait dialog filling the tree belonged to the tree's
// floating frame.
TEST_F(MainFrmWorkspaceTest, AFloatingTreeLeavesTheKeysToTheReportAtTheNextStart) {
    WorkInLogsFolder();
    const std::vector<CVeltrinView*> views = ItemizedReports({"20230502QBroker.log"});
    ASSERT_TRUE(views[0]);
    frame->FloatControlBar(frame->GetTreeView(), POINT{200, 220});
    Pump();
    ASSERT_TRUE(frame->GetTreeView()->IsFloating());
    views[0]->m_List.SetFocus();
    Pump();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Close();
        StartWithLog(dir / "20230502QBroker.log");
        ASSERT_TRUE(frame->GetTreeView()->IsFloating());
        auto* report = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(::GetActiveWindow(), frame->m_hWnd) << "the tree's floating frame took the activation";
        EXPECT_EQ(::GetFocus(), report->m_List.m_hWnd);
    }
}

// The program closed (Alt+F4) while a list's print preview shows: the preview ends first, and the next
// start has the bars, the frame's place and the report as the user had them before the preview.
TEST_F(MainFrmWorkspaceTest, ClosingDuringThePrintPreviewSavesTheLayoutFromBeforeIt) {
    std::string broker = CopySample("20230502QBroker.log");
    WorkInLogsFolder();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    frame->MoveWindow(40, 30, 900, 700);
    frame->GetTreeView()->PopulateTreeEx(broker.c_str());
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText("20230502QBroker.log"));
    tree.OnItemize();
    Pump();
    ASSERT_NE(frame->GetActiveLogView(), nullptr);
    ASSERT_TRUE(frame->GetToolBar().IsWindowVisible());
    ASSERT_TRUE(frame->GetStatusBar().IsWindowVisible());
    ASSERT_FALSE(frame->IsZoomed());

    bool previewShown = false;
    ModalSteps modal;
    modal.Start({ModalSteps::ClickItem(IDOK),  // the printer's setup dialog
                 [&](HWND) {
                     previewShown = _bPreviewOpen && !frame->GetToolBar().IsWindowVisible();
                     frame->PostMessage(WM_CLOSE, 0, 0);
                 }});
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    modal.Stop();
    Pump();
    frame = nullptr;  // closed, and gone with the process's end
    app.m_pMainWnd = nullptr;
    ASSERT_TRUE(previewShown);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(_bPreviewOpen, 0);
    // Saved as a normal window, not the maximised one of the preview.
    EXPECT_EQ(std::string(app.GetProfileString("Settings", "WindowPos", "")).substr(0, 4), "0,1,");

    NewFrame();
    frame->LoadWorkspace();
    frame->ShowWindow(SW_SHOW);
    Pump();
    EXPECT_TRUE(frame->GetToolBar().IsWindowVisible());
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWndMDIClient));
    std::vector<CMDIChildWnd*> children = Children(frame);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(children[0]->IsWindowVisible());
    ASSERT_NE(children[0]->GetActiveView(), nullptr);
    EXPECT_TRUE(children[0]->GetActiveView()->IsWindowVisible());
}

namespace {
// The texts of the frame's tab strip, first tab first.
std::vector<CString> TabTexts(CMainFrame* frame) {
    std::vector<CString> texts;
    auto* tabs = dynamic_cast<COXTabClientWnd*>(CWnd::FromHandlePermanent(frame->m_hWndMDIClient));
    if (!tabs)
        return texts;
    ::SendMessage(tabs->m_tab.m_hWnd, WM_TIMER, COXTabWorkspace::kTimerId, 0);
    for (const _tagTAB_ITEM_ENTRY& tab : tabs->m_tab.m_arrTab)
        texts.push_back(GetWindowTextString(tab.hWnd));
    return texts;
}

// The Window menu's list as it opens from the menu bar: titles, the checked one marked with " *".
std::vector<CString> WindowList(CMainFrame* frame) {
    std::vector<CString> listed;
    HMENU shown = frame->GetMenuBar().GetMenuHandle();
    for (int i = 0; i < ::GetMenuItemCount(shown); ++i) {
        HMENU popup = ::GetSubMenu(shown, i);
        bool holdsList = false;
        for (int k = 0; popup && k < ::GetMenuItemCount(popup); ++k)
            holdsList = holdsList || (::GetMenuItemID(popup, k) >= AFX_IDM_FIRST_MDICHILD &&
                                      ::GetMenuItemID(popup, k) != (UINT)-1);
        if (!holdsList)
            continue;
        frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(i, 0));
        for (int k = 0; k < ::GetMenuItemCount(popup); ++k) {
            if (::GetMenuItemID(popup, k) < AFX_IDM_FIRST_MDICHILD || ::GetMenuItemID(popup, k) == (UINT)-1)
                continue;
            char text[256] = "";
            ::GetMenuString(popup, (UINT)k, text, (int)sizeof text, MF_BYPOSITION);
            listed.push_back(CString(text).Mid(3) +
                             ((::GetMenuState(popup, (UINT)k, MF_BYPOSITION) & MF_CHECKED) ? " *" : ""));
        }
    }
    return listed;
}
}  // namespace

// Three reports, the middle one active: the next start brings the tabs back in their order, the Window
// menu lists them in it, and the report active at the exit is active again.
TEST_F(MainFrmWorkspaceTest, ARestartKeepsTheTabsOrderAndTheActiveReport) {
    const char* names[] = {"20230502QBroker.log", "20230502QServer7001.log", "20230502QServer7002.log"};
    std::vector<std::string> paths;
    for (const char* name : names)
        paths.push_back(CopySample(name));
    WorkInLogsFolder();
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    std::vector<CFrameWnd*> reports;
    for (size_t i = 0; i < paths.size(); ++i) {
        frame->GetTreeView()->PopulateTreeEx(paths[i].c_str());
        tree.SetCurrentItem(tree.FindItemByText(names[i]));
        tree.OnItemize();
        Pump();
        ASSERT_NE(frame->GetActiveLogView(), nullptr);
        reports.push_back(frame->GetActiveLogView()->GetParentFrame());
        frame->MDIRestore(reports.back());
    }
    frame->MDIActivate(reports[1]);
    Pump();
    const std::vector<CString> order{names[0], names[1], names[2]};
    ASSERT_EQ(TabTexts(frame), order);
    EXPECT_EQ(WindowList(frame), (std::vector<CString>{names[0], CString(names[1]) + " *", names[2]}));
    Close();

    std::filesystem::current_path(startFolder);
    ReopenTheSavedWorkspace();
    EXPECT_EQ(TabTexts(frame), order);
    EXPECT_EQ(WindowList(frame), (std::vector<CString>{names[0], CString(names[1]) + " *", names[2]}));
    CMDIChildWnd* active = frame->MDIGetActive();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(GetWindowTextString(active->m_hWnd), CString(names[1]));
    // Its view heard that it is the active one: the status bar names its log.
    auto* view = dynamic_cast<CVeltrinView*>(active->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_csListKey, CString(names[1]));
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), CString(names[1]));
}

// The tree's MDI window keeps its tab's place among the reports over a restart, though it comes back with
// the bars, before the reports reopen.
TEST_F(MainFrmWorkspaceTest, ARestartKeepsTheTreesMdiWindowsTabPlace) {
    const char* names[] = {"20230502QBroker.log", "20230502QServer7001.log"};
    std::vector<std::string> paths;
    for (const char* name : names)
        paths.push_back(CopySample(name));
    std::filesystem::path startFolder = std::filesystem::current_path();
    struct Back {
        std::filesystem::path folder;
        ~Back() { std::filesystem::current_path(folder); }
    } back{startFolder};
    std::filesystem::current_path(dir.Path());
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeView* treeBar = frame->GetTreeView();
    CMyTreeCtrl& tree = treeBar->GetTreeCtrl();
    for (size_t i = 0; i < paths.size(); ++i) {
        treeBar->PopulateTreeEx(paths[i].c_str());
        tree.SetCurrentItem(tree.FindItemByText(names[i]));
        tree.OnItemize();
        Pump();
        ASSERT_NE(frame->GetActiveLogView(), nullptr);
        frame->MDIRestore(frame->GetActiveLogView()->GetParentFrame());
        if (i == 0) {  // the tree floated between the two reports
            treeBar->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
            Pump();
            ASSERT_TRUE(frame->IsInMDIFloat(treeBar));
        }
    }
    const CString treeTitle = GetWindowTextString(treeBar->GetParentFrame()->m_hWnd);
    const std::vector<CString> order{names[0], treeTitle, names[1]};
    ASSERT_EQ(TabTexts(frame), order);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        Close();
        ReopenTheSavedWorkspace();
        ASSERT_TRUE(frame->IsInMDIFloat(frame->GetTreeView()));
        EXPECT_EQ(TabTexts(frame), order);
    }
}

// The log-name pane names what the view holding the focus shows: the tree the log it shows (docked or in
// its own MDI window), a report its list's log. The records pane counts the focused report's rows, and is
// blank while the tree or the pad has the focus: no report's count reads as theirs.
TEST_F(MainFrmWorkspaceTest, TheStatusPanesNameWhatTheFocusedViewShows) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    CMyTreeView* treeBar = frame->GetTreeView();
    CMyTreeCtrl& tree = treeBar->GetTreeCtrl();
    auto pane = [this](int index) {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return frame->GetStatusBar().GetPaneText(index);
    };
    auto countOf = [&](int report) {
        CString text;
        if (report >= 0)
            text.Format(" Records: %d", views[(size_t)report]->m_List.GetItemCount());
        return text;
    };
    ASSERT_EQ(pane(1), CString("20230502QServer7001.log"));
    HTREEITEM brokerItem = tree.FindItemByText("20230502QBroker.log");
    ASSERT_NE(brokerItem, nullptr);
    constexpr int kBlank = -1;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
        int countedReport;  // whose rows the records pane counts
    } const steps[] = {
        {"the docked tree, its QBroker log selected", [&] { tree.SelectItem(brokerItem); tree.SetFocus(); },
         "20230502QBroker.log", kBlank},
        {"the QServer list", [&] { views[1]->m_List.SetFocus(); }, "20230502QServer7001.log", 1},
        {"a QServer log's item in the tree, under its QBroker log",
         [&] {
             HTREEITEM child = tree.GetChildItem(brokerItem);
             ASSERT_NE(child, nullptr);
             tree.SelectItem(child);
             tree.SetFocus();
         },
         "20230502QBroker.log", kBlank},
        {"the QBroker list", [&] { frame->MDIActivate(views[0]->GetParentFrame()); views[0]->m_List.SetFocus(); },
         "20230502QBroker.log", 0},
        {"the pad", [&] { frame->GetPadView()->SetFocus(); }, "20230502QBroker.log", kBlank},
        {"the QServer list again", [&] { frame->MDIActivate(views[1]->GetParentFrame()); }, "20230502QServer7001.log",
         1},
        {"the tree in its own MDI window",
         [&] {
             tree.SelectItem(brokerItem);
             treeBar->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
             Pump();
             ASSERT_TRUE(frame->IsInMDIFloat(treeBar));
             frame->MDIActivate(treeBar->GetParentFrame());
         },
         "20230502QBroker.log", kBlank},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Pump();
        EXPECT_EQ(pane(1), CString(step.shown));
        EXPECT_EQ(pane(2), countOf(step.countedReport));
    }
}

// The active report closed: the pane names what the report that takes its place shows, and no log once
// the last report is gone.
TEST_F(MainFrmWorkspaceTest, TheLogNamePaneNamesTheReportLeftWhenTheActiveOneCloses) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    auto pane = [this] {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return frame->GetStatusBar().GetPaneText(1);
    };
    auto closeActive = [this] {
        CMDIChildWnd* active = frame->MDIGetActive();
        ASSERT_NE(active, nullptr);
        active->SendMessage(WM_CLOSE, 0, 0);
        Pump();
    };
    // The focus moved once, so the pane follows it from here on.
    views[0]->m_List.SetFocus();
    Pump();
    views[1]->m_List.SetFocus();
    Pump();
    ASSERT_EQ(pane(), CString("20230502QServer7001.log"));
    closeActive();
    ASSERT_EQ(Children(frame).size(), 1u);
    EXPECT_EQ(pane(), CString("20230502QBroker.log")) << "the closed report's log is still named";

    closeActive();
    ASSERT_TRUE(Children(frame).empty());
    EXPECT_EQ(pane(), CString("LogName"));
}

// A key given to a command shows beside its menu item (after a tab) at once, and after a restart.
TEST_F(MainFrmWorkspaceTest, AKeyGivenToACommandShowsBesideItsMenuItem) {
    // The item's text as its menu shows it, opened as the menu bar opens it: a bitmap menu's item draws
    // its record's text.
    auto itemText = [this](UINT command) {
        HMENU bar = frame->GetMenuBar().GetMenuHandle();
        std::function<CString(HMENU)> find = [&](HMENU menu) -> CString {
            for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
                if (HMENU popup = ::GetSubMenu(menu, i)) {
                    frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(i, 0));
                    CString found = find(popup);
                    if (!found.IsEmpty())
                        return found;
                } else if (::GetMenuItemID(menu, i) == command) {
                    MENUITEMINFO info{};
                    info.cbSize = sizeof info;
                    info.fMask = MIIM_FTYPE | MIIM_DATA;
                    ::GetMenuItemInfo(menu, (UINT)i, TRUE, &info);
                    if ((info.fType & MFT_OWNERDRAW) && info.dwItemData)
                        return reinterpret_cast<COXItemInfo*>(info.dwItemData)->GetText();
                    char text[256] = "";
                    ::GetMenuString(menu, (UINT)i, text, (int)sizeof text, MF_BYPOSITION);
                    return text;
                }
            }
            return CString();
        };
        return find(bar);
    };
    NewFrame();
    frame->LoadWorkspace();
    COXShortkeysOrganizer& keys = frame->GetShortkeysOrganizer();
    ASSERT_EQ(itemText(ID_STATS), CString("&Stats..."));
    ASSERT_TRUE(keys.SetAccelerator(FVIRTKEY | FCONTROL | FSHIFT, VK_F3, ID_STATS));
    ASSERT_TRUE(keys.Apply());  // as the page's OK applies them
    EXPECT_EQ(itemText(ID_STATS), CString("&Stats...\tShift+Ctrl+F3"));
    ASSERT_TRUE(keys.SaveState("CustomizeShortkeys"));
    Close();
    NewFrame();
    frame->LoadWorkspace();
    EXPECT_EQ(itemText(ID_STATS), CString("&Stats...\tShift+Ctrl+F3"));
}

// The MDI keys typed in a focused report list, through the program's loop, maximised and restored:
// Ctrl+F6 and Ctrl+Tab step to the other report, Ctrl+Shift+Tab back, Ctrl+F4 closes the active one.
// The pad's page was clicked first, which made that page the frame's own active view.
TEST_F(MainFrmWorkspaceTest, TheMdiKeysWorkFromAFocusedReportList) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    CWnd* padPage = frame->GetPadView()->GetContainer()->GetActivePage();
    ASSERT_NE(padPage, nullptr);
    ClickCentre(padPage->m_hWnd);
    Pump();
    ASSERT_NE(frame->GetActiveView(), nullptr) << "the click on the pad made no view the frame's";
    struct Step {
        UINT vk;
        bool shift;
        int active;  // the view active after the key
    } steps[] = {{VK_F6, false, 0}, {VK_TAB, false, 1}, {VK_TAB, true, 0}};
    for (bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        BOOL isMax = FALSE;
        CMDIChildWnd* child = frame->MDIGetActive(&isMax);
        ASSERT_NE(child, nullptr);
        if (maximised != (isMax != FALSE))
            maximised ? frame->MDIMaximize(child) : frame->MDIRestore(child);
        Pump();
        views[1]->GetParentFrame()->ActivateFrame();
        views[1]->m_List.SetFocus();
        Pump();
        ASSERT_EQ(frame->GetActiveLogView(), views[1]);
        ASSERT_EQ(::GetFocus(), views[1]->m_List.m_hWnd);
        for (const Step& s : steps) {
            CtrlKey(s.vk, s.shift);
            EXPECT_EQ(frame->GetActiveLogView(), views[(size_t)s.active]) << "key " << s.vk << (s.shift ? " with Shift" : "");
            views[(size_t)s.active]->m_List.SetFocus();
            Pump();
        }
    }
    CtrlKey(VK_F4, false);
    Pump();
    EXPECT_EQ(frame->GetActiveLogView(), views[1]) << "Ctrl+F4 did not close the active report";
}

// The keys typed in a dialog stay in it: with the modeless Customize dialog holding the keyboard, Ctrl+F4
// closes no report and Ctrl+F6 / Ctrl+Tab switch none. Once the focus is back in the docked tree, the
// same keys reach the reports again.
TEST_F(MainFrmWorkspaceTest, TheMdiKeysStayInTheCustomizeDialog) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    const HWND reports[] = {views[0]->m_hWnd, views[1]->m_hWnd};
    views[1]->m_List.SetFocus();
    Pump();
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    PumpAsProgram();
    HWND dialog = ::GetActiveWindow();
    ASSERT_NE(dialog, frame->m_hWnd);
    ASSERT_EQ(GetWindowTextString(dialog), CString("Customize"));
    struct Key {
        UINT vk;
        bool shift;
    } keys[] = {{VK_F4, false}, {VK_F6, false}, {VK_TAB, false}, {VK_F6, true}, {VK_F4, false}};
    for (const Key& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.vk << (k.shift ? " with Shift" : ""));
        HWND focus = ::GetFocus();
        ASSERT_TRUE(focus == dialog || ::IsChild(dialog, focus)) << "the dialog does not have the keyboard";
        CtrlKey(k.vk, k.shift);
        ASSERT_TRUE(::IsWindow(reports[0]) && ::IsWindow(reports[1])) << "a report was closed";
        EXPECT_EQ(frame->GetActiveLogView(), views[1]);
        EXPECT_TRUE(::IsWindow(dialog));
    }
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    Pump();
    frame->SetActiveWindow();
    frame->GetTreeView()->GetTreeCtrl().SetFocus();
    Pump();
    ASSERT_EQ(::GetFocus(), frame->GetTreeView()->GetTreeCtrl().m_hWnd);
    CtrlKey(VK_F6, false);
    EXPECT_EQ(frame->GetActiveLogView(), views[0]) << "Ctrl+F6 from the tree did not switch the report";
    frame->GetTreeView()->GetTreeCtrl().SetFocus();
    Pump();
    CtrlKey(VK_F4, false);
    EXPECT_EQ(frame->GetActiveLogView(), views[1]) << "Ctrl+F4 from the tree did not close the active report";
}

// Ctrl+F4 closes the active report of three, its list focused or the tree: the report that becomes
// active takes the focus in its list (not the pad, which shows another page); a Down reaches that list.
TEST_F(MainFrmWorkspaceTest, TheReportActiveAfterTheCloseKeyTakesTheFocus) {
    const std::vector<const char*> names = {"20230502QServer7001.log", "20230502QServer7002.log",
                                            "20230502QServer7003.log"};
    std::vector<CVeltrinView*> views = ItemizedReports(names);
    ASSERT_TRUE(views[0] && views[1] && views[2]);
    auto closeKey = [] {
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
        PostKeyInput(WM_KEYDOWN, VK_F4, 1);
        PostKeyInput(WM_KEYUP, VK_F4, (LPARAM)0xC0000001);
        PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
        PumpAsProgram();
    };
    struct Case {
        const char* what;
        bool maximised;
        bool fromTree;
    } cases[] = {{"maximised, from the list", true, false}, {"restored, from the tree", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVeltrinView* closing = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(closing, nullptr);
        BOOL isMax = FALSE;
        CMDIChildWnd* child = frame->MDIGetActive(&isMax);
        if (c.maximised != (isMax != FALSE))
            c.maximised ? frame->MDIMaximize(child) : frame->MDIRestore(child);
        Pump();
        closing->m_List.SetFocus();
        Pump();
        RECT row{};
        ASSERT_TRUE(closing->m_List.GetItemRect(1, &row, LVIR_LABEL));
        SimulateClick(closing->m_List.m_hWnd, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
        PumpAsProgram();
        if (c.fromTree)
            frame->GetTreeView()->GetTreeCtrl().SetFocus();
        Pump();
        closeKey();
        Pump();
        CVeltrinView* active = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(active, nullptr);
        ASSERT_NE(active, closing) << "Ctrl+F4 did not close the active report";
        EXPECT_EQ(active->GetParentFrame()->GetActiveView(), active);
        const size_t at = (size_t)(std::find(views.begin(), views.end(), active) - views.begin());
        ASSERT_LT(at, views.size());
        EXPECT_EQ(frame->GetPadView()->GetActivePadName(), CString(names[at])) << "the pad shows another page";
        HWND focus = ::GetFocus();
        EXPECT_TRUE(focus == active->m_List.m_hWnd || ::IsChild(active->m_List.m_hWnd, focus))
            << "the focus is not in the active report's list";
        const int before = active->m_List.GetNextItem(-1, LVNI_FOCUSED);
        PostKeyInput(WM_KEYDOWN, VK_DOWN, 1);
        PostKeyInput(WM_KEYUP, VK_DOWN, (LPARAM)0xC0000001);
        PumpAsProgram();
        EXPECT_EQ(active->m_List.GetNextItem(-1, LVNI_FOCUSED), before + 1) << "Down did not reach the list";
    }
}

// Back in a report whose row was clicked and then left by Down keys, only the current row is selected:
// the clicked row is not selected again beside it.
TEST_F(MainFrmWorkspaceTest, SwitchingBackToAReportKeepsOnlyItsCurrentRowSelected) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    gxListCtrl& list = views[1]->m_List;
    ASSERT_GT(list.GetItemCount(), 6);
    list.SetFocus();
    Pump();
    RECT row{};
    ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_LABEL));
    SimulateClick(list.m_hWnd, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    PumpAsProgram();
    for (int i = 0; i < 3; ++i) {
        PostKeyInput(WM_KEYDOWN, VK_DOWN, 1);
        PostKeyInput(WM_KEYUP, VK_DOWN, (LPARAM)0xC0000001);
    }
    PumpAsProgram();
    ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 5);
    auto awayAndBack = [&] {
        frame->MDINext();
        Pump();
        ASSERT_EQ(frame->GetActiveLogView(), views[0]);
        frame->MDIPrev();
        Pump();
        ASSERT_EQ(frame->GetActiveLogView(), views[1]);
    };
    auto selected = [&] {
        std::vector<int> rows;
        for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
            rows.push_back(i);
        return rows;
    };
    awayAndBack();
    EXPECT_EQ(selected(), std::vector<int>{5});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 5);
    // A sort moves the current row; coming back selects it where it went, not the row at its old index.
    const CString record = list.GetItemText(5, 0);
    ASSERT_TRUE(list.SortTextItems(0, FALSE));
    Pump();
    const int moved = list.GetNextItem(-1, LVNI_FOCUSED);
    ASSERT_NE(moved, 5);
    ASSERT_EQ(list.GetItemText(moved, 0), record);
    awayAndBack();
    EXPECT_EQ(selected(), std::vector<int>{moved});
}

// A click on the last row the page shows whole, then another report and back: the list stays where it
// was (coming back brought the rows after the row into view, scrolling the list under the pointer).
TEST_F(MainFrmWorkspaceTest, AReportComesBackScrolledAsItWasLeft) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    frame->MDIActivate(views[0]->GetParentFrame());
    Pump();
    gxListCtrl& list = views[0]->m_List;
    const int perPage = list.GetCountPerPage();
    ASSERT_GT(list.GetItemCount(), perPage + 3);
    RECT row{};
    ASSERT_TRUE(list.GetItemRect(perPage - 1, &row, LVIR_LABEL));
    SimulateClick(list.m_hWnd, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    PumpAsProgram();
    ASSERT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), perPage - 1);
    EXPECT_EQ(list.GetTopIndex(), 0);
    frame->MDIActivate(views[1]->GetParentFrame());
    Pump();
    frame->MDIActivate(views[0]->GetParentFrame());
    PumpAsProgram();
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), perPage - 1);
}

// Tile and Cascade size every report, from a maximised one or not: the keys stay with the active report's
// list and the status bar names it (each report sized took the focus, the last one placed keeping it).
TEST_F(MainFrmWorkspaceTest, TileAndCascadeLeaveTheKeysWithTheActiveReport) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    const struct Case {
        const char* what;
        bool maximised;
        void (*arrange)(CMainFrame*);
    } cases[] = {
        {"tile from maximised", true, [](CMainFrame* f) { f->MDITile(); }},
        {"cascade from maximised", true, [](CMainFrame* f) { f->MDICascade(); }},
        {"tile", false, [](CMainFrame* f) { f->MDITile(); }},
    };
    for (const Case& c : cases) {
        for (CVeltrinView* active : views) {
            SCOPED_TRACE(std::string(c.what) + ", active " + active->m_csListKey.GetString());
            frame->MDIActivate(active->GetParentFrame());
            if (c.maximised)
                frame->MDIMaximize(active->GetParentFrame());
            else
                frame->MDIRestore(active->GetParentFrame());
            PumpAsProgram();
            c.arrange(frame);
            PumpAsProgram();
            frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
            EXPECT_EQ(frame->GetActiveLogView(), active);
            const HWND focus = ::GetFocus();
            EXPECT_TRUE(focus == active->m_List.m_hWnd || ::IsChild(active->m_List.m_hWnd, focus))
                << "the keys went to another report's list";
            EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), active->m_csListKey);
        }
    }
}

// The status bar's note that a pass was cancelled belongs to the list the pass filled: switching to a
// complete list shows "Ready", and switching back shows the note again.
TEST_F(MainFrmWorkspaceTest, TheCancelledNoteGoesAndComesBackWithItsList) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    frame->MDIActivate(views[0]->GetParentFrame());
    PumpAsProgram();
    views[0]->ShowStatusText(CLogPass::kCancelledStatus);  // as a cancelled pass ends
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(0), CString(CLogPass::kCancelledStatus));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame->MDIActivate(views[1]->GetParentFrame());
        PumpAsProgram();
        EXPECT_EQ(frame->GetStatusBar().GetPaneText(0), CString("Ready"));
        frame->MDIActivate(views[0]->GetParentFrame());
        PumpAsProgram();
        EXPECT_EQ(frame->GetStatusBar().GetPaneText(0), CString(CLogPass::kCancelledStatus));
    }
    views[0]->ShowStatusText("Ready");  // the list made again, whole
    frame->MDIActivate(views[1]->GetParentFrame());
    PumpAsProgram();
    frame->MDIActivate(views[0]->GetParentFrame());
    PumpAsProgram();
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(0), CString("Ready"));
}

// Asking the tree again for a report that is open brings that report's window forward instead of doing
// nothing the user can see; no second view is made.
TEST_F(MainFrmWorkspaceTest, AReportAskedForAgainIsBroughtForward) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1] && views[0] != views[1]);
    ASSERT_EQ(frame->GetActiveLogView(), views[1]);
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText("20230502QBroker.log"));
    tree.OnItemize();
    Pump();
    EXPECT_EQ(frame->GetActiveLogView(), views[0]);
    EXPECT_EQ(Children(frame).size(), 2u);
}

// A bar floated as an MDI window and docked again from it ("Dock window") comes back at the size it had
// docked, whatever size the MDI window took meanwhile: Tile made the tree's window nearly the whole width,
// which the tree then took docked, leaving the reports a sliver.
TEST_F(MainFrmWorkspaceTest, ABarDockedAgainFromItsMdiWindowTakesItsDockedSize) {
    WorkInLogsFolder();
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    const struct Case {
        const char* what;
        void (*arrange)(CMainFrame*, HWND);
    } cases[] = {
        {"as floated", [](CMainFrame*, HWND) {}},
        {"tiled", [](CMainFrame* f, HWND) { f->MDITile(); }},
        {"cascaded", [](CMainFrame* f, HWND) { f->MDICascade(); }},
        {"maximised", [](CMainFrame* f, HWND w) { f->MDIMaximize(CWnd::FromHandle(w)); }},
        {"sized by hand",
         [](CMainFrame*, HWND w) {
             ::SetWindowPos(w, nullptr, 0, 0, 900, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
    };
    for (COXSizeControlBar* bar :
         {(COXSizeControlBar*)frame->GetTreeView(), (COXSizeControlBar*)frame->GetPadView()}) {
        ASSERT_TRUE(bar && !bar->IsFloating());
        RECT before;
        ::GetWindowRect(bar->m_hWnd, &before);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(GetWindowTextString(bar->m_hWnd).GetString()) + ", " + c.what);
            bar->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
            Pump();
            ASSERT_TRUE(frame->IsInMDIFloat(bar));
            HWND window = bar->GetParentFrame()->m_hWnd;
            c.arrange(frame, window);
            Pump();
            ::SendMessage(window, WM_COMMAND, COXMDIChildWndSizeDock::GetDockCommand(), 0);
            Pump();
            ASSERT_FALSE(bar->IsFloating());
            RECT after;
            ::GetWindowRect(bar->m_hWnd, &after);
            EXPECT_EQ(after.right - after.left, before.right - before.left);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        }
    }
}

// F6 moves the keys from the active report to the log tree, then to the pad, then back to the report;
// Shift+F6 goes the other way, and a pane not shown is passed over.
// Without the mouse: Enter on the row the arrows moved to shows its log lines in the pad, as a click does.
TEST_F(MainFrmWorkspaceTest, EnterOnAReportRowShowsItsLinesInThePad) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[1]);
    gxListCtrl& list = views[1]->m_List;
    list.SetFocus();
    SimulateKey(VK_HOME);
    for (int i = 0; i < 6; ++i)
        SimulateKey(VK_DOWN);
    PumpAsProgram();
    ASSERT_EQ(list.GetFocusedItem(), 6);
    const long line = std::atol(list.GetItemText(6, 1).GetString());
    std::ifstream log(std::string(VELTRIN_SAMPLES) + "/20230502QServer7001.log", std::ios::binary);
    std::string text;
    for (long n = 1; n <= line && std::getline(log, text); ++n) {
    }
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(frame->GetPadView()->GetActivePadText().Find(text.c_str()), -1);
    SimulateKey(VK_RETURN);
    PumpAsProgram();
    EXPECT_GE(frame->GetPadView()->GetActivePadText().Find(text.c_str()), 0) << "line " << line;
    EXPECT_EQ(list.GetFocusedItem(), 6);
}

TEST_F(MainFrmWorkspaceTest, F6MovesTheKeysBetweenTheReportTheTreeAndThePad) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[1]);
    frame->ShowOutputBar();
    PumpAsProgram();
    HWND list = views[1]->m_List.m_hWnd;
    HWND tree = frame->GetTreeView()->GetTreeCtrl().m_hWnd;
    ASSERT_TRUE(frame->GetPadView() && frame->GetPadView()->GetContainer());
    CWnd* page = frame->GetPadView()->GetContainer()->GetActivePage();
    ASSERT_TRUE(page && ::IsWindowVisible(page->m_hWnd) && ::IsWindowVisible(tree));
    auto in = [](HWND pane) {
        const HWND f = ::GetFocus();
        return f == pane || ::IsChild(pane, f);
    };
    ::SetFocus(list);
    for (HWND next : {tree, page->m_hWnd, list}) {
        SimulateKey(VK_F6);
        PumpAsProgram();
        EXPECT_TRUE(in(next));
    }
    EXPECT_EQ(frame->GetActiveLogView(), views[1]);  // the report stays the active one
    frame->FocusNextPane(false);
    EXPECT_TRUE(in(page->m_hWnd));
    frame->FocusNextPane(false);
    EXPECT_TRUE(in(tree));

    frame->HideOutputBar();
    PumpAsProgram();
    ::SetFocus(tree);
    SimulateKey(VK_F6);
    PumpAsProgram();
    EXPECT_TRUE(in(list)) << "the hidden pad is passed over";

    // The tree floated as an MDI window behind the maximised report: F6 brings its window forward as the
    // keys go to it, and the report's again as they go on to the report.
    frame->GetTreeView()->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    PumpAsProgram();
    ASSERT_TRUE(frame->IsInMDIFloat(frame->GetTreeView()));
    frame->MDIActivate(views[1]->GetParentFrame());
    frame->MDIMaximize(views[1]->GetParentFrame());
    PumpAsProgram();
    ::SetFocus(list);
    SimulateKey(VK_F6);
    PumpAsProgram();
    EXPECT_TRUE(in(tree));
    EXPECT_EQ(frame->MDIGetActive(), frame->GetTreeView()->GetParentFrame())
        << "the tree's window stays behind";
    SimulateKey(VK_F6);
    PumpAsProgram();
    EXPECT_TRUE(in(list));
    EXPECT_EQ(frame->GetActiveLogView(), views[1]);
}

// Ctrl+F6 and a click on a tab activate another report: its list takes the keys at once.
TEST_F(MainFrmWorkspaceTest, TheReportActivatedByTheNextWindowKeyTakesTheFocus) {
    const std::vector<CVeltrinView*> views = TwoItemizedReports();
    ASSERT_TRUE(views[0] && views[1]);
    views[1]->m_List.SetFocus();
    Pump();
    ASSERT_EQ(::GetFocus(), views[1]->m_List.m_hWnd);
    frame->MDINext();
    Pump();
    EXPECT_EQ(frame->GetActiveLogView(), views[0]);
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == views[0]->m_List.m_hWnd || ::IsChild(views[0]->m_List.m_hWnd, focus))
        << "the focus is not in the activated report's list";
}
