// The cool tool bar: creation styles, button texts, command updates, its own layout and its state in
// the profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/frame/OXCoolToolBar.h"
#include "platform/base/Profile.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/user/Menu.h"
#include "platform/user/Modules.h"
#include "platform/user/Resources.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_cool_tool_bar_test {

namespace {
constexpr UINT ID_OPEN = 100;
constexpr UINT ID_SAVE = 101;
constexpr UINT ID_PRINT = 102;

// Toolbar 300: | Open | sep | Save | Print | with the three images of bitmap 300.
const MenuTemplate kMenu{400, {{"&File", 0, MF_POPUP, {{"&Open...\tCtrl+O", ID_OPEN, 0, {}}, {"&Save", ID_SAVE, 0, {}}}}}};

class Resources : public ResourceModule {
public:
    const ToolbarTemplate* FindToolbar(UINT id) const override {
        static const ToolbarTemplate tb{300, 16, 15, {ID_OPEN, 0, ID_SAVE, ID_PRINT}};
        return id == 300 ? &tb : nullptr;
    }
    const BitmapResource* FindBitmap(UINT id) const override {
        static const BitmapResource bitmap{300, test_toolbar3_png, test_toolbar3_png_size};
        return id == 300 ? &bitmap : nullptr;
    }
    const char* FindString(UINT id) const override {
        if (id == ID_OPEN)
            return "Open file\nOpen";
        if (id == ID_SAVE)
            return "Save";
        return nullptr;
    }
    const MenuTemplate* FindMenu(UINT id) const override { return id == 400 ? &kMenu : nullptr; }
};

// A bar that counts the button-info messages it is sent.
class CountingBar : public COXCoolToolBar {
public:
    std::vector<std::pair<WPARAM, DWORD>> infos;  // index, mask
    int autoSizes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == TB_SETBUTTONINFO)
            infos.emplace_back(wParam, reinterpret_cast<TBBUTTONINFO*>(lParam)->dwMask);
        if (message == TB_AUTOSIZE)
            ++autoSizes;
        return COXCoolToolBar::WindowProc(message, wParam, lParam);
    }
};

class CoolToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddResourceModule(&resources);
        COXCoolToolBar::ResetCommonControlsVersion();
        COXCoolToolBar::ResetCustomButtonTableFlags();
        AfxGetProfile().SetRegistryKey("Tests");
        AfxGetProfile().SetProfileName("CoolBar");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 600, 400}));
        app.m_pMainWnd = frame;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
        ResetModulesForTest();
        COXCoolToolBar::ResetCommonControlsVersion();
        RemoveResourceModule(&resources);
    }
    void MakeBar(COXCoolToolBar& bar, UINT id = 0xE800) {
        ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, id));
        ASSERT_TRUE(bar.LoadToolBar(300));
    }
    CString Text(COXCoolToolBar& bar, int index) { return bar.GetToolBarCtrl().GetButtonText(bar.GetItemID(index)); }

    TempRegistry registry;
    Resources resources;
    CWinApp app{"CoolBarApp"};
    CFrameWnd* frame = nullptr;
};
}  // namespace

// A CMFCToolBar asked to align left and bottom at once is expected to end up aligned at the top
// alone, while a non-alignment bar style such as the tooltip flag passes through unchanged.
TEST_F(CoolToolBarTest, CreateExAlignsAtTheTopOnly) {
    CMFCToolBar bar;
    ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM | CBRS_TOOLTIPS));
    EXPECT_EQ(bar.GetBarStyle() & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);
}

