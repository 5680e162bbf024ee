// The commands page on an MDI frame with two cool tool bars and a menu bar: the commands it collects,
// the shared images, the tree, the drag data of each kind, customisation mode while it shows, closing
// with OK and Cancel, and its answers to the bars' and menus' notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "guilib/customize/OXButtonAppearanceDlg.h"
#include "guilib/customize/OXCommandsPageResources.h"
#include "guilib/customize/OXCustomizeCommandsPage.h"
#include "guilib/customize/OXCustomizeManager.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "guilib/frame/OXDragDropCommands.h"
#include "guilib/frame/OXMenuBar.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/framework/frames/MDIFrameWnd.h"
#include "platform/user/ImageList.h"
#include "platform/user/Resources.h"
#include "tests/guilib/customize/TestCustomButton.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"

// Builds a real MDI frame from resources defined here, with a menu bar and two cool tool bars, and
// checks a commands customisation page against it. The Resources module supplies two menus, two
// toolbar layouts loading the same PNG strip, command strings and the manager's dialog template.
// The fixture creates the frame, bars and manager before each test. Tests call SetUpPage, or Show
// to also display the page, then check it through its getters, the bars' customize notifications
// and hand-sent drag messages. TestPage replaces the modal appearance dialog so a test can read
// what it was prefilled with and script its answer.
extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_customize_commands_page_test {

// One namespace per test file: the test program compiles its files in batches.
namespace ox_customize_commands_page_test {
namespace {
// ID_MRU and ID_WINDOW1 stand only in menus and the tests expect the page to leave them out;
// ID_FIND stands only in the document menu's Edit group; ID_LEVEL, ID_PLAIN and ID_UNUSED are used
// only by the custom button fixture.
constexpr UINT ID_NEW = 0xE100, ID_OPEN = 0xE101, ID_CLOSE = 0xE102, ID_MRU = 0xE110, ID_ABOUT = 0xE140,
               ID_EXIT = 0xE141, ID_CASCADE = 0xE130, ID_WINDOW1 = 0xFF00, ID_FIND = 0x8001, ID_LEVEL = 0x9001,
               ID_PLAIN = 0x9002, ID_UNUSED = 0x9003;
// IDR_DOC names both the document template and its shared menu, and each IDR_BAR id names a
// toolbar layout and its bitmap; the frame menu uses 127 directly, matching LoadFrame(127, ...).
constexpr UINT IDR_DOC = 128, IDR_BAR1 = 300, IDR_BAR2 = 301, IDD_MANAGER = 600;

// Registered first in SetUp and removed last in TearDown; each lookup answers nullptr for an id it
// does not define.
class Resources : public ResourceModule {
public:
    const MenuTemplate* FindMenu(UINT id) const override {
        static const MenuTemplate frameMenu{127,
                                            {{"&File",
                                              0,
                                              MF_POPUP,
                                              {{"&New\tCtrl+N", ID_NEW, 0, {}},
                                               {"&Open...\tCtrl+O", ID_OPEN, 0, {}},
                                               {nullptr, 0, MF_SEPARATOR, {}},
                                               {"Recent File", ID_MRU, 0, {}},
                                               {"E&xit", ID_EXIT, 0, {}}}},
                                             {"&Help", 0, MF_POPUP, {{"&About", ID_ABOUT, 0, {}}}}}};
        // This menu repeats New as "&new" and adds Close under File, so the tree test expects File
        // to keep one New, taken from the frame menu, with Close after Exit; its Recent File and
        // "1 Log" entries must not show up as commands.
        static const MenuTemplate docMenu{IDR_DOC,
                                          {{"&File",
                                            0,
                                            MF_POPUP,
                                            {{"&new", ID_NEW, 0, {}}, {"&Close", ID_CLOSE, 0, {}},
                                             {"Recent File", ID_MRU, 0, {}}}},
                                           {"&Edit", 0, MF_POPUP, {{"&Find", ID_FIND, 0, {}}}},
                                           {"&Window",
                                            0,
                                            MF_POPUP,
                                            {{"&Cascade", ID_CASCADE, 0, {}}, {"1 Log", ID_WINDOW1, 0, {}}}}}};
        // 127 is the id LoadFrame is given, so this menu is the frame's own; IDR_DOC is loaded
        // through the document template.
        return id == 127 ? &frameMenu : id == IDR_DOC ? &docMenu : nullptr;
    }
    const ToolbarTemplate* FindToolbar(UINT id) const override {
        // A zero in the list is a separator, so bar1's positions are New 0, separator 1, Open 2,
        // Close 3, the indexes the tests pass to Image and SetCustomizedButton; bar2 holds Close
        // at 0 and Cascade at 1.
        static const ToolbarTemplate bar1{IDR_BAR1, 16, 15, {ID_NEW, 0, ID_OPEN, ID_CLOSE}};
        static const ToolbarTemplate bar2{IDR_BAR2, 16, 15, {ID_CLOSE, ID_CASCADE}};
        return id == IDR_BAR1 ? &bar1 : id == IDR_BAR2 ? &bar2 : nullptr;
    }
    const BitmapResource* FindBitmap(UINT id) const override {
        // Both bars load the same strip, so the shared list built at setup holds two copies of it;
        // that is why the image count test adds before1 and before2.
        static const BitmapResource strip1{IDR_BAR1, test_toolbar3_png, test_toolbar3_png_size};
        static const BitmapResource strip2{IDR_BAR2, test_toolbar3_png, test_toolbar3_png_size};
        return id == IDR_BAR1 ? &strip1 : id == IDR_BAR2 ? &strip2 : nullptr;
    }
    // Text before the newline is the description and text after it the tool tip: Open describes as
    // "Opens a file" and drags as "Open File". Exit has no newline, so the whole string is its
    // description and its tree text is used as the tool tip. ID_LEVEL's tool tip shows in the tree
    // as "Level picker", with the ampersand and the "\tF4" part cut.
    const char* FindString(UINT id) const override {
        switch (id) {
            case ID_OPEN: return "Opens a file\nOpen File";
            case ID_CLOSE: return "Closes the log\nClose";
            case ID_EXIT: return "Quits the program";
            case ID_LEVEL: return "Chooses the level\n&Level picker\tF4";
            default: return nullptr;
        }
    }
    const DialogTemplate* FindDialog(UINT id) const override {
        static const DialogTemplate manager{IDD_MANAGER, WS_POPUP | WS_CAPTION, 0, 0, 0, 400, 300, "Customize",
                                           nullptr, 0, {}};
        return id == IDD_MANAGER ? &manager : nullptr;
    }
};

class TestManager : public COXCustomizeManager {
public:
    // Creates the manager modeless from the IDD_MANAGER template, owned by the given window; SetUp
    // asserts it succeeds.
    BOOL Open(CWnd* owner) { return CreateIndirect(FindDialogTemplate(IDD_MANAGER), owner); }
};

// Answers the appearance dialog as a script says and remembers what it was filled with.
class TestPage : public COXCustomizeCommandsPage {
public:
    // Records every field the page filled in before calling answer, so the test sees the prefilled
    // values even when answer changes them; the returned result is what the page treats as the
    // dialog's outcome.
    INT_PTR RunAppearanceDialog(COXButtonAppearanceDlg& dlg) override {
        ++runs;
        text = dlg.m_sText;
        display = dlg.m_nDisplay;
        dropDown = dlg.m_bDropDown;
        textOnly = dlg.m_bTextOnly;
        accelerators.clear();
        for (int i = 0; i < dlg.m_arrAccelerators.GetSize(); ++i)
            accelerators.push_back((LPCTSTR)dlg.m_arrAccelerators[i]);
        acceleratorIndex = dlg.m_nAcceleratorIndex;
        // Counts the images offered in the dialog; a dialog without an image list counts as 0.
        images = dlg.m_hImageList ? ImageList_GetImageCount(dlg.m_hImageList) : 0;
        if (answer)
            answer(dlg);
        return result;
    }
    int runs = 0;
    CString text;
    // -2 as the starting display differs from every value a test expects (-1 for a menu bar item,
    // 0 or 1 for a button), so a run that never happened cannot pass by accident.
    int display = -2, acceleratorIndex = -1, images = 0;
    BOOL dropDown = FALSE, textOnly = FALSE;
    std::vector<std::string> accelerators;
    // IDCANCEL by default, so tests that set no result check that a cancelled dialog changes
    // nothing.
    INT_PTR result = IDCANCEL;
    std::function<void(COXButtonAppearanceDlg&)> answer;
};

// Base fixture: a fresh application, frame, menu bar, two bars and an open manager for every test;
// the page itself is set up only when a test asks.
class CommandsPageTest : public ::testing::Test {
protected:
    // Order matters: the resource module must be present before LoadFrame and AddDocTemplate read
    // menus, and the template's shared menu must exist before the menu bar is given it. A failing
    // ASSERT here stops SetUp and gtest skips the test body.
    void SetUp() override {
        AddResourceModule(&resources);
        // With a registry key set, the profile calls in the OK tests read and write under it.
        app.SetRegistryKey("Test");
        // The fixture never deletes the frame; TearDown only destroys its window.
        frame = new CMDIFrameWnd;
        app.m_pMainWnd = frame;
        ASSERT_TRUE(frame->LoadFrame(127, WS_OVERLAPPEDWINDOW));
        auto* tmpl = new CMultiDocTemplate(IDR_DOC, nullptr, nullptr, nullptr);
        app.AddDocTemplate(tmpl);
        ASSERT_TRUE(tmpl->m_hMenuShared);
        ASSERT_TRUE(menuBar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE81F));
        menuBar.SetFrameMenu(tmpl->m_hMenuShared);
        ASSERT_TRUE(bar1.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0xE800));
        ASSERT_TRUE(bar1.LoadToolBar(IDR_BAR1));
        ASSERT_TRUE(bar2.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0xE801));
        ASSERT_TRUE(bar2.LoadToolBar(IDR_BAR2));
        ASSERT_TRUE(manager.Open(frame));
    }
    // The page's window is destroyed before the manager that shows it, and the organizer is
    // detached before the frame window is destroyed. The frame is destroyed only while its window
    // still exists, and app.m_pMainWnd is cleared so no pointer to it remains.
    void TearDown() override {
        if (page.m_hWnd)
            page.DestroyWindow();
        manager.DestroyWindow();
        page.GetBitmapMenuOrganizer()->DetachFrameWnd();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        RemoveResourceModule(&resources);
    }
    // "CustomizeCommands" is the profile section that OnManagerClose(TRUE) writes the page's
    // options under, as the OK test reads back; the commands strip named first adds eight images
    // to the shared list.
    void SetUpPage() {
        ASSERT_TRUE(page.SetupPage(IDB_OX_COMMANDS_STRIP, RGB(192, 192, 192), TRUE, TRUE, "CustomizeCommands"));
    }
    // A fatal failure inside SetUpPage returns only from SetUpPage, so Show carries on; the
    // manager is made visible before the page is shown in it.
    void Show() {
        SetUpPage();
        manager.ShowWindow(SW_SHOW);
        ASSERT_TRUE(page.ShowInManager(&manager));
    }
    // Positions count separators, as in the toolbar templates; the value is whatever GetButtonInfo
    // reports, -1 only if it leaves image unset.
    int Image(CToolBar& bar, int index) {
        UINT id = 0, style = 0;
        int image = -1;
        bar.GetButtonInfo(index, id, style, image);
        return image;
    }
    // The tree as "text(data)" lines, children indented.
    void TreeLines(HTREEITEM item, int depth, std::vector<std::string>& out) {
        CTreeCtrl& tree = page.GetCommandsTree();
        // Each sibling's line is written before its children are walked, so the output is
        // preorder; depth 1 gives two spaces, as in "  New".
        for (; item; item = tree.GetNextSiblingItem(item)) {
            out.push_back(std::string((size_t)depth * 2, ' ') + (LPCTSTR)tree.GetItemText(item));
            TreeLines(tree.GetChildItem(item), depth + 1, out);
        }
    }
    // Follows a "/" path one tree level at a time, matching each part exactly against item text
    // and taking the first sibling that matches. For "File/Exit", "File" is found among the roots,
    // the rest becomes "Exit", and the search moves to File's children, where the last part's item
    // is returned. A missing part, or an empty tree, gives nullptr.
    HTREEITEM Find(const char* path) {
        CTreeCtrl& tree = page.GetCommandsTree();
        HTREEITEM item = tree.GetRootItem();
        std::string rest = path;
        while (item) {
            size_t slash = rest.find('/');
            std::string name = rest.substr(0, slash);
            while (item && name != (LPCTSTR)tree.GetItemText(item))
                item = tree.GetNextSiblingItem(item);
            if (!item || slash == std::string::npos)
                return item;
            rest = rest.substr(slash + 1);
            item = tree.GetChildItem(item);
        }
        return nullptr;
    }
    // The page allocates the data source and this helper deletes it; an item the page returns no
    // source for gives an empty vector, which the Custom Buttons group test relies on. A parse
    // failure is only an EXPECT, so whatever was parsed is still returned.
    std::vector<OXCommandDragItem> DragItems(HTREEITEM item) {
        std::vector<OXCommandDragItem> items;
        COleDataSource* source = page.CreateDragDataSource(item);
        if (!source)
            return items;
        EXPECT_TRUE(ParseCommandDragData(source->Block(CommandDragFormat), items));
        delete source;
        return items;
    }
    // Raises a customize event as if the bar had sent it; once Show has run, the bar's customize
    // owner is the page.
    LRESULT NotifyToolbar(COXCoolToolBar& bar, int event, LPARAM lParam = 0) {
        return bar.NotifyCustomizeOwner(event, lParam);
    }
    // Shows the page and opens the menu bar's File menu, with "&Open...\tCtrl+O" added, selected in it.
    void OpenFileMenuOnOpen(HMENU& file, COXBitmapMenu*& menu) {
        Show();
        // The menu bar's first submenu is the document menu's File, which has no Open; inserting
        // it at position 1 puts it between "&new" and "&Close", and the selection of item 1 below
        // picks it.
        file = ::GetSubMenu(menuBar.GetMenuHandle(), 0);
        ::InsertMenu(file, 1, MF_BYPOSITION | MF_STRING, ID_OPEN, "&Open...\tCtrl+O");
        // The first field is the menu bar item, 0 here for File, which the page reports back
        // through GetOpenMenuBarItem.
        OXMENUBARPOPUP info{0, file, POINT{10, 30}, 0, RECT{10, 10, 40, 30}};
        NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&info);
        // These ASSERTs return only from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE and never use a null menu.
        ASSERT_EQ(page.GetPopupWnds().size(), 1u);
        menu = page.GetPopupWnds().begin()->first->GetBitmapMenu();
        ASSERT_TRUE(menu);
        menu->SetCustomizeSelection(1);
    }

    // Members are destroyed in reverse order: the page goes before the manager and bars, and the
    // resource module and registry outlive all the windows.
    TempRegistry registry;
    Resources resources;
    CWinApp app{"PageApp"};
    CMDIFrameWnd* frame = nullptr;
    COXMenuBar menuBar;
    COXCoolToolBar bar1, bar2;
    TestManager manager;
    TestPage page;
};

}  // namespace

