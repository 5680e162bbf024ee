// The report list without its window: the fill buffers and their parsing, columns, rows with their cell
// texts, row colours, item data and state, sort keys and sorting. gxListCtrl draws it; the analysis tests
// use it alone as their list.
//
// Fill protocol: ResetList; write the title into m_csTitle, each caption followed by '|' into m_csNames
// and each type word followed by '|' into m_csTypes; SetColumns(n); then AddItem(row, column, text) for
// every cell, column 0 first (it creates the row).
//
// Storage: a text row keeps its cells as one block of (length, bytes) pairs in a shared chunked arena; a
// log row keeps only where its log line is (offset, length), its line number and one number of the
// pass's, and its cells are made from those and the line, cut from the log each time they are asked
// for (painted, sorted, searched, exported, printed), by the cell maker the list was given with the log.
// The rows themselves (20 bytes each) sit in fixed-size chunks that never move, so growing never copies
// them. Rows are addressed through an order table, so sorting and inserting move 4-byte indices only;
// everything a row holds moves with it. Item data, which few lists use, is kept beside the rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "controls/model/ChunkPool.h"
#include "controls/model/LogSource.h"
#include "platform/base/String.h"
#include "platform/base/Types.h"

// What a window over the model needs to hear. Rows are display positions at the time of the call.
class gxListModelObserver {
public:
    virtual ~gxListModelObserver() = default;
    // Columns were created, deleted or renamed, or the caption or colours that SetColumns sets changed.
    virtual void OnColumnsChanged() {}
    virtual void OnColumnWidthChanged(int /*nCol*/) {}
    // A row was inserted at nItem; the rows from nItem on moved down by one.
    virtual void OnItemInserted(int /*nItem*/) {}
    // The row just inserted at nItem (after OnItemInserted) points into the log, whose bytes of its line
    // the adding pass holds in `line` until the call returns.
    virtual void OnLogRowLine(int /*nItem*/, std::string_view /*line*/) {}
    // Both at once, for a row that points into the log added with its line: a pass adds millions.
    virtual void OnLogRowInserted(int nItem, std::string_view line) {
        OnItemInserted(nItem);
        OnLogRowLine(nItem, line);
    }
    virtual void OnItemTextChanged(int /*nItem*/, int /*nSubItem*/) {}
    // Colours, item data or state of a row changed; bRedraw: the caller asked for the row to be redrawn now.
    virtual void OnItemChanged(int /*nItem*/, bool /*bRedraw*/) {}
    // Every row is gone.
    virtual void OnAllItemsDeleted() {}
    // SelectItem selected this row: the window brings it into view, takes the focus and tells its owner.
    virtual void OnItemSelected(int /*nItem*/) {}
    // The selection of many rows changed at once (DeselectAll, SelectRange).
    virtual void OnSelectionCleared() {}
    // Rows nLow..nHigh were reordered.
    virtual void OnItemsSorted(int /*nLow*/, int /*nHigh*/) {}
    // A sort or a deletion that may take a while starts (true) or ends (false): the window's wait cursor.
    virtual void OnLongOperation(bool /*bStart*/) {}
    // A sort has run longer than the list's progress delay: nDone of nTotal steps are done (the total may
    // grow once the sort knows its work). Called often while it runs; false stops the sort and the rows
    // keep the order they had.
    virtual bool OnSortProgress(uint64_t /*nDone*/, uint64_t /*nTotal*/) { return true; }
    // The log the rows point into was seen in a new state (changed, deleted, replaced).
    virtual void OnLogStateChanged(int /*nState*/) {}
};

// What a row that points into a log holds besides its line.
struct gxLogRow {
    uint64_t nOffset = 0;  // of the line in the log
    uint32_t nLength = 0;  // of the line
    uint32_t nLine = 0;    // the line's number
    int32_t nValue = 0;    // a number of the pass's own (an elapsed time, ...)
    uint8_t nKind = 0;     // the pass's own kind of row: which cells it has and how they are made
    uint32_t nSerial = 0;  // 1 + the number of rows added to the list before it
};

