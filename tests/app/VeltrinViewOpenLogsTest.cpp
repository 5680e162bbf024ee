#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "app/EditorLaunch.h"
#include "app/VeltrinView.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "platform/base/Clock.h"
#include "platform/base/GlobalMemory.h"
#include "platform/display/MouseClicks.h"
#include "platform/user/Display.h"
#include "platform/user/Clipboard.h"
#include "res/veltrin/VeltrinResources.h"
#include "tests/app/RecordingFrameLink.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"

namespace {
using Rows = std::vector<std::vector<const char*>>;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The user's presses of the left button, read as a desktop's events are: each press (and its release)
// comes at its time on the platform clock, at the display's first look from then on, whatever the
// program is doing; the display tells a second press in the double-click time as a double click.
class PressingDisplay : public DisplayBackend {
public:
    const char* Name() const override { return "pressing"; }
    bool NeedsPolling() const override { return true; }
    void Poll() override {
        while (!m_presses.empty() && PlatformClockNow() >= m_presses.front()) {
            m_presses.erase(m_presses.begin());
            PostMouseInput(m_clicks.Press(1, (uint32_t)PlatformClockNow(), m_at), m_at, MK_LBUTTON);
            PostMouseInput(m_clicks.Release(1), m_at, 0);
        }
    }
    // Presses at `at` (screen) this many milliseconds from now.
    void Press(POINT at, const std::vector<ULONGLONG>& after) {
        m_at = at;
        for (ULONGLONG ms : after)
            m_presses.push_back(PlatformClockNow() + ms);
    }
    bool Done() const { return m_presses.empty(); }

private:
    MouseClicks m_clicks;
    POINT m_at{};
    std::vector<ULONGLONG> m_presses;
};

class VeltrinViewOpenLogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&VeltrinResources());
        app.SetRegistryKey("VeltrinTest");
        main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        app.m_pMainWnd = &main;
        frame.CreateEx(0, nullptr, "Child", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, main.m_hWnd, nullptr);
        g_launchEditor = [this](LPCTSTR line) {
            launched.push_back(line);
            return 1;
        };
        folder = dir.Path();
    }
    void TearDown() override {
        if (view && view->m_hWnd)
            view->DestroyWindow();
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
        g_launchEditor = [](LPCTSTR) { return 1; };
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A view over the list key with the request of a report: its folder is the test's folder.
    CVeltrinView* Make(const char* listKey, const char* reportName, const char* reportType, const char* type = "",
                       const char* exe = "") {
        if (view && view->m_hWnd)
            view->DestroyWindow();
        PublishTestRequest([&](ReportRequest& req) {
            req.listKey = listKey;
            req.reportName = reportName;
            req.reportType = reportType;
            req.baseFolder = folder.c_str();
        });
        view = new CVeltrinView;
        RECT rc{0, 0, 600, 400};
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, &frame, 0xE900))
            view = nullptr;
        if (view) {
            view->m_csType = type;
            view->m_csExe = exe;
        }
        return view;
    }
    void Fill(int columns, const Rows& rows, const char* caption = "") {
        gxListModel& list = view->GetList();
        list.ResetList();
        list.m_csTitle = caption;
        for (int c = 0; c < columns; ++c) {
            list.m_csNames.AppendFormat("C%d|", c);
            list.m_csTypes += "S|";
        }
        list.SetColumns(columns);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                list.AddItem((int)r, (int)c, rows[r][c]);
    }
    std::string Quoted(const std::string& file) const { return "Scrivel \"" + folder + "/" + file + "\""; }
    // The presses of a click and of double clicks at several paces (milliseconds after the first).
    struct PressCase {
        const char* name;
        std::vector<ULONGLONG> presses;
        bool opens;
    };
    static std::vector<PressCase> PressCases() {
        return {{"a click", {0}, false},
                {"a double click at a normal pace", {0, 70}, true},
                {"a slow double click", {0, 400}, true},
                {"a quick double click", {0, 15}, true}};
    }
    // A server log whose transaction (its lines ending in CR LF in `transaction`, written with line feeds
    // alone) follows 3,000 `other` lines, enough for a search to look at the input as it goes; `after`
    // follows it.
    void WriteLongServerLog(const char* name, const std::string& other, const std::string& transaction,
                            const std::string& after = "") {
        std::string log;
        for (int i = 0; i < 3000; ++i)
            log += other;
        std::string written = transaction;
        written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
        dir.Write(name, log + written + after);
    }
    // Row 0's third cell, on the screen.
    POINT FirstRowOnScreen() {
        RECT cell{};
        view->m_List.GetSubItemRect(0, 2, LVIR_LABEL, cell);
        POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
        ::ClientToScreen(view->m_List.m_hWnd, &at);
        return at;
    }
    // The presses come as the clock goes, until they are all in and `seen` holds; then the double-click
    // time goes by, for whatever would still come of them.
    void PressAsTheClockGoes(PressingDisplay& display, POINT at, const std::vector<ULONGLONG>& presses,
                             const std::function<bool()>& seen) {
        display.Press(at, presses);
        for (int step = 0; step < 1000 && (!display.Done() || !seen()); ++step) {
            Pump();
            clock.Advance(5);
        }
        clock.Advance(::GetDoubleClickTime());
        Pump();
    }
    std::vector<int> Selected() const {
        std::vector<int> out;
        for (int r = view->m_List.GetNextSelected(-1); r >= 0; r = view->m_List.GetNextSelected(r))
            out.push_back(r);
        return out;
    }

    TempRegistry registry;
    CWinApp app{"Veltrin"};
    RecordingMainWnd main;
    CWnd frame;
    RecordingFrameLink link;
    MessageBoxRecorder boxes;
    DrivenClock clock;
    TempFolder dir;
    std::string folder;
    CVeltrinView* view = nullptr;
    std::vector<std::string> launched;
};

TEST_F(VeltrinViewOpenLogsTest, OpenLogByListKind) {
    dir.Write("20230502QServer7001.log", "line\n");
    dir.Write("20230502QServer7001_T20Xact.log", "report\n");
    dir.Write("a.log", "line\n");
    struct Case {
        const char* key;
        const char* layout;
        const char* type;
        const char* exe;
        const char* caption;
        std::vector<const char*> row;
        std::string command;
    } cases[] = {
        {"20230502QBroker.log_T20Xact", "TOP20XACT", "", "", "TOP20XACT",
         {"1", "20230502QServer7001.log", "120", "x", "44"}, Quoted("20230502QServer7001.log") + " GOTOLINE=120"},
        {"20230502QBroker.log_T20Xact", "TOP20XACT", "", "", "TOP20XACT",
         {"TOP20LOG", "20230502QServer7001_T20Xact.log", "", "", ""}, Quoted("20230502QServer7001_T20Xact.log")},
        {"TOP20_SQL_ALL", "TOP20SQL", "", "", "TOP20SQL",
         {"2", "20230502QServer7001.log", "5", "x", "77"}, Quoted("20230502QServer7001.log") + " GOTOLINE=77"},
        {"20230502QServer7001", "QSVRITEMIZE", "SUBITEM", "QSVRITEMIZE", "",
         {"3", "40", "content", "", ""}, Quoted("20230502QServer7001.log") + " GOTOLINE=40"},
        {"20230502QServer7001_TA", "ANALYZETA", "", "", "", {"4", "9", "t", "", ""},
         Quoted("20230502QServer7001.log") + " GOTOLINE=9"},
        {"SQL_ANALYSIS_ALL_TIC", "ANALYZETICALL", "", "", "", {"5", "11", "a.log", "", ""},
         Quoted("a.log") + " GOTOLINE=11"},
        {"a_TA", "other", "", "", "", {"6", "1", "two", "line", ""}, Quoted("a.log") + " GOTOLINE=1"},
        {"a", "other", "", "", "", {"7", "1", "two words", "three", ""}, Quoted("a.log") + " \"SEARCH_ETX=two words\""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Make(c.key, c.key, c.layout, c.type, c.exe));
        Fill(5, {c.row}, c.caption);
        launched.clear();
        boxes.Clear();
        view->OpenLog(0);
        EXPECT_EQ(launched, std::vector<std::string>{c.command}) << c.key << " " << c.row[0];
        EXPECT_TRUE(boxes.Calls().empty()) << c.key;
    }
}

