// The kinds of report a list shows, one row of facts per kind, and the one way to tell a list's kind from
// its list key. The view, the tree, the frame, the dispatcher and the elapsed-time workers switch on the
// kind; none of them looks for a kind's words in a key.
//
// A key is one of
//   a log's name                         itemize of that log ("20230502QBroker.log", "...QServer7003.log")
//   <log name or title><suffix>          a report of one log or of a QBroker log's servers ("..._TA")
//   a whole-tree key                     the report over every loaded log ("SQL_ANALYSIS_ALL_TA")
//   <prefix><number or record>           a report opened from a row or a dialog ("STATS_CM1", "XACT_SUM7")
// Suffixes are matched at the end of the key and prefixes at its start, so a log whose name merely holds
// another kind's words ("20230502QBroker_TA.log") stays a log.
#pragma once

#include "analysis/ReportLayouts.h"
#include "core/LogNames.h"  // NamesQBroker: the kinds of a QBroker log are told by it
#include "platform/base/String.h"
#include "platform/base/Types.h"

#include <vector>

class gxListModel;

enum class ReportKind {
    Unknown,
    BrokerItemize,         // a QBroker log's lines
    ServerItemize,         // a QServer log's transactions
    ServerTimeAnalysis,    // "<log>_TA"
    BrokerTimeAnalysis,    // "<QBroker log>_TA": the servers of a QBroker log
    TreeTimeAnalysis,      // "SQL_ANALYSIS_ALL_TA"
    ServerIntegrityCheck,  // "<log>_TIC"
    BrokerIntegrityCheck,  // "<QBroker log>_TIC"
    TreeIntegrityCheck,    // "SQL_ANALYSIS_ALL_TIC"
    Top20Transactions,     // "<log>_T20Xact"
    TreeTop20Transactions, // "TOP20_XACT_ALL"
    Top20Sql,              // "<log>_T20Sql"
    TreeTop20Sql,          // "TOP20_SQL_ALL"
    SqlSummary,            // "<top-20 SQL report log>_SQLSUMMARY"
    TreeSqlSummary,        // "SQLSUMMARY_ALL"
    SqlHistogram,          // "SQLHISTOGRAM_<record>:<count>"
    XactSql,               // "XACT_T20SQL<record>": the SQL of a top-20 transaction
    XactSqlSum,            // "XACT_SUM<record>"
    TaXactSql,             // "XACT_TA_T20SQL<record>": the SQL of a time-analysis row
    TaXactSqlSum,          // "XACT_TA_SUM<record>"
    XactItemize,           // "XACT_IMZ_<...>": the SQL of a transaction, itemized
    StatsClientMachines,   // "STATS_CM<n>"
    StatsHostServers,      // "STATS_HS<n>"
    Import,                // "Import_<n>": a CSV or text file imported
};

// How a kind's key is formed from its key part.
enum class KeyForm { LogName, Suffix, Exact, Prefix };

struct ReportKindInfo {
    ReportKind kind;
    const char* name;       // the kind's name in traces and tests
    KeyForm form;
    const char* keyPart;    // the suffix, whole key or prefix ("" for a log's name)
    const char* action;     // the action word (EXE=) of its request ("" when none)
    const char* layout;     // its report type: the name of its column layout ("" when the key is)
    const char* reportLog;  // what its report log's name ends in ("_TA.log"; "" when it writes none)
    const char* treeKey;    // the list key of the same report over the whole tree ("" when none)
    const char* treeDoc;    // the whole-tree report's document, also its report log's title ("" when none)
    UINT pass;              // the message that runs its pass or compile
    UINT populate;          // the message that fills its list from the compiled data (0 when the pass does)
    UINT importLog;         // the message that loads its report log into a new list ("Use Existing"; 0: none)
    // The record word of the row that ends its list and names the report log behind it ("" when none);
    // one that starts with '_' follows the list key ("XACT_T20SQL7_LOG").
    const char* marker = "";
    // The list's layout: its columns, and the '|' buffers built from them (analysis/ReportLayouts.h).
    // An imported CSV file brings its own; the import row holds the layout of a file imported as text.
    const RowLayout* columns = nullptr;
};

// The '|' buffers a kind's list is set up with: its captions and its type words ("" for none).
const char* CaptionsOf(const ReportKindInfo& row);
const char* TypesOf(const ReportKindInfo& row);

// The row of a kind (the Unknown row for a value outside the table).
const ReportKindInfo& KindInfo(ReportKind kind);
// Every row, in the order keys are matched.
const ReportKindInfo* KindTable(int& count);

// The kind of a list by its key.
ReportKind KindOfList(const CString& listKey);

