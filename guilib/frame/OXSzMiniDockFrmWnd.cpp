/*
 * Floating frame for docked bars that can always be resized and whose caption, border and close
 * button are drawn by the mini-frame skin. WindowProc offers each message to five handlers in a
 * fixed order: create/destroy/size/close, non-client input, close button, activation, then drag
 * and drop. The first handler that returns a value ends the message; otherwise the base mini frame
 * handles it. SettleFrame chooses the frame style and trims the window menu once, based on the bar
 * inside. One thread mouse hook is shared by all these frames and counted through WM_CREATE and
 * WM_DESTROY.
 */
#include "guilib/frame/OXSzMiniDockFrmWnd.h"

#include "guilib/frame/OXCoolToolBar.h"
#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "guilib/frame/OXSizeCtrlBar.h"
#include "guilib/frame/OXSizeViewBar.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/framework/bars/RectTracker.h"
#include "platform/framework/window/Menu.h"

IMPLEMENT_DYNCREATE(COXSizableMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {
// Installed by the first frame's WM_CREATE and removed when the count below drops back to zero.
HHOOK g_miniHook = nullptr;
int g_miniHookUsers = 0;
// The window the hook last saw the mouse over. When the mouse reaches a different window, the
// frame it left gets its close button redrawn.
HWND g_miniLast = nullptr;
}  // namespace

COXSizableMiniDockFrameWnd::COXSizableMiniDockFrameWnd() = default;
COXSizableMiniDockFrameWnd::~COXSizableMiniDockFrameWnd() = default;

HHOOK COXSizableMiniDockFrameWnd::GetMouseHook() {
    return g_miniHook;
}

COXMiniFrameSkin* COXSizableMiniDockFrameWnd::GetMiniFrameSkin() {
    return OXLookupSkin<COXMiniFrameSkin, COXMiniFrameSkinClassic>(&COXSkin::GetMiniFrameSkin, m_pMiniFrameSkin);
}

BOOL COXSizableMiniDockFrameWnd::DefaultNcActivate(BOOL active) {
    return (BOOL)CWnd::DefWindowProc(WM_NCACTIVATE, active, 0);
}

// Only the first non-null bar is examined, because the loop returns on it. If that bar is not a
// view bar, or its child window is gone, the result is null even when a later bar would qualify.
COXMDIChildWndSizeDock* COXSizableMiniDockFrameWnd::ViewBarChild() const {
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetBar(i)) {
            auto* viewBar = dynamic_cast<COXSizeViewBar*>(bar);
            COXMDIChildWndSizeDock* child = viewBar ? viewBar->m_pChildWnd : nullptr;
            return child && ::IsWindow(child->m_hWnd) ? child : nullptr;
        }
    return nullptr;
}

HWND COXSizableMiniDockFrameWnd::GetViewBarChild() const {
    COXMDIChildWndSizeDock* child = ViewBarChild();
    return child ? child->m_hWnd : nullptr;
}

// The active child of the MDI frame that owns the view bar's child, which need not be that child.
HWND COXSizableMiniDockFrameWnd::GetActiveMDIChild() const {
    COXMDIChildWndSizeDock* child = ViewBarChild();
    CMDIFrameWnd* frame = child ? child->GetMDIFrame() : nullptr;
    CMDIChildWnd* active = frame ? frame->MDIGetActive() : nullptr;
    return active ? active->m_hWnd : nullptr;
}

BOOL COXSizableMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Clears the four-sided and move-only bits and sets a plain thick frame, so the window is
    // created resizable. SettleFrame may change this later.
    m_dwMiniStyle = (m_dwMiniStyle & ~(MFS_4THICKFRAME | MFS_MOVEFRAME)) | MFS_THICKFRAME;
    cs.style |= WS_THICKFRAME;
    return CMiniDockFrameWnd::PreCreateWindow(cs);
}

BOOL COXSizableMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle) {
    // Always resizable: the bar's floating size follows the frame.
    return CMiniDockFrameWnd::Create(parent, barStyle | CBRS_SIZE_DYNAMIC);
}

