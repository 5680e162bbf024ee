/*
 * Defines each report's columns as constexpr tables, joins their captions and type words into '|'
 * buffers at compile time, and wraps each table in a global RowLayout that the kind table points
 * to. RowLayout lays a row out as a fixed-width log line: each logged column before the last is
 * padded to its width plus its gap, and the last is written as it is. Cell makers turn records
 * into string views in a layout's column order, several of them choosing by the layout's address.
 * Log-line makers build time-analysis and itemize rows, tell the list which cells can be sized or
 * cut from the line, and write report-log rows into claimed buffers.
 */
#include "analysis/ReportLayouts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

#include "analysis/DecimalText.h"
#include "core/TextHelpers.h"
#include "analysis/ReportFormat.h"
#include "analysis/ReportLog.h"
#include "analysis/VeltrinAnalysis.h"
#include "analysis/records/SqlDetail.h"
#include "analysis/records/XactDetail.h"
#include "controls/model/gxListModel.h"

// The helpers live in a namespace of their own: a unity batch compiles several engine files together.

namespace report_layouts {
using R = ColumnRole;
using B = ReadBack;

// A strlen that can run at compile time, giving Joined its buffer size as a constant.
constexpr size_t Length(const char* text) {
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

// A '|' buffer of a layout's captions or type words, built when compiled. `closed`: the last one is
// followed by '|' too (a file imported as text has a caption without it).
template <const auto& columns, bool captions, bool closed = true>
constexpr auto Joined() {
    // One byte for the terminator plus, per column, its text and one '|'. Captions "A" and "BC"
    // need 1 + 2 + 3 = 6 bytes: "A|BC|" and the NUL. The '|' is counted even when the last one is
    // left off, so an open buffer ends in two NULs.
    constexpr size_t size = [] {
        size_t n = 1;
        for (const ReportColumn& c : columns)
            n += Length(captions ? c.caption : c.type) + 1;
        return n;
    }();
    // Value-initialized, so any byte not written stays '\0'.
    std::array<char, size> out{};
    size_t at = 0;
    size_t left = std::size(columns);
    for (const ReportColumn& c : columns) {
        for (const char* p = captions ? c.caption : c.type; *p; ++p)
            out[at++] = *p;
        // With closed false the last text gets no '|': "A|BC", then the terminator and a spare
        // NUL.
        if (--left > 0 || closed)
            out[at++] = '|';
    }
    out[at] = '\0';
    return out;
}
// Each column table gets one buffer with static storage, so the pointers LayoutOf takes from it
// stay valid for the whole run.
template <const auto& columns, bool closed = true>
constexpr auto kCaptionsOf = Joined<columns, true, closed>();
template <const auto& columns>
constexpr auto kTypesOf = Joined<columns, false>();

// Every column in this file takes this type word.
#define ALPHA "MCL_ALPHA"

// ---- Time analysis ----
// name (report-log heading), caption, type, report-log width, tail, role, on the line
constexpr ReportColumn kServerTaColumns[] = {
    {"Records", " Records  ", ALPHA, 10, "", R::Record, false, B::Word},
    {"Line", " Line  ", ALPHA, 10, "", R::Line, false, B::Word},
    {"Tag", " Tag   ", ALPHA, 12, "", R::None, false, B::AnalyzedThird},
    {"Analyzed Time Latency Content", "        Analyzed Time Latency Content               ", ALPHA, 90, " ^",
     R::Statement, true, B::CaretGroup},
    {"Elapsed (CT)", "  Elapsed  (CT)  ", ALPHA, 24, " ^", R::Elapsed, false, B::CaretGroup},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false, B::Word},
};
// The broker and whole-tree time analysis layout. Two of its columns are on the line (Transaction
// and Start Date), so RowLineTexts gives two texts for its rows.
constexpr ReportColumn kBatchTaColumns[] = {
    {"Records", " Records  ", ALPHA, 10, "", R::Record, false, B::Word},
    {"Line", "   Line    ", ALPHA, 10, "", R::Line, false, B::Word},
    {"File", "           File          ", ALPHA, 28, "", R::File, false, B::Word},
    {"Transaction", "    Transaction      ", ALPHA, 24, "", R::Statement, true, B::Word},
    {"Client", "   Client  ", ALPHA, 24, "", R::None, false, B::Word},
    {"Port", " Port ", ALPHA, 10, "", R::None, false, B::Word},
    {"Start Date", "   Start Date  ", ALPHA, 24, "", R::None, true, B::DateCell},
    {"End Date", "   End Date  ", ALPHA, 24, "", R::None, false, B::DateCell},
    {"Elapsed (CT)", "  Elapsed  (CT) ", ALPHA, 24, "", R::Elapsed, false, B::ThreeWords},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false, B::Word},
};

// ---- Itemize ----
constexpr ReportColumn kBrokerItemizeColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"Line", " Line  ", ALPHA, 0, "", R::Line, false},
    {"Itemized One-Line Content", "        Itemized One-Line Content               ", ALPHA, 0, "", R::Statement,
     false},
};
// The first three columns are the broker layout's own, so both itemize layouts hold Records, Line
// and the content in columns 0 to 2. The broker maker stops after those three
// (kBrokerItemizeCount).
constexpr ReportColumn kServerItemizeColumns[] = {
    kBrokerItemizeColumns[0],
    kBrokerItemizeColumns[1],
    kBrokerItemizeColumns[2],
    {"Elapsed (CT)", "   Elapsed  (CT)  ", ALPHA, 0, "", R::Elapsed, false},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false},
};

