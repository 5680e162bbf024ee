#include "guilib/frame/OXMDIFloatWnd.h"

#include <vector>

#include "guilib/frame/OXSizeCtrlBar.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/framework/window/Menu.h"

IMPLEMENT_DYNCREATE(COXMDIFloatWnd, COXMDIChildWndSizeDock)

COXMDIFloatWnd::COXMDIFloatWnd() : m_wndDockBar(TRUE) {}

BOOL COXMDIFloatWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!COXMDIChildWndSizeDock::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL COXMDIFloatWnd::Create(CMDIFrameWnd* parent, DWORD style) {
    m_bCreating = TRUE;
    BOOL ok = CMDIChildWnd::Create(nullptr, "", WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, rectDefault,
                                   parent, nullptr);
    if (ok) {
        m_wndDockBar.m_pDockSite = parent;
        DWORD align = (style & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
        ok = m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | align | (style & CBRS_FLOAT_MULTI),
                                 AFX_IDW_DOCKBAR_FLOAT);
        if (!ok)
            DestroyWindow();
    }
    m_bCreating = FALSE;
    if (ok)
        if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE))
            AppendDockMenuItems(CMenu::FromHandle(system));
    return ok;
}

CControlBar* COXMDIFloatWnd::GetSingleBar() const {
    CControlBar* found = nullptr;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetBar(i)) {
            if (found)
                return nullptr;
            found = bar;
        }
    return found;
}

void COXMDIFloatWnd::RecalcLayout(BOOL) {
    if (m_bCreating || m_bInRecalcLayout || !m_wndDockBar.m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    m_wndDockBar.m_rectLayout = client;
    // Maximised, the window's one sizing bar fills it; its floating size stays the restored window's.
    auto* sizeBar = dynamic_cast<COXSizeControlBar*>(GetSingleBar());
    const bool fill = sizeBar && ::IsZoomed(m_hWnd) && client.right > 0 && client.bottom > 0;
    const SIZE floatSize = sizeBar ? sizeBar->m_FloatSize : SIZE{};
    if (fill)
        sizeBar->m_FloatSize = SIZE{client.right, client.bottom};
    m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    if (fill)
        sizeBar->m_FloatSize = floatSize;
    ::SetWindowPos(m_wndDockBar.m_hWnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    CString title = GetWindowTextString(m_wndDockBar.m_hWnd);
    if (CControlBar* bar = GetSingleBar())
        title = GetWindowTextString(bar->m_hWnd);
    if (title != GetWindowTextString(m_hWnd))
        SetWindowText(title);
    m_bInRecalcLayout = FALSE;
}

LRESULT COXMDIFloatWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            LRESULT r = COXMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
            int cx = LOWORD(lParam), cy = HIWORD(lParam);
            auto* bar = dynamic_cast<COXSizeControlBar*>(GetSingleBar());
            // Maximised or minimised, the window's size is the MDI client's or an icon's: the bar keeps
            // the floating size it had restored.
            if (cx > 0 && cy > 0 && bar && bar->IsVisible() && wParam == SIZE_RESTORED)
                bar->m_FloatSize = SIZE{cx, cy};
            RecalcLayout();
            return r;
        }
        case WM_WINDOWPOSCHANGED: {
            LRESULT r = COXMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
            RememberFloatPos();
            return r;
        }
        case WM_SETFOCUS: {
            LRESULT r = COXMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
            FocusBar();
            return r;
        }
        case WM_CLOSE: {
            CControlBar* single = GetSingleBar();
            auto* sizeBar = dynamic_cast<COXSizeControlBar*>(single);
            if (sizeBar && (sizeBar->GetSizeBarFlags() & SZBAR_DELETE_ON_CLOSE)) {
                sizeBar->DestroyWindow();
                delete sizeBar;
                return COXMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
            }
            if (m_wndDockBar.GetDockedCount() > 0) {
                // Closing (Ctrl+F4, the window menu's Close) hides the bars as their Hide does; the window
                // stays for them to come back.
                if (sizeBar) {
                    ::SendMessage(sizeBar->m_hWnd, WM_COMMAND, ID_OX_SHOWRESIZEBAR_HIDE, 0);
                } else {
                    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
                        if (CControlBar* bar = m_wndDockBar.GetBar(i); bar && bar->m_pDockSite)
                            bar->m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
                    ::SendMessage(::GetParent(m_hWnd), WM_MDINEXT, 0, 0);
                }
                if (::IsWindowVisible(m_hWnd))
                    ::ShowWindow(m_hWnd, SW_HIDE);
            }
            return 0;
        }
        case WM_SHOWWINDOW:
            // Shown for its bar (not with the MDI client): in front of the other MDI windows, a maximised
            // one included.
            if (wParam && lParam == 0)
                ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            break;
        case WM_FLOATINGFRAMEEMPTY:
            if (m_wndDockBar.GetDockedCount() == 0)
                DestroyWindow();
            return 0;
        case WM_CONTEXTMENU:
            // A right click, Shift+F10 or the Menu key (at -1,-1) on the window, or passed up by a window
            // inside it that has no menu of its own: the menu that docks the bars again.
            TrackDockMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_NCRBUTTONDOWN:
            return 0;
        case WM_NCRBUTTONUP:
            // The caption and the border give the same menu as the bar.
            if ((LRESULT)wParam != HTNOWHERE && (LRESULT)wParam != HTERROR) {
                TrackDockMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            if (wParam == GetDockCommand()) {
                DockBars();  // may destroy the window: nothing of it is touched after
                return 0;
            }
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == (GetDockCommand() & 0xFFFF) && lParam == 0) {
                DockBars();
                return 0;
            }
            break;
        default:
            break;
    }
    return COXMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
}

