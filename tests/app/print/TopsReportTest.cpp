#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/print/PrintEngine.h"
#include "app/print/TopsReport.h"
#include "controls/model/gxListModel.h"
#include "tests/support/TempFolder.h"

namespace {
class TopsReportTest : public ::testing::Test {
protected:
    void TearDown() override { _bLandscape = 0; }

    // A list of `rows` rows: "Rec", " Log File ", "Time" with the widths given.
    void Fill(int rows, std::vector<int> widths = {50, 60, 40}) {
        list.ResetList();
        list.m_csNames = "Rec| Log File |Time|";
        list.m_csTypes = "N|S|N|";
        list.SetColumns(3);
        for (int r = 0; r < rows; ++r) {
            list.AddItem(r, 0, std::to_string(r + 1).c_str());
            list.AddItem(r, 1, ("/var/log/app/server" + std::to_string(r) + ".log").c_str());
            list.AddItem(r, 2, "12.5");
        }
        for (int c = 0; c < 3; ++c)
            list.SetColumnWidth(c, widths[c]);
    }
    std::vector<std::string> Lines() {
        CTopsReport report(&list, &engine, "Top 20", "file text");
        EXPECT_EQ(report.Generate(), 1);
        std::vector<std::string> lines;
        std::string script = ReadFileBytes(engine.GetPathName().GetString());
        size_t from = 0;
        for (size_t end; (end = script.find('\n', from)) != std::string::npos; from = end + 1)
            lines.push_back(script.substr(from, end - from));
        lines.push_back(script.substr(from));
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(part) != std::string::npos;
        return n;
    }
    static std::string Find(const std::vector<std::string>& lines, const std::string& part) {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos)
                return l;
        return "";
    }
    gxListModel list;
    PrintEngine engine;
};
}  // namespace

TEST_F(TopsReportTest, SelectedRowsAloneArePrintedButAllAreCounted) {
    Fill(10);
    list.SetItemState(3, gxListModel::kSelected, gxListModel::kSelected);
    list.SetItemState(7, gxListModel::kSelected, gxListModel::kSelected);
    auto lines = Lines();
    EXPECT_EQ(Count(lines, ".log\","), 2);
    EXPECT_EQ(Count(lines, "\"4\",normal10"), 1);
    EXPECT_EQ(Count(lines, "\"8\",normal10"), 1);
    EXPECT_EQ(Count(lines, "\"Records: 10\""), 1);
    EXPECT_EQ(Count(lines, "\"file text\""), 1);
    EXPECT_EQ(lines[0], "<START>");
    EXPECT_EQ(lines[1], "<FONT><normal,Arial,8,0>");
    EXPECT_EQ(lines[2], "<FONT><normal10,Arial,10,0>");
    EXPECT_EQ(lines[3], "<FONT><header,Arial,14,0>");
    EXPECT_NE(Find(lines, "\"Top 20\",header,2").find("<Text,4.000000,0.230000"), std::string::npos);
}

TEST_F(TopsReportTest, PortraitPagesBreakAtTheBottomMarginAndNumberTheHeader) {
    Fill(70);
    auto lines = Lines();
    EXPECT_EQ(Count(lines, "<Page2>"), 1);
    EXPECT_EQ(Count(lines, "<Page3>"), 0);
    EXPECT_EQ(Count(lines, "\"Page 002\""), 1);
    // Right-aligned at the page width less the margin; the table spans the page less both margins.
    EXPECT_EQ(Find(lines, "\"Page 001\""), "<Text,7.900000,0.000000,0,0,\"Page 001\",normal,3>");
    EXPECT_EQ(Find(lines, "<Line,0.100000,0.680000,"), "<Line,0.100000,0.680000,7.900000,0.680000>");
    EXPECT_EQ(Count(lines, "Date Printed: "), 2);
    // No row reaches below the bottom margin.
    for (const auto& l : lines) {
        if (l.rfind("<Line,", 0) == 0) {
            EXPECT_LE(std::stod(l.substr(l.rfind(',') + 1)), 9.75 + 0.15) << l;
        }
    }
}

TEST_F(TopsReportTest, LandscapeWidensThePage) {
    _bLandscape = 1;
    Fill(70);
    auto lines = Lines();
    EXPECT_TRUE(engine.m_bLandscape);
    EXPECT_EQ(Find(lines, "\"Page 001\""), "<Text,9.900000,0.000000,0,0,\"Page 001\",normal,3>");
    EXPECT_EQ(Count(lines, "\"12.5\",normal>"), 70);
    EXPECT_EQ(Count(lines, "<Page2>"), 1);  // 8 inches tall now
    EXPECT_NE(Find(lines, "<Line,0.100000,0.680000,9.900000,0.680000>"), "");
}

