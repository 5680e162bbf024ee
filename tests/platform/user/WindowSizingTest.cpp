// Window sizing as Windows has it: a menu in AdjustWindowRectEx, the tracking and small-caption metrics,
// WM_GETMINMAXINFO arriving filled with the defaults, and the size box between two scroll bars.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/User.h"
#include "tests/support/Gui.h"

namespace {
std::vector<MINMAXINFO> g_asked;

LRESULT RecordMinMax(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETMINMAXINFO)
        g_asked.push_back(*reinterpret_cast<MINMAXINFO*>(lp));
    return DefWindowProc(h, msg, wp, lp);
}

RECT WorkArea() {
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
}  // namespace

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
    EXPECT_EQ(GetSystemMetrics(SM_CYMINTRACK), GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_GT(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GT(GetSystemMetrics(SM_CYMAXTRACK), GetSystemMetrics(SM_CYSCREEN));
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
    POINT corner{client.right + 3, client.bottom + 3};
    ClientToScreen(w, &corner);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTGROWBOX);
    POINT onBar{client.right + 3, client.bottom / 2};
    ClientToScreen(w, &onBar);
    EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTVSCROLL);
    DestroyWindow(w);
}