// A list's row read by what its cells tell: the cell of the kind's column with the role, empty when the
// kind's layout has none (or the row is not there). The one way to read a report's row: only the layouts
// know where a column stands.
CString RowCell(ReportKind kind, const gxListModel& list, int row, ColumnRole role);
// The column of the role in the kind's layout (-1 when none), for a cell that is written back.
int ColumnOfRole(ReportKind kind, ColumnRole role);
// The texts of a row that its log line holds, read back by a check that the line is still the row's.
std::vector<CString> RowLineTexts(ReportKind kind, const gxListModel& list, int row);

// The marker row: the row after a report's rows that names the report log they were written to (its
// record the kind's marker word, then the log's name). `IsMarkerRow` tells it from a report's row;
// `AddMarkerRow` adds it at `row` and returns its index (-1 for a kind without one).
CString MarkerOf(ReportKind kind, const CString& listKey);
bool IsMarkerRow(ReportKind kind, const gxListModel& list, int row);
int AddMarkerRow(ReportKind kind, gxListModel& list, int row, const CString& listKey, const CString& reportLog);
// The report log a marker row names.
CString MarkerRowLog(const gxListModel& list, int row);
// The records a report's list holds, what its records pane counts: its rows but the marker row.
int RecordCount(ReportKind kind, const gxListModel& list);

// The log a list key names: a log's own name, or a one-log report's key without its suffix, with ".log"
// added to a title. Empty for the keys of whole-tree reports and of reports opened from rows.
CString LogOfList(const CString& listKey);

// The names a kind's request builds: the inverses of KindOfList and LogOfList. Nothing else composes a
// list key or a report log's name.
//
// A log's title: its name up to the first '.' (the whole name when it has none).
CString LogTitle(const CString& logName);
// The list key of a kind's report. A whole-tree kind's is its own key; an itemize's is the log's name; a
// one-log kind's is `log` and the kind's suffix, `log` being what the sender names the report after: a
// log's name ("x.log_TA", "x.log_T20Xact"), its title ("x_TIC", a report log taken as it stands) or a
// top-20 SQL report log ("x_T20Sql.log_SQLSUMMARY").
CString ListKeyOf(ReportKind kind, const CString& log = CString());
// The document a kind's run opens: a whole-tree kind's document ("Top20Transactions"), else the log's
// title and the kind's suffix ("x_T20Xact").
CString DocumentOf(ReportKind kind, const CString& log = CString());
// The name of a kind's report log ("" for a kind that writes none): a one-log kind's is the log's title and
// the kind's ending ("x_TA.log"), a SQL summary's the top-20 SQL report log's whole name and its ending
// ("x_T20Sql.log_SQLSUMMARY.log"); a whole-tree kind's is its document's name ("Top20Transactions.log",
// "SQLSUMMARY_ALL.log"), a time analysis or integrity check adding its ending
// ("SQLTimeAnalysisAllTreeview_TA.log").
CString ReportLogNameOf(ReportKind kind, const CString& log = CString());
// The same in a folder.
CString ReportLogPathOf(ReportKind kind, const CString& folder, const CString& log = CString());
// A report's document as a start finds it among the saved windows, and what brings it back: the kind of
// the list it showed, its list key and its report log in `folder` (read again as "Use Existing" reads
// it). Unknown (and the texts empty) for a document no report log brings back: a log's itemize, a
// statistics list, an import, a list opened from a row.
struct ReportOfDocument {
    ReportKind kind = ReportKind::Unknown;
    CString listKey;
    CString reportLog;
};
ReportOfDocument ReportOfDocumentIn(const CString& document, const CString& folder);
// The report log of a batch run, as the engine names it when the run starts: after the document when one is
// open, else after the list key, either up to its first '.', with the kind's ending; a list key without a '.'
// is the name as it stands.
CString BatchReportLogNameOf(ReportKind kind, const CString& docToOpen, const CString& listKey);

// The kind a tree request runs: its item kind ("ROOTITEM", "SUBITEM"), its action word and the log type in
// force. A QBroker log's root asked for a QServer log's report runs the report over its servers
// ("ANALYZETA" on a QBroker root is a broker time analysis); Unknown for a request that runs nothing.
ReportKind KindOfRequest(const CString& itemKind, const CString& action, const CString& logType);

// Families of kinds.
bool IsTimeAnalysis(ReportKind kind);       // server, broker or whole tree
bool IsIntegrityCheck(ReportKind kind);
bool IsBatchAnalysis(ReportKind kind);      // a broker's or the whole tree's time analysis or integrity check
bool IsTop20Transactions(ReportKind kind);  // one log's or the whole tree's
bool IsTop20Sql(ReportKind kind);
bool IsSqlSummary(ReportKind kind);
bool IsStats(ReportKind kind);
bool IsWholeTree(ReportKind kind);