// What the column widening needs of a cell, when known without making its text.
struct gxCellShape {
    enum How : uint8_t {
        kMake,    // the text must be made
        kShape,   // length and number are known
        kInLine,  // the cell is `cell`, a stretch of the row's line
    };
    How how = kMake;
    bool number = false;
    size_t length = 0;
    std::string_view cell;
};

// Makes the cells of a list's log rows. Given with the log; the list owns it.
class gxLogRowCells {
public:
    virtual ~gxLogRowCells() = default;
    // Whether the column's cell is cut from the row's line (else made from the row's numbers alone).
    virtual bool FromLine(int nCol) const = 0;
    // Appends the cell's text to out. line: the row's bytes of the log. (Once the log has changed after
    // the pass, a cell cut from the line is gxListModel::kLogChangedText, without asking the maker.)
    virtual void AppendCell(const gxLogRow& row, int nCol, std::string_view line, std::string& out) const = 0;
    // The cell's length, and whether it is a number (digits only), when they are known without making
    // its text; false when the text must be made. Never for a cell cut from the line.
    virtual bool CellShape(const gxLogRow& /*row*/, int /*nCol*/, size_t& /*length*/,
                           bool& /*number*/) const {
        return false;
    }
    // The cell cut from `line` when its text is a stretch of the line as it stands (what AppendCell would
    // append): that stretch, without making the text; false when the text must be made.
    virtual bool CellInLine(const gxLogRow& /*row*/, int /*nCol*/, std::string_view /*line*/,
                            std::string_view& /*cell*/) const {
        return false;
    }
    // The most characters a cell cut from the line holds beyond the line's bytes; SIZE_MAX when not known.
    virtual size_t LineCellSlack(int /*nCol*/) const { return SIZE_MAX; }
    // The shapes of a row's `columns` cells at once: CellShape's, or CellInLine's when `line` (the row's
    // bytes of the log) is given.
    virtual void RowShapes(const gxLogRow& row, const std::string_view* line, int columns, gxCellShape* out) const {
        for (int c = 0; c < columns; ++c) {
            gxCellShape& shape = out[c];
            shape.how = gxCellShape::kMake;
            if (FromLine(c)) {
                if (line && CellInLine(row, c, *line, shape.cell))
                    shape.how = gxCellShape::kInLine;
            } else if (CellShape(row, c, shape.length, shape.number)) {
                shape.how = gxCellShape::kShape;
            }
        }
    }
};

class gxListModel {
public:
    // What a cell cut from a log shows once that log has changed after the rows were made.
    static constexpr const char* kLogChangedText = "[the log has changed since this list was made]";

    // Column type words and their numbers; any other word is MCL_ALPHA.
    enum { MCL_ALPHA = 0, MCL_NUM = 1, MCL_DDMMYY = 2, MCL_DDMMYYYY = 3, MCL_MMDDYY = 4, MCL_MMDDYYYY = 5 };
    // Row state bits, with the values of the list view's LVIS_FOCUSED and LVIS_SELECTED.
    enum { kFocused = 0x0001, kSelected = 0x0002 };
    // "No colour given" (the value of CLR_NONE).
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;
    static constexpr int kMaxColumns = 255;
    // Longest caption or type word kept by NextField.
    static constexpr int kMaxField = 255;
    // Widths above this, read back from a saved layout, are taken as damaged.
    static constexpr int kMaxSavedWidth = 9999;

    static constexpr COLORREF kEvenRowColor = 0xF9F7F0;
    static constexpr COLORREF kOddRowColor = 0xEFE8E5;
    static constexpr COLORREF kSetColumnsTextBkColor = 0xF5F5D9;
    static constexpr COLORREF kSetColumnsHighlightBkColor = 0xD2D2A0;
    static constexpr COLORREF kSetColumnsHighlightTextColor = 0xC00000;

