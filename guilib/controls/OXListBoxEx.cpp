/*
 * An owner-drawn list box with variable item heights, in which each item can carry its own font,
 * colours, image, indent and tool tip. The top of the list holds a block of most-recently-used
 * items, with a separator line drawn below the last one. Per-item records live in m_mapItems,
 * keyed by item index and owned by the control, so every insertion, deletion and move shifts the
 * keys to stay in step with the list (ShiftRecords, DeleteItem). Items 0 to m_nLastMRUIndex form
 * the MRU block, capped by m_nMaxMRU (-1 for no cap), and items enter or leave it by being taken
 * out and put back. A tooltip control holds one tool for the whole list plus one for each visible
 * item with tip text, rebuilt after anything that moves items.
 */
#include "guilib/controls/OXListBoxEx.h"

#include <algorithm>

#include "platform/framework/app/WinThread.h"
#include "platform/gdi/Gdi.h"

IMPLEMENT_DYNAMIC(COXListBoxEx, CListBox)

BEGIN_MESSAGE_MAP(COXListBoxEx, CListBox)
    ON_MESSAGE(WM_CREATE, OnCreateMessage)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelMessage)
    ON_MESSAGE(WM_SIZE, OnSizeMessage)
    ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
    ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
END_MESSAGE_MAP()

namespace {
// True for a rectangle with no area, including an inverted one.
bool EmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
// Moves a rectangle by dx and dy; used to place item-relative layout rectangles at the item's
// position.
RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}
}  // namespace

// With m_nMaxMRU at 0, MoveItemToMRU refuses every position until SetMaxMRUCount raises it.
COXListBoxEx::COXListBoxEx()
    : m_hImageList(nullptr), m_nMaxMRU(0), m_nLastMRUIndex(-1), m_nWidestItem(-1), m_nLastTopIndex(-1),
      m_clrBackground(::GetSysColor(COLOR_WINDOW)), m_bHighlightOnlyText(FALSE), m_bAutoSaveMRU(FALSE),
      m_bCreating(FALSE) {}

// Frees every record the map owns.
COXListBoxEx::~COXListBoxEx() {
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        int key;
        _tagOXLISTBOXITEM* record;
        m_mapItems.GetNextAssoc(pos, key, record);
        delete record;
    }
    m_mapItems.RemoveAll();
}

// Records without explicit colours use the system window and highlight colours.
OXLISTBOXITEM COXListBoxEx::DefaultItem() {
    OXLISTBOXITEM item;
    item.clrText = ::GetSysColor(COLOR_WINDOWTEXT);
    item.clrBackground = ::GetSysColor(COLOR_WINDOW);
    item.clrTextSelected = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    item.clrBackgroundSelected = ::GetSysColor(COLOR_HIGHLIGHT);
    return item;
}

// Null when the item has never been given a record; callers treat that as the default appearance.
_tagOXLISTBOXITEM* COXListBoxEx::Record(int nIndex) const {
    _tagOXLISTBOXITEM* record = nullptr;
    return m_mapItems.Lookup(nIndex, record) ? record : nullptr;
}

// FALSE only for an index out of range; an item without a record reports the defaults.
BOOL COXListBoxEx::GetItemInfo(int nIndex, OXLISTBOXITEM& record) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    const _tagOXLISTBOXITEM* found = Record(nIndex);
    record = found ? *found : DefaultItem();
    return TRUE;
}

int COXListBoxEx::GetMRUPosition(int nIndex) const {
    const _tagOXLISTBOXITEM* record = Record(nIndex);
    return record ? record->nMRUPosition : -1;
}

// Moves every record at index from or above by delta. All of them are removed before any is
// reinserted: shifting keys 2 and 3 up by one in place would write key 3 over the record still
// waiting to move.
void COXListBoxEx::ShiftRecords(int from, int delta) {
    std::vector<std::pair<int, _tagOXLISTBOXITEM*>> moved;
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        int key;
        _tagOXLISTBOXITEM* record;
        m_mapItems.GetNextAssoc(pos, key, record);
        if (key >= from)
            moved.emplace_back(key, record);
    }
    for (auto& [key, record] : moved)
        m_mapItems.RemoveKey(key);
    for (auto& [key, record] : moved)
        m_mapItems[key + delta] = record;
}

