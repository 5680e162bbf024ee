// The window menu (Alt+Space, a press on the menu box) is the window's own system menu as the program
// changed it, its items enabled by the window's state, and the command chosen carries the pointer.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/Menu.h"
#include "platform/user/User.h"
#include "tests/support/Gui.h"

namespace window_menu_test {

// One menu entry as read back at WM_INITMENUPOPUP; equality covers all three fields, so a whole
// item list can be checked in one EXPECT_EQ.
struct Item {
    UINT id;
    UINT state;  // MF_GRAYED or 0
    std::string text;
    bool operator==(const Item& o) const { return id == o.id && state == o.state && text == o.text; }
};
// Lets gtest print an Item when a comparison fails, with id and state in hex and the text quoted.
std::ostream& operator<<(std::ostream& os, const Item& i) {
    return os << "{0x" << std::hex << i.id << ", " << i.state << std::dec << ", \"" << i.text << "\"}";
}

// One record per popup initialisation: the handle, the raw lParam and the items in position order.
struct Shown {
    HMENU menu;
    LPARAM lp;
    std::vector<Item> items;
};

// Shared by Proc and the tests; SetUp and each loop pass clear them, so counts such as
// g_shown.size() cover one opening only.
std::vector<Shown> g_shown;
std::vector<std::pair<WPARAM, LPARAM>> g_commands;
std::deque<std::function<void()>> g_steps;  // run one each time the menu loop is idle
POINT g_moveBy{0, 0};                       // the pointer's movement once a move starts

// Records what the menu loop shows, drives the loop with the queued steps and logs every system
// command.
LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITMENUPOPUP: {
            HMENU menu = (HMENU)wp;
            Shown s{menu, lp, {}};
            // Items are read by position, so separators appear too; GetMenuItemID gives them 0,
            // which is why the expected lists hold {0, 0, ""}.
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                // Starts empty, so an item whose string cannot be read is recorded as "".
                char text[64] = "";
                GetMenuString(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
                // Only the MF_GRAYED bit of the state is kept, so other flags do not disturb the
                // comparisons.
                s.items.push_back(Item{GetMenuItemID(menu, i),
                                       (UINT)(GetMenuState(menu, (UINT)i, MF_BYPOSITION) & MF_GRAYED), text});
            }
            g_shown.push_back(s);
            return 0;
        }
        // With no steps left the menu is ended, so an opening with nothing queued closes at its
        // first idle instead of waiting for input.
        case WM_ENTERIDLE:
            if (g_steps.empty()) {
                EndMenu();
            } else {
                // Steps run in queue order, one per idle message; each is taken off the queue
                // before it runs.
                auto step = std::move(g_steps.front());
                g_steps.pop_front();
                step();
            }
            return 0;
        case WM_SYSCOMMAND:
            // Every command is logged, including the SC_KEYMENU that opens the menu, so the tests
            // look at back() for the choice.
            g_commands.emplace_back(wp, lp);
            // The low four bits of a WM_SYSCOMMAND value are masked off before comparing with the
            // SC_ constants.
            if ((wp & 0xFFF0) == SC_MOVE) {
                // The user moves the pointer on from where it is and lets go; the window follows by as much.
                POINT to;
                GetCursorPos(&to);
                to.x += g_moveBy.x;
                to.y += g_moveBy.y;
                // Posted rather than sent, so they wait in the queue for the move loop that
                // DefWindowProc starts after the break. Example: from (300,200) with g_moveBy
                // {10,5} the button goes up at (310,205).
                PostMouseInput(WM_MOUSEMOVE, to, 0);
                PostMouseInput(WM_LBUTTONUP, to, 0);
                break;
            }
            // SC_ values start at SC_SIZE (0xF000); kOwnItem, 0x1230, is below that, so it is
            // answered here and never reaches DefWindowProc.
            if ((wp & 0xFFF0) < SC_SIZE)
                return 0;  // the program's own item
            break;
        default:
            break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

constexpr UINT kOwnItem = 0x1230;

class WindowMenuTest : public ::testing::Test {
protected:
    // Each test starts with empty logs, no steps, no move offset and a visible, active, focused
    // window at (200,100), 400 by 300.
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "WindowMenuTest";
        RegisterClass(&wc);
        g_shown.clear();
        g_commands.clear();
        g_steps.clear();
        g_moveBy = POINT{0, 0};
        hwnd = CreateWindowEx(0, "WindowMenuTest", "Window menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 100,
                              400, 300, nullptr, nullptr, nullptr, nullptr);
        SetActiveWindow(hwnd);
        SetFocus(hwnd);
        Pump(true);
    }
    void TearDown() override {
        // The button goes up over the window, so no later test sees it held.
        PostMouseInput(WM_LBUTTONUP, POINT{400, 250}, 0);
        Pump(true);
        DestroyWindow(hwnd);
        Pump(true);
    }
    void OpenByKey() {
        // The lParam ' ' is the key that opens the window menu, as Alt+Space would.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        Pump(true);
    }
    // A press on the menu box at the caption's left end.
    void OpenByPress() {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        POINT box{-1, -1};
        // Scans the top-left 40 by 30 pixels of the window, column by column, and stops at the
        // first point that hits HTSYSMENU.
        for (int x = 0; x < 40 && box.x < 0; ++x)
            for (int y = 0; y < 30 && box.x < 0; ++y)
                if (SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)) == HTSYSMENU)
                    box = POINT{wr.left + x, wr.top + y};
        // A failed ASSERT here returns only from this helper; the test is still marked failed.
        ASSERT_GE(box.x, 0) << "no menu box";
        PostMouseInput(WM_LBUTTONDOWN, box, MK_LBUTTON);
        Pump(true);
    }
    HWND hwnd = nullptr;
};

