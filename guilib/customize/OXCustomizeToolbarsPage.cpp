/*
 * Keeps the main frame's toolbars in a check-box tree and applies shared options (tooltips, flat
 * look, gripper, border size) to them. It also lets the user show, hide, create, rename, delete
 * and reset toolbars. SetupPage gathers the frame's toolbars into m_arrToolbars, with
 * m_mapToolbars mapping each pointer to its index there, then restores options and user-made
 * toolbars from the profile. InitControls builds the tree from that array, keeping each toolbar
 * pointer as item data so handlers can map items back to records. Bars the page allocates are
 * owned through m_arrCreatedToolbars and deleted in the destructor, and OnManagerClose writes the
 * options and user-made toolbars back to the profile.
 */
#include "guilib/customize/OXCustomizeToolbarsPage.h"

#include "guilib/customize/OXCustomizeManager.h"
#include "guilib/customize/OXCustomizePagesResources.h"
#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXMenuBar.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/window/DataExchange.h"
#include "platform/user/TreeView.h"

IMPLEMENT_DYNAMIC(COXCustomizeToolbarsPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeToolbarsPage, COXCustomizePage)
ON_BN_CLICKED(IDC_OX_BUTTON_NEW_TOOLBAR, OnButtonNewToolbar)
ON_BN_CLICKED(IDC_OX_BUTTON_DELETE_TOOLBAR, OnButtonDelete)
ON_BN_CLICKED(IDC_OX_BUTTON_RENAME_TOOLBAR, OnButtonRename)
ON_BN_CLICKED(IDC_OX_BUTTON_RESET_TOOLBAR, OnButtonReset)
ON_BN_CLICKED(IDC_OX_BUTTON_RESET_ALL, OnButtonResetAll)
ON_BN_CLICKED(IDC_OX_CHECK_SHOW_TOOLTIPS, OnCheckShowTooltips)
ON_BN_CLICKED(IDC_OX_CHECK_COOL_LOOK, OnCheckCoolLook)
ON_BN_CLICKED(IDC_OX_CHECK_SHOW_GRIPPER, OnCheckShowGripper)
ON_EN_CHANGE(IDC_OX_EDIT_BORDER_SIZE, OnChangeBorderSize)
ON_NOTIFY(OTN_OPTIONCHANGED, IDC_OX_TREE_TOOLBARS, OnOptionChanged)
ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_TOOLBARS, OnSelChanged)
ON_NOTIFY(TVN_BEGINLABELEDIT, IDC_OX_TREE_TOOLBARS, OnBeginLabelEdit)
ON_NOTIFY(TVN_ENDLABELEDIT, IDC_OX_TREE_TOOLBARS, OnEndLabelEdit)
END_MESSAGE_MAP()

namespace {
// Value names within the profile section; per-toolbar values are named through ValueName instead.
constexpr const char* kCoolLook = "CoolLook";
constexpr const char* kShowTooltips = "ShowTooltips";
constexpr const char* kShowGripper = "ShowGripper";
constexpr const char* kBorderSize = "BorderSize";
// Largest border size DDV_MinMaxDWord accepts from the edit box.
constexpr DWORD kMaxBorderSize = 100;
// Upper end of the spin control's range, set in InitControls.
constexpr int kMaxSpinBorderSize = 1000;
// Style of the toolbars this page creates: a visible child docked at the top, with tooltips,
// fly-by help and dynamic sizing.
constexpr DWORD kCustomToolbarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
// Screen point where a newly made toolbar is floated.
constexpr POINT kFloatPoint{100, 100};

// For example, GetNewToolbarName(0) with "_ID" gives "0~!@#$CustomMadeToolbar_ID".
CString ValueName(const CString& toolbarName, const char* suffix) { return toolbarName + suffix; }

// Sets or clears only the given bar-style bits and keeps the rest of the style.
void SetBarStyleFlag(CMFCToolBar* bar, DWORD flag, BOOL on) {
    DWORD style = bar->GetBarStyle();
    bar->SetBarStyle(on ? (style | flag) : (style & ~flag));
}
}  // namespace

COXCustomizeToolbarsPage::COXCustomizeToolbarsPage() {
    OXRegisterCustomizePagesResources();
    m_nDialogID = IDD_OX_PAGE_TOOLBARS;
}

