// Invalid regions, WM_PAINT, window DCs over the top-level backing surface, the non-client area,
// and handing new pixels to the display.
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/base/Clock.h"
#include "platform/user/DesktopDC.h"
#include "platform/user/Display.h"
#include "platform/user/DragImage.h"
#include "platform/user/UserInternal.h"
#include "platform/user/WindowRegion.h"

namespace user {
namespace {
// Guards g_windowDCs, the set of DCs handed out by GetDC, GetWindowDC and GetDCEx. ReleaseDC
// deletes only a DC it finds here and returns 0 for any other.
std::mutex g_dcMutex;
std::set<HDC> g_windowDCs;

// What the visible siblings above a window and above each of its ancestors cover, where they clip their
// siblings, taken from `area` (the window's client coordinates): its paint draws nothing there (see
// VisibleRegion), so that part is not made to wait for one. A report view under a new maximised one is not
// painted for nothing; moving, hiding, destroying or lowering the window above invalidates what it uncovers.
void SubtractCovered(const WindowData& w, Region& area) {
    // The origin is taken once. At each level the area is moved into the parent's client
    // coordinates, the siblings above are taken out, and it is moved back. Example: client origin
    // (120,80) and parent origin (100,50) give an offset of (20,30) and then (-20,-30).
    const POINT origin = ClientOriginOnScreen(w.hwnd);
    // The walk goes up only while the current window is a child. It stops at the first window
    // whose parent is the desktop, or whose parent is missing.
    for (const WindowData* cur = &w; cur && (cur->style & WS_CHILD);) {
        const WindowData* p = Find(cur->parent);
        if (!p || p->hwnd == Desktop())
            break;
        // Only a level whose own window has WS_CLIPSIBLINGS loses its siblings' cover. The walk
        // still climbs through levels without it.
        if (cur->style & WS_CLIPSIBLINGS) {
            const POINT po = ClientOriginOnScreen(p->hwnd);
            area.Offset(origin.x - po.x, origin.y - po.y);
            SubtractSiblingsAbove(*cur, *p, area);
            area.Offset(po.x - origin.x, po.y - origin.y);
        }
        cur = p;
    }
}

// With `all`, every descendant in the area is invalidated (an area uncovered, RDW_ALLCHILDREN); otherwise
// the children of a child that clips its children are left alone, as an ordinary invalidation leaves them.
void InvalidateLocked(HWND hwnd, const Region& area, bool erase, bool children, bool frame, bool all = false) {
    WindowData* w = Find(hwnd);
    if (!w || w->destroying)
        return;
    // The update is kept within the client size. Example: a client rect of (12,12)-(108,58) clips
    // the area to (0,0)-(96,46).
    RECT c = ClientRectInParent(*w);
    Region r = area;
    r.Intersect(RECT{0, 0, c.right - c.left, c.bottom - c.top});
    w->update.Union(r);
    // Erase is flagged only when this call added something, so an empty area never asks for
    // WM_ERASEBKGND.
    if (erase && !r.IsEmpty())
        w->erasePending = true;
    // The frame flag is set even when the client part is empty, which is what InvalidateFrame
    // relies on.
    if (frame)
        w->ncPaintPending = true;
    if (!children)
        return;
    for (HWND ch : w->children) {
        WindowData* cw = Find(ch);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        // The area is in this window's client coordinates, the same coordinates that each child's
        // rect uses.
        Region piece = area;
        piece.Intersect(cw->rect);
        SubtractSiblingsAbove(*cw, *w, piece);
        if (piece.IsEmpty())
            continue;
        RECT cc = ClientRectInParent(*cw);
        Region inner = piece;
        inner.Intersect(cc);
        // The child's frame is hit when clipping to its client rect changes the rectangles or the
        // piece reaches past that rect. Example: for a child at (10,10)-(110,60) with client
        // (12,12)-(108,58), a piece covering the whole child has left 10 < 12.
        bool touchesFrame = inner.Rects().size() != piece.Rects().size() ||
                            (piece.Bounds().left < cc.left || piece.Bounds().top < cc.top ||
                             piece.Bounds().right > cc.right || piece.Bounds().bottom > cc.bottom);
        // The piece moves into the child's client coordinates before the recursion.
        piece.Offset(-cc.left, -cc.top);
        // Grandchildren are reached with `all`, when the child does not clip its children, or when
        // the frame is invalidated.
        InvalidateLocked(ch, piece, erase, all || !(cw->style & WS_CLIPCHILDREN) || frame, touchesFrame || frame,
                         all);
    }
}

// All window data is read under Lock. The DC is built after the lock is released. GetDCEx passes
// clipChildren as 1 or 0; other callers leave the default -1 for VisibleRegion.
HDC MakeWindowDC(HWND hwnd, bool client, const Region* limit, int clipChildren = -1) {
    cairo_surface_t* surface;
    POINT off, surfaceOnScreen;
    Region clip;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        WindowData* top = Find(TopLevelOf(hwnd));
        if (!w || !top || !top->surface)
            return nullptr;
        surface = top->surface;
        surfaceOnScreen = POINT{top->rect.left, top->rect.top};
        off = SurfaceOffset(hwnd, client);
        clip = VisibleRegion(hwnd, client, clipChildren);
        // `limit` is in client coordinates. Shifting it by `off` puts it in the same coordinates
        // as `clip` before they are intersected.
        if (limit) {
            Region l = *limit;
            l.Offset(off.x, off.y);
            clip.Intersect(l);
        }
    }
    LiftDragImage(surface);
    const auto& rects = clip.Rects();
    // An empty visible region is passed as one empty rectangle, so the count handed to
    // CreateSurfaceDC is never zero here.
    static const RECT none{0, 0, 0, 0};
    HDC dc = CreateSurfaceDC(surface, off, rects.empty() ? &none : rects.data(),
                             rects.empty() ? 1 : (int)rects.size());
    SetDCSurfaceScreenPos(dc, surfaceOnScreen);
    return dc;
}

// A DC for a window with no pixels yet (one under a top-level that has no surface): it measures text and
// selects objects as any DC does, and what is drawn on it goes nowhere.
HDC NowhereDC() {
    static const RECT none{0, 0, 0, 0};
    // The 1x1 surface receives whatever is drawn. Dropping this reference leaves the DC's own, so
    // the surface lives exactly as long as the DC.
    HDC dc = CreateSurfaceDC(CreateImageSurface(1, 1, 0), POINT{0, 0}, &none, 1);
    cairo_surface_destroy(GetDCSurface(dc));  // the DC keeps its own reference
    return dc;
}

// A transparent top-level window shows through what lies beneath it: before it paints, the part of its
// surface to be painted takes the pixels of the windows below it, so whatever it leaves unpainted shows
// the screen there, as on a desktop where it is drawn over its siblings' pixels.
void ShowWhatLiesBeneath(HWND hwnd, const Region& update) {
    cairo_surface_t* surface = nullptr;
    RECT rect{};
    POINT client{};
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w || w->parent != Desktop() || !(w->exStyle & WS_EX_TRANSPARENT) || !w->surface)
            return;
        // A reference is taken so the surface outlives the lock, even if EnsureSurface replaces
        // w->surface in the meantime.
        surface = cairo_surface_reference(w->surface);
        rect = w->rect;
        client = SurfaceOffset(hwnd, true);
    }
    if (HDC beneath = CreateDesktopSnapshotBeneathDC(hwnd)) {
        cairo_t* cr = cairo_create(surface);
        for (const RECT& r : update.Rects()) {
            // Update rectangles are client coordinates. Adding the client offset puts each in
            // surface coordinates, both for the clip path and for the damage.
            cairo_rectangle(cr, r.left + client.x, r.top + client.y, r.right - r.left, r.bottom - r.top);
            MarkDamaged(hwnd, RECT{r.left + client.x, r.top + client.y, r.right + client.x, r.bottom + client.y});
        }
        cairo_clip(cr);
        // SOURCE replaces the surface's pixels instead of blending over them.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        // The snapshot is in screen coordinates. Offsetting by -rect.left and -rect.top puts the
        // window's own corner at surface (0,0). Example: with rect.left 300, snapshot x 300 lands
        // on surface x 0.
        cairo_set_source_surface(cr, GetDCSurface(beneath), -rect.left, -rect.top);
        cairo_paint(cr);
        cairo_destroy(cr);
        DeleteDC(beneath);
    }
    cairo_surface_destroy(surface);
}

