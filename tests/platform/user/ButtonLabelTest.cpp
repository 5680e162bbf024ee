// A check box's label as drawn: on one line, or wrapped within the control's width with
// BS_MULTILINE, its lines centred as a block beside the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/user/Resources.h"
#include "tests/support/Gui.h"

namespace button_label_test {
enum { kFocus = 9, kSingle, kWrapped };

INT_PTR KeepDefaults(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// The focus stays on the first button, so no focus rectangle touches the labels.
const DialogTemplate kDialog{
    1, WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 200, 80, "Labels", "MS Sans Serif", 8,
    {{WC_BUTTON, "OK", kFocus, 120, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
     {WC_BUTTON, "Show only recently used items in menu", kSingle, 5, 5, 77, 20, kCheck, 0},
     {WC_BUTTON, "Show only recently used items in menu", kWrapped, 5, 40, 77, 20, kCheck | BS_MULTILINE, 0}}};

// The rows and the rightmost column of a control where its label's dark ink lies.
struct InkBox {
    int top = -1, bottom = -1, right = -1;
};
InkBox LabelInk(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    PixelProbe probe(control);
    InkBox box;
    // The box and its tick are the first 13 pixels and the gap after them.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 18; x < client.right; ++x)
            if (PixelProbe::Dark(probe.At(x, y), 96)) {
                if (box.top < 0)
                    box.top = y;
                box.bottom = y;
                box.right = std::max<int>(box.right, x);
            }
    return box;
}

TEST(ButtonLabel, AMultiLineCheckBoxWrapsItsLabelWithinItsWidthAndCentresTheLines) {
    HWND dialog = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, KeepDefaults, 0);
    ASSERT_TRUE(dialog);
    Pump();
    HWND single = GetDlgItem(dialog, kSingle), wrapped = GetDlgItem(dialog, kWrapped);
    UpdateWindow(single);
    UpdateWindow(wrapped);

    TEXTMETRIC tm{};
    HDC dc = GetDC(wrapped);
    HGDIOBJ old = SelectObject(dc, (HFONT)SendMessage(wrapped, WM_GETFONT, 0, 0));
    GetTextMetrics(dc, &tm);
    SIZE whole{};
    GetTextExtentPoint32(dc, "Show only recently used items in menu", 37, &whole);
    SelectObject(dc, old);
    ReleaseDC(wrapped, dc);
    RECT client{};
    GetClientRect(wrapped, &client);
    ASSERT_GT(whole.cx, client.right) << "the label must be too wide for one line";
    ASSERT_GE(client.bottom, 2 * tm.tmHeight) << "and two lines must fit";

    InkBox one = LabelInk(single), two = LabelInk(wrapped);
    // One line, cut at the edge.
    EXPECT_LT(one.bottom - one.top, tm.tmHeight);
    EXPECT_GE(one.right, client.right - 3);
    // Two lines, the block as far from the top as from the bottom.
    EXPECT_GT(two.bottom - two.top, tm.tmHeight);
    EXPECT_LE(two.bottom - two.top, 2 * tm.tmHeight);
    EXPECT_NEAR(two.top, client.bottom - 1 - two.bottom, tm.tmHeight / 2);
    DestroyWindow(dialog);
    Pump();
}
}  // namespace button_label_test

namespace button_colour_test {
std::vector<UINT> g_asked;
LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)
        g_asked.push_back(msg);
    return DefWindowProc(h, msg, wp, lp);
}
}  // namespace button_colour_test

