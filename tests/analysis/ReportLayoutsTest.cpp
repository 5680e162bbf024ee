// The report logs a compile writes while it reads (one line per statement or transaction) are made by the
// same maker as the lists' cells: their lines keep the bytes they have always had, and what the list and
// the log show of one record differs only where the layouts say (the elapsed time as a time or as the
// milliseconds the log gave).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ReportLayouts.h"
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
}  // namespace