TEST_F(TopsReportTest, CellTextsAreCutByColumn) {
    Fill(1, {50, 60, 0});
    auto lines = Lines();
    // A path in a " File " column 60 pixels wide keeps "..." and its last 7 characters.
    EXPECT_EQ(Count(lines, "\"...er0.log\""), 1);
    EXPECT_EQ(Count(lines, "\"1\",normal10"), 1);
    // The 0-width column gets its borders and no text.
    EXPECT_EQ(Count(lines, "12.5"), 0);
    EXPECT_EQ(Count(lines, "\"Time\""), 0);
    EXPECT_EQ(Count(lines, "<Line,7.900000,0.680000,7.900000,0.830000>"), 3);
}

TEST_F(TopsReportTest, ANarrowFileColumnShowsTheEllipsisAlone) {
    Fill(1, {50, 12, 40});
    EXPECT_EQ(Count(Lines(), "\"...\",normal10"), 1);
}

TEST_F(TopsReportTest, NoWidthLeavesTheTableOutButKeepsHeaderAndTexts) {
    Fill(3, {0, 0, 0});
    auto lines = Lines();
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("nan"), std::string::npos) << l;
        EXPECT_EQ(l.find("inf"), std::string::npos) << l;
    }
    EXPECT_EQ(Count(lines, "<Line"), 0);
    EXPECT_EQ(Count(lines, "<TextRect"), 0);
    EXPECT_EQ(Count(lines, "\"Records: 3\""), 1);
    EXPECT_EQ(Count(lines, "\"file text\""), 1);
    EXPECT_EQ(Count(lines, "\"Page 001\""), 1);
}

TEST_F(TopsReportTest, LongTextsWrapAtBlanksAndReturns) {
    Fill(0);
    std::string word(20, 'w');
    std::string text = word + " " + word + " " + word + " " + word + " " + word + " tail\rnext line";
    CTopsReport report(&list, &engine, "", text.c_str());
    report.Generate();
    std::string script = ReadFileBytes(engine.GetPathName().GetString());
    std::string fourWords = word + " " + word + " " + word + " " + word + " ";
    EXPECT_NE(script.find("\"" + fourWords + "\""), std::string::npos);
    EXPECT_NE(script.find("\"" + word + " tail\""), std::string::npos);
    EXPECT_NE(script.find("\"next line\""), std::string::npos);
    // No title: nothing in the header font.
    EXPECT_EQ(script.find(",header,"), std::string::npos);
}

// A caption too long for its column wraps, and the first row comes below its last line.
TEST_F(TopsReportTest, AWrappedCaptionPushesTheFirstRowDown) {
    auto firstRuleTop = [&](std::vector<int> widths) {
        Fill(1, widths);
        PrintEngine own;
        CTopsReport report(&list, &own, "Top 20", "file text");
        report.Generate();
        std::string script = ReadFileBytes(own.GetPathName().GetString());
        size_t at = script.find("<Line,");
        EXPECT_NE(at, std::string::npos);
        size_t y = script.find(',', at + 6) + 1;
        return at == std::string::npos ? -1.0 : std::stod(script.substr(y));
    };
    const double wide = firstRuleTop({50, 300, 40});
    const double narrow = firstRuleTop({50, 12, 300});  // " Log File " breaks after "Log"
    EXPECT_GT(narrow - wide, 0.15 - 1e-6);
}

// The script grows with what is printed: a rule a row and the column rules once a page, no object for
// an empty cell.
TEST_F(TopsReportTest, TheScriptGrowsWithWhatIsPrinted) {
    Fill(70);
    for (int r = 0; r < 70; ++r)
        list.AddItem(r, 2, "");
    auto lines = Lines();
    ASSERT_EQ(Count(lines, "<Page2>"), 1);
    // 70 row rules, and on each of the 2 pages a bottom rule and both edges of the 3 columns.
    EXPECT_EQ(Count(lines, "<Line,"), 70 + 2 * (1 + 2 * 3));
    EXPECT_EQ(Count(lines, "\"\","), 0);
    EXPECT_EQ(Count(lines, ".log\","), 70);
}

