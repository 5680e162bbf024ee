// What a report's row holds and where, said once per layout: each column's name, caption, type word,
// report-log width and role, and the one cell maker that makes a row's cells for every use (the list's
// pointing and text rows, the report log's fixed-width line; the CSV export and print read the list).
// A row is read by its role (`RowCell`, analysis/ReportKind.h), never by a column's number: only the
// layouts know where a column stands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/DecimalText.h"
#include "platform/base/String.h"

class CReportLog;
class gxListModel;
class gxLogRowCells;
struct gxLogRow;

// What a column tells of its row, for the readers that look for it.
enum class ColumnRole : uint8_t {
    None,
    Record,     // the row's record (its number, or a report's record key)
    Line,       // the number of the log line the row names
    File,       // the log the row names, by its name or path
    Elapsed,    // the row's elapsed time
    Statement,  // the text the row lists: a log line, a SQL statement
    StartLine,  // the line a statement starts at, where its Line is its bind line
    Count,      // how often a statement came
    Transaction,
    Date,
    Time,
    ClientId,    // a statistics row's client id, "(n)" after it for the n-th in its second
    BrokerLine,  // "<QBroker log>: <line>" of a statistics row's request
};

// How a column's cell is read back from its report log's line when the log is imported again: from the
// words after the last cell's.
enum class ReadBack : uint8_t {
    None,           // not read back (the import numbers the rows itself, or the log is not imported)
    Word,           // the next word
    TwoWords,       // the next two words
    DateCell,       // a date and its time, and the milliseconds when a blank stands before them
    TimeRule,       // the next word, and the one after it unless that holds ':'
    ThreeWords,     // the next three words
    CaretGroup,     // the words up to a word "^" (consumed), each followed by a blank
    RestOfWords,    // the remaining words, each followed by a blank
    RestOfLine,     // the rest of the line as it stands, leading white space removed
    AnalyzedThird,  // a word, or nothing when it is "--", which then leads the next group
};

struct ReportColumn {
    const char* name;      // the column's name; also its heading in the report log's header line
    const char* caption;   // as the list shows it, blanks included
    const char* type;      // its type word
    uint8_t logWidth;      // its field's width in the report log's line (0: the last field, or none)
    std::string_view logTail;  // what the report log writes after the cell within its field ("" for nothing)
    ColumnRole role;
    bool onLine;           // the cell's text stands in the log line the row names (what a line check reads)
    ReadBack readBack = ReadBack::None;  // how a re-import reads the cell from the report log's line
    bool logged = true;    // the report log has the column
    uint8_t logGap = 2;    // the blanks after its field in the report log's line
    const char* logName = nullptr;  // its heading in the report log's header line, where not its name
};

// A layout: its columns, and the '|' buffers a list is set up with, built from them.
struct RowLayout {
    const char* name;
    const ReportColumn* columns;
    int count;
    const char* captions;  // each caption followed by '|'
    const char* types;     // each type word followed by '|'

    const ReportColumn& operator[](int column) const { return columns[column]; }
    // The column with the role; -1 when the layout has none.
    int ColumnOf(ColumnRole role) const;
    // The report log's line of a row's cells: each logged cell padded on the right to its width (never
    // cut) and followed by its gap, the last as it is, then "\n".
    CString LogLine(const std::string_view* cells) const;
    // Appends that line, ending in `end` (a compile writes "\r\n", the bytes a text-mode file holds).
    void AppendLine(std::string& out, const std::string_view* cells, std::string_view end) const;
    // The size of that line, and the line laid out at p in exactly that many bytes (`size`, as LineSize
    // gave it), for a caller that writes it straight into a buffer; returns its end.
    size_t LineSize(const std::string_view* cells, size_t endSize) const;
    char* LayOutLine(char* p, size_t size, const std::string_view* cells, std::string_view end) const;
    // The report log's header line of the layout: each heading laid out as its cells are.
    CString HeaderLine() const;
};

