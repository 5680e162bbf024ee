#include "app/VeltrinView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "analysis/LogPass.h"
#include "analysis/ReportKind.h"
#include "app/QueryTruncateHistogramDlg.h"
#include "app/ReportFrameLink.h"
#include "app/VeltrinDoc.h"
#include "app/WaitDlg.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "core/TraceLog.h"
#include "platform/base/Handles.h"
#include "platform/base/Sync.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/dialogs/FileDialog.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/framework/window/Menu.h"
#include "platform/user/Shell.h"
#include "res/veltrin/resource_frame.h"

namespace {
constexpr UINT kListId = 1018;
constexpr DWORD kListExStyles = 0xE1;  // grid lines, full-row select, one- and two-click activation

// A platform thread running one body; the handle is released with the object.
class ViewWorker : public IAnalysisWorker {
public:
    explicit ViewWorker(HANDLE thread) : m_thread(thread) {}
    ~ViewWorker() override { CloseHandle(m_thread); }
    HANDLE Handle() const { return m_thread; }

private:
    HANDLE m_thread;
};

DWORD RunWorkerBody(LPVOID param) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(param));
    (*body)();
    return 0;
}

// The open dialog for a CSV file, for the export and the import: the open kind, offering the name the
// caller proposes in `path` (the export's "<action>.csv"; the import proposes none).
BOOL ChooseCsvFileWithDialog(CWnd* parent, LPCTSTR initialFolder, CString& path) {
    CString proposed = path;
    CFileDialog dialog(TRUE, nullptr, proposed.IsEmpty() ? nullptr : (LPCTSTR)proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "CSV Files (*.csv)|*.csv||",
                       parent);
    dialog.m_ofn.lpstrInitialDir = initialFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

CWnd* MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? main : nullptr;
}
}  // namespace

IMPLEMENT_DYNCREATE(CVeltrinView, CView)

BEGIN_MESSAGE_MAP(CVeltrinView, CView)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_TIMER()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_MESSAGE(WM_REFRESHVIEW, CVeltrinView::OnRestoreColumnWidths)
ON_MESSAGE(WM_HIGHLIGHTROW, CVeltrinView::OnHighlightRow)
ON_MESSAGE(WM_CLEARHIGHLIGHT, CVeltrinView::OnClearHighlight)
ON_MESSAGE(WM_SETITEMCOUNT, CVeltrinView::OnSetItemCount)
ON_MESSAGE(WM_SEARCH, CVeltrinView::OnSearch)
ON_MESSAGE(WM_SEARCHF3, CVeltrinView::OnSearchNext)
ON_MESSAGE(WM_GOTOLINE, CVeltrinView::OnGotoLine)
ON_MESSAGE(WM_SAVECOLUMNLAYOUT, CVeltrinView::OnSaveColumnLayout)
ON_MESSAGE(WM_GOTOLOG, CVeltrinView::OnGotoLogMessage)
ON_MESSAGE(WM_OPENINEDITOR, CVeltrinView::OnOpenInEditorMessage)
ON_MESSAGE(WM_SHOWLISTITEM, CVeltrinView::OnShowListItemMessage)
ON_COMMAND(ID_GOTO_LOG, CVeltrinView::OnGotoLog)
ON_COMMAND(ID_OPEN_LOG, CVeltrinView::OnCmdOpenLog)
ON_COMMAND(ID_OPEN_QBROKER_LOG, CVeltrinView::OnCmdOpenQBrokerLog)
ON_COMMAND(ID_OPEN_QSERVER_LOG, CVeltrinView::OnCmdOpenServerLog)
ON_COMMAND(ID_COPY_TO_CLIPBOARD, CVeltrinView::OnCopyToClipboard)
ON_COMMAND(ID_RUN_SUBITEM_T20, CVeltrinView::OnCmdRunSubitemT20)
ON_COMMAND(ID_RUN_SUBITEM_SQLSUM, CVeltrinView::OnCmdRunSubitemSQLSum)
ON_COMMAND(ID_RUN_SUBITEM_ITEMIZE, CVeltrinView::OnCmdRunSubitemItemize)
ON_COMMAND(ID_RUN_SQL_SUMMARY, CVeltrinView::OnCmdRunSubitemItemize)
ON_COMMAND(ID_RUN_SQL_HISTOGRAM, CVeltrinView::OnCmdRunSubitemItemize)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, CVeltrinView::OnUpdateAlwaysEnabled)
ON_UPDATE_COMMAND_UI(ID_FIND_IN_FILES, CVeltrinView::OnUpdateAlwaysEnabled)
ON_MESSAGE(WM_PRINTLIST, CVeltrinView::OnPrintList)
ON_COMMAND(ID_FILE_PRINT_SETUP, CVeltrinView::OnFilePrintSetup)
ON_COMMAND_EX(ID_FILE_PRINT, CVeltrinView::OnPrintReport)
ON_COMMAND_EX(ID_FILE_PRINT_DIRECT, CVeltrinView::OnPrintReport)
END_MESSAGE_MAP()

