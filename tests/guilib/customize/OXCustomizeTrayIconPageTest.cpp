// The tray icon page over the platform's notification icons: its defaults, the icon from a source file
// with its fallbacks, showing and hiding with Apply and Cancel, and the context menu opened by the chosen
// mouse button with every item while the menus show only recent ones.
#include <gtest/gtest.h>

#include <fstream>

#include "guilib/customize/OXCustomizePagesResources.h"
#include "guilib/customize/OXCustomizeTrayIconPage.h"
#include "guilib/frame/OXBitmapMenuOrganizer.h"
#include "platform/base/Process.h"
#include "platform/framework/frames/FrameWnd.h"
#include "platform/user/Menu.h"
#include "platform/user/Shell.h"
#include "tests/support/Gui.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TempRegistry.h"
#include "tests/guilib/customize/PageTestManager.h"

extern const unsigned char test_toolbar3_png[];
extern const size_t test_toolbar3_png_size;

// This file's own names, kept apart from those of the other files compiled with it.
namespace ox_customize_tray_icon_page_test {

namespace tray_page_test {
// The profile section that Setup hands to the page and that the tests fill with stored settings
// before calling it.
constexpr const char* kSection = "CustomizeTrayIcon";
// The menu resource the page loads for its context menu; Resources below answers for this id
// alone.
constexpr UINT IDR_TRAY_MENU = 940;

class Resources : public ResourceModule {
public:
    // Gives one menu of two popups; the count of 3 tracked in the click test shows that the first
    // popup, not the second, was opened.
    const MenuTemplate* FindMenu(UINT id) const override {
        static const MenuTemplate menu{
            IDR_TRAY_MENU,
            {{"Tray", 0, MF_POPUP, {{"Open", 0xE101, 0, {}}, {"Find", 0xE102, 0, {}}, {"Exit", 0xE141, 0, {}}}},
             {"Other", 0, MF_POPUP, {{"Unused", 0xE103, 0, {}}}}}};
        // Any other id gives nullptr, as a module without that menu would.
        return id == IDR_TRAY_MENU ? &menu : nullptr;
    }
};

// An icon file of one 32 x 32 image, 24-bit with a mask whose left half is transparent.
std::string IconFile(const std::string& path) {
    std::string b;
    // Bytes go low byte first, as the icon format stores them; u32 writes its two 16-bit halves in
    // the same order.
    auto u16 = [&](int v) { b += (char)(v & 0xFF), b += (char)(v >> 8 & 0xFF); };
    auto u32 = [&](uint32_t v) { u16((int)(v & 0xFFFF)), u16((int)(v >> 16)); };
    const int size = 32, stride = size * 3, maskStride = 4;
    // Size of the image data: a 40-byte bitmap header, 32 rows of 96 colour bytes and 32 rows of 4
    // mask bytes, 40 + 3072 + 128 = 3240.
    const uint32_t image = 40 + stride * size + maskStride * size;
    // Icon directory: reserved 0, type 1 for an icon, one image.
    u16(0), u16(1), u16(1);
    // Directory entry: width and height 32, no palette, a reserved byte.
    b += (char)size, b += (char)size, b += '\0', b += '\0';
    // Planes, bits per pixel, the image size, and its offset 22, which is right after the 6-byte
    // directory and the one 16-byte entry.
    u16(1), u16(24), u32(image), u32(22);
    // The bitmap header; its height is doubled because it covers the colour rows and the mask rows
    // together.
    u32(40), u32(size), u32(size * 2), u16(1), u16(24), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    for (int i = 0; i < size * size; ++i)
        b += '\x20', b += '\x80', b += '\xF0';  // blue, green, red
    // Each mask row holds 32 one-bit pixels in 4 bytes, already a multiple of four, so no padding
    // follows.
    for (int y = 0; y < size; ++y)
        b += '\xFF', b += '\xFF', b += '\0', b += '\0';
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the path is returned.
    std::ofstream(path, std::ios::binary) << b;
    return path;
}

std::string ModulePath() {
    // One byte more than the length passed, so the buffer stays terminated even when the path is
    // cut.
    char path[261] = {};
    ::GetModuleFileName(nullptr, path, 260);
    return path;
}

// Records the context menu instead of running a modal menu loop, so a test can check what would
// have shown without being blocked.
class TestTrayPage : public COXCustomizeTrayIconPage {
public:
    // Keeps the popup's item count, its owner, and whether the owner's organizer had recent-only
    // filtering on at that moment; with no owner or no organizer it records false.
    void TrackContextMenu(CMenu* pPopup, POINT, CWnd* pOwner) override {
        tracked.push_back(pPopup->GetMenuItemCount());
        owner = pOwner;
        COXBitmapMenuOrganizer* organizer =
            pOwner ? COXBitmapMenuOrganizer::FindOrganizer(pOwner->m_hWnd) : nullptr;
        recentOnlyWhileTracking = organizer && organizer->GetShowOnlyRecentlyUsed();
    }
    std::vector<int> tracked;
    CWnd* owner = nullptr;
    // Starts true, so a test expecting false passes only if tracking really ran with the filtering
    // off.
    bool recentOnlyWhileTracking = true;
};

// Each test gets a visible main frame with the customize manager open over it, a temporary
// registry and folder, and a fresh page.
class TrayPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before anything loads the tray menu, and removed last in TearDown.
        AddResourceModule(&resources);
        app.SetRegistryKey("Test");
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 600, 400}));
        app.m_pMainWnd = frame;
        ASSERT_TRUE(manager.Open(frame));
        // A shared system icon gives back the same handle each time, so comparing hIcon with it
        // tells the default from an extracted icon.
        defaultIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    }
    void TearDown() override {
        // The page goes first, while the manager and frame it was set up with still exist; the
        // window checks then skip any that are already destroyed.
        page.reset();
        if (manager.m_hWnd)
            manager.DestroyWindow();
        if (::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        RemoveResourceModule(&resources);
    }
    // Reads what kSection stores and shows the icon; tests call it again after changing the
    // profile, and the page is then set up anew from the new values.
    BOOL Setup(LPCTSTR tooltip = "Tooltip") {
        return page->SetupPage(defaultIcon, IDR_TRAY_MENU, tooltip, TRUE, TRUE, nullptr, kSection);
    }
    HWND IconWnd() { return page->GetTaskbarIcon()->m_hWnd; }
    // Looks up the notification icon of the page's icon window with id 0; the data is copied out
    // only when asked for, and is zeroed when no icon is found.
    bool Shown(NOTIFYICONDATA* data = nullptr) {
        NOTIFYICONDATA d{};
        bool found = FindNotifyIcon(IconWnd(), 0, &d);
        if (data)
            *data = d;
        return found;
    }
    HWND Item(int id) { return ::GetDlgItem(page->m_hWnd, id); }
    // BM_CLICK goes through the button's own handling, and the pump lets the page act on the
    // notification before the test looks.
    void Click(int id) {
        ::SendMessage(Item(id), BM_CLICK, 0, 0);
        Pump();
    }

    Resources resources;
    TempRegistry registry;
    TempFolder folder{"tray-page"};
    CWinApp app{"TrayPageApp"};
    CFrameWnd* frame = nullptr;
    PageTestManager manager;
    HICON defaultIcon = nullptr;
    // Made per test; the click-button test replaces it for each case, so the tracked record starts
    // empty.
    std::unique_ptr<TestTrayPage> page = std::make_unique<TestTrayPage>();
};

