#include "app/MainFrm.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/ReportKind.h"
#include "app/MyPadView.h"
#include "app/MyTreeView.h"
#include "app/StatsDlg.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDialogs.h"
#include "app/VeltrinView.h"
#include "app/print/PrintEngineImpl.h"
#include "core/Launcher.h"
#include "core/LogNames.h"
#include "guilib/frame/OXSzMiniDockFrmWnd.h"
#include "guilib/frame/OXTabViewContainer.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "guilib/frame/OXWorkspaceState.h"
#include "platform/base/JoinPath.h"
#include "platform/base/Process.h"
#include "platform/base/Registry.h"
#include "platform/framework/dialogs/FileDialog.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/docview/Document.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/user/Clipboard.h"
#include "res/veltrin/resource.h"

std::function<BOOL(LPCTSTR defaultName, CString& path)> g_choosePadSaveFile = [](LPCTSTR defaultName,
                                                                                 CString& path) {
    CFileDialog dialog(FALSE, "*.txt", defaultName, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
};

std::function<int(LPCTSTR commandLine)> g_launchSifter = [](LPCTSTR commandLine) {
    return LaunchWinAppFg(commandLine);
};

namespace {
const char kSettings[] = "Settings";
const UINT kIndicators[] = {ID_SEPARATOR,      ID_INDICATOR_LOGNAME, ID_INDICATOR_RECORDS,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM,     ID_INDICATOR_SCRL};
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, COXMDIFrameWndSizeDock)

BEGIN_MESSAGE_MAP(CMainFrame, CMainFrameBase)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_PAINT()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_EDIT_FIND, OnFindInTree)
ON_COMMAND(ID_FIND_IN_LIST, OnFindInList)
ON_COMMAND(ID_EDIT_REPEAT, OnFindNext)
ON_COMMAND(ID_OPTIONS, OnOptions)
ON_COMMAND(ID_TOGGLE_OUTPUT_PAD, OnToggleOutputPad)
ON_COMMAND(ID_HIDE_OUTPUT_PAD, OnHideOutputPad)
ON_COMMAND_EX(ID_SAVE_COLUMN_LAYOUT, OnSendViewAction)
ON_COMMAND_EX(ID_EXPORT_LIST, OnSendViewAction)
ON_COMMAND(ID_CUSTOMIZE, OnCustomize)
ON_COMMAND(ID_IMPORT, OnImport)
ON_COMMAND(ID_STATS, OnStats)
ON_COMMAND(ID_EDIT_COPY, OnCopyPad)
ON_COMMAND(ID_RUN_T20_ENTIRE_TREE, OnRunT20OnEntireTree)
ON_COMMAND(ID_RUN_TA_ENTIRE_TREE, OnRunTAOnEntireTree)
ON_COMMAND(ID_RUN_TIC_ENTIRE_TREE, OnRunTICOnEntireTree)
ON_COMMAND_EX_RANGE(ID_VIEW_BARS_FIRST, ID_VIEW_BARS_LAST, OnToggleControlBar)
ON_COMMAND_EX(ID_VIEW_PADBAR, OnToggleControlBar)
ON_COMMAND_EX(ID_VIEW_TREEBAR, OnToggleControlBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_WINDOWBAR, OnUpdateBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_PADBAR, OnUpdateBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TREEBAR, OnUpdateBarMenu)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_LOGNAME, OnUpdateLogNamePane)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_RECORDS, OnUpdateRecordsPane)
ON_UPDATE_COMMAND_UI(ID_RUN_T20_ENTIRE_TREE, OnUpdateNeedsLoadedLog)
ON_UPDATE_COMMAND_UI(ID_RUN_TA_ENTIRE_TREE, OnUpdateNeedsLoadedLog)
ON_UPDATE_COMMAND_UI(ID_RUN_TIC_ENTIRE_TREE, OnUpdateNeedsLoadedLog)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnPrintPreview)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdatePrintPreview)
ON_UPDATE_COMMAND_UI(ID_FILE_PAGE_SETUP, OnUpdateGreyed)
ON_MESSAGE(WM_VIEWDATA, OnViewData)
ON_MESSAGE(WM_GOTOLINE, OnTreeItemRequest)
ON_MESSAGE(WM_GOTOLINEREQUEST, OnGotoLineRequest)
ON_MESSAGE(WM_LOGNOTAVAILABLE, OnLogNotAvailable)
ON_MESSAGE(WM_LOADLOG, OnLoadLog)
ON_MESSAGE(WM_REBUILDTREE, OnRebuildTree)
ON_MESSAGE(WM_ADDPADPAGE, OnAddPadPage)
ON_MESSAGE(WM_SETPADTEXT, OnSetPadText)
ON_MESSAGE(WM_SAVEPADAS, OnSavePadAs)
ON_MESSAGE(WM_REFRESHVIEW, OnRefreshView)
ON_MESSAGE(WM_COMPILETOP20XACT, OnRelayMessage<WM_COMPILETOP20XACT>)
ON_MESSAGE(WM_POPULATETOP20XACT, OnRelayMessage<WM_POPULATETOP20XACT>)
ON_MESSAGE(WM_COMPILETOP20SQL, OnRelayMessage<WM_COMPILETOP20SQL>)
ON_MESSAGE(WM_POPULATETOP20SQL, OnRelayMessage<WM_POPULATETOP20SQL>)
ON_MESSAGE(WM_RUNSTATSREPORT, OnRelayMessage<WM_RUNSTATSREPORT>)
ON_MESSAGE(WM_RUNXACTREPORT, OnWaitForUpdate<WM_RUNXACTREPORT>)
ON_MESSAGE(WM_RUNXACTIMZREPORT, OnWaitForUpdate<WM_RUNXACTIMZREPORT>)
ON_MESSAGE(WM_RUNXACTSQLSUMREPORT, OnWaitForUpdate<WM_RUNXACTSQLSUMREPORT>)
ON_MESSAGE(WM_RUNT20SQLSUMREPORT, OnWaitForUpdate<WM_RUNT20SQLSUMREPORT>)
ON_MESSAGE(WM_RUNSQLHISTOGRAMREPORT, OnWaitForUpdate<WM_RUNSQLHISTOGRAMREPORT>)
ON_MESSAGE(WM_IMPORTTOP20XACTLOG, OnOpenExisting<WM_IMPORTTOP20XACTLOG>)
ON_MESSAGE(WM_IMPORTTOP20SQLLOG, OnOpenExisting<WM_IMPORTTOP20SQLLOG>)
ON_MESSAGE(WM_IMPORTSQLSUMMARYLOG, OnOpenExisting<WM_IMPORTSQLSUMMARYLOG>)
ON_MESSAGE(WM_IMPORTTICALLLOG, OnOpenExisting<WM_IMPORTTICALLLOG>)
ON_MESSAGE(WM_IMPORTTICLOG, OnOpenExisting<WM_IMPORTTICLOG>)
ON_MESSAGE(WM_IMPORTTICREPORTLOG, OnOpenExisting<WM_IMPORTTICREPORTLOG>)
ON_MESSAGE(WM_IMPORTTAALLLOG, OnOpenExisting<WM_IMPORTTAALLLOG>)
ON_MESSAGE(WM_IMPORTTALOG, OnOpenExisting<WM_IMPORTTALOG>)
ON_MESSAGE(WM_IMPORTANALYZEDLOG, OnOpenExisting<WM_IMPORTANALYZEDLOG>)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : CMainFrame(new COXCustomizeManager) {}