// Brings MRU positions back in line with indexes. Each block item gets a record (created with
// defaults when missing) whose position is its index, and records below the block get -1. The
// block is first cut to fit a shorter list.
void COXListBoxEx::RenumberMRU() {
    int count = GetCount();
    m_nLastMRUIndex = std::min(m_nLastMRUIndex, count - 1);
    for (int i = 0; i < count; ++i) {
        _tagOXLISTBOXITEM* record = Record(i);
        if (i <= m_nLastMRUIndex) {
            if (!record) {
                record = new _tagOXLISTBOXITEM(DefaultItem());
                m_mapItems[i] = record;
            }
            record->nMRUPosition = i;
        } else if (record) {
            record->nMRUPosition = -1;
        }
    }
}

// Forces variable owner-draw so SetItemHeight can give each item its own height; m_bCreating tells
// PreSubclassWindow that WM_CREATE will do the setup.
BOOL COXListBoxEx::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~LBS_OWNERDRAWFIXED;
    cs.style |= LBS_OWNERDRAWVARIABLE;
    m_bCreating = TRUE;
    return CListBox::PreCreateWindow(cs);
}

void COXListBoxEx::PreSubclassWindow() {
    CListBox::PreSubclassWindow();
    // A window created through this object runs InitListBox from WM_CREATE instead.
    if (!m_bCreating)
        InitListBox();
}