// Every object in m_arrCreatedToolbars is deleted here, including bars whose window creation
// failed and bars OnButtonDelete destroyed, since neither path deletes them.
COXCustomizeToolbarsPage::~COXCustomizeToolbarsPage() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    for (INT_PTR i = 0; i < m_arrCreatedToolbars.GetSize(); ++i)
        delete m_arrCreatedToolbars[i];
}

CString COXCustomizeToolbarsPage::GetPageTitle() { return AfxLoadString(IDS_OX_PAGE_TOOLBARS_TITLE); }
UINT COXCustomizeToolbarsPage::GetImageId() { return IDB_OX_PAGE_TOOLBARS; }
CString COXCustomizeToolbarsPage::GetPageTooltip() { return AfxLoadString(IDS_OX_PAGE_TOOLBARS_TOOLTIP); }

// Per-toolbar profile prefix; for example, 2 gives "2~!@#$CustomMadeToolbar". Numbers run densely
// from 0, and reading and clearing stop at the first number with no id.
CString COXCustomizeToolbarsPage::GetNewToolbarName(int nIndex) const {
    CString name;
    name.Format("%d~!@#$CustomMadeToolbar", nIndex);
    return name;
}

// Null is never recorded, because every caller of AddToolbarRecord passes a live pointer, so null
// or unknown toolbars give -1.
int COXCustomizeToolbarsPage::FindToolbar(CMFCToolBar* pToolbar) const {
    int index = -1;
    return m_mapToolbars.Lookup(pToolbar, index) ? index : -1;
}

// Toolbars not on record, and null, count as not user-made.
BOOL COXCustomizeToolbarsPage::IsCustomMade(CMFCToolBar* pToolbar) const {
    int index = FindToolbar(pToolbar);
    return index >= 0 && m_arrToolbars[index].bCustomMade;
}

// Menu bars stay on record and in the tree, but every Apply method passes them over.
BOOL COXCustomizeToolbarsPage::IsMenuBar(CMFCToolBar* pToolbar) {
    return dynamic_cast<COXMenuBar*>(pToolbar) != nullptr;
}

COXCustomizeCommandsPage* COXCustomizeToolbarsPage::GetCommandsPage() const {
    return m_pCustomizeManager ? m_pCustomizeManager->GetCommandsPage() : nullptr;
}

// Appends the record and maps the pointer to its new index. Callers check FindToolbar first, so a
// pointer is recorded at most once.
void COXCustomizeToolbarsPage::AddToolbarRecord(CMFCToolBar* pToolbar, BOOL bCustomMade) {
    OXCUSTOMIZE_TOOLBARINFO info;
    info.pToolbar = pToolbar;
    info.bCustomMade = bCustomMade;
    m_mapToolbars.SetAt(pToolbar, (int)m_arrToolbars.Add(info));
}

// Needs m_pFrameWnd set, since the bar is created as a child of the frame under id nID. On failure
// it returns FALSE before any sizing.
BOOL COXCustomizeToolbarsPage::CreateCustomToolbar(COXCoolToolBar* pToolbar, UINT nID) {
    if (!pToolbar->Create(m_pFrameWnd, kCustomToolbarStyle, nID))
        return FALSE;
    pToolbar->SetSizes(SIZE{23, 22}, SIZE{16, 16});
    pToolbar->GetToolBarCtrl().AutoSize();
    // The control may need larger buttons than asked for: take its size, keeping the images'.
    pToolbar->SetSizes(pToolbar->GetToolBarCtrl().GetButtonSize(), SIZE{16, 16});
    pToolbar->GetToolBarCtrl().AutoSize();
    return TRUE;
}

