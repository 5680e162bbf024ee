/*
 * Builds a customize page that shows the application's commands in a tree and lets the user drag
 * them onto tool bars and menus. SetupPage gathers command IDs from the menus and tool bars,
 * merges every tool bar's images into one shared image list, and derives the array of available
 * buttons that it gives to the cool tool bars. AddCommand adds to the same maps later.
 * InitControls fills the tree from those maps and menus; selecting an item shows its description
 * or a custom button preview, and dragging builds an OLE data source. ShowInManager and
 * HoldCustomizeMode put the bars and the menu organizer into customize mode, HidePage takes them
 * out, and OnManagerClose saves bar states, recently used items and the options.
 */
#include "guilib/customize/OXCustomizeCommandsPage.h"

#include <algorithm>

#include "guilib/customize/OXButtonAppearanceDlg.h"
#include "guilib/customize/OXCommandsPageResources.h"
#include "guilib/customize/OXCustomizeManager.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXDragDropCommands.h"
#include "guilib/frame/OXMenuBar.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/ImageList.h"

// Lets the framework create the page from its runtime class.
IMPLEMENT_DYNCREATE(COXCustomizeCommandsPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeCommandsPage, COXCustomizePage)
ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_COMMANDS, OnTreeSelChanged)
ON_NOTIFY(TVN_BEGINDRAG, IDC_OX_TREE_COMMANDS, OnTreeBeginDrag)
ON_NOTIFY(OXBBN_DROPDOWN, IDC_OX_BUTTON_MODIFY_SELECTION, OnModifySelection)
ON_NOTIFY_RANGE(OX_TOOLBAR_CUSTOMIZE_NOTIFY, 0, 0xFFFF, OnToolbarButtonCustomize)
ON_NOTIFY_RANGE(OX_CUSTOMIZE_NOTIFY, 0, 0xFFFF, OnMenuItemCustomize)
ON_BN_CLICKED(IDC_OX_CHECK_SHOW_ICONS, OnCheckOption)
ON_BN_CLICKED(IDC_OX_CHECK_RECENTLY_USED, OnCheckOption)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Resource ID of the menu that GetCommandMenus loads from the executable; its callers destroy the
// loaded copy after reading it.
constexpr UINT kCommandsMenu = 127;
// Section that holds tool bar states, used by both SaveBarState and LoadBarState on cool bars and
// inside the key that ToolbarStateKey builds for plain bars.
const char kToolbarsSection[] = "Toolbars State";
// Section passed to the menu organizer's LoadRUState and SaveRUState.
const char kRecentlyUsedSection[] = "RecentlyUsedMenuItems";
// The entries in this line and the next live in the m_sProfileName section; SetupPage and
// InitControls read them, and OnManagerClose writes them only on OK.
const char kShowIconsEntry[] = "ShowIconsInMenu";
const char kRecentlyUsedEntry[] = "ShowOnlyRecentlyUsedMenuItems";

// The value name comes from the bar's control ID, so a bar with ID 5 saves under "Toolbar_ID_5",
// and two bars that share an ID share one saved state.
CString ToolbarValueName(CToolBar* bar) {
    CString name;
    name.Format("Toolbar_ID_%d", ::GetDlgCtrlID(bar->m_hWnd));
    return name;
}

// The registry key under which a tool bar that is no cool tool bar keeps its state; FALSE when the
// application has no registry profile.
BOOL ToolbarStateKey(CString& key) {
    // With registry key "R" and profile "P" the key becomes "Software\R\P\Toolbars State".
    CWinApp* app = AfxGetApp();
    if (!app || app->m_pszRegistryKey.IsEmpty())
        return FALSE;
    key.Format("Software\\%s\\%s\\%s", (LPCTSTR)app->m_pszRegistryKey, (LPCTSTR)app->m_pszProfileName,
               kToolbarsSection);
    return TRUE;
}

// A menu text as the tree shows it: up to its first '\t', without its first '&'.
CString TreeText(CString text) {
    // "&Open...\tCtrl+O" becomes "Open...". Only the first '&' goes, so "&&" leaves a single '&'.
    int tab = text.Find('\t');
    if (tab >= 0)
        text = text.Left(tab);
    int amp = text.Find('&');
    if (amp >= 0)
        text.Delete(amp, 1);
    return text;
}

// The part of a command's string after its first '\n' (empty when there is none).
CString AfterNewline(const CString& text) {
    // For "Opens a file\nOpen" this gives "Open", which is the text CommandTooltipText returns.
    int nl = text.Find('\n');
    return nl >= 0 ? text.Mid(nl + 1) : CString();
}

// For "Opens a file\nOpen" this gives "Opens a file", which becomes the tree's description text. A
// string with no '\n' is returned whole.
CString BeforeNewline(const CString& text) {
    int nl = text.Find('\n');
    return nl >= 0 ? text.Left(nl) : text;
}

}  // namespace

// Registers the page's resources before any dialog is created from IDD_OX_PAGE_COMMANDS.
COXCustomizeCommandsPage::COXCustomizeCommandsPage() {
    OXRegisterCommandsPageResources();
    m_nDialogID = IDD_OX_PAGE_COMMANDS;
}

// m_mapPopupWnds owns its popup windows, so each one is deleted here. The preview goes before the
// page window, and the page's own window goes before the image list and font the page created.
COXCustomizeCommandsPage::~COXCustomizeCommandsPage() {
    for (auto& [popup, level] : m_mapPopupWnds) {
        (void)level;
        delete popup;
    }
    m_mapPopupWnds.clear();
    DestroyPreviewWnd();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_hCommandsImages)
        ImageList_Destroy(m_hCommandsImages);
    // The shared list stays with the tool bars that show it until the process ends: they may outlive
    // the page, and a bar never destroys a list it was given.
    if (m_hBoldFont)
        ::DeleteObject(m_hBoldFont);
}

UINT COXCustomizeCommandsPage::GetImageId() { return IDB_OX_CUSTOMIZE_COMMANDS; }