// ---- Integrity check, top-20 lists, SQL reports, statistics, a file imported as text ----
constexpr ReportColumn kServerTicColumns[] = {
    {"Records", " Records    ", ALPHA, 10, "", R::Record, false, B::Word},
    {"Line", "   Line    ", ALPHA, 10, "", R::Line, false, B::Word},
    {"Tag", "     Tag           ", ALPHA, 24, "", R::None, true, B::TwoWords},
    {"ErrorType", "        ErrorType                   ", ALPHA, 0, "", R::None, false, B::RestOfWords},
};
// The batch form has a File column between Line and Tag, which is why TicCells indexes it with
// BatchTicColumn rather than ServerTicColumn.
constexpr ReportColumn kBatchTicColumns[] = {
    {"Records", " Records    ", ALPHA, 10, "", R::Record, false, B::Word},
    {"Line", "   Line      ", ALPHA, 10, "", R::Line, false, B::Word},
    {"File", "                   File                     ", ALPHA, 48, "", R::File, false, B::Word},
    {"Tag", "      Tag      ", ALPHA, 24, "", R::None, true, B::TwoWords},
    {"ErrorType", "        ErrorType           ", ALPHA, 0, "", R::None, false, B::RestOfWords},
};
// The compile's list. kTop20XactLogColumns repeats these eleven entries, so a change here also
// reaches the report log's layout; only the headings differ.
constexpr ReportColumn kTop20XactColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false, B::None, false},
    {"Filename", "         Filename                     ", ALPHA, 27, "", R::File, false, B::Word},
    {"StartRow", "  Start Row  ", ALPHA, 10, "", R::Line, false, B::Word},
    {"EndRow", "  End Row  ", ALPHA, 10, "", R::None, false, B::Word},
    {"Date", "    Date    ", ALPHA, 10, "", R::None, false, B::Word},
    {"StartTime", " StartTime ", ALPHA, 13, "", R::Time, true, B::TimeRule, true, 1},
    {"EndTime", "  EndTime  ", ALPHA, 13, "", R::None, false, B::TimeRule, true, 1},
    {"Elapsed", "  Elapsed (CT)  ", ALPHA, 30, "", R::Elapsed, false, B::ThreeWords},
    {"Transaction", "    Transaction   ", ALPHA, 30, "", R::Transaction, true, B::Word},
    {"ClientType", "  ClientType  ", ALPHA, 12, "", R::None, false, B::Word},
    {"ClientMachine", "   ClientMachine   ", ALPHA, 0, "", R::None, false, B::Word},
};
// The top-20 transaction compile's report log: the list's columns under its own headings.
constexpr ReportColumn Renamed(ReportColumn column, const char* logName) {
    // The column arrives by value, so only the copy's heading changes and the list column keeps
    // its own.
    column.logName = logName;
    return column;
}
// ElapsedTime and TransactionName replace the list's names for these two columns in HeaderLine;
// widths and order stay the list's.
constexpr ReportColumn kTop20XactLogColumns[] = {
    kTop20XactColumns[0], kTop20XactColumns[1], kTop20XactColumns[2], kTop20XactColumns[3],
    kTop20XactColumns[4], kTop20XactColumns[5], kTop20XactColumns[6],
    Renamed(kTop20XactColumns[7], "ElapsedTime"), Renamed(kTop20XactColumns[8], "TransactionName"),
    kTop20XactColumns[9], kTop20XactColumns[10],
};
// One column short of XactSqlColumn::Count, having no Gap, as a static_assert below checks.
// kTop20SqlOrder maps these columns to the SQL cell maker's cells.
constexpr ReportColumn kTop20SqlColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false, B::None, false},
    {"Filename", "         Filename                     ", ALPHA, 27, "", R::File, false, B::Word},
    {"StartRow", "  StartRow   ", ALPHA, 10, "", R::StartLine, false, B::Word},
    {"EndRow", "   EndRow   ", ALPHA, 10, "", R::None, false, B::Word},
    {"StartBindRow", " StartBindRow ", ALPHA, 12, "", R::Line, false, B::Word},
    {"Date", "    Date    ", ALPHA, 10, "", R::Date, true, B::Word},
    {"StartTime", " StartTime ", ALPHA, 13, "", R::Time, true, B::TimeRule, true, 1},
    {"EndTime", "  EndTime  ", ALPHA, 13, "", R::None, false, B::TimeRule},
    {"ElapsedTime", "    ElapsedTime       ", ALPHA, 24, "", R::Elapsed, false, B::ThreeWords},
    {"Statement", "          SQL Statement          ", ALPHA, 0, "", R::Statement, false, B::RestOfLine},
};
// SqlSumCells fills this layout by SqlSummaryColumn, including the Average column that the
// transaction form lacks.
constexpr ReportColumn kSqlSummaryColumns[] = {
    {"Record", " Record    ", ALPHA, 0, "", R::Record, false, B::None, false},
    {"Count", "   Count   ", ALPHA, 10, "", R::Count, false, B::Word},
    {"TotalMillis", "     TotalMillis     ", ALPHA, 24, "", R::None, false, B::ThreeWords},
    {"MinMillis", " MinMillis ", ALPHA, 10, "", R::None, false, B::Word},
    {"MaxMillis", " MaxMillis ", ALPHA, 10, "", R::None, false, B::Word},
    {"AvgMillis", " AvgMillis ", ALPHA, 10, "", R::None, false, B::Word},
    {"SQL Statement", "                    SQL Statement                     ", ALPHA, 0, "", R::Statement, false, B::RestOfLine,
     true, 2, "Statement"},
};
// Ten columns with the same roles in the same places as the top-20 SQL list, so SqlOrderOf gives
// both layouts kTop20SqlOrder.
constexpr ReportColumn kHistogramColumns[] = {
    {"SQL #", " SQL #    ", ALPHA, 0, "", R::Record, false},
    {"Filename", "   Filename    ", ALPHA, 0, "", R::File, false},
    {"StartRow", "  StartRow   ", ALPHA, 0, "", R::StartLine, false},
    {"EndRow", "   EndRow   ", ALPHA, 0, "", R::None, false},
    {"StartBindRow", " StartBindRow ", ALPHA, 0, "", R::Line, false},
    {"Date", "    Date    ", ALPHA, 0, "", R::Date, true},
    {"StartTime", " StartTime ", ALPHA, 0, "", R::Time, true},
    {"EndTime", "  EndTime  ", ALPHA, 0, "", R::None, false},
    {"ElapsedTime", "   ElapsedTime   ", ALPHA, 0, "", R::Elapsed, false},
    {"SQL Statement", "          SQL Statement          ", ALPHA, 0, "", R::Statement, false},
};
// One column per XactSqlColumn, including the Gap that the top-20 SQL list does not have.
constexpr ReportColumn kXactSqlColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"Filename", "         Filename                     ", ALPHA, 0, "", R::File, false},
    {"StartRow", "  StartRow   ", ALPHA, 0, "", R::Line, false},
    {"EndRow", "   EndRow   ", ALPHA, 0, "", R::None, false},
    {"StartBindRow", " StartBindRow ", ALPHA, 0, "", R::None, false},
    {"Date", "    Date    ", ALPHA, 0, "", R::Date, true},
    {"StartTime", " StartTime ", ALPHA, 0, "", R::Time, true},
    {"EndTime", "  EndTime  ", ALPHA, 0, "", R::None, false},
    {"ElapsedTime", "   ElapsedTime   ", ALPHA, 0, "", R::Elapsed, false},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false},
    {"SQL Statement", "          SQL Statement          ", ALPHA, 0, "", R::Statement, false},
};
// Six columns with no Average, which SqlSumCells therefore leaves out for this layout.
constexpr ReportColumn kXactSqlSumColumns[] = {
    {"Record", " Record    ", ALPHA, 0, "", R::Record, false, B::None, false},
    {"Count", "  Count  ", ALPHA, 10, "", R::Count, false},
    {"Elapsed Time", "   Elapsed Time   ", ALPHA, 24, "", R::Elapsed, false, B::None, true, 2, "TotalMillis"},
    {"MinMillis", " MinMillis ", ALPHA, 10, "", R::None, false},
    {"MaxMillis", " MaxMillis ", ALPHA, 10, "", R::None, false},
    {"SQL Statement", "           SQL Statement            ", ALPHA, 0, "", R::Statement, false, B::None, true, 2,
     "Statement"},
};
// The transaction SQL cells with no Filename after the record; the file comes last, where
// kXactItemizeOrder places it.
constexpr ReportColumn kXactItemizeColumns[] = {
    {"SQL #", " SQL #    ", ALPHA, 0, "", R::Record, false},
    {"StartRow", "  StartRow   ", ALPHA, 0, "", R::StartLine, false},
    {"EndRow", "   EndRow   ", ALPHA, 0, "", R::None, false},
    {"StartBindRow", " StartBindRow ", ALPHA, 0, "", R::Line, false},
    {"Date", "    Date    ", ALPHA, 0, "", R::Date, true},
    {"StartTime", " StartTime ", ALPHA, 0, "", R::Time, true},
    {"EndTime", "  EndTime  ", ALPHA, 0, "", R::None, false},
    {"ElapsedTime", "   ElapsedTime   ", ALPHA, 0, "", R::Elapsed, false},
    {"Gap", "   Gap    ", ALPHA, 0, "", R::None, false},
    {"SQL Statement", "          SQL Statement          ", ALPHA, 0, "", R::Statement, false},
    {"File", " File ", ALPHA, 0, "", R::File, false},
};
// A SQL compile's report log: headings and widths only, it has no list.
constexpr ReportColumn kTop20SqlLogColumns[] = {
    {"Filename", "", ALPHA, 27, "", R::File, false},
    {"StartRow", "", ALPHA, 10, "", R::StartLine, false},
    {"EndRow", "", ALPHA, 10, "", R::None, false},
    {"BindRow", "", ALPHA, 10, "", R::Line, false},
    {"Date", "", ALPHA, 10, "", R::Date, false},
    {"StartTime", "", ALPHA, 13, "", R::Time, false, B::None, true, 1},
    {"EndTime", "", ALPHA, 13, "", R::None, false},
    {"ElapsedTime", "", ALPHA, 13, "", R::Elapsed, false, B::None, true, 1},
    {"Statement", "", ALPHA, 0, "", R::Statement, false},
};
// The top-20 SQL log's first seven columns, then a Milliseconds column that takes the milliseconds
// text as the log gave it (kMsGiven in kXactSqlLogOrder), then the statement.
constexpr ReportColumn kXactSqlLogColumns[] = {
    kTop20SqlLogColumns[0], kTop20SqlLogColumns[1], kTop20SqlLogColumns[2], kTop20SqlLogColumns[3],
    kTop20SqlLogColumns[4], kTop20SqlLogColumns[5], kTop20SqlLogColumns[6],
    {"Milliseconds", "", ALPHA, 13, "", R::Elapsed, false, B::None, true, 1},
    kTop20SqlLogColumns[8],
};
// Starts with the SQL number instead of the file and adds a Gap before the statement. Its
// milliseconds column also takes the text as given.
constexpr ReportColumn kXactItemizeLogColumns[] = {
    {"SQL #", "", ALPHA, 13, "", R::Record, false},
    kTop20SqlLogColumns[1], kTop20SqlLogColumns[2], kTop20SqlLogColumns[3], kTop20SqlLogColumns[4],
    kTop20SqlLogColumns[5],
    {"EndTime", "", ALPHA, 13, "", R::None, false, B::None, true, 1},
    {"Milliseconds", "", ALPHA, 13, "", R::Elapsed, false},
    {"Gap", "", ALPHA, 13, "", R::None, false, B::None, true, 1},
    kTop20SqlLogColumns[8],
};
// The client machine comes before the transaction here. The host-server form below puts its server
// ID there and the client machine after the transaction, so StatsCells indexes each form by its
// own enum.
constexpr ReportColumn kStatsCMColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"ClientMachine", "    ClientMachine    ", ALPHA, 0, "", R::None, false},
    {"Transaction", "   Transaction            ", ALPHA, 0, "", R::Transaction, false},
    {"Date", "   Date   ", ALPHA, 0, "", R::Date, false},
    {"Time", "   Time   ", ALPHA, 0, "", R::Time, false},
    {"ElapsedTime", "   ElapsedTime   ", ALPHA, 0, "", R::Elapsed, false},
    {"QBroker Line", "    QBroker Line             ", ALPHA, 0, "", R::BrokerLine, false},
    {"QServer Filename", "    QServer Filename            ", ALPHA, 0, "", R::File, false},
    {"QServerLine", " QServerLine ", ALPHA, 0, "", R::Line, false},
    {"TID", " TID ", ALPHA, 0, "", R::ClientId, false},
};
constexpr ReportColumn kStatsHSColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"QServer ID", "  QServer ID  ", ALPHA, 0, "", R::None, false},
    {"Transaction", "   Transaction            ", ALPHA, 0, "", R::Transaction, false},
    {"ClientMachine", "  ClientMachine  ", ALPHA, 0, "", R::None, false},
    {"Date", "   Date   ", ALPHA, 0, "", R::Date, false},
    {"Time", "   Time   ", ALPHA, 0, "", R::Time, false},
    {"ElapsedTime", "   ElapsedTime   ", ALPHA, 0, "", R::Elapsed, false},
    {"QBroker Line", "    QBroker Line             ", ALPHA, 0, "", R::BrokerLine, false},
    {"QServer Filename", "    QServer Filename            ", ALPHA, 0, "", R::File, false},
    {"QServerLine", " QServerLine ", ALPHA, 0, "", R::Line, false},
    {"TID", " TID ", ALPHA, 0, "", R::ClientId, false},
};
// Two columns, the record and the imported text. Its caption buffer is left open, as its layout
// below asks.
constexpr ReportColumn kTextImportColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"Content", "          Content                                                         ", ALPHA, 0, "", R::None, false},
};
#undef ALPHA

