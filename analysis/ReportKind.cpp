/*
 * Holds one row of facts per report kind in kKinds and answers questions about kinds from it.
 * Match walks the rows in table order to find a list key's kind and the log part before a suffix.
 * ListKeyOf, DocumentOf and ReportLogNameOf build keys and names back from the same key parts and
 * endings. Some lists end in a marker row that holds the marker word in column 0 and the report
 * log's name in column 1; the marker helpers add it, recognize it and count around it.
 * KindOfRequest maps a tree request to a kind through a second ordered route table, matching each
 * route kind's action word.
 */
#include "analysis/ReportKind.h"

#include <string_view>

#include "controls/model/gxListModel.h"
#include "core/PrivateMessages.h"
#include "platform/base/JoinPath.h"

namespace {
using K = ReportKind;
using F = KeyForm;

// Matched in this order: whole keys, then prefixes, then suffixes; a key matching none is a log's name.
// Among prefixes the longer of two that share a start comes first ("XACT_TA_SUM" before "XACT_").
const ReportKindInfo kKinds[] = {
    // kind, name, form, key part, action, layout, report log, tree key, tree document, pass, populate,
    // import, marker word, columns
    {K::TreeTimeAnalysis, "TreeTimeAnalysis", F::Exact, "SQL_ANALYSIS_ALL_TA", "ANALYZETAALL", "ANALYZETAALL",
     "_TA.log", "SQL_ANALYSIS_ALL_TA", "SQLTimeAnalysisAllTreeview", WM_VIEWDATA, 0, WM_IMPORTTAALLLOG,
     "", &kBatchTaLayout},
    {K::TreeIntegrityCheck, "TreeIntegrityCheck", F::Exact, "SQL_ANALYSIS_ALL_TIC", "ANALYZETICALL",
     "ANALYZETICALL", "_TIC.log", "SQL_ANALYSIS_ALL_TIC", "TICAnalysisAllTreeview", WM_VIEWDATA, 0,
     WM_IMPORTTICALLLOG, "", &kBatchTicLayout},
    {K::TreeTop20Transactions, "TreeTop20Transactions", F::Exact, "TOP20_XACT_ALL", "TOP20XACT", "TOP20XACT",
     "_T20Xact.log", "TOP20_XACT_ALL", "Top20Transactions", WM_COMPILETOP20XACT, WM_POPULATETOP20XACT,
     WM_IMPORTTOP20XACTLOG, "TOP20LOG", &kTop20XactLayout},
    {K::TreeTop20Sql, "TreeTop20Sql", F::Exact, "TOP20_SQL_ALL", "TOP20SQL", "TOP20SQL", "_T20Sql.log",
     "TOP20_SQL_ALL", "Top20SqlStatements", WM_COMPILETOP20SQL, WM_POPULATETOP20SQL, WM_IMPORTTOP20SQLLOG,
     "TOP20LOG", &kTop20SqlLayout},
    {K::TreeSqlSummary, "TreeSqlSummary", F::Exact, "SQLSUMMARY_ALL", "RUNT20SQLSUMREPORT", "SQLSUMMARY",
     "_SQLSUMMARY.log", "SQLSUMMARY_ALL", "SQLSUMMARY_ALL", WM_RUNT20SQLSUMREPORT, WM_POPULATET20SQLSUMREPORT,
     WM_IMPORTSQLSUMMARYLOG, "", &kSqlSummaryLayout},

    {K::SqlHistogram, "SqlHistogram", F::Prefix, "SQLHISTOGRAM_", "RUNSQLHISTOGRAMREPORT", "SQLHISTOGRAM", "",
     "", "", WM_RUNSQLHISTOGRAMREPORT, WM_POPULATESQLHISTOGRAMREPORT, 0, "", &kHistogramLayout},
    {K::TaXactSql, "TaXactSql", F::Prefix, "XACT_TA_T20SQL", "RUNXACTREPORT", "XACT_TA_T20SQL", "", "", "",
     WM_RUNXACTREPORT, WM_POPULATEXACTREPORT, 0, "_LOG", &kXactSqlLayout},
    {K::TaXactSqlSum, "TaXactSqlSum", F::Prefix, "XACT_TA_SUM", "RUNXACTSQLSUMREPORT", "XACT_TA_SUM", "", "",
     "", WM_RUNXACTSQLSUMREPORT, WM_POPULATEXACTSQLSUMREPORT, 0, "XACTSQLSUM", &kXactSqlSumLayout},
    {K::XactItemize, "XactItemize", F::Prefix, "XACT_IMZ_", "RUNXACTIMZREPORT", "XACT_IMZ", "", "", "",
     WM_RUNXACTIMZREPORT, WM_POPULATEXACTIMZSQLREPORT, 0, "XACTIMZSQL", &kXactItemizeLayout},
    {K::XactSql, "XactSql", F::Prefix, "XACT_T20SQL", "RUNXACTREPORT", "XACT_T20SQL", "", "", "",
     WM_RUNXACTREPORT, WM_POPULATEXACTREPORT, 0, "_LOG", &kXactSqlLayout},
    {K::XactSqlSum, "XactSqlSum", F::Prefix, "XACT_SUM", "RUNXACTSQLSUMREPORT", "XACT_SUM", "", "", "",
     WM_RUNXACTSQLSUMREPORT, WM_POPULATEXACTSQLSUMREPORT, 0, "XACTSQLSUM", &kXactSqlSumLayout},
    {K::StatsClientMachines, "StatsClientMachines", F::Prefix, "STATS_CM", "", "", "", "", "",
     WM_RUNSTATSREPORT, 0, 0, "", &kStatsCMLayout},
    {K::StatsHostServers, "StatsHostServers", F::Prefix, "STATS_HS", "", "", "", "", "", WM_RUNSTATSREPORT, 0,
     0, "", &kStatsHSLayout},
    {K::Import, "Import", F::Prefix, "Import_", "", "", "", "", "", WM_IMPORTCSV, 0, 0, "", &kTextImportLayout},

    {K::SqlSummary, "SqlSummary", F::Suffix, "_SQLSUMMARY", "RUNT20SQLSUMREPORT", "SQLSUMMARY",
     "_SQLSUMMARY.log", "SQLSUMMARY_ALL", "", WM_RUNT20SQLSUMREPORT, WM_POPULATET20SQLSUMREPORT,
     WM_IMPORTSQLSUMMARYLOG, "", &kSqlSummaryLayout},
    {K::Top20Transactions, "Top20Transactions", F::Suffix, "_T20Xact", "TOP20XACT", "TOP20XACT",
     "_T20Xact.log", "TOP20_XACT_ALL", "", WM_COMPILETOP20XACT, WM_POPULATETOP20XACT, WM_IMPORTTOP20XACTLOG,
     "TOP20LOG", &kTop20XactLayout},
    {K::Top20Sql, "Top20Sql", F::Suffix, "_T20Sql", "TOP20SQL", "TOP20SQL", "_T20Sql.log", "TOP20_SQL_ALL",
     "", WM_COMPILETOP20SQL, WM_POPULATETOP20SQL, WM_IMPORTTOP20SQLLOG, "TOP20LOG", &kTop20SqlLayout},
    // A broker's reports carry the suffix of a server's: the log before it tells them apart.
    {K::BrokerTimeAnalysis, "BrokerTimeAnalysis", F::Suffix, "_TA", "ANALYZETAALL", "ANALYZETAALL", "_TA.log",
     "SQL_ANALYSIS_ALL_TA", "", WM_VIEWDATA, 0, WM_IMPORTTALOG, "", &kBatchTaLayout},
    {K::ServerTimeAnalysis, "ServerTimeAnalysis", F::Suffix, "_TA", "ANALYZETA", "ANALYZETA", "_TA.log",
     "SQL_ANALYSIS_ALL_TA", "", WM_VIEWDATA, 0, WM_IMPORTANALYZEDLOG, "", &kServerTaLayout},
    {K::BrokerIntegrityCheck, "BrokerIntegrityCheck", F::Suffix, "_TIC", "ANALYZETICALL", "ANALYZETICALL",
     "_TIC.log", "SQL_ANALYSIS_ALL_TIC", "", WM_VIEWDATA, 0, WM_IMPORTTICLOG, "", &kBatchTicLayout},
    {K::ServerIntegrityCheck, "ServerIntegrityCheck", F::Suffix, "_TIC", "ANALYZETIC", "ANALYZETIC",
     "_TIC.log", "SQL_ANALYSIS_ALL_TIC", "", WM_VIEWDATA, 0, WM_IMPORTTICREPORTLOG, "", &kServerTicLayout},

    {K::BrokerItemize, "BrokerItemize", F::LogName, "", "ITEMIZE", "QBROKERITEMIZE", "", "", "", WM_VIEWDATA,
     0, 0, "", &kBrokerItemizeLayout},
    {K::ServerItemize, "ServerItemize", F::LogName, "", "QSVRITEMIZE", "QSVRITEMIZE", "", "", "", WM_VIEWDATA,
     0, 0, "", &kServerItemizeLayout},
};

// The row for what the table does not cover: KindInfo returns it for Unknown, which has no table
// row, and Match returns it for an empty key. Its marker stays "" and its columns null, so the
// marker helpers do nothing for it, CaptionsOf and TypesOf give "", and RowCell gives an empty
// text.
const ReportKindInfo kUnknown{K::Unknown, "Unknown", F::LogName, "", "", "", "", "", "", 0, 0, 0};

// A view over the CString's own characters, not a copy. It, and any part Match cuts from it, holds
// only while that CString lives unchanged.
std::string_view View(const CString& text) {
    return std::string_view(text.GetString(), (size_t)text.GetLength());
}

// True for the three kinds of a QBroker log. Match compares this against NamesQBroker to choose
// between a broker row and its server twin.
bool IsBrokerKind(ReportKind kind) {
    return kind == K::BrokerTimeAnalysis || kind == K::BrokerIntegrityCheck || kind == K::BrokerItemize;
}

// The kinds that come in a QBroker and a QServer form with one key form: the log tells them apart.
bool SplitByLog(ReportKind kind) {
    // The top-20 and SQL summary suffix rows are not in this set, so they match whatever log
    // stands before the suffix.
    return IsBrokerKind(kind) || kind == K::ServerTimeAnalysis || kind == K::ServerIntegrityCheck ||
           kind == K::ServerItemize;
}
}  // namespace

