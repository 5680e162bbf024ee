/*
 * Lets the user view and edit the keyboard accelerators of the application's commands. SetupPage
 * gathers command ids from the menus and toolbar buttons into m_mapCommands, together with each
 * command's toolbar image. It also builds the image list, attaches the shortkeys organizer to the
 * frame and loads the profile. InitControls then builds the command tree from the same menus and
 * fills the table combo from the organizer's tables. Picking a command lists its keys; Assign,
 * Remove, Remove All and Reset All edit the organizer's tables, OK applies and saves them, and
 * Cancel reloads them from the profile.
 */
#include "guilib/customize/OXCustomizeShortkeysPage.h"

#include "guilib/controls/MFCToolBar.h"
#include "guilib/customize/OXCustomizePagesResources.h"
#include "guilib/frame/OXBitmapMenu.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/controls/ComboBox.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/framework/window/DataExchange.h"
#include "platform/framework/window/Menu.h"
#include "platform/user/ImageList.h"
#include "platform/user/Shell.h"
#include "platform/user/TreeView.h"

// Runs the hot key control's own handling first, so that the parent, when notified, reads the key
// the control has just taken in. Focus changes and key presses are then passed on as WM_NOTIFY;
// the page's NM_KEYDOWN handler for IDC_OX_HOTKEY answers the key press.
LRESULT COXInteractiveHotKeyCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CHotKeyCtrl::WindowProc(message, wParam, lParam);
    if (message != WM_SETFOCUS && message != WM_KILLFOCUS && message != WM_KEYDOWN)
        return result;
    HWND self = m_hWnd;
    // A control that is being destroyed, or one without a parent, only returns the base result.
    HWND parent = self && ::IsWindow(self) ? ::GetParent(self) : nullptr;
    if (!parent)
        return result;
    const UINT id = (UINT)::GetDlgCtrlID(self);
    if (message == WM_KEYDOWN) {
        NMKEY key{};
        key.hdr = NMHDR{self, id, (UINT)NM_KEYDOWN};
        key.nVKey = (UINT)wParam;
        // The high word of the key message holds the key's flags, such as repeat and scan-code
        // bits.
        key.uFlags = HIWORD(lParam);
        ::SendMessage(parent, WM_NOTIFY, id, (LPARAM)&key);
    } else {
        NMHDR hdr{self, id, (UINT)(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS)};
        ::SendMessage(parent, WM_NOTIFY, id, (LPARAM)&hdr);
    }
    return result;
}

IMPLEMENT_DYNAMIC(COXCustomizeShortkeysPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeShortkeysPage, COXCustomizePage)
ON_CONTROL(CBN_SELCHANGE, IDC_OX_COMBO_TABLES, OnTableChange)
ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_COMMANDS, OnTreeSelChanged)
ON_NOTIFY(NM_KEYDOWN, IDC_OX_HOTKEY, OnHotKeyDown)
ON_CONTROL(LBN_SELCHANGE, IDC_OX_LIST_KEYS, OnKeySelChange)
ON_BN_CLICKED(IDC_OX_BUTTON_ASSIGN, OnAssign)
ON_BN_CLICKED(IDC_OX_BUTTON_REMOVE, OnRemove)
ON_BN_CLICKED(IDC_OX_BUTTON_REMOVE_ALL, OnRemoveAll)
ON_BN_CLICKED(IDC_OX_BUTTON_RESET_ALL, OnResetAll)
END_MESSAGE_MAP()

namespace {
// Item data that marks a menu group in the command tree. GetSelectedCommand maps it to 0, meaning
// no command.
constexpr UINT kGroupData = 0xFFFFFFFF;
// The menu resource loaded both when collecting commands and when building the tree. Both places
// must use the same id, so every command leaf also has an entry in the map.
constexpr UINT kMenuResource = 127;
// IsCommand rejects ids in the recent-file range, and ids from kFirstMDIChild upward when the main
// window is an MDI frame.
constexpr UINT kFirstRecentFile = 57616, kLastRecentFile = 57631, kFirstMDIChild = 65280;

// The command's string resource, FALSE when no module has it.
BOOL CommandString(UINT id, CString& text) {
    // The string is cut to 1023 characters. An empty string counts as missing, since LoadString
    // then returns 0.
    char buffer[1024] = {};
    if (::LoadString(nullptr, id, buffer, sizeof buffer) <= 0)
        return FALSE;
    text = buffer;
    return TRUE;
}

// Whether the main window is an MDI frame. Only then are the document templates' shared menus
// read.
bool IsMDIMain() { return dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()) != nullptr; }

