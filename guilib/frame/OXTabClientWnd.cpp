/*
 * Takes over an MDI frame's client window and places a tab strip beside it as a child of the
 * frame, below the client in z-order. Attach subclasses the client and creates the strip; Detach
 * reverses both. CalcWindowRect, reached through the frame's layout, gives the strip the whole
 * client rectangle and shrinks the client to the strip's display area. The window procedure tracks
 * MDI activation, creation and destruction so the tab selection and the Window menu's list of
 * windows stay current, and posts a timer tick to the strip. SaveState and LoadState keep
 * attachment, offset and style in the profile.
 */
#include "guilib/frame/OXTabClientWnd.h"

#include <algorithm>
#include <string>
#include <vector>

#include "guilib/looks/OXSkinnedApp.h"
#include "platform/base/Profile.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/framework/window/AfxRes.h"
#include "platform/user/Menu.h"

IMPLEMENT_DYNAMIC(COXTabClientWnd, CWnd)

COXTabClientWnd::COXTabClientWnd() {
    m_tab.m_pTabClientWnd = this;
}

COXTabClientWnd::~COXTabClientWnd() {
    // The client is unsubclassed only while its window still exists.
    if (IsAttached() && ::IsWindow(m_hWnd))
        Detach();
}

COXTabSkin* COXTabClientWnd::GetTabSkin() {
    return OXLookupSkin(&COXSkin::GetTabSkin, m_pTabSkin);
}

BOOL COXTabClientWnd::Attach(CFrameWnd* frameWnd, DWORD tabStyle) {
    auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, frameWnd);
    if (IsAttached() || !frame || !frame->m_hWndMDIClient)
        return FALSE;
    // A client already attached to another object is refused, because it cannot be subclassed
    // twice.
    if (CWnd::FromHandlePermanent(frame->m_hWndMDIClient))
        return FALSE;  // another object holds the client
    if (!SubclassWindow(frame->m_hWndMDIClient))
        return FALSE;
    m_pParentFrame = frame;
    // Clipped by its siblings, as a tab control always is: the strip never paints over the client above it.
    if (!m_tab.Create(tabStyle | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, RECT{0, 0, 0, 0}, frame,
                      kWorkspaceId)) {
        // Undoes the subclassing when the strip cannot be created.
        Detach();
        return FALSE;
    }
    // Under the client, which shows over the strip's display area.
    ::SetWindowPos(m_tab.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // This layout pass reaches CalcWindowRect, which places the strip.
    frame->RecalcLayout();
    m_tab.UpdateContents(TRUE, FALSE);
    return TRUE;
}

BOOL COXTabClientWnd::Detach() {
    if (!IsAttached())
        return FALSE;
    if (m_tab.m_hWnd)
        m_tab.DestroyWindow();
    // The extra empty tab died with the strip, so its marker is reset.
    m_nExtraTab = 0;
    UnsubclassWindow();
    CMDIFrameWnd* frame = m_pParentFrame;
    // The pointer is cleared before the frame lays out again, this time without the strip.
    m_pParentFrame = nullptr;
    if (frame && ::IsWindow(frame->m_hWnd))
        frame->RecalcLayout();
    return TRUE;
}

BOOL COXTabClientWnd::SaveState(LPCTSTR section) {
    const CProfile& profile = AfxGetProfile();
    BOOL attached = IsAttached() && m_tab.m_hWnd;
    profile.WriteProfileInt(section, "IsAttached", attached ? 1 : 0);
    // When not attached, it writes the same defaults LoadState uses.
    profile.WriteProfileInt(section, "Offset", attached ? (int)m_tab.m_dwOffset : 1);
    profile.WriteProfileInt(section, "Style", attached ? (int)m_tab.GetStyle() : TCS_HOTTRACK);
    return TRUE;
}