TEST_F(CommandsPageTest, SetupSharesOneImageListAndCollectsEachCommandOnce) {
    // Counted before setup because setup gives each bar the shared list in place of its own.
    int before1 = ImageList_GetImageCount((HIMAGELIST)bar1.SendMessage(TB_GETIMAGELIST));
    int before2 = ImageList_GetImageCount((HIMAGELIST)bar2.SendMessage(TB_GETIMAGELIST));
    SetUpPage();
    HIMAGELIST shared = page.GetImageList();
    ASSERT_TRUE(shared);
    EXPECT_EQ((HIMAGELIST)bar1.SendMessage(TB_GETIMAGELIST), shared);
    EXPECT_EQ((HIMAGELIST)bar2.SendMessage(TB_GETIMAGELIST), shared);
    // The tree's five icons, bar 1's images, bar 2's images, the commands strip's eight.
    EXPECT_EQ(ImageList_GetImageCount(shared), 5 + before1 + before2 + 8);
    // Bar1's own images 0 and 1 for New and Open move past the tree's five icons, giving 5 and 6.
    EXPECT_EQ(page.GetCommandImage(ID_NEW), 5);
    EXPECT_EQ(page.GetCommandImage(ID_OPEN), 6);
    // Close stands on both bars: both show the first bar's image.
    EXPECT_EQ(page.GetCommandImage(ID_CLOSE), 7);
    EXPECT_EQ(Image(bar1, 3), 7);
    EXPECT_EQ(Image(bar2, 0), 7);
    // Cascade is bar2's second image, so it lands at 5 + before1 + 1; bar2's own image for Close
    // is not used, since Close already has bar1's.
    EXPECT_EQ(page.GetCommandImage(ID_CASCADE), 5 + before1 + 1);
    EXPECT_EQ(Image(bar2, 1), 5 + before1 + 1);
    // Recent files and the window list are no commands of the page; menu positions are none either.
    EXPECT_FALSE(page.IsCommandKnown(ID_MRU));
    EXPECT_FALSE(page.IsCommandKnown(ID_WINDOW1));
    EXPECT_FALSE(page.IsCommandKnown(1));
    // Exit stands only in a menu and no bar gives it an image, so it is known but has no image.
    EXPECT_EQ(page.GetCommandImage(ID_EXIT), -1);
    // Each known command stands once in the available buttons.
    std::vector<UINT> pool = page.GetAvailableButtons();
    // Every command of both menus and both bars, less the MRU and window list entries; both
    // vectors are sorted because order is checked separately below.
    std::vector<UINT> expected{ID_NEW, ID_CLOSE, ID_FIND, ID_CASCADE, ID_OPEN, ID_EXIT, ID_ABOUT};
    std::sort(pool.begin(), pool.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pool, expected);
    // Commands with images stand at image - 5 where that is free.
    EXPECT_EQ(page.GetAvailableButtons()[0], ID_NEW);
    EXPECT_EQ(page.GetAvailableButtons()[1], ID_OPEN);
    EXPECT_EQ(page.GetAvailableButtons()[2], ID_CLOSE);
    // Setup also makes each bar customizable, with list style and autosized buttons.
    EXPECT_TRUE(bar1.IsCustomizable(TRUE));
    EXPECT_TRUE(bar1.GetStyle() & TBSTYLE_LIST);
    EXPECT_TRUE(bar1.GetButtonStyle(0) & TBSTYLE_AUTOSIZE);
    // Images in menus are on: the organizer serves the frame.
    EXPECT_EQ(page.GetBitmapMenuOrganizer()->GetFrameWnd(), frame);
    EXPECT_TRUE(page.GetBitmapMenuOrganizer()->GetImageInfo(ID_OPEN));
}

