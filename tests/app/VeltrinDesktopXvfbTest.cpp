// Veltrin under Xvfb as a desktop user meets it: an itemized log shows its rows, Print Preview leaves
// the frame as it found it when it closes, the tree's splitter shows its tracker across the tree, and
// the tree bar floated and docked again leaves no pixel behind.
#include <gtest/gtest.h>

#include <climits>

#include "tests/app/VeltrinXvfbHarness.h"

// This file's own names, kept apart from those of the other files compiled with it.
namespace veltrin_desktop_xvfb_test {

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

class VeltrinDesktopXvfb : public VeltrinXvfb {
protected:
    // The broker's log itemized in a frame wide enough for most of a log line beside the tree, inside
    // the screen (the window manager may keep a wider window inside it, or not); FALSE when a step fails.
    bool ItemizedWide(RECT& frame, RECT& list) {
        StartVeltrin({logs + "/" + kBroker});
        RECT root{};
        if (!ShowTree(frame, root))
            return ADD_FAILURE() << "the tree does not show the log", false;
        x.Run({"xdotool", "windowsize", "--sync", mainId, "1000", "660"});
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            frame = MainRect();
            if (frame.right - frame.left == 1000)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        root = WaitForTextInMain(Glyphs(BoldOf(treeFont), kBroker), frame);
        if (!Found(root) || !ChooseFromContextMenu(Centre(root), "Itemize to One-Liners"))
            return ADD_FAILURE() << "no itemize on the tree's root", false;
        if (!WaitForTitle(std::string("[") + kBroker + "]") || !WaitForIdle(frame))
            return ADD_FAILURE() << "the itemize does not end: " << WindowName(mainId), false;
        list = ReportList(frame);
        if (!HasRows(list))
            return ADD_FAILURE() << "the list shows no rows", false;
        return true;
    }
    // The pointer waits off the window at each grab: a cell's tip or a button's hot frame under it would
    // differ between two grabs.
    void Park() { x.Run({"xdotool", "mousemove", "--sync", "2", "764"}); }
    // Where a click before each grab gives the list the focus and row 1 the selection: a cell of the
    // content column, whichever layout the list has. A click on the first column of a row that is
    // already selected and focused would start the label edit half a second later, so one grab might
    // show the editor and the next not.
    static POINT RowOneClick(const RECT& list) { return POINT{list.left + 200, list.top + 8}; }
};
}  // namespace

TEST_F(VeltrinDesktopXvfb, AnItemizedLogShowsItsRowsAndPrintPreviewLeavesNoTrace) {
    RECT frame{}, list{};
    ASSERT_TRUE(ItemizedWide(frame, list));
    screen.Save("veltrin_desktop_itemized.png");

    // Print Preview, closed: the frame shows as it did, with no strip of the preview left over the list
    // and the File menu's button raised.
    const RECT area{frame.left + 8, frame.top + 30, frame.right - 8, frame.bottom - 30};
    // Print Preview chosen and closed; "" or what went wrong. The print dialog that may come first is
    // answered; the same click on the list as before each grab gives both the same focus and selection.
    auto previewAndClose = [&]() -> std::string {
        if (!ChooseFromMenu("&File", "Print Pre&view"))
            return "no Print Preview item";
        const Glyphs closeText(guiFont, "&Close");
        RECT close{};
        for (auto until = Clock::now() + std::chrono::seconds(30); !Found(close) && Clock::now() < until;) {
            if (std::string setup = VisibleWindow("^Print"); !setup.empty()) {
                Activate(setup);
                Keys({"Return"});
                if (!WaitGone("^Print$", 20))
                    return "the print dialog stays";
            }
            if (screen.Grab(x, tmp / "screen.xwd"))
                close = closeText.FindIn(screen, RECT{0, 0, 1024, 200});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!Found(close))
            return "the preview does not show";
        screen.Save("veltrin_desktop_preview.png");
        Click(Centre(close));
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            RECT now = MainRect();
            if (EqualRect(&now, &frame))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        Activate(mainId);
        Click(RowOneClick(list));
        Park();
        return {};
    };
    // A first preview: the view laid out again after it fits the content column to its rows.
    ASSERT_EQ(previewAndClose(), "");
    const std::vector<COLORREF> before = Settled(x, screen, tmp / "screen.xwd", area);
    ASSERT_FALSE(before.empty()) << "the frame does not settle";
    ASSERT_EQ(previewAndClose(), "");
    // The frame comes back to its place and size, then repaints.
    size_t differing = 0;
    RECT box{};
    bool back = false;
    for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        RECT now = MainRect();
        if (!EqualRect(&now, &frame) || !screen.Grab(x, tmp / "screen.xwd"))
            continue;
        back = true;
        differing = Differing(before, Pixels(screen, area), area, box);
        if (differing == 0)
            break;
    }
    EXPECT_TRUE(back) << "the frame does not come back to its place and size after the preview";
    if (differing)
        screen.Save("veltrin_desktop_after_preview.png");
    EXPECT_EQ(differing, 0u) << "the frame differs from before the preview in " << box.left << "," << box.top
                             << " - " << box.right << "," << box.bottom;

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