// Null when there is no main window or it is not a CFrameWnd; the callers treat that as having no
// bars and no MDI menus.
CFrameWnd* COXCustomizeCommandsPage::GetMainFrame() const { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

std::vector<CToolBar*> COXCustomizeCommandsPage::GetFrameToolbars() const {
    std::vector<CToolBar*> bars;
    CFrameWnd* frame = GetMainFrame();
    if (!frame)
        return bars;
    // Walks the frame's control bar list in its order and keeps only CToolBar objects that have
    // windows, so other control bars are left out.
    POSITION pos = frame->m_listControlBars.GetHeadPosition();
    while (pos) {
        auto* bar = dynamic_cast<CToolBar*>(static_cast<CObject*>(frame->m_listControlBars.GetNext(pos)));
        if (bar && bar->m_hWnd)
            bars.push_back(bar);
    }
    return bars;
}

std::vector<COXCoolToolBar*> COXCustomizeCommandsPage::GetFrameCoolToolbars() const {
    std::vector<COXCoolToolBar*> bars;
    for (CToolBar* bar : GetFrameToolbars())
        if (auto* cool = dynamic_cast<COXCoolToolBar*>(bar))
            bars.push_back(cool);
    return bars;
}

// Returns the first menu bar in the frame's bar order, or null when there is none.
COXMenuBar* COXCustomizeCommandsPage::GetFrameMenuBar() const {
    for (CToolBar* bar : GetFrameToolbars())
        if (auto* menuBar = dynamic_cast<COXMenuBar*>(bar))
            return menuBar;
    return nullptr;
}

// The caller owns the menu returned in loaded and must destroy it. The template menus stay with
// their templates. The loaded menu comes first, and the template menus are added only for MDI
// frames.
std::vector<HMENU> COXCustomizeCommandsPage::GetCommandMenus(HMENU& loaded) const {
    std::vector<HMENU> menus;
    loaded = ::LoadMenu(nullptr, MAKEINTRESOURCE(kCommandsMenu));
    if (loaded)
        menus.push_back(loaded);
    if (dynamic_cast<CMDIFrameWnd*>(GetMainFrame()) && AfxGetApp()) {
        POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition();
        while (pos) {
            auto* tmpl = dynamic_cast<CMultiDocTemplate*>(AfxGetApp()->GetNextDocTemplate(pos));
            if (tmpl && tmpl->m_hMenuShared)
                menus.push_back(tmpl->m_hMenuShared);
        }
    }
    return menus;
}

// The window-list range is skipped only in an MDI frame, so an SDI frame keeps commands at 0xFF00
// and above.
BOOL COXCustomizeCommandsPage::IsSkippedCommand(UINT nCmdID) const {
    if (nCmdID >= 0xE110 && nCmdID <= 0xE11F)
        return TRUE;  // the recent files
    return nCmdID >= 0xFF00 && dynamic_cast<CMDIFrameWnd*>(GetMainFrame()) != nullptr;  // the window list
}

// Recurses depth-first into submenus. It skips separators (ID 0), invalid entries, the skipped
// ranges and IDs it has already seen, so m_arrCommandOrder keeps first-seen order with each ID
// once. New entries get image -1, meaning none yet.
void COXCustomizeCommandsPage::CollectMenuCommands(HMENU hMenu) {
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(hMenu, i)) {
            CollectMenuCommands(sub);
            continue;
        }
        UINT id = ::GetMenuItemID(hMenu, i);
        if (id == 0 || id == (UINT)-1 || IsSkippedCommand(id) || m_mapCommands.count(id))
            continue;
        m_mapCommands[id] = -1;
        m_arrCommandOrder.push_back(id);
    }
}

// -1 covers both an unknown command and a known command that has no image.
int COXCustomizeCommandsPage::GetCommandImage(UINT nCmdID) const {
    auto it = m_mapCommands.find(nCmdID);
    return it == m_mapCommands.end() ? -1 : it->second;
}

