#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>

#include "QServerLogFixture.h"
#include "tests/analysis/WrappedTransactionLog.h"
#include "core/PrivateMessages.h"
#include "controls/model/gxListModel.h"
#include "platform/base/MessageBox.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace time_analysis_test {

namespace {
const char kNoSqlNote[] = "\r\nNo SQL data found, suspect QServer logging level < 4.\r\n\r\n";

class TimeAnalysis : public QServerLogFixture {
protected:
    int32_t Single(const char* name) { return view_.PerformTimeAnalysis(name, "ROOTITEM", "ANALYZETA"); }
    // One request of a run over several logs, received as the dispatcher receives it.
    int32_t Batch(const char* name) {
        view_.ReceiveRequest();
        return view_.PerformTimeAnalysisAll(name, "SUBITEM", "ANALYZETAALL");
    }
    void StartWholeTreeBatch() {
        PublishTestRequest([&](ReportRequest& req) {
            req.docToOpen = "SQLTimeAnalysisAllTreeview";
            req.listKey = "SQL_ANALYSIS_ALL_TA";
            req.startsSeries = true;
        });
    }
};
}  // namespace

TEST_F(TimeAnalysis, SinglePassListsReportsAndSummarisesTheLog) {
    Copy("qserver_ta.log");
    EXPECT_EQ(Single("qserver_ta.log"), 21);

    EXPECT_EQ(host_.Rows(), ExpectedRows("qserver_ta.rows"));
    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetCaption(), "ANALYZETA");
    EXPECT_EQ(list.GetColumnCount(), 6);
    EXPECT_EQ(list.GetColumnName(3), "        Analyzed Time Latency Content               ");
    for (int r = 0; r < list.GetItemCount(); ++r)
        EXPECT_EQ(list.GetRowColor(r), (COLORREF)0xF9F7F0) << r;

    EXPECT_EQ(ReadBytes(InDir("qserver_ta_TA.log")), Expected("qserver_ta_TA.log"));
    EXPECT_EQ(host_.LastPadText(), Expected("qserver_ta.pad"));
    EXPECT_EQ(view_.m_series.padText, Expected("qserver_ta.pad"));

    EXPECT_EQ(host_.Traces().front(), "Start CVeltrinView::PerformTimeAnalysis (TA)");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTimeAnalysis (TA)");
    EXPECT_EQ(host_.StatusTexts(),
              (std::vector<CString>{"Processing (TA) Time Analysis Report...", "Ready"}));
    EXPECT_EQ(host_.WaitTexts().front(), "Itemizing QServer Content...");
    EXPECT_EQ(host_.RecordsTexts().front(), " Records: 0");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 21");
    // 28 lines: no step at 100; the bar goes to the total once at the end.
    EXPECT_EQ(ProgressDone(), std::vector<int32_t>{28});
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(Posted(WM_HIGHLIGHTROW), 1);
    EXPECT_TRUE(host_.Boxes().empty());
}

TEST_F(TimeAnalysis, SecondsModeReadsEveryLaterTimeInTheSecondsForm) {
    Copy("qserver_sec.log");
    EXPECT_EQ(Single("qserver_sec.log"), 12);
    EXPECT_EQ(host_.Rows(), ExpectedRows("qserver_sec.rows"));
    EXPECT_EQ(host_.LastPadText(), Expected("qserver_sec.pad"));
}

