#include "tests/analysis/ReportTestSupport.h"
#include "tests/analysis/WrappedTransactionLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "controls/model/gxListModel.h"
#include "platform/base/File.h"
#include "platform/base/MessageBox.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace top20_transactions_test {

using namespace reports;

namespace {
class Top20Transactions : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        view_.SetListKey("20230501QServer1_T20Xact");
        view_.m_csReportType = "TOP20XACT";
        PublishTestRequest([&](ReportRequest& req) { req.docToOpen = "20230501QServer1_T20Xact"; });
    }
};
}  // namespace

// A QBroker series of two QServer logs: one header, the detail lines of both logs in End order, one
// count line, the summaries over both, and one top-20 list; the list by rank with its marker row.
TEST_F(Top20Transactions, SeriesOverTwoLogs) {
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer1.log", "TOP20XACT", true), 31);
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 22);
    EXPECT_EQ(view_.m_series.xactCount, 7);
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 7);

    ExpectGolden(ReadFile(InDir("20230501QServer1_T20Xact.log")), "top20xact_series.golden");

    const Rows expected = {
        {"1", "20230501QServer1.log", "26", "30", "2023/05/01", "08:00:04.000", "08:00:09.005",
         "00:00:05 (5005 msec)", "NewOrder", "QClient", "WS0101"},
        {"2", "20230501QServer2.log", "1", "5", "2023/05/01", "01:00:00 PM", "01:00:02 PM",
         "00:00:02 (2000 msec)", "Delivery", "QClient", "LAB17"},
        {"3", "20230501QServer1.log", "2", "15", "2023/05/01", "08:00:01.000", "08:00:02.250",
         "00:00:01 (1250 msec)", "NewOrder", "QClient", "WS0101"},
        {"4", "20230501QServer2.log", "8", "10", "2023/05/01", "08:20:00.000", "08:20:00.700",
         "00:00:00 (700 msec)", "Logout", "QClient", "OPS-PC4"},
        {"5", "20230501QServer1.log", "16", "25", "2023/05/01", "08:00:03.000", "08:00:03.500",
         "00:00:00 (500 msec)", "Payment", "QClient", "WS0102"},
        {"6", "20230501QServer2.log", "12", "20", "2023/05/01", "08:30:01.000", "08:30:01.070",
         "00:00:00 (70 msec)", "Payment", "QClient", "WS0203"},
        {"7", "20230501QServer2.log", "6", "7", "2023/05/01", "08:10:00.000", "08:10:00.060",
         "00:00:00 (60 msec)", "LoginWithAVeryLongTransactionNameForColumns", "BATCH01", ""},
        {"TOP20LOG", "20230501QServer1_T20Xact.log", "", "", "", "", "", "", "", "", ""},
    };
    EXPECT_EQ(host_.Rows(), expected);
    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetColumnCount(), 11);
    EXPECT_EQ(list.GetColumnName(7), "  Elapsed (CT)  ");
    EXPECT_EQ(list.GetCaption(), "TOP20XACT");
    ASSERT_FALSE(host_.RecordsTexts().empty());
    EXPECT_EQ(host_.RecordsTexts().back(), CString(" Records: 7"));  // the marker row is no record

    // Payment ran 500 msec, then 70 msec in the same second: 70 is the smaller.
    CTransaction payment;
    ASSERT_TRUE(view_.m_aXact.Get("Payment", payment));
    EXPECT_EQ(payment.m_nCount, 2);
    EXPECT_EQ(payment.m_csMinElapsed, "00:00:00 (70 msec)");
    EXPECT_EQ(payment.m_csMaxElapsed, "00:00:00 (500 msec)");
    EXPECT_TRUE(Traced("End CVeltrinView::OnCompileTop20Transx"));
    EXPECT_TRUE(Traced("End CVeltrinView::OnPopulateTop20TransxSummary"));
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_TRUE(host_.Boxes().empty());
}

TEST_F(Top20Transactions, ReportWithoutTransactions) {
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer3.log", "TOP20XACT", true), 2);
    EXPECT_EQ(
        host_.LastPadText(),
        ("\r\n No Data Available in " + InDir("20230501QServer3.log") + " for Itemize Criteria.").c_str());
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "20230501QServer3.log", "TOP20XACT"), 0);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 11);
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);  // no rows, no marker row
    ExpectGolden(ReadFile(InDir("20230501QServer1_T20Xact.log")), "top20xact_empty.golden");
}

