#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/model/ListContentScan.h"
#include "controls/model/gxListModel.h"
#include "tests/support/TempFolder.h"

namespace {
// Tells the scan of the model's changes as the list's window does.
class ScanningList : public gxListModel, private gxListModelObserver {
public:
    ScanningList() { SetObserver(this); }
    ~ScanningList() override { SetObserver(nullptr); }
    ListContentScan scan;

private:
    void OnColumnsChanged() override { scan.Reset(); }
    void OnItemInserted(int nItem) override { scan.RowInserted(nItem); }
    void OnLogRowLine(int nItem, std::string_view line) override { scan.LogRowAdded(*this, nItem, line); }
    void OnItemTextChanged(int nItem, int) override { scan.RowTextChanged(nItem); }
    void OnAllItemsDeleted() override { scan.Reset(); }
    void OnItemsSorted(int, int) override { scan.Invalidate(); }
};

void ScanColumns(gxListModel& list, int columns) {
    list.ResetList();
    list.m_csTitle = "T";
    for (int c = 0; c < columns; ++c) {
        list.m_csNames += "C|";
        list.m_csTypes += "MCL_ALPHA|";
    }
    list.SetColumns(columns);
}

// The lists below have a fourth column of text after the three a case fills: as the last column of text it
// takes the rest of the width, so the three are all measured.
void ScanAddRow(gxListModel& list, std::vector<std::string> cells) {
    if (cells.size() + 1 == (size_t)list.GetColumnCount())
        cells.push_back("tail");
    std::vector<std::string_view> views(cells.begin(), cells.end());
    ASSERT_GE(list.AddRow(list.GetItemCount(), views.data(), (int)views.size()), 0);
}

// The rows added so far read ahead, as the wait dialog's full bar has them read.
void ReadSoFar(ScanningList& list) {
    list.scan.ReadOn(list, [] { return true; });
}

// What the columns hold, read from all rows at once.
std::vector<ListContentScan::Column> ScanAllAtOnce(const gxListModel& list) {
    std::vector<ListContentScan::Column> out((size_t)list.GetColumnCount());
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        ListContentScan::Column& col = out[(size_t)c];
        col.numbers = list.GetItemCount() > 0;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            std::string_view t = list.GetItemTextView(r, c);
            col.longest = std::max(col.longest, t.size());
            if (!t.empty() && !ListContentScan::NumberLike(t))
                col.numbers = false;
        }
        // The first rows of the longest length, then of each length down to three below it.
        for (size_t below = 0; below <= 3 && below <= col.longest; ++below)
            for (int r = 0; r < list.GetItemCount() && col.rows.size() < ListContentScan::kMeasured; ++r) {
                std::string_view t = list.GetItemTextView(r, c);
                if (!t.empty() && t.size() == col.longest - below)
                    col.rows.push_back(r);
            }
        std::sort(col.rows.begin(), col.rows.end());
    }
    return out;
}

void ExpectScanSame(ScanningList& list, const char* name) {
    const std::vector<ListContentScan::Column> got = list.scan.Complete(list), want = ScanAllAtOnce(list);
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t c = 0; c < got.size(); ++c) {
        EXPECT_EQ(got[c].numbers, want[c].numbers) << name << ", column " << c;
        // The last column of text takes the rest of the list's width: its cells are not measured.
        if (c + 1 == got.size() && !want[c].numbers)
            continue;
        EXPECT_EQ(got[c].longest, want[c].longest) << name << ", column " << c;
        EXPECT_EQ(got[c].rows, want[c].rows) << name << ", column " << c;
    }
}
}  // namespace