CVeltrinView::CVeltrinView() : CVeltrinAnalysis(nullptr) {
    SetHost(this);
}

CVeltrinView::~CVeltrinView() {
    if (m_hWnd)
        DestroyWindow();
}

CVeltrinDoc* CVeltrinView::GetDocument() const {
    return static_cast<CVeltrinDoc*>(m_pDocument);
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle.

BOOL CVeltrinView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                          UINT id, LPVOID context) {
    if (!CWnd::Create(className, windowName, style, rect, parent, id, context)) {
        MessageBox("Failed to initialize the VeltrinView", MB_ICONSTOP | MB_SETFOREGROUND);
        return FALSE;
    }
    CopyRequestStrings();
    m_csReportType = m_request.reportType;
    m_csLastNav = "";
    if (m_csListKey.IsEmpty() && m_csReportName.IsEmpty()) {
        CView::DestroyWindow();
        return FALSE;
    }
    if (m_csListKey.IsEmpty())
        SetListKey(m_csReportName);
    if (m_csLayout.IsEmpty())
        m_csLayout = m_csListKey;
    if (CWnd* frame = GetParent()) {
        if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_VELTRIN)))
            frame->SendMessage(WM_SETICON, ICON_BIG, (LPARAM)icon);
        frame->ShowWindow(SW_SHOWMAXIMIZED);
    }
    m_nPadPage = -1;
    if (!InitListCtrl()) {
        CView::DestroyWindow();
        return FALSE;
    }
    m_nPadPage = CReportFrameLink::Get().AddPadPage(m_csListKey);
    if (m_nPadPage >= 0) {
        m_csPadPage = m_csListKey;
        ++s_padPageViews[m_csPadPage.GetString()];
    }
    return TRUE;
}

BOOL CVeltrinView::InitListCtrl() {
    TraceLog("Start CVeltrinView::InitListCtrl");
    RECT rc;
    GetClientRect(&rc);
    if (!m_List.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, rc, this, kListId)) {
        TraceLog("CVeltrinView::InitListCtrl: Create Failed");
        MessageBox("Failed to create the ListCtrl!!!", MB_ICONSTOP | MB_SETFOREGROUND);
        return FALSE;
    }
    m_List.SetExtendedStyle(kListExStyles);
    m_List.ResetList();
    // A long sort shows the wait dialog, unless one already holds the program (a pass sorting its list).
    m_List.SetSortWaitOpener([this](BOOL* pbContinue, int32_t nTotal) -> std::unique_ptr<IAnalysisWait> {
        CWnd* main = AfxGetMainWnd();
        if (main && main->m_hWnd && !main->IsWindowEnabled())
            return nullptr;
        return OpenAnalysisWait(pbContinue, nTotal, this);
    });
    TraceLog("End CVeltrinView::InitListCtrl");
    return TRUE;
}

BOOL CVeltrinView::DestroyWindow() {
    return CView::DestroyWindow();
}

