// The scroll and zoom window: zoom limits and fitting, bars, the content offset, scroll requests, keys,
// the wheel, smooth scrolling on the driven clock, track zoom's smallest band and the context menu; and
// the history control on top of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/frame/OXHistoryCtrl.h"
#include "guilib/frame/OXScrollWnd.h"
#include "platform/base/Clock.h"
#include "tests/support/Gui.h"

namespace {
// Records every scroll of the window and the time it happened.
class RecordingScrollWnd : public COXScrollWnd {
public:
    // One entry per step that actually moved: the vertical position after it and the tick count,
    // which the smooth-scroll test uses to measure the gap between steps.
    std::vector<std::pair<int, DWORD>> scrolls;  // vertical position after each step, tick count
    // Forwards to the base and records only when the base reports movement, so a step stopped at
    // the limit adds no entry; the smooth-scroll test counts entries to find where a run ended.
    BOOL OnScrollBy(SIZE size, BOOL doScroll) override {
        BOOL moved = COXScrollWnd::OnScrollBy(size, doScroll);
        if (moved)
            scrolls.push_back({GetScrollPosition().y, GetTickCount()});
        return moved;
    }
};

// Each test gets a fresh visible 500 x 400 host and a 200 x 100 child scroll window with both bar
// styles; destroying the host in TearDown also destroys its child.
class ScrollWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("ScrollHost", DefWindowProc, COLOR_WINDOW);
        host = CreateWindowEx(0, "ScrollHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr,
                              nullptr, nullptr, nullptr);
        RegisterTestWindowClass("ScrollChild", DefWindowProc, COLOR_WINDOW);
        // An assertion failure here stops SetUp, so a test body never runs against a window that
        // was not created.
        ASSERT_TRUE(wnd.CreateEx(0, "ScrollChild", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, RECT{0, 0, 200, 100},
                                 CWnd::FromHandle(host), 1));
    }
    void TearDown() override { DestroyWindow(host); }
    // GetClientRect always reports left and top as 0, so right and bottom are the width and
    // height; tests read this again after SetScrollSizes because the bars change it.
    SIZE Client() {
        RECT r;
        wnd.GetClientRect(&r);
        return SIZE{r.right, r.bottom};
    }
    HWND host = nullptr;
    RecordingScrollWnd wnd;
};
}  // namespace

// Clamping, traced: 5 becomes 10, 2000 becomes 1000 and 150 stays 150; the repaint check follows.
TEST_F(ScrollWndTest, ZoomIsLimitedAndAnUnchangedZoomRepaintsNothing) {
    wnd.SetScrollSizes(MM_TEXT, SIZE{1000, 800});
    struct {
        int asked, got;
    } cases[] = {{5, 10}, {2000, 1000}, {150, 150}};
    for (auto c : cases) {
        wnd.SetZoom(c.asked);
        EXPECT_EQ(wnd.GetZoom(), c.got) << c.asked;
    }
    // Pump and ValidateRect clear any pending update, so the later GetUpdateRect sees only what
    // the second identical command invalidated.
    Pump();
    ValidateRect(wnd.m_hWnd, nullptr);
    wnd.SendMessage(WM_COMMAND, 26790 + 3);  // 100%
    EXPECT_EQ(wnd.GetZoom(), 100);
    ValidateRect(wnd.m_hWnd, nullptr);
    wnd.SendMessage(WM_COMMAND, 26790 + 3);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
}

// Traced cases: a 2 x 4 total fits at min(100/2, 100/4) = 25; an empty height leaves only the
// width, 100/0.5 = 200; both empty keeps the starting 300; 100 widths gives 1, raised to the 10
// floor.
TEST_F(ScrollWndTest, ZoomToFitIgnoresEmptyDirectionsAndKeepsTheZoomWhenBothAre) {
    // Each total is a multiple of the client size it gets once the bars have settled.
    struct {
        int wide, high;  // the total in client widths and heights, as percentages; -1 for a total of 0
        int startZoom, expected;
    } cases[] = {{200, 400, 100, 25}, {50, -1, 100, 200}, {-1, -1, 300, 300}, {10000, 100, 100, 10}};
    for (auto c : cases) {
        // A zero total drops both bars, so Client() then returns the client size without bars, and
        // the totals are scaled from that size.
        wnd.SetScrollSizes(MM_TEXT, SIZE{0, 0});
        SIZE client = Client();
        // For example, a 200-pixel client width and wide = 200 give a total width of 400.
        SIZE total{c.wide < 0 ? 0 : client.cx * c.wide / 100, c.high < 0 ? 0 : client.cy * c.high / 100};
        wnd.SetScrollSizes(MM_TEXT, total);
        wnd.SetZoom(c.startZoom);
        // Fitting measures the client area without bars.
        wnd.ShowScrollBar(SB_BOTH, FALSE);
        EXPECT_EQ(wnd.ZoomToFit(), c.expected) << c.wide << "x" << c.high;
    }
}

