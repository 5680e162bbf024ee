// The combo box's field: geometry, painting, creation, and its window and input messages.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ComboBoxControl.h"

namespace user::combo {

// The drop-down button sits at the right, inside the 2-pixel sunken frame: one scroll-bar width
// wide and as high as the field less the frame. The max(0, …) keeps a combo narrower than the
// button from giving negative coordinates. For example, a client 120 wide with SM_CXVSCROLL 16
// gives left 102 and right 118. CBS_SIMPLE has no button, so it gets an empty rectangle.
RECT Combo::ButtonRect() const {
    RECT rc;
    GetClientRect(m_h, &rc);
    if (Kind() == CBS_SIMPLE)
        return RECT{0, 0, 0, 0};
    int w = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{std::max<LONG>(0, rc.right - 2 - w), 2, std::max<LONG>(0, rc.right - 2), m_fieldHeight - 2};
}

// The field lies inside the 2-pixel frame and ends where the button starts; CBS_SIMPLE takes the
// whole width. Its bottom follows m_fieldHeight, not the client height, so a taller simple combo
// still has a field of the field's height.
RECT Combo::FieldRect() const {
    RECT rc;
    GetClientRect(m_h, &rc);
    RECT b = ButtonRect();
    return RECT{2, 2, Kind() == CBS_SIMPLE ? rc.right - 2 : b.left, m_fieldHeight - 2};
}

// Call this before anything that reads m_fieldHeight. For example, a tmHeight of 13 gives an item
// height of 13 and a field height of 13 + 2 + kFieldFrame = 21.
void Combo::Measure() {
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, user::ControlFont(m_h));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    m_itemHeight = tm.tmHeight;
    m_fieldHeight = m_itemHeight + 2 + kFieldFrame;
}