TEST_F(Top20Transactions, FailuresAndWaitForUpdate) {
    // The main frame is still opening the view: nothing happens.
    PublishTestRequest([&](ReportRequest& req) {
        req.command = WAIT_FOR_UPDATE;
        req.startsSeries = true;
    });
    EXPECT_EQ(view_.OnCompileTop20Transx(0, 0), 0);
    EXPECT_EQ(host_.Traces().size(), 1u);
    EXPECT_EQ(host_.WaitDialogsOpened(), 0);

    // A missing log in a new series: the old report log is replaced by the header line alone.
    WriteFile(InDir("20230501QServer1_T20Xact.log"), "old report\r\n");
    view_.AddTransaction("Old", "00:00:01 (1000 msec)");
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "missing.log", "TOP20XACT", true), 0);
    std::string log = ReadFile(InDir("20230501QServer1_T20Xact.log"));
    EXPECT_EQ(log.rfind("Filename ", 0), 0u);
    EXPECT_EQ(log.find("\r\n"), log.size() - 2);
    EXPECT_EQ(view_.m_aXact.GetCount(), 0);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");

    // The report log cannot be written (a folder stands in its place): said once, with its path, for
    // the whole series; the logs are read and the transactions listed all the same.
    host_.ClearRecords();
    const std::string reportLog = InDir("20230501QServer1_T20Xact.log");
    std::remove(reportLog.c_str());
    ASSERT_EQ(mkdir(reportLog.c_str(), 0755), 0);
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer1.log", "TOP20XACT", true), 31);
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 22);
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 7);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text.Find(("The report log cannot be written:\r\n" + reportLog + "\r\n").c_str()), 0);
    EXPECT_EQ(host_.GetList().GetItemCount(), 8);  // seven transactions and the marker row
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
}

// The detail lines are written on a thread of their own; a write that fails still gives the message of
// the file's own error, once, and the transactions are listed.
TEST_F(Top20Transactions, ReportLogWriteErrorGivesTheFileErrorMessage) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer1.log", "TOP20XACT", true), 31);
    const std::string log = InDir("20230501QServer1_T20Xact.log");
    ASSERT_EQ(::unlink(log.c_str()), 0);  // the first compile made it
    const CString expected = FullDiskCloseMessage(log);  // what a failing write of that file gives when it is closed
    ASSERT_FALSE(expected.IsEmpty()) << "a write to /dev/full succeeded";
    host_.ClearRecords();
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 22);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, expected);
    EXPECT_EQ(view_.m_series.xactCount, 7);  // the transactions of both logs are counted all the same
}

TEST_F(Top20Transactions, CancelKeepsWhatWasRead) {
    std::string big;
    for (int i = 0; i < 1500; ++i)
        big +=
            "2023/05/01 08:00:00.000 | Start Xact QClient:M:1 Port 1\r\n"
            "2023/05/01 08:00:00.010 | End Xact TRANSACTION TIME (msec): 10\r\n";
    WriteFile(InDir("big.log"), big);
    host_.CancelAtProgress(1);  // at line 1,000
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "big.log", "TOP20XACT", true), 1000);
    EXPECT_EQ(view_.m_series.xactCount, 500);
    EXPECT_TRUE(Traced("End CVeltrinView::OnCompileTop20Transx"));
    ASSERT_FALSE(host_.ProgressCalls().empty());
    EXPECT_EQ(host_.ProgressCalls()[0].text, "big.log...\n1000 lines processed");
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
}

// Short Start lines read their missing fields as empty; client fields split with empty parts dropped.
TEST_F(Top20Transactions, ShortStartLinesAndClientFields) {
    WriteFile(InDir("short.log"),
              "2023/05/01 08:00:00.000 | Start A\r\n"
              "2023/05/01 08:00:00.010 | End A TRANSACTION TIME (msec): 10\r\n"
              "2023/05/01 01:00:00 PM | Start B\r\n"
              "2023/05/01 01:00:00 PM | End B TRANSACTION TIME (msec): 0\r\n"
              "2023/05/01 08:00:01.000 | Start C QClient:://M9//1 Port 1\r\n"
              "2023/05/01 08:00:01.020 | End C TRANSACTION TIME (msec): 20\r\n");
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "short.log", "TOP20XACT", true), 6);
    EXPECT_EQ(view_.m_series.xactCount, 3);
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "short.log", "TOP20XACT"), 3);
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : host_.Rows())
        if (r[0] != "TOP20LOG")
            cells.push_back({r[5], r[8], r[9], r[10]});
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{{"08:00:01.000", "C", "QClient", "M9"},
                                                            {"08:00:00.000", "A", "", ""},
                                                            {"01:00:00 PM", "B", "", ""}}));
}

