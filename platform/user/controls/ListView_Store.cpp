// The list view's rows, cells, columns and states: the store and the notifications of its changes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ListViewControl.h"

namespace user::listview {
void RowRuns::Add(int first, int last) {
    if (first > last)
        return;
    // Runs that overlap or touch [first, last] merge into it.
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin() && std::prev(it)->second >= first - 1)
        --it;
    while (it != m_runs.end() && it->first <= last + 1) {
        first = std::min(first, it->first);
        last = std::max(last, it->second);
        it = m_runs.erase(it);
    }
    m_runs.emplace(first, last);
}

void RowRuns::Remove(int first, int last) {
    if (first > last)
        return;
    // A run that overlaps the removed range is cut, and its parts outside the range are put back.
    // For example, Remove(4,5) on [2,9] leaves [2,3] and [6,9].
    auto it = m_runs.upper_bound(first);
    if (it != m_runs.begin() && std::prev(it)->second >= first)
        --it;
    // The pieces are collected first and inserted after the loop, because inserting while erasing
    // would put them where the loop still walks.
    std::vector<std::pair<int, int>> keep;
    while (it != m_runs.end() && it->first <= last) {
        if (it->first < first)
            keep.emplace_back(it->first, first - 1);
        if (it->second > last)
            keep.emplace_back(last + 1, it->second);
        it = m_runs.erase(it);
    }
    for (auto [a, b] : keep)
        m_runs.emplace(a, b);
}

// This returns from itself when from lies inside a run, otherwise the first row of the next run,
// or -1 when no run follows.
int RowRuns::NextFrom(int from) const {
    auto it = m_runs.upper_bound(from);
    if (it != m_runs.begin() && std::prev(it)->second >= from)
        return from;
    return it == m_runs.end() ? -1 : it->first;
}

// The count is summed in 64 bits and capped at INT_MAX, because runs over the whole int range can
// hold more rows than an int can count.
int RowRuns::Count() const {
    long long n = 0;
    for (auto [a, b] : m_runs)
        n += (long long)b - a + 1;
    return (int)std::min<long long>(n, INT_MAX);
}

namespace {
// Seven bits go in each byte, lowest first, with the high bit marking that more bytes follow. For
// example, 300 is written as 0xAC 0x02. A uint32_t needs at most 5 bytes.
size_t PutVarint(char* p, uint32_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        p[n++] = (char)((v & 0x7F) | 0x80);
        v >>= 7;
    }
    p[n++] = (char)v;
    return n;
}

// The pointer advances past the bytes it reads, so repeated calls walk a packed cell block in
// order.
uint32_t GetVarint(const char*& p) {
    uint32_t v = 0;
    for (int shift = 0;; shift += 7) {
        auto b = (unsigned char)*p++;
        v |= (uint32_t)(b & 0x7F) << shift;
        if (!(b & 0x80))
            return v;
    }
}
}  // namespace

// A row's cells are packed one after another as a varint and then the text. 0 marks a callback
// cell, and n>0 marks n-1 bytes of text. For example, "ab" is stored as 3 followed by 'a' and 'b'.
// The walk is linear in sub.
CellRef CellOf(const Row& r, int sub) {
    if (sub < 0 || sub >= r.count)
        return {};
    const char* p = r.cells;
    for (int c = 0;; ++c) {
        uint32_t n = GetVarint(p);
        uint32_t len = n ? n - 1 : 0;
        if (c == sub)
            return CellRef{n == 0, std::string_view(p, len)};
        p += len;
    }
}

