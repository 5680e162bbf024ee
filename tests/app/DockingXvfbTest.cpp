// Real-program stories of dragging with real input (pressed, moved in steps with pauses, held, released):
// bars moved about a maximised window leave the documents their room, and the layout comes back after a
// restart; a tool bar floated over the documents takes its clicks and drags after restarts, and comes back
// where it was left after View hid and showed it; the menu bar floated from the left edge shows every menu,
// also after a restart, and docks by its caption; a pass goes on while its wait dialog is dragged by its
// caption, and the drag ends on release; the keys follow the report opened from a floating tree, and the
// tree floated as an MDI window takes them; a click on the floating tree or the main window under a modal
// dialog leaves the dialog in front and active.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace docking_xvfb_test {

using namespace veltrin_xvfb;

namespace {
class DockingXvfb : public VeltrinXvfb {
protected:
    // The documents' area as the screen shows it: the box of the MDI client's background pattern (its
    // dark diamonds, every 32 pixels), once two grabs in a row agree; an empty rectangle when none shows.
    RECT Documents(const RECT& frame, int seconds = 20) {
        const COLORREF diamond = RGB(70, 90, 140);
        RECT last{-1, -1, -1, -1};
        for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (!screen.Grab(x, tmp / "screen.xwd"))
                continue;
            RECT box = ColourBox(screen, frame, diamond);
            if (EqualRect(&box, &last))
                return Found(box) ? box : RECT{};
            last = box;
        }
        return RECT{};
    }
    // Whether the documents keep the room the docking frame promises them (120 pixels each way; the
    // pattern's box lies up to 16 pixels inside the client).
    static bool HasRoom(const RECT& docs) {
        return docs.right - docs.left >= 120 - 32 && docs.bottom - docs.top >= 120 - 32;
    }
    // Grabs screens until `done` holds for the documents' box; that box, or an empty rectangle.
    RECT WaitForLayout(const RECT& frame, const std::function<bool(const RECT&)>& done, const char* shot) {
        RECT docs{};
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            docs = Documents(frame);
            if (done(docs)) {
                screen.Save(shot);
                return docs;
            }
        }
        screen.Save(shot);
        return RECT{};
    }
    // The root of the log tree where it shows in the area.
    RECT TreeRoot(const RECT& area, int seconds = 20) {
        return WaitForText(Glyphs(BoldOf(treeFont), kBroker), area, seconds);
    }
    static POINT Grip(const RECT& block) { return POINT{block.left + 10, (block.top + block.bottom) / 2}; }
    // The docked tree's caption in the frame, grey or drawn active while the tree has the focus.
    RECT TreeCaption(const RECT& frame) {
        const RECT leftPart{frame.left, frame.top + 40, frame.left + 220, frame.top + 160};
        RECT caption{};
        for (auto until = Clock::now() + std::chrono::seconds(10); !Found(caption) && Clock::now() < until;)
            if (screen.Grab(x, tmp / "screen.xwd")) {
                caption = GreyBlock(leftPart, 60, 8);
                if (!Found(caption))
                    caption = GreyBlock(leftPart, 60, 8, GetSysColor(COLOR_ACTIVECAPTION));
            }
        return caption;
    }
    void DoubleClick(POINT at) {
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(at.x), std::to_string(at.y), "click", "--repeat",
               "2", "--delay", "80", "1"});
    }
    // Floats the docked tree by a double click on its caption (found in `caption`); the floating frame's
    // window, or an empty id.
    std::string FloatTree(const RECT& frame, RECT& caption) {
        caption = TreeCaption(frame);
        if (!Found(caption))
            return {};
        DoubleClick(POINT{caption.right + 40, (caption.top + caption.bottom) / 2});
        return WaitForWindow("^Logs TreeView$", 10);
    }
    // Whether the desktop's active window is (or becomes within a few seconds) the window `id`.
    bool ActiveIs(const std::string& id) {
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
            if (x.Run({"xdotool", "getactivewindow"}) == id)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};
}  // namespace

