// The rows that point into their log show, sort and export exactly what rows holding their text do: each
// pass runs once with text rows (VELTRIN_LOG_ROWS=0) and once with rows that point into the log, over a
// generated log with odd lines, and everything the user can get from the list is compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "QServerLogFixture.h"
#include "controls/model/gxListModel.h"
#include "platform/base/MessageBox.h"

namespace {
// What a user can get from a list: every cell and colour, the order a sort by each text column gives,
// and the CSV export.
struct ListShown {
    std::vector<std::string> cells;
    std::vector<std::string> sorted;
    std::string csv;
    int logRows = 0;
};

class PointingRows : public QServerLogFixture {
protected:
    void TearDown() override {
        unsetenv("VELTRIN_LOG_ROWS");
        QServerLogFixture::TearDown();
    }

    // A log made of the fixture logs several times over, with odd lines among them: tabs, a line far
    // longer than a read block, bytes outside ASCII and a NUL, a CR before the terminator of a LF log,
    // an empty line, and a last line without its terminator.
    std::string MakeLog(const std::string& name, const char* term) {
        std::vector<std::string> lines;
        for (const char* fixture :
             {"timeanalysis/qserver_ta.log", "itemize/qserver.log", "itemize/qbroker.log"}) {
            std::string bytes = ReadBytes(std::string(VELTRIN_FIXTURES) + "/" + fixture);
            std::string line;
            for (char c : bytes) {
                if (c == '\n') {
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    lines.push_back(line);
                    line.clear();
                } else {
                    line += c;
                }
            }
        }
        const std::string odd[] = {
            "2023/05/01 10:00:20.000 | Start Tab\tbed /pt_QClient://T/1",
            "-- START:\tSELECT\tA,\tB",
            "-- START: " + std::string(300000, 'L') + " long",
            std::string("2023/05/01 10:00:21.000 | End \xff\xfe bin\x01 TRANSACTION TIME: 5"),
            std::string("-- nul \0 after the NUL", 22),
            "QB: On Request - 08:00\tx\r",
            "",
            "   **** SQL Milliseconds: 123456",
        };
        std::string log;
        for (int round = 0; round < 3; ++round) {
            for (const std::string& line : lines)
                log += line + term;
            for (const std::string& line : odd)
                log += line + term;
        }
        log += "2023/05/01 10:00:30.000 | End Last TRANSACTION TIME: 1";  // no terminator: not a line
        return tmp_.Write(name, log);
    }

    ListShown Shown(const std::vector<int>& textColumns, const char* exportName) {
        gxListModel& list = host_.GetList();
        ListShown shown;
        shown.logRows = list.GetLogRowCount();
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string row;
            for (int c = 0; c < list.GetColumnCount(); ++c)
                row += list.GetItemText(r, c).str() + "\x1f";
            char colours[40];
            std::snprintf(colours, sizeof colours, "%08X %08X", (unsigned)list.GetRowTextColor(r),
                          (unsigned)list.GetRowColor(r));
            shown.cells.push_back(row + colours);
        }
        const std::string csv = dir_ + "/" + exportName;
        host_.ScriptFileDialog(TRUE, csv.c_str());
        view_.ExportListViewToCsv((WPARAM) "x", 0);
        shown.csv = ReadBytes(csv);
        for (int c : textColumns) {
            for (BOOL ascending : {TRUE, FALSE}) {
                list.SortTextItems(c, ascending);
                std::string order;
                for (int r = 0; r < list.GetItemCount(); ++r)
                    order += list.GetItemText(r, 0).str() + ",";
                shown.sorted.push_back(order);
            }
        }
        return shown;
    }