// The default page is a tenth of the total and the line a tenth of the page: 1000 x 500 gives 100
// x 50, then 10 x 5.
TEST_F(ScrollWndTest, DefaultPageAndLineAndTheContentOffset) {
    wnd.SetScrollSizes(MM_TEXT, SIZE{1000, 500});
    EXPECT_EQ(wnd.GetPageDeviceSize().cx, 100);
    EXPECT_EQ(wnd.GetPageDeviceSize().cy, 50);
    EXPECT_EQ(wnd.GetLineDeviceSize().cx, 10);
    EXPECT_EQ(wnd.GetLineDeviceSize().cy, 5);
    // 254 tenths of a millimetre is one inch, which the test expects to be 96 device pixels.
    wnd.SetScrollSizes(MM_LOMETRIC, SIZE{254, -254});
    EXPECT_EQ(wnd.GetTotalDeviceSize().cy, 96);  // made positive

    // Content of 40 x 30 in the client area, for each alignment.
    wnd.SetScrollSizes(MM_TEXT, SIZE{40, 30});
    SIZE c = Client();
    int cx = (c.cx - 40) / 2, cy = (c.cy - 30) / 2;
    // The alignments are listed row by row: index 0 to 2 along the top, 3 to 5 in the middle, 6 to
    // 8 along the bottom, each going left, centre, right.
    POINT expected[9] = {{0, 0},      {cx, 0},      {c.cx - 40, 0},  {0, cy},          {cx, cy},
                         {c.cx - 40, cy}, {0, c.cy - 30}, {cx, c.cy - 30}, {c.cx - 40, c.cy - 30}};
    for (int a = 0; a < 9; ++a) {
        wnd.SetContentAlignment(a);
        POINT o = wnd.GetContentOffset();
        EXPECT_EQ(o.x, expected[a].x) << a;
        EXPECT_EQ(o.y, expected[a].y) << a;
    }
}

TEST_F(ScrollWndTest, BarsRequestsKeysAndWheel) {
    SIZE c = Client();
    // A total half the client size in each direction fits, so neither bar is shown.
    wnd.SetScrollSizes(MM_TEXT, SIZE{c.cx / 2, c.cy / 2});
    EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(wnd.GetStyle() & WS_HSCROLL);
    wnd.SetScrollSizes(MM_TEXT, SIZE{c.cx / 2, 1000}, SIZE{0, 50}, SIZE{0, 7});
    EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(wnd.GetStyle() & WS_HSCROLL);
    // Only as wide as the client less the vertical bar: the horizontal bar is needed after all.
    SIZE now = Client();
    // Two pixels wider than the client that is left once the vertical bar is in place.
    wnd.SetScrollSizes(MM_TEXT, SIZE{now.cx + 2, 1000}, SIZE{0, 50}, SIZE{0, 7});
    EXPECT_TRUE(wnd.GetStyle() & WS_HSCROLL);

    struct {
        UINT message, code;
        int expectedY;
    } requests[] = {{WM_VSCROLL, SB_LINEDOWN, 7},   {WM_VSCROLL, SB_PAGEDOWN, 57}, {WM_VSCROLL, SB_LINEUP, 50},
                    {WM_VSCROLL, SB_PAGEUP, 0},     {WM_VSCROLL, SB_LINEUP, 0},    {WM_VSCROLL, SB_THUMBTRACK, 0},
                    {WM_VSCROLL, SB_BOTTOM, -1},    {WM_VSCROLL, SB_TOP, 0}};
    // Read once here, after the bars have settled for this total.
    int limit = wnd.GetScrollLimit(SB_VERT);
    for (auto r : requests) {
        wnd.SendMessage(r.message, MAKEWPARAM(r.code, 0), 0);
        EXPECT_EQ(wnd.GetScrollPosition().y, r.expectedY < 0 ? limit : r.expectedY) << r.code;
    }

    struct {
        UINT vk;
        bool ctrl;
        int y;
    } keys[] = {{VK_DOWN, false, 7}, {VK_NEXT, false, 57}, {VK_UP, false, 50}, {VK_END, true, -1}, {VK_HOME, true, 0}};
    // The same steps as keys; Ctrl with End or Home goes to the limit or the top.
    for (auto k : keys) {
        if (k.ctrl)
            PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
        MSG m{wnd.m_hWnd, WM_KEYDOWN, k.vk, 1, 0, {0, 0}};
        Pump();
        // PreTranslateMessage returns TRUE for each key it turns into a scroll.
        EXPECT_TRUE(wnd.PreTranslateMessage(&m));
        if (k.ctrl) {
            PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
            Pump();
        }
        EXPECT_EQ(wnd.GetScrollPosition().y, k.y < 0 ? limit : k.y) << k.vk;
    }
    MSG other{wnd.m_hWnd, WM_KEYDOWN, 'A', 1, 0, {0, 0}};
    // A key that is not a scroll key is not handled.
    EXPECT_FALSE(wnd.OnKeyScroll('A'));
    (void)other;

    // The wheel: three lines a notch downward; nothing while Ctrl is held.
    wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), 0);
    // One notch down is three lines of 7, which is 21.
    EXPECT_EQ(wnd.GetScrollPosition().y, 21);
    wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-120), 0);
    EXPECT_EQ(wnd.GetScrollPosition().y, 21);
    // One notch up scrolls three lines back, which reaches 0 from 21.
    wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)120), 0);
    EXPECT_EQ(wnd.GetScrollPosition().y, 0);
}

