// Minimised, maximised and restored windows, and their placement.
#include <algorithm>

#include "platform/user/Display.h"
#include "platform/user/UserInternal.h"

namespace user {
namespace {
// The state change a show command asks for, judged against the window's current style.
enum class Target { None, Maximize, Minimize, Restore };

// Returns None when the window is already in the requested state. For example, SW_SHOWMAXIMIZED on
// a window with WS_MAXIMIZE gives None. The restore commands act only on a window that is
// minimised or maximised. Any other command, such as SW_HIDE, also gives None.
Target TargetOf(int cmd, DWORD style) {
    switch (cmd) {
        case SW_SHOWMAXIMIZED:
            return (style & WS_MAXIMIZE) ? Target::None : Target::Maximize;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return (style & WS_MINIMIZE) ? Target::None : Target::Minimize;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
            return (style & (WS_MINIMIZE | WS_MAXIMIZE)) ? Target::Restore : Target::None;
        default:
            return Target::None;
    }
}

// Where a maximised window goes: its frame (and for a child its caption) just outside the area it fills.
RECT MaximizedRect(HWND hwnd) {
    RECT area{}, in{};
    bool child = false, native = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return area;
        child = (w->style & WS_CHILD) != 0;
        native = w->nativeFrame;
        // The insets are measured on a copy styled as maximised, so the stored window is not
        // changed while its maximised frame is sized.
        WindowData probe;
        probe.style = w->style | WS_MAXIMIZE;
        probe.exStyle = w->exStyle;
        probe.menu = w->menu;
        probe.menuBarHeight = w->menuBarHeight;
        probe.nativeFrame = w->nativeFrame;
        probe.hwnd = hwnd;
        in = NonClientInsets(probe);
        // A child fills its parent's client area, taken at origin 0,0. If the parent is not found,
        // the area stays empty.
        if (child) {
            if (WindowData* p = Find(w->parent)) {
                RECT pc = ClientRectInParent(*p);
                area = RECT{0, 0, pc.right - pc.left, pc.bottom - pc.top};
            }
        }
    }
    if (!child) {
        SIZE screen = GetDisplayBackend()->ScreenSize();
        area = RECT{0, 0, screen.cx, screen.cy};
        // A window the desktop frames fills the screen with that frame around it.
        if (native) {
            const RECT f = GetDisplayBackend()->DesktopFrame(hwnd);
            // The desktop's frame is cut from each screen edge. For example, a 1920x1080 screen
            // with f = {4,30,4,4} gives an area of {4,30,1916,1076}.
            area = RECT{f.left, f.top, screen.cx - f.right, screen.cy - f.bottom};
        }
        // A top-level window keeps its caption and menu on the screen; only the sizing frame goes off.
        int frame = in.left;
        in = RECT{frame, frame, frame, frame};
    }
    // The window may adjust these values through WM_GETMINMAXINFO; only ptMaxPosition and
    // ptMaxSize shape the result. For example, an area 0..1920 wide with insets of 8 gives a size
    // of 1936 at x -8, so the rect spans -8..1928.
    MINMAXINFO info{};
    info.ptMaxSize =
        POINT{area.right - area.left + in.left + in.right, area.bottom - area.top + in.top + in.bottom};
    info.ptMaxPosition = POINT{area.left - in.left, area.top - in.top};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
}

// A top-level window is parked at -32000,-32000, 160 wide and one caption plus two frames high. A
// missing window or missing parent gives an empty rect.
RECT MinimizedRect(HWND hwnd) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return RECT{};
    int height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    if (!(w->style & WS_CHILD))
        return RECT{-32000, -32000, -32000 + 160, -32000 + height};
    // A minimised child sits in a row along the bottom of its parent, after the others.
    WindowData* p = Find(w->parent);
    if (!p)
        return RECT{};
    RECT pc = ClientRectInParent(*p);
    // The slot counts the visible minimised siblings other than this window, whatever their
    // positions. With two such siblings, x is 320.
    int slot = 0;
    for (HWND s : p->children)
        if (WindowData* sw = Find(s);
            sw && s != hwnd && (sw->style & WS_MINIMIZE) && (sw->style & WS_VISIBLE))
            ++slot;
    int x = slot * 160;
    // The bottom edge is measured in the parent's client coordinates, so it equals the client
    // height.
    int bottom = pc.bottom - pc.top;
    return RECT{x, bottom - height, x + 160, bottom};
}

