#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "tests/analysis/ImportTestSupport.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace statistics_test {

using importtest::Fixture;
using importtest::WriteFile;

namespace {
using Rows = std::vector<std::vector<std::string>>;

const char kLog1[] = "20090131QBroker.log";
const char kLog2[] = "20090201QBroker.log";

class Statistics : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMaps();
        WriteFile(dir_ / kLog1, Fixture(std::string("stats/") + kLog1));
        WriteFile(dir_ / kLog2, Fixture(std::string("stats/") + kLog2));
        // The server list names "...QServer12" before "...QServer1": server 1 must still get its own.
        AddLog(kLog1, "QBROKER", 1,
               "20090131QServer12>20090131100000|20090131QServer1>20090131100000|"
               "20090131QServer2 - N/A>20090131100000|");
        AddLog("20090131QBrokerB.log", "QBROKER", 0, "");  // not chosen, and missing: never opened
        AddLog("20090131QServer1.log", "QSERVER", 1, "");  // chosen but not a broker log
        AddLog(kLog2, "QBROKER", 1, "20090201QServer1>20090201090000|");
        for (const char* t : {"LOGIN", "PAYMENT", "LOGIN_QUILLAN", "ON CLIENT UNREGISTER"})
            g_mapStatsTransactions.Add(t, TObj());
        PublishTestRequest(
            [&](ReportRequest& req) { req.command = "NAME=STATS|TYPE=ROOTITEM|EXE=RUNSTATSREPORT"; });
        host_.SetProfile("Settings", "EnableETCalculationsInStats", "1");
    }
    void TearDown() override { ClearMaps(); }
    static void ClearMaps() {
        g_mapLoadedLogs.RemoveAll();
        g_mapStatsClientIds.RemoveAll();
        g_mapStatsServerIds.RemoveAll();
        g_mapStatsTransactions.RemoveAll();
    }
    void AddLog(const char* name, const char* type, BYTE chosen, const char* servers, std::string folder = "") {
        HObj rec;
        rec.m_csName = name;
        rec.m_csFolder = folder.empty() ? dir_.Path().c_str() : folder.c_str();
        rec.m_csLogType = type;
        rec.m_csServerList = servers;
        rec.m_bChosen = chosen;
        g_mapLoadedLogs.Add(name, rec);
    }
    int32_t Run(const char* listKind) {
        PublishTestRequest([&](ReportRequest& req) { req.reportName = listKind; });
        view_.SetListKey(listKind);
        view_.m_csReportType = CString(listKind).Left(8);
        return (int32_t)view_.OnRunStatsReport(0, 0);
    }
    // The statistics list, then the elapsed-time run over it with its results delivered to the view.
    int32_t RunWithElapsedTimes(const char* listKind) {
        host_.SetDeliverer([this](const CRecordingHost::Posted& p) {
            if (p.message == WM_ELAPSEDTIMERESULT)
                view_.OnThreadElapsedResult(p.wParam, p.lParam);
        });
        const int32_t rows = Run(listKind);
        if (rows > 0)
            view_.OnRunETCalculationThreads(0, 0);
        view_.StopWorkerThreads();
        return rows;
    }
    // Every client machine and transaction of the sample logs.
    static void ChooseSampleClientsAndTransactions() {
    for (const char* client : {"BATCH01", "WS0101", "WS0102", "WS0103", "WS0104", "WS0105", "WS0106", "WS0107",
                               "WS0108", "WS0109", "WS0110", "WS0112"})
        g_mapStatsClientIds.Add(client, CMObj());
    for (const char* t : {"LOGIN_QUILLAN", "PAYMENT", "DELIVERY", "NEW_ORDER", "STOCK_LEVEL", "ORDER_STATUS"})
        g_mapStatsTransactions.Add(t, TObj());
    }
    std::vector<UINT> PostedToView() const {
        std::vector<UINT> v;
        for (const auto& p : host_.PostedLog())
            if (!p.toMainWindow)
                v.push_back(p.message);
        return v;
    }

    importtest::TempFolder dir_;
    CRecordingHost host_;
    CVeltrinAnalysis view_{&host_};
};