TEST_F(WindowMenuTest, ShowsTheProgramsChangesAndSendsTheChoiceWithThePointer) {
    for (bool byPress : {false, true}) {
        SCOPED_TRACE(byPress ? "menu box" : "Alt+Space");
        // Reverting first gives each pass a fresh copy of the standard menu, so the second pass
        // does not apply its changes twice.
        GetSystemMenu(hwnd, TRUE);
        HMENU sys = GetSystemMenu(hwnd, FALSE);
        DeleteMenu(sys, SC_SIZE, MF_BYCOMMAND);
        ModifyMenu(sys, SC_MOVE, MF_BYCOMMAND | MF_STRING, SC_MOVE, "Shi&ft it");
        AppendMenu(sys, MF_STRING, kOwnItem, "&Own item");
        // The window is neither minimised nor maximised, so Restore comes back grayed despite this
        // call, while Close stays grayed.
        EnableMenuItem(sys, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);  // the window's state decides again
        EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);     // stays as the program left it
        g_shown.clear();
        g_commands.clear();
        SetCursorPos(250, 400);
        // Up lands on the last item, the appended "&Own item", and Return chooses it.
        g_steps = {[] { SimulateKey(VK_UP); }, [] { SimulateKey(VK_RETURN); }};
        if (byPress)
            OpenByPress();
        else
            OpenByKey();
        // Read after the menu closes; the chosen command's lParam must carry this position, (250,
        // 400) as set above.
        POINT at;
        GetCursorPos(&at);

        ASSERT_EQ(g_shown.size(), 1u);
        EXPECT_EQ(g_shown[0].menu, sys);
        EXPECT_EQ(HIWORD(g_shown[0].lp), 1);  // the window menu's flag
        EXPECT_EQ(g_shown[0].items, (std::vector<Item>{{SC_RESTORE, MF_GRAYED, "&Restore"},
                                                       {SC_MOVE, 0, "Shi&ft it"},
                                                       {SC_MINIMIZE, 0, "Mi&nimize"},
                                                       {SC_MAXIMIZE, 0, "Ma&ximize"},
                                                       {0, 0, ""},
                                                       {SC_CLOSE, MF_GRAYED, "&Close\tAlt+F4"},
                                                       {kOwnItem, 0, "&Own item"}}));
        // back() skips the SC_KEYMENU that opened the menu.
        EXPECT_EQ(g_commands.back(), (std::pair<WPARAM, LPARAM>{kOwnItem, MAKELPARAM(at.x, at.y)}));
    }
}

TEST_F(WindowMenuTest, ItemsFollowTheWindowsStateAndARevertBringsBackTheStandardMenu) {
    AppendMenu(GetSystemMenu(hwnd, FALSE), MF_STRING, kOwnItem, "&Own item");
    ShowWindow(hwnd, SW_MAXIMIZE);
    OpenByKey();
    ShowWindow(hwnd, SW_RESTORE);
    GetSystemMenu(hwnd, TRUE);
    OpenByKey();

    ASSERT_EQ(g_shown.size(), 2u);
    std::vector<Item> maximized = g_shown[0].items;
    // The standard seven items plus the appended one; indexes 5 and 6 hold the separator and
    // Close.
    ASSERT_EQ(maximized.size(), 8u);
    EXPECT_EQ(maximized[0], (Item{SC_RESTORE, 0, "&Restore"}));
    EXPECT_EQ(maximized[1], (Item{SC_MOVE, MF_GRAYED, "&Move"}));
    EXPECT_EQ(maximized[2], (Item{SC_SIZE, MF_GRAYED, "&Size"}));
    EXPECT_EQ(maximized[3], (Item{SC_MINIMIZE, 0, "Mi&nimize"}));
    EXPECT_EQ(maximized[4], (Item{SC_MAXIMIZE, MF_GRAYED, "Ma&ximize"}));
    EXPECT_EQ(maximized[7].id, kOwnItem);

    std::vector<Item> reverted = g_shown[1].items;
    // After the revert the menu shown has a different handle and no appended item.
    EXPECT_NE(g_shown[1].menu, g_shown[0].menu);
    ASSERT_EQ(reverted.size(), 7u);
    EXPECT_EQ(reverted[0], (Item{SC_RESTORE, MF_GRAYED, "&Restore"}));
    EXPECT_EQ(reverted[2], (Item{SC_SIZE, 0, "&Size"}));
    EXPECT_EQ(reverted[6], (Item{SC_CLOSE, 0, "&Close\tAlt+F4"}));
    // No steps are queued, so each opening ends at its first idle and only the opening SC_KEYMENU
    // commands are logged.
    for (const auto& [wp, lp] : g_commands)
        EXPECT_EQ(wp & 0xFFF0, (WPARAM)SC_KEYMENU);  // nothing chosen
}

TEST_F(WindowMenuTest, MoveChosenByKeyStartsFromThePointerSoTheWindowDoesNotJump) {
    SetCursorPos(300, 200);
    g_moveBy = POINT{10, 5};
    // "m" is the mnemonic of "&Move".
    g_steps = {[] { SimulateChars("m"); }};
    RECT before;
    GetWindowRect(hwnd, &before);
    OpenByKey();
    ASSERT_FALSE(g_commands.empty());
    // The move's lParam is the pointer position (300, 200), so the move starts where the pointer
    // is and the window shifts by exactly g_moveBy.
    EXPECT_EQ(g_commands.back(), (std::pair<WPARAM, LPARAM>{SC_MOVE, MAKELPARAM(300, 200)}));
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left - before.left, 10);
    EXPECT_EQ(after.top - before.top, 5);
}

}  // namespace window_menu_test
