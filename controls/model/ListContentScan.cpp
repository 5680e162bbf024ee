#include "controls/model/ListContentScan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "controls/model/gxListModel.h"

namespace {
// Per byte: 2 for a digit, 1 for a sign, point, separator or blank of a number, 0 for anything else.
constexpr std::array<unsigned char, 256> MakeNumberBytes() {
    std::array<unsigned char, 256> kind{};
    for (const char* p = " .,:+-/"; *p; ++p)
        kind[(unsigned char)*p] = 1;
    for (int d = '0'; d <= '9'; ++d)
        kind[(size_t)d] = 2;
    return kind;
}
constexpr std::array<unsigned char, 256> kNumberBytes = MakeNumberBytes();
}  // namespace

bool ListContentScan::NumberLike(std::string_view text) {
    unsigned char seen = 0;
    for (char c : text) {
        const unsigned char kind = kNumberBytes[(unsigned char)c];
        if (kind == 0)
            return false;
        seen |= kind;
    }
    return (seen & 2) != 0;
}

void ListContentScan::Reset() {
    m_columns.clear();
    std::vector<uint64_t>().swap(m_skipped);
    m_skippedFrom = 0;
    m_madeFrom = m_madeTo = 0;
    m_fromLine.clear();
    m_lineColumns.clear();
    m_lineSkipBelow = 0;
    m_scanned = 0;
    m_valid = true;
}

bool ListContentScan::ReadOn(const gxListModel& list, const std::function<bool()>& goOn) {
    const int rows = list.GetItemCount();
    if (!m_valid || m_scanned > rows || (m_scanned > 0 && m_columns.size() != (size_t)list.GetColumnCount()))
        Reset();
    return ReadMadeCells(list, &goOn) && ReadSkipped(list, &goOn) && ReadRows(list, rows - 1, &goOn);
}

bool ListContentScan::ReadMadeCells(const gxListModel& list, const std::function<bool()>* goOn) {
    constexpr int kRowsBetweenAsks = 4096;
    const int columns = (int)m_columns.size();
    int sinceAsked = kRowsBetweenAsks;
    // Before the rows left behind are read (and their marks cleared): those among these rows are read
    // whole then.
    for (; m_madeFrom < m_madeTo; ++m_madeFrom) {
        if (sinceAsked++ >= kRowsBetweenAsks) {
            sinceAsked = 1;
            if (goOn && !(*goOn)())
                return false;
        }
        const size_t r = (size_t)m_madeFrom;
        if (r / 64 < m_skipped.size() && (m_skipped[r / 64] >> (r % 64) & 1))
            continue;
        ReadRow(list, m_madeFrom, columns, nullptr, Cells::Made);
    }
    m_madeFrom = m_madeTo = 0;
    return true;
}

bool ListContentScan::ReadSkipped(const gxListModel& list, const std::function<bool()>* goOn) {
    constexpr int kRowsBetweenAsks = 4096;
    const int columns = (int)m_columns.size();
    int sinceAsked = kRowsBetweenAsks;
    // In the log's order: the log's lines are read in large windows onward.
    for (; m_skippedFrom < m_skipped.size(); ++m_skippedFrom) {
        uint64_t& word = m_skipped[m_skippedFrom];
        while (word) {
            if (sinceAsked++ >= kRowsBetweenAsks) {
                sinceAsked = 1;
                if (goOn && !(*goOn)())
                    return false;
            }
            const int bit = std::countr_zero(word);
            word &= word - 1;
            ReadRow(list, (int)(m_skippedFrom * 64 + (size_t)bit), columns, nullptr);
        }
    }
    std::vector<uint64_t>().swap(m_skipped);
    m_skippedFrom = 0;
    return true;
}

void ListContentScan::Skip(int first, int end) {
    if (m_skipped.size() * 64 < (size_t)end)
        m_skipped.resize(((size_t)end + 63) / 64);
    for (int r = first; r < end; ++r)
        m_skipped[(size_t)r / 64] |= uint64_t(1) << (r % 64);
}

void ListContentScan::AddLong(State& column, size_t length, int row) {
    if (length > column.longest) {
        // The buckets move down by the growth; those now too short go.
        const size_t shift = length - column.longest;
        for (size_t i = column.buckets.size(); i-- > 0;) {
            if (i >= shift)
                column.buckets[i] = std::move(column.buckets[i - shift]);
            else
                column.buckets[i].clear();
        }
        column.longest = length;
    }
    const size_t below = column.longest - length;
    if (below >= column.buckets.size())
        return;
    // A bucket keeps the first rows of its length whatever order they are read in (rows left behind are
    // read after later ones).
    std::vector<int>& bucket = column.buckets[below];
    if (bucket.empty() || row > bucket.back()) {
        if (bucket.size() < kMeasured)
            bucket.push_back(row);
        return;
    }
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), row), row);
    if (bucket.size() > kMeasured)
        bucket.pop_back();
}

bool ListContentScan::ReadRows(const gxListModel& list, int end, const std::function<bool()>* goOn) {
    const int columns = list.GetColumnCount();
    if (m_columns.size() != (size_t)columns) {
        if (m_scanned > 0) {  // the columns changed unseen: everything is read again
            m_valid = false;
            return true;
        }
        m_columns.assign((size_t)columns, State());
    }
    constexpr int kRowsBetweenAsks = 4096;
    while (m_scanned < end) {
        if (goOn && !(*goOn)())
            return false;
        const int stop = std::min(end, m_scanned + kRowsBetweenAsks);
        for (int r = m_scanned; r < stop; ++r)
            ReadRow(list, r, columns, nullptr);
        m_scanned = stop;
    }
    return true;
}

