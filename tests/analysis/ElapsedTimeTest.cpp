#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "platform/base/MessageBox.h"
#include "tests/analysis/ImportTestSupport.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace elapsed_time_test {

using importtest::Fixture;
using importtest::WriteFile;

namespace {
const char kServerLog[] = "20090131QServer1.log";
const std::vector<std::string> kCMCaptions = {
    " Records ",     " ClientMachine ", " Transaction ",      " Date ",        " Time ",
    " ElapsedTime ", " QBroker Line ",  " QServer Filename ", " QServerLine ", " TID "};

// One client-machine row: records, transaction, time, TID and the QServer log it names.
std::vector<std::string> CMRow(int records, const std::string& transaction, const std::string& time,
                               const std::string& tid, const std::string& log = kServerLog) {
    return {std::to_string(records), "WS01", transaction, "2009/01/31", time, "",
            "broker.log: 1",         log,    "",          tid};
}

class ElapsedTime : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir_ / kServerLog, Fixture(std::string("stats/") + kServerLog));
        view_.m_csBaseFolder = dir_.Path().c_str();
        view_.SetListKey("STATS_CM1");
        host_.SetDeliverer([this](const CRecordingHost::Posted& p) {
            if (p.message != WM_ELAPSEDTIMERESULT)
                return;
            sent_.push_back(reinterpret_cast<const char*>(p.lParam));
            view_.OnThreadElapsedResult(p.wParam, p.lParam);
        });
    }
    void TearDown() override {
        view_.StopWorkerThreads();
        EXPECT_EQ(CVeltrinAnalysis::LiveResultBuffers(), 0);
    }
    std::string Cell(int row, int col) { return host_.GetList().GetItemText(row, col).str(); }

    importtest::TempFolder dir_;
    CRecordingHost host_;
    CVeltrinAnalysis view_{&host_};
    std::vector<std::string> sent_;  // result texts in the order the view received them
};
}  // namespace

TEST_F(ElapsedTime, LookupFindsStartAndEnd) {
    struct Case {
        const char* transaction;
        const char* tid;
        const char* time;
        const char* elapsed;
        const char* line;
    };
    const Case cases[] = {
        {"login", "//ws01/1111(1)", "10:00:01", "00:00:02 (2250 msec)", "3"},  // an earlier End is ignored
        // Another start before any End: that End is another transaction's, and this one has no time.
        {"PAYMENT", "//ws01/1111(1)", "10:00:11", "N/A", "6"},
        {"PAYMENT", "//ws01/1111(2)", "10:00:11", "00:00:00 (500 msec)", "7"},  // the second candidate
        {"PAYMENT", "//ws01/1111#4", "10:00:11", "N/A", "6"},
        {"REPORT", "//ws01/1111(1)", "10:02:00", "N/A", "11"},
        {"AUDIT", "//ws01/1111(1)", "10:04:00", "N/A", "14"},                     // no end line
        {"CLOCK", "//ws01/1111(1)", "10:03:00", "00:00:00 (0 msec)", "12"},       // an end before the start
        {"LOGIN", "//ws05/5555(1)", "10:00:59", "N/A", ""},                       // no start line
    };
    for (const Case& c : cases) {
        CString line;
        CString elapsed =
            CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", dir_.Path().c_str(), kServerLog,
                                                   c.transaction, c.tid, "2009/01/31", c.time, line);
        EXPECT_EQ(elapsed, c.elapsed) << c.transaction << " " << c.tid;
        EXPECT_EQ(line, c.line) << c.transaction << " " << c.tid;
    }
    EXPECT_TRUE(sent_.empty());

    // Empty inputs, a missing log and one marked " - N/A".
    CString line;
    host_.ClearRecords();
    EXPECT_EQ(CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", dir_.Path().c_str(), kServerLog,
                                                     "", "//ws01/1111(1)", "2009/01/31", "10:00:01", line),
              "N/A");
    EXPECT_EQ(host_.Traces(), (std::vector<CString>{"Start CVeltrinView::ThreadGetElapsedTime",
                                                    "Abort CVeltrinView::ThreadGetElapsedTime"}));
    for (const char* log : {"missing.log", "20090131QServer2 - N/A.log"})
        EXPECT_EQ(
            CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", dir_.Path().c_str(), log, "login",
                                                   "//ws01/1111(1)", "2009/01/31", "10:00:01", line),
            "N/A");
}

