// Veltrin under Xvfb, the tree floated as an MDI window over a maximised report and the program started
// again and again: the tree shown by the user comes in front, active; its View check follows it; every
// start brings back exactly the windows that were open, and the menu bar the maximised report's boxes.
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
    std::vector<COLORREF> TreeCheck() {
        RECT entry = OpenMenu("&View", "&Logs TreeView");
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
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
