// Window sizing as Windows has it: a menu in AdjustWindowRectEx, the tracking and small-caption metrics,
// WM_GETMINMAXINFO arriving filled with the defaults, the size box between two scroll bars, and the
// default place and size of an overlapped window.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/User.h"
#include "tests/support/Gui.h"

namespace {
// Copies are taken before DefWindowProc runs, so they hold the values the structure arrived with.
std::vector<MINMAXINFO> g_asked;

LRESULT RecordMinMax(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETMINMAXINFO)
        g_asked.push_back(*reinterpret_cast<MINMAXINFO*>(lp));
    return DefWindowProc(h, msg, wp, lp);
}

// The screen rectangle left for windows, as SPI_GETWORKAREA reports it.
RECT WorkArea() {
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
}  // namespace

// Each style is adjusted twice, with and without a menu. The menu row may only move the top edge:
// by SM_CYMENU for top-level styles and not at all for a child.
TEST(WindowSizing, AdjustWindowRectExAddsAMenuRowForTopLevelStylesOnly) {
    struct Case {
        DWORD style;
        bool grows;
    } cases[] = {{WS_OVERLAPPEDWINDOW, true}, {WS_POPUP | WS_CAPTION, true}, {WS_POPUP | WS_BORDER, true},
                 {WS_CHILD | WS_BORDER, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        RECT plain{0, 0, 200, 100}, menu{0, 0, 200, 100};
        AdjustWindowRectEx(&plain, k.style, FALSE, 0);
        AdjustWindowRectEx(&menu, k.style, TRUE, 0);
        EXPECT_EQ(plain.top - menu.top, k.grows ? GetSystemMetrics(SM_CYMENU) : 0);
        EXPECT_EQ(menu.bottom, plain.bottom);
        EXPECT_EQ(menu.left, plain.left);
    }
}

TEST(WindowSizing, TheTrackingAndSmallCaptionMetricsAreAnswered) {
    EXPECT_EQ(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CXMIN));
    // The minimum tracking height is one caption plus the sizing frame above and below it.
    EXPECT_EQ(GetSystemMetrics(SM_CYMINTRACK), GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_GT(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GT(GetSystemMetrics(SM_CYMAXTRACK), GetSystemMetrics(SM_CYSCREEN));
    // The small-caption button is one pixel shorter than the small caption itself.
    EXPECT_EQ(GetSystemMetrics(SM_CYSMSIZE), GetSystemMetrics(SM_CYSMCAPTION) - 1);
    EXPECT_GT(GetSystemMetrics(SM_CXSMSIZE), 0);
    NONCLIENTMETRICS m{};
    m.cbSize = sizeof m;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &m, 0));
    EXPECT_EQ(m.iSmCaptionWidth, GetSystemMetrics(SM_CXSMSIZE));
    EXPECT_EQ(m.iSmCaptionHeight, GetSystemMetrics(SM_CYSMSIZE));
}

TEST(WindowSizing, MinMaxInfoArrivesFilledAtCreationSizingAndMaximising) {
    RegisterTestWindowClass("SizingRecorder", RecordMinMax, COLOR_3DFACE);
    g_asked.clear();
    HWND w = CreateWindowEx(0, "SizingRecorder", "w", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 50, 50, 300,
                            200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(w);
    // Creation alone must ask at least once; sizing and maximising must then each add more.
    size_t atCreation = g_asked.size();
    EXPECT_GE(atCreation, 1u);
    SetWindowPos(w, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    size_t atSizing = g_asked.size();
    EXPECT_GT(atSizing, atCreation);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_GT(g_asked.size(), atSizing);
    RECT work = WorkArea();
    int frame = GetSystemMetrics(SM_CXFRAME);
    for (const MINMAXINFO& m : g_asked) {
        // Maximised, the window covers the work area with one frame width spare on each side,
        // pushing the frame off the edges. For example, a 1024-wide work area at x 0 with a frame
        // of 4 gives a width of 1032 at x -4.
        EXPECT_EQ(m.ptMaxSize.x, work.right - work.left + 2 * frame);
        EXPECT_EQ(m.ptMaxSize.y, work.bottom - work.top + 2 * frame);
        EXPECT_EQ(m.ptMaxPosition.x, work.left - frame);
        EXPECT_EQ(m.ptMaxPosition.y, work.top - frame);
        EXPECT_EQ(m.ptMinTrackSize.x, GetSystemMetrics(SM_CXMINTRACK));
        EXPECT_EQ(m.ptMinTrackSize.y, GetSystemMetrics(SM_CYMINTRACK));
        EXPECT_EQ(m.ptMaxTrackSize.x, GetSystemMetrics(SM_CXMAXTRACK));
        EXPECT_EQ(m.ptMaxTrackSize.y, GetSystemMetrics(SM_CYMAXTRACK));
    }
    // Between the two bars lies the size box.
    ShowWindow(w, SW_RESTORE);
    RECT client;
    GetClientRect(w, &client);
    // Three pixels past the client area's bottom-right corner, where the two bars meet.
    POINT corner{client.right + 3, client.bottom + 3};
    ClientToScreen(w, &corner);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTGROWBOX);
    // Level with the middle of the client area, so this point lies on the vertical bar and not on
    // the size box.
    POINT onBar{client.right + 3, client.bottom / 2};
    ClientToScreen(w, &onBar);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTVSCROLL);
    DestroyWindow(w);
}

