// Customisation of a bitmap menu: selection, insert mark, context menu, dragging items out, dropping
// commands in, the default edits and the tool window that shows the menu meanwhile.
#include <algorithm>

#include "guilib/controls/OXLibraryResources.h"
#include "guilib/frame/OXBitmapMenuOrganizer.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "guilib/frame/OXDragDropCommands.h"
#include "platform/framework/app/WinThread.h"
#include "platform/user/Resources.h"

namespace {
// The texts of the context menu's commands, in the order of their ids.
CString CustomizeText(UINT command) {
    // Maps a context-menu command to its string resource by offset: the command's distance from
    // ID_OX_CUSTOMIZE_DELETE is added to IDS_OX_CUSTOMIZE_DELETE, so both id ranges must keep the
    // same order. The text is read from the library's resource module into a 128-byte buffer, and
    // a failed load leaves the buffer empty.
    char text[128] = "";
    ::LoadString(OXGetLibraryResourceHandle(), IDS_OX_CUSTOMIZE_DELETE + (command - ID_OX_CUSTOMIZE_DELETE), text,
                 (int)sizeof text);
    return text;
}

// Finds the organizer attached to the application's main window. It returns null when there is no
// main window or no organizer for it, and every caller then skips the organizer's part.
COXBitmapMenuOrganizer* MainOrganizer() {
    CWnd* main = AfxGetMainWnd();
    return main ? COXBitmapMenuOrganizer::FindOrganizer(main->m_hWnd) : nullptr;
}

// True only for an in-range position whose item has the separator state and no submenu. Positions
// out of range, such as -1 or one past the end, count as not a separator, and the context menu's
// neighbour checks rely on this.
BOOL IsSeparatorAt(HMENU menu, int position) {
    return position >= 0 && position < ::GetMenuItemCount(menu) &&
           (::GetMenuState(menu, (UINT)position, MF_BYPOSITION) & MF_SEPARATOR) && !::GetSubMenu(menu, position);
}
}  // namespace

// Breaks the link in both directions: the tool window stops showing this menu and hides, and then
// this menu drops its pointer to the window.
void COXBitmapMenu::DetachPopupWnd() {
    if (m_pPopupWnd)
        m_pPopupWnd->ForgetMenu(this);
    m_pPopupWnd = nullptr;
}

// Invalidates one item's rectangle in the tool window so that the item is redrawn. Positions
// outside the laid-out rectangles, such as -1 for no selection, are ignored, and so is a menu that
// has no live window.
void COXBitmapMenu::RepaintItem(int position) {
    if (!m_pPopupWnd || !::IsWindow(m_pPopupWnd->m_hWnd))
        return;
    const std::vector<RECT>& rects = m_pPopupWnd->GetItemRects();
    if (position >= 0 && position < (int)rects.size())
        ::InvalidateRect(m_pPopupWnd->m_hWnd, &rects[(size_t)position], TRUE);
}

// Sends OX_CUSTOMIZE_NOTIFY as WM_NOTIFY to the notify owner, or to the main window when no owner
// is set, and returns the receiver's answer. Callers treat a nonzero answer as handled and then
// skip their default edit. When there is no valid window the answer is 0, so the default edit goes
// ahead.
LRESULT COXBitmapMenu::NotifyCustomize(UINT value) {
    HWND owner = m_hNotifyOwner;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    if (!owner || !::IsWindow(owner))
        return 0;
    NMBMCUSTOMIZE record{};
    record.nmhdr.hwndFrom = m_pPopupWnd ? m_pPopupWnd->m_hWnd : nullptr;
    record.nmhdr.idFrom = (UINT_PTR)::GetDlgCtrlID(owner);
    record.nmhdr.code = OX_CUSTOMIZE_NOTIFY;
    record.nCustomizeEventID = value;
    return ::SendMessage(owner, WM_NOTIFY, record.nmhdr.idFrom, (LPARAM)&record);
}

