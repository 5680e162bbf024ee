/*
 * Implements a popup picker bar: a grid of value buttons, with optional default and custom buttons
 * and a tear-off strip, shown modally by Pick or left floating after being torn off. Pick lays the
 * bar out with CalcWindowSize, places it with AdjustWindowPosition, captures the mouse and runs
 * its own message loop until a handler posts one of the registered ok, cancel, custom or tear-off
 * codes through PostCode. The mouse and key handlers share the hot, selected and pressed state,
 * using one index scheme: 0 for the default button, 1 to m_nButtons for grid cells, m_nButtons + 1
 * for the custom button and -1 for none. A tear-off runs a second capture loop that drags an
 * outline across the desktop and, on release, recreates the window with a caption through
 * CreateFloating. In floating mode no loop runs; PostCode instead hides the bar or posts
 * WM_POPUPBAR_PICKED to the parent, and the kSyncActive style bit keeps the caption in step with
 * the owner.
 */
#include "guilib/controls/OXPopupBarCtrl.h"

#include <algorithm>

#include "platform/framework/app/WinThread.h"
#include "platform/framework/gdi/DC.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Controls.h"
#include "platform/user/Messages.h"
#include "platform/user/User.h"

IMPLEMENT_DYNAMIC(COXPopupBarCtrl, CWnd)

namespace {

// Window class registered once per process by Create; whichever bar registers it first fixes the
// class background brush.
const char kClassName[] = "PopupBarControl";
// Height in pixels of the strip drawn at the top of a popup bar; CalcWindowSize adds it, plus the
// tear-off margins, as one band.
const int kTearOffBarHeight = 6;
const int kTearOffFrame = 3;  // thickness of the frame dragged when tearing off
// Mini frame style: the floating bar's caption follows the activation of its owner.
const DWORD kSyncActive = 0x0100;
// WM_FLOATSTATUS requests and the keep-active window flag, as mini frames use them.
const WPARAM kFsShow = 0x01, kFsHide = 0x02, kFsActivate = 0x04, kFsDeactivate = 0x08, kFsEnable = 0x10,
             kFsDisable = 0x20, kFsSyncActive = 0x40;
const UINT kKeepMiniActive = 0x0200;

// The messages the bar posts to itself, registered once by name.
struct PopupBarMessages {
    UINT ok = ::RegisterWindowMessage("_POPUPBAR_OK_");
    UINT cancel = ::RegisterWindowMessage("_POPUPBAR_CANCEL_");
    UINT custom = ::RegisterWindowMessage("_POPUPBAR_CUSTOMBUTTONPICKED_");
    UINT tearOff = ::RegisterWindowMessage("_POPUPBAR_TEAROFF_");
};
// Function-local static, so the four names are registered on the first call and every later call
// returns the same ids; the constructor calls it early so that Pick and the handlers agree on
// them.
const PopupBarMessages& Messages() {
    static PopupBarMessages messages;
    return messages;
}

// Half-open test: the right and bottom edges are outside, so a point on the boundary between two
// adjacent cells belongs to only one of them.
bool Inside(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// Zero-width or zero-height rectangles count as empty; CalcWindowSize leaves an absent default,
// custom or tear-off rectangle all zero, which this reports as empty.
bool IsEmptyRect(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

RECT Shrunk(RECT rc, int by) {
    rc.left += by;
    rc.top += by;
    rc.right -= by;
    rc.bottom -= by;
    return rc;
}

// Draws a one-pixel bevel: top and left edges in topLeft, right and bottom edges in bottomRight,
// with the right and bottom edges drawn last at full length so they own the corners. Each edge
// creates and deletes its own brush.
void Frame3d(HDC dc, const RECT& rc, COLORREF topLeft, COLORREF bottomRight) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    auto fill = [&](int x, int y, int cx, int cy, COLORREF c) {
        RECT r{x, y, x + cx, y + cy};
        HBRUSH b = ::CreateSolidBrush(c);
        ::FillRect(dc, &r, b);
        ::DeleteObject(b);
    };
    fill(rc.left, rc.top, w - 1, 1, topLeft);
    fill(rc.left, rc.top, 1, h - 1, topLeft);
    fill(rc.right - 1, rc.top, 1, h, bottomRight);
    fill(rc.left, rc.bottom - 1, w, 1, bottomRight);
}

}  // namespace

BEGIN_MESSAGE_MAP(COXPopupBarCtrl, CWnd)
    ON_MESSAGE(WM_PAINT, OnPaintMessage)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
    ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
    ON_MESSAGE(WM_LBUTTONDOWN, OnButtonDownMessage)
    ON_MESSAGE(WM_RBUTTONDOWN, OnButtonDownMessage)
    ON_MESSAGE(WM_LBUTTONUP, OnButtonUpMessage)
    ON_MESSAGE(WM_RBUTTONUP, OnButtonUpMessage)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_SYSKEYDOWN, OnKeyDownMessage)
    ON_MESSAGE(WM_KEYUP, OnKeyUpMessage)
    ON_MESSAGE(WM_SYSKEYUP, OnKeyUpMessage)
    ON_MESSAGE(WM_TIMER, OnTimerMessage)
    ON_MESSAGE(WM_NCCREATE, OnNcCreateMessage)
    ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatusMessage)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
    ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
    ON_MESSAGE(WM_QUERYNEWPALETTE, OnQueryNewPaletteMessage)
    ON_MESSAGE(WM_PALETTECHANGED, OnPaletteChangedMessage)
    ON_MESSAGE(WM_CLOSE, OnCloseMessage)
    ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
END_MESSAGE_MAP()

COXPopupBarCtrl::COXPopupBarCtrl(UINT nButtons, UINT nRows, DWORD dwDefault, int nButtonWidth, int nButtonHeight,
                                 UINT nDefaultTextID, UINT nCustomTextID)
    : m_nButtons(nButtons), m_nRows(std::max(1u, nRows)), m_dwPopupBarStyle(0), m_dwSelected(0xFFFFFFFF),
      m_dwDefault(dwDefault), m_nButtonWidth(nButtonWidth), m_nButtonHeight(nButtonHeight), m_pParentWnd(nullptr),
      m_lastMouseDown{}, m_bTracking(FALSE), m_ptLastMouse{-1, -1}, m_rectMargins{4, 2, 4, 2},
      m_rectButtonSpacing{0, 0, 0, 0}, m_rectDefaultButtonMargins{0, 0, 0, 2}, m_rectCustomButtonMargins{0, 2, 0, 0},
      m_rectTearOffBarMargins{2, -1, 2, 2}, m_nSelectedIndex(-1), m_nHotIndex(-1), m_rectWindow{},
      m_rectDefaultButton{}, m_rectCustomButton{}, m_rectTearOffBar{}, m_bPressed(FALSE), m_bTearOffArmed(FALSE),
      m_bTornOff(FALSE), m_nOutcome(0), m_hbrBackground(nullptr), m_hTearOffDC(nullptr), m_bTearOffLocked(FALSE),
      m_ptTearOffLast{0, 0}, m_rectTearOffFrame{}, m_rectTearOffLast{}, m_sizeTearOffLast{0, 0} {
    // The row count is clamped to at least 1 in the initializer list so GetNumColumns never
    // divides by zero; m_dwSelected starts at 0xFFFFFFFF, which Pick treats as no selection. A
    // zero string id leaves the button text empty.
    if (nDefaultTextID)
        m_sDefaultButtonText = AfxLoadString(nDefaultTextID);
    if (nCustomTextID)
        m_sCustomButtonText = AfxLoadString(nCustomTextID);
    // Registers the message names now, before any bar posts or reads them.
    Messages();
}

