/*
 * A dialog that hosts the customisation pages. The constructor maps each page object to its index;
 * OnInitDialog lists the included pages in a shortcut bar, one group per group name, and shows the
 * first one between two separators. Clicks on the bar, arrow keys on it, and Ctrl+Tab or
 * Ctrl+PageUp/PageDown switch pages through ActivatePageAt, which hides the old page and keeps the
 * commands page holding customisation mode. OK, Cancel or destruction run CloseManager, which lets
 * each shown page refuse, then ends customisation, destroys the page windows and empties the bar's
 * maps.
 */
#include "guilib/customize/OXCustomizeManager.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "guilib/controls/OXSHBListCtrl.h"
#include "guilib/customize/OXCustomizeManagerResources.h"
#include "platform/base/Registry.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNAMIC(COXCustomizeManager, CDialog)

BEGIN_MESSAGE_MAP(COXCustomizeManager, CDialog)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_OX_BUTTON_APPLY, OnButtonApply)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_NOTIFY(OXNotifyShortcutBarSelectItem, IDC_OX_SHB_PAGES, OnSelectItem)
ON_NOTIFY(OXNotifyShortcutBarGetItemTip, IDC_OX_SHB_PAGES, OnGetItemTip)
END_MESSAGE_MAP()

namespace {
// Minimum tracking size of the dialog, in pixels.
constexpr int kMinTrackWidth = 520;
constexpr int kMinTrackHeight = 450;
constexpr DWORD kShortcutBarStyle = 0x5D3;

// Moves a page window into the page rectangle, with repaint.
void MoveIntoRect(CWnd* page, const RECT& rect) {
    page->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// The group handle goes into the high bits and the item into the low 16. For example, group 0x3
// and item 2 give 0x30002. Only items below 65536 stay apart from the group.
DWORD PagePosition(HSHBGROUP group, int item) {
    return (DWORD)(((UINT_PTR)group << 16) + (UINT_PTR)item);
}
}  // namespace

// Each page object is a key of m_mapPages, and its value is the index that ActivatePage and
// IsPageIncluded use. The 32-pixel list holds the bar's icons for the dialog's lifetime.
COXCustomizeManager::COXCustomizeManager() : CDialog(IDD_CUSTOMIZEMANAGER) {
    OXRegisterCustomizeManagerResources();
    m_ilShortcutBar = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, 0, 0);
    m_mapPages.SetAt(&m_tabbedMDIPage, TABBEDMDI);
    m_mapPages.SetAt(&m_toolbarsPage, TOOLBARS);
    m_mapPages.SetAt(&m_commandsPage, COMMANDS);
    m_mapPages.SetAt(&m_backgroundPage, BACKGROUND_PAINTER);
    m_mapPages.SetAt(&m_coolControlsPage, COOLCONTROLS);
    m_mapPages.SetAt(&m_trayIconPage, TRAYICON);
    m_mapPages.SetAt(&m_instanceManagerPage, INSTANCE_MANAGER);
    m_mapPages.SetAt(&m_splashWindowPage, SPLASHWINDOW);
    m_mapPages.SetAt(&m_shortkeysPage, SHORTKEYS);
}

BOOL COXCustomizeManager::SetupTrayIconPage(UINT nDefaultIconID, UINT nContextMenuID, LPCTSTR lpszTooltipText,
                                            BOOL bShowTrayIcon, BOOL bUseRightClick,
                                            LPCTSTR lpszIconSourceFileName, LPCTSTR lpszProfileName) {
    // The program's own icon resource; the platform's LoadIcon would stand a system icon in for it.
    HICON icon = LoadIconResource(nDefaultIconID);
    if (!icon)
        return FALSE;
    return SetupTrayIconPage(icon, nContextMenuID, lpszTooltipText, bShowTrayIcon, bUseRightClick,
                             lpszIconSourceFileName, lpszProfileName);
}

