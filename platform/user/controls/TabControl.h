// The "SysTabControl32" class in the Classic look. Tabs lie along one side (top; bottom with TCS_BOTTOM;
// left with TCS_VERTICAL; right with TCS_VERTICAL | TCS_RIGHT) in rows; with several rows the selected
// tab's row is the one next to the display area. A single row of tabs too long for the control scrolls
// with a horizontal up-down child whose position is the first tab shown.
//
// Geometry works in two axes: "along" the tabs' side and "across" it, measured inwards from that side;
// one mapping turns them into client rectangles for each of the four sides.
//
// One class over several files: Tab.cpp (layout, painting, selection, and the window messages), Tab_Input.cpp
// (the mouse and keys) and Tab_Items.cpp (the TCM_ requests on the tabs and on sizes and images).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/Tab.h"
#include "platform/user/controls/ControlProc.h"

namespace user::tab {
constexpr int kMargin = 2;       // from the side to the first row, and before the first tab
constexpr int kPaneInset = 4;    // from the pane's outside to the display area: edge and margin
constexpr int kButtonGap = 3;    // between buttons of TCS_BUTTONS, along and across
constexpr int kImageGap = 3;     // between an image and the label
constexpr UINT kUpDownId = 1;

struct Item {
    std::string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

struct Layout {
    int rowHeight = 0;
    int rows = 1;
    std::vector<RECT> rects;  // per item, client coordinates
    bool scrolls = false;     // a single row longer than the control
    int maxFirst = 0;         // the last useful scroll position
    RECT upDown{};            // where the up-down goes when the row scrolls
};

class Tab : public user::Control {
public:
    explicit Tab(HWND h) : Control(h, kPaints | kPrints | kKeepsFont) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The message groups Proc hands a message to in turn; each answers or passes (nullopt).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);   // Tab.cpp
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);    // Tab_Input.cpp
    std::optional<LRESULT> ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam);     // Tab_Items.cpp
    std::optional<LRESULT> SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // Tab_Items.cpp

    enum Side { kTop, kBottom, kLeft, kRight };
    Side TabSide() const {
        DWORD s = Style();
        if (s & TCS_VERTICAL)
            return (s & TCS_RIGHT) ? kRight : kLeft;
        return (s & TCS_BOTTOM) ? kBottom : kTop;
    }
    bool Buttons() const { return (Style() & TCS_BUTTONS) != 0; }
    bool Multiline() const { return (Style() & (TCS_MULTILINE | TCS_VERTICAL)) != 0; }
    // A rectangle given along/across the tab side, in client coordinates.
    RECT Map(int a0, int a1, int c0, int c1) const;
    SIZE TextSize(const std::string& text) const;
    int ItemLength(const Item& item) const;
    Layout Measure() const;
    // The pane's rectangle in client coordinates for `rows` rows, and the display area inside a rectangle.
    int PaneOffset(const Layout& l) const {
        return Buttons() ? l.rows * (l.rowHeight + kButtonGap) : kMargin + l.rows * l.rowHeight;
    }
    void AdjustRect(BOOL larger, RECT* rc) const;
    int HitTest(POINT p, UINT* flags) const;
    void Relayout();
    void EnsureVisible(int item);
    // Selects an item as a user does: TCN_SELCHANGING (refusable), then TCN_SELCHANGE.
    void UserSelect(int item);
    void SetCurSel(int item);
    void Paint(HDC dc) override;
    void DrawTabFrame(HDC dc, RECT r, bool selected) const;
    void DrawLabel(HDC dc, const Item& item, RECT r, bool selected, bool hot) const;
    LRESULT GetItem(int index, TCITEM* out) const;
    LRESULT SetItem(int index, const TCITEM* in);
    void ShowState() { InvalidateRect(m_h, nullptr, TRUE); }

    std::vector<Item> m_items;
    int m_sel = -1;
    int m_first = 0;  // first tab shown of a scrolled row
    int m_hot = -1;
    HIMAGELIST m_images = nullptr;
    SIZE m_fixed{0, 0};  // TCM_SETITEMSIZE
    SIZE m_padding{6, 3};
    int m_minWidth = 0;
    HWND m_upDown = nullptr;
};
}  // namespace user::tab
