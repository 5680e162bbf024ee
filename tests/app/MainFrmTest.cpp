#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "analysis/AppMaps.h"
#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/MyPadView.h"
#include "app/MyTreeView.h"
#include "core/PrivateMessages.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "core/RequestStrings.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "tests/support/TestRequest.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/app/RecentFileList.h"
#include "platform/framework/docview/Document.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
// Lets the tests reach the search helpers.
class TestFrame : public CMainFrame {
public:
    using CMainFrame::OpenItemizeView;
    using CMainFrame::m_customizeManager;
    using CMainFrame::SearchWithSifter;
};

class MainFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ResourceModule* m :
             {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(), &VeltrinPadResources()})
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.LoadStdProfileSettings(8);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        m_previousEnd = g_endVeltrinProcess;
        g_endVeltrinProcess = [this](int status) { ended.push_back(status); };
        g_mapLoadedLogs.RemoveAll();
    }
    void TearDown() override {
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_endVeltrinProcess = m_previousEnd;
        g_mapLoadedLogs.RemoveAll();
        for (const ResourceModule* m :
             {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(), &VeltrinPadResources()})
            RemoveResourceModule(m);
    }
    TestFrame* NewFrame() {
        frame = new TestFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        return frame;
    }
    void Close() {
        frame->SendMessage(WM_CLOSE, 0, 0);
        Pump();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
    CString Setting(const char* entry) { return app.GetProfileString("Settings", entry, "<none>"); }
    // A copy of the sample QServer log at `path` (its folder made); the path back.
    std::string CopySampleLog(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ifstream in(std::string(VELTRIN_FIXTURES) + "/../../samples/20230502QServer7001.log", std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
        return path;
    }

    TempRegistry registry;
    TempFolder dir;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    TestFrame* frame = nullptr;
    std::vector<int> ended;
    std::function<void(int)> m_previousEnd;
};

const char* const kWrittenAtStart[] = {"MinMilliseconds", "StartSqlSumRptOnT20",
                                       "LinkLowerTabWithUpperTabOnActivate", "TreeViewUseSearchOption"};
}  // namespace

TEST_F(MainFrmTest, CreatesItsBarsPanesAndTitle) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    EXPECT_TRUE(frame->GetPadView() && frame->GetPadView()->m_hWnd);
    EXPECT_TRUE(frame->GetTreeView() && frame->GetTreeView()->m_hWnd);
    CString text;
    frame->GetToolBar().GetWindowText(text);
    EXPECT_EQ(text, CString("Toolbar"));
    frame->GetWindowBar().GetWindowText(text);
    EXPECT_EQ(text, CString("Window"));
    EXPECT_EQ(frame->m_csPane0Text, CString("Ready"));
    EXPECT_EQ(frame->m_csPane3200Text, CString("LogName"));
    frame->UpdateTitle();
    frame->GetWindowText(text);
    EXPECT_EQ(text, CString("Veltrin V4.21b"));
    // Toggling a bar by its id hides and shows it.
    EXPECT_TRUE(frame->OnToggleControlBar(ID_VIEW_WINDOWBAR));
    EXPECT_FALSE(frame->GetWindowBar().IsWindowVisible());
    frame->OnToggleControlBar(ID_VIEW_WINDOWBAR);
    EXPECT_TRUE(frame->GetWindowBar().IsWindowVisible());

    // The menu lives in the menu bar, which its bar id does not hide; the frame has bitmap menus.
    COXMenuBar& menuBar = frame->GetMenuBar();
    EXPECT_EQ(GetMenu(frame->m_hWnd), nullptr);
    ASSERT_TRUE(menuBar.GetMenuHandle());
    EXPECT_EQ(menuBar.GetToolBarCtrl().GetButtonCount(), GetMenuItemCount(menuBar.GetMenuHandle()));
    RECT file{};
    menuBar.GetToolBarCtrl().GetItemRect(0, &file);
    EXPECT_GT(file.right - file.left, 20);  // wide enough for "File", laid out before the frame shows
    EXPECT_TRUE(menuBar.IsWindowVisible());
    frame->OnToggleControlBar((UINT)menuBar.GetDlgCtrlID());
    EXPECT_TRUE(menuBar.IsWindowVisible());
    EXPECT_EQ(COXBitmapMenuOrganizer::FindOrganizer(frame->m_hWnd), &frame->GetBitmapMenuOrganizer());
}

// The message pane is as wide as its text, or as its first 40 characters when the text is longer.
TEST_F(MainFrmTest, StatusPaneZeroIsSizedToItsText) {
    NewFrame();
    CStatusBar& bar = frame->GetStatusBar();
    auto extent = [&](const CString& text) {
        HDC dc = ::GetDC(bar.m_hWnd);
        HFONT font = (HFONT)bar.SendMessage(WM_GETFONT, 0, 0);
        HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, text, text.GetLength(), &size);
        SelectObject(dc, old);
        ::ReleaseDC(bar.m_hWnd, dc);
        return (int)size.cx;
    };
    const CString longText = "Analysing QServer Content for the statement histogram of every log";
    for (const CString& text : {CString("Ready"), CString("Itemizing QServer Content..."), longText}) {
        _csStatusText = text;
        frame->UpdateStatusPane0();
        UINT id = 0, style = 0;
        int width = -1;
        bar.GetPaneInfo(0, id, style, width);
        EXPECT_EQ(width, extent(text.Left(40))) << text.GetString();
        EXPECT_GT(width, 0);
        EXPECT_EQ(bar.GetPaneText(0), text);
    }
    EXPECT_LT(extent(longText.Left(40)), extent(longText));
}

