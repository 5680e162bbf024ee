/*
 * The program's tool bar on the common toolbar control. The first bar constructed in a process
 * reads the common-controls version into a static, and that version decides Create's styles and
 * several message paths (OldControls). WindowProc routes messages: customisation sees each message
 * first, then come the cool-bar defaults, the own non-client sizing and painting, the bar's own
 * move drag under mouse capture, and the idle updates queued in m_nPendingUpdate. Button texts
 * come from command strings or main-menu items. COXCoolToolBarCmdUI writes enable and check states
 * into buttons by index, and all drawing goes through the toolbar skin.
 */
#include "guilib/frame/OXCoolToolBar.h"

#include <algorithm>

#include "guilib/looks/OXSkinnedApp.h"
#include "guilib/looks/OXToolbarSkin.h"
#include "platform/framework/app/WinThread.h"
#include "platform/framework/bars/RectTracker.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/gdi/CharWidth.h"
#include "platform/user/Menu.h"
#include "platform/user/Controls.h"
#include "platform/user/Modules.h"
#include "platform/user/Resources.h"

IMPLEMENT_DYNCREATE(COXCoolToolBar, CMFCToolBar)

BEGIN_MESSAGE_MAP(COXCoolToolBar, CMFCToolBar)
END_MESSAGE_MAP()

DWORD COXCoolToolBar::s_dwComCtlVersion = 0;
BOOL COXCoolToolBar::s_bTableSaved = FALSE;
BOOL COXCoolToolBar::s_bTableLoaded = FALSE;

namespace {
DWORD ReadCommonControlsVersion() {
    DWORD version = 0x40000;
    if (HMODULE module = LoadLibrary("comctl32.dll")) {
        if (auto get = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"))) {
            DLLVERSIONINFO info{};
            info.cbSize = sizeof info;
            if (get(&info) == S_OK)
                version = (DWORD)MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
        }
        // The version is copied out before the module is freed, so nothing depends on it staying
        // loaded.
        FreeLibrary(module);
    }
    return version;
}

// Reads string resource `id` into a 1024-byte buffer, and LoadString truncates longer strings to
// fit. A missing string gives an empty CString, which the text-type cases treat as "leave the
// button as it is".
CString LoadCommandString(UINT id) {
    char buffer[1024];
    int n = ::LoadString((HINSTANCE)1, id, buffer, (int)sizeof buffer);
    return n > 0 ? CString(buffer, n) : CString();
}
}  // namespace

COXCoolToolBar::COXCoolToolBar() {
    OSVERSIONINFO os{};
    os.dwOSVersionInfoSize = sizeof os;
    // TRUE only on the NT platform with major version 4 or later; a failed GetVersionEx gives
    // FALSE.
    m_bNT = GetVersionEx(&os) && os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion >= 4;
    if (s_dwComCtlVersion == 0)
        s_dwComCtlVersion = ReadCommonControlsVersion();
    // All twelve custom colours start as CLR_DEFAULT, which means unset; they are indexed as part
    // * 4 + state.
    std::fill(std::begin(m_colors), std::end(m_colors), (COLORREF)CLR_DEFAULT);
    // The width is measured here and measured again on WM_SETTINGCHANGE, so a change in system
    // metrics is picked up.
    MeasureDropDownArrow();
}

COXCoolToolBar::~COXCoolToolBar() {
    ReleaseCustomButtons();
}

void COXCoolToolBar::ReleaseCustomButtons() {
    // The hosted windows' objects are let go with the bar's window.
    std::map<int, OXCUSTOMBUTTONDESCRIPTOR> entries;
    // Swapping empties the member before any CBDelete runs. Code those calls reach sees no custom
    // buttons, and a second call (the destructor after WM_DESTROY) finds nothing to delete twice.
    entries.swap(m_mapCustomButtons);
    for (auto& entry : entries)
        if (entry.second.m_pCBTemplate)
            entry.second.m_pCBTemplate->CBDelete();
}