TEST_F(ElapsedTime, RetryTimeCarries) {
    const std::pair<const char*, const char*> cases[] = {
        {"09:00:08", "09:00:09"},
        {"10:00:59", "10:01:00"},
        {"10:59:59", "11:00:00"},
        {"23:59:59", "24:00:00"},
        {"9:5:7", "09:05:08"},
        {"10:00:01.5", "10:00:02"},
        // Not a time: no retry.
        {"noon", ""},
        {"09:00:9999999999999999999999", ""},
        {"99999999999999999999:00:00", ""},
        {"10:9999999999999999999:00", ""},
        {"10:60:00", ""},
        {"10:00:60", ""},
        {"-1:00:00", ""},
        {"10:00:", ""},
        {"10:00:0x", ""},
        {"2023/05/01 08:00:03 Type: x", ""},
        {"", ""},
    };
    for (const auto& [time, later] : cases)
        EXPECT_EQ(CVeltrinAnalysis::RetryTime(time), later) << time;
}

TEST_F(ElapsedTime, RunFillsRowsOnTheViewThread) {
    importtest::FillList(
        host_.GetList(), kCMCaptions,
        {CMRow(1, "login", "10:00:01", "//ws01/1111(1)"), CMRow(2, "PAYMENT", "10:00:11", "//ws01/1111(2)"),
         // Nothing at 10:00:59; one second later, without the suffix, the first candidate.
         CMRow(3, "LOGIN", "10:00:59", "//ws05/5555(2)"),
         CMRow(4, "login", "10:00:01", "//ws01/1111(1)", ""),  // no QServer log: skipped
         CMRow(5, "AUDIT", "10:04:00", "//ws01/1111(1)")});
    host_.GetList().SetItemText(3, 5, "N/A");
    EXPECT_EQ(view_.OnRunETCalculationThreads(0, 0), 0);

    EXPECT_EQ(Cell(0, 5), "00:00:02 (2250 msec)");
    EXPECT_EQ(Cell(0, 8), "3");
    EXPECT_EQ(Cell(1, 5), "00:00:00 (500 msec)");
    EXPECT_EQ(Cell(1, 8), "7");
    EXPECT_EQ(Cell(2, 5), "00:00:04 (4000 msec)");
    EXPECT_EQ(Cell(2, 8), "9");
    EXPECT_EQ(Cell(3, 5), "N/A");
    // The retry found no start line either: "N/A" and no line.
    EXPECT_EQ(Cell(4, 5), "N/A");
    EXPECT_EQ(Cell(4, 8), "");
    // The four rows that name the log are answered by one worker's read of it, under the wait dialog.
    EXPECT_EQ(host_.WorkersStarted(), 1);
    EXPECT_EQ(g_nRunningWorkers, 1);
    EXPECT_EQ(host_.WaitDialogsOpened(), 1);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(host_.WaitTexts().front(), "Calculating Elapsed Times...\n0 of 1 QServer logs read");
    EXPECT_EQ(host_.StatusTexts().front(), "Running Elapsed Time Worker Threads");
    EXPECT_EQ(host_.StatusTexts()[1], "Running ElapsedTime Threads: 0   Closed: 0");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.Traces().front(), "Start CVeltrinView::OnRunETCalculationThreads");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunETCalculationThreads");
    EXPECT_TRUE(sent_.empty());
}