void ListContentScan::ReadRow(const gxListModel& list, int r, int columns, const std::string_view* line,
                              Cells which) {
    if (which == Cells::FromLine) {
        for (const int c : m_lineColumns) {
            State& column = m_columns[(size_t)c];
            if (c == columns - 1 && !column.numbers)
                continue;
            // A cell that cannot reach the measured lengths tells nothing once the column holds text:
            // most lines of a pass are passed over without cutting or making their cell.
            if (!column.numbers) {
                const size_t slack = list.GetLogLineCellSlack(c);
                if (slack < column.longest && line->size() + slack + kShorterMeasured < column.longest)
                    continue;
            }
            std::string_view cell;
            if (!list.GetLogCellFromLine(r, c, *line, cell))
                cell = list.GetItemTextView(r, c);
            Add(column, cell.size(), column.numbers && !cell.empty() && NumberLike(cell), r);
        }
        return;
    }
    // A log row's numbers are known without making their text, and its cells cut from the line are
    // measured in the line in hand (or made from it).
    m_shapes.resize((size_t)columns);
    const bool shaped = list.GetLogRowShapes(r, line, m_shapes.data(), columns);
    for (int c = 0; c < columns; ++c) {
        if (which == Cells::Made && m_fromLine[(size_t)c])
            continue;
        State& column = m_columns[(size_t)c];
        // The last column, once it holds text, takes the rest of the list's width: not measured.
        if (c == columns - 1 && !column.numbers)
            continue;
        size_t length = 0;
        bool number = false;
        const gxCellShape& shape = m_shapes[(size_t)c];
        if (shaped && shape.how == gxCellShape::kShape) {
            length = shape.length;
            number = shape.number;
        } else if (shaped && shape.how == gxCellShape::kInLine) {
            length = shape.cell.size();
            number = column.numbers && length > 0 && NumberLike(shape.cell);
        } else if (!list.GetItemTextShape(r, c, length, number)) {
            std::string_view cell;
            if (!line || !list.GetLogCellFromLine(r, c, *line, cell))
                cell = list.GetItemTextView(r, c);
            length = cell.size();
            // A column known to hold text needs no more looks at its cells' bytes.
            number = column.numbers && length > 0 && NumberLike(cell);
        }
        Add(column, length, number, r);
    }
}

void ListContentScan::ReadLogRow(const gxListModel& list, int item, std::string_view line) {
    m_lineSkipBelow = 0;
    const int rows = list.GetItemCount();
    if (!m_valid || item != rows - 1 || m_scanned > item)
        return;  // read later, from the log, as any row
    if (m_columns.size() != (size_t)list.GetColumnCount() && (!ReadRows(list, 0) || !m_valid))
        return;  // (ReadRows takes the columns when no row is read yet)
    // The rows before it not read yet (added without their line: read from the log) wait for a reading
    // ahead or the end instead of holding up the pass.
    const int columns = (int)m_columns.size();
    if (m_fromLine.size() != (size_t)columns) {
        m_fromLine.assign((size_t)columns, 0);
        m_lineColumns.clear();
        for (int c = 0; c < columns; ++c)
            if ((m_fromLine[(size_t)c] = list.IsLogLineColumn(c)))
                m_lineColumns.push_back(c);
    }
    if (m_scanned < item)
        Skip(m_scanned, item);
    // Only the cells that need the line are read while it is in hand; the rest waits for a reading
    // ahead (the wait dialog's full bar) or the end.
    ReadRow(list, item, columns, &line, Cells::FromLine);
    if (m_madeFrom == m_madeTo)
        m_madeFrom = item;
    m_madeTo = item + 1;
    m_scanned = item + 1;
    // The shortest line ReadRow would look at now: the last column once it holds text is not measured,
    // and a text column's cell cut from a line shorter than its longest by more than the cut's slack and
    // kShorterMeasured cannot be among its longest.
    size_t below = SIZE_MAX;
    for (const int c : m_lineColumns) {
        const State& column = m_columns[(size_t)c];
        if (c == columns - 1 && !column.numbers)
            continue;
        const size_t slack = list.GetLogLineCellSlack(c);
        if (column.numbers || slack >= column.longest || column.longest - slack <= kShorterMeasured) {
            below = 0;
            break;
        }
        below = std::min(below, column.longest - slack - kShorterMeasured);
    }
    m_lineSkipBelow = below;
}

const std::vector<ListContentScan::Column>& ListContentScan::Complete(const gxListModel& list) {
    const int rows = list.GetItemCount();
    if (!m_valid || m_scanned > rows || m_columns.size() != (size_t)list.GetColumnCount())
        Reset();
    ReadMadeCells(list, nullptr);
    ReadSkipped(list, nullptr);
    ReadRows(list, rows);
    if (!m_valid) {
        Reset();
        ReadRows(list, rows);
    }
    m_result.assign(m_columns.size(), Column());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const State& state = m_columns[c];
        Column& out = m_result[c];
        out.longest = state.longest;
        out.numbers = state.numbers && rows > 0;
        // The longest cells first: a column whose first rows hold many cells a little shorter than its
        // longest (line numbers that grow down the list) still has its longest measured.
        for (const std::vector<int>& bucket : state.buckets) {
            const size_t take = std::min(kMeasured - out.rows.size(), bucket.size());
            out.rows.insert(out.rows.end(), bucket.begin(), bucket.begin() + (ptrdiff_t)take);
            if (out.rows.size() == kMeasured)
                break;
        }
        std::sort(out.rows.begin(), out.rows.end());
    }
    return m_result;
}
