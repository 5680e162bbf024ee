// The window-system-free half of showing notification icons in a desktop's tray: the messages a
// mouse on an icon makes, where the icon and its tooltip go, and the tooltip's pixels.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "platform/user/User.h"

// Where an icon of size `icon` goes in a tray window of size `window`: centred, scaled down to fit
// (keeping its proportions), never scaled up.
RECT FitTrayIcon(SIZE icon, SIZE window);

// Where a tooltip of size `tip` goes for the pointer at `pointer`: below the pointer, above it when it
// does not fit below, and within the screen.
POINT PlaceTrayTip(POINT pointer, SIZE tip, SIZE screen);

// A tooltip's pixels as the platform's tooltips draw them (the GUI font on the info colour, framed,
// the text as it stands: '&' is no prefix). Null for an empty text; the caller destroys the surface.
cairo_surface_t* RenderTrayTip(const char* text);
