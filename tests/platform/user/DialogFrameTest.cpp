// How dialogs are framed: bordered controls get the sunken client edge of the three-dimensional look,
// and a dialog's client area has the template's size whether the display or the window layer draws
// its frame.
#include <gtest/gtest.h>

#include "platform/user/Display.h"
#include "platform/user/MessageBoxDialog.h"
#include "platform/user/Resources.h"
#include "tests/support/Gui.h"

namespace {
// One bordered edit, id 10, at 10,10 and 80x14 dialog units in a 120x60 modal-frame dialog;
// several tests below create dialogs from it, and one copies it to change style and position.
const DialogTemplate kDialog{1,
                             WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT,
                             0,
                             0,
                             0,
                             120,
                             60,
                             "Frame",
                             "MS Sans Serif",
                             8,
                             {{WC_EDIT, "", 10, 10, 10, 80, 14, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0}}};

// The client rectangle always starts at 0,0, so its right and bottom edges are the width and
// height.
SIZE ClientSize(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    return SIZE{r.right, r.bottom};
}

TEST(DialogFrame, ABorderedControlHasTheTwoPixelSunkenEdge) {
    HWND dialog = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    Pump();
    HWND edit = GetDlgItem(dialog, 10);
    // The template asked for WS_BORDER, but the control ends up with WS_EX_CLIENTEDGE in its
    // place.
    EXPECT_EQ(GetWindowLongPtr(edit, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_NE(GetWindowLongPtr(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    RECT r;
    GetWindowRect(edit, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The top edge is read at x = 3, clear of the corners where two edges meet: the outer row is
    // the shadow and the row inside it is the dark shadow.
    EXPECT_EQ(GetWindowPixel(edit, 3, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetWindowPixel(edit, 3, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetWindowPixel(edit, 0, h / 2), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetWindowPixel(edit, 1, h / 2), GetSysColor(COLOR_3DDKSHADOW));
    // Bottom and right mirror the top and left: the outer line is the highlight and the inner one
    // is the light colour.
    EXPECT_EQ(GetWindowPixel(edit, w / 2, h - 1), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(GetWindowPixel(edit, w / 2, h - 2), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetWindowPixel(edit, w - 1, h / 2), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(GetWindowPixel(edit, w - 2, h / 2), GetSysColor(COLOR_3DLIGHT));
    // The third column is already the field's own colour, so the edge is exactly two pixels wide.
    EXPECT_EQ(GetWindowPixel(edit, 2, h / 2), GetSysColor(COLOR_WINDOW));
    // Two pixels on each side make the client area 4 pixels narrower than the window.
    EXPECT_EQ(ClientSize(edit).cx, w - 4);
    DestroyWindow(dialog);
}

TEST(DialogFrame, RadioButtonsAreRoundAndAClickClearsOnlyItsOwnGroup) {
    const DWORD radio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    const DialogTemplate t{2,
                           WS_POPUP | WS_VISIBLE | DS_SETFONT,
                           0,
                           0,
                           0,
                           120,
                           80,
                           "",
                           "MS Sans Serif",
                           8,
                           {{WC_BUTTON, "A1", 1, 5, 5, 60, 10, radio | WS_GROUP | WS_TABSTOP, 0},
                            {WC_BUTTON, "A2", 2, 5, 17, 60, 10, radio, 0},
                            {WC_BUTTON, "B1", 3, 5, 35, 60, 10, radio | WS_GROUP | WS_TABSTOP, 0},
                            {WC_BUTTON, "B2", 4, 5, 47, 60, 10, radio, 0}}};
    // Each WS_GROUP item starts a group that runs up to the next one: A1 and A2 form one group, B1
    // and B2 the other.
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    // The order matters. A1 then B1 leaves one checked button in each group, and A2 must then
    // clear A1 without touching B1.
    SendMessage(GetDlgItem(dialog, 1), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dialog, 3), BM_CLICK, 0, 0);
    SendMessage(GetDlgItem(dialog, 2), BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1), (UINT)BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3), (UINT)BST_CHECKED);  // another group
    Pump();
    // The 12-pixel circle, vertically centred at the left: corners show the dialog, the rim is the
    // sunken ring, the middle holds the round dot of a checked button.
    HWND button = GetDlgItem(dialog, 2);
    // The circle is centred vertically. For a client area 16 pixels high it would start at row (16
    // - 12) / 2 = 2.
    int top = (ClientSize(button).cy - 12) / 2;
    auto at = [&](int x, int y) { return GetWindowPixel(button, x, top + y); };
    // The four corners of the 12x12 box lie outside the circle.
    for (POINT p : {POINT{0, 0}, POINT{11, 0}, POINT{0, 11}, POINT{11, 11}})
        EXPECT_EQ(at(p.x, p.y), GetSysColor(COLOR_3DFACE)) << p.x << "," << p.y;
    EXPECT_EQ(at(5, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(at(0, 5), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(at(5, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(at(6, 11), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(at(11, 6), GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(at(6, 10), GetSysColor(COLOR_3DLIGHT));
    // The centre pixel belongs to the dot. Its neighbours at 4,4 and 3,5 are field colour, which
    // shows the dot is round rather than square.
    EXPECT_EQ(at(5, 5), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(at(4, 4), GetSysColor(COLOR_WINDOW));  // the dot's corners are cut
    EXPECT_EQ(at(3, 5), GetSysColor(COLOR_WINDOW));
    DestroyWindow(dialog);
}

// A display that frames unowned captioned windows itself, as a desktop does.
class FramingDisplay : public DisplayBackend {
public:
    const char* Name() const override { return "framing"; }
    bool DrawsFrame(DWORD style, DWORD exStyle, HWND owner) const override {
        // WS_CAPTION is WS_BORDER together with WS_DLGFRAME, so both bits must be set. Owned
        // windows, children and tool windows are left for the window layer to frame.
        return !owner && !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION &&
               !(exStyle & WS_EX_TOOLWINDOW);
    }
};

// A desktop whose frame is 1 px at the sides and below, and a 20 px title bar above.
class TitledDisplay : public FramingDisplay {
public:
    SIZE ScreenSize() const override { return SIZE{1600, 1000}; }
    // The thicknesses of the left, top, right and bottom sides of the frame, not a rectangle on
    // the screen.
    RECT DesktopFrame(HWND) const override { return RECT{1, 20, 1, 1}; }
};

// Maximised, a window the desktop frames fills the screen with that frame, title bar and all, on it.
TEST(DialogFrame, AMaximisedWindowKeepsTheDesktopsFrameOnTheScreen) {
    // The backend is process-wide, so it is saved here and restored at the end, where later tests
    // would otherwise see the titled desktop.
    auto previous = GetDisplayBackendShared();
    SetDisplayBackend(std::make_shared<TitledDisplay>());
    HWND main = CreateWindowEx(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, 4, 23, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(main);
    ShowWindow(main, SW_SHOWMAXIMIZED);
    RECT r;
    GetWindowRect(main, &r);
    // The maximised window is the 1600x1000 screen less the desktop's frame: 1 on the left, 20 on
    // top, 1600 - 1 = 1599 on the right and 1000 - 1 = 999 at the bottom.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 1599);
    EXPECT_EQ(r.bottom, 999);
    ShowWindow(main, SW_RESTORE);
    GetWindowRect(main, &r);
    // Restoring brings back the position it was created at: 4 to 4 + 800 = 804.
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.right, 804);
    DestroyWindow(main);
    SetDisplayBackend(previous);
}

TEST(DialogFrame, TheClientAreaHasTheTemplatesSizeWhoeverDrawsTheFrame) {
    HWND plain = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, nullptr, 0);
    ASSERT_TRUE(plain);
    // The size that comes from the template under the default backend; the framed cases are
    // compared against it.
    const SIZE expected = ClientSize(plain);
    RECT framed;
    GetWindowRect(plain, &framed);
    EXPECT_GT(framed.bottom - framed.top, expected.cy);  // the layer draws caption and frame

    auto previous = GetDisplayBackendShared();
    SetDisplayBackend(std::make_shared<FramingDisplay>());
    // The desktop frames the unowned dialog: its window is all client area.
    RECT rc{0, 0, 200, 100};
    // While the desktop draws the frame, adjusting a captioned popup adds nothing: 200x100 stays
    // 200x100.
    AdjustWindowRectEx(&rc, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, 0);
    EXPECT_EQ(rc.right - rc.left, 200);
    EXPECT_EQ(rc.bottom - rc.top, 100);
    HWND unowned = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, nullptr, 0);
    ASSERT_TRUE(unowned);
    EXPECT_EQ(ClientSize(unowned).cx, expected.cx);
    EXPECT_EQ(ClientSize(unowned).cy, expected.cy);
    RECT whole;
    GetWindowRect(unowned, &whole);
    // With no caption or frame drawn by the layer, the window's height equals its client height.
    EXPECT_EQ(whole.bottom - whole.top, expected.cy);
    // An owned one is framed by the layer, still around the same client area.
    HWND owned = CreateDialogIndirectParam(nullptr, &kDialog, unowned, nullptr, 0);
    ASSERT_TRUE(owned);
    EXPECT_EQ(ClientSize(owned).cx, expected.cx);
    EXPECT_EQ(ClientSize(owned).cy, expected.cy);
    DestroyWindow(owned);
    DestroyWindow(unowned);
    SetDisplayBackend(previous);
    DestroyWindow(plain);
}
}  // namespace

// Where a dialog opens: a template's x/y place its client area against the owner's client area; DS_CENTER
// the middle of the work area; a message box the middle of its owner.
namespace {
HWND g_boxSeen = nullptr;
RECT g_boxRect{};
// The CBT hook catches the first window activated, which is the message box. It records the box's
// rectangle and posts IDOK so that the modal MessageBox call returns; the null check stops later
// activations from overwriting it.
LRESULT NoteBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && !g_boxSeen) {
        g_boxSeen = (HWND)wp;
        GetWindowRect(g_boxSeen, &g_boxRect);
        PostMessage(g_boxSeen, WM_COMMAND, IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

POINT Centre(const RECT& r) {
    // Integer midpoint. For the owner, created at x 60 with width 500, (60 + 560) / 2 = 310.
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
}  // namespace

TEST(DialogFrame, ATemplatePlacesTheClientAreaOnTheOwnersAndDsCenterTheWorkAreasMiddle) {
    HWND owner = CreateWindowEx(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 500, 400, nullptr,
                                nullptr, nullptr, nullptr);
    // The screen position of the owner's client origin; template offsets are measured from here.
    POINT ownerClient{0, 0};
    ClientToScreen(owner, &ownerClient);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    struct Case {
        DWORD style;
        short x, y;
    } cases[] = {{0, 0, 0}, {0, 10, 20}, {DS_CENTER, 10, 20}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "DS_CENTER " << !!k.style << " at " << k.x << "," << k.y);
        DialogTemplate t = kDialog;
        // WS_VISIBLE is cleared and DS_CENTER is added only for the third case. x and y stay at
        // 10,20 there too, to show that DS_CENTER overrides them.
        t.style = (t.style & ~WS_VISIBLE) | k.style;
        t.x = k.x;
        t.y = k.y;
        HWND d = CreateDialogIndirectParam(nullptr, &t, owner, nullptr, 0);
        ASSERT_TRUE(d);
        RECT r;
        GetWindowRect(d, &r);
        POINT client{0, 0};
        ClientToScreen(d, &client);
        if (k.style & DS_CENTER) {
            EXPECT_NEAR(Centre(r).x, Centre(work).x, 1);
            EXPECT_NEAR(Centre(r).y, Centre(work).y, 1);
        } else {
            HFONT font = CreateDialogFont(&t);
            SIZE base = GetFontBaseUnits(font);
            DeleteObject(font);
            // Dialog units become pixels through the font's base units: x * cx / 4 and y * cy / 8.
            // With base units 6x13, x = 10 gives 15 and y = 20 gives 260 / 8 = 32.5, which MulDiv
            // rounds to 33.
            EXPECT_EQ(client.x - ownerClient.x, MulDiv(k.x, base.cx, 4));
            EXPECT_EQ(client.y - ownerClient.y, MulDiv(k.y, base.cy, 8));
            // The template places the client area, so the caption and frame stick out above that
            // point.
            EXPECT_LT(r.top, client.y) << "the frame lies above";
        }
        DestroyWindow(d);
    }

    HHOOK hook = SetWindowsHookEx(WH_CBT, NoteBox, nullptr, GetCurrentThreadId());
    // The returned presenter is the one in force before, restored right after the call. Meanwhile
    // the box is shown as a real dialog that the hook can see.
    MessageBoxPresenter before = SetMessageBoxPresenter(ShowMessageBoxDialog);
    EXPECT_EQ(MessageBox(owner, "Question?", "Q", MB_OK), IDOK);
    SetMessageBoxPresenter(before);
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(g_boxSeen);
    RECT o;
    GetWindowRect(owner, &o);
    // A tolerance of 1 allows for halves lost when centres are rounded to integers.
    EXPECT_NEAR(Centre(g_boxRect).x, Centre(o).x, 1);
    EXPECT_NEAR(Centre(g_boxRect).y, Centre(o).y, 1);
    DestroyWindow(owner);
}
