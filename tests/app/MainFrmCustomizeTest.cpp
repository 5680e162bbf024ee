// Veltrin's frame with its customize manager: the pages set up in order at creation, at the workspace's
// load and at close; the commands page over the frame's menus and bars, "Customize..." with OK and
// Cancel, commands dragged onto the bars and into a menu with the mouse, what a close writes into the
// registry file, and damaged saved states falling back to the resource layout; the toolbars page over
// the frame's bars and the user's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/MainFrm.h"
#include "app/VeltrinApp.h"
#include "app/VeltrinDoc.h"
#include "app/VeltrinView.h"
#include "core/RequestStrings.h"
#include "platform/base/MessageBox.h"
#include "guilib/frame/OXBitmapMenuPopupWnd.h"
#include "platform/base/Profile.h"
#include "platform/framework/docview/DocTemplate.h"
#include "platform/user/Resources.h"
#include "res/veltrin/VeltrinResources.h"
#include "res/veltrin/resource.h"
#include "tests/app/CustomizeStateBytes.h"
#include "tests/support/Gui.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/ProgramLoop.h"

namespace {
using namespace customize_state_bytes;

// A CMainFrame whose customize manager member is reachable from the tests and whose commands are
// logged before they are handled. The default constructor leaves the manager to CMainFrame; the
// other one passes in a manager whose overrides then see every call the frame makes while it sets
// up and closes.
class CustomizingFrame : public CMainFrame {
public:
    CustomizingFrame() = default;
    explicit CustomizingFrame(COXCustomizeManager* manager) : CMainFrame(manager) {}
    using CMainFrame::m_customizeManager;
    // Commands that reach the frame are recorded; "Open" goes no further (its dialog would wait).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The low word of wParam is the command ID. It is logged first, so ID_FILE_OPEN appears in
        // the list even though the next line never forwards it.
        commands.push_back(LOWORD(wParam));
        // Returning TRUE marks ID_FILE_OPEN as handled, so the base frame never runs it. Every
        // other ID goes on to CMainFrame as usual.
        return LOWORD(wParam) == ID_FILE_OPEN ? TRUE : CMainFrame::OnCommand(wParam, lParam);
    }
    // IDs in arrival order. The Ctrl+O test clears this list just before it sends the keys, so
    // only the commands those keys cause are left in it.
    std::vector<UINT> commands;
};

// Turns a null string into the word "null" so a trace line can show a missing argument. The tray
// icon page's file argument appears this way in the expected trace.
std::string Text(LPCTSTR text) { return text ? text : "null"; }

// A tray icon page whose removal adds a line to the shared trace and then throws. The trace then
// shows whether the frame's close carries on past the exception.
class ThrowingTrayIconPage : public COXCustomizeTrayIconPage {
public:
    explicit ThrowingTrayIconPage(std::vector<std::string>& trace) : trace(trace) {}
    void RemoveTrayIcon() override {
        trace.push_back("RemoveTrayIcon throws");
        throw std::runtime_error("no tray");
    }
    // Refers to a vector owned by the test, which has to outlive this page. The test keeps it on
    // its own stack and closes the frame before it returns.
    std::vector<std::string>& trace;
};

// Writes each call the frame makes to its customize manager as a line, then makes it.
class TracingManager : public COXCustomizeManager {
public:
    // The throwing page gets the same trace, so its line lands between the manager's lines in the
    // order the calls happen.
    explicit TracingManager(std::vector<std::string>& trace) : trace(trace), throwingTrayPage(trace) {}

    BOOL CheckMaxAllowedInstances(BOOL bActivate) override {
        // Null when the main window is not an MDI frame. That case is also printed as "MDI client
        // made", so only the other label tells you the frame exists without its MDI client.
        auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
        // The expected trace reads "no MDI client yet", which pins this check to the point before
        // the frame has made its MDI client.
        Log("CheckMaxAllowedInstances %d, %s", bActivate,
            frame && !frame->m_hWndMDIClient ? "no MDI client yet" : "MDI client made");
        return COXCustomizeManager::CheckMaxAllowedInstances(bActivate);
    }
    BOOL SetupInstanceManagerPage(UINT nMax, LPCTSTR profile) override {
        Log("SetupInstanceManagerPage %u, %s", nMax, Text(profile).c_str());
        return COXCustomizeManager::SetupInstanceManagerPage(nMax, profile);
    }
    BOOL SetupCommandsPage(UINT nBitmapID, COLORREF clrMask, BOOL bIcons, BOOL bRecent, LPCTSTR profile) override {
        // The mask is printed as six hex digits, for example 0xC0C0C0. The booleans are printed as
        // 0 or 1.
        Log("SetupCommandsPage %u, 0x%06X, %d, %d, %s", nBitmapID, clrMask, bIcons, bRecent, Text(profile).c_str());
        return COXCustomizeManager::SetupCommandsPage(nBitmapID, clrMask, bIcons, bRecent, profile);
    }
    BOOL SetupCoolControlsPage(BOOL bConvert, LPCTSTR profile) override {
        Log("SetupCoolControlsPage %d, %s", bConvert, Text(profile).c_str());
        return COXCustomizeManager::SetupCoolControlsPage(bConvert, profile);
    }
    BOOL SetupTrayIconPage(HICON icon, UINT nMenu, LPCTSTR tooltip, BOOL bShow, BOOL bRight, LPCTSTR file,
                           LPCTSTR profile) override {
        // The handle is compared with the icon loaded from IDR_VELTRINTYPE, and a match is printed
        // as "icon 127". The first test expects that label, so the frame passes the same handle
        // that LoadIconResource returns.
        Log("SetupTrayIconPage %s, %u, %s, %d, %d, %s, %s",
            icon && icon == LoadIconResource(IDR_VELTRINTYPE) ? "icon 127" : "another icon", nMenu,
            Text(tooltip).c_str(), bShow, bRight, Text(file).c_str(), Text(profile).c_str());
        return COXCustomizeManager::SetupTrayIconPage(icon, nMenu, tooltip, bShow, bRight, file, profile);
    }
    using COXCustomizeManager::SetupTrayIconPage;
    BOOL SetupShortkeysPage(CFrameWnd* frame, LPCTSTR profile) override {
        // Prints only whether the page is set up for the main window, so the trace does not depend
        // on window addresses.
        Log("SetupShortkeysPage %s, %s", frame == AfxGetMainWnd() ? "the frame" : "another frame",
            Text(profile).c_str());
        return COXCustomizeManager::SetupShortkeysPage(frame, profile);
    }
    BOOL SetupBackgroundPageFromResourceId(BOOL bPaint, BOOL bClientOnly, UINT nBitmapID, PaintType type,
                                           COLORREF clrBk, LPCTSTR profile) override {
        // The colour is printed with eight hex digits so its high byte shows, as in 0xFF000000.
        // The paint type is cast to int to match %d.
        Log("SetupBackgroundPageFromResourceId %d, %d, %u, %d, 0x%08X, %s", bPaint, bClientOnly, nBitmapID, (int)type,
            clrBk, Text(profile).c_str());
        return COXCustomizeManager::SetupBackgroundPageFromResourceId(bPaint, bClientOnly, nBitmapID, type, clrBk,
                                                                      profile);
    }
    BOOL SaveAllPagesState() override {
        // In the expected trace this line comes right before GetTrayIconPage, so a close saves
        // every page's state before it touches the tray icon.
        Log("SaveAllPagesState");
        return COXCustomizeManager::SaveAllPagesState();
    }
    COXCustomizeTrayIconPage* GetTrayIconPage() override {
        Log("GetTrayIconPage");
        // Hands out the throwing page while throwOnRemove is set, which is its default and is
        // never changed here. With the flag cleared, the manager's own page would be returned.
        return throwOnRemove ? &throwingTrayPage : COXCustomizeManager::GetTrayIconPage();
    }

