#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "controls/model/gxListModel.h"
#include "tests/support/TempFolder.h"

namespace {
// Cells of a log row: its serial, its line number, its line and its value.
class SerialLineValueCells : public gxLogRowCells {
public:
    bool FromLine(int nCol) const override { return nCol == 2; }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        if (nCol == 0)
            out += std::to_string(row.nSerial);
        else if (nCol == 1)
            out += std::to_string(row.nLine);
        else if (nCol == 2)
            out += line;
        else if (nCol == 3 && row.nValue)
            out += std::to_string(row.nValue);
    }
};

class LogStateRecorder : public gxListModelObserver {
public:
    void OnLogStateChanged(int nState) override { states.push_back(nState); }
    std::vector<int> states;
};

class LogRows : public ::testing::Test {
protected:
    // Writes the log (lines ending in "\n"), opens it and adds one log row per line, the value being
    // ten times its number.
    void MakeRows(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\n";
        path_ = tmp_.Write("app.log", bytes);
        list_.SetLayout("T", "Row|Line|Text|Value|", "MCL_NUM|MCL_NUM|MCL_ALPHA|MCL_NUM|");
        list_.SetObserver(&states_);
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        list_.SetLogSource(CLogSource::Adopt(fd, path_.c_str()), std::make_unique<SerialLineValueCells>());
        ASSERT_TRUE(list_.HasLogSource());
        uint64_t at = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            gxLogRow row;
            row.nOffset = at;
            row.nLength = (uint32_t)lines[i].size();
            row.nLine = (uint32_t)i + 1;
            row.nValue = (int32_t)(i + 1) * 10;
            ASSERT_EQ(list_.AddLogRow(list_.GetItemCount(), row), (int)i);
            at += lines[i].size() + 1;
        }
    }
    std::vector<std::string> Column(int nCol) const {
        std::vector<std::string> cells;
        for (int r = 0; r < list_.GetItemCount(); ++r)
            cells.push_back(list_.GetItemText(r, nCol).str());
        return cells;
    }

    TempFolder tmp_{"veltrin_logrows"};
    std::string path_;
    gxListModel list_;
    LogStateRecorder states_;
};
}  // namespace

TEST_F(LogRows, CellsAreCutFromTheLogAndSortLikeText) {
    const std::string longLine(CLogSource::kWindow + 1000, 'z');  // longer than one read of the log
    MakeRows({"delta", "alpha\tx", longLine, "", "bravo"});
    // A text row among them keeps its own cells.
    const std::string_view cells[] = {"6", "6", "charlie"};
    ASSERT_EQ(list_.AddRow(list_.GetItemCount(), cells, 3), 5);
    EXPECT_EQ(list_.GetLogRowCount(), 5);

    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"delta", "alpha\tx", longLine, "", "bravo", "charlie"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"10", "20", "30", "40", "50", ""}));

    ASSERT_TRUE(list_.SortTextItems(2, TRUE));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"4", "2", "5", "6", "1", "3"}));
    ASSERT_TRUE(list_.SortTextItems(2, FALSE));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"3", "1", "6", "5", "2", "4"}));
    // By a made key (number): 10 < 20 < ... whatever the order shown.
    ASSERT_TRUE(list_.SortTextItems(3, TRUE));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"6", "1", "2", "3", "4", "5"}));

    // Setting a cell makes the row a text row with the cells it showed.
    ASSERT_TRUE(list_.SetItemText(1, 3, "changed"));
    EXPECT_EQ(list_.GetLogRowCount(), 4);
    EXPECT_EQ(list_.GetItemText(1, 2), "delta");
    EXPECT_EQ(list_.GetItemText(1, 3), "changed");
    EXPECT_EQ(list_.GetItemText(1, 0), "1");
}