std::string ScreenshotName(const WindowData& w) {
    // The name is built from the window text, else the class name, else "window". Each character
    // other than a letter, digit, '-' or '_' becomes '_', and the handle is added as eight hex
    // digits. Example: "Save As" with handle 0x10004 gives "Save_As-00010004.png".
    std::string base = w.text.empty() ? (w.cls ? w.cls->name : std::string("window")) : w.text;
    std::string out;
    for (char c : base)
        out += (std::isalnum((unsigned char)c) || c == '-' || c == '_') ? c : '_';
    char id[32];
    std::snprintf(id, sizeof id, "-%08lx", (unsigned long)(uintptr_t)w.hwnd);
    return out + id + ".png";
}
}  // namespace

void InvalidateWindowArea(HWND hwnd, const RECT* clientRect, bool erase, bool children, bool frame, bool all) {
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return;
        // Only the desktop is skipped; its children are not invalidated through it.
        if (hwnd == Desktop())
            return;  // top-level windows keep their own pixels
        RECT c = ClientRectInParent(*w);
        RECT whole{0, 0, c.right - c.left, c.bottom - c.top};
        // A null rectangle means the whole client area, in client coordinates.
        Region area(clientRect ? *clientRect : whole);
        SubtractCovered(*w, area);
        InvalidateLocked(hwnd, area, erase, children, frame, all);
    }
    // Wake is called after the lock is released.
    Wake();
}