// The layouts. A family's columns are named by its enum, in list order.
extern const RowLayout kServerTaLayout;
enum class TaColumn { Record, Line, Tag, Content, Elapsed, Gap, Count };
extern const RowLayout kBatchTaLayout;
enum class BatchTaColumn {
    Record, Line, File, Transaction, Client, Port, StartDate, EndDate, Elapsed, Gap, Count
};

// ---- Rows of texts ----

// A row of a time analysis over several logs: one transaction that ended with a time.
struct BatchTaRecord {
    std::string_view record, line, file, transaction, client, port, startDate, endDate, elapsed, gap;
};
// Its cells, in column order (BatchTaColumn::Count of them).
void BatchTaCells(const BatchTaRecord& record, std::string_view* cells);

// The layouts of lists whose rows are made by their passes and populates.
extern const RowLayout kServerTicLayout, kBatchTicLayout;
extern const RowLayout kTop20XactLayout, kTop20SqlLayout;
extern const RowLayout kSqlSummaryLayout, kHistogramLayout, kXactSqlLayout, kXactSqlSumLayout, kXactItemizeLayout;
extern const RowLayout kStatsCMLayout, kStatsHSLayout;
extern const RowLayout kTextImportLayout;
enum class TextImportColumn { Record, Content, Count };  // a file imported as text: its lines numbered

// A top-20 transaction (CXactDetail, analysis/records/XactDetail.h) as its list, its report log's section
// and the compile's report log show it: its rank's row number, then its file, lines, times and client.
enum class Top20XactColumn {
    Record, File, StartRow, EndRow, Date, StartTime, EndTime, Elapsed, Transaction, ClientType, ClientMachine,
    Count
};
struct Top20XactRecord {
    long record = 0;
    std::string_view file;
    long startRow = 0, endRow = 0;
    std::string_view date, startTime, endTime, elapsed, transaction, clientType, clientMachine;
};
// The report log the top-20 transaction compile writes while it reads, one line per transaction: the
// list's columns under the compile's own headings.
extern const RowLayout kTop20XactLogLayout;
class CXactDetail;
// The one maker of a transaction's cells, in the order of kTop20XactLayout and kTop20XactLogLayout; the
// cells are views of the record's texts and of the maker's number texts.
class Top20XactCells {
public:
    void Make(const Top20XactRecord& record);
    void Make(long record, const CXactDetail& detail);
    const std::string_view* Views() const { return m_views.data(); }

private:
    CDecimalText m_record, m_startRow, m_endRow;
    std::array<std::string_view, (size_t)Top20XactColumn::Count> m_views{};
};

// A SQL statement: as a compile reads it from a QServer log, as the record sets keep it (CSqlDetail,
// analysis/records/SqlDetail.h), and as the top-20 SQL list and its report log's section, a transaction's
// SQL list, its itemize, the histogram and the compile's own report log show it. Its elapsed time is
// held twice: as a number, which the lists show as a time, and as the milliseconds the log gave, which
// the report log of a transaction's compile writes as they stand.
struct SqlStatementRecord {
    long record = 0;  // its rank or number in its list
    std::string_view file;
    long startRow = 0, endRow = 0, bindRow = 0;
    std::string_view date, startTime, endTime;
    int32_t ms = 0;
    std::string_view msText;
    std::string_view gap;
    std::string_view statement;
    // The texts hold no NUL byte (a compile's, cut from lines whose control bytes became blanks): the
    // maker takes them whole instead of up to a NUL.
    bool nulFree = false;
};
class CSqlDetail;
// The record of a kept statement; file: the log its row names where not the detail's own (a
// transaction's itemize names its log). The views are the detail's and the file's.
SqlStatementRecord SqlRecordOf(long record, const CSqlDetail& detail, const char* file = nullptr);

// The report log a SQL compile writes while it reads, one line per statement: the top-20 SQL compile's
// (its elapsed time as the list shows it), a transaction's SQL report's (its milliseconds as the log gave
// them) and a transaction itemize's (its number and gap besides, no file).
extern const RowLayout kTop20SqlLogLayout, kXactSqlLogLayout, kXactItemizeLogLayout;

