/*
 * Tests the headless display backend and how a backend is chosen from the environment. A window
 * class whose paint fills the whole client area with `g_fill` gives every test a known colour to
 * read back. The fixture installs a fresh `HeadlessDisplay` before each test, and pumps pending
 * messages before clearing the backend. Tests drive windows through the usual window calls, then
 * read what the display recorded: titles, placement, presented pixels, damage rectangles,
 * screenshots and clipboard notices. The `DisplayChoice` tests set environment variables for one
 * case at a time and check the backend name or the error text that results.
 */
#include <gtest/gtest.h>
#include <cairo.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/Clock.h"
#include "platform/display/DisplayFactory.h"
#include "platform/display/HeadlessDisplay.h"
#include "tests/support/Gui.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {
// Shared by `FillProc` and the tests. `SetUp` resets it, so the screenshot test's colour does not
// carry into a later test.
COLORREF g_fill = RGB(0, 128, 255);

// Fills the full client rectangle rather than only the part being repainted. After any present,
// every pixel not drawn over by a test therefore reads `g_fill`. The brush is made and deleted on
// each paint.
LRESULT FillProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT all;
        GetClientRect(h, &all);
        HBRUSH b = CreateSolidBrush(g_fill);
        FillRect(dc, &all, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = FillProc;
        wc.lpszClassName = "HeadlessFill";
        RegisterClass(&wc);
        display = std::make_shared<HeadlessDisplay>();
        SetDisplayBackend(display);
        g_fill = RGB(0, 128, 255);
    }
    // Pumps first, so messages left by the test's windows are handled while its display is still
    // installed.
    void TearDown() override {
        Pump();
        SetDisplayBackend(nullptr);
    }
    // Placed at (30,40) with size 120x90, so the placement is 30,40,150,130. The window stays
    // hidden unless `extra` carries `WS_VISIBLE`.
    HWND Popup(const char* title, DWORD extra = 0) {
        return CreateWindowEx(0, "HeadlessFill", title, WS_POPUP | extra, 30, 40, 120, 90, nullptr, nullptr,
                              nullptr, nullptr);
    }
    std::shared_ptr<HeadlessDisplay> display;
};

TEST_F(HeadlessTest, KeepsEachTopLevelWindowWithWhatItLastPresented) {
    HWND top = Popup("First");
    HWND child = CreateWindowEx(0, "HeadlessFill", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, top, (HMENU)1,
                                nullptr, nullptr);
    ASSERT_EQ(display->Windows(), std::vector<HWND>{top});  // children paint into their top-level
    // Created without `WS_VISIBLE`, so it is known to the display but not shown.
    EXPECT_FALSE(display->IsShown(top));
    EXPECT_EQ(display->Title(top), "First");
    RECT placed = display->Placement(top);
    EXPECT_EQ(placed.left, 30);
    EXPECT_EQ(placed.bottom, 130);

    ShowWindow(top, SW_SHOW);
    Pump();
    EXPECT_TRUE(display->IsShown(top));
    // Showing and pumping must present at least once. The exact count is kept so later steps can
    // check for exactly one more.
    int presents = display->PresentCount(top);
    EXPECT_GE(presents, 1);
    EXPECT_EQ(display->PresentedPixel(top, 60, 60), RGB(0, 128, 255));

    // Pixels drawn but not yet presented are not what the display shows.
    HDC dc = GetDC(child);
    RECT r{0, 0, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(child, dc);
    // The child sits at (5,5) in the top window, so the top's pixel (10,10) is the child's (5,5),
    // inside the red fill. It still reads the old colour until `Pump` presents, which adds exactly
    // one present.
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(0, 128, 255));
    Pump();
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(display->PresentCount(top), presents + 1);

    SetWindowText(top, "Renamed");
    MoveWindow(top, 200, 100, 120, 90, TRUE);
    EXPECT_EQ(display->Title(top), "Renamed");
    EXPECT_EQ(display->Placement(top).left, 200);
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(display->IsShown(top));
    DestroyWindow(top);
    EXPECT_TRUE(display->Windows().empty());
    // Once the window is destroyed the display keeps nothing for it, and it answers `CLR_INVALID`.
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), CLR_INVALID);
}

