/*
 * Tests of the combo box control, checked through its messages, the notifications its parent gets
 * and what it draws. The fixture makes a popup parent whose procedure appends each WM_COMMAND code
 * from control id 100 to the fixture's codes vector, and, when g_colours is set, each WM_CTLCOLOR*
 * request with the window that asked. Each test makes combos with Make, drives them by messages or
 * simulated input, and compares the recorded codes, selection, text and geometry with what it
 * expects. Later tests swap the parent's or the combo class's procedure to watch the drop-down
 * list being made and destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/user/ComboBox.h"
#include "platform/user/ListBox.h"
#include "tests/support/Gui.h"

namespace {
// Points at the running fixture's codes between SetUp and TearDown; null means nothing is
// recorded, which a test may also set on purpose.
std::vector<int>* g_codes = nullptr;
// Set only by the colour test and reset to null at its end, so other tests record no colour
// requests.
std::vector<std::pair<UINT, HWND>>* g_colours = nullptr;  // WM_CTLCOLOR* and who asked

// Only id 100 is recorded, the id Make gives every combo, so commands from other children are
// ignored. Every message still reaches DefWindowProc, so default colours and handling are
// unchanged by the recording.
LRESULT ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && g_codes && LOWORD(wp) == 100)
        g_codes->push_back(HIWORD(wp));
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC && g_colours)
        g_colours->push_back({msg, (HWND)lp});
    return DefWindowProc(h, msg, wp, lp);
}

// Each test gets a fresh visible, active parent at (100,100), 300x200, and a fresh codes vector
// that ParentProc fills through g_codes.
class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestWindowClass("ComboTestParent", ParentProc, COLOR_3DFACE);
        // Set before any combo exists, so a combo's first notification is already recorded.
        g_codes = &codes;
        top = CreateWindowEx(0, "ComboTestParent", "combo", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
        // Activation expectations such as GetActiveWindow() == top start from this window.
        SetActiveWindow(top);
    }
    void TearDown() override {
        DestroyWindow(top);
        // Cleared before the fixture and its codes vector go away, so no later message writes
        // through a stale pointer.
        g_codes = nullptr;
        Pump();
    }
    // Every combo gets id 100 and a 150x120 rectangle; the 120 is the height of the field plus the
    // dropped list, not of the window. The default items are added unsorted unless CBS_SORT is
    // given, and "beta" and "Betamax" share a prefix in different cases.
    HWND Make(DWORD kind, std::vector<const char*> items = {"Alpha", "beta", "Gamma", "Betamax"}) {
        HWND c = CreateWindowEx(0, WC_COMBOBOX, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 10, 10, 150,
                                120, top, (HMENU)100, nullptr, nullptr);
        for (const char* s : items)
            SendMessage(c, CB_ADDSTRING, 0, (LPARAM)s);
        return c;
    }
    // cbSize must be filled in for GetComboBoxInfo to accept the structure.
    static HWND List(HWND combo) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo, &info);
        return info.hwndList;
    }
    static CString Text(HWND combo) { return GetWindowTextString(combo); }
    std::vector<int> codes;
    HWND top = nullptr;
};

// Searches ignore case and start after the given index, wrapping to the top: from 1, "beta" finds
// Betamax at 3; from 3 it wraps back to beta at 1. An empty prefix matches the first item, and
// CB_FINDSTRINGEXACT rejects a bare prefix such as "bet".
TEST_F(ComboBoxTest, ItemsAreFoundCaseBlindByPrefixAndKeepTheirData) {
    HWND c = Make(CBS_DROPDOWNLIST);
    EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 4);
    struct Case {
        int start;
        const char* text;
        UINT msg;
        int expected;
    } cases[] = {
        {-1, "BETA", CB_FINDSTRING, 1},        {1, "beta", CB_FINDSTRING, 3},
        {3, "beta", CB_FINDSTRING, 1},  // wraps round
        {-1, "gam", CB_FINDSTRING, 2},         {-1, "delta", CB_FINDSTRING, CB_ERR},
        {-1, "betamax", CB_FINDSTRINGEXACT, 3}, {-1, "Beta", CB_FINDSTRINGEXACT, 1},
        {-1, "bet", CB_FINDSTRINGEXACT, CB_ERR}, {-1, "", CB_FINDSTRING, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(SendMessage(c, k.msg, (WPARAM)k.start, (LPARAM)k.text), k.expected) << k.text << " after " << k.start;

    // "g" is a prefix of Gamma only, so it is selected at index 2 and the field shows its text.
    EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)"g"), 2);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(c), CString("Gamma"));
    // Inserting at 0 shifts Gamma from 2 to 3, and the selection follows the item, not the index.
    EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 0, (LPARAM)"First"), 0);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 3) << "the selected item stays selected";
    // Index 3 is now Gamma; index 9 is past the five items, so reading its data fails.
    EXPECT_EQ(SendMessage(c, CB_SETITEMDATA, 3, 77), CB_OKAY);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 3, 0), 77);
    EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 9, 0), CB_ERR);
    char buf[16];
    // The list is now First, Alpha, beta, Gamma, Betamax; the return is the text length without
    // the terminator.
    EXPECT_EQ(SendMessage(c, CB_GETLBTEXT, 4, (LPARAM)buf), 7);
    EXPECT_STREQ(buf, "Betamax");
    // Deleting the selected item returns the four items left and leaves nothing selected.
    EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 3, 0), 4);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_TRUE(codes.empty()) << "calls tell nobody";

    // Sorted case-blind the items are Alpha, beta, Betamax, Gamma; "b" sorts after Alpha and
    // before beta, so it lands at 1.
    HWND sorted = Make(CBS_DROPDOWNLIST | CBS_SORT);
    char first[16];
    SendMessage(sorted, CB_GETLBTEXT, 1, (LPARAM)first);
    EXPECT_STREQ(first, "beta");
    EXPECT_EQ(SendMessage(sorted, CB_ADDSTRING, 0, (LPARAM)"b"), 1);
}

// The window is only the field: the item height plus 6 pixels of frame, while the 120 given at
// creation becomes the dropped rectangle. Resizing to 200 keeps the window short. The shown list
// sits flush under the window, and with four items fitting it has four rows plus a 2-pixel border.
TEST_F(ComboBoxTest, TheWindowIsAsHighAsItsFieldAndTheListTakesTheRest) {
    HWND c = Make(CBS_DROPDOWNLIST);
    RECT wr, dropped;
    GetWindowRect(c, &wr);
    EXPECT_LT(wr.bottom - wr.top, 40);
    EXPECT_EQ(SendMessage(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0) + 6, wr.bottom - wr.top) << "the field and its frame";
    SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    EXPECT_EQ(dropped.bottom - dropped.top, 120);
    MoveWindow(c, 10, 10, 150, 200, TRUE);
    GetWindowRect(c, &wr);
    EXPECT_LT(wr.bottom - wr.top, 40);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    RECT lr;
    GetWindowRect(List(c), &lr);
    EXPECT_EQ(lr.top, wr.bottom);
    EXPECT_EQ(lr.left, wr.left);
    EXPECT_EQ(lr.bottom - lr.top, 4 * SendMessage(c, CB_GETITEMHEIGHT, 0, 0) + 2) << "as many rows as items";
}

// The middle of row 2 is 2h + h/2 in the list's client, which picks Gamma.
TEST_F(ComboBoxTest, OpensByClickF4AndAltDownAndAClickOnAnItemChoosesIt) {
    HWND c = Make(CBS_DROPDOWNLIST);
    ScreenshotOnFailure shot(top);
    ClickCentre(c);
    Pump();
    ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), c);
    EXPECT_EQ(GetActiveWindow(), top) << "the list never takes the activation";
    EXPECT_EQ(codes, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
    HWND list = List(c);
    EXPECT_TRUE(IsWindowVisible(list));
    int h = (int)SendMessage(c, CB_GETITEMHEIGHT, 0, 0);
    codes.clear();
    SimulateClick(list, 20, 2 * h + h / 2);
    Pump();
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetFocus(), c) << "closing leaves the focus in the combo";
    EXPECT_EQ(GetActiveWindow(), top);

    // F4 and Alt+Down open it too; Escape and a click elsewhere close it without choosing.
    struct Opener {
        const char* name;
        UINT msg;
    } openers[] = {{"F4", WM_KEYDOWN}, {"Alt+Down", WM_SYSKEYDOWN}};
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        codes.clear();
        // Alt+Down needs bit 29 of lParam, the Alt-held context flag, plus a repeat count of 1; F4
        // is a plain key with a repeat count of 1.
        PostKeyInput(o.msg, o.msg == WM_KEYDOWN ? VK_F4 : VK_DOWN, o.msg == WM_SYSKEYDOWN ? (1 << 29) | 1 : 1);
        Pump();
        ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        SimulateKey(VK_ESCAPE);
        Pump();
        EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    }
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    codes.clear();
    // (250,150) in the parent lies right of the combo and its list, so the click only cancels the
    // drop and the selection stays at 2.
    SimulateClick(top, 250, 150);
    Pump();
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
}

// With nothing selected, the first Down selects 0 and the second 1, each telling SELCHANGE; the
// first Up tells a third, and the second Up, at 0 already, tells nothing, hence three codes.
TEST_F(ComboBoxTest, ArrowsMoveTheSelectionOpenOrClosed) {
    HWND c = Make(CBS_DROPDOWNLIST);
    SetFocus(c);
    codes.clear();
    SimulateKey(VK_DOWN);
    SimulateKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE}));
    SimulateKey(VK_UP);
    SimulateKey(VK_UP);  // already at the first: nothing to tell
    Pump();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(codes.size(), 3u);
    // Dropped, an arrow moves the highlight and the selection; Enter keeps it.
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    codes.clear();
    SimulateKey(VK_DOWN);
    SimulateKey(VK_RETURN);
    Pump();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // A letter picks the next item starting with it.
    codes.clear();
    // From beta at 1 the next item starting with b is Betamax at 3.
    SimulateChars("b");
    Pump();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE}));
}

// A CBS_DROPDOWN combo owns an edit child; a selection set by message fills the edit without
// notifying. Focus given to the combo goes to the edit, and a typed character tells EDITUPDATE
// before EDITCHANGE.
TEST_F(ComboBoxTest, ADropDownHasAnEditWhoseTypingIsTold) {
    HWND c = Make(CBS_DROPDOWN);
    COMBOBOXINFO info{};
        info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(c, &info));
    HWND edit = info.hwndItem;
    ASSERT_TRUE(IsWindow(edit));
    EXPECT_EQ(GetParent(edit), c);
    SendMessage(c, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(GetWindowTextString(edit), CString("Gamma"));
    EXPECT_TRUE(codes.empty()) << "a selection set by a call is not typing";

    SetFocus(c);
    EXPECT_EQ(GetFocus(), edit);
    codes.clear();
    SimulateChars("x");
    Pump(true);
    EXPECT_EQ(codes, (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(Text(c), CString("x")) << "typing replaced the selected text";

    // The arrows still walk the list, putting the item into the edit.
    codes.clear();
    // From Gamma at 2, Down selects Betamax at 3 and copies it into the edit.
    SimulateKey(VK_DOWN);
    Pump(true);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Text(c), CString("Betamax"));
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE}));
    // The button opens the list; the edit keeps the focus.
    RECT b = info.rcButton;
    // rcButton is in the combo's client coordinates, so its centre can be clicked on the combo
    // directly.
    SimulateClick(c, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    Pump();
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), edit);
    // While dropped the edit asks for every key, so a dialog manager passes Escape and Enter to it
    // rather than acting on them itself.
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
    SimulateKey(VK_ESCAPE);
    Pump(true);
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), edit);
}

// The parent destroys the combo inside its own CBN_SELCHANGE; afterwards both the combo and its
// list must be gone.
TEST_F(ComboBoxTest, AParentMayDestroyTheComboWhileItTells) {
    HWND c = Make(CBS_DROPDOWNLIST);
    // Statics, because the replacement procedure is a captureless lambda and reaches its data only
    // through them.
    static HWND victim;
    victim = c;
    SetFocus(c);
    // Stops recording; this test checks only that the windows are gone.
    g_codes = nullptr;
    // The parent destroys the combo on CBN_SELCHANGE from a chosen item.
    WNDPROC old = (WNDPROC)GetWindowLongPtr(top, GWLP_WNDPROC);
    static WNDPROC s_old;
    s_old = old;
    // The unary + turns the captureless lambda into a plain function pointer that SetWindowLongPtr
    // can store.
    SetWindowLongPtr(top, GWLP_WNDPROC, (LONG_PTR)+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND && HIWORD(w) == CBN_SELCHANGE && IsWindow(victim))
            DestroyWindow(victim);
        return CallWindowProc(s_old, h, m, w, l);
    });
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = List(c);
    // (10,3) lies in the first row; with nothing selected before, choosing it changes the
    // selection and so fires the destroying notification.
    SimulateClick(list, 10, 3);
    Pump();
    EXPECT_FALSE(IsWindow(c));
    EXPECT_FALSE(IsWindow(list));
    SetWindowLongPtr(top, GWLP_WNDPROC, (LONG_PTR)old);
}
// WS_VSCROLL given to the combo passes to its list: the combo keeps neither the style nor a strip
// for it.
TEST_F(ComboBoxTest, TheListExistsFromCreationTakesTheScrollBarStyleAndAnswersAsAListBox) {
    HWND c = CreateWindowEx(0, WC_COMBOBOX, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                            10, 10, 150, 120, top, (HMENU)100, nullptr, nullptr);
    const char* names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon",
                           "Zeta",  "Eta",  "Theta", "Iota",  "Kappa"};
    for (int i = 0; i < 10; ++i) {
        SendMessage(c, CB_ADDSTRING, 0, (LPARAM)names[i]);
        SendMessage(c, CB_SETITEMDATA, i, 50 + i);
    }
    SendMessage(c, CB_SETCURSEL, 3, 0);
    EXPECT_FALSE(GetWindowLongPtr(c, GWL_STYLE) & WS_VSCROLL) << "the combo keeps no bar";
    RECT wr, cr;
    GetWindowRect(c, &wr);
    GetClientRect(c, &cr);
    EXPECT_EQ(cr.right, wr.right - wr.left) << "nor a strip for one";

    // The list exists as soon as the combo does and answers LB_ messages with the combo's items:
    // Beta has 4 characters, Epsilon 7, and the data of index 2 is 50 + 2 = 52.
    HWND list = List(c);
    ASSERT_TRUE(IsWindow(list)) << "made with the combo, before any drop";
    char cls[32] = "";
    GetClassName(list, cls, sizeof cls);
    EXPECT_STREQ(cls, WC_COMBOLBOX);
    EXPECT_EQ(GetDlgCtrlID(list), 1000);
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 10);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    char text[16] = "";
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, (LPARAM)text), 4);
    EXPECT_STREQ(text, "Beta");
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 4, 0), 7);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 2, 0), 52);
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 10, (LPARAM)text), LB_ERR);

    // Dropped: whole rows within the height asked for, the selection first, and the bar the items need.
    int h = (int)SendMessage(c, CB_GETITEMHEIGHT, 0, 0);
    // Whole rows fitting below the field in the 120 pixels, less the 2-pixel border, rounded down:
    // with a 21-pixel field and 13-pixel rows, (120 - 21 - 2) / 13 = 7.
    int rows = (120 - (wr.bottom - wr.top) - 2) / h;
    ASSERT_LT(rows, 10);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    RECT lw, lc;
    GetWindowRect(list, &lw);
    GetClientRect(list, &lc);
    EXPECT_EQ(lc.bottom, rows * h) << "the client is the window less its border";
    EXPECT_EQ(lw.bottom - lw.top, rows * h + 2);
    EXPECT_TRUE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(lc.right, lw.right - lw.left - 2 - GetSystemMetrics(SM_CXVSCROLL));
    // The selected item, Delta at 3, becomes the top row, so item 4 occupies the second row, from
    // h to 2h.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
    RECT ir{};
    EXPECT_EQ(SendMessage(list, LB_GETITEMRECT, 4, (LPARAM)&ir), LB_OKAY);
    EXPECT_EQ(ir.top, h);
    EXPECT_EQ(ir.bottom, 2 * h);
    EXPECT_EQ(ir.right, lc.right);
    // The bar scrolls the list, which stays open.
    SendMessage(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 4);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 4);
    EXPECT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);

    // Items that fit leave no bar.
    for (int i = 9; i >= 3; --i)
        SendMessage(c, CB_DELETESTRING, i, 0);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    GetClientRect(list, &lc);
    EXPECT_FALSE(GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(lc.bottom, 3 * h);
    SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);
}

// Both kinds ask the parent for WM_CTLCOLOREDIT for the field, and a CBS_DROPDOWN's edit asks
// again for itself.
TEST_F(ComboBoxTest, TheFieldAndTheEditAskTheParentForTheEditColour) {
    std::vector<std::pair<UINT, HWND>> colours;
    g_colours = &colours;
    for (DWORD kind : {(DWORD)CBS_DROPDOWNLIST, (DWORD)CBS_DROPDOWN}) {
        SCOPED_TRACE(kind);
        HWND c = Make(kind);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(c, &info);
        // Paints pending from creation are handled before recording starts.
        Pump();
        colours.clear();
        // RDW_ALLCHILDREN repaints the edit as well, and RDW_UPDATENOW makes the painting happen
        // before the call returns.
        RedrawWindow(c, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        std::vector<std::pair<UINT, HWND>> expected{{WM_CTLCOLOREDIT, c}};
        // Expected only when GetComboBoxInfo reports an edit.
        if (info.hwndItem)
            expected.push_back({WM_CTLCOLOREDIT, info.hwndItem});
        // Adjacent repeats, as from several paint passes by one window, count once.
        colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
        EXPECT_EQ(colours, expected);
        DestroyWindow(c);
    }
    g_colours = nullptr;
}
}  // namespace

// The combo hears of its drop-down list's creation as a parent does (WM_PARENTNOTIFY, the list's id
// 1000 and its window), so a subclass of the combo can take the list over as it is made.
namespace {
// The combo class's own procedure, to which the spy passes every message.
WNDPROC g_comboClassProc = nullptr;
std::vector<std::pair<int, HWND>> g_comboNotices;
// For a created child, HIWORD(wp) of WM_PARENTNOTIFY holds the child's id and lp its window.
LRESULT ComboNoticeSpy(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PARENTNOTIFY && LOWORD(wp) == WM_CREATE)
        g_comboNotices.emplace_back((int)HIWORD(wp), (HWND)lp);
    return CallWindowProc(g_comboClassProc, h, msg, wp, lp);
}
}  // namespace

// A superclass of the combo with only the procedure and name replaced; the notice must arrive
// during CreateWindowEx, exactly once, naming id 1000 and the window later reported as the list.
TEST_F(ComboBoxTest, TheComboHearsOfItsListsCreation) {
    WNDCLASS cc{};
    ASSERT_TRUE(GetClassInfo(nullptr, WC_COMBOBOX, &cc));
    g_comboClassProc = cc.lpfnWndProc;
    cc.lpfnWndProc = ComboNoticeSpy;
    cc.lpszClassName = "ComboNoticeSpy";
    cc.hInstance = nullptr;
    RegisterClass(&cc);
    g_comboNotices.clear();
    HWND c = CreateWindowEx(0, "ComboNoticeSpy", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150,
                            120, top, (HMENU)100, nullptr, nullptr);
    ASSERT_TRUE(c);
    ASSERT_EQ(g_comboNotices.size(), 1u);
    EXPECT_EQ(g_comboNotices[0].first, 1000);
    EXPECT_EQ(g_comboNotices[0].second, List(c));
    DestroyWindow(c);
}

// The drop-down list is a child-styled window of the desktop with the list's id and no owner: no child of
// the combo or of its window, yet it has pixels of its own that lie over a window shown after the combo's,
// takes the mouse there, leaves the activation where it is and goes with the combo.
TEST_F(ComboBoxTest, TheListIsAChildOfTheDesktopShownAboveEveryWindow) {
    // Select Beta at 1 so the highlight falls on the second row of the dropped list.
    HWND c = Make(CBS_DROPDOWNLIST);
    SendMessage(c, CB_SETCURSEL, 1, 0);
    HWND list = List(c);
    ASSERT_TRUE(list);
    LONG_PTR style = GetWindowLongPtr(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(GetDlgCtrlID(list), 1000);
    EXPECT_EQ(GetParent(list), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(list, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(list, GA_ROOT), list);
    EXPECT_EQ(GetWindow(list, GW_OWNER), nullptr);
    EXPECT_FALSE(IsChild(c, list));
    EXPECT_FALSE(IsChild(top, list));

    // A window shown later over the combo's window: the dropped list still lies over it.
    HWND cover = CreateWindowEx(0, "ComboTestParent", "cover", WS_POPUP | WS_VISIBLE, 100, 100, 300, 250, nullptr,
                                nullptr, nullptr, nullptr);
    ScreenshotOnFailure shot(cover);
    SetActiveWindow(top);
    SetFocus(c);
    SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    ASSERT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(GetActiveWindow(), top);
    RECT lr;
    GetWindowRect(list, &lr);
    int h = (int)SendMessage(c, CB_GETITEMHEIGHT, 0, 0);
    POINT selected{lr.right - 6, lr.top + 1 + h + h / 2};  // the selected item's row, clear of its text
    HDC screen = GetDC(GetDesktopWindow());
    // Read from the screen, so the colour is what shows after the cover, not what the list draws
    // to itself.
    EXPECT_EQ(GetPixel(screen, selected.x, selected.y), GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(GetDesktopWindow(), screen);
    EXPECT_EQ(WindowFromPoint(selected), list);

    // A click on an item chooses it; the activation and the focus stay.
    codes.clear();
    // Row 2 of the list is Gamma; choosing it changes the selection from 1 to 2.
    SimulateClick(list, 20, 2 * h + h / 2);
    Pump();
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes, (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), c);

    DestroyWindow(cover);
    DestroyWindow(c);
    EXPECT_FALSE(IsWindow(list)) << "the list goes with its combo";
}