// A row's answer as a worker of its own gave it: the row's lookup over the whole log, then the retry
// one second later without the id's suffix.
static CElapsedTimeLookup::Answer OwnLookup(IAnalysisHost* host, const std::string& folder, const char* log,
                                     const CElapsedTimeLookup::Row& row) {
    CString line;
    CString result = CVeltrinAnalysis::ThreadGetElapsedTime(host, nullptr, "1", folder.c_str(), log, row.transaction,
                                                            row.clientId, row.date, row.time, line);
    const CString later = CVeltrinAnalysis::RetryTime(row.time);
    if (result == "N/A" && !later.IsEmpty()) {
        CString id = row.clientId;
        CVeltrinAnalysis::StripIdSuffix(id);
        line.Empty();
        result = CVeltrinAnalysis::ThreadGetElapsedTime(host, nullptr, "1", folder.c_str(), log, row.transaction, id,
                                                        row.date, later, line);
    }
    return {result, line};
}

// One read of the log answers every row as the row's own lookup and retry did.
TEST_F(ElapsedTime, OneReadAnswersEveryRowAsItsOwnLookupDoes) {
    WriteFile(dir_ / "tricky.log",
              "2009/01/31 10:00:00.000 | End EARLY\r\n"
              "2009/01/31 10:00:01.000 | Start login /pt_QClient://ws01/1111 \r\n"
              "2009/01/31 10:00:01.000 | Start login /pt_QClient://ws02/2222 \r\n"
              "2009/01/31 10:00:01.500 | End login\r\n"
              "2009/01/31 10:00:02.000 | Start PAY /pt_QClient://ws01/1111 resent 10:00:02\r\n"
              "2009/01/31 10:00:02.000 | Start PAY /pt_QClient://ws01/1111 \r\n"
              "2009/01/31 10:00:02.250 | Start AUDIT /pt_QClient://ws01/1111 | End PAY\r\n"
              "2009/01/31 10:00:03.000 | End AUDIT\r\n"
              "\r\n"
              "2009/01/31 10:00:05.000 | Start LOGIN_QUILLAN /pt_QClient://ws03/3333 \r\n"
              "2009/01/31 10:00:06.000 | End LOGIN_QUILLAN\r\n"
              "2009/01/31 10:00:08.000 | Start RETRY /pt_QClient://ws04/4444 \r\n"
              "2009/01/31 10:00:09.000 | End RETRY\r\n"
              "2009/01/31 10:00:10.000\t| Start NOEND /pt_QClient://ws05/5555 \r\n"
              "2009/01/31 10:00:20.000 | Start DUP /pt_QClient://ws06/6666 \r\n"
              "2009/01/31 10:00:21.000 | Start DUP /pt_QClient://ws06/6666 \r\n"
              "2009/01/31 10:00:21.400 | End DUP\r\n");
    struct Case {
        CElapsedTimeLookup::Row row;
        const char* elapsed;
        const char* line;
    };
    const Case cases[] = {
        // Another client's start before any End: the End is that one's, this one never ended (nor has
        // it a retry to find).
        {{"login", "//ws01/1111(1)", "2009/01/31", "10:00:01"}, "N/A", ""},
        {{"login", "//ws02/2222(1)", "2009/01/31", "10:00:01"}, "00:00:00 (500 msec)", "3"},  // same second
        {{"login", "(1)", "2009/01/31", "10:00:01"}, "N/A", ""},  // no id: any client's, the first
        {{"login", "//ws02/2222(2)", "2009/01/31", "10:00:01"}, "N/A", ""},        // no second one
        // The time twice in a line is one candidate; a start line holding "| End " ends the others only.
        {{"PAY", "//ws01/1111(1)", "2009/01/31", "10:00:02"}, "N/A", ""},
        {{"PAY", "//ws01/1111(2)", "2009/01/31", "10:00:02"}, "00:00:00 (250 msec)", "6"},
        {{"PAY", "//ws01/1111(3)", "2009/01/31", "10:00:02"}, "N/A", ""},
        {{"AUDIT", "//ws01/1111(1)", "2009/01/31", "10:00:02"}, "00:00:01 (1000 msec)", "7"},
        {{"LOGIN_QUILLAN : bob", "//ws03/3333#7(1)", "2009/01/31", "10:00:05"}, "00:00:01 (1000 msec)", "10"},
        {{"RETRY", "//ws04/4444(2)", "2009/01/31", "10:00:07"}, "00:00:01 (1000 msec)", "12"},  // the retry's
        // Started without an end: the retry that finds nothing leaves no line either.
        {{"NOEND", "//ws05/5555(1)", "2009/01/31", "10:00:10"}, "N/A", ""},
        // Never ended; the retry finds the start one second later, which did end.
        {{"DUP", "//ws06/6666(1)", "2009/01/31", "10:00:20"}, "00:00:00 (400 msec)", "16"},
        {{"NOEND", "//ws05/5555(1)", "2009/01/31", "10:00:1"}, "N/A", ""},
        {{"NOEND", "//ws05/5555(1)", "2009/01/31", "09:00:9999999999999999999999"}, "N/A", ""},
        {{"NOEND", "//ws05/5555(1)", "2009/01/31", "10:00:10.000\t|"}, "N/A", "14"},  // not a time: no retry
        {{"login", "//ws01/1111(1)", "2009/02/01", "10:00:01"}, "N/A", ""},
        {{"", "//ws01/1111(1)", "2009/01/31", "10:00:01"}, "N/A", ""},
        {{"PAY", "//ws01/1111(1)", "2009/01/31", ""}, "N/A", ""},
    };
    CElapsedTimeLookup lookup((dir_ / "tricky.log").c_str());
    for (const Case& c : cases)
        lookup.Add(c.row);
    lookup.Run([](uint64_t) { return true; });
    EXPECT_TRUE(lookup.Complete());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.row.transaction) + " " + c.row.clientId.str() + " " + c.row.time.str());
        ASSERT_TRUE(lookup.Known(i));
        const CElapsedTimeLookup::Answer own = OwnLookup(&host_, dir_.Path(), "tricky.log", c.row);
        EXPECT_EQ(lookup.AnswerOf(i).elapsed, own.elapsed);
        EXPECT_EQ(lookup.AnswerOf(i).line, own.line);
        EXPECT_EQ(lookup.AnswerOf(i).elapsed, c.elapsed);
        EXPECT_EQ(lookup.AnswerOf(i).line, c.line);
    }

    // A log marked missing, or gone, answers "N/A" without a line.
    for (const char* log : {"20090131QServer2 - N/A.log", "gone.log"}) {
        CElapsedTimeLookup none((dir_ / log).c_str());
        none.Add(cases[0].row);
        none.Run([](uint64_t) { return true; });
        EXPECT_EQ(none.AnswerOf(0).elapsed, "N/A");
        EXPECT_EQ(none.AnswerOf(0).line, "");
    }
}

