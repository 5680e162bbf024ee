#include "controls/model/gxListModel.h"

#include "controls/model/HelperThread.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {
// Chunks of the cell arena; a larger block gets a chunk of its own.
constexpr size_t kChunkBytes = size_t(1) << 20;
// Garbage is reclaimed once it passes this and outweighs the live blocks.
constexpr size_t kCompactMinGarbage = size_t(1) << 20;
constexpr int kKeyWidth = 9;

size_t PutVarint(char* p, uint32_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = (char)((v & 0x7F) | 0x80);
        v >>= 7;
    }
    p[n++] = (char)v;
    return n;
}

size_t VarintSize(uint32_t v) {
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

uint32_t GetVarint(const char*& p) {
    uint32_t v = 0;
    int shift = 0;
    for (;;) {
        auto b = (unsigned char)*p++;
        v |= (uint32_t)(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
        shift += 7;
    }
}

void AppendCell(std::string& block, std::string_view text) {
    char len[5];
    block.append(len, PutVarint(len, (uint32_t)text.size()));
    block.append(text);
}

bool AllDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The decimal integer at the start of s as atoi reads it, held within the range of an int.
int LeadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > (long long)INT_MAX + 1)
            break;
    }
    if (negative)
        return v > (long long)INT_MAX ? INT_MIN : (int)-v;
    return v > INT_MAX ? INT_MAX : (int)v;
}

// "%.09d": at least nine digits, zero-filled, '-' before a negative number; written to buf.
std::string_view AppendMinDigits(int value, char* buf) {
    char digits[16];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned long long v =
        value < 0 ? 0ULL - (unsigned long long)(long long)value : (unsigned long long)value;
    do {
        *--p = (char)('0' + v % 10);
        v /= 10;
    } while (v);
    while (end - p < kKeyWidth)
        *--p = '0';
    if (value < 0)
        *--p = '-';
    std::memcpy(buf, p, (size_t)(end - p));
    return std::string_view(buf, (size_t)(end - p));
}

bool Contains(const CString& hay, const char* needle) {
    return hay.Find(needle) >= 0;
}
}  // namespace

gxListModel::gxListModel() = default;

gxListModel::~gxListModel() = default;

// ---------------------------------------------------------------------------------------------------------
// Filling

void gxListModel::ResetList() {
    DeleteAllItems();
    m_csTypes.Empty();
    m_csNames.Empty();
    m_csTitle.Empty();
}

BOOL gxListModel::DeleteAllItems() {
    if (m_pObserver)
        m_pObserver->OnLongOperation(true);
    bool hadRows = !m_order.empty();
    bool hadColumns = !m_columns.empty();
    ClearRows();
    m_columns.clear();
    if (hadRows && m_pObserver)
        m_pObserver->OnAllItemsDeleted();
    if (hadColumns)
        Notify(&gxListModelObserver::OnColumnsChanged);
    if (m_pObserver)
        m_pObserver->OnLongOperation(false);
    return TRUE;
}

void gxListModel::ClearRows() {
    ++m_nRowChanges;
    ++m_nRowsCleared;
    m_rows.clear();
    m_itemData.clear();
    m_order.Clear();
    m_arena.Clear();
    m_pTail = m_pChunkEnd = nullptr;
    m_nArenaAllocated = m_nLive = m_nGarbage = 0;
    m_nSelected = 0;
    m_nFocusSlot = -1;
    m_palette.assign(1, kNoColor);
    m_rowColors.clear();
    m_source.reset();
    m_logCells.reset();
    m_nLogRows = 0;
    m_nLogState = CLogSource::kSame;
}

CString gxListModel::NextField(const CString& csBuffer, int& nIndex) {
    const std::string& s = csBuffer.str();
    if (nIndex < 0)
        nIndex = 0;
    size_t i = (size_t)nIndex;
    // A NUL byte ends the buffer as it ends a C text.
    size_t end = std::min(s.size(), s.find('\0'));
    std::string field;
    if (i >= end) {
        nIndex = (int)end;
        return CString(field);
    }
    for (; i < end && s[i] != '|'; ++i) {
        auto c = (unsigned char)s[i];
        if ((c == ' ' || (c >= 34 && c <= 125)) && field.size() < (size_t)kMaxField)
            field += (char)c;
    }
    nIndex = (int)(i < end ? i + 1 : end);
    return CString(std::move(field));
}

int gxListModel::ColumnTypeFromWord(const CString& csWord) {
    static const char* const words[] = {"MCL_ALPHA",    "MCL_NUM",    "MCL_DDMMYY",
                                        "MCL_DDMMYYYY", "MCL_MMDDYY", "MCL_MMDDYYYY"};
    for (int i = 0; i < (int)(sizeof(words) / sizeof(words[0])); ++i)
        if (csWord == words[i])
            return i;
    return MCL_ALPHA;
}

int gxListModel::SetColumns(int nColumns) {
    int nameIndex = 0;
    int typeIndex = 0;
    int made = 0;
    for (int i = 0; i < nColumns && GetColumnCount() < kMaxColumns; ++i) {
        CString name = NextField(m_csNames, nameIndex);
        CString type = NextField(m_csTypes, typeIndex);
        int col = InsertColumn(i, name);
        if (col < 0)
            break;
        m_columns[(size_t)col].nType = ColumnTypeFromWord(type);
        ++made;
    }
    m_csCaption = m_csTitle.GetString();
    m_crTextBk = kSetColumnsTextBkColor;
    m_crHighlightBk = kSetColumnsHighlightBkColor;
    m_crHighlightText = kSetColumnsHighlightTextColor;
    Notify(&gxListModelObserver::OnColumnsChanged);
    return made;
}

int gxListModel::CountFields(LPCTSTR buffer) {
    int fields = 0;
    bool open = false;  // text since the last '|'
    for (const char* p = buffer ? buffer : ""; *p; ++p) {
        if (*p == '|') {
            ++fields;
            open = false;
        } else {
            open = true;
        }
    }
    return fields + (open ? 1 : 0);
}

int gxListModel::SetLayout(LPCTSTR title, LPCTSTR captions, LPCTSTR types) {
    ResetList();
    const int columns = CountFields(captions);
    if (columns != CountFields(types))
        return -1;
    m_csTitle = title ? title : "";
    m_csNames = captions ? captions : "";
    m_csTypes = types ? types : "";
    SetColumns(columns);
    return columns;
}

int gxListModel::InsertColumn(int nCol, LPCTSTR lpszColumnHeading) {
    if (nCol < 0 || GetColumnCount() >= kMaxColumns)
        return -1;
    nCol = std::min(nCol, GetColumnCount());
    // The cell maker knows the columns as they are: its rows keep their cells as text from here on.
    MakeAllTextRows();
    Column column;
    column.csName = lpszColumnHeading ? lpszColumnHeading : "";
    column.csNameUpper = column.csName;
    column.csNameUpper.MakeUpper();
    column.nWidth = (column.csName.GetLength() * 3 + 3) * 2;
    m_columns.insert(m_columns.begin() + nCol, std::move(column));

    // Cells from nCol on move one column to the right.
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        Row& row = m_rows[slot];
        if (row.nCells <= nCol)
            continue;
        m_scratch.clear();
        for (int c = 0; c < row.nCells; ++c) {
            if (c == nCol)
                AppendCell(m_scratch, {});
            AppendCell(m_scratch, CellOf(row, c));
        }
        StoreBlock(row, m_scratch, (uint8_t)(row.nCells + 1));
    }
    Notify(&gxListModelObserver::OnColumnsChanged);
    return nCol;
}

int gxListModel::AddItem(int nItem, int nSubItem, LPCTSTR lpszText) {
    if (nSubItem < 0 || nSubItem >= GetColumnCount())
        return nSubItem == 0 ? -1 : FALSE;
    if (nSubItem > 0)
        return SetItemText(nItem, nSubItem, lpszText);

    if (nItem < 0 || m_order.size() >= (size_t)INT_MAX)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    std::string_view text = lpszText ? std::string_view(lpszText) : std::string_view();
    if (text.size() > UINT32_MAX - 5)
        return -1;
    m_scratch.clear();
    AppendCell(m_scratch, text);
    StoreBlock(m_rows.emplace_back(), m_scratch, 1);
    return InsertLastRow(nItem);
}

int gxListModel::AddRow(int nItem, const std::string_view* pCells, int nCells) {
    if (nItem < 0 || GetColumnCount() == 0 || nCells < 1 || !pCells || m_order.size() >= (size_t)INT_MAX)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    nCells = std::min(nCells, GetColumnCount());
    size_t size = 0;
    for (int c = 0; c < nCells; ++c) {
        // A row's block is addressed with 32 bits, as SetItemText allows.
        if (pCells[c].size() > UINT32_MAX / 2 || size + pCells[c].size() > UINT32_MAX - 5u * kMaxColumns)
            return -1;
        size += VarintSize((uint32_t)pCells[c].size()) + pCells[c].size();
    }
    // The block is written once, where it stays.
    Row& row = m_rows.emplace_back();
    char* p = Allocate(size);
    row.SetText(p);
    for (int c = 0; c < nCells; ++c) {
        p += PutVarint(p, (uint32_t)pCells[c].size());
        if (!pCells[c].empty())
            std::memcpy(p, pCells[c].data(), pCells[c].size());
        p += pCells[c].size();
    }
    row.nTextSize = (uint32_t)size;
    row.nCells = (uint8_t)nCells;
    m_nLive += size;
    return InsertLastRow(nItem);
}

int gxListModel::InsertLastRow(int nItem, bool bNotify) {
    ++m_nRowChanges;
    m_order.Insert((size_t)nItem, (uint32_t)(m_rows.size() - 1));
    if (bNotify && m_pObserver)
        m_pObserver->OnItemInserted(nItem);
    return nItem;
}

BOOL gxListModel::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    Row* row = RowAt(nItem);
    if (!row || nSubItem < 0 || nSubItem >= GetColumnCount())
        return FALSE;
    if (row->nFlags & kRowFromLog)
        MakeTextRow(m_order[(size_t)nItem]);
    std::string_view text = lpszText ? std::string_view(lpszText) : std::string_view();
    // A row's block is addressed with 32 bits.
    if (text.size() > UINT32_MAX / 2 || row->nTextSize + text.size() > UINT32_MAX - 5u * kMaxColumns)
        return FALSE;
    StoreCell(*row, nSubItem, text);
    if (m_pObserver)
        m_pObserver->OnItemTextChanged(nItem, nSubItem);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// Row table and order

gxListModel::Row& gxListModel::RowTable::emplace_back() {
    static_assert(std::is_trivially_destructible_v<Row>, "a chunk is given back without destroying its rows");
    if (m_size == m_chunks.size() * kChunkRows)
        m_chunks.push_back(reinterpret_cast<Row*>(m_pool.Take(kChunkRows * sizeof(Row))));
    Row* row = &(*this)[m_size++];
    return *new (row) Row();
}

void gxListModel::RowTable::clear() {
    std::vector<Row*>().swap(m_chunks);
    m_pool.Clear();
    m_size = 0;
}

void gxListModel::OrderTable::Materialize(bool bRoom) {
    if (m_v)
        return;
    const size_t n = m_identity;
    m_identity = 0;
    size_t capacity = n + (bRoom ? std::max<size_t>(64, n / 2) : 1);
    size_t bytes = capacity * sizeof(uint32_t);
    if (bytes >= CChunkPool::kHugePage) {
        bytes = (bytes + CChunkPool::kHugePage - 1) & ~(CChunkPool::kHugePage - 1);
        capacity = bytes / sizeof(uint32_t);
    }
    m_block = CLargeBlock(bytes, HugePagesByDefault());
    m_v = reinterpret_cast<uint32_t*>(m_block.data());
    for (size_t i = 0; i < n; ++i)
        m_v[i] = (uint32_t)i;
    m_capacity = capacity;
    m_gap = n;
    m_gapLen = capacity - n;
}

