/*
 * Shows a tree of CTreeItem nodes as the rows of an owner-drawn report list. m_tree owns the nodes
 * and their row order and has this control as its observer; OnRowInserted and OnRowDeleted copy
 * row changes into list items whose lParam is the node. DrawItem paints indentation lines, the
 * plus/minus box, a check box, an image and clipped column texts, using LayoutRow so that
 * OnLButton hit-tests the same rectangles it draws. Rows can be dragged onto another row to move
 * the node there. Cells are edited by a self-deleting CListEditCtrl, which reports back as
 * LVN_ENDLABELEDIT to OnEndLabelEdit.
 */
#include "controls/SuperGridCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/FrameControl.h"
#include "platform/user/DragImage.h"
#include "platform/user/ImageList.h"

namespace {
// Width and height in pixels of a row's check box.
constexpr int kCheckWidth = 16;
constexpr UINT kColumnEditorId = 4659;

// The buffer also holds the terminating zero, so an empty text gives an empty string.
CString WindowText(HWND hwnd) {
    int len = ::GetWindowTextLength(hwnd);
    std::vector<char> buf((size_t)len + 1);
    ::GetWindowText(hwnd, buf.data(), len + 1);
    return CString(buf.data());
}
}  // namespace

BEGIN_MESSAGE_MAP(CSuperGridCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyNotify)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

CSuperGridCtrl::CSuperGridCtrl() {
    // The tree reports row changes from construction on, even before a window exists.
    // OnRowInserted ignores them until then, and WM_CREATE replays them.
    m_tree.SetObserver(this);
}

CSuperGridCtrl::~CSuperGridCtrl() {
    // The window is destroyed first because WM_NCDESTROY sets this control back as observer.
    // Clearing the observer afterwards leaves the tree with no pointer to this object.
    if (m_hWnd)
        CWnd::DestroyWindow();
    m_tree.SetObserver(nullptr);
}

BOOL CSuperGridCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    // Fixed owner draw makes the list ask for MeasureItem and DrawItem, and single selection
    // matches the one selected row that the key and double-click handling read.
    cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_OWNERDRAWFIXED;
    return CListCtrl::PreCreateWindow(cs);
}

// ---------------------------------------------------------------------------------------------------------
// The tree and the list's rows.

void CSuperGridCtrl::OnRowInserted(int row, CTreeItem* node) {
    // Without a window the row is left for WM_CREATE to add. m_nMirroring is raised while the item
    // is built from the node's data: the caption, the check, and the sub-item texts in columns 1
    // and up.
    if (!m_hWnd)
        return;
    ++m_nMirroring;
    CItemInfo* info = node->GetData();
    CListCtrl::InsertItem(LVIF_TEXT | LVIF_PARAM, row, info->GetItemText(), 0, 0, 0, (LPARAM)node);
    if (HasCheckBoxes() && info->GetCheck())
        SetCheck(row, TRUE);
    for (int i = 0; i < info->GetSubItemCount(); ++i)
        CListCtrl::SetItemText(row, i + 1, info->GetSubItemText(i));
    --m_nMirroring;
}

void CSuperGridCtrl::OnRowDeleted(int row) {
    if (!m_hWnd)
        return;
    ++m_nMirroring;
    CListCtrl::DeleteItem(row);
    --m_nMirroring;
}

