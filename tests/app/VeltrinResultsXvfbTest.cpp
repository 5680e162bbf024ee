// Real-program stories of the results a user gets: the tree a restart loads, the SQL histogram of a
// statement against its count, a cancelled analysis, a folder where no report log can be written, the
// elapsed times of the statistics, their cancelled lookups, a cancelled statistics run, a log gone after
// loading, whole-tree runs over QBroker logs of two folders and a top-20 cancelled in its first half.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_results_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class VeltrinResultsXvfb : public VeltrinXvfb {
protected:
    void TearDown() override {
        Unlock();
        VeltrinXvfb::TearDown();
    }
    // Makes the logs' folder one where no file can be made: immutable for root, read-only otherwise.
    // FALSE when a file can still be made there.
    bool Lock() {
        m_immutable = geteuid() == 0 && x.Run({"chattr", "+i", logs}).empty() && !Writable();
        if (!m_immutable)
            ::chmod(logs.c_str(), 0555);
        m_locked = true;
        return !Writable();
    }
    void Unlock() {
        if (!m_locked)
            return;
        if (m_immutable)
            x.Run({"chattr", "-i", logs});
        ::chmod(logs.c_str(), 0755);
        m_locked = false;
    }
    bool Writable() {
        const std::string probe = logs + "/probe.tmp";
        if (FILE* f = std::fopen(probe.c_str(), "w")) {
            std::fclose(f);
            std::remove(probe.c_str());
            return true;
        }
        return false;
    }
    // Itemizes a tree item through its context menu, then waits for its report to be filled.
    bool Itemize(const RECT& frame, const RECT& item, const std::string& title) {
        if (!ChooseFromContextMenu(Centre(item), "Itemize to One-Liners"))
            return false;
        return WaitForTitle("[" + title + "]") && WaitForIdle(frame);
    }
    // The message box Veltrin shows, answered with Return once it holds `text`; FALSE when none came.
    bool AnswerMessage(const char* text, int seconds = 30) {
        std::string box = WaitForWindow("^[Vv]eltrin$", seconds);
        if (box.empty())
            return false;
        const bool holds = Found(WaitForText(Glyphs(guiFont, text), WindowRect(box), 10));
        if (!holds && screen.Width() > 0)
            screen.Save("veltrin_results_message.png");
        Activate(box);
        Keys({"Return"});
        return WaitGone("^[Vv]eltrin$", 10) && holds;
    }
    // The status pane shows the text.
    bool StatusShows(const RECT& frame, const char* text, int seconds = 60) {
        return Found(WaitForText(Glyphs(guiFont, text), RECT{frame.left, frame.bottom - 30, frame.right, frame.bottom},
                                 seconds));
    }
    // Tools > Stats... with the dialog's own choice (every log, transaction and client machine), then OK.
    bool RunStats() {
        Activate(mainId);
        std::string stats = ChooseFromMenuFor("&Tools", "&Stats...", "^Stats$");
        if (stats.empty())
            return false;
        Geometry g = WindowGeometry(x, stats);
        RECT dialog{g.x, g.y, g.x + g.width, g.y + g.height};
        RECT ok = WaitForText(Glyphs(guiFont, "OK"), RECT{dialog.left + g.width / 2, dialog.bottom - 50,
                                                          dialog.right, dialog.bottom});
        if (!Found(ok))
            return false;
        Click(Centre(ok));
        return WaitGone("^Stats$");
    }
    // The report list exported to a CSV file through Tools > Export list...; its rows, header first.
    std::vector<std::vector<std::string>> ExportedRows(const std::string& csv) {
        Activate(mainId);
        if (ChooseFromMenuFor("&Tools", "&Export list...", "^Open$").empty() || !AnswerDialog("^Open$", csv))
            return {};
        std::vector<std::vector<std::string>> rows;
        for (auto until = Clock::now() + std::chrono::seconds(20); rows.empty() && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            rows = CsvRows(ReadBytes(csv));
        }
        return rows;
    }
    // The trace log holds the line.
    bool Traced(const std::string& line, int seconds = 60) {
        for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
            if (ReadBytes(tmp / "Veltrin.log").find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool m_locked = false, m_immutable = false;
};
}  // namespace