void CVeltrinView::OnDestroy() {
    CancelWaitingWork();  // a click's work waits on rows that go with the view
    // The workers stop while the window still takes their messages; nothing reaches the view later.
    StopWorkerThreads();
    StopPumpTimer();
    // The pad page goes with the view however its window ends (a closed child frame destroys it without
    // DestroyWindow), so the report can be made again; once only, and only with the last view that
    // writes to it.
    if (m_nPadPage >= 0) {
        m_nPadPage = -1;
        auto users = s_padPageViews.find(m_csPadPage.GetString());
        if (users == s_padPageViews.end() || --users->second <= 0) {
            if (users != s_padPageViews.end())
                s_padPageViews.erase(users);
            CReportFrameLink::Get().ClosePadPage(m_csPadPage);
        }
    }
    // With the last report gone, the status bar names no report and no record count.
    if (m_bCounted) {
        m_bCounted = false;
        if (--s_nShownViews == 0)
            CReportFrameLink::Get().ClearDocumentPanes();
    }
    CView::OnDestroy();
}

BOOL CVeltrinView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    cs.style &= ~(DWORD)(WS_HSCROLL | 0x80);
    return TRUE;
}

void CVeltrinView::OnInitialUpdate() {
    TraceLog("CVeltrinView::OnInitialUpdate");
    CView::OnInitialUpdate();
    m_bInitialized = TRUE;
    if (!m_bCounted) {
        m_bCounted = true;
        ++s_nShownViews;
    }
}

void CVeltrinView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
    TraceLog("CVeltrinView::OnActivateView %s bActive=%d", m_csListKey.GetString(), activate);
    CView::OnActivateView(activate, activateView, deactiveView);
    m_bDeactivated = !activate;
    if (!activate)
        return;  // a click's work that waits runs when the list is active again
    if (GetProfileInt("Settings", "LinkLowerTabWithUpperTabOnActivate", 1) == 1) {
        CReportFrameLink::Get().ActivatePadPage(m_csListKey);
        CReportFrameLink::Get().SelectTreeItem(m_csListKey);
    }
    RestoreColumnWidths(m_csLayout);
    ShowLogNamePane(m_csListKey);
    ShowListRecordCount();
    // The note of a cancelled pass is its list's: it goes with another list and comes back with this one.
    const bool noteShown = _csStatusText == CLogPass::kCancelledStatus;
    if (m_bListCancelled != noteShown && !IsRunningPass()) {
        _csStatusText = m_bListCancelled ? CLogPass::kCancelledStatus : "Ready";
        if (MainWindow())
            CReportFrameLink::Get().UpdateStatusPane0();
    }
    // The row shown again is the list's current one: keys and sorts move it away from the row clicked
    // last, whose index would add a second, stale selection.
    if (m_List.m_hWnd) {
        const int current = m_List.GetNextItem(-1, LVNI_FOCUSED);
        if (current >= 0)
            m_nHighlightRow = current;
    }
    // Selected again where the list stands: it shows what it showed when it was left (its window may
    // not have its size back yet, and bringing the row into view then scrolled it).
    if (m_nHighlightRow != -1)
        m_List.ReselectItem(m_nHighlightRow);
    if (m_List.m_hWnd)
        m_List.SetFocus();
    // A click's work that came due while another list was active runs now that this one is again (from
    // the timer, once the activation is done).
    if (m_bWorkDue && m_hWnd)
        SetTimer(kClickTimerId, 1, nullptr);
}

void CVeltrinView::OnDraw(HDC) {}

LRESULT CVeltrinView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER && message < WM_USER + 0x100 && m_hWnd) {
        bool handled = false;
        ++m_nPassDepth;
        LRESULT result = HandleViewMessage(message, wParam, lParam, handled);
        --m_nPassDepth;
        if (handled)
            return result;
    }
    return CView::WindowProc(message, wParam, lParam);
}

BOOL CVeltrinView::IsRunningPass() const {
    return m_nPassDepth > 0 || !m_bRunFinished;
}

BOOL CVeltrinView::CanCloseForMissingLog() const {
    return !IsRunningPass() && m_List.GetItemCount() == 0;
}

// ---------------------------------------------------------------------------------------------------------
// Messages.