// Creates the tooltip control once; later calls return TRUE at once. A topmost list needs a
// topmost tip to show above it, and TTS_ALWAYSTIP lets tips show while the window is inactive. The
// tool for the whole list gets at least a 1 by 1 rectangle when the window has no size yet.
BOOL COXListBoxEx::InitListBox() {
    if (::IsWindow(m_ttc.GetSafeHwnd()))
        return TRUE;
    BOOL topmost = (::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (!m_ttc.Create(this, topmost ? TTS_ALWAYSTIP : 0))
        return FALSE;
    if (topmost)
        ::SetWindowPos(m_ttc.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rc{};
    GetClientRect(&rc);
    rc.right = std::max<LONG>(rc.right, 1);
    rc.bottom = std::max<LONG>(rc.bottom, 1);
    m_ttc.AddTool(this, m_sListBoxTip, &rc, OXLISTBOXEX_TOOLID);
    UpdateToolTips();
    return TRUE;
}

int COXListBoxEx::AddItem(LPCTSTR text, int nMask, CFont* pFont, COLORREF clrText, COLORREF clrBk, LPCTSTR tooltip,
                          int nImage, int nIndent, COLORREF clrTextSel, COLORREF clrBkSel) {
    // -2 asks InsertItem to add the text through AddString.
    return InsertItem(-2, text, nMask, pFont, clrText, clrBk, tooltip, nImage, nIndent, clrTextSel, clrBkSel);
}

// CLR_NONE for a colour keeps the system default; a null tooltip becomes empty text, which
// UpdateToolTips skips.
int COXListBoxEx::InsertItem(int nIndex, LPCTSTR text, int nMask, CFont* pFont, COLORREF clrText, COLORREF clrBk,
                             LPCTSTR tooltip, int nImage, int nIndent, COLORREF clrTextSel, COLORREF clrBkSel) {
    OXLISTBOXITEM record = DefaultItem();
    record.pFont = pFont;
    if (clrText != CLR_NONE)
        record.clrText = clrText;
    if (clrBk != CLR_NONE)
        record.clrBackground = clrBk;
    if (clrTextSel != CLR_NONE)
        record.clrTextSelected = clrTextSel;
    if (clrBkSel != CLR_NONE)
        record.clrBackgroundSelected = clrBkSel;
    record.sTooltipText = tooltip ? tooltip : "";
    record.nImageIndex = nImage;
    record.nIndent = nIndent;
    return InsertItem(nIndex, text, nMask, record);
}

int COXListBoxEx::AddItemRecord(LPCTSTR text, int nMask, const OXLISTBOXITEM& record) {
    return InsertItem(-2, text, nMask, record);
}

int COXListBoxEx::InsertItem(int nIndex, LPCTSTR text, int nMask, const OXLISTBOXITEM& record) {
    // -2: added (sorted lists put it in its place); -1: appended.
    int index = nIndex == -2 ? CListBox::AddString(text) : CListBox::InsertString(nIndex, text);
    if (index < 0)
        return index;
    // Records at and after the new place move up one, leaving the new index free for the item's
    // own record.
    ShiftRecords(index, 1);
    // An item inserted inside the block, or at its last place, joins it: with block 0..2,
    // inserting at 0 makes the block 0..3.
    if (index <= m_nLastMRUIndex)
        ++m_nLastMRUIndex;
    SetItemInfo(index, nMask, record);
    return index;
}

// Index -1 applies the values to every item and reports FALSE if any of them failed. A new record
// takes all fields of values whatever the mask, while an existing record changes only the masked
// fields.
BOOL COXListBoxEx::SetItemInfo(int nIndex, int nMask, const OXLISTBOXITEM& values) {
    int count = GetCount();
    if (nIndex == -1) {
        BOOL ok = TRUE;
        for (int i = 0; i < count; ++i)
            ok = SetItemInfo(i, nMask, values) && ok;
        return ok;
    }
    if (nIndex < 0 || nIndex >= count)
        return FALSE;
    _tagOXLISTBOXITEM* record = Record(nIndex);
    bool heightChanged = false, tipsChanged = false;
    if (!record) {
        record = new _tagOXLISTBOXITEM(values);
        record->nMRUPosition = nIndex <= m_nLastMRUIndex ? nIndex : -1;
        m_mapItems[nIndex] = record;
        heightChanged = tipsChanged = true;
    } else {
        if (nMask & OXLBI_FONT)
            record->pFont = values.pFont;
        if (nMask & OXLBI_TEXTCOLOR)
            record->clrText = values.clrText;
        if (nMask & OXLBI_BKCOLOR)
            record->clrBackground = values.clrBackground;
        if (nMask & OXLBI_TOOLTIP)
            record->sTooltipText = values.sTooltipText;
        if (nMask & OXLBI_IMAGE)
            record->nImageIndex = values.nImageIndex;
        if (nMask & OXLBI_INDENT)
            record->nIndent = values.nIndent;
        if (nMask & OXLBI_SELTEXTCOLOR)
            record->clrTextSelected = values.clrTextSelected;
        if (nMask & OXLBI_SELBKCOLOR)
            record->clrBackgroundSelected = values.clrBackgroundSelected;
        // Font and indent change the item's size; those and the tip text change the tool
        // rectangles.
        heightChanged = (nMask & (OXLBI_FONT | OXLBI_INDENT)) != 0;
        tipsChanged = (nMask & (OXLBI_FONT | OXLBI_INDENT | OXLBI_TOOLTIP)) != 0;
    }
    if (heightChanged)
        UpdateItemHeight(nIndex);
    if (tipsChanged)
        UpdateToolTips();
    RECT rc{};
    // The item is repainted at once when it has a rectangle.
    if (GetItemRect(nIndex, &rc) != LB_ERR)
        ::RedrawWindow(m_hWnd, &rc, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}

// Every item shares the image list's icon size, which is 0 by 0 without images.
SIZE COXListBoxEx::GetImageSize(int /*nIndex*/) const {
    int cx = 0, cy = 0;
    if (m_hImageList && ImageList_GetImageCount(m_hImageList) > 0)
        ImageList_GetIconSize(m_hImageList, &cx, &cy);
    return SIZE{cx, cy};
}

// Returns 0 by 0 without LBS_HASSTRINGS. The font is the item's, else the control's, else the
// default GUI font. Empty text is measured as one space to get the line height and is then given
// zero width.
SIZE COXListBoxEx::GetTextSize(int nIndex) const {
    if (!(::GetWindowLongPtr(m_hWnd, GWL_STYLE) & LBS_HASSTRINGS))
        return SIZE{0, 0};
    CString text;
    GetText(nIndex, text);
    const _tagOXLISTBOXITEM* record = Record(nIndex);
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = record && record->pFont ? (HFONT)record->pFont->GetSafeHandle()
                                         : (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = ::SelectObject(dc, font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT rc{0, 0, 0, 0};
    ::DrawText(dc, text.IsEmpty() ? " " : (LPCTSTR)text, text.IsEmpty() ? 1 : text.GetLength(), &rc,
               DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    if (text.IsEmpty())
        rc.right = rc.left;
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Lays out the item from its left edge: indent, a 2-pixel margin, the image, a 2-pixel gap when
// there is an image, the text, and 2 more pixels. The height is the taller of image and text plus
// 4, with both centred. Example: indent 0, a 16 by 16 image and 40 by 13 text give 62 by 20, with
// the image at 2,2 and the text at 20,3. The last MRU item gets the separator height added below.
// The rectangles are stored only in an existing record, and the returned rectangle is cut to the
// client width.
RECT COXListBoxEx::CalcItemRects(int nIndex) {
    SIZE image = GetImageSize(nIndex), text = GetTextSize(nIndex);
    _tagOXLISTBOXITEM* record = Record(nIndex);
    int indent = record ? record->nIndent : 0;
    int gap = image.cx >= 1 ? 2 : 0;
    int width = indent + gap + image.cx + text.cx + 4;
    int height = std::max(image.cy + 4, text.cy + 4);
    RECT rcImage{0, 0, 0, 0};
    if (image.cx > 0) {
        rcImage.left = indent + 2;
        rcImage.top = (height - image.cy) / 2;
        rcImage.right = rcImage.left + image.cx;
        rcImage.bottom = rcImage.top + image.cy;
    }
    RECT rcText;
    rcText.left = indent + gap + image.cx + 2;
    rcText.top = (height - text.cy) / 2;
    rcText.right = rcText.left + text.cx;
    rcText.bottom = rcText.top + text.cy;
    if (nIndex == m_nLastMRUIndex)
        height += OXLISTBOXEX_MRU_SEPARATOR;
    RECT rcItem{0, 0, width, height};
    if (record) {
        record->rectItem = rcItem;
        record->rectImage = rcImage;
        record->rectText = rcText;
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT clipped = rcItem;
    clipped.right = std::min<LONG>(clipped.right, client.right);
    return clipped;
}

// -1 means every item. Heights are capped at 255, the most a list box item can be. The horizontal
// extent only grows, tracking the widest item seen.
void COXListBoxEx::UpdateItemHeight(int nIndex) {
    if (!::IsWindow(m_hWnd))
        return;
    int from = nIndex, to = nIndex;
    if (nIndex == -1) {
        from = 0;
        to = GetCount() - 1;
    }
    for (int i = from; i <= to && i < GetCount(); ++i) {
        if (i < 0)
            continue;
        CalcItemRects(i);
        const _tagOXLISTBOXITEM* record = Record(i);
        SIZE image = GetImageSize(i), text = GetTextSize(i);
        int indent = record ? record->nIndent : 0;
        int width = indent + (image.cx >= 1 ? 2 : 0) + image.cx + text.cx + 4;
        int height = std::max(image.cy + 4, text.cy + 4) + (i == m_nLastMRUIndex ? OXLISTBOXEX_MRU_SEPARATOR : 0);
        SetItemHeight(i, (UINT)std::min(height, 255));
        if (width > GetHorizontalExtent()) {
            m_nWidestItem = i;
            SetHorizontalExtent(width);
        }
    }
}

// Deletes the item tools numbered from 1 up to one below the tool count. It then adds a tool,
// numbered from 1, for each visible item with tip text, stopping at the first item below the
// client area. Each tool spans the client width, or just the image and text when only the text is
// highlighted.
void COXListBoxEx::UpdateToolTips() {
    if (!::IsWindow(m_ttc.GetSafeHwnd()))
        return;
    for (int id = 1, count = m_ttc.GetToolCount(); id < count; ++id)
        m_ttc.DelTool(this, (UINT_PTR)id);
    RECT client{};
    GetClientRect(&client);
    UINT_PTR id = 1;
    for (int i = std::max(0, GetTopIndex()); i < GetCount(); ++i) {
        RECT rc{};
        if (GetItemRect(i, &rc) == LB_ERR || rc.top >= client.bottom)
            break;
        const _tagOXLISTBOXITEM* record = Record(i);
        if (!record || record->sTooltipText.IsEmpty())
            continue;
        RECT tool{client.left, rc.top, client.right, rc.bottom};
        if (m_bHighlightOnlyText) {
            tool.left = !EmptyRect(record->rectImage) ? record->rectImage.left : record->rectText.left;
            tool.right = record->rectText.right;
        }
        m_ttc.AddTool(this, record->sTooltipText, &tool, id++);
    }
    // PreTranslateMessage compares this with the current top index to catch scrolling.
    m_nLastTopIndex = GetTopIndex();
}

// Removes an item and returns what is needed to put it back. The record leaves the map before the
// string is deleted, so the deletion handler finds nothing to free; from here the taken item owns
// it.
COXListBoxEx::TakenItem COXListBoxEx::TakeOut(int nIndex) {
    TakenItem item;
    GetText(nIndex, item.text);
    item.record = Record(nIndex);
    m_mapItems.RemoveKey(nIndex);
    item.data = GetItemData(nIndex);
    item.selected = GetSel(nIndex) > 0;
    item.caret = GetCaretIndex() == nIndex;
    CListBox::DeleteString((UINT)nIndex);
    return item;
}

// Inserts a taken item at nIndex and hands its record back to the map, or frees the record when
// insertion fails. Selection is restored by the style's own means: SetSel for multiple selection,
// SetCurSel otherwise.
int COXListBoxEx::PutBack(int nIndex, TakenItem& item) {
    int index = CListBox::InsertString(nIndex, item.text);
    if (index < 0) {
        delete item.record;
        item.record = nullptr;
        return index;
    }
    ShiftRecords(index, 1);
    if (item.record)
        m_mapItems[index] = item.record;
    item.record = nullptr;
    SetItemData(index, item.data);
    if (item.selected) {
        if (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
            SetSel(index, TRUE);
        else
            SetCurSel(index);
    }
    if (item.caret)
        SetCaretIndex(index);
    return index;
}

// Puts an item at nMRUPosition, inside the block or just after it, and returns its new index or
// -1. nMRUPosition must be below m_nMaxMRU unless that is -1. A full block takes an item from
// outside only with bForce, which first demotes the block's last item.
int COXListBoxEx::MoveItemToMRU(int nIndex, int nMRUPosition, BOOL bForce) {
    if (nIndex < 0 || nIndex >= GetCount() || nMRUPosition < 0 || nMRUPosition > m_nLastMRUIndex + 1 ||
        (m_nMaxMRU != -1 && nMRUPosition >= m_nMaxMRU))
        return -1;
    bool inBlock = nIndex <= m_nLastMRUIndex;
    bool full = m_nMaxMRU != -1 && m_nLastMRUIndex + 1 >= m_nMaxMRU;
    if (full && !inBlock) {
        if (!bForce)
            return -1;
        int last = m_nLastMRUIndex;
        int moved = RemoveItemFromMRU(last);
        if (moved < 0)
            return -1;
        if (last < nIndex && moved >= nIndex)
            --nIndex;
        nMRUPosition = std::min(nMRUPosition, m_nLastMRUIndex + 1);
    }
    // The item is already at its place in the block or right after it, so only the block's end
    // moves. Example: with block 0..1, moving item 2 to position 2 makes the block 0..2.
    if (nIndex == nMRUPosition && (nIndex <= m_nLastMRUIndex || nIndex == m_nLastMRUIndex + 1)) {
        if (nIndex > m_nLastMRUIndex)
            m_nLastMRUIndex = nIndex;
        RenumberMRU();
        UpdateItemHeight(-1);
        UpdateToolTips();
        return nIndex;
    }
    // Taking out an item from inside the block shrinks the block, so the position is clamped again
    // before the block grows by one for the item being placed.
    TakenItem item = TakeOut(nIndex);
    nMRUPosition = std::min(nMRUPosition, m_nLastMRUIndex + 1);
    ++m_nLastMRUIndex;
    if (!item.record)
        item.record = new _tagOXLISTBOXITEM(DefaultItem());
    int index = PutBack(nMRUPosition, item);
    RenumberMRU();
    UpdateItemHeight(-1);
    UpdateToolTips();
    Invalidate();
    return index;
}

// Moves an item out of the block to the first place after it and returns its new index, or -1 when
// the item is not in the block.
int COXListBoxEx::RemoveItemFromMRU(int nIndex) {
    if (nIndex < 0 || nIndex > m_nLastMRUIndex || nIndex >= GetCount())
        return -1;
    TakenItem item = TakeOut(nIndex);  // the block shrinks by one
    if (item.record)
        item.record->nMRUPosition = -1;
    // After the take-out m_nLastMRUIndex is one lower, so this is the place just below the block.
    int index = PutBack(m_nLastMRUIndex + 1, item);
    RenumberMRU();
    UpdateItemHeight(-1);
    UpdateToolTips();
    Invalidate();
    return index;
}

// -1 lifts the cap. Any other count demotes items from the end of the block until it fits, and 0
// or less empties it. Example: block 0..4 with count 3 demotes items 4 and 3, leaving 0..2.
void COXListBoxEx::SetMaxMRUCount(int nCount) {
    m_nMaxMRU = nCount;
    if (nCount != -1) {
        while (m_nLastMRUIndex >= std::max(nCount, 0))
            if (RemoveItemFromMRU(m_nLastMRUIndex) < 0)
                break;
    }
    RenumberMRU();
    UpdateItemHeight(-1);
    UpdateToolTips();
    if (::IsWindow(m_hWnd))
        Invalidate();
}

// Writes the cap, the block size and each block item's text through the application profile, under
// the given section.
BOOL COXListBoxEx::SaveMRU(LPCTSTR section) const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    app->WriteProfileInt(section, "MRU_MaxNumber", m_nMaxMRU);
    app->WriteProfileInt(section, "MRU_Count", m_nLastMRUIndex + 1);
    for (int i = 0; i <= m_nLastMRUIndex; ++i) {
        CString entry, text;
        entry.Format("MRU_Entry_%d", i);
        GetText(i, text);
        app->WriteProfileString(section, entry, text);
    }
    return TRUE;
}

// Reads the cap (defaulting to the current one), empties the block, then promotes the saved texts
// in order to the end of the block. The count defaults to the cap, and a negative count reads
// until the first missing entry. Saved texts not found in the list are skipped, and a full block
// stops taking them because bForce is FALSE.
BOOL COXListBoxEx::LoadMRU(LPCTSTR section) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    int max = (int)app->GetProfileInt(section, "MRU_MaxNumber", m_nMaxMRU);
    SetMaxMRUCount(max);
    int count = (int)app->GetProfileInt(section, "MRU_Count", max);
    while (m_nLastMRUIndex >= 0)
        if (RemoveItemFromMRU(m_nLastMRUIndex) < 0)
            break;
    // Entries past the count are stale: they stay out.
    for (int i = 0; count < 0 || i < count; ++i) {
        CString entry;
        entry.Format("MRU_Entry_%d", i);
        CString text = app->GetProfileString(section, entry, "");
        if (text.IsEmpty())
            break;
        int index = FindStringExact(-1, text);
        if (index >= 0)
            MoveItemToMRU(index, m_nLastMRUIndex + 1, FALSE);
    }
    return TRUE;
}

// Records are freed and the indexes reset before the list empties; the horizontal extent drops to
// 0.
void COXListBoxEx::ResetContent() {
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos) {
        int key;
        _tagOXLISTBOXITEM* record;
        m_mapItems.GetNextAssoc(pos, key, record);
        delete record;
    }
    m_mapItems.RemoveAll();
    m_nLastMRUIndex = m_nWidestItem = m_nLastTopIndex = -1;
    CListBox::ResetContent();
    if (::IsWindow(m_hWnd))
        SetHorizontalExtent(0);
    UpdateToolTips();
}

int COXListBoxEx::DeleteString(UINT nIndex) {
    // The deletion notice frees the record and renumbers the rest.
    int result = CListBox::DeleteString(nIndex);
    if (result >= 0) {
        UpdateItemHeight(-1);
        UpdateToolTips();
    }
    return result;
}

// Runs for each deleted item. It frees the item's record, moves the records after it down one, and
// shortens the block when the item was in it, renumbering the block items that slid up.
void COXListBoxEx::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
    int index = (int)lpDIS->itemID;
    delete Record(index);
    m_mapItems.RemoveKey(index);
    ShiftRecords(index + 1, -1);
    if (index <= m_nLastMRUIndex) {
        --m_nLastMRUIndex;
        for (int i = index; i <= m_nLastMRUIndex; ++i)
            if (_tagOXLISTBOXITEM* record = Record(i))
                record->nMRUPosition = i;
    }
    if (m_nWidestItem == index)
        m_nWidestItem = -1;
}

// Sort order puts MRU items first, by position; all other items compare equal.
int COXListBoxEx::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
    int a = lpCIS->itemID1 == (UINT)-1 ? -1 : GetMRUPosition((int)lpCIS->itemID1);
    int b = lpCIS->itemID2 == (UINT)-1 ? -1 : GetMRUPosition((int)lpCIS->itemID2);
    if (a >= 0 && b >= 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    if (a >= 0)
        return -1;
    if (b >= 0)
        return 1;
    return 0;
}

// Fills the separator band with the item background and draws a 2-pixel shadow line one pixel
// below its top.
void COXListBoxEx::DrawMRUSeparator(HDC dc, const RECT& rect, const OXLISTBOXITEM& record) {
    HBRUSH bg = ::CreateSolidBrush(record.clrBackground);
    ::FillRect(dc, &rect, bg);
    ::DeleteObject(bg);
    RECT line{rect.left, rect.top + 1, rect.right, rect.top + 3};
    ::FillRect(dc, &line, ::GetSysColorBrush(COLOR_BTNSHADOW));
}

// The image is drawn at the rectangle's top-left; nothing is drawn without an image list.
void COXListBoxEx::DrawItemImage(HDC dc, const RECT& rect, UINT nStyle, const OXLISTBOXITEM& record) {
    if (m_hImageList)
        ImageList_Draw(m_hImageList, record.nImageIndex, dc, rect.left, rect.top, nStyle);
}

// Draws the text transparently in the given font, else the control's font, and restores the DC
// afterward.
void COXListBoxEx::DrawItemText(HDC dc, LPCTSTR text, const RECT& rect, COLORREF colour, CFont* pFont) {
    HGDIOBJ old = nullptr;
    if (pFont && pFont->GetSafeHandle())
        old = ::SelectObject(dc, pFont->GetSafeHandle());
    else if (HFONT font = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0))
        old = ::SelectObject(dc, font);
    int mode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, colour);
    RECT rc = rect;
    ::DrawText(dc, text, -1, &rc, DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, mode);
    if (old)
        ::SelectObject(dc, old);
}

// Draws according to itemAction: a full draw or a selection change repaints background, image and
// text, while a focus change alone touches only the frame.
void COXListBoxEx::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (GetCount() == 0 || (int)lpDIS->itemID < 0 || (int)lpDIS->itemID >= GetCount())
        return;
    int index = (int)lpDIS->itemID;
    HDC dc = lpDIS->hDC;
    OXLISTBOXITEM record = DefaultItem();
    if (const _tagOXLISTBOXITEM* found = Record(index))
        record = *found;
    else
        CalcItemRects(index);
    // Layout rectangles are item-relative: move them to the item's place.
    RECT item = lpDIS->rcItem;
    bool full = (lpDIS->itemAction & ODA_DRAWENTIRE) != 0;
    // The separator is painted only on a full draw, and the item area is cut above it so highlight
    // and focus never cover it.
    if (index == m_nLastMRUIndex) {
        RECT sep{item.left, item.bottom - OXLISTBOXEX_MRU_SEPARATOR, item.right, item.bottom};
        if (full)
            DrawMRUSeparator(dc, sep, record);
        item.bottom -= OXLISTBOXEX_MRU_SEPARATOR;
    }
    RECT rcImage = Offset(record.rectImage, item.left, item.top);
    RECT rcText = Offset(record.rectText, item.left, item.top);
    bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    bool focus = (lpDIS->itemState & ODS_FOCUS) != 0;
    // With only the text highlighted, the selection colour and focus frame cover just the text
    // rectangle.
    RECT highlight = m_bHighlightOnlyText ? rcText : item;
    COLORREF back = selected ? record.clrBackgroundSelected : record.clrBackground;
    bool select = (lpDIS->itemAction & ODA_SELECT) != 0;
    if (full || select) {
        HBRUSH brush = ::CreateSolidBrush(back);
        ::FillRect(dc, &highlight, brush);
        ::DeleteObject(brush);
    } else if ((lpDIS->itemAction & ODA_FOCUS) && !focus) {
        // On losing focus, framing with the background colour paints over the old focus rectangle.
        HBRUSH brush = ::CreateSolidBrush(back);
        ::FrameRect(dc, &highlight, brush);
        ::DeleteObject(brush);
    }
    if (full || select) {
        // ILD_SELECTED tints the image only when selection is limited to the text, because then
        // the image has no selected background behind it.
        if (!EmptyRect(rcImage) && record.nImageIndex >= 0)
            DrawItemImage(dc, rcImage, ILD_TRANSPARENT | (selected && m_bHighlightOnlyText ? ILD_SELECTED : 0),
                          record);
        if (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & LBS_HASSTRINGS) {
            CString text;
            GetText(index, text);
            DrawItemText(dc, text, rcText, selected ? record.clrTextSelected : record.clrText, record.pFont);
        }
    }
    if ((full || (lpDIS->itemAction & ODA_FOCUS)) && focus)
        ::DrawFocusRect(dc, &highlight);
}

// Refreshes the item tools when the list has scrolled by any means, then relays mouse messages to
// the tooltip.
BOOL COXListBoxEx::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_ttc.GetSafeHwnd())) {
        if (GetTopIndex() != m_nLastTopIndex)
            UpdateToolTips();
        m_ttc.Activate(TRUE);
        m_ttc.RelayEvent(pMsg);
    }
    return CListBox::PreTranslateMessage(pMsg);
}

