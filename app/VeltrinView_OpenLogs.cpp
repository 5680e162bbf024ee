// The report view's way from a row to its log: Goto Log, Open Log, the statistics rows' logs, the double
// click, the row click's pad text, the search for a server log by name and the line searches.
#include <cstdlib>
#include <string_view>
#include <utility>

#include "analysis/AppMaps.h"
#include "analysis/BrokerLogScan.h"
#include "analysis/LogLineReader.h"
#include "analysis/ReportKind.h"
#include "app/EditorLaunch.h"
#include "app/VeltrinView.h"
#include "core/LogNames.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "platform/base/JoinPath.h"
#include "platform/framework/app/WinThread.h"
#include "sifter/FileFinder.h"

namespace {
const char kServerNotAvailable[] = "<N/A> - QServer Log information not available.";
const char kNoServerInfo[] = "<N/A> - No associated QServer Log file information found for the selected list item";
constexpr int kMaxTransactionLines = 2000;

bool Has(const CString& text, const char* part) {
    return text.Find(part) >= 0;
}

// The text before the first occurrence of part (the whole text when it has none).
CString Before(const CString& text, const char* part) {
    int at = text.Find(part);
    return at < 0 ? text : text.Left(at);
}

bool Contains(std::string_view line, const CString& part) {
    return line.find(std::string_view(part.GetString(), (size_t)part.GetLength())) != std::string_view::npos;
}

// A statistics row's client id as its server log writes it: without the request count ("(n)").
CString StatsClientId(CString cell) {
    CVeltrinAnalysis::StripIdSuffix(cell);
    return cell;
}

// The keys a statistics row's transaction is searched by: the transaction as the server log writes it,
// carrying the client id's count "(n)" when it is above 1 (the n-th request of that client in that
// second), and the client id without it.
struct StatsKeys {
    CString transaction;
    CString clientId;
    int32_t nth;
};
StatsKeys StatsRowKeys(LPCTSTR transaction, LPCTSTR tid) {
    StatsKeys keys{CVeltrinAnalysis::ServerTransaction(transaction), tid, 0};
    keys.nth = CVeltrinAnalysis::SplitIdNumber(keys.clientId);
    if (keys.nth > 1)
        keys.transaction.AppendFormat("(%d)", (int)keys.nth);
    return keys;
}

// The view's log folder set to another for a while: a statistics row's logs stand in the folder of the
// QBroker log it was read from, which need not be the view's.
class BaseFolderFor {
public:
    BaseFolderFor(CString& base, const CString& folder) : m_base(base), m_saved(base) { m_base = folder; }
    ~BaseFolderFor() { m_base = m_saved; }
    BaseFolderFor(const BaseFolderFor&) = delete;
    BaseFolderFor& operator=(const BaseFolderFor&) = delete;

private:
    CString& m_base;
    const CString m_saved;
};
}  // namespace

// Where a row leads.
struct CVeltrinView::RowTarget {
    enum Kind { Nothing, WholeFile, AtLine, AtText, BrokerTransaction } kind = Nothing;
    CString folder;  // the folder of the file
    CString file;
    CString value;   // the line (AtLine) or the search text (AtText)
    bool bare = false;  // the whole-tree time and integrity lists: the keyword form of a double click
};

BOOL CVeltrinView::GetFocusedItem(int& row) const {
    if (m_List.GetItemCount() == 0)
        return FALSE;
    int focused = m_List.GetFocusedItem();
    if (focused < 0)
        return FALSE;
    row = focused;
    return TRUE;
}

BOOL CVeltrinView::FindLogFile(CString& name) {
    CFileFinder finder;
    CFindOptions options;
    options.sBaseFolder = m_csBaseFolder;
    options.sFileMask.Format("*%s*.*", name.GetString());
    options.dwOptionsFlags = 0x10;
    options.dwFileAttributes = 0x20;
    options.bSubfolders = FALSE;
    finder.Search(&options);
    const int count = finder.GetFileCount();
    if (count > 0) {
        int chosen = count - 1;
        // A file titled as sought wins over others that merely hold the name.
        for (int i = 0; i < count; ++i) {
            CString fileName = finder.GetFilePath(i).GetFileName();
            if (Before(fileName, ".") == name)
                chosen = i;
        }
        CString fileName = finder.GetFilePath(chosen).GetFileName();
        if (fileName.Find(name) >= 0) {
            name = fileName;
            return TRUE;
        }
    }
    name.Empty();
    return FALSE;
}