void COXCoolToolBar::MeasureDropDownArrow() {
    // The font's height follows the menu check-mark metric, so the arrow scales with the system
    // settings.
    HFONT font = ::CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    int width = 0;
    // A failed measurement leaves the width at 0 rather than at an undefined value.
    if (!::GetCharWidth(dc, '6', '6', &width))
        width = 0;
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    ::DeleteObject(font);
    m_nDropDownArrowWidth = width;
}

BOOL COXCoolToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    // Old controls only get the flat style. Newer ones also get WS_CLIPCHILDREN, so hosted windows
    // are left out of the bar's painting, plus transparency, no borders and drop-down arrows.
    if (OldControls()) {
        if (!CToolBar::Create(parent, style, id))
            return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT);
    } else {
        if (!CToolBar::Create(parent, style | WS_CLIPCHILDREN, id))
            return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
        SetBorders(0, 0, 0, 0);
        SetDropDownArrow(TRUE);
        // Inside an MDI child frame the transparent style is taken off again.
        if (parent->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            ModifyStyle(TBSTYLE_TRANSPARENT, 0);
    }
    // An empty string list, so that buttons can be given texts later.
    static const char kEmptyList[2] = {0, 0};
    SendMessage(TB_ADDSTRING, 0, (LPARAM)kEmptyList);
    m_dropTarget.Register(this);
    return TRUE;
}

void COXCoolToolBar::EnableDocking(DWORD dockStyle, BOOL flag) {
    CControlBar::EnableDocking(dockStyle);
    m_bDockingFlag = flag;
}

// The advanced answer is only the stored flag. The plain answer asks the control for
// CCS_ADJUSTABLE and is FALSE while there is no window.
BOOL COXCoolToolBar::IsCustomizable(BOOL advanced) const {
    if (advanced)
        return m_bAdvancedCustomizable;
    return m_hWnd && (::SendMessage(m_hWnd, TB_GETSTYLE, 0, 0) & CCS_ADJUSTABLE) != 0;
}

BOOL COXCoolToolBar::IsDropDownArrow() const {
    // Old controls cannot report the extended style, so the remembered flag is the answer.
    if (OldControls())
        return m_bDropDownArrow;
    return m_hWnd && (::SendMessage(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DRAWDDARROWS) != 0;
}

void COXCoolToolBar::SetDropDownArrow(BOOL on) {
    if (!OldControls() && m_hWnd) {
        DWORD ex = (DWORD)SendMessage(TB_GETEXTENDEDSTYLE);
        ex = on ? (ex | TBSTYLE_EX_DRAWDDARROWS) : (ex & ~(DWORD)TBSTYLE_EX_DRAWDDARROWS);
        SendMessage(TB_SETEXTENDEDSTYLE, 0, (LPARAM)ex);
    }
    // The flag is stored in every case, so a setting made before the window exists, or on old
    // controls, is still reported by IsDropDownArrow.
    m_bDropDownArrow = on;
}

void COXCoolToolBar::SetTextType(int firstId, int lastId, int type) {
    // Out-of-range types are clamped: 7 becomes OXTT_EMPTY and -1 becomes OXTT_DESCRIPTION. The
    // type is stored even when there is no window.
    m_nTextType = std::clamp(type, 0, (int)OXTT_EMPTY);
    if (m_nTextType == OXTT_NOTEXT || !m_hWnd)
        return;
    HMENU menu = nullptr;
    if (m_nTextType == OXTT_MENUTEXT) {
        // Without a main window or menu, the menu-text case leaves every button unchanged.
        if (CWnd* main = AfxGetMainWnd())
            menu = ::GetMenu(main->m_hWnd);
    }
    int count = (int)SendMessage(TB_BUTTONCOUNT);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!GetToolBarCtrl().GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        // Only non-separator buttons whose command id lies in [firstId, lastId] are touched.
        if (b.idCommand < firstId || b.idCommand > lastId)
            continue;
        UINT id = (UINT)b.idCommand;
        switch (m_nTextType) {
            // For "Open\nOpen a file", the description is "Open" and the tooltip is "Open a file".
            // A string without '\n' is used whole in both cases.
            case OXTT_DESCRIPTION: {
                CString s = LoadCommandString(id);
                if (s.IsEmpty())
                    break;
                int nl = s.Find('\n');
                SetButtonText(i, nl < 0 ? s : s.Left(nl));
                break;
            }
            case OXTT_TOOLTIP: {
                CString s = LoadCommandString(id);
                if (s.IsEmpty())
                    break;
                int nl = s.Find('\n');
                SetButtonText(i, nl < 0 ? s : s.Mid(nl + 1));
                break;
            }
            // Only items with a tab get a text: "&Open\tCtrl+O" gives "&Open", and an item without
            // an accelerator keeps the button's text unchanged.
            case OXTT_MENUTEXT: {
                if (!menu)
                    break;
                char buffer[512] = "";
                if (::GetMenuString(menu, id, buffer, (int)sizeof buffer, MF_BYCOMMAND) <= 0)
                    break;
                CString s(buffer);
                int tab = s.Find('\t');
                if (tab < 0)
                    break;
                SetButtonText(i, s.Left(tab));
                break;
            }
            // Only OXTT_EMPTY reaches this case, since the type is clamped and OXTT_NOTEXT
            // returned early.
            default:
                SetButtonText(i, "");
                break;
        }
    }
}