void CVeltrinView::OnSize(UINT type, int cx, int cy) {
    // The active report takes the keys as it is sized (maximised, restored); Tile and Cascade size every
    // report, and the others taking them would leave the keys (and the status bar) with the last one placed.
    if (::GetFocus() != m_hWnd && IsActiveReport())
        SetFocus();
    CView::OnSize(type, cx, cy);
    if (m_List.m_hWnd)
        m_List.ResizeList(cx, cy);
}

bool CVeltrinView::IsActiveReport() {
    CFrameWnd* child = GetParentFrame();
    if (!child || child->GetActiveView() != this)
        return false;
    auto* mdi = dynamic_cast<CMDIFrameWnd*>(child->GetParentFrame());
    return !mdi || mdi->MDIGetActive() == child;
}

// The view is only the list's frame: the focus it is given goes on to the list, so keys reach the rows
// of a report activated by Ctrl+F6, a tab or a resize.
void CVeltrinView::OnSetFocus(CWnd* old) {
    CView::OnSetFocus(old);
    if (m_List.m_hWnd && ::IsWindowVisible(m_List.m_hWnd))
        m_List.SetFocus();
}

void CVeltrinView::StartPumpTimer() {
    m_nTimerId = (UINT)SetTimer(kPumpTimerId, 1000, nullptr);
    m_bTimerRunning = 1;
}

void CVeltrinView::StopPumpTimer() {
    if (m_hWnd)
        KillTimer(kPumpTimerId);
    m_bTimerRunning = 0;
}

void CVeltrinView::OnTimer(UINT_PTR id) {
    if (id == kPumpTimerId)
        OnPumpTimer();
    if (id == kClickTimerId) {
        KillTimer(kClickTimerId);
        m_bWorkDue = (bool)m_waitingWork;
        if (!m_bDeactivated)
            RunWaitingWork();
        return;
    }
    CView::OnTimer(id);
}

LRESULT CVeltrinView::OnRestoreColumnWidths(WPARAM, LPARAM) {
    RestoreColumnWidths(m_csLayout);
    return 0;
}

void CVeltrinView::HighlightRow() {
    if (m_nHighlightRow != -1)
        m_List.SelectItem(m_nHighlightRow);
    if (m_List.m_hWnd)
        m_List.SetFocus();
}

void CVeltrinView::SetHighlightRow(int row) {
    m_nHighlightRow = row;
    HighlightRow();
}

LRESULT CVeltrinView::OnHighlightRow(WPARAM, LPARAM) {
    HighlightRow();
    return 0;
}

LRESULT CVeltrinView::OnClearHighlight(WPARAM, LPARAM) {
    if (m_nHighlightRow != -1)
        m_List.DeselectAll();
    m_nHighlightRow = -1;
    return 0;
}

LRESULT CVeltrinView::OnSetItemCount(WPARAM, LPARAM) {
    if (m_List.m_hWnd)
        ::SendMessage(m_List.m_hWnd, LVM_SETITEMCOUNT, (WPARAM)m_aData.GetSize(), 0);
    return 0;
}

