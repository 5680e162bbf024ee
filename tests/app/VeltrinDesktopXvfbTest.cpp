// Veltrin under Xvfb as a desktop user meets it: an itemized log reads whole in its list instead of
// being cut at its caption's width, and Print Preview leaves the frame as it found it when it closes.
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
}  // namespace

TEST_F(VeltrinXvfb, AnItemizedLogReadsWholeAndPrintPreviewLeavesNoTrace) {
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
    // The first line's request type lies some 450 pixels into its text: the content column shows it
    // (cut at the caption's width, the column ended some 280 pixels in).
    RECT type = WaitForText(Glyphs(guiFont, "Type: LOGIN_QUILLAN"), list, 10);
    EXPECT_TRUE(Found(type)) << "the content column cuts the log lines";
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

    Activate(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