TEST_F(TimeAnalysis, ASecondsFormAnywhereInALineTurnsSecondsModeOn) {
    struct Case {
        const char* line;
        bool seconds;
    } cases[] = {
        {"a **** SQL Milliseconds: 5", false},
        {"b **** SQL Milliseconds: 5 then **** SQL Seconds: 1", true},
        {"c **** SQL Milliseconds: 5 TRANSACTION TIME (sec): 1", true},
        {"d | End X TRANSACTION TIME (msec): 5", false},
        {"e | End X TRANSACTION TIME (msec): 5 TRANSACTION TIME (sec): 1", true},
        {"f | End X TRANSACTION TIME: 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        host_.ClearRecords();
        Write("mode.log", std::string("1 -- START: x\r\n") + c.line + "\r\n");
        Single("mode.log");
        const CString pad = host_.LastPadText();
        EXPECT_EQ(pad.Find("Longest                **** SQL Seconds:") != -1, c.seconds) << pad.str();
    }
}

// A transaction time wrapped onto the line right after its End line, without a stamp, is that End's: it is
// measured to the End line's stamp, which the next start's gap is measured from. A stampless time line
// anywhere else still has no end to measure to.
TEST_F(TimeAnalysis, AWrappedTransactionTimeIsMeasuredToItsEndLine) {
    const std::string start = "2023/05/01 10:00:00.000 | Start A /pt_QClient://M1/1\r\n",
                      end = "2023/05/01 10:00:00.015 | End A /pt_QClient://M1/1\r\n",
                      time = "\tTRANSACTION TIME (msec): 15\r\n",
                      next = "2023/05/01 10:00:05.000 | Start B /pt_QClient://M1/1\r\n";
    const char* const missing = "Unable to Calculate - Missing StartTime";
    struct Case {
        const char* what;
        std::string log;
        std::vector<std::vector<std::string>> rows;  // line, kind, elapsed, gap
    } cases[] = {
        {"wrapped after its End", start + end + time + next,
         {{"1", "START:", "", "00:00:00"}, {"3", "END:", "00:00:00 (15 msec)", ""}, {"4", "START:", "", "00:00:04"}}},
        {"wrapped, no start before", end + time, {{"2", "END:", missing, ""}}},
        {"after a Start line", start + time, {{"1", "START:", "", "00:00:00"}, {"2", "END:", missing, ""}}},
        {"a line between", start + end + "-- SEND OK\r\n" + time,
         {{"1", "START:", "", "00:00:00"}, {"4", "END:", missing, ""}}},
        {"after an End with its own time",
         start + "2023/05/01 10:00:00.015 | End A TRANSACTION TIME (msec): 15\r\n" + time,
         {{"1", "START:", "", "00:00:00"}, {"2", "END:", "00:00:00 (15 msec)", ""}, {"3", "END:", missing, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.ClearRecords();
        Write("wrapped.log", c.log);
        Single("wrapped.log");
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : host_.Rows())
            rows.push_back({r[1], r[2], r[4], r[5]});
        EXPECT_EQ(rows, c.rows);
    }
}

// The whole-tree pass gives such a transaction its row too, ended at its End line's stamp: the next start's
// gap is measured from there. A stampless time line elsewhere ends nothing, and an End line whose time does
// not follow at once still uses up a transaction number without a row.
TEST_F(TimeAnalysis, TheBatchPassListsATransactionWhoseTimeIsWrappedUnderItsEndLine) {
    using namespace wrapped_log;
    struct Case {
        const char* what;
        std::string log;
        int32_t ended;
        std::vector<std::vector<std::string>> rows;  // records, line, transaction, end, elapsed, gap
    } cases[] = {
        {"wrapped after its End", kStart + kEnd + kTime + kNext, 2,
         {{"1", "1", "A", "2023/05/01 10:00:00.015", "00:00:00 (15 msec)", "00:00:00"},
          {"2", "4", "B", "2023/05/01 10:00:05.020", "00:00:00 (20 msec)", "00:00:04"}}},
        {"a line between", kStart + kEnd + "-- SEND OK\r\n" + kTime + kNext, 2,
         {{"2", "5", "B", "2023/05/01 10:00:05.020", "00:00:00 (20 msec)", "00:00:04"}}},
        {"the End is the last line", kStart + kEnd, 1, {}},
        {"after a Start line", kStart + kTime, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.ClearRecords();
        Write("wrapped.log", c.log);
        StartWholeTreeBatch();
        EXPECT_EQ(Batch("wrapped.log"), c.ended);
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : host_.Rows())
            rows.push_back({r[0], r[1], r[3], r[7], r[8], r[9]});
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(TimeAnalysis, MinMillisecondsCountsDigitsOfTheTimeText) {
    Write("digits.log",
          "1 -- START: x\r\n"
          "a **** SQL Milliseconds: 9\r\n"
          "b **** SQL Milliseconds: 10\r\n"
          "c **** SQL Milliseconds: 9999\r\n"
          "d **** SQL Milliseconds: 10000\r\n");
    struct Case {
        const char* setting;  // nullptr: not in the profile (4)
        std::vector<int> longLines;
    };
    for (const Case& c : {Case{nullptr, {5}}, Case{"6", {}}, Case{"1", {3, 4, 5}}, Case{"4", {5}}}) {
        host_.ClearRecords();
        if (c.setting)
            host_.SetProfile("Settings", "MinMilliseconds", c.setting);
        Single("digits.log");
        std::string pad = host_.LastPadText().str();
        for (int n = 2; n <= 5; ++n) {
            bool expected = std::find(c.longLines.begin(), c.longLines.end(), n) != c.longLines.end();
            EXPECT_EQ(pad.find("\r\nLine  " + std::to_string(n) + " ") != std::string::npos, expected)
                << (c.setting ? c.setting : "default") << " line " << n;
        }
    }
    // The long line names the time and its duration.
    EXPECT_NE(host_.LastPadText().Find("\r\nLine  5             **** SQL Milliseconds:  10000      00:00:10 "
                                       "(10000 msec)"),
              -1);
}

TEST_F(TimeAnalysis, LogWithoutAnyMatchingLine) {
    Write("quiet.log", "nothing here\r\n\r\nnor here\r\n");
    EXPECT_EQ(Single("quiet.log"), 0);
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 6);
    EXPECT_FALSE(Exists(InDir("quiet_TA.log")));
    EXPECT_EQ(host_.LastPadText(),
              std::string("quiet.log"
                          "\r\nLog Summary:"
                          "\r\nLongest                **** SQL Milliseconds:  0          00:00:00"
                          "\r\nLongest                     TRANSACTION TIME:  0          00:00:00"
                          "\r\nLongest                                   CT:             00:00:00\r\n") +
                  kNoSqlNote);
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTimeAnalysis (TA)");
}

TEST_F(TimeAnalysis, ProgressFollowsTheLinesAndShowsTheRowCount) {
    Write("long.log", EveryOtherLine(2500, "x -- START: y"));
    EXPECT_EQ(Single("long.log"), 1250);
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{1000, 2000, 2500}));
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Analyzing Time Latency (TA)...\n500 rows listed");
    EXPECT_EQ(host_.ProgressCalls()[1].text, "Analyzing Time Latency (TA)...\n1000 rows listed");
    EXPECT_EQ(host_.RecordsTexts()[1], " Records: 500");

    host_.ClearRecords();
    Write("short.log", EveryOtherLine(250, "x -- START: y"));
    Single("short.log");
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{100, 200, 250}));
    EXPECT_EQ(host_.ProgressCalls()[1].text, "Analyzing Time Latency (TA)...\n100 rows listed");
}