BOOL COXCustomizeCommandsPage::SetupPage(UINT nBitmapID, COLORREF clrMask, BOOL bShowIconsInMenu,
                                         BOOL bShowOnlyRecentlyUsed, LPCTSTR lpszProfileName) {
    // Returns FALSE before touching any state when there is no frame.
    CFrameWnd* frame = GetMainFrame();
    if (!frame)
        return FALSE;
    // 1. The commands of the menus: the document menus first, then the frame's menu resource.
    HMENU loaded = nullptr;
    // Rotating {loaded, A, B} gives {A, B, loaded}, so the document menus' commands come first in
    // the order. The rotate happens only when loaded exists, because on an empty vector begin()+1
    // would pass end().
    std::vector<HMENU> menus = GetCommandMenus(loaded);
    if (loaded)
        std::rotate(menus.begin(), menus.begin() + 1, menus.end());
    for (HMENU menu : menus)
        CollectMenuCommands(menu);
    // The IDs are already copied into the maps, so the loaded menu can go.
    if (loaded)
        ::DestroyMenu(loaded);
    // 2. The commands of the tool bars (the menu bar's buttons are menu positions, not commands).
    std::vector<CToolBar*> toolbars = GetFrameToolbars();
    for (CToolBar* bar : toolbars) {
        // Only CMFCToolBar bars add commands here, and buttons whose ID is already known keep
        // their first place.
        if (!dynamic_cast<CMFCToolBar*>(bar) || dynamic_cast<COXMenuBar*>(bar))
            continue;
        int count = (int)::SendMessage(bar->m_hWnd, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            if (!::SendMessage(bar->m_hWnd, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP))
                continue;
            if (!m_mapCommands.count((UINT)b.idCommand)) {
                m_mapCommands[(UINT)b.idCommand] = -1;
                m_arrCommandOrder.push_back((UINT)b.idCommand);
            }
        }
    }
    // 3. The options, the commands bitmap and the shared list with the tree's icons.
    m_bShowIconsInMenu = bShowIconsInMenu;
    m_bShowOnlyRecentlyUsed = bShowOnlyRecentlyUsed;
    // Destroying the old bitmap list first keeps a repeated SetupPage from leaking it.
    // ImageList_LoadBitmap cuts the bitmap into 16-pixel-wide images.
    if (m_hCommandsImages)
        ImageList_Destroy(m_hCommandsImages);
    m_hCommandsImages = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(nBitmapID), 16, 0, clrMask);
    // The shared list is created once and emptied on later calls, so the handle that bars already
    // hold stays the same.
    if (!m_hImageList)
        m_hImageList = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0);
    else
        ImageList_Remove(m_hImageList, -1);
    if (!m_hImageList)
        return FALSE;
    // These five icons take the first slots of the shared list, and the tree's group, new-menu,
    // separator, command and custom-button images point at them.
    for (UINT icon : {IDI_OX_CUSTOMIZE_MENU_GROUP, IDI_OX_CUSTOMIZE_NEW_MENU, IDI_OX_CUSTOMIZE_SEPARATOR,
                      IDI_OX_CUSTOMIZE_COMMAND, IDI_OX_CUSTOMIZE_CUSTOM_BUTTONS})
        ImageList_AddIcon(m_hImageList, LoadIconResource(icon));
    // 4. Every tool bar's images join the shared list; a command keeps the first image found for it.
    for (CToolBar* bar : toolbars) {
        // A bar that already shows the shared list has no separate images to merge.
        HIMAGELIST list = (HIMAGELIST)::SendMessage(bar->m_hWnd, TB_GETIMAGELIST, 0, 0);
        if (list == m_hImageList)
            continue;
        if (!list) {
            // A bar with no images of its own (one the user made) shows its buttons from the shared list;
            // the menu bar's buttons are menus, without images.
            if (!dynamic_cast<COXMenuBar*>(bar))
                ::SendMessage(bar->m_hWnd, TB_SETIMAGELIST, 0, (LPARAM)m_hImageList);
            continue;
        }
        // start is where this bar's images land. If the shared list holds 5 icons and the bar has
        // 10 images, they become 5 to 14, and a button with iBitmap 3 maps to 8.
        int start = ImageList_GetImageCount(m_hImageList);
        int images = ImageList_GetImageCount(list);
        for (int i = 0; i < images; ++i) {
            HICON icon = ImageList_GetIcon(list, i, ILD_NORMAL);
            // Failing here returns FALSE at once; bars handled earlier keep the shared list.
            if (!icon)
                return FALSE;
            ImageList_AddIcon(m_hImageList, icon);
            ::DestroyIcon(icon);
        }
        int count = (int)::SendMessage(bar->m_hWnd, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            // Buttons whose image index lies outside this bar's own list are left as they are.
            if (!::SendMessage(bar->m_hWnd, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b) || (b.fsStyle & TBSTYLE_SEP) ||
                b.iBitmap < 0 || b.iBitmap >= images)
                continue;
            // A command that already has an image keeps it, and this bar's button is pointed at
            // that same image, so the same command shows the same icon on every bar.
            int& image = m_mapCommands[(UINT)b.idCommand];
            if (image < 0)
                image = b.iBitmap + start;
            ::SendMessage(bar->m_hWnd, TB_CHANGEBITMAP, (WPARAM)b.idCommand, MAKELPARAM(image, 0));
        }
        ::SendMessage(bar->m_hWnd, TB_SETIMAGELIST, 0, (LPARAM)m_hImageList);
    }
    // 5. The commands bitmap's images.
    if (m_hCommandsImages)
        for (int i = 0; i < ImageList_GetImageCount(m_hCommandsImages); ++i)
            if (HICON icon = ImageList_GetIcon(m_hCommandsImages, i, ILD_NORMAL)) {
                ImageList_AddIcon(m_hImageList, icon);
                ::DestroyIcon(icon);
            }
    // 6, 7. The available buttons, the bars' styles and their saved states.
    BuildAvailableButtons();
    for (CToolBar* bar : toolbars) {
        if (auto* cool = dynamic_cast<COXCoolToolBar*>(bar)) {
            cool->SetAvailableButtons(m_arrAvailableButtons.data(), (int)m_arrAvailableButtons.size());
            cool->ModifyStyle(0, TBSTYLE_LIST);
        }
        // The saved state loads after the image list swap and the available buttons, so the
        // buttons it restores refer to shared images.
        LoadToolbarState(bar);
        int count = (int)::SendMessage(bar->m_hWnd, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            // Every non-separator button gets TBSTYLE_AUTOSIZE. SetButtonStyle takes the style in
            // the low word and the state in the high word, so the button's state is carried over.
            if (::SendMessage(bar->m_hWnd, TB_GETBUTTON, (WPARAM)i, (LPARAM)&b) && !(b.fsStyle & TBSTYLE_SEP) &&
                !(b.fsStyle & TBSTYLE_AUTOSIZE))
                bar->SetButtonStyle(i, (UINT)(b.fsStyle | TBSTYLE_AUTOSIZE) | ((UINT)b.fsState << 16));
        }
    }
    // 8. The section and the options saved there.
    if (lpszProfileName && *lpszProfileName)
        m_sProfileName = lpszProfileName;
    // Values saved in the profile override the arguments.
    if (!m_sProfileName.IsEmpty() && AfxGetApp()) {
        m_bShowIconsInMenu = (BOOL)AfxGetApp()->GetProfileInt(m_sProfileName, kShowIconsEntry, m_bShowIconsInMenu);
        m_bShowOnlyRecentlyUsed =
            (BOOL)AfxGetApp()->GetProfileInt(m_sProfileName, kRecentlyUsedEntry, m_bShowOnlyRecentlyUsed);
    }
    // 9, 10. The organizer and the recently used items.
    if (m_bShowIconsInMenu && m_bitmapMenuOrganizer.AttachFrameWnd(frame)) {
        m_bitmapMenuOrganizer.CollectToolbarImages();
        m_bitmapMenuOrganizer.SetShowOnlyRecentlyUsed(m_bShowOnlyRecentlyUsed);
    }
    m_bitmapMenuOrganizer.LoadRUState(kRecentlyUsedSection);
    return TRUE;
}