BOOL COXCoolToolBar::SetButtonsMinMaxWidth(int minWidth, int maxWidth) {
    // The stored widths change only when the control accepts them, so they keep matching the
    // control.
    if (!m_hWnd || !SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(minWidth, maxWidth)))
        return FALSE;
    m_nMinButtonWidth = minWidth;
    m_nMaxButtonWidth = maxWidth;
    return TRUE;
}

BOOL COXCoolToolBar::SetIndent(int indent) {
    // As with the widths, m_nIndent changes only on success.
    if (!m_hWnd || !SendMessage(TB_SETINDENT, (WPARAM)indent))
        return FALSE;
    m_nIndent = indent;
    return TRUE;
}

COXToolbarSkin* COXCoolToolBar::GetToolbarSkin() {
    return OXLookupSkin<COXToolbarSkin, COXToolbarSkinClassic>(&COXSkin::GetToolbarSkin, m_pOwnSkin);
}

void COXCoolToolBar::SetClientOffset(POINT screen) {
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    // The offset of the pressed point from the window's top-left corner. A window at (100,50)
    // pressed at (130,60) gives (30,10), and OnMouseMove subtracts it so the cursor keeps its
    // place on the bar.
    m_ptClientOffset = POINT{screen.x - window.left, screen.y - window.top};
}

void COXCoolToolBar::SetCustomColor(OXToolbarState state, OXToolbarColorPart part, COLORREF color) {
    // Four states per part: part 2, state 1 is entry 9.
    m_colors[(int)part * 4 + (int)state] = color;
}

COLORREF COXCoolToolBar::GetCustomColor(OXToolbarState state, OXToolbarColorPart part) const {
    return m_colors[(int)part * 4 + (int)state];
}

HWND COXCoolToolBar::GetBandReferenceWindow() const {
    CFrameWnd* frame = GetParentFrame();
    // Falls back to the bar's parent window when it has no parent frame.
    return frame ? frame->m_hWnd : ::GetParent(m_hWnd);
}

CString COXCoolToolBar::GetStoredButtonText(UINT id) const {
    CString text;
    // Returns an empty text when nothing is stored for the id.
    m_mapHiddenText.Lookup(id, text);
    return text;
}

void COXCoolToolBar::RedrawToolBar(BOOL recalcLayout, BOOL redrawFrame) {
    if (m_bSuspendRedraw || !m_hWnd)
        return;
    // Hosted windows are repositioned before the layout, for every custom button.
    UpdateCustomButtons(0, -1);
    if (recalcLayout) {
        if (CFrameWnd* frame = GetParentFrame()) {
            // m_bInRelayout is TRUE exactly while the frame recalculates its layout on this bar's
            // behalf.
            m_bInRelayout = TRUE;
            frame->RecalcLayout();
            m_bInRelayout = FALSE;
        }
    }
    // SWP_FRAMECHANGED makes the window recompute and repaint its non-client area.
    if (redrawFrame)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Invalidate();
}