BOOL COXCustomizeManager::SetupBackgroundPageFromResource(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                          LPCTSTR lpszResourceName, PaintType paintType,
                                                          COLORREF clrBk, LPCTSTR lpszProfileName) {
    // An integer resource or a "#" followed by decimal digits is accepted; names are refused.
    // "#0042" gives 42, while "#", "#12a", "#0" and "#70000" give FALSE.
    UINT id = 0;
    if (IS_INTRESOURCE(lpszResourceName)) {
        id = (UINT)(UINT_PTR)lpszResourceName;
    } else if (lpszResourceName[0] == '#') {
        char* end = nullptr;
        unsigned long number = std::strtoul(lpszResourceName + 1, &end, 10);
        if (end == lpszResourceName + 1 || *end || number == 0 || number > 0xFFFF)
            return FALSE;
        id = (UINT)number;
    } else {
        return FALSE;
    }
    return SetupBackgroundPageFromResourceId(bPaintBackground, bOnlyClientArea, id, paintType, clrBk,
                                             lpszProfileName);
}

// The window, and with it the bar whose groups use the list, goes before the image list.
COXCustomizeManager::~COXCustomizeManager() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_ilShortcutBar)
        ImageList_Destroy(m_ilShortcutBar);
}

void COXCustomizeManager::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TOP, m_sepTop);
    DDX_Control(pDX, IDC_OX_SEPARATOR_BOTTOM, m_sepBottom);
    DDX_Control(pDX, IDC_OX_SHB_PAGES, m_shb);
    DDX_Control(pDX, IDC_OX_STATIC_TITLE, m_title);
}

BOOL COXCustomizeManager::OnInitDialog() {
    CDialog::OnInitDialog();

    m_shb.SetBarStyle(kShortcutBarStyle);

    m_title.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
    m_title.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    m_title.SetDisplayFlag(1);
    // The font is made once and kept for later openings.
    if (!m_fontTitle.GetSafeHandle())
        m_fontTitle.CreatePointFont(120, "MS Sans Serif");
    m_title.SetTextFont(&m_fontTitle);

    // A previous opening left the manager attached, so it is detached before attaching again.
    if (m_LayoutManager.GetContainer())
        m_LayoutManager.Detach();
    m_LayoutManager.Attach(this);
    m_LayoutManager.ConstrainChild(IDC_OX_SHB_PAGES, OX_LMS_TOP | OX_LMS_BOTTOM, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_STATIC_TITLE, OX_LMS_LEFT | OX_LMS_RIGHT, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_SEPARATOR_TOP, OX_LMS_LEFT | OX_LMS_RIGHT, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_SEPARATOR_BOTTOM, OX_LMS_BOTTOM | OX_LMS_LEFT | OX_LMS_RIGHT,
                                   OX_LMT_SAME);
    // OK, Cancel and Apply keep their distance to the bottom-right corner.
    for (int id : {IDOK, IDCANCEL, IDC_OX_BUTTON_APPLY})
        m_LayoutManager.ConstrainChild(id, OX_LMS_BOTTOM | OX_LMS_RIGHT, OX_LMT_SAME);

    PopulateShortcutBar();

    // Items are sorted only once every page has been inserted, since the map's order is arbitrary.
    for (int order = 0; order < m_shb.GetGroupCount(); ++order)
        if (HSHBGROUP group = m_shb.FindGroupByOrder(order))
            m_shb.SortGroupItems(group);

    if (HSHBGROUP first = m_shb.FindGroupByOrder(0))
        if (COXCustomizePage* page = GetPageAt(first, 0))
            ActivatePageObject(page);

    // The activation placed the page by the rectangle of the previous opening: put it right.
    CalcPageRect();
    if (m_pActivePage && m_pActivePage->GetSafeHwnd())
        MoveIntoRect(m_pActivePage, m_rectPage);

    m_bInitialized = TRUE;
    // FALSE tells the dialog that focus has already been set, by the page's SetFocus in
    // ActivatePageAt.
    return FALSE;
}

