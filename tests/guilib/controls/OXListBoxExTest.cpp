/*
 * Tests for the extended list box: item layout from indent, image and text, the recently used
 * block at the top of the list, saving and loading that block through the application profile,
 * wheel scrolling, and drawing. A fixture builds a popup parent holding one list box whose text
 * measures a fixed 40 x 13, so every expected rectangle is exact. Each test fills the list, then
 * checks item order through Texts, the block's bounds through GetLastMRUIndex and GetMRUPosition,
 * or pixels read back from the parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/controls/OXListBoxEx.h"
#include "platform/framework/app/WinThread.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_list_box_ex_test {

namespace {

// Text measured as 40 x 13 whatever it says, so the layout is exact.
class FixedTextListBox : public COXListBoxEx {
public:
    SIZE GetTextSize(int) const override { return SIZE{40, 13}; }
};

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(hwnd, msg, wp, lp);
}

class ListBoxExTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("ListBoxExParent", ParentProc, COLOR_BTNFACE);
        ASSERT_TRUE(parent.CreateEx(0, "ListBoxExParent", "list", WS_POPUP | WS_VISIBLE, 0, 0, 300, 240, nullptr,
                                    nullptr));
        // The style asks for fixed owner drawing, yet the first test expects LBS_OWNERDRAWVARIABLE
        // on the window, which per-item heights such as the taller last block item require.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, RECT{10, 10, 210, 230},
                                &parent, 100));
    }
    // The list goes before its parent, and the pump then drains what the destruction queued so the
    // next test starts with an empty queue.
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
        Pump();
    }
    void Fill(std::initializer_list<const char*> texts) {
        for (const char* t : texts)
            list.AddItem(t);
    }
    // Reads every item's string in list order, so a test can compare the whole order, block
    // included, in one expectation.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString t;
            list.GetText(i, t);
            out.emplace_back((LPCTSTR)t);
        }
        return out;
    }
    CWnd parent;
    FixedTextListBox list;
};

TEST_F(ListBoxExTest, ItemLayoutFromIndentImageAndText) {
    EXPECT_TRUE(GetWindowLongPtr(list.GetSafeHwnd(), GWL_STYLE) & LBS_OWNERDRAWVARIABLE);
    HIMAGELIST images = ImageList_Create(16, 16, 0x18 /* ILC_COLOR24 */, 1, 0);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
    list.SetImageList(images);
    int index = list.AddItem("Open", OXLBI_ALL, nullptr, CLR_NONE, CLR_NONE, nullptr, 0, 10);
    ASSERT_EQ(index, 0);
    // The expected numbers add up from the indent 10: image at 10 + 2 = 12, text at 12 + 16 + 2 =
    // 30, and width 30 + 40 + 2 = 72; the height is the 16-px image with 2 above and below, and
    // the 13-px text sits at (20 - 13) / 2 = 3.
    RECT item = list.CalcItemRects(0);
    EXPECT_EQ(item.right - item.left, 72);
    EXPECT_EQ(item.bottom - item.top, 20);
    OXLISTBOXITEM record;
    ASSERT_TRUE(list.GetItemInfo(0, record));
    EXPECT_EQ(record.rectImage.left, 12);
    EXPECT_EQ(record.rectImage.top, 2);
    EXPECT_EQ(record.rectText.left, 30);
    EXPECT_EQ(record.rectText.top, 3);
    EXPECT_EQ(list.GetItemHeight(0), 20);
    EXPECT_EQ(list.GetHorizontalExtent(), 72);

    // Without images no space is kept for them; the last recently used item is 4 px higher.
    list.SetImageList(nullptr);
    list.AddItem("Save");
    // -1 lifts the limit, so the move below cannot be refused for a full block.
    list.SetMaxMRUCount(-1);
    ASSERT_EQ(list.MoveItemToMRU(1, 0), 0);
    EXPECT_EQ(list.GetItemHeight(0), 17 + 4);
    EXPECT_EQ(list.GetItemHeight(1), 17);
    ImageList_Destroy(images);
}

TEST_F(ListBoxExTest, TheRecentlyUsedBlock) {
    Fill({"a", "b", "c", "d", "e"});
    // The constructed maximum of 0 allows no block at all.
    EXPECT_EQ(list.MoveItemToMRU(2, 0, FALSE), -1);
    EXPECT_EQ(list.MoveItemToMRU(2, 0, TRUE), -1);

    list.SetMaxMRUCount(2);
    // The block is empty, so d goes to position 0 and the list reads d, a, b, c, e; the next move
    // takes c, now at index 3, to the front.
    EXPECT_EQ(list.MoveItemToMRU(3, 0), 0);  // d
    EXPECT_EQ(list.MoveItemToMRU(3, 0), 0);  // c before d
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "d", "a", "b", "e"}));
    EXPECT_EQ(list.GetLastMRUIndex(), 1);
    EXPECT_EQ(list.GetMRUPosition(1), 1);
    EXPECT_EQ(list.MoveItemToMRU(2, 3), -1);  // past the block's end
    // Full: refused, unless forced, which pushes the last one out below the block.
    EXPECT_EQ(list.MoveItemToMRU(4, 0), -1);
    // Forcing puts e first and drops d, the block's last member, to index 2 just past the block,
    // which is why its block position is then -1.
    EXPECT_EQ(list.MoveItemToMRU(4, 0, TRUE), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"e", "c", "d", "a", "b"}));
    EXPECT_EQ(list.GetMRUPosition(2), -1);

    // Deleting a member shrinks the block and renumbers what follows.
    list.DeleteString(0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "d", "a", "b"}));
    EXPECT_EQ(list.GetLastMRUIndex(), 0);
    EXPECT_EQ(list.GetMRUPosition(0), 0);
    EXPECT_EQ(list.GetMRUPosition(1), -1);

    // A smaller maximum moves the surplus out.
    list.SetMaxMRUCount(-1);
    // With no limit, b (index 3) joins at position 1, giving c, b, d, a; cutting the maximum to 1
    // then pushes b out and keeps c first.
    list.MoveItemToMRU(3, 1);
    EXPECT_EQ(list.GetLastMRUIndex(), 1);
    list.SetMaxMRUCount(1);
    EXPECT_EQ(list.GetLastMRUIndex(), 0);
    EXPECT_EQ(Texts()[0], "c");

    // Clearing the list also empties the block, whose last index reads -1 when it has no members.
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetLastMRUIndex(), -1);
}

