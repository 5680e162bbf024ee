// The main frame's bars moved with the mouse as a user moves them: whatever the drops, the documents keep
// their room, and a layout that would leave them none is not brought back at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/MyPadView.h"
#include "app/MyTreeView.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "core/RequestStrings.h"
#include "guilib/frame/OXMDIChildWndSizeDock.h"
#include "guilib/frame/OXSizeDockBar.h"
#include "platform/framework/bars/DockContext.h"
#include "platform/base/Profile.h"
#include "platform/framework/docview/DocTemplate.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/guilib/frame/DockFrameTestSupport.h"
#include "tests/support/Gui.h"
#include "tests/support/ProgramLoop.h"
#include "tests/support/TempRegistry.h"

namespace main_frame_docking {
const ResourceModule* const kModules[] = {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(),
                                          &VeltrinPadResources()};

RECT Rect(CWnd* w) {
    RECT r;
    GetWindowRect(w->m_hWnd, &r);
    return r;
}

class MainFrmDockingTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ResourceModule* m : kModules)
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        m_previousEnd = g_endVeltrinProcess;
        g_endVeltrinProcess = [](int) {};
    }
    void TearDown() override {
        if (frame && IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_endVeltrinProcess = m_previousEnd;
        for (const ResourceModule* m : kModules)
            RemoveResourceModule(m);
    }
    // A started frame, shown at 800 x 660 as the user left it.
    void Start() {
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app.m_pMainWnd = frame;
        frame->LoadWorkspace();
        frame->SetWindowPos(nullptr, 20, 30, 800, 660, SWP_NOZORDER);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        Pump();
    }
    void Close() {
        frame->SendMessage(WM_CLOSE, 0, 0);
        Pump();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
    // The room the documents have.
    RECT Documents() {
        RECT r{};
        if (IsWindowVisible(frame->m_hWndMDIClient))
            GetWindowRect(frame->m_hWndMDIClient, &r);
        return r;
    }
    void ExpectRoom(const char* step) {
        SCOPED_TRACE(step);
        frame->RecalcLayout();
        Pump();
        RECT docs = Documents();
        EXPECT_GE(docs.right - docs.left, COXMDIFrameWndSizeDock::kMinClientRoom);
        EXPECT_GE(docs.bottom - docs.top, COXMDIFrameWndSizeDock::kMinClientRoom);
    }
    // A press on a bar's caption: the top strip of a bar docked on a side, the left strip of one docked at
    // the top or bottom, the caption of a floating frame.
    POINT Caption(COXSizeControlBar* bar) {
        if (bar->IsFloating()) {
            RECT r = Rect(bar->GetParentFrame());
            return POINT{(r.left + r.right) / 2, r.top + 8};
        }
        RECT r = Rect(bar);
        return (bar->m_dwStyle & CBRS_ORIENT_HORZ) ? POINT{r.left + 8, (r.top + r.bottom) / 2}
                                                  : POINT{(r.left + r.right) / 2, r.top + 6};
    }
    // With `holdingCtrl` the key goes down once the drag has begun and comes up after the release.
    void Drag(COXSizeControlBar* bar, POINT to, bool holdingCtrl = false) {
        POINT from = Caption(bar);
        if (!holdingCtrl) {
            UserDrag(from, Way(from, to));
            return;
        }
        PostMouseInput(WM_LBUTTONDOWN, from, MK_LBUTTON);
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 0);
        for (const POINT& p : Way(from, to))
            PostMouseInput(WM_MOUSEMOVE, p, MK_LBUTTON | MK_CONTROL);
        PostMouseInput(WM_LBUTTONUP, to, MK_CONTROL);
        PostKeyInput(WM_KEYUP, VK_CONTROL, 0);
        Pump();
    }

    TempRegistry registry;
    CWinApp app{"Veltrin"};
    CMainFrame* frame = nullptr;
    std::function<void(int)> m_previousEnd;
};
}  // namespace main_frame_docking

using main_frame_docking::MainFrmDockingTest;