TEST_F(DockingXvfb, BarsDraggedAboutAMaximisedWindowLeaveTheDocumentsTheirRoomAndComeBackAfterARestart) {
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window";
    ASSERT_TRUE(WaitGone("^Veltrin$", 10));
    Activate(mainId);
    // Maximised by a double click on the window manager's title bar.
    // (A double click that comes while the window manager still places the window is taken again.)
    auto maximise = [&] {
        RECT r = MainRect();
        for (int attempt = 0; attempt < 3 && r.right - r.left < 1024; ++attempt) {
            x.Run({"xdotool", "mousemove", "--sync", std::to_string((r.left + r.right) / 2),
                   std::to_string(r.top - 9), "click", "--repeat", "2", "--delay", "80", "1"});
            for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
                r = MainRect();
                if (r.right - r.left >= 1024)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return r;
    };
    const RECT frame = maximise();
    ASSERT_EQ(frame.right - frame.left, 1024) << "the window is not maximised";
    const RECT leftHalf{frame.left, frame.top, frame.left + 512, frame.bottom};
    ASSERT_TRUE(Found(TreeRoot(leftHalf))) << "no tree on the left";
    RECT docs = Documents(frame);
    ASSERT_TRUE(HasRoom(docs));
    const int middleY = (frame.top + frame.bottom) / 2;

    // Grabbed far along its caption and dropped in the middle of the documents, its shape still reaching
    // into its dock: the tree stays docked on the left and fills its dock (no third of it over grey).
    RECT caption = GreyBlock(RECT{frame.left, frame.top + 40, docs.left, docs.top + 40}, 60, 8);
    ASSERT_TRUE(Found(caption)) << "no caption on the tree";
    POINT farEnd = Grip(caption);
    for (const COLORREF grey = GetSysColor(COLOR_INACTIVECAPTION); screen.At(farEnd.x + 6, farEnd.y) == grey;)
        ++farEnd.x;
    const int docsLeft0 = docs.left;
    HandDrag(farEnd, Centre(docs));
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.left == docsLeft0; }, "docking_0_tree_kept.png");
    ASSERT_TRUE(HasRoom(docs)) << "the tree dropped over the documents near its dock";
    ASSERT_TRUE(Found(TreeRoot(RECT{frame.left, frame.top, docs.left, frame.bottom}))) << "the tree left its dock";
    EXPECT_EQ(screen.At(frame.left + 40, docs.bottom - 30), GetSysColor(COLOR_WINDOW)) << "grey below the tree";

    // The tree docked on the right.
    caption = GreyBlock(RECT{frame.left, frame.top + 40, docs.left, docs.top + 40}, 60, 8);
    ASSERT_TRUE(Found(caption)) << "no caption on the tree";
    HandDrag(Grip(caption), POINT{frame.right - 5, middleY});
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.left < frame.left + 40 && d.right < frame.right - 150; },
                         "docking_1_tree_right.png");
    ASSERT_TRUE(HasRoom(docs)) << "the tree on the right";
    ASSERT_TRUE(Found(TreeRoot(RECT{docs.right, frame.top, frame.right, frame.bottom})));

    // Floated over the documents.
    caption = GreyBlock(RECT{docs.right, frame.top + 40, frame.right, docs.top + 40}, 60, 8);
    ASSERT_TRUE(Found(caption)) << "no caption on the tree on the right";
    HandDrag(Grip(caption), Centre(docs));
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.right > frame.right - 40 && d.left < frame.left + 40; },
                         "docking_2_tree_floating.png");
    ASSERT_TRUE(HasRoom(docs)) << "the tree floating";
    std::string floating = WaitForWindow("^Logs TreeView$", 10);
    ASSERT_FALSE(floating.empty()) << "no floating tree";

    // Docked back on the left by its floating frame's caption.
    const Geometry mini = WindowGeometry(x, floating);
    HandDrag(POINT{mini.x + 60, mini.y + 8}, POINT{frame.left + 3, middleY});
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.left > frame.left + 150; }, "docking_3_tree_left.png");
    ASSERT_TRUE(HasRoom(docs)) << "the tree back on the left";
    const RECT treeCaption = GreyBlock(RECT{frame.left, frame.top + 40, docs.left, docs.top + 40}, 60, 8);
    ASSERT_TRUE(Found(treeCaption));

    // The pad, docked at the bottom with its caption upright at its left, dropped onto the tree: it
    // stacks below it, and the documents reach down to the status bar.
    RECT padCaption = GreyBlock(RECT{frame.left, docs.bottom, frame.left + 30, frame.bottom - 24}, 3, 10);
    ASSERT_TRUE(Found(padCaption)) << "no caption on the pad";
    HandDrag(POINT{padCaption.left + 1, padCaption.top + 5}, POINT{frame.left + 150, middleY});
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.bottom > frame.bottom - 60; }, "docking_4_pad_on_tree.png");
    ASSERT_TRUE(HasRoom(docs)) << "the pad onto the tree";
    padCaption = GreyBlock(RECT{frame.left, treeCaption.bottom + 60, docs.left, frame.bottom - 24}, 60, 8);
    ASSERT_TRUE(Found(padCaption)) << "the pad does not stack below the tree";

    // The pad onto the tree's "Files" tab: a second column in the left dock.
    const RECT filesArea{frame.left, treeCaption.bottom, docs.left, treeCaption.bottom + 40};
    RECT files = WaitForText(Glyphs(treeFont, "Files"), filesArea, 5);
    if (!Found(files))
        files = WaitForText(Glyphs(guiFont, "Files"), filesArea, 5);
    ASSERT_TRUE(Found(files)) << "no Files tab";
    const int docsLeft = docs.left;
    HandDrag(Grip(padCaption), Centre(files));
    docs = WaitForLayout(frame, [&](const RECT& d) { return d.left > docsLeft + 100; }, "docking_5_pad_on_files.png");
    ASSERT_TRUE(HasRoom(docs)) << "the pad onto the Files tab";

    // Dropped on the left dock bar's bottom band: the two bars become tabs.
    caption = GreyBlock(RECT{frame.left, frame.top + 40, docs.left, docs.top + 40}, 60, 8);
    ASSERT_TRUE(Found(caption));
    HandDrag(Grip(caption), POINT{frame.left + 100, frame.bottom - 45});
    const RECT band{frame.left, frame.bottom - 80, frame.left + 400, frame.bottom - 18};
    RECT treeTab = WaitForText(Glyphs(tabFont, "Logs TreeView"), band);
    EXPECT_TRUE(Found(treeTab)) << "no tabs";
    EXPECT_TRUE(Found(WaitForText(Glyphs(activeTabFont, "Edit Pad View"), band, 2)) ||
                Found(WaitForText(Glyphs(tabFont, "Edit Pad View"), band, 2)));
    docs = WaitForLayout(frame, HasRoom, "docking_6_tabs.png");
    ASSERT_TRUE(HasRoom(docs)) << "the pad on the tab band";
    // The tree's tab shows the tree in the dock bar's room.
    ASSERT_TRUE(Found(treeTab));
    Click(Centre(treeTab));
    EXPECT_TRUE(Found(TreeRoot(RECT{frame.left, frame.top, docs.left, frame.bottom}))) << "the tree's tab shows no tree";
    const RECT tabbed = WaitForLayout(frame, HasRoom, "docking_7_tree_tab.png");
    EXPECT_TRUE(HasRoom(tabbed));
    EXPECT_EQ(tabbed.left, docs.left) << "a tab switch moved the documents' edge";

    // Tab clicks as a hand makes them, the pad's and the tree's in turn: the pointer moved onto the tab
    // and pressed at once (the move and the press reach the program together), or trembling a pixel or
    // two while the button is down. Each only switches the bar shown: the group stays one tabbed pane
    // and the documents keep their edge.
    auto handClick = [&](POINT at, int tremble) {
        auto s = [](int v) { return std::to_string(v); };
        if (tremble == 0) {
            x.Run({"xdotool", "mousemove", s(at.x), s(at.y), "mousedown", "1", "mouseup", "1"});
            return;
        }
        x.Run({"xdotool", "mousemove", s(at.x), s(at.y), "mousedown", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        x.Run({"xdotool", "mousemove", "--sync", s(at.x + tremble), s(at.y + tremble / 2)});
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        x.Run({"xdotool", "mouseup", "1"});
    };
    for (int round = 0; round < 4; ++round) {
        for (const char* name : {"Edit Pad View", "Logs TreeView"}) {
            RECT tab = WaitForText(Glyphs(tabFont, name), band, 5);
            if (!Found(tab))
                tab = WaitForText(Glyphs(activeTabFont, name), band, 5);
            ASSERT_TRUE(Found(tab)) << "no tab " << name << " in round " << round;
            handClick(Centre(tab), round % 2 ? round : 0);
            const bool tree = name[0] == 'L';
            const RECT dock{frame.left, frame.top, docs.left, frame.bottom};
            bool shows = Found(TreeRoot(dock, 0));
            for (auto until = Clock::now() + std::chrono::seconds(10); shows != tree && Clock::now() < until;)
                shows = Found(TreeRoot(dock, 0));
            EXPECT_EQ(shows, tree) << "the tree's showing after the click on " << name << " in round " << round;
            const RECT after = WaitForLayout(frame, HasRoom, "docking_7_tab_clicks.png");
            EXPECT_EQ(after.left, docs.left) << "a click on the tab " << name << " in round " << round
                                             << " moved the documents' edge";
        }
    }
    EXPECT_TRUE(Found(TreeRoot(RECT{frame.left, frame.top, docs.left, frame.bottom}))) << "no tree after the tab clicks";

    // Closed and started again on the same settings: maximised, the tabs and the documents as left.
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    ASSERT_EQ(WaitForExit(), 0);
    StartVeltrin({logs + "/" + kBroker});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window after the restart";
    ASSERT_TRUE(WaitGone("^Veltrin$", 10));
    for (auto until = Clock::now() + std::chrono::seconds(10);
         MainRect().right - MainRect().left < 1024 && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const RECT again = MainRect();
    EXPECT_EQ(again.right - again.left, 1024) << "not maximised after the restart";
    docs = WaitForLayout(again, HasRoom, "docking_8_restarted.png");
    ASSERT_TRUE(HasRoom(docs)) << "no room for the documents after the restart";
    const RECT bandAgain{again.left, again.bottom - 80, again.left + 400, again.bottom - 18};
    treeTab = WaitForText(Glyphs(tabFont, "Logs TreeView"), bandAgain);
    if (!Found(treeTab))
        treeTab = WaitForText(Glyphs(activeTabFont, "Logs TreeView"), bandAgain, 5);
    ASSERT_TRUE(Found(treeTab)) << "the tabs did not come back";
    Click(Centre(treeTab));
    EXPECT_TRUE(Found(TreeRoot(RECT{again.left, again.top, docs.left, again.bottom}))) << "no tree after the restart";
    EXPECT_TRUE(HasRoom(WaitForLayout(again, HasRoom, "docking_9_restarted_tree.png")));
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(DockingXvfb, ATimeAnalysisGoesOnWhileItsWaitDialogIsDraggedAndTheDragEndsOnRelease) {
    // One server log of 200 MB: a single pass with one dialog that lasts well beyond the drag.
    const std::string server = std::string(kServers[0]) + ".log";
    std::filesystem::remove(logs + "/" + server);
    ASSERT_EQ(std::system((std::string(VELTRIN_BIN_DIR) + "/loggen qserver '" + logs + "/" + server + "' 200 7").c_str()), 0);
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    RECT item = TreeItem(frame, root, kServers[0]);
    ASSERT_TRUE(Found(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Run (TA) SQL time analysis on this QServer.log"));
    std::string wait = WaitForWindow("^Please Wait", 60);
    ASSERT_FALSE(wait.empty()) << "no wait dialog";
    // Its place once it stands still (a dialog just shown may still be placed): the same on a few reads
    // in a row, so the press lands on its caption.
    Geometry before = WindowGeometry(x, wait);
    for (auto [until, same] = std::pair{Clock::now() + std::chrono::seconds(10), 0}; same < 3 && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const Geometry now = WindowGeometry(x, wait);
        same = now.x == before.x && now.y == before.y && now.width == before.width ? same + 1 : 0;
        before = now;
    }

    // The progress bar's fill: the highlight pixels of the dialog where it shows now.
    const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT);
    auto progress = [&](const Geometry& g) {
        if (!screen.Grab(x, tmp / "screen.xwd"))
            return -1;
        int count = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x0 = g.x; x0 < g.x + g.width; ++x0)
                count += screen.At(x0, y) == fill;
        return count;
    };
    // Waits until the fill passes `from` while the dialog still shows at `where`; whether it did.
    auto advances = [&](const Geometry& where, int from) {
        for (auto until = Clock::now() + std::chrono::seconds(300); Clock::now() < until;) {
            if (VisibleWindow("^Please Wait").empty())
                return false;
            const Geometry now = WindowGeometry(x, wait);
            if (now.x != where.x || now.y != where.y)
                return false;
            if (progress(now) > from)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };

    // Pressed on the caption, moved 120 right and 60 down in steps with pauses, then held still: the
    // dialog follows the pointer.
    const POINT grab{before.x + 60, before.y + 8};
    auto at = [](int v) { return std::to_string(v); };
    x.Run({"xdotool", "mousemove", "--sync", at(grab.x), at(grab.y), "mousedown", "1"});
    for (int i = 1; i <= 6; ++i) {
        x.Run({"xdotool", "mousemove", "--sync", at(grab.x + 20 * i), at(grab.y + 10 * i)});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    Geometry held{};
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        held = WindowGeometry(x, wait);
        if ((held.x == before.x + 120 && held.y == before.y + 60) || VisibleWindow("^Please Wait").empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(VisibleWindow("^Please Wait").empty()) << "the pass ended before its dialog was dragged";
    EXPECT_EQ(held.x, before.x + 120) << "the dialog does not follow the pointer";
    EXPECT_EQ(held.y, before.y + 60);

    // Held: the pass goes on, its progress bar fills further.
    const int heldFill = progress(held);
    ASSERT_GE(heldFill, 0);
    EXPECT_TRUE(advances(held, heldFill)) << "the pass stood still while its dialog was held";

    // Released, the pointer moving on: the dialog stays where it was let go while the pass goes on.
    x.Run({"xdotool", "mouseup", "1"});
    x.Run({"xdotool", "mousemove", "--sync", at(grab.x + 300), at(grab.y + 200)});
    if (!VisibleWindow("^Please Wait").empty()) {
        EXPECT_TRUE(advances(held, progress(held)) || VisibleWindow("^Please Wait").empty())
            << "the dialog follows the pointer after the release, or the pass stopped; it is at "
            << WindowGeometry(x, wait).x << "," << WindowGeometry(x, wait).y << ", let go at " << held.x << ","
            << held.y;
    }
    // And the pass ends.
    EXPECT_TRUE(WaitForIdle(frame, 600)) << "the time analysis does not end";
    EXPECT_TRUE(WaitForTitle(server + "_TA")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(DockingXvfb, AToolbarFloatedOverTheDocumentsTakesClicksAndDragsAfterARestart) {
    auto start = [&] {
        StartVeltrin({});
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty() || !WaitGone("^Veltrin$", 10))
            return false;
        Activate(mainId);
        return true;
    };
    ASSERT_TRUE(start()) << "no main window";
    RECT frame{};
    const RECT file = WaitForTextInMain(Glyphs(guiFont, "&File"), frame, MenuRow);
    ASSERT_TRUE(Found(file)) << "no menu bar";
    const RECT docs = Documents(frame);
    ASSERT_TRUE(HasRoom(docs));

    // The main tool bar, grabbed by its gripper, dropped in the middle of the documents: it floats there.
    HandDrag(POINT{frame.left + 5, Centre(file).y + 25}, Centre(docs));
    std::string bar = WaitForWindow("^Toolbar$", 10);
    ASSERT_FALSE(bar.empty()) << "the tool bar does not float";
    screen.Grab(x, tmp / "screen.xwd");
    screen.Save("docking_toolbar_floated.png");
    // Hidden and shown again from the View menu, the bar stays where it was; that place is the one the
    // restart brings back (it came back at twice its coordinates).
    auto viewOffAndOn = [&] {
        const RECT before = WindowRect(bar);
        EXPECT_TRUE(ChooseFromMenu("&View", "&Toolbar"));
        EXPECT_TRUE(WaitGone("^Toolbar$", 10)) << "View > Toolbar does not hide the floating bar";
        EXPECT_TRUE(ChooseFromMenu("&View", "&Toolbar"));
        bar = WaitForWindow("^Toolbar$", 10);
        RECT shown = WindowRect(bar);
        for (auto until = Clock::now() + std::chrono::seconds(5); shown.left != before.left && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = WindowRect(bar);
        }
        EXPECT_NEAR(shown.left, before.left, 8) << "shown again elsewhere";
        EXPECT_NEAR(shown.top, before.top, 8);
        return shown;
    };
    RECT left = viewOffAndOn();

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
        ASSERT_EQ(WaitForExit(), 0);
        ASSERT_TRUE(start()) << "no main window after the restart";
        bar = WaitForWindow("^Toolbar$", 20);
        ASSERT_FALSE(bar.empty()) << "the tool bar does not float after the restart";
        // Where the window manager put it back, once it stands still.
        RECT b = WindowRect(bar);
        for (auto [until, same] = std::pair{Clock::now() + std::chrono::seconds(10), 0}; same < 3 && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const RECT now = WindowRect(bar);
            same = EqualRect(&now, &b) ? same + 1 : 0;
            b = now;
        }
        screen.Grab(x, tmp / "screen.xwd");
        screen.Save("docking_toolbar_restarted_" + std::to_string(restart) + ".png");
        EXPECT_NEAR(b.left, left.left, 8) << "the tool bar comes back elsewhere";
        EXPECT_NEAR(b.top, left.top, 8);

        // Its first button, Open, opens the file dialog (not what lies under the bar).
        Click(POINT{b.left + 14, b.bottom - 16});
        const std::string open = WaitForWindow("^Select QBroker Files", 10);
        EXPECT_FALSE(open.empty()) << "a click on the restored bar's Open button opens nothing";
        if (!open.empty()) {
            Keys({"Escape"});
            EXPECT_TRUE(WaitGone("^Select QBroker Files", 10));
        }
        // Dragged by its caption (further into the documents), it follows the pointer.
        const int dx = -40, dy = restart == 1 ? 80 : -80;
        HandDrag(POINT{b.left + 60, b.top + 6}, POINT{b.left + 60 + dx, b.top + 6 + dy});
        RECT moved = WindowRect(bar);
        for (auto until = Clock::now() + std::chrono::seconds(10); moved.top == b.top && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            moved = WindowRect(bar);
        }
        EXPECT_NEAR(moved.left, b.left + dx, 8) << "the restored bar does not follow a drag of its caption";
        EXPECT_NEAR(moved.top, b.top + dy, 8);
        left = viewOffAndOn();
    }
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

// The menu bar dragged by its gripper to the left edge and floated from there shows every menu in its
// floating window, in one row as wide as the row at the top; so again after a restart; a double click
// on its caption docks it again.
TEST_F(DockingXvfb, TheMenuBarFloatedFromTheLeftEdgeShowsEveryMenuAndDocksByItsCaption) {
    auto start = [&] {
        StartVeltrin({});
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        if (mainId.empty() || !WaitGone("^Veltrin$", 10))
            return false;
        Activate(mainId);
        return true;
    };
    ASSERT_TRUE(start()) << "no main window";
    const char* const menus[] = {"&File", "&Edit", "&View", "&Tools", "&Window", "&Help"};
    RECT frame{};
    const RECT file = WaitForTextInMain(Glyphs(guiFont, menus[0]), frame, MenuRow);
    ASSERT_TRUE(Found(file)) << "no menu bar";
    const RECT help = WaitForText(Glyphs(guiFont, "&Help"), MenuRow(frame), 10);
    ASSERT_TRUE(Found(help));
    const int rowLength = help.right - file.left;  // the menus' row at the top, File to Help
    const RECT docs = Documents(frame);
    ASSERT_TRUE(HasRoom(docs));

    // By its gripper to the left edge: the menus stand in a column on that side (beside the log tree
    // docked there), below the tool bars.
    HandDrag(POINT{frame.left + 5, Centre(file).y}, POINT{frame.left + 6, (docs.top + docs.bottom) / 2});
    // (The first menu lies close under the gripper: the second one is looked for.)
    const RECT belowTheToolbars{frame.left, frame.top + 60, frame.right, frame.bottom};
    const RECT edit = WaitForText(Glyphs(guiFont, menus[1]), belowTheToolbars, 20);
    ASSERT_TRUE(Found(edit)) << "the menu bar does not dock at the left edge";
    const RECT view = WaitForText(Glyphs(guiFont, menus[2]), belowTheToolbars, 10);
    ASSERT_TRUE(Found(view));
    ASSERT_GT(view.top, edit.top) << "the menus do not stand in a column";
    screen.Save("docking_menubar_left.png");
    // By its gripper above the first menu (a menu's height above the second), off the frame: it floats.
    const int rowHeight = view.top - edit.top;
    HandDrag(POINT{Centre(edit).x, edit.top - rowHeight - 8}, POINT{frame.left + 60, frame.bottom + 60});
    std::string menu = WaitForWindow("^Menu$", 10);
    ASSERT_FALSE(menu.empty()) << "the menu bar does not float";

    auto expectEveryMenu = [&](const char* step) {
        SCOPED_TRACE(step);
        RECT b = WindowRect(menu);
        for (auto until = Clock::now() + std::chrono::seconds(10);
             b.right - b.left < rowLength && Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            b = WindowRect(menu);
        }
        EXPECT_GE(b.right - b.left, rowLength) << "the floating menu bar is narrower than its menus";
        EXPECT_LT(b.bottom - b.top, 3 * (file.bottom - file.top) + 30) << "the floating menu bar is in rows";
        for (const char* name : menus)
            EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, name), b, 10))) << name << " is not shown";
        screen.Save(std::string("docking_menubar_floating_") + (step[0] == 'f' ? "1" : "2") + ".png");
        return b;
    };
    expectEveryMenu("floated from the left edge");

    Activate(mainId);
    Keys({"alt+F4"});
    ASSERT_EQ(WaitForExit(), 0);
    ASSERT_TRUE(start()) << "no main window after the restart";
    menu = WaitForWindow("^Menu$", 20);
    ASSERT_FALSE(menu.empty()) << "the menu bar does not float after the restart";
    const RECT b = expectEveryMenu("after the restart");

    // A double click on its caption docks it in the top row again.
    x.Run({"xdotool", "mousemove", "--sync", std::to_string((b.left + b.right) / 2), std::to_string(b.top + 6),
           "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(WaitGone("^Menu$", 10)) << "a double click on the caption does not dock the menu bar";
    EXPECT_TRUE(Found(WaitForTextInMain(Glyphs(guiFont, "&Help"), frame, 20))) << "the menu bar is not docked";
    Activate(mainId);
    Keys({"alt+F4"});
    EXPECT_EQ(WaitForExit(), 0);
}

// The menu bar and the tool bar floated off the frame by their grippers come back floating after a
// restart without taking the keyboard: the main window is the active one and its shortcut keys work on
// the report brought back at once, with no click into it first (as with docked bars).
TEST_F(DockingXvfb, BarsFloatedBeforeARestartLeaveTheKeyboardToTheReport) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const RECT file = WaitForTextInMain(Glyphs(guiFont, "&File"), frame, MenuRow);
    ASSERT_TRUE(Found(file)) << "no menu bar";
    const RECT docs = Documents(frame);
    ASSERT_TRUE(HasRoom(docs));
    const POINT middle = Centre(docs);
    // The tool bar (the row below the menus) first, then the menu bar, each into the documents.
    HandDrag(POINT{frame.left + 5, Centre(file).y + 25}, POINT{middle.x, middle.y - 40});
    ASSERT_FALSE(WaitForWindow("^Toolbar$", 10).empty()) << "the tool bar does not float";
    HandDrag(POINT{frame.left + 5, Centre(file).y}, POINT{middle.x, middle.y + 40});
    ASSERT_FALSE(WaitForWindow("^Menu$", 10).empty()) << "the menu bar does not float";
    // The tree moves up into the emptied dock: its root is found once the menus are gone from the top row.
    ASSERT_TRUE(WaitTextGone(Glyphs(guiFont, "&File"), MenuRow(MainRect()))) << "the menu bar stays docked";
    root = TreeRoot(MainRect());
    ASSERT_TRUE(Found(root)) << "the tree root is not shown any more";
    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"));
    const std::string report = std::string("[") + kBroker + "]";
    ASSERT_TRUE(WaitForTitle(report) && WaitForIdle(MainRect())) << "the itemize does not end";
    Activate(mainId);
    Keys({"alt+F4"});
    ASSERT_EQ(WaitForExit(), 0);

    StartVeltrin({});
    mainId = WaitForWindow("^Veltrin V4\\.21b");
    ASSERT_FALSE(mainId.empty()) << "no main window after the restart";
    ASSERT_TRUE(WaitGone("^Veltrin$", 10));
    ASSERT_FALSE(WaitForWindow("^Toolbar$", 20).empty()) << "the tool bar does not float after the restart";
    const std::string menu = WaitForWindow("^Menu$", 20);
    ASSERT_FALSE(menu.empty()) << "the menu bar does not float after the restart";
    ASSERT_TRUE(WaitForTitle(report) && WaitForIdle(MainRect())) << "the report is not back";
    // The start is over once the floating menu bar shows its menus: the keys go where the user types.
    ASSERT_TRUE(Found(WaitForText(Glyphs(guiFont, "&Help"), WindowRect(menu), 20)));
    EXPECT_EQ(x.Run({"xdotool", "getactivewindow"}), mainId) << "a floating bar took the activation";
    Keys({"ctrl+f"});
    const std::string find = WaitForWindow("^Find$", 10);
    EXPECT_FALSE(find.empty()) << "Ctrl+F does nothing after the restart";
    if (!find.empty()) {
        Keys({"Escape"});
        EXPECT_TRUE(WaitGone("^Find$", 10));
    }
    Activate(mainId);
    Keys({"alt+F4"});
    EXPECT_EQ(WaitForExit(), 0);
}

// The tree floated off the frame by a double click on its caption: a report itemized from it is the active
// window, and Down moves in its list with no click into it first. Docked again and floated as an MDI window,
// the tree takes the keys in that window: Down moves to the next log and Shift+F10 opens that log's menu.
TEST_F(DockingXvfb, TheKeysFollowTheWindowTheProgramActivatesFromAFloatingTree) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    RECT caption{};
    const std::string floating = FloatTree(frame, caption);
    ASSERT_FALSE(floating.empty()) << "the tree does not float";
    const RECT mini = WindowRect(floating);
    RECT item = WaitForText(Glyphs(treeFont, kServers[0]), mini, 10);
    ASSERT_TRUE(Found(item)) << "no log in the floating tree";
    Click(Centre(item));
    ASSERT_TRUE(ChooseFromContextMenu(Centre(item), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle(std::string("[") + kServers[0]) && WaitForIdle(MainRect())) << "the itemize does not end";
    EXPECT_TRUE(ActiveIs(mainId)) << "the floating tree keeps the desktop's focus";
    // The report's list right of the floating tree.
    const RECT list{mini.right + 10, frame.top + 115, frame.right - 20, frame.bottom - 150};
    ASSERT_FALSE(Found(SelectedRow(list, 0))) << "a row is selected before any key";
    Keys({"Down"});
    const RECT selected = SelectedRow(list, 10);
    EXPECT_TRUE(Found(selected)) << "Down does not move in the report's list";
    screen.Save("docking_keys_1_report.png");
    // F10 and Down open the File menu; Escape goes back to the bar and Escape again leaves it: the list
    // has the keys back, its row drawn selected, and Down moves on to the next row.
    // Each key once the one before has shown its effect: the menu opens, then closes.
    const Glyphs fileEntry(guiFont, "Print Pre&view");
    Keys({"F10", "Down"});
    ASSERT_TRUE(Found(WaitForText(fileEntry, frame, 10))) << "F10, Down opens no File menu";
    Keys({"Escape"});
    bool closed = false;
    for (auto until = Clock::now() + std::chrono::seconds(10); !closed && Clock::now() < until;)
        closed = screen.Grab(x, tmp / "screen.xwd") && !Found(fileEntry.FindIn(screen, frame));
    EXPECT_TRUE(closed) << "Escape leaves the File menu open";
    Keys({"Escape", "Down"});
    RECT next{};
    for (auto until = Clock::now() + std::chrono::seconds(10);
         Clock::now() < until && !(Found(next) && next.top > selected.top);)
        next = SelectedRow(list, 1);
    EXPECT_TRUE(Found(next) && next.top > selected.top) << "after the menu the list does not take Down";

    // Docked again by a double click on its floating frame's caption, then floated as an MDI window from
    // its caption's menu.
    DoubleClick(POINT{mini.left + 60, mini.top + 8});
    ASSERT_TRUE(WaitGone("^Logs TreeView$", 10)) << "the tree does not dock again";
    caption = TreeCaption(frame);
    ASSERT_TRUE(Found(caption)) << "no caption on the docked tree";
    ASSERT_TRUE(ChooseFromContextMenu(POINT{caption.left + 10, (caption.top + caption.bottom) / 2}, "Float as MDI Window"));
    ASSERT_TRUE(WaitForTitle("[Logs TreeView]")) << WindowName(mainId);
    Keys({"Down"});
    Keys({"shift+F10"});
    frame = MainRect();
    EXPECT_TRUE(Found(WaitForText(Glyphs(guiFont, "Itemize to One-Liners"), frame, 10)))
        << "Shift+F10 in the tree's MDI window opens no log's menu";
    EXPECT_FALSE(Found(WaitForText(Glyphs(guiFont, "Dock window"), frame, 0))) << "the window's own menu opens";
    screen.Save("docking_keys_2_mdi_tree.png");
    Keys({"Escape"});
    Activate(mainId);
    Keys({"alt+F4"});
    EXPECT_EQ(WaitForExit(), 0);
}

// With Options up, a click on the floating tree or on the main window (both disabled under the dialog) is
// refused and leaves the dialog in front of the window clicked, with the desktop's activation and the
// keys: Escape closes it.
TEST_F(DockingXvfb, AClickOnAWindowUnderAModalDialogLeavesTheDialogInFrontAndActive) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{}, caption{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    const std::string floating = FloatTree(frame, caption);
    ASSERT_FALSE(floating.empty()) << "the tree does not float";
    Activate(mainId);
    const std::string options = ChooseFromMenuFor("&View", "&Options...", "^Options$");
    ASSERT_FALSE(options.empty()) << "Options does not open";
    ASSERT_TRUE(ActiveIs(options)) << "Options opens inactive";
    const RECT dialog = WindowRect(options);
    // The desktop's stacking of its windows, bottom first, as decimal ids.
    auto stacking = [&] {
        std::vector<std::string> ids;
        const std::string list = x.Run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
        for (size_t at = list.find("0x"); at != std::string::npos; at = list.find("0x", at + 2))
            ids.push_back(std::to_string(std::stoul(list.substr(at), nullptr, 16)));
        return ids;
    };
    auto frontAndActive = [&](const std::string& under) {
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
            const std::vector<std::string> ids = stacking();
            const auto top = std::find(ids.begin(), ids.end(), options), low = std::find(ids.begin(), ids.end(), under);
            if (top != ids.end() && low < top && x.Run({"xdotool", "getactivewindow"}) == options)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // A point of the window clicked that the dialog does not cover.
    auto uncovered = [&](const RECT& r) {
        for (POINT p : {POINT{r.left + 12, r.bottom - 12}, POINT{r.right - 12, r.bottom - 12}, POINT{r.left + 12, r.top + 40},
                        POINT{r.right - 12, r.top + 40}})
            if (!PtInRect(&dialog, p))
                return p;
        return Centre(r);
    };
    const struct {
        const char* what;
        std::string id;
        const char* shot;
    } clicks[] = {{"the floating tree", floating, "docking_modal_1_tree_clicked.png"},
                  {"the main window", mainId, "docking_modal_2_main_clicked.png"}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        Click(uncovered(WindowRect(c.id)));
        EXPECT_TRUE(frontAndActive(c.id)) << "the window clicked comes in front of Options or takes the activation";
        screen.Grab(x, tmp / "screen.xwd");
        screen.Save(c.shot);
    }
    Keys({"Escape"});
    EXPECT_TRUE(WaitGone("^Options$", 10)) << "Options does not take Escape";
    Activate(mainId);
    Keys({"alt+F4"});
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace docking_xvfb_test