enum class XactSqlColumn {
    Record, File, StartRow, EndRow, StartBindRow, Date, StartTime, EndTime, Elapsed, Gap, Statement, Count
};
// The one maker of a statement's cells, for every layout above. The cells are views of the record's
// texts and of the maker's own number and time texts, which it keeps from one row to the next.
class SqlDetailCells {
public:
    void Make(const SqlStatementRecord& record);
    void Make(long record, const CSqlDetail& detail, const char* file = nullptr) {
        Make(SqlRecordOf(record, detail, file));
    }
    // The cells in the order of kTop20SqlLayout, kHistogramLayout, kXactSqlLayout, kXactItemizeLayout or
    // a compile's log layout; valid until the next Make or Views.
    const std::string_view* Views(const RowLayout& layout);
    // Appends the compile's report-log line of the statement, laid out by a compile's log layout, ending
    // in CR LF as a text-mode file holds it.
    void AppendLogLine(const RowLayout& layout, std::string& out);

private:
    static constexpr size_t kCells = (size_t)XactSqlColumn::Count + 1;  // and the milliseconds as given
    CDecimalText m_record, m_startRow, m_endRow, m_bindRow;
    std::string m_elapsed;
    std::array<std::string_view, kCells> m_cells{};
    std::array<std::string_view, kCells> m_views{};  // in a layout's order
};

// A statistics row: one request of a QBroker log, by client machine or by host server.
enum class StatsCMColumn {
    Record, ClientMachine, Transaction, Date, Time, Elapsed, BrokerLine, File, Line, ClientId, Count
};
enum class StatsHSColumn {
    Record, ServerId, Transaction, ClientMachine, Date, Time, Elapsed, BrokerLine, File, Line, ClientId, Count
};
struct StatsRecord {
    std::string_view record, serverId, clientMachine, transaction, date, time, elapsed, brokerLine, file, line,
        clientId;
};
// Its cells in the order of kStatsCMLayout or kStatsHSLayout (RowCells::kMax at most).
void StatsCells(const StatsRecord& record, const RowLayout& layout, std::string_view* cells);

// An integrity check's row: a start tag left open, at the line of its start; the batch check's row names
// its log.
enum class ServerTicColumn { Record, Line, Tag, ErrorType, Count };
enum class BatchTicColumn { Record, Line, File, Tag, ErrorType, Count };
struct TicRecord {
    std::string_view record, line, file, tag, errorType;
};
// Its cells in the order of kServerTicLayout or kBatchTicLayout.
void TicCells(const TicRecord& record, const RowLayout& layout, std::string_view* cells);

// A statement count summary's row: a statement's count and times, in rank order; the top-20 summary
// (kSqlSummaryLayout) shows the average too, a transaction's (kXactSqlSumLayout) does not.
enum class SqlSummaryColumn { Record, Count, Total, Min, Max, Average, Statement, Count_ };
enum class XactSqlSumColumn { Record, Count, Total, Min, Max, Statement, Count_ };
struct SqlSumRecord {
    std::string_view record, count, total, min, max, average, statement;
};
// Its cells in the order of kSqlSummaryLayout or kXactSqlSumLayout.
void SqlSumCells(const SqlSumRecord& record, const RowLayout& layout, std::string_view* cells);

// ---- Rows that point into their log ----

extern const RowLayout kBrokerItemizeLayout;
extern const RowLayout kServerItemizeLayout;
enum class ItemizeColumn { Record, Line, Content, Elapsed, Gap, Count };  // a QBroker log's has 3

// A row as a pass that lists log lines hands it over: its record and line numbers, the pass's own kind
// of row and number (a duration), and the line's bytes as read. A list's pointing row is the same record
// with the line read back from the log.
struct LogLineRecord {
    int64_t record = 0;
    int64_t line = 0;
    int32_t value = 0;
    uint8_t kind = 0;
    std::string_view text;
};

// The rows of a time analysis of one log.
enum TaRowKind : uint8_t { kTaPlain, kTaStart, kTaEnd, kTaEndMissingStart };
extern const char kMissingStartText[];  // the elapsed time of an end without a start