const char* CaptionsOf(const ReportKindInfo& row) {
    // Only the Unknown row has no layout; it gives "" instead of a null pointer.
    return row.columns ? row.columns->captions : "";
}
const char* TypesOf(const ReportKindInfo& row) {
    return row.columns ? row.columns->types : "";
}

// A linear search through the table. Each kind has at most one row and Unknown has none, so
// Unknown falls through to kUnknown.
const ReportKindInfo& KindInfo(ReportKind kind) {
    for (const ReportKindInfo& row : kKinds)
        if (row.kind == kind)
            return row;
    return kUnknown;
}

const ReportKindInfo* KindTable(int& count) {
    // The table's row count: 23 rows, one for every kind but Unknown.
    count = (int)(sizeof kKinds / sizeof kKinds[0]);
    return kKinds;
}

namespace {
// The matching row and the log part of the key (before a suffix).
const ReportKindInfo* Match(std::string_view key, std::string_view& log) {
    // Cleared first so that an Exact or Prefix match, or an Unknown result, leaves it empty; only
    // Suffix and LogName rows set it.
    log = {};
    // Without this check an empty key would reach the LogName rows and be taken for a log's name.
    if (key.empty())
        return &kUnknown;
    // The first row that fits wins, so the table's order settles keys that fit more than one row.
    // Whole keys are tried before any prefix, and suffix rows before the LogName rows, which would
    // take any non-empty key.
    for (const ReportKindInfo& row : kKinds) {
        const std::string_view part(row.keyPart);
        switch (row.form) {
            case F::Exact:
                if (key == part)
                    return &row;
                break;
            case F::Prefix:
                // The key must be longer than the prefix. A bare "STATS_CM" is exactly the
                // prefix's length, so it matches no prefix or suffix and ends up read as a log's
                // name.
                if (key.size() > part.size() && key.substr(0, part.size()) == part)
                    return &row;
                break;
            case F::Suffix:
                // The key must also be strictly longer than the suffix, so a key that is only
                // "_TA" is not taken as a report of a log with an empty name.
                if (key.size() > part.size() && key.substr(key.size() - part.size()) == part) {
                    std::string_view before = key.substr(0, key.size() - part.size());
                    // In a broker/server pair that shares a suffix, the broker row comes first.
                    // When NamesQBroker's answer for the log part disagrees with the row's
                    // broker-ness, the row is skipped and the loop moves on. So "x_TA" becomes
                    // ServerTimeAnalysis when NamesQBroker("x") is false: the broker row breaks
                    // and the server row, next in the table, accepts it.
                    if (SplitByLog(row.kind) && NamesQBroker(before) != IsBrokerKind(row.kind))
                        break;
                    // The log part stops before the suffix: for "x.log_T20Xact" it is "x.log".
                    log = before;
                    return &row;
                }
                break;
            case F::LogName:
                // Only a key that no earlier row took gets here. NamesQBroker's answer equals
                // IsBrokerKind for exactly one of the two LogName rows, so every non-empty key is
                // claimed here at the latest.
                if (NamesQBroker(key) == IsBrokerKind(row.kind)) {
                    log = key;
                    return &row;
                }
                break;
        }
    }
    // With both LogName rows in the table, no non-empty key reaches this line.
    return &kUnknown;
}
}  // namespace

