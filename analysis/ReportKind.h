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

#include "platform/base/String.h"
#include "platform/base/Types.h"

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
    // The list's layout: each column's caption and type word, each followed by '|' ("" for none). An
    // imported CSV file brings its own; the import row holds the layout of a file imported as text.
    const char* captions = "";
    const char* types = "";
};

// The row of a kind (the Unknown row for a value outside the table).
const ReportKindInfo& KindInfo(ReportKind kind);
// Every row, in the order keys are matched.
const ReportKindInfo* KindTable(int& count);

// The kind of a list by its key.
ReportKind KindOfList(const CString& listKey);

// The log a list key names: a log's own name, or a one-log report's key without its suffix, with ".log"
// added to a title. Empty for the keys of whole-tree reports and of reports opened from rows.
CString LogOfList(const CString& listKey);

// TRUE when a log's name says it is a QBroker log ("QBROKER" in any case).
bool NamesQBroker(const CString& logName);

// Families of kinds.
bool IsTimeAnalysis(ReportKind kind);       // server, broker or whole tree
bool IsIntegrityCheck(ReportKind kind);
bool IsBatchAnalysis(ReportKind kind);      // a broker's or the whole tree's time analysis or integrity check
bool IsTop20Transactions(ReportKind kind);  // one log's or the whole tree's
bool IsTop20Sql(ReportKind kind);
bool IsSqlSummary(ReportKind kind);
bool IsStats(ReportKind kind);
bool IsWholeTree(ReportKind kind);