// Builds a layout from a column table: its name, the table, its size and the two joined buffers,
// all of which have static storage.
template <const auto& columns, bool closed = true>
constexpr RowLayout LayoutOf(const char* name) {
    return {name, columns, (int)std::size(columns), kCaptionsOf<columns, closed>.data(),
            kTypesOf<columns>.data()};
}
}  // namespace report_layouts

// SqlOrderOf, SqlSumCells, TicCells and StatsCells compare a layout's address against these
// globals. A copy of one of them would fall to their default branch, so callers must pass these
// objects themselves.
const RowLayout kServerTaLayout = report_layouts::LayoutOf<report_layouts::kServerTaColumns>("ServerTa");
const RowLayout kBatchTaLayout = report_layouts::LayoutOf<report_layouts::kBatchTaColumns>("BatchTa");
const RowLayout kBrokerItemizeLayout = report_layouts::LayoutOf<report_layouts::kBrokerItemizeColumns>("BrokerItemize");
const RowLayout kServerItemizeLayout = report_layouts::LayoutOf<report_layouts::kServerItemizeColumns>("ServerItemize");
const RowLayout kServerTicLayout = report_layouts::LayoutOf<report_layouts::kServerTicColumns>("ServerTic");
const RowLayout kBatchTicLayout = report_layouts::LayoutOf<report_layouts::kBatchTicColumns>("BatchTic");
const RowLayout kTop20XactLayout = report_layouts::LayoutOf<report_layouts::kTop20XactColumns>("Top20Xact");
const RowLayout kTop20SqlLayout = report_layouts::LayoutOf<report_layouts::kTop20SqlColumns>("Top20Sql");
const RowLayout kSqlSummaryLayout = report_layouts::LayoutOf<report_layouts::kSqlSummaryColumns>("SqlSummary");
const RowLayout kHistogramLayout = report_layouts::LayoutOf<report_layouts::kHistogramColumns>("Histogram");
const RowLayout kXactSqlLayout = report_layouts::LayoutOf<report_layouts::kXactSqlColumns>("XactSql");
const RowLayout kXactSqlSumLayout = report_layouts::LayoutOf<report_layouts::kXactSqlSumColumns>("XactSqlSum");
const RowLayout kXactItemizeLayout = report_layouts::LayoutOf<report_layouts::kXactItemizeColumns>("XactItemize");
const RowLayout kStatsCMLayout = report_layouts::LayoutOf<report_layouts::kStatsCMColumns>("StatsCM");
const RowLayout kStatsHSLayout = report_layouts::LayoutOf<report_layouts::kStatsHSColumns>("StatsHS");
const RowLayout kTop20XactLogLayout = report_layouts::LayoutOf<report_layouts::kTop20XactLogColumns>("Top20XactLog");
const RowLayout kTop20SqlLogLayout = report_layouts::LayoutOf<report_layouts::kTop20SqlLogColumns>("Top20SqlLog");
const RowLayout kXactSqlLogLayout = report_layouts::LayoutOf<report_layouts::kXactSqlLogColumns>("XactSqlLog");
const RowLayout kXactItemizeLogLayout = report_layouts::LayoutOf<report_layouts::kXactItemizeLogColumns>("XactItemizeLog");
// Its caption has no closing '|'.
const RowLayout kTextImportLayout = report_layouts::LayoutOf<report_layouts::kTextImportColumns, false>("TextImport");
// Each column enum indexes the cell arrays for its layout, so its count must equal the table's
// length; a column added to one and not the other stops the build.
static_assert(std::size(report_layouts::kTextImportColumns) == (size_t)TextImportColumn::Count);
static_assert(std::size(report_layouts::kServerTicColumns) == (size_t)ServerTicColumn::Count);
static_assert(std::size(report_layouts::kBatchTicColumns) == (size_t)BatchTicColumn::Count);
static_assert(std::size(report_layouts::kSqlSummaryColumns) == (size_t)SqlSummaryColumn::Count_);
static_assert(std::size(report_layouts::kXactSqlSumColumns) == (size_t)XactSqlSumColumn::Count_);
// The histogram and top-20 SQL lists lack the Gap cell, so they have one column fewer than there
// are SQL cells.
static_assert(std::size(report_layouts::kHistogramColumns) + 1 == (size_t)XactSqlColumn::Count);
static_assert(std::size(report_layouts::kXactItemizeColumns) == (size_t)XactSqlColumn::Count);
static_assert(std::size(report_layouts::kStatsCMColumns) == (size_t)StatsCMColumn::Count);
static_assert(std::size(report_layouts::kStatsHSColumns) == (size_t)StatsHSColumn::Count);
static_assert(std::size(report_layouts::kXactSqlColumns) == (size_t)XactSqlColumn::Count);
static_assert(std::size(report_layouts::kTop20SqlColumns) + 1 == (size_t)XactSqlColumn::Count);
static_assert(std::size(report_layouts::kTop20XactColumns) == (size_t)Top20XactColumn::Count);
static_assert(std::size(report_layouts::kServerItemizeColumns) == (size_t)ItemizeColumn::Count);
static_assert(std::size(report_layouts::kServerTaColumns) == (size_t)TaColumn::Count);
static_assert(std::size(report_layouts::kBatchTaColumns) == (size_t)BatchTaColumn::Count);

