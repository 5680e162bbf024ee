// The "Edit" class: one class over three files. Edit.cpp holds the geometry, the drawing and the changes,
// EditText.cpp the text model, Edit_Messages.cpp turns the messages into them.
#pragma once

#include <optional>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/String.h"
#include "platform/base/Utf8.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Controls.h"
#include "platform/user/Menu.h"
#include "platform/user/UserInternal.h"
#include "platform/user/controls/ControlProc.h"
#include "platform/user/controls/EditText.h"

namespace user::edit {
constexpr int kDefaultLimit = 30000;
constexpr int kWheelLines = 3;

class Edit : public user::Control {
public:
    explicit Edit(HWND h);
    ~Edit() override;
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The messages by group (Edit_Messages.cpp).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam,
                                         LPARAM lParam);  // creation, size, font, text, focus
    std::optional<LRESULT> InputMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // keys, mouse, scrolling
    std::optional<LRESULT> TextMessage(UINT msg, WPARAM wParam,
                                       LPARAM lParam);  // selection, clipboard, undo, limits
    std::optional<LRESULT> LineMessage(UINT msg, WPARAM wParam,
                                       LPARAM lParam);  // lines, positions, rectangles, margins

private:
    bool Multi() const { return m_text.MultiLine(); }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    bool Password() const { return !Multi() && (Style() & ES_PASSWORD); }
    bool InDialog() const;

    // Geometry.
    void Metrics();
    void Layout();
    RECT FormatRect() const;
    int VisibleLines() const;
    int AlignOffset(int line) const;
    POINT PointOf(int pos) const;
    int CharFromPoint(int x, int y) const;
    void EnsureCaretVisible();
    void SetFirstLine(int line);
    void SetScrollX(int x);
    void UpdateScrollBars();
    // The widest line's width, measured again only after a change; a text set that only adds to the end of
    // the one before measures its new lines alone.
    int Widest();
    // Forgets every line width measured: the text changed within, or the lines are laid out otherwise.
    void ForgetWidest();
    void OnScroll(bool vertical, int code, HWND bar);

    // What is drawn for a run of the text: stars for a password, UTF-8 for any text.
    std::string Shown(std::string_view run) const;
    int Measure(std::string_view run) const;
    void Paint(HDC dc) override;

    // Changes, and what the parent hears of them.
    void Changed(bool cut);
    void Flush();
    LRESULT SetText(LPCTSTR text);
    void ReplaceSelection(std::string_view text, bool undoable);
    void OnChar(unsigned char c);
    void OnKeyDown(WPARAM vk);
    bool Copy();
    void Cut();
    void Paste();
    void Clear();
    bool Undo();
    void ContextMenu(LPARAM lParam);
    LRESULT LineLength(int index) const;

    user::EditText m_text;
    int m_limit = kDefaultLimit;
    bool m_modified = false;
    int m_leftMargin = 0, m_rightMargin = 0;
    // The margin a font gives each side: half its average character width, none for the system font, and
    // none in an edit too narrow for two average characters between them.
    int FontMargin() const;
    bool m_customRect = false;
    RECT m_rect{};  // the formatting rectangle EM_SETRECT gave
    int m_lineHeight = 13, m_avgChar = 6;
    int m_firstLine = 0;
    int m_scrollX = 0;
    bool m_dragging = false;
    bool m_vbar = false, m_hbar = false;  // scroll bars in the frame (WS_VSCROLL, WS_HSCROLL)
    bool m_border = false;                // WS_BORDER, taken off the frame and drawn in the client area
    HDC m_measureDC = nullptr;
    int m_widest = -1;  // -1: to be measured
    // The lines measured before the last hard line of the text Widest saw, which starts at m_measuredTo
    // (a byte position), and the widest of them.
    int m_measuredTo = 0;
    int m_widestBefore = 0;
    // The layout the widths were measured in: wrap width, tab width, measure id.
    int m_layoutWrap = -1, m_layoutTab = -1;
    unsigned m_layoutMeasure = 0;
    unsigned m_fontGeneration = 0;  // the font's: lines are measured once for each
};
}  // namespace user::edit