// Each case fakes a common controls version and a parent kind, then checks the styles and left
// border the bar picks at creation: only 5.82 under a plain frame gets a transparent bar, an MDI
// child parent loses transparency but keeps clipping and the arrow, and 4.0 gets none of them with
// a border of 1.
TEST_F(CoolToolBarTest, CreateStylesFollowTheCommonControlsAndTheParent) {
    struct Case {
        const char* name;
        DWORD major, minor;
        bool mdiChild;
        bool transparent, clipChildren, dropDownArrow;
        int borderLeft;
    };
    const Case cases[] = {
        {"5.82 in a frame", 5, 82, false, true, true, true, 0},
        {"5.82 in an MDI child", 5, 82, true, false, true, true, 0},
        {"4.0", 4, 0, false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faked version must be set before the reset below, so that the bar built afterwards
        // reports it.
        SetDllVersionForTest("comctl32.dll", c.major, c.minor);
        // Resetting here makes the version check below see the version just faked rather than one
        // from an earlier case.
        COXCoolToolBar::ResetCommonControlsVersion();
        CMDIChildWnd child;
        HWND plain = nullptr;
        CWnd* parent = frame;
        if (c.mdiChild) {
            // A plain Static window is attached to a CMDIChildWnd object, so the bar's parent is
            // an MDI child.
            plain = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, frame->m_hWnd, nullptr,
                                     nullptr, nullptr);
            child.Attach(plain);
            parent = &child;
        }
        COXCoolToolBar bar;
        // MAKELONG puts minor in the low word and major in the high word: 5.82 becomes 0x00050052.
        EXPECT_EQ(bar.GetComCtlVersion(), (DWORD)MAKELONG(c.minor, c.major));
        ASSERT_TRUE(bar.Create(parent, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE800));
        DWORD style = bar.GetStyle();
        EXPECT_TRUE(style & TBSTYLE_FLAT);
        EXPECT_EQ((style & TBSTYLE_TRANSPARENT) != 0, c.transparent);
        EXPECT_EQ((style & WS_CLIPCHILDREN) != 0, c.clipChildren);
        EXPECT_EQ(bar.IsDropDownArrow() != 0, c.dropDownArrow);
        EXPECT_EQ(bar.GetBorders().left, c.borderLeft);
        bar.DestroyWindow();
        // Detaching first means the CMDIChildWnd object no longer holds the handle when the raw
        // window is destroyed and the object leaves scope.
        if (plain) {
            child.Detach();
            ::DestroyWindow(plain);
        }
    }
}

// The cases run on one bar in order, each setting the text type over the whole id range 0 to
// 65535.
TEST_F(CoolToolBarTest, TextTypesTakeTextsFromStringsOrTheMenu) {
    HMENU menu = LoadMenu((HINSTANCE)1, MAKEINTRESOURCE(400));
    ::SetMenu(frame->m_hWnd, menu);
    COXCoolToolBar bar;
    MakeBar(bar);
    struct Case {
        int type;
        int stored;
        const char* open;  // the text of the Open button
        const char* save;  // "Save" has no '\n' and no menu accelerator
    };
    // Type 0 takes the string before '\n', type 1 the part after it, type 2 the menu item text up
    // to its '\t', and type 4 clears the texts; the test expects type 7 to be stored as 4.
    const Case cases[] = {
        {0, 0, "Open file", "Save"},
        {1, 1, "Open", "Save"},
        {2, 2, "&Open...", "Save"},  // no '\t' in "&Save": left as it was
        {4, 4, "", ""},
        {7, 4, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        bar.SetTextType(0, 65535, c.type);
        EXPECT_EQ(bar.GetTextType(), c.stored);
        EXPECT_STREQ(Text(bar, 0), c.open);
        EXPECT_STREQ(Text(bar, 2), c.save);
    }
    // Type 3 leaves texts alone; a range leaves the buttons outside it alone.
    bar.SetTextType(0, 65535, 0);
    bar.SetTextType(0, 65535, 3);
    EXPECT_STREQ(Text(bar, 0), "Open file");
    // A range of just ID_SAVE to ID_SAVE clears only the Save button, leaving Open's text as type
    // 0 set it.
    bar.SetTextType(ID_SAVE, ID_SAVE, 4);
    EXPECT_STREQ(Text(bar, 0), "Open file");
    EXPECT_STREQ(Text(bar, 2), "");
    ::SetMenu(frame->m_hWnd, nullptr);
    DestroyMenu(menu);
}

// One bar and one command UI object are used throughout, so every check depends on the state the
// calls before it left behind.
TEST_F(CoolToolBarTest, CommandUpdateSendsOneButtonInfoByIndexOnlyOnChange) {
    CountingBar bar;
    MakeBar(bar);
    COXCoolToolBarCmdUI ui;
    ui.m_pOther = &bar;
    // Index 2 is Save: index 1 is the separator of toolbar 300.
    ui.m_nIndex = 2;  // Save, after the separator
    ui.m_nID = ID_SAVE;
    bar.infos.clear();
    ui.Enable(FALSE);
    ASSERT_EQ(bar.infos.size(), 1u);
    EXPECT_EQ(bar.infos[0].first, 2u);
    // The mask is TBIF_BYINDEX with TBIF_STATE in Win32 terms, so the button is addressed by its
    // position and only its state changes.
    EXPECT_EQ(bar.infos[0].second, 0x80000004u);
    EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_SAVE));
    EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonEnabled(ID_OPEN));
    // A second identical Enable must add no message, since the state is already disabled.
    ui.Enable(FALSE);
    EXPECT_EQ(bar.infos.size(), 1u);

    // Check state 2 maps to the indeterminate state, not to checked.
    ui.SetCheck(2);
    EXPECT_EQ(bar.GetToolBarCtrl().GetState(ID_SAVE) & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE),
              TBSTATE_INDETERMINATE);
    ui.SetCheck(1);
    EXPECT_EQ(bar.GetToolBarCtrl().GetState(ID_SAVE) & (TBSTATE_CHECKED | TBSTATE_INDETERMINATE), TBSTATE_CHECKED);
    size_t before = bar.infos.size();
    // Repeating the same check state sends nothing more.
    ui.SetCheck(1);
    EXPECT_EQ(bar.infos.size(), before);
}

