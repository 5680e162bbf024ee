#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <cairo.h>

#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"

namespace {
const COLORREF kBlank = RGB(255, 255, 255);

// A 16x12 24-bit picture whose every pixel tells where it is, stored bottom-up or top-down.
struct DibPicture {
    static constexpr int kWidth = 16, kHeight = 12;
    explicit DibPicture(bool topDown) {
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = topDown ? -kHeight : kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        const int stride = (kWidth * 3 + 3) & ~3;
        bits.assign((size_t)stride * kHeight, 0);
        for (int y = 0; y < kHeight; ++y) {
            const int row = topDown ? y : kHeight - 1 - y;
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &bits[(size_t)row * stride + (size_t)x * 3];
                p[0] = (uint8_t)(10 * x);       // blue
                p[1] = (uint8_t)(20 * y);       // green
                p[2] = (uint8_t)(100 + x + y);  // red
            }
        }
    }
    BITMAPINFO info{};
    std::vector<uint8_t> bits;
};

// A 40x30 white memory bitmap, its pixels read back whole.
struct DibCanvas {
    DibCanvas() {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, 40, 30);
        old = SelectObject(dc, bmp);
        RECT all{0, 0, 40, 30};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    ~DibCanvas() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Device pixels: the origin back at 0, 0 and no clip (pixels outside a clip are not read back).
    std::vector<COLORREF> Pixels() const {
        SetViewportOrgEx(dc, 0, 0, nullptr);
        SelectClipRgn(dc, nullptr);
        std::vector<COLORREF> out;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                out.push_back(GetPixel(dc, x, y));
        return out;
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

// Draws the picture's part (2, 1)-(12, 9) from the bottom at logical (5, 4), the canvas's origin moved by
// `org`; returns what SetDIBitsToDevice did.
int DrawPart(DibCanvas& canvas, const DibPicture& picture, POINT org) {
    SetViewportOrgEx(canvas.dc, org.x, org.y, nullptr);
    return SetDIBitsToDevice(canvas.dc, 5, 4, 10, 8, 2, 1, 0, DibPicture::kHeight, picture.bits.data(), &picture.info,
                             DIB_RGB_COLORS);
}
}  // namespace

// A clip that lets part of the destination through (or none of it) shows exactly the unclipped drawing's
// pixels there and nothing elsewhere, whichever way the rows are stored and wherever the origin is.
TEST(SetDIBitsToDevice, ClippedDrawShowsTheUnclippedPixelsInsideTheClip) {
    struct Case {
        const char* name;
        RECT clip;  // device pixels
    };
    const Case cases[] = {
        {"whole destination inside", {0, 0, 40, 30}},
        {"left and top cut", {9, 7, 40, 30}},
        {"right and bottom cut", {0, 0, 11, 9}},
        {"a middle strip", {8, 6, 10, 11}},
        {"one pixel", {12, 8, 13, 9}},
        {"beside the destination", {30, 20, 40, 30}},
    };
    for (bool topDown : {false, true}) {
        const DibPicture picture(topDown);
        for (POINT org : {POINT{0, 0}, POINT{3, -2}}) {
            DibCanvas whole;
            const int wholeResult = DrawPart(whole, picture, org);
            ASSERT_GT(wholeResult, 0);
            const std::vector<COLORREF> reference = whole.Pixels();
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.name << (topDown ? ", top-down" : ", bottom-up")
                                                  << ", origin " << org.x << "," << org.y);
                DibCanvas clipped;
                HRGN clip = CreateRectRgn(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
                SelectClipRgn(clipped.dc, clip);
                DeleteObject(clip);
                EXPECT_EQ(DrawPart(clipped, picture, org), wholeResult);
                const std::vector<COLORREF> got = clipped.Pixels();
                int differing = 0;
                for (int y = 0; y < 30; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const POINT p{x, y};
                        const COLORREF want = PtInRect(&c.clip, p) ? reference[(size_t)y * 40 + x] : kBlank;
                        differing += got[(size_t)y * 40 + x] != want;
                    }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

// Large surfaces take the pixels of ones destroyed before them: a new surface, smaller, larger or of
// another width, still holds only its fill colour, whatever the last one held.
TEST(CreateImageSurface, ASurfaceMadeAfterAnotherWentHoldsOnlyItsFill) {
    const struct {
        int width, height;
        COLORREF fill;
    } cases[] = {{640, 480, RGB(255, 0, 0)}, {600, 470, RGB(0, 0, 255)}, {641, 481, RGB(0, 255, 0)},
                 {1280, 200, RGB(9, 8, 7)},  {300, 900, RGB(1, 2, 3)},   {2000, 1500, RGB(4, 5, 6)}};
    for (const auto& c : cases) {
        cairo_surface_t* s = CreateImageSurface(c.width, c.height, c.fill);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(cairo_image_surface_get_width(s), c.width);
        ASSERT_EQ(cairo_image_surface_get_height(s), c.height);
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const uint32_t want = 0xFF000000u | (uint32_t)GetRValue(c.fill) << 16 |
                              (uint32_t)GetGValue(c.fill) << 8 | GetBValue(c.fill);
        size_t wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += reinterpret_cast<const uint32_t*>(data + (size_t)y * stride)[x] != want;
        EXPECT_EQ(wrong, 0u) << c.width << "x" << c.height;
        // What the next surface must not show.
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
}
