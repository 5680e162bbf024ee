// The state behind HWNDs and message queues, shared by the files of platform/user.
// Everything here is guarded by HandleWaitMutex(); no window procedure or hook runs under it.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/user/User.h"
#include "platform/user/controls/ScrollBarParts.h"

namespace user {

struct WindowClass {
    std::string name;
    WNDCLASSEX wc{};
    bool system = false;
};

struct WindowData {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    RECT rect{};            // in the parent's client coordinates (top-level windows: the screen)
    RECT clientInsets{};    // client edges from the window edges, as the last WM_NCCALCSIZE answered
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children;  // z-order, topmost first
    std::string text;
    std::map<std::string, HANDLE> props;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    DWORD threadId = 0;
    bool destroying = false;
    bool nativeFrame = false;  // the display draws the frame
    bool activeCaption = false;
    bool sizeMovePending = false;  // an overlapped window gets its first WM_SIZE and WM_MOVE when shown
    Region update;                 // client coordinates
    bool erasePending = false;
    bool ncPaintPending = false;
    bool internalPaint = false;
    // Top-level windows: the menu bar (its height is part of the non-client area) and the rectangle the
    // window has when neither minimised nor maximised.
    HMENU menu = nullptr;
    int menuBarHeight = 0;
    RECT normalRect{};
    bool hasNormalRect = false;
    POINT minPosition{-1, -1};
    bool restoreToMaximized = false;
    // The bars in the frame (SB_HORZ, SB_VERT); each shows while its style bit (WS_HSCROLL, WS_VSCROLL) is set.
    ScrollBarState scroll[2];
    // Top-level windows only.
    cairo_surface_t* surface = nullptr;
    Region damage;  // surface pixels drawn since the last present
};

struct SentMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
};

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    ULONGLONG due;
};

struct Hook {
    HHOOK handle;
    int id;
    HOOKPROC proc;
};

// A message in a thread's queue; `input` marks what came from the keyboard or the mouse rather than
// from PostMessage (only that reaches the WH_KEYBOARD hooks).
struct QueuedMessage : MSG {
    QueuedMessage(const MSG& m, bool fromInput = false) : MSG(m), input(fromInput) {}
    bool input = false;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<QueuedMessage> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    std::vector<Hook> hooks;  // newest first
    bool quitPending = false;
    int quitCode = 0;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    int inSend = 0;
    MSG lastMsg{};
    // Whether the message the thread took last is a key pressed with Alt (a menu opened while handling
    // it lights its first item); a look that finds nothing clears it.
    bool keyInHand = false;
    // Whether the keyboard hooks are looking at a key the thread is taking: a menu they open is opened by
    // that key.
    bool keyHooked = false;
    bool alive = true;
    // Keys down as of the key messages this thread has taken from its queue (GetKeyState).
    std::array<uint8_t, 256> keyDown{};
};

// Follows a key or mouse-button message taken from the queue in the thread's key state (under the lock).
void TrackKeyState(ThreadQueue& q, const MSG& m);

// Runs the close a termination signal asked for, when one is waiting and this is the thread that
// handles them (message retrieval calls it).
void RunPendingCloseSignal();

// Gives a press back to the window under `screen` after a modal loop that held the mouse capture ended
// on it (a click outside an open menu): queued first, as input arriving now would be delivered.
void RepostCapturedMouseInput(UINT message, POINT screen, WPARAM keys);
// Takes this thread's queued mouse input addressed to a window out of the queue, in order.
std::vector<MSG> TakeQueuedMouseInput(HWND hwnd);

// AdjustWindowRectEx for a window of a known owner (a display frames only unowned windows itself).
BOOL AdjustWindowRectForOwner(LPRECT rc, DWORD style, DWORD exStyle, HWND owner);
// Fills in the CW_USEDEFAULT place (x, y) and size (width, height) of an overlapped window; a window placed
// by default inside a frame the desktop draws (`desktopFrame`: its side and its top) is moved in and shrunk
// by that frame.
void DefaultPlace(int& x, int& y, int& width, int& height, SIZE desktopFrame);
// What WM_GETMINMAXINFO arrives filled with: the maximised size and place, the tracking sizes.
MINMAXINFO DefaultMinMaxInfo(HWND hwnd);
// The work area of the monitor holding the window (the primary one for none).
RECT WorkAreaOf(HWND hwnd);
// Centres a top-level window on its owner (on the work area when it has none, or the owner is hidden or
// minimised), kept within the work area: message boxes and the common dialogs.
void CentreOnOwner(HWND hwnd);