// A Start line whose stamp holds no readable time gives its transaction no measurable time: it is counted
// and its report line says so, but it is neither ranked (it would lead the list with a time read out of
// garbage) nor timed in the summaries.
TEST_F(Top20Transactions, AStartWithoutAReadableTimeIsNotRanked) {
    const std::string timed =
        "2023/05/02 08:00:05.000 | Start PAYMENT /pt_QClient://WS2/2\r\n"
        "2023/05/02 08:00:05.250 | End PAYMENT /pt_QClient://WS2/2 TRANSACTION TIME (msec): 250\r\n";
    const struct {
        const char* what;
        std::string stamp;
    } cases[] = {
        {"high bytes", "\xff\xfe\xfd"},
        {"control bytes", std::string("\x00\x01\x02", 3)},
        {"no time", "2023/05/02"},
        {"a letter in a field", "2023/05/02 08:0x:01.000"},
        {"no such month", "2023/13/02 08:00:01.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(InDir("garbage.log"),
                  c.stamp + " | Start NEW_ORDER /pt_QClient://WS1/1\r\n" +
                      "2023/05/02 08:00:02.000 | End NEW_ORDER /pt_QClient://WS1/1 TRANSACTION TIME (msec): 1000\r\n" +
                      timed);
        host_.ClearRecords();
        Send(WM_COMPILETOP20XACT, "garbage.log", "TOP20XACT", true);
        EXPECT_EQ(view_.m_series.xactCount, 2);
        EXPECT_EQ(Send(WM_POPULATETOP20XACT, "garbage.log", "TOP20XACT"), 1);
        ASSERT_EQ(host_.Rows().size(), 2u);
        EXPECT_EQ(host_.Rows()[0][7], "00:00:00 (250 msec)");
        EXPECT_EQ(host_.Rows()[0][8], "PAYMENT");
        EXPECT_EQ(view_.m_aXact.GetCount(), 1);  // PAYMENT alone
        const std::string log = ReadFile(InDir("20230501QServer1_T20Xact.log"));
        EXPECT_NE(log.find("Unable to Calculate - Missing StartTime"), std::string::npos) << log;
        EXPECT_NE(log.find("There were 2 transactions."), std::string::npos);
    }
}

// A stored procedure's trace inside a transaction, in either time style, opens none: the row is the
// transaction's, from its own Start line; a trace outside any transaction lets the next End close nothing.
TEST_F(Top20Transactions, ProcedureTracesOpenNoTransaction) {
    WriteFile(InDir("trace.log"),
              "2023/05/02 08:03:19 536 | Start NEW_ORDER /pt_QClient://BATCH01/29498\r\n"
              "2023/05/02 08:03:20 212 PEC_TRACE | Start CalcOrderTotal\r\n"
              "2023/05/02 08:03:20 214 PEC_TRACE | Return CalcOrderTotal rc=0 (2 msec)\r\n"
              "2023/05/02 08:03:29 561 | End NEW_ORDER /pt_QClient://BATCH01/29498 TRANSACTION TIME (msec): 10025\r\n"
              "2023/05/02 08:01:35.000 | Start PAYMENT QClient://WS01/7\r\n"
              "2023/05/02 08:01:35.584 PEC_TRACE | Start CalcOrderTotal\r\n"
              "2023/05/02 08:01:35.700 | End PAYMENT QClient://WS01/7 TRANSACTION TIME (msec): 700\r\n"
              "2023/05/02 08:01:36.000 PEC_TRACE | Start CalcOrderTotal\r\n"
              "2023/05/02 08:01:36.100 | End CalcOrderTotal X TRANSACTION TIME (msec): 100\r\n");
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "trace.log", "TOP20XACT", true), 9);
    EXPECT_EQ(view_.m_series.xactCount, 2);
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "trace.log", "TOP20XACT"), 2);
    std::vector<std::vector<std::string>> cells;
    for (const auto& r : host_.Rows())
        if (r[0] != "TOP20LOG")
            cells.push_back({r[2], r[3], r[5], r[7], r[8], r[9], r[10]});
    EXPECT_EQ(cells, (std::vector<std::vector<std::string>>{
                         {"1", "4", "08:03:19 536", "00:00:10 (10025 msec)", "NEW_ORDER", "pt_QClient", "BATCH01"},
                         {"5", "7", "08:01:35.000", "00:00:00 (700 msec)", "PAYMENT", "QClient", "WS01"}}));
}