TEST_F(MainFrmTest, RecentlyUsedCommandsSurviveARestart) {
    NewFrame();
    COXBitmapMenuOrganizer* organizer = &frame->GetBitmapMenuOrganizer();
    // The start-up commands are not recently used until chosen.
    EXPECT_FALSE(organizer->IsCommandRecentlyUsed(57606));
    EXPECT_FALSE(organizer->IsCommandRecentlyUsed(58114));
    organizer->AddToRecentlyUsed(57606);
    Close();
    NewFrame();
    organizer = &frame->GetBitmapMenuOrganizer();
    EXPECT_TRUE(organizer->IsCommandRecentlyUsed(57606));
    EXPECT_FALSE(organizer->IsCommandRecentlyUsed(58114));
}

TEST_F(MainFrmTest, TheTreeAndPadBarsLayoutIsSavedOnCloseAndComesBackAtTheNextStart) {
    auto width = [](CWnd* w) {
        RECT r;
        w->GetWindowRect(&r);
        return r.right - r.left;
    };
    // First start: the creation layout, the tree on the left and the pad at the bottom.
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeView* tree = frame->GetTreeView();
    CMyPadView* pad = frame->GetPadView();
    EXPECT_EQ(tree->GetSizeBarFlags(), 0x214u);
    EXPECT_EQ(pad->GetSizeBarFlags(), 0x214u);
    EXPECT_EQ((CControlBar*)tree->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ((CControlBar*)pad->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
    // The user widens the tree and floats the pad.
    tree->m_VertDockSize.cx = 260;
    frame->RecalcLayout();
    int treeWidth = width(tree);
    frame->FloatControlBar(pad, POINT{200, 220});
    Pump();
    ASSERT_TRUE(pad->IsFloating());
    RECT padFrame;
    pad->GetParentFrame()->GetWindowRect(&padFrame);
    Close();

    EXPECT_EQ(app.GetProfileInt("SizeBarState", "Version", 0), 2u);
    for (UINT id : {59522u, 59523u}) {
        CString entry;
        entry.Format("BarSize_%u", id);
        BYTE* data = nullptr;
        UINT bytes = 0;
        ASSERT_TRUE(AfxGetProfile().GetProfileBinary("SizeBarState", entry, &data, &bytes)) << (LPCTSTR)entry;
        EXPECT_EQ(bytes, 28u);
        if (id == 59523u && bytes == 28) {  // the vertical docked width, little-endian
            EXPECT_EQ(data[16] | data[17] << 8, 260);
        }
        delete[] data;
    }

    // Second start: the same layout.
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    Pump();
    tree = frame->GetTreeView();
    pad = frame->GetPadView();
    EXPECT_EQ((CControlBar*)tree->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(width(tree), treeWidth);
    ASSERT_TRUE(pad->IsFloating());
    RECT again;
    pad->GetParentFrame()->GetWindowRect(&again);
    EXPECT_EQ(again.left, padFrame.left);
    EXPECT_EQ(again.top, padFrame.top);
}

TEST_F(MainFrmTest, ThePadAndTreeCommandsHideAndShowAStackedBarWithItsTab) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyTreeView* tree = frame->GetTreeView();
    CMyPadView* pad = frame->GetPadView();
    auto* left = dynamic_cast<COXSizeDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_NE(left, nullptr);
    // The pad dropped on the tree's tab band: a stack of two, the pad's tab selected.
    frame->RecalcLayout();
    RECT band, now;
    left->GetWindowRect(&band);
    pad->GetWindowRect(&now);
    RECT drop{band.left + 10, band.bottom - 20, band.left + 10 + now.right - now.left,
              band.bottom - 20 + now.bottom - now.top};
    frame->DockControlBar(pad, left, &drop);
    frame->RecalcLayout();
    Pump();
    COXDockTabCtrl& tabs = left->m_wndDockTabCtrl;
    auto tabBars = [&] {
        std::vector<CControlBar*> out;
        for (int i = 0; i < tabs.GetItemCount(); ++i)
            out.push_back(tabs.GetTabBar(i));
        return out;
    };
    ASSERT_EQ(tabBars().size(), 2u);
    const int padTab = tabs.FindTab(pad);

    // Hidden by its command, the pad leaves the stack: the tree shows alone, untabbed.
    frame->SendMessage(WM_COMMAND, ID_VIEW_PADBAR, 0);
    Pump();
    EXPECT_FALSE(pad->IsWindowVisible());
    EXPECT_TRUE(tree->IsWindowVisible());
    EXPECT_TRUE(tabBars().empty());
    // Shown again, it takes its tab back, selected, over the tree.
    frame->SendMessage(WM_COMMAND, ID_VIEW_PADBAR, 0);
    Pump();
    ASSERT_EQ(tabBars().size(), 2u);
    EXPECT_EQ(tabs.FindTab(pad), padTab);
    EXPECT_EQ(tabs.GetCurSel(), padTab);
    EXPECT_TRUE(pad->IsWindowVisible());
    EXPECT_FALSE(tree->IsWindowVisible());
}

TEST_F(MainFrmTest, PlacementIsSavedOnCloseAndRestoredAtTheNextStart) {
    // First start: nothing saved, nothing of the four values written.
    NewFrame();
    EXPECT_FALSE(frame->ShowWithSavedPlacement(SW_SHOWNORMAL));
    for (const char* entry : kWrittenAtStart)
        EXPECT_EQ(Setting(entry), CString("<none>")) << entry;
    frame->SetWindowPos(nullptr, 30, 40, 700, 500, SWP_NOZORDER);
    Close();
    EXPECT_EQ(ended, std::vector<int>{0});
    CString saved = Setting("WindowPos");
    EXPECT_EQ(saved.Left(4), CString("0,1,"));
    EXPECT_NE(saved.Find(",30,40,730,540"), -1) << (LPCTSTR)saved;

    // Second start: the same rectangle, and the four values written back with their defaults.
    NewFrame();
    EXPECT_TRUE(frame->ShowWithSavedPlacement(SW_SHOWNORMAL));
    RECT r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.bottom, 540);
    EXPECT_EQ(app.GetProfileInt("Settings", "MinMilliseconds", -1), 4u);
    EXPECT_EQ(app.GetProfileInt("Settings", "TreeViewUseSearchOption", -1), 1u);
    // A maximised frame stores flags 2.
    frame->ShowWindow(SW_MAXIMIZE);
    Close();
    EXPECT_EQ(Setting("WindowPos").Left(4), CString("2,3,"));

    // A placement saved minimised comes back normal.
    app.WriteProfileString("Settings", "WindowPos", "0,2,-1,-1,-1,-1,10,10,400,300");
    NewFrame();
    EXPECT_TRUE(frame->ShowWithSavedPlacement(SW_SHOWNORMAL));
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_FALSE(frame->IsZoomed());
    // A damaged value counts as none.
    app.WriteProfileString("Settings", "WindowPos", "0,1,2,3");
    EXPECT_FALSE(frame->ShowWithSavedPlacement(SW_SHOWNORMAL));
}

TEST_F(MainFrmTest, SavePadAsWritesTheActivePageOrSaysThereIsNothing) {
    NewFrame();
    std::vector<CString> offered;
    CString target = (dir / "out.txt").c_str();
    auto previous = g_choosePadSaveFile;
    g_choosePadSaveFile = [&](LPCTSTR name, CString& path) {
        offered.push_back(name);
        path = target;
        return TRUE;
    };
    frame->SendMessage(WM_SAVEPADAS, 0, 0);  // the empty "Output" page
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString("Nothing in the Edit Pane to Save!"));
    EXPECT_EQ(boxes.Calls()[0].type & MB_ICONINFORMATION, (UINT)MB_ICONINFORMATION);

    frame->AddPadPage("20230502QBroker.log");
    frame->ReplacePadPageText("20230502QBroker.log", "line 1\r\nline 2\r\n");
    frame->SendMessage(WM_SAVEPADAS, 0, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], CString("20230502QBroker.txt"));
    EXPECT_EQ(ReadFileBytes(target.GetString()), "line 1\r\nline 2\r\n");

    boxes.Clear();
    target = (dir / "no/such/folder/out.txt").c_str();
    frame->SendMessage(WM_SAVEPADAS, 0, 0);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].type & MB_ICONSTOP, (UINT)MB_ICONSTOP);
    g_choosePadSaveFile = previous;
}