// Repaints both the old and the new item so that the selection highlight moves, then notifies. It
// returns the previous position so that callers can restore it.
int COXBitmapMenu::SetCustomizeSelection(int position) {
    int old = m_nCustomizedItem;
    m_nCustomizedItem = position;
    RepaintItem(old);
    RepaintItem(position);
    NotifyCustomize(OX_CUSTOMIZE_SELECTION_CHANGED);
    return old;
}

// A mark at position p lies on the border between items p-1 and p, so both neighbours of the old
// mark and of the new mark are repainted. For example, moving the mark from 2 to 5 repaints items
// 1, 2, 4 and 5, and RepaintItem drops any of these that are out of range.
int COXBitmapMenu::SetInsertMark(int position) {
    int old = m_nInsertMark;
    m_nInsertMark = position;
    for (int p : {old - 1, old, position - 1, position})
        RepaintItem(p);
    NotifyCustomize(OX_CUSTOMIZE_INSERT_MARK_CHANGED);
    return old;
}

// Returns FALSE when there is no menu, when the position is out of range, and for the id ranges
// checked below.
BOOL COXBitmapMenu::IsItemCustomizable(int position) const {
    if (!m_hMenu || position < 0 || position >= ::GetMenuItemCount(m_hMenu))
        return FALSE;
    UINT id = ::GetMenuItemID(m_hMenu, position);
    // Items whose ids fall in this fixed range are never customizable.
    if (id >= 57616 && id <= 57631)
        return FALSE;
    // An id at 0xFF00 or above is refused unless the item opens a submenu. For submenu items
    // GetMenuItemID gives (UINT)-1, and that value passes this test.
    return !(id >= 0xFF00 && id != (UINT)-1 && !::GetSubMenu(m_hMenu, position));
}

// Builds the context menu for one item, and the caller owns the returned menu and must destroy it.
// It returns null for an item that is not customizable, and a separator gets only the delete
// command.
HMENU COXBitmapMenu::CreateCustomizeContextMenu(int position) {
    if (!IsItemCustomizable(position))
        return nullptr;
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, ID_OX_CUSTOMIZE_DELETE, CustomizeText(ID_OX_CUSTOMIZE_DELETE));
    if (IsSeparatorAt(m_hMenu, position))
        return popup;
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(popup, MF_STRING, ID_OX_CUSTOMIZE_APPEARANCE, CustomizeText(ID_OX_CUSTOMIZE_APPEARANCE));
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    // The recently-used entry is added only when the main organizer shows only recently used
    // items. The entry is checked when the item is currently marked as recently used.
    COXBitmapMenuOrganizer* organizer = MainOrganizer();
    if (organizer && organizer->GetShowOnlyRecentlyUsed()) {
        BOOL used = organizer->IsRecentlyUsed(this, position);
        ::AppendMenu(popup, MF_STRING | (used ? MF_CHECKED : 0), ID_OX_CUSTOMIZE_RECENTLY_USED,
                     CustomizeText(ID_OX_CUSTOMIZE_RECENTLY_USED));
        ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    // Separator-before is enabled only when the item is not first and the item before it is not a
    // separator. Separator-after likewise needs a following item that is not a separator. For the
    // last of 4 items (position 3), the test 3 < 3 is false, so separator-after is grayed.
    int count = ::GetMenuItemCount(m_hMenu);
    BOOL before = position > 0 && !IsSeparatorAt(m_hMenu, position - 1);
    BOOL after = position < count - 1 && !IsSeparatorAt(m_hMenu, position + 1);
    ::AppendMenu(popup, MF_STRING | (before ? 0 : MF_GRAYED), ID_OX_CUSTOMIZE_SEPARATOR_BEFORE,
                 CustomizeText(ID_OX_CUSTOMIZE_SEPARATOR_BEFORE));
    ::AppendMenu(popup, MF_STRING | (after ? 0 : MF_GRAYED), ID_OX_CUSTOMIZE_SEPARATOR_AFTER,
                 CustomizeText(ID_OX_CUSTOMIZE_SEPARATOR_AFTER));
    return popup;
}

