// The "ToolbarWindow32" class: a row (or rows) of buttons with images from image lists and optional
// texts, drawn in the Classic look (raised buttons, or flat ones that rise under the mouse), with the
// parent's custom drawing, check and group buttons, drop-down buttons, an insert mark, wrapping, and the
// button set saved to and restored from the registry in a versioned format of our own.
//
// A press on a button tells the parent TBN_BEGINDRAG and its release TBN_ENDDRAG, then the click comes as
// WM_COMMAND with the button's id. On a CCS_ADJUSTABLE toolbar Shift (Alt with TBSTYLE_ALTDRAG) and a drag
// move a button (TBN_QUERYINSERT) or, dropped outside, delete it (TBN_QUERYDELETE); TBN_TOOLBARCHANGE
// follows either.
//
// One class over several files: Toolbar.cpp (buttons, layout, painting, the mouse, saving, and the window
// messages), Toolbar_Input.cpp (the mouse messages), Toolbar_Buttons.cpp (the TB_ requests on buttons) and
// Toolbar_Settings.cpp (the TB_ requests on sizes, styles, images, the hot item, the insert mark and
// saving).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Toolbar.h"
#include "platform/user/controls/ControlProc.h"

namespace user::toolbar {
constexpr int kDefaultSeparator = 8;
constexpr int kDropArrowWidth = 14;
constexpr uint32_t kSaveMagic = 0x52425456;  // "VTBR"
constexpr uint16_t kSaveVersion = 1;

struct Button {
    int bitmap = 0;
    int command = 0;
    BYTE state = 0;
    BYTE style = 0;
    DWORD_PTR data = 0;
    INT_PTR stringIndex = -1;  // an index into the strings, or -1 when `text` is the button's own text
    std::string text;
    int cx = 0;  // explicit width (TBIF_SIZE), 0 when the layout decides
    RECT rc{};   // laid out
};

class Toolbar : public user::Control {
public:
    explicit Toolbar(HWND h) : Control(h, kPrints) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The message groups Proc hands a message to in turn; each answers or passes (nullopt).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);   // Toolbar.cpp
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);    // Toolbar_Input.cpp
    std::optional<LRESULT> ButtonMessage(UINT msg, WPARAM wParam, LPARAM lParam);   // Toolbar_Buttons.cpp
    std::optional<LRESULT> SettingMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // Toolbar_Settings.cpp

    bool Flat() const { return (Style() & TBSTYLE_FLAT) != 0; }
    bool List() const { return (Style() & TBSTYLE_LIST) != 0; }
    int Count() const { return (int)m_buttons.size(); }
    bool ValidIndex(int i) const { return i >= 0 && i < Count(); }
    int IndexOf(int command) const {
        for (int i = 0; i < Count(); ++i)
            if (m_buttons[(size_t)i].command == command)
                return i;
        return -1;
    }
    Button* ById(WPARAM command) {
        int i = IndexOf((int)command);
        return i < 0 ? nullptr : &m_buttons[(size_t)i];
    }
    std::string TextOf(const Button& b) const {
        if (b.stringIndex >= 0)
            return b.stringIndex < (INT_PTR)m_strings.size() ? m_strings[(size_t)b.stringIndex] : std::string();
        return b.text;
    }
    static bool Separator(const Button& b) { return (b.style & TBSTYLE_SEP) != 0; }
    static bool Hidden(const Button& b) { return (b.state & TBSTATE_HIDDEN) != 0; }
    bool HasDropArrow(const Button& b) const {
        return (b.style & BTNS_WHOLEDROPDOWN) ||
               ((b.style & TBSTYLE_DROPDOWN) && (m_exStyle & TBSTYLE_EX_DRAWDDARROWS));
    }

    // Notifications.
    HWND NotifyWindow() const { return m_notify ? m_notify : GetParent(m_h); }
    LRESULT NotifyOwner(NMHDR* hdr, UINT code);
    LRESULT NotifyButton(UINT code, int index);

    // Buttons.
    void SetText(Button& b, INT_PTR string);
    bool Insert(int at, const TBBUTTON& tb);
    bool Delete(int index);
    void GetButton(const Button& b, TBBUTTON* out) const;
    void CheckInGroup(int index, bool check);
    int AddBitmap(int count, const TBADDBITMAP* add);
    int AddStrings(HINSTANCE instance, LPARAM strings);

    // Layout.
    HFONT Font() const { return m_font ? m_font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
    SIZE TextExtent(const std::string& text) const;
    int TextHeight() const;
    bool ShowsText() const;
    SIZE ButtonSize() const;
    void Layout();
    void Relayout() {
        Layout();
        InvalidateRect(m_h, nullptr, TRUE);
    }
    void AutoSize();
    int HitTest(POINT p) const;
    BOOL InsertMarkHitTest(POINT p, TBINSERTMARK* mark) const;
    int Rows() const;
    SIZE MaxSize() const;

    // Painting.
    void FillCustomDraw(NMTBCUSTOMDRAW& cd, HDC dc, DWORD stage) const;
    void Paint(HDC dc) override;
    void DrawButton(HDC dc, int index, NMTBCUSTOMDRAW& cd, LRESULT flags);
    void DrawImage(HDC dc, const Button& b, int x, int y, bool hot, bool disabled) const;
    void DrawInsertMark(HDC dc);
    HBRUSH DitherBrush();

    // Mouse.
    void SetHot(int index, DWORD flags);
    void OnButtonDown(POINT p, WPARAM keys);
    void OnMouseMove(POINT p);
    void EndPress(bool cancelled);
    void EndMoveDrag(POINT p, bool cancelled);

    // Saving and restoring the buttons.
    BOOL Save(const TBSAVEPARAMS* params) const;
    BOOL Restore(const TBSAVEPARAMS* params);

    HWND m_notify = nullptr;
    std::vector<Button> m_buttons;
    std::vector<std::string> m_strings;
    SIZE m_bitmapSize{16, 15};
    SIZE m_buttonSize{24, 22};
    SIZE m_padding{7, 6};
    int m_minWidth = 0, m_maxWidth = 0;
    int m_indent = 0;
    int m_maxTextRows = 1;
    DWORD m_exStyle = 0;
    HIMAGELIST m_images = nullptr, m_hotImages = nullptr, m_disabledImages = nullptr;
    HIMAGELIST m_ownImages = nullptr;  // made by TB_ADDBITMAP
    TBINSERTMARK m_mark{-1, 0};
    COLORREF m_markColor = RGB(0, 0, 0);
    int m_hot = -1;
    int m_pressed = -1;  // button held down by the mouse
    bool m_pressedIn = false;
    int m_moving = -1;  // button dragged to a new place (customising)
    HBRUSH m_dither = nullptr;
    HBITMAP m_ditherBitmap = nullptr;

public:
    ~Toolbar() {
        if (m_ownImages)
            ImageList_Destroy(m_ownImages);
        if (m_dither)
            DeleteObject(m_dither);
        if (m_ditherBitmap)
            DeleteObject(m_ditherBitmap);
    }
};
}  // namespace user::toolbar