// Parameters give defaults, and values saved in the profile override them. Frame toolbars are
// recorded first so that the ids of restored toolbars can be checked against them.
BOOL COXCustomizeToolbarsPage::SetupPage(BOOL bCoolLook, BOOL bShowGripper, BOOL bShowTooltips, int nBorderSize,
                                         LPCTSTR lpszProfileName) {
    // Null when the main window is not a frame; then no toolbars are gathered and none are
    // restored.
    m_pFrameWnd = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    m_bCoolLook = bCoolLook;
    m_bShowGripper = bShowGripper;
    m_bShowTooltips = bShowTooltips;
    m_nBorderSize = (DWORD)nBorderSize;

    if (m_pFrameWnd)
        for (POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition(); pos;) {
            // The frame's list holds untyped pointers: cast to CControlBar, then only toolbars
            // survive the dynamic_cast. The FindToolbar check keeps a repeated SetupPage call from
            // recording a bar twice.
            auto* bar = dynamic_cast<CMFCToolBar*>(static_cast<CControlBar*>(m_pFrameWnd->m_listControlBars.GetNext(pos)));
            if (bar && FindToolbar(bar) < 0)
                AddToolbarRecord(bar, FALSE);
        }

    // A null or empty name keeps the name from an earlier call.
    if (lpszProfileName && *lpszProfileName)
        m_sProfileName = lpszProfileName;
    if (!m_sProfileName.IsEmpty()) {
        CWinApp* app = AfxGetApp();
        m_bCoolLook = (BOOL)app->GetProfileInt(m_sProfileName, kCoolLook, m_bCoolLook);
        m_bShowTooltips = (BOOL)app->GetProfileInt(m_sProfileName, kShowTooltips, m_bShowTooltips);
        m_bShowGripper = (BOOL)app->GetProfileInt(m_sProfileName, kShowGripper, m_bShowGripper);
        m_nBorderSize = (DWORD)app->GetProfileInt(m_sProfileName, kBorderSize, (int)m_nBorderSize);
        // Walks entries 0, 1, 2... until one has no id (0). Skipped entries still advance n, so
        // later entries are read.
        for (int n = 0; m_pFrameWnd; ++n) {
            CString name = GetNewToolbarName(n);
            UINT id = app->GetProfileInt(m_sProfileName, ValueName(name, "_ID"), 0);
            if (id == 0)
                break;
            // An id outside the range of the user's toolbars, or one a bar of the frame holds, would
            // make a second bar under a taken id: that entry is passed over.
            if (id < kFirstCustomToolbarID || id > kLastCustomToolbarID || m_pFrameWnd->GetControlBar(id))
                continue;
            CString title = app->GetProfileString(m_sProfileName, ValueName(name, "_Title"), "");
            auto* bar = new COXCoolToolBar;
            // Stored before Create so the destructor frees it even if creation fails.
            m_arrCreatedToolbars.Add(bar);
            if (!CreateCustomToolbar(bar, id))
                continue;
            bar->SetWindowText(title);
            bar->EnableDocking(CBRS_ALIGN_ANY);
            // Restored toolbars start hidden; checking their box in the tree shows them through
            // OnOptionChanged.
            m_pFrameWnd->ShowControlBar(bar, FALSE, FALSE);
            AddToolbarRecord(bar, TRUE);
        }
    }

    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        CMFCToolBar* bar = m_arrToolbars[i].pToolbar;
        if (IsMenuBar(bar))
            continue;
        ApplyTooltips(bar);
        // Cool toolbars are redrawn by ApplyCoolLook and ApplyGripper just after, so only other
        // bars take the frame refresh here.
        ApplyBorderSize(bar, dynamic_cast<COXCoolToolBar*>(bar) == nullptr);
        ApplyCoolLook(bar);
        ApplyGripper(bar);
    }
    return TRUE;
}

// Bars without a window are skipped.
void COXCustomizeToolbarsPage::ApplyTooltips(CMFCToolBar* pToolbar) {
    if (pToolbar->m_hWnd && !IsMenuBar(pToolbar))
        SetBarStyleFlag(pToolbar, CBRS_TOOLTIPS, m_bShowTooltips);
}