// A present sends what was drawn only, at most once a frame, and always before the thread waits.
TEST_F(HeadlessTest, PresentsSendTheDrawnRectanglesAtMostOnceAFrame) {
    // The clock is moved by hand with `Advance`, so the 16-unit frame interval set below passes
    // only where the test says.
    DrivenClock clock;
    HWND top = Popup("Frames", WS_VISIBLE);
    HWND child = CreateWindowEx(0, "HeadlessFill", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, top, (HMENU)1,
                                nullptr, nullptr);
    Pump();
    // Set after the first `Pump`, so the window's first present is not held back by the interval.
    display->SetFrameInterval(16);
    auto fill = [&](COLORREF colour) {
        HDC dc = GetDC(child);
        RECT r{0, 0, 20, 20};
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(child, dc);
    };
    int presents = display->PresentCount(top);
    fill(RGB(255, 0, 0));
    Pump();  // in the frame of the last present
    EXPECT_EQ(display->PresentCount(top), presents);
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(0, 128, 255));
    // Advancing by exactly one interval lets the next `Pump` present. The damage is the child's
    // 20x20 rectangle in the top window's coordinates: 5+20 = 25 on each side.
    clock.Advance(16);
    Pump();
    ASSERT_EQ(display->PresentCount(top), presents + 1);
    ASSERT_EQ(display->LastDamage(top).size(), 1u);
    RECT damage = display->LastDamage(top)[0];
    EXPECT_TRUE(damage.left == 5 && damage.top == 5 && damage.right == 25 && damage.bottom == 25)
        << damage.left << "," << damage.top << "," << damage.right << "," << damage.bottom;
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(255, 0, 0));

    // Drawn within the frame: shown when the thread is about to wait for input.
    fill(RGB(0, 0, 255));
    Pump();
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(255, 0, 0));
    // The posted `WM_NULL` gives `WaitMessage` something to return on, so the test does not block.
    // The present must already have happened before the wait.
    PostMessage(top, WM_NULL, 0, 0);
    WaitMessage();
    EXPECT_EQ(display->PresentedPixel(top, 10, 10), RGB(0, 0, 255));
    EXPECT_EQ(display->PresentCount(top), presents + 2);

    // A DC that only measured presents nothing.
    HDC dc = GetDC(child);
    SIZE size;
    // Measuring text draws nothing, so even after a full frame the count stays at two more than
    // the start.
    GetTextExtentPoint32(dc, "measured", 8, &size);
    ReleaseDC(child, dc);
    clock.Advance(16);
    Pump();
    EXPECT_EQ(display->PresentCount(top), presents + 2);
    display->SetFrameInterval(0);
    DestroyWindow(top);
}

TEST_F(HeadlessTest, ScreenshotDirectoryGetsEachPaintedWindowAsPng) {
    // `VELTRIN_SCREENSHOT_DIR` points the display at a temporary folder for this test only.
    TempFolder folder("veltrin-shots");
    const std::string dir = folder.Path();
    ScopedEnv env("VELTRIN_SCREENSHOT_DIR", dir);
    g_fill = RGB(10, 200, 30);
    HWND top = Popup("Shot: one", WS_VISIBLE);
    Pump();
    std::string found;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    // The test expects the title's ':' and ' ' each to become '_', followed by '-' and the rest of
    // a name ending in ".png".
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("Shot__one-", 0) == 0)
            found = dir + "/" + e->d_name;
    closedir(d);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.substr(found.size() - 4), ".png");
    cairo_surface_t* png = cairo_image_surface_create_from_png(found.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 120);
    EXPECT_EQ(cairo_image_surface_get_height(png), 90);
    // (60,45) is the centre of the 120x90 image, so it lies inside the painted client area.
    EXPECT_EQ(GetSurfacePixel(png, 60, 45), RGB(10, 200, 30));
    cairo_surface_destroy(png);
    DestroyWindow(top);
}

TEST_F(HeadlessTest, ClipboardChangesReachListenersOnly) {
    HWND listener = Popup("Listener");
    HWND other = Popup("Other");
    ASSERT_TRUE(AddClipboardFormatListener(listener));
    HWND gone = Popup("Gone");
    AddClipboardFormatListener(gone);
    DestroyWindow(gone);  // a listener that went away is dropped, not posted to
    display->SetClipboardFromOutside("copied text");
    std::string text;
    ASSERT_TRUE(display->GetClipboardText(text));
    EXPECT_EQ(text, "copied text");
    MSG m;
    // Exactly one update is queued, and it goes to `listener`. `other` never registered, and
    // `gone` was dropped when it was destroyed.
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_REMOVE));
    EXPECT_EQ(m.hwnd, listener);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_REMOVE));
    EXPECT_TRUE(RemoveClipboardFormatListener(listener));
    // Removing `gone` fails because its registration ended with the window.
    EXPECT_FALSE(RemoveClipboardFormatListener(gone));
    display->SetClipboardFromOutside("again");
    // After its removal, `listener` hears nothing of the next change.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_CLIPBOARDUPDATE, WM_CLIPBOARDUPDATE, PM_REMOVE));
    DestroyWindow(listener);
    DestroyWindow(other);
}

