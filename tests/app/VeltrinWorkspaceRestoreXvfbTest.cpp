// Veltrin under Xvfb, the tree floated as an MDI window over a maximised report and the program started
// again and again: the tree shown by the user comes in front, active; its View check follows it; every
// start brings back exactly the windows that were open, and the menu bar the maximised report's boxes.
// Maximised at the exit, the tree's window comes back maximised, and docks again from its menu, by key and
// by mouse, at the width it had docked. The maximised report's window menu closes the report alone; a close during a print preview keeps the
// layout the user had before the preview.
#include <gtest/gtest.h>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
class WorkspaceRestoreXvfb : public VeltrinXvfb {
protected:
    // The main window after a start, once the splash has gone; FALSE when it does not come.
    bool MainWindowAfterStart() {
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty() || !WaitGone("^Veltrin$", 10))
            return false;
        Activate(mainId);
        return true;
    }
    // Waits for "Ready" with no wait dialog. The window manager may still move the window (to its saved
    // place after a start): its rectangle is taken again at each try.
    bool Idle() {
        for (int attempt = 0; attempt < 6; ++attempt)
            if (WaitForIdle(MainRect(), 10))
                return true;
        return false;
    }
    // The frame's menu bar: the band of its "&File" title; an empty rectangle when it does not show.
    RECT MenuBar() {
        const RECT frame = MainRect();
        RECT file = WaitForText(Glyphs(guiFont, "&File"), RECT{frame.left, frame.top, frame.right, frame.top + 40});
        return Found(file) ? RECT{frame.left, file.top - 3, frame.right, file.bottom + 3} : RECT{};
    }
    // Opens a menu of the menu bar and waits for its item; the item's cell (empty when it does not show).
    RECT OpenMenu(const char* menu, const char* item) {
        RECT bar = MenuBar();
        RECT title = Found(bar) ? WaitForText(Glyphs(guiFont, menu), bar, 5) : RECT{};
        if (!Found(title))
            return RECT{};
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(Centre(title));
            RECT entry = WaitForText(Glyphs(guiFont, item),
                                     RECT{title.left - 4, title.bottom, title.left + 400, title.bottom + 400}, 10);
            if (Found(entry))
                return entry;
        }
        return RECT{};
    }
    // Closes an open menu with Escape, twice (the popup, then the bar's menu mode), and waits until the
    // popup's area has changed.
    void CloseMenu(const RECT& area) {
        const std::vector<COLORREF> open = Pixels(screen, area);
        Keys({"Escape", "Escape"});
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd") && Pixels(screen, area) != open)
                break;
    }
    // The pixels left of the View menu's "Logs TreeView" item, where its check shows.
    std::vector<COLORREF> TreeCheck() { return ViewCheck("&Logs TreeView"); }
    // The pixels left of a View menu item, where its check shows.
    std::vector<COLORREF> ViewCheck(const char* item) {
        RECT entry = OpenMenu("&View", item);
        if (!Found(entry))
            return {};
        const RECT mark{entry.left - 24, entry.top - 2, entry.left - 2, entry.bottom + 2};
        std::vector<COLORREF> pixels = Pixels(screen, mark);
        CloseMenu(RECT{entry.left - 30, entry.top - 40, entry.left + 200, entry.bottom + 40});
        return pixels;
    }
    // The items of the Window menu that hold `text` (its list of open windows).
    int WindowsListed(const char* text) {
        RECT cascade = OpenMenu("&Window", "&Cascade");
        if (!Found(cascade))
            return -1;
        const Glyphs glyphs(guiFont, text);
        RECT area{cascade.left - 30, cascade.top, cascade.left + 400, cascade.top + 400};
        int count = 0;
        for (RECT r = glyphs.FindIn(screen, area); Found(r); r = glyphs.FindIn(screen, area)) {
            ++count;
            area.top = r.bottom;
        }
        if (count != 1)
            screen.Save(std::string("workspace_window_menu_") + text + ".png");
        CloseMenu(RECT{cascade.left - 30, cascade.top, cascade.left + 400, cascade.top + 200});
        return count;
    }
    // The tabs of the MDI windows (below the tool bars) that name `text`, in either weight.
    int TabsNamed(const char* text) {
        const RECT bar = MenuBar();
        if (!Found(bar) || !screen.Grab(x, tmp / "screen.xwd"))
            return -1;
        int most = 0;
        for (HFONT font : {tabFont, BoldOf(tabFont)}) {
            const Glyphs glyphs(font, text);
            RECT area{bar.left, bar.bottom, bar.right, bar.bottom + 110};
            int count = 0;
            for (RECT r = glyphs.FindIn(screen, area); Found(r); r = glyphs.FindIn(screen, area)) {
                ++count;
                area.left = r.right;
            }
            most = std::max(most, count);
        }
        return most;
    }
    HFONT tabFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    // Whether the tree's root shows in the frame (anywhere: docked, floating in its MDI window).
    bool TreeShows(const RECT& frame, int seconds = 20) {
        return Found(WaitForText(Glyphs(BoldOf(treeFont), kBroker), frame, seconds));
    }
    bool TreeGone(const RECT& frame) {
        const Glyphs root(BoldOf(treeFont), kBroker);
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            if (screen.Grab(x, tmp / "screen.xwd") && !Found(root.FindIn(screen, frame)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The dark pixels of the maximised child's boxes at the right end of the menu bar.
    int BoxPixels(const RECT& bar) {
        if (!screen.Grab(x, tmp / "screen.xwd"))
            return -1;
        int dark = 0;
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x0 = bar.right - 70; x0 < bar.right - 4; ++x0)
                dark += screen.At(x0, y) == RGB(0, 0, 0);
        return dark;
    }
};
}  // namespace