// Each case fakes a version, forces the flat style on or off, turns drop-down arrows on, and then
// measures a made-up three-entry row with CalcSize.
TEST_F(CoolToolBarTest, LayoutEdgeCases) {
    // Old and new common controls, flat and raised bars: what a drop-down button and a wrapped
    // separator add.
    struct Case {
        const char* name;
        DWORD major, minor;
        bool flat;
        bool arrowAdded;
        bool fullSeparatorGap;
    };
    const Case cases[] = {
        {"4.0 flat", 4, 0, true, false, false},
        {"4.0 raised", 4, 0, false, true, false},
        {"5.82 flat", 5, 82, true, true, true},
        {"5.82 raised", 5, 82, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDllVersionForTest("comctl32.dll", c.major, c.minor);
        COXCoolToolBar::ResetCommonControlsVersion();
        COXCoolToolBar bar;
        MakeBar(bar);
        // ModifyStyle removes the first argument's bits and adds the second's, so exactly one of
        // the two cases leaves TBSTYLE_FLAT set.
        bar.ModifyStyle(c.flat ? 0 : TBSTYLE_FLAT, c.flat ? TBSTYLE_FLAT : 0);
        bar.SetDropDownArrow(TRUE);
        SIZE button = bar.GetToolBarCtrl().GetButtonSize();
        ASSERT_GT(bar.m_nDropDownArrowWidth, 0);

        TBBUTTON row[3] = {};
        row[0].idCommand = ID_OPEN;
        row[0].fsStyle = TBSTYLE_DROPDOWN;
        row[1].fsStyle = TBSTYLE_SEP;
        // A separator's iBitmap holds its width, here 9 pixels.
        row[1].iBitmap = 9;
        row[2].idCommand = ID_SAVE;
        SIZE one = bar.CalcSize(row, 3);
        int arrow = c.arrowAdded ? bar.m_nDropDownArrowWidth : 0;
        // The row is two buttons, a 9-pixel separator and, except on 4.0 flat, the arrow width:
        // with 23-pixel buttons and a 14-pixel arrow that is 46 + 9 + 14 = 69.
        EXPECT_EQ(one.cx, 2 * button.cx + 9 + arrow);
        EXPECT_EQ(one.cy, button.cy);

        // Wrapped at the separator: the rows are apart by the separator's gap.
        row[1].fsState = TBSTATE_WRAP;
        SIZE two = bar.CalcSize(row, 3);
        // Only 5.82 flat puts the full separator width between rows; otherwise the test expects
        // two thirds in integer arithmetic, 9 * 2 / 3 = 6.
        int gap = c.fullSeparatorGap ? 9 : 9 * 2 / 3;
        EXPECT_EQ(two.cy, 2 * button.cy + gap);
        bar.DestroyWindow();
    }
}

// WrapToolBar is expected to set TBSTATE_WRAP in the given array and return the row count.
TEST_F(CoolToolBarTest, WrapsAtTheLastSeparatorAndSizesAnEmptyBar) {
    COXCoolToolBar bar;
    MakeBar(bar);
    int w = (int)bar.GetToolBarCtrl().GetButtonSize().cx;
    TBBUTTON row[4] = {};
    row[0].idCommand = ID_OPEN;
    row[1].fsStyle = TBSTYLE_SEP;
    row[1].iBitmap = 6;
    row[2].idCommand = ID_SAVE;
    row[3].idCommand = ID_PRINT;
    // Room for Open, the separator and Save: Print goes to a second row, wrapped at the separator.
    EXPECT_EQ(bar.WrapToolBar(row, 4, 2 * w + 6), 2);
    EXPECT_TRUE(row[1].fsState & TBSTATE_WRAP);
    EXPECT_FALSE(row[2].fsState & TBSTATE_WRAP);
    // Width 0: one button a row, a separator wrapping before a button.
    EXPECT_EQ(bar.WrapToolBar(row, 4, 0), 3);
    // A very wide limit keeps all four entries on one row.
    EXPECT_EQ(bar.WrapToolBar(row, 4, 32767), 1);

    // An empty bar: half a button long when docked, a whole button floating.
    while (bar.GetToolBarCtrl().GetButtonCount() > 0)
        bar.GetToolBarCtrl().DeleteButton(0);
    SIZE button = bar.GetToolBarCtrl().GetButtonSize();
    RECT inside{0, 0, 0, 0};
    // CalcInsideRect on an empty rectangle yields the borders as a negative size, so subtracting
    // that size adds the borders back.
    bar.CalcInsideRect(inside, TRUE);
    SIZE docked = bar.CalcLayout(LM_HORZ, -1);
    // Docked, an empty bar is half a button wide plus borders: a 24-pixel button and an inside
    // width of -6 give 12 + 6 = 18.
    EXPECT_EQ(docked.cx, button.cx / 2 - (inside.right - inside.left));
    EXPECT_EQ(docked.cy, button.cy - (inside.bottom - inside.top));
    // Setting CBRS_FLOATING directly switches the empty-bar length to a whole button.
    bar.m_dwStyle |= CBRS_FLOATING;
    SIZE floating = bar.CalcLayout(LM_HORZ, -1);
    EXPECT_EQ(floating.cx, button.cx - (inside.right - inside.left));
}

// A floating bar is laid out with LM_COMMIT, so the computed wraps are expected to reach the
// control's own buttons.
TEST_F(CoolToolBarTest, CommittedLayoutWrapsTheControlsButtons) {
    COXCoolToolBar bar;
    MakeBar(bar);
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_FLOATING);
    // A 10-pixel length fits no two buttons side by side, so at least two of the four entries must
    // carry the wrap flag.
    SIZE size = bar.CalcDynamicLayout(10, LM_COMMIT);
    TBBUTTON b{};
    int wraps = 0;
    for (int i = 0; i < 4; ++i) {
        bar.GetToolBarCtrl().GetButton(i, &b);
        wraps += (b.fsState & TBSTATE_WRAP) ? 1 : 0;
    }
    EXPECT_GE(wraps, 2);
    // The wide horizontal layout is expected to be one row: wider and shorter than the narrow one.
    SIZE wide = bar.CalcDynamicLayout(32767, LM_COMMIT | LM_HORZ);
    EXPECT_GT(wide.cx, size.cx);
    EXPECT_LT(wide.cy, size.cy);
}

