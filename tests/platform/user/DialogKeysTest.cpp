// The dialog manager's keys driven through real key input: arrows within a radio group, Tab and
// Shift+Tab, Alt with a label's '&' letter, and the key state read in the order the keys came.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/user/Resources.h"
#include "tests/support/Gui.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace dialog_keys_test {

namespace {
enum { kName = 10, kNameEdit, kGo, kR1, kR2, kR3, kR4, kAfter, kAmp, kAmpEdit };

std::vector<int> g_commands;

INT_PTR RecordCommands(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
        g_commands.push_back(LOWORD(wParam));
    return msg == WM_INITDIALOG;
}

const DWORD kVis = WS_VISIBLE;
const DialogTemplate kDialog{
    1,
    WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
    0,
    0,
    0,
    200,
    150,
    "Keys",
    "MS Sans Serif",
    8,
    {
        {WC_STATIC, "&Name", kName, 5, 5, 40, 8, kVis, 0},
        {WC_EDIT, "", kNameEdit, 50, 5, 80, 12, kVis | WS_TABSTOP | WS_BORDER, 0},
        {WC_BUTTON, "&Go", kGo, 140, 5, 40, 14, kVis | WS_TABSTOP | BS_PUSHBUTTON, 0},
        {WC_BUTTON, "One", kR1, 5, 30, 60, 10, kVis | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
        {WC_BUTTON, "Two", kR2, 5, 42, 60, 10, kVis | BS_AUTORADIOBUTTON, 0},
        {WC_BUTTON, "Three", kR3, 5, 54, 60, 10, kVis | WS_DISABLED | BS_AUTORADIOBUTTON, 0},
        {WC_BUTTON, "Four", kR4, 5, 66, 60, 10, kVis | BS_AUTORADIOBUTTON, 0},
        {WC_BUTTON, "After", kAfter, 5, 80, 60, 14, kVis | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0},
        {WC_STATIC, "Fish && &Chips", kAmp, 5, 100, 60, 8, kVis, 0},
        {WC_EDIT, "", kAmpEdit, 70, 100, 80, 12, kVis | WS_TABSTOP | WS_BORDER, 0},
    }};

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commands.clear();
        dialog = CreateDialogIndirectParam(nullptr, &kDialog, nullptr, RecordCommands, 0);
        ASSERT_TRUE(dialog);
        PumpDialog(dialog);
    }
    void TearDown() override {
        DestroyWindow(dialog);
        PumpDialog(dialog);
    }
    // Key presses posted all at once, as a fast typist's reach the queue before the program reads them.
    void Keys(std::initializer_list<std::pair<UINT, UINT>> keys) {
        for (auto [message, vk] : keys)
            PostKeyInput(message, vk,
                         (message == WM_KEYUP || message == WM_SYSKEYUP ? (LPARAM)0xC0000001 : 1) |
                             (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP ? 1 << 29 : 0));
        PumpDialog(dialog);
    }
    void Press(UINT vk) { Keys({{WM_KEYDOWN, vk}, {WM_KEYUP, vk}}); }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    int Checked() {
        for (int id = kR1; id <= kR4; ++id)
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                return id;
        return 0;
    }
    HWND dialog = nullptr;
};

TEST_F(DialogKeysTest, ArrowsCheckTheNextRadioButtonOfTheGroupSkippingDisabledAndWrapping) {
    SetFocus(Item(kR1));
    SendMessage(Item(kR1), BM_CLICK, 0, 0);
    g_commands.clear();
    const struct {
        UINT key;
        int checked;
    } steps[] = {
        {VK_DOWN, kR2}, {VK_DOWN, kR4}, {VK_RIGHT, kR1},  // Three is disabled; the group ends before After
        {VK_UP, kR4},   {VK_LEFT, kR2},
    };
    std::vector<int> clicked;
    for (const auto& s : steps) {
        Press(s.key);
        EXPECT_EQ(Checked(), s.checked);
        EXPECT_EQ(GetFocus(), Item(s.checked));
        clicked.push_back(s.checked);
    }
    EXPECT_EQ(g_commands, clicked);  // each move tells the dialog as a click does
}