// The layout gives the first column with the role. The result is -1 both when the kind has no
// layout (Unknown) and when its layout has no column with that role.
int ColumnOfRole(ReportKind kind, ColumnRole role) {
    const RowLayout* layout = KindInfo(kind).columns;
    return layout ? layout->ColumnOf(role) : -1;
}

// Empty for a role the layout lacks, a negative row or a row past the list's end, so the result
// cannot tell an empty cell from a missing one.
CString RowCell(ReportKind kind, const gxListModel& list, int row, ColumnRole role) {
    const int column = ColumnOfRole(kind, role);
    if (column < 0 || row < 0 || row >= list.GetItemCount())
        return CString();
    return list.GetItemText(row, column);
}

// The marker's first character picks the form. XactSql's "_LOG" with list key "XACT_T20SQL7" gives
// "XACT_T20SQL7_LOG", while a top-20 kind's "TOP20LOG" is used as it stands. A kind whose marker
// is "" gets an empty text, which AddMarkerRow takes to mean no marker.
CString MarkerOf(ReportKind kind, const CString& listKey) {
    const char* marker = KindInfo(kind).marker;
    if (!*marker)
        return CString();
    // A transaction's SQL list names its report log after its own key.
    return *marker == '_' ? listKey + marker : CString(marker);
}