TEST_F(TrayPageTest, WithNothingStoredTheDefaultIconShowsWithItsTooltipAndACutLongOne) {
    ASSERT_TRUE(Setup());
    NOTIFYICONDATA data{};
    ASSERT_TRUE(Shown(&data));
    EXPECT_STREQ(data.szTip, "Tooltip");
    EXPECT_EQ(data.hIcon, defaultIcon);
    // With nothing stored, the icon source is this program's own file.
    char path[261] = {};
    ::GetModuleFileName(nullptr, path, 260);
    EXPECT_EQ(page->m_sIconSourceFileName, path);
    // Choice 1 goes with the right-click radio button, which the Apply test finds checked when
    // nothing is stored.
    EXPECT_EQ(page->GetClickChoice(), 1);
    EXPECT_EQ(page->m_nIconIndex, -1);

    // szTip holds 128 characters including its terminator, so a 200-character tooltip keeps its
    // first 127.
    std::string longTip(200, 'x');
    ASSERT_TRUE(Setup(longTip.c_str()));
    ASSERT_TRUE(Shown(&data));
    EXPECT_EQ(std::string(data.szTip), longTip.substr(0, 127));
    // Removing the icon leaves FindNotifyIcon with no entry to find.
    page->RemoveTrayIcon();
    EXPECT_FALSE(Shown());
}