// Push buttons ask their parent for the button colour; check boxes, radio buttons and group boxes, which
// show the parent's background, for the static one.
TEST(ButtonColour, EachKindAsksItsParentForItsOwnColour) {
    using namespace button_colour_test;
    RegisterTestWindowClass("ButtonColourParent", ParentProc, COLOR_3DFACE);
    HWND parent = CreateWindowEx(0, "ButtonColourParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    const struct {
        DWORD kind;
        UINT asks;
    } cases[] = {{BS_PUSHBUTTON, WM_CTLCOLORBTN},       {BS_DEFPUSHBUTTON, WM_CTLCOLORBTN},
                 {BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},  {BS_3STATE, WM_CTLCOLORSTATIC},
                 {BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC}, {BS_GROUPBOX, WM_CTLCOLORSTATIC}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND b = CreateWindowEx(0, WC_BUTTON, "x", WS_CHILD | WS_VISIBLE | c.kind, 5, 5, 80, 30, parent, (HMENU)3,
                                nullptr, nullptr);
        UpdateWindow(parent);
        g_asked.clear();
        InvalidateRect(b, nullptr, TRUE);
        UpdateWindow(b);
        EXPECT_EQ(g_asked, std::vector<UINT>{c.asks});
        DestroyWindow(b);
    }
    DestroyWindow(parent);
    Pump();
}

// A plain SetFocus on a push button (not through the dialog manager) leaves the styles as they were, as
// the peer scenario tests/winpeer/sc_keyroutes.cpp shows, and only the button whose style is the default
// one has the dark default frame: the focused one shows its dotted focus rectangle alone.
TEST(ButtonColour, APlainSetFocusLeavesOneButtonDrawnAsTheDefault) {
    RegisterTestWindowClass("ButtonFocusParent", DefWindowProc, COLOR_3DFACE);
    HWND parent = CreateWindowEx(0, "ButtonFocusParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND ok = CreateWindowEx(0, WC_BUTTON, "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 5, 5, 80, 30, parent,
                             (HMENU)IDOK, nullptr, nullptr);
    HWND other = CreateWindowEx(0, WC_BUTTON, "Other", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 5, 80, 30,
                                parent, (HMENU)5, nullptr, nullptr);
    SetActiveWindow(parent);
    SetFocus(other);
    Pump();
    UpdateWindow(parent);
    EXPECT_EQ(GetWindowLongPtr(ok, GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtr(other, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
    // The frame is the outermost ring of pixels, left of the middle.
    auto framed = [](HWND b) {
        RECT rc{};
        GetClientRect(b, &rc);
        return PixelProbe(b).At(0, rc.bottom / 2) == GetSysColor(COLOR_WINDOWFRAME);
    };
    EXPECT_TRUE(framed(ok));
    EXPECT_FALSE(framed(other));
    DestroyWindow(parent);
    Pump();
}

// A group box draws its frame and its label only: inside, and above the frame beside the label, what lies
// under it shows (the peer scenario tests/winpeer/sc_groupbox.cpp), so a control it frames that was made
// before it (above it in z-order) is not painted over when the box paints.
TEST(ButtonColour, AGroupBoxLeavesItsInsideToWhatItFrames) {
    RegisterTestWindowClass("GroupBoxParent", DefWindowProc, COLOR_3DFACE);
    RegisterTestWindowClass("GroupBoxInside", DefWindowProc, COLOR_HIGHLIGHT);
    HWND parent = CreateWindowEx(0, "GroupBoxParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND inside = CreateWindowEx(0, "GroupBoxInside", "", WS_CHILD | WS_VISIBLE, 20, 30, 60, 20, parent, nullptr,
                                 nullptr, nullptr);
    HWND box = CreateWindowEx(0, WC_BUTTON, "G", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 5, 5, 120, 60, parent,
                              (HMENU)3, nullptr, nullptr);
    UpdateWindow(parent);
    UpdateWindow(inside);
    InvalidateRect(box, nullptr, TRUE);
    UpdateWindow(box);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF, face = GetSysColor(COLOR_3DFACE) & 0xFFFFFF;
    PixelProbe probe(parent);
    EXPECT_EQ(probe.At(50, 40) & 0xFFFFFF, highlight) << "the control inside";
    EXPECT_EQ(probe.At(110, 40) & 0xFFFFFF, face) << "the parent's background inside";
    EXPECT_NE(probe.At(5, 40) & 0xFFFFFF, face) << "the frame's left edge";
    DestroyWindow(parent);
    Pump();
}