// The first column with the role, so a layout with two such columns answers with the earlier one;
// -1 when there is none.
int RowLayout::ColumnOf(ColumnRole role) const {
    for (int c = 0; c < count; ++c)
        if (columns[c].role == role)
            return c;
    return -1;
}

// Finds the last logged column, which is written at its own length with no padding; columns after
// it, and any column not logged, take no room. Each earlier logged column takes the larger of its
// width and its cell, plus its gap. Two logged columns of width 10 and gap 2 with cells "abc" and
// "xyz" and a one-byte end need 12 + 3 + 1 = 16 bytes. LayOutLine advances by the same sums, so
// the two must change together.
size_t RowLayout::LineSize(const std::string_view* cells, size_t endSize) const {
    int last = count - 1;
    while (last > 0 && !columns[last].logged)
        --last;
    size_t size = endSize;
    for (int c = 0; c <= last; ++c)
        if (columns[c].logged)
            size += c < last ? std::max<size_t>(columns[c].logWidth, cells[c].size()) + columns[c].logGap
                             : cells[c].size();
    return size;
}

namespace {
// Copies n bytes: a short text (most cells) in two overlapping words, without a call.
inline void CopyCell(char* to, const char* from, size_t n) {
    // For 4 to 16 bytes, two words are loaded, one from the start and one ending at the last byte,
    // and then both are stored. They overlap when n is not a whole word, and the overlap gets the
    // same bytes twice: for n = 10 the copies cover bytes 0 to 7 and 2 to 9. Zero bytes copy
    // nothing, and more than 16 go to memcpy.
    auto copy = [&](auto word) {
        decltype(word) a, b;
        std::memcpy(&a, from, sizeof a);
        std::memcpy(&b, from + n - sizeof b, sizeof b);
        std::memcpy(to, &a, sizeof a);
        std::memcpy(to + n - sizeof b, &b, sizeof b);
    };
    if (n >= 8 && n <= 16)
        copy(uint64_t());
    else if (n >= 4 && n < 8)
        copy(uint32_t());
    else if (n > 0 && n < 4)
        for (size_t k = 0; k < n; ++k)
            to[k] = from[k];
    else if (n > 16)
        std::memcpy(to, from, n);
}
}  // namespace

// Writes exactly the size LineSize gave for the same cells and end. The size must come from
// LineSize, since blanks are set only up to size minus the end's length.
char* RowLayout::LayOutLine(char* p, size_t size, const std::string_view* cells, std::string_view end) const {
    int last = count - 1;
    while (last > 0 && !columns[last].logged)
        --last;
    // The line starts as blanks, written at once: the padding and the gaps need no copy of their own.
    std::memset(p, ' ', size - end.size());
    char* at = p;
    for (int c = 0; c <= last; ++c) {
        // A column that is not logged is skipped without moving the position, so it leaves no
        // blanks either.
        if (!columns[c].logged)
            continue;
        const std::string_view cell = cells[c];
        CopyCell(at, cell.data(), cell.size());
        // Mirrors LineSize: the padded width plus the gap before the last column, and the cell's
        // own length for the last.
        at += c < last ? std::max<size_t>(columns[c].logWidth, cell.size()) + columns[c].logGap : cell.size();
    }
    // The end goes right after the last cell, which is size minus the end's length when size came
    // from LineSize.
    CopyCell(at, end.data(), end.size());
    return at + end.size();
}

// Grows out by the line's size and lays the line out in place, so rows can be appended to one
// buffer without a temporary.
void RowLayout::AppendLine(std::string& out, const std::string_view* cells, std::string_view end) const {
    const size_t at = out.size();
    const size_t size = LineSize(cells, end.size());
    out.resize(at + size);
    LayOutLine(out.data() + at, size, cells, end);
}

// The line ends in "\n" and is returned as a CString built from a C text, so a NUL inside a cell
// cuts the line there.
CString RowLayout::LogLine(const std::string_view* cells) const {
    std::string line;
    AppendLine(line, cells, "\n");
    return CString(line.c_str());
}

// Headings take the columns' widths and gaps, so they line up with LogLine's rows. A column with a
// log heading, set by Renamed or given in the table, shows that heading instead of its name.
CString RowLayout::HeaderLine() const {
    std::vector<std::string_view> names((size_t)count);
    for (int c = 0; c < count; ++c)
        names[(size_t)c] = columns[c].logName ? columns[c].logName : columns[c].name;
    return LogLine(names.data());
}

// Fills cells by BatchTaColumn, each field cut at its first NUL. The views point into r and hold
// only as long as r does.
void BatchTaCells(const BatchTaRecord& r, std::string_view* cells) {
    using C = BatchTaColumn;
    cells[(int)C::Record] = UpToNul(r.record);
    cells[(int)C::Line] = UpToNul(r.line);
    cells[(int)C::File] = UpToNul(r.file);
    cells[(int)C::Transaction] = UpToNul(r.transaction);
    cells[(int)C::Client] = UpToNul(r.client);
    cells[(int)C::Port] = UpToNul(r.port);
    cells[(int)C::StartDate] = UpToNul(r.startDate);
    cells[(int)C::EndDate] = UpToNul(r.endDate);
    cells[(int)C::Elapsed] = UpToNul(r.elapsed);
    cells[(int)C::Gap] = UpToNul(r.gap);
}

// The three numbers are written into the object's own decimal buffers and their views point there,
// so they hold until the next Make or the object's end. The text views point into r.
void Top20XactCells::Make(const Top20XactRecord& r) {
    using C = Top20XactColumn;
    auto number = [](CDecimalText& text, long value) {
        text.Set(value);
        return text.View();
    };
    m_views[(size_t)C::Record] = number(m_record, r.record);
    m_views[(size_t)C::File] = UpToNul(r.file);
    m_views[(size_t)C::StartRow] = number(m_startRow, r.startRow);
    m_views[(size_t)C::EndRow] = number(m_endRow, r.endRow);
    m_views[(size_t)C::Date] = UpToNul(r.date);
    m_views[(size_t)C::StartTime] = UpToNul(r.startTime);
    m_views[(size_t)C::EndTime] = UpToNul(r.endTime);
    m_views[(size_t)C::Elapsed] = UpToNul(r.elapsed);
    m_views[(size_t)C::Transaction] = UpToNul(r.transaction);
    m_views[(size_t)C::ClientType] = UpToNul(r.clientType);
    m_views[(size_t)C::ClientMachine] = UpToNul(r.clientMachine);
}

// Converts a transaction's detail to the record form, with the list's record number given
// separately. The views point into r's texts.
void Top20XactCells::Make(long record, const CXactDetail& r) {
    Make(Top20XactRecord{record, r.m_csFile.str(), r.m_nStartRow, r.m_nEndRow, r.m_csDate.str(),
                         r.m_csStartTime.str(), r.m_csEndTime.str(), r.m_csElapsed.str(),
                         r.m_csTransaction.str(), r.m_csClientType.str(), r.m_csClientMachine.str()});
}