// Shows the menu at screen point (x, y) with the tool window as its owner, so the chosen command
// arrives there as WM_COMMAND and is routed to the On... handlers. The menu is destroyed once
// tracking returns, and the call returns FALSE when no menu could be built.
BOOL COXBitmapMenu::ShowCustomizeContextMenu(int position, int x, int y) {
    HMENU popup = CreateCustomizeContextMenu(position);
    if (!popup)
        return FALSE;
    HWND owner = m_pPopupWnd ? m_pPopupWnd->m_hWnd : nullptr;
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    ::DestroyMenu(popup);
    return TRUE;
}

// The single drop source member is reused for every drag, and its owner is set again each time.
COXSHBDropSource* COXBitmapMenu::GetDropSource(CWnd* owner) {
    m_dropSource.SetOwner(owner);
    return &m_dropSource;
}

void COXBitmapMenu::BeginDragItem(int position) {
    // Draggability first, so that a refused item leaves no drag-out mark behind.
    if (!IsItemCustomizable(position))
        return;
    // Marks that a drag-out is running, before the submenu window is hidden and before the drag
    // starts. Each exit below clears the mark again.
    m_bDraggingOut = TRUE;
    // If this item's submenu is showing in its own tool window, that window is hidden first so it
    // does not stay on screen while its item is dragged away.
    HMENU submenu = ::GetSubMenu(m_hMenu, position);
    if (auto* sub = submenu ? dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(submenu)) : nullptr)
        if (COXBitmapMenuPopupWnd* peer = sub->GetPopupWnd(); peer && ::IsWindowVisible(peer->m_hWnd))
            peer->Hide();
    // The dragged text comes from the item's stored info, or otherwise from the menu string
    // itself, which is read into a 512-byte buffer.
    COXItemInfo* info = ItemInfoAt(position);
    CString text = info ? info->GetText() : CString();
    if (!info) {
        char buffer[512] = "";
        ::GetMenuString(m_hMenu, (UINT)position, buffer, (int)sizeof buffer, MF_BYPOSITION);
        text = buffer;
    }
    COXImageInfo* image = info ? info->GetImageInfo() : nullptr;
    // Only a non-default image is carried in the drag data, and -1 means no image.
    int imageIndex = image && !image->defaultImage ? image->index : -1;
    // A submenu item is carried by its handle with id (UINT)-1, and a command item is carried by
    // its id.
    UINT id = submenu ? (UINT)-1 : ::GetMenuItemID(m_hMenu, position);
    COleDataSource* source = CreateCommandDataSource(text, imageIndex, id, 0, submenu);
    if (!source) {
        m_bDraggingOut = FALSE;
        return;
    }
    // OnDragEnter sets m_bDragOver and OnDragLeave clears it, so after the drag it shows whether
    // the pointer was last over this menu's window.
    m_bDragOver = TRUE;
    m_nDraggedItem = position;
    DROPEFFECT effect = StartCommandDragDrop(source, GetDropSource(m_pPopupWnd));
    // The item is removed when the target moved it. It is also removed when the drag ended with no
    // effect, the left button up and the pointer outside this menu, which means it was dropped off
    // the menu. A copy (Ctrl held) keeps the item, and a nonzero notify answer takes over the
    // removal. OnDrop may have shifted m_nDraggedItem in the meantime.
    if (effect == DROPEFFECT_MOVE ||
        (effect == DROPEFFECT_NONE && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !m_bDragOver)) {
        if (!NotifyCustomize(OX_CUSTOMIZE_ITEM_DRAGGED_OFF) && m_nDraggedItem >= 0) {
            ::DeleteMenu(m_hMenu, (UINT)m_nDraggedItem, MF_BYPOSITION);
            m_nCustomizedItem = -1;
            RecalcLayout();
        }
    }
    // These are reset after every outcome, and the data source is deleted only after
    // StartCommandDragDrop has returned.
    m_nDraggedItem = -1;
    delete source;
    m_bDraggingOut = FALSE;
}

