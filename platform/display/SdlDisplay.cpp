#include "platform/display/SdlDisplay.h"

#include <SDL.h>
#include <SDL_shape.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <map>
#include <thread>
#include <utility>
#include <mutex>
#include <vector>

#include "platform/base/Handles.h"
#include "platform/base/Utf8.h"
#include "platform/display/DesktopZoom.h"
#include "platform/display/MouseClicks.h"
#include "platform/user/Controls.h"
#include "platform/user/WindowRegion.h"

// Last: with X11 these bring its macros (None, True, Status...), which must reach nothing above.
#include <SDL_syswm.h>
#ifdef VELTRIN_HAVE_X11
#include <X11/Xlib.h>
// Xutil's region type would clash with ours: it goes under another name.
#define Region XutilRegion
#include <X11/Xutil.h>
#undef Region
#include <X11/Xatom.h>
#include <X11/extensions/XShm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <unistd.h>
#include <sys/shm.h>
#endif

namespace {
struct Win {
    SDL_Window* window = nullptr;
    bool shown = false;
    bool destroyed = false;
    bool dirty = true;                   // state to bring to SDL on the display's thread
    cairo_surface_t* pending = nullptr;  // pixels waiting to be shown
    cairo_surface_t* last = nullptr;     // pixels shown last, for exposures
    bool askMinSize = false;             // the window's minimum tracking size is to be asked for
    bool placePending = false;           // the desktop has yet to report where it put the window
    bool desktopIconic = false;          // minimised as the desktop last told it or was asked it
    bool followsZoom = false;            // maximised and restored with the desktop (see `zoom`)
    DesktopZoom zoom;
    bool mappedBeforeOwner = false;      // shown before its owner, and not pressed since (see WindowEvent)
    bool transient = false;              // kept above its owner (or the window active) from its creation
    bool mapAsked = false;               // mapped without the wait for the desktop's notice, which SDL has yet to read
    POINT placeAt{0, 0};                 // where the window was asked to be when shown
    Uint32 shownAt = 0;                  // SDL ticks at the show
    bool shaped = false;                 // an SDL shaped window, for a window with a region
    std::vector<RECT> shapeRects;        // the region last given to SDL, and at which size
    SIZE shapeSize{0, 0};
    Region damage;                       // what changed in `pending` since the last blit
    RECT desktopFrame{0, 0, 0, 0};       // the desktop's frame around the window, as it last said
    bool blitWhole = true;               // the window shows none of its pixels yet
#ifdef VELTRIN_HAVE_X11
    // The X window that shows the pixels, when they can go to it straight (a 24-bit true-colour
    // visual in the host's byte order).
    bool xChecked = false;
    Display* xDisplay = nullptr;
    Window xWindow = 0;
    GC xGc = nullptr;
    Visual* xVisual = nullptr;
    int xDepth = 0;
    std::string icccmName;  // the title last given to WM_NAME as ICCCM text
#endif
};

void Release(cairo_surface_t*& s) {
    if (s)
        cairo_surface_destroy(s);
    s = nullptr;
}

#ifdef VELTRIN_HAVE_X11
// The X connection and window of an SDL window; false when it has none (another video driver).
bool X11Of(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

void ForgetX(Win& w) {
    if (w.xGc && w.xDisplay)
        XFreeGC(w.xDisplay, w.xGc);
    w.xGc = nullptr;
    w.xDisplay = nullptr;
    w.xWindow = 0;
    w.xChecked = false;
    w.icccmName.clear();
}

bool XTarget(Win& w) {
    if (w.xChecked)
        return w.xGc != nullptr;
    w.xChecked = true;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(w.window, display, xwindow))
        return false;
    XWindowAttributes attributes;
    const uint32_t one = 1;
    bool hostLsb = *reinterpret_cast<const unsigned char*>(&one) == 1;
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual ||
        (attributes.depth != 24 && attributes.depth != 32) || attributes.visual->red_mask != 0xFF0000 ||
        attributes.visual->green_mask != 0xFF00 || attributes.visual->blue_mask != 0xFF ||
        (ImageByteOrder(display) == LSBFirst) != hostLsb)
        return false;
    w.xDisplay = display;
    w.xWindow = xwindow;
    w.xVisual = attributes.visual;
    w.xDepth = attributes.depth;
    w.xGc = XCreateGC(display, w.xWindow, 0, nullptr);
    return w.xGc != nullptr;
}

// SDL names a window in UTF-8 alone: _NET_WM_NAME, and WM_NAME typed UTF8_STRING, which tools that
// read WM_NAME as ICCCM text (xdotool search --name, older desktops) do not take. WM_NAME gets the title
// as STRING (Latin-1), or as COMPOUND_TEXT when it holds other characters; _NET_WM_NAME stays SDL's.
void SetIcccmName(Win& w, const std::string& utf8) {
    if (w.icccmName == utf8)
        return;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(w.window, display, xwindow))
        return;
    w.icccmName = utf8;
    char* list[] = {const_cast<char*>(utf8.c_str())};
    XTextProperty name{};
    // A negative result is a failure; a positive one counts characters no encoding could carry.
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &name) < 0)
        return;
    XSetWMName(display, xwindow, &name);
    XFree(name.value);
    XFlush(display);
}

// Set by the error handler when a request of the shared-memory extension fails.
int g_shmOpcode = -1;
bool g_shmFailed = false;

// Pixels for the X server through a segment of shared memory it attaches: one copy in memory instead of
// the socket's two and the waits on it. One segment for all windows (presents come one at a time, on
// the display thread), grown to the largest window. The server reads the segment when it handles a put,
// after the request is sent: the segment is written again only once the server is known to have handled
// the last one (anything it sent since counts; else a round trip, XSync). A display
// without the extension, on another machine, or one whose attach fails gets the socket's path. The
// segment is marked for removal as soon as both sides have it attached: it goes with the process however
// that ends. VELTRIN_XSHM=0 keeps the socket's path.
class SharedPixels {
public:
    // The server lets go of the segment when the connection closes, which may already have happened.
    ~SharedPixels() {
        if (m_image)
            shmdt(m_info.shmaddr);
    }

    // Puts the rectangles of `pixels` on `w`'s X window; false when the socket's path is to be taken.
    bool Put(Win& w, cairo_surface_t* pixels, const std::vector<RECT>& rects) {
        int width = cairo_image_surface_get_width(pixels), height = cairo_image_surface_get_height(pixels);
        // A few small rectangles (a progress bar's step) cost the socket less than a wait for the server.
        size_t area = 0;
        for (const RECT& r : rects)
            area += (size_t)std::max<LONG>(0, std::min<LONG>(width, r.right) - std::max<LONG>(0, r.left)) *
                    (size_t)std::max<LONG>(0, std::min<LONG>(height, r.bottom) - std::max<LONG>(0, r.top));
        if (area < kLeastArea || !Ready(w.xDisplay, w.xVisual, w.xDepth, width, height))
            return false;
        // The server has read the segment once it is known to have handled the last put.
        if (m_inFlight && LastKnownRequestProcessed(m_display) < m_lastPut)
            XSync(m_display, False);
        if (m_inFlight) {
            m_inFlight = false;
            if (g_shmFailed) {
                Drop();
                m_off = true;
                return false;
            }
        }
        const unsigned char* from = cairo_image_surface_get_data(pixels);
        const int fromStride = cairo_image_surface_get_stride(pixels);
        auto* to = reinterpret_cast<unsigned char*>(m_image->data);
        const int toStride = m_image->bytes_per_line;
        for (const RECT& r : rects) {
            int l = std::max<int>(0, r.left), t = std::max<int>(0, r.top);
            int rr = std::min<int>(width, r.right), b = std::min<int>(height, r.bottom);
            if (rr <= l || b <= t)
                continue;
            for (int y = t; y < b; ++y)
                std::memcpy(to + (size_t)y * toStride + (size_t)l * 4, from + (size_t)y * fromStride + (size_t)l * 4,
                            (size_t)(rr - l) * 4);
            m_lastPut = NextRequest(m_display);
            XShmPutImage(m_display, w.xWindow, w.xGc, m_image, l, t, l, t, (unsigned)(rr - l), (unsigned)(b - t), False);
            m_inFlight = true;
        }
        XFlush(m_display);
        return true;
    }

