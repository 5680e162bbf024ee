/*
 * Builds the statistics report rows from the chosen QBroker logs, in one of two modes: by client
 * machine, or by host server when serverMode is set. RunStatsReport walks each chosen log line by
 * line and feeds a StatsScanner. The scanner collects the lines of each request block that a
 * header line opens. It keeps the requests waiting in the broker's queue until their dispatch, and
 * then adds one list row per dispatch that passes the chosen transaction, client or server
 * filters. Row numbers carry over from one log to the next, while the queue and duplicate counts
 * start again with each log.
 */
#include <string>
#include <string_view>
#include <unordered_set>

#include "analysis/AppMaps.h"
#include "analysis/BrokerLogScan.h"
#include "analysis/LogPass.h"
#include "analysis/records/RecordMap.h"
#include "analysis/records/TObj.h"
#include "analysis/ReportLayouts.h"
#include "analysis/VeltrinAnalysis.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "core/TextHelpers.h"
#include "controls/model/gxListModel.h"
#include "platform/base/JoinPath.h"

namespace {

bool Has(std::string_view line, const char* marker) {
    return line.find(marker) != std::string_view::npos;
}

CString Upper(LPCTSTR text) {
    CString s(text);
    s.MakeUpper();
    return s;
}

// The keys of a selection map, compared without regard to case.
class CaseBlindKeys {
public:
    // Only the keys are kept, upper-cased; each record is read and then dropped. An empty map
    // gives a set in which Has is false for every key.
    template <class RECORD>
    explicit CaseBlindKeys(const CRecordMap<RECORD>& map) {
        for (POSITION pos = map.GetStartPosition(); pos;) {
            CString key;
            RECORD rec;
            pos = map.GetNext(pos, key, rec);
            m_keys.insert(Upper(key).str());
        }
    }
    // Both sides are upper-cased, so "login" matches a stored "LOGIN".
    bool Has(const CString& key) const { return m_keys.count(Upper(key).str()) != 0; }

private:
    std::unordered_set<std::string> m_keys;
};

// What one statistics pass keeps across the lines of one broker log: the block being read, the
// requests waiting in the broker's queue and the count of identical dispatches.
class StatsScanner {
public:
    // rows refers to the caller's counter, so the row numbers go on across logs and the caller
    // sees the final count.
    StatsScanner(CVeltrinAnalysis& view, bool serverMode, bool elapsedEnabled,
                 const CaseBlindKeys& transactions, const CaseBlindKeys& servers, int32_t& rows)
        : m_view(view),
          m_hs(serverMode),
          m_et(elapsedEnabled),
          m_transactions(transactions),
          m_servers(servers),
          m_rows(rows) {}

    // A new broker log: its name gives the date parts; the queue and duplicate maps start empty.
    void StartLog(const CString& broker) {
        // The first four characters of the log name, then the next two and two, make the date
        // parts. m_date joins them with slashes for the row, and m_dateKey joins them without any,
        // to build the QServer search text.
        m_broker = broker;
        CString year = broker.Left(4), month = broker.Mid(4, 2), day = broker.Mid(6, 2);
        m_date.Format("%s/%s/%s", (LPCTSTR)year, (LPCTSTR)month, (LPCTSTR)day);
        m_dateKey.Format("%s%s%s", (LPCTSTR)year, (LPCTSTR)month, (LPCTSTR)day);
        // Clearing here means a request queued in one log never pairs with a dispatch in another,
        // and duplicate counts restart at 1.
        m_queue.DeleteAll();
        m_dups.DeleteAll();
        ClearBlockFields();
        m_time.Empty();
        m_inBlock = false;
    }