void COXCoolToolBar::RedrawButton(int index) {
    RECT r{};
    // The hosted window is invalidated on its own, because a child window is not repainted by
    // invalidating its parent's rectangle when clipped out.
    if (m_hWnd && GetToolBarCtrl().GetItemRect(index, &r))
        ::InvalidateRect(m_hWnd, &r, TRUE);
    if (const OXCUSTOMBUTTONDESCRIPTOR* entry = GetCustomButton(index))
        if (HWND window = CustomButtonWindow(*entry))
            ::InvalidateRect(window, nullptr, TRUE);
}

BOOL COXCoolToolBar::DeleteButton(int index) {
    return GetToolBarCtrl().DeleteButton(index);
}

// Empty hooks that OnWindowPosChanged calls for derived bars.
void COXCoolToolBar::OnFloatingStateChanged(BOOL) {}
void COXCoolToolBar::OnDockingSideChanged(DWORD) {}

// ---- Command update

void COXCoolToolBarCmdUI::Apply(BYTE state, BYTE next) {
    // Sending only real changes keeps every idle update from redrawing each button.
    if (next == state)
        return;
    auto* bar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTONINFO info{};
    info.cbSize = sizeof info;
    // TBIF_BYINDEX makes m_nIndex a position, not a command id.
    info.dwMask = TBIF_STATE | TBIF_BYINDEX;
    info.fsState = next;
    ::SendMessage(bar->m_hWnd, TB_SETBUTTONINFO, (WPARAM)m_nIndex, (LPARAM)&info);
}

void COXCoolToolBarCmdUI::Enable(BOOL on) {
    // Set before the lookup, so DoUpdate sees a handler answered and does not disable the button
    // itself.
    m_bEnableChanged = TRUE;
    auto* bar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTON b{};
    if (!bar->GetToolBarCtrl().GetButton((int)m_nIndex, &b))
        return;
    BYTE next = on ? (BYTE)(b.fsState | TBSTATE_ENABLED) : (BYTE)(b.fsState & ~TBSTATE_ENABLED);
    Apply(b.fsState, next);
}

void COXCoolToolBarCmdUI::SetCheck(int check) {
    auto* bar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTON b{};
    if (!bar->GetToolBarCtrl().GetButton((int)m_nIndex, &b))
        return;
    // Both flags are cleared first: 0 (or any value but 1 and 2) unchecks, 1 checks and 2 makes
    // the button indeterminate.
    BYTE next = (BYTE)(b.fsState & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE));
    if (check == 1)
        next |= TBSTATE_CHECKED;
    else if (check == 2)
        next |= TBSTATE_INDETERMINATE;
    Apply(b.fsState, next);
}

void COXCoolToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    COXCoolToolBarCmdUI state;
    state.m_pOther = this;
    int count = (int)SendMessage(TB_BUTTONCOUNT);
    state.m_nIndexMax = (UINT)count;
    // Separators are skipped. The bar's own command handlers are asked first, and a button they
    // update is not routed to `target`.
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (!GetToolBarCtrl().GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nIndex = (UINT)i;
        state.m_nID = (UINT)b.idCommand;
        state.m_bEnableChanged = FALSE;
        state.m_bContinueRouting = FALSE;
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
    // Dialog controls, such as hosted windows, are updated after the buttons.
    UpdateDialogControls(target, disableIfNoHandler);
}

// ---- Painting

void COXCoolToolBar::DrawBorders(CDC* dc, RECT& rect) {
    if (m_dwStyle & CBRS_BORDER_ANY)
        CControlBar::DrawBorders(dc->m_hDC, rect);
}

void COXCoolToolBar::DrawGripper(CDC* dc, RECT& rect) {
    GetToolbarSkin()->DrawGripper(dc, rect, this);
}

void COXCoolToolBar::DrawSeparator(CDC* dc, RECT& rect) {
    GetToolbarSkin()->DrawSeparator(dc, rect, this);
}

