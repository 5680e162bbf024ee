// The customize page base: a page window made once per opening of the dialog as a borderless child of
// the manager, its values kept while hidden, its keyboard handling and the frame's accelerators.
#include <gtest/gtest.h>

#include "guilib/customize/OXCustomizeManager.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/user/Accelerators.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/ProgramLoop.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_customize_page_test {

// One namespace per test file: the test program compiles its files in batches.
namespace ox_customize_page_test {
namespace {
// Template IDs. FindDialog knows only IDD_PAGE, IDD_MANAGER and IDD_KEYS_PAGE, so IDD_MISSING
// resolves to no template.
constexpr UINT IDD_PAGE = 500, IDD_MANAGER = 600, IDD_MISSING = 599, IDD_KEYS_PAGE = 510;
// Control IDs of the keyboard page: IDC_LABEL carries the "&Name" mnemonic, and IDC_FIELD follows
// it in order, which is the control a mnemonic is expected to focus.
constexpr int IDC_LABEL = 511, IDC_FIELD = 512, IDC_ONE = 513, IDC_TWO = 514, IDC_THREE = 515, IDC_GO = 516;
// The two edit fields of the plain page template, in tab order: name first, count second.
constexpr int IDC_NAME = 501, IDC_COUNT = 502;
// Command sent by the frame's one-entry Ctrl+O accelerator table created in SetUp.
constexpr WORD ID_TEST_OPEN = 0xE101;

// Serves the dialog templates that the page and the manager load by ID, once SetUp has registered
// it with AddResourceModule.
class Resources : public ResourceModule {
public:
    // Each template is a function-local static, so the returned pointer stays valid after the
    // call. Any ID other than the three known ones gives nullptr.
    const DialogTemplate* FindDialog(UINT id) const override {
        // A page template as a pop-up with a caption and a client edge: it must still become a child.
        static const DialogTemplate page{IDD_PAGE,
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                         WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW,
                                         0, 0, 200, 100, "Page", nullptr, 0,
                                         {{"Edit", "", IDC_NAME, 7, 7, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
                                          {"Edit", "", IDC_COUNT, 7, 25, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0}}};
        // The manager dialog has no controls of its own, so any child window it has can only come
        // from a shown page.
        static const DialogTemplate manager{IDD_MANAGER, WS_POPUP | WS_CAPTION | WS_THICKFRAME | DS_CENTER, 0,
                                            0, 0, 300, 200, "Customize", nullptr, 0, {}};
        // A label with a mnemonic before its field, a radio group and the page's own default button.
        static const DialogTemplate keys{
            IDD_KEYS_PAGE, WS_CHILD, 0, 0, 0, 200, 100, "", nullptr, 0,
            {{"Static", "&Name", IDC_LABEL, 7, 7, 40, 10, WS_VISIBLE, 0},
             {"Edit", "", IDC_FIELD, 50, 7, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
             {"Button", "One", IDC_ONE, 7, 25, 60, 10, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},
             {"Button", "Two", IDC_TWO, 7, 37, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
             {"Button", "Three", IDC_THREE, 7, 49, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
             {"Button", "Go", IDC_GO, 7, 70, 50, 14, WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0}}};
        return id == IDD_PAGE ? &page : id == IDD_MANAGER ? &manager : id == IDD_KEYS_PAGE ? &keys : nullptr;
    }
};

// Page that counts InitControls calls and records incoming command IDs, so tests can tell whether
// its window was rebuilt and which commands reached it.
class TestPage : public COXCustomizePage {
public:
    // m_nDialogID selects the template the page loads the first time it is shown in a manager.
    explicit TestPage(UINT templateId) { m_nDialogID = templateId; }
    void InitControls() override {
        // The base runs first, then the count goes up. The flag set here is what IsInitialized
        // reports, and the first test expects it cleared once the manager is destroyed.
        COXCustomizePage::InitControls();
        ++inits;
        m_bInitialized = TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Records the command ID (low word) before the base handles it; the Enter test expects
        // IDC_GO here.
        commands.push_back(LOWORD(wParam));
        return COXCustomizePage::OnCommand(wParam, lParam);
    }
    int inits = 0;
    std::vector<UINT> commands;
};

class TestManager : public COXCustomizeManager {
public:
    // Creates the manager modeless from the IDD_MANAGER template, owned by the given window. The
    // first test calls it again after DestroyWindow to reopen the dialog.
    BOOL Open(CWnd* owner) { return CreateIndirect(FindDialogTemplate(IDD_MANAGER), owner); }
};

// Frame that records every command ID it receives, so tests can see which accelerators reached it.
class FrameWithCommands : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class CustomizePageTest : public ::testing::Test {
protected:
    // Order matters. Resources are registered before anything looks up a template. The frame gets
    // its Ctrl+O table and becomes the main window before the manager opens over it.
    void SetUp() override {
        AddResourceModule(&resources);
        frame = new FrameWithCommands;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 500, 400}));
        ACCEL open{FCONTROL | FVIRTKEY, 'O', ID_TEST_OPEN};
        frame->m_hAccelTable = CreateAcceleratorTable(&open, 1);
        app.m_pMainWnd = frame;
        ASSERT_TRUE(manager.Open(frame));
    }
    // The manager, owned by the frame, goes first. Each window is destroyed only if still alive,
    // because a test may already have destroyed the manager.
    void TearDown() override {
        if (manager.m_hWnd)
            manager.DestroyWindow();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        RemoveResourceModule(&resources);
    }
    // Reads at most 63 characters plus the terminator. The buffer is zeroed, so a control whose
    // text cannot be read comes back as an empty string.
    std::string ItemText(const CWnd& page, int id) {
        char buf[64] = {};
        ::GetDlgItemText(page.m_hWnd, id, buf, sizeof buf);
        return buf;
    }
    // Declared first, so its destructor runs after those of all the members below it.
    TempRegistry registry;
    Resources resources;
    CWinApp app{"PageApp"};
    FrameWithCommands* frame = nullptr;
    // Declared last, so its destructor runs first among the members, after TearDown has destroyed
    // its window.
    TestManager manager;
};
}  // namespace

TEST_F(CustomizePageTest, ShownPageIsOneBorderlessChildThatKeepsWhatTheUserTyped) {
    TestPage page(IDD_PAGE);
    manager.ShowWindow(SW_SHOW);
    // The first showing loads IDD_PAGE, creates the window under the manager and runs InitControls
    // once.
    ASSERT_TRUE(page.ShowInManager(&manager));
    HWND first = page.m_hWnd;
    ASSERT_TRUE(::IsWindow(first));
    EXPECT_EQ(page.GetCustomizeManager(), &manager);
    EXPECT_EQ(::GetParent(first), manager.m_hWnd);
    // The page's control ID under the manager is expected to be 1000.
    EXPECT_EQ(page.GetDlgCtrlID(), 1000);
    DWORD style = page.GetStyle();
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_VISIBLE);
    // The template's pop-up, caption and frame styles must be replaced by a plain child style.
    EXPECT_FALSE(style & (WS_CAPTION | WS_POPUP));
    DWORD exStyle = (DWORD)::GetWindowLongPtr(first, GWL_EXSTYLE);
    // The client edge is removed, but the tool-window extended style from the template survives.
    EXPECT_FALSE(exStyle & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(page.IsInitialized());

    ::SetDlgItemText(first, IDC_NAME, "typed");
    // Hiding keeps the window and its text. The next ShowInManager must reuse the same HWND rather
    // than create another, so inits stays at 1.
    page.HidePage();
    EXPECT_FALSE(::IsWindowVisible(first));
    ASSERT_TRUE(page.ShowInManager(&manager));
    EXPECT_EQ(page.m_hWnd, first);
    EXPECT_TRUE(::IsWindowVisible(first));
    EXPECT_EQ(ItemText(page, IDC_NAME), "typed");
    EXPECT_EQ(page.inits, 1);

    // Closing the dialog destroys the page window; the next opening makes a new one.
    manager.DestroyWindow();
    EXPECT_FALSE(::IsWindow(first));
    // The page object outlives its window; it drops the handle and the initialized flag with it.
    EXPECT_EQ(page.m_hWnd, nullptr);
    EXPECT_FALSE(page.IsInitialized());
    // Reopening and showing again builds a fresh window, counted as a second InitControls call.
    ASSERT_TRUE(manager.Open(frame));
    ASSERT_TRUE(page.ShowInManager(&manager));
    EXPECT_TRUE(::IsWindow(page.m_hWnd));
    EXPECT_EQ(page.inits, 2);
}

TEST_F(CustomizePageTest, PageWithoutTemplateIsNotShownAndForgetsTheManager) {
    TestPage page(IDD_MISSING);
    // With no template, showing fails. The page keeps no manager pointer and adds no child to the
    // manager.
    EXPECT_FALSE(page.ShowInManager(&manager));
    EXPECT_EQ(page.GetCustomizeManager(), nullptr);
    EXPECT_EQ(page.m_hWnd, nullptr);
    EXPECT_EQ(::GetWindow(manager.m_hWnd, GW_CHILD), nullptr);

    // The base page: no icon, the common group and mask colour, Apply allowed.
    COXCustomizePage base;
    EXPECT_EQ(base.GetImageId(), 0u);
    EXPECT_EQ(base.GetGroupName(), CString("Customize"));
    EXPECT_EQ(base.GetImageMaskColor(), RGB(192, 192, 192));
    EXPECT_TRUE(base.CanApply());
    EXPECT_TRUE(base.OnManagerClose(FALSE));
    // A default page is also expected to fail to show in the manager.
    EXPECT_FALSE(base.ShowInManager(&manager));
}

TEST_F(CustomizePageTest, KeysInsideAPageMoveAmongItsControlsAndReachTheFramesAccelerators) {
    TestPage page(IDD_PAGE);
    ASSERT_TRUE(page.ShowInManager(&manager));
    manager.ShowWindow(SW_SHOW);
    ::SetActiveWindow(manager.m_hWnd);
    HWND name = ::GetDlgItem(page.m_hWnd, IDC_NAME);
    ::SetFocus(name);
    ASSERT_EQ(::GetFocus(), name);

    // Tab goes through the program's loop, and the page must turn it into a move to the next tab
    // stop, IDC_COUNT.
    SimulateKey(VK_TAB);
    PumpAsProgram();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_COUNT));

