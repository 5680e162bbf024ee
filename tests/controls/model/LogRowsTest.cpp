#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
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

namespace {
// Lines as a log's: repeats by the hundred, long shared beginnings, keys that begin others, numbers
// (zero-filled when nine digits or fewer), case, bytes above 127, NUL bytes and empty lines.
std::vector<std::string> MixedLines(size_t n) {
    std::vector<std::string> lines;
    uint32_t seed = 20261213;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1000u; };
    const std::string fixed[] = {"",         "ab",     std::string("ab\0c", 4), "abc",      "Abc",
                                 "\xC3\xA9t\xC3\xA9", "7",      "0007",                  "1234567890", "99",
                                 "SELECT I_PRICE, I_NAME, I_DATA FROM ITEM WHERE I_ID = :1"};
    for (size_t i = 0; i < n; ++i) {
        const unsigned r = next();
        if (r < 300)
            lines.push_back("-- SINCE LAST SQL: " + std::to_string(next() % 12) + " msec");
        else if (r < 450)
            lines.push_back(fixed[next() % std::size(fixed)]);
        else if (r < 600)
            lines.push_back(std::to_string(next() * 1000 + next()));
        else if (r < 800)
            lines.push_back("-- END: 0x00A1" + std::to_string(next() % 50) + " 2023/05/02 **** SQL Milliseconds: " +
                            std::to_string(next() % 7));
        else
            lines.push_back(std::string(next() % 40, 'x') + (char)('a' + next() % 3));
    }
    return lines;
}

// Positions of the rows shown, by their serials, after a stable sort of keys (descending: the keys
// compared the other way, rows with equal keys still in the order they had).
std::vector<std::string> StableOrder(const std::vector<std::string>& serials, const std::vector<std::string>& keys,
                                     bool up) {
    std::vector<size_t> at(serials.size());
    for (size_t i = 0; i < at.size(); ++i)
        at[i] = i;
    std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return up ? keys[a] < keys[b] : keys[b] < keys[a]; });
    std::vector<std::string> order;
    for (size_t i : at)
        order.push_back(serials[i]);
    return order;
}

class StopAtCall : public gxListModelObserver {
public:
    explicit StopAtCall(int stopAt) : m_stopAt(stopAt) {}
    bool OnSortProgress(uint64_t done, uint64_t total) override {
        EXPECT_LE(done, total);
        if (onCall)
            onCall();
        return ++calls != m_stopAt;
    }
    std::function<void()> onCall;  // what a paint at this point would see
    void OnItemsSorted(int, int) override { ++sorted; }
    int calls = 0;
    int sorted = 0;

private:
    int m_stopAt;
};
}  // namespace

