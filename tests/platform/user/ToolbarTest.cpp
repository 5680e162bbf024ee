/*
 * Tests the toolbar control by driving a real toolbar window through its messages and posted mouse
 * input, then checking its layout, hit tests, drawing, notifications and saved state. A fixture
 * places a four-button bar inside a popup parent whose window procedure records every WM_NOTIFY
 * and WM_COMMAND into the Parent reached through g_parent. Tests can also script the parent's
 * replies through Parent::answer. ImagesModule must be registered before the bar is made, so that
 * TB_ADDBITMAP with id 300 finds the embedded bitmap. The fixture points g_parent at its Parent
 * only between SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/user/Resources.h"
#include "platform/user/Toolbar.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

// Bytes and length of the PNG that ImagesModule serves as bitmap 300.
extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

// This file's own names, kept apart from those of the other files compiled with it.
namespace toolbar_test {

namespace {
// Bitmap 300: three 16 x 15 images (red, green, blue squares on the light grey mask colour).
class ImagesModule : public ResourceModule {
public:
    // The bitmap is a function-local static, so the returned pointer stays valid for the whole
    // run; any id other than 300 yields nullptr.
    const BitmapResource* FindBitmap(UINT id) const override {
        static const BitmapResource bitmap{300, test_toolbar3_png, test_toolbar3_png_size};
        return id == 300 ? &bitmap : nullptr;
    }
};

// What the toolbar's parent was told, in order.
struct Event {
    UINT code;  // a notification code, or WM_COMMAND
    int item;   // the command or index the notification names
    DWORD stage = 0;
};
// Log of the notifications the parent window received, plus an optional scripted reply.
struct Parent {
    std::vector<Event> events;
    // When empty, ParentProc returns 0 for every notification.
    std::function<LRESULT(NMHDR*)> answer;
    // Returns the earliest event with this code, or nullptr. The pointer points into events, so a
    // later push_back may invalidate it.
    const Event* First(UINT code) const {
        for (const Event& e : events)
            if (e.code == code)
                return &e;
        return nullptr;
    }
    // Drops custom-draw and hot-item events, because painting and hovering send these at times the
    // tests do not control. What remains is the sequence the tests compare.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Event& e : events)
            if (e.code != NM_CUSTOMDRAW && e.code != TBN_HOTITEMCHANGE)
                codes.push_back(e.code);
        return codes;
    }
};
// Checked before each use in ParentProc, so messages that arrive after TearDown clears it go to
// DefWindowProc unrecorded.
Parent* g_parent = nullptr;

LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_parent && msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        // Item defaults to -1 for notifications that name no button.
        Event e{hdr->code, -1};
        if (hdr->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(lp);
            e.stage = cd->nmcd.dwDrawStage;
            // Only item stages carry a button; dwItemSpec then holds its command id, so pre-paint
            // and post-paint of the whole bar log -1.
            e.item = (cd->nmcd.dwDrawStage & CDDS_ITEM) ? (int)cd->nmcd.dwItemSpec : -1;
        } else if (hdr->code == TBN_BEGINDRAG || hdr->code == TBN_ENDDRAG || hdr->code == TBN_QUERYINSERT ||
                   hdr->code == TBN_QUERYDELETE || hdr->code == TBN_DROPDOWN || hdr->code == TBN_DELETINGBUTTON) {
            // These notifications all carry an NMTOOLBAR, whose iItem is a command id or an index
            // depending on the notification (see the shift-drag test).
            e.item = reinterpret_cast<NMTOOLBAR*>(lp)->iItem;
        }
        g_parent->events.push_back(e);
        // The logged event is pushed before the scripted answer runs, so a reply that destroys the
        // bar still leaves its event in the log.
        return g_parent->answer ? g_parent->answer(hdr) : 0;
    }
    if (g_parent && msg == WM_COMMAND) {
        // The command id sits in the low word; the notify code in the high word is not recorded.
        g_parent->events.push_back(Event{WM_COMMAND, (int)LOWORD(wp)});
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("ToolbarTestParent", ParentProc, COLOR_3DFACE);
        AddResourceModule(&module);
        g_parent = &parent;
        // g_parent is set before the windows are created, so notifications sent during creation
        // and during button setup are logged too.
        top = CreateWindowEx(0, "ToolbarTestParent", "tb", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr,
                             nullptr, nullptr);
        // extraStyle is read here, so a derived fixture must set it before calling this SetUp.
        // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at 0,0 and 300 x 60 instead of resizing
        // it to its parent.
        bar = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | extraStyle,
                             0, 0, 300, 60, top, (HMENU)7, nullptr, nullptr);
        // Must come before TB_ADDBUTTONS so the bar reads the TBBUTTON array with the right
        // stride.
        SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBADDBITMAP add{(HINSTANCE)1, 300};
        // Returns the index of the first of the three images; the first test expects 0.
        firstImage = (int)SendMessage(bar, TB_ADDBITMAP, 3, (LPARAM)&add);
        // | 100 | sep | 101 (check) | 102 (disabled) |
        TBBUTTON buttons[] = {
            {0, 100, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 11, -1},
            {0, 0, TBSTATE_ENABLED, TBSTYLE_SEP, {}, 0, -1},
            {1, 101, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 12, -1},
            {2, 102, 0, TBSTYLE_BUTTON, {}, 13, -1},
        };
        // Each button's dwData (11, 12, 13) is checked after a restore in the save test.
        SendMessage(bar, TB_ADDBUTTONS, 4, (LPARAM)buttons);
        // Lets the bar finish the layout and painting queued by the setup messages before a test
        // measures anything.
        Pump();
    }
    void TearDown() override {
        // Destroying the popup also destroys its child bar. g_parent is cleared only after the
        // pump, so the destruction notifications still find a live Parent.
        DestroyWindow(top);
        Pump();
        g_parent = nullptr;
        RemoveResourceModule(&module);
    }
    RECT ItemRect(int index) {
        RECT r{-1, -1, -1, -1};
        // The -1 fill is returned unchanged if the bar rejects the index, such as a hidden button.
        SendMessage(bar, TB_GETITEMRECT, index, (LPARAM)&r);
        return r;
    }
    int Hit(int x, int y) {
        POINT p{x, y};
        // A value of 0 or more is a button index; a negative value means no button was hit (see
        // the cases in the first test).
        return (int)SendMessage(bar, TB_HITTEST, 0, (LPARAM)&p);
    }
    std::vector<int> Commands() {
        std::vector<int> ids;
        int n = (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            TBBUTTON b{};
            SendMessage(bar, TB_GETBUTTON, i, (LPARAM)&b);
            ids.push_back(b.idCommand);
        }
        return ids;
    }
    void ClickAt(int x, int y, WPARAM keys = 0) {
        POINT p{x, y};
        // The posted input takes screen coordinates, so client points are converted first.
        ClientToScreen(bar, &p);
        PostMouseInput(WM_LBUTTONDOWN, p, MK_LBUTTON | keys);
        // The up event carries no MK_LBUTTON, since the button has been released; keys carries
        // modifiers such as MK_SHIFT.
        PostMouseInput(WM_LBUTTONUP, p, keys);
        Pump();
    }
    void DragTo(int x0, int y0, int x1, int y1, WPARAM keys) {
        POINT a{x0, y0}, b{x1, y1};
        ClientToScreen(bar, &a);
        ClientToScreen(bar, &b);
        PostMouseInput(WM_LBUTTONDOWN, a, MK_LBUTTON | keys);
        Pump();  // the bar takes the capture, so the rest comes to it wherever the mouse is
        PostMouseInput(WM_MOUSEMOVE, b, MK_LBUTTON | keys);
        PostMouseInput(WM_LBUTTONUP, b, keys);
        Pump();
    }

    // Extra window styles for the bar, such as TBSTYLE_FLAT set by FlatToolbarTest.
    DWORD extraStyle = 0;
    ImagesModule module;
    Parent parent;
    HWND top = nullptr;
    HWND bar = nullptr;
    int firstImage = -1;
};

TEST_F(ToolbarTest, ButtonsLieSideBySideAndHitTestsAreNegativeOffButtons) {
    EXPECT_EQ(firstImage, 0);
    // Each button is 24 x 22 for the 16 x 15 images. The low word holds the width and the high
    // word the height.
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONSIZE, 0, 0), MAKELONG(24, 22));
    RECT r = ItemRect(0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 24);
    EXPECT_EQ(r.bottom, 22);
    // Button 0 spans 0 to 24; the separator spans 24 to 32.
    EXPECT_EQ(ItemRect(1).right, 32);  // a separator is 8 wide
    EXPECT_EQ(ItemRect(2).left, 32);
    // Button 2 spans 32 to 56 and button 3 spans 56 to 80.
    EXPECT_EQ(ItemRect(3).right, 80);

    struct Case {
        int x, y, expected;
    } cases[] = {
        {5, 5, 0}, {23, 21, 0}, {24, 5, -2}, {31, 5, -2},  // the separator at index 1
        {40, 5, 2}, {79, 5, 3}, {80, 5, -5}, {5, 30, -5},  // nowhere: -(count + 1)
    };
    // A separator at index i hits as -(i + 1): 24 and 31 give -2. With four buttons, a point
    // outside them all gives -5, whether it lies past x 80 or below y 22.
    for (const Case& c : cases)
        EXPECT_EQ(Hit(c.x, c.y), c.expected) << c.x << "," << c.y;

    // A hidden button takes no room and is never hit.
    SendMessage(bar, TB_HIDEBUTTON, 100, TRUE);
    // With button 0 hidden, the separator moves to 0..8, so the point 5,5 now lands on the
    // separator.
    EXPECT_EQ(Hit(5, 5), -2);
    EXPECT_EQ(ItemRect(2).left, 8);
    // The rect request for a hidden button fails.
    EXPECT_FALSE(SendMessage(bar, TB_GETITEMRECT, 0, (LPARAM)&r));
}

TEST_F(ToolbarTest, CustomDrawAsksAroundEveryButtonInOrder) {
    parent.answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(hdr);
        // Requests a call per item and a call after the bar is painted.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return cd->nmcd.dwItemSpec == 101 ? CDRF_SKIPDEFAULT : CDRF_NOTIFYPOSTPAINT;
        return 0;
    };
    // Clears the events logged while the fixture painted during SetUp, so only the repaint below
    // is compared.
    parent.events.clear();
    InvalidateRect(bar, nullptr, TRUE);
    // Forces the paint now, so all custom-draw calls arrive inside this call.
    UpdateWindow(bar);
    std::vector<std::pair<DWORD, int>> order;
    for (const Event& e : parent.events)
        if (e.code == NM_CUSTOMDRAW)
            order.emplace_back(e.stage, e.item);
    std::vector<std::pair<DWORD, int>> expected = {
        {CDDS_PREPAINT, -1},      {CDDS_ITEMPREPAINT, 100}, {CDDS_ITEMPOSTPAINT, 100}, {CDDS_ITEMPREPAINT, 101},
        {CDDS_ITEMPREPAINT, 102}, {CDDS_ITEMPOSTPAINT, 102}, {CDDS_POSTPAINT, -1},
    };
    EXPECT_EQ(order, expected);  // no separator is offered; a skipped button gets no post-paint
}

TEST_F(ToolbarTest, ImagesComeFromTheEmbeddedBitmapWithTheMaskColourTransparent) {
    UpdateWindow(top);
    RECT r = ItemRect(0);
    // 12,11 lies in the middle of the red square.
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(GetWindowPixel(bar, centre.x, centre.y), RGB(255, 0, 0));
    // The image's grey border shows the button face, not the bitmap's grey.
    int imageLeft = (24 - 16) / 2;
    EXPECT_EQ(GetWindowPixel(bar, imageLeft, centre.y), GetSysColor(COLOR_3DFACE));
    RECT g = ItemRect(2);
    // Index 2 holds button 101, which uses image 1.
    EXPECT_EQ(GetWindowPixel(bar, (g.left + g.right) / 2, (g.top + g.bottom) / 2), RGB(0, 160, 0));
    // The disabled button's blue square is drawn etched in the shadow colour.
    RECT d = ItemRect(3);
    EXPECT_EQ(GetWindowPixel(bar, (d.left + d.right) / 2, (d.top + d.bottom) / 2), GetSysColor(COLOR_3DSHADOW));
}

TEST_F(ToolbarTest, APressTellsBeginAndEndDragAndAReleaseOnTheButtonClicks) {
    RECT r = ItemRect(2);
    // The point lies inside button 101, the check button at index 2.
    ClickAt(r.left + 5, r.top + 5);
    std::vector<UINT> expected = {TBN_BEGINDRAG, TBN_ENDDRAG, WM_COMMAND};
    EXPECT_EQ(parent.Codes(), expected);
    ASSERT_TRUE(parent.First(WM_COMMAND));
    EXPECT_EQ(parent.First(WM_COMMAND)->item, 101);
    // For TBN_BEGINDRAG, iItem is the command id, not the index.
    EXPECT_EQ(parent.First(TBN_BEGINDRAG)->item, 101);
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONCHECKED, 101, 0));
    // A second click on a check button clears the check again.
    ClickAt(r.left + 5, r.top + 5);
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONCHECKED, 101, 0));

    // Released off the button: no click. A disabled button and a separator ignore the press.
    parent.events.clear();
    // The press begins on 101, but the release at 200,40 lies outside every button.
    DragTo(r.left + 5, r.top + 5, 200, 40, 0);
    expected = {TBN_BEGINDRAG, TBN_ENDDRAG};
    EXPECT_EQ(parent.Codes(), expected);
    // After the drag leaves it, the button does not stay pressed.
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONPRESSED, 101, 0));
    parent.events.clear();
    // Button 102 is disabled, and index 1 is the separator.
    ClickAt(ItemRect(3).left + 5, 5);
    ClickAt(ItemRect(1).left + 2, 5);
    EXPECT_TRUE(parent.Codes().empty());
}

TEST_F(ToolbarTest, SaveAndRestoreGiveBackTheSameButtons) {
    TempRegistry registry;
    TBSAVEPARAMS params{HKEY_CURRENT_USER, "Software\\Test\\Bars", "Toolbar"};
    // Checking 101 before saving lets the restore be shown to bring back state as well as order.
    SendMessage(bar, TB_CHECKBUTTON, 101, TRUE);
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, TRUE, (LPARAM)&params));
    auto snapshot = [&] {
        // Compares image, command, state, style and dwData, so a restore must bring back each of
        // them per button.
        std::vector<std::tuple<int, int, int, int, DWORD_PTR>> all;
        for (int i = 0; i < (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0); ++i) {
            TBBUTTON b{};
            SendMessage(bar, TB_GETBUTTON, i, (LPARAM)&b);
            all.emplace_back(b.iBitmap, b.idCommand, b.fsState, b.fsStyle, b.dwData);
        }
        return all;
    };
    auto saved = snapshot();

    // Deletes the separator, moves 100 to the end and unchecks 101. The snapshot must then differ,
    // or the restore would prove nothing.
    SendMessage(bar, TB_DELETEBUTTON, 1, 0);
    SendMessage(bar, TB_MOVEBUTTON, 0, 2);
    SendMessage(bar, TB_CHECKBUTTON, 101, FALSE);
    ASSERT_NE(snapshot(), saved);
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, FALSE, (LPARAM)&params));
    EXPECT_EQ(snapshot(), saved);
    // The restore also redoes the layout, so the last button again ends at x 80.
    EXPECT_EQ(ItemRect(3).right, 80);

    // A missing value restores nothing.
    TBSAVEPARAMS missing{HKEY_CURRENT_USER, "Software\\Test\\Bars", "Nothing"};
    EXPECT_FALSE(SendMessage(bar, TB_SAVERESTORE, FALSE, (LPARAM)&missing));
}

// A move to a place past the last button (a drop after it) puts the button at the end.
TEST_F(ToolbarTest, AMovePastTheLastButtonPutsItAtTheEnd) {
    auto ids = [&] {
        std::vector<int> all;
        for (int i = 0; i < (int)SendMessage(bar, TB_BUTTONCOUNT, 0, 0); ++i) {
            TBBUTTON b{};
            SendMessage(bar, TB_GETBUTTON, i, (LPARAM)&b);
            all.push_back(b.idCommand);
        }
        return all;
    };
    std::vector<int> before = ids();
    ASSERT_GE(before.size(), 2u);
    int n = (int)before.size();
    // With four buttons, target 4 lies one past the last index and means the end.
    EXPECT_TRUE(SendMessage(bar, TB_MOVEBUTTON, 0, n));
    std::vector<int> expected(before.begin() + 1, before.end());
    expected.push_back(before[0]);
    EXPECT_EQ(ids(), expected);
    // The out-of-range source index fails and leaves the order unchanged.
    EXPECT_FALSE(SendMessage(bar, TB_MOVEBUTTON, n + 3, 0));  // no such button
    EXPECT_EQ(ids(), expected);
}

TEST_F(ToolbarTest, ADamagedSavedValueFailsAndLeavesTheButtons) {
    TempRegistry registry;
    TBSAVEPARAMS params{HKEY_CURRENT_USER, "Software\\Test\\Bars", "Toolbar"};
    ASSERT_TRUE(SendMessage(bar, TB_SAVERESTORE, TRUE, (LPARAM)&params));
    HKEY key;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Bars", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // size goes in as the buffer length and comes back as the length actually stored, which resize
    // then keeps.
    std::string good(256, 0);
    DWORD type, size = (DWORD)good.size();
    ASSERT_EQ(RegQueryValueEx(key, "Toolbar", nullptr, &type, (BYTE*)good.data(), &size), ERROR_SUCCESS);
    good.resize(size);
    // With a button deleted after saving, a restore that took effect even partly would change
    // Commands().
    SendMessage(bar, TB_DELETEBUTTON, 0, 0);
    std::vector<int> before = Commands();

    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < good.size(); ++cut)
        damaged.push_back(good.substr(0, cut));  // every truncation
    damaged.push_back(good + "x");               // trailing bytes
    std::string bad = good;
    bad[0] ^= 1;  // another format
    damaged.push_back(bad);
    bad = good;
    // The byte positions are relative to a value of at least ten bytes, which the save above is
    // relied on to produce.
    bad[4] = 2;  // a version we do not know
    damaged.push_back(bad);
    bad = good;
    bad[9] = 0x7F;  // a count far beyond the bytes
    damaged.push_back(bad);
    for (const std::string& blob : damaged) {
        // Each damaged blob replaces the saved value, is restored from, and must fail with the
        // buttons left as they were.
        RegSetValueEx(key, "Toolbar", 0, REG_BINARY, (const BYTE*)blob.data(), (DWORD)blob.size());
        EXPECT_FALSE(SendMessage(bar, TB_SAVERESTORE, FALSE, (LPARAM)&params)) << blob.size();
        EXPECT_EQ(Commands(), before);
    }
    RegCloseKey(key);
}

TEST_F(ToolbarTest, ShiftDragMovesOrDeletesButtonsOfAnAdjustableBarWhenTheParentAgrees) {
    SetWindowLongPtr(bar, GWL_STYLE, GetWindowLongPtr(bar, GWL_STYLE) | CCS_ADJUSTABLE);
    bool agree = false;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        // Only the insert and delete queries are answered; every other notification gets 0.
        return (hdr->code == TBN_QUERYINSERT || hdr->code == TBN_QUERYDELETE) && agree;
    };
    // Refused: nothing moves.
    DragTo(5, 5, 78, 5, MK_SHIFT);
    EXPECT_EQ(Commands(), (std::vector<int>{100, 0, 101, 102}));
    agree = true;
    parent.events.clear();
    DragTo(5, 5, 78, 5, MK_SHIFT);  // dropped on the right half of the last button
    EXPECT_EQ(Commands(), (std::vector<int>{0, 101, 102, 100}));
    std::vector<UINT> expected = {TBN_QUERYINSERT, TBN_TOOLBARCHANGE};
    EXPECT_EQ(parent.Codes(), expected);
    // For TBN_QUERYINSERT, iItem is the index the button will take, not its command id.
    EXPECT_EQ(parent.First(TBN_QUERYINSERT)->item, 3);  // the index it goes to
    parent.events.clear();
    // After the move, index 1 is 101 at 8..32. 200,100 lies outside the bar's 300 x 60, which
    // drops the button.
    DragTo(ItemRect(1).left + 3, 5, 200, 100, MK_SHIFT);  // dropped outside the bar
    EXPECT_EQ(Commands(), (std::vector<int>{0, 102, 100}));
    expected = {TBN_QUERYDELETE, TBN_DELETINGBUTTON, TBN_TOOLBARCHANGE};
    EXPECT_EQ(parent.Codes(), expected);
}

TEST_F(ToolbarTest, InsertMarkHitTestAndWrapping) {
    struct Case {
        int x, y;
        BOOL on;
        int button;
        DWORD flags;
    } cases[] = {
        {3, 5, TRUE, 0, 0},
        {20, 5, TRUE, 0, TBIMHT_AFTER},
        {50, 5, TRUE, 2, TBIMHT_AFTER},
        {150, 5, FALSE, 3, TBIMHT_AFTER | TBIMHT_BACKGROUND},
    };
    for (const Case& c : cases) {
        POINT p{c.x, c.y};
        TBINSERTMARK mark{};
        EXPECT_EQ(SendMessage(bar, TB_INSERTMARKHITTEST, (WPARAM)&p, (LPARAM)&mark), c.on) << c.x;
        EXPECT_EQ(mark.iButton, c.button) << c.x;
        EXPECT_EQ(mark.dwFlags, c.flags) << c.x;
    }
    TBINSERTMARK set{2, TBIMHT_AFTER}, got{};
    SendMessage(bar, TB_SETINSERTMARK, 0, (LPARAM)&set);
    SendMessage(bar, TB_GETINSERTMARK, 0, (LPARAM)&got);
    EXPECT_EQ(got.iButton, 2);
    EXPECT_EQ(got.dwFlags, (DWORD)TBIMHT_AFTER);

    EXPECT_EQ(SendMessage(bar, TB_GETROWS, 0, 0), 1);
    // The wrap flag on 101 (index 2) ends the first row there, so button 3 starts the second row.
    SendMessage(bar, TB_SETSTATE, 101, MAKELONG(TBSTATE_ENABLED | TBSTATE_WRAP, 0));
    EXPECT_EQ(SendMessage(bar, TB_GETROWS, 0, 0), 2);
    EXPECT_EQ(ItemRect(3).left, 0);
    EXPECT_EQ(ItemRect(3).top, 22);
    SIZE max{};
    SendMessage(bar, TB_GETMAXSIZE, 0, (LPARAM)&max);
    // The widest row is 24 + 8 + 24 = 56, and two rows of 22 make 44.
    EXPECT_EQ(max.cx, 56);
    EXPECT_EQ(max.cy, 44);
}

TEST_F(ToolbarTest, ADropDownButtonAsksTheParentInsteadOfClicking) {
    // The style is the only field marked valid by TBIF_STYLE, so only the style changes.
    TBBUTTONINFO info{sizeof info, TBIF_STYLE, 0, 0, 0, TBSTYLE_DROPDOWN, 0, 0, nullptr, 0};
    SendMessage(bar, TB_SETBUTTONINFO, 100, (LPARAM)&info);
    parent.events.clear();
    // A plain drop-down button sends TBN_DROPDOWN rather than the drag and command notifications.
    ClickAt(5, 5);
    std::vector<UINT> expected = {TBN_DROPDOWN};
    EXPECT_EQ(parent.Codes(), expected);
    EXPECT_EQ(parent.First(TBN_DROPDOWN)->item, 100);
    // With the arrows drawn apart only the arrow drops down; the rest clicks.
    SendMessage(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    // The drawn arrow adds 14 pixels. Button 0 becomes 0..38, and x 30 lies in the arrow part.
    EXPECT_EQ(ItemRect(0).right, 24 + 14);
    parent.events.clear();
    ClickAt(5, 5);
    expected = {TBN_BEGINDRAG, TBN_ENDDRAG, WM_COMMAND};
    EXPECT_EQ(parent.Codes(), expected);
    parent.events.clear();
    ClickAt(30, 5);
    expected = {TBN_DROPDOWN};
    EXPECT_EQ(parent.Codes(), expected);
}

// A flat bar's hot frame goes when the pointer leaves the bar: for another window, or off the program's
// windows altogether.
class FlatToolbarTest : public ToolbarTest {
protected:
    void SetUp() override {
        // Set before the base SetUp creates the bar with extraStyle.
        extraStyle = TBSTYLE_FLAT;
        ToolbarTest::SetUp();
    }
    void MoveTo(HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        PostMouseInput(WM_MOUSEMOVE, p, 0);
        Pump();
    }
    // Returns -1 when no button is hot.
    int Hot() { return (int)SendMessage(bar, TB_GETHOTITEM, 0, 0); }
};

TEST_F(FlatToolbarTest, TheHotFrameGoesWhenThePointerLeavesTheBar) {
    // A second window under the same popup, below the bar at y 70..110, for the pointer to move
    // onto.
    HWND other = CreateWindowEx(0, "ToolbarTestParent", "", WS_CHILD | WS_VISIBLE, 0, 70, 300, 40, top, nullptr,
                                nullptr, nullptr);
    for (bool offTheProgram : {false, true}) {
        RECT first = ItemRect(0);
        // Each pass first makes button 0 hot, so the -1 check below shows the hot frame being
        // taken away.
        MoveTo(bar, first.left + 3, first.top + 3);
        ASSERT_EQ(Hot(), 0);
        if (offTheProgram) {
            PostMouseLeftWindows();
            Pump();
        } else {
            MoveTo(other, 10, 10);
        }
        EXPECT_EQ(Hot(), -1) << offTheProgram;
    }
    DestroyWindow(other);
}

TEST_F(ToolbarTest, AParentThatDestroysTheBarOnAClickIsSafe) {
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        // TBN_ENDDRAG arrives in the middle of the bar's own button-up handling, before the
        // WM_COMMAND. The test expects the click to finish with the bar destroyed.
        if (hdr->code == TBN_ENDDRAG)
            DestroyWindow(bar);
        return 0;
    };
    ClickAt(5, 5);
    EXPECT_FALSE(IsWindow(bar));
}
}  // namespace

// A bar made inside a top-level window that has never been shown (a frame at creation) measures its
// text buttons as a shown one does: GetDC of its windows gives a DC that measures and draws nowhere.
TEST(ToolbarTextTest, TextButtonsAreMeasuredBeforeTheTopLevelWindowIsShown) {
    RegisterTestWindowClass("ToolbarTextTestParent", DefWindowProc, COLOR_3DFACE);
    // Created without WS_VISIBLE and not shown until later.
    HWND top = CreateWindowEx(0, "ToolbarTextTestParent", "tb", WS_POPUP, 0, 0, 300, 60, nullptr, nullptr,
                              nullptr, nullptr);
    HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | TBSTYLE_LIST,
                              0, 0, 300, 30, top, (HMENU)7, nullptr, nullptr);
    HDC dc = GetDC(bar);
    ASSERT_NE(dc, nullptr);
    // The extent is measured in DEFAULT_GUI_FONT, which the test takes as the font the bar uses
    // for button text.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32(dc, "&Window", 7, &extent);
    SelectObject(dc, old);
    ReleaseDC(bar, dc);
    // A width above 20 shows the DC really measured text rather than returning an empty size.
    EXPECT_GT(extent.cx, 20);

    SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // A zero bitmap size together with I_IMAGENONE makes the button's width come from its text
    // alone.
    SendMessage(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    // iString holds a pointer to the text rather than a string index.
    TBBUTTON button{I_IMAGENONE, 1, TBSTATE_ENABLED, BTNS_AUTOSIZE, {}, 0, (INT_PTR) "&Window"};
    SendMessage(bar, TB_ADDBUTTONS, 1, (LPARAM)&button);
    RECT hidden{}, shown{};
    SendMessage(bar, TB_GETITEMRECT, 0, (LPARAM)&hidden);
    // The width is taken while the popup is still hidden and must already cover the text.
    EXPECT_GE(hidden.right - hidden.left, extent.cx);

    ShowWindow(top, SW_SHOWNA);
    // After showing, the size is recomputed. An equal width proves the earlier measurement did not
    // depend on the window being visible.
    SendMessage(bar, TB_AUTOSIZE, 0, 0);
    SendMessage(bar, TB_GETITEMRECT, 0, (LPARAM)&shown);
    EXPECT_EQ(shown.right - shown.left, hidden.right - hidden.left);
    DestroyWindow(top);
}

}  // namespace toolbar_test