// SetWindowPos below sends WM_SIZE, which calls back here; m_sizing makes that nested call return
// at once. A CBS_SIMPLE combo keeps whatever height it is given.
void Combo::KeepFieldHeight() {
    if (m_sizing || Kind() == CBS_SIMPLE)
        return;
    RECT wr;
    GetWindowRect(m_h, &wr);
    int height = wr.bottom - wr.top;
    if (height == m_fieldHeight) {
        m_keptHeight = height;
        return;
    }
    // A height other than the field's is the dropped height; the window itself stays the field's. The
    // field's own earlier height (a font changed it since) is not one.
    if (height > m_fieldHeight && height != m_keptHeight)
        m_droppedHeight = height;
    m_keptHeight = m_fieldHeight;
    // For example, if a font change shrinks the field from 21 to 17, the window is still 21 high.
    // Because 21 equals m_keptHeight, m_droppedHeight keeps its value and the window goes to 17.
    m_sizing = true;
    SetWindowPos(m_h, nullptr, 0, 0, wr.right - wr.left, m_fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_sizing = false;
}

// The order matters: Measure must come first, because the dropped height, KeepFieldHeight and
// FieldRect all read m_fieldHeight. The height the window was created with, never less than the
// field, becomes the height the drop-down may take.
void Combo::Create(const CREATESTRUCT* cs) {
    Measure();
    m_droppedHeight = std::max(cs->cy, m_fieldHeight);
    KeepFieldHeight();
    if (HasEdit()) {
        RECT f = FieldRect();
        DWORD style = WS_CHILD | WS_VISIBLE | ((Style() & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
        if (Style() & CBS_UPPERCASE)
            style |= ES_UPPERCASE;
        if (Style() & CBS_LOWERCASE)
            style |= ES_LOWERCASE;
        // The edit lies one pixel inside the field on each side, the same inset WM_SIZE uses when
        // it moves the edit.
        m_edit = CreateWindowEx(0, WC_EDIT, "", style, f.left + 1, f.top + 1, f.right - f.left - 2,
                                f.bottom - f.top - 2, m_h, (HMENU)(UINT_PTR)kEditId, nullptr, nullptr);
        if (m_edit) {
            // The edit's own procedure is saved before it is replaced, so EditHook can pass on
            // every message it does not take.
            m_editProc = (WNDPROC)GetWindowLongPtr(m_edit, GWLP_WNDPROC);
            SetWindowLongPtr(m_edit, GWLP_WNDPROC, (LONG_PTR)&Combo::EditHook);
        }
    }
    if (Kind() != CBS_SIMPLE)
        MakeList();
}

// Only the field's height is framed, even when a simple combo's window is taller. A disabled combo
// is always filled with the face colour. Otherwise it uses the parent's WM_CTLCOLOREDIT brush, or
// the window colour when the parent gives none.
void Combo::Paint(HDC dc) {
    RECT rc;
    GetClientRect(m_h, &rc);
    RECT frame{0, 0, rc.right, std::min<LONG>(rc.bottom, m_fieldHeight)};
    bool enabled = IsWindowEnabled(m_h);
    HBRUSH field = ControlColor(m_h, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &frame,
             enabled ? (field ? field : GetSysColorBrush(COLOR_WINDOW)) : GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    if (Kind() != CBS_SIMPLE)
        user::DrawArrowButton(dc, ButtonRect(), user::kArrowDown, false, enabled);
    // With an edit child, the edit draws the text itself, so only the frame and the button are
    // painted here.
    if (HasEdit())
        return;
    RECT f = FieldRect();
    InflateRect(&f, -1, -1);
    // While the list shows, the field is not drawn as focused, even if it has the focus.
    bool focused = GetFocus() == m_h && !m_dropped;
    if (focused)
        FillRect(dc, &f, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (m_sel >= 0 && m_sel < (int)m_items.size()) {
        HGDIOBJ old = SelectObject(dc, user::ControlFont(m_h));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled  ? COLOR_GRAYTEXT
                                     : focused ? COLOR_HIGHLIGHTTEXT
                                               : COLOR_WINDOWTEXT));
        RECT t{f.left + 2, f.top, f.right - 1, f.bottom};
        const std::string& s = m_items[(size_t)m_sel].text;
        // DT_NOPREFIX shows an item's '&' as it is, instead of as an underline.
        DrawText(dc, s.c_str(), (int)s.size(), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    if (focused)
        DrawFocusRect(dc, &f);
}

LRESULT Combo::Info(COMBOBOXINFO* info) const {
    // A null pointer gives FALSE and fills nothing.
    if (!info)
        return FALSE;
    info->rcItem = FieldRect();
    if (m_edit)
        InflateRect(&info->rcItem, -1, -1);  // where the edit lies
    info->rcButton = ButtonRect();
    info->stateButton = Kind() == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE : m_dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = m_h;
    info->hwndItem = m_edit;
    info->hwndList = m_list;
    return TRUE;
}
std::optional<LRESULT> Combo::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            Create(reinterpret_cast<CREATESTRUCT*>(lParam));
            return 0;
        case WM_DESTROY:
            if (IsWindow(m_list))
                DestroyWindow(m_list);
            m_list = nullptr;
            return 0;
        case WM_NCCREATE:
            // The scroll bar style is the list's: the combo itself keeps no bar.
            if (reinterpret_cast<CREATESTRUCT*>(lParam)->style & WS_VSCROLL) {
                m_listScroll = true;
                SetWindowLongPtr(m_h, GWL_STYLE, (LONG_PTR)(Style() & ~WS_VSCROLL));
            }
            return std::nullopt;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // From the edit child or the drop-down list: the parent answers, as for the combo box itself.
            if (HWND parent = GetParent(m_h))
                if (LRESULT brush = SendMessage(parent, msg, wParam, lParam))
                    return brush;
            return DefWindowProc(m_h, msg, wParam, lParam);
        case WM_SIZE:
            // The window is brought back to the field height first, so the edit is placed in the
            // final field.
            KeepFieldHeight();
            if (m_edit) {
                RECT f = FieldRect();
                MoveWindow(m_edit, f.left + 1, f.top + 1, f.right - f.left - 2, f.bottom - f.top - 2, TRUE);
            }
            InvalidateRect(m_h, nullptr, FALSE);
            return 0;
        case WM_SETFONT:
            m_font = (HFONT)wParam;
            Measure();
            if (m_edit)
                SendMessage(m_edit, WM_SETFONT, wParam, lParam);
            KeepFieldHeight();
            // KeepFieldHeight resizes only when the height differs, and never for CBS_SIMPLE. This
            // explicit WM_SIZE makes sure the edit moves to the new field and the combo repaints
            // in every case.
            SendMessage(m_h, WM_SIZE, 0, 0);
            return 0;
        case WM_ENABLE:
            if (m_edit)
                EnableWindow(m_edit, (BOOL)wParam);
            // Disabling the combo closes a dropped list as dismissed.
            if (!wParam)
                CloseUp(false, -1);
            InvalidateRect(m_h, nullptr, FALSE);
            return 0;
        case WM_COMMAND:
            if ((HWND)lParam == m_edit && m_edit)
                OnEditCommand(HIWORD(wParam));
            return 0;
        case WM_GETDLGCODE:
            // While the list shows, all keys are wanted, so Enter and Escape reach the combo to
            // close the list instead of going to the dialog's buttons.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETTEXT:
            if (m_edit) {
                SetEditText(lParam ? reinterpret_cast<LPCTSTR>(lParam) : "", false);
                return TRUE;
            }
            {
                // Without an edit, the text must exactly match an existing item; otherwise the
                // selection stays and CB_ERR is returned.
                int i = Find(-1, reinterpret_cast<LPCTSTR>(lParam), true);
                if (i < 0)
                    return CB_ERR;
                Select(i);
                return TRUE;
            }
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH: {
            std::string text = m_edit ? std::string(GetWindowTextString(m_edit))
                               : (m_sel >= 0 && m_sel < (int)m_items.size()) ? m_items[(size_t)m_sel].text
                                                                             : std::string();
            if (msg == WM_GETTEXTLENGTH)
                return (LRESULT)text.size();
            // wParam is the buffer size including the terminator, so the text is cut to fit. For
            // example, "Apple" with wParam 4 copies "App" and a NUL and returns 3. A null buffer
            // or a zero size writes nothing and returns 0.
            if (!lParam || wParam == 0)
                return 0;
            size_t n = std::min(text.size(), (size_t)wParam - 1);
            text.copy(reinterpret_cast<char*>(lParam), n);
            reinterpret_cast<char*>(lParam)[n] = 0;
            return (LRESULT)n;
        }
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_CLEAR:
            return m_edit ? SendMessage(m_edit, msg, wParam, lParam) : 0;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> Combo::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETFOCUS:
            // The focus passes on to the edit with all of its text selected. CBN_SETFOCUS then
            // comes from the edit's EN_SETFOCUS through OnEditCommand, not from here.
            if (m_edit) {
                SetFocus(m_edit);
                SendMessage(m_edit, EM_SETSEL, 0, -1);
                return 0;
            }
            InvalidateRect(m_h, nullptr, FALSE);
            Command(CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A focus move into the combo's own edit is not a loss. Otherwise the list closes as
            // dismissed. The parent may destroy the combo while CloseUp notifies it, so IsWindow
            // is checked first.
            if (m_edit && (HWND)wParam == m_edit)
                return 0;
            InvalidateRect(m_h, nullptr, FALSE);
            CloseUp(false, -1);
            if (IsWindow(m_h))
                Command(CBN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT b = ButtonRect();
            if (!FocusInside())
                SetFocus(m_edit ? m_edit : m_h);
            // A drop-down list toggles on a click anywhere; the other kinds toggle only on the
            // button. A simple combo's button rectangle is empty, so it never drops.
            if (Kind() == CBS_DROPDOWNLIST || PtInRect(&b, p))
                Drop(!m_dropped);
            return 0;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (Key(msg, wParam))
                return 0;
            return std::nullopt;
        case WM_CHAR:
            if (!m_edit && wParam >= ' ') {
                // A letter selects the next item starting with it.
                char s[2] = {(char)wParam, 0};
                int i = Find(m_sel, s, false);
                if (i >= 0)
                    KeySelect(i);
                return 0;
            }
            return std::nullopt;
        case WM_MOUSEWHEEL:
            if (!m_dropped && !m_items.empty())
                KeySelect(m_sel - (int)(short)HIWORD(wParam) / 120);
            return 0;
        default:
            return std::nullopt;
    }
}

LRESULT Combo::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (Combo::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kWindow[] = {&Combo::WindowMessage, &Combo::InputMessage};
    static constexpr Handler kCombo[] = {&Combo::ItemMessage, &Combo::SettingMessage};
    // CB_ requests and the list's close-up message go to the item and setting groups; every other
    // message goes to the window and input groups. The first group that answers wins, and Default
    // takes what none answer.
    bool request = (msg >= CB_GETEDITSEL && msg <= CB_GETCOMBOBOXINFO) || msg == kCloseUpMessage;
    for (Handler h : request ? std::span<const Handler>(kCombo) : std::span<const Handler>(kWindow))
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}
}  // namespace user::combo

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    // The result is the combo's answer to CB_GETCOMBOBOXINFO, as a BOOL.
    return (BOOL)SendMessage(combo, CB_GETCOMBOBOXINFO, 0, (LPARAM)info);
}

void user::RegisterComboBoxClass() {
    RegisterControlClass(WC_COMBOBOX, user::ControlWindowProc<user::combo::Combo>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC);
    RegisterControlClass(WC_COMBOLBOX, user::ControlWindowProc<user::combo::ComboList>,
                         CS_DBLCLKS | CS_SAVEBITS);
}