TEST_F(MainFrmDockingTest, TheLayoutOfManyDropsKeepsTheDocumentsTheirRoomAndComesBackWithIt) {
    Start();
    using main_frame_docking::Rect;
    CMyTreeView* tree = frame->GetTreeView();
    CMyPadView* pad = frame->GetPadView();
    auto side = [&](UINT id) { return dynamic_cast<COXSizeDockBar*>(frame->GetControlBar(id)); };
    RECT client;
    GetClientRect(frame->m_hWnd, &client);
    MapWindowPoints(frame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    ExpectRoom("at the start");

    // The tree docked on the right, floated over the documents with Ctrl held, and docked back on the left.
    // The bar keeps the shapes of the larger default frame it was made in: docked, its horizontal shape
    // hangs below the pointer and would reach the pad's dock bar from the right side's middle, so that drop
    // aims just below the top dock bar; and wherever it is dropped among the documents it covers a dock bar.
    const int belowTheTopBar = Documents().top + 12;
    Drag(tree, POINT{client.right - 5, belowTheTopBar});
    EXPECT_EQ(tree->m_pDockBar, side(AFX_IDW_DOCKBAR_RIGHT));
    ExpectRoom("the tree on the right");
    RECT docs = Documents();
    Drag(tree, POINT{(docs.left + docs.right) / 2, (docs.top + docs.bottom) / 2}, true);
    EXPECT_TRUE(tree->IsFloating());
    Drag(tree, POINT{client.left + 3, (client.top + client.bottom) / 2});
    EXPECT_EQ(tree->m_pDockBar, side(AFX_IDW_DOCKBAR_LEFT));
    ExpectRoom("the tree back on the left");

    // The pad onto the tree, onto the tree's lower part, and onto the left dock bar's tab band.
    RECT t = Rect(tree);
    Drag(pad, POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
    EXPECT_EQ(pad->m_pDockBar, side(AFX_IDW_DOCKBAR_LEFT));
    ExpectRoom("the pad onto the tree");
    t = Rect(tree);
    Drag(pad, POINT{t.left + 40, t.bottom - 10});
    ExpectRoom("the pad onto the tree's lower part");
    RECT band = Rect(side(AFX_IDW_DOCKBAR_LEFT));
    Drag(pad, POINT{band.left + 40, band.bottom - 20});
    ExpectRoom("the pad on the tab band");
    COXDockTabCtrl& tabs = side(AFX_IDW_DOCKBAR_LEFT)->m_wndDockTabCtrl;
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_GE(tabs.FindTab(pad), 0);
    EXPECT_GE(tabs.FindTab(tree), 0);

    // The next start: the same stack, the documents with their room.
    Close();
    Start();
    ExpectRoom("at the next start");
    EXPECT_EQ(frame->GetPadView()->m_pDockBar, side(AFX_IDW_DOCKBAR_LEFT));

    // Each tab of the stack shows its own bar over the dock bar's room, and switching keeps the width.
    COXSizeDockBar* left = side(AFX_IDW_DOCKBAR_LEFT);
    const RECT leftBefore = Rect(left);
    auto clickTab = [&](CControlBar* bar) {
        COXDockTabCtrl& strip = left->m_wndDockTabCtrl;
        RECT item{};
        ASSERT_TRUE(strip.GetItemRect(strip.FindTab(bar), &item));
        ::MapWindowPoints(strip.m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
        POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        PostMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, at, 0);
        Pump();
        frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        Pump();
    };
    for (CControlBar* shown : {static_cast<CControlBar*>(frame->GetTreeView()),
                               static_cast<CControlBar*>(frame->GetPadView()),
                               static_cast<CControlBar*>(frame->GetTreeView())}) {
        SCOPED_TRACE(shown == frame->GetTreeView() ? "the tree's tab" : "the pad's tab");
        clickTab(shown);
        CControlBar* hidden = shown == frame->GetTreeView() ? static_cast<CControlBar*>(frame->GetPadView())
                                                            : static_cast<CControlBar*>(frame->GetTreeView());
        EXPECT_TRUE(IsWindowVisible(shown->m_hWnd));
        EXPECT_FALSE(IsWindowVisible(hidden->m_hWnd));
        RECT r = Rect(shown), l = Rect(left);
        EXPECT_GE(r.right - r.left, (l.right - l.left) - 12);
        EXPECT_GE(r.bottom - r.top, (l.bottom - l.top) - 40);
        EXPECT_EQ(l.right - l.left, leftBefore.right - leftBefore.left);
        ExpectRoom("after a tab switch");
    }
}

namespace main_frame_docking {
// The check the View menu shows for a command.
struct CheckProbe : CCmdUI {
    int check = -1;
    void SetCheck(int c) override { check = c; }
    void Enable(BOOL) override {}
};
}  // namespace main_frame_docking

// However a bar was hidden or shown (the View menu, its own "Hide", the close box of its MDI window) and
// wherever it is (docked, floating, floating as an MDI window over a maximised report), its View item
// and its toolbar button are checked exactly while it shows; shown by the user in its MDI window, that
// window comes in front of the maximised report, active.
TEST_F(MainFrmDockingTest, EachBarsViewCheckFollowsItsVisibility) {
    Start();
    ReportRequest request;  // a report as an import names it
    request.reportName = request.listKey = "Report_A";
    PublishRequest(request);
    ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
    Pump();
    frame->MDIMaximize(frame->MDIGetActive());
    struct Bar {
        COXSizeControlBar* bar;
        UINT id;
    } bars[] = {{frame->GetTreeView(), ID_VIEW_TREEBAR}, {frame->GetPadView(), ID_VIEW_PADBAR}};
    auto expectChecks = [this](const Bar& b, bool shown, const std::string& step) {
        SCOPED_TRACE(step);
        Pump();
        frame->RecalcLayout();
        EXPECT_EQ(b.bar->IsWindowVisible() != FALSE, shown);
        main_frame_docking::CheckProbe probe;
        probe.m_nID = b.id;
        probe.DoUpdate(frame, FALSE);
        EXPECT_EQ(probe.check, shown ? 1 : 0);
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        EXPECT_EQ(frame->GetWindowBar().SendMessage(TB_ISBUTTONCHECKED, b.id, 0) != 0, shown);
    };
    // Shown by the user in its MDI window, over the maximised report: the window is on top and active.
    auto expectInFront = [this](const Bar& b, const std::string& step) {
        SCOPED_TRACE(step);
        if (!frame->IsInMDIFloat(b.bar))
            return;
        HWND window = b.bar->GetParentFrame()->m_hWnd;
        EXPECT_EQ(::GetWindow(frame->m_hWndMDIClient, GW_CHILD), window);
        CMDIChildWnd* active = frame->MDIGetActive();
        EXPECT_EQ(active ? active->m_hWnd : nullptr, window);
    };
    auto viewCommand = [this](const Bar& b) { frame->SendMessage(WM_COMMAND, b.id, 0); };
    for (const Bar& b : bars) {
        std::string name = (const char*)GetWindowTextString(b.bar->m_hWnd);
        for (const std::string where : {"docked", "floating as an MDI window", "floating"}) {
            std::string at = name + ", " + where;
            if (where == "floating") {
                frame->FloatControlBar(b.bar, POINT{300, 300});
            } else if (where != "docked") {
                b.bar->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
                ASSERT_TRUE(frame->IsInMDIFloat(b.bar));
            }
            expectChecks(b, true, at);
            expectInFront(b, at);
            viewCommand(b);
            expectChecks(b, false, at + ": hidden by the View menu");
            viewCommand(b);
            expectChecks(b, true, at + ": shown by the View menu");
            expectInFront(b, at + ": shown by the View menu");
            b.bar->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_HIDE, 0);
            expectChecks(b, false, at + ": hidden by its Hide");
            viewCommand(b);
            expectChecks(b, true, at + ": shown again");
            expectInFront(b, at + ": shown again");
            if (frame->IsInMDIFloat(b.bar)) {
                b.bar->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
                expectChecks(b, false, at + ": its window closed");
                viewCommand(b);
                expectChecks(b, true, at + ": shown after the close");
                expectInFront(b, at + ": shown after the close");
            }
        }
    }
}

// The tree floated as an MDI window docks again: its system menu holds the dock item, and that item (the
// dock command, also the first item of the menu of its caption, border and bar) docks it back on its side,
// its MDI window gone. Docked, it stays docked after a restart.
TEST_F(MainFrmDockingTest, TheTreeFloatedAsAnMdiWindowDocksAgainFromItsMenus) {
    Start();
    const UINT dock = COXMDIChildWndSizeDock::GetDockCommand();
    struct Way {
        const char* name;
        UINT message;
        bool maximised;
    } const ways[] = {{"its system menu", WM_SYSCOMMAND, false},
                      {"its window's menu", WM_COMMAND, false},
                      {"its window's menu, maximised", WM_COMMAND, true}};
    using main_frame_docking::Rect;
    const RECT docked = Rect(frame->GetTreeView());
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        CMyTreeView* tree = frame->GetTreeView();
        tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
        Pump();
        ASSERT_TRUE(frame->IsInMDIFloat(tree));
        HWND window = tree->GetParentFrame()->m_hWnd;
        if (way.maximised) {
            frame->MDIActivate(tree->GetParentFrame());
            frame->MDIMaximize(tree->GetParentFrame());
            Pump();
        }
        HMENU system = GetSystemMenu(window, FALSE);
        bool listed = false;
        for (int i = 0; system && i < GetMenuItemCount(system); ++i)
            listed = listed || GetMenuItemID(system, i) == dock;
        EXPECT_TRUE(listed) << "no dock item in the system menu";
        PostMessage(window, way.message, dock, 0);
        Pump();
        frame->RecalcLayout();
        EXPECT_FALSE(tree->IsFloating()) << "the tree does not dock";
        EXPECT_EQ(tree->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) << "not back on its side";
        EXPECT_TRUE(tree->IsWindowVisible());
        EXPECT_FALSE(IsWindow(window)) << "its MDI window stays";
        ExpectRoom("docked again");
        // At its docked width from before, not the width of the maximised window it left.
        EXPECT_EQ(Rect(tree).right - Rect(tree).left, docked.right - docked.left);
    }
    // Floated, docked, and the program started again: docked where it was left.
    Close();
    Start();
    EXPECT_FALSE(frame->IsInMDIFloat(frame->GetTreeView()));
    EXPECT_EQ(frame->GetTreeView()->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
}

// Ctrl+F4 on the tree floated as an MDI window (and its system menu's Close, the same command) hides it
// as its Hide does: the window goes from the MDI windows shown, and the View command brings it back.
TEST_F(MainFrmDockingTest, CtrlF4OnTheTreeFloatedAsAnMdiWindowHidesItAsHideDoes) {
    Start();
    ReportRequest request;
    request.reportName = request.listKey = "Report_A";
    PublishRequest(request);
    ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
    Pump();
    CMyTreeView* tree = frame->GetTreeView();
    for (const char* way : {"Ctrl+F4", "its system menu's Close"}) {
        SCOPED_TRACE(way);
        if (!frame->IsInMDIFloat(tree)) {
            tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
            Pump();
        }
        ASSERT_TRUE(frame->IsInMDIFloat(tree));
        CFrameWnd* window = tree->GetParentFrame();
        frame->MDIActivate(window);
        Pump();
        ASSERT_EQ(frame->MDIGetActive(), window);
        ::SetActiveWindow(frame->m_hWnd);
        ::SetFocus(tree->m_hWnd);
        if (std::string(way) == "Ctrl+F4") {
            PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
            SimulateKey(VK_F4);
            PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
            PumpAsProgram();
        } else {
            window->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            Pump();
        }
        frame->RecalcLayout();
        EXPECT_FALSE(tree->IsWindowVisible());
        ASSERT_TRUE(::IsWindow(window->m_hWnd));
        EXPECT_FALSE(window->IsWindowVisible()) << "its MDI window stays shown";
        EXPECT_NE(frame->MDIGetActive(), window);
        frame->SendMessage(WM_COMMAND, ID_VIEW_TREEBAR, 0);
        Pump();
        frame->RecalcLayout();
        EXPECT_TRUE(tree->IsWindowVisible()) << "the View command does not bring it back";
        EXPECT_TRUE(window->IsWindowVisible());
    }
}

// Floated as an MDI window, the program started again, and its window maximised: the Menu key in the tree
// opens its window's menu, whose "Dock window" (first item) docks it on its side, and it stays docked at the next start.
TEST_F(MainFrmDockingTest, TheTreeFloatedMaximisedDocksFromTheMenuKeyAfterARestart) {
    Start();
    CMyTreeView* tree = frame->GetTreeView();
    const RECT docked = main_frame_docking::Rect(tree);
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    Close();
    Start();
    tree = frame->GetTreeView();
    ASSERT_TRUE(frame->IsInMDIFloat(tree)) << "not floated as an MDI window after the restart";
    HWND window = tree->GetParentFrame()->m_hWnd;
    frame->MDIActivate(tree->GetParentFrame());
    frame->MDIMaximize(tree->GetParentFrame());
    Pump();
    BOOL maximised = FALSE;
    ::SendMessage(frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&maximised);
    ASSERT_TRUE(maximised);
    ::SetFocus(tree->m_hWnd);
    // Escape after the choice ends a menu that would not take it.
    for (UINT key : {(UINT)VK_APPS, (UINT)VK_DOWN, (UINT)VK_RETURN, (UINT)VK_ESCAPE})
        SimulateKey(key);
    Pump();
    frame->RecalcLayout();
    EXPECT_FALSE(tree->IsFloating()) << "the tree does not dock";
    EXPECT_EQ(tree->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) << "not back on its side";
    EXPECT_FALSE(IsWindow(window)) << "its MDI window stays";
    using main_frame_docking::Rect;
    EXPECT_EQ(Rect(tree).right - Rect(tree).left, docked.right - docked.left) << "not at its docked width";
    Close();
    Start();
    EXPECT_FALSE(frame->IsInMDIFloat(frame->GetTreeView())) << "floated again at the next start";
    EXPECT_EQ(frame->GetTreeView()->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(Rect(frame->GetTreeView()).right - Rect(frame->GetTreeView()).left, docked.right - docked.left);
}

// A report row shows its lines in the pad. Stacked with the tree behind tabs, the pad's tab is selected
// and the stack stays one pane: the documents keep their edge.
TEST_F(MainFrmDockingTest, APadShownForARowTakesItsTabOrComesInFront) {
    Start();
    using main_frame_docking::Rect;
    CMyTreeView* tree = frame->GetTreeView();
    CMyPadView* pad = frame->GetPadView();
    auto* left = dynamic_cast<COXSizeDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    RECT t = Rect(tree);
    Drag(pad, POINT{(t.left + t.right) / 2, (t.top + t.bottom) / 2});
    RECT band = Rect(left);
    Drag(pad, POINT{band.left + 40, band.bottom - 20});
    COXDockTabCtrl& tabs = left->m_wndDockTabCtrl;
    ASSERT_EQ(tabs.GetItemCount(), 2);
    tabs.SetCurSel(tabs.FindTab(tree));
    tabs.ShowSelectedBar();
    frame->RecalcLayout();
    Pump();
    ASSERT_FALSE(pad->IsWindowVisible());
    const RECT docs = Documents();

    frame->ShowPadPage("Output");
    frame->RecalcLayout();
    Pump();
    EXPECT_TRUE(pad->IsWindowVisible());
    EXPECT_FALSE(tree->IsWindowVisible()) << "the pad shows beside the tree, outside the stack";
    EXPECT_EQ(tabs.GetCurSel(), tabs.FindTab(pad));
    EXPECT_EQ(tabs.GetItemCount(), 2);
    EXPECT_EQ(pad->m_pDockBar, left);
    EXPECT_EQ(Documents().left, docs.left) << "the documents' edge moved";
    EXPECT_EQ(Documents().right - Documents().left, docs.right - docs.left);
}

// A tool bar dropped on a tool bar row joins that row, wherever along the bar the pointer holds it; one
// dropped over the menu bar lands in a row after it: the menu bar keeps its row alone, first.
TEST_F(MainFrmDockingTest, AToolBarDroppedOnARowLandsInThatRowNeverTheMenuBars) {
    Start();
    using main_frame_docking::Rect;
    COXCoolToolBar& tools = frame->GetToolBar();
    COXCoolToolBar& window = frame->GetWindowBar();
    CControlBar& menu = frame->GetMenuBar();
    auto top = [&](CWnd& w) { return Rect(&w).top; };
    // Both tool bars at the top, each in a row of its own below the menu bar.
    frame->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    frame->DockControlBar(&window, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    Pump();
    ASSERT_GT(top(tools), top(menu));
    ASSERT_GT(top(window), top(tools));
    auto grip = [&](CWnd& bar) {
        RECT r = Rect(&bar);
        return (bar.GetStyle() & CBRS_ORIENT_HORZ) || r.right - r.left > r.bottom - r.top
                   ? POINT{r.left + 3, (r.top + r.bottom) / 2}
                   : POINT{(r.left + r.right) / 2, r.top + 3};
    };
    auto drop = [&](CWnd&, POINT from, POINT to) {
        UserDrag(from, Way(from, to));
        frame->RecalcLayout();
        Pump();
    };
    struct Case {
        const char* name;
        std::function<POINT()> to;
        std::function<void()> expect;
    };
    const Case cases[] = {
        {"onto the first tool bar row, right of its buttons",
         [&] { RECT t = Rect(&tools); return POINT{t.right + 80, t.top + 4}; },
         [&] { EXPECT_EQ(top(window), top(tools)); }},
        {"onto the menu bar",
         [&] { RECT m = Rect(&menu); return POINT{m.right - 60, (m.top + m.bottom) / 2}; },
         [&] {
             EXPECT_GT(top(window), top(menu));
             EXPECT_LE(top(menu), top(tools));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drop(window, grip(window), c.to());
        EXPECT_FALSE(window.IsFloating());
        EXPECT_EQ(window.m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
        c.expect();
        // The menu bar alone in its row, above the tool bars, over the whole width.
        EXPECT_NE(top(window), top(menu));
        EXPECT_NE(top(tools), top(menu));
        RECT m = Rect(&menu), f;
        GetClientRect(frame->m_hWnd, &f);
        EXPECT_GE(m.right - m.left, f.right - f.left - 8) << "the menu bar is squeezed";
    }
}

// A floating tool bar comes back where it was left, however the View menu hid and showed it around the
// restarts: never moved by its own coordinates again.
TEST_F(MainFrmDockingTest, AFloatingToolBarComesBackWhereItWasLeft) {
    struct Case {
        const char* name;
        bool offOnBefore;      // View off and on before the exit
        bool offAtExit;        // hidden when the program ends, shown after the restart
    } const cases[] = {{"left shown", false, false},
                       {"View off and on, then a restart", true, false},
                       {"hidden at the exit, shown after the restart", false, true},
                       {"View off and on, hidden at the exit", true, true}};
    auto frameOf = [](CControlBar& bar) { return main_frame_docking::Rect(bar.GetParentFrame()); };
    auto toggle = [this] { frame->SendMessage(WM_COMMAND, AFX_IDW_TOOLBAR, 0); Pump(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        COXCoolToolBar& tools = frame->GetToolBar();
        frame->FloatControlBar(&tools, POINT{340, 260});
        Pump();
        ASSERT_TRUE(tools.IsFloating());
        const RECT left = frameOf(tools);
        if (c.offOnBefore) {
            toggle();
            toggle();
        }
        if (c.offAtExit)
            toggle();
        for (int restart = 1; restart <= 2; ++restart) {
            SCOPED_TRACE(restart);
            Close();
            Start();
            COXCoolToolBar& back = frame->GetToolBar();
            if (c.offAtExit && restart == 1) {
                EXPECT_FALSE(back.IsWindowVisible());
                toggle();
            }
            ASSERT_TRUE(back.IsFloating());
            EXPECT_TRUE(back.IsWindowVisible());
            const RECT now = frameOf(back);
            EXPECT_EQ(now.left, left.left);
            EXPECT_EQ(now.top, left.top);
        }
        // The next case starts from the default layout.
        frame->DockControlBar(&frame->GetToolBar(), AFX_IDW_DOCKBAR_TOP);
        Close();
    }
}

// The menu bar moves as the tool bars do: dragged off its row by its gripper it floats with its menus
// working and stays floating over a restart; a double click on its frame's caption docks it back in the
// first row, over the whole width, and so it comes back.
TEST_F(MainFrmDockingTest, TheMenuBarFloatsByItsGripperAndDocksByItsCaption) {
    using main_frame_docking::Rect;
    Start();
    auto caption = [](CWnd* w) {
        RECT r = Rect(w);
        return POINT{(r.left + r.right) / 2, r.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2};
    };
    COXMenuBar* menu = &frame->GetMenuBar();
    RECT m = Rect(menu);
    const POINT grip{m.left + 3, (m.top + m.bottom) / 2};
    RECT docs = Documents();
    UserDrag(grip, Way(grip, POINT{(docs.left + docs.right) / 2, (docs.top + docs.bottom) / 2}));
    frame->RecalcLayout();
    Pump();
    ASSERT_TRUE(menu->IsFloating()) << "the menu bar does not leave its row";
    EXPECT_TRUE(menu->IsWindowVisible());
    ASSERT_NE(menu->GetParentFrame(), frame);
    const RECT floated = Rect(menu->GetParentFrame());
    ExpectRoom("the menu bar floating");

    // Its items are where it shows them: a press there hits the first one.
    RECT item{};
    ASSERT_TRUE(menu->GetToolBarCtrl().GetItemRect(0, &item));
    ::MapWindowPoints(menu->m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
    EXPECT_EQ(menu->HitTest(POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2}, 1), 0);

    // The next start: floating where it was left.
    Close();
    Start();
    menu = &frame->GetMenuBar();
    ASSERT_TRUE(menu->IsFloating()) << "docked again at the next start";
    EXPECT_TRUE(menu->IsWindowVisible());
    EXPECT_EQ(Rect(menu->GetParentFrame()).left, floated.left);
    EXPECT_EQ(Rect(menu->GetParentFrame()).top, floated.top);

    // A double click on the caption docks it in the first row, over the whole width.
    const POINT at = caption(menu->GetParentFrame());
    PostMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, at, 0);
    PostMouseInput(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
    PostMouseInput(WM_LBUTTONUP, at, 0);
    Pump();
    frame->RecalcLayout();
    Pump();
    auto expectFirstRow = [&](const char* step) {
        SCOPED_TRACE(step);
        COXMenuBar& bar = frame->GetMenuBar();
        EXPECT_FALSE(bar.IsFloating());
        EXPECT_EQ(bar.m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
        RECT b = Rect(&bar), tools = Rect(&frame->GetToolBar()), client;
        GetClientRect(frame->m_hWnd, &client);
        EXPECT_GE(b.right - b.left, client.right - 8) << "the menu bar is squeezed";
        EXPECT_LT(b.top, tools.top) << "the menu bar is not in the first row";
        ExpectRoom(step);
    };
    expectFirstRow("docked by a double click");
    Close();
    Start();
    expectFirstRow("at the next start");
}

// The menu bar dragged to the left edge and floated from there shows every menu in one row, with a
// maximised report's boxes after them, and so again after a restart.
TEST_F(MainFrmDockingTest, TheMenuBarFloatedFromTheLeftEdgeShowsEveryMenu) {
    using main_frame_docking::Rect;
    Start();
    RECT client;
    GetClientRect(frame->m_hWnd, &client);
    MapWindowPoints(frame->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    COXMenuBar* menu = &frame->GetMenuBar();
    RECT m = Rect(menu);
    POINT grip{m.left + 3, (m.top + m.bottom) / 2};
    UserDrag(grip, Way(grip, POINT{client.left + 4, (client.top + client.bottom) / 2}));
    frame->RecalcLayout();
    Pump();
    ASSERT_EQ(menu->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) << "not docked at the left edge";
    m = Rect(menu);
    grip = POINT{(m.left + m.right) / 2, m.top + 3};
    const RECT docs = Documents();
    UserDrag(grip, Way(grip, POINT{(docs.left + docs.right) / 2, docs.top + 60}));
    Pump();
    ASSERT_TRUE(menu->IsFloating()) << "the menu bar does not leave the left edge";

    auto expectEveryMenu = [&](const char* step) {
        SCOPED_TRACE(step);
        COXMenuBar& bar = frame->GetMenuBar();
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        Pump();
        ASSERT_TRUE(bar.IsFloating());
        const int count = bar.GetToolBarCtrl().GetButtonCount();
        ASSERT_EQ(count, ::GetMenuItemCount(bar.GetMenuHandle()));
        RECT inside{}, window = Rect(&bar), floating{};
        GetClientRect(bar.m_hWnd, &inside);
        GetClientRect(bar.GetParentFrame()->m_hWnd, &floating);
        MapWindowPoints(bar.GetParentFrame()->m_hWnd, nullptr, reinterpret_cast<POINT*>(&floating), 2);
        EXPECT_LE(window.right, floating.right) << "the floating frame is narrower than its bar";
        EXPECT_LE(window.bottom, floating.bottom) << "the floating frame is lower than its bar";
        const bool maximised = bar.GetSystemIcon() != nullptr;
        for (int i = 0; i < count; ++i) {
            RECT item{};
            ASSERT_TRUE(bar.GetToolBarCtrl().GetItemRect(i, &item));
            EXPECT_LE(item.right, maximised ? bar.GetMinimizeRect().left : inside.right)
                << "\"" << bar.CopyMenuString(i).GetString() << "\" is not shown";
            EXPECT_LE(item.bottom, inside.bottom) << "\"" << bar.CopyMenuString(i).GetString() << "\" is not shown";
        }
    };
    expectEveryMenu("floated from the left edge");
    ReportRequest request;  // a report as an import names it
    request.reportName = request.listKey = "Report_A";
    PublishRequest(request);
    ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
    Pump();
    frame->MDIMaximize(frame->MDIGetActive());
    expectEveryMenu("a report maximised");

    Close();
    Start();
    expectEveryMenu("at the next start");
    if (!frame->MDIGetActive()) {
        PublishRequest(request);
        ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
        Pump();
    }
    frame->MDIMaximize(frame->MDIGetActive());
    expectEveryMenu("a report maximised after the next start");
}

// The pad floated as an MDI window and hidden, a report maximised: shown for a row (not by its parent), the
// pad's window comes on top of the report; shown as its parent opens, it keeps its place in the order.
TEST_F(MainFrmDockingTest, APadFloatedAsAnMdiWindowShownForARowComesOverAMaximisedReport) {
    Start();
    CMyPadView* pad = frame->GetPadView();
    pad->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(pad));
    HWND padWindow = pad->GetParentFrame()->m_hWnd;
    frame->HideOutputBar();
    Pump();
    ASSERT_FALSE(IsWindowVisible(padWindow));
    ReportRequest request;  // a report as an import names it
    request.reportName = request.listKey = "Report_A";
    PublishRequest(request);
    ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
    Pump();
    CMDIChildWnd* report = frame->MDIGetActive();
    ASSERT_NE(report, nullptr);
    frame->MDIMaximize(report);
    Pump();
    const HWND client = frame->m_hWndMDIClient;
    ASSERT_EQ(::GetWindow(client, GW_CHILD), report->m_hWnd);

    // Shown as its parent opens (the status 3 a parent's showing gives): no move in the order.
    ::SendMessage(padWindow, WM_SHOWWINDOW, TRUE, 3);
    EXPECT_EQ(::GetWindow(client, GW_CHILD), report->m_hWnd) << "raised as its parent opened";

    frame->ShowPadPage("Output");  // as a row's click shows its lines
    Pump();
    EXPECT_TRUE(IsWindowVisible(padWindow));
    EXPECT_EQ(::GetWindow(client, GW_CHILD), padWindow) << "the pad stays behind the maximised report";
}

// A tool bar docked at the left or right edge of a frame too short for its column of buttons wraps into a
// second column: every button stands within the edge. A frame tall enough gives it back its one column.
TEST_F(MainFrmDockingTest, AToolBarDockedAtASideShowsEveryButtonInAShortFrame) {
    Start();
    COXCoolToolBar& tools = frame->GetToolBar();
    const int buttons = tools.GetToolBarCtrl().GetButtonCount();
    ASSERT_GT(buttons, 4);
    auto columns = [&] {
        std::vector<int> lefts;
        for (int i = 0; i < buttons; ++i) {
            TBBUTTON button{};
            RECT r{};
            tools.GetToolBarCtrl().GetButton(i, &button);
            tools.GetToolBarCtrl().GetItemRect(i, &r);
            if (!(button.fsStyle & TBSTYLE_SEP) && std::find(lefts.begin(), lefts.end(), (int)r.left) == lefts.end())
                lefts.push_back((int)r.left);
        }
        return lefts.size();
    };
    for (const UINT side : {AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_LEFT}) {
        SCOPED_TRACE(side == AFX_IDW_DOCKBAR_RIGHT ? "right" : "left");
        frame->DockControlBar(&tools, side);
        for (const int height : {300, 660}) {
            SCOPED_TRACE(height);
            frame->SetWindowPos(nullptr, 20, 30, 800, height, SWP_NOZORDER);
            frame->RecalcLayout();
            Pump();
            RECT edge = main_frame_docking::Rect(frame->GetControlBar(side));
            for (int i = 0; i < buttons; ++i) {
                RECT r{};
                ASSERT_TRUE(tools.GetToolBarCtrl().GetItemRect(i, &r));
                MapWindowPoints(tools.m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
                EXPECT_LE(r.bottom, edge.bottom) << "button " << i << " is below the edge's end";
                EXPECT_GE(r.top, edge.top) << "button " << i;
            }
            if (height == 660)
                EXPECT_EQ(columns(), 1u);
            else
                EXPECT_GT(columns(), 1u);
        }
    }
}

// The tree docked at the bottom beside a narrow pad, then dropped on the pad: the new row it makes takes
// its room from the bottom's rows, never all of the documents'.
TEST_F(MainFrmDockingTest, ATreeDroppedOnAPadBesideItLeavesTheDocumentsTheirRoom) {
    Start();
    using main_frame_docking::Rect;
    frame->SetWindowPos(nullptr, 4, 23, 1192, 723, SWP_NOZORDER);
    frame->RecalcLayout();
    Pump();
    CMyTreeView* tree = frame->GetTreeView();
    CMyPadView* pad = frame->GetPadView();
    auto* bottom = frame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM);
    RECT p = Rect(pad);
    frame->DockControlBar(tree, AFX_IDW_DOCKBAR_BOTTOM, &p);
    frame->RecalcLayout();
    Pump();
    ASSERT_EQ(tree->m_pDockBar, bottom);
    ExpectRoom("the tree beside the pad");
    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop == 0 ? "the first drop on the pad" : "the second drop on the pad");
        p = Rect(pad);
        Drag(tree, POINT{p.left + 20, p.top + 10});
        // As the drop left it, before any later layout could make up for it.
        RECT docs = Documents();
        EXPECT_GE(docs.bottom - docs.top, COXMDIFrameWndSizeDock::kMinClientRoom) << "the documents squeezed";
        ExpectRoom("the tree dropped on the pad");
    }
}

// The tree floated as an MDI window while a report is maximised comes in a maximised window, and its view
// fills that window; restored, the window takes the tree's floating size and the view still fills it.
TEST_F(MainFrmDockingTest, TheTreeFloatedBesideAMaximisedReportFillsItsMaximisedWindow) {
    Start();
    ReportRequest request;
    request.reportName = request.listKey = "Report_A";
    PublishRequest(request);
    ASSERT_NE(app.OpenDocumentFile("Report_A"), nullptr);
    Pump();
    frame->MDIMaximize(frame->MDIGetActive());
    Pump();
    CMyTreeView* tree = frame->GetTreeView();
    tree->SendMessage(WM_COMMAND, ID_OX_SHOWRESIZEBAR_MDIFLOAT, 0);
    Pump();
    ASSERT_TRUE(frame->IsInMDIFloat(tree));
    HWND window = tree->GetParentFrame()->m_hWnd;
    auto expectFilled = [&](const char* step) {
        SCOPED_TRACE(step);
        RECT client;
        GetClientRect(window, &client);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        const RECT view = main_frame_docking::Rect(tree);
        EXPECT_LE(view.left - client.left, 4);
        EXPECT_LE(view.top - client.top, 4);
        EXPECT_LE(client.right - view.right, 4);
        EXPECT_LE(client.bottom - view.bottom, 4);
    };
    ASSERT_TRUE(IsZoomed(window));
    RECT mdi;
    GetClientRect(frame->m_hWndMDIClient, &mdi);
    expectFilled("maximised");
    frame->MDIRestore(tree->GetParentFrame());
    Pump();
    ASSERT_FALSE(IsZoomed(window));
    RECT restored = main_frame_docking::Rect(tree->GetParentFrame());
    EXPECT_LT(restored.right - restored.left, mdi.right - mdi.left) << "restored at the maximised size";
    expectFilled("restored");
}

// A tool bar dropped on the left edge under the docked tree stands beside it as a vertical bar as wide as
// its buttons, with every button shown that fits the height, whatever room the tree takes.
TEST_F(MainFrmDockingTest, AToolBarDroppedUnderTheDockedTreeKeepsTheWidthOfItsButtons) {
    Start();
    using main_frame_docking::Rect;
    frame->SetWindowPos(nullptr, 4, 23, 952, 597, SWP_NOZORDER);  // a new user's first start
    frame->RecalcLayout();
    Pump();
    COXCoolToolBar& tools = frame->GetToolBar();
    CWnd* left = frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT);
    ASSERT_EQ(frame->GetTreeView()->m_pDockBar, left);
    const RECT t = Rect(&tools), tree = Rect(frame->GetTreeView());
    const POINT grip{t.left + 3, (t.top + t.bottom) / 2};
    UserDrag(grip, Way(grip, POINT{tree.left + 10, tree.bottom - 40}));
    frame->RecalcLayout();
    Pump();
    ASSERT_FALSE(tools.IsFloating());
    ASSERT_EQ(tools.m_pDockBar, left);
    const SIZE button = tools.GetToolBarCtrl().GetButtonSize();
    const RECT r = Rect(&tools), band = Rect(left);
    EXPECT_GE(r.right - r.left, button.cx) << "squeezed to a sliver";
    // The row shares its length as if each of its two bars gave a border to the next.
    EXPECT_LE(r.bottom, band.bottom + 2 * GetSystemMetrics(SM_CYBORDER)) << "cut off by the edge's end";
    EXPECT_GE(r.top, Rect(frame->GetTreeView()).bottom) << "not under the tree";
    // Every button shows in the part of the bar inside its edge: they all fit that height.
    RECT inside;
    GetClientRect(tools.m_hWnd, &inside);
    inside.bottom = std::min<LONG>(inside.bottom, band.bottom - r.top);
    int shown = 0, buttons = 0;
    for (int i = 0; i < tools.GetToolBarCtrl().GetButtonCount(); ++i) {
        TBBUTTON b{};
        tools.GetToolBarCtrl().GetButton(i, &b);
        if ((b.fsStyle & TBSTYLE_SEP) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        ++buttons;
        RECT item{};
        tools.GetToolBarCtrl().GetItemRect(i, &item);
        shown += item.right <= inside.right && item.bottom <= inside.bottom && item.right > item.left;
    }
    EXPECT_EQ(shown, buttons);
    ExpectRoom("the tool bar under the tree");
}

// A double click on the docked tree's caption floats it at its last floating place; a place a drag only
// passed through, off the screen, is brought back so that the frame's corner and a caption's worth stay
// on it, and the tree comes back there after a restart.
TEST_F(MainFrmDockingTest, TheTreeFloatedByADoubleClickStaysOnTheScreen) {
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    struct Case {
        const char* name;
        POINT remembered;
        bool kept;  // lands exactly there
    } const cases[] = {{"on the screen", {300, 200}, true},
                       {"off the left edge", {-543, 440}, false},
                       {"beyond the bottom right", {screenW + 50, screenH + 50}, false},
                       {"above the top", {200, -300}, false}};
    using main_frame_docking::Rect;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        CMyTreeView* tree = frame->GetTreeView();
        ASSERT_FALSE(tree->IsFloating());
        tree->m_pDockContext->m_ptMRUFloatPos = c.remembered;
        tree->m_pDockContext->m_dwMRUFloatStyle = CBRS_ALIGN_TOP;
        POINT at = Caption(tree);
        ScreenToClient(tree->m_hWnd, &at);
        tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        Pump();
        ASSERT_TRUE(tree->IsFloating());
        const RECT floated = Rect(tree->GetParentFrame());
        if (c.kept) {
            EXPECT_EQ(floated.left, c.remembered.x);
            EXPECT_EQ(floated.top, c.remembered.y);
        }
        EXPECT_GE(floated.top, 0);
        EXPECT_GE(floated.left, 0);
        EXPECT_GE(std::min<LONG>(floated.right, screenW) - std::max<LONG>(floated.left, 0), caption);
        EXPECT_GE(screenH - floated.top, caption);
        Close();
        Start();
        tree = frame->GetTreeView();
        ASSERT_TRUE(tree->IsFloating());
        const RECT back = Rect(tree->GetParentFrame());
        EXPECT_EQ(back.left, floated.left);
        EXPECT_EQ(back.top, floated.top);
        frame->DockControlBar(tree, AFX_IDW_DOCKBAR_LEFT);
        Close();
    }
}

// The frame's title names the active report while its window is restored, and keeps doing so when the
// frame repaints; a maximised report names itself in its window's place, and with none the program alone.
TEST_F(MainFrmDockingTest, TheTitleNamesTheActiveRestoredReport) {
    Start();
    auto title = [this] {
        ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        Pump();
        return std::string(GetWindowTextString(frame->m_hWnd).GetString());
    };
    EXPECT_EQ(title(), "Veltrin V4.21b");
    for (const char* name : {"Report_A", "Report_B"}) {
        ReportRequest request;
        request.reportName = request.listKey = name;
        PublishRequest(request);
        ASSERT_NE(app.OpenDocumentFile(name), nullptr);
        Pump();
    }
    CMDIChildWnd* active = frame->MDIGetActive();
    ASSERT_NE(active, nullptr);
    frame->MDIRestore(active);
    Pump();
    EXPECT_EQ(title(), "Veltrin V4.21b - Report_B");
    frame->MDINext();
    Pump();
    EXPECT_EQ(title(), "Veltrin V4.21b - Report_A");
    frame->MDIMaximize(frame->MDIGetActive());
    Pump();
    EXPECT_EQ(title().rfind("Veltrin V4.21b", 0), 0u);
    EXPECT_EQ(title().find(" - Report_A"), std::string::npos) << "named as a document too";
}