TEST_F(MainFrmTest, FindInTreeWritesTheListFileAndStartsSifter) {
    NewFrame();
    HObj broker;
    broker.m_csName = "20230502QBroker.log";
    broker.m_csServerList = "20230502QServer7003>20230502075957|20230502QServer7002>20230502075957|";
    g_mapLoadedLogs.Add("20230502QBroker.log", broker);
    HObj other;
    other.m_csName = "abcQBroker.log";
    g_mapLoadedLogs.Add("abcQBroker.log", other);
    PublishTestRequest([&](ReportRequest& req) { req.baseFolder = dir.Path().c_str(); });
    std::vector<CString> started;
    auto previous = g_launchSifter;
    g_launchSifter = [&](LPCTSTR line) {
        started.push_back(line);
        return 1;
    };
    EXPECT_TRUE(frame->SearchWithSifter("select a|b"));
    EXPECT_EQ(ReadFileBytes(dir / "_FF_.lst"),
              "20230502QBroker.log,20230502QServer7003.log,20230502QServer7002.log,abcQBroker.log,");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], CString("Sifter BASEPATH=") + dir.Path().c_str() +
                              "|FILEMASK=_FF_.lst|FINDTEXT=select a|b|SUBDIRS=N|EXECNOW=Y|");
    // An unwritable folder: no list, no start.
    PublishTestRequest([&](ReportRequest& req) { req.baseFolder = (dir / "missing").c_str(); });
    EXPECT_FALSE(frame->SearchWithSifter("x"));
    EXPECT_EQ(started.size(), 1u);
    g_launchSifter = previous;
}