    gxListModel();
    ~gxListModel();
    gxListModel(const gxListModel&) = delete;
    gxListModel& operator=(const gxListModel&) = delete;

    // The buffers a filling caller appends to; they grow as needed.
    CString m_csTypes;
    CString m_csNames;
    CString m_csTitle;

    void SetObserver(gxListModelObserver* pObserver) { m_pObserver = pObserver; }

    // --- filling ---
    // Deletes rows and columns, then empties the three buffers.
    void ResetList();
    // Deletes every row and every column (captions and type numbers too). The caption stays.
    BOOL DeleteAllItems();
    // Creates nColumns columns from m_csNames and m_csTypes (at most kMaxColumns in all), copies m_csTitle
    // into the caption and sets the text background and highlight colours of a filled list.
    int SetColumns(int nColumns);
    // The whole fill protocol's set-up in one call: empties the list, then takes the title, the captions
    // and the type words (each followed by '|'; the last may go without) and makes one column per caption.
    // Returns the number of columns; -1, the list left empty and without columns, when captions and type
    // words are not as many.
    int SetLayout(LPCTSTR title, LPCTSTR captions, LPCTSTR types);
    // The number of fields of a '|'-separated buffer: one per '|', and one more for text after the last.
    static int CountFields(LPCTSTR buffer);
    // A left-aligned column (len * 3 + 3) * 2 pixels wide, len counting every character of the caption.
    // An index beyond the last column appends. Returns the new column's index, -1 when the list already
    // has kMaxColumns columns or nCol is negative.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading);
    // Column 0 inserts a row at nItem (appends when nItem is beyond the last row) and returns its index,
    // -1 on failure. A later column sets the text of an existing row and returns nonzero on success. A
    // column at or beyond the column count does nothing.
    int AddItem(int nItem, int nSubItem, LPCTSTR lpszText);
    // A whole row in one call, its cells in column order: the same as AddItem of column 0 at nItem and then
    // of each later column, with one store. Cells beyond the column count are left out. Returns the row's
    // index, -1 on failure (no columns, nItem negative, a cell too long).
    int AddRow(int nItem, const std::string_view* pCells, int nCells);
    // Sets the text of any cell of an existing row (a log row becomes a text row holding its cells).
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);

    // The log the rows added by AddLogRow point into, and the maker of their cells. Rows of an earlier
    // log cannot be mixed in: a new log makes them text rows first. Cleared with the rows.
    void SetLogSource(std::shared_ptr<CLogSource> source, std::unique_ptr<gxLogRowCells> cells);
    bool HasLogSource() const { return (bool)m_source; }
    // The path of that log; empty without one.
    CString LogSourcePath() const;
    // A row that points into the log; its nSerial is set here. -1 without a log source, or as AddRow.
    int AddLogRow(int nItem, const gxLogRow& row);
    // The same, by a pass that holds the row's line (the bytes at its place in the log): the window
    // measures its cells from them instead of reading the log back.
    int AddLogRow(int nItem, const gxLogRow& row, std::string_view line);
    // Looks at the log of the log rows; the observer hears of a new state. kSame without a log.
    CLogSource::State CheckLog();
    // Whether the row points into the log.
    bool IsLogRow(int nItem) const;
    // Where a row's line is in the log; false for a row that does not point into it.
    bool GetLogRowPlace(int nItem, uint64_t& offset, uint32_t& length) const;
    // The log the log rows point into; null without one.
    CLogSource* GetLogSource() const { return m_source.get(); }
    // Whether the row's line is still in the log as the pass read it (a whole line, the log not
    // changed); true for a row that does not point into the log. A row whose line is gone makes the
    // log changed, and the observer hears of it.
    bool CheckLogRow(int nItem);

    // One field of a '|'-separated buffer at a running index: the characters up to '|' or the end, keeping
    // blanks and the characters 34 to 125 only, at most kMaxField of them. The index moves past the '|'.
    // At or beyond the end the field is empty and the index stays at the end.
    static CString NextField(const CString& csBuffer, int& nIndex);
    // Number of a column type word (exact, case-sensitive); any other word is MCL_ALPHA.
    static int ColumnTypeFromWord(const CString& csWord);

    // --- columns ---
    int GetColumnCount() const { return (int)m_columns.size(); }
    // The caption as inserted, blanks included; empty for a column the list does not have.
    CString GetColumnName(int nCol) const;
    int GetColumnType(int nCol) const;
    // (length of the caption without trailing blanks + 2) * 7 pixels; leading blanks count.
    int GetColumnDefaultWidth(int nCol) const;
    // Width in pixels; -1 for a column the list does not have.
    int GetColumnWidth(int nCol) const;
    // Stores a width of 0 or more. The autosize requests (negative values) are measured by the window.
    BOOL SetColumnWidth(int nCol, int nWidth);
    // A width the user gave the column (dragging or fitting it): kept against the widths the list and
    // the saved layouts set on their own, until the columns are made again.
    BOOL SetUserColumnWidth(int nCol, int nWidth);
    bool HasUserColumnWidth(int nCol) const;
    // A width read back from a saved layout: above kMaxSavedWidth or below 0 it is damaged and the column's
    // default width is used instead; a column the list does not have, or whose width the user gave, is
    // left as it is.
    BOOL SetSavedColumnWidth(int nCol, int nWidth);
    // The width is the user's, or one read back from a saved layout: the list's own fitting and widening
    // leave it as it is.
    bool HasKeptColumnWidth(int nCol) const;
    // The column under a point x pixels right of a row's left edge: the first column whose span
    // [left, left + width] holds x; -1 past the last column.
    int HitTestColumn(int x) const;
    CString GetCaption() const { return m_csCaption; }

    // --- rows ---
    int GetItemCount() const { return (int)m_order.size(); }
    // Text of a cell; empty for a cell the row never got and for a row or column that does not exist.
    CString GetItemText(int nItem, int nSubItem) const;
    // The same without a copy; valid until the list is next changed or another cell is read (a log
    // row's cells are made on each call).
    std::string_view GetItemTextView(int nItem, int nSubItem) const;
    // A cell's length and whether it is all digits, when the list knows them without making its text
    // (a log row's numbers); false otherwise.
    bool GetItemTextShape(int nItem, int nSubItem, size_t& length, bool& number) const;
    // A log row's cell cut from its line, made from `line` (the bytes at the row's place in the log)
    // instead of from the log: the same text GetItemTextView gives, valid as long and while `line` is (it
    // may be a stretch of `line`). False for a row that does not point into the log and a cell not cut
    // from the line.
    bool GetLogCellFromLine(int nItem, int nSubItem, std::string_view line, std::string_view& cell) const;
    // The most characters a log row's cell of the column, cut from its line, holds beyond the line's
    // bytes; SIZE_MAX when not known, or once the log has changed (such cells show kLogChangedText).
    size_t GetLogLineCellSlack(int nSubItem) const {
        return m_logCells && m_nLogState != CLogSource::kChanged ? m_logCells->LineCellSlack(nSubItem) : SIZE_MAX;
    }
    // Whether the log rows' cells of the column are cut from their lines (the others are made from the
    // rows' numbers alone, without the log).
    bool IsLogLineColumn(int nSubItem) const { return m_logCells && m_logCells->FromLine(nSubItem); }
    // A log row's cells as GetItemTextShape and GetLogCellFromLine give them, all at once (`line` may be
    // null); false for a row that does not point into the log. A stretch of `line` is valid while it is.
    bool GetLogRowShapes(int nItem, const std::string_view* line, gxCellShape* out, int columns) const;
    // The caller's own item data; 0 when it gave none.
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);

    void SetItemTextColor(int nItem, COLORREF cr, bool bRedraw);
    void SetItemBkColor(int nItem, COLORREF cr, bool bRedraw);
    // The colours a caller gave the row; kNoColor when it gave none.
    COLORREF GetRowColor(int nItem) const;
    COLORREF GetRowTextColor(int nItem) const;
    // The colour the striped drawing gives a row.
    COLORREF GetStripeColor(int nItem) const { return (nItem & 1) ? m_crOddRow : m_crEvenRow; }
    bool IsStriped() const { return m_bStripe; }

    void SetHighlightTextColor(COLORREF cr) { m_crHighlightText = cr; }
    void SetHighlightBkColor(COLORREF cr) { m_crHighlightBk = cr; }
    COLORREF GetHighlightTextColor() const { return m_crHighlightText; }
    COLORREF GetHighlightBkColor() const { return m_crHighlightBk; }
    // Text background of the cells; kNoColor until SetColumns sets it.
    COLORREF GetTextBkColor() const { return m_crTextBk; }

    // A row's identity: it stays the row's through sorts and the insertion of other rows, and is no
    // other row's once the rows are deleted. 0 for a row that does not exist.
    uint64_t GetRowId(int nItem) const;
    // Where the row of that identity is now; -1 when the list no longer has it. nHint: where it was,
    // looked at first.
    int FindRowById(uint64_t nId, int nHint = -1) const;

    // --- selection and focus ---
    // kSelected and kFocused bits of a row (0 for a row that does not exist).
    UINT GetItemState(int nItem, UINT nMask) const;
    // Sets the bits of nMask to those of nState. At most one row has the focus.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // Selects a row (others stay selected), gives it the focus, so the arrow keys go on from it, and tells
    // the window to show it.
    BOOL SelectItem(int nItem);
    // Index of the first selected row; the row count + 1 when none is selected.
    int GetFirstSelected() const;
    // Next selected row after nItem (-1 starts at the top); -1 when there is none.
    int GetNextSelected(int nItem) const;
    // How many rows are selected (kept as they change: no walk over the rows).
    int GetSelectedRowCount() const { return m_nSelected; }
    // The focused row, -1 when none.
    int GetFocusedItem() const;
    // Clears every row's selection; returns the row count.
    int DeselectAll();
    // Selects rows nFirst..nLast (clipped to the rows there are) in one step, other rows as they were;
    // the window hears once.
    void SelectRange(int nFirst, int nLast);

    // --- sorting ---
    // The normalised key of a cell by its column's caption.
    CString GetSortKey(int nItem, int nCol) const;
    // Sorts rows nLow..nHigh (nHigh -1: the last row) by the column's keys, byte by byte. Rows with equal
    // keys keep their order. FALSE when there is nothing to sort, the column does not exist, a sort is
    // already running or the observer stopped this one (the rows then keep their order).
    BOOL SortTextItems(int nCol, BOOL bAscending, int nLow = 0, int nHigh = -1);
    // What a header click does: descending when the last sort was ascending on this column, else
    // ascending; the column and direction are remembered, unless the sort was stopped.
    void SortByColumn(int nCol);
    // Whether the last sort was stopped by the observer.
    bool WasSortCancelled() const { return m_bSortCancelled; }
    // How long a sort runs before the observer hears of its progress, in milliseconds.
    void SetSortProgressDelay(int nMilliseconds) { m_nSortProgressDelay = nMilliseconds; }
    // The bytes a sort of keys cut from the log sorts at once (0: kRunBuffer), in each of its two
    // buffers; a small buffer makes many runs to merge.
    void SetSortBufferBytes(size_t nBytes) { m_nSortBufferBytes = nBytes; }
    // The most such a sort keeps besides the order table (0: kSortMemory). Keys whose runs need more
    // room than that are sorted in batches that read the log again for each.
    void SetSortMemoryBytes(size_t nBytes) { m_nSortMemoryBytes = nBytes; }
    static constexpr size_t kSortMemory = size_t(150) << 20;
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortAscending() const { return m_bSortAscending; }

    // Bytes of row storage beyond the row table (the arena), for the benchmark.
    size_t GetArenaBytes() const { return m_nArenaAllocated; }
    // Rows that point into the log, for tests and the benchmark.
    int GetLogRowCount() const { return m_nLogRows; }