BOOL COXTabClientWnd::LoadState(LPCTSTR section) {
    const CProfile& profile = AfxGetProfile();
    // Missing values mean attached, offset 1 and TCS_HOTTRACK.
    BOOL attached = profile.GetProfileInt(section, "IsAttached", 1) != 0;
    DWORD offset = profile.GetProfileInt(section, "Offset", 1);
    DWORD style = profile.GetProfileInt(section, "Style", TCS_HOTTRACK);
    if (!attached) {
        if (IsAttached())
            Detach();
        return TRUE;
    }
    if (!IsAttached())
        return FALSE;  // the caller attaches first
    if (offset == m_tab.m_dwOffset && style == m_tab.GetStyle())
        return TRUE;
    CMDIFrameWnd* frame = m_pParentFrame;
    // The style is set only at creation, so a new style needs the strip recreated. The frame
    // pointer is saved first because Detach clears it.
    Detach();
    if (!Attach(frame, style))
        return FALSE;
    m_tab.m_dwOffset = offset;
    ::SetWindowPos(m_tab.m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    frame->RecalcLayout();
    return TRUE;
}

void COXTabClientWnd::CalcWindowRect(LPRECT rc, UINT adjustType) {
    if (!IsAttached() || !m_tab.m_hWnd) {
        CWnd::CalcWindowRect(rc, adjustType);
        return;
    }
    RECT rect = *rc;
    // With the strip hidden, the client keeps the whole rectangle, less the skin's adjustment.
    RECT client = rect;
    if (m_tab.GetStyle() & WS_VISIBLE) {
        DWORD style = m_tab.GetStyle();
        ::SetWindowPos(m_tab.m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The strip's client area (the window less the offset) in the frame's coordinates.
        RECT inner;
        ::GetClientRect(m_tab.m_hWnd, &inner);
        ::MapWindowPoints(m_tab.m_hWnd, ::GetParent(m_tab.m_hWnd), reinterpret_cast<POINT*>(&inner), 2);
        // Skipped only for strips that have both TCS_BUTTONS and TCS_VERTICAL.
        if (!(style & TCS_BUTTONS) || !(style & TCS_VERTICAL)) {
            // One real tab too wide for the strip gets an empty tab beside it; it goes when there is room.
            int width = rect.right - rect.left;
            RECT first{};
            // Example: width 400 and a single tab ending at 360 gives 410 ≥ 400, so the strip is
            // crowded and an empty tab goes in at index 1. At width 600, 410 < 600, so it is
            // removed. The empty tab is never part of m_arrTab.
            bool crowded = m_tab.m_arrTab.size() == 1 && m_tab.GetItemRect(0, &first) && first.right + 50 >= width;
            if (crowded && !m_nExtraTab) {
                m_nExtraTab = (int)m_tab.m_arrTab.size();
                m_tab.InsertItem(m_nExtraTab, "");
            } else if (!crowded && m_nExtraTab) {
                // The extra tab is always the last one.
                if (m_tab.GetItemCount() > (int)m_tab.m_arrTab.size())
                    m_tab.DeleteItem(m_tab.GetItemCount() - 1);
                m_nExtraTab = 0;
            }
        }
        client = inner;
        // AdjustRect works in the strip's own coordinates, so the rectangle is offset back into
        // the frame afterwards. An inverted result becomes empty.
        RECT display{0, 0, inner.right - inner.left, inner.bottom - inner.top};
        m_tab.AdjustRect(FALSE, &display);
        OffsetRect(&display, inner.left, inner.top);
        client = display;
        if (client.right < client.left || client.bottom < client.top)
            SetRectEmpty(&client);
    }
    GetTabSkin()->AdjustDisplayRect(client, 5, &m_tab);
    *rc = client;
}

namespace {
// An item of the Window menu's list of windows (the MDI client's ids: the first child's and the nine
// after it, the last also "More Windows...").
bool IsWindowListItem(HMENU menu, int position) {
    const UINT id = ::GetMenuItemID(menu, position);
    // Menu items that open popups return -1 here.
    return id != (UINT)-1 && id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 9 &&
           !(::GetMenuState(menu, (UINT)position, MF_BYPOSITION) & MF_SEPARATOR);
}

// The popup of `menu` that holds the list of windows, and the list's first position; null when none.
HMENU FindWindowList(HMENU menu, int& first) {
    // The first popup containing any list item wins, along with the position of that item.
    for (int i = 0; menu && ::IsMenu(menu) && i < ::GetMenuItemCount(menu); ++i) {
        HMENU popup = ::GetSubMenu(menu, i);
        for (int k = 0; popup && k < ::GetMenuItemCount(popup); ++k)
            if (IsWindowListItem(popup, k)) {
                first = k;
                return popup;
            }
    }
    return nullptr;
}

struct ListItem {
    UINT id;
    std::string text;
    bool checked;
    // Comparing id, text and check state lets an unchanged list skip the rebuild.
    bool operator==(const ListItem&) const = default;
};
}  // namespace

void COXTabClientWnd::OrderWindowMenu() {
    if (!IsAttached() || !m_tab.m_hWnd || !m_hWnd || !m_pParentFrame || !m_pParentFrame->m_hWnd)
        return;
    int first = -1;
    CMenu* shown = m_pParentFrame->GetMenu();
    // The CMenu the frame reports is tried first, then the window's own menu.
    HMENU popup = FindWindowList(shown ? shown->m_hMenu : nullptr, first);
    if (!popup)
        popup = FindWindowList(::GetMenu(m_pParentFrame->m_hWnd), first);
    if (!popup)
        return;
    std::vector<ListItem> listed;
    // Reads only the contiguous run of list items starting at the first one found.
    for (int k = first; k < ::GetMenuItemCount(popup) && IsWindowListItem(popup, k); ++k) {
        char text[512] = "";
        ::GetMenuString(popup, (UINT)k, text, (int)sizeof text, MF_BYPOSITION);
        listed.push_back({::GetMenuItemID(popup, k), text,
                          (::GetMenuState(popup, (UINT)k, MF_BYPOSITION) & MF_CHECKED) != 0});
    }
    // The windows the client lists (shown by their own style), the tabs' first in the tabs' order, then
    // any the strip has not taken yet in the client's order.
    std::vector<HWND> windows;
    for (const _tagTAB_ITEM_ENTRY& tab : m_tab.m_arrTab)
        if (::IsWindow(tab.hWnd) && ::GetParent(tab.hWnd) == m_hWnd &&
            (::GetWindowLongPtr(tab.hWnd, GWL_STYLE) & WS_VISIBLE))
            windows.push_back(tab.hWnd);
    std::vector<HWND> rest;
    // Rest means visible MDI children with no tab yet, ordered by their control ids.
    for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if ((::GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_MDICHILD) && (::GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE) &&
            std::find(windows.begin(), windows.end(), h) == windows.end())
            rest.push_back(h);
    std::stable_sort(rest.begin(), rest.end(),
                     [](HWND a, HWND b) { return ::GetWindowLongPtr(a, GWLP_ID) < ::GetWindowLongPtr(b, GWLP_ID); });
    windows.insert(windows.end(), rest.begin(), rest.end());
    HWND active = (HWND)::SendMessage(m_hWnd, WM_MDIGETACTIVE, 0, 0);
    std::vector<ListItem> wanted;
    // Example: with 11 windows, nine numbered entries ("&1 title" and so on) are followed by More
    // Windows, for 10 items. The active window is checked.
    for (size_t i = 0; i < windows.size() && i < 9; ++i)
        wanted.push_back({(UINT)::GetWindowLongPtr(windows[i], GWLP_ID),
                          "&" + std::to_string(i + 1) + " " + GetWindowTextString(windows[i]).GetString(),
                          windows[i] == active});
    if (windows.size() > 9)
        wanted.push_back({AFX_IDM_FIRST_MDICHILD + 9, "&More Windows...", false});
    if (wanted == listed)
        return;
    // Each deletion at the same position pulls the next old item into place.
    for (size_t i = 0; i < listed.size(); ++i)
        ::DeleteMenu(popup, (UINT)first, MF_BYPOSITION);
    for (size_t i = 0; i < wanted.size(); ++i)
        ::InsertMenu(popup, (UINT)(first + (int)i), MF_BYPOSITION | MF_STRING | (wanted[i].checked ? MF_CHECKED : 0),
                     wanted[i].id, wanted[i].text.c_str());
}

void COXTabClientWnd::PostTick() {
    if (m_tab.m_hWnd)
        ::PostMessage(m_tab.m_hWnd, WM_TIMER, COXTabWorkspace::kTimerId, 0);
}

LRESULT COXTabClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MDIACTIVATE: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            if (m_tab.m_hWnd) {
                // wParam is the child being activated; its tab is selected when one exists.
                int index = m_tab.FindTab((HWND)wParam);
                if (index >= 0)
                    m_tab.SetCurSel(index);
                if (m_tab.GetStyle() & 0x1)
                    m_bForceToRecalc = TRUE;
                OrderWindowMenu();
            }
            PostTick();
            return r;
        }
        case WM_MDICREATE: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // A nonzero result is the new child; the selection is cleared until it activates.
            if (r && m_tab.m_hWnd)
                m_tab.SetCurSel(-1);
            PostTick();
            return r;
        }
        case WM_MDIDESTROY:
            // The tab goes before the client destroys the child, and the menu is reordered after
            // the child is gone.
            m_tab.RemoveTab((HWND)wParam, TRUE);
            {
                LRESULT r = CWnd::WindowProc(message, wParam, lParam);
                OrderWindowMenu();
                PostTick();
                return r;
            }
        case WM_MDIREFRESHMENU:
        case WM_MDISETMENU: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            OrderWindowMenu();
            return r;
        }
        case WM_SIZE: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            m_bForceToRecalc = TRUE;
            PostTick();
            return r;
        }
        case WM_NCPAINT:
            // The client's border is the tab skin's.
            if (m_tab.m_hWnd) {
                GetTabSkin()->DrawNonClient(this);
                return 0;
            }
            break;
        case WM_SHOWWINDOW:
            // lParam 0 means a direct show or hide; the strip follows without being activated.
            if (!lParam && m_tab.m_hWnd)
                m_tab.ShowWindow(wParam ? SW_SHOWNA : SW_HIDE);
            break;
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
