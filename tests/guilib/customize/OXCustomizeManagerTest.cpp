// The customize dialog with test pages: the shortcut bar sorted by title, page switching and Apply,
// OK refused by a page, the pages closed as Cancel once when the owner goes, the minimum size and the
// layout after a resize, the item tooltips, and a frame accelerator reaching the frame from a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "guilib/controls/OXSHBListCtrl.h"
#include "guilib/customize/OXCustomizeManager.h"
#include "guilib/customize/OXCustomizePagesResources.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/framework/frames/MDIChildWnd.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/Accelerators.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/ProgramLoop.h"

// The icon strip's PNG bytes and their length, defined outside this file; the resource module
// below serves them as the bitmap of IDB_PAGE_ICON.
extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_customize_manager_test {

// One namespace per test file: the test program compiles its files in batches.
namespace ox_customize_manager_test {
namespace {
// No resource lookup below answers IDB_MISSING, so a page given that image id has an icon that
// cannot load, which the test of a page left out of the bar relies on.
constexpr UINT IDD_TEST_PAGE = 700, IDB_PAGE_ICON = 701, IDB_MISSING = 702;
// The edit control inside the test page's template; the accelerator test gives it the focus.
constexpr int IDC_VALUE = 710;
// The command that the frame's Ctrl+O accelerator sends; FrameWithCommands records it when it
// arrives.
constexpr WORD ID_TEST_OPEN = 0xE101;

// Answers only the test page's dialog template and its icon bitmap; any other id gets null, as a
// missing resource would.
class Resources : public ResourceModule {
public:
    const DialogTemplate* FindDialog(UINT id) const override {
        // A 150 x 100 page holding one bordered edit at (7, 7) with id IDC_VALUE.
        static const DialogTemplate page{IDD_TEST_PAGE, WS_POPUP | WS_CAPTION, WS_EX_CLIENTEDGE, 0, 0, 150, 100, "", nullptr,
                                         0, {{"Edit", "", IDC_VALUE, 7, 7, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0}}};
        return id == IDD_TEST_PAGE ? &page : nullptr;
    }
    const BitmapResource* FindBitmap(UINT id) const override {
        static const BitmapResource icon{IDB_PAGE_ICON, test_toolbar3_png, test_toolbar3_png_size};
        return id == IDB_PAGE_ICON ? &icon : nullptr;
    }
};

using CloseLog = std::vector<std::pair<std::string, BOOL>>;

// A page whose title, tooltip, image id and Apply permission are plain fields the tests set; it
// counts ApplySettings and SaveState calls and logs every OnManagerClose with its OK flag into a
// log that all pages of one manager share.
class TestPage : public COXCustomizePage {
public:
    TestPage(const char* title, CloseLog& log, UINT imageId = 0, const char* tooltip = "")
        : m_title(title), m_tooltip(tooltip), m_imageId(imageId), m_log(log) {
        // Every test page is built from the same one-edit template above.
        m_nDialogID = IDD_TEST_PAGE;
    }
    CString GetPageTitle() override { return m_title; }
    CString GetPageTooltip() override { return m_tooltip; }
    UINT GetImageId() override { return m_imageId; }
    BOOL CanApply() override { return m_canApply; }
    BOOL ApplySettings() override {
        ++applied;
        return TRUE;
    }
    BOOL SaveState() override {
        ++saved;
        return TRUE;
    }
    // The close is logged before the answer, so refused closes are recorded too. The answer is
    // FALSE only for OK with refuseOk set: bIsOk TRUE and refuseOk TRUE give FALSE, and bIsOk
    // FALSE gives TRUE whatever refuseOk is, so Cancel is never refused.
    BOOL OnManagerClose(BOOL bIsOk) override {
        m_log.emplace_back((const char*)m_title, bIsOk);
        return !(bIsOk && refuseOk);
    }
    void InitControls() override {
        COXCustomizePage::InitControls();
        m_bInitialized = TRUE;
    }
    CString m_title, m_tooltip;
    UINT m_imageId;
    BOOL m_canApply = TRUE;
    BOOL refuseOk = FALSE;
    int applied = 0, saved = 0;
    CloseLog& m_log;
};

// Three pages under indexes 1, 4 and 5, registered out of their titles' order.
class TestManager : public COXCustomizeManager {
public:
    // Empties whatever the base class put in m_mapPages, then registers the three test pages; the
    // map is keyed by page pointer with the page's index as value, as GetNextAssoc reads it back.
    TestManager() {
        // These tests look at the dialog with test pages only.
        m_mapPages.RemoveAll();
        // Commands starts unable to apply, so switching to it must grey the Apply button.
        commands.m_canApply = FALSE;
        // Registered as Toolbars, Commands, Background Painter, not in title order, so a bar
        // sorted by title shows that the manager sorts it.
        m_mapPages.SetAt(&toolbars, 5);
        m_mapPages.SetAt(&commands, 4);
        m_mapPages.SetAt(&background, 1);
    }
    // Declared before the pages, so it is constructed before they bind their references to it.
    CloseLog log;
    TestPage toolbars{"Toolbars", log, 0, "Customize the appearance of application's toolbars"};
    TestPage commands{"Commands", log, IDB_PAGE_ICON, "Customize the contents of the toolbars and menus"};
    TestPage background{"Background Painter", log, 0, ""};
};

// Records the command id (the low word of wParam) of every WM_COMMAND before handing it on, so a
// test can see which accelerator commands reached the frame.
class FrameWithCommands : public CFrameWnd {
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

// The child's whole window rectangle, borders included, mapped from screen into the dialog's
// client coordinates; MapWindowPoints with a count of two converts both corners.
RECT ClientRectOf(HWND dialog, HWND child) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, dialog, (LPPOINT)&r, 2);
    return r;
}

class CustomizeManagerTest : public ::testing::Test {
protected:
    // The frame is created hidden, given a one-entry accelerator table mapping Ctrl+O to
    // ID_TEST_OPEN, and made the application's main window.
    void SetUp() override {
        AddResourceModule(&resources);
        frame = new FrameWithCommands;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}));
        ACCEL open{FCONTROL | FVIRTKEY, 'O', ID_TEST_OPEN};
        frame->m_hAccelTable = CreateAcceleratorTable(&open, 1);
        app.m_pMainWnd = frame;
    }
    // The dialog is destroyed before its owner frame; the frame check covers the test that
    // destroys the frame itself and nulls the pointer.
    void TearDown() override {
        if (manager.m_hWnd)
            manager.DestroyWindow();
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        RemoveResourceModule(&resources);
    }
    // Creates the dialog with the frame as owner and shows it.
    void Open() {
        ASSERT_TRUE(manager.Create(IDD_CUSTOMIZEMANAGER, frame));
        manager.ShowWindow(SW_SHOW);
    }
    // The list of the bar's "Customize" group, which holds one item per page.
    COXSHBListCtrl* List() {
        return manager.GetShortcutBar().GetGroupListCtrl(manager.GetShortcutBar().FindGroupByText("Customize"));
    }
    // Item texts in list order; the loop condition's null check gives an empty vector when the
    // list is missing.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        COXSHBListCtrl* list = List();
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            titles.push_back((const char*)list->GetItemText(i, 0));
        return titles;
    }
    // The page's item index in the bar as FindPageInShortcutBar reports it, or -1 when that call
    // fails; the group it returns is discarded.
    int ItemOf(COXCustomizePage& page) {
        HSHBGROUP group = nullptr;
        int item = -1;
        return manager.FindPageInShortcutBar(&page, group, item) ? item : -1;
    }
    // Selecting an item in the bar as a click does: the list notifies the dialog.
    void Choose(COXCustomizePage& page) { List()->SelectItem(ItemOf(page)); }
    // Reads the title static into a 64-byte buffer, which the short test titles fit.
    std::string Title() {
        char text[64] = {};
        ::GetDlgItemText(manager.m_hWnd, IDC_OX_STATIC_TITLE, text, sizeof text);
        return text;
    }
    // The Apply button's enabled state, which the tests expect to follow the active page's
    // CanApply.
    BOOL ApplyEnabled() { return ::IsWindowEnabled(::GetDlgItem(manager.m_hWnd, IDC_OX_BUTTON_APPLY)); }

    // Members are built in this order and destroyed in reverse, so the manager goes before the app
    // and the temporary registry.
    TempRegistry registry;
    Resources resources;
    CWinApp app{"ManagerApp"};
    FrameWithCommands* frame = nullptr;
    TestManager manager;
};
}  // namespace