TEST_F(DialogKeysTest, TabAndShiftTabWalkTheTabStopsWhateverTheSpeed) {
    SetFocus(Item(kNameEdit));
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(kGo));
    Press(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(kR1));
    // Shift is let go before the program reads the Tab: the Tab still counts as Shift+Tab.
    Keys({{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYUP, VK_SHIFT}});
    EXPECT_EQ(GetFocus(), Item(kGo));
    Keys({{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYUP, VK_SHIFT}});
    Keys({{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYUP, VK_SHIFT}});
    EXPECT_EQ(GetFocus(), Item(kAmpEdit));  // wraps from the first to the last
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(DialogKeysTest, AltWithALabelsLetterFocusesTheControlAfterItAndAButtonsLetterClicksIt) {
    SetFocus(Item(kAfter));
    Keys({{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'N'}, {WM_SYSKEYUP, 'N'}, {WM_KEYUP, VK_MENU}});
    EXPECT_EQ(GetFocus(), Item(kNameEdit));
    Keys({{WM_SYSKEYDOWN, 'C'}, {WM_SYSKEYUP, 'C'}});  // "&&" is a plain '&'; '&C' is the letter
    EXPECT_EQ(GetFocus(), Item(kAmpEdit));
    g_commands.clear();
    Keys({{WM_SYSKEYDOWN, 'G'}, {WM_SYSKEYUP, 'G'}});
    EXPECT_EQ(g_commands, std::vector<int>{kGo});
    Keys({{WM_SYSKEYDOWN, 'F'}, {WM_SYSKEYUP, 'F'}});  // "Fish" has no '&' before its F
    EXPECT_EQ(GetFocus(), Item(kGo));
}

std::vector<bool> g_shiftAtEnd;
LRESULT RecordShiftAtEnd(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && wParam == VK_END)
        g_shiftAtEnd.push_back((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    return DefWindowProc(h, msg, wParam, lParam);
}

TEST(KeyState, FollowsTheKeyMessagesInTheOrderTheThreadTakesThem) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordShiftAtEnd;
    wc.lpszClassName = "KeyStateProbe";
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "KeyStateProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
    SetFocus(w);
    g_shiftAtEnd.clear();
    // End typed with Shift, then alone; every key reaches the queue before any is read.
    PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
    PostKeyInput(WM_KEYDOWN, VK_END, 1);
    PostKeyInput(WM_KEYUP, VK_END, (LPARAM)0xC0000001);
    PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
    PostKeyInput(WM_KEYDOWN, VK_END, 1);
    PostKeyInput(WM_KEYUP, VK_END, (LPARAM)0xC0000001);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);  // the keyboard itself has moved on
    Pump();
    EXPECT_EQ(g_shiftAtEnd, (std::vector<bool>{true, false}));
    DestroyWindow(w);
}

LRESULT CloseOnF4(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN && wParam == VK_F4)
        DestroyWindow(h);
    return DefWindowProc(h, msg, wParam, lParam);
}

// Ctrl+F4 typed faster than it is read: the window closes on F4 with the releases of F4 and Ctrl still
// queued for it. Those keys are up afterwards, and a button released over a closing window is up too.
TEST(KeyState, KeysReleasedWhileTheirWindowClosesAreUp) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CloseOnF4;
    wc.lpszClassName = "KeyStateCloser";
    RegisterClass(&wc);
    HWND other = CreateWindowEx(0, "KeyStateCloser", "", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
    HWND w = CreateWindowEx(0, "KeyStateCloser", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                            nullptr, nullptr);
    SetActiveWindow(w);
    SetFocus(w);
    PostMouseInput(WM_LBUTTONDOWN, POINT{10, 10}, MK_LBUTTON);
    PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    PostKeyInput(WM_KEYDOWN, VK_F4, 1);
    PostMouseInput(WM_LBUTTONUP, POINT{10, 10}, 0);
    PostKeyInput(WM_KEYUP, VK_F4, (LPARAM)0xC0000001);
    PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
    Pump();
    ASSERT_FALSE(IsWindow(w));
    for (int vk : {VK_CONTROL, VK_F4, VK_LBUTTON})
        EXPECT_EQ(GetKeyState(vk) & 0x8000, 0) << vk;
    DestroyWindow(other);
}
}  // namespace

// An activation that finds the focus on one of the dialog's controls leaves it there: a dialog that put
// the caret into its field before it became active keeps it, wherever its first tab stop is.
TEST_F(DialogKeysTest, ActivationKeepsTheFocusOfAControlThatHasIt) {
    HWND other = CreateWindowEx(0, WC_STATIC, "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    SetActiveWindow(other);
    PumpDialog(dialog);
    SetFocus(Item(kAmpEdit));
    SetActiveWindow(dialog);
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), Item(kAmpEdit));
    DestroyWindow(other);
}

