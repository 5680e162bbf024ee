// Veltrin under Xvfb, the tree floated as an MDI window over a maximised report and the program started
// again and again: the tree shown by the user comes in front, active; its View check follows it; every
// start brings back exactly the windows that were open, and the menu bar the maximised report's boxes.
// Maximised at the exit, the tree's window comes back maximised, and docks again from its menu, by key and
// by mouse, at the width it had docked. The maximised report's window menu closes the report alone; a close
// during a print preview keeps the layout the user had before the preview. Six layouts left by the user each
// come back as they were left.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_workspace_restore_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class WorkspaceRestoreXvfb : public VeltrinCustomizeXvfb {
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
    // The docked tree's width: its caption's run of one colour from the caption's left end.
    auto dockedWidth = [&](const RECT& grey) {
        const COLORREF colour = screen.At(grey.left, grey.top);
        int right = grey.left;
        while (right < frame.right && screen.At(right, grey.top) == colour)
            ++right;
        return right - grey.left;
    };
    // The docked tree's caption: grey, or drawn active while the tree keeps the focus it had in its window.
    auto dockedCaption = [&] {
        const RECT area{frame.left, frame.top + 40, frame.left + 220, frame.top + 160};
        const RECT grey = GreyBlock(area, 60, 8);
        return Found(grey) ? grey : GreyBlock(area, 60, 8, GetSysColor(COLOR_ACTIVECAPTION));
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

    // The tree has the keys: Right opens its root (reloaded closed) or goes to its first log, and Down
    // moves on down.
    {
        const RECT bar = MenuBar();
        ASSERT_TRUE(Found(bar));
        const RECT treeArea{frame.left, bar.bottom, frame.left + 400, frame.bottom - 30};
        const RECT before = SelectedRow(treeArea, 0, 30);
        Keys({"Right", "Down"});
        RECT after{};
        for (auto until = Clock::now() + std::chrono::seconds(10);
             Clock::now() < until && !(Found(after) && (!Found(before) || after.top > before.top));)
            after = SelectedRow(treeArea, 1, 30);
        EXPECT_TRUE(Found(after) && (!Found(before) || after.top > before.top))
            << "Down does not move in the tree after the restart";
        screen.Save("workspace_5b_tree_keys_restarted.png");
    }

    // The way back by the keyboard: Alt, Left to the maximised window's icon and Down open its window
    // menu, whose "Dock window" docks the tree at the frame's left edge at the width it had there; its MDI
    // window is gone.
    Keys({"alt"});
    Keys({"Left", "Down"});
    RECT dockItem = WaitForText(Glyphs(guiFont, "Dock window"), frame, 10);
    ASSERT_TRUE(Found(dockItem)) << "Alt, Left and Down open no window menu with a dock item";
    Click(Centre(dockItem));
    const RECT leftPart{frame.left, frame.top, frame.left + 320, frame.bottom};
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree does not dock on the left";
    RECT docked = dockedCaption();
    ASSERT_TRUE(Found(docked)) << "no caption on the docked tree";
    EXPECT_NEAR(dockedWidth(docked), treeWidth, 8) << "the tree docks at another width";
    screen.Save("workspace_6_docked_by_key.png");

    // Docked it stays over a restart, at its width.
    restart();
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree is not docked";
    docked = dockedCaption();
    ASSERT_TRUE(Found(docked)) << "no caption on the docked tree after the restart";
    EXPECT_NEAR(dockedWidth(docked), treeWidth, 8) << "the tree comes back at another width";
    EXPECT_EQ(WindowsListed("Logs TreeView"), 0) << "the tree came back as an MDI window";
    screen.Save("workspace_7_docked_restarted.png");

    // The way back by the mouse: floated again from its caption, and docked from its window's menu.
    ASSERT_TRUE(ChooseFromContextMenu(POINT{docked.left + 10, (docked.top + docked.bottom) / 2}, "Float as MDI Window"));
    EXPECT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromContextMenu(POINT{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2}, "Dock window"));
    EXPECT_TRUE(TreeShows(leftPart)) << "the tree does not dock on the left from the mouse's menu";
    docked = dockedCaption();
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
    // Maximised inside the frame the window manager draws: the screen's width less that frame's borders.
    const LONG maximised = 1024 - 8;
    for (auto until = Clock::now() + std::chrono::seconds(20);
         MainRect().right - MainRect().left < maximised && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(MainRect().right - MainRect().left, maximised) << "no print preview";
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

namespace {
// What a layout looks like from outside: the program's other windows (name and place, relative to the
// main window), the main window's title, and the documents' room (the box of the MDI client's pattern).
struct Look {
    struct Window {
        std::string name;
        RECT place;
    };
    std::vector<Window> windows;  // by name
    std::string title;
    RECT documents{};
};

bool Near(const RECT& a, const RECT& b, int slack = 6) {
    return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack &&
           std::abs(a.right - b.right) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

// Where a look after a restart differs from the one left; empty when none.
std::string Difference(const Look& left, const Look& back) {
    std::string out;
    if (back.windows.size() != left.windows.size())
        out += "windows: " + std::to_string(back.windows.size()) + " instead of " + std::to_string(left.windows.size()) + "; ";
    for (size_t i = 0; i < std::min(left.windows.size(), back.windows.size()); ++i)
        if (back.windows[i].name != left.windows[i].name || !Near(back.windows[i].place, left.windows[i].place))
            out += "window '" + back.windows[i].name + "' at " + std::to_string(back.windows[i].place.left) + "," +
                   std::to_string(back.windows[i].place.top) + " instead of '" + left.windows[i].name + "' at " +
                   std::to_string(left.windows[i].place.left) + "," + std::to_string(left.windows[i].place.top) + "; ";
    if (back.title != left.title)
        out += "title '" + back.title + "' instead of '" + left.title + "'; ";
    if (!Near(back.documents, left.documents))
        out += "documents " + std::to_string(back.documents.left) + "," + std::to_string(back.documents.top) + "-" +
               std::to_string(back.documents.right) + "," + std::to_string(back.documents.bottom) + " instead of " +
               std::to_string(left.documents.left) + "," + std::to_string(left.documents.top) + "-" +
               std::to_string(left.documents.right) + "," + std::to_string(left.documents.bottom) + "; ";
    return out;
}
}  // namespace

class WorkspaceLayoutsXvfb : public WorkspaceRestoreXvfb {
protected:
    // The box of the MDI client's background pattern (its dark diamonds) once two grabs agree, relative to
    // the frame; empty when none shows (a maximised window covers it).
    RECT Documents(const RECT& frame) {
        const COLORREF diamond = RGB(70, 90, 140);
        RECT last{-1, -1, -1, -1};
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            RECT box = ColourBox(screen, frame, diamond);
            if (EqualRect(&box, &last))
                break;
            last = box;
        }
        if (!Found(last))
            return RECT{};
        OffsetRect(&last, -frame.left, -frame.top);
        return last;
    }
    Look LookNow() {
        Look look;
        const RECT frame = MainRect();
        std::stringstream ids(x.Run({"xdotool", "search", "--onlyvisible", "--classname", "^veltrin$"}));
        for (std::string id; std::getline(ids, id);) {
            const std::string name = id == mainId ? "" : WindowName(id);
            if (name.empty())  // the main window, or a passing one without a name (a tip)
                continue;
            const Geometry g = WindowGeometry(x, id);
            look.windows.push_back({name, RECT{g.x - frame.left, g.y - frame.top, g.x + g.width - frame.left,
                                                         g.y + g.height - frame.top}});
        }
        std::sort(look.windows.begin(), look.windows.end(),
                  [](const Look::Window& a, const Look::Window& b) { return a.name < b.name; });
        look.title = WindowName(mainId);
        look.documents = Documents(frame);
        return look;
    }
    // The look after a start, once it is the one left (or the last look after the deadline); `whole`
    // false: once its windows are.
    Look LookLike(const Look& left, bool whole) {
        Look now;
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            now = LookNow();
            Look compared = now;
            if (!whole) {
                compared.title = left.title;
                compared.documents = left.documents;
            }
            if (Difference(left, compared).empty())
                break;
        }
        return now;
    }
    // The caption of the tree docked at the left: a block of the bars' caption grey below the tool bars.
    RECT TreeCaption(const RECT& frame) {
        screen.Grab(x, tmp / "screen.xwd");
        return GreyBlock(RECT{frame.left, frame.top + 60, frame.left + 200, frame.top + 160}, 60, 8);
    }
    static POINT Grip(const RECT& block) { return POINT{block.left + 10, (block.top + block.bottom) / 2}; }
};

