// The MDICLIENT window under its default procedures: activation order and focus, a hidden child shown
// maximised, tiling, switching between maximised children, and the maximised child's items in the frame menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/Controls.h"
#include "platform/user/Mdi.h"
#include "platform/user/Menu.h"
#include "tests/support/Gui.h"

namespace mdi_client_test {
// Each entry is a window's log name plus an event, such as "c1 ncactivate 0"; Take() drains it, so
// a test asserts on just the messages since its last Take().
std::vector<std::string> g_log;
HWND g_client = nullptr;
// Index i holds the window named "c" followed by i. A child is appended only after WM_MDICREATE
// returns, so while it is being created it is not in the list yet.
std::vector<HWND> g_kids;
// Filled from SetWindowLongPtr's return when the client is subclassed; ClientSub forwards every
// message to it.
WNDPROC g_clientProc = nullptr;
std::vector<HMENU> g_popups;  // menus opened, each closed again as its loop goes idle

// Any handle that is neither the client nor recorded in g_kids is "new". That covers a child
// during its own creation, which is how the first test tells creation-time focus apart.
std::string Name(HWND h) {
    if (h == g_client)
        return "client";
    for (size_t i = 0; i < g_kids.size(); ++i)
        if (g_kids[i] == h)
            return "c" + std::to_string(i);
    return "new";
}

// Logs activation, focus and size events, then hands every message except WM_ENTERIDLE to
// DefMDIChildProc, so the default MDI behaviour under test still runs.
LRESULT ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCACTIVATE:
            g_log.push_back(Name(h) + (wp ? " ncactivate 1" : " ncactivate 0"));
            break;
        case WM_MDIACTIVATE:
            // For WM_MDIACTIVATE the lParam is the window being activated, so "on" means this
            // child is the one gaining activation.
            g_log.push_back(Name(h) + ((HWND)lp == h ? " mdiactivate on" : " mdiactivate off"));
            break;
        case WM_SETFOCUS:
            g_log.push_back(Name(h) + " setfocus");
            break;
        case WM_KILLFOCUS:
            g_log.push_back(Name(h) + " killfocus");
            break;
        // Records the popups the child's default handling opens, such as its system menu from
        // Alt+minus.
        case WM_INITMENUPOPUP:
            g_popups.push_back((HMENU)wp);
            break;
        // Ends a menu as soon as its loop goes idle, so Pump(true) returns instead of waiting in
        // the menu. It returns without the default processing.
        case WM_ENTERIDLE:
            EndMenu();
            return 0;
        case WM_SIZE:
            // Only maximise and restore are logged, so the expected sequences never contain
            // minimise or other size events.
            if (wp == SIZE_MAXIMIZED || wp == SIZE_RESTORED)
                g_log.push_back(Name(h) + (wp == SIZE_MAXIMIZED ? " maximized" : " restored"));
            break;
        default:
            break;
    }
    return DefMDIChildProc(h, msg, wp, lp);
}

// Subclass of the MDICLIENT that logs its focus changes. In a switch these fall between the old
// child's killfocus and the new child's setfocus.
LRESULT ClientSub(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
        g_log.push_back(msg == WM_SETFOCUS ? "client setfocus" : "client killfocus");
    return CallWindowProc(g_clientProc, h, msg, wp, lp);
}

// Gives DefFrameProc the client handle so the frame's default handling can act on the MDI client
// and its children, for example turning SC_RESTORE commands into the maximised child's system
// command.
LRESULT FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITMENUPOPUP)
        g_popups.push_back((HMENU)wp);
    if (msg == WM_ENTERIDLE) {
        EndMenu();
        return 0;
    }
    return DefFrameProc(h, g_client, msg, wp, lp);
}