// Texts too wide for the page wrap inside their column, the row as tall as its longest cell, and a row
// that would pass the bottom margin starts the next page whole.
TEST_F(TopsReportTest, CellsTooWideForThePageWrapAndRowsStayWhole) {
    Fill(70, {50, 60, 40});
    const std::string wide = "20230502QBroker.log(10234) 20230502QServer7003.log 00:00:00 (128 msec) "
                             "20230502QBroker.log(10235) 20230502QServer7004.log 00:00:01 (996 msec)";
    for (int r = 0; r < 70; ++r)
        list.AddItem(r, 2, (wide + " " + std::to_string(r)).c_str());
    auto lines = Lines();
    int page = 0;
    std::vector<std::pair<int, double>> tops;  // page and top of each piece of the wide cells
    for (const auto& l : lines) {
        if (l.rfind("<Page", 0) == 0)
            page = std::stoi(l.substr(5));
        if (l.rfind("<TextRect,", 0) == 0 && l.find("\"20230502QB") != std::string::npos)
            tops.emplace_back(page, std::stod(l.substr(l.find(',', 10) + 1)));
        if (l.rfind("<TextRect,", 0) == 0 || l.rfind("<Line,", 0) == 0) {
            size_t y2 = l.find(',', l.find(',', l.find(',', 10) + 1) + 1) + 1;
            EXPECT_LE(std::stod(l.substr(y2)), 9.9 + 1e-6) << l;
        }
    }
    ASSERT_EQ(tops.size(), 70u);
    for (size_t i = 1; i < tops.size(); ++i) {
        if (tops[i].first == tops[i - 1].first) {
            EXPECT_GT(tops[i].second - tops[i - 1].second, 0.15 + 1e-6);  // the row above took two lines or more
        }
    }
    // Every piece of a wrapped cell is printed: the cell's last word closes it.
    EXPECT_EQ(Count(lines, "\"69\",normal10"), 1);
}

TEST_F(TopsReportTest, CancelStopsTheReportAndSaysSo) {
    Fill(1000);
    int calls = 0;
    CTopsReport report(&list, &engine, "Top 20", "file text");
    report.m_fnProgress = [&](int done, int total) {
        EXPECT_EQ(total, 2000);
        EXPECT_LT(done, total);
        return ++calls < 3 ? TRUE : FALSE;
    };
    EXPECT_EQ(report.Generate(), 0);
    EXPECT_TRUE(report.m_bCancelled);
    EXPECT_EQ(calls, 3);
    std::string script = ReadFileBytes(engine.GetPathName().GetString());
    EXPECT_EQ(script.find("Records:"), std::string::npos);
}

// However narrow its column, a cell's row stays within one page.
TEST_F(TopsReportTest, ARowNeverOutgrowsItsPage) {
    list.ResetList();
    list.m_csNames = "A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|";
    list.SetColumns(20);
    for (int c = 0; c < 20; ++c) {
        list.AddItem(0, c, std::string(300, 'W').c_str());
        list.SetColumnWidth(c, 50);
    }
    auto lines = Lines();
    for (const auto& l : lines)
        if (l.rfind("<TextRect,", 0) == 0 || l.rfind("<Line,", 0) == 0) {
            size_t y2 = l.find(',', l.find(',', l.find(',', 10) + 1) + 1) + 1;
            EXPECT_LE(std::stod(l.substr(y2)), 9.9 + 1e-6) << l;
        }
    EXPECT_EQ(Count(lines, "...\",normal10>"), 20);
}