BOOL CVeltrinView::BrokerLineTarget(int row, CString& serverLog, CString& clientType, CString& clientMachine,
                                    CString& time) {
    const std::optional<BrokerRequestSent> sent =
        ScanBrokerRequestSent(RowCell(m_listKind, m_List, row, ColumnRole::Statement));
    if (!sent)
        return FALSE;
    serverLog.Format("%sQServer%s", m_csReportName.Left(8).GetString(), sent->serverId.GetString());
    if (!FindLogFile(serverLog))
        return FALSE;
    clientType = sent->clientType;
    clientMachine = sent->clientMachine;
    time = sent->time;
    return TRUE;
}

void CVeltrinView::ShowNotAvailable(LPCTSTR text) {
    ClearPadText();
    Host().Pause(500);
    m_series.padText = text;
    ShowPadText(m_series.padText);
}

CVeltrinView::RowTarget CVeltrinView::ResolveRow(int row) {
    RowTarget t;
    t.folder = m_csBaseFolder;
    const CString key = m_csListKey;
    const ReportKind kind = m_listKind;
    auto cell = [&](ColumnRole role) { return RowCell(kind, m_List, row, role); };
    // A marker row opens its report log whole; other rows the log the row names at its line.
    auto rowOrMarker = [&]() {
        if (IsMarkerRow(kind, m_List, row)) {
            t.kind = RowTarget::WholeFile;
            t.file = MarkerRowLog(m_List, row);
        } else {
            t.kind = RowTarget::AtLine;
            t.file = cell(ColumnRole::File);
            t.value = cell(ColumnRole::Line);
        }
    };
    // The text search of a list that names no line: the log the key names at the row's text.
    auto byText = [&]() {
        t.kind = RowTarget::AtText;
        t.file = Has(key, ".log") ? key : key + ".log";
        t.value = cell(ColumnRole::Statement);
    };
    switch (kind) {
        case ReportKind::Import: {
            IMPObj rec;
            if (g_mapImportedLists.Lookup(key, rec)) {
                t.kind = RowTarget::WholeFile;
                t.folder = rec.m_csFolder;
                t.file = rec.m_csFile;
            }
            break;
        }
        case ReportKind::XactItemize:
            rowOrMarker();
            break;
        case ReportKind::BrokerItemize:
        case ReportKind::ServerItemize:
            if (ListsBrokerLines()) {
                // Its server log does not hold the broker's text: the row leads to its transaction there.
                t.kind = RowTarget::BrokerTransaction;
            } else if ((m_csType == "SUBITEM" || m_csType == "ROOTITEM") && m_csExe == "QSVRITEMIZE") {
                t.kind = RowTarget::AtLine;
                t.file = m_csReportName.Find('.') < 0 ? m_csReportName + ".log" : m_csReportName;
                t.value = cell(ColumnRole::Line);
            } else {
                byText();
            }
            break;
        case ReportKind::BrokerTimeAnalysis:
        case ReportKind::TreeTimeAnalysis:
        case ReportKind::BrokerIntegrityCheck:
        case ReportKind::TreeIntegrityCheck:
            // A run over several logs: the log the row names, at its line.
            rowOrMarker();
            t.bare = true;
            break;
        case ReportKind::ServerTimeAnalysis:
        case ReportKind::ServerIntegrityCheck:
            // One log's rows: the log the key names, at the row's line.
            t.kind = RowTarget::AtLine;
            t.file = LogOfList(key);
            t.value = cell(ColumnRole::Line);
            break;
        case ReportKind::Top20Transactions:
        case ReportKind::TreeTop20Transactions:
        case ReportKind::Top20Sql:
        case ReportKind::TreeTop20Sql:
        case ReportKind::XactSql:
        case ReportKind::TaXactSql:
        case ReportKind::SqlHistogram:
            rowOrMarker();
            break;
        default:
            byText();
            break;
    }
    // A file column that holds a path stands alone; a bare name lies in the view's folder.
    if (t.file.Find('/') >= 0)
        t.folder.Empty();
    return t;
}

