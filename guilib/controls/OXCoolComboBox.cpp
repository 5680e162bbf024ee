/*
 * Paints a combo box flat and turns its edit and list parts into cool controls. The child windows
 * are found by ID either at initialization or later, through WM_PARENTNOTIFY and
 * WM_CTLCOLORLISTBOX, and each one gets the combo's tooltip. The edit reports focus changes back
 * through m_pCombo, so the combo's active state covers both windows. WindowProc replaces painting
 * with OnPaint while the cool state is on; OnPaint draws the field, frame and drop-down arrow, and
 * calls DrawItem for the selection field when there is no edit. Reflected WM_DRAWITEM,
 * WM_MEASUREITEM and WM_COMPAREITEM go to DrawItem, MeasureItem and CompareItem, and a font change
 * re-measures the text and resets the selection field's height.
 */
#include "guilib/controls/OXCoolComboBox.h"

#include <algorithm>

namespace {

// These are the child IDs that GetDlgItem looks up for the edit and the list; WM_PARENTNOTIFY
// compares against them as well.
const UINT kEditId = 1001;
const UINT kListId = 1000;

// Makes and frees a brush on each call; Line leaves the DC's current position at its end point.
void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// The pens of the combo box's face, made once from the colours of their first use.
HPEN ComboPen(int index) {
    static HPEN pens[4] = {::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)),
                           ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)),
                           ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE)),
                           ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW))};
    return pens[index];
}
// The enum order must match the array order in ComboPen, because these values index the array
// directly.
enum { kHighlight, kShadow, kFace, kDark };

}  // namespace

// ---- Edit -----------------------------------------------------------------------------------------

void COXCoolComboEdit::OnChangeFocus(CWnd* pWndGainFocus, CWnd* pWndLoseFocus) {
    // Only a change of state is reported, so a repeated focus message does not call SetFocusState
    // twice.
    if (m_pCombo) {
        if (pWndGainFocus == this && !m_bFocusState)
            m_pCombo->SetFocusState(TRUE);
        else if (pWndLoseFocus == this && m_bFocusState)
            m_pCombo->SetFocusState(FALSE);
    }
    // The base still handles the change after the combo has been told.
    COXCoolCtrl<CEdit>::OnChangeFocus(pWndGainFocus, pWndLoseFocus);
}

// ---- Combo box ------------------------------------------------------------------------------------

COXCoolComboBox::~COXCoolComboBox() {
    if (m_edit.GetSafeHwnd())
        m_edit.UnsubclassWindow();
    if (m_listBox.GetSafeHwnd())
        m_listBox.UnsubclassWindow();
}

