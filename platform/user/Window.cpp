// The window table, creation and destruction, hierarchy, geometry, state and focus.
#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/HandleTable.h"
#include "platform/base/String.h"
#include "platform/user/Controls.h"
#include "platform/user/Display.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowRegion.h"

namespace user {
namespace {
// Guarded by Lock(). Never destroyed: a thread that ends after the program's static objects are gone
// still takes its windows with it.
HandleTable<std::unique_ptr<WindowData>, HWND>& g_windows = *new HandleTable<std::unique_ptr<WindowData>, HWND>{0x10000};
// Null until the first EnsureDesktop; from then on it names the single desktop window, which Free
// refuses to remove.
HWND g_desktop = nullptr;

// Creates the desktop on first need, sized to the screen as the display reports it at that moment,
// and runs under Lock() like every use of g_windows. Its rect is the screen, so top-level windows,
// which are its children, keep their rects in screen coordinates.
void EnsureDesktop() {
    if (g_desktop)
        return;
    auto d = std::make_unique<WindowData>();
    SIZE s = GetDisplayBackend()->ScreenSize();
    d->rect = RECT{0, 0, s.cx, s.cy};
    d->style = WS_VISIBLE | WS_CLIPCHILDREN;
    WindowData* desktop = d.get();
    // The handle exists only once Add returns, so the pointer is kept beforehand to write the
    // handle back into the data the table now holds.
    g_desktop = g_windows.Add(std::move(d));
    desktop->hwnd = g_desktop;
}
}  // namespace

// The window table shares its mutex with the handle-wait code. It is a plain std::mutex, so code
// holding it must not call anything that locks it again; the code here releases it before every
// SendMessage because window procedures call back into functions that lock.
std::mutex& Lock() {
    return HandleWaitMutex();
}

// Expects Lock() held, as the table is guarded by it; gives null for handles not in the table.
WindowData* Find(HWND hwnd) {
    std::unique_ptr<WindowData>* w = g_windows.Find(hwnd);
    return w ? w->get() : nullptr;
}

// Makes sure the desktop exists first, so it takes its handle before any real window does. A null
// handle from Add is passed back to the caller.
HWND Allocate(std::unique_ptr<WindowData> data) {
    EnsureDesktop();
    WindowData* w = data.get();
    HWND h = g_windows.Add(std::move(data));
    if (h)
        w->hwnd = h;
    return h;
}

// Removes the entry and releases the window's cairo surface; the unique_ptr then frees the data.
// The desktop is never removed, so Desktop() stays valid for the whole run.
void Free(HWND hwnd) {
    if (hwnd == g_desktop)
        return;
    std::optional<std::unique_ptr<WindowData>> w = g_windows.Take(hwnd);
    if (w && (*w)->surface)
        cairo_surface_destroy((*w)->surface);
}

HWND Desktop() {
    EnsureDesktop();
    return g_desktop;
}

// Every handle but the desktop, in the table's own iteration order rather than z-order. The caller
// holds Lock(); the handles can go stale once it is released.
std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    g_windows.ForEach([&](HWND h, std::unique_ptr<WindowData>&) {
        if (h != g_desktop)
            out.push_back(h);
    });
    return out;
}

// Turns frame, caption, menu bar, edge and scroll bars into left/top/right/bottom insets. The
// sizes match GetSystemMetrics below (frame 4, dialog frame 3, caption 19 or 16, edge 2, scroll
// bar 16), so both must change together. Example: thick frame, full caption, client edge and a
// vertical scroll bar give {6, 25, 22, 6}.
RECT NonClientInsets(const WindowData& w) {
    if (w.hwnd && w.hwnd == g_desktop)
        return RECT{0, 0, 0, 0};
    // A desktop-drawn frame still has our menu bar inside it.
    int menuBar = (w.menu && !(w.style & WS_CHILD)) ? w.menuBarHeight : 0;
    // The display draws frame and caption here, so only the menu bar is ours to subtract.
    if (w.nativeFrame)
        return RECT{0, menuBar, 0, 0};
    int frame = 0;
    if (w.style & WS_THICKFRAME)
        frame = 4;
    else if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (w.style & WS_BORDER)
        frame = 1;
    // Every bit of WS_CAPTION must be set, not just one of them; a tool window gets the small
    // caption height.
    int caption = (w.style & WS_CAPTION) == WS_CAPTION ? ((w.exStyle & WS_EX_TOOLWINDOW) ? 16 : 19) : 0;
    int edge = (w.exStyle & WS_EX_CLIENTEDGE) ? 2 : (w.exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    // The frame's scroll bars lie inside the edge, right and below the client area.
    int vscroll = (w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int hscroll = (w.style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    return RECT{frame + edge, frame + caption + menuBar + edge, frame + edge + vscroll, frame + edge + hscroll};
}

// The client rectangle in the parent's client coordinates: the window rect shrunk by the stored
// insets, which the last WM_NCCALCSIZE answer set. Insets larger than the window collapse it to
// empty instead of inverting it; rect {0,0,10,10} with insets {8,8,8,8} gives {8,8,8,8}.
RECT ClientRectInParent(const WindowData& w) {
    const RECT& in = w.clientInsets;
    RECT r{w.rect.left + in.left, w.rect.top + in.top, w.rect.right - in.right, w.rect.bottom - in.bottom};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

// Sums offsets up the parent chain to the desktop. A window's rect is relative to its parent's
// client area, so only the starting window uses its outer rect (when client is false); each
// ancestor adds its client origin. Example: a child at (5,5) in a top-level window at (100,50)
// with insets {4,23,4,4} has its window origin at (109,78). An unknown handle gives (0,0).
static POINT OriginOnScreen(HWND hwnd, bool client) {
    POINT p{0, 0};
    WindowData* w = Find(hwnd);
    bool first = true;
    while (w && w->hwnd != g_desktop) {
        RECT r = (first && !client) ? w->rect : ClientRectInParent(*w);
        p.x += r.left;
        p.y += r.top;
        first = false;
        w = Find(w->parent);
    }
    return p;
}

POINT ClientOriginOnScreen(HWND hwnd) {
    return OriginOnScreen(hwnd, true);
}
POINT WindowOriginOnScreen(HWND hwnd) {
    return OriginOnScreen(hwnd, false);
}

// Walks up until the parent is the desktop. Gives null for the desktop and unknown handles, and
// also when a parent handle on the way is stale; a window with no parent set counts as its own top
// level.
HWND TopLevelOf(HWND hwnd) {
    WindowData* w = Find(hwnd);
    while (w && w->parent && w->parent != g_desktop)
        w = Find(w->parent);
    return w && w->hwnd != g_desktop ? w->hwnd : nullptr;
}

// True only if the window and each ancestor below the desktop has WS_VISIBLE and the chain reaches
// the desktop; a stale ancestor gives false. The desktop itself counts as visible.
bool IsVisibleChain(HWND hwnd) {
    WindowData* w = Find(hwnd);
    while (w && w->hwnd != g_desktop) {
        if (!(w->style & WS_VISIBLE))
            return false;
        w = Find(w->parent);
    }
    return w != nullptr;
}

// Offset of the window, or of its client area, from the outer corner of its top-level window:
// coordinates on that top-level window's surface.
POINT SurfaceOffset(HWND hwnd, bool client) {
    POINT o = OriginOnScreen(hwnd, client);
    POINT t = WindowOriginOnScreen(TopLevelOf(hwnd));
    return POINT{o.x - t.x, o.y - t.y};
}

// Siblings earlier in the parent's list lie above w (index 0 is topmost), so the loop stops at w
// itself. Sibling rects are in the parent's client coordinates, so `area` must be in them too, as
// VisibleRegion arranges.
void SubtractSiblingsAbove(const WindowData& w, const WindowData& parent, Region& area) {
    if (!(w.style & WS_CLIPSIBLINGS))
        return;
    for (HWND sib : parent.children) {
        if (sib == w.hwnd)
            break;
        const WindowData* s = Find(sib);
        if (s && (s->style & WS_VISIBLE))
            area.Subtract(s->rect);
    }
}

// The part of a window, or of its client area, that can show, in its top-level surface's
// coordinates; empty if the window or any ancestor is hidden. clipChildren chooses child clipping:
// positive always, zero never, negative by the window's WS_CLIPCHILDREN. The caller holds Lock().
Region VisibleRegion(HWND hwnd, bool client, int clipChildren) {
    Region out;
    WindowData* w = Find(hwnd);
    HWND top = TopLevelOf(hwnd);
    WindowData* tw = Find(top);
    if (!w || !tw || !IsVisibleChain(hwnd))
        return out;
    POINT off = SurfaceOffset(hwnd, client);
    RECT size = client ? ClientRectInParent(*w) : w->rect;
    out.Union(RECT{off.x, off.y, off.x + (size.right - size.left), off.y + (size.bottom - size.top)});
    // Nothing outside the top-level window's own surface can show.
    out.Intersect(RECT{0, 0, tw->rect.right - tw->rect.left, tw->rect.bottom - tw->rect.top});
    // Ancestors' client areas clip, and so do siblings above a window that clips its siblings.
    WindowData* cur = w;
    // Each level clips to the parent's client area; if the current window clips siblings, the
    // region is shifted into the parent's client coordinates, the visible siblings above it are
    // removed, and it is shifted back.
    while (cur && cur->hwnd != top) {
        WindowData* p = Find(cur->parent);
        if (!p)
            break;
        POINT po = SurfaceOffset(p->hwnd, true);
        RECT pc = ClientRectInParent(*p);
        out.Intersect(RECT{po.x, po.y, po.x + (pc.right - pc.left), po.y + (pc.bottom - pc.top)});
        if (cur->style & WS_CLIPSIBLINGS) {
            out.Offset(-po.x, -po.y);
            SubtractSiblingsAbove(*cur, *p, out);
            out.Offset(po.x, po.y);
        }
        cur = p;
    }
    if (clipChildren > 0 || (clipChildren < 0 && (w->style & WS_CLIPCHILDREN))) {
        // A child shows only inside the client area: the frame round it (a maximised MDI child reaches
        // under its parent's edge) stays the window's own to draw.
        POINT co = SurfaceOffset(hwnd, true);
        RECT wc = ClientRectInParent(*w);
        RECT inside{co.x, co.y, co.x + (wc.right - wc.left), co.y + (wc.bottom - wc.top)};
        for (HWND c : w->children) {
            WindowData* cw = Find(c);
            if (!cw || !(cw->style & WS_VISIBLE))
                continue;
            // Child rects are relative to this window's client area, so adding the client offset
            // puts them on the surface.
            RECT shown{co.x + cw->rect.left, co.y + cw->rect.top, co.x + cw->rect.right, co.y + cw->rect.bottom};
            if (IntersectRect(&shown, &shown, &inside))
                out.Subtract(shown);
        }
    }
    return out;
}

}  // namespace user

using namespace user;

namespace {
// Counts MessageBeep calls; no sound is made.
int g_beeps = 0;

// Runs f on the window's data under the lock; `fallback` when the handle is stale.
template <class R, class F>
R WithWindow(HWND hwnd, R fallback, F f) {
    // The desktop is rejected like a stale handle, so no caller reads or changes it through these
    // accessors. f runs with the lock held and must not send messages or call anything that locks.
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || hwnd == Desktop()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return fallback;
    }
    return f(*w);
}

// False for stale handles and the desktop as well as for windows of other threads.
bool IsOwnThread(HWND hwnd) {
    return WithWindow(hwnd, false, [](WindowData& w) { return w.threadId == GetCurrentThreadId(); });
}

// Pre-order: the root first, then each child's whole subtree, children from topmost down. The
// caller holds Lock(); recursion depth equals nesting depth.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out) {
    WindowData* w = Find(hwnd);
    if (!w)
        return;
    out.push_back(hwnd);
    for (HWND c : w->children)
        CollectSubtree(c, out);
}

// Climbs parents from hwnd; true if root is hwnd or one of its ancestors, the desktop included.
// The walk ends at the desktop.
bool InSubtree(HWND root, HWND hwnd) {
    WindowData* w = Find(hwnd);
    while (w) {
        if (w->hwnd == root)
            return true;
        if (w->hwnd == Desktop())
            return false;
        w = Find(w->parent);
    }
    return false;
}

// Sends WM_DESTROY top-down: the window first, then each child's subtree. The child list is copied
// under the lock and the lock dropped for every message, since handlers may destroy or reparent
// windows. Each child is marked destroying before it hears WM_DESTROY, so DestroyWindow,
// ShowWindow and activation refuse it meanwhile.
void SendDestroy(HWND hwnd) {
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd))
            children = w->children;
    }
    for (HWND c : children) {
        {
            std::lock_guard<std::mutex> g(Lock());
            if (WindowData* cw = Find(c))
                cw->destroying = true;
        }
        SendDestroy(c);
    }
}