BOOL CVeltrinView::RowLineStillThere(int row, LPCTSTR folder, LPCTSTR file) {
    const CString path = JoinPath(folder, file);
    CString said;
    if (m_List.IsLogRow(row)) {
        // A row that points into its log reads its line through the list, which tells a changed log.
        if (!m_List.CheckLogRow(row))
            said = LogChangedPadText(path);
        else if (m_List.LogSourcePath() == path && m_List.CheckLog() == CLogSource::kReplaced)
            said.Format("The log was replaced after this list was made:\r\n%s", path.GetString());
    } else {
        RowLineClaim claim;
        if (RowLineClaimOf(row, claim) && CheckRowLine(path, claim) == LineCheck::Changed)
            said = LogChangedPadText(path);
    }
    if (said.IsEmpty())
        return TRUE;
    m_series.padText = said;
    ShowOutputBarOnce();
    ShowPadText(m_series.padText);
    return FALSE;
}

void CVeltrinView::OpenLog(int row) {
    if (row < 0 || row >= m_List.GetItemCount())
        return;
    RowTarget t = ResolveRow(row);
    switch (t.kind) {
        case RowTarget::WholeFile:
            OpenInEditor(m_hWnd, t.folder, t.file);
            break;
        case RowTarget::AtLine:
            if (RowLineStillThere(row, t.folder, t.file))
                OpenInEditor(m_hWnd, t.folder, t.file, "GOTOLINE", t.value);
            break;
        case RowTarget::AtText:
            OpenInEditor(m_hWnd, t.folder, t.file, "SEARCH_ETX", t.value);
            break;
        case RowTarget::BrokerTransaction:
            OpenBrokerLineAtTransaction(row);
            break;
        case RowTarget::Nothing:
            break;
    }
}

BOOL CVeltrinView::OpenStatsServerLine(int row) {
    const ReportKind kind = m_listKind;
    if (!IsStats(kind))
        return FALSE;
    const BaseFolderFor rowFolder(m_csBaseFolder, StatsServerFolder(row));
    auto cell = [&](ColumnRole role) { return RowCell(kind, m_List, row, role); };
    CString file = cell(ColumnRole::File);
    CString line = cell(ColumnRole::Line);
    if (!line.IsEmpty()) {
        // The line found earlier is kept in the row: once the transaction's start is no longer there
        // (the log changed since), it is searched again.
        RowLineClaim claim;
        claim.line = std::atol(line);
        claim.texts = {cell(ColumnRole::Time), StatsClientId(cell(ColumnRole::ClientId))};
        if (CheckRowLine(JoinPath(m_csBaseFolder, file), claim) == LineCheck::Changed)
            line.Empty();
    }
    if (line.IsEmpty()) {
        int32_t found = FindStatsTransactionLine(row);
        if (found > 0) {
            line.Format("%ld", (long)found);
            m_List.SetItemText(row, ColumnOfRole(kind, ColumnRole::Line), line);
        }
    }
    OpenInEditor(m_hWnd, m_csBaseFolder, file, "GOTOLINE", line);
    return TRUE;
}