void CVeltrinView::OnUpdateAlwaysEnabled(CCmdUI* cmdUI) {
    cmdUI->Enable(TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Context menu and row commands.

int CVeltrinView::GetFocusedItem() const {
    return m_List.GetFocusedItem();
}

namespace {
using K = ReportKind;

// The list's context menu by the list's kind: the menu and the items it enables, the menu of a top-20
// list's marker row (the row naming its report log), and the items a selection adds.
struct ContextMenuRow {
    bool (*serves)(ReportKind);
    bool needsRow;  // no menu while no row is focused
    UINT menu;
    std::vector<UINT> enabled;
    UINT markerMenu;  // 0: the marker row has the others' menu
    std::vector<UINT> markerEnabled;
    std::vector<UINT> withSelection;
};

const std::vector<UINT> kRowReports{ID_RUN_SUBITEM_T20, ID_RUN_SUBITEM_ITEMIZE, ID_RUN_SUBITEM_SQLSUM};

const ContextMenuRow kContextMenus[] = {
    {[](K k) { return k == K::BrokerItemize; }, false, IDR_ITEMIZE_MENU, {ID_GOTO_LOG}, 0, {}, {}},
    {IsTop20Transactions, true, IDR_T20XACT_MENU, {ID_OPEN_LOG}, IDR_LIST_MENU, {ID_OPEN_LOG}, kRowReports},
    {[](K k) { return k == K::SqlHistogram; }, true, IDR_LIST_MENU, {ID_OPEN_LOG}, 0, {}, {}},
    {IsSqlSummary, true, IDR_SQLSUMMARY_MENU, {ID_RUN_SQL_HISTOGRAM}, 0, {}, {}},
    {IsTop20Sql, true, IDR_LIST_MENU, {ID_OPEN_LOG}, IDR_T20SQL_MENU, {ID_OPEN_LOG, ID_RUN_SQL_SUMMARY}, {}},
    {IsStats, false, IDR_STATS_MENU, {ID_OPEN_QBROKER_LOG, ID_OPEN_QSERVER_LOG}, 0, {}, {ID_RUN_SUBITEM_ITEMIZE}},
    {[](K k) { return k == K::Import; }, false, IDR_IMPORT_MENU, {ID_OPEN_LOG}, 0, {}, {}},
    {[](K k) { return k == K::BrokerTimeAnalysis || k == K::TreeTimeAnalysis; }, true, IDR_T20XACT_MENU,
     {ID_OPEN_LOG}, 0, {}, kRowReports},
    {[](K) { return true; }, false, IDR_LIST_MENU, {ID_OPEN_LOG}, 0, {}, {}},
};
}  // namespace

UINT CVeltrinView::ChooseContextMenu(int row, std::vector<UINT>& enabled) const {
    enabled.clear();
    const ReportKind kind = m_listKind;
    const bool selected = m_List.GetNextSelected(-1) >= 0;
    const bool marker = IsMarkerRow(kind, m_List, row);
    for (const ContextMenuRow& choice : kContextMenus) {
        if (!choice.serves(kind))
            continue;
        if (choice.needsRow && row < 0)
            return 0;
        UINT menu = choice.menu;
        enabled = choice.enabled;
        if (marker && choice.markerMenu) {
            menu = choice.markerMenu;
            enabled = choice.markerEnabled;
        } else if (selected) {
            enabled.insert(enabled.end(), choice.withSelection.begin(), choice.withSelection.end());
        }
        if (selected)
            enabled.push_back(ID_COPY_TO_CLIPBOARD);
        return menu;
    }
    return 0;
}

void CVeltrinView::OnContextMenu(CWnd*, POINT point) {
    std::vector<UINT> enabled;
    const int row = GetFocusedItem();
    UINT id = ChooseContextMenu(row, enabled);
    if (!id)
        return;
    if (point.x == -1 && point.y == -1 && m_List.m_hWnd) {
        // From the keyboard: below the focused row when it shows, else at the list's corner.
        RECT client{}, rc{};
        m_List.GetClientRect(&client);
        POINT at{client.left + 8, client.top + 8};
        if (row >= 0 && m_List.CListCtrl::GetItemRect(row, &rc, LVIR_BOUNDS) && rc.bottom > client.top &&
            rc.top < client.bottom)
            at.y = std::min(rc.bottom, client.bottom);
        m_List.ClientToScreen(&at);
        point = at;
    }
    CMenu menu;
    if (!menu.LoadMenu(id))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup) {
        for (int i = 0; i < ::GetMenuItemCount(popup->m_hMenu); ++i) {
            UINT item = popup->GetMenuItemID(i);
            if (item != 0 && item != (UINT)-1)
                popup->EnableMenuItem(item, MF_BYCOMMAND | MF_GRAYED);
        }
        for (UINT item : enabled)
            popup->EnableMenuItem(item, MF_BYCOMMAND | MF_ENABLED);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    }
    menu.DestroyMenu();
}

namespace {
void RunSubitemReport(CVeltrinView& view, int row, bool sqlSum) {
    const ReportKind kind = view.m_listKind;
    const CString record = RowCell(kind, view.m_List, row, ColumnRole::Record);
    ReportRequest request = view.RowRequest();
    ReportKind report;
    // The row's transaction: the log it names, from the line it starts at.
    if (IsTop20Transactions(kind)) {
        if (IsMarkerRow(kind, view.m_List, row))
            return;
        report = sqlSum ? K::XactSqlSum : K::XactSql;
    } else if (kind == K::BrokerTimeAnalysis || kind == K::TreeTimeAnalysis) {
        report = sqlSum ? K::TaXactSqlSum : K::TaXactSql;
    } else {
        return;
    }
    request.command = MakeRequestLine(RowCell(kind, view.m_List, row, ColumnRole::File), request.itemKind,
                                      RowCell(kind, view.m_List, row, ColumnRole::Line));
    const ReportKindInfo& info = KindInfo(report);
    request.reportName = ListKeyOf(report, record);
    request.docToOpen = request.reportName;
    request.listKey = request.reportName;
    // The new view takes its layout from the report type; this list keeps its own, so its widths are
    // neither saved over the new report's nor replaced by them when it is active again.
    request.reportType = info.layout;
    request.action = info.action;
    PublishRequest(request);
    view.PostToMainWindow(info.pass, 0, 0);
}
}  // namespace

void CVeltrinView::OnRunSubitemT20(int row) {
    TraceLog("Start CVeltrinView::OnRunSubitemT20");
    RunSubitemReport(*this, row, false);
    TraceLog("End CVeltrinView::OnRunSubitemT20");
}

void CVeltrinView::OnRunSubitemSQLSum(int row) {
    TraceLog("Start CVeltrinView::OnRunSubitemSQLSum");
    RunSubitemReport(*this, row, true);
    TraceLog("End CVeltrinView::OnRunSubitemSQLSum");
}

void CVeltrinView::OnCmdRunSubitemT20() {
    int row = GetFocusedItem();
    if (row >= 0)
        OnRunSubitemT20(row);
}

void CVeltrinView::OnCmdRunSubitemSQLSum() {
    int row = GetFocusedItem();
    if (row >= 0)
        OnRunSubitemSQLSum(row);
}

void CVeltrinView::OnCmdRunSubitemItemize() {
    int row = GetFocusedItem();
    if (row >= 0)
        OnRunSubitemItemize(row);
}

// ---------------------------------------------------------------------------------------------------------
// The engine's host over this window.

// The wait dialog of one pass, holding back the view's pad text until its full bar stands.
class CVeltrinView::PadDeferringWait : public IAnalysisWait {
public:
    PadDeferringWait(CVeltrinView& view, BOOL* continueFlag, int32_t total) : m_view(view) {
        // While the full bar stands: first the pad text the pass left, then the rows added so far are
        // read for the widening of the columns at the pass's end, which then reads only the rest; once
        // all are read, the columns are widened here, and the pass's end only applies the widths (unless
        // rows came or changed since).
        m_wait = OpenAnalysisWait(continueFlag, total, &view, [this](ULONGLONG until) {
            Release();
            auto goOn = [until] { return ::GetTickCount64() < until; };
            if (m_view.m_List.m_hWnd && m_view.m_List.ReadRowsForWidths(goOn) && goOn())
                m_view.m_List.FitColumnsToContent();
        });
        // Once the dialog stands (a failure to make it leaves nothing held back). A text of an earlier
        // wait's pass went out when that wait closed.
        m_view.m_padWait = this;
    }
    ~PadDeferringWait() override { Release(); }
    void SetMessageText(LPCTSTR text) override { m_wait->SetMessageText(text); }
    BOOL SetProgress(int32_t done) override { return m_wait->SetProgress(done); }
    void SetTotal(int32_t total) override { m_wait->SetTotal(total); }
    void Close() override {
        Release();  // shown while the dialog still stands, as a text set then always was
        m_wait->Close();
    }

private:
    // Ends the holding back (once) and shows a text that waited.
    void Release() {
        if (m_view.m_padWait != this)
            return;
        m_view.m_padWait = nullptr;
        m_view.ShowPendingPadText();
        m_view.ShowPendingRecords();
    }
    CVeltrinView& m_view;
    std::unique_ptr<IAnalysisWait> m_wait;
};

std::unique_ptr<IAnalysisWait> CVeltrinView::OpenWaitDialog(BOOL* continueFlag, int32_t total) {
    return std::make_unique<PadDeferringWait>(*this, continueFlag, total);
}

void CVeltrinView::ShowPendingPadText() {
    if (!m_padPending)
        return;
    m_padPending = false;
    const CString text = m_padText;
    m_padText.Empty();
    CReportFrameLink::Get().ReplacePadPageText(m_csListKey, text);
}

void CVeltrinView::BeginWaitCursor() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}
void CVeltrinView::EndWaitCursor() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
void CVeltrinView::RestoreWaitCursor() {
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(0);
}

