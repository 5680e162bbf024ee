// The list box's messages: a short dispatch over the message groups.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/controls/ListBoxControl.h"

namespace user::listbox {

// Handles creation, sizing, font, teardown, background and focus, and returns nullopt for every
// other message so Proc can offer it to the next group.
std::optional<LRESULT> ListBox::WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            // Fixed-height owner-draw lists, and owner-draw multicolumn lists, ask the parent once
            // for a shared row height. The struct is pre-filled with DefaultHeight, so a parent
            // that ignores WM_MEASUREITEM leaves that value in place.
            if ((Style() & LBS_OWNERDRAWFIXED) || (Style() & LBS_MULTICOLUMN && OwnerDraw())) {
                MEASUREITEMSTRUCT mis{};
                mis.CtlType = ODT_LISTBOX;
                mis.CtlID = (UINT)GetDlgCtrlID(m_h);
                mis.itemHeight = (UINT)DefaultHeight();
                if (HWND parent = GetParent(m_h))
                    SendMessage(parent, WM_MEASUREITEM, mis.CtlID, (LPARAM)&mis);
                // Clamped to at least 1, because m_itemHeight 0 means "not measured yet". For
                // example, a parent that writes itemHeight 0 ends up with a stored height of 1.
                m_itemHeight = std::max(1, (int)mis.itemHeight);
            }
            // Runs after the height is settled. It runs again on WM_SIZE and WM_SETFONT, since the
            // client size and the font both change how many whole rows fit.
            FitWholeRows();
            return 0;
        case WM_SIZE:
            FitWholeRows();
            // The message still reaches Default after the refit.
            return Default(msg, wParam, lParam);
        case WM_SETFONT:
            // Default runs first so the new font is in place before FitWholeRows measures with it;
            // reversing the two would fit rows to the old font.
            Default(msg, wParam, lParam);
            FitWholeRows();
            return 0;
        case WM_DESTROY:
            // Items are handed to SendDelete from last to first while they still exist in m_items;
            // the vector is cleared only afterwards.
            for (int i = Count() - 1; i >= 0; --i)
                SendDelete(i);
            m_items.clear();
            return 0;
        case WM_GETDLGCODE:
            // Asking for arrows and characters keeps the dialog manager from taking the arrow keys
            // for navigation between controls.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(m_h, &client);
            // Fills with the brush the parent returns for WM_CTLCOLORLISTBOX. When no brush comes
            // back nothing is filled, yet TRUE still reports the background as erased.
            if (HBRUSH brush = user::ControlColor(m_h, (HDC)wParam, WM_CTLCOLORLISTBOX))
                FillRect((HDC)wParam, &client, brush);
            return TRUE;
        }
        case WM_SETFOCUS:
            // The whole client is repainted so focus-dependent drawing updates; the parent hears
            // LBN_SETFOCUS only under LBS_NOTIFY.
            Redraw();
            NotifyParent(LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Redraw();
            NotifyParent(LBN_KILLFOCUS);
            return 0;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> ListBox::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEWHEEL: {
            // Only the sign of the wheel delta counts: any forward turn moves the top up three
            // rows and any backward turn down three. For example, delta 120 from top 10 gives
            // SetTop(7), and delta -240 gives SetTop(13), not 16.
            short delta = (short)HIWORD(wParam);
            SetTop(m_top + (delta > 0 ? -3 : 3));
            return 0;
        }
        case WM_VSCROLL: {
            int target = m_top;
            // ScrollTarget derives the new top from the scroll code, with a line step of 1, a page
            // of RowsPerColumn and a last row of Count()-1. A non-null lParam means a scroll bar
            // control sent the message (SB_CTL); otherwise the window's own bar is used. The top
            // changes only when a target is reported.
            if (ScrollTarget(LOWORD(wParam), m_top, 1, RowsPerColumn(), Count() - 1, (HWND)lParam, target,
                             lParam ? SB_CTL : SB_VERT))
                SetTop(target);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(m_h);
            // Coordinates are cast through short so points left of or above the client stay
            // negative; ItemAt returns a negative value off the items.
            int index = ItemAt(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
            if (index >= 0)
                Select(index, true);
            // A double click selects through the same path as a single click, and LBN_DBLCLK is
            // sent only when it lands on an item.
            if (msg == WM_LBUTTONDBLCLK && index >= 0)
                NotifyParent(LBN_DBLCLK);
            return 0;
        }
        case WM_KEYDOWN: {
            // Down and Up clamp at the last and first rows, Home and End jump there, and other
            // keys are swallowed with 0. For example, with 5 items and m_caret -1, Down gives next
            // 0. With no items, next becomes -1 or 0 and Valid rejects it.
            int next = m_caret;
            if (wParam == VK_DOWN)
                next = std::min(Count() - 1, m_caret + 1);
            else if (wParam == VK_UP)
                next = std::max(0, m_caret - 1);
            else if (wParam == VK_HOME)
                next = 0;
            else if (wParam == VK_END)
                next = Count() - 1;
            else
                return 0;
            if (Valid(next) && next != m_caret) {
                // In multi-selection lists the arrows move only the caret and leave the selection
                // as it is; single-selection lists select the row and notify.
                if (MultiSel()) {
                    m_caret = next;
                    Redraw();
                } else {
                    Select(next, true);
                }
                // Scrolls only when the caret moves above the top row; moving below the last
                // visible row does not scroll here.
                if (next < m_top)
                    SetTop(next);
            }
            return 0;
        }
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> ListBox::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LB_ADDSTRING:
            // Index -1 and the sorted flag leave the position to Insert.
            return Insert(-1, lParam, true);
        case LB_INSERTSTRING:
            // A negative index appends, and an index past the end is clamped to it. For example,
            // with Count 3, wParam 10 and wParam -1 both insert at 3.
            return Insert((int)wParam < 0 ? Count() : std::min((int)wParam, Count()), lParam, false);
        case LB_DELETESTRING:
            return Delete((int)wParam);
        case LB_RESETCONTENT:
            Reset();
            return 0;
        case LB_GETCOUNT:
            return Count();
        case LB_GETTEXTLEN:
            if (!Valid((int)wParam))
                return LB_ERR;
            // Without strings (owner-draw without LBS_HASSTRINGS) the "text" is the item's data
            // value, so its length is sizeof(ULONG_PTR) bytes.
            return HasStrings() ? (LRESULT)m_items[wParam].text.size() : (LRESULT)sizeof(ULONG_PTR);
        case LB_GETTEXT: {
            if (!Valid((int)wParam) || !lParam)
                return LB_ERR;
            if (!HasStrings()) {
                std::memcpy(reinterpret_cast<void*>(lParam), &m_items[wParam].data, sizeof(ULONG_PTR));
                return sizeof(ULONG_PTR);
            }
            const std::string& s = m_items[wParam].text;
            // Copies the text and its NUL. No buffer size is passed, so the caller's buffer must
            // hold LB_GETTEXTLEN + 1 bytes.
            std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
            return (LRESULT)s.size();
        }
        case LB_GETITEMDATA:
            return Valid((int)wParam) ? (LRESULT)m_items[wParam].data : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid((int)wParam))
                return LB_ERR;
            m_items[wParam].data = (ULONG_PTR)lParam;
            return 0;
        case LB_FINDSTRINGEXACT:
            return FindExact((int)wParam, lParam, false);
        case LB_FINDSTRING:
            return FindExact((int)wParam, lParam, true);
        case LB_SELECTSTRING: {
            // Uses a prefix search starting from wParam. The found item is selected without
            // notification, and only in single-selection lists; multi-selection lists just get the
            // index back.
            int found = FindExact((int)wParam, lParam, true);
            if (found >= 0 && !MultiSel())
                Select(found, false);
            return found;
        }
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> ListBox::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        // Single-selection lists keep one index in m_cursel. An out-of-range index, such as -1,
        // clears that selection and leaves the caret alone, and the reply is then LB_ERR.
        case LB_SETCURSEL:
            if (MultiSel())
                return LB_ERR;
            m_cursel = Valid((int)wParam) ? (int)wParam : -1;
            if (m_cursel >= 0)
                m_caret = m_cursel;
            Redraw();
            return m_cursel >= 0 ? m_cursel : LB_ERR;
        case LB_GETCURSEL:
            // Multi-selection lists keep a flag per item instead of an index, so the caret stands
            // in for the current selection here.
            return MultiSel() ? m_caret : m_cursel;
        case LB_GETSEL:
            if (!Valid((int)wParam))
                return LB_ERR;
            return MultiSel() ? m_items[wParam].selected : (int)wParam == m_cursel;
        case LB_SETSEL: {
            if (!MultiSel())
                return LB_ERR;
            int index = (int)lParam;
            // Index -1 sets or clears every item and leaves the caret alone; a single valid index
            // also moves the caret to that item.
            if (index == -1) {
                for (Item& item : m_items)
                    item.selected = wParam != 0;
            } else if (Valid(index)) {
                m_items[(size_t)index].selected = wParam != 0;
                m_caret = index;
            } else {
                return LB_ERR;
            }
            Redraw();
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!MultiSel())
                return LB_ERR;
            return std::count_if(m_items.begin(), m_items.end(), [](const Item& i) { return i.selected; });
        }
        case LB_SETCARETINDEX:
            if (!Valid((int)wParam))
                return LB_ERR;
            m_caret = (int)wParam;
            Redraw();
            return 0;
        case LB_GETCARETINDEX:
            // When no caret has been set, 0 is reported if there are items, and LB_ERR if the list
            // is empty.
            return m_caret >= 0 ? m_caret : (Count() ? 0 : LB_ERR);
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> ListBox::ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case LB_GETTOPINDEX:
            return m_top;
        case LB_SETTOPINDEX:
            // With an empty list any index is passed through to SetTop; otherwise the index must
            // name an item.
            if (Count() && !Valid((int)wParam))
                return LB_ERR;
            SetTop((int)wParam);
            return 0;
        case LB_SETITEMHEIGHT: {
            // The height comes from the low word and must be 1 to 255. Variable lists store it on
            // the one item; other lists change the shared height and refit the rows.
            int height = LOWORD(lParam);
            if (height < 1 || height > 255)
                return LB_ERR;
            if (Variable()) {
                if (!Valid((int)wParam))
                    return LB_ERR;
                m_items[wParam].height = height;
            } else {
                m_itemHeight = height;
                FitWholeRows();
            }
            Redraw();
            return 0;
        }
        case LB_GETITEMHEIGHT:
            if (Variable())
                return Valid((int)wParam) ? m_items[wParam].height : LB_ERR;
            return DefaultHeight();
        case LB_GETITEMRECT: {
            // Index 0 of an empty list is still accepted, so ItemRect is asked for the first row's
            // rectangle.
            if (!lParam || (!Valid((int)wParam) && !(wParam == 0 && Count() == 0)))
                return LB_ERR;
            *reinterpret_cast<RECT*>(lParam) = ItemRect((int)wParam);
            return 0;
        }
        case LB_GETHORIZONTALEXTENT:
            return m_extent;
        case LB_SETHORIZONTALEXTENT:
            m_extent = (int)wParam;
            Redraw();
            return 0;
        case LB_SETCOLUMNWIDTH:
            m_columnWidth = (int)wParam;
            Redraw();
            return 0;
        case LB_ITEMFROMPOINT: {
            int index = ItemAt(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)});
            // Inside an item, the index is returned with a high word of 0. Outside, the last index
            // (0 when empty) is returned with a high word of 1; for example, 4 items and a point
            // below them give MAKELONG(3, 1).
            return index >= 0 ? MAKELONG(index, 0) : MAKELONG(std::max(0, Count() - 1), 1);
        }
        default:
            return std::nullopt;
    }
}

LRESULT ListBox::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (ListBox::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kGroups[] = {&ListBox::WindowMessage, &ListBox::InputMessage,
                                          &ListBox::ItemMessage, &ListBox::SelectionMessage,
                                          &ListBox::ViewMessage};
    // Each group is tried in the table's order, and the first engaged answer is returned; when
    // every group yields nullopt, Default handles the message.
    for (Handler h : kGroups)
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}
}  // namespace user::listbox

namespace user {
void RegisterListBoxClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, and with it LBN_DBLCLK, to arrive at all.
    RegisterControlClass(WC_LISTBOX, user::ControlWindowProc<listbox::ListBox>, CS_DBLCLKS | CS_PARENTDC);
}
}  // namespace user
