// DrawText's line breaking, ellipses and measuring as Windows has them, in character cells of a
// fixed-pitch font.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/Gdi.h"

namespace {
// Fixture with a memory DC holding a 400x400 bitmap and a fixed-pitch font, so the cases below
// give widths in characters and multiply them by cw, and count lines in units of lh.
class DrawTextRules : public ::testing::Test {
protected:
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, 400, 400);
        oldBmp = SelectObject(dc, bmp);
        // The negative height asks for a 13-pixel character height rather than cell height; the
        // tests rely on every character being as wide as "M".
        font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New");
        oldFont = SelectObject(dc, font);
        SIZE m;
        // One "M" gives both the cell width and the line height; cw stays 0 if the call fails,
        // which the first test stops on with ASSERT_GT.
        GetTextExtentPoint32(dc, "M", 1, &m);
        cw = m.cx;
        lh = m.cy;
    }
    void TearDown() override {
        // Font and bitmap are swapped out of the DC before they are deleted, since objects still
        // selected into a DC are not to be deleted.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBmp);
        DeleteObject(font);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bmp;
    HFONT font;
    HGDIOBJ oldBmp, oldFont;
    int cw = 0, lh = 0;
};

TEST_F(DrawTextRules, MeasuringKeepsTheWidthOfBrokenTextAndEmptyTextHasNoSize) {
    ASSERT_GT(cw, 0);
    struct Case {
        const char* text;
        int chars;  // width given
        UINT format;
        int lines, width;  // expected, width in characters
    } cases[] = {
        {"aaaa bbbb cccc dddd", 10, DT_WORDBREAK, 2, 10},  // broken lines keep the given width
        {"aaaa bbbb cccc dddd", 9, DT_WORDBREAK, 3, 9},    // a word fits with the blank after it
        {"ab  cd", 3, DT_WORDBREAK, 2, 3},
        {"ab\ncd ef", 20, DT_WORDBREAK, 2, 5},                         // nothing broken: the text's own width
        {"abcdefghijklmnop", 5, DT_WORDBREAK, 1, 16},                  // a long word stays whole...
        {"abcdefghijklmnop", 5, DT_WORDBREAK | DT_EDITCONTROL, 4, 5},  // ...except in an edit control
        {"hello world wide", 8, DT_SINGLELINE | DT_END_ELLIPSIS, 1, 8},  // measured as shown
        {"abc", 40, DT_SINGLELINE, 1, 3},
    };
    for (const Case& c : cases) {
        // The rectangle is exactly chars cells wide with room for many lines; DT_CALCRECT rewrites
        // it to the measured size. For "aaaa bbbb cccc dddd" at 10 cells, "aaaa bbbb" and "cccc
        // dddd" each fill a line, so 2 lines at the full width of 10.
        RECT r{0, 0, c.chars * cw, 400};
        // A length of -1 means the text runs to its terminating zero; with DT_CALCRECT nothing is
        // drawn and the return value is the measured height.
        int h = DrawText(dc, c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(h, c.lines * lh) << c.text << " in " << c.chars;
        EXPECT_EQ(r.bottom - r.top, c.lines * lh) << c.text << " in " << c.chars;
        EXPECT_EQ(r.right - r.left, c.width * cw) << c.text << " in " << c.chars;
    }
    // Empty text still reports one line's height, yet the rectangle collapses onto its top-left
    // corner (5, 5).
    RECT r{5, 5, 100, 100};
    EXPECT_EQ(DrawText(dc, "", -1, &r, DT_CALCRECT), lh);
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 5);
    // -1 in both fields proves that the call writes them.
    SIZE none{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32(dc, "", 0, &none));
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
}

TEST_F(DrawTextRules, ModifyStringWritesTheShownTextBack) {
    struct Case {
        const char* text;
        int chars;
        UINT ellipsis;
        const char* after;
    } cases[] = {
        {"hello world wide", 8, DT_END_ELLIPSIS, "hello..."},
        {"hello world wide", 3, DT_END_ELLIPSIS, "..."},
        {"abcdefghij", 2, DT_END_ELLIPSIS, "..."},
        {"hello", 8, DT_END_ELLIPSIS, "hello"},  // fits: untouched
        {"c:\\dir\\sub\\file.txt", 14, DT_PATH_ELLIPSIS, "c:...\\file.txt"},
        {"/home/me/logs/server.log", 16, DT_PATH_ELLIPSIS, "/h.../server.log"},
        {"ab", 1, DT_END_ELLIPSIS, "ab"},  // "..." is longer than the buffer: left as it is
    };
    for (const Case& c : cases) {
        // A writable copy is needed because DT_MODIFYSTRING writes into the buffer, and the case
        // texts are string literals.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.text);
        // 8 cells hold "hello" plus "..." in the fixed-pitch font, which gives the first case's
        // "hello...".
        RECT r{0, 0, c.chars * cw, 100};
        DrawText(dc, buf, -1, &r, DT_SINGLELINE | c.ellipsis | DT_MODIFYSTRING);
        EXPECT_STREQ(buf, c.after) << c.text << " in " << c.chars;
    }
    // Without DT_MODIFYSTRING the text stays.
    char buf[] = "hello world wide";
    RECT r{0, 0, 8 * cw, 100};
    DrawText(dc, buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_STREQ(buf, "hello world wide");
}
// In a proportional font the end ellipsis keeps the longest start of the text that fits with "...",
// whatever the width.
TEST_F(DrawTextRules, EndEllipsisKeepsTheLongestStartThatFits) {
    // In Arial "W", "m", "i" and "l" have different widths, so the expected cut has to be
    // measured, not counted in characters.
    HFONT sans = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH, "Arial");
    HGDIOBJ old = SelectObject(dc, sans);
    const std::string text = "Willi fills WWW with iii, mmm and lll: SELECT * FROM orders WHERE id = 42";
    auto width = [&](const std::string& s) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, s.data(), (int)s.size(), &size);
        return (int)size.cx;
    };
    int checked = 0;
    // Widths step by 3 from 0 to just past the full text, so they cover both "..." alone and the
    // text shown whole.
    for (int w = 0; w <= width(text) + 2; w += 3) {
        std::string expected = text;
        // The expectation is built independently: try prefixes from size-1 characters downwards
        // and keep the first whose width with "..." fits; if none fits, for example at w = 0, only
        // "..." remains.
        if (width(text) > w) {
            expected = "...";
            for (size_t n = text.size() - 1; n > 0; --n)
                if (width(text.substr(0, n) + "...") <= w) {
                    expected = text.substr(0, n) + "...";
                    break;
                }
        }
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        RECT r{0, 0, w, 100};
        DrawText(dc, buf, -1, &r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_MODIFYSTRING);
        // Near the full width the expected prefix of size-1 or size-2 characters plus "..." is
        // longer than the text itself, so those widths are not compared.
        if (expected.size() <= text.size()) {
            EXPECT_EQ(std::string(buf), expected) << "in " << w;
            ++checked;
        }
    }
    // Guards against a loop that checks almost nothing: if width() returned 0, only w = 0 would
    // run and checked would be 1.
    EXPECT_GT(checked, 50);
    SelectObject(dc, old);
    DeleteObject(sans);
}
}  // namespace
