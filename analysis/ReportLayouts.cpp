#include "analysis/ReportLayouts.h"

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
    constexpr size_t size = [] {
        size_t n = 1;
        for (const ReportColumn& c : columns)
            n += Length(captions ? c.caption : c.type) + 1;
        return n;
    }();
    std::array<char, size> out{};
    size_t at = 0;
    size_t left = std::size(columns);
    for (const ReportColumn& c : columns) {
        for (const char* p = captions ? c.caption : c.type; *p; ++p)
            out[at++] = *p;
        if (--left > 0 || closed)
            out[at++] = '|';
    }
    out[at] = '\0';
    return out;
}
template <const auto& columns, bool closed = true>
constexpr auto kCaptionsOf = Joined<columns, true, closed>();
template <const auto& columns>
constexpr auto kTypesOf = Joined<columns, false>();

#define ALPHA "MCL_ALPHA"

// ---- Time analysis ----
// name (report-log heading), caption, type, report-log width, tail, role, on the line
constexpr ReportColumn kServerTaColumns[] = {
    {"Records", " Records  ", ALPHA, 10, "", R::Record, false},
    {"Line", " Line  ", ALPHA, 10, "", R::Line, false},
    {"Tag", " Tag   ", ALPHA, 12, "", R::None, false},
    {"Analyzed Time Latency Content", "        Analyzed Time Latency Content               ", ALPHA, 90, " ^",
     R::Statement, true},
    {"Elapsed (CT)", "  Elapsed  (CT)  ", ALPHA, 24, " ^", R::Elapsed, false},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false},
};
constexpr ReportColumn kBatchTaColumns[] = {
    {"Records", " Records  ", ALPHA, 10, "", R::Record, false},
    {"Line", "   Line    ", ALPHA, 10, "", R::Line, false},
    {"File", "           File          ", ALPHA, 28, "", R::File, false},
    {"Transaction", "    Transaction      ", ALPHA, 24, "", R::Statement, true},
    {"Client", "   Client  ", ALPHA, 24, "", R::None, false},
    {"Port", " Port ", ALPHA, 10, "", R::None, false},
    {"Start Date", "   Start Date  ", ALPHA, 24, "", R::None, true},
    {"End Date", "   End Date  ", ALPHA, 24, "", R::None, false},
    {"Elapsed (CT)", "  Elapsed  (CT) ", ALPHA, 24, "", R::Elapsed, false},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false},
};

// ---- Itemize ----
constexpr ReportColumn kBrokerItemizeColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"Line", " Line  ", ALPHA, 0, "", R::Line, false},
    {"Itemized One-Line Content", "        Itemized One-Line Content               ", ALPHA, 0, "", R::Statement,
     false},
};
constexpr ReportColumn kServerItemizeColumns[] = {
    kBrokerItemizeColumns[0],
    kBrokerItemizeColumns[1],
    kBrokerItemizeColumns[2],
    {"Elapsed (CT)", "   Elapsed  (CT)  ", ALPHA, 0, "", R::Elapsed, false},
    {"Gap", "   Gap   ", ALPHA, 0, "", R::None, false},
};