    // Lets go of the segment (the connection still open).
    void Drop() {
        if (!m_image)
            return;
        if (m_display) {
            XShmDetach(m_display, &m_info);
            XSync(m_display, False);
        }
        shmdt(m_info.shmaddr);
        FreeImage();
        m_inFlight = false;
    }

private:
    // A segment of at least width x height for the visual.
    bool Ready(Display* display, Visual* visual, int depth, int width, int height) {
        if (m_off)
            return false;
        if (display != m_display) {
            Drop();
            const char* env = std::getenv("VELTRIN_XSHM");
            int major = 0, event = 0, error = 0;
            // A segment id means the segment on the server's machine: only a display on this one is asked.
            const std::string name = DisplayString(display);
            if ((env && std::string(env) == "0") || !(name.rfind(":", 0) == 0 || name.rfind("unix:", 0) == 0) ||
                !XShmQueryExtension(display) ||
                !XQueryExtension(display, "MIT-SHM", &major, &event, &error)) {
                m_off = true;
                return false;
            }
            g_shmOpcode = major;
            m_display = display;
        }
        if (m_image && visual == m_visual && depth == m_depth && width <= m_image->width && height <= m_image->height)
            return true;
        const int w = std::max(width, m_image ? m_image->width : 0), h = std::max(height, m_image ? m_image->height : 0);
        Drop();
        m_visual = visual;
        m_depth = depth;
        m_info = XShmSegmentInfo{};
        m_image = XShmCreateImage(display, visual, (unsigned)depth, ZPixmap, nullptr, &m_info, (unsigned)w, (unsigned)h);
        if (!m_image || m_image->bits_per_pixel != 32) {
            Abandon();
            return false;
        }
        m_info.shmid = shmget(IPC_PRIVATE, (size_t)m_image->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
        if (m_info.shmid < 0) {
            Abandon();
            return false;
        }
        m_info.shmaddr = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
        if (m_info.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(m_info.shmid, IPC_RMID, nullptr);
            m_info.shmaddr = nullptr;
            Abandon();
            return false;
        }
        m_image->data = m_info.shmaddr;
        m_info.readOnly = True;
        g_shmFailed = false;
        const bool attached = XShmAttach(display, &m_info) != 0;
        XSync(display, False);
        shmctl(m_info.shmid, IPC_RMID, nullptr);
        if (!attached || g_shmFailed) {
            // The server has no hold on it: only ours goes.
            shmdt(m_info.shmaddr);
            Abandon();
            return false;
        }
        return true;
    }

    // The socket's path from now on.
    void Abandon() {
        FreeImage();
        m_off = true;
    }

    // The image alone: its pixels are the segment's, its extra data our segment's description.
    void FreeImage() {
        if (m_image) {
            m_image->data = nullptr;
            m_image->obdata = nullptr;
            XDestroyImage(m_image);
        }
        m_image = nullptr;
    }

    static constexpr size_t kLeastArea = 16 * 1024;  // pixels

    bool m_off = false;
    bool m_inFlight = false;  // a put may still read the segment
    unsigned long m_lastPut = 0;  // its request's number
    Display* m_display = nullptr;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    XShmSegmentInfo m_info{};
    XImage* m_image = nullptr;
};

SharedPixels& Shared() {
    static SharedPixels shared;
    return shared;
}

// The rectangles straight to the X server: through shared memory where the server takes it, else their
// pixels copied into the requests as they are made. Nothing waits for the server to draw them.
bool BlitX(Win& w, cairo_surface_t* pixels, const std::vector<RECT>& rects) {
    if (!XTarget(w))
        return false;
    if (Shared().Put(w, pixels, rects))
        return true;
    int width = cairo_image_surface_get_width(pixels), height = cairo_image_surface_get_height(pixels);
    XImage* image = XCreateImage(w.xDisplay, w.xVisual, (unsigned)w.xDepth, ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(pixels)), (unsigned)width,
                                 (unsigned)height, 32, cairo_image_surface_get_stride(pixels));
    if (!image)
        return false;
    for (const RECT& r : rects) {
        int l = std::max<int>(0, r.left), t = std::max<int>(0, r.top);
        int rr = std::min<int>(width, r.right), b = std::min<int>(height, r.bottom);
        if (rr > l && b > t)
            XPutImage(w.xDisplay, w.xWindow, w.xGc, image, l, t, l, t, (unsigned)(rr - l), (unsigned)(b - t));
    }
    image->data = nullptr;  // the surface's own
    image->f.destroy_image(image);
    XFlush(w.xDisplay);
    return true;
}
#endif

#ifdef VELTRIN_HAVE_X11
// SDL waits, without a bound, for the desktop's notice that a window it maps is mapped (and that one it
// unmaps is unmapped). A window manager that takes the request and never maps the window (one still
// starting as the program starts) would hold the program on its first window for good. The watch gives
// SDL the notice itself when the real one is late: an event sent, through a connection of its own, to
// the window's listeners, which ends SDL's wait. A late real notice is then only a repeat.
class NoticeWatch {
public:
    static constexpr std::chrono::milliseconds kLate{1500};

    ~NoticeWatch() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        if (m_own)
            XCloseDisplay(m_own);
    }

    // Runs `call`, an SDL call that may wait for the notice `type` (MapNotify or UnmapNotify) of the
    // window of `window`.
    template <class Call>
    void Run(SDL_Window* window, int type, Call&& call) {
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (!X11Of(window, display, xwindow)) {
            call();
            return;
        }
        {
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_name.empty())
                m_name = DisplayString(display);
            m_window = xwindow;
            m_type = type;
            m_due = std::chrono::steady_clock::now() + kLate;
            m_armed = true;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { Watch(); });
        }
        m_wake.notify_all();
        call();
        std::lock_guard<std::mutex> g(m_mutex);
        m_armed = false;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_due) != std::cv_status::timeout || !m_armed || m_stop)
                continue;
            // Late: the notice is given, and again each interval while the call still waits.
            m_due = std::chrono::steady_clock::now() + kLate;
            if (!m_own)
                m_own = XOpenDisplay(m_name.c_str());
            if (!m_own)
                continue;
            XEvent e{};
            if (m_type == MapNotify) {
                e.xmap.type = MapNotify;
                e.xmap.event = m_window;
                e.xmap.window = m_window;
            } else {
                e.xunmap.type = UnmapNotify;
                e.xunmap.event = m_window;
                e.xunmap.window = m_window;
            }
            XSendEvent(m_own, m_window, False, StructureNotifyMask, &e);
            XFlush(m_own);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_stop = false;
    bool m_armed = false;
    Window m_window = 0;
    int m_type = 0;
    std::chrono::steady_clock::time_point m_due{};
    std::string m_name;      // the display SDL's windows are on
    Display* m_own = nullptr;  // the watch's own connection to it (its thread only)
};

// A focus given to a window the desktop has not mapped yet (it shows late, or its notice was given by
// the watch) fails with BadMatch, which Xlib's own handler makes the end of the program. Such a focus
// is only lost; every other error goes to the handler there was.
XErrorHandler g_previousXErrors = nullptr;
int OnXError(Display* display, XErrorEvent* e) {
    constexpr unsigned char kSetInputFocus = 42;
    if (e && e->request_code == kSetInputFocus && e->error_code == BadMatch)
        return 0;
    // A failed attach or put of shared pixels turns to the socket's path; a put to a window already gone is
    // only lost, as with the socket.
    if (e && g_shmOpcode >= 0 && e->request_code == g_shmOpcode) {
        if (e->error_code != BadWindow && e->error_code != BadDrawable)
            g_shmFailed = true;
        return 0;
    }
    return g_previousXErrors ? g_previousXErrors(display, e) : 0;
}

NoticeWatch& Notices() {
    static NoticeWatch watch;
    return watch;
}

