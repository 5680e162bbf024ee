// The SQL histogram and the edges of the populate handlers.
#include "tests/analysis/ReportTestSupport.h"

#include "controls/model/gxListModel.h"
#include "platform/base/MessageBox.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace sql_histogram_test {

using namespace reports;

namespace {
// One line of a transaction report log. It has a 27-wide file name, four 10-wide fields and three
// 13-wide times and milliseconds, then the statement unpadded and a CRLF.
const char kLayout[] = "%-27s  %-10s  %-10s  %-10s  %-10s  %-13s %-13s  %-13s %s\r\n";

// The fixture's log holds two matching executions of SELECT 1, one of them in the twelve-hour
// form. Around them it places decoys: a lower-case copy, a longer statement, a blank line and a
// match after the count line.
class SqlHistogram : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        view_.SetListKey("SQLHISTOGRAM_1:3");
        view_.m_csReportType = "SQLHISTOGRAM";
        // A transaction report log: the eighth field is the milliseconds.
        std::string log = FormatString(kLayout, "Filename", "StartRow", "EndRow", "BindRow", "Date",
                                       "StartTime", "EndTime", "Milliseconds", "Statement");
        // The 2000 ms execution in the AM/PM form, expected as record 1.
        log += FormatString(kLayout, "q.log", "3", "7", "6", "2023/05/01", "01:00:00 PM", "01:00:02 PM",
                            "2000", "SELECT 1");
        // Differs from the wanted statement only in case, and the test expects it not to be found.
        log += FormatString(kLayout, "q.log", "8", "9", "8", "2023/05/01", "08:00:00.000", "08:00:00.050",
                            "50", "select 1");
        // A blank line in the middle, which still counts among the lines read.
        log += "\r\n";
        log += FormatString(kLayout, "q.log", "10", "12", "10", "2023/05/01", "08:00:01.000", "08:00:01.070",
                            "70", "SELECT 1");
        // Starts with the wanted statement but goes on, so it does not count as SELECT 1.
        log += FormatString(kLayout, "q.log", "13", "14", "13", "2023/05/01", "08:00:02.000", "08:00:02.005",
                            "5", "SELECT 1 AND MORE");
        // The count line. Reading stops here, so the row after it is never matched.
        log += "There were 4 SQL statements.\r\n";
        log += FormatString(kLayout, "q.log", "20", "21", "20", "2023/05/01", "08:00:03.000", "08:00:03.001",
                            "1", "SELECT 1");
        WriteFile(InDir("XACT_TR1.log"), log);
    }
    // Asks for SELECT 1, with TYPE holding a record number and a count parted by a colon, and
    // calls the histogram handler directly.
    LRESULT Run(const char* type) {
        PublishTestRequest(
            [&](ReportRequest& req) { req.command = MakeRequestLine("XACT_TR1.log", type, "SELECT 1"); });
        return view_.OnRunSqlHistogramReport(0, 0);
    }
    // Collects column 2 of each listed row, the StartRow field, to show the row order after a
    // reorder.
    std::vector<std::string> StartRows() const {
        std::vector<std::string> rows;
        for (const auto& r : host_.Rows())
            rows.push_back(r[2]);
        return rows;
    }
};
}  // namespace

