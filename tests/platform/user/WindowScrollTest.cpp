/*
 * Tests a window's frame scroll bars: setting a range shows or hides the vertical bar and narrows
 * the client area, clicks on the bar arrive as WM_VSCROLL codes, ScrollWindowEx moves pixels and
 * reports the strip it uncovers, and an unhandled wheel turn climbs to the parent. The fixture
 * builds a popup holding one child view, both of this file's own class. While a test runs, Proc
 * records scroll, size and wheel messages into the Log that g_log points at. SetUp clears that log
 * after creating the windows, so it holds only what the test itself causes. Tests post mouse
 * input, call Pump, then compare the log and the scroll info.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/ListView.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace window_scroll_test {

namespace {
// Messages the top window and the view receive, in arrival order; tests read it after Pump has
// delivered them.
struct Log {
    // The whole wParam is kept, so a thumb message's position in the high word can be compared as
    // well as its code.
    std::vector<std::pair<UINT, WPARAM>> scrolls;
    std::vector<SIZE> sizes;
    std::vector<int> trackPositions;  // SIF_TRACKPOS read during SB_THUMBTRACK
    int wheels = 0;
};
// Null outside a test, when Proc only forwards to DefWindowProc and skips its own painting.
Log* g_log = nullptr;

// Both windows share this procedure. Scroll messages are answered with 0 and never reach
// DefWindowProc, and nothing here calls SetScrollPos, so the bar's position only changes when a
// test sets it. SIF_TRACKPOS is read inside SB_THUMBTRACK, while the drag is still going on.
LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log) {
        switch (msg) {
            case WM_HSCROLL:
            case WM_VSCROLL:
                g_log->scrolls.push_back({msg, wp});
                if (LOWORD(wp) == SB_THUMBTRACK) {
                    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
                    GetScrollInfo(h, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
                    g_log->trackPositions.push_back(si.nTrackPos);
                }
                return 0;
            case WM_SIZE:
                // The casts to short keep each half of lParam as its own signed value: width in
                // the low word, height in the high.
                g_log->sizes.push_back(SIZE{(short)LOWORD(lp), (short)HIWORD(lp)});
                break;
            // Answered here and not passed on, so a wheel turn that reaches the view is counted
            // exactly once.
            case WM_MOUSEWHEEL:
                ++g_log->wheels;
                return 0;
            // Fills only the invalid rectangle with the window colour, giving the pixel checks a
            // known background.
            case WM_PAINT: {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(h, &ps);
                FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
                EndPaint(h, &ps);
                return 0;
            }
            default:
                break;
        }
    }
    return DefWindowProc(h, msg, wp, lp);
}

class WindowScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static, so the class is registered once for the whole run and not once
        // per test.
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "WindowScrollTest";
            RegisterClass(&wc);
            registered = true;
        }
        g_log = &log;
        top = CreateWindowEx(0, "WindowScrollTest", "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr, nullptr,
                             nullptr, nullptr);
        view = CreateWindowEx(WS_EX_CLIENTEDGE, "WindowScrollTest", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, top,
                              (HMENU)1, nullptr, nullptr);
        // Finishes the first paint before any test reads pixels.
        UpdateWindow(top);
        log = Log{};
    }
    void TearDown() override {
        // Destroying the popup also destroys the view and any children a test added. g_log is
        // cleared before Pump, so late messages are not recorded into a finished test's log.
        DestroyWindow(top);
        g_log = nullptr;
        Pump();
    }
    // extra adds further flags such as SIF_DISABLENOSCROLL. The TRUE asks for the bar to be
    // redrawn.
    void SetVert(int min, int max, UINT page, int pos, UINT extra = 0) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | extra, min, max, page, pos, 0};
        SetScrollInfo(view, SB_VERT, &si, TRUE);
    }
    // A point of the vertical bar, `along` pixels down from its top, in screen coordinates.
    POINT OnBar(int along) const {
        RECT wr;
        GetWindowRect(view, &wr);
        // x is 8 pixels left of the bar's right end, inside the 2-pixel edge the test assumes on
        // each side; y counts down from just inside the top edge.
        return POINT{wr.right - 2 - 8, wr.top + 2 + along};
    }
    Log log;
    HWND top = nullptr, view = nullptr;
};

TEST_F(WindowScrollTest, ARangeToScrollShowsTheBarAndTakesItsWidthFromTheClientArea) {
    RECT before;
    GetClientRect(view, &before);
    // 500 lies past the range, so the position is clamped to max - page + 1 = 99 - 20 + 1 = 80.
    SetVert(0, 99, 20, 500);
    EXPECT_TRUE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
    RECT after;
    GetClientRect(view, &after);
    // Showing the bar takes exactly one bar width from the client area.
    EXPECT_EQ(after.right, before.right - GetSystemMetrics(SM_CXVSCROLL));
    ASSERT_FALSE(log.sizes.empty());
    EXPECT_EQ(log.sizes.back().cx, after.right);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(view, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 20u);
    EXPECT_EQ(si.nPos, 80) << "the position stops where the last page shows";
    EXPECT_EQ(GetScrollPos(view, SB_VERT), 80);
    // SetScrollPos returns the old position, 80.
    EXPECT_EQ(SetScrollPos(view, SB_VERT, 10, TRUE), 80);

    // The bar shows inside the client edge, drawn in the Classic look.
    UpdateWindow(top);
    PixelProbe probe(top);
    RECT wr;
    GetWindowRect(view, &wr);
    // The bar's left edge, taking the client edge as 2 pixels wide.
    int barLeft = wr.right - 2 - GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(probe.At(wr.right - 1, wr.top + 40), GetSysColor(COLOR_3DHILIGHT)) << "the edge's outer line";
    EXPECT_EQ(probe.At(barLeft, wr.top + 2), GetSysColor(COLOR_3DLIGHT)) << "the up arrow's raised edge";
    EXPECT_EQ(probe.At(barLeft + 8, wr.top + 2 + 7), GetSysColor(COLOR_BTNTEXT)) << "the up arrow's glyph";

    // Nothing left to scroll: the bar goes, unless asked to stay disabled.
    log.sizes.clear();
    // A range of 0..10 fits inside a page of 20, so nothing can scroll. The bar hides, and the
    // client area grows back with exactly one WM_SIZE.
    SetVert(0, 10, 20, 0);
    EXPECT_FALSE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(log.sizes.size(), 1u);
    SetVert(0, 10, 20, 0, SIF_DISABLENOSCROLL);
    EXPECT_TRUE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(ShowScrollBar(view, SB_BOTH, FALSE));
    EXPECT_FALSE(GetWindowLongPtr(view, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    // 7 names none of the bars, so the call fails.
    EXPECT_FALSE(GetScrollInfo(view, 7, &si));
}

TEST_F(WindowScrollTest, ArrowsPagesAndTheThumbTellTheWindow) {
    SetVert(0, 99, 20, 0);
    UpdateWindow(top);
    // The lower arrow: one line down, then the end of the scroll; lParam 0 names the frame's bar.
    int length = 150 - 4;
    POINT down = OnBar(length - 5);
    PostMouseInput(WM_LBUTTONDOWN, down, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, down, 0);
    Pump();
    EXPECT_EQ(log.scrolls, (std::vector<std::pair<UINT, WPARAM>>{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_ENDSCROLL}}));
    // Below the thumb: a page.
    log.scrolls.clear();
    // Proc never moves the position, so it is still 0 and the thumb still sits at the top. A point
    // 116 pixels down therefore lies below the thumb.
    POINT page = OnBar(length - 30);
    PostMouseInput(WM_LBUTTONDOWN, page, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, page, 0);
    Pump();
    ASSERT_FALSE(log.scrolls.empty());
    // Only the first message is checked.
    EXPECT_EQ(log.scrolls[0].second, (WPARAM)SB_PAGEDOWN);

    // The thumb dragged to the bottom: track positions as it moves, read back while tracking, then the
    // final position.
    log.scrolls.clear();
    // 21 pixels down, which the test takes to be on the thumb at position 0, just past the upper
    // arrow.
    POINT thumb = OnBar(16 + 5);
    PostMouseInput(WM_LBUTTONDOWN, thumb, MK_LBUTTON);
    PostMouseInput(WM_MOUSEMOVE, POINT{thumb.x, thumb.y + 30}, MK_LBUTTON);
    // 200 pixels is past the bar's end, so tracking is clamped to 80, the highest position.
    PostMouseInput(WM_MOUSEMOVE, POINT{thumb.x, thumb.y + 200}, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, POINT{thumb.x, thumb.y + 200}, 0);
    Pump();
    ASSERT_GE(log.scrolls.size(), 4u);
    EXPECT_EQ(LOWORD(log.scrolls[0].second), SB_THUMBTRACK);
    // One track message for each of the two moves.
    ASSERT_EQ(log.trackPositions.size(), 2u);
    EXPECT_GT(log.trackPositions[0], 0);
    EXPECT_EQ(log.trackPositions[1], 80);
    EXPECT_EQ(log.scrolls[log.scrolls.size() - 2], (std::pair<UINT, WPARAM>{WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 80)}));
    EXPECT_EQ(LOWORD(log.scrolls.back().second), SB_ENDSCROLL);
    // Proc answers WM_VSCROLL without setting the position, so it stays where the test left it.
    EXPECT_EQ(GetScrollPos(view, SB_VERT), 0) << "the window moves the position itself";

    // A disabled arrow tells nothing.
    log.scrolls.clear();
    // Only the lower arrow is disabled. A click on it then produces no scroll message at all.
    EXPECT_TRUE(EnableScrollBar(view, SB_VERT, ESB_DISABLE_DOWN));
    PostMouseInput(WM_LBUTTONDOWN, down, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, down, 0);
    Pump();
    EXPECT_TRUE(log.scrolls.empty());
}

TEST_F(WindowScrollTest, ScrollWindowExMovesThePixelsAndReturnsWhatTheyUncover) {
    // Paint a band, scroll it up by 10: it lands 10 higher and the bottom strip is to be painted again.
    HDC dc = GetDC(view);
    // A band 10 rows high, from y 40 to 50 in client coordinates.
    RECT band{0, 40, 50, 50};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &band, red);
    DeleteObject(red);
    ReleaseDC(view, dc);
    RECT client;
    GetClientRect(view, &client);
    RECT updated;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // dy of -10 moves the content up. SW_INVALIDATE adds the uncovered strip to the update region,
    // and one rectangle gives SIMPLEREGION.
    EXPECT_EQ(ScrollWindowEx(view, 0, -10, nullptr, nullptr, rgn, &updated, SW_INVALIDATE), SIMPLEREGION);
    // The uncovered strip is the bottom 10 rows of the client area.
    EXPECT_EQ(updated.top, client.bottom - 10);
    EXPECT_EQ(updated.bottom, client.bottom);
    RECT box;
    GetRgnBox(rgn, &box);
    EXPECT_TRUE(EqualRect(&box, &updated));
    DeleteObject(rgn);
    RECT pending;
    ASSERT_TRUE(GetUpdateRect(view, &pending, FALSE));
    EXPECT_TRUE(EqualRect(&pending, &updated));
    PixelProbe probe(view);
    // The probe uses window coordinates, hence the +2 for the edge. The band now spans 30..40, so
    // y 35 is red, and its old place at 45 holds what scrolled up from below it.
    EXPECT_EQ(probe.At(2 + 10, 2 + 35), RGB(255, 0, 0));
    EXPECT_EQ(probe.At(2 + 10, 2 + 45), GetSysColor(COLOR_WINDOW));
    // Children move along with SW_SCROLLCHILDREN.
    HWND child = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE, 5, 60, 20, 20, view, nullptr, nullptr, nullptr);
    // The static child starts at y 60 and should end 10 higher, at 50.
    ScrollWindow(view, 0, -10, nullptr, nullptr);
    RECT cr;
    GetWindowRect(child, &cr);
    // Converts the child's screen rectangle into the view's client coordinates.
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&cr), 2);
    EXPECT_EQ(cr.top, 50);
}

TEST_F(WindowScrollTest, AWheelTurnNobodyTakesGoesToTheParent) {
    HWND button = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, view, nullptr, nullptr, nullptr);
    // The static leaves the wheel to DefWindowProc, which passes it to the parent view. Proc
    // counts it there and stops it.
    SendMessage(button, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-WHEEL_DELTA), 0);
    EXPECT_EQ(log.wheels, 1);
}
}  // namespace

TEST_F(WindowScrollTest, OnlyAWindowWithTheBarOrItsValuesAnswersForIt) {
    HWND styled = CreateWindowEx(0, "WindowScrollTest", "", WS_CHILD | WS_VISIBLE | WS_HSCROLL, 10, 170, 100, 40, top,
                                 nullptr, nullptr, nullptr);
    HWND control = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 120, 170, 100, 16, top,
                                  nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        HWND hwnd;
        int bar;
        // The result GetScrollInfo is expected to give for this window and bar.
        BOOL answers;
    } cases[] = {
        {"plain window", view, SB_VERT, FALSE},
        {"with WS_HSCROLL", styled, SB_HORZ, TRUE},
        {"with WS_HSCROLL, other bar", styled, SB_VERT, FALSE},
        {"scroll bar control, its frame bar", control, SB_HORZ, FALSE},
        {"scroll bar control itself", control, SB_CTL, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        // Cleared first, so an error left by an earlier call is not mistaken for this call's
        // error.
        SetLastError(0);
        EXPECT_EQ(GetScrollInfo(c.hwnd, c.bar, &si), c.answers);
        if (!c.answers) {
            EXPECT_EQ(GetLastError(), 1447u);  // ERROR_NO_SCROLLBARS
        }
    }
    // Values given once are kept, even with nothing to scroll (the bar stays hidden).
    SetVert(0, 10, 20, 0);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(view, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 10);
}

}  // namespace window_scroll_test