// The display's thread reads the desktop's input when it looks (a wait looks every few milliseconds).
// The watch tells the waits at once when the connection has something to read: a key or a click is
// taken as it comes, not at the next look. It only looks at the connection; the display's thread reads
// it, and re-arms the watch when it has.
class InputWatch {
public:
    ~InputWatch() {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_stop = true;
        }
        m_rearm.notify_all();
        const char stop = 1;
        (void)!::write(m_wake[1], &stop, 1);
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    // Starts watching the connection `fd` (once).
    void Start(int fd) {
        if (m_thread.joinable() || fd < 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_thread = std::thread([this, fd] { Watch(fd); });
    }

    // Input came: the display's thread is to read it.
    bool Waiting() const { return m_waiting.load(std::memory_order_acquire); }

    // The display's thread has read the connection: the next input is told again.
    void Read() {
        if (!m_waiting.exchange(false, std::memory_order_acq_rel))
            return;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_armed = true;
        }
        m_rearm.notify_all();
    }

private:
    void Watch(int fd) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_rearm.wait(lock, [this] { return m_armed || m_stop; });
                if (m_stop)
                    return;
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents)
                return;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;  // the connection is gone: the waits look as before
            if (!(fds[0].revents & POLLIN))
                continue;
            {
                std::lock_guard<std::mutex> g(m_mutex);
                m_armed = false;
            }
            m_waiting.store(true, std::memory_order_release);
            NotifyHandleWaiters();
        }
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_rearm;
    bool m_armed = true;
    bool m_stop = false;
    std::atomic<bool> m_waiting{false};
    int m_wake[2] = {-1, -1};
};

void ShowBounded(SDL_Window* window) {
    Notices().Run(window, MapNotify, [window] { SDL_ShowWindow(window); });
}
void HideBounded(SDL_Window* window) {
    Notices().Run(window, UnmapNotify, [window] { SDL_HideWindow(window); });
}
void RestoreBounded(SDL_Window* window) {
    Notices().Run(window, MapNotify, [window] { SDL_RestoreWindow(window); });
}

bool g_propertyFailed = false;
int OnPropertyError(Display*, XErrorEvent*) {
    g_propertyFailed = true;
    return 0;
}

// The window `on` names as the window manager's own (_NET_SUPPORTING_WM_CHECK); false when it names none.
bool SupportingWindow(Display* display, ::Window on, ::Window& out) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(display, on, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                        &data) == Success &&
                     type == XA_WINDOW && format == 32 && count == 1 && data;
    if (got)
        out = (::Window) * reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return got;
}

// Whether a window manager of the desktop's conventions runs, as SDL tells it: one that maps the
// windows asked for and focuses them itself. A window it names that is gone is none.
bool ConventionalWindowManager(Display* display) {
    XSync(display, False);
    g_propertyFailed = false;
    XErrorHandler before = XSetErrorHandler(OnPropertyError);
    ::Window wm = 0, self = 0;
    const bool runs = SupportingWindow(display, DefaultRootWindow(display), wm) && wm &&
                      SupportingWindow(display, wm, self) && self == wm;
    XSync(display, False);
    XSetErrorHandler(before);
    return runs && !g_propertyFailed;
}
#else
void ShowBounded(SDL_Window* window) {
    SDL_ShowWindow(window);
}
void HideBounded(SDL_Window* window) {
    SDL_HideWindow(window);
}
void RestoreBounded(SDL_Window* window) {
    SDL_RestoreWindow(window);
}
#endif

// Whether the desktop has the window maximised now, both ways (a window maximised only in height is a
// plain size), as the X server has it; SDL's flag where that cannot be asked. SDL's flag is no guide on
// X: its restore from minimised clears it from a window the desktop keeps maximised.
#ifdef VELTRIN_HAVE_X11
// The states the window manager has the window in (its _NET_WM_STATE); none when it has set none.
std::vector<Atom> WmStates(Display* display, ::Window window) {
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32 && data) {
        const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
        atoms.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return atoms;
}
#endif

bool DesktopHasMaximized(SDL_Window* window) {
#ifdef VELTRIN_HAVE_X11
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Of(window, display, xwindow)) {
        const std::vector<Atom> states = WmStates(display, xwindow);
        auto has = [&](const char* name) {
            return std::find(states.begin(), states.end(), XInternAtom(display, name, False)) != states.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }
#endif
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}

// Asks the desktop to maximise the window or to restore it from maximised. On X the window manager is
// asked straight: SDL's own calls go by SDL's flag, which its restore from minimised clears from a
// window the desktop keeps maximised, and its restore also maps and activates the window.
void AskZoom(SDL_Window* window, bool maximize) {
#ifdef VELTRIN_HAVE_X11
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Of(window, display, xwindow)) {
        const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        const Atom both[2] = {XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                              XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state != IsUnmapped) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = xwindow;
            e.xclient.message_type = state;
            e.xclient.format = 32;
            e.xclient.data.l[0] = maximize ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
            e.xclient.data.l[1] = (long)both[0];
            e.xclient.data.l[2] = (long)both[1];
            e.xclient.data.l[3] = 1;  // an application's request
            XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &e);
        } else {
            // Not mapped: the state it is to be mapped in.
            std::vector<Atom> atoms = WmStates(display, xwindow);
            atoms.erase(std::remove_if(atoms.begin(), atoms.end(),
                                       [&](Atom a) { return a == both[0] || a == both[1]; }),
                        atoms.end());
            if (maximize)
                atoms.insert(atoms.end(), both, both + 2);
            XChangeProperty(display, xwindow, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), (int)atoms.size());
        }
        XFlush(display);
        return;
    }
#endif
    if (maximize)
        SDL_MaximizeWindow(window);
    else
        SDL_RestoreWindow(window);
}

#ifdef VELTRIN_HAVE_X11
bool ReadFrameExtents(Display* display, ::Window window, Atom extents, RECT& out) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                        &after, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && count == 4 && data;
    if (got) {
        const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
        out = RECT{(LONG)v[0], (LONG)v[2], (LONG)v[1], (LONG)v[3]};
    }
    if (data)
        XFree(data);
    return got;
}
#endif

// The desktop's frame (left, top, right, bottom) for a window it has not mapped yet, asked of the window
// manager; false when it does not say within a moment. The desktop puts its frame where such a window is
// asked to be.
bool FrameBeforeMap(SDL_Window* window, RECT& frame) {
#ifdef VELTRIN_HAVE_X11
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    if (ReadFrameExtents(display, xwindow, extents, frame))
        return true;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xwindow;
    e.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
    for (int look = 0; look < 50; ++look) {
        if (ReadFrameExtents(display, xwindow, extents, frame))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    return false;
#else
    (void)window, (void)frame;
    return false;
#endif
}

// Where the window's top-left corner is on the screen as the X server has it now; false when that cannot
// be asked. A move SDL reports while the desktop re-parents a window (it takes a window it maps again
// into a frame of its own) may be the old place translated through the new frame: the window's place
// counted twice.
bool ServerPosition(SDL_Window* window, int& x, int& y) {
#ifdef VELTRIN_HAVE_X11
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Of(window, display, xwindow))
        return false;
    ::Window child = 0;
    return XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
#else
    (void)window, (void)x, (void)y;
    return false;
#endif
}

// Shows rectangles of the pixels (all of them when `rects` is empty).
void Blit(Win& w, cairo_surface_t* pixels, std::vector<RECT> rects = {}) {
    if (!w.window || !pixels)
        return;
    cairo_surface_flush(pixels);
    int width = cairo_image_surface_get_width(pixels), height = cairo_image_surface_get_height(pixels);
    if (rects.empty())
        rects.push_back(RECT{0, 0, width, height});
#ifdef VELTRIN_HAVE_X11
    if (BlitX(w, pixels, rects))
        return;
#endif
    SDL_Surface* target = SDL_GetWindowSurface(w.window);
    if (!target)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(pixels), width, height,
                                                             32, cairo_image_surface_get_stride(pixels),
                                                             SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    std::vector<SDL_Rect> areas;
    for (const RECT& r : rects) {
        SDL_Rect a{(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)};
        SDL_Rect to = a;
        SDL_BlitSurface(source, &a, target, &to);
        areas.push_back(a);
    }
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurfaceRects(w.window, areas.data(), (int)areas.size());
}

// Gives SDL the window's shape as a mask of the window's size: opaque inside the region.
void ApplyShape(SDL_Window* window, const Region& shape, int width, int height) {
    SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!mask)
        return;
    SDL_FillRect(mask, nullptr, SDL_MapRGBA(mask->format, 0, 0, 0, 0));
    const Uint32 opaque = SDL_MapRGBA(mask->format, 255, 255, 255, 255);
    for (const RECT& r : shape.Rects()) {
        SDL_Rect inside{(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)};
        SDL_FillRect(mask, &inside, opaque);
    }
    SDL_WindowShapeMode mode{};
    mode.mode = ShapeModeBinarizeAlpha;
    mode.parameters.binarizationCutoff = 128;
    SDL_SetWindowShape(window, mask, &mode);
    SDL_FreeSurface(mask);
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const RECT& x, const RECT& y) {
               return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
           });
}