const std::string kB1 = "20090131QBroker.log: ";
const std::string kS1 = "20090131QServer1.log";
const std::string kS2 = "20090131QServer2 - N/A.log";
const std::string kS12 = "20090131QServer12.log";
const std::string kW1 = "//ws01/1111(";
const std::string kD = "2009/01/31";
}  // namespace

TEST_F(Statistics, ClientMachineList) {
    g_mapStatsClientIds.Add("WS01", CMObj());
    g_mapStatsClientIds.Add("WS02", CMObj());
    EXPECT_EQ(Run("STATS_CM1"), 10);

    // Sorted by client machine, ascending, stably. A queued request keeps the transaction of its queue
    // line and shows that line; a server without a list entry shows no file and "N/A". A block whose
    // "From" client line comes before its server line is dispatched there, with its server.
    const Rows expected = {
        {"1", "WS01", "login", kD, "10:00:01", "", kB1 + "2", kS1, "", kW1 + "1)"},
        {"3", "WS01", "LOGIN_QUILLAN : alice", kD, "10:00:05", "", kB1 + "15", kS12, "", kW1 + "1)"},
        {"4", "WS01", "LOGIN", kD, "10:00:08", "N/A", kB1 + "27", "", "", kW1 + "1)"},
        {"6", "WS01", "ON CLIENT UNREGISTER", kD, "10:00:10", "", kB1 + "35", kS1, "", kW1 + "1)"},
        {"7", "WS01", "PAYMENT", kD, "10:00:11", "", kB1 + "38", kS1, "", kW1 + "1)"},
        {"8", "WS01", "PAYMENT", kD, "10:00:11", "", kB1 + "42", kS1, "", kW1 + "2)"},
        {"9", "WS01", "LOGIN_QUILLAN", kD, "10:00:13", "", kB1 + "47", kS1, "", kW1 + "1)"},
        {"2", "WS02", "PAYMENT", kD, "10:00:04", "", kB1 + "7 [Q] 11", kS2, "", "//ws02/2222(1)"},
        {"5", "WS02", "LOGIN", kD, "10:00:09", "", kB1 + "31", kS2, "", "//ws02/2222(1)"},
        {"10", "WS02", "LOGIN", "2009/02/01", "09:00:00", "", "20090201QBroker.log: 1",
         "20090201QServer1.log", "", "//ws02/5555(1)"},
    };
    EXPECT_EQ(host_.Rows(), expected);

    gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetCaption(), "STATS_CM1");
    EXPECT_EQ(list.GetColumnName(6), "    QBroker Line             ");
    EXPECT_EQ(view_.m_csListKind, "STATS_CM1");
    EXPECT_EQ(view_.m_csCurItemKind, "ROOTITEM");
    // Only the chosen broker logs were opened, in the map's order; the elapsed-time run is asked once.
    EXPECT_EQ(host_.TreeSelections(), (std::vector<CString>{kLog1, kLog2}));
    EXPECT_EQ(PostedToView(), (std::vector<UINT>{WM_RUNETTHREADS}));
    EXPECT_EQ(host_.Traces().front(),
              "CVeltrinView::OnRunStatsReport: _csCommand=NAME=STATS|TYPE=ROOTITEM|EXE=RUNSTATSREPORT");
    EXPECT_EQ(host_.Traces()[1], "Start CVeltrinView::OnRunCMStatsReport");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunCMStatsReport");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 10");
    EXPECT_EQ(host_.WaitDialogsOpened(), 2);
    EXPECT_EQ(host_.WaitTexts().front(), "Analyzing QBroker Content...");
    // Logs under 1,000 lines report every 30 lines, then once more at the end with the last text.
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Analysing QBroker Content...\n30 lines processed");
    EXPECT_EQ(host_.ProgressCalls()[1].text, "Itemizing QBroker Content...\n50 lines processed");
}