// The rows of an itemize list: bits of what a row holds besides its text (or the line it points at):
// whether the line's tabs are expanded (QBroker), whether it is a statement's preview made from its first
// line, and the duration it shows in its elapsed or gap column.
enum ItemRowKind : uint8_t {
    kItemTabs = 0x01,
    kItemGap = 0x02,           // the gap since the last end, value ms
    kItemElapsed = 0x04,       // the elapsed time since the start, value ms
    kItemMissingStart = 0x08,  // an end without a start
    kItemPreview = 0x10,       // a statement's preview made from its first line
};

// Room for a number cell's digits (a 64-bit number's, with its sign).
using NumberDigits = char[24];

// The one cell maker of a layout of log-line rows: each cell of a record, and the cells a list can size
// without making them.
struct LogLineMaker {
    const RowLayout* layout;
    // A cell of the record. A cell that is the record's text (cut at a NUL) or a constant is that text
    // itself; any other is made at the end of `made` (appended to it) and is a view of what was appended.
    // So a pass's row costs no copy of its line until the report log's line is laid out.
    std::string_view (*cell)(const LogLineRecord& record, int column, std::string& made);
    // Every cell of the record into views[c]: one call a row. The record and line numbers (columns 0
    // and 1) are written into digits[0] and digits[1], every other cell by `cell` (made[c] emptied first).
    void (*row)(const LogLineRecord& record, std::string* made, NumberDigits* digits, std::string_view* views);
    // Appends the cell to out.
    void Append(const LogLineRecord& record, int column, std::string& out) const {
        const size_t at = out.size();
        const std::string_view text = cell(record, column, out);
        if (out.size() == at)
            out += text;
    }
    // The cell's length and whether it is a number, when known without making it; false otherwise.
    bool (*shape)(const LogLineRecord& record, int column, size_t& length, bool& number);
    int fromLine;  // the column cut from the line (-1: none)
    // The cell cut from the line when its text is a stretch of the line as it stands: that stretch, made
    // into no text; false when the text must be made.
    bool (*inLine)(const LogLineRecord& record, int column, std::string_view& cell) = nullptr;
    // The most characters the cell cut from the line holds beyond the line's bytes (SIZE_MAX: no bound):
    // a reader that only asks whether a cell is short passes over those of short lines unmade.
    size_t lineSlack = SIZE_MAX;
};
extern const LogLineMaker kServerTaMaker;
extern const LogLineMaker kBrokerItemizeMaker;
extern const LogLineMaker kServerItemizeMaker;

// The list's maker of pointing rows' cells, over a layout's maker.
std::unique_ptr<gxLogRowCells> PointingCells(const LogLineMaker& maker);
// The record of a pointing row.
LogLineRecord RecordOfLogRow(const gxLogRow& row, std::string_view line);

// A row's cells made once, for a text row and the report log's line: views of the record's text and of
// constants, and number and time texts in buffers kept between rows.
class RowCells {
public:
    static constexpr int kMax = 16;
    void Make(const LogLineMaker& maker, const LogLineRecord& record);
    const std::string_view* Views() const { return m_views.data(); }
    int Count() const { return m_count; }

private:
    std::array<std::string, kMax> m_texts;
    NumberDigits m_digits[2];
    std::array<std::string_view, kMax> m_views{};
    int m_count = 0;
};

// Adds a text row of the cells at item; returns the row's index.
int AddTextRow(gxListModel& list, int item, const RowLayout& layout, const std::string_view* cells);
// Appends the report log's line of the cells, laid out by the layout's widths and tails. lineFeedFree:
// no cell holds a "\n" (a log line's cells: see CReportLog::AppendLine).
BOOL AppendReportRow(const CReportLog& report, const RowLayout& layout, const std::string_view* cells,
                     bool lineFeedFree = false);
// The same for a time analysis row of one log (kServerTaMaker's cells), laid out without making them.
BOOL AppendServerTaReportRow(const CReportLog& report, const LogLineRecord& row);
