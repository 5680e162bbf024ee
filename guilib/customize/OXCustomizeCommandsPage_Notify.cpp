// The commands page's answers to what the customised tool bars, the menu bar and the bitmap menu popups
// report: the selection behind "Modify selection", menus opened from the menu bar and their submenus,
// and the appearance dialog for buttons, menu-bar items and menu items.
#include "guilib/customize/OXButtonAppearanceDlg.h"
#include "guilib/customize/OXCommandsPageResources.h"
#include "guilib/customize/OXCustomizeCommandsPage.h"
#include "guilib/customize/OXCustomizeManager.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXDragDropCommands.h"
#include "guilib/frame/OXMenuBar.h"
#include "guilib/frame/OXShortkeysOrganizer.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/docview/Document.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/ImageList.h"

namespace {

// A selection change that the page itself causes (a bar dropping its mark) is not a user's click.
struct SelectionGuard {
    // Saves the flag's earlier value before setting it, and the destructor puts that value back.
    // Nested guards therefore restore TRUE to the outer one rather than clearing the flag early.
    explicit SelectionGuard(BOOL& flag) : m_flag(flag), m_old(flag) { m_flag = TRUE; }
    ~SelectionGuard() { m_flag = m_old; }
    BOOL& m_flag;
    BOOL m_old;
};

// Shared by every page in the program. While it is TRUE, OnToolbarButtonCustomize ignores
// OX_TOOLBAR_CUSTOMIZED_BUTTON_CHANGED. A bar being told by the page to drop its mark therefore
// cannot clear the selection the page has just moved to another bar.
BOOL s_bDroppingSelection = FALSE;

// A null bar, or a bar without a window, is passed over. Callers can hand in whatever was selected
// without checking it first.
void DropSelection(COXCoolToolBar* bar) {
    if (!bar || !bar->m_hWnd)
        return;
    SelectionGuard guard(s_bDroppingSelection);
    bar->SetCustomizedButton(-1);
}

// The record of a bitmap menu's item; other menus keep none.
COXItemInfo* ItemRecord(HMENU menu, int position) {
    // Item data is read as a COXItemInfo pointer only when the handle has a permanent
    // COXBitmapMenu object. Item data of any other menu is never taken as a record.
    if (!dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(menu)))
        return nullptr;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // Returns null for a null handle, a negative position or a failed lookup. The lookup is by
    // position (TRUE), not by command id.
    if (!menu || position < 0 || !::GetMenuItemInfo(menu, (UINT)position, TRUE, &info))
        return nullptr;
    return reinterpret_cast<COXItemInfo*>(info.dwItemData);
}

}  // namespace

// The member is cleared before the bar is told, so the page already counts no bar as selected
// while the bar drops its mark. The open menu-bar item is forgotten too, and the "Modify
// selection" button is disabled when it has a window.
void COXCustomizeCommandsPage::ClearSelection() {
    COXCoolToolBar* selected = m_pSelectedToolbar;
    m_pSelectedToolbar = nullptr;
    DropSelection(selected);
    m_nOpenMenuBarItem = -1;
    if (m_btnModifySelection.m_hWnd)
        m_btnModifySelection.EnableWindow(FALSE);
}

// The popup lives on the heap and belongs to m_mapPopupWnds until CloseOpenPopups deletes it. A
// menu opened from the menu bar gets level 0, and each submenu gets its parent's level plus one.
COXBitmapMenuPopupWnd* COXCustomizeCommandsPage::CreatePopupWnd(int nLevel) {
    auto* popup = new COXBitmapMenuPopupWnd;
    m_mapPopupWnds[popup] = nLevel;
    return popup;
}

// Unrecorded popups and popups whose window is gone both give -1. OpenSubmenuPopup and
// OnMenuItemCustomize then ignore their notices.
int COXCustomizeCommandsPage::GetPopupLevel(COXBitmapMenuPopupWnd* pPopupWnd) const {
    auto it = m_mapPopupWnds.find(pPopupWnd);
    if (it == m_mapPopupWnds.end() || !pPopupWnd->m_hWnd || !::IsWindow(pPopupWnd->m_hWnd))
        return -1;
    return it->second;
}