// A cancelled analysis keeps the rows so far, says that the list is incomplete (status and pad), and
// leaves no partial report log that "Use Existing" could later offer as a finished report.
TEST_F(TimeAnalysis, CancelEndsThePassWithTheRowsSoFarAndNoReportLog) {
    Write("long.log", EveryOtherLine(2500, "x -- START: y"));
    host_.CancelAtProgress(1);
    EXPECT_EQ(Single("long.log"), 500);
    EXPECT_EQ(host_.GetList().GetItemCount(), 500);
    EXPECT_FALSE(Exists(InDir("long_TA.log")));
    EXPECT_EQ(host_.LastPadText().Find("\r\nLog Summary:"), (int)strlen("long.log"));
    EXPECT_GT(host_.LastPadText().Find(("Cancelled at line 1000 of " + dir_ + "/long.log").c_str()), 0);
    EXPECT_GT(host_.LastPadText().Find("The incomplete report log was removed."), 0);
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTimeAnalysis (TA)");
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");

    // In a run over several logs the cancel ends the run: the later logs are not read, and the run's
    // report log goes too.
    Copy("qserver_ta.log");
    Copy("qserver_ta2.log");
    host_.ClearRecords();
    host_.CancelAtProgress(0);
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    ASSERT_TRUE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
    ContinueTestSeries();
    host_.ClearRecords();
    host_.CancelAtProgress(1);
    Batch("long.log");
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
    EXPECT_FALSE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
    const int rows = host_.GetList().GetItemCount();
    EXPECT_EQ(Batch("qserver_ta2.log"), 0);
    EXPECT_EQ(host_.GetList().GetItemCount(), rows);
    EXPECT_FALSE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
    // The next run starts afresh.
    host_.CancelAtProgress(0);
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta2.log"), 2);
    EXPECT_TRUE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));

    // A Cancel while the full bar stands after a log's last line (its one progress call) stops the run
    // as well: that log's rows are all listed and no later log is read. The report of the logs read is
    // whole: it stays (as the run's last log leaves it) until a later log of the run goes unread.
    const std::string runLog = InDir("SQLTimeAnalysisAllTreeview_TA.log");
    const std::string atEnd =
        "Cancelled at the end of " + dir_ + "/qserver_ta.log: no later log of the run was read.\r\n";
    g_bRunCancelled = 0;
    host_.CancelAtProgress(0);
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    const std::string whole = ReadFileBytes(runLog);
    host_.ClearRecords();
    StartWholeTreeBatch();
    host_.CancelAtProgress(1);
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    host_.CancelAtProgress(0);
    ASSERT_EQ(host_.ProgressCalls().size(), 1u);
    EXPECT_EQ(host_.GetList().GetItemCount(), 5);
    EXPECT_EQ(ReadFileBytes(runLog), whole);
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(std::string(host_.LastPadText().Right((int)atEnd.size()).GetString()), atEnd);
    EXPECT_EQ(g_bRunCancelled, 1);
    // A later log passed over: the report is no longer whole.
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_ta2.log"), 0);
    EXPECT_EQ(host_.GetList().GetItemCount(), 5);
    EXPECT_FALSE(Exists(runLog));
    const std::string removed = atEnd + "The incomplete report log was removed.\r\n";
    EXPECT_EQ(std::string(host_.LastPadText().Right((int)removed.size()).GetString()), removed);
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
    EXPECT_EQ(Batch("qserver_ta2.log"), 0);  // said once
    EXPECT_EQ(std::string(host_.LastPadText().Right((int)removed.size()).GetString()), removed);
    g_bRunCancelled = 0;
}

