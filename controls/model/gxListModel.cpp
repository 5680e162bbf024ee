#include "controls/model/gxListModel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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

int gxListModel::InsertLastRow(int nItem) {
    m_order.Insert((size_t)nItem, (uint32_t)(m_rows.size() - 1));
    if (m_pObserver)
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

void gxListModel::OrderTable::Materialize() {
    if (m_v)
        return;
    const size_t n = m_identity;
    m_identity = 0;
    size_t capacity = n + std::max<size_t>(64, n / 2);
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
    Materialize();
    MoveGap(size());
    return m_v;
}

void gxListModel::OrderTable::Clear() {
    m_identity = 0;
    m_block = CLargeBlock();
    m_v = nullptr;
    m_capacity = m_gap = m_gapLen = 0;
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
    return InsertLastRow(nItem);
}

int gxListModel::AddLogRow(int nItem, const gxLogRow& row, std::string_view line) {
    const int item = AddLogRow(nItem, row);
    if (item >= 0 && m_pObserver && line.size() == row.nLength && IsLogRow(item))
        m_pObserver->OnLogRowLine(item, line);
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

bool gxListModel::GetLogCellFromLine(int nItem, int nSubItem, std::string_view line,
                                     std::string_view& cell) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 || nSubItem >= GetColumnCount())
        return false;
    const uint32_t slot = m_order[(size_t)nItem];
    const Row& row = m_rows[slot];
    if (!(row.nFlags & kRowFromLog) || !m_logCells->FromLine(nSubItem) || line.size() != row.LogLength() ||
        m_nLogState == CLogSource::kChanged)
        return false;
    m_cellText.clear();
    m_logCells->AppendCell(LogRowOf(slot, row), nSubItem, line, m_cellText);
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
    if (nWidth < 0 || nWidth > kMaxSavedWidth)
        nWidth = GetColumnDefaultWidth(nCol);
    return SetColumnWidth(nCol, nWidth);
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
    if (!SetItemState(nItem, kSelected, kSelected))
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
// share long beginnings and repeat.
void SortByKeys(std::vector<SortEntry>& entries, bool ascending) {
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
            continue;
        }
        std::fill(std::begin(count), std::end(count), 0);
        for (SortEntry* it = first; it != last; ++it)
            ++count[KeyBucket(*it, depth)];
        const size_t size = (size_t)(last - first);
        if (count[0] == size)
            continue;  // every key has ended: all equal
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
        for (unsigned b = 1; b < 257; ++b)
            if (count[b] > 1)
                todo.push_back({r.begin + start[b] - count[b], r.begin + start[b], depth + 1});
    }
}

// Orders entries that hold a 32-bit key above each row's position before the sort: two stable passes of
// sixteen bits over the key, so rows with equal keys stay in their order.
void SortByNumberKeys(std::vector<uint64_t>& entries) {
    std::vector<uint64_t> spread(entries.size());
    std::vector<size_t> count(size_t(1) << 16);
    for (unsigned shift : {32u, 48u}) {
        std::fill(count.begin(), count.end(), 0);
        for (uint64_t e : entries)
            ++count[(e >> shift) & 0xFFFF];
        size_t at = 0;
        for (size_t& c : count)
            at += std::exchange(c, at);
        for (uint64_t e : entries)
            spread[count[(e >> shift) & 0xFFFF]++] = e;
        entries.swap(spread);
    }
}
}  // namespace