// All four borders get the same size. With bRefresh, SWP_FRAMECHANGED recomputes the non-client
// area, the bar is repainted, and its docking frame is laid out again so neighbouring bars move to
// fit.
void COXCustomizeToolbarsPage::ApplyBorderSize(CMFCToolBar* pToolbar, BOOL bRefresh) {
    if (!pToolbar->m_hWnd || IsMenuBar(pToolbar))
        return;
    int border = (int)m_nBorderSize;
    pToolbar->SetBorders(border, border, border, border);
    if (!bRefresh)
        return;
    pToolbar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::RedrawWindow(pToolbar->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (CFrameWnd* frame = pToolbar->GetDockingFrame())
        frame->RecalcLayout();
}

// Acts only on COXCoolToolBar windows, switching TBSTYLE_FLAT on the window style and redrawing.
void COXCustomizeToolbarsPage::ApplyCoolLook(CMFCToolBar* pToolbar) {
    auto* cool = dynamic_cast<COXCoolToolBar*>(pToolbar);
    if (!cool || !cool->m_hWnd || IsMenuBar(cool))
        return;
    if (m_bCoolLook)
        cool->ModifyStyle(0, TBSTYLE_FLAT);
    else
        cool->ModifyStyle(TBSTYLE_FLAT, 0);
    cool->RedrawToolBar(TRUE);
}

// Only COXCoolToolBar windows take the CBRS_GRIPPER bar style.
void COXCustomizeToolbarsPage::ApplyGripper(CMFCToolBar* pToolbar) {
    auto* cool = dynamic_cast<COXCoolToolBar*>(pToolbar);
    if (!cool || !cool->m_hWnd || IsMenuBar(cool))
        return;
    SetBarStyleFlag(cool, CBRS_GRIPPER, m_bShowGripper);
    cool->RedrawToolBar(TRUE);
}

// On saving, a border size outside 0..kMaxBorderSize fails validation, so UpdateData(TRUE) returns
// FALSE. ApplyToAll then changes nothing, and OnManagerClose keeps the manager open.
void COXCustomizeToolbarsPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_TREE_TOOLBARS, m_treeToolbars);
    DDX_Control(pDX, IDC_OX_SPIN_BORDER_SIZE, m_spinBorderSize);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TOOLBARS, m_sepToolbars);
    DDX_Control(pDX, IDC_OX_SEPARATOR_OPTIONS, m_sepOptions);
    DDX_Control(pDX, IDC_OX_SEPARATOR_OPERATIONS, m_sepOperations);
    DDX_Check(pDX, IDC_OX_CHECK_COOL_LOOK, m_bCoolLook);
    DDX_Check(pDX, IDC_OX_CHECK_SHOW_TOOLTIPS, m_bShowTooltips);
    DDX_Text(pDX, IDC_OX_EDIT_BORDER_SIZE, m_nBorderSize);
    DDV_MinMaxDWord(pDX, m_nBorderSize, 0, kMaxBorderSize);
    DDX_Check(pDX, IDC_OX_CHECK_SHOW_GRIPPER, m_bShowGripper);
}

// The check state is 1 for a visible bar and 0 otherwise. The toolbar pointer is kept as item data
// only when the item was added; a null item is returned as is.
HTREEITEM COXCustomizeToolbarsPage::AddToolbarItem(CMFCToolBar* pToolbar) {
    CString text;
    pToolbar->GetWindowText(text);
    BOOL visible = (pToolbar->GetStyle() & WS_VISIBLE) != 0;
    HTREEITEM item = m_treeToolbars.AddCheckBox(pToolbar->GetDlgCtrlID(), text, TVI_ROOT, visible ? 1 : 0);
    if (item)
        m_treeToolbars.SetItemData(item, (DWORD_PTR)pToolbar);
    return item;
}

// Options are deleted before refilling, so repeated initialization does not list toolbars twice.
// Only records with a window get an item.
void COXCustomizeToolbarsPage::InitControls() {
    COXCustomizePage::InitControls();
    for (COXSeparator* sep : {&m_sepToolbars, &m_sepOptions, &m_sepOperations})
        sep->SetTextColor(::GetSysColor(COLOR_WINDOW));
    m_spinBorderSize.SetRange(0, (short)kMaxSpinBorderSize);

    m_treeToolbars.DeleteAllOptions();
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i)
        if (m_arrToolbars[i].pToolbar->m_hWnd)
            AddToolbarItem(m_arrToolbars[i].pToolbar);

    // The tree is constrained on all four sides, the toolbar separator on left and right, and the
    // option and operation controls on their right side only.
    for (int side : {OX_LMS_LEFT, OX_LMS_RIGHT, OX_LMS_TOP, OX_LMS_BOTTOM})
        m_LayoutManager.ConstrainChild(IDC_OX_TREE_TOOLBARS, side, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_SEPARATOR_TOOLBARS, OX_LMS_LEFT, OX_LMT_SAME);
    m_LayoutManager.ConstrainChild(IDC_OX_SEPARATOR_TOOLBARS, OX_LMS_RIGHT, OX_LMT_SAME);
    for (int id : {IDC_OX_SEPARATOR_OPERATIONS, IDC_OX_SEPARATOR_OPTIONS, IDC_OX_BUTTON_NEW_TOOLBAR,
                   IDC_OX_BUTTON_DELETE_TOOLBAR, IDC_OX_BUTTON_RENAME_TOOLBAR, IDC_OX_BUTTON_RESET_TOOLBAR,
                   IDC_OX_BUTTON_RESET_ALL, IDC_OX_CHECK_SHOW_TOOLTIPS, IDC_OX_CHECK_COOL_LOOK,
                   IDC_OX_CHECK_SHOW_GRIPPER, IDC_OX_STATIC_BORDER_SIZE, IDC_OX_EDIT_BORDER_SIZE,
                   IDC_OX_SPIN_BORDER_SIZE})
        m_LayoutManager.ConstrainChild(id, OX_LMS_RIGHT, OX_LMT_SAME);

    // The Office XP look is flat by nature: its cool look cannot be switched off.
    auto* skinned = dynamic_cast<COXSkinnedApp*>(AfxGetApp());
    COXSkin* skin = skinned ? skinned->GetCurrentSkin() : nullptr;
    if (skin && skin->GetName() == "Office XP") {
        ::CheckDlgButton(m_hWnd, IDC_OX_CHECK_COOL_LOOK, BST_CHECKED);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OX_CHECK_COOL_LOOK), FALSE);
    }

    // Set last so that UpdateButtons and ReadControls act only once the controls exist.
    m_bInitialized = TRUE;
    UpdateButtons();
}