// Clears the containers and font, then destroys the window if it still exists; WM_DESTROY then
// stops the mouse-check timer.
COXPopupBarCtrl::~COXPopupBarCtrl() {
    m_arrValues.RemoveAll();
    m_mapToolTips.RemoveAll();
    m_arrButtonRect.RemoveAll();
    m_font.DeleteObject();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Ceiling division of buttons over rows. Example: 10 buttons in 3 rows give (10 + 2) / 3 = 4
// columns, leaving 2 cells in the last row; zero buttons give zero columns.
UINT COXPopupBarCtrl::GetNumColumns() const {
    return (m_nButtons + m_nRows - 1) / m_nRows;
}

// Creates the bar window hidden and at zero size; Pick or CreateFloating sizes and places it
// afterwards. A null brush falls back to the button-face colour.
BOOL COXPopupBarCtrl::Create(CWnd* pParentWnd, DWORD dwPopupBarStyle, HBRUSH hbrBackground) {
    m_pParentWnd = pParentWnd;
    m_dwPopupBarStyle = dwPopupBarStyle;
    m_hbrBackground = hbrBackground ? hbrBackground : ::GetSysColorBrush(COLOR_BTNFACE);
    WNDCLASS wc{};
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = m_hbrBackground;
        wc.lpszClassName = kClassName;
        if (!::RegisterClass(&wc))
            return FALSE;
    }
    DWORD style = WS_POPUP, exStyle = WS_EX_DLGMODALFRAME;
    // The floating form is visible at once and carries a tool-window caption with a system menu;
    // its 0x100 style bit is the same bit as kSyncActive, which OnNcCreateMessage, OnFloatStatus
    // and OnNcActivateMessage test.
    if (m_bTornOff) {
        style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | 0x100;
        exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW;
    }
    HWND hParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!CreateEx(exStyle, kClassName, m_sFloatingCaption, style, 0, 0, 0, 0, hParent, nullptr))
        return FALSE;
    // Both the mouse-check timer and the tooltip are required; if either fails, the half-built
    // window is destroyed so that a later Pick starts over.
    if (!::SetTimer(m_hWnd, IDT_OXPB_CHECKMOUSE, OXPB_CHECKMOUSE_PERIOD, nullptr) || !m_ctlToolTip.Create(this)) {
        DestroyWindow();
        return FALSE;
    }
    if (style & WS_SYSMENU) {
        // A floating bar keeps its size: its system menu only moves and closes it.
        if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE))
            for (UINT cmd : {SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_SIZE})
                ::DeleteMenu(menu, cmd, MF_BYCOMMAND);
    }
    return TRUE;
}

// Replaces the value list but not the layout; the next Pick pads it with zeros up to m_nButtons
// and lays it out. A floating bar is hidden first because its visible grid no longer matches.
// Values beyond m_nButtons are kept but get no cell rectangle, so they are never drawn or hit.
BOOL COXPopupBarCtrl::SetButtonValues(const DWORD* pValues, UINT nCount) {
    if (m_bTornOff && ::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    m_arrValues.RemoveAll();
    for (UINT i = 0; i < nCount; ++i)
        m_arrValues.Add(pValues[i]);
    return TRUE;
}

// Maps each button value to its tooltip text; if two entries share a value, the later one wins.
// Values with no entry get no tooltip in PopulateToolTip.
BOOL COXPopupBarCtrl::SetToolTipTexts(const ButtonToolTipIDTable* pTable, UINT nCount) {
    m_mapToolTips.RemoveAll();
    for (UINT i = 0; i < nCount; ++i) {
        CString text = AfxLoadString(pTable[i].nID);
        m_mapToolTips[pTable[i].dwValue] = text;
    }
    return TRUE;
}

// Computes the window size and every hit rectangle in client coordinates, top to bottom: tear-off
// strip, default button, grid, custom button. Only the size is stored in m_rectWindow;
// AdjustWindowPosition then moves it.
BOOL COXPopupBarCtrl::CalcWindowSize() {
    m_rectWindow = m_rectDefaultButton = m_rectCustomButton = m_rectTearOffBar = RECT{0, 0, 0, 0};
    m_arrButtonRect.RemoveAll();
    const int K = (int)GetNumColumns(), R = (int)m_nRows, W = m_nButtonWidth, H = m_nButtonHeight;
    const int FX = ::GetSystemMetrics(SM_CXFIXEDFRAME), FY = ::GetSystemMetrics(SM_CYFIXEDFRAME);
    const OXPB_MARGINS &sp = m_rectButtonSpacing, &m = m_rectMargins, &t = m_rectTearOffBarMargins,
                       &d = m_rectDefaultButtonMargins, &c = m_rectCustomButtonMargins;
    const int smallCaption = m_bTornOff ? ::GetSystemMetrics(SM_CYSMCAPTION) : 0;

    // Example: 4 columns of 18-pixel buttons with zero spacing, a 3-pixel fixed frame and 4-pixel
    // side margins give 4 * 18 + 2 * 3 + 4 + 4 = 86 pixels.
    int width = K * (sp.left + sp.right + W) + 2 * FX + m.left + m.right;
    int height = R * (sp.top + sp.bottom + H) + 2 * FY + m.top + m.bottom + smallCaption;

    // The message font from the system non-client metrics is created once and reused for measuring
    // and drawing both text buttons.
    if (!m_font.GetSafeHandle()) {
        NONCLIENTMETRICS ncm{};
        ncm.cbSize = sizeof(ncm);
        ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
        m_font.CreateFontIndirect(&ncm.lfMessageFont);
    }
    // Measures one line of text on a screen DC; empty text is measured as a single space so that
    // an unlabeled button still gets the height of one line.
    auto textHeight = [&](const CString& text) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
        RECT rc{0, 0, 0, 0};
        ::DrawText(dc, text.IsEmpty() ? " " : (LPCTSTR)text, text.IsEmpty() ? 1 : text.GetLength(), &rc,
                   DT_CALCRECT);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        return rc.bottom - rc.top;
    };

    // A floating bar never shows the tear-off strip; its height gains the small caption instead.
    const bool bTearOff = !(m_dwPopupBarStyle & POPUPBAR_NOTEAROFF) && !m_bTornOff;
    const int tearOffBand = t.top + kTearOffBarHeight + t.bottom;
    if (bTearOff) {
        m_rectTearOffBar.left = m.left + t.left;
        m_rectTearOffBar.top = m.top + t.top;
        m_rectTearOffBar.right = m_rectTearOffBar.left + width - 2 * FX - m.left - m.right - t.left - t.right;
        m_rectTearOffBar.bottom = m_rectTearOffBar.top + kTearOffBarHeight;
        height += tearOffBand;
    }
    int defaultBand = 0;
    if (!(m_dwPopupBarStyle & POPUPBAR_NODEFAULT)) {
        // Text buttons are their text height plus 8 pixels tall and span the client width less the
        // margins.
        int bh = textHeight(m_sDefaultButtonText) + 8;
        m_rectDefaultButton.left = m.left + d.left;
        m_rectDefaultButton.top = m.top + d.top + (bTearOff ? tearOffBand : 0);
        m_rectDefaultButton.right = m_rectDefaultButton.left + width - 2 * FX - m.left - m.right - d.left - d.right;
        m_rectDefaultButton.bottom = m_rectDefaultButton.top + bh;
        defaultBand = d.top + bh + d.bottom;
        height += defaultBand;
    }
    if (!(m_dwPopupBarStyle & POPUPBAR_NOCUSTOM)) {
        int bh = textHeight(m_sCustomButtonText) + 8;
        m_rectCustomButton.left = m.left + c.left;
        // Computed before this button's own band is added: the accumulated height, less the
        // frames, the top margin and the caption, is the y just past the grid plus the bottom
        // margin, so the button sits below the last row.
        m_rectCustomButton.top = height - 2 * FY - m.top + c.top - smallCaption;
        m_rectCustomButton.right = m_rectCustomButton.left + width - 2 * FX - m.left - m.right - c.left - c.right;
        m_rectCustomButton.bottom = m_rectCustomButton.top + bh;
        height += c.top + bh + c.bottom;
    }

    // The grid starts below the tear-off and default bands. Cells past m_nButtons are skipped, so
    // array entry i is the cell for hit index i + 1 and the last row may be short.
    int x0 = m.left + sp.left, y0 = m.top + sp.top + defaultBand + (bTearOff ? tearOffBand : 0);
    for (int r = 0; r < R; ++r)
        for (int k = 0; k < K; ++k) {
            if (r * K + k >= (int)m_nButtons)
                continue;
            RECT rc;
            rc.left = x0 + k * (sp.left + sp.right + W);
            rc.top = y0 + r * (sp.top + sp.bottom + H);
            rc.right = rc.left + W;
            rc.bottom = rc.top + H;
            m_arrButtonRect.Add(rc);
        }
    m_rectWindow = RECT{0, 0, width, height};
    return TRUE;
}