// Tears down bottom-up: children get WM_NCDESTROY and leave the table before their parent does.
// After the message every trace of the window goes: its place in the parent's list, its timers,
// its posted messages, and its hold on focus, activation and capture in its thread's queue.
void FinalDestroy(HWND hwnd) {
    std::vector<HWND> children;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd))
            children = w->children;
    }
    for (HWND c : children)
        FinalDestroy(c);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    ForgetWindowShape(hwnd);
    bool topLevel = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return;
        // Read before Free, which destroys the data; the display is told only after the lock is
        // released.
        topLevel = w->parent == Desktop();
        if (WindowData* p = Find(w->parent)) {
            auto& sib = p->children;
            sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
        }
        if (auto q = QueueOf(w->threadId)) {
            auto& t = q->timers;
            t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }),
                    t.end());
            // Input queued for the window goes with it, but the keys and buttons it pressed or released
            // still count: a key released while its window closes (Ctrl+F4) must not stay down.
            auto& posted = q->posted;
            for (const QueuedMessage& m : posted)
                if (m.hwnd == hwnd && m.input)
                    TrackKeyState(*q, m);
            posted.erase(
                std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                posted.end());
            if (q->focus == hwnd)
                q->focus = nullptr;
            if (q->active == hwnd)
                q->active = nullptr;
            if (q->capture == hwnd)
                q->capture = nullptr;
        }
        Free(hwnd);
    }
    if (topLevel)
        GetDisplayBackend()->WindowDestroyed(hwnd);
    Wake();
}
}  // namespace

namespace {
// Starts from the defaults and lets the window change them through WM_GETMINMAXINFO; sent without
// the lock.
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
    MINMAXINFO info = DefaultMinMaxInfo(hwnd);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    return info;
}

// The maximum is first raised to the minimum because std::clamp needs low ≤ high, so a window
// asking for a maximum below its minimum gets the minimum. With the default 112×27 minimum, a
// 50×20 size becomes 112×27.
void ClampToTracking(const MINMAXINFO& info, int& cx, int& cy) {
    int maxX = std::max((int)info.ptMinTrackSize.x, (int)info.ptMaxTrackSize.x);
    int maxY = std::max((int)info.ptMinTrackSize.y, (int)info.ptMaxTrackSize.y);
    cx = std::clamp(cx, (int)info.ptMinTrackSize.x, maxX);
    cy = std::clamp(cy, (int)info.ptMinTrackSize.y, maxY);
}

// Asks the window for its client rectangle in `proposed` (a window rectangle in `proposed`'s own
// coordinates) and keeps the answer as insets. `params` carries the old rectangles on a change.
void CalcClientArea(HWND hwnd, RECT proposed, NCCALCSIZE_PARAMS* params) {
    RECT answer;
    // On a change the message carries TRUE and the caller's params, whose rgrc[1] and rgrc[2] hold
    // the old window and client rects; otherwise only the proposed rect is passed, to be
    // overwritten.
    if (params) {
        params->rgrc[0] = proposed;
        SendMessage(hwnd, WM_NCCALCSIZE, TRUE, (LPARAM)params);
        answer = params->rgrc[0];
    } else {
        answer = proposed;
        SendMessage(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&answer);
    }
    // The client area lies within the window and has no negative size.
    answer.left = std::clamp(answer.left, proposed.left, proposed.right);
    answer.top = std::clamp(answer.top, proposed.top, proposed.bottom);
    answer.right = std::clamp(answer.right, answer.left, proposed.right);
    answer.bottom = std::clamp(answer.bottom, answer.top, proposed.bottom);
    std::lock_guard<std::mutex> g(Lock());
    if (WindowData* w = Find(hwnd))
        w->clientInsets = RECT{answer.left - proposed.left, answer.top - proposed.top,
                               proposed.right - answer.right, proposed.bottom - answer.bottom};
}

// The window that becomes active when the active `hwnd` hides or goes: its owner when that can take
// it, else the topmost visible, enabled top-level window of the thread; none leaves the program
// inactive.
HWND NextActiveWindow(HWND hwnd) {
    // The desktop's children run topmost first, so the first that qualifies is the topmost;
    // windows being destroyed, hidden, disabled or of another thread never qualify, nor do tool
    // windows or child-styled ones in the scan.
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return nullptr;
    auto canTake = [&](WindowData* o) {
        return o && o->hwnd != hwnd && !o->destroying && (o->style & WS_VISIBLE) &&
               !(o->style & WS_DISABLED) && o->threadId == w->threadId;
    };
    if (WindowData* owner = Find(w->owner); canTake(owner))
        return owner->hwnd;
    for (HWND h : Find(Desktop())->children)
        if (WindowData* o = Find(h); canTake(o) && !(o->exStyle & WS_EX_TOOLWINDOW) && !(o->style & WS_CHILD))
            return h;
    return nullptr;
}

// Place among the parent's children, 0 being topmost; -1 when the window or its parent is unknown,
// and the list's length when the window is absent from its parent's list.
int ZIndex(HWND hwnd) {
    WindowData* w = Find(hwnd);
    WindowData* p = w ? Find(w->parent) : nullptr;
    if (!p)
        return -1;
    auto it = std::find(p->children.begin(), p->children.end(), hwnd);
    return (int)(it - p->children.begin());
}

// Whether `owner` owns `hwnd`, directly or through windows owned in turn.
bool OwnedBy(HWND hwnd, HWND owner) {
    WindowData* w = Find(hwnd);
    // The cap of 64 steps ends the walk on an ownership cycle or an overlong chain.
    for (int depth = 0; w && w->owner && depth < 64; ++depth) {
        if (w->owner == owner)
            return true;
        w = Find(w->owner);
    }
    return false;
}