    // Id, Type and From lines return before HeaderCheck, so they can never open a block. Queue and
    // dispatch lines still reach HeaderCheck, which leaves them alone unless they hold a header
    // marker.
    void Line(std::string_view line, long number) {
        if (m_inBlock) {
            // A "From" line names the client of a request another broker forwarded: the server it was sent
            // to follows on a later line, which dispatches it.
            if (Has(line, "ID  : /pt_") || Has(line, "ID : /pt_") || Has(line, "Type: ") ||
                Has(line, "From  : /pt_QClient://")) {
                Append(line);
                return;
            }
            if (Has(line, "put in waiting queue")) {
                QueueStep();
            } else if (Has(line, "Action : sent to ") || Has(line, "Action : process") ||
                       Has(line, "Process: /pt_QClient://")) {
                Append(line);
                DispatchStep();
            }
        }
        HeaderCheck(line, number);
    }

private:
    // The blank between appended lines lets the Extract helpers cut a value at the next space.
    void Append(std::string_view line) {
        m_block += " ";
        m_block += CString(line);
    }

    // Every block starts without the fields of the one before it (or of the previous log).
    void ClearBlockFields() {
        m_queueText.Empty();
        m_transaction.Empty();
        m_serverWord.Empty();
        m_serverId.Empty();
        m_clientMachine.Empty();
        m_clientId.Empty();
        m_block.Empty();
    }

    // A header opens a block, and its line number becomes m_header. Any other line returns early
    // and leaves the current block as it is.
    void HeaderCheck(std::string_view line, long number) {
        if (line == "." || line == "..")
            return;
        if (Has(line, ": On Request -") || Has(line, ": On Server ")) {
            // "t -" comes from "Request -" and "r -" from "Server -". The time is the trimmed rest
            // of the line.
            size_t at = line.find("t -");
            if (at == std::string_view::npos)
                at = line.find("r -");
            if (at != std::string_view::npos)
                m_time = CString(line.substr(at + 3)).Trim();
            ClearBlockFields();
        } else if (Has(line, ": On Client Unregister -")) {
            ClearBlockFields();
            m_transaction = "ON CLIENT UNREGISTER";
            size_t at = line.find(": ");
            if (at != std::string_view::npos)
                m_time = CString(line.substr(at + 2)).Right(8).Trim();
        } else if (Has(line, "- On Process Dies -")) {
            ClearBlockFields();
            m_transaction = "ON PROCESS DIES";
            size_t at = line.find("- ");
            if (at != std::string_view::npos)
                m_time = CString(line.substr(std::min(at + 3, line.size()))).Right(8).Trim();
        } else {
            return;
        }
        m_header = number;
        m_inBlock = true;
    }

    // Fills m_clientMachine with the upper-cased text up to '/', and m_clientId with the path.
    // Both stay unchanged when the marker is absent.
    void TakeClient(LPCTSTR marker) {
        CVeltrinAnalysis::ExtractMarkerValues(marker, m_block, m_clientMachine, m_clientId);
    }
    void TakeServer() {
        CVeltrinAnalysis::ExtractMarkerWordAndName("/pt_QServer://", m_block, m_serverWord, m_serverId);
    }
    void TakeTransaction() { CVeltrinAnalysis::ExtractMarkerWord("Type: ", m_block, m_transaction); }
    bool ClientChosen() const {
        CMObj rec;
        // Uses g_mapStatsClientIds directly, not a CaseBlindKeys set.
        return g_mapStatsClientIds.Lookup(m_clientMachine, rec) != FALSE;
    }

    // A request waits in the broker's queue: remember its transaction (the block's own "Type: ", or the
    // header's) for its dispatch. The server-id list records it for every client, so that it pairs
    // there too.
    void QueueStep() {
        CString transaction = m_transaction;
        if (transaction.IsEmpty())
            CVeltrinAnalysis::ExtractMarkerWord("Type: ", m_block, transaction);
        // In server mode the header's transaction is kept, so DispatchStep reads it from the block
        // instead.
        if (!m_hs)
            m_transaction = transaction;
        if (!m_transactions.Has(transaction))
            return;
        TakeClient("/pt_QClient://");
        if (!m_hs && !ClientChosen())
            return;
        // For example, a header at 120 with transaction LOGIN gives "120 [Q]:LOGIN". DispatchStep
        // splits this at its first ':'.
        m_queueText.Format("%ld [Q]:%s", m_header, (LPCTSTR)transaction);
        CString key;
        key.Format("%s|%s", (LPCTSTR)m_clientMachine, (LPCTSTR)m_clientId);
        Count(m_queue, key, m_queueText);
    }