TEST(WindowSizing, CwUseDefaultGivesThreeQuartersOfTheWorkAreaCascaded) {
    const RECT work = WorkArea();
    const int w = work.right - work.left, h = work.bottom - work.top;
    auto make = [](int x, int y, int cx, int cy) {
        return CreateWindowEx(0, "Static", "t", WS_OVERLAPPEDWINDOW, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    };
    auto rectOf = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r;
    };
    // Placed and sized by default, twice: the same three quarters, the second a caption lower and righter,
    // and both inside the work area. The y and height given beside the defaults do not count.
    HWND a = make(CW_USEDEFAULT, 300, CW_USEDEFAULT, 50), b = make(CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
    RECT ra = rectOf(a), rb = rectOf(b);
    // Three quarters of the work area, rounded down by integer division; for example, 1024x768
    // gives 768x576.
    EXPECT_EQ(ra.right - ra.left, w * 3 / 4);
    EXPECT_EQ(ra.bottom - ra.top, h * 3 / 4);
    EXPECT_EQ(rb.right - rb.left, ra.right - ra.left);
    EXPECT_EQ(rb.bottom - rb.top, ra.bottom - ra.top);
    RECT inside;
    EXPECT_TRUE(IntersectRect(&inside, &ra, &work) && EqualRect(&inside, &ra));
    EXPECT_TRUE(IntersectRect(&inside, &rb, &work) && EqualRect(&inside, &rb));
    // Either the second window is cascaded from the first, or the cascade has wrapped back to the
    // work area's corner.
    if (rb.left > ra.left) {
        EXPECT_EQ(rb.left - ra.left, rb.top - ra.top) << "cascaded down the diagonal";
        EXPECT_GE(rb.top - ra.top, GetSystemMetrics(SM_CYCAPTION));
    } else {
        EXPECT_EQ(rb.left, work.left) << "a cascade starts over at the corner";
        EXPECT_EQ(rb.top, work.top);
    }
    DestroyWindow(a);
    DestroyWindow(b);

    // A default place keeps a given size; a given place with a default size reaches to the three-quarter
    // corner, but not below the minimum tracking size.
    struct Case {
        int x, y, cx, cy;
        SIZE size;
    } cases[] = {
        {CW_USEDEFAULT, 0, 300, 200, {300, 200}},
        {(int)work.left + 100, (int)work.top + 120, CW_USEDEFAULT, 0, {w * 3 / 4 - 100, h * 3 / 4 - 120}},
        {(int)work.left + w - 10, (int)work.top + h - 10, CW_USEDEFAULT, 0,
         {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " " << k.cx << "x" << k.cy);
        HWND c = make(k.x, k.y, k.cx, k.cy);
        RECT r = rectOf(c);
        EXPECT_EQ(r.right - r.left, k.size.cx);
        EXPECT_EQ(r.bottom - r.top, k.size.cy);
        // A default place is not checked, only its size.
        if (k.x != CW_USEDEFAULT) {
            EXPECT_EQ(r.left, k.x);
            EXPECT_EQ(r.top, k.y);
        }
        DestroyWindow(c);
    }
}