// The caller's file replaces the detail's own when given. The milliseconds are kept both parsed,
// for the formatted Elapsed cell, and as the log's text, for the log layouts' milliseconds column.
// Views point into r and file, which must outlive the record.
SqlStatementRecord SqlRecordOf(long record, const CSqlDetail& r, const char* file) {
    SqlStatementRecord s;
    s.record = record;
    s.file = file ? std::string_view(file) : r.m_csFile.str();
    s.startRow = r.m_nStartRow;
    s.endRow = r.m_nEndRow;
    s.bindRow = r.m_nStartBindRow;
    s.date = r.m_csDate.str();
    s.startTime = r.m_csStartTime.str();
    s.endTime = r.m_csEndTime.str();
    s.ms = CVeltrinAnalysis::MsFromText(r.m_csElapsedMs);
    s.msText = r.m_csElapsedMs.str();
    s.gap = r.m_csTimeText.str();
    s.statement = r.m_csStatement.str();
    return s;
}

namespace report_layouts {
using SqlCell = XactSqlColumn;
// A slot past the enumerated SQL cells, so the cell array holds Count + 1 views.
constexpr int kMsGiven = (int)XactSqlColumn::Count;  // the milliseconds as the log gave them
// Each layout's cells, by the maker's cells, in the layout's order.
constexpr int kTop20SqlOrder[] = {(int)SqlCell::Record,       (int)SqlCell::File,    (int)SqlCell::StartRow,
                                  (int)SqlCell::EndRow,       (int)SqlCell::StartBindRow,
                                  (int)SqlCell::Date,         (int)SqlCell::StartTime, (int)SqlCell::EndTime,
                                  (int)SqlCell::Elapsed,      (int)SqlCell::Statement};
// Like kTop20SqlOrder, with Gap before the statement.
constexpr int kXactSqlOrder[] = {(int)SqlCell::Record,    (int)SqlCell::File,      (int)SqlCell::StartRow,
                                 (int)SqlCell::EndRow,    (int)SqlCell::StartBindRow, (int)SqlCell::Date,
                                 (int)SqlCell::StartTime, (int)SqlCell::EndTime,   (int)SqlCell::Elapsed,
                                 (int)SqlCell::Gap,       (int)SqlCell::Statement};
// The file moves to the end, after the statement, matching kXactItemizeColumns.
constexpr int kXactItemizeOrder[] = {(int)SqlCell::Record,    (int)SqlCell::StartRow, (int)SqlCell::EndRow,
                                     (int)SqlCell::StartBindRow, (int)SqlCell::Date,  (int)SqlCell::StartTime,
                                     (int)SqlCell::EndTime,   (int)SqlCell::Elapsed,  (int)SqlCell::Gap,
                                     (int)SqlCell::Statement, (int)SqlCell::File};
// The log layouts start at the file, with no record column.
constexpr int kTop20SqlLogOrder[] = {(int)SqlCell::File,    (int)SqlCell::StartRow, (int)SqlCell::EndRow,
                                     (int)SqlCell::StartBindRow, (int)SqlCell::Date, (int)SqlCell::StartTime,
                                     (int)SqlCell::EndTime, (int)SqlCell::Elapsed,  (int)SqlCell::Statement};
// Position 7 takes kMsGiven, the milliseconds as given, instead of the formatted elapsed cell.
constexpr int kXactSqlLogOrder[] = {(int)SqlCell::File,    (int)SqlCell::StartRow, (int)SqlCell::EndRow,
                                    (int)SqlCell::StartBindRow, (int)SqlCell::Date, (int)SqlCell::StartTime,
                                    (int)SqlCell::EndTime, kMsGiven,               (int)SqlCell::Statement};
// The record comes first and kMsGiven sits before Gap, as kXactItemizeLogColumns orders them.
constexpr int kXactItemizeLogOrder[] = {(int)SqlCell::Record,    (int)SqlCell::StartRow, (int)SqlCell::EndRow,
                                        (int)SqlCell::StartBindRow, (int)SqlCell::Date,  (int)SqlCell::StartTime,
                                        (int)SqlCell::EndTime,   kMsGiven,               (int)SqlCell::Gap,
                                        (int)SqlCell::Statement};
// An order of the wrong length would leave a column without a view or read past the table.
static_assert(std::size(kTop20SqlOrder) == std::size(kTop20SqlColumns));
static_assert(std::size(kTop20SqlOrder) == std::size(kHistogramColumns));
static_assert(std::size(kXactSqlOrder) == std::size(kXactSqlColumns));
static_assert(std::size(kXactItemizeOrder) == std::size(kXactItemizeColumns));
static_assert(std::size(kTop20SqlLogOrder) == std::size(kTop20SqlLogColumns));
static_assert(std::size(kXactSqlLogOrder) == std::size(kXactSqlLogColumns));
static_assert(std::size(kXactItemizeLogOrder) == std::size(kXactItemizeLogColumns));

// Chooses by address, so it must be given one of the global layouts. Any other layout, the top-20
// SQL and histogram lists included, gets kTop20SqlOrder.
std::span<const int> SqlOrderOf(const RowLayout& layout) {
    if (&layout == &kXactSqlLayout)
        return kXactSqlOrder;
    if (&layout == &kXactItemizeLayout)
        return kXactItemizeOrder;
    if (&layout == &kTop20SqlLogLayout)
        return kTop20SqlLogOrder;
    if (&layout == &kXactSqlLogLayout)
        return kXactSqlLogOrder;
    if (&layout == &kXactItemizeLogLayout)
        return kXactItemizeLogOrder;
    return kTop20SqlOrder;  // kTop20SqlLayout, kHistogramLayout
}

}  // namespace report_layouts

// Fills every SQL cell once, and Views then picks them in a layout's order, so one Make serves any
// of the SQL layouts. The number and elapsed cells live in the object's buffers; the rest point
// into r's texts.
void SqlDetailCells::Make(const SqlStatementRecord& r) {
    using C = XactSqlColumn;
    auto number = [](CDecimalText& text, long value) {
        text.Set(value);
        return text.View();
    };
    // A record marked NUL-free is taken whole; otherwise each text is cut at its first NUL.
    auto text = [whole = r.nulFree](std::string_view t) __attribute__((always_inline)) {
        return whole ? t : UpToNul(t);
    };
    m_cells[(size_t)C::Record] = number(m_record, r.record);
    m_cells[(size_t)C::File] = text(r.file);
    m_cells[(size_t)C::StartRow] = number(m_startRow, r.startRow);
    m_cells[(size_t)C::EndRow] = number(m_endRow, r.endRow);
    m_cells[(size_t)C::StartBindRow] = number(m_bindRow, r.bindRow);
    m_cells[(size_t)C::Date] = text(r.date);
    m_cells[(size_t)C::StartTime] = text(r.startTime);
    m_cells[(size_t)C::EndTime] = text(r.endTime);
    // Cleared first so that each Make formats the elapsed time afresh in the same buffer.
    m_elapsed.clear();
    AppendElapsedMs(m_elapsed, r.ms);
    m_cells[(size_t)C::Elapsed] = m_elapsed;
    m_cells[(size_t)C::Gap] = text(r.gap);
    m_cells[(size_t)C::Statement] = text(r.statement);
    // The raw text, for the log layouts that show the milliseconds as given.
    m_cells[(size_t)report_layouts::kMsGiven] = text(r.msText);
}

// Rewrites m_views in the layout's order on each call. The pointer returned is always the same
// array, so views laid out for an earlier layout are overwritten.
const std::string_view* SqlDetailCells::Views(const RowLayout& layout) {
    const std::span<const int> order = report_layouts::SqlOrderOf(layout);
    for (size_t c = 0; c < order.size(); ++c)
        m_views[c] = m_cells[(size_t)order[c]];
    return m_views.data();
}

