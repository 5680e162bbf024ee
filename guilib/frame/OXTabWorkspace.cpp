/*
 * Keeps a tab control in step with the children of an MDI client window: the tab item at each
 * index has a record at the same index in m_arrTab holding the child's handle, text and class
 * name, and each image-list icon has its handle at the same index in m_arrImage. A timer started
 * on WM_CREATE calls UpdateContents, which drops records of windows that are gone, refreshes
 * titles and icons, appends tabs for new visible MDI children and moves children to places asked
 * for through PlaceTab. Choosing a tab activates its child, a double click maximizes or restores
 * it, and dragging over a tab activates that tab's child while the drop itself is refused. Layout
 * changes go to the client's parent frame through RecalcFrame.
 */
#include "guilib/frame/OXTabWorkspace.h"

#include <algorithm>

#include "guilib/frame/OXTabClientWnd.h"
#include "guilib/looks/OXSkin.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/ImageList.h"

IMPLEMENT_DYNAMIC(COXTabWorkspace, COXSkinnedTabCtrl)

namespace {
// A title as a tab shows it: every '&' doubled, so none marks a mnemonic.
CString TabLabel(const CString& title) {
    CString label;
    // For "R&D" the loop appends R, &, & and D, giving "R&&D".
    for (int i = 0; i < title.GetLength(); ++i) {
        label += title[i];
        if (title[i] == '&')
            label += '&';
    }
    return label;
}

CString ClassNameOf(HWND wnd) {
    char name[513] = {};
    ::GetClassName(wnd, name, 512);
    return name;
}

// WM_MDIGETACTIVE returns the active child and, when maximized is not null, writes whether that
// child is maximized; a null client gives null.
HWND ActiveChild(HWND mdiClient, BOOL* maximized = nullptr) {
    return mdiClient ? (HWND)::SendMessage(mdiClient, WM_MDIGETACTIVE, 0, (LPARAM)maximized) : nullptr;
}
}  // namespace


DROPEFFECT COXTabWorkspaceDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, POINT point) {
    // Cleared so the first tab hovered in a new drag activates its child even if it was the last
    // one hovered before.
    m_nOverItem = -1;
    return OnDragOver(wnd, data, keyState, point);
}

// The child is activated only when the hovered item changes, not on every move over the same tab;
// off any tab HitTest gives -1 and the last item is kept. Every path returns DROPEFFECT_NONE.
DROPEFFECT COXTabWorkspaceDropTarget::OnDragOver(CWnd* wnd, COleDataObject*, DWORD, POINT point) {
    auto* tab = dynamic_cast<COXTabWorkspace*>(wnd);
    if (!tab || !tab->m_bAcceptDraggedObject)
        return DROPEFFECT_NONE;
    TCHITTESTINFO info{};
    info.pt = point;
    int item = tab->HitTest(&info);
    if (item >= 0 && item != m_nOverItem) {
        m_nOverItem = item;
        if (HWND child = tab->GetTabWindow(item); child && tab->m_pTabClientWnd)
            ::SendMessage(tab->m_pTabClientWnd->m_hWnd, WM_MDIACTIVATE, (WPARAM)child, 0);
    }
    return DROPEFFECT_NONE;
}

void COXTabWorkspaceDropTarget::OnDragLeave(CWnd*) {
    m_nOverItem = -1;
}

COXTabWorkspace::COXTabWorkspace() = default;

COXTabWorkspace::~COXTabWorkspace() {
    // WM_DESTROY normally destroys the list and nulls the handle first, so this only runs for a
    // list still held.
    if (m_imageList)
        ImageList_Destroy(m_imageList);
}

HWND COXTabWorkspace::GetTabWindow(int index) const {
    // A -1 from GetCurSel with nothing selected, like any other index out of range, gives null.
    return index >= 0 && index < (int)m_arrTab.size() ? m_arrTab[index].hWnd : nullptr;
}

CString COXTabWorkspace::GetTabText(HWND child) {
    // A non-empty text the child answers with wins and is copied at once; otherwise the window
    // text is used.
    auto text = (LPCTSTR)::SendMessage(child, WM_OX_TABTEXT, 0, 0);
    if (text && *text)
        return text;
    return GetWindowTextString(child);
}

HICON COXTabWorkspace::GetWindowIcon(HWND child) {
    // Tried in order: the window's small icon, the class's small icon, the window's big icon, the
    // class's big icon; the result may still be null.
    auto icon = (HICON)::SendMessage(child, WM_GETICON, ICON_SMALL, 0);
    if (!icon)
        icon = (HICON)::GetClassLongPtr(child, GCLP_HICONSM);
    if (!icon)
        icon = (HICON)::SendMessage(child, WM_GETICON, ICON_BIG, 0);
    if (!icon)
        icon = (HICON)::GetClassLongPtr(child, GCLP_HICON);
    return icon;
}

