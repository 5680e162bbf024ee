/*
 * Drives a trackbar control purely through messages and checks its range, where it places the
 * thumb, and the scroll notifications it sends its parent. The fixture makes a visible popup whose
 * window procedure appends every WM_HSCROLL and WM_VSCROLL it receives to g_heard. Trackbars are
 * created as children of that popup, so their notifications land in the record. Tests clear the
 * record before each step they check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/user/Trackbar.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace trackbar_test {

namespace {
// One scroll notification as the parent received it: which message, the notification code from the
// low word of wParam, and the high word read as a signed position.
struct Heard {
    UINT msg;
    int code;
    int pos;
};
std::vector<Heard> g_heard;  // the scroll messages the parent got

LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        // The high word goes through short so that a 16-bit position keeps its sign. The tests
        // here only read it after a drag to the maximum, where it is 100.
        g_heard.push_back(Heard{msg, LOWORD(wp), (int)(short)HIWORD(wp)});
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class Trackbar : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "TrackbarTestParent";
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        // The result is not checked, so a class left registered by an earlier test's SetUp is used
        // as it is.
        RegisterClass(&wc);
        top = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                             nullptr, nullptr);
        g_heard.clear();
    }
    void TearDown() override {
        // Destroying the popup also destroys every trackbar made by Make, since each one is its
        // child.
        DestroyWindow(top);
        Pump();
    }
    HWND Make(DWORD style, int x, int y, int w, int h) {
        return CreateWindowEx(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, top, nullptr,
                              nullptr, nullptr);
    }
    static RECT Thumb(HWND tb) {
        RECT r{};
        // The control fills the RECT through the LPARAM pointer. It starts zeroed, so a call that
        // writes nothing gives an empty rectangle.
        SendMessage(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&r);
        return r;
    }
    HWND top = nullptr;
};
}  // namespace

TEST_F(Trackbar, RangePositionAndTheThumbRunningFromMinimumToMaximum) {
    HWND tb = Make(0, 10, 10, 200, 30);
    // A new trackbar starts with the range 0 to 100 and a page of 20; the key steps in the
    // keyboard test rely on these values.
    EXPECT_EQ(SendMessage(tb, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessage(tb, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessage(tb, TBM_GETPAGESIZE, 0, 0), 20);
    // MAKELPARAM packs the minimum 10 into the low word and the maximum 20 into the high word.
    SendMessage(tb, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
    SendMessage(tb, TBM_SETPOS, TRUE, 50);  // clamped into the range
    EXPECT_EQ(SendMessage(tb, TBM_GETPOS, 0, 0), 20);
    RECT atMax = Thumb(tb);
    SendMessage(tb, TBM_SETPOS, TRUE, 10);
    RECT atMin = Thumb(tb);
    // Position 10 is the minimum and 20 the maximum, so the thumb must move right between them
    // while staying inside the 200-pixel-wide control.
    EXPECT_LT(atMin.left, atMax.left);
    EXPECT_EQ(atMin.top, atMax.top);
    EXPECT_LE(atMax.right, 200);
    EXPECT_GE(atMin.left, 0);
    // The full range in 32 bits does not overflow the placement.
    SendMessage(tb, TBM_SETRANGEMIN, FALSE, INT_MIN / 2);
    SendMessage(tb, TBM_SETRANGEMAX, FALSE, INT_MAX / 2);
    SendMessage(tb, TBM_SETPOS, FALSE, INT_MAX / 2);
    EXPECT_EQ(Thumb(tb).left, atMax.left);
}

TEST_F(Trackbar, AVerticalChannelIsReportedWithXAndYExchanged) {
    // The same control is laid out horizontally and vertically, each 200 pixels long and 30
    // across.
    struct Case {
        DWORD style;
        int w, h;
    } cases[] = {{0, 200, 30}, {TBS_VERT, 30, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HWND tb = Make(c.style, 10, 10, c.w, c.h);
        RECT channel{};
        SendMessage(tb, TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
        // Both come back long in x: the vertical one as if it lay on its side.
        EXPECT_GT(channel.right - channel.left, channel.bottom - channel.top);
        RECT thumb = Thumb(tb);
        if (c.style & TBS_VERT) {
            // In the vertical control the thumb is wider than it is tall, and the channel rect's
            // top and bottom stand for its x extent.
            EXPECT_GT(thumb.bottom - thumb.top, 0);
            EXPECT_LT(thumb.bottom - thumb.top, thumb.right - thumb.left);
            // The real channel runs down the middle of the thumb's breadth.
            EXPECT_GE(channel.top, thumb.left);
            EXPECT_LE(channel.bottom, thumb.right);
        } else {
            EXPECT_GE(channel.top, thumb.top);
            EXPECT_LE(channel.bottom, thumb.bottom);
        }
        // Each case makes its own trackbar, so it is destroyed before the next case.
        DestroyWindow(tb);
    }
}

TEST_F(Trackbar, KeysClicksAndDragsTellTheParent) {
    HWND tb = Make(0, 10, 10, 200, 30);
    SetFocus(tb);
    // Each key acts on the position left by the previous one, with range 0..100 and page 20: Right
    // 0→1, Page Down 1→21, Left 21→20, End to 100, Page Up 100→80, Home to 0.
    struct Case {
        UINT key;
        int code, pos;
    } keys[] = {{VK_RIGHT, TB_LINEDOWN, 1}, {VK_NEXT, TB_PAGEDOWN, 21}, {VK_LEFT, TB_LINEUP, 20},
                {VK_END, TB_BOTTOM, 100},   {VK_PRIOR, TB_PAGEUP, 80},  {VK_HOME, TB_TOP, 0}};
    for (const Case& k : keys) {
        SCOPED_TRACE(k.key);
        g_heard.clear();
        SendMessage(tb, WM_KEYDOWN, k.key, 0);
        SendMessage(tb, WM_KEYUP, k.key, 0);
        // The key down reports the action and the key up reports TB_ENDTRACK, so every key gives
        // exactly two notifications.
        ASSERT_EQ(g_heard.size(), 2u);
        EXPECT_EQ(g_heard[0].msg, (UINT)WM_HSCROLL);
        EXPECT_EQ(g_heard[0].code, k.code);
        EXPECT_EQ(g_heard[1].code, TB_ENDTRACK);
        EXPECT_EQ(SendMessage(tb, TBM_GETPOS, 0, 0), k.pos);
    }
    // A click right of the thumb pages; a drag of the thumb tracks and ends with its position.
    g_heard.clear();
    // After Home the thumb sits at the left end, so x 150 at mid-height lies to the right of it.
    SendMessage(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 15));
    SendMessage(tb, WM_LBUTTONUP, 0, MAKELPARAM(150, 15));
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].code, TB_PAGEDOWN);
    EXPECT_EQ(g_heard[1].code, TB_ENDTRACK);
    RECT thumb = Thumb(tb);
    // Two pixels inside the thumb's left edge at its vertical centre, so the press lands on the
    // thumb rather than on the channel.
    int grabX = thumb.left + 2, grabY = (thumb.top + thumb.bottom) / 2;
    g_heard.clear();
    SendMessage(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grabX, grabY));
    // Moving 500 pixels right passes the end of the channel, so the position clamps to the maximum
    // 100.
    SendMessage(tb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grabX + 500, grabY));
    SendMessage(tb, WM_LBUTTONUP, 0, MAKELPARAM(grabX + 500, grabY));
    // The move gives TB_THUMBTRACK; the button up gives TB_THUMBPOSITION and then TB_ENDTRACK.
    ASSERT_EQ(g_heard.size(), 3u);
    EXPECT_EQ(g_heard[0].code, TB_THUMBTRACK);
    EXPECT_EQ(g_heard[0].pos, 100);
    EXPECT_EQ(g_heard[1].code, TB_THUMBPOSITION);
    EXPECT_EQ(g_heard[1].pos, 100);
    EXPECT_EQ(g_heard[2].code, TB_ENDTRACK);

    HWND vert = Make(TBS_VERT, 250, 10, 30, 200);
    g_heard.clear();
    SendMessage(vert, WM_KEYDOWN, VK_DOWN, 0);
    // Only the key down is sent here, so there is a single notification. A vertical trackbar
    // reports through WM_VSCROLL, and Down maps to TB_LINEDOWN.
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].msg, (UINT)WM_VSCROLL);
    EXPECT_EQ(g_heard[0].code, TB_LINEDOWN);
}

}  // namespace trackbar_test