// An End line too short to hold its transaction time closes its transaction when the time stands wrapped
// on the next line, without a stamp: the row ends at the End line, with its time. Without such a line the
// transaction stays open, and a stampless time line after anything else closes nothing.
TEST_F(Top20Transactions, AWrappedTransactionTimeClosesAtItsEndLine) {
    using namespace wrapped_log;
    struct Case {
        const char* what;
        std::string log;
        std::vector<std::vector<std::string>> rows;  // start row, end row, start, end, elapsed, transaction
    } cases[] = {
        {"wrapped after its End", kStart + kEnd + kTime + kNext,
         {{"4", "5", "10:00:05.000", "10:00:05.020", "00:00:00 (20 msec)", "B"},
          {"1", "2", "10:00:00.000", "10:00:00.015", "00:00:00 (15 msec)", "A"}}},
        {"a day-half word", "2023/05/01 01:00:00 PM | Start A /pt_QClient://M1/1\r\n"
                            "2023/05/01 01:00:02 PM | End A /pt_QClient://M1/1\r\n" + kTime,
         {{"1", "2", "01:00:00 PM", "01:00:02 PM", "00:00:02 (2000 msec)", "A"}}},
        {"a line between", kStart + kEnd + "-- SEND OK\r\n" + kTime + kNext,
         {{"5", "6", "10:00:05.000", "10:00:05.020", "00:00:00 (20 msec)", "B"}}},
        {"after a Start line", kStart + kTime, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host_.ClearRecords();
        WriteFile(InDir("wrapped.log"), c.log);
        Send(WM_COMPILETOP20XACT, "wrapped.log", "TOP20XACT", true);
        EXPECT_EQ(view_.m_series.xactCount, (int)c.rows.size());
        Send(WM_POPULATETOP20XACT, "wrapped.log", "TOP20XACT");
        std::vector<std::vector<std::string>> rows;
        for (const auto& r : host_.Rows())
            if (r[0] != "TOP20LOG")
                rows.push_back({r[2], r[3], r[5], r[6], r[7], r[8]});
        EXPECT_EQ(rows, c.rows);
        // One detail line in the report log for each row.
        std::string log = ReadFile(InDir("20230501QServer1_T20Xact.log"));
        log.resize(std::min(log.size(), log.find("There were")));
        size_t details = 0;
        for (size_t at = log.find("\nwrapped.log "); at != std::string::npos; at = log.find("\nwrapped.log ", at + 1))
            ++details;
        EXPECT_EQ(details, c.rows.size());
    }
}

// A cancelled top-20 run, of transactions or of SQL statements, keeps no report log that "Use Existing"
// could offer as finished: the log goes, the run's later logs are not read, and its list shows the rows
// read so far with the pad and status saying it is incomplete.
TEST_F(Top20Transactions, ACancelledRunKeepsNoReportLog) {
    std::string big;
    for (int i = 0; i < 600; ++i)
        big +=
            "2023/05/01 08:00:00.000 | Start Xact QClient:M:1 Port 1\r\n"
            "-- START: 0x1 2023/05/01 08:00:00.000 Cursor 1\r\n"
            "SELECT 1\r\n"
            "-- END: 0x1 2023/05/01 08:00:00.005 **** SQL Milliseconds: 5\r\n"
            "2023/05/01 08:00:00.010 | End Xact TRANSACTION TIME (msec): 10\r\n";
    WriteFile(InDir("big.log"), big);
    struct Case {
        UINT compile, populate;
        const char* doc;
        const char* marker;
    };
    for (const Case& c : {Case{WM_COMPILETOP20XACT, WM_POPULATETOP20XACT, "20230501QServer1_T20Xact", "TOP20LOG"},
                          Case{WM_COMPILETOP20SQL, WM_POPULATETOP20SQL, "TOP20_SQL_ALL", "TOP20LOG"}}) {
        SCOPED_TRACE(c.doc);
        host_.ClearRecords();
        PublishTestRequest([&](ReportRequest& req) { req.docToOpen = c.doc; });
        view_.SetListKey(c.doc);
        const std::string reportLog = InDir(std::string(c.doc) + ".log");
        host_.CancelAtProgress(1);  // at line 1,000
        EXPECT_EQ(Send(c.compile, "big.log", "TOP20", true), 1000);
        EXPECT_NE(access(reportLog.c_str(), F_OK), 0);
        host_.CancelAtProgress(0);
        EXPECT_EQ(Send(c.compile, "20230501QServer1.log", "TOP20"), 0);  // the run's next log: not read
        EXPECT_EQ(Send(c.populate, "20230501QServer1.log", "TOP20"), 20);  // of the 200 read
        EXPECT_NE(access(reportLog.c_str(), F_OK), 0);
        ASSERT_EQ(host_.Rows().size(), 20u);  // no marker row: there is no report log to open
        EXPECT_NE(host_.Rows().back()[0], c.marker);
        EXPECT_EQ(host_.LastPadText(), ("\r\n\r\nCancelled at line 1000 of " + InDir("big.log") +
                                        ": the list holds only the rows before it.\r\nThe incomplete report "
                                        "log was removed.\r\n")
                                           .c_str());
        EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");

        // The next run is whole again, and keeps its log.
        EXPECT_GT(Send(c.compile, "20230501QServer1.log", "TOP20", true), 0);
        EXPECT_GT(Send(c.populate, "20230501QServer1.log", "TOP20"), 1);
        EXPECT_EQ(access(reportLog.c_str(), F_OK), 0);
        EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    }
}

// A log of a top-20 run gone since loading: the run goes on with the others, and its list step names
// the skipped log in one message, said once for both halves of the run.
TEST_F(Top20Transactions, ARunSkipsALogItCannotReadAndNamesIt) {
    CVeltrinAnalysis::ForgetReportLogNotices();
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer1.log", "TOP20XACT", true), 31);
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "gone.log", "TOP20XACT"), 0);
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::OnCompileTop20Transx");
    EXPECT_EQ(Send(WM_COMPILETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 22);
    EXPECT_TRUE(host_.Boxes().empty());  // nothing stops the run
    EXPECT_EQ(Send(WM_POPULATETOP20XACT, "20230501QServer2.log", "TOP20XACT"), 7);
    const CString said = ("These logs cannot be read and were skipped:\r\n" + InDir("gone.log") +
                          " (No such file or directory)")
                             .c_str();
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, said);

    // The run's SQL half skips it too, without saying it again.
    view_.SetListKey("TOP20_SQL_ALL");
    PublishTestRequest([&](ReportRequest& req) { req.docToOpen = view_.m_csListKey; });
    EXPECT_EQ(Send(WM_COMPILETOP20SQL, "20230501QServer1.log", "TOP20SQL", true), 31);
    EXPECT_EQ(Send(WM_COMPILETOP20SQL, "gone.log", "TOP20SQL"), 0);
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::OnCompileTop20SQL");
    EXPECT_GT(Send(WM_POPULATETOP20SQL, "20230501QServer1.log", "TOP20SQL"), 0);
    EXPECT_EQ(host_.Boxes().size(), 1u);
    // A later command says it again.
    CVeltrinAnalysis::ForgetReportLogNotices();
    EXPECT_EQ(Send(WM_COMPILETOP20SQL, "gone.log", "TOP20SQL", true), 0);
    Send(WM_POPULATETOP20SQL, "gone.log", "TOP20SQL");
    ASSERT_EQ(host_.Boxes().size(), 2u);
    EXPECT_EQ(host_.Boxes()[1].text, said);
}