// A read stopped midway keeps the answers of the rows whose end line it passed, and only those.
TEST_F(ElapsedTime, AReadStoppedMidwayKnowsOnlyTheRowsItEnded) {
    CElapsedTimeLookup lookup((dir_ / kServerLog).c_str());
    lookup.Add({"login", "//ws01/1111(1)", "2009/01/31", "10:00:01"});     // lines 3 to 5
    lookup.Add({"PAYMENT", "//ws01/1111(2)", "2009/01/31", "10:00:11"});   // lines 7 to 8
    lookup.Add({"LOGIN", "//ws05/5555(1)", "2009/01/31", "10:00:59"});     // the retry's: 9 to 10
    int asked = 0;
    lookup.Run([&](uint64_t) { return ++asked < 4; });  // stopped at line 6, the fourth that matters
    EXPECT_FALSE(lookup.Complete());
    EXPECT_EQ(lookup.KnownCount(), 1u);
    ASSERT_TRUE(lookup.Known(0));
    EXPECT_EQ(lookup.AnswerOf(0).elapsed, "00:00:02 (2250 msec)");
    EXPECT_FALSE(lookup.Known(1));
    EXPECT_FALSE(lookup.Known(2));
    // Halted by the view's thread: the reader stops (inside a long line too), and nothing is answered.
    std::atomic<bool> halt{true};
    lookup.Run([](uint64_t) { return true; }, &halt);
    EXPECT_FALSE(lookup.Complete());
    EXPECT_EQ(lookup.KnownCount(), 0u);
    lookup.Run([](uint64_t) { return true; });
    EXPECT_EQ(lookup.KnownCount(), 3u);
    EXPECT_EQ(lookup.AnswerOf(2).elapsed, "00:00:04 (4000 msec)");
}