// Places the bar against base using one of eight alignments, with dx and dy as gaps away from
// base. The bar must fit inside the work area, or inside the whole desktop if the main window is
// topmost; the area serves only this size check, and the position is not clamped into it.
BOOL COXPopupBarCtrl::AdjustWindowPosition(UINT nAlignment, const RECT& base, int dx, int dy) {
    RECT area{};
    CWnd* pMain = AfxGetMainWnd();
    if (pMain && ::IsWindow(pMain->GetSafeHwnd()) &&
        (::GetWindowLongPtr(pMain->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST))
        ::GetWindowRect(::GetDesktopWindow(), &area);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    int w = m_rectWindow.right - m_rectWindow.left, h = m_rectWindow.bottom - m_rectWindow.top;
    if (w > area.right - area.left || h > area.bottom - area.top)
        return FALSE;
    int x = 0, y = 0;
    // Example for alignment 3, below base and left-aligned: base {100, 50, 200, 70} with dx 0 and
    // dy 2 puts the bar's top-left at (100, 72). An unknown alignment leaves it at (0, 0).
    switch (nAlignment) {
        case 0: x = base.left - w - dx; y = base.top + dy; break;
        case 1: x = base.right + dx; y = base.top + dy; break;
        case 2: x = base.left + dx; y = base.top - h - dy; break;
        case 3: x = base.left + dx; y = base.bottom + dy; break;
        case 4: x = base.left - w - dx; y = base.bottom - h - dy; break;
        case 5: x = base.right + dx; y = base.bottom - h - dy; break;
        case 6: x = base.right - w - dx; y = base.top - h - dy; break;
        case 7: x = base.right - w - dx; y = base.bottom + dy; break;
        default: break;
    }
    m_rectWindow = RECT{x, y, x + w, y + h};
    return TRUE;
}

// Rebuilds the tooltip tools. Grid tools use ids i + 1, like the hit indices, but the default,
// custom and tear-off tools use m_nButtons + 1, + 2 and + 3, so tool ids and hit indices differ
// for the two text buttons.
BOOL COXPopupBarCtrl::PopulateToolTip() {
    if (!::IsWindow(m_ctlToolTip.GetSafeHwnd()))
        return FALSE;
    // Deletes ids 1 through the current tool count.
    for (int id = 1, count = m_ctlToolTip.GetToolCount(); id <= count; ++id)
        m_ctlToolTip.DelTool(this, (UINT_PTR)id);
    for (int i = 0; i < (int)m_arrButtonRect.GetSize(); ++i) {
        CString text;
        if (i < (int)m_arrValues.GetSize() && m_mapToolTips.Lookup(m_arrValues[i], text))
            m_ctlToolTip.AddTool(this, text, &m_arrButtonRect[i], (UINT_PTR)(i + 1));
    }
    UINT_PTR n = m_nButtons;
    if (!IsEmptyRect(m_rectDefaultButton))
        m_ctlToolTip.AddTool(this, m_sDefaultButtonText, &m_rectDefaultButton, n + 1);
    if (!IsEmptyRect(m_rectCustomButton))
        m_ctlToolTip.AddTool(this, m_sCustomButtonText, &m_rectCustomButton, n + 2);
    if (!IsEmptyRect(m_rectTearOffBar))
        m_ctlToolTip.AddTool(this, m_sTearOffToolTip, &m_rectTearOffBar, n + 3);
    return TRUE;
}

// Shows the bar modally and returns TRUE only when a grid or default button is chosen;
// m_dwSelected then holds the chosen value. A custom pick returns what OnCustomButton returns, and
// cancel, quit or lost capture return FALSE. A torn-off or missing window is first rebuilt as a
// plain popup.
BOOL COXPopupBarCtrl::Pick(UINT nAlignment, const RECT* pParentRect, int nOffsetX, int nOffsetY) {
    if (m_bTornOff || !::IsWindow(m_hWnd)) {
        if (::IsWindow(m_ctlToolTip.GetSafeHwnd()))
            m_ctlToolTip.DestroyWindow();
        if (::IsWindow(m_hWnd))
            DestroyWindow();
        m_bTornOff = FALSE;
        if (!Create(m_pParentWnd, m_dwPopupBarStyle, m_hbrBackground))
            return FALSE;
    }
    // Pads the values so that indexing m_arrValues by any grid cell stays in range.
    while ((UINT)m_arrValues.GetSize() < m_nButtons)
        m_arrValues.Add(0);
    // With no rectangle and no parent window, the base stays at 0,0,0,0.
    RECT base{};
    if (pParentRect)
        base = *pParentRect;
    else if (m_pParentWnd && ::IsWindow(m_pParentWnd->GetSafeHwnd()))
        ::GetWindowRect(m_pParentWnd->GetSafeHwnd(), &base);
    if (!CalcWindowSize() || !AdjustWindowPosition(nAlignment, base, nOffsetX, nOffsetY))
        return FALSE;

    m_nHotIndex = -1;
    m_nSelectedIndex = -1;
    // Maps the current value to the index shown as selected: the default button when it matches
    // the default value, else the first grid cell holding that value, else the custom button when
    // present. Example: with 10 buttons and a value found in no cell, the custom button, index 11,
    // is marked.
    if (m_dwSelected != 0xFFFFFFFF) {
        if (!(m_dwPopupBarStyle & POPUPBAR_NODEFAULT) && m_dwSelected == m_dwDefault) {
            m_nSelectedIndex = 0;
        } else {
            for (UINT i = 0; i < m_nButtons; ++i)
                if (m_arrValues[i] == m_dwSelected) {
                    m_nSelectedIndex = (int)i + 1;
                    break;
                }
            if (m_nSelectedIndex < 0 && !(m_dwPopupBarStyle & POPUPBAR_NOCUSTOM))
                m_nSelectedIndex = (int)m_nButtons + 1;
        }
    }
    if (!PopulateToolTip())
        return FALSE;
    m_ctlToolTip.Activate(!(m_dwPopupBarStyle & POPUPBAR_NOTOOLTIP));

    SetWindowPos(nullptr, m_rectWindow.left, m_rectWindow.top, m_rectWindow.right - m_rectWindow.left,
                 m_rectWindow.bottom - m_rectWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNA);
    HWND hFocus = ::GetFocus();
    ::SetFocus(nullptr);
    // Capture sends all mouse input to the bar, including presses outside it, which
    // HandleButtonDown turns into a cancel; the previous capture is restored afterwards.
    HWND hPrevCapture = ::SetCapture(m_hWnd);
    m_bPressed = FALSE;
    m_bTearOffArmed = FALSE;
    m_nOutcome = 0;
    m_ptLastMouse = POINT{-1, -1};

    const PopupBarMessages& msgs = Messages();
    MSG lastDown{};        // the last left press seen by the loop
    bool upAfterDown = false;  // its release was consumed by the loop too
    bool endedByQuit = false;
    // Runs until a handler posts an outcome: 1 ok, 2 cancel, 3 custom, 4 tear-off. The ok and
    // cancel codes end the loop after the click tracking below; custom and tear-off leave at once.
    while (m_nOutcome == 0) {
        MSG msg{};
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The program is quitting: pass the quit on and cancel.
            ::PostQuitMessage((int)msg.wParam);
            m_nOutcome = 2;
            endedByQuit = true;
            break;
        }
        if (::IsWindow(m_ctlToolTip.GetSafeHwnd()))
            m_ctlToolTip.RelayEvent(&msg);
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            m_ptTearOffLast = msg.pt;  // where a tear-off starts
        // Losing capture to another window ends the loop with outcome 0, which hides the bar and
        // returns FALSE.
        if (::GetCapture() != m_hWnd)
            break;
        // With no focus window, keystrokes arrive as WM_SYSKEYDOWN and WM_SYSKEYUP, which the loop
        // hands straight to OnKeyDown and OnKeyUp.
        if (msg.message == WM_SYSKEYUP) {
            OnKeyUp((UINT)msg.wParam);
        } else if (msg.message == WM_SYSKEYDOWN) {
            OnKeyDown((UINT)msg.wParam);
        } else if (msg.hwnd == m_hWnd && msg.message == msgs.ok) {
            m_nOutcome = 1;
        } else if (msg.hwnd == m_hWnd && msg.message == msgs.cancel) {
            m_nOutcome = 2;
        } else if (msg.hwnd == m_hWnd && msg.message == msgs.custom) {
            m_nOutcome = 3;
            break;
        } else if (msg.hwnd == m_hWnd && msg.message == msgs.tearOff) {
            m_nOutcome = 4;
            break;
        } else {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        // Remembers the last left press and whether its release followed, for the replay after a
        // cancel.
        if (msg.message == WM_LBUTTONDOWN) {
            lastDown = msg;
            upAfterDown = false;
            continue;
        }
        if (msg.message == WM_LBUTTONUP && lastDown.message)
            upAfterDown = true;
    }

    // A tear-off keeps the bar visible so that the drag starts from it.
    if (m_nOutcome != 4)
        ShowWindow(SW_HIDE);
    BOOL bResult = FALSE;
    if (m_nOutcome == 1)
        bResult = TRUE;
    else if (m_nOutcome == 3)
        bResult = OnCustomButton();
    ::SetFocus(hFocus && ::IsWindow(hFocus) ? hFocus : nullptr);
    // Capture is released only if the bar still holds it, and the earlier capture is restored only
    // if its window still exists.
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        if (hPrevCapture && ::IsWindow(hPrevCapture))
            ::SetCapture(hPrevCapture);
    }
    m_bPressed = FALSE;

    // A press outside the bar cancelled it: the same click goes on to the window under it.
    if (m_nOutcome == 2 && !endedByQuit && lastDown.message == WM_LBUTTONDOWN) {
        // Captured mouse messages carry coordinates relative to the bar's client area, so the
        // press is converted to screen coordinates here, sign-extended so that positions left of
        // or above the bar stay negative.
        POINT screen{(short)LOWORD(lastDown.lParam), (short)HIWORD(lastDown.lParam)};
        ::ClientToScreen(m_hWnd, &screen);
        RECT rcBar{};
        ::GetWindowRect(m_hWnd, &rcBar);
        HWND hTarget = ::WindowFromPoint(screen);
        // Only a press outside the bar's window is replayed. A client hit gets client-area button
        // messages, and any other hit-test result gets the non-client forms with screen
        // coordinates; the release is posted too only if the loop consumed it.
        if (!Inside(rcBar, screen) && hTarget && hTarget != m_hWnd) {
            LRESULT hit = ::SendMessage(hTarget, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            POINT client = screen;
            ::ScreenToClient(hTarget, &client);
            if (hit == HTCLIENT) {
                ::PostMessage(hTarget, WM_LBUTTONDOWN, (WPARAM)hit, MAKELPARAM(client.x, client.y));
                if (upAfterDown)
                    ::PostMessage(hTarget, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
            } else {
                ::PostMessage(hTarget, WM_NCLBUTTONDOWN, (WPARAM)hit, MAKELPARAM(screen.x, screen.y));
                if (upAfterDown)
                    ::PostMessage(hTarget, WM_NCLBUTTONUP, (WPARAM)hit, MAKELPARAM(screen.x, screen.y));
            }
        }
    }
    // Runs after focus and capture are restored; TearOff sets its own capture for the drag.
    if (m_nOutcome == 4)
        TearOff();
    return bResult;
}

// Draws or erases the drag outline on the desktop DC. DrawDragRect removes the previous outline,
// given by m_rectTearOffLast and m_sizeTearOffLast, while drawing the new one, so those two must
// always describe what is on screen; bRemove only erases and resets them to empty.
void COXPopupBarCtrl::DrawTearOffFrame(BOOL bRemove) {
    if (!m_hTearOffDC)
        return;
    CDC dc;
    dc.Attach(m_hTearOffDC);
    CBrush* white = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
    const SIZE size{kTearOffFrame, kTearOffFrame};
    const bool drawn = !IsEmptyRect(m_rectTearOffLast);
    dc.DrawDragRect(bRemove ? nullptr : &m_rectTearOffFrame, size, drawn ? &m_rectTearOffLast : nullptr,
                    m_sizeTearOffLast, white, white);
    dc.Detach();
    m_rectTearOffLast = bRemove ? RECT{0, 0, 0, 0} : m_rectTearOffFrame;
    m_sizeTearOffLast = bRemove ? SIZE{0, 0} : size;
}

// Order matters: the outline is erased while the desktop DC is still held and updates are still
// locked, and only then are capture, the lock and the DC let go. The DC handle and lock flag are
// cleared, so a second call releases nothing.
void COXPopupBarCtrl::EndTearOffDrag() {
    DrawTearOffFrame(TRUE);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bTearOffLocked)
        ::LockWindowUpdate(nullptr);
    if (m_hTearOffDC)
        ::ReleaseDC(::GetDesktopWindow(), m_hTearOffDC);
    m_hTearOffDC = nullptr;
    m_bTearOffLocked = FALSE;
}

// Drags an outline of the bar from the last mouse position. The drag starts only if that position
// is inside the bar and no other window holds capture; otherwise the bar is hidden. The outline's
// top-left follows the cursor, and a left release recreates the bar, floating, at that point.
void COXPopupBarCtrl::TearOff() {
    RECT rcBar{};
    ::GetWindowRect(m_hWnd, &rcBar);
    HWND hCapture = ::GetCapture();
    if (!Inside(rcBar, m_ptTearOffLast) || (hCapture && hCapture != m_hWnd)) {
        ShowWindow(SW_HIDE);
        return;
    }
    HWND desktop = ::GetDesktopWindow();
    // Locking desktop updates keeps other windows from painting over the outline; the DC is asked
    // for lock-update drawing only when the lock succeeded.
    m_bTearOffLocked = ::LockWindowUpdate(desktop);
    m_hTearOffDC = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bTearOffLocked ? DCX_LOCKWINDOWUPDATE : 0));
    m_rectTearOffFrame = RECT{m_ptTearOffLast.x, m_ptTearOffLast.y, m_ptTearOffLast.x + (rcBar.right - rcBar.left),
                              m_ptTearOffLast.y + (rcBar.bottom - rcBar.top)};
    m_rectTearOffLast = RECT{0, 0, 0, 0};
    ::SetCapture(m_hWnd);
    DrawTearOffFrame(FALSE);

    BOOL bDropped = FALSE;
    bool quit = false;
    int quitCode = 0;
    // The drag loop lasts while the bar holds capture: moves shift the outline by the cursor
    // delta, a left release drops it, and a right press or Escape cancels.
    while (::GetCapture() == m_hWnd) {
        MSG msg{};
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            quitCode = (int)msg.wParam;
            break;
        }
        // Example: the cursor moving from (300, 200) to (310, 195) shifts the outline by (10, -5).
        if (msg.message == WM_MOUSEMOVE) {
            ::OffsetRect(&m_rectTearOffFrame, msg.pt.x - m_ptTearOffLast.x, msg.pt.y - m_ptTearOffLast.y);
            m_ptTearOffLast = msg.pt;
            DrawTearOffFrame(FALSE);
        } else if (msg.message == WM_LBUTTONUP) {
            bDropped = TRUE;
            break;
        } else if (msg.message == WM_RBUTTONDOWN) {
            break;
        } else if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
            break;
        } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Other keys do nothing while the frame is dragged.
        } else {
            ::DispatchMessage(&msg);
        }
    }
    // Cleanup runs before a quit is reposted, so the outline and the desktop lock are gone before
    // the quit is handled.
    EndTearOffDrag();
    if (quit)
        ::PostQuitMessage(quitCode);
    // A cancelled drag or a failed recreation leaves the bar hidden.
    if (!bDropped || !CreateFloating(POINT{m_rectTearOffFrame.left, m_rectTearOffFrame.top})) {
        if (::IsWindow(m_hWnd))
            ShowWindow(SW_HIDE);
    }
}