TEST_F(MainFrmTest, EachImportOpensAChildFrameWithAReportViewNamedAfterIt) {
    NewFrame();
    // What the report opened before left in the request.
    PublishTestRequest([&](ReportRequest& req) {
        req.reportName = "";
        req.listKey = "20230502QBroker.log";
        req.reportType = "QBROKERITEMIZE";
    });
    std::vector<CView*> views;
    std::vector<CString> names;
    for (int i = 0; i < 2; ++i) {
        CString name;
        name.Format("Import_%d", g_nImportCount + 1);
        frame->SendMessage(WM_COMMAND, ID_IMPORT, 0);
        CView* view = frame->GetActiveLogView();
        ASSERT_NE(view, nullptr) << name.GetString();
        EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CVeltrinView)));
        EXPECT_TRUE(view->GetParentFrame()->IsKindOf(RUNTIME_CLASS(CChildFrame)));
        EXPECT_EQ(view->GetDocument()->GetTitle(), name);
        EXPECT_EQ(static_cast<CVeltrinView*>(view)->m_csListKey, name);
        views.push_back(view);
        names.push_back(name);
    }
    // The second import is a report of its own beside the first, each with its pad page.
    EXPECT_NE(views[0], views[1]);
    EXPECT_NE(views[0]->GetDocument(), views[1]->GetDocument());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(frame->IsPadPage(names[i])) << names[i].GetString();
        EXPECT_EQ(frame->FindDocumentView(names[i]), views[i]) << names[i].GetString();
    }
}

namespace {
TEST_F(MainFrmTest, TreeCommandsReachTheirViewsThroughTheFrame) {
    MSG stale;  // messages an earlier test left for windows now gone
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    NewFrame();
    std::string log = CopySampleLog(dir / "20230502QServer7001.log");
    frame->GetTreeView()->PopulateTreeEx(log.c_str());
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));

    // Goto Line in List: the itemize view opens, fills and shows the row of that line.
    {
        ModalSteps modal;
        modal.Start({[](HWND dlg) { ::SetDlgItemText(dlg, IDC_GOTO_LINE, "5"); },
                     [](HWND dlg) { ::SendMessage(dlg, WM_COMMAND, IDOK, 0); }});
        tree.OnGotoLineInList();
    }
    Pump();
    auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_csListKey, CString("20230502QServer7001.log"));
    ASSERT_GT(view->m_List.GetItemCount(), 1);
    int selected = view->m_List.GetNextSelected(-1);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(view->m_List.GetItemText(selected, 1), CString("5"));
    EXPECT_EQ(view->m_csLastNav, CString("WM_GOTOLINE"));

    // A time analysis, then its view closed and the analysis asked for again: "Use Existing" loads the
    // report log into a view of its own.
    tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
    tree.OnRunTAServer();
    Pump();
    auto* ta = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(ta, nullptr);
    EXPECT_EQ(ta->m_csListKey, CString("20230502QServer7001.log_TA"));
    const int rows = ta->m_List.GetItemCount();
    ASSERT_GT(rows, 0);
    // A row's follow-up report: the frame opens its view while the request waits, then hands it the
    // request back with the message.
    PublishTestRequest([&](ReportRequest& req) {
        req.reportName = "XACT_TA_T20SQL1";
        req.listKey = "XACT_TA_T20SQL1";
        req.action = "RUNXACTREPORT";
        req.command = "NAME=20230502QServer7001.log|TYPE=SUBITEM|EXE=1";
    });
    frame->SendMessage(WM_RUNXACTREPORT, 0, 0);
    auto* followUp = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->m_csListKey, CString("XACT_TA_T20SQL1"));
    EXPECT_EQ(PublishedRequest().command, CString("NAME=20230502QServer7001.log|TYPE=SUBITEM|EXE=1"));
    EXPECT_FALSE(PublishedRequest().startsSeries);
    frame->FindDocumentView("20230502QServer7001.log_TA");
    ta->GetParentFrame()->DestroyWindow();
    Pump();
    EXPECT_FALSE(frame->IsPadPage("20230502QServer7001.log_TA"));
    {
        ModalSteps modal;
        modal.Start({ModalSteps::ClickItem(IDC_USE_EXISTING)});
        tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
        tree.OnRunTAServer();
    }
    Pump();
    auto* reused = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->m_csListKey, CString("20230502QServer7001_TA"));
    EXPECT_EQ(reused->m_List.GetItemCount(), rows);
}

// An import hides the pad for the list it fills (also when the import is cancelled); a click on a row that
// has log lines to show brings it back, also in a report log taken with "Use Existing" while it was hidden.
TEST_F(MainFrmTest, ImportsAndExistingReportsHideThePadUntilARowIsClicked) {
    MSG stale;
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::string log = CopySampleLog(dir / "20230502QServer7001.log");
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyPadView* pad = frame->GetPadView();
    ASSERT_TRUE(pad->IsVisible());

    {
        ModalSteps modal;
        modal.Start({ModalSteps::ClickItem(IDCANCEL)});
        frame->SendMessage(WM_COMMAND, ID_IMPORT, 0);
        Pump();
    }
    EXPECT_FALSE(pad->IsVisible()) << "after a cancelled import";

    frame->ShowOutputBar();  // each step on its own
    frame->GetTreeView()->PopulateTreeEx(log.c_str());
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
    tree.OnRunTAServer();
    Pump();
    auto* ta = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(ta, nullptr);
    ta->GetParentFrame()->DestroyWindow();
    Pump();
    frame->HideOutputBar();
    {
        ModalSteps modal;
        modal.Start({ModalSteps::ClickItem(IDC_USE_EXISTING)});
        tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
        tree.OnRunTAServer();
    }
    Pump();
    auto* reused = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(reused, nullptr);
    ASSERT_EQ(reused->m_csListKey, CString("20230502QServer7001_TA"));
    EXPECT_FALSE(pad->IsVisible()) << "after Use Existing";
    ASSERT_GT(reused->m_List.GetItemCount(), 0);
    reused->OnShowListItem(0, TRUE);
    Pump();
    EXPECT_TRUE(pad->IsVisible()) << "after a row click";
}