    // The first hit on a key stores text and sets both counters to 1. Later hits raise m_nValue1
    // and keep m_nValue2 as the highest count seen. Add stores the result under the key, so a
    // third identical key returns 3.
    static int32_t Count(CRecordMap<TObj>& map, const CString& key, const CString& text) {
        TObj rec;
        if (map.Get(key, rec)) {
            ++rec.m_nValue1;
            if (rec.m_nValue1 > rec.m_nValue2)
                rec.m_nValue2 = rec.m_nValue1;
        } else {
            rec.m_csText = text;
            rec.m_nValue1 = rec.m_nValue2 = 1;
        }
        map.Add(key, rec);
        return rec.m_nValue1;
    }

    // Client machine mode drops a dispatch whose machine is not chosen. Server mode takes the
    // client from the QClient marker or else the QBroker marker, and drops a dispatch whose server
    // id is not chosen.
    void DispatchStep() {
        if (!m_hs) {
            if (m_clientMachine.IsEmpty())
                TakeClient("/pt_QClient://");
            if (m_transaction.IsEmpty())
                TakeTransaction();
            if (!ClientChosen())
                return;
        } else {
            if (m_clientMachine.IsEmpty())
                TakeClient("/pt_QClient://");
            if (m_clientMachine.IsEmpty())
                TakeClient("/pt_QBroker://");
            TakeServer();
            TakeTransaction();
            if (!m_servers.Has(m_serverId))
                return;
        }

        CString queueKey;
        queueKey.Format("%s|%s", (LPCTSTR)m_clientMachine, (LPCTSTR)m_clientId);
        TObj queued;
        // A queued entry for the same machine and id gives the transaction and queue text.
        // Removing it lets each queued request pair with a single dispatch. Without such an entry,
        // the transaction itself must be a chosen one.
        if (m_queue.Get(queueKey, queued)) {
            m_queue.Remove(queueKey);
            int colon = queued.m_csText.Find(':');
            m_transaction = queued.m_csText.Mid(colon + 1);
            m_queueText = queued.m_csText.Left(colon);
        } else if (!m_transactions.Has(m_transaction)) {
            return;
        }

        if (m_serverId.IsEmpty())
            TakeServer();
        if (m_hs && (m_clientMachine.IsEmpty() || m_clientId.IsEmpty()))
            TakeClient("/pt_QClient://");
        // A request another broker forwarded is in the server log under that broker: the row's id names
        // it, so that the row's elapsed time and transaction lines are found there.
        if (const CString broker = ForwardingBroker(m_block); !broker.IsEmpty())
            m_clientId = broker;
        m_qserverLog.Empty();
        if (!m_serverId.IsEmpty()) {
            CString search;
            // The search text is the date key, then "QServer", then the server id.
            // FindInSettingList prefers an exact entry to one that merely contains it.
            search.Format("%sQServer%s", (LPCTSTR)m_dateKey, (LPCTSTR)m_serverId);
            CString found = CVeltrinAnalysis::FindInSettingList(m_broker, search);
            if (!found.IsEmpty())  // no entry for the server: no file, and "N/A" below
                m_qserverLog = found + ".log";
        }

        // The user name is appended only when a blank follows it in the block; otherwise the
        // transaction stays "LOGIN_QUILLAN".
        if (m_transaction == "LOGIN_QUILLAN") {
            int at = m_block.Find("User  : ");
            if (at >= 0) {
                CString user = m_block.Mid(at + 8);
                int blank = user.Find(' ');
                if (blank >= 0)
                    m_transaction.Format("LOGIN_QUILLAN : %s", (LPCTSTR)user.Left(blank));
            }
        }

        CString dupKey;
        // Dispatches that match in transaction, QServer log, client id, date and time share one
        // count. The second such dispatch gets a tid of "id(2)".
        dupKey.Format("%s|%s|%s|%s|%s", (LPCTSTR)m_transaction, (LPCTSTR)m_qserverLog, (LPCTSTR)m_clientId,
                      (LPCTSTR)m_date, (LPCTSTR)m_time);
        int32_t count = Count(m_dups, dupKey, m_transaction);

        CString records, tid, brokerLine;
        // Row numbers start at 1.
        records.Format("%ld", (long)m_rows + 1);
        tid.Format("%s(%d)", (LPCTSTR)m_clientId, count);
        // The queue text is inserted only for a dispatch that paired with a queued request.
        if (m_queueText.IsEmpty())
            brokerLine.Format("%s: %ld", (LPCTSTR)m_broker, m_header);
        else
            brokerLine.Format("%s: %s %ld", (LPCTSTR)m_broker, (LPCTSTR)m_queueText, m_header);
        // The cell reads "disabled" when the setting is off, "N/A" when no QServer log entry was
        // found, and is empty otherwise.
        const char* elapsed = !m_et ? "disabled" : m_qserverLog.IsEmpty() ? "N/A" : "";

        const StatsRecord record{records.GetString(),    m_serverId.GetString(), m_clientMachine.GetString(),
                                 m_transaction.GetString(), m_date.GetString(),     m_time.GetString(),
                                 elapsed,                   brokerLine.GetString(), m_qserverLog.GetString(),
                                 _csLastQServerLine.GetString(), tid.GetString()};
        const RowLayout& layout = m_hs ? kStatsHSLayout : kStatsCMLayout;
        std::string_view cells[RowCells::kMax];
        StatsCells(record, layout, cells);
        AddTextRow(m_view.List(), m_rows, layout, cells);
        ++m_rows;

        // Leaving the block means the lines up to the next header are no longer collected or
        // dispatched.
        m_clientMachine.Empty();
        m_transaction.Empty();
        m_clientId.Empty();
        m_queueText.Empty();
        m_serverWord.Empty();
        m_serverId.Empty();
        m_time.Empty();
        m_qserverLog.Empty();
        m_block.Empty();
        m_inBlock = false;
    }

