// The window-system-free half of showing notification icons in a desktop's tray: the messages a
// mouse on an icon makes, where the icon and its tooltip go, and the tooltip's pixels.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/user/User.h"

// Turns the button presses and releases on one tray icon into the mouse messages its callback gets:
// a press of the same button again within the double-click time and distance is a double click
// (WM_xBUTTONDBLCLK), and the press after a double click starts over.
class TrayIconClicks {
public:
    // The time and distance (milliseconds, pixels) within which a second press is a double click.
    static constexpr uint32_t kDoubleClickTime = 500;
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

// Where an icon of size `icon` goes in a tray window of size `window`: centred, scaled down to fit
// (keeping its proportions), never scaled up.
RECT FitTrayIcon(SIZE icon, SIZE window);

// Where a tooltip of size `tip` goes for the pointer at `pointer`: below the pointer, above it when it
// does not fit below, and within the screen.
POINT PlaceTrayTip(POINT pointer, SIZE tip, SIZE screen);

// A tooltip's pixels as the platform's tooltips draw them (the GUI font on the info colour, framed,
// the text as it stands: '&' is no prefix). Null for an empty text; the caller destroys the surface.
cairo_surface_t* RenderTrayTip(const char* text);