// Every multi-document template that has a shared menu, in the application's order.
std::vector<CMultiDocTemplate*> MenuTemplates() {
    std::vector<CMultiDocTemplate*> found;
    CWinApp* app = AfxGetApp();
    if (!app)
        return found;
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos)
        if (auto* tmpl = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos)); tmpl && tmpl->m_hMenuShared)
            found.push_back(tmpl);
    return found;
}

// The text a menu item shows: a bitmap menu's own text for its owner-drawn items, else the menu string.
CString MenuItemText(HMENU menu, int position) {
    // For an owner-drawn item, the item data is compared by pointer with the bitmap menu's item
    // infos. A menu without a permanent wrapper, or an item that matches none of them, falls back
    // to GetMenuString.
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_DATA;
    if (::GetMenuItemInfo(menu, (UINT)position, TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) && mii.dwItemData)
        if (auto* bitmapMenu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(menu)))
            for (COXItemInfo* info : bitmapMenu->GetItemInfos())
                if ((ULONG_PTR)info == mii.dwItemData)
                    return info->GetText();
    char buffer[512] = {};
    ::GetMenuString(menu, (UINT)position, buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}
}  // namespace

// Registers the page resources before any window is made from IDD_OX_PAGE_SHORTKEYS, and sizes the
// command map's hash table before anything is added to it.
COXCustomizeShortkeysPage::COXCustomizeShortkeysPage() {
    OXRegisterCustomizePagesResources();
    m_nDialogID = IDD_OX_PAGE_SHORTKEYS;
    m_mapCommands.InitHashTable(17);
}

// The window is destroyed before the image list, so the command tree no longer uses the list when
// it goes.
COXCustomizeShortkeysPage::~COXCustomizeShortkeysPage() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hImageList)
        ImageList_Destroy(m_hImageList);
}

CString COXCustomizeShortkeysPage::GetPageTitle() { return AfxLoadString(IDS_OX_PAGE_SHORTKEYS_TITLE); }
UINT COXCustomizeShortkeysPage::GetImageId() { return IDB_OX_PAGE_SHORTKEYS; }
CString COXCustomizeShortkeysPage::GetPageTooltip() { return AfxLoadString(IDS_OX_PAGE_SHORTKEYS_TOOLTIP); }

// Always sets FVIRTKEY, since the hot key control reports virtual keys. Example: HOTKEYF_CONTROL |
// HOTKEYF_SHIFT gives FVIRTKEY | FSHIFT | FCONTROL.
BYTE COXCustomizeShortkeysPage::HotKeyToAccelFlags(WORD modifiers) {
    BYTE flags = FVIRTKEY;
    if (modifiers & HOTKEYF_SHIFT)
        flags |= FSHIFT;
    if (modifiers & HOTKEYF_CONTROL)
        flags |= FCONTROL;
    if (modifiers & HOTKEYF_ALT)
        flags |= FALT;
    return flags;
}

BOOL COXCustomizeShortkeysPage::IsCommand(UINT id) const {
    // Zero covers separators and blank items. Anything else counts as a command only when it has a
    // string resource, which also supplies the description and conflict texts.
    if (id == 0 || (id >= kFirstRecentFile && id <= kLastRecentFile) || (id >= kFirstMDIChild && IsMDIMain()))
        return FALSE;
    CString text;
    return CommandString(id, text);
}

