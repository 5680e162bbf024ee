/*
 * Subclasses standard trackbars with COXCoolSliderCtrl and reads their pixels. It checks the flat
 * thumb of each orientation, a sunken channel the right way round, and the system look returning
 * when the cool state is off or the slider gains focus from a sibling. Slider creates each
 * trackbar in the fixture's popup parent and keeps its wrapper in cools, which TearDown
 * unsubclasses and deletes before destroying the parent. The cursor is parked outside the parent,
 * so no slider starts under the pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "guilib/controls/OXCoolSliderCtrl.h"
#include "platform/base/Clock.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_cool_slider_ctrl_test {

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128), kFace = RGB(212, 208, 200);

class CoolSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("CoolSliders", ::DefWindowProc, COLOR_BTNFACE);
        parent = CreateWindowEx(0, "CoolSliders", "", WS_POPUP | WS_VISIBLE, 60, 60, 320, 260, nullptr, nullptr,
                                nullptr, nullptr);
        SetCursorPos(1, 1);
    }
    void TearDown() override {
        for (auto* c : cools) {
            c->UnsubclassWindow();
            delete c;
        }
        DestroyWindow(parent);
        Pump();
    }
    COXCoolSliderCtrl* Slider(DWORD style, int x, int y, int w, int h) {
        HWND hwnd = CreateWindowEx(0, TRACKBAR_CLASS, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   nullptr, nullptr, nullptr);
        auto* c = new COXCoolSliderCtrl;
        // EXPECT is used rather than ASSERT, since gtest's fatal assertions need a function
        // returning void.
        EXPECT_TRUE(c->SubclassWindow(hwnd));
        cools.push_back(c);
        return c;
    }
    void Repaint() {
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    }

    DrivenClock clock;
    HWND parent = nullptr;
    std::vector<COXCoolSliderCtrl*> cools;
};

// The flat thumb of each shape: pixels of its three passes, relative to the thumb rectangle (the last
// row or column is B - 1 or R - 1). The system's own thumb has dark shadow and shadow where these are.
TEST_F(CoolSliderTest, EachThumbShapeIsRedrawnFlatAtItsComputedPixels) {
    struct Probe {
        int dx, dy;  // from (L, T) when >= 0, from (R, B) when < 0
        COLORREF colour;
    };
    struct Case {
        const char* name;
        DWORD style;
        int x, y, w, h;
        std::vector<Probe> probes;
    } cases[] = {
        {"down", 0, 10, 10, 140, 30, {{0, 2, kWhite}, {-1, 2, kGrey}, {-2, 2, kFace}}},
        {"up", TBS_TOP, 10, 50, 140, 30, {{-1, -3, kGrey}, {2, -1, kGrey}, {0, -3, kWhite}, {-2, -3, kFace}}},
        {"right", TBS_VERT, 170, 10, 30, 140, {{2, 0, kWhite}, {0, 2, kWhite}, {2, -1, kGrey}, {2, -2, kFace}}},
        {"left", TBS_VERT | TBS_LEFT, 210, 10, 30, 140,
         {{-1, 2, kGrey}, {-3, -1, kGrey}, {-3, 0, kWhite}, {-2, 2, kFace}}},
        {"both", TBS_BOTH, 10, 90, 140, 30, {{0, 2, kWhite}, {-1, 2, kGrey}, {1, 2, kFace}, {-2, 2, kFace}}},
    };
    // Each case adds its own trackbar at its own place in the parent, so earlier sliders stay
    // visible in the screenshot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COXCoolSliderCtrl* slider = Slider(c.style, c.x, c.y, c.w, c.h);
        slider->SetPos(50);
        Repaint();
        RECT t;
        slider->GetThumbRect(&t);
        PixelProbe px(slider->GetSafeHwnd());
        for (const Probe& p : c.probes) {
            // A negative offset counts back from the exclusive edge: dx = -1 is column R - 1, the
            // thumb's last, and -2 is the column inside it.
            int x = p.dx >= 0 ? t.left + p.dx : t.right + p.dx;
            int y = p.dy >= 0 ? t.top + p.dy : t.bottom + p.dy;
            EXPECT_EQ(px.At(x, y), p.colour) << x << "," << y;
        }
    }
    WriteScreenshot(parent, "CoolSliders");
}

// The slider sits at 100 so the thumb clears the channel's start. Four pixels in, the near edge
// must be grey, the far edge white, and the line inside the near edge face-coloured.
TEST_F(CoolSliderTest, TheChannelIsSunkenAndAVerticalOneRunsVertically) {
    for (DWORD style : {(DWORD)0, (DWORD)TBS_VERT}) {
        SCOPED_TRACE(style);
        COXCoolSliderCtrl* slider = style ? Slider(style, 200, 10, 30, 200) : Slider(style, 10, 10, 160, 30);
        slider->SetPos(100);  // the thumb at the far end leaves the channel's start bare
        Repaint();
        RECT c;
        slider->GetChannelRect(&c);
        if (style & TBS_VERT)
            c = RECT{c.top, c.left, c.bottom, c.right};
        PixelProbe px(slider->GetSafeHwnd());
        if (style & TBS_VERT) {
            EXPECT_GT(c.bottom - c.top, c.right - c.left);
            EXPECT_EQ(px.At(c.left, c.top + 4), kGrey);
            EXPECT_EQ(px.At(c.right - 1, c.top + 4), kWhite);
            EXPECT_EQ(px.At(c.left + 1, c.top + 4), kFace);
        } else {
            EXPECT_EQ(px.At(c.left + 4, c.top), kGrey);
            EXPECT_EQ(px.At(c.left + 4, c.bottom - 1), kWhite);
            EXPECT_EQ(px.At(c.left + 4, c.top + 1), kFace);
        }
    }
}

// With the cool state off, the system thumb's last column two rows down is not grey, and turning
// the state on draws the flat grey edge there. Focus arriving from a sibling then makes the slider
// active and brings the system pixel back.
TEST_F(CoolSliderTest, AnActiveSliderKeepsTheSystemLook) {
    COXCoolSliderCtrl* slider = Slider(0, 10, 10, 140, 30);
    slider->SetPos(50);
    slider->SetCoolState(FALSE);
    Repaint();
    RECT t;
    slider->GetThumbRect(&t);
    PixelProbe px(slider->GetSafeHwnd());
    // The thumb does not move, so the same rectangle and probe point serve every read below.
    COLORREF standard = px.At(t.right - 1, t.top + 2);
    EXPECT_NE(standard, kGrey);
    slider->SetCoolState(TRUE);
    Repaint();
    EXPECT_EQ(px.At(t.right - 1, t.top + 2), kGrey);
    // The focus comes from a sibling (focus arriving from the parent keeps the flat look).
    HWND other = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 200, 80, 20, parent, nullptr, nullptr,
                                nullptr);
    SetFocus(other);
    slider->SetFocus();
    Repaint();
    EXPECT_TRUE(slider->IsInFocusState());
    EXPECT_EQ(px.At(t.right - 1, t.top + 2), standard);
}

}  // namespace

}  // namespace ox_cool_slider_ctrl_test