bool gxListModel::SortByNumbers(int nCol, uint32_t* order, size_t count, bool bAscending) {
    // A number of at most kKeyWidth digits zero-fills to a key that orders as its value does (an empty
    // cell as 0); one other key anywhere and the rows are sorted by their key texts instead.
    std::vector<uint64_t> entries(count);
    bool numbers = true;
    auto keyAt = [&](size_t i) {
        if (!numbers)
            return;
        const Row& row = m_rows[order[i]];
        const std::string_view text =
            (row.nFlags & kRowFromLog) ? LogCell(order[i], row, nCol) : CellOf(row, nCol);
        if (text.size() > (size_t)kKeyWidth || !AllDigits(text)) {
            numbers = false;
            return;
        }
        uint64_t value = 0;
        for (char c : text)
            value = value * 10 + (uint64_t)(c - '0');
        if (!bAscending)
            value = 0xFFFFFFFFu - value;
        entries[i] = value << 32 | (uint64_t)i;
    };
    ForEachInReadOrder(order, count, keyAt);
    if (!numbers)
        return false;
    SortByNumberKeys(entries);
    std::vector<uint32_t> before(order, order + count);
    for (size_t i = 0; i < count; ++i)
        order[i] = before[(uint32_t)entries[i]];
    return true;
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

BOOL gxListModel::SortTextItems(int nCol, BOOL bAscending, int nLow, int nHigh) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    if (nHigh == -1 || nHigh >= GetItemCount())
        nHigh = GetItemCount() - 1;
    nLow = std::max(nLow, 0);
    if (nHigh <= nLow)
        return FALSE;

    if (m_pObserver)
        m_pObserver->OnLongOperation(true);
    KeyRule rule = RuleFor(m_columns[(size_t)nCol].csNameUpper);
    size_t count = (size_t)(nHigh - nLow + 1);

    uint32_t* order = m_order.Contiguous() + nLow;
    if ((rule == kKeyNumber || rule == kKeyText) && SortByNumbers(nCol, order, count, bAscending)) {
        if (m_pObserver) {
            m_pObserver->OnItemsSorted(nLow, nHigh);
            m_pObserver->OnLongOperation(false);
        }
        return TRUE;
    }
    // A key that is the cell's text points at the cell; only made keys (a few bytes each) are stored.
    constexpr size_t kMadeBlock = size_t(64) << 10;
    std::vector<std::unique_ptr<char[]>> made;
    size_t madeUsed = kMadeBlock;
    std::vector<SortEntry> entries(count);
    // A key cut from a log is copied (it lives only until the next cell is read), into blocks kept for
    // the sort.
    auto keep = [&](std::string_view key) -> std::string_view {
        const size_t need = std::max<size_t>(key.size(), kMaxMadeKey);
        if (madeUsed + need > kMadeBlock) {
            made.emplace_back(new char[std::max(kMadeBlock, need)]);
            madeUsed = 0;
        }
        char* p = made.back().get() + madeUsed;
        if (!key.empty())
            std::memcpy(p, key.data(), key.size());
        madeUsed += key.size();
        return {p, key.size()};
    };
    auto keyAt = [&](size_t i) {
        if (madeUsed + kMaxMadeKey > kMadeBlock) {
            made.emplace_back(new char[kMadeBlock]);
            madeUsed = 0;
        }
        char* buf = made.back().get() + madeUsed;
        const Row& row = m_rows[order[i]];
        std::string_view key = SortKeyOf(
            rule, (row.nFlags & kRowFromLog) ? LogCell(order[i], row, nCol) : TextCell(row, nCol), buf);
        if (key.data() == buf)
            madeUsed += key.size();
        else if (row.nFlags & kRowFromLog)
            key = keep(key);
        entries[i] = SortEntry{0, key.data(), (uint32_t)key.size(), (uint32_t)i};
    };
    ForEachInReadOrder(order, count, keyAt);
    SortByKeys(entries, bAscending);
    std::vector<uint32_t> before(order, order + count);
    for (size_t i = 0; i < count; ++i)
        order[i] = before[entries[i].pos];

    if (m_pObserver) {
        m_pObserver->OnItemsSorted(nLow, nHigh);
        m_pObserver->OnLongOperation(false);
    }
    return TRUE;
}

void gxListModel::SortByColumn(int nCol) {
    if (nCol < 0 || nCol >= GetColumnCount())
        return;
    bool ascending = !(m_bSortAscending && m_nSortColumn == nCol);
    SortTextItems(nCol, ascending);
    m_nSortColumn = nCol;
    m_bSortAscending = ascending;
}