void COXCustomizeShortkeysPage::CollectMenuCommands(HMENU menu) {
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        // Items that open a submenu are walked recursively and are never commands themselves.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectMenuCommands(sub);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        if (IsCommand(id))
            m_mapCommands.SetAt(id, -1);
    }
}

BOOL COXCustomizeShortkeysPage::SetupPage(CFrameWnd* pFrameWnd, LPCTSTR lpszProfileName) {
    // Commands are collected from three sources, each adding to the same map: the templates'
    // shared menus, the menu resource, and the toolbar buttons.
    m_mapCommands.RemoveAll();
    if (IsMDIMain())
        for (CMultiDocTemplate* tmpl : MenuTemplates())
            CollectMenuCommands(tmpl->m_hMenuShared);
    if (HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMenuResource))) {
        CollectMenuCommands(menu);
        ::DestroyMenu(menu);
    }
    std::vector<CMFCToolBar*> toolbars;
    if (pFrameWnd)
        for (POSITION pos = pFrameWnd->m_listControlBars.GetHeadPosition(); pos;)
            if (auto* bar = dynamic_cast<CMFCToolBar*>((CObject*)pFrameWnd->m_listControlBars.GetNext(pos)))
                toolbars.push_back(bar);
    for (CMFCToolBar* bar : toolbars) {
        const int count = bar->m_hWnd ? bar->GetToolBarCtrl().GetButtonCount() : 0;
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            // Separators and buttons with id 0 are skipped.
            if (bar->GetToolBarCtrl().GetButton(i, &button) && !(button.fsStyle & TBSTYLE_SEP) && button.idCommand)
                m_mapCommands.SetAt((UINT)button.idCommand, -1);
        }
    }

    // The toolbar images, then the group's and the plain command's icons.
    if (m_hImageList)
        ImageList_Destroy(m_hImageList);
    // 16-pixel images with a mask, starting empty and growing by 10.
    m_hImageList = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 10);
    for (CMFCToolBar* bar : toolbars) {
        HIMAGELIST images = bar->m_hWnd ? bar->GetToolBarCtrl().GetImageList() : nullptr;
        // The images of each toolbar are appended after those already in the list, so a button's
        // index is shifted by that count. Example: if the first toolbar added 12 images, icon 3 of
        // the second becomes 15.
        const int before = ImageList_GetImageCount(m_hImageList);
        const int imageCount = images ? ImageList_GetImageCount(images) : 0;
        for (int i = 0; i < imageCount; ++i)
            if (HICON icon = ImageList_GetIcon(images, i, 0)) {
                ImageList_AddIcon(m_hImageList, icon);
                ::DestroyIcon(icon);
            }
        const int count = bar->GetToolBarCtrl().GetButtonCount();
        for (int i = 0; i < count; ++i) {
            TBBUTTON button{};
            if (!bar->GetToolBarCtrl().GetButton(i, &button) || (button.fsStyle & TBSTYLE_SEP))
                continue;
            int image = -1;
            // Only a command still at -1 gets an image, so the first toolbar that shows a command
            // decides its image. An iBitmap outside the toolbar's own images is ignored.
            if (m_mapCommands.Lookup((UINT)button.idCommand, image) && image == -1 && button.iBitmap >= 0 &&
                button.iBitmap < imageCount)
                m_mapCommands.SetAt((UINT)button.idCommand, button.iBitmap + before);
        }
    }
    // These two must be the last images added: WalkMenu takes the group icon at count-2 and the
    // command icon at count-1.
    ImageList_AddIcon(m_hImageList, ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_OX_SHORTKEYS_GROUP)));
    ImageList_AddIcon(m_hImageList, ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_OX_SHORTKEYS_COMMAND)));

    // The organizer is attached only once, to the first frame given.
    if (!m_shortkeysOrganizer.GetFrameWnd() && pFrameWnd)
        m_shortkeysOrganizer.Attach(pFrameWnd, TRUE);
    // An empty or null name leaves the earlier profile name and the organizer's tables as they
    // were.
    if (lpszProfileName && *lpszProfileName) {
        m_sProfileName = lpszProfileName;
        m_shortkeysOrganizer.LoadState(m_sProfileName, TRUE);
    }
    return TRUE;
}