TEST_F(VeltrinViewOpenLogsTest, EveryReportsRowsReachTheirLogAndLine) {
    const std::string log = "20230502QServer7003.log";
    dir.Write(log,
              "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X\n"
              "-- CLIENT //X\n"
              "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X\n"
              "2023/05/02 08:00:01 000 | Start OTHER /pt_QClient://Y\n");
    const CString excerpt = "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X\r\n-- CLIENT //X\r\n"
                            "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X\r\n";
    const char* f = log.c_str();
    // Each list key as the tree or the row that opens the report makes it, with a row as its pass fills it:
    // the log and its line 1 in the columns of that report, with what that line holds.
    struct Case {
        const char* key;
        const char* layout;
        std::vector<const char*> row;
    } cases[] = {
        {"20230502QServer7003.log_TA", "ANALYZETA", {"1", "1", "START:", "2023/05/02 08:00:00 100 | Start LOGIN"}},
        {"20230502QServer7003_TA", "ANALYZETA", {"1", "1", "START:", "2023/05/02 08:00:00 100 | Start LOGIN"}},
        {"20230502QServer7003.log_TIC", "ANALYZETIC", {"1", "1", "| START", "c"}},
        {"20230502QServer7003_TIC", "ANALYZETIC", {"1", "1", "| START", "c"}},
        {"20230502QBroker.log_TA", "ANALYZETAALL", {"1", "1", f, "LOGIN", "X", "", "2023/05/02 08:00:00"}},
        {"SQL_ANALYSIS_ALL_TA", "ANALYZETAALL", {"1", "1", f, "LOGIN", "X", "", "2023/05/02 08:00:00"}},
        {"20230502QBroker.log_TIC", "ANALYZETICALL", {"1", "1", f, "| START", "c"}},
        {"SQL_ANALYSIS_ALL_TIC", "ANALYZETICALL", {"1", "1", f, "| START", "c"}},
        {"20230502QBroker.log_T20Xact", "TOP20XACT", {"1", f, "1", "3", "2023/05/02", "08:00:00 100", "", "", "LOGIN"}},
        {"TOP20_XACT_ALL", "TOP20XACT", {"1", f, "1", "3", "2023/05/02", "08:00:00 100", "", "", "LOGIN"}},
        {"20230502QServer7003.log_T20Sql", "TOP20SQL", {"1", f, "", "", "1"}},
        {"TOP20_SQL_ALL", "TOP20SQL", {"1", f, "", "", "1"}},
        {"SQLHISTOGRAM_1:4", "SQLHISTOGRAM", {"1", f, "", "", "1"}},
        {"XACT_T20SQL3", "XACT_T20SQL", {"1", f, "1", "1"}},
        {"XACT_TA_T20SQL3", "XACT_TA_T20SQL", {"1", f, "1", "1"}},
        {"XACT_IMZ_TR3", "XACT_IMZ_TR", {"1", "", "", "1", "", "", "", "", "", "", f}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Make(c.key, c.key, c.layout));
        Fill(11, {c.row}, c.layout);
        launched.clear();
        boxes.Clear();
        // A click: the transaction from the row's line on the pad.
        view->OnShowListItem(0, TRUE);
        EXPECT_EQ(view->m_series.padText, excerpt) << c.key;
        // Open Log and the double click: the editor at the row's line.
        view->OpenLog(0);
        view->OnOpenInEditor(0);
        ASSERT_EQ(launched.size(), 2u) << c.key;
        EXPECT_EQ(launched[0], Quoted(log) + " GOTOLINE=1") << c.key;
        EXPECT_NE(launched[1].find(folder + "/" + log), std::string::npos) << c.key << ": " << launched[1];
        EXPECT_EQ(launched[1].substr(launched[1].size() - 11), " GOTOLINE=1") << c.key;
        EXPECT_TRUE(boxes.Calls().empty()) << c.key << ": " << (boxes.Calls().empty() ? "" : boxes.Calls()[0].text.GetString());
    }
}

// Rows that name a log line by number (read back from a report log, top-20, SQL and histogram rows)
// lead to that line only while it still holds what the row says; once lines were put in front of it the
// pad and the editor say that the log has changed instead of showing another transaction.
TEST_F(VeltrinViewOpenLogsTest, ARowsLineThatMovedIsNotShownButSaidToHaveChanged) {
    const std::string log = "20230502QServer7003.log";
    const std::string lines =
        "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5\n"
        "-- Bind 1 (VARCHAR):\t'LIMA'\n"
        "-- START: 0x00A1 2023/05/02 08:00:00 150 DB Cursor 1 Since last SQL: 5\n"
        "SELECT A FROM B\n"
        "-- END: 0x00A1 2023/05/02 08:00:00 160 **** SQL Milliseconds: 10\n"
        "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X/5 TRANSACTION TIME (msec): 100\n";
    const char* f = log.c_str();
    struct Case {
        const char* key;
        const char* layout;
        std::vector<const char*> row;
        const char* firstShown;  // the pad's first line while the log is as the row was made
    } cases[] = {
        // A time analysis read back from its report log: the line's words, blanks and tabs as the reader
        // left them.
        {"20230502QServer7003_TA", "ANALYZETA",
         {"1", "1", "START:", "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5 "}, "2023/05/02 08:00:00 100"},
        {"20230502QServer7003_TIC", "ANALYZETIC", {"1", "1", "| START", "No '| End' Transaction tag found"},
         "2023/05/02 08:00:00 100"},
        {"SQL_ANALYSIS_ALL_TA", "ANALYZETAALL",
         {"1", "1", f, "LOGIN", "X", "5", "2023/05/02 08:00:00", "2023/05/02 08:00:00", "100", ""},
         "2023/05/02 08:00:00 100"},
        {"TOP20_XACT_ALL", "TOP20XACT",
         {"1", f, "1", "6", "2023/05/02", "08:00:00 100", "08:00:00 200", "", "LOGIN", "X"}, "2023/05/02 08:00:00 100"},
        {"TOP20_SQL_ALL", "TOP20SQL",
         {"1", f, "3", "5", "2", "2023/05/02", "08:00:00 150", "08:00:00 160", "", "SELECT A FROM B"},
         "-- Bind 1"},
        {"SQLHISTOGRAM_1:4", "SQLHISTOGRAM",
         {"1", f, "3", "5", "2", "2023/05/02", "08:00:00 150", "08:00:00 160", "", "SELECT A FROM B"},
         "-- Bind 1"},
        {"XACT_T20SQL3", "XACT_T20SQL", {"1", f, "3", "5", "2", "2023/05/02", "08:00:00 150"}, "-- START:"},
        {"XACT_IMZ_TR3", "XACT_IMZ_TR", {"1", "3", "5", "2", "2023/05/02", "08:00:00 150", "", "", "", "", f},
         "-- Bind 1"},
    };
    const std::string changed = "The log has changed since this list was made:\r\n" + folder + "/" + log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        dir.Write(log, lines);
        ASSERT_TRUE(Make(c.key, c.key, c.layout));
        Fill(11, {c.row}, c.layout);
        launched.clear();
        view->OnShowListItem(0, TRUE);
        EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind(c.firstShown, 0), 0u)
            << view->m_series.padText;
        view->OpenLog(0);
        EXPECT_EQ(launched.size(), 1u);

        // Three lines put in front, as a log rotated into the same name or edited by hand.
        dir.Write(log, "2023/05/02 07:59:57 300 QServer | restarted\n-- one\n-- two\n" + lines);
        launched.clear();
        view->OnShowListItem(0, TRUE);
        EXPECT_EQ(view->m_series.padText.GetString(), changed);
        view->m_series.padText = "";
        view->OpenLog(0);
        view->OnOpenInEditor(0);
        EXPECT_TRUE(launched.empty()) << launched[0];
        EXPECT_EQ(view->m_series.padText.GetString(), changed);
    }

    // A statistics row names its request's QBroker line by number too.
    const std::string broker = "HandleServerRequest(): On Request - 07:59:57\n"
                               "HandleClientRequest(): On Request - 08:00:00\n"
                               "ID : /pt_QClient://X/5\n";
    dir.Write("b.log", broker);
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    Fill(10, {{"1", "X", "LOGIN", "2023/05/02", "08:00:00", "", "b.log: 2", f, "", "5"}});
    launched.clear();
    view->OnOpenQBrokerLogAtLine(0);
    EXPECT_EQ(launched, std::vector<std::string>{Quoted("b.log") + " GOTOLINE=2"});
    dir.Write("b.log", "one\ntwo\nthree\n" + broker);
    launched.clear();
    view->OnOpenQBrokerLogAtLine(0);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(view->m_series.padText.GetString(),
              "The log has changed since this list was made:\r\n" + folder + "/b.log");
}