// A report read back with "Use Existing" is named after the log's title, a new run after its name: with the
// first open, a run asks again and can open the second beside it. Across folders of logs of one name the
// open report is the other file's: a run never takes it for its own, and "Use Existing" on it is refused,
// naming the other log's path once.
TEST_F(MainFrmTest, TimeAnalysisTakesAnOpenReportOnlyOfItsOwnLogFile) {
    MSG stale;
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    const std::string a = CopySampleLog(dir / "A/20230502QServer7001.log");
    const std::string b = CopySampleLog(dir / "B/20230502QServer7001.log");
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    auto run = [&](int answer) {
        {
            ModalSteps modal;
            if (answer)
                modal.Start({ModalSteps::ClickItem(answer)});
            tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
            tree.OnRunTAServer();
        }
        Pump();
        return dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    };
    frame->GetTreeView()->PopulateTreeEx(a.c_str());
    CVeltrinView* first = run(0);
    ASSERT_NE(first, nullptr);
    first->GetParentFrame()->DestroyWindow();
    Pump();
    CVeltrinView* reused = run(IDC_USE_EXISTING);
    ASSERT_NE(reused, nullptr);
    ASSERT_EQ(reused->m_csListKey, CString("20230502QServer7001_TA"));

    // The read-back report open: the run asks, and a new one opens beside it.
    CVeltrinView* fresh = run(IDC_GENERATE_NEW);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_csListKey, CString("20230502QServer7001.log_TA"));
    EXPECT_NE(fresh, reused);
    EXPECT_TRUE(frame->IsPadPage("20230502QServer7001_TA"));
    fresh->GetParentFrame()->DestroyWindow();
    Pump();

    // B's log of the same name, A's read-back report still open.
    tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
    tree.OnRemove();
    boxes.Clear();
    frame->GetTreeView()->PopulateTreeEx(b.c_str());
    ASSERT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text.GetString();
    CVeltrinView* ofB = run(0);  // no report log beside B's log: a new run of B's, unasked
    ASSERT_NE(ofB, nullptr);
    EXPECT_NE(ofB, reused);
    EXPECT_EQ(ofB->m_csBaseFolder, CString((dir / "B").c_str()));
    ofB->GetParentFrame()->DestroyWindow();
    Pump();

    // B's report log now there: "Use Existing" would name A's open view; refused, naming A's log.
    boxes.Clear();
    CVeltrinView* shown = run(IDC_USE_EXISTING);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string said = boxes.Calls()[0].text.GetString();
    EXPECT_EQ(said.find("A report of a log of the same name from another folder is open:\n" + a + "\n"), 0u)
        << said;
    EXPECT_EQ(shown, reused);
    EXPECT_EQ(reused->m_csBaseFolder, CString((dir / "A").c_str()));
}

// "Use Existing" leaves the pad as it was, shown or hidden, and a shown pad stays for the checks after it.
TEST_F(MainFrmTest, UseExistingLeavesThePadAsItWas) {
    MSG stale;
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    std::string log = CopySampleLog(dir / "20230502QServer7001.log");
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->LoadWorkspace();
    CMyPadView* pad = frame->GetPadView();
    frame->GetTreeView()->PopulateTreeEx(log.c_str());
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    auto check = [&](int answer) {
        if (CView* open = frame->GetActiveLogView())
            open->GetParentFrame()->DestroyWindow();
        Pump();
        {
            ModalSteps modal;
            if (answer)
                modal.Start({ModalSteps::ClickItem(answer)});
            tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
            tree.OnRunTICServer();
        }
        Pump();
        auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        return view ? view->m_List.GetItemCount() : -1;
    };
    ASSERT_GT(check(0), 0);  // no question yet: the first check makes the report log
    ASSERT_TRUE(pad->IsVisible());
    ASSERT_GT(check(IDC_USE_EXISTING), 0);
    EXPECT_TRUE(pad->IsVisible()) << "shown before Use Existing";
    ASSERT_GT(check(IDC_GENERATE_NEW), 0);
    EXPECT_TRUE(pad->IsVisible()) << "after a new check";
    frame->HideOutputBar();
    ASSERT_GT(check(IDC_USE_EXISTING), 0);
    EXPECT_FALSE(pad->IsVisible()) << "hidden before Use Existing";
}

