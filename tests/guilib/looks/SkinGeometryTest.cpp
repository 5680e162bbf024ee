// What the element skins compute without looking at pixels: non-client geometry of sizable bars,
// tool bar custom-draw answers, status pane sharing and the Office popup menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "guilib/looks/OXDockbarSkin.h"
#include "guilib/looks/OXMenuSkin.h"
#include "guilib/looks/OXSkin.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "guilib/looks/OXStatusbarSkin.h"
#include "guilib/looks/OXToolbarSkin.h"
#include "platform/framework/frames/FrameWnd.h"
#include "tests/guilib/looks/SkinTestSupport.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace skin_geometry_test {

namespace {

// Formats a rectangle as "left,top,right,bottom", so each expectation compares one string and a
// failure prints all four edges at once.
std::string Str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Every case starts from a 100 by 200 client whose edges come in by 5. A docked bar with a caption
// loses a further strip on the caption's side: classic vertical keeps top 5 + 16 = 21, classic
// horizontal keeps left 21, and Office 2003 keeps top 5 + 24 = 29. Floating bars and bars flagged
// without a caption keep only the inset of 5.
TEST(DockbarSkinGeometry, NonClientSizeInsetsByFiveAndGivesTheCaptionItsStrip) {
    COXDockbarSkinClassic classic;
    COXSkin2003 look;
    COXDockbarSkin* office2003 = look.GetDockbarSkin();
    struct Case {
        const char* name;
        COXDockbarSkin* skin;
        DWORD style;
        DWORD flags;
        const char* want;
        BOOL layout;
    } cases[] = {
        {"classic vertical", &classic, CBRS_ALIGN_LEFT, 0, "5,21,95,195", TRUE},
        {"classic horizontal", &classic, CBRS_ALIGN_TOP, 0, "21,5,95,195", TRUE},
        {"classic without caption", &classic, CBRS_ALIGN_LEFT, OXSCB_NOCAPTION, "5,5,95,195", FALSE},
        {"classic floating", &classic, CBRS_ALIGN_LEFT | CBRS_FLOATING, 0, "5,5,95,195", FALSE},
        {"2003 vertical", office2003, CBRS_ALIGN_LEFT, 0, "5,29,95,195", TRUE},
        {"2003 without caption", office2003, CBRS_ALIGN_LEFT, OXSCB_NOCAPTION, "5,5,95,195", FALSE},
    };
    for (const auto& c : cases) {
        SizeBarDouble bar;
        bar.style = c.style;
        bar.flags = c.flags;
        RECT client{0, 0, 100, 200};
        // The rectangle is changed in place; it is declared inside the loop so each case starts
        // again from 0,0,100,200.
        c.skin->CalcNonClientSize(TRUE, client, &bar);
        EXPECT_EQ(Str(client), c.want) << c.name;
        // The skin reports through the double's SetLayoutFlag whether the caption must be laid
        // out; the table expects TRUE exactly in the cases that reserve a caption strip.
        EXPECT_EQ(bar.layout, c.layout) << c.name;
    }
    // The caption never pushes the left past the right.
    SizeBarDouble narrow;
    // A top-aligned bar puts the caption strip on the left: 0 + 5 + 16 = 21 would pass the right
    // edge at 20 - 5 = 15, and the check asks that both edges end equal, an empty width rather
    // than a negative one.
    narrow.style = CBRS_ALIGN_TOP;
    RECT client{0, 0, 20, 50};
    classic.CalcNonClientSize(TRUE, client, &narrow);
    EXPECT_EQ(client.left, client.right);
}

// Gives the bar a real 100 by 60 window because the caption rectangles below follow its size:
// right edges stop at 100 - 5, and a turned caption ends at 60 - 5 = 55.
class CaptionRects : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("SkinCaptionBar", DefWindowProc, COLOR_BTNFACE);
        bar.hwnd = CreateWindowEx(0, "SkinCaptionBar", "Output", WS_POPUP, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(bar.hwnd, nullptr);
    }
    // Destroys the window made in SetUp, so each test starts from a new one.
    void TearDown() override { DestroyWindow(bar.hwnd); }
    SizeBarDouble bar;
};