TEST_F(CommandsPageTest, ABarWithoutImagesOfItsOwnTakesTheSharedListSoItsCommandsShowTheirImages) {
    // A bar the user made: no image list, its saved button "Open" with the shared list's image of Open.
    COXCoolToolBar user;
    ASSERT_TRUE(user.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0xE802));
    ASSERT_EQ((HIMAGELIST)user.SendMessage(TB_GETIMAGELIST), nullptr);
    // Image 6 is already Open's index in the shared list (five tree icons plus bar1's index 1), so
    // the button's image is right as soon as the bar takes that list.
    TBBUTTON open{6, (int)ID_OPEN, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
    user.SendMessage(TB_ADDBUTTONS, 1, (LPARAM)&open);
    SetUpPage();
    EXPECT_EQ((HIMAGELIST)user.SendMessage(TB_GETIMAGELIST), page.GetImageList());
    EXPECT_EQ(Image(user, 0), page.GetCommandImage(ID_OPEN));
    // Destroyed here while the frame it belongs to still exists.
    user.DestroyWindow();
}

TEST_F(CommandsPageTest, TreeMergesGroupsCutsTextsAndEndsWithNewMenuAndSeparator) {
    Show();
    std::vector<std::string> lines;
    TreeLines(page.GetCommandsTree().GetRootItem(), 0, lines);
    // The tree cuts ampersands and accelerator parts, merges File from both menus by name, and
    // keeps groups in the order they first appear: the frame menu's File and Help, then the
    // document menu's Edit and Window. "New Menu" and "Separator" end the root level.
    std::vector<std::string> expected{"File", "  New", "  Open...", "  Exit", "  Close", "Help", "  About",
                                      "Edit", "  Find", "Window", "  Cascade", "New Menu", "Separator"};
    EXPECT_EQ(lines, expected);
    CTreeCtrl& tree = page.GetCommandsTree();
    int image = -1, selected = -1;
    tree.GetItemImage(Find("File/Exit"), image, selected);
    EXPECT_EQ(image, 3);  // no image of its own
    tree.GetItemImage(Find("File/Open..."), image, selected);
    // The tree draws from the same shared list, so Open's icon is its shared index 6, while Exit
    // falls back to tree icon 3.
    EXPECT_EQ(image, 6);
    // Groups and the two special items are bold and commands are not.
    EXPECT_TRUE(tree.GetItemState(Find("File"), TVIS_BOLD) & TVIS_BOLD);
    EXPECT_TRUE(tree.GetItemState(Find("Separator"), TVIS_BOLD) & TVIS_BOLD);
    EXPECT_FALSE(tree.GetItemState(Find("File/New"), TVIS_BOLD) & TVIS_BOLD);
}