    // Ctrl+O typed while focus is in the page's field must reach the frame's accelerator table,
    // and the field must not receive an 'O' character.
    PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    SimulateKey('O');
    PostKeyInput(WM_KEYUP, VK_CONTROL, 1);
    PumpAsProgram();
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_TEST_OPEN});
    EXPECT_EQ(ItemText(page, IDC_COUNT), "");
}

TEST_F(CustomizePageTest, ArrowsMnemonicsAndEnterWorkAmongThePagesOwnControls) {
    TestPage page(IDD_KEYS_PAGE);
    ASSERT_TRUE(page.ShowInManager(&manager));
    manager.ShowWindow(SW_SHOW);
    ::SetActiveWindow(manager.m_hWnd);
    HWND one = ::GetDlgItem(page.m_hWnd, IDC_ONE);
    ::SetFocus(one);
    ::CheckDlgButton(page.m_hWnd, IDC_ONE, BST_CHECKED);

    // Down moves focus to Two and, because these are auto radio buttons, moves the check with it.
    SimulateKey(VK_DOWN);
    PumpAsProgram();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_TWO));
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_TWO), (UINT)BST_CHECKED);
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_ONE), (UINT)BST_UNCHECKED);

    // Alt+N as system key messages, the mnemonic of the "&Name" label. Focus is expected to land
    // on the field after the label, not on the label.
    PostKeyInput(WM_SYSKEYDOWN, 'N', 1);
    PostKeyInput(WM_SYSKEYUP, 'N', 1);
    PumpAsProgram();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_FIELD));

    // Drops commands recorded earlier, so only the one sent by Enter is compared.
    page.commands.clear();
    // Enter must press the page's own default button, IDC_GO, and must not close the manager.
    SimulateKey(VK_RETURN);
    PumpAsProgram();
    EXPECT_EQ(page.commands, std::vector<UINT>{(UINT)IDC_GO});
    EXPECT_TRUE(::IsWindow(manager.m_hWnd));
}
TEST_F(CustomizePageTest, InContextHelpModeThePageLeavesTheKeysToTheFrame) {
    TestPage page(IDD_PAGE);
    ASSERT_TRUE(page.ShowInManager(&manager));
    manager.ShowWindow(SW_SHOW);
    ::SetActiveWindow(manager.m_hWnd);
    HWND name = ::GetDlgItem(page.m_hWnd, IDC_NAME);
    ::SetFocus(name);
    // In help mode PreTranslateMessage returns FALSE and Tab leaves focus where it was. Once help
    // mode is inactive, the same message is handled and moves focus on.
    frame->m_bHelpMode = CFrameWnd::HELP_ACTIVE;
    // A hand-built Tab key-down for the name field, passed straight to PreTranslateMessage instead
    // of through a message loop.
    MSG tab{name, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    EXPECT_FALSE(page.PreTranslateMessage(&tab));
    EXPECT_EQ(::GetFocus(), name);
    frame->m_bHelpMode = CFrameWnd::HELP_INACTIVE;
    EXPECT_TRUE(page.PreTranslateMessage(&tab));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_COUNT));
}

// Makes the protected static AttachBackgroundPainter callable from the test.
class PainterPage : public COXCustomizePage {
public:
    using COXCustomizePage::AttachBackgroundPainter;
};

TEST_F(CustomizePageTest, APainterAttachedByFileNameNeedsAReadableFile) {
    COXBackgroundPainterOrganizer organizer;
    HWND target = frame->m_hWnd;
    // A file that cannot be read makes the call fail and leaves the window unattached.
    EXPECT_FALSE(PainterPage::AttachBackgroundPainter(organizer, target, "/nonexistent/wallpaper.bmp", Tile,
                                                      RGB(1, 2, 3)));
    EXPECT_FALSE(organizer.IsWindowAttached(target));
    // This call is expected to succeed and attach the window. Detach then undoes it, so the
    // organizer holds no window when it goes out of scope.
    EXPECT_TRUE(PainterPage::AttachBackgroundPainter(organizer, target, "", Tile, RGB(1, 2, 3)));
    EXPECT_TRUE(organizer.IsWindowAttached(target));
    organizer.Detach(target, FALSE);
}
}  // namespace ox_customize_page_test

}  // namespace ox_customize_page_test