class MdiClientTest : public ::testing::Test {
protected:
    // The log is cleared before the frame and client exist, so it may already hold entries from
    // setup. Each test calls Take() before the part it checks.
    void SetUp() override {
        RegisterTestWindowClass("MdiClientTestFrame", FrameProc, COLOR_3DFACE);
        RegisterTestWindowClass("MdiClientTestChild", ChildProc, COLOR_WINDOW);
        g_log.clear();
        g_kids.clear();
        g_popups.clear();
        bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 100, "&Open");
        window = CreatePopupMenu();
        AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
        AppendMenu(bar, MF_POPUP, (UINT_PTR)window, "&Window");
        frame = CreateWindowEx(0, "MdiClientTestFrame", "F", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 640, 480,
                               nullptr, bar, nullptr, nullptr);
        // Names the Window popup as the menu the client manages, and 1000 as the first child id.
        CLIENTCREATESTRUCT ccs{window, 1000};
        g_client = CreateWindowEx(0, MDICLIENT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400,
                                  frame, nullptr, nullptr, &ccs);
        // Subclassed only after creation, so the client's own creation messages never reach
        // ClientSub.
        g_clientProc = (WNDPROC)SetWindowLongPtr(g_client, GWLP_WNDPROC, (LONG_PTR)ClientSub);
        ShowWindow(frame, SW_SHOW);
        Pump();
    }
    // Destroying the frame also destroys the client and its children. g_client is reset so Name
    // cannot match a stale handle in the next test.
    void TearDown() override {
        DestroyWindow(frame);
        Pump();
        g_client = nullptr;
    }
    // Pass 0 to create a hidden child. WS_OVERLAPPEDWINDOW is always added. The title "c" followed
    // by the current count matches the name the child gets once appended, e.g. the third child is
    // "c2".
    HWND Child(DWORD style = WS_VISIBLE) {
        MDICREATESTRUCT mcs{};
        mcs.szClass = "MdiClientTestChild";
        std::string title = "c" + std::to_string(g_kids.size());
        mcs.szTitle = title.c_str();
        mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
        mcs.style = style | WS_OVERLAPPEDWINDOW;
        // The returned handle is appended even if it is null, which keeps list indexes in step
        // with the titles.
        HWND h = (HWND)SendMessage(g_client, WM_MDICREATE, 0, (LPARAM)&mcs);
        g_kids.push_back(h);
        return h;
    }
    // When a BOOL pointer is given, WM_MDIGETACTIVE also reports through it whether the active
    // child is maximised.
    HWND Active(BOOL* maximized = nullptr) {
        return (HWND)SendMessage(g_client, WM_MDIGETACTIVE, 0, (LPARAM)maximized);
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(g_log);
        return out;
    }

    HMENU bar = nullptr, window = nullptr;
    HWND frame = nullptr;
};
}  // namespace mdi_client_test

using mdi_client_test::g_client;
using mdi_client_test::g_kids;
using mdi_client_test::g_popups;
using mdi_client_test::MdiClientTest;

TEST_F(MdiClientTest, TheOldChildHearsFirstAndFocusPassesThroughTheClientBeforeTheNewIsTold) {
    HWND c0 = Child();
    Take();
    HWND c1 = Child();
    // A new visible child (not yet known to the test: "new") has the focus before it hears of its
    // activation.
    std::vector<std::string> created = Take();
    // Both are iterators into the same vector, so EXPECT_LT compares their positions in the log.
    auto focus = std::find(created.begin(), created.end(), "new setfocus");
    auto told = std::find(created.begin(), created.end(), "new mdiactivate on");
    ASSERT_NE(focus, created.end());
    ASSERT_NE(told, created.end());
    EXPECT_LT(focus, told);

    // Shows the switch order: first the old child is deactivated, then the new child's frame is
    // lit. Focus then passes through the client, and the new child hears WM_MDIACTIVATE last.
    const std::vector<std::string> switched{"c1 ncactivate 0",  "c1 mdiactivate off", "c0 ncactivate 1",
                                            "c1 killfocus",     "client setfocus",    "client killfocus",
                                            "c0 setfocus",      "c0 mdiactivate on"};
    // With c1 active and two children, WM_MDINEXT with a zero wParam moves to c0.
    SendMessage(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Take(), switched);
    EXPECT_EQ(Active(), c0);
    // Makes c1 active again so the same switch can be repeated through WM_MDIACTIVATE and compared
    // with the same sequence.
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)c1, 0);
    Take();
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)c0, 0);
    EXPECT_EQ(Take(), switched);

    // Destroying the active child activates the next in the same order.
    SendMessage(g_client, WM_MDIDESTROY, (WPARAM)c0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c0 ncactivate 0", "c0 mdiactivate off", "c1 ncactivate 1",
                                                "c0 killfocus", "client setfocus", "client killfocus",
                                                "c1 setfocus", "c1 mdiactivate on"}));
    EXPECT_EQ(Active(), c1);
    EXPECT_EQ(GetFocus(), c1);
}

TEST_F(MdiClientTest, AHiddenChildShownMaximisedIsTheActiveMaximisedChild) {
    Child();
    // A style of 0 leaves out WS_VISIBLE, so creating this child must not activate it.
    HWND hidden = Child(0);
    EXPECT_NE(Active(), hidden);
    ShowWindow(hidden, SW_SHOWMAXIMIZED);
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), hidden);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(GetFocus(), hidden);
    // With a child maximised, the frame caption becomes the frame's own text followed by the
    // child's title in brackets.
    EXPECT_EQ(std::string(GetWindowTextString(frame)), "F - [c1]");
}