// Tab after the arrow keys goes on from the group, and the group's tab stop follows its checked button:
// Tab and Shift+Tab enter the group at the checked one.
TEST_F(DialogKeysTest, TabAfterArrowsGoesOnFromTheGroupAndEntersItAtTheCheckedButton) {
    SetFocus(Item(kR1));
    SendMessage(Item(kR1), BM_CLICK, 0, 0);
    auto shiftTab = [&] {
        Keys({{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYUP, VK_SHIFT}});
    };
    const struct {
        std::function<void()> keys;
        int focus, checked;
    } steps[] = {
        {[&] { Press(VK_DOWN); }, kR2, kR2},   {[&] { Press(VK_TAB); }, kAfter, kR2},
        {shiftTab, kR2, kR2},                  {shiftTab, kGo, kR2},
        {[&] { Press(VK_TAB); }, kR2, kR2},    {[&] { Press(VK_DOWN); }, kR4, kR4},
        {[&] { Press(VK_TAB); }, kAfter, kR4}, {shiftTab, kR4, kR4},
    };
    int n = 0;
    for (const auto& s : steps) {
        s.keys();
        EXPECT_EQ(GetFocus(), Item(s.focus)) << "step " << n;
        EXPECT_EQ(Checked(), s.checked) << "step " << n;
        ++n;
    }
    // Only the checked radio button of the group is a tab stop.
    EXPECT_EQ(GetWindowLongPtr(Item(kR1), GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_NE(GetWindowLongPtr(Item(kR4), GWL_STYLE) & WS_TABSTOP, 0);
}

// Characters typed with Alt are system characters: no control takes them as text, and a mnemonic they
// name runs once; with Ctrl they are no text at all.
TEST_F(DialogKeysTest, CharactersTypedWithAltOrCtrlNeverReachAnEdit) {
    SetFocus(Item(kNameEdit));
    g_commands.clear();
    const struct {
        UINT key;
        const char* text;
        bool alt, ctrl;
        const char* editText;
        std::vector<int> clicked;
    } steps[] = {
        {'X', "x", false, false, "x", {}},     {'G', "g", true, false, "x", {kGo}},
        {'Q', "q", true, false, "x", {}},      {'1', "1", false, true, "x", {}},
        {'Y', "y", false, false, "xy", {}},
    };
    for (const auto& s : steps) {
        SetFocus(Item(kNameEdit));
        PostKeyInput(s.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, s.key, s.alt ? 1 | (1 << 29) : 1);
        PostTextInput(s.text, s.alt, s.ctrl);
        PumpDialog(dialog);
        EXPECT_EQ(GetWindowTextString(Item(kNameEdit)), CString(s.editText)) << s.text;
        EXPECT_EQ(g_commands, s.clicked) << s.text;
        g_commands.clear();
    }
}

// A letter typed alone on a control that wants no characters (a button) is a mnemonic; in an edit it is
// text.
TEST_F(DialogKeysTest, PlainLettersAreMnemonicsWhereTheFocusWantsNoCharacters) {
    SetFocus(Item(kAfter));
    g_commands.clear();
    SimulateChars("g");
    PumpDialog(dialog);
    EXPECT_EQ(g_commands, std::vector<int>{kGo});
    EXPECT_EQ(GetFocus(), Item(kGo));
    SimulateChars("n");  // a label's letter: the control after it
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), Item(kNameEdit));
    SimulateChars("g");
    PumpDialog(dialog);
    EXPECT_EQ(GetFocus(), Item(kNameEdit));
    EXPECT_EQ(GetWindowTextString(Item(kNameEdit)), CString("g"));
}