// Docked at a side edge, the bar's layout puts each button below the last, and the control shows them so:
// every button lies inside the bar; docked at the top again, they share one row.
TEST_F(CoolToolBarTest, ABarDockedAtASideShowsEveryButton) {
    // Docking must be enabled on both the frame and the bar before DockControlBar can place the
    // bar on any edge.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    COXCoolToolBar bar;
    MakeBar(bar);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->ShowWindow(SW_SHOW);
    struct Side {
        UINT dockBar;
        bool column;
    } const sides[] = {{AFX_IDW_DOCKBAR_LEFT, true}, {AFX_IDW_DOCKBAR_RIGHT, true}, {AFX_IDW_DOCKBAR_TOP, false}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.dockBar);
        // Each iteration re-docks the same bar, and RecalcLayout with Pump lets the control show
        // the new layout before it is measured.
        frame->DockControlBar(&bar, side.dockBar);
        frame->RecalcLayout();
        Pump();
        RECT client;
        GetClientRect(bar.m_hWnd, &client);
        int top = -1;
        for (int i = 0; i < 4; ++i) {
            TBBUTTON b{};
            bar.GetToolBarCtrl().GetButton(i, &b);
            // Separators are skipped, so only Open, Save and Print are compared.
            if (b.fsStyle & TBSTYLE_SEP)
                continue;
            RECT item{};
            ASSERT_TRUE(bar.GetToolBarCtrl().GetItemRect(i, &item));
            // One pixel of slack is allowed at the right and bottom edges.
            EXPECT_LE(item.right, client.right + 1) << "button " << i << " beyond the bar";
            EXPECT_LE(item.bottom, client.bottom + 1) << "button " << i << " below the bar";
            if (top >= 0) {
                // In a column each button starts lower than the one before it; on the top edge
                // they all share the same top.
                EXPECT_EQ(item.top > top, side.column) << "button " << i;
            }
            top = item.top;
        }
    }
}