WPARAM VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return 0x61 + (k - SDLK_KP_1);  // VK_NUMPAD1..
    switch (k) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_APPLICATION:
            return 0x5D;  // VK_APPS
        case SDLK_KP_0:
            return 0x60;  // VK_NUMPAD0
        case SDLK_KP_MULTIPLY:
            return 0x6A;
        case SDLK_KP_PLUS:
            return 0x6B;
        case SDLK_KP_MINUS:
            return 0x6D;
        case SDLK_KP_PERIOD:
            return 0x6E;
        case SDLK_KP_DIVIDE:
            return 0x6F;
        case SDLK_SEMICOLON:
            return 0xBA;
        case SDLK_EQUALS:
            return 0xBB;
        case SDLK_COMMA:
            return 0xBC;
        case SDLK_MINUS:
            return 0xBD;
        case SDLK_PERIOD:
            return 0xBE;
        case SDLK_SLASH:
            return 0xBF;
        case SDLK_BACKQUOTE:
            return 0xC0;
        case SDLK_LEFTBRACKET:
            return 0xDB;
        case SDLK_BACKSLASH:
            return 0xDC;
        case SDLK_RIGHTBRACKET:
            return 0xDD;
        case SDLK_QUOTE:
            return 0xDE;
        default:
            return 0;
    }
}

// The buttons down (as of now, or as a mouse event says they were) and the modifier keys.
WPARAM MouseKeys(Uint32 buttons = SDL_GetMouseState(nullptr, nullptr)) {
    SDL_Keymod mod = SDL_GetModState();
    WPARAM keys = 0;
    if (buttons & SDL_BUTTON_LMASK)
        keys |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        keys |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        keys |= MK_MBUTTON;
    if (mod & KMOD_SHIFT)
        keys |= MK_SHIFT;
    if (mod & KMOD_CTRL)
        keys |= MK_CONTROL;
    return keys;
}

// SDL's own cursor for one of the system's cursor ids.
SDL_SystemCursor SystemCursorOf(uintptr_t id) {
    static const std::pair<uintptr_t, SDL_SystemCursor> kShapes[] = {
        {32513, SDL_SYSTEM_CURSOR_IBEAM},     {32514, SDL_SYSTEM_CURSOR_WAIT},
        {32515, SDL_SYSTEM_CURSOR_CROSSHAIR}, {32642, SDL_SYSTEM_CURSOR_SIZENWSE},
        {32643, SDL_SYSTEM_CURSOR_SIZENESW},  {32644, SDL_SYSTEM_CURSOR_SIZEWE},
        {32645, SDL_SYSTEM_CURSOR_SIZENS},    {32646, SDL_SYSTEM_CURSOR_SIZEALL},
        {32648, SDL_SYSTEM_CURSOR_NO},        {32649, SDL_SYSTEM_CURSOR_HAND},
        {32650, SDL_SYSTEM_CURSOR_WAITARROW},
    };
    for (const auto& [from, to] : kShapes)
        if (from == id)
            return to;
    return SDL_SYSTEM_CURSOR_ARROW;
}

// An SDL cursor for a cursor handle: a system cursor for the standard ids, else the loaded image with its
// hot spot in the centre (the arrow when the handle has no image).
SDL_Cursor* CreateCursor(HCURSOR cursor) {
    uintptr_t id = (uintptr_t)cursor;
    cairo_surface_t* image = id >= 32512 && id <= 32651 ? nullptr : user::IconSurface(cursor);
    if (!image || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return SDL_CreateSystemCursor(SystemCursorOf(id));
    cairo_surface_flush(image);
    int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    // Cairo keeps colours premultiplied by alpha; SDL wants them straight.
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(data + (size_t)y * (size_t)stride);
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                   (size_t)y * (size_t)surface->pitch);
        for (int x = 0; x < width; ++x) {
            uint32_t p = from[x], a = p >> 24;
            auto straight = [&](int shift) { return a ? (((p >> shift) & 0xFF) * 255 + a / 2) / a : 0u; };
            to[x] = (a << 24) | (std::min(straight(16), 255u) << 16) | (std::min(straight(8), 255u) << 8) |
                    std::min(straight(0), 255u);
        }
    }
    SDL_Cursor* made = SDL_CreateColorCursor(surface, width / 2, height / 2);
    SDL_FreeSurface(surface);
    return made ? made : SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}
}  // namespace

// Reading the desktop's input costs system calls on the X connection at each look. A thread that pumps
// thousands of times a second (a long pass's progress steps) looks at most this often; the waits for
// input poll at longer intervals, so an idle thread still looks at every poll.
constexpr std::chrono::milliseconds kInputLookInterval{4};

struct SdlDisplay::Impl {
    std::mutex mutex;
    DWORD thread = 0;
    std::chrono::steady_clock::time_point lastInputLook{};
    SIZE screen{1280, 1024};
    std::map<HWND, Win> windows;
    std::map<Uint32, HWND> byId;
    bool inEvent = false;  // the window layer is told of a change SDL made: do not send it back
    POINT mouse{0, 0};
    // The keyboard focus of the desktop follows the window the program activates: the window to give it
    // to once it shows (`focusWanted`, asked at `focusWantedAt`), and the one it was last given to, not yet
    // reported focused (`focusAsked`, at `focusAskedAt`; the desktop's older focus reports are stale).
    static constexpr Uint32 kShowTime = 2000;  // how long an activated window may take to show, milliseconds
    HWND focusWanted = nullptr;
    Uint32 focusWantedAt = 0;
    HWND focusAsked = nullptr;
    Uint32 focusAskedAt = 0;
    bool desktopActivates = false;  // the window layer activates the window the desktop focused
    int conventionalWm = -1;        // whether a window manager maps and focuses the windows; -1: not asked yet

    bool OnThread() const { return GetCurrentThreadId() == thread; }

#ifdef VELTRIN_HAVE_X11
    InputWatch input;
    bool inputWatched = false;
    // The watch on the connection of the desktop's windows, from the first window on.
    void WatchInput(SDL_Window* window) {
        if (inputWatched)
            return;
        inputWatched = true;
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (X11Of(window, display, xwindow))
            input.Start(ConnectionNumber(display));
    }
#endif

    HCURSOR cursor = nullptr;                // the cursor the window layer asked for last
    bool cursorDirty = false;                // not yet shown
    std::map<HCURSOR, SDL_Cursor*> cursors;  // made once per handle, as handles live as long as the program

    // Shows the cursor asked for (display thread, under the mutex).
    void ApplyCursor() {
        if (!cursorDirty)
            return;
        cursorDirty = false;
        if (!cursor) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_Cursor*& made = cursors[cursor];
        if (!made)
            made = CreateCursor(cursor);
        if (made)
            SDL_SetCursor(made);
        SDL_ShowCursor(SDL_ENABLE);
    }

    SDL_Window* WindowOf(HWND hwnd) {
        auto it = windows.find(hwnd);
        return it == windows.end() ? nullptr : it->second.window;
    }

    // Gives the desktop's keyboard focus to this window of the program (display thread, under the mutex).
    void AskFocus(HWND hwnd, SDL_Window* window) {
        focusAsked = hwnd;
        focusAskedAt = SDL_GetTicks();
        SDL_SetWindowInputFocus(window);
    }

    // Whether a focus the desktop reports for `hwnd` was taken before the program gave it to another of
    // its windows (the report of an older focus, or of one the program took back): such a report does not
    // activate `hwnd` (display thread).
    bool StaleFocus(HWND hwnd) {
        constexpr Uint32 kFocusReportTime = 1000;  // milliseconds
        std::lock_guard<std::mutex> g(mutex);
        if (!focusAsked || SDL_GetTicks() - focusAskedAt > kFocusReportTime)
            focusAsked = nullptr;
        if (hwnd == focusAsked)
            focusAsked = nullptr;
        const HWND active = GetActiveWindow();
        // A window activated and not shown yet (a dialog opened by a click in another window) is newer
        // than a focus the click gave.
        const bool awaited = focusWanted && focusWanted != hwnd && focusWanted == active &&
                             SDL_GetTicks() - focusWantedAt <= kShowTime;
        return awaited || (focusAsked && focusAsked == active);
    }