// A report shows the file at its own folder: a same-named log from another folder is refused while a
// report of the first one is open, and once that is closed it loads and its itemize shows its own rows.
TEST_F(MainFrmTest, AReportOfALogIsNeverShownForItsNamesakeFromAnotherFolder) {
    MSG stale;
    while (PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    const std::string a = CopySampleLog(dir / "A/20230502QServer7001.log");
    const std::string b = dir.Write("B/20230502QServer7001.log",
                                    "2023/05/02 09:00:05.000 | Start LOGIN /pt_QClient://X\n"
                                    "2023/05/02 09:00:05.100 | End LOGIN /pt_QClient://X\n");
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    CMyTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    auto itemize = [&] {
        tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
        tree.OnItemize();
        Pump();
        return dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    };
    frame->GetTreeView()->PopulateTreeEx(a.c_str());
    CVeltrinView* viewA = itemize();
    ASSERT_NE(viewA, nullptr);
    const int rowsA = viewA->m_List.GetItemCount();
    ASSERT_GT(rowsA, 2);

    // A's log leaves the tree, its report stays open: B is refused, naming both.
    tree.SetCurrentItem(tree.FindItemByText("20230502QServer7001.log"));
    tree.OnRemove();
    boxes.Clear();
    frame->GetTreeView()->PopulateTreeEx(b.c_str());
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_NE(std::string(boxes.Calls()[0].text.GetString()).find(a + "\n"), std::string::npos);
    EXPECT_NE(std::string(boxes.Calls()[0].text.GetString()).find(b + "\n"), std::string::npos);
    EXPECT_EQ(g_mapLoadedLogs.GetCount(), 0);

    // A's report closed: B loads, and its itemize is a view of B's file.
    viewA->GetParentFrame()->DestroyWindow();
    Pump();
    boxes.Clear();
    frame->GetTreeView()->PopulateTreeEx(b.c_str());
    EXPECT_TRUE(boxes.Calls().empty());
    CVeltrinView* viewB = itemize();
    ASSERT_NE(viewB, nullptr);
    EXPECT_EQ(viewB->m_csBaseFolder, CString((dir / "B").c_str()));
    EXPECT_EQ(viewB->m_List.GetItemCount(), 2);

    // A's log at a line asked for while B's report shows (as a row of a QBroker report of folder A asks):
    // refused, naming both files; B's report stays as it was.
    boxes.Clear();
    viewB->m_List.DeselectAll();
    PublishTestRequest([&](ReportRequest& req) {
        req.reportName = "20230502QServer7001.log";
        req.itemKind = "SUBITEM";
        req.baseFolder = (dir / "A").c_str();
    });
    _csGotoLogLine = "2";
    PublishTestRequest([&](ReportRequest& req) {
        req.command = "NAME=20230502QServer7001.log|TYPE=SUBITEM|EXE=QSVRITEMIZE|SEARCH=";
    });
    frame->SendMessage(WM_GOTOLINEREQUEST, 0, 0);
    Pump();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const std::string said = boxes.Calls()[0].text.GetString();
    EXPECT_NE(said.find(b + "\n"), std::string::npos) << said;
    EXPECT_EQ(said.substr(said.size() - a.size()), a) << said;
    EXPECT_EQ(frame->GetActiveLogView(), viewB);
    EXPECT_EQ(viewB->m_List.GetNextSelected(-1), -1);
    EXPECT_EQ(viewB->m_List.GetItemCount(), 2);
}
}  // namespace
TEST_F(MainFrmTest, FindInTreeSearchesTheLogsItselfForATextWithABar) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    const std::string sentTo = "Action : sent to /pt_QServer://APPSRV1/";
    std::string broker =
        dir.Write("20230502QBroker.log", "HandleServerRequest(): On Request - 07:59:57\n" + sentTo + "1\n" +
                                             sentTo + "2\nselect a|b from t\n");
    dir.Write("20230502QServer1.log", "2023/05/02 08:00:05.000 QServer | select a|b from t\n");
    dir.Write("20230502QServer2.log", "2023/05/02 08:00:06.000 QServer | select a from t\n");
    // A report log holding the text is no log of the tree.
    dir.Write("20230502QServer1_TA.log", "select a|b from t\n");
    frame->GetTreeView()->PopulateTreeEx(broker.c_str());
    Pump();
    // Sifter is chosen, but its line would cut the text at the bar.
    app.WriteProfileInt("Settings", "TreeViewUseSearchOption", 1);
    std::vector<CString> started;
    auto previous = g_launchSifter;
    g_launchSifter = [&](LPCTSTR line) {
        started.push_back(line);
        return 1;
    };
    auto find = [&](const char* text) {
        ModalSteps steps;
        steps.Start({[text](HWND dialog) { SetDlgItemText(dialog, IDC_FIND_TEXT, text); },
                     ModalSteps::ClickItem(IDOK)});
        frame->OnFindInTree();
        Pump();
    };

    find("a|b");
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(frame->IsPadPage("20230502QBroker.log"));
    EXPECT_TRUE(frame->IsPadPage("20230502QServer1.log"));
    EXPECT_FALSE(frame->IsPadPage("20230502QServer2.log"));
    EXPECT_FALSE(frame->IsPadPage("20230502QServer1_TA.log"));
    auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_csListKey, CString("20230502QServer1.log"));
    for (const auto& call : boxes.Calls())
        EXPECT_NE(call.text, CString("End of TreeView Search."));

    // Without the setting Sifter runs, as the options dialog shows it.
    app.WriteProfileString("Settings", "TreeViewUseSearchOption", nullptr);
    boxes.Clear();
    find("nowhere at all");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].Find("FINDTEXT=nowhere at all|"), started[0].Find("FINDTEXT="));
    EXPECT_GT(started[0].Find("FINDTEXT="), 0);
    started.clear();

    // The internal search chosen; found nowhere: said once, and no report more.
    app.WriteProfileInt("Settings", "TreeViewUseSearchOption", 0);
    boxes.Clear();
    find("nowhere at all");
    ASSERT_FALSE(boxes.Calls().empty());
    EXPECT_EQ(boxes.Calls().back().text, CString("End of TreeView Search."));
    EXPECT_EQ(boxes.Calls().back().type & MB_ICONINFORMATION, (UINT)MB_ICONINFORMATION);
    EXPECT_FALSE(frame->IsPadPage("20230502QServer2.log"));
    EXPECT_TRUE(started.empty());
    g_launchSifter = previous;
}