namespace {
// The pool of buttons the customisable bars may hold, the same three commands as toolbar 300.
const UINT kPool[] = {ID_OPEN, ID_SAVE, ID_PRINT};

std::string Blob(const char* section, const char* entry) {
    BYTE* data = nullptr;
    UINT size = 0;
    if (!AfxGetProfile().GetProfileBinary(section, entry, &data, &size))
        return "<none>";
    std::string bytes(reinterpret_cast<char*>(data), size);
    delete[] data;
    return bytes;
}

// The size is also written to "<entry>_Size", the entry a saved bar writes beside its block.
void PutBlob(const char* section, const char* entry, const std::string& bytes) {
    AfxGetProfile().WriteProfileBinary(section, entry, (BYTE*)bytes.data(), (UINT)bytes.size());
    CString size;
    size.Format("%s_Size", entry);
    AfxGetProfile().WriteProfileInt(section, size, (int)bytes.size());
}

// Encodes a 32-bit value little-endian, low byte first: Int(1) is 01 00 00 00.
std::string Int(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[(size_t)i] = (char)((uint32_t)v >> (8 * i));
    return s;
}
// One button record: id, image, one style byte, shown flag, one length byte and the text.
// Rec(ID_OPEN, 0, 0, 1, "Open") is 4 + 4 + 1 + 4 + 1 + 4 = 18 bytes.
std::string Rec(int32_t id, int32_t image, char style, int32_t shown, const std::string& text) {
    return Int(id) + Int(image) + std::string(1, style) + Int(shown) + std::string(1, (char)text.size()) + text;
}
}  // namespace