TEST_F(CommandsPageTest, SelectionShowsTheDescriptionOfEachKind) {
    Show();
    struct Case {
        const char* path;
        const char* description;
    } cases[] = {{"Separator", "Menu or toolbar separator"}, {"File", "File group"}, {"New Menu", "New menu group"},
                 {"File/Open...", "Opens a file"},           {"File/Exit", "Quits the program"},
                 {"File/New", ""}};
    // Each case checks both the page's getter and the static control's text, so a description held
    // but never shown fails.
    for (const Case& c : cases) {
        ASSERT_TRUE(Find(c.path)) << c.path;
        page.GetCommandsTree().SelectItem(Find(c.path));
        EXPECT_EQ(page.GetDescription(), c.description) << c.path;
        char shown[128] = "";
        ::GetDlgItemText(page.m_hWnd, IDC_OX_STATIC_DESCRIPTION, shown, sizeof shown);
        EXPECT_STREQ(shown, c.description) << c.path;
    }
}

TEST_F(CommandsPageTest, EachKindOfTreeItemDragsItsBlock) {
    Show();
    // A separator drags as command 0 with no text and no image.
    std::vector<OXCommandDragItem> items = DragItems(Find("Separator"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nCommandID, 0u);
    EXPECT_EQ(items[0].sText, "");
    EXPECT_EQ(items[0].nImageIndex, -1);
    EXPECT_EQ(items[0].nStyle, TBSTYLE_SEP);

    // A new menu drags as an empty popup block named "New Menu".
    items = DragItems(Find("New Menu"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nCommandID, OX_DRAG_POPUP);
    EXPECT_EQ(items[0].sText, "New Menu");
    EXPECT_EQ(items[0].nStyle, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
    EXPECT_TRUE(items[0].items.empty());

    // A command carries its tool tip text and its shared image; one without either its tree text and -1.
    items = DragItems(Find("File/Open..."));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nCommandID, ID_OPEN);
    EXPECT_EQ(items[0].sText, "Open File");
    EXPECT_EQ(items[0].nImageIndex, 6);
    EXPECT_EQ(items[0].nStyle, 0);
    page.GetBitmapMenuOrganizer()->DetachFrameWnd();
    items = DragItems(Find("Help/About"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].sText, "About");
    EXPECT_EQ(items[0].nImageIndex, -1);

    // A group carries its commands, with the tool tip texts where there are some.
    items = DragItems(Find("File"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nCommandID, OX_DRAG_POPUP);
    EXPECT_EQ(items[0].sText, "File");
    EXPECT_EQ(items[0].nStyle, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
    std::vector<std::pair<UINT, std::string>> children;
    for (const OXCommandDragItem& child : items[0].items)
        children.emplace_back(child.nCommandID, (LPCTSTR)child.sText);
    std::vector<std::pair<UINT, std::string>> expected{
        {ID_NEW, "New"}, {ID_OPEN, "Open File"}, {ID_EXIT, "Exit"}, {ID_CLOSE, "Close"}};
    EXPECT_EQ(children, expected);
}

TEST_F(CommandsPageTest, ShowingAndHidingSwitchBarsAndOrganizer) {
    Show();
    // The menu bar passes through the same customize switch as the tool bars.
    for (COXCoolToolBar* bar : {&bar1, &bar2, static_cast<COXCoolToolBar*>(&menuBar)}) {
        EXPECT_TRUE(bar->IsInCustomizeMode());
        EXPECT_EQ(bar->GetCustomizeOwner(), &page);
    }
    EXPECT_TRUE(page.GetBitmapMenuOrganizer()->IsCustomizeMode());
    // HidePage undoes all of Show: bars and organizer leave customize mode and the page window is
    // hidden.
    page.HidePage();
    for (COXCoolToolBar* bar : {&bar1, &bar2, static_cast<COXCoolToolBar*>(&menuBar)})
        EXPECT_FALSE(bar->IsInCustomizeMode());
    EXPECT_FALSE(page.GetBitmapMenuOrganizer()->IsCustomizeMode());
    EXPECT_FALSE(::IsWindowVisible(page.m_hWnd));
}

TEST_F(CommandsPageTest, OkWritesBothOptionsAndCancelKeepsTheMenusImages) {
    Show();
    ::CheckDlgButton(page.m_hWnd, IDC_OX_CHECK_RECENTLY_USED, BST_UNCHECKED);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_OX_CHECK_RECENTLY_USED, BN_CLICKED),
                  (LPARAM)::GetDlgItem(page.m_hWnd, IDC_OX_CHECK_RECENTLY_USED));
    // Cancel: nothing written, the organizer keeps serving images.
    ASSERT_TRUE(page.OnManagerClose(FALSE));
    // 7 is only a default that no written value equals, so getting it back shows Cancel wrote
    // nothing.
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowOnlyRecentlyUsedMenuItems", 7), 7);
    EXPECT_TRUE(page.GetBitmapMenuOrganizer()->GetImageInfo(ID_OPEN));
    EXPECT_TRUE(page.GetBitmapMenuOrganizer()->GetShowOnlyRecentlyUsed());
    // OK: both written and applied; the bars' states and the recently used items are saved.
    ASSERT_TRUE(page.OnManagerClose(TRUE));
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowIconsInMenu", 7), 1);
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowOnlyRecentlyUsedMenuItems", 7), 0);
    EXPECT_FALSE(page.GetBitmapMenuOrganizer()->GetShowOnlyRecentlyUsed());
    EXPECT_TRUE(page.GetBitmapMenuOrganizer()->GetImageInfo(ID_OPEN));
    BYTE* data = nullptr;
    UINT size = 0;
    // 59392 is 0xE800, bar1's control id, so bar1's state is saved under this name.
    EXPECT_TRUE(app.GetProfileBinary("Toolbars State", "Toolbar_ID_59392", &data, &size));
    // GetProfileBinary allocates the buffer with new[] and the caller frees it.
    delete[] data;
    // Icons off: the organizer lets the frame go.
    ::CheckDlgButton(page.m_hWnd, IDC_OX_CHECK_SHOW_ICONS, BST_UNCHECKED);
    // No click is sent this time, so the box's unchecked state reaches the page at close.
    ASSERT_TRUE(page.OnManagerClose(TRUE));
    EXPECT_EQ(page.GetBitmapMenuOrganizer()->GetFrameWnd(), nullptr);
}

TEST_F(CommandsPageTest, SelectionFollowsTheLastBarClicked) {
    Show();
    CWnd* modify = page.GetDlgItem(IDC_OX_BUTTON_MODIFY_SELECTION);
    EXPECT_FALSE(modify->IsWindowEnabled());
    // Choosing a button on a bar makes that bar the page's selected one and enables Modify
    // Selection.
    bar1.SetCustomizedButton(0);
    EXPECT_EQ(page.GetSelectedToolbar(), &bar1);
    EXPECT_TRUE(modify->IsWindowEnabled());
    bar2.SetCustomizedButton(1);
    EXPECT_EQ(page.GetSelectedToolbar(), &bar2);
    // A choice on bar2 clears bar1's chosen button, so only one bar has a selection at a time.
    EXPECT_EQ(bar1.GetCustomizedButton(), -1);
    EXPECT_EQ(bar2.GetCustomizedButton(), 1);
    EXPECT_TRUE(modify->IsWindowEnabled());
    // Empty space on the other bar: the selection goes.
    bar1.SetCustomizedButton(-1);
    // A -1 on bar1 clears the selection on bar2 as well, though bar2 held it.
    EXPECT_EQ(page.GetSelectedToolbar(), nullptr);
    EXPECT_EQ(bar2.GetCustomizedButton(), -1);
    EXPECT_FALSE(modify->IsWindowEnabled());
}

TEST_F(CommandsPageTest, AMenuBarMenuRequestedTwiceClosesTheSecondTime) {
    Show();
    OXMENUBARPOPUP info{1, ::GetSubMenu(menuBar.GetMenuHandle(), 1), POINT{40, 60}, 0, RECT{40, 40, 80, 60}};
    NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&info);
    EXPECT_EQ(page.GetOpenMenuBarItem(), 1);
    ASSERT_EQ(page.GetPopupWnds().size(), 1u);
    COXBitmapMenuPopupWnd* popup = page.GetPopupWnds().begin()->first;
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    // A popup opened straight from the menu bar is at level 0.
    EXPECT_EQ(page.GetPopupLevel(popup), 0);
    ASSERT_TRUE(popup->GetBitmapMenu());
    EXPECT_EQ(popup->GetBitmapMenu()->m_hMenu, info.hPopup);
    // The same item and menu requested again closes the popup, and -1 means no menu bar item is
    // open.
    NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&info);
    EXPECT_EQ(page.GetOpenMenuBarItem(), -1);
    EXPECT_TRUE(page.GetPopupWnds().empty());
}

