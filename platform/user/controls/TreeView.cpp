// The "SysTreeView32" class: items with a text, a parameter and a "has children" flag, expanded and
// collapsed with TVN_ITEMEXPANDING / TVN_ITEMEXPANDED (so a parent can fill an item's children when it is
// first opened), one selection with TVN_SELCHANGING / TVN_SELCHANGED, drawn in the Classic look with
// +/- buttons and dotted lines, scrolled vertically by a scroll bar control of its own. Labels are edited
// in place (TVM_EDITLABEL, F2 with TVS_EDITLABELS), the parent allowing the edit and its text.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Sync.h"
#include "platform/user/controls/TreeViewControl.h"

namespace user::treeview {
// ---------------------------------------------------------------------------------------------------------
// Notifications.

void TreeView::FillItem(TVITEM& item, Id id) const {
    // The handle and mask are always filled, even for an unknown id, so a receiver still sees
    // which item was meant. The 0xFFFF state mask reports every state bit.
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = (HTREEITEM)id;
    if (!Valid(id))
        return;
    const Node& n = m_nodes.at(id);
    item.state = n.state;
    item.stateMask = 0xFFFF;
    item.lParam = n.param;
}

// A zero old or new id leaves that TVITEM zeroed. ptDrag is the position of the last message, in
// client coordinates. The parent's answer is returned, and a non-zero answer to a …CHANGING or
// …EXPANDING code vetoes the change.
LRESULT TreeView::NotifyTree(UINT code, UINT action, Id oldItem, Id newItem) {
    NMTREEVIEW nm{};
    nm.action = action;
    if (oldItem)
        FillItem(nm.itemOld, oldItem);
    if (newItem)
        FillItem(nm.itemNew, newItem);
    DWORD pos = GetMessagePos();
    nm.ptDrag = POINT{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    ScreenToClient(m_h, &nm.ptDrag);
    return Notify(&nm.hdr, code);
}

// ---------------------------------------------------------------------------------------------------------
// Items.

HTREEITEM TreeView::Insert(const TVINSERTSTRUCT* ins) {
    if (!ins)
        return nullptr;
    // Id 0 is the hidden root node, and its children are the top-level items. A null parent and
    // TVI_ROOT both mean it.
    Id parent = 0;
    if (ins->hParent && ins->hParent != TVI_ROOT) {
        parent = FromHandle(ins->hParent);
        // An unknown parent handle makes the insert fail.
        if (!parent)
            return nullptr;
    }
    Node n;
    n.parent = parent;
    const TVITEM& it = ins->item;
    // Callback text is not stored, so the label stays empty.
    if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACK)
        n.text = it.pszText;
    if (it.mask & TVIF_PARAM)
        n.param = it.lParam;
    if (it.mask & TVIF_CHILDREN)
        n.hasChildren = it.cChildren != 0;
    if (it.mask & TVIF_IMAGE)
        n.image = it.iImage;
    if (it.mask & TVIF_SELECTEDIMAGE)
        n.selectedImage = it.iSelectedImage;
    if (it.mask & TVIF_STATE)
        n.state = it.state & it.stateMask & (TVIS_BOLD | TVIS_CUT | TVIS_STATEIMAGEMASK | TVIS_EXPANDED);
    // The new item's handle is simply its id.
    Id id = m_nextId++;
    std::vector<Id>& list = m_nodes[parent].children;
    size_t at = list.size();
    HTREEITEM after = ins->hInsertAfter;
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        at = 0;
        while (at < list.size() && AsciiCompareNoCase(m_nodes[list[at]].text.c_str(), n.text.c_str()) <= 0)
            ++at;
    } else if (after && after != TVI_LAST) {
        auto found = std::find(list.begin(), list.end(), (Id)after);
        if (found != list.end())
            at = (size_t)(found - list.begin()) + 1;
    }
    list.insert(list.begin() + (long)at, id);
    m_nodes.emplace(id, std::move(n));
    Node& p = m_nodes[parent];
    // Rows change only when the parent's children are shown. A collapsed parent that is on screen
    // just needs a repaint.
    if (parent == 0 || (p.state & TVIS_EXPANDED))
        Changed();
    else if (RowOf(parent) >= 0)
        InvalidateRect(m_h, nullptr, TRUE);  // its button may appear
    return (HTREEITEM)id;
}

void TreeView::DeleteSubtree(Id id, std::vector<std::pair<Id, LPARAM>>& gone) {
    // The child list is copied because the recursion erases nodes. Children go before their
    // parent, so gone lists leaves first. The root node itself is kept, with its children cleared.
    std::vector<Id> children = m_nodes[id].children;
    for (Id c : children)
        DeleteSubtree(c, gone);
    if (id != 0) {
        gone.emplace_back(id, m_nodes[id].param);
        m_nodes.erase(id);
    } else {
        m_nodes[0].children.clear();
    }
}

