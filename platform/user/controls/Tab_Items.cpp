// The tab control's TCM_ requests: its tabs, and its sizes, padding and images.
#include <algorithm>
#include <string>

#include "platform/user/UserInternal.h"
#include "platform/user/controls/TabControl.h"

namespace user::tab {
std::optional<LRESULT> Tab::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TCM_GETITEMCOUNT:
            return (LRESULT)m_items.size();
        case TCM_INSERTITEM: {
            const auto* in = reinterpret_cast<const TCITEM*>(lParam);
            // A negative index fails with -1, and an index past the end appends.
            if (!in || (int)wParam < 0)
                return -1;
            size_t at = std::min((size_t)wParam, m_items.size());
            Item it;
            if ((in->mask & TCIF_TEXT) && in->pszText)
                it.text = in->pszText;
            if (in->mask & TCIF_IMAGE)
                it.image = in->iImage;
            if (in->mask & TCIF_PARAM)
                it.param = in->lParam;
            if (in->mask & TCIF_STATE)
                it.state = in->dwState & in->dwStateMask;
            m_items.insert(m_items.begin() + (ptrdiff_t)at, it);
            // The first tab inserted becomes the selection; later ones keep the selected tab selected.
            if (m_sel < 0)
                m_sel = 0;
            else if ((int)at <= m_sel)
                ++m_sel;
            // The index actually used is returned after the layout is redone.
            Relayout();
            return (LRESULT)at;
        }
        case TCM_DELETEITEM: {
            int i = (int)wParam;
            if (i < 0 || i >= (int)m_items.size())
                return FALSE;
            m_items.erase(m_items.begin() + i);
            // Deleting the selected tab leaves nothing selected; a selection after it moves down
            // by one.
            if (m_sel == i)
                m_sel = -1;
            else if (m_sel > i)
                --m_sel;
            // The hot index is cleared only when it now lies past the end.
            if (m_hot >= (int)m_items.size())
                m_hot = -1;
            Relayout();
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            m_items.clear();
            // Nothing is selected or hot once every tab is gone.
            m_sel = m_hot = -1;
            Relayout();
            return TRUE;
        case TCM_GETITEM:
            return GetItem((int)wParam, reinterpret_cast<TCITEM*>(lParam));
        case TCM_SETITEM:
            return SetItem((int)wParam, reinterpret_cast<const TCITEM*>(lParam));
        case TCM_GETCURSEL:
        case TCM_GETCURFOCUS:
            // The focused tab and the selected tab are the same index.
            return m_sel;
        case TCM_SETCURSEL:
        case TCM_SETCURFOCUS: {
            int old = m_sel;
            int i = (int)wParam;
            // An index past the end fails with -1 and changes nothing.
            if (i >= (int)m_items.size())
                return -1;
            if (msg == TCM_SETCURFOCUS) {
                // Selects as the user does, with notifications the parent may refuse, and returns
                // 0.
                UserSelect(i);
                return 0;
            }
            // Any negative index clears the selection; the previous selection is returned.
            SetCurSel(i < 0 ? -1 : i);
            return old;
        }
        case TCM_GETITEMRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            // Taken from a fresh layout; a tab scrolled away can lie outside the client.
            Layout l = Measure();
            if (!out || (int)wParam < 0 || (int)wParam >= (int)l.rects.size())
                return FALSE;
            *out = l.rects[wParam];
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            return info ? HitTest(info->pt, &info->flags) : -1;
        }
        default:
            break;
    }
    return std::nullopt;
}

std::optional<LRESULT> Tab::SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TCM_ADJUSTRECT:
            // A null rectangle is ignored; wParam TRUE grows a display area into the control's
            // rectangle.
            if (lParam)
                AdjustRect((BOOL)wParam, reinterpret_cast<RECT*>(lParam));
            return 0;
        case TCM_GETROWCOUNT:
            return Measure().rows;
        case TCM_GETIMAGELIST:
            return (LRESULT)m_images;
        case TCM_SETIMAGELIST: {
            HIMAGELIST old = m_images;
            // The new list is used at once, and the previous handle is returned without being
            // destroyed here.
            m_images = (HIMAGELIST)lParam;
            Relayout();
            return (LRESULT)old;
        }
        case TCM_SETITEMSIZE: {
            LRESULT old = MAKELRESULT(m_fixed.cx, m_fixed.cy);
            // Both halves are read as signed shorts; a size of zero or less counts as not fixed,
            // since the layout uses only positive values. The previous size comes back packed the
            // same way.
            m_fixed = SIZE{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            Relayout();
            return old;
        }
        case TCM_SETPADDING:
            m_padding = SIZE{(short)LOWORD(lParam), (short)HIWORD(lParam)};
            Relayout();
            return 0;
        case TCM_SETMINTABWIDTH: {
            int old = m_minWidth;
            // Negative widths become 0.
            m_minWidth = std::max(0, (int)lParam);
            Relayout();
            return old;
        }
        case TCM_REMOVEIMAGE: {
            int gone = (int)wParam;
            // Items showing the removed image lose their image, and higher indexes move down one
            // to follow the list.
            for (Item& it : m_items)
                if (it.image == gone)
                    it.image = -1;
                else if (it.image > gone)
                    --it.image;
            Relayout();
            return 0;
        }
        default:
            break;
    }
    return std::nullopt;
}
}  // namespace user::tab