TEST_F(CaptionRects, ClassicVerticalBarPutsBothButtonsAtTheRightEnd) {
    COXDockbarSkinClassic skin;
    // Set beforehand so the last check shows that CalcCaptionRects clears the flag.
    bar.layout = TRUE;
    skin.CalcCaptionRects(&bar);
    // Buttons are 11 pixels square and sit 5 in from the top and right edges; the second button is
    // 2 pixels left of the close button.
    EXPECT_EQ(Str(bar.close), "84,5,95,16");
    EXPECT_EQ(Str(bar.second), "71,5,82,16");
    EXPECT_EQ(Str(bar.caption), "5,5,69,16");  // 90 wide, shortened by 26
    EXPECT_FALSE(bar.layout);
}

TEST_F(CaptionRects, ClassicHorizontalBarStacksTheButtonsAtTheTop) {
    COXDockbarSkinClassic skin;
    bar.style = CBRS_ALIGN_TOP;
    bar.flags = OXSCB_NOCLOSEBUTTON;
    skin.CalcCaptionRects(&bar);
    // Without a close button, the second button takes the top slot, and the caption runs down the
    // left strip from 2 pixels below it (16 + 2 = 18) to the bottom inset at 55.
    EXPECT_EQ(Str(bar.second), "5,5,16,16");
    EXPECT_EQ(Str(bar.caption), "5,18,16,55");
}

// The Office 2003 caption covers a 24-pixel strip from 2 to 98. Its buttons are still 11 square at
// rows 7..18, with the close button 6 in from the caption's right end and the second button 3
// pixels to its left.
TEST_F(CaptionRects, Office2003CaptionIsTwentyFourPixelsWithSquareButtons) {
    COXSkin2003 look;
    look.GetDockbarSkin()->CalcCaptionRects(&bar);
    EXPECT_EQ(Str(bar.caption), "2,0,98,24");
    EXPECT_EQ(Str(bar.close), "81,7,92,18");
    EXPECT_EQ(Str(bar.second), "67,7,78,18");
    // Without the close button the second button takes its place.
    SizeBarDouble alone = bar;
    alone.flags = OXSCB_NOCLOSEBUTTON;
    // Cleared so the check cannot pass on the rectangle copied from the first call.
    alone.second = RECT{};
    look.GetDockbarSkin()->CalcCaptionRects(&alone);
    EXPECT_EQ(Str(alone.second), "81,7,92,18");
}

// A cool tool bar over the platform's tool bar control.
class ToolbarDouble : public COXCoolToolBarView {
public:
    HWND hwnd = nullptr;
    // Defaults to OX_COMCTL_471; the last case of the colour test lowers it to 0x40000 to take the
    // older common-controls path.
    DWORD comctl = OX_COMCTL_471;
    // Indexed by state, then part, as GetCustomColor reads it; CLR_DEFAULT marks a colour as not
    // set.
    COLORREF colours[4][3];
    // Fills all 4 by 3 entries with CLR_DEFAULT, so only the colours a test assigns count as set.
    ToolbarDouble() {
        for (auto& state : colours)
            for (auto& c : state)
                c = CLR_DEFAULT;
    }
    HWND GetBarHwnd() const override { return hwnd; }
    // Matches the control id the fixture gives the toolbar window.
    UINT GetBarId() const override { return 0xE800; }
    DWORD GetBarStyle() const override { return CBRS_ALIGN_TOP; }
    BOOL HasDockContext() const override { return FALSE; }
    int GetCustomizedButton() const override { return -1; }
    BOOL IsCustomButton(int) const override { return FALSE; }
    BOOL IsCool() const override { return FALSE; }
    BOOL HasSeparatorFlag() const override { return FALSE; }
    BOOL IsDropDownArrow() const override { return FALSE; }
    COLORREF GetCustomColor(OXToolbarState s, OXToolbarColorPart p) const override { return colours[s][p]; }
    DWORD GetComCtlVersion() const override { return comctl; }
    BOOL IsMenuBar() const override { return FALSE; }
    int GetDroppedCommand() const override { return -1; }
    void ResetDroppedCommand() override {}
    CString GetMenuItemText(int) const override { return CString(); }
    // The toolbar's parent, which in the fixture is the frame.
    HWND GetBandReferenceWindow() const override { return ::GetParent(hwnd); }
    void DrawBorders(CDC*, RECT&) override {}
    void DrawSeparator(CDC*, RECT&) override {}
    void DrawCustomizedButton(CDC*, RECT&) override {}
    LRESULT Default() override { return 0; }
};

