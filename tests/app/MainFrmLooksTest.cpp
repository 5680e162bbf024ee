// Veltrin's frame in each look with its File popup open, as a user sees it: the frame, the open
// menu-bar item's window and the popup composed from the screen, written as PNG and checked at pixels
// computed from the bar's button and the popup's items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/base/MessageBox.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/user/DesktopDC.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

namespace main_frame_looks_test {

const ResourceModule* const kModules[] = {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(),
                                          &VeltrinPadResources()};

HWND OpenPopupWindow() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND h, LPARAM out) -> BOOL {
            char name[16] = {};
            GetClassName(h, name, sizeof name);
            if (std::string(name) != WC_MENU || !IsWindowVisible(h))
                return TRUE;
            *reinterpret_cast<HWND*>(out) = h;
            return FALSE;
        },
        (LPARAM)&found);
    return found;
}

// The rows of the popup that show item `index` (screen coordinates), found by hit-testing the popup
// down its middle; its right edge is found along the first of those rows.
RECT ItemRect(HMENU menu, const RECT& popup, int index) {
    RECT r{0, 0, 0, 0};
    int x = (popup.left + popup.right) / 2;
    for (int y = popup.top; y < popup.bottom; ++y) {
        if (MenuItemFromPoint(nullptr, menu, POINT{x, y}) != index)
            continue;
        if (r.bottom == 0)
            r.top = y;
        r.bottom = y + 1;
    }
    r.left = r.right = x;
    while (r.left > popup.left && MenuItemFromPoint(nullptr, menu, POINT{r.left - 1, r.top}) == index)
        --r.left;
    while (r.right < popup.right && MenuItemFromPoint(nullptr, menu, POINT{r.right, r.top}) == index)
        ++r.right;
    return r;
}

// The first item of the popup whose state has `flag`, or -1.
int ItemWith(HMENU menu, UINT flag) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuState(menu, (UINT)i, MF_BYPOSITION) & flag)
            return i;
    return -1;
}

// Steps run while the popup's loop idles (WM_ENTERIDLE to its owner, the frame), one per idle time.
std::vector<std::function<void()>> g_idleSteps;
size_t g_nextStep = 0;
WNDPROC g_frameProc = nullptr;
LRESULT IdleStepsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE && g_nextStep < g_idleSteps.size())
        g_idleSteps[g_nextStep++]();
    return CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

// What the steps inside the popup's loop saw.
struct Seen {
    RECT button{}, popup{}, selected{}, separator{};
    COLORREF buttonEdgeLeft = 0, buttonEdgeRight = 0, selectedFill = 0;
    bool buttonText = false, separatorLine = false;
    int hot = -1;
    UINT hotState = 0;
    std::string shot;
};

class MainFrameLooks : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        for (const ResourceModule* m : kModules)
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.LoadStdProfileSettings(4);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        m_previousEnd = g_endVeltrinProcess;
        g_endVeltrinProcess = [](int) {};
        ASSERT_TRUE(app.SetCurrentSkin(GetParam()));
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->SetWindowPos(nullptr, 10, 10, 640, 440, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        Pump();
    }
    void TearDown() override {
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_endVeltrinProcess = m_previousEnd;
        for (const ResourceModule* m : kModules)
            RemoveResourceModule(m);
    }

    TempRegistry registry;
    COXSkinnedApp app;
    MessageBoxRecorder boxes;
    CMainFrame* frame = nullptr;
    std::function<void(int)> m_previousEnd;
};

