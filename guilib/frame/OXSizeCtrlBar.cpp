/*
 * Provides a resizable control bar that keeps separate floating, horizontal-dock and vertical-dock
 * sizes. It draws its caption, gripper and buttons through a dockbar skin and can run a live drag,
 * docking or floating the bar as the mouse moves. WindowProc offers each message to four handler
 * groups (life, paint, mouse, menu) in turn; the first to return a value ends handling, otherwise
 * CControlBar gets it. File-scope statics are shared by every bar. They hold the list of
 * SZBAR_DYNAMIC bars, which TidyUp destroys and deletes, and one mouse hook counted per window,
 * which redraws a bar's buttons when the mouse leaves it.
 */
#include "guilib/frame/OXSizeCtrlBar.h"

#include <algorithm>
#include <vector>

#include "guilib/frame/OXDragDockContext.h"
#include "guilib/frame/OXFrameWndDock.h"
#include "guilib/frame/OXMDIFloatWnd.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "guilib/looks/OXDockbarSkin.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/bars/MiniDockFrameWnd.h"
#include "platform/framework/bars/RectTracker.h"
#include "platform/framework/frames/MDIChildWnd.h"

IMPLEMENT_DYNAMIC(COXSizeControlBar, CControlBar)

namespace {
// The sizing bars made with SZBAR_DYNAMIC (created with the first, deleted when empty).
std::vector<COXSizeControlBar*>* g_dynamicBars = nullptr;
// The mouse hook shared by all sizing bar windows, and how many windows share it.
HHOOK g_mouseHook = nullptr;
int g_hookUsers = 0;
// The window the hook saw under the mouse on its last move; cleared when the hook is removed.
HWND g_lastUnderMouse = nullptr;

void ReleaseHook() {
    // The count drops only while positive, and the hook goes only when the count reaches zero.
    if (g_hookUsers > 0 && --g_hookUsers == 0 && g_mouseHook) {
        ::UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
        g_lastUnderMouse = nullptr;
    }
}
}  // namespace

COXSizeControlBar::COXSizeControlBar(int sizeBarFlags) : m_nSizeBarFlags(sizeBarFlags) {
    // The dynamic list is created lazily by the first dynamic bar.
    if (m_nSizeBarFlags & SZBAR_DYNAMIC) {
        if (!g_dynamicBars)
            g_dynamicBars = new std::vector<COXSizeControlBar*>;
        g_dynamicBars->push_back(this);
    }
}

COXSizeControlBar::~COXSizeControlBar() {
    if (g_dynamicBars) {
        // The search runs from the back. std::next(it).base() is the forward iterator to the same
        // element as it: with it on the last of n entries, it is begin()+n-1.
        for (auto it = g_dynamicBars->rbegin(); it != g_dynamicBars->rend(); ++it)
            if (*it == this) {
                g_dynamicBars->erase(std::next(it).base());
                break;
            }
        // The list is deleted with its last entry, so the constructor and TidyUp must handle a
        // null list.
        if (g_dynamicBars->empty()) {
            delete g_dynamicBars;
            g_dynamicBars = nullptr;
        }
    }
    if (m_hWnd)
        DestroyWindow();
}

HHOOK COXSizeControlBar::GetMouseHook() {
    return g_mouseHook;
}

COXDockbarSkin* COXSizeControlBar::GetDockbarSkin() {
    return OXLookupSkin<COXDockbarSkin, COXDockbarSkinClassic>(&COXSkin::GetDockbarSkin, m_pDockbarSkin);
}