// A new menu dropped where the open one was takes its position: asked for, it opens (an empty window that
// takes drops), not taken for a second request of the menu that was open there.
TEST_F(CommandsPageTest, ANewMenuInThePlaceOfTheOpenOneOpens) {
    Show();
    HMENU bar = menuBar.GetMenuHandle();
    OXMENUBARPOPUP edit{1, ::GetSubMenu(bar, 1), POINT{40, 60}, 0, RECT{40, 40, 80, 60}};
    NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&edit);
    ASSERT_EQ(page.GetOpenMenuBarItem(), 1);
    HMENU fresh = ::CreatePopupMenu();
    ::InsertMenu(bar, 1, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)fresh, "New Menu");
    // Rebuilds the bar's buttons from its menu, so position 1 now holds the new menu and Edit
    // moves to 2.
    menuBar.InsertMenuItems(TRUE);
    OXMENUBARPOPUP added{1, fresh, POINT{40, 60}, 0, RECT{40, 40, 80, 60}};
    // Same item index as the open Edit but a different popup handle, so the page opens the new
    // menu instead of closing the one at 1.
    NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&added);
    EXPECT_EQ(page.GetOpenMenuBarItem(), 1);
    ASSERT_EQ(page.GetPopupWnds().size(), 1u);
    COXBitmapMenuPopupWnd* popup = page.GetPopupWnds().begin()->first;
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    ASSERT_TRUE(popup->GetBitmapMenu());
    EXPECT_EQ(popup->GetBitmapMenu()->m_hMenu, fresh);
}

// The page's "New Menu" dropped at the bar's end and opened (an empty window that takes drops) stays open
// while a command from the tree is dragged over its item, so that the command can be dropped inside.
TEST_F(CommandsPageTest, ANewMenuOpenOnTheMenuBarStaysOpenForACommandDraggedOverIt) {
    Show();
    CToolBarCtrl& buttons = menuBar.GetToolBarCtrl();
    // A negative dx counts in from the button's right edge and any other dx from its left; y is
    // the button's vertical middle. (count - 1, -1) is one pixel inside the last button's right
    // edge, and (count, 4) is four pixels into the button the drop adds.
    auto middle = [&](int index, int dx) {
        RECT r{};
        buttons.GetItemRect(index, &r);
        return POINT{(dx < 0 ? r.right : r.left) + dx, (r.top + r.bottom) / 2};
    };
    // A drag of a tree item that comes over the bar at `at`, and is let go there when `drop`.
    auto drag = [&](const char* item, POINT at, bool drop) {
        std::unique_ptr<COleDataSource> source(page.CreateDragDataSource(Find(item)));
        COleDataObject data;
        // The data object reads the page's source, which the unique_ptr deletes when the lambda
        // returns.
        data.Attach(source.get());
        SHBDROPTARGETACTION action;
        action.pWnd = &menuBar;
        action.pDataObject = &data;
        action.point = at;
        ::SendMessage(menuBar.m_hWnd, SHBDTM_DRAGENTER, 0, (LPARAM)&action);
        // DRAGOVER comes two pixels to the right of DRAGENTER, as a moving mouse would.
        action.point.x += 2;
        ::SendMessage(menuBar.m_hWnd, SHBDTM_DRAGOVER, 0, (LPARAM)&action);
        if (drop) {
            // The drop uses the effect the bar answered during DRAGOVER.
            action.dropEffect = action.result;
            ::SendMessage(menuBar.m_hWnd, SHBDTM_DROP, 0, (LPARAM)&action);
        } else {
            ::SendMessage(menuBar.m_hWnd, SHBDTM_DRAGLEAVE, 0, (LPARAM)&action);
        }
    };
    const int count = buttons.GetButtonCount();
    // Dropped near the right end of the last button, the new menu becomes the bar's last item, at
    // index count, with an empty submenu.
    drag("New Menu", middle(count - 1, -1), true);
    ASSERT_EQ(buttons.GetButtonCount(), count + 1);
    HMENU fresh = ::GetSubMenu(menuBar.GetMenuHandle(), count);
    ASSERT_TRUE(fresh);
    ASSERT_EQ(::GetMenuItemCount(fresh), 0);
    menuBar.TrackMenu(count);  // as a click on it does
    ASSERT_EQ(page.GetPopupWnds().size(), 1u);
    COXBitmapMenuPopupWnd* popup = page.GetPopupWnds().begin()->first;
    ASSERT_TRUE(popup->GetBitmapMenu());
    EXPECT_EQ(popup->GetBitmapMenu()->m_hMenu, fresh);
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    // The command only passes over the new menu's item and is let go with DRAGLEAVE; the popup
    // must survive as the same window, still showing the empty menu.
    drag("File/Exit", middle(count, 4), false);
    ASSERT_EQ(page.GetPopupWnds().size(), 1u);
    EXPECT_EQ(page.GetPopupWnds().begin()->first, popup);
    EXPECT_EQ(popup->GetBitmapMenu() ? popup->GetBitmapMenu()->m_hMenu : nullptr, fresh);
    EXPECT_TRUE(::IsWindowVisible(popup->m_hWnd));
    EXPECT_EQ(page.GetOpenMenuBarItem(), count);
}

