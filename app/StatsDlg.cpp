/*
 * The statistics dialog: the user ticks QBroker logs in a grid, chooses client machine or server
 * ids, and ticks ids and transactions. On OK the global stats maps are rewritten to the ticked
 * keys, a report request is published and the main window is asked to run the stats report.
 * Settings come from the profile's "Settings" section in OnInitDialog and are written on OK; the
 * ET setting is written as soon as its box is clicked. Private messages defer work.
 * WM_STATSINITBUTTONS, posted once from OnInitDialog, sets the buttons and marks initialisation
 * done. WM_STATSREFRESH, posted after a filter or log change, rebuilds columns and lists only
 * after that.
 */
#include "app/StatsDlg.h"

#include "analysis/AppMaps.h"
#include "analysis/ReportKind.h"
#include "analysis/StatsLogMaps.h"
#include "app/ReportFrameLink.h"
#include "app/WaitDlg.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/app/WinThread.h"
#include "res/veltrin/resource.h"
#include "res/veltrin/resource_stats.h"

namespace {
const char kSettings[] = "Settings";
const char kClientColumn[] = "ClientMachine ID, 292;";
const char kServerColumn[] = "QServer ID, 292;";
const char kTransactionColumn[] = "Transaction ID, 292;";

// Without an application object the defaults are returned, and WriteProfile does nothing.
int Profile(LPCTSTR entry, int defaultValue) {
    CWinApp* app = AfxGetApp();
    return app ? (int)app->GetProfileInt(kSettings, entry, defaultValue) : defaultValue;
}
void WriteProfile(LPCTSTR entry, int value) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kSettings, entry, value);
}
}  // namespace

CStatsDlg::CStatsDlg(CWnd* pParent) : CDialog(IDD_STATS, pParent), m_grid(AppStatsLogMaps()) {}

LRESULT CStatsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            LRESULT r = CDialog::WindowProc(message, wParam, lParam);
            // The grid is made only after the base WM_CREATE handling succeeds; -1 means window
            // creation failed.
            if (r != -1)
                CreateLogGrid();
            return r;
        }
        case WM_STATSINITBUTTONS:
            return OnInitButtons(wParam, lParam);
        case WM_STATSCLEARLISTS:
            return OnClearLists(wParam, lParam);
        case WM_STATSREFRESH:
            return OnRefresh(wParam, lParam);
        default:
            return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CStatsDlg::CreateLogGrid() {
    // OnInitDialog calls this too, so a grid that already exists is left alone.
    if (m_grid.m_hWnd)
        return;
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, RECT{0, 0, 10, 10}, this, IDC_STATS_LOG_GRID))
        return;
    // The grid opens its analysis wait window through this hook, with this dialog as the parent.
    m_grid.m_openWait = [this](BOOL* flag, int32_t total) -> std::unique_ptr<IAnalysisWait> {
        return OpenAnalysisWait(flag, total, this);
    };
    // The number of broker log rows; OnInitButtons enables OK only when it is above 0.
    m_nLogRows = m_grid.AddBrokerLogRows();
    m_grid.SetOwnerDialog(m_hWnd);
}