// A hidden child shown as it was (SW_SHOW, SW_SHOWNORMAL, SW_RESTORE of a normal one, the no-activate
// commands) stays behind the active child; shown maximised, or placed with SWP_SHOWWINDOW without
// SWP_NOACTIVATE, it is activated (the peer scenario tests/winpeer/sc_minrestore.cpp).
TEST_F(MdiClientTest, AHiddenChildIsActivatedOnlyWhenShownMaximisedOrPlacedShown) {
    HWND c0 = Child();
    const struct {
        const char* name;
        int cmd;  // -1: SetWindowPos with SWP_SHOWWINDOW
        bool activates;
    } cases[] = {{"SW_SHOW", SW_SHOW, false},
                 {"SW_SHOWNA", SW_SHOWNA, false},
                 {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, false},
                 {"SW_SHOWNORMAL", SW_SHOWNORMAL, false},
                 {"SW_RESTORE", SW_RESTORE, false},
                 {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, true},
                 {"SWP_SHOWWINDOW", -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // c0 is reactivated before and after creating the hidden child, and the ASSERT fixes that
        // baseline, so every case starts with c0 active and the new child hidden.
        SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)c0, 0);
        HWND hidden = Child(0);
        SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)c0, 0);
        ASSERT_EQ(Active(), c0);
        if (c.cmd == -1)
            SetWindowPos(hidden, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        else
            ShowWindow(hidden, c.cmd);
        Pump();
        EXPECT_TRUE(IsWindowVisible(hidden));
        EXPECT_EQ(Active(), c.activates ? hidden : c0);
        EXPECT_EQ(GetFocus(), c.activates ? hidden : c0);
        SendMessage(g_client, WM_MDIDESTROY, (WPARAM)hidden, 0);
        // Drops the destroyed child, so the next case's hidden child is again titled and named
        // "c1".
        g_kids.pop_back();
    }
}

// Restored from the minimised state, the frame is activated again: its default procedure takes the focus,
// and the frame's hands it to the active child (the peer: the same order of messages).
TEST_F(MdiClientTest, ARestoredFrameIsActivatedAgainAndTheActiveChildTakesTheFocus) {
    HWND c0 = Child();
    // The focus sits in a grandchild of the frame. After the restore it is expected on c0 itself,
    // not back on the edit.
    HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, c0, nullptr, nullptr, nullptr);
    SetFocus(edit);
    for (bool bySysCommand : {true, false}) {
        SCOPED_TRACE(bySysCommand ? "by the system commands" : "by ShowWindow");
        SetFocus(edit);
        if (bySysCommand)
            SendMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        else
            ShowWindow(frame, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(frame));
        EXPECT_EQ(GetFocus(), edit);  // minimised, nothing moves
        Take();
        if (bySysCommand)
            SendMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        else
            ShowWindow(frame, SW_RESTORE);
        EXPECT_FALSE(IsIconic(frame));
        EXPECT_EQ(GetActiveWindow(), frame);
        EXPECT_EQ(GetFocus(), c0);
        std::vector<std::string> log = Take();
        EXPECT_NE(std::find(log.begin(), log.end(), "c0 setfocus"), log.end());
    }
}

TEST_F(MdiClientTest, ActivatingAnotherChildWhileOneIsMaximisedRestoresItThenMaximisesTheNew) {
    HWND c0 = Child();
    HWND c1 = Child();
    // Maximising c1 sets up the case where activating another child must first restore c1.
    SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)c1, 0);
    Take();
    SendMessage(g_client, WM_MDIACTIVATE, (WPARAM)c0, 0);
    // c1 is restored before c0 is lit, and c0 is maximised only after it hears its activation.
    EXPECT_EQ(Take(), (std::vector<std::string>{"c1 ncactivate 0", "c1 mdiactivate off", "c1 restored",
                                                "c0 ncactivate 1", "c1 killfocus", "client setfocus",
                                                "client killfocus", "c0 setfocus", "c0 mdiactivate on",
                                                "c0 maximized"}));
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), c0);
    EXPECT_TRUE(maximized);
    EXPECT_FALSE(IsZoomed(c1));
    EXPECT_EQ(std::string(GetWindowTextString(frame)), "F - [c0]");
}

