// The "ComboBox" class and its drop-down list "ComboLBox", Classic look. One class over several files by
// concern: ComboBox.cpp (the field, painting and the window and input messages), ComboBox_Items.cpp (the
// items and the CB_ requests), ComboBox_List.cpp (the drop-down list, dropping and closing up) and
// ComboBox_Edit.cpp (the keys and the edit child).
//
// The combo keeps the items; its window is as high as the selection field (the field's item height and 6),
// and the height it was created (or last sized) with is what the dropped list may take, in whole rows. The
// list of a drop-down kind is made with the combo and lives hidden until dropped: a child-styled window of
// the desktop (id 1000, no owner) that never takes the activation, answering the list box's queries
// (LB_GETCOUNT, LB_GETTEXT, LB_GETITEMRECT...) from the combo's items. A combo created with WS_VSCROLL gives
// that style to its list, which shows the bar while its items exceed it. While it shows the list has the
// capture: a click on an item chooses it, a press on its scroll bar scrolls, a click anywhere else closes it.
// The keyboard stays with the combo (or its edit child, which the combo subclasses for the keys that move
// through the list), so closing leaves the focus where it was.
//
// Notifications, all WM_COMMAND to the parent: CBN_DROPDOWN before the list shows; choosing an item sends
// CBN_SELCHANGE (when it changed), CBN_SELENDOK and CBN_CLOSEUP; Escape or a click elsewhere sends
// CBN_SELENDCANCEL and CBN_CLOSEUP; arrows move the selection with CBN_SELCHANGE; typing in the edit sends
// CBN_EDITUPDATE and CBN_EDITCHANGE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/ComboBox.h"
#include "platform/user/controls/ControlProc.h"

namespace user::combo {
constexpr UINT kEditId = 1001;
constexpr UINT kListId = 1000;
// The list tells the combo it chose (wParam TRUE, lParam the item) or was dismissed; through the combo's
// window, so a parent destroying the combo while it tells does not pull the combo from under the call.
constexpr UINT kCloseUpMessage = WM_USER + 0x3F00;
constexpr int kFieldFrame = 6;  // the window is as high as the selection field and this

struct ComboItem {
    std::string text;
    LPARAM data = 0;
};

bool StartsWithNoCase(const std::string& text, const std::string& prefix);
int CompareNoCase(const std::string& a, const std::string& b);

class ComboList;

class Combo : public Control {
public:
    explicit Combo(HWND h) : Control(h, kPaints | kPrints | kKeepsFont) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

    // For the list.
    const std::vector<ComboItem>& Items() const { return m_items; }
    int ItemHeight() const { return m_itemHeight; }
    int Selection() const { return m_sel; }
    HWND Handle() const { return m_h; }
    HFONT Font() const { return ControlFont(m_h); }
    bool Dropped() const { return m_dropped; }
    int VisibleRows() const;
    // Scrolls the list to show `top` first (kept within the items) and moves its scroll bar.
    void SetTop(int top);
    // The list chose an item (ok) or was dismissed.
    void CloseUp(bool ok, int chosen);
    void ListGone() { m_list = nullptr; }
    int m_top = 0;   // first item the list shows
    int m_hot = -1;  // the list's highlighted item

    static LRESULT EditHook(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The message groups Proc hands a message to in turn; each answers or passes (nullopt).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);   // ComboBox.cpp
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);    // ComboBox.cpp
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);     // ComboBox_Items.cpp
    std::optional<LRESULT> SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // ComboBox_Items.cpp

    DWORD Kind() const { return Style() & 3; }
    bool HasEdit() const { return Kind() == CBS_DROPDOWN || Kind() == CBS_SIMPLE; }
    RECT ButtonRect() const;
    RECT FieldRect() const;
    void Create(const CREATESTRUCT* cs);
    void Measure();
    void KeepFieldHeight();
    void Paint(HDC dc) override;
    int Find(int start, LPCTSTR text, bool exact) const;
    // Makes `index` the selection and shows it in the field; no notification.
    void Select(int index);
    // Moves the selection as a key does: CBN_SELCHANGE when it moved.
    void KeySelect(int index);
    void MakeList();
    void Drop(bool show);
    void PlaceList();
    void EnsureListShows(int item);
    // The keys every kind shares, from the combo or its edit; true when handled.
    bool Key(UINT msg, WPARAM vk);
    void SetEditText(const std::string& text, bool selectAll);
    void OnEditCommand(WORD code);
    bool FocusInside() const {
        HWND f = GetFocus();
        return f && (f == m_h || (m_edit && f == m_edit));
    }
    LRESULT Info(COMBOBOXINFO* info) const;

    std::vector<ComboItem> m_items;
    int m_sel = -1;
    HWND m_edit = nullptr;
    WNDPROC m_editProc = nullptr;
    HWND m_list = nullptr;
    bool m_dropped = false;
    bool m_settingEdit = false;
    bool m_extendedUI = false;
    int m_itemHeight = 0;
    int m_fieldHeight = 0;
    int m_droppedHeight = 100;  // the whole height asked for: field and list
    int m_droppedWidth = 0;
    int m_hExtent = 0;
    bool m_sizing = false;
    int m_keptHeight = 0;       // the field height the window was last given
    bool m_listScroll = false;  // created with WS_VSCROLL: the list has the bar
};

// ---- The drop-down list ----

class ComboList : public Control {
public:
    explicit ComboList(HWND h) : Control(h, kPaints | kPrints) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);
    Combo* m_combo = nullptr;

private:
    std::optional<LRESULT> MouseMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The list box's queries, answered from the combo's items.
    std::optional<LRESULT> ListMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // A press on the list's scroll bar, tracked while the list keeps the drop-down's capture.
    void TrackScrollBar(POINT screen);
    bool m_tracking = false;
    int ItemAt(POINT p) const;
    void Paint(HDC dc) override;
};
}  // namespace user::combo