// Default creation runs first so the window exists; returning -1 makes creation fail.
LRESULT COXListBoxEx::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProc(WM_CREATE, wParam, lParam);
    m_bCreating = FALSE;
    if (result == -1 || !InitListBox())
        return -1;
    return result;
}

// MRU texts are saved before the contents are cleared, since SaveMRU reads them from the list.
LRESULT COXListBoxEx::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    if (m_bAutoSaveMRU)
        SaveMRU(OXLISTBOXEX_MRU_SECTION);
    ResetContent();
    if (::IsWindow(m_ttc.GetSafeHwnd()))
        m_ttc.DestroyWindow();
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}

// Only the area below the last item is filled, because items paint their own background. With only
// the text highlighted the whole client area is filled, since items do not paint their full width.
// Returning TRUE tells Windows the background is erased.
LRESULT COXListBoxEx::OnEraseBkgndMessage(WPARAM wParam, LPARAM) {
    HDC dc = (HDC)wParam;
    RECT client{};
    GetClientRect(&client);
    RECT fill = client;
    int count = GetCount();
    if (!m_bHighlightOnlyText && count > 0) {
        RECT last{};
        GetItemRect(count - 1, &last);
        fill.top = last.bottom;
    }
    if (fill.top < fill.bottom) {
        HBRUSH brush = ::CreateSolidBrush(m_clrBackground);
        ::FillRect(dc, &fill, brush);
        ::DeleteObject(brush);
    }
    return TRUE;
}