// Replaces the popup window with a floating one at topLeft. With m_bTornOff set, Create adds the
// caption style, and CalcWindowSize drops the tear-off strip and adds the small caption height. No
// modal loop runs afterwards: input reaches the handlers through normal dispatch, and results
// leave through PostCode.
BOOL COXPopupBarCtrl::CreateFloating(POINT topLeft) {
    if (::IsWindow(m_ctlToolTip.GetSafeHwnd()))
        m_ctlToolTip.DestroyWindow();
    DestroyWindow();
    // Set before Create, so the WM_FLOATSTATUS that OnNcCreateMessage sends during creation
    // already finds the floating state in OnFloatStatus.
    m_bTornOff = TRUE;
    if (!Create(m_pParentWnd, m_dwPopupBarStyle, m_hbrBackground)) {
        m_bTornOff = FALSE;
        return FALSE;
    }
    CalcWindowSize();
    PopulateToolTip();
    SetWindowPos(nullptr, topLeft.x, topLeft.y, m_rectWindow.right - m_rectWindow.left,
                 m_rectWindow.bottom - m_rectWindow.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}

// Activates the tooltip and relays each message to it before normal translation.
BOOL COXPopupBarCtrl::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_ctlToolTip.GetSafeHwnd())) {
        m_ctlToolTip.Activate(TRUE);
        m_ctlToolTip.RelayEvent(pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// Handles the mini-frame status requests only while floating: show or hide without moving, enable
// or disable, and set the caption's active look. The return value is nonzero only for a
// kFsSyncActive query to a window with the kSyncActive bit, which is how OnNcCreateMessage queries
// other owned windows.
LRESULT COXPopupBarCtrl::OnFloatStatus(WPARAM wParam) {
    if (!m_bTornOff)
        return 0;
    const DWORD style = (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE);
    if (wParam & (kFsShow | kFsHide))
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     ((wParam & kFsShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                         SWP_NOACTIVATE);
    if (wParam & (kFsEnable | kFsDisable))
        ::EnableWindow(m_hWnd, (wParam & kFsEnable) != 0);
    if ((wParam & (kFsActivate | kFsDeactivate)) && (style & kSyncActive)) {
        // Without the style the caption follows the request instead of ignoring it.
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, (LONG_PTR)(style & ~kSyncActive));
        ::SendMessage(m_hWnd, WM_NCACTIVATE, (wParam & kFsActivate) != 0, 0);
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, (LONG_PTR)style);
    }
    return (style & kSyncActive) && (wParam & kFsSyncActive);
}

// The base behaviour refuses the custom pick: Pick then returns FALSE for it, and PostCode posts
// nothing for a floating bar.
BOOL COXPopupBarCtrl::OnCustomButton() {
    return FALSE;
}

// In popup mode every code is posted to the bar itself for Pick's loop to read. In floating mode,
// cancel hides the bar and stops hover tracking; a custom pick goes on only if OnCustomButton
// agrees; ok and custom post WM_POPUPBAR_PICKED to the parent with the bar's handle in lParam; and
// a tear-off code does nothing.
void COXPopupBarCtrl::PostCode(UINT message) {
    const PopupBarMessages& msgs = Messages();
    if (!m_bTornOff) {
        ::PostMessage(m_hWnd, message, 0, 0);
        return;
    }
    if (message == msgs.cancel) {
        ShowWindow(SW_HIDE);
        m_bTracking = FALSE;
        return;
    }
    if (message == msgs.custom && !OnCustomButton())
        return;
    if ((message == msgs.ok || message == msgs.custom) && m_pParentWnd && ::IsWindow(m_pParentWnd->GetSafeHwnd()))
        ::PostMessage(m_pParentWnd->GetSafeHwnd(), WM_POPUPBAR_PICKED, 0, (LPARAM)m_hWnd);
}

// Custom is reported without changing the selection. Otherwise the hot index becomes the
// selection, and m_dwSelected gets the default value for index 0 or, for index i, the grid value
// at entry i - 1; nothing happens when no button is hot.
void COXPopupBarCtrl::Choose() {
    if (m_nHotIndex == (int)m_nButtons + 1) {
        PostCode(Messages().custom);
        return;
    }
    if (m_nHotIndex < 0)
        return;
    SetSelectedIndex(m_nHotIndex);
    if (m_nHotIndex == 0)
        m_dwSelected = m_dwDefault;
    else if (m_nHotIndex - 1 < (int)m_arrValues.GetSize())
        m_dwSelected = m_arrValues[m_nHotIndex - 1];
    PostCode(Messages().ok);
}

// Checks the default button, then the grid, then the custom button, returning the shared index;
// the tear-off strip and the gaps give -1.
int COXPopupBarCtrl::HitTest(POINT pt) const {
    if (!IsEmptyRect(m_rectDefaultButton) && Inside(m_rectDefaultButton, pt))
        return 0;
    for (int i = 0; i < (int)m_arrButtonRect.GetSize(); ++i)
        if (Inside(m_arrButtonRect[i], pt))
            return i + 1;
    if (!IsEmptyRect(m_rectCustomButton) && Inside(m_rectCustomButton, pt))
        return (int)m_nButtons + 1;
    return -1;
}

// Maps a shared index back to its rectangle; -1 and out-of-range indices give an empty rectangle,
// which InvalidateIndex skips.
RECT COXPopupBarCtrl::IndexRect(int nIndex) const {
    if (nIndex == 0)
        return m_rectDefaultButton;
    if (nIndex == (int)m_nButtons + 1)
        return m_rectCustomButton;
    if (nIndex >= 1 && nIndex - 1 < (int)m_arrButtonRect.GetSize())
        return m_arrButtonRect[nIndex - 1];
    return RECT{0, 0, 0, 0};
}

void COXPopupBarCtrl::InvalidateIndex(int nIndex) {
    RECT rc = IndexRect(nIndex);
    if (!IsEmptyRect(rc) && ::IsWindow(m_hWnd))
        ::InvalidateRect(m_hWnd, &rc, TRUE);
}

// Repaints both the old and the new hot button so the old highlight is cleared; an unchanged index
// repaints nothing.
void COXPopupBarCtrl::SetHotIndex(int nIndex) {
    if (nIndex == m_nHotIndex)
        return;
    int old = m_nHotIndex;
    m_nHotIndex = nIndex;
    InvalidateIndex(old);
    InvalidateIndex(nIndex);
}

// Same repaint rule as SetHotIndex, applied to the selected mark.
void COXPopupBarCtrl::SetSelectedIndex(int nIndex) {
    if (nIndex == m_nSelectedIndex)
        return;
    int old = m_nSelectedIndex;
    m_nSelectedIndex = nIndex;
    InvalidateIndex(old);
    InvalidateIndex(nIndex);
}

// A press on the tear-off strip arms it, and leaving the strip while armed posts the tear-off code
// once. A floating bar turns on timer tracking so the hot mark clears when the cursor leaves the
// buttons. The hot index is recomputed only when the point changes; Pick resets the last point to
// (-1, -1), so the first move always counts.
void COXPopupBarCtrl::OnMouseMove(POINT point) {
    if (!(m_dwPopupBarStyle & POPUPBAR_NOTEAROFF) && !m_bTornOff && m_bTearOffArmed &&
        !Inside(m_rectTearOffBar, point)) {
        m_bTearOffArmed = FALSE;
        PostCode(Messages().tearOff);
    }
    if (m_bTornOff)
        m_bTracking = TRUE;
    if (point.x != m_ptLastMouse.x || point.y != m_ptLastMouse.y) {
        m_ptLastMouse = point;
        SetHotIndex(HitTest(point));
    }
}

// Coordinates are client-relative and sign-extended, so under capture a press left of or above the
// bar gives negative values and fails the client test. In popup mode that cancels, and Pick later
// replays the press to the window under it; a floating bar ignores such presses.
void COXPopupBarCtrl::HandleButtonDown(POINT point) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (Inside(client, point)) {
        m_bPressed = TRUE;
        InvalidateIndex(HitTest(point));
    } else if (!m_bTornOff) {
        PostCode(Messages().cancel);
    }
    // Arming is separate from the press: the strip is not a hit index, so releasing on it without
    // leaving it finds no hot button and cancels the popup.
    if (!(m_dwPopupBarStyle & POPUPBAR_NOTEAROFF) && !m_bTornOff && Inside(m_rectTearOffBar, point))
        m_bTearOffArmed = TRUE;
}