    template <typename... Args>
    void Log(const char* format, Args... args) {
        char line[256];
        // snprintf cuts a line longer than 255 characters and still ends it with a null, so a long
        // argument shortens the trace line but cannot overrun the buffer.
        std::snprintf(line, sizeof line, format, args...);
        trace.push_back(line);
    }
    std::vector<std::string>& trace;
    ThrowingTrayIconPage throwingTrayPage;
    // Read only by GetTrayIconPage.
    bool throwOnRemove = true;
};

class MainFrmCustomizeTest : public ::testing::Test {
protected:
    // Registers the resources, makes app the current application and gives it a registry key,
    // eight recent-file entries and the document template, all before any frame is made. The close
    // calls g_endVeltrinProcess, as the first test's trace shows, so that hook is swapped for a
    // no-op here and restored in TearDown.
    void SetUp() override {
        // The modules have to be registered before LoadFrame, which reads the menus, bars and
        // icons from them.
        for (const ResourceModule* m : Modules())
            AddResourceModule(m);
        AfxSetCurrentThread(&app);
        app.SetRegistryKey("VeltrinEx");
        app.LoadStdProfileSettings(8);
        app.AddDocTemplate(new CMultiDocTemplate(IDR_VELTRINTYPE, RUNTIME_CLASS(CVeltrinDoc),
                                                 RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVeltrinView)));
        previousEnd = g_endVeltrinProcess;
        g_endVeltrinProcess = [](int) {};
    }
    // A frame can still be open when an ASSERT ended a test early. It is destroyed only if it is
    // still a window. m_pMainWnd is cleared so the app holds no pointer to it.
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        g_endVeltrinProcess = previousEnd;
        for (const ResourceModule* m : Modules())
            RemoveResourceModule(m);
    }
    // SetUp and TearDown both use this one list, so every module added is removed again.
    static std::vector<const ResourceModule*> Modules() {
        return {&VeltrinResources(), &VeltrinFrameResources(), &VeltrinTreeResources(), &VeltrinPadResources()};
    }
    // With no manager the default constructor is used, and CMainFrame keeps its own. ASSERT_TRUE
    // here returns from NewFrame only, not from the test that called it.
    void NewFrame(COXCustomizeManager* manager = nullptr) {
        frame = manager ? new CustomizingFrame(manager) : new CustomizingFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_VELTRINTYPE, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // LoadFrame makes the new frame the app's main window. Tests that destroy a frame by hand
        // clear m_pMainWnd first, so this check cannot pass on a stale pointer.
        EXPECT_EQ(app.m_pMainWnd, frame);
    }
    void Close() {
        // The message is sent, and Pump then runs whatever the close posted, so the bar, menu and
        // page state is written before the caller reads the registry.
        frame->SendMessage(WM_CLOSE, 0, 0);
        Pump();
        // The pointer is dropped because the frame is not used after its close. TearDown then
        // skips it.
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
    COXCustomizeManager& Manager() { return frame->m_customizeManager; }
    // Returns an empty vector when the entry is missing, and the close test relies on that. The
    // buffer GetProfileBinary allocates is freed with delete[], and deleting null does nothing.
    std::vector<BYTE> Binary(const char* section, const char* entry) {
        BYTE* data = nullptr;
        UINT size = 0;
        std::vector<BYTE> bytes;
        if (app.GetProfileBinary(section, entry, &data, &size) && data)
            bytes.assign(data, data + size);
        delete[] data;
        return bytes;
    }
    // Gives every button's command ID in order, separators included. The tests compare whole
    // lists, so a separator that is added or lost shows up.
    static std::vector<int> ButtonsOf(COXCoolToolBar& bar) {
        std::vector<int> ids;
        int count = (int)bar.SendMessage(TB_BUTTONCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            bar.SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
            ids.push_back(b.idCommand);
        }
        return ids;
    }

    // ---- The customize dialog driven with the mouse

    // Opens the customize dialog beside the frame, clear of its bars and menus.
    void OpenCustomize() {
        // A 700×500 frame at the origin leaves x from 720 free for the dialog, so the dialog never
        // covers the bars and menus the drags drop onto.
        frame->SetWindowPos(nullptr, 0, 0, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        Pump();
        // The dialog is still a window after SendMessage returns, so it is modeless and the mouse
        // input posted later reaches both it and the frame.
        frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
        ASSERT_TRUE(::IsWindow(Manager().m_hWnd));
        // The dialog opens on the background page; the drags start from the commands page.
        ASSERT_TRUE(Manager().ActivatePage(COMMANDS));
        // Moves the dialog only, keeping its size and Z order.
        Manager().SetWindowPos(nullptr, 720, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Pump();
    }
    COXCustomizeCommandsPage& Page() { return *Manager().GetCommandsPage(); }
    // The commands tree's item of that text in that group, on the screen.
    POINT TreeItem(const char* group, const char* text) {
        // Finds the group by its text, expands it and looks only at that group's children. A text
        // that appears under another group is not matched.
        CTreeCtrl& tree = Page().GetCommandsTree();
        for (HTREEITEM g = tree.GetRootItem(); g; g = tree.GetNextSiblingItem(g)) {
            if (tree.GetItemText(g) != group)
                continue;
            tree.Expand(g, TVE_EXPAND);
            for (HTREEITEM item = tree.GetChildItem(g); item; item = tree.GetNextSiblingItem(item))
                if (tree.GetItemText(item) == text) {
                    // EnsureVisible and Pump scroll and repaint the tree first, so the rectangle
                    // read next is where the item is drawn now.
                    tree.EnsureVisible(item);
                    Pump();
                    RECT r{};
                    tree.GetItemRect(item, &r, TRUE);
                    // The point is 6 pixels right of the text's left edge, halfway down. It is
                    // turned into screen coordinates because the mouse input takes screen points.
                    POINT p{r.left + 6, (r.top + r.bottom) / 2};
                    ::ClientToScreen(tree.m_hWnd, &p);
                    return p;
                }
        }
        ADD_FAILURE() << "no tree item " << group << "/" << text;
        // An off-screen point after the recorded failure, so the drag lands nowhere and the checks
        // that follow report it too.
        return POINT{-100, -100};
    }
    // A point on a bar's button, `dx` from its left edge, on the screen.
    static POINT OnButton(COXCoolToolBar& bar, int index, int dx) {
        // The index counts separators too. Callers use dx 3 to drop just inside a button's left
        // edge, which puts the new button before it, and dx 8 to grab a button.
        RECT r{};
        bar.GetItemRect(index, &r);
        POINT p{r.left + dx, (r.top + r.bottom) / 2};
        ::ClientToScreen(bar.m_hWnd, &p);
        return p;
    }
    // Presses at `from`, moves there in steps and lets go: the drag runs as the program runs it.
    void Drag(POINT from, POINT to) {
        // The cursor is placed first so the press starts where the posted input says it does.
        SetCursorPos(from.x, from.y);
        PostMouseInput(WM_LBUTTONDOWN, from, MK_LBUTTON);
        // A few pixels within the source first, as a hand moves: that begins the drag.
        PostMouseInput(WM_MOUSEMOVE, POINT{from.x + 8, from.y}, MK_LBUTTON);
        // Eight evenly spaced points with integer division. From x 100 to x 500, step 4 gives 100
        // + 400·4/8 = 300, and step 8 lands exactly on the target.
        for (int k = 1; k <= 8; ++k)
            PostMouseInput(WM_MOUSEMOVE, POINT{from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8},
                           MK_LBUTTON);
        // The last move and the release are one pixel below the target.
        PostMouseInput(WM_MOUSEMOVE, POINT{to.x, to.y + 1}, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, POINT{to.x, to.y + 1}, 0);
        // The posted input stays queued until this point and is then handled in order, as the
        // program's own loop would handle it.
        PumpAsProgram();
    }
    // Opens a menu of the menu bar with a click; its customisation window.
    COXBitmapMenuPopupWnd* OpenMenuOfBar(int position) {
        // position is the menu bar button's index, so 0 is the first menu, File.
        COXMenuBar& bar = frame->GetMenuBar();
        RECT r{};
        bar.SendMessage(TB_GETITEMRECT, (WPARAM)position, (LPARAM)&r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(bar.m_hWnd, &p);
        SetCursorPos(p.x, p.y);
        PostMouseInput(WM_LBUTTONDOWN, p, MK_LBUTTON);
        PostMouseInput(WM_LBUTTONUP, p, 0);
        PumpAsProgram();
        // After the click, the first visible popup of level 0 that the commands page holds is
        // taken as the menu that opened.
        for (auto& [popup, level] : Page().GetPopupWnds())
            if (level == 0 && ::IsWindowVisible(popup->m_hWnd))
                return popup;
        ADD_FAILURE() << "no menu opened";
        return nullptr;
    }
    // The lower half of a menu window's item, on the screen.
    static POINT BelowMiddleOf(COXBitmapMenuPopupWnd* popup, int position) {
        // The index is the menu item's position. Two pixels above the item's bottom is its lower
        // half, so a drop there inserts after the item: dropping below Open, at 0, gives the new
        // item position 1.
        const RECT& r = popup->GetItemRects()[(size_t)position];
        POINT p{r.left + 20, r.bottom - 2};
        ::ClientToScreen(popup->m_hWnd, &p);
        return p;
    }
    // A point of the MDI client, away from every bar.
    POINT InTheMdiClient() {
        // GetWindowRect already returns screen coordinates, so no conversion is needed.
        RECT r{};
        ::GetWindowRect(frame->m_hWndMDIClient, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The texts of a menu's items, popups with their items after a '>'.
    static std::vector<std::string> TextsOf(HMENU menu) {
        // The texts are kept as GetMenuString returns them, so mnemonics such as "&Window" keep
        // their '&' and separators come back empty. At most 255 characters of each are read.
        std::vector<std::string> texts;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[256] = "";
            ::GetMenuString(menu, (UINT)i, text, (int)sizeof text, MF_BYPOSITION);
            texts.push_back(text);
        }
        return texts;
    }

    // A customised session: "Arrange Icons" (on no bar) dropped from the tree before the first button
    // of "Toolbar", "About" dragged off that bar, "Save Column Layout" dropped under "Open" in File
    // opened from the menu bar; OK, and the frame closed.
    void CustomizeAndClose() {
        // The expected button list starts as the bar's actual one, so these steps do not depend on
        // how many buttons the resource has.
        NewFrame();
        OpenCustomize();
        COXCoolToolBar& toolbar = frame->GetToolBar();
        std::vector<int> expected = ButtonsOf(toolbar);
        Drag(TreeItem("Window", "Arrange Icons"), OnButton(toolbar, 0, 3));
        // A drop 3 pixels into button 0 puts the new button first.
        expected.insert(expected.begin(), ID_WINDOW_ARRANGE);
        ASSERT_EQ(ButtonsOf(toolbar), expected);
        // The separator left last goes with the button.
        Drag(OnButton(toolbar, (int)expected.size() - 1, 8), InTheMdiClient());
        // Two entries go: the button and the separator before it. With 10 entries after the
        // insert, 8 remain.
        expected.resize(expected.size() - 2);
        ASSERT_EQ(ButtonsOf(toolbar), expected);
        // An ASSERT in this helper returns from the helper only, so the calling test goes on
        // without the later steps.
        COXBitmapMenuPopupWnd* file = OpenMenuOfBar(0);
        ASSERT_TRUE(file);
        Drag(TreeItem("Edit", "Save Column Layout"), BelowMiddleOf(file, 0));
        HMENU fileMenu = ::GetSubMenu(frame->GetMenuBar().GetMenuHandle(), 0);
        ASSERT_EQ(TextsOf(fileMenu)[1], "Save Column Layout");
        // OK commits the drops. Close then writes the bars, the menu and the recent items to the
        // registry.
        Manager().SendMessage(WM_COMMAND, IDOK, 0);
        Close();
    }

    // ---- The registry file itself

    std::string FileValue(const char* section, const char* entry) {
        // Checks the app's profile name before it reads the temporary registry file itself and
        // takes out that entry's raw value, so the bytes compared are the ones actually stored.
        EXPECT_EQ(AfxGetProfile().GetProfileName(), CString("Veltrin"));
        return RegistryFileValue(TempRegistry::Read(registry.Path()), section, entry);
    }

    // Members are constructed in the order they are declared, so the temporary registry exists
    // before CVeltrinApp is built and is torn down after it.
    TempRegistry registry;
    CVeltrinApp app;
    MessageBoxRecorder boxes;
    // Not owned by the fixture. A close or DestroyWindow ends it, and the tests set it to null
    // afterwards.
    CustomizingFrame* frame = nullptr;
    std::function<void(int)> previousEnd;
};
}  // namespace

TEST_F(MainFrmCustomizeTest, TheFrameSetsItsPagesUpInOrderAndATrayIconFailureDoesNotStopTheClose) {
    std::vector<std::string> trace;
    // Replaces SetUp's no-op so the end of the close shows up as the trace's last line.
    g_endVeltrinProcess = [&trace](int) { trace.push_back("StopVeltrin"); };
    NewFrame(new TracingManager(trace));
    frame->LoadWorkspace();
    Close();
    // The whole sequence must match in order. SetupCoolControlsPage appears twice. "StopVeltrin"
    // after "RemoveTrayIcon throws" shows that the thrown exception did not cut the close short.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "CheckMaxAllowedInstances 1, no MDI client yet",
                         "SetupInstanceManagerPage 1000, CustomizeInstanceManager",
                         "SetupCommandsPage 26031, 0xC0C0C0, 1, 1, CustomizeCommands",
                         "SetupCoolControlsPage 0, CustomizeCoolControls",
                         "SetupTrayIconPage icon 127, 127, Tooltip, 1, 1, null, CustomizeTrayIcon",
                         "SetupCoolControlsPage 0, CustomizeCoolControls",
                         "SetupShortkeysPage the frame, CustomizeShortkeys",
                         "SetupBackgroundPageFromResourceId 1, 1, 158, 0, 0xFF000000, CustomizeBackgroundPainter",
                         "SaveAllPagesState",
                         "GetTrayIconPage",
                         "RemoveTrayIcon throws",
                         "StopVeltrin",
                     }));
}