// A dialog with a child dialog (a control parent) among its controls, as a property page is: Tab,
// Shift+Tab and mnemonics walk the page's controls in its place, whichever of the two reads the keys;
// the default push button follows the focus among push buttons and DM_SETDEFID.
namespace {
enum { kOuterEdit = 30, kOuterGo, kPageId, kPageEdit, kPageButton, kOuterCheck };
const DialogTemplate kOuter{2,
                            WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
                            0,
                            0,
                            0,
                            250,
                            150,
                            "Outer",
                            "MS Sans Serif",
                            8,
                            {
                                {WC_EDIT, "", kOuterEdit, 5, 5, 80, 12, kVis | WS_TABSTOP | WS_BORDER, 0},
                                {WC_BUTTON, "&Go", kOuterGo, 5, 20, 40, 14, kVis | WS_TABSTOP | BS_PUSHBUTTON, 0},
                                {WC_BUTTON, "&Check", kOuterCheck, 5, 40, 60, 10, kVis | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                                {WC_BUTTON, "OK", IDOK, 5, 60, 40, 14, kVis | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                                {WC_BUTTON, "Cancel", IDCANCEL, 5, 80, 40, 14, kVis | WS_TABSTOP | BS_PUSHBUTTON, 0},
                            }};
const DialogTemplate kPageTemplate{
    kPageId,
    WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT,
    0,
    100,
    0,
    120,
    100,
    "",
    "MS Sans Serif",
    8,
    {
        {WC_EDIT, "", kPageEdit, 5, 5, 80, 12, kVis | WS_TABSTOP | WS_BORDER, 0},
        {WC_BUTTON, "&Page", kPageButton, 5, 20, 40, 14, kVis | WS_TABSTOP | BS_PUSHBUTTON, 0},
    }};

class ChildDialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commands.clear();
        outer = CreateDialogIndirectParam(nullptr, &kOuter, nullptr, RecordCommands, 0);
        ASSERT_TRUE(outer);
        page = CreateDialogIndirectParam(nullptr, &kPageTemplate, outer, RecordCommands, 0);
        ASSERT_TRUE(page);
        // The page sits between OK and Cancel in the order of the outer dialog's children.
        SetWindowPos(page, GetDlgItem(outer, IDOK), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetFocus(GetDlgItem(outer, kOuterEdit));
        Pump(outer);
    }
    void TearDown() override {
        DestroyWindow(outer);
        Pump(outer);
    }
    // Keys read as the program reading them would: the page's controls' keys by the page first.
    void Pump(HWND dialog) {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            HWND first = IsChild(page, m.hwnd) ? page : dialog;
            if (IsDialogMessage(first, &m))
                continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    void Tab(bool shift) {
        if (shift)
            PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
        PostKeyInput(WM_KEYDOWN, VK_TAB, 1);
        PostKeyInput(WM_KEYUP, VK_TAB, (LPARAM)0xC0000001);
        if (shift)
            PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        Pump(outer);
    }
    int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
    // The ids of the push buttons that show the default frame.
    std::vector<int> Defaults() {
        std::vector<int> ids;
        for (HWND b : {GetDlgItem(outer, kOuterGo), GetDlgItem(outer, IDOK), GetDlgItem(outer, IDCANCEL),
                       GetDlgItem(page, kPageButton)})
            if ((GetWindowLongPtr(b, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                ids.push_back(GetDlgCtrlID(b));
        return ids;
    }
    HWND outer = nullptr, page = nullptr;
};

TEST_F(ChildDialogKeysTest, TabWalksIntoAndOutOfTheChildDialogAndTheDefaultFrameFollows) {
    const struct {
        bool shift;
        int focus;
        std::vector<int> defaults;
    } steps[] = {
        {false, kOuterGo, {kOuterGo}},  {false, kOuterCheck, {IDOK}},     {false, IDOK, {IDOK}},
        {false, kPageEdit, {IDOK}},     {false, kPageButton, {kPageButton}}, {false, IDCANCEL, {IDCANCEL}},
        {false, kOuterEdit, {IDOK}},    {true, IDCANCEL, {IDCANCEL}}, {true, kPageButton, {kPageButton}},
        {true, kPageEdit, {IDOK}},      {true, IDOK, {IDOK}},
    };
    int n = 0;
    for (const auto& s : steps) {
        Tab(s.shift);
        EXPECT_EQ(FocusId(), s.focus) << "step " << n;
        EXPECT_EQ(Defaults(), s.defaults) << "step " << n;
        ++n;
    }
}

TEST_F(ChildDialogKeysTest, MnemonicsReachTheChildDialogsControls) {
    PostKeyInput(WM_SYSKEYDOWN, 'P', 1 | (1 << 29));
    PostTextInput("p", true, false);
    Pump(outer);
    EXPECT_EQ(GetFocus(), GetDlgItem(page, kPageButton));
    EXPECT_EQ(g_commands, std::vector<int>{kPageButton});
    g_commands.clear();
    SimulateChars("c");  // the page's button wants no characters: a letter alone is a mnemonic
    Pump(outer);
    EXPECT_EQ(GetFocus(), GetDlgItem(outer, kOuterCheck));
    EXPECT_EQ(IsDlgButtonChecked(outer, kOuterCheck), (UINT)BST_CHECKED);
}

TEST_F(ChildDialogKeysTest, DefIdMovesTheFrameAndReturnActsOnTheFramedButton) {
    SendMessage(outer, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(outer, kOuterCheck), TRUE);
    SendMessage(outer, DM_SETDEFID, kOuterGo, 0);
    EXPECT_EQ(Defaults(), std::vector<int>{kOuterGo});
    PostKeyInput(WM_KEYDOWN, VK_RETURN, 1);
    Pump(outer);
    EXPECT_EQ(g_commands, std::vector<int>{kOuterGo});
    g_commands.clear();
    // In the page's edit, Return is the outer dialog's: its default button.
    SendMessage(outer, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(page, kPageEdit), TRUE);
    PostKeyInput(WM_KEYDOWN, VK_RETURN, 1);
    Pump(outer);
    EXPECT_EQ(g_commands, std::vector<int>{kOuterGo});
    EXPECT_EQ(Defaults(), std::vector<int>{kOuterGo});
}
}  // namespace

}  // namespace dialog_keys_test