// Disarms the tear-off, then chooses the hot button if the press began inside the bar; with no hot
// button, a popup cancels.
void COXPopupBarCtrl::HandleButtonUp() {
    m_bTearOffArmed = FALSE;
    if (m_bPressed) {
        if (m_nHotIndex >= 0)
            Choose();
        else if (!m_bTornOff)
            PostCode(Messages().cancel);
    }
    m_bPressed = FALSE;
}

// Keyboard navigation over the shared index. In a floating bar, the listed keys stop timer
// tracking so the timer doesn't clear a hot mark that the keyboard set.
void COXPopupBarCtrl::OnKeyDown(UINT nChar) {
    if (m_bTornOff && (nChar == VK_DOWN || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_TAB ||
                       nChar == VK_RETURN || nChar == VK_SPACE))
        m_bTracking = FALSE;
    // The branches below treat a first index of 0 as the default button being in the cycle, and a
    // last index of N + 1 as the custom button being in it.
    const int F = GetFirstIndex(), L = GetLastIndex(), K = (int)GetNumColumns(), N = (int)m_nButtons;
    const int H = m_nHotIndex;
    const bool hasCustom = !(m_dwPopupBarStyle & POPUPBAR_NOCUSTOM);
    const bool grid = H >= 1 && H <= N;
    switch (nChar) {
        case VK_RIGHT:
            SetHotIndex(H < 0 || H == L ? F : H + 1);
            break;
        case VK_LEFT:
            SetHotIndex(H < 0 || H == F ? L : H - 1);
            break;
        case VK_DOWN: {
            if (H < 0 || H == L) {
                SetHotIndex(F);
                break;
            }
            // Down moves one row. Example with 10 buttons, 4 columns, first index 0 and last index
            // 11: 2 goes to 6, 7 and 8 go to the custom button 11 because 11 and 12 reach the last
            // index, and the default button goes to cell 1. Without the custom button (last index
            // 10), 8 + 4 = 12 passes the end and wraps to the first index.
            int T = H + K;
            if (T > L && L == N)
                SetHotIndex(F);
            else if (H == 0)
                SetHotIndex(1);
            else if (T >= L && L == N + 1)
                SetHotIndex(L);
            else
                SetHotIndex(T);
            break;
        }
        case VK_UP:
            // Up moves one row. From the first index, or from the top row when the first index is
            // 1, it wraps to the last index; from the custom button it goes to the last cell; when
            // the first index is 0, the top row goes to the default button. Example with 4 columns
            // and first index 0: 3 goes to 0, and 7 goes to 3.
            if (H < 0 || H == F)
                SetHotIndex(L);
            else if (H < F + K && F == 1)
                SetHotIndex(L);
            else if (H == N + 1)
                SetHotIndex(N);
            else if (H <= K && F == 0)
                SetHotIndex(0);
            else
                SetHotIndex(H - K);
            break;
        case VK_TAB:
            // Tab steps between sections rather than cells. Forward goes default, grid, custom and
            // back round; Shift+Tab goes custom, grid, default. Both enter the grid at cell 1.
            if (::GetKeyState(VK_SHIFT) & 0x8000) {
                if (H == N + 1)
                    SetHotIndex(1);
                else if (grid && F == 0)
                    SetHotIndex(0);
                else
                    SetHotIndex(hasCustom ? N + 1 : 1);
            } else {
                if (H < 0 || H == L)
                    SetHotIndex(F);
                else if (H == 0)
                    SetHotIndex(1);
                else if (grid && L == N)
                    SetHotIndex(F);
                else
                    SetHotIndex(L);
            }
            break;
        case VK_RETURN:
            // Return with no hot button cancels a popup and does nothing for a floating bar.
            if (H < 0) {
                if (!m_bTornOff)
                    PostCode(Messages().cancel);
            } else {
                Choose();
            }
            break;
        // Space only shows the pressed look here; OnKeyUp makes the choice on release.
        case VK_SPACE:
            if (!m_bPressed && H >= 0) {
                m_bPressed = TRUE;
                InvalidateIndex(H);
            }
            break;
        default:
            break;
    }
}