    // Moves the desktop's keyboard focus to the window the program activated, once that window shows and
    // the focus is on one of the program's windows: the program takes no focus from another; a request
    // not met within kShowTime lapses (display thread, under the mutex).
    void ApplyFocus() {
        if (!focusWanted)
            return;
        auto it = windows.find(focusWanted);
        SDL_Window* focused = SDL_GetKeyboardFocus();
        // A window of this thread activated and left again meanwhile keeps no claim.
        const bool left = GetWindowThreadProcessId(focusWanted, nullptr) == thread && GetActiveWindow() != focusWanted;
        if (it == windows.end() || it->second.destroyed || left || SDL_GetTicks() - focusWantedAt > kShowTime) {
            focusWanted = nullptr;
            return;
        }
        SDL_Window* window = it->second.window;
        const Uint32 flags = window ? SDL_GetWindowFlags(window) : 0;
        // With none of the program's windows focused (a menu just closed, the desktop's report of the
        // window it went back to still on its way, or another program in front), the request waits.
        if (!(flags & SDL_WINDOW_SHOWN) || (flags & SDL_WINDOW_MINIMIZED) || !focused)
            return;
        const HWND hwnd = focusWanted;
        focusWanted = nullptr;
        if (focused != window)
            AskFocus(hwnd, window);
    }

    // Whether a window manager of the desktop's conventions runs (asked once).
    bool ConventionalWm(SDL_Window* window) {
#ifdef VELTRIN_HAVE_X11
        if (conventionalWm < 0) {
            Display* display = nullptr;
            ::Window xwindow = 0;
            if (!X11Of(window, display, xwindow))
                return false;
            conventionalWm = ConventionalWindowManager(display) ? 1 : 0;
        }
        return conventionalWm == 1;
#else
        (void)window;
        return false;
#endif
    }

    // Asks the X server to map a borderless window and goes on: SDL's show would wait for the desktop's
    // notice that it is mapped, the thread idle meanwhile. SDL reads the notice with the other events and
    // marks the window shown then (see the SHOWN event), and its pixels follow. Only under a window
    // manager that maps and focuses windows itself (without one, SDL's show also gives the window the
    // focus), and only for a window over one of the program's shown windows (a dialog, a menu), whose
    // thread goes on handling messages: a splash shown before a long start keeps SDL's show, as its pixels
    // would wait for the next look at the events. False when SDL is to show the window.
    bool MapWithoutWait(Win& w) {
#ifdef VELTRIN_HAVE_X11
        if (!w.transient || w.shaped || !(SDL_GetWindowFlags(w.window) & SDL_WINDOW_BORDERLESS))
            return false;
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (!X11Of(w.window, display, xwindow) || !ConventionalWm(w.window))
            return false;
        XMapRaised(display, xwindow);
        XFlush(display);
        return true;
#else
        (void)w;
        return false;
#endif
    }

