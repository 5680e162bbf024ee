// The menu-bar frame over the docking MDI frame: the bar docks on menu dock bars in a row of its own,
// menus the MDI machinery sets go to the bar and never to the frame window, and framework callers of
// GetMenu reach the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "guilib/frame/OXFrameWndDock.h"
#include "guilib/frame/OXMenuBarFrame.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "guilib/frame/OXSzMiniDockFrmWnd.h"
#include "platform/base/Profile.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/user/Resources.h"
#include "tests/guilib/frame/WorkspaceTestSupport.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

namespace {
const MenuTemplate kMenu{710,
                         {{"&File", 0, MF_POPUP, {{"&New", 100, 0, {}}}},
                          {"&Edit", 0, MF_POPUP, {{"&Undo", 101, 0, {}}}},
                          {"&Window", 0, MF_POPUP, {{"&Cascade", 102, 0, {}}}},
                          {"&Help", 0, MF_POPUP, {{"&About", 103, 0, {}}}}}};
const MenuTemplate kOtherMenu{711, {{"&Log", 0, MF_POPUP, {{"&Open", 104, 0, {}}}}}};

class Resources : public ResourceModule {
public:
    const MenuTemplate* FindMenu(UINT id) const override {
        return id == 710 ? &kMenu : id == 711 ? &kOtherMenu : nullptr;
    }
};

using MenuDockBar = COXMenuDockBar<COXSizeDockBar>;

class CDockFrame : public COXMenuBarFrame<COXMDIFrameWndSizeDock, COXSizeDockBar> {
public:
    CDockFrame()
        : COXMenuBarFrame<COXMDIFrameWndSizeDock, COXSizeDockBar>(CBRS_ALIGN_ANY,
                                                                  RUNTIME_CLASS(COXSizableMiniDockFrameWnd)) {}
    // "&New" (100) has a handler, which counts its runs; the default help is counted too.
    int newRuns = 0, defaultHelps = 0;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if ((id == 100 || id == ID_DEFAULT_HELP) && code == CN_COMMAND) {
            if (!info)
                ++(id == 100 ? newRuns : defaultHelps);
            return TRUE;
        }
        return COXMenuBarFrame::OnCmdMsg(id, code, extra, info);
    }
};

// Records the help asked for.
class CHelpApp : public CWinApp {
public:
    using CWinApp::CWinApp;
    std::vector<DWORD_PTR> help;
    void WinHelp(DWORD_PTR data, UINT) override { help.push_back(data); }
};

// A child window with a help context of its own.
LRESULT HelpContextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_HELPHITTEST ? 4242 : DefWindowProc(hwnd, message, wParam, lParam);
}

RECT InParent(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class MenuBarFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&resources);
        AfxGetProfile().SetRegistryKey("Tests");
        AfxGetProfile().SetProfileName("MenuFrame");
        frame = new CDockFrame;
        ASSERT_TRUE(frame->LoadFrame(710, WS_OVERLAPPEDWINDOW));
        frame->SetWindowPos(nullptr, 0, 0, 800, 500, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
    }
    void TearDown() override {
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        Pump();
        RemoveResourceModule(&resources);
    }

    // A document window made, maximised (its icon on the bar) and given the focus; nullptr when not made.
    CMDIChildWnd* FocusedMaximisedChild() {
        auto* child = new CMDIChildWnd;
        if (!child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                           frame))
            return nullptr;
        frame->MDIMaximize(child);
        SendMessage(frame->GetMenuBar().m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        ::SetActiveWindow(frame->m_hWnd);
        ::SetFocus(child->m_hWnd);
        return child;
    }

    TempRegistry registry;
    Resources resources;
    CHelpApp app{"MenuFrameApp"};
    CDockFrame* frame = nullptr;
};
}  // namespace