TEST_F(CustomizeManagerTest, OpensOnTheFirstTitleAndSwitchesPagesMakingEachWindowOncePerOpening) {
    Open();
    EXPECT_EQ(::GetWindow(manager.m_hWnd, GW_OWNER), frame->m_hWnd);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Background Painter", "Commands", "Toolbars"}));
    EXPECT_EQ(manager.GetActivePage(), &manager.background);
    EXPECT_EQ(Title(), "Background Painter");
    EXPECT_TRUE(ApplyEnabled());
    // Only the page with an icon bitmap has an image.
    EXPECT_EQ(List()->GetItemCount(), 3);
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = ItemOf(manager.commands);
    List()->SendMessage(LVM_GETITEM, 0, (LPARAM)&item);
    // Only commands has a bitmap, so it gets image 0; the toolbars page, with image id 0, gets -1,
    // meaning no image.
    EXPECT_EQ(item.iImage, 0);
    item.iItem = ItemOf(manager.toolbars);
    List()->SendMessage(LVM_GETITEM, 0, (LPARAM)&item);
    EXPECT_EQ(item.iImage, -1);

    // The page fills the rectangle between the separators.
    RECT pageRect = ClientRectOf(manager.m_hWnd, manager.background.m_hWnd);
    // Both rectangles are in the dialog's client coordinates, the space ClientRectOf maps into.
    EXPECT_TRUE(::EqualRect(&pageRect, &manager.GetPageRect()));
    EXPECT_FALSE(::IsRectEmpty(&pageRect));

    Choose(manager.commands);
    EXPECT_EQ(manager.GetActivePage(), &manager.commands);
    EXPECT_EQ(Title(), "Commands");
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(::IsWindowVisible(manager.background.m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(manager.commands.m_hWnd));
    EXPECT_EQ(::GetParent(manager.commands.m_hWnd), manager.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(manager.commands.m_hWnd), 1000);

    // Keeping the handle shows that returning to a page reuses its window rather than building a
    // new one.
    HWND background = manager.background.m_hWnd;
    Choose(manager.background);
    EXPECT_EQ(manager.background.m_hWnd, background);
    EXPECT_TRUE(ApplyEnabled());
    ::SendMessage(manager.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_OX_BUTTON_APPLY, BN_CLICKED),
                  (LPARAM)::GetDlgItem(manager.m_hWnd, IDC_OX_BUTTON_APPLY));
    // Apply reaches only the active page: background counts 1, commands stays at 0.
    EXPECT_EQ(manager.background.applied, 1);
    EXPECT_EQ(manager.commands.applied, 0);

    // Indexes of no page change nothing.
    EXPECT_FALSE(manager.ActivatePage(0));
    // Only indexes 1, 4 and 5 are registered, so 0 and 2 return FALSE and leave background active.
    EXPECT_FALSE(manager.ActivatePage(2));
    EXPECT_EQ(manager.GetActivePage(), &manager.background);
    // ActivatePage takes the registry index, not the list position: 5 is toolbars although it is
    // third in the bar.
    EXPECT_TRUE(manager.ActivatePage(5));
    EXPECT_EQ(manager.GetActivePage(), &manager.toolbars);

    // OK closes the two shown pages with TRUE; the toolbars page, shown too, as well; the next
    // opening builds the bar again and opens on the first title with new page windows.
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // OK destroys the dialog, nulling m_hWnd, and each of the three pages, all having been shown,
    // got OnManagerClose(TRUE).
    EXPECT_EQ(manager.m_hWnd, nullptr);
    EXPECT_EQ(manager.log.size(), 3u);
    for (const auto& [title, ok] : manager.log)
        EXPECT_TRUE(ok) << title;
    EXPECT_EQ(manager.commands.m_hWnd, nullptr);
    // Closing also clears the manager's initialized state, which the refused-OK test sees stay
    // TRUE.
    EXPECT_FALSE(manager.IsInitialized());

    manager.log.clear();
    Open();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Background Painter", "Commands", "Toolbars"}));
    EXPECT_EQ(manager.GetActivePage(), &manager.background);
    EXPECT_TRUE(::IsWindow(manager.background.m_hWnd));
    // On reopening only the active page gets a window; commands has none until it is chosen.
    EXPECT_EQ(manager.commands.m_hWnd, nullptr);

    // Saving reaches every page, shown or not.
    EXPECT_TRUE(manager.SaveAllPagesState());
    // A total of 3 means each page saved once, including the two with no window now.
    EXPECT_EQ(manager.background.saved + manager.commands.saved + manager.toolbars.saved, 3);
}