CMainFrame::CMainFrame(COXCustomizeManager* customizeManager)
    : CMainFrameBase(CBRS_ALIGN_ANY, RUNTIME_CLASS(COXSizableMiniDockFrameWnd)),
      m_pCustomizeManager(customizeManager),
      m_customizeManager(*m_pCustomizeManager) {}

CMainFrame::~CMainFrame() {
    delete m_pPadView;
    delete m_pTreeView;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // The customize pages work on the main window: this frame is it from now on, unless its creation
    // fails.
    CWinApp* app = AfxGetApp();
    BOOL becameMain = app && !app->m_pMainWnd;
    if (becameMain)
        app->m_pMainWnd = this;
    int result = CreateFrame(cs);
    m_bCreateFailed = result == -1;
    if (m_bCreateFailed && becameMain && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CMainFrame::PostNcDestroy() {
    // A frame whose creation failed stays for its creator to delete when LoadFrame returns.
    if (m_bCreateFailed)
        return;
    COXMDIFrameWndSizeDock::PostNcDestroy();
}

int CMainFrame::CreateFrame(LPCREATESTRUCT cs) {
    // More copies than allowed: the earlier one comes forward and this start fails.
    if (m_customizeManager.CheckMaxAllowedInstances(TRUE))
        return -1;
    if (CMDIFrameWnd::OnCreate(cs) == -1)
        return -1;
    DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    struct {
        COXCoolToolBar& bar;
        UINT id, resource;
        const char* text;
    } bars[] = {{m_wndToolBar, AFX_IDW_TOOLBAR, IDR_TOOLBAR, "Toolbar"},
                {m_wndWindowBar, ID_VIEW_WINDOWBAR, IDR_WINDOWBAR, "Window"}};
    // The cool bar's own creation registers its drop target: commands are dropped onto the bars.
    for (auto& b : bars) {
        if (!b.bar.Create(this, barStyle, b.id) || !b.bar.LoadToolBar(b.resource))
            return -1;
        SetToolbarButtonSizes(b.bar, 16, 16);
        b.bar.SetWindowText(b.text);
    }
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 6))
        return -1;
    m_wndStatusBar.SetPaneText(0, m_csPane0Text);
    m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_LOGNAME, 0, 260);
    m_wndStatusBar.SetPaneText(1, m_csPane3200Text);
    m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_RECORDS, 0, 260);
    EnableDocking(CBRS_ALIGN_ANY);
    for (auto& b : bars) {
        b.bar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&b.bar);
    }
    m_pPadView = new CMyPadView;
    if (!m_pPadView->Create(this, "Edit Pad View", ID_VIEW_PADBAR))
        return -1;
    m_pPadView->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(m_pPadView, AFX_IDW_DOCKBAR_BOTTOM);
    m_pTreeView = new CMyTreeView;
    if (!m_pTreeView->Create(this, "MyTreeView", ID_VIEW_TREEBAR))
        return -1;
    m_pTreeView->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(m_pTreeView, AFX_IDW_DOCKBAR_LEFT);
    SetupCustomizePages();
    return 0;
}

namespace {
// Commands that never count as recently used: they stay behind the expand item until chosen.
const UINT kNotRecentlyUsed[] = {ID_FILE_PRINT_SETUP, ID_FILE_OPEN, AFX_ID_PREVIEW_ZOOMOUT,
                                 AFX_ID_PREVIEW_NEXT};
}  // namespace

void CMainFrame::SetupCustomizePages() {
    for (UINT id : kNotRecentlyUsed)
        m_customizeManager.GetBitmapMenuOrganizer()->ExcludeFromRecentlyUsed(id);
    // The saved limit of copies (1 to 1000); copies beyond it are asked to close.
    m_customizeManager.SetupInstanceManagerPage(1000, "CustomizeInstanceManager");
    // Cool look, gripper and tooltips on, no border; the user's own toolbars come back hidden.
    m_customizeManager.SetupToolbarsPage(1, 1, 1, 0, "CustomizeToolbars");
    // Images in menus, only the recently used commands shown; the bars' saved states.
    m_customizeManager.SetupCommandsPage(26031, 0xC0C0C0, TRUE, TRUE, "CustomizeCommands");
    // Controls stay standard unless the user turned them cool.
    m_customizeManager.SetupCoolControlsPage(FALSE, "CustomizeCoolControls");
    SetupTrayIcon();
    // The same set-up again; once the first has attached the organizer it changes nothing.
    m_customizeManager.SetupCoolControlsPage(FALSE, "CustomizeCoolControls");
}

BOOL CMainFrame::SetupTrayIcon() {
    return m_customizeManager.SetupTrayIconPage(UINT(IDR_VELTRINTYPE), IDR_VELTRINTYPE, "Tooltip", TRUE, TRUE,
                                                nullptr, "CustomizeTrayIcon");
}

void CMainFrame::SetToolbarButtonSizes(CToolBar& bar, int imageWidth, int imageHeight) {
    bar.SetSizes(SIZE{imageWidth + 7, imageHeight + 6}, SIZE{imageWidth, imageHeight});
    bar.GetToolBarCtrl().AutoSize();
}

namespace {
// What a start does with the saved windows it reopens: the message that fills the view of the window
// being reopened, and the documents of the windows it could not bring back.
UINT g_reopenMessage = 0;
std::vector<CString> g_notReopened;

// The pad page that names the windows of the last session a start did not bring back.
const char kNotRestoredPage[] = "Not Restored";
}  // namespace