TEST_F(TrayPageTest, AnIndexWithoutAnIconFallsBackToTheDefaultIcon) {
    std::string ico = IconFile(folder.Path() + "/one.ico");
    // Index -1 asks ExtractIcon for the number of icons in the file: here the single image that
    // IconFile wrote.
    EXPECT_EQ((uintptr_t)::ExtractIcon(nullptr, ico.c_str(), (UINT)-1), 1u);
    // Only index 0 of the real icon file extracts. Index 1 is past its one icon, -1 and -7 are
    // negative, the missing file has no icon, and this program has none while no module lists its
    // icons.
    struct Case {
        std::string file;
        int index;
        bool extracted;
    } cases[] = {{ico, 0, true}, {ico, 1, false}, {ico, -1, false}, {ico, -7, false},
                 {folder.Path() + "/missing.ico", 0, false}, {ModulePath(), 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.index));
        // Written before Setup because the page reads the values there; each case overwrites what
        // the previous case stored.
        app.WriteProfileInt(kSection, "UseDefaultIcon", 0);
        app.WriteProfileString(kSection, "TrayIconSourceFileName", c.file.c_str());
        app.WriteProfileInt(kSection, "IconIndexFromSourceFile", c.index);
        ASSERT_TRUE(Setup());
        NOTIFYICONDATA data{};
        ASSERT_TRUE(Shown(&data));
        // On every failing case the page falls back to the default icon: the default flag is set,
        // the source choice is 0 and the index is -1.
        EXPECT_EQ(data.hIcon != defaultIcon, c.extracted);
        EXPECT_EQ(page->m_bUseDefaultIcon, !c.extracted);
        EXPECT_EQ(page->m_nIconSourceChoice, c.extracted ? 1 : 0);
        EXPECT_EQ(page->m_nIconIndex, c.extracted ? c.index : -1);
    }
    // The page lists the file's one icon, selected.
    app.WriteProfileInt(kSection, "UseDefaultIcon", 0);
    app.WriteProfileString(kSection, "TrayIconSourceFileName", ico.c_str());
    app.WriteProfileInt(kSection, "IconIndexFromSourceFile", 0);
    ASSERT_TRUE(Setup());
    // The page has its dialog controls only after ShowInManager.
    ASSERT_TRUE(page->ShowInManager(&manager));
    HWND list = Item(IDC_OX_LIST_ICONS);
    EXPECT_TRUE(::IsWindowEnabled(list));
    EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(::SendMessage(list, LB_GETCURSEL, 0, 0), 0);
}

// The program's own icons, as a program module gives them.
class ProgramIcons : public ResourceModule {
public:
    // Both ids carry the same image data; they only need to be found, and having two ids makes the
    // list count 2.
    const BitmapResource* FindIcon(UINT id) const override {
        static const BitmapResource a{951, test_toolbar3_png, test_toolbar3_png_size};
        static const BitmapResource b{952, test_toolbar3_png, test_toolbar3_png_size};
        return id == 951 ? &a : id == 952 ? &b : nullptr;
    }
    std::vector<UINT> IconIds() const override { return {951, 952}; }
};