// With 4 commands and F = OX_CMDPAGE_FIRST_IMAGE: A with image F+1 takes slot 1. B, also with F+1,
// is displaced and searched from 1, so it takes 2. D with F+9 starts at min(9,4)=4, which wraps to
// slot 0. Imageless C takes 3 from the end. The result is [D, A, B, C].
void COXCustomizeCommandsPage::BuildAvailableButtons() {
    // A command with image i goes to i - 5 when that slot is inside and free, else to the next free
    // slot; commands without an image fill the array from its end backwards. Each command is there once.
    size_t size = m_arrCommandOrder.size();
    std::vector<UINT> slots(size, 0);
    std::vector<bool> used(size, false);
    std::vector<UINT> displaced, imageless;
    for (UINT id : m_arrCommandOrder) {
        int image = GetCommandImage(id);
        if (image < 0) {
            imageless.push_back(id);
            continue;
        }
        int at = image - OX_CMDPAGE_FIRST_IMAGE;
        if (at >= 0 && at < (int)size && !used[(size_t)at]) {
            slots[(size_t)at] = id;
            used[(size_t)at] = true;
        } else {
            displaced.push_back(id);
        }
    }
    // Slot count equals command count and each ID is in m_arrCommandOrder once, so every displaced
    // command finds a free slot by wrapping around.
    for (UINT id : displaced) {
        int image = GetCommandImage(id) - OX_CMDPAGE_FIRST_IMAGE;
        // An image below F starts the search at slot 0.
        size_t start = image < 0 ? 0 : std::min((size_t)image, size);
        for (size_t n = 0; n < size; ++n) {
            size_t at = (start + n) % size;
            if (!used[at]) {
                slots[at] = id;
                used[at] = true;
                break;
            }
        }
    }
    size_t back = size;
    for (UINT id : imageless) {
        while (back > 0 && used[back - 1])
            --back;
        if (back == 0)
            break;
        slots[--back] = id;
        used[back] = true;
    }
    // The whole array is replaced; cool bars see the change only when it is handed to them again.
    m_arrAvailableButtons = slots;
}

// Called after AddCommand so existing cool bars get the rebuilt array.
void COXCustomizeCommandsPage::SetAvailableButtonsOnToolbars() {
    for (COXCoolToolBar* bar : GetFrameCoolToolbars())
        bar->SetAvailableButtons(m_arrAvailableButtons.data(), (int)m_arrAvailableButtons.size());
}

// Cool bars save through their own SaveBarState in the tool bars section. Plain bars save through
// the tool bar control under HKEY_CURRENT_USER, and that path fails with FALSE when the
// application has no registry key.
BOOL COXCustomizeCommandsPage::SaveToolbarState(CToolBar* pToolbar) {
    if (!pToolbar || !pToolbar->m_hWnd)
        return FALSE;
    if (auto* cool = dynamic_cast<COXCoolToolBar*>(pToolbar))
        return cool->SaveBarState(kToolbarsSection, ToolbarValueName(pToolbar), TRUE);
    CString key;
    if (!ToolbarStateKey(key))
        return FALSE;
    pToolbar->GetToolBarCtrl().SaveState(HKEY_CURRENT_USER, key, ToolbarValueName(pToolbar));
    return TRUE;
}

// Mirrors SaveToolbarState: the same section, key and value name are read back.
BOOL COXCustomizeCommandsPage::LoadToolbarState(CToolBar* pToolbar) {
    if (!pToolbar || !pToolbar->m_hWnd)
        return FALSE;
    if (auto* cool = dynamic_cast<COXCoolToolBar*>(pToolbar))
        return cool->LoadBarState(kToolbarsSection, ToolbarValueName(pToolbar), TRUE);
    CString key;
    if (!ToolbarStateKey(key))
        return FALSE;
    pToolbar->GetToolBarCtrl().RestoreState(HKEY_CURRENT_USER, key, ToolbarValueName(pToolbar));
    return TRUE;
}

// Gives a bar the shared images, the available buttons, list style and 23x22 buttons with 16x16
// images, then lets TB_AUTOSIZE recompute its size.
void COXCustomizeCommandsPage::PrepareToolbarForCustomize(CToolBar* pToolbar) {
    if (!pToolbar || !pToolbar->m_hWnd)
        return;
    ::SendMessage(pToolbar->m_hWnd, TB_SETIMAGELIST, 0, (LPARAM)m_hImageList);
    if (auto* cool = dynamic_cast<COXCoolToolBar*>(pToolbar)) {
        cool->SetAvailableButtons(m_arrAvailableButtons.data(), (int)m_arrAvailableButtons.size());
        cool->ModifyStyle(0, TBSTYLE_LIST);
        cool->SetSizes(SIZE{23, 22}, SIZE{16, 16});
        ::SendMessage(cool->m_hWnd, TB_AUTOSIZE, 0, 0);
    }
}

BOOL COXCustomizeCommandsPage::AddCommandFromResource(UINT nCmdID, UINT nTextID, int nImageIndex,
                                                      UINT nDescriptionID) {
    return AddCommand(nCmdID, AfxLoadString(nTextID), nImageIndex, AfxLoadString(nDescriptionID));
}

// Null strings are stored as empty. The text and description are always replaced, but the image is
// set only when the command is new or had none. The tree is not refilled here.
BOOL COXCustomizeCommandsPage::AddCommand(UINT nCmdID, LPCTSTR lpszText, int nImageIndex, LPCTSTR lpszDescription) {
    m_mapCommandText[nCmdID] = lpszText ? lpszText : "";
    m_mapCommandDescription[nCmdID] = lpszDescription ? lpszDescription : "";
    auto it = m_mapCommands.find(nCmdID);
    if (it == m_mapCommands.end()) {
        m_mapCommands[nCmdID] = nImageIndex;
        m_arrCommandOrder.push_back(nCmdID);
    } else if (it->second < 0) {
        it->second = nImageIndex;
    }
    BuildAvailableButtons();
    SetAvailableButtonsOnToolbars();
    return TRUE;
}