void CVeltrinView::OnGotoLog() {
    int row = -1;
    if (!GetFocusedItem(row))
        return;
    const ReportKind listKind = m_listKind;
    auto cell = [&](ColumnRole role) { return RowCell(listKind, m_List, row, role); };
    if (m_csExe == "ITEMIZE") {
        CString server, type, machine, time;
        if (!BrokerLineTarget(row, server, type, machine, time)) {
            ShowNotAvailable(kServerNotAvailable);
            return;
        }
        if (GetLineNumber(server, type, machine, time) <= 0)
            return;
        _csGotoLogLine = _csLastGotoLine;
        // The server log's itemize, in this view's folder.
        ReportRequest request = ReportRequest::Itemize(server, "QSERVER", "SUBITEM", m_csBaseFolder);
        request.command.Format("NAME=%s|TYPE=%s|EXE=%s|SEARCH=%s", server.GetString(), request.itemKind.GetString(),
                               request.action.GetString(), _csLastFindText.GetString());
        PublishRequest(request);
        PostToMainWindow(WM_GOTOLINEREQUEST, 0, 0);
        return;
    }
    if (m_csExe == "ANALYZETAALL" || m_csExe == "ANALYZETICALL") {
        const ReportKind kind = m_listKind;
        const ReportKind broker = m_csExe == "ANALYZETAALL" ? ReportKind::BrokerTimeAnalysis
                                                            : ReportKind::BrokerIntegrityCheck;
        const CString file = cell(ColumnRole::File);
        const CString folder = file.Find('/') >= 0 ? CString() : m_csBaseFolder;
        if (kind == broker && m_List.GetCaption() == m_csExe && RowLineStillThere(row, folder, file))
            OpenInEditor(m_hWnd, folder, file, "GOTOLINE", cell(ColumnRole::Line));
        return;
    }
    if (m_csExe == "TOP20XACT" || m_csExe == "TOP20SQL") {
        // A file cell that holds a path (a whole-tree run's log of another folder) stands alone.
        const bool marker = IsMarkerRow(listKind, m_List, row);
        const CString file = marker ? MarkerRowLog(m_List, row) : cell(ColumnRole::File);
        const CString folder = file.Find('/') >= 0 ? CString() : m_csBaseFolder;
        if (marker)
            OpenInEditor(m_hWnd, folder, file);
        else if (RowLineStillThere(row, folder, file))
            OpenInEditor(m_hWnd, folder, file, "GOTOLINE", cell(ColumnRole::Line));
        return;
    }
    if (m_csExe == "QSVRITEMIZE") {
        CString file = m_csReportName.Find('.') < 0 ? m_csReportName + ".log" : m_csReportName;
        OpenInEditor(m_hWnd, m_csBaseFolder, file, "GOTOLINE", cell(ColumnRole::Line));
        return;
    }
    if (OpenStatsServerLine(row))
        return;
    // The log the key names (a time analysis' log), at the row's text.
    const CString file = IsTimeAnalysis(listKind) ? LogOfList(m_csListKey) : m_csListKey;
    OpenInEditor(m_hWnd, m_csBaseFolder, file, "SEARCH_ETX", cell(ColumnRole::Statement));
}

int32_t CVeltrinView::FindStatsTransactionLine(int row) {
    const ReportKind kind = m_listKind;
    auto cell = [&](ColumnRole role) { return RowCell(kind, m_List, row, role); };
    const StatsKeys keys = StatsRowKeys(cell(ColumnRole::Transaction), cell(ColumnRole::ClientId));
    if (keys.nth <= 1)
        return GetLineNumber(cell(ColumnRole::File), keys.transaction, keys.clientId, cell(ColumnRole::Time));
    // Only the transaction search counts the opening lines.
    SearchLogToPad(cell(ColumnRole::File), keys.transaction, keys.clientId, cell(ColumnRole::Time));
    return (int32_t)std::atol(_csLastGotoLine);
}

void CVeltrinView::OnOpenQBrokerLogAtLine(int row) {
    const ReportKind kind = m_listKind;
    if (!IsStats(kind) || row < 0 || row >= m_List.GetItemCount())
        return;
    const BaseFolderFor rowFolder(m_csBaseFolder, StatsServerFolder(row));
    // "file: line"
    CString text = RowCell(kind, m_List, row, ColumnRole::BrokerLine);
    int colon = text.Find(':');
    if (colon < 0)
        return;
    CString file = Before(text, ": ");
    CString line = text.Mid(colon + 1);
    line.Trim();
    // The request's header line holds the row's time.
    RowLineClaim claim;
    claim.line = std::atol(line);
    claim.texts = {"On Request - " + RowCell(kind, m_List, row, ColumnRole::Time)};
    const CString path = JoinPath(m_csBaseFolder, file);
    if (claim.line > 0 && CheckRowLine(path, claim) == LineCheck::Changed) {
        m_series.padText = LogChangedPadText(path);
        ShowOutputBarOnce();
        ShowPadText(m_series.padText);
        return;
    }
    OpenInEditor(m_hWnd, m_csBaseFolder, file, "GOTOLINE", line);
}