// Only column 0 is read. A row outside the list, or a kind without a marker word, never counts as
// a marker row.
bool IsMarkerRow(ReportKind kind, const gxListModel& list, int row) {
    const char* marker = KindInfo(kind).marker;
    if (!*marker || row < 0 || row >= list.GetItemCount())
        return false;
    const CString record = list.GetItemText(row, 0);
    // A marker after the list key: a record that holds the kind's key part (a record is a number).
    if (*marker == '_')
        return record.Find(KindInfo(kind).keyPart) >= 0;
    return record == marker;
}

// Column 0 gets the marker text and column 1 the report log, the cell MarkerRowLog reads back.
// Nothing is added for a kind without a marker. The returned index is whatever AddItem gave for
// column 0.
int AddMarkerRow(ReportKind kind, gxListModel& list, int row, const CString& listKey, const CString& reportLog) {
    const CString marker = MarkerOf(kind, listKey);
    if (marker.IsEmpty())
        return -1;
    const int item = list.AddItem(row, 0, marker);
    list.AddItem(row, 1, reportLog);
    return item;
}

// Reads column 1 of any row in range without checking that it is a marker row; pair it with
// IsMarkerRow to know that it is one.
CString MarkerRowLog(const gxListModel& list, int row) {
    return row >= 0 && row < list.GetItemCount() ? list.GetItemText(row, 1) : CString();
}