void CMainFrame::LoadWorkspace() {
    // The saved shortcut keys are in force from the start.
    m_customizeManager.SetupShortkeysPage(this, "CustomizeShortkeys");
    // The MDI children show as tabs unless the user switched them off.
    m_customizeManager.SetupTabbedMDIPage(TCS_HOTTRACK, 1, "CustomizeTabbedMDI", TRUE);
    // The MDI client tiled with the program's picture, unless the user chose otherwise.
    m_customizeManager.SetupBackgroundPageFromResourceId(TRUE, TRUE, IDB_MDI_BACKGROUND, Tile, CLR_DEFAULT,
                                                         "CustomizeBackgroundPainter");
    LoadSizeBarState("SizeBarState");
    // The logs that were open come back at their places, the bars as they were left.
    SetReopenHandlers();
    g_notReopened.clear();
    COXWorkspaceState workspace;
    workspace.SetOptionFlag(TRUE);
    workspace.LoadFromRegistry("Main");
    RestoreActiveMDIFloat("SizeBarState");
    if (m_pPadView)
        m_pPadView->LoadState("OutputWindow");
    // The records pane counts the active report's list, as when the user activates it; each list read
    // back showed its own count, the last one read being any of them.
    if (auto* view = dynamic_cast<CVeltrinView*>(GetActiveLogView()))
        view->ShowListRecordCount();
    m_csNotRestored.Empty();
    if (!g_notReopened.empty()) {
        NameNotRestored("These windows of the last session were not restored: their log is gone or empty,\r\n"
                        "or they were a statistics list, an import, a report opened from a row of another\r\n"
                        "report or a report without its report log.",
                        g_notReopened);
        g_notReopened.clear();
    }
    for (COXCoolToolBar* bar : {&m_wndToolBar, &m_wndWindowBar})
        if (bar->m_hWnd)
            bar->UpdateCustomButtons(0, -1);
}

void CMainFrame::NameNotRestored(LPCTSTR why, const std::vector<CString>& names) {
    // Said once, where the reports' own texts are; what a start says later goes below what it said first.
    CString text = CString(why) + "\r\n";
    for (const CString& name : names)
        text += "    " + name + "\r\n";
    m_csNotRestored += m_csNotRestored.IsEmpty() ? text : "\r\n" + text;
    AddPadPage(kNotRestoredPage);
    ReplacePadPageText(kNotRestoredPage, m_csNotRestored);
    ShowPadPage(kNotRestoredPage);
}

void CMainFrame::SetReopenHandlers() {
    // A reopened log is itemized as the tree's Itemize asks, and a report whose report log is there is
    // read back from it as "Use Existing" reads it: the new view takes the request when it is made, and
    // fills itself when the message is sent to it. Any other window is named in the pad afterwards.
    COXChildFrameState::SetOpenHandlers(
        [](CDocTemplate*, const CString& path, bool log) {
            const int slash = path.ReverseFind('/');
            const CString name = path.Mid(slash + 1);
            const CString folder = slash > 0 ? path.Left(slash) : CString(slash == 0 ? "/" : "");
            g_reopenMessage = 0;
            if (log) {
                const BOOL broker = NamesQBroker(name);
                PublishRequest(ReportRequest::Itemize(name, broker ? "QBROKER" : "QSERVER",
                                                      broker ? "ROOTITEM" : "SUBITEM", folder));
                g_reopenMessage = WM_VIEWDATA;
                return true;
            }
            const ReportOfDocument report = ReportOfDocumentIn(name, folder);
            if (report.kind == ReportKind::Unknown || GetFileSizeByName(report.reportLog) == 0) {
                if (!name.IsEmpty())
                    g_notReopened.push_back(name);
                return false;
            }
            const ReportKindInfo& info = KindInfo(report.kind);
            ReportRequest request;
            request.listKey = report.listKey;
            request.docToOpen = report.listKey;
            request.reportName = report.reportLog;
            request.reportType = info.layout;
            request.action = info.action;
            request.baseFolder = folder;
            PublishRequest(request);
            g_reopenMessage = info.importLog;
            return true;
        },
        [](CView* view) {
            const UINT message = std::exchange(g_reopenMessage, 0);
            if (!dynamic_cast<CVeltrinView*>(view) || !message)
                return;
            // A report log read back makes way for its list by hiding the pad; a start leaves the pad as
            // the last session left it.
            auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
            const bool padShown = frame && frame->GetPadView() && frame->GetPadView()->IsVisible();
            view->SendMessage(message, 0, 0);
            if (padShown && message != WM_VIEWDATA)
                frame->ShowOutputBar();
        });
}

BOOL CMainFrame::ShowWithSavedPlacement(int showCmd) {
    CWinApp* app = AfxGetApp();
    CString text = app->GetProfileString(kSettings, "WindowPos", "");
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    unsigned flags = 0, show = 0;
    int v[8] = {};
    int n = 0;
    if (!text.IsEmpty())
        n = std::sscanf(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &flags, &show, &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5], &v[6], &v[7]);
    wp.flags = flags;
    wp.showCmd = show;
    wp.ptMinPosition = POINT{v[0], v[1]};
    wp.ptMaxPosition = POINT{v[2], v[3]};
    wp.rcNormalPosition = RECT{v[4], v[5], v[6], v[7]};
    if (n != 10) {
        ShowWindow(showCmd);
        return FALSE;
    }
    if (showCmd != SW_SHOWNORMAL)
        wp.showCmd = (UINT)showCmd;
    // A placement saved while minimised comes back normal.
    if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_MINIMIZE || wp.showCmd == SW_SHOWMINNOACTIVE)
        wp.showCmd = SW_SHOWNORMAL;
    SetWindowPlacement(m_hWnd, &wp);
    ShowWindow((int)wp.showCmd);
    struct {
        const char* entry;
        int defaultValue;
    } values[] = {{"MinMilliseconds", 4},
                  {"StartSqlSumRptOnT20", 1},
                  {"LinkLowerTabWithUpperTabOnActivate", 1},
                  {"TreeViewUseSearchOption", kTreeViewUseSearchOptionDefault}};
    for (auto& v : values)
        app->WriteProfileInt(kSettings, v.entry, (int)app->GetProfileInt(kSettings, v.entry, v.defaultValue));
    return TRUE;
}