BOOL COXMDIFloatWnd::PreTranslateMessage(MSG* msg) {
    // Ctrl+F4 closes (hides) this window from its bar too: the MDI frame leaves the key alone while a view,
    // as the bar's, is its active one.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F4 && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        !(::GetKeyState(VK_MENU) & 0x8000) && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    return COXMDIChildWndSizeDock::PreTranslateMessage(msg);
}

void COXMDIFloatWnd::DockBars() {
    std::vector<CControlBar*> bars;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetBar(i))
            bars.push_back(bar);
    HWND self = m_hWnd;
    CControlBar* shown = nullptr;  // the last bar docked and shown
    for (CControlBar* bar : bars) {
        if (!::IsWindow(self) || !bar->m_hWnd || !bar->m_pDockContext || !bar->m_pDockSite)
            continue;
        if (!(bar->m_dwDockStyle & CBRS_ALIGN_ANY)) {
            // Docking switched off while it floated as an MDI window: docking it is allowing it again.
            if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar); sizeBar && sizeBar->m_dwSavedDockStyle)
                sizeBar->EnableDocking(sizeBar->m_dwSavedDockStyle | (bar->m_dwDockStyle & ~CBRS_ALIGN_ANY));
            else
                continue;
        }
        const BOOL visible = bar->IsVisible();
        // The dock bar takes a docking bar's thickness from its window: a sizing bar goes back to the
        // size it had docked on that side, not the size this window was given (maximised, tiled,
        // cascaded or dragged).
        if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar)) {
            const UINT side = bar->m_pDockContext->m_uMRUDockID;
            const bool horz = side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
            const bool vert = side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
            SIZE size = horz   ? sizeBar->m_HorzDockSize
                        : vert ? sizeBar->m_VertDockSize
                               : sizeBar->m_FloatSize;
            if ((horz || vert || ::IsZoomed(m_hWnd)) && size.cx > 0 && size.cy > 0)
                ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        // Docking takes the window's corner as the bar's floating place: a maximised window's would be
        // the client's corner.
        RememberFloatPos();
        const POINT floatPos = bar->m_pDockContext->m_ptMRUFloatPos;
        bar->m_pDockContext->CDockContext::ToggleDocking();
        bar->m_pDockContext->m_ptMRUFloatPos = floatPos;
        if (visible && bar->m_pDockSite && !bar->IsFloating()) {
            bar->m_pDockSite->ShowControlBar(bar, TRUE, FALSE);
            shown = bar;
        }
    }
    // Docked by the user, the bar is where the user works on: it takes the focus from the MDI child that
    // became active in this window's place, and its control the keys.
    if (shown && shown->m_hWnd && shown->IsVisible())
        FocusBarControl(shown);
}