int COXTabWorkspace::AddIcon(HICON icon) {
    if (!icon || !m_imageList)
        return -1;
    // Icons are matched by handle, so a shared icon takes one image slot; m_arrImage grows only
    // after ImageList_AddIcon succeeds, keeping its indices equal to the image list's. -1 means no
    // image for the tab.
    auto it = std::find(m_arrImage.begin(), m_arrImage.end(), icon);
    if (it != m_arrImage.end())
        return (int)(it - m_arrImage.begin());
    if (ImageList_AddIcon(m_imageList, icon) < 0)
        return -1;
    m_arrImage.push_back(icon);
    return (int)m_arrImage.size() - 1;
}

int COXTabWorkspace::FindTab(HWND child) const {
    if (!child)
        return -1;
    // The first record with the handle decides: if the class name differs, the handle now belongs
    // to a different window and the result is -1 rather than a later match.
    for (size_t i = 0; i < m_arrTab.size(); ++i)
        if (m_arrTab[i].hWnd == child)
            return m_arrTab[i].sClassName == ClassNameOf(child) ? (int)i : -1;
    return -1;
}

void COXTabWorkspace::RecalcFrame() {
    if (m_pTabClientWnd && m_pTabClientWnd->GetParentFrame())
        m_pTabClientWnd->GetParentFrame()->RecalcLayout();
}

BOOL COXTabWorkspace::InsertTab(int index, HWND child, BOOL recalcLayout, BOOL visibleOnly) {
    if (!m_hWnd || !::IsWindow(child) || !(::GetWindowLong(child, GWL_EXSTYLE) & WS_EX_MDICHILD))
        return FALSE;
    if (visibleOnly && !::IsWindowVisible(child))
        return FALSE;
    // Out-of-range places are pulled in: with 3 tabs, 7 becomes 3 (an append) and -2 becomes 0.
    index = std::clamp(index, 0, (int)m_arrTab.size());
    _tagTAB_ITEM_ENTRY entry;
    entry.sText = GetTabText(child);
    entry.sClassName = ClassNameOf(child);
    entry.hWnd = child;
    int image = AddIcon(GetWindowIcon(child));
    if (InsertItem(TCIF_TEXT | TCIF_IMAGE, index, TabLabel(entry.sText), image, 0) < 0)
        return FALSE;
    // The record is added only after InsertItem succeeds, so the two arrays keep the same length
    // and order.
    m_arrTab.insert(m_arrTab.begin() + index, entry);
    if (recalcLayout)
        RecalcFrame();
    return TRUE;
}

BOOL COXTabWorkspace::RemoveTab(HWND child, BOOL recalcLayout) {
    int index = FindTab(child);
    if (index < 0) {
        // A record whose window changed class or went away goes too.
        for (size_t i = 0; i < m_arrTab.size(); ++i)
            if (m_arrTab[i].hWnd == child)
                index = (int)i;
        if (index < 0)
            return FALSE;
    }
    // Item and record are removed at the same index, keeping the arrays parallel.
    DeleteItem(index);
    m_arrTab.erase(m_arrTab.begin() + index);
    if (recalcLayout)
        RecalcFrame();
    return TRUE;
}

namespace {
// Whether a child is shown by its own style: while the MDI client itself is hidden (a print preview in
// the frame) its children keep their tabs, and so their order.
bool ShownAsChild(HWND child) {
    return (::GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE) != 0;
}
}  // namespace