// After a session that itemized the QBroker log and every server log (7004 last), the restart with the
// QBroker log on the command line reopens the five reports and loads that log, with its servers, as
// the tree's root: not the report reopened last.
TEST_F(VeltrinResultsXvfb, ARestartAfterEveryLogWasItemizedLoadsTheCommandLinesLog) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    ASSERT_TRUE(Itemize(frame, root, kBroker)) << WindowName(mainId);
    for (const char* server : kServers) {
        RECT item = TreeItem(frame, root, server);
        ASSERT_TRUE(Found(item)) << server;
        ASSERT_TRUE(Itemize(frame, item, std::string(server) + ".log")) << server << ": " << WindowName(mainId);
    }
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    ASSERT_EQ(WaitForExit(), 0);

    StartVeltrin({logs + "/" + kBroker});
    ASSERT_TRUE(ShowTree(frame, root)) << "the restart's tree has no QBroker root with its servers";
    const RECT treeArea{frame.left, root.bottom, frame.left + 400, frame.bottom};
    for (const char* server : kServers)
        EXPECT_TRUE(Found(WaitForText(Glyphs(treeFont, server), treeArea, 10))) << server;
    EXPECT_TRUE(WaitForTitle("[20230502QServer7004.log]")) << "the reports did not come back: " << WindowName(mainId);
    const std::string trace = ReadBytes(tmp / "Veltrin.log");
    EXPECT_NE(trace.find("_csFileOpenName=" + logs + "/" + kBroker), std::string::npos);
    EXPECT_EQ(trace.find("PopulateTreeEx: csFile=" + logs + "/20230502QServer7004"), std::string::npos);
    screen.Save("veltrin_results_restart.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The histogram of the statement run most often finds every execution its summary counted, those of the
// server stamping "HH:MM:SS mmm" among them. A time analysis cancelled with Escape says so and leaves no
// report log that a second run would offer. Then, in a folder where nothing can be written, the user is
// told once per run that the report log cannot be written, and the rows are listed all the same.
TEST_F(VeltrinResultsXvfb, HistogramCountsACancelledAnalysisAndAFolderThatCannotBeWritten) {
    SeedSettings({{"StartSqlSumRptOnT20", 1}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    RECT list = ReportList(frame);

    // The top-20 run and its SQL summary; the summary row of "UPDATE STOCK SET S_QUANTITY..." counts 48.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Run (T20) Top 20 report on this QBroker log"));
    ASSERT_TRUE(WaitForTitle("SQLSUMMARY]")) << WindowName(mainId);
    ASSERT_TRUE(WaitForIdle(frame));
    ASSERT_TRUE(HasRows(list)) << "the SQL summary shows no rows";
    const RECT first = SelectedRow(list);
    ASSERT_TRUE(Found(first));
    const int rowHeight = first.bottom - first.top;
    std::string summaryRow;
    for (int row = 0; row < 30 && summaryRow.empty(); ++row) {
        Activate(mainId);
        Click(POINT{list.left + 200, first.top + row * rowHeight + rowHeight / 2});
        std::string copied = CopySelectedRow(list, " | ");
        if (copied.empty())
            break;
        if (copied.find("UPDATE STOCK SET S_QUANTITY") != std::string::npos)
            summaryRow = copied;
    }
    ASSERT_FALSE(summaryRow.empty()) << "no summary row of the statement";
    EXPECT_NE(summaryRow.find(" | 48 | "), std::string::npos) << summaryRow;
    ASSERT_TRUE(ChooseFromContextMenu(copiedRow, "Run SQL Histogram Report"));
    ASSERT_TRUE(WaitForTitle("[SQLHISTOGRAM_")) << WindowName(mainId);
    ASSERT_TRUE(WaitForIdle(frame));
    ASSERT_TRUE(HasRows(list)) << "the histogram shows no rows";
    // The records pane counts the list's rows: one per execution.
    EXPECT_TRUE(ShowsRecords(frame, 48)) << "the histogram does not list the 48 executions";
    screen.Save("veltrin_results_histogram.png");
    CloseReports();

    // A long log (the server's own transactions, many times over): its time analysis cancelled.
    const std::string server = std::string(kServers[3]) + ".log";
    {
        const std::string once = ReadBytes(logs + "/" + server);
        std::ofstream out(logs + "/" + server, std::ios::binary | std::ios::app);
        for (int i = 0; i < 400; ++i)
            out << once;
    }
    const std::string taLog = logs + "/" + std::string(kServers[3]) + "_TA.log";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the first run" : "the run again");
        RECT item = TreeItem(frame, root, kServers[3]);
        ASSERT_TRUE(Found(item));
        ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
        // No "Use Existing" question for the cancelled report: the pass starts at once.
        std::string wait = WaitForWindow("^Please Wait", 30);
        ASSERT_FALSE(wait.empty()) << "no wait dialog";
        EXPECT_TRUE(VisibleWindow("^Question$").empty()) << "a cancelled report is offered";
        Activate(wait);
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone("^Please Wait", 30));
        EXPECT_TRUE(StatusShows(frame, "Cancelled - the list is incomplete")) << "the status does not say so";
        EXPECT_FALSE(std::filesystem::exists(taLog)) << "the partial report log stays";
        screen.Save("veltrin_results_cancelled.png");
        CloseReports();
    }
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    ASSERT_EQ(WaitForExit(), 0);

    // The folder locked; every report log of the runs below was never written.
    for (const char* name : {"_T20Xact.log", "_T20Sql.log", "_T20Sql.log_SQLSUMMARY.log"})
        std::filesystem::remove(logs + "/20230502QBroker" + name);
    if (!Lock())
        GTEST_SKIP() << "the logs' folder cannot be made unwritable here";
    SeedSettings({{"StartSqlSumRptOnT20", 0}});
    StartVeltrin({logs + "/" + kBroker});
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    list = ReportList(frame);
    RECT item = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    EXPECT_TRUE(AnswerMessage("The report log cannot be written:")) << "no message on the report log";
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(HasRows(list)) << "the time analysis shows no rows";
    EXPECT_TRUE(VisibleWindow("^[Vv]eltrin$").empty()) << "said more than once";
    screen.Save("veltrin_results_unwritable_ta.png");
    CloseReports();

    // The top-20 run writes two report logs: said once, and both lists hold rows.
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Run (T20) Top 20 report on this QBroker log"));
    EXPECT_TRUE(AnswerMessage("The report log cannot be written:")) << "no message on the report logs";
    ASSERT_TRUE(WaitForTitle("_T20Sql]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(VisibleWindow("^[Vv]eltrin$").empty()) << "said more than once";
    EXPECT_TRUE(HasRows(list)) << "the top-20 SQL list shows no rows";
    Activate(mainId);
    Keys({"ctrl+F4"});
    ASSERT_TRUE(WaitForTitle("_T20Xact]")) << WindowName(mainId);
    EXPECT_TRUE(HasRows(list)) << "the top-20 transaction list shows no rows";
    CloseReports();

    // Run again: no "Use Existing" question for a report log that was never written.
    item = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    EXPECT_TRUE(AnswerMessage("The report log cannot be written:")) << "no message on the second run";
    EXPECT_TRUE(WaitForIdle(frame));
    EXPECT_TRUE(WaitForWindow("^Question$", 2).empty()) << "a report log never written is offered";
    EXPECT_TRUE(HasRows(list));
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// Statistics with elapsed times: the rows of the server that stamps "HH:MM:SS mmm" carry their
// milliseconds as the others do. Behind a long server log the lookups show their progress and stop at
// Cancel, keeping the times found. On a long log, Cancel stops the run and the status keeps saying so. A
// time analysis of a server log deleted after the tree loaded it names the log, and its pass ends.
TEST_F(VeltrinResultsXvfb, StatisticsElapsedTimesACancelledRunAndAVanishedLog) {
    SeedSettings({{"EnableETCalculationsInStats", 1}});
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    ASSERT_TRUE(RunStats()) << "no statistics run";
    ASSERT_TRUE(WaitForTitle("[STATS_CM1]")) << WindowName(mainId);
    ASSERT_TRUE(WaitForIdle(frame));

    // Exported until the workers have given every row with a server log its elapsed time.
    std::vector<std::vector<std::string>> rows;
    int elapsed = -1, server = -1;
    for (int n = 0; n < 30; ++n) {
        rows = ExportedRows(tmp / ("stats" + std::to_string(n) + ".csv"));
        ASSERT_GT(rows.size(), 1u) << "the export has no rows";
        elapsed = ColumnOf(rows[0], "ElapsedTime");
        server = ColumnOf(rows[0], "QServer Filename");
        ASSERT_GE(std::min(elapsed, server), 0);
        bool done = true;
        for (size_t r = 1; done && r < rows.size(); ++r)
            done = (int)rows[r].size() > std::max(elapsed, server) &&
                   (rows[r][server].empty() || rows[r][elapsed].find("msec)") != std::string::npos ||
                    rows[r][elapsed] == "N/A");
        if (done)
            break;
    }
    const int transaction = ColumnOf(rows[0], "Transaction"), client = ColumnOf(rows[0], "ClientMachine"),
              time = ColumnOf(rows[0], "Time");
    ASSERT_GE(std::min({transaction, client, time}), 0);
    int served7003 = 0;
    bool payment = false;
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        if ((int)row.size() <= server || row[server] != "20230502QServer7003.log")
            continue;
        ++served7003;
        EXPECT_EQ(row[elapsed].find("000 msec)"), std::string::npos) << row[transaction] << " " << row[elapsed];
        if (row[transaction] == "PAYMENT" && row[client] == "WS0110" && row[time] == "08:02:36") {
            payment = true;
            EXPECT_EQ(row[elapsed], "00:00:00 (128 msec)");
        }
    }
    EXPECT_GT(served7003, 1);
    EXPECT_TRUE(payment) << "no row of PAYMENT from WS0110 at 08:02:36";
    screen.Save("veltrin_stats_milliseconds.png");
    CloseReports();

    // Elapsed times over a QServer log that takes long to read (its lines behind a hole of 1 TiB, a sparse
    // file that holds no disk): the lookups' wait dialog shows how many logs were read while the long
    // one goes on, and its Cancel stops them. The rows of the other logs keep their times, the long
    // log's rows are left empty, and the status and the pad say so.
    const std::string longServer = logs + "/" + std::string(kServers[0]) + ".log";
    const std::string ownLines = ReadBytes(longServer);
    std::filesystem::resize_file(longServer, 0);
    std::filesystem::resize_file(longServer, std::uintmax_t(1) << 40);
    std::ofstream(longServer, std::ios::binary | std::ios::app) << ownLines;
    ASSERT_TRUE(RunStats()) << "no third statistics run";
    const RECT whole{0, 0, 4000, 4000};
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "Calculating Elapsed Times..."), whole, 120)))
        << "no wait dialog for the lookups";
    RECT cancel = WaitForText(Glyphs(guiFont, "3 of 4 QServer logs read"), whole, 120);
    ASSERT_TRUE(Found(cancel)) << "the wait dialog shows no progress while the long log is read";
    screen.Save("veltrin_stats_lookups.png");
    cancel = WaitForText(Glyphs(guiFont, "Cancel"), RECT{cancel.left - 40, cancel.bottom, cancel.right + 80,
                                                         cancel.bottom + 60}, 10);
    ASSERT_TRUE(Found(cancel)) << "no Cancel button";
    Click(Centre(cancel));
    EXPECT_TRUE(WaitGone("^Please Wait", 60)) << "Cancel does not stop the lookups";
    EXPECT_TRUE(StatusShows(frame, "Cancelled - elapsed times are incomplete")) << "the status does not say so";
    const HFONT padFont = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                     FIXED_PITCH | FF_MODERN, "Courier New");  // the pad's
    EXPECT_TRUE(Found(WaitForText(Glyphs(padFont, "Cancelled: the elapsed times of 23 of"), MainRect(), 30)))
        << "the pad does not say which times are missing";
    DeleteObject(padFont);
    rows = ExportedRows(tmp / "stats_cancelled.csv");
    ASSERT_GT(rows.size(), 1u) << "the export has no rows";
    int emptyRows = 0, timedRows = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        if ((int)row.size() <= std::max(elapsed, server) || row[server].empty())
            continue;
        if (row[server] == std::string(kServers[0]) + ".log") {
            EXPECT_EQ(row[elapsed], "") << row[0];
            ++emptyRows;
        } else {
            EXPECT_TRUE(row[elapsed].find("msec)") != std::string::npos || row[elapsed] == "N/A") << row[elapsed];
            ++timedRows;
        }
    }
    EXPECT_GT(emptyRows, 0);
    EXPECT_GT(timedRows, 0);
    screen.Save("veltrin_stats_lookups_cancelled.png");
    CloseReports();
    std::ofstream(longServer, std::ios::binary | std::ios::trunc) << ownLines;

    // A long QBroker log: its statistics run cancelled with Escape stops and says so, and stays so.
    {
        const std::string once = ReadBytes(logs + "/" + kBroker);
        std::ofstream out(logs + "/" + kBroker, std::ios::binary | std::ios::app);
        for (int i = 0; i < 1500; ++i)
            out << once;
    }
    ASSERT_TRUE(RunStats()) << "no second statistics run";
    std::string wait = WaitForWindow("^Please Wait", 60);
    ASSERT_FALSE(wait.empty()) << "no wait dialog";
    Activate(wait);
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Please Wait", 30));
    EXPECT_TRUE(Traced("End CVeltrinView::OnRunCMStatsReport", 60)) << "the run does not end";
    EXPECT_TRUE(StatusShows(frame, "Cancelled - the list is incomplete")) << "the status does not say so";
    const std::string trace = ReadBytes(tmp / "Veltrin.log");
    EXPECT_EQ(trace.find("Start CVeltrinView::OnRunETCalculationThreads", trace.rfind("Start CVeltrinView::OnRunCMStatsReport")),
              std::string::npos)
        << "elapsed times are looked up for a cancelled run";
    screen.Save("veltrin_stats_cancelled.png");
    CloseReports();

    // A server log deleted after loading: its time analysis names it.
    const std::string gone = logs + "/" + std::string(kServers[1]) + ".log";
    ASSERT_TRUE(std::filesystem::remove(gone));
    RECT item = TreeItem(frame, root, kServers[1]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    EXPECT_TRUE(AnswerMessage("The log cannot be read:")) << "no message on the missing log";
    EXPECT_TRUE(Traced("Abort CVeltrinView::PerformTimeAnalysis (TA)", 10)) << "the pass's trace does not end";
    EXPECT_NE(ReadBytes(tmp / "Veltrin.log").find("cannot read " + gone), std::string::npos);
    screen.Save("veltrin_ta_vanished_log.png");
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// QBroker logs of two folders in one tree: the whole-tree time analysis reads every server log beside its
// own QBroker log, and names each server the tree did not find once, as not found, instead of looking for
// it as a file. Then, on long logs, a whole-tree top-20 cancelled with Escape in its transactions half
// stops there: no SQL half is started and neither report log is kept.
TEST_F(VeltrinResultsXvfb, WholeTreeRunsOverTwoFoldersAndACancelledTopTwenty) {
    // The second folder: another day's QBroker log, with two of its four servers' logs.
    const std::string second = tmp / "second day";
    std::filesystem::create_directories(second);
    const std::string broker2 = "20230503QBroker.log";
    std::filesystem::copy_file(logs + "/" + kBroker, second + "/" + broker2);
    for (const char* port : {"7001", "7003"})
        std::filesystem::copy_file(logs + "/20230502QServer" + port + ".log",
                                   second + "/20230503QServer" + port + ".log");
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    Activate(mainId);
    Keys({"ctrl+o"});
    ASSERT_TRUE(AnswerDialog("^Select QBroker Files", second + "/" + broker2)) << "no file dialog";
    ASSERT_TRUE(Found(WaitForTextInMain(Glyphs(BoldOf(treeFont), broker2.c_str()), frame)))
        << "the second QBroker log is not in the tree";

    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    ASSERT_TRUE(WaitForTitle("SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    ASSERT_TRUE(WaitForIdle(frame, 120));
    std::string report;
    for (const std::string& folder : {logs, second})
        if (std::filesystem::exists(folder + "/SQLTimeAnalysisAllTreeview_TA.log"))
            report = ReadBytes(folder + "/SQLTimeAnalysisAllTreeview_TA.log");
    ASSERT_FALSE(report.empty()) << "no report log";
    for (const char* log : {"20230502QServer7001.log", "20230502QServer7004.log", "20230503QServer7001.log",
                            "20230503QServer7003.log"})
        EXPECT_NE(report.find(log), std::string::npos) << log << " has no rows";
    const std::string trace = ReadBytes(tmp / "Veltrin.log");
    EXPECT_EQ(trace.find("Skipped, the log cannot be read"), std::string::npos) << "a log was looked for elsewhere";
    EXPECT_EQ(trace.find("cannot read"), std::string::npos);
    for (const char* port : {"7002", "7004"}) {
        const std::string note = "Not found when its QBroker log was loaded, not read: " + second + "/20230503QServer" + port;
        EXPECT_NE(trace.find(note), std::string::npos) << port;
        EXPECT_EQ(trace.find(note), trace.rfind(note)) << port << " named more than once";
    }
    screen.Save("veltrin_results_two_folders.png");
    CloseReports();

    // Long logs: the top-20 over the whole tree, cancelled in its transactions half.
    for (const char* server : kServers) {
        const std::string path = logs + "/" + server + ".log";
        const std::string once = ReadBytes(path);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        for (int i = 0; i < 200; ++i)
            out << once;
    }
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (T20) TOP 20 report on entire Tree"));
    std::string wait = WaitForWindow("^Please Wait", 60);
    ASSERT_FALSE(wait.empty()) << "no wait dialog";
    Activate(wait);
    Keys({"Escape"});
    EXPECT_TRUE(Traced("End CVeltrinView::OnPopulateTop20TransxSummary", 60)) << "the transactions half does not end";
    EXPECT_TRUE(StatusShows(frame, "Cancelled - the list is incomplete")) << "the status does not say so";
    screen.Save("veltrin_results_top20_cancelled.png");
    // Once the program has ended, the whole command has: no SQL half ran, and no report log stayed.
    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
    const std::string all = ReadBytes(tmp / "Veltrin.log");
    EXPECT_EQ(all.find("OnCompileTop20SQL"), std::string::npos) << "the SQL half ran";
    for (const std::string& folder : {logs, second})
        for (const char* log : {"/Top20Transactions.log", "/Top20SqlStatements.log"})
            EXPECT_FALSE(std::filesystem::exists(folder + log)) << folder + log;
}

}  // namespace veltrin_results_xvfb_test