// Escape cancels in both modes, which hides a floating bar through PostCode. Releasing Space
// chooses the hot button, or cancels a popup that has none.
void COXPopupBarCtrl::OnKeyUp(UINT nChar) {
    if (nChar == VK_ESCAPE) {
        PostCode(Messages().cancel);
    } else if (nChar == VK_SPACE) {
        m_bPressed = FALSE;
        if (m_nHotIndex >= 0)
            Choose();
        else if (!m_bTornOff)
            PostCode(Messages().cancel);
    }
}

// Fills the whole client area; WM_ERASEBKGND is answered without erasing, so this is the only
// background painting.
void COXPopupBarCtrl::DrawBackground(HDC dc) {
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    ::FillRect(dc, &rc, m_hbrBackground ? m_hbrBackground : ::GetSysColorBrush(COLOR_BTNFACE));
}

// nIndex is the cell's array index; the frame uses the shared index nIndex + 1 for the hot and
// selected tests.
void COXPopupBarCtrl::DrawButton(HDC dc, int nIndex) {
    DrawButtonFrame(dc, m_arrButtonRect[nIndex], nIndex + 1);
}

void COXPopupBarCtrl::DrawTearOffBar(HDC dc) {
    ::FillRect(dc, &m_rectTearOffBar, ::GetSysColorBrush(COLOR_HIGHLIGHT));
}

