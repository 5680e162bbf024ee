// The combo box's keys and its edit child.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ComboBoxControl.h"

namespace user::combo {

// Alt+Up, Alt+Down and F4 toggle the list: when it shows they choose the highlighted item,
// otherwise they drop it. Enter and Escape are taken only while the list shows, so a dialog gets
// them otherwise. With no selection, every moving key goes to item 0.
bool Combo::Key(UINT msg, WPARAM vk) {
    bool alt = msg == WM_SYSKEYDOWN;
    if (alt) {
        if (vk != VK_DOWN && vk != VK_UP)
            return false;
        if (m_dropped)
            CloseUp(true, m_hot);
        else
            Drop(true);
        return true;
    }
    // A page is one row less than the list shows, but at least 1. For example, 8 visible rows give
    // 7, and 1 gives 1.
    int page = std::max(1, VisibleRows() - 1);
    int cur = m_sel;
    switch (vk) {
        case VK_F4:
            if (m_dropped)
                CloseUp(true, m_hot);
            else
                Drop(true);
            return true;
        case VK_RETURN:
            if (!m_dropped)
                return false;
            CloseUp(true, m_hot);
            return true;
        case VK_ESCAPE:
            if (!m_dropped)
                return false;
            CloseUp(false, -1);
            return true;
        case VK_DOWN:
            if (m_extendedUI && !m_dropped) {
                Drop(true);
                return true;
            }
            KeySelect(cur < 0 ? 0 : cur + 1);
            return true;
        case VK_UP:
            KeySelect(cur < 0 ? 0 : cur - 1);
            return true;
        case VK_NEXT:
            KeySelect(cur < 0 ? 0 : cur + page);
            return true;
        case VK_PRIOR:
            KeySelect(cur < 0 ? 0 : cur - page);
            return true;
        case VK_HOME:
            // Home and End stay with the edit, which uses them for its caret.
            if (m_edit)
                return false;
            KeySelect(0);
            return true;
        case VK_END:
            if (m_edit)
                return false;
            KeySelect((int)m_items.size() - 1);
            return true;
        default:
            return false;
    }
}

LRESULT Combo::EditHook(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    // The Combo object is found through the edit's parent window. When it is missing, the edit
    // falls back to DefWindowProc.
    Combo* self = reinterpret_cast<Combo*>(GetWindowLongPtr(combo, 0));
    WNDPROC original = self ? self->m_editProc : nullptr;
    if (!self || !original)
        return DefWindowProc(edit, msg, wParam, lParam);
    switch (msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // The combo counts as busy while it handles the key, as in its own procedure.
            ++self->m_depth;
            bool handled = self->Key(msg, wParam);
            // If the combo was destroyed during Key and this is the outermost call, the object is
            // deleted here. After that, only the local copy of the edit's procedure is used. A key
            // the combo did not handle is still passed to the edit.
            bool dead = --self->m_depth == 0 && self->m_dead;
            if (dead)
                delete self;
            if (handled || dead)
                return dead && !handled ? CallWindowProc(original, edit, msg, wParam, lParam) : 0;
            break;
        }
        case WM_CHAR:
            // Enter and Escape close a dropped list; their characters go nowhere.
            if ((wParam == '\r' || wParam == 27) && self->m_dropped)
                return 0;
            break;
        case WM_GETDLGCODE:
            // While the list shows, the edit asks for all keys, so the dialog does not take Enter
            // or Escape away from the combo.
            return CallWindowProc(original, edit, msg, wParam, lParam) |
                   (self->m_dropped ? DLGC_WANTALLKEYS : 0);
        default:
            break;
    }
    return CallWindowProc(original, edit, msg, wParam, lParam);
}

void Combo::OnEditCommand(WORD code) {
    switch (code) {
        case EN_UPDATE:
            // While m_settingEdit is set, changes the combo makes itself send no notifications.
            if (!m_settingEdit)
                Command(CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            if (m_settingEdit)
                break;
            // While the list shows, the first item starting with the typed text is highlighted.
            if (m_dropped) {
                // This is a prefix match from the first item. It moves both the selection and the
                // highlight without sending CBN_SELCHANGE.
                int i = Find(-1, GetWindowTextString(m_edit), false);
                if (i >= 0) {
                    m_sel = m_hot = i;
                    EnsureListShows(i);
                    InvalidateRect(m_list, nullptr, FALSE);
                }
            }
            Command(CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS:
            Command(CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            // A focus move from the edit to the combo window itself is not a loss. The IsWindow
            // check covers a parent that destroys the combo during CloseUp's notifications.
            if (GetFocus() != m_h) {
                CloseUp(false, -1);
                if (IsWindow(m_h))
                    Command(CBN_KILLFOCUS);
            }
            break;
        default:
            break;
    }
}
}  // namespace user::combo