bool SetCell(Row& r, int sub, LPCTSTR text) {
    // The limits keep sub+1 within the uint16_t count and keep the encoded length size+1 within a
    // uint32_t.
    if (sub < 0 || sub > 0xFFFE)
        return false;
    bool callback = text == LPSTR_TEXTCALLBACK;
    std::string_view value = callback || !text ? std::string_view() : std::string_view(text);
    if (value.size() > 0x3FFFFFFF)
        return false;
    // The whole block is rebuilt. Cells past the old count are filled from what CellOf gives for a
    // missing cell, and the cell at sub takes the new text or the callback mark.
    int cells = std::max<int>(r.count, sub + 1);
    std::string block;
    block.reserve(r.size + value.size() + 8);
    char len[5];
    for (int c = 0; c < cells; ++c) {
        CellRef old = CellOf(r, c);
        bool cb = c == sub ? callback : old.callback;
        std::string_view t = c == sub ? value : old.text;
        block.append(len, PutVarint(len, cb ? 0 : (uint32_t)t.size() + 1));
        block.append(t);
    }
    // At least one byte is allocated so a row always owns a block to free, even when it is empty.
    // The old block is freed only after the new one exists, so a failed allocation leaves the row
    // unchanged.
    char* p = static_cast<char*>(std::malloc(block.size() ? block.size() : 1));
    if (!p)
        return false;
    std::memcpy(p, block.data(), block.size());
    std::free(r.cells);
    r.cells = p;
    r.size = (uint32_t)block.size();
    r.count = (uint16_t)cells;
    return true;
}

ListView::~ListView() {
    for (Row& r : m_rows)
        std::free(r.cells);
}

LRESULT ListView::NotifyItem(UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed,
                             POINT pt, LPARAM lParam) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.ptAction = pt;
    nm.lParam = lParam;
    // The high bit of GetKeyState means the key is down at the time of the notice.
    if (GetKeyState(VK_SHIFT) & 0x8000)
        nm.uKeyFlags |= 0x0004;  // LVKF_SHIFT
    if (GetKeyState(VK_CONTROL) & 0x8000)
        nm.uKeyFlags |= 0x0002;  // LVKF_CONTROL
    return Notify(&nm.hdr, code);
}

// ---------------------------------------------------------------------------------------------------------
// Items as shown.

std::string_view ListView::Text(int item, int sub, char* buf) {
    if (!Valid(item))
        return {};
    // Stored text is returned straight from the row's block, and the view lasts only until the
    // cell changes. Owner-data rows and callback cells ask the owner through LVN_GETDISPINFO.
    if (!OwnerData()) {
        CellRef c = CellOf(m_rows[(size_t)item], sub);
        if (!c.callback)
            return c.text;
    }
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = kTextBuffer;
    di.item.lParam = Param(item);
    buf[0] = 0;
    Notify(&di.hdr, LVN_GETDISPINFO);
    if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACK)
        return {};
    // The owner may fill buf without a terminator, so its last byte is forced to 0. If the owner
    // points pszText at its own string instead, that string is used as given.
    if (di.item.pszText == buf)
        buf[kTextBuffer - 1] = 0;
    return std::string_view(di.item.pszText);
}

UINT ListView::State(int item, UINT mask) {
    if (!Valid(item))
        return 0;
    UINT state;
    if (OwnerData())
        state = (m_odSelected.Has(item) ? LVIS_SELECTED : 0) | (m_focus == item ? LVIS_FOCUSED : 0);
    else
        state = m_rows[(size_t)item].state;
    // Bits in the callback mask are never taken from storage; the owner's answer replaces them.
    if (UINT ask = m_callbackMask & mask) {
        NMLVDISPINFO di{};
        di.item.mask = LVIF_STATE;
        di.item.iItem = item;
        di.item.stateMask = ask;
        di.item.lParam = Param(item);
        Notify(&di.hdr, LVN_GETDISPINFO);
        state = (state & ~ask) | (di.item.state & ask);
    }
    return state & mask;
}

