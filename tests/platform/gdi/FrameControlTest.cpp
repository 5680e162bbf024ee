/*
 * Tests DrawFrameControl's push buttons, caption and scroll glyphs, check boxes and 3D edges, and
 * SetPixelV, on a 40x30 memory bitmap. The fixture fills the bitmap with an odd marker colour
 * before each drawing, then reads pixels back by system colour: Count tallies a colour inside a
 * rectangle and UntouchedOutside checks that everything beyond the control's rectangle still holds
 * the marker. Edge tests sample single pixels at fixed spots. GlyphOf paints the bitmap white
 * instead and turns a caption glyph into rows of '#' and '.' plus a bounding box, so glyphs can be
 * compared with one another and probed at their corners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// Background colour that the drawing is expected not to produce; any other colour outside a
// control's rectangle counts as drawn there.
const COLORREF kMarker = RGB(1, 2, 3);

class FrameCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, 40, 30);
        old = SelectObject(dc, bmp);
        Clear();
    }
    void TearDown() override {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Tests call Clear before each drawing so an earlier control's pixels do not enter the next
    // counts.
    void Clear() {
        HBRUSH b = CreateSolidBrush(kMarker);
        RECT all{0, 0, 40, 30};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    // Counts over a half-open rectangle, left and top included, right and bottom excluded; colours
    // must match exactly.
    int Count(const RECT& r, COLORREF c) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) == c;
        return n;
    }
    // Stops at the first pixel outside r that is not the marker; because PtInRect excludes right
    // and bottom, for r {4, 5, 20, 19} column 20 and row 19 must stay untouched.
    bool UntouchedOutside(const RECT& r) const {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                POINT p{x, y};
                if (!PtInRect(&r, p) && GetPixel(dc, x, y) != kMarker)
                    return false;
            }
        return true;
    }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

TEST_F(FrameCanvas, ButtonsDrawAGlyphInTheirFaceAndStayInTheirRectangle) {
    struct Case {
        UINT type, state;
    } cases[] = {{DFC_CAPTION, DFCS_CAPTIONCLOSE},  {DFC_CAPTION, DFCS_CAPTIONMIN},
                 {DFC_CAPTION, DFCS_CAPTIONMAX},    {DFC_CAPTION, DFCS_CAPTIONRESTORE},
                 {DFC_CAPTION, DFCS_CAPTIONHELP},   {DFC_SCROLL, DFCS_SCROLLUP},
                 {DFC_SCROLL, DFCS_SCROLLDOWN},     {DFC_SCROLL, DFCS_SCROLLLEFT},
                 {DFC_SCROLL, DFCS_SCROLLRIGHT},    {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
                 {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED},
                 {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_FLAT}};
    RECT r{4, 5, 20, 19};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " state " << std::hex << c.state);
        Clear();
        ASSERT_TRUE(DrawFrameControl(dc, &r, c.type, c.state));
        EXPECT_TRUE(UntouchedOutside(r));
        // More than 2 text pixels shows a glyph was drawn; more than 40 face pixels out of the
        // 16x14 = 224 shows the face was filled.
        EXPECT_GT(Count(r, GetSysColor(COLOR_BTNTEXT)), 2);
        EXPECT_GT(Count(r, GetSysColor(COLOR_BTNFACE)), 40);
    }
}

TEST_F(FrameCanvas, PushedButtonsSinkAndInactiveGlyphsAreEmbossed) {
    RECT r{4, 5, 20, 19};
    DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    // Raised: white top-left, dark bottom-right.
    EXPECT_EQ(GetPixel(dc, 4, 5), GetSysColor(COLOR_3DHIGHLIGHT));
    // (19, 18) is the last column and row of r, the outermost bottom-right pixel.
    EXPECT_EQ(GetPixel(dc, 19, 18), GetSysColor(COLOR_3DDKSHADOW));
    // 40 lies past every column, so it stays 40 only if no glyph pixel is found.
    int glyphLeft = 40;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT))
                glyphLeft = std::min(glyphLeft, x);

    Clear();
    DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
    EXPECT_EQ(GetPixel(dc, 4, 5), GetSysColor(COLOR_3DDKSHADOW));
    int pushedLeft = 40;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT))
                pushedLeft = std::min(pushedLeft, x);
    // The pushed glyph moves one pixel to the right of the raised one.
    EXPECT_EQ(pushedLeft, glyphLeft + 1);

    Clear();
    DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE);
    // inner is r inset by 2 on each side, inside both edge rings.
    RECT inner{6, 7, 18, 17};
    EXPECT_EQ(Count(inner, GetSysColor(COLOR_BTNTEXT)), 0);
    // An inactive glyph is drawn in shadow and highlight colours only, with no text colour left.
    EXPECT_GT(Count(inner, GetSysColor(COLOR_BTNSHADOW)), 2);
    EXPECT_GT(Count(inner, GetSysColor(COLOR_BTNHIGHLIGHT)), 2);
}

TEST_F(FrameCanvas, AdjustRectAndUnknownKinds) {
    RECT r{4, 5, 20, 19};
    // DFCS_ADJUSTRECT shrinks r by the 2-pixel edge on each side: {4, 5, 20, 19} becomes {6, 7,
    // 18, 17}.
    ASSERT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT));
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 18);
    EXPECT_EQ(r.bottom, 17);
    RECT r2{4, 5, 20, 19};
    // An unknown type (99), a caption state outside the known glyphs (9) and a null rectangle each
    // make the call fail.
    EXPECT_FALSE(DrawFrameControl(dc, &r2, 99, 0));
    EXPECT_FALSE(DrawFrameControl(dc, &r2, DFC_CAPTION, 9));
    EXPECT_FALSE(DrawFrameControl(dc, nullptr, DFC_CAPTION, 0));
}

TEST_F(FrameCanvas, CheckBoxShowsItsMarkOnlyWhenChecked) {
    RECT r{2, 2, 15, 15};
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK);
    // inner is the 13x13 box r inset by 2, where only the mark and the box's window background can
    // appear.
    RECT inner{4, 4, 13, 13};
    EXPECT_EQ(Count(inner, GetSysColor(COLOR_WINDOWTEXT)), 0);
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_GT(Count(inner, GetSysColor(COLOR_WINDOWTEXT)), 10);
    EXPECT_GT(Count(inner, GetSysColor(COLOR_WINDOW)), 10);
}

TEST_F(FrameCanvas, SetPixelVAnswersWhetherThePixelWasSet) {
    EXPECT_TRUE(SetPixelV(dc, 3, 3, RGB(9, 8, 7)));
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(9, 8, 7));
    // (300, 3) lies outside the 40x30 bitmap, so nothing is set and the call answers false.
    EXPECT_FALSE(SetPixelV(dc, 300, 3, RGB(9, 8, 7)));
}

}  // namespace

// The caption glyphs stay legible down to 11 x 11: each a shape of its own, not a blob.
namespace {
// The box starts inverted so the first inked pixel sets all four sides; it stays inverted if
// nothing is inked, which is why the test asserts count > 0.
struct Ink {
    std::vector<std::string> rows;  // '#' where the glyph is
    RECT box{1000, 1000, -1, -1};   // its bounding box
    int count = 0;
};

// r is const, so a copy is passed to DrawFrameControl, which takes a writable rectangle.
Ink GlyphOf(HDC dc, const RECT& r, UINT kind) {
    RECT all{0, 0, 40, 30};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    RECT rc = r;
    DrawFrameControl(dc, &rc, DFC_CAPTION, kind);
    Ink ink;
    for (int y = r.top; y < r.bottom; ++y) {
        std::string row;
        for (int x = r.left; x < r.right; ++x) {
            bool on = GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
            row += on ? '#' : '.';
            if (on) {
                ++ink.count;
                // The box is half-open: right and bottom are one past the last inked column and
                // row.
                ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                               std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
            }
        }
        ink.rows.push_back(row);
    }
    return ink;
}

// Used with box coordinates, so right - 1 and bottom - 1 are the last inked column and row.
bool On(HDC dc, int x, int y) {
    return GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
}
}  // namespace

TEST_F(FrameCanvas, CaptionGlyphsAreDistinctShapesDownToElevenPixels) {
    const UINT kinds[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP};
    for (SIZE size : {SIZE{11, 11}, SIZE{16, 14}, SIZE{18, 16}}) {
        SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
        RECT r{2, 2, 2 + size.cx, 2 + size.cy};
        // Row patterns of the glyphs already drawn at this size; each new glyph must differ from
        // all of them.
        std::vector<std::vector<std::string>> seen;
        for (UINT kind : kinds) {
            SCOPED_TRACE(kind);
            Ink ink = GlyphOf(dc, r, kind);
            int w = ink.box.right - ink.box.left, h = ink.box.bottom - ink.box.top;
            ASSERT_GT(ink.count, 0);
            EXPECT_GE(w, 3) << "wider than a blob";
            // The glyph must start in the left half of the face, e.g. within 5 columns of r.left
            // at 11x11.
            EXPECT_LE(ink.box.left - r.left, size.cx / 2);
            switch (kind) {
                case DFCS_CAPTIONCLOSE:  // both diagonals: the four corners of its box, the middle
                    EXPECT_GE(h, 4);
                    EXPECT_TRUE(On(dc, ink.box.left, ink.box.top));
                    EXPECT_TRUE(On(dc, ink.box.right - 1, ink.box.top));
                    EXPECT_TRUE(On(dc, ink.box.left, ink.box.bottom - 1));
                    EXPECT_TRUE(On(dc, ink.box.right - 1, ink.box.bottom - 1));
                    // Inked corners with a clear middle of the top row make an X, not a filled or
                    // hollow box.
                    EXPECT_FALSE(On(dc, (ink.box.left + ink.box.right) / 2, ink.box.top));
                    break;
                case DFCS_CAPTIONMIN:  // a bar low in the face
                    EXPECT_LE(h, 2);
                    // A bar at most 2 rows tall whose top is in the lower half: at 11x11, at least
                    // 5 rows below r.top.
                    EXPECT_GE(ink.box.top - r.top, size.cy / 2);
                    break;
                case DFCS_CAPTIONMAX:  // a hollow box
                    EXPECT_GE(h, 4);
                    // One row above the box's bottom, both ends are inked and the middle is clear:
                    // the sides of a hollow box.
                    EXPECT_FALSE(On(dc, (ink.box.left + ink.box.right) / 2, ink.box.bottom - 2));
                    EXPECT_TRUE(On(dc, ink.box.left, ink.box.bottom - 2));
                    EXPECT_TRUE(On(dc, ink.box.right - 1, ink.box.bottom - 2));
                    break;
                case DFCS_CAPTIONRESTORE:  // two boxes: the top-left and bottom-right corners stay clear
                    EXPECT_GE(h, 4);
                    EXPECT_FALSE(On(dc, ink.box.left, ink.box.top));
                    EXPECT_FALSE(On(dc, ink.box.right - 1, ink.box.bottom - 1));
                    break;
                default:
                    EXPECT_GE(h, 4);
                    break;
            }
            for (const auto& other : seen)
                EXPECT_NE(other, ink.rows) << "a glyph of its own";
            seen.push_back(ink.rows);
        }
    }
}

TEST_F(FrameCanvas, PushButtonEdgesAreWhiteOutsideAndLightInsideAsWindowsDrawsThem) {
    struct Case {
        UINT type, state;
        int outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight;
    } cases[] = {
        {DFC_BUTTON, DFCS_BUTTONPUSH, COLOR_3DHIGHLIGHT, COLOR_3DLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW},
        {DFC_CAPTION, DFCS_CAPTIONCLOSE, COLOR_3DHIGHLIGHT, COLOR_3DLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW},
        {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DLIGHT,
         COLOR_3DHIGHLIGHT},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.type << " " << std::hex << k.state);
        Clear();
        RECT r{4, 5, 20, 19};
        ASSERT_TRUE(DrawFrameControl(dc, &r, k.type, k.state));
        // Samples along the 16x14 edges: column 4 and row 5 are the outer top-left ring, column 5
        // the inner one, column 18 and row 17 the inner bottom-right ring, column 19 and row 18
        // the outer one; pushed swaps the colours of all four rings.
        EXPECT_EQ(GetPixel(dc, 4, 10), GetSysColor(k.outerTopLeft));
        EXPECT_EQ(GetPixel(dc, 10, 5), GetSysColor(k.outerTopLeft));
        EXPECT_EQ(GetPixel(dc, 5, 10), GetSysColor(k.innerTopLeft));
        EXPECT_EQ(GetPixel(dc, 18, 10), GetSysColor(k.innerBottomRight));
        EXPECT_EQ(GetPixel(dc, 10, 17), GetSysColor(k.innerBottomRight));
        EXPECT_EQ(GetPixel(dc, 19, 10), GetSysColor(k.outerBottomRight));
        EXPECT_EQ(GetPixel(dc, 4, 18), GetSysColor(k.outerBottomRight)) << "the bottom row runs the whole width";
    }
}
