/*
 * Exercises a tree-view control through its messages and through simulated mouse and keyboard
 * input, checking the tree it builds, what it tells its parent, what it draws and how it scrolls.
 * The fixture makes a popup parent and a tree child with id 9. The parent's window procedure
 * forwards each WM_NOTIFY to the Parent recorder that g_parent points at. The recorder logs every
 * code, keeps copies of the notifications that share the NMTREEVIEW layout, and returns whatever
 * the test's answer function decides. Helpers wrap insertion, item queries and clicks, so each
 * test reads as actions followed by the rows or notifications they should produce.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/ImageList.h"
#include "platform/user/TreeView.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace tree_view_test {

namespace {
// The tree's parent: records the notifications and answers them as a test scripts.
struct Parent {
    // These are copies, so entries stay valid after the notification's own structure is gone. Only
    // codes that carry an NMTREEVIEW are stored here.
    std::vector<NMTREEVIEW> tree;  // tree notifications as sent
    // Every WM_NOTIFY code in arrival order, whatever structure came with it. Tests clear it to
    // check the sequence of one step.
    std::vector<UINT> codes;
    // When set, its result is what the tree gets back from WM_NOTIFY, which lets a test refuse or
    // take over an action. When empty, the parent returns 0.
    std::function<LRESULT(NMHDR*)> answer;
    int count(UINT code) const {
        int n = 0;
        for (UINT c : codes)
            n += c == code;
        return n;
    }
    // Searches from the newest entry, so with several notifications of one code it gives the
    // latest. It returns nullptr when none was recorded, which includes codes that only go into
    // codes.
    const NMTREEVIEW* last(UINT code) const {
        for (auto it = tree.rbegin(); it != tree.rend(); ++it)
            if (it->hdr.code == code)
                return &*it;
        return nullptr;
    }
};
// Set before the fixture creates its windows and cleared only after TearDown's destroy and Pump.
// Notifications sent while the tree is created or destroyed therefore still reach a live recorder;
// while it is null, ParentProc leaves WM_NOTIFY to DefWindowProc.
Parent* g_parent = nullptr;

LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && g_parent) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        g_parent->codes.push_back(hdr->code);
        // Tree notification codes count down from TVN_FIRST, so this keeps the 20 codes at and
        // below it. The key-down and label-edit codes carry NMTVKEYDOWN and NMTVDISPINFO rather
        // than NMTREEVIEW, so they are not copied as one.
        if (hdr->code <= TVN_FIRST && hdr->code > TVN_FIRST - 20 && hdr->code != TVN_KEYDOWN &&
            hdr->code != TVN_BEGINLABELEDIT && hdr->code != TVN_ENDLABELEDIT)
            g_parent->tree.push_back(*reinterpret_cast<NMTREEVIEW*>(lp));
        return g_parent->answer ? g_parent->answer(hdr) : 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("TreeViewTestParent", ParentProc, COLOR_3DFACE);
        g_parent = &parent;
        top = CreateWindowEx(0, "TreeViewTestParent", "tv", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
        // The deletion test expects id 9 in idFrom. The tree fills the whole 300 by 200 client
        // area.
        tree = CreateWindowEx(0, WC_TREEVIEW, "",
                              WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, 0, 0,
                              300, 200, top, (HMENU)9, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(top);
        Pump();
        g_parent = nullptr;
    }
    // Inserts an item with text, lParam and a cChildren count. A nonzero children count gives the
    // item a button before it has any child, for lazy filling. The after argument takes TVI_FIRST,
    // TVI_LAST, TVI_SORT or a sibling handle; the result is null when the insert fails.
    HTREEITEM Add(HTREEITEM under, const char* text, LPARAM param, int children = 0,
                  HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT ins{};
        ins.hParent = under;
        ins.hInsertAfter = after;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
        ins.item.pszText = const_cast<char*>(text);
        ins.item.lParam = param;
        ins.item.cChildren = children;
        return (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
    }
    HTREEITEM Next(UINT code, HTREEITEM item = nullptr) {
        return (HTREEITEM)SendMessage(tree, TVM_GETNEXTITEM, code, (LPARAM)item);
    }
    std::string Text(HTREEITEM item) {
        char buf[64] = "?";
        TVITEM it{};
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = buf;
        it.cchTextMax = sizeof buf;
        if (!SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it))
            return "<none>";
        return buf;
    }
    UINT State(HTREEITEM item) {
        TVITEM it{};
        it.mask = TVIF_STATE;
        it.hItem = item;
        // Asks for every bit of the low word, which covers the expanded, selected, bold and cut
        // flags as well as the state image index.
        it.stateMask = 0xFFFF;
        SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it);
        return it.state;
    }
    int Children(HTREEITEM item) {
        TVITEM it{};
        it.mask = TVIF_CHILDREN;
        it.hItem = item;
        SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it);
        // The count the tree reports, which can differ from the value given at insert. An item
        // inserted with 0 that gains children reports 1, and an item with 1 that expands to
        // nothing reports 0.
        return it.cChildren;
    }
    // The texts of the rows as shown, top to bottom.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Walks from the first root through each next visible item, so children of a closed item
        // are skipped.
        for (HTREEITEM i = Next(TVGN_ROOT); i; i = Next(TVGN_NEXTVISIBLE, i))
            rows.push_back(Text(i));
        return rows;
    }
    RECT Rect(HTREEITEM item, bool textOnly) {
        RECT r{};
        // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills, so the
        // handle is copied in before the call. A failed call returns all -1.
        std::memcpy(&r, &item, sizeof item);
        // With textOnly TRUE the rect covers just the label; with FALSE it covers the whole row.
        if (!SendMessage(tree, TVM_GETITEMRECT, textOnly, (LPARAM)&r))
            return RECT{-1, -1, -1, -1};
        return r;
    }
    void ClickLabel(HTREEITEM item, UINT down = WM_LBUTTONDOWN) {
        RECT r = Rect(item, true);
        // Presses 3 pixels inside the label's left edge at mid-height. Passing WM_LBUTTONDBLCLK as
        // the down message turns the click into a double click.
        SimulateMouseButton(tree, r.left + 3, (r.top + r.bottom) / 2, down, WM_LBUTTONUP);
        Pump();
    }
    void ClickButton(HTREEITEM item) {
        RECT r = Rect(item, true);
        int indent = (int)SendMessage(tree, TVM_GETINDENT, 0, 0);
        // The button sits in the indent column just left of the label, so half an indent left of
        // the label's start at mid-height hits it. This holds only while the item has no images
        // before its label.
        SimulateClick(tree, r.left - indent / 2, (r.top + r.bottom) / 2);
        Pump();
    }
    void Key(UINT vk) {
        SimulateKey(vk);
        Pump();
    }

    Parent parent;
    HWND top = nullptr;
    HWND tree = nullptr;
};

TEST_F(TreeViewTest, InsertedItemsFormTheTreeAndDeletingTellsEachGoneItem) {
    HTREEITEM b = Add(TVI_ROOT, "b", 2);
    // TVI_FIRST puts a before b, so the roots so far run a, b.
    HTREEITEM a = Add(TVI_ROOT, "a", 1, 0, TVI_FIRST);
    HTREEITEM d = Add(TVI_ROOT, "d", 4);
    HTREEITEM c = Add(TVI_ROOT, "C", 3, 0, TVI_SORT);  // sorted without regard to case
    HTREEITEM b1 = Add(b, "b1", 21);
    // Inserting after b1, and then putting b0 at the front, gives b's children the order b0, b1,
    // b2.
    HTREEITEM b2 = Add(b, "b2", 22, 0, b1);
    HTREEITEM b0 = Add(b, "b0", 20, 0, TVI_FIRST);
    EXPECT_EQ(Add((HTREEITEM)0x7777, "orphan", 0), nullptr);  // a parent that does not exist

    // Seven items: four roots and b's three children. The orphan added nothing.
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "C", "d"}));  // b is not open
    EXPECT_EQ(Next(TVGN_ROOT), a);
    EXPECT_EQ(Next(TVGN_NEXT, a), b);
    EXPECT_EQ(Next(TVGN_NEXT, b), c);
    EXPECT_EQ(Next(TVGN_PREVIOUS, d), c);
    EXPECT_EQ(Next(TVGN_NEXT, d), nullptr);
    EXPECT_EQ(Next(TVGN_CHILD, b), b0);
    EXPECT_EQ(Next(TVGN_NEXT, b0), b1);
    EXPECT_EQ(Next(TVGN_NEXT, b1), b2);
    EXPECT_EQ(Next(TVGN_PARENT, b2), b);
    EXPECT_EQ(Next(TVGN_PARENT, b), nullptr);
    // TVI_ROOT as the item of TVGN_CHILD names the first root.
    EXPECT_EQ(Next(TVGN_CHILD, TVI_ROOT), a);
    EXPECT_EQ(Children(b), 1);  // it has children although it said none
    EXPECT_EQ(Children(a), 0);

    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = b2;
    // Reading the lParam back confirms the value given at insert.
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it));
    EXPECT_EQ(it.lParam, 22);
    // Only TVIF_TEXT is set in mask and hItem still names b2, so the call writes only b2's text.
    it.mask = TVIF_TEXT;
    it.pszText = const_cast<char*>("b2 renamed");
    EXPECT_TRUE(SendMessage(tree, TVM_SETITEM, 0, (LPARAM)&it));
    EXPECT_EQ(Text(b2), "b2 renamed");

    parent.tree.clear();
    // Deleting b sends TVN_DELETEITEM for b and for each of its three children. Their order is not
    // checked, so the lParams are sorted before comparison.
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)b));
    std::vector<LPARAM> gone;
    for (const NMTREEVIEW& nm : parent.tree) {
        EXPECT_EQ(nm.hdr.code, TVN_DELETEITEM);
        EXPECT_EQ(nm.hdr.hwndFrom, tree);
        EXPECT_EQ(nm.hdr.idFrom, 9u);
        gone.push_back(nm.itemOld.lParam);
    }
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone, (std::vector<LPARAM>{2, 20, 21, 22}));
    // The gone handles fail safely; the rest stays.
    EXPECT_EQ(Text(b1), "<none>");
    EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)b1));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "C", "d"}));
    // TVI_ROOT as the item deletes every item in the tree.
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT));
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(TVGN_ROOT), nullptr);
}

TEST_F(TreeViewTest, ExpandingAsksTheParentWhichMayFillTheChildrenOrRefuse) {
    // Both roots claim a child through cChildren 1 but have none yet. The parent's answer fills
    // lazy on its first expand and leaves empty with nothing.
    HTREEITEM lazy = Add(TVI_ROOT, "lazy", 1, 1);
    HTREEITEM empty = Add(TVI_ROOT, "empty", 2, 1);
    bool refuse = false;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        if (hdr->code != TVN_ITEMEXPANDING)
            return 0;
        if (refuse)
            return TRUE;
        // Fills only when lazy has no child yet, so a later expand after a collapse does not add x
        // and y twice.
        if (nm->action == TVE_EXPAND && nm->itemNew.hItem == lazy && !Next(TVGN_CHILD, lazy)) {
            Add(lazy, "x", 10);
            Add(lazy, "y", 11);
        }
        return 0;
    };
    EXPECT_EQ(Children(lazy), 1);
    // The expand goes through TVN_ITEMEXPANDING, during which the answer inserts x and y, so they
    // show as lazy's rows.
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)lazy));
    ASSERT_NE(parent.last(TVN_ITEMEXPANDING), nullptr);
    EXPECT_EQ(parent.last(TVN_ITEMEXPANDING)->itemNew.lParam, 1);
    EXPECT_EQ(parent.last(TVN_ITEMEXPANDED)->action, (UINT)TVE_EXPAND);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"lazy", "x", "y", "empty"}));
    EXPECT_EQ(State(lazy) & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), (UINT)(TVIS_EXPANDED | TVIS_EXPANDEDONCE));

    // Once opened, the program's own expand and collapse are no longer told; the user's still are.
    parent.codes.clear();
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)lazy));
    EXPECT_EQ(parent.count(TVN_ITEMEXPANDING), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"lazy", "empty"}));
    // A click on the button is a user action, so the parent is asked again even though lazy was
    // expanded before. No children are added, since x and y are still there.
    ClickButton(lazy);
    EXPECT_EQ(parent.count(TVN_ITEMEXPANDING), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"lazy", "x", "y", "empty"}));

    // An item that turns out to have nothing loses its button.
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)empty));
    // The parent added nothing to empty, so after the expand attempt it reports 0 children and is
    // not open.
    EXPECT_EQ(Children(empty), 0);
    EXPECT_EQ(State(empty) & TVIS_EXPANDED, 0u);

    // The parent may refuse; a reset collapse drops the children so they are asked for again.
    refuse = true;
    // The answer returns TRUE to TVN_ITEMEXPANDING, so the user's collapse is blocked and lazy
    // stays open.
    ClickButton(lazy);
    EXPECT_TRUE(State(lazy) & TVIS_EXPANDED);
    refuse = false;
    // TVE_COLLAPSERESET drops x and y but keeps the button, so cChildren still reads 1. The next
    // expand asks the parent, whose answer refills the children since lazy has none.
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, (LPARAM)lazy));
    EXPECT_EQ(Next(TVGN_CHILD, lazy), nullptr);
    EXPECT_EQ(Children(lazy), 1);
    parent.codes.clear();
    // TVE_TOGGLE on the closed item expands it, and exactly one TVN_ITEMEXPANDING goes out, as the
    // tree asks again after the reset.
    EXPECT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_TOGGLE, (LPARAM)lazy));
    EXPECT_EQ(parent.count(TVN_ITEMEXPANDING), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"lazy", "x", "y", "empty"}));
}

TEST_F(TreeViewTest, SelectionIsToldBeforeAndAfterAndFollowsCollapseAndDelete) {
    HTREEITEM a = Add(TVI_ROOT, "a", 1);
    HTREEITEM b = Add(TVI_ROOT, "b", 2);
    HTREEITEM b1 = Add(b, "b1", 21);
    HTREEITEM b2 = Add(b, "b2", 22);
    // A tree with items but no selection has no caret item.
    EXPECT_EQ(Next(TVGN_CARET), nullptr);

    // Selecting a hidden item opens its parent.
    EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b2));
    EXPECT_EQ(Next(TVGN_CARET), b2);
    EXPECT_TRUE(State(b) & TVIS_EXPANDED);
    EXPECT_TRUE(State(b2) & TVIS_SELECTED);
    const NMTREEVIEW* changed = parent.last(TVN_SELCHANGED);
    ASSERT_NE(changed, nullptr);
    // A TVM_SELECTITEM from the program is reported as TVC_UNKNOWN, with no old item the first
    // time.
    EXPECT_EQ(changed->action, (UINT)TVC_UNKNOWN);
    EXPECT_EQ(changed->itemOld.hItem, nullptr);
    EXPECT_EQ(changed->itemNew.hItem, b2);
    EXPECT_EQ(changed->itemNew.lParam, 22);

    // A refused change leaves the selection.
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGING; };
    EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a));
    EXPECT_EQ(Next(TVGN_CARET), b2);
    parent.answer = nullptr;

    // Collapsing its parent moves the selection up; deleting it moves it to a neighbour.
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)b);
    // b2's parent b is collapsed while b2 is selected, so the caret moves to b.
    EXPECT_EQ(Next(TVGN_CARET), b);
    EXPECT_FALSE(State(b2) & TVIS_SELECTED);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b1);
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)b1);
    // Deleting the selected b1 moves the caret to its next sibling b2 and is reported like any
    // other selection change.
    EXPECT_EQ(Next(TVGN_CARET), b2);
    EXPECT_EQ(parent.last(TVN_SELCHANGED)->itemNew.hItem, b2);
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)b);
    // Deleting b, which holds the caret, leaves a as the only item, so the caret goes there.
    EXPECT_EQ(Next(TVGN_CARET), a);
}

TEST_F(TreeViewTest, MouseSelectsOnTheLabelAndTogglesOnTheButtonOrADoubleClick) {
    HTREEITEM a = Add(TVI_ROOT, "alpha", 1);
    HTREEITEM b = Add(TVI_ROOT, "beta", 2);
    Add(b, "b1", 21);
    // Clicking a label in an unfocused tree focuses the tree, selects the item with TVC_BYMOUSE
    // and sends one NM_CLICK.
    ClickLabel(a);
    EXPECT_EQ(GetFocus(), tree);
    EXPECT_EQ(Next(TVGN_CARET), a);
    EXPECT_EQ(parent.last(TVN_SELCHANGED)->action, (UINT)TVC_BYMOUSE);
    EXPECT_EQ(parent.count(NM_CLICK), 1);

    // Far right of a label is not on the item.
    RECT r = Rect(b, true);
    // 40 pixels right of beta's label is within the row but not on the item, so a stays selected.
    SimulateClick(tree, r.right + 40, (r.top + r.bottom) / 2);
    Pump();
    EXPECT_EQ(Next(TVGN_CARET), a);

    ClickButton(b);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "b1"}));
    EXPECT_EQ(Next(TVGN_CARET), a);  // the button does not select
    // A double click on a label selects the item and toggles it, closing the branch the button
    // just opened.
    ClickLabel(b, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Next(TVGN_CARET), b);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta"}));
    // A parent that handles the double click keeps the item as it is.
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_DBLCLK; };
    ClickLabel(b, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(TreeViewTest, AParentMayDestroyTheTreeWhileItIsTold) {
    // Each case names the notification whose handler destroys the tree, and whether it is raised
    // through keys or through a double click on the label.
    struct Case {
        UINT code;
        bool byKey;  // else by a double click on the label
    } cases[] = {{TVN_SELCHANGING, false}, {TVN_SELCHANGED, false}, {TVN_ITEMEXPANDING, false},
                 {NM_DBLCLK, false},       {TVN_KEYDOWN, true},     {TVN_SELCHANGED, true},
                 {TVN_ITEMEXPANDING, true}};
    for (const Case& c : cases) {
        // Every case is expected to destroy the tree, so a fresh one with id 9 is made before the
        // next case. Add and the other helpers read the tree member, which is updated here.
        if (!IsWindow(tree))
            tree =
                CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                               0, 0, 300, 200, top, (HMENU)9, nullptr, nullptr);
        // a has a child, so double clicking it and the Right key can lead to expand notifications
        // as well as selection ones.
        HTREEITEM a = Add(TVI_ROOT, "a", 1, 1);
        Add(a, "a1", 11);
        // Captures c by reference. The IsWindow check means the sender is destroyed only on the
        // first arrival of the chosen code.
        parent.answer = [&](NMHDR* hdr) -> LRESULT {
            if (hdr->code == c.code && IsWindow(hdr->hwndFrom))
                DestroyWindow(hdr->hwndFrom);
            return 0;
        };
        if (c.byKey) {
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
            SetFocus(tree);
            // Down is used for the selection-changed case; Right, which opens a, is used for the
            // key-down and expanding cases.
            Key(c.code == TVN_SELCHANGED ? VK_DOWN : VK_RIGHT);
        } else {
            ClickLabel(a, WM_LBUTTONDBLCLK);
        }
        // Passing requires the tree to cope with being destroyed inside its own notification. On
        // failure the code is streamed to show which case it was.
        EXPECT_FALSE(IsWindow(tree)) << c.code;
        parent.answer = nullptr;
    }
}

TEST_F(TreeViewTest, KeysMoveOpenAndCloseLikeTheArrowsSay) {
    HTREEITEM a = Add(TVI_ROOT, "a", 1);
    HTREEITEM b = Add(TVI_ROOT, "b", 2, 1);
    // The first expand of b fills it with b1 and b2. The check on b's first child keeps later
    // expands from adding more.
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TVN_ITEMEXPANDING && !Next(TVGN_CHILD, b)) {
            Add(b, "b1", 21);
            Add(b, "b2", 22);
        }
        return 0;
    };
    HTREEITEM c = Add(TVI_ROOT, "c", 3);
    SetFocus(tree);
    Key(VK_DOWN);  // nothing selected: the first row
    EXPECT_EQ(Next(TVGN_CARET), a);
    Key(VK_DOWN);
    EXPECT_EQ(Next(TVGN_CARET), b);
    // Moves made with the arrow keys are reported as TVC_BYKEYBOARD.
    EXPECT_EQ(parent.last(TVN_SELCHANGED)->action, (UINT)TVC_BYKEYBOARD);
    Key(VK_RIGHT);  // opens
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "b1", "b2", "c"}));
    EXPECT_EQ(Next(TVGN_CARET), b);
    Key(VK_RIGHT);  // into the first child
    EXPECT_EQ(Text(Next(TVGN_CARET)), "b1");
    // From b1, two presses of Down pass b2 and reach c.
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Next(TVGN_CARET), c);
    Key(VK_UP);
    EXPECT_EQ(Text(Next(TVGN_CARET)), "b2");
    Key(VK_LEFT);  // to the parent
    EXPECT_EQ(Next(TVGN_CARET), b);
    Key(VK_LEFT);  // closes
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
    Key(VK_END);
    EXPECT_EQ(Next(TVGN_CARET), c);
    Key(VK_HOME);
    EXPECT_EQ(Next(TVGN_CARET), a);
    Key(VK_UP);  // stays at the top
    EXPECT_EQ(Next(TVGN_CARET), a);
    parent.codes.clear();
    // Enter sends both NM_RETURN and a TVN_KEYDOWN, once each.
    Key(VK_RETURN);
    EXPECT_EQ(parent.count(NM_RETURN), 1);
    EXPECT_EQ(parent.count(TVN_KEYDOWN), 1);
}

// Filled by EarlyParentProc while the early top-level handles WM_CREATE; the test clears it
// afterwards.
HWND g_earlyTree = nullptr;
LRESULT EarlyParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The tree is created as a child of h before CreateWindowEx for h has returned.
    if (msg == WM_CREATE)
        g_earlyTree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, h, (HMENU)3,
                                     nullptr, nullptr);
    return DefWindowProc(h, msg, wp, lp);
}

TEST_F(TreeViewTest, ATreeMadeWhileItsTopLevelIsCreatedHasTheRowsOfItsFont) {
    // The top-level has no surface while it handles WM_CREATE: the tree measures its font all the same.
    RegisterTestWindowClass("TreeViewEarlyParent", EarlyParentProc, COLOR_3DFACE);
    HWND early = CreateWindowEx(0, "TreeViewEarlyParent", "early", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(g_earlyTree, nullptr);
    // Compared with the fixture's tree, which was created after its parent existed. Equal heights
    // show the early tree measured the same font.
    EXPECT_EQ(SendMessage(g_earlyTree, TVM_GETITEMHEIGHT, 0, 0), SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0));
    DestroyWindow(early);
    g_earlyTree = nullptr;
}

TEST_F(TreeViewTest, ALongTreeScrollsToTheSelectionAndHitTestingFollowsTheScroll) {
    std::vector<HTREEITEM> items;
    // Forty roots, each with its index as lParam, so the rows overflow the 200-pixel client area.
    for (int i = 0; i < 40; ++i)
        items.push_back(Add(TVI_ROOT, ("item " + std::to_string(i)).c_str(), i));
    Pump();
    int height = (int)SendMessage(tree, TVM_GETITEMHEIGHT, 0, 0);
    int perPage = (int)SendMessage(tree, TVM_GETVISIBLECOUNT, 0, 0);
    // The number of rows fully shown per page is the client height divided by the row height,
    // rounded down. With 16-pixel rows that is 12.
    EXPECT_EQ(perPage, 200 / height);
    // The scroll bar control appears, so the rows get narrower than the client.
    EXPECT_LT(Rect(items[0], false).right, 300);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);

    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)items[39]);
    // Selecting the last item scrolls just far enough to make it the bottom row. With 12 rows per
    // page, the first row shown is item 28.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[40 - perPage]);
    RECT r = Rect(items[39], true);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 200);
    TVHITTESTINFO ht{};
    ht.pt = POINT{r.left + 3, (r.top + r.bottom) / 2};
    // A point 3 pixels into the scrolled label hits item 39 on its label, so hit testing uses
    // scrolled coordinates.
    EXPECT_EQ((HTREEITEM)SendMessage(tree, TVM_HITTEST, 0, (LPARAM)&ht), items[39]);
    EXPECT_EQ(ht.flags, (UINT)TVHT_ONITEMLABEL);

    SendMessage(tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
    SendMessage(tree, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[1]);
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, (LPARAM)items[30]);
    // With item 1 as the first visible row, making item 30 visible scrolls until it is the bottom
    // row. With 12 rows per page, the first row shown is then item 19.
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[31 - perPage]);

    // Home and End select the first and the last item and bring it into view.
    SetFocus(tree);
    Key(VK_HOME);
    EXPECT_EQ(Next(TVGN_CARET), items[0]);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[0]);
    Key(VK_END);
    EXPECT_EQ(Next(TVGN_CARET), items[39]);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), items[40 - perPage]);
}

TEST_F(TreeViewTest, DrawsTheSelectionHighlightAndTheButtons) {
    HTREEITEM a = Add(TVI_ROOT, "alpha", 1, 1);
    HTREEITEM b = Add(TVI_ROOT, "beta", 2);
    SetFocus(tree);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b);
    // Painting happens through UpdateWindow and Pump before any pixel is read.
    UpdateWindow(top);
    Pump();
    RECT label = Rect(b, true);
    // In the focused tree the selected label is filled with COLOR_HIGHLIGHT; the unselected one is
    // checked against COLOR_WINDOW.
    EXPECT_EQ(GetWindowPixel(tree, label.right - 2, (label.top + label.bottom) / 2),
              GetSysColor(COLOR_HIGHLIGHT));
    RECT other = Rect(a, true);
    EXPECT_EQ(GetWindowPixel(tree, other.right - 2, (other.top + other.bottom) / 2),
              GetSysColor(COLOR_WINDOW));
    // The button box of the item with children: its frame, and the '+' across its middle.
    int indent = (int)SendMessage(tree, TVM_GETINDENT, 0, 0);
    // cx, cy is taken as the centre of alpha's button: half an indent left of its label, less one
    // pixel, at the row's middle.
    int cx = other.left - indent / 2 - 1, cy = (other.top + other.bottom) / 2;
    EXPECT_EQ(GetWindowPixel(tree, cx - 4, cy), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetWindowPixel(tree, cx, cy - 2), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetWindowPixel(tree, cx - 2, cy), GetSysColor(COLOR_WINDOWTEXT));
    // The item without children has no box, only its line.
    int by = (label.top + label.bottom) / 2;
    // The same x as alpha's frame, but on beta's row, 3 pixels above its middle.
    EXPECT_NE(GetWindowPixel(tree, cx - 4, by - 3), GetSysColor(COLOR_3DSHADOW));
}

// A list of 16x16 images each filled with one colour.
HIMAGELIST SolidImages(const std::vector<COLORREF>& colours) {
    // Room for one image per colour, growing by 0.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, (int)colours.size(), 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // One strip 16 pixels tall and 16 pixels wide per colour. ImageList_Add takes it as 16 by 16
    // images in order, so image i has colours[i].
    HBITMAP strip = CreateCompatibleBitmap(screen, 16 * (int)colours.size(), 16);
    HGDIOBJ old = SelectObject(dc, strip);
    for (size_t i = 0; i < colours.size(); ++i) {
        RECT r{(LONG)(16 * i), 0, (LONG)(16 * i + 16), 16};
        HBRUSH brush = CreateSolidBrush(colours[i]);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The strip is selected out of the memory DC before ImageList_Add reads it, and no mask is
    // given.
    SelectObject(dc, old);
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return list;
}

TEST_F(TreeViewTest, ImagesComeBeforeTheLabelAndHitTestsNameWhatIsUnderThePoint) {
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    HIMAGELIST normal = SolidImages({red, green});
    HIMAGELIST states = SolidImages({blue, blue});
    TVINSERTSTRUCT ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    ins.item.pszText = const_cast<char*>("alpha");
    ins.item.iImage = 0;
    ins.item.iSelectedImage = 1;
    // The state image index occupies bits 12 to 15, so this is state image index 1, the same value
    // INDEXTOSTATEIMAGEMASK(1) gives. Both state images are blue, so the check does not depend on
    // which one is drawn.
    ins.item.state = 1u << 12;
    ins.item.stateMask = TVIS_STATEIMAGEMASK;
    HTREEITEM a = (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
    // Measured before any image list is set, so its left edge marks where the state image will
    // begin.
    RECT bare = Rect(a, true);
    // Setting a list returns the previous one, which is none for a new tree.
    EXPECT_EQ(SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)normal), 0);
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_STATE, (LPARAM)states);
    EXPECT_EQ((HIMAGELIST)SendMessage(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), normal);
    RECT label = Rect(a, true);
    // The label moves right by the 16-pixel state image, the 16-pixel normal image and a 3-pixel
    // gap: 35 pixels in all.
    EXPECT_EQ(label.left, bare.left + 16 + 16 + 3);

    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = a;
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEM, 0, (LPARAM)&it));
    EXPECT_EQ(it.iImage, 0);
    EXPECT_EQ(it.iSelectedImage, 1);

    int y = (label.top + label.bottom) / 2;
    // Points along the middle of the row: in the indent, on the state image, on the normal image,
    // on the label and past the label. Each must still hit a, with the flag naming the part.
    struct Case {
        int x;
        UINT flags;
    } cases[] = {
        {bare.left + 2, TVHT_ONITEMSTATEICON},
        {bare.left + 16 + 2, TVHT_ONITEMICON},
        {label.left + 2, TVHT_ONITEMLABEL},
        {label.right + 5, TVHT_ONITEMRIGHT},
        {bare.left - 4, TVHT_ONITEMINDENT},
    };
    for (const Case& c : cases) {
        TVHITTESTINFO info{};
        info.pt = POINT{c.x, y};
        HTREEITEM hit = (HTREEITEM)SendMessage(tree, TVM_HITTEST, 0, (LPARAM)&info);
        EXPECT_EQ(info.flags, c.flags) << c.x;
        EXPECT_EQ(hit, a) << c.x;
    }
    UpdateWindow(top);
    Pump();
    // Before selection the normal spot shows iImage 0 (red); after selection the same spot shows
    // iSelectedImage 1 (green).
    EXPECT_EQ(GetWindowPixel(tree, bare.left + 8, y), blue);
    EXPECT_EQ(GetWindowPixel(tree, bare.left + 16 + 8, y), red);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    UpdateWindow(top);
    Pump();
    EXPECT_EQ(GetWindowPixel(tree, bare.left + 16 + 8, y), green);  // the selected image
    // The tree is destroyed before the image lists it was given.
    DestroyWindow(tree);
    ImageList_Destroy(normal);
    ImageList_Destroy(states);
}

TEST_F(TreeViewTest, BoldItemsAreWider) {
    // The texts are identical, so the only difference in label width comes from the bold font.
    HTREEITEM a = Add(TVI_ROOT, "QBroker log name", 1);
    HTREEITEM b = Add(TVI_ROOT, "QBroker log name", 2);
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = b;
    it.state = TVIS_BOLD;
    it.stateMask = TVIS_BOLD;
    SendMessage(tree, TVM_SETITEM, 0, (LPARAM)&it);
    EXPECT_EQ(State(b) & TVIS_BOLD, (UINT)TVIS_BOLD);
    RECT normal = Rect(a, true), bold = Rect(b, true);
    EXPECT_GT(bold.right - bold.left, normal.right - normal.left);
}

// Setting state changes only the bits in the mask; an item marked open before it has children shows them
// once they come.
TEST_F(TreeViewTest, SettingStateKeepsTheBitsOutsideTheMaskEvenBeforeChildrenCome) {
    struct Case {
        UINT inserted, state, mask, expected;
    } cases[] = {
        {TVIS_EXPANDED, TVIS_BOLD, TVIS_BOLD, TVIS_EXPANDED | TVIS_BOLD},
        {TVIS_EXPANDED | TVIS_BOLD, 0, TVIS_BOLD, TVIS_EXPANDED},
        {TVIS_EXPANDED | TVIS_BOLD, TVIS_CUT, TVIS_CUT, TVIS_EXPANDED | TVIS_BOLD | TVIS_CUT},
        {TVIS_EXPANDED, INDEXTOSTATEIMAGEMASK(2), TVIS_STATEIMAGEMASK, TVIS_EXPANDED | INDEXTOSTATEIMAGEMASK(2)},
        {0, TVIS_EXPANDED | TVIS_BOLD, TVIS_EXPANDED | TVIS_BOLD, TVIS_EXPANDED | TVIS_BOLD},
        {TVIS_EXPANDED | TVIS_BOLD, 0, TVIS_EXPANDED, TVIS_BOLD},
    };
    // Only these bits are compared, so any other state flags the tree keeps do not affect the
    // check.
    const UINT kBits = TVIS_EXPANDED | TVIS_BOLD | TVIS_CUT | TVIS_STATEIMAGEMASK;
    for (const Case& c : cases) {
        // Each case starts from an empty tree.
        SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
        TVINSERTSTRUCT ins{};
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_STATE;
        ins.item.pszText = const_cast<char*>("root");
        // The inserted state serves as its own mask, so exactly those bits are set at insert.
        ins.item.state = ins.item.stateMask = c.inserted;
        HTREEITEM root = (HTREEITEM)SendMessage(tree, TVM_INSERTITEM, 0, (LPARAM)&ins);
        TVITEM it{};
        it.mask = TVIF_STATE;
        it.hItem = root;
        it.state = c.state;
        it.stateMask = c.mask;
        ASSERT_TRUE(SendMessage(tree, TVM_SETITEM, 0, (LPARAM)&it));
        // The child is added after the state change. For example, inserted EXPANDED|BOLD with
        // state 0 under mask BOLD clears bold and leaves EXPANDED, so the rows are root and then
        // child.
        Add(root, "child", 1);
        SCOPED_TRACE(testing::Message() << std::hex << "inserted 0x" << c.inserted << " state 0x" << c.state
                                        << " mask 0x" << c.mask);
        EXPECT_EQ(State(root) & kBits, c.expected);
        std::vector<std::string> rows{"root"};
        // The expected rows follow the expanded bit: the child shows only when root ends up
        // expanded.
        if (c.expected & TVIS_EXPANDED)
            rows.push_back("child");
        EXPECT_EQ(Rows(), rows);
    }
}

TEST_F(TreeViewTest, SingleExpandKeepsOneBranchOpenAsTheUserSelects) {
    // The style is added after the tree was created, and the clicks below show it taking effect.
    SetWindowLongPtr(tree, GWL_STYLE, GetWindowLongPtr(tree, GWL_STYLE) | TVS_SINGLEEXPAND);
    HTREEITEM a = Add(TVI_ROOT, "a", 1);
    Add(a, "a1", 11);
    HTREEITEM b = Add(TVI_ROOT, "b", 2);
    HTREEITEM b1 = Add(b, "b1", 21);
    // Selecting a by mouse opens it. Selecting b then opens b and closes a.
    ClickLabel(a);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "a1", "b"}));
    ClickLabel(b);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "b1"}));
    ClickLabel(b1);  // inside the open branch: it stays open
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "b1"}));
    // A program's own selection opens nothing.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "b1"}));
}

TEST_F(TreeViewTest, ShowSelAlwaysKeepsTheSelectionVisibleWithoutFocus) {
    HTREEITEM a = Add(TVI_ROOT, "alpha", 1);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    // Focus moves to the parent, so the tree shows its selection as it does without focus.
    SetFocus(top);
    for (bool always : {false, true}) {
        LONG_PTR style = GetWindowLongPtr(tree, GWL_STYLE);
        // Each pass clears or sets TVS_SHOWSELALWAYS and forces a full repaint before the label's
        // pixel is read.
        SetWindowLongPtr(tree, GWL_STYLE, always ? (style | TVS_SHOWSELALWAYS) : (style & ~TVS_SHOWSELALWAYS));
        InvalidateRect(tree, nullptr, TRUE);
        UpdateWindow(top);
        Pump();
        RECT label = Rect(a, true);
        EXPECT_EQ(GetWindowPixel(tree, label.right - 2, (label.top + label.bottom) / 2),
                  GetSysColor(always ? COLOR_3DFACE : COLOR_WINDOW))
            << always;
    }
}
}  // namespace

TEST_F(TreeViewTest, MovingAPressedItemBeyondTheDragDistanceBeginsADragOnce) {
    Add(TVI_ROOT, "alpha", 1);
    HTREEITEM b = Add(TVI_ROOT, "beta", 2);
    RECT r = Rect(b, true);
    int x = r.left + 3, y = (r.top + r.bottom) / 2;
    // Press and move go straight to the tree as messages, at a point 3 pixels inside beta's label.
    auto press = [&] { SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); };
    auto move = [&](int dx, WPARAM keys) { SendMessage(tree, WM_MOUSEMOVE, keys, MAKELPARAM(x + dx, y)); };
    struct Case {
        const char* what;
        DWORD extraStyle;
        int dx;
        WPARAM keys;
        int drags;
    } cases[] = {{"within the drag distance", 0, 2, MK_LBUTTON, 0},
                 {"beyond it", 0, 6, MK_LBUTTON, 1},
                 {"after the button came up", 0, 6, 0, 0},
                 {"drag and drop switched off", TVS_DISABLEDRAGDROP, 6, MK_LBUTTON, 0}};
    for (const Case& c : cases) {
        // Clears TVS_DISABLEDRAGDROP and then adds the case's extra style, so each case starts
        // from the same style whatever the previous case set.
        SetWindowLong(tree, GWL_STYLE, (LONG)((GetWindowLong(tree, GWL_STYLE) & ~TVS_DISABLEDRAGDROP) | c.extraStyle));
        parent.codes.clear();
        parent.tree.clear();
        press();
        // A move of 2 pixels stays within the drag distance and a move of 6 goes beyond it. Keys
        // of 0 report the button as already up.
        move(c.dx, c.keys);
        if (c.drags)
            move(c.dx + 10, MK_LBUTTON);  // one drag per press at most
        // The button up ends the press, so the next case starts afresh.
        SendMessage(tree, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        EXPECT_EQ(parent.count(TVN_BEGINDRAG), c.drags) << c.what;
        if (c.drags) {
            EXPECT_EQ(parent.last(TVN_BEGINDRAG)->itemNew.hItem, b) << c.what;
            EXPECT_EQ(parent.last(TVN_BEGINDRAG)->itemNew.lParam, 2) << c.what;
        }
    }
}

TEST_F(TreeViewTest, LabelEditingAsksBeforeAndAfterAndEndsByEnterEscapeOrFocusLoss) {
    SetWindowLongPtr(tree, GWL_STYLE, GetWindowLongPtr(tree, GWL_STYLE) | TVS_EDITLABELS);
    HTREEITEM a = Add(TVI_ROOT, "alpha", 1);
    HTREEITEM b = Add(TVI_ROOT, "beta", 2);
    LRESULT refuseBegin = FALSE, acceptEnd = TRUE;
    std::string began, ended;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        auto* di = reinterpret_cast<NMTVDISPINFO*>(hdr);
        if (hdr->code == TVN_BEGINLABELEDIT) {
            // Label-edit notifications carry NMTVDISPINFO; the begin notification carries the
            // current text.
            began = di->item.pszText;
            return refuseBegin;
        }
        if (hdr->code == TVN_ENDLABELEDIT) {
            // A cancelled edit reports a null pszText, which is recorded as "(cancelled)".
            ended = di->item.pszText ? di->item.pszText : "(cancelled)";
            return acceptEnd;
        }
        return 0;
    };
    auto edit = [&](HTREEITEM item) { return (HWND)SendMessage(tree, TVM_EDITLABEL, 0, (LPARAM)item); };

    // Enter keeps the typed text; the edit stands over the label.
    HWND e = edit(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(began, "alpha");
    EXPECT_EQ((HWND)SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), e);
    EXPECT_EQ(GetFocus(), e);
    RECT er, label = Rect(a, true);
    GetWindowRect(e, &er);
    POINT o{label.left, label.top};
    ClientToScreen(tree, &o);
    // The edit's top-left corner, in screen coordinates, matches the label's top-left corner.
    EXPECT_EQ(er.left, o.x);
    EXPECT_EQ(er.top, o.y);
    SimulateChars("gamma");
    Key(VK_RETURN);
    EXPECT_EQ(ended, "gamma");
    EXPECT_EQ(Text(a), "gamma");
    EXPECT_FALSE(IsWindow(e));
    // Once the edit has ended, the tree has no edit control to report.
    EXPECT_EQ(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), 0);

    // A text the parent turns down, Escape, and focus loss (which keeps the text).
    acceptEnd = FALSE;
    edit(b);
    SimulateChars("no");
    // acceptEnd is FALSE, so the parent sees "no" but the label keeps "beta".
    Key(VK_RETURN);
    EXPECT_EQ(ended, "no");
    EXPECT_EQ(Text(b), "beta");
    acceptEnd = TRUE;
    edit(b);
    SimulateChars("esc");
    Key(VK_ESCAPE);
    EXPECT_EQ(ended, "(cancelled)");
    EXPECT_EQ(Text(b), "beta");
    edit(b);
    SimulateChars("delta");
    Pump();
    // Moving focus back to the tree ends the edit with the typed text, which the parent accepts.
    SetFocus(tree);
    Pump();
    EXPECT_EQ(ended, "delta");
    EXPECT_EQ(Text(b), "delta");

    // F2 edits the selection; deleting the edited item cancels the edit.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b);
    SetFocus(tree);
    Key(VK_F2);
    e = (HWND)SendMessage(tree, TVM_GETEDITCONTROL, 0, 0);
    ASSERT_NE(e, nullptr);
    ended.clear();
    // Deleting the item under edit closes the edit and reports a cancel. ended was cleared first,
    // so the check sees only this notification.
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)b);
    Pump();
    EXPECT_EQ(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_FALSE(IsWindow(e));
    EXPECT_EQ(ended, "(cancelled)");

    // A refused begin makes no edit.
    refuseBegin = TRUE;
    // Because TVN_BEGINLABELEDIT is answered with TRUE, TVM_EDITLABEL returns no edit window.
    EXPECT_EQ(edit(a), nullptr);
    EXPECT_EQ(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), 0);
}

TEST_F(TreeViewTest, DeletingTheSelectionMovesItAsAnyChangeAndDeletingAllLeavesNoCaret) {
    HTREEITEM a = Add(TVI_ROOT, "a", 1);
    HTREEITEM b = Add(TVI_ROOT, "b", 2);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    parent.codes.clear();
    SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)a);
    // Deleting the selected a reports the deletion first, then moves the selection to b through
    // the usual changing and changed pair.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TVN_DELETEITEM, TVN_SELCHANGING, TVN_SELCHANGED}));
    EXPECT_EQ(parent.last(TVN_SELCHANGING)->itemNew.hItem, b);
    EXPECT_EQ(Next(TVGN_CARET), b);

    parent.codes.clear();
    EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT));
    // Only the one remaining item b is reported as deleted, and no selection change follows.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TVN_DELETEITEM}));
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    // A tree filled again starts without a selection.
    HTREEITEM c = Add(TVI_ROOT, "c", 3);
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    EXPECT_FALSE(State(c) & TVIS_SELECTED);
}

TEST_F(TreeViewTest, AClickIsToldBeforeTheSelectionChangesAndOnTheButtonToo) {
    HTREEITEM a = Add(TVI_ROOT, "alpha", 1);
    HTREEITEM b = Add(TVI_ROOT, "beta", 2);
    Add(b, "b1", 21);
    ClickLabel(a);
    // The tree is not focused before the click, so NM_SETFOCUS comes first, and NM_CLICK precedes
    // the selection notifications.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{NM_SETFOCUS, NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    parent.codes.clear();
    ClickButton(b);
    // The button click also sends NM_CLICK first, then the expand pair; it selects nothing.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{NM_CLICK, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    // A parent that takes the click over keeps the selection and the item as they are.
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_CLICK; };
    ClickLabel(b);
    ClickButton(b);
    // Neither the label click nor the button click acted, so a keeps the caret and beta stays
    // open.
    EXPECT_EQ(Next(TVGN_CARET), a);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"alpha", "beta", "b1"}));
}

// The tree's keys beyond the arrows, as the peer scenario (tests/winpeer/sc_keyroutes.cpp) records them:
// Backspace goes to the parent (and stays on a root), keypad '*' opens everything below the selection, a
// typed letter goes to the next shown item starting with it (round to the top), and Ctrl with the
// arrows and page keys scrolls without moving the selection (the documented behaviour; the reference's
// tree moves the caret instead).
TEST_F(TreeViewTest, BackspaceStarLettersAndCtrlArrowsAsWindowsGivesThem) {
    // Kept alive for the whole test; advancing it stands for the time that passes between typed
    // letters.
    DrivenClock clock;
    HTREEITEM root = Add(TVI_ROOT, "Root", 1);
    HTREEITEM alpha = Add(root, "Alpha", 2);
    HTREEITEM apple = Add(alpha, "Apple", 3);
    HTREEITEM acorn = Add(apple, "Acorn", 4);
    Add(alpha, "Axe", 5);
    HTREEITEM bee = Add(root, "Bee", 6);
    HTREEITEM box = Add(root, "box", 7);
    // Thirty more children of Root make the list taller than the client area, so the Ctrl keys
    // have room to scroll.
    for (int i = 0; i < 30; ++i)
        Add(root, "Dog", 100 + i);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)alpha);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)apple);
    SetFocus(tree);
    Pump();
    auto caret = [&] { return Next(TVGN_CARET); };

    // Backspace moves from Apple to Alpha, then from Alpha to Root; a third press on the root
    // stays there.
    Key(VK_BACK);
    EXPECT_EQ(caret(), alpha);
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(caret(), root);

    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)alpha);
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)alpha);
    // Star on Alpha opens Alpha and every item below it, so Apple is open and Acorn is shown right
    // after it.
    Key(0x6A);  // VK_MULTIPLY
    EXPECT_TRUE(State(alpha) & TVIS_EXPANDED);
    EXPECT_TRUE(State(apple) & TVIS_EXPANDED);
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, apple), acorn);

    struct Typed {
        char ch;
        HTREEITEM want;
    };
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
    // From Root, 'b' finds Bee, and 'B' matches regardless of case and goes on to box. The next
    // 'b' runs past the Dogs, wraps round to the top and comes down to Bee again; 'r' reaches
    // Root.
    for (const Typed& t : {Typed{'b', bee}, Typed{'B', box}, Typed{'b', bee}, Typed{'r', root}}) {
        SCOPED_TRACE(std::string(1, t.ch));
        SendMessage(tree, WM_CHAR, (WPARAM)t.ch, 1);
        EXPECT_EQ(caret(), t.want);
        clock.Advance(1100);  // a pause: the next letter starts a new search
    }
    // Letters typed quickly spell a longer start.
    SendMessage(tree, WM_CHAR, 'b', 1);
    SendMessage(tree, WM_CHAR, 'o', 1);
    EXPECT_EQ(caret(), box);

    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
    SendMessage(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, (LPARAM)root);
    // Ctrl goes down before these keys and comes up after them, so every arrow and page key here
    // is read with Ctrl held.
    PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), apple);  // two rows down
    Key(VK_UP);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), alpha);
    Key(VK_NEXT);
    // Page Down with Ctrl scrolls the view away from Alpha.
    EXPECT_NE(Next(TVGN_FIRSTVISIBLE), alpha);
    Key(VK_HOME);
    EXPECT_EQ(Next(TVGN_FIRSTVISIBLE), root);
    PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
    Pump();
    // After all the Ctrl scrolling, the caret is still on Root.
    EXPECT_EQ(caret(), root);
}

}  // namespace tree_view_test