TEST_F(ScrollWndTest, SmoothPageDownMovesInTwelveStepsTenMillisecondsApartAndStopsAtTheEnd) {
    DrivenClock clock;
    SIZE c = Client();
    // A page of 120 and a line of 10 give 12 steps of one line each: 10, 20, up to 120.
    wnd.SetScrollSizes(MM_TEXT, SIZE{c.cx / 2, 10000}, SIZE{0, 120}, SIZE{0, 10});
    wnd.SetSmoothScrolling(TRUE);
    wnd.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_EQ(wnd.scrolls.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(wnd.scrolls[i].first, (int)(i + 1) * 10);
        if (i > 0) {
            // The ticks of consecutive steps are compared, so each step must come at least 10 ms
            // after the one before.
            EXPECT_GE(wnd.scrolls[i].second - wnd.scrolls[i - 1].second, 10u);
        }
    }
    EXPECT_EQ(wnd.GetLineDeviceSize().cy, 10);
    // Near the end the run stops when a step no longer moves.
    wnd.scrolls.clear();
    int limit = wnd.GetScrollLimit(SB_VERT);
    // 25 short of the limit, steps of 10 reach limit - 15, limit - 5 and then the limit; the step
    // after that does not move and is not recorded, which leaves 3 entries.
    wnd.ScrollToPosition(POINT{0, limit - 25});
    wnd.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(wnd.scrolls.size(), 3u);
    EXPECT_EQ(wnd.GetScrollPosition().y, limit);
    // A page smaller than its steps moves by 1 each step.
    wnd.scrolls.clear();
    wnd.SetScrollSizes(MM_TEXT, SIZE{c.cx / 2, 10000}, SIZE{0, 5}, SIZE{0, 1});
    wnd.ScrollToPosition(POINT{0, 0});
    // Cleared again after the jump to the top, so only the paged run is counted: 5 steps of 1.
    wnd.scrolls.clear();
    wnd.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(wnd.scrolls.size(), 5u);
}