TEST_F(MainFrmCustomizeTest, TheFramesKeysPictureAndTrayIconAreThePagesOwn) {
    NewFrame();
    frame->LoadWorkspace();
    // The shortcut keys are the page's organizer's, working on this frame.
    EXPECT_EQ(&frame->GetShortkeysOrganizer(), Manager().GetShortkeysOrganizer());
    EXPECT_EQ(frame->GetShortkeysOrganizer().GetFrameWnd(), frame);
    // The MDI client alone is painted, tiled with bitmap 158 over no colour of its own.
    COXBackgroundPainterOrganizer* painters = Manager().GetBackgroundPainterOrganizer();
    // Only the MDI client gets a painter. The frame window itself is not attached.
    EXPECT_FALSE(painters->IsWindowAttached(frame->m_hWnd));
    COXBackgroundPainter* painter = painters->GetPainter(frame->m_hWndMDIClient);
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetPaintType(), Tile);
    EXPECT_EQ(painter->GetBkColor(), CLR_DEFAULT);
    BITMAP picture{};
    ::GetObject(LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_MDI_BACKGROUND)), sizeof picture, &picture);
    ASSERT_GT(picture.bmWidth, 0);
    EXPECT_EQ(painter->GetWallpaper().GetSize().cx, picture.bmWidth);
    EXPECT_EQ(painter->GetWallpaper().GetSize().cy, picture.bmHeight);
    // The tray icon shows with the frame's icon and its tooltip.
    COXCustomizeTaskbarIcon* tray = Manager().GetTaskbarIcon();
    EXPECT_TRUE(tray->IsShowing());
    EXPECT_EQ(tray->GetIcon(), LoadIconResource(IDR_VELTRINTYPE));
}