// ---- Integrity check, top-20 lists, SQL reports, statistics, a file imported as text ----
constexpr ReportColumn kServerTicColumns[] = {
    {"Records", " Records    ", ALPHA, 10, "", R::Record, false},
    {"Line", "   Line    ", ALPHA, 10, "", R::Line, false},
    {"Tag", "     Tag           ", ALPHA, 24, "", R::None, true},
    {"ErrorType", "        ErrorType                   ", ALPHA, 0, "", R::None, false},
};
constexpr ReportColumn kBatchTicColumns[] = {
    {"Records", " Records    ", ALPHA, 10, "", R::Record, false},
    {"Line", "   Line      ", ALPHA, 10, "", R::Line, false},
    {"File", "                   File                     ", ALPHA, 48, "", R::File, false},
    {"Tag", "      Tag      ", ALPHA, 24, "", R::None, true},
    {"ErrorType", "        ErrorType           ", ALPHA, 0, "", R::None, false},
};
constexpr ReportColumn kTop20XactColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false, false},
    {"Filename", "         Filename                     ", ALPHA, 27, "", R::File, false},
    {"StartRow", "  Start Row  ", ALPHA, 10, "", R::Line, false},
    {"EndRow", "  End Row  ", ALPHA, 10, "", R::None, false},
    {"Date", "    Date    ", ALPHA, 10, "", R::None, false},
    {"StartTime", " StartTime ", ALPHA, 13, "", R::Time, true, true, 1},
    {"EndTime", "  EndTime  ", ALPHA, 13, "", R::None, false, true, 1},
    {"Elapsed", "  Elapsed (CT)  ", ALPHA, 30, "", R::Elapsed, false},
    {"Transaction", "    Transaction   ", ALPHA, 30, "", R::Transaction, true},
    {"ClientType", "  ClientType  ", ALPHA, 12, "", R::None, false},
    {"ClientMachine", "   ClientMachine   ", ALPHA, 0, "", R::None, false},
};
constexpr ReportColumn kTop20SqlColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false, false},
    {"Filename", "         Filename                     ", ALPHA, 27, "", R::File, false},
    {"StartRow", "  StartRow   ", ALPHA, 10, "", R::StartLine, false},
    {"EndRow", "   EndRow   ", ALPHA, 10, "", R::None, false},
    {"StartBindRow", " StartBindRow ", ALPHA, 12, "", R::Line, false},
    {"Date", "    Date    ", ALPHA, 10, "", R::Date, true},
    {"StartTime", " StartTime ", ALPHA, 13, "", R::Time, true, true, 1},
    {"EndTime", "  EndTime  ", ALPHA, 13, "", R::None, false},
    {"ElapsedTime", "    ElapsedTime       ", ALPHA, 24, "", R::Elapsed, false},
    {"Statement", "          SQL Statement          ", ALPHA, 0, "", R::Statement, false},
};
constexpr ReportColumn kSqlSummaryColumns[] = {
    {"Record", " Record    ", ALPHA, 0, "", R::Record, false, false},
    {"Count", "   Count   ", ALPHA, 10, "", R::Count, false},
    {"TotalMillis", "     TotalMillis     ", ALPHA, 24, "", R::None, false},
    {"MinMillis", " MinMillis ", ALPHA, 10, "", R::None, false},
    {"MaxMillis", " MaxMillis ", ALPHA, 10, "", R::None, false},
    {"AvgMillis", " AvgMillis ", ALPHA, 10, "", R::None, false},
    {"SQL Statement", "                    SQL Statement                     ", ALPHA, 0, "", R::Statement, false,
     true, 2, "Statement"},
};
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
constexpr ReportColumn kXactSqlSumColumns[] = {
    {"Record", " Record    ", ALPHA, 0, "", R::Record, false, false},
    {"Count", "  Count  ", ALPHA, 10, "", R::Count, false},
    {"Elapsed Time", "   Elapsed Time   ", ALPHA, 24, "", R::Elapsed, false, true, 2, "TotalMillis"},
    {"MinMillis", " MinMillis ", ALPHA, 10, "", R::None, false},
    {"MaxMillis", " MaxMillis ", ALPHA, 10, "", R::None, false},
    {"SQL Statement", "           SQL Statement            ", ALPHA, 0, "", R::Statement, false, true, 2,
     "Statement"},
};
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
constexpr ReportColumn kTextImportColumns[] = {
    {"Records", " Records  ", ALPHA, 0, "", R::Record, false},
    {"Content", "          Content                                                         ", ALPHA, 0, "", R::None, false},
};
#undef ALPHA