// The scan read in parts gives what one reading of all rows gives, whatever happened to the rows after
// a part was read: a longer cell that drops the shorter ones, more long cells than are measured, a row
// given its texts after its insertion, a cell changed or a row inserted above rows already read, a
// sort, a deletion of all rows; and a reading ahead stopped before it began.
TEST(ListContentScan, AsRowsComeEqualsAllRowsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(ScanningList&)> fill;
    } cases[] = {
        {"lengths growing by one and by many",
         [](ScanningList& l) {
             for (int i = 0; i < 40; ++i) {
                 ScanAddRow(l, {std::to_string(i * 37), std::string((size_t)(i % 7) + 1, 'x'),
                                std::string(i == 30 ? 60 : (size_t)i, 'y')});
                 if (i % 9 == 0)
                     ReadSoFar(l);
             }
         }},
        {"more long cells than are measured, of four lengths",
         [](ScanningList& l) {
             for (int i = 0; i < 9000; ++i)
                 ScanAddRow(l, {std::string((size_t)(10 + i % 4), '7'), i % 2 ? "" : "word", "12:00:01"});
             int asked = 0;
             l.scan.ReadOn(l, [&] { return ++asked < 2; });  // one block of rows, then stopped
             ASSERT_EQ(asked, 2);
             l.scan.ReadOn(l, [] { return false; });
         }},
        {"cells set after the row was inserted",
         [](ScanningList& l) {
             for (int i = 0; i < 20; ++i) {
                 int r = l.AddItem(l.GetItemCount(), 0, "1");
                 l.AddItem(r, 1, std::string((size_t)i + 1, 'a').c_str());
                 l.AddItem(r, 2, i == 19 ? "not a number" : "3.5");
                 ReadSoFar(l);
             }
         }},
        {"the longest cell of a row read made shorter",
         [](ScanningList& l) {
             for (int i = 0; i < 30; ++i)
                 ScanAddRow(l, {"5", std::string(i == 3 ? 50 : 5, 'b'), "x"});
             ReadSoFar(l);
             l.SetItemText(3, 1, "bb");
         }},
        {"a row inserted above rows read",
         [](ScanningList& l) {
             for (int i = 0; i < 30; ++i)
                 ScanAddRow(l, {std::string((size_t)i % 5 + 1, 'c'), "1", "2"});
             ReadSoFar(l);
             l.AddItem(2, 0, "cccccc");
             ScanAddRow(l, {"c", "2", "3"});
         }},
        {"sorted after reading",
         [](ScanningList& l) {
             for (int i = 0; i < 300; ++i)
                 ScanAddRow(l, {std::to_string((i * 7919) % 1000), std::string((size_t)(i % 9), 'd'), "z"});
             ReadSoFar(l);
             l.SortTextItems(1, FALSE);
         }},
        {"all rows deleted, then others",
         [](ScanningList& l) {
             for (int i = 0; i < 10; ++i)
                 ScanAddRow(l, {std::string(40, 'e'), "1", "x"});
             ReadSoFar(l);
             l.DeleteAllItems();
             ScanColumns(l, 4);
             for (int i = 0; i < 10; ++i)
                 ScanAddRow(l, {"f", "22", ""});
         }},
        {"many shorter cells before the longest (line numbers gaining a digit)",
         [](ScanningList& l) {
             for (int i = 0; i < 2000; ++i)
                 ScanAddRow(l, {std::to_string(998'500 + i), "x", "1"});
         }},
        {"no rows", [](ScanningList&) {}},
    };
    for (const Case& c : cases) {
        ScanningList list;
        ScanColumns(list, 4);
        c.fill(list);
        ExpectScanSame(list, c.name);
        // Rows added after a widening are read on from where it stopped.
        ScanAddRow(list, {"123", std::string(70, 'g'), "h"});
        ScanAddRow(list, {"4", "g", "h"});
        ReadSoFar(list);
        ExpectScanSame(list, c.name);
    }
}

namespace {
// A pass's row: its serial, its line number, its line cut at a NUL byte, its value when it has one.
class PassCells : public gxLogRowCells {
public:
    bool FromLine(int nCol) const override { return nCol == 2; }
    void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const override {
        if (nCol == 0)
            out += std::to_string(row.nSerial);
        else if (nCol == 1)
            out += std::to_string(row.nLine);
        else if (nCol == 2)
            out += line.substr(0, line.find('\0'));
        else if (row.nValue)
            out += std::to_string(row.nValue) + " ms";
    }
    size_t LineCellSlack(int nCol) const override { return nCol == 2 ? 0 : SIZE_MAX; }  // the line up to a NUL
    bool CellShape(const gxLogRow& row, int nCol, size_t& length, bool& number) const override {
        number = true;
        if (nCol != 1)
            return false;
        length = std::to_string(row.nLine).size();
        return true;
    }
};

// A list over `path` whose rows point at `lines` (each followed by a line feed in the log); given the
// lines as a pass holds them where `lineInHand` says so, else read back from the log at the widening;
// `readAhead` runs after each row (a wait dialog's full bar standing while the pass still adds rows).
void FillFromLog(ScanningList& list, const std::string& path, const std::vector<std::string>& lines,
                 const std::function<bool(size_t)>& lineInHand,
                 const std::function<void(size_t)>& readAhead = {}) {
    list.SetLayout("T", "Records|Line|Content|Elapsed|", "MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|MCL_ALPHA|");
    list.SetLogSource(CLogSource::Adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC), path.c_str()),
                      std::make_unique<PassCells>());
    uint64_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        gxLogRow row;
        row.nOffset = at;
        row.nLength = (uint32_t)lines[i].size();
        row.nLine = (uint32_t)(i * 977 + 1);
        row.nValue = i % 5 == 0 ? (int32_t)i * 13 : 0;
        at += lines[i].size() + 1;
        if (i % 97 == 50) {  // a text row among them (a line joined to the one before)
            const std::string cells[] = {std::to_string(i + 1), std::to_string(row.nLine),
                                         lines[i] + " joined", ""};
            const std::string_view views[] = {cells[0], cells[1], cells[2], cells[3]};
            ASSERT_EQ(list.AddRow((int)i, views, 4), (int)i);
            continue;
        }
        ASSERT_EQ(lineInHand(i) ? list.AddLogRow((int)i, row, lines[i]) : list.AddLogRow((int)i, row), (int)i);
        if (readAhead)
            readAhead(i);
    }
}
}  // namespace