private:
    struct Column {
        CString csName;
        CString csNameUpper;  // for the sort key rules
        int nType = MCL_ALPHA;
        int nWidth = 0;
        bool bUserWidth = false;   // the user gave nWidth
        bool bSavedWidth = false;  // nWidth came from a saved layout
    };
    // One row, 20 bytes. A text row's cells live in the arena as a block of (varint length, bytes)
    // pairs in column order; cells past nCells are empty. A log row (kRowFromLog) holds its line's
    // place instead (offset below 2^40, length below 2^24), its line number in nTextSize and its kind
    // in nCells; its serial is its slot + 1. Colours are palette indices.
    struct Row {
        uint32_t nWhereLo = 0;  // a text row: its block's address; a log row: offset and length
        uint32_t nWhereHi = 0;
        uint32_t nTextSize = 0;  // a text row: its block's bytes; a log row: its line number
        int32_t nValue = 0;
        uint8_t nCells = 0;
        uint8_t nFlags = 0;
        uint8_t nTextColor = 0;
        uint8_t nBkColor = 0;

        char* Text() const {
            return reinterpret_cast<char*>((uintptr_t)((uint64_t)nWhereHi << 32 | nWhereLo));
        }
        void SetText(char* p) {
            const auto v = (uint64_t)(uintptr_t)p;
            nWhereLo = (uint32_t)v;
            nWhereHi = (uint32_t)(v >> 32);
        }
        uint64_t LogOffset() const { return (uint64_t)(nWhereHi & 0xFF) << 32 | nWhereLo; }
        uint32_t LogLength() const { return nWhereHi >> 8; }
        void SetLog(uint64_t offset, uint32_t length) {
            nWhereLo = (uint32_t)offset;
            nWhereHi = (uint32_t)(offset >> 32) | length << 8;
        }
    };
    static_assert(sizeof(Row) == 20, "a row is five words");
    static constexpr uint64_t kMaxLogOffset = (uint64_t(1) << 40) - 1;
    static constexpr uint32_t kMaxLogLength = (uint32_t(1) << 24) - 1;
    // Rows by slot in chunks of a fixed size: appending never moves or copies a row. A chunk's rows are
    // constructed as they are appended, so a new chunk's memory is first written by its rows.
    class RowTable {
    public:
        static constexpr size_t kChunkRows = 4096;
        size_t size() const { return m_size; }
        Row& operator[](size_t i) { return m_chunks[i / kChunkRows][i % kChunkRows]; }
        const Row& operator[](size_t i) const { return m_chunks[i / kChunkRows][i % kChunkRows]; }
        Row& emplace_back();
        void clear();
        template <class F>
        void ForEach(F f) {
            for (size_t i = 0; i < m_size; ++i)
                f((*this)[i]);
        }

    private:
        std::vector<Row*> m_chunks;
        size_t m_size = 0;
        CChunkPool m_pool;
    };
    // Display position -> slot, kept as a gap buffer: runs of insertions at one place (a batch pass puts
    // each log's rows above the earlier ones) cost no more than appending. While every row was appended
    // and nothing was sorted, position and slot are the same and no table is kept.
    class OrderTable {
    public:
        size_t size() const { return m_v ? m_capacity - m_gapLen : m_identity; }
        bool empty() const { return size() == 0; }
        uint32_t operator[](size_t i) const {
            if (!m_v)
                return (uint32_t)i;
            return m_v[i < m_gap ? i : i + m_gapLen];
        }
        void Insert(size_t pos, uint32_t slot);
        void Clear();
        // The position of a slot; size() when it has none.
        size_t Find(uint32_t slot) const;
        // The positions in one array, with the gap moved to the end.
        uint32_t* Contiguous();

    private:
        void MoveGap(size_t pos);
        // Makes the table of the positions so far; bRoom: with room for as many insertions again as half.
        void Materialize(bool bRoom = true);
        size_t m_identity = 0;  // rows while no table is kept
        CLargeBlock m_block;  // not cleared: only the positions outside the gap are ever read
        uint32_t* m_v = nullptr;
        size_t m_capacity = 0;
        size_t m_gap = 0;
        size_t m_gapLen = 0;
    };
    enum : uint8_t { kRowFocused = 0x01, kRowSelected = 0x02, kRowHasData = 0x04, kRowFromLog = 0x08 };
    // Palette index 0 is "no colour"; kColorElsewhere: the colour is kept in m_rowColors.
    static constexpr uint8_t kColorElsewhere = 255;
    uint8_t ColorIndex(COLORREF cr);
    COLORREF ColorOf(uint8_t index, uint32_t slot, bool text) const;
    // The place and numbers a log row keeps, as its cell maker takes them.
    static gxLogRow LogRowOf(uint32_t slot, const Row& row);
    // The text of a log row's cell, made into m_cellText.
    // whole: the row as added, for a row whose place does not fit it.
    std::string_view LogCell(uint32_t slot, const Row& row, int nSubItem,
                             const gxLogRow* whole = nullptr) const;
    // A text row's cell as shown: its text, or the placeholder in a column cut from a changed log.
    std::string_view TextCell(const Row& row, int nSubItem) const;
    // The cell of the row in the given slot, text or log.
    std::string_view CellAt(uint32_t slot, int nSubItem) const;
    // Gives a log row a text block holding its cells.
    void MakeTextRow(uint32_t slot, const gxLogRow* whole = nullptr);
    void MakeAllTextRows();
    enum KeyRule { kKeyText, kKeyElapsed, kKeyNumber, kKeyDate };

    Row* RowAt(int nItem);
    const Row* RowAt(int nItem) const;
    static std::string_view CellOf(const Row& row, int nSubItem);
    // Replaces one cell's text (nSubItem may be beyond the cells the row has).
    void StoreCell(Row& row, int nSubItem, std::string_view text);
    // Puts a new block for the row into the arena; the old block becomes garbage.
    void StoreBlock(Row& row, std::string_view block, uint8_t nCells);
    char* Allocate(size_t nBytes);
    void CompactArena();
    void ClearRows();
    // Puts the last row slot at display position nItem and tells the observer.
    int InsertLastRow(int nItem, bool bNotify = true);
    // Adds a row that points into the log without telling the observer; -1 when it cannot.
    int AddLogRowQuiet(int nItem, const gxLogRow& row);
    static KeyRule RuleFor(const CString& csCaptionUpper);
    class SortProgress;
    enum class Sorted { kDone, kNotNumbers, kCancelled, kNoRoom };
    // Sorts rows order[0..count) by their cells as numbers when every cell is a number of at most the key
    // width's digits (the order their zero-filled keys give); kNotNumbers, with nothing moved, otherwise.
    Sorted SortByNumbers(int nCol, uint32_t* order, size_t count, bool bAscending, SortProgress& progress);
    // Sorts by keys that point at the text rows' stored cells (only made keys are kept).
    Sorted SortByStoredKeys(int nCol, KeyRule rule, uint32_t* order, size_t count, bool bAscending,
                            SortProgress& progress);
    // Sorts by keys made from the rows (cut from the log) in one read of them in the log's order: runs
    // of rows are sorted in one reused buffer and kept in little room (the beginnings of their keys that
    // tell them apart), then merged; rows whose beginnings tie have their keys made again. kNoRoom, with
    // nothing moved, when the runs need more than the sort's memory.
    Sorted SortByKeyRuns(int nCol, KeyRule rule, uint32_t* order, size_t count, bool bAscending,
                         SortProgress& progress);
    // Sorts by keys made again from the rows (cut from the log) in batches that fit one reused buffer:
    // the rows are cut into ranges at sampled rows; one read of the log gives each row its range and
    // fills the first batch of ranges, and each further batch is read in the log's order into the same
    // buffer; each batch is sorted there and written into its place.
    Sorted SortByKeyBatches(int nCol, KeyRule rule, uint32_t* order, size_t count, bool bAscending,
                            SortProgress& progress);
    static constexpr size_t kMinSortBuffer = size_t(32) << 20;
    // A run's buffer: small enough that its keys stay in the processor's cache while they are sorted.
    static constexpr size_t kRunBuffer = size_t(8) << 20;
    static constexpr double kSortBatches = 6;
    static constexpr size_t kSortSamples = 8192;
    static constexpr size_t kMaxSortRanges = 255;
    // The sort key of the row in a slot; made keys go into buf (kMaxMadeKey bytes).
    std::string_view SortKeyAt(uint32_t slot, int nCol, KeyRule rule, char* buf) const;
    // Calls visit(i) for each i < count, in the order the rows were added when rows read their log.
    template <typename Visit>
    void ForEachInReadOrder(const uint32_t* order, size_t count, Visit&& visit) const;
    // The longest key SortKeyOf makes (a date's 14 digits, an elapsed time's sign and ten digits).
    static constexpr size_t kMaxMadeKey = 16;
    // The sort key of a cell: the text itself, or a key made into buf (kMaxMadeKey bytes).
    static std::string_view SortKeyOf(KeyRule rule, std::string_view text, char* buf);
    void Notify(void (gxListModelObserver::*pfn)()) {
        if (m_pObserver)
            (m_pObserver->*pfn)();
    }

    gxListModelObserver* m_pObserver = nullptr;

    CString m_csCaption;
    std::vector<Column> m_columns;
    int m_nSortColumn = 0;
    bool m_bSortAscending = false;
    bool m_bSorting = false;
    bool m_bSortCancelled = false;
    uint32_t m_nRowChanges = 0;  // rows added, all deleted or their cells moved, as a running sort looks for
    uint32_t m_nRowsCleared = 0;  // the times every row was deleted: part of a row's identity
    int m_nSortProgressDelay = 1000;
    size_t m_nSortBufferBytes = 0;
    size_t m_nSortMemoryBytes = 0;
    COLORREF m_crEvenRow = kEvenRowColor;
    COLORREF m_crOddRow = kOddRowColor;
    bool m_bStripe = true;
    // The window replaces these with the system's highlight colours when it is created.
    COLORREF m_crHighlightBk = 0x6A240A;
    COLORREF m_crHighlightText = 0xFFFFFF;
    COLORREF m_crTextBk = kNoColor;

    RowTable m_rows;  // by slot, in insertion order
    std::unordered_map<uint32_t, DWORD_PTR> m_itemData;  // by slot, for rows with kRowHasData
    OrderTable m_order;
    int m_nSelected = 0;    // rows with kRowSelected
    int m_nFocusSlot = -1;  // slot of the focused row

    // The arena: fixed chunks, so blocks never move while rows point into them.
    CChunkPool m_arena;
    char* m_pTail = nullptr;  // first free byte of the last chunk
    char* m_pChunkEnd = nullptr;
    size_t m_nArenaAllocated = 0;  // bytes of all chunks
    size_t m_nLive = 0;            // bytes of the blocks rows point at
    size_t m_nGarbage = 0;         // bytes of blocks no row points at any more
    std::string m_scratch;

    std::vector<COLORREF> m_palette{kNoColor};
    std::unordered_map<uint64_t, COLORREF> m_rowColors;  // (slot << 1 | text) for kColorElsewhere
    std::shared_ptr<CLogSource> m_source;
    std::unique_ptr<gxLogRowCells> m_logCells;
    int m_nLogRows = 0;
    int m_nLogState = CLogSource::kSame;
    mutable std::string m_cellText;
};