// Keeps every owned top-level window above its owner after `hwnd` took a new place among the desktop's
// windows (topmost first): put below its owner, it goes just above it; its own owned windows that it
// passed over go just above it, in the order they had.
void KeepOwnedAbove(std::vector<HWND>& tops, HWND hwnd) {
    auto at = [&](HWND h) { return std::find(tops.begin(), tops.end(), h); };
    if (WindowData* w = Find(hwnd); w && w->owner) {
        auto self = at(hwnd), owner = at(w->owner);
        // Example: tops [A, B, O, W] with W placed below its owner O: W is taken out and put at
        // O's index, giving [A, B, W, O].
        if (owner != tops.end() && self > owner) {
            tops.erase(self);
            tops.insert(at(w->owner), hwnd);
        }
    }
    // Taken after the step above may have moved hwnd; the scan removes only entries after this
    // index, so it still names hwnd's slot for inserting the owned windows in front of it.
    const size_t self = (size_t)(at(hwnd) - tops.begin());
    std::vector<HWND> passed;
    // Example: tops [O, A, W] after O, which owns W, moved to the top: W is found below O and
    // taken out, then put back at O's index, giving [W, O, A].
    for (size_t i = self + 1; i < tops.size();) {
        if (OwnedBy(tops[i], hwnd)) {
            passed.push_back(tops[i]);
            tops.erase(tops.begin() + (std::ptrdiff_t)i);
        } else {
            ++i;
        }
    }
    if (self < tops.size())
        tops.insert(tops.begin() + (std::ptrdiff_t)self, passed.begin(), passed.end());
}
}  // namespace

// Finds the window that takes input in place of hwnd within its ownership family: climbs owners to
// the root, then prefers the active window, else the topmost visible, enabled, activatable,
// non-child top-level window of the same thread that is the root or owned by it. hwnd itself never
// qualifies; null if none does.
HWND user::EnabledPopup(HWND hwnd) {
    const HWND active = GetActiveWindow();
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return nullptr;
    HWND root = hwnd;
    for (int depth = 0; depth < 64; ++depth) {
        WindowData* r = Find(root);
        if (!r || !r->owner || !Find(r->owner))
            break;
        root = r->owner;
    }
    auto takes = [&](HWND h) {
        WindowData* o = Find(h);
        return o && h != hwnd && !o->destroying && o->threadId == w->threadId && (o->style & WS_VISIBLE) &&
               !(o->style & (WS_DISABLED | WS_CHILD)) && !(o->exStyle & WS_EX_NOACTIVATE) &&
               (h == root || OwnedBy(h, root));
    };
    if (takes(active))
        return active;
    for (HWND h : Find(Desktop())->children)
        if (takes(h))
            return h;
    return nullptr;
}

// Reads the styles through GetWindowLongPtr, which takes the lock, so this runs without it.
// Example: a thick-framed top-level window with a 1024×740 work area at the origin gets ptMaxSize
// 1032×748 at (-4,-4); tracking runs from 112×27 to the screen size plus 12.
MINMAXINFO user::DefaultMinMaxInfo(HWND hwnd) {
    DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
    DWORD exStyle = (DWORD)GetWindowLongPtr(hwnd, GWL_EXSTYLE);
    int border = 0;
    if (style & WS_THICKFRAME)
        border = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        border = 1;
    // Maximised, the frame lies just off the work area (a child's: off its parent's client area).
    RECT area{};
    if (HWND parent = (style & WS_CHILD) ? GetParent(hwnd) : nullptr)
        GetClientRect(parent, &area);
    else
        area = WorkAreaOf(hwnd);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{area.right - area.left + 2 * border, area.bottom - area.top + 2 * border};
    info.ptMaxPosition = POINT{area.left - border, area.top - border};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

namespace {
// Cascade counter; atomic because DefaultPlace runs before CreateWindowEx takes the lock, on any
// thread.
std::atomic<int> g_defaultPlaces{0};
}

// The place and size an overlapped window asking CW_USEDEFAULT gets. A default place cascades: each new
// window a caption lower and further right than the one before, starting over at the work area's corner
// before the cascade leaves its first quarter. A default size is three quarters of the work area for a
// window placed by default; a window placed by its caller reaches from there to the same three-quarter
// corner, but no smaller than the minimum tracking size. The y and height given beside a default are
// ignored.
void user::DefaultPlace(int& x, int& y, int& width, int& height, SIZE desktopFrame) {
    RECT work = WorkAreaOf(nullptr);
    int w = work.right - work.left, h = work.bottom - work.top;
    bool placedByDefault = x == CW_USEDEFAULT, sizedByDefault = width == CW_USEDEFAULT;
    if (placedByDefault) {
        // Example on a 1024×768 work area at the origin: step is 19 + 4 = 23 and steps is 768 / 4
        // / 23 = 8, so the fifth default window sits at (92,92) and the ninth starts over at
        // (0,0). The max with 1 keeps the modulo from dividing by zero on a tiny work area.
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        int steps = std::max(1, std::min(w, h) / 4 / step);
        int offset = step * (g_defaultPlaces++ % steps);
        x = work.left + offset;
        y = work.top + offset;
    }
    if (width == CW_USEDEFAULT) {
        if (placedByDefault) {
            width = w * 3 / 4;
            height = h * 3 / 4;
        } else {
            // Example on that work area: x = 100 gives width 768 − 100 = 668; x = 700 would give
            // 68, raised to 112.
            width = std::max(work.left + w * 3 / 4 - x, GetSystemMetrics(SM_CXMINTRACK));
            height = std::max(work.top + h * 3 / 4 - y, GetSystemMetrics(SM_CYMINTRACK));
        }
    }
    // A default place moves the window inside the desktop's frame; a default size also gives up
    // the frame on both sides and the caption plus bottom border. Example: frame {4,23} turns
    // 768×576 at (0,0) into 760×549 at (4,23); the max with 1 keeps the size positive.
    if (placedByDefault) {
        x += desktopFrame.cx;
        y += desktopFrame.cy;
        if (sizedByDefault) {
            width = std::max(1, width - 2 * (int)desktopFrame.cx);
            height = std::max(1, height - (int)desktopFrame.cy - (int)desktopFrame.cx);
        }
    }
}

// Windows that hear WM_GETMINMAXINFO at creation: resizable ones, and overlapped ones (neither
// popup nor child).
bool user::HasMinMaxInfo(DWORD style) {
    return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

HWND GetDesktopWindow() {
    std::lock_guard<std::mutex> g(Lock());
    return Desktop();
}

// Creation runs in stages, the lock held only around table changes: class lookup, default placing,
// the hidden entry, then the CBT hook, WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE and WM_CREATE.
// Any handler may destroy the window, so IsWindow is checked after each and a vanished window
// yields null. WS_VISIBLE is held back and applied by ShowWindow at the end.
HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    EnsureSystemClasses();
    CurrentQueue();
    std::string name;
    // An atom given as the class is looked up as "#" followed by its number, the key form PropKey
    // uses too.
    if (className && IS_INTRESOURCE(className)) {
        name = "#" + std::to_string((uintptr_t)className);
    } else {
        name = className ? className : "";
    }
    auto cls = FindClass(name);
    if (!cls) {
        SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
        return nullptr;
    }
    // HWND_MESSAGE is treated as no parent: the window becomes an ordinary top-level window
    // without owner, and WS_CHILD then fails with 1406.
    if (parent == HWND_MESSAGE)
        parent = nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (!child)
        StartWindowChannel();  // other running copies can see this process's windows from now on
    HWND owner = nullptr;
    HWND hwnd;
    auto display = GetDisplayBackendShared();
    // Only overlapped windows are placed by default here; popups asking CW_USEDEFAULT get the
    // fixed fallback below.
    if (!(style & (WS_POPUP | WS_CHILD)) && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
        // A frame the desktop draws lies around the window: the default rectangle is the whole framed
        // window's, as Windows counts its own frame in it (else the desktop's caption would start off the
        // work area). The desktop's frame is taken to be as large as ours.
        SIZE desktopFrame{};
        if (display->DrawsFrame(style | WS_CAPTION, exStyle, parent)) {
            int border = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXSIZEFRAME : SM_CXFIXEDFRAME);
            desktopFrame = SIZE{border, GetSystemMetrics(SM_CYCAPTION) + border};
        }
        DefaultPlace(x, y, width, height, desktopFrame);
    }
    // A top-level window's menu bar takes rows of its own (measured before the window table is locked).
    int menuBarHeight = (!child && menu) ? MenuBarHeight(menu, width == CW_USEDEFAULT ? 640 : width) : 0;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (parent && !Find(parent)) {
            SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE
            return nullptr;
        }
        if (child && !parent) {
            SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
            return nullptr;
        }
        if (!child) {
            // The parent given to a top-level window becomes its owner, lifted to that parent's
            // top level; its actual parent is the desktop.
            owner = parent ? TopLevelOf(parent) : nullptr;
            parent = Desktop();
            // Overlapped windows always get a caption and sibling clipping.
            if (!(style & WS_POPUP))
                style |= WS_CLIPSIBLINGS | WS_CAPTION;
        }
        // Fallbacks for CW_USEDEFAULT that default placing left in place: 40,40 and 640×480. A
        // default width brings a default height only when no height was given.
        if (x == CW_USEDEFAULT)
            x = 40;
        if (y == CW_USEDEFAULT)
            y = 40;
        if (width == CW_USEDEFAULT)
            width = 640, height = height == CW_USEDEFAULT ? 480 : height;
        if (height == CW_USEDEFAULT)
            height = 480;
        auto w = std::make_unique<WindowData>();
        w->cls = cls;
        w->proc = cls->wc.lpfnWndProc;
        // WS_VISIBLE stays off until the final ShowWindow, so nothing shows before WM_CREATE has
        // run.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        // For a child the menu argument is its control id.
        w->id = child ? (LONG_PTR)menu : 0;
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        w->parent = parent;
        w->owner = owner;
        w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
        // Extra bytes sized by the class, zero-filled; GetWindowLongPtr and SetWindowLongPtr index
        // into them.
        w->extra.assign((size_t)std::max(0, cls->wc.cbWndExtra), 0);
        w->threadId = GetCurrentThreadId();
        // Whether the display draws this top-level window's frame is decided once here, with the
        // owner taken into account.
        w->nativeFrame = !child && display->DrawsFrame(style, exStyle, owner);
        if (!child && menu) {
            w->menu = menu;
            w->menuBarHeight = menuBarHeight;
        }
        // Provisional insets from the styles; the WM_NCCALCSIZE answer replaces them once the
        // window exists.
        w->clientInsets = NonClientInsets(*w);
        hwnd = Allocate(std::move(w));
        if (!hwnd) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // A new child goes below its siblings; a new window of the desktop (even one with the child
        // style) goes above them.
        WindowData* p = Find(parent);
        if (child && parent != Desktop())
            p->children.push_back(hwnd);
        else
            p->children.insert(p->children.begin(), hwnd);
    }
    // hwndParent is the real parent for a child and the owner for a top-level window; cx and cy
    // are the requested size, before any clamping below.
    CREATESTRUCT cs{param,      instance,  menu,   child ? parent : owner, height, width, y, x, (LONG)style,
                    windowName, className, exStyle};
    CBT_CREATEWND cbt{&cs, HWND_TOP};
    // Undoes a refused creation without WM_DESTROY: the window is marked destroying and only
    // WM_NCDESTROY reaches it.
    auto fail = [&] {
        {
            std::lock_guard<std::mutex> g(Lock());
            if (WindowData* w = Find(hwnd))
                w->destroying = true;
        }
        FinalDestroy(hwnd);
        return (HWND) nullptr;
    };
    // A CBT hook returning nonzero vetoes creation.
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_CREATEWND, (WPARAM)hwnd, (LPARAM)&cbt) != 0)
        return fail();
    if (!IsWindow(hwnd))
        return nullptr;
    if (HasMinMaxInfo(style)) {
        // The first size keeps within the tracking sizes the window gives.
        MINMAXINFO info = QueryMinMaxInfo(hwnd);
        if (!IsWindow(hwnd))
            return nullptr;
        int cx = cs.cx, cy = cs.cy;
        ClampToTracking(info, cx, cy);
        // Only a changed size is written back, into both cs and the stored rect, so WM_NCCREATE
        // and WM_CREATE see the clamped size.
        if (cx != cs.cx || cy != cs.cy) {
            cs.cx = cx;
            cs.cy = cy;
            std::lock_guard<std::mutex> g(Lock());
            if (WindowData* w = Find(hwnd)) {
                w->rect.right = w->rect.left + std::max(0, cx);
                w->rect.bottom = w->rect.top + std::max(0, cy);
            }
        }
    }
    // A window procedure that returns 0 from WM_NCCREATE cancels creation.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, (LPARAM)&cs))
        return fail();
    if (!IsWindow(hwnd))
        return nullptr;
    // The first client area is asked for with the window rectangle on the screen.
    RECT onScreen{};
    GetWindowRect(hwnd, &onScreen);
    CalcClientArea(hwnd, onScreen, nullptr);
    if (!IsWindow(hwnd))
        return nullptr;
    // Refusal from WM_CREATE goes through DestroyWindow, so the window hears WM_DESTROY as well.
    if (SendMessage(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd))
        return nullptr;
    // Every window of the desktop has a surface and a place on the display, a child-styled one too.
    if (parent == Desktop()) {
        EnsureSurface(hwnd);
        display->WindowCreated(hwnd);
    }
    // An overlapped window's WM_SIZE and WM_MOVE wait for its first showing, where ShowWindow
    // clears sizeMovePending; other windows get them now, WM_MOVE carrying the client origin in
    // the parent's client coordinates.
    if (!(style & (WS_POPUP | WS_CHILD))) {
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd))
            w->sizeMovePending = true;
    } else {
        RECT client{};
        GetClientRect(hwnd, &client);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        POINT origin;
        {
            std::lock_guard<std::mutex> g(Lock());
            WindowData* w = Find(hwnd);
            if (!w)
                return nullptr;
            RECT cr = ClientRectInParent(*w);
            origin = POINT{cr.left, cr.top};
        }
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    // The parent hears WM_PARENTNOTIFY with the control id in the high word, unless the child
    // opted out.
    if (child && parent != Desktop() && !(exStyle & WS_EX_NOPARENTNOTIFY))
        SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, (WORD)(uintptr_t)menu), (LPARAM)hwnd);
    // Shown through the same path as any later ShowWindow, so a top-level window that takes
    // activation is activated.
    if ((style & WS_VISIBLE) && IsWindow(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance,
                          param);
}

