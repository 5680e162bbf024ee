// The menu-bar host: the frame's menu moves into the bar, keys reach the bar through the thread's
// keyboard hook, and the hooks live as long as a host does.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "guilib/frame/OXMenuBarHost.h"
#include "platform/base/Profile.h"
#include "platform/user/Menu.h"
#include "platform/user/Resources.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_menu_bar_host_test {

namespace {
const MenuTemplate kMenu{700,
                         {{"&File", 0, MF_POPUP, {{"&New", 100, 0, {}}}},
                          {"&Edit", 0, MF_POPUP, {{"&Undo", 101, 0, {}}}},
                          {"&Help", 0, MF_POPUP, {{"&About", 102, 0, {}}}}}};

class Resources : public ResourceModule {
public:
    const MenuTemplate* FindMenu(UINT id) const override { return id == 700 ? &kMenu : nullptr; }
};

// Steps a test runs whenever input is waited for: in a popup's loop (WM_ENTERIDLE) or in the test's own.
std::deque<std::function<void()>> g_steps;
void RunNextStep() {
    auto step = std::move(g_steps.front());
    g_steps.pop_front();
    step();
}
// Runs the steps as input is waited for (at most `rounds` times), then drops any left.
void RunSteps(int rounds = 100) {
    for (int i = 0; i < rounds && !g_steps.empty(); ++i) {
        Pump();
        if (!g_steps.empty())
            RunNextStep();
    }
    Pump();
    g_steps.clear();
}
// Alt+F as the desktop types it: Alt down, F down (its character), F up, Alt up.
void PostAltF() {
    PostKeyInput(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
    PostKeyInput(WM_SYSKEYDOWN, 'F', 0x20210001);
    PostTextInput("f", true, false);
    PostKeyInput(WM_SYSKEYUP, 'F', (LPARAM)0xE0210001);
    PostKeyInput(WM_KEYUP, VK_MENU, (LPARAM)0xC0380001);
}

// Whether the bar was still being customised as its frame's window went.
int g_customizingAtEnd = -1;

class CHostFrame : public COXMenuBarHost<CFrameWnd> {
public:
    std::vector<UINT> commands;
    int layouts = 0;

    void RecalcLayout(BOOL notify = TRUE) override {
        ++layouts;
        COXMenuBarHost<CFrameWnd>::RecalcLayout(notify);
    }

    // "New" and "Undo" have handlers: their items are enabled.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if ((id == 100 || id == 101) && code == (int)CN_UPDATE_COMMAND_UI && extra) {
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
            return TRUE;
        }
        return COXMenuBarHost<CFrameWnd>::OnCmdMsg(id, code, extra, info);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERIDLE) {
            // With no step left a popup ends, so a test never hangs.
            if (g_steps.empty()) {
                ::EndMenu();
            } else {
                RunNextStep();
                ::PostMessage(this->m_hWnd, WM_NULL, 0, 0);
            }
            return 0;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == 0)
            commands.push_back(LOWORD(wParam));
        if (message == WM_NCDESTROY)
            g_customizingAtEnd = GetMenuBar().IsInCustomizeMode() || GetMenuBar().GetCustomizeOwner();
        return COXMenuBarHost<CFrameWnd>::WindowProc(message, wParam, lParam);
    }
};

class MenuBarHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&resources);
        AfxGetProfile().SetRegistryKey("Tests");
        AfxGetProfile().SetProfileName("Host");
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        RemoveResourceModule(&resources);
    }
    CHostFrame* Make(bool withMenu) {
        auto* frame = new CHostFrame;
        EXPECT_TRUE(frame->Create(nullptr, "Host", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 300}, nullptr,
                                  withMenu ? MAKEINTRESOURCE(700) : nullptr));
        return frame;
    }

    // A frame with its menu, shown and active, as a user meets it.
    CHostFrame* MakeActive() {
        CHostFrame* frame = Make(true);
        frame->ShowWindow(SW_SHOW);
        ::SetActiveWindow(frame->m_hWnd);
        ::UpdateWindow(frame->m_hWnd);
        Pump();
        return frame;
    }

    TempRegistry registry;
    Resources resources;
    CWinApp app{"HostApp"};
};
}  // namespace

