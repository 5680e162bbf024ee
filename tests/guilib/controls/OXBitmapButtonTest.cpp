/*
 * Tests for COXBitmapButton, run against real windows. A fixture builds a 240 x 100 popup parent
 * whose window procedure records each drop-down and toggle notification and answers it with a
 * value the test chooses, and a 100 x 30 owner-drawn button at (10, 10) holding one 16-pixel red
 * image. Tests then click, hover, resize or repaint and check the layout rectangles, the state
 * cycle, tooltip tools, or pixels read back from the parent. SetUp fixes the system colours and
 * resets the two globals before each test, and TearDown destroys the button before its parent and
 * frees the image list last. Tests that make windows or resource modules of their own tear them
 * down the same way before returning.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "guilib/controls/OXBitmapButton.h"
#include "platform/user/Resources.h"
#include "tests/support/Gui.h"

namespace {

// Every OXBBN_DROPDOWN or OXBBN_TOGGLE code the parent receives, in arrival order. A vetoed
// notification is still recorded here.
std::vector<UINT> g_buttonCodes;
// The parent's answer to those notifications. The toggle test sets 1 and then sees neither
// OnToggle nor OnDropDown run, so a nonzero answer works as a veto.
LRESULT g_buttonAnswer = 0;

// Only the two button codes are intercepted. Any other WM_NOTIFY, and every other message, goes to
// DefWindowProc.
LRESULT ButtonParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        UINT code = reinterpret_cast<NMHDR*>(lp)->code;
        if (code == OXBBN_DROPDOWN || code == OXBBN_TOGGLE) {
            g_buttonCodes.push_back(code);
            return g_buttonAnswer;
        }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// A button that counts the default steps its parent may veto.
class CountingButton : public COXBitmapButton {
public:
    // Bumped by the overrides, so a test can tell whether the button's default step ran after its
    // parent answered.
    int dropDowns = 0, toggles = 0;
    void OnDropDown() override { ++dropDowns; }
    void OnToggle() override { ++toggles; }
    using COXBitmapButton::CalcTextSize;
};

// Every pixel is the value the gallery tests read back as RGB(255, 0, 0). The bitmap is deleted
// right after it is added, so the list must keep the image itself. The caller owns the list and
// must destroy it.
HIMAGELIST RedSquares(int size) {
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, 1, 1);
    std::vector<DWORD> pixels((size_t)size * size, 0xFFFF0000u);
    HBITMAP bitmap = CreateBitmap(size, size, 1, 32, pixels.data());
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
    return list;
}

// A 240 x 100 parent at the screen's origin with a 100 x 30 button at (10, 10).
class BitmapButtonTest : public ::testing::Test {
protected:
    // The colours are set before the parent class is registered with COLOR_BTNFACE as its
    // background, so pixel checks see a known face and highlight. The caption's text after the
    // newline becomes the tooltip text, as the first test checks.
    void SetUp() override {
        g_buttonCodes.clear();
        g_buttonAnswer = 0;
        SetSysColorForTest(COLOR_BTNFACE, RGB(212, 208, 200));
        SetSysColorForTest(COLOR_BTNHIGHLIGHT, RGB(255, 255, 255));
        RegisterTestWindowClass("BitmapButtonParent", ButtonParentProc, COLOR_BTNFACE);
        ASSERT_TRUE(parent.CreateEx(0, "BitmapButtonParent", "buttons", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100,
                                    nullptr, nullptr));
        ASSERT_TRUE(button.Create("Save\nSave the file", WS_CHILD | WS_VISIBLE | BS_CENTER | BS_VCENTER,
                                  RECT{10, 10, 110, 40}, &parent, 21));
        images = RedSquares(16);
        button.SetImageList(images);
    }
    // Pump runs the pending destroy messages before the image list goes, so no paint can reach a
    // freed list. ResetSysColors undoes SetUp's colours.
    void TearDown() override {
        button.DestroyWindow();
        parent.DestroyWindow();
        Pump();
        ImageList_Destroy(images);
        ResetSysColors();
    }
    CWnd parent;
    CountingButton button;
    HIMAGELIST images = nullptr;
};

// In a 30-high rect the 16-pixel image sits at top 7 = (30 - 16) / 2 and left 5. The text starts 5
// pixels past the image's right edge of 21, at 26. The fitted size adds 33 to the text width and
// never drops below a height of 26.
TEST_F(BitmapButtonTest, LaysOutImageBesideTextAndFitsThem) {
    EXPECT_EQ(button.GetText(), "Save");
    EXPECT_EQ(button.GetToolTipText(), "Save the file");
    EXPECT_EQ(GetWindowLongPtr(button.GetSafeHwnd(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    RECT image{}, text{};
    button.CalcLayoutRects(0, RECT{0, 0, 100, 30}, image, text);
    EXPECT_EQ(image.left, 5);
    EXPECT_EQ(image.top, 7);
    EXPECT_EQ(image.right, 21);
    EXPECT_EQ(image.bottom, 23);
    EXPECT_EQ(text.left, 26);
    SIZE t = button.CalcTextSize(TRUE, SIZE{16, 16});
    SIZE fit = button.GetFitButtonSize();
    EXPECT_EQ(fit.cx, 33 + t.cx);
    EXPECT_EQ(fit.cy, std::max(26, (int)t.cy + 12));
    // Pressed, the image and text move by two pixels.
    button.CalcLayoutRects(ODS_SELECTED, RECT{0, 0, 100, 30}, image, text);
    EXPECT_EQ(image.left, 7);
    EXPECT_EQ(image.top, 9);
    // A drop-down button without its arrow has no arrow area.
    button.SetStyleEx(OXBB_EX_DROPDOWN | OXBB_EX_DROPDOWNNOARROW, FALSE);
    EXPECT_FALSE(button.HasDropDownArrow());
    EXPECT_EQ(button.GetDropDownArrowSize().cx, 0);
    button.SetStyleEx(OXBB_EX_DROPDOWN, FALSE);
    // With its arrow, the arrow area is the arrow width plus 2, and the fitted width grows by
    // exactly that much.
    EXPECT_EQ(button.GetDropDownArrowSize().cx, button.GetDropDownArrowWidth() + 2);
    EXPECT_EQ(button.GetFitButtonSize().cx, fit.cx + button.GetDropDownArrowWidth() + 2);
    // SizeToContent applies that fitted width but keeps the button's left edge at 10.
    button.SizeToContent();
    RECT window{};
    GetWindowRect(button.GetSafeHwnd(), &window);
    EXPECT_EQ(window.right - window.left, fit.cx + button.GetDropDownArrowWidth() + 2);
    EXPECT_EQ(window.left, 10);
}

// Three clicks cycle the state through checked, indeterminate and unchecked. Each click sends
// OXBBN_TOGGLE and then runs OnToggle, so the count reaches 3.
TEST_F(BitmapButtonTest, ThreeStateToggleCyclesAndTheParentCanVeto) {
    button.SetStyleEx(OXBB_EX_TOGGLE | OXBB_EX_TOGGLE3STATE, FALSE);
    std::vector<DWORD> states;
    for (int i = 0; i < 3; ++i) {
        ClickCentre(button.GetSafeHwnd());
        Pump();
        states.push_back(button.GetStateEx());
    }
    EXPECT_EQ(states, (std::vector<DWORD>{OXBB_STATE_CHECKED, OXBB_STATE_INDETERMINATE, 0}));
    EXPECT_EQ(button.toggles, 3);
    g_buttonAnswer = 1;
    ClickCentre(button.GetSafeHwnd());
    Pump();
    EXPECT_EQ(button.toggles, 3) << "32871 vetoed";
    // Setting only the drop-down style replaces the toggle style, so the codes list ends with four
    // toggles followed by two drop-downs.
    button.SetStyleEx(OXBB_EX_DROPDOWN, FALSE);
    ClickCentre(button.GetSafeHwnd());
    Pump();
    EXPECT_EQ(button.dropDowns, 0) << "32870 vetoed";
    g_buttonAnswer = 0;
    ClickCentre(button.GetSafeHwnd());
    Pump();
    EXPECT_EQ(button.dropDowns, 1);
    EXPECT_EQ(g_buttonCodes,
              (std::vector<UINT>{OXBBN_TOGGLE, OXBBN_TOGGLE, OXBBN_TOGGLE, OXBBN_TOGGLE, OXBBN_DROPDOWN, OXBBN_DROPDOWN}));
    // Disabled by its own state: clicks do nothing.
    button.SetOwnEnabledState(TRUE);
    EXPECT_TRUE(button.EnableWindow(FALSE));
    EXPECT_FALSE(button.IsWindowEnabled());
    // With the button disabled, a click reaches neither the parent nor OnDropDown, so both the
    // codes and the count stay as they were.
    ClickCentre(button.GetSafeHwnd());
    Pump();
    EXPECT_EQ(button.dropDowns, 1);
}

// A tool exists only while the caption has a second line. Setting text without one removes the
// tool, and turning the tooltip off destroys its window.
TEST_F(BitmapButtonTest, ToolTipFollowsTheSecondLine) {
    ASSERT_TRUE(button.EnableToolTip(TRUE));
    EXPECT_EQ(button.GetToolTip()->GetToolCount(), 1);
    button.SetWindowText("Open");
    EXPECT_EQ(button.GetToolTip()->GetToolCount(), 0);
    button.SetWindowText("Open\nOpen a file");
    EXPECT_EQ(button.GetToolTip()->GetToolCount(), 1);
    button.EnableToolTip(FALSE);
    EXPECT_EQ(button.GetToolTip()->GetSafeHwnd(), nullptr);
}

// The tool is found under id 1000. Its rectangle tracks the resize to 150 x 44 in the button's own
// coordinates.
TEST_F(BitmapButtonTest, TheToolTipsToolFollowsTheButtonsSize) {
    ASSERT_TRUE(button.EnableToolTip(TRUE));
    button.SetWindowPos(nullptr, 0, 0, 150, 44, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(button.GetToolTip()->GetToolCount(), 1);
    COXToolTipInfo* tool = button.GetToolTip()->FindToolInfo(&button, 1000);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->rectTool.right, 150);
    EXPECT_EQ(tool->rectTool.bottom, 44);
}

// The style is changed directly, without a message. With no image size, the caption wraps into a
// block at least as wide as it is high and narrower than 2.6 times its height plus 20.
TEST_F(BitmapButtonTest, MultilineCaptionsWrapToAModerateBlock) {
    LONG_PTR style = GetWindowLongPtr(button.GetSafeHwnd(), GWL_STYLE);
    SetWindowLongPtr(button.GetSafeHwnd(), GWL_STYLE, style | BS_MULTILINE);
    button.SetWindowText("A rather long caption for a small button that wraps");
    SIZE block = button.CalcTextSize(TRUE, SIZE{0, 0});
    EXPECT_GT(block.cy, 0);
    EXPECT_LT(block.cx, 2.6 * block.cy + 20);
    EXPECT_GE(block.cx, block.cy);
}

// Coordinates are the parent's. The image's centre is the button origin plus (5, 7) plus half of
// 16. A checked button draws it one pixel further down and right, and the caption is searched from
// the text's left edge at 26.
TEST_F(BitmapButtonTest, GalleryShowsTheButtonRaisedAndChecked) {
    COXBitmapButton checked;
    ASSERT_TRUE(checked.Create("Bold", WS_CHILD | WS_VISIBLE | BS_CENTER | BS_VCENTER, RECT{120, 10, 220, 40}, &parent,
                               22));
    checked.SetImageList(images);
    checked.SetStyleEx(OXBB_EX_TOGGLE, FALSE);
    checked.SetStateEx(OXBB_STATE_CHECKED, FALSE);
    ScreenshotOnFailure shot(parent.GetSafeHwnd());
    RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    PixelProbe px(parent.GetSafeHwnd());
    EXPECT_EQ(px.At(10 + 5 + 8, 10 + 7 + 8), RGB(255, 0, 0)) << "the image at (5,7)";
    EXPECT_EQ(px.At(10, 10), RGB(255, 255, 255)) << "a raised frame: white outside";
    EXPECT_EQ(px.At(120 + 5 + 8 + 1, 10 + 7 + 8 + 1), RGB(255, 0, 0)) << "checked: one pixel further";
    EXPECT_EQ(px.At(120, 10) == RGB(255, 255, 255), false) << "a checked frame is sunken";
    EXPECT_TRUE(px.Any(RECT{10 + 26, 15, 10 + 90, 35}, [](COLORREF c) { return PixelProbe::Dark(c); }))
        << "the caption";
    // Only a non-empty result is required of the written screenshot.
    EXPECT_FALSE(WriteScreenshot(parent.GetSafeHwnd(), "Gallery_BitmapButton").empty());
}

TEST_F(BitmapButtonTest, TheCaptionIsDrawnWholeInTheFontTheParentGaveTheButton) {
    // A large font of the parent's: measured and drawn in it, the caption is as wide and high as the font
    // makes it (drawn in another font it came out small, or clipped to the measured width).
    LOGFONT lf{};
    lf.lfHeight = -27;
    lf.lfWeight = FW_BOLD;
    strcpy(lf.lfFaceName, "MS Sans Serif");
    CFont large;
    ASSERT_TRUE(large.CreateFontIndirect(&lf));
    COXBitmapButton caption;
    ASSERT_TRUE(caption.Create("Modify", WS_CHILD | WS_VISIBLE | BS_CENTER | BS_VCENTER, RECT{10, 45, 230, 95},
                               &parent, 23));
    caption.SendMessage(WM_SETFONT, (WPARAM)large.GetSafeHandle(), FALSE);
    ScreenshotOnFailure shot(parent.GetSafeHwnd());
    RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();

    // Measures "Modify" in the large font on the parent's DC, as the reference the drawn caption
    // must match.
    HDC dc = GetDC(parent.GetSafeHwnd());
    HGDIOBJ old = SelectObject(dc, large.GetSafeHandle());
    SIZE extent{};
    GetTextExtentPoint32(dc, "Modify", 6, &extent);
    SelectObject(dc, old);
    ReleaseDC(parent.GetSafeHwnd(), dc);

    PixelProbe px(parent.GetSafeHwnd());
    int left = 1000, right = -1, top = 1000, bottom = -1;
    // Scans inside the button, inset by 2 pixels, for the bounding box of dark pixels. A width
    // between 85% of the measured extent and the extent plus 2 shows the caption is neither too
    // small nor clipped.
    for (int y = 47; y < 93; ++y)
        for (int x = 12; x < 228; ++x)
            if (PixelProbe::Dark(px.At(x, y), 96)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no caption drawn";
    EXPECT_GE(right - left + 1, extent.cx * 85 / 100);
    EXPECT_LE(right - left + 1, extent.cx + 2);
    EXPECT_GE(bottom - top + 1, 16) << "the letters as high as the large font's";
    caption.DestroyWindow();
}

}  // namespace

namespace {
// A parent green on its left half and blue on its right.
LRESULT TwoColourParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Fills each half of the client area using ExtTextOut with ETO_OPAQUE and no text. Returning 1
    // reports the background as erased.
    if (msg == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(hwnd, &r);
        HDC dc = (HDC)wp;
        RECT left{0, 0, r.right / 2, r.bottom}, right{r.right / 2, 0, r.right, r.bottom};
        SetBkColor(dc, RGB(0, 160, 0));
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &left, nullptr, 0, nullptr);
        SetBkColor(dc, RGB(0, 0, 200));
        ExtTextOut(dc, 0, 0, ETO_OPAQUE, &right, nullptr, 0, nullptr);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}
}  // namespace

// A transparent button shows what its parent paints behind it, around its image, and again after it moves
// over another part of the parent.
TEST(BitmapButtonTransparent, ShowsTheParentBehindItAndAfterAMove) {
    RegisterTestWindowClass("TwoColourParent", TwoColourParentProc, COLOR_BTNFACE);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "TwoColourParent", "behind", WS_POPUP | WS_VISIBLE, 0, 0, 240, 100, nullptr, nullptr));
    COXBitmapButton button;
    // Transparency is turned on before Create, so the button's very first paint already shows the
    // parent.
    button.SetTransparent(TRUE);
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_CENTER | BS_VCENTER, RECT{10, 10, 60, 50}, &parent, 21));
    HIMAGELIST images = RedSquares(16);
    button.SetImageList(images);
    ScreenshotOnFailure shot(parent.GetSafeHwnd());
    RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    PixelProbe px(parent.GetSafeHwnd());
    // The 50 x 40 button lies in the green left half, and its centre (35, 30) falls on the centred
    // image.
    EXPECT_EQ(px.At(12, 12), RGB(0, 160, 0)) << "the corner shows the parent";
    EXPECT_EQ(px.At(35, 30), RGB(255, 0, 0)) << "the image";
    // At x 170 the button lies past the parent's midpoint of 120, so its corner must now show
    // blue.
    button.MoveWindow(170, 10, 50, 40, TRUE);
    Pump();
    RedrawWindow(parent.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(px.At(172, 12), RGB(0, 0, 200)) << "after the move the corner shows the parent there";
    EXPECT_EQ(px.At(195, 30), RGB(255, 0, 0));
    button.DestroyWindow();
    parent.DestroyWindow();
    Pump();
    ImageList_Destroy(images);
}

// A 3-frame clip of 12-pixel frames for the animation control.
class BitmapButtonClipModule : public ResourceModule {
public:
    // Only id 960 is served. The clip's data points into this module's own png buffer, so the
    // module must stay registered and alive while the clip is used.
    const BitmapResource* FindBitmap(UINT id) const override { return id == 960 ? &clip : nullptr; }
    std::vector<unsigned char> png;
    BitmapResource clip{960, nullptr, 0};
};

TEST_F(BitmapButtonTest, AnAnimationTakesTheImagesPlaceAndPlaysOnceWhenTheMouseComesOver) {
    // The clip: a 36 x 12 strip written as PNG.
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 36, 12);
    std::vector<unsigned char> png;
    // The callback appends each chunk of PNG bytes to the vector passed as its closure.
    cairo_surface_write_to_png_stream(
        strip,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<unsigned char>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(strip);
    BitmapButtonClipModule module;
    module.png = png;
    // Rebuilt after the copy, so the pointer refers to module.png and not to the local vector.
    module.clip = BitmapResource{960, module.png.data(), module.png.size()};
    AddResourceModule(&module);

    CAnimateCtrl& animation = button.GetAnimateCtrl();
    // Created at 1 x 1 as the button's child. Opening the clip resizes it to the 12-pixel frame.
    ASSERT_TRUE(animation.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 1}, &button, 1));
    ASSERT_TRUE(animation.Open(960u));
    RECT r;
    ::GetWindowRect(animation.m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 12);  // the control takes the frame's size

    // Its size (plus 2) is the image's in the layout, and it stands at the image's top-left + 1.
    RECT imageRect{}, textRect{};
    button.CalcLayoutRects(0, RECT{0, 0, 100, 30}, imageRect, textRect);
    // The image slot is the 12-pixel frame plus 2.
    EXPECT_EQ(imageRect.right - imageRect.left, 14);
    ::RedrawWindow(button.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ::GetWindowRect(animation.m_hWnd, &r);
    ::MapWindowPoints(nullptr, button.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, imageRect.left + 1);

    // Without the track look the hover is still followed: the clip plays once, not again while inside.
    EXPECT_FALSE(button.IsAnimationPlaying());
    // Moving inside makes the button hot and starts the clip. Moving to x 500, outside the button,
    // clears both.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.IsHot());
    EXPECT_TRUE(button.IsAnimationPlaying());
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 5));
    EXPECT_FALSE(button.IsHot());
    EXPECT_FALSE(button.IsAnimationPlaying());
    ::ReleaseCapture();
    animation.DestroyWindow();
    RemoveResourceModule(&module);
}

// For each message: hover to make the button hot, then drop the capture behind the button's back.
// The message must clear the hot state and leave a message with this id posted to the button.
TEST_F(BitmapButtonTest, AHotButtonThatLostTheCaptureTestsTheCursorAgainAfterKeysEnablingAndFocus) {
    button.SetTrackLook(TRUE);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    } cases[] = {{"key up", WM_KEYUP, VK_SHIFT},     {"system key", WM_SYSKEYDOWN, VK_MENU},
                 {"enabling", WM_ENABLE, TRUE},       {"focus", WM_SETFOCUS, 0},
                 {"focus lost", WM_KILLFOCUS, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        ASSERT_TRUE(button.IsHot());
        ::ReleaseCapture();
        button.SendMessage(c.message, c.wParam, 0);
        EXPECT_FALSE(button.IsHot());
        MSG posted;
        // PM_REMOVE takes that posted message off the queue, so the next case starts with none
        // waiting.
        EXPECT_TRUE(::PeekMessage(&posted, button.m_hWnd, 0x8065, 0x8065, PM_REMOVE));
    }
}