    // Brings SDL in line with the window layer (display thread, under the mutex).
    void Sync(HWND hwnd) {
        auto it = windows.find(hwnd);
        if (it == windows.end())
            return;
        Win& w = it->second;
        w.dirty = false;
        if (w.destroyed) {
            if (w.window) {
#ifdef VELTRIN_HAVE_X11
                ForgetX(w);
#endif
                byId.erase(SDL_GetWindowID(w.window));
                SDL_DestroyWindow(w.window);
            }
            Release(w.pending);
            Release(w.last);
            windows.erase(it);
            return;
        }
        RECT r{};
        bool alive = GetWindowRect(hwnd, &r) != FALSE;
        if (!alive)
            return;
        int width = std::max<LONG>(1, r.right - r.left), height = std::max<LONG>(1, r.bottom - r.top);
        // A window with a region is an SDL shaped window; one that gets its first region while shown
        // is made anew as one, its last pixels shown again.
        Region shape;
        const bool hasShape = user::WindowShape(hwnd, shape);
        if (w.window && hasShape && !w.shaped) {
#ifdef VELTRIN_HAVE_X11
            ForgetX(w);
#endif
            byId.erase(SDL_GetWindowID(w.window));
            SDL_DestroyWindow(w.window);
            w.window = nullptr;
            w.mapAsked = false;
            w.blitWhole = true;
            if (!w.pending && w.last) {
                w.pending = w.last;
                w.last = nullptr;
            }
        }
        const bool created = !w.window && w.shown;
        if (created) {
            DWORD style = (DWORD)GetWindowLongPtr(hwnd, GWL_STYLE);
            DWORD exStyle = (DWORD)GetWindowLongPtr(hwnd, GWL_EXSTYLE);
            HWND owner = GetWindow(hwnd, GW_OWNER);
            // A child-styled window of the desktop (a combo box's drop-down list) has no owner: it is no task
            // of its own and stays above the window active when it first shows.
            const bool desktopChild = (style & WS_CHILD) != 0;
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (IsDesktopFramed(style, exStyle, owner)) {
                if (style & WS_THICKFRAME)
                    flags |= SDL_WINDOW_RESIZABLE;
                // A topmost window (a box another program must not hide) stays above the others.
                if (exStyle & WS_EX_TOPMOST)
                    flags |= SDL_WINDOW_ALWAYS_ON_TOP;
            } else {
                flags |= SDL_WINDOW_BORDERLESS;
                if (owner || desktopChild)
                    flags |= SDL_WINDOW_SKIP_TASKBAR;
            }
            // The desktop takes titles as UTF-8; a log's name may be Latin-1.
            const std::string title = TextAsUtf8(StoredWindowText(hwnd).str());
            w.shaped = false;
            w.shapeRects.clear();
            if (hasShape) {
                // SDL places a shaped window when it gets its shape; Sync moves it where it belongs.
                w.window = SDL_CreateShapedWindow(title.c_str(), (unsigned)r.left, (unsigned)r.top, (unsigned)width,
                                                  (unsigned)height, flags | SDL_WINDOW_BORDERLESS);
                w.shaped = w.window != nullptr;
            }
            if (!w.window)
                w.window = SDL_CreateWindow(title.c_str(), r.left, r.top, width, height, flags);
            if (!w.window)
                return;
            byId[SDL_GetWindowID(w.window)] = hwnd;
#ifdef VELTRIN_HAVE_X11
            WatchInput(w.window);
#endif
            // A resizable window in the desktop's frame is maximised and restored by the desktop, under a
            // window manager that does so; one the program shows maximised is mapped maximised, so that the
            // desktop's restore gives back its normal place.
            w.zoom.Reset();
            w.followsZoom = (flags & SDL_WINDOW_RESIZABLE) && !(flags & SDL_WINDOW_BORDERLESS) &&
                            ConventionalWm(w.window);
            // An owned window stays above its owner.
            w.transient = false;
            if (SDL_Window* ownerWindow = WindowOf(owner ? owner : desktopChild ? GetActiveWindow() : nullptr)) {
                SDL_SetWindowModalFor(w.window, ownerWindow);
                w.transient = true;
            } else if (owner)
                w.mappedBeforeOwner = true;
        }
        if (!w.window)
            return;
        if (w.shaped) {
            // No region any more: the whole rectangle.
            if (!hasShape)
                shape = Region(RECT{0, 0, width, height});
            if (!SameRects(shape.Rects(), w.shapeRects) || w.shapeSize.cx != width || w.shapeSize.cy != height) {
                ApplyShape(w.window, shape, width, height);
                w.shapeRects = shape.Rects();
                w.shapeSize = SIZE{width, height};
            }
        }
        // Minimised and restored with the desktop: a minimised window keeps the desktop's place for it.
        // Only a change the window layer made goes to the desktop. SDL's own flag is no guide: it is
        // already past a minimise and restore the desktop did whose events still wait in the queue, and
        // would send the stale minimise back.
        if (created)
            w.desktopIconic = false;
        const bool iconic = IsIconic(hwnd) != FALSE;
        if (iconic && !w.desktopIconic && w.shown) {
            w.desktopIconic = true;
            SDL_MinimizeWindow(w.window);
        }
        if (!iconic && w.desktopIconic) {
            w.desktopIconic = false;
            RestoreBounded(w.window);
            if (GetActiveWindow() == hwnd) {
                SDL_RaiseWindow(w.window);
                RaiseOwned(hwnd);
            }
        }
        if (w.followsZoom) {
            const bool mapped = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN) != 0;
            switch (w.zoom.Sync(hwnd, mapped)) {
                case DesktopZoom::Ask::Maximize: {
                    // Mapped maximised (asked only of a window not mapped yet): it is at its normal place,
                    // which the desktop's restore gives back; the desktop's frame goes where it is asked to be.
                    WINDOWPLACEMENT wp{};
                    wp.length = sizeof wp;
                    if (GetWindowPlacement(hwnd, &wp)) {
                        const RECT& n = wp.rcNormalPosition;
                        RECT frame{};
                        if (!FrameBeforeMap(w.window, frame))
                            frame = RECT{};
                        SDL_SetWindowPosition(w.window, n.left - frame.left, n.top - frame.top);
                        SDL_SetWindowSize(w.window, std::max<LONG>(1, n.right - n.left),
                                          std::max<LONG>(1, n.bottom - n.top));
                    }
                    AskZoom(w.window, true);
                    break;
                }
                case DesktopZoom::Ask::Restore:
                    AskZoom(w.window, false);
                    break;
                case DesktopZoom::Ask::Nothing:
                    break;
            }
        }
        // The desktop places a window it has maximised, and one it has just restored.
        if (!inEvent && !iconic && !(w.followsZoom && w.zoom.DesktopPlaces(SDL_GetTicks()))) {
            int x, y, cx, cy;
            SDL_GetWindowPosition(w.window, &x, &y);
            SDL_GetWindowSize(w.window, &cx, &cy);
            if (x != r.left || y != r.top)
                SDL_SetWindowPosition(w.window, r.left, r.top);
            if (cx != width || cy != height)
                SDL_SetWindowSize(w.window, width, height);
        }
        const std::string title = TextAsUtf8(StoredWindowText(hwnd).str());
        if (title != SDL_GetWindowTitle(w.window))
            SDL_SetWindowTitle(w.window, title.c_str());
#ifdef VELTRIN_HAVE_X11
        SetIcccmName(w, title);
#endif
        int frameTop = 0, frameLeft = 0, frameBottom = 0, frameRight = 0;
        if (w.shown &&
            SDL_GetWindowBordersSize(w.window, &frameTop, &frameLeft, &frameBottom, &frameRight) == 0)
            w.desktopFrame = RECT{frameLeft, frameTop, frameRight, frameBottom};
        bool sdlShown = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN) != 0;
        // The desktop unmaps a window it minimises: showing it again would undo the minimising.
        const bool desktopMinimised = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_MINIMIZED) != 0;
        if (w.shown && !sdlShown && !desktopMinimised && !w.mapAsked) {
            w.mapAsked = MapWithoutWait(w);
            if (!w.mapAsked)
                ShowBounded(w.window);
            w.blitWhole = true;
            w.askMinSize = (SDL_GetWindowFlags(w.window) & SDL_WINDOW_RESIZABLE) != 0;
            // The desktop may place its frame, not the window, at the position asked at creation: the
            // first position it reports is checked (see WindowEvent).
            if (!(SDL_GetWindowFlags(w.window) & SDL_WINDOW_BORDERLESS) && !(w.followsZoom && w.zoom.Zoomed())) {
                w.placePending = true;
                w.placeAt = POINT{r.left, r.top};
                w.shownAt = SDL_GetTicks();
            }
        }
        if (!w.shown && w.mapAsked) {
            // Hidden before SDL read the notice of its map: SDL's show (its wait for the notice short or
            // over by now) brings SDL's state in line, and its hide unmaps the window.
            w.mapAsked = false;
            ShowBounded(w.window);
            sdlShown = true;
        }
        if (!w.shown && sdlShown)
            HideBounded(w.window);
        if (w.pending && w.shown) {
            // A window that showed other pixels before (or none) gets all of them; else the damage. One
            // not mapped yet gets them whole once it is.
            bool whole = w.blitWhole || w.last != w.pending;
            if (!w.mapAsked) {
                Blit(w, w.pending, whole ? std::vector<RECT>{} : w.damage.Rects());
                w.blitWhole = false;
            }
            w.damage.Clear();
            Release(w.last);
            w.last = w.pending;
            w.pending = nullptr;
        }
        if (created)
            AdoptOwned(hwnd, w.window);
    }

    // Windows shown while their owner had no window of its own yet (a floating bar put back while the
    // frame is still hidden) become the owner's now and are mapped again, so that the desktop stacks
    // them above it instead of leaving them under it. The owner, just shown, keeps the focus the
    // desktop may give them on the way.
    void AdoptOwned(HWND owner, SDL_Window* ownerWindow) {
        bool remapped = false;
        for (auto& [h, o] : windows) {
            if (h == owner || !o.window || o.destroyed || GetWindow(h, GW_OWNER) != owner)
                continue;
            SDL_SetWindowModalFor(o.window, ownerWindow);
            if (SDL_GetWindowFlags(o.window) & SDL_WINDOW_SHOWN) {
                HideBounded(o.window);
                ShowBounded(o.window);
                if (o.last)
                    Blit(o, o.last);
                remapped = true;
            }
        }
        if (remapped && (SDL_GetWindowFlags(ownerWindow) & SDL_WINDOW_SHOWN)) {
            SDL_RaiseWindow(ownerWindow);
            RaiseOwned(owner);
        }
    }

    // Puts the shown windows that `owner` owns (directly or in turn) back above it on the X server after
    // it was raised, in the window layer's order: where no window manager keeps a transient window above
    // its owner, the stacking still matches the one the mouse is given by. No window is activated.
    void RaiseOwned(HWND owner) {
#ifdef VELTRIN_HAVE_X11
        std::vector<SDL_Window*> owned;  // top first
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            HWND o = GetWindow(h, GW_OWNER);
            for (int depth = 0; o && o != owner && depth < 64; ++depth)
                o = GetWindow(o, GW_OWNER);
            auto it = windows.find(h);
            if (o == owner && it != windows.end() && it->second.window && !it->second.destroyed &&
                (SDL_GetWindowFlags(it->second.window) & SDL_WINDOW_SHOWN))
                owned.push_back(it->second.window);
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            Display* display = nullptr;
            ::Window xwindow = 0;
            if (X11Of(*it, display, xwindow)) {
                XRaiseWindow(display, xwindow);
                XFlush(display);
            }
        }
#else
        (void)owner;