void TreeView::Delete(Id id) {
    if (m_edit && (id == 0 || IsAncestor(id, m_editItem)))
        EndEdit(false);
    Id newSel = 0;
    // The selection is lost when IsAncestor places it within the branch being removed.
    bool selGone = m_sel && IsAncestor(id, m_sel);
    if (selGone && id != 0) {
        // The selection moves to a neighbour, else to the parent.
        newSel = Sibling(id, 1);
        if (!newSel)
            newSel = Sibling(id, -1);
        if (!newSel)
            newSel = m_nodes[id].parent;
    }
    // The parent is read before the subtree is erased, because the node vanishes with it.
    Id parent = id ? m_nodes[id].parent : 0;
    if (id != 0) {
        auto& list = m_nodes[parent].children;
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
    }
    std::vector<std::pair<Id, LPARAM>> gone;
    DeleteSubtree(id, gone);
    // The selection is dropped without notification because its item no longer exists.
    if (selGone)
        m_sel = 0;
    // Rows are rebuilt before the parent's handlers run, so they see the tree without the deleted
    // items.
    Changed();
    for (auto& [g, param] : gone) {
        NMTREEVIEW nm{};
        // Only the handle and param can be reported, since the nodes are already erased.
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = (HTREEITEM)g;
        nm.itemOld.lParam = param;
        Notify(&nm.hdr, TVN_DELETEITEM);
    }
    // A handler may have destroyed the window. Nothing is touched after that.
    if (m_dead)
        return;
    // The item gone, the selection moves on as any other change does: asked, then told.
    if (selGone && Valid(newSel) && m_sel == 0) {
        // The move stops if the parent vetoes it, the window dies, the neighbour goes, or a
        // handler picked a selection of its own.
        if (NotifyTree(TVN_SELCHANGING, TVC_UNKNOWN, 0, newSel) || m_dead || !Valid(newSel) || m_sel != 0)
            return;
        m_sel = newSel;
        m_nodes[newSel].state |= TVIS_SELECTED;
        EnsureVisible(newSel);
        InvalidateRect(m_h, nullptr, TRUE);
        NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, 0, newSel);
    }
}

// Returns false for an unknown item, an item with no button, a veto or a window destroyed in a
// handler. Otherwise it returns true, including when the item was already in the asked state.
bool TreeView::Expand(Id id, UINT code, bool byUser) {
    if (!Valid(id))
        return false;
    // Only the action bits are kept. A toggle becomes expand or collapse according to the current
    // state.
    UINT action = code & TVE_TOGGLE;
    bool expanded = (m_nodes[id].state & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE)
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    // A program's own TVM_EXPAND is told to the parent only until the item has been opened once.
    bool notify = byUser || !(m_nodes[id].state & TVIS_EXPANDEDONCE);
    if (action == TVE_EXPAND) {
        if (expanded)
            return true;
        if (!HasButton(id))
            return false;
        if (notify && NotifyTree(TVN_ITEMEXPANDING, TVE_EXPAND, 0, id))
            return false;
        if (m_dead || !Valid(id))
            return false;
        Node& n = m_nodes[id];
        n.state |= TVIS_EXPANDEDONCE;
        // The parent has had its chance to add children in TVN_ITEMEXPANDING, so an empty list is
        // checked only now. TVN_ITEMEXPANDED is still sent.
        if (n.children.empty()) {
            n.hasChildren = false;  // nothing to show after all: the button goes
        } else {
            n.state |= TVIS_EXPANDED;
        }
        Changed();
        if (notify)
            NotifyTree(TVN_ITEMEXPANDED, TVE_EXPAND, 0, id);
        return true;
    }
    if (action != TVE_COLLAPSE)
        return false;
    bool reset = (code & TVE_COLLAPSERESET) != 0;
    // An item that is already closed needs nothing unless a reset was asked.
    if (!expanded && !reset)
        return true;
    if (notify && NotifyTree(TVN_ITEMEXPANDING, TVE_COLLAPSE, 0, id))
        return false;
    if (m_dead || !Valid(id))
        return false;
    m_nodes[id].state &= ~TVIS_EXPANDED;
    // A selection hidden by the collapse moves to the collapsed item. If that move is vetoed, the
    // selection stays on the hidden row.
    if (m_sel && m_sel != id && IsAncestor(id, m_sel))
        Select(id, TVC_UNKNOWN);
    if (reset && Valid(id)) {
        // The list is copied because each Delete edits it. Each child sends its own TVN_DELETEITEM
        // notifications.
        std::vector<Id> children = m_nodes[id].children;
        for (Id c : children)
            if (Valid(c))
                Delete(c);
        if (Valid(id)) {
            // The item looks unopened again and keeps its button, so the next expand asks the
            // parent to refill it.
            m_nodes[id].state &= ~TVIS_EXPANDEDONCE;
            m_nodes[id].hasChildren = true;
        }
    }
    Changed();
    if (notify && Valid(id))
        NotifyTree(TVN_ITEMEXPANDED, TVE_COLLAPSE, 0, id);
    return true;
}