// erase returns the next iterator, so popups can be deleted during the walk. For example, with
// popups at levels 0, 1 and 2 and nLevel 1, levels 1 and 2 are hidden and deleted (when they hold
// no menu) while level 0 stays open.
void COXCustomizeCommandsPage::CloseOpenPopups(int nLevel) {
    for (auto it = m_mapPopupWnds.begin(); it != m_mapPopupWnds.end();) {
        COXBitmapMenuPopupWnd* popup = it->first;
        if (it->second >= nLevel && popup->m_hWnd && ::IsWindowVisible(popup->m_hWnd))
            popup->Hide();
        // A closed popup goes once it shows no menu (an item being dragged out of it keeps its menu).
        if (it->second >= nLevel && (!popup->m_hWnd || !::IsWindowVisible(popup->m_hWnd)) && !popup->GetBitmapMenu()) {
            it = m_mapPopupWnds.erase(it);
            delete popup;
        } else {
            ++it;
        }
    }
}

// A handle that already has a permanent COXBitmapMenu is returned as is. Otherwise the organizer's
// OnInitMenuPopup is asked to convert it and the lookup is repeated. The result is null when the
// organizer made no bitmap menu.
COXBitmapMenu* COXCustomizeCommandsPage::GetBitmapMenu(HMENU hMenu) {
    if (!hMenu)
        return nullptr;
    if (auto* menu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)))
        return menu;
    m_bitmapMenuOrganizer.OnInitMenuPopup(CMenu::FromHandle(hMenu), 0, FALSE);
    return dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
}

// Does nothing when the frame has no menu bar.
void COXCustomizeCommandsPage::MarkMenuBarMenuChanged() {
    if (COXMenuBar* menuBar = GetFrameMenuBar())
        menuBar->MarkMenuChanged();
}

// ---- Tool bars and the menu bar