// A null in the table stands for a variable that is not set. With neither `DISPLAY` nor
// `WAYLAND_DISPLAY` set the choice is headless, and with either one it is sdl. An empty or unknown
// `VELTRIN_DISPLAY`, such as "vga", is treated as if it were not set.
TEST(DisplayChoice, FollowsTheEnvironment) {
    struct Case {
        const char* asked;
        const char* x11;
        const char* wayland;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, "headless"}, {nullptr, ":0", nullptr, "sdl"},
        {nullptr, nullptr, "wayland-0", "sdl"},  {"", ":0", nullptr, "sdl"},
        {"headless", ":0", nullptr, "headless"}, {"sdl", nullptr, nullptr, "sdl"},
        {"vga", nullptr, nullptr, "headless"},   {"vga", ":1", nullptr, "sdl"},
    };
    for (const Case& c : cases) {
        ScopedEnv a("VELTRIN_DISPLAY", c.asked), b("DISPLAY", c.x11), w("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(DisplayNameFromEnvironment(), c.expected)
            << (c.asked ? c.asked : "-") << " " << (c.x11 ? c.x11 : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
}

TEST(DisplayChoice, HeadlessIsInstalledWhenAskedOrWhenSdlCannotStart) {
    std::string error;
    // A backend name that is not known creates nothing, and the error text names what was asked
    // for.
    EXPECT_EQ(CreateDisplay("vga", &error), nullptr);
    EXPECT_NE(error.find("vga"), std::string::npos);
    {
        ScopedEnv a("VELTRIN_DISPLAY", "headless");
        EXPECT_EQ(InitDisplayFromEnvironment(), "headless");
        EXPECT_STREQ(GetDisplayBackend()->Name(), "headless");
    }
    {
        // An X display that does not exist: the program still runs, on headless.
        ScopedEnv a("VELTRIN_DISPLAY", "sdl"), b("DISPLAY", ":9999"), w("WAYLAND_DISPLAY", nullptr),
            v("SDL_VIDEODRIVER", "x11");
        // SDL is asked for but display :9999 cannot be opened, so initialisation falls back to
        // headless instead of failing.
        EXPECT_EQ(InitDisplayFromEnvironment(), "headless");
    }
    SetDisplayBackend(nullptr);
}

// A program showing windows gets no silent stand-in: without a desktop (SDL would draw off the
// screen) or with one that does not open, it is told why, in one line; headless only when asked.
TEST(DisplayChoice, AProgramShowingWindowsIsRefusedADisplayNoOneSees) {
    // `installed` is whether a showing display is expected. `reason` is a piece of text the error
    // must contain.
    struct Case {
        const char* asked;
        const char* x11;
        const char* driver;
        bool installed;
        const char* reason;
    } cases[] = {
        {nullptr, nullptr, nullptr, false, "DISPLAY is not set"},
        {"sdl", nullptr, nullptr, false, "DISPLAY is not set"},
        {"sdl", ":9999", "x11", false, "the display :9999 does not open"},
        {"headless", nullptr, nullptr, true, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv a("VELTRIN_DISPLAY", c.asked), b("DISPLAY", c.x11), w("WAYLAND_DISPLAY", nullptr),
            v("SDL_VIDEODRIVER", c.driver);
        // Cleared before each case, so a backend left by the previous case cannot pass for this
        // one.
        SetDisplayBackend(nullptr);
        std::string error;
        // The result is whether a backend was installed. Only then may its name be headless or
        // sdl, and the error must stay on one line.
        EXPECT_EQ(InitShowingDisplayFromEnvironment(&error), c.installed) << error;
        const std::string installed = GetDisplayBackend()->Name();
        EXPECT_EQ(installed == "headless" || installed == "sdl", c.installed) << installed;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    SetDisplayBackend(nullptr);
}
}  // namespace
