// The "SysTreeView32" class: one class over three files by concern. TreeView.cpp holds the items, their
// notifications, the rows as shown, painting and input; TreeView_Messages.cpp turns the messages into them.
#pragma once

#include <optional>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/ImageList.h"
#include "platform/user/controls/ControlProc.h"
#include "platform/user/TreeView.h"
#include "platform/user/UserInternal.h"

namespace user::treeview {
typedef uintptr_t Id;  // 0 is the hidden root whose children are the top-level items

struct Node {
    std::string text;
    LPARAM param = 0;
    Id parent = 0;
    std::vector<Id> children;
    UINT state = 0;  // TVIS_ bits (TVIS_SELECTED mirrors the selection)
    int image = 0;   // indexes into the normal image list
    int selectedImage = 0;
    bool hasChildren = false;  // shows a button before its children are there
};

const int kMinIndent = 5;

// A parent may destroy the tree while it is being told something: the object then lives until the
// outermost message returns (see ControlWindowProc), and the handlers stop at the next check of m_dead.
class TreeView : public user::Control {
public:
    explicit TreeView(HWND h) : Control(h, kPaints) { m_nodes[0].state = TVIS_EXPANDED; }
    ~TreeView() override {
        if (m_boldFont)
            DeleteObject(m_boldFont);
    }
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The messages by group (TreeView_Messages.cpp).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam,
                                         LPARAM lParam);  // creation, font, size, focus
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // keys, mouse, scrolling
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam,
                                       LPARAM lParam);  // items, selection, label editing
    std::optional<LRESULT> ViewMessage(UINT msg, WPARAM wParam,
                                       LPARAM lParam);  // geometry, images, colours, indent

private:
    bool Valid(Id id) const { return id != 0 && m_nodes.count(id) != 0; }
    Id FromHandle(HTREEITEM h) const {
        Id id = (Id)h;
        return Valid(id) ? id : 0;
    }
    bool HasButton(Id id) const {
        const Node& n = m_nodes.at(id);
        return n.hasChildren || !n.children.empty();
    }
    int Depth(Id id) const {
        int d = 0;
        for (Id p = m_nodes.at(id).parent; p != 0; p = m_nodes.at(p).parent)
            ++d;
        return d;
    }
    // The hidden root (0) holds every item.
    bool IsAncestor(Id ancestor, Id id) const {
        if (ancestor == 0)
            return true;
        for (Id p = id; p != 0; p = m_nodes.at(p).parent)
            if (p == ancestor)
                return true;
        return false;
    }
    Id Sibling(Id id, int step) const {
        const auto& list = m_nodes.at(m_nodes.at(id).parent).children;
        auto it = std::find(list.begin(), list.end(), id);
        long i = (long)(it - list.begin()) + step;
        return i >= 0 && i < (long)list.size() ? list[(size_t)i] : 0;
    }

    // Notifications.
    void FillItem(TVITEM& item, Id id) const;
    LRESULT NotifyTree(UINT code, UINT action, Id oldItem, Id newItem);

    // Items.
    HTREEITEM Insert(const TVINSERTSTRUCT* ins);
    void Delete(Id id);
    void DeleteSubtree(Id id, std::vector<std::pair<Id, LPARAM>>& gone);
    bool Expand(Id id, UINT code, bool byUser);
    bool Select(Id id, UINT cause);
    HTREEITEM Next(UINT code, Id id);
    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(const TVITEM* item);

    // Rows as shown.
    const std::vector<Id>& Visible();
    int RowOf(Id id);  // -1 when a collapsed ancestor hides it
    void Changed();    // the shown rows changed
    void Measure();
    void Layout();
    int PerPage();
    void SetTop(int top);
    bool EnsureVisible(Id id);
    int ItemLeft(Id id);  // where the state icon (else the icon, else the label) starts
    int StateIconWidth(Id id) const;
    int IconWidth() const;
    HGDIOBJ FontOf(Id id);  // the bold font for TVIS_BOLD items
    int LabelWidth(Id id);
    bool ItemRect(Id id, bool textOnly, RECT* out);
    Id HitTest(POINT p, UINT* flags);

    // Painting and input.
    void Paint(HDC dc) override;
    void OnButtonDown(UINT msg, POINT p);
    // A move with the left button held beyond the drag distance from the press on an item begins a drag.
    void OnMouseMove(WPARAM keys, POINT p);
    void EndDragCandidate();  // no drag can begin now: the mouse goes back
    void OnKeyDown(UINT vk);
    void OnChar(char c);
    void ExpandAllBelow(Id id);

    // Label editing.
    HWND EditLabel(Id id);
    void EndEdit(bool commit);
    void OnLabelEditEnd(HWND edit, bool commit) override {
        if (edit == m_edit)
            EndEdit(commit);
    }

    HWND m_vbar = nullptr;
    HWND m_edit = nullptr;
    Id m_editItem = 0;
    HIMAGELIST m_normalImages = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    HFONT m_boldFont = nullptr;
    bool m_vbarShown = false;
    std::unordered_map<Id, Node> m_nodes;
    Id m_nextId = 1;
    Id m_sel = 0;
    int m_top = 0;
    // The characters typed so far to find an item by its start, and when the last came.
    std::string m_typed;
    DWORD m_typedAt = 0;
    static constexpr DWORD kTypeAheadMs = 1000;
    int m_indent = 19;
    COLORREF m_bkColor = (COLORREF)-1;  // -1: the system's window colour
    int m_rowHeight = 16;
    bool m_measured = false;
    std::vector<Id> m_visible;
    std::unordered_map<Id, int> m_rowOf;
    bool m_visibleDirty = true;
    RECT m_area{};
    Id m_dragItem = 0;  // the item pressed with the left button, until it is dragged or released
    POINT m_dragStart{};
};
}  // namespace user::treeview