#endif
    }

    // The desktop keeps the window at least as large as the minimum tracking size its procedure
    // gives (asked outside the lock: the procedure may call back into the display).
    void ApplyMinSize(HWND hwnd) {
        MINMAXINFO info{};
        info.ptMaxTrackSize = POINT{1 << 15, 1 << 15};
        SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&info);
        if (info.ptMinTrackSize.x <= 0 && info.ptMinTrackSize.y <= 0)
            return;
        std::lock_guard<std::mutex> g(mutex);
        if (SDL_Window* window = WindowOf(hwnd))
            SDL_SetWindowMinimumSize(window, std::max<LONG>(1, info.ptMinTrackSize.x),
                                     std::max<LONG>(1, info.ptMinTrackSize.y));
    }

    void Changed(HWND hwnd) {
        auto it = windows.find(hwnd);
        if (it == windows.end())
            return;
        it->second.dirty = true;
        if (OnThread())
            Sync(hwnd);
    }

    HWND Lookup(Uint32 id) {
        std::lock_guard<std::mutex> g(mutex);
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    // A mouse position of an event, relative to the window where the desktop had it then. SDL's place of
    // the window follows the desktop's reports, read in order with the input; the window layer's may be
    // a move ahead of them (a window dragged with the mouse moves at each of its events).
    POINT ScreenPoint(HWND hwnd, int x, int y) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        POINT origin{r.left, r.top};
        {
            std::lock_guard<std::mutex> g(mutex);
            if (SDL_Window* window = WindowOf(hwnd)) {
                int wx = 0, wy = 0;
                SDL_GetWindowPosition(window, &wx, &wy);
                origin = POINT{wx, wy};
            }
        }
        mouse = POINT{origin.x + x, origin.y + y};
        return mouse;
    }

    MouseClicks m_clicks;

    void MouseButton(const SDL_MouseButtonEvent& e) {
        HWND hwnd = Lookup(e.windowID);
        if (!hwnd)
            return;
        UINT base;
        switch (e.button) {
            case SDL_BUTTON_LEFT:
                base = WM_LBUTTONDOWN;
                break;
            case SDL_BUTTON_RIGHT:
                base = WM_RBUTTONDOWN;
                break;
            case SDL_BUTTON_MIDDLE:
                base = WM_MBUTTONDOWN;
                break;
            default:
                return;
        }
        POINT p = ScreenPoint(hwnd, e.x, e.y);
        // A second press is a double click as Windows counts them (SDL's count goes on over a press of
        // another button between and allows a wider distance); the queue makes it a plain press for a
        // client area whose class asks for none (CS_DBLCLKS).
        UINT message = e.state == SDL_PRESSED ? m_clicks.Press(e.button, e.timestamp, p) : base + 1;
        if (!message)
            return;
        PostMouseInput(message, p, MouseKeys());
    }

    // The modifiers as of the last key event taken: the text a key types follows its key event, and
    // the desktop's current state may already include later presses and releases.
    Uint16 keyMods = KMOD_NONE;

    void Key(const SDL_KeyboardEvent& e) {
        keyMods = e.keysym.mod;
        WPARAM vk = VirtualKey(e.keysym.sym);
        if (!vk)
            return;
        bool down = e.type == SDL_KEYDOWN;
        bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        LPARAM flags = 1 | ((LPARAM)(e.keysym.scancode & 0xFF) << 16);
        if (alt)
            flags |= 1 << 29;
        if (down && e.repeat)
            flags |= 1 << 30;
        if (!down)
            flags |= (LPARAM)0xC0000000u;
        UINT message = down ? (alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN)
                            : (alt || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP);
        PostKeyInput(message, vk, flags);
    }

    void DesktopIconic(HWND hwnd, bool iconic) {
        std::lock_guard<std::mutex> g(mutex);
        if (auto it = windows.find(hwnd); it != windows.end())
            it->second.desktopIconic = iconic;
    }

    // Brings the desktop's maximise or restore of the window, if any, to the window layer (see
    // DesktopZoom); `placing`: a move or resize of the desktop's is to be applied next.
    void FollowDesktopZoom(HWND hwnd, Uint32 time, bool placing) {
        DesktopZoom zoom;
        SDL_Window* window = nullptr;
        {
            std::lock_guard<std::mutex> g(mutex);
            auto it = windows.find(hwnd);
            if (it == windows.end() || !it->second.window || !it->second.followsZoom)
                return;
            zoom = it->second.zoom;
            window = it->second.window;
        }
        const DesktopZoom::Change change = zoom.Desktop(hwnd, DesktopHasMaximized(window), time);
        if (placing)
            zoom.Placing(hwnd, time);
        {
            std::lock_guard<std::mutex> g(mutex);
            if (auto it = windows.find(hwnd); it != windows.end() && it->second.window == window)
                it->second.zoom = zoom;
        }
        // The window hears the change without the lock held.
        DesktopZoom::Tell(hwnd, change);
    }

    bool MappedBeforeOwner(HWND hwnd) {
        std::lock_guard<std::mutex> g(mutex);
        auto it = windows.find(hwnd);
        return it != windows.end() && it->second.mappedBeforeOwner;
    }

    void WindowEvent(const SDL_WindowEvent& e) {
        HWND hwnd = Lookup(e.windowID);
        if (!hwnd)
            return;
        switch (e.event) {
            case SDL_WINDOWEVENT_SHOWN: {
                // SDL read the notice of a map: a window mapped without the wait gets the pixels presented
                // meanwhile; one the window layer hid meanwhile (a stale notice) is hidden again.
                std::lock_guard<std::mutex> g(mutex);
                auto it = windows.find(hwnd);
                if (it == windows.end() || !it->second.window)
                    break;
                Win& w = it->second;
                const bool asked = std::exchange(w.mapAsked, false);
                if (!w.shown || w.destroyed)
                    w.dirty = true;
                else if (asked && w.last) {
                    Blit(w, w.last);
                    w.blitWhole = false;
                }
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED: {
                std::lock_guard<std::mutex> g(mutex);
                auto it = windows.find(hwnd);
                if (it != windows.end() && it->second.window && it->second.last)
                    Blit(it->second, it->second.last);
                break;
            }
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                int data1 = e.data1, data2 = e.data2;
                if (e.event == SDL_WINDOWEVENT_MOVED) {
                    SDL_Window* window = nullptr;
                    {
                        std::lock_guard<std::mutex> g(mutex);
                        auto it = windows.find(hwnd);
                        window = it != windows.end() ? it->second.window : nullptr;
                    }
                    int x = 0, y = 0;
                    if (ServerPosition(window, x, y)) {
                        data1 = x;
                        data2 = y;
                    }
                }
                if (e.event == SDL_WINDOWEVENT_MOVED) {
                    // Just after showing, a move away from the asked position is the desktop putting its
                    // frame there: the window goes there now that the frame's size is known.
                    std::lock_guard<std::mutex> g(mutex);
                    auto it = windows.find(hwnd);
                    if (it != windows.end() && it->second.placePending && it->second.window &&
                        !it->second.zoom.Zoomed()) {
                        POINT at = it->second.placeAt;
                        if (SDL_GetTicks() - it->second.shownAt > 2000) {
                            it->second.placePending = false;
                        } else if (at.x != data1 || at.y != data2) {
                            it->second.placePending = false;
                            SDL_SetWindowPosition(it->second.window, at.x, at.y);
                            break;
                        }
                    }
                }
                // Whichever the desktop reports first, its maximise or its resize, the window is maximised
                // before the resize is applied, from the place it had.
                FollowDesktopZoom(hwnd, e.timestamp, true);
                RECT r{};
                GetWindowRect(hwnd, &r);
                bool moved = e.event == SDL_WINDOWEVENT_MOVED;
                if (moved && r.left == data1 && r.top == data2)
                    break;
                if (!moved && r.right - r.left == data1 && r.bottom - r.top == data2)
                    break;
                inEvent = true;
                if (moved)
                    SetWindowPos(hwnd, nullptr, data1, data2, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                else
                    SetWindowPos(hwnd, nullptr, 0, 0, data1, data2,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                inEvent = false;
                if (!moved)
                    ApplyMinSize(hwnd);
                break;
            }
            case SDL_WINDOWEVENT_MINIMIZED:
                DesktopIconic(hwnd, true);
                if (!IsIconic(hwnd))
                    ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                DesktopIconic(hwnd, false);
                if (IsIconic(hwnd))
                    ShowWindow(hwnd, SW_RESTORE);
                FollowDesktopZoom(hwnd, e.timestamp, false);
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                FollowDesktopZoom(hwnd, e.timestamp, false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                // A disabled window (one under a modal dialog) does not close.
                if (IsWindowEnabled(hwnd))
                    PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    MessageBeep(MB_OK);
                break;
            case SDL_WINDOWEVENT_LEAVE:
                PostMouseLeftWindows();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if ((GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) ||
                    (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) || MappedBeforeOwner(hwnd)) {
                    // The desktop focused a window that never takes the activation (a menu, a drop-down
                    // list, a pressed item's shadow), or one it focused only for being mapped (a floating
                    // bar put back at start, mapped again once its frame showed; a press in it activates
                    // it as usual): the active window keeps it, and gets the desktop's focus back.
                    if (HWND active = GetActiveWindow(); active && active != hwnd) {
                        std::lock_guard<std::mutex> g(mutex);
                        if (SDL_Window* window = WindowOf(active))
                            AskFocus(active, window);
                    }
                    break;
                }
                if (StaleFocus(hwnd)) {
                    // The desktop still reports a focus from before the program activated another of its
                    // windows; the focus asked for that one follows.
                    break;
                }
                if (!IsWindowEnabled(hwnd)) {
                    // The desktop raised and focused a window disabled under a modal dialog (a click on
                    // it): the dialog comes back to the front and keeps the activation and the keys.
                    if (HWND popup = user::EnabledPopup(hwnd)) {
                        {
                            std::lock_guard<std::mutex> g(mutex);
                            if (SDL_Window* window = WindowOf(popup)) {
                                SDL_RaiseWindow(window);
                                RaiseOwned(popup);
                                AskFocus(popup, window);
                            }
                        }
                        if (GetActiveWindow() != popup) {
                            desktopActivates = true;
                            SetActiveWindow(popup);
                            desktopActivates = false;
                        }
                    }
                    break;
                }
                if (GetActiveWindow() != hwnd) {
                    desktopActivates = true;
                    SetActiveWindow(hwnd);
                    desktopActivates = false;
                }
                break;
            default:
                break;
        }
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
                WindowEvent(e.window);
                break;
            case SDL_MOUSEMOTION:
                if (HWND hwnd = Lookup(e.motion.windowID))
                    // The buttons as they were at this move: a press handled in the same batch of
                    // events comes after it.
                    PostMouseInput(WM_MOUSEMOVE, ScreenPoint(hwnd, e.motion.x, e.motion.y), MouseKeys(e.motion.state));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    if (HWND hwnd = Lookup(e.button.windowID)) {
                        std::lock_guard<std::mutex> g(mutex);
                        if (auto it = windows.find(hwnd); it != windows.end())
                            it->second.mappedBeforeOwner = false;
                    }
                MouseButton(e.button);
                break;
            case SDL_MOUSEWHEEL: {
                int lines = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                if (!lines)
                    break;
                HWND target = GetFocus() ? GetFocus() : Lookup(e.wheel.windowID);
                if (target)
                    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), (WORD)(short)(lines * 120)),
                                MAKELPARAM(mouse.x, mouse.y));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(e.key);
                break;
            case SDL_TEXTINPUT:
                // Text is bytes: what the desktop gives (UTF-8) arrives a byte per character message,
                // as system characters with Alt held and not at all with Ctrl.
                PostTextInput(e.text.text, (keyMods & KMOD_ALT) != 0, (keyMods & KMOD_CTRL) != 0);
                break;
            case SDL_CLIPBOARDUPDATE:
                NotifyClipboardListeners();
                break;
            default:
                break;
        }
    }
};

