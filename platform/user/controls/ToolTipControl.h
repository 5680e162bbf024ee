// The "tooltips_class32" class: a popup that never takes the activation, showing the text of the tool the
// pointer rests on.
//
// The pointer is followed through the mouse messages the owner relays (or that a TTF_SUBCLASS tool's
// window receives). Resting on a tool for the initial delay shows its tip; moving to another tool soon
// after a tip showed shows the next one after the shorter reshow delay; a press hides it until the pointer
// leaves the tool; the tip goes after the auto-pop delay, or as soon as the pointer is found outside the
// tool (the tip looks every 100 ms while a tool is current). All of it runs on timers, so a driven clock
// steps it.
//
// One class over several files: ToolTip.cpp (following the pointer, showing, painting, and the window
// messages), ToolTip_Tools.cpp (the TTM_ requests on tools) and ToolTip_Display.cpp (the TTM_ requests on
// delays, tracking, colours, width, margins and popping).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/ToolTip.h"
#include "platform/user/controls/ControlProc.h"

namespace user::tooltip {
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kWatchTimer = 3;
constexpr UINT kWatchInterval = 100;
constexpr UINT kDefaultDelay = 500;  // the double-click time: initial delay; the others derive from it
constexpr int kCursorHeight = 20;    // the tip shows this far below the pointer

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    bool callback = false;
    bool resource = false;
    UINT resourceId = 0;
    std::string text;
    LPARAM lParam = 0;
    bool Is(HWND h, UINT_PTR i) const { return hwnd == h && id == i; }
};

// A TTF_SUBCLASS tool's window: its mouse messages go to the tips watching it (ToolTip.cpp).
void Watch(HWND window, HWND tip);
void Unwatch(HWND window, HWND tip);
// A tool's text: a callback, a string resource or a text of its own.
void SetText(Tool& t, LPSTR text);

class ToolTip : public user::Control {
public:
    explicit ToolTip(HWND h) : Control(h, kPaints | kPrints | kKeepsFont) {}
    LRESULT Proc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // The message groups Proc hands a message to in turn; each answers or passes (nullopt).
    std::optional<LRESULT> WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);   // ToolTip.cpp
    std::optional<LRESULT> ToolMessage(UINT msg, WPARAM wParam, LPARAM lParam);     // ToolTip_Tools.cpp
    std::optional<LRESULT> DisplayMessage(UINT msg, WPARAM wParam, LPARAM lParam);  // ToolTip_Display.cpp

    int IndexOf(const TOOLINFO* ti) const;
    int ToolAt(HWND window, POINT client) const;
    RECT ToolScreenRect(const Tool& t) const;
    std::string TextOf(int index);
    void Fill(const Tool& t, TOOLINFO* ti) const;
    void Relay(const MSG* m);
    void Show();
    void Pop();
    void Forget();
    void Watching(bool on) {
        if (on)
            SetTimer(m_h, kWatchTimer, kWatchInterval, nullptr);
        else
            KillTimer(m_h, kWatchTimer);
    }
    SIZE Measure(const std::string& text);
    void Paint(HDC dc) override;

    std::vector<Tool> m_tools;
    int m_current = -1;       // the tool under the pointer
    bool m_shown = false;
    bool m_suppressed = false;  // a press hid the tip until the pointer leaves the tool
    bool m_active = true;
    bool m_tracking = false;
    POINT m_trackPos{0, 0};
    ULONGLONG m_lastPop = 0;
    UINT m_initial = kDefaultDelay, m_autoPop = kDefaultDelay * 10, m_reshow = kDefaultDelay / 5;
    int m_maxWidth = -1;
    RECT m_margin{3, 1, 3, 1};
    COLORREF m_bk = CLR_DEFAULT, m_fg = CLR_DEFAULT;
    std::string m_shownText;
};
}  // namespace user::tooltip
