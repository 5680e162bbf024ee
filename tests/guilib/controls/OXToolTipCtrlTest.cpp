/*
 * Tests the extended tooltip against an owner popup that holds one child tool window and an edit
 * control, with time driven by a test clock the fixture advances by hand. Mouse moves are relayed
 * to the tip in the form they would take coming from the owner. The owner answers text requests
 * either with a fixed string or by naming a resource module and a string id. The tests check when
 * the tip shows and hides, where it is placed, hit testing through the child, text measurement,
 * callback texts and the pixels of the short and extended views.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "guilib/controls/OXToolTipCtrl.h"
#include "platform/base/Clock.h"
#include "platform/user/Resources.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_tool_tip_ctrl_test {

namespace {

const UINT kStringId = 26999;  // no other module has it
// Text requests the owner has answered; SetUp resets it to 0.
int g_needTextCalls = 0;
// When set, the owner answers by naming this instance and kStringId instead of filling szText.
HINSTANCE g_answerInstance = nullptr;

// A resource module that resolves kStringId and no other id.
class TipStrings : public ResourceModule {
public:
    const char* FindString(UINT id) const override { return id == kStringId ? "From the module" : nullptr; }
};
TipStrings g_module;

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(lp);
        if (di->hdr.code == TTN_NEEDTEXT) {
            ++g_needTextCalls;
            if (g_answerInstance) {
                di->hinst = g_answerInstance;
                // The string id travels in place of a text pointer, the usual form for a resource
                // id.
                di->lpszText = (LPSTR)(UINT_PTR)kStringId;
            } else {
                std::strcpy(di->szText, "Asked");
            }
            return 0;
        }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

class ToolTipTest : public ::testing::Test {
protected:
    // The owner sits at 100,100 on the screen and the child at 50,40 in it, so child client point
    // 20,20 is screen point 170,160.
    void SetUp() override {
        RegisterTestWindowClass("TipOwner", OwnerProc, COLOR_BTNFACE);
        owner = CreateWindowEx(0, "TipOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        child = CreateWindowEx(0, "TipOwner", "", WS_CHILD | WS_VISIBLE, 50, 40, 100, 60, owner,
                               (HMENU)(UINT_PTR)77, nullptr, nullptr);
        edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 200, 150, 80, 20, owner, nullptr, nullptr,
                              nullptr);
        // The raw windows are wrapped so they can be passed to the tip; TearDown detaches the
        // wrappers before destroying the windows.
        ownerWnd.Attach(owner);
        childWnd.Attach(child);
        ASSERT_TRUE(tip.Create(&ownerWnd));
        g_needTextCalls = 0;
        g_answerInstance = nullptr;
    }
    void TearDown() override {
        tip.DestroyWindow();
        childWnd.Detach();
        ownerWnd.Detach();
        DestroyWindow(owner);
        Pump();
    }
    // The pointer moves to a screen point, and the owner relays the move.
    void MoveTo(int x, int y) {
        SetCursorPos(x, y);
        // Carries the current test-clock time and the screen point.
        MSG m{owner, WM_MOUSEMOVE, 0, 0, (DWORD)PlatformClockNow(), POINT{x, y}};
        tip.RelayEvent(&m);
    }
    void Relay(UINT message) {
        POINT pt;
        GetCursorPos(&pt);
        MSG m{owner, message, 0, 0, (DWORD)PlatformClockNow(), pt};
        tip.RelayEvent(&m);
    }
    void Wait(ULONGLONG ms) {
        clock.Advance(ms);
        Pump();
    }
    bool Shown() const { return IsWindowVisible(tip.GetSafeHwnd()) != FALSE; }
    RECT TipRect() const {
        RECT r;
        GetWindowRect(tip.GetSafeHwnd(), &r);
        return r;
    }

    DrivenClock clock;
    HWND owner = nullptr, child = nullptr, edit = nullptr;
    CWnd ownerWnd, childWnd;
    COXToolTipCtrl tip;
};

TEST_F(ToolTipTest, ShowsAfterTheDelayBelowThePointerAndGoesAfterTheDisplayTime) {
    RECT r{0, 0, 100, 60};
    ASSERT_TRUE(tip.AddTool(&childWnd, "Hello", &r, 5));
    MoveTo(170, 160);  // child client (20, 20)
    // 499 ms after the move the tip is still hidden; at 500 it shows.
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(1);
    ASSERT_TRUE(Shown());
    RECT t = TipRect();
    // Placed at the pointer's x and 20 below it: 160 + 20 = 180.
    EXPECT_EQ(t.left, 170);
    EXPECT_EQ(t.top, 180);
    // Still in the tool, yet gone after the display time.
    for (int tick = 1; tick < 10; ++tick) {
        Wait(500);
        ASSERT_TRUE(Shown()) << tick;
    }
    Wait(500);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, StaysPastTheDisplayTimeWhileThePointerIsOnTheTip) {
    RECT r{0, 0, 100, 60};
    tip.AddTool(&childWnd, "Hello", &r, 5);
    MoveTo(170, 160);
    Wait(500);
    ASSERT_TRUE(Shown());
    RECT t = TipRect();
    // The pointer now rests on the tip itself.
    SetCursorPos(t.left + 2, t.top + 2);
    for (int tick = 0; tick < 12; ++tick)
        Wait(500);
    EXPECT_TRUE(Shown());
    SetCursorPos(10, 10);
    Wait(500);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, KeysAndRightClicksHideTheTip) {
    RECT r{0, 0, 100, 60};
    tip.AddTool(&childWnd, "Hello", &r, 5);
    for (UINT message : {(UINT)WM_KEYDOWN, (UINT)WM_CHAR, (UINT)WM_RBUTTONDOWN, (UINT)WM_NCLBUTTONDOWN}) {
        SCOPED_TRACE(message);
        // Leaving the tool and coming back restarts the delay for each message.
        MoveTo(10, 10);
        MoveTo(170, 160);
        Wait(500);
        ASSERT_TRUE(Shown());
        Relay(message);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(ToolTipTest, ChildCoordinateToolsAreHitInOwnerCoordinates) {
    RECT r{10, 10, 30, 30};  // child client coordinates
    tip.AddTool(&childWnd, "Small", &r, 9);
    OXTOOLINFO ti{};
    // Owner point 65,55 is child point 15,15, inside 10..30; the rectangle reported back is
    // shifted by the child's 50,40 to 60,50.
    EXPECT_TRUE(tip.HitTest(&childWnd, POINT{65, 55}, &ti));
    EXPECT_EQ(ti.cbSize, sizeof(OXTOOLINFO));
    EXPECT_EQ(ti.uId, 9u);
    EXPECT_EQ(ti.rect.left, 60);
    EXPECT_EQ(ti.rect.top, 50);
    // Owner point 15,15 lies outside 60..80 by 50..70.
    EXPECT_FALSE(tip.HitTest(&childWnd, POINT{15, 15}));
    // Through the owner the test continues in the child.
    EXPECT_TRUE(tip.HitTest(&ownerWnd, POINT{65, 55}));
    EXPECT_EQ(tip.ToolFromPoint(POINT{65, 55}), tip.FindToolInfo(&childWnd, 9));
    // 55,45 is inside the child window but outside the tool's rectangle.
    EXPECT_EQ(tip.ToolFromPoint(POINT{55, 45}), nullptr);
    tip.RemoveTool(&childWnd, 9);
    EXPECT_EQ(tip.GetToolCount(), 0);
}

TEST_F(ToolTipTest, KeptOnTheMonitor) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The owner near the bottom right corner of the screen.
    SetWindowPos(owner, nullptr, screenW - 120, screenH - 90, 120, 90, SWP_NOZORDER);
    tip.AddTool(&ownerWnd, "A rather long text for a tip", nullptr, 1);
    MoveTo(screenW - 115, screenH - 5);  // clear of the child windows
    Wait(500);
    ASSERT_TRUE(Shown());
    RECT t = TipRect();
    // Pushed left so it ends at the screen's right edge, and placed above the owner window instead
    // of below the pointer.
    EXPECT_EQ(t.right, screenW);
    EXPECT_EQ(t.bottom, screenH - 90);  // directly above the tool window
}

TEST_F(ToolTipTest, ALineAfterAnEmptyLineSetsTheWidth) {
    // The width comes from the widest line, here the last one after the empty line.
    RECT narrow = tip.CalcTextRect("ab\n\nab", 0);
    RECT wide = tip.CalcTextRect("ab\n\na much longer last line", 0);
    EXPECT_GT(wide.right - wide.left, narrow.right - narrow.left + 50);
    // Three lines high either way: nothing wrapped.
    EXPECT_EQ(wide.bottom - wide.top, narrow.bottom - narrow.top);
    // A maximum width wraps: narrower than the one line, and higher.
    RECT line = tip.CalcTextRect("several words in a row", 0);
    RECT fixed = tip.CalcTextRect("several words in a row", 40);
    // Wrapped to the maximum width of 40, give or take a few pixels.
    EXPECT_LE(fixed.right - fixed.left, 40 + 2 + 3);
    EXPECT_GT(fixed.bottom - fixed.top, line.bottom - line.top);
}

TEST_F(ToolTipTest, CallbackTextsComeFromTheOwnerOrFromTheInstanceItNames) {
    tip.AddTool(&childWnd, LPSTR_TEXTCALLBACK, nullptr, 3);
    COXToolTipInfo* info = tip.FindToolInfo(&childWnd, 3);
    ASSERT_NE(info, nullptr);
    // With no instance named, the owner fills the text buffer.
    EXPECT_EQ(std::string(tip.GetTipText(info)), "Asked");
    AddResourceModule(&g_module);
    g_answerInstance = reinterpret_cast<HINSTANCE>(&g_module);
    EXPECT_EQ(std::string(tip.GetTipText(info)), "From the module");
    RemoveResourceModule(&g_module);
    // With the module removed, the id no longer resolves and the text comes back empty.
    EXPECT_EQ(std::string(tip.GetTipText(info)), "");
    // Each GetTipText call asked the owner again: three calls, three requests.
    EXPECT_EQ(g_needTextCalls, 3);
}

// Where the marking triangle lies, from the tip's own font.
struct Triangle {
    // blanks is the width of two spaces, a half the average character width, d the larger of
    // descent and leading, h the height of two spaces rounded down to even.
    int blanks, a, d, h;
};
Triangle Measure(HWND tipWnd) {
    HDC dc = GetDC(nullptr);
    // The tip's own font goes into a screen DC so the metrics match what the tip draws.
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)SendMessage(tipWnd, WM_GETFONT, 0, 0));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE s{};
    GetTextExtentPoint32(dc, "  ", 2, &s);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return Triangle{(int)s.cx, (int)tm.tmAveCharWidth / 2,
                    std::max((int)tm.tmDescent, (int)(tm.tmInternalLeading + tm.tmExternalLeading)),
                    (int)s.cy & ~1};
}

TEST_F(ToolTipTest, ClicksSwitchBetweenTheShortAndTheLongPartAndKeepTheFocus) {
    // Focus starts in the edit control and has to stay there through the clicks on the tip.
    SetFocus(edit);
    RECT r{0, 0, 100, 60};
    // The \r splits the text into the short part shown first and the long part shown once
    // extended.
    tip.AddTool(&childWnd, "Short\rThe long part", &r, 5);
    MoveTo(170, 160);
    Wait(500);
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(tip.IsExtended());
    Pump();
    HWND tw = tip.GetSafeHwnd();
    PixelProbe px(tw);
    Triangle tr = Measure(tw);
    const int top = 2;
    RECT c;
    GetClientRect(tw, &c);
    WriteScreenshot(tw, "ToolTipShort");
    {
        // Short: the vertical edge on the left of the blanks, the point at the right margin.
        int right = c.right - 3, edge = right - tr.blanks + tr.a;
        EXPECT_EQ(px.At(edge, top + tr.h / 2), RGB(0, 0, 0));
        EXPECT_EQ(px.At(edge + 1, top + tr.d + 1), RGB(0, 0, 0));
        EXPECT_NE(px.At(right - 1, top + tr.d + 1), RGB(0, 0, 0));
        EXPECT_EQ(px.At(0, 0), RGB(0, 0, 0));  // the frame
        EXPECT_EQ(px.At(c.right - 2, c.bottom - 2), GetSysColor(COLOR_INFOBK));
    }
    RECT before = TipRect();
    SimulateClick(tw, 3, 3);
    Pump();
    ASSERT_TRUE(Shown());
    EXPECT_TRUE(tip.IsExtended());
    EXPECT_EQ(GetFocus(), edit);
    // Extending keeps the tip's top-left corner where it was.
    EXPECT_EQ(TipRect().left, before.left);
    EXPECT_EQ(TipRect().top, before.top);
    GetClientRect(tw, &c);
    WriteScreenshot(tw, "ToolTipLong");
    {
        // In the long view the triangle is mirrored at the left: its edge is at 2 + blanks - a.
        int left = 2, edge = left + tr.blanks - tr.a;
        EXPECT_EQ(px.At(edge, top + tr.h / 2), RGB(0, 0, 0));
        EXPECT_EQ(px.At(edge - 1, top + tr.d + 1), RGB(0, 0, 0));
        EXPECT_NE(px.At(left, top + tr.d + 1), RGB(0, 0, 0));
    }
    SimulateClick(tw, 3, 3);
    Pump();
    // A second click returns to the short part, and focus still stays in the edit control.
    EXPECT_FALSE(tip.IsExtended());
    EXPECT_EQ(GetFocus(), edit);
}

}  // namespace

}  // namespace ox_tool_tip_ctrl_test