TEST_F(MenuBarFrameTest, TheBarDocksOnAMenuDockBarInARowOfItsOwn) {
    COXMenuBar& bar = frame->GetMenuBar();
    auto* top = dynamic_cast<MenuDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ASSERT_TRUE(top);
    for (UINT side : {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        EXPECT_TRUE(dynamic_cast<MenuDockBar*>(frame->GetControlBar(side))) << side;
    EXPECT_EQ(bar.m_pDockBar, top);
    EXPECT_EQ(frame->m_pFloatingFrameClass, RUNTIME_CLASS(COXSizableMiniDockFrameWnd));
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    EXPECT_EQ(frame->m_hMenuDefault, bar.GetMenuHandle());
    // The framework's own callers reach the host through the base class.
    CWnd* asWindow = frame;
    ASSERT_TRUE(asWindow->GetMenu());
    EXPECT_EQ(asWindow->GetMenu()->m_hMenu, bar.GetMenuHandle());
    EXPECT_EQ(SendMessage(frame->m_hWnd, WM_OX_QUERY_LIVE_DRAGGING, 0, 0), 0);
    // Only a frame that is not MDI makes itself the main window; the application sets an MDI frame.
    EXPECT_EQ(app.m_pMainWnd, nullptr);

    // A tool bar put in the bar's row: the menu bar is given a row alone, over the whole frame width.
    COXCoolToolBar tools;
    ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 59392));
    TBBUTTON button{0, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
    tools.GetToolBarCtrl().AddButtons(1, &button);
    tools.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    top->m_arrBars.RemoveAll();
    for (void* entry : {(void*)nullptr, (void*)&tools, (void*)&bar, (void*)nullptr})
        top->m_arrBars.Add(entry);
    frame->RecalcLayout();
    RECT client, menuRect = InParent(bar.m_hWnd), toolRect = InParent(tools.m_hWnd);
    GetClientRect(frame->m_hWnd, &client);
    EXPECT_EQ(menuRect.right - menuRect.left, client.right);
    EXPECT_GE(menuRect.top, toolRect.bottom);
    tools.DestroyWindow();
}

TEST_F(MenuBarFrameTest, MDIMenusGoToTheBarAndNeverToTheFrameWindow) {
    COXMenuBar& bar = frame->GetMenuBar();
    HMENU other = LoadMenu(nullptr, MAKEINTRESOURCE(711));
    frame->MDISetMenu(other, nullptr);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    EXPECT_EQ(bar.GetMenuHandle(), other);
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonCount(), 1);

    // Another subclass drops ours and a menu lands on the frame window: the idle check mends both.
    HWND client = frame->m_hWndMDIClient;
    auto ours = (WNDPROC)GetWindowLongPtr(client, GWLP_WNDPROC);
    auto previous = (WNDPROC)GetProp(client, COXMDIClientHook::kPreviousProc);
    ASSERT_TRUE(previous);
    SetWindowLongPtr(client, GWLP_WNDPROC, (LONG_PTR)previous);
    HMENU stray = CreateMenu();
    SetMenu(frame->m_hWnd, stray);
    SendMessage(frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ((WNDPROC)GetWindowLongPtr(client, GWLP_WNDPROC), ours);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    frame->MDISetMenu(frame->m_hMenuDefault, nullptr);
    EXPECT_EQ(bar.GetMenuHandle(), frame->m_hMenuDefault);
    DestroyMenu(stray);
    DestroyMenu(other);

    // The client outlives the frame's host entry as the frame goes; the hooks go with the last host.
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_FALSE(COXMenuBarHostBase::HooksInstalled());
}

TEST_F(MenuBarFrameTest, AMaximisedChildShowsItsIconAndButtonsOnTheBar) {
    COXMenuBar& bar = frame->GetMenuBar();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                              frame));
    HWND childHwnd = child->m_hWnd;
    SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(bar.GetSystemIcon(), nullptr);

    frame->MDIMaximize(child);
    SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    ASSERT_TRUE(bar.GetSystemIcon());
    auto centre = [](RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    RECT first{}, client{};
    bar.GetToolBarCtrl().GetItemRect(0, &first);
    GetClientRect(bar.m_hWnd, &client);
    EXPECT_GE(first.left, bar.GetIconRect().right);
    struct {
        POINT point;
        int hit;
    } cases[] = {{centre(bar.GetIconRect()), -5},   {centre(bar.GetCloseRect()), -4},
                 {centre(bar.GetRestoreRect()), -3}, {centre(bar.GetMinimizeRect()), -2},
                 {POINT{client.right + 5, 2}, -1},   {centre(first), 0}};
    for (auto& c : cases)
        EXPECT_EQ(bar.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    // Close outermost, then restore and minimise, each 18 pixels square within the bar.
    EXPECT_EQ(bar.GetCloseRect().right - bar.GetCloseRect().left, std::min<LONG>(18, client.bottom - 2));
    EXPECT_LT(bar.GetRestoreRect().right, bar.GetCloseRect().left);
    EXPECT_LT(bar.GetMinimizeRect().right, bar.GetRestoreRect().left);

    // A press and release on the close button closes the child.
    POINT close = centre(bar.GetCloseRect());
    SendMessage(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.x, close.y));
    EXPECT_EQ(bar.GetPressedMDIButton(), -4);
    SendMessage(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(close.x, close.y));
    EXPECT_EQ(bar.GetPressedMDIButton(), -1);
    Pump();
    EXPECT_FALSE(IsWindow(childHwnd));
    SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    EXPECT_EQ(bar.GetSystemIcon(), nullptr);
    RECT closed = bar.GetCloseRect();
    EXPECT_TRUE(IsRectEmpty(&closed));
}

