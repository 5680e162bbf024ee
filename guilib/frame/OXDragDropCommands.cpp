/*
 * Serialises a dragged command, tool bar button or popup menu into a packed little-endian block,
 * and parses such blocks back into a tree of items. The writer sizes the whole block first with
 * CalcMenuDragSize, then fills a zeroed global buffer of exactly that size. It gives the last item
 * of each level next = 2 and rewrites the block's final four bytes to next = 0. DragBlockReader
 * walks the block level by level and refuses any field, text or nesting that would pass the
 * block's end or the nesting limit. ReadCommandDragData ties the two ends to an OLE data object.
 */
#include "guilib/frame/OXDragDropCommands.h"

#include <algorithm>
#include <cstring>

#include "guilib/frame/OXBitmapMenu.h"
#include "guilib/frame/OXBitmapMenuOrganizer.h"
#include "platform/framework/app/WinThread.h"
#include "platform/user/Clipboard.h"

namespace {
// Command id, image index, style and next around the text and its NUL.
constexpr UINT ITEM_FIXED_BYTES = 4 + 1 + 4 + 1 + 4;

// Writes `v` least significant byte first and leaves `pos` just past the four bytes, so
// consecutive fields pack with no padding.
void Put32(BYTE*& pos, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        *pos++ = (BYTE)(v >> (8 * i));
}

}  // namespace

// Items of a bitmap menu keep their text in the record behind dwItemData. A bitmap menu item with
// no record falls back to the item's own string.
CString OXGetMenuItemText(HMENU menu, int position) {
    if (dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(menu))) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        if (GetMenuItemInfo(menu, (UINT)position, TRUE, &info) && info.dwItemData)
            return reinterpret_cast<COXItemInfo*>(info.dwItemData)->GetText();
    }
    // GetMenuString truncates longer text to fit the 512-byte buffer, keeping the NUL.
    char buffer[512] = "";
    GetMenuString(menu, (UINT)position, buffer, (int)sizeof buffer, MF_BYPOSITION);
    return buffer;
}

namespace {

// The bytes an item takes with its popup's items; 0 for a popup that would carry no items, which is
// left out of the block.
UINT ItemSize(HMENU menu, int position) {
    // For example, "Open" takes 4 text bytes plus 14 fixed bytes: 18 bytes.
    UINT size = (UINT)OXGetMenuItemText(menu, position).GetLength() + ITEM_FIXED_BYTES;
    if (GetMenuItemID(menu, position) != OX_DRAG_POPUP)
        return size;
    HMENU sub = GetSubMenu(menu, position);
    UINT items = sub ? CalcMenuDragSize(sub) : 0;
    // A popup whose items all drop out counts 0 here. It is then skipped both by the size sum and
    // by WriteMenuDragItems, so the two always agree.
    return items ? size + items : 0;
}

// Reads a block without passing its end.
class DragBlockReader {
public:
    DragBlockReader(const BYTE* data, SIZE_T size) : m_data(data), m_size(size) {}

    // One level of items; `ended` when an item closed the whole block.
    bool Level(std::vector<OXCommandDragItem>& items, int depth, bool& ended) {
        // Each pass reads one item in block order. A popup's children are read by the nested call
        // before the item itself is appended.
        for (;;) {
            OXCommandDragItem item;
            int32_t image;
            uint32_t id, next;
            if (!U32(id) || !Text(item.sText) || !U32(reinterpret_cast<uint32_t&>(image)) || !Byte(item.nStyle) ||
                !U32(next))
                return false;
            // Only 0, 1 and 2 are valid next values; anything higher means the data is not this
            // format.
            if (next > OX_DRAG_NEXT_LAST_OF_LEVEL)
                return false;
            item.nCommandID = id;
            item.nImageIndex = image;
            item.dwNext = next;
            // A popup with next = 0 ends the block and has no children. Any other popup is
            // followed by its own level. Example: top popup next = 2, child A next = 1, child B
            // next = 0 yields one item holding A and B, with `ended` set by B.
            if (id == OX_DRAG_POPUP && next != OX_DRAG_NEXT_LAST_OF_BLOCK) {
                if (depth >= OX_DRAG_MAX_NESTING || !Level(item.items, depth + 1, ended))
                    return false;
            }
            items.push_back(std::move(item));
            // Once an inner level hit the block's end, every enclosing level returns at once as
            // well.
            if (ended || next == OX_DRAG_NEXT_LAST_OF_BLOCK) {
                ended = true;
                return true;
            }
            if (next == OX_DRAG_NEXT_LAST_OF_LEVEL)
                return true;
        }
    }

private:
    bool U32(uint32_t& v) {
        // m_pos never passes m_size, because each reader checks the remaining length first, so the
        // subtraction cannot wrap.
        if (m_size - m_pos < 4)
            return false;
        v = (uint32_t)m_data[m_pos] | (uint32_t)m_data[m_pos + 1] << 8 | (uint32_t)m_data[m_pos + 2] << 16 |
            (uint32_t)m_data[m_pos + 3] << 24;
        m_pos += 4;
        return true;
    }
    bool Byte(BYTE& v) {
        if (m_pos >= m_size)
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool Text(CString& v) {
        // The NUL must lie inside the block; an unterminated text fails instead of reading past
        // the end.
        const void* nul = std::memchr(m_data + m_pos, 0, m_size - m_pos);
        if (!nul)
            return false;
        SIZE_T length = (SIZE_T)(static_cast<const BYTE*>(nul) - (m_data + m_pos));
        v = CString(reinterpret_cast<const char*>(m_data + m_pos), (int)length);
        m_pos += length + 1;
        return true;
    }

    const BYTE* m_data;
    SIZE_T m_size;
    SIZE_T m_pos = 0;
};
}  // namespace

// Registered once, on first call, and cached in the function-local static.
CLIPFORMAT GetCommandDragFormat() {
    static const CLIPFORMAT format = (CLIPFORMAT)RegisterClipboardFormat("KVX_Command_Button");
    return format;
}

// The next field is written as 1; callers rewrite the last four bytes afterwards when the item
// ends a level or the block.
void WriteCommandDragItem(BYTE*& pos, LPCTSTR text, int imageIndex, UINT commandID, BYTE style) {
    Put32(pos, commandID);
    size_t length = text ? std::strlen(text) : 0;
    if (length)
        std::memcpy(pos, text, length);
    pos += length;
    *pos++ = 0;
    Put32(pos, (uint32_t)imageIndex);
    *pos++ = style;
    Put32(pos, OX_DRAG_NEXT_SIBLING);
}

UINT CalcMenuDragSize(HMENU menu) {
    UINT size = 0;
    int count = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i)
        size += ItemSize(menu, i);
    return size;
}