// A frame that may take the tool bar's drawing over.
class OfferFrame : public CFrameWnd {
public:
    BOOL takeOver = FALSE;
    int offers = 0;
    // Handles only OXTBN_CUSTOMDRAW offers, counting each one. With takeOver set, it clears
    // doDefault and supplies 0x1234 as the answer the skin must pass on. Returning TRUE marks the
    // offer handled; every other code goes to the base frame.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        auto* offer = reinterpret_cast<OXNMCUSTOMDRAWOFFER*>(lParam);
        if (offer->hdr.code != OXTBN_CUSTOMDRAW)
            return CFrameWnd::OnNotify(wParam, lParam, result);
        ++offers;
        if (takeOver) {
            offer->doDefault = FALSE;
            offer->result = 0x1234;
        }
        return TRUE;
    }
};

// A frame holding a real flat toolbar with one enabled button (command 100, no image), so
// custom-draw records can name a live control and item.
class ToolbarCustomDraw : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new OfferFrame;  // deletes itself with its window
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 120}));
        bar.hwnd = CreateWindowEx(0, TOOLBARCLASSNAME, nullptr, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0, 0, 300, 30,
                                  frame->GetSafeHwnd(), (HMENU)0xE800, nullptr, nullptr);
        ASSERT_NE(bar.hwnd, nullptr);
        ::SendMessage(bar.hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON button{};
        button.iBitmap = -1;
        button.idCommand = 100;
        button.fsState = TBSTATE_ENABLED;
        ::SendMessage(bar.hwnd, TB_ADDBUTTONS, 1, (LPARAM)&button);
    }
    void TearDown() override { frame->DestroyWindow(); }

    // Builds an item pre-paint record for button 100 at 2,2..26,24 on the canvas and returns the
    // skin's answer. The text colour 1,1,1 is a marker that shows whether the skin replaced it,
    // and the result starts at -1 so an untouched result cannot pass as zero.
    LRESULT Item(UINT itemState, NMTBCUSTOMDRAW& record) {
        record = NMTBCUSTOMDRAW{};
        record.nmcd.hdr.hwndFrom = bar.hwnd;
        record.nmcd.hdr.code = NM_CUSTOMDRAW;
        record.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        record.nmcd.hdc = canvas.dc()->GetSafeHdc();
        record.nmcd.dwItemSpec = 100;
        record.nmcd.uItemState = itemState;
        record.nmcd.rc = RECT{2, 2, 26, 24};
        record.clrText = RGB(1, 1, 1);
        LRESULT result = -1;
        skin.OnCustomDraw(&record.nmcd.hdr, &result, &bar);
        return result;
    }

    OfferFrame* frame = nullptr;
    ToolbarDouble bar;
    COXToolbarSkinClassic skin;
    MemoryCanvas canvas{40, 40, RGB(9, 9, 9)};
};

TEST_F(ToolbarCustomDraw, ItemAnswersFollowTheCustomColoursThatAreSet) {
    NMTBCUSTOMDRAW record;
    // With nothing set, the skin asks only for post-paint, draws no pixel over the 9,9,9 fill and
    // leaves the record's text colour as given.
    EXPECT_EQ(Item(0, record), CDRF_NOTIFYPOSTPAINT);
    EXPECT_EQ(canvas.At(2, 2), RGB(9, 9, 9));
    EXPECT_EQ(record.clrText, RGB(1, 1, 1));

    bar.colours[OXTB_HOT][OXTB_BORDER] = RGB(10, 36, 106);
    // A hot border colour adds TBCDRF_NOEDGES and paints the button's corner pixel at 2,2 in that
    // colour.
    EXPECT_EQ(Item(CDIS_HOT, record), CDRF_NOTIFYPOSTPAINT | TBCDRF_NOEDGES);
    EXPECT_EQ(canvas.At(2, 2), RGB(10, 36, 106));

    bar.colours[OXTB_CHECKED][OXTB_FILL] = RGB(200, 0, 0);
    bar.colours[OXTB_CHECKED][OXTB_TEXT] = RGB(0, 0, 200);
    // A checked fill adds TBCDRF_NOETCHEDEFFECT. With no checked border set, the fill reaches the
    // corner, and the checked text colour replaces the marker in the record.
    EXPECT_EQ(Item(CDIS_CHECKED, record), CDRF_NOTIFYPOSTPAINT | TBCDRF_NOETCHEDEFFECT);
    EXPECT_EQ(canvas.At(2, 2), RGB(200, 0, 0));
    EXPECT_EQ(record.clrText, RGB(0, 0, 200));

    // Checked and hot take the pressed colours (none set here).
    EXPECT_EQ(Item(CDIS_CHECKED | CDIS_HOT, record), CDRF_NOTIFYPOSTPAINT);

    // Old common controls: the text colour goes to the DC, no TBCDRF_ answers.
    bar.comctl = 0x40000;
    EXPECT_EQ(Item(CDIS_CHECKED, record), CDRF_NOTIFYPOSTPAINT);
    EXPECT_EQ(record.clrText, RGB(1, 1, 1));
    EXPECT_EQ(canvas.dc()->GetTextColor(), RGB(0, 0, 200));
    // Five Item calls give five offers: the frame is asked before every item is drawn, whether or
    // not it takes over.
    EXPECT_EQ(frame->offers, 5);
}