namespace {
// Takes `cover` (client coordinates of the window's parent) from the window's invalid area and its
// descendants'.
void DropUpdate(WindowData& w, Region cover) {
    const RECT c = ClientRectInParent(w);
    // `cover` is clipped to the window's rect, in its parent's client coordinates. It is then
    // moved into the window's client coordinates, which are the coordinates its children's rects
    // use for the recursion.
    cover.Intersect(w.rect);
    if (cover.IsEmpty())
        return;
    cover.Offset(-c.left, -c.top);
    w.update.Subtract(cover);
    for (HWND ch : w.children)
        if (WindowData* cw = Find(ch))
            DropUpdate(*cw, cover);
}
}  // namespace

void DropCoveredUpdates(HWND hwnd) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    WindowData* p = w ? Find(w->parent) : nullptr;
    if (!p || !(w->style & WS_VISIBLE))
        return;
    // Siblings after hwnd in the parent's child list are treated as below it. Only those that are
    // visible and clip siblings have hwnd's rect taken from their pending updates and their
    // descendants'.
    bool below = false;
    for (HWND sib : p->children) {
        if (sib == hwnd) {
            below = true;
            continue;
        }
        WindowData* s = Find(sib);
        if (below && s && (s->style & WS_VISIBLE) && (s->style & WS_CLIPSIBLINGS))
            DropUpdate(*s, Region(w->rect));
    }
}

void InvalidateFrame(HWND hwnd) {
    // An empty rectangle adds no client update and reaches no children. The call only sets
    // ncPaintPending and wakes the loop.
    static const RECT none{0, 0, 0, 0};
    InvalidateWindowArea(hwnd, &none, false, false, true);
}

void MarkDirty(HWND topLevel) {
    // A 2^20-pixel square covers any surface. FlushPresents clips damage to the real surface size.
    MarkDamaged(topLevel, RECT{0, 0, 1 << 20, 1 << 20});
}

void MarkDamaged(HWND topLevel, const RECT& surfaceRect) {
    if (Region::RectEmpty(surfaceRect))
        return;
    std::lock_guard<std::mutex> g(Lock());
    if (WindowData* w = Find(topLevel))
        w->damage.Union(surfaceRect);
}

namespace {
// Beyond this many rectangles a present sends their bounds instead.
constexpr size_t kMostDamageRects = 16;
// Per thread: each thread presents its own top-level windows and throttles on its own clock.
thread_local ULONGLONG t_lastPresent = 0;
}  // namespace