// Frames the default button like any other, adds an inner shadow outline two pixels in, and draws
// its text centred three pixels in, with an ellipsis if the text is too long.
void COXPopupBarCtrl::DrawDefaultButton(HDC dc) {
    DrawButtonFrame(dc, m_rectDefaultButton, 0);
    RECT frame = Shrunk(m_rectDefaultButton, 2);
    HBRUSH shadow = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    ::FrameRect(dc, &frame, shadow);
    ::DeleteObject(shadow);
    RECT text = Shrunk(m_rectDefaultButton, 3);
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, m_sDefaultButtonText, m_sDefaultButtonText.GetLength(), &text,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SelectObject(dc, old);
}

void COXPopupBarCtrl::DrawCustomButton(HDC dc) {
    DrawButtonFrame(dc, m_rectCustomButton, (int)m_nButtons + 1);
    RECT text = Shrunk(m_rectCustomButton, 3);
    HGDIOBJ old = ::SelectObject(dc, m_font.GetSafeHandle());
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, m_sCustomButtonText, m_sCustomButtonText.GetLength(), &text,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    ::SelectObject(dc, old);
}

// A selected button is drawn sunken; a hot one is drawn raised, or sunken while pressed; other
// buttons get no frame. A selected button that isn't hot also has its interior, one pixel inside
// the frame, filled with the 3D light colour.
void COXPopupBarCtrl::DrawButtonFrame(HDC dc, RECT rect, int nIndex) {
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    bool selected = nIndex == m_nSelectedIndex, hot = nIndex == m_nHotIndex;
    if (selected)
        Frame3d(dc, rect, shadow, light);
    else if (hot)
        Frame3d(dc, rect, m_bPressed ? shadow : light, m_bPressed ? light : shadow);
    rect = Shrunk(rect, 1);
    if (selected && !hot)
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_3DLIGHT));
}