// Id 0 clears the selection. Selecting the current item only scrolls it into view and notifies
// nothing.
bool TreeView::Select(Id id, UINT cause) {
    if (id && !Valid(id))
        return false;
    if (id == m_sel) {
        if (id)
            EnsureVisible(id);
        return true;
    }
    if (NotifyTree(TVN_SELCHANGING, cause, m_sel, id))
        return false;
    if (m_dead || (id && !Valid(id)))
        return false;
    // A stale selection is treated as none, so no state bits are written to a missing node.
    Id old = Valid(m_sel) ? m_sel : 0;
    if (old)
        m_nodes[old].state &= ~TVIS_SELECTED;
    m_sel = id;
    if (id) {
        m_nodes[id].state |= TVIS_SELECTED;
        EnsureVisible(id);
    }
    InvalidateRect(m_h, nullptr, TRUE);
    NotifyTree(TVN_SELCHANGED, cause, old, id);
    // One branch open at a time: a selection by the user opens the new item and closes the old one
    // unless it holds the new one.
    if ((Style() & TVS_SINGLEEXPAND) && (cause == TVC_BYMOUSE || cause == TVC_BYKEYBOARD) && !m_dead) {
        if (old && Valid(old) && !(id && IsAncestor(old, id)))
            Expand(old, TVE_COLLAPSE, true);
        if (id && Valid(id) && !m_dead)
            Expand(id, TVE_EXPAND, true);
    }
    return true;
}

HTREEITEM TreeView::Next(UINT code, Id id) {
    switch (code) {
        case TVGN_ROOT:
            return m_nodes[0].children.empty() ? nullptr : (HTREEITEM)m_nodes[0].children.front();
        case TVGN_CARET:
            // The caret is the selection, and it may be 0.
            return (HTREEITEM)m_sel;
        case TVGN_DROPHILITE:
            return nullptr;
        case TVGN_FIRSTVISIBLE: {
            const auto& v = Visible();
            // The first visible row is the scroll position m_top.
            return m_top < (int)v.size() ? (HTREEITEM)v[(size_t)m_top] : nullptr;
        }
        case TVGN_LASTVISIBLE: {
            const auto& v = Visible();
            return v.empty() ? nullptr : (HTREEITEM)v.back();
        }
        default:
            break;
    }
    // The child of a null handle is the first top-level item.
    if (code == TVGN_CHILD && id == 0)
        return Next(TVGN_ROOT, 0);
    if (!Valid(id))
        return nullptr;
    switch (code) {
        case TVGN_NEXT:
            return (HTREEITEM)Sibling(id, 1);
        case TVGN_PREVIOUS:
            return (HTREEITEM)Sibling(id, -1);
        case TVGN_PARENT:
            return (HTREEITEM)m_nodes[id].parent;
        case TVGN_CHILD:
            return m_nodes[id].children.empty() ? nullptr : (HTREEITEM)m_nodes[id].children.front();
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            // Neighbour rows exist only for an item that is shown. An item under a collapsed
            // ancestor gets null.
            int row = RowOf(id);
            if (row < 0)
                return nullptr;
            row += code == TVGN_NEXTVISIBLE ? 1 : -1;
            const auto& v = Visible();
            return row >= 0 && row < (int)v.size() ? (HTREEITEM)v[(size_t)row] : nullptr;
        }
        default:
            return nullptr;
    }
}

BOOL TreeView::GetItem(TVITEM* item) const {
    if (!item || !Valid((Id)item->hItem))
        return FALSE;
    const Node& n = m_nodes.at((Id)item->hItem);
    if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // The text is cut to fit the buffer and always terminated. For example, "Folder" with
        // cchTextMax 4 gives "Fol".
        size_t len = std::min(n.text.size(), (size_t)item->cchTextMax - 1);
        std::memcpy(item->pszText, n.text.data(), len);
        item->pszText[len] = 0;
    }
    if (item->mask & TVIF_PARAM)
        item->lParam = n.param;
    if (item->mask & TVIF_STATE)
        item->state = n.state & item->stateMask;
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = HasButton((Id)item->hItem) ? 1 : 0;
    if (item->mask & TVIF_IMAGE)
        item->iImage = n.image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = n.selectedImage;
    return TRUE;
}

