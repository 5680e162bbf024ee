/*
 * Shows notification icons in an X11 system tray through the system-tray and XEmbed protocols, or
 * yields null when built without X11. The program's threads record each wanted icon (an image
 * copy, the tip, a version) under a mutex in IconChanged and IconDeleted, then wake a tray thread
 * through a pipe. The first IconChanged starts that thread. The tray thread owns its own X
 * connection and the live icon windows, and it reconciles them with the wanted map after each
 * wake. It docks each icon into the current tray manager and follows manager changes. It turns
 * button events into messages through MouseClicks and Deliver, and shows tooltips after the
 * pointer rests.
 */
#include "platform/display/X11TrayArea.h"

#ifndef VELTRIN_HAVE_X11

std::shared_ptr<NotifyIconArea> CreateX11TrayArea() {
    return nullptr;
}

#else

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display/MouseClicks.h"
#include "platform/display/TrayIconLayout.h"
#include "platform/user/Controls.h"

// Last: these bring X11's macros (None, True, Status...), which must reach nothing above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>

namespace {
using Key = std::pair<HWND, UINT>;
using Surface = std::shared_ptr<cairo_surface_t>;
using SteadyClock = std::chrono::steady_clock;

// The system-tray protocol's request and the XEmbed flag of a client that wants to be shown.
constexpr long kRequestDock = 0;
// The bit in _XEMBED_INFO's flags word that asks the embedder to map the window.
constexpr unsigned long kXEmbedMapped = 1;
// The size an icon window asks of the tray.
constexpr int kInitialSize = 22;
// How long the pointer rests on an icon before its tooltip shows (milliseconds).
constexpr int kTipDelay = 500;

// Ties the surface's destruction to the last shared_ptr holding it; a null surface stays null.
Surface Own(cairo_surface_t* s) {
    return s ? Surface(s, cairo_surface_destroy) : nullptr;
}

// A copy of an icon's image: the tray's thread never reads a surface that the program may destroy.
Surface CopyIcon(HICON icon) {
    cairo_surface_t* source = icon ? user::IconSurface(icon) : nullptr;
    // Only image surfaces are copied; any other kind gives no image, so the icon shows empty.
    if (!source || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
    if (w <= 0 || h <= 0)
        return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    // SOURCE copies the alpha as it is instead of blending onto the new transparent surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return Own(copy);
}

// A snapshot of what the program asked for one icon. The version comes from a single counter, so
// the tray thread can spot changes without comparing images.
struct Wanted {
    Surface image;
    std::string name;  // the tip
    unsigned version = 0;
};

class X11TrayArea : public NotifyIconArea {
public:
    X11TrayArea() = default;
    // m_stop is set under the lock before the wake, so the thread's next Stopping check ends its
    // loop. The pipe is closed only after the join, because the thread polls its read end.
    ~X11TrayArea() override {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_stop = true;
        }
        Wake();
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_wake)
            if (fd >= 0)
                close(fd);
    }

    void IconChanged(const NOTIFYICONDATA& icon) override {
        // A hidden icon is handled as a deleted one, so its tray window goes away.
        if (icon.dwState & NIS_HIDDEN) {
            IconDeleted(icon.hWnd, icon.uID);
            return;
        }
        Wanted w;
        w.image = CopyIcon((icon.uFlags & NIF_ICON) ? icon.hIcon : nullptr);
        w.name = (icon.uFlags & NIF_TIP) ? icon.szTip : "";
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // Every change gets a new, higher version, including a key that is added again after a
            // delete.
            w.version = ++m_version;
            m_wanted[Key(icon.hWnd, icon.uID)] = std::move(w);
            // The thread starts on the first change, and only if the wake pipe opens. If pipe2
            // fails, the wish is stored but nothing shows, and the next change tries again.
            if (!m_thread.joinable() && !m_stop && pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) == 0)
                m_thread = std::thread([this] { Run(); });
        }
        Wake();
    }

    void IconDeleted(HWND hwnd, UINT id) override {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // Deleting an unknown key wakes nothing.
            if (!m_wanted.erase(Key(hwnd, id)))
                return;
        }
        Wake();
    }