void COXCoolToolBar::DrawCustomizedButton(CDC* dc, RECT& rect) {
    GetToolbarSkin()->DrawCustomizedButton(dc, rect, this);
}

void COXCoolToolBar::DrawIcon(CDC* dc, RECT& rect) {
    if (!m_hIcon)
        return;
    int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    BOOL floating = (m_dwStyle & CBRS_FLOATING) != 0;
    // Vertical bar: the icon is centred across the bar and `rect` starts below it. Its top is 3,
    // or 10 at a docked origin.
    if (!(m_dwStyle & CBRS_ORIENT_HORZ)) {
        int top = (rect.top != 0 || floating) ? rect.top + 3 : rect.top + 10;
        int left = rect.left + (rect.right - rect.left - cx) / 2;
        m_rectIcon = RECT{left, top, left + cx, top + cy};
        rect.top = m_rectIcon.bottom + 1;
    } else {
        int left, top;
        // Horizontal bar: floating or not at the origin, the icon sits at (left+3, 3). Otherwise
        // it goes to left+10, centred vertically. With rect {0,0,200,24} and a 16-pixel icon, the
        // icon is {10,4,26,20} and rect.left becomes 27.
        if (rect.left != 0 || floating) {
            left = rect.left + 3;
            top = 3;
        } else {
            left = rect.left + 10;
            top = rect.top + (rect.bottom - rect.top - cy) / 2;
        }
        m_rectIcon = RECT{left, top, left + cx, top + cy};
        rect.left = m_rectIcon.right + 1;
    }
    ::DrawIcon(dc->m_hDC, m_rectIcon.left, m_rectIcon.top, m_hIcon);
}

void COXCoolToolBar::OnNcCalcSize(NCCALCSIZE_PARAMS* params) {
    // The first rectangle of either form of the message is the client area being computed.
    RECT& rc = params->rgrc[0];
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    // A flat horizontal bar moves its client area down by 2 pixels (top and bottom both shift), so
    // its height does not change.
    if (IsFlat()) {
        if (horz)
            rc.top += 2, rc.bottom += 2;
        else
            rc.left += 2, rc.right += 2;
    }
    if (m_hIcon) {
        if (horz)
            rc.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rc.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    RECT margins{0, 0, 0, 0};
    // Derived bars add margins here. The two clamps that follow keep the client area from getting
    // a negative size.
    AdjustNonClientRect(margins, horz ? 2 : 0);
    rc.left += margins.left;
    rc.top += margins.top;
    rc.right -= margins.right;
    rc.bottom -= margins.bottom;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
}

void COXCoolToolBar::OnNcPaint() {
    CDC dc;
    dc.Attach(::GetWindowDC(m_hWnd));
    RECT window{}, client{};
    OXGetWindowRects(m_hWnd, window, client);
    // The client area is excluded, so all the drawing below touches only the frame.
    dc.ExcludeClipRect(&client);
    GetToolbarSkin()->DrawNonClientArea(&dc, window, this);
    // The same rectangle is handed on, so any space the gripper takes from it is not given to the
    // icon.
    RECT rest = window;
    if (m_bCool)
        Default();
    else if (IsFlat() && (m_dwStyle & CBRS_GRIPPER))
        DrawGripper(&dc, rest);
    if (m_hIcon)
        DrawIcon(&dc, rest);
    DrawNonClientExtras(&dc, window);
    ::ReleaseDC(m_hWnd, dc.Detach());
}

void COXCoolToolBar::EraseNonClient() {
    CDC dc;
    dc.Attach(::GetWindowDC(m_hWnd));
    RECT window{}, client{};
    OXGetWindowRects(m_hWnd, window, client);
    if (!m_bCool) {
        DrawBorders(&dc, window);
        // Without a 3D border, the erased area reaches one pixel beyond the window rectangle on
        // each side.
        if (!(m_dwStyle & CBRS_BORDER_3D))
            InflateRect(&window, 1, 1);
    }
    dc.IntersectClipRect(&window);
    dc.ExcludeClipRect(&client);
    // Clipped to the frame only, the bar's own background erase paints the non-client area.
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
    ::ReleaseDC(m_hWnd, dc.Detach());
}

// ---- Messages

void COXCoolToolBar::OnWindowPosChanged() {
    int floating = (m_dwStyle & CBRS_FLOATING) ? 1 : 0;
    int side = (int)(m_dwStyle & CBRS_ALIGN_ANY);
    // A change of floating state is reported in preference to a change of side. m_nLastFloating
    // starts at 3, so the first call always reports.
    if (floating != m_nLastFloating) {
        m_nLastFloating = floating;
        OnFloatingStateChanged(floating);
    } else if (side != m_nLastDockSide) {
        m_nLastDockSide = side;
        OnDockingSideChanged((DWORD)side);
    }
    // Bit 2 makes the next visible idle update reposition the custom buttons.
    m_nPendingUpdate |= 2;
    SendMessage(WM_NCPAINT, 1);
}

bool COXCoolToolBar::IsOnGripper(POINT client) const {
    // The gripper and the borders lie outside the client area: a press there reaches the bar at a point
    // outside its client rectangle.
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    return !::PtInRect(&r, client);
}

void COXCoolToolBar::OnLButtonDown(UINT flags, POINT point) {
    // With outside clicks switched off, a client-area press that hits no button is dropped, while
    // presses on the gripper or borders go on.
    if (!m_bClicksOutsideButtons && !IsOnGripper(point)) {
        POINT p = point;
        if (GetToolBarCtrl().HitTest(&p) < 0)
            return;
    }
    CWnd* main = AfxGetMainWnd();
    // With no main window, or a zero answer, the press gets the base bar's usual handling.
    if (!main || !::SendMessage(main->m_hWnd, OXWM_CANMOVEBAR, 0, 0)) {
        CMFCToolBar::WindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
        return;
    }
    // Only a docked bar pressed away from any tool starts its own move.
    if (m_pDockBar && OnToolHitTest(point, nullptr) == -1) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        BeginMove(screen);
        return;
    }
    Default();
}