// In a narrow frame the items that do not fit before a maximised child's buttons go to a second row of
// the bar: none lies under the buttons, and each shows whole within the bar.
TEST_F(MenuBarFrameTest, InANarrowFrameTheItemsWrapBeforeTheChildsButtons) {
    COXMenuBar& bar = frame->GetMenuBar();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                              frame));
    frame->MDIMaximize(child);
    frame->SetWindowPos(nullptr, 0, 0, 190, 400, SWP_NOZORDER);
    SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    frame->RecalcLayout();
    SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    ASSERT_TRUE(bar.GetSystemIcon());
    RECT client{};
    GetClientRect(bar.m_hWnd, &client);
    const RECT buttons = bar.GetMinimizeRect();
    ASSERT_FALSE(IsRectEmpty(&buttons));
    int rows = 0, lastTop = -1;
    for (int i = 0; i < bar.GetToolBarCtrl().GetButtonCount(); ++i) {
        RECT item{};
        ASSERT_TRUE(bar.GetToolBarCtrl().GetItemRect(i, &item));
        EXPECT_LE(item.right, buttons.left) << "item " << i << " under the child's buttons";
        EXPECT_LE(item.bottom, client.bottom) << "item " << i << " below the bar";
        if (item.top != lastTop)
            ++rows, lastTop = item.top;
    }
    EXPECT_GE(rows, 2);
    // Wide again: one row.
    frame->SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOZORDER);
    frame->RecalcLayout();
    RECT first{}, last{};
    bar.GetToolBarCtrl().GetItemRect(0, &first);
    bar.GetToolBarCtrl().GetItemRect(bar.GetToolBarCtrl().GetButtonCount() - 1, &last);
    EXPECT_EQ(first.top, last.top);
}

namespace {
RECT ItemRect(COXMenuBar& bar, int i) {
    RECT r{};
    bar.GetToolBarCtrl().GetItemRect(i, &r);
    return r;
}
bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    return ::IntersectRect(&both, &a, &b) != FALSE;
}
}  // namespace

// Floated from any side, the bar shows all its items in one row within its window, then the maximised
// child's buttons; the icon has its place before the first item.
TEST_F(MenuBarFrameTest, AFloatedBarShowsEveryItemInOneRowWhateverSideItCameFrom) {
    COXMenuBar& bar = frame->GetMenuBar();
    const int count = bar.GetToolBarCtrl().GetButtonCount();
    ASSERT_EQ(count, 4);
    auto check = [&](UINT side, bool maximised) {
        SCOPED_TRACE(testing::Message() << "from side " << side << (maximised ? ", a child maximised" : ""));
        frame->DockControlBar(&bar, side);
        frame->RecalcLayout();
        Pump();
        ASSERT_FALSE(bar.IsFloating());
        frame->FloatControlBar(&bar, POINT{300, 250});
        frame->RecalcLayout();
        SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        Pump();
        ASSERT_TRUE(bar.IsFloating());
        RECT client{}, window{}, frameRect{};
        GetClientRect(bar.m_hWnd, &client);
        GetWindowRect(bar.m_hWnd, &window);
        GetWindowRect(bar.GetParentFrame()->m_hWnd, &frameRect);
        RECT inFrame{};
        ASSERT_TRUE(IntersectRect(&inFrame, &window, &frameRect));
        EXPECT_TRUE(EqualRect(&inFrame, &window)) << "the bar's window reaches past its floating frame";
        const RECT first = ItemRect(bar, 0);
        for (int i = 0; i < count; ++i) {
            const RECT item = ItemRect(bar, i);
            EXPECT_EQ(item.top, first.top) << "item " << i << " in another row";
            EXPECT_LE(item.right, client.right) << "item " << i << " cut off";
            EXPECT_LE(item.bottom, client.bottom) << "item " << i << " cut off";
            if (maximised) {
                EXPECT_LE(item.right, bar.GetMinimizeRect().left) << "item " << i << " under the child's buttons";
                EXPECT_FALSE(Overlap(item, bar.GetIconRect())) << "item " << i << " under the child's icon";
            }
        }
        if (maximised) {
            RECT inBar{};
            const RECT close = bar.GetCloseRect();
            EXPECT_TRUE(IntersectRect(&inBar, &close, &client) && EqualRect(&inBar, &close)) << "close cut off";
            EXPECT_EQ(bar.HitTest(POINT{(bar.GetIconRect().left + bar.GetIconRect().right) / 2,
                                        (bar.GetIconRect().top + bar.GetIconRect().bottom) / 2}),
                      -5);
        }
    };
    const UINT sides[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM};
    for (UINT side : sides)
        check(side, false);
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                              frame));
    frame->MDIMaximize(child);
    for (UINT side : sides)
        check(side, true);
}