// Every marker row found is subtracted, wherever it sits: a list of 21 rows holding one marker row
// counts 20. A kind without a marker word skips the scan and counts every row.
int RecordCount(ReportKind kind, const gxListModel& list) {
    const int rows = list.GetItemCount();
    if (!*KindInfo(kind).marker)
        return rows;
    int records = rows;  // a sort may have moved the marker row from the end
    for (int row = rows - 1; row >= 0; --row)
        if (IsMarkerRow(kind, list, row))
            --records;
    return records;
}

// Only the columns marked as on the log line are read, in column order. A BatchTa row gives two
// texts (Transaction, then Start Date); a ServerTa row gives one, its content. The result is empty
// for a kind without a layout or a row outside the list.
std::vector<CString> RowLineTexts(ReportKind kind, const gxListModel& list, int row) {
    std::vector<CString> texts;
    const RowLayout* layout = KindInfo(kind).columns;
    if (!layout || row < 0 || row >= list.GetItemCount())
        return texts;
    for (int c = 0; c < layout->count; ++c)
        if ((*layout)[c].onLine)
            texts.push_back(list.GetItemText(row, c));
    return texts;
}

// Match's log part is not needed here and is dropped.
ReportKind KindOfList(const CString& listKey) {
    std::string_view log;
    return Match(View(listKey), log)->kind;
}

// The log part is copied into a CString while listKey, which it points into, is still alive.
// ".log" is added only to a name with no '.': "x_T20Xact" gives "x.log", while "x.log_TA" keeps
// "x.log". Keys whose match leaves no log part give an empty text.
CString LogOfList(const CString& listKey) {
    std::string_view log;
    Match(View(listKey), log);
    CString name(std::string(log).c_str());
    if (!name.IsEmpty() && name.Find('.') < 0)
        name += ".log";
    return name;
}

// Cut at the first '.', not the last: "a.b.log" gives "a".
CString LogTitle(const CString& logName) {
    const int dot = logName.Find('.');
    return dot < 0 ? logName : logName.Left(dot);
}

// Builds the key that Match reads back. Top20Transactions with "x.log" gives "x.log_T20Xact", and
// StatsClientMachines with "3" gives "STATS_CM3". A whole-tree kind ignores log. LogName kinds and
// Unknown, whose row is LogName, return log itself.
CString ListKeyOf(ReportKind kind, const CString& log) {
    const ReportKindInfo& row = KindInfo(kind);
    switch (row.form) {
        case F::Exact:
            return row.keyPart;
        case F::Suffix:
            return log + row.keyPart;
        case F::Prefix:
            return row.keyPart + log;
        case F::LogName:
            break;
    }
    return log;
}

