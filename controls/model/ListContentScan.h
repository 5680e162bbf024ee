// What widening a list's columns to their content needs of its rows: per column the length of its
// longest cell, whether every cell is a number, and the rows (the longest cells first, then in list
// order) whose cell is among the longest. It is gathered while the rows are added, each row read just
// after it was written (while it is still in the cache), instead of in one pass over a million rows once
// the pass has ended. A row that points into a log is measured from the line the pass still holds as it
// adds the row, so the log is never read back for it; one added without its line (a preview made later)
// is left for a reading ahead (the wait dialog's full bar) or the end, which read it from the log.
//
// Of a row added with its line only the cells cut from the line are read as it comes; its other cells,
// made from the row's numbers, are read with the rows left behind (their reading needs no log).
//
// The list's window tells the scan of every change of its rows. A change to a row already read (its
// text, its place by a sort or an insertion above it) makes the next Complete read all rows again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "controls/model/gxListModel.h"

class ListContentScan {
public:
    // Rows measured for a column: its first cells of its longest lengths.
    static constexpr size_t kMeasured = 256;
    // A cell as long as the longest less this many characters is measured too (a proportional font may
    // draw it wider).
    static constexpr size_t kShorterMeasured = 3;

    struct Column {
        size_t longest = 0;
        bool numbers = true;      // every non-empty cell is a number (and the list has rows)
        std::vector<int> rows;    // up to kMeasured rows, ascending, whose cell is not empty and at
                                  // least longest - kShorterMeasured long: the first rows of the
                                  // longest length, then those of the next length down, and so on
                                  // (neither is gathered for the last column once it holds text: it
                                  // takes the rest of the list's width)
    };

    // No row read (the rows were deleted or the columns changed).
    void Reset();
    // The rows read are no longer what they were: the next Complete reads all rows again.
    void Invalidate() { m_valid = false; }
    // The list's row `item` was inserted.
    void RowInserted(int item) {
        if (item < m_scanned)  // the rows read from here down moved
            m_valid = false;
    }
    // A cell of row `item` changed.
    void RowTextChanged(int item) {
        if (item < m_scanned)
            m_valid = false;
    }
    // Row `item`, the last row, was just added pointing into the log, whose bytes of its line are `line`:
    // its cells cut from the line are read from them, the others are left for ReadOn or Complete as the
    // rows before it not read yet are.
    void LogRowAdded(const gxListModel& list, int item, std::string_view line) {
        // Most rows of a pass: the next row, whose line is too short to reach any measured length.
        if (line.size() < m_lineSkipBelow && item == m_scanned && m_valid &&
            item + 1 == list.GetItemCount()) {
            if (m_madeFrom == m_madeTo)
                m_madeFrom = item;
            m_madeTo = m_scanned = item + 1;
            return;
        }
        ReadLogRow(list, item, line);
    }
    // Reads on through the rows not read yet, all but the newest (which may still get its cells), while
    // `goOn` says so (asked every few thousand rows). True when it read them all.
    bool ReadOn(const gxListModel& list, const std::function<bool()>& goOn);
    // Reads the rows not read yet (all of them after a change to a row read) and gives the columns.
    const std::vector<Column>& Complete(const gxListModel& list);

    // A cell a number column may hold: digits with the signs, points, separators and blanks numbers,
    // times and dates are written with.
    static bool NumberLike(std::string_view text);

private:
    struct State {
        size_t longest = 0;
        bool numbers = true;
        // Rows by length: bucket i holds the first kMeasured rows whose cell is longest - i long.
        std::array<std::vector<int>, kShorterMeasured + 1> buckets;
    };
    // LogRowAdded for a row whose line may tell something.
    void ReadLogRow(const gxListModel& list, int item, std::string_view line);
    // Reads rows up to `end`; false when `goOn` stopped it first.
    bool ReadRows(const gxListModel& list, int end, const std::function<bool()>* goOn = nullptr);
    // Leaves rows [first, end) to be read later.
    void Skip(int first, int end);
    // Reads the rows left behind; false when `goOn` stopped it first.
    bool ReadSkipped(const gxListModel& list, const std::function<bool()>* goOn);
    // Reads the cells not cut from the line of the rows added with their lines; false when `goOn`
    // stopped it first.
    bool ReadMadeCells(const gxListModel& list, const std::function<bool()>* goOn);
    // Which cells of a row ReadRow reads.
    enum class Cells { All, FromLine, Made };
    // Reads one row of `columns` cells; a log row's cells cut from `line` when it is given.
    void ReadRow(const gxListModel& list, int row, int columns, const std::string_view* line,
                 Cells which = Cells::All);
    // A cell of `length` characters in `row`, in any order of rows; `number` when it is a number. Most
    // cells only tell whether the column holds numbers: they are shorter than the column's longest by
    // more than kShorterMeasured, or come after the rows their length keeps.
    void Add(State& column, size_t length, bool number, int row) {
        if (column.numbers && length > 0 && !number)
            column.numbers = false;
        if (length == 0 || length + kShorterMeasured < column.longest)
            return;
        if (length <= column.longest) {
            const std::vector<int>& bucket = column.buckets[column.longest - length];
            if (bucket.size() >= kMeasured && row > bucket.back())
                return;
        }
        AddLong(column, length, row);
    }
    // A cell of `length` characters, 1 or more, at least the column's longest less kShorterMeasured.
    void AddLong(State& column, size_t length, int row);

    std::vector<State> m_columns;
    std::vector<Column> m_result;
    int m_scanned = 0;  // rows [0, m_scanned) are read, but for those in m_skipped
    // A bit per row below m_scanned not read yet: rows a pass added without their line, passed over by
    // the rows read from the lines in hand.
    std::vector<uint64_t> m_skipped;
    size_t m_skippedFrom = 0;  // no bit is set in the words before this one
    // Rows [m_madeFrom, m_madeTo) not in m_skipped have had only their cells cut from the line read.
    int m_madeFrom = 0;
    int m_madeTo = 0;
    std::vector<char> m_fromLine;  // per column: its log rows' cells are cut from the line
    std::vector<int> m_lineColumns;  // those columns
    std::vector<gxCellShape> m_shapes;  // a row's, reused
    // A line shorter than this adds nothing to the columns cut from it (0: read every line): their
    // lengths only grow, so it holds until the next row read from its line sets it again.
    size_t m_lineSkipBelow = 0;
    bool m_valid = true;
};