// Null when the tree has no window or nothing is selected.
CMFCToolBar* COXCustomizeToolbarsPage::GetSelectedToolbar() const {
    if (!m_treeToolbars.m_hWnd)
        return nullptr;
    HTREEITEM item = m_treeToolbars.GetSelectedItem();
    return item ? reinterpret_cast<CMFCToolBar*>(m_treeToolbars.GetItemData(item)) : nullptr;
}

// Delete and Rename are enabled only for user-made toolbars, and Reset only for the rest. The
// gripper check follows m_bCoolLook, as last read from the controls.
void COXCustomizeToolbarsPage::UpdateButtons() {
    if (!m_bInitialized)
        return;
    CMFCToolBar* bar = GetSelectedToolbar();
    BOOL custom = bar && IsCustomMade(bar);
    auto enable = [this](int id, BOOL on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
    enable(IDC_OX_BUTTON_DELETE_TOOLBAR, custom);
    enable(IDC_OX_BUTTON_RENAME_TOOLBAR, custom);
    enable(IDC_OX_BUTTON_RESET_TOOLBAR, bar && !custom);
    enable(IDC_OX_CHECK_SHOW_GRIPPER, m_bCoolLook);
}

// FALSE before InitControls or when validation fails.
BOOL COXCustomizeToolbarsPage::ReadControls() { return m_bInitialized && UpdateData(TRUE); }

// Reads every control first, then runs one Apply member on each record; that member itself skips
// menu bars and bars without windows.
void COXCustomizeToolbarsPage::ApplyToAll(void (COXCustomizeToolbarsPage::*apply)(CMFCToolBar*)) {
    if (!ReadControls())
        return;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i)
        (this->*apply)(m_arrToolbars[i].pToolbar);
}

void COXCustomizeToolbarsPage::OnCheckShowTooltips() { ApplyToAll(&COXCustomizeToolbarsPage::ApplyTooltips); }
void COXCustomizeToolbarsPage::OnCheckShowGripper() { ApplyToAll(&COXCustomizeToolbarsPage::ApplyGripper); }
void COXCustomizeToolbarsPage::OnChangeBorderSize() { ApplyToAll(&COXCustomizeToolbarsPage::RefreshBorderSize); }

// Buttons are updated after applying, because the gripper check's enabled state depends on the
// cool look just read.
void COXCustomizeToolbarsPage::OnCheckCoolLook() {
    ApplyToAll(&COXCustomizeToolbarsPage::ApplyCoolLook);
    UpdateButtons();
}

// A new check state of 1 shows the bar, and any other hides it. FindToolbar keeps item data that
// is no longer on record from reaching ShowControlBar.
void COXCustomizeToolbarsPage::OnOptionChanged(NMHDR* pNotifyStruct, LRESULT* pResult) {
    *pResult = 0;
    auto* nm = reinterpret_cast<NMOPTIONTREE*>(pNotifyStruct);
    auto* bar = reinterpret_cast<CMFCToolBar*>(m_treeToolbars.GetItemData(nm->hItem));
    if (m_pFrameWnd && bar && FindToolbar(bar) >= 0)
        m_pFrameWnd->ShowControlBar(bar, nm->nNewCheck == 1, FALSE);
}