// Six layouts, each left by the user with real input on a fresh start, the program closed and started again
// on what it saved: each comes back as it was left - the program's windows (their number, names and
// places), the frame's title, the documents' room, and what the layout itself shows.
TEST_F(WorkspaceLayoutsXvfb, SixLayoutsComeBackAsTheyWereLeft) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT menuFont = CreateFontIndirect(&metrics.lfMenuFont);
    RECT frame{};
    Rows rows;
    auto documentsCentre = [&] {
        RECT d = Documents(frame);
        OffsetRect(&d, frame.left, frame.top);
        return Centre(d);
    };
    // The tabs of the frame's documents (below the tool bars) or of a dock bar's group, in either weight.
    auto tab = [&](const char* name, const RECT& band) {
        RECT r = WaitForText(Glyphs(tabFont, name), band, 5);
        return Found(r) ? r : WaitForText(Glyphs(activeTabFont, name), band, 5);
    };
    auto fileMenuHolds = [&](const char* item) {
        const RECT file = WaitForTextInMain(Glyphs(guiFont, "&File"), frame, MenuRow);
        if (!Found(file))
            return false;
        Click(Centre(file));
        const RECT area{file.left - 4, file.bottom, file.left + 300, file.bottom + 300};
        const bool holds = Found(WaitForText(Glyphs(menuFont, item), area, 10));
        Keys({"Escape", "Escape"});
        WaitTextGone(Glyphs(menuFont, item), area);
        return holds;
    };
    struct Layout {
        const char* name;
        std::function<bool()> make;   // from a fresh start's layout, by real input
        std::function<bool()> shows;  // what the layout shows besides its look (none: nothing more)
        // Whether the frame's title and the documents' room are compared too (not for the tree's maximised
        // MDI window, whose own check says it is maximised again).
        bool whole = true;
    };
    const Layout layouts[] = {
        {"a floating tool bar",
         [&] {
             HandDrag(POINT{frame.left + 5, rows.toolbar}, documentsCentre());
             return !WaitForWindow("^Toolbar$", 10).empty();
         },
         {}},
        {"a floating tree",
         [&] {
             const RECT caption = TreeCaption(frame);
             if (!Found(caption))
                 return false;
             // Dropped beside the frame, where nothing docks it.
             HandDrag(Grip(caption), POINT{frame.right + 150, (frame.top + frame.bottom) / 2});
             return !WaitForWindow("^Logs TreeView$", 10).empty();
         },
         {}},
        {"the tree as a maximised MDI window",
         [&] {
             const RECT caption = TreeCaption(frame);
             if (!Found(caption) || !ChooseFromContextMenu(Grip(caption), "Float as MDI Window"))
                 return false;
             const RECT strip{frame.left, rows.windowBar + 10, frame.right, rows.windowBar + 60};
             const RECT treeTab = tab("Logs TreeView", strip);
             if (!Found(treeTab))
                 return false;
             x.Run({"xdotool", "mousemove", "--sync", std::to_string(Centre(treeTab).x),
                    std::to_string(Centre(treeTab).y), "click", "--repeat", "2", "--delay", "80", "1"});
             return WaitForTitle("[Logs TreeView]", 10);
         },
         [&] {
             const RECT strip{frame.left, rows.windowBar + 10, frame.right, rows.windowBar + 60};
             // Maximised again: its name stands in the frame's title.
             return WaitForTitle("[Logs TreeView]", 10) && Found(tab("Logs TreeView", strip));
         },
         false},
        {"the tree and the pad as one tabbed group",
         [&] {
             // The pad, its caption upright at its left, dropped onto the tree: it stacks below it; the tree
             // dropped on the dock bar's bottom band: the two become tabs.
             const RECT docs = Documents(frame);
             screen.Grab(x, tmp / "screen.xwd");
             const RECT pad = GreyBlock(RECT{frame.left, frame.top + docs.bottom, frame.left + 30, frame.bottom - 24}, 3, 10);
             if (!Found(pad))
                 return false;
             HandDrag(POINT{pad.left + 1, pad.top + 5}, POINT{frame.left + 100, (frame.top + frame.bottom) / 2});
             for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;)
                 if (Documents(frame).bottom > frame.bottom - frame.top - 60)
                     break;
             const RECT caption = TreeCaption(frame);
             if (!Found(caption))
                 return false;
             HandDrag(Grip(caption), POINT{frame.left + 100, frame.bottom - 45});
             const RECT band{frame.left, frame.bottom - 80, frame.left + 300, frame.bottom - 18};
             return Found(tab("Logs TreeView", band)) && Found(tab("Edit Pad View", band));
         },
         [&] {
             const RECT band{frame.left, frame.bottom - 80, frame.left + 300, frame.bottom - 18};
             return Found(tab("Logs TreeView", band)) && Found(tab("Edit Pad View", band));
         }},
        {"a vertical tool bar",
         [&] {
             // Docked at the right edge, where no bar is: the documents give it their right side.
             const int before = Documents(frame).right;
             HandDrag(POINT{frame.left + 5, rows.toolbar}, POINT{frame.right - 3, (frame.top + frame.bottom) / 2});
             for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;)
                 if (Documents(frame).right < before - 15)
                     return true;
             return false;
         },
         {}},
        {"a customised menu",
         [&] {
             // "Save Column Layout" dragged from the Customize dialog's commands into File, above "Print
             // Preview"; OK.
             if (OpenCustomize().empty())
                 return false;
             const RECT item = TreeCommand("Edit", "Save Column Layout");
             if (!Found(item))
                 return false;
             Click(Centre(rows.file));
             const RECT preview = WaitForText(Glyphs(menuFont, "Print Pre&view"),
                                              RECT{rows.file.left - 4, rows.file.bottom, rows.file.left + 300,
                                                   rows.file.bottom + 300}, 10);
             if (!Found(preview))
                 return false;
             DragWithMouse(POINT{item.left + 4, Centre(item).y}, POINT{preview.left + 10, preview.top + 3}, {}, 14, 150);
             // OK once the drop is done: the command shows in the open menu.
             if (!Found(WaitForText(Glyphs(menuFont, "Save Column Layout"),
                                    RECT{rows.file.left - 4, rows.file.bottom, rows.file.left + 300,
                                         rows.file.bottom + 300}, 10)))
                 return false;
             Click(customizeOk);
             return WaitGone("^Customize$", 10) && fileMenuHolds("Save Column Layout");
         },
         [&] { return fileMenuHolds("Save Column Layout"); }},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::filesystem::remove(registry);
        StartVeltrin({});
        frame = PlaceFrame();
        ASSERT_TRUE(Found(frame)) << "no main window";
        rows = FindRows(frame);
        ASSERT_TRUE(Found(rows.file)) << "no menu bar";
        const bool made = layout.make();
        const std::string name = std::string("workspace_layout_") + std::to_string(&layout - layouts);
        screen.Grab(x, tmp / "screen.xwd");
        screen.Save(name + "_left.png");
        EXPECT_TRUE(made) << "the layout could not be made";
        if (!made) {
            ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
            ASSERT_EQ(WaitForExit(), 0);
            continue;
        }
        frame = MainRect();
        const Look left = LookNow();
        ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
        ASSERT_EQ(WaitForExit(), 0);

        StartVeltrin({});
        ASSERT_TRUE(MainWindowAfterStart()) << "no main window after the restart";
        const Look back = LookLike(left, layout.whole);
        frame = MainRect();
        screen.Grab(x, tmp / "screen.xwd");
        screen.Save(name + "_back.png");
        if (layout.whole) {
            EXPECT_EQ(Difference(left, back), "");
        } else {
            Look windowsOnly = back;
            windowsOnly.title = left.title;
            windowsOnly.documents = left.documents;
            EXPECT_EQ(Difference(left, windowsOnly), "");
        }
        if (layout.shows) {
            EXPECT_TRUE(layout.shows()) << "the layout does not show after the restart";
        }
        ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
        ASSERT_EQ(WaitForExit(), 0);
    }
}

}  // namespace veltrin_workspace_restore_xvfb_test
