/*
 * Tests CSV export and import of CVeltrinAnalysis through a CRecordingHost. The host plays the
 * file dialog and profile settings from a script and records message boxes, status and progress
 * texts, wait dialogs and posted messages. Export writes the host's list to a file, each field
 * followed by a comma. Import reads a file back into a list that starts with its own numbered
 * "Records" column. Round-trip tests export with one host and import with a second. One test has
 * Python's csv module read the exported bytes, as an outside reader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/AppMaps.h"
#include "analysis/ReportKind.h"
#include "analysis/VeltrinAnalysis.h"
#include "analysis/testing/RecordingHost.h"
#include "core/PrivateMessages.h"
#include "core/RequestStrings.h"
#include "tests/support/TestRequest.h"
#include "platform/base/MessageBox.h"
#include "tests/analysis/ImportTestSupport.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace csv_test {

using importtest::Fixture;
using importtest::ReadFile;
using importtest::WriteFile;

namespace {
using Rows = std::vector<std::vector<std::string>>;

// Each test gets a fresh temporary folder, host and view.
class Csv : public ::testing::Test {
protected:
    // The global import map is cleared before and after each test, so a Lookup cannot find another
    // test's record. "Import_1" is the document name an import is recorded under.
    void SetUp() override {
        g_mapImportedLists.RemoveAll();
        PublishTestRequest([&](ReportRequest& req) { req.reportName = "Import_1"; });
    }
    void TearDown() override { g_mapImportedLists.RemoveAll(); }

    // Runs an import of the file at path (already in the temporary folder).
    int32_t Import(const std::string& path) {
        // The next file dialog is scripted to answer OK with path. The result is the number of
        // rows imported, 0 when the file is refused.
        host_.ScriptFileDialog(TRUE, path.c_str());
        return (int32_t)view_.ImportCsvToListView(0, 0);
    }
    // The fixture is copied into the temporary folder first, so the folder the import remembers is
    // that one.
    int32_t ImportFixture(const std::string& name) {
        WriteFile(dir_ / name, Fixture("csv/" + name));
        return Import(dir_ / name);
    }
    std::vector<std::string> Captions() {
        std::vector<std::string> v;
        for (int c = 0; c < host_.GetList().GetColumnCount(); ++c)
            v.push_back(host_.GetList().GetColumnName(c).str());
        return v;
    }

    // host_ must be declared before view_: members are built in declaration order, and view_ is
    // given host_'s address when it is built.
    importtest::TempFolder dir_;
    CRecordingHost host_;
    CVeltrinAnalysis view_{&host_};
};

// Cells that a naive writer breaks: the delimiter, quotes, line breaks, and a statement far longer
// than any fixed cell buffer.
Rows HardCells() {
    // The statement grows by "COL_n, " where n is its current length ("SELECT " is 7 long, so
    // "COL_7, " comes first). It stops once past 10000 characters.
    std::string statement = "SELECT ";
    while (statement.size() < 10000)
        statement += "COL_" + std::to_string(statement.size()) + ", ";
    statement += "X FROM T";
    // The first cell of each row is its number, which the import's own "Records" column also
    // shows, so a shifted column is easy to spot.
    return {{"1", "plain", "a, b", "say \"hi\""},
            {"2", "\"quoted\"", "line1\r\nline2", "tail\nonly LF"},
            {"3", "", ",", statement},
            {"4", "x\"\"y", "\"", "end"},
            {"5", "    SELECT A", "\tFROM B", "  WHERE C = 1"}};  // indented, written without quotes
}
}  // namespace

// Column captions are padded with blanks, and one column is hidden by a width of 1. The stored
// launch setting is "1", so the written file must be opened once afterwards without waiting.
TEST_F(Csv, ExportWritesEveryColumnQuotingOnlyWhatNeedsIt) {
    gxListModel& list = host_.GetList();
    importtest::FillList(list, {" Records  ", "  Name  ", "  Hidden  ", "  Statement  "},
                         {{"1", "plain", "secret", "SELECT a, b FROM t"},
                          {"2", "say \"hi\"", "x", "line1\r\nline2"},
                          {"3", "", "y", "trailing "}});
    list.SetColumnWidth(2, 1);  // hidden: keeps its place as an empty field
    host_.ScriptFileDialog(TRUE, (dir_ / "out").c_str());
    host_.SetProfile("Settings", "LaunchExcelOnExport", "1");

    // The WPARAM carries a C string, the list's name, which becomes the file name the dialog
    // offers (ANALYZETA.csv). The result is 0.
    EXPECT_EQ(view_.ExportListViewToCsv((WPARAM) "ANALYZETA", 0), 0);

    // With no export folder stored, the dialog is offered "../data".
    ASSERT_EQ(host_.FileDialogCalls().size(), 1u);
    EXPECT_EQ(host_.FileDialogCalls()[0].folder, "../data");
    EXPECT_EQ(host_.FileDialogCalls()[0].name, "ANALYZETA.csv");
    // No dot in the chosen name: ".csv" is added; the folder is remembered.
    EXPECT_EQ(view_.m_csExportFileName, (dir_ / "out.csv").c_str());
    EXPECT_EQ(host_.GetProfileString("ExportDirectory", "Directory", ""), dir_.Path().c_str());
    EXPECT_EQ(ReadFile(dir_ / "out.csv"), Fixture("csv/export_expected.csv"));
    ASSERT_EQ(host_.OpenWithAppCalls().size(), 1u);
    EXPECT_EQ(host_.OpenWithAppCalls()[0].path, (dir_ / "out.csv").c_str());
    EXPECT_FALSE(host_.OpenWithAppCalls()[0].wait);
}

// Both columns are hidden by a width of 0.
TEST_F(Csv, ExportNameAndLaunchRules) {
    importtest::FillList(host_.GetList(), {"A", "B"}, {{"1", "2"}});
    host_.GetList().SetColumnWidth(0, 0);
    host_.GetList().SetColumnWidth(1, 0);
    // A dot anywhere, a folder included, keeps the name as typed; every column hidden gives commas only.
    std::string dotted = dir_ / "v1.2";
    std::filesystem::create_directories(dotted);
    // The dialog returns "plain" inside the folder "v1.2", and the dot in the folder is enough to
    // keep the name as typed.
    host_.ScriptFileDialog(TRUE, (dotted + "/plain").c_str());
    // A stored export folder is the one the dialog offers.
    host_.SetProfile("ExportDirectory", "Directory", "/somewhere");
    view_.ExportListViewToCsv((WPARAM) "x", 0);
    EXPECT_EQ(host_.FileDialogCalls()[0].folder, "/somewhere");
    // Two hidden fields are still written, one comma each, for the header line and the one row.
    EXPECT_EQ(ReadFile(dotted + "/plain"), ",,\r\n,,\r\n");
    EXPECT_TRUE(host_.OpenWithAppCalls().empty());  // LaunchExcelOnExport is 0

    // Cancel writes nothing and opens nothing.
    host_.SetProfile("Settings", "LaunchExcelOnExport", "1");
    // FALSE scripts a cancelled dialog.
    host_.ScriptFileDialog(FALSE);
    view_.ExportListViewToCsv((WPARAM) "x", 0);
    EXPECT_TRUE(host_.OpenWithAppCalls().empty());
}

// Writing into a folder that does not exist gives one host message box naming the file and opens
// nothing. The MessageBoxRecorder must see no box outside the host.
TEST_F(Csv, ExportFileErrorIsReportedAndNothingOpens) {
    MessageBoxRecorder unexpected;
    importtest::FillList(host_.GetList(), {"A"}, {{"1"}});
    host_.SetProfile("Settings", "LaunchExcelOnExport", "1");
    host_.ScriptFileDialog(TRUE, (dir_ / "missing/folder/out.csv").c_str());
    view_.ExportListViewToCsv((WPARAM) "x", 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_NE(host_.Boxes()[0].text.Find("out.csv"), -1);
    EXPECT_TRUE(host_.OpenWithAppCalls().empty());
    EXPECT_TRUE(unexpected.Calls().empty());
}

// The cells hold commas, quotes, CRLF and bare LF, an empty cell, a lone quote and a statement
// over 10000 characters. A second host and view import the file, so nothing left over from the
// export can help the import.
TEST_F(Csv, ExportAndImportRoundTripHardCells) {
    const Rows cells = HardCells();
    importtest::FillList(host_.GetList(), {" Records ", " Name, first ", " Note ", " Statement "}, cells);
    host_.ScriptFileDialog(TRUE, (dir_ / "round.csv").c_str());
    view_.ExportListViewToCsv((WPARAM) "round", 0);

    CRecordingHost importHost;
    CVeltrinAnalysis importer(&importHost);
    importHost.ScriptFileDialog(TRUE, (dir_ / "round.csv").c_str());
    EXPECT_EQ(importer.ImportCsvToListView(0, 0), (LRESULT)cells.size());
    EXPECT_TRUE(importHost.Boxes().empty());

    gxListModel& list = importHost.GetList();
    // The import's own "Records" column comes first, so each exported column moves one place
    // right.
    ASSERT_EQ(list.GetColumnCount(), 5);  // "Records" and the four exported columns
    // The caption keeps its comma and comes back with two blanks on each side.
    EXPECT_EQ(list.GetColumnName(2), "  Name, first  ");
    ASSERT_EQ(list.GetItemCount(), (int)cells.size());
    for (size_t r = 0; r < cells.size(); ++r) {
        // Column 0 numbers the rows from 1.
        EXPECT_EQ(list.GetItemText((int)r, 0), std::to_string(r + 1).c_str());
        for (size_t c = 0; c < cells[r].size(); ++c)
            EXPECT_EQ(list.GetItemText((int)r, (int)c + 1).str(), cells[r][c]) << "row " << r << " col " << c;
    }
}

TEST_F(Csv, PythonCsvReadsTheExportedCells) {
    // The test is skipped, not failed, where python3 is missing.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    const Rows cells = HardCells();
    const std::vector<std::string> captions = {"Records", "Name, first", "Note", "Statement"};
    importtest::FillList(host_.GetList(), captions, cells);
    host_.ScriptFileDialog(TRUE, (dir_ / "py.csv").c_str());
    view_.ExportListViewToCsv((WPARAM) "py", 0);

    // Python prints each record as hex cells; every line of ours ends with ',', an empty last field.
    std::string script = dir_ / "read.py";
    // The script prints each field as latin-1 hex, and '-' for an empty one. Line breaks, quotes
    // and tabs inside cells are then compared byte for byte, on one output line per record.
    WriteFile(script,
              "import csv, sys\n"
              "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
              "    for rec in csv.reader(f):\n"
              "        print(' '.join(c.encode('latin-1').hex() or '-' for c in rec))\n");
    // pclose must return 0, so the script has to exit cleanly, not just print.
    FILE* p = popen(("python3 '" + script + "' '" + (dir_ / "py.csv") + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);

    // Builds the line the script prints for one record: each cell's hex (or '-') followed by a
    // blank. For cells "1" and "" with the trailing empty field this gives "31 - -\n".
    auto hexLine = [](const std::vector<std::string>& record) {
        std::string line;
        for (const auto& cell : record) {
            static const char* digits = "0123456789abcdef";
            std::string hex;
            for (unsigned char ch : cell)
                hex += std::string{digits[ch >> 4], digits[ch & 15]};
            line += (hex.empty() ? "-" : hex) + " ";
        }
        return line + "-\n";  // the empty field after the last comma
    };
    // The header line comes first, from the captions, then one line per row.
    std::string expected = hexLine(captions);
    for (const auto& row : cells)
        expected += hexLine(row);
    EXPECT_EQ(out, expected);
}

// One import must set the published request's action, report name and base folder, the view's
// action and import folder, the two globals, and the stored import folder. It must also add a map
// record holding the file and folder. The dialog is offered "../data" with no name.
TEST_F(Csv, ImportBookkeepingAndQuotedValues) {
    EXPECT_EQ(ImportFixture("quoted.csv"), 2);
    EXPECT_EQ(host_.OutputBarHides(), 1);  // the pad makes way until a row is clicked
    EXPECT_EQ(host_.FileDialogCalls()[0].folder, "../data");
    EXPECT_EQ(host_.FileDialogCalls()[0].name, "");
    EXPECT_EQ(Captions(), (std::vector<std::string>{" Records  ", "  Name  ", "  Value  "}));
    EXPECT_EQ(host_.Rows(), (Rows{{"1", "alpha", "a, \"quoted\" value"}, {"2", "beta", "two\r\nlines"}}));
    EXPECT_EQ(host_.GetList().GetCaption(), "ImportCsvToListView_quoted.csv");

    EXPECT_EQ(PublishedRequest().action, "ImportCsvToListView_quoted.csv");
    EXPECT_EQ(view_.m_csCurAction, "ImportCsvToListView_quoted.csv");
    EXPECT_EQ(PublishedRequest().reportName, "quoted.csv");
    EXPECT_EQ(_csLogNameText, "quoted.csv");
    EXPECT_EQ(PublishedRequest().baseFolder, dir_.Path().c_str());
    EXPECT_EQ(_csFileOpenName, (dir_ / "quoted.csv").c_str());
    EXPECT_EQ(view_.m_csImportFolder, dir_.Path().c_str());
    EXPECT_EQ(host_.GetProfileString("Settings", "ImportDirectory", ""), dir_.Path().c_str());
    IMPObj record;
    ASSERT_TRUE(g_mapImportedLists.Lookup("Import_1", record));  // the document's name
    EXPECT_EQ(record.m_csFile, "quoted.csv");
    EXPECT_EQ(record.m_csFolder, dir_.Path().c_str());

    // Status starts at "Processing Import..." and ends at "Ready", and every wait dialog is closed
    // again.
    EXPECT_EQ(host_.StatusTexts().front(), "Processing Import...");
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 2");
    EXPECT_EQ(host_.WaitTexts().front(), "Importing Content...");
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
}

TEST_F(Csv, ImportFieldsAndRows) {
    // An empty header field gives no column and the data fields under it are dropped; other empty
    // data fields count; a short line is continued by the next.
    EXPECT_EQ(ImportFixture("adjacent.csv"), 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{" Records  ", "  A  ", "  B  ", "  C  "}));
    EXPECT_EQ(host_.Rows(), (Rows{{"1", "x", "", "z"}, {"2", "1", "2", "3"}}));
}

// A report list with its hidden column comes back from its CSV file with every shown column in its
// place: the import's "Records" column stands where the hidden one was.
TEST_F(Csv, ExportedReportListsComeBackWithTheirShownColumns) {
    // hidden is the index of the column given width 0 before export.
    struct Case {
        ReportKind kind;
        int hidden;
        Rows rows;  // every column of the list, the hidden one included
    };
    // The cells hold commas, quotes, CRLF and empty values, so quoting is tested for each kind's
    // layout. The third case hides a middle column rather than the first.
    const Case cases[] = {
        {ReportKind::TreeSqlSummary, 0,
         {{"1", "12", "3 456", "1", "900", "288", "SELECT a, b FROM \"T\" WHERE c = 'x,y'"},
          {"2", "1", "7", "7", "7", "7", "UPDATE T\r\n   SET a = 1"}}},
        {ReportKind::BrokerTimeAnalysis, 0,
         {{"2", "14", "20230502QServer7001.log", "LOGIN, \"main\"", "pc1", "7001", "05/02/23 10:00:01",
           "05/02/23 10:00:02", "1.5 (0)", "0"},
          {"1", "3", "20230502QServer7002.log", "QUERY", "pc2", "7002", "05/02/23 09:59:00",
           "05/02/23 09:59:09", "9.0 (0)", ""}}},
        // A hidden column between shown ones.
        {ReportKind::TreeSqlSummary, 3, {{"1", "2", "30", "", "20", "15", "SELECT 1, 2"}}},
    };
    // Each case exports with its own host and view and imports with another, so no list state
    // carries over.
    for (const Case& c : cases) {
        const ReportKindInfo& info = KindInfo(c.kind);
        SCOPED_TRACE(info.name);
        CRecordingHost exportHost;
        CVeltrinAnalysis exporter(&exportHost);
        gxListModel& source = exportHost.GetList();
        // The list takes the kind's own captions and column types, as a real report list would.
        source.SetLayout("LIST", CaptionsOf(info), TypesOf(info));
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (size_t col = 0; col < c.rows[r].size(); ++col)
                source.AddItem((int)r, (int)col, c.rows[r][col].c_str());
        source.SetColumnWidth(c.hidden, 0);
        exportHost.ScriptFileDialog(TRUE, (dir_ / "list.csv").c_str());
        exporter.ExportListViewToCsv((WPARAM) "LIST", 0);

        CRecordingHost importHost;
        CVeltrinAnalysis importer(&importHost);
        importHost.ScriptFileDialog(TRUE, (dir_ / "list.csv").c_str());
        EXPECT_EQ(importer.ImportCsvToListView(0, 0), (LRESULT)c.rows.size());
        EXPECT_TRUE(importHost.Boxes().empty());

        // The expected captions are each shown caption with its blanks trimmed, then two blanks
        // added on each side. " Records " becomes "  Records  ", and the hidden column is skipped.
        std::vector<std::string> captions = {" Records  "};
        Rows expected(c.rows.size());
        for (size_t r = 0; r < c.rows.size(); ++r)
            expected[r].push_back(std::to_string(r + 1));
        for (int col = 0; col < source.GetColumnCount(); ++col) {
            if (col == c.hidden)
                continue;
            std::string caption = source.GetColumnName(col).str();
            caption = caption.substr(caption.find_first_not_of(' '));
            caption = "  " + caption.substr(0, caption.find_last_not_of(' ') + 1) + "  ";
            captions.push_back(caption);
            for (size_t r = 0; r < c.rows.size(); ++r)
                expected[r].push_back(c.rows[r][col]);
        }
        gxListModel& list = importHost.GetList();
        std::vector<std::string> got;
        for (int col = 0; col < list.GetColumnCount(); ++col)
            got.push_back(list.GetColumnName(col).str());
        EXPECT_EQ(got, captions);
        EXPECT_EQ(importHost.Rows(), expected);
    }

    // A time-analysis list with all ten columns shown (as a report log read back shows it) exports ten
    // captions: with the import's "Records" that passes the import's ten-column limit.
    const ReportKindInfo& ta = KindInfo(ReportKind::BrokerTimeAnalysis);
    host_.GetList().SetLayout("LIST", CaptionsOf(ta), TypesOf(ta));
    host_.GetList().AddItem(0, 0, "1");
    host_.ScriptFileDialog(TRUE, (dir_ / "shown.csv").c_str());
    view_.ExportListViewToCsv((WPARAM) "LIST", 0);
    // ClearRecords drops the recorded boxes and texts, so only this import's box is counted.
    host_.ClearRecords();
    EXPECT_EQ(Import(dir_ / "shown.csv"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This File Exceeds Ten(10) Columns of Data!");
}

// Nine fields plus "Records" make ten columns and pass. Ten fields are refused with a box and an
// empty list, and status returns to "Ready" with no wait dialog left open.
TEST_F(Csv, ImportColumnLimit) {
    EXPECT_EQ(ImportFixture("nine_fields.csv"), 1);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 10);
    EXPECT_TRUE(host_.Boxes().empty());

    host_.ClearRecords();
    EXPECT_EQ(ImportFixture("ten_fields.csv"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text, "This File Exceeds Ten(10) Columns of Data!");
    EXPECT_EQ(host_.GetList().GetItemCount(), 0);
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);
}

// "T" means a tab, and any other setting uses its first character (";x" gives ';'). Stored but
// empty, or not stored at all, means a comma.
TEST_F(Csv, ImportDelimiterSetting) {
    struct Case {
        const char* setting;  // null: not stored
        std::string content;
    };
    const Case cases[] = {{nullptr, "a,b\r\n1,2\r\n"},
                          {"T", "a\tb\r\n1\t2\r\n"},
                          {";x", "a;b\r\n1;2\r\n"},
                          {"", "a,b\r\n1,2\r\n"}};  // stored but empty: the comma
    // Each case uses a fresh host, so one case's setting cannot reach the next.
    for (const Case& c : cases) {
        CRecordingHost host;
        CVeltrinAnalysis view(&host);
        if (c.setting)
            host.SetProfile("Settings", "ImportDelimiter", c.setting);
        WriteFile(dir_ / "d.csv", c.content);
        host.ScriptFileDialog(TRUE, (dir_ / "d.csv").c_str());
        EXPECT_EQ(view.ImportCsvToListView(0, 0), 1);
        // The header "a,b" gives the columns, and the one data line gives a row numbered 1.
        EXPECT_EQ(host.Rows(), (Rows{{"1", "1", "2"}})) << (c.setting ? c.setting : "(none)");
    }
}

TEST_F(Csv, ImportPlainText) {
    // No ".csv" in the name in any case: two columns, one row per non-empty line.
    EXPECT_EQ(ImportFixture("notes.txt"), 3);
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{" Records  ", "          Content" + std::string(57, ' ')}));
    EXPECT_EQ(host_.Rows(), (Rows{{"1", "first line"}, {"2", "  indented, with comma"}, {"3", "last"}}));

    host_.ClearRecords();
    WriteFile(dir_ / "UPPER.CSV.bak", "a,b\r\n1,2\r\n");  // ".CSV" anywhere means CSV
    EXPECT_EQ(Import(dir_ / "UPPER.CSV.bak"), 1);
    EXPECT_EQ(host_.GetList().GetColumnCount(), 3);
}

// Every refusal returns 0.
TEST_F(Csv, ImportRefusals) {
    // Text that is not ANSI: a line beginning with a NUL byte.
    EXPECT_EQ(ImportFixture("utf16be.csv"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_EQ(host_.Boxes()[0].text,
              ("Unable to read the file (not ANSI text format)!\r\n" + (dir_ / "utf16be.csv")).c_str());
    EXPECT_EQ(host_.StatusTexts().back(), "Ready");
    // A refused file leaves no record in the import map.
    EXPECT_EQ(g_mapImportedLists.GetCount(), 0);

    // A file that cannot be opened: the file error's message.
    host_.ClearRecords();
    // A missing file is reported with the file error's own message, which contains "not found".
    EXPECT_EQ(Import(dir_ / "gone.csv"), 0);
    ASSERT_EQ(host_.Boxes().size(), 1u);
    EXPECT_NE(host_.Boxes()[0].text.Find("not found"), -1);
    EXPECT_EQ(host_.WaitDialogsOpen(), 0);

    // The dialog cancelled: the main frame moves on, the list stays empty.
    host_.ClearRecords();
    // The count of wait dialogs opened is saved first, so a cancel can be shown to open none.
    const int opened = host_.WaitDialogsOpened();
    host_.ScriptFileDialog(FALSE);
    EXPECT_EQ(view_.ImportCsvToListView(0, 0), 0);
    ASSERT_EQ(host_.PostedLog().size(), 1u);
    EXPECT_TRUE(host_.PostedLog()[0].toMainWindow);
    // A cancel posts WM_LOGNOTAVAILABLE to the main window.
    EXPECT_EQ(host_.PostedLog()[0].message, (UINT)WM_LOGNOTAVAILABLE);
    EXPECT_EQ(host_.WaitDialogsOpened(), opened);
}

// The first caption is 1000 characters long, the second holds a '|', and the third is a quoted
// caption with a comma.
TEST_F(Csv, ImportCaptionsAreCappedAndKeepTheirColumns) {
    std::string longCaption(1000, 'x');
    WriteFile(dir_ / "caps.csv", longCaption + ",a|b,\"q, r\"\r\n1,2,3\r\n");
    EXPECT_EQ(Import(dir_ / "caps.csv"), 1);
    ASSERT_EQ(host_.GetList().GetColumnCount(), 4);
    // A caption is cut to at most kMaxField characters.
    EXPECT_LE(host_.GetList().GetColumnName(1).GetLength(), gxListModel::kMaxField);
    // The '|' comes back as a blank, and the column count stays at four.
    EXPECT_EQ(host_.GetList().GetColumnName(2), "  a b  ");
    EXPECT_EQ(host_.GetList().GetColumnName(3), "  q, r  ");
    EXPECT_EQ(host_.Rows(), (Rows{{"1", "1", "2", "3"}}));
}

TEST_F(Csv, ImportProgressAndCancel) {
    std::string content = "a,b\r\n";
    for (int i = 1; i < 2500; ++i)
        content += std::to_string(i) + ",x\r\n";
    WriteFile(dir_ / "big.csv", content);
    host_.CancelAtProgress(2);  // at line 2,000
    EXPECT_EQ(Import(dir_ / "big.csv"), 1999);
    ASSERT_GE(host_.ProgressCalls().size(), 2u);
    EXPECT_EQ(host_.ProgressCalls()[0].done, 1000);
    EXPECT_EQ(host_.ProgressCalls()[0].text, "Importing Content...");
    EXPECT_EQ(host_.RecordsTexts().back(), " Records: 1999");
}

}  // namespace csv_test