TEST_F(TimeAnalysis, SinglePassFailures) {
    MessageBoxRecorder unexpected;
    // Not available: message, the main frame moves on, the list keeps its empty columns.
    EXPECT_EQ(Single("qserver9.log - N/A"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This file is not available!\r\n" + dir_ + "/qserver9.log - N/A");
    EXPECT_EQ(Posted(WM_LOGNOTAVAILABLE), 1);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 6);
    EXPECT_EQ(host_.WaitDialogsOpened(), 0);

    // Missing log: the fresh report log keeps its header line; the message names the log, the trace ends.
    host_.ClearRecords();
    EXPECT_EQ(Single("missing.log"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "The log cannot be read:\r\n" + dir_ + "/missing.log\r\nNo such file or directory");
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::PerformTimeAnalysis (TA)");
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(ReadBytes(InDir("missing_TA.log")),
              "Records     Line        Tag           Analyzed Time Latency Content" + std::string(61, ' ') +
                  "  Elapsed (CT)              Gap\r\n");

    EXPECT_TRUE(unexpected.Calls().empty());
}

// A report log that cannot be written (here a folder stands in its place): the user is told once, with
// its path, and the rows the pass computed are listed all the same.
TEST_F(TimeAnalysis, ReportLogThatCannotBeWrittenIsSaidOnceAndTheRowsAreListed) {
    Copy("qserver_ta.log");
    ASSERT_EQ(mkdir(InDir("qserver_ta_TA.log").c_str(), 0755), 0);
    EXPECT_EQ(Single("qserver_ta.log"), 21);
    EXPECT_EQ(host_.Rows(), ExpectedRows("qserver_ta.rows"));
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text.Find(("The report log cannot be written:\r\n" + dir_ + "/qserver_ta_TA.log\r\n").c_str()),
              0);
    EXPECT_EQ(host_.LastPadText(), Expected("qserver_ta.pad"));
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTimeAnalysis (TA)");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");

    // A run over two logs says it once for both, and lists both logs' rows.
    CVeltrinAnalysis::ForgetReportLogNotices();
    Copy("qserver_ta2.log");
    ASSERT_EQ(mkdir(InDir("SQLTimeAnalysisAllTreeview_TA.log").c_str(), 0755), 0);
    host_.ClearRecords();
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_ta2.log"), 2);
    EXPECT_EQ(host_.Rows(), ExpectedRows("batch_ta.rows"));
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_GE(host_.Boxes()[0].text.Find("SQLTimeAnalysisAllTreeview_TA.log"), 0);
}