void COXSizableMiniDockFrameWnd::SettleFrame() {
    // The decision is made only once, while the type is still 0. WM_CREATE resets it to 0, and
    // every later call returns here.
    if (m_nContainedBarType != 0)
        return;
    CControlBar* bar = SingleBar();
    if (auto* sizeBar = dynamic_cast<COXSizeControlBar*>(bar)) {
        // One sizing bar: a window menu that moves, sizes and closes (or hides) it, nothing else.
        ::GetSystemMenu(m_hWnd, TRUE);
        HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
        for (UINT id : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_TASKLIST})
            ::DeleteMenu(menu, id, MF_BYCOMMAND);
        // Walks backwards so that deleting by position does not shift items that have not been
        // checked yet.
        for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i)
            if (::GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR)
                ::DeleteMenu(menu, (UINT)i, MF_BYPOSITION);
        // Unless the bar is deleted on close, the Close item is relabelled with the framework's
        // Hide string. Its command stays SC_CLOSE.
        if (!(sizeBar->GetSizeBarFlags() & SZBAR_DELETE_ON_CLOSE)) {
            CString hide = AfxLoadString(AFX_IDS_HIDE);
            ::ModifyMenu(menu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, hide);
        }
        m_nContainedBarType = 2;
        return;
    }
    m_nContainedBarType = 1;
    // A bar with a dynamic size gets a frame that is thick on all four sides. With no bar, the
    // else branch applies.
    if (bar && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        m_dwMiniStyle |= MFS_4THICKFRAME;
    } else {
        // Several bars or a fixed one: the frame moves but does not resize.
        ModifyStyle(WS_THICKFRAME, 0, SWP_FRAMECHANGED);
        m_dwMiniStyle |= MFS_MOVEFRAME;
    }
}

void COXSizableMiniDockFrameWnd::TrackWindowMenu(POINT screen, UINT flags) {
    HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
    if (!menu)
        return;
    HWND self = m_hWnd;
    // TPM_RETURNCMD returns the chosen command instead of posting it; 0 means the menu was
    // dismissed. The handle is saved first because the menu loop may destroy this frame.
    UINT command = (UINT)::TrackPopupMenu(menu, flags | TPM_RETURNCMD, screen.x, screen.y, 0, m_hWnd, nullptr);
    if (!command || !::IsWindow(self))
        return;
    // A move or size chosen here starts where the pointer is.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SendMessage(self, WM_SYSCOMMAND, command, MAKELPARAM(cursor.x, cursor.y));
}

void COXSizableMiniDockFrameWnd::CloseFromButton(LPARAM screenPoint) {
    // An empty window menu means nothing is closed. SC_CLOSE reaches WM_CLOSE, which LifeMessage
    // handles.
    HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
    if (menu && ::GetMenuItemCount(menu) > 0)
        ::SendMessage(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, screenPoint);
}

LRESULT COXSizableMiniDockFrameWnd::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // Example: the mouse moves from frame A onto a bar inside it. g_miniLast is A and the new
    // window differs, so A's close button is redrawn and g_miniLast becomes the bar.
    // FromHandlePermanent and the cast skip windows that are not frames of this class.
    if (code == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
        HWND now = info ? info->hwnd : nullptr;
        if (g_miniLast && now != g_miniLast && ::IsWindow(g_miniLast))
            if (auto* frame = dynamic_cast<COXSizableMiniDockFrameWnd*>(CWnd::FromHandlePermanent(g_miniLast)))
                frame->GetMiniFrameSkin()->DrawCloseButton(frame);
        g_miniLast = now;
    }
    // Always passes the event on, whether or not anything was redrawn.
    return ::CallNextHookEx(g_miniHook, code, wParam, lParam);
}