void COXCustomizeCommandsPage::OnToolbarButtonCustomize(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // The notice is an NMCTBCUSTOMIZE whose header is pNMHDR, so the event id and lParam are read
    // from the same block.
    auto* record = reinterpret_cast<NMCTBCUSTOMIZE*>(pNMHDR);
    // Only senders with a permanent COXCoolToolBar object are answered; any other window's notice
    // is ignored.
    auto* bar = dynamic_cast<COXCoolToolBar*>(CWnd::FromHandlePermanent(pNMHDR->hwndFrom));
    if (!bar)
        return;
    // Non-null only when the sending bar is the frame's menu bar. Deleting, appearance and menu
    // requests behave differently for it.
    auto* menuBar = dynamic_cast<COXMenuBar*>(bar);
    int index = bar->GetCustomizedButton();
    // The menu the first popup shows before the bar's notice closes it.
    HMENU shown = nullptr;
    // Must be read before CloseOpenPopups(0) below, which hides the popups and may delete them.
    // MENU_REQUESTED uses it to recognise a second click on the item already open. If several
    // level-0 popups are visible, the last one in map order wins.
    for (const auto& [popup, level] : m_mapPopupWnds)
        if (level == 0 && popup->GetBitmapMenu() && ::IsWindow(popup->m_hWnd) && ::IsWindowVisible(popup->m_hWnd))
            shown = popup->GetBitmapMenu()->m_hMenu;
    // Any notice from the menu bar closes every popup, whatever the event.
    if (menuBar)
        CloseOpenPopups(0);
    switch (record->nCustomizeEventID) {
        case OX_TOOLBAR_CUSTOMIZED_BUTTON_CHANGED:
            // The change comes from DropSelection, not from the user.
            if (s_bDroppingSelection)
                break;
            // Index -1 means this bar lost its mark, so the selection is cleared and any other
            // selected bar drops its mark too. Otherwise a newly marked bar becomes the selection
            // and the previous bar, possibly null, drops its mark.
            if (index == -1) {
                COXCoolToolBar* selected = m_pSelectedToolbar;
                m_pSelectedToolbar = nullptr;
                if (selected && selected != bar)
                    DropSelection(selected);
            } else if (bar != m_pSelectedToolbar) {
                COXCoolToolBar* previous = m_pSelectedToolbar;
                m_pSelectedToolbar = bar;
                DropSelection(previous);
            }
            // "Modify selection" is enabled exactly when some bar is selected.
            if (m_btnModifySelection.m_hWnd)
                m_btnModifySelection.EnableWindow(m_pSelectedToolbar != nullptr);
            break;
        case ID_OXCUSTTB_DELETE:
            // Forgetting the deleted item means a later request for the item that now holds that
            // index opens it rather than being taken as a close.
            if (menuBar && index == m_nOpenMenuBarItem)
                m_nOpenMenuBarItem = -1;
            break;
        case ID_OXCUSTTB_APPEARANCE:
            if (menuBar)
                MenuBarItemAppearance(menuBar, index);
            else
                ToolbarButtonAppearance(bar, index);
            break;
        case ID_OXCUSTTB_MENU_REQUESTED: {
            auto* info = reinterpret_cast<OXMENUBARPOPUP*>(record->lParam);
            // The item comes from the OXMENUBARPOPUP when one is sent, else from the bar's
            // customised button.
            int item = info ? info->nItem : index;
            HMENU menu = menuBar ? menuBar->GetMenuHandle() : nullptr;
            // Needs the menu bar's menu, an index inside it, and an organizer attached to a frame.
            // Otherwise no popup opens.
            if (!menu || item < 0 || item >= ::GetMenuItemCount(menu) || !m_bitmapMenuOrganizer.GetFrameWnd())
                break;
            // A popup handle carried in the request is preferred to the submenu at the item's
            // position.
            HMENU sub = info && info->hPopup ? info->hPopup : ::GetSubMenu(menu, item);
            // Asked again for the menu it shows, the popup closes. The position alone does not tell: the
            // items move as others are dropped, moved or deleted, and a popup closes in other ways too.
            if (item == m_nOpenMenuBarItem && sub && sub == shown) {
                m_nOpenMenuBarItem = -1;
                break;
            }
            COXBitmapMenu* bitmapMenu = GetBitmapMenu(sub);
            if (!bitmapMenu)
                break;
            // Level 0 because it hangs from the menu bar. The page is passed as owner so the
            // popup's notices reach OnMenuItemCustomize.
            COXBitmapMenuPopupWnd* popup = CreatePopupWnd(0);
            m_nOpenMenuBarItem = item;
            // Without request data the popup opens at screen point (0, 0) with flags 0.
            POINT at = info ? info->ptPosition : POINT{0, 0};
            popup->TrackPopupMenu(bitmapMenu, info ? info->nFlags : 0, at.x, at.y, this);
            break;
        }
        default:
            break;
    }
}

// The caller owns the returned list. Example: with 9 shared images the dialog gets 5, namely the
// current image followed by shared images 5 to 8.
HIMAGELIST COXCustomizeCommandsPage::CreateAppearanceImages(HIMAGELIST hCurrentList, int nCurrent) const {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0);
    if (!list)
        return nullptr;
    // ImageList_GetIcon makes a new icon, so each copy is destroyed once it has been added.
    HICON current = hCurrentList && nCurrent >= 0 ? ImageList_GetIcon(hCurrentList, nCurrent, ILD_NORMAL) : nullptr;
    if (current) {
        ImageList_AddIcon(list, current);
        ::DestroyIcon(current);
    } else {
        ImageList_AddIcon(list, LoadIconResource(IDI_OX_CUSTOMIZE_COMMAND));
    }
    int count = m_hImageList ? ImageList_GetImageCount(m_hImageList) : 0;
    for (int i = OX_CMDPAGE_FIRST_IMAGE; i < count; ++i)
        if (HICON icon = ImageList_GetIcon(m_hImageList, i, ILD_NORMAL)) {
            ImageList_AddIcon(list, icon);
            ::DestroyIcon(icon);
        }
    return list;
}

