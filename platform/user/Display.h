// Where top-level windows appear. The window layer keeps every top-level window's pixels in a
// surface; a display shows them and turns its own events into messages. platform/display holds
// the `headless` and `sdl` displays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/User.h"

#ifndef WM_CLIPBOARDUPDATE
#define WM_CLIPBOARDUPDATE 0x031D
#endif

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual const char* Name() const = 0;
    virtual SIZE ScreenSize() const { return SIZE{1280, 1024}; }
    // True when the display draws this top-level window's frame and caption itself.
    virtual bool DrawsFrame(DWORD /*style*/, DWORD /*exStyle*/, HWND /*owner*/) const { return false; }
    // How thick the desktop's frame is around a window it frames (left, top, right, bottom), as far as
    // the desktop has told it.
    virtual RECT DesktopFrame(HWND) const { return RECT{0, 0, 0, 0}; }
    virtual void WindowCreated(HWND) {}
    virtual void WindowDestroyed(HWND) {}
    virtual void WindowShown(HWND, bool /*shown*/) {}
    virtual void WindowMoved(HWND, const RECT& /*windowRect*/) {}
    virtual void WindowTextChanged(HWND, LPCTSTR) {}
    // The program made this top-level window the active one (SetActiveWindow, SetFocus into it, a dialog
    // shown). A desktop with a keyboard focus of its own moves it there while one of the program's
    // windows holds it, so that the keys and the desktop's caption follow the program's activation.
    virtual void WindowActivated(HWND) {}
    // New pixels of a top-level window: the rectangles of the surface (window pixels) that changed.
    virtual void Present(HWND, cairo_surface_t*, const std::vector<RECT>& /*damage*/) {}
    // The shortest time between two presents of a thread's windows (milliseconds; 0: none). A thread
    // that waits for input shows its last pixels whatever the time.
    virtual DWORD FrameInterval() const { return 0; }
    // The cursor to show over the program's windows from now on (SetCursor); null hides it.
    virtual void CursorChanged(HCURSOR) {}
    // Events are read by polling on the thread that installed the display.
    virtual bool NeedsPolling() const { return false; }
    virtual void Poll() {}
    // Input has come that the next Poll reads (any thread may ask): a wait on the display's thread polls
    // at once rather than at its next look.
    virtual bool InputWaiting() const { return false; }
    // The desktop's text clipboard; false when the display has none.
    virtual bool SetClipboardText(const std::string& /*text*/) { return false; }
    virtual bool GetClipboardText(std::string& /*text*/) { return false; }
};

// Installs a display (null: none); the calling thread becomes the display's thread.
void SetDisplayBackend(std::shared_ptr<DisplayBackend> display);
DisplayBackend* GetDisplayBackend();
std::shared_ptr<DisplayBackend> GetDisplayBackendShared();
DWORD GetDisplayThreadId();
namespace user {
// The window that takes the activation the desktop gives the disabled top-level `hwnd` (a click on a
// window under a modal dialog): the active window when it belongs to the same owner, else the topmost
// visible, enabled window of that owner (the modal dialog that disabled `hwnd`); null when none.
HWND EnabledPopup(HWND hwnd);
// The desktop maximised the top-level `hwnd` and placed it itself: the window is marked maximised, restores
// to `normal`, and hears WM_SIZE with SIZE_MAXIMIZED; the desktop's size comes to it as a move.
void DesktopMaximized(HWND hwnd, const RECT& normal);
// The desktop restored the maximised `hwnd`: the window is marked normal and hears WM_SIZE with
// SIZE_RESTORED; the desktop's size for it comes as a move.
void DesktopRestored(HWND hwnd);
}  // namespace user
// Polls the display when the calling thread is its thread.
void PollDisplay();

// Windows told with WM_CLIPBOARDUPDATE when the clipboard's contents change.
BOOL AddClipboardFormatListener(HWND hwnd);
BOOL RemoveClipboardFormatListener(HWND hwnd);
// Posts WM_CLIPBOARDUPDATE to every listener (a display calls it when the desktop's clipboard changes).
void NotifyClipboardListeners();