TEST_F(VeltrinDesktopXvfb, TheTreesSplitterShowsItsTrackerAndTheBarFloatedAndDockedAgainLeavesNoTrace) {
    RECT frame{}, list{};
    ASSERT_TRUE(ItemizedWide(frame, list));
    // After each move the frame shows what it shows once every pixel of it is painted again (the window
    // minimised and restored). The same click on the list before each grab gives both the same focus
    // and selection.
    const RECT shown{frame.left + 8, frame.top + 30, std::min<LONG>(frame.right - 8, screen.Width()),
                     std::min<LONG>(frame.bottom - 30, screen.Height())};
    const POINT rowClick = RowOneClick(list);
    // The frame active, as the window manager says, before each click: after a restore it may hand the
    // activation to the floating bar first.
    auto activate = [&] {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            Activate(mainId);
            if (x.Run({"xdotool", "getactivewindow"}) == mainId)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    auto check = [&](const char* step, RECT skip) {
        activate();
        Click(rowClick);
        Park();
        std::vector<COLORREF> moved = Settled(x, screen, tmp / "screen.xwd", shown);
        const Screen movedScreen = screen;
        x.Run({"xdotool", "windowminimize", "--sync", mainId});
        // Activated until it shows again: an activation can reach the window manager before it has
        // taken the window down, and is then lost.
        for (auto until = Clock::now() + std::chrono::seconds(30); Clock::now() < until;) {
            // An iconic window is mapped again as a client asks it back; the window manager may not
            // de-iconify it for an activation alone.
            if (x.Run({"xwininfo", "-id", mainId}).find("IsViewable") == std::string::npos)
                x.Run({"xdotool", "windowmap", mainId});
            Activate(mainId);
            RECT now = MainRect();
            if (EqualRect(&now, &frame) &&
                x.Run({"xwininfo", "-id", mainId}).find("IsViewable") != std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        activate();
        Click(rowClick);
        Park();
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
    screen.Save("veltrin_desktop_docked.png");

    // The tree's splitter dragged into the tree: its tracker line shows across the tree while the button
    // is held, and Escape takes it off again, leaving the tree as it was.
    const int midY = (list.top + list.bottom) / 2;
    const int splitter = FindSplitter(screen, POINT{frame.left, midY}, POINT{1, 0}, list.left - frame.left);
    ASSERT_GT(splitter, 0) << "no splitter right of the tree";
    const RECT crossed{splitter - 90, midY - 40, splitter - 70, midY + 40};  // inside the tree's white
    const COLORREF white = GetSysColor(COLOR_WINDOW);
    auto allWhite = [&] {
        for (COLORREF c : Pixels(screen, crossed))
            if (c != white)
                return false;
        return true;
    };
    ASSERT_TRUE(allWhite()) << "the tree is not white left of its splitter";
    auto at = [](int v) { return std::to_string(v); };
    x.Run({"xdotool", "mousemove", "--sync", at(splitter + 1), at(midY), "mousedown", "1"});
    for (int dx : {-20, -40, -60, -80})
        x.Run({"xdotool", "mousemove", "--sync", at(splitter + 1 + dx), at(midY)});
    bool lineShows = false;
    // A starved machine (the whole suite at once) can take long to draw it: the wait ends when it shows.
    for (auto until = Clock::now() + std::chrono::seconds(90); !lineShows && Clock::now() < until;)
        lineShows = screen.Grab(x, tmp / "screen.xwd") && !allWhite();
    if (!lineShows)
        screen.Save("veltrin_desktop_no_tracker.png");
    EXPECT_TRUE(lineShows) << "no tracker line across the tree while its splitter is dragged";
    Keys({"Escape"});
    x.Run({"xdotool", "mouseup", "1"});
    bool cleared = false;
    for (auto until = Clock::now() + std::chrono::seconds(90); !cleared && Clock::now() < until;)
        cleared = screen.Grab(x, tmp / "screen.xwd") && allWhite();
    if (!cleared)
        screen.Save("veltrin_desktop_tracker_left.png");
    EXPECT_TRUE(cleared) << "the tracker line stays across the tree after Escape";
    EXPECT_EQ(FindSplitter(screen, POINT{frame.left, midY}, POINT{1, 0}, list.left - frame.left), splitter)
        << "Escape did not leave the splitter where it was";

    // Floated over the list: the splitter the dock had beside the list goes with it.
    HandDrag(POINT{caption.left + 10, (caption.top + caption.bottom) / 2}, Centre(list));
    const std::string floating = WaitForWindow("^Logs TreeView$", 20);
    ASSERT_FALSE(floating.empty()) << "the tree does not float";
    const Geometry mini = WindowGeometry(x, floating);
    check("floated", RECT{mini.x - 10, mini.y - 40, mini.x + mini.width + 10, mini.y + mini.height + 10});

    // Docked back on the left by its floating frame's caption.
    HandDrag(POINT{mini.x + 60, mini.y + 8}, POINT{frame.left + 3, (frame.top + frame.bottom) / 2});
    ASSERT_TRUE(WaitGone("^Logs TreeView$", 20)) << "the tree does not dock";
    caption = treeCaption();
    ASSERT_TRUE(Found(caption)) << "the tree is not back on the left";
    check("docked_back", RECT{});

    // Dragged down to the bottom dock, above the pad: where the tree's white was shows what a repaint
    // shows.
    caption = treeCaption();
    ASSERT_TRUE(Found(caption)) << "the tree's caption went";
    HandDrag(POINT{caption.left + 10, (caption.top + caption.bottom) / 2},
             POINT{caption.left + 60, (frame.top + frame.bottom) / 2 + 60});
    check("docked_below", RECT{});

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace veltrin_desktop_xvfb_test