TEST_F(TrayPageTest, ThisProgramAsTheSourceListsTheProgramsIcons) {
    // Local, so it is unregistered at the end of the test before it goes out of scope, since
    // AddResourceModule was given its address.
    ProgramIcons icons;
    AddResourceModule(&icons);
    app.WriteProfileInt(kSection, "UseDefaultIcon", 0);
    app.WriteProfileString(kSection, "TrayIconSourceFileName", ModulePath().c_str());
    app.WriteProfileInt(kSection, "IconIndexFromSourceFile", 1);
    ASSERT_TRUE(Setup());
    NOTIFYICONDATA data{};
    ASSERT_TRUE(Shown(&data));
    EXPECT_NE(data.hIcon, defaultIcon);
    EXPECT_EQ(page->m_nIconIndex, 1);
    ASSERT_TRUE(page->ShowInManager(&manager));
    EXPECT_EQ(::SendMessage(Item(IDC_OX_LIST_ICONS), LB_GETCOUNT, 0, 0), 2);
    page->RemoveTrayIcon();
    RemoveResourceModule(&icons);
}

TEST_F(TrayPageTest, ApplyHidesTheIconAndCancelShowsItAgainAsStored) {
    ASSERT_TRUE(Setup());
    ASSERT_TRUE(page->ShowInManager(&manager));
    // Right click is checked when nothing is stored, and the icon list stays disabled while the
    // default icon is in use.
    EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, IDC_OX_RADIO_RIGHT_CLICK), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(Item(IDC_OX_LIST_ICONS)));
    ::SetWindowText(Item(IDC_OX_EDIT_TOOLTIP), "Veltrin");
    // Closing with TRUE saves the page's controls to the profile.
    ASSERT_TRUE(page->OnManagerClose(TRUE));
    EXPECT_EQ(app.GetProfileString(kSection, "TrayIconTooltip"), "Veltrin");
    // 7 as the fallback tells a missing value apart from the stored 1; -1 is the index stored for
    // the default icon.
    EXPECT_EQ(app.GetProfileInt(kSection, "ShowTrayIcon", 7), 1u);
    EXPECT_EQ(app.GetProfileInt(kSection, "IconIndexFromSourceFile", 7), (UINT)-1);

    // Unchecks show-tray-icon, which was checked.
    Click(IDC_OX_CHECK_SHOW_TRAY_ICON);
    ::SetWindowText(Item(IDC_OX_EDIT_TOOLTIP), "Changed");
    // Apply acts on the controls at once, so the icon is gone before the manager closes.
    ASSERT_TRUE(page->ApplySettings());
    EXPECT_FALSE(Shown());
    // Closing with FALSE cancels: the icon shows again with the stored tooltip, not the edited
    // one.
    ASSERT_TRUE(page->OnManagerClose(FALSE));
    NOTIFYICONDATA data{};
    ASSERT_TRUE(Shown(&data));
    EXPECT_STREQ(data.szTip, "Veltrin");
}

TEST_F(TrayPageTest, TheChosenButtonOpensTheFirstPopupWithEveryItem) {
    COXBitmapMenuOrganizer organizer;
    ASSERT_TRUE(organizer.AttachFrameWnd(frame));
    // With recent-only filtering on, a full item count proves that the page turned it off while
    // tracking; it must be back on afterwards.
    organizer.SetShowOnlyRecentlyUsed(TRUE);
    struct Case {
        int storedRightClick;
        UINT opening, other;
    } cases[] = {{1, WM_RBUTTONUP, WM_LBUTTONUP}, {0, WM_LBUTTONUP, WM_RBUTTONUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedRightClick);
        // A fresh page per case, so tracked holds only this case's menus.
        page = std::make_unique<TestTrayPage>();
        app.WriteProfileInt(kSection, "UseRightClick", c.storedRightClick);
        ASSERT_TRUE(Setup());
        // The other button first: it must open nothing.
        ASSERT_TRUE(SimulateNotifyIconMouse(IconWnd(), 0, c.other));
        Pump();
        EXPECT_TRUE(page->tracked.empty());
        ASSERT_TRUE(SimulateNotifyIconMouse(IconWnd(), 0, c.opening));
        Pump();
        // Three items: Open, Find and Exit, the first popup of the tray menu.
        ASSERT_EQ(page->tracked, std::vector<int>{3});
        // The menu is owned by the main frame, where the organizer is attached.
        EXPECT_EQ(page->owner, frame);
        EXPECT_FALSE(page->recentOnlyWhileTracking);
        EXPECT_TRUE(organizer.GetShowOnlyRecentlyUsed());
    }
}
}  // namespace tray_page_test

}  // namespace ox_customize_tray_icon_page_test