// Only commands given text through AddCommand count, not those collected from menus or tool bars.
BOOL COXCustomizeCommandsPage::HasCommand(UINT nCmdID) { return m_mapCommandText.count(nCmdID) != 0; }

// On FALSE, all three outputs are cleared, so callers never read stale values.
BOOL COXCustomizeCommandsPage::GetCommandInfo(UINT nCmdID, CString& sText, int& nImageIndex, CString& sDescription) {
    if (!HasCommand(nCmdID)) {
        sText.Empty();
        sDescription.Empty();
        nImageIndex = -1;
        return FALSE;
    }
    sText = m_mapCommandText[nCmdID];
    sDescription = m_mapCommandDescription[nCmdID];
    nImageIndex = GetCommandImage(nCmdID);
    return TRUE;
}

// ---- The page window

void COXCustomizeCommandsPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_DESCRIPTION, m_sepDescription);
    DDX_Control(pDX, IDC_OX_SEPARATOR_COMMANDS, m_sepCommands);
    DDX_Control(pDX, IDC_OX_SEPARATOR_OPTIONS, m_sepOptions);
    DDX_Control(pDX, IDC_OX_BUTTON_MODIFY_SELECTION, m_btnModifySelection);
    DDX_Control(pDX, IDC_OX_TREE_COMMANDS, m_treeCommands);
    DDX_Text(pDX, IDC_OX_STATIC_DESCRIPTION, m_sDescription);
    DDX_Check(pDX, IDC_OX_CHECK_SHOW_ICONS, m_bShowIconsInMenu);
    DDX_Check(pDX, IDC_OX_CHECK_RECENTLY_USED, m_bShowOnlyRecentlyUsed);
}

void COXCustomizeCommandsPage::InitControls() {
    // The profile's values are read again, so the page opens showing what was saved.
    if (!m_sProfileName.IsEmpty() && AfxGetApp()) {
        m_bShowIconsInMenu = (BOOL)AfxGetApp()->GetProfileInt(m_sProfileName, kShowIconsEntry, m_bShowIconsInMenu);
        m_bShowOnlyRecentlyUsed =
            (BOOL)AfxGetApp()->GetProfileInt(m_sProfileName, kRecentlyUsedEntry, m_bShowOnlyRecentlyUsed);
    }
    COXCustomizePage::InitControls();
    for (COXSeparator* sep : {&m_sepDescription, &m_sepCommands, &m_sepOptions})
        if (sep->m_hWnd)
            sep->SetTextColor(::GetSysColor(COLOR_WINDOW));
    // The button is disabled here. Its bold font is created from its current font or the GUI font
    // with weight 700, and the page owns the font: it is replaced on re-initialization and deleted
    // in the destructor.
    if (m_btnModifySelection.m_hWnd) {
        m_btnModifySelection.SetStyleEx(OXBB_EX_DROPDOWN);
        m_btnModifySelection.EnableWindow(FALSE);
        LOGFONT lf{};
        HFONT font = (HFONT)::SendMessage(m_btnModifySelection.m_hWnd, WM_GETFONT, 0, 0);
        if (!font)
            font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        if (::GetObject(font, sizeof lf, &lf)) {
            lf.lfWeight = 700;
            if (m_hBoldFont)
                ::DeleteObject(m_hBoldFont);
            m_hBoldFont = ::CreateFontIndirect(&lf);
            ::SendMessage(m_btnModifySelection.m_hWnd, WM_SETFONT, (WPARAM)m_hBoldFont, TRUE);
        }
    }
    // The tree is filled before m_bInitialized is set, so selection notifications during filling
    // are ignored by OnTreeSelChanged.
    FillCommandsTree();
    // The tree stretches on every side. The column to its right stays anchored to the right edge.
    m_LayoutManager.ConstrainChild(IDC_OX_TREE_COMMANDS, OX_LMS_ANY, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_SEPARATOR_COMMANDS, OX_LMS_LEFT | OX_LMS_RIGHT, OX_LMT_SAME);
    for (int id : {IDC_OX_SEPARATOR_DESCRIPTION, IDC_OX_SEPARATOR_OPTIONS, IDC_OX_STATIC_DESCRIPTION,
                   IDC_OX_BUTTON_MODIFY_SELECTION, IDC_OX_CHECK_SHOW_ICONS, IDC_OX_CHECK_RECENTLY_USED})
        m_LayoutManager.ConstrainChild(id, OX_LMS_RIGHT, OX_LMT_SAME);
    // The preview box moves with the column above it: held by its left side too, it would grow over the
    // tree, which takes the page's extra width.
    m_LayoutManager.ConstrainChild(IDC_OX_STATIC_CUSTOM_BUTTON_PREVIEW, OX_LMS_BOTTOM | OX_LMS_RIGHT, OX_LMT_SAME);
    m_bInitialized = TRUE;
}

// lParam holds either a command ID or one of the OX_CMDPAGE_* markers, and every handler branches
// on it. The selected image equals the normal one, so the icon stays the same when the item is
// selected.
HTREEITEM COXCustomizeCommandsPage::InsertTreeItem(const CString& sText, int nImage, DWORD_PTR nData, BOOL bBold,
                                                   HTREEITEM hParent) {
    TVINSERTSTRUCT tvi{};
    tvi.hParent = hParent;
    tvi.hInsertAfter = TVI_LAST;
    tvi.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    tvi.item.pszText = const_cast<LPTSTR>((LPCTSTR)sText);
    tvi.item.iImage = tvi.item.iSelectedImage = nImage;
    tvi.item.lParam = (LPARAM)nData;
    tvi.item.state = bBold ? TVIS_BOLD : 0;
    tvi.item.stateMask = TVIS_BOLD;
    return m_treeCommands.InsertItem(&tvi);
}