void CVeltrinView::OpenServerLog(int row) {
    const ReportKind kind = m_listKind;
    if (!IsStats(kind) || row < 0 || row >= m_List.GetItemCount())
        return;
    const BaseFolderFor rowFolder(m_csBaseFolder, StatsServerFolder(row));
    CString file = RowCell(kind, m_List, row, ColumnRole::File);
    int32_t found = FindStatsTransactionLine(row);
    CString line;
    line.Format("%ld", (long)found);
    OpenInEditor(m_hWnd, m_csBaseFolder, file, "GOTOLINE", line);
}

bool CVeltrinView::ListsBrokerLines() const {
    return (m_listKind == ReportKind::BrokerItemize || m_listKind == ReportKind::ServerItemize) &&
           m_csType == "ROOTITEM" && m_csExe == "ITEMIZE";
}

// A QBroker line opens (Open Log, or a double click) the server log it was sent to at the start of its
// transaction, the line the click's pad shows. A line sent nowhere, or whose transaction that log does
// not hold, opens nothing: the pad, shown, says why.
void CVeltrinView::OpenBrokerLineAtTransaction(int row) {
    CString server, type, machine, time;
    ShowOutputBar();
    if (!BrokerLineTarget(row, server, type, machine, time)) {
        ShowNotAvailable(kServerNotAvailable);
        return;
    }
    SearchLogToPad(server, type, machine, time);
    const CString line = _csLastGotoLine;
    if (line.IsEmpty() || !IsFileAvailable(m_hWnd, m_csBaseFolder, server))
        return;
    g_launchEditor(EditorCommandLine(m_csBaseFolder, server, "GOTOLINE", line, FALSE));
}

void CVeltrinView::OnOpenInEditor(int row) {
    if (row < 0 || row >= m_List.GetItemCount())
        return;
    if (OpenStatsServerLine(row))
        return;
    RowTarget t = ResolveRow(row);
    if (t.kind == RowTarget::AtLine && (t.bare || NamesQBroker(LogOfList(m_csListKey)))) {
        // The keyword form: the path in double quotes only when it needs them.
        if (!IsFileAvailable(m_hWnd, t.folder, t.file) || !RowLineStillThere(row, t.folder, t.file))
            return;
        g_launchEditor(EditorCommandLine(t.folder, t.file, "GOTOLINE", t.value, FALSE));
        return;
    }
    OpenLog(row);
}

bool CVeltrinView::ClickSearchesBrokerLine() const {
    const ReportKind kind = m_listKind;
    return !IsStats(kind) && kind != ReportKind::XactSqlSum && kind != ReportKind::TaXactSqlSum &&
           m_csType == "ROOTITEM" && m_csExe == "ITEMIZE";
}

void CVeltrinView::OnShowListItem(int row, BOOL found) {
    CancelWaitingWork();  // the row picked last is the one shown
    ShowListItem(row, found, nullptr);
}