void gxListModel::OrderTable::Insert(size_t pos, uint32_t slot) {
    if (!m_v) {
        if (pos == m_identity && slot == m_identity) {
            ++m_identity;
            return;
        }
        Materialize();
    }
    if (m_gapLen == 0) {
        // A new gap at pos, as large as half the table, so growing stays amortised. A large table takes
        // whole huge pages.
        const size_t n = size();
        size_t capacity = n + std::max<size_t>(64, n / 2);
        size_t bytes = capacity * sizeof(uint32_t);
        if (bytes >= CChunkPool::kHugePage) {
            bytes = (bytes + CChunkPool::kHugePage - 1) & ~(CChunkPool::kHugePage - 1);
            capacity = bytes / sizeof(uint32_t);
        }
        CLargeBlock block(bytes, HugePagesByDefault());
        auto* v = reinterpret_cast<uint32_t*>(block.data());
        const size_t gap = capacity - n;
        std::copy(m_v, m_v + pos, v);
        std::copy(m_v + pos, m_v + n, v + pos + gap);
        m_block = std::move(block);
        m_v = v;
        m_capacity = capacity;
        m_gap = pos;
        m_gapLen = gap;
    } else {
        MoveGap(pos);
    }
    m_v[m_gap++] = slot;
    --m_gapLen;
}

void gxListModel::OrderTable::MoveGap(size_t pos) {
    if (pos < m_gap)
        std::move_backward(m_v + pos, m_v + m_gap, m_v + m_gap + m_gapLen);
    else if (pos > m_gap)
        std::move(m_v + m_gap + m_gapLen, m_v + pos + m_gapLen, m_v + m_gap);
    m_gap = pos;
}

uint32_t* gxListModel::OrderTable::Contiguous() {
    // A sort of rows never moved before: the table takes no room for insertions it may never see.
    Materialize(false);
    MoveGap(size());
    return m_v;
}

size_t gxListModel::OrderTable::Find(uint32_t slot) const {
    if (!m_v)
        return slot < m_identity ? slot : m_identity;
    const uint32_t* v = m_v;
    const uint32_t* before = std::find(v, v + m_gap, slot);
    if (before != v + m_gap)
        return (size_t)(before - v);
    const uint32_t* after = std::find(v + m_gap + m_gapLen, v + m_capacity, slot);
    return after != v + m_capacity ? (size_t)(after - v) - m_gapLen : size();
}

void gxListModel::OrderTable::Clear() {
    m_identity = 0;
    m_block = CLargeBlock();
    m_v = nullptr;
    m_capacity = m_gap = m_gapLen = 0;
}

uint64_t gxListModel::GetRowId(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount())
        return 0;
    return (uint64_t)m_nRowsCleared << 32 | ((uint64_t)m_order[(size_t)nItem] + 1);
}

int gxListModel::FindRowById(uint64_t nId, int nHint) const {
    const uint32_t slotPlusOne = (uint32_t)nId;
    if ((uint32_t)(nId >> 32) != m_nRowsCleared || slotPlusOne == 0 || slotPlusOne > m_rows.size())
        return -1;
    const uint32_t slot = slotPlusOne - 1;
    if (nHint >= 0 && nHint < GetItemCount() && m_order[(size_t)nHint] == slot)
        return nHint;
    const size_t at = m_order.Find(slot);
    return at < m_order.size() ? (int)at : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Cell storage

gxListModel::Row* gxListModel::RowAt(int nItem) {
    if (nItem < 0 || nItem >= GetItemCount())
        return nullptr;
    return &m_rows[m_order[(size_t)nItem]];
}

const gxListModel::Row* gxListModel::RowAt(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount())
        return nullptr;
    return &m_rows[m_order[(size_t)nItem]];
}

std::string_view gxListModel::CellOf(const Row& row, int nSubItem) {
    if (nSubItem < 0 || nSubItem >= row.nCells)
        return {};
    const char* p = row.Text();
    for (int c = 0;; ++c) {
        uint32_t len = GetVarint(p);
        if (c == nSubItem)
            return {p, len};
        p += len;
    }
}

void gxListModel::StoreCell(Row& row, int nSubItem, std::string_view text) {
    // Filling appends the next column to the block that was stored last: grow it where it stands.
    if (nSubItem == row.nCells && row.Text() + row.nTextSize == m_pTail &&
        VarintSize((uint32_t)text.size()) + text.size() <= (size_t)(m_pChunkEnd - m_pTail)) {
        size_t n = PutVarint(m_pTail, (uint32_t)text.size());
        std::memcpy(m_pTail + n, text.data(), text.size());
        n += text.size();
        m_pTail += n;
        row.nTextSize += (uint32_t)n;
        m_nLive += n;
        row.nCells++;
        return;
    }
    m_scratch.clear();
    int cells = std::max<int>(row.nCells, nSubItem + 1);
    for (int c = 0; c < cells; ++c)
        AppendCell(m_scratch, c == nSubItem ? text : CellOf(row, c));
    StoreBlock(row, m_scratch, (uint8_t)cells);
}

void gxListModel::StoreBlock(Row& row, std::string_view block, uint8_t nCells) {
    if (row.Text()) {
        m_nLive -= row.nTextSize;
        if (row.Text() + row.nTextSize == m_pTail && block.size() <= (size_t)(m_pChunkEnd - row.Text()))
            m_pTail = row.Text();  // the last block is rewritten in place
        else
            m_nGarbage += row.nTextSize;
    }
    char* p = Allocate(block.size());
    std::memmove(p, block.data(), block.size());
    row.SetText(p);
    row.nTextSize = (uint32_t)block.size();
    row.nCells = nCells;
    m_nLive += block.size();
    if (m_nGarbage > kCompactMinGarbage && m_nGarbage > m_nLive)
        CompactArena();
}

char* gxListModel::Allocate(size_t nBytes) {
    if (nBytes > (size_t)(m_pChunkEnd - m_pTail) || !m_pTail) {
        // What is left of the current chunk is lost; count it so compaction sees it.
        m_nGarbage += (size_t)(m_pChunkEnd - m_pTail);
        const size_t size = std::max(kChunkBytes, nBytes);
        m_nArenaAllocated += size;
        m_pTail = m_arena.Take(size);
        m_pChunkEnd = m_pTail + size;
    }
    char* p = m_pTail;
    m_pTail += nBytes;
    return p;
}

void gxListModel::CompactArena() {
    ++m_nRowChanges;  // blocks move
    CChunkPool old(m_arena.HugePages());
    old.swap(m_arena);
    m_pTail = m_pChunkEnd = nullptr;
    m_nArenaAllocated = m_nGarbage = 0;
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        Row& row = m_rows[slot];
        if ((row.nFlags & kRowFromLog) || !row.Text())
            continue;
        char* p = Allocate(row.nTextSize);
        std::memcpy(p, row.Text(), row.nTextSize);
        row.SetText(p);
    }
    // The unused tail of each chunk but the last is not garbage of old blocks.
    m_nGarbage = 0;
}

uint8_t gxListModel::ColorIndex(COLORREF cr) {
    for (size_t i = 0; i < m_palette.size(); ++i)
        if (m_palette[i] == cr)
            return (uint8_t)i;
    if (m_palette.size() >= kColorElsewhere)
        return kColorElsewhere;
    m_palette.push_back(cr);
    return (uint8_t)(m_palette.size() - 1);
}

COLORREF gxListModel::ColorOf(uint8_t index, uint32_t slot, bool text) const {
    if (index != kColorElsewhere)
        return m_palette[index];
    auto it = m_rowColors.find((uint64_t)slot << 1 | (text ? 1 : 0));
    return it == m_rowColors.end() ? kNoColor : it->second;
}

// ---------------------------------------------------------------------------------------------------------
// Log rows

void gxListModel::SetLogSource(std::shared_ptr<CLogSource> source, std::unique_ptr<gxLogRowCells> cells) {
    MakeAllTextRows();
    m_source = std::move(source);
    m_logCells = m_source ? std::move(cells) : nullptr;
    if (!m_logCells)
        m_source.reset();
    m_nLogState = CLogSource::kSame;
}

int gxListModel::AddLogRow(int nItem, const gxLogRow& log) {
    const int item = AddLogRowQuiet(nItem, log);
    if (item >= 0 && m_pObserver)
        m_pObserver->OnItemInserted(item);
    return item;
}

int gxListModel::AddLogRowQuiet(int nItem, const gxLogRow& log) {
    if (!m_source || nItem < 0 || GetColumnCount() == 0 || m_order.size() >= (size_t)INT_MAX)
        return -1;
    nItem = std::min(nItem, GetItemCount());
    Row& row = m_rows.emplace_back();
    row.SetLog(std::min(log.nOffset, kMaxLogOffset), std::min(log.nLength, kMaxLogLength));
    row.nTextSize = log.nLine;
    row.nValue = log.nValue;
    row.nCells = log.nKind;
    row.nFlags = kRowFromLog;
    ++m_nLogRows;
    if (log.nOffset > kMaxLogOffset || log.nLength > kMaxLogLength) {
        // Beyond what a row holds (a line of 16 MiB or more): its cells are read now and kept as text.
        MakeTextRow((uint32_t)(m_rows.size() - 1), &log);
    }
    return InsertLastRow(nItem, false);
}

int gxListModel::AddLogRow(int nItem, const gxLogRow& row, std::string_view line) {
    const int item = AddLogRowQuiet(nItem, row);
    if (item < 0 || !m_pObserver)
        return item;
    // A row kept as text (its line too long for a row to point at) has no line to be measured by.
    if (line.size() == row.nLength && (m_rows[m_rows.size() - 1].nFlags & kRowFromLog))
        m_pObserver->OnLogRowInserted(item, line);
    else
        m_pObserver->OnItemInserted(item);
    return item;
}

CString gxListModel::LogSourcePath() const {
    return m_source ? m_source->Path() : CString();
}

CLogSource::State gxListModel::CheckLog() {
    if (!m_source)
        return CLogSource::kSame;
    const CLogSource::State state = m_source->Check();
    if (state != m_nLogState) {
        m_nLogState = state;
        if (m_pObserver)
            m_pObserver->OnLogStateChanged(state);
    }
    return state;
}

bool gxListModel::IsLogRow(int nItem) const {
    const Row* row = RowAt(nItem);
    return row && (row->nFlags & kRowFromLog);
}

bool gxListModel::GetLogRowPlace(int nItem, uint64_t& offset, uint32_t& length) const {
    if (!IsLogRow(nItem))
        return false;
    const Row* row = RowAt(nItem);
    offset = row->LogOffset();
    length = row->LogLength();
    return true;
}

bool gxListModel::CheckLogRow(int nItem) {
    const Row* row = RowAt(nItem);
    if (!row || !(row->nFlags & kRowFromLog))
        return true;
    std::string_view line;
    m_source->Forget();  // the log as it is now, not as a recent read saw it
    if (m_source->ReadLine(row->LogOffset(), row->LogLength(), line))
        return CheckLog() != CLogSource::kChanged;
    CheckLog();  // the observer hears of the change
    return false;
}

gxLogRow gxListModel::LogRowOf(uint32_t slot, const Row& row) {
    gxLogRow log;
    log.nOffset = row.LogOffset();
    log.nLength = row.LogLength();
    log.nLine = row.nTextSize;
    log.nValue = row.nValue;
    log.nKind = row.nCells;
    log.nSerial = slot + 1;
    return log;
}

std::string_view gxListModel::LogCell(uint32_t slot, const Row& row, int nSubItem,
                                      const gxLogRow* whole) const {
    m_cellText.clear();
    if (nSubItem < 0 || nSubItem >= GetColumnCount())
        return {};
    gxLogRow log = whole ? *whole : LogRowOf(slot, row);
    log.nSerial = slot + 1;
    std::string_view line;
    if (m_logCells->FromLine(nSubItem) && !m_source->ReadLine(log.nOffset, log.nLength, line)) {
        if (m_nLogState != CLogSource::kChanged) {
            // Told once, from a const read: the window shows the state, the rows stay as they are.
            auto* self = const_cast<gxListModel*>(this);
            self->m_nLogState = CLogSource::kChanged;
            if (m_pObserver)
                m_pObserver->OnLogStateChanged(CLogSource::kChanged);
        }
        // Every cell cut from the line says so in the same words, whatever the maker makes of a line.
        m_cellText = kLogChangedText;
        return m_cellText;
    }
    // The line may sit in m_cellText's own storage only if the maker copies before it appends: it never
    // does, the line is the source's.
    m_logCells->AppendCell(log, nSubItem, line, m_cellText);
    return m_cellText;
}

bool gxListModel::GetItemTextShape(int nItem, int nSubItem, size_t& length, bool& number) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return false;
    const uint32_t slot = m_order[(size_t)nItem];
    const Row& row = m_rows[slot];
    if (!(row.nFlags & kRowFromLog) || m_logCells->FromLine(nSubItem))
        return false;
    return m_logCells->CellShape(LogRowOf(slot, row), nSubItem, length, number);
}