TEST_F(CustomizeManagerTest, APageRefusingOkKeepsTheDialogOnItAndCancelStillCloses) {
    Open();
    Choose(manager.commands);
    Choose(manager.toolbars);
    // Set after both switches, so the refusal happens only at OK; commands was shown, so it is
    // asked.
    manager.commands.refuseOk = TRUE;
    HWND toolbars = manager.toolbars.m_hWnd;

    manager.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // The refusal keeps the dialog open and switches to the refusing page, while the other pages
    // keep their windows.
    ASSERT_TRUE(::IsWindow(manager.m_hWnd));
    EXPECT_EQ(manager.GetActivePage(), &manager.commands);
    EXPECT_EQ(Title(), "Commands");
    EXPECT_EQ(manager.toolbars.m_hWnd, toolbars);
    EXPECT_TRUE(manager.IsInitialized());

    // Cleared so that only Cancel's closes are counted: three, each with FALSE, since
    // OnManagerClose never refuses Cancel.
    manager.log.clear();
    manager.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(manager.m_hWnd, nullptr);
    EXPECT_EQ(manager.log.size(), 3u);
    for (const auto& [title, ok] : manager.log)
        EXPECT_FALSE(ok) << title;
}

TEST_F(CustomizeManagerTest, DestroyingTheFrameClosesTheShownPagesAsCancelOnce) {
    Open();
    Choose(manager.commands);
    frame->DestroyWindow();  // the frame deletes itself
    // Nulled so that TearDown does not touch the frame object.
    frame = nullptr;
    EXPECT_EQ(manager.m_hWnd, nullptr);
    std::sort(manager.log.begin(), manager.log.end());  // in the registry's order, which means nothing
    // Only the two shown pages are closed, background from the opening and commands by choice,
    // each once and as Cancel; toolbars never got a window.
    EXPECT_EQ(manager.log, (CloseLog{{"Background Painter", FALSE}, {"Commands", FALSE}}));
}