    // Runs the pass with text rows and with pointing rows; the report logs it writes are compared too.
    void Compare(const std::function<void()>& pass, const std::vector<int>& textColumns,
                 const std::string& reportLog = "") {
        setenv("VELTRIN_LOG_ROWS", "0", 1);
        pass();
        const ListShown before = Shown(textColumns, "before.csv");
        const std::string reportBefore = reportLog.empty() ? "" : ReadBytes(reportLog);
        const std::string padBefore = view_.m_series.padText.str();
        unsetenv("VELTRIN_LOG_ROWS");
        pass();
        const ListShown after = Shown(textColumns, "after.csv");
        EXPECT_EQ(before.logRows, 0);
        EXPECT_GT(after.logRows, (int)after.cells.size() / 2);
        EXPECT_GT(after.cells.size(), 50u);
        ASSERT_EQ(before.cells.size(), after.cells.size());
        for (size_t r = 0; r < before.cells.size(); ++r)
            ASSERT_EQ(before.cells[r], after.cells[r]) << "row " << r;
        EXPECT_TRUE(before.csv == after.csv) << "the CSV exports differ";
        EXPECT_GT(before.csv.size(), 300000u);
        EXPECT_EQ(before.sorted, after.sorted);
        if (!reportLog.empty()) {
            EXPECT_TRUE(reportBefore == ReadBytes(reportLog)) << "the report logs differ";
            EXPECT_GT(reportBefore.size(), 10000u);
        }
        EXPECT_EQ(padBefore, view_.m_series.padText.str());
        // Where the list knows a cell's length and kind without making its text, they are the text's.
        const gxListModel& list = host_.GetList();
        int known = 0;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            for (int c = 0; c < list.GetColumnCount(); ++c) {
                size_t length = 0;
                bool number = false;
                if (!list.GetItemTextShape(r, c, length, number))
                    continue;
                ++known;
                const std::string text = list.GetItemText(r, c).str();
                ASSERT_EQ(length, text.size()) << r << "," << c;
                if (!text.empty()) {
                    ASSERT_EQ(number, text.find_first_not_of("0123456789") == std::string::npos)
                        << r << "," << c;
                }
            }
        }
        EXPECT_GT(known, list.GetItemCount());
    }
};
}  // namespace

TEST_F(PointingRows, ItemizeShowsSortsAndExportsAsTextRows) {
    const int savedFilter = g_nFilterQTrace;
    for (const char* term : {"\r\n", "\n"}) {
        SCOPED_TRACE(term[0] == '\r' ? "CR LF log" : "LF log");
        MakeLog("server.log", term);
        MakeLog("broker.log", term);
        Compare([&] { view_.PopulateGridQServerItemizeEx("server.log", "ROOTITEM", "QSVRITEMIZE", ""); },
                {2});
        Compare(
            [&] { view_.PopulateGridQServerItemizeEx("server.log", "ROOTITEM", "QSVRITEMIZE", "select"); },
            {2, 3, 4});
        for (int filter : {0, 1}) {
            g_nFilterQTrace = filter;
            Compare([&] { view_.PopulateGridQBrokerItemizeEx("broker.log", "ROOTITEM", "ITEMIZE", "order"); },
                    {2});
        }
        g_nFilterQTrace = savedFilter;
    }
}

TEST_F(PointingRows, TimeAnalysisShowsSortsAndExportsAsTextRows) {
    for (const char* term : {"\r\n", "\n"}) {
        SCOPED_TRACE(term[0] == '\r' ? "CR LF log" : "LF log");
        MakeLog("qs.log", term);
        Compare([&] { view_.PerformTimeAnalysis("qs.log", "ROOTITEM", "ANALYZETA"); }, {2, 3, 4, 5},
                dir_ + "/" + ReportLogNameOf(ReportKind::ServerTimeAnalysis, "qs.log").str());
    }
}

