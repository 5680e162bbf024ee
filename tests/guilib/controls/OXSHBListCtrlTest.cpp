/*
 * Tests the shortcut bar's list control and the bar itself in real windows: layout and hit
 * testing, selection and scroll buttons, mouse dragging, drops of item blocks, the insert mark,
 * label editing, drag images and message-map order. The owner window's procedure records
 * notification codes in a global vector that each fixture SetUp clears. The SHBListTest fixture
 * builds a 100 x 300 list with four items whose item data is 100 plus the index, so tests can find
 * and track items by data. A parameterised gallery draws two bars per look with fixed system
 * colours, then checks pixels and where the header editor sits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "guilib/controls/OXSHBListCtrl.h"
#include "guilib/controls/OXShortcutBar.h"
#include "guilib/looks/OXSkinnedApp.h"
#include "platform/base/GlobalMemory.h"
#include "platform/framework/ole/OleDataObject.h"
#include "platform/framework/ole/OleDataSource.h"
#include "platform/user/Clipboard.h"
#include "tests/support/Gui.h"

namespace {

// Notification codes seen by ListOwnerProc, in arrival order; cleared in SetUp, so each test
// counts only its own.
std::vector<UINT> g_listCodes;

LRESULT ListOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        UINT code = reinterpret_cast<NMHDR*>(lp)->code;
        // Only codes in this range are kept, and the drag test counts SHBN_BEGINDRAGITEM among
        // them. Every message still goes on to DefWindowProc.
        if (code >= 0x80A0 && code <= 0x80FF)
            g_listCodes.push_back(code);
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// An image list of `count` solid squares of `size` pixels.
HIMAGELIST SquareImages(int size, int count, COLORREF colour) {
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, count, 1);
    // Pixels are built as opaque 0xAARRGGBB from the COLORREF, whose bytes run the other way:
    // RGB(0, 0, 255) becomes 0xFF0000FF.
    std::vector<DWORD> pixels((size_t)size * size, 0xFF000000u | (GetRValue(colour) << 16) |
                                                       (GetGValue(colour) << 8) | GetBValue(colour));
    for (int i = 0; i < count; ++i) {
        // Each square is a fresh bitmap, deleted right after ImageList_Add, which copies it into
        // the list.
        HBITMAP bitmap = CreateBitmap(size, size, 1, 32, pixels.data());
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    return list;
}

// A stand-alone list, 100 x 300, at the screen's origin inside its owner, with four items of 32-pixel icons.
class SHBListTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_listCodes.clear();
        // The owner is the list's parent, so the list's WM_NOTIFY codes pass through
        // ListOwnerProc.
        RegisterTestWindowClass("SHBListOwner", ListOwnerProc, COLOR_WINDOW);
        ASSERT_TRUE(owner.CreateEx(0, "SHBListOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                   nullptr));
        // LVS_SHAREIMAGELISTS leaves the image list to the fixture, which destroys it in TearDown
        // after the windows are gone.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_SINGLESEL | LVS_SHAREIMAGELISTS | LVS_NOSCROLL,
                                RECT{0, 0, 100, 300}, &owner, 5));
        images = SquareImages(32, 4, RGB(0, 0, 255));
        list.SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)images);
        for (int i = 0; i < 4; ++i) {
            std::string text = "Item " + std::to_string(i);
            // Item i gets text "Item i", image i and item data 100 + i; for example item 2 has
            // data 102, which the layout test searches for.
            list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, text.c_str(), 0, 0, i, 100 + i);
        }
    }
    void TearDown() override {
        // Windows are destroyed and their messages pumped before the shared image list is freed.
        list.DestroyWindow();
        owner.DestroyWindow();
        Pump();
        ImageList_Destroy(images);
    }
    RECT ItemRect(int item, UINT code) {
        RECT r{};
        list.GetItemRectangle(item, code, &r);
        return r;
    }
    // Middle of the item's icon box, where hit tests and drags aim.
    POINT Centre(int item) {
        RECT r = ItemRect(item, LVIR_ICON);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A drag record over the list carrying an item block.
    static HGLOBAL Block(const std::vector<BYTE>& bytes) {
        // Moveable global memory holding a copy of the bytes; the data source it is cached in
        // takes ownership.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
        GlobalUnlock(h);
        return h;
    }
    CWnd owner;
    COXSHBListCtrl list;
    HIMAGELIST images = nullptr;
};

TEST_F(SHBListTest, LaysOutLargeIconsInOneColumn) {
    // With 32-pixel icons in a 100-pixel list the icon box is 38 by 38, from x 31 to 69, centred
    // on x = 50, and starts 2 pixels from the top.
    RECT image = ItemRect(0, LVIR_ICON);
    EXPECT_EQ(image.left, 31);
    EXPECT_EQ(image.top, 2);
    EXPECT_EQ(image.right, 69);
    EXPECT_EQ(image.bottom, 40);
    RECT label = ItemRect(0, LVIR_LABEL);
    EXPECT_EQ(label.top, 40);
    EXPECT_LE(std::abs((label.left + label.right) - 100), 1) << "centred under the image";
    RECT whole0 = ItemRect(0, (UINT)-1), whole1 = ItemRect(1, (UINT)-1);
    // Items are 6 pixels apart, and each whole item spans the list's full 100-pixel width.
    EXPECT_EQ(whole1.top, whole0.bottom + 6);
    EXPECT_EQ(whole0.right - whole0.left, 100);
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(Centre(1), &flags), 1);
    EXPECT_EQ(flags, (UINT)LVHT_ONITEMICON);
    // A point 3 pixels below item 0 lies in the middle of the 6-pixel gap, so nothing is hit.
    EXPECT_EQ(list.HitTest(POINT{2, whole0.bottom + 3}, &flags), -1);
    EXPECT_EQ(flags, (UINT)LVHT_NOWHERE);
    EXPECT_EQ(list.SendMessage(LVM_GETTOPINDEX), 0);
    // LVFI_PARAM searches by item data: 102 belongs to item 2.
    LVFINDINFO find{LVFI_PARAM, nullptr, 102, POINT{}, 0};
    EXPECT_EQ(list.SendMessage(LVM_FINDITEM, (WPARAM)-1, (LPARAM)&find), 2);
    list.DeleteAllItems();
    // With no items the top index is -1 and no scroll button shows.
    EXPECT_EQ(list.SendMessage(LVM_GETTOPINDEX), -1);
    RECT none = list.GetBottomScrollButtonRect();
    EXPECT_TRUE(IsRectEmpty(&none));
}

TEST_F(SHBListTest, SelectionFollowsDeletionsAndScrollButtonsShowWhenNeeded) {
    // Deleting item 0 shifts the selected item 2 down to 1; deleting the selected item clears the
    // selection.
    list.SelectItem(2);
    list.DeleteItem(0);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    list.DeleteItem(1);
    EXPECT_EQ(list.GetSelectedItem(), -1);
    // For out-of-range indices SelectItem returns -1 and DeleteItem fails.
    EXPECT_EQ(list.SelectItem(7), -1);
    EXPECT_FALSE(list.DeleteItem(9));
    // Shorter than the items: the bottom button shows; scrolled, the top one too.
    list.MoveWindow(0, 0, 100, 80);
    // At 80 pixels high the four items overflow, so the bottom button appears: 16 pixels wide
    // against the right edge, its bottom 2 pixels above the list's.
    RECT bottom = list.GetBottomScrollButtonRect();
    EXPECT_EQ(bottom.right, 100);
    EXPECT_EQ(bottom.bottom, 78);
    EXPECT_EQ(bottom.right - bottom.left, 16);
    RECT top = list.GetTopScrollButtonRect();
    EXPECT_TRUE(IsRectEmpty(&top));
    // ScrollStep(FALSE) moves the offset to a positive y, and the top button then appears.
    list.ScrollStep(FALSE);
    top = list.GetTopScrollButtonRect();
    EXPECT_FALSE(IsRectEmpty(&top));
    EXPECT_GT(list.GetScrollOffset().y, 0);
}

TEST_F(SHBListTest, ADragStartsAtNinePixelsAndMovesTheItemOnce) {
    POINT p = Centre(0);
    ClientToScreen(list.GetSafeHwnd(), &p);
    // The press lands on item 0's icon. The test expects a move of (5, 3), 8 pixels, to start no
    // drag, while (5, 4), 9 pixels, does start one.
    PostMouseInput(WM_LBUTTONDOWN, p, MK_LBUTTON);
    PostMouseInput(WM_MOUSEMOVE, POINT{p.x + 5, p.y + 3}, MK_LBUTTON);
    Pump();
    EXPECT_EQ(std::count(g_listCodes.begin(), g_listCodes.end(), (UINT)SHBN_BEGINDRAGITEM), 0) << "8 pixels";
    POINT target = Centre(3);
    ClientToScreen(list.GetSafeHwnd(), &target);
    ModalSteps steps;
    // The steps run in turn: an idle step, a move onto item 3's icon, a 1-pixel move, and the
    // release there.
    steps.Start({[](HWND) {}, [&](HWND) { PostMouseInput(WM_MOUSEMOVE, target, MK_LBUTTON); },
                 [&](HWND) { PostMouseInput(WM_MOUSEMOVE, POINT{target.x, target.y + 1}, MK_LBUTTON); },
                 [&](HWND) { PostMouseInput(WM_LBUTTONUP, POINT{target.x, target.y + 1}, 0); }});
    // This 9-pixel move starts the drag.
    PostMouseInput(WM_MOUSEMOVE, POINT{p.x + 5, p.y + 4}, MK_LBUTTON);
    // Each round advances the steps' clock by 10 and pumps, stopping once item 0's text changes or
    // after 20 rounds.
    for (int i = 0; i < 20 && list.GetItemText(0, 0) == "Item 0"; ++i) {
        steps.Clock().Advance(10);
        Pump();
    }
    EXPECT_EQ(std::count(g_listCodes.begin(), g_listCodes.end(), (UINT)SHBN_BEGINDRAGITEM), 1);
    ASSERT_EQ(list.GetItemCount(), 4);
    std::vector<CString> texts;
    for (int i = 0; i < 4; ++i)
        texts.push_back(list.GetItemText(i, 0));
    // Item 0 dropped on item 3 goes in before it, at index 2 once it has been removed, giving 1,
    // 2, 0, 3.
    EXPECT_EQ(texts, (std::vector<CString>{"Item 1", "Item 2", "Item 0", "Item 3"}));
    EXPECT_EQ(list.GetItemData(2), 100u) << "the same list keeps the item data";
    EXPECT_EQ(list.GetInsertPosition(), -1);
}

TEST_F(SHBListTest, DropsAreReadWithinTheirBlock) {
    CLIPFORMAT format = (CLIPFORMAT)RegisterClipboardFormat(SHB_ITEM_FORMAT);
    // Drives a drop directly: a DRAGENTER and a DROP message each carry an action record, and the
    // drop's result field is returned.
    auto drop = [&](const std::vector<BYTE>& bytes, POINT at) {
        COleDataSource source;
        source.CacheGlobalData(format, Block(bytes));
        COleDataObject data;
        data.Attach(&source);
        SHBDROPTARGETACTION action{&list, &data, 0, at, DROPEFFECT_NONE, DROPEFFECT_NONE, 0};
        list.SendMessage(SHBDTM_DRAGENTER, 0, (LPARAM)&action);
        SHBDROPTARGETACTION dropped{&list, &data, 0, at, DROPEFFECT_MOVE, DROPEFFECT_NONE, 0};
        list.SendMessage(SHBDTM_DROP, 0, (LPARAM)&dropped);
        return dropped.result;
    };
    // Appends a DWORD in native byte order.
    auto u32 = [](std::vector<BYTE>& out, DWORD v) { out.insert(out.end(), (BYTE*)&v, (BYTE*)&v + 4); };
    // "New" with its terminator, then three DWORDs: 16 bytes in all.
    std::vector<BYTE> good{'N', 'e', 'w', 0};
    u32(good, 7);
    u32(good, 0);
    u32(good, 0);
    RECT last = ItemRect(3, (UINT)-1);
    // Dropped 3 pixels below the last item, so the new item is appended at index 4.
    EXPECT_TRUE(drop(good, POINT{50, last.bottom + 3}));
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItemText(4, 0), "New") << "below the last item: at the end";
    EXPECT_EQ(list.GetItemData(4), 0u) << "item data only within one list";

    std::vector<BYTE> oversized{'B', 'a', 'd', 0};
    u32(oversized, 7);
    u32(oversized, 1);
    u32(oversized, 0);
    u32(oversized, 0);
    // The block is 24 bytes, so this length runs past its end; the test expects the drop to be
    // refused.
    u32(oversized, 0x7FFFFFF);  // more image bytes than the block holds
    EXPECT_FALSE(drop(oversized, POINT{50, 5}));
    // Two bytes with no terminator cannot hold even the name, so this drop is refused too.
    std::vector<BYTE> unterminated{'X', 'Y'};
    EXPECT_FALSE(drop(unterminated, POINT{50, 5}));
    // Neither bad block added an item.
    EXPECT_EQ(list.GetItemCount(), 5);
}

TEST_F(SHBListTest, InsertMarkIsWhiteOnADarkBackground) {
    list.SendMessage(LVM_SETBKCOLOR, 0, RGB(20, 20, 20));
    CLIPFORMAT format = (CLIPFORMAT)RegisterClipboardFormat(SHB_ITEM_FORMAT);
    COleDataSource source;
    // A 14-byte block: "x" with its terminator, then 12 zero bytes.
    source.CacheGlobalData(format, Block({'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    COleDataObject data;
    data.Attach(&source);
    POINT onItem2 = Centre(2);
    SHBDROPTARGETACTION action{&list, &data, 0, onItem2, DROPEFFECT_NONE, DROPEFFECT_NONE, 0};
    list.SendMessage(SHBDTM_DRAGENTER, 0, (LPARAM)&action);
    // Over item 2's centre the drag is accepted as a move, with the insert position at 2.
    EXPECT_EQ(action.result, (DWORD)DROPEFFECT_MOVE);
    EXPECT_EQ(list.GetInsertPosition(), 2);
    RedrawWindow(owner.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    RECT item2 = ItemRect(2, (UINT)-1);
    // Items are 6 pixels apart, so item2.top - 3 is the middle of the gap above item 2, where the
    // mark is drawn; 2 pixels higher is still background.
    int middle = item2.top - 3;
    PixelProbe px(owner.GetSafeHwnd());
    EXPECT_EQ(px.At(50, middle), RGB(255, 255, 255));
    EXPECT_EQ(px.At(50, middle - 2), RGB(20, 20, 20));
    // Leaving clears the insert position.
    list.SendMessage(SHBDTM_DRAGLEAVE, 0, (LPARAM)&action);
    EXPECT_EQ(list.GetInsertPosition(), -1);
}

TEST_F(SHBListTest, LabelEditingSetsTheTextUnlessRefused) {
    // Editing is refused until LVS_EDITLABELS is set.
    EXPECT_FALSE(list.EditLabel(1)) << "no editing without the style";
    list.ModifyStyle(0, LVS_EDITLABELS);
    ASSERT_TRUE(list.EditLabel(1));
    list.GetEditControl()->SetWindowText("Renamed");
    // Return commits the typed text, and afterwards no item is being edited.
    SimulateKey(VK_RETURN);
    Pump(true);
    EXPECT_EQ(list.GetItemText(1, 0), "Renamed");
    EXPECT_EQ(list.GetEditedItem(), -1);
    ASSERT_TRUE(list.EditLabel(1));
    list.GetEditControl()->SetWindowText("Cancelled");
    // Escape discards the edit, so the earlier name stays.
    SimulateKey(VK_ESCAPE);
    Pump(true);
    EXPECT_EQ(list.GetItemText(1, 0), "Renamed");
}

// The gallery: a bar with three groups, the expanded one in large icons with a hot item, per look.
class ShortcutBarGallery : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // System colours are fixed so the pixel checks do not depend on the machine's theme;
        // TearDown restores them after resetting the app.
        SetSysColorForTest(COLOR_WINDOW, RGB(255, 255, 255));
        SetSysColorForTest(COLOR_BTNFACE, RGB(212, 208, 200));
        SetSysColorForTest(COLOR_BTNSHADOW, RGB(128, 128, 128));
        SetSysColorForTest(COLOR_HIGHLIGHT, RGB(10, 36, 106));
        app = std::make_unique<COXSkinnedApp>();
        // The skinned app switches to the look named by the test parameter.
        ASSERT_TRUE(app->SetCurrentSkin(GetParam()));
        RegisterTestWindowClass("SHBGallery", ListOwnerProc, COLOR_BTNFACE);
        ASSERT_TRUE(owner.CreateEx(0, "SHBGallery", "gallery", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr,
                                   nullptr));
        images = SquareImages(32, 2, RGB(0, 0, 255));
        small = SquareImages(16, 2, RGB(0, 128, 0));
    }
    void TearDown() override {
        owner.DestroyWindow();
        Pump();
        ImageList_Destroy(images);
        ImageList_Destroy(small);
        app.reset();
        ResetSysColors();
    }
    void Fill(COXShortcutBar& bar, int view) {
        // Of the three groups only the first two get image lists, the view and two items; the
        // first is expanded with item 0 hot.
        HSHBGROUP a = bar.InsertGroup("Pages", -2), b = bar.InsertGroup("Tools", -2);
        bar.InsertGroup("More", -2);
        for (HSHBGROUP g : {a, b}) {
            bar.SetGroupImageList(g, images, LVSIL_NORMAL);
            bar.SetGroupImageList(g, small, LVSIL_SMALL);
            bar.SetGroupView(g, view);
            bar.InsertGroupItem(g, LVIF_TEXT | LVIF_IMAGE, 0, "General", 0, 0, 0, 0);
            bar.InsertGroupItem(g, LVIF_TEXT | LVIF_IMAGE, 1, "Colours", 0, 0, 1, 0);
        }
        bar.ExpandGroup(a);
        bar.GetGroupListCtrl(a)->SetHotItem(0);
    }
    CWnd owner;
    std::unique_ptr<COXSkinnedApp> app;
    HIMAGELIST images = nullptr, small = nullptr;
};

TEST_P(ShortcutBarGallery, HeadersListsAndHotItemsInTheLooksColours) {
    std::string look = GetParam();
    COXShortcutBar large, smallBar;
    ASSERT_TRUE(large.Create(&owner, RECT{0, 0, 200, 300}, SHBS_EDITHEADERS | SHBS_EDITITEMS, 1));
    // The second bar, drawn with small icons, sits 210 pixels to the right of the first.
    ASSERT_TRUE(smallBar.Create(&owner, RECT{210, 0, 410, 300}, SHBS_EDITHEADERS | SHBS_EDITITEMS, 2));
    Fill(large, SHB_LARGEICON);
    Fill(smallBar, SHB_SMALLICON);
    // A header and an item being renamed in the second bar.
    HSHBGROUP tools = smallBar.FindGroupByText("Tools");
    // The header editor is opened in the second bar so its position can be checked.
    ASSERT_TRUE(smallBar.EditGroupHeader(tools));
    ScreenshotOnFailure shot(owner.GetSafeHwnd());
    RedrawWindow(owner.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    PixelProbe px(owner.GetSafeHwnd());
    HSHBGROUP pages = large.FindGroupByText("Pages"), more = large.FindGroupByText("More");
    RECT header{}, last{};
    large.GetGroupHeaderRect(pages, &header);
    large.GetGroupHeaderRect(more, &last);
    COXSHBListCtrl* list = large.GetGroupListCtrl(pages);
    RECT image{};
    list->GetItemRectangle(0, LVIR_ICON, &image);
    RECT listAt{};
    GetWindowRect(list->GetSafeHwnd(), &listAt);
    // The icon box moves from list client coordinates by the list window's screen position; the
    // owner sits at the screen origin.
    OffsetRect(&image, listAt.left, listAt.top);
    RECT frame = image;
    // The frame is checked one pixel inside the icon box.
    InflateRect(&frame, -1, -1);
    // Each look has its own header height and colours; only the listed pixels are checked.
    if (look == "Classic") {
        EXPECT_EQ(header.bottom - header.top, 18);
        EXPECT_EQ(px.At(header.left, header.top), RGB(255, 255, 255));
        EXPECT_EQ(px.At(header.right - 1, header.bottom - 1), RGB(84, 80, 72));
        EXPECT_EQ(px.At(frame.left, frame.top), RGB(192, 192, 192));
        EXPECT_EQ(px.At(frame.right - 1, frame.bottom - 1), RGB(0, 0, 0));
        EXPECT_EQ(px.At(listAt.left + 2, listAt.bottom - 3), RGB(128, 128, 128));
    } else if (look == "Office XP") {
        EXPECT_EQ(px.At(listAt.left + 2, listAt.bottom - 3), RGB(218, 215, 208));
        EXPECT_EQ(px.At(frame.left, frame.top), RGB(10, 36, 106));
        EXPECT_EQ(px.At(frame.left + 1, frame.top + 1), RGB(181, 189, 210));
    } else {
        EXPECT_EQ(header.bottom - header.top, 32);
        EXPECT_EQ(px.At(last.left + 50, last.bottom - 1), RGB(0, 45, 150));
        EXPECT_EQ(px.At(0, 0), RGB(85, 131, 211));
    }
    // The blue icon stands inside its frame.
    EXPECT_EQ(px.At(image.left + 10, image.top + 10), RGB(0, 0, 255));
    // The header editor stands over the header being renamed.
    RECT edited{}, editor{};
    smallBar.GetGroupHeaderRect(tools, &edited);
    GetWindowRect(smallBar.GetEditControl()->GetSafeHwnd(), &editor);
    EXPECT_EQ(editor.top, edited.top);
    // The header rectangle is in the second bar's coordinates, and that bar was created at x = 210
    // in an owner at the screen origin, so the editor's screen left is 210 greater.
    EXPECT_EQ(editor.left, 210 + edited.left);
    // The screenshot file name is the look name with spaces turned into underscores.
    EXPECT_FALSE(WriteScreenshot(owner.GetSafeHwnd(), SpacesToUnderscores("Gallery_ShortcutBar_" + look)).empty());
    smallBar.GetEditControl()->FinishEdit(FALSE);
}

// Test names use the look names with spaces turned into underscores.
INSTANTIATE_TEST_SUITE_P(Looks, ShortcutBarGallery, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const auto& info) { return SpacesToUnderscores(info.param); });

}  // namespace

// LVM_CREATEDRAGIMAGE paints the item, icon and text, into an image of the item's size.
TEST_F(SHBListTest, TheDragImageOfAnItemShowsItsIcon) {
    // The origin starts at -1, -1, so the checks show the call wrote the item's top-left there.
    POINT origin{-1, -1};
    HIMAGELIST image = (HIMAGELIST)list.SendMessage(LVM_CREATEDRAGIMAGE, 1, (LPARAM)&origin);
    ASSERT_NE(image, nullptr);
    const RECT bound = ItemRect(1, LVIR_BOUNDS), icon = ItemRect(1, LVIR_ICON);
    EXPECT_EQ(origin.x, bound.left);
    EXPECT_EQ(origin.y, bound.top);
    int w = 0, h = 0;
    ImageList_GetIconSize(image, &w, &h);
    EXPECT_EQ(w, bound.right - bound.left);
    EXPECT_EQ(h, bound.bottom - bound.top);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ImageList_Draw(image, 0, dc, 0, 0, ILD_NORMAL);
    // Icon centre in the image's own coordinates, whose origin is the top-left of the item bounds.
    const int cx = (icon.left + icon.right) / 2 - bound.left, cy = (icon.top + icon.bottom) / 2 - bound.top;
    EXPECT_EQ(GetPixel(dc, cx, cy), RGB(0, 0, 255)) << "the icon's middle";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ImageList_Destroy(image);
    // Item 9 does not exist, so no image is returned.
    EXPECT_EQ(list.SendMessage(LVM_CREATEDRAGIMAGE, 9, 0), 0) << "no such item";
}

namespace {
// A list whose own map takes the paint and the right button first, and passes them on.
class MappedList : public COXSHBListCtrl {
public:
    int paints = 0, rightUps = 0;
    LRESULT OnPaintSeen(WPARAM wParam, LPARAM lParam) {
        ++paints;
        // Counts, then passes on to the list's own paint handling, so the list still draws.
        return COXSHBListCtrl::OnPaintMessage(wParam, lParam);
    }
    LRESULT OnRButtonUpSeen(WPARAM, LPARAM) {
        ++rightUps;
        // Counts and returns 0 without passing the message on.
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MappedList, COXSHBListCtrl)
ON_MESSAGE(WM_PAINT, OnPaintSeen)
ON_MESSAGE(WM_RBUTTONUP, OnRButtonUpSeen)
END_MESSAGE_MAP()
}  // namespace

// Window messages reach a derived class's message map before the list's own handling.
TEST_F(SHBListTest, ADerivedClassesMapSeesTheWindowMessagesFirst) {
    MappedList mapped;
    // Placed beside the fixture's list, at x = 120 in the same owner.
    ASSERT_TRUE(mapped.Create(WS_CHILD | WS_VISIBLE | LVS_NOSCROLL, RECT{120, 0, 220, 300}, &owner, 6));
    mapped.InsertItem(LVIF_TEXT, 0, "One", 0, 0, 0, 0);
    ::RedrawWindow(mapped.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_GT(mapped.paints, 0);
    // Sent directly, so exactly one call is counted.
    mapped.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(mapped.rightUps, 1);
    EXPECT_EQ(mapped.GetItemCount(), 1) << "the list's own messages still answer";
    mapped.DestroyWindow();
}