void FlushPresents(DWORD threadId, bool now) {
    auto display = GetDisplayBackendShared();
    if (!now) {
        DWORD frame = display->FrameInterval();
        // Unless `now`, presents wait until a frame interval has passed since this thread's last
        // one. An interval of 0 never waits.
        if (frame && PlatformClockNow() - t_lastPresent < frame)
            return;  // the next frame, or the wait for input, shows them
    }
    RestoreDragImage();
    struct Ready {
        HWND hwnd;
        cairo_surface_t* surface;
        std::vector<RECT> damage;
    };
    std::vector<Ready> ready;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* desk = Find(Desktop());
        for (HWND h : desk->children) {
            WindowData* w = Find(h);
            // Only this thread's top-level windows with a surface and some damage are taken.
            if (!w || w->damage.IsEmpty() || w->threadId != threadId || !w->surface)
                continue;
            Region damage;
            // The swap empties the window's damage before the visibility check, so a hidden
            // window's damage is dropped, not kept for later.
            std::swap(damage, w->damage);
            if (!(w->style & WS_VISIBLE))
                continue;
            damage.Intersect(RECT{0, 0, cairo_image_surface_get_width(w->surface),
                                  cairo_image_surface_get_height(w->surface)});
            if (damage.IsEmpty())
                continue;
            std::vector<RECT> rects = damage.Rects();
            // Example: 20 damage rectangles are sent as one bounding rectangle.
            if (rects.size() > kMostDamageRects)
                rects.assign(1, damage.Bounds());
            // The reference keeps the surface alive through Present and the PNG write outside the
            // lock. It is released at the end of the loop.
            cairo_surface_reference(w->surface);
            ready.push_back(Ready{h, w->surface, std::move(rects)});
        }
    }
    if (ready.empty())
        return;
    // The throttle clock moves only when something was presented.
    t_lastPresent = PlatformClockNow();
    const char* dir = std::getenv("VELTRIN_SCREENSHOT_DIR");
    for (auto& [h, s, damage] : ready) {
        ApplyWindowShape(h, s);
        display->Present(h, s, damage);
        if (dir && *dir) {
            std::string name;
            {
                std::lock_guard<std::mutex> g(Lock());
                if (WindowData* w = Find(h))
                    name = ScreenshotName(*w);
            }
            if (!name.empty())
                WriteSurfacePng(s, (std::string(dir) + "/" + name).c_str());
        }
        cairo_surface_destroy(s);
    }
}

void EnsureSurface(HWND topLevel) {
    bool created = false;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(topLevel);
        if (!w || w->parent != Desktop())
            return;
        // A surface is at least 1x1, even for an empty or inverted rect.
        int width = std::max<LONG>(1, w->rect.right - w->rect.left);
        int height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
        // A surface of the same size is kept with its pixels, and nothing is invalidated.
        if (w->surface && cairo_image_surface_get_width(w->surface) == width &&
            cairo_image_surface_get_height(w->surface) == height)
            return;
        cairo_surface_t* s = CreateImageSurface(width, height, GetSysColor(COLOR_3DFACE));
        if (!s)
            return;
        if (w->surface)
            cairo_surface_destroy(w->surface);
        w->surface = s;
        // A new surface is wholly damaged and wholly invalidated, frame and children included.
        w->damage = Region(RECT{0, 0, width, height});
        created = true;
    }
    // The invalidation runs after the lock is released because InvalidateWindowArea takes the same
    // non-recursive mutex.
    if (created)
        InvalidateWindowArea(topLevel, nullptr, true, true, true);
}

}  // namespace user

using namespace user;

BOOL InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
    if (!hwnd)
        return FALSE;
    bool clipChildren;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
    }
    // Children are invalidated only when the window does not clip them. The frame is never
    // invalidated here.
    InvalidateWindowArea(hwnd, rc, erase != FALSE, !clipChildren, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    if (!rgn)
        return InvalidateRect(hwnd, nullptr, erase);
    RECT box;
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    // Each rectangle of the region is invalidated; the union is the region.
    int kind = GetRgnBox(rgn, &box);
    DeleteObject(part);
    // The region is invalidated as its bounding box. An empty region succeeds without changing
    // anything.
    if (kind == ERROR)
        return FALSE;
    if (kind == NULLREGION)
        return TRUE;
    return InvalidateRect(hwnd, &box, erase);
}

