#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "controls/model/ListContentScan.h"
#include "controls/model/gxListModel.h"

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
        const size_t from = col.longest > 3 ? col.longest - 3 : 0;
        for (int r = 0; r < list.GetItemCount() && col.rows.size() < ListContentScan::kMeasured; ++r) {
            std::string_view t = list.GetItemTextView(r, c);
            if (!t.empty() && t.size() >= from)
                col.rows.push_back(r);
        }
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