TEST_F(MenuBarHostTest, TheFramesMenuMovesIntoTheBar) {
    CHostFrame* frame = Make(true);
    EXPECT_EQ(app.m_pMainWnd, frame);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    COXMenuBar& bar = frame->GetMenuBar();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(bar.GetMenuHandle(), frame->GetSavedMenu());
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 3);
    ASSERT_TRUE(frame->GetMenu());
    EXPECT_EQ(frame->GetMenu()->m_hMenu, bar.GetMenuHandle());
    EXPECT_EQ(COXMenuBarHostBase::FindHost(frame->m_hWnd), frame);
    EXPECT_TRUE(COXMenuBarHostBase::HooksInstalled());

    // A menu-changed message from the organizer marks the bar's menu for saving.
    SendMessage(frame->m_hWnd, WM_OX_RECENTLY_USED_CHANGED, 0, 0);
    HMENU menu = bar.GetMenuHandle();
    // Closed while it is customised: the bar leaves customisation with it.
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Static", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    bar.SetCustomizeMode(TRUE, &owner);
    g_customizingAtEnd = -1;
    frame->DestroyWindow();
    EXPECT_EQ(g_customizingAtEnd, 0);
    owner.DestroyWindow();
    EXPECT_FALSE(COXMenuBarHostBase::HooksInstalled());
    EXPECT_EQ(COXMenuBarHostBase::FindHost(nullptr), nullptr);
    DestroyMenu(menu);
}

TEST_F(MenuBarHostTest, AFrameWithoutAMenuHasAHiddenBarUntilItGetsOne) {
    CHostFrame* frame = Make(false);
    COXMenuBar& bar = frame->GetMenuBar();
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_FALSE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(frame->GetMenu(), nullptr);
    CMenu menu;
    menu.LoadMenu(700);
    EXPECT_TRUE(frame->SetMenu(&menu));
    EXPECT_TRUE(bar.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 3);

    // Two hosts, one pair of hooks; they go with the last host.
    CHostFrame* second = Make(false);
    EXPECT_TRUE(COXMenuBarHostBase::HooksInstalled());
    second->DestroyWindow();
    EXPECT_TRUE(COXMenuBarHostBase::HooksInstalled());
    frame->DestroyWindow();
    EXPECT_FALSE(COXMenuBarHostBase::HooksInstalled());
}

TEST_F(MenuBarHostTest, AltAloneTogglesKeyboardModeAndAltF4IsNeverTaken) {
    CHostFrame* frame = Make(true);
    frame->ShowWindow(SW_SHOW);
    ::SetActiveWindow(frame->m_hWnd);
    ASSERT_EQ(::GetActiveWindow(), frame->m_hWnd);
    COXMenuBar& bar = frame->GetMenuBar();
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_MENU, 0x00380001));
    EXPECT_FALSE(bar.IsKeyboardMode());
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_MENU, (LPARAM)0xC0380001));
    EXPECT_TRUE(bar.IsKeyboardMode());
    EXPECT_FALSE(frame->HandleKeyboardHook(0, VK_F4, 0x003E0001));
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_RIGHT, 0x014D0001));
    EXPECT_EQ(bar.GetToolBarCtrl().GetHotItem(), 1);
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_ESCAPE, 0x00010001));
    EXPECT_FALSE(bar.IsKeyboardMode());
    // Alt down, another key, Alt up: no keyboard mode.
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_MENU, 0x00380001));
    frame->HandleKeyboardHook(0, 'X', 0x002D0001);
    EXPECT_FALSE(frame->HandleKeyboardHook(0, VK_MENU, (LPARAM)0xC0380001) && bar.IsKeyboardMode());
    HMENU menu = bar.GetMenuHandle();
    frame->DestroyWindow();
    DestroyMenu(menu);
}