// A time analysis read back from its report log whose log lost lines after a row's own line, or was cut
// short there: the row's line is as it was, but its transaction's excerpt would run on into the next
// transaction's End, or stop at the new end. The rows after it in the list tell: the pad says the log has
// changed. An untouched log shows each transaction, also to a list sorted out of line order.
TEST_F(VeltrinViewOpenLogsTest, ARowReadBackShowsNoOtherTransactionOnceLinesAfterItsOwnChanged) {
    const std::string log = "20230502QServer7003.log";
    const std::vector<std::string> lines = {
        "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5",
        "-- START: 0x00A1 2023/05/02 08:00:00 150 DB Cursor 1 Since last SQL: 5",
        "SELECT A FROM B",
        "-- END: 0x00A1 2023/05/02 08:00:00 160 **** SQL Milliseconds: 10",
        "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X/5 TRANSACTION TIME (msec): 100",
        "2023/05/02 08:00:01 100 | Start ORDER /pt_QClient://Y/6",
        "-- START: 0x00B2 2023/05/02 08:00:01 150 DB Cursor 2 Since last SQL: 5",
        "SELECT C FROM D",
        "-- END: 0x00B2 2023/05/02 08:00:01 170 **** SQL Milliseconds: 20",
        "2023/05/02 08:00:01 300 | End ORDER /pt_QClient://Y/6 TRANSACTION TIME (msec): 200",
    };
    auto text = [&](std::vector<int> keep) {
        std::string out;
        for (int n : keep)
            out += lines[(size_t)n - 1] + "\n";
        return out;
    };
    const Rows rows = {
        {"1", "1", "START:", lines[0].c_str()}, {"2", "2", "", lines[1].c_str()},
        {"3", "4", "", lines[3].c_str()},       {"4", "5", "END:", lines[4].c_str()},
        {"5", "6", "START:", lines[5].c_str()}, {"6", "7", "", lines[6].c_str()},
        {"7", "9", "", lines[8].c_str()},       {"8", "10", "END:", lines[9].c_str()},
    };
    const std::string changed = "The log has changed since this list was made:\r\n" + folder + "/" + log;
    struct Case {
        const char* name;
        std::vector<int> kept;  // the log's lines now, by their numbers when the list was made
        int row;
        std::string pad;  // what a click on the row shows
    } cases[] = {
        {"untouched, the first transaction", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0,
         "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5\r\n"},
        {"untouched, the second transaction", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4,
         "2023/05/02 08:00:01 100 | Start ORDER /pt_QClient://Y/6\r\n"},
        {"the first transaction's end taken out", {1, 2, 3, 6, 7, 8, 9, 10}, 0, changed},
        {"lines put in after the start", {1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 9, 10}, 0, changed},
        {"cut short inside the first transaction", {1, 2, 3}, 0, changed},
        {"cut short inside the second transaction", {1, 2, 3, 4, 5, 6, 7}, 4, changed},
        {"the second transaction taken out", {1, 2, 3, 4, 5}, 0,
         "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write(log, text(c.kept));
        ASSERT_TRUE(Make("20230502QServer7003_TA", "20230502QServer7003_TA", "ANALYZETA"));
        Fill(11, rows, "ANALYZETA");
        view->OnShowListItem(c.row, TRUE);
        EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind(c.pad, 0), 0u) << view->m_series.padText;
        if (c.pad != changed) {  // the whole transaction, to its own End
            const std::string end = c.row == 0 ? lines[4] : lines[9];
            EXPECT_NE(std::string(view->m_series.padText.GetString()).find(end), std::string::npos)
                << view->m_series.padText;
        }
    }

    // Sorted out of line order: the rows after it say nothing of its stretch, and an untouched log shows
    // the row's transaction as before.
    dir.Write(log, text({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_TRUE(Make("20230502QServer7003_TA", "20230502QServer7003_TA", "ANALYZETA"));
    Fill(11, {rows[4], rows[0], rows[1], rows[2], rows[3]}, "ANALYZETA");
    view->OnShowListItem(1, TRUE);
    EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind(lines[0], 0), 0u) << view->m_series.padText;
}

// A whole-tree top-20 list holds the rows of several logs: the rows after a row that name another log say
// nothing of the row's own log's lines, even where their line numbers fall in its transaction's stretch.
TEST_F(VeltrinViewOpenLogsTest, ARowsLinesAreNotCheckedAgainstTheRowsOfAnotherLog) {
    const std::string first = "20230502QServer7001.log", second = "20230502QServer7002.log";
    dir.Write(first,
              "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5\n"
              "-- START: 0x00A1 2023/05/02 08:00:00 150 DB Cursor 1 Since last SQL: 5\n"
              "SELECT A FROM B\n"
              "-- END: 0x00A1 2023/05/02 08:00:00 160 **** SQL Milliseconds: 10\n"
              "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X/5 TRANSACTION TIME (msec): 100\n");
    dir.Write(second,
              "-- one\n-- two\n"
              "2023/05/02 08:00:05 100 | Start PING /pt_QClient://Z/7\n"
              "2023/05/02 08:00:05 200 | End PING /pt_QClient://Z/7 TRANSACTION TIME (msec): 100\n");
    ASSERT_TRUE(Make("TOP20_XACT_ALL", "TOP20_XACT_ALL", "TOP20XACT"));
    Fill(11,
         {{"1", first.c_str(), "1", "5", "2023/05/02", "08:00:00 100", "", "", "LOGIN"},
          {"2", second.c_str(), "3", "4", "2023/05/02", "08:00:05 100", "", "", "PING"}},
         "TOP20XACT");
    view->OnShowListItem(0, TRUE);
    EXPECT_EQ(
        std::string(view->m_series.padText.GetString()).rfind("2023/05/02 08:00:00 100 | Start LOGIN", 0), 0u)
        << view->m_series.padText;
    view->OnShowListItem(1, TRUE);
    EXPECT_EQ(
        std::string(view->m_series.padText.GetString()).rfind("2023/05/02 08:00:05 100 | Start PING", 0), 0u)
        << view->m_series.padText;
}

// A time analysis read back from its report log in a view that had shown the pad: the read hides the pad,
// and a click with the mouse on any cell of a row, the row's number in the first column included, brings
// the pad back with the row's lines, or with the note that the log has changed.
TEST_F(VeltrinViewOpenLogsTest, AClickOnAnyCellOfARowReadBackShowsThePadWithItsLines) {
    const std::string log = "20230502QServer7003.log";
    const std::string lines = "2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5\n"
                              "-- CLIENT //X\n"
                              "2023/05/02 08:00:00 200 | End LOGIN /pt_QClient://X/5\n";
    dir.Write("20230502QServer7003_TA.log",
              "Records     Line        Tag           Analyzed Time Latency Content   Elapsed (CT)   Gap\r\n"
              "1           1           START:        2023/05/02 08:00:00 100 | Start LOGIN /pt_QClient://X/5 ^"
              "   ^   00:00:00\r\n");
    const std::string changed = "The log has changed since this list was made:\r\n" + folder + "/" + log;
    auto showBarsSince = [&](size_t from) {
        return std::count(link.calls.begin() + (long)from, link.calls.end(), std::string("ShowOutputBar:"));
    };
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        dir.Write(log, lines);
        ASSERT_TRUE(Make("20230502QServer7003_TA", "20230502QServer7003_TA", "ANALYZETA"));
        view->ShowOutputBarOnce();  // an earlier row of this view showed the pad
        PublishTestRequest([&](ReportRequest& req) {
            req.reportName = (folder + "/20230502QServer7003_TA.log").c_str();
            req.docToOpen = req.listKey = "20230502QServer7003_TA";
        });
        const size_t read = link.calls.size();
        view->ImportAnalyzedLog(0, 0);
        Pump();
        ASSERT_EQ(view->m_List.GetItemCount(), 1);
        ASSERT_EQ(std::count(link.calls.begin() + (long)read, link.calls.end(), std::string("HideOutputBar:")), 1)
            << "the read makes way for the list";
        ASSERT_EQ(showBarsSince(read), 0);
        // A cell wider than its text: the point lies right of the text, in the cell.
        auto click = [&] {
            RECT rc{};
            ASSERT_TRUE(view->m_List.GetSubItemRect(0, col, LVIR_LABEL, rc));
            ASSERT_GT(rc.right - rc.left, 6);
            clock.Advance(2000);  // a click of its own, not the second of a double click
            SimulateClick(view->m_List.m_hWnd, rc.right - 3, (rc.top + rc.bottom) / 2);
            Pump();
        };
        size_t from = link.calls.size();
        view->m_series.padText = "";
        click();
        EXPECT_EQ(showBarsSince(from), 1);
        EXPECT_EQ(
            std::string(view->m_series.padText.GetString()).rfind("2023/05/02 08:00:00 100 | Start LOGIN", 0),
            0u)
            << view->m_series.padText;

        // The log changed since: the click says so, on the pad shown again after another read.
        dir.Write(log, "2023/05/02 07:59:57 300 QServer | restarted\n" + lines);
        view->ImportAnalyzedLog(0, 0);
        Pump();
        from = link.calls.size();
        view->m_series.padText = "";
        click();
        EXPECT_EQ(showBarsSince(from), 1);
        EXPECT_EQ(view->m_series.padText.GetString(), changed);
    }
}

TEST_F(VeltrinViewOpenLogsTest, BrokerLineLeadsToItsServerLogAndLine) {
    dir.Write("20230502QServer7003.log",
              "2023/05/02 08:00:00 100 | Start LOGIN_QUILLAN /pt_QClient://WS0999/1\n"
              "2023/05/02 08:00:00 764 | Start LOGIN_QUILLAN /pt_QClient://WS0104/10505\n"
              "-- CLIENT //WS0104/10505 USER jsmith\n"
              "2023/05/02 08:00:00 777 | End LOGIN_QUILLAN /pt_QClient://WS0104/10505 TRANSACTION TIME (msec): 13\n"
              "2023/05/02 08:00:01 000 | Start OTHER /pt_QClient://WS0104/10505\n");
    dir.Write("20230502QServer7003_TA.log", "report\n");
    const char* line =
        "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 Type: LOGIN_QUILLAN "
        "User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003";
    ASSERT_TRUE(Make("20230502QBroker.log", "20230502QBroker.log", "QBROKERITEMIZE", "ROOTITEM", "ITEMIZE"));
    Fill(3, {{"1", "20", line}, {"2", "24", "HandleServerRequest(): On Request - 07:59:57 ID : x"}});

    // Open Log goes where the double click goes: the server log at the transaction's start. The server log
    // holds no "LOGIN_QUILLAN   /pt_QClient:..." text to search for.
    view->OpenLog(0);
    EXPECT_EQ(launched, std::vector<std::string>{"Scrivel " + folder + "/20230502QServer7003.log GOTOLINE=2"});
    launched.clear();
    view->m_List.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    view->SendMessage(WM_COMMAND, ID_OPEN_LOG, 0);
    EXPECT_EQ(launched, std::vector<std::string>{"Scrivel " + folder + "/20230502QServer7003.log GOTOLINE=2"});

    // A click puts the transaction's lines on the pad.
    view->OnShowListItem(0, TRUE);
    EXPECT_EQ(
        view->m_series.padText,
        CString("2023/05/02 08:00:00 764 | Start LOGIN_QUILLAN /pt_QClient://WS0104/10505\r\n"
                "-- CLIENT //WS0104/10505 USER jsmith\r\n"
                "2023/05/02 08:00:00 777 | End LOGIN_QUILLAN /pt_QClient://WS0104/10505 TRANSACTION TIME "
                "(msec): 13\r\n"));
    EXPECT_EQ(_csLastGotoLine, CString("2"));

    // Goto Log asks the frame for the server's itemize view at that line.
    view->m_List.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
    main.TakePosted();
    _csLastFindText = "";
    view->OnGotoLog();
    EXPECT_EQ(main.TakePosted(), std::vector<UINT>{WM_GOTOLINEREQUEST});
    EXPECT_EQ(_csGotoLogLine, CString("2"));
    EXPECT_EQ(PublishedRequest().reportName, CString("20230502QServer7003.log"));
    EXPECT_EQ(PublishedRequest().command,
              CString("NAME=20230502QServer7003.log|TYPE=SUBITEM|EXE=QSVRITEMIZE|SEARCH="));

    // A line the broker did not send anywhere: nothing opens, the pad says why.
    launched.clear();
    view->OpenLog(1);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(view->m_series.padText, CString("<N/A> - QServer Log information not available."));
}

// A double click on a QBroker line opens the server log at its transaction's start, the line the click's
// pad shows; a request another broker forwarded is in that log under that broker. A line whose transaction
// the log does not hold, or sent nowhere, opens nothing, and the pad, shown, says why.
TEST_F(VeltrinViewOpenLogsTest, DoubleClickOnABrokerLineOpensTheServerLogAtItsTransaction) {
    dir.Write("20230502QServer7003.log",
              "2023/05/02 08:00:00 100 | Start LOGIN_QUILLAN /pt_QClient://WS0999/1\n"
              "2023/05/02 08:00:00 764 | Start LOGIN_QUILLAN /pt_QClient://WS0104/10505\n"
              "-- CLIENT //WS0104/10505 USER jsmith\n"
              "2023/05/02 08:00:00 777 | End LOGIN_QUILLAN /pt_QClient://WS0104/10505 TRANSACTION TIME (msec): 13\n");
    dir.Write("20230502QServer7002.log",
              "2023/05/02 08:00:31.488 | Start STOCK_LEVEL /pt_QBroker://QBHUB/5100\n"
              "2023/05/02 08:00:31.490 | End STOCK_LEVEL /pt_QBroker://QBHUB/5100 TRANSACTION TIME (msec): 2\n");
    ASSERT_TRUE(Make("20230502QBroker.log", "20230502QBroker.log", "QBROKERITEMIZE", "ROOTITEM", "ITEMIZE"));
    Fill(3, {{"1", "20",
              "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 Type: "
              "LOGIN_QUILLAN User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003"},
             {"2", "61",
              "HandleClientRequest(): On Request - 08:00:31 ID  : /pt_QBroker://QBHUB/5100 Type: STOCK_LEVEL "
              "From  : /pt_QClient://WS0104/10505#4 User  : jsmith Action : sent to /pt_QServer://APPSRV1/7002"},
             {"3", "24", "HandleServerRequest(): On Request - 07:59:57 ID : x"}});
    auto showBars = [&] { return std::count(link.calls.begin(), link.calls.end(), std::string("ShowOutputBar:")); };

    view->OnOpenInEditor(0);
    EXPECT_EQ(launched, std::vector<std::string>{"Scrivel " + folder + "/20230502QServer7003.log GOTOLINE=2"});
    EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind("2023/05/02 08:00:00 764 | Start", 0), 0u)
        << view->m_series.padText;
    // A request another broker forwarded: the server log names its transaction after that broker.
    launched.clear();
    view->OnOpenInEditor(1);
    EXPECT_EQ(launched, std::vector<std::string>{"Scrivel " + folder + "/20230502QServer7002.log GOTOLINE=1"});
    EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind("2023/05/02 08:00:31.488 | Start", 0), 0u)
        << view->m_series.padText;

    dir.Write("20230502QServer7002.log", "2023/05/02 08:00:31.488 | Start STOCK_LEVEL /pt_QBroker://QHUB2/1\n");
    struct Case {
        int row;
        const char* said;
    } cases[] = {
        {1, "<N/A> - No associated QServer Log file information found for the selected list item"},
        {2, "<N/A> - QServer Log information not available."},
    };
    for (const Case& c : cases) {
        launched.clear();
        view->m_series.padText = "";
        const auto before = showBars();
        view->OnOpenInEditor(c.row);
        EXPECT_TRUE(launched.empty()) << c.row;
        EXPECT_EQ(view->m_series.padText, CString(c.said)) << c.row;
        EXPECT_GT(showBars(), before) << c.row;
    }
    EXPECT_TRUE(boxes.Calls().empty());
}