TEST_F(MainFrmCustomizeTest, TheBarsKeepTheirButtonImagesOnceTheKeysPageHasListedThem) {
    NewFrame();
    // The workspace is loaded first because the keys page lists the bars' commands at that point,
    // and the images have to survive that.
    frame->LoadWorkspace();
    for (COXCoolToolBar* bar : {&frame->GetToolBar(), &frame->GetWindowBar()}) {
        HIMAGELIST images = (HIMAGELIST)bar->SendMessage(TB_GETIMAGELIST, 0, 0);
        ASSERT_TRUE(images);
        for (int i = 0, count = (int)bar->SendMessage(TB_BUTTONCOUNT, 0, 0); i < count; ++i) {
            TBBUTTON b{};
            bar->SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b);
            // Separators are skipped because their iBitmap holds a width, not an image index.
            if (!(b.fsStyle & TBSTYLE_SEP)) {
                EXPECT_TRUE(user::ImageListImage(images, b.iBitmap)) << "button " << b.idCommand;
            }
        }
    }
}

TEST_F(MainFrmCustomizeTest, TheCommandsPageIsSetUpOverTheFramesMenusAndBars) {
    NewFrame();
    COXCustomizeCommandsPage* page = Manager().GetCommandsPage();
    ASSERT_TRUE(page->GetImageList());
    // Both bars draw from the commands page's own image list, which is why an image index means
    // the same thing on either bar.
    for (COXCoolToolBar* bar : {&frame->GetToolBar(), &frame->GetWindowBar()})
        EXPECT_EQ((HIMAGELIST)bar->SendMessage(TB_GETIMAGELIST, 0, 0), page->GetImageList());
    EXPECT_TRUE(page->IsCommandKnown(ID_FILE_OPEN));
    EXPECT_TRUE(page->IsCommandKnown(ID_CUSTOMIZE));
    // Sixteen IDs starting at the first recent file, none of which the page knows.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE1 + 15; ++id)
        EXPECT_FALSE(page->IsCommandKnown(id)) << id;
    EXPECT_FALSE(page->IsCommandKnown(AFX_IDM_FIRST_MDICHILD));

    std::vector<UINT> buttons = page->GetAvailableButtons();
    std::sort(buttons.begin(), buttons.end());
    // After sorting, adjacent_find returning end means no command appears twice among the
    // available buttons.
    EXPECT_EQ(std::adjacent_find(buttons.begin(), buttons.end()), buttons.end());

    // The organizer serves the frame: images in menus, only the recently used commands shown, the four
    // start-up commands behind the expand item.
    COXBitmapMenuOrganizer& organizer = frame->GetBitmapMenuOrganizer();
    EXPECT_EQ(&organizer, Manager().GetBitmapMenuOrganizer());
    EXPECT_EQ(COXBitmapMenuOrganizer::FindOrganizer(frame->m_hWnd), &organizer);
    EXPECT_TRUE(organizer.GetShowOnlyRecentlyUsed());
    EXPECT_TRUE(organizer.GetImageInfo(ID_FILE_OPEN));
    // The four commands the organizer keeps behind the expand item start out as not recently used.
    for (UINT id : {57606u, 57601u, 58118u, 58114u})
        EXPECT_FALSE(organizer.IsCommandRecentlyUsed(id)) << id;
}