TEST_F(LogRows, ColoursOfManyRowsAreKeptExactly) {
    MakeRows(std::vector<std::string>(300, "x"));
    // More colours than a row's palette index holds: the rest are kept beside the rows.
    for (int r = 0; r < 300; ++r) {
        list_.SetItemTextColor(r, (COLORREF)(0x010203 * (r + 1)), false);
        if (r % 3 == 0)
            list_.SetItemBkColor(r, 0x00C000, false);
    }
    ASSERT_TRUE(list_.SortTextItems(3, FALSE));  // the rows' colours move with them
    for (int r = 0; r < 300; ++r) {
        const int was = 299 - r;
        EXPECT_EQ(list_.GetRowTextColor(r), (COLORREF)(0x010203 * (was + 1))) << r;
        EXPECT_EQ(list_.GetRowColor(r), was % 3 == 0 ? (COLORREF)0x00C000 : gxListModel::kNoColor) << r;
    }
}

// What a list shows after its log was changed, deleted or replaced: a row never shows other text than
// its line, and never faults.
TEST_F(LogRows, LogChangedAfterThePass) {
    const std::string changed = gxListModel::kLogChangedText;
    struct Case {
        const char* what;
        void (*change)(const std::string& path);
        const char* shown;  // the second row's line, null: the marker
        CLogSource::State state;
    } cases[] = {
        {"appended, as a live log grows",
         [](const std::string& p) { std::ofstream(p, std::ios::app) << "more\n"; }, "second",
         CLogSource::kSame},
        {"truncated", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 3), 0); }, nullptr,
         CLogSource::kChanged},
        {"rewritten in place, the same size",
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << "FIRST\nSECOND\nTHIRD\n"; },
         nullptr, CLogSource::kChanged},
        {"rewritten and grown",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "FIRST\nSECOND\nTHIRD\nand more\n";
         },
         nullptr, CLogSource::kChanged},
        {"deleted", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, "second",
         CLogSource::kDeleted},
        {"replaced by a rename",
         [](const std::string& p) {
             std::ofstream(p + ".new", std::ios::binary) << "other\nlines\nhere\n";
             ASSERT_EQ(std::rename((p + ".new").c_str(), p.c_str()), 0);
         },
         "second", CLogSource::kReplaced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        states_.states.clear();
        MakeRows({"first", "second", "third"});
        EXPECT_EQ(list_.GetItemText(1, 2), "second");  // read before the change
        c.change(path_);
        EXPECT_EQ(list_.CheckLog(), c.state);
        EXPECT_EQ(list_.GetItemText(1, 2), c.shown ? c.shown : changed.c_str());
        // The pass's own numbers stay, and a sort and a full read of a changed log do not fault.
        EXPECT_EQ(list_.GetItemText(1, 1), "2");
        EXPECT_EQ(list_.GetItemText(1, 3), "20");
        EXPECT_TRUE(list_.SortTextItems(2, TRUE));
        EXPECT_EQ(Column(1).size(), 3u);
        if (c.state == CLogSource::kSame)
            EXPECT_TRUE(states_.states.empty());
        else
            EXPECT_EQ(states_.states, std::vector<int>{c.state});
        ::unlink(path_.c_str());
    }
}

TEST_F(LogRows, AChangeSeenByAReadIsToldOnce) {
    MakeRows({"first", "second"});
    ASSERT_EQ(::truncate(path_.c_str(), 0), 0);
    // No look first: the read of a line not read yet finds the change.
    EXPECT_EQ(list_.GetItemText(0, 2), gxListModel::kLogChangedText);
    EXPECT_EQ(list_.GetItemText(1, 2), gxListModel::kLogChangedText);
    EXPECT_EQ(list_.CheckLog(), CLogSource::kChanged);
    EXPECT_EQ(states_.states, std::vector<int>{CLogSource::kChanged});
}

TEST_F(LogRows, ALineLongerThanARowHoldsIsKeptAsText) {
    const std::string huge(size_t(16) << 20, 'h');  // one byte past the longest line a row points at
    MakeRows({"short", huge + "!"});
    EXPECT_EQ(list_.GetLogRowCount(), 1);
    EXPECT_EQ(list_.GetItemTextView(1, 2).size(), huge.size() + 1);
    EXPECT_EQ(list_.GetItemTextView(1, 2).substr(huge.size()), "!");
    EXPECT_EQ(list_.GetItemText(1, 3), "20");
}