TEST_F(PointingRows, ARewrittenLogShowsTheMarkerAndKeepsThePassNumbers) {
    MakeLog("qs.log", "\n");
    ASSERT_GT(view_.PerformTimeAnalysis("qs.log", "ROOTITEM", "ANALYZETA"), 0);
    gxListModel& list = host_.GetList();
    const std::string line = list.GetItemText(1, 1).str(), elapsed = list.GetItemText(2, 4).str();
    ASSERT_FALSE(list.GetItemText(1, 3).IsEmpty());
    // Rewritten from another log of the same kind: other lines at the same places.
    const std::string log = dir_ + "/qs.log";
    std::string other = ReadBytes(log);
    for (char& c : other)
        c = c == 'E' ? 'e' : c;
    { std::ofstream(log, std::ios::binary) << other; }
    EXPECT_EQ(list.CheckLog(), CLogSource::kChanged);
    for (int r = 0; r < list.GetItemCount(); r += 97)
        EXPECT_EQ(list.GetItemText(r, 3), gxListModel::kLogChangedText) << r;
    EXPECT_EQ(list.GetItemText(1, 1), line.c_str());
    EXPECT_EQ(list.GetItemText(2, 4), elapsed.c_str());
    // The pad, which reads the row's transaction from the log's path, shows no other text either.
    view_.LoadQServerExcerpt("qs.log", line.c_str());
    EXPECT_EQ(view_.m_series.padText.str(), "The log has changed since this list was made:\r\n" + log);
    // The status bar says it.
    view_.OnListLogState(CLogSource::kChanged, 0);
    EXPECT_EQ(host_.StatusTexts().back(),
              "The log has changed since this list was made: its lines are no longer shown");
    // An export says it before it writes placeholders for the lines: declined, no file is written.
    const std::string csv = dir_ + "/changed.csv";
    host_.ScriptFileDialog(TRUE, csv.c_str());
    host_.ScriptAnswer(IDNO);
    view_.ExportListViewToCsv((WPARAM) "x", 0);
    ASSERT_FALSE(host_.Boxes().empty());
    EXPECT_EQ(host_.Boxes().back().text.str().rfind("The log has changed since this list was made:\r\n" + log, 0),
              0u)
        << host_.Boxes().back().text;
    EXPECT_FALSE(Exists(csv));
}

// A rewrite that moves a line end in the middle of the log, where neither its size, its time nor its first
// and last pages tell it: a row's bytes are then no whole line, and its cell says the log changed rather
// than show half of one line and half of the next. A log that grows by whole lines is still the same.
TEST_F(PointingRows, ACellWhoseBytesAreNoLongerAWholeLineSaysTheLogChanged) {
    const std::string path = MakeLog("qs.log", "\n");
    ASSERT_GT(view_.PerformTimeAnalysis("qs.log", "ROOTITEM", "ANALYZETA"), 0);
    gxListModel& list = host_.GetList();
    const int row = list.GetItemCount() / 2;
    const long line = std::atol(list.GetItemText(row, 1));
    const std::string text = list.GetItemText(row, 3).str();
    ASSERT_GT(text.size(), 2u);

    { std::ofstream(path, std::ios::binary | std::ios::app) << "2023/05/01 11:00:00.000 | Start More\n"; }
    EXPECT_EQ(list.CheckLog(), CLogSource::kSame);
    EXPECT_TRUE(list.CheckLogRow(row));
    EXPECT_EQ(list.GetItemText(row, 3).str(), text);

    // The line end before the row's line moved one byte on: the same bytes, sizes and pages.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string bytes = ReadBytes(path);
    size_t at = 0;
    for (long n = 1; n < line; ++n)
        at = bytes.find('\n', at) + 1;
    ASSERT_EQ(bytes.compare(at, text.size(), text), 0);
    std::swap(bytes[at - 1], bytes[at]);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_FALSE(list.CheckLogRow(row));
    EXPECT_EQ(list.GetItemText(row, 3), gxListModel::kLogChangedText);
    EXPECT_EQ(std::atol(list.GetItemText(row, 1)), line);
}

// After the log was replaced by another file under its name, or deleted, the list still shows the lines it
// pointed at through the descriptor it keeps; a row's transaction on the pad is read the same way.
TEST_F(PointingRows, ThePadShowsARowsLinesAsTheyWereAfterTheLogWasReplacedOrDeleted) {
    const std::string path = MakeLog("qs.log", "\r\n");
    ASSERT_GT(view_.PerformTimeAnalysis("qs.log", "ROOTITEM", "ANALYZETA"), 0);
    gxListModel& list = host_.GetList();
    int row = 0;
    while (row < list.GetItemCount() && list.GetItemText(row, 2) != "START:")
        ++row;
    ASSERT_LT(row, list.GetItemCount());
    const CString line = list.GetItemText(row, 1);
    view_.LoadQServerExcerpt("qs.log", line, nullptr, row);
    const std::string shown = view_.m_series.padText.str();
    ASSERT_NE(shown.find("\r\n"), std::string::npos) << shown;
    ASSERT_EQ(shown.rfind(list.GetItemText(row, 3).str(), 0), 0u) << shown;

    const std::string other = tmp_.Write("other.log", "2023/05/01 10:00:00.000 | Start Other\r\n");
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(list.CheckLog(), CLogSource::kReplaced);
    view_.LoadQServerExcerpt("qs.log", line, nullptr, row);
    EXPECT_EQ(view_.m_series.padText.str(), shown);

    ASSERT_EQ(std::remove(path.c_str()), 0);
    EXPECT_EQ(list.CheckLog(), CLogSource::kDeleted);
    view_.LoadQServerExcerpt("qs.log", line, nullptr, row);
    EXPECT_EQ(view_.m_series.padText.str(), shown);
}