BOOL COXSizeControlBar::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                               UINT id, CCreateContext* context) {
    // Only CBRS_ bits stay in the bar style, and CBRS_SIZE_DYNAMIC is always added. The remaining
    // bits become the window style below.
    m_dwStyle = (style & CBRS_ALL) | CBRS_SIZE_DYNAMIC;
    RECT r = rect;
    // Client 800x600 gives {400,450,800,600}: the right half, bottom quarter.
    if (EqualRect(&rect, &CFrameWnd::rectDefault) && parent) {
        // The bottom-right part of the parent: half its width, a quarter of its height.
        RECT client;
        ::GetClientRect(parent->m_hWnd, &client);
        int w = client.right - client.left, h = client.bottom - client.top;
        r = RECT{w - w / 2, h - h / 4, w, h};
    }
    int w = r.right - r.left, h = r.bottom - r.top;
    m_FloatSize = m_HorzDockSize = SIZE{w, h};
    // The vertical dock size is the horizontal one turned: 400x150 floating and horizontal gives
    // 150x400 vertical.
    m_VertDockSize = SIZE{h, w};
    (void)context;
    DWORD windowStyle = (style & ~CBRS_ALL) | WS_CLIPCHILDREN;
    return CWnd::CreateEx(0, className ? className : AfxWndClassName(), title, windowStyle, r, parent, id);
}

BOOL COXSizeControlBar::CreateBar(CWnd* parent, LPCTSTR title, UINT id, DWORD style, const RECT& rect) {
    return Create(nullptr, title, style, rect, parent, id, nullptr);
}

void COXSizeControlBar::EnableDocking(DWORD dockStyle) {
    m_dwDockStyle = dockStyle;
    // The drag context is created once; later calls only change the dock style.
    if (!m_pDockContext)
        m_pDockContext = new COXDragDockContext(this);
    if (!m_pDockSite)
        if (CWnd* parent = GetParent(); parent && parent->IsFrameWnd())
            m_pDockSite = static_cast<CFrameWnd*>(parent);
    if (m_hWnd && !::GetWindow(m_hWnd, GW_OWNER) && GetParent())
        ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, (LONG_PTR)GetParent()->m_hWnd);
}

// Destroys the windows of dynamic bars under the given top-level frame. It then deletes every
// dynamic bar left without a window, whatever its frame.
void COXSizeControlBar::TidyUp(CFrameWnd* frame) {
    if (!g_dynamicBars)
        return;
    // A snapshot: destroying a window may delete its bar and change the list.
    std::vector<COXSizeControlBar*> bars(g_dynamicBars->rbegin(), g_dynamicBars->rend());
    for (COXSizeControlBar* bar : bars) {
        // A bar deleted by an earlier destruction is no longer in the list and is skipped.
        if (!g_dynamicBars || std::find(g_dynamicBars->begin(), g_dynamicBars->end(), bar) == g_dynamicBars->end())
            continue;
        if (bar->m_hWnd && ::IsWindow(bar->m_hWnd) && bar->GetTopLevelFrame() == frame)
            bar->DestroyWindow();
    }
    // The list may have been deleted when its last bar left.
    if (!g_dynamicBars)
        return;
    // A fresh snapshot, because each delete removes its bar from the list.
    bars.assign(g_dynamicBars->begin(), g_dynamicBars->end());
    for (COXSizeControlBar* bar : bars)
        if (!bar->m_hWnd)
            delete bar;  // leaves the list in its destructor
}

COXSizeDockBar* COXSizeControlBar::GetSizeDockBar() const {
    return dynamic_cast<COXSizeDockBar*>(m_pDockBar);
}

BOOL COXSizeControlBar::CanMaximizeInRow() {
    COXSizeDockBar* dockBar = GetSizeDockBar();
    // Maximizing in a row needs a docked bar with a window, a dock bar without a tab area, and
    // CountBarsInRow finding bars in this bar's row.
    if (!dockBar || IsFloating() || !m_hWnd)
        return FALSE;
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    return dockBar->GetTabAreaHeight() == 0 && dockBar->CountBarsInRow(this, r) > 0;
}

SIZE COXSizeControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // The base result is discarded. The stored size for the current state is returned: floating
    // first, then vertical, otherwise horizontal.
    CControlBar::CalcFixedLayout(stretch, horz);
    if (IsFloating())
        return m_FloatSize;
    if (m_dwStyle & CBRS_ORIENT_VERT)
        return m_VertDockSize;
    return m_HorzDockSize;
}