private:
    // An icon as the tray's thread shows it.
    struct Live {
        // Zero while not docked; Reconcile docks the icon again whenever a manager exists.
        Window window = 0;
        // The Wanted version last applied. Zero means none has been applied, since versions start
        // at one.
        unsigned version = 0;
        // tip is the rendered tooltip, built lazily from name.
        Surface image, tip;
        std::string name;
        // The window's size as the tray last configured it, used to fit the image.
        int width = 0, height = 0;
        MouseClicks clicks;
        POINT pointer{};
        bool tipArmed = false;
        bool tipSuppressed = false;  // after a click, until the pointer leaves the icon
        SteadyClock::time_point tipDue{};
    };

    // Writes one byte without blocking. Before the pipe exists (-1) nothing is written, and there
    // is no thread to wake.
    void Wake() {
        if (m_wake[1] >= 0) {
            char c = 1;
            ssize_t n = write(m_wake[1], &c, 1);
            (void)n;  // a full pipe already wakes the thread
        }
    }

    // ---- The tray's thread: everything below runs there ----

    void Run() {
        // The thread opens its own connection, and every Xlib call below stays on this thread.
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            std::fprintf(stderr, "The system tray cannot be reached: the X display does not open\n");
            return;
        }
        int screen = DefaultScreen(m_display);
        m_root = RootWindow(m_display, screen);
        // The tray selection is per screen: _NET_SYSTEM_TRAY_S0 for screen 0.
        std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
        m_selection = XInternAtom(m_display, selection.c_str(), False);
        m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
        m_managerAtom = XInternAtom(m_display, "MANAGER", False);
        m_xembedInfo = XInternAtom(m_display, "_XEMBED_INFO", False);
        m_windowType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
        m_tooltipType = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
        // A tray that starts announces itself to the root window's structure listeners.
        XSelectInput(m_display, m_root, StructureNotifyMask);
        // With no manager found, nothing docks; the icons wait for a MANAGER announcement.
        FindManager();
        Reconcile();
        while (!Stopping()) {
            XFlush(m_display);
            // Blocks only when Xlib has no queued events, because events already queued would not
            // make the socket readable.
            if (!XPending(m_display)) {
                pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
                // Returns on X input, on a wake byte, or at the nearest tooltip deadline; -1 waits
                // with no limit.
                poll(fds, 2, TipTimeout());
                if (fds[1].revents & POLLIN) {
                    char buffer[64];
                    // Drains every wake byte, so several wakes cost a single pass.
                    while (read(m_wake[0], buffer, sizeof buffer) > 0) {
                    }
                }
            }
            // Runs after each wake or timeout, so the program's changes show promptly.
            Reconcile();
            while (XPending(m_display)) {
                XEvent e;
                XNextEvent(m_display, &e);
                Handle(e);
            }
            ShowDueTip();
        }
        // The thread's windows and connection end with the thread.
        for (auto& [key, live] : m_live)
            if (live.window)
                XDestroyWindow(m_display, live.window);
        if (m_tipWindow)
            XDestroyWindow(m_display, m_tipWindow);
        XCloseDisplay(m_display);
    }

    bool Stopping() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_stop;
    }

    // Watches the tray that owns the selection now (none: 0).
    void FindManager() {
        // Holding the server keeps the owner from ending between reading it and selecting its
        // DestroyNotify, so the owner's end is not missed.
        XGrabServer(m_display);
        m_manager = XGetSelectionOwner(m_display, m_selection);
        if (m_manager)
            XSelectInput(m_display, m_manager, StructureNotifyMask);
        XUngrabServer(m_display);
        XFlush(m_display);
    }

    // Brings the shown icons to what the program wants.
    void Reconcile() {
        // Works on a copy, so the lock is not held during X calls; the Surfaces are shared, not
        // duplicated.
        std::map<Key, Wanted> wanted;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            wanted = m_wanted;
        }
        // Icons the program no longer wants lose their windows first.
        for (auto it = m_live.begin(); it != m_live.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            Undock(it->first, it->second);
            it = m_live.erase(it);
        }
        for (auto& [key, w] : wanted) {
            // operator[] makes a Live with version 0 for a new key, and version 0 never equals a
            // wanted version.
            Live& live = m_live[key];
            if (live.version != w.version) {
                live.version = w.version;
                live.image = w.image;
                live.tip.reset();  // drawn when it first shows
                live.name = w.name;
                if (live.window) {
                    XStoreName(m_display, live.window, live.name.c_str());
                    Paint(live);
                    // A tip already on screen is rebuilt in place, so it shows the new text.
                    if (m_tipOwner == key) {
                        HideTip();
                        ShowTip(key, live);
                    }
                }
            }
            // Also retries icons that failed to dock earlier or lost their tray.
            if (!live.window && m_manager)
                Dock(live);
        }
    }

    void Dock(Live& live) {
        XSetWindowAttributes a{};
        // ParentRelative lets the tray's background show through the icon's transparent pixels.
        a.background_pixmap = ParentRelative;
        a.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                       EnterWindowMask | LeaveWindowMask | PointerMotionMask;
        // Created on the root window; the tray reparents it when it accepts the dock request.
        Window w = XCreateWindow(m_display, m_root, 0, 0, kInitialSize, kInitialSize, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &a);
        // The _XEMBED_INFO words: protocol version 0 and the mapped flag, so the tray maps the
        // window itself.
        unsigned long info[2] = {0, kXEmbedMapped};
        XChangeProperty(m_display, w, m_xembedInfo, m_xembedInfo, 32, PropModeReplace, (unsigned char*)info,
                        2);
        XStoreName(m_display, w, live.name.c_str());
        // A tray sizes its icons by what they ask for (nothing asked: a pixel wide).
        XSizeHints* size = XAllocSizeHints();
        size->flags = PMinSize | PBaseSize;
        size->min_width = size->base_width = kInitialSize;
        size->min_height = size->base_height = kInitialSize;
        XSetWMNormalHints(m_display, w, size);
        XFree(size);
        XClassHint hint;
        hint.res_name = program_invocation_short_name;
        hint.res_class = program_invocation_short_name;
        XSetClassHint(m_display, w, &hint);
        live.window = w;
        live.width = live.height = kInitialSize;
        // The tray is asked while the server is held, so it cannot go between finding and asking it.
        XGrabServer(m_display);
        // The owner is read again here, because it may have changed since FindManager.
        Window owner = XGetSelectionOwner(m_display, m_selection);
        if (owner) {
            if (owner != m_manager)
                XSelectInput(m_display, owner, StructureNotifyMask);
            m_manager = owner;
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = owner;
            e.xclient.message_type = m_opcode;
            e.xclient.format = 32;
            // The data words are the timestamp, the dock request, and the window to embed.
            e.xclient.data.l[0] = CurrentTime;
            e.xclient.data.l[1] = kRequestDock;
            e.xclient.data.l[2] = (long)w;
            XSendEvent(m_display, owner, False, NoEventMask, &e);
        } else {
            m_manager = 0;
        }
        XUngrabServer(m_display);
        XFlush(m_display);
        // With no tray to take it, the window is destroyed, and a later Reconcile docks the icon
        // again.
        if (!owner) {
            XDestroyWindow(m_display, w);
            live.window = 0;
        }
    }

    // Keeps the Live entry; callers either erase it or leave it to wait for a new tray.
    void Undock(const Key& key, Live& live) {
        if (m_tipOwner == key)
            HideTip();
        if (live.window)
            XDestroyWindow(m_display, live.window);
        live.window = 0;
        live.tipArmed = false;
    }

    // A linear search. Window zero never matches, so undocked icons are skipped.
    Live* Find(Window w, Key* key) {
        for (auto& [k, live] : m_live)
            if (live.window && live.window == w) {
                *key = k;
                return &live;
            }
        return nullptr;
    }

    void Handle(const XEvent& e) {
        // A new tray that owns this screen's selection announces itself with MANAGER on the root
        // window.
        if (e.type == ClientMessage && e.xclient.window == m_root &&
            e.xclient.message_type == m_managerAtom && (Atom)e.xclient.data.l[1] == m_selection) {
            FindManager();
            Reconcile();
            return;
        }
        // The DestroyNotify arrives because FindManager or Dock selected StructureNotify on the
        // manager.
        if (e.type == DestroyNotify && m_manager && e.xdestroywindow.window == m_manager) {
            // The tray ended: its icons go with it until another one starts.
            m_manager = 0;
            for (auto& [key, live] : m_live)
                Undock(key, live);
            FindManager();
            Reconcile();
            return;
        }
        // The tip window only needs repainting; its other events are dropped.
        if (m_tipWindow && e.xany.window == m_tipWindow) {
            if (e.type == Expose && e.xexpose.count == 0)
                PaintTip();
            return;
        }
        Key key;
        // Events for windows that belong to no icon are ignored.
        Live* live = Find(e.xany.window, &key);
        if (!live)
            return;
        switch (e.type) {
            case Expose:
                if (e.xexpose.count == 0)
                    Paint(*live);
                break;
            case ConfigureNotify:
                // Repaints only on a size change; a move alone keeps the pixels.
                if (e.xconfigure.width != live->width || e.xconfigure.height != live->height) {
                    live->width = e.xconfigure.width;
                    live->height = e.xconfigure.height;
                    Paint(*live);
                }
                break;
            case ReparentNotify:
                // Back on the root window: the tray let it go (it is ending); not shown on its own.
                if (e.xreparent.parent == m_root)
                    XUnmapWindow(m_display, live->window);
                break;
            case ButtonPress: {
                // A press hides the tip and blocks it until the pointer leaves the icon.
                HideTip();
                live->tipArmed = false;
                live->tipSuppressed = true;
                POINT at{e.xbutton.x_root, e.xbutton.y_root};
                // MouseClicks decides from the button, time and place whether the press makes a
                // message, such as a double-click; zero means none.
                if (UINT m = live->clicks.Press(e.xbutton.button, (uint32_t)e.xbutton.time, at))
                    Deliver(key, m, at);
                break;
            }
            case ButtonRelease:
                if (UINT m = live->clicks.Release(e.xbutton.button))
                    Deliver(key, m, POINT{e.xbutton.x_root, e.xbutton.y_root});
                break;
            case EnterNotify:
                live->pointer = POINT{e.xcrossing.x_root, e.xcrossing.y_root};
                // Entering starts the rest delay.
                Arm(*live, e.xcrossing.state);
                break;
            case MotionNotify:
                live->pointer = POINT{e.xmotion.x_root, e.xmotion.y_root};
                // Motion arms again and so restarts the delay, except while this icon's tip is
                // already shown.
                if (m_tipOwner != key)
                    Arm(*live, e.xmotion.state);
                Deliver(key, WM_MOUSEMOVE, live->pointer);
                break;
            case LeaveNotify:
                live->tipArmed = false;
                live->tipSuppressed = false;
                if (m_tipOwner == key)
                    HideTip();
                break;
            default:
                break;
        }
    }

    // The tooltip shows once the pointer rests on the icon with no button held, and not again after a
    // click (which may have opened a menu) until the pointer has left the icon.
    static constexpr unsigned kButtons = Button1Mask | Button2Mask | Button3Mask;
    void Arm(Live& live, unsigned state) {
        // Example: entering at time T arms the tip with due T+500 ms, unless the tip text is
        // empty, the tip is suppressed, or a button is down. The due time is set even when the tip
        // is not armed.
        live.tipArmed = !live.name.empty() && !live.tipSuppressed && !(state & kButtons);
        live.tipDue = SteadyClock::now() + std::chrono::milliseconds(kTipDelay);
    }

    int TipTimeout() {
        int timeout = -1;
        auto now = SteadyClock::now();
        for (auto& [key, live] : m_live)
            if (live.tipArmed) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(live.tipDue - now).count();
                // One extra millisecond keeps poll from returning just before the deadline; an
                // overdue tip gives 1.
                int ms = (int)std::max<long long>(0, left) + 1;
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        return timeout;
    }

    void ShowDueTip() {
        auto now = SteadyClock::now();
        for (auto& [key, live] : m_live)
            if (live.tipArmed && live.tipDue <= now) {
                // Disarmed before it shows, so the tip shows once for each rest.
                live.tipArmed = false;
                ShowTip(key, live);
            }
    }

    void ShowTip(const Key& key, Live& live) {
        // Rendered on first show and kept until the tip text changes.
        if (!live.tip && !live.name.empty())
            live.tip = Own(RenderTrayTip(live.name.c_str()));
        // Nothing shows for an empty tip or for an undocked icon.
        if (!live.tip || !live.window)
            return;
        int w = cairo_image_surface_get_width(live.tip.get()),
            h = cairo_image_surface_get_height(live.tip.get());
        int screen = DefaultScreen(m_display);
        SIZE screenSize{DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
        POINT at = PlaceTrayTip(live.pointer, SIZE{w, h}, screenSize);
        if (!m_tipWindow) {
            XSetWindowAttributes a{};
            // override_redirect keeps the window manager from framing or placing the tip;
            // save_under asks the server to restore what the tip covers.
            a.override_redirect = True;
            a.save_under = True;
            a.event_mask = ExposureMask;
            m_tipWindow = XCreateWindow(m_display, m_root, at.x, at.y, (unsigned)w, (unsigned)h, 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWSaveUnder | CWEventMask, &a);
            // Marks the window's type as a tooltip.
            XChangeProperty(m_display, m_tipWindow, m_windowType, XA_ATOM, 32, PropModeReplace,
                            (unsigned char*)&m_tooltipType, 1);
            XClassHint hint;
            hint.res_name = program_invocation_short_name;
            hint.res_class = program_invocation_short_name;
            XSetClassHint(m_display, m_tipWindow, &hint);
        } else {
            // One tip window is reused for every icon.
            XMoveResizeWindow(m_display, m_tipWindow, at.x, at.y, (unsigned)w, (unsigned)h);
        }
        m_tipOwner = key;
        // Holds its own reference, so PaintTip still works after the icon's tip is replaced.
        m_tipSurface = live.tip;
        XStoreName(m_display, m_tipWindow, live.name.c_str());
        XMapRaised(m_display, m_tipWindow);
        PaintTip();
    }

    void HideTip() {
        if (m_tipWindow)
            XUnmapWindow(m_display, m_tipWindow);
        // A default Key means no icon owns the tip.
        m_tipOwner = Key{};
        m_tipSurface.reset();
    }

    void PaintTip() {
        if (!m_tipWindow || !m_tipSurface)
            return;
        int w = cairo_image_surface_get_width(m_tipSurface.get()),
            h = cairo_image_surface_get_height(m_tipSurface.get());
        Blit(m_tipWindow, w, h, [&](cairo_t* cr) {
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_surface(cr, m_tipSurface.get(), 0, 0);
            cairo_paint(cr);
        });
    }

    void Paint(Live& live) {
        // Skips undocked windows and windows of zero size.
        if (!live.window || live.width <= 0 || live.height <= 0)
            return;
        // Clearing repaints the ParentRelative background, so transparent pixels do not keep the
        // old image.
        XClearWindow(m_display, live.window);
        if (!live.image)
            return;
        cairo_surface_t* image = live.image.get();
        SIZE size{cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
        // Example: a 32x32 image in a 24x24 window gives r = 0,0,24,24 and a scale of 0.75.
        RECT r = FitTrayIcon(size, SIZE{live.width, live.height});
        if (r.right <= r.left)
            return;
        Blit(live.window, live.width, live.height, [&](cairo_t* cr) {
            cairo_translate(cr, r.left, r.top);
            cairo_scale(cr, (double)(r.right - r.left) / size.cx, (double)(r.bottom - r.top) / size.cy);
            cairo_set_source_surface(cr, image, 0, 0);
            // GOOD filtering smooths the downscaled image.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
        });
    }

    template <typename Draw>
    void Blit(Window w, int width, int height, Draw draw) {
        int screen = DefaultScreen(m_display);
        cairo_surface_t* target =
            cairo_xlib_surface_create(m_display, w, DefaultVisual(m_display, screen), width, height);
        cairo_t* cr = cairo_create(target);
        draw(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
        XFlush(m_display);
    }

    // Hands a mouse message to the icon's callback; an icon whose window is gone is taken away.
    void Deliver(const Key& key, UINT message, POINT at) {
        // The program is ending: its windows may be going.
        if (Stopping())
            return;
        // The icon stays when NotifyIconMouse succeeds or its window still exists. Otherwise the
        // owner is gone, and the icon is removed on both sides.
        if (NotifyIconMouse(key.first, key.second, message, at) || IsWindow(key.first))
            return;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            // Also erased from the wanted map, so the next Reconcile does not dock it again.
            m_wanted.erase(key);
        }
        auto it = m_live.find(key);
        if (it != m_live.end()) {
            Undock(key, it->second);
            m_live.erase(it);
        }
    }

    std::mutex m_mutex;  // guards m_wanted, m_version, m_stop and the thread's start
    std::map<Key, Wanted> m_wanted;
    unsigned m_version = 0;
    bool m_stop = false;
    std::thread m_thread;
    // The wake pipe: [0] is read by the tray thread and [1] is written by Wake; both are -1 until
    // the thread starts.
    int m_wake[2] = {-1, -1};

    // The thread's own.
    Display* m_display = nullptr;
    // m_manager is the current tray's window, or zero with no tray.
    Window m_root = 0, m_manager = 0, m_tipWindow = 0;
    Atom m_selection = 0, m_opcode = 0, m_managerAtom = 0, m_xembedInfo = 0, m_windowType = 0,
         m_tooltipType = 0;
    std::map<Key, Live> m_live;
    // The icon whose tooltip is shown; a default Key when none is.
    Key m_tipOwner{};
    Surface m_tipSurface;
};
}  // namespace

// Creating the area opens no display; the thread starts with the first icon.
std::shared_ptr<NotifyIconArea> CreateX11TrayArea() {
    return std::make_shared<X11TrayArea>();
}

#endif