void CSuperGridCtrl::SetRedrawing(BOOL on) {
    // Turning redraw back on invalidates the whole client area, because changes made while it was
    // off were not painted.
    if (!m_hWnd)
        return;
    ::SendMessage(m_hWnd, WM_SETREDRAW, (WPARAM)on, 0);
    if (on)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

CTreeItem* CSuperGridCtrl::InsertRootItem(CItemInfo* lpInfo) {
    return m_tree.InsertRootItem(lpInfo);
}

CTreeItem* CSuperGridCtrl::InsertItem(CTreeItem* pParent, CItemInfo* lpInfo) {
    return m_tree.InsertItem(pParent, lpInfo);
}

void CSuperGridCtrl::DeleteItemEx(CTreeItem* pItem) {
    SetRedrawing(FALSE);
    // The row is read before the deletion. Afterwards the row above it is selected and focused,
    // clamped to the last row. Example: deleting row 5 of 10 selects row 4, while deleting row 0
    // selects nothing.
    int row = m_tree.GetRow(pItem);
    m_tree.DeleteItem(pItem);
    SetRedrawing(TRUE);
    int above = std::min(row - 1, GetItemCount() - 1);
    if (row >= 0 && above >= 0)
        SetItemState(above, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CSuperGridCtrl::Expand(CTreeItem* pItem, int) {
    // The row argument is ignored. The double-click path treats the returned value as a row to
    // scroll into view.
    return m_tree.Expand(pItem);
}

void CSuperGridCtrl::Collapse(CTreeItem* pItem) {
    m_tree.Collapse(pItem);
}

void CSuperGridCtrl::ExpandAll(CTreeItem* pItem) {
    m_tree.ExpandAll(pItem);
}

void CSuperGridCtrl::CollapseAll(CTreeItem* pItem) {
    SetRedrawing(FALSE);
    m_tree.Collapse(pItem);
    SetRedrawing(TRUE);
}

void CSuperGridCtrl::DeleteAll() {
    m_tree.DeleteAll();
}

// ---------------------------------------------------------------------------------------------------------
// Overridables.

CItemInfo* CSuperGridCtrl::CloneItemInfo(CTreeItem*) {
    return nullptr;
}

int CSuperGridCtrl::GetItemImage(CTreeItem* pItem) {
    // The image comes from the node's data. The result is -1 for a missing node or data, which
    // DrawItem draws as no image.
    return pItem && pItem->GetData() ? pItem->GetData()->GetImage() : -1;
}

COLORREF CSuperGridCtrl::GetCellRGB() {
    // Fill colour for the current column of the selected row.
    return RGB(0xC0, 0, 0);
}

void CSuperGridCtrl::OnUpdateItemText(CTreeItem* pItem, int nColumn, LPCTSTR text) {
    if (!pItem || !pItem->GetData())
        return;
    // The node's data gets the text first, then the list cell, but only when the tree gives the
    // node a row.
    pItem->GetData()->SetColumnText(nColumn, text);
    int row = m_tree.GetRow(pItem);
    if (row >= 0)
        CListCtrl::SetItemText(row, nColumn, text);
}

HIMAGELIST CSuperGridCtrl::CreateDragImage(int nItem) {
    POINT origin{};
    // The list builds the drag image. origin receives the image's upper-left corner and is not
    // used.
    return (HIMAGELIST)::SendMessage(m_hWnd, LVM_CREATEDRAGIMAGE, (WPARAM)nItem, (LPARAM)&origin);
}

void CSuperGridCtrl::OnBeginDrag(NMHDR* nm, LRESULT* result) {
    if (result)
        *result = 0;
    auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
    // A drag starts only on a row with a node and when no drag is in progress. From then on the
    // mouse is captured, and WindowProc routes mouse moves, the button release, timers and capture
    // loss to the drag.
    if (m_bIsDragging || !GetTreeItem(lv->iItem))
        return;
    HIMAGELIST image = CreateDragImage(lv->iItem);
    if (!image)
        return;
    m_hDragImage = image;
    m_nDragItem = lv->iItem;
    m_nDragTarget = -1;
    // The image is the row's shown part: the hot spot is where the row was pressed.
    RECT row{};
    row.left = LVIR_BOUNDS;
    ::SendMessage(m_hWnd, LVM_GETITEMRECT, (WPARAM)lv->iItem, (LPARAM)&row);
    // Example: pressing at (120, 45) in a row whose bounds start at (0, 40) puts the hot spot at
    // (120, 5) inside the image.
    ImageList_BeginDrag(image, 0, lv->ptAction.x - std::max<LONG>(row.left, 0), lv->ptAction.y - std::max<LONG>(row.top, 0));
    POINT screen = lv->ptAction;
    ::ClientToScreen(m_hWnd, &screen);
    ImageList_DragEnter(nullptr, screen.x, screen.y);
    m_bIsDragging = true;
    ::SetCapture(m_hWnd);
}

void CSuperGridCtrl::OnDragMove(POINT point) {
    ::KillTimer(m_hWnd, kDragTimer);
    // The timer is killed on every move, so it fires only after the pointer rests 300 ms. Losing
    // capture, or holding the right button, the middle button or Escape, cancels without a drop.
    if (::GetCapture() != m_hWnd || (::GetKeyState(VK_RBUTTON) & 0x8000) || (::GetKeyState(VK_MBUTTON) & 0x8000) ||
        (::GetKeyState(VK_ESCAPE) & 0x8000)) {
        EndDrag(false);
        return;
    }
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    ImageList_DragMove(screen.x, screen.y);
    int column = 0;
    int row = HitTestCell(point, &column);
    // The drop highlight moves only when the target row changes. The drag image is hidden around
    // the repaint so it is not painted into the list.
    if (row != m_nDragTarget) {
        ImageList_DragShowNolock(FALSE);
        if (m_nDragTarget >= 0)
            SetItemState(m_nDragTarget, 0, LVIS_DROPHILITED);
        if (row >= 0)
            SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
        m_nDragTarget = row;
        ::UpdateWindow(m_hWnd);
        ImageList_DragShowNolock(TRUE);
    }
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    CTreeItem* node = GetTreeItem(row);
    // The timer is armed within one image height of the top or bottom edge, or over a collapsed
    // node with children.
    if (point.y < client.top + m_cyImage || point.y > client.bottom - m_cyImage ||
        (node && node->HasChildren() && node->m_bHideChildren))
        ::SetTimer(m_hWnd, kDragTimer, 300, nullptr);
}

// Near an edge with more list that way, the list scrolls one line and the timer keeps running, so
// scrolling repeats. Otherwise a collapsed node under the pointer is expanded if OnItemExpanding
// allows, and the timer stops.
void CSuperGridCtrl::OnDragTimer() {
    if (::GetCapture() != m_hWnd) {
        ::KillTimer(m_hWnd, kDragTimer);
        return;
    }
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    int top = GetTopIndex();
    int code = -1;
    if (point.y < client.top + m_cyImage && top > 0)
        code = SB_LINEUP;
    else if (point.y > client.bottom - m_cyImage && top + GetCountPerPage() < GetItemCount())
        code = SB_LINEDOWN;
    ImageList_DragShowNolock(FALSE);
    if (code >= 0) {
        ::SendMessage(m_hWnd, WM_VSCROLL, (WPARAM)code, 0);
    } else {
        int column = 0;
        int row = HitTestCell(point, &column);
        CTreeItem* node = GetTreeItem(row);
        if (node && node->HasChildren() && node->m_bHideChildren && OnItemExpanding(node, row)) {
            Expand(node, row);
            OnItemExpanded(node, row);
        }
        ::KillTimer(m_hWnd, kDragTimer);
    }
    ::UpdateWindow(m_hWnd);
    ImageList_DragShowNolock(TRUE);
}

void CSuperGridCtrl::EndDrag(bool drop) {
    ::KillTimer(m_hWnd, kDragTimer);
    if (!m_bIsDragging)
        return;
    // The flag is cleared before capture is released, so the WM_CAPTURECHANGED that ReleaseCapture
    // sends does not end the drag a second time.
    m_bIsDragging = false;
    ImageList_DragLeave(nullptr);
    ImageList_EndDrag();
    if (m_hDragImage) {
        ImageList_Destroy(m_hDragImage);
        m_hDragImage = nullptr;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    int target = m_nDragTarget;
    if (target >= 0)
        SetItemState(target, 0, LVIS_DROPHILITED);
    CTreeItem* dragged = GetTreeItem(m_nDragItem);
    CTreeItem* into = GetTreeItem(target);
    // The drag rows are reset before the move, because the move changes the rows.
    m_nDragItem = m_nDragTarget = -1;
    // Nothing moves on a cancel, a missing node, or a drop of a row onto itself.
    if (!drop || !dragged || !into || dragged == into)
        return;
    // The node goes with its descendants and data; a drop into its own subtree is refused.
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    SetRedrawing(FALSE);
    // After a successful move, the target's row becomes the only selected and focused one. A
    // refused move leaves the selection as it was.
    if (m_tree.MoveItem(dragged, into)) {
        int row = m_tree.GetRow(into);
        for (int i = 0; i < GetItemCount(); ++i)
            SetItemState(i, i == row ? (LVIS_SELECTED | LVIS_FOCUSED) : 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SetRedrawing(TRUE);
    ::SetCursor(old);
}

void CSuperGridCtrl::MakeCellVisible(int nItem, int nCol, RECT& cell) {
    EnsureVisible(nItem, TRUE);
    GetSubItemRect(nItem, nCol, LVIR_LABEL, cell);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // When the cell's left edge lies outside the client area, the view scrolls by the distance
    // from the client's left edge, and the rectangle is read again. Example: a cell at left 600 in
    // a client 0..500 scrolls by 600, which brings it to about x 0.
    if (cell.left < client.left || cell.left > client.right) {
        SIZE by{cell.left - client.left, 0};
        Scroll(by);
        GetSubItemRect(nItem, nCol, LVIR_LABEL, cell);
    }
}

void CSuperGridCtrl::EditCell(int nItem, int nCol) {
    CTreeItem* node = GetTreeItem(nItem);
    if (!node)
        return;
    RECT cell{};
    // Column 0 is edited from where its text starts, past the indentation, check box and image,
    // and within column 0's width. Other columns are scrolled into view first.
    if (nCol == 0) {
        GetSubItemRect(nItem, 0, LVIR_BOUNDS, cell);
        cell.right = cell.left + GetColumnWidth(0);
        cell.left = LayoutRow(cell, node->m_nIndent).textLeft;
    } else {
        MakeCellVisible(nItem, nCol, cell);
    }
    auto* edit = new CListEditCtrl(nItem, nCol, node->GetData()->GetColumnText(nCol));
    // The editor lives on the heap. CreateOver deletes it on failure; otherwise it reports its
    // text and closes itself after losing focus.
    edit->CreateOver(this, cell, kColumnEditorId);
}

void CSuperGridCtrl::CancelEdit() {
    HWND focus = ::GetFocus();
    // Taking the focus from a child of the list, such as an open cell editor, makes that editor
    // report and close.
    if (focus && ::GetParent(focus) == m_hWnd)
        ::SetFocus(m_hWnd);
}

// ---------------------------------------------------------------------------------------------------------
// Geometry and drawing.

CSuperGridCtrl::RowLayout CSuperGridCtrl::LayoutRow(const RECT& cell, int indent) const {
    // Lays out column 0 from its left edge. Indent levels are one image width each; the plus/minus
    // box is centred half an image before the indentation ends; then come the check box (zero wide
    // without boxes), the image (zero wide without a small image list) and a 2-pixel gap. Example
    // with 16x16 images, indent 2 and boxes from x 0: box 19..30, check 32..48, image 48..64, text
    // from 66.
    RowLayout l{};
    const int cx = m_cxImage, cy = m_cyImage;
    const int mid = (cell.top + cell.bottom) / 2;
    const int centre = cell.left + cx * indent - cx / 2;
    const int w = cx / 2 + 3, h = cy / 2 + 3;
    l.plusMinus = RECT{centre - w / 2, mid - h / 2, centre - w / 2 + w, mid - h / 2 + h};
    int x = cell.left + cx * indent;
    const int checkWidth = (GetExtendedStyle() & LVS_EX_CHECKBOXES) ? kCheckWidth : 0;
    l.check = RECT{x, mid - kCheckWidth / 2, x + checkWidth, mid - kCheckWidth / 2 + kCheckWidth};
    x += checkWidth;
    const int imageWidth = ::SendMessage(m_hWnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0) ? cx : 0;
    l.image = RECT{x, mid - cy / 2, x + imageWidth, mid - cy / 2 + cy};
    l.textLeft = x + imageWidth + 2;
    return l;
}

int CSuperGridCtrl::HitTestCell(POINT pt, int* pCol) const {
    LVHITTESTINFO hit{};
    hit.pt = pt;
    ::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
    // The column goes out through pCol. The row is -1 when the point hits no row.
    if (pCol)
        *pCol = hit.iSubItem;
    return hit.iItem;
}

CString CSuperGridCtrl::CutTextToWidth(HDC dc, const CString& text, int width) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
    if (size.cx <= width)
        return text;
    // Characters are dropped from the end until the text plus "..." fits. If even "..." alone does
    // not fit, "..." is still returned.
    for (int n = text.GetLength() - 1; n >= 0; --n) {
        CString cut = text.Left(n) + "...";
        ::GetTextExtentPoint32(dc, cut, cut.GetLength(), &size);
        if (size.cx <= width)
            return cut;
    }
    return CString("...");
}

void CSuperGridCtrl::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ font = (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm{};
    ::GetTextMetrics(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The row height is the font height plus external leading plus 4 pixels of padding.
    mis->itemHeight = (UINT)(tm.tmHeight + tm.tmExternalLeading + 4);
}

void CSuperGridCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    const int row = (int)dis->itemID;
    CTreeItem* node = GetTreeItem(row);
    if (!node)
        return;
    HDC dc = dis->hDC;
    CItemInfo* info = node->GetData();
    const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    COLORREF back = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF fore = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // A row colour of (COLORREF)-1 means none, and the selection colours win over any row colour.
    if (!selected && info->GetRowColor() != (COLORREF)-1)
        back = info->GetRowColor();
    HBRUSH fill = ::CreateSolidBrush(back);
    ::FillRect(dc, &dis->rcItem, fill);
    ::DeleteObject(fill);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, fore);

    CHeaderCtrl* header = GetHeaderCtrl();
    const int columns = header ? header->GetItemCount() : 1;
    int left = dis->rcItem.left;
    // Columns are painted in header order from the row's left edge, each as wide as its column.
    for (int col = 0; col < columns; ++col) {
        RECT cell{left, dis->rcItem.top, left + GetColumnWidth(col), dis->rcItem.bottom};
        left = cell.right;
        // The current column of the selected row is filled with GetCellRGB and framed, unless
        // there is only one column.
        if (selected && col == m_nCurrentColumn && columns > 1) {
            HBRUSH current = ::CreateSolidBrush(GetCellRGB());
            ::FillRect(dc, &cell, current);
            ::DeleteObject(current);
            ::DrawFocusRect(dc, &cell);
        }
        int textLeft = cell.left + 2;
        if (col == 0) {
            RowLayout l = LayoutRow(cell, node->m_nIndent);
            HPEN lines = ::CreatePen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
            HGDIOBJ oldPen = ::SelectObject(dc, lines);
            const int mid = (cell.top + cell.bottom) / 2;
            // A vertical line for every ancestor level that a later sibling continues, then the elbow.
            for (CTreeItem* p = node; p; p = p->m_pParent) {
                const auto& siblings = p->m_pParent ? p->m_pParent->m_listChild : GetRootItems();
                // An ancestor's line continues down when it is not the last of its siblings; root
                // siblings come from GetRootItems.
                bool later = !siblings.empty() && siblings.back().get() != p;
                int x = cell.left + m_cxImage * p->m_nIndent - m_cxImage / 2;
                // The node's own line stops at the middle when it is the last sibling, which draws
                // the end of the elbow.
                if (later || p == node) {
                    ::MoveToEx(dc, x, cell.top, nullptr);
                    ::LineTo(dc, x, p == node && !later ? mid : cell.bottom);
                }
            }
            int x = cell.left + m_cxImage * node->m_nIndent - m_cxImage / 2;
            ::MoveToEx(dc, x, mid, nullptr);
            ::LineTo(dc, x + m_cxImage / 2, mid);
            ::SelectObject(dc, oldPen);
            ::DeleteObject(lines);
            // The box gets a horizontal stroke, plus a vertical stroke that turns it into a plus
            // while the children are hidden.
            if (node->HasChildren()) {
                ::FillRect(dc, &l.plusMinus, (HBRUSH)::GetStockObject(WHITE_BRUSH));
                ::FrameRect(dc, &l.plusMinus, (HBRUSH)::GetStockObject(BLACK_BRUSH));
                int cx = (l.plusMinus.left + l.plusMinus.right) / 2, cy = (l.plusMinus.top + l.plusMinus.bottom) / 2;
                HGDIOBJ black = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
                ::MoveToEx(dc, cx - 2, cy, nullptr);
                ::LineTo(dc, cx + 3, cy);
                if (node->m_bHideChildren) {
                    ::MoveToEx(dc, cx, cy - 2, nullptr);
                    ::LineTo(dc, cx, cy + 3);
                }
                ::SelectObject(dc, black);
            }
            if (HasCheckBoxes()) {
                RECT box = l.check;
                ::InflateRect(&box, -1, -1);
                ::DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (GetCheck(row) ? DFCS_CHECKED : 0));
            }
            HIMAGELIST images = (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
            int image = GetItemImage(node);
            if (images && image >= 0)
                ::ImageList_Draw(images, image, dc, l.image.left, l.image.top, ILD_TRANSPARENT);
            textLeft = l.textLeft;
        } else {
            CItemInfo::CONTROLTYPE ctrl;
            // A combobox column gets a drop-down button at its right, and its text stops before
            // the button.
            if (info->GetControlType(col, ctrl) && ctrl == CItemInfo::combobox) {
                int w = ::GetSystemMetrics(SM_CXVSCROLL);
                RECT button{cell.right - w, cell.top, cell.right, cell.bottom};
                ::DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLDOWN);
                cell.right -= w;
            }
        }
        RECT text{textLeft, cell.top, cell.right - 2, cell.bottom};
        if (text.right > text.left) {
            CString cut = CutTextToWidth(dc, info->GetColumnText(col), text.right - text.left);
            ::DrawText(dc, cut, cut.GetLength(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Input.

LRESULT CSuperGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            if (r != -1) {
                // Rows of nodes inserted before the window existed.
                for (int i = 0; i < m_tree.GetRowCount(); ++i)
                    OnRowInserted(i, m_tree.GetNodeAt(i));
            }
            return r;
        }
        case LVM_SETIMAGELIST: {
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            // m_cxImage and m_cyImage follow the small image list's icon size. The row layout, the
            // drag edge zones and the tree lines all depend on them.
            if (wParam == LVSIL_SMALL && lParam)
                ImageList_GetIconSize((HIMAGELIST)lParam, &m_cxImage, &m_cyImage);
            return r;
        }
        // OnLButton handles left clicks completely and decides when the list itself sees them.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnLButton(message, wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
            if (m_bIsDragging) {
                OnDragMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (m_bIsDragging) {
                EndDrag(true);
                return 0;
            }
            break;
        case WM_TIMER:
            if (wParam == kDragTimer && m_bIsDragging) {
                OnDragTimer();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // Capture lost to another window cancels the drag.
            if (m_bIsDragging && (HWND)lParam != m_hWnd)
                EndDrag(false);
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // Scrolling takes the focus, which also ends an open cell editor.
            if (::GetFocus() != m_hWnd)
                ::SetFocus(m_hWnd);
            break;
        case WM_DESTROY:
            // The observer is dropped while the window goes away, so tree changes made then do not
            // touch list items. It is set again after WM_NCDESTROY, so a later Create mirrors the
            // tree once more.
            m_tree.SetObserver(nullptr);
            break;
        case WM_NCDESTROY: {
            LRESULT r = CListCtrl::WindowProc(message, wParam, lParam);
            m_tree.SetObserver(this);
            return r;
        }
        default:
            break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

void CSuperGridCtrl::SyncCheck(int nItem) {
    // Copies the list's check state into the node's data.
    if (CTreeItem* node = GetTreeItem(nItem))
        node->GetData()->SetCheck(GetCheck(nItem) != FALSE);
}

void CSuperGridCtrl::OnLButton(UINT message, WPARAM wParam, LPARAM lParam) {
    // Tests run in order. A click outside any row goes to the list, and CanClickItem can veto. A
    // press on the check box flips it and syncs the node; a click on the plus/minus box toggles
    // it. A single press selects through the list and opens an editor; a double click toggles the
    // selected node.
    if (::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int col = 0;
    int row = HitTestCell(pt, &col);
    if (row < 0) {
        CListCtrl::WindowProc(message, wParam, lParam);
        return;
    }
    if (!CanClickItem(row, col))
        return;
    CTreeItem* node = GetTreeItem(row);
    RECT bounds{};
    GetSubItemRect(row, 0, LVIR_BOUNDS, bounds);
    bounds.right = bounds.left + GetColumnWidth(0);
    // A row without a node is laid out at indent 1.
    RowLayout l = LayoutRow(bounds, node ? node->m_nIndent : 1);
    if (message == WM_LBUTTONDOWN && HasCheckBoxes() && ::PtInRect(&l.check, pt)) {
        SetCheck(row, !GetCheck(row));
        SyncCheck(row);
        return;
    }
    if (node && node->HasChildren() && ::PtInRect(&l.plusMinus, pt)) {
        if (node->m_bHideChildren)
            Expand(node, row);
        else
            Collapse(node);
        return;
    }
    if (message == WM_LBUTTONDOWN) {
        m_nCurrentColumn = col;
        RECT cell{};
        if (col > 0)
            MakeCellVisible(row, col, cell);
        CListCtrl::WindowProc(message, wParam, lParam);
        // The list's own click handling can destroy the control, so nothing follows without a
        // window.
        if (!m_hWnd)
            return;
        EditCell(row, col);
        RedrawItems(row, row);
        return;
    }
    // Double click: expand or collapse the selected row's node.
    CListCtrl::WindowProc(message, wParam, lParam);
    int selected = GetNextItem(-1, LVNI_SELECTED);
    CTreeItem* target = GetTreeItem(selected);
    if (!target || !target->HasChildren())
        return;
    SetRedrawing(FALSE);
    int last = selected;
    // OnCollapsing and OnItemExpanding may veto. After an expansion, the row that Expand returns
    // is scrolled into view.
    if (!target->m_bHideChildren) {
        if (OnCollapsing(target)) {
            Collapse(target);
            OnItemCollapsed(target);
        }
    } else if (OnItemExpanding(target, selected)) {
        last = Expand(target, selected);
        OnItemExpanded(target, selected);
    }
    SetRedrawing(TRUE);
    RedrawItems(selected, selected);
    if (last >= 0)
        EnsureVisible(last, TRUE);
}

BOOL CSuperGridCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        CHeaderCtrl* header = GetHeaderCtrl();
        const int columns = header ? header->GetItemCount() : 1;
        int selected = GetNextItem(-1, LVNI_SELECTED);
        switch (pMsg->wParam) {
            // Left and Right move the current column within the header's columns and are consumed
            // even at either end.
            case VK_LEFT:
            case VK_RIGHT: {
                int next = m_nCurrentColumn + (pMsg->wParam == VK_LEFT ? -1 : 1);
                if (next >= 0 && next < columns) {
                    m_nCurrentColumn = next;
                    if (selected >= 0) {
                        RECT cell{};
                        MakeCellVisible(selected, next, cell);
                        RedrawItems(selected, selected);
                    }
                }
                return TRUE;
            }
            case VK_RETURN:
                // Enter is consumed only when OnEditKey returns TRUE; otherwise the list handles
                // it.
                if (OnEditKey(selected, m_nCurrentColumn))
                    return TRUE;
                break;
            default:
                break;
        }
    }
    return CListCtrl::PreTranslateMessage(pMsg);
}

void CSuperGridCtrl::OnKeyNotify(NMHDR* nm, LRESULT* result) {
    *result = 0;
    auto* key = reinterpret_cast<NMLVKEYDOWN*>(nm);
    int row = GetNextItem(-1, LVNI_SELECTED);
    CTreeItem* node = GetTreeItem(row);
    if (!node)
        return;
    switch (key->wVKey) {
        case VK_SPACE:
            // The list flips its box; the node's data follows when the change arrives.
            if (HasCheckBoxes())
                node->GetData()->SetCheck(!GetCheck(row));
            break;
        case VK_DELETE:
            // Delete returns at once, because the node may no longer exist.
            if (OnDeleteItem(node, row))
                DeleteItemEx(node);
            return;
        case VK_MULTIPLY:
            if (OnVKMultiply(node, row)) {
                CWaitCursor wait;
                SetRedrawing(FALSE);
                ExpandAll(node);
                SetRedrawing(TRUE);
            }
            break;
        case VK_ADD:
            if (OnVKAdd(node, row))
                Expand(node, row);
            break;
        case VK_SUBTRACT:
            if (OnVkSubTract(node, row))
                Collapse(node);
            break;
        default:
            break;
    }
    // The row is looked up again, because expanding or collapsing may have moved the node.
    row = NodeToIndex(node);
    if (row >= 0)
        RedrawItems(row, row);
}

void CSuperGridCtrl::OnEndLabelEdit(NMHDR* nm, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFO*>(nm);
    // A null text means the editor was left with Escape, so nothing changes.
    if (!info->item.pszText)
        return;
    if (CTreeItem* node = GetTreeItem(info->item.iItem))
        OnUpdateItemText(node, info->item.iSubItem, info->item.pszText);
}

// ---------------------------------------------------------------------------------------------------------
// The cell editor.

void NotifyEndLabelEdit(HWND editor, int item, int subItem, LPCTSTR text, LPARAM data) {
    // The LVN_ENDLABELEDIT notice is built as if the list had sent it and goes to the list's
    // parent, so reflection brings it back to the list's OnEndLabelEdit.
    HWND list = ::GetParent(editor);
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = list;
    info.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(list);
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = subItem;
    info.item.pszText = const_cast<LPTSTR>(text);
    // A cancelled edit sends a null text with length 0.
    info.item.cchTextMax = text ? (int)strlen(text) : 0;
    info.item.lParam = data;
    ::SendMessage(::GetParent(list), WM_NOTIFY, info.hdr.idFrom, (LPARAM)&info);
}

CListEditCtrl::CListEditCtrl(int iItem, int iSubItem, LPCTSTR initText)
    : m_iItem(iItem), m_iSubItem(iSubItem), m_sInitText(initText ? initText : "") {}

BOOL CListEditCtrl::CreateOver(CWnd* list, const RECT& rect, UINT id) {
    // On a failed Create the object deletes itself and must not be used again. On success the
    // caret is put at the start and the view scrolls to it.
    if (!CWnd::Create(WC_EDIT, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, list, id)) {
        delete this;
        return FALSE;
    }
    ::SendMessage(m_hWnd, WM_SETFONT, ::SendMessage(list->m_hWnd, WM_GETFONT, 0, 0), FALSE);
    ::SetWindowText(m_hWnd, m_sInitText);
    ::SetFocus(m_hWnd);
    ::SendMessage(m_hWnd, EM_SETSEL, 0, 0);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    return TRUE;
}

BOOL CListEditCtrl::PreTranslateMessage(MSG* pMsg) {
    // Enter, Delete, Escape and any key held with Ctrl are dispatched straight to the edit, so
    // dialog and accelerator handling do not take them first.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_DELETE || pMsg->wParam == VK_ESCAPE ||
         (::GetKeyState(VK_CONTROL) & 0x8000))) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CListEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            // Enter and Escape end the edit by moving the focus to the list. The kill-focus branch
            // then reports the text, or null after Escape.
            if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
                m_bVK_ESCAPE = wParam == VK_ESCAPE;
                ::SetFocus(::GetParent(m_hWnd));
                return 0;
            }
            break;
        case WM_CHAR:
            // The character messages for Enter and Escape are swallowed, so the edit does not
            // insert them.
            if (wParam == VK_ESCAPE || wParam == VK_RETURN)
                return 0;
            {
                LRESULT r = CWnd::WindowProc(message, wParam, lParam);
                // Widen to fit the text, within the list.
                CString text = WindowText(m_hWnd);
                HDC dc = ::GetDC(m_hWnd);
                HGDIOBJ font = (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
                HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
                SIZE size{};
                ::GetTextExtentPoint32(dc, text, text.GetLength(), &size);
                if (old)
                    ::SelectObject(dc, old);
                ::ReleaseDC(m_hWnd, dc);
                RECT mine{}, parent{};
                ::GetWindowRect(m_hWnd, &mine);
                HWND list = ::GetParent(m_hWnd);
                ::GetClientRect(list, &parent);
                POINT topLeft{mine.left, mine.top};
                ::ScreenToClient(list, &topLeft);
                // The box only grows. Example: text 180 pixels wide in a 120-pixel box at x 300 of
                // a 400-wide list gives min(185, 100) = 100, so the box stays 120 pixels wide.
                int width = std::min<int>(size.cx + 5, parent.right - topLeft.x);
                if (width > mine.right - mine.left)
                    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, mine.bottom - mine.top,
                                   SWP_NOMOVE | SWP_NOZORDER);
                return r;
            }
        case WM_KILLFOCUS: {
            LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // m_bEnded makes the report happen only once, even when focus is lost again before the
            // posted WM_CLOSE arrives.
            if (m_bEnded)
                return r;
            m_bEnded = true;
            CString text = WindowText(m_hWnd);
            NotifyEndLabelEdit(m_hWnd, m_iItem, m_iSubItem, m_bVK_ESCAPE ? nullptr : text.GetString(), 0);
            // Closed from the queue: the object deletes itself with its window, after this message.
            ::PostMessage(m_hWnd, WM_CLOSE, 0, 0);
            return r;
        }
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