// Report-log lines end in "\r\n" here, where LogLine ends them in "\n".
void SqlDetailCells::AppendLogLine(const RowLayout& layout, std::string& out) {
    layout.AppendLine(out, Views(layout), "\r\n");
}

// The transaction summary layout is chosen by address, and every other layout is filled by
// SqlSummaryColumn. cells needs the layout's column count, and the views point into r.
void SqlSumCells(const SqlSumRecord& r, const RowLayout& layout, std::string_view* cells) {
    if (&layout == &kXactSqlSumLayout) {
        using C = XactSqlSumColumn;
        cells[(int)C::Record] = r.record;
        cells[(int)C::Count] = r.count;
        cells[(int)C::Total] = r.total;
        cells[(int)C::Min] = r.min;
        cells[(int)C::Max] = r.max;
        cells[(int)C::Statement] = r.statement;
        return;
    }
    using C = SqlSummaryColumn;
    cells[(int)C::Record] = r.record;
    cells[(int)C::Count] = r.count;
    cells[(int)C::Total] = r.total;
    cells[(int)C::Min] = r.min;
    cells[(int)C::Max] = r.max;
    cells[(int)C::Average] = r.average;
    cells[(int)C::Statement] = r.statement;
}

// Only the batch layout's address selects the File column; every other layout gets the four server
// columns.
void TicCells(const TicRecord& r, const RowLayout& layout, std::string_view* cells) {
    if (&layout == &kBatchTicLayout) {
        using C = BatchTicColumn;
        cells[(int)C::Record] = r.record;
        cells[(int)C::Line] = r.line;
        cells[(int)C::File] = r.file;
        cells[(int)C::Tag] = r.tag;
        cells[(int)C::ErrorType] = r.errorType;
        return;
    }
    using C = ServerTicColumn;
    cells[(int)C::Record] = r.record;
    cells[(int)C::Line] = r.line;
    cells[(int)C::Tag] = r.tag;
    cells[(int)C::ErrorType] = r.errorType;
}

// The host-server layout is chosen by address; any other layout is filled in the client-machine
// order, which has no server ID.
void StatsCells(const StatsRecord& r, const RowLayout& layout, std::string_view* cells) {
    if (&layout == &kStatsHSLayout) {
        using C = StatsHSColumn;
        cells[(int)C::Record] = r.record;
        cells[(int)C::ServerId] = r.serverId;
        cells[(int)C::Transaction] = r.transaction;
        cells[(int)C::ClientMachine] = r.clientMachine;
        cells[(int)C::Date] = r.date;
        cells[(int)C::Time] = r.time;
        cells[(int)C::Elapsed] = r.elapsed;
        cells[(int)C::BrokerLine] = r.brokerLine;
        cells[(int)C::File] = r.file;
        cells[(int)C::Line] = r.line;
        cells[(int)C::ClientId] = r.clientId;
        return;
    }
    using C = StatsCMColumn;
    cells[(int)C::Record] = r.record;
    cells[(int)C::ClientMachine] = r.clientMachine;
    cells[(int)C::Transaction] = r.transaction;
    cells[(int)C::Date] = r.date;
    cells[(int)C::Time] = r.time;
    cells[(int)C::Elapsed] = r.elapsed;
    cells[(int)C::BrokerLine] = r.brokerLine;
    cells[(int)C::File] = r.file;
    cells[(int)C::Line] = r.line;
    cells[(int)C::ClientId] = r.clientId;
}

// ---- Pointing rows ----

const char kMissingStartText[] = "Unable to Calculate - Missing StartTime";