BOOL ValidateRect(HWND hwnd, const RECT* rc) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(hwnd);
    if (!w)
        return FALSE;
    if (rc)
        w->update.Subtract(*rc);
    else
        w->update.Clear();
    // erasePending is cleared only once no update remains. ncPaintPending is left as it is.
    if (w->update.IsEmpty())
        w->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rc, BOOL erase) {
    bool any;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        any = !w->update.IsEmpty();
        if (rc)
            *rc = w->update.Bounds();
    }
    // WM_ERASEBKGND is sent after the lock is released, on a DC from GetDC. The update region is
    // not cleared.
    if (any && erase) {
        HDC dc = GetDC(hwnd);
        SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
        ReleaseDC(hwnd, dc);
    }
    return any;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
    Region copy;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return ERROR;
        copy = w->update;
    }
    // rgn is emptied first, then the copy is ORed into it rectangle by rectangle. The result is
    // the copy's complexity.
    SetRectRgn(rgn, 0, 0, 0, 0);
    for (const RECT& r : copy.Rects()) {
        HRGN piece = CreateRectRgnIndirect(&r);
        CombineRgn(rgn, rgn, piece, RGN_OR);
        DeleteObject(piece);
    }
    return copy.Complexity();
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!ps)
        return nullptr;
    *ps = PAINTSTRUCT{};
    bool ncPending;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return nullptr;
        ncPending = w->ncPaintPending;
        // The flag is cleared under the lock, and WM_NCPAINT is sent outside it.
        w->ncPaintPending = false;
    }
    if (ncPending)
        SendMessage(hwnd, WM_NCPAINT, 1, 0);
    Region update;
    bool erase;
    {
        // The window is looked up again because the WM_NCPAINT handler may have destroyed it or
        // invalidated more. Taking the update only now includes anything it added.
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return nullptr;
        update = w->update;
        erase = w->erasePending;
        w->update.Clear();
        w->erasePending = false;
        w->internalPaint = false;
    }
    ShowWhatLiesBeneath(hwnd, update);
    // The paint DC is clipped to the update region, so drawing outside it changes no pixels.
    HDC dc = MakeWindowDC(hwnd, true, &update);
    if (!dc)
        dc = NowhereDC();  // the paint is still done
    ps->hdc = dc;
    ps->rcPaint = update.Bounds();
    // fErase is TRUE when the handler returns 0, meaning it did not erase.
    if (erase)
        ps->fErase = !SendMessage(hwnd, WM_ERASEBKGND, (WPARAM)dc, 0);
    return dc;
}

// What a window DC drew becomes damage of its top-level window.
static void DamageDrawn(HWND hwnd, HDC dc) {
    RECT drawn = GetDCDrawnBounds(dc);
    if (Region::RectEmpty(drawn))
        return;
    cairo_surface_t* surface = GetDCSurface(dc);
    HWND top;
    {
        std::lock_guard<std::mutex> g(Lock());
        top = TopLevelOf(hwnd);
        WindowData* t = Find(top);
        // Drawing counts as damage only when the DC's surface is still the top-level's current
        // one.
        if (!t || t->surface != surface)
            return;  // a DC that draws nowhere, or into a surface since replaced (all of which is damaged)
    }
    MarkDamaged(top, drawn);
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps)
        return FALSE;
    // The damage is read from the DC before DeleteDC frees it.
    DamageDrawn(hwnd, ps->hdc);
    DeleteDC(ps->hdc);
    return TRUE;
}

// A DC handed out by GetDC and its kin, known to ReleaseDC from now on.
static HDC KeptWindowDC(HDC dc) {
    if (dc) {
        std::lock_guard<std::mutex> g(g_dcMutex);
        g_windowDCs.insert(dc);
    }
    return dc;
}

HDC GetDC(HWND hwnd) {
    HDC dc;
    if (!hwnd) {
        // One static 16x16 white surface is shared by every DC asked for with a null window.
        static cairo_surface_t* screen = CreateImageSurface(16, 16, RGB(255, 255, 255));
        dc = CreateSurfaceDC(screen, POINT{0, 0}, nullptr, 0);
    } else if (hwnd == GetDesktopWindow()) {
        dc = CreateDesktopSnapshotDC();
    } else {
        dc = MakeWindowDC(hwnd, true, nullptr);
        if (!dc && IsWindow(hwnd))
            dc = NowhereDC();
    }
    return KeptWindowDC(dc);
}

HDC GetWindowDC(HWND hwnd) {
    // A window DC uses window coordinates (client = false), so it can draw on the frame.
    HDC dc = !hwnd ? GetDC(nullptr) : hwnd == GetDesktopWindow() ? CreateDesktopSnapshotDC() : MakeWindowDC(hwnd, false, nullptr);
    if (!dc && hwnd && IsWindow(hwnd))
        dc = NowhereDC();
    return KeptWindowDC(dc);
}

