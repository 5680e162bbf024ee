// The report logs a compile writes while it reads (one line per statement or transaction) are made by the
// same maker as the lists' cells: their lines keep the bytes they have always had, and what the list and
// the log show of one record differs only where the layouts say (the elapsed time as a time or as the
// milliseconds the log gave).
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/ReportLayouts.h"
#include "analysis/ReportLog.h"
#include "tests/analysis/ImportTestSupport.h"
#include "platform/base/String.h"

namespace {
using namespace std::string_literals;

// printf's line in a text-mode file: "\n" is written as "\r\n".
std::string TextMode(std::string line) {
    std::string out;
    for (char c : line)
        out += c == '\n' ? "\r\n"s : std::string(1, c);
    return out;
}

const char kSqlA[] = "%-27s  %-10s  %-10s  %-10s  %-10s  %-13s %-13s  %-13s %s\n";
const char kSqlB[] = "%-13s  %-10s  %-10s  %-10s  %-10s  %-13s %-13s %-13s  %-13s %s\n";
const char kXact[] = "%-27s  %-10s  %-10s  %-10s  %-13s %-13s %-30s  %-30s  %-12s  %s\n";

// A statement whose file is wider than its field (never cut), with an empty end time and a NUL in its
// text (a C text ends there).
const std::string kStatement = "SELECT * FROM ORDERS\0 WHERE 1"s;
SqlStatementRecord Statement() {
    SqlStatementRecord r;
    r.record = 7;
    r.file = "a_log_name_wider_than_its_field.log";
    r.startRow = 120;
    r.endRow = 1234567890;
    r.bindRow = 118;
    r.date = "2023/05/01";
    r.startTime = "08:00:00.000 PM";
    r.endTime = "";
    r.ms = 1500;
    r.msText = "1500";
    r.gap = "00:00:02 (2000 msec)";
    r.statement = kStatement;
    return r;
}

TEST(ReportLayouts, ACompilesStatementLinesKeepTheirBytes) {
    const struct {
        const RowLayout* layout;
        std::string header, line;
    } cases[] = {
        {&kTop20SqlLogLayout,
         FormatString(kSqlA, "Filename", "StartRow", "EndRow", "BindRow", "Date", "StartTime", "EndTime",
                      "ElapsedTime", "Statement"),
         FormatString(kSqlA, "a_log_name_wider_than_its_field.log", "120", "1234567890", "118", "2023/05/01",
                      "08:00:00.000 PM", "", "00:00:01 (1500 msec)", "SELECT * FROM ORDERS")},
        {&kXactSqlLogLayout,
         FormatString(kSqlA, "Filename", "StartRow", "EndRow", "BindRow", "Date", "StartTime", "EndTime",
                      "Milliseconds", "Statement"),
         FormatString(kSqlA, "a_log_name_wider_than_its_field.log", "120", "1234567890", "118", "2023/05/01",
                      "08:00:00.000 PM", "", "1500", "SELECT * FROM ORDERS")},
        {&kXactItemizeLogLayout,
         FormatString(kSqlB, "SQL #", "StartRow", "EndRow", "BindRow", "Date", "StartTime", "EndTime",
                      "Milliseconds", "Gap", "Statement"),
         FormatString(kSqlB, "7", "120", "1234567890", "118", "2023/05/01", "08:00:00.000 PM", "", "1500",
                      "00:00:02 (2000 msec)", "SELECT * FROM ORDERS")},
    };
    SqlDetailCells cells;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout->name);
        EXPECT_EQ(c.layout->HeaderLine().str(), c.header);
        cells.Make(Statement());
        std::string line = "kept|";
        cells.AppendLogLine(*c.layout, line);
        EXPECT_EQ(line, "kept|" + TextMode(c.line));
    }
    // The same maker's list cells: the elapsed time as a time, the statement up to its NUL.
    cells.Make(Statement());
    const std::string_view* row = cells.Views(kXactItemizeLayout);
    EXPECT_EQ(row[(int)XactSqlColumn::Elapsed - 1], "00:00:01 (1500 msec)");
    EXPECT_EQ(row[(int)XactSqlColumn::Statement - 1], "SELECT * FROM ORDERS");
    EXPECT_EQ(row[kXactItemizeLayout.count - 1], "a_log_name_wider_than_its_field.log");
}