namespace report_layouts {
// The record and line numbers of a log-line row, as every such layout has them in columns 0 and 1.
bool NumberCell(const LogLineRecord& record, int column, std::string& made, std::string_view& cell) {
    // Handles columns 0 and 1 only, the record and the line number. The digits go straight into
    // made's tail: 24 bytes are reserved, more than a long's digits and sign, then trimmed to what
    // to_chars wrote. The cell points into made and holds until made grows again.
    if (column != 0 && column != 1)
        return false;
    // Written where it stays: a copy from a buffer of its own, right after its digits were stored one by
    // one, waits for those stores.
    const size_t at = made.size();
    made.resize(at + 24);
    char* const digits = made.data() + at;
    const long number = (long)(column == 0 ? record.record : record.line);
    char* const end = std::to_chars(digits, digits + 24, number).ptr;
    made.resize((size_t)(end - made.data()));
    cell = std::string_view(digits, (size_t)(end - digits));
    return true;
}
// The length the number will take, found without writing it.
bool NumberCellShape(const LogLineRecord& record, int column, size_t& length) {
    if (column != 0 && column != 1)
        return false;
    length = DecimalDigits((long)(column == 0 ? record.record : record.line));
    return true;
}
// A cell made by append(made) at the end of made.
template <class APPEND>
std::string_view Made(std::string& made, APPEND append) {
    // The view covers just the appended part, and it holds until made grows again.
    const size_t at = made.size();
    append(made);
    return std::string_view(made).substr(at);
}

// A time analysis of one log: the tag of a start or end, the line cut at a NUL byte, the elapsed time of
// an end, the gap before a start.
std::string_view ServerTaCell(const LogLineRecord& row, int column, std::string& made) {
    std::string_view cell;
    if (NumberCell(row, column, made, cell))
        return cell;
    // Tag: "START:" for a start, empty for a plain line, and "END:" for every other kind, that is,
    // an end with or without its start.
    switch ((TaColumn)column) {
        case TaColumn::Tag:
            return row.kind == kTaStart ? std::string_view("START:")
                   : row.kind == kTaPlain ? std::string_view()
                                          : std::string_view("END:");
        case TaColumn::Content:
            return UpToNul(row.text);
        case TaColumn::Elapsed:
            // Only an end has an elapsed time; an end without its start gets the fixed text
            // instead.
            if (row.kind == kTaEnd)
                return Made(made, [&](std::string& out) { AppendElapsedMs(out, row.value); });
            if (row.kind == kTaEndMissingStart)
                return std::string_view(kMissingStartText, sizeof kMissingStartText - 1);
            return {};
        case TaColumn::Gap:
            // A gap belongs only to a start and is formatted from row.value by AppendHms.
            if (row.kind == kTaStart)
                return Made(made, [&](std::string& out) { AppendHms(out, row.value); });
            return {};
        default:
            return {};
    }
}
// Gives a cell's size without making it: true with length set when the size is known, false when
// the cell has to be made. Tag lengths come from the fixed texts (6, 0 or 4). An elapsed or gap
// cell known to be empty is true with length 0; one with content is false. The content column is
// below Gap, so the default branch says false for it, and only columns past Gap count as known
// empty.
bool ServerTaCellShape(const LogLineRecord& row, int column, size_t& length, bool& number) {
    // number marks the record and line columns.
    number = column <= 1;
    if (NumberCellShape(row, column, length))
        return true;
    length = 0;
    switch ((TaColumn)column) {
        case TaColumn::Tag:
            length = row.kind == kTaStart ? 6 : row.kind == kTaPlain ? 0 : 4;  // "START:", "END:"
            return true;
        case TaColumn::Elapsed:
            return row.kind != kTaEnd && row.kind != kTaEndMissingStart;
        case TaColumn::Gap:
            return row.kind != kTaStart;
        default:
            return column > (int)TaColumn::Gap;
    }
}
// The content is a part of the log line itself, cut at a NUL, so no copy is made; no other column
// is taken from the line.
bool ServerTaCellInLine(const LogLineRecord& row, int column, std::string_view& cell) {
    if ((TaColumn)column != TaColumn::Content)
        return false;
    cell = row.text.substr(0, row.text.find('\0'));
    return true;
}

// A statement's preview: eight blanks, its first line without leading blanks and ". . ." when that holds
// a blank; trailing blanks off, and cut at a NUL byte.
void AppendPreview(std::string_view line, std::string& out) {
    // For "  SELECT a" the result is eight blanks, "SELECT a" and ". . .". For "  GO" it is eight
    // blanks and "GO". An all-blank line adds nothing, because the trim goes back past from and
    // drops the eight blanks too.
    const size_t from = out.size();
    const size_t first = line.find_first_not_of(' ');
    const std::string_view text = first == std::string_view::npos ? std::string_view() : line.substr(first);
    out.append(8, ' ');
    out += text;
    if (text.find(' ') != std::string_view::npos)
        out += ". . .";
    const size_t end = out.find_last_not_of(' ');
    // end < from catches a last non-blank that lies before this call's text, in what made already
    // held.
    out.resize(end == std::string::npos || end < from ? from : end + 1);
    // The NUL search starts at from, so earlier cells in out are left alone.
    const size_t nul = out.find('\0', from);
    if (nul != std::string::npos)
        out.resize(nul);
}

// An itemize row: the text (its tabs expanded for a QBroker log's line, or the preview made of it), cut
// at a NUL byte as a C text would be, and the duration.
std::string_view ItemizeCell(const LogLineRecord& row, int column, std::string& made) {
    // row.kind is a set of flags, tested bit by bit.
    std::string_view cell;
    if (NumberCell(row, column, made, cell))
        return cell;
    switch ((ItemizeColumn)column) {
        case ItemizeColumn::Content: {
            std::string_view line = row.text;
            // One expansion buffer per thread, reused by every row, so a view into it changes at
            // the next row's expansion.
            thread_local std::string expanded;
            if (row.kind & kItemTabs)
                line = ExpandedTabs(line, expanded);
            // When both flags are set, the preview is made from the expanded line.
            if (row.kind & kItemPreview)
                return Made(made, [&](std::string& out) { AppendPreview(line, out); });
            if (row.kind & kItemTabs)  // kept past the next row's expansion
                return Made(made, [&](std::string& out) { out += UpToNul(line); });
            // A plain line is returned as a view into the row's text, cut at a NUL.
            return UpToNul(line);
        }
        // Elapsed and missing-start are separate flags; if both are set, the elapsed time wins.
        case ItemizeColumn::Elapsed:
            if (row.kind & kItemElapsed)
                return Made(made, [&](std::string& out) { AppendElapsedMs(out, row.value); });
            if (row.kind & kItemMissingStart)
                return std::string_view(kMissingStartText, sizeof kMissingStartText - 1);
            return {};
        case ItemizeColumn::Gap:
            if (row.kind & kItemGap)
                return Made(made, [&](std::string& out) { AppendHms(out, row.value); });
            return {};
        default:
            return {};
    }
}
// Works as ServerTaCellShape does. The content column, below Gap, is false and must be made or
// taken from the line. An empty elapsed or gap cell is true with length 0, and columns past Gap
// are known empty.
bool ItemizeCellShape(const LogLineRecord& row, int column, size_t& length, bool& number) {
    number = column <= 1;
    if (NumberCellShape(row, column, length))
        return true;
    length = 0;
    switch ((ItemizeColumn)column) {
        case ItemizeColumn::Elapsed:
            return !(row.kind & (kItemElapsed | kItemMissingStart));
        case ItemizeColumn::Gap:
            return !(row.kind & kItemGap);
        default:
            return column > (int)ItemizeColumn::Gap;
    }
}
bool ItemizeCellInLine(const LogLineRecord& row, int column, std::string_view& cell) {
    // Tabs expanded and previews are made; a plain line is shown as it is, up to a NUL.
    if ((ItemizeColumn)column != ItemizeColumn::Content || (row.kind & (kItemTabs | kItemPreview)))
        return false;
    cell = row.text.substr(0, row.text.find('\0'));
    return true;
}

// A row's cells by the layout's cell maker, column by column, in one call (the maker inlined). The two
// numbers go into buffers of their own: sizing a text around their digits took more than the rest of
// the row.
template <std::string_view (*CELL)(const LogLineRecord&, int, std::string&), int COUNT>
void RowOf(const LogLineRecord& record, std::string* made, NumberDigits* digits, std::string_view* views) {
    static_assert(COUNT >= 2, "a log-line row has its record and line numbers");
    for (int c = 0; c < 2; ++c) {
        const long number = (long)(c == 0 ? record.record : record.line);
        char* const end = PutDecimal(digits[c], number);
        views[c] = std::string_view(digits[c], (size_t)(end - digits[c]));
    }
    for (int c = 2; c < COUNT; ++c) {
        made[c].clear();
        views[c] = CELL(record, c, made[c]);
    }
}

// Exposes a LogLineMaker to the list's pointing rows: each question about a gxLogRow becomes a
// LogLineRecord passed to the maker's functions. Only a reference to the maker is held, so the
// maker must outlive this object; the makers below are globals.
class LayoutPointingCells : public gxLogRowCells {
public:
    explicit LayoutPointingCells(const LogLineMaker& maker) : m_maker(maker) {}
    // The one column whose cell is drawn from the log line.
    bool FromLine(int nCol) const override { return nCol == m_maker.fromLine; }
    bool CellShape(const gxLogRow& row, int nCol, size_t& length, bool& number) const override {
        // Called with an empty line, so a shape function must not depend on the text.
        return m_maker.shape(RecordOfLogRow(row, {}), nCol, length, number);
    }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        m_maker.Append(RecordOfLogRow(row, line), nCol, out);
    }
    bool CellInLine(const gxLogRow& row, int nCol, std::string_view line, std::string_view& cell) const override {
        // A maker without an in-line function never gives a cell from the line.
        return m_maker.inLine && m_maker.inLine(RecordOfLogRow(row, line), nCol, cell);
    }
    // How much longer than the log line the from-line cell can grow: 0 for a time analysis, 13 for
    // a server itemize's preview and SIZE_MAX for tab expansion. Other columns give SIZE_MAX.
    size_t LineCellSlack(int nCol) const override { return nCol == m_maker.fromLine ? m_maker.lineSlack : SIZE_MAX; }
    // One record serves every column. The from-line column becomes in-line only when a line was
    // given and the maker can cut the cell from it, and shape is never asked about it. Any other
    // column is sized when the maker knows its length, and is made otherwise.
    void RowShapes(const gxLogRow& row, const std::string_view* line, int columns, gxCellShape* out) const override {
        const LogLineRecord record = RecordOfLogRow(row, line ? *line : std::string_view());
        for (int c = 0; c < columns; ++c) {
            gxCellShape& shape = out[c];
            shape.how = gxCellShape::kMake;
            if (c == m_maker.fromLine) {
                if (line && m_maker.inLine && m_maker.inLine(record, c, shape.cell))
                    shape.how = gxCellShape::kInLine;
            } else if (m_maker.shape(record, c, shape.length, shape.number)) {
                shape.how = gxCellShape::kShape;
            }
        }
    }

private:
    const LogLineMaker& m_maker;
};
}  // namespace report_layouts

// Its row function fills all six time-analysis columns; the content is the only cell taken from
// the line.
const LogLineMaker kServerTaMaker{&kServerTaLayout, report_layouts::ServerTaCell,
                                  report_layouts::RowOf<report_layouts::ServerTaCell, (int)TaColumn::Count>,
                                  report_layouts::ServerTaCellShape, (int)TaColumn::Content,
                                  report_layouts::ServerTaCellInLine,
                                  0};  // the line up to a NUL

namespace report_layouts {
// Three: the broker itemize row stops at the content.
constexpr int kBrokerItemizeCount = (int)std::size(kBrokerItemizeColumns);
}  // namespace report_layouts
const LogLineMaker kBrokerItemizeMaker{
    &kBrokerItemizeLayout, report_layouts::ItemizeCell,
    report_layouts::RowOf<report_layouts::ItemizeCell, report_layouts::kBrokerItemizeCount>,
    report_layouts::ItemizeCellShape, (int)ItemizeColumn::Content, report_layouts::ItemizeCellInLine,
    SIZE_MAX};  // tabs expanded: longer than the line by any amount