TEST_F(Statistics, ServerIdList) {
    for (const char* id : {"1", "2", "12"})
        g_mapStatsServerIds.Add(id, HObj());
    g_mapStatsTransactions.RemoveAll();
    for (const char* t :
         {"login", "Payment", "LOGIN_QUILLAN", "ON CLIENT UNREGISTER"})  // case does not matter
        g_mapStatsTransactions.Add(t, TObj());
    EXPECT_EQ(Run("STATS_HS1"), 10);

    // By server id (a number column), ascending. The queued request pairs with its dispatch; a client
    // line before the server line emits the row at the server line.
    const Rows expected = {
        {"1", "1", "login", "WS01", kD, "10:00:01", "", kB1 + "2", kS1, "", kW1 + "1)"},
        {"4", "1", "LOGIN", "WS03", kD, "10:00:06", "", kB1 + "19", kS1, "", "//ws03/3333(1)"},
        {"6", "1", "ON CLIENT UNREGISTER", "WS01", kD, "10:00:10", "", kB1 + "35", kS1, "", kW1 + "1)"},
        {"7", "1", "PAYMENT", "WS01", kD, "10:00:11", "", kB1 + "38", kS1, "", kW1 + "1)"},
        {"8", "1", "PAYMENT", "WS01", kD, "10:00:11", "", kB1 + "42", kS1, "", kW1 + "2)"},
        {"9", "1", "LOGIN_QUILLAN", "WS01", kD, "10:00:13", "", kB1 + "47", kS1, "", kW1 + "1)"},
        {"10", "1", "LOGIN", "WS02", "2009/02/01", "09:00:00", "", "20090201QBroker.log: 1",
         "20090201QServer1.log", "", "//ws02/5555(1)"},
        {"2", "2", "PAYMENT", "WS02", kD, "10:00:04", "", kB1 + "7 [Q] 11", kS2, "", "//ws02/2222(1)"},
        {"5", "2", "LOGIN", "WS02", kD, "10:00:09", "", kB1 + "31", kS2, "", "//ws02/2222(1)"},
        {"3", "12", "LOGIN_QUILLAN : alice", "WS01", kD, "10:00:05", "", kB1 + "15", kS12, "", kW1 + "1)"},
    };
    EXPECT_EQ(host_.Rows(), expected);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 11);
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunHSStatsReport");
    EXPECT_EQ(PostedToView(), (std::vector<UINT>{WM_RUNETTHREADS}));
}

TEST_F(Statistics, AQueuedRequestTakesItsOwnBlocksTransaction) {
    // PC2's request is queued and then sent to server 1; both its blocks say GetB. Whatever came
    // before it must not lend it a transaction.
    const std::string sentElsewhere =
        "2009/01/31 10:00:01 : On Request - 10:00:01\r\nID : /pt_QClient://PC1/11\r\nType: GetA\r\n"
        "Action : sent to /pt_QServer://S/9\r\n";
    const std::string queuedThenSent =
        "2009/01/31 10:00:02 : On Request - 10:00:02\r\nID : /pt_QClient://PC2/22\r\nType: GetB\r\n"
        "Request PC2/22 put in waiting queue\r\n"
        "2009/01/31 10:00:03 : On Request - 10:00:03\r\nID : /pt_QClient://PC2/22\r\nType: GetB\r\n"
        "Action : sent to /pt_QServer://S/1\r\n";
    const std::string processDies = "2009/01/31 10:00:01 - On Process Dies - pid 7 10:00:01\r\n";
    const struct {
        const char* what;
        std::string log1, log2;
        std::string brokerLine;
    } cases[] = {
        {"a block the server filter refused", sentElsewhere + queuedThenSent, "", kB1 + "5 [Q] 9"},
        {"an On Process Dies header", processDies + queuedThenSent, "", kB1 + "2 [Q] 6"},
        {"the previous log", sentElsewhere, queuedThenSent, "20090201QBroker.log: 1 [Q] 5"},
    };
    for (const char* mode : {"STATS_HS1", "STATS_CM1"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + ": " + c.what);
            ClearMaps();
            host_.ClearRecords();
            WriteFile(dir_ / kLog1, c.log1);
            WriteFile(dir_ / kLog2, c.log2);
            AddLog(kLog1, "QBROKER", 1, "20090131QServer1>20090131100000|");
            AddLog(kLog2, "QBROKER", 1, "20090201QServer1>20090201090000|");
            g_mapStatsServerIds.Add("1", HObj());
            g_mapStatsClientIds.Add("PC2", CMObj());
            for (const char* t : {"GetA", "GetB"})
                g_mapStatsTransactions.Add(t, TObj());
            ASSERT_EQ(Run(mode), 1);
            const bool hs = std::string(mode) == "STATS_HS1";
            EXPECT_EQ(host_.Rows()[0][2], "GetB");
            EXPECT_EQ(host_.Rows()[0][hs ? 7 : 6], c.brokerLine);
        }
    }
}