// F10 alone selects the bar on its release as Alt alone does (Shift+F10 is the focused window's context
// menu), and the keys reach the bar while a mini frame the frame owns (a floating bar's) is active.
TEST_F(MenuBarHostTest, F10SelectsTheBarAndKeysReachItFromAFloatingBarsFrame) {
    CHostFrame* frame = Make(true);
    frame->ShowWindow(SW_SHOW);
    ::SetActiveWindow(frame->m_hWnd);
    COXMenuBar& bar = frame->GetMenuBar();
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_F10, 0x00440001));
    EXPECT_FALSE(bar.IsKeyboardMode());
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_F10, (LPARAM)0xC0440001));
    EXPECT_TRUE(bar.IsKeyboardMode());
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_ESCAPE, 0x00010001));
    EXPECT_FALSE(bar.IsKeyboardMode());
    PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
    Pump();
    EXPECT_FALSE(frame->HandleKeyboardHook(0, VK_F10, 0x00440001));
    EXPECT_FALSE(frame->HandleKeyboardHook(0, VK_F10, (LPARAM)0xC0440001));
    PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
    Pump();
    EXPECT_FALSE(bar.IsKeyboardMode());

    auto* floating = new CMiniFrameWnd;
    ASSERT_TRUE(floating->CreateEx(0, nullptr, "Bar", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{600, 0, 700, 60}, frame, 0));
    ::SetActiveWindow(floating->m_hWnd);
    ASSERT_EQ(::GetActiveWindow(), floating->m_hWnd);
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_MENU, 0x00380001));
    EXPECT_TRUE(frame->HandleKeyboardHook(0, VK_MENU, (LPARAM)0xC0380001));
    EXPECT_TRUE(bar.IsKeyboardMode());
    frame->HandleKeyboardHook(0, VK_ESCAPE, 0x00010001);
    floating->DestroyWindow();
    HMENU menu = bar.GetMenuHandle();
    frame->DestroyWindow();
    DestroyMenu(menu);
}

// Input through the queue: a click opens a popup, the first Escape closes it and leaves its item hot for
// the keyboard, the second leaves menu mode; then a click opens the item clicked, and a click on another
// item while a popup is open opens that one.
TEST_F(MenuBarHostTest, EscapeStepsOutOfMenuModeAndEachClickOpensTheItemClicked) {
    CHostFrame* frame = MakeActive();
    ASSERT_EQ(::GetActiveWindow(), frame->m_hWnd);
    HWND focusBefore = ::GetFocus();
    COXMenuBar& bar = frame->GetMenuBar();
    // Bitmap popups, opened with the pressed item's shadow window beside them.
    COXBitmapMenuOrganizer organizer;
    ASSERT_TRUE(organizer.AttachFrameWnd(frame));
    auto click = [&](int item) {
        return [&bar, item] {
            RECT r{};
            bar.SendMessage(TB_GETITEMRECT, (WPARAM)item, (LPARAM)&r);
            POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            ::ClientToScreen(bar.m_hWnd, &at);
            PostMouseInput(WM_MOUSEMOVE, at, 0);
            PostMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
            PostMouseInput(WM_LBUTTONUP, at, 0);
        };
    };
    struct State {
        int tracked, hot;
        BOOL keyboard, active;
    };
    std::vector<State> seen;
    auto look = [&] {
        seen.push_back({bar.GetTrackedIndex(), bar.GetToolBarCtrl().GetHotItem(), bar.IsKeyboardMode(),
                        ::GetActiveWindow() == frame->m_hWnd});
    };
    auto key = [](UINT vk) { return [vk] { SimulateKey(vk); }; };
    g_steps = {click(1), look, key(VK_ESCAPE), look, key(VK_ESCAPE), look, click(2),
               look, click(0), look, key(VK_ESCAPE), key(VK_ESCAPE), look,
               // A command chosen with the keys, the pointer still on the item: a click there opens it.
               click(1), key(VK_DOWN), key(VK_RETURN), click(1), look, key(VK_ESCAPE), key(VK_ESCAPE)};
    RunSteps();
    ASSERT_EQ(seen.size(), 7u);
    // The hot item is checked only with no popup open (it follows the mouse otherwise).
    auto expect = [&](size_t i, int tracked, int hot, BOOL keyboard) {
        EXPECT_EQ(seen[i].tracked, tracked) << "step " << i;
        if (tracked < 0) {
            EXPECT_EQ(seen[i].hot, hot) << "step " << i;
        }
        EXPECT_EQ(seen[i].keyboard, keyboard) << "step " << i;
        EXPECT_TRUE(seen[i].active) << "step " << i;
    };
    expect(0, 1, -1, FALSE);   // "Edit" open
    expect(1, -1, 1, TRUE);    // closed, "Edit" hot for the keyboard
    expect(2, -1, -1, FALSE);  // out of menu mode
    expect(3, 2, -1, FALSE);   // "Help" open
    expect(4, 0, -1, FALSE);   // "File" open in its place
    expect(5, -1, -1, FALSE);
    expect(6, 1, -1, FALSE);   // "Edit" open again after "Undo" was chosen
    EXPECT_EQ(frame->commands, std::vector<UINT>{101});
    EXPECT_EQ(::GetFocus(), focusBefore);
    organizer.DetachFrameWnd();
    HMENU menu = bar.GetMenuHandle();
    frame->DestroyWindow();
    DestroyMenu(menu);
}