void COXCoolToolBar::BeginMove(POINT screen) {
    SetClientOffset(screen);
    m_bMoving = TRUE;
    ::SetCapture(m_hWnd);
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void COXCoolToolBar::OnMouseMove(UINT flags, POINT point) {
    CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // A released button or a main window that is not a frame ends the move.
    if (!(flags & MK_LBUTTON) || !frame) {
        ::ReleaseCapture();
        m_bMoving = FALSE;
        return;
    }
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // Without the library's dock bars the bar floats where the cursor takes it.
    POINT at{screen.x - m_ptClientOffset.x, screen.y - m_ptClientOffset.y};
    // With offset (30,10) and the cursor at (400,300), the bar floats at (370,290).
    frame->FloatControlBar(this, at, CBRS_ALIGN_TOP);
}

LRESULT COXCoolToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT customized = 0;
    // When customisation answers a message, no other handling sees it.
    if (CustomizeWindowProc(message, wParam, lParam, customized))
        return customized;
    switch (message) {
        case WM_NCCREATE:
        case WM_WINDOWPOSCHANGING:
            // A cool bar (in a rebar) is laid out by the control itself, not by the frame's bar code.
            if (m_bCool)
                return Default();
            break;
        case WM_NCCALCSIZE:
            // The control computes the size first, and the own adjustments are applied to its
            // result.
            if (m_bCool) {
                LRESULT r = Default();
                OnNcCalcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
                return r;
            }
            break;
        case WM_PAINT:
            // Old common controls paint a docked bar's buttons themselves; a non-flat one then needs
            // its background erased again under them.
            if (OldControls()) {
                if (m_bCool)
                    return Default();
                if (m_pDockBar && !(m_dwStyle & CBRS_FLOATING)) {
                    HRGN update = ::CreateRectRgn(0, 0, 0, 0);
                    ::GetUpdateRgn(m_hWnd, update, FALSE);
                    Default();
                    if (!IsFlat())
                        ::InvalidateRgn(m_hWnd, update, TRUE);
                    ::DeleteObject(update);
                }
            }
            break;
        case WM_NCPAINT:
            if (m_hWnd)
                OnNcPaint();
            // Always answered here, so the base class never paints the non-client area.
            return 0;
        case WM_ERASEBKGND:
            if (GetToolbarSkin()->IsDefaultEraseBkgnd())
                break;
            // Returns 0 when the skin does not want the default erase.
            return 0;
        case WM_WINDOWPOSCHANGED: {
            // The base handles the move first, then floating and side are compared with their last
            // values.
            LRESULT r = CMFCToolBar::WindowProc(message, wParam, lParam);
            OnWindowPosChanged();
            return r;
        }
        case WM_SETTINGCHANGE:
            MeasureDropDownArrow();
            RedrawToolBar(TRUE, FALSE);
            break;
        case WM_IDLEUPDATECMDUI:
            // The pending flags are cleared only for a visible bar, so a hidden bar keeps its
            // queued work until it shows.
            if (::IsWindowVisible(m_hWnd)) {
                if (m_nPendingUpdate & 1)
                    RedrawToolBar(TRUE, TRUE);
                if (m_nPendingUpdate & 2)
                    UpdateCustomButtons(0, -1);
                m_nPendingUpdate = 0;
            }
            break;
        case WM_LBUTTONDOWN:
            OnLButtonDown((UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            if (m_bMoving) {
                OnMouseMove((UINT)wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (m_bMoving) {
                ::ReleaseCapture();
                m_bMoving = FALSE;
                return 0;
            } else {
                // The command a click runs can destroy the bar, so the handle is kept and checked
                // before the immediate command update.
                HWND self = m_hWnd;
                LRESULT r = CMFCToolBar::WindowProc(message, wParam, lParam);
                if (::IsWindow(self))
                    ::SendMessage(self, WM_IDLEUPDATECMDUI, TRUE, 0);
                return r;
            }
        case WM_LBUTTONDBLCLK:
            // A double click is filtered exactly like a press.
            if (!m_bClicksOutsideButtons && !IsOnGripper(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (GetToolBarCtrl().HitTest(&p) < 0)
                    return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Losing capture for any reason ends a move.
            m_bMoving = FALSE;
            break;
        case WM_DESTROY:
            // Hosted objects are released while the bar's window still exists.
            ReleaseCustomButtons();
            break;
        default:
            break;
    }
    return CMFCToolBar::WindowProc(message, wParam, lParam);
}

BOOL COXCoolToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT dummy = 0;
        // A null result pointer is replaced by a local, so each case can write its answer.
        LRESULT& r = result ? *result : dummy;
        switch (hdr->code) {
            case NM_CUSTOMDRAW:
                GetToolbarSkin()->OnCustomDraw(hdr, &r, this);
                return TRUE;
            case TBN_DROPDOWN:
                // The item is remembered in both fields, and ResetDroppedCommand clears them
                // together.
                m_nDroppedCommand = m_nLastDroppedCommand = reinterpret_cast<NMTOOLBAR*>(hdr)->iItem;
                r = TBDDRET_DEFAULT;
                return TRUE;
            case TBN_TOOLBARCHANGE:
                // After the user changes the buttons, texts are reapplied over the whole id range.
                SetTextType(0, 65535, m_nTextType);
                return TRUE;
            case TBN_QUERYINSERT:
            case TBN_QUERYDELETE:
                // TRUE lets the customisation insert or delete at any position.
                r = TRUE;
                return TRUE;
            case TBN_BEGINDRAG:
                r = OnBeginDragButton(reinterpret_cast<NMTOOLBAR*>(hdr));
                return TRUE;
            case TBN_ENDDRAG:
                r = FALSE;
                return TRUE;
            case TBN_GETBUTTONINFO:
                r = OnGetButtonInfo(reinterpret_cast<NMTOOLBAR*>(hdr));
                return TRUE;
            default:
                break;
        }
    }
    return CMFCToolBar::OnChildNotify(message, wParam, lParam, result);
}