// One row's state, with LVN_ITEMCHANGING before and LVN_ITEMCHANGED after a change.
bool ListView::SetOneState(int item, UINT state, UINT mask) {
    // The whole state is read, including callback bits, so LVN_ITEMCHANGING and LVN_ITEMCHANGED
    // carry the full old and new states. An unchanged state returns at once, with no notice.
    UINT old = State(item, 0xFFFF);
    UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return true;
    POINT none{0, 0};
    // An owner-data list's owner is told only once a change is made.
    if (!OwnerData() && NotifyItem(LVN_ITEMCHANGING, item, 0, next, old, LVIF_STATE, none, Param(item)))
        return false;
    // Only one row holds the focus. The old row loses it first, with its own notices, before this
    // row takes it.
    if ((next & LVIS_FOCUSED) && m_focus != item && Valid(m_focus))
        SetOneState(m_focus, 0, LVIS_FOCUSED);
    if (OwnerData()) {
        if ((mask & LVIS_SELECTED) && !(m_callbackMask & LVIS_SELECTED)) {
            if (next & LVIS_SELECTED)
                m_odSelected.Add(item, item);
            else
                m_odSelected.Remove(item, item);
        }
    } else {
        Row& r = m_rows[(size_t)item];
        // m_selected counts the stored selected rows, so only a real change of the bit adjusts it.
        if ((r.state ^ next) & LVIS_SELECTED)
            m_selected += (next & LVIS_SELECTED) ? 1 : -1;
        // Callback bits are not stored, except the focus, which SetOneState and DeleteItem track
        // through m_focus.
        r.state = next & ~(m_callbackMask);
        r.state |= next & LVIS_FOCUSED & m_callbackMask;  // focus is always known here as well
    }
    if (next & LVIS_FOCUSED)
        m_focus = item;
    else if (m_focus == item && (mask & LVIS_FOCUSED))
        m_focus = -1;
    InvalidateItem(item);
    NotifyItem(LVN_ITEMCHANGED, item, 0, next, old, LVIF_STATE, none, Param(item));
    return true;
}