void CMainFrame::OnClose() {
    // A print preview hides the bars and the documents; it ends first, so that the layout saved is the
    // user's.
    PrintEngineImpl::ClosePreview();
    // Everything the close saves is one write of the settings file.
    RegistryBatch settings;
    // The recent files, as File > Exit keeps them: a start without a file argument loads the top one into
    // the tree, however the last session ended.
    if (CVeltrinApp* app = GetTheApp()) {
        app->PruneRecentFileList();
        app->SaveStdProfileSettings();
    }
    // The recently used commands and the bars' states.
    m_customizeManager.SaveAllPagesState();
    if (m_pPadView)
        m_pPadView->SaveState("OutputWindow");
    SaveSizeBarState("SizeBarState");
    COXWorkspaceState workspace;
    workspace.SetOptionFlag(TRUE);
    workspace.StoreToRegistry("Main");
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (::GetWindowPlacement(m_hWnd, &wp)) {
        CString text;
        text.Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", IsZoomed() ? 2u : 0u, wp.showCmd,
                    (int)wp.ptMinPosition.x, (int)wp.ptMinPosition.y, (int)wp.ptMaxPosition.x,
                    (int)wp.ptMaxPosition.y, (int)wp.rcNormalPosition.left, (int)wp.rcNormalPosition.top,
                    (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom);
        AfxGetApp()->WriteProfileString(kSettings, "WindowPos", text);
    }
    settings.End();
    // The program ends next whatever the tray icon does.
    try {
        m_customizeManager.GetTrayIconPage()->RemoveTrayIcon();
    } catch (...) {
    }
    if (StopVeltrin() == -1)
        CMDIFrameWnd::OnClose();
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // Ctrl+F6 stays the next report's key; Alt+F6 is the system's.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F6 && !(::GetKeyState(VK_CONTROL) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000) && FocusNextPane(!(::GetKeyState(VK_SHIFT) & 0x8000)))
        return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CMainFrame::FocusNextPane(bool forward) {
    // In order: the report in front (the topmost MDI window with a view; the tree or the pad floated as an
    // MDI window is its own pane), the tree, the pad's page shown.
    HWND panes[3] = {};
    if (m_pTreeView && m_pTreeView->GetTreeCtrl().m_hWnd)
        panes[1] = m_pTreeView->GetTreeCtrl().m_hWnd;
    if (m_pPadView && m_pPadView->GetContainer())
        if (CWnd* page = m_pPadView->GetContainer()->GetActivePage())
            panes[2] = page->m_hWnd;
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h && !panes[0]; h = ::GetWindow(h, GW_HWNDNEXT)) {
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
        if (!child || !::IsWindowVisible(h) || ::IsIconic(h) || (panes[1] && ::IsChild(h, panes[1])) ||
            (panes[2] && ::IsChild(h, panes[2])))
            continue;
        if (CView* view = child->GetActiveView())
            panes[0] = view->m_hWnd;
    }
    auto shown = [&](int i) {
        return panes[i] && ::IsWindowVisible(panes[i]) && ::IsWindowEnabled(panes[i]);
    };
    const HWND focus = ::GetFocus();
    int current = -1;
    for (int i = 0; i < 3; ++i)
        if (panes[i] && focus && (focus == panes[i] || ::IsChild(panes[i], focus)))
            current = i;
    for (int step = 1; step <= 3; ++step) {
        const int start = current < 0 ? (forward ? -1 : 3) : current;
        const int i = ((start + (forward ? step : -step)) % 3 + 3) % 3;
        if (shown(i)) {
            // A bar floated as an MDI window behind another comes forward first: the keys never go to a
            // pane the user cannot see.
            for (HWND h = panes[i]; h; h = ::GetParent(h)) {
                if (::GetParent(h) == m_hWndMDIClient) {
                    CMDIChildWnd* active = MDIGetActive();
                    if (!active || active->m_hWnd != h)
                        MDIActivate(CWnd::FromHandle(h));
                    break;
                }
            }
            ::SetFocus(panes[i]);
            return TRUE;
        }
    }
    return FALSE;
}

CView* CMainFrame::GetActiveLogView() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

CView* CMainFrame::DocumentView(LPCTSTR name) {
    CWinApp* app = AfxGetApp();
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(tp);
        for (POSITION dp = tmpl->GetFirstDocPosition(); dp;) {
            CDocument* doc = tmpl->GetNextDoc(dp);
            if (doc->GetTitle() != name)
                continue;
            POSITION vp = doc->GetFirstViewPosition();
            return vp ? doc->GetNextView(vp) : nullptr;
        }
    }
    return nullptr;
}

CView* CMainFrame::BringDocumentForward(LPCTSTR name) {
    CView* view = DocumentView(name);
    if (view)
        if (CFrameWnd* frame = view->GetParentFrame())
            MDIActivate(frame);
    return view;
}

CView* CMainFrame::FindDocumentView(LPCTSTR name) {
    CView* view = BringDocumentForward(name);
    if (view)
        SelectTreeItem(name);
    return view;
}

int CMainFrame::AddPadPage(LPCTSTR name) {
    return m_pPadView ? m_pPadView->AddPad(name) : -1;
}
void CMainFrame::ActivatePadPage(LPCTSTR name) {
    if (m_pPadView)
        m_pPadView->ActivatePad(name);
}
void CMainFrame::SetPadPageText(LPCTSTR name, LPCTSTR text) {
    if (m_pPadView)
        m_pPadView->SetPadText(name, text);
}
void CMainFrame::ClearPadPage(LPCTSTR name) {
    if (m_pPadView)
        m_pPadView->ClearPad(name);
}
void CMainFrame::ReplacePadPageText(LPCTSTR name, LPCTSTR text) {
    ClearPadPage(name);
    SetPadPageText(name, text);
}
void CMainFrame::ClosePadPage(LPCTSTR name) {
    // The pad moves to another page when one goes, and that page takes the focus: the page shown
    // before (the report activated in a closed one's place has shown its own) stays shown, and the
    // focus stays where it was.
    const CString shown = m_pPadView ? m_pPadView->GetActivePadName() : CString();
    const HWND focus = ::GetFocus();
    ActivatePadPage(name);
    if (!m_pPadView)
        return;
    m_pPadView->RemovePad(name);
    if (!shown.IsEmpty() && shown != name)
        m_pPadView->ActivatePad(shown);
    if (focus && ::IsWindow(focus) && ::GetFocus() != focus)
        ::SetFocus(focus);
}
BOOL CMainFrame::IsPadPage(LPCTSTR name) {
    return m_pPadView && m_pPadView->FindPad(name);
}
std::vector<CString> CMainFrame::PadPageNames() {
    return m_pPadView ? m_pPadView->GetPadNames() : std::vector<CString>();
}
void CMainFrame::ShowPadPage(LPCTSTR name) {
    ShowOutputBar();
    ActivatePadPage(name);
}
void CMainFrame::ShowOutputBar() {
    if (!m_pPadView || m_pPadView->IsVisible())
        return;
    // Shown as the bar shows itself: stacked behind tabs, its tab is selected and the stack stays one pane.
    m_pPadView->ShowBar(TRUE);
    RecalcLayout();
}
void CMainFrame::HideOutputBar() {
    if (m_pPadView)
        ShowControlBar(m_pPadView, FALSE, FALSE);
}
BOOL CMainFrame::SelectTreeItem(LPCTSTR name) {
    return m_pTreeView && m_pTreeView->SelectLogItem(name) != nullptr;
}