TEST_P(MainFrameLooks, FilePopupShowsThePressedButtonTheSelectedItemAndAnEtchedSeparator) {
    COXMenuBar& bar = frame->GetMenuBar();
    HMENU file = GetSubMenu(bar.GetMenuHandle(), 0);
    ASSERT_TRUE(file);
    const std::string look = GetParam();
    Seen seen;
    // In the loop, once an item is selected: the screen as a user sees it.
    auto inspect = [&] {
        HWND popup = OpenPopupWindow();
        ASSERT_TRUE(popup) << "no popup open";
        UpdateWindow(bar.m_hWnd);
        bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&seen.button);
        MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&seen.button), 2);
        GetWindowRect(popup, &seen.popup);
        seen.hot = ItemWith(file, MF_HILITE);
        seen.hotState = GetMenuState(file, (UINT)seen.hot, MF_BYPOSITION);
        seen.selected = ItemRect(file, seen.popup, seen.hot);
        seen.separator = ItemRect(file, seen.popup, ItemWith(file, MF_SEPARATOR));
        HDC screen = user::CreateDesktopSnapshotDC();
        ASSERT_TRUE(screen);
        const RECT& b = seen.button;
        const int mid = (b.top + b.bottom) / 2;
        seen.buttonEdgeLeft = GetPixel(screen, b.left, mid);
        seen.buttonEdgeRight = GetPixel(screen, b.right - 1, mid);
        // Text: ink well apart from the face the button shows inside its edges.
        const COLORREF face = GetPixel(screen, b.left + 3, b.top + 3);
        auto distance = [](COLORREF a, COLORREF c) {
            return std::abs(GetRValue(a) - GetRValue(c)) + std::abs(GetGValue(a) - GetGValue(c)) +
                   std::abs(GetBValue(a) - GetBValue(c));
        };
        for (int y = b.top + 3; y < b.bottom - 3 && !seen.buttonText; ++y)
            for (int x = b.left + 3; x < b.right - 3 && !seen.buttonText; ++x)
                seen.buttonText = distance(GetPixel(screen, x, y), face) > 150;
        seen.selectedFill = GetPixel(screen, seen.selected.right - 5, seen.selected.top + 2);
        // The separator's line: a shadow row (with a highlight row under it in Classic).
        auto* xp = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
        const int x = seen.separator.right - 8;
        for (int y = seen.separator.top; y < seen.separator.bottom && !seen.separatorLine; ++y) {
            COLORREF c = GetPixel(screen, x, y);
            seen.separatorLine = xp ? c == xp->GetLightShadowColor()
                                    : c == GetSysColor(COLOR_BTNSHADOW) &&
                                          GetPixel(screen, x, y + 1) == GetSysColor(COLOR_BTNHIGHLIGHT);
        }
        RECT frameRect{};
        GetWindowRect(frame->m_hWnd, &frameRect);
        seen.shot = WriteScreenAreaShot(screen, frameRect, SpacesToUnderscores("VeltrinFilePopup_" + look));
        DeleteDC(screen);
    };
    // Down moves onto grayed items too: on until an item that can be chosen is selected.
    auto pastGrayed = [&] {
        int hot = ItemWith(file, MF_HILITE);
        if (hot >= 0 && (GetMenuState(file, (UINT)hot, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
            SimulateKey(VK_DOWN);
        else
            PostMessage(frame->m_hWnd, WM_NULL, 0, 0);
    };
    g_idleSteps.assign(16, pastGrayed);
    g_idleSteps.front() = [] { SimulateKey(VK_DOWN); };
    g_idleSteps.push_back([&] {
        inspect();
        EndMenu();
    });
    g_nextStep = 0;
    g_frameProc = (WNDPROC)SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)IdleStepsProc);
    bar.TrackMenu(0);
    SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_frameProc);
    g_idleSteps.clear();

    EXPECT_FALSE(seen.shot.empty()) << "no picture written";
    EXPECT_TRUE(seen.buttonText) << "the open File button shows no text";
    ASSERT_GT(seen.selected.bottom, seen.selected.top) << "no item selected";
    ASSERT_GT(seen.separator.bottom, seen.separator.top) << "no separator shown";
    EXPECT_TRUE(seen.separatorLine);
    if (look == "Classic") {
        // Pressed in: dark on the left, light on the right; the selection in the highlight colour.
        EXPECT_EQ(seen.buttonEdgeLeft, GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(seen.buttonEdgeRight, GetSysColor(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(seen.selectedFill, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        // Outlined on both sides by the open item's window; the selection in the look's hot colour.
        auto* xp = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
        ASSERT_TRUE(xp);
        EXPECT_EQ(seen.buttonEdgeLeft, GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(seen.buttonEdgeRight, GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(seen.selectedFill, xp->GetHotItemColor()) << "item " << seen.hot << " state " << seen.hotState;
    }
}

// The tool bars and the docked bars in the look: the tool bar's face (flat in Classic, the look's bar
// colour in Office XP, a gradient from top to bottom in Office 2003), and each docked bar's title in its
// caption, long enough to be read (across the tree's caption, up the pad's turned one).
TEST_P(MainFrameLooks, ToolbarsAndDockedBarsShowTheLook) {
    const std::string look = GetParam();
    RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    HDC screen = user::CreateDesktopSnapshotDC();
    ASSERT_TRUE(screen);
    RECT frameRect{};
    GetWindowRect(frame->m_hWnd, &frameRect);
    EXPECT_FALSE(WriteScreenAreaShot(screen, frameRect, SpacesToUnderscores("VeltrinBars_" + look)).empty());

    // The tool bar's face, at its right end (past the last button).
    RECT tool{};
    GetWindowRect(frame->GetToolBar().m_hWnd, &tool);
    const COLORREF top = GetPixel(screen, tool.right - 3, tool.top + 1),
                   bottom = GetPixel(screen, tool.right - 3, tool.bottom - 3);
    auto* xp = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    auto brightness = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    if (look == "Classic") {
        EXPECT_EQ(top, GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(bottom, GetSysColor(COLOR_BTNFACE));
    } else if (look == "Office XP") {
        ASSERT_TRUE(xp);
        EXPECT_EQ(top, xp->GetBarBackgroundColor());
        EXPECT_EQ(bottom, xp->GetBarBackgroundColor());
    } else {
        EXPECT_GT(brightness(top), brightness(bottom) + 30) << "no gradient from light to dark";
    }

    // A caption's title: the ink (pixels well apart from the caption's own colour at `blank`) along it.
    auto inkSpan = [&](const RECT& strip, POINT blank, bool down) {
        const COLORREF face = GetPixel(screen, blank.x, blank.y);
        auto distance = [](COLORREF a, COLORREF c) {
            return std::abs(GetRValue(a) - GetRValue(c)) + std::abs(GetGValue(a) - GetGValue(c)) +
                   std::abs(GetBValue(a) - GetBValue(c));
        };
        int first = -1, last = -1;
        const int from = down ? strip.top : strip.left, to = down ? strip.bottom : strip.right;
        for (int k = from; k < to; ++k) {
            bool ink = false;
            for (int a = down ? strip.left : strip.top; a < (down ? strip.right : strip.bottom) && !ink; ++a)
                ink = distance(down ? GetPixel(screen, a, k) : GetPixel(screen, k, a), face) > 120;
            if (ink) {
                first = first < 0 ? k : first;
                last = k;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    CControlBar* tree = frame->GetControlBar(ID_VIEW_TREEBAR);
    CControlBar* pad = frame->GetControlBar(ID_VIEW_PADBAR);
    ASSERT_TRUE(tree && pad);
    RECT t{}, p{};
    GetWindowRect(tree->m_hWnd, &t);
    GetWindowRect(pad->m_hWnd, &p);
    // The tree's caption runs across its top, its title from the left; the pad's runs up its left side,
    // its title from the bottom; the buttons are clear of both strips.
    const int treeTitle = inkSpan(RECT{t.left + 8, t.top + 4, t.right - 40, t.top + 20}, POINT{t.right - 44, t.top + 6}, false);
    const int padTitle = inkSpan(RECT{p.left + 4, p.top + 40, p.left + 22, p.bottom - 4}, POINT{p.left + 20, p.top + 42}, true);
    EXPECT_GE(treeTitle, 60) << "the tree bar's title";
    EXPECT_GE(padTitle, 45) << "the pad bar's turned title";
    DeleteDC(screen);
}

// Shift+F10 with the frame itself focused: the bars' context menu opens in the documents' area, below the
// bars, not over the menu bar.
TEST_P(MainFrameLooks, TheKeyboardContextMenuOfTheFrameOpensBelowItsBars) {
    RECT popup{}, bars{};
    GetWindowRect(frame->GetMenuBar().m_hWnd, &bars);
    RECT tools{};
    GetWindowRect(frame->GetToolBar().m_hWnd, &tools);
    bars.bottom = std::max(bars.bottom, tools.bottom);
    g_idleSteps = {[&] {
        if (HWND open = OpenPopupWindow())
            GetWindowRect(open, &popup);
        EndMenu();
    }};
    g_nextStep = 0;
    g_frameProc = (WNDPROC)SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)IdleStepsProc);
    frame->SendMessage(WM_CONTEXTMENU, (WPARAM)frame->m_hWnd, (LPARAM)-1);
    SetWindowLongPtr(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)g_frameProc);
    g_idleSteps.clear();
    ASSERT_GT(popup.bottom, popup.top) << "no context menu opened";
    EXPECT_GE(popup.top, bars.bottom);
}

INSTANTIATE_TEST_SUITE_P(Looks, MainFrameLooks, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const auto& info) { return SpacesToUnderscores(info.param); });

}  // namespace main_frame_looks_test
