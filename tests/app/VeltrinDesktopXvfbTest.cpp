// Veltrin under Xvfb as a desktop user meets it: an itemized log shows its rows, and Print Preview
// leaves the frame as it found it when it closes.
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

TEST_F(VeltrinXvfb, AnItemizedLogShowsItsRowsAndPrintPreviewLeavesNoTrace) {
    StartVeltrin({logs + "/" + kBroker});
    RECT frame{}, root{};
    ASSERT_TRUE(ShowTree(frame, root)) << "the tree does not show the log";
    // Room for most of a log line beside the tree, inside the screen (the window manager may keep a
    // wider window inside it, or not).
    x.Run({"xdotool", "windowsize", "--sync", mainId, "1000", "660"});
    for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
        frame = MainRect();
        if (frame.right - frame.left == 1000)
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
    // The pointer waits off the window at each grab: a cell's tip or a button's hot frame under it would
    // differ between two grabs.
    const POINT parked{2, 764};
    auto park = [&] { x.Run({"xdotool", "mousemove", "--sync", std::to_string(parked.x), std::to_string(parked.y)}); };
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
        Click(POINT{list.left + 40, list.top + 8});
        park();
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
