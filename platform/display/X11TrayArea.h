// The notification area of an X11 desktop: each shown icon is a small window of ours docked into the
// running system tray by the freedesktop system-tray protocol (XEmbed), painted with the icon, with the
// icon's tooltip on hover and its clicks handed to the icon's callback (NotifyIconMouse).
#pragma once

#include <memory>

#include "platform/user/NotifyIconArea.h"

// The area on the X display of $DISPLAY, over a connection and thread of its own, opened at the first
// icon shown. While no tray runs the icons wait and dock when one starts; a tray that ends takes its
// icons away until the next one. Null when the build has no X11.
std::shared_ptr<NotifyIconArea> CreateX11TrayArea();