// The View menu's bar items are checked while their bar shows, whichever way it was hidden.
TEST_F(MainFrmTest, TheViewMenuChecksTheBarsThatShow) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    struct CheckOf : CCmdUI {
        void SetCheck(int on) override { checked = on; }
        int checked = -1;
    };
    auto checked = [&](UINT id) {
        CheckOf state;
        state.m_nID = id;
        state.DoUpdate(frame, TRUE);
        return state.checked;
    };
    for (UINT id : {(UINT)ID_VIEW_WINDOWBAR, (UINT)ID_VIEW_PADBAR, (UINT)ID_VIEW_TREEBAR}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(checked(id), 1);
        frame->OnToggleControlBar(id);
        EXPECT_EQ(checked(id), 0);
        frame->OnToggleControlBar(id);
        EXPECT_EQ(checked(id), 1);
    }
    frame->HideOutputBar();
    EXPECT_EQ(checked(ID_VIEW_PADBAR), 0);
}

TEST_F(MainFrmTest, AReportOpenedByGotoLogOrFindInListHasItsOwnKey) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    dir.Write("20230502QBroker.log", "HandleServerRequest(): On Request - 07:59:57 ID  : x\n");
    dir.Write("20230502QServer1.log", "2023/05/02 08:00:05.000 | Start LOGIN /pt_QClient://X\n"
                                      "2023/05/02 08:00:05.100 | End LOGIN /pt_QClient://X\n");
    dir.Write("20230502QServer2.log", "2023/05/02 08:00:06.000 | Start PAYMENT /pt_QClient://Y\n");
    // The QBroker log's itemize is open and its request is the one in force.
    frame->OpenItemizeView(ReportRequest::Itemize("20230502QBroker.log", "QBROKER", "ROOTITEM", dir.Path().c_str()));
    Pump();
    auto* broker = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(broker, nullptr);
    ASSERT_EQ(broker->m_csListKey, CString("20230502QBroker.log"));

    // Each way names only the log it opens, as its sender does; the list key and layout in force are the
    // QBroker report's.
    struct Case {
        const char* log;
        std::function<void()> open;
    } cases[] = {
        {"20230502QServer1.log",
         [&] {
             PublishTestRequest([&](ReportRequest& req) {
                 req.reportName = "20230502QServer1.log";
                 req.itemKind = "SUBITEM";
             });
             _csGotoLogLine = "2";
             PublishTestRequest([&](ReportRequest& req) {
                 req.command = "NAME=20230502QServer1.log|TYPE=SUBITEM|EXE=QSVRITEMIZE|SEARCH=";
             });
             frame->SendMessage(WM_GOTOLINEREQUEST, 0, 0);
         }},
        {"20230502QServer2.log",
         [&] {
             PublishTestRequest([&](ReportRequest& req) {
                 req.reportName = "20230502QServer2.log";
                 req.logType = "QSERVER";
             });
             // The user is in the tree's own window: no report list is active.
             CMyTreeView* tree = frame->GetTreeView();
             tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
             Pump();
             frame->MDIActivate(tree->GetParentFrame());
             Pump();
             ASSERT_EQ(dynamic_cast<CVeltrinView*>(frame->GetActiveLogView()), nullptr);
             ModalSteps steps;
             steps.Start({[](HWND dialog) { SetDlgItemText(dialog, IDC_FIND_TEXT, "PAYMENT"); },
                          ModalSteps::ClickItem(IDOK)});
             frame->OnFindInList();
         }},
    };
    for (const Case& c : cases) {
        PublishTestRequest([&](ReportRequest& req) {
            req.listKey = "20230502QBroker.log";
            req.reportType = "QBROKERITEMIZE";
        });
        c.open();
        Pump();
        auto* view = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
        ASSERT_NE(view, nullptr) << c.log;
        ASSERT_NE(view, broker) << c.log;
        EXPECT_EQ(view->m_csListKey, CString(c.log));
        EXPECT_EQ(view->m_csLayout, CString("QSVRITEMIZE")) << c.log;
        EXPECT_GT(view->m_List.GetItemCount(), 0) << c.log;
        EXPECT_TRUE(frame->IsPadPage(c.log));
        // Closing it takes its own pad page only.
        view->GetParentFrame()->DestroyWindow();
        Pump();
        EXPECT_FALSE(frame->IsPadPage(c.log));
        EXPECT_TRUE(frame->IsPadPage("20230502QBroker.log")) << c.log;
        EXPECT_EQ(broker->m_csListKey, CString("20230502QBroker.log"));
    }
}