bool gxListModel::GetLogRowShapes(int nItem, const std::string_view* line, gxCellShape* out, int columns) const {
    if (nItem < 0 || nItem >= GetItemCount() || columns > GetColumnCount())
        return false;
    const uint32_t slot = m_order[(size_t)nItem];
    const Row& row = m_rows[slot];
    if (!(row.nFlags & kRowFromLog))
        return false;
    // A line that is not the row's, or a log changed since, gives no stretch of it.
    if (line && (line->size() != row.LogLength() || m_nLogState == CLogSource::kChanged))
        line = nullptr;
    m_logCells->RowShapes(LogRowOf(slot, row), line, columns, out);
    return true;
}

bool gxListModel::GetLogCellFromLine(int nItem, int nSubItem, std::string_view line,
                                     std::string_view& cell) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return false;
    const uint32_t slot = m_order[(size_t)nItem];
    const Row& row = m_rows[slot];
    if (!(row.nFlags & kRowFromLog) || !m_logCells->FromLine(nSubItem) || line.size() != row.LogLength() ||
        m_nLogState == CLogSource::kChanged)
        return false;
    const gxLogRow log = LogRowOf(slot, row);
    // A cell that is a stretch of the line is that stretch: a line of megabytes is not copied to be measured.
    if (m_logCells->CellInLine(log, nSubItem, line, cell))
        return true;
    m_cellText.clear();
    m_logCells->AppendCell(log, nSubItem, line, m_cellText);
    cell = m_cellText;
    return true;
}

std::string_view gxListModel::TextCell(const Row& row, int nSubItem) const {
    // A list that keeps its log shows the log's text in the same columns of its text rows (lines joined,
    // previews): once the log has changed, those rows say so as the rows that point into it do.
    if (m_logCells && m_nLogState == CLogSource::kChanged && m_logCells->FromLine(nSubItem) &&
        nSubItem < row.nCells)
        return kLogChangedText;
    return CellOf(row, nSubItem);
}

std::string_view gxListModel::CellAt(uint32_t slot, int nSubItem) const {
    const Row& row = m_rows[slot];
    if (row.nFlags & kRowFromLog)
        return LogCell(slot, row, nSubItem);
    return TextCell(row, nSubItem);
}

void gxListModel::MakeTextRow(uint32_t slot, const gxLogRow* whole) {
    Row& row = m_rows[slot];
    if (!(row.nFlags & kRowFromLog))
        return;
    std::string block;
    const int cells = GetColumnCount();
    for (int c = 0; c < cells; ++c)
        AppendCell(block, LogCell(slot, row, c, whole));
    row.SetText(nullptr);
    row.nTextSize = 0;
    row.nFlags &= (uint8_t)~kRowFromLog;
    --m_nLogRows;
    StoreBlock(row, block, (uint8_t)cells);
}

void gxListModel::MakeAllTextRows() {
    for (size_t slot = 0; m_nLogRows > 0 && slot < m_rows.size(); ++slot)
        MakeTextRow((uint32_t)slot);
}

// ---------------------------------------------------------------------------------------------------------
// Columns

CString gxListModel::GetColumnName(int nCol) const {
    if (nCol < 0 || nCol >= GetColumnCount())
        return CString();
    return m_columns[(size_t)nCol].csName;
}

int gxListModel::GetColumnType(int nCol) const {
    if (nCol < 0 || nCol >= GetColumnCount())
        return MCL_ALPHA;
    return m_columns[(size_t)nCol].nType;
}

int gxListModel::GetColumnDefaultWidth(int nCol) const {
    CString name = GetColumnName(nCol);
    name.TrimRight(' ');
    return (name.GetLength() + 2) * 7;
}

int gxListModel::GetColumnWidth(int nCol) const {
    if (nCol < 0 || nCol >= GetColumnCount())
        return -1;
    return m_columns[(size_t)nCol].nWidth;
}

BOOL gxListModel::SetColumnWidth(int nCol, int nWidth) {
    if (nCol < 0 || nCol >= GetColumnCount() || nWidth < 0)
        return FALSE;
    m_columns[(size_t)nCol].nWidth = nWidth;
    if (m_pObserver)
        m_pObserver->OnColumnWidthChanged(nCol);
    return TRUE;
}

BOOL gxListModel::SetUserColumnWidth(int nCol, int nWidth) {
    if (nCol < 0 || nCol >= GetColumnCount() || nWidth < 0)
        return FALSE;
    m_columns[(size_t)nCol].bUserWidth = true;
    return SetColumnWidth(nCol, nWidth);
}

bool gxListModel::HasUserColumnWidth(int nCol) const {
    return nCol >= 0 && nCol < GetColumnCount() && m_columns[(size_t)nCol].bUserWidth;
}

BOOL gxListModel::SetSavedColumnWidth(int nCol, int nWidth) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    if (m_columns[(size_t)nCol].bUserWidth)
        return TRUE;
    const bool damaged = nWidth < 0 || nWidth > kMaxSavedWidth;
    if (damaged)
        nWidth = GetColumnDefaultWidth(nCol);
    m_columns[(size_t)nCol].bSavedWidth = !damaged;
    return SetColumnWidth(nCol, nWidth);
}

bool gxListModel::HasKeptColumnWidth(int nCol) const {
    return nCol >= 0 && nCol < GetColumnCount() &&
           (m_columns[(size_t)nCol].bUserWidth || m_columns[(size_t)nCol].bSavedWidth);
}

int gxListModel::HitTestColumn(int x) const {
    long long left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        long long right = left + m_columns[(size_t)c].nWidth;
        if (x >= left && x <= right)
            return c;
        left = right;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Rows

CString gxListModel::GetItemText(int nItem, int nSubItem) const {
    return CString(GetItemTextView(nItem, nSubItem));
}

std::string_view gxListModel::GetItemTextView(int nItem, int nSubItem) const {
    if (nItem < 0 || nItem >= GetItemCount())
        return {};
    return CellAt(m_order[(size_t)nItem], nSubItem);
}

DWORD_PTR gxListModel::GetItemData(int nItem) const {
    const Row* row = RowAt(nItem);
    if (!row || !(row->nFlags & kRowHasData))
        return 0;
    auto it = m_itemData.find(m_order[(size_t)nItem]);
    return it == m_itemData.end() ? 0 : it->second;
}

BOOL gxListModel::SetItemData(int nItem, DWORD_PTR dwData) {
    Row* row = RowAt(nItem);
    if (!row)
        return FALSE;
    m_itemData[m_order[(size_t)nItem]] = dwData;
    row->nFlags |= kRowHasData;
    if (m_pObserver)
        m_pObserver->OnItemChanged(nItem, false);
    return TRUE;
}

void gxListModel::SetItemTextColor(int nItem, COLORREF cr, bool bRedraw) {
    Row* row = RowAt(nItem);
    if (!row)
        return;
    row->nTextColor = ColorIndex(cr);
    if (row->nTextColor == kColorElsewhere)
        m_rowColors[(uint64_t)m_order[(size_t)nItem] << 1 | 1] = cr;
    if (m_pObserver)
        m_pObserver->OnItemChanged(nItem, bRedraw);
}

void gxListModel::SetItemBkColor(int nItem, COLORREF cr, bool bRedraw) {
    Row* row = RowAt(nItem);
    if (!row)
        return;
    row->nBkColor = ColorIndex(cr);
    if (row->nBkColor == kColorElsewhere)
        m_rowColors[(uint64_t)m_order[(size_t)nItem] << 1] = cr;
    if (m_pObserver)
        m_pObserver->OnItemChanged(nItem, bRedraw);
}

COLORREF gxListModel::GetRowColor(int nItem) const {
    const Row* row = RowAt(nItem);
    return row ? ColorOf(row->nBkColor, m_order[(size_t)nItem], false) : kNoColor;
}

COLORREF gxListModel::GetRowTextColor(int nItem) const {
    const Row* row = RowAt(nItem);
    return row ? ColorOf(row->nTextColor, m_order[(size_t)nItem], true) : kNoColor;
}

// ---------------------------------------------------------------------------------------------------------
// Selection and focus

UINT gxListModel::GetItemState(int nItem, UINT nMask) const {
    const Row* row = RowAt(nItem);
    if (!row)
        return 0;
    UINT state = 0;
    if (row->nFlags & kRowFocused)
        state |= kFocused;
    if (row->nFlags & kRowSelected)
        state |= kSelected;
    return state & nMask;
}

BOOL gxListModel::SetItemState(int nItem, UINT nState, UINT nMask) {
    Row* row = RowAt(nItem);
    if (!row)
        return FALSE;
    if (nMask & kSelected) {
        bool want = (nState & kSelected) != 0;
        bool has = (row->nFlags & kRowSelected) != 0;
        if (want != has) {
            row->nFlags ^= kRowSelected;
            m_nSelected += want ? 1 : -1;
        }
    }
    if (nMask & kFocused) {
        int slot = (int)m_order[(size_t)nItem];
        if (nState & kFocused) {
            if (m_nFocusSlot >= 0 && m_nFocusSlot != slot)
                m_rows[(size_t)m_nFocusSlot].nFlags &= (uint8_t)~kRowFocused;
            row->nFlags |= kRowFocused;
            m_nFocusSlot = slot;
        } else if (row->nFlags & kRowFocused) {
            row->nFlags &= (uint8_t)~kRowFocused;
            m_nFocusSlot = -1;
        }
    }
    if (m_pObserver)
        m_pObserver->OnItemChanged(nItem, false);
    return TRUE;
}

BOOL gxListModel::SelectItem(int nItem) {
    if (!SetItemState(nItem, kSelected | kFocused, kSelected | kFocused))
        return FALSE;
    if (m_pObserver)
        m_pObserver->OnItemSelected(nItem);
    return TRUE;
}

int gxListModel::GetFirstSelected() const {
    int first = GetNextSelected(-1);
    return first < 0 ? GetItemCount() + 1 : first;
}

int gxListModel::GetNextSelected(int nItem) const {
    if (m_nSelected == 0)
        return -1;
    for (int i = std::max(nItem + 1, 0); i < GetItemCount(); ++i)
        if (m_rows[m_order[(size_t)i]].nFlags & kRowSelected)
            return i;
    return -1;
}

int gxListModel::GetFocusedItem() const {
    if (m_nFocusSlot < 0)
        return -1;
    for (size_t i = 0; i < m_order.size(); ++i)
        if (m_order[i] == (uint32_t)m_nFocusSlot)
            return (int)i;
    return -1;
}

int gxListModel::DeselectAll() {
    if (m_nSelected > 0) {
        m_rows.ForEach([](Row& row) { row.nFlags &= (uint8_t)~kRowSelected; });
        m_nSelected = 0;
    }
    Notify(&gxListModelObserver::OnSelectionCleared);
    return GetItemCount();
}

void gxListModel::SelectRange(int nFirst, int nLast) {
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, GetItemCount() - 1);
    for (int i = nFirst; i <= nLast; ++i) {
        Row* row = RowAt(i);
        if (!(row->nFlags & kRowSelected)) {
            row->nFlags |= kRowSelected;
            ++m_nSelected;
        }
    }
    Notify(&gxListModelObserver::OnSelectionCleared);
}

// ---------------------------------------------------------------------------------------------------------
// Sorting

gxListModel::KeyRule gxListModel::RuleFor(const CString& csCaptionUpper) {
    if (Contains(csCaptionUpper, "ELAPSED"))
        return kKeyElapsed;
    if (Contains(csCaptionUpper, "LINE") || Contains(csCaptionUpper, " ID") ||
        Contains(csCaptionUpper, "RECORDS") || Contains(csCaptionUpper, "COUNT"))
        return kKeyNumber;
    if (Contains(csCaptionUpper, "DATE"))
        return kKeyDate;
    return kKeyText;
}