// Only the owning thread may destroy a window, and only once: a call while it is being destroyed
// fails. Order: CBT veto, WM_PARENTNOTIFY, hiding and handing on activation, marking destroying
// and dropping focus and capture, destroying owned windows, repainting what it covered, then
// WM_DESTROY top-down and WM_NCDESTROY bottom-up.
BOOL DestroyWindow(HWND hwnd) {
    HWND parent = nullptr;
    bool visible = false, topLevel = false;
    RECT rect{};
    std::vector<HWND> owned;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || hwnd == Desktop() || w->destroying) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, (WPARAM)hwnd, 0) != 0)
        return FALSE;
    // The parent hears of a child's end before anything of it is undone.
    {
        DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
        DWORD ex = (DWORD)GetWindowLongPtr(hwnd, GWL_EXSTYLE);
        HWND up = GetParent(hwnd);
        if ((style & WS_CHILD) && !(ex & WS_EX_NOPARENTNOTIFY) && up && up != GetDesktopWindow())
            SendMessage(up, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, (WORD)GetDlgCtrlID(hwnd)), (LPARAM)hwnd);
        // The parent's handler may already have destroyed the window; then the work is done.
        if (!IsWindow(hwnd))
            return TRUE;
    }
    // A shown window hides first, so it hears of it and the activation moves on while it still exists.
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    if (IsWindow(hwnd) && GetActiveWindow() == hwnd)
        SetActiveWindow(NextActiveWindow(hwnd));
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        // Handlers run above may have destroyed it or begun to; only the first caller to set
        // destroying goes on.
        if (!w || w->destroying)
            return FALSE;
        w->destroying = true;
        parent = w->parent;
        visible = IsVisibleChain(hwnd);
        topLevel = parent == Desktop();
        rect = w->rect;
        // Owned windows can be anywhere in the table, so the whole table is scanned.
        for (HWND other : AllWindows()) {
            WindowData* o = Find(other);
            if (o && o->owner == hwnd && !o->destroying)
                owned.push_back(other);
        }
        if (auto q = QueueOf(w->threadId)) {
            std::vector<HWND> subtree;
            CollectSubtree(hwnd, subtree);
            // Focus or capture anywhere in the subtree is simply cleared, without WM_KILLFOCUS or
            // WM_CAPTURECHANGED.
            for (HWND s : subtree) {
                if (q->focus == s)
                    q->focus = nullptr;
                if (q->capture == s)
                    q->capture = nullptr;
            }
            if (q->active == hwnd)
                q->active = nullptr;
        }
        w->style &= ~WS_VISIBLE;
    }
    // Owned windows go first, each through the full DestroyWindow, before their owner hears
    // WM_DESTROY.
    for (HWND o : owned)
        DestroyWindow(o);
    if (visible) {
        if (topLevel) {
            GetDisplayBackend()->WindowShown(hwnd, false);
        } else {
            InvalidateWindowArea(parent, &rect, true, true, false, true);
        }
    }
    SendDestroy(hwnd);
    FinalDestroy(hwnd);
    return TRUE;
}

// Foreign handles, windows of other running copies, are asked of their process; ours are looked up
// in the table.
BOOL IsWindow(HWND hwnd) {
    if (IsForeignWindow(hwnd))
        return QueryForeignWindow(hwnd, nullptr);
    std::lock_guard<std::mutex> g(Lock());
    return Find(hwnd) != nullptr && hwnd != nullptr;
}

// A foreign window's own WS_VISIBLE is all that is checked; ours need every ancestor visible too.
BOOL IsWindowVisible(HWND hwnd) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd))
        return QueryForeignWindow(hwnd, &f) && (f.style & WS_VISIBLE);
    std::lock_guard<std::mutex> g(Lock());
    return Find(hwnd) && IsVisibleChain(hwnd);
}

BOOL IsWindowEnabled(HWND hwnd) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd))
        return QueryForeignWindow(hwnd, &f) && !(f.style & WS_DISABLED);
    return WithWindow(hwnd, FALSE, [](WindowData& w) -> BOOL { return !(w.style & WS_DISABLED); });
}

