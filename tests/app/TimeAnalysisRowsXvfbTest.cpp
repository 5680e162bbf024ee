// Veltrin under Xvfb: the rows of a time analysis of one QServer log lead to that log's lines, by a click
// (the pad), a double click and "Open Log ..." (the editor at the row's line); once the log is rewritten
// they keep their line numbers and say that the log changed instead of showing its new lines; so do the
// rows read back from the report log ("Use Existing") once lines were put in front of theirs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace time_analysis_rows_xvfb_test {

using namespace veltrin_xvfb;

namespace {
// The cells of a row copied to the clipboard ("a | b | c | ").
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    size_t at = 0;
    for (size_t bar; (bar = row.find(" | ", at)) != std::string::npos; at = bar + 3)
        cells.push_back(row.substr(at, bar - at));
    return cells;
}

// Line `number` (from 1) of a file, without its line end.
std::string LineOf(const std::string& path, int number) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int i = 0; i < number && std::getline(in, line); ++i) {
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
}  // namespace

TEST_F(VeltrinXvfb, TheRowsOfAServerLogsTimeAnalysisLeadToItsLines) {
    InstallRecorders();
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const std::string server = std::string(kServers[0]) + ".log";
    const std::string serverPath = logs + "/" + server;

    RECT item = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    ASSERT_TRUE(WaitForTitle(server + "_TA")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the time analysis does not end";
    const RECT list = ReportList(frame);
    ASSERT_TRUE(HasRows(list)) << "the time analysis shows no rows";
    const std::vector<std::string> cells = Cells(CopySelectedRow(list, " | "));
    ASSERT_GT(cells.size(), 2u);
    const std::string lineNumber = cells[1];
    ASSERT_GT(std::atoi(lineNumber.c_str()), 0) << "no line in the row: " << cells[1];
    // The transaction's first line from its text on, as the pad shows it.
    const std::string first = LineOf(serverPath, std::atoi(lineNumber.c_str()));
    const size_t bar = first.find("| ");
    ASSERT_NE(bar, std::string::npos) << first;
    const std::string text = first.substr(bar + 2);
    ASSERT_FALSE(text.empty());

    // A click shows the row's transaction on the pad.
    Click(copiedRow);
    ASSERT_TRUE(ChooseFromMenu("&Edit", "&Copy Pad Text"));
    EXPECT_NE(WaitForClipboard(text).find(text), std::string::npos) << "the pad does not show line " << lineNumber;

    // A double click and "Open Log ..." open the editor at the row's line of the server log.
    size_t edits = 0;
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(copiedRow.x), std::to_string(copiedRow.y), "click",
           "--repeat", "2", "--delay", "80", "1"});
    EXPECT_EQ(RecordLine(editorRecord, ++edits), "+" + lineNumber + " " + serverPath);
    ASSERT_TRUE(ChooseFromContextMenu(copiedRow, "Open Log ..."));
    EXPECT_EQ(RecordLine(editorRecord, ++edits), "+" + lineNumber + " " + serverPath);
    screen.Save("veltrin_ta_rows.png");

    // The log rewritten in place, as an editor saving it does: the row keeps its numbers and says the
    // log changed instead of showing what the log holds now.
    std::string bytes;
    {
        std::ifstream in(serverPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string original = bytes;
    for (char& c : bytes)
        c = c == '|' ? '!' : c;
    std::ofstream(serverPath, std::ios::binary | std::ios::trunc) << bytes;
    const std::string changed = "[the log has changed since this list was made]";
    Activate(mainId);
    Click(copiedRow);
    // A copy made before the list looked at the log again may still hold the old line: copied anew.
    std::string copied;
    for (int attempt = 0; attempt < 3 && copied.empty(); ++attempt)
        copied = CopySelectedRow(list, changed);
    const std::vector<std::string> after = Cells(copied);
    ASSERT_GT(after.size(), 3u) << "the row does not say the log changed";
    EXPECT_EQ(after[3], changed);
    EXPECT_EQ(after[1], lineNumber);
    screen.Save("veltrin_ta_rows_log_changed.png");

    // Three lines put at the top of the log after its report log was written: the question before the
    // report log is used again says so, and the rows read back from it, which name their lines by
    // number, say that the log changed rather than show the lines now at those numbers.
    CloseReports();
    std::ofstream(serverPath, std::ios::binary | std::ios::trunc)
        << "2023/05/02 07:59:50 100 QServer | rotated\r\n-- one\r\n-- two\r\n" << original;
    ASSERT_TRUE(ShowTree(frame, root));
    item = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    const std::string question = WaitForWindow("^Question$");
    ASSERT_FALSE(question.empty()) << "no question";
    // The dialog's 8-point font is the one of the pad's tabs.
    EXPECT_TRUE(Found(WaitForText(Glyphs(tabFont, "Note: changed after the existing report log was written:"),
                                  WindowRect(question), 10)))
        << "the question does not say the log changed after its report log";
    screen.Save("veltrin_ta_existing_question.png");
    Activate(question);
    // The changed log makes "Generate New" the default: "Use Existing" is two buttons back.
    Keys({"shift+Tab", "shift+Tab", "Return"});
    ASSERT_TRUE(WaitForTitle(std::string(kServers[0]) + "_TA]")) << WindowName(mainId);
    EXPECT_TRUE(WaitForIdle(frame)) << "the report log is not read back";
    ASSERT_TRUE(HasRows(list)) << "the existing report shows no rows";
    const std::string existing = CopySelectedRow(list, " | ");
    EXPECT_NE(existing.find("| Start LOGIN_QUILLAN"), std::string::npos) << existing;
    const std::string changedPad = "The log has changed since this list was made:";
    Click(copiedRow);
    ASSERT_TRUE(ChooseFromMenu("&Edit", "&Copy Pad Text"));
    EXPECT_NE(WaitForClipboard(changedPad).find(changedPad), std::string::npos)
        << "the pad shows the lines now at the row's line: " << existing;
    // A double click opens nothing at a line that holds something else now: the next launch the
    // record shows is the log opened whole from the tree.
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(copiedRow.x), std::to_string(copiedRow.y), "click",
           "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Open"));
    EXPECT_EQ(RecordLine(editorRecord, ++edits), serverPath);
    screen.Save("veltrin_ta_existing_log_changed.png");

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace time_analysis_rows_xvfb_test
