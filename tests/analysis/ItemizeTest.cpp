/*
 * Tests the two itemize passes of `CVeltrinAnalysis`, which list chosen QBroker or QServer log
 * lines as rows in a recording host's list. Each test places a log in a temporary folder, runs one
 * pass through `Broker` or `Server`, and compares the rows with an expected-rows fixture file or
 * with (line, text) pairs. `Broker` and `Server` clear the host's records first, so what is
 * checked comes from that pass alone. The fixture points the view at the folder, forces the
 * QBroker trace filter on and restores its earlier value afterwards. The last test goes through
 * the view's request dispatch instead of calling a pass directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "controls/model/gxListModel.h"
#include "tests/support/TempFolder.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace itemize_test {

namespace {
// Folder of the itemize fixtures under the path given by the `VELTRIN_FIXTURES` macro.
const char kFixtures[] = VELTRIN_FIXTURES "/itemize";
// In COLORREF's 0x00BBGGRR order this is red at 0xC0 with no green or blue, the colour the search
// gives matching rows.
constexpr COLORREF kRed = 0x0000C0;

// A row as one text line: cells escaped (backslash, tab, bytes outside 32-126) and joined by tabs, then
// the colours the row was given ("-" for none). The expected-row files hold the same form.
std::string Escape(const std::string& cell) {
    // The backslash is doubled first, so an escaped tab `"\t"` can never be mistaken for a
    // backslash written in the log.
    std::string out;
    for (unsigned char c : cell) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c > 126) {
            // `"\xNN"` takes four characters plus the terminator, within the eight bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += (char)c;
    }
    return out;
}

// Text colour is written first, the background after a comma, e.g. `"text=0000C0"`, `"bk=0000C0"`
// or both; `"-"` when the row has neither.
std::string Colours(const gxListModel& list, int row) {
    std::string out;
    char text[32];
    if (list.GetRowTextColor(row) != gxListModel::kNoColor) {
        std::snprintf(text, sizeof text, "text=%06X", (unsigned)list.GetRowTextColor(row));
        out += text;
    }
    if (list.GetRowColor(row) != gxListModel::kNoColor) {
        std::snprintf(text, sizeof text, "%sbk=%06X", out.empty() ? "" : ",",
                      (unsigned)list.GetRowColor(row));
        out += text;
    }
    return out.empty() ? "-" : out;
}

std::vector<std::string> FormatRows(const gxListModel& list) {
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string line;
        for (int c = 0; c < list.GetColumnCount(); ++c)
            line += Escape(list.GetItemText(r, c).str()) + "\t";
        rows.push_back(line + Colours(list, r));
    }
    return rows;
}

std::vector<std::string> ReadExpectedRows(const std::string& name) {
    std::ifstream in(std::string(kFixtures) + "/" + name, std::ios::binary);
    // A missing file fails the test here but returns an empty list, so the comparison still runs
    // and reports.
    EXPECT_TRUE(in) << name;
    std::vector<std::string> rows;
    std::string line;
    // Blank lines and lines starting with `'#'` are comments in the expected-rows files.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            rows.push_back(line);
    return rows;
}

class Itemize : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.Path();
        view_.m_csBaseFolder = dir_.c_str();
        view_.m_csReportType = "ITEMIZE";
        // `g_nFilterQTrace` is global; it is saved here and put back in `TearDown` so a test that
        // changes it leaves no trace for the next.
        savedFilter_ = g_nFilterQTrace;
        g_nFilterQTrace = 1;
    }
    void TearDown() override {
        g_nFilterQTrace = savedFilter_;
    }
    void CopyFixture(const std::string& name) {
        std::filesystem::copy_file(std::string(kFixtures) + "/" + name, dir_ + "/" + name);
    }
    // Writes the lines, each ending in CR LF.
    void WriteLog(const std::string& name, const std::vector<std::string>& lines) {
        // Binary mode keeps the `"\r\n"` line ends exactly as written.
        std::ofstream out(dir_ + "/" + name, std::ios::binary);
        for (const std::string& line : lines)
            out << line << "\r\n";
    }
    int32_t Broker(const std::string& name, const char* search = "") {
        host_.ClearRecords();
        // An empty search means no search; the return value is the number of rows listed.
        return view_.PopulateGridQBrokerItemizeEx(name.c_str(), "ROOTITEM", "ITEMIZE", search);
    }
    int32_t Server(const std::string& name, const char* search = "") {
        host_.ClearRecords();
        return view_.PopulateGridQServerItemizeEx(name.c_str(), "ROOTITEM", "QSVRITEMIZE", search);
    }
    // Line number and item text of each row.
    std::vector<std::pair<std::string, std::string>> LinesAndTexts() const {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& r : host_.Rows())
            rows.emplace_back(r[1], r[2]);
        return rows;
    }

    TempFolder tmp_{"veltrin_itemize"};
    std::string dir_;
    int savedFilter_ = 1;
    // Declared before `view_`, so the host exists when the view is built with its address.
    CRecordingHost host_;
    CVeltrinAnalysis view_{&host_};
};

using Rows = std::vector<std::pair<std::string, std::string>>;
}  // namespace

// ---- The fixture logs, row for row ----

TEST_F(Itemize, QBrokerFixtureWithFilterAndSearch) {
    CopyFixture("qbroker.log");
    // With the filter on and the search `"timeout"` the fixture gives 13 rows; without either, 19.
    EXPECT_EQ(Broker("qbroker.log", "timeout"), 13);
    EXPECT_EQ(FormatRows(host_.GetList()), ReadExpectedRows("qbroker.filter_search.rows"));
}

TEST_F(Itemize, QBrokerFixtureWithoutFilterOrSearch) {
    CopyFixture("qbroker.log");
    g_nFilterQTrace = 0;
    EXPECT_EQ(Broker("qbroker.log"), 19);
    EXPECT_EQ(FormatRows(host_.GetList()), ReadExpectedRows("qbroker.nofilter.rows"));
}

TEST_F(Itemize, QServerFixtureWithSearch) {
    CopyFixture("qserver.log");
    // A second pass over the same log must clear the list first, or the count and rows would
    // double.
    EXPECT_EQ(Server("qserver.log", "deadlock"), 33);
    EXPECT_EQ(FormatRows(host_.GetList()), ReadExpectedRows("qserver.search.rows"));
    // Itemizing again starts from an empty list and gives the same rows.
    EXPECT_EQ(Server("qserver.log", "deadlock"), 33);
    EXPECT_EQ(FormatRows(host_.GetList()), ReadExpectedRows("qserver.search.rows"));
}

// ---- QBroker rules ----

TEST_F(Itemize, QBrokerRules) {
    struct Case {
        const char* what;
        int filter;
        const char* search;
        std::vector<std::string> log;
        Rows rows;
    } cases[] = {
        {"a server registering gives no row; the next request does",
         1,
         "",
         {"QB: On Request - On Server Register 08:00", "Type: Init", "Action : process",
          "QB: On Request - 08:01", "Type: Payment", "Action : sent to /pt_QServer://QS1"},
         {{"4", "QB: On Request - 08:01 Type: Payment  Action : sent to /pt_QServer://QS1"}}},
        {"a request without its action swallows the lines after it",
         1,
         "",
         {"QB: On Request - 08:00", "Type: A", "loose line", "QB: On Request - 08:01", "Type: B"},
         {}},
        {"a matching line inside a block lists the block so far; the action lists the rest",
         1,
         "Retry",
         {"QB: On Request - 08:00", "Type: A", "RETRY 1", "User  : u1", "Action : process"},
         {{"3", "QB: On Request - 08:00 Type: ARETRY 1"}, {"1", " User  : u1  Action : process"}}},
        {"the filter leaves out server counts and traces",
         1,
         "",
         {"Free Server Count: 1", "x Active Server Count: 2", "*** note", "/pt_QServer://S1", "kept"},
         {{"5", "kept"}}},
        {"without the filter they are listed",
         0,
         "",
         {"Free Server Count: 1", "*** note", "/pt_QServer://S1"},
         {{"1", "Free Server Count: 1"}, {"2", "*** note"}, {"3", "/pt_QServer://S1"}}},
        {"with the filter a filtered line is not searched",
         1,
         "count",
         {"Free Server Count: 1", "count me"},
         {{"2", "count me"}}},
        {"without the filter a matching count line is coloured",
         0,
         "count",
         {"Free Server Count: 1"},
         {{"1", "Free Server Count: 1"}}},
        {"header blanks: a run after \" -\" shrinks to one, none stays none",
         1,
         "",
         {"QB: On Request -     08:00   x", "Action : a", "QB: On Request -08:01", "Action : b"},
         {{"1", "QB: On Request - 08:00   x  Action : a"}, {"3", "QB: On Request -08:01  Action : b"}}},
        {"header: only the first \" -\" is rebuilt; a header ending in \" -\" is kept",
         1,
         "",
         {"QB -   main: On Request -   08:00", "Action : a", "QB: On Request -", "Action : b"},
         {{"1", "QB - main: On Request -   08:00  Action : a"}, {"3", "QB: On Request -  Action : b"}}},
        {"dots, empty lines and tab-only lines",
         1,
         "",
         {".", "..", "", "...", "\t"},
         {{"4", "..."}, {"5", "       "}}},
    };
    // Filter and search change per case; `TearDown` restores the filter afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nFilterQTrace = c.filter;
        WriteLog("broker.log", c.log);
        EXPECT_EQ(Broker("broker.log", c.search), (int32_t)c.rows.size());
        EXPECT_EQ(LinesAndTexts(), c.rows);
    }
}

TEST_F(Itemize, QBrokerSearchIsCaseBlindAndColoursTheText) {
    // The search ignores case, and a matching line gets red text.
    WriteLog("broker.log",
             {"plain", "Connection TimeOut", "QB: On Request - 1", "ERROR: timeout", "Action : a"});
    EXPECT_EQ(Broker("broker.log", "tImEoUt"), 4);
    const gxListModel& list = host_.GetList();
    EXPECT_EQ(LinesAndTexts(), (Rows{{"1", "plain"},
                                     {"2", "Connection TimeOut"},
                                     {"4", "QB: On Request - 1ERROR: timeout"},
                                     {"3", "  Action : a"}}));
    EXPECT_EQ(list.GetRowTextColor(0), gxListModel::kNoColor);
    EXPECT_EQ(list.GetRowTextColor(1), kRed);
    EXPECT_EQ(list.GetRowTextColor(2), kRed);
    EXPECT_EQ(list.GetRowTextColor(3), gxListModel::kNoColor);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(list.GetRowColor(r), gxListModel::kNoColor);
}

// ---- QServer rules ----

TEST_F(Itemize, QServerRules) {
    struct Case {
        const char* what;
        std::vector<std::string> log;
        // Cells: record, line, text, elapsed since the last start, and gap since the previous
        // start. For example, 10:00:00.000 to 10:00:00.250 gives `"00:00:00 (250 msec)"`, and
        // Start B at 10:01:03 follows Start A by `"00:01:00"`.
        std::vector<std::vector<std::string>> rows;  // all five cells
    } cases[] = {
        {"the first start has no gap; an end measures from it, a second end too",
         {"2023/05/01 10:00:00.000 | Start A", "2023/05/01 10:00:00.250 | End A",
          "2023/05/01 10:00:03.000 | End again", "2023/05/01 10:01:03.000 | Start B"},
         {{"1", "1", "2023/05/01 10:00:00.000 | Start A", "", "00:00:00"},
          {"2", "2", "2023/05/01 10:00:00.250 | End A", "00:00:00 (250 msec)", ""},
          {"3", "3", "2023/05/01 10:00:03.000 | End again", "00:00:03 (3000 msec)", ""},
          {"4", "4", "2023/05/01 10:01:03.000 | Start B", "", "00:01:00"}}},
        {"an end before any start cannot be measured",
         {"2023/05/01 10:00:00.000 | End A"},
         {{"1", "1", "2023/05/01 10:00:00.000 | End A", "Unable to Calculate - Missing StartTime", ""}}},
        {"an end before its start in time measures 0",
         {"2023/05/01 10:00:05.000 | Start A", "2023/05/01 10:00:01.000 | End A"},
         {{"1", "1", "2023/05/01 10:00:05.000 | Start A", "", "00:00:00"},
          {"2", "2", "2023/05/01 10:00:01.000 | End A", "00:00:00 (0 msec)", ""}}},
        {"a statement previews its first text line, without \". . .\" for one word",
         {"-- START: s", "  SINGLEWORD", "-- RETURN CODE: 0", "-- END: e"},
         {{"1", "1", "-- START: s", "", ""},
          {"2", "2", "        SINGLEWORD", "", ""},
          {"3", "3", "-- RETURN CODE: 0", "", ""},
          {"4", "4", "-- END: e", "", ""}}},
        {"a skipped detail line is no statement text",
         {"-- START: s", "  x -- FETCH TIME: 1", "  SELECT A", "-- RETURN CODE: 0"},
         {{"1", "1", "-- START: s", "", ""},
          {"2", "3", "        SELECT A. . .", "", ""},
          {"3", "4", "-- RETURN CODE: 0", "", ""}}},
        {"every SQL detail marker is skipped, also inside a server trace",
         {"-- SQLFreeStmt", "-- Bind", "-- SEND CONTAINER", "-- CLIENT", "-- CONTAINER CONTENTS",
          "-- FETCH TIME: 1", "-- SEND TIME: 1", "-- ROWS FETCHED: 1", "-- SINCE LAST SQL: 1",
          "-- SQLAllocStmt", "-- SEND OK", "-- SEND MORE", "x QServer | -- Bind 1", "--- Bind"},
         {}},
        {"dash lines and other \"-- \" lines are listed; other lines are not",
         {"-- SEND X", "-x", "--x", " -- START: not at the start", "QServer|no blank"},
         {{"1", "1", "-- SEND X", "", ""}, {"2", "2", "-x", "", ""}, {"3", "3", "--x", "", ""}}},
        {"markers at a line's very ends: a trace bar at its start, a start tag without its blank, a bare "
         "\"-- \", \"--\" ending a statement's first line",
         {"QServer | up", "x | Start", "-- ", "-- START: s", "  SELECT --", "-- RETURN CODE: 0"},
         {{"1", "1", "QServer | up", "", ""},
          {"2", "3", "-- ", "", ""},
          {"3", "4", "-- START: s", "", ""},
          {"4", "5", "        SELECT --. . .", "", ""},
          {"5", "6", "-- RETURN CODE: 0", "", ""}}},
        {"a NUL byte ends the listed text",
         {std::string("-- SEND X\0tail", 14), std::string("-x\0", 3)},
         {{"1", "1", "-- SEND X", "", ""}, {"2", "2", "-x", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLog("server.log", c.log);
        EXPECT_EQ(Server("server.log"), (int32_t)c.rows.size());
        std::vector<std::vector<std::string>> expected = c.rows;
        EXPECT_EQ(host_.Rows(), expected);
    }
}

// Every row that points into the log comes with its line, a statement's preview (added after later rows)
// too: the list's window measures the rows from the lines and never reads the log back for them.
TEST_F(Itemize, QServerRowsPointingIntoTheLogComeWithTheirLines) {
    // Observer that receives each log row's line from the list and checks it equals the log bytes
    // at the offset and length the list recorded for that row.
    struct LineCheck : gxListModelObserver {
        explicit LineCheck(gxListModel& l) : list(l) {}
        void OnLogRowLine(int nItem, std::string_view line) override {
            uint64_t offset = 0;
            uint32_t length = 0;
            ASSERT_TRUE(list.GetLogRowPlace(nItem, offset, length));
            EXPECT_EQ(line, std::string_view(log).substr(offset, length)) << "row " << nItem;
            // Counts deliveries per row, so a row handed twice or never is caught below.
            ++handed[nItem];
        }
        gxListModel& list;
        std::string log;
        std::map<int, int> handed;
    } check(host_.GetList());
    WriteLog("server.log", {"-- START: s", "  SELECT A FROM T", "-- RETURN CODE: 0", "-- END: e", "-- START: t",
                            "  UPDATE B", "   SET C = 1", "-- RETURN CODE: 100", "x QServer | -- Bind 1"});
    std::ifstream in(dir_ + "/server.log", std::ios::binary);
    // The whole log is read as bytes, matching the offsets the list stores.
    check.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Set only for this pass and removed after it, since the list outlives this local observer.
    host_.GetList().SetObserver(&check);
    // Seven rows: two starts, two statement previews, two return codes and the end; the second
    // statement line and the bind trace are not listed.
    EXPECT_EQ(Server("server.log"), 7);
    host_.GetList().SetObserver(nullptr);
    const gxListModel& list = host_.GetList();
    EXPECT_EQ(list.GetItemText(1, 2), "        SELECT A FROM T. . .");
    EXPECT_EQ(list.GetItemText(5, 2), "        UPDATE B. . .");
    for (int r = 0; r < list.GetItemCount(); ++r) {
        ASSERT_TRUE(list.IsLogRow(r)) << "row " << r;
        // Preview rows, whose text is set after later rows, are still handed their line exactly
        // once.
        EXPECT_EQ(check.handed[r], 1) << "row " << r;
    }
}

TEST_F(Itemize, LineNumbersAreAnEditorsInALogOfMixedLineEnds) {
    // A CR LF log with a statement written with bare LFs, and lines ending in CR CR LF.
    {
        std::ofstream out(dir_ + "/server.log", std::ios::binary);
        out << "-- START: s\r\n  SELECT A\n  FROM B\n-- RETURN CODE: 0\r\n-- END: e\r\r\n-- SEND X\r\r\n"
               "-- SEND Y\r\n";
    }
    EXPECT_EQ(Server("server.log"), 6);
    EXPECT_EQ(LinesAndTexts(), (Rows{{"1", "-- START: s"},
                                     {"2", "        SELECT A. . ."},
                                     {"4", "-- RETURN CODE: 0"},
                                     {"5", "-- END: e"},
                                     {"6", "-- SEND X"},
                                     {"7", "-- SEND Y"}}));
}

TEST_F(Itemize, QServerSearchIsCaseBlindAndColoursTheBackground) {
    WriteLog("server.log", {"-- Bind 1 = 'ABC'", "nothing", "-- Bind 2 = 'x'"});
    // The bind line would be skipped, but the search matches first and lists it; the second bind
    // line matches nothing and is skipped.
    EXPECT_EQ(Server("server.log", "abc"), 1);  // the search comes before the skipped markers
    const gxListModel& list = host_.GetList();
    EXPECT_EQ(LinesAndTexts(), (Rows{{"1", "-- Bind 1 = 'ABC'"}}));
    // Unlike the QBroker pass, a QServer match colours the background, not the text.
    EXPECT_EQ(list.GetRowColor(0), kRed);
    EXPECT_EQ(list.GetRowTextColor(0), gxListModel::kNoColor);
}

TEST_F(Itemize, QServerSkippedLinesDoNotReachTheProgressStep) {
    std::vector<std::string> log(250, "text");
    log[199] = "text -- Bind 1";  // line 200
    log[99] = "-- START: x";      // line 100 is listed and reports progress
    WriteLog("server.log", log);
    Server("server.log");
    std::vector<int32_t> done;
    for (const auto& call : host_.ProgressCalls())
        done.push_back(call.done);
    EXPECT_EQ(done, (std::vector<int32_t>{100, 250, 250}));
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Itemizing QServer Content...\n100 lines processed");
}

// ---- The frame around both passes ----

TEST_F(Itemize, FrameTextsAndColumns) {
    WriteLog("broker.log", {"one"});
    Broker("broker.log");
    EXPECT_EQ(host_.Traces().front(), "Start CVeltrinView::PopulateGridQBrokerItemizeEx");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PopulateGridQBrokerItemizeEx");
    EXPECT_EQ(host_.StatusTexts().front(), "Processing QBroker content...");
    EXPECT_EQ(host_.WaitTexts().front(), "Itemizing QBroker Content...");
    EXPECT_EQ(host_.ProgressCalls().front().text, "Itemizing QBroker Content...\n1 lines processed");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 1");
    const gxListModel& list = host_.GetList();
    // Column names keep their padding blanks, and the same list is reused by the second pass,
    // which changes its caption and columns.
    EXPECT_EQ(list.GetCaption(), "ITEMIZE");
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnName(2), "        Itemized One-Line Content               ");

    WriteLog("server.log", {"-x"});
    Server("server.log");
    EXPECT_EQ(host_.Traces().front(), "Start CVeltrinView::PopulateGridQServerItemizeEx");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PopulateGridQServerItemizeEx");
    EXPECT_EQ(host_.StatusTexts().front(), "Processing QServer content...");
    EXPECT_EQ(host_.WaitTexts().front(), "Itemizing QServer Content...");
    EXPECT_EQ(list.GetCaption(), "QSVRITEMIZE");
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetColumnName(3), "   Elapsed  (CT)  ");
    EXPECT_EQ(list.GetColumnName(4), "   Gap   ");
}

TEST_F(Itemize, PathRulesDifferBetweenThePasses) {
    // The QServer pass appends ".log" to a name without '.'; the QBroker pass uses the name as it is.
    WriteLog("server1.log", {"-x"});
    // `"server1"` has no `'.'`, so the QServer pass opens `server1.log`.
    EXPECT_EQ(Server("server1"), 1);
    WriteLog("broker1", {"x"});
    EXPECT_EQ(Broker("broker1"), 1);
    // The QBroker pass looks for `"server1"` exactly, finds no such file, and reports the system
    // error in a box.
    EXPECT_EQ(Broker("server1"), 0);  // no "server1" file: said
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "The log cannot be read:\r\n" + dir_ + "/server1\r\nNo such file or directory");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    host_.ClearRecords();

    // " - N/A": the QServer pass says so and moves the frame on; the QBroker pass just finds no file.
    EXPECT_EQ(Server("20230501QServer3 - N/A"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This file is not available!\r\n" + dir_ + "/20230501QServer3 - N/A");
    ASSERT_EQ(host_.PostedLog().size(), 1u);
    EXPECT_EQ(host_.PostedLog()[0].message, (UINT)WM_LOGNOTAVAILABLE);

    host_.ClearRecords();
    EXPECT_EQ(Broker("20230501QBroker - N/A"), 0);  // no such file either
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text,
              "The log cannot be read:\r\n" + dir_ + "/20230501QBroker - N/A\r\nNo such file or directory");
    EXPECT_TRUE(host_.PostedLog().empty());
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
}

TEST_F(Itemize, NoDataAvailable) {
    WriteLog("server.log", {"plain", "", "-- Bind 1"});
    // No listed line gives 0 and a pad note naming the full path; the pass still ends with the End
    // trace, not Abort.
    EXPECT_EQ(Server("server.log"), 0);
    EXPECT_EQ(host_.LastPadText(), "\r\n No Data Available in " + dir_ + "/server.log for Itemize Criteria.");
    EXPECT_EQ(host_.Traces().back(), "End CVeltrinView::PopulateGridQServerItemizeEx");

    WriteLog("broker.log", {"QB: On Request - 1", "Type: x"});
    // A request block with no action line never yields its row, so this log lists nothing either.
    EXPECT_EQ(Broker("broker.log"), 0);
    EXPECT_EQ(host_.LastPadText(), "\r\n No Data Available in " + dir_ + "/broker.log for Itemize Criteria.");
}

TEST_F(Itemize, DispatchHandsOnTheSearchText) {
    CopyFixture("qserver.log");
    view_.m_csLogType = "QSERVER";
    PublishTestRequest([&](ReportRequest& req) {
        // The dispatcher splits the command into name, tree item type, executable key and search;
        // `m_csLogType` picks which pass runs.
        req.command = "NAME=qserver.log|TYPE=ROOTITEM|EXE=ITEMIZE|SEARCH=DeadLock";
    });
    // Same count as `Server("qserver.log", "deadlock")`, so the mixed-case search is passed on and
    // matched without regard to case.
    EXPECT_EQ(view_.OnViewData(0, 0), 33);
    EXPECT_EQ(host_.GetList().GetCaption(), "QSVRITEMIZE");
    EXPECT_EQ(host_.GetList().GetRowColor(18), kRed);

    CopyFixture("qbroker.log");
    view_.m_csLogType = "QBROKER";
    PublishTestRequest([&](ReportRequest& req) {
        req.command = "NAME=qbroker.log|TYPE=ROOTITEM|EXE=ITEMIZE|SEARCH=timeout";
    });
    EXPECT_EQ(view_.OnViewData(0, 0), 13);
    EXPECT_EQ(FormatRows(host_.GetList()), ReadExpectedRows("qbroker.filter_search.rows"));
    // Empties the published command once both dispatches have been checked.
    PublishTestRequest([&](ReportRequest& req) { req.command.Empty(); });
}

}  // namespace itemize_test