namespace {
// Sets a pane's id, style and width when one differs: a pass sets them at each of its progress steps, and
// each setting lays out and redraws the whole bar.
void SetPaneInfoIfChanged(CStatusBar& bar, int index, UINT id, UINT style, int width) {
    UINT nowId = 0, nowStyle = 0;
    int nowWidth = 0;
    bar.GetPaneInfo(index, nowId, nowStyle, nowWidth);
    if (nowId != id || nowStyle != style || nowWidth != width)
        bar.SetPaneInfo(index, id, style, width);
}
}  // namespace

void CMainFrame::UpdateStatusPane0() {
    if (!m_wndStatusBar.m_hWnd)
        return;
    m_csPane0Text = _csStatusText;
    // The pane is as wide as its text (its first 40 characters when longer) in the bar's font, measured
    // once for each text and font.
    CString shown = m_csPane0Text.Left(40);
    HWND bar = m_wndStatusBar.m_hWnd;
    HFONT font = (HFONT)::SendMessage(bar, WM_GETFONT, 0, 0);
    if (!m_bPane0Measured || shown != m_csPane0Measured || font != m_hPane0Font) {
        HDC dc = ::GetDC(bar);
        HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
        SIZE extent{0, 0};
        GetTextExtentPoint32(dc, shown, shown.GetLength(), &extent);
        SelectObject(dc, old);
        ::ReleaseDC(bar, dc);
        m_bPane0Measured = true;
        m_csPane0Measured = shown;
        m_hPane0Font = font;
        m_nPane0Width = (int)extent.cx;
    }
    UINT id = 0, style = 0;
    int width = 0;
    m_wndStatusBar.GetPaneInfo(0, id, style, width);
    SetPaneInfoIfChanged(m_wndStatusBar, 0, id, style, m_nPane0Width);
    m_wndStatusBar.SetPaneText(0, m_csPane0Text);
}

void CMainFrame::UpdateStatusPane3200() {
    if (!m_wndStatusBar.m_hWnd || _csLogNameText == m_csPane3200Text || _csLogNameText.IsEmpty())
        return;
    m_csPane3200Text = _csLogNameText;
    m_wndStatusBar.SetPaneInfo(1, ID_INDICATOR_LOGNAME, 0, 260);
    m_wndStatusBar.SetPaneText(1, m_csPane3200Text);
}

void CMainFrame::ClearDocumentPanes() {
    _csLogNameText.Empty();
    _csRecordsText.Empty();
    m_csPane3200Text = kNoLogNameText;
    if (!m_wndStatusBar.m_hWnd)
        return;
    m_wndStatusBar.SetPaneText(1, m_csPane3200Text);
    m_wndStatusBar.SetPaneText(2, _csRecordsText);
}

void CMainFrame::UpdateStatusPane3201() {
    if (!m_wndStatusBar.m_hWnd)
        return;
    SetPaneInfoIfChanged(m_wndStatusBar, 2, ID_INDICATOR_RECORDS, 0, 260);
    m_wndStatusBar.SetPaneText(2, _csRecordsText);
    if (!_csStatusText.IsEmpty())
        UpdateStatusPane0();
}

void CMainFrame::UpdateTitle() {
    CString title;
    title.Format("%s V%s", VELTRIN_PROGRAM_NAME, VELTRIN_VERSION);
    // The program's name and version are the frame's own title, so a title built for the active report
    // ("Veltrin V4.21b - Report") keeps them and is not replaced here.
    if (GetTitle() != title)
        SetTitle(title);
    CString now;
    GetWindowText(now);
    if (now != title && now.Find(" V") < 0) {
        if (GetStyle() & FWS_ADDTOTITLE)
            OnUpdateFrameTitle(TRUE);
        else
            SetWindowText(title);
    }
}

void CMainFrame::OnPaint() {
    UpdateTitle();
    UpdateStatusPane3201();
    Default();
}

void CMainFrame::OnContextMenu(CWnd*, POINT point) {
    if (point.x == -1 && point.y == -1) {
        // From the keyboard: at the corner of the documents' area, below the bars, else of the frame.
        point = POINT{8, 8};
        ::ClientToScreen(m_hWndMDIClient && ::IsWindowVisible(m_hWndMDIClient) ? m_hWndMDIClient : m_hWnd, &point);
    }
    HMENU menu = CreatePopupMenu();
    for (CToolBar* bar : {&m_wndToolBar, &m_wndWindowBar}) {
        CString text;
        bar->GetWindowText(text);
        AppendMenu(menu, MF_STRING | (bar->IsWindowVisible() ? MF_CHECKED : 0), bar->GetDlgCtrlID(), text);
    }
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, ID_CUSTOMIZE, "Customize...");
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CMainFrame::OnUpdateLogNamePane(CCmdUI* ui) {
    ui->Enable(TRUE);
    FollowFocusedView();
}