SIZE COXSizeControlBar::CalcDynamicLayout(int length, DWORD mode) {
    // A committed length resizes one side of the floating size: length 300 with LM_LENGTHY gives
    // m_FloatSize.cy = 300, and the width is kept.
    if (length >= 0 && (mode & LM_COMMIT)) {
        // A floating frame resized by its border: the new length sets the floating size.
        if (mode & LM_LENGTHY)
            m_FloatSize.cy = length;
        else
            m_FloatSize.cx = length;
        return m_FloatSize;
    }
    if (mode & LM_HORZDOCK)
        return m_HorzDockSize;
    if (mode & LM_VERTDOCK)
        return m_VertDockSize;
    if (mode & LM_MRUWIDTH)
        return m_FloatSize;
    // With no dock or MRU flag, the answer falls back to the fixed layout.
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

// Does nothing by default. WM_WINDOWPOSCHANGED calls it with bit 1 for a size change and bit 2 for
// a change between floating and docked.
void COXSizeControlBar::OnSizedOrDocked(int, int, BOOL, int) {}

void COXSizeControlBar::DrawGripper(CDC* dc) {
    GetDockbarSkin()->DrawGripper(dc, this);
}

void COXSizeControlBar::DrawCloseButton(CDC* dc) {
    GetDockbarSkin()->DrawCloseButton(dc, this);
}

void COXSizeControlBar::DrawSecondButton(CDC* dc) {
    GetDockbarSkin()->DrawSecondButton(dc, this);
}

void COXSizeControlBar::DrawBorders(CDC* dc, RECT& rect) {
    CControlBar::DrawBorders(dc->GetSafeHdc(), rect);
}

void COXSizeControlBar::DrawNonClient() {
    if (!m_hWnd)
        return;
    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC dc;
    dc.Attach(hdc);
    RECT window{}, client{};
    OXGetWindowRects(m_hWnd, window, client);
    ::ExcludeClipRect(hdc, client.left, client.top, client.right, client.bottom);
    COXDockbarSkin* skin = GetDockbarSkin();
    skin->DrawBackground(&dc, window, this);
    // Caption rectangles are recomputed before the gripper and buttons are drawn.
    skin->CalcCaptionRects(this);
    if (!(m_nSizeBarFlags & SZBAR_NO_GRIPPER))
        DrawGripper(&dc);
    if (!(m_nSizeBarFlags & SZBAR_NO_CLOSE))
        DrawCloseButton(&dc);
    if (!(m_nSizeBarFlags & SZBAR_NO_MAXIMIZE))
        DrawSecondButton(&dc);
    // The highlight is a 1-pixel frame just outside the client rectangle. Its brush is deleted
    // right after use.
    if (m_bFrameHighlight) {
        RECT frame = client;
        InflateRect(&frame, 1, 1);
        HBRUSH brush = ::CreateSolidBrush(skin->GetActiveFrameColor());
        ::FrameRect(hdc, &frame, brush);
        ::DeleteObject(brush);
    }
    // The DC is detached before ReleaseDC, so the CDC does not also release it.
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
}

// Returns -3 for the close button, -2 for the second button and -1 otherwise. A floating bar
// always gives -1, and a button hidden by its flag never matches.
int COXSizeControlBar::HitButton(POINT client) const {
    if (IsFloating())
        return -1;
    if (!(m_nSizeBarFlags & SZBAR_NO_CLOSE) && PtInRect(&m_rectCloseBtn, client))
        return -3;
    if (!(m_nSizeBarFlags & SZBAR_NO_MAXIMIZE) && PtInRect(&m_rectSecondBtn, client))
        return -2;
    return -1;
}

void COXSizeControlBar::RedrawButtons() {
    if (!m_hWnd)
        return;
    HDC hdc = ::GetWindowDC(m_hWnd);
    CDC dc;
    dc.Attach(hdc);
    if (!(m_nSizeBarFlags & SZBAR_NO_CLOSE))
        DrawCloseButton(&dc);
    if (!(m_nSizeBarFlags & SZBAR_NO_MAXIMIZE))
        DrawSecondButton(&dc);
    dc.Detach();
    ::ReleaseDC(m_hWnd, hdc);
}

// Live dragging is on when the main window answers WM_OX_QUERYLIVEDRAG with nonzero; it is off
// without a main window.
BOOL COXSizeControlBar::IsLiveDragging() const {
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && ::SendMessage(main->m_hWnd, WM_OX_QUERYLIVEDRAG, 0, 0) != 0;
}

// Keeps the grab point in the same proportion along the floating width. With m_FloatSize.cx 200, a
// vertical bar 100 wide grabbed 30 px from its left gives x = 60. The result is clamped to [5,
// cx-20], with the minimum of 5 winning when cx < 25; y is always 10.
POINT COXSizeControlBar::CalcGrabOffset(POINT screen) const {
    RECT r;
    ::GetWindowRect(m_hWnd, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = 5;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        if (height > 0)
            x = (int)((long long)m_FloatSize.cx * (r.bottom - screen.y) / height);
    } else if (width > 0) {
        x = (int)((long long)m_FloatSize.cx * (screen.x - r.left) / width);
    }
    x = std::min(x, m_FloatSize.cx - 20);
    x = std::max(x, 5);
    return POINT{x, 10};
}

void COXSizeControlBar::BeginLiveDrag(POINT screen) {
    m_ptOffset = CalcGrabOffset(screen);
    m_bDragPending = FALSE;
    // The capture keeps mouse moves coming here while the bar is docked and floated.
    m_bDragging = TRUE;
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void COXSizeControlBar::LiveDragTo(POINT screen) {
    CFrameWnd* frame = m_pDockSite;
    if (!frame)
        return;
    MSG paint;
    // Pending paints are dispatched first so the area the bar left is repainted before it moves
    // again.
    while (::PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&paint);
    if (!m_pDockContext) {
        frame->FloatControlBar(this, screen, CBRS_ALIGN_TOP);
        return;
    }
    COXSizeDockBar* dockBar = COXSizeDockBar::FindDockBarAt(screen, this);
    // Holding Ctrl forces floating, even over a dock bar.
    if (dockBar && !(::GetKeyState(VK_CONTROL) & 0x8000)) {
        RECT now;
        ::GetWindowRect(m_hWnd, &now);
        // The dock request places the bar at the cursor with its current window size.
        RECT at{screen.x, screen.y, screen.x + now.right - now.left, screen.y + now.bottom - now.top};
        frame->DockControlBar(this, dockBar, &at);
        frame->RecalcLayout();
    } else {
        // The grab offset is subtracted so the grabbed point stays under the cursor.
        POINT at{screen.x - m_ptOffset.x, screen.y - m_ptOffset.y};
        RemoveFromTabs();
        frame->FloatControlBar(this, at, CBRS_ALIGN_TOP);
        // A new mini frame parent is sent WM_OX_SETTLEFLOATFRAME after floating.
        if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(GetParentFrame()); mini && mini != frame)
            ::SendMessage(m_hWnd, WM_OX_SETTLEFLOATFRAME, 0, 0);
    }
    // The drag goes on in this window, wherever it went.
    if (::GetCapture() != m_hWnd)
        ::SetCapture(m_hWnd);
}

void COXSizeControlBar::EndLiveDrag() {
    m_bDragging = FALSE;
    m_bDragPending = FALSE;
    // Capture is released only if this window still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

COXDockTabCtrl* COXSizeControlBar::GetDockTabCtrl() const {
    COXSizeDockBar* dockBar = GetSizeDockBar();
    // Null unless the bar sits on a size dock bar whose tab control has a live window.
    if (!dockBar || !dockBar->m_wndDockTabCtrl.m_hWnd || !::IsWindow(dockBar->m_wndDockTabCtrl.m_hWnd))
        return nullptr;
    return &dockBar->m_wndDockTabCtrl;
}

void COXSizeControlBar::RemoveFromTabs() {
    if (COXDockTabCtrl* tabs = GetDockTabCtrl())
        tabs->RemoveTab(this);
}

void COXSizeControlBar::ShowBar(BOOL show) {
    CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (!frame || !m_hWnd)
        return;
    // Nothing happens when the visibility already matches the request.
    if ((IsVisible() != FALSE) == (show != FALSE))
        return;
    // A floating bar's frame is laid out by no pass of the main frame: it shows or hides with the bar now.
    if (IsFloating()) {
        frame->ShowControlBar(this, show, FALSE);
        return;
    }
    COXDockTabCtrl* tabs = GetDockTabCtrl();
    if (show) {
        // A bar still in the tab stack is shown by selecting its tab.
        if (int tab = tabs ? tabs->FindTab(this) : -1; tab >= 0) {
            tabs->SetCurSel(tab);
            tabs->ShowSelectedBar();
            return;
        }
        frame->ShowControlBar(this, TRUE, TRUE);
        // Back into the stack it left, at its old place.
        if (tabs && m_nTabIndex >= 0 && GetSizeDockBar()->CountVisibleSizeBarsExcept(this) > 0)
            tabs->InsertTab(this, m_nTabIndex, TRUE);
        return;
    }
    frame->ShowControlBar(this, FALSE, TRUE);
    if (tabs && tabs->GetItemCount() > 0) {
        // The index is taken before removal; FindTab's answer is stored as it is.
        m_nTabIndex = tabs->FindTab(this);
        tabs->RemoveTab(this);
    }
}

void COXSizeControlBar::ComeForward() {
    // Only a visible floating bar with its own floating frame is raised.
    if (!m_hWnd || !IsVisible() || !IsFloating())
        return;
    CFrameWnd* floating = GetParentFrame();
    if (!floating || floating == m_pDockSite)
        return;
    auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite);
    // Inside an MDI float, the child window is activated instead of just raised.
    if (auto* window = dynamic_cast<CMDIChildWnd*>(floating); window && dock && dock->IsInMDIFloat(this)) {
        dock->ActivateChild(window);
        return;
    }
    ::SetWindowPos(floating->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void COXSizeControlBar::SetActive(BOOL active, BOOL deactivateOthers) {
    // s_movingFocus stops the reentry this causes. The walk tries the bar and then each child in
    // turn, until the focus lands inside the bar.
    m_bActive = active;
    // Moving the focus may activate the frame, which activates this bar again; a disabled frame (a
    // modeless wait window keeps the focus) takes no focus at all.
    static bool s_movingFocus = false;
    HWND top = m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr;
    if (active && m_hWnd && !s_movingFocus && top && ::IsWindowEnabled(top)) {
        s_movingFocus = true;
        HWND focus = ::GetFocus();
        if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) {
            ::SetFocus(m_hWnd);
            for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child && ::GetFocus() != m_hWnd &&
                                                              !::IsChild(m_hWnd, ::GetFocus());
                 child = ::GetWindow(child, GW_HWNDNEXT))
                ::SetFocus(child);
        }
        s_movingFocus = false;
    }
    CFrameWnd* frame = m_pDockSite;
    // Other bars are deactivated with deactivateOthers FALSE, so the walk does not repeat for each
    // of them.
    if (deactivateOthers && frame) {
        for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
            auto* other = dynamic_cast<COXSizeControlBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
            if (other && other != this && other->m_bActive)
                other->SetActive(FALSE, FALSE);
        }
    }
    // The dock frame records the bar only on activation; deactivation leaves its pointer alone.
    if (auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(frame); dock && active)
        dock->m_pActiveSizeBar = this;
    // RDW_FRAME repaints the caption, which shows the active state.
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

void COXSizeControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    // Polled. m_bActive follows whether the focus is in the bar, and the bar repaints only when
    // that changes.
    HWND focus = ::GetFocus();
    BOOL inside = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    if (inside != m_bActive) {
        m_bActive = inside;
        // The bar the frame's activation gives the focus back to is the one that had it last: once the
        // focus has gone elsewhere in the frame (a report list), it is none.
        if (auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite)) {
            // With no focus at all, the pointer is kept, so the bar can get the focus back.
            if (inside)
                dock->m_pActiveSizeBar = this;
            else if (dock->m_pActiveSizeBar == this && focus)
                dock->m_pActiveSizeBar = nullptr;
        }
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
}