// A report log whose lines cannot be written (a full disk; here the process's file size limit) is not
// left cut short, where "Use Existing" would later read it back as the whole report: it is removed and
// the user told why; the rows are listed. In a run, the later logs write none.
TEST_F(TimeAnalysis, AReportLogWhoseWritesFailIsRemovedAndSaid) {
    Copy("qserver_ta.log");
    Copy("qserver_ta2.log");
    struct Case {
        const char* reportLog;
        std::vector<int32_t> counts;  // of the single pass, or of each log of the run
    };
    for (const Case& c : {Case{"qserver_ta_TA.log", {21}}, Case{"SQLTimeAnalysisAllTreeview_TA.log", {6, 2}}}) {
        SCOPED_TRACE(c.reportLog);
        CVeltrinAnalysis::ForgetReportLogNotices();
        host_.ClearRecords();
        {
            // Files may not grow past 1 KB: the header fits, the rows do not.
            rlimit before{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
            const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{1024, before.rlim_max};
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            if (c.counts.size() == 1) {
                EXPECT_EQ(Single("qserver_ta.log"), c.counts[0]);
            } else {
                StartWholeTreeBatch();
                EXPECT_EQ(Batch("qserver_ta.log"), c.counts[0]);
                ContinueTestSeries();
                EXPECT_EQ(Batch("qserver_ta2.log"), c.counts[1]);
            }
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldSignal);
        }
        EXPECT_EQ(host_.Rows(), ExpectedRows(c.counts.size() == 1 ? "qserver_ta.rows" : "batch_ta.rows"));
        EXPECT_FALSE(Exists(InDir(c.reportLog))) << "a report log cut short is left";
        ASSERT_EQ(host_.Boxes().size(), 1u);
        EXPECT_EQ(host_.Boxes()[0].text.Find(("The report log cannot be written:\r\n" + InDir(c.reportLog) + "\r\n").c_str()), 0);
        EXPECT_GT(host_.Boxes()[0].text.Find("no report log is kept"), 0) << host_.Boxes()[0].text;
        EXPECT_GT(host_.Boxes()[0].text.Find("The file is too large for its file system."), 0)
            << host_.Boxes()[0].text;
        EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    }
}

TEST_F(TimeAnalysis, BatchOverTwoLogsFillsOneListOneReportLogAndOnePad) {
    Copy("qserver_ta.log");
    Copy("qserver_ta2.log");
    Write("SQLTimeAnalysisAllTreeview_TA.log", "left from an earlier report\r\n");
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta.log"), 6);  // five rows; transaction 5 had no time
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_ta2.log"), 2);

    EXPECT_EQ(host_.Rows(), ExpectedRows("batch_ta.rows"));  // the later log's rows first
    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetCaption(), "ANALYZETAALL");
    EXPECT_EQ(list.GetColumnCount(), 10);
    EXPECT_EQ(list.GetColumnWidth(0), 0);
    EXPECT_EQ(list.GetRowColor(0), gxListModel::kNoColor);
    EXPECT_EQ(ReadBytes(InDir("SQLTimeAnalysisAllTreeview_TA.log")),
              Expected("SQLTimeAnalysisAllTreeview_TA.log"));
    EXPECT_EQ(host_.LastPadText(), Expected("batch_ta.pad"));
    // The records count is the list's rows, not the transactions ended (transaction 5 has no row).
    EXPECT_EQ(SeriesRecordCount(), list.GetItemCount());
    EXPECT_EQ(SeriesRecordCount(), 7);

    EXPECT_EQ(host_.PadActivations(), 2);
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 0");
    EXPECT_EQ(host_.LogNameTexts().back(), "");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.StatusTexts().front(), "Processing Time Analysis Report...");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTimeAnalysisAll");
    EXPECT_EQ(Posted(WM_HIGHLIGHTROW), 0);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
}

TEST_F(TimeAnalysis, BatchReportLogKeepsItsHeaderWhateverLogHasTheRows) {
    // First log without a completed transaction time: its request leaves no header-only file behind,
    // and the next request starts the file again with its header.
    Write("notimes.log",
          "2023/05/04 10:00:00.000 | Start X /pt_QClient://C/1\r\n"
          "2023/05/04 10:00:01.000 | End   X\r\n");
    Copy("qserver_ta2.log");
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("notimes.log"), 1);
    EXPECT_FALSE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_ta2.log"), 2);
    std::string expected = Expected("SQLTimeAnalysisAllTreeview_TA.log");
    std::string header = expected.substr(0, expected.find('\n') + 1);
    std::string log2Rows = expected.substr(expected.find("1           1           qserver_ta2.log"));
    EXPECT_EQ(ReadBytes(InDir("SQLTimeAnalysisAllTreeview_TA.log")), header + log2Rows);
    EXPECT_EQ(SeriesRecordCount(), 2);  // notimes.log ended a transaction but gave no row

    // A batch without any row leaves no report log.
    host_.ClearRecords();
    StartWholeTreeBatch();
    Batch("notimes.log");
    ContinueTestSeries();
    Batch("notimes.log");
    EXPECT_FALSE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
}