void CMainFrame::FollowFocusedView() {
    HWND focus = ::GetFocus();
    if (!m_wndStatusBar.m_hWnd || !focus)
        return;
    auto within = [focus](HWND h) { return h && (focus == h || ::IsChild(h, focus)); };
    // A bar's own MDI window holds the focus when it is activated without a click in the bar.
    auto holds = [&](COXSizeControlBar* bar) {
        if (!bar || !bar->m_hWnd)
            return false;
        CFrameWnd* window = IsInMDIFloat(bar) ? bar->GetParentFrame() : nullptr;
        return within(bar->m_hWnd) || (window && within(window->m_hWnd));
    };
    HWND tree = m_pTreeView ? m_pTreeView->m_hWnd : nullptr;
    CVeltrinView* view = nullptr;
    HWND owner = nullptr;
    if (holds(m_pTreeView)) {
        owner = tree;
    } else if (holds(m_pPadView)) {
        owner = m_pPadView->m_hWnd;
    } else {
        for (HWND h = focus; h && h != m_hWnd && !view; h = ::GetParent(h))
            if ((view = dynamic_cast<CVeltrinView*>(CWnd::FromHandlePermanent(h))))
                owner = h;
    }
    if (!owner || owner == m_hPaneOwner)
        return;
    // The first view to take the focus (the tree, at the start) leaves the pane as the start or the pass
    // set it ("LogName" at first); from then on the pane follows the focus from view to view.
    const bool first = m_hPaneOwner == nullptr;
    m_hPaneOwner = owner;
    if (first) {
        // It is the active report's count, the tree or the pad having the focus; with none active (the
        // tree's own MDI window), a count a report reopened at the start left is not theirs either.
        if (!view && !dynamic_cast<CVeltrinView*>(GetActiveLogView()) && !_csRecordsText.IsEmpty()) {
            _csRecordsText.Empty();
            UpdateStatusPane3201();
        }
        return;
    }
    if (view) {
        view->ShowLogNamePane(view->m_csListKey);
        view->ShowListRecordCount();
        return;
    }
    // The tree and the pad show no list: a report's record count would read as theirs.
    _csRecordsText.Empty();
    UpdateStatusPane3201();
    if (owner != tree)
        return;
    CMyTreeCtrl& items = m_pTreeView->GetTreeCtrl();
    HTREEITEM item = items.GetSelectedItem();
    if (!item)
        item = items.GetRootItem();
    for (HTREEITEM up = item ? items.GetParentItem(item) : nullptr; up; up = items.GetParentItem(up))
        item = up;
    const CString shown = item ? items.GetItemText(item) : CString();
    _csLogNameText = shown;
    m_csPane3200Text = shown.IsEmpty() ? CString(kNoLogNameText) : shown;
    m_wndStatusBar.SetPaneText(1, m_csPane3200Text);
}
void CMainFrame::OnUpdateRecordsPane(CCmdUI* ui) {
    ui->Enable(TRUE);
}
void CMainFrame::OnUpdateNeedsLoadedLog(CCmdUI* ui) {
    ui->Enable(g_mapLoadedLogs.GetCount() > 0);
}
void CMainFrame::OnUpdateGreyed(CCmdUI* ui) {
    ui->Enable(FALSE);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    return CMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMainFrame::OnToggleControlBar(UINT id) {
    CControlBar* bar = GetControlBar(id);
    if (!bar || bar == &GetMenuBar())
        return FALSE;
    // A sizing bar shows and hides itself, so that a bar stacked behind tabs leaves and takes back its tab.
    if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar)) {
        BOOL show = !sizeBar->IsVisible();
        sizeBar->ShowBar(show);
        RecalcLayout();
        if (show)
            sizeBar->ComeForward();
        return TRUE;
    }
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

// The View menu's check mark: whether the bar shows (a sizing bar stacked behind tabs counts as shown).
void CMainFrame::OnUpdateBarMenu(CCmdUI* ui) {
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (!bar) {
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsVisible());
}

void CMainFrame::OnToggleOutputPad() { PostMessage(WM_COMMAND, ID_VIEW_PADBAR, 0); }
void CMainFrame::OnHideOutputPad() { HideOutputBar(); }

BOOL CMainFrame::OnSendViewAction(UINT id) {
    // The action word is the export's proposed file name: without one there is nothing to propose
    // (it would export to a hidden ".csv"). The layout is saved under the view's own layout name.
    CView* view = GetActiveLogView();
    if (!view)
        return TRUE;
    const CString action = PublishedRequest().action;
    if (id == ID_EXPORT_LIST) {
        if (!action.IsEmpty())
            view->SendMessage(WM_EXPORTLIST, (WPARAM)(LPCTSTR)action, 0);
    } else {
        view->SendMessage(WM_SAVECOLUMNLAYOUT, (WPARAM)(LPCTSTR)action, 0);
    }
    return TRUE;
}

void CMainFrame::OnCustomize() {
    // A second "Customize..." while the dialog is open only brings it forward.
    if (!m_customizeManager.GetSafeHwnd() && !m_customizeManager.Create(IDD_CUSTOMIZEMANAGER, this))
        return;
    m_customizeManager.ActivatePage(0);
    m_customizeManager.SetActiveWindow();
    m_customizeManager.ShowWindow(SW_SHOW);
}
void CMainFrame::OnPrintPreview() {
    if (CView* view = GetActiveLogView())
        view->SendMessage(WM_PRINTLIST, 0, 0);
}

void CMainFrame::OnUpdatePrintPreview(CCmdUI* ui) {
    // A second preview would end the first one's loop and delete its script.
    ui->Enable(!_bPreviewOpen && GetActiveLogView() != nullptr);
}

CView* CMainFrame::OpenReportView(LPCTSTR name) {
    if (IsPadPage(name))
        return FindDocumentView(name);
    AfxGetApp()->OpenDocumentFile(name);
    if (CVeltrinApp* app = GetTheApp())
        app->PruneRecentFileList();
    PumpWaitingMessages();
    return GetActiveLogView();
}

void CMainFrame::OnImport() {
    CString number;
    number.Format("%d", ++g_nImportCount);
    const CString name = ListKeyOf(ReportKind::Import, number);
    // The new view is addressed by this name (its list key, pad page and layout), never by the request
    // of the report opened before it.
    ReportRequest request;
    request.reportName = name;
    request.listKey = name;
    const ReportRequest inForce = PublishedRequest();
    request.logType = inForce.logType;
    request.itemKind = inForce.itemKind;
    request.baseFolder = inForce.baseFolder;
    request.action = inForce.action;
    PublishRequest(request);
    AfxGetApp()->OpenDocumentFile(name);
    if (CVeltrinApp* app = GetTheApp())
        app->PruneRecentFileList();
    if (CView* view = GetActiveLogView())
        view->PostMessage(WM_IMPORTCSV, 0, 0);
}