// A tree of QBroker logs from two folders: each log is read beside its own QBroker log, the rows and
// report logs name a log outside the view's folder by its path, and a log the tree marks as not found is
// named once as such for both halves, never opened as a file.
TEST_F(Top20Transactions, ARunReadsEachLogInItsOwnFolderAndPassesOverMissingOnes) {
    CVeltrinAnalysis::ForgetReportLogNotices();
    const std::string other = dir_ + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(rename(InDir("20230501QServer2.log").c_str(), (other + "/20230501QServer2.log").c_str()), 0);
    const std::string moved = other + "/20230501QServer2.log";
    const CString said = ("These logs were not found when their QBroker log was loaded and were passed over:\r\n" +
                          other + "/20230501QServer3")
                             .c_str();
    struct Half {
        UINT compile, populate;
        const char* doc;
        int fileColumn;
    };
    for (const Half& h : {Half{WM_COMPILETOP20XACT, WM_POPULATETOP20XACT, "TOP20_XACT_ALL", 1},
                          Half{WM_COMPILETOP20SQL, WM_POPULATETOP20SQL, "TOP20_SQL_ALL", 1}}) {
        SCOPED_TRACE(h.doc);
        PublishTestRequest([&](ReportRequest& req) {
            view_.SetListKey(h.doc);
            req.docToOpen = view_.m_csListKey;
            req.baseFolder = dir_.c_str();
        });
        EXPECT_EQ(Send(h.compile, "20230501QServer1.log", "TOP20", true), 31);
        PublishTestRequest([&](ReportRequest& req) { req.baseFolder = other.c_str(); });
        EXPECT_EQ(Send(h.compile, "20230501QServer3 - N/A", "TOP20"), 0);
        EXPECT_EQ(Send(h.compile, "20230501QServer2.log", "TOP20"), 22);
        EXPECT_GT(Send(h.populate, "20230501QServer2.log", "TOP20"), 0);
        ASSERT_EQ(host_.Boxes().size(), 1u);  // said once, for both halves
        EXPECT_EQ(host_.Boxes()[0].text, said);
        bool listed = false;
        for (const auto& row : host_.Rows())
            listed = listed || row[h.fileColumn] == moved;
        EXPECT_TRUE(listed);
        EXPECT_NE(ReadFile(InDir(std::string(h.doc) + ".log")).find(moved), std::string::npos);
    }
    for (const CString& trace : host_.Traces())
        EXPECT_EQ(trace.Find("N/A (No such file"), -1) << trace.GetString();
}