// Cancel during the run: the logs read by then give their rows' times, the others' rows are left empty,
// and the pad and the status say what is missing.
TEST_F(ElapsedTime, CancelKeepsTheTimesFoundAndSaysWhichAreMissing) {
    WriteFile(dir_ / "other.log", Fixture(std::string("stats/") + kServerLog));
    importtest::FillList(host_.GetList(), kCMCaptions,
                         {CMRow(1, "login", "10:00:01", "//ws01/1111(1)"),
                          CMRow(2, "PAYMENT", "10:00:11", "//ws01/1111(2)", "other.log"),
                          CMRow(3, "PAYMENT", "10:00:11", "//ws01/1111(2)"),
                          CMRow(4, "login", "10:00:01", "//ws01/1111(1)", "other.log")});
    host_.CancelAtProgress(1);
    view_.OnRunETCalculationThreads(0, 0);
    EXPECT_EQ(host_.WorkersStarted(), 1);
    EXPECT_EQ(Cell(0, 5), "00:00:02 (2250 msec)");
    EXPECT_EQ(Cell(2, 5), "00:00:00 (500 msec)");
    EXPECT_EQ(Cell(1, 5), "");
    EXPECT_EQ(Cell(3, 5), "");
    const std::string note = host_.LastPadText().str();
    EXPECT_NE(note.find("the elapsed times of 2 of 4 rows were not looked up"), std::string::npos) << note;
    EXPECT_NE(note.find(dir_ / "other.log"), std::string::npos) << note;
    EXPECT_EQ(note.find(dir_ / kServerLog), std::string::npos) << note;
    EXPECT_EQ(host_.StatusTexts().back(), CVeltrinAnalysis::kElapsedCancelledStatus);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunETCalculationThreads");
}

TEST_F(ElapsedTime, ResultHandling) {
    importtest::FillList(host_.GetList(), kCMCaptions,
                         {CMRow(7, "login", "10:00:01", "x"), CMRow(7, "login", "10:00:01", "x")});
    auto deliver = [&](const char* records, const char* text) {
        view_.OnThreadElapsedResult((WPARAM)CVeltrinAnalysis::NewResultBuffer(records),
                                    (LPARAM)CVeltrinAnalysis::NewResultBuffer(text));
    };
    view_.m_nRunningCount = 2;
    host_.GetList().SetItemText(0, 8, "old line");
    deliver("7", "..");  // progress: dots, the line cell and the running count untouched
    EXPECT_EQ(Cell(0, 5), "..");
    EXPECT_EQ(Cell(0, 8), "old line");
    EXPECT_EQ(view_.m_nRunningCount, 2);
    deliver("7", "00:00:01 (1000 msec)|42");  // client-machine list: the first such row only
    EXPECT_EQ(Cell(0, 5), "00:00:01 (1000 msec)");
    EXPECT_EQ(Cell(0, 8), "42");
    EXPECT_EQ(view_.m_nRunningCount, 1);  // a result ends one worker
    EXPECT_EQ(Cell(1, 5), "");
    deliver("99", "N/A|");  // no such row: nothing changes
    EXPECT_EQ(CVeltrinAnalysis::LiveResultBuffers(), 0);

    // The server-id list: every row with that number.
    view_.SetListKey("STATS_HS1");
    importtest::FillList(host_.GetList(), {"R", "S", "T", "C", "D", "Ti", "E", "B", "F", "L", "I"},
                         {{"3"}, {"3"}, {"4"}});
    deliver("3", "N/A|12");
    EXPECT_EQ(Cell(0, 6), "N/A");
    EXPECT_EQ(Cell(1, 6), "N/A");
    EXPECT_EQ(Cell(1, 9), "12");
    EXPECT_EQ(Cell(2, 6), "");
}