TEST_F(CustomizeManagerTest, ResizingKeepsTheMinimumAndMovesButtonsBarAndPage) {
    Open();
    MINMAXINFO info{};
    manager.SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    EXPECT_EQ(info.ptMinTrackSize.x, 520);
    EXPECT_EQ(info.ptMinTrackSize.y, 450);

    auto place = [&](int id) { return ClientRectOf(manager.m_hWnd, ::GetDlgItem(manager.m_hWnd, id)); };
    RECT client{};
    manager.GetClientRect(&client);
    RECT ok = place(IDOK), bar = place(IDC_OX_SHB_PAGES), page = manager.GetPageRect();

    RECT window{};
    manager.GetWindowRect(&window);
    // Grows the window by 100 x 60; the asserts below confirm the client grew by the same amounts,
    // so the deltas compare directly.
    manager.SetWindowPos(nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                         SWP_NOMOVE | SWP_NOZORDER);
    RECT client2{};
    manager.GetClientRect(&client2);
    ASSERT_EQ(client2.right - client.right, 100);
    ASSERT_EQ(client2.bottom - client.bottom, 60);

    RECT ok2 = place(IDOK), bar2 = place(IDC_OX_SHB_PAGES), page2 = manager.GetPageRect();
    // OK follows both the right and the bottom edge; the bar keeps its left and stretches down
    // only; the page keeps its left and stretches right and down.
    EXPECT_EQ(ok2.left - ok.left, 100);
    EXPECT_EQ(ok2.top - ok.top, 60);
    EXPECT_EQ(bar2.bottom - bar.bottom, 60);
    EXPECT_EQ(bar2.left, bar.left);
    EXPECT_EQ(page2.right - page.right, 100);
    EXPECT_EQ(page2.bottom - page.bottom, 60);
    EXPECT_EQ(page2.left, page.left);
    // The page window itself is moved to the new page rectangle.
    RECT shown = ClientRectOf(manager.m_hWnd, manager.background.m_hWnd);
    EXPECT_TRUE(::EqualRect(&shown, &page2));
}