// A kind that is not whole-tree uses the log's title, not its name, then its key part:
// Top20Transactions with "x.log" gives "x_T20Xact". A Prefix kind puts its prefix after the title,
// and a LogName kind, whose key part is "", gives the title alone.
CString DocumentOf(ReportKind kind, const CString& log) {
    const ReportKindInfo& row = KindInfo(kind);
    if (row.form == F::Exact)
        return row.treeDoc;
    return LogTitle(log) + row.keyPart;
}

// Every Prefix and LogName row has an empty ending, so only Exact and Suffix kinds get a name.
// Among whole-tree kinds, the two batch ones add their ending to the document
// ("TICAnalysisAllTreeview_TIC.log") and the rest add ".log". A SQL summary keeps the whole top-20
// SQL log name before its ending. Every other Suffix kind uses the title, so ServerTimeAnalysis
// with "x.log" gives "x_TA.log".
CString ReportLogNameOf(ReportKind kind, const CString& log) {
    const ReportKindInfo& row = KindInfo(kind);
    if (!*row.reportLog)
        return CString();
    if (row.form == F::Exact)
        return IsBatchAnalysis(kind) ? CString(row.treeDoc) + row.reportLog : CString(row.treeDoc) + ".log";
    if (kind == K::SqlSummary)
        return log + row.reportLog;
    return LogTitle(log) + row.reportLog;
}

// log defaults to empty because whole-tree kinds do not use it.
CString ReportLogPathOf(ReportKind kind, const CString& folder, const CString& log) {
    return JoinPath(folder, ReportLogNameOf(kind, log));
}

// Whole-tree rows are tried by name before Match, because a document such as "Top20Transactions"
// is not a list key: Match would take it for a log's name.
ReportOfDocument ReportOfDocumentIn(const CString& document, const CString& folder) {
    ReportOfDocument out;
    // A whole-tree report's document is named after the report (a run) or its key ("Use Existing").
    for (const ReportKindInfo& row : kKinds) {
        // Every Exact row has an import message, so each one is tried. TreeSqlSummary's document
        // and key are the same text.
        if (row.form == F::Exact && row.importLog && (document == row.treeDoc || document == row.keyPart)) {
            out.kind = row.kind;
            out.listKey = row.keyPart;
            out.reportLog = ReportLogPathOf(row.kind, folder);
            return out;
        }
    }
    std::string_view log;
    const ReportKindInfo* row = Match(View(document), log);
    // Only a one-log report, meaning a Suffix row with an import message, comes back here. A log's
    // own name matches a LogName row and a key opened from a row matches a Prefix row; both leave
    // out as Unknown with empty texts.
    if (row->form != F::Suffix || !row->importLog)
        return out;
    out.kind = row->kind;
    out.listKey = document;
    // The log is rebuilt from the document itself: "x_T20Xact" gives log "x.log" and report log
    // "x_T20Xact.log" in folder.
    out.reportLog = ReportLogPathOf(row->kind, folder, LogOfList(document));
    return out;
}

// A document name gets a '.' appended, so the cut always finds one and the ending is always added.
// A list key is cut at its own first '.', or returned whole when it has none. TreeTimeAnalysis
// with document "SQLTimeAnalysisAllTreeview" gives "SQLTimeAnalysisAllTreeview_TA.log". With no
// document, BrokerTimeAnalysis with key "x.log_TA" gives "x_TA.log".
CString BatchReportLogNameOf(ReportKind kind, const CString& docToOpen, const CString& listKey) {
    const CString text = docToOpen.IsEmpty() ? listKey : docToOpen + ".";
    const int dot = text.Find('.');
    if (dot < 0)
        return text;
    return text.Left(dot) + KindInfo(kind).reportLog;
}