void COXCoolComboBox::MeasureTextHeights() {
    if (!m_hWnd)
        return;
    // The combo's own font is selected, so the heights match the text it draws.
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    m_nFontHeight = tm.tmHeight;
    SIZE size{};
    ::GetTextExtentPoint32(dc, "ygaQ!|", 6, &size);
    m_nTextExtentHeight = size.cy;
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

BOOL COXCoolComboBox::InitializeCoolControl() {
    if (!COXCoolCtrl<CComboBox>::InitializeCoolControl())
        return FALSE;
    MeasureTextHeights();
    // Both calls run before the results are combined, so a failed edit does not stop the list from
    // being subclassed.
    BOOL edit = SubclassEditCtrl();
    BOOL list = SubclassListBox();
    return edit && list;
}

void COXCoolComboBox::PreSubclassWindow() {
    // Read before the base call, so the check reflects the state on entry.
    BOOL creating = oxcool::IsCreatingWindow();
    COXCoolCtrl<CComboBox>::PreSubclassWindow();
    // For a window that already exists, the selection field of an owner-draw combo is set one
    // pixel taller than the font, such as 17 for a 16-pixel font.
    if (m_bInitialized && IsOwnerDraw() && !creating)
        ::SendMessage(m_hWnd, CB_SETITEMHEIGHT, (WPARAM)-1, m_nFontHeight + 1);
}

BOOL COXCoolComboBox::SubclassEditCtrl() {
    HWND edit = ::GetDlgItem(m_hWnd, (int)kEditId);
    // A combo without an edit, such as a drop-down list, has nothing to subclass here, which
    // counts as success.
    if (!edit)
        return TRUE;
    // A repeat call succeeds only if the same edit is still attached.
    if (m_edit.GetSafeHwnd())
        return m_edit.GetSafeHwnd() == edit;
    // The back pointer is set before subclassing, so focus messages reach the combo from then on.
    m_edit.m_pCombo = this;
    if (!m_edit.SubclassWindow(edit))
        return FALSE;
    CString text;
    GetTooltipText(text);
    m_edit.SetTooltipText(text);
    return TRUE;
}

BOOL COXCoolComboBox::SubclassListBox(HWND known) {
    // The list of an owner-draw combo is left alone, which counts as success.
    if (IsOwnerDraw())
        return TRUE;
    HWND list = ::GetDlgItem(m_hWnd, (int)kListId);
    // When no child with the list ID is found, the window named by the creation notice is used
    // instead.
    if (!list)
        list = known;
    if (!list)
        return TRUE;
    if (m_listBox.GetSafeHwnd())
        return m_listBox.GetSafeHwnd() == list;
    if (!m_listBox.SubclassWindow(list))
        return FALSE;
    CString text;
    GetTooltipText(text);
    m_listBox.SetTooltipText(text);
    return TRUE;
}

void COXCoolComboBox::GetDropDownButtonRect(RECT& rect) const {
    ::SetRectEmpty(&rect);
    if (!m_hWnd || IsSimple())
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The button sits 2 pixels inside the client edge and is one scroll bar wide; for a 120x24
    // client and a 17-pixel scroll bar it is {101, 2, 118, 22}.
    rect.top = client.top + 2;
    rect.bottom = client.bottom - 2;
    rect.right = client.right - 2;
    // The left edge is clamped at 0 when the client is narrower than the button.
    rect.left = std::max(0, (int)rect.right - ::GetSystemMetrics(SM_CXVSCROLL));
}

void COXCoolComboBox::SetFocusState(BOOL bActive) {
    // Losing focus while the combo's own edit holds it is not a real deactivation, so it is
    // ignored.
    if (!bActive && m_edit.GetSafeHwnd() && ::GetFocus() == m_edit.GetSafeHwnd())
        return;
    COXCoolCtrl<CComboBox>::SetFocusState(bActive);
    // The immediate redraw is skipped while the list is dropped.
    if (m_hWnd && !::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0))
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

BOOL COXCoolComboBox::OnChangeTooltipText(const CString& sText) {
    BOOL result = TRUE;
    if (m_edit.GetSafeHwnd())
        result = m_edit.SetTooltipText(sText) && result;
    if (m_listBox.GetSafeHwnd())
        result = m_listBox.SetTooltipText(sText) && result;
    return result;
}

CString COXCoolComboBox::ItemText(int index) const {
    // A negative index, such as CB_ERR when nothing is selected, and an empty or failed length
    // both give an empty string.
    if (index < 0)
        return CString();
    int length = (int)::SendMessage(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)index, 0);
    if (length <= 0)
        return CString();
    // The extra character holds the terminator that CB_GETLBTEXT writes.
    std::string buffer((size_t)length + 1, '\0');
    ::SendMessage(m_hWnd, CB_GETLBTEXT, (WPARAM)index, (LPARAM)buffer.data());
    return CString(buffer.c_str());
}

void COXCoolComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // One pixel more than the sample text height, such as 17 for a 16-pixel extent.
    lpMeasureItemStruct->itemHeight = (UINT)(m_nTextExtentHeight + 1);
}

int COXCoolComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    CString a = ItemText((int)lpCompareItemStruct->itemID1);
    CString b = ItemText((int)lpCompareItemStruct->itemID2);
    // Items are ordered by their text, ignoring case; item data plays no part.
    return a.CompareNoCase(b);
}

void COXCoolComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    HDC dc = lpDrawItemStruct->hDC;
    // An itemID of -1 asks for the selection field, so the text of the current selection is drawn.
    int index = lpDrawItemStruct->itemID == (UINT)-1 ? (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)
                                                      : (int)lpDrawItemStruct->itemID;
    CString text = ItemText(index);
    const BOOL enabled = ::IsWindowEnabled(m_hWnd);
    const BOOL selected = (lpDrawItemStruct->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    RECT r = lpDrawItemStruct->rcItem;
    // The background is the highlight colour when selected or focused, the window colour
    // otherwise, and the button face colour when disabled.
    Fill(dc, r, ::GetSysColor(enabled ? (selected ? COLOR_HIGHLIGHT : COLOR_WINDOW) : COLOR_BTNFACE));
    // Empty text leaves only the background, with no focus rectangle.
    if (text.IsEmpty())
        return;
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &r);
    HGDIOBJ oldFont = ::SelectObject(dc, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF colour = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                               : ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
    COLORREF oldColour = ::SetTextColor(dc, colour);
    ::InflateRect(&r, -1, -1);
    ::DrawText(dc, text, text.GetLength(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

BOOL COXCoolComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_DRAWITEM:
            // Reflected owner-draw messages are handled here and reported as handled.
            DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        case WM_MEASUREITEM:
            MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            if (pResult)
                *pResult = TRUE;
            return TRUE;
        case 0x0039:  // WM_COMPAREITEM
            // The comparison result is itself the reply to the message.
            if (pResult)
                *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
            return TRUE;
        case WM_COMMAND:
            // Other commands go on to the base.
            if (HIWORD(wParam) == CBN_CLOSEUP) {
                // Handled here: the parent does not hear of it.
                CheckMouseOver(TRUE);
                ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return COXCoolCtrl<CComboBox>::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT COXCoolComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCPAINT:
            // Non-client painting skips the cool base and goes straight to the combo's default
            // handling.
            return CComboBox::WindowProc(message, wParam, lParam);
        case WM_PAINT:
            // Without the cool state, the combo paints itself as usual.
            if (!m_bCoolState)
                break;
            OnPaint();
            return 0;
        case WM_PARENTNOTIFY: {
            // The base handles the notice first; then an edit or list created later is subclassed,
            // with lParam holding its handle.
            LRESULT result = COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
            if (LOWORD(wParam) == WM_CREATE) {
                if (HIWORD(wParam) == kListId)
                    SubclassListBox((HWND)lParam);
                else if (HIWORD(wParam) == kEditId)
                    SubclassEditCtrl();
            }
            return result;
        }
        case WM_CTLCOLORLISTBOX: {
            LRESULT result = COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
            HWND list = (HWND)lParam;
            // A list not found earlier is caught when it asks for its colours, with lParam as its
            // handle, and is then redrawn along with its frame.
            if (!IsOwnerDraw() && !m_listBox.GetSafeHwnd() && list && ::IsWindow(list) &&
                m_listBox.SubclassWindow(list)) {
                CString text;
                GetTooltipText(text);
                m_listBox.SetTooltipText(text);
                ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
            }
            return result;
        }
        case WM_SETFONT: {
            LRESULT result = COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
            MeasureTextHeights();
            // The selection field's height follows the font and is set only when it differs, such
            // as 17 for a 16-pixel font.
            if ((int)::SendMessage(m_hWnd, CB_GETITEMHEIGHT, (WPARAM)-1, 0) != m_nFontHeight + 1)
                ::SendMessage(m_hWnd, CB_SETITEMHEIGHT, (WPARAM)-1, m_nFontHeight + 1);
            return result;
        }
        default:
            break;
    }
    return COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
}

void COXCoolComboBox::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT button;
    GetDropDownButtonRect(button);
    const BOOL simple = IsSimple();
    const BOOL enabled = ::IsWindowEnabled(m_hWnd);
    const BOOL active = enabled && m_bFocusState;
    const BOOL dropped = (BOOL)::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0);
    HWND edit = ::GetDlgItem(m_hWnd, (int)kEditId);

    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A simple combo's list sits below its edit, so the painted face is cut to the edit's height
    // plus 5.
    if (simple && edit) {
        RECT er;
        ::GetWindowRect(edit, &er);
        client.bottom = client.top + (er.bottom - er.top) + 5;
    }
    RECT text = client;
    ::InflateRect(&text, -2, -2);
    RECT field = text;
    if (!::IsRectEmpty(&button))
        field.right = button.left;
    const COLORREF fieldColour = ::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    Fill(dc, field, fieldColour);

    // With no edit, the selection field is drawn here through a DRAWITEMSTRUCT built as the system
    // would build it, marked focused only while the list is closed.
    if (!edit) {
        int selection = (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = (UINT)::GetDlgCtrlID(m_hWnd);
        dis.itemID = (UINT)selection;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (::GetFocus() == m_hWnd && !dropped) ? ODS_FOCUS : 0;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc;
        // The item rectangle stops 1 pixel before the button and 3 pixels inside the other edges.
        dis.rcItem = RECT{3, 3, button.left - 1, client.bottom - 3};
        dis.itemData = (ULONG_PTR)::SendMessage(m_hWnd, CB_GETITEMDATA, (WPARAM)selection, 0);
        DrawItem(&dis);
    }

    ::ExcludeClipRect(dc, text.left, text.top, text.right, text.bottom);
    // Clipping out the text area keeps the frame painting below off the field; when inactive, the
    // frame is a flat fill with a 1-pixel strip of field colour at the left edge.
    if (!active) {
        Fill(dc, client, ::GetSysColor(simple ? COLOR_WINDOW : COLOR_BTNFACE));
        Fill(dc, RECT{client.left + 1, client.top + 2, client.left + 2, client.bottom - 2}, fieldColour);
    } else {
        // When active, the frame looks sunken: shadow lines on top and left, highlight on bottom
        // and right.
        RECT band = client;
        ::InflateRect(&band, -1, -1);
        Fill(dc, band, ::GetSysColor(COLOR_BTNFACE));
        HGDIOBJ old = ::SelectObject(dc, ComboPen(kShadow));
        Line(dc, 0, 0, client.right, 0);
        Line(dc, 0, 0, 0, client.bottom - 1);
        ::SelectObject(dc, ComboPen(kHighlight));
        ::MoveToEx(dc, 0, client.bottom - 1, nullptr);
        ::LineTo(dc, client.right - 1, client.bottom - 1);
        ::LineTo(dc, client.right - 1, client.top);
        ::SelectObject(dc, old);
    }
    ::SelectClipRgn(dc, nullptr);
    // When disabled, a highlight rectangle is drawn around the field with a hollow brush, so the
    // field's fill stays.
    if (!enabled) {
        RECT frame = text;
        ::InflateRect(&frame, 1, 1);
        HGDIOBJ oldPen = ::SelectObject(dc, ComboPen(kHighlight));
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
        ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
    }

    if (!::IsRectEmpty(&button)) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // There are three looks: an active button is filled flat, an enabled and closed one is a
        // face-filled rectangle outlined in highlight, and a disabled or dropped one is a plain
        // fill.
        if (active) {
            Fill(dc, RECT{button.left, button.top, button.right + 1, button.bottom - 1}, face);
        } else if (enabled && !dropped) {
            HBRUSH brush = ::CreateSolidBrush(face);
            HGDIOBJ oldBrush = ::SelectObject(dc, brush);
            HGDIOBJ oldPen = ::SelectObject(dc, ComboPen(kHighlight));
            ::Rectangle(dc, button.left, button.top, button.right, button.bottom);
            ::SelectObject(dc, oldPen);
            ::SelectObject(dc, oldBrush);
            ::DeleteObject(brush);
        } else {
            Fill(dc, button, face);
        }
        HGDIOBJ oldPen = ::SelectObject(dc, ComboPen(kShadow));
        // A dropped button gets shadow lines on top and left; an active one gets highlight, face
        // and shadow edges.
        if (dropped) {
            Line(dc, button.left, button.top, button.right, button.top);
            Line(dc, button.left, button.top, button.left, button.bottom);
        } else if (active) {
            ::SelectObject(dc, ComboPen(kHighlight));
            ::MoveToEx(dc, button.right, button.top, nullptr);
            ::LineTo(dc, button.left + 1, button.top);
            ::LineTo(dc, button.left + 1, button.bottom);
            ::SelectObject(dc, ComboPen(kFace));
            Line(dc, button.left, button.top, button.left, button.bottom);
            ::SelectObject(dc, ComboPen(kShadow));
            ::MoveToEx(dc, button.left, button.bottom - 1, nullptr);
            ::LineTo(dc, button.right - 1, button.bottom - 1);
            ::LineTo(dc, button.right - 1, button.top);
        }
        ::SelectObject(dc, oldPen);

        // For the button {101, 2, 118, 22}, w is 17, x1 is 106, x2 is 113 and apexX is 109; the
        // odd width of 7 makes x2 112 and base 6, so y is 11 and apexY is 14.
        const int w = button.right - button.left;
        int x1 = button.left + w / 3, x2 = button.left + 2 * w / 3 + 1;
        const int apexX = (x1 + x2) / 2;
        if ((x2 - x1) % 2 != 0)
            --x2;
        const int base = x2 - x1;
        const int y = button.top + button.bottom / 2 - base / 4 - 1;
        const int apexY = y + base / 2;
        // A dropped list moves the arrow one pixel right and down.
        const int shift = dropped ? 1 : 0;
        POINT arrow[3] = {{x1 + shift, y + shift}, {x2 + shift, y + shift}, {apexX + shift, apexY + shift}};
        // The arrow is filled and outlined in the dark shadow colour, and its brush is freed after
        // use.
        HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW));
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        oldPen = ::SelectObject(dc, ComboPen(kDark));
        ::Polygon(dc, arrow, 3);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
    }
    ::EndPaint(m_hWnd, &ps);
}