TEST_F(SqlHistogram, FindsEveryExecutionOfTheStatement) {
    // Seven lines are read: the header, two rows, the blank line, two rows and the count line. The
    // wait total of 8 also counts the row after the count line.
    EXPECT_EQ(Run("1:3"), 7);  // the lines read up to the count line
    EXPECT_EQ(host_.LastWaitTotal(), 8);
    // Only the populate message is posted, and the rows appear once it is delivered.
    EXPECT_EQ(PostedToView(), (std::vector<UINT>{WM_POPULATESQLHISTOGRAMREPORT}));
    EXPECT_TRUE(Traced("CVeltrinView::OnRunSqlHistogramReport: Found Title - Filename"));
    EXPECT_TRUE(Traced("End CVeltrinView::OnRunSqlHistogramReport"));
    EXPECT_EQ(view_.m_csCurItemKind, "1");  // the record number
    host_.DeliverAll();
    // Elapsed time is shown as HH:MM:SS with the milliseconds in brackets: 2000 ms gives 00:00:02
    // and 70 ms gives 00:00:00.
    const Rows expected = {
        {"1", "q.log", "3", "7", "6", "2023/05/01", "01:00:00 PM", "01:00:02 PM", "00:00:02 (2000 msec)",
         "SELECT 1"},
        {"2", "q.log", "10", "12", "10", "2023/05/01", "08:00:01.000", "08:00:01.070", "00:00:00 (70 msec)",
         "SELECT 1"},
    };
    EXPECT_EQ(host_.Rows(), expected);

    // Reordered by elapsed time, then listed again; another view ignores the request.
    WriteFile(InDir("XACT_TR1.log"), FormatString(kLayout, "q.log", "1", "1", "1", "2023/05/01",
                                                  "08:00:00.000", "08:00:00.005", "5", "SELECT 1") +
                                         FormatString(kLayout, "q.log", "2", "2", "2", "2023/05/01",
                                                      "08:00:01.000", "08:00:01.090", "90", "SELECT 1"));
    // Rereads the new two-row log, so the data set holds the 5 ms and the 90 ms executions.
    Run("1:3");
    host_.ClearRecords();
    EXPECT_EQ(view_.OnReorderHistogram(0, 0), 0);
    host_.DeliverAll();
    // The 90 ms row (StartRow 2) comes before the 5 ms row, so the longest time is listed first.
    EXPECT_EQ(StartRows(), (std::vector<std::string>{"2", "1"}));
    // Under any other list key, the reorder posts nothing.
    view_.SetListKey("SQLSUMMARY_ALL");
    host_.ClearRecords();
    view_.OnReorderHistogram(0, 0);
    EXPECT_TRUE(host_.PostedLog().empty());
}

TEST_F(SqlHistogram, LimitAndTheQuestionAboveOneHundredThousand) {
    // A count of exactly 100000 asks no question. 100001 is the first count that asks.
    EXPECT_GT(Run("1:100000"), 0);
    EXPECT_TRUE(host_.TruncateQuestions().empty());

    // Cancel: nothing else happens, and the data set keeps what it had.
    host_.ClearRecords();
    host_.ScriptTruncateAnswer(IDCANCEL, "");
    // Cancel returns 0. The single trace and the two entries kept from the run before show that
    // nothing else ran.
    EXPECT_EQ(Run("7:100001"), 0);
    ASSERT_EQ(host_.TruncateQuestions().size(), 1u);
    EXPECT_EQ(host_.TruncateQuestions()[0], std::make_pair(CString("7"), CString("100001")));
    EXPECT_EQ(host_.Traces().size(), 1u);
    EXPECT_TRUE(host_.PostedLog().empty());
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 2);

    // Continue with nothing typed: the full count; with a number: that many lines; with 0: abandoned.
    host_.ScriptTruncateAnswer(IDOK, "");
    // An empty answer keeps the count asked for, but only two executions exist.
    Run("7:100001");
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 2);
    // Typing 1 limits the reading to one execution.
    host_.ScriptTruncateAnswer(IDOK, "1");
    Run("7:100001");
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 1);
    host_.ClearRecords();
    // Typing 0 abandons the run like Cancel, and nothing is posted.
    host_.ScriptTruncateAnswer(IDOK, "0");
    EXPECT_EQ(Run("7:100001"), 0);
    EXPECT_TRUE(host_.PostedLog().empty());

    // A count smaller than the executions takes the first ones; no count part takes one.
    Run("1:1");
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 1);
    // Without a colon and a count, a single execution is taken.
    Run("1");
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 1);
}