TEST_F(ToolbarCustomDraw, AFrameThatTakesTheDrawingOverGetsItsAnswerAndNothingIsDrawn) {
    // With takeOver set, the frame's answer 0x1234 comes back for the item stage, and the normal
    // fill set here is never painted.
    frame->takeOver = TRUE;
    bar.colours[OXTB_NORMAL][OXTB_FILL] = RGB(200, 0, 0);
    NMTBCUSTOMDRAW record;
    EXPECT_EQ(Item(0, record), 0x1234);
    EXPECT_EQ(canvas.At(5, 5), RGB(9, 9, 9));
    // The same record, with its window handle and DC, goes through the pre-paint stage, which also
    // returns the frame's answer and leaves the canvas unchanged.
    record.nmcd.dwDrawStage = CDDS_PREPAINT;
    LRESULT result = 0;
    skin.OnCustomDraw(&record.nmcd.hdr, &result, &bar);
    EXPECT_EQ(result, 0x1234);
    EXPECT_EQ(canvas.At(30, 30), RGB(9, 9, 9));
}

TEST_F(ToolbarCustomDraw, PrePaintFillsTheBarAndAsksForItems) {
    NMTBCUSTOMDRAW record{};
    record.nmcd.hdr.hwndFrom = bar.hwnd;
    record.nmcd.dwDrawStage = CDDS_PREPAINT;
    record.nmcd.hdc = canvas.dc()->GetSafeHdc();
    LRESULT result = 0;
    skin.OnCustomDraw(&record.nmcd.hdr, &result, &bar);
    // Without a frame taking over, pre-paint fills the bar with the button-face system colour and
    // asks for both item and post-paint notifications.
    EXPECT_EQ(result, CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT);
    EXPECT_EQ(canvas.At(30, 20), GetSysColor(COLOR_BTNFACE));
}

// Room is split evenly and any leftover goes to the later panes: 7 over 2 is 3 each with 1 left
// over, giving 3,4, and 10 over 3 gives 3,3,4. Negative room gives every pane 0, and no panes give
// an empty list.
TEST(StatusPanes, StretchingPanesShareTheRoomWithTheRemainderToTheLater) {
    struct Case {
        int room, panes;
        std::vector<int> want;
    } cases[] = {
        {7, 2, {3, 4}},
        {10, 3, {3, 3, 4}},
        {-5, 2, {0, 0}},
        {5, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OXShareStretchRoom(c.room, c.panes), c.want) << c.room << " over " << c.panes;
}

// The procedure the skin falls back to for messages it does not handle itself.
WNDPROC g_previous = DefWindowProc;
// Set by the test before any popup window exists, since the window procedure is a free function
// and finds the skin only through this pointer.
COXMenuSkin* g_menuSkin = nullptr;
// Routes every message of the test window class through the menu skin's popup procedure.
LRESULT PopupProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_menuSkin->PopupWindowProc(g_previous, h, msg, wParam, lParam);
}