// A Cancel while the full bar stands after a log's last line (the pass's last progress call) stops the
// run: no later log is read, and the tree learns that the run was cancelled (so that a top-20 does not start
// its SQL half). The report of the logs read is whole: listed and kept as any whole report, until a later
// log of the run goes unread; then the report log goes and the list says it is incomplete.
TEST_F(Top20Transactions, ACancelWhileTheFullBarStandsStopsTheRun) {
    struct Case {
        UINT compile, populate;
        const char* doc;
    };
    for (const Case& c : {Case{WM_COMPILETOP20XACT, WM_POPULATETOP20XACT, "TOP20_XACT_ALL"},
                          Case{WM_COMPILETOP20SQL, WM_POPULATETOP20SQL, "TOP20_SQL_ALL"}}) {
        for (const bool laterLog : {false, true}) {
            SCOPED_TRACE(std::string(c.doc) + (laterLog ? ", a later log passed over" : ", its last log"));
            view_.SetListKey(c.doc);
            PublishTestRequest([&](ReportRequest& req) { req.docToOpen = view_.m_csListKey; });
            const std::string reportLog = InDir(std::string(c.doc) + ".log");
            host_.ClearRecords();
            EXPECT_GT(Send(c.compile, "20230501QServer1.log", "TOP20", true), 0);
            const int calls = (int)host_.ProgressCalls().size();
            ASSERT_GT(calls, 0);
            EXPECT_EQ(g_bRunCancelled, 0);
            EXPECT_GT(Send(c.populate, "20230501QServer1.log", "TOP20"), 0);
            const std::string whole = ReadFile(reportLog);
            const auto wholeRows = host_.Rows();

            host_.ClearRecords();
            host_.CancelAtProgress(calls);  // the last one: the full bar
            EXPECT_EQ(Send(c.compile, "20230501QServer1.log", "TOP20", true), 31);
            host_.CancelAtProgress(0);
            EXPECT_EQ(g_bRunCancelled, 1);
            EXPECT_EQ(access(reportLog.c_str(), F_OK), 0);
            if (laterLog)
                EXPECT_EQ(Send(c.compile, "20230501QServer2.log", "TOP20"), 0);  // not read
            EXPECT_GT(Send(c.populate, "20230501QServer1.log", "TOP20"), 0);
            const std::string note = "\r\n\r\nCancelled at the end of " + InDir("20230501QServer1.log") +
                                     ": no later log of the run was read.\r\n";
            if (laterLog) {
                EXPECT_NE(access(reportLog.c_str(), F_OK), 0);
                EXPECT_NE(host_.Rows().back()[0], "TOP20LOG");
                EXPECT_EQ(host_.LastPadText(),
                          (note.substr(0, note.size() - 2) + "\r\nThe incomplete report log was removed.\r\n")
                              .c_str());
                EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
            } else {
                EXPECT_EQ(ReadFile(reportLog), whole);
                EXPECT_EQ(host_.Rows(), wholeRows);
                EXPECT_EQ(host_.Rows().back()[0], "TOP20LOG");
                EXPECT_EQ(host_.LastPadText(), note.c_str());
                EXPECT_EQ(host_.StatusTexts().back(), "Ready");
            }
            g_bRunCancelled = 0;
        }
    }
}

}  // namespace top20_transactions_test
