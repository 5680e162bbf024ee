/*
 * Installs a resource module that serves a 48 by 15 test image under id 700 and four bytes that
 * are no image under 702, then checks how icons, cursors, image lists and extracted icons are
 * resolved through it. SetUp adds the module and TearDown removes it, so every lookup in a test
 * goes through the module only while that test runs. Ids the module does not know test the
 * fallbacks: the application icon for LoadIcon, and a null result for image lists and extraction.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/user/Controls.h"
#include "platform/user/ImageList.h"
#include "platform/user/Resources.h"
#include "platform/base/Process.h"
#include "platform/user/Shell.h"
#include "platform/user/User.h"

// The PNG's bytes and size are linked into the test program from elsewhere; Find serves them under
// id 700.
extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

namespace {
// toolbar3.png: 48 x 15, light grey with a red, a green and a blue square.
const unsigned char kNotAnImage[] = {1, 2, 3, 4};
// Bitmaps and icons share one lookup. Cursor 701 is served by the image stored under 700, and any
// other cursor id gets nullptr. IconIds gives 702 before 700, and the program-file test expects
// them extracted in ascending order.
class ImageModule : public ResourceModule {
public:
    const BitmapResource* FindBitmap(UINT id) const override { return Find(id); }
    const BitmapResource* FindIcon(UINT id) const override { return Find(id); }
    std::vector<UINT> IconIds() const override { return {702, 700}; }
    const BitmapResource* FindCursor(UINT id) const override { return id == 701 ? Find(700) : nullptr; }

private:
    // The records are function-local statics, so the pointers handed out stay valid for as long as
    // the program runs.
    static const BitmapResource* Find(UINT id) {
        static const BitmapResource image{700, test_toolbar3_png, test_toolbar3_png_size};
        static const BitmapResource broken{702, kNotAnImage, sizeof kNotAnImage};
        return id == 700 ? &image : id == 702 ? &broken : nullptr;
    }
};

class ResourceImagesTest : public ::testing::Test {
protected:
    void SetUp() override { AddResourceModule(&module); }
    void TearDown() override { RemoveResourceModule(&module); }
    ImageModule module;
};
}  // namespace

TEST_F(ResourceImagesTest, IconsAndCursorsLoadByIdOnceAndUnknownIdsFallBack) {
    // The same handle from a second call shows that a loaded icon is kept and shared, not decoded
    // again.
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(700));
    ASSERT_TRUE(icon);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(700)), icon);
    cairo_surface_t* s = user::IconSurface(icon);
    ASSERT_TRUE(s);
    EXPECT_EQ(cairo_image_surface_get_width(s), 48);
    EXPECT_EQ(cairo_image_surface_get_height(s), 15);
    // A damaged image and an unknown id show the application icon.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(702)), LoadIcon(nullptr, IDI_APPLICATION));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(703)), LoadIcon(nullptr, IDI_APPLICATION));

    HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(701));
    ASSERT_TRUE(cursor);
    // Differing from the arrow shows the cursor came from the image and not from a fallback.
    EXPECT_NE(cursor, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(701)), cursor);
}

TEST_F(ResourceImagesTest, ClassCursorIsShownOverTheClientArea) {
    HCURSOR cursor = LoadCursor(nullptr, MAKEINTRESOURCE(701));
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hCursor = cursor;
    wc.lpszClassName = "ResourceImagesCursor";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "ResourceImagesCursor", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // Clearing the cursor first means that whatever GetCursor returns afterwards was set by the
    // WM_SETCURSOR handling below.
    SetCursor(nullptr);
    // Outside the client area the class cursor gives way to the arrow.
    EXPECT_TRUE(SendMessage(w, WM_SETCURSOR, (WPARAM)w, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_TRUE(SendMessage(w, WM_SETCURSOR, (WPARAM)w, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), cursor);
    DestroyWindow(w);
}

// The strip is 48 wide and each image 16 wide, so the list holds 48 / 16 = 3 images of 16 by 15.
// Image 1 is drawn over a blue field. Masked by the strip's grey, given explicitly or by
// CLR_DEFAULT, the corner lets the blue through; with CLR_NONE the grey stays opaque.
TEST_F(ResourceImagesTest, ImageListFromABitmapStripWithAMaskColour) {
    struct Case {
        COLORREF mask;
        COLORREF cornerOnBlue;  // pixel (0,0) of image 0 drawn on blue
    } cases[] = {
        {RGB(192, 192, 192), RGB(0, 0, 255)},
        {CLR_DEFAULT, RGB(0, 0, 255)},
        {CLR_NONE, RGB(192, 192, 192)},
    };
    for (const Case& c : cases) {
        HIMAGELIST list = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(700), 16, 1, c.mask);
        ASSERT_TRUE(list);
        EXPECT_EQ(ImageList_GetImageCount(list), 3);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        EXPECT_EQ(cx, 16);
        EXPECT_EQ(cy, 15);
        HDC screen = GetDC(nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 16, 15);
        HGDIOBJ old = SelectObject(mem, target);
        RECT all{0, 0, 16, 15};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(mem, &all, blue);
        ImageList_Draw(list, 1, mem, 0, 0, ILD_TRANSPARENT);
        // The target is deselected before its surface is read, so the image list's drawing into it
        // is complete.
        SelectObject(mem, old);
        cairo_surface_t* pixels = GetBitmapSurface(target);
        EXPECT_EQ(GetSurfacePixel(pixels, 0, 0), c.cornerOnBlue);
        // Inside the drawn image's square the strip's own green shows, whatever the mask.
        EXPECT_EQ(GetSurfacePixel(pixels, 4, 7), RGB(0, 160, 0));
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
        DeleteObject(target);
        DeleteObject(blue);
        ImageList_Destroy(list);
    }
    // Unlike LoadIcon there is no fallback here: an unknown id and an undecodable image both give
    // no list.
    EXPECT_EQ(ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(703), 16, 1, CLR_DEFAULT), nullptr);
    EXPECT_EQ(ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(702), 16, 1, CLR_DEFAULT), nullptr);
}

TEST_F(ResourceImagesTest, TheProgramFilesIconsAreItsIconResourcesInTheOrderOfTheirIds) {
    // One byte more than the length passed, so the zero-filled buffer always keeps a terminating
    // zero.
    char path[261] = {};
    ASSERT_GT(GetModuleFileName(nullptr, path, 260), 0u);
    // An index of -1 asks only for the count; the damaged 702 is counted too, so the count is 2.
    EXPECT_EQ(ExtractIconEx(path, -1, nullptr, nullptr, 0), 2u);
    // 700 first; each extracted icon is the caller's own, not the shared loaded one.
    HICON large = nullptr, small = nullptr;
    ASSERT_EQ(ExtractIconEx(path, 0, &large, &small, 1), 1u);
    ASSERT_TRUE(large && small);
    EXPECT_NE(large, LoadIcon(nullptr, MAKEINTRESOURCE(700)));
    cairo_surface_t* s = user::IconSurface(large);
    ASSERT_TRUE(s);
    EXPECT_EQ(cairo_image_surface_get_width(s), 48);
    DestroyIcon(large);
    DestroyIcon(small);
    // 702 is damaged: counted, but no icon comes of it; past the end nothing.
    HICON none = nullptr;
    EXPECT_EQ(ExtractIconEx(path, 1, &none, nullptr, 1), 0u);
    // Index 1 is the damaged 702 and index 2 lies past the two icons; neither yields an icon.
    EXPECT_EQ(ExtractIconEx(path, 2, &none, nullptr, 1), 0u);
    // The same file by another name.
    EXPECT_EQ(ExtractIconEx("/proc/self/exe", -1, nullptr, nullptr, 0), 2u);
}