TEST(OfficeMenus, ABitmapMenusPopupGrowsByFourAndLeavesTheMapWhenDestroyed) {
    RegisterTestWindowClass("SkinMenuPopup", PopupProc, COLOR_MENU);
    COXSkinXP look;
    auto* skin = static_cast<COXMenuSkinXP*>(look.GetMenuSkin());
    g_menuSkin = skin;
    MenuDouble menu;

    // Not a bitmap menu: left alone.
    COXMenuSkin::SetTrackingBitmapMenu(nullptr);
    HWND plain = CreateWindowEx(0, "SkinMenuPopup", nullptr, WS_POPUP, 10, 10, 50, 40, nullptr, nullptr, nullptr, nullptr);
    RECT r{};
    GetWindowRect(plain, &r);
    EXPECT_EQ(Str(r), "10,10,60,50");
    EXPECT_FALSE(skin->GetPopupPosition(plain, nullptr));
    DestroyWindow(plain);

    COXMenuSkin::SetTrackingBitmapMenu(&menu);
    HWND popup = CreateWindowEx(0, "SkinMenuPopup", nullptr, WS_POPUP, 10, 10, 50, 40, nullptr, nullptr, nullptr, nullptr);
    // Creating the window while a bitmap menu is tracked registers it with that menu through
    // AddPopupWindow.
    ASSERT_EQ(menu.popups.size(), 1u);
    // Resized to 60 by 50 at 20,30, the popup grows by 4 each way: 20 + 64 = 84 and 30 + 54 = 84.
    // GetPopupPosition reports the same rectangle.
    SetWindowPos(popup, nullptr, 20, 30, 60, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(popup, &r);
    EXPECT_EQ(Str(r), "20,30,84,84");
    EXPECT_TRUE(skin->GetPopupPosition(popup, &r));
    EXPECT_EQ(Str(r), "20,30,84,84");
    DestroyWindow(popup);
    // Destroying the popup removes it both from the menu's list and from the skin's records.
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_FALSE(skin->GetPopupPosition(popup, nullptr));
    // Cleared at the end so later tests cannot reach this menu or skin after they go out of scope.
    COXMenuSkin::SetTrackingBitmapMenu(nullptr);
    g_menuSkin = nullptr;
}

TEST(OfficeMenus, ExpansionItemIsHalfItsHeightPlusOneInTheOfficeLooksOnly) {
    COXSkinXP look;
    COXMenuSkinClassic classic;
    MenuDouble menu;
    // In the Office XP look, 21 becomes 21 / 2 + 1 = 11, while the classic skin leaves it at 21.
    UINT height = 21;
    look.GetMenuSkin()->AdjustExpansionItemHeight(&height, &menu);
    EXPECT_EQ(height, 11u);
    height = 21;
    classic.AdjustExpansionItemHeight(&height, &menu);
    EXPECT_EQ(height, 21u);
    // The two skins' metric tables differ at index 7: 3 against 8.
    EXPECT_EQ(look.GetMenuSkin()->GetMetrics()->values[7], 3);
    EXPECT_EQ(classic.GetMetrics()->values[7], 8);
}

TEST(OfficeMenus, ShadowDarkensTheRightBandFadingInBelowTheUntouchedTopRows) {
    MemoryCanvas canvas(20, 30, RGB(255, 255, 255));
    // Side 0 on a 20 by 30 white canvas: the right band covers columns 16..19, since column 15
    // stays white.
    COXMenuSkinXP::DrawShadow(canvas.dc(), 20, 30, 0);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(canvas.At(19, y), RGB(255, 255, 255)) << y;
    EXPECT_EQ(canvas.At(19, 15), RGB(240, 240, 240));  // outermost column: 15
    EXPECT_EQ(canvas.At(16, 15), RGB(195, 195, 195));  // fourth column: 60
    // Rows below the untouched top fade in, with row 4 darkened by 3 and row 7 by 12. By row 15
    // they reach the full amounts: 15 at the outer column and 60 at the fourth.
    EXPECT_EQ(canvas.At(19, 7), COXSkinXP::DarkenColor(12, RGB(255, 255, 255)));
    EXPECT_EQ(canvas.At(19, 4), COXSkinXP::DarkenColor(3, RGB(255, 255, 255)));
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));
    // Bottom band: columns 0..3 untouched, full amount from column 8.
    EXPECT_EQ(canvas.At(2, 29), RGB(255, 255, 255));
    // At row 29, column 10 is darkened by the full 15 while column 2 stays white.
    EXPECT_EQ(canvas.At(10, 29), RGB(240, 240, 240));
    // Open bottom (side 1): no bottom band.
    MemoryCanvas open(20, 30, RGB(255, 255, 255));
    // Side 1 leaves the bottom row white but still draws the right band.
    COXMenuSkinXP::DrawShadow(open.dc(), 20, 30, 1);
    EXPECT_EQ(open.At(10, 29), RGB(255, 255, 255));
    EXPECT_EQ(open.At(19, 15), RGB(240, 240, 240));
}

}  // namespace