void COXSizeControlBar::OnContextMenu(POINT screen) {
    // Floating as an MDI window, the bar's menu is that window's, which holds the way back to docking.
    if (auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite); dock && dock->IsInMDIFloat(this)) {
        static_cast<COXMDIFloatWnd*>(m_pDockBar->GetParent())->TrackDockMenu(screen);
        return;
    }
    // (-1,-1) means the menu was asked for from the keyboard.
    if (screen.x == -1 && screen.y == -1) {
        // Asked from the keyboard: below the caption's start.
        RECT r;
        ::GetWindowRect(m_hWnd, &r);
        screen = POINT{r.left + m_rectGripper.left, r.top + std::max<LONG>(m_rectGripper.bottom, 0)};
    }
    CMenu menu;
    menu.CreatePopupMenu();
    ::SendMessage(m_hWnd, WM_OX_APPENDCONTEXTMENU, 0, (LPARAM)menu.m_hMenu);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void COXSizeControlBar::OnAllowDocking() {
    CFrameWnd* frame = m_pDockSite;
    // With docking turned off, the saved alignments are restored and the other dock style bits are
    // kept.
    if (!(m_dwDockStyle & CBRS_ALIGN_ANY)) {
        EnableDocking(m_dwSavedDockStyle | (m_dwDockStyle & ~CBRS_ALIGN_ANY));
        return;
    }
    // The alignments are saved before they are cleared. A docked bar leaves its dock through
    // ToggleDocking first.
    m_dwSavedDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
    if (!IsFloating() && m_pDockContext && frame)
        m_pDockContext->ToggleDocking();
    m_dwDockStyle &= ~CBRS_ALIGN_ANY;
}