TEST_F(CoolToolBarTest, SavedButtonsBlockHasItsBytesAndComesBack) {
    COXCoolToolBar bar;
    // The bar's id 59392 is 0xE800, the same id MakeBar uses by default.
    MakeBar(bar, 59392);
    bar.SetAvailableButtons(kPool, 3);
    bar.SetButtonText(0, "Open");
    // The qualified call runs the CToolBar version of SetButtonInfo rather than any override in
    // COXCoolToolBar.
    bar.CToolBar::SetButtonInfo(3, ID_PRINT, TBSTYLE_CHECK, 0);  // Print shows the first image, as a check
    ASSERT_TRUE(bar.SaveBarState("Toolbars State", "Toolbar_ID_59392"));

    // A count of 4, then 18 bytes for Open (shown flag 1) and 14 bytes for each of the separator,
    // Save and Print: 64 bytes in all.
    const std::string golden = Int(4) + Rec(ID_OPEN, 0, 0, 1, "Open") + Rec(0, 6, TBSTYLE_SEP, 0, "") +
                               Rec(ID_SAVE, 1, 0, 0, "") + Rec(ID_PRINT, 0, TBSTYLE_CHECK, 0, "");
    EXPECT_EQ(Blob("Toolbars State", "Toolbar_ID_59392_ButtonsSettings"), golden);
    EXPECT_EQ((int)AfxGetProfile().GetProfileInt("Toolbars State", "Toolbar_ID_59392_ButtonsSettings_Size", -1),
              (int)golden.size());
    // Both custom-button blocks hold only a zero count.
    EXPECT_EQ(Blob("Toolbars State", "Toolbar_ID_59392_CustomButtonsPositions"), Int(0));
    EXPECT_EQ(Blob("Toolbars State", "Toolbars_CustomButtonsSettings"), Int(0));
    // The look settings go to their own section, named by joining the section and the entry with
    // '_'.
    EXPECT_EQ((int)AfxGetProfile().GetProfileInt("Toolbars State_Toolbar_ID_59392", "Flat", -1), 1);
    EXPECT_EQ((int)AfxGetProfile().GetProfileInt("Toolbars State_Toolbar_ID_59392", "HotTextColor", 0),
              (int)CLR_DEFAULT);
    EXPECT_EQ((int)AfxGetProfile().GetProfileInt("Toolbars State_Toolbar_ID_59392", "Customizable", -1), 1);

    // A bar of the same resource with its Print button removed comes back as saved.
    COXCoolToolBar again;
    MakeBar(again, 59393);
    again.SetAvailableButtons(kPool, 3);
    // Deleting Print before loading shows that the load rebuilds the saved layout rather than just
    // matching the buttons that are already there.
    again.GetToolBarCtrl().DeleteButton(3);
    ASSERT_TRUE(again.LoadBarState("Toolbars State", "Toolbar_ID_59392"));
    ASSERT_EQ(again.GetToolBarCtrl().GetButtonCount(), 4);
    UINT id, style;
    int image;
    again.GetButtonInfo(3, id, style, image);
    EXPECT_EQ(id, ID_PRINT);
    EXPECT_EQ(LOWORD(style), TBSTYLE_CHECK);
    EXPECT_EQ(image, 0);
    EXPECT_STREQ(Text(again, 0), "Open");
}

// The block and the text type are written to the profile first, and the bar then loads them over
// its own type-0 texts.
TEST_F(CoolToolBarTest, LoadingAppliesTextsTypesAndWidthsAsSaved) {
    // An image-only button keeps its text hidden; text type 3 clears the texts it finds.
    PutBlob("S", "B_ButtonsSettings", Int(2) + Rec(ID_OPEN, 0, 0, 0, "Open") + Rec(ID_SAVE, 1, 0, 1, "Save it"));
    AfxGetProfile().WriteProfileInt("S_B", "TextType", 3);
    CountingBar bar;
    MakeBar(bar);
    bar.SetAvailableButtons(kPool, 3);
    bar.SetTextType(0, 65535, 0);
    EXPECT_STREQ(Text(bar, 0), "Open file");
    ASSERT_TRUE(bar.LoadBarState("S", "B"));
    // Open's shown flag is 0, so its button text is empty, yet its text is kept; Save's flag is 1
    // and it shows its saved text; Print, absent from the block, shows none.
    EXPECT_EQ(bar.GetTextType(), 3);
    EXPECT_STREQ(Text(bar, 0), "");
    EXPECT_STREQ(bar.GetStoredButtonText(ID_OPEN), "Open");
    EXPECT_STREQ(Text(bar, 2), "Save it");
    EXPECT_STREQ(Text(bar, 3), "");

    // The minimum width alone lays nothing out again; the maximum does.
    AfxGetProfile().WriteProfileString("S_B", "TextType", nullptr);
    AfxGetProfile().WriteProfileInt("S_B", "MinButtonsWidth", 30);
    // The counter is cleared so that only the TB_AUTOSIZE messages from the next loads are
    // counted.
    bar.autoSizes = 0;
    ASSERT_TRUE(bar.LoadBarState("S", "B"));
    EXPECT_EQ(bar.autoSizes, 0);
    AfxGetProfile().WriteProfileInt("S_B", "MaxButtonsWidth", 60);
    ASSERT_TRUE(bar.LoadBarState("S", "B"));
    // Once a maximum width is also in the profile, loading sends exactly one TB_AUTOSIZE.
    EXPECT_EQ(bar.autoSizes, 1);
}