TEST_F(CustomizeManagerTest, ItemTooltipsFitTheBufferAndAPageWithoutOneGivesEmptyText) {
    // A 100-character tooltip; the manager is expected to cut it to 79 characters.
    manager.toolbars.m_tooltip = CString('x', 100);
    Open();
    struct Case {
        COXCustomizePage* page;
        std::string expected;
    } cases[] = {{&manager.toolbars, std::string(79, 'x')},
                 {&manager.commands, "Customize the contents of the toolbars and menus"},
                 {&manager.background, ""}};
    for (const Case& c : cases) {
        SHBINFOTIP request{};
        // Prefilled so that nothing left in szText can read as the expected text.
        memset(request.szText, '?', sizeof request.szText);
        NMSHORTCUTBAR nm{};
        nm.hdr.hwndFrom = manager.GetShortcutBar().m_hWnd;
        nm.hdr.idFrom = IDC_OX_SHB_PAGES;
        nm.hdr.code = OXNotifyShortcutBarGetItemTip;
        nm.hGroup = manager.GetShortcutBar().FindGroupByText("Customize");
        nm.nItem = ItemOf(*c.page);
        nm.lParam = (LPARAM)&request;
        // The manager answers the bar's get-tip notification with 1 and points request.lpszText at
        // the text.
        EXPECT_EQ(manager.SendMessage(WM_NOTIFY, IDC_OX_SHB_PAGES, (LPARAM)&nm), 1);
        EXPECT_EQ(std::string(request.lpszText), c.expected);

        // The bar's list asks the dialog when its tooltip needs the item's text.
        NMTTDISPINFO tip{};
        tip.hdr.code = TTN_NEEDTEXT;
        // The tool id is the item index plus one, so item 0 is id 1.
        tip.hdr.idFrom = (UINT_PTR)(ItemOf(*c.page) + 1);
        List()->SendMessage(WM_NOTIFY, 0, (LPARAM)&tip);
        EXPECT_EQ(std::string(tip.lpszText ? tip.lpszText : "<none>"), c.expected);
    }
}

TEST_F(CustomizeManagerTest, APageWhoseIconCannotLoadIsLeftOutAndItsGroupRemoved) {
    // No bitmap answers IDB_MISSING, so commands is left out of the bar and its index 4 no longer
    // activates.
    manager.commands.m_imageId = IDB_MISSING;
    Open();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Background Painter", "Toolbars"}));
    EXPECT_FALSE(manager.ActivatePage(4));
    EXPECT_EQ(manager.GetShortcutBar().GetGroupCount(), 1);
}

TEST_F(CustomizeManagerTest, TheFramesAcceleratorReachesTheFrameWhileAPageHasTheFocus) {
    Open();
    ::SetActiveWindow(manager.m_hWnd);
    HWND edit = ::GetDlgItem(manager.background.m_hWnd, IDC_VALUE);
    ::SetFocus(edit);
    ASSERT_EQ(::GetFocus(), edit);
    // Ctrl is held around the O so that the frame's FCONTROL accelerator matches.
    PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    SimulateKey('O');
    PostKeyInput(WM_KEYUP, VK_CONTROL, 1);
    // The program's own message loop runs here; the frame must get ID_TEST_OPEN exactly once and
    // the dialog must stay open.
    PumpAsProgram();
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_TEST_OPEN});
    EXPECT_TRUE(::IsWindow(manager.m_hWnd));
}

namespace {
// Searches the registry map linearly for any page stored under a given index.
class ManagerWithRegistry : public COXCustomizeManager {
public:
    bool Registers(DWORD index) const {
        for (POSITION pos = m_mapPages.GetStartPosition(); pos;) {
            COXCustomizePage* page = nullptr;
            DWORD registered = 0;
            m_mapPages.GetNextAssoc(pos, page, registered);
            if (registered == index)
                return true;
        }
        return false;
    }
};

// No test resource module here, so the manager keeps the pages its base class registers.
class ManagerWithItsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}));
        app.m_pMainWnd = frame;
    }
    void TearDown() override {
        if (manager.m_hWnd)
            manager.DestroyWindow();
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
    }
    TempRegistry registry;
    CWinApp app{"ManagerPagesApp"};
    CFrameWnd* frame = nullptr;
    ManagerWithRegistry manager;
};
}  // namespace