BOOL CStatsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bSelectClientMachines = Profile("SelectClientMachines", 1);
    m_bSelectQServers = Profile("SelectQServers", 0);
    m_bSelectAll = Profile("SelectAll", 1);
    m_bSelectAllCM = Profile("SelectAllCM", 1);
    m_bSelectAllT = Profile("SelectAllT", 1);
    m_bEnableET = Profile("EnableETCalculationsInStats", 0);
    // One filter at a time: the client machines unless only the server ids are chosen.
    m_bSelectQServers = !m_bSelectClientMachines;

    CreateLogGrid();
    ::SendMessage(m_grid.m_hWnd, WM_SETFONT, ::SendMessage(m_hWnd, WM_GETFONT, 0, 0), TRUE);
    // The grid takes the frame control's rectangle, converted from screen to dialog client
    // coordinates.
    if (HWND frame = ::GetDlgItem(m_hWnd, IDC_STATS_LOG_FRAME)) {
        RECT r{};
        ::GetWindowRect(frame, &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ::ScreenToClient(m_hWnd, &tl);
        ::ScreenToClient(m_hWnd, &br);
        ::MoveWindow(m_grid.m_hWnd, tl.x, tl.y, br.x - tl.x, br.y - tl.y, TRUE);
    }
    m_listIds.SubclassDlgItem(IDC_STATS_ID_LIST, this);
    m_listTransactions.SubclassDlgItem(IDC_STATS_XACT_LIST, this);
    for (CReportCtrl* list : {&m_listIds, &m_listTransactions}) {
        list->ShowGridLines(TRUE);
        list->SetCheckboxMode(RC_CHKBOX_NORMAL);
        list->SetEditable(FALSE);
    }
    SetColumns();
    FillLists();
    ::CheckDlgButton(m_hWnd, IDC_STATS_ENABLE_ET, m_bEnableET ? BST_CHECKED : 0);
    ::PostMessage(m_hWnd, WM_STATSINITBUTTONS, 1, 0);
    return TRUE;
}

void CStatsDlg::SetColumns() {
    m_listIds.SetColumnHeader(m_bSelectClientMachines ? kClientColumn : kServerColumn);
    m_listTransactions.SetColumnHeader(kTransactionColumn);
}

void CStatsDlg::SetToggle(int selectId, int deselectId, BOOL selectAll) {
    ::CheckDlgButton(m_hWnd, selectId, selectAll ? BST_CHECKED : 0);
    ::CheckDlgButton(m_hWnd, deselectId, selectAll ? 0 : BST_CHECKED);
}

void CStatsDlg::TickAll(CReportCtrl& list, BOOL tick) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemChecked(i, tick);
}

void CStatsDlg::FillLists() {
    // Before the lists are subclassed there is nothing to fill.
    if (!m_listIds.m_hWnd)
        return;
    m_listIds.DeleteRows(RC_ITEM_ALL);
    m_listTransactions.DeleteRows(RC_ITEM_ALL);
    auto add = [](CReportCtrl& list, const CString& key) { list.InsertRow(list.GetItemCount(), key); };
    // The id list is filled from the client-id or the server-id map, according to the current
    // filter.
    if (m_bSelectClientMachines)
        g_mapStatsClientIds.ForEach([&](const CString& key, const CMObj&) { add(m_listIds, key); });
    else
        g_mapStatsServerIds.ForEach([&](const CString& key, const HObj&) { add(m_listIds, key); });
    g_mapStatsTransactions.ForEach([&](const CString& key, const TObj&) { add(m_listTransactions, key); });
    // Rows are appended unsorted as the maps give them, then sorted on column 0.
    m_listIds.SortItems(0, TRUE);
    m_listTransactions.SortItems(0, TRUE);
    CString count;
    count.Format("%d", m_listIds.GetItemCount());
    ::SetDlgItemText(m_hWnd, IDC_STATS_ID_COUNT, count);
    count.Format("%d", m_listTransactions.GetItemCount());
    ::SetDlgItemText(m_hWnd, IDC_STATS_XACT_COUNT, count);
    // After a refill, every row's tick follows its select-all flag; individual ticks from before
    // are lost.
    TickAll(m_listIds, m_bSelectAllCM);
    TickAll(m_listTransactions, m_bSelectAllT);
    SetToggle(IDC_STATS_SELECT_ALL_IDS, IDC_STATS_DESELECT_ALL_IDS, m_bSelectAllCM);
    SetToggle(IDC_STATS_SELECT_ALL_XACTS, IDC_STATS_DESELECT_ALL_XACTS, m_bSelectAllT);
}

