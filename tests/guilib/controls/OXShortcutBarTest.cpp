/*
 * Exercises the shortcut bar inside a real owner window. The owner's window procedure records
 * every bar notification within a code range and answers each one from a per-code table, so a test
 * can veto an action by setting that code's answer to 1 before the call. The fixture creates the
 * owner with pinned system colours, and MakeBar then creates the bar inside it. Tests drive the
 * bar through its methods and through synchronously sent mouse and context-menu messages. They
 * then check group orders, header rectangles, expansion and how often the owner was notified.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "guilib/controls/OXSHBListCtrl.h"
#include "guilib/controls/OXShortcutBar.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/framework/ole/OleDataObject.h"
#include "platform/framework/ole/OleDataSource.h"
#include "platform/user/Clipboard.h"
#include "platform/user/DragImage.h"
#include "tests/support/Gui.h"

namespace {

// What the owner saw and how it answers, by notification code.
std::vector<UINT> g_codes;
// Answer returned for each notification code; codes missing from the map get 0, and the tests use
// a nonzero answer to refuse the action.
std::map<UINT, LRESULT> g_answers;
std::vector<CString> g_menu;  // the texts of the last context menu

// Records only codes inside the bar's range and passes every other message to the default
// procedure. For the context-menu notification it copies each item's text into g_menu and returns
// 1 whatever g_answers holds.
LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMSHORTCUTBAR*>(lp);
        if (nm->hdr.code >= 0x80A0 && nm->hdr.code <= 0x80FF) {
            g_codes.push_back(nm->hdr.code);
            if (nm->hdr.code == SHBN_CONTEXTMENU) {
                g_menu.clear();
                CMenu* menu = reinterpret_cast<SHBCONTEXTMENU*>(nm->lParam)->pMenu;
                for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
                    // Zero-filled, so an item with no text, such as a separator, is recorded as an
                    // empty string; longer texts are cut at 63 characters.
                    char text[64] = {0};
                    ::GetMenuString(menu->GetSafeHmenu(), (UINT)i, text, sizeof text, MF_BYPOSITION);
                    g_menu.push_back(text);
                }
                return 1;
            }
            auto it = g_answers.find(nm->hdr.code);
            return it == g_answers.end() ? 0 : it->second;
        }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// How many times the owner received the code since SetUp cleared the record.
int Count(UINT code) {
    return (int)std::count(g_codes.begin(), g_codes.end(), code);
}

// A 400 x 320 owner at the screen's origin and a 200 x 300 bar at its top-left corner.
class ShortcutBarTest : public ::testing::Test {
protected:
    // The records are globals that outlive each test, so they are cleared first; the button face
    // and shadow colours are pinned until ResetSysColors in TearDown.
    void SetUp() override {
        g_codes.clear();
        g_answers.clear();
        g_menu.clear();
        SetSysColorForTest(COLOR_BTNFACE, RGB(212, 208, 200));
        SetSysColorForTest(COLOR_BTNSHADOW, RGB(128, 128, 128));
        RegisterTestWindowClass("ShortcutBarOwner", OwnerProc, COLOR_WINDOW);
        ASSERT_TRUE(owner.CreateEx(0, "ShortcutBarOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 320, nullptr,
                                   nullptr));
    }
    // The bar is destroyed while its owner still exists, pending messages are pumped, and only
    // then are the skin app released and the colours restored.
    void TearDown() override {
        bar.reset();
        owner.DestroyWindow();
        Pump();
        app.reset();
        ResetSysColors();
    }
    // The bar gets control id 100; if Create fails, ASSERT_TRUE records a fatal failure and
    // returns from this helper only.
    void MakeBar(DWORD style = 0, RECT rect = RECT{0, 0, 200, 300}) {
        bar = std::make_unique<COXShortcutBar>();
        ASSERT_TRUE(bar->Create(&owner, rect, style, 100));
    }
    // Maps each handle to its current order so one expectation can compare them all.
    std::vector<int> Orders(const std::vector<HSHBGROUP>& groups) {
        std::vector<int> orders;
        for (HSHBGROUP g : groups)
            orders.push_back(bar->GetGroupOrder(g));
        return orders;
    }
    RECT Header(HSHBGROUP g) {
        RECT r{};
        bar->GetGroupHeaderRect(g, &r);
        return r;
    }
    // A press and release at the same client point, both handled by the bar before this returns.
    void Click(int x, int y) {
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    CWnd owner;
    std::unique_ptr<COXShortcutBar> bar;
    std::unique_ptr<COXSkinnedApp> app;
};

TEST_F(ShortcutBarTest, InsertedGroupsTakeTheirOrders) {
    MakeBar();
    // With -2 each group is appended, so handles 1, 2 and 3 take orders 0, 1 and 2; -1 then puts a
    // group first, and 1 inserts at order 1, pushing the later groups down.
    HSHBGROUP a = bar->InsertGroup("Charlie", -2), b = bar->InsertGroup("alpha", -2), c = bar->InsertGroup("Bravo", -2);
    EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a, (HSHBGROUP)1);
    EXPECT_EQ(c, (HSHBGROUP)3);
    HSHBGROUP first = bar->InsertGroup("First", -1);
    EXPECT_EQ(Orders({first, a, b, c}), (std::vector<int>{0, 1, 2, 3}));
    HSHBGROUP second = bar->InsertGroup("Second", 1);
    EXPECT_EQ(Orders({first, second, a, b, c}), (std::vector<int>{0, 1, 2, 3, 4}));
    // -3 sorts every group by text, case-blind.
    HSHBGROUP delta = bar->InsertGroup("delta", -3);
    // Ascending by text is alpha, Bravo, Charlie, delta, First, Second, so b, c, a, delta, first
    // and second take orders 0 to 5.
    EXPECT_EQ(Orders({b, c, a, delta, first, second}), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bar->GetGroupListCtrl(delta)->GetGroup(), delta);
    EXPECT_EQ(::GetParent(bar->GetGroupChildWindow(delta)), bar->GetSafeHwnd());

    // Refused records change nothing; the owner's veto inserts nothing.
    EXPECT_EQ(bar->InsertGroup("Image", -2, 0), nullptr) << "an image index without an image list";
    // Order 17 lies past the six existing groups and is refused.
    EXPECT_EQ(bar->InsertGroup("Order", 17), nullptr);
    SHB_GROUPINFO bad;
    // Adding the low bit to the mask makes InsertGroup reject the record.
    bad.nMask = SHBIF_TEXT | 0x1;
    EXPECT_EQ(bar->InsertGroup(&bad), nullptr);
    g_answers[SHBN_INSERTGROUP] = 1;
    EXPECT_EQ(bar->InsertGroup("Vetoed", -2), nullptr);
    // Still six: the refused records and the vetoed one all left the count alone.
    EXPECT_EQ(bar->GetGroupCount(), 6);

    // Whole texts only, and by order.
    EXPECT_EQ(bar->FindGroupByText("Bravo"), c);
    // The veto set above is still in the answer table, so this insert fails too.
    HSHBGROUP abc = bar->InsertGroup("Abc", -2);
    EXPECT_EQ(abc, nullptr) << "vetoed still";
    g_answers.clear();
    abc = bar->InsertGroup("Abc", -2);
    EXPECT_EQ(bar->FindGroupByText("Ab"), nullptr);
    EXPECT_EQ(bar->FindGroupByText("Abc"), abc);
    // After the sort by text, order 0 belongs to alpha.
    EXPECT_EQ(bar->FindGroupByOrder(0), b);
}

TEST_F(ShortcutBarTest, DeletingGroupsMovesTheOthersAndTheExpansion) {
    MakeBar();
    HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2), c = bar->InsertGroup("C", -2);
    bar->ExpandGroup(c);
    // The owner refuses the deletion, so c stays and DeleteGroup returns false.
    g_answers[SHBN_DELETEGROUP] = 1;
    EXPECT_FALSE(bar->DeleteGroup(c));
    g_answers.clear();
    EXPECT_TRUE(bar->DeleteGroup(c));
    EXPECT_EQ(bar->GetExpandedGroupHandle(), a) << "the last one went: order 0 expands";
    EXPECT_TRUE(bar->DeleteGroup(a));
    EXPECT_EQ(bar->GetGroupOrder(b), 0);
    EXPECT_EQ(bar->GetExpandedGroupHandle(), b);
    EXPECT_TRUE(bar->DeleteGroup(b));
    EXPECT_EQ(bar->GetExpandedGroupHandle(), nullptr);
    EXPECT_FALSE(bar->DeleteGroup(b));
    // Handles 1 to 3 were issued before, so the next group gets 4 even though the bar is empty.
    EXPECT_EQ(bar->InsertGroup("D", -2), (HSHBGROUP)4) << "handles are never reused";
}

TEST_F(ShortcutBarTest, ClassicLayoutStacksTheExpandedChildUnderItsHeader) {
    MakeBar();
    HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2), c = bar->InsertGroup("C", -2);
    bar->ExpandGroup(a);
    // In the 300-pixel bar with 18-pixel headers, the expanded a sits at the top and the others go
    // to the bottom: c at 300 - 18 = 282, b at 282 - 18 = 264.
    EXPECT_EQ(Header(a).top, 0);
    EXPECT_EQ(Header(a).bottom, 18);
    EXPECT_EQ(Header(b).top, 264);
    EXPECT_EQ(Header(c).top, 282);
    RECT child = bar->GetChildWndRect();
    // The child area fills the gap between a's header and b's, inset by 5: from 18 + 5 = 23 to 264
    // - 5 = 259, and from 5 to 200 - 5 = 195.
    EXPECT_EQ(child.left, 5);
    EXPECT_EQ(child.top, 23);
    EXPECT_EQ(child.right, 195);
    EXPECT_EQ(child.bottom, 259);
    RECT placed{};
    ::GetWindowRect(bar->GetGroupChildWindow(a), &placed);
    EXPECT_EQ(placed.top, 23);
    EXPECT_TRUE(::IsWindowVisible(bar->GetGroupChildWindow(a)));
    EXPECT_FALSE(::IsWindowVisible(bar->GetGroupChildWindow(b)));
    int place = 0;
    // A point in b's header gives place 1; a point in the expanded child area gives place 2 and
    // the expanded group.
    EXPECT_EQ(bar->HitTest(POINT{10, 270}, &place), b);
    EXPECT_EQ(place, 1);
    EXPECT_EQ(bar->HitTest(POINT{10, 100}, &place), a);
    EXPECT_EQ(place, 2);
    // A click on a header expands its group; the owner hears of it and may veto.
    Click(10, 270);
    EXPECT_EQ(bar->GetExpandedGroupHandle(), b);
    EXPECT_EQ(Header(b).top, 18);
    // Two of each: one from ExpandGroup(a) and one from the click.
    EXPECT_EQ(Count(SHBN_GROUPEXPANDING), 2);
    EXPECT_EQ(Count(SHBN_GROUPEXPANDED), 2);
    g_answers[SHBN_GROUPEXPANDING] = 1;
    // With expansion vetoed, a click on a's header, still at the top, leaves b expanded.
    Click(10, 5);
    EXPECT_EQ(bar->GetExpandedGroupHandle(), b);
}

TEST_F(ShortcutBarTest, Office2003LayoutPutsTheHeadersTogetherAtTheBottom) {
    app = std::make_unique<COXSkinnedApp>();
    ASSERT_TRUE(app->SetCurrentSkin("Office 2003"));
    MakeBar();
    HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2), c = bar->InsertGroup("C", -2);
    bar->ExpandGroup(a);
    // Under this skin the three 32-pixel headers sit together at the bottom: 300 - 3 * 32 = 204,
    // then 236 and 268.
    EXPECT_EQ(Header(a).top, 204);
    EXPECT_EQ(Header(b).top, 236);
    EXPECT_EQ(Header(c).top, 268);
    RECT child = bar->GetChildWndRect();
    EXPECT_EQ(child.left, 5);
    EXPECT_EQ(child.top, 30);
    EXPECT_EQ(child.right, 195);
    // The child area ends 5 above the first header: 204 - 5 = 199.
    EXPECT_EQ(child.bottom, 199);
}

TEST_F(ShortcutBarTest, HotTrackingExpandsOnReleaseOverTheSameHeader) {
    // Flat header buttons, with header dragging turned off.
    MakeBar(SHBS_FLATGROUPBUTTON | SHBS_DISABLEDRAGDROPHEADER);
    HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2);
    bar->ExpandGroup(a);
    int y = Header(b).top + 5;
    // The press alone expands nothing; what happens on the release decides.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y));
    EXPECT_EQ(bar->GetExpandedGroupHandle(), a);
    // Released over the child area rather than b's header, so no group expands.
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 100));
    EXPECT_EQ(bar->GetExpandedGroupHandle(), a) << "released elsewhere";
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, y));
    EXPECT_EQ(bar->GetExpandedGroupHandle(), b);
}

TEST_F(ShortcutBarTest, DraggedHeadersTakeTheTargetsOrderUnlessTheOwnerSaysNo) {
    DrivenClock clock;
    MakeBar();
    HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2), c = bar->InsertGroup("C", -2);
    bar->ExpandGroup(a);
    // Presses on the source header, lets 150 ms pass on the test clock while messages are pumped,
    // moves one pixel, then moves onto the target and releases there.
    auto drag = [&](HSHBGROUP from, HSHBGROUP to) {
        RECT f = Header(from), t = Header(to);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, f.top + 5));
        clock.Advance(150);
        Pump();
        bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, f.top + 6));
        bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, t.top + 5));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, t.top + 5));
    };
    // A drop onto the dragged header itself changes no order and sends no drop notification.
    drag(c, c);
    EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{0, 1, 2})) << "onto itself";
    EXPECT_EQ(Count(SHBN_DROPGROUP), 0);
    g_answers[SHBN_DROPGROUP] = 1;
    // The owner vetoes the drop, so every order stays.
    drag(c, b);
    EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{0, 1, 2}));
    g_answers.clear();
    drag(c, b);
    // c takes b's order 1, and b moves to 2.
    EXPECT_EQ(Orders({a, b, c}), (std::vector<int>{0, 2, 1}));
    // Three drags began: the one onto itself, the vetoed one and the one that landed.
    EXPECT_EQ(Count(SHBN_BEGINDRAGHEADER), 3);
    // Mouse capture is released by the time each button-up has been handled.
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ShortcutBarTest, ContextMenuOfTheCustomizeDialogsStyle) {
    MakeBar(0x05D3);
    HSHBGROUP a = bar->InsertGroup("A", -2);
    bar->ExpandGroup(a);
    // Over the header and without editing styles, only the two view choices appear.
    bar->SendMessage(WM_CONTEXTMENU, (WPARAM)bar->GetSafeHwnd(), MAKELPARAM(10, 5));
    EXPECT_EQ(g_menu, (std::vector<CString>{"Large Icons", "Small Icons"}));
    bar->SetBarStyle(SHBS_EDITHEADERS | SHBS_EDITITEMS);
    bar->InsertGroupItem(a, LVIF_TEXT, 0, "Item", 0, 0, 0, 0);
    RECT item{};
    bar->GetGroupListCtrl(a)->GetItemRectangle(0, LVIR_BOUNDS, &item);
    POINT onItem{item.left + 23 + 2, item.top + 23 + 2};
    bar->SendMessage(WM_CONTEXTMENU, (WPARAM)bar->GetSafeHwnd(), MAKELPARAM(onItem.x, onItem.y));
    // With editing styles and over an item, group and item commands join the view choices; the
    // empty strings are separators.
    EXPECT_EQ(g_menu, (std::vector<CString>{"Add New Group", "", "Large Icons", "Small Icons", "", "Remove Group",
                                            "Rename Group", "", "Rename Item", "Remove Item"}));
    // SetBarStyle returns false for this value.
    EXPECT_FALSE(bar->SetBarStyle(0x10000));
}

TEST_F(ShortcutBarTest, HeaderEditingRenamesUnlessTheOwnerRefuses) {
    MakeBar(SHBS_EDITHEADERS);
    HSHBGROUP a = bar->InsertGroup("Old", -2);
    ASSERT_TRUE(bar->EditGroupHeader(a));
    COXSHBEdit* edit = bar->GetEditControl();
    RECT r{};
    ::GetWindowRect(edit->GetSafeHwnd(), &r);
    // The edit box lies over the header, from the bar's top edge out to its full 200-pixel width.
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 200);
    edit->SetWindowText("New");
    // Return commits the typed text once the pumped messages are handled.
    SimulateKey(VK_RETURN);
    Pump(true);
    EXPECT_EQ(bar->GetGroupText(a), "New");
    // The owner refuses the end of the edit, so the text stays "New".
    g_answers[SHBN_ENDHEADEREDIT] = 1;
    ASSERT_TRUE(bar->EditGroupHeader(a));
    edit->SetWindowText("Refused");
    SimulateKey(VK_RETURN);
    Pump(true);
    EXPECT_EQ(bar->GetGroupText(a), "New");
    // A veto at the start makes EditGroupHeader fail before any edit box opens.
    g_answers[SHBN_BEGINHEADEREDIT] = 1;
    EXPECT_FALSE(bar->EditGroupHeader(a));
    // Without SHBS_EDITHEADERS, editing is refused even though no veto is set.
    bar->SetBarStyle(0);
    g_answers.clear();
    EXPECT_FALSE(bar->EditGroupHeader(a));
}

TEST(ShortcutBarColours, AdjustInvertAndCloseness) {
    // Each channel moves by the amount and is clamped to 0..255.
    EXPECT_EQ(COXShortcutBar::AdjustColor(RGB(10, 200, 100), -300), RGB(0, 0, 0));
    EXPECT_EQ(COXShortcutBar::AdjustColor(RGB(10, 200, 100), 300), RGB(255, 255, 255));
    // Per channel: 212 - 128 = 84, 208 - 128 = 80, 200 - 128 = 72.
    EXPECT_EQ(COXShortcutBar::AdjustColor(RGB(212, 208, 200), -128), RGB(84, 80, 72));
    // Each channel becomes 255 minus itself: 255 - 0, 255 - 45, 255 - 255.
    EXPECT_EQ(COXShortcutBar::InvertColor(RGB(0, 45, 255)), RGB(255, 210, 0));
    // A difference of 20 per channel is close under tolerance 20; red 200 away is not close under
    // 64.
    EXPECT_TRUE(COXShortcutBar::IsColorClose(RGB(20, 20, 20), RGB(0, 0, 0), 20));
    EXPECT_FALSE(COXShortcutBar::IsColorClose(RGB(200, 0, 0), RGB(0, 0, 0), 64));
}

TEST_F(ShortcutBarTest, SortingByDirection) {
    MakeBar();
    HSHBGROUP b = bar->InsertGroup("b", -2), a = bar->InsertGroup("A", -2), c = bar->InsertGroup("C", -2);
    // Direction 0 reports success yet leaves the insertion order b, A, C as it was.
    EXPECT_TRUE(bar->SortGroupsByText(0));
    EXPECT_EQ(Orders({b, a, c}), (std::vector<int>{0, 1, 2}));
    // -1 sorts descending and case-blind: C, b, A.
    EXPECT_TRUE(bar->SortGroupsByText(-1));
    EXPECT_EQ(Orders({c, b, a}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(bar->GetSortOrder(), -1);
    // Items: case-sensitive, ascending, with new indexes.
    for (const char* t : {"beta", "Alpha", "alpha"})
        bar->InsertGroupItem(a, LVIF_TEXT, bar->GetGroupItemCount(a), t, 0, 0, 0, 0);
    ASSERT_TRUE(bar->SortGroupItems(a));
    COXSHBListCtrl* list = bar->GetGroupListCtrl(a);
    EXPECT_EQ(list->GetItemText(0, 0), "Alpha");
    EXPECT_EQ(list->GetItemText(1, 0), "alpha");
    EXPECT_EQ(list->GetItemText(2, 0), "beta");
}

}  // namespace

// With its style, a dragged header is painted into an image that follows the mouse until the release.
TEST_F(ShortcutBarTest, ADraggedHeaderShowsItsDragImageUntilTheRelease) {
    DrivenClock clock;
    // A one-image list, used only to probe whether some other drag image is already up.
    HIMAGELIST probe = ImageList_Create(4, 4, ILC_COLOR32, 1, 0);
    HBITMAP pixels = CreateBitmap(4, 4, 1, 32, nullptr);
    ImageList_Add(probe, pixels, nullptr);
    DeleteObject(pixels);
    // Only one drag image can be up at a time: the probe's begins only when none is.
    auto imageUp = [&] {
        if (!ImageList_BeginDrag(probe, 0, 0, 0))
            return true;
        ImageList_EndDrag();
        return false;
    };
    // One pass with the drag-image style and one without; mid-drag, only the first pass finds an
    // image up.
    for (DWORD style : {(DWORD)SHBS_DRAWHEADERDRAGIMAGE, (DWORD)0}) {
        MakeBar(style);
        HSHBGROUP a = bar->InsertGroup("A", -2), b = bar->InsertGroup("B", -2);
        bar->ExpandGroup(a);
        RECT f = Header(b), t = Header(a);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, f.top + 5));
        clock.Advance(150);
        Pump();
        bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, f.top + 6));
        bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, t.top + 5));
        EXPECT_EQ(imageUp(), style != 0) << "style " << style;
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, t.top + 5));
        // After the release, imageUp is false in both passes.
        EXPECT_FALSE(imageUp()) << "the image stays after the release";
        // b, dragged onto a's header, takes order 0 in both passes.
        EXPECT_EQ(bar->GetGroupOrder(b), 0) << "the drop still lands";
    }
    ImageList_Destroy(probe);
}