TEST_F(TimeAnalysis, BatchLogNotAvailableOrMissing) {
    StartWholeTreeBatch();
    view_.m_series.padText = "earlier\r\n";
    EXPECT_EQ(Batch("qserver9 - N/A"), 0);
    const std::string notFound = "Not found when its QBroker log was loaded, not read: " + dir_ + "/qserver9\r\n\r\n";
    EXPECT_EQ(host_.LastPadText(), "earlier\r\n" + notFound);
    EXPECT_TRUE(host_.Boxes().empty());
    EXPECT_EQ(host_.WaitDialogsOpened(), 0);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 10);

    host_.ClearRecords();
    ContinueTestSeries();  // the batch's later logs
    EXPECT_EQ(Batch("missing.log"), 0);
    EXPECT_EQ(host_.WaitDialogsOpened(), 1);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_FALSE(Exists(InDir("SQLTimeAnalysisAllTreeview_TA.log")));
    EXPECT_EQ(SeriesRecordCount(), 0);
    // The run goes on without a word box: the pad names the log it skipped, and the log's pass ends.
    const std::string skipped =
        "Skipped, the log cannot be read: " + dir_ + "/missing.log (No such file or directory)\r\n\r\n";
    EXPECT_EQ(host_.LastPadText(), "earlier\r\n" + notFound + skipped);
    EXPECT_TRUE(host_.Boxes().empty());
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::PerformTimeAnalysisAll");
    Copy("qserver_ta.log");
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    EXPECT_NE(host_.LastPadText().Find(skipped.c_str()), -1);
    EXPECT_EQ(host_.GetList().GetItemCount(), 5);
}

// A tree of QBroker logs from two folders: each log is read beside its own QBroker log (the folder its
// request names), the rows and the report log name a log outside the view's folder by its path, and a log
// the tree marks as not found is named once as such, never opened.
TEST_F(TimeAnalysis, WholeTreeRunReadsEachLogInItsOwnFolder) {
    const std::string other = dir_ + "/second folder";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    {
        std::ofstream out(other + "/qserver_ta.log", std::ios::binary);
        out << ReadBytes(FixturePath("qserver_ta.log"));
    }
    Copy("qserver_ta2.log");
    PublishTestRequest([&](ReportRequest& req) {
        req.baseFolder = other.c_str();  // the first logs lie beside a QBroker log of the other folder
    });
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver9 - N/A"), 0);
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_ta.log"), 6);
    PublishTestRequest([&](ReportRequest& req) {
        req.baseFolder = dir_.c_str();  // then one beside the view's own
    });
    view_.ReceiveRequest();
    EXPECT_EQ(Batch("qserver_ta2.log"), 2);

    EXPECT_TRUE(host_.Boxes().empty());
    EXPECT_EQ(host_.WaitDialogsOpened(), 2);  // the missing log opened nothing
    std::vector<std::string> files;
    for (const auto& row : host_.Rows())
        files.push_back(row[2]);
    const std::vector<std::string> expected = {"qserver_ta2.log",          "qserver_ta2.log",
                                               other + "/qserver_ta.log", other + "/qserver_ta.log",
                                               other + "/qserver_ta.log", other + "/qserver_ta.log",
                                               other + "/qserver_ta.log"};
    EXPECT_EQ(files, expected);
    const std::string report = ReadBytes(InDir("SQLTimeAnalysisAllTreeview_TA.log"));
    EXPECT_NE(report.find(other + "/qserver_ta.log"), std::string::npos);
    const std::string pad = host_.LastPadText().GetString();
    const std::string notFound = "Not found when its QBroker log was loaded, not read: " + other + "/qserver9\r\n";
    EXPECT_NE(pad.find(notFound), std::string::npos);
    EXPECT_EQ(pad.find("qserver9"), pad.rfind("qserver9"));  // named once
    EXPECT_EQ(pad.find("Skipped"), std::string::npos);
    EXPECT_EQ(pad.find("N/A"), std::string::npos);
}

TEST_F(TimeAnalysis, BatchKeepsAUsersShortReportLog) {
    // A two-line file of the user's under the batch report log's name is not a header-only log.
    const std::string mine = "row one\r\nrow two\r\n";
    Write("norows.log", "2023/05/04 10:00:00.000 | nothing to report\r\n");
    for (const char* log : {"missing.log", "norows.log"}) {
        SCOPED_TRACE(log);
        Write("SQLTimeAnalysisAllTreeview_TA.log", mine);
        StartWholeTreeBatch();
        ContinueTestSeries();  // a later request of the batch: the file is not started afresh
        EXPECT_EQ(Batch(log), 0);
        EXPECT_EQ(ReadBytes(InDir("SQLTimeAnalysisAllTreeview_TA.log")), mine);
    }
}