// Walks up only while the window has WS_CHILD, so the chain stops at the first popup or overlapped
// ancestor: windows reached through ownership never count as children.
BOOL IsChild(HWND parent, HWND hwnd) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd))
        return QueryForeignWindow(hwnd, &f) && (f.style & WS_MINIMIZE);
    return WithWindow(hwnd, FALSE, [](WindowData& w) -> BOOL { return (w.style & WS_MINIMIZE) != 0; });
}
BOOL IsZoomed(HWND hwnd) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd))
        return QueryForeignWindow(hwnd, &f) && (f.style & WS_MAXIMIZE);
    return WithWindow(hwnd, FALSE, [](WindowData& w) -> BOOL { return (w.style & WS_MAXIMIZE) != 0; });
}

// A child's parent, a popup's owner, and null for an overlapped window, the desktop and stale
// handles.
HWND GetParent(HWND hwnd) {
    return WithWindow(hwnd, (HWND) nullptr, [](WindowData& w) -> HWND {
        if (w.style & WS_CHILD)
            return w.parent;
        return (w.style & WS_POPUP) ? w.owner : nullptr;
    });
}

// Puts the window at the top of its new parent's children; a null parent means the desktop. Styles
// are not changed here. Returns the old parent, or null when it was the desktop or the call
// failed.
HWND SetParent(HWND hwnd, HWND parent) {
    HWND old;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || (parent && !Find(parent)) || hwnd == Desktop())
            return nullptr;
        if (!parent)
            parent = Desktop();
        old = w->parent;
        if (WindowData* op = Find(old)) {
            auto& sib = op->children;
            sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
        }
        w->parent = parent;
        Find(parent)->children.insert(Find(parent)->children.begin(), hwnd);
    }
    // The lock is released first, since GetDesktopWindow takes it itself.
    InvalidateRect(hwnd, nullptr, TRUE);
    return old == GetDesktopWindow() ? nullptr : old;
}

// GA_PARENT gives the stored parent (the desktop for top-level windows), GA_ROOT the top-level
// window, and any other flag the root owner, found by following owners from the top-level window
// while they exist.
HWND GetAncestor(HWND hwnd, UINT flags) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w || hwnd == Desktop())
        return nullptr;
    if (flags == GA_PARENT)
        return w->parent;
    HWND top = TopLevelOf(hwnd);
    if (flags == GA_ROOT)
        return top;
    WindowData* t = Find(top);
    // Up by parents as GetParent gives them: a child-styled window of the desktop ends at the desktop.
    if (t && (t->style & WS_CHILD))
        return g_desktop;
    while (t && t->owner && Find(t->owner))
        t = Find(t->owner);
    return t ? t->hwnd : nullptr;
}

// Foreign windows answer only GW_OWNER. Siblings are in z-order with the front topmost, so
// GW_HWNDNEXT is the next lower window, GW_HWNDPREV the next higher, and GW_CHILD the topmost
// child.
HWND GetWindow(HWND hwnd, UINT cmd) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd))
        return cmd == GW_OWNER && QueryForeignWindow(hwnd, &f) ? f.owner : nullptr;
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return nullptr;
    if (cmd == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (cmd == GW_OWNER)
        return w->owner;
    WindowData* p = Find(w->parent);
    if (!p)
        return nullptr;
    auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (cmd) {
        case GW_HWNDFIRST:
            return sib.front();
        case GW_HWNDLAST:
            return sib.back();
        case GW_HWNDNEXT:
            return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return (it == sib.begin() || it == sib.end()) ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetNextWindow(HWND hwnd, UINT cmd) {
    return GetWindow(hwnd, cmd);
}

// Visits every descendant, not only direct children, in CollectSubtree's pre-order; index 0 is the
// parent itself and is skipped. A null parent enumerates every window. The list is taken under the
// lock and proc runs without it, so windows destroyed by proc are skipped and ones created
// meanwhile are not visited.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> all;
    {
        std::lock_guard<std::mutex> g(Lock());
        if (!Find(parent ? parent : Desktop()))
            return FALSE;
        CollectSubtree(parent ? parent : Desktop(), all);
    }
    for (size_t i = 1; i < all.size(); ++i)
        if (IsWindow(all[i]) && !proc(all[i], param))
            break;
    return TRUE;
}

// Only top-level windows of that thread, topmost first.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> list;
    {
        std::lock_guard<std::mutex> g(Lock());
        for (HWND h : Find(Desktop())->children)
            if (Find(h)->threadId == threadId)
                list.push_back(h);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, param))
            break;
    return TRUE;
}

// Our windows report their thread id and this process's id, or 0 for both when the handle is
// stale.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (IsForeignWindow(hwnd)) {
        // Another process's threads are not ours to name: its process id only.
        ForeignWindowInfo f;
        bool known = QueryForeignWindow(hwnd, &f);
        if (processId)
            *processId = known ? f.processId : 0;
        return 0;
    }
    DWORD thread = WithWindow(hwnd, (DWORD)0, [](WindowData& w) { return w.threadId; });
    if (processId)
        *processId = thread ? (DWORD)getpid() : 0;
    return thread;
}

// Foreign windows expose only their styles. For ours, indexes other than the named ones read the
// class's extra bytes and must leave room for a whole LONG_PTR: with 16 extra bytes and an 8-byte
// LONG_PTR, 8 works and 9 fails with 1413.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    ForeignWindowInfo f;
    if (IsForeignWindow(hwnd)) {
        if (!QueryForeignWindow(hwnd, &f))
            return 0;
        return index == GWL_STYLE ? (LONG_PTR)f.style : index == GWL_EXSTYLE ? (LONG_PTR)f.exStyle : 0;
    }
    return WithWindow(hwnd, (LONG_PTR)0, [&](WindowData& w) -> LONG_PTR {
        switch (index) {
            case GWLP_WNDPROC:
                return (LONG_PTR)w.proc;
            case GWLP_HINSTANCE:
                return 0;
            case GWLP_HWNDPARENT:
                return (LONG_PTR)((w.style & WS_CHILD) ? w.parent : w.owner);
            case GWLP_ID:
                return w.id;
            case GWL_STYLE:
                // Styles pass through LONG, so a style with its top bit set comes back
                // sign-extended.
                return (LONG_PTR)(LONG)w.style;
            case GWL_EXSTYLE:
                return (LONG_PTR)(LONG)w.exStyle;
            case GWLP_USERDATA:
                return w.userData;
            default:
                if (index < 0 || (size_t)index + sizeof(LONG_PTR) > w.extra.size()) {
                    SetLastError(1413);  // ERROR_INVALID_INDEX
                    return 0;
                }
                LONG_PTR v;
                // memcpy, because an offset into the extra bytes need not be aligned for LONG_PTR.
                std::memcpy(&v, w.extra.data() + index, sizeof v);
                return v;
        }
    });
}

namespace {
// Declared ahead because SetWindowLongPtr, defined first, calls it; both declarations fall in the
// file's one unnamed namespace.
LONG_PTR SetWindowLongRaw(HWND hwnd, int index, LONG_PTR value);
}  // namespace

// A real style change is offered to the window through WM_STYLECHANGING, which may rewrite
// styleNew, and the amended value is stored. Storing a style does not by itself move, repaint or
// recompute the client area.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    if ((index == GWL_STYLE || index == GWL_EXSTYLE) && IsWindow(hwnd)) {
        // A style change is announced first: the window may amend the new style.
        STYLESTRUCT change{(DWORD)GetWindowLongPtr(hwnd, index), (DWORD)value};
        if (change.styleOld != change.styleNew) {
            SendMessage(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&change);
            return SetWindowLongRaw(hwnd, index, (LONG_PTR)change.styleNew);
        }
    }
    return SetWindowLongRaw(hwnd, index, value);
}

namespace {
// Stores one field under the lock and returns its old value, or 0 with ERROR_INVALID_HANDLE for a
// stale handle. GWLP_HWNDPARENT replaces the owner whatever the style.
LONG_PTR SetWindowLongRaw(HWND hwnd, int index, LONG_PTR value) {
    return WithWindow(hwnd, (LONG_PTR)0, [&](WindowData& w) -> LONG_PTR {
        LONG_PTR old = 0;
        switch (index) {
            case GWLP_WNDPROC:
                old = (LONG_PTR)w.proc;
                w.proc = (WNDPROC)value;
                break;
            case GWLP_HWNDPARENT:
                old = (LONG_PTR)w.owner;
                w.owner = (HWND)value;
                break;
            case GWLP_ID:
                old = w.id;
                w.id = value;
                break;
            case GWL_STYLE:
                old = (LONG)w.style;
                w.style = (DWORD)value;
                break;
            case GWL_EXSTYLE:
                old = (LONG)w.exStyle;
                w.exStyle = (DWORD)value;
                break;
            case GWLP_USERDATA:
                old = w.userData;
                w.userData = value;
                break;
            default:
                if (index < 0 || (size_t)index + sizeof(LONG_PTR) > w.extra.size()) {
                    SetLastError(1413);
                    return 0;
                }
                std::memcpy(&old, w.extra.data() + index, sizeof old);
                std::memcpy(w.extra.data() + index, &value, sizeof value);
        }
        return old;
    });
}
}  // namespace

LONG GetWindowLong(HWND hwnd, int index) {
    return (LONG)GetWindowLongPtr(hwnd, index);
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return (LONG)SetWindowLongPtr(hwnd, index, value);
}

int GetDlgCtrlID(HWND hwnd) {
    return (int)GetWindowLongPtr(hwnd, GWLP_ID);
}

// Direct children only; the first match from the top of the z-order wins.
HWND GetDlgItem(HWND dialog, int id) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(dialog);
    if (!w)
        return nullptr;
    for (HWND c : w->children)
        if (WindowData* cw = Find(c); cw && (int)cw->id == id)
            return c;
    return nullptr;
}

