// Where notification icons show. Shell_NotifyIcon keeps every icon whether or not an area shows it, so
// the calls answer the same with or without one; a display whose desktop has a notification area
// installs an area, which is told of each change and hands the mouse on its icons back.
#pragma once

#include <memory>

#include "platform/user/Shell.h"

class NotifyIconArea {
public:
    virtual ~NotifyIconArea() = default;
    // The icon as kept after a successful NIM_ADD or NIM_MODIFY (window, id, callback, icon, tip and
    // state); an icon whose state holds NIS_HIDDEN is kept but not shown. Called on the caller's thread.
    virtual void IconChanged(const NOTIFYICONDATA& icon) = 0;
    // The icon is gone (a successful NIM_DELETE).
    virtual void IconDeleted(HWND hwnd, UINT id) = 0;
};

// Installs the area (null: none); the icons kept so far are told to it at once.
void SetNotifyIconArea(std::shared_ptr<NotifyIconArea> area);

// A mouse message on a shown icon, at a screen point: the pointer is recorded there (so GetCursorPos in
// the callback reads where the click was) and the icon's callback message is posted to its window with
// the id in wParam and the mouse message in lParam. False when the icon is not there, has no callback
// or is hidden, or its window is gone. Any thread may call it.
bool NotifyIconMouse(HWND hwnd, UINT id, UINT mouseMessage, POINT screen);