TEST_F(SqlHistogram, NothingFound) {
    WriteFile(InDir("XACT_TR1.log"), "There were 0 SQL statements.\r\n" +
                                         FormatString(kLayout, "q.log", "1", "1", "1", "2023/05/01",
                                                      "08:00:00.000", "08:00:00.005", "5", "SELECT 1"));
    EXPECT_EQ(Run("1:3"), 1);
    // The pad names the full path of the log that was read.
    EXPECT_EQ(host_.LastPadText(),
              ("\r\n No Data Available in " + InDir("XACT_TR1.log") + " for Itemize Criteria.").c_str());
    // One message is still posted. It builds the ten columns and adds no row.
    EXPECT_EQ(host_.DeliverAll(), 1);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 10);
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);

    // A missing report log: the data set is emptied and nothing is posted.
    host_.ClearRecords();
    PublishTestRequest([&](ReportRequest& req) {
        // A path to a file that is not in the temporary folder.
        req.command = MakeRequestLine((dir_ + "/gone.log").c_str(), "1:3", "SELECT 1");
    });
    EXPECT_EQ(view_.OnRunSqlHistogramReport(0, 0), 0);
    EXPECT_TRUE(Traced("CVeltrinView::OnRunSqlHistogramReport: GetFileAttributes failed"));
    EXPECT_TRUE(host_.PostedLog().empty());
    // The entries from the run before are dropped, not kept.
    EXPECT_EQ(view_.m_aSqlDetail.GetCount(), 0);
}

// With 999 entries the populate reports progress every 100 and once more at the end. At 1000
// entries the step grows to 1000, so the first call and the final call both show 1000.
TEST_F(SqlHistogram, PopulateProgressStepFollowsTheSetSize) {
    for (int n : {999, 1000}) {
        view_.m_aSqlDetail.DeleteAll();
        for (int k = 1; k <= n; ++k)
            view_.AddHistogramSql(std::to_string(k).c_str(), k, k, k, "d", "s", "e", "1", "f", "S");
        host_.ClearRecords();
        // The wait text uses the part of NAME after its last slash, r.log here.
        PublishTestRequest([&](ReportRequest& req) { req.command = "NAME=some/folder/r.log|TYPE=1|EXE=S"; });
        EXPECT_EQ(view_.OnPopulateSqlHistogramReport(0, 0), n);
        std::vector<int32_t> done;
        for (const auto& c : host_.ProgressCalls())
            done.push_back(c.done);
        if (n == 999)
            EXPECT_EQ(done, (std::vector<int32_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 999}));
        else
            EXPECT_EQ(done, (std::vector<int32_t>{1000, 1000}));
        EXPECT_EQ(host_.ProgressCalls()[0].text,
                  (n == 999 ? "Loading SQL Histogram Report...\n100 lines processed"
                            : "Loading SQL Histogram Report...\n1000 lines processed"));
        EXPECT_EQ(host_.WaitTexts().back(), FormatString("r.log...\n%d lines processed", n).c_str());
    }
}

// Runs the populate handlers straight on data sets filled by hand. It covers gaps in keys, a
// milliseconds field that is not a number, an empty title, the averages and a report log that
// cannot be opened.
TEST_F(SqlHistogram, PopulateEdges) {
    // Keys with a hole: the key column shows it.
    view_.AddSqlDetail("1", 1, 1, 1, "d", "s", "e", "x", "", "A");
    view_.AddSqlDetail("2", 2, 2, 2, "d", "s", "e", "7", "", "B");
    view_.AddSqlDetail("4", 4, 4, 4, "d", "s", "e", "9", "", "C");
    view_.AddSqlDetail("5", 5, 5, 5, "d", "s", "e", "9", "", "D");
    PublishTestRequest([&](ReportRequest& req) { req.command = "NAME=q.log|TYPE=SUBITEM|EXE="; });
    view_.m_series.sqlReportFile = "XACT_IMZ_TR1.log";
    // There are four entries, with keys 1, 2, 4 and 5. Rows are listed for keys 1, 2 and 4, giving
    // 3, and a XACTIMZSQL marker row follows them.
    EXPECT_EQ(view_.OnPopulateXactImzSqlReport(0, 0), 3);  // keys 1 to the count, 4
    Rows rows = host_.Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[0][7], "00:00:00 (0 msec)");  // not a number: 0 msec
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_EQ(rows[2][0], "4");
    EXPECT_EQ(rows[3][0], "XACTIMZSQL");
    EXPECT_EQ(host_.GetList().GetCaption(), "");  // an empty EXE leaves the title empty

    // The averages of the summary list.
    const int32_t sums[][2] = {{500, 4}, {7, 2}, {9, 0}, {0, 3}, {0, 0}, {-5, 2}};
    for (int k = 1; k <= 6; ++k) {
        CSqlSum s;
        s.m_csStatement = std::to_string(k).c_str();
        s.m_nTotalMs = sums[k - 1][0];
        s.m_nCount = sums[k - 1][1];
        view_.m_aSqlSum.Add(std::to_string(k).c_str(), s);
    }
    view_.m_series.sqlReportLog = InDir("SQLSUMMARY.log").c_str();
    EXPECT_EQ(view_.OnPopulateT20SqlSumReport(0, 0), 6);
    std::vector<std::string> averages;
    for (const auto& r : host_.Rows())
        averages.push_back(r[5]);
    // 500/4 gives 125 and 7/2 gives 3, so the fraction is dropped. A count of 0 with a total of 9
    // shows 9 and a zero total over 3 shows 0, while 0/0 and a negative total show n/c.
    EXPECT_EQ(averages, (std::vector<std::string>{"125", "3", "9", "0", "n/c", "n/c"}));

    // Its report log cannot be opened: the columns are there, no row, and no end.
    host_.ClearRecords();
    // A path under a folder that does not exist.
    view_.m_series.sqlReportLog = InDir("no folder/SQLSUMMARY.log").c_str();
    EXPECT_EQ(view_.OnPopulateT20SqlSumReport(0, 0), 0);
    // One message box reports the failure. The seven columns stay, and no row or end trace
    // follows.
    EXPECT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 7);
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);
    EXPECT_FALSE(Traced("End CVeltrinView::OnPopulateT20SqlSumReport"));
}