namespace {
// The routes of a tree request: the kind whose action word it names, the items it may come from, the log type
// it needs ("" for any) and the kind it runs. The first route that fits wins.
struct RequestRoute {
    // The kind whose action word the request must carry. Routes compare against
    // KindInfo(asked).action, so this table holds no words of its own.
    ReportKind asked;
    // The item kinds the route accepts: root for "ROOTITEM", sub for "SUBITEM".
    bool root, sub;
    const char* logType;
    ReportKind runs;
};
// Root routes with a log type come first, so a root asking for a QServer log's report takes the
// broker form under "QBROKER": root, "ANALYZETA", "QBROKER" runs BrokerTimeAnalysis. A sub item
// asking "ANALYZETA" passes the three earlier sub routes, whose action words differ, and runs
// ServerTimeAnalysis. A root asking "ITEMIZE" under any other log type fits no route.
const RequestRoute kRequestRoutes[] = {
    {K::BrokerItemize, true, false, "QBROKER", K::BrokerItemize},
    {K::BrokerItemize, true, false, "QSERVER", K::ServerItemize},
    {K::ServerTimeAnalysis, true, false, "QBROKER", K::BrokerTimeAnalysis},
    {K::ServerTimeAnalysis, true, false, "QSERVER", K::ServerTimeAnalysis},
    {K::ServerIntegrityCheck, true, false, "QBROKER", K::BrokerIntegrityCheck},
    {K::ServerIntegrityCheck, true, false, "QSERVER", K::ServerIntegrityCheck},
    {K::ServerItemize, true, true, "", K::ServerItemize},
    {K::BrokerTimeAnalysis, true, true, "", K::BrokerTimeAnalysis},
    {K::BrokerIntegrityCheck, true, true, "", K::BrokerIntegrityCheck},
    {K::ServerTimeAnalysis, false, true, "", K::ServerTimeAnalysis},
    {K::ServerIntegrityCheck, false, true, "", K::ServerIntegrityCheck},
};
}  // namespace

ReportKind KindOfRequest(const CString& itemKind, const CString& action, const CString& logType) {
    // Any other item kind sets neither flag, so every route is skipped and the result is Unknown.
    const bool root = itemKind == "ROOTITEM", sub = itemKind == "SUBITEM";
    for (const RequestRoute& route : kRequestRoutes) {
        if (!((root && route.root) || (sub && route.sub)))
            continue;
        // A route is skipped unless the request's action equals the action word of the route's
        // asked kind, compared as whole texts.
        if (action != KindInfo(route.asked).action)
            continue;
        // An empty route log type accepts any log type in force.
        if (*route.logType && logType != route.logType)
            continue;
        return route.runs;
    }
    return K::Unknown;
}

bool IsTimeAnalysis(ReportKind kind) {
    return kind == K::ServerTimeAnalysis || kind == K::BrokerTimeAnalysis || kind == K::TreeTimeAnalysis;
}
bool IsIntegrityCheck(ReportKind kind) {
    return kind == K::ServerIntegrityCheck || kind == K::BrokerIntegrityCheck ||
           kind == K::TreeIntegrityCheck;
}
// ReportLogNameOf consults this for whole-tree kinds to decide whether their ending is kept.
bool IsBatchAnalysis(ReportKind kind) {
    return kind == K::BrokerTimeAnalysis || kind == K::TreeTimeAnalysis || kind == K::BrokerIntegrityCheck ||
           kind == K::TreeIntegrityCheck;
}
bool IsTop20Transactions(ReportKind kind) {
    return kind == K::Top20Transactions || kind == K::TreeTop20Transactions;
}
bool IsTop20Sql(ReportKind kind) {
    return kind == K::Top20Sql || kind == K::TreeTop20Sql;
}
bool IsSqlSummary(ReportKind kind) {
    return kind == K::SqlSummary || kind == K::TreeSqlSummary;
}
bool IsStats(ReportKind kind) {
    return kind == K::StatsClientMachines || kind == K::StatsHostServers;
}
bool IsWholeTree(ReportKind kind) {
    // True for exactly the five Exact rows, whose key part is the whole key. Unknown's row is
    // LogName, so it is false.
    return KindInfo(kind).form == F::Exact;
}