// Docked at a side with a child maximised, the child's icon has its place above the first item and its
// buttons lie below the last, each where a press finds it.
TEST_F(MenuBarFrameTest, DockedAtASideTheChildsIconAndButtonsDoNotCoverTheItems) {
    COXMenuBar& bar = frame->GetMenuBar();
    auto* child = new CMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200},
                              frame));
    frame->MDIMaximize(child);
    for (UINT side : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        SCOPED_TRACE(side);
        frame->DockControlBar(&bar, side);
        frame->RecalcLayout();
        SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        frame->RecalcLayout();
        Pump();
        ASSERT_TRUE(bar.GetSystemIcon());
        ASSERT_FALSE(bar.m_dwStyle & CBRS_ORIENT_HORZ);
        const int count = bar.GetToolBarCtrl().GetButtonCount();
        const RECT icon = bar.GetIconRect(), last = ItemRect(bar, count - 1);
        RECT client{};
        GetClientRect(bar.m_hWnd, &client);
        EXPECT_LE(icon.bottom, ItemRect(bar, 0).top) << "the icon is not above the first item";
        EXPECT_LE(last.bottom, bar.GetMinimizeRect().top) << "the last item runs into the child's buttons";
        for (int i = 0; i < count; ++i) {
            const RECT item = ItemRect(bar, i);
            EXPECT_FALSE(Overlap(item, icon)) << "item " << i << " under the icon";
            EXPECT_LE(item.right, client.right) << "item " << i << " cut off";
        }
        auto centre = [](RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
        EXPECT_EQ(bar.HitTest(centre(icon)), -5);
        EXPECT_EQ(bar.HitTest(centre(ItemRect(bar, 0))), 0);
        EXPECT_EQ(bar.HitTest(centre(bar.GetCloseRect())), -4);
    }
}

