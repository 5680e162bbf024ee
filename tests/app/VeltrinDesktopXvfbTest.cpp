// Veltrin under Xvfb as a desktop user meets it: an itemized log shows its rows, Print Preview leaves
// the frame as it found it when it closes, and the tree bar floated, docked back and moved within its
// dock leaves no pixel behind.
#include <gtest/gtest.h>

#include <climits>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
// How many pixels of two grabs of an area differ, and the box around them (in the area's own
// coordinates).
size_t Differing(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, const RECT& area, RECT& box) {
    const int width = area.right - area.left;
    size_t n = 0;
    box = RECT{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) {
            ++n;
            const int x0 = (int)(i % width), y0 = (int)(i / width);
            box = RECT{std::min<LONG>(box.left, x0), std::min<LONG>(box.top, y0), std::max<LONG>(box.right, x0 + 1),
                       std::max<LONG>(box.bottom, y0 + 1)};
        }
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// The area's pixels once two grabs in a row agree (empty when the screen never settles).
std::vector<COLORREF> Settled(XSession& x, Screen& screen, const std::string& path, const RECT& area) {
    std::vector<COLORREF> last;
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!screen.Grab(x, path))
            continue;
        std::vector<COLORREF> now = Pixels(screen, area);
        if (now == last)
            return now;
        last = std::move(now);
    }
    return {};
}
}  // namespace