// Selects and realizes the bar's palette, if one is set, before drawing, then paints back to
// front: background, grid cells, tear-off strip, default button and custom button.
void COXPopupBarCtrl::OnPaint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    HPALETTE oldPalette = nullptr;
    if (m_palette.GetSafeHandle()) {
        oldPalette = ::SelectPalette(dc, (HPALETTE)m_palette.GetSafeHandle(), FALSE);
        ::RealizePalette(dc);
    }
    DrawBackground(dc);
    for (int i = 0; i < (int)m_arrButtonRect.GetSize(); ++i)
        DrawButton(dc, i);
    if (!(m_dwPopupBarStyle & POPUPBAR_NOTEAROFF) && !m_bTornOff)
        DrawTearOffBar(dc);
    if (!(m_dwPopupBarStyle & POPUPBAR_NODEFAULT))
        DrawDefaultButton(dc);
    if (!(m_dwPopupBarStyle & POPUPBAR_NOCUSTOM))
        DrawCustomButton(dc);
    if (oldPalette)
        ::SelectPalette(dc, oldPalette, FALSE);
    ::EndPaint(m_hWnd, &ps);
}

namespace {
// Casts each half to short so that negative client coordinates, which occur for captured presses
// left of or above the window, keep their sign.
POINT ClientPoint(LPARAM lParam) {
    return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
}
}  // namespace

LRESULT COXPopupBarCtrl::OnPaintMessage(WPARAM, LPARAM) {
    OnPaint();
    return 0;
}

// Reports the background as erased; OnPaint fills it.
LRESULT COXPopupBarCtrl::OnEraseBkgndMessage(WPARAM, LPARAM) {
    return TRUE;
}

LRESULT COXPopupBarCtrl::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
    OnMouseMove(ClientPoint(lParam));
    return 0;
}

LRESULT COXPopupBarCtrl::OnButtonDownMessage(WPARAM, LPARAM lParam) {
    HandleButtonDown(ClientPoint(lParam));
    return 0;
}

LRESULT COXPopupBarCtrl::OnButtonUpMessage(WPARAM, LPARAM) {
    HandleButtonUp();
    return 0;
}

LRESULT COXPopupBarCtrl::OnKeyDownMessage(WPARAM wParam, LPARAM) {
    OnKeyDown((UINT)wParam);
    return 0;
}

LRESULT COXPopupBarCtrl::OnKeyUpMessage(WPARAM wParam, LPARAM) {
    OnKeyUp((UINT)wParam);
    return 0;
}

// Ticks from other timer ids go to default handling. The check-mouse tick clears the hot mark of a
// floating bar once the cursor is off every button, since a window that doesn't hold capture gets
// no move message after the cursor leaves it.
LRESULT COXPopupBarCtrl::OnTimerMessage(WPARAM wParam, LPARAM lParam) {
    if (wParam != IDT_OXPB_CHECKMOUSE)
        return DefWindowProc(WM_TIMER, wParam, lParam);
    if (m_bTornOff && m_bTracking) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        if (HitTest(cursor) < 0)
            SetHotIndex(-1);
    }
    return 0;
}

// Runs the default non-client creation first. Then, for a window with the kSyncActive bit, it sets
// the caption's initial look: active when the foreground window is the parent's top-level window,
// or is a window owned by it that answers a kFsSyncActive query with nonzero.
LRESULT COXPopupBarCtrl::OnNcCreateMessage(WPARAM wParam, LPARAM lParam) {
    LRESULT created = DefWindowProc(WM_NCCREATE, wParam, lParam);
    if (reinterpret_cast<const CREATESTRUCT*>(lParam)->style & kSyncActive) {
        // The floating bar starts with its caption as active as its owner.
        HWND parent = m_pParentWnd ? ::GetAncestor(m_pParentWnd->GetSafeHwnd(), GA_ROOT) : nullptr;
        HWND fore = ::GetForegroundWindow();
        bool active = parent && (fore == parent || (fore && ::GetWindow(fore, GW_OWNER) == parent &&
                                                    ::SendMessage(fore, WM_FLOATSTATUS, kFsSyncActive, 0)));
        ::SendMessage(m_hWnd, WM_FLOATSTATUS, active ? kFsActivate : kFsDeactivate, 0);
    }
    return created;
}

LRESULT COXPopupBarCtrl::OnFloatStatusMessage(WPARAM wParam, LPARAM) {
    return OnFloatStatus(wParam);
}

// With the kSyncActive bit set, activation changes don't repaint the caption unless
// kKeepMiniActive is set in m_nFlags; OnFloatStatus clears the bit briefly to get its own
// WM_NCACTIVATE through.
LRESULT COXPopupBarCtrl::OnNcActivateMessage(WPARAM wParam, LPARAM lParam) {
    if ((::GetWindowLongPtr(m_hWnd, GWL_STYLE) & kSyncActive) && !(m_nFlags & kKeepMiniActive))
        return TRUE;
    return DefWindowProc(WM_NCACTIVATE, wParam, lParam);
}

// When a floating bar is activated and not minimized, focus goes to the bar itself so that its key
// handlers receive the keys.
LRESULT COXPopupBarCtrl::OnActivateMessage(WPARAM wParam, LPARAM lParam) {
    if (m_bTornOff && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        ::SetFocus(m_hWnd);
        return 0;
    }
    return DefWindowProc(WM_ACTIVATE, wParam, lParam);
}

// Repaints the whole bar so that OnPaint realizes its palette again.
LRESULT COXPopupBarCtrl::OnQueryNewPaletteMessage(WPARAM, LPARAM) {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

// Repaints after another window changes the palette; a change the bar caused itself is ignored, so
// repainting doesn't loop.
LRESULT COXPopupBarCtrl::OnPaletteChangedMessage(WPARAM wParam, LPARAM) {
    if ((HWND)wParam != m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// Closing a floating bar only hides it; the next Pick rebuilds the window as a popup.
LRESULT COXPopupBarCtrl::OnCloseMessage(WPARAM wParam, LPARAM lParam) {
    if (m_bTornOff) {
        ShowWindow(SW_HIDE);
        return 0;
    }
    return DefWindowProc(WM_CLOSE, wParam, lParam);
}

// Stops the mouse-check timer started in Create.
LRESULT COXPopupBarCtrl::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
    ::KillTimer(m_hWnd, IDT_OXPB_CHECKMOUSE);
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}