// Context help: entered in two steps with the mouse captured; the menu bar keeps working, so that a
// command chosen from its popup gives help on itself instead of running, and the mode ends.
TEST_F(MenuBarFrameTest, InContextHelpTheMenuBarOpensAndAChosenCommandGivesHelpInsteadOfRunning) {
    COXMenuBar& bar = frame->GetMenuBar();
    UpdateWindow(frame->m_hWnd);
    RECT file{}, edit{};
    bar.SendMessage(TB_GETITEMRECT, 0, (LPARAM)&file);
    bar.SendMessage(TB_GETITEMRECT, 1, (LPARAM)&edit);
    int mode = 0, hotAfterMove = 0;
    UINT prompt = 0;
    HWND captured = nullptr;
    ModalSteps steps;
    steps.Start({[&](HWND) {
                     mode = frame->m_bHelpMode;
                     prompt = frame->m_nIDLastMessage;
                     captured = GetCapture();
                     POINT over{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
                     ClientToScreen(bar.m_hWnd, &over);
                     PostMouseInput(WM_MOUSEMOVE, over, 0);
                 },
                 [&](HWND) {
                     hotAfterMove = (int)bar.SendMessage(TB_GETHOTITEM);
                     SimulateClick(bar.m_hWnd, (file.left + file.right) / 2, (file.top + file.bottom) / 2);
                 },
                 ModalSteps::Key(VK_DOWN), ModalSteps::Key(VK_RETURN),
                 // Never left waiting: whatever happened, the mode ends here.
                 [&](HWND) { frame->ExitHelpMode(); }});
    frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    EXPECT_EQ(frame->m_bHelpMode, CFrameWnd::HELP_ENTERING);
    Pump();
    EXPECT_EQ(mode, CFrameWnd::HELP_ACTIVE);
    EXPECT_EQ(prompt, (UINT)AFX_IDS_HELPMODEMESSAGE);
    EXPECT_EQ(captured, frame->m_hWnd);
    EXPECT_EQ(hotAfterMove, -1) << "a move over the bar with no popup open reached it";
    EXPECT_EQ(app.help, std::vector<DWORD_PTR>{HID_BASE_COMMAND + 100});
    EXPECT_EQ(frame->newRuns, 0);
    EXPECT_EQ(frame->m_bHelpMode, CFrameWnd::HELP_INACTIVE);
    EXPECT_EQ(GetCapture(), nullptr);
    // Out of the mode the command runs.
    frame->SendMessage(WM_COMMAND, 100);
    EXPECT_EQ(frame->newRuns, 1);
}

// Clicks elsewhere in the mode: a window that names a context gets that help, one that names none the
// default help; Escape and WM_EXITHELPMODE end the mode with no help.
TEST_F(MenuBarFrameTest, ContextHelpClicksNameAContextOrTheDefaultHelpAndEscapeEndsIt) {
    RegisterTestWindowClass("HelpContextChild", HelpContextProc, COLOR_WINDOW);
    HWND client = frame->m_hWndMDIClient;
    HWND named = CreateWindow("HelpContextChild", "", WS_CHILD | WS_VISIBLE, 10, 10, 60, 40, client, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(named);
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<DWORD_PTR> help;
        int defaultHelps;
    };
    const Case cases[] = {
        {"a click on a window with a context", [&] { SimulateClick(named, 5, 5); }, {4242}, 0},
        {"a click on the client", [&] { SimulateClick(client, 200, 150); }, {}, 1},
        {"Escape", [] { SimulateKey(VK_ESCAPE); }, {}, 0},
        {"WM_EXITHELPMODE", [&] { frame->PostMessage(WM_EXITHELPMODE); }, {}, 0},
    };
    for (const Case& c : cases) {
        app.help.clear();
        frame->defaultHelps = 0;
        ModalSteps steps;
        steps.Start({[&](HWND) { c.act(); }, [&](HWND) { frame->ExitHelpMode(); }});
        frame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
        Pump();
        EXPECT_EQ(app.help, c.help) << c.what;
        EXPECT_EQ(frame->defaultHelps, c.defaultHelps) << c.what;
        EXPECT_EQ(frame->m_bHelpMode, CFrameWnd::HELP_INACTIVE) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
    DestroyWindow(named);
}

namespace {
bool HasItem(HMENU menu, const char* text) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char item[128] = "";
        GetMenuString(menu, (UINT)i, item, sizeof item, MF_BYPOSITION);
        if (std::string(item) == text)
            return true;
        if (HMENU sub = GetSubMenu(menu, i); sub && HasItem(sub, text))
            return true;
    }
    return false;
}
}  // namespace