// Compares direct children only and ignores case, which lets same-named popups from several menus
// merge into one node.
HTREEITEM COXCustomizeCommandsPage::FindChildItem(HTREEITEM hParent, const CString& sText) const {
    HTREEITEM child = hParent == TVI_ROOT ? m_treeCommands.GetRootItem() : m_treeCommands.GetChildItem(hParent);
    for (; child; child = m_treeCommands.GetNextSiblingItem(child))
        if (m_treeCommands.GetItemText(child).CompareNoCase(sText) == 0)
            return child;
    return nullptr;
}

// If two menus both have a "File" popup, one "File" group results and their children combine.
// Commands with the same text under the same parent appear once.
void COXCustomizeCommandsPage::AddMenuToTree(HMENU hMenu, HTREEITEM hParent) {
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(hMenu, i);
        // Popups use -1 as their ID, so only real commands face the skip test.
        UINT id = sub ? (UINT)-1 : ::GetMenuItemID(hMenu, i);
        if (!sub && (id == 0 || IsSkippedCommand(id)))
            continue;
        CString text = TreeText(OXGetMenuItemText(hMenu, i));
        HTREEITEM item = FindChildItem(hParent, text);
        if (!item) {
            if (sub)
                item = InsertTreeItem(text, OX_CMDPAGE_IMAGE_GROUP, OX_CMDPAGE_MENU_GROUP, TRUE, hParent);
            else {
                int image = GetCommandImage(id);
                item = InsertTreeItem(text, image >= 0 ? image : OX_CMDPAGE_IMAGE_COMMAND, id, FALSE, hParent);
            }
        }
        if (sub && item)
            AddMenuToTree(sub, item);
    }
}

// Tree order is menus, custom buttons, commands added by the program, then "New Menu" and
// "Separator" at the end.
void COXCustomizeCommandsPage::FillCommandsTree() {
    if (!m_treeCommands.m_hWnd)
        return;
    m_treeCommands.DeleteAllItems();
    m_treeCommands.SetImageList(m_hImageList, TVSIL_NORMAL);
    HMENU loaded = nullptr;
    for (HMENU menu : GetCommandMenus(loaded))
        AddMenuToTree(menu, TVI_ROOT);
    if (loaded)
        ::DestroyMenu(loaded);
    AddCustomButtonsToTree();
    // Commands added by the program that no menu holds: under a group of their own.
    for (auto& [id, text] : m_mapCommandText) {
        BOOL found = FALSE;
        std::vector<HTREEITEM> stack{m_treeCommands.GetRootItem()};
        while (!stack.empty() && !found) {
            HTREEITEM item = stack.back();
            stack.pop_back();
            for (; item && !found; item = m_treeCommands.GetNextSiblingItem(item)) {
                found = m_treeCommands.GetItemData(item) == (DWORD_PTR)id;
                if (HTREEITEM child = m_treeCommands.GetChildItem(item))
                    stack.push_back(child);
            }
        }
        if (found)
            continue;
        // The group is found by case-insensitive name, so a menu already named "Commands" receives
        // these items.
        const CString group("Commands");
        HTREEITEM parent = FindChildItem(TVI_ROOT, group);
        if (!parent)
            parent = InsertTreeItem(group, OX_CMDPAGE_IMAGE_GROUP, OX_CMDPAGE_MENU_GROUP, TRUE, TVI_ROOT);
        int image = GetCommandImage(id);
        InsertTreeItem(TreeText(text), image >= 0 ? image : OX_CMDPAGE_IMAGE_COMMAND, id, FALSE, parent);
    }
    InsertTreeItem("New Menu", OX_CMDPAGE_IMAGE_NEW_MENU, OX_CMDPAGE_NEW_MENU, TRUE, TVI_ROOT);
    InsertTreeItem("Separator", OX_CMDPAGE_IMAGE_SEPARATOR, OX_CMDPAGE_SEPARATOR, TRUE, TVI_ROOT);
}

// Lists only registered buttons that have a window. The label is the tooltip part of the button
// ID's string, or the window class name when that is empty. The group is created at the first
// listed button.
void COXCustomizeCommandsPage::AddCustomButtonsToTree() {
    HTREEITEM group = nullptr;
    for (int i = 0; i < COXCoolToolBar::GetRegisteredCustomButtonCount(); ++i) {
        const OXCUSTOMBUTTONDESCRIPTOR* button = COXCoolToolBar::GetRegisteredCustomButton(i);
        HWND window = button ? COXCoolToolBar::CustomButtonWindow(*button) : nullptr;
        if (!window)
            continue;
        CString text = TreeText(CommandTooltipText((UINT)button->m_nID));
        if (text.IsEmpty()) {
            char className[256] = "";
            ::GetClassName(window, className, (int)sizeof className);
            text.Format("Window class '%s'", className);
        }
        if (!group)
            group = InsertTreeItem("Custom Buttons", OX_CMDPAGE_IMAGE_CUSTOM_BUTTONS, OX_CMDPAGE_CUSTOM_BUTTONS, TRUE,
                                   TVI_ROOT);
        InsertTreeItem(text, OX_CMDPAGE_IMAGE_CUSTOM_BUTTONS, (DWORD_PTR)(UINT)button->m_nID, FALSE, group);
    }
}

// The preview is destroyed on every change. A command's description is the part before '\n' of the
// string resource with its ID.
void COXCustomizeCommandsPage::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!m_bInitialized)
        return;
    HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    DestroyPreviewWnd();
    CString description;
    if (item) {
        DWORD_PTR data = m_treeCommands.GetItemData(item);
        if (data == OX_CMDPAGE_SEPARATOR)
            description = "Menu or toolbar separator";
        else if (data == OX_CMDPAGE_MENU_GROUP)
            description.Format("%s group", (LPCTSTR)m_treeCommands.GetItemText(item));
        else if (data == OX_CMDPAGE_NEW_MENU)
            description = "New menu group";
        else if (data == OX_CMDPAGE_CUSTOM_BUTTONS)
            description = "Set of toolbars' Custom Buttons";
        else
            description = BeforeNewline(AfxLoadString((UINT)data));
        HTREEITEM parent = m_treeCommands.GetParentItem(item);
        // A custom button is recognized by its parent's data, not its own, since its data is just
        // the button ID.
        const bool customButton = parent && m_treeCommands.GetItemData(parent) == OX_CMDPAGE_CUSTOM_BUTTONS;
        if (description.IsEmpty() && customButton)
            description = "Custom Button";
        if (customButton)
            ShowPreviewWnd((UINT)data);
    }
    // The text goes straight to the control, so the check boxes are not exchanged.
    m_sDescription = description;
    ::SetDlgItemText(m_hWnd, IDC_OX_STATIC_DESCRIPTION, m_sDescription);
}

