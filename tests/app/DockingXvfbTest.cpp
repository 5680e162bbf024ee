// Real-program stories of dragging: a pass goes on while its wait dialog is dragged by its caption with
// real input (pressed, moved in steps with pauses, held, released), and the drag ends on release.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/VeltrinXvfbHarness.h"

using namespace veltrin_xvfb;

namespace {
class DockingXvfb : public VeltrinXvfb {
protected:
    // The main frame at a known place and size; its rectangle.
    RECT PlaceFrame() {
        mainId = WaitForWindow("^Veltrin V4\\.21b");
        EXPECT_FALSE(mainId.empty()) << "no main window";
        WaitGone("^Veltrin$", 10);
        Activate(mainId);
        return PlaceMain(660);
    }
};
}  // namespace

TEST_F(DockingXvfb, ATimeAnalysisGoesOnWhileItsWaitDialogIsDraggedAndTheDragEndsOnRelease) {
    // Logs large enough for a pass that lasts while the dialog is dragged.
    for (const auto& e : std::filesystem::directory_iterator(logs))
        std::filesystem::remove(e.path());
    ASSERT_EQ(std::system((std::string(VELTRIN_BIN_DIR) + "/loggen set '" + logs + "' 100 7").c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(logs + "/" + kBroker));
    StartVeltrin({logs + "/" + kBroker});
    RECT frame = PlaceFrame();
    ASSERT_FALSE(mainId.empty());
    ASSERT_TRUE(ChooseFromMenu("&Tools", "Run (TA) SQL time analysis on entire Tree"));
    // Each log's pass has a dialog of its own: one that goes with its pass before the drag is done (a
    // fast machine) gives way to the next log's.
    std::string wait;
    Geometry before{}, held{};
    POINT grab{};
    for (int log = 0; log < 4; ++log) {
        wait = WaitForWindow("^Please Wait", 60);
        ASSERT_FALSE(wait.empty()) << "no wait dialog";
        before = WindowGeometry(x, wait);

        // Pressed on the caption, moved 120 right and 60 down in steps, then held still.
        grab = POINT{before.x + 60, before.y + 8};
        x.Run({"xdotool", "mousemove", "--sync", std::to_string(grab.x), std::to_string(grab.y), "mousedown", "1"});
        for (int i = 1; i <= 6; ++i) {
            x.Run({"xdotool", "mousemove", "--sync", std::to_string(grab.x + 20 * i),
                   std::to_string(grab.y + 10 * i)});
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        held = Geometry{};
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            held = WindowGeometry(x, wait);
            if (held.x == before.x + 120 || held.x == -1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (held.x != -1)
            break;
        x.Run({"xdotool", "mouseup", "1"});
    }
    if (held.x == -1) {
        x.Run({"xdotool", "mouseup", "1"});
        GTEST_SKIP() << "every pass ended before its dialog could be dragged";
    }
    EXPECT_EQ(held.x, before.x + 120) << "the dialog does not follow the pointer";
    EXPECT_EQ(held.y, before.y + 60);
    // While the button is held the pass goes on: the dialog's counter changes.
    const RECT dialog{held.x, held.y, held.x + held.width, held.y + held.height};
    std::vector<COLORREF> first;
    if (screen.Grab(x, tmp / "screen.xwd"))
        first = Pixels(screen, dialog);
    bool moving = false;
    for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until && !moving;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (VisibleWindow("^Please Wait").empty())
            break;  // ended: it went on
        moving = screen.Grab(x, tmp / "screen.xwd") && Pixels(screen, dialog) != first;
    }
    x.Run({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(moving || VisibleWindow("^Please Wait").empty()) << "the pass stood still while the dialog was held";

    // Released: the pointer moving on leaves the dialog where it was let go.
    x.Run({"xdotool", "mousemove", "--sync", std::to_string(grab.x + 300), std::to_string(grab.y + 200)});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    if (!VisibleWindow("^Please Wait").empty()) {
        Geometry after = WindowGeometry(x, wait);
        EXPECT_FALSE(after.x == before.x + 300 && after.y == before.y + 200)
            << "the dialog follows the pointer after the release";
    }
    EXPECT_TRUE(WaitForIdle(frame, 300)) << "the time analysis does not end";
    EXPECT_TRUE(WaitForTitle("[SQL_ANALYSIS_ALL_TA]")) << WindowName(mainId);
    ASSERT_TRUE(ChooseFromMenu("&File", "E&xit"));
    EXPECT_EQ(WaitForExit(), 0);
}