TEST_F(Statistics, SettingOffShowsDisabledAndPostsNothing) {
    host_.SetProfile("Settings", "EnableETCalculationsInStats", "0");
    g_mapStatsClientIds.Add("WS01", CMObj());  // one client: ordered by time
    EXPECT_EQ(Run("STATS_CM2"), 7);
    std::vector<std::string> elapsed, times;
    for (const auto& row : host_.Rows()) {
        elapsed.push_back(row[5]);
        times.push_back(row[4]);
    }
    EXPECT_EQ(elapsed, std::vector<std::string>(7, "disabled"));
    EXPECT_EQ(times, (std::vector<std::string>{"10:00:01", "10:00:05", "10:00:08", "10:00:10", "10:00:11",
                                               "10:00:11", "10:00:13"}));
    EXPECT_TRUE(PostedToView().empty());
}

TEST_F(Statistics, NoDataPadTextAfterEachEmptyLog) {
    g_mapStatsClientIds.Add("WS02", CMObj());
    WriteFile(dir_ / kLog1, "2009/01/31 10:00:00 : On Request - 10:00:00\r\nType: REPORT\r\n");
    EXPECT_EQ(Run("STATS_CM3"), 1);
    ASSERT_EQ(host_.PadTexts().size(), 1u);
    EXPECT_EQ(host_.PadTexts()[0],
              ("\r\n No Data Available in " + (dir_ / kLog1) + " for Itemize Criteria.").c_str());
}

TEST_F(Statistics, AMissingChosenLogIsSkippedAndNamed) {
    g_mapStatsClientIds.Add("WS02", CMObj());
    std::remove((dir_ / kLog1).c_str());
    EXPECT_EQ(Run("STATS_CM4"), 1);
    EXPECT_EQ(host_.GetList().GetItemCount(), 1);  // the other log's rows are listed
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, ("These logs cannot be read and were skipped:\r\n" + (dir_ / kLog1) +
                                      " (No such file or directory)")
                                         .c_str());
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunCMStatsReport");
    EXPECT_EQ(PostedToView(), (std::vector<UINT>{WM_RUNETTHREADS}));
}

// Cancel stops the run at that log: the later logs are not read, no elapsed times are looked up for the
// partial list, and the status and pad say that the list is incomplete.
TEST_F(Statistics, CancelStopsTheRunAndSaysSo) {
    g_mapStatsClientIds.Add("WS01", CMObj());
    g_mapStatsClientIds.Add("WS02", CMObj());
    host_.CancelAtProgress(1);  // at line 30 of the first log
    const int32_t rows = Run("STATS_CM5");
    EXPECT_LT(rows, 9);
    EXPECT_EQ(host_.GetList().GetItemCount(), rows);
    EXPECT_EQ(host_.TreeSelections(), (std::vector<CString>{kLog1}));
    EXPECT_TRUE(PostedToView().empty());
    EXPECT_EQ(host_.StatusTexts().back(), "Cancelled - the list is incomplete");
    EXPECT_EQ(host_.LastPadText().Find(("Cancelled at line 30 of " + (dir_ / kLog1)).c_str()), 4);
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::OnRunCMStatsReport");
}