// Empty when the string has no '\n' part.
CString COXCustomizeCommandsPage::CommandTooltipText(UINT nCmdID) const {
    return AfterNewline(AfxLoadString(nCmdID));
}

// Recurses into subgroups, and MF_POPUP ties each submenu to its parent menu. The caller owns and
// destroys the returned menu. A command's item text is its tooltip part, or the tree text when
// that is empty.
HMENU COXCustomizeCommandsPage::BuildGroupMenu(HTREEITEM hGroup) {
    HMENU menu = ::CreatePopupMenu();
    for (HTREEITEM child = m_treeCommands.GetChildItem(hGroup); child;
         child = m_treeCommands.GetNextSiblingItem(child)) {
        DWORD_PTR data = m_treeCommands.GetItemData(child);
        CString text = m_treeCommands.GetItemText(child);
        if (data == OX_CMDPAGE_SEPARATOR) {
            ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        } else if (data == OX_CMDPAGE_MENU_GROUP) {
            ::AppendMenu(menu, MF_POPUP | MF_STRING, (UINT_PTR)BuildGroupMenu(child), text);
        } else if (data != OX_CMDPAGE_NEW_MENU && data != OX_CMDPAGE_CUSTOM_BUTTONS) {
            CString itemText = CommandTooltipText((UINT)data);
            ::AppendMenu(menu, MF_STRING, (UINT_PTR)data, itemText.IsEmpty() ? text : itemText);
        }
    }
    return menu;
}

// Returns null for the custom-buttons group and for a null item. A custom button item takes the
// command path with its button ID.
COleDataSource* COXCustomizeCommandsPage::CreateDragDataSource(HTREEITEM hItem) {
    if (!hItem)
        return nullptr;
    DWORD_PTR data = m_treeCommands.GetItemData(hItem);
    CString text = m_treeCommands.GetItemText(hItem);
    const BYTE menuStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
    if (data == OX_CMDPAGE_CUSTOM_BUTTONS)
        return nullptr;
    if (data == OX_CMDPAGE_SEPARATOR)
        return CreateCommandDataSource("", -1, 0, TBSTYLE_SEP);
    if (data == OX_CMDPAGE_NEW_MENU)
        return CreateCommandDataSource("New Menu", -1, OX_DRAG_POPUP, menuStyle);
    if (data == OX_CMDPAGE_MENU_GROUP) {
        // The menu exists only for the call; it is destroyed as soon as the source is created.
        HMENU menu = BuildGroupMenu(hItem);
        COleDataSource* source = CreateCommandDataSource(text, -1, OX_DRAG_POPUP, menuStyle, menu);
        ::DestroyMenu(menu);
        return source;
    }
    CString itemText = CommandTooltipText((UINT)data);
    return CreateCommandDataSource(itemText.IsEmpty() ? text : itemText, GetCommandImage((UINT)data), (UINT)data, 0);
}

// Selecting the item first makes the description match what is dragged. The source is deleted once
// StartCommandDragDrop returns.
void COXCustomizeCommandsPage::OnTreeBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
    if (!item)
        return;
    m_treeCommands.SelectItem(item);
    COleDataSource* source = CreateDragDataSource(item);
    if (!source)
        return;
    COleDropSource dropSource;
    StartCommandDragDrop(source, &dropSource);
    delete source;
}

// Both boxes are read into the flags; they reach the profile only when the manager closes with OK.
void COXCustomizeCommandsPage::OnCheckOption() { UpdateData(TRUE); }

// The layout manager may move the preview box, so the preview is placed again.
void COXCustomizeCommandsPage::OnSize(UINT, int, int) {
    Default();
    if (m_pPreviewWnd)
        PlacePreviewWnd();
}

// There are two kinds of ownership. A template copy frees itself through CBDelete, while a plain
// window belongs to the page. Both pointers are cleared before CBDelete, so a call that comes back
// here meanwhile finds nothing to free.
void COXCustomizeCommandsPage::DestroyPreviewWnd() {
    if (m_pPreviewButton) {
        // The copy lets its window go and deletes itself.
        COXCustomTBButtonTemplate* copy = m_pPreviewButton;
        m_pPreviewButton = nullptr;
        m_pPreviewWnd = nullptr;
        copy->CBDelete();
        return;
    }
    if (!m_pPreviewWnd)
        return;
    if (m_pPreviewWnd->m_hWnd)
        m_pPreviewWnd->DestroyWindow();
    delete m_pPreviewWnd;
    m_pPreviewWnd = nullptr;
}

// Uses the first registered button with this ID that has a template. A copy without a live window
// is deleted and nothing is shown.
void COXCustomizeCommandsPage::ShowPreviewWnd(UINT nID) {
    for (int i = 0; i < COXCoolToolBar::GetRegisteredCustomButtonCount(); ++i) {
        const OXCUSTOMBUTTONDESCRIPTOR* button = COXCoolToolBar::GetRegisteredCustomButton(i);
        if (!button || (UINT)button->m_nID != nID || !button->m_pCBTemplate)
            continue;
        COXCustomTBButtonTemplate* copy = button->m_pCBTemplate->CBCreateCopy(this);
        if (!copy)
            return;
        if (!copy->CBGetWindow() || !copy->CBGetWindow()->m_hWnd) {
            copy->CBDelete();
            return;
        }
        m_pPreviewButton = copy;
        m_pPreviewWnd = copy->CBGetWindow();
        PlacePreviewWnd();
        m_pPreviewWnd->ShowWindow(SW_SHOWNA);
        return;
    }
}