TEST_F(TimeAnalysis, BatchProgressEveryThousandLines) {
    Write("long.log", EveryOtherLine(2500, "2023/05/01 10:00:00.000 | End   X TRANSACTION TIME: 5"));
    Write("short.log", EveryOtherLine(250, "plain"));
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("long.log"), 1250);
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{1000, 2000, 2500}));
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Time Analysis...\n1000 lines processed");
    EXPECT_EQ(host_.RecordsTexts()[1], " Records: 500");

    host_.ClearRecords();
    ContinueTestSeries();
    Batch("short.log");
    EXPECT_EQ(ProgressDone(), std::vector<int32_t>{250});
}

TEST_F(TimeAnalysis, ReportLogNames) {
    struct Case {
        const char* name;
        const char* expected;
    };
    for (const Case& c : {Case{"20230501QServer3.log", "20230501QServer3_TA.log"},
                          Case{"QServer3", "QServer3_TA.log"}, Case{"a.b.log", "a_TA.log"}})
        EXPECT_EQ(ReportLogNameOf(ReportKind::ServerTimeAnalysis, c.name), c.expected) << c.name;

    struct BatchCase {
        const char* docToOpen;
        const char* listKey;
        const char* expected;
    };
    for (const BatchCase& c :
         {BatchCase{"SQLTimeAnalysisAllTreeview", "SQL_ANALYSIS_ALL_TA", "SQLTimeAnalysisAllTreeview_TA.log"},
          BatchCase{"", "20230501QBroker.log_TA", "20230501QBroker_TA.log"},
          BatchCase{"", "QBroker_TA", "QBroker_TA"}})
        EXPECT_EQ(BatchReportLogNameOf(ReportKind::BrokerTimeAnalysis, c.docToOpen, c.listKey), c.expected)
            << c.listKey;
}

// ---- The excerpt of a row's transaction ----

TEST_F(TimeAnalysis, ExcerptRunsFromTheRowsLineToTheEndOfItsTransaction) {
    Copy("qserver_ta.log");
    DWORD before = host_.GetTickCount();
    view_.LoadQServerExcerpt("qserver_ta.log", "4");
    std::string log = ReadBytes(FixturePath("qserver_ta.log"));
    size_t from = 0;
    for (int i = 1; i < 4; ++i)
        from = log.find("\r\n", from) + 2;
    size_t to = log.find("TRANSACTION TIME (msec): 1250\r\n") + strlen("TRANSACTION TIME (msec): 1250\r\n");
    EXPECT_EQ(host_.LastPadText(), log.substr(from, to - from));
    EXPECT_EQ(host_.PadTexts().front(), "");  // the page is cleared first
    EXPECT_EQ(host_.GetTickCount() - before, 100u);
    EXPECT_EQ(host_.OutputBarShows(), 1);

    // The output bar is shown once per view; a number with trailing text still counts.
    view_.LoadQServerExcerpt("qserver_ta.log", "20 rows");
    EXPECT_EQ(host_.OutputBarShows(), 1);
    std::string pad = host_.LastPadText().str();
    EXPECT_EQ(pad.substr(0, 34), "2023/05/01 10:00:18.400 | Start In");
    EXPECT_EQ(std::count(pad.begin(), pad.end(), '\n'), 2);
}