// A click on a QBroker line of a long server log searches it under the wait dialog, which disables the
// main window, and input to a disabled window is lost. A double click at any pace the double-click time
// takes opens the log at the transaction, as the pad shows it, however long the search; a click alone
// shows the transaction on the pad and opens nothing.
TEST_F(VeltrinViewOpenLogsTest, ADoubleClickAtAnyPaceOnABrokerLineOpensItsServerLog) {
    const std::string transaction =
        "2023/05/02 08:00:00 764 | Start LOGIN_QUILLAN /pt_QClient://WS0104/10505\r\n"
        "2023/05/02 08:00:00 777 | End LOGIN_QUILLAN /pt_QClient://WS0104/10505 TRANSACTION TIME (msec): 13\r\n";
    WriteLongServerLog("20230502QServer7003.log", "2023/05/02 07:00:00 000 | Start OTHER /pt_QClient://WS0999/1\n",
                       transaction);
    ASSERT_TRUE(Make("20230502QBroker.log", "20230502QBroker.log", "QBROKERITEMIZE", "ROOTITEM", "ITEMIZE"));
    Fill(3, {{"1", "20",
              "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 Type: "
              "LOGIN_QUILLAN User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003"}});
    Pump();
    const POINT at = FirstRowOnScreen();
    auto previous = GetDisplayBackendShared();
    auto display = std::make_shared<PressingDisplay>();
    SetDisplayBackend(display);

    const std::string opened = "Scrivel " + folder + "/20230502QServer7003.log GOTOLINE=3001";
    for (const PressCase& c : PressCases()) {
        SCOPED_TRACE(c.name);
        clock.Advance(2000);  // clear of the last case's presses
        launched.clear();
        view->m_series.padText = "";
        // Then the pad shows what the click or double click found.
        PressAsTheClockGoes(*display, at, c.presses, [&] { return !view->m_series.padText.IsEmpty(); });
        EXPECT_EQ(view->m_series.padText, CString(transaction.c_str()));
        EXPECT_EQ(launched, c.opens ? std::vector<std::string>{opened} : std::vector<std::string>{});
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    SetDisplayBackend(previous);

    // A sort while the click waits moves the clicked row away from its place: the pad still shows the
    // clicked row's transaction, not that of the row sorted into its place (whose server log is missing).
    Fill(3, {{"1", "20",
              "HandleClientRequest(): On Request - 08:00:00 ID  : /pt_QClient://WS0104/10505#4 Type: "
              "LOGIN_QUILLAN User  : jsmith Action : sent to /pt_QServer://APPSRV2/7003"},
             {"2", "30",
              "HandleClientRequest(): On Request - 07:59:59 ID  : /pt_QClient://WS0001/77#4 Type: "
              "LOGIN_QUILLAN User  : jsmith Action : sent to /pt_QServer://APPSRV1/7001"}});
    Pump();
    view->m_series.padText = "";
    view->SendMessage(WM_SHOWLISTITEM, 0, FALSE);
    view->m_List.SortByColumn(2);
    ASSERT_NE(view->m_List.GetItemText(0, 0), CString("1"));  // the clicked row has moved
    clock.Advance(::GetDoubleClickTime() + 10);
    Pump();
    EXPECT_EQ(view->m_series.padText, CString(transaction.c_str()));
}

// The same for a statistics row: its click fills the elapsed time and the line and puts the transaction on
// the pad, scanning the server log under the wait dialog. A double click at any pace opens the log at the
// transaction's line; a click alone fills the row and opens nothing.
TEST_F(VeltrinViewOpenLogsTest, ADoubleClickAtAnyPaceOnAStatisticsRowOpensItsServerLog) {
    const std::string transaction =
        "2023/05/02 08:00:09.100 | Start PAYMENT /pt_QClient://WS0101/18362\r\n"
        "2023/05/02 08:00:09.220 | End   PAYMENT /pt_QClient://WS0101/18362 TRANSACTION TIME (msec): 120\r\n";
    const std::string login =
        "2023/05/02 08:00:10.000 | Start LOGIN /pt_QClient://WS0102/7\n"
        "2023/05/02 08:00:10.050 | End   LOGIN /pt_QClient://WS0102/7 TRANSACTION TIME (msec): 50\n";
    WriteLongServerLog("s.log", "2023/05/02 07:00:00.000 | Start OTHER /pt_QClient://WS0999/1\n", transaction,
                       login);
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    // Records, ClientMachine, Transaction, Date, Time, ElapsedTime, QBroker Line, QServer Filename,
    // QServerLine, TID.
    const Rows rows = {
        {"1", "WS0101", "PAYMENT", "2023/05/02", "08:00:09", "", "b.log: 40", "s.log", "",
         "//WS0101/18362(1)"},
        {"2", "WS0102", "LOGIN", "2023/05/02", "08:00:10", "", "b.log: 44", "s.log", "", "//WS0102/7(1)"}};
    const CString elapsed = "00:00:00 (220 msec)";
    Fill(10, {rows[0]});
    Pump();
    const POINT at = FirstRowOnScreen();
    auto previous = GetDisplayBackendShared();
    auto display = std::make_shared<PressingDisplay>();
    SetDisplayBackend(display);

    const std::string opened = Quoted("s.log") + " GOTOLINE=3001";
    for (const PressCase& c : PressCases()) {
        SCOPED_TRACE(c.name);
        clock.Advance(2000);  // clear of the last case's presses
        launched.clear();
        view->m_series.padText = "";
        view->m_List.SetItemText(0, 5, "");
        view->m_List.SetItemText(0, 8, "");
        // Then the row holds the line the click or the open found.
        PressAsTheClockGoes(*display, at, c.presses, [&] { return !view->m_List.GetItemText(0, 8).IsEmpty(); });
        EXPECT_EQ(launched, c.opens ? std::vector<std::string>{opened} : std::vector<std::string>{});
        // A double click fills the row and the pad as the click alone does.
        EXPECT_EQ(view->m_List.GetItemText(0, 8), CString("3001"));
        EXPECT_EQ(view->m_List.GetItemText(0, 5), elapsed);
        EXPECT_EQ(view->m_series.padText, CString(transaction.c_str()));
        EXPECT_TRUE(main.IsWindowEnabled());
    }
    SetDisplayBackend(previous);

    // The click's cells go to the row clicked: after a sort that moves it, after a later click (which
    // takes its place), and nowhere once the rows it was among are gone.
    auto clickRow = [&](int row) { view->SendMessage(WM_SHOWLISTITEM, (WPARAM)row, FALSE); };
    auto due = [&] {
        clock.Advance(::GetDoubleClickTime() + 10);
        Pump();
    };
    auto filled = [&](int row) {
        return !view->m_List.GetItemText(row, 5).IsEmpty() || !view->m_List.GetItemText(row, 8).IsEmpty();
    };
    Fill(10, rows);
    Pump();
    clickRow(0);
    view->m_List.SortByColumn(2);
    ASSERT_EQ(view->m_List.GetItemText(1, 0), CString("1"));  // the clicked row has moved
    due();
    EXPECT_EQ(view->m_List.GetItemText(1, 5), elapsed);
    EXPECT_EQ(view->m_List.GetItemText(1, 8), CString("3001"));
    EXPECT_FALSE(filled(0));

    Fill(10, rows);
    Pump();
    clickRow(0);
    clickRow(1);
    due();
    EXPECT_FALSE(filled(0));
    EXPECT_EQ(view->m_List.GetItemText(1, 8), CString("3003"));

    Fill(10, rows);
    clickRow(0);
    Fill(10, rows);  // the list made again
    due();
    EXPECT_FALSE(filled(0));

    // The view closed while the click waits: nothing runs on it.
    Fill(10, rows);
    clickRow(0);
    view->DestroyWindow();
    view = nullptr;
    due();
}

TEST_F(VeltrinViewOpenLogsTest, DoubleClickQuotesOnlyPathsWithBlanks) {
    dir.Write("a.log", "x\n");
    dir.Write("b c.log", "x\n");
    ASSERT_TRUE(Make("SQL_ANALYSIS_ALL_TA", "SQL_ANALYSIS_ALL_TA", "ANALYZETAALL"));
    Fill(5, {{"1", "3", "a.log", "", ""}, {"2", "4", "b c.log", "", ""}, {"3", "5", "gone.log", "", ""}});
    view->OnOpenInEditor(0);
    view->OnOpenInEditor(1);
    EXPECT_EQ(launched, (std::vector<std::string>{"Scrivel " + folder + "/a.log GOTOLINE=3",
                                                  "Scrivel \"" + folder + "/b c.log\" GOTOLINE=4"}));
    view->OnOpenInEditor(2);
    EXPECT_EQ(launched.size(), 2u);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString("gone.log file not available!!!"));
}