TEST_F(CommandsPageTest, ButtonAppearanceIsPrefilledAndApplied) {
    Show();
    // Bar 1's Open shows no text: the dialog offers the tool tip text, image only.
    bar1.SetCustomizedButton(2);
    NotifyToolbar(bar1, ID_OXCUSTTB_APPEARANCE);
    ASSERT_EQ(page.runs, 1);
    EXPECT_EQ(page.text, "Open File");
    EXPECT_EQ(page.display, 0);
    EXPECT_FALSE(page.dropDown);
    // Its current image, then the shared images after the tree's icons.
    EXPECT_EQ(page.images, 1 + ImageList_GetImageCount(page.GetImageList()) - 5);
    // Cancel changes nothing.
    EXPECT_EQ(Image(bar1, 2), 6);
    EXPECT_EQ(bar1.GetButtonText(2), "");

    // Dialog image 0 is the button's current image, and k from 1 up is shared index k + 4. Image 3
    // becomes 7, 0 keeps the 7 the first case set, and 1000, past the list, keeps 7 too. Display 0
    // drops the text whatever was typed.
    struct Case {
        const char* what;
        int display, image;
        BOOL dropDown;
        const char* text;
        int expectedImage;
        const char* expectedText;
    } cases[] = {
        {"image and text, image 3", 1, 3, TRUE, "Open it", 7, "Open it"},
        {"image only drops the text", 0, 0, FALSE, "typed", 7, ""},
        {"an image past the list keeps the current one", 1, 1000, FALSE, "Again", 7, "Again"},
    };
    for (const Case& c : cases) {
        page.result = IDOK;
        // c refers to an element of cases, which lives until the test ends, so the lambda stays
        // valid after the loop.
        page.answer = [&c](COXButtonAppearanceDlg& dlg) {
            dlg.m_nDisplay = c.display;
            dlg.m_nImageIndex = c.image;
            dlg.m_bDropDown = c.dropDown;
            dlg.m_sText = c.text;
        };
        NotifyToolbar(bar1, ID_OXCUSTTB_APPEARANCE);
        EXPECT_EQ(Image(bar1, 2), c.expectedImage) << c.what;
        EXPECT_EQ(bar1.GetButtonText(2), c.expectedText) << c.what;
        // The drop-down style follows the dialog's check box each time.
        EXPECT_EQ((bar1.GetButtonStyle(2) & TBSTYLE_DROPDOWN) != 0, c.dropDown != FALSE) << c.what;
    }
    // A button showing its text offers it, image and text.
    NotifyToolbar(bar1, ID_OXCUSTTB_APPEARANCE);
    // The last case's answer and IDOK still apply in the run above, but the recorded values are
    // read before the answer runs, so they show the button as the third case left it.
    EXPECT_EQ(page.text, "Again");
    EXPECT_EQ(page.display, 1);
}

TEST_F(CommandsPageTest, MenuItemAppearanceSplitsTheAcceleratorAndMarksTheMenuChanged) {
    HMENU file = nullptr;
    COXBitmapMenu* menu = nullptr;
    // Stops the test if the menu could not be opened, since menu would be null.
    ASSERT_NO_FATAL_FAILURE(OpenFileMenuOnOpen(file, menu));
    page.result = IDOK;
    page.answer = [](COXButtonAppearanceDlg& dlg) {
        dlg.m_sText = "&Open a log";
        dlg.m_nAcceleratorIndex = 1;
    };
    menu->NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE);
    ASSERT_EQ(page.runs, 1);
    // The menu item offers its text without the accelerator part and as text only; the accelerator
    // list starts with "None", and index 1 selects the key the item has now.
    EXPECT_EQ(page.text, "&Open...");
    EXPECT_TRUE(page.textOnly);
    EXPECT_EQ(page.accelerators, (std::vector<std::string>{"None", "Ctrl+O"}));
    EXPECT_EQ(page.acceleratorIndex, 1);
    // The new text is joined with the chosen key after a tab.
    EXPECT_EQ(OXGetMenuItemText(file, 1), "&Open a log\tCtrl+O");
    // "None" leaves the text without an accelerator.
    page.answer = [](COXButtonAppearanceDlg& dlg) { dlg.m_nAcceleratorIndex = 0; };
    menu->NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE);
    EXPECT_EQ(OXGetMenuItemText(file, 1), "&Open a log");
    // The changed menu is saved with the bars' states, its items given back their texts first.
    ASSERT_TRUE(page.OnManagerClose(TRUE));
    BYTE* data = nullptr;
    UINT size = 0;
    // The changed menu bar menu is saved in its own section alongside the bars' states.
    EXPECT_TRUE(app.GetProfileBinary("Main_Menu_Default", "MenuItems", &data, &size));
    delete[] data;
    char text[64] = "";
    ::GetMenuString(file, 1, text, sizeof text, MF_BYPOSITION);
    // After closing, the item shows its text without the accelerator.
    EXPECT_STREQ(text, "&Open a log");
}

TEST_F(CommandsPageTest, MenuItemAppearanceOffersTheCommandsKeysOfTheManagersShortkeysOrganizer) {
    // Ctrl+O for Open in the frame's table, set before SetupShortkeysPage so the organizer starts
    // from it.
    ACCEL open{FCONTROL | FVIRTKEY, 'O', (WORD)ID_OPEN};
    frame->m_hAccelTable = ::CreateAcceleratorTable(&open, 1);
    ASSERT_TRUE(manager.SetupShortkeysPage(frame));
    COXShortkeysOrganizer* keys = manager.GetShortkeysOrganizer();
    // Alt+F2 adds a second key for Open; Ctrl+N belongs to New and must not be offered for Open.
    ASSERT_TRUE(keys->SetAccelerator(FALT | FVIRTKEY, VK_F2, ID_OPEN));
    ASSERT_TRUE(keys->SetAccelerator(FCONTROL | FVIRTKEY, 'N', ID_NEW));
    HMENU file = nullptr;
    COXBitmapMenu* menu = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenFileMenuOnOpen(file, menu));
    page.result = IDOK;

    // Each run offers Open's two keys with the item's current one selected, and the answer picks the next.
    const std::vector<std::string> offered{"None", "Ctrl+O", "Alt+F2"};
    // Each run starts where the previous one left the item. The inserted text carries Ctrl+O,
    // selected at 1, and the first run picks Alt+F2. The second starts at 2 and picks None, and
    // the third starts at 0 and picks Ctrl+O again.
    struct Run {
        int selected, choice;
        const char* after;
    } runs[] = {{1, 2, "&Open...\tAlt+F2"}, {2, 0, "&Open..."}, {0, 1, "&Open...\tCtrl+O"}};
    for (const Run& r : runs) {
        page.answer = [&r](COXButtonAppearanceDlg& dlg) { dlg.m_nAcceleratorIndex = r.choice; };
        menu->NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE);
        EXPECT_EQ(page.accelerators, offered) << r.after;
        EXPECT_EQ(page.acceleratorIndex, r.selected) << r.after;
        EXPECT_EQ(OXGetMenuItemText(file, 1), r.after);
    }
}