INT_PTR COXCustomizeCommandsPage::RunAppearanceDialog(COXButtonAppearanceDlg& dlg) { return dlg.DoModal(); }

// The offset 4 is OX_CMDPAGE_FIRST_IMAGE minus one, since dialog image 0 is the current image.
// With 9 shared images, choice 3 gives 7, while choice 5 gives 9, which is not below 9, so the
// current image stays.
int COXCustomizeCommandsPage::ChosenSharedImage(int nChosen, int nCurrent) const {
    // Image k of the dialog is shared image k + 4; 0, or one past the shared list, keeps the current image.
    if (nChosen > 0 && m_hImageList && nChosen + 4 < ImageList_GetImageCount(m_hImageList))
        return nChosen + 4;
    return nCurrent;
}

void COXCustomizeCommandsPage::ToolbarButtonAppearance(COXCoolToolBar* pToolbar, int nIndex) {
    TBBUTTON button{};
    // TB_GETBUTTON fails for an index past the end; -1, meaning no button is marked, returns at
    // once.
    if (nIndex < 0 || !::SendMessage(pToolbar->m_hWnd, TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button))
        return;
    // A custom button shows its entry's image and offers its sizes and where it is shown.
    const OXCUSTOMBUTTONDESCRIPTOR* custom = pToolbar->GetCustomButton(nIndex);
    COXButtonAppearanceDlg dlg(this);
    // A custom button's current image comes from its descriptor; an ordinary button's comes from
    // iBitmap.
    HIMAGELIST images = CreateAppearanceImages(m_hImageList, custom ? custom->m_nImageIndex : button.iBitmap);
    dlg.m_hImageList = images;
    dlg.m_nImageIndex = 0;
    if (custom) {
        // A copy is edited, so the descriptor is untouched until ApplyCustomButtonSettings and
        // left as it was on Cancel.
        OXCUSTOMBUTTONDESCRIPTOR settings = *custom;
        dlg.m_bCustomButton = TRUE;
        dlg.m_nHeight = settings.m_nHeight;
        dlg.m_nWidth = settings.m_nWidth;
        dlg.m_bHorzDocked = (settings.m_nFlags & OXCBD_SHOWHORZ) != 0;
        dlg.m_bVertDocked = (settings.m_nFlags & OXCBD_SHOWVERT) != 0;
        dlg.m_bFloating = (settings.m_nFlags & OXCBD_SHOWFLOAT) != 0;
        INT_PTR result = RunAppearanceDialog(dlg);
        // The image list is destroyed straight after the dialog, before any early return.
        if (images)
            ImageList_Destroy(images);
        if (result != IDOK)
            return;
        int flags = (dlg.m_bHorzDocked ? OXCBD_SHOWHORZ : 0) | (dlg.m_bVertDocked ? OXCBD_SHOWVERT : 0) |
                    (dlg.m_bFloating ? OXCBD_SHOWFLOAT : 0);
        int image = ChosenSharedImage(dlg.m_nImageIndex, settings.m_nImageIndex);
        // When nothing changed, nothing is applied.
        if (dlg.m_nHeight == settings.m_nHeight && dlg.m_nWidth == settings.m_nWidth &&
            flags == settings.m_nFlags && image == settings.m_nImageIndex)
            return;
        settings.m_nHeight = dlg.m_nHeight;
        settings.m_nWidth = dlg.m_nWidth;
        settings.m_nFlags = flags;
        settings.m_nImageIndex = image;
        // The button is found by its command id through COXCoolToolBar's static FindCustomButton
        // and given the edited settings.
        COXCoolToolBar::ApplyCustomButtonSettings(COXCoolToolBar::FindCustomButton((UINT)settings.m_nID), settings);
        return;
    }
    dlg.m_bDropDown = (button.fsStyle & TBSTYLE_DROPDOWN) != 0;
    // The text falls back from the shown text to the stored text and then to the command's tooltip
    // text. Display is 1 only when the bar shows text now.
    CString shown = pToolbar->GetButtonText(nIndex);
    dlg.m_sText = shown;
    if (dlg.m_sText.IsEmpty())
        dlg.m_sText = pToolbar->GetStoredButtonText((UINT)button.idCommand);
    if (dlg.m_sText.IsEmpty())
        dlg.m_sText = CommandTooltipText((UINT)button.idCommand);
    dlg.m_nDisplay = shown.IsEmpty() ? 0 : 1;
    INT_PTR result = RunAppearanceDialog(dlg);
    if (images)
        ImageList_Destroy(images);
    // The bar may have been destroyed while the modal dialog ran.
    if (result != IDOK || !::IsWindow(pToolbar->m_hWnd))
        return;
    UINT id = 0, style = 0;
    int image = 0;
    // Id, style and image are read again after the dialog. Only the drop-down bit and the image
    // are changed, and the rest of the style is kept.
    pToolbar->GetButtonInfo(nIndex, id, style, image);
    if (dlg.m_bDropDown)
        style |= TBSTYLE_DROPDOWN;
    else
        style &= ~(UINT)TBSTYLE_DROPDOWN;
    image = ChosenSharedImage(dlg.m_nImageIndex, image);
    pToolbar->SetButtonInfo(nIndex, id, style, image);
    // With display 0 the button's text is cleared.
    pToolbar->SetButtonText(nIndex, dlg.m_nDisplay == 1 ? (LPCTSTR)dlg.m_sText : "");
    pToolbar->RedrawToolBar(TRUE, TRUE);
}