void COXTabWorkspace::UpdateContents(BOOL addNew, BOOL refreshIcons) {
    if (!m_hWnd || !m_pTabClientWnd || !m_pTabClientWnd->m_hWnd)
        return;
    HWND client = m_pTabClientWnd->m_hWnd;
    HWND active = ActiveChild(client);
    bool changed = false;
    int activeIndex = -1;
    // Records of windows that are gone go first.
    for (size_t i = m_arrTab.size(); i-- > 0;)
        if (!::IsWindow(m_arrTab[i].hWnd) || ::GetParent(m_arrTab[i].hWnd) != client) {
            // Walking from the end keeps the indices still to visit valid after each erase; a
            // window moved to another parent counts as gone.
            DeleteItem((int)i);
            m_arrTab.erase(m_arrTab.begin() + (ptrdiff_t)i);
            changed = true;
        }
    // Either start is the first of the client's children, so the walk covers all of them in
    // stacking order.
    HWND first = active ? ::GetWindow(active, GW_HWNDFIRST) : ::GetWindow(client, GW_CHILD);
    // New windows get their tabs in the order the MDI client made them (the order its Window menu
    // lists), not in their stacking order: windows reopened together keep the order they are made in.
    std::vector<HWND> added;
    for (HWND child = first; child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        int index = FindTab(child);
        if (index >= 0) {
            // A tabbed child whose own style is no longer visible loses its tab.
            if (!ShownAsChild(child)) {
                RemoveTab(child, FALSE);
                changed = true;
                continue;
            }
            if (child == active)
                activeIndex = index;
            CString title = GetTabText(child);
            // The item is rewritten only when the title differs from the stored one.
            if (title != m_arrTab[index].sText) {
                m_arrTab[index].sText = title;
                CString label = TabLabel(title);
                TCITEM item{};
                item.mask = TCIF_TEXT;
                item.pszText = const_cast<LPSTR>((LPCTSTR)label);
                SetItem(index, &item);
                changed = true;
            }
            if (refreshIcons) {
                int image = AddIcon(GetWindowIcon(child));
                TCITEM item{};
                item.mask = TCIF_IMAGE;
                GetItem(index, &item);
                if (item.iImage != image) {
                    item.iImage = image;
                    SetItem(index, &item);
                    changed = true;
                }
            }
        } else if (addNew && ::IsWindowVisible(child) && (::GetWindowLong(child, GWL_EXSTYLE) & WS_EX_MDICHILD)) {
            added.push_back(child);
        }
    }
    // Stable, so children with equal IDs keep their stacking order; children with IDs 3, 1 and 2
    // found in that order get tabs for 1, 2, 3.
    std::stable_sort(added.begin(), added.end(), [](HWND a, HWND b) {
        return ::GetWindowLongPtr(a, GWLP_ID) < ::GetWindowLongPtr(b, GWLP_ID);
    });
    for (HWND child : added)
        if (InsertTab((int)m_arrTab.size(), child, FALSE, TRUE)) {
            if (child == active)
                activeIndex = (int)m_arrTab.size() - 1;
            changed = true;
        }
    // Children given a place before they had a tab take it now, the lowest place first.
    for (auto it = m_arrWantedPlaces.begin(); it != m_arrWantedPlaces.end();) {
        if (!::IsWindow(it->first)) {
            it = m_arrWantedPlaces.erase(it);
            continue;
        }
        if (FindTab(it->first) < 0) {
            ++it;
            continue;
        }
        // The pair is copied out before erase, which invalidates the element.
        const auto [child, place] = *it;
        it = m_arrWantedPlaces.erase(it);
        // With 3 tabs a wanted place of 5 clamps to 2, so a child already at 2 stays; otherwise
        // InsertTab clamps 5 to the 2 tabs left after removal and appends.
        if (FindTab(child) != std::clamp(place, 0, (int)m_arrTab.size() - 1) && RemoveTab(child, FALSE)) {
            InsertTab(place, child, FALSE, FALSE);
            changed = true;
        }
        // A move shifts indices, so a found active tab is looked up again.
        if (activeIndex >= 0)
            activeIndex = FindTab(active);
    }
    // If the active child has no tab the selection is left as it is.
    if (activeIndex >= 0 && GetCurSel() != activeIndex)
        SetCurSel(activeIndex);
    m_pTabClientWnd->OrderWindowMenu();
    if (changed || m_pTabClientWnd->m_bForceToRecalc)
        RecalcFrame();
    // The forced-recalc flag serves one pass only.
    m_pTabClientWnd->m_bForceToRecalc = FALSE;
}

void COXTabWorkspace::PlaceTab(HWND child, int index) {
    // A newer request for the same child replaces any pending one.
    std::erase_if(m_arrWantedPlaces, [child](const auto& w) { return w.first == child; });
    const int now = FindTab(child);
    if (now < 0) {
        // Inserted before the first larger place, so requests for equal places keep the order they
        // were made in.
        auto at = std::find_if(m_arrWantedPlaces.begin(), m_arrWantedPlaces.end(),
                               [index](const auto& w) { return w.second > index; });
        m_arrWantedPlaces.insert(at, {child, index});
        return;
    }
    if (now == std::clamp(index, 0, (int)m_arrTab.size() - 1))
        return;
    // The selection follows the moved child rather than staying on the old index.
    const bool selected = GetCurSel() == now;
    RemoveTab(child, FALSE);
    InsertTab(index, child, FALSE, FALSE);
    if (selected)
        SetCurSel(FindTab(child));
    if (m_pTabClientWnd)
        m_pTabClientWnd->OrderWindowMenu();
    RecalcFrame();
}

