// The combo box's items and its CB_ requests.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/ComboBoxControl.h"

namespace user::combo {

// Compares only the first prefix.size() bytes after ASCII lowering, so an empty prefix matches any
// text and a prefix longer than the text never matches; "Apple" starts with "aP".
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (AsciiLower(text[i]) != AsciiLower(prefix[i]))
            return false;
    return true;
}

// Returns the difference of the first unequal lowered bytes, read as unsigned, or else the length
// difference, so a text sorts after its own prefix: "ab" against "ABc" gives 2 - 3 = -1.
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = (unsigned char)AsciiLower(a[i]) - (unsigned char)AsciiLower(b[i]);
        if (d)
            return d;
    }
    return (int)a.size() - (int)b.size();
}

// Returns the index of the first match or CB_ERR, which is also returned for a null text or an
// empty list; exact needs the whole text to be equal ignoring ASCII case, otherwise the item only
// has to begin with it.
int Combo::Find(int start, LPCTSTR text, bool exact) const {
    int n = (int)m_items.size();
    if (!text || n == 0)
        return CB_ERR;
    std::string want = text;
    // The search starts after `start` and wraps round to it; -1 searches from the first item.
    int from = (start < -1 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        // With 5 items and start 3, `from` is 4 and the items are checked in the order 4, 0, 1, 2,
        // 3, so the start item is checked last; a start outside -1..n-1 checks from item 0.
        int i = (from + k) % n;
        const std::string& s = m_items[(size_t)i].text;
        if (exact ? CompareNoCase(s, want) == 0 : StartsWithNoCase(s, want))
            return i;
    }
    return CB_ERR;
}

void Combo::SetEditText(const std::string& text, bool selectAll) {
    if (!m_edit)
        return;
    // The flag is true only while SetWindowText runs, marking the edit's text change as one made
    // by the combo itself.
    m_settingEdit = true;
    SetWindowText(m_edit, text.c_str());
    m_settingEdit = false;
    // The whole text is selected only when asked, as a typed caret position would otherwise be
    // lost.
    if (selectAll)
        SendMessage(m_edit, EM_SETSEL, 0, -1);
}

// Any index outside the items, -1 included, clears the selection; the hot item follows the
// selection, the edit shows the item's text (or none) and is fully selected only while the focus
// is inside, and the list scrolls to the item. No notification is sent here; callers such as
// KeySelect send CBN_SELCHANGE.
void Combo::Select(int index) {
    m_sel = (index >= 0 && index < (int)m_items.size()) ? index : -1;
    m_hot = m_sel;
    if (m_edit)
        SetEditText(m_sel >= 0 ? m_items[(size_t)m_sel].text : "", FocusInside());
    if (m_list) {
        EnsureListShows(m_sel);
        InvalidateRect(m_list, nullptr, FALSE);
    }
    InvalidateRect(m_h, nullptr, FALSE);
}

void Combo::KeySelect(int index) {
    if (m_items.empty())
        return;
    // Keys that go past either end stop at the first or last item; reaching the item already
    // selected changes nothing and sends nothing.
    index = std::clamp(index, 0, (int)m_items.size() - 1);
    if (index == m_sel)
        return;
    Select(index);
    Command(CBN_SELCHANGE);
}