// The QServer log of the samples that stamps "HH:MM:SS mmm" gives its rows their milliseconds.
TEST_F(Statistics, SampleElapsedTimesKeepTheMillisecondsOfEveryStampLayout) {
    ClearMaps();
    const char kBroker[] = "20230502QBroker.log";
    CString servers;
    for (const char* id : {"7001", "7002", "7003", "7004"}) {
        const std::string name = std::string("20230502QServer") + id;
        WriteFile(dir_ / (name + ".log"), importtest::ReadFile(std::string(VELTRIN_SAMPLES) + "/" + name + ".log"));
        servers += (name + ">20230502075957|").c_str();
    }
    WriteFile(dir_ / kBroker, importtest::ReadFile(std::string(VELTRIN_SAMPLES) + "/" + kBroker));
    AddLog(kBroker, "QBROKER", 1, servers);
    ChooseSampleClientsAndTransactions();
    view_.m_csBaseFolder = dir_.Path().c_str();
    ASSERT_GT(RunWithElapsedTimes("STATS_CM6"), 0);

    bool payment = false;
    int served7003 = 0;
    for (const auto& row : host_.Rows()) {
        if (row[7] != "20230502QServer7003.log")
            continue;
        ++served7003;
        EXPECT_EQ(row[5].find("000 msec)"), std::string::npos) << row[2] << " " << row[4] << " " << row[5];
        if (row[2] == "PAYMENT" && row[4] == "08:02:36") {
            payment = true;
            EXPECT_EQ(row[5], "00:00:00 (128 msec)");
        }
    }
    EXPECT_TRUE(payment);
    EXPECT_GT(served7003, 1);

    // Each row's time is the one its own lookup over its log, with the retry, gives.
    const std::string folder = dir_.Path();
    for (const auto& row : host_.Rows()) {
        if (row[7].empty())
            continue;
        CString line;
        CString own = CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", folder.c_str(), row[7].c_str(),
                                                             row[2].c_str(), row[9].c_str(), row[3].c_str(),
                                                             row[4].c_str(), line);
        const CString later = CVeltrinAnalysis::RetryTime(row[4].c_str());
        if (own == "N/A" && !later.IsEmpty()) {
            CString id = row[9].c_str();
            CVeltrinAnalysis::StripIdSuffix(id);
            line.Empty();
            own = CVeltrinAnalysis::ThreadGetElapsedTime(&host_, nullptr, "1", folder.c_str(), row[7].c_str(),
                                                         row[2].c_str(), id, row[3].c_str(), later, line);
        }
        EXPECT_EQ(row[5], own.str()) << row[0];
        EXPECT_EQ(row[8], line.str()) << row[0];
    }
    EXPECT_EQ(host_.WorkersStarted(), 4);  // one read of each server's log
}