LRESULT CStatsDlg::OnInitButtons(WPARAM wParam, LPARAM) {
    ::CheckDlgButton(m_hWnd, IDC_STATS_FILTER_CM, m_bSelectClientMachines ? BST_CHECKED : 0);
    ::CheckDlgButton(m_hWnd, IDC_STATS_FILTER_HS, m_bSelectClientMachines ? 0 : BST_CHECKED);
    SetToggle(IDC_STATS_SELECT_ALL_LOGS, IDC_STATS_DESELECT_ALL_LOGS, m_bSelectAll);
    // A wParam of 0 would keep refreshes from ever running.
    m_bInitDone = wParam != 0;
    m_grid.CheckAllRoots(m_bSelectAll != FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_nLogRows > 0);
    return 0;
}

LRESULT CStatsDlg::OnClearLists(WPARAM, LPARAM) {
    m_listIds.DeleteRows(RC_ITEM_ALL);
    m_listTransactions.DeleteRows(RC_ITEM_ALL);
    return 0;
}

LRESULT CStatsDlg::OnRefresh(WPARAM, LPARAM) {
    // Refresh requests that arrive before WM_STATSINITBUTTONS is handled are dropped.
    if (!m_bInitDone)
        return 0;
    SetColumns();
    FillLists();
    return 0;
}

BOOL CStatsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
        case IDC_STATS_SELECT_ALL_LOGS:
        case IDC_STATS_DESELECT_ALL_LOGS:
            // Either button of the pair flips the flag, and SetToggle then checks the pair to
            // match the new value.
            m_bSelectAll = !m_bSelectAll;
            SetToggle(IDC_STATS_SELECT_ALL_LOGS, IDC_STATS_DESELECT_ALL_LOGS, m_bSelectAll);
            m_grid.CheckAllRoots(m_bSelectAll != FALSE);
            ::PostMessage(m_hWnd, WM_STATSREFRESH, 0, 0);
            return TRUE;
        case IDC_STATS_SELECT_ALL_IDS:
        case IDC_STATS_DESELECT_ALL_IDS:
            m_bSelectAllCM = !m_bSelectAllCM;
            SetToggle(IDC_STATS_SELECT_ALL_IDS, IDC_STATS_DESELECT_ALL_IDS, m_bSelectAllCM);
            TickAll(m_listIds, m_bSelectAllCM);
            return TRUE;
        case IDC_STATS_SELECT_ALL_XACTS:
        case IDC_STATS_DESELECT_ALL_XACTS:
            m_bSelectAllT = !m_bSelectAllT;
            SetToggle(IDC_STATS_SELECT_ALL_XACTS, IDC_STATS_DESELECT_ALL_XACTS, m_bSelectAllT);
            TickAll(m_listTransactions, m_bSelectAllT);
            return TRUE;
        case IDC_STATS_FILTER_CM:
        case IDC_STATS_FILTER_HS:
            // The button that was clicked decides the filter; the other is unchecked to match.
            m_bSelectClientMachines = LOWORD(wParam) == IDC_STATS_FILTER_CM;
            m_bSelectQServers = !m_bSelectClientMachines;
            ::CheckDlgButton(m_hWnd, IDC_STATS_FILTER_CM, m_bSelectClientMachines ? BST_CHECKED : 0);
            ::CheckDlgButton(m_hWnd, IDC_STATS_FILTER_HS, m_bSelectClientMachines ? 0 : BST_CHECKED);
            ::PostMessage(m_hWnd, WM_STATSREFRESH, 0, 0);
            return TRUE;
        case IDC_STATS_ENABLE_ET:
            // Read from the box's state after the click, not flipped, so the flag always matches
            // what is shown.
            m_bEnableET = ::IsDlgButtonChecked(m_hWnd, IDC_STATS_ENABLE_ET) == BST_CHECKED;
            WriteProfile("EnableETCalculationsInStats", m_bEnableET ? 1 : 0);
            ::PostMessage(m_hWnd, WM_STATSREFRESH, 0, 0);
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

// Collects column-0 text of the ticked rows in row order and returns their count; keys is cleared
// first.
int CStatsDlg::Ticked(CReportCtrl& list, std::vector<CString>& keys) {
    keys.clear();
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.IsItemChecked(i))
            keys.push_back(list.GetItemText(i, 0));
    return (int)keys.size();
}