// Windows of other running copies (OtherCopies.cpp). Their handles lie in a range of their own; the
// window calls that other copies' windows answer (IsWindow, IsWindowVisible, IsWindowEnabled, IsIconic,
// GetWindow with GW_OWNER, GetWindowLong styles, GetWindowThreadProcessId, PostMessage, ShowWindow,
// SetForegroundWindow) ask the owning process through its socket.
void StartWindowChannel();
bool IsForeignWindow(HWND hwnd);
struct ForeignWindowInfo {
    DWORD processId;
    HWND owner;
    DWORD style;
    DWORD exStyle;
};
// False when the window is gone or its process does not answer.
bool QueryForeignWindow(HWND hwnd, ForeignWindowInfo* info);
BOOL PostForeignMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ShowForeignWindow(HWND hwnd, int cmd);
BOOL SetForeignForeground(HWND hwnd);
// Sent by the answering thread to a window of its process, so a show or an activation another copy
// asked for runs on the window's own thread; DefWindowProc carries it out.
#define WM_REMOTEWINDOWCALL 0x03F3
enum RemoteWindowCall { RemoteShow = 1, RemoteForeground = 2 };

// Lock for everything in this header.
std::mutex& Lock();

// Window table (call under the lock).
WindowData* Find(HWND hwnd);
HWND Allocate(std::unique_ptr<WindowData> data);
void Free(HWND hwnd);
HWND Desktop();
std::vector<HWND> AllWindows();

// Queues.
ThreadQueue& CurrentQueue();                           // creates this thread's queue; takes the lock itself
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);  // under the lock
void Wake();

// Classes.
std::shared_ptr<WindowClass> FindClass(const std::string& name);
void EnsureSystemClasses();

// WM_WINDOWPOSCHANGED flags of their own: the client area kept its size or its place.
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000

// Windows asked WM_GETMINMAXINFO when created and sized: overlapped ones and those with a sizing border.
bool HasMinMaxInfo(DWORD style);

