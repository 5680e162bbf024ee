/*
 * Tests the TIC integrity check over QServer logs, for one log at a time and for a batch run over
 * several logs. The fixture supplies the view under test (`view_`), a recording host (`host_`) and
 * helpers to place logs and compare results. `Single` calls the one-log pass directly. A batch is
 * started by `StartWholeTreeBatch`, continued with `ContinueTestSeries`, and each of its logs goes
 * through `Batch`. Each test checks the returned count of starts left without an end, then the
 * listed rows, the pad text, the report log beside the log, and the status, progress and trace
 * texts the host recorded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "QServerLogFixture.h"
#include "core/PrivateMessages.h"
#include "controls/model/gxListModel.h"

namespace {
// Expected pad texts; the no-SQL note follows either the error or the clean text when a log held
// no SQL lines.
const char kErrorsFound[] = "Integrity Check:  There were errors found.\r\n\r\n";
const char kNoErrors[] = "No Errors found.";
const char kNoSqlNote[] = "\r\nNo SQL data found, suspect QServer logging level < 4.\r\n\r\n";

class IntegrityCheck : public QServerLogFixture {
protected:
    // Returns the number of starts found without a matching end; the rows go to the host's list
    // captioned "ANALYZETIC".
    int32_t Single(const char* name) { return view_.PerformTICAnalysis(name, "ROOTITEM", "ANALYZETIC"); }
    // One request of a run over several logs, received as the dispatcher receives it.
    int32_t Batch(const char* name) {
        view_.ReceiveRequest();
        return view_.PerformTICAnalysisAll(name, "SUBITEM", "ANALYZETICALL");
    }
    // Publishes the request that opens a whole-tree batch; later requests of the same batch are
    // marked with `ContinueTestSeries`, which keeps the batch report log from being started
    // afresh.
    void StartWholeTreeBatch() {
        PublishTestRequest([&](ReportRequest& req) {
            req.docToOpen = "TICAnalysisAllTreeview";
            req.listKey = "SQL_ANALYSIS_ALL_TIC";
            req.startsSeries = true;
        });
    }
};
}  // namespace

// 17 lines stay below the first progress step, so progress is reported once, at the end; every row
// gets the same light background and one row highlight is posted.
TEST_F(IntegrityCheck, SinglePassListsEveryStartLeftOpen) {
    Copy("qserver_tic.log");
    EXPECT_EQ(Single("qserver_tic.log"), 3);

    EXPECT_EQ(host_.Rows(), ExpectedRows("qserver_tic.rows"));
    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetCaption(), "ANALYZETIC");
    EXPECT_EQ(list.GetColumnCount(), 4);
    for (int r = 0; r < list.GetItemCount(); ++r)
        EXPECT_EQ(list.GetRowColor(r), (COLORREF)0xF9F7F0) << r;
    EXPECT_EQ(ReadBytes(InDir("qserver_tic_TIC.log")), Expected("qserver_tic_TIC.log"));
    EXPECT_EQ(host_.LastPadText(), kErrorsFound);

    EXPECT_EQ(host_.Traces().front(), "Start CVeltrinView::PerformTICAnalysis");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTICAnalysis");
    EXPECT_EQ(host_.StatusTexts(), (std::vector<CString>{"Processing TIC Analysis Report...", "Ready"}));
    EXPECT_EQ(host_.WaitTexts().front(), "Analyzing QServer Content...");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 3");
    EXPECT_EQ(ProgressDone(), std::vector<int32_t>{17});
    EXPECT_EQ(Posted(WM_HIGHLIGHTROW), 1);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
}

// The report log `<name>_TIC.log` is written only when errors are found, and the pad note on
// missing SQL is added whatever the error count.
TEST_F(IntegrityCheck, PadTextAndReportLogByOutcome) {
    Copy("qserver_ta2.log");    // clean, with SQL
    Copy("qserver_nosql.log");  // a transaction error, no SQL
    Write("quiet.log",
          "2023/05/03 07:00:00.000 | Start A\r\n2023/05/03 07:00:01.000 | End A TRANSACTION TIME: 1\r\n");
    struct Case {
        const char* log;
        int32_t errors;
        std::string pad;
        const char* report;
    };
    const Case cases[] = {
        {"qserver_ta2.log", 0, kNoErrors, "qserver_ta2_TIC.log"},
        {"qserver_nosql.log", 1, std::string(kErrorsFound) + kNoSqlNote, "qserver_nosql_TIC.log"},
        {"quiet.log", 0, std::string(kNoErrors) + kNoSqlNote, "quiet_TIC.log"},
    };
    for (const Case& c : cases) {
        // Cleared per case so the pad text and messages checked belong to that case's pass alone.
        host_.ClearRecords();
        EXPECT_EQ(Single(c.log), c.errors) << c.log;
        EXPECT_EQ(host_.LastPadText(), c.pad) << c.log;
        EXPECT_EQ(Exists(InDir(c.report)), c.errors > 0) << c.log;
    }
}

// Only `"| Start"` with one blank counts as a tag: a tab counts when it expands to exactly one
// blank, and a control byte or a byte above 126 just after the bar is blanked into that one blank;
// `"|Start"` on its own is no tag.
TEST_F(IntegrityCheck, TagsAreFoundAfterTabsAndControlBytesAreBlanked) {
    // Each line twice: a start tag reports the start before it.
    struct Case {
        std::string line;
        bool start;
    };
    const Case cases[] = {
        {"12345|\tStart X", true},  // six columns, then a tab that expands to one blank
        {"1234|\tStart X", false},  // a tab of two blanks
        {"2023/05/01 10:00:00 |\x01Start X", true},
        {"abcdefghijklmnop|\x7fStart", true},
        {"|\xe9Start", true},
        {"0123456789ABCDEF|\xe9Start Y", true},
        {"0123456789ABCDEF|Start Y", false},
    };
    for (const Case& c : cases) {
        host_.ClearRecords();
        Write("bytes.log", c.line + "\r\n" + c.line + "\r\n");
        // The second start is still open at the end of the log and is not counted, hence 1 and not
        // 2.
        EXPECT_EQ(Single("bytes.log"), c.start ? 1 : 0) << c.line;
        Rows expected;
        if (c.start)
            expected = {{"1", "1", "| START", "No '| End' Transaction tag found"}};
        EXPECT_EQ(host_.Rows(), expected) << c.line;
    }
}

TEST_F(IntegrityCheck, ProgressShowsTheLineNumber) {
    // 1250 starts, each reported by the next one, the last left uncounted: 1249. With 2500 lines
    // the progress step is 1000, and the last value is the line count.
    Write("long.log", EveryOtherLine(2500, "x -- START: y"));
    EXPECT_EQ(Single("long.log"), 1249);
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{1000, 2000, 2500}));
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Analyzing TIC...\n1000 lines processed");
    // In the single pass the records text at the first step shows the lines read, 1000, not the
    // rows listed.
    EXPECT_EQ(host_.RecordsTexts()[1], " Records: 1000");

    host_.ClearRecords();
    // With 250 lines the step is 100 instead, again ending at the line count.
    Write("short.log", EveryOtherLine(250, "plain"));
    Single("short.log");
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{100, 200, 250}));
}

TEST_F(IntegrityCheck, SinglePassFailures) {
    // A name ending in `" - N/A"` is not opened: one box shows the full path, and the frame is
    // told through `WM_LOGNOTAVAILABLE`.
    EXPECT_EQ(Single("qserver9.log - N/A"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This file is not available!\r\n" + dir_ + "/qserver9.log - N/A");
    EXPECT_EQ(Posted(WM_LOGNOTAVAILABLE), 1);

    host_.ClearRecords();
    // An unreadable log aborts the pass with the system's error text, yet the report log is
    // already created holding only its header.
    EXPECT_EQ(Single("missing.log"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "The log cannot be read:\r\n" + dir_ + "/missing.log\r\nNo such file or directory");
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::PerformTICAnalysis");
    EXPECT_EQ(ReadBytes(InDir("missing_TIC.log")),
              "Records     Line        Tag                       ErrorType\r\n");

    // The report log cannot be written: said once with its path; the errors are listed all the same.
    host_.ClearRecords();
    Copy("qserver_tic.log");
    // A folder under the report log's name makes writing it fail; the rows must still be listed
    // and only one box raised.
    ASSERT_EQ(mkdir(InDir("qserver_tic_TIC.log").c_str(), 0755), 0);
    EXPECT_GT(Single("qserver_tic.log"), 0);
    EXPECT_GT(host_.GetList().GetItemCount(), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text.Find(("The report log cannot be written:\r\n" + InDir("qserver_tic_TIC.log")).c_str()),
              0);
}

// Two logs in one batch: the return is per log, while the series count adds them, 3 + 1 = 4. A
// leftover report log under the batch name exists beforehand and the result must still equal the
// expected file.
TEST_F(IntegrityCheck, BatchOverTwoLogs) {
    Copy("qserver_tic.log");
    Copy("qserver_tic2.log");
    Write("TICAnalysisAllTreeview_TIC.log", "left from an earlier report\r\n");
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_tic.log"), 3);
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_tic2.log"), 1);

    EXPECT_EQ(host_.Rows(), ExpectedRows("batch_tic.rows"));  // the later log's rows first
    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetCaption(), "ANALYZETICALL");
    // The batch list has one more column than the single pass, holding the log's name, and its
    // rows are not coloured.
    EXPECT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetRowColor(0), gxListModel::kNoColor);
    EXPECT_EQ(ReadBytes(InDir("TICAnalysisAllTreeview_TIC.log")), Expected("TICAnalysisAllTreeview_TIC.log"));
    EXPECT_EQ(host_.LastPadText(), kErrorsFound);
    EXPECT_EQ(view_.m_series.padText, kErrorsFound);  // each log's text replaces the path it began with
    EXPECT_EQ(SeriesRecordCount(), 4);

    // One pad activation per request. At the end the records text reads 0 and the log name is
    // cleared, and no row is highlighted.
    EXPECT_EQ(host_.PadActivations(), 2);
    EXPECT_EQ(host_.StatusTexts().front(), "Processing Time Analysis Report...");
    EXPECT_EQ(host_.WaitTexts().front(), "Itemizing QServer Content...");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 0");
    EXPECT_EQ(host_.LogNameTexts().back(), "");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PerformTICAnalysisAll");
    EXPECT_EQ(Posted(WM_HIGHLIGHTROW), 0);
}

// The batch report log is created only by the first log with errors, and then it starts with the
// header.
TEST_F(IntegrityCheck, BatchReportLogKeepsItsHeaderWhateverLogHasTheErrors) {
    Copy("qserver_ta2.log");
    Copy("qserver_nosql.log");
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("qserver_ta2.log"), 0);
    EXPECT_EQ(host_.LastPadText(), kNoErrors);
    EXPECT_FALSE(Exists(InDir("TICAnalysisAllTreeview_TIC.log")));
    ContinueTestSeries();
    EXPECT_EQ(Batch("qserver_nosql.log"), 1);
    EXPECT_EQ(host_.LastPadText(), std::string(kErrorsFound) + kNoSqlNote);
    // Column widths 10, 10, 48 and 24; the 48-wide column is the log file, absent from the
    // single-pass header.
    const char* format = "%-10s  %-10s  %-48s  %-24s  %s\r\n";
    EXPECT_EQ(ReadBytes(InDir("TICAnalysisAllTreeview_TIC.log")),
              FormatString(format, "Records", "Line", "File", "Tag", "ErrorType") +
                  FormatString(format, "1", "1", "qserver_nosql.log", "| START",
                               "No '| End' Transaction tag found"));
}

TEST_F(IntegrityCheck, BatchLogNotAvailableOrMissing) {
    StartWholeTreeBatch();
    // In a batch the unavailable log raises no box and opens no wait dialog; the pad names the
    // path without its `" - N/A"` suffix.
    EXPECT_EQ(Batch("qserver9 - N/A"), 0);
    const std::string notFound = "Not found when its QBroker log was loaded, not read: " + dir_ + "/qserver9\r\n";
    EXPECT_EQ(host_.LastPadText(), notFound + "\r\n");
    EXPECT_TRUE(host_.Boxes().empty());
    EXPECT_EQ(host_.WaitDialogsOpened(), 0);

    ContinueTestSeries();  // the batch's later logs
    // A log that cannot be read is skipped with a pad note instead of a box, and the pass ends
    // with the Abort trace.
    EXPECT_EQ(Batch("missing.log"), 0);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_FALSE(Exists(InDir("TICAnalysisAllTreeview_TIC.log")));
    // The run goes on without a word box; the pad names the log it skipped, after each later log too.
    const std::string skipped =
        "Skipped, the log cannot be read: " + dir_ + "/missing.log (No such file or directory)\r\n";
    EXPECT_NE(host_.LastPadText().Find(skipped.c_str()), -1);
    EXPECT_TRUE(host_.Boxes().empty());
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::PerformTICAnalysisAll");
    Copy("qserver_tic.log");
    // Both notes stay in the pad after a later log's results replace the rest of its text.
    EXPECT_GT(Batch("qserver_tic.log"), 0);
    EXPECT_NE(host_.LastPadText().Find(skipped.c_str()), -1);
    EXPECT_NE(host_.LastPadText().Find(notFound.c_str()), -1);  // named once, kept after later logs

    // A log beside a QBroker log of another folder is read there, and its rows name it by its path.
    const std::string other = dir_ + "/other";
    // The log is moved under another folder, and that folder is published as the request's base
    // folder.
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(rename(InDir("qserver_tic.log").c_str(), (other + "/qserver_tic.log").c_str()), 0);
    PublishTestRequest([&](ReportRequest& req) { req.baseFolder = other.c_str(); });
    StartWholeTreeBatch();
    // Read from the other folder, each row's file column carries the full path, and so does the
    // report log.
    EXPECT_EQ(Batch("qserver_tic.log"), 3);
    ASSERT_EQ(host_.GetList().GetItemCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(host_.GetList().GetItemText(r, 2), CString((other + "/qserver_tic.log").c_str())) << r;
    EXPECT_NE(ReadBytes(InDir("TICAnalysisAllTreeview_TIC.log")).find(other + "/qserver_tic.log"), std::string::npos);
}

// A report log that is not just the header must survive a batch request that adds no rows, whether
// the log is missing or simply clean.
TEST_F(IntegrityCheck, BatchKeepsAUsersShortReportLog) {
    // A two-line file of the user's under the batch report log's name is not a header-only log.
    const std::string mine = "row one\r\nrow two\r\n";
    Write("norows.log", "2023/05/04 10:00:00.000 | nothing to report\r\n");
    for (const char* log : {"missing.log", "norows.log"}) {
        SCOPED_TRACE(log);
        Write("TICAnalysisAllTreeview_TIC.log", mine);
        StartWholeTreeBatch();
        ContinueTestSeries();  // a later request of the batch: the file is not started afresh
        // `ContinueTestSeries` makes this a later request of the series, so the file must not be
        // recreated.
        EXPECT_EQ(Batch(log), 0);
        EXPECT_EQ(ReadBytes(InDir("TICAnalysisAllTreeview_TIC.log")), mine);
    }
}

TEST_F(IntegrityCheck, BatchProgressEveryThousandLines) {
    // In a batch the records text at the first step is the rows so far: 500 starts in 1000 lines,
    // the last still open, give 499.
    Write("long.log", EveryOtherLine(2500, "| Start"));
    StartWholeTreeBatch();
    EXPECT_EQ(Batch("long.log"), 1249);
    EXPECT_EQ(ProgressDone(), (std::vector<int32_t>{1000, 2000, 2500}));
    EXPECT_EQ(host_.ProgressCalls()[0].text, "TIC Analysis...\n1000 lines processed");
    EXPECT_EQ(host_.RecordsTexts()[1], " Records: 499");
}