// The widening measured from the lines as the pass adds its rows gives what reading every row back from
// the log gives, and it never reads the log back: a log rewritten afterwards (same size, other bytes)
// leaves it as it was.
TEST(ListContentScan, RowsMeasuredFromThePassLinesEqualRowsReadBackFromTheLog) {
    TempFolder tmp("veltrin_scanpass");
    std::vector<std::string> lines;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
        std::string line =
            "12:00:" + std::to_string(i % 60) + " | SQL " + std::string((size_t)(i * 7919 % 83), 'q');
        if (i == 1234)
            line = std::string(300, 'w') + std::string(1, '\0') + std::string(500, 'w');  // cut at the NUL
        else if (i == 2000)
            line = "";
        else if (i % 400 == 7)
            line = "4711";  // a line that reads as a number
        lines.push_back(line);
        bytes += line + "\n";
    }
    const std::string path = tmp.Write("pass.log", bytes);
    ScanningList readBack, inHand;
    FillFromLog(readBack, path, lines, [](size_t) { return false; });
    FillFromLog(inHand, path, lines, [](size_t) { return true; });
    ReadSoFar(inHand);
    ExpectScanSame(readBack, "read back");
    ExpectScanSame(inHand, "lines in hand");
    const std::vector<ListContentScan::Column> want = readBack.scan.Complete(readBack);

    {
        std::fstream log(path, std::ios::in | std::ios::out | std::ios::binary);
        log.seekp(0);
        log << std::string(bytes.size(), 'Z');
    }
    const std::vector<ListContentScan::Column> got = inHand.scan.Complete(inHand);
    ASSERT_EQ(got.size(), want.size());
    for (size_t c = 0; c + 1 < got.size(); ++c) {
        EXPECT_EQ(got[c].longest, want[c].longest) << "column " << c;
        EXPECT_EQ(got[c].numbers, want[c].numbers) << "column " << c;
        EXPECT_EQ(got[c].rows, want[c].rows) << "column " << c;
    }
}

// Rows a pass adds without their line (a statement's preview, made after later rows) are read from the
// log after the rows around them, at the reading ahead or at the end: the columns are what reading every
// row in order gives, also where more rows than are measured share a length.
TEST(ListContentScan, RowsAddedWithoutTheirLineAreReadLaterToTheSameColumns) {
    TempFolder tmp("veltrin_scanlater");
    std::vector<std::string> lines;
    std::string bytes;
    for (int i = 0; i < 4000; ++i) {
        // Four lengths, a thousand rows of each; the longest only among the rows left for later, up to
        // row 2000, and in a row read from its line after that.
        std::string line = std::string((size_t)(20 + i % 4), 'a' + (char)(i % 26));
        if (i == 1501 || i == 3500)
            line += "~";
        lines.push_back(line);
        bytes += line + "\n";
    }
    const std::string path = tmp.Write("later.log", bytes);
    struct Case {
        const char* name;
        std::function<bool(size_t)> inHand;
        bool readAhead;  // the rows left behind read ahead before the end
        size_t midway;   // a row after which a reading ahead runs while rows still come (0: none)
        int blocks;      // how many blocks of rows that reading reads before it is stopped
    } cases[] = {
        {"every third row later, read ahead", [](size_t i) { return i % 3 != 1; }, true, 0, 0},
        {"every third row later, read at the end", [](size_t i) { return i % 3 != 1; }, false, 0, 0},
        {"runs of rows later", [](size_t i) { return (i / 7) % 2 == 0 || i >= 2000; }, false, 0, 0},
        {"every row later but the last", [](size_t i) { return i == 3999; }, true, 0, 0},
        // The rows added with their lines have their other cells read at the reading ahead: rows added
        // after it, and one stopped in those cells or in the rows left behind, still count once.
        {"read ahead midway, to its end", [](size_t i) { return i % 3 != 1; }, false, 2500, 100},
        {"read ahead midway, stopped", [](size_t) { return true; }, false, 1600, 1},
        {"read ahead midway, stopped in rows left behind", [](size_t i) { return i % 5 != 1 || i > 3000; }, true,
         3100, 2},
    };
    for (const Case& c : cases) {
        ScanningList list;
        FillFromLog(list, path, lines, c.inHand, [&](size_t i) {
            if (i != c.midway || !c.midway)
                return;
            int asked = 0;
            list.scan.ReadOn(list, [&] { return ++asked <= c.blocks; });
        });
        if (c.readAhead) {
            int asked = 0;
            list.scan.ReadOn(list, [&] { return ++asked < 2; });  // stopped after one block
            ReadSoFar(list);
        }
        ExpectScanSame(list, c.name);
    }
}
