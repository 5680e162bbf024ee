#include "app/MyTreeView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <string_view>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/BrokerLogScan.h"
#include "analysis/FileWriterThread.h"
#include "analysis/LogLineReader.h"
#include "analysis/ReportKind.h"
#include "analysis/ReportLog.h"
#include "app/EditorLaunch.h"
#include "app/QueryExistingReportDlg.h"
#include "app/QueryExistingTop20Dlg.h"
#include "app/ReportFrameLink.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDialogs.h"
#include "app/VeltrinView.h"
#include "app/WaitDlg.h"
#include "controls/model/GridStorage.h"
#include "controls/model/SlabWarmup.h"
#include "controls/model/SortTable.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "core/TraceLog.h"
#include "platform/base/JoinPath.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/docview/Document.h"
#include "platform/framework/window/Menu.h"
#include "platform/user/ImageList.h"
#include "res/veltrin/resource_frame.h"

namespace {
const char kNoStamp[] = "YYYYMMDDHHMMSS";
constexpr int kImageRoot = 0;
constexpr int kImageMissing = 4;
constexpr int kImageServer = 5;

// The text after the last '/' (the whole text when there is none).
CString FileNameOf(const CString& path) {
    int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

struct ServerEntry {
    CString name;
    CString stamp;
};

std::vector<ServerEntry> ParseServerList(const CString& list) {
    std::vector<ServerEntry> entries;
    std::string_view rest(list.GetString(), (size_t)list.GetLength());
    while (!rest.empty()) {
        size_t bar = rest.find('|');
        std::string_view entry = rest.substr(0, bar);
        size_t gt = entry.rfind('>');
        ServerEntry e;
        e.name = CString(std::string(entry.substr(0, gt)).c_str());
        if (gt != std::string_view::npos)
            e.stamp = CString(std::string(entry.substr(gt + 1)).c_str());
        if (!entry.empty())
            entries.push_back(e);
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    return entries;
}

CWnd* MainWindow() {
    return AfxGetMainWnd();
}

LRESULT SendToMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    CWnd* main = MainWindow();
    return main && main->m_hWnd ? main->SendMessage(message, wParam, lParam) : 0;
}

void PostToMain(UINT message) {
    CWnd* main = MainWindow();
    if (main && main->m_hWnd)
        main->PostMessage(message, 0, 0);
}

int Box(LPCTSTR text, UINT type) {
    CWnd* main = MainWindow();
    return PlatformMessageBox(main ? main->m_hWnd : nullptr, text, "Veltrin", type);
}

// Adds 1 to the scale until the total fits the wait dialog's int range.
int Scaled(ULONGLONG value, ULONGLONG scale) {
    return (int)std::min<ULONGLONG>(value / scale, INT_MAX);
}

// Whether two folders are the same folder: the same text, or the same place once resolved.
bool SameLogFolder(const CString& a, const CString& b) {
    if (a == b)
        return true;
    char ra[PATH_MAX], rb[PATH_MAX];
    return realpath(a.IsEmpty() ? "." : a.GetString(), ra) && realpath(b.IsEmpty() ? "." : b.GetString(), rb) &&
           std::strcmp(ra, rb) == 0;
}

// The path of another file of this name that the tree already shows: a loaded log, or a QServer log a
// loaded QBroker log lists, in another folder than this one. Empty when none. The tree, the loaded logs,
// the views and the pad pages know a log by its name, so one name stands for one file at a time.
// `except` is a loaded log's key left out (the log being loaded).
CString SameNamedLoadedLogElsewhere(const CString& name, const CString& folder, const CString& except) {
    CString found;
    g_mapLoadedLogs.ForEach([&](const CString& key, const HObj& rec) {
        if (!found.IsEmpty() || key == except)
            return;
        if (key == name && !SameLogFolder(rec.m_csFolder, folder)) {
            found = JoinPath(rec.m_csFolder, key);
            return;
        }
        for (const ServerEntry& e : ParseServerList(rec.m_csServerList))
            if (!MarksMissingServer(e.name) && e.name + ".log" == name && !SameLogFolder(rec.m_csFolder, folder)) {
                found = JoinPath(rec.m_csFolder, name);
                return;
            }
    });
    return found;
}

// The open reports of a log of this name from another folder than this one, with the documents they
// belong to (each once).
struct ReportElsewhere {
    CDocument* doc;
    CString path;  // the file the report shows
};
std::vector<ReportElsewhere> SameNamedReportsElsewhere(const CString& name, const CString& folder) {
    std::vector<ReportElsewhere> found;
    CWinApp* app = AfxGetApp();
    for (POSITION tp = app ? app->GetFirstDocTemplatePosition() : nullptr; tp;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(tp);
        for (POSITION dp = tmpl->GetFirstDocPosition(); dp;) {
            CDocument* doc = tmpl->GetNextDoc(dp);
            for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
                auto* view = dynamic_cast<CVeltrinView*>(doc->GetNextView(vp));
                if (view && view->m_csReportName == name && !view->m_csBaseFolder.IsEmpty() &&
                    !SameLogFolder(view->m_csBaseFolder, folder)) {
                    found.push_back({doc, JoinPath(view->m_csBaseFolder, name)});
                    break;
                }
            }
        }
    }
    return found;
}

// Refuses a log whose name another file already stands for, naming both: a log the tree shows, or
// (`report`) only the open reports of one.
void RefuseSameNamedLog(const CString& other, const CString& path, bool report) {
    CString text;
    text.Format(report ? "A report of a log of the same name from another folder is open:\n%s\n\n"
                         "Logs are told apart by their names in the tree and in their reports, so this one is "
                         "not loaded:\n%s\n\nClose the reports of the other log to load this one."
                       : "A log of the same name from another folder is already open:\n%s\n\n"
                         "Logs are told apart by their names in the tree and in their reports, so this one is "
                         "not loaded:\n%s\n\nRemove the other log from the tree and close its reports to load "
                         "this one.",
                other.GetString(), path.GetString());
    Box(text, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

// The file the open report of this key shows, when it is not `name` in `folder`; empty otherwise.
CString OtherFileOfOpenReport(const CString& key, const CString& name, const CString& folder) {
    CWinApp* app = AfxGetApp();
    for (POSITION tp = app ? app->GetFirstDocTemplatePosition() : nullptr; tp;) {
        CDocTemplate* tmpl = app->GetNextDocTemplate(tp);
        for (POSITION dp = tmpl->GetFirstDocPosition(); dp;) {
            CDocument* doc = tmpl->GetNextDoc(dp);
            if (doc->GetTitle() != key)
                continue;
            POSITION vp = doc->GetFirstViewPosition();
            auto* view = vp ? dynamic_cast<CVeltrinView*>(doc->GetNextView(vp)) : nullptr;
            if (!view || view->m_csBaseFolder.IsEmpty() || folder.IsEmpty() ||
                SameLogFolder(view->m_csBaseFolder, folder))
                return CString();
            // A report read back from its report log names that log's full path: the log it shows is the
            // one of this name in the view's folder.
            const CString& shown = view->m_csReportName;
            return JoinPath(view->m_csBaseFolder, shown.IsEmpty() || shown.Find('/') >= 0 ? name : shown);
        }
    }
    return CString();
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The tree control.

BEGIN_MESSAGE_MAP(CMyTreeCtrl, CTreeCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_MESSAGE(WM_RBUTTONDBLCLK, CMyTreeCtrl::OnRButtonDblClk)
ON_MESSAGE(WM_CONTEXTMENU, CMyTreeCtrl::OnContextMenuMessage)
ON_COMMAND(ID_BROKER_ITEMIZE, CMyTreeCtrl::OnItemize)
ON_COMMAND(ID_SERVER_ITEMIZE, CMyTreeCtrl::OnItemize)
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(ID_BROKER_RUN_TA, CMyTreeCtrl::OnRunTABroker)
ON_COMMAND(ID_SERVER_RUN_TA, CMyTreeCtrl::OnRunTAServer)
ON_COMMAND(ID_BROKER_OPEN, CMyTreeCtrl::OnOpenInEditor)
ON_COMMAND(ID_SERVER_OPEN, CMyTreeCtrl::OnOpenInEditor)
ON_COMMAND(ID_BROKER_REMOVE, CMyTreeCtrl::OnRemove)
ON_COMMAND(ID_SERVER_REMOVE, CMyTreeCtrl::OnRemove)
ON_COMMAND(ID_BROKER_FIND_IN_FILE, CMyTreeCtrl::OnFindInFile)
ON_COMMAND(ID_SERVER_FIND_IN_FILE, CMyTreeCtrl::OnFindInFile)
ON_COMMAND(ID_BROKER_GOTO_LINE, CMyTreeCtrl::OnGotoLineInList)
ON_COMMAND(ID_SERVER_GOTO_LINE, CMyTreeCtrl::OnGotoLineInList)
ON_COMMAND(ID_BROKER_RUN_TIC, CMyTreeCtrl::OnRunTICBroker)
ON_COMMAND(ID_SERVER_RUN_TIC, CMyTreeCtrl::OnRunTICServer)
ON_COMMAND(ID_SERVER_RUN_TIC_NOW, CMyTreeCtrl::OnRunTICServerNow)
ON_COMMAND(ID_BROKER_RUN_T20, CMyTreeCtrl::OnRunT20Broker)
ON_COMMAND(ID_SERVER_RUN_T20, CMyTreeCtrl::OnRunT20Server)
END_MESSAGE_MAP()

int CMyTreeCtrl::ItemImage(HTREEITEM item) const {
    int image = -1, selected = -1;
    if (!item || !GetItemImage(item, image, selected))
        return -1;
    return image;
}

HTREEITEM CMyTreeCtrl::FindItemByText(LPCTSTR text) {
    CString wanted(text ? text : "");
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
        if (GetItemText(root) == wanted)
            return root;
        for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child)) {
            CString childText = GetItemText(child);
            if (childText == wanted || childText + ".log" == wanted)
                return child;
        }
    }
    return nullptr;
}

HTREEITEM CMyTreeCtrl::FindAndSelectItem(LPCTSTR text) {
    HTREEITEM item = FindItemByText(text);
    if (item)
        Select(item, TVGN_CARET);
    return item;
}

void CMyTreeCtrl::BoldLoadedRoots() {
    g_mapLoadedLogs.ForEach([&](const CString&, const HObj& rec) {
        if (rec.m_hRootItem)
            SetItemState((HTREEITEM)rec.m_hRootItem, TVIS_BOLD, TVIS_BOLD);
    });
}

HTREEITEM CMyTreeCtrl::HitTestItem(POINT point) {
    UINT flags = 0;
    HTREEITEM item = HitTest(point, &flags);
    if (!item || !(flags & TVHT_ONITEM))
        return nullptr;
    TakeItem(item);
    return item;
}

void CMyTreeCtrl::TakeItem(HTREEITEM item) {
    EnsureVisible(item);
    BoldLoadedRoots();
    m_hCurrentItem = item;
    SetRequestFromItem(item);
}

ReportRequest CMyTreeCtrl::RequestFromItem(HTREEITEM item) {
    ReportRequest r;
    CString name = GetItemText(item);
    if (name.Find('.') < 0)
        name += ".log";
    r.reportName = name;
    // A QBroker log's server is loaded with it: its folder is the QBroker log's.
    CString key = name;
    if (!NamesQBroker(name)) {
        HTREEITEM parent = GetParentItem(item);
        if (parent)
            key = GetItemText(parent);
    }
    HObj rec;
    r.baseFolder = g_mapLoadedLogs.Lookup(key, rec) ? rec.m_csFolder : CString();
    r.logType = NamesQBroker(name) ? "QBROKER" : "QSERVER";
    int image = ItemImage(item);
    if (image == kImageRoot)
        r.itemKind = "ROOTITEM";
    else if (image == kImageMissing || image == kImageServer)
        r.itemKind = "SUBITEM";
    return r;
}

void CMyTreeCtrl::SetRequestFromItem(HTREEITEM item) {
    // The selected log, for the frame's commands that act on it; the request strings of a report are
    // published whole where a request is sent.
    PublishSelectedLog(RequestFromItem(item));
}

void CMyTreeCtrl::RemoveSelectedLog(HTREEITEM item) {
    SetRequestFromItem(item);
    if (DeleteItem(item)) {
        m_hCurrentItem = nullptr;
        g_mapLoadedLogs.Remove(PublishedRequest().reportName);
    }
}

void CMyTreeCtrl::OnLButtonDown(UINT, POINT point) {
    HitTestItem(point);
    Default();
}

void CMyTreeCtrl::OnRButtonDown(UINT, POINT point) {
    m_bMenuPress = FALSE;
    HTREEITEM item = HitTestItem(point);
    if (!item)
        return;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    OpenItemMenu(item, screen, TRUE);
}

// Shift+F10 or the Menu key: the selected log's menu below its label; a point is a mouse's request, which
// the bar answers.
LRESULT CMyTreeCtrl::OnContextMenuMessage(WPARAM, LPARAM lParam) {
    if (lParam == (LPARAM)-1) {
        HTREEITEM item = GetSelectedItem();
        RECT label{};
        if (item)
            TakeItem(item);  // the log the menu's commands act on, as a press on it makes it
        if (item && GetItemRect(item, &label, TRUE)) {
            RECT client{};
            GetClientRect(&client);
            POINT at{label.left, std::clamp(label.bottom, client.top, client.bottom)};
            ::ClientToScreen(m_hWnd, &at);
            if (OpenItemMenu(item, at, FALSE))
                return 0;
        }
    }
    return Default();
}

BOOL CMyTreeCtrl::OpenItemMenu(HTREEITEM item, POINT screen, BOOL byPress) {
    UINT menuId = 0;
    switch (ItemImage(item)) {
        case kImageServer:
            menuId = IDR_QSERVER_MENU;
            break;
        case kImageRoot:
            menuId = PublishedRequest().logType == "QBROKER" ? IDR_QBROKER_MENU : IDR_QSERVER_MENU;
            break;
        default:
            return FALSE;
    }
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return FALSE;
    // A press's release, whether it comes while the menu opens or after, is part of the click: it must
    // not ask the bar for its own menu in the item's place.
    m_bMenuPress = byPress;
    // The item the menu is for shows selected, as the item its commands act on.
    SelectItem(item);
    // Most of the menu's commands list rows of this log: their memory is made ready while the menu stands.
    {
        const ReportRequest log = RequestFromItem(item);
        struct stat st {};
        if (::stat(JoinPath(log.baseFolder, log.reportName), &st) == 0 && S_ISREG(st.st_mode))
        {
            RowSlabWarmup::Prepare(RowSlabWarmup::BytesForLog((uint64_t)st.st_size));
            // and the buffers of a report log written beside the pass
            RowSlabWarmup::PrepareBlocks(CFileWriterThread::kBufferSize, CFileWriterThread::kQueued + 2);
        }
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (popup)
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    RowSlabWarmup::Halt();  // before the command chosen, which comes as a posted message
    menu.DestroyMenu();
    return TRUE;
}

LRESULT CMyTreeCtrl::OnRButtonDblClk(WPARAM wParam, LPARAM lParam) {
    OnRButtonDown((UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
}

void CMyTreeCtrl::OnRButtonUp(UINT, POINT) {
    if (m_bMenuPress) {
        m_bMenuPress = FALSE;
        return;
    }
    Default();
}

// Whether a run of this report must stop: the pad shows it under this key, or that key's open report shows
// the same-named log of another folder (the user is told, naming both files). A report open under another
// of its keys is another view, which a run leaves open.
bool CMyTreeCtrl::ReportOpenOrShowsOtherFile(const CString& key, const CString& name, const CString& folder) {
    return CMyTreeView::RefuseReportOfOtherFile(key, name, folder) || BroughtForward(key);
}

bool CMyTreeCtrl::BroughtForward(LPCTSTR key) {
    if (!CReportFrameLink::Get().IsPadPage(key))
        return false;
    CReportFrameLink::Get().BringReportForward(key);
    return true;
}

void CMyTreeCtrl::DispatchRequest() {
    const ReportRequest request = PublishedRequest();
    if (ReportOpenOrShowsOtherFile(request.reportName, request.reportName, request.baseFolder))
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    link.OpenReportDocument(request.reportName);
    link.PruneRecentFileList();
    SendToMain(WM_VIEWDATA);
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnItemize() {
    if (!m_hCurrentItem)
        return;
    const ReportRequest item = RequestFromItem(m_hCurrentItem);
    PublishRequest(ReportRequest::Itemize(item.reportName, item.logType, item.itemKind, item.baseFolder));
    DispatchRequest();
}

// A time analysis or an integrity check: its kinds of one QServer log, of a QBroker log's servers and of the
// whole tree. Their names, action words and messages come from the engine's table of report kinds.
struct TreeAnalysisKind {
    ReportKind server, broker, tree;
    bool serverKeyFromName;  // a new QServer run is named after the log's name (else its title)
};

namespace {
const TreeAnalysisKind kTimeAnalysis{ReportKind::ServerTimeAnalysis, ReportKind::BrokerTimeAnalysis,
                                     ReportKind::TreeTimeAnalysis, true};
const TreeAnalysisKind kIntegrityCheck{ReportKind::ServerIntegrityCheck, ReportKind::BrokerIntegrityCheck,
                                       ReportKind::TreeIntegrityCheck, false};

// The two halves of a top-20 run, each of one log and of the whole tree.
struct Top20Half {
    ReportKind one, tree;
};
const Top20Half kTop20Halves[] = {
    {ReportKind::Top20Transactions, ReportKind::TreeTop20Transactions},
    {ReportKind::Top20Sql, ReportKind::TreeTop20Sql},
};
}  // namespace

std::vector<CString> CMyTreeCtrl::LogPathsOf(HTREEITEM item, bool children) {
    std::vector<CString> paths;
    auto add = [&](HTREEITEM log) {
        const ReportRequest r = RequestFromItem(log);
        if (!MarksMissingServer(r.reportName))
            paths.push_back(JoinPath(r.baseFolder, r.reportName));
    };
    for (HTREEITEM root = item ? item : GetRootItem(); root;
         root = item ? nullptr : GetNextSiblingItem(root)) {
        add(root);
        for (HTREEITEM child = children ? GetChildItem(root) : nullptr; child;
             child = GetNextSiblingItem(child))
            add(child);
    }
    return paths;
}

int CMyTreeCtrl::QueryExistingReport(LPCTSTR reportLogPath, const std::vector<CString>& logs) {
    if (GetFileSizeByName(reportLogPath) == 0)
        return 0;
    CQueryExistingReportDlg dlg(reportLogPath, "", MainWindow());
    dlg.SetAnalysedLogs(logs);
    dlg.DoModal();
    // A new report starts its log afresh here: the engine empties it only with a batch's first request,
    // which leaves the old rows in front of the new ones when that request's log is not available.
    if (dlg.GetChoice() == 0)
        CReportLog(reportLogPath).Delete();
    return dlg.GetChoice();
}

int CMyTreeCtrl::QueryExistingTop20(LPCTSTR transactionsLog, LPCTSTR sqlLog,
                                    const std::vector<CString>& logs) {
    if (GetFileSizeByName(transactionsLog) == 0 || GetFileSizeByName(sqlLog) == 0)
        return 0;
    CQueryExistingTop20Dlg dlg(transactionsLog, sqlLog, MainWindow());
    dlg.SetAnalysedLogs(logs);
    dlg.DoModal();
    return dlg.GetChoice();
}

BOOL CMyTreeCtrl::UseExistingTa(ReportRequest request, LPCTSTR reportLog, LPCTSTR listKey, LPCTSTR docToOpen,
                                LPCTSTR reportType, UINT message) {
    // Read back already and open: that report again, not a second window of the same name.
    if (BroughtForward(listKey))
        return TRUE;
    request.reportName = reportLog;
    request.listKey = listKey;
    request.docToOpen = docToOpen;
    request.reportType = reportType;
    PublishRequest(request);
    SendToMain(message);
    if (!CReportFrameLink::Get().IsPadPage(listKey))
        return FALSE;
    PostToMain(WM_REFRESHVIEW);
    return TRUE;
}

BOOL CMyTreeCtrl::UseExistingTop20(const ReportRequest& batch, LPCTSTR folder, LPCTSTR title) {
    const bool wholeTree = !title || !*title;
    const CString t(title ? title : "");
    struct Step {
        CString key, log;
        const char* type;
        UINT message;
    };
    // A step loads the report log of one kind: the log's own or the whole tree's.
    auto step = [&](ReportKind one, ReportKind tree, const CString& log) {
        const ReportKind kind = wholeTree ? tree : one;
        const ReportKindInfo& info = KindInfo(kind);
        return Step{ListKeyOf(kind, log), ReportLogNameOf(kind, log), info.layout, info.importLog};
    };
    const Step steps[] = {
        step(ReportKind::Top20Transactions, ReportKind::TreeTop20Transactions, t),
        step(ReportKind::Top20Sql, ReportKind::TreeTop20Sql, t),
        step(ReportKind::SqlSummary, ReportKind::TreeSqlSummary, ReportLogNameOf(ReportKind::Top20Sql, t)),
    };
    if (BroughtForward(steps[0].key))  // read back already and open
        return TRUE;
    CWinApp* app = AfxGetApp();
    const bool withSummary = app && app->GetProfileInt("Settings", "StartSqlSumRptOnT20", 0) == 1;
    const CString base(folder ? folder : "");
    for (size_t i = 0; i < (withSummary ? 3u : 2u); ++i) {
        ReportRequest request = batch;
        request.listKey = steps[i].key;
        request.docToOpen = steps[i].key;
        request.reportName = JoinPath(base, steps[i].log);
        // The summary's report log is there only when the run before made one (the setting may have been
        // off then): without it there is nothing to read back, and no window to open empty.
        struct stat st {};
        if (i == 2 && ::stat(request.reportName, &st) != 0)
            break;
        request.reportType = steps[i].type;
        PublishRequest(request);
        SendToMain(steps[i].message);
        if (!CReportFrameLink::Get().IsPadPage(steps[i].key))
            return FALSE;
    }
    PostToMain(WM_REFRESHVIEW);
    return TRUE;
}

void CMyTreeCtrl::SendCurrentRequest(HTREEITEM item, ReportRequest& batch, UINT message) {
    Select(item, TVGN_CARET);
    SendLogRequest(RequestFromItem(item), batch, message);
}

void CMyTreeCtrl::SendLogRequest(const ReportRequest& log, ReportRequest& batch, UINT message) {
    ReportRequest request = batch;
    request.reportName = log.reportName;
    request.baseFolder = log.baseFolder;
    request.logType = log.logType;
    request.itemKind = log.itemKind;
    request.command = request.RequestLine();
    PublishRequest(request);
    SendToMain(message);
    // The series has started: its later logs add to it.
    batch.startsSeries = false;
    ChangePublishedRequest([](ReportRequest& inForce) { inForce.startsSeries = false; });
}

void CMyTreeCtrl::ShowRecordsAndClearLogName() {
    CReportFrameLink& link = CReportFrameLink::Get();
    _csRecordsText.Format(" Records: %d", SeriesRecordCount());
    link.UpdateStatusPane3201();
    _csLogNameText = "";
    link.UpdateStatusPane3200();
}

void CMyTreeCtrl::RunServerAnalysis(const TreeAnalysisKind& kind) {
    if (!m_hCurrentItem)
        return;
    ReportRequest request = RequestFromItem(m_hCurrentItem);
    const CString name = request.reportName;
    const CString title = LogTitle(name);
    const CString listKey = ListKeyOf(kind.server, kind.serverKeyFromName ? name : title);
    const char* action = KindInfo(kind.server).action;
    request.listKey = listKey;
    request.action = action;
    request.reportType = action;
    if (CMyTreeView::RefuseReportOfOtherFile(listKey, name, request.baseFolder))
        return;
    // Open only under this very key: "Use Existing" names its view after the title, and that view may stay
    // open beside a new run's.
    if (CReportFrameLink::Get().IsPadPage(listKey)) {
        request.reportName = listKey;  // Find in List and the like look for the report shown
        PublishRequest(request);
        BroughtForward(listKey);
        return;
    }
    // Published once, before the report opens: the new view takes its key, layout and request line as it
    // is made, and the pass reads the same request when WM_VIEWDATA reaches it.
    PublishRequest(request);
    CString reportLog = ReportLogPathOf(kind.server, request.baseFolder, name);
    int choice = QueryExistingReport(reportLog, {JoinPath(request.baseFolder, name)});
    if (choice < 0)
        return;
    if (choice == 1) {
        const CString existingKey = ListKeyOf(kind.server, title);
        if (!CMyTreeView::RefuseReportOfOtherFile(existingKey, name, request.baseFolder))
            UseExistingTa(request, reportLog, existingKey, "", action, KindInfo(kind.server).importLog);
        return;
    }
    CReportFrameLink::Get().OpenReportDocument(listKey);
    SendToMain(WM_VIEWDATA);
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnRunTAServer() {
    RunServerAnalysis(kTimeAnalysis);
}

void CMyTreeCtrl::OnRunTICServer() {
    RunServerAnalysis(kIntegrityCheck);
}

void CMyTreeCtrl::OnRunTICServerNow() {
    if (!m_hCurrentItem)
        return;
    ReportRequest request = RequestFromItem(m_hCurrentItem);
    const CString listKey = ListKeyOf(kIntegrityCheck.server, request.reportName);
    request.listKey = listKey;
    request.action = KindInfo(kIntegrityCheck.server).action;
    request.reportType = request.action;
    PublishRequest(request);
    if (ReportOpenOrShowsOtherFile(listKey, request.reportName, request.baseFolder))
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    link.OpenReportDocument(listKey);
    SendToMain(WM_VIEWDATA);
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::RunBrokerAnalysis(const TreeAnalysisKind& kind) {
    HTREEITEM root = m_hCurrentItem;
    if (!root)
        return;
    ReportRequest batch = RequestFromItem(root);
    SetRequestFromItem(root);
    if (!ItemHasChildren(root))
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    const char* action = KindInfo(kind.broker).action;
    batch.action = action;
    batch.reportType = action;
    batch.command = WAIT_FOR_UPDATE;
    batch.startsSeries = true;
    // The engine names the batch's report log after the list key only while the document is empty.
    batch.docToOpen = "";
    const CString name = batch.reportName;
    const CString listKey = ListKeyOf(kind.broker, name);
    batch.reportName = listKey;
    batch.listKey = listKey;
    PublishRequest(batch);
    if (ReportOpenOrShowsOtherFile(listKey, name, batch.baseFolder))
        return;
    const CString title = LogTitle(listKey);
    CString reportLog = ReportLogPathOf(kind.broker, batch.baseFolder, title);
    int choice = QueryExistingReport(reportLog, LogPathsOf(root, true));
    if (choice < 0)
        return;
    if (choice == 1) {
        const CString existingKey = ListKeyOf(kind.broker, title);
        if (!CMyTreeView::RefuseReportOfOtherFile(existingKey, name, batch.baseFolder))
            UseExistingTa(batch, reportLog, existingKey, existingKey, action, KindInfo(kind.broker).importLog);
        return;
    }
    link.OpenReportDocument(listKey);
    for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child))
        SendCurrentRequest(child, batch, WM_VIEWDATA);
    Select(root, TVGN_CARET);
    ShowRecordsAndClearLogName();
    link.PruneRecentFileList();
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnRunTABroker() {
    RunBrokerAnalysis(kTimeAnalysis);
}

void CMyTreeCtrl::OnRunTICBroker() {
    RunBrokerAnalysis(kIntegrityCheck);
}

int CMyTreeCtrl::SendEveryLog(ReportRequest batch, UINT message, bool showRecords) {
    int sent = 0;
    for (HTREEITEM root = GetRootItem(); root; root = GetNextSiblingItem(root)) {
        if (ItemHasChildren(root)) {
            for (HTREEITEM child = GetChildItem(root); child; child = GetNextSiblingItem(child), ++sent)
                SendCurrentRequest(child, batch, message);
        } else {
            const ReportRequest log = RequestFromItem(root);
            if (log.logType == "QSERVER")
                Select(root, TVGN_CARET);
            SendLogRequest(log, batch, message);
            ++sent;
        }
        if (showRecords) {
            _csRecordsText.Format(" Records: %d", SeriesRecordCount());
            CReportFrameLink::Get().UpdateStatusPane3201();
        }
    }
    return sent;
}

void CMyTreeCtrl::RunAnalysisOnEntireTree(const TreeAnalysisKind& kind) {
    HTREEITEM first = GetRootItem();
    if (!first)
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    ReportRequest batch = RequestFromItem(first);
    const CString treeKey = ListKeyOf(kind.tree);
    const char* action = KindInfo(kind.tree).action;
    batch.reportName = treeKey;
    batch.command = WAIT_FOR_UPDATE;
    batch.startsSeries = true;
    batch.docToOpen = DocumentOf(kind.tree);
    batch.action = action;
    batch.reportType = action;
    batch.listKey = treeKey;
    // The folder of the report log is the one in force (the last log chosen).
    batch.baseFolder = PublishedRequest().baseFolder;
    PublishRequest(batch);
    if (BroughtForward(batch.listKey))
        return;
    // Asked before the view opens: a cancelled question leaves no empty report behind.
    CString reportLog = ReportLogPathOf(kind.tree, batch.baseFolder);
    int choice = QueryExistingReport(reportLog, LogPathsOf(nullptr, true));
    if (choice < 0)
        return;
    if (choice == 1) {
        UseExistingTa(batch, reportLog, treeKey, treeKey, action, KindInfo(kind.tree).importLog);
        return;
    }
    link.OpenReportDocument(batch.listKey);
    SendEveryLog(batch, WM_VIEWDATA, true);
    Select(first, TVGN_CARET);
    _csLogNameText = "";
    link.UpdateStatusPane3200();
    link.PruneRecentFileList();
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::RunTimeAnalysisOnEntireTree() {
    RunAnalysisOnEntireTree(kTimeAnalysis);
}

void CMyTreeCtrl::RunIntegrityCheckOnEntireTree() {
    RunAnalysisOnEntireTree(kIntegrityCheck);
}

void CMyTreeCtrl::RunTop20(BOOL brokerMenu) {
    HTREEITEM item = m_hCurrentItem;
    if (!item)
        return;
    const ReportRequest log = RequestFromItem(item);
    SetRequestFromItem(item);
    if (brokerMenu && !ItemHasChildren(item))
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    const CString name = log.reportName;
    const CString title = LogTitle(name);
    const CString folder = log.baseFolder;
    g_bRunCancelled = 0;
    for (const Top20Half& half : kTop20Halves) {
        const bool transactions = &half == &kTop20Halves[0];
        if (!transactions && g_bRunCancelled)
            break;  // the user cancelled the transactions half: the run stops there
        const ReportKindInfo& info = KindInfo(half.one);
        ReportRequest batch = log;
        batch.action = info.action;
        batch.reportType = info.action;
        batch.command = WAIT_FOR_UPDATE;
        batch.startsSeries = true;
        batch.listKey = ListKeyOf(half.one, name);
        batch.docToOpen = DocumentOf(half.one, name);
        PublishRequest(batch);
        if (ReportOpenOrShowsOtherFile(batch.listKey, name, folder))
            return;
        if (transactions && brokerMenu) {
            int choice = QueryExistingTop20(ReportLogPathOf(kTop20Halves[0].one, folder, name),
                                            ReportLogPathOf(kTop20Halves[1].one, folder, name),
                                            LogPathsOf(item, true));
            if (choice < 0)
                return;
            if (choice == 1) {
                if (!CMyTreeView::RefuseReportOfOtherFile(ListKeyOf(kTop20Halves[0].one, title), name, folder) &&
                    !CMyTreeView::RefuseReportOfOtherFile(ListKeyOf(kTop20Halves[1].one, title), name, folder))
                    UseExistingTop20(batch, folder, title);
                return;
            }
        }
        link.OpenReportDocument(batch.listKey);
        if (brokerMenu) {
            for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child))
                SendCurrentRequest(child, batch, info.pass);
        } else {
            SendCurrentRequest(item, batch, info.pass);
        }
        SendToMain(info.populate);
        Select(item, TVGN_CARET);
        // The records pane keeps the count of the list just filled.
        _csLogNameText = "";
        link.UpdateStatusPane3200();
        link.PruneRecentFileList();
    }
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnRunT20Broker() {
    RunTop20(TRUE);
}

void CMyTreeCtrl::OnRunT20Server() {
    RunTop20(FALSE);
}

void CMyTreeCtrl::RunTop20OnEntireTree() {
    if (!GetRootItem())
        return;
    CReportFrameLink& link = CReportFrameLink::Get();
    // The folder of the report logs is the one in force (the last log chosen).
    const CString folder = PublishedRequest().baseFolder;
    g_bRunCancelled = 0;
    for (const Top20Half& half : kTop20Halves) {
        const bool transactions = &half == &kTop20Halves[0];
        if (!transactions && g_bRunCancelled)
            break;  // the user cancelled the transactions half: the run stops there
        const ReportKindInfo& info = KindInfo(half.tree);
        ReportRequest batch = RequestFromItem(GetRootItem());
        batch.reportName = ListKeyOf(half.tree);
        batch.baseFolder = folder;
        batch.command = WAIT_FOR_UPDATE;
        batch.startsSeries = true;
        batch.docToOpen = DocumentOf(half.tree);
        batch.action = info.action;
        batch.reportType = info.action;
        batch.listKey = batch.reportName;
        PublishRequest(batch);
        if (BroughtForward(batch.listKey))
            return;
        if (transactions) {
            int choice =
                QueryExistingTop20(ReportLogPathOf(kTop20Halves[0].tree, folder),
                                   ReportLogPathOf(kTop20Halves[1].tree, folder), LogPathsOf(nullptr, true));
            if (choice < 0)
                return;
            if (choice == 1) {
                UseExistingTop20(batch, folder, "");
                return;
            }
        }
        link.OpenReportDocument(batch.listKey);
        if (SendEveryLog(batch, info.pass, false) > 0)
            SendToMain(info.populate);
        link.PruneRecentFileList();
    }
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnOpenInEditor() {
    if (!m_hCurrentItem)
        return;
    SetRequestFromItem(m_hCurrentItem);
    const ReportRequest log = PublishedRequest();
    OpenInEditor(m_hWnd, log.baseFolder, log.reportName);
}

void CMyTreeCtrl::OnRemove() {
    if (m_hCurrentItem)
        RemoveSelectedLog(m_hCurrentItem);
}

void CMyTreeCtrl::OnFindInFile() {
    if (!m_hCurrentItem)
        return;
    ReportRequest log = RequestFromItem(m_hCurrentItem);
    log.listKey = log.reportName;  // the log searched is the one in force
    PublishSelectedLog(log);
    CFindTextDlg dlg(MainWindow());
    if (dlg.DoModal() != IDOK)
        return;
    _csLastFindText = dlg.m_csFindText;
    const ReportRequest searched = PublishedRequest();
    OpenInEditor(m_hWnd, searched.baseFolder, searched.reportName, "SEARCH_ETX", _csLastFindText);
}

void CMyTreeCtrl::OnGotoLineInList() {
    if (!m_hCurrentItem)
        return;
    ReportRequest request = RequestFromItem(m_hCurrentItem);
    SetRequestFromItem(m_hCurrentItem);
    CGotoLineDlg dlg(MainWindow());
    if (dlg.DoModal() != IDOK)
        return;
    _csLastGotoLine = dlg.m_csLineNumber;
    request.action = "GOTOLINE:" + _csLastGotoLine;
    PublishRequest(request);
    // Both menus hand the frame the request text: the view selects the line it names. A copy, since the
    // frame publishes the request again before it passes the text on.
    const CString line = PublishedRequest().command;
    SendToMain(WM_GOTOLINE, (WPARAM)line.GetString());
    PostToMain(WM_REFRESHVIEW);
}

void CMyTreeCtrl::OnLButtonDblClk(UINT, POINT point) {
    if (HTREEITEM item = HitTestItem(point)) {
        const CString name = GetItemText(item);
        ChangePublishedRequest([&](ReportRequest& request) { request.reportName = name; });
        SetLogTypeFromName(name);
        OnOpenInEditor();
    }
    Default();
}

// ---------------------------------------------------------------------------------------------------------
// The bar.

IMPLEMENT_DYNAMIC(CMyTreeView, COXSizeControlBar)

BEGIN_MESSAGE_MAP(CMyTreeView, COXSizeControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_LOADLOG, CMyTreeView::OnLoadLog)
END_MESSAGE_MAP()

CMyTreeView::CMyTreeView() : COXSizeControlBar(0x214) {}

CMyTreeView::~CMyTreeView() {
    if (m_hTabImages)
        ImageList_Destroy(m_hTabImages);
    if (m_hTreeImages)
        ImageList_Destroy(m_hTreeImages);
}

BOOL CMyTreeView::Create(CWnd* parent, LPCTSTR title, UINT id) {
    static std::once_flag once;
    static const char className[] = "VeltrinLogTreeBar";
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = className;
        RegisterClass(&wc);
    });
    return COXSizeControlBar::Create(className, title,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CBRS_BORDER_TOP | CBRS_FLYBY,
                                     CFrameWnd::rectDefault, parent, id);
}

int CMyTreeView::OnCreate(LPCREATESTRUCT cs) {
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    RECT rc;
    GetClientRect(&rc);
    if (!m_TabViewContainer.Create(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, this, 59648))
        return -1;
    // Both strips are 16-pixel images on a light grey mask.
    if (!m_hTabImages)
        m_hTabImages = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_TAB_IMAGES), 16, 0,
                                            RGB(0xC0, 0xC0, 0xC0));
    if (!m_hTreeImages)
        m_hTreeImages = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_TREE_IMAGES), 16, 0,
                                             RGB(0xC0, 0xC0, 0xC0));
    if (m_hTabImages)
        m_TabViewContainer.SetImageList(m_hTabImages);
    if (!m_TreeCtrl.Create(WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                               TVS_SINGLEEXPAND,
                           rc, &m_TabViewContainer, 3))
        return -1;
    if (m_hTreeImages)
        m_TreeCtrl.SetImageList(m_hTreeImages, TVSIL_NORMAL);
    SetWindowText("Logs TreeView");
    return 0;
}

void CMyTreeView::OnSizedOrDocked(int, int, BOOL, int) {
    if (!m_TabViewContainer.m_hWnd)
        return;
    // The container covers the client rectangle (the notification gives the window's size).
    RECT client;
    GetClientRect(&client);
    int cx = client.right, cy = client.bottom;
    // The container lays its page out itself.
    m_TabViewContainer.MoveWindow(0, 0, cx, cy);
}

void CMyTreeView::OnSize(UINT, int cx, int cy) {
    OnSizedOrDocked(cx, cy, IsFloating(), 0);
}

BOOL CMyTreeView::OnEraseBkgnd(HDC) {
    return TRUE;
}

LRESULT CMyTreeView::OnLoadLog(WPARAM wParam, LPARAM) {
    if (wParam)
        PopulateTreeEx((LPCTSTR)wParam);
    return 0;
}

HTREEITEM CMyTreeView::SelectLogItem(LPCTSTR name) {
    return m_TreeCtrl.FindAndSelectItem(name);
}
void CMyTreeView::RunTimeAnalysisOnEntireTree() {
    m_TreeCtrl.RunTimeAnalysisOnEntireTree();
}
void CMyTreeView::RunTop20OnEntireTree() {
    m_TreeCtrl.RunTop20OnEntireTree();
}
void CMyTreeView::RunIntegrityCheckOnEntireTree() {
    m_TreeCtrl.RunIntegrityCheckOnEntireTree();
}

BOOL CMyTreeView::GetLogTimeStamp(LPCTSTR fileName, CString& stamp) {
    CString path(fileName ? fileName : "");
    CString upper = FileNameOf(path);
    upper.MakeUpper();
    if (upper.Find("N/A") >= 0 || MarksMissingServer(path)) {
        stamp = kNoStamp;
        return FALSE;
    }
    LogLineReader reader;
    if (!reader.Open(path))
        return FALSE;
    std::string_view line;
    while (reader.NextLine(line)) {
        if (std::optional<CString> clock = ServerLineClock(line)) {
            stamp = upper.Left(8) + *clock;
            return TRUE;
        }
    }
    return FALSE;
}

int CMyTreeView::ChooseFoundFile(LPCTSTR name) const {
    int count = m_Finder.GetFileCount();
    if (count == 0)
        return -1;
    CString wanted(name ? name : "");
    for (int i = 0; i < count; ++i)
        if (LogTitle(m_Finder.GetFilePath(i).GetFileName()) == wanted)
            return i;
    int chosen = count - 1;
    if (m_Finder.GetFilePath(chosen).GetFileName().Find('_') >= 0 && count > 1) {
        for (int i = 0; i < count; ++i) {
            chosen = i;
            if (m_Finder.GetFilePath(i).GetFileName().Find('_') < 0)
                break;
        }
    }
    return chosen;
}

BOOL CMyTreeView::FindLogFile(LPCTSTR name) {
    CFindOptions options;
    options.sBaseFolder = PublishedRequest().baseFolder;
    options.sFileMask.Format("*%s*.*", name);
    options.dwOptionsFlags = FIND_ATTRIBUTES;
    options.dwFileAttributes = 0x20;
    options.bSubfolders = m_bSearchSubFolders;
    if (!m_csSearchText.IsEmpty()) {
        options.sFindText = m_csSearchText;
        options.dwOptionsFlags |= FIND_TEXT;
    }
    m_Finder.RemoveAll();
    m_Finder.Search(&options);
    int chosen = ChooseFoundFile(name);
    if (chosen < 0)
        return FALSE;
    return m_Finder.GetFilePath(chosen).GetFileName().Find(name) >= 0;
}

BOOL CMyTreeView::RefuseReportOfOtherFile(LPCTSTR key, LPCTSTR name, LPCTSTR folder) {
    const CString other = OtherFileOfOpenReport(key ? key : "", name ? name : "", folder ? folder : "");
    if (other.IsEmpty())
        return FALSE;
    CString text;
    text.Format("A report of a log of the same name from another folder is open:\n%s\n\n"
                "Close it to open the report of:\n%s",
                other.GetString(), JoinPath(folder ? folder : "", name ? name : "").GetString());
    Box(text, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    return TRUE;
}

// A log being loaded into the tree: what the steps of PopulateTreeEx share.
struct CMyTreeView::LogLoad {
    CString path;
    CString fileName;
    HObj rec;  // its entry in the map of loaded logs
    ULONGLONG scale = 1;  // the wait dialog's progress counts bytes divided by this
    int step = 100;       // lines between two progress reports
    BOOL go = TRUE;       // FALSE once the wait dialog is cancelled
    std::unique_ptr<CWaitDlg> wait;
    HTREEITEM root = nullptr;
    // The QBroker scan so far: lines and bytes read, server logs sought.
    long lines = 0;
    ULONGLONG done = 0;
    std::set<CString> sought;
};

BOOL CMyTreeView::PopulateTreeEx(LPCTSTR pathText) {
    LogLoad load;
    load.path = pathText ? pathText : "";
    if (load.path.IsEmpty())
        return FALSE;
    TakeLogFolder(load);
    if (RefuseUnreadableLog(load))
        return FALSE;
    StartLoadWait(load);
    if (!TakeLogType(load) || RefuseLogOfAnotherFolder(load))
        return FALSE;
    if (g_mapLoadedLogs.Contains(load.fileName)) {
        load.wait->Close();
        return TRUE;  // loaded already
    }
    if (!AddLogRoot(load))
        return FALSE;
    return load.rec.m_csLogType == "QSERVER" ? LoadServerLog(load) : LoadBrokerLog(load);
}

void CMyTreeView::TakeLogFolder(LogLoad& load) {
    load.fileName = load.path;
    int slash = load.path.ReverseFind('/');
    if (slash >= 0) {
        load.rec.m_csFolder = load.path.Left(slash);
        ChangePublishedRequest([&](ReportRequest& request) { request.baseFolder = load.rec.m_csFolder; });
        load.fileName = load.path.Mid(slash + 1);
        m_csDatePrefix = load.fileName.Left(8);
    }
}

BOOL CMyTreeView::RefuseUnreadableLog(const LogLoad& load) {
    // A missing or unreadable file is named as such; an empty one keeps its own text.
    if (CString unreadable = UnreadableLogText(load.path); !unreadable.IsEmpty()) {
        Box(unreadable, MB_ICONSTOP);
        return TRUE;
    }
    if (GetFileSizeByName(load.path) == 0) {
        CString text;
        text.Format("File is Empty !!!\n%s", load.path.GetString());
        Box(text, MB_OK);
        return TRUE;
    }
    return FALSE;
}

void CMyTreeView::StartLoadWait(LogLoad& load) {
    const ULONGLONG size = GetFileSizeByName(load.path);
    load.step = size < 1000 ? 100 : 1000;
    load.scale = size / INT_MAX + 1;
    load.wait = std::make_unique<CWaitDlg>(&load.go, Scaled(size, load.scale), this);
    TraceLog("CMyTreeView::PopulateTreeEx: csFile=%s", load.path.GetString());
}

BOOL CMyTreeView::TakeLogType(LogLoad& load) {
    CString upperName = load.fileName;
    upperName.MakeUpper();
    if (NamesQBroker(load.fileName)) {
        load.rec.m_csLogType = "QBROKER";
        ChangePublishedRequest([&](ReportRequest& request) { request.logType = load.rec.m_csLogType; });
        load.wait->SetMessageText("Determining QServer Logs...");
    } else if (upperName.Find("QSERVER") >= 0) {
        load.rec.m_csLogType = "QSERVER";
        ChangePublishedRequest([&](ReportRequest& request) { request.logType = load.rec.m_csLogType; });
        load.wait->SetMessageText("Determining Log(s)...");
    } else {
        load.wait->Close();
        CString text;
        text.Format("This application can only read QBroker or QServer logs !!!\n%s", load.fileName.GetString());
        Box(text, MB_OK);
        return FALSE;
    }
    ChangePublishedRequest([&](ReportRequest& request) { request.reportName = load.fileName; });
    load.rec.m_csName = load.fileName;
    return TRUE;
}

BOOL CMyTreeView::SameNamedFileElsewhere(const CString& name, const CString& folder, const CString& except,
                                         CString& other) {
    other = SameNamedLoadedLogElsewhere(name, folder, except);
    if (!other.IsEmpty())
        return FALSE;
    std::vector<ReportElsewhere> reports = SameNamedReportsElsewhere(name, folder);
    if (reports.empty())
        return FALSE;
    if (!m_bReportsGiveWay) {
        other = reports.front().path;
        return TRUE;
    }
    // The log asked for now wins over reports that stand for its namesake: they close (no file changes)
    // and are named to the caller.
    for (const ReportElsewhere& r : reports) {
        m_closedReports.push_back(r.doc->GetTitle() + " (" + r.path + ")");
        r.doc->OnCloseDocument();
    }
    return FALSE;
}

BOOL CMyTreeView::RefuseLogOfAnotherFolder(LogLoad& load) {
    CString other;
    const bool report = SameNamedFileElsewhere(load.fileName, load.rec.m_csFolder, CString(), other);
    if (!other.IsEmpty()) {
        load.wait->Close();
        RefuseSameNamedLog(other, load.path, report);
        return TRUE;
    }
    return FALSE;
}

BOOL CMyTreeView::AddLogRoot(LogLoad& load) {
    if (!m_bFilesPageAdded && m_TabViewContainer.m_hWnd) {
        // The tree becomes the container's page, shown and laid out by it.
        m_TabViewContainer.AddPage(&m_TreeCtrl, "Files", 2, 0, FALSE);
        m_TabViewContainer.SetActivePage(0);
        m_bFilesPageAdded = TRUE;
    }
    load.root = m_TreeCtrl.InsertItem(load.fileName, kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
    if (!load.root) {
        load.wait->Close();
        Box("Unable to Add RootItem!", MB_ICONSTOP | MB_SETFOREGROUND);
        return FALSE;
    }
    m_TreeCtrl.SetItemState(load.root, TVIS_BOLD, TVIS_BOLD);
    m_hLastRootItem = load.root;
    load.rec.m_hRootItem = (UINT_PTR)load.root;
    g_mapLoadedLogs.Add(load.fileName, load.rec);
    return TRUE;
}

void CMyTreeView::DropLoadedLog(LogLoad& load) {
    load.wait->Close();
    m_TreeCtrl.RemoveSelectedLog(load.root);
    g_mapLoadedLogs.Remove(load.fileName);
}

void CMyTreeView::RefuseUnreadBrokerLog(LogLoad& load, const char* what) {
    DropLoadedLog(load);
    CString text;
    if (*what)
        text.Format("Unable to Add RootItem! %s failed: %s", what, load.fileName.GetString());
    else
        text = "Unable to Add RootItem! GetFileAttributes failed.";
    Box(text, MB_ICONSTOP | MB_SETFOREGROUND);
}

void CMyTreeView::RefuseShapelessLog(LogLoad& load) {
    // A file without a single line of its log family's shape (a binary file, another program's log)
    // is said to be one before it is itemized into rows of garbage.
    const CString family = load.rec.m_csLogType == "QBROKER" ? "QBroker" : "QServer";
    DropLoadedLog(load);
    CString text;
    text.Format("No %s Log Line Found in this File !!!\n%s", family.GetString(), load.path.GetString());
    Box(text, MB_ICONSTOP | MB_SETFOREGROUND);
}

BOOL CMyTreeView::LoadServerLog(LogLoad& load) {
    load.wait->Close();
    m_TreeCtrl.Select(load.root, TVGN_CARET);
    CString stamp;
    if (GetLogTimeStamp(load.path, stamp)) {
        load.rec.m_csTimeStamp = stamp;
        g_mapLoadedLogs.Add(load.fileName, load.rec);
    } else if (!HoldsQServerLine(load.path)) {
        RefuseShapelessLog(load);
        return FALSE;
    }
    return TRUE;
}

BOOL CMyTreeView::LoadBrokerLog(LogLoad& load) {
    const BrokerLogScan scan = ScanBrokerLog(
        load.path, &load.go,
        [&](long count, ULONGLONG bytes) {
            load.lines = count;
            load.done = bytes;
            if (load.lines % load.step == 0)
                ShowBrokerProgress(load);
        },
        [&](const CString& port) { AddBrokerServer(load, port); });
    if (scan.openFailed || scan.readFailed) {
        const bool gone = scan.openFailed && GetFileSizeByName(load.path) == 0;
        RefuseUnreadBrokerLog(load, gone ? "" : scan.openFailed ? "CreateFile" : "ReadFile");
        return FALSE;
    }
    if (scan.clock.IsEmpty() && !scan.brokerLine) {
        RefuseShapelessLog(load);
        return FALSE;
    }
    if (RefuseServersOfAnotherFolder(load))
        return FALSE;
    if (!scan.clock.IsEmpty())
        load.rec.m_csTimeStamp = load.fileName.Left(8) + scan.clock;
    g_mapLoadedLogs.Add(load.fileName, load.rec);
    m_TreeCtrl.Select(load.root, TVGN_CARET);
    load.wait->Close();
    return TRUE;
}

void CMyTreeView::ShowBrokerProgress(LogLoad& load) {
    CString text;
    text.Format("Determining QServer Logs... %d\n%ld lines loaded", load.rec.m_nServerCount, load.lines);
    load.wait->SetMessageText(text);
    load.wait->SetProgress(Scaled(load.done, load.scale));
}

void CMyTreeView::AddBrokerServer(LogLoad& load, const CString& port) {
    // Each QServer the log sends to becomes a row under the root: its log found in the folder, or
    // marked missing.
    CString name = m_csDatePrefix + "QServer" + port;
    m_csLastSought = name;
    bool listed = load.sought.count(name) != 0;
    for (const ServerEntry& e : ParseServerList(load.rec.m_csServerList))
        listed = listed || e.name == name || e.name == MissingServerName(name);
    if (listed)
        return;
    load.sought.insert(name);
    bool added = false;
    if (FindLogFile(name)) {
        CPath found = m_Finder.GetFilePath(ChooseFoundFile(name));
        CString foundName = found.GetFileName();
        if (foundName.Find('_') < 0) {
            CString title = LogTitle(foundName);
            m_TreeCtrl.InsertItem(title, kImageServer, kImageServer, load.root, TVI_LAST);
            CString stamp;
            if (!GetLogTimeStamp(found.GetPath(), stamp))
                stamp = kNoStamp;
            load.rec.m_csServerList += title + ">" + stamp + "|";
            added = true;
        }
    } else {
        CString missing = MissingServerName(name);
        m_TreeCtrl.InsertItem(missing, kImageMissing, kImageMissing, load.root, TVI_LAST);
        load.rec.m_csServerList += missing + ">" + kNoStamp + "|";
        added = true;
    }
    if (added) {
        TraceLog("%s", load.rec.m_csServerList.GetString());
        ++load.rec.m_nServerCount;
        ShowBrokerProgress(load);
    }
}

BOOL CMyTreeView::RefuseServersOfAnotherFolder(LogLoad& load) {
    // A QServer log it lists that another folder's file already stands for: the whole log is refused.
    for (const ServerEntry& e : ParseServerList(load.rec.m_csServerList)) {
        if (MarksMissingServer(e.name))
            continue;
        const CString serverName = e.name + ".log";
        CString other;
        const bool report = SameNamedFileElsewhere(serverName, load.rec.m_csFolder, load.fileName, other);
        if (!other.IsEmpty()) {
            DropLoadedLog(load);
            RefuseSameNamedLog(other, JoinPath(load.rec.m_csFolder, serverName), report);
            return TRUE;
        }
    }
    return FALSE;
}

void CMyTreeView::RebuildTree() {
    // The grid's sort table orders the logs by stamp: key and stamp per row, sorted by the stamp.
    CGridStorage table(0, 2, 0, 0);
    g_mapLoadedLogs.ForEach([&](const CString& key, const HObj& rec) {
        const int row = table.GetRowCount();
        table.SetRowCount(row + 1);
        table.SetItemText(row, 0, key);
        table.SetItemText(row, 1, rec.m_csTimeStamp);
    });
    for (int row = 0; row < table.GetRowCount(); ++row)
        if (HTREEITEM item = m_TreeCtrl.FindItemByText(table.GetItemText(row, 0)))
            m_TreeCtrl.DeleteItem(item);
    PumpWaitingMessages();
    table.SortTextItems(1, true);
    HTREEITEM first = nullptr;
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const CString key = table.GetItemText(row, 0);
        HObj rec;
        if (!g_mapLoadedLogs.Lookup(key, rec))
            continue;
        HTREEITEM root = m_TreeCtrl.InsertItem(rec.m_csName, kImageRoot, kImageRoot, TVI_ROOT, TVI_LAST);
        if (!root)
            continue;
        m_TreeCtrl.SetItemState(root, TVIS_BOLD, TVIS_BOLD);
        if (!first)
            first = root;
        rec.m_hRootItem = (UINT_PTR)root;
        if (rec.m_csLogType == "QBROKER" && rec.m_nServerCount > 0) {
            // The servers the same way, the list kept in that order.
            rec.m_csServerList = SortPairsByStamp(rec.m_csServerList);
            for (const ServerEntry& e : ParseServerList(rec.m_csServerList)) {
                int image = MarksMissingServer(e.name) ? kImageMissing : kImageServer;
                m_TreeCtrl.InsertItem(e.name, image, image, root, TVI_LAST);
            }
        }
        g_mapLoadedLogs.Add(key, rec);
    }
    if (first)
        m_TreeCtrl.Expand(first, TVE_EXPAND);
}