// A document's menu changed in Customize while a document is open is saved as that document type's
// menu, even when the program saves its menus after its documents closed, and comes back with the next
// document of that type after a restart; the main menu stays as it was. The document's menu is set on
// the bar while its child is being made (before its view is active).
TEST_F(MenuBarFrameTest, ADocumentMenuChangedInCustomizeComesBackWithItsDocumentsAfterARestart) {
    mdi_test::Resources docResources;
    AddResourceModule(&docResources);
    app.m_pMainWnd = frame;
    auto openLog = [&] {
        using mdi_test::CLogDoc, mdi_test::CLogFrame, mdi_test::CLogView;
        auto* tmpl = new CMultiDocTemplate(mdi_test::IDR_LOGTYPE, RUNTIME_CLASS(CLogDoc), RUNTIME_CLASS(CLogFrame),
                                           RUNTIME_CLASS(CLogView));
        app.AddDocTemplate(tmpl);
        // The log's menu reaches the bar as its child is activated, before the child has a view.
        frame->MDISetMenu(tmpl->m_hMenuShared, (HMENU) nullptr);
        EXPECT_TRUE(tmpl->OpenDocumentFile(nullptr));
        Pump();
        return tmpl;
    };
    CMultiDocTemplate* tmpl = openLog();
    ASSERT_EQ(frame->GetMenuBar().GetMenuHandle(), tmpl->m_hMenuShared);
    // The user adds a command to the menu shown, the log's.
    AppendMenu(GetSubMenu(tmpl->m_hMenuShared, 0), MF_STRING, 555, "&Added");
    frame->GetMenuBar().MarkMenuChanged();
    // Exit: the documents close first, then the bars are saved.
    app.CloseAllDocuments(FALSE);
    Pump();
    frame->GetMenuBar().SaveBarState("", "");
    frame->DestroyWindow();
    Pump();

    // The restart: a new frame, and a log opened again.
    frame = new CDockFrame;
    ASSERT_TRUE(frame->LoadFrame(710, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    EXPECT_FALSE(HasItem(frame->m_hMenuDefault, "&Added"));
    CMultiDocTemplate* again = openLog();
    ASSERT_EQ(frame->GetMenuBar().GetMenuHandle(), again->m_hMenuShared);
    EXPECT_TRUE(HasItem(again->m_hMenuShared, "&Added"));
    app.CloseAllDocuments(FALSE);
    Pump();
    EXPECT_EQ(frame->GetMenuBar().GetMenuHandle(), frame->m_hMenuDefault);
    EXPECT_FALSE(HasItem(frame->m_hMenuDefault, "&Added"));
    frame->DestroyWindow();
    frame = nullptr;
    Pump();
    RemoveResourceModule(&docResources);
}

// The icon of a maximised child opens that child's own window menu: its items follow the child's state,
// and a command chosen from it (by the mouse or the keys) acts on the child, never on the frame.
TEST_F(MenuBarFrameTest, TheMaximisedChildsWindowMenuActsOnTheChildNotOnTheFrame) {
    COXMenuBar& bar = frame->GetMenuBar();
    frame->ShowWindow(SW_MAXIMIZE);
    const HWND frameHwnd = frame->m_hWnd;
    struct Case {
        const char* item;
        const char* key;  // the item's mnemonic, typed
        std::function<void(HWND first, HWND second)> check;
    } cases[] = {
        {"Close", "c", [&](HWND first, HWND) { EXPECT_FALSE(IsWindow(first)); }},
        {"Restore", "r", [&](HWND first, HWND) { EXPECT_FALSE(IsZoomed(first)); }},
        {"Minimize", "n", [&](HWND first, HWND) { EXPECT_TRUE(IsIconic(first)); }},
        {"Next", "t", [&](HWND first, HWND) { EXPECT_NE(frame->MDIGetActive()->m_hWnd, first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        HWND made[2] = {};
        for (HWND& h : made) {
            auto* child = new CMDIChildWnd;
            ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                      RECT{0, 0, 300, 200}, frame));
            h = child->m_hWnd;
        }
        const HWND first = made[1];  // the active one
        frame->MDIMaximize(CWnd::FromHandle(first));
        SendMessage(bar.m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        ASSERT_TRUE(bar.GetSystemIcon());
        UINT restore = 0, maximize = 0, move = 0;
        ModalSteps steps;
        steps.Start({[&](HWND) {
                         HMENU menu = GetSystemMenu(first, FALSE);
                         restore = GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND);
                         maximize = GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND);
                         move = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND);
                     },
                     [&](HWND) { SimulateChars(c.key); }});
        bar.TrackMenu(bar.GetToolBarCtrl().GetButtonCount());
        steps.Stop();
        Pump();
        if (!IsWindow(frameHwnd)) {
            frame = nullptr;
            FAIL() << "the frame closed";
        }
        EXPECT_TRUE(IsZoomed(frameHwnd)) << "the frame left its maximised state";
        EXPECT_FALSE(restore & MF_GRAYED);
        EXPECT_TRUE(maximize & MF_GRAYED);
        EXPECT_TRUE(move & MF_GRAYED);
        c.check(first, made[0]);
        for (HWND h : made)
            if (IsWindow(h))
                ::SendMessage(frame->m_hWndMDIClient, WM_MDIDESTROY, (WPARAM)h, 0);
        Pump();
    }
}

// Alt+minus opens the maximised document's window menu, as its icon in the bar does.
TEST_F(MenuBarFrameTest, AltMinusOpensTheMaximisedChildsWindowMenu) {
    COXMenuBar& bar = frame->GetMenuBar();
    ASSERT_TRUE(FocusedMaximisedChild());
    ASSERT_TRUE(bar.GetSystemIcon());
    int tracked = -2;
    ModalSteps steps;
    steps.Start({[&](HWND) {
        tracked = bar.GetTrackedIndex();
        ::EndMenu();
    }});
    PostKeyInput(WM_SYSKEYDOWN, VK_MENU, 0x20380001);
    PostKeyInput(WM_SYSKEYDOWN, VK_OEM_MINUS, 0x200C0001);
    PostKeyInput(WM_SYSKEYUP, VK_OEM_MINUS, (LPARAM)0xE00C0001);
    PostKeyInput(WM_KEYUP, VK_MENU, (LPARAM)0xC0380001);
    Pump(true);
    steps.Stop();
    EXPECT_EQ(tracked, bar.GetToolBarCtrl().GetButtonCount());  // the position after the last item
}

// With a document maximised, Left steps from the first popup to the document's window menu and on to the
// last item, as Right steps back: the window menu is one more position of the bar.
TEST_F(MenuBarFrameTest, LeftAndRightStepThroughTheMaximisedChildsWindowMenu) {
    COXMenuBar& bar = frame->GetMenuBar();
    ASSERT_TRUE(FocusedMaximisedChild());
    ASSERT_TRUE(bar.GetSystemIcon());
    std::vector<int> tracked;
    auto note = [&](HWND) { tracked.push_back(bar.GetTrackedIndex()); };
    ModalSteps steps;
    steps.Start({note, ModalSteps::Key(VK_LEFT), note, ModalSteps::Key(VK_LEFT), note, ModalSteps::Key(VK_RIGHT),
                 note, [](HWND) { ::EndMenu(); }});
    bar.TrackMenu(0);
    Pump(true);
    steps.Stop();
    const int count = bar.GetToolBarCtrl().GetButtonCount();
    EXPECT_EQ(tracked, (std::vector<int>{0, count, count - 1, count}));
}

namespace {
// A document that closes on Ctrl+F4 as it reads the F4, as the frame's accelerator closes one.
class CClosingChild : public CMDIChildWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN && wParam == VK_F4 && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            MDIDestroy();
            return 0;
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};
}  // namespace

