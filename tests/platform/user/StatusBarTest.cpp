/*
 * Checks the status bar control and a few window-manager services that sit beside it in this file:
 * lock keys, system parameters with the single monitor, and LockWindowUpdate. The fixture's parent
 * procedure records each WM_DRAWITEM into the fixture's drawn vector through g_drawn, and each
 * WM_SYSCOMMAND through g_sysCommands while a test sets it, so the tests can read what the bar
 * asked of its parent. Each status bar test gets a fresh 400 by 200 parent whose bar starts with
 * the window text "Ready" and is created with zero size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/StatusBar.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace status_bar_test {

namespace {
// What the parent was asked to draw: the part, its owner-drawn data and the rectangle in the bar's
// client coordinates.
struct Drawn {
    UINT part;
    ULONG_PTR data;
    RECT rc;
};
std::vector<Drawn>* g_drawn = nullptr;

std::vector<WPARAM>* g_sysCommands = nullptr;

LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The command is recorded and swallowed, so DefWindowProc never acts on the grip's size
    // request during the test.
    if (msg == WM_SYSCOMMAND && g_sysCommands) {
        g_sysCommands->push_back(wp);
        return 0;
    }
    if (msg == WM_DRAWITEM && g_drawn) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        g_drawn->push_back(Drawn{dis->itemID, dis->itemData, dis->rcItem});
        // The drawn part is filled with the highlight colour so the test can find it by its
        // pixels.
        FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        return TRUE;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("StatusBarTestParent", ParentProc, COLOR_WINDOW);
        g_drawn = &drawn;
        top = CreateWindowEx(0, "StatusBarTestParent", "sb", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                             nullptr, nullptr, nullptr);
        // The bar is given zero size; the test checks that it places itself along the parent's
        // bottom edge.
        bar = CreateWindowEx(0, STATUSCLASSNAME, "Ready", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, top,
                             (HMENU)59393, nullptr, nullptr);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(top);
        Pump();
        g_drawn = nullptr;
    }
    std::string Text(int part) {
        // Preset to "?" so a part whose text is never written shows as "?" rather than an empty
        // string.
        char buf[256] = "?";
        SendMessage(bar, SB_GETTEXT, part, (LPARAM)buf);
        return buf;
    }
    RECT Part(int i) {
        // All -1, so a part the bar refuses to report is told apart from a real rectangle.
        RECT r{-1, -1, -1, -1};
        SendMessage(bar, SB_GETRECT, i, (LPARAM)&r);
        return r;
    }

    std::vector<Drawn> drawn;
    HWND top = nullptr, bar = nullptr;
};

TEST_F(StatusBarTest, SitsAlongTheParentsBottomAndFollowsItsSize) {
    RECT rc;
    GetWindowRect(bar, &rc);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 200);
    // The bar's height is kept here so the test can check that resizing the parent changes only
    // the bar's width and place.
    int height = rc.bottom - rc.top;
    EXPECT_GE(height, 18);
    EXPECT_EQ(Text(0), "Ready");  // the window text is the first part's

    MoveWindow(top, 0, 0, 300, 150, TRUE);
    SendMessage(bar, WM_SIZE, 0, 0);  // as the parent forwards its own
    GetWindowRect(bar, &rc);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 150);
    EXPECT_EQ(rc.bottom - rc.top, height);
    // The grip corner answers as the bottom-right sizing border.
    POINT corner{rc.right - 3, rc.bottom - 3};
    ClientToScreen(top, &corner);
    EXPECT_EQ(SendMessage(bar, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
}

// A press on the grip sizes the bar's parent from its bottom-right corner; the bar itself keeps its place.
TEST_F(StatusBarTest, APressOnTheGripSizesTheParent) {
    RECT before;
    GetWindowRect(bar, &before);
    POINT corner{before.right - 3, before.bottom - 3};
    std::vector<WPARAM> commands;
    g_sysCommands = &commands;
    // The corner point is already in screen coordinates, as the window rectangle was. The bar
    // answers with SC_SIZE from the bottom-right, and since the parent swallows it, the bar's
    // rectangle stays equal.
    SendMessage(bar, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(corner.x, corner.y));
    g_sysCommands = nullptr;
    EXPECT_EQ(commands, std::vector<WPARAM>{SC_SIZE | WMSZ_BOTTOMRIGHT});
    RECT after;
    GetWindowRect(bar, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(StatusBarTest, PartsHoldTextsTypesAndOwnerDrawnData) {
    // Each entry is a part's right edge; -1 makes the last part run to the bar's right edge.
    int rights[] = {100, 160, -1};
    ASSERT_TRUE(SendMessage(bar, SB_SETPARTS, 3, (LPARAM)rights));
    int back[3] = {};
    EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 3, (LPARAM)back), 3);
    EXPECT_EQ(back[2], -1);
    SendMessage(bar, SB_SETTEXT, 0, (LPARAM) "Ready");
    SendMessage(bar, SB_SETTEXT, 1 | SBT_POPOUT, (LPARAM) "CAP");
    SendMessage(bar, SB_SETTEXT, 2 | SBT_OWNERDRAW, (LPARAM)0x1234);
    EXPECT_EQ(Text(0), "Ready");
    // The low word holds the text length, 3 for "CAP", and the high word the type the text was set
    // with.
    EXPECT_EQ(SendMessage(bar, SB_GETTEXTLENGTH, 1, 0), MAKELONG(3, SBT_POPOUT));
    // For an owner-drawn part, SB_GETTEXT answers with the data stored for it instead of copying
    // text.
    EXPECT_EQ(SendMessage(bar, SB_GETTEXT, 2, 0), 0x1234);
    EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 5, (LPARAM) "none"));

    int borders[3];
    SendMessage(bar, SB_GETBORDERS, 0, (LPARAM)borders);
    EXPECT_EQ(Part(0).left, borders[0]);
    EXPECT_EQ(Part(0).right, 100);
    // The second part starts after the first one's right edge at 100 plus the gap between parts,
    // borders[2]; borders[0] is the space before the first part.
    EXPECT_EQ(Part(1).left, 100 + borders[2]);
    RECT client;
    GetClientRect(bar, &client);
    EXPECT_EQ(Part(2).right, client.right);

    // Only the owner-drawn part is drawn by the parent, so one WM_DRAWITEM is expected, for part 2
    // with its 0x1234.
    UpdateWindow(top);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].part, 2u);
    EXPECT_EQ(drawn[0].data, 0x1234u);
    RECT r = drawn[0].rc;
    EXPECT_EQ(GetWindowPixel(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
    // The sunken part's edge: shadow on its top line.
    EXPECT_EQ(GetWindowPixel(bar, 50, Part(0).top), GetSysColor(COLOR_3DSHADOW));

    // Simple mode shows one part over the whole bar and keeps the others for later.
    SendMessage(bar, SB_SIMPLE, TRUE, 0);
    SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, (LPARAM) "Menu prompt");
    EXPECT_TRUE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(Part(0).right, client.right);
    EXPECT_EQ(Text(SB_SIMPLEID), "Menu prompt");
    SendMessage(bar, SB_SIMPLE, FALSE, 0);
    EXPECT_EQ(Text(1), "CAP");
}

// A pass shows its counts at every step: a text shown again repaints nothing, a new one its own part.
TEST_F(StatusBarTest, ANewTextRepaintsItsPartOnlyAndTheSameTextNothing) {
    int rights[] = {100, 200, -1};
    SendMessage(bar, SB_SETPARTS, 3, (LPARAM)rights);
    SendMessage(bar, SB_SETTEXT, 1, (LPARAM)" Records: 1");
    Pump();
    RECT dirty;
    SendMessage(bar, SB_SETPARTS, 3, (LPARAM)rights);
    SendMessage(bar, SB_SETTEXT, 1, (LPARAM)" Records: 1");
    EXPECT_FALSE(GetUpdateRect(bar, &dirty, FALSE));
    SendMessage(bar, SB_SETTEXT, 1, (LPARAM)" Records: 2");
    ASSERT_TRUE(GetUpdateRect(bar, &dirty, FALSE));
    RECT part = Part(1);
    EXPECT_EQ(dirty.left, part.left);
    EXPECT_EQ(dirty.right, part.right);
    Pump();
    EXPECT_EQ(Text(1), " Records: 2");
}

// Caps Lock is first forced off, so each simulated press must flip bit 0 of the key state, to on
// and back to off.
TEST(LockKeys, EachPressOfALockKeyFlipsItsToggledState) {
    HWND w = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetFocus(w);
    SetKeyToggleForTest(VK_CAPITAL, FALSE);
    SimulateKey(VK_CAPITAL);
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
    BYTE keys[256];
    GetKeyboardState(keys);
    // 1 means toggled with the high bit, key down, clear: the key was pressed and released.
    EXPECT_EQ(keys[VK_CAPITAL], 1);  // toggled, not down
    SimulateKey(VK_CAPITAL);
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
    DestroyWindow(w);
}

TEST(SystemParameters, ClassicMetricsTheWorkAreaAndTheOneMonitor) {
    NONCLIENTMETRICS ncm{};
    // Without cbSize the call fails and fills nothing.
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));  // no size given
    ncm.cbSize = sizeof ncm;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
    EXPECT_EQ(std::string(ncm.lfMenuFont.lfFaceName), "Tahoma");
    EXPECT_EQ(ncm.lfMenuFont.lfHeight, -11);
    EXPECT_EQ(ncm.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));

    // One rectangle lies on the screen and one far off its top-left; the null default separates
    // the two, and the nearest default maps the off-screen one to the same, only monitor.
    RECT on{10, 10, 50, 50}, off{-500, -500, -400, -400};
    HMONITOR m = MonitorFromRect(&on, MONITOR_DEFAULTTONULL);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&off, MONITOR_DEFAULTTONEAREST), m);
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(m, &mi));
    EXPECT_EQ(mi.dwFlags, (DWORD)MONITORINFOF_PRIMARY);
    // The monitor's work area and SPI_GETWORKAREA must agree.
    EXPECT_TRUE(EqualRect(&mi.rcWork, &work));
}

TEST(LockWindowUpdate, OneWindowAtATime) {
    HWND a = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(LockWindowUpdate(a));
    // While a lock is held another window cannot take it; unlocking with nullptr frees it for the
    // next.
    EXPECT_FALSE(LockWindowUpdate(b));
    EXPECT_EQ(GetLockedWindow(), a);
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    EXPECT_TRUE(LockWindowUpdate(b));
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    DestroyWindow(a);
    DestroyWindow(b);
}

// Counts WM_PAINT in every window of the LockPaintTest class, top and child together.
int g_paints = 0;
LRESULT CountPaints(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT)
        ++g_paints;
    return DefWindowProc(h, m, w, l);
}

TEST(LockWindowUpdate, HoldsPaintingOfTheWindowAndItsChildrenUntilUnlocked) {
    RegisterTestWindowClass("LockPaintTest", CountPaints, COLOR_WINDOW);
    HWND top = CreateWindowEx(0, "LockPaintTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 60, nullptr, nullptr,
                              nullptr, nullptr);
    HWND child = CreateWindowEx(0, "LockPaintTest", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, top, nullptr,
                                nullptr, nullptr);
    Pump();
    // Reset after the first Pump has painted both windows, so only paints that come after the lock
    // are counted.
    g_paints = 0;
    ASSERT_TRUE(LockWindowUpdate(top));
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(top, nullptr, TRUE);
    Pump();
    // Even a direct UpdateWindow paints nothing while top is locked.
    UpdateWindow(top);
    EXPECT_EQ(g_paints, 0);
    // Unlocked: the window and its children are painted again.
    EXPECT_TRUE(LockWindowUpdate(nullptr));
    Pump();
    // One paint for top and one for its child, both held back by the lock and done after it is
    // released.
    EXPECT_EQ(g_paints, 2);
    DestroyWindow(top);
}
}  // namespace

}  // namespace status_bar_test