template <const auto& columns, bool closed = true>
constexpr RowLayout LayoutOf(const char* name) {
    return {name, columns, (int)std::size(columns), kCaptionsOf<columns, closed>.data(),
            kTypesOf<columns>.data()};
}
}  // namespace report_layouts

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
// Its caption has no closing '|'.
const RowLayout kTextImportLayout = report_layouts::LayoutOf<report_layouts::kTextImportColumns, false>("TextImport");
static_assert(std::size(report_layouts::kServerTicColumns) == (size_t)ServerTicColumn::Count);
static_assert(std::size(report_layouts::kBatchTicColumns) == (size_t)BatchTicColumn::Count);
static_assert(std::size(report_layouts::kSqlSummaryColumns) == (size_t)SqlSummaryColumn::Count_);
static_assert(std::size(report_layouts::kXactSqlSumColumns) == (size_t)XactSqlSumColumn::Count_);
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

int RowLayout::ColumnOf(ColumnRole role) const {
    for (int c = 0; c < count; ++c)
        if (columns[c].role == role)
            return c;
    return -1;
}

CString RowLayout::LogLine(const std::string_view* cells) const {
    int last = count - 1;
    while (last > 0 && !columns[last].logged)
        --last;
    std::string line;
    for (int c = 0; c <= last; ++c) {
        if (!columns[c].logged)
            continue;
        const std::string_view cell = cells[c];
        line += cell;
        if (c < last) {
            if (cell.size() < columns[c].logWidth)
                line.append(columns[c].logWidth - cell.size(), ' ');
            line.append(columns[c].logGap, ' ');
        }
    }
    line += '\n';
    return CString(line.c_str());
}

CString RowLayout::HeaderLine() const {
    std::vector<std::string_view> names((size_t)count);
    for (int c = 0; c < count; ++c)
        names[(size_t)c] = columns[c].logName ? columns[c].logName : columns[c].name;
    return LogLine(names.data());
}

namespace report_layouts {
// A text as a C string reads it: up to its first NUL byte.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}
}  // namespace report_layouts

void BatchTaCells(const BatchTaRecord& r, std::string_view* cells) {
    using C = BatchTaColumn;
    cells[(int)C::Record] = report_layouts::UpToNul(r.record);
    cells[(int)C::Line] = report_layouts::UpToNul(r.line);
    cells[(int)C::File] = report_layouts::UpToNul(r.file);
    cells[(int)C::Transaction] = report_layouts::UpToNul(r.transaction);
    cells[(int)C::Client] = report_layouts::UpToNul(r.client);
    cells[(int)C::Port] = report_layouts::UpToNul(r.port);
    cells[(int)C::StartDate] = report_layouts::UpToNul(r.startDate);
    cells[(int)C::EndDate] = report_layouts::UpToNul(r.endDate);
    cells[(int)C::Elapsed] = report_layouts::UpToNul(r.elapsed);
    cells[(int)C::Gap] = report_layouts::UpToNul(r.gap);
}

void Top20XactCells::Make(long record, const CXactDetail& r) {
    using C = Top20XactColumn;
    auto set = [&](C column, std::string_view text) {
        std::string& cell = m_texts[(size_t)column];
        cell.assign(text);
        m_views[(size_t)column] = cell;
    };
    set(C::Record, CDecimalText(record).View());
    set(C::File, r.m_csFile.GetString());
    set(C::StartRow, CDecimalText((long)r.m_nStartRow).View());
    set(C::EndRow, CDecimalText((long)r.m_nEndRow).View());
    set(C::Date, r.m_csDate.GetString());
    set(C::StartTime, r.m_csStartTime.GetString());
    set(C::EndTime, r.m_csEndTime.GetString());
    set(C::Elapsed, r.m_csElapsed.GetString());
    set(C::Transaction, r.m_csTransaction.GetString());
    set(C::ClientType, r.m_csClientType.GetString());
    set(C::ClientMachine, r.m_csClientMachine.GetString());
}