namespace {
// The rows of a window's left strip, from `top` down, that hold dark (text) pixels: their count from
// first to last.
int DarkRowsSpan(HWND hwnd, int strip, int top, int height) {
    PixelProbe probe(hwnd);
    // -1 marks that no dark row has been found yet.
    int first = -1, last = -1;
    for (int y = top; y < height; ++y)
        if (probe.Any(RECT{0, y, strip, y + 1}, [](COLORREF c) { return PixelProbe::Dark(c, 90); })) {
            // The first dark row is kept once found; the last moves down with each further dark
            // row.
            first = first < 0 ? y : first;
            last = y;
        }
    // No dark row gives 0; otherwise the count is inclusive, so dark rows 40 to 139 give 100.
    return first < 0 ? 0 : last - first + 1;
}
}  // namespace

// A bar docked at the top or bottom has its caption down its left side: the turned title shows whole
// where the caption has room for it, not cut to its first letter.
TEST(DockbarSkinGripper, Office2003TurnedTitleUsesTheCaptionsLength) {
    // A 200 by 200 window titled "Logs TreeView", aligned to the top so the caption runs down the
    // left side.
    RegisterTestWindowClass("SkinTurnedTitleBar", DefWindowProc, COLOR_BTNFACE);
    SizeBarDouble bar;
    bar.style = CBRS_ALIGN_TOP;
    bar.hwnd = CreateWindowEx(0, "SkinTurnedTitleBar", "Logs TreeView", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(bar.hwnd, nullptr);
    COXSkin2003 look;
    COXDockbarSkin* skin = look.GetDockbarSkin();
    {
        // Each window DC lives in its own block, so it is released before the pixels are probed.
        CWindowDC dc(CWnd::FromHandle(bar.hwnd));
        skin->CalcCaptionRects(&bar);
        skin->DrawGripper(&dc, &bar);
    }
    // The title in the bold caption font, measured across.
    CFont bold;
    // 85 is in tenths of a point, so this is 8.5 point bold Tahoma; the width of the 13 characters
    // in it is the length the turned title needs.
    bold.CreatePointFont(85, "Tahoma BOLD");
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(measure, bold.GetSafeHandle());
    SIZE title{};
    GetTextExtentPoint32(measure, "Logs TreeView", 13, &title);
    SelectObject(measure, old);
    DeleteDC(measure);
    // The first row below both buttons, so button pixels never count as title.
    auto belowButtons = [&] { return std::max(bar.close.bottom, bar.second.bottom) + 1; };
    // Dark rows in the left 24 columns must span at least the title's width less 4, which shows
    // the title is drawn whole.
    EXPECT_GE(DarkRowsSpan(bar.hwnd, 24, belowButtons(), 200), title.cx - 4) << "the title is cut";
    // Without room for it all, it ends in an ellipsis inside the caption, clear of the buttons.
    ::MoveWindow(bar.hwnd, 0, 0, 200, 90, FALSE);
    {
        CWindowDC dc(CWnd::FromHandle(bar.hwnd));
        RECT all{0, 0, 200, 90};
        // Painted white first so that rows left from the taller drawing are not counted again.
        dc.FillSolidRect(&all, RGB(255, 255, 255));
        // The rectangles are recomputed for the 90-pixel height before drawing.
        skin->CalcCaptionRects(&bar);
        skin->DrawGripper(&dc, &bar);
    }
    const int span = DarkRowsSpan(bar.hwnd, 24, belowButtons(), 90);
    // More than 20 rows is more than a first letter; fewer than the title's width shows the title
    // was shortened.
    EXPECT_GT(span, 20);
    EXPECT_LT(span, title.cx);
    DestroyWindow(bar.hwnd);
}

}  // namespace skin_geometry_test