// Cells of every length up to past their fields' widths are laid out as printf pads them.
TEST(ReportLayouts, CellsOfAnyLengthArePaddedAsPrintfPadsThem) {
    SqlDetailCells cells;
    for (size_t n = 0; n <= 40; ++n) {
        const std::string text(n, (char)('a' + n % 26));
        SqlStatementRecord r = Statement();
        r.file = text;
        r.date = text;
        r.statement = text;
        r.startRow = (long)n;
        cells.Make(r);
        std::string line;
        cells.AppendLogLine(kTop20SqlLogLayout, line);
        EXPECT_EQ(line, TextMode(FormatString(kSqlA, text.c_str(), std::to_string(n).c_str(), "1234567890",
                                              "118", text.c_str(), "08:00:00.000 PM", "",
                                              "00:00:01 (1500 msec)", text.c_str())))
            << n;
    }
}

TEST(ReportLayouts, ATop20TransactionLineKeepsItsBytes) {
    Top20XactCells cells;
    cells.Make(Top20XactRecord{3, "QServer1.log", 10, 25, "2023/05/01", "08:00:00.000", "08:00:01.500 PM",
                               "00:00:01 (1500 msec)", "ATransactionNameOfMoreThanThirtyCharacters", "",
                               "WS0104"});
    EXPECT_EQ(kTop20XactLogLayout.HeaderLine().str(),
              FormatString(kXact, "Filename", "StartRow", "EndRow", "Date", "StartTime", "EndTime",
                           "ElapsedTime", "TransactionName", "ClientType", "ClientMachine"));
    std::string line;
    kTop20XactLogLayout.AppendLine(line, cells.Views(), "\r\n");
    EXPECT_EQ(line, TextMode(FormatString(kXact, "QServer1.log", "10", "25", "2023/05/01", "08:00:00.000",
                                          "08:00:01.500 PM", "00:00:01 (1500 msec)",
                                          "ATransactionNameOfMoreThanThirtyCharacters", "", "WS0104")));
}
// A list sizes a cell cut from the line from the stretch of the line the maker points at, without making
// it: wherever a maker points, the stretch is the text it makes, and it points nowhere else; and no cell
// is longer than the bound its maker gives for it.
TEST(ReportLayouts, ACellPointedAtInTheLineIsTheCellMade) {
    struct Case {
        const LogLineMaker* maker;
        uint8_t kind;
        std::string line;
        bool inLine;  // the content cell is a stretch of the line
    };
    const std::vector<Case> cases = {
        {&kServerTaMaker, kTaStart, "08:00:00 | Start of work", true},
        {&kServerTaMaker, kTaEnd, "a NUL\0 ends the text"s, true},
        {&kServerTaMaker, kTaPlain, "", true},
        {&kServerItemizeMaker, 0, "SELECT 1 FROM T", true},
        {&kServerItemizeMaker, kItemElapsed, "end\0tail"s, true},
        {&kServerItemizeMaker, kItemPreview, "   SELECT A, B   ", false},
        {&kServerItemizeMaker, kItemPreview, "A B", false},  // the preview longer than its line
        {&kBrokerItemizeMaker, kItemTabs, "a\tb\tc", false},
        {&kServerItemizeMaker, kItemGap, "12345", true},
    };
    for (const Case& c : cases) {
        LogLineRecord record;
        record.record = 7;
        record.line = 42;
        record.value = 1500;
        record.kind = c.kind;
        record.text = c.line;
        for (int column = 0; column < c.maker->layout->count; ++column) {
            SCOPED_TRACE(c.line + " column " + std::to_string(column));
            std::string made;
            c.maker->Append(record, column, made);
            std::string_view cell;
            const bool pointed = c.maker->inLine && c.maker->inLine(record, column, cell);
            EXPECT_EQ(pointed, c.inLine && column == c.maker->fromLine);
            // The cell cut from the line is no longer than the line and the maker's slack.
            if (column == c.maker->fromLine && c.maker->lineSlack != SIZE_MAX)
                EXPECT_LE(made.size(), c.line.size() + c.maker->lineSlack);
            if (pointed) {
                EXPECT_EQ(cell, made);
                EXPECT_TRUE(cell.empty() || (cell.data() >= c.line.data() && cell.data() + cell.size() <= c.line.data() + c.line.size()));
            }
        }
    }
}
}  // namespace