TEST_F(ManagerWithItsPagesTest, OneIconPerPageSortedByTitleAndTheDialogOpensOnTheFirst) {
    ASSERT_TRUE(manager.Create(IDD_CUSTOMIZEMANAGER, frame));
    COXSHBListCtrl* list =
        manager.GetShortcutBar().GetGroupListCtrl(manager.GetShortcutBar().FindGroupByText("Customize"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        titles.push_back((const char*)list->GetItemText(i, 0));
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        list->SendMessage(LVM_GETITEM, 0, (LPARAM)&item);
        // An image index of 0 or more means every listed page's icon loaded.
        EXPECT_GE(item.iImage, 0) << titles.back();
    }
    // The nine pages in the bar's order, by title; every registered one shows.
    const std::pair<DWORD, const char*> order[] = {
        {BACKGROUND_PAINTER, "Background Painter"}, {COMMANDS, "Commands"},     {COOLCONTROLS, "Cool Controls"},
        {INSTANCE_MANAGER, "Instance Manager"},     {SHORTKEYS, "Shortkeys"},   {SPLASHWINDOW, "Splash Window"},
        {TABBEDMDI, "Tabbed MDI"},                  {TOOLBARS, "Toolbars"},     {TRAYICON, "Tray Icon"}};
    // The table is in title order; dropping unregistered indexes keeps that order for the
    // comparison.
    std::vector<std::string> expected;
    for (const auto& [index, title] : order)
        if (manager.Registers(index))
            expected.push_back(title);
    EXPECT_EQ(titles, expected);
    // The background painter page opens active, its title being first.
    EXPECT_EQ(manager.GetActivePage(), manager.GetBackgroundPage());
    CString shown;
    manager.GetDlgItem(IDC_OX_STATIC_TITLE)->GetWindowText(shown);
    EXPECT_EQ(shown, "Background Painter");

    // Each index reaches its page; 0, 2 and 10 belong to none.
    struct Case {
        DWORD index;
        COXCustomizePage* page;
    } cases[] = {{INSTANCE_MANAGER, manager.GetInstanceManagerPage()},
                 {TRAYICON, manager.GetTrayIconPage()},
                 {SPLASHWINDOW, manager.GetSplashWindowPage()},
                 {SHORTKEYS, manager.GetShortkeysPage()},
                 {COOLCONTROLS, manager.GetCoolControlsPage()},
                 {BACKGROUND_PAINTER, manager.GetBackgroundPage()},
                 {TABBEDMDI, manager.GetTabbedMDIPage()},
                 {TOOLBARS, manager.GetToolbarsPage()},
                 {COMMANDS, manager.GetCommandsPage()}};
    for (const Case& c : cases) {
        EXPECT_TRUE(manager.ActivatePage(c.index)) << c.index;
        EXPECT_EQ(manager.GetActivePage(), c.page) << c.index;
    }
    for (DWORD none : {0u, 2u, 10u}) {
        EXPECT_FALSE(manager.ActivatePage(none)) << none;
        // Commands, the last case activated, stays active through every failed call.
        EXPECT_EQ(manager.GetActivePage(), manager.GetCommandsPage()) << none;
    }
}

TEST_F(ManagerWithItsPagesTest, TheAccessorsReachThePagesObjectsWhileTheDialogIsClosed) {
    // These run before Create, so they reach page objects that have no window.
    EXPECT_EQ(manager.GetBitmapMenuOrganizer(), manager.GetCommandsPage()->GetBitmapMenuOrganizer());
    EXPECT_EQ(manager.GetInstanceManager(), manager.GetInstanceManagerPage()->GetInstanceManager());
    EXPECT_EQ(manager.GetCoolControlOrganizer(), manager.GetCoolControlsPage()->GetCoolControlOrganizer());
    EXPECT_EQ(manager.GetTabClientWnd(), manager.GetTabbedMDIPage()->GetTabClientWnd());
    EXPECT_EQ(manager.GetTaskbarIcon(), manager.GetTrayIconPage()->GetTaskbarIcon());
    EXPECT_EQ(manager.GetSplashWnd(), manager.GetSplashWindowPage()->GetSplashWnd());
    EXPECT_EQ(manager.GetBackgroundPainterOrganizer(), manager.GetBackgroundPage()->GetBackgroundPainterOrganizer());
    EXPECT_EQ(manager.GetShortkeysOrganizer(), manager.GetShortkeysPage()->GetShortkeysOrganizer());

    // The background's bitmap by resource name: an integer resource or "#<id>" (the page's own icon strip
    // stands in for a picture here); 0 sets up without one; other names and missing bitmaps set nothing up.
    struct Named {
        LPCTSTR name;
        BOOL result;
        bool image;
    } named[] = {{MAKEINTRESOURCE(26033), TRUE, true}, {"#26033", TRUE, true}, {MAKEINTRESOURCE(0), TRUE, false},
                 {"#", FALSE, true},  {"#0", FALSE, true}, {"#26033x", FALSE, true}, {"Picture", FALSE, true},
                 {"#60999", FALSE, true}};
    for (const Named& n : named) {
        // Each case starts from a set-up with a picture, so a refused one is seen to keep it.
        ASSERT_TRUE(manager.SetupBackgroundPageFromResourceId(FALSE, TRUE, 26033, Tile, CLR_DEFAULT));
        // IS_INTRESOURCE tells an integer id from a string pointer; it only picks how the case is
        // named in failure messages.
        bool byId = IS_INTRESOURCE(n.name);
        std::string what = byId ? std::to_string((UINT_PTR)n.name) : std::string(n.name);
        EXPECT_EQ(manager.SetupBackgroundPageFromResource(FALSE, TRUE, n.name, Center, RGB(1, 2, 3)), n.result) << what;
        EXPECT_EQ(!manager.GetBackgroundPage()->GetDefaultImage().IsEmpty(), n.image) << what;
        // The paint type becomes Center only when the call succeeds; "#0", for example, returns
        // FALSE and leaves Tile.
        EXPECT_EQ(manager.GetBackgroundPage()->m_nPaintType, n.result ? (int)Center : (int)Tile) << what;
    }

    // No limit: never too many copies.
    EXPECT_TRUE(manager.SetupInstanceManagerPage(COXInstanceManager::kMaxInstances, "CustomizeInstanceManager"));
    EXPECT_FALSE(manager.CheckMaxAllowedInstances(FALSE));
    EXPECT_EQ(manager.GetInstanceManagerPage()->GetMaxAllowedInstances(), COXInstanceManager::kMaxInstances);

    // An icon that does not load sets nothing up.
    EXPECT_FALSE(manager.SetupTrayIconPage(UINT(60999), 127, "Tooltip", TRUE, TRUE, nullptr, "CustomizeTrayIcon"));
    // The refused set-up leaves the profile name empty, and saving every page still succeeds
    // afterwards.
    EXPECT_EQ(manager.GetTrayIconPage()->GetProfileName(), CString());
    EXPECT_TRUE(manager.SaveAllPagesState());
}

// Escape closes the dialog while a page's control has the focus: one given by a click, or where the
// background colour's pop-up left it once closed (by Escape or by a colour chosen).
TEST_F(ManagerWithItsPagesTest, EscapeClosesTheDialogWhileAControlOfAPageHasTheFocus) {
    // A null close step means the focus is set straight onto control 26139; otherwise the colour
    // button is clicked and the step closes its pop-up.
    struct Case {
        const char* what;
        ModalSteps::Step close;
    } cases[] = {
        {"a check box of the page", nullptr},
        {"closed by Escape", ModalSteps::Key(VK_ESCAPE)},
        {"closed by a colour", [](HWND) { SimulateKey(VK_RETURN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->ShowWindow(SW_SHOW);
        ASSERT_TRUE(manager.Create(IDD_CUSTOMIZEMANAGER, frame));
        manager.ShowWindow(SW_SHOW);
        ::SetActiveWindow(manager.m_hWnd);
        PumpAsProgram();
        ASSERT_EQ(manager.GetActivePage(), manager.GetBackgroundPage());
        HWND colour = ::GetDlgItem(manager.GetBackgroundPage()->m_hWnd, IDC_OX_COLOR_BACKGROUND);
        ASSERT_TRUE(colour);
        if (c.close) {
            // The steps are started before the click, a do-nothing step first and the case's
            // closing step after it.
            ModalSteps steps;
            steps.Start({[](HWND) {}, c.close});
            ClickCentre(colour);
            PumpAsProgram();
        } else {
            ::SetFocus(::GetDlgItem(manager.GetBackgroundPage()->m_hWnd, 26139));
        }
        PumpAsProgram();
        EXPECT_TRUE(::IsWindow(manager.m_hWnd));
        // Kept only for the failure message.
        HWND focus = ::GetFocus();
        SimulateKey(VK_ESCAPE);
        PumpAsProgram();
        // Passes whether the handle was nulled or left pointing at a destroyed window.
        EXPECT_FALSE(manager.m_hWnd && ::IsWindow(manager.m_hWnd)) << "focus was " << focus << " colour " << colour
                                                                   << " manager " << manager.m_hWnd;
        // Clears any surviving dialog so that the next case creates a fresh one.
        if (manager.m_hWnd)
            manager.DestroyWindow();
    }
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp step the pages from any control of a page, the
// Shortkeys page's tree and key field included, while the owner is an MDI frame with a document (whose
// own Ctrl+Tab would take the next document).
TEST(CustomizePageKeys, StepThePagesFromAnyControlOfAnyPage) {
    TempRegistry registry;
    CWinApp app{"ManagerPageKeysApp"};
    auto* frame = new CMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}));
    app.m_pMainWnd = frame;
    // Two documents, so that the frame's own Ctrl+Tab would have another document to switch to.
    for (int i = 0; i < 2; ++i) {
        auto* child = new CMDIChildWnd;
        ASSERT_TRUE(child->Create(nullptr, "Document", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CFrameWnd::rectDefault, frame));
    }
    COXCustomizeManager manager;
    ASSERT_TRUE(manager.Create(IDD_CUSTOMIZEMANAGER, frame));
    manager.ShowWindow(SW_SHOW);
    ::SetActiveWindow(manager.m_hWnd);
    PumpAsProgram();
    // Remembered so that the end of the test can show no key switched documents.
    const HWND document = frame->MDIGetActive()->m_hWnd;
    auto ctrlKey = [](UINT vk, bool shift) {
        PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
        if (shift)
            PostKeyInput(WM_KEYDOWN, VK_SHIFT, 1);
        SimulateKey(vk);
        // Key-up lParam sets the previous-state and transition bits with a repeat count of 1.
        if (shift)
            PostKeyInput(WM_KEYUP, VK_SHIFT, (LPARAM)0xC0000001);
        PostKeyInput(WM_KEYUP, VK_CONTROL, (LPARAM)0xC0000001);
        PumpAsProgram();
    };
    struct Case {
        const char* what;
        COXCustomizePage* page;
        int control;  // 0: the page itself
    } cases[] = {
        {"the background page", manager.GetBackgroundPage(), 0},
        {"the background colour", manager.GetBackgroundPage(), IDC_OX_COLOR_BACKGROUND},
        {"the shortkeys tree", manager.GetShortkeysPage(), IDC_OX_TREE_COMMANDS},
        {"the shortkeys key field", manager.GetShortkeysPage(), IDC_OX_HOTKEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's page is activated by its registry index.
        ASSERT_TRUE(
            manager.ActivatePage(c.page == manager.GetShortkeysPage() ? SHORTKEYS : BACKGROUND_PAINTER));
        const struct {
            UINT vk;
            bool shift;
            int step;
        } keys[] = {{VK_TAB, false, 1}, {VK_TAB, true, -1}, {VK_NEXT, false, 1}, {VK_PRIOR, false, -1}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.vk);
            // A control id of 0 puts the focus on the page window itself.
            HWND focus = c.control ? ::GetDlgItem(c.page->m_hWnd, c.control) : c.page->m_hWnd;
            ASSERT_TRUE(focus);
            ::SetFocus(focus);  // the page itself passes the focus to its first control
            ASSERT_TRUE(::GetFocus() == focus || ::IsChild(focus, ::GetFocus()));
            ctrlKey(k.vk, k.shift);
            EXPECT_NE(manager.GetActivePage(), c.page);
            // Back by the opposite step.
            ctrlKey(k.vk == VK_TAB ? VK_TAB : (k.vk == VK_NEXT ? VK_PRIOR : VK_NEXT),
                    k.vk == VK_TAB && !k.shift);
            EXPECT_EQ(manager.GetActivePage(), c.page);
        }
    }
    EXPECT_EQ(frame->MDIGetActive()->m_hWnd, document);  // no key went on to the documents
    // The dialog is destroyed before its owner frame.
    manager.DestroyWindow();
    frame->DestroyWindow();
    PumpAsProgram();
}

}  // namespace ox_customize_manager_test

}  // namespace ox_customize_manager_test