std::optional<LRESULT> COXSizableMiniDockFrameWnd::LifeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            // The base handler runs first. On -1 creation failed, so nothing is registered and the
            // hook count is not raised.
            LRESULT r = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            if (r == -1)
                return r;
            m_nContainedBarType = 0;
            m_bBeingClosed = FALSE;
            m_dropTarget.Register(this);
            if (!g_miniHook)
                g_miniHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
            ++g_miniHookUsers;
            return r;
        }
        case WM_DESTROY:
            // The shared hook goes with the last mini frame.
            if (g_miniHookUsers > 0 && --g_miniHookUsers == 0 && g_miniHook) {
                ::UnhookWindowsHookEx(g_miniHook);
                g_miniHook = nullptr;
                g_miniLast = nullptr;
            }
            break;
        case WM_SIZE: {
            LRESULT r = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            // Example: the frame is resized to a 300×200 client, so the bar's floating size
            // becomes {300, 200}. Zero sizes are skipped, and so are sizes that arrive during
            // RecalcLayout, which keeps layout from re-entering itself.
            int cx = LOWORD(lParam), cy = HIWORD(lParam);
            auto* bar = dynamic_cast<COXSizeControlBar*>(SingleBar());
            if (cx > 0 && cy > 0 && bar && bar->IsVisible() && !m_bInRecalcLayout) {
                // The client size is the bar's floating size (the bar's own ring lies inside it).
                bar->m_FloatSize = SIZE{cx, cy};
                RecalcLayout();
            }
            return r;
        }
        case WM_CLOSE: {
            // While a close is in progress, a repeated WM_CLOSE is swallowed.
            if (m_bBeingClosed)
                return 0;
            auto* bar = dynamic_cast<COXSizeControlBar*>(SingleBar());
            if (bar && (bar->GetSizeBarFlags() & SZBAR_DELETE_ON_CLOSE)) {
                m_bBeingClosed = TRUE;
                bar->DestroyWindow();
                // The frame owns a bar that is deleted on close. The frame itself is destroyed
                // only if no bars remain docked in it.
                delete bar;
                m_bBeingClosed = FALSE;
                if (m_hWnd && m_wndDockBar.GetDockedCount() == 0)
                    DestroyWindow();
                return 0;
            }
            if (auto* viewBar = dynamic_cast<COXSizeViewBar*>(SingleBar())) {
                // A docked MDI child's bar: its document decides; the bar docks back hidden and the
                // child closes the framework's way.
                if (!viewBar->CanCloseFrame())
                    return 0;
                // The handle is saved because closing the child may destroy or reuse this frame.
                // The flag is cleared only if the window still belongs to this object. Both
                // view-bar exits return 0, so the base close never runs for them.
                HWND self = m_hWnd;
                m_bBeingClosed = TRUE;
                HWND child = viewBar->m_pChildWnd ? viewBar->m_pChildWnd->m_hWnd : nullptr;
                if (viewBar->m_pDockSite)
                    viewBar->m_pDockSite->ShowControlBar(viewBar, FALSE, FALSE);
                if (viewBar->m_pDockContext)
                    viewBar->m_pDockContext->ToggleDocking();
                if (child && ::IsWindow(child))
                    ::SendMessage(child, WM_CLOSE, 0, 0);
                if (::IsWindow(self) && CWnd::FromHandlePermanent(self) == this)
                    m_bBeingClosed = FALSE;
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizableMiniDockFrameWnd::NonClientMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: {
            // The base hit code is computed first, and the skin may replace it.
            LRESULT hit = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            return GetMiniFrameSkin()->HitTest(this, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, hit);
        }
        case WM_NCLBUTTONDOWN:
            // Called on every press; after the first decision it returns at once.
            SettleFrame();
            if (wParam == HTCLOSE) {
                // The button stays pressed while the mouse is held; the release decides.
                m_bCloseButtonDown = TRUE;
                ::SetCapture(m_hWnd);
                GetMiniFrameSkin()->DrawCloseButton(this);
                return 0;
            }
            if (m_nContainedBarType == 2 && wParam == HTSYSMENU) {
                POINT below{0, 0};  // the caption's left end, at its bottom
                ::ClientToScreen(m_hWnd, &below);
                TrackWindowMenu(below, TPM_LEFTALIGN | TPM_LEFTBUTTON);
                return 0;
            }
            // HTLEFT through HTBOTTOMRIGHT are the eight border codes. The top-level parent is
            // activated first. DefWindowProc is then called directly, bypassing the base mini
            // frame.
            if (m_nContainedBarType == 2 && wParam >= HTLEFT && wParam <= HTBOTTOMRIGHT) {
                // Resized by the window's own sizing loop; WM_SIZE takes the new size.
                if (CWnd* top = GetTopLevelParent())
                    ::SetActiveWindow(top->m_hWnd);
                return CWnd::DefWindowProc(message, wParam, lParam);
            }
            if (m_nContainedBarType == 2 && wParam == HTCAPTION) {
                auto* bar = dynamic_cast<COXSizeControlBar*>(SingleBar());
                CWnd* main = AfxGetMainWnd();
                // A live drag happens only when the main window answers WM_OX_QUERYLIVEDRAG with
                // nonzero. Otherwise the press falls through to the base.
                if (bar && main && ::SendMessage(main->m_hWnd, WM_OX_QUERYLIVEDRAG, 0, 0)) {
                    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                    RECT r;
                    ::GetWindowRect(m_hWnd, &r);
                    // Example: pointer (120,45) over a window at (100,40) gives an offset of
                    // (20,5).
                    bar->m_ptOffset = POINT{screen.x - r.left, screen.y - r.top};
                    bar->m_bDragging = TRUE;
                    ::SetCapture(bar->m_hWnd);
                    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
                    return 0;
                }
            }
            break;
        case WM_NCLBUTTONUP:
            if (wParam == HTCLOSE) {
                CloseFromButton(lParam);
                return 0;
            }
            break;
        case WM_NCRBUTTONDOWN:
            // A right press anywhere in the non-client area opens the window menu at the pointer.
            // Returning 0 keeps the base from acting.
            TrackWindowMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
            return 0;
        case WM_NCMOUSEMOVE:
            // Hot states of the caption buttons.
            GetMiniFrameSkin()->DrawCloseButton(this);
            break;
        case WM_OX_SETTLEFLOATFRAME:
            SettleFrame();
            return 0;
        case WM_SETCURSOR: {
            // Only for the frame's own border and caption: windows inside keep their cursors.
            if ((HWND)wParam != m_hWnd)
                break;
            LPCTSTR cursor = IDC_ARROW;
            switch (LOWORD(lParam)) {
                case HTTOP: case HTBOTTOM: cursor = IDC_SIZENS; break;
                case HTTOPRIGHT: case HTBOTTOMLEFT: cursor = IDC_SIZENESW; break;
                case HTTOPLEFT: case HTBOTTOMRIGHT: cursor = IDC_SIZENWSE; break;
                case HTLEFT: case HTRIGHT: cursor = IDC_SIZEWE; break;
                default: break;
            }
            ::SetCursor(::LoadCursor(nullptr, cursor));
            // Returning TRUE stops the cursor from being set again further down.
            return TRUE;
        }
        case WM_NCPAINT:
            GetMiniFrameSkin()->OnNcPaint(this);
            return 0;
        case WM_NCACTIVATE:
            // The skin decides the activation result and may fall back to DefaultNcActivate.
            return GetMiniFrameSkin()->OnNcActivate((BOOL)wParam, this);

        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizableMiniDockFrameWnd::CloseButtonMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
            // While pressed, every move redraws the button, so its look follows the pointer in and
            // out.
            if (m_bCloseButtonDown) {
                GetMiniFrameSkin()->DrawCloseButton(this);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (m_bCloseButtonDown) {
                m_bCloseButtonDown = FALSE;
                // Under capture, coordinates are client-relative, so they are converted to screen
                // coordinates for the hit test.
                POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ::ClientToScreen(m_hWnd, &at);
                // Capture is released before closing, since the close may destroy this window.
                if (::GetCapture() == m_hWnd)
                    ::ReleaseCapture();
                LPARAM screen = MAKELPARAM(at.x, at.y);
                // The hit test goes through this WindowProc, skin included. Released elsewhere,
                // the button is just redrawn unpressed.
                if (::SendMessage(m_hWnd, WM_NCHITTEST, 0, screen) == HTCLOSE) {
                    CloseFromButton(screen);  // may destroy this frame
                    return 0;
                }
                GetMiniFrameSkin()->DrawCloseButton(this);
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // lParam is the window gaining capture. If another window takes it, the press is
            // cancelled.
            if (m_bCloseButtonDown && (HWND)lParam != m_hWnd) {
                m_bCloseButtonDown = FALSE;
                GetMiniFrameSkin()->DrawCloseButton(this);
            }
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizableMiniDockFrameWnd::ActivationMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
        case WM_MOUSEACTIVATE:
        case WM_PARENTNOTIFY: {
            // A press is true for WM_ACTIVATE and WM_MOUSEACTIVATE, and for WM_PARENTNOTIFY only
            // on button-down notifications.
            bool press = message != WM_PARENTNOTIFY || LOWORD(wParam) == WM_LBUTTONDOWN ||
                         LOWORD(wParam) == WM_RBUTTONDOWN || LOWORD(wParam) == WM_MBUTTONDOWN;
            LRESULT r = CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
            if (message == WM_MOUSEACTIVATE)
                SettleFrame();
            if (auto* viewBar = dynamic_cast<COXSizeViewBar*>(SingleBar()); press && viewBar && viewBar->m_hWnd) {
                // False only for WM_ACTIVATE with WA_INACTIVE.
                BOOL activate = message != WM_ACTIVATE || LOWORD(wParam) != WA_INACTIVE;
                ::SendMessage(viewBar->m_hWnd, WM_OX_ACTIVATEDOCKEDCHILD, activate, 3);
            }
            return r;
        }
        case WM_INITMENUPOPUP:
            // A nonzero HIWORD marks the window menu. GetMenuState returns -1 while the dock item
            // is absent, so reopening the menu does not add it twice.
            if (HIWORD(lParam)) {
                // The window menu of a docked MDI child's bar carries the child's dock item.
                auto* viewBar = dynamic_cast<COXSizeViewBar*>(SingleBar());
                COXMDIChildWndSizeDock* child = viewBar ? viewBar->m_pChildWnd : nullptr;
                HMENU menu = (HMENU)wParam;
                const UINT dock = COXMDIChildWndSizeDock::GetDockCommand();
                if (child && child->m_hWnd && menu && ::GetMenuState(menu, dock, MF_BYCOMMAND) == (UINT)-1)
                    child->AppendDockMenuItems(CMenu::FromHandle(menu));
            }
            break;
        case WM_SYSCOMMAND:
            // The dock command toggles the child's dock state and ends here. Other commands redraw
            // the caption and then continue to the base.
            if (wParam == COXMDIChildWndSizeDock::GetDockCommand()) {
                auto* viewBar = dynamic_cast<COXSizeViewBar*>(SingleBar());
                if (viewBar && viewBar->m_pChildWnd && viewBar->m_pChildWnd->m_hWnd)
                    viewBar->m_pChildWnd->ToggleDockState();
                return 0;
            }
            GetMiniFrameSkin()->DrawCaption(this);
            break;
        default:
            break;
    }
    return std::nullopt;
}

LRESULT COXSizableMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    using Group = std::optional<LRESULT> (COXSizableMiniDockFrameWnd::*)(UINT, WPARAM, LPARAM);
    static constexpr Group kGroups[] = {&COXSizableMiniDockFrameWnd::LifeMessage,
                                        &COXSizableMiniDockFrameWnd::NonClientMessage,
                                        &COXSizableMiniDockFrameWnd::CloseButtonMessage,
                                        &COXSizableMiniDockFrameWnd::ActivationMessage,
                                        &COXSizableMiniDockFrameWnd::DropMessage};
    // Order matters because the first group that answers wins. A group that calls the base itself
    // returns that result, so the base never runs twice.
    for (Group group : kGroups)
        if (std::optional<LRESULT> r = (this->*group)(message, wParam, lParam))
            return *r;
    return CMiniDockFrameWnd::WindowProc(message, wParam, lParam);
}

std::optional<LRESULT> COXSizableMiniDockFrameWnd::DropMessage(UINT message, WPARAM, LPARAM lParam) {
    if (message != SHBDTM_DRAGENTER && message != SHBDTM_DRAGOVER && message != SHBDTM_DRAGLEAVE &&
        message != SHBDTM_DROP)
        return std::nullopt;
    // For the four drag messages, a null action is answered with 0.
    auto* action = reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
    if (!action)
        return 0;
    // Preset so that, with no visible cool tool bar, the caller sees no effect and gets 1.
    action->result = DROPEFFECT_NONE;
    COXCoolToolBar* bar = nullptr;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize() && !bar; ++i)
        if (auto* b = dynamic_cast<COXCoolToolBar*>(m_wndDockBar.GetBar(i)); b && b->m_hWnd && b->IsWindowVisible())
            bar = b;
    if (!bar)
        return 1;
    SHBDROPTARGETACTION handed = *action;
    ::MapWindowPoints(m_hWnd, bar->m_hWnd, &handed.point, 1);
    LRESULT r = ::SendMessage(bar->m_hWnd, message, 0, (LPARAM)&handed);
    action->result = handed.result;
    return r;
}