TEST_F(ElapsedTime, AWorkerThatCannotStartHasItsLogReadOnTheViewThread) {
    WriteFile(dir_ / "other.log", Fixture(std::string("stats/") + kServerLog));
    importtest::FillList(host_.GetList(), kCMCaptions,
                         {CMRow(1, "login", "10:00:01", "//ws01/1111(1)"),
                          CMRow(2, "PAYMENT", "10:00:11", "//ws01/1111(2)", "other.log")});
    host_.FailWorkerStartsFrom(2);
    view_.OnRunETCalculationThreads(0, 0);
    EXPECT_EQ(host_.WorkersStarted(), 1);
    EXPECT_EQ(Cell(0, 5), "00:00:02 (2250 msec)");
    EXPECT_EQ(Cell(1, 5), "00:00:00 (500 msec)");
    EXPECT_EQ(Cell(1, 8), "7");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
}

TEST_F(ElapsedTime, SynchronousLookup) {
    MessageBoxRecorder unexpected;
    EXPECT_EQ(view_.GetElapsedTime(kServerLog, "PAYMENT", "//ws01/1111(2)", "2009/01/31", "10:00:11"),
              "00:00:00 (500 msec)");
    EXPECT_EQ(_csLastQServerLine, "7");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::GetElapsedTime");
    EXPECT_EQ(host_.RecordsTexts().front(), " Records: 0");

    EXPECT_EQ(view_.GetElapsedTime(kServerLog, "LOGIN", "//ws05/5555(1)", "2009/01/31", "10:00:59"), "N/A");
    EXPECT_EQ(_csLastQServerLine, "");
    EXPECT_TRUE(host_.Boxes().empty());

    // A log gone since it was loaded is named.
    EXPECT_EQ(view_.GetElapsedTime("gone.log", "login", "//ws01/1111(1)", "2009/01/31", "10:00:01"), "N/A");
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text,
              ("The log cannot be read:\r\n" + (dir_ / "gone.log") + "\r\nNo such file or directory").c_str());
    EXPECT_EQ(host_.Traces().back(), "Abort CVeltrinView::GetElapsedTime");
    host_.ClearRecords();

    EXPECT_EQ(view_.GetElapsedTime("20090131QServer2 - N/A.log", "login", "//ws01/1111(1)", "2009/01/31",
                                   "10:00:01"),
              "N/A");
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text,
              ("This file is not available!\r\n" + (dir_ / "20090131QServer2 - N/A.log")).c_str());
    ASSERT_EQ(host_.PostedLog().size(), 1u);
    EXPECT_EQ(host_.PostedLog()[0].message, (UINT)WM_LOGNOTAVAILABLE);
    EXPECT_TRUE(unexpected.Calls().empty());
}

// ---- Real threads ----