void WriteMenuDragItems(BYTE*& pos, HMENU menu) {
    int count = menu ? GetMenuItemCount(menu) : 0;
    // First pass: marks which items produce bytes and finds the last of them, so that the level's
    // terminator lands on a written item.
    std::vector<bool> written((size_t)std::max(count, 0));
    int last = -1;
    for (int i = 0; i < count; ++i)
        if ((written[(size_t)i] = ItemSize(menu, i) != 0))
            last = i;
    for (int i = 0; i <= last; ++i) {
        if (!written[(size_t)i])
            continue;
        UINT id = GetMenuItemID(menu, i);
        // Separators are sent with command id 0. Popups keep their id so that the reader expects
        // children.
        if (id != OX_DRAG_POPUP && (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR))
            id = 0;
        WriteCommandDragItem(pos, OXGetMenuItemText(menu, i), -1, id, 0);
        if (i == last) {
            // `pos` already sits past the item, so its next field is the preceding four bytes.
            BYTE* next = pos - 4;
            Put32(next, OX_DRAG_NEXT_LAST_OF_LEVEL);
        }
        // Children follow their popup immediately, after the popup's next field, matching the
        // reader's order.
        if (id == OX_DRAG_POPUP)
            WriteMenuDragItems(pos, GetSubMenu(menu, i));
    }
}

// The size is computed before writing and must match byte for byte. The final Put32 targets start
// + size - 4, which is the next field of the last item written.
COleDataSource* CreateCommandDataSource(LPCTSTR text, int imageIndex, UINT commandID, BYTE style, HMENU popup) {
    size_t size = (text ? std::strlen(text) : 0) + ITEM_FIXED_BYTES;
    if (popup)
        size += CalcMenuDragSize(popup);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    BYTE* start = static_cast<BYTE*>(GlobalLock(block));
    if (!start) {
        GlobalFree(block);
        return nullptr;
    }
    // Popups carry no image; commands passed with -1 take the index the organizer records for that
    // command, if any.
    if (commandID != OX_DRAG_POPUP && imageIndex == -1) {
        CWnd* main = AfxGetMainWnd();
        COXBitmapMenuOrganizer* organizer = main ? COXBitmapMenuOrganizer::FindOrganizer(main->m_hWnd) : nullptr;
        if (COXImageInfo* image = organizer ? organizer->GetImageInfo(commandID) : nullptr)
            imageIndex = image->index;
    }
    BYTE* pos = start;
    WriteCommandDragItem(pos, text, imageIndex, commandID, style);
    if (popup) {
        // Marks the dragged item as last of its level, so a reader expects its children. With an
        // empty popup nothing follows, and the next step overwrites this with 0.
        BYTE* next = pos - 4;
        Put32(next, OX_DRAG_NEXT_LAST_OF_LEVEL);
        WriteMenuDragItems(pos, popup);
    }
    BYTE* last = start + size - 4;
    Put32(last, OX_DRAG_NEXT_LAST_OF_BLOCK);
    GlobalUnlock(block);
    auto* source = new COleDataSource;
    source->CacheGlobalData(CommandDragFormat, block);
    return source;
}

DROPEFFECT StartCommandDragDrop(COleDataSource* dataSource, COleDropSource* dropSource) {
    return dataSource ? dataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, dropSource)
                      : DROPEFFECT_NONE;
}

BOOL ParseCommandDragData(const BYTE* data, SIZE_T size, std::vector<OXCommandDragItem>& items) {
    if (!data)
        return FALSE;
    std::vector<OXCommandDragItem> read;
    bool ended = false;
    DragBlockReader reader(data, size);
    if (!reader.Level(read, 0, ended))
        return FALSE;
    items = std::move(read);
    return TRUE;
}

BOOL ParseCommandDragData(HGLOBAL block, std::vector<OXCommandDragItem>& items) {
    const BYTE* data = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
    if (!data)
        return FALSE;
    BOOL ok = ParseCommandDragData(data, GlobalSize(block), items);
    GlobalUnlock(block);
    return ok;
}

BOOL ReadCommandDragData(COleDataObject* dataObject, std::vector<OXCommandDragItem>* items) {
    if (!dataObject || !dataObject->IsDataAvailable(CommandDragFormat))
        return FALSE;
    // GetGlobalData hands back a copy that this function frees after parsing; `items` changes only
    // when the parse succeeded.
    HGLOBAL block = dataObject->GetGlobalData(CommandDragFormat);
    std::vector<OXCommandDragItem> read;
    BOOL ok = ParseCommandDragData(block, read);
    if (block)
        GlobalFree(block);
    if (ok && items)
        *items = std::move(read);
    return ok;
}