TEST_F(ListBoxExTest, TheBlockRoundTripsThroughTheProfile) {
    TempRegistry registry;
    CWinApp app("ListBoxExTest");
    app.SetRegistryKey("Veltrin");
    Fill({"alpha", "beta", "gamma", "delta"});
    list.SetMaxMRUCount(3);
    list.MoveItemToMRU(2, 0);  // gamma
    list.MoveItemToMRU(3, 1);  // delta
    ASSERT_TRUE(list.SaveMRU("Keys"));
    EXPECT_EQ(app.GetProfileInt("Keys", "MRU_Count", 0), 2u);
    EXPECT_STREQ(app.GetProfileString("Keys", "MRU_Entry_1"), "delta");

    // A stale entry past the count, and one naming no item, stay out.
    app.WriteProfileString("Keys", "MRU_Entry_2", "alpha");
    list.RemoveItemFromMRU(1);
    list.RemoveItemFromMRU(0);
    ASSERT_EQ(list.GetLastMRUIndex(), -1);
    ASSERT_TRUE(list.LoadMRU("Keys"));
    EXPECT_EQ(list.GetLastMRUIndex(), 1);
    EXPECT_EQ(Texts()[0], "gamma");
    EXPECT_EQ(Texts()[1], "delta");

    app.WriteProfileInt("Keys", "MRU_Count", 3);
    app.WriteProfileString("Keys", "MRU_Entry_0", "GAMMA");  // found without regard to case
    app.WriteProfileString("Keys", "MRU_Entry_1", "omega");  // no such item
    ASSERT_TRUE(list.LoadMRU("Keys"));
    EXPECT_EQ(list.GetLastMRUIndex(), 1);
    EXPECT_EQ(Texts()[0], "gamma");
    EXPECT_EQ(Texts()[1], "alpha");
}

// Each wheel message moves the top index by exactly one item whatever its delta: -120, -960 and
// even 0 each scroll down one, and +960 scrolls up one from 13 to 12.
TEST_F(ListBoxExTest, TheWheelMovesOneItemPerMessage) {
    for (int i = 0; i < 40; ++i)
        list.AddItem(("item " + std::to_string(i)).c_str());
    list.SetTopIndex(10);
    for (short delta : {(short)-120, (short)-960, (short)0}) {
        int before = list.GetTopIndex();
        SendMessage(list.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta), 0);
        EXPECT_EQ(list.GetTopIndex(), before + 1) << delta;
    }
    SendMessage(list.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 960), 0);
    EXPECT_EQ(list.GetTopIndex(), 12);
}

// Checks painting of the block separator, an item's own background, the selection and the empty
// area below the items, reading pixels in the parent.
TEST_F(ListBoxExTest, GalleryDrawsColoursSelectionAndTheSeparator) {
    const COLORREF grey = RGB(0x80, 0x80, 0x80), window = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    SetSysColorForTest(COLOR_WINDOW, window);
    SetSysColorForTest(COLOR_HIGHLIGHT, RGB(10, 36, 106));
    SetSysColorForTest(COLOR_BTNSHADOW, shadow);
    list.SetBkColor(window);
    list.SetMaxMRUCount(-1);
    list.AddItem("Ctrl+N", OXLBI_ALL, nullptr, grey, window);
    list.AddItem("Ctrl+O", OXLBI_ALL, nullptr, grey, RGB(220, 240, 220));
    list.AddItem("Ctrl+S", OXLBI_ALL, nullptr, grey, window);
    list.MoveItemToMRU(0, 0);
    list.SetCurSel(2);
    RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    ScreenshotOnFailure shot(parent.GetSafeHwnd());
    PixelProbe px(parent.GetSafeHwnd());
    RECT r0{}, r1{}, r2{};
    list.GetItemRect(0, &r0);
    list.GetItemRect(1, &r1);
    list.GetItemRect(2, &r2);
    // Item rectangles are in the list's client coordinates, while the probe reads the parent, so
    // each point is offset by the list's position 10, 10.
    const int ox = 10, oy = 10;  // the list's place in the parent
    EXPECT_EQ(r0.bottom - r0.top, 21);  // 17 + the separator
    // The separator is a shadow-coloured line one pixel below bottom - 4 of the block's last item,
    // with the window colour just above it.
    EXPECT_EQ(px.At(ox + 150, oy + r0.bottom - 4 + 1), shadow);
    EXPECT_EQ(px.At(ox + 150, oy + r0.bottom - 4), window);
    EXPECT_EQ(px.At(ox + 150, oy + (r1.top + r1.bottom) / 2), RGB(220, 240, 220));
    EXPECT_EQ(px.At(ox + 150, oy + (r2.top + r2.bottom) / 2), RGB(10, 36, 106));
    EXPECT_EQ(px.At(ox + 150, oy + r2.bottom + 20), window);
    WriteScreenshot(parent.GetSafeHwnd(), "Gallery_ListBoxEx");
    // Restores the system colours changed above so later tests see the defaults.
    ResetSysColors();
}

}  // namespace

}  // namespace ox_list_box_ex_test