BOOL COXCustomizeShortkeysPage::PreTranslateMessage(MSG* pMsg) {
    // Page stepping is checked first, so Ctrl+Tab and its kin step pages even when they are
    // accelerators.
    if (StepPagesByKey(pMsg))
        return TRUE;
    // For key messages from WM_KEYDOWN up to 0x109, the modifier state is read at the time of the
    // message to build the flags an accelerator would have.
    if (m_shortkeysOrganizer.GetFrameWnd() && pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x109) {
        BYTE flags = FVIRTKEY;
        if (::GetKeyState(VK_SHIFT) < 0)
            flags |= FSHIFT;
        if (::GetKeyState(VK_CONTROL) < 0)
            flags |= FCONTROL;
        if (::GetKeyState(VK_MENU) < 0)
            flags |= FALT;
        const WORD key = (WORD)pMsg->wParam;
        // A combination that is in a table or among the removed keys returns FALSE before the base
        // handling runs. The message is then dispatched as it is to the focused control, so the
        // hot key control can take in a key that is already in use and show the conflict.
        if (m_shortkeysOrganizer.FindKeyInTables(flags, key) || m_shortkeysOrganizer.FindKeyInRemovedKeys(flags, key))
            return FALSE;
    }
    return COXCustomizePage::PreTranslateMessage(pMsg);
}

void COXCustomizeShortkeysPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_TREE_COMMANDS, m_treeCommands);
    DDX_Control(pDX, IDC_OX_LIST_KEYS, m_listKeys);
    DDX_Control(pDX, IDC_OX_HOTKEY, m_hotKey);
    DDX_Control(pDX, IDC_OX_STATIC_DESCRIPTION, m_staticDescription);
    DDX_Control(pDX, IDC_OX_SEPARATOR_COMMANDS, m_sepCommands);
    DDX_Control(pDX, IDC_OX_SEPARATOR_DESCRIPTION, m_sepDescription);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SHORTKEYS, m_sepShortkeys);
    DDX_Control(pDX, IDC_OX_SEPARATOR_CONFLICT, m_sepConflict);
    DDX_Text(pDX, IDC_OX_STATIC_CONFLICT, m_sConflict);
    DDX_Text(pDX, IDC_OX_STATIC_DESCRIPTION, m_sDescription);
    // The table combo and the key list selection are exchanged by hand. When saving, an empty
    // combo gives -1; when loading, an index of -1 clears the selection.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_OX_COMBO_TABLES);
    if (pDX->m_bSaveAndValidate) {
        m_nAccelTableIndex = (int)::SendMessage(combo, CB_GETCURSEL, 0, 0);
        m_nShortkeyIndex = m_listKeys.m_hWnd ? m_listKeys.GetCurSel() : -1;
    } else {
        ::SendMessage(combo, CB_SETCURSEL, (WPARAM)m_nAccelTableIndex, 0);
        if (m_listKeys.m_hWnd)
            m_listKeys.SetCurSel(m_nShortkeyIndex);
    }
}

// Compares only the direct children of parent, ignoring case, so that popups with the same text
// from several menus share one node.
HTREEITEM COXCustomizeShortkeysPage::FindChild(HTREEITEM parent, const CString& text) const {
    for (HTREEITEM child = m_treeCommands.GetChildItem(parent); child; child = m_treeCommands.GetNextSiblingItem(child))
        if (m_treeCommands.GetItemText(child).CompareNoCase(text) == 0)
            return child;
    return nullptr;
}