// Goes through WM_SETTEXT, so the window procedure decides what is stored.
BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
    return (BOOL)SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)text);
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Empty first, so a window that ignores WM_GETTEXT still leaves a terminated buffer.
    buffer[0] = 0;
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLength(HWND hwnd) {
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// Reads the stored text under the lock, without sending any message.
CString StoredWindowText(HWND hwnd) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    return w ? CString(w->text) : CString();
}

// Asks the length, reads with room for the terminator, then trims to the count WM_GETTEXT
// reported; a negative count leaves an empty string. Text that grew in between is cut to the first
// n characters.
CString GetWindowTextString(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::string s((size_t)n + 1, '\0');
    int got = GetWindowText(hwnd, s.data(), n + 1);
    s.resize((size_t)std::max(0, got));
    return CString(s);
}

// Atoms become "#" followed by their number, as class names do, so a string of that form and the
// atom share one entry.
static std::string PropKey(LPCTSTR name) {
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string((uintptr_t)name);
    return name;
}

// Setting an existing name replaces its handle; a null name fails.
BOOL SetProp(HWND hwnd, LPCTSTR name, HANDLE data) {
    if (!name)
        return FALSE;
    return WithWindow(hwnd, FALSE, [&](WindowData& w) -> BOOL {
        w.props[PropKey(name)] = data;
        return TRUE;
    });
}
HANDLE GetProp(HWND hwnd, LPCTSTR name) {
    if (!name)
        return nullptr;
    return WithWindow(hwnd, (HANDLE) nullptr, [&](WindowData& w) -> HANDLE {
        auto it = w.props.find(PropKey(name));
        return it == w.props.end() ? nullptr : it->second;
    });
}
HANDLE RemoveProp(HWND hwnd, LPCTSTR name) {
    if (!name)
        return nullptr;
    return WithWindow(hwnd, (HANDLE) nullptr, [&](WindowData& w) -> HANDLE {
        auto it = w.props.find(PropKey(name));
        if (it == w.props.end())
            return nullptr;
        HANDLE h = it->second;
        w.props.erase(it);
        return h;
    });
}

// A window with the child style (even one whose parent is the desktop) or that refuses the activation
// is never activated by being shown or placed.
static bool TakesActivation(HWND hwnd) {
    // Each GetWindowLongPtr takes the lock, so this runs without it.
    return !(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) && !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
}

// Returns whether the window was visible before. The state change (minimise, maximise, restore)
// comes first through ApplyShowState; the visibility change then goes through SetWindowPos, or
// only flips the style bit when an ancestor is hidden.
BOOL ShowWindow(HWND hwnd, int cmd) {
    if (IsForeignWindow(hwnd))
        return ShowForeignWindow(hwnd, cmd);
    // Minimising, maximising and restoring change the window's place first; showing follows.
    const bool wasIconic = IsIconic(hwnd) != FALSE;
    const bool stateChanged = ApplyShowState(hwnd, cmd);
    bool wasVisible, topLevel, parentShown, sizeMovePending;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || hwnd == Desktop() || w->destroying)
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = w->parent == Desktop();
        parentShown = topLevel || IsVisibleChain(w->parent);
        sizeMovePending = w->sizeMovePending;
    }
    bool show = cmd != SW_HIDE;
    // Only top-level windows activate on showing, and never for the no-activate commands.
    bool activate = topLevel && show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
                    cmd != SW_SHOWMINNOACTIVE && TakesActivation(hwnd);
    // Visibility unchanged, only activation may be due. A minimised active window that is restored
    // gets the activation messages directly, since SetActiveWindow does nothing for the window
    // already active.
    if (show == wasVisible) {
        if (activate && wasIconic && !IsIconic(hwnd) && GetActiveWindow() == hwnd) {
            // Restored while it kept the activation: it is activated again, which gives it the focus.
            SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
            SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), (LPARAM)hwnd);
        } else if (activate) {
            SetActiveWindow(hwnd);
        }
        return wasVisible;
    }
    // WM_SHOWWINDOW comes before any change, and its handler may destroy the window.
    SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
    if (!IsWindow(hwnd))
        return wasVisible;
    if (!parentShown) {
        // A child of a hidden window only changes its style: nothing shows or hides on the screen.
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd)) {
            if (show)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~WS_VISIBLE;
        }
    } else {
        // A child never changes z-order or activation by showing; a top-level window shown without
        // activation keeps its z-order; an activating show or any top-level hide goes through
        // HWND_TOP.
        UINT flags = SWP_NOSIZE | SWP_NOMOVE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
        if (!topLevel)
            flags |= SWP_NOZORDER | SWP_NOACTIVATE;
        else if (!activate)
            flags |= show ? SWP_NOACTIVATE | SWP_NOZORDER : 0;
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
    }
    // An MDI child shown maximised (or otherwise changing its state) by a command that activates is told
    // so, and its default procedure activates it; shown as it was (SW_SHOW, SW_SHOWNORMAL), it is not.
    if (show && stateChanged && !topLevel && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
        cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE && IsWindow(hwnd) &&
        (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD))
        SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    // sizeMovePending is cleared under the lock before the messages, so a reentrant ShowWindow
    // does not send them again.
    if (show && sizeMovePending && IsWindow(hwnd)) {
        // An overlapped window hears of its size and place when first shown.
        POINT origin{0, 0};
        {
            std::lock_guard<std::mutex> g(Lock());
            WindowData* w = Find(hwnd);
            if (!w)
                return wasVisible;
            w->sizeMovePending = false;
            RECT c = ClientRectInParent(*w);
            origin = POINT{c.left, c.top};
        }
        RECT rc;
        GetClientRect(hwnd, &rc);
        SendMessage(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(rc.right, rc.bottom));
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    return wasVisible;
}