const LogLineMaker kServerItemizeMaker{
    &kServerItemizeLayout, report_layouts::ItemizeCell,
    report_layouts::RowOf<report_layouts::ItemizeCell, (int)ItemizeColumn::Count>,
    report_layouts::ItemizeCellShape, (int)ItemizeColumn::Content, report_layouts::ItemizeCellInLine,
    13};  // a preview's eight blanks and ". . ."

// Copies the row's numbers and kind. text is the given line as a view, not a copy, so the record
// is valid only as long as the line is.
LogLineRecord RecordOfLogRow(const gxLogRow& row, std::string_view line) {
    LogLineRecord record;
    record.record = row.nSerial;
    record.line = row.nLine;
    record.value = row.nValue;
    record.kind = row.nKind;
    record.text = line;
    return record;
}

// The returned object refers to maker itself, not to a copy.
std::unique_ptr<gxLogRowCells> PointingCells(const LogLineMaker& maker) {
    return std::make_unique<report_layouts::LayoutPointingCells>(maker);
}

// The views point into texts and digit buffers owned by this object, so they hold until the next
// Make.
void RowCells::Make(const LogLineMaker& maker, const LogLineRecord& record) {
    m_count = maker.layout->count;
    maker.row(record, m_texts.data(), m_digits, m_views.data());
}

// cells must hold one view per layout column.
int AddTextRow(gxListModel& list, int item, const RowLayout& layout, const std::string_view* cells) {
    return list.AddRow(item, cells, layout.count);
}

// Each column before the last is laid out as its cell and tail, padded to the column's width, then
// two blanks; the last cell follows unpadded, then "\r\n". A cell "12" with no tail in a width-10
// column takes 12 bytes; a 30-byte cell with tail " ^" and width 24 takes 34. Unlike
// RowLayout::AppendLine, this writes every column and uses tails and a gap of two.
BOOL AppendReportRow(const CReportLog& report, const RowLayout& layout, const std::string_view* cells,
                     bool lineFeedFree) {
    const int last = layout.count - 1;
    if (lineFeedFree) {
        // Laid out as AppendLine lays out its fields, straight into the open file's buffer: a pass that
        // lists every hit line writes one of these per row.
        size_t size = cells[last].size() + 2;
        // The size counts the padded field of every column before the last, plus the last cell and
        // the two line-end bytes.
        for (int c = 0; c < last; ++c)
            size += std::max(cells[c].size() + layout.columns[c].logTail.size(), (size_t)layout.columns[c].logWidth) +
                    2;
        // When the log gives no room, the row falls through to the field path below.
        if (char* const line = report.ClaimLine(size)) {
            auto put = [](char* to, std::string_view text) {
                if (!text.empty())
                    std::memcpy(to, text.data(), text.size());
                return to + text.size();
            };
            // Blanks cover everything but the last cell and the line end, so each field needs only
            // its text and tail copied.
            std::memset(line, ' ', size - cells[last].size() - 2);
            char* at = line;
            for (int c = 0; c < last; ++c) {
                const ReportColumn& column = layout.columns[c];
                put(put(at, cells[c]), column.logTail);
                // The same advance the size above counted for this column.
                at += std::max(cells[c].size() + column.logTail.size(), (size_t)column.logWidth) + 2;
            }
            at = put(at, cells[last]);
            *at++ = '\r';
            *at++ = '\n';
            return report.CommitLine(at);
        }
    }
    // Only the fields the line has are made: an array of them all, each cleared first, took a store of
    // 640 bytes for every row of a pass.
    alignas(CReportLog::Field) unsigned char room[sizeof(CReportLog::Field) * RowCells::kMax];
    CReportLog::Field* const fields = reinterpret_cast<CReportLog::Field*>(room);
    for (int c = 0; c < last; ++c)
        new (&fields[c]) CReportLog::Field(cells[c], layout.columns[c].logTail, layout.columns[c].logWidth);
    // Trivially destructible fields need no destructor calls before room goes out of scope.
    static_assert(std::is_trivially_destructible_v<CReportLog::Field>);
    // The last cell is passed apart from the fields and is not padded.
    return report.AppendLine(std::span<const CReportLog::Field>(fields, (size_t)last), cells[last], lineFeedFree);
}

// Writes a time-analysis row straight into a claimed buffer, formatting the numbers, tag, content,
// elapsed time and gap in place, with no cell array.
BOOL AppendServerTaReportRow(const CReportLog& report, const LogLineRecord& row) {
    // Room for the widest line: the content (the line's, up to a NUL) and the rest, the numbers, tag and
    // times within their fields with the tails and gaps.
    constexpr size_t kFixed = 320;
    // The content's length is the only part with no bound, so it alone is added to the fixed room.
    const std::string_view content = UpToNul(row.text);
    char* const line = report.ClaimLine(content.size() + kFixed);
    // When no room is claimed, a failed open returns FALSE at once; otherwise the row is made as
    // cells and sent down the general path.
    if (!line) {
        if (report.OpenFailed())
            return FALSE;  // as AppendLine says, without making the cells of every row
        RowCells cells;
        cells.Make(kServerTaMaker, row);
        return AppendReportRow(report, kServerTaLayout, cells.Views(), true);
    }
    // As AppendReportRow lays out the maker's cells, each written where it stands in the line (a
    // number or time may write a few bytes past its end: the field's tail and blanks follow). The
    // claimed room holds the widest line.
    const ReportColumn* const columns = kServerTaLayout.columns;
    // Puts the tail after the cell's bytes, then blanks up to the column's width, then two more: a
    // one-digit record in a width-10 column ends 12 bytes further on.
    auto close = [](char* at, size_t size, const ReportColumn& column) {
        std::memcpy(at + size, column.logTail.data(), column.logTail.size());
        const size_t used = size + column.logTail.size();
        const size_t room = std::max(used, (size_t)column.logWidth) + 2;
        std::memset(at + used, ' ', room - used);
        return at + room;
    };
    // Copies a text cell, then closes its field.
    auto text = [&](char* at, std::string_view cell, const ReportColumn& column) {
        if (!cell.empty())
            std::memcpy(at, cell.data(), cell.size());
        return close(at, cell.size(), column);
    };
    char* at = line;
    // PutDecimal writes in place and returns the end, so the field's size is the distance between
    // the two.
    at = close(at, (size_t)(PutDecimal(at, (long)row.record) - at), columns[(int)TaColumn::Record]);
    at = close(at, (size_t)(PutDecimal(at, (long)row.line) - at), columns[(int)TaColumn::Line]);
    // The same tag choice as ServerTaCell.
    const std::string_view tag = row.kind == kTaStart   ? std::string_view("START:")
                                 : row.kind == kTaPlain ? std::string_view()
                                                        : std::string_view("END:");
    at = text(at, tag, columns[(int)TaColumn::Tag]);
    at = text(at, content, columns[(int)TaColumn::Content]);
    const ReportColumn& elapsed = columns[(int)TaColumn::Elapsed];
    // With no elapsed time the field is still closed: its tail " ^" and blanks fill max(2, 24) + 2
    // = 26 bytes.
    if (row.kind == kTaEnd)
        at = close(at, (size_t)(PutElapsedMs(at, row.value) - at), elapsed);
    else if (row.kind == kTaEndMissingStart)
        at = text(at, std::string_view(kMissingStartText, sizeof kMissingStartText - 1), elapsed);
    else
        at = close(at, 0, elapsed);
    // Gap is the last column: it is written only for a start, unpadded and with no tail, and the
    // line end follows.
    if (row.kind == kTaStart)
        at = PutHms(at, row.value);
    *at++ = '\r';
    *at++ = '\n';
    // The end pointer tells the log how much of the claimed room was used.
    return report.CommitLine(at);
}