HDC GetDCEx(HWND hwnd, HRGN, DWORD flags) {
    // A lock-update DC for no window or the desktop is an overlay over the desktop.
    if ((flags & DCX_LOCKWINDOWUPDATE) && (!hwnd || hwnd == GetDesktopWindow())) {
        return KeptWindowDC(CreateDesktopOverlayDC());
    }
    if (!hwnd || hwnd == GetDesktopWindow() || (flags & DCX_USESTYLE))
        return (flags & DCX_WINDOW) ? GetWindowDC(hwnd) : GetDC(hwnd);
    // Without DCX_USESTYLE the flags alone say what clips: the children only with DCX_CLIPCHILDREN, so
    // a tracker drawn in a parent shows over its children.
    HDC dc = MakeWindowDC(hwnd, !(flags & DCX_WINDOW), nullptr, (flags & DCX_CLIPCHILDREN) ? 1 : 0);
    if (!dc && IsWindow(hwnd))
        dc = NowhereDC();
    return KeptWindowDC(dc);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    {
        std::lock_guard<std::mutex> g(g_dcMutex);
        // A DC not handed out by GetDC and its kin, such as one from BeginPaint, returns 0 and is
        // not deleted.
        if (!g_windowDCs.erase(dc))
            return 0;
    }
    // With a null window, the drawing is not turned into damage.
    if (hwnd)
        DamageDrawn(hwnd, dc);
    DeleteDC(dc);
    return 1;
}

static void PaintNow(HWND hwnd, bool children) {
    bool needs;
    std::vector<HWND> kids;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        // Painting happens only on the window's own thread.
        if (!w || w->threadId != GetCurrentThreadId())
            return;
        // A paint is needed only when the whole parent chain is visible, painting is not held, and
        // a client update, frame paint or internal paint is pending.
        needs = IsVisibleChain(hwnd) && !IsPaintHeld(hwnd) &&
                (!w->update.IsEmpty() || w->ncPaintPending || w->internalPaint);
        // The child list is copied so the recursion and WM_PAINT run without the lock.
        kids = w->children;
    }
    if (needs)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    if (children)
        for (HWND k : kids)
            PaintNow(k, true);
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    PaintNow(hwnd, true);
    // The present is flushed at once, without waiting for the next frame.
    FlushPresents(GetCurrentThreadId());
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN rgn, UINT flags) {
    if (!hwnd)
        return FALSE;
    bool clipChildren;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* w = Find(hwnd);
        if (!w)
            return FALSE;
        clipChildren = (w->style & WS_CLIPCHILDREN) != 0;
    }
    bool all = (flags & RDW_ALLCHILDREN) != 0;
    bool children = all || (!(flags & RDW_NOCHILDREN) && !clipChildren);
    RECT box;
    const RECT* area = rc;
    // A region is reduced to its bounding box. If GetRgnBox fails, `rc` is used.
    if (rgn && GetRgnBox(rgn, &box) != ERROR)
        area = &box;
    if (flags & RDW_INVALIDATE)
        InvalidateWindowArea(hwnd, area, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0, all);
    if (flags & RDW_INTERNALPAINT) {
        std::lock_guard<std::mutex> g(Lock());
        if (WindowData* w = Find(hwnd))
            w->internalPaint = true;
    }
    // Validation runs after invalidation, so with both flags the validated area ends up clear.
    if (flags & RDW_VALIDATE)
        ValidateRect(hwnd, area);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        PaintNow(hwnd, children);
        FlushPresents(GetCurrentThreadId());
    }
    return TRUE;
}

cairo_surface_t* GetWindowSurface(HWND topLevel) {
    std::lock_guard<std::mutex> g(Lock());
    WindowData* w = Find(topLevel);
    // The surface is returned without a reference. It stays valid only until EnsureSurface
    // replaces it.
    return w ? w->surface : nullptr;
}

COLORREF GetWindowPixel(HWND hwnd, int x, int y) {
    cairo_surface_t* s;
    POINT off;
    {
        std::lock_guard<std::mutex> g(Lock());
        WindowData* top = Find(TopLevelOf(hwnd));
        if (!top || !top->surface)
            return CLR_INVALID;
        s = top->surface;
        // The point is in window coordinates. Example: a window offset of (4,30) maps (10,5) to
        // surface pixel (14,35).
        off = SurfaceOffset(hwnd, false);
    }
    return GetSurfacePixel(s, off.x + x, off.y + y);
}