TEST_F(MdiClientTest, TilingSideBySideMakesColumnsOfEqualWidth) {
    struct Case {
        int children;
        std::vector<int> perColumn;  // windows in each column, left to right
    } cases[] = {{2, {1, 1}}, {3, {1, 1, 1}}, {4, {2, 2}}, {5, {2, 3}}};
    RECT area;
    GetClientRect(g_client, &area);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        for (HWND h : g_kids)
            SendMessage(g_client, WM_MDIDESTROY, (WPARAM)h, 0);
        g_kids.clear();
        for (int i = 0; i < c.children; ++i)
            Child();
        SendMessage(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
        // Example: 5 children give perColumn {2, 3}. That means 2 columns, each half the client
        // width wide; windows in the right column are a third of the client height tall.
        int columns = (int)c.perColumn.size(), width = area.right / columns;
        std::vector<int> seen((size_t)columns, 0);
        for (HWND h : g_kids) {
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(nullptr, g_client, (POINT*)&r, 2);
            EXPECT_EQ(r.right - r.left, width);
            // A column starts at a multiple of the width, so the quotient below is its index.
            ASSERT_EQ(r.left % width, 0);
            int column = r.left / width;
            ASSERT_LT(column, columns);
            ++seen[(size_t)column];
            EXPECT_EQ(r.bottom - r.top, area.bottom / c.perColumn[(size_t)column]);
        }
        EXPECT_EQ(seen, c.perColumn);
    }
}

// A cascade of more windows than its steps fit starts again at the top left: every window stays within
// the area, and the active one is on top.
TEST_F(MdiClientTest, ACascadeOfManyWindowsStaysWithinTheArea) {
    RECT area;
    GetClientRect(g_client, &area);
    for (int i = 0; i < 12; ++i)
        Child();
    // Taken before cascading, so the check below can show that cascading leaves this same child on
    // top.
    HWND active = Active();
    SendMessage(g_client, WM_MDICASCADE, 0, 0);
    std::vector<POINT> corners;
    for (HWND h : g_kids) {
        RECT r;
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, g_client, (POINT*)&r, 2);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
        corners.push_back({r.left, r.top});
    }
    // The first child of the client in z-order is the topmost.
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), active);
    // The windows step down and right, not all at one place.
    EXPECT_NE(corners.front().x, corners.back().x);
}

TEST_F(MdiClientTest, AMaximisedChildsSystemMenuAndButtonsAreInTheFrameMenuWhileItIsMaximised) {
    HWND c0 = Child();
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)c0, 0);
    // While c0 is maximised the bar holds 6 items: c0's system menu at position 0, File and Window
    // at 1 and 2, then minimise, restore and close at 3 to 5.
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    EXPECT_EQ(GetSubMenu(bar, 0), GetSystemMenu(c0, FALSE));
    EXPECT_EQ(GetMenuItemID(bar, 3), (UINT)SC_MINIMIZE);
    EXPECT_EQ(GetMenuItemID(bar, 4), (UINT)SC_RESTORE);
    EXPECT_EQ(GetMenuItemID(bar, 5), (UINT)SC_CLOSE);
    // The frame turns the items' commands into the child's system commands.
    SendMessage(frame, WM_COMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(c0));
    EXPECT_EQ(GetMenuItemCount(bar), 2);

    // Destroyed while maximised: the items go, the system menu with the child.
    SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)c0, 0);
    ASSERT_EQ(GetMenuItemCount(bar), 6);
    // Destroying the maximised child brings the bar back to its 2 items, with File first again.
    SendMessage(g_client, WM_MDIDESTROY, (WPARAM)c0, 0);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    char text[16] = "";
    GetMenuString(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&File");
}

// Alt+minus, wherever the focus is in the frame, opens the active document's system menu, maximised or not.
TEST_F(MdiClientTest, AltMinusOpensTheActiveChildsSystemMenu) {
    Child();
    HWND c1 = Child();
    // The key is posted as input, so the frame must be the active window for it to arrive.
    SetActiveWindow(frame);
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        if (maximised)
            SendMessage(g_client, WM_MDIMAXIMIZE, (WPARAM)c1, 0);
        ASSERT_EQ(Active(), c1);
        SetFocus(c1);
        g_popups.clear();
        // In lParam, bit 29 marks the Alt key as down and the low word is a repeat count of 1,
        // making this Alt+minus.
        PostKeyInput(WM_SYSCHAR, '-', 0x20000001);
        Pump(true);
        // Exactly one popup opens, and it is the active child's system menu, whether or not that
        // child is maximised.
        EXPECT_EQ(g_popups, std::vector<HMENU>{GetSystemMenu(c1, FALSE)});
    }
    // A letter that is no menu's mnemonic still opens nothing.
    g_popups.clear();
    // No menu has 'q' as its mnemonic, so nothing should open and g_popups stays empty.
    PostKeyInput(WM_SYSCHAR, 'q', 0x20000001);
    Pump(true);
    EXPECT_TRUE(g_popups.empty());
}