SdlDisplay::SdlDisplay() : m(std::make_unique<Impl>()) {}

std::shared_ptr<SdlDisplay> SdlDisplay::Open(std::string* error) {
    // The program decides when to end, not the last window closing; a click that activates a
    // window also acts, as on the desktop the programs were written for.
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Termination signals belong to the window layer, which closes the program as its close box does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Pixels go straight to the window system's own framebuffer: a renderer would re-create the
    // native window on first use, raising it above windows shown after it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Without a desktop SDL would draw off the screen, where no one sees the windows; that driver
    // counts only when asked for by name.
    const char* const asked = std::getenv("SDL_VIDEODRIVER");
    auto isSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        if (error)
            *error = "DISPLAY is not set";
        return nullptr;
    }
    // An X desktop alone is opened as such, not probed for the others first.
    if (!isSet("SDL_VIDEODRIVER") && !isSet("WAYLAND_DISPLAY"))
        SDL_SetHint("SDL_VIDEODRIVER", "x11");
    const std::string desktop = isSet("DISPLAY") ? std::getenv("DISPLAY") : isSet("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = "the display " + desktop + " does not open (" + SDL_GetError() + ")";
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error)
            *error = "the display " + desktop + " does not open";
        return nullptr;
    }
    std::shared_ptr<SdlDisplay> display(new SdlDisplay());
    display->m->thread = GetCurrentThreadId();
#ifdef VELTRIN_HAVE_X11
    if (driver == "x11" && !g_previousXErrors)
        g_previousXErrors = XSetErrorHandler(OnXError);
#endif
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        display->m->screen = SIZE{mode.w, mode.h};
    SDL_StartTextInput();
    return display;
}

SdlDisplay::~SdlDisplay() {
    {
        std::lock_guard<std::mutex> g(m->mutex);
        for (auto& [h, w] : m->windows) {
#ifdef VELTRIN_HAVE_X11
            ForgetX(w);
#endif
            if (w.window)
                SDL_DestroyWindow(w.window);
            Release(w.pending);
            Release(w.last);
        }
        m->windows.clear();
        for (auto& [h, c] : m->cursors)
            SDL_FreeCursor(c);
        m->cursors.clear();
    }
    // SDL's video stays up: its libraries are unloaded by quitting, which leaves the leak checker of
    // sanitized builds unable to name them, and the process is ending anyway.
}

bool SdlDisplay::IsDesktopFramed(DWORD style, DWORD exStyle, HWND owner) {
    return !owner && !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION &&
           !(exStyle & WS_EX_TOOLWINDOW);
}

SIZE SdlDisplay::ScreenSize() const {
    return m->screen;
}

bool SdlDisplay::DrawsFrame(DWORD style, DWORD exStyle, HWND owner) const {
    return IsDesktopFramed(style, exStyle, owner);
}

RECT SdlDisplay::DesktopFrame(HWND hwnd) const {
    std::lock_guard<std::mutex> g(m->mutex);
    auto it = m->windows.find(hwnd);
    return it == m->windows.end() ? RECT{0, 0, 0, 0} : it->second.desktopFrame;
}

void SdlDisplay::WindowDestroyed(HWND hwnd) {
    std::lock_guard<std::mutex> g(m->mutex);
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end())
        return;
    it->second.destroyed = true;
    m->Changed(hwnd);
}

void SdlDisplay::WindowShown(HWND hwnd, bool shown) {
    std::lock_guard<std::mutex> g(m->mutex);
    m->windows[hwnd].shown = shown;
    m->Changed(hwnd);
}

void SdlDisplay::WindowMoved(HWND hwnd, const RECT&) {
    std::lock_guard<std::mutex> g(m->mutex);
    m->Changed(hwnd);
}

void SdlDisplay::WindowTextChanged(HWND hwnd, LPCTSTR) {
    std::lock_guard<std::mutex> g(m->mutex);
    m->Changed(hwnd);
}

void SdlDisplay::WindowActivated(HWND hwnd) {
    // An activation the desktop's own focus made is not sent back to it.
    if (m->OnThread() && m->desktopActivates)
        return;
    std::lock_guard<std::mutex> g(m->mutex);
    m->focusWanted = hwnd;
    m->focusWantedAt = SDL_GetTicks();
}

void SdlDisplay::Present(HWND hwnd, cairo_surface_t* surface, const std::vector<RECT>& damage) {
    if (!surface)
        return;
    std::lock_guard<std::mutex> g(m->mutex);
    auto it = m->windows.find(hwnd);
    if (it == m->windows.end())
        return;
    Release(it->second.pending);
    it->second.pending = cairo_surface_reference(surface);
    for (const RECT& r : damage)
        it->second.damage.Union(r);
    m->Changed(hwnd);
}

void SdlDisplay::Poll() {
    if (!m->OnThread())
        return;
    {
        std::lock_guard<std::mutex> g(m->mutex);
        m->ApplyCursor();
        std::vector<HWND> dirty;
        for (auto& [h, w] : m->windows)
            if (w.dirty)
                dirty.push_back(h);
        for (HWND h : dirty)
            m->Sync(h);
        m->ApplyFocus();
    }
    std::vector<HWND> ask;
    {
        std::lock_guard<std::mutex> g(m->mutex);
        for (auto& [h, w] : m->windows)
            if (w.askMinSize) {
                w.askMinSize = false;
                ask.push_back(h);
            }
    }
    for (HWND h : ask)
        m->ApplyMinSize(h);
    // While a button is held (a drag), input is read at every look, as the window dragged moves with it.
    // Input the watch told of is read at once.
    const auto now = std::chrono::steady_clock::now();
    if (!InputWaiting() && now - m->lastInputLook < kInputLookInterval && !SDL_GetMouseState(nullptr, nullptr))
        return;
    m->lastInputLook = now;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        m->Handle(e);
#ifdef VELTRIN_HAVE_X11
    m->input.Read();
#endif
}

bool SdlDisplay::InputWaiting() const {
#ifdef VELTRIN_HAVE_X11
    return m->input.Waiting();
#else
    return false;
#endif
}

void SdlDisplay::CursorChanged(HCURSOR cursor) {
    std::lock_guard<std::mutex> g(m->mutex);
    m->cursor = cursor;
    m->cursorDirty = true;
    if (m->OnThread())
        m->ApplyCursor();
}

bool SdlDisplay::SetClipboardText(const std::string& text) {
    return m->OnThread() && SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlDisplay::GetClipboardText(std::string& text) {
    if (!m->OnThread())
        return false;
    char* got = SDL_GetClipboardText();
    if (!got)
        return false;
    text = got;
    SDL_free(got);
    return true;
}