TEST_F(CommandsPageTest, SubmenusOpenOneLevelDeeperAndADeleteIsSavedWithTheMenu) {
    Show();
    // Edit holds Find, and More is appended after it at position 1.
    HMENU edit = ::GetSubMenu(menuBar.GetMenuHandle(), 1);
    HMENU more = ::CreatePopupMenu();
    ::AppendMenu(more, MF_STRING, ID_CASCADE, "&Cascade");
    ::AppendMenu(edit, MF_POPUP, (UINT_PTR)more, "&More");
    OXMENUBARPOPUP info{1, edit, POINT{40, 30}, 0, RECT{40, 10, 80, 30}};
    NotifyToolbar(menuBar, ID_OXCUSTTB_MENU_REQUESTED, (LPARAM)&info);
    ASSERT_EQ(page.GetPopupWnds().size(), 1u);
    COXBitmapMenuPopupWnd* top = page.GetPopupWnds().begin()->first;
    COXBitmapMenu* menu = top->GetBitmapMenu();
    ASSERT_TRUE(menu);
    // Selecting the submenu's item opens it beside the item, once.
    menu->SetCustomizeSelection(1);
    // Changing the selection to a submenu item opens that submenu as a level 1 popup.
    menu->NotifyCustomize(OX_CUSTOMIZE_SELECTION_CHANGED);
    ASSERT_EQ(page.GetPopupWnds().size(), 2u);
    COXBitmapMenuPopupWnd* sub = nullptr;
    for (auto& [popup, level] : page.GetPopupWnds())
        if (level == 1)
            sub = popup;
    ASSERT_TRUE(sub && sub->GetBitmapMenu());
    EXPECT_EQ(sub->GetBitmapMenu()->m_hMenu, more);
    EXPECT_TRUE(::IsWindowVisible(sub->m_hWnd));
    RECT topRect{}, subRect{};
    ::GetWindowRect(top->m_hWnd, &topRect);
    ::GetWindowRect(sub->m_hWnd, &subRect);
    // The submenu's left edge lies at least halfway across the top popup, so it opens to the side
    // of the item.
    EXPECT_GE(subRect.left, topRect.left + (topRect.right - topRect.left) / 2);
    // Repeating the notification for the same item opens no second popup.
    menu->NotifyCustomize(OX_CUSTOMIZE_SELECTION_CHANGED);
    EXPECT_EQ(page.GetPopupWnds().size(), 2u);
    // Another event of the top menu closes the deeper popup; an item without its record opens no dialog.
    menu->SetCustomizeSelection(0);
    // Find's appearance runs the dialog once; with the default IDCANCEL nothing changes.
    menu->NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE);
    EXPECT_EQ(page.GetPopupWnds().size(), 1u);
    EXPECT_EQ(page.runs, 1);
    MENUITEMINFO none{};
    none.cbSize = sizeof none;
    none.fMask = MIIM_DATA;
    ::SetMenuItemInfo(menu->m_hMenu, 0, TRUE, &none);
    menu->NotifyCustomize(ID_OX_CUSTOMIZE_APPEARANCE);
    EXPECT_EQ(page.runs, 1);
    // A default edit: the menu bar saves the changed menu when the dialog closes.
    menu->SetCustomizeSelection(0);
    // Deleting Find leaves More as Edit's only item, which the count below checks.
    menu->OnDeleteItem();
    ASSERT_TRUE(page.OnManagerClose(TRUE));
    BYTE* data = nullptr;
    UINT size = 0;
    EXPECT_TRUE(app.GetProfileBinary("Main_Menu_Default", "MenuItems", &data, &size));
    delete[] data;
    EXPECT_EQ(::GetMenuItemCount(edit), 1);
}

TEST_F(CommandsPageTest, MenuBarItemAppearanceRenamesTheItem) {
    Show();
    // Position 2 on the menu bar is Window.
    menuBar.SetCustomizedButton(2);
    page.result = IDOK;
    page.answer = [](COXButtonAppearanceDlg& dlg) { dlg.m_sText = "&Windows"; };
    NotifyToolbar(menuBar, ID_OXCUSTTB_APPEARANCE);
    ASSERT_EQ(page.runs, 1);
    EXPECT_EQ(page.text, "&Window");
    EXPECT_TRUE(page.textOnly);
    // A menu bar item is offered with display -1, text only, unlike a tool bar button's 0 or 1.
    EXPECT_EQ(page.display, -1);
    EXPECT_EQ(OXGetMenuItemText(menuBar.GetMenuHandle(), 2), "&Windows");
    EXPECT_EQ(menuBar.GetButtonText(2), "&Windows");
}

TEST_F(CommandsPageTest, AnAddedCommandIsOfferedAndDescribed) {
    SetUpPage();
    CString text, description;
    int image = 0;
    // An unknown command returns FALSE and sets image to -1.
    EXPECT_FALSE(page.GetCommandInfo(0x8100, text, image, description));
    EXPECT_EQ(image, -1);
    // -1 adds the command without an image.
    ASSERT_TRUE(page.AddCommand(0x8100, "&Replay", -1, "Replays the log"));
    EXPECT_TRUE(page.HasCommand(0x8100));
    ASSERT_TRUE(page.GetCommandInfo(0x8100, text, image, description));
    EXPECT_EQ(text, "&Replay");
    EXPECT_EQ(description, "Replays the log");
    EXPECT_EQ(image, -1);
    const std::vector<UINT>& pool = page.GetAvailableButtons();
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 0x8100u), 1);
    manager.ShowWindow(SW_SHOW);
    ASSERT_TRUE(page.ShowInManager(&manager));
    // Commands added before the page is shown appear under a "Commands" group, with the ampersand
    // cut.
    EXPECT_TRUE(Find("Commands/Replay"));
}

namespace {
using custom_button_test::TestCustomButton;

// Three registered custom buttons: the level picker on both bars, a plain one on the first, one unused.
class CustomButtonsPageTest : public CommandsPageTest {
protected:
    // Registrations get indexes 0, 1 and 2 in order, which holds only if the table is empty, as
    // TearDown leaves it. InsertCustomButton takes a position and a registration index: level goes
    // to bar1 position 1 and bar2 position 0, plain to bar1 position 2, and unused is never
    // placed.
    void SetUp() override {
        CommandsPageTest::SetUp();
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        descriptor.m_nWidth = 80;
        descriptor.m_nHeight = 14;
        descriptor.m_nFlags = OXCBD_SHOWHORZ;
        // Image 1 is what each registration starts with; the appearance test changes it.
        descriptor.m_nImageIndex = 1;
        ASSERT_EQ(COXCoolToolBar::RegisterCustomButton(ID_LEVEL, &level, descriptor), 0);
        ASSERT_EQ(COXCoolToolBar::RegisterCustomButton(ID_PLAIN, &plain, descriptor), 1);
        ASSERT_EQ(COXCoolToolBar::RegisterCustomButton(ID_UNUSED, &unused, descriptor), 2);
        ASSERT_TRUE(bar1.InsertCustomButton(1, 0));
        ASSERT_TRUE(bar1.InsertCustomButton(2, 1));
        ASSERT_TRUE(bar2.InsertCustomButton(0, 0));
    }
    // The base TearDown destroys the bars first, then the static registration table is emptied and
    // its flags reset so the next test registers from index 0 again.
    void TearDown() override {
        CommandsPageTest::TearDown();
        COXCoolToolBar::UnregisterCustomButtons();
        COXCoolToolBar::ResetCustomButtonTableFlags();
    }
    // Selects the item and returns what the description control shows; a path that is not found
    // reports a failure.
    std::string DescriptionOf(const char* path) {
        HTREEITEM item = Find(path);
        EXPECT_TRUE(item) << path;
        page.GetCommandsTree().SelectItem(item);
        char text[256] = "";
        ::GetDlgItemText(page.m_hWnd, IDC_OX_STATIC_DESCRIPTION, text, (int)sizeof text);
        return text;
    }
    TestCustomButton level, plain, unused;
};
}  // namespace