void SqlDetailCells::Make(long record, const CSqlDetail& r, const char* file) {
    using C = XactSqlColumn;
    auto set = [&](C column, std::string_view text) {
        std::string& cell = m_texts[(size_t)column];
        cell.assign(text);
        m_views[(size_t)column] = cell;
    };
    set(C::Record, CDecimalText(record).View());
    set(C::File, file ? file : r.m_csFile.GetString());
    set(C::StartRow, CDecimalText((long)r.m_nStartRow).View());
    set(C::EndRow, CDecimalText((long)r.m_nEndRow).View());
    set(C::StartBindRow, CDecimalText((long)r.m_nStartBindRow).View());
    set(C::Date, r.m_csDate.GetString());
    set(C::StartTime, r.m_csStartTime.GetString());
    set(C::EndTime, r.m_csEndTime.GetString());
    m_texts[(size_t)C::Elapsed].clear();
    AppendElapsedMs(m_texts[(size_t)C::Elapsed], CVeltrinAnalysis::MsFromText(r.m_csElapsedMs));
    m_views[(size_t)C::Elapsed] = m_texts[(size_t)C::Elapsed];
    set(C::Gap, r.m_csTimeText.GetString());
    set(C::Statement, r.m_csStatement.GetString());
    // The top-20 SQL list has no gap column.
    size_t at = 0;
    for (size_t c = 0; c < m_views.size(); ++c)
        if (c != (size_t)C::Gap)
            m_noGap[at++] = m_views[c];
    // The transaction itemize list names its file last.
    at = 0;
    for (size_t c = 0; c < m_views.size(); ++c)
        if (c != (size_t)C::File)
            m_fileLast[at++] = m_views[c];
    m_fileLast[at] = m_views[(size_t)C::File];
}

const std::string_view* SqlDetailCells::Views(const RowLayout& layout) const {
    if (&layout == &kXactItemizeLayout)
        return m_fileLast.data();
    return layout.count == (int)XactSqlColumn::Count ? m_views.data() : m_noGap.data();
}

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
bool AppendNumberCell(const LogLineRecord& record, int column, std::string& out) {
    if (column != 0 && column != 1)
        return false;
    out += CDecimalText((long)(column == 0 ? record.record : record.line)).View();
    return true;
}
bool NumberCellShape(const LogLineRecord& record, int column, size_t& length) {
    if (column != 0 && column != 1)
        return false;
    length = DecimalDigits((long)(column == 0 ? record.record : record.line));
    return true;
}