// Keys cut from the log sort as the text keys do, in one buffer or in many batches: the stable byte order
// of the keys, both ways, from any order shown before, over the whole list or a part of it.
TEST_F(LogRows, SortsInBatchesGiveTheOrderOfTheKeys) {
    // More rows than one step of the sort takes by whole chunks, so the first bytes are spread one by one.
    MakeRows(MixedLines(6000));
    // A text row among the log rows.
    const std::string_view cells[] = {"6001", "6001", "abc"};
    ASSERT_EQ(list_.AddRow(list_.GetItemCount(), cells, 3), 6000);
    struct Case {
        size_t buffer;  // 0: the whole list in one batch
        int col;
        bool up;
        int low, high;
    } cases[] = {
        {0, 2, true, 0, -1},      {0, 2, false, 0, -1},     {4096, 2, true, 0, -1},
        {4096, 2, false, 0, -1},  {512, 2, false, 0, -1},   {20000, 2, true, 0, -1},
        {4096, 2, true, 100, 2500}, {4096, 2, false, 7, 5999}, {4096, 3, false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("buffer " + std::to_string(c.buffer) + " column " + std::to_string(c.col) +
                     (c.up ? " up " : " down ") + std::to_string(c.low) + ".." + std::to_string(c.high));
        list_.SetSortBufferBytes(c.buffer);
        // Start from an order of its own: rows by line number, going down.
        ASSERT_TRUE(list_.SortTextItems(1, FALSE));
        const int high = c.high < 0 ? list_.GetItemCount() - 1 : c.high;
        std::vector<std::string> serials = Column(0), keys;
        for (int r = 0; r < list_.GetItemCount(); ++r)
            keys.push_back(list_.GetSortKey(r, c.col).str());
        std::vector<std::string> want(serials.begin(), serials.begin() + c.low);
        const std::vector<std::string> part =
            StableOrder(std::vector<std::string>(serials.begin() + c.low, serials.begin() + high + 1),
                        std::vector<std::string>(keys.begin() + c.low, keys.begin() + high + 1), c.up);
        want.insert(want.end(), part.begin(), part.end());
        want.insert(want.end(), serials.begin() + high + 1, serials.end());

        ASSERT_TRUE(list_.SortTextItems(c.col, c.up, c.low, c.high));
        EXPECT_EQ(Column(0), want);
    }
}

// The sort keeps of each key in its runs only the beginning that tells it from its neighbours there:
// keys that begin alike for longer than that in other runs, lines that come once in each run, keys that
// end where another's kept beginning does, and empty ones are ordered by their whole keys; keys that
// take too much room in their runs are sorted in batches instead, in the same order.
TEST_F(LogRows, RunsOrderKeysTheirKeptBeginningsCannotTellApart) {
    std::vector<std::string> lines;
    const std::string shared(100, 'p');
    for (int i = 0; i < 2500; ++i) {
        const int r = (i * 7919) % 2503;
        if (r % 11 == 0)
            lines.push_back(r % 2 ? "" : shared);
        else if (r % 3 == 0)
            lines.push_back(shared + std::to_string(r % 37));  // once or twice in a run of about 20 rows
        else if (r % 3 == 1)
            lines.push_back(shared + std::to_string(r % 37) + std::string(r % 5, 'q'));
        else
            lines.push_back(std::string(r % 40, 'p') + (r % 4 ? "p" : "o"));
    }
    MakeRows(lines);
    struct Case {
        size_t buffer;
        size_t memory;  // 0: the default
        bool up;
    } cases[] = {{2048, 0, true}, {2048, 0, false}, {300, 0, true}, {65536, 0, false}, {2048, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("buffer " + std::to_string(c.buffer) + " memory " + std::to_string(c.memory) +
                     (c.up ? " up" : " down"));
        list_.SetSortBufferBytes(c.buffer);
        list_.SetSortMemoryBytes(c.memory);
        ASSERT_TRUE(list_.SortTextItems(1, FALSE));
        std::vector<std::string> keys;
        for (int r = 0; r < list_.GetItemCount(); ++r)
            keys.push_back(list_.GetSortKey(r, 2).str());
        const std::vector<std::string> want = StableOrder(Column(0), keys, c.up);
        ASSERT_TRUE(list_.SortTextItems(2, c.up));
        EXPECT_EQ(Column(0), want);
    }
}

// A sort the observer stops at any point leaves the rows in the order they had, and SortByColumn then
// remembers nothing; one it lets run sorts. Until it is done, the observer (a paint of the list) finds the
// rows in the order they had, never half sorted.
TEST_F(LogRows, AStoppedSortLeavesTheOrder) {
    MakeRows(MixedLines(3000));
    list_.SetSortProgressDelay(0);
    gxListModel textList;
    textList.SetLayout("T", "Row|Line|Text|", "MCL_NUM|MCL_NUM|MCL_ALPHA|");
    for (int r = 0; r < list_.GetItemCount(); ++r) {
        const std::string row[] = {list_.GetItemText(r, 0).str(), list_.GetItemText(r, 1).str(),
                                   list_.GetItemText(r, 2).str()};
        const std::string_view cells[] = {row[0], row[1], row[2]};
        ASSERT_EQ(textList.AddRow(r, cells, 3), r);
    }
    textList.SetSortProgressDelay(0);
    struct Case {
        const char* what;
        gxListModel* list;
        size_t buffer;
        size_t memory;  // 0: the default; 1: keys sorted in batches of the buffer
        int col;
        int startCol;  // the column of the order before
    } cases[] = {
        {"log rows, one batch", &list_, 0, 0, 2, 1},
        {"log rows, many runs merged", &list_, 4096, 0, 2, 1},
        {"log rows, keys in batches", &list_, 4096, 1, 2, 1},
        {"text rows", &textList, 0, 0, 2, 1},
        {"numbers", &list_, 0, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gxListModel& list = *c.list;
        list.SetSortBufferBytes(c.buffer);
        list.SetSortMemoryBytes(c.memory);
        list.SetObserver(nullptr);
        if (list.GetSortColumn() == c.startCol && list.IsSortAscending())
            list.SortByColumn(c.startCol);
        list.SortByColumn(c.startCol);
        ASSERT_TRUE(list.IsSortAscending());
        auto serials = [&] {
            std::vector<std::string> v;
            for (int r = 0; r < list.GetItemCount(); ++r)
                v.push_back(list.GetItemText(r, 0).str());
            return v;
        };
        const std::vector<std::string> before = serials();
        StopAtCall runs(0);
        int seenHalfSorted = 0;
        runs.onCall = [&] { seenHalfSorted += serials() != before; };
        list.SetObserver(&runs);
        ASSERT_TRUE(list.SortTextItems(c.col, TRUE));
        const std::vector<std::string> sorted = serials();
        ASSERT_NE(sorted, before);
        ASSERT_GE(runs.calls, 2);
        EXPECT_EQ(seenHalfSorted, 0) << "of " << runs.calls << " calls";
        list.SetObserver(nullptr);
        ASSERT_TRUE(list.SortTextItems(c.startCol, TRUE));
        ASSERT_EQ(serials(), before);
        for (int stop = 1; stop <= runs.calls; ++stop) {
            SCOPED_TRACE("stopped at call " + std::to_string(stop));
            StopAtCall stopper(stop);
            list.SetObserver(&stopper);
            list.SortByColumn(c.col);
            EXPECT_TRUE(list.WasSortCancelled());
            EXPECT_EQ(stopper.sorted, 0);
            EXPECT_EQ(serials(), before);
            EXPECT_EQ(list.GetSortColumn(), c.startCol);
            EXPECT_TRUE(list.IsSortAscending());
        }
        list.SetObserver(nullptr);
        list.SortByColumn(c.col);
        EXPECT_FALSE(list.WasSortCancelled());
        EXPECT_EQ(serials(), sorted);
        EXPECT_EQ(list.GetSortColumn(), c.col);
    }
}

// An observer that adds rows while a sort runs stops it: the sort never writes into a list it no longer
// fits, and every row is shown once, in the order it had.
TEST_F(LogRows, RowsChangedDuringASortStopIt) {
    class Changer : public gxListModelObserver {
    public:
        explicit Changer(gxListModel& list) : m_list(list) {}
        bool OnSortProgress(uint64_t, uint64_t) override {
            if (++calls == 2) {
                const std::string_view cells[] = {"x", "x", "added"};
                for (int i = 0; i < 5000; ++i)
                    m_list.AddRow(0, cells, 3);
            }
            return true;
        }
        int calls = 0;

    private:
        gxListModel& m_list;
    };
    for (size_t buffer : {size_t(0), size_t(4096)}) {
        MakeRows(MixedLines(3000));
        list_.SetSortProgressDelay(0);
        list_.SetSortBufferBytes(buffer);
        Changer changer(list_);
        list_.SetObserver(&changer);
        EXPECT_FALSE(list_.SortTextItems(2, FALSE));
        EXPECT_TRUE(list_.WasSortCancelled());
        ASSERT_EQ(list_.GetItemCount(), 8000);
        // The log rows show their serials, the added rows "x": each of the 3,000 once.
        std::vector<std::string> serials = Column(0);
        std::sort(serials.begin(), serials.end());
        EXPECT_EQ(std::count(serials.begin(), serials.end(), "x"), 5000);
        serials.erase(std::remove(serials.begin(), serials.end(), "x"), serials.end());
        EXPECT_EQ(std::unique(serials.begin(), serials.end()), serials.end());
        EXPECT_EQ(serials.size(), 3000u);
        EXPECT_EQ(list_.GetItemText(0, 2), "added");
        EXPECT_EQ(list_.GetItemText(5000, 0), "1");
        EXPECT_EQ(list_.GetItemText(7999, 0), "3000");
        list_.SetObserver(nullptr);
        EXPECT_TRUE(list_.SortTextItems(2, TRUE));
    }
}