void CMainFrame::OnStats() {
    if (g_mapLoadedLogs.GetCount() == 0) {
        MessageBeep(0);
        AfxMessageBox("One or More QBroker logs must be loaded\nin the TreeView in order to perform Stats.",
                      MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        return;
    }
    CStatsDlg dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnCopyPad() {
    if (!m_pPadView)
        return;
    CString text = m_pPadView->GetActivePadText();
    if (OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (size_t)text.GetLength() + 1);
        if (mem) {
            memcpy(GlobalLock(mem), (LPCTSTR)text, (size_t)text.GetLength() + 1);
            GlobalUnlock(mem);
            SetClipboardData(CF_TEXT, mem);
        }
        CloseClipboard();
    }
}

void CMainFrame::OnRunT20OnEntireTree() {
    CWaitCursor wait;
    if (m_pTreeView)
        m_pTreeView->RunTop20OnEntireTree();
}
void CMainFrame::OnRunTAOnEntireTree() {
    CWaitCursor wait;
    if (m_pTreeView)
        m_pTreeView->RunTimeAnalysisOnEntireTree();
}
void CMainFrame::OnRunTICOnEntireTree() {
    CWaitCursor wait;
    if (m_pTreeView)
        m_pTreeView->RunIntegrityCheckOnEntireTree();
}

LRESULT CMainFrame::OnViewData(WPARAM wParam, LPARAM lParam) {
    if (CView* view = GetActiveLogView())
        return view->SendMessage(WM_VIEWDATA, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnRelayToView(WPARAM wParam, LPARAM lParam) {
    return OnViewData(wParam, lParam);
}

LRESULT CMainFrame::RelayToActiveView(UINT message) {
    auto* view = dynamic_cast<CVeltrinView*>(GetActiveLogView());
    const CString action = PublishedRequest().action;
    if (action.IsEmpty() || !view)
        return 0;
    return view->SendMessage(message, (WPARAM)action.GetString(), 0);
}

LRESULT CMainFrame::RelayWaitForUpdate(UINT message) {
    // The view opened takes the request as waiting for an update; the message then hands it the request.
    const ReportRequest request = PublishedRequest();
    ChangePublishedRequest([](ReportRequest& waiting) {
        waiting.command = WAIT_FOR_UPDATE;
        waiting.startsSeries = true;
    });
    AfxGetApp()->OpenDocumentFile(request.reportName);
    if (CVeltrinApp* app = GetTheApp())
        app->PruneRecentFileList();
    ChangePublishedRequest([&](ReportRequest& inForce) { inForce.command = request.command; });
    LRESULT result = 0;
    auto* view = dynamic_cast<CVeltrinView*>(GetActiveLogView());
    const CString action = PublishedRequest().action;
    if (!action.IsEmpty() && view)
        result = view->SendMessage(message, (WPARAM)action.GetString(), 0);
    ChangePublishedRequest([](ReportRequest& done) { done.startsSeries = false; });
    return result;
}

LRESULT CMainFrame::RelayOpenExisting(UINT message) {
    const bool byDocument = message >= WM_IMPORTTOP20XACTLOG && message <= WM_IMPORTSQLSUMMARYLOG;
    const ReportRequest request = PublishedRequest();
    const CString name = byDocument ? request.docToOpen : request.listKey;
    if (name.IsEmpty())
        return 0;
    AfxGetApp()->OpenDocumentFile(name);
    if (CVeltrinApp* app = GetTheApp())
        app->PruneRecentFileList();
    auto* view = dynamic_cast<CVeltrinView*>(GetActiveLogView());
    if (!view)
        return 0;
    // The read-back hides the pad for its list; a report log taken instead of a new run leaves the pad as
    // the user had it, as a start does.
    const bool padShown = m_pPadView && m_pPadView->IsVisible();
    const LRESULT result = view->SendMessage(message, 0, 0);
    if (padShown)
        ShowOutputBar();
    return result;
}

ReportRequest CMainFrame::ItemizeRequest(LPCTSTR name) {
    const ReportRequest inForce = PublishedRequest();
    const bool broker = inForce.logType == "QBROKER";
    return ReportRequest::Itemize(name, inForce.logType, broker ? "ROOTITEM" : "SUBITEM", inForce.baseFolder);
}

CView* CMainFrame::OpenItemizeView(const ReportRequest& request) {
    // The new view takes its key, layout and request from this log alone, never from the report opened
    // before it.
    PublishRequest(request);
    CView* view = OpenReportView(request.reportName);
    if (view)
        view->SendMessage(WM_VIEWDATA, 0, 0);
    return view;
}

LRESULT CMainFrame::OnTreeItemRequest(WPARAM wParam, LPARAM lParam) {
    const ReportRequest inForce = PublishedRequest();
    const CString name = RequestField(inForce.command, REQ_NAME);
    if (CMyTreeView::RefuseReportOfOtherFile(name, name, inForce.baseFolder))
        return 0;
    CView* view = nullptr;
    if (IsPadPage(name))
        view = FindDocumentView(name);
    else
        view = OpenItemizeView(ItemizeRequest(name));
    // The line text comes in wParam.
    if (view && dynamic_cast<CVeltrinView*>(view) && wParam)
        view->SendMessage(WM_GOTOLINE, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnGotoLineRequest(WPARAM, LPARAM) {
    ReportRequest request = PublishedRequest();
    if (CMyTreeView::RefuseReportOfOtherFile(request.reportName, request.reportName, request.baseFolder))
        return 0;
    // An open view loses its highlight; a view not yet open is opened and filled by the tree-item
    // request below, which then hands it the line.
    if (IsPadPage(request.reportName))
        if (auto* view = dynamic_cast<CVeltrinView*>(FindDocumentView(request.reportName)))
            view->SendMessage(WM_CLEARHIGHLIGHT, 0, 0);
    _csLastGotoLine = _csGotoLogLine;
    // The request passes on whole, as a QServer log's request for the line.
    request = PublishedRequest();
    request.action = "GOTOLINE:" + _csGotoLogLine;
    request.logType = "QSERVER";
    request.command = request.RequestLine();
    PublishRequest(request);
    return OnTreeItemRequest((WPARAM)request.action.GetString(), 0);
}

LRESULT CMainFrame::OnLogNotAvailable(WPARAM, LPARAM) {
    CMDIChildWnd* child = MDIGetActive();
    if (!child)
        return 0;
    // A view that runs a pass or holds rows keeps its report.
    if (auto* view = dynamic_cast<CVeltrinView*>(child->GetActiveView()))
        if (!view->CanCloseForMissingLog())
            return 0;
    child->DestroyWindow();
    return 0;
}

LRESULT CMainFrame::OnLoadLog(WPARAM, LPARAM) {
    CWaitCursor wait;
    // TRUE when the log is in the tree.
    return m_pTreeView ? m_pTreeView->PopulateTreeEx(PublishedRequest().reportName) : FALSE;
}

LRESULT CMainFrame::OnRebuildTree(WPARAM, LPARAM) {
    CWaitCursor wait;
    if (m_pTreeView)
        m_pTreeView->RebuildTree();
    return 0;
}

LRESULT CMainFrame::OnAddPadPage(WPARAM, LPARAM lParam) {
    const CString listKey = PublishedRequest().listKey;
    return AddPadPage(lParam ? (LPCTSTR)lParam : (LPCTSTR)listKey);
}

LRESULT CMainFrame::OnSetPadText(WPARAM wParam, LPARAM lParam) {
    const CString listKey = PublishedRequest().listKey;
    LPCTSTR name = wParam ? (LPCTSTR)wParam : (LPCTSTR)listKey;
    ActivatePadPage(name);
    ReplacePadPageText(name, lParam ? (LPCTSTR)lParam : "");
    return 0;
}

LRESULT CMainFrame::OnSavePadAs(WPARAM, LPARAM) {
    CString text = m_pPadView ? m_pPadView->GetActivePadText() : CString();
    if (text.IsEmpty()) {
        AfxMessageBox("Nothing in the Edit Pane to Save!", MB_ICONINFORMATION | MB_SETFOREGROUND);
        return 0;
    }
    CString name = m_pPadView->GetActivePadName();
    int dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    CString defaultName;
    defaultName.Format("%s.txt", (LPCTSTR)name);
    CString path;
    if (!g_choosePadSaveFile(defaultName, path))
        return 0;
    FILE* f = std::fopen(path, "wb");
    if (!f || std::fwrite((LPCTSTR)text, 1, (size_t)text.GetLength(), f) != (size_t)text.GetLength()) {
        int error = errno;
        if (f)
            std::fclose(f);
        AfxMessageBox(std::strerror(error), MB_ICONSTOP | MB_SETFOREGROUND);
        return 0;
    }
    std::fclose(f);
    return 0;
}

LRESULT CMainFrame::OnRefreshView(WPARAM wParam, LPARAM lParam) {
    if (CView* view = GetActiveLogView(); view && dynamic_cast<CVeltrinView*>(view))
        view->PostMessage(WM_REFRESHVIEW, wParam, lParam);
    return 0;
}

void CMainFrame::OnFindInList() {
    CFindTextDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    _csLastFindText = dlg.m_csFindText;
    // The list the user looks at is searched; only without one does the log selected in the tree (the
    // request in force names it, whatever report was activated since) get its list shown and searched.
    CView* view = GetActiveLogView();
    if (!dynamic_cast<CVeltrinView*>(view)) {
        const CString selected = PublishedRequest().reportName;
        if (IsPadPage(selected))
            FindDocumentView(selected);
        else if (MarksMissingServer(selected))
            return;
        else
            OpenItemizeView(ItemizeRequest(selected));
        view = GetActiveLogView();
    }
    if (view && dynamic_cast<CVeltrinView*>(view)) {
        view->SendMessage(WM_CLEARHIGHLIGHT, 0, 0);
        view->SendMessage(WM_SEARCH, 0, (LPARAM)(LPCTSTR)_csLastFindText);
    }
}

void CMainFrame::OnFindNext() {
    if (_csLastFindText.IsEmpty()) {
        CFindTextDlg dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        _csLastFindText = dlg.m_csFindText;
    }
    if (CView* view = GetActiveLogView(); view && dynamic_cast<CVeltrinView*>(view))
        view->SendMessage(WM_SEARCHF3, 0, (LPARAM)(LPCTSTR)_csLastFindText);
}

void CMainFrame::OnOptions() {
    COptionsDlg dlg(this);
    dlg.DoModal();
}

BOOL CMainFrame::SearchWithSifter(LPCTSTR text) {
    CString line;
    for (POSITION pos = g_mapLoadedLogs.GetStartPosition(); pos;) {
        CString key;
        HObj rec;
        HObj* record = &rec;
        pos = g_mapLoadedLogs.GetNext(pos, key, rec);
        CString name = key;
        int dot = name.Find(".log");
        line += dot >= 0 ? name.Left(dot) + "|" + name.Mid(dot + 4) : name + "|";
        // A broker's record lists the server logs it names: "name>...|" entries.
        if (record && !record->m_csServerList.IsEmpty()) {
            CString list = record->m_csServerList;
            for (int at = 0; at < list.GetLength();) {
                int gt = list.Find('>', at);
                if (gt < 0)
                    break;
                line += list.Mid(at, gt - at) + "|";
                int bar = list.Find('|', gt);
                at = bar < 0 ? list.GetLength() : bar + 1;
            }
        }
    }
    line.Replace("|", ".log,");
    const CString baseFolder = PublishedRequest().baseFolder;
    CString listPath = JoinPath(baseFolder, "_FF_.lst");
    FILE* f = std::fopen(listPath, "wb");
    if (!f)
        return FALSE;
    BOOL written = std::fwrite((LPCTSTR)line, 1, (size_t)line.GetLength(), f) == (size_t)line.GetLength();
    written = std::fclose(f) == 0 && written;
    if (!written)
        return FALSE;
    CString command;
    command.Format("Sifter BASEPATH=%s|FILEMASK=_FF_.lst|FINDTEXT=%s|SUBDIRS=N|EXECNOW=Y|",
                   (LPCTSTR)baseFolder, text);
    g_launchSifter(command);
    return TRUE;
}

void CMainFrame::OnFindInTree() {
    CFindTextDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    _csLastFindText = dlg.m_csFindText;
    CWaitCursor wait;
    // Sifter's line is cut at '|': such a text goes to the internal search.
    BOOL sifter = AfxGetApp()->GetProfileInt(kSettings, "TreeViewUseSearchOption",
                                              kTreeViewUseSearchOptionDefault) == 1 &&
                  _csLastFindText.Find('|') < 0;
    if (sifter) {
        if (SearchWithSifter(_csLastFindText))
            return;
        AfxMessageBox("Unable to write file: _FF_.lst (switch to internal search logic).",
                      MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    }
    if (!SearchLogsInternal(_csLastFindText))
        AfxMessageBox("End of TreeView Search.", MB_ICONINFORMATION | MB_SETFOREGROUND);
    if (CView* view = GetActiveLogView())
        view->PostMessage(WM_HIGHLIGHTROW, 0, 0);
}

CMainFrame* GetMainFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}