// A time analysis of one log: the tag of a start or end, the line cut at a NUL byte, the elapsed time of
// an end, the gap before a start.
void AppendServerTaCell(const LogLineRecord& row, int column, std::string& out) {
    if (AppendNumberCell(row, column, out))
        return;
    switch ((TaColumn)column) {
        case TaColumn::Tag:
            out += row.kind == kTaStart ? "START:" : row.kind == kTaPlain ? "" : "END:";
            break;
        case TaColumn::Content:
            out += row.text.substr(0, row.text.find('\0'));
            break;
        case TaColumn::Elapsed:
            if (row.kind == kTaEnd)
                AppendElapsedMs(out, row.value);
            else if (row.kind == kTaEndMissingStart)
                out += kMissingStartText;
            break;
        case TaColumn::Gap:
            if (row.kind == kTaStart)
                AppendHms(out, row.value);
            break;
        default:
            break;
    }
}
bool ServerTaCellShape(const LogLineRecord& row, int column, size_t& length, bool& number) {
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

// A statement's preview: eight blanks, its first line without leading blanks and ". . ." when that holds
// a blank; trailing blanks off, and cut at a NUL byte.
void AppendPreview(std::string_view line, std::string& out) {
    const size_t from = out.size();
    const size_t first = line.find_first_not_of(' ');
    const std::string_view text = first == std::string_view::npos ? std::string_view() : line.substr(first);
    out.append(8, ' ');
    out += text;
    if (text.find(' ') != std::string_view::npos)
        out += ". . .";
    const size_t end = out.find_last_not_of(' ');
    out.resize(end == std::string::npos || end < from ? from : end + 1);
    const size_t nul = out.find('\0', from);
    if (nul != std::string::npos)
        out.resize(nul);
}

// An itemize row: the text (its tabs expanded for a QBroker log's line, or the preview made of it), cut
// at a NUL byte as a C text would be, and the duration.
void AppendItemizeCell(const LogLineRecord& row, int column, std::string& out) {
    if (AppendNumberCell(row, column, out))
        return;
    switch ((ItemizeColumn)column) {
        case ItemizeColumn::Content: {
            std::string_view line = row.text;
            thread_local std::string expanded;
            if (row.kind & kItemTabs)
                line = ExpandedTabs(line, expanded);
            if (row.kind & kItemPreview) {
                AppendPreview(line, out);
                break;
            }
            out += line.substr(0, line.find('\0'));
            break;
        }
        case ItemizeColumn::Elapsed:
            if (row.kind & kItemElapsed)
                AppendElapsedMs(out, row.value);
            else if (row.kind & kItemMissingStart)
                out += kMissingStartText;
            break;
        case ItemizeColumn::Gap:
            if (row.kind & kItemGap)
                AppendHms(out, row.value);
            break;
        default:
            break;
    }
}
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

class LayoutPointingCells : public gxLogRowCells {
public:
    explicit LayoutPointingCells(const LogLineMaker& maker) : m_maker(maker) {}
    bool FromLine(int nCol) const override { return nCol == m_maker.fromLine; }
    bool CellShape(const gxLogRow& row, int nCol, size_t& length, bool& number) const override {
        return m_maker.shape(RecordOfLogRow(row, {}), nCol, length, number);
    }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        m_maker.append(RecordOfLogRow(row, line), nCol, out);
    }

private:
    const LogLineMaker& m_maker;
};
}  // namespace report_layouts

const LogLineMaker kServerTaMaker{&kServerTaLayout, report_layouts::AppendServerTaCell, report_layouts::ServerTaCellShape,
                                  (int)TaColumn::Content};

const LogLineMaker kBrokerItemizeMaker{&kBrokerItemizeLayout, report_layouts::AppendItemizeCell, report_layouts::ItemizeCellShape,
                                       (int)ItemizeColumn::Content};
const LogLineMaker kServerItemizeMaker{&kServerItemizeLayout, report_layouts::AppendItemizeCell, report_layouts::ItemizeCellShape,
                                       (int)ItemizeColumn::Content};

LogLineRecord RecordOfLogRow(const gxLogRow& row, std::string_view line) {
    LogLineRecord record;
    record.record = row.nSerial;
    record.line = row.nLine;
    record.value = row.nValue;
    record.kind = row.nKind;
    record.text = line;
    return record;
}

std::unique_ptr<gxLogRowCells> PointingCells(const LogLineMaker& maker) {
    return std::make_unique<report_layouts::LayoutPointingCells>(maker);
}

void RowCells::Make(const LogLineMaker& maker, const LogLineRecord& record) {
    m_count = maker.layout->count;
    for (int c = 0; c < m_count; ++c) {
        std::string& text = m_texts[(size_t)c];
        text.clear();
        maker.append(record, c, text);
        m_views[(size_t)c] = text;
    }
}

int AddTextRow(gxListModel& list, int item, const RowLayout& layout, const std::string_view* cells) {
    return list.AddRow(item, cells, layout.count);
}

BOOL AppendReportRow(const CReportLog& report, const RowLayout& layout, const std::string_view* cells) {
    CReportLog::Field fields[RowCells::kMax];
    const int last = layout.count - 1;
    for (int c = 0; c < last; ++c)
        fields[c] = {cells[c], layout.columns[c].logTail, layout.columns[c].logWidth};
    return report.AppendLine(std::span<const CReportLog::Field>(fields, (size_t)last), cells[last]);
}
