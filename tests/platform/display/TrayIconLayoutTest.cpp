/*
 * Checks the tray helpers, each a free function with no shared state. FitTrayIcon centres the icon
 * in its window and keeps its proportions, scaling it down but never up. PlaceTrayTip puts the tip
 * below the pointer, keeping it inside the screen. RenderTrayTip draws the tip text onto a cairo
 * surface with a frame and the info background, and the caller owns that surface.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/TrayIconLayout.h"
#include "platform/gdi/Gdi.h"

namespace {
TEST(TrayIconLayoutTest, TheIconFitsItsWindowAndTheTipStaysOnTheScreen) {
    struct Fit {
        SIZE icon, window;
        RECT expected;
    };
    // 32x16 in 24x30 scales by 24/32 to 24x12, and its top is (30-12)/2 = 9. Any zero size, of the
    // icon or the window, gives an empty rectangle.
    const Fit fits[] = {
        {{16, 16}, {24, 24}, {4, 4, 20, 20}},   // centred, not scaled up
        {{32, 32}, {24, 24}, {0, 0, 24, 24}},   // scaled down
        {{32, 16}, {24, 30}, {0, 9, 24, 21}},   // in proportion
        {{32, 32}, {40, 20}, {10, 0, 30, 20}},  // by the shorter side
        {{0, 0}, {24, 24}, {0, 0, 0, 0}},      {{16, 16}, {0, 24}, {0, 0, 0, 0}},
    };
    for (const Fit& f : fits) {
        RECT r = FitTrayIcon(f.icon, f.window);
        EXPECT_TRUE(EqualRect(&r, &f.expected))
            << f.icon.cx << "x" << f.icon.cy << " in " << f.window.cx << "x" << f.window.cy << ": " << r.left
            << "," << r.top << "," << r.right << "," << r.bottom;
    }
    struct Place {
        POINT pointer;
        POINT expected;
    };
    const SIZE tip{60, 18}, screen{800, 600};
    // The pointer's y plus 20 puts the tip below it. At y 590, 590+20+18 passes the 600 bottom, so
    // the tip goes above at 568. At x 790, 790+60 passes 800, so x becomes 740, and a negative x
    // becomes 0.
    const Place places[] = {
        {{100, 100}, {100, 120}},  // below the pointer
        {{100, 590}, {100, 568}},  // a tray at the bottom: above it
        {{790, 10}, {740, 30}},    // kept inside the right edge
        {{-5, 10}, {0, 30}},
    };
    for (const Place& p : places) {
        POINT at = PlaceTrayTip(p.pointer, tip, screen);
        EXPECT_EQ(at.x, p.expected.x) << p.pointer.x << "," << p.pointer.y;
        EXPECT_EQ(at.y, p.expected.y) << p.pointer.x << "," << p.pointer.y;
    }
}

TEST(TrayIconLayoutTest, TheTipIsDrawnAsTheTooltipsAreWithItsTextAsItStands) {
    EXPECT_EQ(RenderTrayTip(""), nullptr);
    EXPECT_EQ(RenderTrayTip(nullptr), nullptr);
    cairo_surface_t* tip = RenderTrayTip("Tooltip");
    ASSERT_NE(tip, nullptr);
    int w = cairo_image_surface_get_width(tip), h = cairo_image_surface_get_height(tip);
    EXPECT_GT(w, 30);
    EXPECT_GT(h, 10);
    // The corners are the frame colour and the first inner pixel is the background, so the border
    // is one pixel wide.
    EXPECT_EQ(GetSurfacePixel(tip, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetSurfacePixel(tip, w - 1, h - 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetSurfacePixel(tip, 1, 1), GetSysColor(COLOR_INFOBK));
    int ink = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            ink += GetSurfacePixel(tip, x, y) != GetSysColor(COLOR_INFOBK);
    EXPECT_GT(ink, 20) << "the text is drawn";
    // An ampersand is a character of the tip, not a prefix: the tip is wider for it.
    cairo_surface_t *ab = RenderTrayTip("AB"), *aAmpB = RenderTrayTip("A&B");
    EXPECT_GT(cairo_image_surface_get_width(aAmpB), cairo_image_surface_get_width(ab));
    // RenderTrayTip hands each surface to the caller, who destroys it.
    for (cairo_surface_t* s : {tip, ab, aAmpB})
        cairo_surface_destroy(s);
}
}  // namespace