BOOL COXCustomizeManager::PopulateShortcutBar() {
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos) {
        COXCustomizePage* page = nullptr;
        DWORD index = 0;
        m_mapPages.GetNextAssoc(pos, page, index);
        if (!IsPageIncluded(index))
            continue;
        HSHBGROUP group = m_shb.FindGroupByText(page->GetGroupName());
        // Each page is appended at the end of its group; a negative count is treated as 0.
        int item = group ? m_shb.GetGroupItemCount(group) : 0;
        AddPageToShortcutBar(page, item < 0 ? 0 : item);
    }
    return TRUE;
}

BOOL COXCustomizeManager::AddPageToShortcutBar(COXCustomizePage* pCustomizePage, int nItem) {
    if (!pCustomizePage || !m_shb.GetSafeHwnd())
        return FALSE;
    CString title = pCustomizePage->GetPageTitle();
    UINT imageId = pCustomizePage->GetImageId();
    COLORREF mask = pCustomizePage->GetImageMaskColor();
    CString tooltip = pCustomizePage->GetPageTooltip();
    CString groupName = pCustomizePage->GetGroupName();

    HSHBGROUP group = m_shb.FindGroupByText(groupName);
    bool created = false;
    if (!group) {
        group = m_shb.InsertGroup(groupName);
        if (!group)
            return FALSE;
        created = true;
    }
    // Only a group this call created is removed on failure, so an existing group keeps its other
    // pages.
    auto fail = [&] {
        if (created)
            m_shb.DeleteGroup(group);
        return FALSE;
    };
    m_shb.SetGroupImageList(group, m_ilShortcutBar, LVSIL_NORMAL);

    int image = -1;
    if (imageId != 0) {
        // Only the first 32-pixel image of the strip is used, with the page's mask colour. It is
        // copied as an icon into the bar's list, and the strip is freed.
        HIMAGELIST strip = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(imageId), 32, 0, mask);
        if (!strip)
            return fail();
        HICON icon = ImageList_GetIcon(strip, 0, ILD_NORMAL);
        image = icon ? ImageList_AddIcon(m_ilShortcutBar, icon) : -1;
        if (icon)
            ::DestroyIcon(icon);
        ImageList_Destroy(strip);
    }

    // The page pointer is stored as item data; GetPageAt and FindPageInShortcutBar depend on it.
    int inserted = m_shb.InsertGroupItem(group, LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nItem, title, 0, 0, image,
                                         (LPARAM)pCustomizePage);
    if (inserted < 0)
        return fail();
    m_mapPageItems.SetAt(pCustomizePage, PagePosition(group, inserted));
    m_mapTooltips.SetAt(pCustomizePage, tooltip);
    return TRUE;
}

BOOL COXCustomizeManager::RemovePageFromShortcutBar(COXCustomizePage* pCustomizePage) {
    HSHBGROUP group = nullptr;
    int item = -1;
    if (!FindPageInShortcutBar(pCustomizePage, group, item))
        return FALSE;
    if (!m_shb.DeleteGroupItem(group, item))
        return FALSE;
    // The tooltip is forgotten only when the item was actually deleted.
    m_mapTooltips.RemoveKey(pCustomizePage);
    return TRUE;
}

COXCustomizePage* COXCustomizeManager::GetPageAt(HSHBGROUP hGroup, int nItem) const {
    COXSHBListCtrl* list = m_shb.GetGroupListCtrl(hGroup);
    // A missing list or an out-of-range item gives null rather than reading any item data.
    if (!list || !list->GetSafeHwnd() || nItem < 0 || nItem >= list->GetItemCount())
        return nullptr;
    return reinterpret_cast<COXCustomizePage*>(list->GetItemData(nItem));
}