// A report laid out as its pages are asked for writes the script a report laid out at once writes,
// byte for byte, whatever order the pages are read in; until a page is asked for, the script holds
// only the pages before it.
TEST_F(TopsReportTest, PagesLaidOutOnDemandAreThoseOfTheWholeReport) {
    Fill(900);
    // Wrapped cells make rows of several heights; a selection and a file text that wraps over a page
    // end make the last pages depend on everything before them.
    for (int r = 0; r < 900; r += 7)
        list.AddItem(r, 2, ("slow statement " + std::string((size_t)(r % 50), 'x') + " end").c_str());
    for (int r = 0; r < 900; r += 3)
        list.SetItemState(r, gxListModel::kSelected, gxListModel::kSelected);
    std::string fileText;
    for (int i = 0; i < 60; ++i)
        fileText += "word" + std::to_string(i) + (i % 9 == 8 ? "\r" : " ");

    CTopsReport whole(&list, &engine, "Top 20", fileText.c_str());
    ASSERT_EQ(whole.Generate(), 1);
    const int pages = engine.GetPageCount();
    ASSERT_GE(pages, 4);
    const std::string expected = ReadFileBytes(engine.GetPathName().GetString());

    PrintEngine lazy;
    CTopsReport report(&list, &lazy, "Top 20", fileText.c_str());
    report.Open();
    report.LayOutOnDemand();
    EXPECT_FALSE(lazy.IsComplete());
    auto objects = [](PrintEngine& e) {
        std::string all;
        for (POSITION pos = e.m_Script.GetHeadPosition(); pos;) {
            const auto* o = static_cast<const PrintObject*>(e.m_Script.GetNext(pos));
            all += std::to_string(o->m_nType) + "," + std::to_string(o->m_dY1) + "," +
                   o->m_csText.GetString() + "," + o->m_csFont.GetString() + "|";
        }
        return all;
    };
    lazy.LoadPage(1);
    EXPECT_EQ(lazy.GetPageCount(), 1);
    const std::string firstPage = objects(lazy);
    EXPECT_LT(ReadFileBytes(lazy.GetPathName().GetString()).size() * 3, expected.size());
    for (int page : {3, 2, pages, 1, pages - 1}) {
        SCOPED_TRACE(page);
        lazy.LoadPage(page);
        engine.LoadPage(page);
        EXPECT_EQ(objects(lazy), objects(engine));
    }
    EXPECT_FALSE(lazy.HasPage(pages + 1));
    EXPECT_TRUE(lazy.IsComplete());
    EXPECT_EQ(lazy.GetPageCount(), pages);
    EXPECT_EQ(ReadFileBytes(lazy.GetPathName().GetString()), expected);
    lazy.LoadPage(1);
    EXPECT_EQ(objects(lazy), firstPage);
}

// A Cancel while pages are laid out on demand stops there; asked again, the layout goes on from the row
// it stopped at, and the script is the whole report's.
TEST_F(TopsReportTest, ACancelledLayOutGoesOnWhereItStopped) {
    Fill(1500);
    CTopsReport whole(&list, &engine, "Top 20", "file text");
    whole.Generate();
    const std::string expected = ReadFileBytes(engine.GetPathName().GetString());

    PrintEngine lazy;
    CTopsReport report(&list, &lazy, "Top 20", "file text");
    report.Open();
    int calls = 0;
    report.m_fnProgress = [&](int, int) { return ++calls != 3 ? TRUE : FALSE; };
    EXPECT_FALSE(report.LayOutTo(INT_MAX));
    EXPECT_TRUE(report.m_bCancelled);
    EXPECT_FALSE(report.IsLaidOut());
    const int stoppedAt = lazy.GetPageCount();
    EXPECT_GT(stoppedAt, 0);
    report.m_bCancelled = FALSE;
    EXPECT_TRUE(report.LayOutTo(INT_MAX));
    EXPECT_TRUE(report.IsLaidOut());
    EXPECT_GT(lazy.GetPageCount(), stoppedAt);
    EXPECT_EQ(ReadFileBytes(lazy.GetPathName().GetString()), expected);
}

// A column is as wide as its widest cell prints: a tab as the blanks it expands to, a line break as a
// blank, whatever the column the tab stands at.
TEST_F(TopsReportTest, ColumnsAreSizedByTheTextAsPrinted) {
    // A third column too wide for the page: the others get just what their widest cells need.
    auto widths = [&](const char* cell) {
        list.ResetList();
        list.m_csNames = "Rec|Text|Wide|";
        list.m_csTypes = "N|S|S|";
        list.SetColumns(3);
        list.AddItem(0, 0, "1");
        list.AddItem(0, 1, cell);
        list.AddItem(0, 2, std::string(300, 'W').c_str());
        for (int c = 0; c < 3; ++c)
            list.SetColumnWidth(c, 100);
        PrintEngine own;
        CTopsReport report(&list, &own, "", "");
        report.Generate();
        return report.m_colWidth.size() == 3 ? report.m_colWidth[1] : -1.0;
    };
    const struct {
        const char* raw;
        const char* printed;
    } cases[] = {{"a\tb", "a       b"},
                 {"\tW", "        W"},
                 {"WWWWWWWW\tW", "WWWWWWWW        W"},
                 {"WWW\r\nWWW", "WWW  WWW"}};
    const double one = widths("W");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const double printed = widths(c.printed);
        EXPECT_DOUBLE_EQ(widths(c.raw), printed);
        EXPECT_GT(printed, one);
    }
}