void COXTabWorkspace::SelectActiveTab() {
    HWND active = m_pTabClientWnd ? ActiveChild(m_pTabClientWnd->m_hWnd) : nullptr;
    // With no active child FindTab gives -1, which clears the selection.
    SetCurSel(FindTab(active));
}

void COXTabWorkspace::OnSelChange() {
    HWND child = GetTabWindow(GetCurSel());
    // A selection with no window behind it is put back on the active child's tab.
    if (!child) {
        SelectActiveTab();
        return;
    }
    ::SendMessage(m_pTabClientWnd->m_hWnd, WM_MDIACTIVATE, (WPARAM)child, 0);
    RecalcFrame();
}

void COXTabWorkspace::OnDoubleClick() {
    HWND child = GetTabWindow(GetCurSel());
    if (!child || !m_pTabClientWnd) {
        SelectActiveTab();
        return;
    }
    BOOL maximized = FALSE;
    HWND active = ActiveChild(m_pTabClientWnd->m_hWnd, &maximized);
    // A double click on the maximized active child restores it; on any other child it maximizes
    // that child.
    if (child == active && maximized)
        ::SendMessage(m_pTabClientWnd->m_hWnd, WM_MDIRESTORE, (WPARAM)child, 0);
    else
        ::SendMessage(m_pTabClientWnd->m_hWnd, WM_MDIMAXIMIZE, (WPARAM)child, 0);
}

BOOL COXTabWorkspace::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The reflected TCN_SELCHANGE is handled here and answered with 0; other notifications go to
    // the base.
    if (message == WM_NOTIFY && lParam && reinterpret_cast<NMHDR*>(lParam)->code == (UINT)TCN_SELCHANGE) {
        OnSelChange();
        if (result)
            *result = 0;
        return TRUE;
    }
    return COXSkinnedTabCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT COXTabWorkspace::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            LRESULT r = COXSkinnedTabCtrl::WindowProc(message, wParam, lParam);
            if (r == -1)
                return r;
            // A failed timer or image list returns -1, which makes window creation fail.
            if (!::SetTimer(m_hWnd, kTimerId, kTimerPeriod, nullptr))
                return -1;
            m_imageList = ImageList_Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                           ILC_MASK | ILC_COLOR32, 4, 4);
            if (!m_imageList)
                return -1;
            ::SendMessage(m_hWnd, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
            SetImageList(m_imageList);
            m_dropTarget.Register(this);
            return r;
        }
        case WM_TIMER:
            // Other timers go to the base.
            if (wParam == kTimerId) {
                UpdateContents(TRUE, FALSE);
                return 0;
            }
            break;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick();
            return 0;
        case WM_NCCALCSIZE: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            int offset = (int)m_dwOffset;
            // Each side is pulled in by the offset, without letting the client rect turn inside
            // out: a width of 30 with offset 6 leaves 18, while a width of 10 (not more than 12)
            // collapses to 0.
            if (rc->right - rc->left <= 2 * offset)
                rc->right = rc->left;
            else
                InflateRect(rc, -offset, 0);
            if (rc->bottom - rc->top <= 2 * offset)
                rc->bottom = rc->top;
            else
                InflateRect(rc, 0, -offset);
            return 0;
        }
        case WM_NCPAINT: {
            // The offset margin is erased first: a skin that draws no border leaves it the face colour.
            RECT window{}, client{};
            OXGetWindowRects(m_hWnd, window, client);
            if (HDC dc = ::GetWindowDC(m_hWnd)) {
                ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
                ::FillRect(dc, &window, ::GetSysColorBrush(COLOR_BTNFACE));
                ::ReleaseDC(m_hWnd, dc);
            }
            GetTabSkin()->DrawNonClient(this);
            return 0;
        }
        case WM_ERASEBKGND: {
            RECT r;
            ::GetClientRect(m_hWnd, &r);
            InflateRect(&r, (int)m_dwOffset, (int)m_dwOffset);
            ::FillRect((HDC)wParam, &r, ::GetSysColorBrush(COLOR_BTNFACE));
            // Nonzero tells the system the background is already erased.
            return 1;
        }
        case WM_DESTROY:
            m_dropTarget.Revoke();
            ::KillTimer(m_hWnd, kTimerId);
            // The control is detached from the list before it is destroyed, and the records are
            // cleared so nothing refers to windows or images after destruction.
            SetImageList(nullptr);
            if (m_imageList)
                ImageList_Destroy(m_imageList);
            m_imageList = nullptr;
            m_arrImage.clear();
            m_arrTab.clear();
            break;
        default:
            break;
    }
    return COXSkinnedTabCtrl::WindowProc(message, wParam, lParam);
}