void COXSizeControlBar::OnHideBar() {
    CFrameWnd* frame = m_pDockSite;
    if (!frame)
        return;
    if (auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(frame); dock && dock->IsInMDIFloat(this)) {
        // Hidden in its MDI window, which stops being the active child: the next one takes over.
        frame->ShowControlBar(this, FALSE, FALSE);
        // WM_MDINEXT lets the next MDI child become active.
        if (dock->m_hWndMDIClient)
            ::SendMessage(dock->m_hWndMDIClient, WM_MDINEXT, 0, 0);
        return;
    }
    // A stacked bar leaves its stack, so the stack does not keep a tab over nothing.
    if (COXDockTabCtrl* tabs = GetDockTabCtrl(); tabs && tabs->FindTab(this) >= 0) {
        ShowBar(FALSE);
        frame->RecalcLayout();
        return;
    }
    frame->ShowControlBar(this, FALSE, FALSE);
}

void COXSizeControlBar::OnMdiFloat() {
    auto* frame = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite);
    if (!frame || !m_pDockContext)
        return;
    // Toggles between plain floating and an MDI child, both at the last floating position.
    POINT at = m_pDockContext->m_ptMRUFloatPos;
    if (frame->IsInMDIFloat(this)) {
        frame->FloatControlBar(this, at, CBRS_ALIGN_TOP);
    } else {
        frame->FloatControlBarInMDIChild(this, at, CBRS_ALIGN_TOP, TRUE);
        ComeForward();
    }
}