// The one path that moves, sizes, reorders, shows and hides our windows. WM_WINDOWPOSCHANGING may
// amend the request; a size or frame change asks WM_NCCALCSIZE for the client area; rect, z-order
// and visibility are stored together under the lock; display, repainting and activation follow;
// WM_WINDOWPOSCHANGED reports what changed; a hide then hands on activation or focus.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (IsForeignWindow(hwnd)) {
        // Another copy's window can only be shown and raised, by its own process; placing it behind one of
        // ours raises it, then ours.
        if ((flags & SWP_SHOWWINDOW) && !ShowForeignWindow(hwnd, SW_SHOWNA))
            return FALSE;
        if (flags & SWP_NOZORDER)
            return TRUE;
        BOOL raised = SetForeignForeground(hwnd);
        if (insertAfter && insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && !IsForeignWindow(insertAfter) &&
            IsWindow(insertAfter))
            SetForegroundWindow(insertAfter);
        return raised;
    }
    bool wasVisible;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || hwnd == Desktop())
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
    }
    // The no-client-change flags are results computed below, so any the caller passed are dropped.
    flags &= ~(UINT)(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
    // Show and hide flags survive only when they change visibility: a visible window ignores
    // SWP_SHOWWINDOW and a hidden one SWP_HIDEWINDOW.
    if (wasVisible)
        flags &= ~(UINT)SWP_SHOWWINDOW;
    else
        flags &= ~(UINT)SWP_HIDEWINDOW;
    // The window may change the new place and size before anything moves.
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos);
    // The handler's flags are taken, except show and hide, which stay as decided above.
    flags = (pos.flags & ~(UINT)(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)) |
            (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
    RECT oldRect, newRect, oldClient;
    HWND parent;
    bool topLevel;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        oldRect = w->rect;
        oldClient = ClientRectInParent(*w);
        parent = w->parent;
        topLevel = parent == Desktop();
        newRect = oldRect;
        // The new rect in the parent's client coordinates; a negative size becomes 0.
        if (!(flags & SWP_NOMOVE))
            OffsetRect(&newRect, pos.x - oldRect.left, pos.y - oldRect.top);
        if (!(flags & SWP_NOSIZE)) {
            newRect.right = newRect.left + std::max(0, pos.cx);
            newRect.bottom = newRect.top + std::max(0, pos.cy);
        }
    }
    bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
    bool sized = (oldRect.right - oldRect.left) != (newRect.right - newRect.left) ||
                 (oldRect.bottom - oldRect.top) != (newRect.bottom - newRect.top);
    WINDOWPOS changed{hwnd,        pos.hwndInsertAfter,          newRect.left,
                      newRect.top, newRect.right - newRect.left, newRect.bottom - newRect.top,
                      flags};
    // A pure move keeps the stored insets, so the client area moves with the window without
    // WM_NCCALCSIZE.
    if (sized || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{{newRect, oldRect, oldClient}, &changed};
        CalcClientArea(hwnd, newRect, &params);
    }
    bool show = (flags & SWP_SHOWWINDOW) != 0, hide = (flags & SWP_HIDEWINDOW) != 0;
    bool zChanged = false;
    bool lowered = false;  // below siblings it was above
    bool raised = false;   // above siblings it was below
    RECT newClient;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        w->rect = newRect;
        newClient = ClientRectInParent(*w);
        // HWND_BOTTOM goes last, the top markers first, a sibling handle just below that sibling,
        // and an unknown handle to the top. Example: siblings [A, B, C] with C placed after A give
        // [A, C, B]; C's index goes from 2 to 1, so it counts as raised.
        if (!(flags & SWP_NOZORDER)) {
            WindowData* p = Find(parent);
            int before = ZIndex(hwnd);
            auto& sib = p->children;
            HWND after = pos.hwndInsertAfter;
            sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
            if (after == HWND_BOTTOM) {
                sib.push_back(hwnd);
            } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
                sib.insert(sib.begin(), hwnd);
            } else {
                auto it = std::find(sib.begin(), sib.end(), after);
                sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
            }
            // Among top-level windows the ownership order is restored after the move.
            if (topLevel)
                KeepOwnedAbove(sib, hwnd);
            zChanged = ZIndex(hwnd) != before;
            lowered = ZIndex(hwnd) > before;
            raised = ZIndex(hwnd) < before;
        }
        if (show)
            w->style |= WS_VISIBLE;
        if (hide)
            w->style &= ~WS_VISIBLE;
    }
    // The client moved if its origin shifted inside the window or the window moved; it was sized
    // if the client sizes differ, which can happen with an unchanged window size when the insets
    // changed.
    bool clientMoved = newClient.left - newRect.left != oldClient.left - oldRect.left ||
                       newClient.top - newRect.top != oldClient.top - oldRect.top || moved;
    bool clientSized = newClient.right - newClient.left != oldClient.right - oldClient.left ||
                       newClient.bottom - newClient.top != oldClient.bottom - oldClient.top;
    if (topLevel) {
        if (show || sized)
            EnsureSurface(hwnd);
        if (moved || sized || (flags & SWP_FRAMECHANGED))
            GetDisplayBackend()->WindowMoved(hwnd, newRect);
        if (show || hide)
            GetDisplayBackend()->WindowShown(hwnd, show);
    }
    if (raised && !topLevel)
        DropCoveredUpdates(hwnd);
    // A shown window repaints itself; a hidden child's old place repaints in its parent; otherwise
    // a moved, sized or lowered child uncovers its old place, and a sized or reframed window, or
    // any changed child, repaints itself. A top-level move alone repaints nothing here.
    if (show) {
        InvalidateWindowArea(hwnd, nullptr, true, true, true);
    } else if (hide) {
        if (!topLevel)
            InvalidateWindowArea(parent, &oldRect, true, true, false, true);
    } else if (!(flags & SWP_NOREDRAW) && (moved || sized || (flags & SWP_FRAMECHANGED) || zChanged)) {
        // A child lowered below its siblings uncovers them where it stood, as one moved away does.
        if (!topLevel && (moved || sized || lowered))
            InvalidateWindowArea(parent, &oldRect, true, true, false, true);
        if (sized || (flags & SWP_FRAMECHANGED) || !topLevel)
            InvalidateWindowArea(hwnd, nullptr, true, true, true);
    }
    // Activation follows a placing or showing unless SWP_NOACTIVATE was given or the window was
    // hidden.
    if (topLevel && !(flags & SWP_NOACTIVATE) && !hide && IsWindowVisible(hwnd) && TakesActivation(hwnd))
        SetActiveWindow(hwnd);
    if (moved || sized || show || hide || zChanged || (flags & SWP_FRAMECHANGED)) {
        // Flags report only real changes. Example: a move at the same size sends SWP_NOSIZE and
        // SWP_NOCLIENTSIZE (and SWP_NOZORDER if the order held), but neither SWP_NOMOVE nor
        // SWP_NOCLIENTMOVE.
        changed.flags = flags | (moved ? 0u : (UINT)SWP_NOMOVE) | (sized ? 0u : (UINT)SWP_NOSIZE) |
                        (zChanged ? 0u : (UINT)SWP_NOZORDER) | (clientMoved ? 0u : (UINT)SWP_NOCLIENTMOVE) |
                        (clientSized ? 0u : (UINT)SWP_NOCLIENTSIZE);
        SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&changed);
    }
    // A hidden MDI child shown by a placing that may activate is told so (its default procedure activates it).
    if (show && !topLevel && !(flags & SWP_NOACTIVATE) && IsWindow(hwnd) &&
        (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD))
        SendMessage(hwnd, WM_CHILDACTIVATE, 0, 0);
    // Hiding the active window activates the next one; hiding a window that contains the focus
    // moves the focus to its parent for a child, or clears it for a top-level window. The calling
    // thread's queue is the one read.
    if (hide && IsWindow(hwnd)) {
        bool focusInside = false, wasActive = false;
        {
            std::lock_guard<std::mutex> g(Lock());
            if (auto q = QueueOf(GetCurrentThreadId())) {
                focusInside = q->focus && InSubtree(hwnd, q->focus);
                wasActive = q->active == hwnd;
            }
        }
        if (wasActive)
            SetActiveWindow(NextActiveWindow(hwnd));
        else if (focusInside)
            SetFocus(topLevel ? nullptr : parent);
    }
    return TRUE;
}

// Keeps z-order and activation; repaint FALSE becomes SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Also activates a top-level window, since SWP_NOACTIVATE is not passed.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Screen coordinates: the window's summed origin plus its stored size.
BOOL GetWindowRect(HWND hwnd, LPRECT rc) {
    if (!rc)
        return FALSE;
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return FALSE;
    POINT o = WindowOriginOnScreen(hwnd);
    *rc = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

// Client size only; the origin is always (0,0).
BOOL GetClientRect(HWND hwnd, LPRECT rc) {
    if (!rc)
        return FALSE;
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return FALSE;
    RECT c = ClientRectInParent(*w);
    *rc = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    if (!pt)
        return FALSE;
    std::lock_guard<std::mutex> g(Lock());
    if (!Find(hwnd))
        return FALSE;
    POINT o = ClientOriginOnScreen(hwnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    if (!pt)
        return FALSE;
    std::lock_guard<std::mutex> g(Lock());
    if (!Find(hwnd))
        return FALSE;
    POINT o = ClientOriginOnScreen(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// A null window stands for the screen. The result packs dx in the low word and dy in the high
// word; from a client origin at (100,50) to one at (30,20) each point moves by (70,30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    std::lock_guard<std::mutex> g(Lock());
    POINT a = from ? ClientOriginOnScreen(from) : POINT{0, 0};
    POINT b = to ? ClientOriginOnScreen(to) : POINT{0, 0};
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(dx, dy);
}

// Grows a client rect to the window rect it needs, with the insets a real window with these styles
// gets. The temporary WindowData has no handle, so the desktop test in NonClientInsets cannot
// match. Example: thick frame and full caption turn {0,0,200,100} into {-4,-23,204,104}.
BOOL user::AdjustWindowRectForOwner(LPRECT rc, DWORD style, DWORD exStyle, HWND owner) {
    if (!rc)
        return FALSE;
    WindowData w;
    w.style = style;
    w.exStyle = exStyle;
    // Where the display frames a top-level window itself, the window is all client area.
    w.nativeFrame = !(style & WS_CHILD) && GetDisplayBackend()->DrawsFrame(style, exStyle, owner);
    RECT in = NonClientInsets(w);
    rc->left -= in.left;
    rc->top -= in.top;
    rc->right += in.right;
    rc->bottom += in.bottom;
    return TRUE;
}

// Without an owner to go by, as for the main window of a program; a menu takes one row of the menu bar.
BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
    if (!AdjustWindowRectForOwner(rc, style, exStyle, nullptr))
        return FALSE;
    // A menu adds one SM_CYMENU row, 19 pixels.
    if (menu && !(style & WS_CHILD))
        rc->top -= GetSystemMetrics(SM_CYMENU);
    return TRUE;
}

// Hit-tests children topmost first in screen coordinates and descends into the first hit. Hidden
// windows, points outside a window's shape and group boxes let the point pass to windows below.
// The whole window rect is tested, not the parent's client area. The caller holds Lock().
static HWND ChildAt(HWND parent, POINT screen, bool skipDisabled) {
    WindowData* p = Find(parent);
    if (!p)
        return nullptr;
    for (HWND c : p->children) {
        WindowData* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        POINT o = WindowOriginOnScreen(c);
        RECT r{o.x, o.y, o.x + (cw->rect.right - cw->rect.left), o.y + (cw->rect.bottom - cw->rect.top)};
        if (!PtInRect(&r, screen))
            continue;
        // Outside its shape the window lets the mouse through.
        Region shape;
        if (WindowShape(c, shape) && !shape.Contains(screen.x - o.x, screen.y - o.y))
            continue;
        // A group box is transparent to the mouse: the controls it frames lie under it in z-order.
        if (cw->cls && AsciiCompareNoCase(cw->cls->name.c_str(), "Button") == 0 &&
            (cw->style & BS_TYPEMASK) == BS_GROUPBOX)
            continue;
        // Only a disabled child-styled window ends the search at its parent; a disabled top-level
        // window is searched like any other.
        if (skipDisabled && (cw->style & WS_DISABLED) && (cw->style & WS_CHILD))
            return parent;
        HWND deeper = ChildAt(c, screen, skipDisabled);
        return deeper ? deeper : c;
    }
    return nullptr;
}

// Searches from the desktop down, so the result may be any visible window of the process.
HWND WindowFromPoint(POINT pt) {
    std::lock_guard<std::mutex> g(Lock());
    return ChildAt(Desktop(), pt, true);
}

// pt is in the parent's client coordinates, the space of the children's rects, so they are tested
// as they are. Unlike WindowFromPoint this stops at direct children, counts hidden and disabled
// ones, and returns the parent when the point lies in its client area but on no child.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* p = Find(parent);
    if (!p)
        return nullptr;
    POINT o = ClientOriginOnScreen(parent);
    POINT screen{pt.x + o.x, pt.y + o.y};
    for (HWND c : p->children) {
        WindowData* cw = Find(c);
        if (!cw)
            continue;
        if (PtInRect(&cw->rect, pt))
            return c;
    }
    RECT client = ClientRectInParent(*p);
    (void)screen;
    return (pt.x >= 0 && pt.y >= 0 && pt.x < client.right - client.left && pt.y < client.bottom - client.top)
               ? parent
               : nullptr;
}

// A point outside the parent's client area gives null before any child is tested; the flags then
// skip hidden, disabled or transparent children, and the parent is returned when none remains.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* p = Find(parent);
    if (!p)
        return nullptr;
    RECT client = ClientRectInParent(*p);
    if (pt.x < 0 || pt.y < 0 || pt.x >= client.right - client.left || pt.y >= client.bottom - client.top)
        return nullptr;
    for (HWND c : p->children) {
        WindowData* cw = Find(c);
        if (!cw || !PtInRect(&cw->rect, pt))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(cw->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (cw->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (cw->exStyle & WS_EX_TRANSPARENT))
            continue;
        return c;
    }
    return parent;
}

// Returns the previous disabled state. The style changes under the lock; only a real change sends
// WM_ENABLE and repaints. When disabling, focus found inside the window's subtree is cleared with
// SetFocus(nullptr) before WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled, focusInside = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
        if (!enable)
            if (auto q = QueueOf(w->threadId))
                focusInside = q->focus && InSubtree(hwnd, q->focus);
    }
    if (wasDisabled == !enable)
        return wasDisabled;
    if (focusInside)
        SetFocus(nullptr);
    SendMessage(hwnd, WM_ENABLE, enable, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return wasDisabled;
}