// Ctrl+F4 typed faster than it is read closes the document with the releases of F4 and Ctrl still queued
// for it; the menus stay reachable from the keyboard afterwards: an Alt letter and F10 then Down.
TEST_F(MenuBarFrameTest, AfterCtrlF4ClosesADocumentTheKeyboardStillOpensTheMenus) {
    COXMenuBar& bar = frame->GetMenuBar();
    const struct {
        const char* keys;
        std::vector<std::pair<UINT, UINT>> input;  // message, key
        int tracked;
    } cases[] = {
        {"Alt+W",
         {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'W'}, {WM_SYSKEYUP, 'W'}, {WM_KEYUP, VK_MENU}},
         2},
        {"F10, Down",
         {{WM_SYSKEYDOWN, VK_F10}, {WM_SYSKEYUP, VK_F10}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_DOWN}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        auto* child = new CClosingChild;
        ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  RECT{0, 0, 300, 200}, frame));
        frame->MDIMaximize(child);
        ::SetActiveWindow(frame->m_hWnd);
        ::SetFocus(child->m_hWnd);
        const HWND closing = child->m_hWnd;
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 0x001D0001);
        PostKeyInput(WM_KEYDOWN, VK_F4, 0x003E0001);
        PostKeyInput(WM_KEYUP, VK_F4, (LPARAM)0xC03E0001);
        PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC01D0001);
        Pump();
        ASSERT_FALSE(IsWindow(closing));
        ::SetFocus(frame->m_hWnd);
        int tracked = -2;
        ModalSteps steps;
        steps.Start({[&](HWND) {
            tracked = bar.GetTrackedIndex();
            ::EndMenu();
        }});
        for (const auto& [message, vk] : c.input) {
            const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
            PostKeyInput(message, vk, up ? (LPARAM)0xC0000001 : (message == WM_SYSKEYDOWN ? 0x20000001 : 1));
        }
        Pump(true);
        steps.Stop();
        EXPECT_EQ(tracked, c.tracked);
        if (bar.IsKeyboardMode())
            bar.ProcessMenuKey(VK_ESCAPE);
        Pump();
    }
}