TEST_F(WorkspaceRestoreXvfb, TheTreeFloatedAsAnMdiWindowComesInFrontKeepsItsCheckAndComesBackOnce) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"));
    const std::string report = std::string("[") + kBroker + "]";
    ASSERT_TRUE(WaitForTitle(report) && Idle()) << "the itemize does not end: " << WindowName(mainId);
    const std::vector<COLORREF> checked = TreeCheck();
    ASSERT_FALSE(checked.empty()) << "no Logs TreeView item in the View menu";

    // "Float as MDI Window" from the tree's caption over the maximised report: the tree's window comes in
    // front, active (the frame's title names it).
    frame = MainRect();
    const RECT caption = GreyBlock(RECT{frame.left, frame.top + 40, frame.left + 220, frame.top + 160}, 60, 8);
    ASSERT_TRUE(Found(caption)) << "no caption on the tree";
    // The docked tree's width: its caption's grey run from the caption's left end.
    auto dockedWidth = [&](const RECT& grey) {
        int right = grey.left;
        while (right < frame.right && screen.At(right, grey.top) == GetSysColor(COLOR_INACTIVECAPTION))
            ++right;
        return right - grey.left;
    };
    const int treeWidth = dockedWidth(caption);
    ASSERT_TRUE(ChooseFromContextMenu(POINT{caption.left + 10, (caption.top + caption.bottom) / 2}, "Float as MDI Window"));
    EXPECT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    EXPECT_TRUE(TreeShows(MainRect())) << "the floated tree stays behind the report";
    screen.Save("workspace_1_floated.png");

    // View > Logs TreeView hides it, its check goes; again shows it in front, checked.
    ASSERT_TRUE(ChooseFromMenu("&View", "&Logs TreeView"));
    EXPECT_TRUE(TreeGone(MainRect())) << "the tree still shows";
    EXPECT_NE(TreeCheck(), checked) << "the View item stays checked while the tree is hidden";
    ASSERT_TRUE(ChooseFromMenu("&View", "&Logs TreeView"));
    EXPECT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    EXPECT_TRUE(TreeShows(MainRect())) << "the tree shown again stays behind the report";
    EXPECT_EQ(TreeCheck(), checked) << "the View item is not checked while the tree shows";
    screen.Save("workspace_2_shown_again.png");

    // The report active and maximised again from the Window menu, then the program closed and started
    // twice: each start lists the tree's window once, the report maximised with its boxes on the menu bar.
    EXPECT_EQ(TabsNamed("Logs TreeView"), 1);
    EXPECT_EQ(WindowsListed("Logs TreeView"), 1);
    ASSERT_TRUE(ChooseFromMenu("&Window", kBroker));
    ASSERT_TRUE(WaitForTitle(report)) << WindowName(mainId);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
        ASSERT_EQ(WaitForExit(), 0);
        StartVeltrin({});
        ASSERT_TRUE(MainWindowAfterStart()) << "no main window";
        EXPECT_TRUE(WaitForTitle(report)) << "the report is not back maximised: " << WindowName(mainId);
        ASSERT_TRUE(Idle()) << "no Ready after the restart";
        EXPECT_EQ(TabsNamed("Logs TreeView"), 1) << "the tree's window has not exactly one tab";
        EXPECT_EQ(WindowsListed("Logs TreeView"), 1) << "the tree's window is not there exactly once";
        EXPECT_EQ(WindowsListed(kBroker), 1);
        const RECT bar = MenuBar();
        ASSERT_TRUE(Found(bar));
        int dark = 0;
        for (auto until = Clock::now() + std::chrono::seconds(10); dark < 20 && Clock::now() < until;) {
            dark = BoxPixels(bar);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_GE(dark, 20) << "no boxes of the maximised report on the menu bar";
        screen.Save("workspace_" + std::to_string(start + 2) + "_restarted.png");
    }

    // The tree's window made active from the Window menu takes the maximised place; so it is left at the
    // exit, and so it comes back, active, the report behind it.
    auto restart = [&] {
        ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
        ASSERT_EQ(WaitForExit(), 0);
        StartVeltrin({});
        ASSERT_TRUE(MainWindowAfterStart()) << "no main window";
        ASSERT_TRUE(Idle()) << "no Ready after the restart";
        frame = MainRect();
    };
    ASSERT_TRUE(ChooseFromMenu("&Window", "Logs TreeView"));
    ASSERT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    restart();
    EXPECT_TRUE(WaitForTitle("[Logs TreeView]")) << "the tree's window is not back active: " << WindowName(mainId);
    {
        const RECT bar = MenuBar();
        ASSERT_TRUE(Found(bar));
        int dark = 0;
        for (auto until = Clock::now() + std::chrono::seconds(10); dark < 20 && Clock::now() < until;) {
            dark = BoxPixels(bar);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_GE(dark, 20) << "the tree's window is not back maximised";
        screen.Save("workspace_5_tree_maximised_restarted.png");
    }

    // The way back by the keyboard: the menu key opens the window's menu, whose "Dock window" docks the
    // tree at the frame's left edge at the width it had there; its MDI window is gone.
    Keys({"Menu"});
    RECT dockItem = WaitForText(Glyphs(guiFont, "Dock window"), frame, 10);
    ASSERT_TRUE(Found(dockItem)) << "the menu key opens no menu with a dock item";
    Click(Centre(dockItem));
    const RECT leftPart{frame.left, frame.top, frame.left + 320, frame.bottom};
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree does not dock on the left";
    RECT docked = GreyBlock(RECT{frame.left, frame.top + 40, frame.left + 220, frame.top + 160}, 60, 8);
    ASSERT_TRUE(Found(docked)) << "no caption on the docked tree";
    EXPECT_NEAR(dockedWidth(docked), treeWidth, 8) << "the tree docks at another width";
    screen.Save("workspace_6_docked_by_key.png");

    // Docked it stays over a restart, at its width.
    restart();
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree is not docked";
    docked = GreyBlock(RECT{frame.left, frame.top + 40, frame.left + 220, frame.top + 160}, 60, 8);
    ASSERT_TRUE(Found(docked)) << "no caption on the docked tree after the restart";
    EXPECT_NEAR(dockedWidth(docked), treeWidth, 8) << "the tree comes back at another width";
    EXPECT_EQ(WindowsListed("Logs TreeView"), 0) << "the tree came back as an MDI window";
    screen.Save("workspace_7_docked_restarted.png");

    // The way back by the mouse: floated again from its caption, and docked from its window's menu.
    ASSERT_TRUE(ChooseFromContextMenu(POINT{docked.left + 10, (docked.top + docked.bottom) / 2}, "Float as MDI Window"));
    EXPECT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromContextMenu(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}, "Dock window"));
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree does not dock on the left from the mouse's menu";
    docked = GreyBlock(RECT{frame.left, frame.top + 40, frame.left + 220, frame.top + 160}, 60, 8);
    ASSERT_TRUE(Found(docked)) << "no caption on the tree docked by the mouse";
    EXPECT_NEAR(dockedWidth(docked), treeWidth, 8) << "the tree docks at another width";
    screen.Save("workspace_8_docked_by_mouse.png");
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The maximised report's icon at the left of the menu bar opens the report's own window menu: its Close
// closes the report, by the mouse or by Alt and the arrows, and Veltrin goes on. Closed during a list's
// print preview (Alt+F4), the program starts again with the layout from before the preview.
TEST_F(WorkspaceRestoreXvfb, TheReportsWindowMenuClosesTheReportAndAnExitDuringThePreviewKeepsTheLayout) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const std::string report = std::string("[") + kBroker + "]";
    auto itemize = [&] {
        return ChooseFromContextMenu(Centre(root), "Itemize to One-Liners") && WaitForTitle(report) && Idle();
    };
    ASSERT_TRUE(itemize()) << "the itemize does not end: " << WindowName(mainId);
    const std::vector<COLORREF> toolbarShown = ViewCheck("&Toolbar");
    ASSERT_FALSE(toolbarShown.empty()) << "no Toolbar item in the View menu";
    auto stillRunning = [&] { return waitpid(app.pid, nullptr, WNOHANG) == 0; };
    // The report closed, the frame's title names no document, and the program still runs.
    auto reportClosed = [&] {
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            if (!stillRunning())
                return false;
            if (WindowName(mainId).find(report) == std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    // The icon clicked: the report's window menu; its Close closes the report only.
    RECT bar = MenuBar();
    ASSERT_TRUE(Found(bar));
    const RECT file = WaitForText(Glyphs(guiFont, "&File"), bar, 5);
    ASSERT_TRUE(Found(file));
    const POINT icon{file.left - 18, Centre(file).y};
    Click(icon);
    const RECT close = WaitForText(Glyphs(guiFont, "&Close"), RECT{icon.x - 10, bar.bottom, icon.x + 300, bar.bottom + 300}, 10);
    ASSERT_TRUE(Found(close)) << "the icon opens no window menu";
    screen.Save("workspace_report_window_menu.png");
    Click(Centre(close));
    EXPECT_TRUE(reportClosed()) << "Close in the report's window menu did not close the report alone: "
                                << WindowName(mainId);
    ASSERT_TRUE(stillRunning()) << "Close in the report's window menu ended the program";

    // The report again, previewed for printing, and the program closed with Alt+F4 during the preview.
    ASSERT_TRUE(itemize()) << "the itemize does not end again: " << WindowName(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "Print Pre&view"));
    const std::string setup = WaitForWindow("^Print Setup$", 10);
    ASSERT_FALSE(setup.empty()) << "no print setup before the preview";
    Activate(setup);
    Keys({"Return"});
    // The preview shows with the frame maximised.
    ASSERT_TRUE(WaitGone("^Print Setup$", 10));
    for (auto until = Clock::now() + std::chrono::seconds(20);
         MainRect().right - MainRect().left < 1024 && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(MainRect().right - MainRect().left, 1024) << "no print preview";
    ASSERT_TRUE(screen.Grab(x, tmp / "screen.xwd"));
    screen.Save("workspace_preview.png");
    Keys({"alt+F4"});
    ASSERT_EQ(WaitForExit(), 0);

    // The next start: a normal frame, its title on the screen, the bars and the report as before.
    StartVeltrin({});
    ASSERT_TRUE(MainWindowAfterStart()) << "no main window";
    EXPECT_TRUE(WaitForTitle(report)) << "the report is not back maximised: " << WindowName(mainId);
    ASSERT_TRUE(Idle()) << "no Ready in the status bar after the restart";
    frame = MainRect();
    EXPECT_LT(frame.right - frame.left, 1000) << "the frame comes back maximised";
    EXPECT_GE(frame.top, 0) << "the frame's title is above the screen";
    EXPECT_EQ(ViewCheck("&Toolbar"), toolbarShown) << "the tool bar is not shown and ticked";
    EXPECT_EQ(TabsNamed(kBroker), 1) << "the report has no tab";
    bar = MenuBar();
    ASSERT_TRUE(Found(bar));
    screen.Save("workspace_after_preview_exit.png");

    // Alt, Left to the icon, Down opens the report's window menu; C closes the report.
    Keys({"alt"});
    Keys({"Left", "Down"});
    ASSERT_TRUE(Found(WaitForText(Glyphs(guiFont, "&Close"), RECT{bar.left, bar.bottom, bar.left + 300, bar.bottom + 300}, 10)))
        << "Alt, Left and Down open no window menu";
    Keys({"c"});
    EXPECT_TRUE(reportClosed()) << "Close from the keys did not close the report alone: " << WindowName(mainId);
    ASSERT_TRUE(stillRunning());
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