// Find in List searches the report list the user looks at, not the log last selected in the tree (whose
// list is open behind it): the active list keeps the focus and its hit is selected.
TEST_F(MainFrmTest, FindInListSearchesTheActiveReportList) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    dir.Write("20230502QServer1.log", "2023/05/02 08:00:05.000 | Start LOGIN /pt_QClient://X\n"
                                      "2023/05/02 08:00:05.100 | End LOGIN /pt_QClient://X\n");
    dir.Write("20230502QServer2.log", "2023/05/02 08:00:06.000 | Start PAYMENT /pt_QClient://Y\n");
    frame->OpenItemizeView(ReportRequest::Itemize("20230502QServer2.log", "QSERVER", "SUBITEM", dir.Path().c_str()));
    Pump();
    frame->OpenItemizeView(ReportRequest::Itemize("20230502QServer1.log", "QSERVER", "SUBITEM", dir.Path().c_str()));
    Pump();
    auto* active = dynamic_cast<CVeltrinView*>(frame->GetActiveLogView());
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->m_csListKey, CString("20230502QServer1.log"));
    ASSERT_GT(active->m_List.GetItemCount(), 0);
    ASSERT_TRUE(frame->IsPadPage("20230502QServer2.log"));
    // The tree's selected log is the other one.
    PublishTestRequest([&](ReportRequest& req) {
        req.reportName = "20230502QServer2.log";
        req.logType = "QSERVER";
        req.itemKind = "SUBITEM";
    });
    ModalSteps steps;
    steps.Start({[](HWND dialog) { SetDlgItemText(dialog, IDC_FIND_TEXT, "LOGIN"); }, ModalSteps::ClickItem(IDOK)});
    frame->OnFindInList();
    Pump();
    EXPECT_EQ(frame->GetActiveLogView(), active);
    EXPECT_GE(active->m_List.GetNextSelected(-1), 0);
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text.GetString();
}

TEST_F(MainFrmTest, CustomizeIsEnabledAndTwiceMakesOneDialogOwnedByTheFrame) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    struct StateOf : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = -1;
    } state;
    state.m_nID = ID_CUSTOMIZE;
    state.DoUpdate(frame, TRUE);
    EXPECT_EQ(state.enabled, TRUE);

    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    HWND dialog = frame->m_customizeManager.GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(dialog));
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), frame->m_hWnd);
    EXPECT_EQ(::GetActiveWindow(), dialog);
    EXPECT_EQ(GetWindowTextString(dialog), CString("Customize"));

    frame->SetActiveWindow();
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    EXPECT_EQ(frame->m_customizeManager.GetSafeHwnd(), dialog);
    EXPECT_EQ(::GetActiveWindow(), dialog);

    frame->m_customizeManager.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(dialog));
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    EXPECT_TRUE(::IsWindow(frame->m_customizeManager.GetSafeHwnd()));
}

// Only a log the tree took is a recent file; once the last report is closed the status bar names no
// report and no record count.
TEST_F(MainFrmTest, RecentFilesAndStatusPanesFollowWhatIsOpen) {
    // Opening a log makes its folder the working directory: the test's own comes back at its end.
    struct KeepWorkingDirectory {
        std::filesystem::path path = std::filesystem::current_path();
        ~KeepWorkingDirectory() { std::filesystem::current_path(path); }
    } keep;
    NewFrame();
    auto recent = [&] {
        std::vector<CString> out;
        for (int i = 0; i < app.m_pRecentFileList->GetSize(); ++i)
            if (!(*app.m_pRecentFileList)[i].IsEmpty())
                out.push_back((*app.m_pRecentFileList)[i]);
        return out;
    };
    const std::string empty = dir.Write("a/20230501QBroker.log", "");
    const std::string binary = dir.Write("b/20230501QBroker.log", std::string("\x01\x02\x00\x7f\r\n", 6));
    for (const std::string& refused : {empty, binary}) {
        boxes.Clear();
        EXPECT_FALSE(MyShellFileOpen(refused.c_str())) << refused;
        EXPECT_EQ(boxes.Calls().size(), 1u) << refused;  // the refusal, said once
        EXPECT_TRUE(recent().empty()) << refused;
    }
    const std::string broker = dir.Write("c/20230502QBroker.log",
                                         "2023/05/02 07:59:57.000 QBroker | QBroker 9.0 starting\r\n"
                                         "HandleServerRequest(): On Request - 07:59:57\r\n");
    EXPECT_TRUE(MyShellFileOpen(broker.c_str()));
    EXPECT_EQ(recent(), std::vector<CString>{CString(broker.c_str())});

    // Two reports open; the panes name the active one until the last is closed.
    frame->ShowWindow(SW_SHOW);
    std::vector<CView*> views;
    for (const char* log : {"20230502QServer1.log", "20230502QServer2.log"}) {
        dir.Write(std::string("c/") + log, "2023/05/02 08:00:05.000 | Start LOGIN /pt_QClient://X\n");
        frame->OpenItemizeView(ReportRequest::Itemize(log, "QSERVER", "ROOTITEM", (dir / "c").c_str()));
        Pump();
        views.push_back(frame->GetActiveLogView());
        ASSERT_NE(views.back(), nullptr) << log;
    }
    EXPECT_EQ(frame->m_csPane3200Text, CString("20230502QServer2.log"));
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(2), CString(" Records: 1"));
    views[1]->GetParentFrame()->DestroyWindow();
    Pump();
    EXPECT_EQ(frame->m_csPane3200Text, CString("20230502QServer1.log"));
    views[0]->GetParentFrame()->DestroyWindow();
    Pump();
    EXPECT_EQ(frame->m_csPane3200Text, CString("LogName"));
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), CString("LogName"));
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(2), CString(""));
}