void COXCustomizeShortkeysPage::WalkMenu(HMENU menu, HTREEITEM parent) {
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    // With no image list, the group image is -1 and the command image is 0.
    const int groupImage = m_hImageList ? ImageList_GetImageCount(m_hImageList) - 2 : -1;
    const int commandImage = groupImage + 1;
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        const UINT id = sub ? 0 : ::GetMenuItemID(menu, i);
        if (!sub && !IsCommand(id))
            continue;  // separators among them
        CString text = MenuItemText(menu, i);
        // Drops the accelerator text after the tab and the first '&'. Example: "&Open...\tCtrl+O"
        // becomes "Open...". Only one '&' is removed, so "&&" becomes "&".
        if (int tab = text.Find('\t'); tab >= 0)
            text = text.Left(tab);
        if (int amp = text.Find('&'); amp >= 0)
            text.Delete(amp);
        // An existing node is reused: a command seen in a second menu is not added again, and a
        // same-named group is filled further.
        HTREEITEM item = FindChild(parent, text);
        if (!item) {
            int image = commandImage;
            if (sub)
                image = groupImage;
            else if (int mapped = -1; m_mapCommands.Lookup(id, mapped) && mapped >= 0)
                image = mapped;
            item = m_treeCommands.InsertItem(text, image, image, parent);
            m_treeCommands.SetItemData(item, sub ? kGroupData : id);
        }
        if (sub) {
            // Groups are bold and walked even when their node already existed, which merges the
            // same-named menus of the menu resource and of each document template.
            m_treeCommands.SetItemState(item, TVIS_BOLD, TVIS_BOLD);
            WalkMenu(sub, item);
        }
    }
}

void COXCustomizeShortkeysPage::InitControls() {
    COXCustomizePage::InitControls();
    // The table combo is reached by handle, not by data exchange.
    m_pComboTables = dynamic_cast<CComboBox*>(CWnd::FromHandle(::GetDlgItem(m_hWnd, IDC_OX_COMBO_TABLES)));
    for (COXSeparator* sep : {&m_sepCommands, &m_sepDescription, &m_sepShortkeys, &m_sepConflict})
        sep->SetTextColor(::GetSysColor(COLOR_WINDOW));

    // The tree is rebuilt on each call. The menu resource goes first, so its items keep their
    // order at the top, and document menus add their extra items after.
    m_treeCommands.DeleteAllItems();
    m_treeCommands.SetImageList(m_hImageList, TVSIL_NORMAL);
    if (HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMenuResource))) {
        WalkMenu(menu, TVI_ROOT);
        ::DestroyMenu(menu);
    }
    if (IsMDIMain())
        for (CMultiDocTemplate* tmpl : MenuTemplates())
            WalkMenu(tmpl->m_hMenuShared, TVI_ROOT);

    HWND combo = ::GetDlgItem(m_hWnd, IDC_OX_COMBO_TABLES);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const std::vector<OXACCELTABLE>& tables = m_shortkeysOrganizer.GetAccelTables();
    // With no accelerator tables every control is disabled. m_bPageDisabled then keeps
    // UpdateEnabledStates from turning any of them back on.
    if (tables.empty()) {
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::EnableWindow(child, FALSE);
        m_bPageDisabled = TRUE;
    } else {
        // One combo entry per table, in the organizer's order, so a combo index is also an index
        // into the tables: "Main" when the table has no document template, else the document's
        // name.
        for (const OXACCELTABLE& table : tables) {
            CString name = "Main";
            if (table.m_pDocTemplate)
                table.m_pDocTemplate->GetDocString(name, CDocTemplate::docName);
            ::SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)(LPCTSTR)name);
        }
    }
    m_nAccelTableIndex = tables.empty() ? -1 : 0;

    m_listKeys.SetBkColor(::GetSysColor(COLOR_WINDOW));
    // The tree is tied on all four sides, the left-hand texts on left and right, the right-hand
    // column on its right side, and the lower-right controls also on their bottom.
    for (int side : {OX_LMS_LEFT, OX_LMS_RIGHT, OX_LMS_TOP, OX_LMS_BOTTOM})
        m_LayoutManager.ConstrainChild(IDC_OX_TREE_COMMANDS, side, OX_LMT_SAME);
    for (int id : {IDC_OX_SEPARATOR_COMMANDS, IDC_OX_SEPARATOR_DESCRIPTION, IDC_OX_STATIC_DESCRIPTION}) {
        m_LayoutManager.ConstrainChild(id, OX_LMS_LEFT, OX_LMT_SAME);
        m_LayoutManager.ConstrainChild(id, OX_LMS_RIGHT, OX_LMT_SAME);
    }
    for (int id : {IDC_OX_SEPARATOR_DESCRIPTION, IDC_OX_STATIC_DESCRIPTION})
        m_LayoutManager.ConstrainChild(id, OX_LMS_BOTTOM, OX_LMT_SAME);
    for (int id : {IDC_OX_SEPARATOR_SHORTKEYS, IDC_OX_STATIC_FOR, IDC_OX_COMBO_TABLES, IDC_OX_STATIC_CURRENT_KEYS,
                   IDC_OX_BUTTON_ASSIGN, IDC_OX_BUTTON_REMOVE, IDC_OX_BUTTON_REMOVE_ALL, IDC_OX_BUTTON_RESET_ALL})
        m_LayoutManager.ConstrainChild(id, OX_LMS_RIGHT, OX_LMT_SAME);
    for (int side : {OX_LMS_TOP, OX_LMS_BOTTOM, OX_LMS_RIGHT})
        m_LayoutManager.ConstrainChild(IDC_OX_LIST_KEYS, side, OX_LMT_SAME);
    for (int id : {IDC_OX_STATIC_NEW_KEY, IDC_OX_HOTKEY, IDC_OX_SEPARATOR_CONFLICT, IDC_OX_STATIC_CONFLICT}) {
        m_LayoutManager.ConstrainChild(id, OX_LMS_BOTTOM, OX_LMT_SAME);
        m_LayoutManager.ConstrainChild(id, OX_LMS_RIGHT, OX_LMT_SAME);
    }

    // The table index must reach the combo before RefreshKeyList, because that method reads the
    // combo back into m_nAccelTableIndex; otherwise the index would be read as -1.
    UpdateData(FALSE);
    RefreshKeyList();
    // Set before UpdateEnabledStates, as the base's rule asks.
    m_bInitialized = TRUE;
    UpdateEnabledStates();
}