// With a 200x60 box the room is 190 wide and 38 high. A 300x30 preview becomes 190x22, and it sits
// 0 from the left and 8 from the top of the room.
void COXCustomizeCommandsPage::PlacePreviewWnd() {
    HWND box = ::GetDlgItem(m_hWnd, IDC_OX_STATIC_CUSTOM_BUTTON_PREVIEW);
    if (!m_pPreviewWnd || !m_pPreviewWnd->m_hWnd || !box)
        return;
    // Inside the box, clear of its frame and caption.
    RECT room{};
    ::GetWindowRect(box, &room);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&room), 2);
    room.left += 5;
    room.right -= 5;
    room.top += 17;
    room.bottom -= 5;
    RECT now{};
    ::GetWindowRect(m_pPreviewWnd->m_hWnd, &now);
    int width = now.right - now.left, height = now.bottom - now.top;
    // A registered width or height above 0 overrides the window's own size.
    for (int i = 0; i < COXCoolToolBar::GetRegisteredCustomButtonCount(); ++i) {
        const OXCUSTOMBUTTONDESCRIPTOR* button = COXCoolToolBar::GetRegisteredCustomButton(i);
        if (button && button->m_nID == ::GetDlgCtrlID(m_pPreviewWnd->m_hWnd)) {
            if (button->m_nWidth > 0)
                width = button->m_nWidth;
            if (button->m_nHeight > 0)
                height = button->m_nHeight;
            break;
        }
    }
    height = std::min(height, 22);
    // A box smaller than its margins clamps the room to 0 rather than a negative size.
    const int roomWidth = std::max<int>(room.right - room.left, 0), roomHeight = std::max<int>(room.bottom - room.top, 0);
    width = std::min(width, roomWidth);
    height = std::min(height, roomHeight);
    const int x = room.left + (roomWidth - width) / 2, y = room.top + (roomHeight - height) / 2;
    ::SetWindowPos(m_pPreviewWnd->m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Showing, hiding, closing

BOOL COXCustomizeCommandsPage::ShowInManager(COXCustomizeManager* pCustomizeManager) {
    if (!COXCustomizePage::ShowInManager(pCustomizeManager))
        return FALSE;
    for (COXCoolToolBar* bar : GetFrameCoolToolbars())
        bar->SetCustomizeMode(TRUE, this);
    m_bitmapMenuOrganizer.SetCustomizeMode(TRUE, this);
    ClearSelection();
    return TRUE;
}

// With a live window, only the modes are set again. Otherwise the page is created and then hidden
// through the base HidePage, because this class's HidePage would leave customize mode.
BOOL COXCustomizeCommandsPage::HoldCustomizeMode(COXCustomizeManager* pCustomizeManager) {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        for (COXCoolToolBar* bar : GetFrameCoolToolbars())
            bar->SetCustomizeMode(TRUE, this);
        m_bitmapMenuOrganizer.SetCustomizeMode(TRUE, this);
        return TRUE;
    }
    // Made and hidden before anything paints it.
    if (!ShowInManager(pCustomizeManager))
        return FALSE;
    COXCustomizePage::HidePage();
    return TRUE;
}

// The bars leave customize mode first, then popups close and the selection clears, and the
// organizer leaves last.
void COXCustomizeCommandsPage::LeaveCustomizeMode() {
    for (COXCoolToolBar* bar : GetFrameCoolToolbars())
        bar->SetCustomizeMode(FALSE);
    CloseOpenPopups(0);
    ClearSelection();
    m_bitmapMenuOrganizer.SetCustomizeMode(FALSE, nullptr);
}

void COXCustomizeCommandsPage::HidePage() {
    LeaveCustomizeMode();
    COXCustomizePage::HidePage();
}

// Saves the recently used items before emptying the organizer, then saves each CMFCToolBar bar.
BOOL COXCustomizeCommandsPage::SaveState() {
    m_bitmapMenuOrganizer.SaveRUState(kRecentlyUsedSection);
    m_bitmapMenuOrganizer.Empty(TRUE);
    for (CToolBar* bar : GetFrameToolbars())
        if (dynamic_cast<CMFCToolBar*>(bar))
            SaveToolbarState(bar);
    return TRUE;
}

// Bar states and recently used items are saved on both OK and Cancel. If UpdateData fails, the
// result is FALSE with those already saved. The options are written only on OK, and the organizer
// is detached and attached again only when icons still show, so it applies the new settings.
BOOL COXCustomizeCommandsPage::OnManagerClose(BOOL bIsOk) {
    CloseOpenPopups(0);
    ClearSelection();
    SaveState();
    if (!bIsOk) {
        // Saving emptied the organizer's images: the menus get them back.
        if (m_bitmapMenuOrganizer.GetFrameWnd())
            m_bitmapMenuOrganizer.CollectToolbarImages();
        return TRUE;
    }
    if (m_hWnd && !UpdateData(TRUE))
        return FALSE;
    if (!m_sProfileName.IsEmpty() && AfxGetApp()) {
        AfxGetApp()->WriteProfileInt(m_sProfileName, kShowIconsEntry, m_bShowIconsInMenu);
        AfxGetApp()->WriteProfileInt(m_sProfileName, kRecentlyUsedEntry, m_bShowOnlyRecentlyUsed);
    }
    if (m_bitmapMenuOrganizer.GetFrameWnd())
        m_bitmapMenuOrganizer.DetachFrameWnd();
    if (m_bShowIconsInMenu && m_bitmapMenuOrganizer.AttachFrameWnd(GetMainFrame())) {
        m_bitmapMenuOrganizer.CollectToolbarImages();
        m_bitmapMenuOrganizer.SetShowOnlyRecentlyUsed(m_bShowOnlyRecentlyUsed);
    }
    return TRUE;
}