TEST_F(CustomButtonsPageTest, TheTreeGroupsTheCustomButtonsThatHaveAWindow) {
    Show();
    std::vector<std::string> lines;
    // TreeLines also walks the group's later siblings, New Menu and Separator, so only the first
    // three lines are kept.
    TreeLines(Find("Custom Buttons"), 0, lines);
    lines.resize(std::min<size_t>(lines.size(), 3));
    EXPECT_EQ(lines, (std::vector<std::string>{"Custom Buttons", "  Level picker", "  Window class 'Edit'"}));
    // A custom button's tree item holds its command id as item data.
    EXPECT_EQ(page.GetCommandsTree().GetItemData(Find("Custom Buttons/Level picker")), (DWORD_PTR)ID_LEVEL);
    EXPECT_EQ(DescriptionOf("Custom Buttons"), "Set of toolbars' Custom Buttons");
    EXPECT_EQ(DescriptionOf("Custom Buttons/Level picker"), "Chooses the level");
    EXPECT_EQ(DescriptionOf("Custom Buttons/Window class 'Edit'"), "Custom Button");
    // The group gives no drag source, so nothing can be dragged from it.
    EXPECT_TRUE(DragItems(Find("Custom Buttons")).empty());
}

TEST_F(CustomButtonsPageTest, ACustomButtonsAppearanceGoesToEveryBarHostingIt) {
    Show();
    bar1.SetCustomizedButton(1);
    OXCUSTOMBUTTONDESCRIPTOR offered;
    BOOL custom = FALSE;
    // Records what the dialog offered, then answers with width 100, vertical docking added and
    // dialog image 2.
    page.answer = [&](COXButtonAppearanceDlg& dlg) {
        custom = dlg.m_bCustomButton;
        offered.m_nHeight = dlg.m_nHeight;
        offered.m_nWidth = dlg.m_nWidth;
        offered.m_nFlags = (dlg.m_bHorzDocked ? OXCBD_SHOWHORZ : 0) | (dlg.m_bVertDocked ? OXCBD_SHOWVERT : 0) |
                           (dlg.m_bFloating ? OXCBD_SHOWFLOAT : 0);
        dlg.m_nWidth = 100;
        dlg.m_bVertDocked = TRUE;
        dlg.m_nImageIndex = 2;
    };
    // Cancel: offered as the entry has it, nothing changes.
    NotifyToolbar(bar1, ID_OXCUSTTB_APPEARANCE);
    // With the default IDCANCEL the dialog ran once, marked as a custom button and prefilled from
    // the registration.
    ASSERT_EQ(page.runs, 1);
    EXPECT_TRUE(custom);
    EXPECT_EQ(offered.m_nHeight, 14);
    EXPECT_EQ(offered.m_nWidth, 80);
    EXPECT_EQ(offered.m_nFlags, OXCBD_SHOWHORZ);
    EXPECT_EQ(bar1.GetCustomButton(1)->m_nWidth, 80);
    // OK: the width, the places it shows in and the image (k + 4) reach both bars and the registration.
    page.result = IDOK;
    // Dialog image 2 is shared index 2 + 4 = 6, and the change reaches both bars hosting level and
    // registration 0.
    NotifyToolbar(bar1, ID_OXCUSTTB_APPEARANCE);
    for (const OXCUSTOMBUTTONDESCRIPTOR* d :
         {bar1.GetCustomButton(1), bar2.GetCustomButton(0), COXCoolToolBar::GetRegisteredCustomButton(0)}) {
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_nWidth, 100);
        EXPECT_EQ(d->m_nHeight, 14);
        EXPECT_EQ(d->m_nFlags, OXCBD_SHOWHORZ | OXCBD_SHOWVERT);
        EXPECT_EQ(d->m_nImageIndex, 6);
    }
    // The other custom button keeps its settings.
    EXPECT_EQ(bar1.GetCustomButton(2)->m_nWidth, 80);
}
// A custom button chosen in the tree shows a copy of its window in the preview box: as wide as the button,
// at most 22 pixels high, centred in the box; choosing something else takes it away.
TEST_F(CustomButtonsPageTest, ACustomButtonChosenInTheTreeShowsItsPreview) {
    Show();
    // s_alive counts live TestCustomButton objects, so the preview's copy raises it by one.
    const int alive = TestCustomButton::s_alive;
    EXPECT_EQ(DescriptionOf("Custom Buttons/Level picker"), "Chooses the level");
    CWnd* preview = page.GetPreviewWnd();
    ASSERT_TRUE(preview && preview->m_hWnd);
    EXPECT_EQ(::GetParent(preview->m_hWnd), page.m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(preview->m_hWnd));
    EXPECT_EQ(TestCustomButton::s_alive, alive + 1);
    RECT box{}, shown{};
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_OX_STATIC_CUSTOM_BUTTON_PREVIEW), &box);
    ::GetWindowRect(preview->m_hWnd, &shown);
    // 80 is the registered width and 14 the registered height, which is under the 22 pixel cap.
    EXPECT_EQ(shown.right - shown.left, 80);
    EXPECT_EQ(shown.bottom - shown.top, 14);
    EXPECT_GE(shown.left, box.left + 5);
    EXPECT_LE(shown.right, box.right - 5);
    // The box's inner margins are 5 pixels, and 17 at the top.
    EXPECT_GE(shown.top, box.top + 17);
    EXPECT_LE(shown.bottom, box.bottom - 5);
    // The sums of both edges are compared, so a difference of at most 1 means the centres are
    // within half a pixel.
    EXPECT_LE(std::abs((shown.left + shown.right) - (box.left + box.right)), 1) << "centred across";
    // A new size of the page places it again, still in the box.
    RECT page0{};
    ::GetWindowRect(page.m_hWnd, &page0);
    // Widens the page by 40 pixels without moving it, so the box and the preview are placed again.
    page.SetWindowPos(nullptr, 0, 0, page0.right - page0.left + 40, page0.bottom - page0.top, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(::GetDlgItem(page.m_hWnd, IDC_OX_STATIC_CUSTOM_BUTTON_PREVIEW), &box);
    ::GetWindowRect(preview->m_hWnd, &shown);
    EXPECT_LE(std::abs((shown.left + shown.right) - (box.left + box.right)), 1);
    EXPECT_EQ(DescriptionOf("Custom Buttons"), "Set of toolbars' Custom Buttons");
    // Choosing the group removes the preview and releases its copy, bringing the count back.
    EXPECT_EQ(page.GetPreviewWnd(), nullptr);
    EXPECT_EQ(TestCustomButton::s_alive, alive) << "the copy is released";
}

}  // namespace ox_customize_commands_page_test

}  // namespace ox_customize_commands_page_test
