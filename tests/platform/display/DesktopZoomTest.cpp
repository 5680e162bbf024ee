#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/DesktopZoom.h"
#include "platform/user/Display.h"
#include "tests/support/Gui.h"

namespace {
// A desktop that frames the program's main windows itself, with a title bar 19 pixels high.
class FramingDisplay : public DisplayBackend {
public:
    const char* Name() const override { return "framing"; }
    SIZE ScreenSize() const override { return SIZE{1680, 1080}; }
    bool DrawsFrame(DWORD style, DWORD, HWND owner) const override {
        return !owner && (style & WS_CAPTION) == WS_CAPTION;
    }
    RECT DesktopFrame(HWND) const override { return RECT{0, 19, 0, 0}; }
};

std::vector<WPARAM> g_sizes;  // the WM_SIZE kinds the window heard

LRESULT SizeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SIZE)
        g_sizes.push_back(wp);
    return DefWindowProc(h, msg, wp, lp);
}

constexpr RECT kStart{300, 300, 900, 700};
constexpr RECT kNormal{100, 120, 700, 520};  // where the user dragged the window
constexpr RECT kScreen{0, 19, 1680, 1080};  // the desktop's maximised place for it

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class DesktopZoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = GetDisplayBackendShared();
        SetDisplayBackend(std::make_shared<FramingDisplay>());
        RegisterTestWindowClass("DesktopZoomMain", SizeProc, COLOR_WINDOW);
        window = CreateWindowEx(0, "DesktopZoomMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kStart.left,
                                kStart.top, kStart.right - kStart.left, kStart.bottom - kStart.top, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(window);
        g_sizes.clear();
    }
    void TearDown() override {
        DestroyWindow(window);
        Pump();
        SetDisplayBackend(previous);
    }
    // What the display does with a notice of the desktop's state, and with a move or resize of the
    // desktop's (the state read just before it is applied), at `time`.
    void DesktopSays(bool maximized, uint32_t time) {
        DesktopZoom::Tell(window, zoom.Desktop(window, maximized, time));
    }
    void DesktopPlaces(bool maximized, const RECT& r, uint32_t time) {
        const DesktopZoom::Change change = zoom.Desktop(window, maximized, time);
        zoom.Placing(window, time);
        DesktopZoom::Tell(window, change);
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void ExpectPlacement(UINT show, const RECT& normal, const RECT& now) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        ASSERT_TRUE(GetWindowPlacement(window, &wp));
        EXPECT_EQ(wp.showCmd, show);
        EXPECT_TRUE(Same(wp.rcNormalPosition, normal))
            << wp.rcNormalPosition.left << "," << wp.rcNormalPosition.top << "," << wp.rcNormalPosition.right << ","
            << wp.rcNormalPosition.bottom;
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_TRUE(Same(r, now)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    std::shared_ptr<DisplayBackend> previous;
    HWND window = nullptr;
    DesktopZoom zoom;
};
}  // namespace

// Window managers differ in whether the notice of a maximise or of a restore comes before the resize that
// goes with it; either way the window ends maximised restoring to where it was, then normal there again,
// and hears each state. Nothing goes back to the desktop.
TEST_F(DesktopZoomTest, TheDesktopsMaximiseAndRestoreAreTheWindowsInEitherOrder) {
    for (bool stateFirst : {true, false}) {
        SCOPED_TRACE(stateFirst ? "the state told first" : "the resize told first");
        DesktopPlaces(false, kNormal, 1000);  // a drag long before
        g_sizes.clear();

        if (stateFirst) {
            DesktopSays(true, 5000);
            DesktopPlaces(true, kScreen, 5001);
        } else {
            DesktopPlaces(false, kScreen, 5000);
            DesktopSays(true, 5002);
        }
        EXPECT_TRUE(IsZoomed(window));
        ExpectPlacement(SW_SHOWMAXIMIZED, kNormal, kScreen);
        ASSERT_FALSE(g_sizes.empty());
        EXPECT_EQ(g_sizes.back(), (WPARAM)SIZE_MAXIMIZED);
        EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
        EXPECT_TRUE(zoom.DesktopPlaces(6000));

        g_sizes.clear();
        if (stateFirst) {
            DesktopSays(false, 9000);
            // Normal, but still at the maximised rectangle until the desktop's place for it comes: that
            // rectangle is not given back to the desktop.
            EXPECT_TRUE(zoom.DesktopPlaces(9001));
            DesktopPlaces(false, kNormal, 9001);
            EXPECT_FALSE(zoom.DesktopPlaces(9002));
        } else {
            DesktopPlaces(true, kNormal, 9000);
            DesktopSays(false, 9002);
        }
        EXPECT_FALSE(IsZoomed(window));
        ExpectPlacement(SW_SHOWNORMAL, kNormal, kNormal);
        ASSERT_FALSE(g_sizes.empty());
        EXPECT_EQ(g_sizes.back(), (WPARAM)SIZE_RESTORED);
        EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
        EXPECT_FALSE(zoom.DesktopPlaces(9003 + DesktopZoom::kRestoreSettles));
    }
}

// A window the program maps maximised is asked of the desktop once, and so is the program's restore of it;
// the desktop's state from before an ask, and the ask coming back as the desktop's state, change nothing.
// A shown window the program maximises stays the program's. A minimised window waits for its restore.
TEST_F(DesktopZoomTest, TheProgramsOwnChangesGoToTheDesktopOnceAndDoNotComeBack) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(zoom.Sync(window, false), DesktopZoom::Ask::Maximize);
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
    DesktopSays(false, 100);  // read before the desktop acted
    EXPECT_TRUE(IsZoomed(window));
    DesktopPlaces(true, kScreen, 110);
    EXPECT_TRUE(IsZoomed(window));
    ExpectPlacement(SW_SHOWMAXIMIZED, kStart, kScreen);

    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Restore);
    DesktopSays(true, 2000);  // from before the ask
    EXPECT_FALSE(IsZoomed(window));
    DesktopPlaces(false, kStart, 2010);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
    ExpectPlacement(SW_SHOWNORMAL, kStart, kStart);

    ShowWindow(window, SW_SHOWMAXIMIZED);
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
    DesktopSays(false, 3000);
    EXPECT_TRUE(IsZoomed(window));
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
    ExpectPlacement(SW_SHOWNORMAL, kStart, kStart);

    // Maximised by the desktop, minimised and restored by it: the window comes back maximised.
    DesktopSays(true, 4000);
    DesktopPlaces(true, kScreen, 4001);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
    DesktopSays(true, 5000);
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_EQ(zoom.Sync(window, true), DesktopZoom::Ask::Nothing);
}