// Menu-bar items take only a text: no image, no drop-down, and display -1.
void COXCustomizeCommandsPage::MenuBarItemAppearance(COXMenuBar* pMenuBar, int nIndex) {
    HMENU menu = pMenuBar->GetMenuHandle();
    if (!menu || nIndex < 0 || nIndex >= ::GetMenuItemCount(menu))
        return;
    COXButtonAppearanceDlg dlg(this);
    dlg.m_sText = OXGetMenuItemText(menu, nIndex);
    dlg.m_bTextOnly = TRUE;
    dlg.m_bNoDropDown = TRUE;
    dlg.m_nDisplay = -1;
    if (RunAppearanceDialog(dlg) != IDOK || !::IsWindow(pMenuBar->m_hWnd))
        return;
    // Both the bitmap menu's record, when there is one, and the menu item's own string take the
    // new text.
    if (COXItemInfo* record = ItemRecord(menu, nIndex))
        record->SetText(dlg.m_sText);
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<LPTSTR>((LPCTSTR)dlg.m_sText);
    ::SetMenuItemInfo(menu, (UINT)nIndex, TRUE, &info);
    // Popups are closed and the open item is forgotten before the bar inserts its items again from
    // the menu.
    pMenuBar->MarkMenuChanged();
    CloseOpenPopups(0);
    m_nOpenMenuBarItem = -1;
    pMenuBar->InsertMenuItems(TRUE);
}

// ---- Bitmap menu popups