TEST_F(MainFrmCustomizeTest, CustomizeOpensOnTheBackgroundCancelKeepsTheImagesAndOkWritesTheOptions) {
    NewFrame();
    frame->ShowWindow(SW_SHOW);
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    ASSERT_TRUE(::IsWindow(Manager().m_hWnd));
    // The dialog opens on the background page, so each test has to switch to the page it drives.
    EXPECT_EQ(Manager().GetActivePage(), Manager().GetBackgroundPage());
    ASSERT_TRUE(Manager().ActivatePage(COMMANDS));

    // The tree groups the frame's menus once each, without mnemonics or accelerator texts, and ends with
    // the new menu and the separator.
    CTreeCtrl& tree = Manager().GetCommandsPage()->GetCommandsTree();
    std::vector<std::string> groups;
    for (HTREEITEM group = tree.GetRootItem(); group; group = tree.GetNextSiblingItem(group)) {
        groups.push_back((const char*)tree.GetItemText(group));
        for (HTREEITEM item = tree.GetChildItem(group); item; item = tree.GetNextSiblingItem(item)) {
            CString text = tree.GetItemText(item);
            // FindOneOf returns -1 when neither '&' nor a tab is in the text, so any value of 0 or
            // more means a mnemonic or accelerator text was left in.
            EXPECT_LT(text.FindOneOf("&\t"), 0) << (const char*)text;
        }
    }
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups.front(), "File");
    EXPECT_EQ(std::count(groups.begin(), groups.end(), "File"), 1);
    EXPECT_EQ(std::vector<std::string>(groups.end() - 2, groups.end()),
              (std::vector<std::string>{"New Menu", "Separator"}));

    Manager().SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(Manager().m_hWnd));
    // 7 is a default that no stored flag takes. Reading 7 back shows Cancel wrote nothing, while
    // OK below stores 1.
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowIconsInMenu", 7), 7);
    EXPECT_TRUE(frame->GetBitmapMenuOrganizer().GetImageInfo(ID_FILE_OPEN));

    // The dialog is opened again after Cancel, which shows it can be reopened.
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    ASSERT_TRUE(Manager().ActivatePage(COMMANDS));
    Manager().SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(::IsWindow(Manager().m_hWnd));
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowIconsInMenu", 7), 1);
    EXPECT_EQ(app.GetProfileInt("CustomizeCommands", "ShowOnlyRecentlyUsedMenuItems", 7), 1);
    EXPECT_TRUE(frame->GetBitmapMenuOrganizer().GetImageInfo(ID_FILE_OPEN));
}