void CVeltrinView::ShowStatsRowLog(int row) {
    const ReportKind kind = m_listKind;
    if (!IsStats(kind) || row < 0 || row >= m_List.GetItemCount())
        return;
    CWaitCursor wait;
    auto cell = [&](ColumnRole role) { return RowCell(kind, m_List, row, role); };
    const BaseFolderFor rowFolder(m_csBaseFolder, StatsServerFolder(row));
    const CString file = cell(ColumnRole::File), transaction = cell(ColumnRole::Transaction);
    const CString clientId = cell(ColumnRole::ClientId), date = cell(ColumnRole::Date);
    const CString time = cell(ColumnRole::Time);
    if (cell(ColumnRole::Elapsed).IsEmpty()) {
        CString elapsed = GetElapsedTime(file, transaction, clientId, date, time);
        // The retry of the worker threads: the id without its suffix, one second later.
        const CString later = RetryTime(time);
        if (elapsed == "N/A" && !later.IsEmpty())
            elapsed = GetElapsedTime(file, transaction, StatsClientId(clientId), date, later);
        m_List.SetItemText(row, ColumnOfRole(kind, ColumnRole::Elapsed), elapsed);
    }
    // The id's count "(n)" picks the n-th transaction of that client in that second, as the elapsed
    // time scan does; the pad search reads it from the first key.
    const StatsKeys keys = StatsRowKeys(transaction, clientId);
    SearchLogToPad(file, keys.transaction, keys.clientId, time);
    m_List.SetItemText(row, ColumnOfRole(kind, ColumnRole::Line), _csLastGotoLine);
}

void CVeltrinView::ShowListItem(int row, BOOL found, ClickWork* later) {
    if (row < 0 || row >= m_List.GetItemCount())
        return;
    CWaitCursor wait;
    const ReportKind kind = m_listKind;
    auto cell = [&](ColumnRole role) { return RowCell(kind, m_List, row, role); };
    m_csLastLine = cell(ColumnRole::Line);
    if (IsStats(kind)) {
        if (!later) {
            ShowStatsRowLog(row);
        } else {
            // The cells go to the row clicked, found again by its identity: a sort or rows added in the
            // meantime move it, and once the rows are gone there is none.
            *later = [this, id = m_List.GetRowId(row), row] {
                const int now = m_List.FindRowById(id, row);
                if (now >= 0)
                    ShowStatsRowLog(now);
            };
        }
    } else if (kind == ReportKind::XactSqlSum || kind == ReportKind::TaXactSqlSum) {
        if (!IsMarkerRow(kind, m_List, row)) {
            CString sql = cell(ColumnRole::Statement);
            NormalizeSql(sql);
            ShowOutputBarOnce();
            m_series.padText = sql;
            ShowPadText(m_series.padText);
        }
    } else if (ClickSearchesBrokerLine()) {
        CString server, type, machine, time;
        ShowOutputBar();
        if (!BrokerLineTarget(row, server, type, machine, time))
            ShowNotAvailable(kServerNotAvailable);
        else if (later)
            *later = [this, server, type, machine, time] { SearchLogToPad(server, type, machine, time); };
        else
            SearchLogToPad(server, type, machine, time);
    } else {
        RowTarget t = ResolveRow(row);
        if (t.kind == RowTarget::AtLine) {
            // A row that points into its log and no longer finds a whole line there: the log changed.
            m_List.CheckLogRow(row);
            RowLineClaim claim;
            const BOOL claimed = RowLineClaimOf(row, claim);
            const BaseFolderFor rowFolder(m_csBaseFolder, t.folder);
            LoadQServerExcerpt(t.file, t.value, claimed ? &claim : nullptr, row);
        }
    }
    // A click with Shift or Ctrl leaves a selection of its own (a range, rows added or taken out): it
    // stays, to be copied or printed whole, and the row is highlighted again later only while it is part
    // of it. Otherwise (a plain click, a row found by a search) the row alone is selected.
    const bool alone = m_List.GetItemState(row, gxListModel::kSelected) && m_List.GetSelectedRowCount() == 1;
    if (!found && !alone) {
        m_nHighlightRow = m_List.GetItemState(row, gxListModel::kSelected) ? row : -1;
        if (m_List.m_hWnd)
            m_List.SetFocus();
        return;
    }
    m_List.DeselectAll();
    if (found) {
        SetHighlightRow(row);
        return;
    }
    // A row clicked stays under the pointer, where the second press of a double click comes (the list
    // brings one shown in part wholly in once the double-click time has passed).
    m_nHighlightRow = row;
    m_List.ReselectItem(row);
    if (m_List.m_hWnd)
        m_List.SetFocus();
}