// On the sample logs, whose servers stamp their times in different layouts ("HH:MM:SS.mmm" and
// "HH:MM:SS mmm"): for every statement of the top-20 SQL report's count summary, the histogram finds as
// many executions as the summary counted.
TEST(SqlHistogramOfTheSamples, FindsEveryExecutionTheSummaryCounted) {
    // Copies the four sample server logs into a temporary folder, so the report logs the run
    // writes land there and not beside the samples.
    TempFolder tmp("veltrin_samples");
    const std::string dir = tmp.Path();
    const char* logs[] = {"20230502QServer7001.log", "20230502QServer7002.log", "20230502QServer7003.log",
                          "20230502QServer7004.log"};
    for (const char* log : logs)
        WriteFile(dir + "/" + log, ReadFile(std::string(VELTRIN_SAMPLES) + "/" + log));
    CRecordingHost host;
    // Three views on one host: the top-20 compile, the summary over its report log, and the
    // histogram for each statement.
    CVeltrinAnalysis top20(&host), summary(&host), histogram(&host);
    for (CVeltrinAnalysis* view : {&top20, &summary, &histogram})
        view->m_csBaseFolder = dir.c_str();
    CVeltrinAnalysis* deliverTo = &top20;
    // Messages posted to the main window are dropped. All others go to whichever view deliverTo
    // points at, which the test switches between stages.
    host.SetDeliverer([&](const CRecordingHost::Posted& p) {
        bool handled = false;
        if (!p.toMainWindow)
            deliverTo->HandleViewMessage(p.message, p.wParam, p.lParam, handled);
    });
    // Publishes a SUBITEM request, sends the message straight to the view and continues the
    // series. The first flag marks the request that starts the series.
    auto send = [&](CVeltrinAnalysis& view, UINT message, const char* name, const char* exe, bool first) {
        PublishTestRequest([&](ReportRequest& req) {
            req.command = MakeRequestLine(name, "SUBITEM", exe);
            req.startsSeries = first;
        });
        bool handled = false;
        view.HandleViewMessage(message, 0, 0, handled);
        ContinueTestSeries();
    };

    top20.SetListKey("TOP20_SQL_ALL");
    PublishTestRequest([&](ReportRequest& req) { req.docToOpen = "TOP20_SQL_ALL"; });
    for (const char* log : logs)
        send(top20, WM_COMPILETOP20SQL, log, "TOP20SQL", log == logs[0]);
    // Populated once after the last log, leaving TOP20_SQL_ALL.log for the summary and the
    // histogram to read.
    send(top20, WM_POPULATETOP20SQL, logs[3], "TOP20_SQL_ALL", false);

    summary.SetListKey("SQLSUMMARY_ALL");
    summary.m_csReportType = "SQLSUMMARY";
    deliverTo = &summary;
    host.ClearRecords();
    PublishTestRequest([&](ReportRequest& req) {
        req.docToOpen = "SQLSUMMARY_ALL";
        req.command = "NAME=TOP20_SQL_ALL.log|TYPE=SUBITEM|EXE=TOP20_SQL_ALL";
    });
    ASSERT_GT(summary.OnRunT20SqlSumReport(0, 0), 0);
    host.DeliverAll();
    const Rows counted = host.Rows();  // number, count, total, minimum, maximum, average, statement
    ASSERT_FALSE(counted.empty());

    deliverTo = &histogram;
    histogram.SetListKey("SQLHISTOGRAM");
    int executions = 0;
    bool sawSpacedMs = false;
    // For each counted statement, the histogram reads the top-20 report log with a count of
    // 100000, the highest that asks no question. It must find as many executions as the summary's
    // count column holds.
    for (const auto& row : counted) {
        const std::string& statement = row[6];
        PublishTestRequest([&](ReportRequest& req) {
            req.command =
                MakeRequestLine((dir + "/TOP20_SQL_ALL.log").c_str(), "1:100000", statement.c_str());
        });
        histogram.OnRunSqlHistogramReport(0, 0);
        EXPECT_EQ(histogram.m_aSqlDetail.GetCount(), std::atoi(row[1].c_str())) << statement;
        executions += histogram.m_aSqlDetail.GetCount();
        histogram.m_aSqlDetail.ForEach([&](const CString&, const CSqlDetail& r) {
            // Notes whether any execution from the third log kept a start time containing a space,
            // the HH:MM:SS mmm layout.
            sawSpacedMs = sawSpacedMs || (r.m_csFile == logs[2] && r.m_csStartTime.Find(' ') > 0);
        });
        if (statement.starts_with("UPDATE STOCK SET S_QUANTITY")) {
            EXPECT_EQ(row[1], "48");  // 12, 12, 14 and 10 in the four logs
        }
    }
    EXPECT_TRUE(sawSpacedMs);
    // More than 100 executions in all, so the comparison covered many rows.
    EXPECT_GT(executions, 100);
    // Clears the command and document this test published, so a later test does not find them.
    PublishTestRequest([&](ReportRequest& req) {
        req.command.Empty();
        req.docToOpen.Empty();
    });
}