BOOL TreeView::SetItem(const TVITEM* item) {
    if (!item || !Valid((Id)item->hItem))
        return FALSE;
    Node& n = m_nodes[(Id)item->hItem];
    if ((item->mask & TVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACK)
        n.text = item->pszText;
    if (item->mask & TVIF_PARAM)
        n.param = item->lParam;
    if (item->mask & TVIF_CHILDREN)
        n.hasChildren = item->cChildren != 0;
    if (item->mask & TVIF_IMAGE)
        n.image = item->iImage;
    if (item->mask & TVIF_SELECTEDIMAGE)
        n.selectedImage = item->iSelectedImage;
    if (item->mask & TVIF_STATE) {
        // The selected bit cannot be set here. The expanded bits can, without any expand
        // notifications.
        UINT mask = item->stateMask &
                    (TVIS_BOLD | TVIS_CUT | TVIS_EXPANDED | TVIS_EXPANDEDONCE | TVIS_STATEIMAGEMASK);
        // Only the bits in the mask change: an item opened before its children come stays open.
        n.state = (n.state & ~mask) | (item->state & mask);
    }
    // Rows are rebuilt and repainted even when only a param changed.
    Changed();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// Rows as shown.

const std::vector<Id>& TreeView::Visible() {
    // The list is cached until Changed marks it dirty. It is rebuilt as a preorder walk with an
    // explicit stack that also fills m_rowOf.
    if (!m_visibleDirty)
        return m_visible;
    m_visibleDirty = false;
    m_visible.clear();
    m_rowOf.clear();
    // Children are pushed in reverse so the first one pops first. For example, A expanded with A1
    // and A2, then B, gives rows A, A1, A2, B, numbered 0 to 3.
    std::vector<Id> stack(m_nodes[0].children.rbegin(), m_nodes[0].children.rend());
    while (!stack.empty()) {
        Id id = stack.back();
        stack.pop_back();
        m_rowOf[id] = (int)m_visible.size();
        m_visible.push_back(id);
        const Node& n = m_nodes[id];
        if (n.state & TVIS_EXPANDED)
            stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
    }
    return m_visible;
}

int TreeView::RowOf(Id id) {
    Visible();
    auto it = m_rowOf.find(id);
    // -1 means an unknown item or one hidden under a collapsed ancestor.
    return it == m_rowOf.end() ? -1 : it->second;
}

void TreeView::Changed() {
    m_visibleDirty = true;
    Layout();
    InvalidateRect(m_h, nullptr, TRUE);
}

void TreeView::Measure() {
    // The measurement is kept only once it succeeds, so a failure is retried on the next Layout.
    if (m_measured)
        return;
    // A window whose top-level has no surface yet (one made while its frame is being created) has no
    // DC: a memory DC gives the font's metrics as well.
    HDC windowDc = GetDC(m_h);
    HDC dc = windowDc ? windowDc : CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    HGDIOBJ old = SelectObject(dc, m_font ? (HGDIOBJ)m_font : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    BOOL measured = GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    if (windowDc)
        ReleaseDC(m_h, windowDc);
    else
        DeleteDC(dc);
    if (!measured)
        return;
    m_measured = true;
    // Three pixels are added between rows, with a floor of 16. For example, tmHeight 13 gives 16
    // and tmHeight 18 gives 21.
    m_rowHeight = std::max<int>(tm.tmHeight + 3, 16);
}

int TreeView::PerPage() {
    // Only whole rows count, with at least one even when the area is shorter than a row.
    return std::max(1, (int)(m_area.bottom - m_area.top) / m_rowHeight);
}

void TreeView::Layout() {
    Measure();
    RECT rc;
    GetClientRect(m_h, &rc);
    int count = (int)Visible().size();
    int sb = GetSystemMetrics(SM_CXVSCROLL);
    // The scroll bar is needed when all rows together are taller than the client area. The row
    // area then loses the bar's width.
    bool needV = (long long)count * m_rowHeight > rc.bottom;
    m_area = RECT{0, 0, std::max<LONG>(0, rc.right - (needV ? sb : 0)), rc.bottom};
    int perPage = PerPage();
    // The top row is kept where the last page is full. For example, 10 rows with 4 per page allow
    // tops from 0 to 6.
    m_top = std::clamp(m_top, 0, std::max(0, count - perPage));
    if (!m_vbar)
        return;
    if (needV) {
        SetWindowPos(m_vbar, nullptr, rc.right - sb, 0, sb, rc.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        // The range covers the row indexes, and the page is the number of whole rows shown.
        SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, count - 1), (UINT)perPage, m_top, m_top};
        SetScrollInfo(m_vbar, SB_CTL, &si, TRUE);
    }
    // The bar is shown or hidden only on a change. SW_SHOWNA does not take activation from the
    // window.
    if (needV != m_vbarShown) {
        ShowWindow(m_vbar, needV ? SW_SHOWNA : SW_HIDE);
        m_vbarShown = needV;
    }
}

void TreeView::SetTop(int top) {
    Layout();
    int count = (int)Visible().size();
    // Clamped the same way as Layout does. An unchanged top returns before anything is touched.
    top = std::clamp(top, 0, std::max(0, count - PerPage()));
    if (top == m_top)
        return;
    m_top = top;
    if (m_vbarShown) {
        SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, m_top, 0};
        SetScrollInfo(m_vbar, SB_CTL, &si, TRUE);
    }
    if (m_edit)
        EndEdit(true);  // the label moved from under it
    // Only the row area is repainted, not the scroll bar beside it.
    InvalidateRect(m_h, &m_area, TRUE);
}

bool TreeView::EnsureVisible(Id id) {
    if (!Valid(id))
        return false;
    // Its ancestors open first.
    std::vector<Id> path;
    // Ancestors are collected from the nearest up and opened from the top down. Each opening is a
    // program expand, so it notifies only an item never opened before. A veto leaves the row
    // hidden, and the call returns false.
    for (Id p = m_nodes[id].parent; p != 0; p = m_nodes[p].parent)
        path.push_back(p);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (Valid(*it) && !(m_nodes[*it].state & TVIS_EXPANDED))
            Expand(*it, TVE_EXPAND, false);
    int row = RowOf(id);
    if (row < 0)
        return false;
    Layout();
    // The view scrolls the least it can. An item above the top becomes the top row, and one below
    // becomes the last row. For example, with 5 per page, top 0 and row 7, the top becomes 3.
    if (row < m_top)
        SetTop(row);
    else if (row >= m_top + PerPage())
        SetTop(row - PerPage() + 1);
    return true;
}

int TreeView::ItemLeft(Id id) {
    bool atRoot = (Style() & (TVS_LINESATROOT)) && (Style() & (TVS_HASLINES | TVS_HASBUTTONS));
    // One indent per level, plus one more when lines or buttons are drawn at the root. For
    // example, depth 2 with indent 19 and root lines gives 57.
    return (Depth(id) + (atRoot ? 1 : 0)) * m_indent;
}

int TreeView::LabelWidth(Id id) {
    const std::string& text = m_nodes[id].text;
    HDC dc = GetDC(m_h);
    HGDIOBJ old = SelectObject(dc, FontOf(id));
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    SelectObject(dc, old);
    ReleaseDC(m_h, dc);
    // Measured in the item's own font, so bold labels are wider. The extra 4 pixels leave room for
    // the 2-pixel text inset used in Paint.
    return size.cx + 4;
}

int TreeView::StateIconWidth(Id id) const {
    int cx = 0, cy = 0;
    // A state icon takes room only when the item's state image index, bits 12 to 15, is non-zero.
    if (!m_stateImages || ((m_nodes.at(id).state & TVIS_STATEIMAGEMASK) >> 12) == 0 ||
        !ImageList_GetIconSize(m_stateImages, &cx, &cy))
        return 0;
    return cx;
}

int TreeView::IconWidth() const {
    int cx = 0, cy = 0;
    if (!m_normalImages || !ImageList_GetIconSize(m_normalImages, &cx, &cy))
        return 0;
    // A 3-pixel gap follows the icon.
    return cx + 3;
}

HGDIOBJ TreeView::FontOf(Id id) {
    HGDIOBJ normal = m_font ? (HGDIOBJ)m_font : GetStockObject(SYSTEM_FONT);
    if (!Valid(id) || !(m_nodes[id].state & TVIS_BOLD))
        return normal;
    // The bold font is made once from the normal font's LOGFONT and kept. If that fails, the
    // normal font is used.
    if (!m_boldFont) {
        LOGFONT lf{};
        if (!GetObject(normal, sizeof lf, &lf))
            return normal;
        lf.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirect(&lf);
    }
    return m_boldFont ? (HGDIOBJ)m_boldFont : normal;
}

bool TreeView::ItemRect(Id id, bool textOnly, RECT* out) {
    int row = Valid(id) ? RowOf(id) : -1;
    if (row < 0 || !out)
        return false;
    Layout();
    // Rows scrolled above the top give a negative y, so the rectangle may lie outside the client
    // area.
    int y = m_area.top + (row - m_top) * m_rowHeight;
    if (textOnly) {
        int left = ItemLeft(id) + StateIconWidth(id) + IconWidth();
        *out = RECT{left, y, left + LabelWidth(id), y + m_rowHeight};
    } else {
        *out = RECT{0, y, m_area.right, y + m_rowHeight};
    }
    return true;
}

Id TreeView::HitTest(POINT p, UINT* flags) {
    Layout();
    RECT rc;
    GetClientRect(m_h, &rc);
    *flags = 0;
    if (p.y < 0)
        *flags |= TVHT_ABOVE;
    if (p.y >= rc.bottom)
        *flags |= TVHT_BELOW;
    if (p.x < 0)
        *flags |= TVHT_TOLEFT;
    if (p.x >= rc.right)
        *flags |= TVHT_TORIGHT;
    if (*flags)
        return 0;
    const auto& v = Visible();
    // For example, with top 3, row height 16 and p.y 40, the point falls on row 5.
    long long row = m_top + (p.y - m_area.top) / m_rowHeight;
    if (p.x >= m_area.right || row >= (long long)v.size()) {
        *flags = TVHT_NOWHERE;
        return 0;
    }
    Id id = v[(size_t)row];
    int left = ItemLeft(id);
    if (p.x < left) {
        // The button takes the indent column just left of the item. A top-level item has that
        // column only when lines at the root shift it right by one indent.
        bool button = (Style() & TVS_HASBUTTONS) && HasButton(id) && p.x >= left - m_indent &&
                      (Depth(id) > 0 || left >= m_indent);
        *flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (p.x < left + StateIconWidth(id)) {
        *flags = TVHT_ONITEMSTATEICON;
    } else if (p.x < left + StateIconWidth(id) + IconWidth()) {
        *flags = TVHT_ONITEMICON;
    } else {
        int label = left + StateIconWidth(id) + IconWidth();
        *flags = p.x < label + LabelWidth(id) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    }
    return id;
}

// ---------------------------------------------------------------------------------------------------------
// Painting.

// Classic dotted lines: every other pixel.
void DotsH(HDC dc, int x0, int x1, int y, COLORREF c) {
    // The parity of x + y picks the start pixel, so horizontal and vertical lines share one
    // checkerboard and meet cleanly. For example, x0 5 and y 10 start at x 6.
    for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2)
        SetPixel(dc, x, y, c);
}
void DotsV(HDC dc, int x, int y0, int y1, COLORREF c) {
    for (int y = y0 + ((x + y0) & 1); y < y1; y += 2)
        SetPixel(dc, x, y, c);
}

void TreeView::Paint(HDC dc) {
    Layout();
    // A colour of -1 means the system window colour. A brush made here is deleted at the end.
    HBRUSH own = m_bkColor == (COLORREF)-1 ? nullptr : CreateSolidBrush(m_bkColor);
    HBRUSH bk = own ? own : GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &m_area, bk);
    HGDIOBJ oldFont = SelectObject(dc, m_font ? (HGDIOBJ)m_font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    DWORD style = Style();
    bool focused = GetFocus() == m_h;
    bool enabled = IsWindowEnabled(m_h) != FALSE;
    bool atRoot = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    COLORREF lineColor = GetSysColor(COLOR_GRAYTEXT);
    const std::vector<Id> v = Visible();  // a copy: nothing here may change it, but stay safe
    // One extra row covers a partly shown row at the bottom.
    int perPage = PerPage() + 1;
    for (int row = m_top; row < (int)v.size() && row < m_top + perPage; ++row) {
        Id id = v[(size_t)row];
        if (!Valid(id))
            continue;
        int y = m_area.top + (row - m_top) * m_rowHeight;
        int depth = Depth(id);
        int left = ItemLeft(id);
        int cy = y + m_rowHeight / 2;
        bool hasColumn = depth > 0 || atRoot;
        // cx is the centre of the indent column left of the item, where its button and branch line
        // sit.
        int cx = left - m_indent / 2 - 1;
        if ((style & TVS_HASLINES) && hasColumn) {
            // Its own branch, then the trunks of the ancestors that have siblings below.
            bool first = Sibling(id, -1) == 0 && depth == 0;
            DotsH(dc, cx, left, cy, lineColor);
            DotsV(dc, cx, first ? cy : y, Sibling(id, 1) ? y + m_rowHeight : cy + 1, lineColor);
            int ax = cx - m_indent;
            // Each ancestor with a later sibling draws a trunk through this row, one indent
            // further left per level, stopping at the left edge.
            for (Id a = m_nodes[id].parent; a != 0 && (ax >= 0); a = m_nodes[a].parent, ax -= m_indent)
                if (Sibling(a, 1) && (Depth(a) > 0 || atRoot))
                    DotsV(dc, ax, y, y + m_rowHeight, lineColor);
        }
        if ((style & TVS_HASBUTTONS) && hasColumn && HasButton(id)) {
            // A 9 by 9 box is centred on the branch point. The minus bar is always drawn, and the
            // upright bar only while the item is collapsed.
            RECT box{cx - 4, cy - 4, cx + 5, cy + 5};
            FillRect(dc, &box, bk);
            FrameRect(dc, &box, GetSysColorBrush(COLOR_3DSHADOW));
            HBRUSH ink = GetSysColorBrush(COLOR_WINDOWTEXT);
            RECT minus{cx - 2, cy, cx + 3, cy + 1};
            FillRect(dc, &minus, ink);
            if (!(m_nodes[id].state & TVIS_EXPANDED)) {
                RECT plus{cx, cy - 2, cx + 1, cy + 3};
                FillRect(dc, &plus, ink);
            }
        }
        bool selected = id == m_sel;
        int x = left;
        if (int sw = StateIconWidth(id)) {
            ImageList_Draw(m_stateImages, (int)((m_nodes[id].state & TVIS_STATEIMAGEMASK) >> 12), dc, x,
                           y + (m_rowHeight - 16) / 2, ILD_TRANSPARENT);
            x += sw;
        }
        if (int iw = IconWidth()) {
            int index = selected ? m_nodes[id].selectedImage : m_nodes[id].image;
            int cx = 0, cy = 0;
            ImageList_GetIconSize(m_normalImages, &cx, &cy);
            ImageList_Draw(m_normalImages, index, dc, x, y + (m_rowHeight - cy) / 2, ILD_TRANSPARENT);
            x += iw;
        }
        SelectObject(dc, FontOf(id));
        RECT label{x, y, x + LabelWidth(id), y + m_rowHeight};
        COLORREF text = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        // Only the label is highlighted. Without focus, TVS_SHOWSELALWAYS shows the selection in
        // the face colour and keeps the normal text colour.
        if (selected && (focused || (style & TVS_SHOWSELALWAYS))) {
            FillRect(dc, &label, GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
            if (focused)
                text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        SetTextColor(dc, text);
        RECT textRect{label.left + 2, label.top, label.right, label.bottom};
        DrawText(dc, m_nodes[id].text.c_str(), (int)m_nodes[id].text.size(), &textRect,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
        if (selected && focused)
            DrawFocusRect(dc, &label);
        // The normal font is restored after each row, so a bold row does not carry over.
        SelectObject(dc, m_font ? (HGDIOBJ)m_font : GetStockObject(SYSTEM_FONT));
    }
    SelectObject(dc, oldFont);
    if (own)
        DeleteObject(own);
}

// ---------------------------------------------------------------------------------------------------------
// Input.

void TreeView::OnButtonDown(UINT msg, POINT p) {
    // Taking focus can run the parent's handlers, so the window may be gone afterwards.
    if (GetFocus() != m_h)
        SetFocus(m_h);
    if (m_dead)
        return;
    UINT flags = 0;
    Id id = HitTest(p, &flags);
    if (msg == WM_RBUTTONDOWN) {
        // A right click is told whatever it hits.
        Notify(NM_RCLICK);
        return;
    }
    if (!id)
        return;
    // A click is told before it acts (the parent may take it over by answering non-zero); a double
    // click after the selection.
    bool click = msg == WM_LBUTTONDOWN;
    if (flags & TVHT_ONITEMBUTTON) {
        if (click && (Notify(NM_CLICK) || m_dead || !Valid(id)))
            return;
        Expand(id, TVE_TOGGLE, true);
        return;
    }
    // Full-row select makes the whole row count as the item.
    bool onItem = (flags & TVHT_ONITEM) || (Style() & TVS_FULLROWSELECT);
    if (!onItem)
        return;
    if (click && (Notify(NM_CLICK) || m_dead || !Valid(id)))
        return;
    Select(id, TVC_BYMOUSE);
    if (m_dead)
        return;
    if (click && !(Style() & TVS_DISABLEDRAGDROP) && Valid(id)) {
        // The tree holds the mouse until the button goes up or the drag begins: a quick hand's first
        // move may already be outside it.
        m_dragItem = id;
        m_dragStart = p;
        SetCapture(m_h);
    }
    // A non-zero NM_DBLCLK answer stops the toggle.
    if (msg == WM_LBUTTONDBLCLK && !Notify(NM_DBLCLK) && !m_dead && Valid(id))
        Expand(id, TVE_TOGGLE, true);
}

void TreeView::OnMouseMove(WPARAM keys, POINT p) {
    if (!m_dragItem)
        return;
    // A button released before the threshold, or an item gone, ends the drag candidate.
    if (!(keys & MK_LBUTTON) || !Valid(m_dragItem)) {
        EndDragCandidate();
        return;
    }
    // The drag begins only once the pointer has moved the system drag distance from the press
    // point.
    if (std::abs(p.x - m_dragStart.x) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(p.y - m_dragStart.y) < GetSystemMetrics(SM_CYDRAG))
        return;
    Id item = m_dragItem;
    // Capture is released before TVN_BEGINDRAG, so the parent can take the mouse for the drag.
    EndDragCandidate();
    NotifyTree(TVN_BEGINDRAG, 0, 0, item);
}

void TreeView::EndDragCandidate() {
    m_dragItem = 0;
    if (GetCapture() == m_h)
        ReleaseCapture();
}

void TreeView::OnKeyDown(UINT vk) {
    NMTVKEYDOWN kd{};
    kd.wVKey = (WORD)vk;
    // The parent is told first, and its answer does not stop the key. The row list is copied below
    // because selecting or expanding rebuilds it.
    Notify(&kd.hdr, TVN_KEYDOWN);
    if (m_dead)
        return;
    const std::vector<Id> v = Visible();
    if (v.empty())
        return;
    int row = Valid(m_sel) ? RowOf(m_sel) : -1;
    int perPage = PerPage();
    // go clamps the target to the existing rows.
    auto go = [&](int to) { Select(v[(size_t)std::clamp(to, 0, (int)v.size() - 1)], TVC_BYKEYBOARD); };
    if (row < 0) {
        // With no selection, a navigation key selects the top shown row, or the last row for End.
        if (vk == VK_UP || vk == VK_DOWN || vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT)
            go(vk == VK_END ? (int)v.size() - 1 : m_top);
        return;
    }
    Id sel = m_sel;
    // With Ctrl held the arrows and page keys scroll the view and leave the selection where it is.
    if ((GetKeyState(VK_CONTROL) & 0x8000) && (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
                                               vk == VK_HOME || vk == VK_END)) {
        // A page keeps one row of overlap. For example, 10 rows per page scroll by 9.
        int page = std::max(1, perPage - 1);
        switch (vk) {
            case VK_UP: SetTop(m_top - 1); break;
            case VK_DOWN: SetTop(m_top + 1); break;
            case VK_PRIOR: SetTop(m_top - page); break;
            case VK_NEXT: SetTop(m_top + page); break;
            case VK_HOME: SetTop(0); break;
            // End asks for a top past the end, and SetTop clamps it to the last page.
            default: SetTop((int)v.size()); break;
        }
        return;
    }
    switch (vk) {
        case VK_UP:
            go(row - 1);
            break;
        case VK_DOWN:
            go(row + 1);
            break;
        case VK_PRIOR:
            go(row - std::max(1, perPage - 1));
            break;
        case VK_NEXT:
            go(row + std::max(1, perPage - 1));
            break;
        case VK_HOME:
            go(0);
            break;
        case VK_END:
            go((int)v.size() - 1);
            break;
        case VK_LEFT:
            if (m_nodes[sel].state & TVIS_EXPANDED)
                Expand(sel, TVE_COLLAPSE, true);
            else if (m_nodes[sel].parent)
                Select(m_nodes[sel].parent, TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            // Right opens a closed item. On an open one it moves to the first child.
            if (!HasButton(sel))
                break;
            if (!(m_nodes[sel].state & TVIS_EXPANDED))
                Expand(sel, TVE_EXPAND, true);
            else if (!m_nodes[sel].children.empty())
                Select(m_nodes[sel].children.front(), TVC_BYKEYBOARD);
            break;
        case 0x6B:  // VK_ADD
            Expand(sel, TVE_EXPAND, true);
            break;
        case 0x6D:  // VK_SUBTRACT
            Expand(sel, TVE_COLLAPSE, true);
            break;
        case 0x6A:  // VK_MULTIPLY: the item and everything below it open
            ExpandAllBelow(sel);
            break;
        case VK_BACK:
            if (m_nodes[sel].parent)
                Select(m_nodes[sel].parent, TVC_BYKEYBOARD);
            break;
        case VK_RETURN: {
            Notify(NM_RETURN);
            break;
        }
        case VK_F2:
            if (Style() & TVS_EDITLABELS)
                EditLabel(sel);
            break;
        default:
            break;
    }
}

void TreeView::ExpandAllBelow(Id id) {
    // Each item is opened before its children are read, so children the parent adds while it opens
    // are walked too. They are pushed in reverse so the first child is handled first.
    std::vector<Id> open{id};
    while (!open.empty() && !m_dead) {
        Id at = open.back();
        open.pop_back();
        if (!Valid(at))
            continue;
        if (HasButton(at) && !(m_nodes[at].state & TVIS_EXPANDED))
            Expand(at, TVE_EXPAND, true);
        if (m_dead || !Valid(at))
            return;
        const std::vector<Id> children = m_nodes[at].children;
        open.insert(open.end(), children.rbegin(), children.rend());
    }
}

// A typed character goes to the next shown item whose label starts with it, after the selection and
// round to the top; characters typed quickly one after another spell a longer start.
void TreeView::OnChar(char c) {
    if (m_dead || (unsigned char)c < ' ')
        return;
    DWORD now = GetTickCount();
    // Unsigned subtraction keeps the gap correct when the tick count wraps.
    if (now - m_typedAt > kTypeAheadMs)
        m_typed.clear();
    m_typedAt = now;
    auto lower = [](char ch) { return (char)std::tolower((unsigned char)ch); };
    // The same letter again steps on to the next item with it, as a lone letter does.
    bool repeat = m_typed.size() == 1 && lower(m_typed[0]) == lower(c);
    if (!repeat)
        m_typed += c;
    const std::vector<Id> v = Visible();
    if (v.empty())
        return;
    int row = Valid(m_sel) ? RowOf(m_sel) : -1;
    int n = (int)v.size();
    // A longer start may still match the selection itself; a single letter looks past it.
    int from = m_typed.size() > 1 ? std::max(row, 0) : row + 1;
    // The search wraps round with the modulo. For example, 5 rows with a single letter typed at
    // row 3 check rows 4, 0, 1, 2 and 3.
    for (int k = 0; k < n; ++k) {
        Id id = v[(size_t)((from + k) % n)];
        const std::string& text = m_nodes[id].text;
        // A label shorter than what has been typed never matches.
        bool match = text.size() >= m_typed.size();
        for (size_t i = 0; match && i < m_typed.size(); ++i)
            match = lower(text[i]) == lower(m_typed[i]);
        if (match) {
            if (id != m_sel)
                Select(id, TVC_BYKEYBOARD);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Label editing.

HWND TreeView::EditLabel(Id id) {
    // Any open edit is committed before a new one starts.
    if (m_edit)
        EndEdit(true);
    if (!Valid(id) || m_dead)
        return nullptr;
    EnsureVisible(id);
    NMTVDISPINFO di{};
    FillItem(di.item, id);
    std::string text = m_nodes[id].text;
    di.item.mask |= TVIF_TEXT;
    di.item.pszText = text.data();
    // The parent sees a copy of the label, so its changes to the buffer do not reach the item. A
    // non-zero answer forbids the edit.
    di.item.cchTextMax = (int)text.size() + 1;
    if (Notify(&di.hdr, TVN_BEGINLABELEDIT) || m_dead || !Valid(id))
        return nullptr;
    RECT label{};
    if (!ItemRect(id, true, &label))
        return nullptr;
    // The box reaches 8 pixels past the label and is at least 40 wide.
    label.right = std::max<LONG>(label.right + 8, label.left + 40);
    HWND e = OpenLabelEdit(label, m_nodes[id].text);
    if (!e)
        return nullptr;
    m_edit = e;
    m_editItem = id;
    return e;
}

void TreeView::EndEdit(bool commit) {
    HWND e = m_edit;
    if (!e)
        return;
    // The fields are cleared before the box closes, so a re-entrant call finds no edit to end.
    m_edit = nullptr;
    Id id = m_editItem;
    m_editItem = 0;
    std::string text = CloseLabelEdit(e);
    if (!Valid(id) || m_dead)
        return;
    NMTVDISPINFO di{};
    FillItem(di.item, id);
    di.item.mask |= TVIF_TEXT;
    // A cancel sends a null text. A commit stores the text only when the parent answers non-zero.
    di.item.pszText = commit ? text.data() : nullptr;
    di.item.cchTextMax = commit ? (int)text.size() + 1 : 0;
    LRESULT accepted = Notify(&di.hdr, TVN_ENDLABELEDIT);
    if (commit && accepted && !m_dead && Valid(id)) {
        m_nodes[id].text = text;
        Changed();
    }
    if (!m_dead)
        InvalidateRect(m_h, nullptr, TRUE);
}
}  // namespace user::treeview
