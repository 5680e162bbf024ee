/*
 * Checks the report-kind table and the functions built on it. KindOfList and LogOfList read a list
 * key back as a kind and the log it names; ListKeyOf, ReportLogNameOf, ReportLogPathOf and
 * DocumentOf build keys and names from a kind and a log; KindOfRequest picks the kind a tree
 * request runs. Several tests walk every row KindTable returns, so a new row is checked for
 * uniqueness, key round trip and list layout without a new case. The first test also fails if any
 * table row has no key case. The last test builds a gxListModel from a row's captions and types,
 * then reads cells back by ColumnRole through RowCell and RowLineTexts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "analysis/ReportKind.h"
#include "controls/model/gxListModel.h"

namespace {
// Each sample key must give its expected kind and log. Where a kind's word sits decides, not
// whether it appears: '20230502QBroker_TA.log' ends in '.log' and stays a broker itemize, while
// '20230502QBroker.log_T20Xact_TA' is a broker time analysis whose log keeps the '_T20Xact'. A
// bare '_TA' form such as '20230502QServer7003_TA' gets '.log' added back to its log. Case does
// not matter for the broker word: '20230502qbroker_TA' is still a broker time analysis.
TEST(ReportKindTest, EveryKindIsKnownByItsKeyAndNamesItsLog) {
    using K = ReportKind;
    // One expectation per key: the kind KindOfList returns and the log LogOfList returns. The log
    // is empty for keys that name no single log.
    struct Case {
        const char* key;
        ReportKind kind;
        const char* log;
    } cases[] = {
        {"20230502QBroker.log", K::BrokerItemize, "20230502QBroker.log"},
        {"20230502QServer7003.log", K::ServerItemize, "20230502QServer7003.log"},
        {"20230502QServer7003.log_TA", K::ServerTimeAnalysis, "20230502QServer7003.log"},
        {"20230502QServer7003_TA", K::ServerTimeAnalysis, "20230502QServer7003.log"},
        {"20230502QBroker.log_TA", K::BrokerTimeAnalysis, "20230502QBroker.log"},
        {"20230502qbroker_TA", K::BrokerTimeAnalysis, "20230502qbroker.log"},
        {"SQL_ANALYSIS_ALL_TA", K::TreeTimeAnalysis, ""},
        {"20230502QServer7003_TIC", K::ServerIntegrityCheck, "20230502QServer7003.log"},
        {"20230502QServer7003.log_TIC", K::ServerIntegrityCheck, "20230502QServer7003.log"},
        {"20230502QBroker.log_TIC", K::BrokerIntegrityCheck, "20230502QBroker.log"},
        {"SQL_ANALYSIS_ALL_TIC", K::TreeIntegrityCheck, ""},
        {"20230502QBroker.log_T20Xact", K::Top20Transactions, "20230502QBroker.log"},
        {"TOP20_XACT_ALL", K::TreeTop20Transactions, ""},
        {"20230502QServer7001.log_T20Sql", K::Top20Sql, "20230502QServer7001.log"},
        {"TOP20_SQL_ALL", K::TreeTop20Sql, ""},
        {"20230502QBroker_T20Sql.log_SQLSUMMARY", K::SqlSummary, "20230502QBroker_T20Sql.log"},
        {"SQLSUMMARY_ALL", K::TreeSqlSummary, ""},
        {"SQLHISTOGRAM_3:48", K::SqlHistogram, ""},
        {"XACT_T20SQL7", K::XactSql, ""},
        {"XACT_SUM7", K::XactSqlSum, ""},
        {"XACT_TA_T20SQL7", K::TaXactSql, ""},
        {"XACT_TA_SUM7", K::TaXactSqlSum, ""},
        {"XACT_IMZ_TR7", K::XactItemize, ""},
        {"STATS_CM1", K::StatsClientMachines, ""},
        {"STATS_HS12", K::StatsHostServers, ""},
        {"Import_1", K::Import, ""},
        // Names holding another kind's words keep their own kind.
        {"20230502QBroker_TA.log", K::BrokerItemize, "20230502QBroker_TA.log"},
        {"20230502QServer7003_TIC.log", K::ServerItemize, "20230502QServer7003_TIC.log"},
        {"20230502QServerSTATS_CM1.log", K::ServerItemize, "20230502QServerSTATS_CM1.log"},
        {"20230502QBroker.log_T20Xact_TA", K::BrokerTimeAnalysis, "20230502QBroker.log_T20Xact"},
        {"20230502QServer_T20Sql.log_TA", K::ServerTimeAnalysis, "20230502QServer_T20Sql.log"},
        {"20230502QBroker_TA.log_TIC", K::BrokerIntegrityCheck, "20230502QBroker_TA.log"},
        {"XACT_IMZ_ANALYSIS_ALL_TA_5", K::XactItemize, ""},
        {"XACT_IMZ_CM1_5", K::XactItemize, ""},
        {"SQL_ANALYSIS_ALL_TA.log", K::ServerItemize, "SQL_ANALYSIS_ALL_TA.log"},
        // A key that is nothing but a kind's word.
        {"_TA", K::ServerItemize, "_TA.log"},
        {"STATS_CM", K::ServerItemize, "STATS_CM.log"},
        {"", K::Unknown, ""},
    };
    // Collects the kinds the cases cover, so the loop below can require a case for every table
    // row, Unknown included through the empty key.
    std::set<ReportKind> seen;
    for (const Case& c : cases) {
        // The message names the kind actually returned, through KindInfo, so a failure shows both
        // sides.
        EXPECT_EQ(KindOfList(c.key), c.kind) << c.key << " is " << KindInfo(KindOfList(c.key)).name;
        EXPECT_EQ(LogOfList(c.key), CString(c.log)) << c.key;
        seen.insert(c.kind);
    }
    // KindTable returns the rows and fills count with how many there are; the loop trusts that
    // count as the bound.
    int count = 0;
    const ReportKindInfo* table = KindTable(count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(seen.count(table[i].kind)) << table[i].name << " has no case";
}

// The table is checked against itself: no kind twice, KindInfo lands on the row itself, tree keys
// and whole-tree kinds match up, and every suffix-form kind parses back from a key built from a
// log.
TEST(ReportKindTest, FamiliesAndRowsAgree) {
    int count = 0;
    const ReportKindInfo* table = KindTable(count);
    std::set<ReportKind> kinds;
    for (int i = 0; i < count; ++i) {
        const ReportKindInfo& row = table[i];
        // insert().second is false when the kind was already in the set, which means a duplicate
        // row.
        EXPECT_TRUE(kinds.insert(row.kind).second) << row.name << " twice";
        // Addresses are compared, so KindInfo must return a reference to the table row, not an
        // equal copy.
        EXPECT_EQ(&KindInfo(row.kind), &row);
        // A whole-tree kind's key is its own tree key; a kind with a tree key is matched back to it.
        if (IsWholeTree(row.kind)) {
            EXPECT_STREQ(row.treeKey, row.keyPart) << row.name;
        }
        // Rows whose treeKey is an empty string are skipped; only a non-empty tree key must parse
        // as a whole-tree kind.
        if (*row.treeKey) {
            EXPECT_TRUE(IsWholeTree(KindOfList(row.treeKey))) << row.name;
        }
        // A one-log report key made of a log and the kind's suffix comes back as this kind.
        if (row.form == KeyForm::Suffix) {
            // Batch-analysis kinds get a broker log name as their base and the others a server log
            // name. SqlSummary needs a top-20 SQL report log as its base, as the summary keys in
            // the next test are built.
            const bool broker = IsBatchAnalysis(row.kind);
            CString key = CString(broker ? "20230502QBroker.log" : "20230502QServer7001.log") + row.keyPart;
            if (row.kind == ReportKind::SqlSummary)
                key = CString("20230502QServer7001_T20Sql.log") + row.keyPart;
            EXPECT_EQ(KindOfList(key), row.kind) << key;
        }
    }
    // Spot checks of the classifiers: TaXactSql is not a time analysis although its key holds
    // '_TA_', and the whole-tree integrity check counts as a batch analysis while a one-server
    // time analysis does not.
    EXPECT_EQ(KindInfo(ReportKind::Unknown).kind, ReportKind::Unknown);
    EXPECT_TRUE(IsTimeAnalysis(ReportKind::BrokerTimeAnalysis));
    EXPECT_FALSE(IsTimeAnalysis(ReportKind::TaXactSql));
    EXPECT_TRUE(IsBatchAnalysis(ReportKind::TreeIntegrityCheck));
    EXPECT_FALSE(IsBatchAnalysis(ReportKind::ServerTimeAnalysis));
}

// The names a request builds are read back as the same kind and log, and its report log has today's name.
TEST(ReportKindTest, BuiltNamesReadBackAsTheirKindAndLog) {
    using K = ReportKind;
    // Each case builds a key with ListKeyOf, reads it back with KindOfList and LogOfList, and also
    // checks the report-log name for the same kind and log.
    struct Case {
        ReportKind kind;
        const char* log;        // what the sender names the report after
        const char* key;
        const char* logOfKey;   // LogOfList of the key
        const char* reportLog;  // "" for a kind that writes none
    } cases[] = {
        {K::ServerItemize, "20230502QServer7003.log", "20230502QServer7003.log", "20230502QServer7003.log", ""},
        {K::BrokerItemize, "20230502QBroker.log", "20230502QBroker.log", "20230502QBroker.log", ""},
        // A new QServer time analysis is named after the log's name, an integrity check after its title.
        {K::ServerTimeAnalysis, "20230502QServer7003.log", "20230502QServer7003.log_TA", "20230502QServer7003.log",
         "20230502QServer7003_TA.log"},
        {K::ServerIntegrityCheck, "20230502QServer7003", "20230502QServer7003_TIC", "20230502QServer7003.log",
         "20230502QServer7003_TIC.log"},
        {K::BrokerTimeAnalysis, "20230502qbroker.log", "20230502qbroker.log_TA", "20230502qbroker.log",
         "20230502qbroker_TA.log"},
        {K::BrokerIntegrityCheck, "20230502QBroker", "20230502QBroker_TIC", "20230502QBroker.log",
         "20230502QBroker_TIC.log"},
        {K::Top20Transactions, "20230502QBroker.log", "20230502QBroker.log_T20Xact", "20230502QBroker.log",
         "20230502QBroker_T20Xact.log"},
        {K::Top20Sql, "20230502QServer7001.log", "20230502QServer7001.log_T20Sql", "20230502QServer7001.log",
         "20230502QServer7001_T20Sql.log"},
        // A summary is named after the top-20 SQL report log as it stands.
        {K::SqlSummary, "20230502QBroker_T20Sql.log", "20230502QBroker_T20Sql.log_SQLSUMMARY",
         "20230502QBroker_T20Sql.log", "20230502QBroker_T20Sql.log_SQLSUMMARY.log"},
        // Whole-tree reports: their own key, their document's report log.
        {K::TreeTimeAnalysis, "", "SQL_ANALYSIS_ALL_TA", "", "SQLTimeAnalysisAllTreeview_TA.log"},
        {K::TreeIntegrityCheck, "", "SQL_ANALYSIS_ALL_TIC", "", "TICAnalysisAllTreeview_TIC.log"},
        {K::TreeTop20Transactions, "", "TOP20_XACT_ALL", "", "Top20Transactions.log"},
        {K::TreeTop20Sql, "", "TOP20_SQL_ALL", "", "Top20SqlStatements.log"},
        {K::TreeSqlSummary, "", "SQLSUMMARY_ALL", "", "SQLSUMMARY_ALL.log"},
        // Reports opened from a row or a dialog: prefix and record.
        {K::SqlHistogram, "3:48", "SQLHISTOGRAM_3:48", "", ""},
        {K::XactSql, "7", "XACT_T20SQL7", "", ""},
        {K::TaXactSqlSum, "7", "XACT_TA_SUM7", "", ""},
        {K::XactItemize, "ANALYSIS_ALL_TA_5", "XACT_IMZ_ANALYSIS_ALL_TA_5", "", ""},
        {K::StatsClientMachines, "1", "STATS_CM1", "", ""},
        {K::Import, "2", "Import_2", "", ""},
    };
    for (const Case& c : cases) {
        // ListKeyOf either appends the kind's word to the log or puts a prefix before a record.
        // For example, the integrity check on title '20230502QServer7003' gives
        // '20230502QServer7003_TIC', and LogOfList adds '.log' back.
        const CString key = ListKeyOf(c.kind, c.log);
        EXPECT_EQ(key, CString(c.key)) << KindInfo(c.kind).name;
        EXPECT_EQ(KindOfList(key), c.kind) << c.key;
        EXPECT_EQ(LogOfList(key), CString(c.logOfKey)) << c.key;
        // The one-log cases drop '.log' before the word and add it after:
        // '20230502QServer7003.log' gives '20230502QServer7003_TA.log'. SqlSummary keeps its whole
        // name and only appends, and whole-tree kinds use a fixed document name.
        EXPECT_EQ(ReportLogNameOf(c.kind, c.log), CString(c.reportLog)) << c.key;
    }
    // The name is cut at its first dot, not its last: 'a.b.log' becomes 'a_TA.log', joined to the
    // folder with '/'.
    EXPECT_EQ(ReportLogPathOf(K::ServerTimeAnalysis, "/logs", "a.b.log"), CString("/logs/a_TA.log"));
    // DocumentOf is the report-log name without '.log'; the whole-tree form takes no log argument.
    EXPECT_EQ(DocumentOf(K::Top20Transactions, "20230502QBroker.log"), CString("20230502QBroker_T20Xact"));
    EXPECT_EQ(DocumentOf(K::TreeTop20Sql), CString("Top20SqlStatements"));
}

// A tree request runs the kind its action word, item and log type name: a QServer report asked on a QBroker
// root runs over its servers, and an item or log type that fits no route runs nothing.
TEST(ReportKindTest, ATreeRequestRunsTheKindItsWordsName) {
    using K = ReportKind;
    // An item word, an action word and a log type go in; the kind KindOfRequest must choose comes
    // out, Unknown when nothing runs.
    struct Case {
        const char* item;
        const char* action;
        const char* logType;
        ReportKind kind;
    } cases[] = {
        {"ROOTITEM", "ITEMIZE", "QBROKER", K::BrokerItemize},
        {"ROOTITEM", "ITEMIZE", "QSERVER", K::ServerItemize},
        {"ROOTITEM", "ITEMIZE", "", K::Unknown},
        {"SUBITEM", "ITEMIZE", "QBROKER", K::Unknown},
        {"ROOTITEM", "ANALYZETA", "QBROKER", K::BrokerTimeAnalysis},
        {"ROOTITEM", "ANALYZETA", "QSERVER", K::ServerTimeAnalysis},
        {"ROOTITEM", "ANALYZETA", "", K::Unknown},
        {"SUBITEM", "ANALYZETA", "QBROKER", K::ServerTimeAnalysis},
        {"ROOTITEM", "ANALYZETIC", "QBROKER", K::BrokerIntegrityCheck},
        {"SUBITEM", "ANALYZETIC", "QSERVER", K::ServerIntegrityCheck},
        {"SUBITEM", "QSVRITEMIZE", "QBROKER", K::ServerItemize},
        {"ROOTITEM", "ANALYZETAALL", "QSERVER", K::BrokerTimeAnalysis},
        {"SUBITEM", "ANALYZETICALL", "", K::BrokerIntegrityCheck},
        {"OTHER", "ANALYZETAALL", "QBROKER", K::Unknown},
        {"SUBITEM", "TOP20XACT", "QBROKER", K::Unknown},
        {"SUBITEM", "analyzeta", "QBROKER", K::Unknown},
    };
    // Matching is case-sensitive, so 'analyzeta' runs nothing. A SUBITEM ANALYZETA on a QBROKER
    // log runs the server time analysis. The ...ALL actions run the broker kinds whatever the log
    // type, but only from ROOTITEM or SUBITEM. TOP20XACT is no tree request, so it runs nothing.
    for (const Case& c : cases) {
        const ReportKind runs = KindOfRequest(c.item, c.action, c.logType);
        EXPECT_EQ(runs, c.kind) << c.item << " " << c.action << " " << c.logType << " runs " << KindInfo(runs).name;
    }
}

// Every kind's list takes its layout from its row: captions and types that disagree would leave the list
// without columns.
TEST(ReportKindTest, EveryRowGivesAListLayout) {
    int count = 0;
    const ReportKindInfo* table = KindTable(count);
    for (int i = 0; i < count; ++i) {
        const ReportKindInfo& row = table[i];
        // Each column's type ends in one '|', so counting them gives the column count the row
        // declares.
        int types = 0;
        for (const char* p = TypesOf(row); *p; ++p)
            types += *p == '|';
        gxListModel list;
        // Every row must declare more than one column.
        EXPECT_GT(types, 1) << row.name;
        // SetLayout must build exactly the declared number of columns. Captions that split into a
        // different number would leave the list with none, failing this check and the next.
        EXPECT_EQ(list.SetLayout(row.name, CaptionsOf(row), TypesOf(row)), types) << row.name;
        EXPECT_EQ(list.GetColumnCount(), types) << row.name;
    }
}

// The '|' buffers each kind's list is set up with, as they stood before the columns were named one by one:
// a caption changed by a layout would change the saved column widths and the users' lists.
TEST(ReportKindTest, ListBuffersStayAsTheyWere) {
    // Each case pins a kind's caption buffer exactly, spaces included, and the number of
    // 'MCL_ALPHA|' entries in its types.
    struct Case {
        ReportKind kind;
        const char* captions;
        int columns;  // each "MCL_ALPHA|"
    };
    // Adjacent string literals join into one buffer. Every space and '|' is compared, because a
    // changed caption changes the saved column widths.
    const char kBrokerItemizeCaptions[] =
        " Records  | Line  |        Itemized One-Line Content               |";
    const char kServerItemizeCaptions[] =
        " Records  | Line  |        Itemized One-Line Content               |   Elapsed  (CT)  |   Gap   |";
    const char kTaCaptions[] =
        " Records  | Line  | Tag   |        Analyzed Time Latency Content               |" "  Elapsed  (CT)  |   Gap   |";
    const char kTaBatchCaptions[] =
        " Records  |   Line    |           File          |    Transaction      |   Client  |" " Port |   Start Date  |   End Date  |  Elapsed  (CT) |   Gap   |";
    const char kTicCaptions[] =
        " Records    |   Line    |     Tag           |        ErrorType                   |";
    const char kTicBatchCaptions[] =
        " Records    |   Line      |                   File                     |      Tag      " "|        ErrorType           |";
    const char kTop20XactCaptions[] =
        " Records  |         Filename                     |  Start Row  |  End Row  |    Date    | " "StartTime |  EndTime  |  Elapsed (CT)  |    Transaction   |  ClientType  |   ClientMachine  " " |";
    const char kTop20SqlCaptions[] =
        " Records  |         Filename                     |  StartRow   |   EndRow   | StartBindRow |   " " Date    | StartTime |  EndTime  |    ElapsedTime       |          SQL Statement          |";
    const char kSqlSummaryCaptions[] =
        " Record    |   Count   |     TotalMillis     | MinMillis | MaxMillis | AvgMillis |            " "        SQL Statement                     |";
    const char kHistogramCaptions[] =
        " SQL #    |   Filename    |  StartRow   |   EndRow   | StartBindRow |    Date    | StartTime |  " "EndTime  |   ElapsedTime   |          SQL Statement          |";
    const char kXactSqlCaptions[] =
        " Records  |         Filename                     |  StartRow   |   EndRow   | StartBindRow |   " " Date    | StartTime |  EndTime  |   ElapsedTime   |   Gap   |          SQL Statement          |";
    const char kXactSqlSumCaptions[] =
        " Record    |  Count  |   Elapsed Time   | MinMillis | MaxMillis |           SQL Statement     " "       |";
    const char kXactItemizeCaptions[] =
        " SQL #    |  StartRow   |   EndRow   | StartBindRow |    Date    | StartTime |  EndTime  |   " "ElapsedTime   |   Gap    |          SQL Statement          | File |";
    const char kStatsCMCaptions[] =
        " Records  |    ClientMachine    |   Transaction            |   Date   |   Time   |   ElapsedTime   |" "    QBroker Line             |    QServer Filename            | QServerLine | TID |";
    const char kStatsHSCaptions[] =
        " Records  |  QServer ID  |   Transaction            |  ClientMachine  |   Date   |   Time   |" "   ElapsedTime   |    QBroker Line             |    QServer Filename            | QServerLine | TID |";
    // The import captions end in spaces and hold one '|', yet the kind's types still hold two
    // entries.
    const char kTextImportCaptions[] =
        " Records  |          Content" "                                                         ";
    // Kinds that share a layout share a constant: both batch time analyses, both batch integrity
    // checks, the tree and one-log forms of the top-20 and summary lists, and XactSql with
    // TaXactSql.
    const Case cases[] = {
        {ReportKind::TreeTimeAnalysis, kTaBatchCaptions, 10},
        {ReportKind::TreeIntegrityCheck, kTicBatchCaptions, 5},
        {ReportKind::TreeTop20Transactions, kTop20XactCaptions, 11},
        {ReportKind::TreeTop20Sql, kTop20SqlCaptions, 10},
        {ReportKind::TreeSqlSummary, kSqlSummaryCaptions, 7},
        {ReportKind::SqlHistogram, kHistogramCaptions, 10},
        {ReportKind::TaXactSql, kXactSqlCaptions, 11},
        {ReportKind::TaXactSqlSum, kXactSqlSumCaptions, 6},
        {ReportKind::XactItemize, kXactItemizeCaptions, 11},
        {ReportKind::XactSql, kXactSqlCaptions, 11},
        {ReportKind::XactSqlSum, kXactSqlSumCaptions, 6},
        {ReportKind::StatsClientMachines, kStatsCMCaptions, 10},
        {ReportKind::StatsHostServers, kStatsHSCaptions, 11},
        {ReportKind::Import, kTextImportCaptions, 2},
        {ReportKind::SqlSummary, kSqlSummaryCaptions, 7},
        {ReportKind::Top20Transactions, kTop20XactCaptions, 11},
        {ReportKind::Top20Sql, kTop20SqlCaptions, 10},
        {ReportKind::BrokerTimeAnalysis, kTaBatchCaptions, 10},
        {ReportKind::ServerTimeAnalysis, kTaCaptions, 6},
        {ReportKind::BrokerIntegrityCheck, kTicBatchCaptions, 5},
        {ReportKind::ServerIntegrityCheck, kTicCaptions, 4},
        {ReportKind::BrokerItemize, kBrokerItemizeCaptions, 3},
        {ReportKind::ServerItemize, kServerItemizeCaptions, 5},
    };
    for (const Case& c : cases) {
        const ReportKindInfo& row = KindInfo(c.kind);
        std::string types;
        // The expected types repeat the one alpha type, e.g. 3 columns give
        // 'MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|'.
        for (int i = 0; i < c.columns; ++i)
            types += "MCL_ALPHA|";
        EXPECT_STREQ(CaptionsOf(row), c.captions) << row.name;
        EXPECT_EQ(TypesOf(row), types) << row.name;
    }
}

// A row is read by what its cells tell, wherever its layout puts them: a run over several logs' time
// analysis names its file and line, a one-log analysis only its line (its file is the key's log).
TEST(ReportKindTest, RowCellReadsARowByRole) {
    gxListModel list;
    const ReportKindInfo& batch = KindInfo(ReportKind::BrokerTimeAnalysis);
    // The list gets the broker time-analysis layout, which has a file column. The same list is
    // then read as other kinds to show how each one locates its cells.
    list.SetLayout("x", CaptionsOf(batch), TypesOf(batch));
    const BatchTaRecord record{"7", "120", "dir/20230501QServer1.log", "GETORDER", "M1", "4711",
                               "2023/05/01 10:00:00.000", "2023/05/01 10:00:01.000", "00:00:01 (1000 msec)",
                               "00:00:02"};
    // One view per BatchTaColumn, sized by the enum's Count entry; BatchTaCells fills them from
    // the record.
    std::string_view cells[(int)BatchTaColumn::Count];
    BatchTaCells(record, cells);
    // The row goes in at index 0, its cells placed by the broker row's column table.
    AddTextRow(list, 0, *batch.columns, cells);
    struct Case {
        ReportKind kind;
        ColumnRole role;
        const char* cell;
    };
    // Both batch kinds find record, line, file, elapsed time and statement where the layout put
    // them. Read as the one-server analysis, the same list has no file column, and its line still
    // comes out as '120'.
    const Case cases[] = {
        {ReportKind::BrokerTimeAnalysis, ColumnRole::Record, "7"},
        {ReportKind::TreeTimeAnalysis, ColumnRole::Line, "120"},
        {ReportKind::TreeTimeAnalysis, ColumnRole::File, "dir/20230501QServer1.log"},
        {ReportKind::BrokerTimeAnalysis, ColumnRole::Elapsed, "00:00:01 (1000 msec)"},
        {ReportKind::BrokerTimeAnalysis, ColumnRole::Statement, "GETORDER"},
        // The same list read as a one-log analysis: it has no file column.
        {ReportKind::ServerTimeAnalysis, ColumnRole::File, ""},
        {ReportKind::ServerTimeAnalysis, ColumnRole::Line, "120"},
        // A kind whose layout the table does not know reads nothing.
        {ReportKind::Unknown, ColumnRole::Line, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowCell(c.kind, list, 0, c.role), c.cell) << KindInfo(c.kind).name << " " << (int)c.role;
    // Reading past the last row or at a negative index gives an empty text instead of failing.
    EXPECT_EQ(RowCell(ReportKind::BrokerTimeAnalysis, list, 1, ColumnRole::Line), "");  // no such row
    EXPECT_EQ(RowCell(ReportKind::BrokerTimeAnalysis, list, -1, ColumnRole::Line), "");
    // A line check reads the transaction and its start stamp, which the row's line holds.
    const std::vector<CString> texts = RowLineTexts(ReportKind::BrokerTimeAnalysis, list, 0);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "GETORDER");
    EXPECT_EQ(texts[1], "2023/05/01 10:00:00.000");
}
}  // namespace