// A histogram cancelled while it reads is said to be incomplete, even when nothing was found before the
// Cancel (not "No Data Available"), and its list says so again after a reorder.
TEST_F(SqlHistogram, ACancelledHistogramSaysSo) {
    std::string log = FormatString(kLayout, "Filename", "StartRow", "EndRow", "BindRow", "Date", "StartTime",
                                   "EndTime", "Milliseconds", "Statement");
    for (int i = 0; i < 150; ++i)
        log += FormatString(kLayout, "q.log", "3", "7", "6", "2023/05/01", "08:00:00.000", "08:00:00.050", "50",
                            "SELECT 2");
    for (int i = 0; i < 150; ++i)
        log += FormatString(kLayout, "q.log", "8", "9", "8", "2023/05/01", "08:00:00.000", "08:00:00.050", "50",
                            "SELECT 1");
    WriteFile(InDir("XACT_TR1.log"), log);
    host_.CancelAtProgress(1);  // at line 100
    Run("1:3");
    host_.DeliverAll();
    // Nothing was found before the cancel, yet the pad gives the cancel note and never No Data
    // Available.
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);
    const std::string note = "Cancelled at line 100 of " + InDir("XACT_TR1.log");
    EXPECT_NE(host_.LastPadText().Find(note.c_str()), -1) << host_.LastPadText().GetString();
    for (const CString& pad : host_.PadTexts())
        EXPECT_EQ(pad.Find("No Data Available"), -1) << pad.GetString();
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");

    bool handled = false;
    // After a reorder, the status bar still says the list is incomplete.
    view_.HandleViewMessage(WM_REORDERHISTOGRAM, 0, 0, handled);
    host_.DeliverAll();
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
}

}  // namespace sql_histogram_test