// Refuses the drag unless the menu is customizing. Otherwise it marks the pointer as over this
// menu and handles the enter like a move.
DROPEFFECT COXBitmapMenu::OnDragEnter(COleDataObject* data, DWORD keyState, POINT point) {
    if (!IsCustomizing())
        return DROPEFFECT_NONE;
    m_bDragOver = TRUE;
    return OnDragOver(data, keyState, point);
}

// Anything that is not command drag data is refused. HitTest's upper flag tells which half of the
// item the pointer is over: the upper half of item 3 gives mark 3, the lower half gives mark 4,
// and no item gives -1. Ctrl gives a copy and anything else a move.
DROPEFFECT COXBitmapMenu::OnDragOver(COleDataObject* data, DWORD keyState, POINT point) {
    if (!IsCustomizing() || !ReadCommandDragData(data))
        return DROPEFFECT_NONE;
    BOOL upper = FALSE;
    int position = HitTest(point, &upper);
    int mark = position < 0 ? -1 : upper ? position : position + 1;
    if (mark != m_nInsertMark)
        SetInsertMark(mark);
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Clears the mark and records that the pointer left the window, which BeginDragItem reads when its
// drag ends.
void COXBitmapMenu::OnDragLeave() {
    if (m_nInsertMark != -1)
        SetInsertMark(-1);
    m_bDragOver = FALSE;
}

// Accepts only copy or move drops. Without an insert mark the drop is refused unless the menu is
// empty, where -1 as the position makes InsertMenu append.
BOOL COXBitmapMenu::OnDrop(COleDataObject* data, DROPEFFECT effect, POINT) {
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE)
        return FALSE;
    int mark = m_nInsertMark;
    if (mark == -1 && ::GetMenuItemCount(m_hMenu) > 0)
        return FALSE;
    std::vector<OXCommandDragItem> items;
    if (!ReadCommandDragData(data, &items))
        return FALSE;
    // The notify receiver may insert the items itself by answering nonzero.
    if (!NotifyCustomize(OX_CUSTOMIZE_DROP))
        InsertDragData(items, m_hMenu, mark);
    // When this menu is also the drag source, an insert at or before the selected item pushes the
    // dragged item down, so the dragged and selected positions are advanced. Otherwise
    // BeginDragItem would delete the wrong item. For example, dragging item 2 and dropping at mark
    // 1 leaves it at 3.
    if (m_bDraggingOut && mark >= 0 && m_nCustomizedItem >= mark) {
        ++m_nDraggedItem;
        ++m_nCustomizedItem;
    }
    SetInsertMark(-1);
    return TRUE;
}

// Inserts the items in order, advancing position after each so they keep their order. Position -1
// appends each item and stays -1. Popups are built recursively into a new menu, which the
// organizer is given to keep. A command item with empty text takes the string resource of its id,
// from just after the first newline or the whole string if there is none, so "Open a file\nOpen"
// gives "Open".
void COXBitmapMenu::InsertDragData(const std::vector<OXCommandDragItem>& items, HMENU target, int position) {
    COXBitmapMenuOrganizer* organizer = MainOrganizer();
    for (const OXCommandDragItem& item : items) {
        CString text = item.sText;
        if (text.IsEmpty() && !item.IsPopup() && item.nCommandID > 0) {
            char buffer[512] = "";
            ::LoadString(nullptr, item.nCommandID, buffer, (int)sizeof buffer);
            CString entry = buffer;
            int newline = entry.Find('\n');
            text = newline >= 0 ? entry.Mid(newline + 1) : entry;
        }
        UINT at = (UINT)position;
        if (item.IsPopup()) {
            HMENU popup = ::CreatePopupMenu();
            if (organizer)
                organizer->KeepCreatedMenu(popup);
            if (!item.items.empty())
                InsertDragData(item.items, popup, 0);
            ::InsertMenu(target, at, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup, text);
        } else if (item.IsSeparator()) {
            ::InsertMenu(target, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        } else {
            ::InsertMenu(target, at, MF_BYPOSITION | MF_STRING, item.nCommandID, text);
        }
        if (position >= 0)
            ++position;
    }
    // A target that is not a permanent bitmap menu is passed to the organizer as a popup being
    // initialised. A target that is a bitmap menu only needs its layout redone.
    if (organizer && !dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(target)))
        organizer->OnInitMenuPopup(CMenu::FromHandle(target), 0, FALSE);
    if (auto* menu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(target)))
        menu->RecalcLayout();
}