// Every wheel message moves the list by one item, up for a forward turn and down otherwise,
// whatever the size of the turn.
LRESULT COXListBoxEx::OnMouseWheelMessage(WPARAM wParam, LPARAM) {
    short delta = (short)HIWORD(wParam);
    SetTopIndex(std::max(0, GetTopIndex() + (delta < 1 ? 1 : -1)));
    UpdateToolTips();
    return 0;
}

// The whole-list tool follows the new client size.
LRESULT COXListBoxEx::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProc(WM_SIZE, wParam, lParam);
    if (::IsWindow(m_ttc.GetSafeHwnd())) {
        RECT rc{};
        GetClientRect(&rc);
        m_ttc.SetToolRect(this, OXLISTBOXEX_TOOLID, &rc);
    }
    UpdateToolTips();
    return result;
}

// Item tools are rebuilt once, when scrolling ends.
LRESULT COXListBoxEx::OnVScrollMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT result = DefWindowProc(WM_VSCROLL, wParam, lParam);
    if (LOWORD(wParam) == SB_ENDSCROLL)
        UpdateToolTips();
    return result;
}

LRESULT COXListBoxEx::OnShowWindowMessage(WPARAM wParam, LPARAM lParam) {
    UpdateToolTips();
    return DefWindowProc(WM_SHOWWINDOW, wParam, lParam);
}