// Focus, activation and capture are kept per thread, in the calling thread's queue.
HWND GetFocus() {
    return CurrentQueue().focus;
}
HWND GetActiveWindow() {
    return CurrentQueue().active;
}
// For our windows the foreground is the calling thread's active window.
HWND GetForegroundWindow() {
    return CurrentQueue().active;
}
BOOL SetForegroundWindow(HWND hwnd) {
    if (IsForeignWindow(hwnd))
        return SetForeignForeground(hwnd);
    // SetActiveWindow returns the previous active window, which may be null; the second test
    // counts success when nothing was active before.
    return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() == hwnd;
}
HWND GetCapture() {
    return CurrentQueue().capture;
}

// Focusing a window of another thread fails, and a CBT hook may veto. The window's top-level
// window is activated first. Returns the old focus, or null on failure; WM_SETFOCUS carries the
// old focus to the new window.
HWND SetFocus(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    if (hwnd) {
        if (!IsOwnThread(hwnd))
            return nullptr;
        HWND old;
        {
            std::lock_guard<std::mutex> g(Lock());
            old = q.focus;
        }
        if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, (WPARAM)hwnd, (LPARAM)old) != 0)
            return nullptr;
        HWND top;
        {
            std::lock_guard<std::mutex> g(Lock());
            top = TopLevelOf(hwnd);
        }
        if (GetActiveWindow() != top)
            SetActiveWindow(top);
        if (!IsWindow(hwnd))
            return nullptr;
    }
    HWND old;
    bool sendKill;
    {
        std::lock_guard<std::mutex> g(Lock());
        old = q.focus;
        if (old == hwnd)
            return old;
        // Cleared before WM_KILLFOCUS. Example: A has the focus and SetFocus(B) runs; if A's
        // handler calls SetFocus(C), the focus is C when the lock is retaken, so B is never
        // focused and A is returned.
        q.focus = nullptr;
        WindowData* ow = Find(old);
        sendKill = ow && !ow->destroying;
    }
    if (sendKill)
        SendMessage(old, WM_KILLFOCUS, (WPARAM)hwnd, 0);
    {
        std::lock_guard<std::mutex> g(Lock());
        // A handler of WM_KILLFOCUS that took the focus itself wins.
        if (q.focus != nullptr)
            return old;
        if (hwnd && !Find(hwnd))
            return old;
        q.focus = hwnd;
    }
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

HWND SetActiveWindow(HWND hwnd) {
    return user::ActivateWindow(hwnd, WA_ACTIVE);
}

// Only windows of the calling thread can be activated, and a child makes its top-level window
// active. The new window is stored as active before any message; the old one is then deactivated,
// and the new one activated with how and the minimised flag in WM_ACTIVATE. Activating null clears
// the focus.
HWND user::ActivateWindow(HWND hwnd, WORD how) {
    ThreadQueue& q = CurrentQueue();
    if (hwnd) {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || w->threadId != GetCurrentThreadId() || w->destroying)
            return nullptr;
        hwnd = TopLevelOf(hwnd);
    }
    HWND old;
    {
        std::lock_guard<std::mutex> g(Lock());
        old = q.active;
    }
    if (old == hwnd)
        return old;
    if (hwnd && HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_ACTIVATE, (WPARAM)hwnd, 0) != 0)
        return nullptr;
    bool oldAlive;
    std::vector<HWND> topLevels;  // told when the program gains or loses the activation
    {
        std::lock_guard<std::mutex> g(Lock());
        q.active = hwnd;
        WindowData* ow = Find(old);
        oldAlive = ow && !ow->destroying;
        // Every top-level window of the thread hears WM_ACTIVATEAPP only when activation passes
        // between none and some window.
        if (!old || !hwnd)
            for (HWND h : Find(Desktop())->children)
                if (WindowData* t = Find(h); t && t->threadId == q.threadId && !t->destroying)
                    topLevels.push_back(h);
    }
    if (oldAlive) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), (LPARAM)hwnd);
    }
    for (HWND h : topLevels)
        if (IsWindow(h))
            SendMessage(h, WM_ACTIVATEAPP, hwnd != nullptr, 0);
    if (!hwnd) {
        SetFocus(nullptr);
        return old;
    }
    if (IsWindow(hwnd)) {
        SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd)), (LPARAM)old);
        // Handlers may have activated another window meanwhile; the display hears only of the one
        // still active.
        if (GetActiveWindow() == hwnd)
            GetDisplayBackend()->WindowActivated(hwnd);
    }
    return old;
}

// An unknown handle releases the capture. The previous holder hears WM_CAPTURECHANGED with the new
// one, after the lock is released.
HWND SetCapture(HWND hwnd) {
    ThreadQueue& q = CurrentQueue();
    HWND old;
    {
        std::lock_guard<std::mutex> g(Lock());
        old = q.capture;
        q.capture = Find(hwnd) ? hwnd : nullptr;
    }
    if (old && old != hwnd)
        SendMessage(old, WM_CAPTURECHANGED, 0, (LPARAM)hwnd);
    return old;
}

// Always succeeds; the holder, if any, hears WM_CAPTURECHANGED with null.
BOOL ReleaseCapture() {
    ThreadQueue& q = CurrentQueue();
    HWND old;
    {
        std::lock_guard<std::mutex> g(Lock());
        old = q.capture;
        q.capture = nullptr;
    }
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Searches top-level windows only, topmost first. The class matches ASCII case-insensitively, the
// title exactly; a null argument matches anything.
HWND FindWindow(LPCTSTR className, LPCTSTR windowName) {
    std::lock_guard<std::mutex> g(Lock());
    for (HWND h : Find(Desktop())->children) {
        WindowData* w = Find(h);
        if (!w)
            continue;
        if (className && AsciiCompareNoCase(w->cls->name.c_str(), className) != 0)
            continue;
        if (windowName && w->text != windowName)
            continue;
        return h;
    }
    return nullptr;
}

// A fixed 500 milliseconds.
UINT GetDoubleClickTime() {
    return 500;
}

// Fixed metrics apart from the screen-based ones, which read the display's current size; unlisted
// indexes give 0. NonClientInsets hard-codes the same frame, edge and caption sizes.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
        case SM_CXMAXIMIZED:
            return GetDisplayBackend()->ScreenSize().cx;
        case SM_CYSCREEN:
        case SM_CYFULLSCREEN:
        case SM_CYVIRTUALSCREEN:
        case SM_CYMAXIMIZED:
            return GetDisplayBackend()->ScreenSize().cy;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CYSMCAPTION:
            return 16;
        case SM_CXBORDER:
        case SM_CYBORDER:
        case SM_CXFOCUSBORDER:
        case SM_CYFOCUSBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 19;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return 112;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return 27;
        case SM_CXMAXTRACK:
            // The largest tracking size is the screen plus 12 in each direction.
            return GetDisplayBackend()->ScreenSize().cx + 12;
        case SM_CYMAXTRACK:
            return GetDisplayBackend()->ScreenSize().cy + 12;
        case SM_CXSMSIZE:
            return 12;
        case SM_CYSMSIZE:
            // 15: one less than the small caption.
            return GetSystemMetrics(SM_CYSMCAPTION) - 1;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXDRAG:
        case SM_CYDRAG:
            return 4;
        case SM_CXMENUCHECK:
        case SM_CYMENUCHECK:
            return 13;
        case SM_CXICONSPACING:
            return 75;
        case SM_CMONITORS:
            return 1;
        default:
            return 0;
    }
}

// Only counted, for GetMessageBeepCount; no sound.
BOOL MessageBeep(UINT) {
    ++g_beeps;
    return TRUE;
}
int GetMessageBeepCount() {
    return g_beeps;
}