TEST_F(MainFrmCustomizeTest, ACloseSavesTheBarsAndTheRecentlyUsedItemsAndDamagedOnesAreIgnored) {
    NewFrame();
    const std::vector<int> toolbar = ButtonsOf(frame->GetToolBar()), windowBar = ButtonsOf(frame->GetWindowBar());
    Close();
    // Closing writes both bars' states and the recent items. An empty vector here would mean the
    // entry is missing.
    EXPECT_FALSE(Binary("Toolbars State", "Toolbar_ID_59392").empty());
    EXPECT_FALSE(Binary("Toolbars State", "Toolbar_ID_59402").empty());
    EXPECT_FALSE(Binary("RecentlyUsedMenuItems", "RUContents").empty());

    // Cut or garbled saved states: the next start has the resource layout.
    struct Case {
        const char* section;
        const char* entry;
        std::vector<BYTE> bytes;
    } cases[] = {{"Toolbars State", "Toolbar_ID_59392", {1, 2, 3}},
                 {"Toolbars State", "Toolbar_ID_59402", std::vector<BYTE>(64, 0xFF)},
                 {"RecentlyUsedMenuItems", "RUContents", {0xFF, 0xFF, 0xFF, 0x7F}}};
    // Each case damages one more entry and leaves the earlier ones damaged. The frame must still
    // start with the resource layout.
    for (const Case& c : cases) {
        app.WriteProfileBinary(c.section, c.entry, (LPBYTE)c.bytes.data(), (UINT)c.bytes.size());
        NewFrame();
        EXPECT_EQ(ButtonsOf(frame->GetToolBar()), toolbar) << c.entry;
        EXPECT_EQ(ButtonsOf(frame->GetWindowBar()), windowBar) << c.entry;
        EXPECT_FALSE(frame->GetBitmapMenuOrganizer().IsCommandRecentlyUsed(57606)) << c.entry;
        // The frame is destroyed directly, not closed. m_pMainWnd is cleared so the next NewFrame
        // checks a fresh main window.
        frame->DestroyWindow();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(MainFrmCustomizeTest, TheToolbarsPageListsTheFramesBarsAndBringsTheUsersOwnBackHidden) {
    const CString name = "0~!@#$CustomMadeToolbar";
    // Written before the frame exists so the frame reads them when it is created. The odd entry
    // name is used exactly as written.
    app.WriteProfileInt("CustomizeToolbars", name + "_ID", 59647);
    app.WriteProfileString("CustomizeToolbars", name + "_Title", "Mine");
    app.WriteProfileInt("CustomizeToolbars", "ShowGripper", 0);
    NewFrame();
    CControlBar* mine = frame->GetControlBar(59647);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->GetStyle() & WS_VISIBLE);
    EXPECT_EQ(std::string((const char*)GetWindowTextString(mine->m_hWnd)), "Mine");
    for (COXCoolToolBar* bar : {&frame->GetToolBar(), &frame->GetWindowBar()}) {
        // With ShowGripper 0 the built-in bars lose their grippers but keep tooltips and the flat
        // style.
        EXPECT_FALSE(bar->GetBarStyle() & CBRS_GRIPPER);
        EXPECT_TRUE(bar->GetBarStyle() & CBRS_TOOLTIPS);
        EXPECT_TRUE(bar->GetStyle() & TBSTYLE_FLAT);
    }

    frame->ShowWindow(SW_SHOW);
    frame->SendMessage(WM_COMMAND, ID_CUSTOMIZE, 0);
    ASSERT_TRUE(Manager().ActivatePage(TOOLBARS));
    COXOptionTreeCtrl& tree = Manager().GetToolbarsPage()->GetToolbarsTree();
    std::vector<std::string> texts;
    for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        texts.push_back((const char*)tree.GetItemText(item));
    EXPECT_EQ(texts, (std::vector<std::string>{"Toolbar", "Window", "Mine"}));
    Manager().SendMessage(WM_COMMAND, IDOK, 0);
    // OK writes the user's bar back unchanged, and ShowGripper stays 0. The defaults 0 and 7 show
    // when an entry went missing.
    EXPECT_EQ(app.GetProfileInt("CustomizeToolbars", name + "_ID", 0), 59647u);
    EXPECT_EQ(app.GetProfileInt("CustomizeToolbars", "ShowGripper", 7), 0u);
}

TEST_F(MainFrmCustomizeTest, DropsAndADragOffReachTheRegistryFileByteForByteAtTheClose) {
    CustomizeAndClose();

    // "Toolbar": the dropped command first, as text (it has no image), then the resource's buttons
    // with the shared list's images (five tree icons first) up to "About" and its separator, gone.
    struct Button {
        UINT id;
        int image;
        BYTE state, style;
        std::string text;
    };
    // The dropped command has no image, so it is stored with image -1 and its text.
    std::vector<Button> buttons{{ID_WINDOW_ARRANGE, -1, 0, TBSTYLE_AUTOSIZE, "Arrange Icons"}};
    // Resource buttons take images from 5 on, one per non-zero ID. For template items {A, 0, B}, A
    // gets 5, the separator records 6 and B gets 6.
    int image = 5;
    for (UINT id : FindToolbarTemplate(IDR_TOOLBAR)->items)
        buttons.push_back(id ? Button{id, image++, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, ""}
                             : Button{0, 6, 0, TBSTYLE_SEP, ""});  // a separator keeps its width there
    // Drops About and the separator before it, as the drag off the bar did.
    buttons.resize(buttons.size() - 2);
    // control is built from settings at this point, when settings holds only the button count. So
    // control is "VTBR", a word 1 and the count, followed by each button's image, ID, state,
    // style, text length and raw text.
    std::string settings = Dword((uint32_t)buttons.size()), control = "VTBR" + Word(1) + settings;
    for (const Button& b : buttons) {
        // Each record in the settings entry is the ID, the image, a style byte, a has-text flag
        // and the archived text.
        settings += Dword(b.id) + Dword((uint32_t)b.image) + std::string(1, (char)b.style) +
                    Dword(b.text.empty() ? 0 : 1) + Archived(b.text);
        control += Dword((uint32_t)b.image) + Dword(b.id) + std::string{(char)b.state, (char)b.style} +
                   Word((uint16_t)b.text.size()) + b.text;
    }
    EXPECT_EQ(FileValue("Toolbars State", "Toolbar_ID_59392_ButtonsSettings"), settings);
    // The size entry is the settings' byte length, stored as a dword.
    EXPECT_EQ(FileValue("Toolbars State", "Toolbar_ID_59392_ButtonsSettings_Size"), Dword((uint32_t)settings.size()));
    EXPECT_EQ(FileValue("Toolbars State", "Toolbar_ID_59392"), control);

    // The menu as the resource has it, with the dropped command (the tree's text) under "Open".
    std::vector<MenuItemTemplate> menu = FindMenuTemplate(IDR_VELTRINTYPE)->items;
    // Position 1 of the first popup, which is right under Open. Flags are 0 and there are no
    // sub-items.
    menu[0].popup.insert(menu[0].popup.begin() + 1, MenuItemTemplate{"Save Column Layout", ID_SAVE_COLUMN_LAYOUT, 0, {}});
    const std::string items = ArchivedMenu(menu);
    EXPECT_EQ(FileValue("Main_Menu_Default", "MenuItems"), items);
    EXPECT_EQ(FileValue("Main_Menu_Default", "MenuDataSize"), Dword((uint32_t)items.size()));

    // The four commands kept behind the expand item, in the set's order; both options on.
    const std::string hidden = Dword(4) + Dword(57601) + Dword(57606) + Dword(58114) + Dword(58118);
    EXPECT_EQ(FileValue("RecentlyUsedMenuItems", "RUContents"), hidden);
    EXPECT_EQ(FileValue("RecentlyUsedMenuItems", "RUItemsDataSize"), Dword((uint32_t)hidden.size()));
    EXPECT_EQ(FileValue("CustomizeCommands", "ShowIconsInMenu"), Dword(1));
    EXPECT_EQ(FileValue("CustomizeCommands", "ShowOnlyRecentlyUsedMenuItems"), Dword(1));

    // The next start has them all back.
    NewFrame();
    EXPECT_EQ(ButtonsOf(frame->GetToolBar())[0], ID_WINDOW_ARRANGE);
    EXPECT_EQ(TextsOf(::GetSubMenu(frame->GetMenuBar().GetMenuHandle(), 0))[1], "Save Column Layout");
}

TEST_F(MainFrmCustomizeTest, ADamagedSavedStateStartsThatPartAsTheResourceHasItAndChangesNothingElse) {
    // A plain frame first records the resource layout of the bar and of File, to compare with
    // after damage.
    NewFrame();
    const std::vector<int> resourceBar = ButtonsOf(frame->GetToolBar());
    const std::vector<std::string> resourceFile = TextsOf(::GetSubMenu(frame->GetMenuBar().GetMenuHandle(), 0));
    frame->DestroyWindow();
    frame = nullptr;
    app.m_pMainWnd = nullptr;
    CustomizeAndClose();
    // The whole customised file, restored before each case so only one entry is damaged at a time.
    const std::string saved = TempRegistry::Read(registry.Path());

    struct Case {
        const char* section;
        const char* entry;
        std::vector<BYTE> bytes;
        bool barDamaged, menuDamaged;
    } cases[] = {
        // Cut inside the first button's record.
        {"Toolbars State", "Toolbar_ID_59392", {'V', 'T', 'B', 'R', 1, 0, 12, 0, 0, 0, 5, 0}, true, false},
        // A popup that claims more items than the block holds.
        {"Main_Menu_Default", "MenuItems", {6, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 5, '&', 'F', 'i', 'l', 'e', 0x40, 0, 0, 0}, false, true},
        // A count far beyond the block.
        {"RecentlyUsedMenuItems", "RUContents", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0xE1, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        // Restores the saved file, then damages one entry on top of it.
        TempRegistry::Write(registry.Path(), saved);
        app.WriteProfileBinary(c.section, c.entry, (LPBYTE)c.bytes.data(), (UINT)c.bytes.size());
        const std::string damaged = TempRegistry::Read(registry.Path());
        NewFrame();
        std::vector<int> bar = ButtonsOf(frame->GetToolBar());
        std::vector<std::string> file = TextsOf(::GetSubMenu(frame->GetMenuBar().GetMenuHandle(), 0));
        // Only the part with damaged data goes back to the resource layout. The other part keeps
        // its customisation.
        if (c.barDamaged)
            EXPECT_EQ(bar, resourceBar) << c.entry;
        else
            EXPECT_EQ(bar.front(), ID_WINDOW_ARRANGE) << c.entry;
        if (c.menuDamaged)
            EXPECT_EQ(file, resourceFile) << c.entry;
        else
            EXPECT_EQ(file[1], "Save Column Layout") << c.entry;
        // The commands kept behind the expand item are the start-up ones whatever the file says.
        for (UINT id : {57606u, 57601u, 58118u, 58114u})
            EXPECT_FALSE(frame->GetBitmapMenuOrganizer().IsCommandRecentlyUsed(id)) << c.entry << " " << id;
        // The dropped command counts as recently used in every case, the damaged menu included.
        EXPECT_TRUE(frame->GetBitmapMenuOrganizer().IsCommandRecentlyUsed(ID_SAVE_COLUMN_LAYOUT)) << c.entry;
        // Starting the frame with damaged data leaves the file exactly as it was, with no repair
        // or rewrite.
        EXPECT_EQ(TempRegistry::Read(registry.Path()), damaged) << c.entry;
        frame->DestroyWindow();
        frame = nullptr;
        app.m_pMainWnd = nullptr;
    }
}

TEST_F(MainFrmCustomizeTest, ACommandOnBothBarsShowsTheFirstBarsImageAndCtrlOReachesTheFrameFromAPage) {
    NewFrame();
    OpenCustomize();
    // "Open" from the tree onto "Window": the image of "Toolbar"'s "Open", now and at the next start.
    COXCoolToolBar &toolbar = frame->GetToolBar(), &windowBar = frame->GetWindowBar();
    // A drop 3 pixels into the first button of Window puts Open first on that bar.
    Drag(TreeItem("File", "Open..."), OnButton(windowBar, 0, 3));
    ASSERT_EQ(ButtonsOf(windowBar).front(), ID_FILE_OPEN);
    auto imageOf = [](COXCoolToolBar& bar, UINT id) {
        TBBUTTON b{};
        // CommandToIndex finds the button holding that ID, and iBitmap is its image index.
        bar.SendMessage(TB_GETBUTTON, (WPARAM)bar.CommandToIndex(id), (LPARAM)&b);
        return b.iBitmap;
    };
    const int image = imageOf(toolbar, ID_FILE_OPEN);
    EXPECT_EQ(imageOf(windowBar, ID_FILE_OPEN), image);

    // Ctrl+O while the commands tree has the focus: the frame's accelerator, the dialog stays.
    ::SetActiveWindow(Manager().m_hWnd);
    ::SetFocus(Page().GetCommandsTree().m_hWnd);
    frame->commands.clear();
    // Ctrl is pressed, O is sent and Ctrl is released. All of it is queued and then handled
    // together by PumpAsProgram.
    PostKeyInput(WM_KEYDOWN, VK_CONTROL, 1);
    SimulateKey('O');
    PostKeyInput(WM_KEYUP, VK_CONTROL, 1);
    PumpAsProgram();
    // Exactly one command, Open, reaches the frame. The dialog being still open shows the key did
    // not close it.
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_FILE_OPEN});
    EXPECT_TRUE(::IsWindow(Manager().m_hWnd));

    Manager().SendMessage(WM_COMMAND, IDOK, 0);
    Close();
    NewFrame();
    ASSERT_EQ(ButtonsOf(frame->GetWindowBar()).front(), ID_FILE_OPEN);
    // After a restart both bars' Open buttons share one image, and it is the image from before.
    EXPECT_EQ(imageOf(frame->GetWindowBar(), ID_FILE_OPEN), imageOf(frame->GetToolBar(), ID_FILE_OPEN));
    EXPECT_EQ(imageOf(frame->GetToolBar(), ID_FILE_OPEN), image);
}