// Geometry (under the lock).
// The frame the default WM_NCCALCSIZE leaves around the client area.
RECT NonClientInsets(const WindowData& w);
RECT ClientRectInParent(const WindowData& w);  // the client area in the parent's client coordinates
POINT ClientOriginOnScreen(HWND hwnd);
POINT WindowOriginOnScreen(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
bool IsVisibleChain(HWND hwnd);
// Whether the window lies in the window locked against updates (under the window lock): its painting
// waits until the lock goes, when the locked window is redrawn whole.
bool IsPaintHeld(HWND hwnd);
// The part of a window's client (or whole window) area that shows, in its top-level's surface pixels.
// `clipChildren`: whether the children are left out; -1 as the window's WS_CLIPCHILDREN says.
Region VisibleRegion(HWND hwnd, bool client, int clipChildren = -1);
// Takes from `area` (client coordinates of `w`'s parent) what the visible siblings above `w` cover, when
// `w` clips its siblings (under the lock).
void SubtractSiblingsAbove(const WindowData& w, const WindowData& parent, Region& area);
// Offset of a window's client (or window) origin in its top-level's surface.
POINT SurfaceOffset(HWND hwnd, bool client);

// Painting (call without the lock).
// `all`: every descendant in the area, whatever clips its children (an area a window uncovered).
void InvalidateWindowArea(HWND hwnd, const RECT* clientRect, bool erase, bool children, bool frame,
                          bool all = false);
// The non-client area alone is drawn again (caption, frame, menu bar): the client's update region,
// and so what a later erase covers, is left as it is.
void InvalidateFrame(HWND hwnd);
// A child just raised above its siblings: what their paints were still to draw where it now covers them
// (siblings that clip their siblings) is dropped, as it would draw nothing.
void DropCoveredUpdates(HWND hwnd);
// New pixels in a top-level's surface: all of it, or a rectangle of surface pixels.
void MarkDirty(HWND topLevel);
void MarkDamaged(HWND topLevel, const RECT& surfaceRect);
// Hands the new pixels of the thread's top-level windows to the display: only the damaged rectangles, and
// at most once per frame of the display unless `now` (the thread is about to wait, or asked for the
// pixels to show now).
void FlushPresents(DWORD threadId, bool now = true);
void EnsureSurface(HWND topLevel);
void DrawNonClient(HWND hwnd);
// The menu bar of a window with one: its height for a width, and drawing it into a window DC.
int MenuBarHeight(HMENU menu, int width);
void DrawMenuBarInto(HWND hwnd, HDC windowDC, const RECT& bar);
// Recomputes the bar's rows after the menu or the window's width changed, and the client area with them.
void RefreshMenuBarHeight(HWND hwnd);
// Only the rows for a window `width` wide; true when the bar's height changed.
bool UpdateMenuBarRows(HWND hwnd, int width);
bool MenuBarHit(HWND hwnd, POINT screen);
// A click on the bar, and Alt/F10 (mnemonic 0) or Alt+letter.
void MenuBarClick(HWND hwnd, POINT screen);
void MenuBarKey(HWND hwnd, char mnemonic);
// Where a maximised MDI child's system menu opens: below its icon at the start of the frame's menu bar.
bool MaximizedChildMenuPlace(HWND child, POINT* place);
// SetActiveWindow telling the window how it was activated (WA_ACTIVE, or WA_CLICKACTIVE for a click).
HWND ActivateWindow(HWND hwnd, WORD how);

// Non-client parts (NonClient.cpp).
#ifndef DFCS_CAPTIONCLOSE
#define DFCS_CAPTIONCLOSE 0x0000
#define DFCS_CAPTIONMIN 0x0001
#define DFCS_CAPTIONMAX 0x0002
#define DFCS_CAPTIONRESTORE 0x0003
#endif
void DrawCaptionButton(HDC dc, const RECT& r, UINT kind, bool pushed, bool enabled);
void DrawSmallWindowIcon(HDC dc, const RECT& r);
// Shows the window's own window menu (GetSystemMenu) at a screen point and sends the command chosen.
void TrackSystemMenu(HWND hwnd, POINT screen);
// The default handling of hit tests, non-client clicks, SC_ commands and menu keys; false when the
// message is not one of them.
bool DefNonClientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Minimise, maximise and restore (WindowState.cpp): true when `cmd` changed the window's state and the
// caller only has to show it.
bool ApplyShowState(HWND hwnd, int cmd);
// WM_SIZE with the window's state and client size, as it is now.
void HearState(HWND hwnd);

// The scroll bars of windows' frames (WindowScroll.cpp).
// Where a frame bar lies in window coordinates; empty when it does not show.
RECT WindowScrollBarRect(const WindowData& w, int bar);
// Draws the frame's bars (and the square between them) into a window DC.
void DrawWindowScrollBars(HWND hwnd, HDC windowDC);
// HTHSCROLL or HTVSCROLL over a frame bar, else HTNOWHERE.
LRESULT WindowScrollHitTest(HWND hwnd, POINT screen);
// A press on a frame bar: sends the window its WM_HSCROLL / WM_VSCROLL until the button is released.
void TrackWindowScrollBar(HWND hwnd, LRESULT hit, POINT screen);

// Hooks (call without the lock); return the chain's result.
LRESULT CallHooks(int id, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int id);

// Calls a window procedure of the current thread's window.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Handles the messages other threads have sent to this one; true when it handled any.
bool ProcessSentMessages();

// Fires when a window's pixels change (for a display to show them).
void NotifyDisplayShow(HWND hwnd, bool shown);

}  // namespace user

namespace user {
// Puts a maximised window back over the whole of its parent's client area after that area changed.
void Remaximize(HWND hwnd);
}  // namespace user