void COXCustomizeToolbarsPage::OnSelChanged(NMHDR* /*pNotifyStruct*/, LRESULT* pResult) {
    *pResult = 0;
    UpdateButtons();
}

// A nonzero result cancels the edit; a null bar is not user-made, so its edit is cancelled too.
void COXCustomizeToolbarsPage::OnBeginLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMTVDISPINFO*>(pNotifyStruct);
    auto* bar = reinterpret_cast<CMFCToolBar*>(m_treeToolbars.GetItemData(di->item.hItem));
    // Only the user's own toolbars are renamed.
    *pResult = IsCustomMade(bar) ? 0 : 1;
}

// TRUE accepts the new label. A cancelled edit (null text), an empty name, or a bar that is not
// user-made or has no window keeps the old one. A floating bar's own frame caption is renamed as
// well.
void COXCustomizeToolbarsPage::OnEndLabelEdit(NMHDR* pNotifyStruct, LRESULT* pResult) {
    auto* di = reinterpret_cast<NMTVDISPINFO*>(pNotifyStruct);
    auto* bar = reinterpret_cast<CMFCToolBar*>(m_treeToolbars.GetItemData(di->item.hItem));
    *pResult = FALSE;
    if (!di->item.pszText || !*di->item.pszText || !IsCustomMade(bar) || !bar->m_hWnd)
        return;
    bar->SetWindowText(di->item.pszText);
    if (bar->IsFloating())
        if (CFrameWnd* floating = bar->GetParentFrame(); floating && floating != m_pFrameWnd)
            floating->SetWindowText(di->item.pszText);
    *pResult = TRUE;
}

// Searches ids downward from kLastCustomToolbarID and takes the highest one no frame bar holds,
// giving up when the range is full. A created object no longer on record, left by OnButtonDelete,
// is reused before a new one is allocated.
void COXCustomizeToolbarsPage::OnButtonNewToolbar() {
    if (!m_pFrameWnd)
        return;
    UINT id = kLastCustomToolbarID;
    while (id >= kFirstCustomToolbarID && m_pFrameWnd->GetControlBar(id))
        --id;
    if (id < kFirstCustomToolbarID)
        return;

    COXCoolToolBar* bar = nullptr;
    for (INT_PTR i = 0; i < m_arrCreatedToolbars.GetSize() && !bar; ++i)
        if (FindToolbar(m_arrCreatedToolbars[i]) < 0)
            bar = m_arrCreatedToolbars[i];
    if (!bar) {
        bar = new COXCoolToolBar;
        m_arrCreatedToolbars.Add(bar);
    }
    // A reused object whose window still exists is not recreated, and the method stops there.
    if (bar->m_hWnd || !CreateCustomToolbar(bar, id))
        return;
    if (COXCustomizeCommandsPage* commands = GetCommandsPage())
        commands->PrepareToolbarForCustomize(bar);

    CString caption;
    // The number is the count of created objects, so reuse does not raise it. After two new
    // toolbars a third gets 3, and deleting one and making another reuses an object, so that bar
    // gets 3 as well.
    caption.Format(AfxLoadString(IDS_OX_CUSTOM_TOOLBAR), (int)m_arrCreatedToolbars.GetSize());
    bar->SetWindowText(caption);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrameWnd->FloatControlBar(bar, kFloatPoint, CBRS_ALIGN_TOP);

    ApplyTooltips(bar);
    ApplyBorderSize(bar, TRUE);
    ApplyCoolLook(bar);
    ApplyGripper(bar);
    bar->RedrawToolBar(TRUE);

    // Recorded only after creation succeeds. If the tree exists, the new item is selected and
    // label editing starts so the user can name the bar.
    AddToolbarRecord(bar, TRUE);
    if (!m_treeToolbars.m_hWnd)
        return;
    if (HTREEITEM item = AddToolbarItem(bar)) {
        m_treeToolbars.SelectItem(item);
        m_treeToolbars.SetFocus();
        m_treeToolbars.EditLabel(item);
    }
}