int32_t CVeltrinView::GetLineNumber(LPCTSTR logName, LPCTSTR key1, LPCTSTR key2, LPCTSTR time) {
    Trace("Start CVeltrinView::GetLineNumber");
    _csLastGotoLine = "";
    const CString file(logName ? logName : "");
    if (MarksMissingServer(file)) {
        Trace("Abort CVeltrinView::GetLineNumber");
        m_series.padText.Format("This file is not available!\r\n%s", file.GetString());
        ShowPadText(m_series.padText);
        return 0;
    }
    CString first(key1 ? key1 : "");
    StripIdSuffix(first);
    const CString second(key2 ? key2 : "");
    const CString when(time ? time : "");
    if (first.IsEmpty() || when.IsEmpty()) {
        // Nothing to look for: an empty key would match the first timed line.
        m_series.padText = kNoServerInfo;
        ShowPadText(m_series.padText);
        Trace("End CVeltrinView::GetLineNumber");
        return 0;
    }
    const CString path = JoinPath(m_csBaseFolder, file);
    LineCountAhead count(path);  // a long log is counted beside the search
    ShowStatusText("Processing QServer content...");
    BOOL go = TRUE;
    auto wait = Host().OpenWaitDialog(&go, count.Total());
    wait->SetMessageText("Itemizing QServer Content...");
    LogLineReader reader(&go);
    std::string buffer;
    std::string_view line;
    if (reader.Open(path)) {
        while (reader.NextLine(line)) {
            const long number = reader.GetLineNumber();
            std::string_view text = ExpandedTabs(line, buffer);
            if (!text.empty() && Contains(text, when) && Contains(text, first) && Contains(text, second)) {
                std::string shown;  // the pad shows the log's own letters
                m_series.padText = CString(ShownTabs(line, shown)) + "\r\n";
                ShowPadText(m_series.padText);
                _csLastGotoLine.Format("%ld", number);
                CString message;
                message.Format("Searching ...\r\nfound at line %ld", number);
                wait->SetMessageText(message);
                break;
            }
            if (number % 1000 == 0) {
                ShowRecordCount((int32_t)number);
                if (count.Arrived())
                    wait->SetTotal(count.Total());
                if (!wait->SetProgress((int32_t)number))
                    break;
            }
        }
    }
    wait->Close();
    if (_csLastGotoLine.IsEmpty()) {
        m_series.padText = kNoServerInfo;
        ShowPadText(m_series.padText);
    }
    ShowStatusText("Ready");
    Trace("End CVeltrinView::GetLineNumber");
    return (int32_t)std::atol(_csLastGotoLine);
}

void CVeltrinView::SearchLogToPad(LPCTSTR logName, LPCTSTR key1, LPCTSTR key2, LPCTSTR time) {
    const CString file(logName ? logName : "");
    const CString path = JoinPath(m_csBaseFolder, file);
    TraceF("Start %s", path.GetString());
    _csLastGotoLine = "";
    ClearPadText();
    Host().Pause(100);
    CString first(key1 ? key1 : "");
    const CString second(key2 ? key2 : "");
    const CString when(time ? time : "");
    if (file.IsEmpty() || first.IsEmpty() || second.IsEmpty() || when.IsEmpty()) {
        m_series.padText = kNoServerInfo;
        ShowPadText(m_series.padText);
        return;
    }
    if (MarksMissingServer(file)) {  // the tree found no such log: no file has that name
        m_series.padText.Format("This file is not available!\r\n%s", path.GetString());
        ShowPadText(m_series.padText);
        return;
    }
    LineCountAhead count(path);  // a long log is counted beside the search
    if (count.Total() <= 0) {
        m_series.padText = "QServer Log file not available";
        ShowPadText(m_series.padText);
        return;
    }
    // A count "(n)" on the first key: the n-th opening line that matches, else the first.
    const int32_t wanted = SplitIdNumber(first);
    long candidates = 0;
    const CString opening = "Start " + first;
    ShowStatusText("Processing Padview content...");
    BOOL go = TRUE;
    auto wait = Host().OpenWaitDialog(&go, count.Total());
    wait->SetMessageText("Searching...");
    LogLineReader reader(&go);
    std::string buffer, shown;  // the expanded line is matched, the shown one (the log's own letters) kept
    std::string_view line;
    CString pad;
    bool inside = false;
    int copied = 0;
    if (reader.Open(path)) {
        while (reader.NextLine(line)) {
            const long number = reader.GetLineNumber();
            std::string_view text = ExpandedTabs(line, buffer);
            if (!inside) {
                if (Contains(text, opening) && Contains(text, second) && Contains(text, when) &&
                    ++candidates >= wanted) {
                    inside = true;
                    _csLastGotoLine.Format("%ld", number);
                    pad += CString(ShownTabs(line, shown)) + "\r\n";
                    ++copied;
                } else if (number % 1000 == 0) {
                    if (count.Arrived())
                        wait->SetTotal(count.Total());
                    if (!wait->SetProgress((int32_t)number))
                        break;
                }
                continue;
            }
            pad += CString(ShownTabs(line, shown)) + "\r\n";
            // The transaction ends at "End" and blanks before its key.
            size_t end = text.find("End ");
            if (end != std::string_view::npos) {
                std::string_view rest = text.substr(end + 3);
                while (!rest.empty() && rest.front() == ' ')
                    rest.remove_prefix(1);
                if (rest.substr(0, (size_t)first.GetLength()) == std::string_view(first.GetString()))
                    break;
            }
            if (++copied >= kMaxTransactionLines) {
                pad += "\r\n    :\r\n    :\r\n    :\r\n";
                break;
            }
        }
    }
    wait->Close();
    m_series.padText = inside ? pad : CString(kNoServerInfo);
    ShowPadText(m_series.padText);
    ShowStatusText("Ready");
}