TEST_F(VeltrinXvfb, AnItemizedLogShowsItsRowsAndNeitherPrintPreviewNorDockingMovesLeaveATrace) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    // Room for a whole log line beside the tree.
    x.Run({"xdotool", "windowsize", "--sync", mainId, "1300", "660"});
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        frame = MainRect();
        if (frame.right - frame.left == 1300)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    root = WaitForText(Glyphs(BoldOf(treeFont), kBroker), frame);
    ASSERT_TRUE(Found(root));

    ASSERT_TRUE(ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"));
    ASSERT_TRUE(WaitForTitle(std::string("[") + kBroker + "]")) << WindowName(mainId);
    ASSERT_TRUE(WaitForIdle(frame)) << "the itemize does not end";
    const RECT list = ReportList(frame);
    ASSERT_TRUE(HasRows(list)) << "the list shows no rows";
    screen.Save("veltrin_desktop_itemized.png");

    // Print Preview, closed: the frame shows as it did, with no strip of the preview left over the list
    // and the File menu's button raised.
    const RECT area{frame.left + 8, frame.top + 30, frame.right - 8, frame.bottom - 30};
    ASSERT_TRUE(screen.Grab(x, tmp / "screen.xwd"));
    const std::vector<COLORREF> before = Pixels(screen, area);
    ASSERT_TRUE(ChooseFromMenu("&File", "Print Pre&view"));
    std::string setup = WaitForWindow("^Print", 20);
    ASSERT_FALSE(setup.empty()) << "no print dialog";
    Activate(setup);
    Keys({"Return"});
    ASSERT_TRUE(WaitGone("^Print$", 20));
    RECT close = WaitForText(Glyphs(guiFont, "&Close"), RECT{0, 0, 1600, 200}, 20);
    ASSERT_TRUE(Found(close)) << "the preview does not show";
    screen.Save("veltrin_desktop_preview.png");
    Click(Centre(close));
    // The frame comes back to its place and size, then repaints.
    size_t differing = 0;
    RECT box{};
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RECT now = MainRect();
        if (!EqualRect(&now, &frame) || !screen.Grab(x, tmp / "screen.xwd"))
            continue;
        differing = Differing(before, Pixels(screen, area), area, box);
        if (differing == 0)
            break;
    }
    if (differing)
        screen.Save("veltrin_desktop_after_preview.png");
    EXPECT_EQ(differing, 0u) << "the frame differs from before the preview in " << box.left << "," << box.top
                             << " - " << box.right << "," << box.bottom;

    // Docking moves leave nothing behind: after each, the frame shows what it shows once every pixel of
    // it is painted again (the window minimised and restored). The same click on the list before each
    // grab gives both the same focus and selection.
    const RECT shown{frame.left + 8, frame.top + 30, std::min<LONG>(frame.right - 8, screen.Width()),
                     std::min<LONG>(frame.bottom - 30, screen.Height())};
    const POINT rowClick{list.left + 40, list.top + 8};
    auto check = [&](const char* step, RECT skip) {
        Activate(mainId);
        Click(rowClick);
        std::vector<COLORREF> moved = Settled(x, screen, tmp / "screen.xwd", shown);
        const Screen movedScreen = screen;
        x.Run({"xdotool", "windowminimize", "--sync", mainId});
        Activate(mainId);
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            RECT now = MainRect();
            if (EqualRect(&now, &frame))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Click(rowClick);
        std::vector<COLORREF> repainted = Settled(x, screen, tmp / "screen.xwd", shown);
        ASSERT_FALSE(moved.empty() || repainted.empty()) << step << ": the screen does not settle";
        // A floating bar (a window of its own, with the window manager's frame) is left out.
        const int width = shown.right - shown.left;
        for (size_t i = 0; i < moved.size(); ++i) {
            POINT p{shown.left + (LONG)(i % width), shown.top + (LONG)(i / width)};
            if (PtInRect(&skip, p))
                moved[i] = repainted[i];
        }
        RECT box{};
        const size_t stale = Differing(moved, repainted, shown, box);
        if (stale) {
            movedScreen.Save(std::string("veltrin_desktop_") + step + ".png");
            screen.Save(std::string("veltrin_desktop_") + step + "_repainted.png");
        }
        EXPECT_EQ(stale, 0u) << step << ": stale pixels in " << shown.left + box.left << "," << shown.top + box.top
                             << " - " << shown.left + box.right << "," << shown.top + box.bottom;
    };
    const RECT treeCaptionArea{frame.left, frame.top + 40, list.left, list.top};
    auto treeCaption = [&] {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            if (screen.Grab(x, tmp / "screen.xwd"))
                if (RECT r = GreyBlock(treeCaptionArea, 60, 8); Found(r))
                    return r;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return RECT{};
    };
    Activate(mainId);
    RECT caption = treeCaption();
    ASSERT_TRUE(Found(caption)) << "no caption on the tree";
    // Floated over the list: the splitter the dock had beside the list goes with it.
    HandDrag(POINT{caption.left + 10, (caption.top + caption.bottom) / 2}, Centre(list));
    const std::string floating = WaitForWindow("^Logs TreeView$", 20);
    ASSERT_FALSE(floating.empty()) << "the tree does not float";
    const Geometry mini = WindowGeometry(x, floating);
    check("floated", RECT{mini.x - 10, mini.y - 40, mini.x + mini.width + 10, mini.y + mini.height + 10});
    // Above the report, right of its tab, each row is one colour: the strip below the tabs and the
    // edges round the report, with nothing left of the splitter that stood beside the list.
    ASSERT_TRUE(screen.Grab(x, tmp / "screen.xwd"));
    for (int y = list.top - 40; y < list.top - 12; ++y) {
        const LONG right = std::min<LONG>(frame.right, screen.Width()) - 30;
        const COLORREF first = screen.At(frame.left + 150, y);
        for (int x0 = frame.left + 150; x0 < right; ++x0)
            if (screen.At(x0, y) != first) {
                ADD_FAILURE() << "row " << y << " breaks at " << x0 << " after the tree floated";
                break;
            }
    }

    // Docked back on the left by its floating frame's caption.
    HandDrag(POINT{mini.x + 60, mini.y + 8}, POINT{frame.left + 3, (frame.top + frame.bottom) / 2});
    ASSERT_TRUE(WaitGone("^Logs TreeView$", 20)) << "the tree does not dock";
    caption = treeCaption();
    ASSERT_TRUE(Found(caption)) << "the tree is not back on the left";
    check("docked_back", RECT{});

    // Moved within its dock: it takes a third of the dock's length at the dock's top, and the rest of
    // the dock shows its own face, not the tree's white that was there. (A layout after this, as the
    // restore above makes, gives the bar the dock's whole length again: this step is read as it is.)
    const RECT dockLow{frame.left + 8, (list.top + list.bottom) / 2 + 20, list.left - 12, list.bottom - 10};
    ASSERT_TRUE(screen.Grab(x, tmp / "screen.xwd"));
    ASSERT_TRUE(Found(GreyBlock(dockLow, 60, 20, GetSysColor(COLOR_WINDOW)))) << "the tree does not reach down";
    HandDrag(POINT{caption.left + 10, (caption.top + caption.bottom) / 2},
             POINT{caption.left + 60, (frame.top + frame.bottom) / 2 + 60});
    bool cleared = false;
    for (auto until = Clock::now() + std::chrono::seconds(20); !cleared && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cleared = screen.Grab(x, tmp / "screen.xwd") && Found(GreyBlock(treeCaptionArea, 60, 8)) &&
                  !Found(GreyBlock(dockLow, 60, 20, GetSysColor(COLOR_WINDOW)));
    }
    if (!cleared)
        screen.Save("veltrin_desktop_moved_in_its_dock.png");
    EXPECT_TRUE(cleared) << "the tree's old place in its dock is not painted again";

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
