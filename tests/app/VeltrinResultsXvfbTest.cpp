// Real-program stories of the results a user gets: the tree a restart loads, the SQL histogram of a
// statement against its count, a cancelled analysis, and a folder where no report log can be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/app/VeltrinXvfbHarness.h"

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