// Copies the combo and key-list selections, and both texts, into the members. Nothing happens
// while the page has no window.
void COXCustomizeShortkeysPage::ReadControls() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        UpdateData(TRUE);
}

CMultiDocTemplate* COXCustomizeShortkeysPage::GetChosenTemplate() const {
    const std::vector<OXACCELTABLE>& tables = m_shortkeysOrganizer.GetAccelTables();
    // Returns nullptr both for an index out of range and for a table that has no document
    // template.
    if (m_nAccelTableIndex < 0 || m_nAccelTableIndex >= (int)tables.size())
        return nullptr;
    return tables[(size_t)m_nAccelTableIndex].m_pDocTemplate;
}

WORD COXCustomizeShortkeysPage::GetSelectedCommand() const {
    HTREEITEM item = m_treeCommands.m_hWnd ? m_treeCommands.GetSelectedItem() : nullptr;
    if (!item)
        return 0;
    const DWORD_PTR data = m_treeCommands.GetItemData(item);
    // Groups give 0. Command ids are cut to a WORD, the size the accelerator calls take.
    return data == kGroupData ? 0 : (WORD)data;
}

void COXCustomizeShortkeysPage::RefreshKeyList() {
    // Reads the combo first, so a table change is seen. The list is cleared even when nothing is
    // then listed: no table, a group, or no selection.
    ReadControls();
    m_listKeys.ResetContent();
    const std::vector<OXACCELTABLE>& tables = m_shortkeysOrganizer.GetAccelTables();
    const WORD command = GetSelectedCommand();
    if (m_nAccelTableIndex < 0 || m_nAccelTableIndex >= (int)tables.size() || !command)
        return;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW), highlight = ::GetSysColor(COLOR_HIGHLIGHT),
                   highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Lists one table's keys for the command, each tagged with data that UpdateEnabledStates and
    // OnRemove check: 0 means removable.
    auto list = [&](CMultiDocTemplate* tmpl, COLORREF text, DWORD_PTR data) {
        std::vector<ACCEL> keys;
        m_shortkeysOrganizer.GetCommandAccelerators(command, tmpl, keys);
        for (const ACCEL& accel : keys) {
            const int index = m_listKeys.AddItem(COXShortkeysOrganizer::GetKeyText(&accel), OXLBI_ALL & ~(OXLBI_FONT | OXLBI_TOOLTIP | OXLBI_IMAGE | OXLBI_INDENT),
                                                 nullptr, text, window, nullptr, -1, 0, highlightText, highlight);
            if (index >= 0)
                m_listKeys.SetItemData(index, data);
        }
    };
    CMultiDocTemplate* chosen = tables[(size_t)m_nAccelTableIndex].m_pDocTemplate;
    // A document's table works over the main one: its keys show first, grey, and stay out of reach here.
    if (chosen)
        list(nullptr, RGB(128, 128, 128), (DWORD_PTR)-1);
    list(chosen, ::GetSysColor(COLOR_WINDOWTEXT), 0);
    // The rebuilt list has no selection.
    m_nShortkeyIndex = -1;
}