// A menu customised and saved, with or without reports open: at each next start the Window menu the user
// sees lists the open windows, as it does with the menus of the resource.
TEST_F(MainFrmCustomizeTest, TheWindowMenuListsTheOpenWindowsAfterACustomisedMenuIsRestored) {
    // An ASSERT inside this lambda returns from the lambda only.
    auto openReportsAndCheck = [this] {
        for (const char* name : {"Report_A", "Report_B"}) {
            // The request is published under the report's name before OpenDocumentFile opens it by
            // that name.
            ReportRequest request;  // as an import names its report
            request.reportName = request.listKey = name;
            PublishRequest(request);
            ASSERT_NE(app.OpenDocumentFile(name), nullptr);
        }
        Pump();
        std::vector<std::string> titles;
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            titles.push_back((const char*)GetWindowTextString(h));
        // Exactly two MDI children, one for each report.
        ASSERT_EQ(titles.size(), 2u);
        HMENU shown = frame->GetMenuBar().GetMenuHandle();
        HMENU windowMenu = nullptr;
        for (int i = 0; i < ::GetMenuItemCount(shown); ++i)
            if (TextsOf(shown)[(size_t)i] == "&Window")
                windowMenu = ::GetSubMenu(shown, i);
        ASSERT_NE(windowMenu, nullptr);
        std::vector<std::string> listed;
        for (const std::string& text : TextsOf(windowMenu))
            if (text.size() > 3 && text[0] == '&' && text[2] == ' ')
                listed.push_back(text.substr(3));
        // Both lists are sorted because the menu's order and the child windows' order can differ.
        std::sort(listed.begin(), listed.end());
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(listed, titles);
    };
    auto start = [this] {
        NewFrame();
        frame->LoadWorkspace();
        frame->ShowWindow(SW_SHOW);
    };
    {
        SCOPED_TRACE("the menus of the resource; then a changed menu saved with the reports open");
        start();
        openReportsAndCheck();
        // Marks the resource menu as changed so the close saves it while the reports are open.
        frame->GetMenuBar().MarkMenuChanged();
        Close();
    }
    // Round 0 starts from the menu saved with reports open. Round 1 first runs a customised
    // session without reports, which saves again, and then starts.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "saved with the reports open" : "saved again without them");
        if (round == 1)
            CustomizeAndClose();
        start();
        openReportsAndCheck();
        Close();
    }
}