    CVeltrinAnalysis& m_view;
    // True in host server mode, false in client machine mode.
    const bool m_hs;
    // Whether the EnableETCalculationsInStats setting is on.
    const bool m_et;
    const CaseBlindKeys& m_transactions;
    const CaseBlindKeys& m_servers;
    int32_t& m_rows;

    CString m_broker, m_date, m_dateKey;
    // Queued requests, keyed "machine|id", each with its queue text.
    CRecordMap<TObj> m_queue;
    CRecordMap<TObj> m_dups;
    bool m_inBlock = false;
    // Line number of the header that opened the current block.
    long m_header = 0;
    CString m_block, m_time, m_transaction, m_clientMachine, m_clientId, m_serverWord, m_serverId;
    CString m_queueText, m_qserverLog;
};
}  // namespace

LRESULT CVeltrinAnalysis::OnRunStatsReport(WPARAM, LPARAM) {
    ReceiveRequest();
    TraceF("CVeltrinView::OnRunStatsReport: _csCommand=%s", (LPCTSTR)m_request.command);
    ShowRecordCount(0);
    m_csCurListKey = m_csListKey;
    m_csCurItemKind = m_request.type;
    m_csListKind = m_request.reportName;
    // Any report kind other than client machines runs the host server report.
    if (KindOfList(m_csListKind) == ReportKind::StatsClientMachines)
        return OnRunCMStatsReport();
    return OnRunHSStatsReport();
}

int32_t CVeltrinAnalysis::OnRunCMStatsReport() {
    return RunStatsReport(false);
}