// With a popup open, moving the pointer onto another item of the bar opens that item's popup in its
// place (the open menu holds the mouse, so the move reaches the bar through the host's hook); moving
// within the open item changes nothing.
TEST_F(MenuBarHostTest, MovingOntoAnotherItemWhileAPopupIsOpenOpensThatItem) {
    CHostFrame* frame = MakeActive();
    COXMenuBar& bar = frame->GetMenuBar();
    COXBitmapMenuOrganizer organizer;
    ASSERT_TRUE(organizer.AttachFrameWnd(frame));
    auto at = [&bar](int item, int dx) {
        RECT r{};
        bar.SendMessage(TB_GETITEMRECT, (WPARAM)item, (LPARAM)&r);
        POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
        ::ClientToScreen(bar.m_hWnd, &p);
        return p;
    };
    auto click = [&](int item) {
        return [&, item] {
            PostMouseInput(WM_MOUSEMOVE, at(item, 0), 0);
            PostMouseInput(WM_LBUTTONDOWN, at(item, 0), MK_LBUTTON);
            PostMouseInput(WM_LBUTTONUP, at(item, 0), 0);
        };
    };
    auto hover = [&](int item, int dx) { return [&, item, dx] { PostMouseInput(WM_MOUSEMOVE, at(item, dx), 0); }; };
    std::vector<int> tracked;
    auto look = [&] { tracked.push_back(bar.GetTrackedIndex()); };
    g_steps = {click(0), look, hover(1, 0), look, hover(1, 2), look, hover(2, 0), look, hover(0, 0), look,
               [] { SimulateKey(VK_ESCAPE); }, [] { SimulateKey(VK_ESCAPE); }};
    RunSteps();
    EXPECT_EQ(tracked, (std::vector<int>{0, 1, 1, 2, 0}));
    EXPECT_EQ(::GetCapture(), nullptr);
    organizer.DetachFrameWnd();
    HMENU menu = bar.GetMenuHandle();
    frame->DestroyWindow();
    DestroyMenu(menu);
}

// A popup the keys open from the bar shows its first item lit, so Return alone chooses it: Alt+F, F10
// then Down, Alt then F, Right from an open popup to the next; each with plain and with bitmap popups
// (which empty the queue before they show).
TEST_F(MenuBarHostTest, APopupTheKeysOpenLightsItsFirstItemAndReturnChoosesIt) {
    auto altDown = [] { PostKeyInput(WM_SYSKEYDOWN, VK_MENU, 0x20380001); };
    auto altUp = [] { PostKeyInput(WM_KEYUP, VK_MENU, (LPARAM)0xC0380001); };
    const struct Case {
        const char* name;
        std::vector<std::function<void()>> keys;  // each a step of its own
        int menu = 0;                              // the bar's popup that shows at the end
        UINT command = 100;                        // its first item
    } cases[] = {
        {"alt+f", {PostAltF}},
        {"f10, down",
         {[] {
              PostKeyInput(WM_SYSKEYDOWN, VK_F10, 0x00440001);
              PostKeyInput(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0440001);
          },
          [] { SimulateKey(VK_DOWN); }}},
        {"alt, f",
         {[&] {
              altDown();
              altUp();
          },
          [] {
              PostKeyInput(WM_KEYDOWN, 'F', 0x00210001);
              PostTextInput("f", false, false);
              PostKeyInput(WM_KEYUP, 'F', (LPARAM)0xC0210001);
          }}},
        {"f10, down, right",
         {[] {
              PostKeyInput(WM_SYSKEYDOWN, VK_F10, 0x00440001);
              PostKeyInput(WM_SYSKEYUP, VK_F10, (LPARAM)0xC0440001);
          },
          [] { SimulateKey(VK_DOWN); }, [] { SimulateKey(VK_RIGHT); }},
         1,
         101},
    };
    for (bool bitmaps : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bitmaps ? ", bitmap popups" : ", plain popups"));
            CHostFrame* frame = MakeActive();
            ASSERT_EQ(::GetActiveWindow(), frame->m_hWnd);
            COXMenuBar& bar = frame->GetMenuBar();
            COXBitmapMenuOrganizer organizer;
            if (bitmaps) {
                ASSERT_TRUE(organizer.AttachFrameWnd(frame));
            }
            int tracked = -2;
            UINT lit = 0;
            g_steps.assign(c.keys.begin(), c.keys.end());
            g_steps.push_back([&] {
                tracked = bar.GetTrackedIndex();
                lit = ::GetMenuState(::GetSubMenu(bar.GetMenuHandle(), c.menu), 0, MF_BYPOSITION) & MF_HILITE;
                SimulateKey(VK_RETURN);
            });
            RunSteps(50);
            EXPECT_EQ(tracked, c.menu);
            EXPECT_TRUE(lit);
            EXPECT_EQ(frame->commands, std::vector<UINT>{c.command});
            EXPECT_EQ(bar.GetTrackedIndex(), -1);
            if (bitmaps)
                organizer.DetachFrameWnd();
            HMENU menu = bar.GetMenuHandle();
            frame->DestroyWindow();
            DestroyMenu(menu);
            Pump();
        }
    }
}