// The old rect is read under the lock, and SetWindowPos is called after the lock is released.
void Place(HWND hwnd, const RECT& r) {
    RECT before{};
    {
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd))
            before = w->rect;
    }
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // Only width and height are compared, so a window that moves but keeps its size still counts
    // as the same.
    bool same =
        before.right - before.left == r.right - r.left && before.bottom - before.top == r.bottom - r.top;
    if (same)
        HearState(hwnd);  // the size stayed, but the state changed: the window still hears it
    InvalidateWindowArea(hwnd, nullptr, true, true, true);
}

// When saveNormal is set, the current rect is saved only while the window is neither minimised nor
// maximised. Minimising a maximised window therefore keeps the earlier normal rect.
void SetStateStyle(HWND hwnd, DWORD add, DWORD remove, bool saveNormal) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return;
    if (saveNormal && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        w->normalRect = w->rect;
        w->hasNormalRect = true;
    }
    w->style = (w->style & ~remove) | add;
}
}  // namespace

// WM_SIZE with the window's state and client size, as it is now.
void HearState(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // Minimised is checked before maximised. GetClientRect starts at 0,0, so right and bottom are
    // the client width and height.
    SendMessage(hwnd, WM_SIZE,
                IsIconic(hwnd)   ? SIZE_MINIMIZED
                : IsZoomed(hwnd) ? SIZE_MAXIMIZED
                                 : SIZE_RESTORED,
                MAKELPARAM(rc.right, rc.bottom));
}

// Returns false when there is nothing to change or a CBT hook refuses, and true once the change is
// made. The hook is given the show command, not the target.
bool ApplyShowState(HWND hwnd, int cmd) {
    DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
    Target t = TargetOf(cmd, style);
    if (t == Target::None)
        return false;
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_MINMAX, (WPARAM)hwnd, (LPARAM)cmd) != 0)
        return false;
    switch (t) {
        case Target::Maximize: {
            // The normal rect is saved first, while the style still shows the current state.
            SetStateStyle(hwnd, 0, 0, true);
            {
                std::lock_guard<std::mutex> g(Lock());
                if (WindowData* w = Find(hwnd))
                    w->restoreToMaximized = false;
            }
            // This runs before WS_MAXIMIZE is set; MaximizedRect adds that style to its own probe.
            RECT r = MaximizedRect(hwnd);
            SetStateStyle(hwnd, WS_MAXIMIZE, WS_MINIMIZE, false);
            Place(hwnd, r);
            break;
        }
        case Target::Minimize: {
            // Taken from the style read on entry, before any change is made here.
            bool wasMax = (style & WS_MAXIMIZE) != 0;
            SetStateStyle(hwnd, 0, 0, true);
            RECT r = MinimizedRect(hwnd);
            {
                std::lock_guard<std::mutex> g(Lock());
                if (WindowData* w = Find(hwnd)) {
                    w->restoreToMaximized = wasMax;
                    // The icon position is kept so that GetWindowPlacement can report it.
                    w->minPosition = POINT{r.left, r.top};
                }
            }
            SetStateStyle(hwnd, WS_MINIMIZE, WS_MAXIMIZE, false);
            Place(hwnd, r);
            break;
        }
        case Target::Restore: {
            bool toMax = false;
            RECT normal{};
            bool hasNormal = false;
            {
                std::lock_guard<std::mutex> g(Lock());
                if (WindowData* w = Find(hwnd)) {
                    // Returns to maximised only from the minimised state, with the flag set and
                    // the command exactly SW_RESTORE; SW_SHOWNORMAL goes to the normal rect
                    // instead. The flag is cleared on every restore.
                    toMax = (w->style & WS_MINIMIZE) && w->restoreToMaximized && cmd == SW_RESTORE;
                    normal = w->normalRect;
                    hasNormal = w->hasNormalRect;
                    w->restoreToMaximized = false;
                }
            }
            if (toMax) {
                RECT r = MaximizedRect(hwnd);
                SetStateStyle(hwnd, WS_MAXIMIZE, WS_MINIMIZE, false);
                Place(hwnd, r);
            } else {
                SetStateStyle(hwnd, 0, WS_MINIMIZE | WS_MAXIMIZE, false);
                // Without a saved normal rect, the state styles are cleared and the window stays
                // where it is.
                if (hasNormal)
                    Place(hwnd, normal);
            }
            break;
        }
        case Target::None:
            break;
    }
    return true;
}

}  // namespace user

using namespace user;