// A request another broker forwarded ("ID" names the broker, "From" the client behind it, before the line
// of the server it went to) is in that server's log under that broker: in both lists the row names its
// server and, as its id, the broker, and its elapsed time is found there.
TEST_F(Statistics, AForwardedRequestsTimeIsFoundUnderTheBrokerThatForwardedIt) {
    // Both lists, by their columns: transaction, time, elapsed time, QServer line, TID.
    const struct {
        const char* list;
        size_t transaction, time, elapsed, line, tid;
    } lists[] = {{"STATS_CM1", 2, 4, 5, 8, 9}, {"STATS_HS1", 2, 5, 6, 9, 10}};
    // Transaction, time: elapsed time, QServer line.
    using Found = std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>>;
    const Found expected = {
        {{"STOCK_LEVEL", "08:00:31"}, {"00:00:20 (20303 msec)", "93"}},
        {{"ORDER_STATUS", "08:02:01"}, {"00:00:00 (925 msec)", "433"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        // A view of its own for each list, as each list is.
        CRecordingHost host;
        CVeltrinAnalysis view{&host};
        ClearMaps();
        const char kBroker[] = "20230502QBroker.log";
        CString servers;
        for (const char* id : {"7001", "7002"}) {
            const std::string name = std::string("20230502QServer") + id;
            WriteFile(dir_ / (name + ".log"),
                      importtest::ReadFile(std::string(VELTRIN_SAMPLES) + "/" + name + ".log"));
            servers += (name + ">20230502075957|").c_str();
            g_mapStatsServerIds.Add(id, HObj());
        }
        WriteFile(dir_ / kBroker, importtest::ReadFile(std::string(VELTRIN_SAMPLES) + "/" + kBroker));
        AddLog(kBroker, "QBROKER", 1, servers);
        for (const char* t : {"STOCK_LEVEL", "ORDER_STATUS"})
            g_mapStatsTransactions.Add(t, TObj());
        g_mapStatsClientIds.Add("WS0104", CMObj());
        host.SetProfile("Settings", "EnableETCalculationsInStats", "1");
        host.SetDeliverer([&](const CRecordingHost::Posted& p) {
            if (p.message == WM_ELAPSEDTIMERESULT)
                view.OnThreadElapsedResult(p.wParam, p.lParam);
        });
        view.m_csBaseFolder = dir_.Path().c_str();
        PublishTestRequest([&](ReportRequest& req) {
            req.command = "NAME=STATS|TYPE=ROOTITEM|EXE=RUNSTATSREPORT";
            req.reportName = l.list;
        });
        view.SetListKey(l.list);
        view.m_csReportType = CString(l.list).Left(8);
        ASSERT_GT((int32_t)view.OnRunStatsReport(0, 0), 0);
        view.OnRunETCalculationThreads(0, 0);
        view.StopWorkerThreads();

        Found forwarded;
        for (const auto& row : host.Rows())
            if (row[l.tid].rfind("//QBHUB/5100(", 0) == 0)
                forwarded[{row[l.transaction], row[l.time]}] = {row[l.elapsed], row[l.line]};
        EXPECT_EQ(forwarded, expected);
    }
}

// Two broker logs from two folders, the second a copy of the first's day under another date: each row's
// QServer log is read in the folder of the broker log that named it, not in the view's, and a log the
// tree marked as not found is not looked for by that name.
TEST_F(Statistics, ElapsedTimesReadEachServerLogBesideItsBrokerLog) {
    ClearMaps();
    const std::string first = dir_ / "first", second = dir_ / "second";
    CString firstServers, secondServers;
    for (const char* name : {"QBroker", "QServer7001", "QServer7002", "QServer7003", "QServer7004"}) {
        const std::string text = importtest::ReadFile(std::string(VELTRIN_SAMPLES) + "/20230502" + name + ".log");
        dir_.Write("first/20230502" + std::string(name) + ".log", text);
        const std::string copy =
            std::regex_replace(std::regex_replace(text, std::regex("20230502"), "20230504"),
                               std::regex("2023/05/02"), "2023/05/04");
        dir_.Write("second/20230504" + std::string(name) + ".log", copy);
        if (std::string(name) != "QBroker") {
            firstServers += ("20230502" + std::string(name) + ">20230502075957|").c_str();
            // The tree found no 7004 beside the second broker log.
            secondServers += std::string(name) == "QServer7004"
                                 ? "20230504QServer7004 - N/A>|"
                                 : ("20230504" + std::string(name) + ">20230504075957|").c_str();
        }
    }
    AddLog("20230502QBroker.log", "QBROKER", 1, firstServers, first);
    AddLog("20230504QBroker.log", "QBROKER", 1, secondServers, second);
    ChooseSampleClientsAndTransactions();
    view_.m_csBaseFolder = first.c_str();  // the view's folder: the first broker log's
    ASSERT_GT(RunWithElapsedTimes("STATS_CM7"), 0);

    // The copy's rows get the times of the first day's rows they copy; the marked server's rows "N/A".
    using Key = std::tuple<std::string, std::string, std::string, std::string>;  // transaction, time, TID, server
    std::map<Key, std::string> firstDay;
    for (const auto& row : host_.Rows())
        if (row[3] == "2023/05/02" && !row[7].empty())
            firstDay[{row[2], row[4], row[9], row[7].substr(8)}] = row[5];
    int timed = 0, marked = 0;
    for (const auto& row : host_.Rows()) {
        if (row[3] != "2023/05/04" || row[7].empty())
            continue;
        if (row[7] == "20230504QServer7004 - N/A.log") {
            ++marked;
            EXPECT_EQ(row[5], "N/A") << row[0];
            continue;
        }
        auto it = firstDay.find({row[2], row[4], row[9], row[7].substr(8)});
        ASSERT_NE(it, firstDay.end()) << row[0];
        EXPECT_EQ(row[5], it->second) << row[0] << " " << row[7];
        timed += row[5] != "N/A";
    }
    EXPECT_GT(timed, 10);
    EXPECT_GT(marked, 0);
    // One read of each log that exists: four in the first folder, three in the second.
    EXPECT_EQ(host_.WorkersStarted(), 7);
}

}  // namespace statistics_test