TEST_F(ElapsedTime, AtMostTenWorkersAndEveryResultLands) {
    host_.SetWorkerMode(CRecordingHost::ThreadedWorkers);
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 24; ++i) {
        const std::string log = "server" + std::to_string(i % 12) + ".log";
        WriteFile(dir_ / log, Fixture(std::string("stats/") + kServerLog));
        rows.push_back(CMRow(i, "login", "10:00:01", "//ws01/1111(1)", log));
    }
    importtest::FillList(host_.GetList(), kCMCaptions, rows);

    view_.OnRunETCalculationThreads(0, 0);
    EXPECT_EQ(host_.WorkersStarted(), 12);  // one a log
    EXPECT_LE(host_.PeakWorkers(), 10);
    EXPECT_EQ(host_.UnfinishedWorkers(), 0);  // the run waits for its workers
    for (int r = 0; r < 24; ++r) {
        EXPECT_EQ(Cell(r, 5), "00:00:02 (2250 msec)") << r;
        EXPECT_EQ(Cell(r, 8), "3") << r;
    }
    for (const auto& slot : view_.m_workerSlots)
        EXPECT_FALSE(slot);
}

TEST_F(ElapsedTime, ClosingTheViewStopsTheRunMidScan) {
    host_.SetWorkerMode(CRecordingHost::ThreadedWorkers);
    std::string big = "2009/01/31 10:00:01.000 | Start login /pt_QClient://ws01/1111 \r\n";
    for (int i = 2; i <= 120000; ++i)
        big += "2009/01/31 10:00:02.000 | SQL\r\n";
    WriteFile(dir_ / "big.log", big);
    importtest::FillList(host_.GetList(), kCMCaptions,
                         {CMRow(1, "login", "10:00:01", "//ws01/1111(1)", "big.log")});
    // The view is told to go while the run's wait dialog pumps.
    host_.SetDeliverer([this](const CRecordingHost::Posted& p) {
        if (p.message == WM_STOPWORKERS)
            view_.StopWorkerThreads();
    });
    host_.PostToView(WM_STOPWORKERS, 0, 0);
    host_.DeliverAtProgress(1);
    view_.OnRunETCalculationThreads(0, 0);
    EXPECT_EQ(host_.UnfinishedWorkers(), 0);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
    EXPECT_EQ(host_.SendsFailed(), 0);
    for (const auto& slot : view_.m_workerSlots)
        EXPECT_FALSE(slot);
}

// The end line's stamp is read whole in every time layout, by the workers and by the row's own lookup.
TEST_F(ElapsedTime, EndStampOfEveryTimeLayout) {
    struct Case {
        const char* start;  // the stamp of the server's Start line
        const char* end;    // the stamp of its End line
        const char* elapsed;
    };
    const Case cases[] = {
        {"2009/01/31 10:00:11.005", "2009/01/31 10:00:11.128", "00:00:00 (128 msec)"},
        {"2009/01/31 10:00:11 005", "2009/01/31 10:00:11 128", "00:00:00 (128 msec)"},
        {"2009/01/31 10:00:11 005", "2009/01/31 10:00:13 128  ", "00:00:02 (2128 msec)"},
        {"2009/01/31 10:00:11", "2009/01/31 10:00:12", "00:00:01 (1000 msec)"},
    };
    for (const Case& c : cases) {
        WriteFile(dir_ / "layout.log", std::string(c.start) + " | Start PAYMENT /pt_QClient://ws01/1111 \r\n" +
                                           "-- SQL\r\n" + c.end + "| End PAYMENT /pt_QClient://ws01/1111\r\n");
        CString line;
        EXPECT_EQ(CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", dir_.Path().c_str(), "layout.log",
                                                         "PAYMENT", "//ws01/1111(1)", "2009/01/31", "10:00:11",
                                                         line),
                  c.elapsed)
            << c.end;
        EXPECT_EQ(line, "1");
        EXPECT_EQ(view_.GetElapsedTime("layout.log", "PAYMENT", "//ws01/1111(1)", "2009/01/31", "10:00:11"),
                  c.elapsed)
            << c.end;
    }
}

}  // namespace elapsed_time_test