bool ListView::SetState(int item, UINT state, UINT mask) {
    if (item >= 0) {
        if (!Valid(item))
            return false;
        // In a single-selection list, selecting a row first clears every other selected row.
        if ((state & mask & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
            DeselectAllBut(item);
        return SetOneState(item, state, mask);
    }
    // Every row. An owner-data list tells its owner once, with item -1.
    if (OwnerData()) {
        if (mask & LVIS_SELECTED) {
            m_odSelected.Clear();
            if ((state & LVIS_SELECTED) && Count() > 0)
                m_odSelected.Add(0, Count() - 1);
        }
        if ((mask & LVIS_FOCUSED) && !(state & LVIS_FOCUSED))
            m_focus = -1;
        Invalidate();
        NotifyItem(LVN_ITEMCHANGED, -1, 0, state & mask, ~state & mask, LVIF_STATE);
        return true;
    }
    // Clearing the selection of a list with nothing selected is a no-op. Otherwise each row goes
    // through SetOneState, with its own notices.
    bool onlyClearSelection = (mask & ~(UINT)LVIS_SELECTED) == 0 && !(state & LVIS_SELECTED);
    if (onlyClearSelection && m_selected == 0 && !(m_callbackMask & LVIS_SELECTED))
        return true;
    for (int i = 0; i < Count(); ++i)
        SetOneState(i, state, mask);
    return true;
}

// An owner-data list selects a range as Windows does: the old selection goes with one notice for every
// row, then one LVN_ODSTATECHANGED for the range, however many rows it has.
void ListView::SelectRange(int first, int last) {
    // The old selection is dropped with one item -1 notice, unless nothing was selected and the
    // owner does not keep the selection itself.
    if ((m_callbackMask & LVIS_SELECTED) || m_odSelected.Count() > 0) {
        m_odSelected.Clear();
        NotifyItem(LVN_ITEMCHANGED, -1, 0, 0, LVIS_SELECTED, LVIF_STATE);
    }
    AddRange(first, last);
}

void ListView::AddRange(int first, int last) {
    if (OwnerData()) {
        // When the owner keeps the selection (a callback bit), only LVN_ODSTATECHANGED tells it.
        // The list stores nothing.
        if (!(m_callbackMask & LVIS_SELECTED))
            m_odSelected.Add(first, last);
        Invalidate();
        NMLVODSTATECHANGE od{};
        od.iFrom = first;
        od.iTo = last;
        od.uNewState = LVIS_SELECTED;
        od.uOldState = 0;
        Notify(&od.hdr, LVN_ODSTATECHANGED);
        return;
    }
    for (int i = first; i <= last; ++i)
        SetOneState(i, LVIS_SELECTED, LVIS_SELECTED);
}

void ListView::DeselectAllBut(int keep) {
    // Nothing needs clearing when no row is selected, or when the only selected row is the one
    // kept.
    if (!OwnerData() &&
        (m_selected == 0 || (m_selected == 1 && Valid(keep) && (m_rows[(size_t)keep].state & LVIS_SELECTED))))
        return;
    DeselectOutside(keep, keep);
}

void ListView::DeselectOutside(int first, int last) {
    auto outside = [first, last](int i) { return i < first || i > last; };
    if (OwnerData()) {
        if (m_callbackMask & LVIS_SELECTED) {
            Invalidate();
            NotifyItem(LVN_ITEMCHANGED, -1, 0, 0, LVIS_SELECTED, LVIF_STATE);
            return;
        }
        // The selection goes at once, with one notice for every row (the caller selects again what it
        // keeps), unless nothing outside the rows kept is selected.
        int selected = m_odSelected.Count();
        int lowest = m_odSelected.NextFrom(0);
        // The early return happens when the lowest selected row is at or after first and no
        // selected row lies past last, so every selected row is inside the kept range.
        if (selected == 0 || (lowest >= first && m_odSelected.NextFrom(last + 1) < 0))
            return;
        m_odSelected.Clear();
        Invalidate();
        NotifyItem(LVN_ITEMCHANGED, -1, 0, 0, LVIS_SELECTED, LVIF_STATE);
        return;
    }
    // The loop stops as soon as m_selected reaches 0, so clearing a few rows near the top does not
    // walk the whole list.
    for (int i = 0; i < Count() && m_selected > 0; ++i)
        if (outside(i) && (m_rows[(size_t)i].state & LVIS_SELECTED))
            SetOneState(i, 0, LVIS_SELECTED);
}

// Stored selections are counted from m_odSelected or m_selected. When the owner keeps the
// selection, each row is asked in turn.
int ListView::SelectedCount() {
    if (OwnerData() && !(m_callbackMask & LVIS_SELECTED))
        return m_odSelected.Count();
    if (!OwnerData() && !(m_callbackMask & LVIS_SELECTED))
        return m_selected;
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (State(i, LVIS_SELECTED))
            ++n;
    return n;
}

int ListView::NextItem(int start, UINT flags) {
    int n = Count();
    // LVNI_ABOVE and LVNI_BELOW step a single row in a column of rows. Left and right have no
    // meaning here.
    if (flags & LVNI_ABOVE)
        return start > 0 ? start - 1 : -1;
    if (flags & LVNI_BELOW)
        return start + 1 < n ? start + 1 : -1;
    if (flags & (LVNI_TOLEFT | LVNI_TORIGHT))
        return -1;
    UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    // The search starts after start. A start of -1 begins at row 0.
    int from = std::max(start + 1, 0);
    if (want == 0)
        return from < n ? from : -1;
    if (want == LVNI_FOCUSED)
        return m_focus >= from && m_focus < n ? m_focus : -1;
    // Owner-data selection is found through the runs without asking row by row. A run past the
    // current count gives -1.
    if (want == LVNI_SELECTED && OwnerData() && !(m_callbackMask & LVIS_SELECTED)) {
        int next = m_odSelected.NextFrom(from);
        return next >= n ? -1 : next;
    }
    if (want == LVNI_SELECTED && !OwnerData() && !(m_callbackMask & LVIS_SELECTED) && m_selected == 0)
        return -1;
    UINT mask = 0;
    if (want & LVNI_FOCUSED)
        mask |= LVIS_FOCUSED;
    if (want & LVNI_SELECTED)
        mask |= LVIS_SELECTED;
    if (want & LVNI_CUT)
        mask |= LVIS_CUT;
    if (want & LVNI_DROPHILITED)
        mask |= LVIS_DROPHILITED;
    // Every requested bit must be set on the row, not just any of them.
    for (int i = from; i < n; ++i)
        if (State(i, mask) == mask)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------
// Columns and rows.

int ListView::InsertColumn(int at, const LVCOLUMN& lc) {
    if (at < 0)
        return -1;
    // A position past the end appends. The sub-item defaults to the column's insert position.
    at = std::min(at, (int)m_cols.size());
    Column c;
    if ((lc.mask & LVCF_TEXT) && lc.pszText && lc.pszText != LPSTR_TEXTCALLBACK)
        c.text = lc.pszText;
    if (lc.mask & LVCF_WIDTH)
        c.width = std::max(0, lc.cx);
    if (lc.mask & LVCF_FMT)
        c.fmt = lc.fmt;
    c.subItem = (lc.mask & LVCF_SUBITEM) ? lc.iSubItem : at;
    if (lc.mask & LVCF_IMAGE)
        c.image = lc.iImage;
    m_cols.insert(m_cols.begin() + at, std::move(c));
    const Column& added = m_cols[(size_t)at];
    HDITEM hi{};
    hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    // The header item gets the column's stored text, width and justification. The header copies
    // the text, so pointing at the column's string is enough.
    hi.pszText = const_cast<LPTSTR>(added.text.c_str());
    hi.cxy = added.width;
    hi.fmt = (added.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    if (m_header)
        SendMessage(m_header, HDM_INSERTITEM, (WPARAM)at, (LPARAM)&hi);
    Invalidate();
    return at;
}

bool ListView::DeleteColumn(int col) {
    if (col < 0 || col >= (int)m_cols.size())
        return false;
    m_cols.erase(m_cols.begin() + col);
    if (m_header)
        SendMessage(m_header, HDM_DELETEITEM, (WPARAM)col, 0);
    Invalidate();
    return true;
}

int ListView::InsertItem(const LVITEM& li) {
    // Owner-data lists hold no rows, and sub-items are set through SetItem, so both are refused
    // here.
    if (OwnerData() || li.iItem < 0 || li.iSubItem != 0)
        return -1;
    int at = std::min(li.iItem, Count());
    Row r;
    if (!SetCell(r, 0, (li.mask & LVIF_TEXT) ? li.pszText : ""))
        return -1;
    if (li.mask & LVIF_IMAGE)
        r.image = li.iImage;
    if (li.mask & LVIF_PARAM)
        r.lParam = li.lParam;
    UINT state = (li.mask & LVIF_STATE) ? (li.state & li.stateMask) : 0;
    // The focus bit is left out of the stored state and applied after insertion through
    // SetOneState. That way the previous focused row loses it and the usual notices go out.
    r.state = state & ~LVIS_FOCUSED;
    // With check boxes, a row without a state image gets image 1.
    if (CheckBoxes() && !(r.state & LVIS_STATEIMAGEMASK))
        r.state |= INDEXTOSTATEIMAGEMASK(1);
    if (r.state & LVIS_SELECTED)
        ++m_selected;
    m_rows.insert(m_rows.begin() + at, r);
    // Indices at or after the insert position move down by one.
    if (m_focus >= at)
        ++m_focus;
    if (m_mark >= at)
        ++m_mark;
    if (m_editItem >= at)
        ++m_editItem;
    if (state & LVIS_FOCUSED)
        SetOneState(at, LVIS_FOCUSED, LVIS_FOCUSED);
    NotifyItem(LVN_INSERTITEM, at, 0, 0, 0, 0, POINT{0, 0}, r.lParam);
    Invalidate();
    return at;
}

bool ListView::DeleteItem(int item) {
    if (!Valid(item))
        return false;
    if (m_edit && m_editItem == item)
        EndEdit(false);
    if (OwnerData()) {
        SetCount(m_count - 1, 0);
        return true;
    }
    NotifyItem(LVN_DELETEITEM, item, 0, 0, 0, 0, POINT{0, 0}, m_rows[(size_t)item].lParam);
    // LVN_DELETEITEM lets the owner run code that may change the list, so the index is checked
    // again before the row is touched.
    if (!Valid(item))
        return false;  // the owner changed the list meanwhile
    Row& r = m_rows[(size_t)item];
    if (r.state & LVIS_SELECTED)
        --m_selected;
    std::free(r.cells);
    m_rows.erase(m_rows.begin() + item);
    if (m_focus == item)
        m_focus = -1;
    else if (m_focus > item)
        --m_focus;
    if (m_mark == item)
        m_mark = -1;
    else if (m_mark > item)
        --m_mark;
    if (m_editItem > item)
        --m_editItem;
    Invalidate();
    return true;
}

bool ListView::DeleteAll(bool notify) {
    if (m_edit)
        EndEdit(false);
    if (OwnerData()) {
        m_count = 0;
        m_odSelected.Clear();
    } else {
        // A nonzero reply to LVN_DELETEALLITEMS means the owner wants no per-row LVN_DELETEITEM
        // notices.
        bool each = notify && !m_rows.empty();
        if (each) {
            NMLISTVIEW nm{};
            nm.iItem = -1;
            each = !Notify(&nm.hdr, LVN_DELETEALLITEMS);
        }
        if (each)
            for (size_t i = 0; i < m_rows.size(); ++i)
                NotifyItem(LVN_DELETEITEM, (int)i, 0, 0, 0, 0, POINT{0, 0}, m_rows[i].lParam);
        for (Row& r : m_rows)
            std::free(r.cells);
        // Swapping with an empty vector releases the rows' capacity as well as the rows.
        std::vector<Row>().swap(m_rows);
        m_selected = 0;
    }
    m_focus = m_mark = -1;
    m_top = 0;
    Invalidate();
    return true;
}

bool ListView::SetItem(const LVITEM& li) {
    if (!Valid(li.iItem))
        return false;
    if (OwnerData()) {
        if (li.mask & LVIF_STATE)
            return SetState(li.iItem, li.state, li.stateMask);
        return false;
    }
    Row& r = m_rows[(size_t)li.iItem];
    // A sub-item other than 0 takes only text. Image, lParam and state belong to the row and are
    // set only with iSubItem 0.
    if ((li.mask & LVIF_TEXT) && !SetCell(r, li.iSubItem, li.pszText))
        return false;
    if (li.iSubItem == 0) {
        if (li.mask & LVIF_IMAGE)
            r.image = li.iImage;
        if (li.mask & LVIF_PARAM)
            r.lParam = li.lParam;
        if (li.mask & LVIF_STATE)
            SetState(li.iItem, li.state, li.stateMask);
    }
    InvalidateItem(li.iItem);
    return true;
}

bool ListView::GetItem(LVITEM& li) {
    if (!Valid(li.iItem))
        return false;
    if (li.mask & LVIF_TEXT) {
        char buf[kTextBuffer];
        std::string_view t = Text(li.iItem, li.iSubItem, buf);
        if (li.pszText && li.cchTextMax > 0) {
            // The copy is cut to leave room for the terminator. For example, cchTextMax 4 and
            // "hello" give "hel". memmove is used because the text may overlap the caller's
            // buffer.
            size_t n = std::min(t.size(), (size_t)li.cchTextMax - 1);
            if (n)
                std::memmove(li.pszText, t.data(), n);
            li.pszText[n] = 0;
        }
    }
    if (li.mask & LVIF_STATE)
        li.state = State(li.iItem, li.stateMask);
    if (!OwnerData()) {
        const Row& r = m_rows[(size_t)li.iItem];
        if (li.mask & LVIF_IMAGE)
            li.iImage = r.image;
        if (li.mask & LVIF_PARAM)
            li.lParam = r.lParam;
    } else {
        // Owner-data rows keep no image or lParam, so 0 is reported.
        if (li.mask & LVIF_IMAGE)
            li.iImage = 0;
        if (li.mask & LVIF_PARAM)
            li.lParam = 0;
    }
    return true;
}

void ListView::SetCount(int n, DWORD flags) {
    n = std::max(0, n);
    // For a list that stores its rows, the count only reserves capacity.
    if (!OwnerData()) {
        m_rows.reserve((size_t)n);
        return;
    }
    if (n == m_count)
        return;
    int old = m_count;
    m_count = n;
    m_odSelected.TrimTo(n);
    if (m_focus >= n)
        m_focus = -1;
    if (m_mark >= n)
        m_mark = -1;
    if (m_edit && m_editItem >= n)
        EndEdit(false);
    // The header's place does not depend on the row count: while the vertical scroll bar stays as it
    // is, only its range changes.
    if (!LayoutCount())
        m_layoutDirty = true;
    // Rows added below the screen change only the scroll bar: no repaint of the rows.
    bool visibleChange = std::min(old, n) < m_top + PerPage() + 1;
    if (!(flags & LVSICF_NOINVALIDATEALL) || visibleChange)
        Invalidate();
    else if (m_layoutDirty && (m_vbarShown || n > PerPage()))
        Layout();
}

bool ListView::Sort(PFNLVCOMPARE compare, LPARAM data) {
    if (OwnerData() || !compare)
        return false;
    if (m_edit)
        EndEdit(false);
    // A stable sort keeps rows the compare function calls equal in their old order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const Row& a, const Row& b) { return compare(a.lParam, b.lParam, data) < 0; });
    // m_focus follows the focused row to its new index, found by its stored focus bit.
    m_focus = -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].state & LVIS_FOCUSED)
            m_focus = (int)i;
    Invalidate();
    return true;
}

bool ListView::SetColumnWidth(int col, int cx) {
    if (col < 0 || col >= (int)m_cols.size())
        return false;
    // Auto-size widths are measured first. Any other negative width is refused.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
        cx = AutosizeWidth(col, cx == LVSCW_AUTOSIZE_USEHEADER);
    if (cx < 0)
        return false;
    // The header tells the change (and may have it refused); the column takes what the header has.
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = cx;
    if (m_header && !SendMessage(m_header, HDM_SETITEM, (WPARAM)col, (LPARAM)&hi))
        return false;
    // The header's notices can reach the parent, which may delete columns meanwhile, so the index
    // is checked again.
    if (col >= (int)m_cols.size())
        return false;
    m_cols[(size_t)col].width = cx;
    Invalidate();
    return true;
}

bool ListView::GetColumn(int col, LVCOLUMN& lc) const {
    if (col < 0 || col >= (int)m_cols.size())
        return false;
    const Column& c = m_cols[(size_t)col];
    if (lc.mask & LVCF_FMT)
        lc.fmt = c.fmt;
    if (lc.mask & LVCF_WIDTH)
        lc.cx = c.width;
    if (lc.mask & LVCF_SUBITEM)
        lc.iSubItem = c.subItem;
    if (lc.mask & LVCF_IMAGE)
        lc.iImage = c.image;
    // Columns are never reordered, so the order is the column's position.
    if (lc.mask & LVCF_ORDER)
        lc.iOrder = col;
    if ((lc.mask & LVCF_TEXT) && lc.pszText && lc.cchTextMax > 0) {
        size_t n = std::min(c.text.size(), (size_t)lc.cchTextMax - 1);
        c.text.copy(lc.pszText, n);
        lc.pszText[n] = 0;
    }
    return true;
}

bool ListView::SetColumn(int col, const LVCOLUMN& lc) {
    if (col < 0 || col >= (int)m_cols.size())
        return false;
    Column& c = m_cols[(size_t)col];
    HDITEM hi{};
    if ((lc.mask & LVCF_TEXT) && lc.pszText && lc.pszText != LPSTR_TEXTCALLBACK) {
        c.text = lc.pszText;
        hi.mask |= HDI_TEXT;
        hi.pszText = const_cast<LPTSTR>(c.text.c_str());
    }
    if (lc.mask & LVCF_FMT) {
        c.fmt = lc.fmt;
        hi.mask |= HDI_FORMAT;
        hi.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    }
    if (lc.mask & LVCF_SUBITEM)
        c.subItem = lc.iSubItem;
    if (lc.mask & LVCF_IMAGE)
        c.image = lc.iImage;
    if (hi.mask && m_header)
        SendMessage(m_header, HDM_SETITEM, (WPARAM)col, (LPARAM)&hi);
    if (lc.mask & LVCF_WIDTH)
        SetColumnWidth(col, lc.cx);
    Invalidate();
    return true;
}

// LVM_GETITEMTEXT: the text's length, with an empty text for a row that is not there.
int ListView::GetItemText(int item, LVITEM& li) {
    // Without a buffer nothing is copied and 0 is returned. For a missing row, 0 is returned and
    // the buffer is left empty.
    if (!li.pszText || li.cchTextMax <= 0)
        return 0;
    li.iItem = item;
    li.mask = LVIF_TEXT;
    if (!GetItem(li)) {
        li.pszText[0] = 0;
        return 0;
    }
    return (int)std::strlen(li.pszText);
}
}  // namespace user::listview