// A popup the keys open beneath a pointer that rests over a later item keeps its first item lit: the move
// the popup's showing reports at the resting pointer is no move, and Return chooses the first item.
TEST_F(MenuBarHostTest, APointerRestingOverAPopupTheKeysOpenLeavesItsFirstItemLit) {
    CHostFrame* frame = MakeActive();
    COXMenuBar& bar = frame->GetMenuBar();
    HMENU file = ::GetSubMenu(bar.GetMenuHandle(), 0);
    ASSERT_TRUE(::AppendMenu(file, MF_STRING, 101, "&Open"));
    // Where the popup's second item shows, from a first opening.
    POINT rest{-1, -1};
    g_steps = {PostAltF, [&] {
                   POINT p{30, MenuItemHeight(false) * 3 / 2};
                   ::ClientToScreen(GetTrackedPopupWindow(), &p);
                   rest = p;
                   SimulateKey(VK_ESCAPE);
               },
               [] { SimulateKey(VK_ESCAPE); }};
    RunSteps(50);
    ASSERT_GE(rest.y, 0);
    ASSERT_TRUE(frame->commands.empty());

    PostMouseInput(WM_MOUSEMOVE, rest, 0);
    Pump();
    UINT first = 0, second = 0;
    g_steps = {PostAltF, [&] { PostMouseInput(WM_MOUSEMOVE, rest, 0); },
               [&] {
                   first = ::GetMenuState(file, 0, MF_BYPOSITION) & MF_HILITE;
                   second = ::GetMenuState(file, 1, MF_BYPOSITION) & MF_HILITE;
                   SimulateKey(VK_RETURN);
               }};
    RunSteps(50);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(frame->commands, std::vector<UINT>{100});
    HMENU menu = bar.GetMenuHandle();
    frame->DestroyWindow();
    DestroyMenu(menu);
    Pump();
}

// The frame's DrawMenuBar comes at every activation of an MDI child: with the menu's items as they were,
// the bar keeps its buttons and the frame is not laid out again (rebuilding the buttons laid out every bar
// of the frame, milliseconds of each new view); an item whose text changed, or one taken out, shows.
TEST_F(MenuBarHostTest, DrawMenuBarRebuildsTheBarOnlyWhenTheMenusItemsChanged) {
    CHostFrame* frame = MakeActive();
    COXMenuBar& bar = frame->GetMenuBar();
    HMENU menu = bar.GetMenuHandle();
    ASSERT_TRUE(menu);
    frame->layouts = 0;
    frame->DrawMenuBar();
    EXPECT_EQ(frame->layouts, 0);
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 3);
    EXPECT_STREQ(bar.GetToolBarCtrl().GetButtonText(2), "&Edit");  // by command id: position + 1

    ASSERT_TRUE(ModifyMenu(menu, 1, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)GetSubMenu(menu, 1), "&Changes"));
    frame->DrawMenuBar();
    ASSERT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 3);
    EXPECT_STREQ(bar.GetToolBarCtrl().GetButtonText(2), "&Changes");
    EXPECT_EQ(bar.FindMnemonic('C'), 1);
    EXPECT_EQ(bar.FindMnemonic('E'), -1);

    HMENU help = GetSubMenu(menu, 2);
    ASSERT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
    frame->DrawMenuBar();
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 2);
    EXPECT_EQ(bar.FindMnemonic('H'), -1);
    DestroyMenu(help);
    frame->DestroyWindow();
    Pump();
}

}  // namespace ox_menu_bar_host_test
