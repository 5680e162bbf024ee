// The tree view's messages: a short dispatch over the message groups.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/controls/TreeViewControl.h"

namespace user::treeview {

// Handles creation, font, size and focus; any other message yields no value so that Proc tries the
// next group.
std::optional<LRESULT> TreeView::WindowMessage(UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_CREATE:
            // The scroll bar starts without WS_VISIBLE and with no size; Changed then marks the
            // shown rows as needing to be worked out again.
            m_vbar = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, m_h, nullptr,
                                    nullptr, nullptr);
            Changed();
            return 0;
        case WM_DESTROY:
            // The label edit is cancelled before the items are deleted, since it belongs to one of
            // them; Delete(0) then removes everything under the hidden root.
            EndEdit(false);
            Delete(0);
            return 0;
        case WM_SETFONT:
            m_font = (HFONT)wParam;
            // The bold font was made from the old font, so it is released here; clearing
            // m_measured makes Measure take the row height from the new font.
            if (m_boldFont) {
                DeleteObject(m_boldFont);
                m_boldFont = nullptr;
            }
            m_measured = false;
            Changed();
            return 0;
        case WM_GETFONT:
            return (LRESULT)m_font;
        case WM_SIZE:
        case WM_STYLECHANGED:
            Changed();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint fills every pixel
        case WM_GETDLGCODE:
            // Arrow keys and typed characters come to the control instead of moving dialog focus,
            // for keyboard navigation and type-ahead search.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            InvalidateRect(m_h, nullptr, TRUE);
            Notify(msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> TreeView::InputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_KEYDOWN:
            OnKeyDown((UINT)wParam);
            return 0;
        case WM_CHAR:
            OnChar((char)wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // The right press and the left double-click share the handler, which gets the message
            // to tell them apart.
            OnButtonDown(msg, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            EndDragCandidate();
            return 0;
        case WM_CAPTURECHANGED:
            // Capture has already passed to another window, so the pressed item is only forgotten.
            m_dragItem = 0;
            return 0;
        case WM_MOUSEWHEEL:
            // Each 120-unit wheel notch moves the top by 3 rows, a forward turn moving it up: a
            // delta of 240 gives 240/120*3 = 6 rows up. The division truncates, so a delta of 60
            // does not scroll.
            SetTop(m_top - (short)HIWORD(wParam) / 120 * 3);
            return 0;
        case WM_VSCROLL: {
            int top = 0;
            // ScrollTarget works out a new top row from the scroll code, with one row per line,
            // PerPage rows per page and the count of shown rows; SetTop runs only when it gives
            // one.
            if (ScrollTarget(LOWORD(wParam), m_top, 1, PerPage(), (int)Visible().size(), m_vbar, top))
                SetTop(top);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

std::optional<LRESULT> TreeView::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TVM_INSERTITEM:
            return (LRESULT)Insert(reinterpret_cast<const TVINSERTSTRUCT*>(lParam));
        case TVM_DELETEITEM: {
            HTREEITEM h = (HTREEITEM)lParam;
            // A null handle or TVI_ROOT deletes every item; a handle naming no item fails without
            // deleting anything.
            if (!h || h == TVI_ROOT) {
                Delete(0);
                return TRUE;
            }
            Id id = FromHandle(h);
            if (!id)
                return FALSE;
            Delete(id);
            return TRUE;
        }
        case TVM_EXPAND:
            // Passing false marks this expansion as asked for by a message, not by the user.
            return Expand(FromHandle((HTREEITEM)lParam), (UINT)wParam, false);
        case TVM_GETCOUNT:
            // The map also holds the hidden root, so it is left out of the count: two items give a
            // map of 3 and a result of 2.
            return (LRESULT)m_nodes.size() - 1;
        case TVM_GETNEXTITEM: {
            HTREEITEM h = (HTREEITEM)lParam;
            // TVI_ROOT becomes the hidden root 0; other handles go to Next as ids without
            // FromHandle's check.
            return (LRESULT)Next((UINT)wParam, h == TVI_ROOT ? 0 : (Id)h);
        }
        case TVM_SELECTITEM: {
            Id id = FromHandle((HTREEITEM)lParam);
            // A null handle passes as 0, meaning no item; a non-null handle that names no item
            // fails.
            if (lParam && !id)
                return FALSE;
            switch (wParam) {
                case TVGN_CARET:
                    return Select(id, TVC_UNKNOWN);
                case TVGN_FIRSTVISIBLE:
                    // EnsureVisible must succeed first, so that RowOf gives a real row instead of
                    // -1 for a hidden item.
                    if (!EnsureVisible(id))
                        return FALSE;
                    SetTop(RowOf(id));
                    return TRUE;
                case TVGN_DROPHILITE:
                    // A drop highlight is accepted but not recorded.
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        case TVM_GETITEM:
            return GetItem(reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return SetItem(reinterpret_cast<const TVITEM*>(lParam));
        case TVM_HITTEST: {
            auto* ht = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!ht)
                return 0;
            // The handle of the item hit (0 for none) is both stored in the structure and
            // returned.
            ht->hItem = (HTREEITEM)HitTest(ht->pt, &ht->flags);
            return (LRESULT)ht->hItem;
        }
        case TVM_ENSUREVISIBLE:
            return EnsureVisible(FromHandle((HTREEITEM)lParam));
        case TVM_EDITLABEL:
            return (LRESULT)EditLabel(FromHandle((HTREEITEM)lParam));
        case TVM_GETEDITCONTROL:
            return (LRESULT)m_edit;
        case TVM_ENDEDITLABELNOW: {
            bool editing = m_edit != nullptr;
            // A zero wParam commits the text; the result says whether an edit was open before the
            // call.
            EndEdit(wParam == 0);
            return editing;
        }
        default:
            return std::nullopt;
    }
}

// Handles geometry, image lists, colours, indent and row queries.
std::optional<LRESULT> TreeView::ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case TVM_GETITEMRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (!rc)
                return FALSE;
            HTREEITEM h;
            // On input the RECT's first bytes hold the item handle; memcpy reads it without
            // aliasing the RECT as a handle, and ItemRect then overwrites the RECT. A non-zero
            // wParam asks for the label only.
            std::memcpy(&h, rc, sizeof h);
            return ItemRect(FromHandle(h), wParam != 0, rc);
        }
        case TVM_GETIMAGELIST:
            return (LRESULT)(wParam == TVSIL_STATE    ? m_stateImages
                             : wParam == TVSIL_NORMAL ? m_normalImages
                                                      : nullptr);
        case TVM_SETIMAGELIST: {
            HIMAGELIST* slot = wParam == TVSIL_STATE    ? &m_stateImages
                               : wParam == TVSIL_NORMAL ? &m_normalImages
                                                        : nullptr;
            if (!slot)
                return 0;
            // The previous list is returned, not destroyed, so the sender stays its owner.
            HIMAGELIST old = *slot;
            *slot = (HIMAGELIST)lParam;
            Changed();
            return (LRESULT)old;
        }
        case TVM_SETBKCOLOR: {
            COLORREF old = m_bkColor;
            // Setting -1 brings back the system's window colour.
            m_bkColor = (COLORREF)lParam;
            InvalidateRect(m_h, nullptr, TRUE);
            return (LRESULT)old;
        }
        case TVM_GETBKCOLOR:
            return (LRESULT)m_bkColor;
        case TVM_GETINDENT:
            return m_indent;
        case TVM_SETINDENT:
            // The indent never falls below kMinIndent: a request of 0 gives 5.
            m_indent = std::max(kMinIndent, (int)wParam);
            Changed();
            return 0;
        case TVM_GETVISIBLECOUNT:
            // Layout updates m_area first; only whole rows count, so an area 100 high with
            // 16-pixel rows gives 6.
            Layout();
            return (m_area.bottom - m_area.top) / m_rowHeight;
        case TVM_GETITEMHEIGHT:
            // Measure first, so the height matches the current font.
            Measure();
            return m_rowHeight;
        default:
            return std::nullopt;
    }
}

// The four groups are tried in order and the first one with a value wins, even a value of 0, since
// an engaged optional tests true. No message is handled by more than one group, and anything no
// group handles goes to Default.
LRESULT TreeView::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    using Handler = std::optional<LRESULT> (TreeView::*)(UINT, WPARAM, LPARAM);
    static constexpr Handler kGroups[] = {&TreeView::WindowMessage, &TreeView::InputMessage,
                                          &TreeView::ItemMessage, &TreeView::ViewMessage};
    for (Handler h : kGroups)
        if (std::optional<LRESULT> r = (this->*h)(msg, wParam, lParam))
            return *r;
    return Default(msg, wParam, lParam);
}
}  // namespace user::treeview

void user::RegisterTreeViewClass() {
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
    RegisterControlClass(WC_TREEVIEW, user::ControlWindowProc<treeview::TreeView>, CS_DBLCLKS);
}