void CStatsDlg::OnOK() {
    WriteProfile("SelectClientMachines", m_bSelectClientMachines ? 1 : 0);
    WriteProfile("SelectQServers", m_bSelectQServers ? 1 : 0);
    WriteProfile("SelectAll", m_bSelectAll ? 1 : 0);
    WriteProfile("SelectAllCM", m_bSelectAllCM ? 1 : 0);
    WriteProfile("SelectAllT", m_bSelectAllT ? 1 : 0);

    // With no logs marked, OK is refused and the dialog stays open. The settings above are already
    // written.
    if (m_grid.MarkCheckedLogs() == 0) {
        AfxMessageBox("No QBroker logs were selected !!!", MB_OK);
        return;
    }
    // Every choice is checked before any map changes, so a refused OK leaves the maps as they were.
    std::vector<CString> ids, transactions;
    if (Ticked(m_listIds, ids) == 0) {
        AfxMessageBox(m_bSelectClientMachines ? "No ClientMachine selection data available !!!"
                                              : "No QServer IDs selection data available !!!",
                      MB_OK);
        return;
    }
    if (Ticked(m_listTransactions, transactions) == 0) {
        AfxMessageBox("No Transaction selection data available !!!", MB_OK);
        return;
    }
    // Only the map for the current filter is replaced; the other id map stays as it was.
    if (m_bSelectClientMachines) {
        g_mapStatsClientIds.RemoveAll();
        for (const CString& id : ids)
            g_mapStatsClientIds.Add(id, CMObj());
    } else {
        g_mapStatsServerIds.RemoveAll();
        for (const CString& id : ids)
            g_mapStatsServerIds.Add(id, HObj());
    }
    g_mapStatsTransactions.RemoveAll();
    for (const CString& t : transactions)
        g_mapStatsTransactions.Add(t, TObj());

    const ReportKind kind = m_bSelectClientMachines ? ReportKind::StatsClientMachines : ReportKind::StatsHostServers;
    const char* type = KindInfo(kind).keyPart;
    CReportFrameLink& link = CReportFrameLink::Get();
    int n = 1;
    // Takes the first number whose list key is not already a pad page. With pages for 1 and 2
    // open, the report gets 3.
    for (;; ++n) {
        CString number;
        number.Format("%d", n);
        m_csReportName = ListKeyOf(kind, number);
        if (!link.IsPadPage(m_csReportName))
            break;
    }
    ReportRequest request;
    request.reportType = type;
    request.reportName = m_csReportName;
    request.listKey = m_csReportName;
    request.action = "RUNSTATSREPORT";
    // The statistics pass reads no log type or item kind of its own: those in force stay. Its request
    // line names the report and its action with no item kind, as the pass traces it: the kind in force
    // is the tree's last command's, not this report's.
    const ReportRequest inForce = PublishedRequest();
    request.logType = inForce.logType;
    request.itemKind = inForce.itemKind;
    request.command = MakeRequestLine(m_csReportName, "", request.action);
    // The report looks up its rows' logs (elapsed times, pad, editor) in its folder: the chosen logs'
    // folder, whatever report (an import from elsewhere) set the request's folder before.
    request.baseFolder = inForce.baseFolder;
    // The first chosen log with a folder sets baseFolder; with several, the map's iteration order
    // decides which.
    for (POSITION pos = g_mapLoadedLogs.GetStartPosition(); pos;) {
        CString name;
        HObj log;
        pos = g_mapLoadedLogs.GetNext(pos, name, log);
        if (log.m_bChosen == 1 && !log.m_csFolder.IsEmpty()) {
            request.baseFolder = log.m_csFolder;
            break;
        }
    }
    PublishRequest(request);
    // The document is opened now, and the run request is posted, so it is handled only after this
    // handler returns.
    link.OpenReportDocument(m_csReportName);
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_RUNSTATSREPORT, 0, 0);
    CDialog::OnOK();
}
