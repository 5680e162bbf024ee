// A shown 1000 x 700 docking MDI frame as the application's main window, with a temporary registry, for
// the tests of bars and children docked in it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "guilib/frame/OXFrameWndDock.h"
#include "platform/base/Profile.h"
#include "platform/framework/app/WinThread.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

// A user's drag with the left button: pressed at `from`, moved through `path` and released at its last
// point (screen). All of it is queued before the press is handled, as input that arrives faster than a
// modal drag takes the capture: the moves and the release go to the windows under the pointer, with the
// non-client codes of captions and borders.
inline void UserDrag(POINT from, const std::vector<POINT>& path) {
    PostMouseInput(WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (const POINT& p : path)
        PostMouseInput(WM_MOUSEMOVE, p, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, path.empty() ? from : path.back(), 0);
    Pump();
}
// `steps` points on the straight way from `from` to `to`, the last one `to`.
inline std::vector<POINT> Way(POINT from, POINT to, int steps = 6) {
    std::vector<POINT> path;
    for (int i = 1; i <= steps; ++i)
        path.push_back(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    return path;
}

class DockFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxGetProfile().SetRegistryKey("Test");
        AfxGetProfile().SetProfileName("DockApp");
        frame = new COXMDIFrameWndSizeDock;
        ASSERT_TRUE(frame->Create(nullptr, "Dock", WS_OVERLAPPEDWINDOW, RECT{0, 0, 1000, 700}));
        app.m_pMainWnd = frame;
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
        Pump();
        AfxGetProfile().SetRegistryKey("");
    }

    TempRegistry registry;
    CWinApp app{"DockApp"};
    COXMDIFrameWndSizeDock* frame = nullptr;
};