std::string_view gxListModel::SortKeyOf(KeyRule rule, std::string_view text, char* buf) {
    auto zeroFill = [&](std::string_view digits) {
        if (digits.size() >= (size_t)kKeyWidth)
            return digits;
        size_t pad = (size_t)kKeyWidth - digits.size();
        std::memset(buf, '0', pad);
        if (!digits.empty())  // a cell the row never got has no bytes at all
            std::memcpy(buf + pad, digits.data(), digits.size());
        return std::string_view(buf, (size_t)kKeyWidth);
    };
    switch (rule) {
        case kKeyElapsed: {
            // "00:00:02 (2000 msec)": the milliseconds between '(' and the next blank.
            size_t open = text.find('(');
            size_t blank = open == std::string_view::npos ? open : text.find(' ', open + 1);
            if (blank == std::string_view::npos)
                return text;
            return AppendMinDigits(LeadingInt(text.substr(open + 1, blank - open - 1)), buf);
        }
        case kKeyNumber:
            return zeroFill(text);
        case kKeyDate: {
            // "yyyy-mm-dd hh:mm:ss" gives 14 digits, "yyyy-mm-dd" gives 8; shorter text stays.
            if (text.size() < 10)
                return text;
            static const int parts[][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
            size_t n = 0;
            for (const auto& part : parts) {
                if (part[0] >= 11 && text.size() < 19)
                    break;
                std::memcpy(buf + n, text.data() + part[0], (size_t)part[1]);
                n += (size_t)part[1];
            }
            return std::string_view(buf, n);
        }
        case kKeyText:
            return AllDigits(text) ? zeroFill(text) : text;
    }
    return text;
}

CString gxListModel::GetSortKey(int nItem, int nCol) const {
    KeyRule rule =
        nCol >= 0 && nCol < GetColumnCount() ? RuleFor(m_columns[(size_t)nCol].csNameUpper) : kKeyText;
    char buf[kMaxMadeKey];
    return CString(std::string(SortKeyOf(rule, GetItemTextView(nItem, nCol), buf)));
}


// A sort's steps, and the observer's word on them once the sort has run for the list's delay.
class gxListModel::SortProgress {
public:
    SortProgress(gxListModelObserver* observer, int delayMs, const uint32_t& rowChanges)
        : m_observer(observer), m_start(std::chrono::steady_clock::now()), m_delay(delayMs),
          m_rowChanges(rowChanges), m_rowChangesAtStart(rowChanges) {}
    void AddTotal(uint64_t n) { m_total += n; }
    // Counts n steps done; false once the observer has stopped the sort.
    bool Step(uint64_t n = 1) {
        m_done += n;
        if (m_done < m_nextLook)
            return !m_stopped;
        m_nextLook = m_done + kLookEvery;
        return Look();
    }
    bool Stopped() const { return m_stopped; }
    // Whether rows were added or deleted while the observer had the word: the sort's tables no longer
    // fit the list, and it stops without touching the order.
    bool RowsChanged() const { return m_rowChanges != m_rowChangesAtStart; }

private:
    static constexpr uint64_t kLookEvery = 1024;
    bool Look() {
        if (m_stopped || !m_observer)
            return !m_stopped;
        if (std::chrono::steady_clock::now() - m_start < std::chrono::milliseconds(m_delay))
            return true;
        m_stopped = !m_observer->OnSortProgress(std::min(m_done, m_total), std::max(m_done, m_total)) ||
                    RowsChanged();
        return !m_stopped;
    }
    gxListModelObserver* m_observer;
    std::chrono::steady_clock::time_point m_start;
    int m_delay;
    const uint32_t& m_rowChanges;
    uint32_t m_rowChangesAtStart;
    uint64_t m_done = 0;
    uint64_t m_total = 0;
    uint64_t m_nextLook = 0;
    bool m_stopped = false;
};

namespace {
// A row being sorted: eight key bytes from `depth` on (big-endian, zero past the key's end), the key,
// and the row's position before the sort.
struct SortEntry {
    uint64_t chunk;
    const char* key;
    uint32_t len;
    uint32_t pos;
};

uint64_t KeyChunk(const SortEntry& e, uint32_t depth) {
    uint64_t v = 0;
    uint32_t n = e.len > depth ? std::min<uint32_t>(e.len - depth, 8) : 0;
    const auto* p = (const unsigned char*)e.key + depth;
    if (n == 8) {
        std::memcpy(&v, p, 8);
        return __builtin_bswap64(v);
    }
    for (uint32_t b = 0; b < 8; ++b)
        v = (v << 8) | (b < n ? p[b] : 0u);
    return v;
}

// The key byte at `depth` as a bucket: 0 for a key that has ended, else 1 + the byte. The entry's chunk
// holds the eight key bytes from depth rounded down to a multiple of eight.
unsigned KeyBucket(const SortEntry& e, uint32_t depth) {
    if (e.len <= depth)
        return 0;
    return 1 + (unsigned)((e.chunk >> (56 - 8 * (depth & 7))) & 0xFF);
}

// Whether a's key comes before b's, both equal before `depth`.
bool KeyBefore(const SortEntry& a, const SortEntry& b, uint32_t depth, bool ascending) {
    uint32_t la = a.len - depth, lb = b.len - depth;
    // A cell the row never got has no bytes at all (a null key): memcmp is not asked about it.
    const uint32_t common = std::min(la, lb);
    int c = common ? std::memcmp(a.key + depth, b.key + depth, common) : 0;
    if (c == 0)
        c = la < lb ? -1 : la > lb ? 1 : 0;
    return ascending ? c < 0 : c > 0;
}

// Orders rows by their keys, byte by byte, shorter before longer when one begins the other; rows with
// equal keys keep their order. A radix sort from the first byte on: each range of rows that agree so far
// is spread by its next byte (read from eight bytes kept in the entry, so a key's text is read once per
// eight bytes of depth), and small ranges are finished by insertion. No comparison sort: whole log lines
// share long beginnings and repeat. False when the progress stopped it.
template <class Progress>
bool SortByKeys(std::vector<SortEntry>& entries, bool ascending, Progress& progress) {
    constexpr size_t kInsertion = 24;
    struct Range {
        size_t begin, end;
        uint32_t depth;
    };
    std::vector<SortEntry> spread(entries.size());
    std::vector<Range> todo;
    for (SortEntry& e : entries)
        e.chunk = KeyChunk(e, 0);
    todo.push_back({0, entries.size(), 0});
    size_t count[257];
    while (!todo.empty()) {
        const Range r = todo.back();
        todo.pop_back();
        SortEntry* first = entries.data() + r.begin;
        SortEntry* last = entries.data() + r.end;
        const uint32_t depth = r.depth;
        if (depth > 0 && depth % 8 == 0)
            for (SortEntry* it = first; it != last; ++it)
                it->chunk = KeyChunk(*it, depth);
        if (last - first <= (std::ptrdiff_t)kInsertion) {
            // Stable: a row moves only past rows whose keys come strictly after its own.
            for (SortEntry* it = first + 1; it < last; ++it) {
                SortEntry x = *it;
                SortEntry* j = it;
                for (; j > first && KeyBefore(x, j[-1], depth, ascending); --j)
                    *j = j[-1];
                *j = x;
            }
            if (!progress.Step((uint64_t)(last - first)))
                return false;
            continue;
        }
        std::fill(std::begin(count), std::end(count), 0);
        for (SortEntry* it = first; it != last; ++it)
            ++count[KeyBucket(*it, depth)];
        const size_t size = (size_t)(last - first);
        if (count[0] == size) {
            if (!progress.Step(size))  // every key has ended: all equal
                return false;
            continue;
        }
        bool one = false;
        for (unsigned b = 1; b < 257 && !one; ++b)
            one = count[b] == size;
        if (one) {
            todo.push_back({r.begin, r.end, depth + 1});  // the same byte in all: nothing moves
            continue;
        }
        // Bucket starts in the order asked; ended keys first going up, last going down.
        size_t start[257];
        size_t at = 0;
        for (unsigned i = 0; i < 257; ++i) {
            unsigned b = ascending ? i : 256 - i;
            start[b] = at;
            at += count[b];
        }
        SortEntry* out = spread.data() + r.begin;
        for (SortEntry* it = first; it != last; ++it)
            out[start[KeyBucket(*it, depth)]++] = *it;
        std::copy(out, out + size, first);
        uint64_t finished = count[0];
        for (unsigned b = 1; b < 257; ++b) {
            if (count[b] > 1)
                todo.push_back({r.begin + start[b] - count[b], r.begin + start[b], depth + 1});
            else
                finished += count[b];
        }
        if (!progress.Step(finished))
            return false;
    }
    return true;
}

// An array of plain values in memory of its own, not cleared: a large one takes whole huge pages where
// the kernel gives them, so its first writes cost a fault each 2 MiB instead of each 4 KiB page (on this
// kind of virtual machine, seconds for the tables of a sort of millions of rows).
template <class T>
class LargeArray {
public:
    static_assert(std::is_trivially_copyable_v<T>, "the array's bytes are not constructed");
    LargeArray() = default;
    explicit LargeArray(size_t n) { Reset(n); }
    void Reset(size_t n) {
        m_block = CLargeBlock();
        size_t bytes = std::max<size_t>(n, 1) * sizeof(T);
        if (bytes >= CChunkPool::kHugePage)
            bytes = (bytes + CChunkPool::kHugePage - 1) & ~(CChunkPool::kHugePage - 1);
        m_block = CLargeBlock(bytes, HugePagesByDefault());
        m_n = n;
    }
    void Free() {
        m_block = CLargeBlock();
        m_n = 0;
    }
    T* data() const { return reinterpret_cast<T*>(m_block.data()); }
    T& operator[](size_t i) const { return data()[i]; }
    size_t size() const { return m_n; }

private:
    CLargeBlock m_block;
    size_t m_n = 0;
};

// Orders entries that hold a key of `bits` bits above each row's slot (in the low 32 bits): stable
// passes of at most twelve bits from the lowest up, so rows with equal keys stay in their order. The
// result is in entries or in spread; returns where.
uint64_t* SortByNumberKeys(uint64_t* entries, uint64_t* spread, size_t n, unsigned bits) {
    const unsigned passes = std::max(1u, (bits + 11) / 12);
    const unsigned width = (bits + passes - 1) / passes;
    std::vector<size_t> count(size_t(1) << width);
    const uint64_t mask = (uint64_t(1) << width) - 1;
    uint64_t* from = entries;
    uint64_t* to = spread;
    for (unsigned pass = 0; pass < passes; ++pass) {
        const unsigned shift = 32 + pass * width;
        std::fill(count.begin(), count.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++count[(from[i] >> shift) & mask];
        size_t at = 0;
        for (size_t& c : count)
            at += std::exchange(c, at);
        for (size_t i = 0; i < n; ++i)
            to[count[(from[i] >> shift) & mask]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Keys copied into one reused buffer: each a 4-byte length and its bytes, starting at a multiple of four.
// Its bytes are written only by the keys (never cleared first).
class KeyBuffer {
public:
    static constexpr size_t kAlign = 4;
    // The bytes a key takes here, with its entry.
    static size_t Cost(size_t len);
    void Clear() { m_size = 0; }
    void Reserve(size_t n) {
        if (n > m_capacity) {
            if (!m_size)
                m_bytes.Free();  // never two buffers at once when nothing is to be kept
            LargeArray<char> bytes(n);
            if (m_size)
                std::memcpy(bytes.data(), m_bytes.data(), m_size);
            m_bytes = std::move(bytes);
            m_capacity = n;
        }
    }
    // Whether a key of len bytes goes in without the buffer growing.
    bool Fits(size_t len) const { return m_size + sizeof(uint32_t) + ((len + kAlign - 1) & ~(kAlign - 1)) <= m_capacity; }
    void Free() {
        m_bytes.Free();
        m_size = m_capacity = 0;
    }
    // Where the key starts, in units of kAlign.
    uint32_t Add(std::string_view key) {
        const auto len = (uint32_t)key.size();
        const size_t need = sizeof len + ((key.size() + kAlign - 1) & ~(kAlign - 1));
        if (m_size + need > m_capacity)
            Reserve(std::max(m_size + need, m_capacity + m_capacity / 2 + 4096));
        char* p = m_bytes.data() + m_size;
        std::memcpy(p, &len, sizeof len);
        if (len)
            std::memcpy(p + sizeof len, key.data(), len);
        const auto at = (uint32_t)(m_size / kAlign);
        m_size += need;
        return at;
    }
    const char* Data() const { return m_bytes.data(); }

private:
    LargeArray<char> m_bytes;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// A key in the buffer: seven of its bytes from a multiple of seven on (big-endian, zero past its end)
// above the number of its bytes left from there (at most 255), where it starts, and its row's slot.
struct BufferedKey {
    uint64_t chunk;
    uint32_t at;
    uint32_t slot;
};

size_t KeyBuffer::Cost(size_t len) {
    return sizeof(BufferedKey) + sizeof(uint32_t) + ((len + kAlign - 1) & ~(kAlign - 1));
}

// The bytes two texts share from their start.
size_t CommonBeginning(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y)
            return i + (size_t)(std::countr_zero(x ^ y) / 8);
        i += 8;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Orders the keys of one batch, byte by byte, shorter before longer when one begins the other, rows with
// equal keys by their positions before the sort (posOfSlot; without it, by slot): the order the stable
// sort of all rows gives. A radix sort from the first byte on; small ranges are finished by insertion.
// Given a second array as large as the entries, it spreads each range through it and keeps the order
// the entries came in among equal bytes (the order read, which is nearly always the positions' among
// equal keys); without one, it moves the entries within their range. Given an array for them, it also
// tells for each entry the bytes its key shares with the one before it (kSameKeyBit | the key's length
// when the keys are equal), as the spreading finds them.
constexpr uint32_t kSameKeyBit = 0x80000000u;
template <class Progress>
class BatchSort {
public:
    BatchSort(const char* bytes, const uint32_t* posOfSlot, bool ascending, Progress& progress,
              BufferedKey* scratch = nullptr, uint32_t* shared = nullptr)
        : m_bytes(bytes),
          m_pos(posOfSlot),
          m_ascending(ascending),
          m_progress(progress),
          m_scratch(scratch),
          m_shared(shared) {}

    uint64_t Chunk(const BufferedKey& e, uint32_t base) const {
        const uint32_t len = Len(e);
        const uint32_t left = len > base ? len - base : 0;
        const unsigned char* p = Bytes(e) + base;
        uint64_t v = 0;
        if (left >= 8) {
            std::memcpy(&v, p, 8);
            v = __builtin_bswap64(v) & ~uint64_t(0xFF);
        } else {
            for (uint32_t b = 0; b < 7; ++b)
                v = (v << 8) | (b < left ? p[b] : 0u);
            v <<= 8;
        }
        return v | std::min<uint32_t>(left, 255);
    }

    bool Run(BufferedKey* first, BufferedKey* last) {
        constexpr size_t kInsertion = 24;
        constexpr size_t kChunkSort = 4096;
        m_first = first;
        if (m_shared && first != last)
            m_shared[0] = 0;
        struct Range {
            BufferedKey* first;
            BufferedKey* last;
            uint32_t depth;
        };
        std::vector<Range> todo{{first, last, 0}};
        size_t count[257];
        while (!todo.empty()) {
            const Range r = todo.back();
            todo.pop_back();
            const size_t size = (size_t)(r.last - r.first);
            const uint32_t depth = r.depth;
            const uint32_t k = depth % 7;
            if (depth > 0 && k == 0)
                for (BufferedKey* it = r.first; it != r.last; ++it) {
                    if (r.last - it > kAhead)
                        Prefetch(it[kAhead], depth);
                    it->chunk = Chunk(*it, depth);
                }
            if (size <= kInsertion) {
                for (BufferedKey* it = r.first + 1; it < r.last; ++it) {
                    BufferedKey x = *it;
                    BufferedKey* j = it;
                    for (; j > r.first && Before(x, j[-1], depth); --j)
                        *j = j[-1];
                    *j = x;
                }
                if (m_shared)
                    for (BufferedKey* it = r.first + 1; it < r.last; ++it) {
                        const uint32_t la = Len(it[-1]), lb = Len(*it);
                        const uint32_t n = std::min(la, lb) - depth;
                        const auto common =
                            depth +
                            (uint32_t)CommonBeginning(std::string_view((const char*)Bytes(it[-1]) + depth, n),
                                                      std::string_view((const char*)Bytes(*it) + depth, n));
                        Shared(it, common == la && la == lb ? kSameKeyBit | la : common);
                    }
                if (!m_progress.Step(size))
                    return false;
                continue;
            }
            if (size <= kChunkSort) {
                // Seven bytes at once: ranges in the order of their chunks (equal chunks in the order read,
                // by slot), and each run of equal chunks either all ended there alike or goes on from the
                // chunk's end.
                std::sort(r.first, r.last, [this](const BufferedKey& a, const BufferedKey& b) {
                    const uint64_t oa = Order(a.chunk), ob = Order(b.chunk);
                    if (oa != ob)
                        return m_ascending ? oa < ob : oa > ob;
                    return a.slot < b.slot;
                });
                uint64_t finished = 0;
                const uint32_t base = depth - k;
                for (BufferedKey* run = r.first; run != r.last;) {
                    BufferedKey* end = run + 1;
                    while (end != r.last && Order(end->chunk) == Order(run->chunk))
                        ++end;
                    if (run != r.first && m_shared) {
                        // The bytes the chunks share, as far as both keys go.
                        const uint64_t d = (run[-1].chunk ^ run->chunk) & ~uint64_t(0xFF);
                        const uint64_t alike = d ? (uint64_t)std::countl_zero(d) / 8 : 7;
                        Shared(run,
                               base + (uint32_t)std::min({alike, run[-1].chunk & 0xFF, run->chunk & 0xFF}));
                    }
                    if (end - run == 1)
                        ++finished;
                    else if ((run->chunk & 0xFF) <= 7) {
                        if (!ByPosition(run, end, base + (uint32_t)(run->chunk & 0xFF)))
                            return false;
                    } else
                        todo.push_back({run, end, base + 7});
                    run = end;
                }
                if (!m_progress.Step(finished))
                    return false;
                continue;
            }
            if (k == 0) {
                // Seven bytes alike in every key (lines that repeat, long common beginnings): on by seven.
                const uint64_t c = r.first->chunk;
                bool alike = true;
                for (BufferedKey* it = r.first + 1; it != r.last && alike; ++it)
                    alike = Order(it->chunk) == Order(c);
                if (alike) {
                    if ((c & 0xFF) <= 7) {
                        // Every key ends here: all equal.
                        if (!ByPosition(r.first, r.last, depth + (uint32_t)(c & 0xFF)))
                            return false;
                    } else {
                        todo.push_back({r.first, r.last, depth + 7});
                    }
                    continue;
                }
            }
            std::fill(std::begin(count), std::end(count), 0);
            for (BufferedKey* it = r.first; it != r.last; ++it)
                ++count[ByteAt(it->chunk, k)];
            if (count[0] == size) {
                if (!ByPosition(r.first, r.last, depth))
                    return false;
                continue;
            }
            bool one = false;
            for (unsigned b = 1; b < 257 && !one; ++b)
                one = count[b] == size;
            if (one) {
                todo.push_back({r.first, r.last, depth + 1});
                continue;
            }
            // Bucket ranges in the order asked; ended keys first going up, last going down.
            size_t next[257], end[257];
            size_t at = 0;
            for (unsigned i = 0; i < 257; ++i) {
                const unsigned b = m_ascending ? i : 256 - i;
                next[b] = at;
                at += count[b];
                end[b] = at;
            }
            if (m_scratch) {
                BufferedKey* out = m_scratch + (r.first - m_first);
                for (BufferedKey* it = r.first; it != r.last; ++it)
                    out[next[ByteAt(it->chunk, k)]++] = *it;
                std::copy(out, out + size, r.first);
            } else {
                for (unsigned i = 0; i < 257; ++i) {
                    const unsigned b = m_ascending ? i : 256 - i;
                    while (next[b] < end[b]) {
                        BufferedKey e = r.first[next[b]];
                        unsigned t = ByteAt(e.chunk, k);
                        while (t != b) {
                            std::swap(e, r.first[next[t]++]);
                            t = ByteAt(e.chunk, k);
                        }
                        r.first[next[b]++] = e;
                    }
                }
            }
            uint64_t finished = 0;
            for (unsigned b = 0; b < 257; ++b) {
                if (count[b] == 0)
                    continue;
                BufferedKey* from = r.first + (end[b] - count[b]);
                if (from != r.first)
                    Shared(from, depth);  // the first of a byte after another's
                if (count[b] == 1)
                    finished += count[b];
                else if (b == 0) {
                    if (!ByPosition(from, from + count[b], depth))
                        return false;
                } else
                    todo.push_back({from, from + count[b], depth + 1});
            }
            if (!m_progress.Step(finished))
                return false;
        }
        return true;
    }

    // Asks for the cache line of a key's bytes at depth, a few entries before they are read: the entries
    // of a range point all over the buffer.
    static constexpr std::ptrdiff_t kAhead = 8;
    void Prefetch(const BufferedKey& e, uint32_t depth) const {
        __builtin_prefetch(m_bytes + (size_t)e.at * KeyBuffer::kAlign + depth);
    }

private:
    uint32_t Len(const BufferedKey& e) const {
        uint32_t len;
        std::memcpy(&len, m_bytes + (size_t)e.at * KeyBuffer::kAlign, sizeof len);
        return len;
    }
    const unsigned char* Bytes(const BufferedKey& e) const {
        return (const unsigned char*)m_bytes + (size_t)e.at * KeyBuffer::kAlign + sizeof(uint32_t);
    }
    // A chunk as it orders its key's seven bytes: the bytes, then how many of them the key has (a key
    // that goes on past them counts as eight).
    static uint64_t Order(uint64_t chunk) { return (chunk & ~uint64_t(0xFF)) | std::min<uint64_t>(chunk & 0xFF, 8); }
    // The key byte at depth k past the chunk's start as a bucket: 0 for a key that has ended there.
    static unsigned ByteAt(uint64_t chunk, uint32_t k) {
        if ((chunk & 0xFF) <= k)
            return 0;
        return 1 + (unsigned)((chunk >> (56 - 8 * k)) & 0xFF);
    }
    // Whether a's row comes before b's; both keys equal before depth.
    bool Before(const BufferedKey& a, const BufferedKey& b, uint32_t depth) const {
        const uint32_t la = Len(a) - depth, lb = Len(b) - depth;
        const uint32_t common = std::min(la, lb);
        int c = common ? std::memcmp(Bytes(a) + depth, Bytes(b) + depth, common) : 0;
        if (c == 0)
            c = la < lb ? -1 : la > lb ? 1 : 0;
        if (c != 0)
            return m_ascending ? c < 0 : c > 0;
        return m_pos ? m_pos[a.slot] < m_pos[b.slot] : a.slot < b.slot;
    }
    void Shared(const BufferedKey* at, uint32_t n) {
        if (m_shared)
            m_shared[at - m_first] = n;
    }
    // Rows with equal keys (of len bytes), in their order before the sort.
    bool ByPosition(BufferedKey* first, BufferedKey* last, uint32_t len) {
        for (const BufferedKey* it = first + 1; it < last; ++it)
            Shared(it, kSameKeyBit | len);
        // Spreading in place does not keep the order the rows were read in; by slot again, rows with
        // equal keys are nearly always by position as well (the log's order, and every stable sort from
        // it, keeps them so), which one look over their positions tells. Sorting by slot reads no table.
        auto bySlot = [](const BufferedKey& a, const BufferedKey& b) { return a.slot < b.slot; };
        if (!std::is_sorted(first, last, bySlot))
            std::sort(first, last, bySlot);
        auto byPos = [this](const BufferedKey& a, const BufferedKey& b) { return m_pos[a.slot] < m_pos[b.slot]; };
        if (m_pos && !std::is_sorted(first, last, byPos))
            std::sort(first, last, byPos);
        return m_progress.Step((uint64_t)(last - first));
    }

    const char* m_bytes;
    const uint32_t* m_pos;
    bool m_ascending;
    Progress& m_progress;
    BufferedKey* m_scratch;
    uint32_t* m_shared;
    const BufferedKey* m_first = nullptr;
};

// The first eight bytes of a key, big-endian, zero past its end: keys whose heads differ are in the
// order of their heads.
uint64_t KeyHead(std::string_view key) {
    unsigned char b[8] = {};
    if (!key.empty())
        std::memcpy(b, key.data(), std::min<size_t>(key.size(), 8));
    uint64_t v;
    std::memcpy(&v, b, 8);
    return __builtin_bswap64(v);
}

// A row's key and position before the sort, as the sort's ranges are cut by them.
struct KeyAt {
    std::string key;
    uint32_t pos;
};

// Where the ranges a sort spreads its rows into are cut: at rows (a key and a position), in the order
// asked (keys going up or down, rows with equal keys by position), so rows with one key can fall into
// several ranges and each range's rows come after those of the ranges before it. Range i holds the rows
// from cut i - 1 (inclusive) up to cut i.
class Splitters {
public:
    explicit Splitters(bool ascending) : m_ascending(ascending) {}
    // Whether a comes before b in the order asked.
    bool Before(std::string_view a, uint32_t posA, std::string_view b, uint32_t posB) const {
        const int c = a.compare(b);
        if (c != 0)
            return m_ascending ? c < 0 : c > 0;
        return posA < posB;
    }
    void Add(const KeyAt& cut) {
        m_heads.push_back(KeyHead(cut.key));
        m_cuts.push_back(cut);
    }
    size_t Ranges() const { return m_cuts.size() + 1; }
    size_t RangeOf(std::string_view key, uint32_t pos) const {
        const uint64_t head = KeyHead(key);
        size_t lo = 0, hi = m_cuts.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            bool atOrBefore;  // the cut is at or before the row
            if (m_heads[mid] != head)
                atOrBefore = m_ascending ? m_heads[mid] < head : m_heads[mid] > head;
            else
                atOrBefore = !Before(key, pos, m_cuts[mid].key, m_cuts[mid].pos);
            if (atOrBefore)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

private:
    bool m_ascending;
    std::vector<uint64_t> m_heads;
    std::vector<KeyAt> m_cuts;
};

// Sorted runs of keys, kept in little room. A run is the keys of consecutive rows in the log's order,
// sorted in the buffer and then written out compactly: of each distinct key only as many bytes as tell
// it from its neighbours in the run (kRunMargin bytes past the longer of its common beginnings with
// them), the whole key when that is no longer or when the key repeats in the run (a line that repeats
// in one run likely repeats in others, where only its whole key tells equal from not); and of those
// bytes only what the key before does not share. The rows of a key follow it as their slots. Merging
// the runs compares these beginnings; only rows that they cannot tell apart have their keys made again.
// Each key also keeps how many bytes it shares with the key before it in the run (all of them, not only
// of the kept beginnings): the merge compares keys from where they last differed.
constexpr size_t kRunMargin = 2;
constexpr size_t kHelpedRun = size_t(64) << 10;
constexpr size_t kWholeRepeat = 64;

std::string_view BufferKey(const char* bytes, const BufferedKey& e) {
    uint32_t len;
    const char* p = bytes + (size_t)e.at * KeyBuffer::kAlign;
    std::memcpy(&len, p, sizeof len);
    return {p + sizeof len, len};
}

struct RunPlace {
    size_t begin, end;  // in the store
    uint32_t base;      // the first slot of the run; rows keep theirs less this
    uint8_t slotBytes;
};

// A hash of a key's bytes, sixteen at a time in two independent lanes.
uint64_t HashKey(std::string_view key) {
    constexpr uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    uint64_t a = key.size() * k1, b = ~a;
    const char* p = key.data();
    size_t n = key.size();
    for (; n >= 16; p += 16, n -= 16) {
        uint64_t x, y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, p + 8, 8);
        a = std::rotl((a ^ x) * k1, 29);
        b = std::rotl((b ^ y) * k2, 31);
    }
    if (n) {
        uint64_t x = 0, y = 0;
        std::memcpy(&x, p, std::min<size_t>(n, 8));
        if (n > 8)
            std::memcpy(&y, p + 8, n - 8);
        a = std::rotl((a ^ x) * k1, 29);
        b = std::rotl((b ^ y) * k2, 31);
    }
    uint64_t h = (a ^ std::rotl(b, 17)) * k2;
    return h ^ (h >> 32);
}

// The rows of one run as they are read: each key once as far as a small table of the keys seen lately
// tells (a line that repeats nearby, as most do in a log: return codes, statements, commits), with its
// bytes and an entry for the sort whose slot is the key's number here, and the rows of each key, in the
// order read, as a list. A key the table has forgotten gets an entry of its own again: equal entries sort
// next to each other, and their rows are taken together.
class RunRows {
public:
    // Room for the keys of bufferBytes, an entry for each 64 bytes of them, three rows an entry.
    void Reset(size_t bufferBytes) {
        keys.Reserve(bufferBytes - bufferBytes / 4);
        const size_t distinct = std::max<size_t>(1, bufferBytes / 4 / sizeof(BufferedKey));
        entries.Reset(distinct);
        scratch.Reset(distinct);
        shared.Reset(distinct);
        m_keyFirst.Reset(distinct);
        m_keyLast.Reset(distinct);
        m_keyRows.Reset(distinct);
        m_rowSlot.Reset(3 * distinct);
        m_rowNext.Reset(3 * distinct);
        m_recent.Reset(kRecent);
        std::fill_n(m_recent.data(), kRecent, 0);
    }
    void Free() { *this = RunRows(); }
    // Whether the row of a key of len bytes may not fit.
    bool Full(size_t len) const { return rows == m_rowSlot.size() || n == entries.size() || !keys.Fits(len); }
    void Add(std::string_view key, uint32_t slot) {
        if (rows == 0)
            base = slot;
        last = slot;
        const uint64_t h = HashKey(key);
        uint64_t& recent = m_recent[h & (kRecent - 1)];
        const auto tag = (uint32_t)(h >> 32);
        const auto seen = (uint32_t)recent;  // its number + 1, 0 for none
        if (seen && (uint32_t)(recent >> 32) == tag && BufferKey(keys.Data(), entries[seen - 1]) == key) {
            const uint32_t d = seen - 1;
            m_rowNext[m_keyLast[d]] = (uint32_t)rows;
            m_keyLast[d] = (uint32_t)rows;
            ++m_keyRows[d];
        } else {
            const auto d = (uint32_t)n++;
            entries[d] = BufferedKey{0, keys.Add(key), d};
            m_keyFirst[d] = m_keyLast[d] = (uint32_t)rows;
            m_keyRows[d] = 1;
            recent = (uint64_t)tag << 32 | (d + 1);
        }
        m_rowSlot[rows++] = slot;
    }
    // The slots of the rows of entries [first, last) (of one key), by their positions before the sort.
    void RowsOf(const BufferedKey* first, const BufferedKey* last, const uint32_t* posOfSlot,
                std::vector<uint32_t>& out) const {
        out.clear();
        for (const BufferedKey* e = first; e != last; ++e) {
            uint32_t row = m_keyFirst[e->slot];
            for (uint32_t m = m_keyRows[e->slot]; m > 0; --m, row = m_rowNext[row])
                out.push_back(m_rowSlot[row]);
        }
        // One entry's rows are in the order read, which is nearly always the positions' too.
        auto byPos = [posOfSlot](uint32_t a, uint32_t b) { return posOfSlot[a] < posOfSlot[b]; };
        if (!std::is_sorted(out.begin(), out.end(), byPos))
            std::sort(out.begin(), out.end(), byPos);
    }
    // The end of the entries from `at` on whose keys are at's (entries sorted, shared told).
    size_t SameKeyEnd(size_t at) const {
        while (++at < n && (shared[at] & kSameKeyBit)) {
        }
        return at;
    }
    void Clear() {
        keys.Clear();
        std::fill_n(m_recent.data(), kRecent, 0);
        n = rows = 0;
    }

    KeyBuffer keys;
    LargeArray<BufferedKey> entries, scratch;  // an entry a key
    LargeArray<uint32_t> shared;               // for the sort to tell
    size_t n = 0;                              // entries
    size_t rows = 0;
    uint32_t base = 0, last = 0;  // the first and last slot

private:
    static constexpr size_t kRecent = 8192;
    LargeArray<uint32_t> m_keyFirst, m_keyLast, m_keyRows;  // by entry
    LargeArray<uint32_t> m_rowSlot, m_rowNext;              // by row
    LargeArray<uint64_t> m_recent;                          // hash's upper half, entry + 1
};

// Writes a run's sorted keys and their rows at the end of the store; false when it has no room for them.
bool WriteRun(const RunRows& b, const uint32_t* posOfSlot, char* store, size_t capacity, size_t& used,
              std::vector<RunPlace>& runs, std::vector<uint32_t>& group) {
    const char* keys = b.keys.Data();
    const BufferedKey* e = b.entries.data();
    const uint32_t* shared = b.shared.data();
    const size_t n = b.n;
    const uint32_t span = b.last - b.base;
    const uint8_t slotBytes = span < (1u << 8) ? 1 : span < (1u << 16) ? 2 : span < (1u << 24) ? 3 : 4;
    const size_t begin = used;
    size_t kept = 0;      // bytes kept of the key before
    size_t withPrev = 0;  // this key's common beginning with the one before
    for (size_t j = 0; j < n;) {
        if (j + 4 < n)
            __builtin_prefetch(keys + (size_t)e[j + 4].at * KeyBuffer::kAlign);
        const std::string_view key = BufferKey(keys, e[j]);
        const size_t k = b.SameKeyEnd(j);
        const size_t withNext = k < n ? shared[k] : 0;
        b.RowsOf(e + j, e + k, posOfSlot, group);
        const size_t rows = group.size();
        size_t keep = std::min(key.size(), std::max(withPrev, withNext) + 1 + kRunMargin);
        const size_t same = std::min({withPrev, kept, keep});
        if (rows > 1 && key.size() - same <= kWholeRepeat)
            keep = key.size();
        const size_t need = 20 + (keep - same) + rows * slotBytes;
        if (need > capacity - used)
            return false;
        used += PutVarint(store + used, (uint32_t)((keep - same) << 1 | (keep == key.size() ? 1 : 0)));
        used += PutVarint(store + used, (uint32_t)same);
        used += PutVarint(store + used, (uint32_t)(withPrev - same));
        used += PutVarint(store + used, (uint32_t)(rows - 1));
        std::memcpy(store + used, key.data() + same, keep - same);
        used += keep - same;
        for (uint32_t slot : group) {
            const uint32_t d = slot - b.base;
            std::memcpy(store + used, &d, slotBytes);  // little-endian
            used += slotBytes;
        }
        kept = keep;
        withPrev = withNext;
        j = k;
    }
    runs.push_back(RunPlace{begin, used, b.base, slotBytes});
    return true;
}

// Reads a run back row by row: the beginning kept of the row's key, whether that is the whole key, how
// many bytes the key shares with the row's before it (kSameKey: the key is that row's), and the row's
// slot. The whole key, once made again for a comparison, is kept while the rows share it.
class RunCursor {
public:
    static constexpr uint32_t kSameKey = UINT32_MAX;
    RunCursor(const char* store, const RunPlace& place)
        : m_p(store + place.begin), m_end(store + place.end), m_base(place.base), m_slotBytes(place.slotBytes) {}
    // Moves to the next row; false past the last.
    bool Next() {
        if (m_left == 0) {
            if (m_p == m_end)
                return false;
            const uint32_t head = GetVarint(m_p);
            const uint32_t shared = GetVarint(m_p);
            withPrev = shared + GetVarint(m_p);
            m_left = GetVarint(m_p) + 1;
            m_kept.resize(shared);
            m_kept.append(m_p, head >> 1);
            m_p += head >> 1;
            m_whole = head & 1;
            m_haveKey = false;
        } else {
            withPrev = kSameKey;
        }
        --m_left;
        uint32_t d = 0;
        std::memcpy(&d, m_p, m_slotBytes);
        m_p += m_slotBytes;
        slot = m_base + d;
        return true;
    }
    std::string_view Kept() const { return m_kept; }
    bool Whole() const { return m_whole; }
    // The key as far as it is known: the whole key once made, else the kept beginning.
    std::string_view Known() const { return m_haveKey ? std::string_view(m_key) : std::string_view(m_kept); }
    bool Complete() const { return m_whole || m_haveKey; }
    // The whole key, made by make(slot) the first time it is asked for.
    template <class Make>
    std::string_view Key(Make&& make) {
        if (m_whole)
            return m_kept;
        if (!m_haveKey) {
            m_key.assign(make(slot));
            m_haveKey = true;
        }
        return m_key;
    }
    uint32_t slot = 0;
    uint32_t withPrev = 0;
    // The bytes the key shares with the row the merge gave out last (kSameKey: the same key).
    uint32_t shared = 0;

private:
    const char* m_p;
    const char* m_end;
    uint32_t m_base;
    uint8_t m_slotBytes;
    uint32_t m_left = 0;  // rows of the current key still to come
    std::string m_kept, m_key;
    bool m_whole = false;
    bool m_haveKey = false;
};
}  // namespace

std::string_view gxListModel::SortKeyAt(uint32_t slot, int nCol, KeyRule rule, char* buf) const {
    const Row& row = m_rows[slot];
    return SortKeyOf(rule, (row.nFlags & kRowFromLog) ? LogCell(slot, row, nCol) : TextCell(row, nCol), buf);
}

gxListModel::Sorted gxListModel::SortByNumbers(int nCol, uint32_t* order, size_t count, bool bAscending,
                                               SortProgress& progress) {
    // A number of at most kKeyWidth digits zero-fills to a key that orders as its value does (an empty
    // cell as 0); one other key anywhere and the rows are sorted by their key texts instead (the entries
    // are not cleared first: a text column stops at its first row).
    auto isNumber = [](std::string_view text) { return text.size() <= (size_t)kKeyWidth && AllDigits(text); };
    {
        // One cell that is no number settles it before any table is made (a text column's first row).
        const Row& row = m_rows[order[0]];
        if (!isNumber((row.nFlags & kRowFromLog) ? LogCell(order[0], row, nCol) : CellOf(row, nCol)))
            return Sorted::kNotNumbers;
    }
    LargeArray<uint64_t> entries(count);
    bool numbers = true;
    uint64_t most = 0;
    auto keyAt = [&](size_t i) {
        if (!numbers || progress.Stopped())
            return;
        const Row& row = m_rows[order[i]];
        const std::string_view text =
            (row.nFlags & kRowFromLog) ? LogCell(order[i], row, nCol) : CellOf(row, nCol);
        if (!isNumber(text)) {
            numbers = false;
            return;
        }
        uint64_t value = 0;
        for (char c : text)
            value = value * 10 + (uint64_t)(c - '0');
        most = std::max(most, value);
        // The slot rides below the value: the passes are stable, so equal values stay in position order.
        entries[i] = value << 32 | (uint64_t)order[i];
        progress.Step();
    };
    // Cells made from a row's numbers alone are read in any order; cells cut from the log in its order.
    if (m_logCells && m_logCells->FromLine(nCol))
        ForEachInReadOrder(order, count, keyAt);
    else
        for (size_t i = 0; i < count && numbers; ++i)
            keyAt(i);
    if (!numbers)
        return Sorted::kNotNumbers;
    if (progress.Stopped())
        return Sorted::kCancelled;
    // Rows already in the order asked keep it; rows in the strict reverse of it (a second click on the
    // header) only turn round. Otherwise the values are sorted, going down as their distance from the
    // largest going up.
    bool inOrder = true, reversed = true;
    for (size_t i = 1; i < count && (inOrder || reversed); ++i) {
        const uint64_t a = entries[i - 1] >> 32, b = entries[i] >> 32;
        inOrder = inOrder && (bAscending ? a <= b : a >= b);
        reversed = reversed && (bAscending ? a > b : a < b);
    }
    if (inOrder)
        return progress.Step(count) ? Sorted::kDone : Sorted::kCancelled;
    if (reversed) {
        if (!progress.Step(count))
            return Sorted::kCancelled;
        std::reverse(order, order + count);
        return Sorted::kDone;
    }
    if (!bAscending)
        for (size_t i = 0; i < count; ++i)
            entries[i] = (most - (entries[i] >> 32)) << 32 | (entries[i] & 0xFFFFFFFFu);
    LargeArray<uint64_t> spread(count);
    const uint64_t* sorted = SortByNumberKeys(entries.data(), spread.data(), count, (unsigned)std::bit_width(most));
    if (!progress.Step(count))
        return Sorted::kCancelled;
    for (size_t i = 0; i < count; ++i)
        order[i] = (uint32_t)sorted[i];
    return Sorted::kDone;
}

template <typename Visit>
void gxListModel::ForEachInReadOrder(const uint32_t* order, size_t count, Visit&& visit) const {
    if (m_nLogRows == 0) {
        for (size_t i = 0; i < count; ++i)
            visit(i);
        return;
    }
    // Log rows are read in the order they were added, which is the log's: each read block of the log
    // serves many rows, whatever order the list shows.
    std::vector<uint32_t> posOfSlot(m_rows.size(), UINT32_MAX);
    for (size_t i = 0; i < count; ++i)
        posOfSlot[order[i]] = (uint32_t)i;
    for (uint32_t pos : posOfSlot)
        if (pos != UINT32_MAX)
            visit(pos);
}

gxListModel::Sorted gxListModel::SortByStoredKeys(int nCol, KeyRule rule, uint32_t* order, size_t count,
                                                  bool bAscending, SortProgress& progress) {
    progress.AddTotal(2 * (uint64_t)count);
    // A key that is the cell's text points at the cell; only made keys (a few bytes each) are stored.
    constexpr size_t kMadeBlock = size_t(64) << 10;
    std::vector<std::unique_ptr<char[]>> made;
    size_t madeUsed = kMadeBlock;
    std::vector<SortEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        if (madeUsed + kMaxMadeKey > kMadeBlock) {
            made.emplace_back(new char[kMadeBlock]);
            madeUsed = 0;
        }
        char* buf = made.back().get() + madeUsed;
        std::string_view key = SortKeyOf(rule, TextCell(m_rows[order[i]], nCol), buf);
        if (key.data() == buf)
            madeUsed += key.size();
        entries[i] = SortEntry{0, key.data(), (uint32_t)key.size(), (uint32_t)i};
        if (!progress.Step())
            return Sorted::kCancelled;
    }
    if (!SortByKeys(entries, bAscending, progress))
        return Sorted::kCancelled;
    std::vector<uint32_t> before(order, order + count);
    for (size_t i = 0; i < count; ++i)
        order[i] = before[entries[i].pos];
    return Sorted::kDone;
}

gxListModel::Sorted gxListModel::SortByKeyBatches(int nCol, KeyRule rule, uint32_t* order, size_t count,
                                                  bool bAscending, SortProgress& progress) {
    const size_t slots = m_rows.size();
    std::vector<uint32_t> posOfSlot(slots, UINT32_MAX);
    for (size_t i = 0; i < count; ++i)
        posOfSlot[order[i]] = (uint32_t)i;
    char made[kMaxMadeKey];
    // The rows' keys are sorted in batches that each fit the buffer; the order takes each batch's rows as
    // they are sorted (a stopped sort's order is dropped by the caller).
    auto stopped = [] { return Sorted::kCancelled; };
    // Samples of the keys, evenly through the log, tell how much room the keys take and where to cut them
    // into ranges that fit the buffer.
    const size_t want = std::min(count, kSortSamples);
    const size_t stride = count / want;
    std::vector<KeyAt> samples;
    samples.reserve(want);
    size_t sampleCost = 0;
    for (uint32_t slot = 0, seen = 0; slot < slots && samples.size() < want; ++slot) {
        if (posOfSlot[slot] == UINT32_MAX || seen++ % stride != 0)
            continue;
        std::string_view key = SortKeyAt(slot, nCol, rule, made);
        samples.push_back(KeyAt{std::string(key), posOfSlot[slot]});
        sampleCost += KeyBuffer::Cost(key.size());
    }
    const double estimate = samples.empty() ? 0 : (double)sampleCost / (double)samples.size() * (double)count;
    // A small buffer is quicker than a large one (its pages are written once, then reused), and each
    // batch reads the log once more: a sixth of the keys at a time, in at least kMinSortBuffer, and
    // within what keeps the whole sort under kSortMemory.
    const size_t fixed = (sizeof(uint32_t) + sizeof(uint8_t)) * slots;
    const size_t memory = m_nSortMemoryBytes ? m_nSortMemoryBytes : kSortMemory;
    const size_t budget =
        m_nSortBufferBytes ? m_nSortBufferBytes
                           : std::max(kMinSortBuffer, std::min((size_t)(estimate / kSortBatches),
                                                                memory > fixed ? memory - fixed : 0));
    Splitters splitters(bAscending);
    if (estimate > (double)budget && samples.size() > 1) {
        std::sort(samples.begin(), samples.end(), [&](const KeyAt& a, const KeyAt& b) {
            return splitters.Before(a.key, a.pos, b.key, b.pos);
        });
        const size_t ranges =
            std::min({samples.size(), kMaxSortRanges, (size_t)(8.0 * estimate / (double)budget) + 1});
        for (size_t j = 1; j < ranges; ++j)
            splitters.Add(samples[j * samples.size() / ranges]);
    }
    const size_t ranges = splitters.Ranges();
    // The first batch is read with the ranges of all rows, as far as the samples say the buffer holds.
    std::vector<double> guess(ranges);
    for (const KeyAt& sample : samples)
        guess[splitters.RangeOf(sample.key, sample.pos)] +=
            (double)KeyBuffer::Cost(sample.key.size()) * (double)count / (double)samples.size();
    samples = {};
    size_t firstHi = 0;
    for (double room = guess[0]; firstHi + 1 < ranges && room + guess[firstHi + 1] <= (double)budget;)
        room += guess[++firstHi];

    KeyBuffer buffer;
    std::vector<BufferedKey> entries;
    const auto keysOnly = [](size_t room, size_t rows) { return room - rows * sizeof(BufferedKey); };
    {
        double room = 0;
        for (size_t r = 0; r <= firstHi; ++r)
            room += guess[r];
        // Room beyond the guess is only reserved (a page is taken when written), so the buffer never
        // has to move while it is read.
        const auto rows = (size_t)(room / (estimate / (double)count));
        buffer.Reserve(std::max(keysOnly((size_t)room, rows) * 2, budget));
        entries.reserve(rows * 2);
    }
    progress.AddTotal(2 * (uint64_t)count);
    // Sorts the batch read and puts it in its place, after the ranges before it.
    size_t below = 0;
    auto sortBatch = [&] {
        BatchSort<SortProgress> sorter(buffer.Data(), posOfSlot.data(), bAscending, progress);
        for (BufferedKey& e : entries)
            e.chunk = sorter.Chunk(e, 0);
        if (!sorter.Run(entries.data(), entries.data() + entries.size()))
            return false;
        for (size_t k = 0; k < entries.size(); ++k)
            order[below + k] = entries[k].slot;
        below += entries.size();
        return true;
    };

    // One read of every row: its range, each range's rows and room, and the first batch's keys.
    std::unique_ptr<uint8_t[]> rangeOf(ranges > 1 ? new uint8_t[slots] : nullptr);
    std::vector<size_t> rows(ranges), room(ranges);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (posOfSlot[slot] == UINT32_MAX)
            continue;
        const std::string_view key = SortKeyAt(slot, nCol, rule, made);
        size_t range = 0;
        if (ranges > 1) {
            range = splitters.RangeOf(key, posOfSlot[slot]);
            rangeOf[slot] = (uint8_t)range;
        }
        ++rows[range];
        room[range] += KeyBuffer::Cost(key.size());
        if (range <= firstHi)
            entries.push_back(BufferedKey{0, buffer.Add(key), slot});
        if (!progress.Step())
            return stopped();
    }
    if (!sortBatch())
        return stopped();
    if (firstHi + 1 == ranges)
        return Sorted::kDone;

    // The other batches, each one more read of the log for its rows alone.
    std::vector<std::pair<size_t, size_t>> batches;  // first and last range
    size_t mostRows = 0, mostRoom = 0;
    for (size_t lo = firstHi + 1; lo < ranges;) {
        size_t hi = lo, batchRows = rows[lo], batchRoom = room[lo];
        while (hi + 1 < ranges && batchRoom + room[hi + 1] <= budget) {
            ++hi;
            batchRows += rows[hi];
            batchRoom += room[hi];
        }
        batches.emplace_back(lo, hi);
        mostRows = std::max(mostRows, batchRows);
        mostRoom = std::max(mostRoom, keysOnly(batchRoom, batchRows));
        lo = hi + 1;
    }
    progress.AddTotal(count - entries.size());
    buffer.Clear();
    buffer.Reserve(mostRoom);
    if (mostRows > entries.capacity())
        entries = {};
    entries.reserve(mostRows);
    for (const auto& [lo, hi] : batches) {
        buffer.Clear();
        entries.clear();
        for (uint32_t slot = 0; slot < slots; ++slot) {
            if (posOfSlot[slot] == UINT32_MAX || rangeOf[slot] < lo || rangeOf[slot] > hi)
                continue;
            entries.push_back(BufferedKey{0, buffer.Add(SortKeyAt(slot, nCol, rule, made)), slot});
            if (!progress.Step())
                return stopped();
        }
        if (!sortBatch())
            return stopped();
    }
    return Sorted::kDone;
}

gxListModel::Sorted gxListModel::SortByKeyRuns(int nCol, KeyRule rule, uint32_t* order, size_t count,
                                               bool bAscending, SortProgress& progress) {
    const size_t slots = m_rows.size();
    LargeArray<uint32_t> posOfSlot(slots);
    std::fill_n(posOfSlot.data(), slots, UINT32_MAX);
    for (size_t i = 0; i < count; ++i)
        posOfSlot[order[i]] = (uint32_t)i;
    const size_t memory = m_nSortMemoryBytes ? m_nSortMemoryBytes : kSortMemory;
    const size_t bufferBytes = m_nSortBufferBytes ? m_nSortBufferBytes : kRunBuffer;
    const size_t fixed = sizeof(uint32_t) * slots + bufferBytes;
    const size_t storeBytes = memory > fixed ? memory - fixed : 0;

    // Two buffers: while a helper thread sorts one and writes its run, this thread reads the next rows'
    // keys into the other.
    RunRows buffers[2];
    for (RunRows& b : buffers)
        b.Reset(bufferBytes);
    LargeArray<char> store;
    size_t used = 0;
    std::vector<RunPlace> runs;
    bool noRoom = false;
    progress.AddTotal(2 * (uint64_t)count);
    // Sorts a buffer's rows; writes them as a run unless it is the only one.
    auto sortRun = [&](RunRows& b, auto& steps, bool write, std::vector<uint32_t>& group) {
        // Equal keys are taken together afterwards: the sort leaves them by entry.
        BatchSort<std::remove_reference_t<decltype(steps)>> sorter(b.keys.Data(), nullptr, bAscending, steps,
                                                                   b.scratch.data(), b.shared.data());
        for (size_t i = 0; i < b.n; ++i)
            b.entries[i].chunk = sorter.Chunk(b.entries[i], 0);  // in the order read: the keys' order
        if (!sorter.Run(b.entries.data(), b.entries.data() + b.n))
            return false;
        if (!write)
            return true;
        if (!store.size())
            store.Reset(storeBytes);
        if (!WriteRun(b, posOfSlot.data(), store.data(), store.size(), used, runs, group))
            noRoom = true;
        b.Clear();
        return true;
    };
    // A small run is sorted sooner than a thread is started.
    static const bool helperWanted = HelperWanted("VELTRIN_SORT_HELPER");
    const bool helped = helperWanted && bufferBytes >= kHelpedRun;
    std::atomic<bool> stopHelper{false};
    std::thread helper;
    size_t helperRows = 0;
    struct HelperSteps {
        const std::atomic<bool>& stop;
        bool Step(uint64_t = 1) { return !stop.load(std::memory_order_relaxed); }
    };
    // Waits for the run in the helper's hands; false when the sort stops (the observer's word, or no room).
    auto awaitHelper = [&] {
        if (helper.joinable()) {
            helper.join();
            if (!progress.Step(std::exchange(helperRows, 0)))
                return false;
        }
        return !noRoom;
    };
    struct Joiner {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joiner() {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    } joiner{stopHelper, helper};
    auto stopped = [&] { return noRoom ? Sorted::kNoRoom : Sorted::kCancelled; };

    // One read of the rows in the log's order makes the runs.
    char made[kMaxMadeKey];
    std::string held;
    std::vector<uint32_t> group, helperGroup;  // a key's rows
    RunRows* filling = &buffers[0];
    for (uint32_t slot = 0; slot < slots; ++slot) {
        if (posOfSlot[slot] == UINT32_MAX)
            continue;
        std::string_view key = SortKeyAt(slot, nCol, rule, made);
        if (filling->rows > 0 && filling->Full(key.size())) {
            held.assign(key);  // the observer may have cells made meanwhile
            key = held;
            if (!awaitHelper())
                return stopped();
            bool handed = false;
            if (helped) {
                try {
                    helper = std::thread([&, b = filling] {
                        SetHelperThreadPolicy();
                        HelperSteps steps{stopHelper};
                        sortRun(*b, steps, true, helperGroup);
                    });
                    helperRows = filling->rows;
                    filling = filling == &buffers[0] ? &buffers[1] : &buffers[0];
                    handed = true;
                } catch (const std::system_error&) {
                    // No thread to be had: this one sorts the run.
                }
            }
            if (!handed && (!sortRun(*filling, progress, true, group) || noRoom))
                return stopped();
        }
        filling->Add(key, slot);
        if (!progress.Step())
            return stopped();
    }
    if (!awaitHelper())
        return stopped();
    const bool one = runs.empty();
    if (!sortRun(*filling, progress, !one, group) || noRoom)
        return stopped();
    if (one) {
        // Every key in one run: its order is the order.
        size_t out = 0;
        for (size_t i = 0; i < filling->n;) {
            const size_t k = filling->SameKeyEnd(i);
            filling->RowsOf(&filling->entries[i], &filling->entries[k], posOfSlot.data(), group);
            for (uint32_t slot : group)
                order[out++] = slot;
            i = k;
        }
        return Sorted::kDone;
    }
    for (RunRows& b : buffers)
        b.Free();

    // The merge: a tournament of the runs' current rows (a tree of the losers of each match), whose
    // winner is the next row of the order. Each row in the tree knows the bytes its key shares with the
    // row given out last; of two rows, the one sharing more comes first, whichever the direction, and only
    // rows sharing as much are compared, from there on. Rows with equal keys go by run (their slots'
    // order) and, within a run, as its sort left them (by position); where rows of several runs share a
    // key, their block is put in the order of their positions afterwards.
    constexpr uint32_t kSameKey = RunCursor::kSameKey;
    std::vector<RunCursor> cursors;
    cursors.reserve(runs.size());
    for (const RunPlace& place : runs) {
        cursors.emplace_back(store.data(), place);
        cursors.back().Next();
        cursors.back().shared = 0;
    }
    auto makeKey = [&](uint32_t slot) { return SortKeyAt(slot, nCol, rule, made); };
    // Compares two keys that both share `from` bytes with the row given out last: the order of their keys
    // (0 when equal), and the bytes they share (kSameKey when equal).
    auto compareFrom = [&](RunCursor& a, RunCursor& b, size_t from, uint32_t& shared) {
        for (;;) {
            const std::string_view ka = a.Known(), kb = b.Known();
            const size_t n = std::min(ka.size(), kb.size());
            size_t i = from;
            if (i < n)
                i += CommonBeginning(ka.substr(i, n - i), kb.substr(i, n - i));
            if (i < n) {
                shared = (uint32_t)i;
                return (unsigned char)ka[i] < (unsigned char)kb[i] ? -1 : 1;
            }
            // Alike as far as the shorter known part goes (or further, as the row given out says).
            const bool aNeeds = !a.Complete() && ka.size() <= i, bNeeds = !b.Complete() && kb.size() <= i;
            if (aNeeds || bNeeds) {
                if (aNeeds)
                    a.Key(makeKey);
                if (bNeeds)
                    b.Key(makeKey);
                from = i;
                continue;
            }
            // A known key that ends here comes before one that goes on.
            const bool aEnds = ka.size() <= i, bEnds = kb.size() <= i;
            if (aEnds && bEnds) {
                shared = kSameKey;
                return 0;
            }
            shared = (uint32_t)i;
            return aEnds ? -1 : 1;
        }
    };
    const size_t r = cursors.size();
    std::vector<uint8_t> spent(r, 0);
    // Whether run a's row comes before run b's; the one that does not learns what it shares with it.
    auto wins = [&](size_t a, size_t b) {
        if (spent[a] || spent[b])
            return !spent[a];
        RunCursor &ca = cursors[a], &cb = cursors[b];
        if (ca.shared != cb.shared)
            return ca.shared > cb.shared;
        if (ca.shared == kSameKey)
            return a < b;
        uint32_t shared = 0;
        const int c = compareFrom(ca, cb, ca.shared, shared);
        const bool aWins = c == 0 ? a < b : bAscending ? c < 0 : c > 0;
        (aWins ? cb : ca).shared = shared;
        return aWins;
    };
    std::vector<size_t> loser(r), winner(2 * r);
    for (size_t i = 0; i < r; ++i)
        winner[r + i] = i;
    for (size_t node = r - 1; node >= 1; --node) {
        const size_t a = winner[2 * node], b = winner[2 * node + 1];
        // Both share nothing with a row given out yet; the winner goes on as it was.
        cursors[a].shared = cursors[b].shared = 0;
        const bool aWins = wins(a, b);
        winner[node] = aWins ? a : b;
        loser[node] = aWins ? b : a;
        cursors[winner[node]].shared = 0;
    }
    size_t top = winner[1];
    // Blocks of rows with one key from more than one run: [begin, end) in the order.
    std::vector<std::pair<size_t, size_t>> mixed;
    size_t blockBegin = 0, lastRun = top;
    bool blockMixed = false;
    progress.AddTotal(count);
    for (size_t out = 0; out < count; ++out) {
        if (cursors[top].shared != kSameKey) {
            if (blockMixed)
                mixed.emplace_back(blockBegin, out);
            blockBegin = out;
            blockMixed = false;
        } else if (top != lastRun) {
            blockMixed = true;
        }
        lastRun = top;
        order[out] = cursors[top].slot;
        if (!progress.Step())
            return Sorted::kCancelled;
        if (cursors[top].Next())
            cursors[top].shared = cursors[top].withPrev;
        else
            spent[top] = 1;
        size_t w = top;
        for (size_t node = (top + r) / 2; node >= 1; node /= 2)
            if (wins(loser[node], w))
                std::swap(loser[node], w);
        top = w;
    }
    if (blockMixed)
        mixed.emplace_back(blockBegin, count);
    // Rows with one key from several runs: by run they are by slot, which is nearly always by position too.
    auto byPos = [&](uint32_t a, uint32_t b) { return posOfSlot[a] < posOfSlot[b]; };
    for (const auto& [begin, end] : mixed)
        if (!std::is_sorted(order + begin, order + end, byPos))
            std::sort(order + begin, order + end, byPos);
    return Sorted::kDone;
}

BOOL gxListModel::SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh) {
    if (m_bSorting || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    m_bSortCancelled = false;
    if (nHigh == -1 || nHigh >= GetItemCount())
        nHigh = GetItemCount() - 1;
    nLow = std::max(nLow, 0);
    if (nHigh <= nLow)
        return FALSE;

    m_bSorting = true;
    if (m_pObserver)
        m_pObserver->OnLongOperation(true);
    KeyRule rule = RuleFor(m_columns[(size_t)nCol].csNameUpper);
    size_t count = (size_t)(nHigh - nLow + 1);
    SortProgress progress(m_pObserver, m_nSortProgressDelay, m_nRowChanges);
    progress.AddTotal(count);

    // The sort works on a copy of the order: it lets messages through while it runs, and a paint then
    // still finds the rows where the list has them, not half sorted; the copy takes their place once done.
    std::vector<uint32_t> work(m_order.Contiguous() + nLow, m_order.Contiguous() + nLow + count);
    uint32_t* order = work.data();
    Sorted sorted = Sorted::kNotNumbers;
    if (rule == kKeyNumber || rule == kKeyText)
        sorted = SortByNumbers(nCol, order, count, bAscending, progress);
    if (sorted == Sorted::kNotNumbers)
        sorted = m_nLogRows == 0 ? SortByStoredKeys(nCol, rule, order, count, bAscending, progress)
                                 : SortByKeyRuns(nCol, rule, order, count, bAscending, progress);
    if (sorted == Sorted::kNoRoom)  // keys that keep too much of themselves in their runs
        sorted = SortByKeyBatches(nCol, rule, order, count, bAscending, progress);
    if (sorted != Sorted::kCancelled && progress.RowsChanged())
        sorted = Sorted::kCancelled;  // the copy no longer fits the list
    if (sorted != Sorted::kCancelled)
        std::copy(work.begin(), work.end(), m_order.Contiguous() + nLow);
    m_bSorting = false;
    m_bSortCancelled = sorted == Sorted::kCancelled;
    if (m_pObserver) {
        if (!m_bSortCancelled)
            m_pObserver->OnItemsSorted(nLow, nHigh);
        else if (progress.RowsChanged())
            m_pObserver->OnItemsSorted(0, GetItemCount() - 1);
        m_pObserver->OnLongOperation(false);
    }
    return !m_bSortCancelled;
}

void gxListModel::SortByColumn(int nCol) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return;
    bool ascending = !(m_bSortAscending && m_nSortColumn == nCol);
    SortTextItems(nCol, ascending);
    if (m_bSortCancelled)
        return;
    m_nSortColumn = nCol;
    m_bSortAscending = ascending;
}