BOOL COXCustomizeManager::FindPageInShortcutBar(COXCustomizePage* pCustomizePage, HSHBGROUP& hGroup,
                                                int& nItem) const {
    if (!m_shb.GetSafeHwnd())
        return FALSE;
    for (int order = 0; order < m_shb.GetGroupCount(); ++order) {
        HSHBGROUP group = m_shb.FindGroupByOrder(order);
        COXSHBListCtrl* list = group ? m_shb.GetGroupListCtrl(group) : nullptr;
        if (!list || !list->GetSafeHwnd())
            continue;
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = (LPARAM)pCustomizePage;
        // The search by item data starts before item 0 (-1) and stops at the first group that
        // holds the page.
        int found = (int)list->SendMessage(LVM_FINDITEM, (WPARAM)-1, (LPARAM)&find);
        if (found >= 0) {
            hGroup = group;
            nItem = found;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL COXCustomizeManager::ActivatePageObject(COXCustomizePage* pCustomizePage) {
    HSHBGROUP group = nullptr;
    int item = -1;
    if (!FindPageInShortcutBar(pCustomizePage, group, item))
        return FALSE;
    return ActivatePageAt(group, item);
}

BOOL COXCustomizeManager::ActivatePage(DWORD index) {
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos) {
        COXCustomizePage* page = nullptr;
        DWORD pageIndex = 0;
        m_mapPages.GetNextAssoc(pos, page, pageIndex);
        // Linear search of the page map by index; an index with no page gives FALSE.
        if (pageIndex == index)
            return ActivatePageObject(page);
    }
    return FALSE;
}

BOOL COXCustomizeManager::ActivatePageAt(HSHBGROUP hGroup, int nItem) {
    COXCustomizePage* page = GetPageAt(hGroup, nItem);
    if (!page)
        return FALSE;
    // Activating the shown page again returns TRUE without hiding or showing it.
    if (page == m_pActivePage)
        return TRUE;

    if (m_pActivePage) {
        HSHBGROUP oldGroup = nullptr;
        int oldItem = -1;
        // The old group's selection is cleared only when it is another group; in the same group
        // SelectItem below moves it.
        if (FindPageInShortcutBar(m_pActivePage, oldGroup, oldItem) && oldGroup != hGroup)
            if (COXSHBListCtrl* oldList = m_shb.GetGroupListCtrl(oldGroup))
                oldList->SelectItem(-1);
        m_pActivePage->HidePage();
        m_pActivePage = nullptr;
    }

    // If the new page cannot show, no page is active, since the old one is already hidden.
    if (!page->ShowInManager(this))
        return FALSE;
    MoveIntoRect(page, m_rectPage);
    page->SetFocus();
    m_pActivePage = page;
    // Customisation holds on every page: a click on a tool bar button selects it rather than running it.
    COXCustomizeCommandsPage* commands = GetCommandsPage();
    DWORD listed = 0;
    // The hold applies only when the commands page is listed on the bar.
    if (commands && page != commands && m_mapPageItems.Lookup(commands, listed))
        commands->HoldCustomizeMode(this);

    COXSHBListCtrl* list = m_shb.GetGroupListCtrl(hGroup);
    m_shb.ExpandGroup(hGroup);
    if (list) {
        list->SelectItem(nItem);
        list->EnsureVisible(nItem);
        SetDlgItemText(IDC_OX_STATIC_TITLE, list->GetItemText(nItem, 0));
    }
    if (CWnd* apply = GetDlgItem(IDC_OX_BUTTON_APPLY))
        apply->EnableWindow(page->CanApply());
    // Controls' enabled and checked states are updated at once rather than at the next idle time.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, 0, 0, TRUE, TRUE);
    // TRUE only if the bar's selection ended on the item.
    return list && list->GetSelectedItem() == nItem;
}

// Needs Ctrl down (high bit 0x8000): Ctrl+Tab gives +1, Ctrl+Shift+Tab -1, Ctrl+PageDown +1 and
// Ctrl+PageUp -1; any other key gives 0.
int COXCustomizeManager::PageStepOfKey(const MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN || !(::GetKeyState(VK_CONTROL) & 0x8000))
        return 0;
    switch (pMsg->wParam) {
        case VK_TAB:
            return (::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
        case VK_NEXT:
            return 1;
        case VK_PRIOR:
            return -1;
        default:
            return 0;
    }
}

BOOL COXCustomizeManager::PreTranslateMessage(MSG* pMsg) {
    if (m_bInitialized && pMsg->message == WM_KEYDOWN) {
        int step = PageStepOfKey(pMsg);
        HWND focus = ::GetFocus();
        bool onList = m_shb.GetSafeHwnd() && focus && (focus == m_shb.m_hWnd || ::IsChild(m_shb.m_hWnd, focus));
        // Arrow keys step pages only while focus is on the bar and Ctrl is up. Returning TRUE
        // keeps the list from also moving its own selection.
        if (!step && onList && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
            if (pMsg->wParam == VK_UP || pMsg->wParam == VK_LEFT)
                step = -1;
            else if (pMsg->wParam == VK_DOWN || pMsg->wParam == VK_RIGHT)
                step = 1;
        }
        if (step) {
            StepPage(step);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL COXCustomizeManager::StepPage(int step) {
    if (!m_shb.GetSafeHwnd() || step == 0)
        return FALSE;
    // Every page in the bar's order: its groups in turn, each group's items top down.
    std::vector<std::pair<HSHBGROUP, int>> pages;
    int at = -1;
    for (int order = 0; order < m_shb.GetGroupCount(); ++order) {
        HSHBGROUP group = m_shb.FindGroupByOrder(order);
        COXSHBListCtrl* list = group ? m_shb.GetGroupListCtrl(group) : nullptr;
        for (int item = 0; list && item < list->GetItemCount(); ++item) {
            if (!GetPageAt(group, item))
                continue;
            if (GetPageAt(group, item) == m_pActivePage)
                at = (int)pages.size();
            pages.emplace_back(group, item);
        }
    }
    if (pages.empty())
        return FALSE;
    int n = (int)pages.size();
    // The step wraps both ways: with 5 pages, at 0 and step -1, ((-1 % 5) + 5) % 5 gives 4. With
    // no active page, +1 starts at the first page and -1 at the last.
    int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    HWND focus = ::GetFocus();
    bool onList = focus && (focus == m_shb.m_hWnd || ::IsChild(m_shb.m_hWnd, focus));
    BOOL shown = ActivatePageAt(pages[(size_t)next].first, pages[(size_t)next].second);
    // Activation moves focus to the page, so focus goes back to the bar if it was there.
    if (onList && ::IsWindow(m_shb.m_hWnd))
        m_shb.SetFocus();
    return shown;
}

// Every page saves, whether shown or not, and the results are ignored.
BOOL COXCustomizeManager::SaveAllPagesState() {
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos) {
        COXCustomizePage* page = nullptr;
        DWORD index = 0;
        m_mapPages.GetNextAssoc(pos, page, index);
        page->SaveState();
    }
    return TRUE;
}

BOOL COXCustomizeManager::CloseManager(BOOL bIsOk) {
    auto shown = [](COXCustomizePage* page) { return page->GetSafeHwnd() && ::IsWindow(page->m_hWnd); };
    POSITION pos = m_mapPageItems.GetStartPosition();
    while (pos) {
        COXCustomizePage* page = nullptr;
        DWORD position = 0;
        m_mapPageItems.GetNextAssoc(pos, page, position);
        // The first shown page that refuses stops the close and is brought forward; pages visited
        // before it have already been told.
        if (shown(page) && !page->OnManagerClose(bIsOk)) {
            ActivatePageObject(page);
            return FALSE;
        }
    }

    if (m_pActivePage)
        m_pActivePage->HidePage();
    m_pActivePage = nullptr;
    // The commands page may exist only because of HoldCustomizeMode, hidden, so its window, not
    // its being active, decides.
    if (COXCustomizeCommandsPage* commands = GetCommandsPage(); commands && shown(commands))
        commands->LeaveCustomizeMode();
    if (m_shb.GetSafeHwnd())
        m_shb.DeleteAllGroups();

    pos = m_mapPageItems.GetStartPosition();
    while (pos) {
        COXCustomizePage* page = nullptr;
        DWORD position = 0;
        m_mapPageItems.GetNextAssoc(pos, page, position);
        // A page window that fails to close returns FALSE with the maps still filled.
        if (shown(page) && !page->DestroyWindow())
            return FALSE;
    }

    m_mapPageItems.RemoveAll();
    m_mapTooltips.RemoveAll();
    // Cleared so that OnDestroy, after OK or Cancel, does not close again.
    m_bInitialized = FALSE;
    return TRUE;
}

void COXCustomizeManager::OnOK() {
    // The pages save their settings as one write of the settings file.
    RegistryBatch settings;
    if (CloseManager(TRUE))
        DestroyWindow();
}

void COXCustomizeManager::OnCancel() {
    if (CloseManager(FALSE))
        DestroyWindow();
}

void COXCustomizeManager::OnButtonApply() {
    if (m_pActivePage)
        m_pActivePage->ApplySettings();
}

// The page fills the space from the bottom of the top separator to the top of the bottom one, as
// wide as the top separator. MapWindowPoints with a count of 2 turns the screen RECT into dialog
// client coordinates.
void COXCustomizeManager::CalcPageRect() {
    CWnd* top = GetDlgItem(IDC_OX_SEPARATOR_TOP);
    CWnd* bottom = GetDlgItem(IDC_OX_SEPARATOR_BOTTOM);
    if (!top || !bottom)
        return;
    RECT rectTop{}, rectBottom{};
    top->GetWindowRect(&rectTop);
    ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)&rectTop, 2);
    bottom->GetWindowRect(&rectBottom);
    ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)&rectBottom, 2);
    m_rectPage = RECT{rectTop.left, rectTop.bottom, rectTop.right, rectBottom.top};
}