void COXCustomizeCommandsPage::OpenSubmenuPopup(COXBitmapMenuPopupWnd* pSender, int nPosition) {
    // The sender must be a recorded popup with a live window, a bitmap menu and a valid position,
    // and the item must have a submenu.
    COXBitmapMenu* menu = pSender->GetBitmapMenu();
    int level = GetPopupLevel(pSender);
    if (!menu || level < 0 || nPosition < 0)
        return;
    HMENU sub = ::GetSubMenu(menu->m_hMenu, nPosition);
    if (!sub)
        return;
    // If that submenu already shows in some popup, nothing happens, so moving within the same item
    // does not close and reopen it.
    for (auto& [popup, popupLevel] : m_mapPopupWnds) {
        (void)popupLevel;
        COXBitmapMenu* shown = popup->GetBitmapMenu();
        if (shown && shown->m_hMenu == sub && popup->m_hWnd && ::IsWindowVisible(popup->m_hWnd))
            return;
    }
    // Deeper popups close first, so only one chain stays open. A sender at level 1 closes levels 2
    // and deeper, then opens a new level-2 popup.
    CloseOpenPopups(level + 1);
    COXBitmapMenu* bitmapMenu = GetBitmapMenu(sub);
    if (!bitmapMenu)
        return;
    const std::vector<RECT>& rects = pSender->GetItemRects();
    // A position without a recorded rectangle gives an empty one, and the popup opens at the
    // sender's client origin.
    RECT item = nPosition < (int)rects.size() ? rects[(size_t)nPosition] : RECT{0, 0, 0, 0};
    // The popup opens at the item's top-right corner, beside the item.
    POINT corner{item.right, item.top};
    ::ClientToScreen(pSender->m_hWnd, &corner);
    CreatePopupWnd(level + 1)->TrackPopupMenu(bitmapMenu, 0, corner.x, corner.y, this);
}

void COXCustomizeCommandsPage::OnMenuItemCustomize(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* record = reinterpret_cast<NMBMCUSTOMIZE*>(pNMHDR);
    auto* sender = dynamic_cast<COXBitmapMenuPopupWnd*>(CWnd::FromHandlePermanent(pNMHDR->hwndFrom));
    // Only popups this page created and still records are answered.
    if (!sender || !m_mapPopupWnds.count(sender))
        return;
    UINT event = record->nCustomizeEventID;
    int level = GetPopupLevel(sender);
    // Selection and insert-mark changes leave deeper popups to OpenSubmenuPopup. Every other event
    // closes all popups deeper than the sender.
    if (event != OX_CUSTOMIZE_SELECTION_CHANGED && event != OX_CUSTOMIZE_INSERT_MARK_CHANGED && level >= 0)
        CloseOpenPopups(level + 1);
    COXBitmapMenu* menu = sender->GetBitmapMenu();
    switch (event) {
        case OX_CUSTOMIZE_SELECTION_CHANGED:
            if (menu)
                OpenSubmenuPopup(sender, menu->GetCustomizeSelection());
            break;
        case OX_CUSTOMIZE_INSERT_MARK_CHANGED:
            // While something is dragged over the popup, the item under the cursor has its submenu
            // opened.
            if (menu && sender->m_hWnd) {
                POINT cursor{};
                ::GetCursorPos(&cursor);
                ::ScreenToClient(sender->m_hWnd, &cursor);
                OpenSubmenuPopup(sender, menu->HitTest(cursor));
            }
            break;
        case ID_OX_CUSTOMIZE_APPEARANCE:
            MenuItemAppearance(sender);
            break;
        case OX_CUSTOMIZE_ITEM_DRAGGED_OFF:
        case OX_CUSTOMIZE_DROP:
        case ID_OX_CUSTOMIZE_DELETE:
        case ID_OX_CUSTOMIZE_SEPARATOR_BEFORE:
        case ID_OX_CUSTOMIZE_SEPARATOR_AFTER:
            // The menu does the edit itself; the menu bar keeps the changed menu at its next save.
            MarkMenuBarMenuChanged();
            break;
        default:
            break;
    }
}