void CVeltrinView::ShowListRecordCount() {
    ShowRecordCount(RecordCount(KindOfList(m_csListKey), m_List));
}

void CVeltrinView::SetRecordsPane(LPCTSTR) {
    if (!MainWindow())
        return;
    if (m_padWait) {
        constexpr ULONGLONG kFrame = 16;  // milliseconds, as the wait dialog paints
        const ULONGLONG now = ::GetTickCount64();
        if (now - m_recordsShownAt < kFrame) {
            m_recordsPending = true;
            return;
        }
        m_recordsShownAt = now;
    }
    m_recordsPending = false;
    CReportFrameLink::Get().UpdateStatusPane3201();
}

void CVeltrinView::ShowPendingRecords() {
    // The pane shows the records text of the last step (the text is the frame's, kept up to date).
    if (m_recordsPending && MainWindow())
        CReportFrameLink::Get().UpdateStatusPane3201();
    m_recordsPending = false;
}
void CVeltrinView::SetStatusPane(LPCTSTR text) {
    // A pass ends by showing "Ready" (or that it was cancelled): its rows are in, and the columns are
    // widened to what they hold.
    if (text && (std::strcmp(text, "Ready") == 0 || std::strncmp(text, "Cancelled", 9) == 0)) {
        m_List.FitColumnsToContent();
        m_bListCancelled = text[0] == 'C';
    }
    if (MainWindow())
        CReportFrameLink::Get().UpdateStatusPane0();
}
void CVeltrinView::SetLogNamePane(LPCTSTR) {
    if (MainWindow())
        CReportFrameLink::Get().UpdateStatusPane3200();
}
void CVeltrinView::SetPadPageText(LPCTSTR text) {
    if (m_padWait) {
        m_padText = text ? text : "";
        m_padPending = true;
        return;
    }
    ShowPendingPadText();
    CReportFrameLink::Get().ReplacePadPageText(m_csListKey, text);
}
void CVeltrinView::ClearPadPage() {
    ShowPendingPadText();  // in the order asked
    CReportFrameLink::Get().ClearPadPage(m_csListKey);
}
void CVeltrinView::ActivatePadPage() {
    ShowPendingPadText();
    CReportFrameLink::Get().ShowPadPage(m_csListKey);
}
void CVeltrinView::ShowOutputBar() {
    CReportFrameLink::Get().ShowOutputBar();
}
void CVeltrinView::HideOutputBar() {
    CReportFrameLink::Get().HideOutputBar();
}
void CVeltrinView::SelectTreeItem(LPCTSTR logName) {
    CReportFrameLink::Get().SelectTreeItem(logName);
}