TEST_F(CoolToolBarTest, ADamagedButtonsBlockLeavesTheBarAsItWas) {
    COXCoolToolBar bar;
    MakeBar(bar);
    bar.SetAvailableButtons(kPool, 3);
    // One record setting Save to image 2, check style and text "Save"; each damaged case must
    // leave Save at its resource image 1, style 0 and no text.
    const std::string whole = Int(1) + Rec(ID_SAVE, 2, TBSTYLE_CHECK, 1, "Save");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the text", whole.substr(0, whole.size() - 2)},
        {"cut in a record", whole.substr(0, 9)},
        {"a count beyond the bytes", Int(100000) + whole.substr(4)},
        {"a negative count", Int(-1)},
        {"a text longer than the block", Int(1) + Rec(ID_SAVE, 2, 0, 1, "Save").substr(0, 13) + "\x40" + "Save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutBlob("S", "B_ButtonsSettings", c.bytes);
        // Every case is expected to return TRUE even though nothing from the block is applied.
        EXPECT_TRUE(bar.LoadBarState("S", "B", FALSE));
        UINT id, style;
        int image;
        bar.GetButtonInfo(2, id, style, image);
        EXPECT_EQ(image, 1);
        EXPECT_EQ(LOWORD(style), 0);
        EXPECT_STREQ(Text(bar, 2), "");
    }
    // The whole block applies.
    PutBlob("S", "B_ButtonsSettings", whole);
    EXPECT_TRUE(bar.LoadBarState("S", "B", FALSE));
    EXPECT_STREQ(Text(bar, 2), "Save");
}

TEST_F(CoolToolBarTest, ABarThatCannotBeCustomisedSavesOnlyItsLook) {
    COXCoolToolBar bar;
    MakeBar(bar);
    // With no pool of buttons set yet, asking to be customisable leaves the bar fixed.
    bar.SetCustomizable(TRUE, FALSE);  // no pool: stays fixed
    EXPECT_FALSE(bar.IsCustomizable(FALSE));
    EXPECT_FALSE(bar.IsCustomizable(TRUE));
    ASSERT_TRUE(bar.SaveBarState("S", "B"));
    EXPECT_EQ(Blob("S", "B_ButtonsSettings"), "<none>");
    // No buttons block is written, yet the look, including the text type, is still saved.
    EXPECT_EQ((int)AfxGetProfile().GetProfileInt("S_B", "TextType", -1), 3);

    // Without a profile a customisable bar saves and loads nothing.
    bar.SetAvailableButtons(kPool, 3);
    // With the registry key emptied, a customisable bar reports failure both when saving and when
    // loading.
    AfxGetProfile().SetRegistryKey("");
    EXPECT_FALSE(bar.SaveBarState("S", "B"));
    EXPECT_FALSE(bar.LoadBarState("S", "B"));
}

// WM_NCCALCSIZE with FALSE passes a bare RECT, which the bar shrinks to its client area in place.
TEST_F(CoolToolBarTest, ACoolBarLeavesItsClientAreaToTheControlAndShiftsAFlatOne) {
    COXCoolToolBar bar;
    MakeBar(bar);
    bar.SetCool(TRUE);
    const bool flat = (bar.GetStyle() & TBSTYLE_FLAT) != 0;
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = RECT{0, 0, 300, 30};
    ::SendMessage(bar.m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    // The control has no border of its own: the rectangle only moves down for a flat bar.
    EXPECT_EQ(params.rgrc[0].left, 0);
    // A flat cool bar moves the whole rectangle down by 2 without changing its height; a raised
    // one leaves it as it was.
    EXPECT_EQ(params.rgrc[0].top, flat ? 2 : 0);
    EXPECT_EQ(params.rgrc[0].right, 300);
    EXPECT_EQ(params.rgrc[0].bottom, flat ? 32 : 30);

    // Without the flag the frame's bar code takes its borders and gripper off.
    bar.SetCool(FALSE);
    RECT framed{0, 0, 300, 30};
    ::SendMessage(bar.m_hWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&framed));
    RECT inside{0, 0, 0, 0};
    // The non-cool result is compared with the offsets CalcInsideRect takes from an empty
    // rectangle, so both must remove the same borders and gripper.
    bar.CalcInsideRect(inside, TRUE);
    EXPECT_EQ(framed.left, inside.left);
    EXPECT_EQ(framed.top, inside.top);
}

}  // namespace ox_cool_tool_bar_test