// A time analysis lays its report line out in place, without making the cells: the line is the cells'
// line, byte for byte, for every kind of row, into an open log and into one that is not (appended line by
// line instead).
TEST(ReportLayouts, ATimeAnalysisLineLaidOutInPlaceIsItsCellsLine) {
    struct Case {
        uint8_t kind;
        int64_t record;
        long line;
        int32_t ms;
        std::string text;
    };
    const std::vector<Case> cases = {
        {kTaStart, 1, 5, 2347, "2023/05/02 08:00:00.027 | Start LOGIN /pt_QClient://OPS-PC4/47468"},
        {kTaPlain, 22, 130, 0, "-- END: 0x00A10000 2023/05/02 08:00:00.066 **** SQL Milliseconds: 39"},
        {kTaEnd, 333, 4000, 50, "2023/05/02 08:00:00.077 | End LOGIN TRANSACTION TIME (msec): 50"},
        {kTaEndMissingStart, 4444, 99999, 0, "\tTRANSACTION TIME: 7"},
        {kTaEnd, 123456789, 2147483647, 2147483647, std::string(300, 'x')},  // numbers past eight digits
        {kTaStart, 99999999, 100000000, 359999999, ""},                      // an empty line, 99 hours
        {kTaPlain, 7, 8, 0, "a NUL\0 ends the text"s},
        {kTaEnd, 1, 2, 0, std::string(88, 'y')},  // the content and its tail just fill the field
        {kTaEnd, 1, 2, 1, std::string(89, 'z')},
    };
    importtest::TempFolder dir;
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "open" : "appended line by line");
        const std::string inPlace = dir / (open ? "a.log" : "c.log"), made = dir / (open ? "b.log" : "d.log");
        {
            CReportLog a(inPlace.c_str()), b(made.c_str());
            if (open) {
                ASSERT_TRUE(a.Open());
                ASSERT_TRUE(b.Open());
            }
            RowCells cells;
            for (const Case& c : cases) {
                LogLineRecord record;
                record.record = c.record;
                record.line = c.line;
                record.value = c.ms;
                record.kind = c.kind;
                record.text = c.text;
                EXPECT_TRUE(AppendServerTaReportRow(a, record));
                cells.Make(kServerTaMaker, record);
                EXPECT_TRUE(AppendReportRow(b, kServerTaLayout, cells.Views(), true));
            }
            a.Close();
            b.Close();
        }
        const std::string got = importtest::ReadFile(inPlace);
        EXPECT_EQ(got, importtest::ReadFile(made));
        EXPECT_NE(got.find("1           5           START:        2023/05/02 08:00:00.027 | Start LOGIN"),
                  std::string::npos);
        EXPECT_NE(got.find("  00:00:00 (50 msec) ^      \r\n"), std::string::npos);
    }
}

TEST(ReportLayouts, NumberCellsAreWhatPrintfWrites) {
    // Each digit count's edges (every power of ten, the number before and after it), a run of small
    // numbers, negatives and the ends of the type: eight digits at once below 10^8, std::to_chars above.
    std::vector<long> values = {LONG_MAX, LONG_MIN, LONG_MIN + 1, -1, 99999999, 100000000};
    for (long v = 0; v < 20000; ++v)
        values.push_back(v);
    for (long p = 10; p <= LONG_MAX / 10; p *= 10)
        for (long v : {p - 1, p, p + 1, -p, p * 7 + 3, p * 10 - 1})
            values.push_back(v);
    for (long v : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%ld", v);
        char got[32];
        const size_t size = (size_t)(PutDecimal(got, v) - got);
        ASSERT_EQ(std::string(got, size), expected);
        ASSERT_STREQ(CDecimalText(v).c_str(), expected);
        ASSERT_EQ(CDecimalText(v).View(), std::string_view(expected));
        if (v >= 0)
            ASSERT_EQ(DecimalDigits((unsigned long)v), std::strlen(expected)) << v;
    }
    EXPECT_EQ(DecimalDigits(ULONG_MAX), 20u);
    EXPECT_EQ(DecimalDigits(10000000000000000000ul - 1), 19u);
    EXPECT_EQ(DecimalDigits(10000000000000000000ul), 20u);
}