void COXMDIFloatWnd::FocusBarControl(CControlBar* bar) {
    if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar))
        sizeBar->SetActive(TRUE, TRUE);
    else
        ::SetFocus(bar->m_hWnd);
    // The bar's control (the first one shown and enabled) takes the keys, not the bar's own window; also
    // while the frame is still hidden (the layout put back at a start), so its own style decides.
    for (HWND child = ::GetWindow(bar->m_hWnd, GW_CHILD); child && ::GetFocus() == bar->m_hWnd;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if ((::GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE) && ::IsWindowEnabled(child))
            ::SetFocus(child);
}

void COXMDIFloatWnd::TrackDockMenu(POINT screen) {
    if (screen.x == -1 && screen.y == -1) {
        RECT r;
        ::GetWindowRect(m_hWnd, &r);
        screen = POINT{r.left, r.top + ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME)};
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildDockMenu(&menu);
    HWND barWnd = nullptr;
    if (CControlBar* bar = GetSingleBar(); bar && bar->m_hWnd) {
        barWnd = bar->m_hWnd;
        HMENU items = ::CreatePopupMenu();
        ::SendMessage(barWnd, WM_OX_APPENDCONTEXTMENU, 0, (LPARAM)items);
        if (::GetMenuItemCount(items) > 0)
            menu.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR) nullptr);
        for (int i = 0; i < ::GetMenuItemCount(items); ++i) {
            char text[128] = {};
            ::GetMenuString(items, (UINT)i, text, sizeof text, MF_BYPOSITION);
            UINT state = ::GetMenuState(items, (UINT)i, MF_BYPOSITION);
            menu.AppendMenu(MF_STRING | (state & MF_CHECKED), ::GetMenuItemID(items, i), text);
        }
        ::DestroyMenu(items);
    }
    HWND self = m_hWnd;
    // The items carry their own state. Notified, this frame would update them as commands it routes, and
    // none of them (the dock command, the bar's own) has a handler on its route: all would be greyed out.
    UINT command = (UINT)::TrackPopupMenu(menu.m_hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                          screen.x, screen.y, 0, self, nullptr);
    menu.DestroyMenu();
    if (!command || !::IsWindow(self))
        return;
    if (command == GetDockCommand())
        DockBars();
    else if (barWnd && ::IsWindow(barWnd))
        ::SendMessage(barWnd, WM_COMMAND, command, 0);
}

void COXMDIFloatWnd::FocusBar() {
    // Only the window itself passes the focus on: one already inside it stays where it is.
    if (::GetFocus() != m_hWnd || ::IsIconic(m_hWnd))
        return;
    CControlBar* bar = GetSingleBar();
    for (INT_PTR i = 0; !bar && i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* each = m_wndDockBar.GetBar(i); each && each->m_hWnd && each->IsVisible())
            bar = each;
    if (!bar || !bar->m_hWnd || !bar->IsVisible())
        return;
    FocusBarControl(bar);
}

void COXMDIFloatWnd::RememberFloatPos() {
    if (CControlBar* bar = GetSingleBar(); bar && bar->m_pDockContext) {
        RECT rc;
        ::GetWindowRect(m_hWnd, &rc);
        POINT at{rc.left, rc.top};
        if (::IsZoomed(m_hWnd) || ::IsIconic(m_hWnd)) {
            // Its place when restored, which the placement keeps in the MDI client's coordinates.
            WINDOWPLACEMENT wp{};
            wp.length = sizeof wp;
            if (!::GetWindowPlacement(m_hWnd, &wp))
                return;
            at = POINT{wp.rcNormalPosition.left, wp.rcNormalPosition.top};
            ::ClientToScreen(::GetParent(m_hWnd), &at);
        }
        bar->m_pDockContext->m_ptMRUFloatPos = at;
    }
}