int CVeltrinView::MessageBox(LPCTSTR text, UINT type) {
    return PlatformMessageBox(m_hWnd, text, nullptr, type);
}

int CVeltrinView::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(section, entry, defaultValue) : defaultValue;
}
CString CVeltrinView::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(section, entry, defaultValue) : CString(defaultValue ? defaultValue : "");
}
BOOL CVeltrinView::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(section, entry, value) : FALSE;
}
BOOL CVeltrinView::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileString(section, entry, value) : FALSE;
}

BOOL CVeltrinView::PostToView(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}
BOOL CVeltrinView::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* main = MainWindow();
    return main ? main->PostMessage(message, wParam, lParam) : FALSE;
}

void CVeltrinView::Trace(LPCTSTR text) {
    TraceLog("%s", text ? text : "");
}
DWORD CVeltrinView::GetTickCount() {
    return ::GetTickCount();
}
void CVeltrinView::Pause(DWORD milliseconds) {
    ::Sleep(milliseconds);
}

BOOL CVeltrinView::ChooseCsvFile(LPCTSTR initialFolder, CString& path) {
    return ChooseCsvFileWithDialog(this, initialFolder, path);
}

BOOL CVeltrinView::OpenWithAssociatedApp(LPCTSTR path, BOOL wait) {
    CWaitCursor cursor;
    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT;
    info.hwnd = m_hWnd;
    info.lpVerb = "open";
    info.lpFile = path;
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteEx(&info)) {
        DWORD error = ::GetLastError();
        ::MessageBeep(MB_ICONEXCLAMATION);
        CString text;
        text.Format("System Can Not Find Any Associated Application For This File!\nErr=%d\n", (int)error);
        MessageBox(text, MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!info.hProcess) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        MessageBox("System Failed to Launch the Associated Application Properly For This File!\n",
                   MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (wait)
        ::WaitForSingleObject(info.hProcess, INFINITE);
    ::CloseHandle(info.hProcess);
    if (m_hWnd) {
        ::ShowWindow(m_hWnd, SW_SHOW);
        ::SetActiveWindow(m_hWnd);
    }
    return TRUE;
}

std::unique_ptr<IAnalysisWorker> CVeltrinView::StartWorker(std::function<void()> body) {
    auto* held = new std::function<void()>(std::move(body));
    HANDLE thread = ::CreateThread(nullptr, 0, RunWorkerBody, held, 0, nullptr);
    if (!thread) {
        delete held;
        return nullptr;
    }
    return std::make_unique<ViewWorker>(thread);
}

void CVeltrinView::WaitForWorkers(IAnalysisWorker* const* workers, int count) {
    for (int i = 0; i < count; ++i) {
        if (!workers[i])
            continue;
        HANDLE h = static_cast<ViewWorker*>(workers[i])->Handle();
        // The wait handles the messages the workers send meanwhile.
        while (::MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
            MSG msg;
            ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
    }
}

void CVeltrinView::WaitForAnyWorker(IAnalysisWorker* const* workers, int count, DWORD milliseconds) {
    std::vector<HANDLE> handles;
    for (int i = 0; i < count; ++i)
        if (workers[i])
            handles.push_back(static_cast<ViewWorker*>(workers[i])->Handle());
    // Any input ends the wait too: the caller's wait dialog handles it.
    ::MsgWaitForMultipleObjects((DWORD)handles.size(), handles.data(), FALSE, milliseconds, QS_ALLINPUT);
}

BOOL CVeltrinView::SendToView(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = m_hWnd;
    if (!hwnd || !::IsWindow(hwnd))
        return FALSE;
    return ::SendMessage(hwnd, message, wParam, lParam) != 0;
}

void CVeltrinView::PumpWaitingMessages() {
    ::PumpWaitingMessages();
}

void CVeltrinView::SetViewTimer(UINT id, UINT milliseconds) {
    if (!m_hWnd)
        return;
    SetTimer(id, milliseconds, nullptr);
    if (id == kPumpTimerId) {
        m_nTimerId = id;
        m_bTimerRunning = 1;
    }
}

void CVeltrinView::KillViewTimer(UINT id) {
    if (m_hWnd)
        KillTimer(id);
    if (id == kPumpTimerId)
        m_bTimerRunning = 0;
}

void CVeltrinView::SetListRedraw(BOOL redraw) {
    if (m_List.m_hWnd)
        ::SendMessage(m_List.m_hWnd, WM_SETREDRAW, (WPARAM)redraw, 0);
}

int CVeltrinView::QueryTruncateHistogram(LPCTSTR recordNumber, CString& countText) {
    CQueryTruncateHistogramDlg dlg(recordNumber, countText, this);
    INT_PTR answer = dlg.DoModal();
    if (answer == IDOK)
        countText = dlg.GetCount();
    return (int)answer;
}