void COXCustomizeShortkeysPage::UpdateEnabledStates() {
    if (m_bPageDisabled || !m_hWnd)
        return;
    const bool command = GetSelectedCommand() != 0;
    auto enable = [this](int id, bool on) {
        if (HWND h = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(h, on);
    };
    enable(IDC_OX_HOTKEY, command);
    // Remove All needs a command with at least one listed key.
    enable(IDC_OX_BUTTON_REMOVE_ALL, command && m_listKeys.GetCount() > 0);
    // Reset All needs a profile to reload from.
    enable(IDC_OX_BUTTON_RESET_ALL, !m_sProfileName.IsEmpty());
    // The low byte of the low word of GetHotKey is the virtual key, so an empty hot key gives 0
    // and disables Assign.
    enable(IDC_OX_BUTTON_ASSIGN, LOBYTE(LOWORD(m_hotKey.GetHotKey())) != 0);
    const int selected = m_listKeys.GetCurSel();
    enable(IDC_OX_BUTTON_REMOVE, selected >= 0 && m_listKeys.GetItemData(selected) == 0);
}

void COXCustomizeShortkeysPage::OnTableChange() {
    RefreshKeyList();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnTreeSelChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM item = m_treeCommands.GetSelectedItem();
    m_sDescription.Empty();
    if (item) {
        const DWORD_PTR data = m_treeCommands.GetItemData(item);
        if (data == kGroupData) {
            // A group shows "<text> group", such as "File group". A command shows its string up to
            // the first newline.
            m_sDescription.Format(AfxLoadString(IDS_OX_SHORTKEYS_GROUP), (LPCTSTR)m_treeCommands.GetItemText(item));
        } else if (CString text; CommandString((UINT)data, text)) {
            const int newline = text.Find('\n');
            m_sDescription = newline >= 0 ? text.Left(newline) : text;
        }
    }
    ::SetDlgItemText(m_hWnd, IDC_OX_STATIC_DESCRIPTION, m_sDescription);
    // The hot key and conflict text refer to the previous command, so both are cleared.
    m_hotKey.SetHotKey(0, 0);
    m_sConflict.Empty();
    ::SetDlgItemText(m_hWnd, IDC_OX_STATIC_CONFLICT, m_sConflict);
    RefreshKeyList();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnHotKeyDown(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // Runs first, so Assign follows the key just pressed.
    UpdateEnabledStates();
    WORD key = 0, modifiers = 0;
    m_hotKey.GetHotKey(key, modifiers);
    m_sConflict.Empty();
    if (key) {
        // Looks for the command that already has this combination in the chosen table; 0 means
        // none, and the conflict text stays empty.
        const WORD command =
            m_shortkeysOrganizer.FindAccelerator(HotKeyToAccelFlags(modifiers), key, GetChosenTemplate());
        if (command) {
            if (CString text; CommandString(command, text)) {
                const int newline = text.Find('\n');
                // Names the command by the part of its string after the first newline, or by its
                // id when it has no string. Example: "Open a file\nOpen" gives "<Open>".
                m_sConflict.Format(AfxLoadString(IDS_OX_SHORTKEYS_ASSIGNED),
                                   (LPCTSTR)(newline >= 0 ? text.Mid(newline + 1) : text));
            } else {
                m_sConflict.Format(AfxLoadString(IDS_OX_SHORTKEYS_ASSIGNED_ID), (int)command);
            }
        }
    }
    ::SetDlgItemText(m_hWnd, IDC_OX_STATIC_CONFLICT, m_sConflict);
}

void COXCustomizeShortkeysPage::OnKeySelChange() {
    m_nShortkeyIndex = m_listKeys.GetCurSel();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnAssign() {
    // Reads the combo first, so the key goes into the currently chosen table.
    ReadControls();
    WORD key = 0, modifiers = 0;
    m_hotKey.GetHotKey(key, modifiers);
    const WORD command = GetSelectedCommand();
    if (key && command)
        m_shortkeysOrganizer.SetAccelerator(HotKeyToAccelFlags(modifiers), key, command, GetChosenTemplate(), TRUE);
    // The hot key and conflict text are cleared after every Assign, even when nothing was
    // assigned.
    m_hotKey.SetHotKey(0, 0);
    m_sConflict.Empty();
    ::SetDlgItemText(m_hWnd, IDC_OX_STATIC_CONFLICT, m_sConflict);
    RefreshKeyList();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnRemove() {
    const int selected = m_listKeys.GetCurSel();
    const WORD command = GetSelectedCommand();
    // Only keys of the chosen table (data 0) can be removed. The key is recovered from the item's
    // text by ParseKeyText, which must read back what GetKeyText wrote.
    if (selected >= 0 && command && m_listKeys.GetItemData(selected) == 0) {
        CString text;
        m_listKeys.GetText(selected, text);
        ACCEL accel{};
        if (COXShortkeysOrganizer::ParseKeyText(text, &accel))
            m_shortkeysOrganizer.RemoveAccelerator(accel.fVirt, accel.key, command, GetChosenTemplate());
    }
    RefreshKeyList();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnRemoveAll() {
    // Removes every key of the command from the chosen table. Keys the main table lists in grey
    // stay.
    if (const WORD command = GetSelectedCommand())
        m_shortkeysOrganizer.RemoveCommand(command, GetChosenTemplate());
    RefreshKeyList();
    UpdateEnabledStates();
}

void COXCustomizeShortkeysPage::OnResetAll() {
    if (m_sProfileName.IsEmpty())
        return;
    // Reloading the profile discards every change not yet saved.
    m_shortkeysOrganizer.LoadState(m_sProfileName, TRUE);
    RefreshKeyList();
    UpdateEnabledStates();
}

BOOL COXCustomizeShortkeysPage::ApplySettings() {
    // Data exchange runs only while the window exists. A failed validation returns FALSE and
    // applies nothing.
    if (m_hWnd && ::IsWindow(m_hWnd) && !UpdateData(TRUE))
        return FALSE;
    m_shortkeysOrganizer.Apply();
    return TRUE;
}

BOOL COXCustomizeShortkeysPage::OnManagerClose(BOOL bIsOk) {
    // On OK the settings are applied first; FALSE keeps the dialog open and saves nothing. The
    // profile is written only after a successful apply.
    if (bIsOk) {
        if (!ApplySettings())
            return FALSE;
        if (!m_sProfileName.IsEmpty())
            m_shortkeysOrganizer.SaveState(m_sProfileName);
        return TRUE;
    }
    if (!m_sProfileName.IsEmpty()) {
        // On Cancel the tables are reloaded from the profile. The controls are rebuilt only when
        // the page was initialised and its window still exists.
        m_shortkeysOrganizer.LoadState(m_sProfileName, TRUE);
        if (m_bInitialized && m_hWnd && ::IsWindow(m_hWnd)) {
            RefreshKeyList();
            UpdateEnabledStates();
        }
    }
    return TRUE;
}