TEST_F(TimeAnalysis, ExcerptEdgeCases) {
    const CString notAvailable = "<N/A> - QServer Log information not available.";
    Copy("qserver_ta.log");
    view_.LoadQServerExcerpt("", "4");
    EXPECT_EQ(host_.LastPadText(), notAvailable);
    EXPECT_EQ(host_.OutputBarShows(), 0);

    view_.LoadQServerExcerpt("qserver_ta.log", "999");
    EXPECT_EQ(host_.LastPadText(), notAvailable);

    host_.ClearRecords();
    view_.LoadQServerExcerpt("missing.log", "1");  // gone since it was loaded: said on the pad
    EXPECT_EQ(host_.PadTexts(),
              (std::vector<CString>{"", ("The log cannot be read:\r\n" + dir_ + "/missing.log\r\nNo such file or directory").c_str()}));

    // Tabs are expanded; "| End" without the blank behind it does not end the excerpt.
    Write("tabs.log", "a\tb\r\nx | End\r\ny | End z\r\nafter\r\n");
    view_.LoadQServerExcerpt("tabs.log", "1");
    EXPECT_EQ(host_.LastPadText(), "a      b\r\nx | End\r\ny | End z\r\n");

    // Where a transaction ends besides its End line: a transaction time wrapped onto a line of its own after
    // the End line is that row's whole excerpt (not the next transaction), and a transaction without an End
    // ends where the next one starts (a stored procedure's trace inside it starts none).
    Write("wrapped.log", "x | Start A\r\ny | End A\r\n\tTRANSACTION TIME: 6\r\nz | Start B\r\nw | End B\r\n");
    Write("noend.log", "x | Start A\r\nsql\r\np PEC_TRACE | Start Calc\r\nz | Start B\r\nw | End B\r\n");
    const struct {
        const char *log, *line, *pad;
    } ends[] = {
        {"wrapped.log", "3", "       TRANSACTION TIME: 6\r\n"},
        {"wrapped.log", "1", "x | Start A\r\ny | End A\r\n"},
        {"noend.log", "1", "x | Start A\r\nsql\r\np PEC_TRACE | Start Calc\r\n"},
        {"noend.log", "2", "sql\r\np PEC_TRACE | Start Calc\r\n"},
        {"noend.log", "4", "z | Start B\r\nw | End B\r\n"},
    };
    for (const auto& c : ends) {
        view_.LoadQServerExcerpt(c.log, c.line);
        EXPECT_EQ(host_.LastPadText(), c.pad) << c.log << " line " << c.line;
    }

    // A log's own letters (Latin-1 here) show as they are; the end is still found.
    Write("latin1.log", "x | Start Caf\xe9\r\ny\tz | End Caf\xe9 TRANSACTION\r\nafter\r\n");
    view_.LoadQServerExcerpt("latin1.log", "1");
    EXPECT_EQ(host_.LastPadText(), "x | Start Caf\xe9\r\ny      z | End Caf\xe9 TRANSACTION\r\n");

    // At most 2,000 lines, then a mark that the excerpt goes on.
    std::string many;
    for (int i = 1; i <= 2100; ++i)
        many += "line " + std::to_string(i) + "\r\n";
    Write("many.log", many);
    view_.LoadQServerExcerpt("many.log", "1");
    std::string pad = host_.LastPadText().str();
    const std::string tail = "line 2000\r\n\r\n    :\r\n    :\r\n    :\r\n";
    ASSERT_GE(pad.size(), tail.size());
    EXPECT_EQ(pad.substr(pad.size() - tail.size()), tail);
    EXPECT_EQ(pad.find("line 2001"), std::string::npos);
}

}  // namespace time_analysis_test

namespace time_analysis_test {

// A start line whose stamp holds no readable time (garbage bytes, a field missing) is no start to measure
// the End from: the time analysis and the itemize say so on the End row instead of measuring from a time
// of 0.
TEST_F(TimeAnalysis, AStartWithoutAReadableTimeGivesTheEndNoElapsedTime) {
    const char* const missing = "Unable to Calculate - Missing StartTime";
    const std::string end =
        "2023/05/02 08:00:02.000 | End NEW_ORDER /pt_QClient://WS1/1 TRANSACTION TIME (msec): 1000\r\n";
    const struct {
        const char* what;
        std::string stamp;
        const char* elapsed;
    } cases[] = {
        {"valid", "2023/05/02 08:00:01.000", "00:00:01 (1000 msec)"},
        {"valid, whole seconds", "2023/05/02 08:00:01", "00:00:01 (1000 msec)"},
        {"control bytes", std::string("\x00\x01\x02", 3), missing},
        {"high bytes", "\xff\xfe\xfd", missing},
        {"no date", "08:00:01.000", missing},
        {"no time", "2023/05/02", missing},
        {"a letter in a field", "2023/05/02 08:0x:01.000", missing},
        {"no such month", "2023/13/02 08:00:01.000", missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("garbage.log", c.stamp + " | Start \xff\xfe NEW_ORDER /pt_QClient://WS1/1\r\n" + end);
        host_.ClearRecords();
        Single("garbage.log");
        ASSERT_EQ(host_.Rows().size(), 2u);
        EXPECT_EQ(host_.Rows()[1][4], c.elapsed);
        host_.ClearRecords();
        view_.PopulateGridQServerItemizeEx("garbage.log", "ROOTITEM", "QSVRITEMIZE", "");
        ASSERT_EQ(host_.Rows().size(), 2u);
        EXPECT_EQ(host_.Rows()[1][3], c.elapsed);
    }
}

}  // namespace time_analysis_test