// Deletes the selected item unless the notify receiver handled the command or nothing is selected.
// The selection is then cleared, because the item at that position has changed.
void COXBitmapMenu::OnDeleteItem() {
    int selected = m_nCustomizedItem;
    if (NotifyCustomize(ID_OX_CUSTOMIZE_DELETE) || selected < 0)
        return;
    ::DeleteMenu(m_hMenu, (UINT)selected, MF_BYPOSITION);
    m_nCustomizedItem = -1;
    RecalcLayout();
}

void COXBitmapMenu::OnAppearance() { NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE); }

// The separator is inserted at the item's own position and pushes the item down one, so the
// selection follows it to selected + 1.
void COXBitmapMenu::OnSeparatorBefore() {
    int selected = m_nCustomizedItem;
    if (NotifyCustomize(ID_OX_CUSTOMIZE_SEPARATOR_BEFORE) || selected < 0)
        return;
    ::InsertMenu(m_hMenu, (UINT)selected, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    m_nCustomizedItem = selected + 1;
    RecalcLayout();
}

// The separator is inserted after the item, so the selection keeps its position.
void COXBitmapMenu::OnSeparatorAfter() {
    int selected = m_nCustomizedItem;
    if (NotifyCustomize(ID_OX_CUSTOMIZE_SEPARATOR_AFTER) || selected < 0)
        return;
    ::InsertMenu(m_hMenu, (UINT)(selected + 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    RecalcLayout();
}

// Toggles the recently-used mark of the selected item: a submenu by its handle, a command by its
// id. Nothing happens without an organizer.
void COXBitmapMenu::OnRecentlyUsed() {
    int selected = m_nCustomizedItem;
    if (NotifyCustomize(ID_OX_CUSTOMIZE_RECENTLY_USED) || selected < 0)
        return;
    COXBitmapMenuOrganizer* organizer = MainOrganizer();
    if (!organizer)
        return;
    if (HMENU sub = ::GetSubMenu(m_hMenu, selected)) {
        if (organizer->IsPopupRecentlyUsed(sub))
            organizer->ExcludePopupFromRecentlyUsed(sub);
        else
            organizer->AddPopupToRecentlyUsed(sub);
    } else {
        UINT id = ::GetMenuItemID(m_hMenu, selected);
        if (organizer->IsCommandRecentlyUsed(id))
            organizer->ExcludeFromRecentlyUsed(id);
        else
            organizer->AddToRecentlyUsed(id);
    }
    RecalcLayout();
}

// Has the organizer convert the menu again after an edit, then lays out the tool window again so
// its size and item rectangles match the items now in the menu.
void COXBitmapMenu::RecalcLayout() {
    if (COXBitmapMenuOrganizer* organizer = MainOrganizer())
        organizer->ConvertMenu(this, FALSE);
    if (m_pPopupWnd)
        m_pPopupWnd->RecalcLayout();
}

// ---- the tool window ----

namespace {
const char kPopupWndClass[] = "OXBitmapMenuPopupWnd";
}

// Unlinks the menu only if it still points at this window, then destroys the window if one was
// created.
COXBitmapMenuPopupWnd::~COXBitmapMenuPopupWnd() {
    if (m_pBitmapMenu && m_pBitmapMenu->GetPopupWnd() == this)
        m_pBitmapMenu->SetPopupWnd(nullptr);
    if (m_hWnd)
        DestroyWindow();
}

// Only the menu currently shown is forgotten, and calls for any other menu are ignored.
void COXBitmapMenuPopupWnd::ForgetMenu(COXBitmapMenu* menu) {
    if (m_pBitmapMenu == menu) {
        m_pBitmapMenu = nullptr;
        if (m_hWnd)
            ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

// Replaces any earlier font with the system's current menu font. It is called on every show and on
// setting changes.
void COXBitmapMenuPopupWnd::CreateMenuFont() {
    if (m_font.GetSafeHandle())
        m_font.DeleteObject();
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    m_font.CreateFontIndirect(&metrics.lfMenuFont);
}

// Shows a menu in this window, first unlinking a previous menu that still points here. The window
// is created on the first call with a 50 by 18 placeholder size. The menu's drop target is moved
// to this window, customizing is switched on and the owner becomes the notify receiver. The layout
// is then measured before the window is positioned and shown without activation.
BOOL COXBitmapMenuPopupWnd::TrackPopupMenu(COXBitmapMenu* menu, UINT flags, int x, int y, CWnd* owner) {
    if (!menu)
        return FALSE;
    if (m_pBitmapMenu && m_pBitmapMenu != menu && m_pBitmapMenu->GetPopupWnd() == this)
        m_pBitmapMenu->SetPopupWnd(nullptr);
    m_pBitmapMenu = menu;
    menu->SetPopupWnd(this);
    if (!m_hWnd) {
        // The static initialiser registers the window class only once per process, however many
        // windows are created.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.style = CS_DBLCLKS | CS_SAVEBITS;
            wc.lpfnWndProc = ::DefWindowProc;
            wc.hbrBackground = ::GetSysColorBrush(COLOR_3DFACE);
            wc.lpszClassName = kPopupWndClass;
            return ::RegisterClass(&wc) != 0;
        }();
        (void)registered;
        if (!CreateEx(WS_EX_DLGMODALFRAME, kPopupWndClass, "", WS_POPUP, RECT{0, 0, 50, 18},
                      owner, 0))
            return FALSE;
    }
    // Revoking first moves the drop target from wherever it was registered before to this window.
    menu->GetDropTarget()->Revoke();
    menu->GetDropTarget()->Register(this);
    if (!menu->IsCustomizing())
        menu->SetCustomizing(TRUE);
    menu->SetNotifyOwner(owner ? owner->m_hWnd : nullptr);
    menu->SetCustomizableInWindow(TRUE);
    CreateMenuFont();
    // The extents are computed before CalcLayout measures the items, the same order RecalcLayout
    // uses.
    menu->CalcExtents();
    CalcLayout(flags, x, y);
    ::SetWindowPos(m_hWnd, HWND_TOP, m_rectWindow.left, m_rectWindow.top, m_rectWindow.right - m_rectWindow.left,
                   m_rectWindow.bottom - m_rectWindow.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return TRUE;
}

// While the menu is dragging out, the link is kept so the drag can finish, and only the window is
// hidden. Otherwise the selection is cleared and both links are dropped.
void COXBitmapMenuPopupWnd::Hide() {
    if (m_pBitmapMenu && !m_pBitmapMenu->IsDraggingOut()) {
        if (m_pBitmapMenu->GetCustomizeSelection() != -1)
            m_pBitmapMenu->SetCustomizeSelection(-1);
        m_pBitmapMenu->SetPopupWnd(nullptr);
        m_pBitmapMenu = nullptr;
    }
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
}

// Lays out again with left alignment at the current client origin, so the top-left corner stays in
// place while the size changes. A hidden window only gets its rectangles updated.
void COXBitmapMenuPopupWnd::RecalcLayout() {
    if (!m_pBitmapMenu || !m_hWnd)
        return;
    m_pBitmapMenu->CalcExtents();
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    CalcLayout(0, origin.x, origin.y);
    if (!::IsWindowVisible(m_hWnd))
        return;
    ::SetWindowPos(m_hWnd, nullptr, m_rectWindow.left, m_rectWindow.top, m_rectWindow.right - m_rectWindow.left,
                   m_rectWindow.bottom - m_rectWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

// Stacks the items top to bottom: each is measured through the menu's MeasureItem and gets a
// rectangle starting at the running height. Heights 20, 20 and 8 give tops 0, 20 and 40 and a
// total height of 48. Every rectangle is then widened to the widest item. An empty menu, or a zero
// width or height, falls back to 50 by 18.
void COXBitmapMenuPopupWnd::CalcLayout(UINT flags, int x, int y) {
    m_itemRects.clear();
    int width = 0, height = 0;
    int count = m_pBitmapMenu ? m_pBitmapMenu->GetMenuItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU;
        ::GetMenuItemInfo(m_pBitmapMenu->m_hMenu, (UINT)i, TRUE, &info);
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        // A submenu item is measured with id (UINT)-1, matching what GetMenuItemID reports for it.
        measure.itemID = info.hSubMenu ? (UINT)-1 : info.wID;
        measure.itemData = info.dwItemData;
        m_pBitmapMenu->MeasureItem(&measure);
        m_itemRects.push_back(RECT{0, height, (int)measure.itemWidth, height + (int)measure.itemHeight});
        width = std::max(width, (int)measure.itemWidth);
        height += (int)measure.itemHeight;
    }
    if (count == 0 || width == 0 || height == 0) {
        width = 50;
        height = 18;
    }
    // x becomes the left edge, the centre or the right edge of the client area according to the
    // alignment flags, and y is its top. For a width of 100 and x of 300, centre alignment gives a
    // left edge of 250.
    int left = flags & TPM_RIGHTALIGN ? x - width : flags & TPM_CENTERALIGN ? x - width / 2 : x;
    RECT client{left, y, left + width, y + height};
    RECT window = client;
    if (m_hWnd)
        CalcWindowRect(&window);
    // The client area keeps its place; the border goes around it.
    m_rectWindow = window;
    for (RECT& r : m_itemRects)
        r.right = width;
}

// Returns the index of the item under a client point, or -1 when the point is over no item, which
// SetCustomizeSelection takes as no selection.
int COXBitmapMenuPopupWnd::ItemAt(POINT point) const {
    for (size_t i = 0; i < m_itemRects.size(); ++i)
        if (::PtInRect(&m_itemRects[i], point))
            return (int)i;
    return -1;
}

// Draws each laid-out item through the menu's owner-draw DrawItem, using the same id rule as
// CalcLayout and passing only the grayed state.
void COXBitmapMenuPopupWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (m_pBitmapMenu) {
        HGDIOBJ oldFont = ::SelectObject(dc, m_font.GetSafeHandle());
        ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
        for (size_t i = 0; i < m_itemRects.size(); ++i) {
            MENUITEMINFO info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_ID | MIIM_DATA | MIIM_SUBMENU | MIIM_STATE;
            ::GetMenuItemInfo(m_pBitmapMenu->m_hMenu, (UINT)i, TRUE, &info);
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_MENU;
            draw.itemID = info.hSubMenu ? (UINT)-1 : info.wID;
            draw.itemData = info.dwItemData;
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (info.fState & MFS_GRAYED) ? ODS_GRAYED : 0;
            draw.hDC = dc;
            draw.rcItem = m_itemRects[i];
            m_pBitmapMenu->DrawItem(&draw);
        }
        ::SelectObject(dc, oldFont);
    }
    ::EndPaint(m_hWnd, &ps);
}

// Entering is handled the same way as moving over the window.
LRESULT COXBitmapMenuPopupWnd::OnDragEnter(WPARAM, LPARAM lParam) { return OnDragOver(0, lParam); }

// The SHBDTM messages carry a SHBDROPTARGETACTION in lParam. The chosen effect is written back
// into it and 1 is returned to say it was handled, or 0 when the menu is not customizable here.
LRESULT COXBitmapMenuPopupWnd::OnDragOver(WPARAM, LPARAM lParam) {
    auto* action = reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
    if (!Customizable() || !action)
        return 0;
    action->result = m_pBitmapMenu->OnDragOver(action->pDataObject, action->dwKeyState, action->point);
    return 1;
}

LRESULT COXBitmapMenuPopupWnd::OnDragLeave(WPARAM, LPARAM) {
    if (Customizable())
        m_pBitmapMenu->OnDragLeave();
    return 0;
}

LRESULT COXBitmapMenuPopupWnd::OnDrop(WPARAM, LPARAM lParam) {
    auto* action = reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
    if (!Customizable() || !action)
        return 0;
    action->result = m_pBitmapMenu->OnDrop(action->pDataObject, action->dropEffect, action->point);
    return 1;
}

LRESULT COXBitmapMenuPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    // Clicks never activate the tool window, so the owner keeps its activation.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_SETTINGCHANGE:
        CreateMenuFont();
        RecalcLayout();
        break;
    // A press selects the item under the pointer and starts the 200 ms hold timer. Another press
    // while the timer runs is ignored.
    case WM_LBUTTONDOWN:
        if (Customizable() && !m_nTimerID) {
            m_pBitmapMenu->SetCustomizeSelection(ItemAt(point));
            m_nTimerID = ::SetTimer(m_hWnd, OX_POPUPWND_DRAG_TIMER, 200, nullptr);
        }
        return 0;
    // If the left button is still down when the hold time ends, the selected item is dragged out.
    case WM_TIMER:
        if (wParam == OX_POPUPWND_DRAG_TIMER) {
            ::KillTimer(m_hWnd, OX_POPUPWND_DRAG_TIMER);
            m_nTimerID = 0;
            if (::IsWindow(m_hWnd) && Customizable() && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000))
                m_pBitmapMenu->BeginDragItem(m_pBitmapMenu->GetCustomizeSelection());
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        // Let go before the hold time, the press was a click: no drag, whatever is pressed later.
        if (m_nTimerID && (message == WM_LBUTTONUP || !(wParam & MK_LBUTTON))) {
            ::KillTimer(m_hWnd, OX_POPUPWND_DRAG_TIMER);
            m_nTimerID = 0;
        }
        return 0;
    // Right and middle presses only move the selection.
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (Customizable())
            m_pBitmapMenu->SetCustomizeSelection(ItemAt(point));
        return 0;
    // On release, the context menu for the selection opens at the pointer's screen position.
    case WM_RBUTTONUP:
        if (Customizable() && m_pBitmapMenu->GetCustomizeSelection() >= 0) {
            ::ClientToScreen(m_hWnd, &point);
            m_pBitmapMenu->ShowCustomizeContextMenu(m_pBitmapMenu->GetCustomizeSelection(), point.x, point.y);
        }
        return 0;
    // Commands from the context menu go to the menu's handlers, and any other command falls
    // through to the default procedure.
    case WM_COMMAND:
        if (m_pBitmapMenu) {
            switch (LOWORD(wParam)) {
            case ID_OX_CUSTOMIZE_DELETE: m_pBitmapMenu->OnDeleteItem(); return 0;
            case ID_OX_CUSTOMIZE_APPEARANCE: m_pBitmapMenu->OnAppearance(); return 0;
            case ID_OX_CUSTOMIZE_SEPARATOR_BEFORE: m_pBitmapMenu->OnSeparatorBefore(); return 0;
            case ID_OX_CUSTOMIZE_SEPARATOR_AFTER: m_pBitmapMenu->OnSeparatorAfter(); return 0;
            case ID_OX_CUSTOMIZE_RECENTLY_USED: m_pBitmapMenu->OnRecentlyUsed(); return 0;
            }
        }
        break;
    case SHBDTM_DRAGENTER:
        return OnDragEnter(wParam, lParam);
    case SHBDTM_DRAGOVER:
        return OnDragOver(wParam, lParam);
    case SHBDTM_DRAGLEAVE:
        return OnDragLeave(wParam, lParam);
    case SHBDTM_DROP:
        return OnDrop(wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
