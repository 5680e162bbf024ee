/*
 * Tests the list-view control in report mode inside a popup parent. ParentProc passes each
 * WM_NOTIFY to the shared Parent record: it logs the code, copies item notifications and returns
 * whatever the record's scripted answer says. WM_MEASUREITEM and WM_DRAWITEM also go to the record
 * when it has set them. The fixture points g_parent at its record before creating the top window
 * and clears it only after destroying that window. Make builds a list with named columns and rows
 * "rN" with sub-item text "rNcM" and item data 1000 + N, then clears the record so a test sees
 * only what follows. Tests then send messages or simulated input and compare notices, hit tests,
 * rectangles, scroll positions and pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/ListView.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace list_view_test {

namespace {
// The list's parent: records notifications and answers them as a test scripts.
struct Parent {
    // Every WM_NOTIFY code in the order it arrived, custom draw included; count() tallies from
    // here.
    std::vector<UINT> codes;
    // The notification structure lives only for the send, so each one is copied on arrival; last()
    // searches these copies from the newest.
    std::vector<NMITEMACTIVATE> items;  // item notifications as sent
    // Gives the return value of each WM_NOTIFY. When empty, ParentProc returns 0.
    std::function<LRESULT(NMHDR*)> answer;
    // When set, it takes each WM_DRAWITEM and the procedure returns TRUE.
    std::function<void(DRAWITEMSTRUCT*)> draw;
    // Zero leaves WM_MEASUREITEM to DefWindowProc. Any other value is given as the item height.
    UINT measuredHeight = 0;
    int count(UINT code) const {
        int n = 0;
        for (UINT c : codes)
            n += c == code;
        return n;
    }
    // Returns null when no such code was copied, so tests assert it before they dereference.
    const NMITEMACTIVATE* last(UINT code) const {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->hdr.code == code)
                return &*it;
        return nullptr;
    }
};
// Set in SetUp and cleared in TearDown. While it is null, ParentProc passes every message to
// DefWindowProc.
Parent* g_parent = nullptr;

LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && g_parent) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        g_parent->codes.push_back(hdr->code);
        switch (hdr->code) {
            case NM_CLICK:
            case NM_DBLCLK:
            case LVN_ITEMCHANGED:
            case LVN_ITEMACTIVATE:
            case LVN_COLUMNCLICK: {
                NMITEMACTIVATE copy{};
                // LVN_COLUMNCLICK carries an NMLISTVIEW, so only that many bytes are copied and
                // the rest of the zero-initialised copy stays zero.
                std::memcpy(&copy, hdr,
                            hdr->code == LVN_COLUMNCLICK ? sizeof(NMLISTVIEW) : sizeof(NMITEMACTIVATE));
                g_parent->items.push_back(copy);
                break;
            }
            default:
                break;
        }
        // The code is logged before the answer runs, so an answer that destroys windows or sends
        // further messages still finds this notice recorded.
        return g_parent->answer ? g_parent->answer(hdr) : 0;
    }
    // A measured height of 0 means not set, so the message falls through to DefWindowProc.
    if (msg == WM_MEASUREITEM && g_parent && g_parent->measuredHeight) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = g_parent->measuredHeight;
        return TRUE;
    }
    if (msg == WM_DRAWITEM && g_parent && g_parent->draw) {
        g_parent->draw(reinterpret_cast<DRAWITEMSTRUCT*>(lp));
        return TRUE;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered each time, and its background is the 3D face color that some
        // pixel checks expect outside the rows.
        RegisterTestWindowClass("ListViewTestParent", ParentProc, COLOR_3DFACE);
        g_parent = &parent;
        top = CreateWindowEx(0, "ListViewTestParent", "lv", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr,
                             nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // The windows are destroyed and the queue pumped while g_parent is still set, so notices
        // sent during the teardown still find a live record.
        DestroyWindow(top);
        Pump();
        g_parent = nullptr;
    }
    // Creates a report list that fills the 420 by 300 parent with id 7 and sets full-row select
    // and grid lines. An LVS_OWNERDATA list gets no rows here: its rows come from LVM_SETITEMCOUNT
    // and LVN_GETDISPINFO.
    HWND Make(DWORD style, int rows, int cols = 3, int width = 100) {
        list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 420, 300,
                              top, (HMENU)7, nullptr, nullptr);
        // A mask of 0 means every extended style bit is set from lParam, so any earlier extended
        // style is replaced.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < cols; ++c) {
            std::string name = "Col " + std::to_string(c);
            LVCOLUMN lc{LVCF_TEXT | LVCF_WIDTH, 0, width, name.data(), 0, 0, 0, 0};
            SendMessage(list, LVM_INSERTCOLUMN, (WPARAM)c, (LPARAM)&lc);
        }
        if (!(style & LVS_OWNERDATA))
            for (int r = 0; r < rows; ++r) {
                std::string t = "r" + std::to_string(r);
                LVITEM li{};
                li.mask = LVIF_TEXT | LVIF_PARAM;
                li.iItem = r;
                li.pszText = t.data();
                // The item data lets tests check that a notice names the right row, for example
                // 1002 for row 2.
                li.lParam = 1000 + r;
                SendMessage(list, LVM_INSERTITEM, 0, (LPARAM)&li);
                for (int c = 1; c < cols; ++c) {
                    std::string s = t + "c" + std::to_string(c);
                    LVITEM si{};
                    si.iSubItem = c;
                    si.pszText = s.data();
                    SendMessage(list, LVM_SETITEMTEXT, (WPARAM)r, (LPARAM)&si);
                }
            }
        // The notices caused by building the list are pumped and then dropped, so counts start
        // from zero.
        Pump();
        parent.codes.clear();
        parent.items.clear();
        return list;
    }
    RECT SubRect(int item, int sub) {
        // For LVM_GETSUBITEMRECT the rectangle is the input as well: left holds the portion code
        // and top the sub-item index.
        RECT r{LVIR_LABEL, sub, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, (WPARAM)item, (LPARAM)&r);
        return r;
    }
    POINT Mid(int item, int sub) {
        RECT r = SubRect(item, sub);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::string Text(int item, int sub) {
        char buf[300];
        LVITEM li{};
        li.iSubItem = sub;
        li.pszText = buf;
        li.cchTextMax = sizeof buf;
        SendMessage(list, LVM_GETITEMTEXT, (WPARAM)item, (LPARAM)&li);
        return buf;
    }
    // Finds a child window of the list by class, telling the two scroll bars apart by the lowest
    // style bit: SBS_VERT is 1 and SBS_HORZ is 0. Returns null when there is none.
    HWND Child(const char* cls, DWORD styleBit) {
        for (HWND c = GetWindow(list, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char name[64];
            GetClassName(c, name, sizeof name);
            if (std::string(name) == cls && ((DWORD)GetWindowLongPtr(c, GWL_STYLE) & 1) == styleBit)
                return c;
        }
        return nullptr;
    }
    // The index of the first row shown, which the scroll tests follow.
    int Top() { return (int)SendMessage(list, LVM_GETTOPINDEX, 0, 0); }

    Parent parent;
    HWND top = nullptr;
    HWND list = nullptr;
};
}  // namespace

TEST_F(ListViewTest, ClicksKeysAndHeaderTellTheParent) {
    // Twenty rows fit the list, so the clicked rows are on screen without scrolling.
    Make(0, 20);
    POINT p = Mid(2, 1);
    SimulateClick(list, p.x, p.y);
    Pump();
    ASSERT_NE(parent.last(NM_CLICK), nullptr);
    EXPECT_EQ(parent.last(NM_CLICK)->iItem, 2);
    EXPECT_EQ(parent.last(NM_CLICK)->iSubItem, 1);
    const NMITEMACTIVATE* changed = parent.last(LVN_ITEMCHANGED);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->iItem, 2);
    // One click both selects and focuses row 2 in a single LVN_ITEMCHANGED, and the notice carries
    // the row's data 1002.
    EXPECT_EQ(changed->uNewState, (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(changed->lParam, 1002);
    EXPECT_EQ(parent.count(LVN_ITEMACTIVATE), 0);  // activation needs a double click here

    SimulateKey(VK_DOWN);
    Pump();
    EXPECT_EQ(parent.count(LVN_KEYDOWN), 1);
    // Down moves the selection and the focus together from row 2 to row 3, still with one row
    // selected.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

    p = Mid(4, 0);
    // Sent as a WM_LBUTTONDBLCLK followed by a button-up, as the second press of a double click
    // arrives.
    SimulateMouseButton(list, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
    Pump();
    EXPECT_EQ(parent.last(NM_DBLCLK)->iItem, 4);
    EXPECT_EQ(parent.last(LVN_ITEMACTIVATE)->iItem, 4);

    HWND header = (HWND)SendMessage(list, LVM_GETHEADER, 0, 0);
    RECT hr;
    // The header's item 2 is the third column, so the click in its middle must be reported as
    // sub-item 2.
    SendMessage(header, HDM_GETITEMRECT, 2, (LPARAM)&hr);
    SimulateClick(header, (hr.left + hr.right) / 2, (hr.top + hr.bottom) / 2);
    Pump();
    ASSERT_NE(parent.last(LVN_COLUMNCLICK), nullptr);
    EXPECT_EQ(parent.last(LVN_COLUMNCLICK)->iSubItem, 2);
    EXPECT_EQ(parent.count(HDN_ITEMCLICK), 1);  // the header's own notification is passed on too
}

TEST_F(ListViewTest, HitTestsAndRectanglesAgree) {
    // Three columns 90 wide, so a row spans 270 pixels and sub-item 2 spans 180 to 270 from the
    // row's left.
    Make(0, 10, 3, 90);
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, 5, (LPARAM)&bounds));
    EXPECT_EQ(bounds.right - bounds.left, 270);
    RECT cell = SubRect(5, 2);
    EXPECT_EQ(cell.left, bounds.left + 180);
    EXPECT_EQ(cell.right, bounds.left + 270);
    EXPECT_EQ(cell.top, bounds.top);

    struct Case {
        POINT pt;
        int item, sub;
        UINT flags;
    } cases[] = {
        {Mid(5, 2), 5, 2, LVHT_ONITEMLABEL},
        {Mid(0, 0), 0, 0, LVHT_ONITEMLABEL},
        {POINT{300, Mid(5, 0).y}, -1, -1, LVHT_NOWHERE},  // right of the last column
        {POINT{10, 5}, -1, -1, LVHT_ABOVE},               // on the header
        {POINT{10, bounds.bottom + 4 * (bounds.bottom - bounds.top) + 2}, -1, -1,
         LVHT_NOWHERE},  // below the rows
        {POINT{10, 299}, -1, -1, LVHT_NOWHERE},
        {POINT{10, 300}, -1, -1, LVHT_BELOW},
    };
    // The first case is in the middle of row 5, column 2, and the second in the middle of row 0,
    // column 0. A point right of the last column, or below the ten rows, is on no item: row 9 ends
    // 4 row heights below row 5. The client runs from 0 to 299, so y 299 is still inside and y 300
    // is below it.
    for (const Case& c : cases) {
        LVHITTESTINFO info{c.pt, 0, 0, 0};
        EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, (LPARAM)&info), c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.iSubItem, c.sub);
        EXPECT_EQ(info.flags, c.flags);
    }
}

TEST_F(ListViewTest, ScrollsByBarKeysAndRequests) {
    // Six columns of 120 give 720 pixels, wider than the 420-pixel list, and 1000 rows are taller
    // than it.
    Make(0, 1000, 6, 120);  // wider and taller than the window
    int perPage = (int)SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0);
    ASSERT_GT(perPage, 5);
    EXPECT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 500, FALSE));
    // A row below the view is brought up until it is the last whole row, so the top becomes 500 -
    // perPage + 1. A row above the view becomes the top row.
    EXPECT_EQ(Top(), 500 - perPage + 1);
    EXPECT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 10, FALSE));
    EXPECT_EQ(Top(), 10);
    // Row 1000 does not exist, so nothing scrolls and the call returns FALSE.
    EXPECT_FALSE(SendMessage(list, LVM_ENSUREVISIBLE, 1000, FALSE));

    // The bars are child windows of the list, found with Child, so their state is read with SB_CTL
    // on each bar.
    HWND vbar = Child(WC_SCROLLBAR, SBS_VERT), hbar = Child(WC_SCROLLBAR, SBS_HORZ);
    ASSERT_TRUE(vbar && hbar);
    Pump();
    EXPECT_TRUE(IsWindowVisible(vbar));
    EXPECT_TRUE(IsWindowVisible(hbar));
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(vbar, SB_CTL, &si));
    // The bar counts in rows: the position is the top index 10, the range is 0 to 999 and the page
    // is the rows that fit.
    EXPECT_EQ(si.nPos, 10);
    EXPECT_EQ(si.nMax, 999);
    EXPECT_EQ((int)si.nPage, perPage);
    RECT vr;
    GetClientRect(vbar, &vr);
    // Three pixels above the bottom of the bar is inside its down arrow, which scrolls one row.
    SimulateClick(vbar, vr.right / 2, vr.bottom - 3);  // the down arrow
    Pump();
    EXPECT_EQ(Top(), 11);
    SimulateClick(vbar, vr.right / 2, vr.bottom - 30);  // the track below the thumb: a page
    Pump();
    EXPECT_EQ(Top(), 11 + perPage);

    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, (WPARAM)Top(), (LPARAM)&row);
    // LVM_SCROLL takes pixels. Three row heights move the top by three rows, from 11 + perPage to
    // 14 + perPage; a huge negative amount stops at row 0.
    SendMessage(list, LVM_SCROLL, 0, 3 * (row.bottom - row.top));
    EXPECT_EQ(Top(), 14 + perPage);
    SendMessage(list, LVM_SCROLL, 0, -100000);
    EXPECT_EQ(Top(), 0);

    // Sideways the header moves with the rows.
    HWND header = (HWND)SendMessage(list, LVM_GETHEADER, 0, 0);
    // Fifty pixels to the right move both the header and the first cell 50 pixels left of the
    // list's own left edge.
    SendMessage(list, LVM_SCROLL, 50, 0);
    RECT hr, lr;
    GetWindowRect(header, &hr);
    GetWindowRect(list, &lr);
    EXPECT_EQ(hr.left - lr.left, -50);
    RECT cell = SubRect(0, 0);
    EXPECT_EQ(cell.left, -50);
    // SB_BOTTOM keeps the last page full, so the top becomes 1000 - perPage, not 999.
    SendMessage(list, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(Top(), 1000 - perPage);
}

TEST_F(ListViewTest, CustomDrawStagesAndTheirAnswers) {
    Make(0, 6, 2, 100);
    // Cells that keep their default drawing show this blue text background, which the pixel checks
    // tell apart from the red one.
    SendMessage(list, LVM_SETTEXTBKCOLOR, 0, RGB(0, 0, 200));
    // Each entry is the stage and item + 100 * sub-item, so row 1's column 1 is 101 and % 100
    // gives back the row.
    std::vector<std::pair<DWORD, int>> stages;  // stage, item (and sub-item * 100)
    // CDRF_NOTIFYITEMDRAW at the prepaint asks for a stage per row. Row 1 then asks for sub-item
    // stages, row 2 skips its default drawing, and sub-item 1 of row 1 gets a red text background.
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        DWORD stage = cd->nmcd.dwDrawStage;
        int item = (int)cd->nmcd.dwItemSpec;
        stages.emplace_back(stage, item + 100 * cd->iSubItem);
        if (stage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (stage == CDDS_ITEMPREPAINT && item == 1)
            return CDRF_NOTIFYSUBITEMDRAW;
        if (stage == CDDS_ITEMPREPAINT && item == 2)
            return CDRF_SKIPDEFAULT;
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 1)
            cd->clrTextBk = RGB(200, 0, 0);
        return CDRF_DODEFAULT;
    };
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages[0].first, (DWORD)CDDS_PREPAINT);
    int subStages = 0;
    for (auto& s : stages)
        if (s.first & CDDS_SUBITEM) {
            ++subStages;
            EXPECT_EQ(s.second % 100, 1);  // only the row that asked
        }
    // Two sub-item stages: columns 0 and 1 of row 1, the only row that asked for them.
    EXPECT_EQ(subStages, 2);
    // Samples 4 pixels inside the right edge of the cell at half its height, inside the text
    // background but past the short text.
    auto pixel = [&](int item, int sub) {
        RECT r = SubRect(item, sub);
        return GetWindowPixel(list, r.right - 4, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(pixel(0, 1), RGB(0, 0, 200));
    EXPECT_EQ(pixel(1, 0), RGB(0, 0, 200));
    EXPECT_EQ(pixel(1, 1), RGB(200, 0, 0));
    EXPECT_EQ(pixel(2, 1), GetSysColor(COLOR_WINDOW));  // skipped: only the background
}

TEST_F(ListViewTest, OwnerDrawFixedRowsAreDrawnByTheParent) {
    // Set before Make so the WM_MEASUREITEM sent as the list is built gets 30.
    parent.measuredHeight = 30;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Each row is filled green when selected and olive otherwise, so pixels show which rows the
    // parent drew and in which state.
    parent.draw = [&](DRAWITEMSTRUCT* dis) {
        drawn.push_back(*dis);
        HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 150, 0) : RGB(150, 150, 0));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
    };
    Make(LVS_OWNERDRAWFIXED, 4, 2, 100);
    LVITEM st{};
    st.state = st.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 1, (LPARAM)&st);
    drawn.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    Pump();
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&r);
    EXPECT_EQ(r.bottom - r.top, 30);
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].CtlType, (UINT)ODT_LISTVIEW);
    // The first row drawn is row 0, and its item data is 1000, as Make gives it.
    EXPECT_EQ(drawn[0].itemData, 1000u);
    // The middle of row 1, which is selected, must be green; 10 pixels below it lies row 2, which
    // must be olive.
    EXPECT_EQ(GetWindowPixel(list, 50, (r.top + r.bottom) / 2), RGB(0, 150, 0));
    EXPECT_EQ(GetWindowPixel(list, 50, r.bottom + 10), RGB(150, 150, 0));
}

TEST_F(ListViewTest, TheCornerBetweenTheTwoScrollBarsIsButtonFace) {
    // Six columns of 100 are wider than the list and 60 rows are taller, so both bars show and
    // leave a square between them at the bottom right.
    Make(0, 60, 6, 100);  // wider and taller than the list: both bars
    RECT rc;
    GetClientRect(list, &rc);
    int sb = GetSystemMetrics(SM_CXVSCROLL), sbh = GetSystemMetrics(SM_CYHSCROLL);
    // One point in the middle of that square and one just inside its top-left corner.
    EXPECT_EQ(GetWindowPixel(list, rc.right - sb / 2, rc.bottom - sbh / 2), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(GetWindowPixel(list, rc.right - sb + 1, rc.bottom - sbh + 1), GetSysColor(COLOR_3DFACE));
}

TEST_F(ListViewTest, TheFocusedRowOfAFocusedListShowsTheFocusUnlessTheParentDrewTheRow) {
    // Owner-drawn rows: the owner is asked to draw the focus, only while the list has the focus.
    std::vector<std::pair<int, UINT>> actions;  // item, action
    // Records each row's draw call with its action, so the test can see whether a separate focus
    // call follows.
    parent.draw = [&](DRAWITEMSTRUCT* dis) { actions.emplace_back((int)dis->itemID, dis->itemAction); };
    Make(LVS_OWNERDRAWFIXED, 3, 2, 100);
    LVITEM st{};
    st.state = st.stateMask = LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, 1, (LPARAM)&st);
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused);
        SetFocus(focused ? list : top);
        Pump();
        actions.clear();
        InvalidateRect(list, nullptr, TRUE);
        Pump();
        // The rows are drawn whole in order, and the focused row 1 gets an extra ODA_FOCUS call
        // right after its own draw only while the list has the focus.
        std::vector<std::pair<int, UINT>> expected{{0, ODA_DRAWENTIRE}, {1, ODA_DRAWENTIRE}};
        if (focused)
            expected.emplace_back(1, ODA_FOCUS);
        expected.emplace_back(2, ODA_DRAWENTIRE);
        EXPECT_EQ(actions, expected);
    }
    DestroyWindow(list);

    // Custom draw: the dotted rectangle, except on a row the parent drew whole.
    Make(0, 3, 2, 100);
    // Grid lines are turned off, so the only pixels on the row's top edge that differ from the
    // window color are the dots of the focus rectangle.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
    SendMessage(list, LVM_SETITEMSTATE, 1, (LPARAM)&st);
    SetFocus(list);
    bool skipRow = false;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        // After the prepaint, every row keeps its default drawing except row 1 while skipRow is
        // set.
        return skipRow && cd->nmcd.dwItemSpec == 1 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
    };
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&row);
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        skipRow = skip;
        InvalidateRect(list, nullptr, TRUE);
        Pump();
        // The dotted line along the row's top, every other pixel.
        bool dotted = GetWindowPixel(list, row.left + 2, row.top) != GetSysColor(COLOR_WINDOW) ||
                      GetWindowPixel(list, row.left + 3, row.top) != GetSysColor(COLOR_WINDOW);
        // Two neighbouring pixels are tried because a dotted line colors only one of each pair.
        EXPECT_EQ(dotted, !skip);
    }
}

TEST_F(ListViewTest, LabelEditingAsksBeforeAndAfter) {
    Make(LVS_EDITLABELS, 3);
    // For LVN_BEGINLABELEDIT, returning TRUE refuses the edit. For LVN_ENDLABELEDIT, returning
    // TRUE keeps the new text.
    LRESULT acceptEnd = TRUE, refuseBegin = FALSE;
    std::string ended;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
        if (hdr->code == LVN_BEGINLABELEDIT)
            return refuseBegin;
        if (hdr->code == LVN_ENDLABELEDIT) {
            // A null pszText means the edit was cancelled, which is recorded as "(cancelled)".
            ended = di->item.pszText ? di->item.pszText : "(cancelled)";
            return acceptEnd;
        }
        return 0;
    };
    HWND edit = (HWND)SendMessage(list, LVM_EDITLABEL, 1, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(parent.count(LVN_BEGINLABELEDIT), 1);
    EXPECT_EQ(GetWindowTextString(edit), "r1");
    RECT er, cell = SubRect(1, 0);
    GetWindowRect(edit, &er);
    POINT o{cell.left, cell.top};
    ClientToScreen(list, &o);
    // The editor's top-left, in screen coordinates, matches the label cell's top-left.
    EXPECT_EQ(er.left, o.x);
    EXPECT_EQ(er.top, o.y);
    SimulateChars("new");
    SimulateKey(VK_RETURN);
    Pump();
    EXPECT_EQ(ended, "new");
    EXPECT_EQ(Text(1, 0), "new");
    // Enter ends the edit: the parent is asked, the text is stored and the editor is destroyed.
    EXPECT_FALSE(IsWindow(edit));

    acceptEnd = FALSE;  // the parent turns the text down
    SendMessage(list, LVM_EDITLABEL, 2, 0);
    SimulateChars("no");
    SimulateKey(VK_RETURN);
    Pump();
    EXPECT_EQ(ended, "no");
    // The parent saw "no" but refused it, so the label keeps its old text "r2".
    EXPECT_EQ(Text(2, 0), "r2");

    refuseBegin = TRUE;
    // A refused begin returns no editor and leaves none open for LVM_GETEDITCONTROL to find.
    EXPECT_EQ(SendMessage(list, LVM_EDITLABEL, 0, 0), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);
}

// A press on the row that is already the only one selected and focused starts the label edit once the
// double-click time has passed, wherever the keyboard focus was before it (as Windows does): the list, a
// sibling, or another top window that the click takes the activation from. A press on another row, or on
// another column of a full-row list, starts none.
TEST_F(ListViewTest, APressOnTheSelectedFocusedRowsLabelStartsTheEditWhereverTheFocusWas) {
    DrivenClock clock;
    Make(LVS_EDITLABELS, 3);
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_BEGINLABELEDIT; };  // no editor left open
    // A sibling button below the list that can hold the keyboard focus.
    HWND sibling = CreateWindowEx(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 310, 80, 30, top,
                                  (HMENU)8, nullptr, nullptr);
    // A second top window of the same class, placed beside the first, that can take the activation
    // away from it.
    HWND other = CreateWindowEx(0, "ListViewTestParent", "other", WS_POPUP | WS_VISIBLE, 500, 0, 200, 200,
                                nullptr, nullptr, nullptr, nullptr);
    enum Focus { OnList, OnSibling, OtherTopActive };
    struct Case {
        const char* name;
        Focus focus;
        int selected;  // the row selected and focused before the press on row 0
        int column;
        bool edits;
    };
    const Case cases[] = {
        {"list focused", OnList, 0, 0, true},
        {"sibling focused", OnSibling, 0, 0, true},
        {"other top window active", OtherTopActive, 0, 0, true},
        {"another row was selected", OnList, 1, 0, false},
        {"second column", OnList, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVITEM st{};
        st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Index -1 applies the state to every row. With state 0 and this mask, selection and focus
        // are cleared everywhere before the case's row gets both.
        SendMessage(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st);
        st.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list, LVM_SETITEMSTATE, (WPARAM)c.selected, (LPARAM)&st);
        // The top window is activated before the focus is set, and the other window only
        // afterwards, so the press has to take the activation back.
        SetActiveWindow(top);
        SetFocus(c.focus == OnSibling ? sibling : list);
        if (c.focus == OtherTopActive)
            SetActiveWindow(other);
        Pump();
        ASSERT_EQ(GetActiveWindow(), c.focus == OtherTopActive ? other : top);
        parent.codes.clear();
        POINT at = Mid(0, c.column);
        ClientToScreen(list, &at);
        // Posted as real input in screen coordinates, so activation and focus change as they would
        // for a user's press.
        PostMouseInput(WM_LBUTTONDOWN, at, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, at, 0);
        Pump();
        // Whatever held the focus before, the press gives it to the list.
        EXPECT_EQ(GetFocus(), list);
        EXPECT_EQ(parent.count(LVN_BEGINLABELEDIT), 0);  // not before the double-click time
        clock.Advance(600);  // past the double-click time
        Pump();
        EXPECT_EQ(parent.count(LVN_BEGINLABELEDIT), c.edits ? 1 : 0);
    }
    DestroyWindow(other);
}

TEST_F(ListViewTest, OwnerDataAsksOnlyForTheRowsOnScreen) {
    int asked = 0, lowest = 1 << 30, highest = -1;
    // Counts each LVN_GETDISPINFO, keeps the lowest and highest row asked for, and fills the text
    // as "row R col C".
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_GETDISPINFO) {
            auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
            ++asked;
            lowest = std::min(lowest, di->item.iItem);
            highest = std::max(highest, di->item.iItem);
            if (di->item.mask & LVIF_TEXT)
                snprintf(di->item.pszText, (size_t)di->item.cchTextMax, "row %d col %d", di->item.iItem,
                         di->item.iSubItem);
        }
        return 0;
    };
    Make(LVS_OWNERDATA, 0);
    // A million rows exist only as a count. Making row 500000 visible puts it as the last whole
    // row, so the top row is 500000 - perPage + 1.
    SendMessage(list, LVM_SETITEMCOUNT, 1000000, 0);
    SendMessage(list, LVM_ENSUREVISIBLE, 500000, FALSE);
    // The counters are reset after the scroll, so only the repaint below is measured.
    asked = 0;
    lowest = 1 << 30;
    highest = -1;
    UpdateWindow(list);
    int perPage = (int)SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0);
    EXPECT_GT(asked, 0);
    // At most three columns for each row on screen plus two partly shown rows; the rows asked for
    // must lie around row 500000.
    EXPECT_LE(asked, 3 * (perPage + 2));
    EXPECT_GE(lowest, 500000 - perPage);
    EXPECT_LE(highest, 500001);
    // Reading a row far off screen asks the parent as well, through the same callback.
    EXPECT_EQ(Text(999999, 2), "row 999999 col 2");

    POINT p = Mid(500000, 1);
    SimulateClick(list, p.x, p.y);
    Pump();
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 500000);
    SimulateKey(VK_END);
    Pump();
    // End moves the single selection to the last row, 999999.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 999999);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    // Shrinking the list drops what lay beyond it.
    SendMessage(list, LVM_SETITEMCOUNT, 10, 0);
    // Shrinking to 10 rows drops the selection of row 999999 and brings the top back to row 0.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(Top(), 0);
}

TEST_F(ListViewTest, RedrawOffHoldsPaintingAndPrintDrawsIntoAnyDC) {
    Make(0, 0, 2, 100);
    SendMessage(list, LVM_SETTEXTBKCOLOR, 0, RGB(0, 0, 200));
    // With redraw off, the row inserted next must not reach the screen until redraw is on again.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    LVITEM li{};
    li.mask = LVIF_TEXT;
    li.pszText = const_cast<LPTSTR>("held");
    SendMessage(list, LVM_INSERTITEM, 0, (LPARAM)&li);
    Pump();
    RECT r = SubRect(0, 1);
    POINT in{r.right - 4, (r.top + r.bottom) / 2};
    // Sub-item 1 of the held row still shows the window color, not the blue text background.
    EXPECT_EQ(GetWindowPixel(list, in.x, in.y), GetSysColor(COLOR_WINDOW));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    Pump();
    // Turning redraw back on repaints the row with the blue text background.
    EXPECT_EQ(GetWindowPixel(list, in.x, in.y), RGB(0, 0, 200));

    HDC screen = GetDC(list);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 420, 300);
    HGDIOBJ old = SelectObject(mem, bmp);
    // WM_PRINT draws into a memory bitmap the size of the list; PRF_CHILDREN brings in the header,
    // which is a child window.
    SendMessage(list, WM_PRINT, (WPARAM)mem, PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    EXPECT_EQ(GetPixel(mem, in.x, in.y), RGB(0, 0, 200));
    EXPECT_EQ(GetPixel(mem, 150, 8), GetSysColor(COLOR_3DFACE));  // the header, printed with the rows
    // The point (300, 200) lies below the only row, where just the window background is printed.
    EXPECT_EQ(GetPixel(mem, 300, 200), GetSysColor(COLOR_WINDOW));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(list, screen);
}

TEST_F(ListViewTest, AutosizeByContentsAndHeader) {
    Make(0, 3, 3, 40);
    LVITEM li{};
    li.iSubItem = 1;
    // The long text goes into column 1 of row 2, so it is wider than that column's 40-pixel
    // header.
    li.pszText = const_cast<LPTSTR>("a considerably longer cell text");
    SendMessage(list, LVM_SETITEMTEXT, 2, (LPARAM)&li);
    int textWidth = (int)SendMessage(list, LVM_GETSTRINGWIDTH, 0, (LPARAM) "a considerably longer cell text");
    // Fitting a column that is not the last takes the wider of its header and its cells plus a
    // margin, so the width lies between the text width and 20 pixels more.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
    int w1 = (int)SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0);
    EXPECT_GT(w1, textWidth);
    EXPECT_LT(w1, textWidth + 20);
    HWND header = (HWND)SendMessage(list, LVM_GETHEADER, 0, 0);
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    SendMessage(header, HDM_GETITEM, 1, (LPARAM)&hi);
    // The header item holds the same width as the list column.
    EXPECT_EQ(hi.cxy, w1);
    // The last column sized by its header takes what the view has left.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
    // The last column takes what is left of the 420-pixel view after column 0 (40) and column 1
    // (w1).
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 2, 0), 420 - 40 - w1);
}

// What a list (subclassed) hears from its header, and when, as each width is set.
struct HeardWidths {
    // base is the list's own procedure to pass messages to. heard is where entries go, and null
    // stops the recording.
    static inline WNDPROC base = nullptr;
    static inline std::vector<std::pair<UINT, int>>* heard = nullptr;  // code, cxy (-1 without a width)
    // Records each HDN_ITEMCHANGING, HDN_ITEMCHANGED and HDN_DIVIDERDBLCLICK reaching the list,
    // with its width or -1, then passes every message on to the list.
    static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NOTIFY && heard) {
            auto* nm = reinterpret_cast<NMHEADER*>(lp);
            if (nm->hdr.code == HDN_ITEMCHANGED || nm->hdr.code == HDN_ITEMCHANGING ||
                nm->hdr.code == HDN_DIVIDERDBLCLICK)
                heard->emplace_back(nm->hdr.code,
                                    nm->pitem && (nm->pitem->mask & HDI_WIDTH) ? nm->pitem->cxy : -1);
        }
        return CallWindowProc(base, h, msg, wp, lp);
    }
};

// Every width set, by a program or by a double click on a divider, reaches the list as HDN_ITEMCHANGING
// and HDN_ITEMCHANGED with the new width (the peer's scenario sc_header: under Windows the list hears
// both for LVM_SETCOLUMNWIDTH, HDM_SETITEM and the fit of a divider's double click; the list's parent
// hears HDN_DIVIDERDBLCLICK once the column is fitted). A width refused at HDN_ITEMCHANGING stays.
TEST_F(ListViewTest, EveryWidthChangeIsToldThroughTheHeader) {
    Make(0, 3, 3, 40);
    LVITEM li{};
    li.iSubItem = 1;
    li.pszText = const_cast<LPTSTR>("1055433 and more");
    SendMessage(list, LVM_SETITEMTEXT, 1, (LPARAM)&li);
    // The width the fit is expected to give: the text width plus 12.
    const int fit = (int)SendMessage(list, LVM_GETSTRINGWIDTH, 0, (LPARAM) "1055433 and more") + 12;
    HWND header = (HWND)SendMessage(list, LVM_GETHEADER, 0, 0);
    std::vector<std::pair<UINT, int>> heard;
    HeardWidths::heard = &heard;
    // Subclasses the list by swapping its window procedure. The original is kept in base and put
    // back at the end of the test.
    HeardWidths::base = (WNDPROC)SetWindowLongPtr(list, GWLP_WNDPROC, (LONG_PTR)&HeardWidths::Proc);
    auto width = [&] { return (int)SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0); };
    auto doubleClickDivider = [&] {
        RECT r;
        SendMessage(header, HDM_GETITEMRECT, 1, (LPARAM)&r);
        // A double click at the right edge of header item 1, which is the divider after that
        // column.
        SimulateMouseButton(header, r.right, (r.top + r.bottom) / 2, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
        Pump();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        int expected;
    } cases[] = {
        {"LVM_SETCOLUMNWIDTH", [&] { SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 70); }, 70},
        {"LVSCW_AUTOSIZE", [&] { SendMessage(list, LVM_SETCOLUMNWIDTH, 1, (LPARAM)LVSCW_AUTOSIZE); }, fit},
        {"HDM_SETITEM",
         [&] {
             HDITEM hi{};
             hi.mask = HDI_WIDTH;
             hi.cxy = 45;
             SendMessage(header, HDM_SETITEM, 1, (LPARAM)&hi);
         },
         45},
        {"divider double click", doubleClickDivider, fit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 40, so every action is a real change that the header must report.
        SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 40);
        heard.clear();
        parent.codes.clear();
        c.act();
        EXPECT_EQ(width(), c.expected);
        ASSERT_FALSE(heard.empty());
        // The last notice must be HDN_ITEMCHANGED with the new width, and exactly one
        // HDN_ITEMCHANGING must carry that width.
        EXPECT_EQ(heard.back(), std::make_pair((UINT)HDN_ITEMCHANGED, c.expected));
        EXPECT_EQ(std::count(heard.begin(), heard.end(), std::make_pair((UINT)HDN_ITEMCHANGING, c.expected)), 1);
    }
    // The parent is told of the double click once the column has its fitted width.
    int widthWhenTold = -1;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == HDN_DIVIDERDBLCLICK)
            widthWhenTold = width();
        return 0;
    };
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 40);
    doubleClickDivider();
    EXPECT_EQ(widthWhenTold, fit);
    // A change refused while it is told does not happen.
    parent.answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == HDN_ITEMCHANGING; };
    // The parent returns TRUE to HDN_ITEMCHANGING, which refuses the change. LVM_SETCOLUMNWIDTH
    // then fails, and both the list and its header keep the fitted width.
    EXPECT_FALSE(SendMessage(list, LVM_SETCOLUMNWIDTH, 1, 90));
    EXPECT_EQ(width(), fit);
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    SendMessage(header, HDM_GETITEM, 1, (LPARAM)&hi);
    EXPECT_EQ(hi.cxy, fit);
    parent.answer = nullptr;
    // The original procedure is restored and recording stopped before TearDown destroys the
    // windows.
    SetWindowLongPtr(list, GWLP_WNDPROC, (LONG_PTR)HeardWidths::base);
    HeardWidths::heard = nullptr;
}

TEST_F(ListViewTest, AParentMayDestroyTheListWhileItIsTold) {
    // A dialog that closes on a click or a double click destroys the list inside its own message.
    for (UINT code : {(UINT)NM_CLICK, (UINT)LVN_ITEMCHANGED, (UINT)NM_DBLCLK, (UINT)LVN_ITEMACTIVATE}) {
        Make(0, 5);
        parent.answer = [&](NMHDR* hdr) -> LRESULT {
            // IsWindow keeps a later notice of the same code from destroying a window that is
            // already gone.
            if (hdr->code == code && IsWindow(hdr->hwndFrom))
                DestroyWindow(hdr->hwndFrom);
            return 0;
        };
        POINT p = Mid(1, 1);
        // The two activation codes come from a double click, the other two from a single click.
        if (code == NM_DBLCLK || code == LVN_ITEMACTIVATE)
            SimulateMouseButton(list, p.x, p.y, WM_LBUTTONDBLCLK, WM_LBUTTONUP);
        else
            SimulateClick(list, p.x, p.y);
        Pump();
        // The list is gone, and reaching this point shows that the rest of the press did not run
        // into it.
        EXPECT_FALSE(IsWindow(list)) << code;
        parent.answer = nullptr;
    }
}

namespace {
// What the parent heard of the selection, in order: (code, item, new state, old state).
struct StateChange {
    UINT code;
    int item;
    UINT now, was;
    // Defaulted equality lets whole vectors of changes be compared with EXPECT_EQ.
    bool operator==(const StateChange&) const = default;
};
}  // namespace

// A press as a program makes one: the release waits in the queue while the press is sent, so the list
// follows the press to its end before the send returns.
static void PressAndRelease(HWND list, POINT p, WPARAM keys, UINT down = WM_LBUTTONDOWN) {
    // The release is posted before the press is sent, so it is already queued while the press is
    // handled, and the list finds it when it follows the press.
    PostMessage(list, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
    SendMessage(list, down, keys | MK_LBUTTON, MAKELPARAM(p.x, p.y));
}

TEST_F(ListViewTest, ShiftClickKeepsTheAnchorAndChangesOnlyTheNewRangeAndFocus) {
    Make(0, 6);
    std::vector<StateChange> changes;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            changes.push_back({hdr->code, nm->iItem, nm->uNewState, nm->uOldState});
        }
        return 0;
    };
    PressAndRelease(list, Mid(1, 0), 0);
    // After these two presses rows 1 and 3 are selected, and row 3 is both the anchor and the
    // focus.
    PressAndRelease(list, Mid(3, 1), MK_CONTROL);  // 1 and 3 selected, 3 the anchor and focus
    changes.clear();
    PressAndRelease(list, Mid(4, 1), MK_SHIFT);
    const UINT S = LVIS_SELECTED, F = LVIS_FOCUSED;
    // Trace: row 1 lies outside the new range 3 to 4 and is deselected, row 4 is selected, then
    // the focus moves from 3 to 4 with both LVN_ITEMCHANGING notices sent before either
    // LVN_ITEMCHANGED.
    std::vector<StateChange> expected = {
        {LVN_ITEMCHANGING, 1, 0, S},     {LVN_ITEMCHANGED, 1, 0, S},       // outside the new range
        {LVN_ITEMCHANGING, 4, S, 0},     {LVN_ITEMCHANGED, 4, S, 0},       // into it
        {LVN_ITEMCHANGING, 4, S | F, S}, {LVN_ITEMCHANGING, 3, S, S | F},  // the focus moves
        {LVN_ITEMCHANGED, 3, S, S | F},  {LVN_ITEMCHANGED, 4, S | F, S},
    };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    // Shift+click keeps the selection mark on the anchor, 3.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), 3);

    // Back over the anchor to the other side: the anchor stays selected throughout.
    changes.clear();
    PressAndRelease(list, Mid(2, 1), MK_SHIFT);
    for (const StateChange& c : changes) {
        if (c.item == 3) {
            EXPECT_TRUE(c.now & S);
        }
    }
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);  // 2 and 3
    // Row 2 is selected and also holds the focus, while row 3 stays selected as the anchor.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 2, S | F), (LRESULT)(S | F));
}

// Ctrl+Shift+click adds the range from the anchor to what is selected and makes the row clicked the next
// anchor, as the peer scenario (tests/winpeer/sc_listrange.cpp) shows Windows does; the owner of a virtual
// list hears the range as one LVN_ODSTATECHANGED and no deselection.
TEST_F(ListViewTest, CtrlShiftClickAddsTheRangeFromTheAnchorToTheSelection) {
    // Run once for a list that holds its rows and once for an owner-data list of the same size.
    for (DWORD style : {DWORD(0), DWORD(LVS_OWNERDATA)}) {
        SCOPED_TRACE(style ? "owner data" : "rows of its own");
        std::vector<std::pair<int, int>> ranges;
        parent.answer = [&](NMHDR* hdr) -> LRESULT {
            if (hdr->code == LVN_ODSTATECHANGED) {
                auto* od = reinterpret_cast<NMLVODSTATECHANGE*>(hdr);
                ranges.emplace_back(od->iFrom, od->iTo);
            }
            return 0;
        };
        Make(style, 12);
        // An owner-data list gets its rows only from the count.
        if (style)
            SendMessage(list, LVM_SETITEMCOUNT, 12, 0);
        auto selected = [&] {
            std::vector<int> rows;
            for (int r = 0; r < 12; ++r)
                if (SendMessage(list, LVM_GETITEMSTATE, r, LVIS_SELECTED))
                    rows.push_back(r);
            return rows;
        };
        PressAndRelease(list, Mid(1, 1), 0);
        PressAndRelease(list, Mid(3, 1), MK_SHIFT);    // 1..3, anchor 1
        PressAndRelease(list, Mid(6, 1), MK_CONTROL);  // 6 added, the anchor now
        parent.items.clear();
        ranges.clear();
        PressAndRelease(list, Mid(8, 1), MK_CONTROL | MK_SHIFT);  // 6..8 added
        EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 6, 7, 8}));
        // Ctrl+Shift+click moves the selection mark to the row clicked, 8, and the focus with it.
        EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), 8);
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 8);
        for (const NMITEMACTIVATE& n : parent.items)  // nothing was taken out
            if (n.hdr.code == LVN_ITEMCHANGED)
                EXPECT_FALSE((n.uOldState & LVIS_SELECTED) && !(n.uNewState & LVIS_SELECTED)) << n.iItem;
        // The owner of the virtual list hears rows 6 to 8 as one range notice.
        if (style)
            EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{6, 8}}));
        // Above the anchor: 4 to 8, so 4 and 5 join as well.
        ranges.clear();
        PressAndRelease(list, Mid(4, 1), MK_CONTROL | MK_SHIFT);
        EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        if (style)
            EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{4, 8}}));
        // A plain Shift+click makes the range from the new anchor alone.
        PressAndRelease(list, Mid(10, 1), MK_SHIFT);
        // Trace: the anchor is now row 4, so a plain Shift+click on row 10 replaces the selection
        // with rows 4 to 10, and rows 1 to 3 are dropped.
        EXPECT_EQ(selected(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
        parent.answer = nullptr;
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, APressIsFollowedToItsEndBeforeTheSelectionTheFocusAndTheClick) {
    Make(0, 6);
    SetFocus(top);
    parent.codes.clear();
    // Returns the codes heard since the last call, without custom draw, and clears the log.
    auto heard = [&] {
        std::vector<UINT> codes;
        for (UINT c : parent.codes)
            if (c != (UINT)NM_CUSTOMDRAW)
                codes.push_back(c);
        parent.codes.clear();
        return codes;
    };
    POINT p = Mid(1, 0);
    PressAndRelease(list, p, 0);
    EXPECT_EQ(heard(), (std::vector<UINT>{(UINT)NM_RELEASEDCAPTURE, (UINT)LVN_ITEMCHANGING,
                                          (UINT)LVN_ITEMCHANGED, (UINT)NM_SETFOCUS, (UINT)NM_CLICK}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), list);

    // A double click: the first press as above, the second tracked as well before NM_DBLCLK.
    PressAndRelease(list, Mid(0, 0), 0);
    heard();
    // Row 0 was selected by the first press, so the second press changes no state and only the
    // double-click notices follow the capture's release.
    PressAndRelease(list, Mid(0, 0), 0, WM_LBUTTONDBLCLK);
    EXPECT_EQ(heard(),
              (std::vector<UINT>{(UINT)NM_RELEASEDCAPTURE, (UINT)NM_DBLCLK, (UINT)LVN_ITEMACTIVATE}));

    // Input queued by the user: the same order once the loop gets to it.
    SimulateClick(list, Mid(2, 1).x, Mid(2, 1).y);
    Pump();
    // Trace: row 0 is deselected, then the selection and focus move to row 2, with both
    // LVN_ITEMCHANGING notices before both LVN_ITEMCHANGED, and the click comes last.
    EXPECT_EQ(heard(),
              (std::vector<UINT>{(UINT)NM_RELEASEDCAPTURE, (UINT)LVN_ITEMCHANGING, (UINT)LVN_ITEMCHANGED,
                                 (UINT)LVN_ITEMCHANGING, (UINT)LVN_ITEMCHANGING, (UINT)LVN_ITEMCHANGED,
                                 (UINT)LVN_ITEMCHANGED, (UINT)NM_CLICK}));

    // Leaving the drag rectangle with the button held starts a drag instead of a click.
    p = Mid(4, 0);
    // The move, 40 pixels right and 20 down with the button held, is queued before the press, so
    // the press finds it while it is tracked.
    PostMessage(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 40, p.y + 20));
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    std::vector<UINT> drag = heard();
    ASSERT_FALSE(drag.empty());
    EXPECT_EQ(drag.front(), (UINT)NM_RELEASEDCAPTURE);
    EXPECT_EQ(drag.back(), (UINT)LVN_BEGINDRAG);
    EXPECT_EQ(std::count(drag.begin(), drag.end(), (UINT)NM_CLICK), 0);
    // The drag still leaves row 4 selected, and the capture is let go.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 4);
    EXPECT_EQ(GetCapture(), nullptr);

    // Escape during the press gives it up: the capture is let go and nothing else happens.
    PostMessage(list, WM_KEYDOWN, VK_ESCAPE, 0);
    // The Escape key is queued before the press, so the press finds it while it is tracked.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Mid(5, 0).x, Mid(5, 0).y));
    EXPECT_EQ(heard(), (std::vector<UINT>{(UINT)NM_RELEASEDCAPTURE}));
    // The selection stays on row 4, as before the press.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 4);
}

TEST_F(ListViewTest, FullRowHitsBeyondTheFirstColumnAreOnTheItem) {
    Make(0, 10, 3, 90);
    struct Case {
        POINT pt;
        bool fullRow;
        int item;
        UINT flags;
    } cases[] = {
        {Mid(5, 2), true, 5, LVHT_ONITEM},
        {Mid(5, 0), true, 5, LVHT_ONITEMLABEL},
        {Mid(5, 2), false, -1, LVHT_NOWHERE},
    };
    // The mask covers only LVS_EX_FULLROWSELECT, so each case turns that bit on or off and leaves
    // the other extended styles alone.
    for (const Case& c : cases) {
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                    c.fullRow ? LVS_EX_FULLROWSELECT : 0);
        LVHITTESTINFO info{c.pt, 0, 0, 0};
        // LVM_HITTEST reports items only. With full-row select, column 2 counts as on the item.
        // Without it, that point is nowhere, while column 0 is still on the label.
        EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, (LPARAM)&info), c.item)
            << c.pt.x << " full " << c.fullRow;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << " full " << c.fullRow;
    }
}

TEST_F(ListViewTest, CustomDrawOfTheFirstSubItemGetsTheWholeRow) {
    Make(0, 4, 3, 100);
    std::vector<std::pair<int, RECT>> subRects;  // sub-item, nmcd.rc, for row 1
    // Every row asks for sub-item stages, but only row 1's rectangles are recorded.
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            return CDRF_NOTIFYSUBITEMDRAW;
        if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->nmcd.dwItemSpec == 1)
            subRects.emplace_back(cd->iSubItem, cd->nmcd.rc);
        return CDRF_DODEFAULT;
    };
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    // Row 1 has three stages, one for each column.
    ASSERT_EQ(subRects.size(), 3u);
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&bounds);
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_EQ(subRects[0].first, 0);
    // Sub-item 0's stage is given the whole row's bounds. The other sub-items are given their own
    // cell bounds.
    EXPECT_TRUE(same(subRects[0].second, bounds));
    for (int sub = 1; sub < 3; ++sub) {
        RECT cell{LVIR_BOUNDS, sub, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, 1, (LPARAM)&cell);
        EXPECT_EQ(subRects[(size_t)sub].first, sub);
        EXPECT_TRUE(same(subRects[(size_t)sub].second, cell)) << sub;
    }
}

TEST_F(ListViewTest, CheckBoxesToggleOnClickAndSpaceTellingTheStateImageBits) {
    Make(0, 3, 2, 100);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    auto check = [&](int item) {
        return (UINT)SendMessage(list, LVM_GETITEMSTATE, (WPARAM)item, LVIS_STATEIMAGEMASK);
    };
    EXPECT_NE(SendMessage(list, LVM_GETIMAGELIST, LVSIL_STATE, 0), 0);
    // State image 1 is the empty box and 2 the checked one.
    EXPECT_EQ(check(0), INDEXTOSTATEIMAGEMASK(1));
    std::string extra = "late";
    LVITEM li{};
    li.mask = LVIF_TEXT;
    li.iItem = 3;
    li.pszText = extra.data();
    SendMessage(list, LVM_INSERTITEM, 0, (LPARAM)&li);
    EXPECT_EQ(check(3), INDEXTOSTATEIMAGEMASK(1));  // rows inserted later start clear too

    // The label follows the box; a hit on the box says so.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0}, label{LVIR_LABEL, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&bounds);
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&label);
    // The label starts 16 pixels to the right of the row's left, after the box.
    EXPECT_EQ(label.left, bounds.left + 16);
    POINT box{bounds.left + 7, (bounds.top + bounds.bottom) / 2};
    LVHITTESTINFO info{box, 0, 0, 0};
    // A point 7 pixels in from the row's left, at half the row's height, is on the box and reports
    // LVHT_ONITEMSTATEICON.
    EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, (LPARAM)&info), 1);
    EXPECT_EQ(info.flags, (UINT)LVHT_ONITEMSTATEICON);

    Pump();
    PixelProbe probe(list);
    // A pixel in the check mark's area, taken from the row's left and a 16-pixel box centred in
    // the row. It shows the window color while the box is empty and the text color once it is
    // checked.
    POINT tick{bounds.left + 1 + 3 + 2, bounds.top + (bounds.bottom - bounds.top - 16) / 2 + 1 + 7 + 1};
    EXPECT_EQ(probe.At(tick), GetSysColor(COLOR_WINDOW));

    parent.items.clear();
    PressAndRelease(list, box, 0);
    EXPECT_EQ(check(1), INDEXTOSTATEIMAGEMASK(2));
    const NMITEMACTIVATE* changed = nullptr;
    for (const NMITEMACTIVATE& nm : parent.items)
        if (nm.hdr.code == LVN_ITEMCHANGED && (nm.uOldState ^ nm.uNewState) & LVIS_STATEIMAGEMASK)
            changed = &nm;
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->iItem, 1);
    EXPECT_EQ(changed->uChanged, (UINT)LVIF_STATE);
    EXPECT_EQ(changed->uOldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changed->uNewState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    Pump();
    EXPECT_EQ(probe.At(tick), GetSysColor(COLOR_WINDOWTEXT));

    // Space flips the focused row's box back; a parent refusing the change keeps it.
    SendMessage(list, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(check(1), INDEXTOSTATEIMAGEMASK(1));
    // A parent that returns TRUE to LVN_ITEMCHANGING refuses the change, so the box stays empty.
    parent.answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING; };
    PressAndRelease(list, box, 0);
    EXPECT_EQ(check(1), INDEXTOSTATEIMAGEMASK(1));
    parent.answer = nullptr;

    // Without the style the rows lose their boxes and the label starts at the row's left again.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
    // Removing the style clears the state image bits and the state image list.
    EXPECT_EQ(check(1), 0u);
    EXPECT_EQ(SendMessage(list, LVM_GETIMAGELIST, LVSIL_STATE, 0), 0);
    label = RECT{LVIR_LABEL, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, (LPARAM)&label);
    EXPECT_EQ(label.left, bounds.left);
}

TEST_F(ListViewTest, TheDropTargetRowShowsHighlightedWithoutTheFocus) {
    Make(0, 4);
    SetFocus(top);
    LVITEM st{};
    st.state = LVIS_DROPHILITED;
    st.stateMask = LVIS_DROPHILITED;
    // The row is drop-highlighted while the focus is elsewhere, to show that the highlight does
    // not depend on the focus.
    SendMessage(list, LVM_SETITEMSTATE, 2, (LPARAM)&st);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_DROPHILITED), 2);
    Pump();
    PixelProbe probe(list);
    EXPECT_EQ(probe.InsideRight(SubRect(2, 1), 4), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(probe.InsideRight(SubRect(1, 1), 4), GetSysColor(COLOR_WINDOW));
    st.state = 0;
    SendMessage(list, LVM_SETITEMSTATE, 2, (LPARAM)&st);
    Pump();
    EXPECT_EQ(probe.InsideRight(SubRect(2, 1), 4), GetSysColor(COLOR_WINDOW));
}

namespace {
// A key pressed with Shift and/or Ctrl held, as real input.
void ModKey(UINT vk, bool shift, bool ctrl) {
    // Presses the modifiers, the key, then lets the modifiers go in reverse order. A release
    // lParam of 0xC0000001 sets the previous-state and transition bits. The queue is then pumped.
    if (shift)
        PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
    if (ctrl)
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    SimulateKey(vk);
    if (ctrl)
        PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
    if (shift)
        PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
    Pump();
}
}  // namespace

// Space and Ctrl+Space on the focused row, and a Shift range in an owner-data list, as the peer scenario
// (tests/winpeer/sc_keyroutes.cpp) shows Windows gives them: Space leaves the focused row the only one
// selected, Ctrl+Space turns it over, and either makes it the anchor of a later Shift range; the owner of
// a virtual list hears a range as one "every row deselected" notice and one LVN_ODSTATECHANGED, however
// many rows it has, and a select-all as one notice for every row.
TEST_F(ListViewTest, SpaceSelectsCtrlSpaceTogglesAndAnOwnerDataRangeIsOneNotice) {
    struct Od {
        int from, to;
    };
    std::vector<Od> ranges;
    parent.answer = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == LVN_ODSTATECHANGED) {
            auto* od = reinterpret_cast<NMLVODSTATECHANGE*>(hdr);
            // Every range notice must select the rows it covers.
            EXPECT_EQ(od->uNewState & LVIS_SELECTED, (UINT)LVIS_SELECTED);
            ranges.push_back({od->iFrom, od->iTo});
        }
        return 0;
    };
    Make(LVS_OWNERDATA, 0);
    SendMessage(list, LVM_SETITEMCOUNT, 1000000, 0);
    SetFocus(list);
    auto selected = [&](int row) { return SendMessage(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0; };
    auto count = [&] { return (int)SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0); };
    auto mark = [&] { return (int)SendMessage(list, LVM_GETSELECTIONMARK, 0, 0); };
    LVITEM st{};
    st.stateMask = st.state = LVIS_SELECTED | LVIS_FOCUSED;
    // Row 2 starts selected, focused and as the selection mark.
    SendMessage(list, LVM_SETITEMSTATE, 2, (LPARAM)&st);
    SendMessage(list, LVM_SETSELECTIONMARK, 0, 2);

    ModKey(VK_DOWN, false, true);  // the focus moves alone
    // Ctrl+Space adds row 3 to the selection and makes it the mark.
    ModKey(VK_SPACE, false, true);
    EXPECT_TRUE(selected(2) && selected(3));
    EXPECT_EQ(mark(), 3);
    // A second Ctrl+Space turns row 3 back off, which leaves only row 2.
    ModKey(VK_SPACE, false, true);
    EXPECT_FALSE(selected(3));
    EXPECT_EQ(count(), 1);
    ModKey(VK_DOWN, false, true);
    // Plain Space on row 4 leaves it the only row selected and makes it the mark.
    ModKey(VK_SPACE, false, false);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(selected(4));
    EXPECT_EQ(mark(), 4);

    parent.codes.clear();
    // Shift+End from mark 4 selects rows 4 to 999999 in one notice, which is 999996 rows.
    ModKey(VK_END, true, false);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].from, 4);
    EXPECT_EQ(ranges[0].to, 999999);
    EXPECT_EQ(count(), 999996);
    EXPECT_TRUE(selected(500000));
    EXPECT_FALSE(selected(3));
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 999999);
    EXPECT_LE(parent.count(LVN_ITEMCHANGED), 4);  // the old selection, the focus leaving and arriving
    // Shift+Home from the same mark selects rows 0 to 4 in one notice, five rows, with nothing
    // after row 4.
    ModKey(VK_HOME, true, false);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].from, 0);
    EXPECT_EQ(ranges[1].to, 4);
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 4, LVNI_SELECTED), -1);

    parent.items.clear();
    st.stateMask = st.state = LVIS_SELECTED;
    // Index -1 selects every row; the parent hears one LVN_ITEMCHANGED with item -1.
    EXPECT_TRUE(SendMessage(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&st));
    EXPECT_EQ(count(), 1000000);
    ASSERT_NE(parent.last(LVN_ITEMCHANGED), nullptr);
    EXPECT_EQ(parent.last(LVN_ITEMCHANGED)->iItem, -1);
    EXPECT_EQ(parent.last(LVN_ITEMCHANGED)->uNewState, (UINT)LVIS_SELECTED);
}

// A list that takes the focus while no row has it (as by Tab) shows the focus rectangle on the first row,
// where an arrow key starts: the peer scenario (tests/winpeer/sc_keyroutes.cpp) has no focused row then,
// and Down focuses and selects row 0.
TEST_F(ListViewTest, AListTakingTheFocusWithoutAFocusedRowShowsTheCueOnTheFirstRow) {
    Make(0, 3);
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, (LPARAM)&row);
    // Paints the window, then looks for a dark pixel on the top line of row 0, between 20 and 80
    // pixels from its left.
    auto cue = [&] {
        UpdateWindow(top);
        PixelProbe probe(list);
        return probe.Any(RECT{row.left + 20, row.top, row.left + 80, row.top + 1},
                         [](COLORREF c) { return PixelProbe::Dark(c); });
    };
    EXPECT_FALSE(cue());
    SetFocus(list);
    Pump();
    // No row holds the focus state, yet the cue is shown on row 0.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), -1);
    EXPECT_TRUE(cue());
    SimulateKey(VK_DOWN);
    Pump();
    // Down then focuses and selects row 0.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
}

}  // namespace list_view_test