// A fresh time analysis's rows end their excerpts as read-back rows do: a transaction time wrapped onto a
// line of its own shows alone, and a transaction without an End stops where the next one starts.
TEST_F(PointingRows, ARowsExcerptEndsAtAWrappedTimeOrTheNextTransaction) {
    tmp_.Write("qs.log",
               "2023/05/01 10:00:00.000 | Start A /pt_QClient://X/1\r\n"
               "-- START: 0x1 2023/05/01 10:00:00.100 DB\r\n"
               "2023/05/01 10:00:01.000 | End A /pt_QClient://X/1\r\n"
               "\tTRANSACTION TIME (msec): 1000\r\n"
               "2023/05/01 10:00:02.000 | Start B /pt_QClient://Y/2\r\n"
               "-- START: 0x2 2023/05/01 10:00:02.100 DB\r\n"
               "2023/05/01 10:00:03.000 | Start C /pt_QClient://Z/3\r\n"
               "2023/05/01 10:00:04.000 | End C /pt_QClient://Z/3 TRANSACTION TIME (msec): 1000\r\n");
    ASSERT_GT(view_.PerformTimeAnalysis("qs.log", "ROOTITEM", "ANALYZETA"), 0);
    gxListModel& list = host_.GetList();
    const struct Case {
        const char* line;
        const char* pad;
    } cases[] = {
        {"4", "       TRANSACTION TIME (msec): 1000\r\n"},
        {"5",
         "2023/05/01 10:00:02.000 | Start B /pt_QClient://Y/2\r\n"
         "-- START: 0x2 2023/05/01 10:00:02.100 DB\r\n"},
        {"1",
         "2023/05/01 10:00:00.000 | Start A /pt_QClient://X/1\r\n"
         "-- START: 0x1 2023/05/01 10:00:00.100 DB\r\n"
         "2023/05/01 10:00:01.000 | End A /pt_QClient://X/1\r\n"},
    };
    for (const Case& c : cases) {
        int row = 0;
        while (row < list.GetItemCount() && list.GetItemText(row, 1) != c.line)
            ++row;
        ASSERT_LT(row, list.GetItemCount()) << c.line;
        ASSERT_TRUE(list.IsLogRow(row)) << c.line;
        view_.LoadQServerExcerpt("qs.log", c.line, nullptr, row);
        EXPECT_EQ(view_.m_series.padText.str(), c.pad) << c.line;
    }
}

// A log cut short after an itemize: every row says the log changed in its content column by one rule,
// the rows that point into the log, the statement previews made from a line and the rows that joined
// several lines alike.
TEST_F(PointingRows, AfterATruncationEveryRowSaysTheLogChangedAlike) {
    const std::string path = MakeLog("server.log", "\r\n");
    ASSERT_GT(view_.PopulateGridQServerItemizeEx("server.log", "ROOTITEM", "QSVRITEMIZE", "select"), 0);
    gxListModel& list = host_.GetList();
    ASSERT_GT(list.GetLogRowCount(), 0);
    ASSERT_LT(list.GetLogRowCount(), list.GetItemCount()) << "no row holds text of its own";
    ASSERT_EQ(truncate(path.c_str(), 100), 0);
    EXPECT_EQ(list.CheckLog(), CLogSource::kChanged);
    for (int r = 0; r < list.GetItemCount(); ++r) {
        ASSERT_EQ(list.GetItemText(r, 2), gxListModel::kLogChangedText) << "row " << r;
        ASSERT_FALSE(list.GetItemText(r, 1).IsEmpty()) << "row " << r;
    }
}