void COXCustomizeManager::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Before OnInitDialog finishes there is no page to place.
    if (!m_bInitialized)
        return;
    CalcPageRect();
    if (m_pActivePage && m_pActivePage->GetSafeHwnd())
        MoveIntoRect(m_pActivePage, m_rectPage);
}

void COXCustomizeManager::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CDialog::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = kMinTrackWidth;
    lpMMI->ptMinTrackSize.y = kMinTrackHeight;
}

void COXCustomizeManager::OnDestroy() {
    CDialog::OnDestroy();
    // Destroyed without OK or Cancel (with the main frame): the shown pages close as by Cancel.
    if (m_bInitialized)
        CloseManager(FALSE);
}

// Idle time reaches only the active page, so its own update handlers run.
LRESULT COXCustomizeManager::OnKickIdle(WPARAM wParam, LPARAM lParam) {
    if (!m_pActivePage || !m_pActivePage->GetSafeHwnd())
        return 0;
    return m_pActivePage->SendMessage(WM_KICKIDLE, wParam, lParam);
}

void COXCustomizeManager::OnSelectItem(NMHDR* pNotifyStruct, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMSHORTCUTBAR*>(pNotifyStruct);
    // A notice with a negative item activates nothing.
    if (nm->nItem >= 0)
        ActivatePageAt(nm->hGroup, nm->nItem);
    *pResult = 0;
}

void COXCustomizeManager::OnGetItemTip(NMHDR* pNotifyStruct, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMSHORTCUTBAR*>(pNotifyStruct);
    auto* request = reinterpret_cast<SHBINFOTIP*>(nm->lParam);
    CString tooltip;
    // A page missing from the tooltip map gets an empty tip.
    if (COXCustomizePage* page = GetPageAt(nm->hGroup, nm->nItem))
        m_mapTooltips.Lookup(page, tooltip);
    if (request) {
        // At most 79 characters and the NUL in the 80-character buffer.
        size_t length = std::min<size_t>((size_t)tooltip.GetLength(), sizeof request->szText - 1);
        std::memcpy(request->szText, (LPCTSTR)tooltip, length);
        request->szText[length] = '\0';
        request->lpszText = request->szText;
    }
    *pResult = 1;
}