// At zoom 200 the menu has 7 items, with the zoom submenu first and enabled; the test destroys
// each menu it builds.
TEST_F(ScrollWndTest, ContextMenuChecksAndGreysWithAlwaysFit) {
    wnd.SetScrollSizes(MM_TEXT, SIZE{1000, 1000});
    wnd.SetZoom(200);
    HMENU menu = wnd.BuildContextMenu();
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    HMENU zoom = GetSubMenu(menu, 0);
    EXPECT_TRUE(GetMenuState(zoom, 26794, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    DestroyMenu(menu);
    // Once always fit is on, the rebuilt menu loses an item and greys its first entry and item
    // 26803.
    wnd.SendMessage(WM_COMMAND, 26804);  // always fit on: zooms to fit
    EXPECT_TRUE(wnd.IsAlwaysFitWindow());
    EXPECT_NE(wnd.GetZoom(), 200);
    menu = wnd.BuildContextMenu();
    EXPECT_EQ(GetMenuItemCount(menu), 6);  // no "100%"
    EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 26803, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, 26804, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 26805, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);
}

TEST(HistoryCtrl, EmptyListPaintsTheWindowColourAndScrollsInWholeLines) {
    // The host paints the button-face colour, so finding the window colour inside the child shows
    // that the child painted its own empty area.
    RegisterTestWindowClass("HistoryHost", DefWindowProc, COLOR_BTNFACE);
    HWND host = CreateWindowEx(0, "HistoryHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr, nullptr, nullptr);
    COXHistoryCtrl history;
    RegisterTestWindowClass("ScrollChild", DefWindowProc, COLOR_WINDOW);
    ASSERT_TRUE(history.CreateEx(0, "ScrollChild", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                 RECT{10, 10, 210, 110}, CWnd::FromHandle(host), 1));
    history.Invalidate();
    UpdateWindow(history.m_hWnd);
    PixelProbe probe(host);
    RECT r;
    GetWindowRect(history.m_hWnd, &r);
    RECT hostRect;
    GetWindowRect(host, &hostRect);
    // Both points lie 5 pixels inside opposite corners of the child and are converted to host
    // coordinates through the two window rectangles.
    EXPECT_EQ(probe.At(r.left - hostRect.left + 5, r.top - hostRect.top + 5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(probe.At(r.right - hostRect.left - 5, r.bottom - hostRect.top - 5), GetSysColor(COLOR_WINDOW));

    // A fixed-pitch 15-pixel font; the line is one character high and the page is a whole number
    // of lines.
    LOGFONT lf{};
    lf.lfHeight = -15;
    lf.lfPitchAndFamily = FIXED_PITCH;
    CFont font;
    font.CreateFontIndirect(&lf);
    history.SetHistoryFont(&font);
    SIZE ch = history.GetCharSize();
    ASSERT_GT(ch.cy, 0);
    EXPECT_EQ(history.GetLineDeviceSize().cy, ch.cy);
    EXPECT_EQ(history.GetPageDeviceSize().cy % ch.cy, 0);
    EXPECT_EQ(history.GetEntryCount(), 0);
    DestroyWindow(host);
}

namespace {
// A class derived from the scroll window, handling in its own map a message the scroll window handles
// too, and passing it on to the scroll window's handler.
class MappedScrollWnd : public COXScrollWnd {
public:
    int activations = 0;

protected:
    // Counts the call, then returns whatever the scroll window's own handler returns, so both
    // handlers run for one message.
    LRESULT OnOwnMouseActivate(WPARAM wParam, LPARAM lParam) {
        ++activations;
        return OnMouseActivateMessage(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

// The map names COXScrollWnd as its base, so messages this map does not handle still reach the
// scroll window's map.
BEGIN_MESSAGE_MAP(MappedScrollWnd, COXScrollWnd)
    ON_MESSAGE(WM_MOUSEACTIVATE, OnOwnMouseActivate)
END_MESSAGE_MAP()
}  // namespace

TEST(ScrollWndDerived, ADerivedClassMapHearsTheMessagesTheScrollWindowHandles) {
    RegisterTestWindowClass("ScrollHost", DefWindowProc, COLOR_WINDOW);
    HWND host = CreateWindowEx(0, "ScrollHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    RegisterTestWindowClass("ScrollChild", DefWindowProc, COLOR_WINDOW);
    MappedScrollWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "ScrollChild", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, CWnd::FromHandle(host), 1));
    ::SetFocus(host);
    // The expected result is MA_NOACTIVATE, the value returned by the scroll window's handler, and
    // the counter confirms that the derived handler ran exactly once.
    EXPECT_EQ(wnd.SendMessage(WM_MOUSEACTIVATE, (WPARAM)host, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    EXPECT_EQ(wnd.activations, 1);
    EXPECT_EQ(::GetFocus(), wnd.m_hWnd) << "the scroll window's own handling ran too";
    DestroyWindow(host);
}