// A null selection or a bar that is not user-made is ignored.
void COXCustomizeToolbarsPage::OnButtonDelete() {
    CMFCToolBar* bar = GetSelectedToolbar();
    if (!IsCustomMade(bar))
        return;
    HTREEITEM item = m_treeToolbars.GetSelectedItem();
    // Read before DestroyWindow, since the destroyed bar can no longer be asked.
    BOOL floating = bar->IsFloating();
    bar->DestroyWindow();
    if (m_pFrameWnd)
        if (POSITION pos = m_pFrameWnd->m_listControlBars.Find(bar))
            m_pFrameWnd->m_listControlBars.RemoveAt(pos);

    // Indices after the removed record shift down one. With records 0..4 and 2 removed, bars at 3
    // and 4 are remapped to 2 and 3, and then the array entry goes. The object stays in
    // m_arrCreatedToolbars for reuse and deletion.
    int removed = FindToolbar(bar);
    m_mapToolbars.RemoveKey(bar);
    for (INT_PTR i = removed + 1; i < m_arrToolbars.GetSize(); ++i)
        m_mapToolbars.SetAt(m_arrToolbars[i].pToolbar, (int)i - 1);
    m_arrToolbars.RemoveAt(removed);
    m_treeToolbars.DeleteItem(item);
    // Only a docked bar left a gap in the frame's layout.
    if (!floating && m_pFrameWnd)
        m_pFrameWnd->RecalcLayout();
    UpdateButtons();
}

void COXCustomizeToolbarsPage::OnButtonRename() {
    // OnBeginLabelEdit still vetoes renaming any bar that is not user-made.
    if (HTREEITEM item = m_treeToolbars.m_hWnd ? m_treeToolbars.GetSelectedItem() : nullptr) {
        m_treeToolbars.SetFocus();
        m_treeToolbars.EditLabel(item);
    }
}

// Reset needs both a selection and a commands page; without either it does nothing.
void COXCustomizeToolbarsPage::OnButtonReset() {
    CMFCToolBar* bar = GetSelectedToolbar();
    COXCustomizeCommandsPage* commands = GetCommandsPage();
    if (bar && commands)
        commands->LoadToolbarState(bar);
}

// Every record is reset through the commands page, user-made toolbars included.
void COXCustomizeToolbarsPage::OnButtonResetAll() {
    COXCustomizeCommandsPage* commands = GetCommandsPage();
    if (!commands)
        return;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i)
        commands->LoadToolbarState(m_arrToolbars[i].pToolbar);
}

// A failed validation returns FALSE and keeps the manager open. Cancel or an empty profile name
// closes it without saving.
BOOL COXCustomizeToolbarsPage::OnManagerClose(BOOL bIsOk) {
    if (m_hWnd && ::IsWindow(m_hWnd) && !UpdateData(TRUE))
        return FALSE;
    if (!bIsOk || m_sProfileName.IsEmpty())
        return TRUE;
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(m_sProfileName, kCoolLook, m_bCoolLook);
    app->WriteProfileInt(m_sProfileName, kShowTooltips, m_bShowTooltips);
    app->WriteProfileInt(m_sProfileName, kShowGripper, m_bShowGripper);
    app->WriteProfileInt(m_sProfileName, kBorderSize, (int)m_nBorderSize);
    // Old toolbar entries are removed first (a null string deletes the value), stopping at the
    // first number without an id. Then only live user-made records are written.
    for (int n = 0;; ++n) {
        CString name = GetNewToolbarName(n);
        if (app->GetProfileInt(m_sProfileName, ValueName(name, "_ID"), 0) == 0)
            break;
        app->WriteProfileString(m_sProfileName, ValueName(name, "_ID"), nullptr);
        app->WriteProfileString(m_sProfileName, ValueName(name, "_Title"), nullptr);
    }
    int number = 0;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        if (!m_arrToolbars[i].bCustomMade)
            continue;
        CMFCToolBar* bar = m_arrToolbars[i].pToolbar;
        // Numbers are dense in record order, so user-made records at positions 3 and 5 are saved
        // as 0 and 1, and deleted bars leave no gap for SetupPage's loop to stop at.
        CString name = GetNewToolbarName(number++);
        CString title;
        bar->GetWindowText(title);
        app->WriteProfileInt(m_sProfileName, ValueName(name, "_ID"), bar->GetDlgCtrlID());
        app->WriteProfileString(m_sProfileName, ValueName(name, "_Title"), title);
    }
    return TRUE;
}