int32_t CVeltrinAnalysis::OnRunHSStatsReport() {
    return RunStatsReport(true);
}

int32_t CVeltrinAnalysis::RunStatsReport(bool serverMode) {
    const char* method = serverMode ? "CVeltrinView::OnRunHSStatsReport" : "CVeltrinView::OnRunCMStatsReport";
    CLogPass pass(*this, method, "Processing QBroker content...", "Analyzing QBroker Content...");
    pass.SetShortFileStep(serverMode ? 100 : 30);
    // Every row's record carries this text, so it starts empty for each run.
    _csLastQServerLine.Empty();
    const bool elapsed = m_pHost->GetProfileInt("Settings", "EnableETCalculationsInStats", 0) != 0;
    pass.SetUpList(m_csListKind, serverMode ? ReportKind::StatsHostServers : ReportKind::StatsClientMachines);
    // The list's order after each log: by Time when one client machine (one server) was chosen, else by
    // the client machine (the server id).
    const int sortColumn = serverMode ? (g_mapStatsServerIds.GetCount() == 1 ? 5 : 1)
                                      : (g_mapStatsClientIds.GetCount() == 1 ? 4 : 1);

    // Built once per run, so no line pays for a case-blind copy of the maps.
    const CaseBlindKeys transactions(g_mapStatsTransactions);
    const CaseBlindKeys servers(g_mapStatsServerIds);
    int32_t rows = 0;
    StatsScanner scanner(*this, serverMode, elapsed, transactions, servers, rows);
    pass.SetOneOfSeveral(true);
    return pass.Run([&]() -> int32_t {
        CString expanded;
        CString skipped;  // the chosen logs that could not be read: the others are listed all the same
        for (POSITION pos = g_mapLoadedLogs.GetStartPosition(); pos;) {
            CString broker;
            HObj log;
            pos = g_mapLoadedLogs.GetNext(pos, broker, log);
            // Only logs whose chosen flag is 1 and whose type contains "QBROKER" are read.
            if (log.m_bChosen != 1 || log.m_csLogType.Find("QBROKER") < 0)
                continue;
            CString path = JoinPath(log.m_csFolder, broker);
            // StartLog runs before Open, so a log that cannot be read still resets the scanner's
            // state.
            scanner.StartLog(broker);
            m_pHost->SelectTreeItem(broker);
            pass.SetProgressText("Analysing QBroker Content...\n%ld lines processed");
            if (!pass.Open(path)) {
                skipped += "\r\n" + pass.SkippedText();
                continue;
            }
            std::string_view line;
            while (pass.NextLine(line)) {
                pass.Step(rows);
                if (line.empty())
                    continue;
                if (serverMode) {
                    // Only server mode expands tabs before the markers are looked for.
                    scanner.Line(ExpandedTabs(line, expanded.str()), pass.LineNumber());
                } else {
                    scanner.Line(line, pass.LineNumber());
                }
            }
            pass.SetProgressText("Itemizing QBroker Content...\n%ld lines processed");
            // A false result ends the whole run with 0.
            if (!pass.FinishLog(rows))
                return 0;
            // Each log's sort covers all rows listed so far, using the column chosen above.
            if (rows > 0)
                List().SortTextItems(sortColumn, TRUE);
            if (pass.Cancelled()) {
                // The run stops here: the list holds the rows read so far, and no elapsed times are
                // looked up for them.
                m_series.padText = pass.CancelNote(false);
                ShowPadText(m_series.padText);
                pass.TraceEnd();
                return rows;
            }
        }
        if (!skipped.IsEmpty())
            m_pHost->MessageBox("These logs cannot be read and were skipped:" + skipped,
                                MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        // The elapsed-time message is posted only when there are rows and the setting is on.
        if (rows > 0 && elapsed)
            m_pHost->PostToView(WM_RUNETTHREADS, 0, 0);
        ShowStatusText("Ready");
        pass.TraceEnd();
        return rows;
    });
}