void COXCustomizeCommandsPage::AddCommandAccelerators(COXButtonAppearanceDlg& dlg, WORD command,
                                                      const CString& current) {
    // With no manager, no organizer or command 0, no keys are listed, and only the current text is
    // handled below.
    COXShortkeysOrganizer* organizer = m_pCustomizeManager ? m_pCustomizeManager->GetShortkeysOrganizer() : nullptr;
    if (organizer && command) {
        // The keys of the table in force: the active document's template in an MDI frame, else the frame's.
        CMultiDocTemplate* docTemplate = nullptr;
        // Each step may stop the search. The template stays null without an MDI frame, an active
        // child or an active document, or when the template is not a CMultiDocTemplate.
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
            if (CMDIChildWnd* child = frame->MDIGetActive())
                if (CDocument* document = child->GetActiveDocument())
                    docTemplate = dynamic_cast<CMultiDocTemplate*>(document->GetDocTemplate());
        std::vector<ACCEL> keys;
        organizer->GetCommandAccelerators(command, docTemplate, keys);
        for (const ACCEL& key : keys) {
            CString text = COXShortkeysOrganizer::GetKeyText(&key);
            dlg.m_arrAccelerators.Add(text);
            // Example: keys Ctrl+S and F12 are added after the dialog's "None" entry at 0, landing
            // at 1 and 2; a current text of "F12" selects 2.
            if (text == current)
                dlg.m_nAcceleratorIndex = (int)dlg.m_arrAccelerators.GetSize() - 1;
        }
    }
    // A non-empty current text that matched no listed key is added and selected, so the dialog
    // still shows it.
    if (!current.IsEmpty() && dlg.m_nAcceleratorIndex == 0) {
        dlg.m_arrAccelerators.Add(current);
        dlg.m_nAcceleratorIndex = (int)dlg.m_arrAccelerators.GetSize() - 1;
    }
}

void COXCustomizeCommandsPage::MenuItemAppearance(COXBitmapMenuPopupWnd* pPopupWnd) {
    COXBitmapMenu* menu = pPopupWnd->GetBitmapMenu();
    int position = menu ? menu->GetCustomizeSelection() : -1;
    COXItemInfo* record = menu ? ItemRecord(menu->m_hMenu, position) : nullptr;
    if (!record)
        return;  // an item without its record opens no dialog
    CString text = record->GetText(), accelerator;
    // Text is split at the first tab: "&Save\tCtrl+S" gives the label "&Save" and the key text
    // "Ctrl+S".
    int tab = text.Find('\t');
    if (tab >= 0) {
        accelerator = text.Mid(tab + 1);
        text = text.Left(tab);
    }
    COXImageInfo* image = record->GetImageInfo();
    COXButtonAppearanceDlg dlg(this);
    // The item's current image comes from its own image list and index; without image info the
    // command icon is used.
    HIMAGELIST images = CreateAppearanceImages(image ? image->imageList : nullptr, image ? image->index : -1);
    dlg.m_hImageList = images;
    dlg.m_nImageIndex = 0;
    dlg.m_sText = text;
    dlg.m_bTextOnly = TRUE;
    dlg.m_bNoDropDown = TRUE;
    dlg.m_bNoAccelerator = FALSE;
    AddCommandAccelerators(dlg, (WORD)::GetMenuItemID(menu->m_hMenu, position), accelerator);
    INT_PTR result = RunAppearanceDialog(dlg);
    if (images)
        ImageList_Destroy(images);
    // If the popup shows another menu after the dialog, the position and record no longer belong
    // together, so the edit is dropped.
    if (result != IDOK || pPopupWnd->GetBitmapMenu() != menu)
        return;
    CString chosen = dlg.GetAcceleratorText();
    // The key text is joined back with a tab only when one was chosen.
    record->SetText(chosen.IsEmpty() ? dlg.m_sText : dlg.m_sText + "\t" + chosen);
    MarkMenuBarMenuChanged();
    // The layout is recalculated because the new text can change the item widths.
    menu->RecalcLayout();
}

// ---- "Modify selection"

void COXCustomizeCommandsPage::OnModifySelection(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    // The selected button's menu opens just below "Modify selection", with its left edge aligned
    // to the button, in screen coordinates.
    if (!m_pSelectedToolbar || !m_pSelectedToolbar->m_hWnd || !m_btnModifySelection.m_hWnd)
        return;
    RECT button{};
    m_btnModifySelection.GetWindowRect(&button);
    m_pSelectedToolbar->ShowButtonMenu(m_pSelectedToolbar->GetCustomizedButton(), button.left, button.bottom + 1);
}