// Handles the messages that read or change the items and the selection; it returns std::nullopt
// for any other message.
std::optional<LRESULT> Combo::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            ComboItem item;
            item.text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
            int at;
            // upper_bound puts a new item after all items equal to it, so equal texts keep the
            // order they were added in: adding "B" to "a", "b", "b", "c" inserts it at 3.
            if (msg == CB_ADDSTRING && (Style() & CBS_SORT)) {
                at = (int)(std::upper_bound(m_items.begin(), m_items.end(), item,
                                            [](const ComboItem& a, const ComboItem& b) {
                                                return CompareNoCase(a.text, b.text) < 0;
                                            }) -
                           m_items.begin());
            } else if (msg == CB_ADDSTRING || (int)wParam < 0) {
                // An insert at exactly the count is accepted below as an append; only an index
                // past it fails.
                at = (int)m_items.size();
            } else if ((int)wParam > (int)m_items.size()) {
                return CB_ERR;
            } else {
                at = (int)wParam;
            }
            m_items.insert(m_items.begin() + at, item);
            // The selection moves with its item: with the selection at 2, an insert at 2 or before
            // makes it 3.
            if (m_sel >= at)
                ++m_sel;
            if (m_list)
                InvalidateRect(m_list, nullptr, FALSE);
            return at;
        }
        case CB_DELETESTRING: {
            int i = (int)wParam;
            if (i < 0 || i >= (int)m_items.size())
                return CB_ERR;
            m_items.erase(m_items.begin() + i);
            // Deleting the selected item clears the selection through Select, which also empties
            // the edit; deleting an earlier item shifts the selection down by one. The result is
            // the number of items left.
            if (m_sel == i)
                Select(-1);
            else if (m_sel > i)
                --m_sel;
            if (m_list)
                InvalidateRect(m_list, nullptr, FALSE);
            InvalidateRect(m_h, nullptr, FALSE);
            return (LRESULT)m_items.size();
        }
        case CB_RESETCONTENT:
            m_items.clear();
            // No items remain, so the list scrolls back to the start; Select(-1) does not scroll
            // the list itself.
            m_top = 0;
            Select(-1);
            return CB_OKAY;
        case CB_GETCOUNT:
            return (LRESULT)m_items.size();
        case CB_GETCURSEL:
            return m_sel;
        case CB_SETCURSEL: {
            int i = (int)wParam;
            // An index out of range, -1 included, clears the selection yet still answers CB_ERR.
            if (i < 0 || i >= (int)m_items.size()) {
                Select(-1);
                return CB_ERR;
            }
            Select(i);
            if (!m_dropped)
                SetTop(i);  // the list opens with it first
            return i;
        }
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN: {
            int i = (int)wParam;
            if (i < 0 || i >= (int)m_items.size())
                return CB_ERR;
            const std::string& s = m_items[(size_t)i].text;
            // CB_GETLBTEXT writes the text and a terminating zero into the caller's buffer, which
            // must hold size + 1 bytes; both messages answer the length without the zero.
            if (msg == CB_GETLBTEXT && lParam) {
                s.copy(reinterpret_cast<char*>(lParam), s.size());
                reinterpret_cast<char*>(lParam)[s.size()] = 0;
            }
            return (LRESULT)s.size();
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return Find((int)wParam, reinterpret_cast<LPCTSTR>(lParam), msg == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            // A prefix search, as CB_FINDSTRING does; a match is selected without CBN_SELCHANGE,
            // and no match answers CB_ERR with the selection kept.
            int i = Find((int)wParam, reinterpret_cast<LPCTSTR>(lParam), false);
            if (i >= 0)
                Select(i);
            return i;
        }
        case CB_GETITEMDATA:
            // wParam is tested as an int, so a value that reads as negative is refused before it
            // indexes the items.
            if ((int)wParam < 0 || (int)wParam >= (int)m_items.size())
                return CB_ERR;
            return m_items[wParam].data;
        case CB_SETITEMDATA:
            if ((int)wParam < 0 || (int)wParam >= (int)m_items.size())
                return CB_ERR;
            m_items[wParam].data = lParam;
            return CB_OKAY;
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> Combo::SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case CB_SHOWDROPDOWN:
            Drop(wParam != 0);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return m_dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out)
                return CB_ERR;
            GetWindowRect(m_h, out);
            // The reported rectangle starts at the combo's top-left, is at least as wide as the
            // combo, is widened to m_droppedWidth, and is m_droppedHeight tall, field included.
            out->right = std::max<LONG>(out->right, out->left + m_droppedWidth);
            out->bottom = out->top + m_droppedHeight;
            return CB_OKAY;
        }
        case CB_SETITEMHEIGHT:
            // Heights of 1 to 255 are taken. wParam -1 sets the field: lParam 16 stores 16 +
            // kFieldFrame, which CB_GETITEMHEIGHT -1 gives back as 16, and the WM_SIZE lays the
            // combo out for the new height; any other wParam sets the list items' height.
            if ((int)lParam <= 0 || (int)lParam > 255)
                return CB_ERR;
            if ((int)wParam == -1) {
                m_fieldHeight = (int)lParam + kFieldFrame;
                KeepFieldHeight();
                SendMessage(m_h, WM_SIZE, 0, 0);
            } else {
                m_itemHeight = (int)lParam;
            }
            return CB_OKAY;
        case CB_GETITEMHEIGHT:
            return (int)wParam == -1 ? m_fieldHeight - kFieldFrame : m_itemHeight;
        case CB_SETEXTENDEDUI:
            m_extendedUI = wParam != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI:
            return m_extendedUI;
        case CB_GETTOPINDEX:
            return m_top;
        case CB_SETTOPINDEX:
            if ((int)wParam < 0 || (int)wParam >= (int)m_items.size())
                return CB_ERR;
            SetTop((int)wParam);
            return CB_OKAY;
        case CB_GETHORIZONTALEXTENT:
            return m_hExtent;
        case CB_SETHORIZONTALEXTENT:
            m_hExtent = (int)wParam;
            return 0;
        case CB_GETDROPPEDWIDTH: {
            RECT wr;
            GetWindowRect(m_h, &wr);
            // The answer is never narrower than the combo window at the moment.
            return std::max<int>(m_droppedWidth, wr.right - wr.left);
        }
        case CB_SETDROPPEDWIDTH:
            m_droppedWidth = std::max(0, (int)wParam);
            return std::max<int>(m_droppedWidth, 0);
        case CB_LIMITTEXT:
            if (m_edit)
                SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            return m_edit ? SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            if (!m_edit)
                return CB_ERR;
            // The start and end are packed into the low and high words and sign-extended, so a
            // word of -1 stays -1 for EM_SETSEL.
            SendMessage(m_edit, EM_SETSEL, (WPARAM)(int)(short)LOWORD(lParam),
                        (LPARAM)(int)(short)HIWORD(lParam));
            return TRUE;
        case kCloseUpMessage:
            // wParam says whether the choice is accepted and lParam carries the chosen index, or
            // -1.
            CloseUp(wParam != 0, (int)lParam);
            return 0;
        case CB_GETCOMBOBOXINFO:
            return Info(reinterpret_cast<COMBOBOXINFO*>(lParam));
        default:
            return std::nullopt;
    }
}
}  // namespace user::combo
