// A window manager that takes every request to map a window and never maps it (as one still starting
// may): it redirects the root window's children, prints "ready" once it does, and then only reads
// events until it is ended.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no_map_desktop: no display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);  // a MapRequest is taken and left unanswered
    }
}
