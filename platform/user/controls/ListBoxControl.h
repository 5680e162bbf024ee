// The "ListBox" class: one class over two files. ListBox.cpp holds the items, the selection and the
// painting; ListBox_Messages.cpp turns the messages into them.
#pragma once

#include <optional>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/SearchNoCase.h"
#include "platform/user/Controls.h"
#include "platform/user/ListBox.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ControlProc.h"

namespace user::listbox {
class ListBox : public user::Control {
public:
    explicit ListBox(HWND h) : Control(h, kPaints | kKeepsFont | kRepaints) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The messages by group (ListBox_Messages.cpp).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam,
                                         LPARAM lParam);  // creation, size, font, focus
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // keys, mouse, scrolling
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam,
                                       LPARAM lParam);  // items, their texts and data, searches
    std::optional<LRESULT> SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // selection and caret
    std::optional<LRESULT> ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // rows, heights, extents

private:
    struct Item {
        std::string text;
        ULONG_PTR data = 0;
        bool selected = false;
        int height = 0;
    };

    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool Variable() const { return (Style() & LBS_OWNERDRAWVARIABLE) && !(Style() & LBS_MULTICOLUMN); }
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool MultiSel() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    int Count() const { return (int)m_items.size(); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    int DefaultHeight() const;
    int RowsPerColumn() const;
    RECT ItemRect(int index) const;
    int ItemAt(POINT pt) const;
    int Insert(int index, LPARAM value, bool sorted);
    int Delete(int index);
    void Reset();
    void SendDelete(int index);
    int Compare(const Item& a, const Item& b);
    int FindExact(int start, LPARAM value, bool prefix) const;
    void SetTop(int top);
    void Select(int index, bool notify);
    void Paint(HDC dc) override;
    void NotifyParent(WORD code) {
        if (Style() & LBS_NOTIFY)
            Command(code);
    }
    void Redraw() { InvalidateRect(m_h, nullptr, TRUE); }
    void FitWholeRows();

    std::vector<Item> m_items;
    int m_top = 0;
    int m_caret = -1;
    int m_cursel = -1;
    int m_itemHeight = 0;  // 0: not measured yet
    int m_columnWidth = 0;
    int m_extent = 0;
};
}  // namespace user::listbox