// ---- Message and command entries ----

LRESULT CVeltrinView::OnGotoLogMessage(WPARAM, LPARAM) {
    OnGotoLog();
    return 0;
}

// A double click's first press was a click: its log work waits, and the open reads the same log itself.
LRESULT CVeltrinView::OnOpenInEditorMessage(WPARAM wParam, LPARAM) {
    // The presses are in: a statistics row's waiting work (its elapsed time, its line, the pad) runs now,
    // and the open goes to the line it found. A QBroker line's open searches the same log itself.
    if (IsStats(m_listKind))
        RunWaitingWork();
    else
        CancelWaitingWork();
    OnOpenInEditor((int)wParam);
    return 0;
}

// A click on a QBroker line or a statistics row reads a server log under the wait dialog, which disables
// the main window: input that comes while a long log is read is dropped, the second press of a double
// click with it. The click does all else at once, and its log work waits out the double-click time (the
// timer's tick runs it), so that a double click at any pace reaches the list. What the work looks for is
// taken from the row now, or the row is found again by its identity: a sort in the meantime moves the
// rows, not the work. A later click's work takes its place.
LRESULT CVeltrinView::OnShowListItemMessage(WPARAM wParam, LPARAM lParam) {
    CancelWaitingWork();
    ClickWork later;
    ShowListItem((int)wParam, (BOOL)lParam, &later);
    if (later) {
        m_waitingWork = std::move(later);
        SetTimer(kClickTimerId, ::GetDoubleClickTime(), nullptr);
    }
    return 0;
}

void CVeltrinView::CancelWaitingWork() {
    m_bWorkDue = false;
    if (!m_waitingWork)
        return;
    m_waitingWork = nullptr;
    if (m_hWnd)
        KillTimer(kClickTimerId);
}

void CVeltrinView::RunWaitingWork() {
    if (!m_waitingWork)
        return;
    ClickWork work;
    work.swap(m_waitingWork);
    CancelWaitingWork();
    work();
}

void CVeltrinView::OnCmdOpenLog() {
    int row = -1;
    if (GetFocusedItem(row))
        OpenLog(row);
}

void CVeltrinView::OnCmdOpenQBrokerLog() {
    int row = -1;
    if (GetFocusedItem(row))
        OnOpenQBrokerLogAtLine(row);
}

void CVeltrinView::OnCmdOpenServerLog() {
    int row = -1;
    if (GetFocusedItem(row))
        OpenServerLog(row);
}
