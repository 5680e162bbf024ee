/*
 * Tests the list box through a plain popup parent whose window procedure answers the owner-draw
 * messages: each item is measured 10 plus its index tall, items are compared by their item data,
 * and each draw and deletion is logged as a string in g_log. SetUp registers the parent class,
 * creates one parent and clears the log. Make adds a child list box with id 7 and the style a test
 * asks for. The tests cover sorting and exact search that ignores case, owner-drawn measuring,
 * ordering and deletion notices, the multi-column layout with multiple selection, and the rounding
 * of the box height to whole rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/ListBox.h"
#include "tests/support/Gui.h"

namespace {

// Cleared in SetUp and again before each step whose messages a test compares, so only that step's
// entries are checked.
std::vector<std::string> g_log;  // owner-draw messages the parent received

// Messages this procedure does not handle go to DefWindowProc, so the parent behaves as a plain
// window.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_DELETEITEM: {
            // The log entry is "delete index:data", so a test sees both which row went and which
            // value it held.
            auto* dis = reinterpret_cast<DELETEITEMSTRUCT*>(lp);
            g_log.push_back("delete " + std::to_string(dis->itemID) + ":" + std::to_string(dis->itemData));
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            // The height grows with the index. A fixed-height list asks only for item 0, so it
            // gets 10; in a variable list each item gets its own height.
            mis->itemHeight = 10 + mis->itemID;
            return TRUE;
        }
        case WM_COMPAREITEM: {
            auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lp);
            // Returns -1, 0 or 1 by item data, so a sorted owner-draw list orders items by the
            // numbers they were added with.
            return cis->itemData1 < cis->itemData2 ? -1 : (cis->itemData1 > cis->itemData2 ? 1 : 0);
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
            // The entry is "draw index top y", with y the top of the item's rectangle, so the
            // layout of the rows can be checked.
            g_log.push_back("draw " + std::to_string(dis->itemID) + " top " + std::to_string(dis->rcItem.top));
            return TRUE;
        }
        default:
            return DefWindowProc(hwnd, msg, wp, lp);
    }
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent is registered and created anew for each test, and its background is the
        // button face.
        RegisterTestWindowClass("ListBoxOwner", OwnerProc, COLOR_BTNFACE);
        parent = CreateWindowEx(0, "ListBoxOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                nullptr, nullptr);
        // Creating the parent can already log messages, so the log is cleared only once it exists.
        g_log.clear();
    }
    void TearDown() override {
        DestroyWindow(parent);
        // Pump runs the messages queued by the destruction before the next test starts.
        Pump();
    }
    HWND Make(DWORD style) {
        // Every list is a visible 100 by 100 child of the parent with control id 7.
        return CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 100, parent, (HMENU)7,
                              nullptr, nullptr);
    }
    HWND parent = nullptr;
};

TEST_F(ListBoxTest, StringsSortAndAreFoundWithoutRegardToCase) {
    HWND list = Make(LBS_SORT | LBS_HASSTRINGS);
    ASSERT_NE(list, nullptr);
    for (const char* s : {"pear", "Apple", "fig"})
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    char text[16];
    SendMessage(list, LB_GETTEXT, 0, (LPARAM)text);
    EXPECT_STREQ(text, "Apple");
    // With -1 the search starts at the top and wraps. "FIG" finds "fig" at index 1 because case is
    // ignored, but "fi" is only a prefix, so the exact search returns LB_ERR.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"FIG"), 1);
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"fi"), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_INSERTSTRING, 0, (LPARAM)"zebra"), 0);  // inserting does not sort
    // After "zebra" goes in at 0 the order is zebra, Apple, fig, pear, so index 2 is "fig".
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETSEL, 2, 0), 1);
    // LB_DELETESTRING returns the count left, which is 3. The selected "fig" moves up from 2 to 1
    // with the rows below the deleted one.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredComparedDrawnAndDeleted) {
    HWND list = Make(LBS_SORT | LBS_OWNERDRAWVARIABLE);
    // Added as 30, 10 and 20; the sort through WM_COMPAREITEM stores them as 10, 20, 30.
    for (LPARAM data : {30, 10, 20})
        SendMessage(list, LB_ADDSTRING, 0, data);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 0, 0), 10);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 30);
    RECT rc{};
    SendMessage(list, LB_GETITEMRECT, 1, (LPARAM)&rc);
    // Item 1 starts right below item 0, so its top equals item 0's height.
    EXPECT_EQ(rc.top, SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // In a variable-height list this sets the height of item 0 alone, so item 1 then starts at 25.
    ASSERT_EQ(SendMessage(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(25, 0)), 0);
    SendMessage(list, LB_GETITEMRECT, 1, (LPARAM)&rc);
    EXPECT_EQ(rc.top, 25);

    g_log.clear();
    // The first two draws are checked because they come first and show the new height: item 0 at
    // top 0 and item 1 at top 25.
    UpdateWindow(list);
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "draw 0 top 0");
    EXPECT_EQ(g_log[1], "draw 1 top 25");

    g_log.clear();
    // Trace: the rows hold 10, 20, 30. Deleting index 1 logs "1:20". Adding 5 gives 5, 10, 30. The
    // reset logs from the last row to the first: "2:30", "1:10", "0:5". Adding 7 and destroying
    // the list logs "0:7".
    SendMessage(list, LB_DELETESTRING, 1, 0);
    SendMessage(list, LB_ADDSTRING, 0, 5);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    SendMessage(list, LB_ADDSTRING, 0, 7);
    DestroyWindow(list);
    EXPECT_EQ(g_log, (std::vector<std::string>{"delete 1:20", "delete 2:30", "delete 1:10", "delete 0:5",
                                               "delete 0:7"}));
}

TEST_F(ListBoxTest, ColumnsWheelAndMultipleSelection) {
    HWND list = Make(LBS_MULTICOLUMN | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED);
    // A fixed list asks its height once, at creation.
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 10);
    SendMessage(list, LB_SETCOLUMNWIDTH, 30, 0);
    for (int i = 0; i < 25; ++i)
        SendMessage(list, LB_ADDSTRING, 0, i);
    RECT rc{};
    // Index 12 falls in column 12 / 10 = 1 and row 12 % 10 = 2. With columns 30 wide and rows 10
    // tall this gives left 30 and top 20.
    SendMessage(list, LB_GETITEMRECT, 12, (LPARAM)&rc);  // 10 rows a column: column 1, row 2
    EXPECT_EQ(rc.left, 30);
    EXPECT_EQ(rc.top, 20);
    // With LB_SETSEL, wParam says select or deselect and lParam is the index. The caret follows
    // the last row that was set, which is 5.
    SendMessage(list, LB_SETSEL, TRUE, 3);
    SendMessage(list, LB_SETSEL, TRUE, 5);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCARETINDEX, 0, 0), 5);
    // An index of -1 applies the change to every item, so the count drops to 0.
    SendMessage(list, LB_SETSEL, FALSE, -1);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
}

}  // namespace

// For each style the box is sized to three heights. Here border is whatever the window adds around
// its client area, so asked - border is the client height asked for. Example: with row 13, asked
// 100 and border 2, the client becomes 98 / 13 * 13 = 91. With LBS_NOINTEGRALHEIGHT the window
// keeps the height it was asked for.
TEST_F(ListBoxTest, WithoutNoIntegralHeightTheBoxShrinksToWholeRows) {
    struct Case {
        DWORD style;
        bool whole;
    } cases[] = {{WS_BORDER, true}, {0, true}, {WS_BORDER | LBS_NOINTEGRALHEIGHT, false}};
    for (const Case& c : cases) {
        HWND list = Make(c.style);
        int row = (int)SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
        ASSERT_GT(row, 1);
        // The three heights are a round one, one that ends mid-row and one just past three rows,
        // which must come back to exactly three rows.
        for (int asked : {100, 100 + row / 2, 3 * row + 1}) {
            SCOPED_TRACE(std::to_string(c.style) + " asked " + std::to_string(asked));
            SetWindowPos(list, nullptr, 0, 0, 100, asked, SWP_NOMOVE | SWP_NOZORDER);
            RECT window, client;
            GetWindowRect(list, &window);
            GetClientRect(list, &client);
            int border = (window.bottom - window.top) - client.bottom;
            if (c.whole) {
                EXPECT_EQ(client.bottom % row, 0);
                EXPECT_EQ(client.bottom, (asked - border) / row * row);
            } else {
                EXPECT_EQ(window.bottom - window.top, asked);
            }
        }
        // A new item height refits the box.
        SendMessage(list, LB_SETITEMHEIGHT, 0, row + 3);
        RECT client;
        GetClientRect(list, &client);
        if (c.whole) {
            EXPECT_EQ(client.bottom % (row + 3), 0);
        }
        DestroyWindow(list);
    }
}