TEST_F(VeltrinViewOpenLogsTest, LineNumberSearchNeedsKeyAndTimeInOneLine) {
    dir.Write("s.log",
              "2023/05/02 08:00:00 | Start A /pt_QClient://X\n"
              "2023/05/02 08:00:05 | Start LOGIN /pt_QClient://X\n"
              "\tfiller\n"
              "2023/05/02 08:00:05 | Start LOGIN /pt_QClient://Y\n");
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    struct Case {
        const char* file;
        const char* key1;
        const char* key2;
        const char* time;
        int line;
        const char* pad;
    } cases[] = {
        {"s.log", "LOGIN(3)", "//Y", "08:00:05", 4, "2023/05/02 08:00:05 | Start LOGIN /pt_QClient://Y\r\n"},
        {"s.log", "LOGIN#2", "", "08:00:05", 2, "2023/05/02 08:00:05 | Start LOGIN /pt_QClient://X\r\n"},
        {"s.log", "", "//X", "08:00:00", 0,
         "<N/A> - No associated QServer Log file information found for the selected list item"},
        {"s.log", "NONE", "", "08:00:05", 0,
         "<N/A> - No associated QServer Log file information found for the selected list item"},
        {"s9 - N/A.log", "LOGIN", "", "08:00:05", 0, "This file is not available!\r\ns9 - N/A.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->GetLineNumber(c.file, c.key1, c.key2, c.time), c.line) << c.key1;
        EXPECT_EQ(view->m_series.padText, CString(c.pad)) << c.key1;
    }
}

TEST_F(VeltrinViewOpenLogsTest, StatisticsRowsOpenTheirServerLogAtTheTransactionsLine) {
    dir.Write("s.log",
              "2023/05/02 08:00:03.457 | Start LOGIN_QUILLAN /pt_QClient://BATCH01/26890\n"
              "2023/05/02 08:00:03.466 | End LOGIN_QUILLAN /pt_QClient://BATCH01/26890\n"
              "2023/05/02 08:00:09.100 | Start PAYMENT /pt_QClient://WS0101/18362\n");
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    // Records, ClientMachine, Transaction, Date, Time, ElapsedTime, QBroker Line, QServer Filename,
    // QServerLine, TID: a login names its user, every client id its request count.
    Fill(10, {{"1", "BATCH01", "LOGIN_QUILLAN : batch", "2023/05/02", "08:00:03", "", "b.log: 25", "s.log", "",
               "//BATCH01/26890(1)"},
              {"2", "WS0101", "PAYMENT", "2023/05/02", "08:00:09", "", "b.log: 40", "s.log", "", "//WS0101/18362(1)"}});
    for (int row : {0, 1}) {
        const std::string line = row == 0 ? "1" : "3";
        launched.clear();
        view->OpenServerLog(row);
        view->OnOpenInEditor(row);
        EXPECT_EQ(launched, (std::vector<std::string>{Quoted("s.log") + " GOTOLINE=" + line,
                                                      Quoted("s.log") + " GOTOLINE=" + line}))
            << row;
        EXPECT_EQ(view->m_List.GetItemText(row, 8), CString(line.c_str())) << row;
    }
    // Lines put in front since: the line kept in the row no longer starts the transaction, which is
    // searched again.
    dir.Write("s.log", "-- one\n-- two\n" + ReadFile(folder + "/s.log"));
    launched.clear();
    view->OnOpenInEditor(0);
    EXPECT_EQ(launched, std::vector<std::string>{Quoted("s.log") + " GOTOLINE=3"});
    EXPECT_EQ(view->m_List.GetItemText(0, 8), CString("3"));
}

// A statistics list over broker logs of two folders: a row's logs are those beside the broker log it was
// read from, whatever folder the view has; a server log the tree marked as not found is not looked for.
TEST_F(VeltrinViewOpenLogsTest, StatisticsRowsFindTheirLogsBesideTheirBrokerLog) {
    const std::string other = dir / "other";
    dir.Write("other/b2.log", "HandleClientRequest(): On Request - 08:00:09\n");
    dir.Write("other/s2.log",
              "2023/05/04 08:00:09.100 | Start PAYMENT /pt_QClient://WS0101/18362\n"
              "2023/05/04 08:00:09.220 | End   PAYMENT /pt_QClient://WS0101/18362 TRANSACTION TIME (msec): 120\n");
    HObj broker;
    broker.m_csName = "b2.log";
    broker.m_csFolder = other.c_str();
    broker.m_csLogType = "QBROKER";
    g_mapLoadedLogs.Add("b2.log", broker);
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    Fill(10, {{"1", "WS0101", "PAYMENT", "2023/05/04", "08:00:09", "", "b2.log: 1", "s2.log", "", "//WS0101/18362(1)"},
              {"2", "WS0101", "PAYMENT", "2023/05/04", "08:00:09", "N/A", "b2.log: 1", "s3 - N/A.log", "",
               "//WS0101/18362(1)"}});

    view->OnShowListItem(0, TRUE);
    EXPECT_EQ(view->m_List.GetItemText(0, 5), CString("00:00:00 (220 msec)"));
    EXPECT_EQ(view->m_List.GetItemText(0, 8), CString("1"));
    EXPECT_EQ(std::string(view->m_series.padText.GetString()).rfind("2023/05/04 08:00:09.100 | Start PAYMENT", 0), 0u)
        << view->m_series.padText.GetString();
    EXPECT_EQ(view->m_csBaseFolder, CString(folder.c_str()));  // the view's own folder stays

    launched.clear();
    view->OpenServerLog(0);
    view->OnOpenQBrokerLogAtLine(0);
    EXPECT_EQ(launched, (std::vector<std::string>{"Scrivel \"" + other + "/s2.log\" GOTOLINE=1",
                                                  "Scrivel \"" + other + "/b2.log\" GOTOLINE=1"}));

    view->OnShowListItem(1, TRUE);
    EXPECT_EQ(std::string(view->m_series.padText.GetString()), "This file is not available!\r\n" + other + "/s3 - N/A.log");
    g_mapLoadedLogs.RemoveAll();
}

TEST_F(VeltrinViewOpenLogsTest, ARowsRequestCountPicksItsTransactionAmongThoseOfTheSameSecond) {
    // One client sends the same request twice in one second: the statistics rows count them "(1)", "(2)".
    dir.Write(
        "s.log",
        "2023/05/02 08:00:09.100 | Start PAYMENT /pt_QClient://WS0101/18362\n"
        "2023/05/02 08:00:09.120 | End   PAYMENT /pt_QClient://WS0101/18362 TRANSACTION TIME (msec): 20\n"
        "2023/05/02 08:00:09.500 | Start PAYMENT /pt_QClient://WS0101/18362\n"
        "-- second request\n"
        "2023/05/02 08:00:09.900 | End   PAYMENT /pt_QClient://WS0101/18362 TRANSACTION TIME (msec): 400\n");
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    Fill(10, {{"1", "WS0101", "PAYMENT", "2023/05/02", "08:00:09", "", "b.log: 40", "s.log", "",
               "//WS0101/18362(1)"},
              {"2", "WS0101", "PAYMENT", "2023/05/02", "08:00:09", "", "b.log: 44", "s.log", "",
               "//WS0101/18362(2)"}});
    struct Case {
        int row;
        const char* line;
        const char* elapsed;
        const char* padStart;
        const char* padEnd;
    } cases[] = {
        {0, "1", "00:00:00 (120 msec)", "2023/05/02 08:00:09.100 | Start", "(msec): 20\r\n"},
        {1, "3", "00:00:00 (900 msec)", "2023/05/02 08:00:09.500 | Start", "(msec): 400\r\n"},
    };
    for (const Case& c : cases) {
        // Open QServer Log, and the double click on a row whose line is not known yet.
        launched.clear();
        view->OpenServerLog(c.row);
        view->OnOpenInEditor(c.row);
        const std::string opened = Quoted("s.log") + " GOTOLINE=" + c.line;
        EXPECT_EQ(launched, (std::vector<std::string>{opened, opened})) << c.row;
        view->m_List.SetItemText(c.row, 8, "");

        view->OnShowListItem(c.row, TRUE);
        EXPECT_EQ(view->m_List.GetItemText(c.row, 5), CString(c.elapsed)) << c.row;
        EXPECT_EQ(view->m_List.GetItemText(c.row, 8), CString(c.line)) << c.row;
        const std::string pad = view->m_series.padText.GetString();
        EXPECT_EQ(pad.rfind(c.padStart, 0), 0u) << pad;
        EXPECT_EQ(pad.substr(pad.size() - std::min(pad.size(), std::strlen(c.padEnd))), c.padEnd) << pad;
    }
}

TEST_F(VeltrinViewOpenLogsTest, LoginRowOfStatisticsFindsItsTransactionInTheSampleServerLog) {
    const char kLog[] = "20230502QServer7001.log";
    std::ifstream in(std::string(VELTRIN_SAMPLES) + "/" + kLog, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    dir.Write(kLog, text.str());
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    // As the statistics pass writes it: the login names its user, the client id its request count.
    Fill(10, {{"1", "WS0109", "LOGIN_QUILLAN : oberg", "2023/05/02", "08:00:06", "", "b.log: 25", kLog, "",
               "//WS0109/53817(1)"}});

    // The worker threads' lookup; the elapsed time counts from the row's whole second.
    CString line;
    EXPECT_EQ(CVeltrinAnalysis::ThreadGetElapsedTime(view, nullptr, "1", folder.c_str(), kLog,
                                                     "LOGIN_QUILLAN : oberg", "//WS0109/53817(1)", "2023/05/02",
                                                     "08:00:06", line),
              CString("00:00:00 (203 msec)"));
    EXPECT_EQ(line, CString("5"));

    // A click fills the elapsed time and the line and puts the whole transaction on the pad.
    view->OnShowListItem(0, TRUE);
    EXPECT_EQ(view->m_List.GetItemText(0, 5), CString("00:00:00 (203 msec)"));
    EXPECT_EQ(view->m_List.GetItemText(0, 8), CString("5"));
    const std::string pad = view->m_series.padText.GetString();
    EXPECT_EQ(pad.rfind("2023/05/02 08:00:06.195 | Start LOGIN_QUILLAN /pt_QClient://WS0109/53817\r\n", 0), 0u)
        << pad;
    const std::string end =
        "2023/05/02 08:00:06.203 | End LOGIN_QUILLAN /pt_QClient://WS0109/53817 TRANSACTION TIME (msec): 8\r\n";
    ASSERT_GE(pad.size(), end.size());
    EXPECT_EQ(pad.substr(pad.size() - end.size()), end);
}

// A log written in Latin-1: the pad shows its letters, as the list does, not the blanks the markers are
// matched against.
TEST_F(VeltrinViewOpenLogsTest, TheLogsOwnLettersReachThePad) {
    dir.Write("s.log",
              "2023/05/02 08:00:05 | Start LOGIN Caf\xe9 /pt_QClient://Y\n"
              "\tna\xefve\n"
              "2023/05/02 08:00:06 | End LOGIN Caf\xe9 TRANSACTION TIME (msec): 8\n");
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    EXPECT_EQ(view->GetLineNumber("s.log", "LOGIN", "//Y", "08:00:05"), 1);
    EXPECT_EQ(view->m_series.padText,
              CString("2023/05/02 08:00:05 | Start LOGIN Caf\xe9 /pt_QClient://Y\r\n"));
    view->SearchLogToPad("s.log", "LOGIN", "//Y", "08:00:05");
    EXPECT_EQ(view->m_series.padText,
              CString("2023/05/02 08:00:05 | Start LOGIN Caf\xe9 /pt_QClient://Y\r\n"
                      "       na\xefve\r\n"
                      "2023/05/02 08:00:06 | End LOGIN Caf\xe9 TRANSACTION TIME (msec): 8\r\n"));
}

TEST_F(VeltrinViewOpenLogsTest, TransactionOnThePadStopsAfterTwoThousandLines) {
    std::string log = "08:00:05 | Start LOGIN /pt_QClient://Y\n";
    for (int i = 0; i < 2500; ++i)
        log += "-- line\n";
    dir.Write("s.log", log);
    ASSERT_TRUE(Make("STATS_CM1", "STATS_CM1", "STATS_CM1"));
    view->SearchLogToPad("s.log", "LOGIN", "//Y", "08:00:05");
    std::string pad = view->m_series.padText.GetString();
    EXPECT_EQ(pad.rfind("08:00:05 | Start LOGIN", 0), 0u);
    EXPECT_EQ(pad.size(), std::string("08:00:05 | Start LOGIN /pt_QClient://Y\r\n").size() + 1999 * 9 +
                              std::string("\r\n    :\r\n    :\r\n    :\r\n").size());
    view->SearchLogToPad("s.log", "LOGIN", "", "08:00:05");
    EXPECT_EQ(view->m_series.padText,
              CString("<N/A> - No associated QServer Log file information found for the selected list item"));
    view->SearchLogToPad("missing.log", "LOGIN", "//Y", "08:00:05");
    EXPECT_EQ(view->m_series.padText, CString("QServer Log file not available"));
}

// A click on a transaction's SQL sums row lays its statement out on the pad (not its elapsed time, the
// third cell); the marker row that names the report log shows nothing.
TEST_F(VeltrinViewOpenLogsTest, ASqlSumsRowShowsItsStatement) {
    for (const char* key : {"XACT_SUM7", "XACT_TA_SUM7"}) {
        ASSERT_TRUE(Make(key, key, key));
        Fill(6, {{"1", "2", "00:00:01 (1000 msec)", "400", "600", "SELECT NAME FROM ORDERS WHERE ID = 1"},
                 {"XACTSQLSUM", "XACT_SUM7.log"}});
        view->m_series.padText = "before";
        view->OnShowListItem(0, TRUE);
        const std::string pad = view->m_series.padText.GetString();
        EXPECT_NE(pad.find("SELECT NAME"), std::string::npos) << key << ": " << pad;
        EXPECT_NE(pad.find("ORDERS"), std::string::npos) << key << ": " << pad;
        EXPECT_EQ(pad.find("msec"), std::string::npos) << key << ": " << pad;
        view->m_series.padText = "before";
        view->OnShowListItem(1, TRUE);
        EXPECT_EQ(view->m_series.padText, CString("before")) << key;
    }
}

TEST_F(VeltrinViewOpenLogsTest, SearchLooksFromColumnTwoOnAndDoesNotWrap) {
    ASSERT_TRUE(Make("a", "a", "x"));
    Fill(4, {{"LOGIN", "WS0104", "none", "x"},
             {"1", "2", "LOGIN", "WS0104"},
             {"2", "3", "login at ws0104", "x"},
             {"3", "4", "x", "LOGIN WS0104 again"}});
    struct Case {
        const char* text;
        BOOL next;
        std::vector<int> selected;
        const char* nav;
    } cases[] = {
        {"LOGIN&&WS0104", FALSE, {2}, "WM_SEARCH"},  // row 1 has the words in two cells
        {"LOGIN&&WS0104", TRUE, {3}, "WM_SEARCH"},
        {"again", TRUE, {}, nullptr},  // after row 3 nothing is left: no wrap
    };
    for (const Case& c : cases) {
        boxes.Clear();
        BOOL found = (BOOL)view->SendMessage(c.next ? WM_SEARCHF3 : WM_SEARCH, 0, (LPARAM)c.text);
        EXPECT_EQ(found, c.nav != nullptr) << c.text;
        if (c.nav) {
            EXPECT_EQ(Selected(), c.selected) << c.text;
            EXPECT_EQ(view->m_csLastNav, CString(c.nav));
            EXPECT_TRUE(boxes.Calls().empty());
        } else {
            ASSERT_EQ(boxes.Calls().size(), 1u);
            EXPECT_EQ(boxes.Calls()[0].text, CString("End of Search"));
            EXPECT_EQ(boxes.Calls()[0].caption, CString("Search"));
        }
    }
    // "2" stands only in columns 0 and 1, which are never searched.
    view->m_List.DeselectAll();
    EXPECT_FALSE(view->SearchList("2", FALSE));
}

TEST_F(VeltrinViewOpenLogsTest, GotoLineSelectsTheRowOfTheLine) {
    ASSERT_TRUE(Make("a", "a", "x"));
    Fill(3, {{"1", "100", "a"}, {"2", "120", "b"}, {"3", "140", "c"}});
    for (const char* text : {"NAME=a.log|TYPE=SUBITEM|EXE=GOTOLINE:120", "120", "x:120  "}) {
        view->m_List.DeselectAll();
        EXPECT_TRUE(view->SendMessage(WM_GOTOLINE, (WPARAM)text, 0)) << text;
        EXPECT_EQ(Selected(), std::vector<int>{1}) << text;
        EXPECT_EQ(view->m_csLastNav, CString("WM_GOTOLINE"));
    }
    // A line no row holds: the nearest row before it is shown instead (the status bar says so).
    EXPECT_FALSE(view->GotoLine("GOTOLINE:999"));
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_EQ(view->m_nHighlightRow, 2);
}

// The view shows a clicked row and then leaves it alone selected, unless the click made a selection of
// several rows (Shift: the range from the last plain click; Ctrl: a row turned over), which stays for Copy.
// A row a search finds is the only one selected.
TEST_F(VeltrinViewOpenLogsTest, ShiftAndCtrlClicksKeepTheSelectionTheyMake) {
    ASSERT_TRUE(Make("a", "a", "x"));
    Rows rows;
    std::vector<std::string> cells;
    for (int r = 0; r < 12; ++r)
        cells.push_back(std::to_string(r));
    for (int r = 0; r < 12; ++r)
        rows.push_back({cells[(size_t)r].c_str(), "cell", cells[(size_t)r].c_str()});
    Fill(3, rows);
    Pump();
    auto click = [&](int row, WPARAM keys) {
        RECT rc{};
        ASSERT_TRUE(view->m_List.GetSubItemRect(row, 2, LVIR_LABEL, rc));
        const LPARAM at = MAKELPARAM(rc.right - 3, (rc.top + rc.bottom) / 2);
        clock.Advance(2000);
        ::PostMessage(view->m_List.m_hWnd, WM_LBUTTONUP, keys, at);
        ::SendMessage(view->m_List.m_hWnd, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
        Pump();
    };
    click(1, 0);
    click(6, MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    view->SendMessage(WM_COMMAND, 32786, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(data);
    EXPECT_STREQ((const char*)GlobalLock(data),
                 "1 | cell | 1 | \r\n2 | cell | 2 | \r\n3 | cell | 3 | \r\n4 | cell | 4 | \r\n"
                 "5 | cell | 5 | \r\n6 | cell | 6 | \r\n");
    GlobalUnlock(data);
    CloseClipboard();
    click(3, MK_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 4, 5, 6}));
    click(8, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    click(9, 0);
    EXPECT_EQ(Selected(), (std::vector<int>{9}));
    click(11, MK_SHIFT);
    view->OnShowListItem(4, TRUE);
    EXPECT_EQ(Selected(), (std::vector<int>{4}));
}

TEST_F(VeltrinViewOpenLogsTest, CopyPutsTheSelectedRowsOnTheClipboard) {
    ASSERT_TRUE(Make("a", "a", "x"));
    Fill(3, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    view->m_List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    view->m_List.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    view->SendMessage(WM_COMMAND, 32786, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(data);
    EXPECT_STREQ((const char*)GlobalLock(data), "1 | 2 | 3 | \r\n7 | 8 | 9 | \r\n");
    GlobalUnlock(data);
    CloseClipboard();
}

TEST_F(VeltrinViewOpenLogsTest, ColumnWidthsComeBackFromTheLayoutsSection) {
    ASSERT_TRUE(Make("a", "a", ""));
    view->m_csLayout = "";
    Fill(3, {{"1", "2", "3"}});
    view->m_List.SetColumnWidth(0, 80);
    view->m_List.SetColumnWidth(1, 90);
    view->m_List.SetColumnWidth(2, 100);
    view->SendMessage(WM_SAVECOLUMNLAYOUT, 0, 0);
    EXPECT_EQ(app.GetProfileInt("BlankList", "ColumnCount", 0), 3);
    EXPECT_EQ(app.GetProfileInt("BlankList", "1", 0), 90);

    const int defaultWidth = view->m_List.GetColumnDefaultWidth(1);
    app.WriteProfileInt("BlankList", "0", 10000);
    app.WriteProfileInt("BlankList", "1", -5);
    app.WriteProfileInt("BlankList", "2", 33);
    view->m_List.SetColumnWidth(0, 1);
    view->SendMessage(WM_REFRESHVIEW, 0, 0);
    EXPECT_EQ(view->m_List.GetColumnWidth(0), view->m_List.GetColumnDefaultWidth(0));
    EXPECT_EQ(view->m_List.GetColumnWidth(1), defaultWidth);
    EXPECT_EQ(view->m_List.GetColumnWidth(2), 33);

    app.WriteProfileInt("BlankList", "ColumnCount", 0);
    view->m_List.SetColumnWidth(2, 7);
    view->RestoreColumnWidths("");
    EXPECT_EQ(view->m_List.GetColumnWidth(2), 7);
}
}  // namespace
