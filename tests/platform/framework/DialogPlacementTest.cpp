// A framework dialog that does not place itself while it starts opens centred on its owner.
#include <gtest/gtest.h>

#include "platform/framework/window/Dialog.h"
#include "tests/support/Gui.h"

namespace {
// A captioned 120×60 popup dialog with no controls, created without any code to place it.
const DialogTemplate kPlain{901, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 120, 60, "Plain", nullptr, 0, {}};

class PlacedDialog : public CDialog {
public:
    // It moves itself only when moveTo.x is 0 or more; the -1 default leaves placement to the
    // framework.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        if (moveTo.x >= 0)
            SetWindowPos(nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    POINT moveTo{-1, -1};
};

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
}  // namespace

// The owner spans 300,200 to 900,600, so its centre is at (600,400).
TEST(DialogPlacement, ADialogThatDoesNotPlaceItselfIsCentredOnItsOwnerAndOneThatDoesStays) {
    HWND owner = CreateWindowEx(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
    RECT o;
    GetWindowRect(owner, &o);
    {
        PlacedDialog d;
        ASSERT_TRUE(d.CreateIndirect(&kPlain, CWnd::FromHandle(owner)));
        RECT r;
        GetWindowRect(d.m_hWnd, &r);
        // A tolerance of one pixel allows for halving an odd width or height.
        EXPECT_NEAR(Centre(r).x, Centre(o).x, 1);
        EXPECT_NEAR(Centre(r).y, Centre(o).y, 1);
        d.DestroyWindow();
    }
    {
        PlacedDialog d;
        d.moveTo = POINT{20, 30};
        ASSERT_TRUE(d.CreateIndirect(&kPlain, CWnd::FromHandle(owner)));
        RECT r;
        GetWindowRect(d.m_hWnd, &r);
        // A dialog that moved itself keeps the position it set; the test expects no centring after
        // it.
        EXPECT_EQ(r.left, 20);
        EXPECT_EQ(r.top, 30);
        d.DestroyWindow();
    }
    DestroyWindow(owner);
    Pump();
}