// Built from the stored window data under the lock, and the desktop is refused. A minimised or
// maximised position of -1,-1 means the window is not in that state. The normal position is the
// saved rect only while the window is minimised or maximised and a rect exists; otherwise it is
// the current rect.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
    if (!wp)
        return FALSE;
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || hwnd == Desktop())
        return FALSE;
    bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = (iconic && w->restoreToMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
    wp->showCmd = iconic ? SW_SHOWMINIMIZED : zoomed ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp->ptMinPosition = iconic ? w->minPosition : POINT{-1, -1};
    wp->ptMaxPosition = zoomed ? POINT{w->rect.left, w->rect.top} : POINT{-1, -1};
    wp->rcNormalPosition = ((iconic || zoomed) && w->hasNormalRect) ? w->normalRect : w->rect;
    return TRUE;
}

// The 64-bit arguments keep the width and height subtractions from overflowing. A rect passes if
// it has positive size, is no larger than the screen, and overlaps the area. For example, on a
// 1920-wide screen, left 2000 fails because 2000 < 1920 is false.
bool user::IsSaneSavedRect(int64_t left, int64_t top, int64_t right, int64_t bottom, HWND parent) {
    SIZE screen = GetDisplayBackend()->ScreenSize();
    if (right - left <= 0 || bottom - top <= 0 || right - left > screen.cx || bottom - top > screen.cy)
        return false;
    RECT area{0, 0, screen.cx, screen.cy};
    // A child checks against its parent's client area. If that area is still empty, the check uses
    // a region three screens wide and three high, centred on the screen.
    if (parent && parent != GetDesktopWindow()) {
        RECT client{};
        if (GetClientRect(parent, &client) && client.right > 0 && client.bottom > 0)
            area = client;
        else
            area = RECT{-screen.cx, -screen.cy, 2 * screen.cx, 2 * screen.cy};  // not laid out yet
    }
    // The overlap test is strict, so a rect that only touches an edge is rejected.
    return left < area.right && right > area.left && top < area.bottom && bottom > area.top;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
    if (!wp || !IsWindow(hwnd))
        return FALSE;
    const RECT& normal = wp->rcNormalPosition;
    HWND parent = (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    // A damaged or foreign placement (no size, larger than the screen, off it) keeps the window's place.
    bool sane = user::IsSaneSavedRect(normal, parent);
    bool normalNow;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        if (sane) {
            w->normalRect = normal;
            w->hasNormalRect = true;
        }
        // The flag is taken from the placement even when the rect is rejected.
        w->restoreToMaximized = (wp->flags & WPF_RESTORETOMAXIMIZED) != 0;
        normalNow = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    }
    // Only a window in the normal state is moved now; otherwise the saved rect is used at a later
    // restore.
    if (normalNow && sane)
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
    UINT show = wp->showCmd;
    // Any value above SW_FORCEMINIMIZE, including one that wrapped from a negative number, falls
    // back to SW_SHOWNORMAL.
    if (show > SW_FORCEMINIMIZE)
        show = SW_SHOWNORMAL;
    ShowWindow(hwnd, (int)show);
    return TRUE;
}

namespace {
// The state the desktop gave a window: the window hears it, where it already is.
void TellState(HWND hwnd, DWORD add, DWORD remove, const RECT* normal) {
    {
        // Changes the style and the optional normal rect without moving the window, and always
        // clears the restore-to-maximised flag.
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return;
        if (normal) {
            w->normalRect = *normal;
            w->hasNormalRect = true;
        }
        w->restoreToMaximized = false;
        w->style = (w->style & ~remove) | add;
    }
    // The window is notified and redrawn after the lock is released.
    user::HearState(hwnd);
    InvalidateWindowArea(hwnd, nullptr, true, true, true);
}
}  // namespace

// Acts only on a window in the normal state; normal records where the window was before the
// desktop maximised it.
void user::DesktopMaximized(HWND hwnd, const RECT& normal) {
    if (IsZoomed(hwnd) || IsIconic(hwnd))
        return;
    TellState(hwnd, WS_MAXIMIZE, 0, &normal);
}

// Acts only on a window that is maximised and not minimised; the saved normal rect is left as it
// is.
void user::DesktopRestored(HWND hwnd) {
    if (!IsZoomed(hwnd) || IsIconic(hwnd))
        return;
    TellState(hwnd, 0, WS_MAXIMIZE, nullptr);
}

// Recomputes the maximised rect for a window that is already maximised and moves it there, without
// a frame change, WM_SIZE or redraw from here.
void user::Remaximize(HWND hwnd) {
    if (!IsZoomed(hwnd))
        return;
    RECT r = MaximizedRect(hwnd);
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