void COXSizeControlBar::PostNcDestroy() {
    CControlBar::PostNcDestroy();
}

LRESULT COXSizeControlBar::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
        HWND now = info ? info->hwnd : nullptr;
        // When the mouse reaches another window, the bar it left redraws its buttons, so no hover
        // state is left showing.
        if (g_lastUnderMouse && now != g_lastUnderMouse && ::IsWindow(g_lastUnderMouse))
            if (auto* bar = dynamic_cast<COXSizeControlBar*>(CWnd::FromHandlePermanent(g_lastUnderMouse)))
                bar->RedrawButtons();
        g_lastUnderMouse = now;
    }
    // Every event is passed on, whatever this hook did with it.
    return ::CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

std::optional<LRESULT> COXSizeControlBar::LifeMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            LRESULT r = CControlBar::WindowProc(message, wParam, lParam);
            // The hook is taken, and its count raised, only after creation succeeds, so a failed
            // window never counts.
            if (r == -1)
                return r;
            if (!g_mouseHook)
                g_mouseHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
            ++g_hookUsers;
            return r;
        }
        case WM_DESTROY:
            // The shared hook goes with the last sizing bar window.
            ReleaseHook();
            RemoveFromTabs();
            if (auto* dock = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite); dock && dock->m_pActiveSizeBar == this)
                dock->m_pActiveSizeBar = nullptr;
            // Breaking returns no value, so default destruction still runs after the cleanup.
            break;
        case WM_WINDOWPOSCHANGED: {
            LRESULT r = CControlBar::WindowProc(message, wParam, lParam);
            RECT rc;
            ::GetWindowRect(m_hWnd, &rc);
            SIZE size{rc.right - rc.left, rc.bottom - rc.top};
            // A bar counts as floating when it has no dock bar or has CBRS_FLOATING.
            BOOL floating = !m_pDockBar || (m_dwStyle & CBRS_FLOATING) ? TRUE : FALSE;
            // Bit 1 is a size change and bit 2 a floating change: docking a bar and keeping its
            // size gives 2.
            int changes = (size.cx != m_sizeLast.cx || size.cy != m_sizeLast.cy ? 1 : 0) |
                          (floating != m_bLastFloating ? 2 : 0);
            if (changes) {
                m_sizeLast = size;
                m_bLastFloating = floating;
                OnSizedOrDocked(size.cx, size.cy, floating, changes);
                ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            }
            GetDockbarSkin()->CalcCaptionRects(this);
            // Any later change of place or size ends the maximized state in the row.
            if (m_bMaximized) {
                m_bMaximized = FALSE;
                RedrawButtons();
            }
            return r;
        }
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizeControlBar::PaintMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT rc;
            ::GetClientRect(m_hWnd, &rc);
            ::FillRect((HDC)wParam, &rc, ::GetSysColorBrush(COLOR_BTNFACE));
            // Nonzero tells Windows the background is erased.
            return 1;
        }
        case WM_PAINT: {
            // The client is the hosted window's; painting validates it and a pending frame.
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWnd, &ps);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_NCCALCSIZE: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            auto* rc = reinterpret_cast<RECT*>(lParam);
            // The default size is computed first, and the skin then shrinks the client rectangle
            // for its caption and borders.
            GetDockbarSkin()->CalcNonClientSize((BOOL)wParam, *rc, this);
            return r;
        }
        case WM_NCPAINT:
            DrawNonClient();
            return 0;
        case WM_NCHITTEST:
            // A docked bar reports its whole window as client, so presses arrive as client mouse
            // messages.
            if (!IsFloating())
                return HTCLIENT;
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_SETCURSOR:
            if ((HWND)wParam == m_hWnd) {
                ::SetCursor(::LoadCursor(nullptr, m_bDragging ? IDC_SIZEALL : IDC_ARROW));
                return TRUE;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        case WM_SYSCOMMAND:
            // System commands skip CControlBar's handling.
            return CWnd::DefWindowProc(message, wParam, lParam);
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizeControlBar::MouseMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Without a dock bar, the default handling takes the press.
            if (!m_pDockBar)
                break;
            int hit = HitButton(p);
            // A close button, or a second button that can maximize, takes the capture and shows
            // pressed until release.
            if (hit == -3 || (hit == -2 && CanMaximizeInRow())) {
                ::SetCapture(m_hWnd);
                m_nPressedButton = m_nCapturedButton = hit;
                RedrawButtons();
                return 0;
            }
            // The second button swallows the press when maximizing is not possible.
            if (hit == -2)
                return 0;
            if (IsLiveDragging()) {
                m_ptButtonDown = p;
                m_bDragPending = TRUE;
                ::SetCapture(m_hWnd);
                return 0;
            }
            break;  // the framework's tracking drag
        }
        case WM_MOUSEMOVE: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_nCapturedButton != -1) {
                // A captured button shows pressed only while the mouse is over it.
                int over = HitButton(p) == m_nCapturedButton ? m_nCapturedButton : -1;
                if (over != m_nPressedButton) {
                    m_nPressedButton = over;
                    RedrawButtons();
                }
                return 0;
            }
            if (::GetCapture() == m_hWnd && (m_bDragPending || m_bDragging)) {
                POINT screen = p;
                ::ClientToScreen(m_hWnd, &screen);
                if (m_bDragPending) {
                    if (std::abs(p.x - m_ptButtonDown.x) >= 4 || std::abs(p.y - m_ptButtonDown.y) >= 4)
                        BeginLiveDrag(screen);
                    return 0;
                }
                LiveDragTo(screen);
                return 0;
            }
            break;
        }
        case WM_LBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (m_bDragging || m_bDragPending) {
                EndLiveDrag();
                return 0;
            }
            if (m_nCapturedButton != -1) {
                int pressed = m_nCapturedButton;
                m_nPressedButton = m_nCapturedButton = -1;
                if (::GetCapture() == m_hWnd)
                    ::ReleaseCapture();
                RedrawButtons();
                // The action runs only when the button is released over the button it was pressed
                // on.
                if (HitButton(p) == pressed) {
                    if (pressed == -3)
                        ShowBar(FALSE);
                    else if (COXSizeDockBar* dockBar = GetSizeDockBar())
                        dockBar->MaximizeInRow(this, !m_bMaximized);
                }
                return 0;
            }
            break;
        }
        case WM_CAPTURECHANGED:
            // Losing the capture to another window cancels a drag and any pressed button.
            if ((HWND)lParam != m_hWnd) {
                m_bDragging = m_bDragPending = FALSE;
                if (m_nCapturedButton != -1) {
                    m_nPressedButton = m_nCapturedButton = -1;
                    RedrawButtons();
                }
            }
            break;
        case WM_LBUTTONDBLCLK: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // A double click outside the buttons toggles between docked and floating; with live
            // dragging on, the bar leaves its tabs first.
            if (m_pDockBar && m_pDockContext && HitButton(p) == -1) {
                if (IsLiveDragging())
                    RemoveFromTabs();
                m_pDockContext->ToggleDocking();
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> COXSizeControlBar::MenuMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CONTEXTMENU:
            if (m_nSizeBarFlags & SZBAR_CONTEXT_MENU) {
                OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_OX_APPENDCONTEXTMENU: {
            HMENU menu = (HMENU)lParam;
            auto* frame = dynamic_cast<COXMDIFrameWndSizeDock*>(m_pDockSite);
            BOOL inMdi = frame && frame->IsInMDIFloat(this);
            // MDI floating is offered only with SZBAR_MDI_FLOAT and a dock context, and is checked
            // while active.
            if ((m_nSizeBarFlags & SZBAR_MDI_FLOAT) && m_pDockContext)
                ::AppendMenu(menu, MF_STRING | (inMdi ? MF_CHECKED : 0), ID_OX_SHOWRESIZEBAR_MDIFLOAT,
                             "Float as MDI Window");
            BOOL allowed = (m_dwDockStyle & CBRS_ALIGN_ANY) != 0;
            // "Allow docking" is shown outside MDI floats when docking is on or saved alignments
            // can restore it.
            if (!inMdi && (allowed || m_dwSavedDockStyle))
                ::AppendMenu(menu, MF_STRING | (allowed ? MF_CHECKED : 0), ID_OX_SHOWRESIZEBAR_ALLOWDOCKING,
                             "Allow docking");
            ::AppendMenu(menu, MF_STRING, ID_OX_SHOWRESIZEBAR_HIDE, "Hide");
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case ID_OX_SHOWRESIZEBAR_ALLOWDOCKING: OnAllowDocking(); return 0;
                case ID_OX_SHOWRESIZEBAR_HIDE: OnHideBar(); return 0;
                case ID_OX_SHOWRESIZEBAR_MDIFLOAT: OnMdiFloat(); return 0;
                default: break;
            }
            break;

        default:
            break;
    }
    return std::nullopt;
}

LRESULT COXSizeControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    using Group = std::optional<LRESULT> (COXSizeControlBar::*)(UINT, WPARAM, LPARAM);
    // Order matters: a message answered by an earlier group never reaches a later one.
    static constexpr Group kGroups[] = {&COXSizeControlBar::LifeMessage,
                                        &COXSizeControlBar::PaintMessage,
                                        &COXSizeControlBar::MouseMessage,
                                        &COXSizeControlBar::MenuMessage};
    for (Group group : kGroups)
        if (std::optional<LRESULT> r = (this->*group)(message, wParam, lParam))
            return *r;
    return CControlBar::WindowProc(message, wParam, lParam);
}
