// Double clicks as Windows tells them, for every source of mouse buttons (the SDL display, tray icons).
#pragma once

#include <cstdint>

#include "platform/user/User.h"

// Turns button presses and releases into mouse messages as Windows counts clicks: a press of the same
// button again within the double-click time and distance of the last press is a double click
// (WM_xBUTTONDBLCLK); a press of another button in between, and the press after a double click, start
// over.
class MouseClicks {
public:
    // The distance (pixels) within which a second press is a double click; the time is
    // GetDoubleClickTime's.
    static constexpr int kDoubleClickDistance = 4;
    // Buttons: 1 left, 2 middle, 3 right; `time` is the window system's millisecond clock (wrapping at
    // 32 bits). 0 for another button (a wheel).
    UINT Press(unsigned button, uint32_t time, POINT at);
    UINT Release(unsigned button) const;

private:
    unsigned m_button = 0;  // the button of the last single press, 0 when none counts
    uint32_t m_time = 0;
    POINT m_at{};
};
